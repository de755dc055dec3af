#ifndef RESULTINT_H
#define RESULTINT_H

#include "adaptorsupport.h"
#include "resultscalar.h"

// An integer result judged against its limits, with a record of the smallest and largest value.
class INSTRCORE_EXPORT ResultInt : public RangedResult<int>
{
    Q_OBJECT

public:
    ResultInt(const QString &name, int lowerLimit, int upperLimit);

public slots:
    void setValue(int value);
    virtual int getLowerLimit();
    void setLowerLimit(int value);
    virtual int getUpperLimit();
    void setUpperLimit(int value);
    virtual int getValue();
    virtual int getMinValue();
    virtual int getMaxValue();
};

class INSTRCORE_EXPORT ResultIntAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit ResultIntAdaptor(QObject *parent);

public slots:
    int getLowerLimit();
    int getUpperLimit();
    int getValue();
    int getMinValue();
    int getMaxValue();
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
