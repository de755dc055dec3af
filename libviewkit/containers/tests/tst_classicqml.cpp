#include "actioncontainer.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "guimain.h"
#include "messagecapture.h"
#include "resultcontainer.h"
#include "setupcontainer.h"
#include "setupmapiteminterface.h"
#include "tempinstrumentroot.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QColor>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QThread>
#include <QSignalSpy>

#include <csignal>
#include <thread>

namespace {
const QString exampleService = QStringLiteral("com.norv.wyx.app.exmp");

// One stored result as the example program's storage list shows it.
class StorageRow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fiberID MEMBER fiberID CONSTANT)
    Q_PROPERTY(QString internalID MEMBER internalID CONSTANT)
    Q_PROPERTY(QString date MEMBER date CONSTANT)

public:
    QString fiberID;
    QString internalID;
    QString date;
};

// The example program's setup container: one row per stored-result name ("<fiber id>.<number>").
class ExampleSetup : public SetupContainer
{
public:
    using SetupContainer::SetupContainer;
    using SetupContainer::updateStorageModel;

    void updateStorageModel(QString, int, int, QStringList) override
    {
        qDeleteAll(m_storageModel);
        m_storageModel.clear();
        for (const QString &name : storageNames()) {
            auto *row = new StorageRow;
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            row->fiberID = dot < 0 ? name : name.left(dot);
            row->internalID = dot < 0 ? QString() : name.mid(dot + 1);
            m_storageModel << row;
        }
        if (!storageModelUpdateSuspended())
            emit storageModelChanged();
    }
};

QStringList warnings(const MessageCapture &capture)
{
    QStringList out;
    for (const auto &message : capture.typedMessages()) {
        if (message.first != QtDebugMsg && message.first != QtInfoMsg)
            out << message.second;
    }
    return out;
}
// The visible item of that name below parent (Repeater items are no QObject children of it).
QQuickItem *findVisibleItem(QQuickItem *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    if (parent->objectName() == name && parent->isVisible())
        return parent;
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisibleItem(child, name))
            return found;
    }
    return nullptr;
}

// The scene rectangle of an item.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
}

// The classic QML component set against the example measurement program and the fake system
// process: every component loads without a warning, and the main window of a classic GUI runs
// the store flow from the keyboard. Each step is grabbed to <build>/test-artifacts/classic/.
class tst_ClassicQml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void components_loadWithoutWarnings_data();
    void components_loadWithoutWarnings();
    void fiberIdSplit_data();
    void fiberIdSplit();
    void inputValidation_data();
    void inputValidation();
    void keyGrid_skipsHiddenKeys_data();
    void keyGrid_skipsHiddenKeys();
    void listRow_valueText_data();
    void listRow_valueText();

    void mainWindow_firstViewMakesGuiReady();
    void storeFlow_withKeys();
    void storeDialog_keepsAStoredLabel();
    void storeDialog_tellsApplicationsOfOneNameApart();
    void subViewsAndDialogs();
    void menuArrow_foldsTheMenuAndFollowsTheBackground();
    void numberKeypad_minusByTouchAndRowsUncovered_data();
    void numberKeypad_minusByTouchAndRowsUncovered();
    void numberKeypad_typingReplacesTheValue_data();
    void numberKeypad_typingReplacesTheValue();
    void fiberIdDialog_lettersAreText_data();
    void fiberIdDialog_lettersAreText();
    void measData_deleteSelected_announcesOnce();
    void reportsView_generateAndExport();
    void storageShow_opensStoredResults();
    void laserWarning_blinksOnlyOnTheDisplay();
    void storeKey_beforeLoading_opensAfterLoading();
    void microscopeKey_switchesApplication();
    void messages_notQueuedTwice();
    void browser_showsReportsFromTheReportsFolderOnly_data();
    void browser_showsReportsFromTheReportsFolderOnly();
    // Last: its stores add to the results the tests before count.
    void storeDialog_typedFiberIdKeptAndCountedOn_data();
    void storeDialog_typedFiberIdKeptAndCountedOn();
    // Last but one: it stops and starts the example program (and clears what that logged).
    void storeFlow_processGoneDuringTheStore();
    void noWarnings();

private:
    QQuickItem *item(const char *name) const
    {
        return m_main->view()->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    QObject *object(const char *name) const
    {
        return m_main->view()->rootObject()->findChild<QObject *>(QString::fromLatin1(name));
    }
    void grab(const QString &name);
    void key(int key);

    TempInstrumentRoot m_root;
    ServiceProcess m_system;
    ServiceProcess m_power;
    ServiceProcess m_example;
    MessageCapture *m_capture = nullptr;
    ActionContainer *m_actions = nullptr;
    ExampleSetup *m_setup = nullptr;
    ResultContainer *m_results = nullptr;
    GuiMain *m_main = nullptr;
    QString m_artifacts;
};

void tst_ClassicQml::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_root.mkpath(QStringLiteral("/norv/datafs/external/storage/default")));
    QVERIFY(m_root.mkpath(QStringLiteral("/var/tmp"))); // the temporary result set
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
    QVERIFY(m_example.start(QStringLiteral(EXAMPLEMEAS_PATH), QStringList(), exampleService));
    // The system shows the example program. The program takes its bus name before it puts its
    // objects on the bus, and publishes its storage ready (a flag only it sets) with its first
    // tick: that is waited for.
    m_system.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("EXMP")});
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:TIME?"), QStringLiteral("14,35,07")});
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":SYST:DATE?"), QStringLiteral("2026,12,17")});
    QTRY_VERIFY_WITH_TIMEOUT(m_example.call(QStringLiteral("/STOR_AVLB"), QStringLiteral("getValue")).toBool(), 15000);

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/classic");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));

    m_capture = new MessageCapture(true);
    m_actions = new ActionContainer(exampleService);
    m_setup = new ExampleSetup(exampleService, m_actions);
    m_results = new ResultContainer(m_setup);
    m_setup->updateStorageModel();
}

void tst_ClassicQml::cleanupTestCase()
{
    // The view goes before the containers it binds to.
    if (m_main)
        delete m_main->view();
    delete m_main;
    delete m_results;
    delete m_setup;
    delete m_actions;
    delete m_capture;
    m_example.stop();
    m_power.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_ClassicQml::grab(const QString &name)
{
    QQuickWindow *window = m_main->view();
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void tst_ClassicQml::key(int key)
{
    QTest::keyClick(m_main->view(), Qt::Key(key));
}

void tst_ClassicQml::components_loadWithoutWarnings_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.qml")}, QDir::Files);
    QVERIFY(files.size() >= 30);
    for (const QString &file : files) {
        if (file != QLatin1String("ClassicTestMain.qml") && file != QLatin1String("TestMainView.qml"))
            QTest::newRow(qPrintable(file)) << file;
    }
}

// Each component on its own, with the three containers in its context.
void tst_ClassicQml::components_loadWithoutWarnings()
{
    QFETCH(QString, file);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("setupcontainer"), m_setup);
    engine.rootContext()->setContextProperty(QStringLiteral("resultcontainer"), m_results);
    engine.rootContext()->setContextProperty(QStringLiteral("actioncontainer"), m_actions);
    QObject xserver;
    engine.rootContext()->setContextProperty(QStringLiteral("xservercommunication"), &xserver);
    m_capture->clear();
    // Items are loaded into a sized parent, as they are used; the one plain object on its own.
    QQmlComponent component(&engine);
    const bool plain = file == QLatin1String("SelectionElement.qml");
    if (plain)
        component.loadUrl(QUrl(QStringLiteral("qrc:/") + file));
    else
        component.setData("import QtQuick 2.12\nItem { width: 320; height: 240\n"
                          "  Loader { objectName: \"loader\"; anchors.fill: parent; source: \"qrc:/" + file.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/wrapper.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QScopedPointer<QObject> created(component.create());
    QVERIFY(created);
    if (!plain) {
        QObject *loader = created->findChild<QObject *>(QStringLiteral("loader"));
        QCOMPARE(loader->property("status").toInt(), 1); // Loader.Ready
    }
    QCoreApplication::processEvents();
    QVERIFY2(warnings(*m_capture).isEmpty(), qPrintable(warnings(*m_capture).join(QLatin1Char('\n'))));
}

void tst_ClassicQml::fiberIdSplit_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");

    QTest::newRow("letters and digits") << "Fiber12" << "Fiber" << "12";
    QTest::newRow("letters only") << "Cable" << "Cable" << "1";
    QTest::newRow("digits then letters") << "12AB" << "12AB" << "1";
    // A number alone is the number, as typed: "007" is stored as "007", not as "0071".
    QTest::newRow("digits only") << "42" << "" << "42";
    QTest::newRow("digits only, leading zeros") << "007" << "" << "007";
    // The number keeps its digits: leading zeros, and more than a 32-bit number holds.
    QTest::newRow("leading zero") << "KMix05" << "KMix" << "05";
    QTest::newRow("zeros only") << "P000" << "P" << "000";
    QTest::newRow("eleven digits") << "F12345678901" << "F" << "12345678901";
    QTest::newRow("thirty digits") << "L123456789012345678901234567890" << "L" << "123456789012345678901234567890";
}

void tst_ClassicQml::fiberIdSplit()
{
    QFETCH(QString, entry);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("setupcontainer"), m_setup);
    engine.rootContext()->setContextProperty(QStringLiteral("actioncontainer"), m_actions);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/fiberIDInputDialog.qml")));
    QScopedPointer<QObject> dialog(component.create());
    QVERIFY(dialog);
    QVariant parts;
    QVERIFY(QMetaObject::invokeMethod(dialog.data(), "split", Q_RETURN_ARG(QVariant, parts), Q_ARG(QVariant, entry)));
    const QVariantList list = parts.toList();
    QCOMPARE(list.value(0).toString(), prefix);
    QCOMPARE(list.value(1).toString(), number);
}

void tst_ClassicQml::inputValidation_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("min");
    QTest::addColumn<QVariant>("max");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("int within") << "int" << QVariant(1) << QVariant(10) << "7" << true;
    QTest::newRow("int above max") << "int" << QVariant(1) << QVariant(10) << "11" << false;
    QTest::newRow("int below min") << "int" << QVariant(1) << QVariant(10) << "0" << false;
    QTest::newRow("int with fraction") << "int" << QVariant() << QVariant() << "2.5" << false;
    QTest::newRow("double, no bounds") << "double" << QVariant() << QVariant() << "-3.25" << true;
    QTest::newRow("double NaN") << "double" << QVariant() << QVariant() << "NaN" << false;
    QTest::newRow("double infinite") << "double" << QVariant() << QVariant() << "1e309" << false;
    QTest::newRow("double empty") << "double" << QVariant() << QVariant() << "" << false;
    QTest::newRow("double letters") << "double" << QVariant() << QVariant() << "12dB" << false;
    QTest::newRow("text") << "text" << QVariant() << QVariant() << "any, \"text\"" << true;
}

// OK of the input dialog accepts only numbers within the bounds that are set.
void tst_ClassicQml::inputValidation()
{
    QFETCH(QString, type);
    QFETCH(QVariant, min);
    QFETCH(QVariant, max);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("setupcontainer"), m_setup);
    engine.rootContext()->setContextProperty(QStringLiteral("actioncontainer"), m_actions);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/InputDialog.qml")));
    QScopedPointer<QObject> dialog(component.create());
    QVERIFY(dialog);
    dialog->setProperty("type", type);
    if (min.isValid())
        dialog->setProperty("min", min);
    if (max.isValid())
        dialog->setProperty("max", max);
    dialog->setProperty("inputText", entry);
    QVariant valid;
    QVERIFY(QMetaObject::invokeMethod(dialog.data(), "valid", Q_RETURN_ARG(QVariant, valid)));
    QCOMPARE(valid.toBool(), accepted);
}

void tst_ClassicQml::keyGrid_skipsHiddenKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("highlighted");
    // Six keys in rows of three: k0 k1 k2 / k3 k4 k5 with k1 hidden, so the grid shows
    // k0 k2 k3 / k4 k5; the highlight starts on k0.
    QTest::newRow("start") << QList<int>{} << "k0";
    QTest::newRow("right skips hidden") << QList<int>{Qt::Key_Right} << "k2";
    QTest::newRow("down by shown cells") << QList<int>{Qt::Key_Down} << "k4";
    QTest::newRow("right to the end") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                                    Qt::Key_Right} << "k5";
    QTest::newRow("left stays at start") << QList<int>{Qt::Key_Left} << "k0";
}

// Arrow keys of Keyboard.js move over the keys a user sees, never onto a hidden one.
void tst_ClassicQml::keyGrid_skipsHiddenKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, highlighted);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("setupcontainer"), m_setup);
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.12\n"
                      "import \"Keyboard.js\" as Keyboard\n"
                      "Item {\n"
                      "  property alias keyGrid: grid\n"
                      "  function press(k) { return Keyboard.keysPressed({ key: k }) }\n"
                      "  function start() { Keyboard.highlight(true) }\n"
                      "  function current() {\n"
                      "    var names = []\n"
                      "    for (var i = 0; i < grid.children.length; ++i)\n"
                      "      if (grid.children[i].highlighted) names.push(grid.children[i].objectName)\n"
                      "    return names.join(',')\n"
                      "  }\n"
                      "  Grid { id: grid; columns: 3\n"
                      "    Repeater { model: 6\n"
                      "      KeyboardKey { objectName: 'k' + index; text: index; visible: index !== 1 } } }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/KeyGridTest.qml")));
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QVERIFY(QMetaObject::invokeMethod(root.data(), "start"));
    for (int k : keys) {
        QVariant handled;
        QVERIFY(QMetaObject::invokeMethod(root.data(), "press", Q_RETURN_ARG(QVariant, handled), Q_ARG(QVariant, k)));
        QVERIFY(handled.toBool());
    }
    QVariant current;
    QVERIFY(QMetaObject::invokeMethod(root.data(), "current", Q_RETURN_ARG(QVariant, current)));
    QCOMPARE(current.toString(), highlighted);
}

void tst_ClassicQml::listRow_valueText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    // A radio entry's value is the key it is chosen by (often its own name): not shown again.
    QTest::newRow("radio entry") << "enumEntry" << "SM APC IEC 61300-3-35" << "";
    QTest::newRow("enumeration") << "enum" << "Freeze" << "Freeze";
    QTest::newRow("long number cut") << "double" << "1234567890.123456" << "1234567890.12..";
    QTest::newRow("count with link") << "more" << "2" << "2 >";
}

// A list menu row shows the value text of the entries that carry one, cut to 15 characters.
void tst_ClassicQml::listRow_valueText()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("setupcontainer"), m_setup);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/ListMenuButton.qml")));
    QScopedPointer<QObject> row(component.create());
    QVERIFY2(row, qPrintable(component.errorString()));
    row->setProperty("width", 320);
    row->setProperty("buttonText", value);
    row->setProperty("buttonType", type);
    row->setProperty("value", value);
    QQuickItem *valueText = row->findChild<QQuickItem *>(QStringLiteral("valueText"));
    QVERIFY(valueText);
    QCOMPARE(valueText->isVisible() ? valueText->property("text").toString() : QString(), shown);
}

// The main window loads its first view lazily; that view's loading marks the GUI ready.
void tst_ClassicQml::mainWindow_firstViewMakesGuiReady()
{
    static char name[] = "tst_classicqml";
    static char *argv[] = {name, nullptr};
    m_main = new GuiMain(1, argv, QStringLiteral("EXMP"), true);
    QVERIFY(m_main->initApp(QStringList()));
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->startView(QStringLiteral("ClassicTestMain"));
    QCOMPARE(m_main->view()->status(), QQuickView::Ready);
    m_main->view()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_main->view()));
    QTRY_VERIFY_WITH_TIMEOUT(item("testMainView") && item("testMainView")->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->guiReady(QStringLiteral("EXMP")), 5000);
    QVERIFY(!item("loadingPanel")->isVisible());
    QVERIFY(m_setup->landscapeMode()); // 320 x 240
    // The subviews are not loaded before they are shown.
    QVERIFY(!object("measDataView"));
    grab(QStringLiteral("01-main-view"));
}

// S opens the store dialog (the results go to a temporary set at once), Return stores them
// under the project's label and moves the label on; the summary closes by itself.
void tst_ClassicQml::storeFlow_withKeys()
{
    QVERIFY(m_main);
    const int index = m_setup->projectIdIndex();
    const QString label = m_setup->projectIdPrefix() + QString::number(index);
    QObject *store = object("saveDataInputDialog");
    QVERIFY(store);

    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(store->findChild<QQuickItem *>(QStringLiteral("labelText"))->property("text").toString(), label);
    grab(QStringLiteral("02-store-dialog"));

    QSignalSpy stored(m_setup, &SetupContainer::storageModelChanged);
    key(Qt::Key_Return);
    QCOMPARE(object("busyDialog")->property("status").toString(), QStringLiteral("open"));
    grab(QStringLiteral("03-busy-dialog"));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"),
                              true, 10000);
    QVERIFY(m_setup->storageNames().size() == 1);
    QVERIFY2(m_setup->storageNames().first().startsWith(label + QLatin1Char('.')), qPrintable(m_setup->storageNames().join(',')));
    // The summary shows the stored label; auto-increment moved the project on to the next one.
    QCOMPARE(store->findChild<QQuickItem *>(QStringLiteral("labelText"))->property("text").toString(), label);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->projectIdIndex(), index + 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(store->property("label").toString(), m_setup->projectIdPrefix() + QString::number(index + 1), 5000);
    grab(QStringLiteral("04-store-summary"));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 10000);
    QTRY_VERIFY(stored.count() > 0);
    QCOMPARE(m_setup->storageModel().size(), 1);
    grab(QStringLiteral("05-after-store"));
}

// A label that already holds results stays in the field as it is: a store under it adds a result
// with the next number, and the dialog counts what the label holds already.
void tst_ClassicQml::storeDialog_keepsAStoredLabel()
{
    QVERIFY(m_main);
    QVERIFY(!m_setup->storageNames().isEmpty());
    const int next = m_setup->projectIdIndex();
    const int stored = next - 1; // stored by the flow before, under prefix + stored
    const QString label = m_setup->projectIdPrefix() + QString::number(stored);
    QVERIFY(m_setup->storageNames().first().startsWith(label + QLatin1Char('.')));
    m_setup->setProjectIdIndex(stored);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->projectIdIndex(), stored, 5000);
    QObject *store = object("saveDataInputDialog");
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    // Given time to move on, it does not.
    QTest::qWait(500);
    QCOMPARE(m_setup->projectIdIndex(), stored);
    QCOMPARE(store->property("label").toString(), label);
    QCOMPARE(store->findChild<QQuickItem *>(QStringLiteral("labelText"))->property("text").toString(), label);
    key(Qt::Key_B);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("closed"));
    m_setup->setProjectIdIndex(next);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->projectIdIndex(), next, 5000);
}

void tst_ClassicQml::storeDialog_typedFiberIdKeptAndCountedOn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("next");
    QTest::newRow("leading zero") << "KMix05" << "KMix06";
    QTest::newRow("carry into a zero") << "KMix09" << "KMix10";
    QTest::newRow("carry past the width") << "Z99" << "Z100";
    QTest::newRow("beyond 32 bits") << "F12345678901" << "F12345678902";
    QTest::newRow("beyond 64 bits") << "L123456789012345678909" << "L123456789012345678910";
}

// A fiber id typed on the fiber-id dialog (a tap on the store dialog's label) is stored as typed,
// and auto-increment counts its number on, digits and leading zeros kept, without overflow.
void tst_ClassicQml::storeDialog_typedFiberIdKeptAndCountedOn()
{
    QVERIFY(m_main);
    QFETCH(QString, typed);
    QFETCH(QString, next);
    const QString prefix = m_setup->projectIdPrefix();
    const int index = m_setup->projectIdIndex();
    QObject *store = object("saveDataInputDialog");
    QObject *loader = object("fiberIDInputDialog");
    QVERIFY(store && loader);
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    QQuickItem *label = store->findChild<QQuickItem *>(QStringLiteral("labelText"));
    QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier,
                      label->mapToScene(QPointF(label->width() / 2, label->height() / 2)).toPoint());
    QTRY_COMPARE(loader->property("dialogStatus").toString(), QStringLiteral("open"));
    QObject *fiberId = loader->property("item").value<QObject *>();
    QVERIFY(fiberId);
    fiberId->setProperty("inputText", typed);
    QTest::keyClick(m_main->view(), Qt::Key_Return);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    QTRY_COMPARE(label->property("text").toString(), typed);
    const QStringList before = m_setup->storageNames();
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"),
                              true, 10000);
    QStringList added = m_setup->storageNames();
    for (const QString &name : before)
        added.removeOne(name);
    QCOMPARE(added.size(), 1);
    QVERIFY2(added.first().startsWith(typed + QLatin1Char('.')), qPrintable(added.first()));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("label").toString(), next, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 10000);
    m_setup->setProjectIdPrefix(prefix);
    m_setup->setProjectIdIndex(index);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->projectIdPrefix() + m_setup->projectIdNumber(), prefix + QString::number(index), 5000);
}

// The counts of stored results per application: two applications of one display name are told
// apart by their ids, a name of its own is shown alone.
void tst_ClassicQml::storeDialog_tellsApplicationsOfOneNameApart()
{
    QVERIFY(m_main);
    for (const char *id : {"PON", "PONCUST", "LASER"})
        m_system.call(QStringLiteral("/STOR_LNK_CNT"), QStringLiteral("setValue"),
                      {QString::fromLatin1(id), QVariant::fromValue(QDBusVariant(2))});
    m_setup->updateLinkDataCountModel();
    QTRY_COMPARE(m_setup->linkDataCountModel().size() >= 3, true);
    QObject *store = object("saveDataInputDialog");
    const QList<QPair<QString, QString>> expected{{"PON", m_setup->appName("PON") + " (PON)"},
                                                  {"PONCUST", m_setup->appName("PONCUST") + " (PONCUST)"},
                                                  {"LASER", m_setup->appName("LASER")}};
    QCOMPARE(m_setup->appName("PON"), m_setup->appName("PONCUST"));
    for (const auto &row : expected) {
        QVariant name;
        QVERIFY(QMetaObject::invokeMethod(store, "countName", Q_RETURN_ARG(QVariant, name), Q_ARG(QVariant, row.first)));
        QCOMPARE(name.toString(), row.second);
    }
    for (const char *id : {"PON", "PONCUST", "LASER"})
        m_system.call(QStringLiteral("/STOR_LNK_CNT"), QStringLiteral("removeItem"), {QString::fromLatin1(id)});
    m_setup->updateLinkDataCountModel();
}

// The stored-results view, the reports view, the power menu and two dialogs of the view.
void tst_ClassicQml::subViewsAndDialogs()
{
    QVERIFY(m_main);
    QObject *root = m_main->view()->rootObject();

    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(item("measDataView") && item("measDataView")->isVisible(), 5000);
    QTRY_COMPARE(item("storageList")->property("count").toInt(), 1);
    grab(QStringLiteral("06-measurement-data"));
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
    QVERIFY(!item("measDataView")->isVisible());

    m_setup->generateHTMLReport(QStringLiteral("Route 7"));
    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(item("reportsSubView") && item("reportsSubView")->isVisible(), 5000);
    QTRY_COMPARE(item("reportList")->property("count").toInt(), 1);
    grab(QStringLiteral("07-reports"));
    // The reports view may be unloaded: going back frees it.
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
    QTRY_VERIFY(!object("reportsSubView"));
    m_setup->deleteHTMLReport(QStringLiteral("Route 7"));

    key(Qt::Key_P);
    QCOMPARE(object("powerMenu")->property("status").toString(), QStringLiteral("open"));
    grab(QStringLiteral("08-power-menu"));
    key(Qt::Key_B);
    QCOMPARE(object("powerMenu")->property("status").toString(), QStringLiteral("closed"));

    QObject *view = object("testMainView");
    QVERIFY(QMetaObject::invokeMethod(view, "button4Click"));
    QTRY_COMPARE(object("deviceInfoLoader")->property("dialogStatus").toString(), QStringLiteral("open"));
    grab(QStringLiteral("09-device-info"));
    key(Qt::Key_B);
    QTRY_COMPARE(object("deviceInfoLoader")->property("dialogStatus").toString(), QStringLiteral("closed"));

    QVERIFY(QMetaObject::invokeMethod(view, "button5Click"));
    QTRY_COMPARE(object("timeInputLoader")->property("dialogStatus").toString(), QStringLiteral("open"));
    grab(QStringLiteral("10-time-input"));
    // Up moves the hour on, Return sets the clock.
    m_system.control(QStringLiteral("clearCommands"));
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    QTRY_COMPARE(object("timeInputLoader")->property("dialogStatus").toString(), QStringLiteral("closed"));
    // (the status bar's clock reads the time meanwhile)
    QCOMPARE(m_system.commands().filter(QStringLiteral(":SYST:TIME|")), QStringList{QStringLiteral(":SYST:TIME|15|35|7")});
    QVERIFY(item("testMainView")->hasActiveFocus());
}

// The frame's menu arrow: right of the on-screen menu's row, on the view's background, light on a
// dark background and dark on a light one; a touch folds the menu away (the arrow then points up
// from a strip of its own at the bottom of the view) and brings it back; with the on-screen menu
// disabled there is no arrow.
void tst_ClassicQml::menuArrow_foldsTheMenuAndFollowsTheBackground()
{
    QVERIFY(m_main);
    QQuickItem *view = item("testMainView");
    QVERIFY(view && view->isVisible());
    QQuickItem *arrow = view->findChild<QQuickItem *>(QStringLiteral("menuArrow"));
    QQuickItem *menu = view->findChild<QQuickItem *>(QStringLiteral("onScreenMenu"));
    QVERIFY(arrow && menu);
    const auto bottom = [](QQuickItem *i) { return i->mapToScene(QPointF(0, i->height())).y(); };
    const auto tap = [this](QQuickItem *i) {
        QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier,
                          i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    };
    // By default the view's own colour tells: the frame's purple of the first look (a light
    // arrow), the light grey of the second (a dark one); and the view's colour when it sets one.
    const bool dark = m_setup->guiVersion() != 2;
    QCOMPARE(view->property("darkBg").toBool(), dark);
    QCOMPARE(arrow->property("color").value<QColor>(), QColor(dark ? "#ffffff" : "#666666"));
    const QVariant colour = view->property("color");
    QVERIFY(view->setProperty("color", QColor("#f0f0f0")));
    QCOMPARE(arrow->property("color").value<QColor>(), QColor("#666666"));
    QVERIFY(view->setProperty("color", QColor("#303c48")));
    QCOMPARE(arrow->property("color").value<QColor>(), QColor("#ffffff"));
    QVERIFY(view->setProperty("color", colour));
    QVERIFY(arrow->isVisible() && menu->isVisible());
    QCOMPARE(arrow->property("text").toString(), QString::fromUtf8("\u25BC"));
    // In the menu's row, right of its buttons; nothing of the view lies under it.
    const auto box = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    const auto buttonsRight = [&] {
        return box(menu).left() + menu->property("count").toInt() * menu->width() / menu->property("columns").toInt();
    };
    QVERIFY(box(arrow).top() >= box(menu).top() && box(arrow).bottom() <= box(menu).bottom());
    QVERIFY(box(arrow).left() >= buttonsRight());
    grab(QStringLiteral("11-menu-arrow"));

    tap(arrow);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(arrow->property("text").toString(), QString::fromUtf8("\u25B2"));
    QVERIFY(bottom(arrow) <= bottom(view) && bottom(arrow) > bottom(view) - 16);
    grab(QStringLiteral("12-menu-folded"));
    tap(arrow);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(box(arrow).left() >= buttonsRight());

    QVERIFY(view->setProperty("disableOnScreenMenuProperty", true));
    QVERIFY(!arrow->isVisible() && !menu->isVisible());
    QVERIFY(view->setProperty("disableOnScreenMenuProperty", false));
    QVERIFY(arrow->isVisible());
    // Under a full-screen menu there is no arrow to touch.
    QVERIFY(view->setProperty("fullScreenMenuOpen", true));
    QVERIFY(!arrow->isVisible());
    QVERIFY(view->setProperty("fullScreenMenuOpen", false));
    QVERIFY(arrow->isVisible());

    // A stored-results view is dark unless the program's view says otherwise.
    QObject *root = m_main->view()->rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(item("measDataView") && item("measDataView")->isVisible(), 5000);
    QQuickItem *data = item("measDataView");
    QQuickItem *dataArrow = data->findChild<QQuickItem *>(QStringLiteral("menuArrow"));
    QVERIFY(dataArrow);
    // Its row of buttons is full (the sixth is "More"): no room for the arrow.
    QVERIFY(!dataArrow->isVisible());
    const QVariant more = data->property("button6Text");
    QVERIFY(data->setProperty("button6Text", QString()));
    QVERIFY(dataArrow->isVisible());
    QVERIFY(data->property("darkBg").toBool());
    QCOMPARE(dataArrow->property("color").value<QColor>(), QColor("#ffffff"));
    QVERIFY(data->setProperty("darkBg", false));
    QCOMPARE(dataArrow->property("color").value<QColor>(), QColor("#666666"));
    QVERIFY(data->setProperty("darkBg", true));
    QVERIFY(data->setProperty("button6Text", more));
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
}

void tst_ClassicQml::numberKeypad_minusByTouchAndRowsUncovered_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QString>("entry");
    QTest::newRow("double") << "double" << "Reference" << QStringList{"-", "1", "2", ".", "5"} << "-12.5";
    QTest::newRow("int") << "int" << "" << QStringList{"-", "3", "0", "\u232B"} << "-3";
}

// Negative numbers are typed on the keypad by touch, and every key row stays clear of the OK and
// Cancel buttons, also while the error line shows.
void tst_ClassicQml::numberKeypad_minusByTouchAndRowsUncovered()
{
    QVERIFY(m_main);
    QObject *dialog = object("inputDialog");
    QVERIFY(dialog);
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QStringList, taps);
    QFETCH(QString, entry);
    dialog->setProperty("type", type);
    dialog->setProperty("inputLabelText", label);
    dialog->setProperty("inputText", QString());
    dialog->setProperty("errorText", QString());
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    // The keys of another type go first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    QQuickItem *dialogItem = qobject_cast<QQuickItem *>(dialog);
    for (const QString &tap : taps) {
        QQuickItem *key = findVisibleItem(dialogItem, QStringLiteral("key_") + tap);
        QVERIFY2(key, qPrintable(tap));
        const QPointF centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2));
        QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    QCOMPARE(dialog->property("inputText").toString(), entry);

    // An entry that is refused shows the error line; the rows still clear the buttons.
    dialog->setProperty("min", 100);
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QCOMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QVERIFY(!dialog->property("errorText").toString().isEmpty());
    QTest::qWait(50);
    grab(QStringLiteral("11-keypad-") + type);
    qreal buttonsTop = 1e9;
    for (const char *text : {"OK", "Cancel"}) {
        const QList<QQuickItem *> all = dialogItem->findChildren<QQuickItem *>();
        for (QQuickItem *candidate : all) {
            if (candidate->isVisible() && candidate->property("buttonText").toString() == QLatin1String(text))
                buttonsTop = qMin(buttonsTop, sceneRect(candidate).top());
        }
    }
    QVERIFY(buttonsTop < 240);
    const QStringList keys = dialog->property("keys").toStringList();
    for (const QString &name : keys) {
        QQuickItem *key = findVisibleItem(dialogItem, QStringLiteral("key_") + name);
        QVERIFY2(key, qPrintable(name));
        QVERIFY2(sceneRect(key).bottom() <= buttonsTop,
                 qPrintable(QStringLiteral("%1 ends at %2, buttons begin at %3").arg(name).arg(sceneRect(key).bottom()).arg(buttonsTop)));
    }
    QVERIFY(QMetaObject::invokeMethod(dialog, "cancel"));
    dialog->setProperty("min", QVariant());
}

void tst_ClassicQml::numberKeypad_typingReplacesTheValue_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // "<" is backspace
    QTest::addColumn<QString>("entry");
    QTest::newRow("double replaced") << "double" << "+00.00" << "-15" << "-15";
    QTest::newRow("double cleared by backspace") << "double" << "+00.00" << "<7" << "7";
    QTest::newRow("int replaced") << "int" << "12" << "3" << "3";
    QTest::newRow("empty value") << "double" << "" << "2.5" << "2.5";
    QTest::newRow("text goes on") << "text" << "Fiber" << "1" << "Fiber1";
}

// A number dialog opens with its value selected: the first key typed replaces it, so the entry
// is what the user typed and not the old value with the keys after it.
void tst_ClassicQml::numberKeypad_typingReplacesTheValue()
{
    QVERIFY(m_main);
    QObject *dialog = object("inputDialog");
    QVERIFY(dialog);
    QFETCH(QString, type);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    dialog->setProperty("type", type);
    dialog->setProperty("inputText", shown);
    dialog->setProperty("errorText", QString());
    QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
    QCOMPARE(dialog->property("valueSelected").toBool(), type != "text" && !shown.isEmpty());
    if (dialog->property("valueSelected").toBool())
        grab(QStringLiteral("11-keypad-selected-") + type);
    for (const QChar c : typed) {
        if (c == QLatin1Char('<'))
            QTest::keyClick(m_main->view(), Qt::Key_Backspace);
        else
            QTest::keyClick(m_main->view(), c.toLatin1());
    }
    QCOMPARE(dialog->property("inputText").toString(), entry);
    QVERIFY(!dialog->property("valueSelected").toBool());
    QVERIFY(QMetaObject::invokeMethod(dialog, "cancel"));
}

void tst_ClassicQml::fiberIdDialog_lettersAreText_data()
{
    QTest::addColumn<QString>("typed");  // PC keys, each a key with its text
    QTest::addColumn<int>("last");       // then a key without text (0: none)
    QTest::addColumn<QString>("entry");  // the fiber id typed ("" when the dialog closed)
    QTest::newRow("b and p are text") << "bp-B" << 0 << "bp-B";
    QTest::newRow("letters of other keys") << "shm" << 0 << "shm";
    QTest::newRow("back key closes") << "ab" << int(Qt::Key_Back) << "";
    QTest::newRow("power key closes") << "pb" << int(Qt::Key_P) << "";
}

// The fiber id, opened from the store dialog by a tap on its label, takes every letter typed as
// text, B and P included; the instrument's back and power keys (which come without text) still
// close it.
void tst_ClassicQml::fiberIdDialog_lettersAreText()
{
    QVERIFY(m_main);
    QFETCH(QString, typed);
    QFETCH(int, last);
    QFETCH(QString, entry);
    QObject *store = object("saveDataInputDialog");
    QObject *loader = object("fiberIDInputDialog"); // loads the dialog on its first opening
    QVERIFY(store && loader);
    const auto fiberIdStatus = [loader] { return loader->property("dialogStatus").toString(); };
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    QQuickItem *label = store->findChild<QQuickItem *>(QStringLiteral("labelText"));
    QVERIFY(label);
    QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier,
                      label->mapToScene(QPointF(label->width() / 2, label->height() / 2)).toPoint());
    QTRY_COMPARE(fiberIdStatus(), QStringLiteral("open"));
    QObject *fiberId = loader->property("item").value<QObject *>();
    QVERIFY(fiberId);
    const QString before = fiberId->property("inputText").toString();
    for (const QChar c : typed)
        QTest::keyClick(m_main->view(), c.toLatin1());
    if (last != 0)
        QTest::sendKeyEvent(QTest::Click, m_main->view(), Qt::Key(last), QString(), Qt::NoModifier);
    if (entry.isEmpty()) {
        QTRY_COMPARE(fiberIdStatus(), QStringLiteral("closed"));
    } else {
        QCOMPARE(fiberIdStatus(), QStringLiteral("open"));
        QCOMPARE(fiberId->property("inputText").toString(), before + entry);
        grab(QStringLiteral("11-fiber-id-letters"));
        QVERIFY(QMetaObject::invokeMethod(fiberId, "cancel"));
        QTRY_COMPARE(fiberIdStatus(), QStringLiteral("closed"));
    }
    // Closing the fiber id goes back to the store dialog; there B is the back key again.
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("open"));
    key(Qt::Key_B);
    QTRY_COMPARE(store->property("status").toString(), QStringLiteral("closed"));
}

void tst_ClassicQml::browser_showsReportsFromTheReportsFolderOnly_data()
{
    QTest::addColumn<QString>("address"); // relative to the reports folder, or absolute
    QTest::addColumn<bool>("shown");
    QTest::newRow("report") << "Browse 1/index.html" << true;
    QTest::newRow("outside the root") << "/etc/passwd" << false;
    QTest::newRow("dot-dot out of the folder") << "Browse 1/../../secret.html" << false;
    QTest::newRow("link to outside") << "Browse 1/linked.html" << false;
    QTest::newRow("missing page") << "Browse 1/none.html" << false;
}

// A report opened from the reports view shows its page; any address outside the application's
// reports folder shows no file content, only that the page cannot be shown.
void tst_ClassicQml::browser_showsReportsFromTheReportsFolderOnly()
{
    QVERIFY(m_main);
    QFETCH(QString, address);
    QFETCH(bool, shown);
    const QString reports = m_setup->reportsDirectory();
    m_setup->generateHTMLReport(QStringLiteral("Browse 1"));
    QVERIFY(QFile::exists(reports + QStringLiteral("Browse 1/index.html")));
    QVERIFY(m_root.writeFile("/norv/datafs/external/secret.html", "<p>SECRET-TEXT</p>"));
    QFile::link(m_root.path("/norv/datafs/external/secret.html"), reports + QStringLiteral("Browse 1/linked.html"));
    const QString url = QStringLiteral("file://") + (address.startsWith(QLatin1Char('/')) ? address : reports + address);
    QObject *root = m_main->view()->rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(item("browserSubView") && item("browserSubView")->isVisible(), 5000);
    m_setup->setBrowserUrl(QString());
    m_setup->setBrowserUrl(url);
    QQuickItem *page = findVisibleItem(item("browserSubView"), QStringLiteral("browserPage"));
    QVERIFY(page);
    QTRY_VERIFY(!page->property("text").toString().isEmpty());
    const QString text = page->property("text").toString();
    QCOMPARE(text.contains(QStringLiteral("cannot be shown")), !shown);
    QVERIFY(!text.contains(QStringLiteral("SECRET-TEXT")) && !text.contains(QStringLiteral("root:")));
    if (shown) {
        QFile file(reports + address);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(text, QString::fromUtf8(file.readAll()));
        grab(QStringLiteral("12-browser-report"));
    }
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
    m_setup->deleteHTMLReport(QStringLiteral("Browse 1"));
}

// Three selected rows go with one command; the list is held back until the third deletion has
// been announced, then announced once.
void tst_ClassicQml::measData_deleteSelected_announcesOnce()
{
    QVERIFY(m_main);
    const int before = m_setup->storageModel().size();
    for (const char *name : {"Del1", "Del2", "Del3"})
        m_actions->WriteStorage({QStringLiteral("default"), QString::fromLatin1(name)});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before + 3, 5000);

    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(item("measDataView") && item("measDataView")->isVisible(), 5000);
    QObject *view = object("measDataView");
    const QList<QObject *> rows = m_setup->storageModel();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->property("fiberID").toString().startsWith(QLatin1String("Del"))) {
            view->setProperty("currentRow", i);
            key(Qt::Key_Return);
        }
    }
    QCOMPARE(view->property("selectedMeasurementModelIndexes").toList().size(), 3);
    grab(QStringLiteral("12-three-selected"));

    QSignalSpy announced(m_setup, &SetupContainer::storageModelChanged);
    QVERIFY(QMetaObject::invokeMethod(view, "button4Click"));
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 5000);
    QCOMPARE(item("storageList")->property("count").toInt(), before);
    grab(QStringLiteral("13-after-delete"));
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
}

// A report named in the input dialog by keys, then copied to the stick behind a wait dialog.
void tst_ClassicQml::reportsView_generateAndExport()
{
    QVERIFY(m_main);
    m_system.control(QStringLiteral("setReply"), {QStringLiteral(":EVAL:FILE:NAME?"), QStringLiteral("true")});
    QVERIFY(m_root.writeFile(QStringLiteral("/var/tmp/sticks/usbflash1"), ""));
    QVERIFY(m_root.mkpath(QStringLiteral("/mnt/usbflash1")));

    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(item("reportsSubView") && item("reportsSubView")->isVisible(), 5000);
    QObject *view = object("reportsSubView");
    QVERIFY(QMetaObject::invokeMethod(view, "button2Click"));
    QObject *nameDialog = object("reportNameDialog");
    QCOMPARE(nameDialog->property("status").toString(), QStringLiteral("open"));
    for (const char c : QByteArray("Route9"))
        QTest::keyClick(m_main->view(), c);
    QCOMPARE(nameDialog->property("inputText").toString(), QStringLiteral("Route9"));
    grab(QStringLiteral("15-report-name"));
    key(Qt::Key_Return);
    QCOMPARE(nameDialog->property("status").toString(), QStringLiteral("closed"));
    QTRY_COMPARE(item("reportList")->property("count").toInt(), 1);
    QVERIFY(QFile::exists(m_setup->reportsDirectory() + QStringLiteral("Route9/index.html")));

    QVERIFY(QMetaObject::invokeMethod(view, "button4Click"));
    QObject *result = object("reportResultDialog");
    QTRY_COMPARE_WITH_TIMEOUT(result->property("status").toString(), QStringLiteral("open"), 10000);
    QCOMPARE(result->property("infoText").toString(), QStringLiteral("Report exported to USB Stick!"));
    QVERIFY(QFile::exists(m_root.path(QStringLiteral("/mnt/usbflash1/Route9/index.html"))));
    grab(QStringLiteral("16-report-exported"));
    key(Qt::Key_Return);
    QCOMPARE(result->property("status").toString(), QStringLiteral("closed"));
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
    m_setup->deleteHTMLReport(QStringLiteral("Route9"));
}

// The system asks this application to show its stored results: subview 0 opens, the request is
// cleared, and Back returns to the application shown before.
void tst_ClassicQml::storageShow_opensStoredResults()
{
    QVERIFY(m_main);
    m_system.call(QStringLiteral("/APP_ID_LAST_VSBL"), QStringLiteral("setValue"), {QStringLiteral("SYSTEM")});
    m_system.call(QStringLiteral("/APP_ID_STOR_SHOW"), QStringLiteral("setValue"), {QStringLiteral("EXMP")});
    QTRY_VERIFY_WITH_TIMEOUT(item("measDataView") && item("measDataView")->isVisible(), 5000);
    QTRY_COMPARE(m_setup->storageShowApp(), QString());
    QCOMPARE(m_setup->visibleApp(), QStringLiteral("EXMP"));
    QVERIFY(item("backIndicator")->isVisible());
    key(Qt::Key_B);
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("SYSTEM"));
    m_setup->setVisibleApp(QStringLiteral("EXMP"));
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("EXMP"));
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchView", Q_ARG(QVariant, 0), Q_ARG(QVariant, QStringLiteral("main"))));
    QTRY_VERIFY(item("testMainView")->isVisible());
}

// The lasers on: the status bar's warning blinks while this application is the one on the
// display, not behind another (its window draws nothing there).
void tst_ClassicQml::laserWarning_blinksOnlyOnTheDisplay()
{
    QVERIFY(m_main);
    const auto blinking = [this] {
        for (QObject *timer : m_main->view()->rootObject()->findChildren<QObject *>(QStringLiteral("laserBlink")))
            if (timer->property("running").toBool())
                return true;
        return false;
    };
    m_system.call(QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {true});
    QTRY_VERIFY(m_setup->enableLaserSystem());
    m_setup->setVisibleApp(QStringLiteral("EXMP"));
    QTRY_VERIFY(blinking());
    m_setup->setVisibleApp(QStringLiteral("SYSTEM"));
    QTRY_VERIFY(!blinking());
    m_setup->setVisibleApp(QStringLiteral("EXMP"));
    QTRY_VERIFY(blinking());
    m_system.call(QStringLiteral("/SOUR_ENAB_LSR"), QStringLiteral("setValue"), {false});
    QTRY_VERIFY(!blinking());
}

// The store key while the current view is still loading: the store dialog opens once it has.
void tst_ClassicQml::storeKey_beforeLoading_opensAfterLoading()
{
    QVERIFY(m_main);
    QVERIFY(!object("browserSubView"));
    QObject *store = object("saveDataInputDialog");
    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 2)));
    QVERIFY(item("loadingPanel")->isVisible());
    key(Qt::Key_S);
    // The loader may have finished while the key was delivered; while it still loads, the
    // dialog waits.
    if (item("loadingPanel")->isVisible())
        QCOMPARE(store->property("status").toString(), QStringLiteral("closed"));
    QTRY_VERIFY_WITH_TIMEOUT(item("browserSubView") && item("browserSubView")->isVisible(), 5000);
    // The waiting store key is handled once the loader has finished, which may be an event later.
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("open"), 5000);
    grab(QStringLiteral("17-store-after-loading"));
    key(Qt::Key_B);
    QCOMPARE(store->property("status").toString(), QStringLiteral("closed"));
    key(Qt::Key_B);
    QTRY_VERIFY(item("testMainView")->isVisible());
}

// F6 (released) switches to the microscope: the probe application while the scope GUI is not ready.
void tst_ClassicQml::microscopeKey_switchesApplication()
{
    QVERIFY(m_main);
    QCOMPARE(m_setup->visibleApp(), QStringLiteral("EXMP"));
    key(Qt::Key_F6);
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("RAZEDU"));
    m_setup->setCurrentApp(QStringLiteral("EXMP"));
    key(Qt::Key_F6);
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("EXMP"));
}

// A message is not queued again while it waits or is shown.
void tst_ClassicQml::messages_notQueuedTwice()
{
    QVERIFY(m_main);
    QObject *root = m_main->view()->rootObject();
    const QString first = QStringLiteral("Laser on");
    const QString second = QStringLiteral("Battery low");
    for (const QString &text : {first, first, second, second})
        QVERIFY(QMetaObject::invokeMethod(root, "showMsg", Q_ARG(QVariant, text)));
    QObject *dialog = object("messageDialog");
    QCOMPARE(dialog->property("messageText").toString(), first);
    QCOMPARE(root->property("messageQueue").toList().size(), 1);
    grab(QStringLiteral("14-message"));
    key(Qt::Key_Return);
    QTRY_COMPARE(dialog->property("messageText").toString(), second);
    QCOMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(root->property("messageQueue").toList().size(), 0);
    key(Qt::Key_Return);
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("closed"));
}

// A store whose process goes away under it is never "Stored": a rename the bus delivers to no
// process (it had left, the window did not know yet) is told at once, above the notice that
// covers the window while the process is gone; a rename the process took with it, and a process
// started again before the window closed the store's busy dialog, are judged by what the new
// process lists.
void tst_ClassicQml::storeFlow_processGoneDuringTheStore()
{
    QVERIFY(m_main);
    QVERIFY2(warnings(*m_capture).isEmpty(), qPrintable(warnings(*m_capture).join(QLatin1Char('\n'))));
    QObject *root = m_main->view()->rootObject();
    QObject *store = object("saveDataInputDialog");
    QObject *busy = object("busyDialog");
    QObject *message = object("messageDialog");
    QQuickItem *notice = m_main->view()->findChild<QQuickItem *>(QStringLiteral("measAppNotice"));
    QVERIFY(store && busy && message && notice);
    QObject *watcher = qvariant_cast<QObject *>(m_main->view()->rootContext()->contextProperty(QStringLiteral("measAppWatcher")));
    QVERIFY(watcher);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const QString notSaved = QStringLiteral("Measurement couldn't be saved!");
    const int stored = m_setup->storageNames().size();
    QVERIFY(stored > 0);
    auto summaryShown = [&] { return store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"); };
    auto startAgain = [&] {
        return m_example.start(QStringLiteral(EXAMPLEMEAS_PATH), QStringList(), exampleService)
               && QTest::qWaitFor([&] { return watcher->property("running").toBool(); }, 20000)
               && QTest::qWaitFor([&] { return m_example.call(QStringLiteral("/STOR_AVLB"), QStringLiteral("getValue")).toBool(); }, 15000);
    };

    // A rename the bus delivers to no process is refused (nothing was stored), not lost.
    {
        ActionContainer elsewhere(QStringLiteral("com.norv.wyx.app.nobody"));
        const QVariantMap reply = elsewhere.RenameStorageImmediate({QStringLiteral("default"), QStringLiteral("X1")});
        QCOMPARE(reply.value(QStringLiteral("answered")).toBool(), false);
        QCOMPARE(reply.value(QStringLiteral("refused")).toBool(), true);
        QCOMPARE(reply.value(QStringLiteral("lost")).toBool(), false);
    }

    // The process ends with the save dialog open; the window has not seen it go (its thread busy)
    // when Return sends the store.
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    m_example.stop();
    for (int waited = 0; bus->isServiceRegistered(exampleService) && waited < 5000; waited += 10)
        QThread::msleep(10);
    QVERIFY(!bus->isServiceRegistered(exampleService));
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(message->property("status").toString(), QStringLiteral("open"), 10000);
    QCOMPARE(message->property("messageText").toString(), notSaved);
    QVERIFY(!watcher->property("running").toBool());
    // Above the notice: the message is what is seen, and what the key answers.
    const QPointF middle(160, 120);
    QQuickItem *top = m_main->view()->contentItem()->childAt(middle.x(), middle.y());
    QVERIFY2(top == message, qPrintable(top ? top->objectName() : QStringLiteral("nothing")));
    grab(QStringLiteral("15-not-saved-over-the-notice"));
    key(Qt::Key_Return);
    QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
    QVERIFY(startAgain());
    // The process lists what it listed before (read while it was gone, the window's list was
    // empty): that is no store of this one.
    QTest::qWait(1500);
    QVERIFY(!summaryShown());
    QCOMPARE(message->property("status").toString(), QStringLiteral("closed"));
    QCOMPARE(m_setup->storageNames().size(), stored);

    // The process takes the store with it: it stops in the middle of the rename (before it moves
    // the set) and is killed there, the call unanswered; before the window closes the store's
    // busy dialog it has seen the process go and come back. What it says follows what the new
    // process lists.
    qputenv("INSTR_STORE_STOP_AT", "move journal");
    QVERIFY(startAgain());
    qunsetenv("INSTR_STORE_STOP_AT");
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    const qint64 pid = bus->servicePid(exampleService).value();
    QVERIFY(pid > 0);
    std::thread killer([pid] {
        // Killed once it has stopped itself in the rename.
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        for (int waited = 0; waited < 20000; waited += 10) {
            QFile file(stat);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().split(')').value(1).trimmed().startsWith('T'))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_t(pid), SIGKILL);
    });
    key(Qt::Key_Return);
    killer.join();
    QCOMPARE(busy->property("status").toString(), QStringLiteral("open"));
    busy->setProperty("timeout", false);
    m_example.stop();
    QVERIFY(startAgain());
    QCOMPARE(root->property("measAppRunning").toBool(), true);
    QVERIFY(!summaryShown());
    QCOMPARE(message->property("status").toString(), QStringLiteral("closed"));
    busy->setProperty("timeout", true);
    const bool made = m_setup->storageNames().size() > stored;
    QTRY_VERIFY_WITH_TIMEOUT(made ? summaryShown() : message->property("status").toString() == QLatin1String("open"), 10000);
    if (!made) {
        QCOMPARE(message->property("messageText").toString(), notSaved);
        QVERIFY(!summaryShown());
        key(Qt::Key_Return);
        QTRY_COMPARE(message->property("status").toString(), QStringLiteral("closed"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 10000);
    }
    // (the going of the program was logged, as it should be)
    m_capture->clear();
}

// Nothing the components did on the way wrote a warning.
void tst_ClassicQml::noWarnings()
{
    QVERIFY2(warnings(*m_capture).isEmpty(), qPrintable(warnings(*m_capture).join(QLatin1Char('\n'))));
}

// The window is drawn on an X server of its own: the offscreen platform grabs no pixels from
// the software renderer.
INSTR_XVFB_TEST_MAIN(tst_ClassicQml, QGuiApplication)

#include "tst_classicqml.moc"
