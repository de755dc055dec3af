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

QDBusMessage RemoteCommandInterface::commandMessage(const QString &command, const QStringList &params) const
{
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
    return message;
}

QString RemoteCommandInterface::answerOf(const QDBusMessage &message, const QString &command, bool *ok,
                                         QString *errorCode)
{
    QString result;
    if (ok)
        *ok = true;
    const QDBusReply<QString> reply = message;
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

QString RemoteCommandInterface::executeCommand(const QString &command, const QStringList &params,
                                               bool *ok, QString *errorCode)
{
    if (params.size() > maxParameters) {
        // Nothing is sent; the caller must not take this for an empty answer.
        if (ok)
            *ok = false;
        return QString();
    }
    const QDBusMessage reply =
        DBusConnector::getInstance()->getDBusConnection().call(commandMessage(command, params), QDBus::Block);
    return answerOf(reply, command, ok, errorCode);
}

QDBusPendingCall RemoteCommandInterface::sendCommand(const QString &command, const QStringList &params)
{
    if (params.size() > maxParameters)
        return QDBusPendingCall::fromError(QDBusError(QDBusError::InvalidArgs, QStringLiteral("too many parameters")));
    return DBusConnector::getInstance()->getDBusConnection().asyncCall(commandMessage(command, params));
}

QString RemoteCommandInterface::commandAnswer(const QDBusPendingCall &call, const QString &command, bool *ok,
                                              QString *errorCode)
{
    QDBusPendingCall pending(call);
    pending.waitForFinished();
    return answerOf(pending.reply(), command, ok, errorCode);
}
