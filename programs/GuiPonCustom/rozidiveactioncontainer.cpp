#include "rozidiveactioncontainer.h"

#include "poncustomerbuild.h"
#include "remotecommandinterface.h"

#include <QDebug>

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : ActionContainer(PonCustomerBuild::service())
{
}

ROZIdiveActionContainer::~ROZIdiveActionContainer() = default;

bool ROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "ROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok);
    return ok;
}

void ROZIdiveActionContainer::SaveThrs(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), QStringList{name});
}

void ROZIdiveActionContainer::DeleteThrs(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:DEL"), QStringList{name});
}
