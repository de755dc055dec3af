#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "mpounit.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

using MpoTest::waitFor;

namespace LinkTest {
const QString linkApp = QStringLiteral("revo1mfr");

bool writeLinkFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Far-end powers of a wavelength: fiber f gets base - (f - 1) / 2 dBm.
QVector<double> farPowers(double base)
{
    QVector<double> dbm;
    for (int f = 1; f <= 12; ++f)
        dbm << base - (f - 1) * 0.5;
    return dbm;
}

// At 1300 nm the link fiber (5) carries the partner's communication light, strong enough for
// the receiver's range 3 (-50 dB to -1.8 dBm).
QVector<double> linkPowers()
{
    QVector<double> dbm = farPowers(-25.0);
    dbm[4] = -10.0;
    return dbm;
}

QVector<double> minus(const QVector<double> &dbm, const QVector<double> &loss)
{
    QVector<double> out;
    for (int i = 0; i < dbm.size(); ++i)
        out << dbm.at(i) - loss.at(i);
    return out;
}

const QString partnerIdn = QStringLiteral(
    "MPO-SRC,4832/14,778,01.00,OUTP_TYPE,1,WLEN1,850,WLEN2,1300,POLARITY,B,CAL_DATE,2026-01-05,TEMP_REF_AVLB,FALSE");
} // namespace LinkTest
using namespace LinkTest;

// The partner at the far end of the receiver's fiber link, played by the test: it answers the
// receiver's messages the way the source-side unit does and lights the fibers the receiver asks
// for through the MPO optics model.
class ScriptedPartner : public QObject
{
    Q_OBJECT
public:
    ScriptedPartner(MpoUnit &unit, const QString &port) : m_unit(unit), m_link(port, 115200, this), m_adapterAck(this) {}

    // Runs f on the partner's data under its lock: the partner answers on a thread of its own,
    // so that a busy test thread never delays the light the receiver is about to measure.
    template <typename F>
    auto with(F f)
    {
        QMutexLocker lock(&m_mutex);
        return f(*this);
    }

    Q_INVOKABLE bool open()
    {
        // Like the source side, the acknowledge of the adapter cable repeats until the
        // identification is asked for.
        m_adapterAck.setInterval(500);
        connect(&m_adapterAck, &QTimer::timeout, this, [this] {
            QMutexLocker lock(&m_mutex);
            send("ADAPTER_CABLE_MSG_ACK", "MSG_ACK");
        });
        connect(&m_link, &FiberCommInterface::messageAvailable, this, &ScriptedPartner::received);
        return m_link.open();
    }
    void send(const QString &name, const QString &content) { m_link.sendMessage(content, name, 0); }

    QString idn = partnerIdn;
    QString idleCommand = QStringLiteral("{\"Command\":\"MSG_ACK\"}");
    bool answerKeepAlive = true;
    // Asks for the longer time-out before the result transfer, then answers no idle message.
    bool enhanceThenFallSilent = false;
    bool silent = false;
    // Messages the partner leaves unanswered, and messages it refuses ("MSG_NACK").
    QStringList ignored;
    QStringList refused;
    // What the source lights at wavelength 1 and 2 (dBm per fiber) and the delay it measures; at
    // first the 850 nm light lies above 0 dBm on fibers 1 to 4, so losses without a reference
    // come out negative.
    QVector<double> light[2] = {farPowers(2.0), linkPowers()};
    QString delay = QStringLiteral("500");
    QStringList received_;
    QStringList idnAnswers;

private slots:
    void received()
    {
        QMutexLocker lock(&m_mutex);
        const FiberCommInterface::fiberMessage_t m = m_link.getReceivedMessage();
        const QString name = m.msgId;
        received_ << name;
        const QString ack = QStringLiteral("MSG_ACK");
        if (name == QLatin1String("*IDN?"))
            m_adapterAck.stop();
        if ((silent && name == QLatin1String("IDLE_MSG")) || ignored.contains(name))
            return;
        if (refused.contains(name)) {
            send(name + "_ACK", QStringLiteral("MSG_NACK"));
            return;
        }
        if (enhanceThenFallSilent && name == QLatin1String("LENGTH_MEAS_STOP"))
            send("TMO_ENH", QString());
        if (enhanceThenFallSilent && name == QLatin1String("RESULT_TRANSFER"))
            silent = true;
        if (name == QLatin1String("ADAPTER_CABLE_MSG")) {
            if (!m_adapterAck.isActive()) {
                send(name + "_ACK", ack);
                m_adapterAck.start();
            }
        } else if (name == QLatin1String("*IDN?")) {
            send("IDN_RESPONSE", idn);
        } else if (name == QLatin1String("IDN_RESPONSE_ACK")) {
            idnAnswers << m.message;
            if (m.message == ack)
                send("READY_FOR_CFG", ack);
        } else if (name == QLatin1String("PROJECT") || name == QLatin1String("TEST_SETUP") ||
                   name == QLatin1String("DATA_COUNT") || name == QLatin1String("LOSS_MEAS_STOP") ||
                   name == QLatin1String("LENGTH_MEAS_START") || name == QLatin1String("LENGTH_MEAS_STOP") ||
                   name == QLatin1String("RESULT_TRANSFER")) {
            send(name + "_ACK", ack);
        } else if (name == QLatin1String("INST_CONNECTED")) {
            if (answerKeepAlive)
                send(name + "_ACK", QString());
        } else if (name == QLatin1String("IDLE_MSG")) {
            send("IDLE_MSG_ACK", idleCommand);
            idleCommand = QStringLiteral("{\"Command\":\"MSG_ACK\"}");
        } else if (name == QLatin1String("LOSS_MEAS_START")) {
            send(name + "_ACK", ack);
        } else if (name == QLatin1String("SELECT_FIBER")) {
            // The source side sends nothing during the loss run, which must then end within the
            // receiver's 12.6 s silence bound; on a loaded test machine the simulated run can
            // take longer, so this partner answers each fiber with a message the receiver only
            // logs (every received message restarts its state timer).
            send("SELECT_FIBER_ACK", ack);
        } else if (name == QLatin1String("SELECT_WLEN")) {
            // The source lights all twelve fibers at the wavelength asked for.
            m_unit.optics.clearFarEndPowers();
            if (m.message == QLatin1String("1"))
                m_unit.optics.setFarEndPowers(850, light[0]);
            else
                m_unit.optics.setFarEndPowers(1300, light[1]);
        } else if (name == QLatin1String("LENGTH_RESULT_REQ")) {
            send(name + "_ACK", delay);
        }
    }

private:
    MpoUnit &m_unit;
    FiberCommInterface m_link;
    QTimer m_adapterAck;
    QMutex m_mutex;
};

// The MPO Tier 1 receiver with a partner on its fiber link: waiting for light, the
// identification, the synchronisation, the idle exchange and a loss and length test measured
// on the MPO optics model.
class tst_MeasCertMultiLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cycle_reachesIdleAndMeasuresAllFibers();
    void partnerStorage_storesAndRenamesIntoItsProject();
    void lengthVerdict_judgesThisTestOnly();
    void silenceOrRefusal_endsTheCycleInTheErrorState_data();
    void silenceOrRefusal_endsTheCycleInTheErrorState();
    void enhancedTimeout_holdsInTheIdleStateAfterACycle();
    void identification_refusedPartner_data();
    void identification_refusedPartner();
    void calibration_commands_data();
    void calibration_commands();
    void calibration_lostAnswerEndsTheMeasurement();
    void cleanupTestCase();

private:
    QString waitState(const QString &state, int timeoutMs = 20000);
    // Runs a test or reference from the idle link to its end: empty, or what went wrong.
    QString runStep(const std::function<QString()> &start, const std::function<bool()> &succeeded);
    MpoUnit unit{"link"};
    FiberLinkRelay fiber;
    QThread partnerThread;
    std::unique_ptr<ScriptedPartner> partner;
};

QString tst_MeasCertMultiLink::waitState(const QString &state, int timeoutMs)
{
    if (waitFor([&] { return unit.value(linkApp, "/STAT_MACH_INFO").toString() == state; }, timeoutMs))
        return QString();
    return QStringLiteral("state is %1, not %2\n%3")
        .arg(unit.value(linkApp, "/STAT_MACH_INFO").toString(), state, QString::fromLocal8Bit(unit.log(linkApp)));
}

// Starts a test or reference from the idle link and waits for the events of its cycle: the
// command taken, "LOSS_MEAS_START" at the partner, and the end of the cycle (the test state back
// at 0, no reference busy). Whatever fails is reported with the receiver's log.
QString tst_MeasCertMultiLink::runStep(const std::function<QString()> &start, const std::function<bool()> &succeeded)
{
    const QString idle = waitState("MeasIdle", 30000);
    if (!idle.isEmpty())
        return idle;
    const auto starts = [&] { return partner->with([](ScriptedPartner &p) { return p.received_.count("LOSS_MEAS_START"); }); };
    const int before = starts();
    // The receiver takes the command once its flags allow it (synchronised, idle, no reference
    // busy, configuration without error); a configuration changed just before is still being
    // handed to the partner, so the command is given until it is taken.
    QString refused;
    if (!waitFor([&] {
            refused = start();
            if (refused.isEmpty())
                return true;
            QTest::qWait(200);
            return false;
        }, 10000)) {
        QStringList flags;
        for (const char *path : {"/STAT_MACH_INFO", "/INST_SYNC", "/SENS_REF_INVL", "/SENS_ABS_TO_REF_BUSY", "/TEST_CFG_ERR",
                                 "/AUTO_TEST_STAT"})
            flags << QString::fromLatin1(path) + '=' + unit.value(linkApp, path).toString();
        return QStringLiteral("start refused: %1 (%2)\n%3").arg(refused, flags.join(' '), QString::fromLocal8Bit(unit.log(linkApp)));
    }
    if (!waitFor([&] { return starts() > before; }, 20000))
        return QStringLiteral("no LOSS_MEAS_START\n") + QString::fromLocal8Bit(unit.log(linkApp));
    if (!waitFor([&] { return unit.value(linkApp, "/AUTO_TEST_STAT").toInt() == 0 &&
                              !unit.value(linkApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 60000))
        return QStringLiteral("cycle did not end\n") + QString::fromLocal8Bit(unit.log(linkApp));
    if (!succeeded())
        return QStringLiteral("measurement cycle broken off\n") + QString::fromLocal8Bit(unit.log(linkApp));
    return QString();
}

void tst_MeasCertMultiLink::initTestCase()
{
    QVERIFY(unit.start(true));
    // The loss run must end within the partner's silence bound (12.6 s): a quick MCU keeps it
    // well inside that on a loaded machine.
    unit.peer.setWorkMs(2);
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    const QString r = unit.root();
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR "/make-device-data.py"),
                                                    r + "/norv/calibfs/ConfigFile_system.dat", "name=MPO-RCV",
                                                    "number=4831/01", "serial=4711"}),
             0);
    QVERIFY(writeLinkFile(r + "/var/tmp/version.txt", "01.00"));
    QVERIFY(writeLinkFile(r + "/norv/data/factorysettings/REVO1MFR/FiberCableList.txt",
                          "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.5;OM4;false\n"));
    QVERIFY(fiber.start());
    fiber.setTransmitterLit(FiberLinkRelay::A, true);
    fiber.setTransmitterLit(FiberLinkRelay::B, true);
    QVERIFY(fiber.linkAs(FiberLinkRelay::A, r + "/dev/ttymxc2"));
    QVERIFY(fiber.linkAs(FiberLinkRelay::B, r + "/dev/ttypartner"));
    partner.reset(new ScriptedPartner(unit, QStringLiteral("ttypartner")));
    partnerThread.start();
    partner->moveToThread(&partnerThread);
    bool opened = false;
    QMetaObject::invokeMethod(partner.get(), "open", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, opened));
    QVERIFY(opened);

    QVERIFY(unit.startProgram("MeasCertMulti", linkApp));
    QVERIFY2(waitFor([&] { return unit.node("holder").isEmpty(); }), qPrintable(unit.log(linkApp)));
    // Light on the link fiber (5) before the receiver takes the optics.
    unit.optics.setFarEndPowers(1300, linkPowers());
    unit.setOwner(linkApp);
    QVERIFY2(waitFor([&] { return unit.value(linkApp, "/MEAS_ACT").toBool(); }), qPrintable(unit.log(linkApp)));
}

void tst_MeasCertMultiLink::cleanupTestCase()
{
    unit.stopProgram(linkApp);
    partner->deleteLater();
    partner.release();
    partnerThread.quit();
    partnerThread.wait();
    fiber.stop();
}

void tst_MeasCertMultiLink::cycle_reachesIdleAndMeasuresAllFibers()
{
    QVERIFY2(waitState("MeasIdle").isEmpty(), qPrintable(waitState("MeasIdle")));
    QCOMPARE(partner->with([&](ScriptedPartner &p) { return p.idnAnswers.value(0); }), QStringLiteral("MSG_ACK"));
    QCOMPARE(unit.value(linkApp, "/INST_SYNC").toBool(), true);
    QCOMPARE(unit.value(linkApp, "/REM_FIB_TYPE").toString(), QStringLiteral("MMF"));
    QCOMPARE(unit.value(linkApp, "/REM_CAL_DATE").toString(), QStringLiteral("2026-01-05"));
    QVERIFY(waitFor([&] { return partner->with([&](ScriptedPartner &p) { return p.received_.contains("IDLE_MSG"); }); }));
    for (const char *name : {"ADAPTER_CABLE_MSG", "*IDN?", "PROJECT", "TEST_SETUP", "DATA_COUNT"})
        QVERIFY2(partner->with([&](ScriptedPartner &p) { return p.received_.contains(QString::fromLatin1(name)); }), name);

    // Idle acknowledges that are no JSON, or name no known command, change nothing.
    for (const char *content : {"{broken", "{\"Command\":\"FORMAT_DISK\",\"x\":1}", "[1,2]"}) {
        partner->with([&](ScriptedPartner &p) { p.idleCommand = QString::fromLatin1(content); });
        QVERIFY(waitFor([&] { return partner->with([&](ScriptedPartner &p) { return p.idleCommand.contains("MSG_ACK"); }); }));
        const int idles = partner->with([&](ScriptedPartner &p) { return p.received_.count("IDLE_MSG"); });
        QVERIFY2(waitFor([&] { return partner->with([&](ScriptedPartner &p) { return p.received_.count("IDLE_MSG"); }) > idles; }), content);
        QCOMPARE(unit.value(linkApp, "/STAT_MACH_INFO").toString(), QStringLiteral("MeasIdle"));
        QCOMPARE(unit.value(linkApp, "/AUTO_TEST_STAT").toInt(), 0);
    }

    // The partner's user starts a test with the next idle acknowledge: without a reference all
    // losses are the negative test powers, below 0 where the light lies above 0 dBm.
    const auto available = [&] { return unit.value(linkApp, "/AUTO_TEST_RSLT_AVLB").toBool(); };
    QString step = runStep(
        [&] {
            partner->with([](ScriptedPartner &p) { p.idleCommand = QStringLiteral("{\"Command\":\"LOSS_LENGTH_MEAS\"}"); });
            return QString();
        },
        available);
    QVERIFY2(step.isEmpty(), qPrintable(step));
    for (const char *name : {"LOSS_MEAS_START", "SELECT_WLEN", "SELECT_FIBER", "LOSS_MEAS_STOP", "LENGTH_MEAS_START",
                             "LENGTH_MEAS_STOP", "LENGTH_RESULT_REQ", "RESULT_TRANSFER"})
        QVERIFY2(partner->with([&](ScriptedPartner &p) { return p.received_.contains(QString::fromLatin1(name)); }), name);
    QCOMPARE(partner->with([&](ScriptedPartner &p) { return p.received_.count("SELECT_FIBER"); }), 24);
    QCOMPARE(unit.value(linkApp, "/AUTO_TEST_ERR_CODE").toInt(), 1); // NEGATIVE_LOSS

    // A reference through the receiver's own command, then a test over a link with losses.
    partner->with([&](ScriptedPartner &p) { p.light[0] = farPowers(-20.0); });
    step = runStep([&] { return unit.command(linkApp, ":SENS:ABS:TO:REF"); },
                   [&] { return unit.call(linkApp, "/SENS_REF_LIST", "getValue", {"MMF-Delay"}).toString() == "500"; });
    QVERIFY2(step.isEmpty(), qPrintable(step));
    QVERIFY2(waitFor([&] { return !unit.value(linkApp, "/SENS_REF_INVL").toBool(); }, 10000), qPrintable(unit.log(linkApp)));
    QCOMPARE(unit.call(linkApp, "/SENS_REF_LIST", "getValue", {"MMF-Polarity"}).toString(), QStringLiteral("B"));

    QVector<double> loss[2];
    for (int f = 1; f <= 12; ++f) {
        loss[0] << 0.2 + 0.1 * f;
        loss[1] << 0.3 + 0.05 * f;
    }
    partner->with([&](ScriptedPartner &p) { p.light[0] = minus(farPowers(-20.0), loss[0]); });
    partner->with([&](ScriptedPartner &p) { p.light[1] = minus(linkPowers(), loss[1]); });
    partner->with([&](ScriptedPartner &p) { p.delay = QStringLiteral("10500"); });
    step = runStep([&] { return unit.command(linkApp, ":AUTO:TEST:STEP"); }, available);
    QVERIFY2(step.isEmpty(), qPrintable(step));
    QCOMPARE(unit.value(linkApp, "/AUTO_TEST_ERR_CODE").toInt(), 0);
    for (int w = 1; w <= 2; ++w) {
        const QVariantList losses = unit.call(linkApp, QStringLiteral("/LOSS_WLEN%1").arg(w), "getValues").toList();
        QCOMPARE(losses.size(), 12);
        for (int i = 0; i < 12; ++i)
            QVERIFY2(std::abs(losses.at(i).toDouble() - loss[w - 1].at(i)) < 0.05,
                     qPrintable(QStringLiteral("wavelength %1 fiber %2: %3, not %4")
                                    .arg(w).arg(i + 1).arg(losses.at(i).toDouble()).arg(loss[w - 1].at(i))));
    }
    // 10000 counts over the reference in a cable of index 1.5: 99.93 m, less the 2 m trace cord
    // of a one-cord reference.
    QCOMPARE(unit.value(linkApp, "/FIB_LNGT").toDouble(), 97.9);
    QCOMPARE(unit.value(linkApp, "/FIB_LNGT_EVAL").toInt(), 0);
    QCOMPARE(unit.call(linkApp, "/FIB_POL", "getString").toString(), QStringLiteral("B"));
    // The default configuration expects polarity A: the test fails on polarity alone.
    QCOMPARE(unit.value(linkApp, "/FIB_POL_EVAL").toInt(), 1);
    QCOMPARE(unit.value(linkApp, "/LOSS_EVAL").toInt(), 0);
    QCOMPARE(unit.value(linkApp, "/TEST_RSLT").toInt(), 1);
}

void tst_MeasCertMultiLink::lengthVerdict_judgesThisTestOnly()
{
    const auto configure = [&](const char *property, const QVariant &value) {
        return unit.call(linkApp, "/TEST_CFG_LIST", "setValue", {"default", property, QVariant::fromValue(QDBusVariant(value))});
    };
    const auto runTest = [&]() {
        return runStep([&] { return unit.command(linkApp, ":AUTO:TEST:STEP"); },
                       [&] { return unit.value(linkApp, "/AUTO_TEST_RSLT_AVLB").toBool(); });
    };
    // A length over its limit fails the test.
    configure("expectedPolarity", "B");
    configure("lengthLimit", 50.0);
    QString step = runTest();
    QVERIFY2(step.isEmpty(), qPrintable(step));
    QCOMPARE(unit.value(linkApp, "/FIB_LNGT_EVAL").toInt(), 1);
    QCOMPARE(unit.value(linkApp, "/FIB_POL_EVAL").toInt(), 0);
    QCOMPARE(unit.value(linkApp, "/TEST_RSLT").toInt(), 1);

    // A link no longer than the reference set-up: less the 2 m trace cord it is -2 m, below
    // the range, with no margin to its limit and no pass.
    configure("lengthLimit", 100.0);
    const QString delay = partner->with([](ScriptedPartner &p) { return p.delay; });
    partner->with([](ScriptedPartner &p) { p.delay = QStringLiteral("500"); });
    step = runTest();
    partner->with([&](ScriptedPartner &p) { p.delay = delay; });
    QVERIFY2(step.isEmpty(), qPrintable(step));
    const QVariantList length = unit.call(linkApp, "/FIB_LNGT", "getValueComp").toList();
    QCOMPARE(length.value(0).toDouble(), -2.0);
    QCOMPARE(length.value(1).toInt(), 2); // under range
    QCOMPARE(unit.call(linkApp, "/FIB_LNGT_MRGN", "getValueComp").toList().value(1).toInt(), 0); // invalid
    QCOMPARE(unit.value(linkApp, "/FIB_LNGT_EVAL").toInt(), 1);
    QCOMPARE(unit.value(linkApp, "/TEST_RSLT").toInt(), 1);

    // A cable of refractive index 0 gives no length; the earlier length does not judge this test.
    QCOMPARE(unit.command(linkApp, ":CBL:LIST:CREA", {"Zero Maker", "Zero", "MMF"}), QString());
    unit.call(linkApp, "/CBL_LIST", "setValue", {"Zero Maker", "Zero", "refractiveIndex:0"});
    unit.call(linkApp, "/CBL_LIST", "setValue", {"Zero Maker", "Zero", "performanceGrade:OM4"});
    configure("cableManufacturer", "Zero Maker");
    configure("cableName", "Zero");
    QCOMPARE(unit.call(linkApp, "/TEST_CFG_LIST", "getStringValue", {"default", "cableName"}).toString(), QStringLiteral("Zero"));
    step = runTest();
    QVERIFY2(step.isEmpty(), qPrintable(step));
    QCOMPARE(unit.call(linkApp, "/FIB_LNGT", "getValueComp").toList().value(1).toInt(), 0); // invalid
    QCOMPARE(unit.value(linkApp, "/LOSS_EVAL").toInt(), 0);
    QCOMPARE(unit.value(linkApp, "/TEST_RSLT").toInt(), 0);

    configure("cableManufacturer", "Generic MPO MMF");
    configure("cableName", "OM4");
    configure("lengthLimit", 1000.0);
    configure("expectedPolarity", "A");
}

void tst_MeasCertMultiLink::partnerStorage_storesAndRenamesIntoItsProject()
{
    const QString immediate = unit.root() + "/var/tmp/revo1mfr_imm.000001.t1mfr";
    const QString project = unit.root() + "/norv/datafs/external/storage/Proj1";
    QVERIFY(unit.value(linkApp, "/STOR_AVLB").toBool());
    QVERIFY(!unit.value(linkApp, "/AUTO_TEST_RSLT_SVD").toBool());
    partner->with([&](ScriptedPartner &p) { p.idleCommand = QStringLiteral("{\"Command\":\"STORE_IMMEDIATE\"}"); });
    QVERIFY2(waitFor([&] { return QFile::exists(immediate); }), qPrintable(unit.log(linkApp)));
    QFile file(immediate);
    QVERIFY(waitFor([&] { return !unit.value(linkApp, "/STOR_WR_BUSY").toBool(); }));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    QVERIFY2(body.contains("\n/LOSS_WLEN1\n"), body.constData());
    QVERIFY(body.contains("\n/SENS_WLEN2\n1300\n"));
    QVERIFY(body.contains("\n/REM_FIB_TYPE\nMMF\n"));

    // Names from the link that would leave the storage, or name no project, move nothing.
    for (const char *request : {R"({"Command":"STORE_IMM_RENAME","Project":"../Proj1","File Name":"link1"})",
                                R"({"Command":"STORE_IMM_RENAME","Project":"NoSuch","File Name":"link1"})",
                                R"({"Command":"STORE_IMM_RENAME","Project":"Proj1","File Name":"line\nbreak"})",
                                R"({"Command":"STORE_IMM_RENAME","Project":"..","File Name":"link1"})"}) {
        partner->with([&](ScriptedPartner &p) { p.idleCommand = QString::fromUtf8(request); });
        QVERIFY(waitFor([&] { return partner->with([&](ScriptedPartner &p) { return p.idleCommand.contains("MSG_ACK"); }); }));
        QTest::qWait(300);
        QVERIFY2(QFile::exists(immediate), request);
        QVERIFY(!unit.value(linkApp, "/AUTO_TEST_RSLT_SVD").toBool());
    }
    partner->with([&](ScriptedPartner &p) { p.idleCommand = QStringLiteral(R"({"Command":"STORE_IMM_RENAME","Project":"Proj1","File Name":"link1"})"); });
    QVERIFY2(waitFor([&] { return unit.value(linkApp, "/AUTO_TEST_RSLT_SVD").toBool(); }), qPrintable(unit.log(linkApp)));
    QVERIFY(!QFile::exists(immediate));
    const QStringList stored = QDir(project).entryList({"*.t1mfr"}, QDir::Files);
    QCOMPARE(stored.size(), 1);
    QVERIFY2(stored.first().contains("link1"), qPrintable(stored.first()));
    // The stored result reads back through the storage command.
    const QStringList parts = stored.first().split('.');
    QCOMPARE(parts.size(), 3);
    const QString read = unit.command(linkApp, ":STOR:RD?", {"Proj1", parts.at(0), parts.at(1)});
    QVERIFY2(read.contains("/LOSS_WLEN2") && read.contains("/FIB_LNGT"), qPrintable(read.left(500)));
}

void tst_MeasCertMultiLink::silenceOrRefusal_endsTheCycleInTheErrorState_data()
{
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<bool>("measure");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("notSent");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("mcuWorkMs");
    // The idle exchange ends first where the row needs the cycle to start over.
    QTest::newRow("ConfigInstrument, no adapter acknowledge")
        << QStringList{"IDLE_MSG", "ADAPTER_CABLE_MSG"} << QStringList() << false << "ConfigInstrument" << 1492
        << "ADAPTER_CABLE_MSG" << "*IDN?" << false << 2;
    QTest::newRow("SyncInstrument, no identification")
        << QStringList{"IDLE_MSG", "*IDN?"} << QStringList() << false << "SyncInstrument" << 1492 << "*IDN?"
        << "IDN_RESPONSE_ACK" << false << 2;
    QTest::newRow("MeasIdle, no idle acknowledge")
        << QStringList{"IDLE_MSG"} << QStringList() << false << "MeasIdle" << 1619 << "IDLE_MSG" << "LOSS_MEAS_START" << false << 2;
    // A slow MCU stretches the run beyond the silence the state allows (the partner answers no
    // fiber selection): the run ends with its cycle and selects no fiber in the next one.
    QTest::newRow("LossMeasurement, the run outlasts the partner's silence")
        << QStringList{"SELECT_FIBER"} << QStringList() << true << "LossMeasurement" << 12611 << "SELECT_FIBER"
        << "LOSS_MEAS_STOP" << false << 150;
    QTest::newRow("LossMeasurement, start refused")
        << QStringList() << QStringList{"LOSS_MEAS_START"} << true << "LossMeasurement" << 12611 << "LOSS_MEAS_START"
        << "SELECT_WLEN" << false << 2;
    // The length measurement runs on in the period the loss measurement started.
    QTest::newRow("LengthMeasurement, stop refused")
        << QStringList() << QStringList{"LENGTH_MEAS_STOP"} << true << "LengthMeasurement" << 12611
        << "LENGTH_MEAS_STOP" << "LENGTH_RESULT_REQ" << false << 2;
    // Leaving the result transfer, also by its time-out, shows the loss results measured.
    QTest::newRow("ResultTransfer, no length result")
        << QStringList{"LENGTH_RESULT_REQ"} << QStringList() << true << "ResultTransfer" << 2000 << "LENGTH_RESULT_REQ"
        << "RESULT_TRANSFER" << true << 2;
    QTest::newRow("ResultTransfer, transfer refused")
        << QStringList() << QStringList{"RESULT_TRANSFER"} << true << "ResultTransfer" << 2000 << "RESULT_TRANSFER"
        << "" << true << 2;
}

void tst_MeasCertMultiLink::silenceOrRefusal_endsTheCycleInTheErrorState()
{
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, refused);
    QFETCH(bool, measure);
    QFETCH(QString, state);
    QFETCH(int, timeoutMs);
    QFETCH(QString, sent);
    QFETCH(QString, notSent);
    QFETCH(bool, result);
    QFETCH(int, mcuWorkMs);
    QVERIFY2(waitState("MeasIdle", 30000).isEmpty(), qPrintable(waitState("MeasIdle")));
    // the link laser's output power while idle (source 1, running and stored)
    const QString linkLaser = unit.node("pow");
    unit.peer.setWorkMs(mcuWorkMs);
    const int logStart = unit.fullLog(linkApp).size();
    const int before = partner->with([&](ScriptedPartner &p) {
        p.ignored = ignored;
        p.refused = refused;
        return p.received_.size();
    });
    // The partner's user asks for a test with the next idle acknowledge.
    if (measure)
        partner->with([](ScriptedPartner &p) { p.idleCommand = QStringLiteral("{\"Command\":\"LOSS_LENGTH_MEAS\"}"); });

    // The state times out after its silence bound (no other state in between), the error state
    // follows and the next tick starts the cycle over.
    const QRegularExpression timeout(QStringLiteral("State - (\\w+)Entered(?:(?!State - ).)*?QSM timeout after:\\s+(\\d+)\\s+ms"
                                                    ".*?State - ErrorStateEntered.*?State - InitialStateEntered"),
                                     QRegularExpression::DotMatchesEverythingOption);
    // The state entered before the row began may have been logged before it: the log is read
    // from a little earlier, and a time-out of the row's state counts when it comes after the
    // start (the idle exchange the row ends may time out first).
    const int from = std::max(0, logStart - 20000);
    QRegularExpressionMatch match;
    const auto timedOut = [&] {
        const QString text = QString::fromLocal8Bit(unit.fullLog(linkApp).mid(from));
        for (auto it = timeout.globalMatch(text); it.hasNext();) {
            match = it.next();
            if (from + match.capturedEnd(2) > logStart && match.captured(1) == state)
                return true;
        }
        return false;
    };
    QVERIFY2(waitFor(timedOut, timeoutMs + 30000), unit.log(linkApp).constData());
    QCOMPARE(match.captured(2).toInt(), timeoutMs);
    const QStringList got = partner->with([&](ScriptedPartner &p) { return p.received_.mid(before); });
    QVERIFY2(got.contains(sent), qPrintable(got.join(' ')));
    QVERIFY2(notSent.isEmpty() || !got.contains(notSent), qPrintable(got.join(' ')));
    // The measurement has ended; one broken off before the result transfer shows no result.
    QCOMPARE(unit.value(linkApp, "/AUTO_TEST_STAT").toInt(), 0);
    if (measure)
        QCOMPARE(unit.value(linkApp, "/AUTO_TEST_RSLT_AVLB").toBool(), result);

    unit.peer.setWorkMs(2);
    partner->with([](ScriptedPartner &p) {
        p.ignored.clear();
        p.refused.clear();
    });
    QVERIFY2(waitState("MeasIdle", 30000).isEmpty(), qPrintable(unit.log(linkApp)));
    // The cycle that broke off sends no more loss steps: none reaches the partner once the
    // receiver looks for it again, also while the next cycle idles.
    const int idles = partner->with([](ScriptedPartner &p) { return p.received_.count("IDLE_MSG"); });
    QVERIFY(waitFor([&] { return partner->with([](ScriptedPartner &p) { return p.received_.count("IDLE_MSG"); }) >= idles + 8; }));
    const QStringList after = partner->with([&](ScriptedPartner &p) { return p.received_.mid(before); });
    const int restart = after.indexOf("ADAPTER_CABLE_MSG", std::max(0, int(after.indexOf("LOSS_MEAS_START"))));
    if (measure && restart >= 0)
        for (const char *step : {"SELECT_FIBER", "SELECT_WLEN", "LOSS_MEAS_STOP"})
            QVERIFY2(after.indexOf(QString::fromLatin1(step), restart) < 0, qPrintable(after.join(' ')));
    // and leaves the link laser on, also when it stopped between switching it off and on
    QCOMPARE(unit.node("pow"), linkLaser);
}

void tst_MeasCertMultiLink::enhancedTimeout_holdsInTheIdleStateAfterACycle()
{
    // The partner asks for its longer time-out just before the result transfer and then falls
    // silent: the idle state after the cycle keeps that time-out, not the transfer's 2000 ms.
    partner->with([](ScriptedPartner &p) { p.enhanceThenFallSilent = true; });
    const QString step = runStep([&] { return unit.command(linkApp, ":SENS:ABS:TO:REF"); },
                                 [&] { return partner->with([](ScriptedPartner &p) { return p.silent; }); });
    QVERIFY2(step.isEmpty(), qPrintable(step));
    QVERIFY2(waitState("MeasIdle").isEmpty(), qPrintable(waitState("MeasIdle")));
    QTest::qWait(3000);
    QCOMPARE(unit.value(linkApp, "/STAT_MACH_INFO").toString(), QStringLiteral("MeasIdle"));

    // Once it runs out the receiver starts over and finds the partner again.
    partner->with([](ScriptedPartner &p) { p.enhanceThenFallSilent = p.silent = false; });
    QVERIFY(waitFor([&] { return unit.value(linkApp, "/STAT_MACH_INFO").toString() != QLatin1String("MeasIdle"); }, 20000));
    QVERIFY2(waitState("MeasIdle", 30000).isEmpty(), qPrintable(unit.log(linkApp)));
}

void tst_MeasCertMultiLink::identification_refusedPartner_data()
{
    QTest::addColumn<QString>("idn");
    QTest::addColumn<QString>("answer");
    QTest::newRow("own number as partner")
        << QString(partnerIdn).replace("4832/14", "4831/01") << "MSG_NACK,IDN_RESPONSE_ACK,TRUE,INCOMPATIBLE_INSTRUMENT";
    QTest::newRow("other software") << QString(partnerIdn).replace(",01.00,", ",01.01,")
                                    << "MSG_NACK,IDN_RESPONSE_ACK,TRUE,INVALID_SW_VERSION";
    QTest::newRow("15 fields") << QString(partnerIdn).replace(",FALSE", "")
                               << "MSG_NACK,IDN_RESPONSE_ACK,TRUE,SYNC_DATA_ERROR";
    QTest::newRow("empty field") << QString(partnerIdn).replace(",B,", ",,")
                                 << "MSG_NACK,IDN_RESPONSE_ACK,TRUE,SYNC_DATA_ERROR";
}

void tst_MeasCertMultiLink::identification_refusedPartner()
{
    QFETCH(QString, idn);
    QFETCH(QString, answer);
    // A cut fiber ends the cycle: the receiver falls back to waiting for light; light and link
    // again start a new identification.
    partner->with([&](ScriptedPartner &p) { p.idn = idn; });
    partner->with([&](ScriptedPartner &p) { p.answerKeepAlive = false; });
    fiber.setCut(true);
    unit.optics.clearFarEndPowers();
    QVERIFY2(waitState("InitialState").isEmpty(), qPrintable(waitState("InitialState")));
    partner->with([&](ScriptedPartner &p) { p.idnAnswers.clear(); });
    partner->with([&](ScriptedPartner &p) { p.answerKeepAlive = true; });
    fiber.setCut(false);
    unit.optics.setFarEndPowers(1300, linkPowers());
    QVERIFY2(waitFor([&] { return !partner->with([&](ScriptedPartner &p) { return p.idnAnswers.isEmpty(); }); }, 20000), qPrintable(unit.log(linkApp)));
    QCOMPARE(partner->with([&](ScriptedPartner &p) { return p.idnAnswers.first(); }), answer);
    // The refused partner keeps answering the keep-alive: the error stays on display.
    QVERIFY2(waitState("ErrorState").isEmpty(), qPrintable(waitState("ErrorState")));
    QCOMPARE(unit.value(linkApp, "/INST_SYNC_ERR").toBool(), true);
    const int keepAlives = partner->with([&](ScriptedPartner &p) { return p.received_.count("INST_CONNECTED"); });
    QVERIFY2(waitFor([&] { return partner->with([&](ScriptedPartner &p) { return p.received_.count("INST_CONNECTED"); }) >= keepAlives + 2; }),
             qPrintable(unit.log(linkApp)));
}

void tst_MeasCertMultiLink::calibration_commands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    const QString error = QStringLiteral("Parser Error: -100");
    const QString illegal = QStringLiteral("Parser Error: -224");
    QTest::newRow("mode off") << ":CAL:MODE:ENAB?" << QStringList() << "OFF";
    QTest::newRow("adc fiber 13") << ":CAL:MEAS:ADC:FIB" << QStringList{"13", "1"} << illegal;
    QTest::newRow("adc range 5") << ":CAL:MEAS:ADC:FIB" << QStringList{"1", "5"} << illegal;
    QTest::newRow("adc outside the mode") << ":CAL:MEAS:ADC:FIB" << QStringList{"1", "1"} << error;
    QTest::newRow("power outside the mode") << ":CAL:MEAS:POW" << QStringList{"850", "1"} << error;
    QTest::newRow("offsets outside the mode") << ":CAL:MEAS:OFFS:RANG" << QStringList() << error;
    QTest::newRow("dac too high") << ":WR:I2C:DVC" << QStringList{"MCP4728_1", "4096"} << illegal;
    QTest::newRow("potentiometer negative") << ":WR:I2C:DVC" << QStringList{"AD5258_1", "-1"} << illegal;
    QTest::newRow("value no number") << ":WR:I2C:DVC" << QStringList{"PCF8574", "12abc"} << illegal;
    QTest::newRow("device lower case") << ":WR:I2C:DVC" << QStringList{"pcf8574", "1"} << error;
    QTest::newRow("dac not readable") << ":RD:I2C:DVC?" << QStringList{"DAC7571"} << error;
    QTest::newRow("raw mcu without test mode") << ":TEST:MCU:CMD" << QStringList{"S00T000"} << error;
    QTest::newRow("mode on") << ":CAL:MODE:ENAB" << QStringList{"on"} << "";
    QTest::newRow("mode on?") << ":CAL:MODE:ENAB?" << QStringList() << "ON";
    QTest::newRow("power, wavelength a part of 850") << ":CAL:MEAS:POW" << QStringList{"85", "1"} << error;
    QTest::newRow("power, fiber 13") << ":CAL:MEAS:POW" << QStringList{"1300", "13"} << error;
    QTest::newRow("power, fiber 0") << ":CAL:MEAS:POW" << QStringList{"1300", "0"} << error;
    QTest::newRow("frequency huge") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"1e12"} << error;
    QTest::newRow("port low byte") << ":CAL:SOUR:SET:PORT" << QStringList{"288"} << "";
    QTest::newRow("port read") << ":RD:I2C:DVC?" << QStringList{"PCF8574"} << "32";
    QTest::newRow("mux 3 leaves the port") << ":CAL:SOUR:SET:MUX" << QStringList{"3"} << "";
    QTest::newRow("port unchanged") << ":RD:I2C:DVC?" << QStringList{"PCF8574"} << "32";
}

void tst_MeasCertMultiLink::calibration_commands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QCOMPARE(unit.command(linkApp, header, params), reply);
}

void tst_MeasCertMultiLink::calibration_lostAnswerEndsTheMeasurement()
{
    // A power calibration of fiber 1 at 1300 nm reads the light the model gives it.
    unit.optics.setFarEndPowers(1300, linkPowers());
    QCOMPARE(unit.command(linkApp, ":CAL:MEAS:POW", {"1300", "1"}), QString());
    QVERIFY2(waitFor([&] { return !unit.value(linkApp, "/CAL_MEAS_BUSY").toBool(); }, 20000), qPrintable(unit.log(linkApp)));
    QVERIFY2(std::abs(unit.value(linkApp, "/CAL_MEAS_RSLT").toString().toDouble() - -25.0) < 0.05,
             qPrintable(unit.value(linkApp, "/CAL_MEAS_RSLT").toString() + "\n" + unit.log(linkApp).right(4000)));
    QVERIFY(unit.value(linkApp, "/CAL_MEAS_RSLT_INFO").toString().startsWith("1300,1,"));

    // The MCU never answers the offset measurement: the busy flag does not stay for good.
    unit.setScript([](const QByteArray &line, QByteArray &) {
        return line.startsWith("P00K") || line.startsWith("P00k");
    });
    QCOMPARE(unit.command(linkApp, ":CAL:MEAS:OFFS:RANG"), QString());
    QVERIFY(unit.value(linkApp, "/CAL_MEAS_BUSY").toBool());
    QCOMPARE(unit.command(linkApp, ":CAL:MODE:ENAB", {"OFF"}), QStringLiteral("Parser Error: -100"));
    QVERIFY2(waitFor([&] { return !unit.value(linkApp, "/CAL_MEAS_BUSY").toBool(); }, 30000), qPrintable(unit.log(linkApp)));
    unit.setScript(nullptr);
    QCOMPARE(unit.command(linkApp, ":CAL:MODE:ENAB", {"OFF"}), QString());
    QCOMPARE(unit.command(linkApp, ":CAL:MODE:ENAB?"), QStringLiteral("OFF"));
}

QTEST_GUILESS_MAIN(tst_MeasCertMultiLink)
#include "tst_meascertmultilink.moc"
