#include "dbusinterfacemanager.h"

#include "dbusconnector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>

DBusInterfaceManager *DBusInterfaceManager::m_pInstance = nullptr;

DBusInterfaceManager *DBusInterfaceManager::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new DBusInterfaceManager;
    return m_pInstance;
}

void DBusInterfaceManager::releaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

bool DBusInterfaceManager::addItem(const QString &name, QDBusAbstractInterface *proxy)
{
    if (m_interfaces.contains(name))
        return false;
    m_interfaces.insert(name, proxy);
    return true;
}

QDBusAbstractInterface *DBusInterfaceManager::getInterface(const QString &name) const
{
    return m_interfaces.value(name, nullptr);
}

QString DBusInterfaceManager::serviceName(const QString &appId)
{
    return QStringLiteral("com.norv.wyx.app.") + appId.toLower();
}

bool DBusInterfaceManager::isMeasAppAvailable(const QString &appId) const
{
    const QString service = serviceName(appId);
    QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus)
        return false;
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid())
        return false;
    return names.value().contains(service, Qt::CaseSensitive);
}

void DBusInterfaceManager::waitForMeasApp(const QString &appId) const
{
    const QString service = serviceName(appId);
    QDBusConnection connection = DBusConnector::getInstance()->getDBusConnection();
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus)
        return;
    // The watcher's match rule is in place before the question below: a registration in between
    // is not missed.
    QDBusServiceWatcher watcher(service, connection, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    const QDBusReply<bool> present = bus->isServiceRegistered(service);
    if (present.isValid() && present.value())
        return;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString DBusInterfaceManager::getMeasAppStatus(const QString &appId) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        serviceName(appId), QStringLiteral("/MEAS_APPL_OBJ"),
        QStringLiteral("com.norv.wyx.MeasApplInterface"),
        QStringLiteral("getMeasApplicationStatus"));
    const QDBusReply<QString> reply =
        DBusConnector::getInstance()->getDBusConnection().call(message, QDBus::Block);
    if (!reply.isValid())
        return QString();
    return reply.value();
}
