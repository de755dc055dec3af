#include "setupmaplistinterface.h"

#include "proxylog_p.h"

#include <QDBusMetaType>

SetupMapListInterface::SetupMapListInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
    qDBusRegisterMetaType<QMap<QString, QVariant>>();
}

SetupMapListInterface::~SetupMapListInterface() = default;

SettingsMap SetupMapListInterface::getValue(int position)
{
    return BusClientLog::mapCall(this, QStringLiteral("getValue"), QVariantList{position},
                                 "SetupMapListInterface::getValue(): ", m_service, m_path);
}

QVariant SetupMapListInterface::getValue(int position, const QString &item)
{
    return BusClientLog::variantCall(this, QStringLiteral("getValue"), QVariantList{position, item},
                                     "SetupMapListInterface::getValue(): ", m_service, m_path);
}

QString SetupMapListInterface::getStringValue(int position, const QString &item)
{
    return BusClientLog::stringCall(this, QStringLiteral("getStringValue"),
                                    QVariantList{position, item},
                                    "SetupMapListInterface::getStringValue(): ", m_service, m_path);
}

QString SetupMapListInterface::getString(int position)
{
    return BusClientLog::stringCall(this, QStringLiteral("getString"), QVariantList{position},
                                    "SetupMapListInterface::getString(): ", m_service, m_path);
}

QVariant SetupMapListInterface::getMin(int position, const QString &item)
{
    return BusClientLog::variantCall(this, QStringLiteral("getMin"), QVariantList{position, item},
                                     "SetupMapListInterface::getMin(): ", m_service, m_path);
}

QVariant SetupMapListInterface::getMax(int position, const QString &item)
{
    return BusClientLog::variantCall(this, QStringLiteral("getMax"), QVariantList{position, item},
                                     "SetupMapListInterface::getMax(): ", m_service, m_path);
}
