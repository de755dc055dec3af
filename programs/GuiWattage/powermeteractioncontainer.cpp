#include "powermeteractioncontainer.h"

#include "remotecommandinterface.h"

#include <QDebug>

PowerMeterActionContainer::PowerMeterActionContainer()
    : ActionContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOW").toLower())
{
}

void PowerMeterActionContainer::Abs2Ref()
{
    qDebug().noquote() << "PowerMeterActionContainer::Abs2Ref()";
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList());
}
