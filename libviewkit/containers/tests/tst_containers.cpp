#include "actioncontainer.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "messagecapture.h"
#include "projectmodel.h"
#include "resultcontainer.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "resultintinterface.h"
#include "setupcontainer.h"
#include "setupmapmapiteminterface.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QTest>
#include <QSignalSpy>

namespace {
const QString ownAppId = QStringLiteral("CTEST");
const QString ownService = QStringLiteral("com.norv.wyx.app.ctest");
const QString powerService = QStringLiteral("com.norv.wyx.app.pmgnt");
}

// The three containers of a classic GUI against the framework's own settings and results,
// served by a second process per peer (system, power management, own measurement process).
class tst_Containers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void relays_data();
    void relays();
    void readWrite_data();
    void readWrite();
    void refusedWrite_leavesValue();
    void onDemandProperties_emitNothing();
    void projectRelays();
    void localProperties();
    void guiVersion_data();
    void guiVersion();
    void manual();
    void appNamesAndReadiness();
    void powerSignals();

    void formattedTime_data();
    void formattedTime();
    void setClock_data();
    void setClock();
    void commandRouting_data();
    void commandRouting();

    void dateTimeEditing_data();
    void dateTimeEditing();
    void dateTimeReading();

    void resultContainer_power();
    void resultContainer_texts();
    void absentProcesses_giveEmptyValues();
    void labelNumber_oneRuleOnEveryPage_data();
    void labelNumber_oneRuleOnEveryPage();

private:
    void setDevData(const QString &path, const QVariant &value);

    TempInstrumentRoot m_root;
    ServiceProcess m_system;
    ServiceProcess m_power;
    ServiceProcess m_own;
    ActionContainer *m_actions = nullptr;
    SetupContainer *m_setup = nullptr;
};

void tst_Containers::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
    QVERIFY(m_own.startFake(ownAppId));
}

void tst_Containers::cleanupTestCase()
{
    m_own.stop();
    m_power.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_Containers::init()
{
    m_actions = new ActionContainer(ownService);
    m_setup = new SetupContainer(ownService, m_actions);
    m_system.control(QStringLiteral("clearCommands"));
    m_own.control(QStringLiteral("clearCommands"));
}

void tst_Containers::cleanup()
{
    delete m_setup;
    delete m_actions;
    m_setup = nullptr;
    m_actions = nullptr;
}

void tst_Containers::setDevData(const QString &path, const QVariant &value)
{
    m_system.call(path, QStringLiteral("setValue"), {QVariant::fromValue(QDBusVariant(value))});
}

// One row per kind of binding: a change on the bus emits the property's change signal once.
void tst_Containers::relays_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("string") << "system" << "/WIFI_AP_UNIQ_SSID" << QVariant("unit-7") << QByteArray("ssidWifiApChanged");
    QTest::newRow("bool") << "system" << "/BLTH_ENAB" << QVariant(true) << QByteArray("bluetoothEnabledChanged");
    QTest::newRow("int") << "system" << "/DISP_BRGH" << QVariant(70) << QByteArray("dispBrightnessChanged");
    QTest::newRow("enum") << "system" << "/WIFI_IP_MODE" << QVariant("STATIC") << QByteArray("wifiIpModeChanged");
    QTest::newRow("enum, date format") << "system" << "/DATE_FORM" << QVariant("YYYY-MM-DD") << QByteArray("dateFormatChanged");
    QTest::newRow("time format") << "system" << "/TIME_H24" << QVariant(false) << QByteArray("h24FormatChanged");
    QTest::newRow("cal mode") << "system" << "/CAL_MODE_ENAB" << QVariant(true) << QByteArray("calModeEnabChanged");
    QTest::newRow("usb as int") << "system" << "/USB_MEM_AVLB" << QVariant(true) << QByteArray("usbMemAvailableChanged");
    QTest::newRow("label") << "system" << "/LBL_PROJ" << QVariant("L-1") << QByteArray("currentLabelStoreNameChanged");
    QTest::newRow("own process") << "own" << "/STOR_AVLB" << QVariant(true) << QByteArray("storageAvailableChanged");
    QTest::newRow("own app id") << "own" << "/APP_ID" << QVariant("CTEST2") << QByteArray("appIDChanged");
    QTest::newRow("power management") << "power" << "/MAIN_VLTG_LOW" << QVariant(true) << QByteArray("mainVltgLowChanged");
}

void tst_Containers::relays()
{
    QFETCH(QString, process);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, signal);

    ServiceProcess &peer = process == QLatin1String("own") ? m_own : process == QLatin1String("power") ? m_power : m_system;
    const int index = m_setup->metaObject()->indexOfSignal(signal + "()");
    QVERIFY(index >= 0);
    QSignalSpy spy(m_setup, m_setup->metaObject()->method(index));
    const QVariant old = peer.call(path, value.type() == QVariant::String && path != "/APP_ID" && path != "/LBL_PROJ"
                                               && path != "/WIFI_AP_UNIQ_SSID" ? QStringLiteral("getString")
                                                                               : QStringLiteral("getValue"));
    QVERIFY(peer.call(path, QStringLiteral("setValue"), {value}).toBool());
    QVERIFY(spy.wait(5000));
    // Setting the old value back is the second change: exactly one more emission, in order.
    QVERIFY(peer.call(path, QStringLiteral("setValue"), {old}).toBool());
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.count(), 2);
}

// Reads and writes through the container reach the component.
void tst_Containers::readWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("onBus");
    QTest::addColumn<bool>("announced"); // the write changes the component

    QTest::newRow("string") << QByteArray("visibleApp") << QVariant("LOSS") << QVariant("LOSS") << "/APP_ID_VSBL" << QVariant("LOSS") << true;
    QTest::newRow("bool") << QByteArray("enableWifi") << QVariant(true) << QVariant(true) << "/WIFI_ENAB" << QVariant(true) << true;
    QTest::newRow("int") << QByteArray("dispBrightness") << QVariant(33) << QVariant(33) << "/DISP_BRGH" << QVariant(33) << true;
    QTest::newRow("enum") << QByteArray("language") << QVariant("fr_FR") << QVariant("fr_FR") << "/LANG" << QVariant(2) << true;
    QTest::newRow("timeFormat 12h") << QByteArray("timeFormat") << QVariant("12h") << QVariant("12h") << "/TIME_H24" << QVariant(false) << true;
    QTest::newRow("timeFormat 24h") << QByteArray("timeFormat") << QVariant("24h") << QVariant("24h") << "/TIME_H24" << QVariant(true) << true;
    QTest::newRow("timeFormat 24H") << QByteArray("timeFormat") << QVariant("24H") << QVariant("12h") << "/TIME_H24" << QVariant(false) << true;
    QTest::newRow("timeFormat ' 24h'") << QByteArray("timeFormat") << QVariant(" 24h") << QVariant("12h") << "/TIME_H24" << QVariant(false) << false;
    QTest::newRow("calModeEnab false reads true") << QByteArray("calModeEnab") << QVariant(false) << QVariant(true) << "/CAL_MODE_ENAB" << QVariant(false) << false;
    QTest::newRow("project prefix") << QByteArray("projectIdPrefix") << QVariant("Cable") << QVariant("Cable") << "" << QVariant() << true;
    QTest::newRow("project index") << QByteArray("projectIdIndex") << QVariant(42) << QVariant(42) << "" << QVariant() << true;
    QTest::newRow("project autoInc") << QByteArray("projectAutoInc") << QVariant(false) << QVariant(false) << "" << QVariant() << true;
}

void tst_Containers::readWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QFETCH(QString, path);
    QFETCH(QVariant, onBus);
    QFETCH(bool, announced);

    const QMetaProperty meta = m_setup->metaObject()->property(m_setup->metaObject()->indexOfProperty(property));
    QSignalSpy spy(m_setup, meta.notifySignal());
    QVERIFY(m_setup->setProperty(property, written));
    if (announced)
        QVERIFY(spy.count() > 0 || spy.wait(5000));
    QCOMPARE(m_setup->property(property), read);
    if (!path.isEmpty())
        QCOMPARE(m_system.call(path, QStringLiteral("getValue")), onBus);
}

void tst_Containers::refusedWrite_leavesValue()
{
    QSignalSpy spy(m_setup, &SetupContainer::languageChanged);
    if (m_setup->property("language").toString() != QLatin1String("en_US")) {
        m_setup->setProperty("language", "en_US");
        QVERIFY(spy.wait(5000));
        spy.clear();
    }
    m_setup->setProperty("language", "xx_XX");
    QCOMPARE(m_setup->property("language").toString(), QStringLiteral("en_US"));
    QVERIFY(!spy.wait(300));
    QCOMPARE(m_setup->property("usbMemAvailable").toInt(), 0);
}

void tst_Containers::onDemandProperties_emitNothing()
{
    QSignalSpy full(m_setup, &SetupContainer::storageFullChanged);
    QSignalSpy any(m_setup, &SetupContainer::storageWriteBusyChanged);
    m_own.call(QStringLiteral("/STOR_FULL"), QStringLiteral("setValue"), {true});
    m_own.call(QStringLiteral("/STOR_WR_BUSY"), QStringLiteral("setValue"), {true});
    QVERIFY(any.wait(5000));
    QCOMPARE(full.count(), 0);
    QCOMPARE(m_setup->storageFull(), true);
    m_own.call(QStringLiteral("/STOR_FULL"), QStringLiteral("setValue"), {false});
    m_own.call(QStringLiteral("/STOR_WR_BUSY"), QStringLiteral("setValue"), {false});
    QCOMPARE(m_setup->property("dispBrightnessMin").toInt(), 10);
    QCOMPARE(m_setup->property("dispBrightnessMax").toInt(), 100);
}

void tst_Containers::projectRelays()
{
    QStringList order;
    connect(m_setup, &SetupContainer::editProjectNameChanged, this, [&] { order << "name"; });
    connect(m_setup, &SetupContainer::editProjectIdPrefixChanged, this, [&] { order << "prefix"; });
    connect(m_setup, &SetupContainer::editProjectIdIndexChanged, this, [&] { order << "index"; });
    connect(m_setup, &SetupContainer::editProjectAutoIncChanged, this, [&] { order << "autoInc"; });
    m_setup->setEditProjectName(QString());
    QVERIFY(order.isEmpty());
    m_setup->setEditProjectName(QStringLiteral("second"));
    QCOMPARE(order, QStringList({"name", "prefix", "index", "autoInc"}));
    QCOMPARE(m_setup->editProjectIdPrefix(), QStringLiteral("second-Fiber"));
    m_setup->setEditProjectName(QStringLiteral("second"));
    QCOMPARE(order.size(), 4);

    // A change of the project map announces the fields of both projects.
    QSignalSpy active(m_setup, &SetupContainer::projectIdIndexChanged);
    order.clear();
    m_setup->setEditProjectIdIndex(7);
    QVERIFY(active.wait(5000));
    QCOMPARE(order, QStringList({"prefix", "index", "autoInc"}));
    QCOMPARE(m_setup->editProjectIdIndex(), 7);
    QCOMPARE(m_setup->uiMode(), QStringLiteral("STANDARD"));

    // Switching the active project announces the name, then the fields of the new project.
    QStringList active2;
    connect(m_setup, &SetupContainer::projectNameChanged, this, [&] { active2 << "name"; });
    connect(m_setup, &SetupContainer::projectIdPrefixChanged, this, [&] { active2 << "prefix"; });
    QSignalSpy autoInc(m_setup, &SetupContainer::projectAutoIncChanged);
    m_setup->setProjectName(QStringLiteral("second"));
    QVERIFY(autoInc.wait(5000));
    QCOMPARE(active2, QStringList({"name", "prefix"}));
    QCOMPARE(m_setup->projectIdPrefix(), QStringLiteral("second-Fiber"));
    m_setup->setProjectName(QStringLiteral("default"));
    QVERIFY(autoInc.wait(5000));
}

void tst_Containers::localProperties()
{
    QSignalSpy landscape(m_setup, &SetupContainer::landscapeModeChanged);
    QSignalSpy mag(m_setup, &SetupContainer::magChanged);
    QSignalSpy portMag(m_setup, &SetupContainer::portMagHigherChanged);
    m_setup->setLandscapeMode(true);
    m_setup->setLandscapeMode(true);
    QCOMPARE(landscape.count(), 1);
    QCOMPARE(mag.count(), 1);
    QCOMPARE(portMag.count(), 1);
    QCOMPARE(m_setup->property("mag").toFloat(), 1.0f);

    QSignalSpy version(m_setup, &SetupContainer::guiVersionChanged);
    m_setup->setGuiVersion(m_setup->guiVersion());
    QCOMPARE(version.count(), 0);
    m_setup->setGuiVersion(m_setup->guiVersion() == 1 ? 2 : 1);
    QCOMPARE(version.count(), 1);
}

void tst_Containers::guiVersion_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("version");

    QTest::newRow("4826") << "4826/01" << 2;
    QTest::newRow("4827 anything") << "4827xyz" << 2;
    QTest::newRow("4831/90.99") << "4831/90.99" << 2;
    QTest::newRow("4831/90.9 (9 chars shared)") << "4831/90.91" << 1;
    QTest::newRow("other") << "4809/39" << 1;
    QTest::newRow("empty") << "" << 1;
}

void tst_Containers::guiVersion()
{
    QFETCH(QString, number);
    QFETCH(int, version);
    setDevData(QStringLiteral("/DEV_DATA_INST_NUMB"), number);
    SetupContainer setup(ownService, m_actions);
    QCOMPARE(setup.instNumber(), number);
    QCOMPARE(setup.guiVersion(), version);
}

void tst_Containers::manual()
{
    setDevData(QStringLiteral("/DEV_DATA_INST_NUMB"), QStringLiteral("4810/02"));
    setDevData(QStringLiteral("/DEV_DATA_INST_NAME"), QStringLiteral("KPV-420xS"));
    QSignalSpy url(m_setup, &SetupContainer::browserUrlChanged);
    m_setup->viewManual();
    QCOMPARE(url.count(), 1);
    QCOMPARE(m_setup->browserUrl(), QStringLiteral("MANUALS/Manuals/KPV-420/KPV-420_en_US.htm"));
    m_setup->viewManual();
    QCOMPARE(url.count(), 3);

    setDevData(QStringLiteral("/DEV_DATA_INST_NAME"), QStringLiteral("Probe"));
    m_setup->viewManual();
    QCOMPARE(m_setup->browserUrl(), QStringLiteral("MANUALS/Manuals//_en_US.htm"));

    setDevData(QStringLiteral("/DEV_DATA_INST_NUMB"), QStringLiteral("4809/39"));
    m_setup->viewManual();
    QCOMPARE(m_setup->browserUrl(), QStringLiteral("MANUALS/Manuals/KPV-420PONCUST/KPV-420PONCUST_en_US.htm"));
}

void tst_Containers::appNamesAndReadiness()
{
    QCOMPARE(m_setup->appName(QStringLiteral("PONEXTENDED")), QStringLiteral("Fullspan"));
    QCOMPARE(m_setup->appName(QStringLiteral("REVO1MFS")), QStringLiteral("Loss / Length"));
    MessageCapture log;
    QCOMPARE(m_setup->appName(QStringLiteral("NOPE")), QString());
    QVERIFY(log.contains(QStringLiteral("SetupContainer::appName(): Error! appID \"NOPE\" not available in AppName Map!")));

    QCOMPARE(m_setup->appID(), ownAppId);
    QVERIFY(!m_setup->guiReady(ownAppId));
    QSignalSpy running(m_setup, &SetupContainer::runningAppIdsChanged);
    m_setup->setGuiReady(true);
    QVERIFY(m_setup->guiReady(ownAppId));
    QVERIFY(m_setup->runningAppIds().contains(ownAppId));
    QVERIFY(running.count() > 0 || running.wait(5000));

    QCOMPARE(m_setup->WId(QStringLiteral("LOSS")), QString());
    m_system.call(QStringLiteral("/WIN_ID_MAP"), QStringLiteral("setValue"),
                  {QStringLiteral("LOSS"), QVariant::fromValue(QDBusVariant(12345))});
    QCOMPARE(m_setup->WId(QStringLiteral("LOSS")), QStringLiteral("12345"));
}

void tst_Containers::powerSignals()
{
    QSignalSpy off(m_setup, &SetupContainer::powerOff);
    MessageCapture log;
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("powerKeyLongPressed")});
    m_system.control(QStringLiteral("emitSignal"), {QStringLiteral("powerOff")});
    QVERIFY(off.wait(5000));
    QCOMPARE(off.count(), 1);
    QVERIFY(log.contains(QStringLiteral("SetupContainer::powerOffKeyLongPressed()")));
}

// ---- action container ----

void tst_Containers::formattedTime_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("12h midnight") << "00,05,10" << "12h" << "12:05 AM";
    QTest::newRow("12h noon") << "12,30,00" << "12h" << "12:30 PM";
    QTest::newRow("12h 13") << "13,07,00" << "12h" << "1:07 PM";
    QTest::newRow("12h morning") << "09,15,00" << "12h" << "09:15 AM";
    QTest::newRow("24h") << "13,07,00" << "24h" << "13:07";
    QTest::newRow("other format") << "13,07,00" << "24H" << "--:--";
    QTest::newRow("two parts") << "13,07" << "24h" << "--:--";
    QTest::newRow("empty reply") << "" << "12h" << "--:--";
}

void tst_Containers::formattedTime()
{
    QFETCH(QString, reply);
    QFETCH(QString, format);
    QFETCH(QString, text);
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), reply});
    QCOMPARE(m_actions->getFormattedSystemTime(format), text);
}

// The setters send nothing for impossible values and pass the system's answer on.
void tst_Containers::setClock_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("2023-02-29") << true << QList<int>{2023, 2, 29} << "" << false << QStringList();
    QTest::newRow("2024-02-29") << true << QList<int>{2024, 2, 29} << "" << true << QStringList{":SYST:DATE|2024|2|29"};
    QTest::newRow("date refused") << true << QList<int>{2024, 3, 1} << "Parser Error: -100" << false << QStringList{":SYST:DATE|2024|3|1"};
    QTest::newRow("24:00:00") << false << QList<int>{24, 0, 0} << "" << false << QStringList();
    QTest::newRow("7:05:00") << false << QList<int>{7, 5, 0} << "" << true << QStringList{":SYST:TIME|7|5|0"};
    QTest::newRow("time refused") << false << QList<int>{7, 5, 0} << "Parser Error: -220" << false << QStringList{":SYST:TIME|7|5|0"};
}

void tst_Containers::setClock()
{
    QFETCH(bool, date);
    QFETCH(QList<int>, values);
    QFETCH(QString, reply);
    QFETCH(bool, result);
    QFETCH(QStringList, sent);
    m_system.control(QStringLiteral("setReply"), {date ? QStringLiteral(":SYST:DATE") : QStringLiteral(":SYST:TIME"), reply});
    const bool ok = date ? m_actions->setSystemDate(values[0], values[1], values[2])
                         : m_actions->setSystemTime(values[0], values[1], values[2]);
    QCOMPARE(ok, result);
    QCOMPARE(m_system.commands(), sent);
    m_system.control(QStringLiteral("setReply"), {date ? QStringLiteral(":SYST:DATE") : QStringLiteral(":SYST:TIME"), QString()});
}

void tst_Containers::commandRouting_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("command");

    QTest::newRow("copyProject") << "copyProject" << "system" << ":PROJ:COPY|src|dst";
    QTest::newRow("createProject") << "createProject" << "system" << ":PROJ:CREA|src";
    QTest::newRow("factoryReset") << "factoryReset" << "own" << "*RST";
    QTest::newRow("WriteStorage") << "WriteStorage" << "own" << ":STOR:WR|P1|F1";
    QTest::newRow("WriteStorageImmediate") << "WriteStorageImmediate" << "own" << ":STOR:IMM";
    QTest::newRow("RenameStorageImmediate") << "RenameStorageImmediate" << "own" << ":STOR:IMM:REN|P1|F1";
    QTest::newRow("DeleteStorage") << "DeleteStorage" << "own" << ":STOR:DEL|P1|F1";
    QTest::newRow("DeleteStorageMulti") << "DeleteStorageMulti" << "own" << ":STOR:DEL:MLTP|P1|F1";
    QTest::newRow("ReadStorage") << "ReadStorage" << "own" << ":STOR:RD?|P1|F1";
    QTest::newRow("exportStorageToUSB") << "exportStorageToUSB" << "system" << ":STOR:DATA:EXP|src";
    QTest::newRow("screenShot") << "screenShot" << "system" << ":SCR:SHOT";
    QTest::newRow("standby") << "standby" << "system" << ":STBY";
    QTest::newRow("connectWifi") << "connectWifi" << "system" << ":WIFI:CNCT:UP|src";
    QTest::newRow("abortWifiPwd") << "abortWifiPwd" << "system" << ":WIFI:PWD:SET:ABRT";
}

void tst_Containers::commandRouting()
{
    QFETCH(QString, call);
    QFETCH(QString, target);
    QFETCH(QString, command);
    const QStringList ids{QStringLiteral("P1"), QStringLiteral("F1")};
    const QByteArray name = call.toLatin1();
    bool invoked;
    if (call.endsWith(QLatin1String("Storage")) || call == QLatin1String("RenameStorageImmediate")
        || call == QLatin1String("DeleteStorageMulti")) {
        QString answer;
        if (call == QLatin1String("ReadStorage"))
            invoked = QMetaObject::invokeMethod(m_actions, name, Q_RETURN_ARG(QString, answer), Q_ARG(QStringList, ids));
        else
            invoked = QMetaObject::invokeMethod(m_actions, name, Q_ARG(QStringList, ids));
    } else if (command.contains(QLatin1String("dst"))) {
        invoked = QMetaObject::invokeMethod(m_actions, name, Q_ARG(QString, "src"), Q_ARG(QString, "dst"));
    } else if (command.contains(QLatin1String("src"))) {
        invoked = QMetaObject::invokeMethod(m_actions, name, Q_ARG(QString, "src"));
    } else {
        invoked = QMetaObject::invokeMethod(m_actions, name);
    }
    QVERIFY(invoked);
    ServiceProcess &to = target == QLatin1String("own") ? m_own : m_system;
    ServiceProcess &other = target == QLatin1String("own") ? m_system : m_own;
    QCOMPARE(to.commands(), QStringList{command});
    QCOMPARE(other.commands(), QStringList());

    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":EVAL:FILE:NAME?"), QStringLiteral("TRUE")});
    QVERIFY(!m_actions->evaluateFilename(QStringLiteral("x")));
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":EVAL:FILE:NAME?"), QStringLiteral("true")});
    QVERIFY(m_actions->evaluateFilename(QStringLiteral("x")));
}

// ---- date and time editing of the setup container ----

void tst_Containers::dateTimeEditing_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("sent"); // empty: nothing set

    QTest::newRow("13:05 AM") << ":SYST:TIME?" << "13,05,00" << QByteArray("timeMeridiem") << QVariant("AM") << ":SYST:TIME|1|5|0";
    QTest::newRow("09:30 PM") << ":SYST:TIME?" << "09,30,15" << QByteArray("timeMeridiem") << QVariant("PM") << ":SYST:TIME|21|30|15";
    QTest::newRow("00:10 PM") << ":SYST:TIME?" << "00,10,00" << QByteArray("timeMeridiem") << QVariant("PM") << ":SYST:TIME|12|10|0";
    QTest::newRow("12:00 AM") << ":SYST:TIME?" << "12,00,00" << QByteArray("timeMeridiem") << QVariant("AM") << ":SYST:TIME|0|0|0";
    QTest::newRow("12:40 PM") << ":SYST:TIME?" << "12,40,00" << QByteArray("timeMeridiem") << QVariant("PM") << ":SYST:TIME|12|40|0";
    QTest::newRow("am lower case") << ":SYST:TIME?" << "13,05,00" << QByteArray("timeMeridiem") << QVariant("am") << "";
    QTest::newRow("hour") << ":SYST:TIME?" << "13,05,09" << QByteArray("timeHour") << QVariant(8) << ":SYST:TIME|8|5|9";
    QTest::newRow("minute") << ":SYST:TIME?" << "13,05,09" << QByteArray("timeMinute") << QVariant(59) << ":SYST:TIME|13|59|9";
    QTest::newRow("second 60") << ":SYST:TIME?" << "13,05,09" << QByteArray("timeSecond") << QVariant(60) << "";
    QTest::newRow("time malformed") << ":SYST:TIME?" << "13:05:09" << QByteArray("timeHour") << QVariant(8) << "";
    QTest::newRow("Feb 30") << ":SYST:DATE?" << "2016,02,10" << QByteArray("dateDay") << QVariant(30) << "";
    QTest::newRow("day") << ":SYST:DATE?" << "2016,02,10" << QByteArray("dateDay") << QVariant(29) << ":SYST:DATE|2016|2|29";
    QTest::newRow("month") << ":SYST:DATE?" << "2016,02,10" << QByteArray("dateMonth") << QVariant(12) << ":SYST:DATE|2016|12|10";
    QTest::newRow("year") << ":SYST:DATE?" << "2016,02,29" << QByteArray("dateYear") << QVariant(2017) << "";
    QTest::newRow("date empty") << ":SYST:DATE?" << "" << QByteArray("dateYear") << QVariant(2017) << "";
}

void tst_Containers::dateTimeEditing()
{
    QFETCH(QString, header);
    QFETCH(QString, answer);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(QString, sent);
    m_system.control(QStringLiteral("setReply"), {header, answer});
    QVERIFY(m_setup->setProperty(property, value));
    const QStringList commands = m_system.commands();
    QStringList sets;
    for (const QString &c : commands) {
        if (!c.endsWith(QLatin1Char('?')) && !c.contains(QLatin1String("?|")))
            sets << c;
    }
    QCOMPARE(sets, sent.isEmpty() ? QStringList() : QStringList{sent});
    if (value == QVariant("am"))
        QCOMPARE(commands, QStringList()); // not even read
}

void tst_Containers::dateTimeReading()
{
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2016,03,09")});
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), QStringLiteral("12,00,07")});
    QCOMPARE(m_setup->dateYear(), 2016);
    QCOMPARE(m_setup->dateMonth(), 3);
    QCOMPARE(m_setup->dateDay(), 9);
    QCOMPARE(m_setup->timeHour(), 12);
    QCOMPARE(m_setup->timeSecond(), 7);
    QCOMPARE(m_setup->timeMeridiem(), QStringLiteral("PM"));
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), QStringLiteral("11,59,00")});
    QCOMPARE(m_setup->timeMeridiem(), QStringLiteral("AM"));

    MessageCapture log;
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), QString()});
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2016,03")});
    QCOMPARE(m_setup->timeMinute(), 0);
    QCOMPARE(m_setup->timeMeridiem(), QString());
    QCOMPARE(m_setup->dateMonth(), 0);
    QVERIFY(log.contains(QStringLiteral("SetupContainer::timeMinute() Error!! TimeFormat isn't correct!")));
    QVERIFY(log.contains(QStringLiteral("SetupContainer::dateMonth() Error!! DateFormat isn't correct!")));
}

// ---- result container ----

void tst_Containers::resultContainer_power()
{
    ResultContainer results(m_setup);
    QSignalSpy present(&results, &ResultContainer::batteryPresentChanged);
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_CAP_PERC"), 57.0}).toBool());
    QCOMPARE(results.property("batteryPercentage").toInt(), 57);
    QCOMPARE(results.batteryPresent(), true);
    QCOMPARE(present.count(), 1);
    QCOMPARE(results.property("batteryPercentage").toInt(), 57);
    QCOMPARE(present.count(), 1);

    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_CHRG_MODE"), 0.0}).toBool());
    QCOMPARE(results.isCharging(), false);
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/BATT_CHRG_MODE"), 1.0}).toBool());
    QCOMPARE(results.isCharging(), true);
    QVERIFY(m_power.control(QStringLiteral("setResult"), {QStringLiteral("/POW_SPLY_CON"), 1.0}).toBool());
    QCOMPARE(results.powerConnected(), 1);
}

void tst_Containers::resultContainer_texts()
{
    ResultContainer results(m_setup);
    const QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
    ResultDoubleInterface level(ownService, QStringLiteral("/RES_DBL"), bus, nullptr);
    ResultIntInterface count(ownService, QStringLiteral("/RES_INT"), bus, nullptr);
    ResultEnumInterface letter(ownService, QStringLiteral("/RES_ENUM"), bus, nullptr);

    struct Row { double value; QString power; QString plain; };
    const Row rows[] = {{-3.456, QStringLiteral("-03.46"), QStringLiteral("-3.456")},
                        {0.5, QStringLiteral("+00.50"), QStringLiteral("0.5")},
                        {11.0, QStringLiteral("HIGH"), QStringLiteral("HIGH")},
                        {-60.0, QStringLiteral("LOW"), QStringLiteral("LOW")}};
    for (const Row &row : rows) {
        QVERIFY(m_own.control(QStringLiteral("setResult"), {QStringLiteral("/RES_DBL"), row.value}).toBool());
        QCOMPARE(results.processPowerResult(&level, true), row.power);
        QCOMPARE(results.processResult(&level), row.plain);
    }
    QVERIFY(m_own.control(QStringLiteral("setResult"), {QStringLiteral("/RES_INT"), 42.0}).toBool());
    QCOMPARE(results.processResult(&count), QStringLiteral("42"));
    QVERIFY(m_own.control(QStringLiteral("setResult"), {QStringLiteral("/RES_ENUM"), 1.0}).toBool());
    QCOMPARE(results.processResult(&letter), QStringLiteral("B"));
}

void tst_Containers::absentProcesses_giveEmptyValues()
{
    MessageCapture log;
    ActionContainer actions(QStringLiteral("com.norv.wyx.app.absent"));
    SetupContainer setup(QStringLiteral("com.norv.wyx.app.absent"), &actions);
    QCOMPARE(setup.appID(), QString());
    QCOMPARE(setup.storageAvailable(), false);
    QCOMPARE(setup.storageNames(), QStringList());
    ResultContainer results(&setup);
    m_power.stop();
    QCOMPARE(results.powerConnected(), 0);
    QCOMPARE(results.batteryPercentage(), 0);
    QCOMPARE(results.isCharging(), false);
    QVERIFY(log.contains(QStringLiteral("ResultContainer::batteryPercentage()")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
}

QTEST_GUILESS_MAIN(tst_Containers)
void tst_Containers::labelNumber_oneRuleOnEveryPage_data()
{
    // page: "classic" the store dialog of the classic GUIs (the microscopes, the power meters:
    // SetupContainer, its fiber-id entry and +/-), "V2" the save page of the Tier 1 and MPO GUIs
    // (ProjectModel, Decr. ID / Incr. ID and auto-increment), "home" the home screen's project
    // settings (ProjectModel, the typed label index)
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QVariant>("stored"); // the project's "idIndex" before
    QTest::addColumn<QString>("typed");   // typed on the page, if anything
    QTest::addColumn<int>("step");        // then counted on by this, if anything
    QTest::addColumn<QString>("label");   // the label the page shows then
    QTest::addColumn<QVariant>("storedAfter");
    for (const QString page : {"classic", "V2"}) {
        const QByteArray p = page.toLatin1() + ": ";
        QTest::newRow(p + "Cable007 next") << page << "Cable" << QVariant("007") << "" << 1 << "Cable008" << QVariant("008");
        QTest::newRow(p + "Cable007 read") << page << "Cable" << QVariant("007") << "" << 0 << "Cable007" << QVariant("007");
        QTest::newRow(p + "Fiber10 decremented") << page << "Fiber" << QVariant(10) << "" << -1 << "Fiber9" << QVariant(9);
        QTest::newRow(p + "Fiber010 decremented") << page << "Fiber" << QVariant("010") << "" << -1 << "Fiber009" << QVariant("009");
        QTest::newRow(p + "Fiber100 decremented") << page << "Fiber" << QVariant(100) << "" << -1 << "Fiber99" << QVariant(99);
        QTest::newRow(p + "Fiber099 next") << page << "Fiber" << QVariant("099") << "" << 1 << "Fiber100" << QVariant(100);
        QTest::newRow(p + "Fiber0 not below zero") << page << "Fiber" << QVariant(0) << "" << -1 << "Fiber0" << QVariant(0);
        QTest::newRow(p + "F12345678901 read") << page << "F" << QVariant("12345678901") << "" << 0 << "F12345678901"
                                               << QVariant("12345678901");
        QTest::newRow(p + "F12345678901 next") << page << "F" << QVariant("12345678901") << "" << 1 << "F12345678902"
                                               << QVariant("12345678902");
        QTest::newRow(p + "F12345678901 decremented") << page << "F" << QVariant("12345678901") << "" << -1 << "F12345678900"
                                                      << QVariant("12345678900");
    }
    QTest::newRow("classic: typed Cable007, next") << "classic" << "Fiber" << QVariant(3) << "Cable007" << 1 << "Cable008" << QVariant("008");
    QTest::newRow("classic: typed 007") << "classic" << "Fiber" << QVariant(3) << "007" << 0 << "007" << QVariant("007");
    QTest::newRow("classic: typed F12345678901, next") << "classic" << "Fiber" << QVariant(3) << "F12345678901" << 1
                                                       << "F12345678902" << QVariant("12345678902");
    QTest::newRow("classic: typed Fiber, no number") << "classic" << "X" << QVariant(3) << "Fiber" << 0 << "Fiber1" << QVariant(1);
    QTest::newRow("home: typed 007") << "home" << "Cable" << QVariant(3) << "007" << 0 << "Cable007" << QVariant("007");
    QTest::newRow("home: typed 12345678901") << "home" << "F" << QVariant(3) << "12345678901" << 0 << "F12345678901"
                                             << QVariant("12345678901");
    QTest::newRow("home: typed 7") << "home" << "F" << QVariant("007") << "7" << 0 << "F7" << QVariant(7);
}

// One rule for the number of a project's label on every page that shows, types or counts it:
// kept as its digits (typed zeros stay, none added, no int's limit), never below zero.
void tst_Containers::labelNumber_oneRuleOnEveryPage()
{
    QFETCH(QString, page);
    QFETCH(QString, prefix);
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(int, step);
    QFETCH(QString, label);
    QFETCH(QVariant, storedAfter);
    const QString project = m_setup->projectName();
    QVERIFY(!project.isEmpty());
    SetupMapMapItemInterface list(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/PROJ_LIST"),
                                  QDBusConnection::sessionBus());
    QVERIFY(list.setValue(project, QStringLiteral("idPrefix"), prefix).value());
    QVERIFY(list.setValue(project, QStringLiteral("idIndex"), stored).value());
    ProjectModel model(&list);
    model.selectProject(project);
    const bool classic = page == QLatin1String("classic");
    // (the pages' QML reads these properties and calls these functions)
    auto shown = [&] {
        return classic ? m_setup->projectIdPrefix() + m_setup->projectIdNumber()
                       : model.labelIdPrefix() + model.property("labelIdNumber").toString();
    };
    auto write = [&](const QString &digits) {
        if (classic)
            m_setup->setProjectIdNumber(digits);
        else
            model.setProperty("labelIdNumber", digits);
    };
    const QString before = prefix + stored.toString();
    QTRY_COMPARE_WITH_TIMEOUT(shown(), before, 5000);
    if (!typed.isEmpty()) {
        if (classic) {
            // the fiber-id entry: prefix and digits of its trailing number
            const QStringList parts = SetupContainer::splitFiberId(typed);
            QCOMPARE(parts.size(), 2);
            m_setup->setProjectIdPrefix(parts.at(0));
            write(parts.at(1));
        } else {
            write(typed);
        }
    }
    if (step != 0) {
        const QString number = classic ? m_setup->projectIdNumber() : model.property("labelIdNumber").toString();
        QString next;
        if (classic)
            next = SetupContainer::countedOn(number, step);
        else
            QVERIFY(QMetaObject::invokeMethod(&model, "labelIdNumberCounted", Q_RETURN_ARG(QString, next), Q_ARG(int, step)));
        // the pages write only a number that moved (Decr. ID at zero writes nothing)
        if (next != number)
            write(next);
    }
    QTRY_COMPARE_WITH_TIMEOUT(shown(), label, 5000);
    QCOMPARE(list.getValue(project, QStringLiteral("idIndex")), storedAfter);
    // the index as an int where it is one
    bool isInt = false;
    const int asInt = storedAfter.toString().toInt(&isInt);
    if (isInt)
        QCOMPARE(classic ? m_setup->projectIdIndex() : model.labelIdIndex(), asInt);
    // back to a plain index for the next row
    QVERIFY(list.setValue(project, QStringLiteral("idPrefix"), QStringLiteral("default-Fiber")).value());
    QVERIFY(list.setValue(project, QStringLiteral("idIndex"), QVariant(1)).value());
}

#include "tst_containers.moc"
