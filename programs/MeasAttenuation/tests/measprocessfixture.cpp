#include "measprocessfixture.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "storekill.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace MeasProcessTest {

QVariant call(const QString &service, const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    // An error reply carries its text as the first argument: it is no answer (an invalid value,
    // false as a bool), never the text read as a value.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QVariant();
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
                 60000))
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

void seedTwoLaserSource(double minDbm, double maxDbm, int dacMin)
{
    DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
    laser.setValue("sourWlNumb", 2);
    laser.setValue("vSrcW1", 1310);
    laser.setValue("vSrcW2", 1550);
    laser.setValue("outNumb", 1);
    for (int n = 1; n <= 2; ++n) {
        laser.setValue(qPrintable(QString("dacMinW%1").arg(n)), dacMin);
        laser.setValue(qPrintable(QString("dacMaxW%1").arg(n)), 4095);
        laser.setValue(qPrintable(QString("powValMinW%1").arg(n)), minDbm);
        laser.setValue(qPrintable(QString("powValMaxW%1").arg(n)), maxDbm);
    }
}

void seedDualOutputSource()
{
    DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
    laser.setValue("sourWlNumb", 4);
    laser.setValue("outNumb", 2);
    laser.setValue("wlOut1", 3);
    laser.setValue("wlOut2", 12);
    laser.setValue("mtOut1", 0);
    laser.setValue("mtOut2", 1);
    const int wavelengths[] = {1310, 1550, 850, 1300};
    for (int n = 1; n <= 4; ++n)
        laser.setValue(qPrintable(QString("vSrcW%1").arg(n)), wavelengths[n - 1]);
}

void seedMeterCalibration()
{
    DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
    meter.setValue("cWl1", 1310);
    meter.setValue("cWl2", 1550);
    meter.setValue("wlMin", 800);
    meter.setValue("wlMax", 1700);
    for (const char *key : {"gr1", "gr2", "gr3", "gr4", "gr5"})
        meter.setValue(key, -70.0);
    meter.setValue("powValMin", -70.0);
    meter.setValue("powValMax", 10.0);
    meter.setValue("pMinALambda", -60.0);
}

bool startLinkedInstrument(LinkedInstrument &instrument, const char *program, const std::function<void()> &seed)
{
    if (!instrument.root.isValid())
        return false;
    const QString root = instrument.root.path();
    qputenv("INSTR_ROOT", root.toLocal8Bit());
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/settings",
                            "/norv/datafs/external/storage/Proj1"})
        QDir().mkpath(root + dir);
    QFile conf(root + "/norv/datafs/settings/kvx410.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write("[General]\nsingleApplicationInstruments=4820\n");
    conf.close();
    seedTwoLaserSource(-13.0, -3.0, 400);
    seedMeterCalibration();
    if (seed)
        seed();
    instrument.sim.reset(new KernelDriverSimulatorProcess);
    if (!startHardware(*instrument.sim, instrument.peer, instrument.optics))
        return false;
    instrument.process.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", root);
    instrument.process.setProcessEnvironment(env);
    return startProgram(instrument.process, program);
}

namespace {

// ":STOR:WR" into Proj1 under `label`, the program killed at `step` of that store (`atStop`:
// the label's files then) and started again.
bool killStoreAt(const KilledStore &store, const QString &step, const QString &label, QStringList &atStop)
{
    if (!store.restart(step) || (store.ready && !store.ready())) {
        qWarning().noquote() << store.service << "is not ready to store";
        return false;
    }
    // Not waited for: the program may stop before its answer.
    QDBusMessage command = QDBusMessage::createMethodCall(store.service, "/MEAS_APPL_OBJ",
                                                          "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
    command.setArguments({":STOR:WR", "Proj1", label, QString(), QString()});
    QDBusConnection::sessionBus().asyncCall(command);
    if (!StoreKill::waitUntilStopped(*store.process)) {
        qWarning().noquote() << store.service << "did not stop at" << step;
        return false;
    }
    atStop = StoreKill::labelFiles(store.project, label);
    return store.restart(QString());
}

} // namespace

void killedStoreCheck(const KilledStore &store, const QString &suffix, int files, const QString &step, bool whole)
{
    const QString label = "Killed" + QString(QTest::currentDataTag()).remove(QRegularExpression("[^A-Za-z0-9]"));
    const auto get = [&store](const QString &path, const QString &method, const QVariantList &args = {}) {
        return call(store.service, path, method, args);
    };
    store.standIn->clearCalls();
    QStringList atStop;
    QVERIFY(killStoreAt(store, step, label, atStop));
    // Stopped in the middle of a file: what is being written has no result's name yet.
    if (step == "result header")
        QVERIFY2(StoreKill::resultNames(atStop, label, suffix).isEmpty(), qPrintable(atStop.join(' ')));
    QStringList names = StoreKill::labelFiles(store.project, label);
    QVERIFY2(StoreKill::strayName(names, label, suffix).isEmpty(), qPrintable(names.join(' ')));
    QCOMPARE(names.size(), whole ? files : 0);
    const auto listed = [&get, &label] {
        return get("/STOR_NAMES", "getValues").toStringList().filter(QRegularExpression("^" + label + "\\.")).size();
    };
    QCOMPARE(listed(), names.size());
    const QString calls = store.standIn->calls().join('\n');
    if (whole)
        QVERIFY2(!store.standIn->callsMatching(label).isEmpty(), qPrintable(calls));
    else
        QVERIFY2(store.standIn->callsMatching("measResultsStored").filter(label).isEmpty(), qPrintable(calls));

    // The next store of the label goes on as any other.
    QVERIFY(!store.ready || store.ready());
    QCOMPARE(get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":STOR:WR", "Proj1", label, QString(), QString()}).toString(),
             QString());
    QVERIFY(waitFor([&] { return listed() == names.size() + files && !get("/STOR_WR_BUSY", "getValue").toBool(); },
                    15000));
    names = StoreKill::labelFiles(store.project, label);
    QVERIFY2(StoreKill::strayName(names, label, suffix).isEmpty(), qPrintable(names.join(' ')));
    QCOMPARE(names.size(), (whole ? 2 : 1) * files);
}

} // namespace MeasProcessTest

MeasProcessFixture::MeasProcessFixture(const QString &appId)
    : service(QStringLiteral("com.norv.wyx.app.") + appId)
{
}

MeasProcessFixture::~MeasProcessFixture()
{
    MeasProcessTest::stopProgram(process);
}

bool MeasProcessFixture::prepareInstrument(const QByteArray &singleApplicationList)
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/external/storage/Proj1"})
        if (!root.mkpath(dir))
            return false;
    stubs.add("sync");
    return root.writeFile("/norv/datafs/settings/kvx410.conf",
                          "[General]\nsingleApplicationInstruments=" + singleApplicationList + "\n");
}

bool MeasProcessFixture::startSystem(const QString &instrumentNumber, const QString &project)
{
    if (!MeasProcessTest::startHardware(sim, peer, optics) || !standIn.start())
        return false;
    if (!project.isEmpty())
        standIn.setQuiet("/PROJ_NAME", "", project);
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", instrumentNumber);
    return true;
}

bool MeasProcessFixture::startProgram(const QString &program, bool untilRunning)
{
    if (MeasProcessTest::startProgram(process, program)
        && (!untilRunning || MeasProcessTest::waitUntilRunning(service)))
        return true;
    // A program that does not come up is reported with the end of its output.
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    qWarning().noquote() << program << "did not come up; exit code" << process.exitCode() << "- its last output:\n"
                         << QString::fromLocal8Bit(output.right(8000));
    return false;
}

bool MeasProcessFixture::restartProgram(const QString &program, const QString &stopAt)
{
    process.kill();
    process.waitForFinished(5000);
    process.setProcessEnvironment(StoreKill::stoppingAt(stopAt));
    const bool started = startProgram(program);
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    return started;
}

void MeasProcessFixture::killedStoreCheck(const QString &program, const QString &suffix, int files, const QString &step,
                                          bool whole)
{
    MeasProcessTest::KilledStore store;
    store.service = service;
    store.project = root.path("/norv/datafs/external/storage/Proj1");
    store.process = &process;
    store.standIn = &standIn;
    store.restart = [this, program](const QString &stopAt) { return restartProgram(program, stopAt); };
    // The loss and return-loss meters store with their source's laser on only (it starts off).
    store.ready = [this] {
        get("/SOUR_ENAB_LSR", "setValue", {true});
        return waitFor([this] { return get("/STOR_AVLB", "getValue").toBool(); });
    };
    MeasProcessTest::killedStoreCheck(store, suffix, files, step, whole);
}

QVariant MeasProcessFixture::get(const QString &path, const QString &method, const QVariantList &args) const
{
    return MeasProcessTest::call(service, path, method, args);
}

bool MeasProcessFixture::waitFor(const std::function<bool()> &condition, int timeoutMs) const
{
    return MeasProcessTest::waitFor(condition, timeoutMs);
}

void MeasProcessFixture::checkHoldsTheOptics(const QString &holder, const std::function<QString()> &log) const
{
    const QString held = QStringLiteral("holder=") + holder + QStringLiteral(" lock=1 ");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        QVERIFY2(get("/MEAS_ACT", "getValue").toBool(), qPrintable(log()));
        const QString state = KernelDriverSimulator::control("kvx410_drv state");
        QVERIFY2(state.startsWith(held), qPrintable(state));
        QTest::qWait(100);
    }
}
