#include "appmanager.h"
#include "busreply.h"
#include "commandstubs.h"
#include "homescreenviewadapter.h"
#include "lobbystartup.h"
#include "nmsimfixture.h"
#include "projectmodel.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The home screen as the instrument starts it: the power-management stand-in and the system
// process run on the test's private bus, the home screen comes up through its start-up steps in
// this process and is driven with key events. Pages are grabbed to PNGs under the build folder.
class tst_GuiLobby : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deviceDataAppearingLateRunsRemoteControlOnce();
    void signalStrengthNames_data();
    void signalStrengthNames();
    void startupPublishesWindowAndReadiness();
    void tilesFollowReadinessAndChooseTheVisibleApp();
    void stuckApplicationDoesNotHoldUpStartup();
    void homeKeyClosesMenuAndShowsDashboard();
    void textFitsItsBox_data();
    void textFitsItsBox();
    void wifiAdapterChangeIsNotified();
    void dashboardFollowsProjectType_data();
    void dashboardFollowsProjectType();
    void editedProjectIsSelectedBeforeTheSignal();
    void deviceSettingsRowsShowSystemSettings_data();
    void deviceSettingsRowsShowSystemSettings();
    void selectionDialogWritesSetting();
    void languageIsWrittenOnlyAfterConfirmation();
    void resetDialogNamesWhatItDeletes();
    void brightnessStepsStayInLimits_data();
    void brightnessStepsStayInLimits();
    void dateKeysSendOnlyValidDates();
    void twelveHourTimeIsSentAsClockTime_data();
    void twelveHourTimeIsSentAsClockTime();
    void timeEntrySetsTheInstrumentsClockOnly();
    void deviceInfoShowsDeviceData();
    void ethernetRowsFollowMode();
    void staticAddressEntryGoesToTheSystem_data();
    void staticAddressEntryGoesToTheSystem();
    void wifiHelpShowsModePicturesAndText();
    void wifiRowsFollowMode_data();
    void wifiRowsFollowMode();
    void wifiNetworkListShowsNamesAsWritten();
    void wifiClientConnectionIsShownAndTheKeyAsked();
    void wifiOwnNetworkKeyIsShownWhereItsModeIsChosen();
    void bluetoothPinIsAnInstrumentSetting_data();
    void bluetoothPinIsAnInstrumentSetting();
    void bluetoothSwitchesBackOnWithTheDongle();
    void powerOffReportsReadyAndQuits(); // last: the system process goes on with its power-off

private:
    bool waitForRunning(const QString &service);
    QVariant value(const QString &path);
    // One entry of a map setup (such as /WIFI_LIST), its fields as plain values.
    QVariantMap entry(const QString &path, const QString &key);
    bool setValue(const QString &path, const QVariant &v);
    bool setMapValue(const QString &path, const QString &key, const QVariant &v);
    QString command(const QString &header, const QStringList &params = {});
    void key(Qt::Key key, int times = 1);
    QObject *currentPage();
    QString pageId() { return currentPage() ? currentPage()->property("pageId").toString() : QString(); }
    QObject *row(const QString &caption);
    // A row by its icon text (for rows whose caption changes).
    QObject *rowWithIcon(const QString &iconText);
    QQuickItem *item(const QString &objectName);
    void openSettingsTab();
    void openPageFromSettingsTab(int tileIndex, const QString &expectedPageId);
    void openDateTimePage(int row, const QString &expectedPageId);
    QImage grab(const QString &name);

    bool writeDeviceData(const QStringList &extra = {});

    void chooseWifiNetwork(const QString &ssid);

    NmSim nm;
    std::unique_ptr<TempInstrumentRoot> root;
    std::unique_ptr<CommandStubs> stubs;
    QProcess power;
    QProcess system;
    LobbyStartup *startup = nullptr;
    WYXDeclarativeView *view = nullptr;
    QStringList qmlWarnings;
};

namespace {
const char service[] = "com.norv.wyx.app.system";
const char iface[] = "com.norv.wyx.MeasApplInterface";

QStringList *g_warnings = nullptr;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Warnings of the QML documents (a missing icon, a bad binding) fail the test that caused them.
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_warnings && type == QtWarningMsg && message.contains(QLatin1String("qrc:/")))
        g_warnings->append(message);
    if (type == QtDebugMsg)
        g_log.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
}

void tst_GuiLobby::initTestCase()
{
    // The simulated NetworkManager (no devices until a test adds them), before anything uses
    // the system bus.
    QVERIFY2(nm.start(), qPrintable(nm.error()));
    root.reset(new TempInstrumentRoot);
    QVERIFY(root->isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs", "/norv/bin", "/etc"})
        QVERIFY(root->mkpath(dir));
    // Behind the stand-ins, tools that would set the PC's clock only record that they were reached.
    for (const char *tool : {"date", "hwclock"}) {
        const QString trap = QString("/pc-tools/") + tool;
        QVERIFY(root->writeFile(trap, QString("#!/bin/sh\necho \"%1 $*\" >>'%2'\nexit 1\n")
                                          .arg(tool, root->path("/pc-tools/reached.log")).toUtf8()));
        QVERIFY(QFile::setPermissions(root->path(trap), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + root->path("/pc-tools").toUtf8() + ":" + qgetenv("PATH"));
    QVERIFY(root->writeFile("/dev/mtd1", ""));
    QVERIFY(writeDeviceData());
    // The frame-buffer viewer of the full-screen pictures, and the remote-control programs (each
    // logs its start and its process id, then waits to be stopped).
    stubs.reset(new CommandStubs);
    stubs->add("fbv");
    // The system process sets the clock with date and hwclock: the stand-ins of the platform
    // tools set the simulated instrument's clock, the machine's clock stays.
    stubs->add("reboot");
    for (const char *program : {"/norv/bin/GUICableControl", "/norv/bin/GUILanControl"}) {
        QVERIFY(root->writeFile(program, "#!/bin/sh\necho \"$0 $$\" >>" + root->path("/var/log/remote.log").toUtf8()
                                             + "\nexec sleep 60\n"));
        QFile::setPermissions(root->path(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Two of the four applications have a GUI program installed (it ends at once); the other
    // two have none.
    for (const char *program : {"/norv/bin/GUIAttenuation", "/norv/bin/GUIEmitter"}) {
        QVERIFY(root->writeFile(program, "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(root->path(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    power.setStandardOutputFile(root->path("/var/log/pmgntsim.log"));
    power.setProcessChannelMode(QProcess::MergedChannels);
    power.start(PMGNTSIM_PROGRAM, QStringList());
    system.setStandardOutputFile(root->path("/var/log/MeasSYSTEM.log"));
    system.setProcessChannelMode(QProcess::MergedChannels);
    system.setWorkingDirectory(root->path("/var/tmp"));
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(waitForRunning("com.norv.wyx.app.pmgnt"));
    QVERIFY(waitForRunning(service));

    g_warnings = &qmlWarnings;
    g_previous = qInstallMessageHandler(recordWarnings);

    // The program entry's steps; both processes are found on the bus, none is started again.
    static char arg0[] = "GuiLobby";
    static char *argv[] = {arg0, nullptr};
    startup = new LobbyStartup(1, argv);
    startup->waitForFileSystems();
    startup->startPowerManagement();
    startup->startSystem();
    startup->createAppManager();
    startup->waitForDeviceData();
    startup->handOverConfiguration();
    startup->createViewAdapter();
    view = startup->createView();
    QVERIFY(view);
    QCOMPARE(view->status(), QQuickView::Ready);
    view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(view));
    QTRY_COMPARE(pageId(), QStringLiteral("initialPageId"));
    // File systems ready and device data present at once: no picture, no remote control.
    QVERIFY(stubs->calls("fbv").isEmpty());
    QVERIFY(!QFile::exists(root->path("/var/log/remote.log")));
}

bool tst_GuiLobby::writeDeviceData(const QStringList &extra)
{
    QProcess factory;
    factory.start("/usr/bin/python3", QStringList{QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                  root->path("/norv/calibfs/ConfigFile_system.dat"),
                                                  "config=CONFIG_KTV"} + extra);
    return factory.waitForFinished() && factory.exitCode() == 0;
}

void tst_GuiLobby::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
    g_warnings = nullptr;
    // The home screen's end: the window and its engine go, the rest stays until exit.
    delete startup;
    startup = nullptr;
    view = nullptr;
    for (QProcess *process : {&system, &power}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void tst_GuiLobby::init()
{
    qmlWarnings.clear();
}

// Back to the main page's dashboard for the next test (the home key, as a user would).
void tst_GuiLobby::cleanup()
{
    key(Qt::Key_Home);
    QTRY_COMPARE(pageId(), QStringLiteral("initialPageId"));
    QTRY_VERIFY(item("tabSelector"));
    QTRY_COMPARE(item("tabSelector")->property("currentIndex").toInt(), 0);
    const QStringList warnings = qmlWarnings;
    qmlWarnings.clear();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

bool tst_GuiLobby::waitForRunning(const QString &name)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        QDBusMessage m = QDBusMessage::createMethodCall(name, "/MEAS_APPL_OBJ", iface, "getMeasApplicationStatus");
        if (BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 2000)).toString() == "Running")
            return true;
        QTest::qWait(20);
    }
    return false;
}

QVariant tst_GuiLobby::value(const QString &path)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "getValue");
    const QVariant v = BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000));
    return v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

QVariantMap tst_GuiLobby::entry(const QString &path, const QString &key)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "getValue");
    m << key;
    QVariant v = BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000));
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    QVariantMap map = v.userType() == qMetaTypeId<QDBusArgument>() ? qdbus_cast<QVariantMap>(v.value<QDBusArgument>())
                                                                   : v.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.value().userType() == qMetaTypeId<QDBusVariant>())
            it.value() = it.value().value<QDBusVariant>().variant();
    return map;
}

bool tst_GuiLobby::setValue(const QString &path, const QVariant &v)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "setValue");
    m << v;
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toBool();
}

QString tst_GuiLobby::command(const QString &header, const QStringList &params)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "executeRemoteCommand");
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).arguments().value(0).toString();
}

bool tst_GuiLobby::setMapValue(const QString &path, const QString &key, const QVariant &v)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, "setValue");
    m << key << QVariant::fromValue(QDBusVariant(v));
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 3000)).toBool();
}

void tst_GuiLobby::key(Qt::Key k, int times)
{
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(view, k);
        QTest::qWait(20);
    }
}

QObject *tst_GuiLobby::currentPage()
{
    return view->rootObject() ? qvariant_cast<QObject *>(view->rootObject()->property("currentPage")) : nullptr;
}

namespace {
QQuickItem *findItem(QQuickItem *parent, const QString &objectName)
{
    if (!parent)
        return nullptr;
    if (parent->objectName() == objectName)
        return parent;
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}
}

// The item of that name in the window's scene (pages are items of the page stack, not Qt
// children of the root).
QQuickItem *tst_GuiLobby::item(const QString &objectName)
{
    QQuickItem *found = findItem(view->rootObject(), objectName);
    if (!found)
        qWarning().noquote() << "no item" << objectName;
    return found;
}

// The row of the current page with this caption (or text, for rows without caption).
QObject *tst_GuiLobby::row(const QString &caption)
{
    QQmlListReference rows(currentPage(), "rows");
    for (int i = 0; i < rows.count(); ++i) {
        QObject *r = rows.at(i);
        if (r->property("caption").toString() == caption
            || (r->property("caption").toString().isEmpty() && r->property("text").toString() == caption))
            return r;
    }
    return nullptr;
}

QObject *tst_GuiLobby::rowWithIcon(const QString &iconText)
{
    QQmlListReference rows(currentPage(), "rows");
    for (int i = 0; i < rows.count(); ++i) {
        if (rows.at(i)->property("iconText").toString() == iconText)
            return rows.at(i);
    }
    return nullptr;
}

QImage tst_GuiLobby::grab(const QString &name)
{
    QTest::qWait(250); // page transitions and the first update tick
    const QImage image = view->grabWindow();
    const QString dir = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/guilobby-") + name + QStringLiteral(".png");
    if (image.isNull() || !image.save(file))
        qWarning().noquote() << "could not keep" << file;
    return image;
}

// Menu key, to "Settings" (third on-screen button), choose.
void tst_GuiLobby::openSettingsTab()
{
    key(Qt::Key_M);
    QObject *menu = qvariant_cast<QObject *>(currentPage()->property("menu"));
    QTRY_VERIFY(menu->property("isOpen").toBool());
    key(Qt::Key_Right, 2);
    key(Qt::Key_Return);
    QTRY_COMPARE(item("tabSelector")->property("currentIndex").toInt(), 2);
    QTRY_VERIFY(menu->property("isClosed").toBool());
}

// Settings tiles, three to a row: WiFi, Bluetooth, Brightness / Help, More.
void tst_GuiLobby::openPageFromSettingsTab(int tileIndex, const QString &expectedPageId)
{
    openSettingsTab();
    // The grid keeps its current tile between tests: start from the first.
    item("settingsGrid")->setProperty("currentIndex", 0);
    if (tileIndex >= 3)
        key(Qt::Key_Down);
    key(Qt::Key_Right, tileIndex % 3);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), expectedPageId);
}

// Without device data the wait shows the not-calibrated picture once and runs the remote-control
// programs until the data appear; then they are stopped.
void tst_GuiLobby::deviceDataAppearingLateRunsRemoteControlOnce()
{
    QVERIFY(writeDeviceData({"calstat=0"}));
    QCOMPARE(value("/DEV_DATA_CAL_SOUR").toInt(), 0);
    QProcess later;
    later.start("/bin/sh", {"-c", QStringLiteral("sleep 1.2; exec /usr/bin/python3 '%1/make-device-data.py' '%2' config=CONFIG_KTV")
                                      .arg(SYSTEMTOOLS_DIR, root->path("/norv/calibfs/ConfigFile_system.dat"))});
    QVERIFY(later.waitForStarted());
    startup->waitForDeviceData();
    QVERIFY(later.waitForFinished());
    QVERIFY(value("/DEV_DATA_CAL_SOUR").toInt() != 0);

    const QList<QStringList> pictures = stubs->calls("fbv");
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first(), QStringList{root->path("/etc/screen_not-calibrated_320x240.png")});
    const QStringList started = QString::fromUtf8(root->readFile("/var/log/remote.log")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(started.size(), 2);
    for (const QString &line : started) {
        const QString pid = line.section(' ', 1);
        QTRY_VERIFY2(!QFile::exists("/proc/" + pid), qPrintable(line + " still runs"));
    }
    QFile::remove(root->path("/var/log/remote.log"));
    stubs->clearCalls("fbv");
}

void tst_GuiLobby::signalStrengthNames_data()
{
    QTest::addColumn<int>("strength");
    QTest::addColumn<QString>("name");
    QTest::newRow("81") << 81 << "Excellent";
    QTest::newRow("80") << 80 << "Good";
    QTest::newRow("51") << 51 << "Good";
    QTest::newRow("50") << 50 << "Medium";
    QTest::newRow("31") << 31 << "Medium";
    QTest::newRow("30") << 30 << "Bad";
    QTest::newRow("missing (0)") << 0 << "Bad";
}

void tst_GuiLobby::signalStrengthNames()
{
    QFETCH(int, strength);
    QFETCH(QString, name);
    QCOMPARE(HomeScreenViewAdapter::signalStrengthName(strength), name);
}

void tst_GuiLobby::startupPublishesWindowAndReadiness()
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/WIN_ID_MAP", iface, "getAllKeys");
    QVERIFY(BusReply::value(QDBusConnection::sessionBus().call(m)).toStringList().contains("SYSTEM"));
    QVERIFY(startup->viewAdapter()->isGuiReady("SYSTEM"));
    QCOMPARE(startup->appManager()->getInstrumentAppIds(),
             (QStringList{"LOSS", "BBPOWFULL", "LASER", "RAZEDU"}));
    // No application GUI reports ready here: the window keeps waiting, /INST_STRT_CMPL stays false.
    QCOMPARE(view->rootObject()->property("retries").toInt() >= 0, true);
    QVERIFY(view->rootObject()->property("measAppsReadyObeservationTimer").value<QObject *>()->property("running").toBool());
    QCOMPARE(value("/INST_STRT_CMPL"), QVariant(false));
    grab("home");
}

void tst_GuiLobby::tilesFollowReadinessAndChooseTheVisibleApp()
{
    QQuickItem *grid = item("applicationGrid");
    QVERIFY(grid);
    QTRY_COMPARE(grid->property("count").toInt(), 4);
    // Installed GUIs load; the tiles of the others show as not available at once, no spinner.
    for (const char *id : {"LOSS", "BBPOWFULL", "LASER", "RAZEDU"}) {
        QQuickItem *tile = item(QStringLiteral("tile_") + id);
        QVERIFY2(tile, id);
        const bool installed = QByteArray(id) == "LOSS" || QByteArray(id) == "LASER";
        QVERIFY(tile->property("isDisabled").toBool());
        QCOMPARE(tile->property("isLoading").toBool(), installed);
        QCOMPARE(tile->property("text").toString(), startup->viewAdapter()->getAppName(id));
    }
    auto appsReady = [this] {
        QVariant ready;
        QMetaObject::invokeMethod(view->rootObject(), "areMeasAppsReady", Q_RETURN_ARG(QVariant, ready));
        return ready.toBool();
    };
    QVERIFY(!appsReady());
    QVERIFY(setValue("/APP_ID_VSBL", QStringLiteral("SYSTEM")));
    // A disabled tile does nothing.
    key(Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(value("/APP_ID_VSBL").toString(), QStringLiteral("SYSTEM"));

    // The laser source's GUI reports ready: its tile turns usable and choosing it shows it.
    QVERIFY(setMapValue("/GUI_RDY_MAP", "LASER", true));
    QQuickItem *laser = item("tile_LASER");
    QTRY_VERIFY(!laser->property("isDisabled").toBool());
    QVERIFY(!laser->property("isLoading").toBool());
    QVERIFY(item("tile_LOSS")->property("isDisabled").toBool());
    QVERIFY(!appsReady());
    grab("home-laser-ready");
    key(Qt::Key_Right, 2);
    QTRY_VERIFY(laser->hasActiveFocus());
    key(Qt::Key_Return);
    QTRY_COMPARE(value("/APP_ID_VSBL").toString(), QStringLiteral("LASER"));
    QVERIFY(setValue("/APP_ID_VSBL", QStringLiteral("SYSTEM")));
    key(Qt::Key_Left, 2);
    // Start-up waits only for the GUIs that are installed: with the loss meter's ready, it is done.
    QVERIFY(setMapValue("/GUI_RDY_MAP", "LOSS", true));
    QTRY_VERIFY(!item("tile_LOSS")->property("isDisabled").toBool());
    QVERIFY(appsReady());
    QVERIFY(item("tile_RAZEDU")->property("isDisabled").toBool());
}

// An application whose GUI never reports ready holds up neither the start-up nor the others:
// once the window stops waiting, its tile says so instead of spinning, and it turns usable when
// the GUI reports ready after all.
void tst_GuiLobby::stuckApplicationDoesNotHoldUpStartup()
{
    QVERIFY(setMapValue("/GUI_RDY_MAP", "LASER", true));
    QVERIFY(setMapValue("/GUI_RDY_MAP", "LOSS", false));
    QQuickItem *loss = item("tile_LOSS");
    QQuickItem *laser = item("tile_LASER");
    QTRY_VERIFY(loss->property("isLoading").toBool());
    // The wait again from its start, on a short tick (the window may have ended it already).
    QObject *window = view->rootObject();
    QObject *timer = window->property("measAppsReadyObeservationTimer").value<QObject *>();
    QMetaObject::invokeMethod(timer, "stop");
    window->setProperty("retries", 0);
    window->setProperty("readyWaitTimedOut", false);
    timer->setProperty("interval", 20);
    QMetaObject::invokeMethod(timer, "start");
    // It gives up on the 49th tick: 48 ticks not all ready, four minutes of 5 s ticks.
    QCOMPARE(window->property("readyWaitLimit").toInt(), 48);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->property("running").toBool(), 20000);
    QCOMPARE(window->property("retries").toInt(), 48);
    QTRY_VERIFY(value("/INST_STRT_CMPL").toBool());
    QVERIFY(loss->property("isDisabled").toBool());
    QVERIFY(!loss->property("isLoading").toBool());
    QCOMPARE(loss->property("text").toString(), QStringLiteral("Not ready"));
    QVERIFY(!laser->property("isDisabled").toBool());
    QCOMPARE(laser->property("text").toString(), startup->viewAdapter()->getAppName("LASER"));
    grab("home-loss-not-ready");

    QVERIFY(setMapValue("/GUI_RDY_MAP", "LOSS", true));
    QTRY_VERIFY(!loss->property("isDisabled").toBool());
    QCOMPARE(loss->property("text").toString(), startup->viewAdapter()->getAppName("LOSS"));
    timer->setProperty("interval", 5000);
}

void tst_GuiLobby::homeKeyClosesMenuAndShowsDashboard()
{
    openSettingsTab();
    key(Qt::Key_M);
    QObject *menu = qvariant_cast<QObject *>(currentPage()->property("menu"));
    QTRY_VERIFY(menu->property("isOpen").toBool());
    // The menu's current item follows the tab.
    QCOMPARE(qvariant_cast<QObject *>(menu->property("currentItem"))->property("text").toString(),
             QStringLiteral("Settings"));
    key(Qt::Key_Home);
    QTRY_VERIFY(menu->property("isClosed").toBool());
    QTRY_COMPARE(item("tabSelector")->property("currentIndex").toInt(), 0);
    QCOMPARE(value("/APP_ID_VSBL").toString(), QStringLiteral("SYSTEM"));
}

void tst_GuiLobby::textFitsItsBox_data()
{
    QTest::addColumn<int>("tab");      // tab of the main page
    QTest::addColumn<int>("settings"); // settings tile to open on the settings tab, -1 none
    QTest::addColumn<QString>("page");
    QTest::newRow("dashboard") << 0 << -1 << "initialPageId";
    QTest::newRow("management") << 1 << -1 << "initialPageId";
    QTest::newRow("settings") << 2 << -1 << "initialPageId";
    QTest::newRow("wifi") << 2 << 0 << "home.wifisettings";
    QTest::newRow("bluetooth") << 2 << 1 << "home.bluetoothsettings";
    QTest::newRow("brightness") << 2 << 2 << "home.brightnesssetting";
    QTest::newRow("help") << 2 << 3 << "home.help";
    QTest::newRow("more settings") << 2 << 4 << "home.devicesettings";
}

// Every text the home screen draws fits its box, is not cut and overlaps no other text.
void tst_GuiLobby::textFitsItsBox()
{
    QFETCH(int, tab);
    QFETCH(int, settings);
    QFETCH(QString, page);
    if (settings >= 0) {
        openPageFromSettingsTab(settings, page);
    } else {
        item("tabSelector")->setProperty("currentIndex", tab);
        QTRY_COMPARE(item("tabSelector")->property("currentIndex").toInt(), tab);
    }
    QTRY_COMPARE(pageId(), page);
    // The status bar's title is elided on its left by design (long project names); a list row's
    // description line is the component library's small secondary text. A page just pushed may
    // still lay its lists out (slowly on a loaded machine): the check is repeated until the
    // layout holds or the time is up.
    QStringList faults;
    QTRY_VERIFY2((faults = TextLayoutCheck::screenFaults(view->contentItem(), view->grabWindow(), {QStringLiteral("statusBarTitle")},
                                                         TextLayoutCheck::frameworkLabels() << QStringLiteral("itemDescription"), true))
                     .isEmpty(),
                 qPrintable(faults.join(QLatin1Char('\n'))));
    grab(QStringLiteral("layout-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
}

// Plugging and pulling the USB Wi-Fi adapter: a three-second notice on the home screen.
void tst_GuiLobby::wifiAdapterChangeIsNotified()
{
    QObject *popup = qvariant_cast<QObject *>(view->rootObject()->property("notificationPopup"));
    QVERIFY(popup);
    const bool before = value("/WIFI_ADPT_AVLB").toBool();
    for (bool attached : {!before, before}) {
        QVERIFY(setValue("/WIFI_ADPT_AVLB", attached));
        const QString text = QStringLiteral("USB WiFi adapter ") + (attached ? "attached." : "detached.");
        QTRY_COMPARE(popup->property("text").toString(), text);
        QVERIFY(popup->property("visible").toBool());
        QCOMPARE(popup->property("timeout").toInt(), 3000);
        if (attached)
            grab("home-wifi-adapter");
    }
}

// A new project to edit is selected in the project model before its name is announced.
void tst_GuiLobby::editedProjectIsSelectedBeforeTheSignal()
{
    HomeScreenViewAdapter *adapter = startup->viewAdapter();
    QStringList seen;
    auto connection = connect(adapter, &HomeScreenViewAdapter::selectedProjectNameChanged, this,
                              [&] { seen << adapter->selectedProject()->property("name").toString(); });
    QVERIFY(setValue("/PROJ_EDIT_NAME", QStringLiteral("default")));
    QVERIFY(setValue("/PROJ_EDIT_NAME", QStringLiteral("Dashboard test")));
    QTRY_COMPARE(seen.value(seen.size() - 1), QStringLiteral("Dashboard test"));
    QCOMPARE(adapter->selectedProjectName(), QStringLiteral("Dashboard test"));
    disconnect(connection);
}

void tst_GuiLobby::dashboardFollowsProjectType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("workflow");
    // (Other types are refused by the system process: the tiles' fallback for them is not reachable.)
    QTest::newRow("workflow") << "WORKFLOW" << true;
    QTest::newRow("test tool") << "TEST_TOOL" << false;
}

// The active project's type picks the dashboard and the workflow entries of the menu.
void tst_GuiLobby::dashboardFollowsProjectType()
{
    QFETCH(QString, type);
    QFETCH(bool, workflow);
    QDBusMessage create = QDBusMessage::createMethodCall(service, "/MEAS_APPL_OBJ", iface, "executeRemoteCommand");
    create << QStringLiteral(":PROJ:CREA") << QStringList{"Dashboard test", "", "", ""};
    QDBusConnection::sessionBus().call(create, QDBus::Block, 3000); // a second creation is refused
    QDBusMessage setType = QDBusMessage::createMethodCall(service, "/PROJ_LIST", iface, "setValue");
    setType << QStringLiteral("Dashboard test") << QStringLiteral("type") << QVariant::fromValue(QDBusVariant(type));
    QDBusConnection::sessionBus().call(setType, QDBus::Block, 3000);
    g_log.clear();
    QVERIFY(setValue("/PROJ_NAME", QStringLiteral("Dashboard test")));
    QTRY_COMPARE(currentPage()->property("titleText").toString(), QStringLiteral("Dashboard test"));
    QCOMPARE(startup->viewAdapter()->activeProjectType(), type);
    QTRY_COMPARE(item("workflowDashboard")->isVisible(), workflow);
    QCOMPARE(item("testToolDashboard")->isVisible(), !workflow);
    QVERIFY(!g_log.filter("Unsupported project type").size());
    QQmlListReference items(qvariant_cast<QObject *>(currentPage()->property("menu")), "items");
    QStringList visible;
    for (int i = 0; i < items.count(); ++i) {
        if (items.at(i)->property("visible").toBool())
            visible << items.at(i)->property("text").toString();
    }
    QStringList expected{"Dashboard", "Management", "Settings", "Select Project"};
    if (workflow)
        expected << "Select Label List" << "Delete Label List" << "Start Test";
    QCOMPARE(visible, expected);
    if (workflow)
        grab("home-workflow-project");
    QVERIFY(setValue("/PROJ_NAME", QStringLiteral("default")));
    QTRY_VERIFY(item("testToolDashboard")->isVisible());
}

void tst_GuiLobby::deviceSettingsRowsShowSystemSettings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("auto off default") << "/AUTO_OFF" << 2 << "Auto Off" << "20 minutes";
    QTest::newRow("auto off never") << "/AUTO_OFF" << 4 << "Auto Off" << "Never";
    QTest::newRow("screen off default") << "/DISP_OFF" << 5 << "Screen Off" << "Never";
    QTest::newRow("screen off 15 s") << "/DISP_OFF" << 0 << "Screen Off" << "15 seconds";
    QTest::newRow("language") << "/LANG" << 1 << "Language" << "Deutsch";
    QTest::newRow("language not offered") << "/LANG" << 6 << "Language" << "";
    QTest::newRow("language english") << "/LANG" << 0 << "Language" << "English";
}

void tst_GuiLobby::deviceSettingsRowsShowSystemSettings()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    openPageFromSettingsTab(4, "home.devicesettings");
    if (text.isEmpty())
        qmlWarnings.clear();
    QVERIFY(setValue(path, index));
    QTRY_COMPARE(row(caption)->property("text").toString(), text);
    // The Ethernet row: the dynamic address with the mode.
    QCOMPARE(row("Ethernet")->property("text").toString(), value("/IP_ADDR").toString() + " (DHCP)");
    if (QByteArray(QTest::currentDataTag()) == "auto off default")
        grab("devicesettings");
    qmlWarnings.clear(); // a value without a text logs the lookup's error on purpose
}

// Auto off: Return opens the dialog, Down and Return choose the next entry.
void tst_GuiLobby::selectionDialogWritesSetting()
{
    QVERIFY(setValue("/AUTO_OFF", 2));
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Return);
    QObject *dialog = qvariant_cast<QObject *>(currentPage()->property("selectionDialog"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("dialogId").toString(), QStringLiteral("AUTO_OFF_INTERVAL"));
    grab("devicesettings-autooff");
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE(value("/AUTO_OFF").toInt(), 3);
    QTRY_COMPARE(row("Auto Off")->property("text").toString(), QStringLiteral("30 minutes"));
    QVERIFY(setValue("/AUTO_OFF", 2));
}

// "Set to default" asks first and names what the reset deletes; No leaves everything.
void tst_GuiLobby::resetDialogNamesWhatItDeletes()
{
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Down, 6);
    key(Qt::Key_Return);
    QObject *alert = qvariant_cast<QObject *>(currentPage()->property("alertDialog"));
    QTRY_VERIFY(alert->property("visible").toBool());
    QCOMPARE(alert->property("dialogId").toString(), QStringLiteral("RESET_SETTINGS"));
    const QString text = alert->property("descriptionText").toString();
    QVERIFY2(text.startsWith("If you press YES all settings will be set to default values."), qPrintable(text));
    for (const char *what : {"workflow tasks", "cable sets", "label lists", "test profiles", "stored results"})
        QVERIFY2(text.contains(QLatin1String(what)), what);
    grab("devicesettings-reset");
    key(Qt::Key_Return); // "No" has the focus
    QTRY_VERIFY(!alert->property("visible").toBool());
    QCOMPARE(value("/RST_BUSY"), QVariant(false));
}

void tst_GuiLobby::languageIsWrittenOnlyAfterConfirmation()
{
    QVERIFY(setValue("/LANG", 0));
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Down, 2);
    key(Qt::Key_Return);
    QObject *page = currentPage();
    QObject *selection = qvariant_cast<QObject *>(page->property("selectionDialog"));
    QObject *alert = qvariant_cast<QObject *>(page->property("alertDialog"));
    QTRY_VERIFY(selection->property("visible").toBool());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(alert->property("visible").toBool());
    QCOMPARE(alert->property("dialogId").toString(), QStringLiteral("LANGUAGE"));
    grab("devicesettings-language");
    // "No" (the default button) leaves the language and does not reboot.
    key(Qt::Key_Return);
    QTRY_VERIFY(!alert->property("visible").toBool());
    QTest::qWait(100);
    QCOMPARE(value("/LANG").toInt(), 0);
    QVERIFY(stubs->calls("reboot").isEmpty());
}

void tst_GuiLobby::brightnessStepsStayInLimits_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("100 plus") << 100 << int(Qt::Key_Right) << 100;
    QTest::newRow("10 minus") << 10 << int(Qt::Key_Left) << 10;
    QTest::newRow("12 minus") << 12 << int(Qt::Key_Left) << 10;
    QTest::newRow("50 plus") << 50 << int(Qt::Key_Right) << 55;
}

void tst_GuiLobby::brightnessStepsStayInLimits()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    QVERIFY(setValue("/DISP_BRGH", start));
    openPageFromSettingsTab(2, "home.brightnesssetting");
    QTRY_COMPARE(item("brightnessText")->property("text").toString(), QStringLiteral("<strong>%1 %</strong>").arg(start));
    this->key(Qt::Key(key));
    QTRY_COMPARE(value("/DISP_BRGH").toInt(), expected);
    QTRY_COMPARE(item("brightnessBar")->property("percentage").toInt(), expected);
    if (expected == 55)
        grab("brightness");
}

// More -> "Date / Time" -> the row (0 date, 2 time).
void tst_GuiLobby::openDateTimePage(int rowIndex, const QString &expectedPageId)
{
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Down, 3);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.devicesettings.datetimesettings"));
    key(Qt::Key_Down, rowIndex);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), expectedPageId);
}

void tst_GuiLobby::dateKeysSendOnlyValidDates()
{
    // No refresh from the clock while the keys change the page's values.
    const QVariant interval = view->rootObject()->property("updateResultsInterval");
    view->rootObject()->setProperty("updateResultsInterval", 600000);
    openDateTimePage(0, "home.devicesettings.datetimesettings.datesettings");
    QObject *page = currentPage();
    grab("date");
    auto dateSettings = [this] { return root->readFile("/var/log/systemtools.log").count("\ndate --set "); };
    auto restoreClock = qScopeGuard([this] { QFile::remove(root->path("/var/tmp/clock/offset")); });
    const int before = dateSettings();
    page->setProperty("days", 31);
    page->setProperty("months", 1);
    page->setProperty("years", 2025);
    key(Qt::Key_Up); // 32: held, not sent
    QCOMPARE(page->property("days").toInt(), 32);
    QTest::qWait(200);
    QCOMPARE(dateSettings(), before);
    key(Qt::Key_Up); // back to 1: sent
    QCOMPARE(page->property("days").toInt(), 1);
    QTRY_COMPARE(dateSettings(), before + 1);
    QCOMPARE(command(":SYST:DATE?"), QStringLiteral("2025,01,01"));
    // Year: 1970 is the lowest.
    key(Qt::Key_Right, 2);
    page->setProperty("years", 1970);
    key(Qt::Key_Down);
    QCOMPARE(page->property("years").toInt(), 1970);
    view->rootObject()->setProperty("updateResultsInterval", interval);
}

void tst_GuiLobby::twelveHourTimeIsSentAsClockTime_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("sent");
    QTest::newRow("10 PM") << 10 << "PM" << 22;
    QTest::newRow("12 AM") << 12 << "AM" << 12;
    QTest::newRow("12 PM") << 12 << "PM" << 12;
    QTest::newRow("13 AM") << 13 << "AM" << 1;
    QTest::newRow("9 AM") << 9 << "AM" << 9;
}

void tst_GuiLobby::twelveHourTimeIsSentAsClockTime()
{
    QFETCH(int, hours);
    QFETCH(QString, period);
    QFETCH(int, sent);
    QVERIFY(setValue("/TIME_H24", false));
    const QVariant interval = view->rootObject()->property("updateResultsInterval");
    view->rootObject()->setProperty("updateResultsInterval", 600000);
    openDateTimePage(2, "home.devicesettings.datetimesettings.timesettings");
    QObject *page = currentPage();
    QVERIFY(page->property("twelveHours").toBool());
    page->setProperty("hours", hours);
    page->setProperty("period", period);
    QVariant clock;
    QVERIFY(QMetaObject::invokeMethod(page, "clockHours", Q_RETURN_ARG(QVariant, clock)));
    QCOMPARE(clock.toInt(), sent);
    if (sent == 22)
        grab("time-12h");
    view->rootObject()->setProperty("updateResultsInterval", interval);
    QVERIFY(setValue("/TIME_H24", true));
}

// The time page's hours entry sets the simulated instrument's clock (what the system process
// answers and the page shows), never the PC's.
void tst_GuiLobby::timeEntrySetsTheInstrumentsClockOnly()
{
    auto restoreClock = qScopeGuard([this] { QFile::remove(root->path("/var/tmp/clock/offset")); });
    const QDateTime pcBefore = QDateTime::currentDateTime();
    const int wanted = (pcBefore.time().hour() + 12) % 24;
    openDateTimePage(2, "home.devicesettings.datetimesettings.timesettings");
    key(Qt::Key_Return); // the hours button has the focus
    QObject *dialog = qvariant_cast<QObject *>(currentPage()->property("inputDialog"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("dialogId").toString(), QStringLiteral("SET_HOURS"));
    dialog->setProperty("newValue", QString::number(wanted));
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    QTRY_COMPARE(command(":SYST:TIME?").left(2).toInt(), wanted);
    QVERIFY(root->readFile("/var/log/systemtools.log").contains("\nhwclock --systohc"));
    // What the page reads back from the system process.
    QObject *page = currentPage();
    page->setProperty("hours", -1);
    QVERIFY(QMetaObject::invokeMethod(page, "refresh"));
    QCOMPARE(page->property("hours").toInt(), wanted);
    QVERIFY2(!QFile::exists(root->path("/pc-tools/reached.log")), root->readFile("/pc-tools/reached.log").constData());
    QVERIFY(qAbs(pcBefore.secsTo(QDateTime::currentDateTime())) < 120);
    QVERIFY(QDateTime::currentDateTime().time().hour() != wanted);
}

void tst_GuiLobby::deviceInfoShowsDeviceData()
{
    openPageFromSettingsTab(3, "home.help");
    const QString sn = value("/DEV_DATA_SER_NUMB").toString();
    QVERIFY(!sn.isEmpty());
    QCOMPARE(row("Device Info")->property("description").toString(),
             "SN " + sn + ", SW " + value("/SW_VER_NUMB").toString());
    grab("help");
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.help.deviceinfo"));
    QCOMPARE(row("Serial Number")->property("text").toString(), sn);
    QCOMPARE(row("Instrument Name")->property("text").toString(), startup->viewAdapter()->instrumentName());
    QCOMPARE(row("Instrument Number")->property("text").toString(), QStringLiteral("KPV42000107"));
    QCOMPARE(row("Software Version")->property("text").toString(), value("/SW_VER_NUMB").toString());
    grab("deviceinfo");
}

void tst_GuiLobby::ethernetRowsFollowMode()
{
    QVERIFY(setValue("/IP_MODE", 0));
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Down, 4);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.devicesettings.ethernetsettings"));
    QCOMPARE(row("Mode")->property("text").toString(), QStringLiteral("DHCP"));
    QCOMPARE(row("IP Address")->property("text").toString(), value("/IP_ADDR").toString());
    QVERIFY(row("IP Address")->property("disabled").toBool());
    QCOMPARE(row("MAC Address")->property("text").toString(), value("/ETH_MAC_ADDR").toString());
    QCOMPARE(row("Port")->property("text").toString(), QStringLiteral("8000"));
    grab("ethernet-dhcp");

    // The mode goes as text; the rows follow at once and show the static addresses.
    QVERIFY(setValue("/IP_ADDR_STAT", QStringLiteral("192.168.7.20")));
    startup->viewAdapter()->setProperty("ethernetMode", QStringLiteral("STATIC"));
    QTRY_COMPARE(value("/IP_MODE").toInt(), 1);
    QCOMPARE(startup->viewAdapter()->ethernetMode(), QStringLiteral("STATIC"));
    QTRY_COMPARE(row("Mode")->property("text").toString(), QStringLiteral("Static"));
    QTRY_VERIFY(!row("IP Address")->property("disabled").toBool());
    QCOMPARE(row("IP Address")->property("text").toString(), QStringLiteral("192.168.7.20"));
    QCOMPARE(row("Netmask")->property("text").toString(), value("/IP_MASK_STAT").toString());
    grab("ethernet-static");
    QVERIFY(setValue("/IP_MODE", 0));
}

void tst_GuiLobby::staticAddressEntryGoesToTheSystem_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("address") << "10.0.0.5" << "10.0.0.5" << QString();
    QTest::newRow("not an address: refused by the system, the user told")
        << "999.1.1.1" << "10.0.0.5" << "Not a valid IP address: <strong>999.1.1.1</strong>";
}

// Static mode: the address row opens the entry dialog; the entered text goes unchanged to the
// system process, which decides.
void tst_GuiLobby::staticAddressEntryGoesToTheSystem()
{
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QVERIFY(setValue("/IP_MODE", 1));
    openPageFromSettingsTab(4, "home.devicesettings");
    key(Qt::Key_Down, 4);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.devicesettings.ethernetsettings"));
    QTRY_VERIFY(!row("IP Address")->property("disabled").toBool());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QObject *dialog = qvariant_cast<QObject *>(currentPage()->property("inputDialog"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("dialogId").toString(), QStringLiteral("STATIC_IP_ADDRESS"));
    QCOMPARE(dialog->property("inputText").toString(), value("/IP_ADDR_STAT").toString());
    if (stored == entered)
        grab("ethernet-address-entry");
    dialog->setProperty("newValue", entered);
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    QTRY_COMPARE(value("/IP_ADDR_STAT").toString(), stored);
    QTRY_COMPARE(row("IP Address")->property("text").toString(), stored);
    QFETCH(QString, message);
    QObject *popup = qvariant_cast<QObject *>(view->rootObject()->property("notificationPopup"));
    if (!message.isEmpty()) {
        QTRY_COMPARE(popup->property("text").toString(), message);
        QVERIFY(popup->property("visible").toBool());
        grab("ethernet-address-refused");
    } else {
        QVERIFY(!popup->property("text").toString().startsWith("Not a valid IP address"));
    }
    QVERIFY(setValue("/IP_MODE", 0));
}

// WiFi page menu -> Help -> Access Point Mode; the round button shows the description.
void tst_GuiLobby::wifiHelpShowsModePicturesAndText()
{
    openPageFromSettingsTab(0, "home.wifisettings");
    key(Qt::Key_M);
    QObject *menu = qvariant_cast<QObject *>(currentPage()->property("menu"));
    QTRY_VERIFY(menu->property("isOpen").toBool());
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.wifisettings.wifihelplist"));
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.wifisettings.wifihelplist.wifihelp"));
    QObject *page = currentPage();
    QCOMPARE(page->property("wifiMode").toString(), QStringLiteral("AP"));
    grab("wifihelp-ap");
    key(Qt::Key_Return);
    QTRY_VERIFY(page->property("showText").toBool());
    QTest::qWait(300);
    grab("wifihelp-ap-text");
    key(Qt::Key_B);
    QTRY_COMPARE(pageId(), QStringLiteral("home.wifisettings.wifihelplist"));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QStringLiteral("home.wifisettings.wifihelplist.wifihelp"));
    QCOMPARE(currentPage()->property("wifiMode").toString(), QStringLiteral("ADHOC"));
    grab("wifihelp-adhoc");
}

void tst_GuiLobby::wifiRowsFollowMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("modeText");
    QTest::addColumn<bool>("clientRows");
    QTest::newRow("access point") << "AP" << "Access Point" << false;
    QTest::newRow("ad-hoc") << "ADHOC" << "Ad-Hoc (IBSS)" << false;
    QTest::newRow("client") << "CLIENT" << "Client" << true;
}

void tst_GuiLobby::wifiRowsFollowMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, modeText);
    QFETCH(bool, clientRows);
    QVERIFY(setValue("/WIFI_MODE", mode));
    openPageFromSettingsTab(0, "home.wifisettings");
    QTRY_COMPARE(row("Mode")->property("text").toString(), modeText);
    QCOMPARE(row("Enabled")->property("value").toBool(), value("/WIFI_ENAB").toBool());
    QCOMPARE(row("WiFi Network")->property("visible").toBool(), clientRows);
    QCOMPARE(row("Status")->property("visible").toBool(), clientRows);
    QCOMPARE(row("SSID")->property("visible").toBool(), !clientRows);
    QCOMPARE(row("MAC Address")->property("text").toString(), value("/WIFI_MAC_ADDR").toString());
    const bool enabled = value("/WIFI_ENAB").toBool();
    QCOMPARE(row("IP Address")->property("disabled").toBool(), !enabled || clientRows);
    grab("wifi-" + mode.toLower());
}

// Names from the air go into the rows as written: markup in an SSID or security text is shown,
// not interpreted.
void tst_GuiLobby::wifiNetworkListShowsNamesAsWritten()
{
    HomeScreenViewAdapter *adapter = startup->viewAdapter();
    QSignalSpy changed(adapter, &HomeScreenViewAdapter::wifiNetworkListModelChanged);
    QVariantMap network{{"Connected", false}, {"Strength", 81}, {"Security", "<b>WPA2</b> & more"}};
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/WIFI_LIST", iface, "setValue");
    m << QStringLiteral("<i>Lab</i> net") << QVariant::fromValue(network);
    QDBusConnection::sessionBus().call(m, QDBus::Block, 3000);
    QTRY_VERIFY(!changed.isEmpty());
    // (The instrument's own networks may be listed too.)
    auto find = [adapter]() -> QObject * {
        for (QObject *network : adapter->wifiNetworkListModel())
            if (network->property("value").toString() == QStringLiteral("<i>Lab</i> net"))
                return network;
        return nullptr;
    };
    QTRY_VERIFY(find());
    QObject *item = find();
    QCOMPARE(item->property("value").toString(), QStringLiteral("<i>Lab</i> net"));
    QCOMPARE(item->property("text").toString(), QStringLiteral("<span>&lt;i&gt;Lab&lt;/i&gt; net</span>"));
    QCOMPARE(item->property("description").toString(),
             QStringLiteral("Signal: <strong>Excellent</strong>   Security: <strong>&lt;b&gt;WPA2&lt;/b&gt; &amp; more</strong>"));
}

// The own access point is protected: choosing its mode on the page shows, beside its name, the
// key its connection profile carries, which a device needs to join it; a client has no such row.
void tst_GuiLobby::wifiOwnNetworkKeyIsShownWhereItsModeIsChosen()
{
    const QString wlan = nm.addWifi("wlan");
    const QVariant modeBefore = value("/WIFI_MODE");
    auto restore = qScopeGuard([&] {
        setValue("/WIFI_MODE", modeBefore);
        nm.removeDevice(wlan);
    });
    QVERIFY(setValue("/WIFI_MODE", 0));
    QVERIFY(setValue("/WIFI_ENAB", true));
    QTRY_COMPARE_WITH_TIMEOUT(value("/WIFI_ADPT_AVLB").toBool(), true, 15000);
    const QString own = value("/WIFI_AP_UNIQ_SSID").toString();
    QVERIFY(!own.isEmpty());
    openPageFromSettingsTab(0, "home.wifisettings");
    QTRY_VERIFY(!row("Key")->property("visible").toBool());
    // Mode (second row), its dialog: Access Point (AP) first
    item("wifiList")->setProperty("currentIndex", 1);
    key(Qt::Key_Return);
    QObject *dialog = qvariant_cast<QObject *>(currentPage()->property("selectionDialog"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("dialogId").toString(), QStringLiteral("WIFI_MODE"));
    // (client is none of its two: nothing is selected, the first key goes to the first)
    QCOMPARE(dialog->property("selectedIndex").toInt(), -1);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE(value("/WIFI_MODE").toInt(), 2);
    QTRY_VERIFY(row("Key")->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(nm.connectionsWithId(own).size(), 1, 20000);
    const QString psk = nm.onlyConnectionSettings(own).value("802-11-wireless-security").value("psk").toString();
    QVERIFY(psk.size() >= 8);
    QTRY_COMPARE_WITH_TIMEOUT(row("Key")->property("text").toString(), QStringLiteral("<span>%1</span>").arg(psk), 10000);
    QCOMPARE(row("Key")->property("disabled").toBool(), false);
    grab("wifi-ap-key");
    QVERIFY(setValue("/WIFI_MODE", 0));
    QTRY_VERIFY(!row("Key")->property("visible").toBool());
}

void tst_GuiLobby::bluetoothPinIsAnInstrumentSetting_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("pin");
    QTest::newRow("no setting: default") << QByteArray() << "0000";
    QTest::newRow("instrument's PIN") << QByteArray("4711\n") << "4711";
    QTest::newRow("not four digits") << QByteArray("12a4\n") << "0000";
    QTest::newRow("too long") << QByteArray("123456\n") << "0000";
    QTest::newRow("blanks around it") << QByteArray(" 4711 \r\n") << "4711";
    // (a line longer than any PIN line is none, also where its first 64 bytes end in four digits)
    QTest::newRow("a long line cut after four digits") << QByteArray(59, ' ') + "12345\n" << "0000";
}

void tst_GuiLobby::bluetoothPinIsAnInstrumentSetting()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, pin);
    QFile::remove(root->path("/norv/calibfs/bluetoothPin.cfg"));
    if (!file.isNull())
        QVERIFY(root->writeFile("/norv/calibfs/bluetoothPin.cfg", file));
    openPageFromSettingsTab(1, "home.bluetoothsettings");
    QCOMPARE(row("PIN")->property("text").toString(), pin);
    // The switch shows the setting and can be changed with or without an adapter.
    QVERIFY(setValue("/BLTH_ENAB", true));
    QTRY_COMPARE(row("Enabled")->property("value").toBool(), true);
    QCOMPARE(row("Enabled")->property("disabled").toBool(), false);
    QCOMPARE(row("MAC Address")->property("text").toString(),
             value("/BLTH_ADPT_AVLB").toBool() ? value("/BLTH_MAC_ADDR").toString()
                                               : QStringLiteral("No Bluetooth adapter attached."));
    if (pin == "4711")
        grab("bluetooth");
}

// On the Wi-Fi page: the "WiFi Network" row, its selection dialog, down to the network, choose.
void tst_GuiLobby::chooseWifiNetwork(const QString &ssid)
{
    item("wifiList")->setProperty("currentIndex", 2);
    QCOMPARE(rowWithIcon("WN") != nullptr, true);
    key(Qt::Key_Return);
    QObject *dialog = qvariant_cast<QObject *>(currentPage()->property("selectionDialog"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("dialogId").toString(), QStringLiteral("WIFI_NETWORK"));
    const QList<QObject *> model = startup->viewAdapter()->wifiNetworkListModel();
    int target = -1;
    for (int i = 0; i < model.size(); ++i)
        if (model.at(i)->property("value").toString() == ssid)
            target = i;
    QVERIFY2(target >= 0, qPrintable(ssid));
    int at = dialog->property("selectedIndex").toInt();
    if (at < 0) {
        key(Qt::Key_Down);
        at = 0;
    }
    key(target > at ? Qt::Key_Down : Qt::Key_Up, qAbs(target - at));
    key(Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

// Client mode on the simulated NetworkManager: an open network chosen on the page shows as
// connected as the bus has it; a protected one makes the page ask for its key (typed hidden),
// and so does the home screen while a key is requested; Back ends the request; the
// instrument's own network is refused with a message.
void tst_GuiLobby::wifiClientConnectionIsShownAndTheKeyAsked()
{
    const QString wlan = nm.addWifi("wlan");
    const QVariant modeBefore = value("/WIFI_MODE");
    auto restore = qScopeGuard([&] {
        setValue("/WIFI_CLNT_AP_SSID", QString());
        setValue("/WIFI_MODE", modeBefore);
        nm.removeDevice(wlan);
    });
    nm.addAccessPoint(wlan, "NorvLab", 72, NmSim::WpaPsk);
    nm.setWifiKey("NorvLab", "qqqqqqqq");
    nm.addAccessPoint(wlan, "Workshop", 55, NmSim::Open);
    const QString own = value("/WIFI_AP_UNIQ_SSID").toString();
    QVERIFY(!own.isEmpty());
    nm.addAccessPoint(wlan, own, 60, NmSim::WpaPsk);
    QVERIFY(setValue("/WIFI_ENAB", true));
    QVERIFY(setValue("/WIFI_MODE", 0)); // client: set on the bus, the page offers AP and Ad-Hoc
    QTRY_COMPARE_WITH_TIMEOUT(value("/WIFI_ADPT_AVLB").toBool(), true, 15000);
    HomeScreenViewAdapter *adapter = startup->viewAdapter();
    auto listed = [adapter] {
        QStringList names;
        for (QObject *network : adapter->wifiNetworkListModel())
            names << network->property("value").toString();
        return names;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed().contains("Workshop") && listed().contains("NorvLab") && listed().contains(own),
                             15000);
    openPageFromSettingsTab(0, "home.wifisettings");
    QTRY_VERIFY(rowWithIcon("WN")->property("visible").toBool());
    QCOMPARE(rowWithIcon("WN")->property("caption").toString(), QStringLiteral("WiFi Network"));

    chooseWifiNetwork("Workshop");
    QTRY_COMPARE(value("/WIFI_CLNT_AP_SSID").toString(), QStringLiteral("Workshop"));
    QTRY_COMPARE_WITH_TIMEOUT(rowWithIcon("WN")->property("caption").toString(),
                              QStringLiteral("WiFi Network [Connected]"), 15000);
    QCOMPARE(rowWithIcon("WN")->property("text").toString(), QStringLiteral("<span>Workshop</span>"));
    QTRY_COMPARE(rowWithIcon("S")->property("text").toString(), QStringLiteral("Connected"));
    QCOMPARE(rowWithIcon("S")->property("disabled").toBool(), false);
    grab("wifi-client-connected");

    // A protected network: the page asks for its key while the system process requests it.
    QObject *keyDialog = qvariant_cast<QObject *>(currentPage()->property("keyDialog"));
    QVERIFY(keyDialog);
    chooseWifiNetwork("NorvLab");
    QTRY_COMPARE_WITH_TIMEOUT(value("/WIFI_PWD_RQST").toBool(), true, 15000);
    QTRY_VERIFY(keyDialog->property("visible").toBool());
    QCOMPARE(keyDialog->property("titleText").toString(), QStringLiteral("WiFi key for <span>NorvLab</span>"));
    QCOMPARE(keyDialog->property("echoMode").toInt(), 2); // TextInput.Password
    grab("wifi-key");
    // Nothing is connected before the key is given.
    QVERIFY(rowWithIcon("WN")->property("caption").toString() != QStringLiteral("WiFi Network [Connected]"));
    // The keyboard starts on "q": Return types it, the enter key (fourth row, seventh key) accepts.
    // A wrong key ("q"): the connection fails and the key is asked again.
    key(Qt::Key_Return);
    QCOMPARE(keyDialog->property("inputText").toString(), QStringLiteral("q"));
    key(Qt::Key_Down, 3);
    key(Qt::Key_Right, 6);
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(keyDialog->property("visible").toBool(), 15000);
    QVERIFY(value("/WIFI_PWD_RQST").toBool());
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString());
    QCOMPARE(entry("/WIFI_LIST", "NorvLab").value("Connected").toString(), QStringLiteral("false"));
    QVERIFY(rowWithIcon("WN")->property("caption").toString() != QStringLiteral("WiFi Network [Connected]"));
    QCOMPARE(keyDialog->property("inputText").toString(), QString());
    grab("wifi-key-again");
    // The right key ("qqqqqqqq", the one the simulated network takes): connected on the page and the bus.
    key(Qt::Key_Return, 8);
    QCOMPARE(keyDialog->property("inputText").toString(), QStringLiteral("qqqqqqqq"));
    key(Qt::Key_Down, 3);
    key(Qt::Key_Right, 6);
    key(Qt::Key_Return);
    QTRY_VERIFY(!keyDialog->property("visible").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(root->readFile("/norv/datafs/settings/wifi_keys.conf").contains("qqqqqqqq"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(rowWithIcon("WN")->property("caption").toString(),
                              QStringLiteral("WiFi Network [Connected]"), 15000);
    QCOMPARE(rowWithIcon("WN")->property("text").toString(), QStringLiteral("<span>NorvLab</span>"));
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Connected").toString(), QStringLiteral("true"));
    QCOMPARE(value("/WIFI_PWD_RQST"), QVariant(false));
    QVERIFY(!keyDialog->property("visible").toBool());

    // Back on the key dialog ends the request.
    QVERIFY(setValue("/WIFI_PWD_RQST", false));
    QVERIFY(setValue("/WIFI_PWD_RQST", true));
    QTRY_VERIFY(keyDialog->property("visible").toBool());
    key(Qt::Key_B);
    QTRY_COMPARE(value("/WIFI_PWD_RQST"), QVariant(false));
    QTRY_VERIFY(!keyDialog->property("visible").toBool());

    // The instrument's own network is no client network.
    QObject *popup = qvariant_cast<QObject *>(view->rootObject()->property("notificationPopup"));
    chooseWifiNetwork(own);
    QTRY_COMPARE(popup->property("text").toString(),
                 QStringLiteral("This is the instrument's own network: choose another one."));
    QCOMPARE(value("/WIFI_CLNT_AP_SSID").toString(), QStringLiteral("NorvLab"));

    // The home screen asks as well while a key is requested.
    key(Qt::Key_Home);
    QTRY_COMPARE(pageId(), QStringLiteral("initialPageId"));
    QVERIFY(setValue("/WIFI_PWD_RQST", true));
    QQuickItem *homeKey = item("homeWifiKeyDialog");
    QVERIFY(homeKey);
    QTRY_VERIFY(homeKey->isVisible());
    grab("home-wifi-key");
    key(Qt::Key_B);
    QTRY_COMPARE(value("/WIFI_PWD_RQST"), QVariant(false));
    QTRY_VERIFY(!homeKey->isVisible());
}

// With the dongle plugged, Bluetooth is switched off and on again on its page by keys: the switch
// stays usable, switching off announces no detached adapter, switching on serves the dongle again.
void tst_GuiLobby::bluetoothSwitchesBackOnWithTheDongle()
{
    QObject *popup = qvariant_cast<QObject *>(view->rootObject()->property("notificationPopup"));
    QVERIFY(popup);
    QVERIFY(setValue("/BLTH_ENAB", true));
    QVERIFY(root->writeFile("/var/tmp/blueth/usbbluez1", "hci0\n"));
    auto unplug = qScopeGuard([this] { QFile::remove(root->path("/var/tmp/blueth/usbbluez1")); });
    QTRY_COMPARE_WITH_TIMEOUT(value("/BLTH_ADPT_AVLB").toBool(), true, 10000);
    QTRY_COMPARE(popup->property("text").toString(), QStringLiteral("USB Bluetooth adapter attached."));
    popup->setProperty("text", QString());
    openPageFromSettingsTab(1, "home.bluetoothsettings");
    QTRY_COMPARE(row("Enabled")->property("value").toBool(), true);
    QTRY_COMPARE(row("MAC Address")->property("text").toString(), value("/BLTH_MAC_ADDR").toString());

    key(Qt::Key_Return); // "Enabled" is the first row
    QTRY_COMPARE(value("/BLTH_ENAB"), QVariant(false));
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB"), QVariant(false));
    QTRY_COMPARE(row("Enabled")->property("value").toBool(), false);
    QCOMPARE(row("Enabled")->property("disabled").toBool(), false);
    QTest::qWait(300);
    QVERIFY2(!popup->property("text").toString().contains("detached"), qPrintable(popup->property("text").toString()));

    key(Qt::Key_Return);
    QTRY_COMPARE(value("/BLTH_ENAB").toBool(), true);
    QTRY_COMPARE(value("/BLTH_ADPT_AVLB").toBool(), true);
    QTRY_COMPARE(row("Enabled")->property("value").toBool(), true);
    QTRY_COMPARE(row("MAC Address")->property("text").toString(), value("/BLTH_MAC_ADDR").toString());
    grab("bluetooth-on-again");
}

// Power-off: the applications are stopped, the home screen reports ready and ends its engine.
void tst_GuiLobby::powerOffReportsReadyAndQuits()
{
    // The engine's quit would end this process: watched instead of obeyed.
    QVERIFY(QObject::disconnect(view->engine(), SIGNAL(quit()), QCoreApplication::instance(), nullptr));
    QSignalSpy quit(view->engine(), &QQmlEngine::quit);
    QCOMPARE(value("/POW_OFF_RDY_GUI"), QVariant(false));
    startup->viewAdapter()->onPowerOffSignalReceived();
    QTRY_COMPARE(quit.count(), 1);
    QTRY_COMPARE(value("/POW_OFF_RDY_GUI").toBool(), true);
    // The system process finishes its power-off with a reboot (recorded here).
    QTRY_COMPARE_WITH_TIMEOUT(stubs->calls("reboot").size(), 1, 20000);
}

// The window is drawn on an X server of its own (Xvfb): the offscreen platform grabs no pixels
// from the scene graph's software renderer.
INSTR_XVFB_TEST_MAIN(tst_GuiLobby, QGuiApplication)
#include "tst_guilobby.moc"
