#ifndef HOMESCREENCLAIM_H
#define HOMESCREENCLAIM_H

#include "busclient_export.h"

#include <QString>

class SetupMapItemInterface;
class SetupStringInterface;

// A program that asks for its hardware group in the system's /SHRD_RSC on behalf of the home
// screen (a Tier 1 program, which answers its partner from there) writes over whatever the map
// holds. The user may open the screen of another program of the group between its look at
// /APP_ID_VSBL and the write: that program's own request, made first, is overwritten, and its
// screen would stay without the optics. This remembers the request and, when the change naming
// this program comes back while another program's screen is shown, asks for the group on that
// screen's behalf instead of taking it. Only a program of the group does that: one that shares
// optics (its /MEAS_APP_SHARED; an instrument has one group of shared optics). Another program's
// screen (the microscope's), or one whose program is not on the bus, leaves the group to this
// program.
class BUSCLIENT_EXPORT HomeScreenClaim
{
public:
    HomeScreenClaim(const QString &group, const QString &appId);

    // Called just before the program writes its id for the home screen.
    void requested() { m_pending = true; }
    // At every change of the owner (`named`: the owner is this program). True when the change
    // answers a request for the home screen and the screen shown now is another program's: its
    // id is written as the owner and the program leaves the group alone. Each request is looked
    // at once.
    bool yieldToShownScreen(SetupMapItemInterface &shared, SetupStringInterface &visible, bool named);

    // Bound of the question to the shown program, in ms.
    static constexpr int SharedQueryTimeoutMs = 3000;

private:
    QString m_group;
    QString m_appId;
    bool m_pending = false;
};

#endif
