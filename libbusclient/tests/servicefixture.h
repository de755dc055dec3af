#ifndef SERVICEFIXTURE_H
#define SERVICEFIXTURE_H

#include "dbusconnector.h"
#include "helperroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Bus names of the tests' service processes: the framework's own components (componentservice),
// a stand-in peer (testservice) and a name nobody owns.
inline const QString appService = QStringLiteral("com.norv.wyx.app.testapp");
inline const QString peerService = QStringLiteral("com.norv.wyx.app.peer");
inline const QString absentService = QStringLiteral("com.norv.wyx.app.absent");

// A fixed time stamp of the tests' results.
inline QDateTime stamp(int second) { return QDateTime(QDate(2024, 5, 17), QTime(10, 20, second), Qt::UTC); }

// Runs a bus service as a second process on the test's private session bus and waits until
// its name is registered. The process is stopped (and waited for) when the fixture goes.
class ServiceProcess
{
public:
    ServiceProcess() = default;
    ~ServiceProcess() { stop(); }
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool start(const QString &program, const QString &serviceName,
               const QStringList &extraArgs = QStringList())
    {
        stop();
        QDBusServiceWatcher watcher(serviceName, QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        runBelowInstrumentRoot(m_process, m_root);
        m_process.start(program, QStringList{serviceName} + extraArgs);
        if (!m_process.waitForStarted(5000))
            return false;
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        for (int waited = 0; waited < 10000; waited += 50) {
            if (bus->isServiceRegistered(serviceName))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            registered.wait(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool waitForExit(int ms = 5000) { return m_process.waitForFinished(ms); }

private:
    QProcess m_process;
    QTemporaryDir m_root;
};

// The start of the proxy tests against the framework's own components: the component service
// runs under `service` for the whole test case, the proxies reach it through the shared bus
// connector, which is given up again at the end.
class ComponentServiceTestCase : public QObject
{
    Q_OBJECT

protected:
    explicit ComponentServiceTestCase(const QString &service)
        : m_service(service)
    {
    }

    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }

    ServiceProcess m_app;

private slots:
    void initTestCase() { QVERIFY(m_app.start(QStringLiteral(COMPONENTSERVICE_PATH), m_service)); }
    void cleanupTestCase()
    {
        m_app.stop();
        DBusConnector::releaseInstance();
    }

private:
    QString m_service;
};

#endif
