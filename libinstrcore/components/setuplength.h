#ifndef SETUPLENGTH_H
#define SETUPLENGTH_H

#include "setupcomponent.h"

class SetupEnum;

// A length kept in metres and feet side by side, shown and taken in the unit a unit setting
// selects (0 metres, 1 feet), rounded to 0.1. On the bus it is a floating-point setting.
class INSTRCORE_EXPORT SetupLength : public SetupComponent
{
    Q_OBJECT

public:
    SetupLength(const QString &name, SetupEnum *unitSetup, double value, double minimum,
                double maximum, bool meterOnly, bool changeable, bool saveable);

    double calcMeterToFeet(double meter);
    double calcFeetToMeter(double feet);

public slots:
    virtual bool setValue(double value);
    virtual bool forceSetValue(double value);
    virtual double getMinValue();
    virtual double getMaxValue();
    virtual double getValue();
    virtual double getValueMeter();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    virtual double formatLength(double value);

signals:
    void setupChanged(double newVal);
    void directLengthChange(double newVal);

private slots:
    void lengthUnitHasChanged();

private:
    bool feetMode();

    double valueMeter = 0;
    double valueFeet = 0;
    double defaultMeter = 0;
    double defaultFeet = 0;
    double minMeter = 0;
    double minFeet = 0;
    double maxMeter = 0;
    double maxFeet = 0;
    bool meterOnly;
    SetupEnum *unitSetup;
};

#endif
