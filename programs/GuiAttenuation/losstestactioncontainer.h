#ifndef LOSSTESTACTIONCONTAINER_H
#define LOSSTESTACTIONCONTAINER_H

#include "actioncontainer.h"

// The loss test GUI's command object (context object "actioncontainer"): the reference and, on
// a source with two outputs, the output switch, each one remote command to the loss meter.
class LossTestActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    LossTestActionContainer();

    Q_INVOKABLE void Abs2Ref();
    Q_INVOKABLE void changeToOutput(int output);
};

#endif
