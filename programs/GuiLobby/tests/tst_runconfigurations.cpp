// The run command's pairs of configuration and peer that start a second unit (the fiber bench,
// the MPO Tier 1 pair), as a user starts them: the home screen's start completes in seconds with
// every application of the configuration ready and no other; each unit has a serial number of
// its own; the device description service and "*IDN?" give the same maker, model and serial.
// And the programs without a screen as a station reaches them on the bus: the PON emulator
// drives the FPGA on its line, the MPO polarity source on one unit is mapped by the polarity
// receiver on the other. The first-generation Tier 1 pair on the fiber bench: a second instance
// of the Local unit's program ends at once and the pair holds; the Remote unit asleep while the
// Local unit's program is killed and started again twice, the pair links again once it wakes.
// The instrument's own access point, switched on from the home screen's Wi-Fi page, shows the
// key a device joins it with. And every measurement program, started while another process holds
// its bus name, says so and ends before it opens a device.
#include "instrumentrun.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class RunConfigurationsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsComplete_data();
    void startsComplete();
    void ponEmulator_drivesItsFpga();
    void polarityPair_sourceOnOneUnitMeterOnTheOther();
    void revo1Pair_secondInstanceEndsAndThePairHolds();
    void revo1Pair_linksAgainAfterTheRemoteUnitsStandby();
    void ownAccessPoint_keyShownWhereItIsSwitchedOn();
    void secondInstance_endsBeforeItOpensAnyDevice_data();
    void secondInstance_endsBeforeItOpensAnyDevice();

private:
    // Starts the bench's first-generation Tier 1 pair, this unit the Local one, and waits until
    // both sit synchronised in the idle state.
    bool startRevo1Pair(InstrumentRun &run);
    static bool revo1PairSynchronised(InstrumentRun &run);
};

namespace {
const char *const secondInstanceText = "Another instance is running";

// One call to the run's simulated NetworkManager (its system bus), the reply as JSON (busctl's).
QJsonValue networkManager(const InstrumentRun &run, const QStringList &call)
{
    QFile address(run.root() + QStringLiteral("/var/tmp/nmsim.address"));
    if (!address.open(QIODevice::ReadOnly))
        return QJsonValue();
    QProcess busctl;
    busctl.start(QStringLiteral("busctl"), QStringList{QStringLiteral("--address=") + QString::fromUtf8(address.readAll()).trimmed(),
                                                        QStringLiteral("--json=short"), QStringLiteral("call"),
                                                        QStringLiteral("org.freedesktop.NetworkManager")} + call);
    if (!busctl.waitForFinished(10000) || busctl.exitCode() != 0)
        return QJsonValue();
    return QJsonDocument::fromJson(busctl.readAllStandardOutput()).object().value(QStringLiteral("data"));
}

// The pre-shared key of NetworkManager's profile named id; empty when there is none.
QString profileKey(const InstrumentRun &run, const QString &id)
{
    const QJsonValue paths = networkManager(run, {QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                                  QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                                  QStringLiteral("ListConnections")});
    for (const QJsonValue &path : paths.toArray().at(0).toArray()) {
        const QJsonObject settings = networkManager(run, {path.toString(),
                                                          QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                                          QStringLiteral("GetSettings")})
                                         .toArray().at(0).toObject();
        const auto field = [&settings](const char *group, const char *name) {
            return settings.value(QLatin1String(group)).toObject().value(QLatin1String(name)).toObject()
                .value(QStringLiteral("data")).toString();
        };
        if (field("connection", "id") == id)
            return field("802-11-wireless-security", "psk");
    }
    return QString();
}
} // namespace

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
    const QString group = QStringLiteral("MTV_410");
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_REVO1MFS")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mpomcu")}}),
             qPrintable(run.error()));
    const auto owner = [](const QString &app) { return QVariant::fromValue(QDBusVariant(app)); };
    // this unit's optics to the polarity source, the partner's to the polarity receiver, once the
    // run command has handed the partner's to its MPO Tier 1 receiver
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return !run.call(QStringLiteral("mfspol"), QStringLiteral("/MEAS_APPL_OBJ"),
                                  QStringLiteral("getMeasApplicationStatus")).isEmpty()
                        && !run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/MEAS_APPL_OBJ"),
                                            QStringLiteral("getMeasApplicationStatus")).isEmpty()
                        && run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"),
                                           {group}).value(0).toString() == QLatin1String("revo1mfr");
             }, 60000),
             qPrintable(run.output()));
    run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {group, owner(QStringLiteral("mfspol"))});
    run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
                    {group, owner(QStringLiteral("mfrpol"))});
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("mfspol"), QStringLiteral("/MEAS_ACT")).toBool(); }, 20000));
    QVERIFY(InstrumentRun::waitFor([&] {
        return run.partnerCall(QStringLiteral("mfrpol"), QStringLiteral("/MEAS_ACT"), QStringLiteral("getValue")).value(0).toBool();
    }, 20000));
    QVERIFY(run.call(QStringLiteral("mfspol"), QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {true}).value(0).toBool());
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

bool RunConfigurationsTest::revo1PairSynchronised(InstrumentRun &run)
{
    const auto partner = [&run](const char *path, const char *method) {
        return run.partnerCall(QStringLiteral("revo1"), QString::fromLatin1(path), QString::fromLatin1(method)).value(0);
    };
    return run.call(QStringLiteral("revo1"), QStringLiteral("/REVO1_OBJECT"), QStringLiteral("getStateMachineStatus"))
               .value(0).toString() == QLatin1String("MeasIdle")
        && run.value(QStringLiteral("revo1"), QStringLiteral("/INST_SYNC")).toBool()
        && partner("/REVO1_OBJECT", "getStateMachineStatus").toString() == QLatin1String("MeasIdle")
        && partner("/INST_SYNC", "getValue").toBool();
}

bool RunConfigurationsTest::startRevo1Pair(InstrumentRun &run)
{
    if (!run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_REVO1")},
                    {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("bench")}})) {
        qWarning().noquote() << run.error();
        return false;
    }
    const bool up = InstrumentRun::waitFor([&] {
        return run.value(QStringLiteral("revo1"), QStringLiteral("/DEV_TYPE")).isValid()
            && run.setValue(QStringLiteral("revo1"), QStringLiteral("/DEV_TYPE"), 0);
    }, 60000);
    if (!up || !InstrumentRun::waitFor([&] { return revo1PairSynchronised(run); }, 120000)) {
        qWarning().noquote() << "the pair did not synchronise\n" << run.logTail(QStringLiteral("MeasCert"), 60);
        return false;
    }
    return true;
}

// Two processes of one program on one unit drive one head: a second one, started while the
// first runs, ends with a message before it touches the optics, and the pair stays linked.
void RunConfigurationsTest::revo1Pair_secondInstanceEndsAndThePairHolds()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY(startRevo1Pair(run));
    const uint first = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.revo1")).value();
    QVERIFY(run.startAgain(QStringLiteral("MeasCert")));
    const int status = run.waitForEndOfStartedAgain(30000);
    QFile log(run.root() + QStringLiteral("/var/log/MeasCert-again.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString output = QString::fromUtf8(log.readAll());
    QVERIFY2(status > 0, qPrintable(QStringLiteral("status %1\n").arg(status) + output.right(2000)));
    QVERIFY2(output.contains(QLatin1String(secondInstanceText)) && output.contains(QString::number(first)),
             qPrintable(output.right(2000)));
    // nothing of the head was opened: neither the driver nor a serial line
    QVERIFY2(!output.contains(QLatin1String("registerDriver")) && !output.contains(QLatin1String("ttymxc")),
             qPrintable(output.right(2000)));
    QCOMPARE(run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.revo1")).value(), first);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 5000) {
        QVERIFY2(revo1PairSynchronised(run), qPrintable(run.logTail(QStringLiteral("MeasCert"), 40)));
        QTest::qWait(250);
    }
}

// The Remote unit goes to standby (as its auto-off sends it) and the Local unit's program is
// killed and started again twice meanwhile: each time the Local unit calls with its tone and
// keeps calling, for a sleeping unit shows it nothing to link with; woken, the Remote unit
// links again within seconds.
void RunConfigurationsTest::revo1Pair_linksAgainAfterTheRemoteUnitsStandby()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY(startRevo1Pair(run));
    const auto localState = [&run] {
        return run.call(QStringLiteral("revo1"), QStringLiteral("/REVO1_OBJECT"), QStringLiteral("getStateMachineStatus"))
            .value(0).toString();
    };
    const auto remoteState = [&run] {
        return run.partnerCall(QStringLiteral("revo1"), QStringLiteral("/REVO1_OBJECT"),
                               QStringLiteral("getStateMachineStatus")).value(0).toString();
    };
    // (a process still starting would miss the request, and the unit would wait for it)
    QVERIFY(InstrumentRun::waitFor([&] {
        for (const char *app : {"system", "revo1", "laser", "bbpowfull"})
            if (run.partnerCall(QString::fromLatin1(app), QStringLiteral("/MEAS_APPL_OBJ"),
                                QStringLiteral("getMeasApplicationStatus")).value(0).toString() != QLatin1String("Running"))
                return false;
        return true;
    }, 60000));
    QCOMPARE(run.partnerCall(QStringLiteral("system"), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"),
                             {QStringLiteral(":STBY"), QString(), QString(), QString(), QString()}).value(0).toString(),
             QString());
    QVERIFY2(InstrumentRun::waitFor([&] { return remoteState() == QLatin1String("Stopped"); }, 30000),
             qPrintable(remoteState()));
    QFile log(run.root() + QStringLiteral("/var/log/MeasCert-again.log"));
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(run.killProcess(QStringLiteral("revo1")));
        const qint64 from = QFileInfo(log.fileName()).size();
        QVERIFY(run.startAgain(QStringLiteral("MeasCert")));
        QVERIFY2(InstrumentRun::waitFor([&] { return localState() == QLatin1String("LocalRequestLink"); }, 60000),
                 qPrintable(localState()));
        QElapsedTimer calling;
        calling.start();
        while (calling.elapsed() < 8000) {
            const QString state = localState();
            QVERIFY2(state == QLatin1String("LocalRequestLink") && !run.value(QStringLiteral("revo1"), QStringLiteral("/INST_CNCT")).toBool(),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(state)));
            QTest::qWait(200);
        }
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(from);
        const QByteArray since = log.readAll();
        log.close();
        QVERIFY2(!since.contains("State SignalReceived"), since.right(3000).constData());
        QCOMPARE(remoteState(), QStringLiteral("Stopped"));
    }
    // the power key ends the standby
    QCOMPARE(run.partnerDrvctl({QStringLiteral("input/event2"), QStringLiteral("key"), QStringLiteral("116"), QStringLiteral("1")}),
             QStringLiteral("OK"));
    QCOMPARE(run.partnerDrvctl({QStringLiteral("input/event2"), QStringLiteral("key"), QStringLiteral("116"), QStringLiteral("0")}),
             QStringLiteral("OK"));
    QElapsedTimer woken;
    woken.start();
    QVERIFY2(InstrumentRun::waitFor([&] { return remoteState() != QLatin1String("Stopped"); }, 30000), "still asleep");
    QVERIFY2(InstrumentRun::waitFor([&] { return revo1PairSynchronised(run); }, 30000),
             qPrintable(localState() + QStringLiteral(" / ") + remoteState()));
    qInfo("linked again %.1f s after the wake", woken.elapsed() / 1000.0);
}

// From the home screen, as a user: Menu, Settings, the WiFi tile; Wi-Fi on, Mode: Access Point.
// The page shows the access point's name and, once it is up, its key: the one a device must give
// to join it (NetworkManager's profile of the access point holds it).
void RunConfigurationsTest::ownAccessPoint_keyShownWhereItIsSwitchedOn()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({}), qPrintable(run.error()));
    QVERIFY2(run.waitForHome(60000), qPrintable(run.logTail(QStringLiteral("GuiLobby"))));
    const QString ssid = run.value(QStringLiteral("system"), QStringLiteral("/WIFI_AP_UNIQ_SSID")).toString();
    QVERIFY(!ssid.isEmpty());
    QVERIFY(run.keys(QStringLiteral("m Right Right Return")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Bluetooth$")), 15000).isEmpty());
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Mode$")), 15000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    // the first row switches Wi-Fi on
    if (!run.value(QStringLiteral("system"), QStringLiteral("/WIFI_ENAB")).toBool())
        QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("system"), QStringLiteral("/WIFI_ENAB")).toBool(); },
                                   10000));
    QVERIFY(run.keys(QStringLiteral("Down Return")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Set WiFi mode$")), 10000).isEmpty());
    QVERIFY(run.keys(QStringLiteral("Down Return")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("system"), QStringLiteral("/WIFI_MODE")).toInt() == 2; },
                                   10000));
    QVERIFY(!run.waitForText(QRegularExpression(QRegularExpression::escape(ssid)), 10000).isEmpty());
    // off, on 5 s later, the access point 5 s after that
    QString key;
    QVERIFY2(InstrumentRun::waitFor([&] { return !(key = profileKey(run, ssid)).isEmpty(); }, 40000),
             qPrintable(run.logTail(QStringLiteral("MeasSYSTEM"))));
    QVERIFY(key.size() >= 8);
    // (shown as plain text: the rich text of the row holds it in a span)
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^(<span>)?") + QRegularExpression::escape(key)
                                                 + QStringLiteral("(</span>)?$")), 15000)
                  .isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Key$")), 1000).isEmpty());
    const QStringList faults = run.grabAndCheck(QStringLiteral("wifi-own-access-point-key"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // it stays off the bus and out of the logs
    for (const char *log : {"MeasSYSTEM", "GuiLobby"})
        QVERIFY(!run.logTail(QString::fromLatin1(log), 5000).contains(key));
}

void RunConfigurationsTest::secondInstance_endsBeforeItOpensAnyDevice_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("app");
    const char *const programs[][2] = {
        {"MeasArrayTest", "pda12test"}, {"MeasAttenuation", "loss"},      {"MeasCert", "revo1"},
        {"MeasCertMulti", "revo1mfr"},  {"MeasCertMultiSrc", "revo1mfs"}, {"MeasCertNext", "dori1ze"},
        {"MeasEmitter", "laser"},       {"MeasMultiPolMeter", "mfrpol"},  {"MeasMultiPolSource", "mfspol"},
        {"MeasMultiPower", "mpopow"},   {"MeasMultiSource", "mposource"}, {"MeasNg2Dwdm", "ngpon2dwdm"},
        {"MeasNg2Meter", "ngpon2"},     {"MeasPonCustom", "poncust"},     {"MeasPonPlus", "ponextended"},
        {"MeasPonSim", "ponemu"},       {"MeasPonWatt", "pon"},           {"MeasPowerPlus", "bbpowfull"},
        {"MeasReflect", "returnloss"},  {"MeasSYSTEM", "system"},         {"MeasScope", "razedu"},
        {"MeasScopeAlt", "zov"},        {"MeasWattage", "bbpow"},         {"MeasXgsMeter", "xgpon"}};
    for (const auto &row : programs)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

// Every measurement program (and the system process) started while another process holds its
// bus name: it says so, naming that process, and ends before it makes its driver or opens a
// line; the holder keeps the name.
void RunConfigurationsTest::secondInstance_endsBeforeItOpensAnyDevice()
{
    QFETCH(QString, program);
    QFETCH(QString, app);
    const QString service = QStringLiteral("com.norv.wyx.app.") + app;
    QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holder"));
    auto release = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("holder")); });
    QVERIFY(holder.registerService(service));
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("INSTR_ROOT"), root.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(root.path());
    process.start(qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)) + QStringLiteral("/bin/") + program,
                  QStringList());
    QVERIFY(process.waitForStarted(10000));
    const bool ended = process.waitForFinished(30000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(process.readAll());
    QVERIFY2(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() != 0, qPrintable(output.right(1500)));
    QVERIFY2(output.contains(QLatin1String(secondInstanceText)) && output.contains(service)
                 && output.contains(QString::number(QCoreApplication::applicationPid())),
             qPrintable(output.right(1500)));
    QVERIFY2(!output.contains(QLatin1String("registerDriver")) && !output.contains(QLatin1String("tty")),
             qPrintable(output.right(1500)));
    QCOMPARE(holder.interface()->serviceOwner(service).value(), holder.baseService());
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    RunConfigurationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runconfigurations.moc"
