#ifndef RESULTENUMPROXY_H
#define RESULTENUMPROXY_H

#include "resultcomponent.h"

#include <QList>

class ResultEnum;
class SetupEnum;

// One logical wavelength of the verdict family: every read is answered by the physical verdict
// the PON type selects; writes have no effect.
class ResultEnumProxy : public ResultComponent
{
    Q_OBJECT

public:
    ResultEnumProxy(const QString &name, const QList<ResultEnum *> &physical, SetupEnum *selector);
    int physicalIndex() const { return index; }

public slots:
    QList<QVariant> getValueComp() override;
    virtual void setValue(double value);
    virtual void setValue(QString value);
    virtual int getValue();
    virtual QString getString();
    virtual void assignPhysicalWavelength(int ponType);

private:
    ResultEnum *current() const;

    QList<ResultEnum *> physical;
    int logical = 0;
    int index = 0;
};

#endif
