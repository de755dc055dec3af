#ifndef FAKESERVICE_H
#define FAKESERVICE_H

#include "busreply.h"
#include "helperroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

// A bus service in a second process on the test's private session bus (the fake system,
// power-management or measurement process, or the framework's example measurement program).
// start() waits until the service name is registered; the process is stopped when the object
// goes.
class ServiceProcess
{
public:
    ServiceProcess() = default;
    ~ServiceProcess() { stop(); }
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    bool start(const QString &program, const QStringList &args, const QString &serviceName)
    {
        stop();
        m_service = serviceName;
        QDBusServiceWatcher watcher(serviceName, QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        runBelowInstrumentRoot(m_process, m_root);
        m_process.start(program, args);
        if (!m_process.waitForStarted(5000))
            return false;
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        for (int waited = 0; waited < 15000; waited += 50) {
            if (bus->isServiceRegistered(serviceName))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            registered.wait(50);
        }
        return false;
    }

    // The fake process as a system, power-management or measurement process.
    bool startFake(const QString &appId, const QString &ownAppId = QString())
    {
        const QString service = QStringLiteral("com.norv.wyx.app.") + appId.toLower();
        return start(QStringLiteral(FAKESYSTEM_PATH),
                     {service, ownAppId.isEmpty() ? appId : ownAppId}, service);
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

    // The fake's control object.
    QVariant control(const QString &method, const QVariantList &args = QVariantList()) const
    {
        QDBusInterface ctrl(m_service, QStringLiteral("/FAKE_CTRL"), QStringLiteral("com.norv.wyx.FakeControl"));
        return BusReply::value(ctrl.callWithArgumentList(QDBus::Block, method, args));
    }
    QStringList commands() const { return control(QStringLiteral("commands")).toStringList(); }

    // A plain call of a component of the service, as another process would make it.
    QVariant call(const QString &path, const QString &method, const QVariantList &args = QVariantList()) const
    {
        QDBusInterface object(m_service, path, QStringLiteral("com.norv.wyx.MeasApplInterface"));
        return BusReply::value(object.callWithArgumentList(QDBus::Block, method, args));
    }

    QString service() const { return m_service; }

private:
    QProcess m_process;
    QTemporaryDir m_root;
    QString m_service;
};

#endif
