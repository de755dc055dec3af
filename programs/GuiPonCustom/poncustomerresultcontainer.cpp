#include "poncustomerresultcontainer.h"

#include "poncustomerbuild.h"

PONCustomerResultContainer::PONCustomerResultContainer(SetupContainer *setup)
    : PonMeterResultContainer(setup, QStringLiteral("PONCustomerResultContainer"), QStringLiteral("ResultContainer"),
                              PonCustomerBuild::service(), 3, QStringLiteral(PONCUSTOMER_PATH_PREFIX))
{
}
