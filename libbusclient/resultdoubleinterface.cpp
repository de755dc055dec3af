#include "resultdoubleinterface.h"

ResultDoubleInterface::ResultDoubleInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, QObject *parent)
    : ResultScalarInterface(service, path, connection, QStringLiteral("ResultDoubleInterface::"), parent)
{
}

ResultDoubleInterface::~ResultDoubleInterface() = default;
