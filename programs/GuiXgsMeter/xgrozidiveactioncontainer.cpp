#include "xgrozidiveactioncontainer.h"

#include "remotecommandinterface.h"
#include "xgrozidivesetupcontainer.h"

#include <QDebug>

XGROZIdiveActionContainer::XGROZIdiveActionContainer()
    : ActionContainer(XGROZIdiveSetupContainer::serviceName())
{
}

XGROZIdiveActionContainer::~XGROZIdiveActionContainer() = default;

bool XGROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "XGROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok);
    return ok;
}

void XGROZIdiveActionContainer::SaveThrs(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), {name});
}

void XGROZIdiveActionContainer::DeleteThrs(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:DEL"), {name});
}

void XGROZIdiveActionContainer::SaveWlenSelection(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":WLEN:SEL:SAVE"), {name});
}

void XGROZIdiveActionContainer::DeleteWlenSelection(QString name)
{
    appCommands()->executeCommand(QStringLiteral(":WLEN:SEL:DEL"), {name});
}
