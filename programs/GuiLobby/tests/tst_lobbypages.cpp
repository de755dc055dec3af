#include "busreply.h"
#include "homescreenviewadapter.h"
#include "jsonformatter.h"
#include "qmlfixture.h"
#include "servicename.h"
#include "tempinstrumentroot.h"

#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlContext>
#include <QQmlProperty>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

typedef QMap<QString, QVariant> VariantMap;

// What the home window asks of the app manager; the tests start no application programs.
class AppManagerStandIn : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QStringList getInstrumentAppIds() const { return {"REVO1", "RAZEDU"}; }
    Q_INVOKABLE bool isAppInstalled(const QString &) const { return true; }
    Q_INVOKABLE void startBulletin() {}
    Q_INVOKABLE void startApps() {}
    Q_INVOKABLE void startRemoteUSB() {}
    Q_INVOKABLE void startRemoteEthernet() {}
    Q_INVOKABLE void stopApps() {}
};

// An application that does not take its test configuration and says why, on a bus connection
// of its own in a thread of its own (the home screen's calls to it block the test's thread).
class RefusingAppStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")
public:
    RefusingAppStandIn(const QString &appId, const QString &reason)
        : m_appId(appId.toLower())
        , m_reason(reason)
    {
    }
public slots:
    void start()
    {
        QDBusConnection c = settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "refusing-" + m_appId));
        c.registerObject("/MEAS_APPL_OBJ", this, QDBusConnection::ExportAllSlots);
        registerServiceName(c, "com.norv.wyx.app." + m_appId);
    }
    void stop() { QDBusConnection::disconnectFromBus("refusing-" + m_appId); }
    QString executeRemoteCommand(const QString &header, const QString &, const QString &, const QString &, const QString &)
    {
        return header == ":TEST:CFG:FTCH" ? "Parser Error: -221" : "Parser Error: -113";
    }
    QString testConfigRefusal(const QVariantMap &) { return m_reason; }

private:
    QString m_appId;
    QString m_reason;
};

// The management and workflow pages of the home screen in the real home window, bound to the
// real system process on the test's bus and driven with keys: what each page shows is checked
// against the system process's settings, what the pages do against its state afterwards, and
// every page is kept as a PNG under the build folder's test artifacts.
class tst_LobbyPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void managementTabButtons();
    void projectListAddActivateRemove();
    void testToolProjectSettings();
    void testProfileList();
    void dataStoragePage();
    void dataExportFailureShown();
    void dataExportDoneShownWithItsPlace();
    void workflowTaskOnListAndDashboard();
    void labelListSelectionAndCableSetRemoval();
    void completionBarWidths_data();
    void completionBarWidths();

private:
    QDBusMessage call(const QString &path, const QString &method, const QVariantList &args = {});
    QVariant value(const QString &path, const QVariantList &args = {});
    QStringList keys(const QString &path);
    QString command(const QString &header, const QStringList &params = {});
    void key(int k) { QTest::keyClick(m_qml->window(), Qt::Key(k)); }
    AbstractPage *currentPage() const { return m_window->currentPage(); }
    QString pageId() const { return currentPage() ? currentPage()->pageId() : QString(); }
    QObject *find(const char *name) const;
    QVariantList rows(const char *property) const;
    void toMainPage();
    void openManagementPage(const QString &buttonId, const QString &expectedPageId);
    void triggerMenuItem(const QString &text);
    void typeQAndEnter();
    QString popupText() const;
    void insertStick();
    void removeStick();
    QString exportFolder();
    void exportFromPage();

    TempInstrumentRoot m_root;
    QProcess m_system;
    std::unique_ptr<QmlFixture> m_qml;
    HomeScreenViewAdapter *m_adapter = nullptr;
    AppManagerStandIn m_apps;
    std::unique_ptr<ApplicationWindow> m_window;
};

namespace {
const char service[] = "com.norv.wyx.app.system";
const char iface[] = "com.norv.wyx.MeasApplInterface";

QVariant plain(const QVariant &v)
{
    return v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}
} // namespace

QDBusMessage tst_LobbyPages::call(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

QVariant tst_LobbyPages::value(const QString &path, const QVariantList &args)
{
    return plain(BusReply::value(call(path, "getValue", args)));
}

QStringList tst_LobbyPages::keys(const QString &path)
{
    return BusReply::value(call(path, "getAllKeys")).toStringList();
}

QString tst_LobbyPages::command(const QString &header, const QStringList &params)
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    return call("/MEAS_APPL_OBJ", "executeRemoteCommand", args).arguments().value(0).toString();
}

namespace {
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}
} // namespace

// An item of the window by object name, through the visual tree (pushed pages are no QObject
// children of the window).
QObject *tst_LobbyPages::find(const char *name) const
{
    return findItem(m_qml->window()->contentItem(), QString::fromLatin1(name));
}

QVariantList tst_LobbyPages::rows(const char *property) const
{
    return m_adapter->property(property).value<QVariantList>();
}

// The home key takes the window back to the main page.
void tst_LobbyPages::toMainPage()
{
    m_window->forceActiveFocus();
    key(Qt::Key_H);
    QTRY_COMPARE(m_window->pageCount(), 1);
    currentPage()->forceActiveFocus();
}

// From the main page: the menu's Management entry shows the tab, then Right moves to the button
// and Return presses it.
void tst_LobbyPages::openManagementPage(const QString &buttonId, const QString &expectedPageId)
{
    toMainPage();
    QQuickItem *grid = qobject_cast<QQuickItem *>(find("managementGrid"));
    QVERIFY(grid);
    if (!grid->isVisible())
        triggerMenuItem("Management");
    QTRY_VERIFY(grid->isVisible());
    if (!grid->hasActiveFocus())
        grid->forceActiveFocus();
    QTRY_VERIFY(grid->hasActiveFocus());
    for (int i = 0; i < 3 && grid->property("currentItem").value<QObject *>()->objectName() != buttonId; ++i)
        key(Qt::Key_Right);
    QCOMPARE(grid->property("currentItem").value<QObject *>()->objectName(), buttonId);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), expectedPageId);
    QTRY_VERIFY(currentPage()->isVisible());
}

// M opens the page's menu; Right walks to the entry, Return triggers it.
void tst_LobbyPages::triggerMenuItem(const QString &text)
{
    AbstractMenu *menu = currentPage()->menu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isClosed());
    key(Qt::Key_M);
    QTRY_VERIFY(menu->isOpen());
    for (int i = 0; i < 8 && (!menu->currentItem() || menu->currentItem()->property("text").toString() != text); ++i)
        key(Qt::Key_Right);
    QCOMPARE(menu->currentItem()->property("text").toString(), text);
    key(Qt::Key_Return);
    // Entries that only switch something leave the menu open: Back closes it.
    if (menu->isOpen() && !currentPage()->isDialogOpen())
        key(Qt::Key_B);
}

// The input dialog's keyboard starts on "q": Return types it, the enter key (fourth row,
// seventh key) accepts.
void tst_LobbyPages::typeQAndEnter()
{
    QTRY_VERIFY(m_qml->window()->activeFocusItem()
                && m_qml->window()->activeFocusItem()->property("text").toString() == QStringLiteral("q"));
    key(Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Return);
}

QString tst_LobbyPages::popupText() const
{
    QObject *popup = m_window->notificationPopup();
    return popup && popup->property("visible").toBool() ? popup->property("text").toString() : QString();
}

void tst_LobbyPages::initTestCase()
{
    qDBusRegisterMetaType<VariantMap>();
    WarningGuard::install();
    QVERIFY(m_root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs"})
        QVERIFY(m_root.mkpath(dir));
    QVERIFY(m_root.writeFile("/dev/mtd1", ""));
    // An MPO Tier 1 instrument: its management tab has the test profiles.
    QProcess factory;
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       m_root.path("/norv/calibfs/ConfigFile_system.dat"), "number=4831/01"});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    m_system.setStandardOutputFile(m_root.path("/var/log/MeasSYSTEM.log"));
    m_system.setProcessChannelMode(QProcess::MergedChannels);
    m_system.setWorkingDirectory(m_root.path("/var/tmp"));
    m_system.start(QString(MEASSYSTEM_PROGRAM), QStringList());
    QVERIFY(m_system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 15000);

    m_qml.reset(new QmlFixture);
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new HomeScreenViewAdapter(QString::fromLatin1(service));
    m_adapter->notifyMeasAppReady(QStringLiteral("SYSTEM"));
    m_qml->engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), m_adapter);
    m_qml->engine()->rootContext()->setContextProperty(QStringLiteral("appmanager"), &m_apps);
    QQmlComponent component(m_qml->engine(), QUrl(QStringLiteral("qrc:/LobbyWindow.qml")));
    m_window.reset(qobject_cast<ApplicationWindow *>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    m_qml->show(m_window.get());
    m_window->forceActiveFocus();
    QTRY_COMPARE(m_window->pageCount(), 1);
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    if (m_system.state() != QProcess::NotRunning) {
        m_system.terminate();
        if (!m_system.waitForFinished(5000)) {
            m_system.kill();
            m_system.waitForFinished();
        }
    }
}

void tst_LobbyPages::managementTabButtons()
{
    // 4831: an MPO Tier 1 family, so Test Profiles sits in the middle.
    QCOMPARE(value("/DEV_DATA_INST_NUMB").toString().left(4), QString("4831"));
    toMainPage();
    triggerMenuItem("Management");
    QQuickItem *grid = qobject_cast<QQuickItem *>(find("managementGrid"));
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible());
    QCOMPARE(grid->property("count").toInt(), 3);
    QStringList ids;
    const QVariantList model = grid->property("model").value<QVariantList>();
    for (const QVariant &b : model)
        ids << b.value<QObject *>()->property("buttonId").toString();
    QCOMPARE(ids, (QStringList{"projectsButton", "testProfilesButton", "dataStorageButton"}));
    QTRY_VERIFY(currentPage()->menu()->isClosed());
    m_qml->grab(QStringLiteral("lobby-management"));
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::projectListAddActivateRemove()
{
    QCOMPARE(command(":PROJ:CREA", {"R&D"}), QString());
    openManagementPage("projectsButton", "home.projects");
    if (QTest::currentTestFailed())
        return;
    // One row per project of the system process, in its order, "default" marked active.
    QTRY_COMPARE(rows("projectListModel").size(), keys("/PROJ_LIST").size());
    QStringList names;
    QStringList active;
    for (const QVariant &row : rows("projectListModel")) {
        QObject *data = row.value<QObject *>()->property("data").value<QObject *>();
        names << data->property("projectName").toString();
        if (data->property("isActiveProject").toBool())
            active << data->property("projectName").toString();
    }
    QCOMPARE(names, keys("/PROJ_LIST"));
    QCOMPARE(active, QStringList{value("/PROJ_NAME").toString()});
    m_qml->grab(QStringLiteral("lobby-projects"));

    // Add "q" through the menu and the input dialog.
    triggerMenuItem("Add");
    typeQAndEnter();
    QTRY_VERIFY(keys("/PROJ_LIST").contains("q"));
    QCOMPARE(value("/PROJ_LIST", {"q", "type"}).toString(), QString("TEST_TOOL"));
    QTRY_COMPARE(rows("projectListModel").size(), keys("/PROJ_LIST").size());

    // Down to "q" (after "R&D" and "default": the list is sorted by name) and Set Active.
    QQuickItem *list = qobject_cast<QQuickItem *>(find("projectList"));
    QVERIFY(list);
    list->forceActiveFocus();
    const int qRow = keys("/PROJ_LIST").indexOf("q");
    for (int i = 0; i < 10 && list->property("currentIndex").toInt() < qRow; ++i)
        key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), qRow);
    triggerMenuItem("Set Active");
    QTRY_COMPARE(value("/PROJ_NAME").toString(), QString("q"));
    QTRY_COMPARE(m_adapter->activeProjectName(), QString("q"));
    int marked = 0;
    for (const QVariant &row : rows("projectListModel")) {
        QObject *data = row.value<QObject *>()->property("data").value<QObject *>();
        if (data->property("isActiveProject").toBool()) {
            ++marked;
            QCOMPARE(data->property("projectName").toString(), QString("q"));
        }
    }
    QCOMPARE(marked, 1);

    // Remove "R&D": the confirmation shows the name as written; Yes removes it.
    list->forceActiveFocus();
    const int rdRow = keys("/PROJ_LIST").indexOf("R&D");
    for (int i = 0; i < 10 && list->property("currentIndex").toInt() > rdRow; ++i)
        key(Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), rdRow);
    triggerMenuItem("Remove");
    QTRY_VERIFY(currentPage()->isDialogOpen());
    QObject *dialog = currentPage()->dialog();
    QCOMPARE(dialog->property("dialogId").toString(), QString("REMOVE_PROJECT"));
    QVERIFY(dialog->property("descriptionText").toString().contains("<strong>R&amp;D</strong>"));
    m_qml->grab(QStringLiteral("lobby-projects-remove"));
    key(Qt::Key_Right); // from No to Yes
    key(Qt::Key_Return);
    QTRY_VERIFY(!keys("/PROJ_LIST").contains("R&D"));
    QCOMPARE(popupText(), QString("Project <strong>R&amp;D</strong> successfully deleted."));
    QTRY_COMPARE(rows("projectListModel").size(), keys("/PROJ_LIST").size());

    // A name taken already, in the same or another letter case, is refused with a message.
    triggerMenuItem("Add");
    typeQAndEnter();
    QTRY_COMPARE(popupText(), QString("Project <strong>q</strong> couldn't be created: the project "
                                      "<strong>q</strong> exists already."));
    QCOMPARE(command(":PROJ:CREA", {"Site A.b"}), QString());
    QTRY_VERIFY(keys("/PROJ_LIST").contains("Site A.b"));
    QTRY_COMPARE(rows("projectListModel").size(), keys("/PROJ_LIST").size());
    triggerMenuItem("Add");
    QTRY_VERIFY(currentPage()->isDialogOpen());
    QObject *input = currentPage()->dialog();
    QCOMPARE(input->property("dialogId").toString(), QString("ADD_PROJECT"));
    input->setProperty("newValue", "site a.b");
    QVERIFY(QMetaObject::invokeMethod(input, "accept"));
    QTRY_COMPARE(popupText(), QString("Project <strong>site a.b</strong> couldn't be created: the project "
                                      "<strong>Site A.b</strong> exists already."));
    m_qml->grab(QStringLiteral("lobby-projects-name-taken"));
    QVERIFY(!keys("/PROJ_LIST").contains("site a.b"));
    QCOMPARE(command(":PROJ:DEL", {"Site A.b"}), QString());

    // A name that differs only in case is no project: removal refused, the page says so.
    QVERIFY(!m_adapter->removeProject("Q"));
    QVERIFY(keys("/PROJ_LIST").contains("q"));
    QVERIFY(QMetaObject::invokeMethod(m_adapter, "activateProject", Q_ARG(QString, "default")));
    QTRY_COMPARE(value("/PROJ_NAME").toString(), QString("default"));
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::testToolProjectSettings()
{
    openManagementPage("projectsButton", "home.projects");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *list = qobject_cast<QQuickItem *>(find("projectList"));
    QVERIFY(list);
    list->forceActiveFocus();
    const int row = keys("/PROJ_LIST").indexOf("default");
    for (int i = 0; i < 10 && list->property("currentIndex").toInt() != row; ++i)
        key(list->property("currentIndex").toInt() < row ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), row);
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QString("main.projectlist.testtoolprojectsettings"));
    QTRY_COMPARE(value("/PROJ_EDIT_NAME").toString(), QString("default"));
    QTRY_COMPARE(currentPage()->titleText(), QString("default"));

    // Description: Down to its row, Return opens the dialog, "q" is appended.
    const QString before = value("/PROJ_LIST", {"default", "description"}).toString();
    QQuickItem *settings = qobject_cast<QQuickItem *>(find("projectSettingsList"));
    QTRY_VERIFY(settings && settings->hasActiveFocus());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    typeQAndEnter();
    QTRY_COMPARE(value("/PROJ_LIST", {"default", "description"}).toString(), before + "q");

    // A label index that is no number is not stored.
    const int index = value("/PROJ_LIST", {"default", "idIndex"}).toInt();
    settings->forceActiveFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    typeQAndEnter();
    QTRY_COMPARE(popupText(), QString("The label index must be a whole number."));
    QCOMPARE(value("/PROJ_LIST", {"default", "idIndex"}).toInt(), index);

    // A typed index is kept as its digits, as every store dialog reads and counts it: "007" stays
    // "007", one beyond an int's range whole; the row shows it so.
    QQuickItem *indexRow = settings->property("currentItem").value<QQuickItem *>();
    QVERIFY(indexRow);
    for (const QString &typed : {QStringLiteral("007"), QStringLiteral("12345678901"), QString::number(index)}) {
        key(Qt::Key_Return);
        QTRY_VERIFY(currentPage()->isDialogOpen());
        QObject *indexDialog = currentPage()->dialog();
        QCOMPARE(indexDialog->property("dialogId").toString(), QString("EDIT_LABEL_INDEX"));
        indexDialog->setProperty("newValue", typed);
        QVERIFY(QMetaObject::invokeMethod(indexDialog, "accept"));
        QTRY_COMPARE(value("/PROJ_LIST", {"default", "idIndex"}).toString(), typed);
        QTRY_COMPARE(indexRow->property("text").toString(), typed);
        QTRY_VERIFY(!currentPage()->isDialogOpen());
        settings->forceActiveFocus();
    }

    // The switch writes the negated value.
    const bool autoInc = value("/PROJ_LIST", {"default", "autoInc"}).toBool();
    settings->forceActiveFocus();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_COMPARE(value("/PROJ_LIST", {"default", "autoInc"}).toBool(), !autoInc);
    m_qml->grab(QStringLiteral("lobby-projectsettings"));
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::testProfileList()
{
    for (const char *name : {"Alpha", "Beta <i>"})
        QVERIFY(BusReply::value(call("/TEST_PRF_LIST", "setValue",
                                     {name, "description", QVariant::fromValue(QDBusVariant(QString("about ") + name))})).toBool());
    openManagementPage("testProfilesButton", "home.testprofiles");
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(rows("testProfileListModel").size(), keys("/TEST_PRF_LIST").size());
    QStringList names;
    for (const QVariant &row : rows("testProfileListModel")) {
        QObject *data = row.value<QObject *>()->property("data").value<QObject *>();
        names << data->property("testProfileName").toString();
        QCOMPARE(data->property("testProfileDescription").toString(),
                 value("/TEST_PRF_LIST", {names.last(), "description"}).toString());
    }
    QCOMPARE(names, keys("/TEST_PRF_LIST"));
    m_qml->grab(QStringLiteral("lobby-testprofiles"));

    // Remove the second profile through the menu and the confirmation.
    QQuickItem *list = qobject_cast<QQuickItem *>(find("testProfileList"));
    QVERIFY(list);
    list->forceActiveFocus();
    const int row = names.indexOf("Beta <i>");
    for (int i = 0; i < 10 && list->property("currentIndex").toInt() < row; ++i)
        key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), row);
    triggerMenuItem("Remove");
    QTRY_VERIFY(currentPage()->isDialogOpen());
    QVERIFY(currentPage()->dialog()->property("descriptionText").toString().contains("<strong>Beta &lt;i&gt;</strong>"));
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    QTRY_VERIFY(!keys("/TEST_PRF_LIST").contains("Beta <i>"));
    QCOMPARE(popupText(), QString("Test profile <strong>Beta &lt;i&gt;</strong> successfully deleted."));
    QTRY_COMPARE(rows("testProfileListModel").size(), keys("/TEST_PRF_LIST").size());
    QVERIFY(!m_adapter->deleteTestProfile("Beta <i>"));
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::dataStoragePage()
{
    openManagementPage("dataStorageButton", "home.datastoragemanagement");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *list = qobject_cast<QQuickItem *>(find("dataStorageList"));
    QVERIFY(list);
    const QVariantList items = list->property("model").value<QVariantList>();
    QCOMPARE(items.size(), 2);
    // No stick: the export is disabled; the import follows /IMP_PIC_AVLB.
    QCOMPARE(items[0].value<QObject *>()->property("disabled").toBool(), !value("/USB_MEM_AVLB").toBool());
    QCOMPARE(items[1].value<QObject *>()->property("visible").toBool(), value("/IMP_PIC_AVLB").toBool());
    key(Qt::Key_Return); // a disabled export starts nothing
    QCOMPARE(value("/STOR_DATA_EXP_BUSY"), QVariant(false));
    m_qml->grab(QStringLiteral("lobby-datastorage"));
    CHECK_NO_WARNINGS();
}

// A stick in slot 1, mounted, as the hot-plug handling announces it.
void tst_LobbyPages::insertStick()
{
    QVERIFY(m_root.mkpath("/var/tmp/sticks"));
    QVERIFY(m_root.writeFile("/dev/sda1", ""));
    QVERIFY(m_root.writeFile("/var/tmp/marker.tmp", "/dev/sda1\n"));
    QVERIFY(QFile::rename(m_root.path("/var/tmp/marker.tmp"), m_root.path("/var/tmp/sticks/usbflash1")));
    QTRY_VERIFY_WITH_TIMEOUT(value("/USB_MEM_AVLB").toBool(), 10000);
    QTRY_VERIFY(QFileInfo(m_root.path("/mnt/usbflash1")).isDir());
}

void tst_LobbyPages::removeStick()
{
    QFile::remove(m_root.path("/var/tmp/sticks/usbflash1"));
    QTRY_COMPARE_WITH_TIMEOUT(value("/USB_MEM_AVLB"), QVariant(false), 10000);
}

// The general export's folder of this instrument on the stick.
QString tst_LobbyPages::exportFolder()
{
    return "storage_" + BusReply::value(call("/DEV_DATA_INST_NAME", "getString")).toString() + "_"
           + BusReply::value(call("/DEV_DATA_SER_NUMB", "getString")).toString();
}

// The export started as a user starts it: the data-storage page, its first entry, Return.
void tst_LobbyPages::exportFromPage()
{
    openManagementPage("dataStorageButton", "home.datastoragemanagement");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *list = qobject_cast<QQuickItem *>(find("dataStorageList"));
    QVERIFY(list);
    QTRY_VERIFY(!list->property("model").value<QVariantList>().value(0).value<QObject *>()->property("disabled").toBool());
    key(Qt::Key_Return);
}

// An export whose folder on the stick is taken by a link: the system process refuses to write
// through it, and the page that started the export says that it failed.
void tst_LobbyPages::dataExportFailureShown()
{
    insertStick();
    if (QTest::currentTestFailed())
        return;
    const QString folder = exportFolder();
    QVERIFY(m_root.mkpath("/elsewhere"));
    QVERIFY(QFile::link(m_root.path("/elsewhere"), m_root.path("/mnt/usbflash1/" + folder)));

    exportFromPage();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(popupText(), QString("Export to the USB drive failed."), 15000);
    QVERIFY(value("/STOR_DATA_EXP_ERR").toBool());
    QCOMPARE(value("/STOR_DATA_EXP_BUSY"), QVariant(false));
    QVERIFY(QDir(m_root.path("/elsewhere")).isEmpty());
    m_qml->grab(QStringLiteral("lobby-datastorage-exportfailed"));
    QFile::remove(m_root.path("/mnt/usbflash1/" + folder));
    removeStick();
    CHECK_NO_WARNINGS();
}

// An export that went through: the page says so, and where on which stick, by the instrument's
// clock (set ahead on its page; the folder on the stick is named by it).
void tst_LobbyPages::dataExportDoneShownWithItsPlace()
{
    auto restoreClock = qScopeGuard([this] { QFile::remove(m_root.path("/var/tmp/clock/offset")); });
    QCOMPARE(command(":SYST:DATE", {"2028", "2", "29"}), QString());
    insertStick();
    if (QTest::currentTestFailed())
        return;
    const QString folder = exportFolder();
    QDir(m_root.path("/mnt/usbflash1/" + folder)).removeRecursively();

    exportFromPage();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(popupText().startsWith("Data exported to "), 15000);
    QCOMPARE(value("/STOR_DATA_EXP_BUSY"), QVariant(false));
    QCOMPARE(value("/STOR_DATA_EXP_ERR"), QVariant(false));
    const QStringList stamps = QDir(m_root.path("/mnt/usbflash1/" + folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(stamps.size(), 1);
    QVERIFY2(stamps.first().startsWith("2028-02-29T") || stamps.first().startsWith("2028-02-28T")
                 || stamps.first().startsWith("2028-03-01T"),
             qPrintable(stamps.first()));
    const QString stamp = stamps.first();
    QVERIFY(QFile::exists(m_root.path("/mnt/usbflash1/" + folder + "/" + stamp + "/Device.info")));
    // The summary table inside is named by the same clock.
    QVERIFY(QFile::exists(m_root.path(QString("/mnt/usbflash1/%1/%2/%2_%3_001.csv").arg(folder, stamp, stamp.left(10)))));
    QCOMPARE(popupText(), "Data exported to USB1/" + folder + "/" + stamps.first());
    QCOMPARE(value("/STOR_DATA_EXP_DEST").toString(), "USB1/" + folder + "/" + stamps.first());
    m_qml->grab(QStringLiteral("lobby-datastorage-exportdone"));
    removeStick();
    CHECK_NO_WARNINGS();
}

namespace {
QJsonObject limit(double v)
{
    return QJsonObject{{"value", v}};
}

// A workflow task as the service sends it: a site, labels and a test profile with a Tier 1 and
// an end-face test.
QString taskText(int id, const QString &name, const QStringList &labelNames)
{
    QJsonArray labels;
    int labelId = 100 * id;
    for (const QString &n : labelNames)
        labels.append(QJsonObject{{"label", n}, {"workflowId", labelId++}});
    const QJsonObject tier1{{"testType", "scFiberLossLength"}, {"testMode", "SinglemodeRemote"}, {"biDirectional", true},
                            {"lengthLimit", 500}, {"referenceMethod", "1-Cord"}, {"testLimitCategory", "Cabling"},
                            {"testLimit", "TIA-568.3"}, {"wavelength1", "1310"}, {"wavelength2", "1550"},
                            {"thresholds", QJsonObject{{"lossPerKmAtWavelength1", limit(0.4)},
                                                       {"lossPerKmAtWavelength2", limit(0.3)},
                                                       {"connectorLoss", limit(0.75)}, {"numOfConnections", limit(2)},
                                                       {"spliceLoss", limit(0.3)}, {"numOfSplices", limit(1)}}}};
    const QJsonObject endFace{{"testType", "scEndFaceInspection"}, {"profile", "IEC SM"}, {"tip", "LC-UPC"},
                              {"endFaces", QJsonArray{"A-end", "B-end"}}};
    QJsonArray selector;
    for (int i = 0; i < 12; ++i)
        selector.append(true);
    const QJsonObject mpo{{"testType", "scMPOLossCertification"}, {"referenceMethod", "1-Cord"},
                          {"testLimitCategory", "Application"}, {"testLimit", "Link Validation"},
                          {"expectedPolarity", "A"}, {"wavelength1", "1310"}, {"wavelength2", "1550"},
                          {"channelSelector", selector},
                          {"thresholds", QJsonObject{{"lengthLimit", limit(100)}, {"lossLimitAtWavelength1", limit(2.0)},
                                                     {"lossLimitAtWavelength2", limit(1.0)}}}};
    const QJsonObject profile{{"name", "Prof1"}, {"description", "from the service"},
                              {"testsInfo", QJsonArray{tier1, endFace, mpo}},
                              {"cableInfo", QJsonObject{{"manufacturerName", "Acme"}, {"name", "OS2"},
                                                        {"performanceGrade", "G1"}, {"refractiveIndexWL1", 1.4682},
                                                        {"type", "SMF"}}},
                              {"connectorInfo", QJsonObject{{"name", "LC"}}}};
    const QJsonObject info{{"projectId", 17}, {"site", QJsonObject{{"name", "Site North"}}}, {"labels", labels},
                           {"testProfile", profile}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"workflowId", id}, {"name", name}, {"type", "x"}, {"info", info}})
                                 .toJson(QJsonDocument::Compact));
}
} // namespace

void tst_LobbyPages::workflowTaskOnListAndDashboard()
{
    // A task whose cable-set name carries markup: the notice shows it as written, and that this
    // MPO instrument cannot run the task's Tier 1 test.
    const QString cableSet = "Cable <b>1</b> & Co";
    toMainPage();
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(7, cableSet, {"F3", "F1", "F2"})}), QString());
    QTRY_COMPARE(popupText(), QString("Received <b>new</b> label list <b>Cable &lt;b&gt;1&lt;/b&gt; &amp; Co</b>"
                                      "<br>Loss / Length: this instrument cannot run this test."));
    QCOMPARE(m_adapter->plwkWrprTaskInfo().value("workflowId").toString(), QString("7"));
    QCOMPARE(command(":PLWK:TASK:ACT", {"7"}), QString());
    QTRY_COMPARE(m_adapter->activeProjectType(), QString("WORKFLOW"));
    QTRY_COMPARE(m_adapter->activeLabelListName(), cableSet);

    // The dashboard replaces the tiles on the first tab.
    QQuickItem *tabs = qobject_cast<QQuickItem *>(currentPage()->property("tabSelector").value<QObject *>());
    QVERIFY(tabs);
    if (tabs->property("currentIndex").toInt() != 0) {
        tabs->forceActiveFocus();
        key(Qt::Key_Up);
        key(Qt::Key_Return);
    }
    QTRY_COMPARE(tabs->property("currentIndex").toInt(), 0);
    QQuickItem *dashboard = qobject_cast<QQuickItem *>(find("workflowDashboard"));
    QVERIFY(dashboard);
    QTRY_VERIFY(dashboard->isVisible());
    QVERIFY(!qobject_cast<QQuickItem *>(find("testToolDashboard"))->isVisible());
    QCOMPARE(find("activeProjectSelector")->property("value").toString(), value("/PROJ_NAME").toString());
    QCOMPARE(find("activeLabelListSelector")->property("value").toString(), value("/LBL_LIST_NAME_PROJ").toString());
    QQuickItem *start = qobject_cast<QQuickItem *>(find("startWorkflowButton"));
    QCOMPARE(start->property("nextLabelText").toString(), value("/LBL_PROJ").toString());
    start->forceActiveFocus();
    m_qml->grab(QStringLiteral("lobby-workflow-dashboard"));

    // Start Test: the list of the labels in the order of their index.
    key(Qt::Key_Return);
    QTRY_COMPARE(pageId(), QString("home.workflowlist"));
    QCOMPARE(currentPage()->titleText(), "Site North > " + cableSet);
    // The status bar shows the title as written, not as markup.
    QObject *bar = m_window->statusBar();
    QVERIFY(bar);
    bool plainTitle = false;
    for (QQuickItem *child : qobject_cast<QQuickItem *>(bar)->childItems())
        if (child->property("text").toString() == currentPage()->titleText())
            plainTitle = child->property("textFormat").toInt() == 0; // Text.PlainText
    QVERIFY(plainTitle);
    QStringList byIndex = keys("/LBL_LIST_PROJ");
    std::sort(byIndex.begin(), byIndex.end(), [this](const QString &a, const QString &b) {
        return value("/LBL_LIST_PROJ", {a, "index"}).toInt() < value("/LBL_LIST_PROJ", {b, "index"}).toInt();
    });
    QCOMPARE(byIndex, (QStringList{"F3", "F1", "F2"}));
    QTRY_VERIFY(!value("/LBL_LIST_PROJ_EVAL", {"F3", "labelDetailMap"}).toString().isEmpty());
    QTRY_COMPARE(rows("workflowListModel").size(), 3);
    QStringList shown;
    for (const QVariant &row : rows("workflowListModel")) {
        QObject *data = row.value<QObject *>()->property("data").value<QObject *>();
        shown << data->property("name").toString();
        // The tests of each label follow the evaluation's appIds.
        const QVariantMap detail = JsonFormatter::getSettingsMap(
            value("/LBL_LIST_PROJ_EVAL", {shown.last(), "labelDetailMap"}).toString());
        QStringList apps;
        for (const QVariant &t : data->property("tests").toList())
            if (!apps.contains(t.toMap().value("appId").toString()))
                apps << t.toMap().value("appId").toString();
        QCOMPARE(apps, detail.value("appIds").toStringList());
        QVERIFY(!apps.isEmpty());
    }
    QCOMPARE(shown, byIndex);
    QCOMPARE(m_adapter->property("workflowListPercentageLabelsPassed").toInt(), 0);
    QCOMPARE(m_adapter->property("workflowListPercentageLabelsFailed").toInt(), 0);

    // Return unfolds the first label, Down goes into its tests.
    QQuickItem *list = qobject_cast<QQuickItem *>(find("workflowList"));
    QVERIFY(list);
    QTRY_VERIFY(list->hasActiveFocus());
    key(Qt::Key_Return);
    QTRY_COMPARE(list->property("expandedItemIndex").toInt(), 0);
    QQuickItem *testRow = nullptr;
    QTRY_VERIFY((testRow = qobject_cast<QQuickItem *>(find("testRow"))) != nullptr);
    QTRY_VERIFY(testRow->hasActiveFocus());
    const QVariantMap firstTest = rows("workflowListModel")[0].value<QObject *>()->property("data").value<QObject *>()
                                      ->property("tests").toList().value(0).toMap();
    const QString appId = firstTest.value("appId").toString();
    // Its application's GUI is not ready: the cell is disabled and Return starts nothing.
    QQuickItem *cell = testRow->property("currentItem").value<QQuickItem *>();
    QVERIFY(cell);
    QVERIFY(cell->property("isDisabled").toBool());
    const QString visible = value("/APP_ID_VSBL").toString();
    key(Qt::Key_Return);
    QCOMPARE(value("/APP_ID_VSBL").toString(), visible);
    // Ready, but no application answers the test-configuration fetch: nothing is switched.
    m_adapter->notifyGuiReady(appId);
    QTRY_VERIFY(!cell->property("isDisabled").toBool());
    key(Qt::Key_Return);
    QTRY_COMPARE(popupText(), QString("Test configuration not valid."));
    QCOMPARE(value("/APP_ID_VSBL").toString(), visible);
    QCOMPARE(value("/LBL_PROJ").toString(), QString("F3"));
    m_qml->grab(QStringLiteral("lobby-workflow-list"));
    // The application comes and refuses the configuration: the system process's check when it
    // comes tells the technician at once, and a test started from the list says why too.
    {
        QThread thread;
        RefusingAppStandIn app(appId, "lengthLimit -5 is outside 1 to 5000 for <MMF>");
        app.moveToThread(&thread);
        thread.start();
        auto stop = qScopeGuard([&] {
            QMetaObject::invokeMethod(&app, "stop", Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
        });
        QMetaObject::invokeMethod(&app, "start", Qt::BlockingQueuedConnection);
        const QString reason = "lengthLimit -5 is outside 1 to 5000 for &lt;MMF&gt;";
        QCOMPARE(appId, QString("RAZEDU"));
        QTRY_COMPARE(popupText(), "Received <b>invalid</b> label list <b>Cable &lt;b&gt;1&lt;/b&gt; &amp; Co</b><br>Inspection: " + reason);
        key(Qt::Key_Return);
        QTRY_COMPARE(popupText(), "Test configuration not valid.<br>" + reason);
        QCOMPARE(value("/APP_ID_VSBL").toString(), visible);
        m_qml->grab(QStringLiteral("lobby-workflow-list-refused"));
    }

    // With the MPO source side running, its receiver's test opens the source side at once,
    // without a test-configuration fetch.
    const QVariantList tests = rows("workflowListModel")[0].value<QObject *>()->property("data").value<QObject *>()
                                   ->property("tests").toList();
    int mpoIndex = -1;
    for (int i = 0; i < tests.size() && mpoIndex < 0; ++i)
        if (tests[i].toMap().value("appId").toString() == "REVO1MFR")
            mpoIndex = i;
    QVERIFY(mpoIndex >= 0);
    m_adapter->notifyGuiReady("REVO1MFS");
    QTRY_VERIFY(m_adapter->runningAppIds().contains("REVO1MFS"));
    for (int i = 0; i < 8 && testRow->property("currentIndex").toInt() < mpoIndex; ++i)
        key(Qt::Key_Right);
    QCOMPARE(testRow->property("currentIndex").toInt(), mpoIndex);
    // The label's evaluation changes under the keys (a test of it judged anew): its cells are
    // made anew, the highlight stays where the keys moved it, and Return starts that test.
    QSignalSpy refreshed(rows("workflowListModel")[0].value<QObject *>(), SIGNAL(dataChanged()));
    QVERIFY(QMetaObject::invokeMethod(m_adapter, "onSetupSystemLblListProjEvalChangedPart", Q_ARG(QString, "F3"),
                                      Q_ARG(QString, "labelDetailMap"), Q_ARG(QVariant, QVariant()), Q_ARG(bool, false)));
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(testRow->property("currentIndex").toInt(), mpoIndex);
    QTRY_VERIFY(testRow->hasActiveFocus());
    // The list read anew with the same labels (its tests' configurations or evaluations
    // changed): the label stays unfolded with the same cell highlighted.
    QPointer<QQuickItem> sameRow(testRow);
    QVERIFY(QMetaObject::invokeMethod(m_adapter, "onSetupSystemTestCfgListProjChanged"));
    QVERIFY(QMetaObject::invokeMethod(m_adapter, "onSetupSystemLblListProjChanged"));
    QCOMPARE(list->property("expandedItemIndex").toInt(), 0);
    QVERIFY(sameRow);
    QCOMPARE(testRow->property("currentIndex").toInt(), mpoIndex);
    QTRY_VERIFY(testRow->hasActiveFocus());
    key(Qt::Key_Return);
    QTRY_COMPARE(value("/APP_ID_VSBL").toString(), QString("REVO1MFS"));
    QCOMPARE(value("/TEST_ID").toString(), tests[mpoIndex].toMap().value("testId").toString());
    m_adapter->setVisibleAppId("SYSTEM");
    QTRY_COMPARE(value("/APP_ID_VSBL").toString(), QString("SYSTEM"));
    testRow->forceActiveFocus();

    // Up back to the label, Up again folds it.
    key(Qt::Key_Up);
    QTRY_VERIFY(!testRow->hasActiveFocus());
    key(Qt::Key_Up);
    QTRY_COMPARE(list->property("expandedItemIndex").toInt(), -1);
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::labelListSelectionAndCableSetRemoval()
{
    // A second task of the same site: a second cable set with its label list.
    QCOMPARE(command(":PLWK:TASK:WR", {taskText(8, "Cable 2", {"G1", "G2"})}), QString());
    QTRY_COMPARE(rows("labelListListModel").size(), 2);
    QCOMPARE(m_adapter->activeLabelListName(), QString("Cable <b>1</b> & Co"));
    // Choosing the label list selects its cable set; the system process follows.
    m_adapter->setProperty("activeLabelListName", "Cable 2");
    QTRY_COMPARE(value("/LBL_LIST_NAME_PROJ").toString(), QString("Cable 2"));
    QCOMPARE(value("/PROJ_LIST", {"Site North", "cableSet"}).toString(), QString("Cable 2"));
    QTRY_COMPARE(m_adapter->activeLabelListName(), QString("Cable 2"));
    auto activeLists = [this]() {
        QStringList active;
        for (const QVariant &row : rows("labelListListModel")) {
            QObject *data = row.value<QObject *>()->property("data").value<QObject *>();
            if (data->property("isActiveLabelList").toBool())
                active << data->property("labelListName").toString();
        }
        return active;
    };
    QTRY_COMPARE(activeLists(), QStringList{"Cable 2"});
    QTRY_COMPARE(rows("workflowListModel").size(), 2);
    // A label list without a cable set is not chosen.
    m_adapter->setProperty("activeLabelListName", "No such list");
    QCOMPARE(value("/PROJ_LIST", {"Site North", "cableSet"}).toString(), QString("Cable 2"));
    // Back to the first list, then the second cable set goes: once true, then false.
    m_adapter->setProperty("activeLabelListName", "Cable <b>1</b> & Co");
    QTRY_COMPARE(value("/LBL_LIST_NAME_PROJ").toString(), QString("Cable <b>1</b> & Co"));
    QVERIFY(m_adapter->removeCableSet("Site North", "Cable 2"));
    QVERIFY(!BusReply::value(call("/CBL_SET_LISTS", "getAllKeys", {"Site North"})).toStringList().contains("Cable 2"));
    QVERIFY(!m_adapter->removeCableSet("Site North", "Cable 2"));
    CHECK_NO_WARNINGS();
}

void tst_LobbyPages::completionBarWidths_data()
{
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QList<int>>("widths"); // passed, failed, incomplete
    QTest::newRow("34 and 67") << 34 << 67 << QList<int>{107, 212, 0};
    QTest::newRow("34 and 34") << 34 << 34 << QList<int>{108, 108, 102};
    QTest::newRow("1 and 0") << 1 << 0 << QList<int>{3, 0, 316};
    QTest::newRow("nothing") << 0 << 0 << QList<int>{0, 0, 320};
}

void tst_LobbyPages::completionBarWidths()
{
    QFETCH(int, passed);
    QFETCH(int, failed);
    QFETCH(QList<int>, widths);
    QQmlComponent component(m_qml->engine(), QUrl(QStringLiteral("qrc:/CompletionBar.qml")));
    std::unique_ptr<QQuickItem> bar(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(bar, qPrintable(component.errorString()));
    bar->setWidth(320);
    bar->setProperty("percentagePassed", passed);
    bar->setProperty("percentageFailed", failed);
    QCOMPARE(bar->property("passedWidth").toInt(), widths[0]);
    QCOMPARE(bar->property("failedWidth").toInt(), widths[1]);
    QCOMPARE(bar->property("incompleteWidth").toInt(), widths[2]);
}

QML_TEST_MAIN(tst_LobbyPages)
#include "tst_lobbypages.moc"
