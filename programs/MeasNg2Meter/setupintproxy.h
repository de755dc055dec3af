#ifndef SETUPINTPROXY_H
#define SETUPINTPROXY_H

#include "setupcomponent.h"

#include <QList>

class SetupEnum;
class SetupInt;

// One logical wavelength of an integer setting family: every read is answered by the physical
// setting the PON type selects; writes report success and change nothing. Never stored.
class SetupIntProxy : public SetupComponent
{
    Q_OBJECT

public:
    SetupIntProxy(const QString &name, const QList<SetupInt *> &physical, SetupEnum *selector);
    int physicalIndex() const { return index; }

public slots:
    virtual bool setValue(int value);
    virtual bool forceSetValue(int value);
    virtual int getMinValue();
    virtual int getMaxValue();
    virtual int getValue();
    virtual QString getString();
    virtual int getGranularity();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void assignPhysicalWavelength(int ponType);

signals:
    void setupChanged(int newVal);

private:
    SetupInt *current() const;

    QList<SetupInt *> physical;
    int logical = 0;
    int index = 0;
};

#endif
