#ifndef SERVICENAME_H
#define SERVICENAME_H

#include "busclient_export.h"

#include <QDBusConnection>
#include <QString>

// Registers the well-known bus name `name` on `bus` and returns once the connection's own list
// of the names it holds has taken it in (false when the bus refused the name).
//
// Qt's bus thread adds a name to that list when the bus announces it (NameAcquired), without the
// lock that every outgoing call takes to read the list; a connection made in the main thread
// holds those announcements back until the event loop first runs. A call made while the thread
// adds the name (for a program: in the first turns of its event loop) can read the list while it
// is reallocated and crash. This waits, in a short event loop of its own, until the announcement
// of `name` has been handled and Qt's bus thread is done with it (at most `settleMs`).
BUSCLIENT_EXPORT bool registerServiceName(QDBusConnection bus, const QString &name, int settleMs = 3000);

#endif
