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
// is reallocated and crash. This settles the connection (settleOwnNames), asks for the name, and
// settles it again: the bus announces a name before it answers the request, so then the
// announcement has been handled and Qt's bus thread is done with it (at most `settleMs` each).
// No event loop runs in here: the caller's queued calls, timers and socket notifiers wait for its
// own event loop (a constructor may call this). The name goes to the bus with the bus
// interface's request only: Qt's own list takes it from the announcement alone, never from this
// thread while the bus thread adds it too.
BUSCLIENT_EXPORT bool registerServiceName(QDBusConnection bus, const QString &name, int settleMs = 3000);

// Returns once Qt's bus thread has added to `bus`'s list of its own names every name the bus has
// announced to it so far (its unique name at least), or after `settleMs`. The same list and the
// same unlocked write as above: the unique name is announced to every new connection, so the first
// calls of any connection can meet it. A connection made with connectToBus() takes announcements
// at once; the session bus of QDBusConnection::sessionBus() takes them once the event loop of the
// thread that made it first runs (this lets that happen: the calls queued in the calling thread,
// Qt's among them, run here when it is the main thread).
// Call it before the first call a thread other than Qt's bus thread makes on a connection.
// Does nothing when called from Qt's bus thread. Returns `bus`.
BUSCLIENT_EXPORT QDBusConnection settleOwnNames(QDBusConnection bus, int settleMs = 3000);

#endif
