#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "ponbus.h"
#include "tempinstrumentroot.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>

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
    void handOver_followsTheVisibleApplication();

private:
    static QVariant call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {})
    {
        return PonBus::call(app, path, method, args);
    }
    bool startProgram(QProcess &process, const QString &program, const QString &app);
    void waitTicks(int count);
    QString holder() { return KernelDriverSimulator::control("pon_drv state").section(' ', 0, 0).mid(7); }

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
    QTest::addColumn<double>("power"); // of wavelength 1, dBm
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("result"); // in the index
    // Factory set B-PON.FDH.1-32.Vendor.0 of wavelength 1: over -8, pass -24, warn -26 dBm.
    QTest::newRow("passing") << -20.0 << "Drop 1" << "PASS";
    QTest::newRow("failing") << -40.0 << "Drop 2" << "FAIL";
}

// A result stored by the customer meter appears in the system process's stored-result index
// under its project and label, with the application and the verdict of its files.
void tst_PonSystem::storedResults_reachTheIndex()
{
    QFETCH(double, power);
    QFETCH(QString, label);
    QFETCH(QString, result);
    const QString project = call("system", "/PROJ_NAME", "getValue").toString();
    QVERIFY(!project.isEmpty());
    for (int wl = 1; wl <= 3; ++wl)
        QCOMPARE(KernelDriverSimulator::control(QString("pon_drv set power %1 %2").arg(wl).arg(power)), QString("OK"));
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
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 1 -20"), QString("OK"));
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
