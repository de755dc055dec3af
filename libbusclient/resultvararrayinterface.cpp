#include "resultvararrayinterface.h"

#include "proxylog_p.h"

ResultVarArrayInterface::ResultVarArrayInterface(const QString &service, const QString &path,
                                                 const QDBusConnection &connection,
                                                 QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

ResultVarArrayInterface::~ResultVarArrayInterface() = default;

QList<QVariant> ResultVarArrayInterface::getValues()
{
    return BusClientLog::listCall(this, QStringLiteral("getValues"), QVariantList(), QString(),
                                  "ResultVarArrayInterface::getValues(): ", m_service, m_path);
}

QList<int> ResultVarArrayInterface::getValuesStatus()
{
    const QList<QVariant> statuses =
        BusClientLog::listCall(this, QStringLiteral("getValuesStatus"), QVariantList(), QString(),
                               "ResultVarArrayInterface::getValuesStatus(): ", m_service, m_path);
    QList<int> codes;
    codes.reserve(statuses.size());
    for (const QVariant &status : statuses)
        codes << status.toInt(); // no number: 0
    return codes;
}

QList<QVariant> ResultVarArrayInterface::getValueComp()
{
    return BusClientLog::listCall(this, QStringLiteral("getValueComp"), QVariantList(), QString(),
                                  "ResultVarArrayInterface::getValueComp()", m_service, m_path);
}

QVariant ResultVarArrayInterface::getValue(int pos)
{
    return BusClientLog::variantCall(this, QStringLiteral("getValue"), QVariantList{pos},
                                     "ResultVarArrayInterface::getValue(): ", m_service, m_path);
}

int ResultVarArrayInterface::getValueStatus(int pos)
{
    const QDBusReply<int> reply = call(QDBus::Block, QStringLiteral("getValueStatus"), pos);
    if (!reply.isValid()) {
        BusClientLog::callFailed("ResultVarArrayInterface::getValueStatus(): ", m_service, m_path,
                                 reply.error());
        return 0;
    }
    return reply.value();
}

QVariant ResultVarArrayInterface::getLowerLimit()
{
    return BusClientLog::variantCall(this, QStringLiteral("getLowerLimit"), QVariantList(),
                                     "ResultVarArrayInterface::getLowerLimit(): ", m_service,
                                     m_path);
}

QVariant ResultVarArrayInterface::getUpperLimit()
{
    return BusClientLog::variantCall(this, QStringLiteral("getUpperLimit"), QVariantList(),
                                     "ResultVarArrayInterface::getUpperLimit(): ", m_service,
                                     m_path);
}
