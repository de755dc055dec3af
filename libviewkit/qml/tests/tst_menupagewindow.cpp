#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "menuitem.h"
#include "qmlfixture.h"

#include <QQmlContext>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// Stands in for a GUI's view adapter: the properties and calls the window component and the
// framework pages use, with a log of the calls.
class FakeAdapter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appId MEMBER appId CONSTANT)
    Q_PROPERTY(QString currentVisibleAppId MEMBER currentVisibleAppId NOTIFY currentVisibleAppIdChanged)
    Q_PROPERTY(QString previousMeasurementAppId MEMBER previousMeasurementAppId CONSTANT)
    Q_PROPERTY(QString activeProjectType MEMBER activeProjectType CONSTANT)
    Q_PROPERTY(QString activeProjectName MEMBER activeProjectName CONSTANT)
    Q_PROPERTY(bool canStoreTestResults MEMBER canStoreTestResults NOTIFY canStoreTestResultsChanged)
    Q_PROPERTY(bool isStoringTestResults MEMBER isStoringTestResults NOTIFY isStoringTestResultsChanged)
    Q_PROPERTY(QObject *activeProject MEMBER activeProject CONSTANT)
    Q_PROPERTY(bool isUsbMemoryDevice1Available MEMBER usb1 NOTIFY usbChanged)
    Q_PROPERTY(bool isUsbMemoryDevice2Available MEMBER usb2 NOTIFY usbChanged)
    Q_PROPERTY(QString screenshotUsbMemoryDevice MEMBER device NOTIFY deviceChanged)
    Q_PROPERTY(QString screenshotFileName MEMBER fileName CONSTANT)
    Q_PROPERTY(bool showLaserWarning MEMBER showLaserWarning CONSTANT)

public:
    Q_INVOKABLE void setVisibleAppId(const QString &id) { calls << "setVisibleAppId " + id; }
    Q_INVOKABLE bool isGuiReady(const QString &) { return zovReady; }
    Q_INVOKABLE bool store()
    {
        calls << QStringLiteral("store");
        return storeOk;
    }
    Q_INVOKABLE bool storeRename(const QString &label)
    {
        calls << "storeRename " + label;
        return renameOk;
    }
    Q_INVOKABLE void takeScreenshot() { calls << QStringLiteral("takeScreenshot"); }
    Q_INVOKABLE void shutdown() { calls << QStringLiteral("shutdown"); }
    // The status bar's round of power values and time (counted apart from the calls above: the
    // window's ticks come at any time).
    Q_INVOKABLE QVariantMap statusBarValues()
    {
        ++statusBarRounds;
        return {{QStringLiteral("isBatteryConnected"), true}, {QStringLiteral("batteryPercentage"), 57},
                {QStringLiteral("isCharging"), true}, {QStringLiteral("isExtPowerSupplyConnected"), true},
                {QStringLiteral("currentFormattedTime"), QStringLiteral("1:05 PM")}};
    }
    Q_INVOKABLE QString exportScreenshot(const QString &device, const QString &name)
    {
        calls << "export " + device + " " + name;
        return exportResult;
    }

    QString appId = QStringLiteral("ZOV");
    QString currentVisibleAppId = QStringLiteral("ZOV");
    QString previousMeasurementAppId = QStringLiteral("OPM");
    QString activeProjectType = QStringLiteral("DEFAULT");
    QString activeProjectName = QStringLiteral("Project");
    bool canStoreTestResults = false;
    bool isStoringTestResults = false;
    QObject *activeProject = nullptr;
    bool storeOk = true;
    bool renameOk = true;
    bool usb1 = true;
    bool usb2 = true;
    QString device = QStringLiteral("USB1");
    QString fileName = QStringLiteral("shot");
    QString exportResult;
    bool zovReady = true;
    bool showLaserWarning = true;
    QStringList calls;
    int statusBarRounds = 0;

signals:
    void currentVisibleAppIdChanged();
    void canStoreTestResultsChanged();
    void isStoringTestResultsChanged();
    void usbChanged();
    void deviceChanged();
};

// The menu's rows and keys, the page's dialogs and menu, and the application window's page stack,
// layout and keys, driven from QML with key events.
class tst_MenuPageWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { CHECK_NO_WARNINGS(); }

    void menu_rows_data();
    void menu_rows();
    void menu_keys_workedExample();
    void menu_leftRightWrap();
    void menu_openCloseCycle();
    void menu_triggering();
    void menu_component_rendersAndCloses();
    void menu_itemChosenWhileOpening_data();
    void menu_itemChosenWhileOpening();

    void page_menuAndDrawer();
    void page_destroyedWithOpenMenu();
    void page_backClosesDialogAndMenu();
    void page_returnThatOpensADialogDoesNotAnswerIt();
    void page_dialogClosedWhileHidden();
    void destroyedDialogsAndItemsAreForgotten();
    void statusBar_transparencyAndMode_data();
    void statusBar_transparencyAndMode();

    void window_uninitialisedRefusesPushes();
    void window_pushPop();
    void window_localFilePages_data();
    void window_localFilePages();
    void window_titleAndLayout();
    void window_delayedPop();
    void window_keys();
    void window_backKeyPopsOnlyTheTopPage();
    void window_updateTicks();
    void attached_placeholder();
    void zelWindow_handlers();
    void statusBar_laserBlinkLoadsNoPicture();
    void screenshotPage_stickFollowsPresence();
    void saveResultPage_savedOnlyWhenTaken_data();
    void saveResultPage_savedOnlyWhenTaken();

private:
    AbstractMenu *menu(const QByteArray &items, bool complete = true);
    QUrl pageFile(const QString &name, const QString &title);
    ApplicationWindow *window(const QByteArray &extra = QByteArray());
    // The window every GUI declares, on the home page, against the stand-in adapter.
    ApplicationWindow *homeWindow(QObject &adapter);

    QmlFixture m_qml;
    QTemporaryDir m_dir;
};

void tst_MenuPageWindow::initTestCase()
{
    WarningGuard::install();
    QVERIFY(m_dir.isValid());
}

AbstractMenu *tst_MenuPageWindow::menu(const QByteArray &items, bool)
{
    return m_qml.createAs<AbstractMenu>("import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
                                        "import Quolm.Zel.Framework.Components.Base 1.0\n"
                                        "AbstractMenu { width: 320; height: 240\n" + items + "}");
}

namespace {
QStringList texts(const QList<QObject *> &items)
{
    QStringList out;
    for (QObject *item : items)
        out << item->property("text").toString();
    return out;
}
QByteArray item(const char *text, int row, bool onScreen = true)
{
    QByteArray out = QByteArray("MenuItem { text: \"") + text + "\"; showInOnScreenMenu: " + (onScreen ? "true" : "false");
    if (row >= 0)
        out += "; onScreenMenuPosition: { \"column\": 1, \"row\": " + QByteArray::number(row) + " }";
    return out + " }\n";
}
}

void tst_MenuPageWindow::menu_rows_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QStringList>("rowOne");
    QTest::addColumn<QStringList>("rowTwo");
    QTest::addColumn<QStringList>("overflow");
    QTest::addColumn<bool>("warned");
    const QByteArray more = "overflowMenuItem: MenuItem { text: \"More\" }\n";
    QTest::newRow("rows and overflow") << more + item("a", 1) + item("b", 2) + item("c", 0) + item("d", -1)
                                       << QStringList{"a"} << QStringList{"b", "More"} << QStringList{"c", "d"} << false;
    QTest::newRow("not on screen goes to overflow") << more + item("a", 1, false) + item("b", 1)
                                                    << QStringList{"b", "More"} << QStringList{} << QStringList{"a"} << false;
    QTest::newRow("both rows empty") << more + item("a", 0) << QStringList{} << QStringList{} << QStringList{"a"} << false;
    QTest::newRow("no overflow item warns") << item("a", 1) + item("b", 5) << QStringList{"a"} << QStringList{}
                                            << QStringList{"b"} << true;
    QTest::newRow("invisible item nowhere") << item("a", 1) + "MenuItem { text: \"x\"; visible: false }\n"
                                            << QStringList{"a"} << QStringList{} << QStringList{} << false;
}

void tst_MenuPageWindow::menu_rows()
{
    QFETCH(QByteArray, items);
    QFETCH(QStringList, rowOne);
    QFETCH(QStringList, rowTwo);
    QFETCH(QStringList, overflow);
    QFETCH(bool, warned);
    if (warned)
        WarningGuard::expect(QStringLiteral("Cannot show an overflow button in the on-screen menu. No overflowMenuItem defined in qml!"));
    std::unique_ptr<AbstractMenu> m(menu(items));
    QVERIFY(m);
    QCOMPARE(texts(m->onScreenMenuRowOneItems()), rowOne);
    QCOMPARE(texts(m->onScreenMenuRowTwoItems()), rowTwo);
    QCOMPARE(texts(m->overflowItems()), overflow);
    QVERIFY(!m->isVisible());
    QVERIFY(m->isClosed());
}

// Row one with 3 items and row two with 2: Down from columns 0, 1, 2 lands on 0, 1, 1; Up from
// columns 0, 1 of row two lands on 1, 2.
void tst_MenuPageWindow::menu_keys_workedExample()
{
    std::unique_ptr<AbstractMenu> m(menu(item("a", 1) + item("b", 1) + item("c", 1) + item("d", 2) + item("e", 2)));
    QVERIFY(m);
    m_qml.show(m.get());
    m->open();
    QCOMPARE(m->currentItem()->text(), QStringLiteral("a"));
    QCOMPARE(m->currentItemIndex(), 0);
    QVERIFY(m->currentItem()->isCurrentItem());
    m->forceActiveFocus();
    const QList<QPair<QString, QString>> downs{{"a", "d"}, {"b", "e"}, {"c", "e"}};
    for (const auto &pair : downs) {
        QQmlListProperty<MenuItem> list = m->items();
        m->setCurrentItem(list.at(&list, QStringList{"a", "b", "c", "d", "e"}.indexOf(pair.first)));
        QCOMPARE(m->currentItem()->text(), pair.first);
        QTest::keyClick(m_qml.window(), Qt::Key_Down);
        QCOMPARE(m->currentItem()->text(), pair.second);
    }
    const QList<QPair<QString, QString>> ups{{"d", "b"}, {"e", "c"}};
    for (const auto &pair : ups) {
        QQmlListProperty<MenuItem> list = m->items();
        m->setCurrentItem(list.at(&list, QStringList{"a", "b", "c", "d", "e"}.indexOf(pair.first)));
        QTest::keyClick(m_qml.window(), Qt::Key_Up);
        QCOMPARE(m->currentItem()->text(), pair.second);
    }
}

void tst_MenuPageWindow::menu_leftRightWrap()
{
    std::unique_ptr<AbstractMenu> m(menu(item("a", 1) + item("b", 1) + item("d", 2) + item("e", 2)));
    m_qml.show(m.get());
    m->open();
    m->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Left);
    QCOMPARE(m->currentItem()->text(), QStringLiteral("e"));
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QCOMPARE(m->currentItem()->text(), QStringLiteral("a"));
    // One row in use: Up and Down do nothing.
    std::unique_ptr<AbstractMenu> single(menu(item("a", 1) + item("b", 1)));
    m_qml.show(single.get());
    single->open();
    single->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QCOMPARE(single->currentItem()->text(), QStringLiteral("b"));
}

void tst_MenuPageWindow::menu_openCloseCycle()
{
    std::unique_ptr<AbstractMenu> m(menu(item("a", 1)));
    QSignalSpy opened(m.get(), &AbstractMenu::opened);
    QSignalSpy closed(m.get(), &AbstractMenu::closed);
    m->setOpened();
    QVERIFY(m->isClosed());
    m->open();
    QVERIFY(m->isOpen() && m->isVisible());
    QCOMPARE(opened.count(), 1);
    m->close();
    QVERIFY(m->isClosed() && !m->isVisible());
    QCOMPARE(closed.count(), 1);
    m->setExplicitOpen(true);
    m->setExplicitClose(true);
    m->open();
    QVERIFY(m->isOpening() && !m->isOpen());
    m->close(); // closing while opening does nothing
    QVERIFY(m->isOpening());
    m->setOpened();
    QVERIFY(m->isOpen());
    m->close();
    QVERIFY(m->isClosing());
    m->open(); // opening while closing does nothing
    m->setClosed();
    QVERIFY(m->isClosed());
    QCOMPARE(closed.count(), 2);
}

void tst_MenuPageWindow::menu_triggering()
{
    std::unique_ptr<AbstractMenu> m(menu("overflowMenuItem: MenuItem { text: \"More\" }\n" + item("a", 1) + item("b", 0)
                                         + "MenuItem { text: \"off\"; disabled: true; showInOnScreenMenu: true;"
                                           " onScreenMenuPosition: { \"column\": 2, \"row\": 1 } }\n"));
    QVERIFY(m);
    auto *a = qobject_cast<MenuItem *>(m->onScreenMenuRowOneItems().at(0));
    auto *off = qobject_cast<MenuItem *>(m->onScreenMenuRowOneItems().at(1));
    m->open();
    QSignalSpy offTriggered(off, &AbstractModelItem::triggered);
    off->trigger();
    QVERIFY(m->isOpen());
    QCOMPARE(offTriggered.count(), 0);
    m->overflowMenuItem()->trigger();
    QVERIFY(m->showListMenu() && m->isOpen());
    qobject_cast<MenuItem *>(m->overflowItems().at(0))->trigger();
    QVERIFY(m->isOpen());
    m->close();
    QVERIFY(!m->showListMenu());
    m->open();
    a->trigger();
    QVERIFY(m->isClosed());
    // A request for an overflow item changes nothing but stays requested.
    m->setCurrentItem(qobject_cast<MenuItem *>(m->overflowItems().at(0)));
    m->open();
    QCOMPARE(m->currentItem(), a);
}

// The Menu component opens through its animation, draws its rows and closes with Back.
void tst_MenuPageWindow::menu_component_rendersAndCloses()
{
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Item { width: 320; height: 240; property alias menu: m\n"
        "  Menu { id: m\n" + item("Remove", 1) + item("Add", 1) + item("Edit", 2) + item("Rename", 0) + "} }"));
    QVERIFY(root);
    m_qml.show(root.get());
    auto *m = qvariant_cast<AbstractMenu *>(root->property("menu"));
    QVERIFY(m->explicitOpen() && m->explicitClose());
    m->open();
    QTRY_VERIFY(m->isOpen());
    m->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QCOMPARE(m->currentItem()->text(), QStringLiteral("Add"));
    QTest::qWait(50);
    const QImage image = m_qml.grab(QStringLiteral("menu-open"));
    // Two rows of 48 pixels at the bottom; the current button of row one takes the focused colour.
    QCOMPARE(image.pixelColor(5, 150).rgb(), StyleManager::style()->menuButtonBackgroundNormal().rgb());
    QCOMPARE(image.pixelColor(315, 150).rgb(), StyleManager::style()->menuButtonBackgroundFocused().rgb());
    QCOMPARE(image.pixelColor(5, 235).rgb(), StyleManager::style()->menuButtonBackgroundNormal().rgb());
    QTest::keyClick(m_qml.window(), Qt::Key_B);
    QTRY_VERIFY(m->isClosed());
}

void tst_MenuPageWindow::menu_itemChosenWhileOpening_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("menu key, then Return") << true;
    QTest::newRow("menu key, then a tap") << false;
}

// An item chosen while the menu still slides in (a quick hand, a slow instrument): its page
// opens and the menu closes, as after a choice on the open menu; back on the page, the menu is
// shut and the menu key opens it.
void tst_MenuPageWindow::menu_itemChosenWhileOpening()
{
    QFETCH(bool, byKeys);
    const QString mainPath = m_dir.filePath(QStringLiteral("withmenu.qml"));
    QFile file(mainPath);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
               "Page { pageId: \"main\"; titleText: \"Main\"; titleIconFile: \"icon_folder_15x15.png\"\n"
               "  menu: Menu { id: mainMenu\n"
               "    MenuItem { text: \"Open\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 1, \"row\": 1 }\n"
               "      onTriggered: { mainMenu.close(); ApplicationWindow.pushPage(\"second\", \""
               + pageFile(QStringLiteral("second"), QStringLiteral("Second")).toString().toUtf8() + "\", {}) } }\n"
               "    MenuItem { text: \"Other\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 2, \"row\": 1 } }\n"
               "  } }\n");
    file.close();
    std::unique_ptr<ApplicationWindow> w(window("initialPageSource: \"" + QUrl::fromLocalFile(mainPath).toString().toUtf8()
                                                + "\"\n  onBackKeyReleased: if (pageCount > 1) popPage(currentPage.pageId)\n"));
    QVERIFY(w);
    AbstractPage *page = w->currentPage();
    AbstractMenu *m = page->menu();
    QVERIFY(m && m->explicitOpen());
    QSignalSpy opened(m, &AbstractMenu::opened);
    QSignalSpy closed(m, &AbstractMenu::closed);
    w->forceActiveFocus();
    sendKey(m_qml.window(), Qt::Key_M);
    QVERIFY(m->isOpening());
    if (byKeys) {
        QVERIFY(m->hasActiveFocus());
        sendKey(m_qml.window(), Qt::Key_Return);
    } else {
        qobject_cast<MenuItem *>(m->onScreenMenuRowOneItems().at(0))->trigger();
    }
    QCOMPARE(w->pageCount(), 2);
    QTRY_VERIFY(m->isClosed());
    QVERIFY(!m->isVisible());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(closed.count(), 1);
    // No late end of the opening animation opens it again behind the second page.
    QTest::qWait(2 * m->property("animationDuration").toInt());
    QVERIFY(m->isClosed() && !m->isVisible());
    sendKey(m_qml.window(), Qt::Key_B);
    QCOMPARE(w->currentPage(), page);
    QVERIFY(m->isClosed() && !page->isMenuOpen());
    w->forceActiveFocus();
    sendKey(m_qml.window(), Qt::Key_M);
    QTRY_VERIFY(m->isOpen());
    QVERIFY(m->isVisible());
}

void tst_MenuPageWindow::page_menuAndDrawer()
{
    std::unique_ptr<AbstractPage> page(m_qml.createAs<AbstractPage>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nPage { width: 320; height: 218 }"));
    QVERIFY(page);
    m_qml.show(page.get());
    QVERIFY(page->menuDrawer());
    QVERIFY(!page->menuDrawer()->isVisible());
    page->menuKeyReleasedHandler();
    page->onMenuDrawerClicked();
    auto *m = new AbstractMenu;
    page->setMenu(m);
    QVERIFY(page->menuDrawer()->isVisible());
    QCOMPARE(m->z(), 100.0);
    page->menuKeyReleasedHandler();
    QVERIFY(m->isOpen());
    QVERIFY(page->isMenuOpen());
    page->menuKeyReleasedHandler();
    QVERIFY(m->isClosed());
    m->setExplicitOpen(true);
    page->menuKeyReleasedHandler();
    QVERIFY(m->isOpening());
    page->menuKeyReleasedHandler(); // opening: left alone
    QVERIFY(m->isOpening());
    page->setMenu(nullptr);
    QVERIFY(!page->menuDrawer()->isVisible());
}

// The item base hides the open menu while it takes the page down: the page must not hear of it.
void tst_MenuPageWindow::page_destroyedWithOpenMenu()
{
    std::unique_ptr<AbstractPage> page(m_qml.createAs<AbstractPage>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nPage { width: 320; height: 218 }"));
    QVERIFY(page);
    m_qml.show(page.get());
    QPointer<AbstractMenu> m = new AbstractMenu;
    page->setMenu(m);
    page->menuKeyReleasedHandler();
    QVERIFY(m->isOpen());
    QVERIFY(m->isVisible());
    page.reset();
    // The page owned the menu it was given.
    QVERIFY(!m);
}

void tst_MenuPageWindow::page_backClosesDialogAndMenu()
{
    std::unique_ptr<AbstractPage> page(m_qml.createAs<AbstractPage>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Page { width: 320; height: 218\n"
        "  dialogs: [ AlertDialog { messageText: \"Remove?\" }, Dialog { } ]\n"
        "  menu: Menu { MenuItem { text: \"a\"; showInOnScreenMenu: true; onScreenMenuPosition: { \"column\": 1, \"row\": 1 } } } }"));
    QVERIFY2(page, qPrintable(m_qml.errors()));
    m_qml.show(page.get());
    QQmlListProperty<AbstractDialog> dialogs = page->dialogs();
    auto *alert = dialogs.at(&dialogs, 0);
    auto *other = dialogs.at(&dialogs, 1);
    AbstractMenu *m = page->menu();
    m->open();
    QTRY_VERIFY(m->isOpen());
    // Opening a dialog closes the visible menu.
    alert->open({{QStringLiteral("titleText"), QStringLiteral("Confirm deletion")}});
    QVERIFY(page->isDialogOpen());
    QCOMPARE(page->dialog(), alert);
    QTRY_VERIFY(m->isClosed());
    m_qml.grab(QStringLiteral("page-alertdialog"));
    // A second dialog replaces the first.
    other->open();
    QVERIFY(!alert->isVisible());
    QCOMPARE(page->dialog(), other);
    // Showing the menu closes the dialog; Back then closes the menu too.
    m->open();
    QVERIFY(!page->isDialogOpen());
    QTRY_VERIFY(m->isOpen());
    alert->open();
    page->backKeyReleasedHandler();
    QVERIFY(!page->isDialogOpen());
    // The dialog takes B itself.
    alert->open();
    QSignalSpy dismissed(alert, &AbstractDialog::dismissed);
    QTest::keyClick(m_qml.window(), Qt::Key_B);
    QCOMPARE(dismissed.count(), 1);
    QVERIFY(!alert->isVisible());
    // Cleared dialogs stay alive but no longer change the page.
    page->clearDialogs();
    other->open();
    QVERIFY(!page->isDialogOpen());
}

// One press of Return is one action: the press that opens a question does not answer it with
// its release on the question's focused button; the next press does.
void tst_MenuPageWindow::page_returnThatOpensADialogDoesNotAnswerIt()
{
    std::unique_ptr<AbstractPage> page(m_qml.createAs<AbstractPage>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Page { width: 320; height: 218; property int yes: 0; property int no: 0; defaultFocusItem: opener\n"
        "  dialogs: [ AlertDialog { id: question; objectName: \"question\"; onAccepted: yes++; onRejected: no++ } ]\n"
        "  Item { id: opener; focus: true; width: 10; height: 10\n"
        "    Keys.onReturnPressed: question.open({ \"messageText\": \"Save test result?\", \"acceptButtonText\": \"Yes\",\n"
        "                                          \"rejectButtonText\": \"No\", \"defaultButton\": \"acceptButton\" }) } }"));
    QVERIFY2(page, qPrintable(m_qml.errors()));
    m_qml.show(page.get());
    auto *opener = page->property("defaultFocusItem").value<QQuickItem *>();
    QVERIFY(opener);
    opener->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QVERIFY(page->isDialogOpen());
    QCOMPARE(page->property("yes").toInt(), 0);
    QCOMPARE(page->property("no").toInt(), 0);
    // the question's default answer takes the next press
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(page->property("yes").toInt(), 1);
    QVERIFY(!page->isDialogOpen());
    // Left and Return: the other answer
    opener->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QVERIFY(page->isDialogOpen());
    QTest::keyClick(m_qml.window(), Qt::Key_Left);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(page->property("no").toInt(), 1);
    QCOMPARE(page->property("yes").toInt(), 1);
}

void tst_MenuPageWindow::page_dialogClosedWhileHidden()
{
    AbstractPage page;
    auto *dialog = new AbstractDialog;
    page.appendDialog(dialog);
    dialog->open();
    QVERIFY(page.isDialogOpen());
    page.setVisible(false);
    WarningGuard::expect(QStringLiteral("Couldn't set focus after closing the dialog."));
    dialog->close();
    QVERIFY(!page.isDialogOpen());
    QCOMPARE(page.dialog(), nullptr);
}

// Dialogs and menu items destroyed from outside leave the page and the menu; the back key and a
// rebuild after that do not touch them.
void tst_MenuPageWindow::destroyedDialogsAndItemsAreForgotten()
{
    AbstractPage page;
    auto *dialog = new AbstractDialog;
    page.appendDialog(dialog);
    dialog->open();
    QVERIFY(page.isDialogOpen());
    delete dialog;
    QVERIFY(!page.isDialogOpen());
    QQmlListProperty<AbstractDialog> dialogs = page.dialogs();
    QCOMPARE(dialogs.count(&dialogs), 0);
    page.backKeyReleasedHandler();

    std::unique_ptr<AbstractMenu> m(menu("overflowMenuItem: MenuItem { text: \"More\" }\n" + item("a", 1) + item("b", 0)));
    QVERIFY(m);
    m->open();
    delete m->overflowMenuItem();
    delete qobject_cast<MenuItem *>(m->overflowItems().at(0));
    QCOMPARE(texts(m->onScreenMenuRowOneItems()), QStringList{"a"});
    QVERIFY(m->overflowItems().isEmpty());
    delete m->currentItem();
    QVERIFY(m->onScreenMenuRowOneItems().isEmpty());
    m->forceActiveFocus();
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(m.get(), &enter);
    m->close();
    QVERIFY(m->isClosed());
}

void tst_MenuPageWindow::statusBar_transparencyAndMode_data()
{
    QTest::addColumn<double>("transparency");
    QTest::addColumn<double>("opacity");
    QTest::newRow("quarter") << 0.25 << 0.75;
    QTest::newRow("above one") << 1.5 << 0.0;
    QTest::newRow("negative") << -1.0 << 1.0;
    QTest::newRow("NaN") << qQNaN() << 1.0;
}

void tst_MenuPageWindow::statusBar_transparencyAndMode()
{
    QFETCH(double, transparency);
    QFETCH(double, opacity);
    AbstractStatusBar bar;
    bar.setTransparency(transparency);
    QCOMPARE(bar.opacity(), opacity);
    QCOMPARE(bar.titleSeparator(), QStringLiteral(":"));
    bar.setDisplayMode(AbstractStatusBar::Off);
    QVERIFY(!bar.isVisible());
    bar.setDisplayMode(AbstractStatusBar::Normal);
    QVERIFY(bar.isVisible());
}

QUrl tst_MenuPageWindow::pageFile(const QString &name, const QString &title)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".qml"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nPage { pageId: \"fromQml\"; titleText: \""
                   + title.toUtf8() + "\"; titleIconFile: \""
                   + (name == QLatin1String("network") ? "icon_configuration_15x15.png" : "icon_folder_15x15.png") + "\"\n"
                   "  property int ticks: 0\n  onUpdateResultData: ticks++ }\n");
    }
    return QUrl::fromLocalFile(path);
}

ApplicationWindow *tst_MenuPageWindow::homeWindow(QObject &adapter)
{
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), &adapter);
    return m_qml.createAs<ApplicationWindow>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "ZelApplicationWindow { width: 320; height: 240; initialPageSource: \"" + pageFile("home", "Home").toString().toUtf8() + "\" }");
}

ApplicationWindow *tst_MenuPageWindow::window(const QByteArray &extra)
{
    ApplicationWindow *w = m_qml.createAs<ApplicationWindow>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "ApplicationWindow { width: 320; height: 240; statusBar: StatusBar { }\n"
        "  notificationPopup: NotificationPopup { width: 300 }\n" + extra + "}");
    if (w)
        m_qml.show(w);
    return w;
}

void tst_MenuPageWindow::window_pushPop()
{
    std::unique_ptr<ApplicationWindow> w(window("initialPageSource: \"" + pageFile("home", "Home").toString().toUtf8() + "\""));
    QVERIFY(w);
    QCOMPARE(w->pageCount(), 1);
    QCOMPARE(w->currentPage()->pageId(), QStringLiteral("initialPageId"));
    const QUrl a = pageFile(QStringLiteral("a"), QStringLiteral("A"));
    QSignalSpy count(w.get(), &ApplicationWindow::pageCountChanged);
    w->pushPage(QStringLiteral("a"), a);
    w->pushPage(QStringLiteral("a"), a, {{QStringLiteral("titleText"), QStringLiteral("Second")}});
    QCOMPARE(w->pageCount(), 3);
    QCOMPARE(w->currentPage()->titleText(), QStringLiteral("Second"));
    QCOMPARE(w->currentPage()->pageId(), QStringLiteral("a"));
    QPointer<AbstractPage> top = w->currentPage();
    w->popPage(QStringLiteral("a"));
    QCOMPARE(w->pageCount(), 2);
    QTRY_VERIFY(top.isNull());
    w->popPage();
    QCOMPARE(w->pageCount(), 2);
    w->pushPage(QStringLiteral("b"), a);
    w->popAllPages();
    QCOMPARE(w->pageCount(), 1);
    QVERIFY(w->currentPage()->isVisible());
    w->popPage(0);
    QCOMPARE(w->pageCount(), 1);
    w->setPreserveInitialPage(false);
    w->popAllPages();
    QCOMPARE(w->pageCount(), 0);
    QCOMPARE(w->currentPage(), nullptr);
    QCOMPARE(w->pageItem(), nullptr);
    QCOMPARE(count.count(), 6);
    // A resource page and a component that is not a page.
    w->pushPage(QStringLiteral("powermenu"), QUrl(QStringLiteral("qrc:/V2Ui/Quolm/Zel/Shared/Components/PowerMenuPage.qml")));
    QCOMPARE(w->pageCount(), 1);
    WarningGuard::expect(QStringLiteral("The created component is not of type AbstractPage. "));
    w->pushPage(QStringLiteral("x"), QUrl(QStringLiteral("qrc:/V2Ui/Quolm/Zel/Framework/Components/HorizontalSeparator.qml")));
    QCOMPARE(w->pageCount(), 1);
}

void tst_MenuPageWindow::window_uninitialisedRefusesPushes()
{
    ApplicationWindow w;
    WarningGuard::expect(QStringLiteral("The page couldn't be pushed to the page stack."));
    w.pushPage(QStringLiteral("a"), pageFile(QStringLiteral("a"), QStringLiteral("A")));
    QCOMPARE(w.pageCount(), 0);
    WarningGuard::expect(QStringLiteral("Initialization failed. Argument 'qmlEngine'' cannot be NULL."));
    w.init(nullptr);
    w.pushPage(QStringLiteral("a"), pageFile(QStringLiteral("a"), QStringLiteral("A")));
    QCOMPARE(w.pageCount(), 0);
    // With an engine the window accepts pages.
    w.init(m_qml.engine());
    w.pushPage(QStringLiteral("a"), pageFile(QStringLiteral("a"), QStringLiteral("A")));
    QCOMPARE(w.pageCount(), 1);
}

// Pages from local files: an existing file is pushed, a missing one refused.
void tst_MenuPageWindow::window_localFilePages_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("id");
    QTest::newRow("existing file") << true << QStringLiteral("p");
    QTest::newRow("missing file") << false << QStringLiteral("p");
    QTest::newRow("empty id") << true << QString();
}

void tst_MenuPageWindow::window_localFilePages()
{
    QFETCH(bool, exists);
    QFETCH(QString, id);
    std::unique_ptr<ApplicationWindow> w(window());
    const QUrl url = exists ? pageFile(QStringLiteral("local"), QStringLiteral("Local"))
                            : QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.qml")));
    const bool pushed = exists && !id.isEmpty();
    if (!pushed)
        WarningGuard::expect(QStringLiteral("The page couldn't be pushed to the page stack."));
    w->pushPage(id, url);
    QCOMPARE(w->pageCount(), pushed ? 1 : 0);
}

void tst_MenuPageWindow::window_titleAndLayout()
{
    std::unique_ptr<ApplicationWindow> w(window());
    w->pushPage(QStringLiteral("home"), pageFile(QStringLiteral("home"), QStringLiteral("Home")));
    QCOMPARE(w->statusBar()->titleText(), QStringLiteral("Home"));
    w->pushPage(QStringLiteral("settings"), pageFile(QStringLiteral("settings"), QStringLiteral("Settings")));
    w->pushPage(QStringLiteral("network"), pageFile(QStringLiteral("network"), QStringLiteral("Network")));
    QCOMPARE(w->statusBar()->titleText(), QStringLiteral("Settings > Network"));
    QCOMPARE(w->statusBar()->titleIconFile(), QStringLiteral("icon_configuration_15x15.png"));
    w->currentPage()->setTitleText(QStringLiteral("Wi-Fi"));
    QCOMPARE(w->statusBar()->titleText(), QStringLiteral("Settings > Wi-Fi"));
    QCOMPARE(w->currentPage()->y(), 22.0);
    QCOMPARE(w->currentPage()->height(), 218.0);
    m_qml.grab(QStringLiteral("window-pages"));
    w->setFullscreenModeEnabled(true);
    QCOMPARE(w->currentPage()->y(), 22.0); // until the next layout
    w->popPage(QStringLiteral("network"));
    QCOMPARE(w->currentPage()->y(), 0.0);
    QCOMPARE(w->currentPage()->height(), 240.0);
    w->setFullscreenModeEnabled(false);
    w->statusBar()->setVisible(false);
    w->setHeight(239);
    QCOMPARE(w->currentPage()->y(), 0.0);
}

void tst_MenuPageWindow::window_delayedPop()
{
    std::unique_ptr<ApplicationWindow> w(window());
    const QUrl url = pageFile(QStringLiteral("d"), QStringLiteral("D"));
    w->pushPage(QStringLiteral("home"), url);
    w->pushPage(QStringLiteral("x"), url);
    w->popPage(QStringLiteral("x"), 200);
    WarningGuard::expect(QStringLiteral("A delayed page pop is currently active. Popping a page manually is not possible."));
    w->popPage(1);
    QCOMPARE(w->pageCount(), 2);
    w->pushPage(QStringLiteral("y"), url);
    QTRY_COMPARE(w->pageCount(), 1);
    w->popPage(QStringLiteral("home"));
    QCOMPARE(w->pageCount(), 1);
}

void tst_MenuPageWindow::window_keys()
{
    std::unique_ptr<ApplicationWindow> w(window());
    w->forceActiveFocus();
    QSignalSpy back(w.get(), &ApplicationWindow::backKeyReleased);
    QSignalSpy home(w.get(), &ApplicationWindow::homeKeyReleased);
    QSignalSpy menu(w.get(), &ApplicationWindow::menuKeyReleased);
    QSignalSpy power(w.get(), &ApplicationWindow::powerKeyPressed);
    QSignalSpy store(w.get(), &ApplicationWindow::storeKeyReleased);
    QSignalSpy workflow(w.get(), &ApplicationWindow::workflowKeyReleased);
    QSignalSpy screenshot(w.get(), &ApplicationWindow::screenshotKeyPressed);
    for (int key : {Qt::Key_B, Qt::Key_Back, Qt::Key_H, Qt::Key_Home, Qt::Key_M, Qt::Key_Menu, Qt::Key_MenuKB,
                    Qt::Key_P, Qt::Key_S, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_X})
        sendKey(m_qml.window(), key);
    QCOMPARE(back.count(), 2);
    QCOMPARE(home.count(), 2);
    QCOMPARE(menu.count(), 3);
    QCOMPARE(power.count(), 1);
    QCOMPARE(store.count(), 2);
    QCOMPARE(workflow.count(), 1);
    QCOMPARE(screenshot.count(), 1);
    // Auto-repeated keys are swallowed without a signal.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(m_qml.window(), &repeated);
    QVERIFY(repeated.isAccepted());
    QCOMPARE(back.count(), 2);
    // The window's Back reaches the current page: its menu closes.
    w->pushPage(QStringLiteral("m"), pageFile(QStringLiteral("m"), QStringLiteral("M")));
    auto *m = new AbstractMenu;
    w->currentPage()->setMenu(m);
    w->forceActiveFocus();
    sendKey(m_qml.window(), Qt::Key_M);
    QVERIFY(m->isOpen());
    m->setFocus(false);
    w->forceActiveFocus();
    sendKey(m_qml.window(), Qt::Key_H);
    QCOMPARE(home.count(), 3);
    w->backKeyReleased();
    QVERIFY(m->isClosed());
}

// The back key that pops the top page leaves the page below, and the dialog open on it, as they
// are: the dialog has the keys again, and the next back key closes it.
void tst_MenuPageWindow::window_backKeyPopsOnlyTheTopPage()
{
    std::unique_ptr<ApplicationWindow> w(
        window("  onBackKeyReleased: if (pageCount > 1 && !currentPage.isDialogOpen) popPage(currentPage.pageId)\n"));
    QVERIFY(w);
    w->pushPage(QStringLiteral("a"), pageFile(QStringLiteral("a"), QStringLiteral("A")));
    AbstractPage *a = w->currentPage();
    auto *dialog = new AbstractDialog;
    dialog->setParentItem(a);
    a->appendDialog(dialog);
    dialog->open();
    QVERIFY(a->isDialogOpen());
    w->pushPage(QStringLiteral("b"), pageFile(QStringLiteral("b"), QStringLiteral("B")));
    QCOMPARE(w->currentPage()->pageId(), QStringLiteral("b"));
    sendKey(m_qml.window(), Qt::Key_B);
    QCOMPARE(w->currentPage(), a);
    QVERIFY(a->isDialogOpen());
    QVERIFY(dialog->hasActiveFocus());
    sendKey(m_qml.window(), Qt::Key_B);
    QVERIFY(!a->isDialogOpen());
    QCOMPARE(w->currentPage(), a);
}

void tst_MenuPageWindow::window_updateTicks()
{
    std::unique_ptr<ApplicationWindow> w(window("updateResultsInterval: 20"));
    w->pushPage(QStringLiteral("t"), pageFile(QStringLiteral("t"), QStringLiteral("T")));
    AbstractPage *page = w->currentPage();
    QSignalSpy barTicks(w->statusBar(), &AbstractStatusBar::updateResultData);
    QTRY_VERIFY(page->property("ticks").toInt() >= 2);
    QVERIFY(barTicks.count() >= 1);
    w->setIsVisibleApp(false);
    QVERIFY(!w->isUpdating());
    w->setIsVisibleApp(true);
    QVERIFY(w->isUpdating());
    page->setVisible(false);
    const int ticks = page->property("ticks").toInt();
    QTest::qWait(80);
    QCOMPARE(page->property("ticks").toInt(), ticks);
    // A status bar set after completion takes over the ticks; the old one is deleted at once.
    QPointer<AbstractStatusBar> old = w->statusBar();
    auto *bar = new AbstractStatusBar;
    w->setStatusBar(bar);
    QVERIFY(old.isNull());
    QCOMPARE(bar->parentItem(), w.get());
    QCOMPARE(bar->z(), 1000.0);
    QSignalSpy newTicks(bar, &AbstractStatusBar::updateResultData);
    QTRY_VERIFY(newTicks.count() >= 1);
}

void tst_MenuPageWindow::attached_placeholder()
{
    std::unique_ptr<QObject> outside(m_qml.create(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Item { property var w: ApplicationWindow.window; property int pages: ApplicationWindow.window.pageCount }"));
    QVERIFY2(outside, qPrintable(m_qml.errors()));
    ApplicationWindow *placeholder = ApplicationWindowAttached::placeholderWindow();
    QVERIFY(placeholder);
    QCOMPARE(qvariant_cast<ApplicationWindow *>(outside->property("w")), placeholder);
    QCOMPARE(outside->property("pages").toInt(), 0);
    outside.reset();
    QCOMPARE(ApplicationWindowAttached::placeholderWindow(), nullptr);
    // Inside a window the attached object reaches that window and pushes pages on it.
    std::unique_ptr<ApplicationWindow> w(window("Item { objectName: \"child\"; Component.onCompleted: ApplicationWindow.pushPage(\"c\", \""
                                                + pageFile("c", "C").toString().toUtf8() + "\") }"));
    QVERIFY(w);
    QCOMPARE(w->pageCount(), 1);
    // An object that is no item, in a list property of an item inside the window (the rows of a
    // page), reaches the window too.
    std::unique_ptr<ApplicationWindow> w2(window("Item { objectName: \"rows\"; property list<QtObject> entries: [\n"
                                                 "  QtObject { function push() { ApplicationWindow.pushPage(\"d\", \""
                                                 + pageFile("d", "D").toString().toUtf8() + "\") } } ] }"));
    QVERIFY(w2);
    QQuickItem *rows = w2->findChild<QQuickItem *>(QStringLiteral("rows"));
    QVERIFY(rows);
    QQmlListReference entries(rows, "entries");
    QCOMPARE(entries.count(), 1);
    QMetaObject::invokeMethod(entries.at(0), "push");
    QCOMPARE(w2->pageCount(), 1);
    QCOMPARE(w2->currentPage()->pageId(), QStringLiteral("d"));
}

// The window every GUI declares, against a stand-in view adapter: keys become adapter calls and
// the framework pages.
void tst_MenuPageWindow::zelWindow_handlers()
{
    FakeAdapter adapter;
    std::unique_ptr<ApplicationWindow> w(homeWindow(adapter));
    QVERIFY2(w, qPrintable(m_qml.errors()));
    m_qml.show(w.get());
    w->forceActiveFocus();
    QVERIFY(w->isVisibleApp());
    // the lasers on: the status bar's warning blinks while the window is on the display
    QObject *blink = w->findChild<QObject *>(QStringLiteral("laserWarningBlink"));
    QVERIFY(blink);
    QVERIFY(blink->property("running").toBool());
    // A tick of the status bar reads its power values and the time in one round and shows them.
    const int rounds = adapter.statusBarRounds;
    emit w->statusBar()->updateResultData();
    QCOMPARE(adapter.statusBarRounds, rounds + 1);
    QCOMPARE(w->statusBar()->property("batteryPercentage").toInt(), 57);
    QVERIFY(w->statusBar()->property("batteryPresent").toBool());
    QVERIFY(w->statusBar()->property("batteryCharging").toBool());
    QVERIFY(w->statusBar()->property("externalPower").toBool());
    QCOMPARE(w->statusBar()->property("currentTime").toString(), QStringLiteral("1:05 PM"));
    // Power pushes the power-off page; Back pops it again.
    QTest::keyPress(m_qml.window(), Qt::Key_P);
    QCOMPARE(w->currentPage()->pageId(), QStringLiteral("powermenu"));
    m_qml.grab(QStringLiteral("zelwindow-powermenu"));
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(adapter.calls.last(), QStringLiteral("shutdown"));
    w->forceActiveFocus();
    QTest::keyRelease(m_qml.window(), Qt::Key_B);
    QCOMPARE(w->pageCount(), 1);
    // Store while storing is impossible: a notification, no page.
    QTest::keyClick(m_qml.window(), Qt::Key_S);
    QVERIFY(w->notificationPopup()->isVisible());
    QCOMPARE(w->notificationPopup()->text(), QStringLiteral("Saving results is not possible."));
    QCOMPARE(w->pageCount(), 1);
    // Home and workflow switch applications.
    sendKey(m_qml.window(), Qt::Key_Home);
    QCOMPARE(adapter.calls.last(), QStringLiteral("setVisibleAppId SYSTEM"));
    sendKey(m_qml.window(), Qt::Key_F6);
    QCOMPARE(adapter.calls.last(), QStringLiteral("setVisibleAppId RAZEDU"));
    // Hidden application: no update ticks, and no power page.
    adapter.currentVisibleAppId = QStringLiteral("SYSTEM");
    emit adapter.currentVisibleAppIdChanged();
    QVERIFY(!w->isVisibleApp());
    QVERIFY(!w->isUpdating());
    QVERIFY(!blink->property("running").toBool());
    QTest::keyPress(m_qml.window(), Qt::Key_P);
    QCOMPARE(w->pageCount(), 1);
    w.reset();
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), nullptr);
}

// The laser warning's blink shows the other colour's picture: yellow 700 ms, red 300 ms, one
// picture shown at a time, at the same place. No picture's source changes on a blink (before:
// the one picture's source turned, and was looked up and its texture changed, on every blink).
void tst_MenuPageWindow::statusBar_laserBlinkLoadsNoPicture()
{
    FakeAdapter adapter;
    std::unique_ptr<ApplicationWindow> w(homeWindow(adapter));
    QVERIFY2(w, qPrintable(m_qml.errors()));
    m_qml.show(w.get());
    QObject *blink = w->statusBar()->findChild<QObject *>(QStringLiteral("laserWarningBlink"));
    QVERIFY(blink);
    QVERIFY(blink->property("running").toBool());
    QList<QQuickItem *> pictures;
    for (QQuickItem *item : w->statusBar()->findChildren<QQuickItem *>()) {
        if (item->property("source").toUrl().toString().contains(QStringLiteral("icon_laser-alert_15x15.png")))
            pictures << item;
    }
    QVERIFY(!pictures.isEmpty());
    std::vector<std::unique_ptr<QSignalSpy>> sourceChanges;
    for (QQuickItem *picture : qAsConst(pictures))
        sourceChanges.push_back(std::make_unique<QSignalSpy>(picture, SIGNAL(sourceChanged(QUrl))));
    auto shown = [&]() -> QString {
        QStringList colours;
        for (QQuickItem *picture : qAsConst(pictures)) {
            if (picture->isVisible()) {
                const QString source = picture->property("source").toUrl().toString();
                colours << (source.contains(QStringLiteral("yellow-medium")) ? QStringLiteral("yellow")
                            : source.contains(QStringLiteral("red-medium")) ? QStringLiteral("red") : source);
                const QPointF at = picture->mapToScene(QPointF());
                colours << QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(picture->width()).arg(picture->height());
            }
        }
        return colours.join(QLatin1Char(' '));
    };
    const QString yellowAt = shown();
    QVERIFY2(yellowAt.startsWith(QStringLiteral("yellow ")), qPrintable(yellowAt));
    QCOMPARE(blink->property("interval").toInt(), 700);
    const int blinks = 6;
    for (int i = 1; i <= blinks; ++i) {
        QMetaObject::invokeMethod(blink, "triggered");
        const bool red = i % 2 != 0;
        QCOMPARE(shown(), QString(yellowAt).replace(QStringLiteral("yellow"), red ? QStringLiteral("red") : QStringLiteral("yellow")));
        QCOMPARE(blink->property("interval").toInt(), red ? 300 : 700);
    }
    int changes = 0;
    for (const auto &spy : sourceChanges)
        changes += spy->count();
    QCOMPARE(changes, 0);
    // Stopped on red, the warning shows yellow again.
    QMetaObject::invokeMethod(blink, "triggered");
    QVERIFY(shown().startsWith(QStringLiteral("red ")));
    adapter.currentVisibleAppId = QStringLiteral("SYSTEM");
    emit adapter.currentVisibleAppIdChanged();
    QVERIFY(!blink->property("running").toBool());
    QCOMPARE(shown(), yellowAt);
    w.reset();
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), nullptr);
}

// On the screenshot page, pulling the chosen stick while the other is present moves the choice.
void tst_MenuPageWindow::screenshotPage_stickFollowsPresence()
{
    FakeAdapter adapter;
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), &adapter);
    std::unique_ptr<ApplicationWindow> w(window());
    w->pushPage(QStringLiteral("screenshot"), QUrl(QStringLiteral("qrc:/V2Ui/Quolm/Zel/Framework/Components/ScreenshotPage.qml")));
    QCOMPARE(w->pageCount(), 1);
    adapter.usb1 = false;
    emit adapter.usbChanged();
    QCOMPARE(adapter.device, QStringLiteral("USB2"));
    adapter.usb2 = false;
    adapter.usb1 = false;
    emit adapter.usbChanged();
    QCOMPARE(adapter.device, QStringLiteral("USB2"));
    m_qml.grab(QStringLiteral("screenshotpage-nostick"));
    w.reset();
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), nullptr);
}

void tst_MenuPageWindow::saveResultPage_savedOnlyWhenTaken_data()
{
    QTest::addColumn<bool>("storeOk");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("writtenInTime");
    QTest::addColumn<bool>("renameOk");
    QTest::newRow("written, taken") << true << false << false << true;
    QTest::newRow("written, refused") << true << false << false << false;
    QTest::newRow("writing, then taken") << true << true << true << true;
    QTest::newRow("writing, then refused") << true << true << true << false;
    QTest::newRow("writing past the wait") << true << true << false << true;
    QTest::newRow("store refused") << false << false << false << true;
}

// The store key and Save against the process's answers: no save page for a store the process
// refused; Save renames only once the temporary set is written, and says "successfully" (and
// closes, raising the label's index) only when the rename was taken; otherwise the user is told,
// the page stays and Save can be pressed again.
void tst_MenuPageWindow::saveResultPage_savedOnlyWhenTaken()
{
    QFETCH(bool, storeOk);
    QFETCH(bool, writing);
    QFETCH(bool, writtenInTime);
    QFETCH(bool, renameOk);
    FakeAdapter adapter;
    std::unique_ptr<QObject> project(m_qml.createAs<QObject>(
        "import QtQuick 2.15\nQtObject { property string type: \"STANDARD\"; property string labelIdPrefix: \"Link\";"
        " property int labelIdIndex: 4; property bool labelIdAutoIncrement: true }"));
    QVERIFY2(project, qPrintable(m_qml.errors()));
    adapter.activeProject = project.get();
    adapter.canStoreTestResults = true;
    adapter.storeOk = storeOk;
    adapter.renameOk = renameOk;
    std::unique_ptr<ApplicationWindow> w(homeWindow(adapter));
    QVERIFY2(w, qPrintable(m_qml.errors()));
    m_qml.show(w.get());
    w->forceActiveFocus();
    sendKey(m_qml.window(), Qt::Key_S);
    QCOMPARE(adapter.calls, QStringList{QStringLiteral("store")});
    if (!storeOk) {
        QCOMPARE(w->pageCount(), 1);
        QCOMPARE(w->notificationPopup()->text(), QStringLiteral("Saving results is not possible."));
        w.reset();
        m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), nullptr);
        return;
    }
    QCOMPARE(w->currentPage()->pageId(), QStringLiteral("saveresult"));
    QObject *page = w->currentPage();
    page->setProperty("storingWaitMs", writtenInTime ? 60000 : 300);
    adapter.isStoringTestResults = writing;
    emit adapter.isStoringTestResultsChanged();
    const QStringList saved{QStringLiteral("store"), QStringLiteral("storeRename Link4")};
    sendKey(m_qml.window(), Qt::Key_S);
    if (writing) {
        // nothing renamed while the set is written, and nothing said to be saved
        QCOMPARE(adapter.calls, QStringList{QStringLiteral("store")});
        QCOMPARE(w->notificationPopup()->text(), QStringLiteral("Saving <strong>Link4</strong> ..."));
        if (writtenInTime) {
            adapter.isStoringTestResults = false;
            emit adapter.isStoringTestResultsChanged();
        } else {
            QTRY_COMPARE(w->notificationPopup()->text(), QStringLiteral("Test result <strong>Link4</strong> couldn't be saved."));
            // the set written after the user was told: nothing renamed behind the user's back
            adapter.isStoringTestResults = false;
            emit adapter.isStoringTestResultsChanged();
            QCOMPARE(adapter.calls, QStringList{QStringLiteral("store")});
            sendKey(m_qml.window(), Qt::Key_S);
        }
    }
    QCOMPARE(adapter.calls, saved);
    if (!renameOk) {
        QCOMPARE(w->notificationPopup()->text(), QStringLiteral("Test result <strong>Link4</strong> couldn't be saved."));
        QCOMPARE(w->notificationPopup()->property("backgroundColor").value<QColor>(),
                 page->property("style").value<QObject *>()->property("colorRedMedium").value<QColor>());
        // Save again, taken this time
        adapter.renameOk = true;
        sendKey(m_qml.window(), Qt::Key_S);
        QCOMPARE(adapter.calls, saved + QStringList{QStringLiteral("storeRename Link4")});
    }
    QCOMPARE(w->notificationPopup()->text(), QStringLiteral("Saved <strong>Link4</strong> successfully."));
    QTRY_COMPARE(w->pageCount(), 1);
    // shown for its own 3 s, not for what was left of the wait's notification
    QTRY_VERIFY_WITH_TIMEOUT(!w->notificationPopup()->isVisible(), 8000);
    QCOMPARE(project->property("labelIdIndex").toInt(), 5);
    w.reset();
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), nullptr);
}

QML_TEST_MAIN(tst_MenuPageWindow)
#include "tst_menupagewindow.moc"
