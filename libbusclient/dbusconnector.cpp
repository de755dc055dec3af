#include "dbusconnector.h"
#include "servicename.h"

DBusConnector *DBusConnector::m_pInstance = nullptr;

DBusConnector::DBusConnector()
    : m_connection(QStringLiteral("DummyName"))
{
}

DBusConnector *DBusConnector::getInstance()
{
    if (!m_pInstance)
        m_pInstance = new DBusConnector;
    return m_pInstance;
}

void DBusConnector::releaseInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

QDBusConnection DBusConnector::getDBusConnection()
{
    if (!m_connection.isConnected()) {
        m_connection = QDBusConnection::sessionBus();
        // (before the program's first call on it: see settleOwnNames)
        settleOwnNames(m_connection);
    }
    return m_connection;
}
