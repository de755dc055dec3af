#ifndef ROZIDIVEACTIONCONTAINER_H
#define ROZIDIVEACTIONCONTAINER_H

#include "ponmeteractioncontainer.h"

// The "actioncontainer" of the PON customer GUI: the framework's commands plus taking the
// current powers as references and saving and deleting threshold sets.
class ROZIdiveActionContainer : public PonMeterActionContainer
{
    Q_OBJECT

public:
    ROZIdiveActionContainer();
};

#endif
