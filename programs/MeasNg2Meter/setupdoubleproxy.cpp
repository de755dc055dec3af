#include "setupdoubleproxy.h"

#include "logicalwavelength.h"
#include "setupdouble.h"
#include "setupenum.h"

#include <QDebug>

SetupDoubleProxy::SetupDoubleProxy(const QString &name, const QList<SetupDouble *> &physical, SetupEnum *selector)
    : SetupComponent(name)
    , physical(physical)
    , logical(LogicalWavelength::fromName(name))
{
    new SetupDoubleAdaptor(this);
    setUpComponent("SetupDoubleProxy", QStringLiteral("Double"), false, false);
    assignPhysicalWavelength(selector->getValue());
    connect(selector, SIGNAL(setupChanged(int,QString)), this, SLOT(assignPhysicalWavelength(int)));
}

// A channel the meter does not have (fewer than five): the proxy answers like an empty setting.
SetupDouble *SetupDoubleProxy::current() const
{
    return physical.value(index, nullptr);
}

bool SetupDoubleProxy::setValue(double)
{
    return true;
}

bool SetupDoubleProxy::forceSetValue(double)
{
    return true;
}

double SetupDoubleProxy::getMinValue()
{
    return current() ? current()->getMinValue() : 0.0;
}

double SetupDoubleProxy::getMaxValue()
{
    return current() ? current()->getMaxValue() : 0.0;
}

double SetupDoubleProxy::getValue()
{
    return current() ? current()->getValue() : 0.0;
}

QString SetupDoubleProxy::getString()
{
    return current() ? current()->getString() : QString();
}

double SetupDoubleProxy::getGranularity()
{
    return current() ? current()->getGranularity() : 0.0;
}

void SetupDoubleProxy::store(QTextStream &)
{
}

void SetupDoubleProxy::restore(QString &)
{
}

void SetupDoubleProxy::setToDefault()
{
}

void SetupDoubleProxy::assignPhysicalWavelength(int ponType)
{
    if (current())
        disconnect(current(), SIGNAL(setupChanged(double)), this, SLOT(sendNotification(double)));
    const int newIndex = LogicalWavelength::physicalChannel(ponType, logical) - 1;
    if (newIndex != index) {
        qDebug().noquote() << QStringLiteral("\"%1\" Physical wavelength has changed from %2 to %3").arg(name).arg(index).arg(newIndex);
        emit setupChanged(newIndex);
    }
    index = newIndex;
    if (current())
        connect(current(), SIGNAL(setupChanged(double)), this, SLOT(sendNotification(double)), Qt::UniqueConnection);
}

void SetupDoubleProxy::sendNotification(double value)
{
    qDebug().noquote() << QStringLiteral("Server value has changed to: %1").arg(value);
    emit setupChanged(value);
}
