#ifndef DBUSCONNECTOR_H
#define DBUSCONNECTOR_H

#include "busclient_export.h"

#include <QDBusConnection>

// The process-wide session-bus connection that GUI-side code hands to its proxies.
// Created on first use; holds an unopened placeholder connection until the first
// getDBusConnection(), which takes the session bus.
class BUSCLIENT_EXPORT DBusConnector
{
public:
    static DBusConnector *getInstance();
    static void releaseInstance();

    // The session-bus connection (a copy); fetched again when the held one is not connected.
    QDBusConnection getDBusConnection();

private:
    DBusConnector();
    ~DBusConnector() = default;
    DBusConnector(const DBusConnector &) = delete;
    DBusConnector &operator=(const DBusConnector &) = delete;

    static DBusConnector *m_pInstance;
    QDBusConnection m_connection;
};

#endif
