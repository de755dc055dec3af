#ifndef REMOTECOMMANDINTERFACE_H
#define REMOTECOMMANDINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusPendingCall>
#include <QStringList>

// Sends SCPI-style command strings with up to four parameters to the process object
// ("/MEAS_APPL_OBJ") of an application and tells an answer from a parser error.
//
// *ok is true when the application answered without a parser error (the answer is returned,
// empty for commands that answer nothing) and false otherwise: on a parser error (the bare
// error code, such as "-113", is appended to *errorCode), when the bus call failed, and when
// more than four parameters were given (then nothing is sent).
class BUSCLIENT_EXPORT RemoteCommandInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    RemoteCommandInterface(const QString &service, const QString &path,
                           const QDBusConnection &connection, QObject *parent = nullptr);
    ~RemoteCommandInterface() override;

public slots:
    QString executeCommand(const QString &command, const QStringList &params, bool *ok,
                           QString *errorCode);
    QString executeCommand(const QString &command, const QStringList &params, bool *ok)
    {
        return executeCommand(command, params, ok, nullptr);
    }
    QString executeCommand(const QString &command, const QStringList &params)
    {
        return executeCommand(command, params, nullptr, nullptr);
    }

public:
    // The same command sent without waiting for its answer, so that a caller can have several
    // calls under way at once; commandAnswer() waits for the answer and reads it as
    // executeCommand() does (more than four parameters: nothing is sent, the answer fails).
    QDBusPendingCall sendCommand(const QString &command, const QStringList &params);
    static QString commandAnswer(const QDBusPendingCall &call, const QString &command, bool *ok = nullptr,
                                 QString *errorCode = nullptr);

private:
    QDBusMessage commandMessage(const QString &command, const QStringList &params) const;
    static QString answerOf(const QDBusMessage &reply, const QString &command, bool *ok, QString *errorCode);

    QString m_service;
    QString m_path;
};

#endif
