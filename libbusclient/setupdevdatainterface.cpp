#include "setupdevdatainterface.h"

#include "proxylog_p.h"

SetupDevDataInterface::SetupDevDataInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

SetupDevDataInterface::~SetupDevDataInterface() = default;

QVariant SetupDevDataInterface::getValue()
{
    return BusClientLog::variantCall(this, QStringLiteral("getValue"), QVariantList(),
                                     "SetupDevDataInterface::getValue(): ", m_service, m_path);
}

QString SetupDevDataInterface::getString()
{
    return BusClientLog::stringCall(this, QStringLiteral("getString"), QVariantList(),
                                    "SetupDevDataInterface::getString(): ", m_service, m_path);
}
