#include "resultscalarinterface.h"

#include "proxylog_p.h"

ResultScalarInterface::ResultScalarInterface(const QString &service, const QString &path,
                                             const QDBusConnection &connection, const QString &logPrefix,
                                             QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
    , m_logPrefix(logPrefix)
{
}

ResultScalarInterface::~ResultScalarInterface() = default;

QList<QVariant> ResultScalarInterface::compCall(const QString &method, const char *literal)
{
    return BusClientLog::listCall(this, method, QVariantList(), m_logPrefix, literal, m_service, m_path);
}

QList<QVariant> ResultScalarInterface::getValueComp()
{
    return compCall(QStringLiteral("getValueComp"), "getValueComp(): ");
}

QList<QVariant> ResultScalarInterface::getMinValueComp()
{
    return compCall(QStringLiteral("getMinValueComp"), "getMinValueComp(): ");
}

QList<QVariant> ResultScalarInterface::getMaxValueComp()
{
    return compCall(QStringLiteral("getMaxValueComp"), "getMaxValueComp(): ");
}

QList<QVariant> ResultScalarInterface::getStringComp()
{
    return compCall(QStringLiteral("getStringComp"), "getStringComp(): ");
}

QList<QVariant> ResultScalarInterface::getMinStringComp()
{
    return compCall(QStringLiteral("getMinStringComp"), "getMinStringComp(): ");
}

QList<QVariant> ResultScalarInterface::getMaxStringComp()
{
    return compCall(QStringLiteral("getMaxStringComp"), "getMaxStringComp(): ");
}
