#include "setupintproxy.h"

#include "logicalwavelength.h"
#include "setupenum.h"
#include "setupint.h"

#include <QDebug>

SetupIntProxy::SetupIntProxy(const QString &name, const QList<SetupInt *> &physical, SetupEnum *selector)
    : SetupComponent(name)
    , physical(physical)
    , logical(LogicalWavelength::fromName(name))
{
    new SetupIntAdaptor(this);
    setUpComponent("SetupIntProxy", QStringLiteral("Int"), false, false);
    assignPhysicalWavelength(selector->getValue());
    connect(selector, SIGNAL(setupChanged(int,QString)), this, SLOT(assignPhysicalWavelength(int)));
}

// A channel the meter does not have (fewer than five): the proxy answers like an empty setting.
SetupInt *SetupIntProxy::current() const
{
    return physical.value(index, nullptr);
}

bool SetupIntProxy::setValue(int)
{
    return true;
}

bool SetupIntProxy::forceSetValue(int)
{
    return true;
}

int SetupIntProxy::getMinValue()
{
    return current() ? current()->getMinValue() : 0;
}

int SetupIntProxy::getMaxValue()
{
    return current() ? current()->getMaxValue() : 0;
}

int SetupIntProxy::getValue()
{
    return current() ? current()->getValue() : 0;
}

QString SetupIntProxy::getString()
{
    return current() ? current()->getString() : QString();
}

int SetupIntProxy::getGranularity()
{
    return current() ? current()->getGranularity() : 0;
}

void SetupIntProxy::store(QTextStream &)
{
}

void SetupIntProxy::restore(QString &)
{
}

void SetupIntProxy::setToDefault()
{
}

void SetupIntProxy::assignPhysicalWavelength(int ponType)
{
    const int newIndex = LogicalWavelength::physicalChannel(ponType, logical) - 1;
    if (newIndex != index) {
        qDebug().noquote() << QStringLiteral("\"%1\" Physical wavelength has changed from %2 to %3").arg(name).arg(index).arg(newIndex);
        emit setupChanged(newIndex);
    }
    index = newIndex;
}
