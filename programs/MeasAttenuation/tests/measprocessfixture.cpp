#include "measprocessfixture.h"

#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "opticsmodel.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

namespace MeasProcessTest {

QVariant call(const QString &service, const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    QVariant v = reply.arguments().value(0);
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::ArrayType && arg.currentSignature() == "av") {
            QVariantList list = qdbus_cast<QVariantList>(arg);
            for (QVariant &e : list)
                if (e.userType() == qMetaTypeId<QDBusVariant>())
                    e = e.value<QDBusVariant>().variant();
            return list;
        }
        if (arg.currentSignature() == "as")
            return qdbus_cast<QStringList>(arg);
    }
    return v;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

bool startHardware(KernelDriverSimulatorProcess &sim, McuPeer &peer, OpticsModel &optics)
{
    if (!sim.start() || !peer.start() || !peer.linkAs("/dev/ttymxc1"))
        return false;
    OpticsModel *model = &optics;
    peer.setResponder([model](const QByteArray &line, QByteArray &answer) { return model->respond(line, answer); });
    return true;
}

bool startProgram(QProcess &process, const QString &program)
{
    process.start(QCoreApplication::applicationDirPath() + "/../bin/" + program, QStringList());
    return process.waitForStarted(5000);
}

bool waitUntilRunning(const QString &service)
{
    if (!waitFor([&] { return call(service, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; },
                 20000))
        return false;
    call(service, "/MEAS_APPL_OBJ", "instStartupComplete");
    return true;
}

void stopProgram(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace MeasProcessTest
