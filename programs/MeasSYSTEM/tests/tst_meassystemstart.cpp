#include "busreply.h"
#include "systembus.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDataStream>
#include <QProcess>
#include <QTest>

#include <csignal>

// Starts of the system process in particular states of the unit: a new boot-loader
// environment, the first start after a software update, a restart with saved settings, a
// device-data file with a cycle time out of range. Each test gets a fresh root and process.
class tst_MeasSystemStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newEnvironmentRestoresMacAndReboots();
    void newEnvironmentWithoutSavedMacStartsNormally();
    void firstStartAfterUpdateAsksForFirmware();
    void restartKeepsOnlySavedSettings();
    void terminationSignalsStoreSettings_data();
    void terminationSignalsStoreSettings();
    void settingsSurviveKillSoonAfterChange();
    void storedResultIndexFollowsTheFilesAtStart();
    void refusesToStartWithoutRoot();
    void cycleTimeOutOfRangeFallsBack_data();
    void cycleTimeOutOfRangeFallsBack();

private:
    bool start(const QStringList &deviceData = {});
    void stop();
    QVariant value(const QString &path);
    bool set(const QString &path, const QVariant &v);
    QByteArray log() const { return root->readFile("/var/log/MeasSYSTEM.log"); }

    std::unique_ptr<TempInstrumentRoot> root;
    QProcess system;
};

// Counts one broadcast of the system process's /MEAS_APPL_OBJ.
class BroadcastCounter : public QObject
{
    Q_OBJECT

public:
    explicit BroadcastCounter(const char *member)
    {
        QDBusConnection::sessionBus().connect("com.norv.wyx.app.system", "/MEAS_APPL_OBJ",
                                              "com.norv.wyx.MeasApplInterface", member, this, SLOT(seen()));
    }
    int count = 0;

public slots:
    void seen() { ++count; }
};


void tst_MeasSystemStart::init()
{
    root.reset();
    root.reset(new TempInstrumentRoot);
    qputenv("INSTR_TIME_SCALE", "1000");
    static const QByteArray path = QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH");
    qputenv("PATH", path);
    QVERIFY(root->mkpath("/var/log"));
    QVERIFY(root->mkpath("/var/tmp"));
    QVERIFY(root->mkpath("/norv/calibfs"));
    QVERIFY(root->writeFile("/dev/mtd1", ""));
}

void tst_MeasSystemStart::cleanup()
{
    stop();
}

bool tst_MeasSystemStart::start(const QStringList &deviceData)
{
    QProcess factory;
    factory.start("/usr/bin/python3", QStringList{QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                  root->path("/norv/calibfs/ConfigFile_system.dat")} + deviceData);
    if (!factory.waitForFinished() || factory.exitCode() != 0)
        return false;
    system.setStandardOutputFile(root->path("/var/log/MeasSYSTEM.log"), QIODevice::Append);
    system.setProcessChannelMode(QProcess::MergedChannels);
    system.setWorkingDirectory(root->path("/var/tmp"));
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    if (!system.waitForStarted())
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "getMeasApplicationStatus");
        if (BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 2000)).toString() == "Running")
            return true;
        QTest::qWait(20);
    }
    return false;
}

void tst_MeasSystemStart::stop()
{
    if (system.state() == QProcess::NotRunning)
        return;
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "terminateMeasApplication");
    QDBusConnection::sessionBus().call(m, QDBus::Block, 3000);
    if (!system.waitForFinished(5000)) {
        system.kill();
        system.waitForFinished();
    }
}

QVariant tst_MeasSystemStart::value(const QString &path)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "getValue");
    const QVariant v = BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000));
    return v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

bool tst_MeasSystemStart::set(const QString &path, const QVariant &v)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "setValue");
    m << v;
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toBool();
}

void tst_MeasSystemStart::newEnvironmentRestoresMacAndReboots()
{
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/config", "#!/bin/sh\neth0.ethaddr=00:1E:C0:00:00:01\n"));
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/newenv", ""));
    QVERIFY(root->writeFile("/norv/calibfs/macAddr.cfg", "00:1A:2B:3C:4D:5E\n"));
    QVERIFY(start());
    QVERIFY(!QFile::exists(root->path("/var/tmp/bareboxenv-dir/newenv")));
    QVERIFY(root->readFile("/var/tmp/bareboxenv-dir/config").contains("eth0.ethaddr=00:1A:2B:3C:4D:5E\n"));
    const QString tools = QString::fromUtf8(root->readFile("/var/log/systemtools.log"));
    QVERIFY(tools.contains("flash_erase " + root->path("/dev/mtd1") + " 0 0"));
    QVERIFY(tools.contains("nandwrite -p "));
    QVERIFY(tools.contains("\nreboot\n"));
    QVERIFY(log().contains("New barebox environment available, system will reboot now."));
}

void tst_MeasSystemStart::newEnvironmentWithoutSavedMacStartsNormally()
{
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/config", "eth0.ethaddr=00:1E:C0:00:00:01\n"));
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/newenv", ""));
    QVERIFY(start());
    // The flag is consumed all the same; nothing is written to flash and nothing reboots.
    QVERIFY(!QFile::exists(root->path("/var/tmp/bareboxenv-dir/newenv")));
    const QString tools = QString::fromUtf8(root->readFile("/var/log/systemtools.log"));
    QVERIFY(!tools.contains("flash_erase"));
    QVERIFY(!tools.contains("reboot"));
    QVERIFY(log().contains("Restoring of stored MAC address failed!"));
    stop();
    // A saved copy whose first line is no address line (102,400 bytes, an address at its end):
    // nothing restored, nothing flashed, no log line of its size.
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/newenv", ""));
    QVERIFY(root->writeFile("/norv/calibfs/macAddr.cfg", QByteArray(102400, ' ') + "00:1A:2B:3C:4D:5E\n"));
    QVERIFY(start());
    QVERIFY(!QString::fromUtf8(root->readFile("/var/log/systemtools.log")).contains("flash_erase"));
    QVERIFY(root->readFile("/var/tmp/bareboxenv-dir/config").contains("eth0.ethaddr=00:1E:C0:00:00:01\n"));
    for (const QByteArray &line : log().split('\n'))
        QVERIFY2(line.size() < 1000, qPrintable(line.left(100)));
}

void tst_MeasSystemStart::firstStartAfterUpdateAsksForFirmware()
{
    QVERIFY(root->writeFile("/var/tmp/bareboxenv-dir/newupdate", ""));
    QVERIFY(root->writeFile("/norv/calibfs/pointercal", "1 2 3 4 5 6 7"));
    QVERIFY(start());
    QCOMPARE(value("/SW_UPDT").toBool(), true);
    QCOMPARE(value("/STRT_CNT").toInt(), 1);
    BroadcastCounter firmware("updateFirmware");
    BroadcastCounter complete("instStartComplete");
    QVERIFY(set("/INST_STRT_CMPL", true));
    QTRY_COMPARE(root->readFile("/etc/pointercal"), QByteArray("1 2 3 4 5 6 7"));
    QTRY_COMPARE(firmware.count, 1);
    // The system process answers the broadcast itself by removing its own entry.
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/APP_FW_UPD_MAP", iface, "getMapSize");
    QTRY_COMPARE(BusReply::value(QDBusConnection::sessionBus().call(m)).toInt(), 0);
    QCOMPARE(complete.count, 0);
    QCOMPARE(value("/STRT_CNT").toInt(), 1);
    QFile counter(root->path("/norv/datafs/internal/SYSTEM/strtCnt.dat"));
    QVERIFY(counter.open(QIODevice::ReadOnly));
    QDataStream in(&counter);
    qint32 stored = 0;
    in >> stored;
    QCOMPARE(stored, 2);
}

void tst_MeasSystemStart::restartKeepsOnlySavedSettings()
{
    QVERIFY(start());
    QCOMPARE(value("/STRT_CNT").toInt(), 1);
    QVERIFY(set("/LANG", 2));
    QVERIFY(set("/DISP_BRGH", 40));
    QVERIFY(set("/USB_MODE", 2));
    QVERIFY(set("/DEV_TYPE", 0));
    QVERIFY(set("/IP_ADDR_STAT", "192.168.1.7"));
    stop();
    QVERIFY(start());
    QCOMPARE(value("/STRT_CNT").toInt(), 2);
    QCOMPARE(value("/LANG").toInt(), 2);
    QCOMPARE(value("/DISP_BRGH").toInt(), 40);
    QCOMPARE(value("/IP_ADDR_STAT").toString(), QString("192.168.1.7"));
    QCOMPARE(value("/USB_MODE").toInt(), 1);
    QCOMPARE(value("/DEV_TYPE").toInt(), 1);
    QCOMPARE(root->readFile("/sys/class/leds/lcd-backlight/brightness").isEmpty(), true); // no /sys here: nothing made up
}

void tst_MeasSystemStart::terminationSignalsStoreSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The run command stops the instrument with a signal: the settings are stored as on a normal
// end, in a file for the owner only (the update server's URL may hold a password, which no
// read shows).
void tst_MeasSystemStart::terminationSignalsStoreSettings()
{
    QFETCH(int, signal);
    QVERIFY(start());
    QVERIFY(set("/DISP_BRGH", 42));
    QVERIFY(set("/DEV_UPD_SERVER_NAME", "http://user:S3cret@updates.example/archive/"));
    QCOMPARE(value("/DEV_UPD_SERVER_NAME").toString(), QString("http://user:********@updates.example/archive/"));
    // Writing back what a read shows keeps the password.
    QVERIFY(set("/DEV_UPD_SERVER_NAME", "http://user:********@updates.example/archive/"));
    QCOMPARE(::kill(pid_t(system.processId()), signal), 0);
    QVERIFY(system.waitForFinished(10000));
    QCOMPARE(system.exitStatus(), QProcess::NormalExit);
    const QString file = root->path("/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt");
    QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(root->readFile("/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt")
                .contains("http://user:S3cret@updates.example/archive/"));
    QVERIFY(!log().contains("S3cret"));
    QVERIFY(start());
    QCOMPARE(value("/DISP_BRGH").toInt(), 42);
    QCOMPARE(value("/DEV_UPD_SERVER_NAME").toString(), QString("http://user:********@updates.example/archive/"));
}

// A process ended without warning (SIGKILL: a pulled battery) keeps the settings changed a few
// seconds before: they are stored after a change, not only at standby and a normal end.
void tst_MeasSystemStart::settingsSurviveKillSoonAfterChange()
{
    QVERIFY(start());
    const QString file = "/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt";
    QVERIFY(set("/DISP_BRGH", 37));
    QVERIFY(set("/DEV_UPD_SERVER_NAME", "http://updates.example/after-change/"));
    QTRY_VERIFY_WITH_TIMEOUT(root->readFile(file).contains("http://updates.example/after-change/"), 20000);
    QCOMPARE(::kill(pid_t(system.processId()), SIGKILL), 0);
    QVERIFY(system.waitForFinished(10000));
    QVERIFY(start());
    QCOMPARE(value("/DISP_BRGH").toInt(), 37);
    QCOMPARE(value("/DEV_UPD_SERVER_NAME").toString(), QString("http://updates.example/after-change/"));
}

// A store cut short (the process killed between the file and its booking) leaves a result
// file the kept index does not know: the start books it.
void tst_MeasSystemStart::storedResultIndexFollowsTheFilesAtStart()
{
    const auto writeResult = [this](const QString &file, const QString &label) {
        const QString text = "APPNAME\nEXMP\nVERSION\n1.00\nTIMESTAMP\n2026-01-02T10:00:00\nRESOURCES\n\nLABEL\n" + label
                             + "\n/TEST_RSLT\n1,PASS,1,t\n/STOR_NOTE\n\"\"\n/TEST_ID\n\nBODY\n1\n";
        return root->writeFile(QString(storeDir) + "/default/" + file, text.toUtf8());
    };
    const auto indexed = [this] {
        QDBusMessage m = QDBusMessage::createMethodCall(service, "/STOR_TEST_RSLT_INFO", iface, "getAllKeys");
        m << QString("default");
        return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toStringList();
    };
    QVERIFY(writeResult("FiberA.000001.exm", "FiberA"));
    QVERIFY(start());
    QCOMPARE(indexed(), QStringList{"FiberA"});
    stop();
    QVERIFY(writeResult("FiberB.000002.exm", "FiberB"));
    QVERIFY(start());
    QCOMPARE(indexed(), (QStringList{"FiberA", "FiberB"}));
}

// On a PC a program without an instrument root would act on the PC's own /dev and /var/tmp.
void tst_MeasSystemStart::refusesToStartWithoutRoot()
{
    QProcess rootless;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("INSTR_ROOT");
    rootless.setProcessEnvironment(environment);
    rootless.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(rootless.waitForStarted());
    QVERIFY(rootless.waitForFinished(10000));
    QCOMPARE(rootless.exitCode(), 2);
    QVERIFY(rootless.readAllStandardError().contains("no instrument root"));
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service));
}

void tst_MeasSystemStart::cycleTimeOutOfRangeFallsBack_data()
{
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("warned");
    QTest::newRow("199") << "199" << 500 << true;
    QTest::newRow("200") << "200" << 200 << false;
    QTest::newRow("3000") << "3000" << 3000 << false;
    QTest::newRow("3001") << "3001" << 500 << true;
    QTest::newRow("-5") << "-5" << 500 << true;
}

void tst_MeasSystemStart::cycleTimeOutOfRangeFallsBack()
{
    QFETCH(QString, cycle);
    QFETCH(int, interval);
    QFETCH(bool, warned);
    QVERIFY(start({"cycle=" + cycle}));
    QVERIFY(log().contains(QString("SYSTEM Measurement Interval: %1 ms").arg(interval).toUtf8()));
    QCOMPARE(log().contains("Measurement cycle time out of range"), warned);
}

QTEST_MAIN(tst_MeasSystemStart)
#include "tst_meassystemstart.moc"
