#ifndef ROZIDIVEACTIONCONTAINER_H
#define ROZIDIVEACTIONCONTAINER_H

#include "ponmeteractioncontainer.h"

// Context object "actioncontainer" of the PON meter GUI: taking the present powers as references,
// saving and deleting threshold sets on MeasPonWatt, besides the framework's commands.
class ROZIdiveActionContainer : public PonMeterActionContainer
{
    Q_OBJECT

public:
    ROZIdiveActionContainer();
};

#endif
