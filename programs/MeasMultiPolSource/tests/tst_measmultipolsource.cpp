#include "devdatamgrmposource.h"
#include "mpounit.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

using MpoTest::waitFor;

namespace {
const QString polSource = QStringLiteral("mfspol");
const QString plainSource = QStringLiteral("mposource");
const QString commandError = QStringLiteral("Parser Error: -100");
const QString illegalValue = QStringLiteral("Parser Error: -224");

QString hex(int value)
{
    return QString::number(value, 16);
}
} // namespace

// The two MPO source programs on one simulated MPO instrument: the polarity source MFSPOL and the
// plain source MPOSOURCE share the optics, the MCU and the hand-over through the system's
// /SHRD_RSC; what they do is seen on the driver node and in the MCU lines.
class tst_MeasMultiPolSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void foreignOwner_leavesAnotherProgramsHardwareAlone();
    void activation_programsFiberOperationPointsAndFrequency();
    void sweep_lightsEachFiberWithItsFrequency();
    void serviceCommands_data();
    void serviceCommands();
    void polaritySource_calDataActReadsTheDeviceData();
    void handOver_suspendsTheMcuBeforeTheNextOwnerTakesIt();
    void serviceCommandsWithoutTheHardware_areRefused_data();
    void serviceCommandsWithoutTheHardware_areRefused();
    void settingsWithoutTheHardware_leaveTheOpticsAlone();
    void plainSource_stepsOverEnabledFibersWithoutModulation();
    void plainSource_takesNewCalibrationWithCalDataAct();
    void standbyAndResume_ofTheHolder();
    void lostSuspendAnswer_nextOwnerTakesOverAfterTheBound();
    void ownerAwayAndBack_whileTheSuspendIsPending_data();
    void ownerAwayAndBack_whileTheSuspendIsPending();
    void endedBySigterm_switchesTheSourcesOff();
    void restoredSweepDelay_data();
    void restoredSweepDelay();

private:
    QString wait(const QString &appId, const QString &path, const QVariant &expected, int timeoutMs = 10000);
    MpoUnit unit{"src"};
};

QString tst_MeasMultiPolSource::wait(const QString &appId, const QString &path, const QVariant &expected, int timeoutMs)
{
    if (waitFor([&] { return unit.value(appId, path) == expected; }, timeoutMs))
        return QString();
    return QStringLiteral("%1 is %2, not %3\n%4")
        .arg(path, unit.value(appId, path).toString(), expected.toString(), QString::fromLocal8Bit(unit.log(appId)));
}

void tst_MeasMultiPolSource::initTestCase()
{
    QVERIFY(unit.start(true));
    // the node reports the optics ready as the instrument's start leaves it
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    QVERIFY(unit.startProgram("MeasMultiPolSource", polSource));
    QVERIFY(unit.startProgram("MeasMultiSource", plainSource));
    QCOMPARE(unit.call(polSource, "/MFSPOL_OBJECT", "getGeneralInfo").toString(),
             QStringLiteral("MeasMultiPolSource / Version: 01.00"));
    QCOMPARE(unit.call(plainSource, "/MPOSOURCE_OBJECT", "getGeneralInfo").toString(),
             QStringLiteral("MeasMultiSource / Version: 01.00"));
    // settings from the device data (multimode output, 850 and 1300 nm, maximum powers) and the
    // two programs' sweep defaults
    for (const QString &appId : {polSource, plainSource}) {
        QCOMPARE(unit.value(appId, "/SOUR_OUTP_NAME").toString(), QStringLiteral("MM"));
        QCOMPARE(unit.value(appId, "/SOUR_POW_WLEN1").toDouble(), -3.0);
        QCOMPARE(unit.value(appId, "/SOUR_POW_WLEN2").toDouble(), -4.0);
        QCOMPARE(unit.value(appId, "/SOUR_WLEN1").toInt(), 850);
        QCOMPARE(unit.value(appId, "/SOUR_WLEN2").toInt(), 1300);
    }
    QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL_SWP_MODE").toInt(), 1);
    QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL_SWP_DLY").toInt(), 150);
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL_SWP_MODE").toInt(), 0);
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL_SWP_DLY").toInt(), 1250);
    // delays outside the limits are brought into them
    unit.call(plainSource, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {499});
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL_SWP_DLY").toInt(), 500);
    unit.call(polSource, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {1501});
    QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL_SWP_DLY").toInt(), 1500);
    QVERIFY(unit.call(plainSource, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {1250}).toBool());
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {150}).toBool());
}

void tst_MeasMultiPolSource::foreignOwner_leavesAnotherProgramsHardwareAlone()
{
    // Another MPO program holds the optics; neither source ever held them.
    QCOMPARE(unit.nodeControl("mtv410_drv set holder MPOPOW"), QStringLiteral("OK"));
    QCOMPARE(unit.nodeControl("mtv410_drv set port 1"), QStringLiteral("OK"));
    unit.clearMcuLines();
    unit.setOwner("mpopow");
    QTest::qWait(700);
    QCOMPARE(unit.node("holder"), QStringLiteral("MPOPOW"));
    QCOMPARE(unit.node("port"), QStringLiteral("1"));
    QVERIFY2(unit.mcuLines().isEmpty(), qPrintable(unit.mcuLines().join(' ')));
    QCOMPARE(unit.value(polSource, "/MEAS_ACT").toBool(), false);
}

void tst_MeasMultiPolSource::activation_programsFiberOperationPointsAndFrequency()
{
    // The previous holder (MPOPOW above) is gone without letting go: the wait for it is bounded.
    unit.clearMcuLines();
    unit.setOwner(polSource);
    QString failure = wait(polSource, "/MEAS_ACT", true, 15000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(unit.node("holder").toLower(), polSource);
    // laser/LED selection 1 of source 1; running operation points from the fall-back calibration
    QCOMPARE(unit.node("port").toInt() & 0x30, 0x20);
    QCOMPARE(unit.node("op"), QStringLiteral("30,31"));
    QCOMPARE(unit.node("pow"), QStringLiteral("3000,3100"));
    QVERIFY(waitFor([&] { return unit.mcuLines("L01S001," + hex(21000)).size() == 1; }));
    const QStringList lines = unit.mcuLines("L");
    QCOMPARE(lines, (QStringList{"L01S001,0", "L02S001,0", "L00C001,1", "L01S001," + hex(21000)}));
}

void tst_MeasMultiPolSource::sweep_lightsEachFiberWithItsFrequency()
{
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {100}).toBool());
    unit.clearMcuLines();
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    // multimode output: source 1 is bit 2
    QVERIFY(waitFor([&] { return (unit.node("port").toInt() & 0x0f) == 0x04; }));
    QVERIFY(waitFor([&] { return !unit.systemCalls("setLaserLed(mfspol, 1)").isEmpty(); }));
    QVERIFY(!unit.call(polSource, "/SOUR_FIB_SEL_LIST", "setValue", {QVariant::fromValue(QDBusVariant(false)), 0, 0}).toBool());
    QVERIFY2(waitFor([&] { return unit.mcuLines("L00C001,").size() >= 13; }, 15000),
             qPrintable(unit.mcuLines().join(' ')));
    // every step: the fiber, then its frequency 2100 + 50 (n - 1) Hz in tenths
    const QStringList lines = unit.mcuLines("L");
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith("L00C001,"))
            continue;
        const int fiber = MpoTest::lastParameter(lines.at(i));
        QCOMPARE(lines.at(i + 1), "L01S001," + hex((2100 + 50 * (fiber - 1)) * 10));
    }
    const QStringList fibers = unit.mcuLines("L00C001,");
    for (int i = 1; i < fibers.size(); ++i)
        QCOMPARE(MpoTest::lastParameter(fibers.at(i)), MpoTest::lastParameter(fibers.at(i - 1)) % 12 + 1);

    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL_SWP_MODE", "setValue", {0}).toBool());
    QTest::qWait(300);
    const int count = unit.mcuLines("L00C001,").size();
    QTest::qWait(400);
    QCOMPARE(unit.mcuLines("L00C001,").size(), count);
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {false}).toBool());
    QVERIFY(waitFor([&] { return (unit.node("port").toInt() & 0x0f) == 0; }));
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL", "setValue", {1}).toBool());
}

void tst_MeasMultiPolSource::serviceCommands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("field");   // driver node field, or "fiber" for /SOUR_FIB_SEL
    QTest::addColumn<QString>("value");   // its value afterwards ("" for unchecked)
    QTest::addColumn<QString>("mcuLine"); // an MCU line the command sends ("" for none)

    QTest::newRow("channel 0") << ":CAL:SOUR:SEL:CHAN" << QStringList{"0"} << commandError << "fiber" << "1" << "";
    QTest::newRow("channel 13") << ":CAL:SOUR:SEL:CHAN" << QStringList{"13"} << commandError << "fiber" << "1" << "";
    QTest::newRow("channel -1") << ":CAL:SOUR:SEL:CHAN" << QStringList{"-1"} << commandError << "fiber" << "1" << "";
    QTest::newRow("channel 0x5") << ":CAL:SOUR:SEL:CHAN" << QStringList{"0x5"} << "" << "fiber" << "5"
                                 << "L00C001,5";
    QTest::newRow("channel with line break") << ":CAL:SOUR:SEL:CHAN" << QStringList{"7\n8"} << "Parser Error: -220"
                                             << "fiber" << "5" << "";
    QTest::newRow("AD5258_1 64") << ":WR:I2C:DVC" << QStringList{"AD5258_1", "64"} << illegalValue << "op" << "30,31" << "";
    QTest::newRow("AD5258_1 63") << ":WR:I2C:DVC" << QStringList{"AD5258_1", "63"} << "" << "op" << "63,31" << "";
    QTest::newRow("MCP4728_2 -1") << ":WR:I2C:DVC" << QStringList{"MCP4728_2", "-1"} << illegalValue << "pow" << "3000,3100" << "";
    QTest::newRow("MCP4728_2 4095") << ":WR:I2C:DVC" << QStringList{"MCP4728_2", "4095"} << "" << "pow" << "3000,4095" << "";
    QTest::newRow("PCF8574 not a number") << ":WR:I2C:DVC" << QStringList{"PCF8574", "abc"} << illegalValue << "" << "" << "";
    QTest::newRow("PCF8574 with line break") << ":WR:I2C:DVC" << QStringList{"PCF8574\n", "1"} << commandError << "" << "" << "";
    QTest::newRow("unknown chip") << ":WR:I2C:DVC" << QStringList{"FOO", "1"} << commandError << "" << "" << "";
    QTest::newRow("read DAC7571") << ":RD:I2C:DVC?" << QStringList{"DAC7571"} << commandError << "" << "" << "";
    QTest::newRow("read AD5258_1") << ":RD:I2C:DVC?" << QStringList{"AD5258_1"} << "63" << "" << "" << "";
    QTest::newRow("port 300") << ":CAL:SOUR:SET:PORT" << QStringList{"300"} << "" << "port" << "44" << "";
    QTest::newRow("mux 3") << ":CAL:SOUR:SET:MUX" << QStringList{"3"} << commandError << "port" << "12" << "";
    QTest::newRow("mux 0") << ":CAL:SOUR:SET:MUX" << QStringList{"0"} << "" << "port" << "28" << "";
    QTest::newRow("frequency NaN") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"nan"} << illegalValue << "" << "" << "";
    QTest::newRow("frequency inf") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"inf"} << illegalValue << "" << "" << "";
    QTest::newRow("frequency huge") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"1e300"} << illegalValue << "" << "" << "";
    QTest::newRow("frequency negative") << ":CAL:SOUR:LSR:FREQ2" << QStringList{"-5"} << illegalValue << "" << "" << "";
    QTest::newRow("frequency 2500") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"2500"} << "" << "" << "" << "L01S001,61a8";
    QTest::newRow("laser 2 on") << ":CAL:SOUR:ENAB:LSR2" << QStringList{"1"} << "" << "port" << "28" << "";
    QTest::newRow("laser 2 off") << ":CAL:SOUR:ENAB:LSR2" << QStringList{"0"} << "" << "port" << "20" << "";
}

void tst_MeasMultiPolSource::serviceCommands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, mcuLine);
    unit.clearMcuLines();
    QCOMPARE(unit.command(polSource, header, params), reply);
    if (field == QLatin1String("fiber"))
        QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL").toString(), value);
    else if (!field.isEmpty())
        QCOMPARE(unit.node(field), value);
    if (!mcuLine.isEmpty())
        QVERIFY2(waitFor([&] { return unit.mcuLines().contains(mcuLine); }, 3000), qPrintable(unit.mcuLines().join(' ')));
}

void tst_MeasMultiPolSource::polaritySource_calDataActReadsTheDeviceData()
{
    // The polarity source exports no calibration settings: it takes the values from the file.
    // Fiber 5 is selected, source 2 was the last switched on.
    QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL").toInt(), 5);
    {
        DevDataMgrMpoSource file("/norv/calibfs/ConfigFile_mposource.dat");
        QVERIFY(file.setValue("cCalW2", 44));
        QVERIFY(file.setValue("dacwlen2fib5", 2345));
    }
    QCOMPARE(unit.command(polSource, ":CAL:DATA:ACT"), QString());
    QVERIFY(waitFor([&] { return unit.node("pow") == QLatin1String("3000,2345"); }, 3000));
    QCOMPARE(unit.node("op"), QStringLiteral("30,44"));
}

void tst_MeasMultiPolSource::handOver_suspendsTheMcuBeforeTheNextOwnerTakesIt()
{
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return (unit.node("port").toInt() & 0x0f) != 0; }));
    unit.clearMcuLines();
    unit.call("system", "/APP_ID_VSBL", "setValue", {QVariant::fromValue(QDBusVariant(QStringLiteral("MPOSOURCE")))});
    // the visible plain source claims the group; the polarity source goes dark and suspends
    QString failure = wait(plainSource, "/MEAS_ACT", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(unit.system("/SHRD_RSC", "getValue", {"MTV_410"}).toString(), plainSource);
    QCOMPARE(unit.node("holder").toLower(), plainSource);
    QCOMPARE(unit.value(polSource, "/MEAS_ACT").toBool(), false);
    // the plain source's set-up comes after the suspend: multimode output, no modulation (its
    // lines follow the activation through the MCU's queue)
    QVERIFY2(waitFor([&] {
                 const QStringList lines = unit.mcuLines();
                 const int suspend = lines.indexOf("S01E001,2");
                 return suspend >= 0 && lines.indexOf("L01S001,0", suspend) > suspend;
             }),
             qPrintable(unit.mcuLines().join(' ')));
    QCOMPARE(unit.node("port").toInt() & 0x0f, 0);
    QVERIFY(!unit.call(polSource, "/SOUR_ENAB_LSR", "isChangeable").toBool());
    QTest::qWait(300);
}

void tst_MeasMultiPolSource::serviceCommandsWithoutTheHardware_areRefused_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("laser 1") << ":CAL:SOUR:ENAB:LSR1" << QStringList{"1"};
    QTest::newRow("mux") << ":CAL:SOUR:SET:MUX" << QStringList{"1"};
    QTest::newRow("frequency") << ":CAL:SOUR:LSR:FREQ1" << QStringList{"2500"};
    QTest::newRow("port") << ":CAL:SOUR:SET:PORT" << QStringList{"15"};
    QTest::newRow("read chip") << ":RD:I2C:DVC?" << QStringList{"PCF8574"};
    QTest::newRow("write chip") << ":WR:I2C:DVC" << QStringList{"PCF8574", "15"};
    QTest::newRow("calibration") << ":CAL:DATA:ACT" << QStringList{};
}

void tst_MeasMultiPolSource::serviceCommandsWithoutTheHardware_areRefused()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    const QString port = unit.node("port");
    unit.clearMcuLines();
    QCOMPARE(unit.command(polSource, header, params), commandError);
    QCOMPARE(unit.node("port"), port);
    QTest::qWait(100);
    QVERIFY2(unit.mcuLines().isEmpty(), qPrintable(unit.mcuLines().join(' ')));
}

void tst_MeasMultiPolSource::settingsWithoutTheHardware_leaveTheOpticsAlone()
{
    // The plain source holds the optics: the polarity source keeps a new fiber without
    // programming it, and programs it when it takes the optics again.
    const QString state = unit.node("port") + unit.node("op") + unit.node("pow");
    unit.clearMcuLines();
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL", "setValue", {9}).toBool());
    QCOMPARE(unit.value(polSource, "/SOUR_FIB_SEL").toInt(), 9);
    QTest::qWait(300);
    QCOMPARE(unit.node("port") + unit.node("op") + unit.node("pow"), state);
    QVERIFY2(unit.mcuLines().isEmpty(), qPrintable(unit.mcuLines().join(' ')));
}

void tst_MeasMultiPolSource::plainSource_stepsOverEnabledFibersWithoutModulation()
{
    // only fibers 3 and 7 enabled, 7 selected
    QVERIFY(unit.call(plainSource, "/SOUR_FIB_SEL_LIST", "setValue",
                      {QVariant(QVariantList{false, false, true, false, false, false, true, false, false, false, false, false})})
                .toBool());
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL").toInt(), 3);
    QVERIFY(unit.call(plainSource, "/SOUR_FIB_SEL", "setValue", {7}).toBool());
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("L00C001,7"); }));
    unit.clearMcuLines();
    QCOMPARE(unit.command(plainSource, ":SOUR:FIB:SEL:INCR"), QString());
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL").toInt(), 3);
    QCOMPARE(unit.command(plainSource, ":SOUR:FIB:SEL:DECR"), QString());
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL").toInt(), 7);
    QVERIFY(waitFor([&] { return unit.mcuLines("L00C001,").size() == 2; }));
    QCOMPARE(unit.mcuLines("L00C001,"), (QStringList{"L00C001,3", "L00C001,7"}));
    QVERIFY(unit.mcuLines("L01S").isEmpty());
    QVERIFY(unit.mcuLines("L02S").isEmpty());
    // a fiber outside the list or disabled is a command error
    QCOMPARE(unit.command(plainSource, ":CAL:SOUR:SEL:CHAN", {"4"}), commandError);
    QCOMPARE(unit.value(plainSource, "/SOUR_FIB_SEL").toInt(), 7);
    QVERIFY(unit.call(plainSource, "/SOUR_FIB_SEL_LIST", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, -1}).toBool());
}

void tst_MeasMultiPolSource::plainSource_takesNewCalibrationWithCalDataAct()
{
    QCOMPARE(unit.value(plainSource, "/DEV_DATA_SOUR_DAC_CAL_WLEN2_FIB12").toInt(), 0);
    QVERIFY(unit.call(plainSource, "/SOUR_FIB_SEL", "setValue", {7}).toBool());
    QVERIFY(unit.call(plainSource, "/DEV_DATA_SOUR_DAC_CAL_WLEN1_FIB7", "setValue",
                      {QVariant::fromValue(QDBusVariant(1234))})
                .toBool());
    // source 1 is the active one until another is switched on
    QCOMPARE(unit.command(plainSource, ":CAL:DATA:ACT"), QString());
    QVERIFY(waitFor([&] { return unit.node("pow").startsWith("1234,"); }, 3000));
}

void tst_MeasMultiPolSource::standbyAndResume_ofTheHolder()
{
    unit.clearMcuLines();
    unit.call(plainSource, "/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(unit.call(plainSource, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(),
             QStringLiteral("ReadyForStandby"));
    unit.call(polSource, "/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(unit.call(polSource, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(),
             QStringLiteral("ReadyForStandby"));
    unit.call(polSource, "/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(unit.call(polSource, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QStringLiteral("Running"));
    unit.call(plainSource, "/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(unit.call(plainSource, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QStringLiteral("Running"));
    // only the holder sets its optics up again; the initialisation request goes last
    QVERIFY(waitFor([&] { return unit.mcuLines().contains("S01E001,1"); }, 3000));
    const QStringList lines = unit.mcuLines();
    QCOMPARE(lines.last(), QStringLiteral("S01E001,1"));
    QCOMPARE(lines.count("S01E001,1"), 1);
    QCOMPARE(unit.value(plainSource, "/MEAS_ACT").toBool(), true);
}

void tst_MeasMultiPolSource::lostSuspendAnswer_nextOwnerTakesOverAfterTheBound()
{
    // The MCU never answers the suspend request: the holder lets the optics go after its wait.
    unit.setScript([](const QByteArray &line, QByteArray &answer) {
        if (line != "S01E001,2")
            return false;
        answer.clear();
        return true;
    });
    QElapsedTimer clock;
    clock.start();
    unit.setOwner(polSource);
    QString failure = wait(polSource, "/MEAS_ACT", true, 15000);
    if (!failure.isEmpty())
        qWarning().noquote() << "--- polarity source\n" << unit.log(polSource) << "\n--- plain source\n" << unit.log(plainSource);
    QVERIFY(failure.isEmpty());
    QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(unit.node("holder").toLower(), polSource);
    QCOMPARE(unit.value(plainSource, "/MEAS_ACT").toBool(), false);
    unit.setScript(nullptr);
}

void tst_MeasMultiPolSource::ownerAwayAndBack_whileTheSuspendIsPending_data()
{
    // how long the MCU keeps the answer to the suspend request (-1: it never answers, the
    // program's wait for it runs out)
    QTest::addColumn<int>("answerAfterMs");
    QTest::newRow("answered after the owner is back") << 800;
    QTest::newRow("unanswered") << -1;
}

// The polarity source gives the optics up and, before the MCU has answered its suspend request,
// the system names it again (the user went home and came straight back): it keeps them and
// measures; the late answer or the end of the wait for it ends nothing.
void tst_MeasMultiPolSource::ownerAwayAndBack_whileTheSuspendIsPending()
{
    QFETCH(int, answerAfterMs);
    QCOMPARE(unit.node("holder").toLower(), polSource);
    QString failure = wait(polSource, "/MEAS_ACT", true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = unit.awayAndBackWhileSuspending(polSource, QStringLiteral("revo1mfs"), answerAfterMs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // it drives the optics: the source lights the selected fiber
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY2(waitFor([&] { return (unit.node("port").toInt() & 0x0f) != 0; }), qPrintable(unit.log(polSource)));
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {false}).toBool());
}

void tst_MeasMultiPolSource::endedBySigterm_switchesTheSourcesOff()
{
    QCOMPARE(unit.node("holder").toLower(), polSource);
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL_SWP_MODE", "setValue", {0}).toBool());
    QVERIFY(unit.call(polSource, "/SOUR_FIB_SEL", "setValue", {4}).toBool());
    QVERIFY(unit.call(polSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return (unit.node("port").toInt() & 0x0f) != 0; }));
    const int ledOff = unit.systemCalls("setLaserLed(mfspol, 0)").size();
    unit.stopProgram(polSource); // SIGTERM
    QCOMPARE(unit.node("port").toInt() & 0x0f, 0);
    QVERIFY(waitFor([&] { return unit.systemCalls("setLaserLed(mfspol, 0)").size() > ledOff; }));
    QVERIFY(unit.startProgram("MeasMultiPolSource", polSource));
}

void tst_MeasMultiPolSource::restoredSweepDelay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("atStart");
    QTest::newRow("polarity 500") << "MeasMultiPolSource" << polSource << 500 << 150;
    QTest::newRow("polarity 100") << "MeasMultiPolSource" << polSource << 100 << 100;
    QTest::newRow("plain 600") << "MeasMultiSource" << plainSource << 600 << 1250;
    QTest::newRow("plain 3000") << "MeasMultiSource" << plainSource << 3000 << 3000;
}

void tst_MeasMultiPolSource::restoredSweepDelay()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(int, stored);
    QFETCH(int, atStart);
    QVERIFY(unit.call(appId, "/SOUR_FIB_SEL_SWP_DLY", "setValue", {stored}).toBool());
    QCOMPARE(unit.value(appId, "/SOUR_FIB_SEL_SWP_DLY").toInt(), stored);
    // the setups are stored before standby
    unit.call(appId, "/MEAS_APPL_OBJ", "prepareToStandby");
    unit.stopProgram(appId);
    QVERIFY(unit.startProgram(program, appId));
    QCOMPARE(unit.value(appId, "/SOUR_FIB_SEL_SWP_DLY").toInt(), atStart);
}

QTEST_GUILESS_MAIN(tst_MeasMultiPolSource)
#include "tst_measmultipolsource.moc"
