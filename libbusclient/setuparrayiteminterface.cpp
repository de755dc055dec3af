#include "setuparrayiteminterface.h"

#include "proxylog_p.h"

SetupArrayItemInterface::SetupArrayItemInterface(const QString &service, const QString &path,
                                                 const QDBusConnection &connection,
                                                 QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

SetupArrayItemInterface::~SetupArrayItemInterface() = default;

QList<QVariant> SetupArrayItemInterface::getValue(int start, int end)
{
    return BusClientLog::listCall(this, QStringLiteral("getValue"), QVariantList{start, end},
                                  QString(), "SetupArrayItemInterface::getValue(): ", m_service,
                                  m_path);
}
