#include "resultcomponent.h"

#include "measstamp.h"
#include "resultcomponentmanager.h"

#include <QDebug>

ResultComponent::ResultComponent(const QString &name)
    : QObject(nullptr)
    , name(name)
{
}

ResultComponent::~ResultComponent()
{
    // Only the result that holds the name gives it up: a second result of the same name,
    // which never entered the registry, must not take the first one's entry with it.
    ResultComponentManager *registry = ResultComponentManager::getInstance();
    if (registry->getResultItemPtr(name) == this)
        registry->removeResultItem(name);
}

void ResultComponent::setResultStatus(ResultComponent::ResultStatus newStatus)
{
    status = newStatus;
}

void ResultComponent::setResultStatus(int newStatus)
{
    switch (newStatus) {
    case IN_RANGE:
    case UNDER_RANGE:
    case OVER_RANGE:
        status = ResultStatus(newStatus);
        break;
    default:
        status = INVALID;
    }
}

QString ResultComponent::getResultDataAsString()
{
    QStringList parts;
    const QList<QVariant> comp = getValueComp();
    for (const QVariant &v : comp)
        parts << variantText(v);
    return parts.join(QLatin1Char(','));
}

QString ResultComponent::variantText(const QVariant &value)
{
    // Date-times as year-month-dayThh:mm:ss, without the milliseconds Qt 5 would add.
    if (value.userType() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

QString ResultComponent::getResultStatusAsString(ResultComponent::ResultStatus s)
{
    switch (s) {
    case INVALID:
        return QStringLiteral("Invalid");
    case IN_RANGE:
        return QStringLiteral("InRange");
    case UNDER_RANGE:
        return QStringLiteral("UnderRange");
    case OVER_RANGE:
        return QStringLiteral("OverRange");
    }
    return QStringLiteral("Unknown");
}

QDateTime ResultComponent::getTimeStamp()
{
    return timeStamp;
}

void ResultComponent::setUpComponent(const char *kindName, const QString &typeName)
{
    registerComponent(kindName);
    timeStamp = MeasStamp::measTimestamp;
    type = typeName;
}

void ResultComponent::registerComponent(const char *kindName)
{
    ResultComponentManager *registry = ResultComponentManager::getInstance();
    registry->addResultItem(name, this);
    hwDriver = registry->getHWDriverInterface();
    busEntry.registerObject(name, this, kindName);
}
