#include "resultvararrayinterface.h"

#include "proxylog_p.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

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
    // The list comes as variants each holding a status code (av) or, from the framework's own
    // arrays, as plain integers (ai); both are read.
    const QDBusMessage reply = call(QDBus::Block, QStringLiteral("getValuesStatus"));
    QList<int> codes;
    QDBusError error;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error = QDBusError(reply);
    } else if (reply.arguments().isEmpty()
               || reply.arguments().constFirst().userType() != qMetaTypeId<QDBusArgument>()) {
        error = QDBusError(QDBusError::InvalidSignature,
                           QStringLiteral("Unexpected reply signature: got \"%1\", expected \"av\"")
                               .arg(reply.signature()));
    } else {
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        const QString signature = list.currentSignature();
        if (signature == QLatin1String("av")) {
            const QVariantList statuses = qdbus_cast<QVariantList>(list);
            for (const QVariant &status : statuses)
                codes << status.toInt(); // no number: 0
            return codes;
        }
        if (signature == QLatin1String("ai"))
            return qdbus_cast<QList<int>>(list);
        error = QDBusError(QDBusError::InvalidSignature,
                           QStringLiteral("Unexpected reply signature: got \"%1\", expected \"av\"")
                               .arg(reply.signature()));
    }
    BusClientLog::callFailed("ResultVarArrayInterface::getValuesStatus(): ", m_service, m_path, error);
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
