// The polarity receiver's tick against its bare MCU exchanges, in one run on one simulated MPO
// MCU (served from the bench, answering a straight type-A fiber map):
//   bare: the three exchanges of a polarity test sent through MpoMcuInterface alone: the trigger
//         "P00Q000", then "P00q000" and "P00V000" (the second queued behind the first);
//   ours: MeasMultiPolMeter holding the optics: from the MCU receiving the trigger to the
//         process's /POL_TEST_STAT signalling the end of the evaluation (fiber map, diagnosis,
//         polarity type and verdict published on the bus).
// Wall-clock times per test (median, minimum, maximum over the cycles), then the ratio of the
// medians. Run under dbus-run-session.
//
//   bench_polaritytick [cycles]
#include "kerneldrvsimcontrol.h"
#include "mpomcuinterface.h"
#include "mpomcupeer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool spinUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void report(const char *name, QVector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    std::printf("%-6s %3d tests  median %8.2f ms  min %8.2f ms  max %8.2f ms\n", name, int(ns.size()),
                ns.at(ns.size() / 2) / 1e6, ns.first() / 1e6, ns.last() / 1e6);
}

// The fiber data of a straight link as the MCU reports it after a polarity test.
QByteArray straightAnswer()
{
    QByteArray answer = "P00A024";
    for (int fiber = 1; fiber <= 12; ++fiber)
        answer += ",1,1f4," + QByteArray::number(2100 + 50 * (fiber - 1), 16);
    return answer + '\n';
}

class StatusWatch : public QObject
{
    Q_OBJECT
public:
    std::atomic<qint64> endNs{0};
public slots:
    void changed(int value, const QString &)
    {
        if (value == 0)
            endNs = nowNs();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cycles = qMax(3, app.arguments().value(1, QStringLiteral("20")).toInt());
    QTemporaryDir dir;
    const QString root = dir.path();
    qputenv("INSTR_ROOT", root.toLocal8Bit());
    for (const char *d : {"/var/log", "/var/tmp", "/var/run", "/dev", "/norv/calibfs", "/norv/datafs/settings",
                          "/norv/datafs/external/storage/Proj1"})
        QDir().mkpath(root + d);
    QFile status(root + "/var/tmp/mtv410McuStat.txt");
    if (!status.open(QIODevice::WriteOnly) || status.write("[DATE]\n") <= 0)
        return 1;
    status.close();
    if (QProcess::execute("/usr/bin/python3", {QStringLiteral(SEED_REVO1MFR), root}) != 0)
        return 1;
    KernelDriverSimulatorProcess sim;
    if (!sim.start() || KernelDriverSimulator::control("mtv410_drv set word 3") != QLatin1String("OK"))
        return 1;

    std::mutex mutex;
    qint64 triggerNs = 0;
    MpoMcuPeer peer;
    peer.setInstrumentRoot(root);
    const QByteArray fibers = straightAnswer();
    peer.setResponder([&](const QByteArray &line, QByteArray &answer) {
        if (line == "P00Q000") {
            std::lock_guard<std::mutex> lock(mutex);
            triggerNs = nowNs();
            answer = "P00A000\n";
        } else if (line == "P00q000") {
            answer = "P00A001,1\n";
        } else if (line == "P00V000") {
            answer = fibers;
        } else if (line.startsWith("S01E001,")) {
            answer = "S01A001," + line.mid(8) + '\n';
        } else {
            return false;
        }
        return true;
    });
    peer.setWorkMs(2);
    if (!peer.start() || !QFile::link(peer.slavePath(), root + "/dev/ttymxc1"))
        return 1;

    // bare: the three exchanges of one test through the MCU link alone
    QVector<qint64> bare;
    {
        MpoMcuInterface mcu(QStringLiteral("/dev/mtv410_drv"), QStringLiteral("MFRPOL"), MpoMcuInterface::MPO_MCU_RX);
        if (!mcu.openMcuPort())
            return 1;
        int answers = 0;
        bool triggered = false;
        QObject::connect(&mcu, &MpoMcuInterface::triggerCommandFinished, [&] { triggered = true; });
        QObject::connect(&mcu, &MpoMcuInterface::atomicCommandFinished, [&] {
            ++answers;
            mcu.processQueuedCommand();
        });
        for (int i = 0; i < cycles; ++i) {
            answers = 0;
            triggered = false;
            const qint64 start = nowNs();
            mcu.sendCommand(MpoMcuInterface::mpoMcuCommand_t(44), {}, 0);
            if (!spinUntil([&] { return triggered; }, 5000))
                return 1;
            mcu.sendCommand(MpoMcuInterface::mpoMcuCommand_t(45), {}, 0);
            mcu.sendCommand(MpoMcuInterface::mpoMcuCommand_t(11), {}, 0);
            if (!spinUntil([&] { return answers == 2 && mcu.m_resultVector.size() == 36; }, 5000))
                return 1;
            bare << nowNs() - start;
        }
        mcu.closeMcuPort();
    }

    // ours: the receiver process on the same MCU
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", root);
    QProcess standIn, meter;
    for (QProcess *p : {&standIn, &meter}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
    }
    standIn.start(QStringLiteral(SYSTEMSTANDIN_PROGRAM), QStringList());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!spinUntil([&] { return bus.interface()->isServiceRegistered("com.norv.wyx.app.system"); }, 10000))
        return 1;
    meter.start(QStringLiteral(MEASMULTIPOLMETER_PROGRAM), QStringList());
    const QString service = QStringLiteral("com.norv.wyx.app.mfrpol");
    const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");
    auto call = [&](const QString &svc, const QString &path, const QString &method, const QVariantList &args) {
        QDBusMessage m = QDBusMessage::createMethodCall(svc, path, iface, method);
        m.setArguments(args);
        const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
        return reply.arguments().value(0);
    };
    if (!spinUntil([&] { return call(service, "/MEAS_APPL_OBJ", "getMeasApplicationStatus", {}).toString() == "Running"; },
                   20000))
        return 1;
    StatusWatch watch;
    bus.connect(service, "/POL_TEST_STAT", iface, "setupChanged", &watch, SLOT(changed(int,QString)));
    call("com.norv.wyx.app.system", "/SHRD_RSC", "setValue", {"MTV_410", QVariant::fromValue(QDBusVariant("mfrpol"))});
    QVector<qint64> ours;
    qint64 lastTrigger = 0;
    while (ours.size() < cycles) {
        qint64 trigger = 0;
        if (!spinUntil([&] {
                std::lock_guard<std::mutex> lock(mutex);
                trigger = triggerNs;
                return trigger != lastTrigger;
            }, 10000))
            return 1;
        lastTrigger = trigger;
        if (!spinUntil([&] { return watch.endNs > trigger; }, 10000))
            return 1;
        ours << watch.endNs - trigger;
    }
    meter.terminate();
    meter.waitForFinished(5000);
    standIn.terminate();
    standIn.waitForFinished(5000);

    report("bare", bare);
    report("ours", ours);
    std::sort(bare.begin(), bare.end());
    std::sort(ours.begin(), ours.end());
    std::printf("ours / bare (medians): %.2f\n", double(ours.at(ours.size() / 2)) / double(bare.at(bare.size() / 2)));
    return 0;
}

#include "bench_polaritytick.moc"
