#include "xgrozidiveactioncontainer.h"

#include "xgrozidivesetupcontainer.h"

XGROZIdiveActionContainer::XGROZIdiveActionContainer()
    : PonMeterActionContainer(XGROZIdiveSetupContainer::serviceName(), QStringLiteral("XGROZIdiveActionContainer"))
{
}

bool XGROZIdiveActionContainer::SaveWlenSelection(QString name)
{
    return command(QStringLiteral(":WLEN:SEL:SAVE"), {name});
}

bool XGROZIdiveActionContainer::DeleteWlenSelection(QString name)
{
    return command(QStringLiteral(":WLEN:SEL:DEL"), {name});
}
