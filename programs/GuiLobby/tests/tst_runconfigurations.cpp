// The run command's pairs of configuration and peer that start a second unit (the fiber bench,
// the MPO Tier 1 pair), as a user starts them: the home screen's start completes in seconds with
// every application of the configuration ready and no other; each unit has a serial number of
// its own; the device description service and "*IDN?" give the same maker, model and serial.
// And the programs without a screen as a station reaches them on the bus: the PON emulator
// drives the FPGA on its line, the MPO polarity source on one unit is mapped by the polarity
// receiver on the other. And every program of the run command as a station and the bus tools
// meet it: each object of each service introspects as gdbus and busctl read it, the hardware
// version of the system picks each branch of the programs that read it, and each program keeps
// its settings when the run command stops it (SIGTERM).
#include "instrumentrun.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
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

class RunConfigurationsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsComplete_data();
    void startsComplete();
    void ponEmulator_drivesItsFpga();
    void polarityPair_sourceOnOneUnitMeterOnTheOther();
    void everyProgram_busHardwareBranchAndStop_data();
    void everyProgram_busHardwareBranchAndStop();
};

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
            QVERIFY2(reply.arguments().value(0).toBool(), qPrintable(app + QLatin1Char(' ') + reply.errorMessage()));
        }
    };
    mark(run.bus(), apps);
    if (!partner.isEmpty())
        mark(run.partnerBus(), partner);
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

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    RunConfigurationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runconfigurations.moc"
