#ifndef ROZIDIVEACTIONCONTAINER_H
#define ROZIDIVEACTIONCONTAINER_H

#include "actioncontainer.h"


// Context object "actioncontainer" of the PON meter GUI: the application's own commands on
// MeasPonWatt besides the framework's.
class ROZIdiveActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    ROZIdiveActionContainer();
    ~ROZIdiveActionContainer() override;

    // The present absolute powers become the references. True only when MeasPonWatt took the
    // command (a bus failure or an error answer gives false), so that the caller switches to
    // the relative display only after a reference was taken.
    Q_INVOKABLE bool Abs2Ref();
    Q_INVOKABLE void SaveThrs(QString ThrsName);
    Q_INVOKABLE void DeleteThrs(QString ThrsName);
};

#endif
