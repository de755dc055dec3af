#ifndef FAKEPROCESSOBJECTS_H
#define FAKEPROCESSOBJECTS_H

#include "resultdouble.h"

#include <QDBusContext>
#include <QDBusError>
#include <QObject>
#include <QStringList>

#include <functional>

// Bus objects of the test-only measurement processes that GUI tests run against.

// The process object (/MEAS_APPL_OBJ): running status and remote commands. Every command is logged
// as "<header>|<parameter>..." (empty trailing parameters dropped) and answered by the handler.
class FakeProcessObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    using Handler = std::function<QString(const QString &header, const QStringList &params)>;
    FakeProcessObject(QStringList *log, Handler handler) : m_log(log), m_handler(std::move(handler)) {}

public slots:
    QString getMeasApplicationStatus() { return QStringLiteral("Running"); }
    QString executeRemoteCommand(const QString &header, const QString &p1, const QString &p2, const QString &p3,
                                 const QString &p4)
    {
        QStringList params{p1, p2, p3, p4};
        while (!params.isEmpty() && params.last().isEmpty())
            params.removeLast();
        *m_log << (QStringList{header} + params).join(QLatin1Char('|'));
        return m_handler(header, params);
    }

private:
    QStringList *m_log;
    Handler m_handler;
};

// A result whose composite read works while its plain value read fails on the bus.
class UnreadableValueResult : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    explicit UnreadableValueResult(ResultDouble *result) : m_result(result) {}

public slots:
    QList<QVariant> getValueComp() { return m_result->getValueComp(); }
    double getValue()
    {
        sendErrorReply(QDBusError::Failed, QStringLiteral("value not available"));
        return 0;
    }

private:
    ResultDouble *m_result;
};

#endif
