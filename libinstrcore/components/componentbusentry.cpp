#include "componentbusentry.h"

#include <QDBusConnection>
#include <QDebug>

ComponentBusEntry::~ComponentBusEntry()
{
    if (registered)
        QDBusConnection::sessionBus().unregisterObject(registeredPath);
}

void ComponentBusEntry::registerObject(const QString &path, QObject *object, const char *kindName)
{
    registeredPath = path;
    registered = QDBusConnection::sessionBus().registerObject(path, object, QDBusConnection::ExportAdaptors);
    if (!registered)
        qCritical() << (QString::fromLatin1(kindName) + QLatin1String(": ")).toLatin1().constData()
                    << path << " D-Bus Registration failed!";
}
