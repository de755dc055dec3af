#include "rozidiveresultcontainer.h"

#include "rozidivesetupcontainer.h"

ROZIdiveResultContainer::ROZIdiveResultContainer(SetupContainer *setup)
    : PonMeterResultContainer(setup, QStringLiteral("ROZIdiveResultContainer"), QStringLiteral("ResultContainer"),
                              ROZIdiveSetupContainer::serviceName(), 3)
{
}
