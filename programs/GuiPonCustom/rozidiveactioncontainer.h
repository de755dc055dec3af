#ifndef ROZIDIVEACTIONCONTAINER_H
#define ROZIDIVEACTIONCONTAINER_H

#include "actioncontainer.h"


// The "actioncontainer" of the PON customer GUI: the framework's commands plus taking the
// current powers as references and saving and deleting threshold sets, each one command to the
// process object of the GUI's measurement process.
class ROZIdiveActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    ROZIdiveActionContainer();
    ~ROZIdiveActionContainer() override;

    // Sends ":SENS:ABS:TO:REF". True only when the measurement process took every reference:
    // a caller that switches to relative mode afterwards checks this first.
    Q_INVOKABLE bool Abs2Ref();
    Q_INVOKABLE void SaveThrs(QString name);
    Q_INVOKABLE void DeleteThrs(QString name);
};

#endif
