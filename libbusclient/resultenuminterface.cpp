#include "resultenuminterface.h"

#include "proxylog_p.h"

ResultEnumInterface::ResultEnumInterface(const QString &service, const QString &path,
                                         const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

ResultEnumInterface::~ResultEnumInterface() = default;

QList<QVariant> ResultEnumInterface::getValueComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getValueComp"), QVariantList(), QString(),
                                  "ResultEnumInterface::getValueComp(): ", m_service, m_path);
}
