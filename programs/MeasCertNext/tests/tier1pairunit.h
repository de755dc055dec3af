#pragma once

// Two simulated Tier 1 instruments joined by the fiber bench: each unit with its own root,
// session bus, kernel drivers, system stand-in and Tier 1 program (SYSTEMTOOLS_DIR,
// SEED_SCRIPT, KERNELDRVSIM_PROGRAM and SYSTEMSTANDIN_PROGRAM come from the test's build).

#include "measprocessfixture.h"
#include "privatebus.h"
#include "servicename.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QUrl>

#include <functional>
#include <memory>

namespace Tier1Pair {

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
// stand-in and Tier 1 process (the program and its bus service). The fiber bench serves its
// optics MCU and fiber link.
struct Unit
{
    Unit(const QString &name, const QString &service, const QString &programPath)
        : name(name)
        , service(service)
        , programPath(programPath)
    {
    }
    ~Unit() { stop(); }

    QString name;
    QString service;
    QString programPath;
    QString hardwareVersion = QStringLiteral("4820-7003-A1");
    // The platform settings' lines (kvx410.conf): the instrument lists its number is looked up in.
    QByteArray platformSettings = "singleApplicationInstruments=410\n";
    QTemporaryDir dir;
    QProcess bus;
    QString address;
    QProcess sim;
    QProcess standIn;
    QProcess program;
    QByteArray log;
    bool logging = false;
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
        if (!write("/norv/datafs/settings/kvx410.conf", "[General]\n" + platformSettings)
            || !write("/var/tmp/version.txt", "2.14.0"))
            return false;
        // (the seed writes the second power meter's data of the newer head too)
        return QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                      root() + "/norv/calibfs/ConfigFile_system.dat", "serial=" + serial})
                   == 0
               && QProcess::execute("/usr/bin/python3", {QStringLiteral(SEED_SCRIPT), root()}) == 0;
    }

    bool startBus()
    {
        bus.start("dbus-daemon", privateBusArguments());
        if (!bus.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!bus.canReadLine() && t.elapsed() < 10000)
            bus.waitForReadyRead(200);
        address = QString::fromUtf8(bus.readLine()).trimmed();
        if (address.isEmpty())
            return false;
        connection.reset(new QDBusConnection(settleOwnNames(QDBusConnection::connectToBus(address, "unit-" + name))));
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
        setSystem("/DEV_DATA_HW_VER_NUMB", hardwareVersion);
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
        if (!logging)
            QObject::connect(&program, &QProcess::readyRead, [this] { log += program.readAll(); });
        logging = true;
        program.start(programPath, QStringList());
        return program.waitForStarted(5000);
    }

    // Kills the program as kill -9 does (nothing of it is left to clean up) and starts it again,
    // running and told that the instrument has started.
    bool killAndRestartProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            if (!program.waitForFinished(5000))
                return false;
        }
        log += "\n--- killed and restarted\n";
        if (!startProgram())
            return false;
        if (!MeasProcessTest::waitFor(
                [this] { return call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }, 30000))
            return false;
        call("/MEAS_APPL_OBJ", "instStartupComplete");
        return true;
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

using MeasProcessTest::waitFor;

} // namespace Tier1Pair

namespace Tier1Pair {

// The fiber bench between the two roots: started with both, controlled through its socket.
struct Bench
{
    QProcess process;
    QString root;

    bool start(const QString &rootA, const QString &rootB, const QString &program)
    {
        root = rootA;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Like every simulator, the bench starts only below an instrument root (unit A's).
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("INSTR_ROOT", rootA);
        process.setProcessEnvironment(env);
        process.start(program, {rootA, rootB});
        if (!process.waitForStarted(5000))
            return false;
        QByteArray out;
        return waitFor([&] {
            out += process.readAllStandardOutput();
            return out.contains("fiberbench: ready");
        }, 10000);
    }

    QString command(const QString &line) const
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

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

} // namespace Tier1Pair

namespace Tier1Pair {

// The two units with their serial numbers and the bench: `start` brings both programs up
// (running, told that the instrument has started) with unit a leading; `stop` writes both
// logs to the file named by `dumpVariable` when it is set.
inline void startPair(Unit &a, Unit &b, Bench &bench, const QString &benchProgram, const QString &serialA,
                      const QString &serialB)
{
    QVERIFY(a.dir.isValid() && b.dir.isValid());
    QVERIFY(a.prepare(serialA));
    QVERIFY(b.prepare(serialB));
    QVERIFY(a.startBus());
    QVERIFY(b.startBus());
    QVERIFY(a.startSystem());
    QVERIFY(b.startSystem());
    QVERIFY(bench.start(a.root(), b.root(), benchProgram));
    QVERIFY(a.startProgram());
    QVERIFY(b.startProgram());
    QVERIFY2(waitFor([&] { return a.call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"
                               && b.call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; },
                     30000),
             ("--- A\n" + a.log.right(6000) + "\n--- B\n" + b.log.right(6000)).constData());
    // the system process's word that the instrument has started (MCU commands no longer queue)
    a.call("/MEAS_APPL_OBJ", "instStartupComplete");
    b.call("/MEAS_APPL_OBJ", "instStartupComplete");
    QVERIFY(a.call("/DEV_TYPE", "setValue", {0}).toBool());
}

inline void stopPair(Unit &a, Unit &b, Bench &bench, const char *dumpVariable)
{
    if (qEnvironmentVariableIsSet(dumpVariable)) {
        QFile dump(qEnvironmentVariable(dumpVariable));
        if (dump.open(QIODevice::WriteOnly))
            dump.write("--- A\n" + a.log + "\n--- B\n" + b.log);
    }
    a.stop();
    b.stop();
    bench.stop();
}

} // namespace Tier1Pair

namespace Tier1Pair {

// Kills unit b's program (kill -9) once `busy` holds on the pair, waits until unit a has dropped
// the link, starts b's program again and waits until the pair is synchronised and idle. Empty,
// or what failed, with the end of both logs.
inline QString killPartnerAndResync(Unit &a, Unit &b, const std::function<bool()> &busy)
{
    const auto failed = [&](const char *what) {
        return QString::fromLatin1(what) + "\n--- A\n" + QString::fromUtf8(a.log.right(5000)) + "\n--- B\n"
               + QString::fromUtf8(b.log.right(5000));
    };
    if (!waitFor(busy, 20000))
        return failed("the pair never got busy");
    b.program.kill();
    if (!b.program.waitForFinished(5000))
        return failed("the partner did not end");
    // the keep-alive finds the partner gone
    if (!waitFor([&] { return !a.value("/INST_SYNC").toBool(); }, 40000))
        return failed("the Local unit kept the link to a killed partner");
    if (!b.killAndRestartProgram())
        return failed("the partner did not start again");
    if (!waitFor([&] {
            return a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool() && a.state() == "MeasIdle"
                   && b.state() == "MeasIdle";
        }, 120000))
        return failed("no resync with the restarted partner");
    return QString();
}

} // namespace Tier1Pair

namespace Tier1Pair {

// A reference and a one-way test of 0.5 dB on a bench held up as on a loaded machine: it reads
// what a unit sends `holdUpMs` late, after the unit has already switched its light for the
// next step. Both go through (the frames keep the light they were sent with); what failed, with
// both units' logs, otherwise. The bench reads at once again afterwards.
inline QString referenceAndTestOnAHeldUpBench(Unit &a, Unit &b, Bench &bench, int holdUpMs)
{
    const auto failed = [&](const QString &what) {
        return what + "\n--- A\n" + QString::fromUtf8(a.log.right(5000)) + "\n--- B\n" + QString::fromUtf8(b.log.right(5000));
    };
    const auto idle = [&] {
        return a.state() == "MeasIdle" && b.state() == "MeasIdle" && a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool()
            && !a.value("/REM_CFG_BUSY").toBool();
    };
    const QString setup = a.value("/TEST_STP_NAME").toString();
    if (!a.call("/TEST_STP_LIST", "setValue", {setup, "Direction", QVariant::fromValue(QDBusVariant(QString("Uni")))}).toBool())
        return failed("no one-way test setup");
    if (!waitFor(idle, 60000))
        return failed("the pair is not ready");
    for (const char *line : {"swap off", "length 0", "attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0",
                             "attenuation 2 1550 0"})
        if (bench.command(line) != "OK")
            return failed(line);
    if (bench.command(QString("holdup %1").arg(holdUpMs)) != "OK")
        return failed("the bench takes no hold-up");
    QString failure;
    if (!a.command(":SENS:ABS:TO:REF").isEmpty())
        failure = "reference refused";
    else if (!waitFor([&] { return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && idle(); }, 60000)
             || a.value("/SENS_REF_INVL").toBool())
        failure = "no reference on the held-up bench";
    for (const char *line : {"length 500", "attenuation 1 1310 0.5", "attenuation 1 1550 0.5"})
        if (failure.isEmpty() && bench.command(line) != "OK")
            failure = line;
    if (failure.isEmpty() && !a.command(":AUTO:TEST:STEP").isEmpty())
        failure = "test refused";
    if (failure.isEmpty() && !waitFor([&] {
            return a.value("/AUTO_TEST_STAT").toInt() == 0 && a.value("/AUTO_TEST_RSLT_AVLB").toBool()
                && b.value("/AUTO_TEST_RSLT_AVLB").toBool();
        }, 60000))
        failure = "no test result on the held-up bench";
    if (failure.isEmpty()) {
        const double loss = b.call("/POW_DB_LR_FIB1_WLEN1", "getValue").toDouble();
        if (qAbs(loss - 0.5) >= 0.05)
            failure = QString("the partner's loss is %1 dB").arg(loss);
    }
    const QString released = bench.command("holdup 0");
    if (failure.isEmpty() && released != "OK")
        failure = "the hold-up stays";
    return failure.isEmpty() ? QString() : failed(failure);
}

// After a bidirectional test over fibers of 1.5 / 1.0 dB (fiber 1) and 2.5 / 2.0 dB (fiber 2) at
// WLEN1 / WLEN2: the Local unit's losses are the bench's, the Remote unit's those of the Local
// unit within `remoteTolerance` (they come with the results message).
inline void compareBidirectionalLosses(const Unit &a, const Unit &b, double remoteTolerance)
{
    struct Expect
    {
        const char *path;
        double db;
    };
    const Expect expected[] = {
        {"/POW_DB_LR_FIB1_WLEN1", 1.5}, {"/POW_DB_LR_FIB1_WLEN2", 1.0}, {"/POW_DB_RL_FIB2_WLEN1", 2.5},
        {"/POW_DB_RL_FIB2_WLEN2", 2.0}, {"/POW_DB_RL_FIB1_WLEN1", 1.5}, {"/POW_DB_RL_FIB1_WLEN2", 1.0},
        {"/POW_DB_LR_FIB2_WLEN1", 2.5}, {"/POW_DB_LR_FIB2_WLEN2", 2.0},
    };
    for (const Expect &e : expected) {
        const double onA = a.call(e.path, "getValue").toDouble();
        const double onB = b.call(e.path, "getValue").toDouble();
        QVERIFY2(qAbs(onA - e.db) < 0.05, qPrintable(QString("%1 on A: %2, expected %3").arg(e.path).arg(onA).arg(e.db)));
        QVERIFY2(qAbs(onB - onA) < remoteTolerance,
                 qPrintable(QString("%1 on B: %2, on A: %3").arg(e.path).arg(onB).arg(onA)));
    }
}

} // namespace Tier1Pair

namespace Tier1Pair {

// The Local unit's program (a) killed with kill -9 just as the Remote unit (b) asks it for a
// store, and started again without the test (its result gone with it). The Remote unit's
// ":STOR:IMM" is answered "" only when the Local unit wrote the pair; once the pair is
// synchronised again the Remote unit no longer offers the result the Local unit does not hold,
// and a store asked for there is refused and writes nothing. Empty, or what failed.
inline QString localKilledInAStore_resultNoLongerOffered(Unit &a, Unit &b, const QString &suffix)
{
    const auto failed = [&](const QString &what) {
        return what + "\n--- A\n" + QString::fromUtf8(a.log.right(5000)) + "\n--- B\n" + QString::fromUtf8(b.log.right(5000));
    };
    const QString first = a.root() + "/var/tmp/revo1_imm.000001" + suffix;
    const QString second = a.root() + "/var/tmp/revo1_imm.000002" + suffix;
    if (!waitFor([&] { return b.value("/STOR_AVLB").toBool() && a.state() == "MeasIdle"; }, 30000))
        return failed("no result offered on the Remote unit");
    QFile::remove(first);
    QFile::remove(second);
    QDBusMessage store = QDBusMessage::createMethodCall(b.service, "/MEAS_APPL_OBJ", iface, "executeRemoteCommand");
    store.setArguments({":STOR:IMM", QString(), QString(), QString(), QString()});
    QDBusPendingCall pending = b.connection->asyncCall(store, 40000);
    // no wait: the Local unit's program goes as the request travels
    a.program.kill();
    if (!a.program.waitForFinished(5000))
        return failed("the Local unit's program did not end");
    pending.waitForFinished();
    const QDBusMessage answer = pending.reply();
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return failed("no answer to the store: " + answer.errorMessage());
    const QString text = answer.arguments().first().toString();
    const bool written = QFile::exists(first) && QFile::exists(second);
    if (text.isEmpty() != written)
        return failed(QStringLiteral("the store was answered \"%1\" and the pair %2 written").arg(text, written ? "is" : "is not"));
    if (!a.killAndRestartProgram())
        return failed("the Local unit's program did not start again");
    // (the role is the unit's setting)
    if (a.value("/DEV_TYPE").toInt() != 0 && !a.call("/DEV_TYPE", "setValue", {0}).toBool())
        return failed("the restarted unit is not the Local unit");
    if (!waitFor([&] {
            return a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool() && a.state() == "MeasIdle"
                   && b.state() == "MeasIdle";
        }, 120000))
        return failed("no resync with the restarted Local unit");
    if (a.value("/AUTO_TEST_RSLT_AVLB").toBool())
        return failed("the restarted Local unit holds a result");
    if (!waitFor([&] { return !b.value("/STOR_AVLB").toBool(); }, 15000))
        return failed("the Remote unit still offers the result the Local unit no longer holds");
    QFile::remove(first);
    QFile::remove(second);
    const QString again = b.command(":STOR:IMM");
    if (again.isEmpty())
        return failed("a store of no result was answered as taken");
    QTest::qWait(2000);
    if (QFile::exists(first) || QFile::exists(second))
        return failed("a store of no result wrote files");
    return QString();
}

} // namespace Tier1Pair

namespace Tier1Pair {

// The Remote unit (b) stores the pair's test under labels a user types (blanks, "&", "%",
// quotes, letters outside ASCII): the Local unit (a) stores each under the label's file-name
// form (percent-encoded once, as its own save gives it) and lists it as typed. Empty, or what
// failed.
inline QString remoteRenames_storeLabelsAsTyped(Unit &a, Unit &b, const QString &suffix)
{
    const QString project = a.root() + "/norv/datafs/external/storage/Proj1";
    for (const QString &label : {QStringLiteral("Link A1"), QStringLiteral("A&B C1"), QStringLiteral("100% x1"),
                                 QStringLiteral("O'Neil \"7\" 1"), QString::fromUtf8("Faser \u00dc 1")}) {
        const QString stored = b.command(":STOR:IMM");
        if (!stored.isEmpty())
            return label + ": the store was answered " + stored + "\n" + QString::fromUtf8(a.log.right(3000));
        const QString renamed = b.command(":STOR:IMM:REN", {"Proj1", label});
        if (!renamed.isEmpty())
            return label + ": the rename was answered " + renamed + "\n" + QString::fromUtf8(a.log.right(3000));
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(label, QByteArray(), QByteArray("~")));
        const QStringList files = QDir(project).entryList({encoded + ".*" + suffix}, QDir::Files);
        if (files.size() != 2)
            return label + ": not stored as " + encoded + ": " + QDir(project).entryList(QDir::Files).join(" | ");
        const QStringList names = a.call("/STOR_NAMES", "getValues").toStringList();
        if (names.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label) + "\\.\\d+$")).isEmpty())
            return label + ": not listed as typed: " + names.join(" | ");
    }
    return QString();
}

} // namespace Tier1Pair
