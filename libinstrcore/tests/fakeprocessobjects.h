#ifndef FAKEPROCESSOBJECTS_H
#define FAKEPROCESSOBJECTS_H

#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupcomponentmanager.h"
#include "servicename.h"

#include <QCoreApplication>
#include <QDBusConnection>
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

// Serves a test-only measurement process: the process object under /MEAS_APPL_OBJ and the test's
// control object under /FAKE_CTRL, on `service`, until the event loop ends; `afterLoop` then
// deletes what the process made before the component managers go. 1 when the service is taken.
inline int serveFakeProcess(FakeProcessObject *process, QObject *control, const QString &service,
                            const std::function<void()> &afterLoop)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject(QStringLiteral("/MEAS_APPL_OBJ"), process, QDBusConnection::ExportAllSlots);
    bus.registerObject(QStringLiteral("/FAKE_CTRL"), control, QDBusConnection::ExportAllSlots);
    if (!registerServiceName(bus, service))
        return 1;
    const int rc = QCoreApplication::exec();
    afterLoop();
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    return rc;
}

// From now on the result at `path` answers its composite read but fails its plain value read.
inline void makeValueUnreadable(const QString &path, ResultDouble *result)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(path);
    bus.registerObject(path, new UnreadableValueResult(result), QDBusConnection::ExportAllSlots);
}

#endif
