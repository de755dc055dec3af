// The run command's pairs of configuration and peer that start a second unit (the fiber bench,
// the MPO Tier 1 pair), as a user starts them: the home screen's start completes in seconds with
// every application of the configuration ready and no other; each unit has a serial number of
// its own; the device description service and "*IDN?" give the same maker, model and serial.
// And the programs without a screen as a station reaches them on the bus: the PON emulator
// drives the FPGA on its line, the MPO polarity source on one unit is mapped by the polarity
// receiver on the other (also when their MPO MCUs pause, and when the lit source is killed), and
// the photodiode-array test goes on testing once its MCU is back. The first-generation Tier 1
// pair on the fiber bench: a second instance of the Local unit's program ends at once and the
// pair holds; the Remote unit asleep while the Local unit's program is killed and started again
// twice, the pair links again once it wakes.
// The instrument's own access point, switched on from the home screen's Wi-Fi page, shows the
// key a device joins it with. Every measurement program, started while another process holds
// its bus name, says so and ends before it opens a device. And every program of the run command
// as a station and the bus tools meet it: each object of each service introspects as gdbus and
// busctl read it, the hardware version of the system picks each branch of the programs that
// read it, and each program keeps its settings when the run command stops it (SIGTERM).
#include "busreply.h"
#include "instrumentrun.h"
#include "servicename.h"

#include <csignal>

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QThread>
#include <QDir>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The faults of one object's introspection that the bus tools refuse: XML that is not well
// formed, an interface named twice, a method or signal of one name and arguments, or a
// property, twice in an interface.
QString introspectionFault(const QString &xml)
{
    QXmlStreamReader reader(xml);
    QSet<QString> interfaces;
    QSet<QString> members;
    QString interface;
    QString member;
    int depth = 0;
    const auto closeMember = [&]() -> QString {
        if (member.isEmpty())
            return QString();
        const QString seen = member;
        member.clear();
        if (members.contains(seen))
            return QStringLiteral("%1 twice in %2").arg(seen, interface);
        members.insert(seen);
        return QString();
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            if (depth == 2 && reader.name() == QLatin1String("interface")) {
                if (interfaces.contains(name))
                    return QStringLiteral("interface %1 twice").arg(name);
                interfaces.insert(name);
                interface = name;
                members.clear();
            } else if (depth == 3 && !interface.isEmpty()) {
                member = reader.name().toString() + QLatin1Char(' ') + name + QLatin1Char('(');
            } else if (depth == 4 && !member.isEmpty() && reader.name() == QLatin1String("arg")) {
                // a method's replies do not tell two of one name apart; a signal's arguments do
                if (!member.startsWith(QLatin1String("method ")) || reader.attributes().value(QLatin1String("direction")) != QLatin1String("out"))
                    member += reader.attributes().value(QLatin1String("type")).toString() + QLatin1Char(' ');
            }
        } else if (reader.isEndElement()) {
            if (depth == 3) {
                const QString fault = closeMember();
                if (!fault.isEmpty())
                    return fault;
            }
            if (depth == 2)
                interface.clear();
            --depth;
        }
    }
    return reader.hasError() ? QStringLiteral("not well-formed: ") + reader.errorString() : QString();
}

QString introspect(const QDBusConnection &bus, const QString &service, const QString &path)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                             QStringLiteral("Introspect"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// A tool's complaint about an object (its exit code and error output); empty when it read it.
QString toolComplaint(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000))
        return program + QStringLiteral(" did not finish");
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0 || !errors.isEmpty())
        return QStringLiteral("%1 (exit %2): %3").arg(program).arg(tool.exitCode()).arg(errors);
    return QString();
}

// Every object of every service of ours on a bus, walked from "/" through the introspection
// children: one line per fault. An object whose introspection text another object already gave
// is read by the tools once.
QStringList busFaults(const QDBusConnection &bus, const QString &address, int *objects)
{
    QStringList faults;
    QSet<QString> toolChecked;
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString &service : names) {
        if (!service.startsWith(QLatin1String("com.norv.")))
            continue;
        QStringList pending{QStringLiteral("/")};
        while (!pending.isEmpty()) {
            const QString path = pending.takeFirst();
            const QString xml = introspect(bus, service, path);
            if (xml.isEmpty()) {
                faults << QStringLiteral("%1 %2: no introspection").arg(service, path);
                continue;
            }
            ++*objects;
            const QString fault = introspectionFault(xml);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1 %2: %3").arg(service, path, fault);
            QXmlStreamReader reader(xml);
            int depth = 0;
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && ++depth == 2 && reader.name() == QLatin1String("node")) {
                    const QString child = reader.attributes().value(QLatin1String("name")).toString();
                    pending << (path == QLatin1String("/") ? path + child : path + QLatin1Char('/') + child);
                } else if (reader.isEndElement()) {
                    --depth;
                }
            }
            // the same text (every setting of a kind gives one) needs no second look by the tools
            QString kind = xml;
            kind.remove(QRegularExpression(QStringLiteral("<node name=\"[^\"]*\"/>")));
            if (toolChecked.contains(kind))
                continue;
            toolChecked.insert(kind);
            for (const QString &complaint :
                 {toolComplaint(QStringLiteral("busctl"), {QStringLiteral("--address=") + address, QStringLiteral("introspect"),
                                                           service, path}),
                  toolComplaint(QStringLiteral("gdbus"), {QStringLiteral("introspect"), QStringLiteral("--address"), address,
                                                          QStringLiteral("--dest"), service, QStringLiteral("--object-path"), path})})
                if (!complaint.isEmpty())
                    faults << QStringLiteral("%1 %2: %3").arg(service, path, complaint);
        }
    }
    return faults;
}

// The measurement programs on a bus (the services of application ids, without the
// power-management stand-in of the platform).
QStringList applicationsOn(const QDBusConnection &bus)
{
    QStringList apps;
    const QString prefix = QStringLiteral("com.norv.wyx.app.");
    for (const QString &service : bus.interface()->registeredServiceNames().value())
        if (service.startsWith(prefix) && service != prefix + QLatin1String("pmgnt"))
            apps << service.mid(prefix.size());
    apps.sort();
    return apps;
}

bool running(const QDBusConnection &bus, const QString &app)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, QStringLiteral("/MEAS_APPL_OBJ"),
                                                       QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                       QStringLiteral("getMeasApplicationStatus"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toString() == QLatin1String("Running");
}

// The setup file a program stores its settings in (SetupStoreFile_<app>.txt below the root).
QString setupFileText(const QString &root, const QString &app)
{
    QDirIterator files(root + QStringLiteral("/norv/datafs"), {QStringLiteral("SetupStoreFile_%1.txt").arg(app)}, QDir::Files,
                       QDirIterator::Subdirectories);
    QString text;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The hardware branch a program's log names last: 2 (HW4820_7002), 3 (HW4820_7003) or 0. The
// MCU link's own line is not the program's choice: it reads the file the system process writes
// when it reads its calibration data again.
int hardwareBranch(const QString &log)
{
    static const QRegularExpression line(QStringLiteral("(?:Hardware Version Number =  |getHwVerNumb\\(\\) == )HW4820_700([23])"));
    int branch = 0;
    for (const QString &text : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && !text.contains(QLatin1String("McuInterface::")))
            branch = match.captured(1).toInt();
    }
    return branch;
}

QString logText(const QString &file)
{
    QFile log(file);
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

} // namespace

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
    void revo1Pair_secondInstanceEndsAndThePairHolds();
    void revo1Pair_linksAgainAfterTheRemoteUnitsStandby();
    void ownAccessPoint_keyShownWhereItIsSwitchedOn();
    void secondInstance_endsBeforeItOpensAnyDevice_data();
    void secondInstance_endsBeforeItOpensAnyDevice();
    void everyProgram_busHardwareBranchAndStop_data();
    void everyProgram_busHardwareBranchAndStop();
    void workflow_testStoredForATaskOutlivesAKillOfTheSystem();
    void workflow_storesBookedToTheirProjectLabelAndEndFace();
    void dataImport_answeredAtOnceBesideTheLinkPrograms_data();
    void dataImport_answeredAtOnceBesideTheLinkPrograms();
    void singleFiberOptics_lightOfAKilledHolderGoesOut_data();
    void singleFiberOptics_lightOfAKilledHolderGoesOut();
    void mpoTier1Source_restartedLeavesThePolaritySourcesLight();
    void lightOfTheHolder_goesOutWhenThePowerMeterTakesTheOptics_data();
    void lightOfTheHolder_goesOutWhenThePowerMeterTakesTheOptics();
    void restartedProgram_claimsTheOpticsOfItsShownScreen_data();
    void restartedProgram_claimsTheOpticsOfItsShownScreen();
    void benchPartner_wokenAsTheRunCommandSays();
    void homeScreenRequest_landingLateLeavesTheShownProgramItsOptics_data();
    void homeScreenRequest_landingLateLeavesTheShownProgramItsOptics();
    void homeAndBack_whileTheMcuIsStoppedLeavesTheShownProgramMeasuring_data();
    void homeAndBack_whileTheMcuIsStoppedLeavesTheShownProgramMeasuring();
    void mpoHandOver_lineOfABusyMcuGoesToTheNextHolder();
    void shownProgram_takesTheOpticsOnceAStalledHolderLetsGo_data();
    void shownProgram_takesTheOpticsOnceAStalledHolderLetsGo();
    void mpoTier1Receiver_restartedResumesAfterStandby();
    void mpoStart_withTheMcuBusyCompletesOnceItIsFree_data();
    void mpoStart_withTheMcuBusyCompletesOnceItIsFree();
    void newerHead_measuresAsTheOlder_data();
    void newerHead_measuresAsTheOlder();

private:
    // The polarity pair of the MPO source unit's run: this unit's optics to the lit polarity
    // source, the partner's to the polarity receiver; what failed, empty when it came up.
    static QString startPolarityPair(InstrumentRun &run);
    // This unit's light as its simulated MCU has it (on the bench: unit A), and whether it is lit.
    static QString unitLight(const InstrumentRun &run, const QString &peer);
    static bool isLit(const QString &state);
    // What the polarity receiver on the partner shows and measures, and the end of its log: a
    // test's message when the receiver's results do not come.
    static QString polarityReceiverState(InstrumentRun &run);
    // Starts a unit of the configuration whose Tier 1 program has the shared optics (group
    // KVX_410: the end of the start; MTV_410: the polarity pair, the polarity source given them
    // after); empty, or what went wrong.
    static QString startWithTier1Optics(InstrumentRun &run, const QString &configuration, const QString &group,
                                        const QString &tier1);
    // Starts the bench's first-generation Tier 1 pair, this unit the Local one, and waits until
    // both sit synchronised in the idle state.
    bool startRevo1Pair(InstrumentRun &run);
    static bool revo1PairSynchronised(InstrumentRun &run);
};

QString RunConfigurationsTest::startWithTier1Optics(InstrumentRun &run, const QString &configuration, const QString &group,
                                                   const QString &tier1)
{
    // (the polarity source holds the optics, the pair's receiver the partner's)
    if (configuration == QLatin1String("CONFIG_REVO1MFS"))
        return startPolarityPair(run);
    const QString peer = group == QLatin1String("MTV_410") ? QStringLiteral("mpomcu") : QStringLiteral("mcu");
    if (!run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), peer}}))
        return run.error();
    // the home screen shows at the end of the start: the Tier 1 program has the optics
    const QString system = QStringLiteral("system");
    const QString notStarted = run.waitForStartComplete(120000);
    if (!notStarted.isEmpty())
        return notStarted;
    if (!InstrumentRun::waitFor([&] {
            return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString() == tier1;
        }, 60000))
        return QStringLiteral("the start completed, the optics not at ") + tier1;
    return QString();
}

QString RunConfigurationsTest::unitLight(const InstrumentRun &run, const QString &peer)
{
    return peer == QLatin1String("bench") ? run.socketLine(QStringLiteral("fiberbench.sock"), QStringLiteral("lit A"))
                                          : run.socketLine(QStringLiteral("mcusim.sock"), QStringLiteral("lit"));
}

bool RunConfigurationsTest::isLit(const QString &state)
{
    return state.startsWith(QLatin1String("OK ")) && state != QLatin1String("OK lit=0 link=0");
}

QString RunConfigurationsTest::polarityReceiverState(InstrumentRun &run)
{
    const QString receiver = QStringLiteral("mfrpol");
    const auto read = [&](const char *path, const char *method) {
        return run.partnerCall(receiver, QString::fromLatin1(path), QString::fromLatin1(method)).value(0).toString();
    };
    // (a test's message shows about 1,000 characters: the state first)
    return QStringLiteral("polarity %1, verdict %2, measuring %3, map %4 (status %5), info %6\n--- receiver:\n%7")
        .arg(read("/FIB_POL", "getValue"), read("/TEST_RSLT", "getValue"), read("/MEAS_ACT", "getValue"),
             read("/FIB_MAP", "getString"), read("/FIB_MAP", "getResultStatus"), read("/FIB_MAP_INFO", "getString"),
             run.partnerLogTail(QStringLiteral("MeasMultiPolMeter"), 12));
}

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
    // The home screen waits for every application it started (5 s a look, about four minutes at most):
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

    // killed, its hold goes at once as every holder's does: the driver names nobody, the FPGA is off
    const auto driverState = [&] { return run.drvctl({QStringLiteral("ponemu_drv"), QStringLiteral("state")}); };
    QVERIFY2(driverState().startsWith(QLatin1String("holder=ponemu fpga=1 ")), qPrintable(driverState()));
    QVERIFY(run.killProcess(QStringLiteral("ponemu")));
    QVERIFY2(InstrumentRun::waitFor([&] { return driverState().startsWith(QLatin1String("holder= fpga=0 ")); }, 3000),
             qPrintable(driverState()));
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
             qPrintable(polarityReceiverState(run) + QStringLiteral("\n--- source:\n") + run.logTail(QStringLiteral("MeasMultiPolSource"), 8)));
    QCOMPARE(run.socketLine(QStringLiteral("mpomcusim.sock"), QStringLiteral("polarity B")), QStringLiteral("OK"));
    // what the receiver saw before ages out of its window
    QVERIFY2(InstrumentRun::waitFor([&] { return polarity() == 2 && verdict() == 0; }, 30000), qPrintable(polarityReceiverState(run)));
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
    // the map holds data of a test (else its values are those of the last test that had some)
    const auto mapped = [&] {
        return run.partnerCall(receiver, QStringLiteral("/FIB_MAP"), QStringLiteral("getResultStatus")).value(0).toInt() == 1;
    };
    const QString straight = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12");
    QVERIFY2(InstrumentRun::waitFor([&] { return map() == straight && offered() && mapped(); }, 30000),
             qPrintable(polarityReceiverState(run) + QStringLiteral("\n--- source:\n") + run.logTail(QStringLiteral("MeasMultiPolSource"), 8)));

    // the MCUs stop and go on: while the maps are not the link's, none is offered
    const qint64 mcu = run.startedPid(QStringLiteral("mpomcusim"));
    QVERIFY(mcu > 0);
    ::kill(pid_t(mcu), SIGSTOP);
    QTest::qWait(5000);
    ::kill(pid_t(mcu), SIGCONT);
    // (watched for 15 s, and on until the link's map is offered again: settled maps come after
    // three tests in a row, however long a loaded machine takes for them)
    QElapsedTimer clock;
    clock.start();
    int offeredRight = 0;
    while (clock.elapsed() < 15000 || (offeredRight == 0 && clock.elapsed() < 60000)) {
        const QString before = map();
        const bool storable = offered();
        if (storable && map() == before) {
            QVERIFY2(before == straight, qPrintable(QStringLiteral("a map offered for storing %1 s after the MCUs went on: ")
                                                        .arg(clock.elapsed() / 1000.0) + before));
            ++offeredRight;
        }
        QTest::qWait(100);
    }
    QVERIFY2(offeredRight > 0, qPrintable(QStringLiteral("the link's map was not offered again\n") + polarityReceiverState(run)));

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
    // the receiver maps no fiber of it any more and offers nothing (a map without data is
    // invalid: it keeps the values of its last test)
    QVERIFY2(InstrumentRun::waitFor([&] { return !offered() && (!mapped() || map().section(QLatin1Char(','), 6, 6) != QLatin1String("7")); }, 15000),
             qPrintable(map() + (offered() ? QStringLiteral(" offered\n") : QStringLiteral("\n"))
                        + run.partnerLogTail(QStringLiteral("MeasMultiPolMeter"), 60) + QStringLiteral("\n---\n")
                        + run.logTail(QStringLiteral("MeasMultiPolSource"))));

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
        // (the flag rises on the next tick of the process, which comes late on a loaded machine;
        // a test over before the flag was seen still has its result once the wait has ended)
        InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/PDA_TEST_BUSY")).toBool(); }, 20000);
        // (a test asked for starts with the first tick, which comes once the MCU has taken the
        // program's settings; the program gives a test up after 60 s without an answer)
        if (!InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/PDA_TEST_BUSY")).toBool(); }, 90000))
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
    QDBusConnection holder = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holder")));
    auto release = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("holder")); });
    QVERIFY(registerServiceName(holder, service));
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

void RunConfigurationsTest::everyProgram_busHardwareBranchAndStop_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QStringList>("extra");    // further environment, NAME=value
    QTest::addColumn<QStringList>("apps");     // the measurement programs of this unit
    QTest::addColumn<QStringList>("partner");  // those of the partner unit
    QTest::addColumn<QStringList>("hardware"); // app=Program: the programs that read the hardware version
    // app/PATH=number: settings changed before the stop that the next start (root kept) gives back
    QTest::addColumn<QStringList>("kept");
    const QStringList meters{"bbpow", "bbpowfull", "ngpon2", "ngpon2dwdm", "pon", "poncust", "razedu", "system", "xgpon", "zov"};
    QTest::newRow("revo1") << "CONFIG_REVO1" << "mcu" << QStringList()
                           << meters + QStringList{"laser", "loss", "returnloss", "revo1"} << QStringList()
                           << QStringList{"revo1=MeasCert", "bbpowfull=MeasPowerPlus"} << QStringList();
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "mcu" << QStringList()
                             << meters + QStringList{"dori1ze", "laser", "loss", "returnloss"} << QStringList()
                             << QStringList{"dori1ze=MeasCertNext"} << QStringList();
    QTest::newRow("mpo") << "CONFIG_REVO1MFS" << "mpomcu" << QStringList()
                         << QStringList{"bbpow", "mfspol", "mposource", "ngpon2", "ngpon2dwdm", "pon", "poncust", "razedu",
                                        "revo1mfs", "system", "xgpon", "zov"}
                         << QStringList{"mfrpol", "mpopow", "revo1mfr", "system"} << QStringList() << QStringList();
    QTest::newRow("arraytest") << "CONFIG_KTV" << "mpomcu" << QStringList{"MPOMCUSIM_PDA12=1"}
                               << QStringList{"bbpow", "ngpon2", "ngpon2dwdm", "pda12test", "pon", "poncust", "razedu", "system",
                                              "xgpon", "zov"}
                               << QStringList() << QStringList() << QStringList();
    QTest::newRow("ponemulator") << "CONFIG_PONEMU" << "fpga" << QStringList()
                                 << QStringList{"bbpow", "ngpon2", "ngpon2dwdm", "pon", "poncust", "ponemu", "razedu", "system",
                                                "xgpon", "zov"}
                                 << QStringList() << QStringList() << QStringList{"ponemu/SOUR_GPON_GTC_PCBD_PLOAM_CNT=22"};
    QTest::newRow("ponextended") << "CONFIG_KTV" << "fpga" << QStringList()
                                 << QStringList{"bbpow", "ngpon2", "ngpon2dwdm", "pon", "poncust", "ponextended", "razedu",
                                                "system", "xgpon", "zov"}
                                 << QStringList() << QStringList() << QStringList();
}

void RunConfigurationsTest::everyProgram_busHardwareBranchAndStop()
{
    QFETCH(QString, configuration);
    QFETCH(QString, peer);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, apps);
    QFETCH(QStringList, partner);
    QFETCH(QStringList, hardware);
    QFETCH(QStringList, kept);
    apps.sort();
    partner.sort();
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QMap<QString, QString> environment{{QStringLiteral("INSTR_CONFIG"), configuration},
                                       {QStringLiteral("INSTR_SERIAL_PEER"), peer}};
    for (const QString &setting : qAsConst(extra))
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QVERIFY2(run.start(environment), qPrintable(run.error()));
    const auto allRunning = [&](QDBusConnection bus, const QStringList &expected) {
        return InstrumentRun::waitFor([&] {
            for (const QString &app : expected)
                if (!running(bus, app))
                    return false;
            return true;
        }, 120000);
    };
    QVERIFY2(allRunning(run.bus(), apps), qPrintable(applicationsOn(run.bus()).join(QLatin1Char(' '))));
    QCOMPARE(applicationsOn(run.bus()), apps);
    if (!partner.isEmpty()) {
        QVERIFY2(InstrumentRun::waitFor([&] { return run.partnerBus().isConnected(); }, 30000), "no partner bus");
        QVERIFY2(allRunning(run.partnerBus(), partner), qPrintable(applicationsOn(run.partnerBus()).join(QLatin1Char(' '))));
        QCOMPARE(applicationsOn(run.partnerBus()), partner);
    }

    // every object of every service reads as the bus tools read it
    int objects = 0;
    QStringList faults = busFaults(run.bus(), run.busAddress(), &objects);
    if (!partner.isEmpty())
        faults += busFaults(run.partnerBus(), run.partnerBusAddress(), &objects);
    qInfo("%d objects introspected", objects);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The programs read the hardware version the system holds when they start: the older head
    // as the instrument comes up, the newer one once the system names it (as service does).
    for (const QString &entry : qAsConst(hardware)) {
        const QString program = entry.section(QLatin1Char('='), 1);
        QCOMPARE(hardwareBranch(run.logTail(program, 100000)), 2);
    }
    if (!hardware.isEmpty()) {
        QVERIFY(run.call(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("setValue"),
                         {QVariant::fromValue(QDBusVariant(QStringLiteral("4820-7003-A1")))})
                    .value(0).toBool());
        QCOMPARE(run.value(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("getString")).toString(),
                 QStringLiteral("4820-7003-A1"));
    }
    for (const QString &entry : qAsConst(hardware)) {
        const QString app = entry.section(QLatin1Char('='), 0, 0);
        const QString program = entry.section(QLatin1Char('='), 1);
        QVERIFY(run.killProcess(app));
        QVERIFY(run.startAgain(program));
        const QString again = run.root() + QStringLiteral("/var/log/") + program + QStringLiteral("-again.log");
        QVERIFY2(InstrumentRun::waitFor([&] { return hardwareBranch(logText(again)) != 0 && running(run.bus(), app); }, 60000),
                 qPrintable(logText(again).right(900)));
        QVERIFY2(hardwareBranch(logText(again)) == 3,
                 qPrintable(program + QStringLiteral(": ") + logText(again).split(QLatin1Char('\n')).filter(QStringLiteral("HW4820")).join(QLatin1Char('\n'))));
        // its MCU interface reads the same version (from the file the system writes)
        QVERIFY2(logText(again).contains(QLatin1String("McuInterface::McuInterface(..): Hardware Version Number =  HW4820_7003")),
                 qPrintable(program + QStringLiteral(": ") + logText(again).split(QLatin1Char('\n')).filter(QStringLiteral("McuInterface")).join(QLatin1Char('\n'))));
    }

    // a setting of every program, then the run command stopped as a user stops it (SIGTERM)
    const QString marker = QStringLiteral("kept%1").arg(QDateTime::currentMSecsSinceEpoch());
    const auto mark = [&](QDBusConnection bus, const QStringList &list) {
        for (const QString &app : list) {
            QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, QStringLiteral("/SETT_UI"),
                                                               QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                               QStringLiteral("setValue"));
            call.setArguments({QStringLiteral("stopTest"), QStringLiteral("marker"), marker + app});
            const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
            QVERIFY2(BusReply::value(reply).toBool(), qPrintable(app + QLatin1Char(' ') + reply.errorMessage()));
        }
    };
    mark(run.bus(), apps);
    if (!partner.isEmpty())
        mark(run.partnerBus(), partner);
    // the array test keeps the instrument on while it runs: auto-off "never" (4) until it stops
    if (apps.contains(QStringLiteral("pda12test")))
        QVERIFY2(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("system"), QStringLiteral("/AUTO_OFF")).toInt() == 4; }, 30000),
                 qPrintable(run.value(QStringLiteral("system"), QStringLiteral("/AUTO_OFF")).toString()));
    const auto keptSetting = [](const QString &entry) {
        return std::make_pair(entry.section(QLatin1Char('/'), 0, 0), QLatin1Char('/') + entry.section(QLatin1Char('/'), 1).section(QLatin1Char('='), 0, 0));
    };
    for (const QString &entry : qAsConst(kept)) {
        const auto setting = keptSetting(entry);
        QVERIFY(run.call(setting.first, setting.second, QStringLiteral("setValue"), {entry.section(QLatin1Char('='), 1).toInt()})
                    .value(0).toBool());
    }
    run.stop();
    QStringList lost;
    for (const QString &app : qAsConst(apps))
        if (!setupFileText(run.root(), app).contains(marker + app))
            lost << app;
    for (const QString &app : qAsConst(partner))
        if (!setupFileText(run.root() + QStringLiteral("/partner"), app).contains(marker + app))
            lost << QStringLiteral("partner ") + app;
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("settings not stored at the stop: ") + lost.join(QLatin1Char(' '))));
    // A program that switched the system's auto-off to "never" (4) for its run gave the user's
    // entry back before the system stored its settings.
    const QStringList systemSettings = setupFileText(run.root(), QStringLiteral("system")).split(QLatin1Char('\n'));
    const int autoOff = systemSettings.indexOf(QStringLiteral("/AUTO_OFF"));
    QVERIFY2(autoOff >= 0 && systemSettings.value(autoOff + 1).trimmed() != QLatin1String("4"),
             qPrintable(QStringLiteral("the system's /AUTO_OFF stored as ") + systemSettings.value(autoOff + 1)));
    if (kept.isEmpty())
        return;

    // started again with the root kept: the settings are back
    environment.insert(QStringLiteral("INSTR_RUN_KEEP_ROOT"), QStringLiteral("1"));
    QVERIFY2(run.start(environment), qPrintable(run.error()));
    QVERIFY2(allRunning(run.bus(), apps), qPrintable(applicationsOn(run.bus()).join(QLatin1Char(' '))));
    for (const QString &entry : qAsConst(kept)) {
        const auto setting = keptSetting(entry);
        QCOMPARE(run.value(setting.first, setting.second).toInt(), entry.section(QLatin1Char('='), 1).toInt());
    }
    for (const QString &app : qAsConst(apps))
        QCOMPARE(run.call(app, QStringLiteral("/SETT_UI"), QStringLiteral("getStringValue"), {QStringLiteral("stopTest"), QStringLiteral("marker")})
                     .value(0).toString(),
                 marker + app);
}

// The microscope of the loss test set stores tests of a workflow task by command while the
// system process is killed (kill -9, no wait) at a table of moments after the result file is
// on disk, timed on the file (under the task's labels and under other names); started again by
// hand, the system process lists every one of them for the service, its entry as the store's
// announcement makes it, and an acknowledged one stays gone.
namespace {
// The microscope shown, a still picture to store (again after each start of the system process):
// the capture has ended and given a result to store.
bool microscopeReadyToStore(const InstrumentRun &run)
{
    const QString app = QStringLiteral("razedu");
    return run.setValue(QStringLiteral("system"), QStringLiteral("/APP_ID_VSBL"), QStringLiteral("RAZEDU"))
           && InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool(); }, 60000)
           && run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Snapshot"))
           && InstrumentRun::waitFor([&] {
                  return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString()
                             == QLatin1String("Snapshot")
                         && !run.value(app, QStringLiteral("/FRZE_BUSY")).toBool()
                         && run.value(app, QStringLiteral("/STOR_AVLB")).toBool();
              }, 30000);
}
} // namespace

void RunConfigurationsTest::workflow_testStoredForATaskOutlivesAKillOfTheSystem()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), QStringLiteral(BUILD_DIR));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_KTV")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mcu")}}),
             qPrintable(run.error()));
    const QString app = QStringLiteral("razedu");
    const QString system = QStringLiteral("system");
    auto status = [&](const QString &a) {
        return run.call(a, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString();
    };
    QVERIFY2(InstrumentRun::waitFor([&] { return status(app) == QLatin1String("Running") && status(system) == QLatin1String("Running"); },
                                    120000),
             qPrintable(run.logTail(QStringLiteral("MeasScope"))));

    // A task with an end-face test and a label per moment, active.
    // the last two under names the task does not list (their entries: labelId -1)
    const QList<int> moments{0, 1, 2, 4, 8, 12, 20, 35, 50, 0, 3};
    const int taskLabels = 9;
    auto nameOf = [&](int i) { return QString::fromLatin1(i < taskLabels ? "K%1" : "Loose%1").arg(i); };
    QJsonArray labels;
    for (int i = 0; i < taskLabels; ++i)
        labels.append(QJsonObject{{"label", nameOf(i)}, {"workflowId", 700 + i}});
    const QJsonObject endFace{{"testType", "scEndFaceInspection"}, {"profile", "SM APC IEC 61300-3-35"}, {"tip", "SM APC"},
                              {"endFaces", QJsonArray{"A-end"}}};
    const QJsonObject profile{{"name", "Kill profile"}, {"description", "from the service"}, {"testsInfo", QJsonArray{endFace}},
                              {"cableInfo", QJsonObject()}, {"connectorInfo", QJsonObject()}};
    const QJsonObject info{{"projectId", 71}, {"site", QJsonObject{{"name", "Site Kill"}}}, {"labels", labels}, {"testProfile", profile}};
    const QJsonObject task{{"workflowId", 71}, {"name", "Kill cable"}, {"type", "task"}, {"info", info}};
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:WR"), {QString::fromUtf8(QJsonDocument(task).toJson(QJsonDocument::Compact))}),
             QString());
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("71")}), QString());
    const QString project = QStringLiteral("Site Kill");
    QCOMPARE(run.value(system, QStringLiteral("/PROJ_NAME")).toString(), project);
    const auto mode = [&] { return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString(); };
    auto readyToStore = [&] { return microscopeReadyToStore(run); };

    const QString folder = run.root() + QStringLiteral("/norv/datafs/external/storage/") + project;
    const QString service = QStringLiteral("com.norv.wyx.app.") + system;
    QStringList stored;
    for (int i = 0; i < moments.size(); ++i) {
        const QString label = nameOf(i);
        QVERIFY(readyToStore());
        const QDBusReply<uint> pid = run.bus().interface()->servicePid(service);
        QVERIFY(pid.isValid() && pid.value() != 0);
        QDBusMessage store = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, QStringLiteral("/MEAS_APPL_OBJ"),
                                                            QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                            QStringLiteral("executeRemoteCommand"));
        store.setArguments({QStringLiteral(":STOR:WR"), project, label, QString(), QString()});
        // The moment the result file is in the folder. A store the microscope refuses (it has
        // not yet heard from the system process started again that it is shown) is sent again.
        QDBusPendingCall answer = run.bus().asyncCall(store, 60000);
        QString file;
        QString refused;
        QElapsedTimer waited;
        waited.start();
        while (file.isEmpty() && waited.elapsed() < 30000) {
            const QStringList found = QDir(folder).entryList({label + QStringLiteral(".*.razedu")}, QDir::Files);
            if (!found.isEmpty()) {
                file = found.first();
            } else if (answer.isFinished() && !answer.reply().arguments().value(0).toString().isEmpty()) {
                refused = answer.reply().arguments().value(0).toString();
                QVERIFY(readyToStore());
                QTest::qWait(200);
                answer = run.bus().asyncCall(store, 60000);
            } else {
                QThread::usleep(200);
            }
        }
        QVERIFY2(!file.isEmpty(), qPrintable(label + QStringLiteral(" never stored: ") + refused + QLatin1Char(' ')
                                             + QDir(folder).entryList(QDir::Files).join(QLatin1Char(' ')) + QLatin1Char('\n')
                                             + run.logTail(QStringLiteral("MeasScope"))));
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < moments.at(i))
            QThread::usleep(100);
        ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
        QVERIFY(InstrumentRun::waitFor([&] { return !run.bus().interface()->isServiceRegistered(service).value(); }, 10000));
        answer.waitForFinished();
        stored << file;
        QVERIFY(run.startAgain(QStringLiteral("MeasSYSTEM")));
        QVERIFY2(InstrumentRun::waitFor([&] { return status(system) == QLatin1String("Running"); }, 60000),
                 qPrintable(run.logTail(QStringLiteral("MeasSYSTEM-again"))));
        // every test stored so far is listed, with its entry as the announcement makes it
        for (int k = 0; k < stored.size(); ++k) {
            const QString name = project + QLatin1Char('_') + stored.at(k);
            auto member = [&](const char *key) {
                return run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("getValue"), {name, QString::fromLatin1(key)})
                    .value(0)
                    .toString();
            };
            QVERIFY2(run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("isKeyAvailable"), {name}).value(0).toBool(),
                     qPrintable(QStringLiteral("%1, killed %2 ms after its file: no entry").arg(name).arg(moments.at(k))));
            QCOMPARE(member("appId"), app);
            QCOMPARE(member("taskId"), QStringLiteral("71"));
            QCOMPARE(member("labelId"), QString::number(k < taskLabels ? 700 + k : -1));
            QCOMPARE(member("label"), nameOf(k));
            QCOMPARE(member("cableSet"), QStringLiteral("Kill cable"));
            QCOMPARE(member("testType"), QStringLiteral("End_Face_Inspection"));
        }
    }
    // acknowledged, then killed at once: it stays gone
    const QString first = project + QLatin1Char('_') + stored.first();
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:STOR:ACK"), {first}), QString());
    QVERIFY(run.killProcess(system));
    QVERIFY(run.startAgain(QStringLiteral("MeasSYSTEM")));
    QVERIFY(InstrumentRun::waitFor([&] { return status(system) == QLatin1String("Running"); }, 60000));
    QVERIFY(!run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("isKeyAvailable"), {first}).value(0).toBool());
    QVERIFY(run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("isKeyAvailable"),
                     {project + QLatin1Char('_') + stored.last()})
                .value(0)
                .toBool());
    // An inspection (a test with its verdict) stored by command ticks its label on the workflow
    // list as one started from the list does: the label's one end face is tested.
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("RAZEDU")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool(); }, 60000));
    // Live, then Test once the process takes it: one capture, with its verdict to store.
    QVERIFY(InstrumentRun::waitFor([&] { return mode() == QLatin1String("Live") || run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live")); }, 30000));
    QVERIFY(InstrumentRun::waitFor([&] { return run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Test")); }, 30000));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return mode() == QLatin1String("Test") && !run.value(app, QStringLiteral("/INSP_BUSY")).toBool();
             }, 60000),
             qPrintable(mode() + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasScope"))));
    const bool verdict = run.value(app, QStringLiteral("/STOR_AVLB")).toBool();
    if (!verdict) // (the check's message keeps only its start)
        qInfo().noquote() << run.logTail(QStringLiteral("MeasScope"), 150);
    QVERIFY2(verdict, qPrintable(QStringLiteral("no verdict: ")
                                 + run.value(app, QStringLiteral("/INSP_ERR_CODE"), QStringLiteral("getString")).toString()
                                 + QStringLiteral("; the microscope's log is printed above")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.remote(app, QStringLiteral(":STOR:WR"), {project, QStringLiteral("K0")}).isEmpty(); },
                                    30000));
    QJsonObject detail;
    const bool ticked = InstrumentRun::waitFor([&] {
        detail = QJsonDocument::fromJson(run.call(system, QStringLiteral("/LBL_LIST_PROJ_EVAL"), QStringLiteral("getValue"),
                                                  {QStringLiteral("K0"), QStringLiteral("labelDetailMap")})
                                             .value(0).toString().toUtf8())
                     .object();
        return detail.value(QStringLiteral("testCompletion")).toInt() == 100;
    }, 20000);
    QVERIFY2(ticked, qPrintable(QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))));
    QCOMPARE(detail.value(QStringLiteral("testCount")).toInt(), 1);
    QVERIFY(detail.value(QStringLiteral("testResult")).toString() != QLatin1String("INVALID"));
}

// The microscope of the run command stores by command; the system process books each store by
// one rule whether it hears the announcement or, killed right after the file, makes the entry
// from the files at its next start: the task whose cable set the project the file went to has
// selected, none under a cable set of no task. The test id a task hands out is the microscope's
// while it is shown and ends when it is left, and a test stored without it ticks no end face of
// a label that expects two.
void RunConfigurationsTest::workflow_storesBookedToTheirProjectLabelAndEndFace()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), QStringLiteral(BUILD_DIR));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_KTV")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mcu")}}),
             qPrintable(run.error()));
    const QString app = QStringLiteral("razedu");
    const QString system = QStringLiteral("system");
    auto status = [&](const QString &a) {
        return run.call(a, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString();
    };
    QVERIFY2(InstrumentRun::waitFor([&] { return status(app) == QLatin1String("Running") && status(system) == QLatin1String("Running"); },
                                    120000),
             qPrintable(run.logTail(QStringLiteral("MeasScope"))));
    // two tasks of end-face tests of two end faces, one active
    auto taskText = [](int id, const QString &site, const QString &name, const QStringList &labelNames, int firstLabelId) {
        QJsonArray labels;
        for (const QString &l : labelNames)
            labels.append(QJsonObject{{"label", l}, {"workflowId", firstLabelId++}});
        const QJsonObject endFace{{"testType", "scEndFaceInspection"}, {"profile", "SM APC IEC 61300-3-35"}, {"tip", "SM APC"},
                                  {"endFaces", QJsonArray{"A-end", "B-end"}}};
        const QJsonObject profile{{"name", name + " profile"}, {"description", "from the service"}, {"testsInfo", QJsonArray{endFace}},
                                  {"cableInfo", QJsonObject()}, {"connectorInfo", QJsonObject()}};
        const QJsonObject info{{"projectId", id}, {"site", QJsonObject{{"name", site}}}, {"labels", labels}, {"testProfile", profile}};
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"workflowId", id}, {"name", name}, {"type", "task"}, {"info", info}})
                                     .toJson(QJsonDocument::Compact));
    };
    const QString home = QStringLiteral("Tick Site");
    const QString away = QStringLiteral("Kill Site");
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:WR"),
                        {taskText(250, home, QStringLiteral("Tick cable"), {"K1", "K2", "K3", "F002"}, 2500)}),
             QString());
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:WR"), {taskText(251, away, QStringLiteral("Kill cable"), {"X1", "X2"}, 2510)}),
             QString());
    // the other task worked on before: its project has its cable set selected
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("251")}), QString());
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("250")}), QString());
    QCOMPARE(run.value(system, QStringLiteral("/PROJ_NAME")).toString(), home);

    const QString service = QStringLiteral("com.norv.wyx.app.") + system;
    auto readyToStore = [&] { return microscopeReadyToStore(run); };
    auto folderOf = [&](const QString &project) { return run.root() + QStringLiteral("/norv/datafs/external/storage/") + project; };
    // Stores `label` in `project` by command; with killAtMs >= 0 the system process is killed
    // that long after the file is on disk, and started again. The file's name, empty on failure.
    QString failure;
    auto store = [&](const QString &project, const QString &label, int killAtMs) -> QString {
        const QStringList before = QDir(folderOf(project)).entryList({label + QStringLiteral(".*.razedu")}, QDir::Files);
        const QDBusReply<uint> pid = run.bus().interface()->servicePid(service);
        if (!pid.isValid() || pid.value() == 0) {
            failure = QStringLiteral("no system process");
            return QString();
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, QStringLiteral("/MEAS_APPL_OBJ"),
                                                           QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                           QStringLiteral("executeRemoteCommand"));
        call.setArguments({QStringLiteral(":STOR:WR"), project, label, QString(), QString()});
        QDBusPendingCall answer = run.bus().asyncCall(call, 60000);
        QString file;
        QElapsedTimer waited;
        waited.start();
        while (file.isEmpty() && waited.elapsed() < 30000) {
            QStringList found = QDir(folderOf(project)).entryList({label + QStringLiteral(".*.razedu")}, QDir::Files);
            for (const QString &f : before)
                found.removeAll(f);
            if (!found.isEmpty())
                file = found.first();
            else if (answer.isFinished() && !answer.reply().arguments().value(0).toString().isEmpty()) {
                failure = answer.reply().arguments().value(0).toString();
                return QString();
            } else
                QThread::usleep(200);
        }
        if (file.isEmpty()) {
            failure = label + QStringLiteral(" never stored");
            return QString();
        }
        if (killAtMs < 0) {
            answer.waitForFinished();
            return file;
        }
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < killAtMs)
            QThread::usleep(100);
        ::kill(static_cast<pid_t>(pid.value()), SIGKILL);
        answer.waitForFinished();
        if (!InstrumentRun::waitFor([&] { return !run.bus().interface()->isServiceRegistered(service).value(); }, 10000)
            || !run.startAgain(QStringLiteral("MeasSYSTEM"))
            || !InstrumentRun::waitFor([&] { return status(system) == QLatin1String("Running"); }, 60000)) {
            failure = QStringLiteral("the system process did not start again");
            return QString();
        }
        return file;
    };
    auto listed = [&](const QString &name) {
        return run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("isKeyAvailable"), {name}).value(0).toBool();
    };
    auto member = [&](const QString &name, const char *key) {
        return run.call(system, QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("getValue"), {name, QString::fromLatin1(key)})
            .value(0)
            .toString();
    };

    // 1. into the other task's project while this task is active: that task's entry, heard or
    // made from the files, read from the file where it is
    for (const int killAtMs : {-1, 0}) {
        const QString label = killAtMs < 0 ? QStringLiteral("X1") : QStringLiteral("X2");
        QVERIFY(readyToStore());
        const QString file = store(away, label, killAtMs);
        QVERIFY2(!file.isEmpty(), qPrintable(failure));
        const QString name = away + QLatin1Char('_') + file;
        QVERIFY2(InstrumentRun::waitFor([&] { return listed(name); }, 10000),
                 qPrintable(name + QStringLiteral(" not listed, killed ") + QString::number(killAtMs)));
        QCOMPARE(member(name, "taskId"), QStringLiteral("251"));
        QCOMPARE(member(name, "labelId"), QString::number(killAtMs < 0 ? 2510 : 2511));
        QCOMPARE(member(name, "project"), away);
        QCOMPARE(member(name, "cableSet"), QStringLiteral("Kill cable"));
        QVERIFY(!listed(home + QLatin1Char('_') + file));
        const QJsonObject read = QJsonDocument::fromJson(run.remote(system, QStringLiteral(":PLWK:STOR:RD?"), {name}).toUtf8()).object();
        QVERIFY2(!read.value(QStringLiteral("contents")).toString().isEmpty(), qPrintable(name));
        QVERIFY(listed(name));
    }

    // 3. under a cable set of no task, a label of the task: no entry, heard or after a kill, nor
    // once the task's cable set is selected again and the process started anew
    QVERIFY(run.call(system, QStringLiteral("/CBL_SET_LISTS"), QStringLiteral("setValue"),
                     {home, QStringLiteral("Plain Set"), QStringLiteral("{\"labelList\": \"Tick cable\"}")})
                .value(0).toBool());
    QVERIFY(run.call(system, QStringLiteral("/PROJ_LIST"), QStringLiteral("setValue"),
                     {home, QStringLiteral("cableSet"), QVariant::fromValue(QDBusVariant(QStringLiteral("Plain Set")))})
                .value(0).toBool());
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(system, QStringLiteral("/PLWK_WRPR_TASK_ACT")).toString().isEmpty(); }, 10000));
    QStringList plain;
    for (const int killAtMs : {-1, 0}) {
        const QString label = killAtMs < 0 ? QStringLiteral("K1") : QStringLiteral("K2");
        QVERIFY(readyToStore());
        const QString file = store(home, label, killAtMs);
        QVERIFY2(!file.isEmpty(), qPrintable(failure));
        // booked by the index: the system process has handled the store (or started again)
        QVERIFY(InstrumentRun::waitFor([&] {
            return run.call(system, QStringLiteral("/STOR_TEST_RSLT_INFO"), QStringLiteral("getValue"), {home, label})
                .value(0).toString().contains(QLatin1String("RAZEDU"));
        }, 20000));
        plain << home + QLatin1Char('_') + file;
        QVERIFY2(!listed(plain.last()), qPrintable(plain.last() + QStringLiteral(", killed ") + QString::number(killAtMs)));
    }
    QCOMPARE(run.remote(system, QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("250")}), QString());
    QVERIFY(run.killProcess(system));
    QVERIFY(run.startAgain(QStringLiteral("MeasSYSTEM")));
    QVERIFY(InstrumentRun::waitFor([&] { return status(system) == QLatin1String("Running"); }, 60000));
    for (const QString &name : qAsConst(plain))
        QVERIFY2(!listed(name), qPrintable(name + QStringLiteral(" listed after a start under the task's cable set")));

    // 2. the test id the list hands out (set on the home screen, then the microscope shown) ends
    // when the microscope is left: a later store there is untagged
    const auto testIdOf = [&](const QString &file) {
        QFile f(folderOf(home) + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("(unreadable)");
        const QList<QByteArray> lines = f.readAll().split('\n');
        const int at = lines.indexOf("/TEST_ID");
        return at < 0 ? QStringLiteral("(none)") : QString::fromUtf8(lines.value(at + 1));
    };
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    QVERIFY(run.setValue(system, QStringLiteral("/TEST_ID"), QStringLiteral("A-end")));
    QVERIFY(readyToStore());
    QCOMPARE(run.value(system, QStringLiteral("/TEST_ID")).toString(), QStringLiteral("A-end"));
    const QString tagged = store(home, QStringLiteral("K3"), -1);
    QVERIFY2(!tagged.isEmpty(), qPrintable(failure));
    QCOMPARE(testIdOf(tagged), QStringLiteral("A-end"));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(system, QStringLiteral("/TEST_ID")).toString().isEmpty(); }, 10000));
    // shown again from the home screen's tile
    QVERIFY(readyToStore());
    const QString untagged = store(home, QStringLiteral("K3"), -1);
    QVERIFY2(!untagged.isEmpty(), qPrintable(failure));
    QCOMPARE(testIdOf(untagged), QString());

    // 4. the label expects two end faces: the untagged test ticks neither the B-end nor anything
    // else, the A-end keeps its tagged test
    QJsonObject detail;
    const bool evaluated = InstrumentRun::waitFor([&] {
        detail = QJsonDocument::fromJson(run.call(system, QStringLiteral("/LBL_LIST_PROJ_EVAL"), QStringLiteral("getValue"),
                                                  {QStringLiteral("K3"), QStringLiteral("labelDetailMap")})
                                             .value(0).toString().toUtf8())
                     .object();
        return detail.value(QStringLiteral("RAZEDU")).toObject().value(QStringLiteral("A-end")).toObject()
                   .value(QStringLiteral("fileName")).toString() == tagged;
    }, 20000);
    QVERIFY2(evaluated, qPrintable(QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))));
    QVERIFY2(detail.value(QStringLiteral("RAZEDU")).toObject().value(QStringLiteral("B-end")).toObject()
                 .value(QStringLiteral("fileName")).toString().isEmpty(),
             qPrintable(QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))));
    QCOMPARE(detail.value(QStringLiteral("testCountTarget")).toInt(), 2);
}

void RunConfigurationsTest::dataImport_answeredAtOnceBesideTheLinkPrograms_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("revo1") << "CONFIG_REVO1" << "bench" << "revo1" << ".t1ktv";
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "bench" << "dori1ze" << ".t1ngktv";
    QTest::newRow("mpo") << "CONFIG_REVO1MFR" << "mpomcu" << "revo1mfr" << ".t1mfr";
}

// A data import on an instrument whose link program (Tier 1, MPO Tier 1 receiver) runs: the
// rebuilt index reaches that program, which reads back from the system process while the system
// process ends the programs for the restart. The import is answered, and the programs are ended,
// as fast as anywhere else, not after the bus's time-outs.
void RunConfigurationsTest::dataImport_answeredAtOnceBesideTheLinkPrograms()
{
    QFETCH(QString, configuration);
    QFETCH(QString, peer);
    QFETCH(QString, app);
    QFETCH(QString, suffix);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), peer}}),
             qPrintable(run.error()));
    const QString system = QStringLiteral("system");
    const QString notStarted = run.waitForStartComplete(120000);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
               == QLatin1String("Running");
    }, 120000), qPrintable(run.output().right(900)));

    // A stick holding an export with a result of the program in a project this unit does not have.
    QVERIFY(QDir().mkpath(run.root() + QStringLiteral("/var/tmp/sticks")));
    QFile device(run.root() + QStringLiteral("/dev/sda1"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    QFile marker(run.root() + QStringLiteral("/var/tmp/marker.tmp"));
    QVERIFY(marker.open(QIODevice::WriteOnly) && marker.write("/dev/sda1\n") > 0);
    marker.close();
    QVERIFY(QFile::rename(marker.fileName(), run.root() + QStringLiteral("/var/tmp/sticks/usbflash1")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(system, QStringLiteral("/USB_MEM_AVLB")).toBool(); }, 20000));
    const QString exported = QStringLiteral("/storage_T2/20260301_T101500-000");
    const QString folder = run.root() + QStringLiteral("/mnt/usbflash1") + exported + QStringLiteral("/T2");
    QVERIFY(QDir().mkpath(folder));
    QFile result(folder + QStringLiteral("/F1.000001") + suffix);
    QVERIFY(result.open(QIODevice::WriteOnly));
    result.write("APPNAME\n" + app.toUpper().toLatin1() + "\nVERSION\n1.00\nTIMESTAMP\n2026-03-01T10:15:00\n"
                 "/TEST_RSLT\n0,PASS,1\n/TEST_ID\n\n");
    result.close();

    const QString toolLog = run.root() + QStringLiteral("/var/log/systemtools.log");
    const auto reboots = [&] {
        return logText(toolLog).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^reboot\\b"))).size();
    };
    QCOMPARE(reboots(), 0);
    QDBusMessage import = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/MEAS_APPL_OBJ"),
                                                         QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                         QStringLiteral("executeRemoteCommand"));
    import.setArguments({QStringLiteral(":STOR:DATA:IMP"), exported, QString(), QString(), QString()});
    QElapsedTimer took;
    took.start();
    QDBusPendingCall answer = run.bus().asyncCall(import, 120000);
    // answered, or the restart began (it may end the system process before its answer is out)
    QVERIFY(InstrumentRun::waitFor([&] { return answer.isFinished() || reboots() > 0; }, 120000));
    const qint64 ms = took.elapsed();
    if (answer.isFinished() && answer.reply().type() == QDBusMessage::ReplyMessage)
        QCOMPARE(answer.reply().arguments().value(0).toString(), QString());
    const QString log = logText(run.root() + QStringLiteral("/var/log/MeasSYSTEM.log"));
    const QRegularExpressionMatch waited = QRegularExpression(QStringLiteral("Continue power off process after (\\d+) ms")).match(log);
    qInfo().noquote() << QStringLiteral("%1: import answered or restarting after %2 ms; %3").arg(app).arg(ms).arg(waited.captured(0));
    QVERIFY2(waited.hasMatch(), qPrintable(run.logTail(QStringLiteral("MeasSYSTEM"), 30)));
    // the programs end within a few seconds of being asked (the bus's time-outs are 3 s and 25 s)
    QVERIFY2(waited.captured(1).toInt() < 5000, qPrintable(waited.captured(0)));
    QVERIFY2(ms < 15000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY(QFileInfo::exists(run.root() + QStringLiteral("/norv/datafs/external/storage/T2/F1.000001") + suffix));
}

void RunConfigurationsTest::singleFiberOptics_lightOfAKilledHolderGoesOut_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("switched"); // the light is the source's switch (else the link's, lit by the pair)
    QTest::addColumn<QString>("tier1"); // the Tier 1 program that lit its link before, if any
    QTest::newRow("laser") << "CONFIG_KTV" << "mcu" << "laser" << "MeasEmitter" << true << "";
    QTest::newRow("loss") << "CONFIG_KTV" << "mcu" << "loss" << "MeasAttenuation" << true << "";
    QTest::newRow("returnloss") << "CONFIG_DORI1ZE_RETURNLOSS" << "mcu" << "returnloss" << "MeasReflect" << true << "";
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "bench" << "dori1ze" << "MeasCertNext" << false << "";
    QTest::newRow("revo1") << "CONFIG_REVO1" << "bench" << "revo1" << "MeasCert" << false << "";
    // on the bench, after the Tier 1 program lit the link and handed the optics on
    QTest::newRow("laser-dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "bench" << "laser" << "MeasEmitter" << true << "dori1ze";
    QTest::newRow("returnloss-dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "bench" << "returnloss" << "MeasReflect" << true
                                        << "dori1ze";
    QTest::newRow("laser-revo1") << "CONFIG_REVO1" << "bench" << "laser" << "MeasEmitter" << true << "revo1";
}

// The program that holds the single-fiber optics, killed with its light on: the light goes out at
// once (the program that takes the optics next may come much later), and so do the lamp and the
// system's laser flag that tell it.
void RunConfigurationsTest::singleFiberOptics_lightOfAKilledHolderGoesOut()
{
    QFETCH(QString, configuration);
    QFETCH(QString, peer);
    QFETCH(QString, app);
    QFETCH(QString, program);
    QFETCH(bool, switched);
    QFETCH(QString, tier1);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), peer}}),
             qPrintable(run.error()));
    const QString system = QStringLiteral("system");
    const QString notStarted = run.waitForStartComplete(120000);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    const auto light = [&] { return unitLight(run, peer); };
    const auto lit = [&] { return isLit(light()); };
    if (!tier1.isEmpty()) {
        // the Tier 1 program made the Local unit lights the link; the user goes home and on
        QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), tier1.toUpper()));
        QVERIFY(InstrumentRun::waitFor([&] { return run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool(); }, 60000));
        QVERIFY(InstrumentRun::waitFor([&] { return run.setValue(tier1, QStringLiteral("/DEV_TYPE"), 0); }, 10000));
        QVERIFY2(InstrumentRun::waitFor([&] { return lit() && run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 60000),
                 qPrintable(light()));
        QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    }
    // the application's screen comes up: its program takes the optics
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), app.toUpper()));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MEAS_ACT")).toBool(); }, 60000),
             qPrintable(run.logTail(program)));
    // the source switched on; a Tier 1 unit made the Local one, which lights the link to its partner
    if (switched)
        QVERIFY(run.setValue(app, QStringLiteral("/SOUR_ENAB_LSR"), true));
    else
        QVERIFY(InstrumentRun::waitFor([&] { return run.setValue(app, QStringLiteral("/DEV_TYPE"), 0); }, 10000));
    QVERIFY2(InstrumentRun::waitFor([&] { return lit() && run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 60000),
             qPrintable(light() + QLatin1Char('\n') + run.logTail(program)));

    QVERIFY(run.killProcess(app));
    QElapsedTimer clock;
    clock.start();
    const bool dark = InstrumentRun::waitFor([&] { return !lit(); }, 8000);
    const qint64 darkAfter = clock.elapsed();
    QVERIFY2(dark, qPrintable(QStringLiteral("still %1 8 s after the kill\n").arg(light()) + run.logTail(QStringLiteral("MeasSYSTEM"))));
    qInfo().noquote() << program << "killed: its light out after" << darkAfter << "ms";
    QVERIFY2(darkAfter < 3000, qPrintable(QStringLiteral("the light went out only %1 ms after the kill").arg(darkAfter)));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 3000));
    QVERIFY2(run.logTail(QStringLiteral("MeasSYSTEM"), 200).contains(QStringLiteral("The holder of the optics %1 is gone with its light on").arg(app)),
             qPrintable(run.logTail(QStringLiteral("MeasSYSTEM"))));
}

void RunConfigurationsTest::lightOfTheHolder_goesOutWhenThePowerMeterTakesTheOptics_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("switched"); // the light is the source's switch (else the link's, lit by the pair)
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "dori1ze" << "MeasCertNext" << false;
    QTest::newRow("revo1") << "CONFIG_REVO1" << "revo1" << "MeasCert" << false;
    // (the source keeps its light when a meter of the instrument takes the optics: the power
    // meter then measures it)
    QTest::newRow("returnloss") << "CONFIG_DORI1ZE_RETURNLOSS" << "returnloss" << "MeasReflect" << true;
}

// A program lights the bench's unit: the return-loss meter its source switched on, or, a Tier 1
// program made the Local unit, its link. The user goes home and opens the power meter, which takes the optics to measure
// only: the light goes out with the optics, and the lamp and the system's laser flag with it.
void RunConfigurationsTest::lightOfTheHolder_goesOutWhenThePowerMeterTakesTheOptics()
{
    QFETCH(QString, configuration);
    QFETCH(QString, app);
    QFETCH(QString, program);
    QFETCH(bool, switched);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("bench")}}),
             qPrintable(run.error()));
    const QString system = QStringLiteral("system");
    const QString meter = QStringLiteral("bbpowfull");
    const QString notStarted = run.waitForStartComplete(120000);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    const auto light = [&] { return unitLight(run, QStringLiteral("bench")); };
    const auto lit = [&] { return isLit(light()); };
    const auto owner = [&] {
        return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {QStringLiteral("KVX_410")}).value(0).toString();
    };
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), app.toUpper()));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MEAS_ACT")).toBool(); }, 60000),
             qPrintable(run.logTail(program)));
    if (switched)
        QVERIFY(run.setValue(app, QStringLiteral("/SOUR_ENAB_LSR"), true));
    else
        QVERIFY(InstrumentRun::waitFor([&] { return run.setValue(app, QStringLiteral("/DEV_TYPE"), 0); }, 10000));
    QVERIFY2(InstrumentRun::waitFor([&] { return lit() && run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 60000),
             qPrintable(light() + QLatin1Char('\n') + run.logTail(program)));

    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), meter.toUpper()));
    QVERIFY2(InstrumentRun::waitFor([&] { return owner() == meter && run.value(meter, QStringLiteral("/MEAS_ACT")).toBool(); }, 60000),
             qPrintable(owner() + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasPowerPlus"))));
    QVERIFY2(InstrumentRun::waitFor([&] { return !lit(); }, 5000), qPrintable(light() + QLatin1Char('\n') + run.logTail(program)));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 5000));
    // and it stays dark while the power meter measures
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        QVERIFY2(!lit() && owner() == meter, qPrintable(light() + QLatin1Char(' ') + owner()));
        QTest::qWait(200);
    }
}

void RunConfigurationsTest::restartedProgram_claimsTheOpticsOfItsShownScreen_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("program");
    QTest::newRow("returnloss") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "returnloss" << "MeasReflect";
    QTest::newRow("mpo") << "CONFIG_REVO1MFS" << "MTV_410" << "revo1mfs" << "mfspol" << "MeasMultiPolSource";
}

// The program of the shown screen killed; the user goes home (the Tier 1 program takes the optics
// for it), starts the program again and opens its screen before the program is on the bus: the
// program gets its optics as it comes, and measures.
void RunConfigurationsTest::restartedProgram_claimsTheOpticsOfItsShownScreen()
{
    QFETCH(QString, configuration);
    QFETCH(QString, group);
    QFETCH(QString, tier1);
    QFETCH(QString, app);
    QFETCH(QString, program);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString system = QStringLiteral("system");
    const auto owner = [&] { return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString(); };
    {
        const QString failed = startWithTier1Optics(run, configuration, group, tier1);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const auto measuring = [&] { return owner() == app && run.value(app, QStringLiteral("/MEAS_ACT")).toBool(); };
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), app.toUpper()));
    QVERIFY2(InstrumentRun::waitFor(measuring, 60000), qPrintable(owner() + QLatin1Char('\n') + run.logTail(program)));

    QVERIFY(run.killProcess(app));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    QVERIFY2(InstrumentRun::waitFor([&] { return owner() == tier1 && run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool(); }, 30000),
             qPrintable(owner()));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), app.toUpper()));
    QVERIFY(run.startAgain(program));
    QVERIFY2(InstrumentRun::waitFor(measuring, 30000),
             qPrintable(owner() + QLatin1Char('\n') + run.logTail(program + QStringLiteral("-again"), 20)));
    QVERIFY(!run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool());
}

// The bench's partner unit, which nobody's keys reach, goes to standby as every unit does after
// its auto-off time (the standby request of :STBY here, which the auto-off sends as well): the
// run command says how its power key is pressed, and that wakes it.
void RunConfigurationsTest::benchPartner_wokenAsTheRunCommandSays()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_REVO1")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("bench")}}),
             qPrintable(run.error()));
    const QString said = QStringLiteral("its power key wakes it: ");
    const QString line = run.output().section(said, 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(!line.isEmpty(), qPrintable(run.output().right(1500)));
    // (a process still starting would miss the request, and the unit would wait for it)
    QVERIFY(InstrumentRun::waitFor([&] {
        for (const char *app : {"system", "revo1", "laser", "bbpowfull"})
            if (run.partnerCall(QString::fromLatin1(app), QStringLiteral("/MEAS_APPL_OBJ"),
                                QStringLiteral("getMeasApplicationStatus")).value(0).toString() != QLatin1String("Running"))
                return false;
        return run.partnerCall(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL"), QStringLiteral("getValue")).value(0).toBool();
    }, 120000));
    QCOMPARE(run.partnerCall(QStringLiteral("system"), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"),
                             {QStringLiteral(":STBY"), QString(), QString(), QString(), QString()}).value(0).toString(),
             QString());
    const auto logged = [&](const char *text) { return run.partnerLogTail(QStringLiteral("MeasSYSTEM"), 400).contains(QLatin1String(text)); };
    QVERIFY2(InstrumentRun::waitFor([&] { return logged("First entering of standby mode"); }, 120000),
             qPrintable(run.partnerLogTail(QStringLiteral("MeasSYSTEM"))));
    QVERIFY(!logged("POWER Key pressed, resume from standby."));
    QProcess press;
    press.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    QVERIFY(press.waitForFinished(30000));
    QVERIFY2(press.exitCode() == 0, qPrintable(line + QLatin1Char('\n') + QString::fromLocal8Bit(press.readAllStandardError())));
    QVERIFY2(InstrumentRun::waitFor([&] { return logged("POWER Key pressed, resume from standby."); }, 30000),
             qPrintable(run.partnerLogTail(QStringLiteral("MeasSYSTEM"))));
}

void RunConfigurationsTest::homeScreenRequest_landingLateLeavesTheShownProgramItsOptics_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("tier1Program");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownProgram");
    QTest::addColumn<QString>("then"); // the screen the user opens from the home screen
    QTest::newRow("singlefiber") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "MeasCertNext" << "returnloss"
                                 << "MeasReflect" << "returnloss";
    QTest::newRow("mpo") << "CONFIG_REVO1MFS" << "MTV_410" << "revo1mfs" << "MeasCertMultiSrc" << "mfspol"
                         << "MeasMultiPolSource" << "mfspol";
    // the microscope shares no optics: the Tier 1 program keeps the claim it made for the home screen
    QTest::newRow("singlefiber-scope") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "MeasCertNext" << "returnloss"
                                       << "MeasReflect" << "razedu";
    QTest::newRow("mpo-scope") << "CONFIG_REVO1MFS" << "MTV_410" << "revo1mfs" << "MeasCertMultiSrc" << "mfspol"
                               << "MeasMultiPolSource" << "razedu";
}

// A Tier 1 program asks for its optics whenever the home screen shows. The user goes home and
// opens another program of the group at once while the Tier 1 program is slow (stopped here):
// its request for the home screen lands after the user's choice. The shown program keeps (or gets
// back) the optics and measures; the Tier 1 program leaves them. A screen opened that is not of
// the group (the microscope) leaves them to the Tier 1 program, which measures.
void RunConfigurationsTest::homeScreenRequest_landingLateLeavesTheShownProgramItsOptics()
{
    QFETCH(QString, configuration);
    QFETCH(QString, group);
    QFETCH(QString, tier1);
    QFETCH(QString, tier1Program);
    QFETCH(QString, shown);
    QFETCH(QString, shownProgram);
    QFETCH(QString, then);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString system = QStringLiteral("system");
    const auto owner = [&] { return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString(); };
    {
        const QString failed = startWithTier1Optics(run, configuration, group, tier1);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const auto measuring = [&] {
        return owner() == shown && run.value(shown, QStringLiteral("/MEAS_ACT")).toBool()
            && !run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool();
    };
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), shown.toUpper()));
    QVERIFY2(InstrumentRun::waitFor(measuring, 60000), qPrintable(owner() + QLatin1Char('\n') + run.logTail(shownProgram)));

    const QDBusReply<uint> pid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.") + tier1);
    QVERIFY(pid.isValid() && pid.value() > 0);
    ::kill(pid_t(pid.value()), SIGSTOP);
    auto resume = qScopeGuard([&] { ::kill(pid_t(pid.value()), SIGCONT); });
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), then.toUpper()));
    ::kill(pid_t(pid.value()), SIGCONT);
    resume.dismiss();
    // (answered once the program has taken the two changes of the visible screen, which came first)
    QVERIFY(!run.call(tier1, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).isEmpty());
    const auto expected = [&] {
        if (then == shown)
            return measuring();
        return owner() == tier1 && run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool()
            && !run.value(shown, QStringLiteral("/MEAS_ACT")).toBool();
    };
    QVERIFY2(InstrumentRun::waitFor(expected, 30000),
             qPrintable(owner() + QLatin1Char('\n') + run.logTail(tier1Program, 15) + QLatin1Char('\n') + run.logTail(shownProgram, 15)));
    // and it stays so
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        QVERIFY2(expected(), qPrintable(owner()));
        QTest::qWait(200);
    }
    QCOMPARE(run.value(system, QStringLiteral("/APP_ID_VSBL")).toString(), then.toUpper());
}

void RunConfigurationsTest::homeAndBack_whileTheMcuIsStoppedLeavesTheShownProgramMeasuring_data()
{
    // (the single-fiber programs' MCU calls wait for the answer: a stopped MCU holds the
    // program, not its release)
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("tier1Program");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownProgram");
    QTest::newRow("mpo") << "MTV_410" << "revo1mfs" << "MeasCertMultiSrc" << "mfspol"
                         << "MeasMultiPolSource";
}

// The user on an MPO program's screen presses Home and goes straight back while the MCU is slow
// (its simulator stopped): the program's release of the optics still waits for the MCU when the
// system names it again. It keeps the optics and measures once the MCU goes on; the Tier 1
// program, which asked for them for the home screen, ends without them.
// The polarity source gives the MPO optics back to the MPO Tier 1 source while the MCU is busy
// (its busy line held up for longer than the next holder's usual wait for the port): the source
// leaves the MCU line open until the MCU is idle, and the Tier 1 source, which finds the line
// still held, waits for it and takes the optics.
void RunConfigurationsTest::mpoHandOver_lineOfABusyMcuGoesToTheNextHolder()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString failed = startPolarityPair(run);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString tier1 = QStringLiteral("revo1mfs");
    QVERIFY(!run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool());
    auto busy = [&](bool on) {
        return run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("set"), QStringLiteral("busy"), on ? QStringLiteral("1") : QStringLiteral("0")})
            .startsWith(QLatin1String("OK"));
    };
    QVERIFY(busy(true));
    auto releaseBusy = qScopeGuard([&] { busy(false); });
    run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
             {QStringLiteral("MTV_410"), QVariant::fromValue(QDBusVariant(tier1))});
    // The Tier 1 source finds the line held, and the MCU stays busy past its usual wait (3 s).
    QVERIFY2(InstrumentRun::waitFor([&] { return run.logTail(QStringLiteral("MeasCertMultiSrc"), 60).contains(QLatin1String("Unable to open MCU port")); },
                                    30000),
             qPrintable(run.logTail(QStringLiteral("MeasCertMultiSrc")) + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasMultiPolSource"))));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 4000)
        QTest::qWait(100);
    releaseBusy.dismiss();
    QVERIFY(busy(false));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool(); }, 30000),
             qPrintable(run.logTail(QStringLiteral("MeasCertMultiSrc")) + QLatin1Char('\n') + run.logTail(QStringLiteral("MeasMultiPolSource"))));
    QVERIFY(!run.value(QStringLiteral("mfspol"), QStringLiteral("/MEAS_ACT")).toBool());
}

void RunConfigurationsTest::shownProgram_takesTheOpticsOnceAStalledHolderLetsGo_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tier1"); // the Tier 1 program that has the optics when the start is complete
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("program");
    QTest::newRow("revo1") << "CONFIG_REVO1" << "KVX_410" << "revo1" << "laser" << "revo1" << "MeasCert";
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "returnloss" << "dori1ze" << "MeasCertNext";
    QTest::newRow("returnloss") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "laser" << "returnloss" << "MeasReflect";
    QTest::newRow("laser") << "CONFIG_DORI1ZE_RETURNLOSS" << "KVX_410" << "dori1ze" << "returnloss" << "laser" << "MeasEmitter";
    QTest::newRow("mpo-tier1") << "CONFIG_REVO1MFS" << "MTV_410" << "revo1mfs" << "mfspol" << "revo1mfs" << "MeasCertMultiSrc";
    QTest::newRow("mpo-source") << "CONFIG_REVO1MFS" << "MTV_410" << "revo1mfs" << "revo1mfs" << "mfspol" << "MeasMultiPolSource";
    QTest::newRow("mpo-receiver") << "CONFIG_REVO1MFR" << "MTV_410" << "revo1mfr" << "mpopow" << "revo1mfr" << "MeasCertMulti";
    QTest::newRow("mpo-powermeter") << "CONFIG_REVO1MFR" << "MTV_410" << "revo1mfr" << "revo1mfr" << "mpopow" << "MeasMultiPower";
}

// The program that holds the optics stalls (stopped here, as a loaded instrument may hold a
// process for seconds) while the user opens another program of the group: the shown program
// waits for the holder and for the MCU line as long as it does, and the line stays with the
// stalled holder. Once the holder goes on and lets go, the shown program takes the line and
// measures; it does not stay without its MCU.
void RunConfigurationsTest::shownProgram_takesTheOpticsOnceAStalledHolderLetsGo()
{
    QFETCH(QString, configuration);
    QFETCH(QString, group);
    QFETCH(QString, tier1);
    QFETCH(QString, holder);
    QFETCH(QString, app);
    QFETCH(QString, program);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString system = QStringLiteral("system");
    const bool mpo = group == QLatin1String("MTV_410");
    const auto owner = [&] { return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString(); };
    const auto driverState = [&] { return run.drvctl({mpo ? QStringLiteral("mtv410_drv") : QStringLiteral("kvx410_drv"), QStringLiteral("state")}); };
    // the program named, in the driver as the holder, measuring; with the MCU lock of the
    // single-fiber optics taken
    const auto holds = [&](const QString &id) {
        const QString state = driverState();
        const QString named = state.section(QLatin1String("holder="), 1).section(QLatin1Char(' '), 0, 0).toLower();
        return owner() == id && named == id && (mpo || state.contains(QLatin1String(" lock=1 ")))
               && run.value(id, QStringLiteral("/MEAS_ACT")).toBool();
    };
    {
        const QString failed = startWithTier1Optics(run, configuration, group, tier1);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), holder.toUpper()));
    QVERIFY2(InstrumentRun::waitFor([&] { return holds(holder); }, 60000), qPrintable(owner() + QLatin1Char(' ') + driverState()));

    const QDBusReply<uint> pid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.") + holder);
    QVERIFY(pid.isValid() && pid.value() > 0);
    ::kill(pid_t(pid.value()), SIGSTOP);
    auto resume = qScopeGuard([&] { ::kill(pid_t(pid.value()), SIGCONT); });
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), app.toUpper()));
    // the shown program's wait for the line runs out while the holder is stalled
    const QString gaveUp = mpo ? QStringLiteral("MCU port still closed after") : QStringLiteral("MCU lock not released within");
    QVERIFY2(InstrumentRun::waitFor([&] { return run.logTail(program, 400).contains(gaveUp); }, 60000),
             qPrintable(owner() + QLatin1Char(' ') + driverState() + QLatin1Char('\n') + run.logTail(program, 15)));
    ::kill(pid_t(pid.value()), SIGCONT);
    resume.dismiss();
    QVERIFY2(InstrumentRun::waitFor([&] { return holds(app); }, 30000),
             qPrintable(owner() + QLatin1Char(' ') + driverState() + QLatin1Char('\n') + run.logTail(program, 15)));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(holder, QStringLiteral("/MEAS_ACT")).toBool(); }, 10000));
}

void RunConfigurationsTest::homeAndBack_whileTheMcuIsStoppedLeavesTheShownProgramMeasuring()
{
    QFETCH(QString, group);
    QFETCH(QString, tier1);
    QFETCH(QString, tier1Program);
    QFETCH(QString, shown);
    QFETCH(QString, shownProgram);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString system = QStringLiteral("system");
    const auto owner = [&] { return run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString(); };
    const auto holder = [&] {
        const QString state = run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")});
        return state.section(QLatin1String(" holder="), 1).section(QLatin1Char(' '), 0, 0).toLower();
    };
    const QString failed = startPolarityPair(run);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const auto measuring = [&] {
        return owner() == shown && holder() == shown && run.value(shown, QStringLiteral("/MEAS_ACT")).toBool()
            && !run.value(tier1, QStringLiteral("/MEAS_ACT")).toBool();
    };
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), shown.toUpper()));
    QVERIFY2(InstrumentRun::waitFor(measuring, 60000), qPrintable(owner() + QLatin1Char(' ') + holder() + QLatin1Char('\n') + run.logTail(shownProgram)));

    const qint64 mcu = run.startedPid(QStringLiteral("mpomcusim"));
    QVERIFY(mcu > 0);
    ::kill(pid_t(mcu), SIGSTOP);
    auto resume = qScopeGuard([&] { ::kill(pid_t(mcu), SIGCONT); });
    QTest::qWait(500); // (a command of the shown program waits for its answer)
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("SYSTEM")));
    // the Tier 1 program's request lands: the system names it
    QVERIFY2(InstrumentRun::waitFor([&] { return owner() == tier1; }, 10000), qPrintable(owner()));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), shown.toUpper()));
    QVERIFY2(InstrumentRun::waitFor([&] { return owner() == shown; }, 10000), qPrintable(owner() + QLatin1Char('\n') + run.logTail(shownProgram, 15)));
    QTest::qWait(500);
    ::kill(pid_t(mcu), SIGCONT);
    resume.dismiss();
    QVERIFY2(InstrumentRun::waitFor(measuring, 30000),
             qPrintable(owner() + QLatin1Char(' ') + holder() + QLatin1Char('\n') + run.logTail(tier1Program, 15) + QLatin1Char('\n')
                        + run.logTail(shownProgram, 15)));
    qInfo().noquote() << shownProgram
                      << (run.logTail(shownProgram, 2000).contains(QStringLiteral("Owner again while the")) ? "kept the optics it was releasing"
                                                                                                      : "had released the optics");
    // and it stays so, past any wait of the Tier 1 program for the optics
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 12000) {
        QVERIFY2(measuring(), qPrintable(owner() + QLatin1Char(' ') + holder() + QLatin1Char('\n') + run.logTail(tier1Program, 15)
                                         + QLatin1Char('\n') + run.logTail(shownProgram, 15)));
        QTest::qWait(250);
    }
}

namespace {
// The MPO optics' driver node as the simulator has it: holder name and port (its bits 0-3 light).
QString mpoHolder(const InstrumentRun &run)
{
    return run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")}).section(QLatin1String(" holder="), 1).section(QLatin1Char(' '), 0, 0);
}

int mpoPort(const InstrumentRun &run)
{
    return run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")}).section(QLatin1String(" port="), 1).section(QLatin1Char(' '), 0, 0).toInt();
}

QVariant wrappedValue(const QString &text)
{
    return QVariant::fromValue(QDBusVariant(text));
}
} // namespace

// The MPO Tier 1 source killed and started again while the polarity source holds the optics and
// lights them: the restarted program leaves them alone (the holder, its light and what every
// program says of it stay), and takes them only when the system names it, the pair then linking.
void RunConfigurationsTest::mpoTier1Source_restartedLeavesThePolaritySourcesLight()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    const QString failed = startPolarityPair(run);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString system = QStringLiteral("system");
    const QString group = QStringLiteral("MTV_410");
    const QString polarity = QStringLiteral("mfspol");
    const QString source = QStringLiteral("revo1mfs");
    // (the user is on the polarity source's screen: the Tier 1 source does not claim the optics
    // when it finds the home screen visible)
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), QStringLiteral("MFSPOL")));
    QVERIFY2(InstrumentRun::waitFor([&] { return (mpoPort(run) & 0x0f) != 0 && mpoHolder(run) == polarity; }, 10000),
             qPrintable(run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")})));

    QVERIFY(run.killProcess(source));
    QVERIFY(run.startAgain(QStringLiteral("MeasCertMultiSrc")));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.call(source, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0)
                        == QLatin1String("Running");
             }, 60000),
             qPrintable(run.logTail(QStringLiteral("MeasCertMultiSrc-again"))));
    // what the optics do and what each program says of them, for a while after the start
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4000) {
        const QString state = run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")});
        QVERIFY2(mpoHolder(run) == polarity && (mpoPort(run) & 0x0f) != 0, qPrintable(state));
        QCOMPARE(run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"), {group}).value(0).toString(), polarity);
        QVERIFY(run.value(polarity, QStringLiteral("/MEAS_ACT")).toBool());
        QVERIFY(run.value(polarity, QStringLiteral("/SOUR_ENAB_LSR")).toBool());
        QVERIFY(run.value(system, QStringLiteral("/SOUR_ENAB_LSR")).toBool());
        QVERIFY(!run.value(source, QStringLiteral("/MEAS_ACT")).toBool());
        QTest::qWait(250);
    }

    // named now (its screen visible, the receiver's user back on the Tier 1 test): the polarity
    // source gives the optics up, the Tier 1 source sets them up and the pair links
    run.partnerCall(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {group, wrappedValue(QStringLiteral("revo1mfr"))});
    QVERIFY(run.call(system, QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {group, wrappedValue(source)}).value(0).toBool());
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(source, QStringLiteral("/MEAS_ACT")).toBool() && mpoHolder(run) == source
                        && !run.value(polarity, QStringLiteral("/MEAS_ACT")).toBool();
             }, 20000),
             qPrintable(run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")}) + QLatin1Char('\n')
                        + run.logTail(QStringLiteral("MeasCertMultiSrc-again"))));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(source, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle")
                        && run.partnerCall(QStringLiteral("revo1mfr"), QStringLiteral("/INST_SYNC"), QStringLiteral("getValue")).value(0).toBool();
             }, 90000),
             qPrintable(run.value(source, QStringLiteral("/STAT_MACH_INFO")).toString() + QLatin1Char('\n')
                        + run.logTail(QStringLiteral("MeasCertMultiSrc-again"), 60)));
}

// The MPO Tier 1 receiver killed while the system names it and started again: it takes the
// optics and keeps them (its MCU's start does not give them back), so after a standby it sets
// them up again and the pair links as without the restart.
void RunConfigurationsTest::mpoTier1Receiver_restartedResumesAfterStandby()
{
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), QStringLiteral("CONFIG_REVO1MFR")},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mpomcu")}}),
             qPrintable(run.error()));
    const QString system = QStringLiteral("system");
    const QString receiver = QStringLiteral("revo1mfr");
    const auto linked = [&] {
        return run.value(receiver, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle")
               && run.value(receiver, QStringLiteral("/INST_SYNC")).toBool()
               && run.partnerCall(QStringLiteral("revo1mfs"), QStringLiteral("/STAT_MACH_INFO"), QStringLiteral("getValue")).value(0).toString()
                      == QLatin1String("MeasIdle")
               && run.partnerCall(QStringLiteral("revo1mfs"), QStringLiteral("/INST_SYNC"), QStringLiteral("getValue")).value(0).toBool();
    };
    const QString notStarted = run.waitForStartComplete(120000);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    QVERIFY(run.setValue(system, QStringLiteral("/APP_ID_VSBL"), receiver.toUpper()));
    QVERIFY2(InstrumentRun::waitFor(linked, 120000), qPrintable(run.logTail(QStringLiteral("MeasCertMulti"), 60)));

    QVERIFY(run.killProcess(receiver));
    QVERIFY(run.startAgain(QStringLiteral("MeasCertMulti")));
    QVERIFY2(InstrumentRun::waitFor(linked, 120000), qPrintable(run.logTail(QStringLiteral("MeasCertMulti-again"), 60)));
    // the MCU's start is long over: the optics are still the receiver's
    QVERIFY(InstrumentRun::waitFor([&] {
        return run.call(receiver, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0) == QLatin1String("Running");
    }, 30000));
    QTest::qWait(1000);
    QCOMPARE(mpoHolder(run), receiver);

    QCOMPARE(run.remote(system, QStringLiteral(":STBY")), QString());
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.partnerCall(QStringLiteral("revo1mfs"), QStringLiteral("/INST_SYNC"), QStringLiteral("getValue")).value(0).toBool(); }, 30000),
             "the partner never lost the link in the standby");
    QCOMPARE(run.drvctl({QStringLiteral("input/event2"), QStringLiteral("key"), QStringLiteral("116"), QStringLiteral("1")}), QStringLiteral("OK"));
    QCOMPARE(run.drvctl({QStringLiteral("input/event2"), QStringLiteral("key"), QStringLiteral("116"), QStringLiteral("0")}), QStringLiteral("OK"));
    QElapsedTimer woken;
    woken.start();
    QVERIFY2(InstrumentRun::waitFor(linked, 60000),
             qPrintable(run.value(receiver, QStringLiteral("/STAT_MACH_INFO")).toString() + QLatin1Char('\n')
                        + run.logTail(QStringLiteral("MeasCertMulti-again"), 60)));
    qInfo("linked again %.1f s after the wake", woken.elapsed() / 1000.0);
}

void RunConfigurationsTest::mpoStart_withTheMcuBusyCompletesOnceItIsFree_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("app"); // the MPO Tier 1 program, which sets the MCU up at its start
    QTest::newRow("receiver") << "CONFIG_REVO1MFR" << "revo1mfr";
    QTest::newRow("source") << "CONFIG_REVO1MFS" << "revo1mfs";
}

// The instrument starts while the MPO MCU is busy (its busy line up from power-on, before any
// program can talk to it): the programs that set the MCU up at their start wait for it, and once
// it is free they run and the start completes; none stays "Initializing", which kept its screen
// from reporting ready and the start from completing for four minutes.
void RunConfigurationsTest::mpoStart_withTheMcuBusyCompletesOnceItIsFree()
{
    QFETCH(QString, configuration);
    QFETCH(QString, app);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    // the simulated MCU holds its busy line up from its start, before its line is there
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration},
                        {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("mpomcu")},
                        {QStringLiteral("MPOMCUSIM_BUSY_AT_START"), QStringLiteral("1")}}),
             qPrintable(run.error()));
    const auto busy = [&] {
        return run.drvctl({QStringLiteral("mtv410_drv"), QStringLiteral("state")}).startsWith(QLatin1String("busy=1 "));
    };
    const auto status = [&] {
        return run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString();
    };
    // the program has come up and waits for the MCU (for 2 s more, the line held up)
    QVERIFY2(InstrumentRun::waitFor([&] { return status() == QLatin1String("Initializing"); }, 60000), qPrintable(status()));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 2000)
        QTest::qWait(100);
    QVERIFY(busy());
    QCOMPARE(status(), QStringLiteral("Initializing"));
    QVERIFY(!run.value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool());
    QCOMPARE(run.socketLine(QStringLiteral("mpomcusim.sock"), QStringLiteral("hold off")), QStringLiteral("OK hold off"));
    const QString notStarted = run.waitForStartComplete(120000);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    QCOMPARE(status(), QStringLiteral("Running"));
}

void RunConfigurationsTest::newerHead_measuresAsTheOlder_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("app");     // the Tier 1 application
    QTest::addColumn<QString>("program"); // its program
    QTest::newRow("revo1") << "CONFIG_REVO1" << "revo1" << "MeasCert";
    QTest::newRow("dori1ze") << "CONFIG_DORI1ZE_RETURNLOSS" << "dori1ze" << "MeasCertNext";
}

// Both units of the bench made the newer head (hardware version 4820-7003-A1) by service, as the
// bus sets it, and rebooted (:RBT): the version stays, every program and MCU interface of both
// units reads it, and the Tier 1 pair and the power meter measure what they measured on the
// older head: the same losses, length and verdict of one fiber, the partner's source level.
void RunConfigurationsTest::newerHead_measuresAsTheOlder()
{
    QFETCH(QString, configuration);
    QFETCH(QString, app);
    QFETCH(QString, program);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start({{QStringLiteral("INSTR_CONFIG"), configuration}, {QStringLiteral("INSTR_SERIAL_PEER"), QStringLiteral("bench")}}),
             qPrintable(run.error()));
    const QString bench = QStringLiteral("fiberbench.sock");
    const QString newer = QStringLiteral("4820-7003-A1");
    const auto synchronised = [&] {
        return run.call(app, QStringLiteral("/REVO1_OBJECT"), QStringLiteral("getStateMachineStatus")).value(0).toString()
                   == QLatin1String("MeasIdle")
            && run.value(app, QStringLiteral("/INST_SYNC")).toBool() && !run.value(app, QStringLiteral("/REM_CFG_BUSY")).toBool()
            && run.partnerCall(app, QStringLiteral("/INST_SYNC"), QStringLiteral("getValue")).value(0).toBool();
    };
    const auto pairUp = [&] {
        return InstrumentRun::waitFor([&] {
                   return run.value(app, QStringLiteral("/DEV_TYPE")).isValid() && run.setValue(app, QStringLiteral("/DEV_TYPE"), 0);
               }, 90000)
            && InstrumentRun::waitFor(synchronised, 120000);
    };
    struct Measured
    {
        QString verdict;
        QList<double> losses;
        double length = qQNaN();
        double meter = qQNaN();
        double sent = qQNaN();
    };
    // A reference over fibers without loss, a test over 300 m with a loss per fiber and
    // wavelength; then this unit's power meter on the partner's source.
    // the lines to the bench; what it refused, empty when it took all
    const auto onBench = [&](std::initializer_list<const char *> lines) {
        for (const char *line : lines)
            if (run.socketLine(bench, QString::fromLatin1(line)) != QLatin1String("OK"))
                return QStringLiteral("bench: ") + QString::fromLatin1(line);
        return QString();
    };
    const auto measure = [&](Measured &m) -> QString {
        QString refused = onBench({"length 0", "swap off", "attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0",
                                   "attenuation 2 1550 0"});
        if (!refused.isEmpty())
            return refused;
        if (!run.remote(app, QStringLiteral(":SENS:ABS:TO:REF")).isEmpty())
            return QStringLiteral("reference refused");
        if (!InstrumentRun::waitFor([&] {
                return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool()
                    && !run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool() && synchronised();
            }, 90000))
            return QStringLiteral("no reference:\n") + run.pairLogTails(program, 40);
        refused = onBench({"length 300", "attenuation 1 1310 1.2", "attenuation 1 1550 0.8", "attenuation 2 1310 1.0",
                           "attenuation 2 1550 0.9"});
        if (!refused.isEmpty())
            return refused;
        if (!run.remote(app, QStringLiteral(":AUTO:TEST:STEP")).isEmpty())
            return QStringLiteral("test refused");
        if (!InstrumentRun::waitFor([&] {
                return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool()
                    && run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() == 0;
            }, 90000))
            return QStringLiteral("no test result:\n") + run.pairLogTails(program, 40);
        m.verdict = run.value(app, QStringLiteral("/TEST_RSLT"), QStringLiteral("getString")).toString();
        for (const char *path : {"/POW_DB_LR_FIB1_WLEN1", "/POW_DB_LR_FIB1_WLEN2", "/POW_DB_RL_FIB2_WLEN1", "/POW_DB_RL_FIB2_WLEN2"})
            m.losses << run.value(app, QString::fromLatin1(path)).toDouble();
        m.length = run.value(app, QStringLiteral("/FIB_LNGT")).toDouble();

        // the power meter takes this unit's optics, the partner's laser source lights its own
        // (through 1.0 dB at either wavelength the source's auto-lambda sends)
        refused = onBench({"attenuation 1 1310 1.0", "attenuation 1 1550 1.0", "attenuation 2 1310 1.0", "attenuation 2 1550 1.0"});
        if (!refused.isEmpty())
            return refused;
        const auto owner = [](const char *holder) { return QVariant::fromValue(QDBusVariant(QString::fromLatin1(holder))); };
        run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {QStringLiteral("KVX_410"), owner("bbpowfull")});
        run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {QStringLiteral("KVX_410"), owner("laser")});
        if (!InstrumentRun::waitFor([&] {
                return run.partnerCall(QStringLiteral("laser"), QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {true})
                    .value(0).toBool();
            }, 20000))
            return QStringLiteral("the partner's source stays dark");
        run.setValue(QStringLiteral("bbpowfull"), QStringLiteral("/INSR_SEL_MEAS_ENAB"), false);
        QVariantList reading;
        int wavelength = 0;
        // getValueComp: the value, its status (1: valid), the time
        if (!InstrumentRun::waitFor([&] {
                wavelength = run.value(QStringLiteral("bbpowfull"), QStringLiteral("/WLEN_AUTO")).toInt();
                m.sent = run.partnerCall(QStringLiteral("laser"), wavelength == 1550 ? QStringLiteral("/SOUR_POW_WLEN2")
                                                                                   : QStringLiteral("/SOUR_POW_WLEN1"),
                                         QStringLiteral("getValue")).value(0).toDouble();
                reading = InstrumentRun::variantsOf(run.value(QStringLiteral("bbpowfull"), QStringLiteral("/POW_DBM_WLEN1"),
                                                              QStringLiteral("getValueComp")));
                return reading.size() >= 2 && reading.at(1).toInt() == 1 && (wavelength == 1310 || wavelength == 1550)
                    && qAbs(reading.at(0).toDouble() - (m.sent - 1.0)) < 0.05;
            }, 30000))
            return QStringLiteral("the meter reads %1 at %2 nm of %3 dBm sent:\n")
                       .arg(QVariant(reading).toStringList().join(QLatin1Char(' '))).arg(wavelength).arg(m.sent)
                   + run.logTail(QStringLiteral("MeasPowerPlus"), 20);
        m.meter = reading.at(0).toDouble();
        run.partnerCall(QStringLiteral("laser"), QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {false});
        run.call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {QStringLiteral("KVX_410"), owner(qPrintable(app))});
        run.partnerCall(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"), {QStringLiteral("KVX_410"), owner(qPrintable(app))});
        return QString();
    };

    const auto pairState = [&] {
        return QStringLiteral("%1 / %2, synchronised %3 / %4\n")
                   .arg(run.call(app, QStringLiteral("/REVO1_OBJECT"), QStringLiteral("getStateMachineStatus")).value(0).toString(),
                        run.partnerCall(app, QStringLiteral("/REVO1_OBJECT"), QStringLiteral("getStateMachineStatus")).value(0).toString())
                   .arg(run.value(app, QStringLiteral("/INST_SYNC")).toBool())
                   .arg(run.partnerCall(app, QStringLiteral("/INST_SYNC"), QStringLiteral("getValue")).value(0).toBool())
            + run.logTail(program, 30);
    };
    QVERIFY2(pairUp(), qPrintable(pairState()));
    Measured older;
    QString failed = measure(older);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("older head: ") + failed));

    // service sets the newer head on both units; the instrument reboots
    const QVariant version = QVariant::fromValue(QDBusVariant(newer));
    QVERIFY(run.call(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("setValue"), {version}).value(0).toBool());
    QVERIFY(run.partnerCall(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("setValue"), {version})
                .value(0).toBool());
    const QString before = run.output();
    // (the system process may be gone before its answer is)
    const QString rebootAnswer = run.remote(QStringLiteral("system"), QStringLiteral(":RBT"));
    QVERIFY2(rebootAnswer.isEmpty() || rebootAnswer.contains(QLatin1String("reply")), qPrintable(rebootAnswer));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.output().count(QLatin1String("instrument: rebooted")) > before.count(QLatin1String("instrument: rebooted")); }, 150000),
             qPrintable(run.output().right(900)));
    QVERIFY2(pairUp(), qPrintable(pairState()));

    // one version everywhere: the system's, the file the MCU interfaces read, every program's
    for (const QString &root : {run.root(), run.root() + QStringLiteral("/partner")}) {
        QFile info(root + QStringLiteral("/var/tmp/hwVersionInfo.txt"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(info.readLine()).trimmed(), newer);
    }
    QCOMPARE(run.value(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("getString")).toString(), newer);
    QCOMPARE(run.partnerCall(QStringLiteral("system"), QStringLiteral("/DEV_DATA_HW_VER_NUMB"), QStringLiteral("getString")).value(0).toString(),
             newer);
    const auto lastVersionLines = [](const QString &log) {
        // the last start's lines: the program's own and its MCU interface's
        const QString start = log.mid(log.lastIndexOf(QLatin1String("McuInterface::McuInterface(..): Hardware Version Number")) - 400);
        return start.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("Hardware Version Number =  HW4820_700[23]")));
    };
    for (const auto &log : {std::make_pair(QStringLiteral("this unit's ") + program, run.logTail(program, 100000)),
                            std::make_pair(QStringLiteral("the partner's ") + program, run.partnerLogTail(program, 100000)),
                            std::make_pair(QStringLiteral("MeasPowerPlus"), run.logTail(QStringLiteral("MeasPowerPlus"), 100000))}) {
        const QStringList lines = lastVersionLines(log.second);
        QVERIFY2(!lines.isEmpty() && lines.filter(QStringLiteral("HW4820_7002")).isEmpty(),
                 qPrintable(log.first + QStringLiteral(": ") + lines.join(QLatin1Char('\n'))));
    }

    Measured newerHead;
    failed = measure(newerHead);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("newer head: ") + failed));
    QCOMPARE(newerHead.verdict, older.verdict);
    for (int i = 0; i < older.losses.size(); ++i)
        QVERIFY2(qAbs(newerHead.losses.at(i) - older.losses.at(i)) < 0.05,
                 qPrintable(QStringLiteral("loss %1: %2 dB on the older head, %3 dB on the newer")
                                .arg(i).arg(older.losses.at(i)).arg(newerHead.losses.at(i))));
    // (the older head's delay comes from the driver's counters, the newer one's from the MCU's
    // average: within a metre of each other over 300 m)
    const double metre = run.value(app, QStringLiteral("/LNGT_UNIT")).toInt() == 0 ? 1.0 : 3.2808399;
    QVERIFY2(qAbs(newerHead.length - older.length) < metre,
             qPrintable(QStringLiteral("length %1 on the older head, %2 on the newer").arg(older.length).arg(newerHead.length)));
    QVERIFY2(qAbs((newerHead.meter - newerHead.sent) - (older.meter - older.sent)) < 0.05,
             qPrintable(QStringLiteral("meter %1 of %2 dBm on the older head, %3 of %4 on the newer")
                            .arg(older.meter).arg(older.sent).arg(newerHead.meter).arg(newerHead.sent)));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    RunConfigurationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runconfigurations.moc"
