// The run command's pairs of configuration and peer that start a second unit (the fiber bench,
// the MPO Tier 1 pair), as a user starts them: the home screen's start completes in seconds with
// every application of the configuration ready and no other; each unit has a serial number of
// its own; the device description service and "*IDN?" give the same maker, model and serial.
// And the programs without a screen as a station reaches them on the bus: the PON emulator
// drives the FPGA on its line, the MPO polarity source on one unit is mapped by the polarity
// receiver on the other (also when their MPO MCUs pause, and when the lit source is killed), the
// photodiode-array test goes on testing once its MCU is back.
#include "instrumentrun.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

class RunConfigurationsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsComplete_data();
    void startsComplete();
    void ponEmulator_drivesItsFpga();
    void polarityPair_sourceOnOneUnitMeterOnTheOther();
    void polarityPair_pausedMcusAndKilledSource();
    void arrayTest_afterItsMcuReturns();

private:
    // The polarity pair of the MPO source unit's run: this unit's optics to the lit polarity
    // source, the partner's to the polarity receiver; what failed, empty when it came up.
    static QString startPolarityPair(InstrumentRun &run);
};

QString RunConfigurationsTest::startPolarityPair(InstrumentRun &run)
{
    const QString group = QStringLiteral("MTV_410");
    if (!run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_REVO1MFS")},
                    {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mpomcu")}}))
        return run.error();
    const auto owner = [](const QString &app) { return QVariant::fromValue(QDBusVariant(app)); };
    // once the run command has handed the partner's optics to its MPO Tier 1 receiver
    if (!InstrumentRun::waitFor([&] {
            return !run.call(QStringLiteral("mfspol"), QStringLiteral("/MEAS_APPL_OBJ"),
                             QStringLiteral("getMeasApplicationStatus")).isEmpty()
                   && !run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/MEAS_APPL_OBJ"),
                                       QStringLiteral("getMeasApplicationStatus")).isEmpty()
                   && run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"),
                                      {group}).value(0).toString() == QLatin1String("revo1mfr");
        }, 60000))
        return QStringLiteral("the polarity programs did not come up:\n") + run.output().right(900);
    // (the MPO Tier 1 source claims the optics when the instrument's start is complete and the
    // home screen shows: after that)
    if (!InstrumentRun::waitFor([&] {
            return run.value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool()
                   && run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group})
                          .value(0).toString() == QLatin1String("revo1mfs");
        }, 60000))
        return QStringLiteral("the MPO Tier 1 source did not take the optics at the end of the start");
    run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {group, owner(QStringLiteral("mfspol"))});
    run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
                    {group, owner(QStringLiteral("mfrpol"))});
    if (!InstrumentRun::waitFor([&] { return run.value(QStringLiteral("mfspol"), QStringLiteral("/MEAS_ACT")).toBool(); }, 20000))
        return QStringLiteral("the polarity source did not take the optics:\n") + run.logTail(QStringLiteral("MeasMultiPolSource"));
    if (!InstrumentRun::waitFor([&] {
            return run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/MEAS_ACT"), QStringLiteral("getValue")).value(0).toBool();
        }, 20000))
        return QStringLiteral("the polarity receiver did not take the partner's optics");
    if (!run.call(QStringLiteral("mfspol"), QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {true}).value(0).toBool())
        return QStringLiteral("the polarity source refused its light:\n") + run.logTail(QStringLiteral("MeasMultiPolSource"));
    return QString();
}

void RunConfigurationsTest::startsComplete_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("peer");
    // the applications of the configuration that have a GUI
    QTest::addColumn<QStringList>("apps");
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "bench"
                             << QStringList{"DORI1ZE", "RETURNLOSS", "BBPOWFULL", "LASER", "RAZEDU"};
    QTest::newRow("revo1") << "CONFIG_REVO1" << "bench" << QStringList{"REVO1", "BBPOWFULL", "LASER", "RAZEDU"};
    // (the polarity source, MFSPOL, has no GUI: the home screen starts none for it)
    QTest::newRow("revo1mfs") << "CONFIG_REVO1MFS" << "mpomcu" << QStringList{"REVO1MFS", "MPOSOURCE", "RAZEDU"};
}

void RunConfigurationsTest::startsComplete()
{
    QFETCH(QString, configuration);
    QFETCH(QString, peer);
    QFETCH(QStringList, apps);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), peer}}),
             qPrintable(run.error()));
    // The home screen waits for every application it started (5 s a look, a minute at most):
    // with all of them up it reports the start complete at one of its first looks.
    const bool complete = InstrumentRun::waitFor([&] {
        return run.value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool();
    }, 40000);
    QVERIFY2(complete, qPrintable(run.logTail(QStringLiteral("GuiLobby"))));
    qInfo("start complete after %.1f s", clock.elapsed() / 1000.0);
    QStringList ready = run.call(QStringLiteral("system"), QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getAllKeys"))
                            .value(0).toStringList();
    ready.removeAll(QStringLiteral("SYSTEM"));
    ready.sort();
    QStringList expected = apps;
    expected.sort();
    QCOMPARE(ready, expected);
    for (const QString &app : qAsConst(apps))
        QVERIFY2(run.call(QStringLiteral("system"), QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getValue"), {app})
                     .value(0).toBool(),
                 qPrintable(app + QStringLiteral(" not ready\n") + run.logTail(QStringLiteral("GuiLobby"))));
    QVERIFY2(!run.logTail(QStringLiteral("GuiLobby"), 200).contains(QLatin1String("did not become ready")),
             qPrintable(run.logTail(QStringLiteral("GuiLobby"))));

    // "*IDN?": maker, name (the model), instrument number, serial number, software version.
    const QStringList idn = run.remote(QStringLiteral("system"), QStringLiteral("*IDN?")).split(QLatin1Char(','));
    QVERIFY2(idn.size() >= 5, qPrintable(idn.join(QLatin1Char(','))));
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("10"),
                                        QStringLiteral("http://127.0.0.1:%1/device.xml").arg(run.devinfodPort())});
    QVERIFY(curl.waitForFinished(15000));
    const QString description = QString::fromUtf8(curl.readAllStandardOutput());
    auto element = [&description](const QString &name) {
        const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
        return pattern.match(description).captured(1);
    };
    QCOMPARE(element(QStringLiteral("manufacturer")), idn.at(0));
    QCOMPARE(element(QStringLiteral("model")), idn.at(1));
    QCOMPARE(element(QStringLiteral("number")), idn.at(2));
    QCOMPARE(element(QStringLiteral("serial")), idn.at(3));

    const QString own = run.value(QStringLiteral("system"), QStringLiteral("/DEV_DATA_SER_NUMB"), QStringLiteral("getString")).toString();
    const QString partner = run.partnerCall(QStringLiteral("system"), QStringLiteral("/DEV_DATA_SER_NUMB"),
                                            QStringLiteral("getString")).value(0).toString();
    QCOMPARE(own, idn.at(3));
    QVERIFY2(!partner.isEmpty() && partner != own, qPrintable(own + QStringLiteral(" / ") + partner));
}

void RunConfigurationsTest::ponEmulator_drivesItsFpga()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_PONEMU")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("fpga")}}),
             qPrintable(run.error()));
    // the emulator's FPGA, and only the emulator, on the line: it identifies itself
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(QStringLiteral("ponemu"), QStringLiteral("/FPGA_IDN")).toString()
                        == QLatin1String("V1.2  2026/12/17");
             }, 60000),
             qPrintable(run.value(QStringLiteral("ponemu"), QStringLiteral("/FPGA_IDN")).toString() + QLatin1Char('\n')
                        + run.logTail(QStringLiteral("MeasPonSim"))));
    QVERIFY(run.call(QStringLiteral("ponextended"), QStringLiteral("/MEAS_APPL_OBJ"),
                     QStringLiteral("getMeasApplicationStatus")).isEmpty());
    QVERIFY(run.call(QStringLiteral("ponemu"), QStringLiteral("/SOUR_OLT_ENAB"), QStringLiteral("setValue"), {true})
                .value(0).toBool());
    QCOMPARE(run.remote(QStringLiteral("ponemu"), QStringLiteral(":DVLP:FPGA:RD?"), {QStringLiteral("280"), QStringLiteral("1")}),
             QStringLiteral("1"));
    QVERIFY(run.call(QStringLiteral("ponemu"), QStringLiteral("/SOUR_GPON_GTC_PCBD_PLOAM_SEL"), QStringLiteral("setValue"), {3})
                .value(0).toBool());
    // message id 3 in the second byte of the PLOAM buffer's first word
    QCOMPARE(run.remote(QStringLiteral("ponemu"), QStringLiteral(":DVLP:FPGA:RD?"), {QStringLiteral("320"), QStringLiteral("1")}),
             QStringLiteral("ff037b4e"));
}

void RunConfigurationsTest::polarityPair_sourceOnOneUnitMeterOnTheOther()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString failed = startPolarityPair(run);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const auto polarity = [&] {
        return run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/FIB_POL"), QStringLiteral("getValue")).value(0).toInt();
    };
    const auto verdict = [&] {
        return run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/TEST_RSLT"), QStringLiteral("getValue")).value(0).toInt();
    };
    QVERIFY2(InstrumentRun::waitFor([&] { return polarity() == 1 && verdict() == 0; }, 30000),
             qPrintable(QString::number(polarity()) + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasMultiPolSource"))));
    QCOMPARE(run.socketLine(QStringLiteral("mpomcusim.sock"), QStringLiteral("polarity B")), QStringLiteral("OK"));
    // what the receiver saw before ages out of its window
    QVERIFY(InstrumentRun::waitFor([&] { return polarity() == 2 && verdict() == 0; }, 30000));
}

// The polarity pair under faults. Both units' MPO MCUs (one simulator) stop for a few seconds
// and go on: the maps measured meanwhile and after it are shown, but a map is offered for
// storing only when it is what the link carries. Then the lit polarity source is killed: its
// light goes out and the instrument's laser lamp with it, and the plain MPO source that takes the
// optics next lights nothing it does not report.
void RunConfigurationsTest::polarityPair_pausedMcusAndKilledSource()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString failed = startPolarityPair(run);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString receiver = QStringLiteral("mfrpol");
    // the source fiber found on each receive fiber, "1,2,...,12" on a straight link
    const auto map = [&] {
        return run.partnerCall(receiver, QStringLiteral("/FIB_MAP"), QStringLiteral("getString")).value(0).toString();
    };
    const auto offered = [&] {
        return run.partnerCall(receiver, QStringLiteral("/STOR_AVLB"), QStringLiteral("getValue")).value(0).toBool();
    };
    const QString straight = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12");
    QVERIFY2(InstrumentRun::waitFor([&] { return map() == straight && offered(); }, 30000),
             qPrintable(run.logTail(QStringLiteral("MeasMultiPolSource"))));

    // the MCUs stop and go on: while the maps are not the link's, none is offered
    const qint64 mcu = run.startedPid(QStringLiteral("mpomcusim"));
    QVERIFY(mcu > 0);
    ::kill(pid_t(mcu), SIGSTOP);
    QTest::qWait(5000);
    ::kill(pid_t(mcu), SIGCONT);
    QElapsedTimer clock;
    clock.start();
    int offeredRight = 0;
    while (clock.elapsed() < 15000) {
        const QString before = map();
        const bool storable = offered();
        if (storable && map() == before) {
            QVERIFY2(before == straight, qPrintable(QStringLiteral("a map offered for storing %1 s after the MCUs went on: ")
                                                        .arg(clock.elapsed() / 1000.0) + before));
            ++offeredRight;
        }
        QTest::qWait(100);
    }
    QVERIFY2(offeredRight > 0, "the link's map was not offered again");

    // the lit source killed: its light goes out with it, and the lamp that tells it
    const auto port = [&] {
        const QString state = run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")});
        return state.section(QLatin1String(" port="), 1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    QVERIFY2(port() & 0x0f, qPrintable(run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")})));
    QVERIFY(run.value(QStringLiteral("system"), QStringLiteral("/SOUR_ENAB_LSR")).toBool());
    QVERIFY(run.killProcess(QStringLiteral("mfspol")));
    QVERIFY2(InstrumentRun::waitFor([&] { return (port() & 0x0f) == 0; }, 10000),
             qPrintable(run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")})));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(QStringLiteral("system"), QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 5000));
    // the receiver maps no fiber of it any more and offers nothing
    QVERIFY2(InstrumentRun::waitFor([&] { return !offered() && map().section(QLatin1Char(','), 6, 6) != QLatin1String("7"); }, 15000),
             qPrintable(run.logTail(QStringLiteral("MeasMultiPolMeter"))));

    // light a holder left on, as one ended without giving the optics up leaves it: the plain MPO
    // source that takes the optics puts it out, its own light staying off as it reports
    QVERIFY(run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("set"), QStringLiteral("port"), QStringLiteral("36")})
                .startsWith(QLatin1String("OK")));
    run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
             {QStringLiteral("MTV_410"), QVariant::fromValue(QDBusVariant(QStringLiteral("mposource")))});
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("mposource"), QStringLiteral("/MEAS_ACT")).toBool(); }, 20000));
    QVERIFY(!run.value(QStringLiteral("mposource"), QStringLiteral("/SOUR_ENAB_LSR")).toBool());
    QCOMPARE(port() & 0x0f, 0);
}

// The MPO MCU simulator killed while the array is idle and started again by hand: every test after
// it runs as on a fresh start, a healthy array passing in the time a test takes.
void RunConfigurationsTest::arrayTest_afterItsMcuReturns()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_PDA12TEST")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mpomcu")},
                        {QStringLiteral("MPOMCUSIM_PDA12"), QStringLiteral("1")}}),
             qPrintable(run.error()));
    const QString app = QStringLiteral("pda12test");
    // one test: its result once its flag is back to false (empty: no end within the time)
    const auto test = [&] {
        if (!run.remote(app, QStringLiteral(":FETC:PDA:RSLT")).isEmpty())
            return QStringLiteral("(refused)");
        // (the flag rises on the next tick of the process)
        InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/PDA_TEST_BUSY")).toBool(); }, 1000);
        if (!InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/PDA_TEST_BUSY")).toBool(); }, 20000))
            return QString();
        return run.value(app, QStringLiteral("/PDA_TEST_RSLT")).toString();
    };
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0)
                        == QLatin1String("Running");
             }, 60000),
             qPrintable(run.output()));
    QString result = test();
    QVERIFY2(result.startsWith(QLatin1String("0,")), qPrintable(result + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasArrayTest"))));

    const qint64 mcu = run.startedPid(QStringLiteral("mpomcusim"));
    QVERIFY(mcu > 0);
    ::kill(pid_t(mcu), SIGKILL);
    QVERIFY(InstrumentRun::waitFor([&] { return ::kill(pid_t(mcu), 0) != 0; }, 10000));
    QVERIFY(run.startAgain(QStringLiteral("mpomcusim"), {QStringLiteral("ttymxc1")}));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.socketLine(QStringLiteral("mpomcusim.sock"), QStringLiteral("pda state")).startsWith(QLatin1String("OK")); }, 10000),
             "the MCU simulator did not come back");
    for (int round = 1; round <= 3; ++round) {
        result = test();
        QVERIFY2(result.startsWith(QLatin1String("0,")),
                 qPrintable(QStringLiteral("test %1 after the MCU's return: \"%2\"\n").arg(round).arg(result)
                            + run.logTail(QStringLiteral("MeasArrayTest"))));
    }
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    RunConfigurationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runconfigurations.moc"
