#ifndef PONCUSTOMERRESULTCONTAINER_H
#define PONCUSTOMERRESULTCONTAINER_H

#include "ponmeterresultcontainer.h"

// The "resultcontainer" of the PON customer GUI: the three wavelengths' powers and threshold
// evaluations of the build's measurement process.
class PONCustomerResultContainer : public PonMeterResultContainer
{
    Q_OBJECT

public:
    explicit PONCustomerResultContainer(SetupContainer *setup);
};

#endif
