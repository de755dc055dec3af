#ifndef SETUPDOUBLE_H
#define SETUPDOUBLE_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

// A floating-point setting with default, limits and an optional grid. Values outside the
// limits are clamped; values off the grid and values that are not finite are refused.
class INSTRCORE_EXPORT SetupDouble : public SetupComponent
{
    Q_OBJECT

public:
    SetupDouble(const QString &name, double value, double minimum, double maximum,
                double granularity, bool changeable, bool saveable);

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
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;
    virtual double format(double value);

signals:
    void setupChanged(double newVal);

protected:
    double value;
    double defaultValue;
    double minValue;
    double maxValue;
    double granularity;
};

// Bus adaptor of the floating-point, length and source power settings.
class INSTRCORE_EXPORT SetupDoubleAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupDoubleAdaptor(QObject *parent);

public slots:
    virtual bool setValue(double val);
    virtual double getValue();
    virtual QString getString();
    virtual double getMinValue();
    virtual double getMaxValue();
    virtual double getGranularity();
    virtual void setToDefault();
    virtual bool isChangeable();

signals:
    void setupChanged(double newVal);
    void setupBoundsChanged(double minValue, double maxValue);
};

#endif
