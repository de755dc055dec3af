#include "resultintarrayinterface.h"

#include "proxylog_p.h"

ResultIntArrayInterface::ResultIntArrayInterface(const QString &service, const QString &path,
                                                 const QDBusConnection &connection,
                                                 QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

ResultIntArrayInterface::~ResultIntArrayInterface() = default;

QList<QVariant> ResultIntArrayInterface::getValues()
{
    return BusClientLog::listCall(this, QStringLiteral("getValues"), QVariantList(), QString(),
                                  "ResultIntArrayInterface::getValues(): ", m_service, m_path);
}

QString ResultIntArrayInterface::getString()
{
    return BusClientLog::stringCall(this, QStringLiteral("getString"), QVariantList(),
                                    "ResultIntArrayInterface::getString(): ", m_service, m_path);
}
