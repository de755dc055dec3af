#ifndef RESULTDOUBLEPROXY_H
#define RESULTDOUBLEPROXY_H

#include "resultcomponent.h"

#include <QList>

class ResultDouble;
class SetupEnum;

// One logical wavelength of a power result family: every read is answered by the physical
// result the PON type selects; writes and the min/max controls have no effect.
class ResultDoubleProxy : public ResultComponent
{
    Q_OBJECT

public:
    ResultDoubleProxy(const QString &name, const QList<ResultDouble *> &physical, SetupEnum *selector);
    int physicalIndex() const { return index; }

public slots:
    QList<QVariant> getValueComp() override;
    virtual void setValue(double value);
    virtual double getLowerLimit();
    virtual double getUpperLimit();
    virtual double getValue();
    virtual double getMinValue();
    virtual double getMaxValue();
    virtual QString getString();
    virtual QString getMinString();
    virtual QString getMaxString();
    virtual QList<QVariant> getMinValueComp();
    virtual QList<QVariant> getMaxValueComp();
    virtual QList<QVariant> getStringComp();
    virtual QList<QVariant> getMinStringComp();
    virtual QList<QVariant> getMaxStringComp();
    virtual void resetMinMaxValues();
    virtual void stopMinMaxEval();
    virtual void continueMinMaxEval();
    virtual void assignPhysicalWavelength(int ponType);

private:
    ResultDouble *current() const;

    QList<ResultDouble *> physical;
    int logical = 0;
    int index = 0;
};

#endif
