#pragma once

// One simulated Tier 1 instrument of a pair on the fiber bench: its root, its own session bus,
// kernel drivers, system stand-in and MeasCertNext. Shared by the tests that run two units.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace Tier1Bench {

const QString service = QStringLiteral("com.norv.wyx.app.dori1ze");
const QString systemService = QStringLiteral("com.norv.wyx.app.system");
const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

inline QVariant unwrap(QVariant v)
{
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType)
            return qdbus_cast<QVariantMap>(arg);
        if (arg.currentSignature() == "as")
            return qdbus_cast<QStringList>(arg);
    }
    return v;
}

// One simulated instrument of the pair: its root, its own session bus, kernel drivers, system
// stand-in and Tier 1 process. The fiber bench serves its optics MCU and fiber link.
struct Unit
{
    explicit Unit(const QString &name)
        : name(name)
    {
    }
    ~Unit() { stop(); }

    QString name;
    QTemporaryDir dir;
    QProcess bus;
    QString address;
    QProcess sim;
    QProcess standIn;
    QProcess program;
    QByteArray log;
    std::unique_ptr<QDBusConnection> connection;

    QString root() const { return dir.path(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("INSTR_ROOT", root());
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        return env;
    }

    bool write(const QString &path, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(root() + path).path());
        QFile f(root() + path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

    bool prepare(const QString &serial)
    {
        for (const char *d : {"/var/log", "/var/tmp", "/var/run", "/dev", "/norv/calibfs", "/norv/datafs/settings",
                              "/norv/datafs/external/storage/Proj1"})
            QDir().mkpath(root() + d);
        if (!write("/norv/datafs/settings/kvx410.conf", "[General]\nsingleApplicationInstruments=410\n")
            || !write("/var/tmp/version.txt", "2.14.0"))
            return false;
        if (QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                   root() + "/norv/calibfs/ConfigFile_system.dat", "serial=" + serial})
                != 0
            || QProcess::execute("/usr/bin/python3", {QStringLiteral(SEED_SCRIPT), root()}) != 0)
            return false;
        // the second hardware variant reads the second power meter's data
        return QFile::copy(root() + "/norv/calibfs/ConfigFile_bbpowfull.dat",
                           root() + "/norv/calibfs/ConfigFile_bbpowfull2nd.dat");
    }

    bool startBus()
    {
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!bus.canReadLine() && t.elapsed() < 10000)
            bus.waitForReadyRead(200);
        address = QString::fromUtf8(bus.readLine()).trimmed();
        if (address.isEmpty())
            return false;
        connection.reset(new QDBusConnection(QDBusConnection::connectToBus(address, "unit-" + name)));
        return connection->isConnected();
    }

    bool startSystem()
    {
        sim.setProcessEnvironment(environment());
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(KERNELDRVSIM_PROGRAM, QStringList());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("kerneldrvsim: ready") && t.elapsed() < 10000)
            if (sim.waitForReadyRead(200))
                out += sim.readAllStandardOutput();
        if (!out.contains("kerneldrvsim: ready"))
            return false;
        standIn.setProcessEnvironment(environment());
        standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standIn.start(SYSTEMSTANDIN_PROGRAM, QStringList());
        if (!standIn.waitForStarted(5000))
            return false;
        t.restart();
        while (!connection->interface()->isServiceRegistered(systemService) && t.elapsed() < 10000)
            QTest::qWait(20);
        if (!connection->interface()->isServiceRegistered(systemService))
            return false;
        setSystem("/DEV_DATA_INST_NUMB", "410/77");
        setSystem("/DEV_DATA_HW_VER_NUMB", "4820-7003-A1");
        setSystem("/PROJ_NAME", "Proj1");
        return true;
    }

    void setSystem(const QString &path, const QVariant &value) const
    {
        callService(systemService, "/STANDIN", "setQuiet", {path, QString(), QVariant::fromValue(QDBusVariant(value))});
    }

    bool startProgram()
    {
        program.setProcessEnvironment(environment());
        program.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&program, &QProcess::readyRead, [this] { log += program.readAll(); });
        program.start(MEASCERTNEXT_PROGRAM, QStringList());
        return program.waitForStarted(5000);
    }

    QVariant callService(const QString &svc, const QString &path, const QString &method,
                         const QVariantList &args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(svc, path, iface, method);
        m.setArguments(args);
        const QDBusMessage reply = connection->call(m, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        return unwrap(reply.arguments().first());
    }
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        return callService(service, path, method, args);
    }
    QVariant value(const QString &path) const { return call(path, "getValue"); }
    QString command(const QString &header, const QStringList &params = {}) const
    {
        QVariantList args{header};
        for (int i = 0; i < 4; ++i)
            args << params.value(i);
        return call("/MEAS_APPL_OBJ", "executeRemoteCommand", args).toString();
    }
    QString state() const { return call("/REVO1_OBJECT", "getStateMachineStatus").toString(); }

    void stop()
    {
        for (QProcess *p : {&program, &standIn, &sim}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
        if (connection)
            QDBusConnection::disconnectFromBus("unit-" + name);
        connection.reset();
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished(3000);
        }
    }
};

// Both units prepared (serial numbers 24071 and 24099), on their buses with their systems, and
// the fiber bench between them, ready; false at the first step that fails.
inline bool startBenchPair(Unit &a, Unit &b, QProcess &bench)
{
    if (!a.dir.isValid() || !b.dir.isValid() || !a.prepare("24071") || !b.prepare("24099") || !a.startBus()
        || !b.startBus() || !a.startSystem() || !b.startSystem())
        return false;
    bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bench.start(FIBERBENCH_PROGRAM, {a.root(), b.root()});
    if (!bench.waitForStarted(5000))
        return false;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("fiberbench: ready") && t.elapsed() < 10000)
        if (bench.waitForReadyRead(200))
            out += bench.readAllStandardOutput();
    return out.contains("fiberbench: ready");
}

// One control line to the fiber bench whose socket lies under the root; its answer ("OK" ...).
inline QString benchCommand(const QString &root, const QString &line)
{
    QLocalSocket socket;
    socket.connectToServer(root + "/var/run/fiberbench.sock");
    if (!socket.waitForConnected(3000))
        return QStringLiteral("ERR no bench");
    socket.write((line + '\n').toUtf8());
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return QString::fromUtf8(answer).trimmed();
}

} // namespace Tier1Bench
