#include "remotecommandinterface.h"

#include "dbusconnector.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>

namespace {
const int maxParameters = 4;
const QString parserErrorPrefix = QStringLiteral("Parser Error: ");
}

RemoteCommandInterface::RemoteCommandInterface(const QString &service, const QString &path,
                                               const QDBusConnection &connection,
                                               QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    , m_service(service)
    , m_path(path)
{
}

RemoteCommandInterface::~RemoteCommandInterface() = default;

QString RemoteCommandInterface::executeCommand(const QString &command, const QStringList &params,
                                               bool *ok, QString *errorCode)
{
    QString result;
    if (ok)
        *ok = true;

    if (params.size() > maxParameters) {
        // Nothing is sent; the caller must not take this for an empty answer.
        if (ok)
            *ok = false;
        return result;
    }

    QVariantList arguments;
    arguments << QVariant(command);
    for (const QString &param : params)
        arguments << QVariant(param);
    while (arguments.size() < maxParameters + 1)
        arguments << QVariant(QString());

    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, m_path, QStringLiteral(MEAS_APPL_INTERFACE),
        QStringLiteral("executeRemoteCommand"));
    message.setArguments(arguments);
    const QDBusReply<QString> reply =
        DBusConnector::getInstance()->getDBusConnection().call(message, QDBus::Block);
    if (!reply.isValid()) {
        // Lost on the bus (absent service, time-out, answer of another type): not a success.
        if (ok)
            *ok = false;
        return result;
    }

    result = reply.value();
    if (result.startsWith(parserErrorPrefix)) {
        qDebug() << "RemoteCommandInterface::executeCommand() " << command
                 << " / Error PARSER_ERROR: " << result;
        if (errorCode) {
            errorCode->append(result);
            errorCode->remove(parserErrorPrefix);
        }
        result.clear();
        if (ok)
            *ok = false;
    }
    return result;
}
