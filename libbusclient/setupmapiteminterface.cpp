#include "setupmapiteminterface.h"

#include "proxylog_p.h"

SetupMapItemInterface::SetupMapItemInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

SetupMapItemInterface::~SetupMapItemInterface() = default;

QVariant SetupMapItemInterface::getValue(const QString &key)
{
    return BusClientLog::variantCall(this, QStringLiteral("getValue"), QVariantList{key},
                                     "SetupMapItemInterface::getValue(): ", m_service, m_path);
}

QVariant SetupMapItemInterface::getBaseElement()
{
    return BusClientLog::variantCall(this, QStringLiteral("getBaseElement"), QVariantList(),
                                     "SetupMapItemInterface::getBaseElement(): ", m_service,
                                     m_path);
}
