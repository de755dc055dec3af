#ifndef LOSSTESTRESULTCONTAINER_H
#define LOSSTESTRESULTCONTAINER_H

#include "wavelengthresultcontainer.h"

// The loss test GUI's result container (context object "resultcontainer"): the loss and the
// pass/fail evaluation per wavelength of the loss meter.
class LossTestResultContainer : public WavelengthResultContainer
{
    Q_OBJECT

public:
    explicit LossTestResultContainer(SetupContainer *setup)
        : WavelengthResultContainer(setup, QStringLiteral("LossTestResultContainer"), QStringLiteral("LOSS"))
    {
    }
};

#endif
