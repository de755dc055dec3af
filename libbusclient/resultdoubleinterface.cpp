#include "resultdoubleinterface.h"

#include "proxylog_p.h"

ResultDoubleInterface::ResultDoubleInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
    , m_logPrefix(QStringLiteral("ResultDoubleInterface::"))
{
}

ResultDoubleInterface::~ResultDoubleInterface() = default;

QList<QVariant> ResultDoubleInterface::getValueComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getValueComp"), QVariantList(), m_logPrefix,
                                  "getValueComp(): ", m_service, m_path);
}

QList<QVariant> ResultDoubleInterface::getMinValueComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getMinValueComp"), QVariantList(), m_logPrefix,
                                  "getMinValueComp(): ", m_service, m_path);
}

QList<QVariant> ResultDoubleInterface::getMaxValueComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getMaxValueComp"), QVariantList(), m_logPrefix,
                                  "getMaxValueComp(): ", m_service, m_path);
}

QList<QVariant> ResultDoubleInterface::getStringComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getStringComp"), QVariantList(), m_logPrefix,
                                  "getStringComp(): ", m_service, m_path);
}

QList<QVariant> ResultDoubleInterface::getMinStringComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getMinStringComp"), QVariantList(), m_logPrefix,
                                  "getMinStringComp(): ", m_service, m_path);
}

QList<QVariant> ResultDoubleInterface::getMaxStringComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getMaxStringComp"), QVariantList(), m_logPrefix,
                                  "getMaxStringComp(): ", m_service, m_path);
}
