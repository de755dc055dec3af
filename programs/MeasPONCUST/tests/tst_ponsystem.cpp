#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "ponbus.h"
#include "storekill.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <csignal>

// Both PON programs with the real system process (MeasSYSTEM) on the test's bus and the
// simulated kernel drivers: the head is claimed and handed over through the system process's
// settings, and results stored from the programs reach the stored-result index the system
// process keeps per project and label.
class tst_PonSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_claimsHeadThroughSystem();
    void storedResults_reachTheIndex_data();
    void storedResults_reachTheIndex();
    void storedResults_bookedInTheirOwnProject();
    void storedResults_indexAgreesWithTheFilesAtStart();
    void importedNames_readBackAsListed();
    void storedSet_oneStampWhileTheClockSteps();
    void killedStores_wholeOrAbsent_data();
    void killedStores_wholeOrAbsent();
    void handOver_followsTheVisibleApplication();

private:
    static QVariant call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {})
    {
        return PonBus::call(app, path, method, args);
    }
    bool startProgram(QProcess &process, const QString &program, const QString &app);
    void waitTicks(int count);
    QString holder() { return KernelDriverSimulator::control("pon_drv state").section(' ', 0, 0).mid(7); }
    // The index entry of a label (file-name form) of a project; empty when there is none.
    static QJsonObject indexEntry(const QString &project, const QString &label)
    {
        return QJsonDocument::fromJson(call("system", "/STOR_TEST_RSLT_INFO", "getValue", {project, label}).toString().toUtf8())
            .object();
    }
    static QString storage(const QString &path) { return "/norv/datafs/external/storage/" + path; }
    QStringList filesOf(const QString &folder, const QString &pattern) const
    {
        return QDir(root.path(folder)).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The customer meter started again (with `environment` added), holding the head and ready to store.
    bool restartPoncust(const QStringList &environment = {});
    bool makeProject(const QString &project);

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    QProcess power;
    QProcess system;
    QProcess poncust;
    QProcess pon;
};

bool tst_PonSystem::startProgram(QProcess &process, const QString &program, const QString &app)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(root.path("/var/log/" + QFileInfo(program).fileName() + ".log"));
    process.setWorkingDirectory(root.path("/var/tmp"));
    process.start(program, QStringList());
    if (!process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running")
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool tst_PonSystem::restartPoncust(const QStringList &environment)
{
    if (poncust.state() != QProcess::NotRunning) {
        poncust.kill();
        poncust.waitForFinished(5000);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    poncust.setProcessEnvironment(env);
    const bool started = startProgram(poncust, MEASPONCUST_PROGRAM, "poncust");
    poncust.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    if (!started)
        return false;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (holder() == "poncust" && call("poncust", "/STOR_AVLB", "getValue").toBool())
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool tst_PonSystem::makeProject(const QString &project)
{
    if (call("system", "/PROJ_LIST", "isKeyAvailable", {project}).toBool())
        return true;
    return PonBus::command("system", ":PROJ:CREA", {project}).isEmpty();
}

void tst_PonSystem::waitTicks(int count)
{
    auto ticks = [] { return KernelDriverSimulator::control("pon_drv state").section(" ticks=", 1).section(' ', 0, 0).toInt(); };
    const int until = ticks() + count + 1;
    QTRY_VERIFY_WITH_TIMEOUT(ticks() >= until, 10000);
}

void tst_PonSystem::initTestCase()
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs", "/norv/bin", "/etc"})
        QVERIFY(root.mkpath(dir));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    // The system process sets the clock and may reboot: recorded, the machine stays as it is.
    for (const char *tool : {"date", "hwclock", "reboot", "fbv", "sync"})
        stubs.add(tool);
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                    root.path("/norv/calibfs/ConfigFile_system.dat"),
                                                    "config=CONFIG_PONCUST_BBPOWOPT"}),
             0);
    QCOMPARE(QProcess::execute("/usr/bin/python3", {PONHEAD_SCRIPT, "--root", root.root()}), 0);
    QVERIFY(sim.start());
    power.setProcessChannelMode(QProcess::MergedChannels);
    power.setStandardOutputFile(root.path("/var/log/pmgntsim.log"));
    power.start(PMGNTSIM_PROGRAM, QStringList());
    QVERIFY(power.waitForStarted(5000));
    QVERIFY(startProgram(system, MEASSYSTEM_PROGRAM, "system"));
    QVERIFY(startProgram(poncust, MEASPONCUST_PROGRAM, "poncust"));
}

void tst_PonSystem::cleanupTestCase()
{
    for (QProcess *p : {&pon, &poncust, &system, &power}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

// The customer meter takes the meter group in the system process's shared resources and holds
// the head.
void tst_PonSystem::startup_claimsHeadThroughSystem()
{
    QTRY_COMPARE_WITH_TIMEOUT(call("system", "/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("poncust"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(holder(), QString("poncust"), 10000);
    waitTicks(1);
    QCOMPARE(call("poncust", "/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 1);
}

void tst_PonSystem::storedResults_reachTheIndex_data()
{
    QTest::addColumn<QList<double>>("powers"); // of wavelengths 1 to 3, dBm
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("result"); // in the index
    // Factory set B-PON.FDH.1-32.Vendor.0: over -8 dBm; pass -24, -25, -26 and warn -26, -27,
    // -28 dBm at wavelengths 1, 2, 3. A store writes one file per wavelength, each with its own
    // verdict; the test fails when any of them fails.
    QTest::newRow("passing") << QList<double>{-20, -20, -20} << "Drop 1" << "PASS";
    QTest::newRow("failing") << QList<double>{-40, -40, -40} << "Drop 2" << "FAIL";
    QTest::newRow("second wavelength fails") << QList<double>{-20, -40, -20} << "Drop 3" << "FAIL";
    QTest::newRow("last wavelength fails") << QList<double>{-20, -20, -40} << "Drop 4" << "FAIL";
}

// A result stored by the customer meter appears in the system process's stored-result index
// under its project and label, with the application and the verdict of its files.
void tst_PonSystem::storedResults_reachTheIndex()
{
    QFETCH(QList<double>, powers);
    QFETCH(QString, label);
    QFETCH(QString, result);
    const QString project = call("system", "/PROJ_NAME", "getValue").toString();
    QVERIFY(!project.isEmpty());
    for (int wl = 1; wl <= 3; ++wl)
        QCOMPARE(KernelDriverSimulator::control(QString("pon_drv set power %1 %2").arg(wl).arg(powers[wl - 1])), QString("OK"));
    waitTicks(2);
    QCOMPARE(PonBus::command("poncust", ":STOR:WR", {project, label}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    // The index keys a label by its file-name form, as the label-list evaluation looks it up.
    const QString fileLabel = QString::fromLatin1(QUrl::toPercentEncoding(label, QByteArray(), "~"));
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/storage/" + project + "/" + fileLabel + ".000001.pmc")));
    QVariant entry;
    QTRY_VERIFY_WITH_TIMEOUT((entry = call("system", "/STOR_TEST_RSLT_INFO", "getValue", {project, fileLabel})).isValid()
                                 && !entry.toString().isEmpty(),
                             10000);
    const QJsonObject index = QJsonDocument::fromJson(entry.toString().toUtf8()).object();
    QVERIFY2(index.value("appIds").toVariant().toStringList().contains("PONCUST"), qPrintable(entry.toString()));
    const QJsonObject app = index.value("PONCUST").toObject();
    const QStringList testIds = app.value("testIds").toVariant().toStringList();
    QCOMPARE(testIds.size(), 1);
    QCOMPARE(app.value(testIds.first()).toObject().value("testResult").toString(), result);
    for (int wl = 1; wl <= 3; ++wl)
        QCOMPARE(KernelDriverSimulator::control(QString("pon_drv set power %1 -20").arg(wl)), QString("OK"));
}

// A result stored into a project that is not the active one is booked in its own project's
// index, and the active project gets no entry for it.
void tst_PonSystem::storedResults_bookedInTheirOwnProject()
{
    QVERIFY(makeProject("PA"));
    QVERIFY(makeProject("PB"));
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PB"}).toBool());
    QCOMPARE(PonBus::command("poncust", ":STOR:WR", {"PB", "First"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PB", "First").value("appIds").toArray().contains("PONCUST"), 10000);
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PA"}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    QCOMPARE(PonBus::command("poncust", ":STOR:WR", {"PB", "Second"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PB", "Second").value("appIds").toArray().contains("PONCUST"), 10000);
    const QJsonObject second = indexEntry("PB", "Second").value("PONCUST").toObject();
    const QString testId = second.value("testIds").toArray().first().toString();
    QVERIFY(second.value(testId).toObject().value("fileName").toString().startsWith("Second.00000"));
    QVERIFY(second.value(testId).toObject().value("timeStamp").toString() > "1970");
    // Nothing of either result in the active project.
    QVERIFY(indexEntry("PA", "First").isEmpty());
    QVERIFY(indexEntry("PA", "Second").isEmpty());
    QVERIFY(indexEntry("PB", "First").value("appIds").toArray().contains("PONCUST"));
}

// At its start a program has the system build again the index entries that differ from its
// files: a result that reached the project while the index did not learn of it is booked, one
// whose files went is dropped.
void tst_PonSystem::storedResults_indexAgreesWithTheFilesAtStart()
{
    QVERIFY(makeProject("PC"));
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PC"}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    QCOMPARE(PonBus::command("poncust", ":STOR:WR", {"PC", "Kept"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PC", "Kept").value("appIds").toArray().contains("PONCUST"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    poncust.kill();
    QVERIFY(poncust.waitForFinished(5000));
    // Behind the index's back: the set is copied under a new label, then its own files go.
    for (const QString &file : filesOf(storage("PC"), "Kept.*")) {
        QVERIFY(QFile::copy(root.path(storage("PC/" + file)), root.path(storage("PC/Added" + file.mid(4)))));
        QVERIFY(QFile::remove(root.path(storage("PC/" + file))));
    }
    QVERIFY(indexEntry("PC", "Added").isEmpty());
    QVERIFY(restartPoncust());
    QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PC", "Added").value("appIds").toArray().contains("PONCUST"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PC", "Kept").isEmpty(), 10000);
}

// Results imported from a stick under labels in their file-name form (what the instrument's
// export wrote) are listed by the customer meter as typed and read back by that name; a name in
// any other form, which would be listed under a label that reads nothing, is left on the stick.
void tst_PonSystem::importedNames_readBackAsListed()
{
    QVERIFY(makeProject("PI"));
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PI"}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    QCOMPARE(PonBus::command("poncust", ":STOR:WR", {"PI", "Seed"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path(storage("PI/Seed.000001.pmc"))), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    const QByteArray stored = root.readFile(storage("PI/Seed.000001.pmc"));
    //                         name on the stick        label as listed (empty: not imported)
    const QList<QPair<QString, QString>> names{
        {"..%2F..%2F..%2Fesc", "../../../esc"},
        {"a%2Fb", "a/b"},
        {".dot", ".dot"},
        {"..two", "..two"},
        {"R%C3%BC%E5%85%89", QString::fromUtf8("R\xc3\xbc\xe5\x85\x89")},
        {"typed label", "typed label"}, // stored as typed by an older program
        {"%2E%2E", QString()},          // would be listed as ".."
        {"..%2f..%2fesc", QString()},    // small letters: "../../esc", found under capitals only
        {"a%zzb", QString()},
        {"%0Anl", QString()},
    };
    for (const auto &name : names)
        QVERIFY(root.writeFile("/mnt/usbflash1/imp/PI/" + name.first + ".000001.pmc", stored));
    QVERIFY(root.mkpath("/var/tmp/sticks"));
    QVERIFY(root.writeFile("/var/tmp/sticks/usbflash1", "/dev/sda1\n"));
    auto unplug = qScopeGuard([this] { QFile::remove(root.path("/var/tmp/sticks/usbflash1")); });
    // The names left on the stick count as not copied: no restart.
    QCOMPARE(PonBus::command("system", ":STOR:DATA:IMP", {"/imp"}), QString("Parser Error: -290"));

    QStringList expected{"Seed.000001", "Seed.000002", "Seed.000003"};
    for (const auto &name : names) {
        QCOMPARE(QFileInfo::exists(root.path(storage("PI/" + name.first + ".000001.pmc"))), !name.second.isEmpty());
        if (!name.second.isEmpty())
            expected << name.second + ".000001";
    }
    expected.sort();
    QStringList listed;
    QTRY_VERIFY_WITH_TIMEOUT((listed = call("poncust", "/STOR_NAMES", "getValues").toStringList(), listed.sort(),
                              listed == expected),
                             10000);
    for (const QString &name : qAsConst(listed)) {
        const QString label = name.left(name.lastIndexOf('.'));
        const QString reply = PonBus::command("poncust", ":STOR:RD?", {"PI", label, "000001"});
        QVERIFY2(reply.startsWith("APPNAME,") && reply.contains(";/POW_DBM_WLEN,"),
                 qPrintable(name + ": " + reply.left(80)));
    }
}

// One store is one test whatever the clock does while its files are written: each of the three
// carries the time the store began, and the index keeps one test with the verdict of them all.
// The instrument's clock is set an hour ahead after the first file (the program held there).
void tst_PonSystem::storedSet_oneStampWhileTheClockSteps()
{
    QVERIFY(makeProject("PS"));
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PS"}).toBool());
    // the second wavelength fails, the first passes
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 2 -40"), QString("OK"));
    auto restore = qScopeGuard([this] {
        QFile::remove(root.path("/var/tmp/clock/offset"));
        KernelDriverSimulator::control("pon_drv set power 2 -20");
        if (poncust.state() != QProcess::NotRunning)
            ::kill(pid_t(poncust.processId()), SIGCONT);
        restartPoncust();
    });
    QVERIFY(restartPoncust({"INSTR_STORE_STOP_AT=set file 1"}));
    waitTicks(2);
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.poncust", "/MEAS_APPL_OBJ",
                                                    "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
    m.setArguments({":STOR:WR", "PS", "Stepped", QString(), QString()});
    QDBusConnection::sessionBus().asyncCall(m);
    QVERIFY(StoreKill::waitUntilStopped(poncust));
    QVERIFY(root.mkpath("/var/tmp/clock"));
    QVERIFY(root.writeFile("/var/tmp/clock/offset", "3600\n"));
    QCOMPARE(::kill(pid_t(poncust.processId()), SIGCONT), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);

    QStringList stamps;
    for (const QString &file : filesOf(storage("PS"), "Stepped.*.pmc")) {
        const QStringList lines = QString::fromUtf8(root.readFile(storage("PS/" + file))).split('\n');
        stamps << lines.value(lines.indexOf("TIMESTAMP") + 1);
    }
    QCOMPARE(stamps.size(), 3);
    QVERIFY2(!stamps.first().isEmpty() && stamps.count(stamps.first()) == 3, qPrintable(stamps.join(" | ")));
    QJsonObject app;
    QTRY_VERIFY_WITH_TIMEOUT((app = indexEntry("PS", "Stepped").value("PONCUST").toObject()).contains("testIds"), 10000);
    const QStringList testIds = app.value("testIds").toVariant().toStringList();
    QCOMPARE(testIds.size(), 1);
    QCOMPARE(app.value(testIds.first()).toObject().value("testResult").toString(), QString("FAIL"));
}

void tst_PonSystem::killedStores_wholeOrAbsent_data()
{
    QTest::addColumn<QString>("operation"); // store, immediate, clean, rename
    QTest::addColumn<QString>("step");      // where the program is stopped and killed
    // After the restart the result looked at is there whole (else it is absent): the stored one
    // (store, rename), the new immediate one (immediate), the earlier immediate one (removal).
    QTest::addColumn<bool>("done");
    //                                           operation    step                  done
    QTest::newRow("store: journal")           << "store"     << "set journal"     << false;
    QTest::newRow("store: 1 of 3 files")      << "store"     << "set file 1"      << false;
    QTest::newRow("store: 2 of 3 files")      << "store"     << "set file 2"      << false;
    QTest::newRow("store: 3 of 3 files")      << "store"     << "set file 3"      << true;
    QTest::newRow("store: announced")         << "store"     << "set announced"   << true;
    QTest::newRow("immediate: 1 of 3 files")  << "immediate" << "set file 1"      << false;
    QTest::newRow("immediate: 3 of 3 files")  << "immediate" << "set file 3"      << true;
    QTest::newRow("removal: journal")         << "clean"     << "clean journal"   << true;
    QTest::newRow("removal: 1 of 3 files")    << "clean"     << "clean file 1"    << false;
    QTest::newRow("rename: journal")          << "rename"    << "move journal"    << false;
    QTest::newRow("rename: 1 of 3 files")     << "rename"    << "move result 1"   << false;
    QTest::newRow("rename: 2 of 3 files")     << "rename"    << "move result 2"   << false;
    QTest::newRow("rename: 3 of 3 files")     << "rename"    << "move result 3"   << true;
    QTest::newRow("rename: immediate gone")   << "rename"    << "move sources"    << true;
    QTest::newRow("rename: announced")        << "rename"    << "move announced"  << true;
}

// The customer meter killed at each step of a store of its three files, of an immediate store,
// of the removal of the last immediate result and of a rename into a project: after the next
// start every result is whole or absent, in the project and in the immediate area alike, no
// write is left half done, and the system's index lists exactly what is in the project.
void tst_PonSystem::killedStores_wholeOrAbsent()
{
    QFETCH(QString, operation);
    QFETCH(QString, step);
    QFETCH(bool, done);
    QVERIFY(makeProject("PK"));
    QVERIFY(call("system", "/PROJ_NAME", "setValue", {"PK"}).toBool());
    const QString label = QString("K%1").arg(QTest::currentDataTag()).remove(QRegularExpression("[^A-Za-z0-9]"));
    QVERIFY(restartPoncust({"INSTR_STORE_STOP_AT=" + step}));
    const auto whenIdle = [] { return !call("poncust", "/STOR_WR_BUSY", "getValue").toBool(); };
    // What comes before the step runs through.
    if (operation == "clean" || operation == "rename") {
        QCOMPARE(PonBus::command("poncust", ":STOR:IMM"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(whenIdle(), 10000);
        QCOMPARE(filesOf("/var/tmp", "poncust_imm.*").size(), 3);
    }
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.poncust", "/MEAS_APPL_OBJ",
                                                    "com.norv.wyx.MeasApplInterface", "executeRemoteCommand");
    const QString header = operation == "store" ? ":STOR:WR" : operation == "rename" ? ":STOR:IMM:REN" : ":STOR:IMM";
    const bool named = operation == "store" || operation == "rename";
    m.setArguments({header, named ? "PK" : "", named ? label : "", QString(), QString()});
    QDBusConnection::sessionBus().asyncCall(m);
    QVERIFY(StoreKill::waitUntilStopped(poncust));
    poncust.kill();
    QVERIFY(poncust.waitForFinished(5000));
    QVERIFY(restartPoncust());

    const QStringList inProject = filesOf(storage("PK"), label + ".*");
    const QStringList immediate = filesOf("/var/tmp", "poncust_imm.*");
    const bool storedHere = operation == "store" || operation == "rename";
    QCOMPARE(inProject.size(), storedHere && done ? 3 : 0);
    for (const QString &file : inProject)
        QVERIFY2(QRegularExpression("^" + label + "\\.00000[1-3]\\.pmc$").match(file).hasMatch(), qPrintable(file));
    if (operation == "immediate" || operation == "clean")
        QCOMPARE(immediate.size(), done ? 3 : 0);
    if (operation == "rename")
        QCOMPARE(immediate.size(), done ? 0 : 3);
    for (const QString &file : immediate)
        QVERIFY2(QRegularExpression("^poncust_imm\\.00000[1-3]\\.pmc$").match(file).hasMatch(), qPrintable(file));
    if (storedHere && done)
        QTRY_VERIFY_WITH_TIMEOUT(indexEntry("PK", label).value("appIds").toArray().contains("PONCUST"), 10000);
    // An immediate result left whole is renamed as any other; none left, nothing is.
    QTRY_VERIFY_WITH_TIMEOUT(whenIdle(), 10000);
    if (operation != "store") {
        const QString again = PonBus::command("poncust", ":STOR:IMM:REN", {"PK", label + "R"});
        QCOMPARE(again.isEmpty(), immediate.size() == 3);
        QCOMPARE(filesOf(storage("PK"), label + "R.*").size(), immediate.size());
    }
    QTest::qWait(200);
    QCOMPARE(indexEntry("PK", label).isEmpty(), !(storedHere && done));
}

// The visible application decides who holds the head: PON takes it while it is visible, the
// customer meter again once it is.
void tst_PonSystem::handOver_followsTheVisibleApplication()
{
    QVERIFY(startProgram(pon, MEASPONWATT_PROGRAM, "pon"));
    QVERIFY(call("system", "/APP_ID_VSBL", "setValue", {"PON"}).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(holder(), QString("pon"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("pon", "/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 1, 10000);
    QVERIFY(call("system", "/APP_ID_VSBL", "setValue", {"PONCUST"}).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(holder(), QString("poncust"), 10000);
    QCOMPARE(call("system", "/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("poncust"));
}

QTEST_GUILESS_MAIN(tst_PonSystem)
#include "tst_ponsystem.moc"
