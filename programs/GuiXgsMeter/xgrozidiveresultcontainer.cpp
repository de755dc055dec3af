#include "xgrozidiveresultcontainer.h"

#include "xgrozidivesetupcontainer.h"

XGROZIdiveResultContainer::XGROZIdiveResultContainer(SetupContainer *setup)
    : PonMeterResultContainer(setup, QStringLiteral("XGROZIdiveResultContainer"),
                              QStringLiteral("XGROZIdiveResultContainer"), XGROZIdiveSetupContainer::serviceName(), 5)
{
}
