#include "resultenumproxy.h"

#include "logicalwavelength.h"
#include "resultenum.h"
#include "setupenum.h"

#include <QDebug>

ResultEnumProxy::ResultEnumProxy(const QString &name, const QList<ResultEnum *> &physical, SetupEnum *selector)
    : ResultComponent(name)
    , physical(physical)
    , logical(LogicalWavelength::fromName(name))
{
    new ResultEnumAdaptor(this);
    setUpComponent("ResultEnumProxy", QStringLiteral("Enum"));
    assignPhysicalWavelength(selector->getValue());
    connect(selector, SIGNAL(setupChanged(int,QString)), this, SLOT(assignPhysicalWavelength(int)));
}

// A channel the meter does not have (fewer than five): the proxy answers like an invalid result.
ResultEnum *ResultEnumProxy::current() const
{
    return physical.value(index, nullptr);
}

QList<QVariant> ResultEnumProxy::getValueComp()
{
    return current() ? current()->getValueComp() : QList<QVariant>();
}

void ResultEnumProxy::setValue(double)
{
}

void ResultEnumProxy::setValue(QString)
{
}

int ResultEnumProxy::getValue()
{
    return current() ? current()->getValue() : 0;
}

QString ResultEnumProxy::getString()
{
    return current() ? current()->getString() : QString();
}

void ResultEnumProxy::assignPhysicalWavelength(int ponType)
{
    const int channel = LogicalWavelength::physicalChannel(ponType, logical);
    qDebug().noquote() << QStringLiteral("Assigned wavelength for result \"%1\" : %2").arg(name).arg(channel);
    index = channel - 1;
}
