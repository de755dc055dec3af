#include "rozidiveactioncontainer.h"

#include "poncustomerbuild.h"

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : PonMeterActionContainer(PonCustomerBuild::service(), QStringLiteral("ROZIdiveActionContainer"))
{
}
