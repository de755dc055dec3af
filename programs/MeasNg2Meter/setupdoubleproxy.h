#ifndef SETUPDOUBLEPROXY_H
#define SETUPDOUBLEPROXY_H

#include "setupcomponent.h"

#include <QList>

class SetupDouble;
class SetupEnum;

// One logical wavelength of a floating-point setting family (references, thresholds): reads are
// answered by the physical setting the PON type selects, whose changes the proxy passes on;
// writes report success and change nothing. Never stored.
class SetupDoubleProxy : public SetupComponent
{
    Q_OBJECT

public:
    SetupDoubleProxy(const QString &name, const QList<SetupDouble *> &physical, SetupEnum *selector);
    int physicalIndex() const { return index; }

public slots:
    virtual bool setValue(double value);
    virtual bool forceSetValue(double value);
    virtual double getMinValue();
    virtual double getMaxValue();
    virtual double getValue();
    virtual QString getString();
    virtual double getGranularity();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void assignPhysicalWavelength(int ponType);
    virtual void sendNotification(double value);

signals:
    void setupChanged(double newVal);

private:
    SetupDouble *current() const;

    QList<SetupDouble *> physical;
    int logical = 0;
    int index = 0;
};

#endif
