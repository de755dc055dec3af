#include "rozidiveactioncontainer.h"

#include "rozidivesetupcontainer.h"

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : PonMeterActionContainer(ROZIdiveSetupContainer::serviceName(), QStringLiteral("ROZIdiveActionContainer"))
{
}
