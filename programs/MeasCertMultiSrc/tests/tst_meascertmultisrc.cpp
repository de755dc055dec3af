#include "devdatamgrmposource.h"
#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "jsonformatter.h"
#include "mpounit.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>

using MpoTest::waitFor;

namespace {
const QString app = QStringLiteral("revo1mfs");
const QString commandError = QStringLiteral("Parser Error: -100");
const QString valueError = QStringLiteral("Parser Error: -224");
} // namespace

// The source side of the MPO Tier 1 test on one simulated MPO instrument, with the test as the
// receiving partner at the far end of the fiber link: its light reaches the TIA inputs through
// the optics model (readings the test scripts for the bad cases), its messages go over the link.
class tst_MeasCertMultiSrc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void handOver_releasesOnlyItsOwnRegistration();
    void tiaObservation_data();
    void tiaObservation();
    void testSequence_withThePartner();
    void idleState_afterACycle();
    void refusedIdentification_staysInErrorWhileThePartnerIsConnected();
    void serviceCommands_data();
    void serviceCommands();
    void calibrationCommands_data();
    void calibrationCommands();
    void rawMcuCommand_oneLineInTestMode();

private:
    QString wait(const QString &path, const QVariant &expected, int timeoutMs = 15000);
    void send(const QString &type, const QString &payload = QString());
    // The next message of `type` from the source side (others are dropped); empty type on
    // time-out.
    FiberCommInterface::fiberMessage_t expect(const QString &type, int timeoutMs = 10000);
    // TIA readings scripted, in place of the optics model's
    void setTia(int a, int b, int c)
    {
        unit.optics.clearFarEndPowers();
        m_tia[0] = a, m_tia[1] = b, m_tia[2] = c;
        m_scripted = true;
    }
    void restartLink();

    MpoUnit unit{"src"};
    FiberLinkRelay relay;
    FiberCommInterface *partner = nullptr;
    QList<FiberCommInterface::fiberMessage_t> received;
    std::atomic<int> m_tia[3] = {{0}, {0}, {0}};
    std::atomic<bool> m_scripted{true};
};

QString tst_MeasCertMultiSrc::wait(const QString &path, const QVariant &expected, int timeoutMs)
{
    if (waitFor([&] { return unit.value(app, path) == expected; }, timeoutMs))
        return QString();
    return QStringLiteral("%1 is %2, not %3\n%4")
        .arg(path, unit.value(app, path).toString(), expected.toString(), QString::fromLocal8Bit(unit.log(app).right(6000)));
}

void tst_MeasCertMultiSrc::send(const QString &type, const QString &payload)
{
    QVERIFY(partner->sendMessage(payload, type, 0));
}

FiberCommInterface::fiberMessage_t tst_MeasCertMultiSrc::expect(const QString &type, int timeoutMs)
{
    FiberCommInterface::fiberMessage_t found;
    waitFor(
        [&] {
            while (!received.isEmpty()) {
                const FiberCommInterface::fiberMessage_t m = received.takeFirst();
                if (m.msgId == type) {
                    found = m;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

void tst_MeasCertMultiSrc::initTestCase()
{
    QVERIFY(unit.start(false));
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    {
        // The receiver input on fiber position 10 is the first of the three.
        DevDataMgrRevo1Mfs source("/norv/calibfs/ConfigFile_revo1mfs.dat");
        source.setValue("tiaPos1", 10);
        source.setValue("tiaPos2", 3);
        source.setValue("tiaPos3", 4);
        source.setValue("optSwtDly", 20);
        source.setValue("vSrcW1", 1300);
        source.setValue("vSrcW2", 850);
    }
    QVERIFY(unit.optics.setTiaPositions({10, 3, 4}));
    unit.setScript([this](const QByteArray &line, QByteArray &answer) {
        if (line.startsWith("L00A000") && m_scripted) {
            answer = "L00A003," + QByteArray::number(m_tia[0], 16) + ',' + QByteArray::number(m_tia[1], 16) + ','
                     + QByteArray::number(m_tia[2], 16) + '\n';
            return true;
        }
        if (line.startsWith("S01T000")) {
            answer = "S01A001,eb\n";
            return true;
        }
        return false;
    });
    QVERIFY(relay.start());
    QVERIFY(relay.linkAs(FiberLinkRelay::A, unit.root() + "/dev/ttymxc2"));
    QVERIFY(relay.linkAs(FiberLinkRelay::B, unit.root() + "/dev/partner"));
    relay.setTransmitterLit(FiberLinkRelay::A, true);
    relay.setTransmitterLit(FiberLinkRelay::B, true);
    partner = new FiberCommInterface("partner", 115200);
    connect(partner, &FiberCommInterface::messageAvailable, this, [this] { received << partner->getReceivedMessage(); });
    QVERIFY(partner->open());
    QVERIFY(unit.startProgram("MeasCertMultiSrc", app));
    QCOMPARE(unit.node("holder"), QString());
}

void tst_MeasCertMultiSrc::cleanupTestCase()
{
    delete partner;
    unit.stopProgram(app);
    relay.stop();
}

void tst_MeasCertMultiSrc::handOver_releasesOnlyItsOwnRegistration()
{
    // Before it ever held the optics, another program's registration is left alone.
    QCOMPARE(unit.nodeControl("mtv410_drv set holder MPOPOW"), QStringLiteral("OK"));
    unit.setOwner("mpopow");
    QTest::qWait(400);
    QCOMPARE(unit.node("holder"), QStringLiteral("MPOPOW"));

    // The registration that never clears is taken over once the bounded wait has run out.
    unit.setOwner(app);
    QCOMPARE(wait("/MEAS_ACT", true), QString());
    QCOMPARE(unit.node("holder").toLower(), app);
    QCOMPARE(wait("/STAT_MACH_INFO", "InitialState"), QString());

    unit.setOwner("mpopow");
    QCOMPARE(wait("/MEAS_ACT", false), QString());
    QVERIFY(waitFor([&] { return unit.node("holder").isEmpty(); }));
    unit.setOwner(app);
    QCOMPARE(wait("/MEAS_ACT", true), QString());
}

void tst_MeasCertMultiSrc::tiaObservation_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("found");
    QTest::newRow("two inputs lit") << 300 << 290 << 100 << false;
    QTest::newRow("below the noise threshold") << 180 << 10 << 10 << false;
    QTest::newRow("equal peaks") << 300 << 300 << 100 << false;
}

void tst_MeasCertMultiSrc::tiaObservation()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(bool, found);
    setTia(a, b, c);
    QTest::qWait(4000);
    QCOMPARE(unit.value(app, "/INST_CNCT").toBool(), found);
    QCOMPARE(unit.value(app, "/STAT_MACH_INFO").toString(), QStringLiteral("InitialState"));
    QCOMPARE(unit.command(app, ":TIA:INP:VAL?"), QStringLiteral("%1 , %2 , %3").arg(a).arg(b).arg(c));
}

void tst_MeasCertMultiSrc::restartLink()
{
    // The partner's fiber-link laser at -10 dBm on fiber 10, the first input, through the
    // optics model
    QVector<double> light(12, qQNaN());
    light[9] = -10.0;
    QVERIFY(unit.optics.setFarEndPowers(1300, light));
    m_scripted = false;
    QCOMPARE(wait("/STAT_MACH_INFO", "ConfigInstrument"), QString());
    QCOMPARE(unit.value(app, "/INST_CNCT").toBool(), true);
    QCOMPARE(unit.value(app, "/CURR_TIA_CHAN").toInt(), 1);
    const QVector<int> tia = unit.optics.tiaValues();
    QVERIFY(tia.at(0) > 500 && tia.at(1) < 100 && tia.at(2) < 100);
    QCOMPARE(unit.command(app, ":TIA:INP:VAL?"), QStringLiteral("%1 , %2 , %3").arg(tia.at(0)).arg(tia.at(1)).arg(tia.at(2)));
}

void tst_MeasCertMultiSrc::testSequence_withThePartner()
{
    received.clear();
    restartLink();
    send("ADAPTER_CABLE_MSG", "Crossed59");
    QCOMPARE(expect("ADAPTER_CABLE_MSG_ACK").message, QStringLiteral("MSG_ACK"));
    QCOMPARE(unit.value(app, "/FIB_POL_TYPE").toInt(), 2);
    // Fiber position 10 over a crossed adapter: the link runs on fiber 4.
    QVERIFY(waitFor([&] { return unit.mcuLines("L00C001").contains("L00C001,4"); }));

    send("*IDN?", JsonFormatter::getJson(QVariantMap{{"SYST_TIME", "12,30,0"}}));
    const QString idn = expect("IDN_RESPONSE").message;
    QVERIFY2(idn.contains(",OUTP_TYPE,0,WLEN1,1300,WLEN2,850,POLARITY,B,CAL_DATE,"), qPrintable(idn));
    QVERIFY(idn.endsWith(",TEMP_REF_AVLB,FALSE"));
    QVERIFY(unit.systemCalls(":SYST:TIME").join('|').contains("12"));
    send("IDN_RESPONSE_ACK", "MSG_ACK");
    QVERIFY(!expect("READY_FOR_CFG").msgId.isEmpty());

    // Only the keys the receiver sends, with their kinds: /TEST_MODE (raw MCU commands) and a
    // trace length that is no number stay as they were.
    const QVariantMap setup{{"/TEST_CFG", QVariantMap{{"lossLimitWlen1", 2.5}, {"lossLimitWlen2", 1.5}}},
                            {"/TEST_CFG_NAME", "MPO OM4"},
                            {"/LNGT_UNIT", 0},
                            {"/TRC_LNGT", "long"},
                            {"/TEST_MODE", true},
                            {"/MEAS_ACT", false},
                            {"/AUTO_TEST_RSLT_AVLB", false}};
    send("TEST_SETUP", JsonFormatter::getJson(setup));
    QCOMPARE(expect("TEST_SETUP_ACK").message, QStringLiteral("MSG_ACK"));
    QCOMPARE(unit.value(app, "/TEST_CFG_NAME").toString(), QStringLiteral("MPO OM4"));
    QCOMPARE(unit.value(app, "/TEST_MODE").toBool(), false);
    QCOMPARE(unit.value(app, "/MEAS_ACT").toBool(), true);
    QCOMPARE(unit.value(app, "/TRC_LNGT").toDouble(), 2.0);
    QCOMPARE(unit.value(app, "/TEST_CFG_AVLB").toBool(), true);
    QVERIFY(!expect("DATA_COUNT").msgId.isEmpty());
    send("DATA_COUNT_ACK", "MSG_ACK");
    QCOMPARE(wait("/STAT_MACH_INFO", "MeasIdle"), QString());

    // Idle messages keep the idle state; a request of the source side goes out once, with the
    // next empty one.
    QTimer keepAlive;
    connect(&keepAlive, &QTimer::timeout, this, [this] { partner->sendMessage("KEEP", "IDLE_MSG", 0); });
    keepAlive.start(400);
    QCOMPARE(unit.command(app, ":AUTO:TEST:STEP"), QString());
    QVERIFY(waitFor([&] {
        return !expect("IDLE_MSG_ACK", 100).message.isEmpty();
    }));
    send("IDLE_MSG");
    QVERIFY(waitFor([&] { return expect("IDLE_MSG_ACK", 100).message.contains("LOSS_LENGTH_MEAS"); }));
    keepAlive.stop();

    send("LOSS_MEAS_START", "LOSS_LENGTH_MEAS");
    QVERIFY(expect("LOSS_MEAS_START_ACK").message.startsWith("MSG_ACK:SM,FALSE,"));
    QCOMPARE(unit.value(app, "/MCU_TEMP").toDouble(), 23.5);
    QCOMPARE(wait("/STAT_MACH_INFO", "LossMeasurement"), QString());
    // Polarity B: fiber 3 is fiber 10; numbers that name no fiber are ignored.
    unit.clearMcuLines();
    send("SELECT_FIBER", "13");
    send("SELECT_FIBER", "x");
    send("SELECT_FIBER", "0");
    send("SELECT_FIBER", "3");
    QVERIFY(waitFor([&] { return !unit.mcuLines("L00C001").isEmpty(); }));
    QCOMPARE(unit.mcuLines("L00C001"), QStringList{"L00C001,a"});

    send("LOSS_MEAS_STOP");
    QCOMPARE(expect("LOSS_MEAS_STOP_ACK").message, QStringLiteral("MSG_ACK"));
    send("LENGTH_MEAS_START");
    QCOMPARE(expect("LENGTH_MEAS_START_ACK").message, QStringLiteral("MSG_ACK"));
    QCOMPARE(wait("/STAT_MACH_INFO", "LengthMeasurement"), QString());
    QVERIFY(waitFor([&] { return !unit.mcuLines("G01t000").isEmpty(); }));
    QTest::qWait(300);
    send("LENGTH_MEAS_STOP");
    QCOMPARE(expect("LENGTH_MEAS_STOP_ACK").message, QStringLiteral("MSG_ACK"));
    send("LENGTH_RESULT_REQ");
    const FiberCommInterface::fiberMessage_t length = expect("LENGTH_RESULT_REQ_ACK");
    QVERIFY(!length.msgId.isEmpty());

    const QVariantMap results{{"/FIB_LNGT", 99.9},
                              {"/FIB_POL", 2},
                              {"/FIB_POL_EVAL", true},
                              {"/REF_EVAL", "x"},
                              {"/LOSS_WLEN2", QVariantList{0.5, -0.1, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
                              {"/LOSS_WLEN1", QVariantList{0.5, 0.5}},
                              {"/POW_WLEN1", "not a list"},
                              {"/TEST_RSLT", 0}};
    send("RESULT_TRANSFER", JsonFormatter::getJson(results));
    QCOMPARE(expect("RESULT_TRANSFER_ACK").message, QStringLiteral("MSG_ACK"));
    QCOMPARE(wait("/STAT_MACH_INFO", "MeasIdle"), QString());
    QCOMPARE(unit.value(app, "/AUTO_TEST_ERR_CODE").toInt(), 1);
    QCOMPARE(unit.value(app, "/FIB_POL_EVAL").toInt(), 1);
    QCOMPARE(unit.value(app, "/FIB_LNGT").toDouble(), 99.9);
    QCOMPARE(unit.value(app, "/AUTO_TEST_RSLT_AVLB").toBool(), true);

    // Silence: the idle state times out, and the next tick starts over.
    QCOMPARE(wait("/STAT_MACH_INFO", "ConfigInstrument"), QString());
}

void tst_MeasCertMultiSrc::idleState_afterACycle()
{
    // The idle exchange goes on after a cycle: when the partner stops the length measurement
    // before this unit's own reading has ended, and with the partner's longer time-out.
    received.clear();
    restartLink();
    send("ADAPTER_CABLE_MSG", "Straight");
    QCOMPARE(expect("ADAPTER_CABLE_MSG_ACK").message, QStringLiteral("MSG_ACK"));
    send("*IDN?");
    QVERIFY(!expect("IDN_RESPONSE").msgId.isEmpty());
    send("IDN_RESPONSE_ACK", "MSG_ACK");
    QVERIFY(!expect("READY_FOR_CFG").msgId.isEmpty());
    send("TEST_SETUP", JsonFormatter::getJson(QVariantMap{{"/LNGT_UNIT", 0}}));
    QVERIFY(!expect("DATA_COUNT").msgId.isEmpty());
    send("DATA_COUNT_ACK", "MSG_ACK");
    QCOMPARE(wait("/STAT_MACH_INFO", "MeasIdle"), QString());

    // A reference cycle; the partner sends LENGTH_MEAS_STOP once this unit's length reading
    // has ended, or at once.
    const auto cycle = [this](bool readingEnded) {
        send("LOSS_MEAS_START", "REFERENCE_MEAS");
        QCOMPARE(expect("LOSS_MEAS_START_ACK").message, QStringLiteral("MSG_ACK"));
        send("LOSS_MEAS_STOP");
        QCOMPARE(expect("LOSS_MEAS_STOP_ACK").message, QStringLiteral("MSG_ACK"));
        unit.clearMcuLines();
        send("LENGTH_MEAS_START");
        QCOMPARE(expect("LENGTH_MEAS_START_ACK").message, QStringLiteral("MSG_ACK"));
        QCOMPARE(wait("/STAT_MACH_INFO", "LengthMeasurement"), QString());
        if (readingEnded) {
            QVERIFY(waitFor([&] { return !unit.mcuLines("G01t000").isEmpty(); }));
            QTest::qWait(300);
        }
        send("LENGTH_MEAS_STOP");
        QCOMPARE(expect("LENGTH_MEAS_STOP_ACK").message, QStringLiteral("MSG_ACK"));
        send("LENGTH_RESULT_REQ");
        QVERIFY(!expect("LENGTH_RESULT_REQ_ACK").msgId.isEmpty());
        send("RESULT_TRANSFER", JsonFormatter::getJson(QVariantMap{{"/FIB_LNGT", 99.9}}));
        QCOMPARE(expect("RESULT_TRANSFER_ACK").message, QStringLiteral("MSG_ACK"));
        QCOMPARE(wait("/STAT_MACH_INFO", "MeasIdle"), QString());
    };

    cycle(false);
    QVERIFY(!QTest::currentTestFailed());
    // The reading ends now, in MeasIdle; the idle messages are still answered.
    QVERIFY(waitFor([&] { return !unit.mcuLines("G01t000").isEmpty(); }));
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i) {
        send("IDLE_MSG");
        QVERIFY2(!expect("IDLE_MSG_ACK", 1000).msgId.isEmpty(), qPrintable(unit.log(app).right(4000)));
    }

    // The partner's longer time-out (its project sync asks for one) outlasts a short cycle: it
    // holds in the idle state after it, not the result transfer's 2000 ms ...
    send("TMO_ENH");
    cycle(true);
    QVERIFY(!QTest::currentTestFailed());
    send("IDLE_MSG");
    QVERIFY(!expect("IDLE_MSG_ACK", 1000).msgId.isEmpty());
    QTest::qWait(3000);
    QCOMPARE(unit.value(app, "/STAT_MACH_INFO").toString(), QStringLiteral("MeasIdle"));

    // ... until it runs out: silence then ends the idle state, and the next tick starts over.
    QCOMPARE(wait("/STAT_MACH_INFO", "ConfigInstrument", 20000), QString());
}

void tst_MeasCertMultiSrc::refusedIdentification_staysInErrorWhileThePartnerIsConnected()
{
    received.clear();
    restartLink();
    send("ADAPTER_CABLE_MSG", "Straight");
    QCOMPARE(expect("ADAPTER_CABLE_MSG_ACK").message, QStringLiteral("MSG_ACK"));
    QVERIFY(waitFor([&] { return unit.mcuLines("L00C001").contains("L00C001,8"); }));
    send("*IDN?");
    QVERIFY(!expect("IDN_RESPONSE").msgId.isEmpty());
    send("IDN_RESPONSE_ACK", "MSG_NACK,IDN_RESPONSE_ACK,TRUE,UNKNOWN_INSTRUMENT");
    QCOMPARE(wait("/STAT_MACH_INFO", "ErrorState"), QString());
    QCOMPARE(unit.value(app, "/INST_SYNC_ERR").toBool(), true);
    QCOMPARE(unit.value(app, "/INST_SYNC_ERR_CODE").toInt(), 1);
    // The flagged error keeps the state over the ticks ...
    QTest::qWait(1500);
    QCOMPARE(unit.value(app, "/STAT_MACH_INFO").toString(), QStringLiteral("ErrorState"));
    // ... until the partner, once heard, falls silent.
    send("INST_CONNECTED");
    QVERIFY(!expect("INST_CONNECTED_ACK").msgId.isEmpty());
    QCOMPARE(wait("/STAT_MACH_INFO", "ConfigInstrument"), QString());
    QCOMPARE(unit.value(app, "/INST_SYNC_ERR").toBool(), false);
}

void tst_MeasCertMultiSrc::serviceCommands_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::newRow("laser while another program holds the optics") << false << ":CAL:SOUR:ENAB:LSR1" << QStringList{"ON"} << commandError;
    QTest::newRow("chip write while another program holds") << false << ":WR:I2C:DVC" << QStringList{"PCF8574", "1"} << commandError;
    QTest::newRow("raw MCU command outside test mode") << true << ":TEST:MCU:CMD" << QStringList{"S01T000"} << commandError;
    QTest::newRow("calibration fiber 0") << true << ":CAL:SOUR:SEL:CHAN" << QStringList{"0"} << commandError;
    QTest::newRow("port value 256") << true << ":WR:I2C:DVC" << QStringList{"PCF8574", "256"} << valueError;
    QTest::newRow("operation point -1") << true << ":WR:I2C:DVC" << QStringList{"AD5258_1", "-1"} << valueError;
    QTest::newRow("device in lower case") << true << ":WR:I2C:DVC" << QStringList{"pcf8574", "1"} << commandError;
    QTest::newRow("comparator not readable") << true << ":RD:I2C:DVC?" << QStringList{"DAC7571"} << commandError;
    QTest::newRow("operation point 63") << true << ":WR:I2C:DVC" << QStringList{"AD5258_1", "63"} << QString();
    QTest::newRow("frequency without calibration mode") << true << ":CAL:SOUR:LSR:FREQ1" << QStringList{"270"} << commandError;
    QTest::newRow("test step outside idle") << true << ":AUTO:TEST:STEP" << QStringList{} << commandError;
}

void tst_MeasCertMultiSrc::serviceCommands()
{
    QFETCH(bool, owner);
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    setTia(0, 0, 0);
    if (owner) {
        unit.setOwner(app);
        QCOMPARE(wait("/MEAS_ACT", true), QString());
    } else {
        unit.setOwner("mpopow");
        QCOMPARE(wait("/MEAS_ACT", false), QString());
    }
    const QString port = unit.node("port");
    QCOMPARE(unit.command(app, header, params), reply);
    if (!reply.isEmpty())
        QCOMPARE(unit.node("port"), port);
}

void tst_MeasCertMultiSrc::calibrationCommands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("mcuLine");
    QTest::newRow("frequency in tenths of a hertz") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"27.09"} << QString() << "L01S001,10e";
    QTest::newRow("frequency not a number") << ":CAL:SOUR:LSR:FREQ2" << QStringList{"nan"} << commandError << QString();
    QTest::newRow("frequency too large") << ":CAL:SOUR:LSR:FREQ2" << QStringList{"1e30"} << commandError << QString();
    QTest::newRow("calibration fiber 12") << ":CAL:SOUR:SEL:CHAN" << QStringList{"12"} << QString() << "L00C001,c";
    QTest::newRow("calibration fiber 13") << ":CAL:SOUR:SEL:CHAN" << QStringList{"13"} << commandError << QString();
    QTest::newRow("multiplexer 3") << ":CAL:SOUR:SET:MUX" << QStringList{"3"} << commandError << QString();
}

void tst_MeasCertMultiSrc::calibrationCommands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QFETCH(QString, mcuLine);
    setTia(0, 0, 0);
    unit.setOwner(app);
    QCOMPARE(wait("/MEAS_ACT", true), QString());
    QCOMPARE(unit.command(app, ":CAL:MODE:ENAB", {"ON"}), QString());
    // The lines the mode switch sends go out through the MCU's queue: let them pass first.
    int seen = -1;
    QElapsedTimer quiet;
    quiet.start();
    waitFor([&] {
        const int n = unit.mcuLines().size();
        if (n != seen) {
            seen = n;
            quiet.restart();
        }
        return quiet.elapsed() > 500;
    });
    unit.clearMcuLines();
    QCOMPARE(unit.command(app, header, params), reply);
    if (!mcuLine.isEmpty())
        QVERIFY2(waitFor([&] { return unit.mcuLines(mcuLine.left(7)).contains(mcuLine); }),
                 qPrintable(unit.mcuLines().join('|')));
    else
        QVERIFY(unit.mcuLines("L0").isEmpty());
    QCOMPARE(unit.command(app, ":CAL:MODE:ENAB", {"OFF"}), QString());
}

void tst_MeasCertMultiSrc::rawMcuCommand_oneLineInTestMode()
{
    unit.setOwner(app);
    QCOMPARE(wait("/MEAS_ACT", true), QString());
    unit.call(app, "/TEST_MODE", "setValue", {true});
    QCOMPARE(wait("/TEST_MODE", true), QString());
    unit.clearMcuLines();
    // A second command behind a line break never reaches the MCU.
    QVERIFY(unit.command(app, ":TEST:MCU:CMD", {"S01T000\nL00C001,5"}).startsWith("Parser Error"));
    QTest::qWait(300);
    QVERIFY(!unit.mcuLines("L00C001").contains("L00C001,5"));
    unit.call(app, "/TEST_MODE", "setValue", {false});
    QCOMPARE(wait("/TEST_MODE", false), QString());
}

QTEST_GUILESS_MAIN(tst_MeasCertMultiSrc)
#include "tst_meascertmultisrc.moc"
