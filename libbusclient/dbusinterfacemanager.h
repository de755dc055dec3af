#ifndef DBUSINTERFACEMANAGER_H
#define DBUSINTERFACEMANAGER_H

#include "busclient_export.h"

#include <QHash>
#include <QString>

class QDBusAbstractInterface;

// Process-wide answers to "is application X on the bus" and "what status does it report",
// plus a registry of proxies by a caller-chosen name. The registry does not own the proxies.
class BUSCLIENT_EXPORT DBusInterfaceManager
{
public:
    static DBusInterfaceManager *getInstance();
    static void releaseInstance();

    // False when the name is already present; the earlier entry stays.
    bool addItem(const QString &name, QDBusAbstractInterface *proxy);
    QDBusAbstractInterface *getInterface(const QString &name) const;

    // Whether "com.norv.wyx.app." + the lower-case id is registered on the session bus;
    // false when the bus cannot be asked.
    bool isMeasAppAvailable(const QString &appId) const;
    // Returns once the application's service is on the bus: waits for the bus's name-owner
    // signal (in a local event loop without user input), not by asking again and again.
    void waitForMeasApp(const QString &appId) const;
    // The status text that the application's process object reports; empty when it does
    // not answer.
    QString getMeasAppStatus(const QString &appId) const;

private:
    static QString serviceName(const QString &appId);

    DBusInterfaceManager() = default;
    ~DBusInterfaceManager() = default;
    DBusInterfaceManager(const DBusInterfaceManager &) = delete;
    DBusInterfaceManager &operator=(const DBusInterfaceManager &) = delete;

    static DBusInterfaceManager *m_pInstance;
    QHash<QString, QDBusAbstractInterface *> m_interfaces;
};

#endif
