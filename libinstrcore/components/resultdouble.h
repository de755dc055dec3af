#ifndef RESULTDOUBLE_H
#define RESULTDOUBLE_H

#include "adaptorsupport.h"
#include "resultscalar.h"

// A floating-point result judged against its limits, with a record of the smallest and largest
// value; the stored value is rounded as `formatter` says (2: one decimal, 3: two decimals).
class INSTRCORE_EXPORT ResultDouble : public RangedResult<double>
{
    Q_OBJECT

public:
    ResultDouble(const QString &name, double lowerLimit, double upperLimit);

    // value rounded to `decimals` places, halves away from zero.
    static double round(double value, unsigned int decimals);
    double formatValue(double value);

public slots:
    virtual void setValue(double value);
    virtual double getLowerLimit();
    virtual void setLowerLimit(double value);
    virtual double getUpperLimit();
    virtual void setUpperLimit(double value);
    virtual double getValue();
    virtual double getMinValue();
    virtual double getMaxValue();
};

class INSTRCORE_EXPORT ResultDoubleAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultDoubleAdaptor(QObject *parent);

public slots:
    double getLowerLimit();
    double getUpperLimit();
    double getValue();
    double getMinValue();
    double getMaxValue();
    QString getString();
    QString getMinString();
    QString getMaxString();
    QList<QVariant> getValueComp();
    QList<QVariant> getMinValueComp();
    QList<QVariant> getMaxValueComp();
    QList<QVariant> getStringComp();
    QList<QVariant> getMinStringComp();
    QList<QVariant> getMaxStringComp();
    void resetMinMaxValues();
    void stopMinMaxEval();
    void continueMinMaxEval();
};

#endif
