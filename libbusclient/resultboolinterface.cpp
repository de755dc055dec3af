#include "resultboolinterface.h"

ResultBoolInterface::ResultBoolInterface(const QString &service, const QString &path,
                                         const QDBusConnection &connection, QObject *parent)
    : ResultScalarInterface(service, path, connection, QStringLiteral("ResultBoolInterface::"), parent)
{
}

ResultBoolInterface::~ResultBoolInterface() = default;
