#include "powermeterfullactioncontainer.h"

#include "remotecommandinterface.h"

PowerMeterFullActionContainer::PowerMeterFullActionContainer()
    : ActionContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("BBPOWFULL").toLower())
{
}

void PowerMeterFullActionContainer::Abs2Ref()
{
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList());
}
