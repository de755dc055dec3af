#include "dbusinterfacemanager.h"

#include "dbusconnector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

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
