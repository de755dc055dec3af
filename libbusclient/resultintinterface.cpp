#include "resultintinterface.h"

ResultIntInterface::ResultIntInterface(const QString &service, const QString &path,
                                       const QDBusConnection &connection, QObject *parent)
    : ResultScalarInterface(service, path, connection, QStringLiteral("ResultIntInterface::"), parent)
{
}

ResultIntInterface::~ResultIntInterface() = default;
