#include "busreply.h"
#include "servicename.h"
#include "systembus.h"
#include "kerneldrvsimcontrol.h"
#include "ptypair.h"
#include "remotecommandinterface.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <atomic>
#include <QScopeGuard>
#include <QThread>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QRegularExpression>
#include <QSignalSpy>

// The system process started as a real program on the test's bus, with the power-management
// stand-in, the simulated kernel drivers (system driver, input event nodes), the /sys files
// and the shell-tool stand-ins of a simulated unit, its delays divided by 1000. The test sees
// it as the GUIs and measurement processes do: settings over the bus, commands through
// executeRemoteCommand, the broadcasts of /MEAS_APPL_OBJ, the files under /sys.
class tst_MeasSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsWithDeviceData();
    void settingsKeepFlagsAndLimits_data();
    void settingsKeepFlagsAndLimits();
    void commandTableLookupAndParameters_data();
    void commandTableLookupAndParameters();
    void commandDescriptionListsEveryRow();
    void ponDeviceDataMovesBetweenApplications();
    void chargeTimerIsResetEveryHourOfTicks();
    void activeLedFollowsRequests();
    void ledTestSwitchesLeds_data();
    void ledTestSwitchesLeds();
    void startCompleteArmsDisplayOff();
    void keysTurnIntoBroadcasts();
    void standbyCyclesUntilPowerKey_data();
    void standbyCyclesUntilPowerKey();
    void calibrationCodeIsNeverAnnounced();
    void macAddressIsSavedAndWritten();
    void logDirectoryIsTrimmed();
    void screenshotsAreTakenReadAndExported();
    void pictureImportOverAcm();
    void resetRunsOverApplications();
    void resetEndsWhenAnApplicationHangs();
    void resetOrderRespectsSharedHardware();
    void standbySwitchesOffWhileAnApplicationIsNotReady();
    void clockIsTheInstrumentsOwn();
    void lowVoltageWithoutSupplyPowersOff();

private:
    QDBusMessage callSystem(const QString &path, const QString &method, const QVariantList &args = {}, int timeout = 5000);
    QVariant value(const QString &path);
    QString command(const QString &header, const QStringList &params = {});
    QStringList pmgntCalls();
    QString sysFile(const QString &path) const;
    QString input(const QString &command);
    void startProgram(QProcess &p, const QString &program, const QStringList &args, const QString &log);

    TempInstrumentRoot root;
    KernelDriverSimulatorProcess kernel;
    QProcess pmgnt;
    QProcess system;
    QProcess example;
};

// Records the broadcasts of the system process's /MEAS_APPL_OBJ.
class BroadcastRecorder : public QObject
{
    Q_OBJECT

public:
    BroadcastRecorder()
    {
        QDBusConnection::sessionBus().connect("com.norv.wyx.app.system", "/MEAS_APPL_OBJ",
                                              "com.norv.wyx.MeasApplInterface", QString(), this,
                                              SLOT(onSignal(QDBusMessage)));
    }
    QStringList seen;

public slots:
    void onSignal(const QDBusMessage &m) { seen << m.member(); }
};

// Calls of the applications the test plays, in the order they came (written from the thread
// that serves those applications).
struct CallOrder
{
    void add(const QString &call)
    {
        QMutexLocker lock(&mutex);
        list << call;
    }
    QStringList calls()
    {
        QMutexLocker lock(&mutex);
        return list;
    }
    QMutex mutex;
    QStringList list;
};

// An application of a shared hardware group, played by the test on a connection of its own and
// served by a thread of its own (the system process calls it while the test waits on the
// system): answers /MEAS_APP_SHARED and /MEAS_ACT, and on resetMeasApplication takes its entry
// out of the system's /RST_AVLB_APPS as the framework does.
class FakeApplication : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    FakeApplication(const QString &id, bool shared, bool active, CallOrder *order, QThread *thread)
        : m_id(id), m_order(order), m_bus(settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, id)))
    {
        m_shared = new BoolObject(shared, this);
        m_active = new BoolObject(active, this);
        moveToThread(thread);
        m_bus.registerObject("/MEAS_APPL_OBJ", this, QDBusConnection::ExportAllSlots);
        m_bus.registerVirtualObject("/MEAS_APP_SHARED", m_shared);
        m_bus.registerVirtualObject("/MEAS_ACT", m_active);
        registerServiceName(m_bus, "com.norv.wyx.app." + id);
    }
    std::atomic<bool> readyForStandby{false};

    void leave()
    {
        m_bus.unregisterService("com.norv.wyx.app." + m_id);
        m_bus.unregisterObject("/MEAS_APPL_OBJ");
        m_bus.unregisterObject("/MEAS_APP_SHARED");
        m_bus.unregisterObject("/MEAS_ACT");
        QDBusConnection::disconnectFromBus(m_id);
    }

public slots:
    QString getMeasApplicationStatus() { return readyForStandby ? "ReadyForStandby" : "Running"; }
    void activateMeasApplication(bool on) { m_order->add(m_id + (on ? " activate" : " deactivate")); }
    void resetMeasApplication()
    {
        m_order->add(m_id + " reset");
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.system", "/RST_AVLB_APPS",
                                                        "com.norv.wyx.MeasApplInterface", "removeItem");
        m << "com.norv.wyx.app." + m_id;
        m_bus.asyncCall(m);
    }

private:
    class BoolObject : public QDBusVirtualObject
    {
    public:
        BoolObject(bool v, QObject *parent) : QDBusVirtualObject(parent), value(v) {}
        QString introspect(const QString &) const override { return QString(); }
        bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
        {
            if (message.member() != "getValue")
                return false;
            connection.send(message.createReply(QVariant(value)));
            return true;
        }
        bool value;
    };
    QString m_id;
    CallOrder *m_order;
    QDBusConnection m_bus;
    BoolObject *m_shared;
    BoolObject *m_active;
};

namespace {
} // namespace

QDBusMessage tst_MeasSystem::callSystem(const QString &path, const QString &method, const QVariantList &args, int timeout)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, timeout);
}

QVariant tst_MeasSystem::value(const QString &path)
{
    return plain(BusReply::value(callSystem(path, "getValue")));
}

QString tst_MeasSystem::command(const QString &header, const QStringList &params)
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    return callSystem("/MEAS_APPL_OBJ", "executeRemoteCommand", args, 20000).arguments().value(0).toString();
}

QStringList tst_MeasSystem::pmgntCalls()
{
    QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "calls");
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toStringList();
}

QString tst_MeasSystem::sysFile(const QString &path) const
{
    return QString::fromUtf8(root.readFile(path)).trimmed();
}

QString tst_MeasSystem::input(const QString &cmd)
{
    return KernelDriverSimulator::control(cmd);
}

void tst_MeasSystem::startProgram(QProcess &p, const QString &program, const QStringList &args, const QString &log)
{
    p.setStandardOutputFile(root.path(log));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    QVERIFY(p.waitForStarted());
}

void tst_MeasSystem::initTestCase()
{
    QVERIFY(root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    // Behind the stand-ins, tools that would act on the PC's clock only record that they were
    // reached (a missing stand-in must never set this machine's clock).
    for (const char *tool : {"date", "hwclock"}) {
        const QString trap = root.path(QString("/pc-tools/") + tool);
        QVERIFY(root.writeFile(QString("/pc-tools/") + tool,
                               QString("#!/bin/sh\necho \"%1 $*\" >>'%2'\nexit 1\n")
                                   .arg(tool, root.path("/pc-tools/reached.log")).toUtf8()));
        QVERIFY(QFile::setPermissions(trap, QFile::permissions(trap) | QFileDevice::ExeOwner));
    }
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + root.path("/pc-tools").toUtf8() + ":" + qgetenv("PATH"));
    // What the factory and the platform leave on a unit.
    QVERIFY(root.mkpath("/norv/calibfs"));
    QProcess factory;
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       root.path("/norv/calibfs/ConfigFile_system.dat"), "calibrated=05/FEB/2018"});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    for (const char *led : {"active-led", "charging-led", "low-bat-led", "power-led", "lcd-backlight"})
        for (const char *f : {"brightness", "trigger", "delay_on", "delay_off"})
            QVERIFY(root.writeFile(QString("/sys/class/leds/%1/%2").arg(led, f), ""));
    for (const char *f : {"mode", "host1_state", "host2_state", "host3_state"})
        QVERIFY(root.writeFile(QString("/sys/bus/platform/devices/wyx-usb/") + f, ""));
    QVERIFY(root.writeFile("/sys/class/gpio/export", ""));
    QVERIFY(root.writeFile("/sys/class/gpio/gpio98/value", "")); // 98 is exported already
    QVERIFY(root.writeFile("/sys/power/state", ""));
    QVERIFY(root.writeFile("/sys/class/rtc/rtc0/wakealarm", ""));
    QVERIFY(root.writeFile("/sys/class/rtc/rtc0/since_epoch", "1700000000\n"));
    QVERIFY(root.writeFile("/sys/class/net/eth0/address", "00:1e:c0:00:00:01\n"));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(kernel.start());

    startProgram(pmgnt, PMGNTSIM_PROGRAM, {}, "/var/log/pmgntsim.log");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered("com.norv.wyx.app.pmgnt"), 10000);
    system.setWorkingDirectory(root.path("/var/tmp"));
    QVERIFY(root.mkpath("/var/tmp"));
    startProgram(system, MEASSYSTEM_PROGRAM, {}, "/var/log/MeasSYSTEM.log");
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(callSystem("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 15000);
}

void tst_MeasSystem::cleanupTestCase()
{
    for (QProcess *p : {&example, &system, &pmgnt}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
}

void tst_MeasSystem::startsWithDeviceData()
{
    QVERIFY(command("*IDN?").startsWith("Norvatec,KPV-420,KPV42000107,24071"));
    QCOMPARE(value("/INST_DSCR").toString(), QString("KPV-420, 24071"));
    // The instrument number loses its last three characters in the unique id.
    QCOMPARE(value("/WIFI_AP_UNIQ_SSID").toString(), QString("KPV-420-KPV42000-24071-Ap"));
    QCOMPARE(value("/BLTH_SSID").toString(), QString("KPV-420-KPV42000-24071"));
    // The calibration month is normalised in the device-data file.
    QCOMPARE(value("/DEV_DATA_CAL_DATE").toString(), QString("05/Feb/2018"));
    // Device data offers no isChangeable on the bus.
    QCOMPARE(callSystem("/DEV_DATA_CAL_DATE", "isChangeable").type(), QDBusMessage::ErrorMessage);
    QCOMPARE(QFileInfo(root.path("/norv/calibfs/ConfigFile_system.dat")).size(), 754);
    QCOMPARE(sysFile("/var/tmp/hwVersionInfo.txt"), QString("HW4820-7003"));
    QCOMPARE(sysFile("/var/tmp/version.txt"), QString("V02.18.00"));
    QCOMPARE(input("system_drv state"), QString("revision=3 hwversion=HW4820-7003 number=KPV42000107 requests=3"));
    QCOMPARE(value("/STRT_CNT").toInt(), 1);
    QCOMPARE(value("/ETH_MAC_ADDR").toString(), QString("00:1E:C0:00:00:01"));
    // The backlight and the USB controller got their creation values; GPIO 98 was exported.
    QCOMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("255"));
    QCOMPARE(sysFile("/sys/bus/platform/devices/wyx-usb/mode"), QString("normal"));
    // The host ports stay off until start-up is complete.
    QCOMPARE(sysFile("/sys/bus/platform/devices/wyx-usb/host1_state"), QString("disable"));
    QCOMPARE(sysFile("/sys/class/gpio/export"), QString("99"));
    // What the kernel makes of the export.
    QVERIFY(root.writeFile("/sys/class/gpio/gpio97/value", ""));
    QVERIFY(root.writeFile("/sys/class/gpio/gpio99/value", ""));
    QCOMPARE(BusReply::value(callSystem("/MEAS_APPL_OBJ", "getGeneralInfo")).toString(), QString("MeasSystem / Version: 01.00"));
}

void tst_MeasSystem::settingsKeepFlagsAndLimits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("newValue");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("brightness below limit") << "/DISP_BRGH" << QVariant(5) << true << QVariant(10);
    QTest::newRow("brightness 80") << "/DISP_BRGH" << QVariant(80) << true << QVariant(80);
    QTest::newRow("current app refused") << "/APP_ID_CURR" << QVariant("RAZEDU") << false << QVariant("SYSTEM");
    QTest::newRow("last visible accepts") << "/APP_ID_LAST_VSBL" << QVariant("RAZEDU") << true << QVariant("RAZEDU");
    QTest::newRow("last visible refuses MESSAGE") << "/APP_ID_LAST_VSBL" << QVariant("MESSAGE") << false << QVariant("RAZEDU");
    QTest::newRow("current address") << "/IP_ADDR" << QVariant("10.0.0.1") << false << QVariant("0.0.0.0");
    QTest::newRow("start counter") << "/STRT_CNT" << QVariant(7) << false << QVariant(1);
    QTest::newRow("software version") << "/SW_VER_NUMB" << QVariant("x") << false << QVariant("V02.18.00");
    QTest::newRow("status flag") << "/RST_BUSY" << QVariant(true) << false << QVariant(false);
    QTest::newRow("static address") << "/IP_ADDR_STAT" << QVariant("10.0.0.2") << true << QVariant("10.0.0.2");
    QTest::newRow("static address malformed") << "/IP_ADDR_STAT" << QVariant("10.0.0.256") << false << QVariant("10.0.0.2");
    QTest::newRow("project that does not exist") << "/PROJ_NAME" << QVariant("nowhere") << false << QVariant("default");
    QTest::newRow("language by index") << "/LANG" << QVariant(3) << true << QVariant(3);
}

void tst_MeasSystem::settingsKeepFlagsAndLimits()
{
    QFETCH(QString, path);
    QFETCH(QVariant, newValue);
    QFETCH(bool, accepted);
    QFETCH(QVariant, readBack);
    const QDBusMessage reply = callSystem(path, "setValue", {newValue});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).toBool(), accepted);
    QCOMPARE(value(path), readBack);
}

void tst_MeasSystem::commandTableLookupAndParameters_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("answer");
    QTest::newRow("lower case header") << ":proj:crea" << QStringList{"a"} << "Parser Error: -113";
    QTest::newRow("missing parameter") << ":PROJ:DEL" << QStringList{""} << "Parser Error: -109";
    QTest::newRow("parameter where none") << ":PROJ:DEL" << QStringList{"a", "b"} << "Parser Error: -108";
    QTest::newRow("bool yes") << ":TEST:PWM:ENABLE" << QStringList{"yes"} << "Parser Error: -220";
    QTest::newRow("bool on") << ":TEST:PWM:ENABLE" << QStringList{"on"} << "";
    QTest::newRow("sound sequence short") << ":TEST:SET:SOUND:SEQ" << QStringList{"3,0,150"} << "Parser Error: -220";
    QTest::newRow("sound sequence") << ":TEST:SET:SOUND:SEQ" << QStringList{"3,0,150,500000,1000000"} << "";
    QTest::newRow("key code before any key") << ":KEY:CODE?" << QStringList{} << "0";
    QTest::newRow("no PON file") << ":PON:GET:CFG?" << QStringList{} << "";
    QTest::newRow("PON move without file") << ":PON:CHG:APP" << QStringList{} << "Parser Error: -100";
    QTest::newRow("screenshot read without one") << ":SCR:SHOT:RD?" << QStringList{} << "Parser Error: -100";
    QTest::newRow("MAC with dashes") << ":MAC:ADDR" << QStringList{"00-1A-2B-3C-4D-5E"} << "Parser Error: -220";
    QTest::newRow("MAC five groups") << ":MAC:ADDR" << QStringList{"00:1A:2B:3C:4D"} << "Parser Error: -220";
    QTest::newRow("MAC with a line break") << ":MAC:ADDR" << QStringList{"00:1A:2B:3C:4D:5E\nX"} << "Parser Error: -220";
    QTest::newRow("MAC empty") << ":MAC:ADDR" << QStringList{""} << "Parser Error: -220";
    QTest::newRow("sound sequence of words") << ":TEST:SET:SOUND:SEQ" << QStringList{"a,b,c,d,e"} << "";
    QTest::newRow("sound sequence empty parts") << ":TEST:SET:SOUND:SEQ" << QStringList{",,3,,0,150,,"} << "Parser Error: -220";
    QTest::newRow("LED test not a number") << ":LED:TEST" << QStringList{"seven"} << "Parser Error: -220";
    QTest::newRow("storage delete is the storage row") << ":STOR:DEL" << QStringList{"default", "L1", "000001"} << "Parser Error: -100";
}

void tst_MeasSystem::commandTableLookupAndParameters()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, answer);
    QCOMPARE(command(header, params), answer);
}

void tst_MeasSystem::commandDescriptionListsEveryRow()
{
    const QStringList lines = QString::fromUtf8(root.readFile("/var/log/ExtendedRcCommands.system")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 84);
    QCOMPARE(lines.first(), QString(":APP:FACT:DEF{};"));
    QCOMPARE(lines.filter(QRegularExpression("^:STOR:DEL\\{")).size(), 2);
    QCOMPARE(lines.last(), QString(":STOR:RD?{pname,ename,fname};"));
}

void tst_MeasSystem::ponDeviceDataMovesBetweenApplications()
{
    QVERIFY(root.writeFile("/norv/calibfs/ConfigFile_pon.dat", "pon"));
    QCOMPARE(command(":PON:GET:CFG?"), QString("PON"));
    QCOMPARE(command(":PON:CHG:APP"), QString());
    QCOMPARE(command(":PON:GET:CFG?"), QString("PONCUST"));
    QCOMPARE(root.readFile("/norv/calibfs/ConfigFile_poncust.dat"), QByteArray("pon"));
    QCOMPARE(command(":PON:CHG:APP"), QString());
    QCOMPARE(command(":PON:GET:CFG?"), QString("PON"));
    QVERIFY(root.writeFile("/norv/calibfs/ConfigFile_poncust.dat", "cust"));
    QCOMPARE(command(":PON:GET:CFG?"), QString("PON + PONCUST"));
    QCOMPARE(command(":PON:CHG:APP"), QString("Parser Error: -100"));
    QCOMPARE(root.readFile("/norv/calibfs/ConfigFile_pon.dat"), QByteArray("pon"));
    QFile::remove(root.path("/norv/calibfs/ConfigFile_pon.dat"));
    QFile::remove(root.path("/norv/calibfs/ConfigFile_poncust.dat"));
}

void tst_MeasSystem::chargeTimerIsResetEveryHourOfTicks()
{
    // 500 ms ticks; one hour is 3.6 s here: the reset follows the first sum above it.
    QDBusMessage clear = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "clearCalls");
    QDBusConnection::sessionBus().call(clear);
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY_WITH_TIMEOUT(pmgntCalls().contains("resetPmicChargeTimer"), 10000);
    QDBusConnection::sessionBus().call(clear);
    waited.restart();
    QTRY_VERIFY_WITH_TIMEOUT(pmgntCalls().contains("resetPmicChargeTimer"), 10000);
    // Eight ticks of 500 ms: 4000 ms is the first sum above 3600.
    QVERIFY2(waited.elapsed() >= 3000, qPrintable(QString::number(waited.elapsed())));
}

void tst_MeasSystem::activeLedFollowsRequests()
{
    // Signals count only from owners of an application service of the instrument.
    QDBusConnection stranger = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger"));
    auto send = [](QDBusConnection bus, const char *member, const QString &app, int mode) {
        QDBusMessage s = QDBusMessage::createSignal("/MEAS_APPL_OBJ", iface, member);
        s << app << mode;
        bus.send(s);
    };
    QVERIFY(registerServiceName(QDBusConnection::sessionBus(), "com.norv.wyx.app.tsta"));
    send(QDBusConnection::sessionBus(), "setActiveLed", "A", 2);
    QTRY_COMPARE(sysFile("/sys/class/leds/active-led/trigger"), QString("timer"));
    send(QDBusConnection::sessionBus(), "setActiveLed", "B", 1);
    QTRY_COMPARE(sysFile("/sys/class/leds/active-led/brightness"), QString("255"));
    QCOMPARE(sysFile("/sys/class/leds/active-led/trigger"), QString("none"));
    send(QDBusConnection::sessionBus(), "setActiveLed", "B", 0);
    QTRY_COMPARE(sysFile("/sys/class/leds/active-led/trigger"), QString("timer"));
    send(QDBusConnection::sessionBus(), "setLaserLed", "C", 1);
    QTRY_COMPARE(value("/SOUR_ENAB_LSR").toBool(), true);
    send(QDBusConnection::sessionBus(), "setLaserLed", "C", 3);
    QTRY_COMPARE(value("/SOUR_ENAB_LSR"), QVariant(false));
    // An empty name clears every request.
    send(QDBusConnection::sessionBus(), "setActiveLed", "", 0);
    QTRY_COMPARE(sysFile("/sys/class/leds/active-led/brightness"), QString("0"));
    QCOMPARE(sysFile("/sys/class/leds/active-led/trigger"), QString("none"));
    send(stranger, "setActiveLed", "X", 1);
    send(stranger, "rstInstrument", QString(), 0);
    QTest::qWait(300);
    QCOMPARE(sysFile("/sys/class/leds/active-led/brightness"), QString("0"));
    QCOMPARE(value("/RST_BUSY"), QVariant(false));
    QVERIFY(QDBusConnection::sessionBus().unregisterService("com.norv.wyx.app.tsta"));
    QDBusConnection::disconnectFromBus("stranger");
}

void tst_MeasSystem::ledTestSwitchesLeds_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<QStringList>("lowActiveCharging");
    QTest::newRow("7") << "7" << QStringList{"255", "255", "255"};
    QTest::newRow("0") << "0" << QStringList{"0", "0", "0"};
    QTest::newRow("0x2") << "0x2" << QStringList{"0", "255", "0"};
    QTest::newRow("9: bit 3 ignored") << "9" << QStringList{"255", "0", "0"};
    QTest::newRow("-1: every bit") << "-1" << QStringList{"255", "255", "255"};
}

void tst_MeasSystem::ledTestSwitchesLeds()
{
    QFETCH(QString, n);
    QFETCH(QStringList, lowActiveCharging);
    QCOMPARE(command(":LED:TEST", {n}), QString());
    QCOMPARE((QStringList{sysFile("/sys/class/leds/low-bat-led/brightness"), sysFile("/sys/class/leds/active-led/brightness"),
                          sysFile("/sys/class/leds/charging-led/brightness")}),
             lowActiveCharging);
}

void tst_MeasSystem::startCompleteArmsDisplayOff()
{
    BroadcastRecorder broadcasts;
    // The auto-off stays "Never" here: standby has a test of its own.
    QVERIFY(BusReply::value(callSystem("/AUTO_OFF", "setValue", {4})).toBool());
    QVERIFY(BusReply::value(callSystem("/DISP_OFF", "setValue", {5})).toBool());
    QVERIFY(BusReply::value(callSystem("/INST_STRT_CMPL", "setValue", {true})).toBool());
    QTRY_VERIFY(broadcasts.seen.contains("instStartComplete"));
    QTRY_COMPARE(sysFile("/sys/bus/platform/devices/wyx-usb/host3_state"), QString("enable"));
    // "SYSTEM" is now refused as the current application.
    QVERIFY(BusReply::value(callSystem("/APP_ID_CURR", "setValue", {"EXMP"})).toBool());
    QCOMPARE(BusReply::value(callSystem("/APP_ID_CURR", "setValue", {"SYSTEM"})), QVariant(false));
    QCOMPARE(value("/APP_ID_CURR").toString(), QString("EXMP"));
    QCOMPARE(value("/APP_ID_VSBL").toString(), QString("SYSTEM"));

    // 15 s display-off (15 ms here): the display goes dark on battery.
    QVERIFY(BusReply::value(callSystem("/DISP_OFF", "setValue", {0})).toBool());
    QTRY_COMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("0"));
    QTRY_COMPARE(input("input/event0 state"), QString("clients=1 grabbed=1 queued=0"));
    QTRY_VERIFY(broadcasts.seen.contains("activatePSM"));
    // A short power-key press while dark only lights the display: no standby request.
    QVERIFY(BusReply::value(callSystem("/DISP_OFF", "setValue", {5})).toBool());
    input("input/event2 key 116 1");
    input("input/event2 key 116 0");
    QTRY_COMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("204"));
    QTRY_VERIFY(broadcasts.seen.contains("deactivatePSM"));
    QTest::qWait(300);
    QVERIFY(!broadcasts.seen.contains("standbyRequested"));
    // On an external supply the display never darkens, though the timer keeps firing.
    QDBusMessage supplyOn = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupply");
    supplyOn << true;
    QDBusConnection::sessionBus().call(supplyOn);
    QVERIFY(BusReply::value(callSystem("/DISP_OFF", "setValue", {0})).toBool());
    QTest::qWait(200);
    QCOMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("204"));
    QDBusMessage supplyOff = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupply");
    supplyOff << false;
    QDBusConnection::sessionBus().call(supplyOff);
    QTRY_COMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("0"));
    // "Never" stops the timer; the display stays dark until the next input.
    QVERIFY(BusReply::value(callSystem("/DISP_OFF", "setValue", {5})).toBool());
    QCOMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("0"));
    // A key lights it again and gives the devices back.
    QCOMPARE(input("input/event0 key 30 1"), QString("OK"));
    QTRY_COMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("204"));
    QTRY_COMPARE(input("input/event0 state").section(' ', 1, 1), QString("grabbed=0"));
    QTRY_VERIFY(broadcasts.seen.contains("deactivatePSM"));
    QCOMPARE(command(":KEY:CODE?"), QString("30"));
    input("input/event0 key 30 0");
    QTest::qWait(200);
    QCOMPARE(sysFile("/sys/class/leds/lcd-backlight/brightness"), QString("204"));
}

void tst_MeasSystem::keysTurnIntoBroadcasts()
{
    BroadcastRecorder broadcasts;
    // Screenshot combination: keys 63 and 64 held together.
    input("input/event0 key 63 1");
    input("input/event0 key 64 1");
    QTRY_VERIFY(broadcasts.seen.contains("screenshotKeyEvent"));
    input("input/event0 key 63 0");
    input("input/event0 key 64 0");
    QTRY_COMPARE(command(":KEY:CODE?"), QString("64"));
    // Power key held 1000 ms: a long press; its release requests nothing.
    input("input/event2 key 116 1");
    QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("powerKeyLongPressed"), 3000);
    input("input/event2 key 116 0");
    QTest::qWait(500);
    QVERIFY(!broadcasts.seen.contains("standbyRequested"));
}

void tst_MeasSystem::standbyCyclesUntilPowerKey_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("supply");
    QTest::addColumn<int>("replySize");
    QTest::addColumn<QString>("alarm");
    //                                        key     supply  reply  next alarm
    QTest::newRow("power key, on battery") << true << false << 3 << "+600";
    QTest::newRow(":STBY, on a supply") << false << true << 3 << "+5";
    QTest::newRow("supply reply of two values") << false << true << 2 << "+2";
}

void tst_MeasSystem::standbyCyclesUntilPowerKey()
{
    QFETCH(bool, byKey);
    QFETCH(bool, supply);
    QFETCH(int, replySize);
    QFETCH(QString, alarm);
    BroadcastRecorder broadcasts;
    auto pmgntControl = [](const char *method, const QVariant &arg = QVariant()) {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", method);
        if (arg.isValid())
            m << arg;
        QDBusConnection::sessionBus().call(m);
    };
    pmgntControl("clearCalls");
    pmgntControl("setSupply", supply);
    pmgntControl("setSupplyReplySize", replySize);
    QVERIFY(root.writeFile("/sys/class/leds/power-led/brightness", "1"));
    // The lines of the USB power switch as the kernel shows them once exported (also when this
    // test runs alone).
    for (const char *line : {"97", "98", "99"})
        QVERIFY(root.writeFile(QString("/sys/class/gpio/gpio%1/value").arg(line), ""));
    if (byKey) {
        // A short press (press and release in one poll) requests standby.
        input("input/event2 key 116 1");
        input("input/event2 key 116 0");
    } else {
        QCOMPARE(command(":STBY"), QString());
    }
    QTRY_VERIFY(broadcasts.seen.contains("standbyRequested"));
    // Whatever fails below, the power key ends this standby, or the process would stay in it:
    // press again each second until standby ends.
    auto pressUntilResumed = [&] {
        for (int i = 0; i < 30 && !broadcasts.seen.contains("resumeFromStandby"); ++i) {
            input("input/event2 key 116 1");
            QTest::qWait(1000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("resumeFromStandby"), 10000);
    };
    bool keySent = false;
    auto wake = qScopeGuard([&] {
        if (!keySent)
            pressUntilResumed();
    });
    // Inside the standby loop the process asks for the supply after every wake-up.
    QTRY_VERIFY_WITH_TIMEOUT(pmgntCalls().contains("refreshPmgntLeds"), 10000);
    // In standby the process goes on answering the bus: the GUIs read settings meanwhile.
    const QDBusMessage status = callSystem("/MEAS_APPL_OBJ", "getMeasApplicationStatus", {}, 2000);
    QCOMPARE(status.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(status.arguments().value(0).toString(), QString("ReadyForStandby"));
    QCOMPARE(callSystem("/DISP_BRGH", "getValue", {}, 2000).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(sysFile("/sys/power/state"), QString("standby"));
    QCOMPARE(sysFile("/sys/class/leds/power-led/brightness"), QString("0"));
    QCOMPARE(sysFile("/sys/bus/platform/devices/wyx-usb/mode"), QString("off"));
    // The alarm is cleared and re-armed at every entry: read it until it holds the next one, and
    // keep that it did (the wait reads its condition once more at its end, maybe just cleared).
    // On a time-out the end of the process's log tells where the cycle stood.
    bool armed = false;
    QTRY_VERIFY2_WITH_TIMEOUT((armed = armed || sysFile("/sys/class/rtc/rtc0/wakealarm") == alarm),
                              qPrintable(QString::fromUtf8(root.readFile("/var/log/MeasSYSTEM.log").right(3000))), 30000);
    // The simulated clock moves while the unit sleeps: the time in standby grows.
    QVERIFY(QRegularExpression("Time in standby:  [1-9]")
                .match(QString::fromUtf8(root.readFile("/var/log/MeasSYSTEM.log")))
                .hasMatch());
    QCOMPARE(input("input/event2 state").section(' ', 1, 1), QString("grabbed=1"));
    // The power key ends standby at the next wake-up.
    keySent = true;
    wake.dismiss();
    pressUntilResumed();
    QTRY_COMPARE(BusReply::value(callSystem("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(), QString("Running"));
    QCOMPARE(sysFile("/sys/bus/platform/devices/wyx-usb/mode"), QString("normal"));
    QCOMPARE(sysFile("/sys/class/leds/power-led/brightness"), QString("1"));
    QCOMPARE(sysFile("/sys/class/gpio/gpio97/value"), QString("1"));
    QVERIFY(pmgntCalls().contains("getPowerSupplyData"));
    QVERIFY(!pmgntCalls().contains("setRebootMode 2"));
    QCOMPARE(input("input/event2 state").section(' ', 1, 1), QString("grabbed=0"));
    pmgntControl("setSupply", false);
    pmgntControl("setSupplyReplySize", 3);
    // The key notifications come back 1500 ms (1.5 ms here) after the resume.
    QTest::qWait(50);
}

void tst_MeasSystem::calibrationCodeIsNeverAnnounced()
{
    BroadcastRecorder announcements;
    QDBusConnection::sessionBus().connect(service, "/CAL_MODE_ENAB_CODE", iface, "setupChanged", &announcements,
                                          SLOT(onSignal(QDBusMessage)));
    const QString file = root.path("/var/tmp/zelCalMode.tmp");
    QVERIFY(BusReply::value(callSystem("/CAL_MODE_ENAB_CODE", "setValue", {"=Ka7Lp-R2vXe9+Bt5Zc3Ym1Q"})).toBool());
    QTRY_VERIFY(QFile::exists(file));
    QCOMPARE(root.readFile("/var/tmp/zelCalMode.tmp"), QByteArray("\x01\x00\x00\x00", 4));
    QCOMPARE(value("/CAL_MODE_ENAB_CODE").toString(), QString("Unknown"));
    QVERIFY(BusReply::value(callSystem("/CAL_MODE_ENAB_CODE", "setValue", {"wrong"})).toBool());
    QTRY_VERIFY(!QFile::exists(file));
    QTest::qWait(100);
    QVERIFY(announcements.seen.isEmpty());
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains("Ka7Lp"));
}

void tst_MeasSystem::macAddressIsSavedAndWritten()
{
    QCOMPARE(command(":MAC:ADDR", {"00:1a:2b:3c:4d:5e"}), QString());
    QCOMPARE(root.readFile("/norv/calibfs/macAddr.cfg"), QByteArray("00:1A:2B:3C:4D:5E\n"));
    QCOMPARE(value("/ETH_MAC_ADDR").toString(), QString("00:1A:2B:3C:4D:5E"));
    QVERIFY(root.readFile("/var/tmp/bareboxenv-dir/config").contains("eth0.ethaddr=00:1A:2B:3C:4D:5E\n"));
    const QString tools = QString::fromUtf8(root.readFile("/var/log/systemtools.log"));
    QVERIFY(tools.contains("flash_erase " + root.path("/dev/mtd1") + " 0 0"));
    QVERIFY(tools.contains("nandwrite -p " + root.path("/dev/mtd1") + " " + root.path("/var/tmp/bareboxenv.img")));
    // An environment whose value is empty: the address takes its place, the lines after it stay.
    QVERIFY(root.writeFile("/var/tmp/bareboxenv-dir/config", "eth0.ethaddr=\nglobal.hostname=unit\n"));
    QCOMPARE(command(":MAC:ADDR", {"00:1a:2b:3c:4d:5f"}), QString());
    QCOMPARE(root.readFile("/var/tmp/bareboxenv-dir/config"), QByteArray("eth0.ethaddr=00:1A:2B:3C:4D:5F\nglobal.hostname=unit\n"));
    QCOMPARE(value("/ETH_MAC_ADDR").toString(), QString("00:1A:2B:3C:4D:5F"));
}

void tst_MeasSystem::logDirectoryIsTrimmed()
{
    // name                                 size     emptied
    const QList<std::tuple<QString, int, bool>> files{
        {"kern.log", 204801, true},
        {"kern.log.0", 204800, false},
        {"app-output.txt", 102401, true},
        {"kern.log-error", 150000, false},
        {"error; touch pwned", 102401, true},
        {"messages", 500000, false}};
    for (const auto &f : files)
        QVERIFY(root.writeFile("/var/log/" + std::get<0>(f), QByteArray(std::get<1>(f), 'x')));
    // Every 120 s (120 ms here).
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(root.path("/var/log/kern.log")).size(), 0, 5000);
    QTest::qWait(300);
    for (const auto &f : files)
        QCOMPARE(QFileInfo(root.path("/var/log/" + std::get<0>(f))).size(), std::get<2>(f) ? 0 : std::get<1>(f));
    QVERIFY(!QFile::exists(root.path("/var/log/pwned")));
    QVERIFY(!QFile::exists(root.path("/var/tmp/pwned")));
}

void tst_MeasSystem::screenshotsAreTakenReadAndExported()
{
    QCOMPARE(command(":SCR:SHOT"), QString());
    QVERIFY(root.readFile("/var/log/systemtools.log").contains("fbgrab -b 32 -w 320 -h 240 " + root.path("/var/tmp/screenshot.png").toUtf8()));
    QCOMPARE(command(":SCR:SHOT:RD?"), QString("#h:8,89504e470d0a1a0a"));
    // Slot 2 holds no stick; slot 1 does.
    QCOMPARE(command(":SCR:SHOT:EXP", {"USB2", "shot1"}), QString("Parser Error: -290"));
    QCOMPARE(command(":SCR:SHOT:EXP", {"USB3", "shot1"}), QString("Parser Error: -100"));
    QVERIFY(root.writeFile("/var/tmp/sticks/usbflash1", ""));
    QCOMPARE(command(":SCR:SHOT:EXP", {"USB1", "shot1"}), QString());
    QCOMPARE(root.readFile("/mnt/usbflash1/Screenshots_KPV-420_24071/shot1.png").size(), 8);
    QCOMPARE(command(":SCR:SHOT:EXP", {"USB1", "shot1"}), QString("Parser Error: -221"));
    QCOMPARE(command(":SCR:SHOT:EXP", {"USB1", "../shot2"}), QString("Parser Error: -220"));
    QFile::remove(root.path("/var/tmp/sticks/usbflash1"));
}

void tst_MeasSystem::pictureImportOverAcm()
{
    BroadcastRecorder broadcasts;
    // No cable: the port is looked for 80 times, then "ACM interface open failed".
    QCOMPARE(command(":IMP:PIC:ACM"), QString());
    QTRY_COMPARE(value("/IMP_PIC_BUSY"), QVariant(false));
    QCOMPARE(value("/IMP_PIC_ERR").toInt(), 3);
    QCOMPARE(value("/IMP_PIC_STAT").toInt(), 0);
    QVERIFY(!broadcasts.seen.contains("importPictureACMComplete"));

    // A partner on the line that is not set to remote.
    PtyPair partner;
    QVERIFY(partner.isValid());
    QVERIFY(QFile::link(partner.slavePath(), root.path("/dev/ttyACM_ZEL")));
    QVERIFY(BusReply::value(callSystem("/DEV_TYPE", "setValue", {0})).toBool());
    QTRY_COMPARE(value("/IMP_PIC_AVLB").toBool(), true);
    QCOMPARE(command(":IMP:PIC:ACM"), QString());
    QCOMPARE(partner.readUntil("\n", 5000), QByteArray(":SYSTEM:DEV:TYPE?\n"));
    QVERIFY(partner.write("Local\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("importPictureACMComplete"), 5000);
    QCOMPARE(value("/IMP_PIC_ERR").toInt(), 2);
    QCOMPARE(value("/IMP_PIC_BUSY"), QVariant(false));

    // One command passed across the link; the answer comes back without line ends.
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "executeRemoteCommand");
    m << ":TEST:ACM:COMM" << "*IDN?" << "" << "" << "";
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(m, 10000);
    QCOMPARE(partner.readUntil("\n", 5000), QByteArray("*IDN?\n"));
    QVERIFY(partner.write("Norvatec,KPV-420,X,1,V1\r\n"));
    pending.waitForFinished();
    QCOMPARE(BusReply::value(pending.reply()).toString(), QString("Norvatec,KPV-420,X,1,V1"));
    QVERIFY(BusReply::value(callSystem("/DEV_TYPE", "setValue", {1})).toBool());
    QTRY_COMPARE(value("/IMP_PIC_AVLB"), QVariant(false));
    QFile::remove(root.path("/dev/ttyACM_ZEL"));
}

void tst_MeasSystem::resetRunsOverApplications()
{
    // The example measurement process and the system process: *RST of the instrument resets both.
    // The reset brings the 20 min auto-off back (1.2 s here); on an external supply it never
    // requests standby, so the tests that follow stay out of standby.
    QDBusMessage supply = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setSupply");
    supply << true;
    QDBusConnection::sessionBus().call(supply);
    QVERIFY(root.writeFile("/norv/demo/exmp.xml", "<demo/>"));
    startProgram(example, EXAMPLEMEAS_PROGRAM, {root.path("/norv/demo/exmp.xml")}, "/var/log/examplemeas.log");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered("com.norv.wyx.app.exmp"), 10000);
    QVERIFY(BusReply::value(callSystem("/LANG", "setValue", {2})).toBool());
    QVERIFY(BusReply::value(callSystem("/GUI_RDY_MAP", "setValue",
                                       {"EXMP", QVariant::fromValue(QDBusVariant(true))})).toBool());
    RemoteCommandInterface exmp("com.norv.wyx.app.exmp", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    QTRY_VERIFY(!exmp.executeCommand(":APP:LOCK:OWN?", {}, &ok).isEmpty());
    QCOMPARE(exmp.executeCommand("*RST", {}, &ok), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/LANG").toInt(), 0, 60000);
    QTRY_COMPARE(value("/RST_BUSY"), QVariant(false));
    // The reset brought the 20 min auto-off back (1.2 s here): keep standby out of later tests.
    QVERIFY(BusReply::value(callSystem("/AUTO_OFF", "setValue", {4})).toBool());
    QCOMPARE(BusReply::value(callSystem("/RST_AVLB_APPS", "getMapSize")).toInt(), 0);
    // Inhibit-default settings keep their entries.
    QCOMPARE(BusReply::value(callSystem("/GUI_RDY_MAP", "isKeyAvailable", {"EXMP"})).toBool(), true);
    const QByteArray log = root.readFile("/var/log/MeasSYSTEM.log");
    QVERIFY(log.contains("Call DBus message RESET_MEASAPP for:  \"com.norv.wyx.app.exmp\""));
    QVERIFY(log.contains("*RST has finished after"));
}

void tst_MeasSystem::resetEndsWhenAnApplicationHangs()
{
    // A service that never takes part in the reset (it answers nothing).
    QDBusConnection dead = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dead"));
    QVERIFY(registerServiceName(dead, "com.norv.wyx.app.dead"));
    QVERIFY(BusReply::value(callSystem("/LANG", "setValue", {4})).toBool());
    QCOMPARE(command("*RST"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(value("/LANG").toInt(), 0, 60000);
    QTRY_COMPARE(value("/RST_BUSY"), QVariant(false));
    // The reset brought the 20 min auto-off back (1.2 s here): keep standby out of later tests.
    QVERIFY(BusReply::value(callSystem("/AUTO_OFF", "setValue", {4})).toBool());
    QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("reset goes on without it"));
    dead.unregisterService("com.norv.wyx.app.dead");
    QDBusConnection::disconnectFromBus("dead");
}

void tst_MeasSystem::resetOrderRespectsSharedHardware()
{
    CallOrder order;
    QThread thread;
    thread.start();
    auto *active = new FakeApplication("grpa", true, true, &order, &thread);
    auto *inactive = new FakeApplication("grpb", true, false, &order, &thread);
    auto *plain = new FakeApplication("solo", false, false, &order, &thread);
    // Also when a check fails: the applications leave the bus and their thread ends.
    auto cleanup = qScopeGuard([&] {
        for (FakeApplication *app : {active, inactive, plain})
            app->leave();
        thread.quit();
        thread.wait();
        for (FakeApplication *app : {active, inactive, plain})
            delete app;
    });
    QVERIFY(BusReply::value(callSystem("/LANG", "setValue", {5})).toBool());
    QCOMPARE(command("*RST"), QString());
    // Five applications reset one after another: on a loaded machine with instrumented
    // programs that takes well over 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(value("/LANG").toInt(), 0, 60000);
    QTRY_COMPARE(value("/RST_BUSY"), QVariant(false));
    // The reset brought the 20 min auto-off back (1.2 s here): keep standby out of later tests.
    QVERIFY(BusReply::value(callSystem("/AUTO_OFF", "setValue", {4})).toBool());
    // Unshared applications first (the example process and pmgnt among them), then the active
    // member of the group, then the inactive one; the active one is reinstated at the end.
    QTRY_VERIFY(order.calls().contains("grpa activate"));
    const QStringList calls = order.calls();
    const int solo = calls.indexOf("solo reset");
    const int grpa = calls.indexOf("grpa reset");
    const int grpb = calls.indexOf("grpb reset");
    QVERIFY2(solo >= 0 && grpa > solo && grpb > grpa, qPrintable(calls.join(", ")));
    QCOMPARE(calls.last(), QString("grpa activate"));
}

void tst_MeasSystem::standbySwitchesOffWhileAnApplicationIsNotReady()
{
    BroadcastRecorder broadcasts;
    CallOrder order;
    QThread thread;
    thread.start();
    auto *slow = new FakeApplication("slow", false, false, &order, &thread);
    QDBusMessage clear = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "clearCalls");
    QDBusConnection::sessionBus().call(clear);
    QVERIFY(root.writeFile("/var/log/systemtools.log", ""));
    QCOMPARE(command(":STBY"), QString());
    QTRY_VERIFY(broadcasts.seen.contains("standbyRequested"));
    auto wake = qScopeGuard([&] {
        slow->readyForStandby = true;
        // Whatever failed, standby ends: press again each second until it does.
        for (int i = 0; i < 30 && !broadcasts.seen.contains("resumeFromStandby"); ++i) {
            input("input/event2 key 116 1");
            QTest::qWait(1000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("resumeFromStandby"), 10000);
        slow->leave();
        thread.quit();
        thread.wait();
        delete slow;
    });
    // Not ready within 120 s (120 ms here): the instrument is to be switched off instead.
    QTRY_VERIFY_WITH_TIMEOUT(pmgntCalls().contains("setRebootMode 2"), 10000);
    QTRY_VERIFY(root.readFile("/var/log/systemtools.log").contains("reboot"));
    QVERIFY(!pmgntCalls().contains("getPowerSupplyData"));
    // A short press while the process still waits: nothing polls the keys in standby (as on the
    // instrument, whose event loop is blocked), so the press stays in the device ...
    input("input/event2 key 116 1");
    input("input/event2 key 116 0");
    QTest::qWait(1000);
    QCOMPARE(input("input/event2 state").section(' ', 2, 2), QString("queued=32"));
    // ... the restart does not end the process here; once the application is ready, standby goes
    // on, and its first wake-up finds the press and ends it.
    slow->readyForStandby = true;
    QTRY_VERIFY_WITH_TIMEOUT(pmgntCalls().contains("getPowerSupplyData"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("resumeFromStandby"), 10000);
    QVERIFY(root.readFile("/var/log/MeasSYSTEM.log").contains("POWER Key pressed, resume from standby."));
}

// Setting the date and time moves the simulated instrument's clock (what :SYST:DATE? and
// :SYST:TIME? answer, the RTC file), never the PC's.
void tst_MeasSystem::clockIsTheInstrumentsOwn()
{
    auto restore = qScopeGuard([this] {
        QFile::remove(root.path("/var/tmp/clock/offset"));
        root.writeFile("/sys/class/rtc/rtc0/since_epoch", "1700000000\n");
    });
    const QDateTime pcBefore = QDateTime::currentDateTime();
    const QTime wanted = pcBefore.time().addSecs(12 * 3600);
    QCOMPARE(command(":SYST:TIME", {QString::number(wanted.hour()), QString::number(wanted.minute()),
                                    QString::number(wanted.second())}),
             QString());
    const QTime shown = QTime::fromString(command(":SYST:TIME?"), "HH,mm,ss");
    QVERIFY2(shown.isValid(), qPrintable(command(":SYST:TIME?")));
    const int apart = qAbs(wanted.secsTo(shown));
    QVERIFY2(qMin(apart, 86400 - apart) < 10, qPrintable(shown.toString() + " for " + wanted.toString()));

    QCOMPARE(command(":SYST:DATE", {"2024", "2", "29"}), QString());
    QCOMPARE(command(":SYST:DATE?"), QString("2024,02,29"));
    const qint64 rtc = sysFile("/sys/class/rtc/rtc0/since_epoch").toLongLong();
    QVERIFY2(QDateTime::fromSecsSinceEpoch(rtc).date() == QDate(2024, 2, 29), qPrintable(QString::number(rtc)));
    QCOMPARE(command(":SYST:DATE", {"2024", "2", "30"}), QString("Parser Error: -220"));

    const QByteArray tools = root.readFile("/var/log/systemtools.log");
    QVERIFY(tools.contains("date --set 2024-2-29 "));
    QVERIFY(tools.contains("hwclock --systohc"));
    QVERIFY2(!QFile::exists(root.path("/pc-tools/reached.log")), root.readFile("/pc-tools/reached.log").constData());
    // The PC's clock went on as before.
    QVERIFY(qAbs(pcBefore.secsTo(QDateTime::currentDateTime())) < 120);
}

void tst_MeasSystem::lowVoltageWithoutSupplyPowersOff()
{
    BroadcastRecorder broadcasts;
    auto pmgntControl = [](const char *method, bool on) {
        QDBusMessage m = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", method);
        m << on;
        QDBusConnection::sessionBus().call(m);
    };
    // With an external supply a low-voltage report ends in normal operation.
    pmgntControl("setSupply", true);
    pmgntControl("setLowVoltage", true);
    QTRY_VERIFY2(root.readFile("/var/log/MeasSYSTEM.log").contains("External Power supply connected, resume normal operation mode."),
                 root.readFile("/var/log/MeasSYSTEM.log").right(3000).constData());
    QTest::qWait(300);
    QVERIFY(!broadcasts.seen.contains("powerOff"));
    pmgntControl("setLowVoltage", false);
    pmgntControl("setSupply", false);
    QDBusMessage low = QDBusMessage::createMethodCall("com.norv.wyx.app.pmgnt", "/PMGNT_SIM", "com.norv.wyx.PmgntSim", "setLowVoltage");
    low << true;
    QDBusConnection::sessionBus().call(low);
    // 60 s without a supply (60 ms here), then the power-off preparation and, 200 s later, the
    // power-off: every application is told to terminate and the instrument restarts.
    QTRY_VERIFY_WITH_TIMEOUT(broadcasts.seen.contains("powerOff"), 5000);
    QVERIFY(pmgnt.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(root.readFile("/var/log/systemtools.log").contains("reboot"), 10000);
    QVERIFY(example.state() == QProcess::NotRunning || example.waitForFinished(5000));
    QTRY_COMPARE(sysFile("/sys/class/gpio/gpio99/value"), QString("0"));
}

QTEST_MAIN(tst_MeasSystem)
#include "tst_meassystem.moc"
