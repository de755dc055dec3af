#ifndef ROZIDIVERESULTCONTAINER_H
#define ROZIDIVERESULTCONTAINER_H

#include "ponmeterresultcontainer.h"

// Context object "resultcontainer" of the PON meter GUI: the power results of MeasPonWatt's three
// wavelengths as display texts, read anew at every property read.
class ROZIdiveResultContainer : public PonMeterResultContainer
{
    Q_OBJECT

public:
    explicit ROZIdiveResultContainer(SetupContainer *setup);
};

#endif
