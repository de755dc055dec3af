#include "microscopeactioncontainer.h"

#include "remotecommandinterface.h"

MicroScopeActionContainer::MicroScopeActionContainer(const QString &appId)
    : ActionContainer(QStringLiteral("com.norv.wyx.app.") + appId.toLower())
{
}

QString MicroScopeActionContainer::RAzeduInfo()
{
    return appCommands()->executeCommand(QStringLiteral(":MICR:INFO?"), QStringList());
}

QStringList MicroScopeActionContainer::evalTypeParameters(const QString &groupName, const QString &fiberID)
{
    QStringList parts = fiberID.split(QLatin1Char('.'));
    if (parts.size() > 2) {
        const QString internalId = parts.takeLast();
        parts = QStringList{parts.join(QLatin1Char('.')), internalId};
    }
    parts.prepend(groupName);
    return parts;
}

bool MicroScopeActionContainer::testedElement(QString groupName, QString fiberID)
{
    return appCommands()->executeCommand(QStringLiteral(":STOR:EVAL:TYPE?"), evalTypeParameters(groupName, fiberID))
           == QLatin1String("1");
}
