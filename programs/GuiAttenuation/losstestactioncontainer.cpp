#include "losstestactioncontainer.h"

#include "remotecommandinterface.h"

LossTestActionContainer::LossTestActionContainer()
    : ActionContainer(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("LOSS").toLower())
{
}

void LossTestActionContainer::Abs2Ref()
{
    appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), nullptr, nullptr);
}

void LossTestActionContainer::changeToOutput(int output)
{
    appCommands()->executeCommand(QStringLiteral(":CHG:ENAB:OUTP"), {QString::number(output, 10)}, nullptr, nullptr);
}
