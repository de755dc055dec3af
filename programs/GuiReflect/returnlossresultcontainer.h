#ifndef RETURNLOSSRESULTCONTAINER_H
#define RETURNLOSSRESULTCONTAINER_H

#include "wavelengthresultcontainer.h"

// The return-loss GUI's result container (context object "resultcontainer"): the return loss
// and the pass/fail evaluation per wavelength of the return-loss meter.
class ReturnLossResultContainer : public WavelengthResultContainer
{
    Q_OBJECT

public:
    explicit ReturnLossResultContainer(SetupContainer *setup)
        : WavelengthResultContainer(setup, QStringLiteral("ReturnLossResultContainer"), QStringLiteral("RETURNLOSS"))
    {
    }
};

#endif
