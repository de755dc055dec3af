#ifndef SETUPSOURPOWER_H
#define SETUPSOURPOWER_H

#include "setupcomponent.h"

class SetupBool;
class SetupEnum;

// Output power of a light source. The base value goes to the hardware and the setup file; the
// actual value, shown and taken on the bus, is the base value minus an offset while an offset
// switch is on or an offset selector is not 0.
class INSTRCORE_EXPORT SetupSourPower : public SetupComponent
{
    Q_OBJECT

public:
    SetupSourPower(const QString &name, double value, SetupBool *offsetSwitch,
                   SetupEnum *offsetSelector, double minimum, double maximum, double offset,
                   double granularity, bool changeable, bool saveable);

    // A working copy of the base value for the process's output regulation.
    double workingValue = 0;

public slots:
    virtual bool setValue(double value);
    virtual bool forceSetValue(double value);
    virtual double getMinValue();
    virtual double getMaxValue();
    virtual double getValue();
    virtual double getGranularity();
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    void updatePowerValues();
    bool updateHardware() override;
    virtual double format(double value);
    bool calculateActualValues(bool sendBoundsChanged);
    bool calculateActualValues();

signals:
    void setupChanged(double newVal);
    void setupBoundsChanged(double minVal, double maxVal);

private:
    double value;
    double defaultValue;
    SetupBool *offsetSwitch;
    SetupEnum *offsetSelector;
    double minValue;
    double maxValue;
    double offset;
    double granularity;
    bool unshifted = true;
    double actualValue;
    double actualDefault = 0;
    double actualMin = 0;
    double actualMax = 0;
};

#endif
