#include "abstractdialog.h"
#include "abstractuiitem.h"
#include "gallery.h"
#include "modelitem.h"
#include "qmlfixture.h"
#include "textlayoutcheck.h"

#include <QQmlContext>
#include <QSet>
#include <QSignalSpy>

#include <memory>

// The framework's modules as a QML document sees them, and every component rendered in both
// themes (PNGs under test-artifacts/gallery).
class tst_QmlModules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { CHECK_NO_WARNINGS(); }

    void modules_data();
    void modules();
    void listModelProperty();
    void everyComponent_data();
    void everyComponent();
    void mpoPolarityOrder_data();
    void mpoPolarityOrder();
    void tabView_overlayKeys();
    void listViewControl_skipsAndWraps();
    void alphanumericDialog_typesWithKeys();
    void singleSelection_chooseWithKeys();
    void gridViewControl_swallowsRelease();
    void saveResultPage_countsShowWhole_data();
    void saveResultPage_countsShowWhole();
    void saveResultPage_ownCountInView();
    void saveResultPage_labelAsStoredKeysOnScreen_data();
    void saveResultPage_labelAsStoredKeysOnScreen();
    void saveResultPage_sharedNamesToldApart();
    void gallery_data();
    void gallery();

private:
    QmlFixture m_qml;
};

// Hands a list of model items to QML as the registered list type.
class ListHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ListModel items READ items CONSTANT)

public:
    QList<QObject *> items() const { return m_items; }
    QList<QObject *> m_items;
};

void tst_QmlModules::initTestCase()
{
    WarningGuard::install();
    // The list the multiple-selection view finds in its context.
    auto *first = new ModelItem(this);
    first->setText(QStringLiteral("First choice"));
    auto *second = new ModelItem(this);
    second->setText(QStringLiteral("Second choice"));
    second->setType(ModelItem::SwitchItem);
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("myModel"),
                                                      QVariant::fromValue(QList<QObject *>{first, second}));
}

void tst_QmlModules::modules_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QString>("error");
    const QByteArray imports = "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
                               "import Quolm.Zel.Framework.Components.Base 1.0\nimport Quolm.Zel.Framework.Utilities 1.0\n"
                               "import Quolm.Zel.Shared.Models 1.0\nimport Quolm.Zel.Shared.Components 1.0\n";
    QTest::newRow("registered and QML types under one import")
        << imports + "Item { property QtObject m: ModelItem { type: ModelItem.EditItem } PushButton { } }" << QString();
    QTest::newRow("uncreatable value type as a property type")
        << imports + "Item { property StringValue s: null; property Style st: null; property ProjectModel p: null }" << QString();
    QTest::newRow("StringValue cannot be created") << imports + "StringValue { }"
                                                   << QStringLiteral("StringValue cannot be instantiated in QML.");
    QTest::newRow("Style cannot be created") << imports + "Style { }" << QStringLiteral("Style cannot be instantiated in QML.");
    QTest::newRow("ProjectModel cannot be created") << imports + "ProjectModel { }"
                                                    << QStringLiteral("ProjectModel cannot be instantiated in QML.");
    QTest::newRow("TransparentColor cannot be created") << imports + "TransparentColor { }"
                                                        << QStringLiteral("TransparentColor cannot be instantiated in QML.");
    QTest::newRow("ScreenshotPage is no type") << imports + "ScreenshotPage { }"
                                               << QStringLiteral("ScreenshotPage is not a type");
    QTest::newRow("creatable base and model types")
        << imports + "Item { property list<QtObject> a: [MapDataListModel { }, LengthConverter { }, ButtonModelItem { buttonId: \"wifiButton\" },"
                     " AbstractModelItem { }, QDeclarativePropertyMap { }, Step { }, Sequence { }, BarSegment { }] }"
        << QString();
}

void tst_QmlModules::modules()
{
    QFETCH(QByteArray, qml);
    QFETCH(QString, error);
    std::unique_ptr<QObject> object(m_qml.create(qml));
    if (error.isEmpty()) {
        QVERIFY2(object, qPrintable(m_qml.errors()));
    } else {
        QVERIFY(!object);
        QVERIFY2(m_qml.errors().contains(error), qPrintable(m_qml.errors()));
    }
}

void tst_QmlModules::listModelProperty()
{
    ListHolder holder;
    QObject a, b;
    a.setObjectName(QStringLiteral("first"));
    b.setObjectName(QStringLiteral("second"));
    holder.m_items = {&a, &b};
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("holder"), &holder);
    std::unique_ptr<QObject> object(m_qml.create(
        "import QtQuick 2.15\nItem { property string names: \"\"\n"
        "  Repeater { model: holder.items; delegate: Item { Component.onCompleted: names += model.modelData.objectName } } }"));
    QVERIFY2(object, qPrintable(m_qml.errors()));
    QCOMPARE(object->property("names").toString(), QStringLiteral("firstsecond"));
    object.reset();
    m_qml.engine()->rootContext()->setContextProperty(QStringLiteral("holder"), nullptr);
}

// Every component each qmldir lists loads with its defaults, inside a panel-sized item, without a
// warning.
void tst_QmlModules::everyComponent_data()
{
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<QByteArray>("name");
    const QList<QByteArray> modules{"Framework/Components", "Shared/Components"};
    for (const QByteArray &module : modules) {
        QFile qmldir(QStringLiteral(":/V2Ui/Quolm/Zel/") + QString::fromLatin1(module) + QStringLiteral("/qmldir"));
        QVERIFY(qmldir.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = qmldir.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() != 3)
                continue;
            QCOMPARE(parts.at(1), QByteArray("1.0"));
            // Each file carries its type's name, but for the one keyboard whose file is named apart.
            const QByteArray file = parts.at(0) == "SpecialCharacterKeyboard" ? QByteArray("SymbolKeyboard") : parts.at(0);
            QCOMPARE(parts.at(2), file + ".qml");
            QVERIFY(QFile::exists(QStringLiteral(":/V2Ui/Quolm/Zel/") + QString::fromLatin1(module) + QLatin1Char('/')
                                  + QString::fromLatin1(parts.at(2))));
            QTest::addRow("%s", parts.at(0).constData()) << QByteArray(module).replace('/', '.') << parts.at(0);
        }
    }
}

void tst_QmlModules::everyComponent()
{
    QFETCH(QByteArray, module);
    QFETCH(QByteArray, name);
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel." + module + " 1.0\n"
        "Item { width: 320; height: 240\n  " + name + " { }\n}"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    QTest::qWait(20);
}

void tst_QmlModules::mpoPolarityOrder_data()
{
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<QString>("lower");
    QTest::newRow("A keeps the order") << "A" << "1,2,3,4,5,6,7,8,9,10,11,12";
    QTest::newRow("B reverses") << "B" << "12,11,10,9,8,7,6,5,4,3,2,1";
    QTest::newRow("C swaps pairs") << "C" << "2,1,4,3,6,5,8,7,10,9,12,11";
}

// The lower connector of the polarity map shows the upper fibers in the polarity's order.
void tst_QmlModules::mpoPolarityOrder()
{
    QFETCH(QString, polarity);
    QFETCH(QString, lower);
    std::unique_ptr<QObject> map(m_qml.create(
        "import QtQuick 2.15\nimport Quolm.Zel.Shared.Components 1.0\nMpo12PolarityMap { polarity: \"" + polarity.toUtf8() + "\" }"));
    QVERIFY2(map, qPrintable(m_qml.errors()));
    QStringList fibers;
    for (const QVariant &fiber : map->property("lowerFibers").toList())
        fibers << QString::number(fiber.toInt());
    QCOMPARE(fibers.join(QLatin1Char(',')), lower);
}

void tst_QmlModules::tabView_overlayKeys()
{
    std::unique_ptr<QQuickItem> tabs(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "TabView { width: 320; height: 240; focus: true\n"
        "  TabPage { name: \"A\"; iconFile: \"icon_add_24x24.png\" } TabPage { name: \"B\"; iconFile: \"icon_remove_24x24.png\" }\n"
        "  TabPage { name: \"C\"; iconFile: \"icon_edit_36x36.png\" } }"));
    QVERIFY2(tabs, qPrintable(m_qml.errors()));
    m_qml.show(tabs.get());
    tabs->forceActiveFocus();
    QTest::keyClick(m_qml.window(), Qt::Key_Up); // first tab: Up does not open
    QVERIFY(!tabs->property("overlayOpen").toBool());
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QVERIFY(tabs->property("overlayOpen").toBool());
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    m_qml.grab(QStringLiteral("tabview-overlay"));
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QVERIFY(!tabs->property("overlayOpen").toBool());
    QCOMPARE(tabs->property("currentIndex").toInt(), 2);
    QTest::keyClick(m_qml.window(), Qt::Key_Down); // last tab: Down does not open
    QVERIFY(!tabs->property("overlayOpen").toBool());
    QTest::keyClick(m_qml.window(), Qt::Key_Up);
    QVERIFY(tabs->property("overlayOpen").toBool());
    QTest::keyClick(m_qml.window(), Qt::Key_M);
    QVERIFY(!tabs->property("overlayOpen").toBool());
    QCOMPARE(tabs->property("currentIndex").toInt(), 2);
}

void tst_QmlModules::listViewControl_skipsAndWraps()
{
    std::unique_ptr<QQuickItem> list(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "ListViewControl { width: 320; height: 240\n"
        "  property list<QtObject> rows: [ ModelItem { text: \"0\" }, ModelItem { text: \"1\"; visible: false },"
        " ModelItem { text: \"2\" }, ModelItem { text: \"3\" }, ModelItem { text: \"4\" }, ModelItem { text: \"5\"; visible: false } ]\n"
        "  model: rows; delegate: ModelItemDelegate { } }"));
    QVERIFY2(list, qPrintable(m_qml.errors()));
    m_qml.show(list.get());
    list->forceActiveFocus();
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    QTest::keyClick(m_qml.window(), Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    // Up on the first row wraps to the last visible one, with the indicator (more than 5 rows).
    QTest::keyClick(m_qml.window(), Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 4);
    QCOMPARE(list->property("wrapIcon").toString(), QStringLiteral("icon_move-to-bottom_24x24.png"));
    m_qml.grab(QStringLiteral("listviewcontrol-wrapped"));
    QTRY_COMPARE(list->property("wrapIcon").toString(), QString());
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
}

// The input dialog typed on with its keyboard: a letter, then the enter key accepts the text.
void tst_QmlModules::alphanumericDialog_typesWithKeys()
{
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Item { width: 320; height: 240; property alias dialog: d\n"
        "  AlphanumericInputDialog { id: d; titleText: \"Edit file name\" } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    auto *dialog = qvariant_cast<QObject *>(root->property("dialog"));
    QSignalSpy accepted(dialog, SIGNAL(accepted(AbstractDialog *)));
    qobject_cast<AbstractDialog *>(dialog)->open({{QStringLiteral("inputText"), QStringLiteral("ab")}});
    QTRY_VERIFY(m_qml.window()->activeFocusItem() && m_qml.window()->activeFocusItem()->property("text").toString() == QStringLiteral("q"));
    QTest::keyClick(m_qml.window(), Qt::Key_Return); // q
    QCOMPARE(dialog->property("inputText").toString(), QStringLiteral("abq"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_qml.window(), Qt::Key_Down);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QTest::keyClick(m_qml.window(), Qt::Key_Return); // enter
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->property("newValue").toString(), QStringLiteral("abq"));
    QCOMPARE(dialog->property("inputText").toString(), QString());
    QVERIFY(!qobject_cast<QQuickItem *>(dialog)->isVisible());
}

// The selection dialog opens on the row of its value; choosing another row with the keys sets
// newValue and accepts the dialog half a second later.
void tst_QmlModules::singleSelection_chooseWithKeys()
{
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "Item { width: 320; height: 240; property alias dialog: d\n"
        "  property list<QtObject> units: [ ModelItem { text: \"dBm\"; value: 1 }, ModelItem { text: \"W\"; value: 2 },"
        " ModelItem { text: \"dB\"; value: 3 } ]\n"
        "  SingleSelectionInputDialog { id: d; value: 2; selectionModel: units } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    auto *dialog = qobject_cast<AbstractDialog *>(qvariant_cast<QObject *>(root->property("dialog")));
    QCOMPARE(dialog->property("selectedIndex").toInt(), 1);
    QSignalSpy accepted(dialog, &AbstractDialog::accepted);
    dialog->open();
    QTest::keyClick(m_qml.window(), Qt::Key_Down);
    QTest::keyClick(m_qml.window(), Qt::Key_Return);
    QCOMPARE(dialog->property("newValue").toInt(), 3);
    QCOMPARE(accepted.count(), 0);
    QTRY_COMPARE(accepted.count(), 1);
    QVERIFY(!dialog->isVisible());
}

void tst_QmlModules::gridViewControl_swallowsRelease()
{
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\n"
        "FocusScope { width: 320; height: 240; property int releases: 0; property alias grid: g\n"
        "  Keys.onReleased: releases++\n"
        "  GridViewControl { id: g; focus: true; anchors.fill: parent; cellWidth: 100; cellHeight: 100; model: 4\n"
        "    delegate: Rectangle { width: 90; height: 90 } } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    root->forceActiveFocus();
    auto *grid = qvariant_cast<QQuickItem *>(root->property("grid"));
    QTest::keyClick(m_qml.window(), Qt::Key_Right);
    QCOMPARE(grid->property("currentIndex").toInt(), 1);
    QCOMPARE(root->property("releases").toInt(), 0);
    // A key that moves nothing goes on, press and release alike.
    QTest::keyClick(m_qml.window(), Qt::Key_Up);
    QCOMPARE(grid->property("currentIndex").toInt(), 1);
    QCOMPARE(root->property("releases").toInt(), 1);
}

void tst_QmlModules::saveResultPage_countsShowWhole_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << false << int(Style::Light);
    QTest::newRow("dark") << false << int(Style::Dark);
    QTest::newRow("saving") << true << int(Style::Light);
}

// The save page's stored-test counts: every application's name and count readable in its cell,
// the current application (told by the adapter, not by its name) highlighted.
void tst_QmlModules::saveResultPage_countsShowWhole()
{
    QFETCH(bool, saving);
    QFETCH(int, theme);
    StyleManager::style()->setTheme(Style::Theme(theme));
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
        "UiItem { width: 320; height: 240; background: Rectangle { color: parent ? parent.style.applicationBackgroundColor : \"white\" }\n"
        " SaveTestResultPage { objectName: \"page\"; anchors.fill: parent; saving: " + QByteArray(saving ? "true" : "false") + "\n"
        "  adapter: QtObject {\n"
        "   property string appId: \"CERTNEXT\"\n"
        "   property string activeProjectName: \"Proj1\"\n"
        "   property string activeLabelName: \"\"\n"
        "   property var activeProject: QtObject { property string type: \"STANDARD\"; property string labelIdPrefix: \"Link\";"
        " property int labelIdIndex: 12; property bool labelIdAutoIncrement: true }\n"
        "   property var storedTestCountMapDataModel: [\n"
        "    { data: { appName: \"Loss / Length\", count: 3, isCurrentApp: true } },\n"
        "    { data: { appName: \"NGPON2\", count: 0, isCurrentApp: false } },\n"
        "    { data: { appName: \"NGPON2\", count: 12, isCurrentApp: false } },\n"
        "    { data: { appName: \"Powermeter\", count: 1, isCurrentApp: false } } ]\n"
        "  } } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    QTest::qWait(100);
    const QImage image = m_qml.grab(QStringLiteral("saveresult-counts-") + QString::fromLatin1(QTest::currentDataTag()));
    QQuickItem *grid = root->findChild<QQuickItem *>(QStringLiteral("storedCountGrid"));
    QVERIFY(grid);
    // The cells' texts (a repeater's items are the grid's child items, not its QObject children).
    QList<QQuickItem *> names, counts;
    const QList<QQuickItem *> cells = grid->childItems();
    for (QQuickItem *cell : cells)
        for (QQuickItem *t : cell->childItems()) {
            if (t->objectName() == QLatin1String("storedCountName"))
                names << t;
            else if (t->objectName() == QLatin1String("storedCount"))
                counts << t;
        }
    QCOMPARE(names.size(), 4);
    QCOMPARE(counts.size(), 4);
    for (QQuickItem *name : names)
        QVERIFY2(!name->property("truncated").toBool(), qPrintable(name->property("text").toString()));
    // The highlighted cell is the current application's.
    QCOMPARE(names.first()->parentItem()->property("current").toBool(), true);
    QCOMPARE(names.at(1)->parentItem()->property("current").toBool(), false);
    const QStringList faults = TextLayoutCheck::screenFaults(root.get(), image, {}, TextLayoutCheck::frameworkLabels(), true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Eight applications on a grid of six cells: the storing application's count is the first cell,
// wherever the adapter lists it, then the applications with tests under the label.
void tst_QmlModules::saveResultPage_ownCountInView()
{
    QByteArray entries;
    for (int i = 0; i < 8; ++i)
        entries += QByteArray(i ? "," : "") + "{ data: { appName: \"App" + QByteArray::number(i) + "\", count: "
            + QByteArray::number(i == 3 || i == 7 ? i : 0) + ", isCurrentApp: " + (i == 7 ? "true" : "false") + " } }";
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
        "UiItem { width: 320; height: 240\n"
        " SaveTestResultPage { objectName: \"page\"; anchors.fill: parent\n"
        "  adapter: QtObject {\n"
        "   property string activeProjectName: \"Proj1\"\n"
        "   property string activeLabelName: \"\"\n"
        "   property var activeProject: QtObject { property string type: \"STANDARD\"; property string labelIdPrefix: \"Link\";"
        " property int labelIdIndex: 1; property bool labelIdAutoIncrement: false }\n"
        "   property var storedTestCountMapDataModel: [" + entries + "]\n"
        "  } } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    QQuickItem *grid = root->findChild<QQuickItem *>(QStringLiteral("storedCountGrid"));
    QVERIFY(grid);
    QQuickItem *own = nullptr;
    // the six cells of the grid, none stacked over another: the own first, then the one with
    // tests under the label, then the first of the others
    QList<QQuickItem *> cells;
    QTRY_VERIFY((cells = [grid] {
                    QList<QQuickItem *> out;
                    for (QQuickItem *c : grid->childItems())
                        if (c->property("current").isValid())
                            out << c;
                    return out;
                }()).size() == 6);
    QSet<QPair<qreal, qreal>> places;
    QStringList names;
    for (QQuickItem *cell : cells) {
        if (cell->property("current").toBool())
            own = cell;
        places.insert({cell->x(), cell->y()});
        for (QQuickItem *t : cell->childItems())
            if (t->objectName() == QLatin1String("storedCountName"))
                names << t->property("text").toString();
    }
    QCOMPARE(places.size(), 6);
    QVERIFY(own);
    QCOMPARE(own->position(), QPointF(0, 0));
    for (QQuickItem *t : own->childItems())
        if (t->objectName() == QLatin1String("storedCount"))
            QCOMPARE(t->property("text").toString(), QString("7"));
    QCOMPARE(names.mid(0, 3), (QStringList{"App7", "App3", "App0"}));
}

void tst_QmlModules::saveResultPage_labelAsStoredKeysOnScreen_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("heading"); // the label as the heading's styled text holds it
    QTest::addColumn<int>("apps");        // applications on the count grid
    QTest::newRow("markup") << "<b>X</b>" << "1" << "&lt;b&gt;X&lt;/b&gt;1" << 2;
    QTest::newRow("entities") << "A&B&lt;C" << "1" << "A&amp;B&amp;lt;C1" << 2;
    // the longest label the prefix dialog takes, with the full grid below it
    const QString longest = QString("Span-North-Building-7-Floor-3-Rack-12-Panel-B-Port-").repeated(2).left(97);
    QTest::newRow("100 characters") << longest << "007" << QString(longest.left(11) + QChar(0x2026) + (longest + "007").right(12))
                                    << 6;
    QTest::newRow("100 characters, no blank") << QString(97, QLatin1Char('W')) << "123"
                                              << QString(QString(11, QLatin1Char('W')) + QChar(0x2026) + QString(9, QLatin1Char('W')) + "123")
                                              << 6;
}

// The save page shows the label as it is stored, never as markup, and a label as long as the
// dialog takes keeps the counts and the three keys on the page.
void tst_QmlModules::saveResultPage_labelAsStoredKeysOnScreen()
{
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, heading);
    QFETCH(int, apps);
    StyleManager::style()->setTheme(Style::Theme(0));
    QByteArray counts;
    for (int i = 0; i < apps; ++i)
        counts += QByteArray(i ? "," : "") + "{ data: { appName: \"App" + QByteArray::number(i) + "\", count: " + QByteArray::number(i)
            + ", isCurrentApp: " + (i == 0 ? "true" : "false") + " } }";
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
        "UiItem { width: 320; height: 218; clip: true\n"
        " background: Rectangle { color: parent ? parent.style.applicationBackgroundColor : \"white\" }\n"
        " property string prefix; property string number\n"
        " SaveTestResultPage { objectName: \"page\"; anchors.fill: parent\n"
        "  adapter: QtObject {\n"
        "   property string activeProjectName: \"default\"\n"
        "   property string activeLabelName: \"\"\n"
        "   property var activeProject: QtObject { property string type: \"TEST_TOOL\"; property string labelIdPrefix: prefix;"
        " property string labelIdNumber: number; property int labelIdIndex: 1; property bool labelIdAutoIncrement: true\n"
        "    function labelIdNumberCounted(step) { return \"counted\" + step } }\n"
        "   property var storedTestCountMapDataModel: [" + counts + "]\n"
        "  } } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    root->setProperty("prefix", prefix);
    root->setProperty("number", number);
    m_qml.show(root.get());
    QQuickItem *page = root->findChild<QQuickItem *>(QStringLiteral("page"));
    QVERIFY(page);
    const QString label = prefix + number;
    QTRY_COMPARE(page->property("label").toString(), label);
    QTest::qWait(100);
    const QImage image = m_qml.grab(QStringLiteral("saveresult-label-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    // the label row: the label's characters as they are, plain text
    QQuickItem *row = root->findChild<QQuickItem *>(QStringLiteral("labelRow"));
    QVERIFY(row);
    QQuickItem *shown = nullptr;
    for (QQuickItem *t : row->findChildren<QQuickItem *>(QStringLiteral("itemText")))
        shown = t;
    QVERIFY(shown);
    QCOMPARE(shown->property("text").toString(), label);
    QCOMPARE(shown->property("textFormat").toInt(), int(Qt::PlainText));
    // a label too long for the row keeps its start and its number
    if (shown->property("truncated").toBool())
        QCOMPARE(shown->property("elide").toInt(), 2 /* Text.ElideMiddle */);
    // the heading holds the label escaped (a long one shortened in its middle), on two lines at most
    QQuickItem *title = root->findChild<QQuickItem *>(QStringLiteral("storedTestsHeading"));
    QVERIFY(title);
    QVERIFY2(title->property("text").toString().contains("<strong>" + heading + "</strong>"), qPrintable(title->property("text").toString()));
    QVERIFY2(title->property("lineCount").toInt() <= 2, qPrintable(title->property("text").toString()));
    QVERIFY2(!title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
    // every key, and the count grid, within the page
    const QRectF area(0, 0, root->width(), root->height());
    for (const char *name : {"decrButton", "incrButton", "saveButton", "storedCountGrid", "storedTestsHeading", "labelRow"}) {
        QQuickItem *item = root->findChild<QQuickItem *>(QString::fromLatin1(name));
        QVERIFY2(item, name);
        const QRectF box = item->mapRectToItem(root.get(), QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(area.contains(box), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the page").arg(name).arg(box.x()).arg(box.y())
                                                    .arg(box.width()).arg(box.height())));
    }
    const QStringList faults = TextLayoutCheck::screenFaults(root.get(), image, {QStringLiteral("itemText")}, TextLayoutCheck::frameworkLabels());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Decr. ID and Incr. ID write the number as the project counts it on
    for (const auto &press : {qMakePair(QByteArray("decrButton"), QString("counted-1")), qMakePair(QByteArray("incrButton"), QString("counted1"))}) {
        QQuickItem *button = root->findChild<QQuickItem *>(QString::fromLatin1(press.first));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QTRY_COMPARE(page->property("label").toString(), prefix + press.second);
    }
}

// Applications that share a name, with long ids, as the MPO receiver's page lists them: every
// cell can be told apart, the id showing whole beside the name (set smaller or cut short when
// the cell is too narrow for both), neither over the other nor over the count.
void tst_QmlModules::saveResultPage_sharedNamesToldApart()
{
    const QList<QPair<QByteArray, QByteArray>> apps{{"Loss / Length", ""},       {"Powermeter", "MPOPOWER"},
                                                   {"Powermeter", "BBPOWFULL"}, {"NGPON2", "NGPON2"},
                                                   {"NGPON2", "NGPON2DWDM"},   {"Powermeter", "BBPOW"}};
    QByteArray entries;
    for (int i = 0; i < apps.size(); ++i) {
        const QByteArray &title = apps.at(i).first, &tag = apps.at(i).second;
        const QByteArray name = tag.isEmpty() ? title : title + " (" + tag + ")";
        entries += QByteArray(i ? "," : "") + "{ data: { appName: \"" + name + "\", appTitle: \"" + title + "\", appTag: \""
            + tag + "\", count: " + QByteArray::number(i * 4) + ", isCurrentApp: " + (i == 0 ? "true" : "false") + " } }";
    }
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
        "UiItem { width: 320; height: 240; background: Rectangle { color: parent ? parent.style.applicationBackgroundColor : \"white\" }\n"
        " SaveTestResultPage { objectName: \"page\"; anchors.fill: parent\n"
        "  adapter: QtObject {\n"
        "   property string activeProjectName: \"default\"\n"
        "   property string activeLabelName: \"\"\n"
        "   property var activeProject: QtObject { property string type: \"STANDARD\"; property string labelIdPrefix: \"FiberID\";"
        " property int labelIdIndex: 1; property bool labelIdAutoIncrement: false }\n"
        "   property var storedTestCountMapDataModel: [" + entries + "]\n"
        "  } } }"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    QTest::qWait(100);
    const QImage image = m_qml.grab(QStringLiteral("saveresult-shared-names"));
    QQuickItem *grid = root->findChild<QQuickItem *>(QStringLiteral("storedCountGrid"));
    QVERIFY(grid);
    QStringList readings;
    for (QQuickItem *cell : grid->childItems()) {
        if (!cell->property("current").isValid())
            continue; // (the repeater)
        QQuickItem *name = nullptr, *tag = nullptr, *count = nullptr;
        for (QQuickItem *t : cell->childItems()) {
            const QString id = t->objectName();
            if (id == QLatin1String("storedCountName"))
                name = t;
            else if (id == QLatin1String("storedCountTag"))
                tag = t;
            else if (id == QLatin1String("storedCount"))
                count = t;
        }
        QVERIFY(name && count);
        const QString title = name->property("text").toString();
        // What the cell reads: the name when it shows whole, else the id beside it.
        QString reading;
        if (!name->property("truncated").toBool())
            reading = title;
        if (tag && tag->isVisible()) {
            QVERIFY2(!tag->property("truncated").toBool(), qPrintable(title));
            QVERIFY2(name->x() + name->width() <= tag->x() && tag->x() + tag->width() <= count->x() && name->width() > 10,
                     qPrintable(title + QLatin1Char(' ') + tag->property("text").toString()));
            reading += QLatin1Char('|') + tag->property("text").toString();
        }
        QVERIFY2(name->x() + name->width() <= count->x(), qPrintable(title));
        readings << reading;
    }
    QCOMPARE(readings.size(), apps.size());
    QCOMPARE(QSet<QString>(readings.begin(), readings.end()).size(), apps.size());
    QVERIFY2(!readings.contains(QString()), qPrintable(readings.join(", ")));
    const QStringList faults = TextLayoutCheck::screenFaults(root.get(), image, {}, TextLayoutCheck::frameworkLabels(), true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_QmlModules::gallery_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<int>("theme");
    for (const GallerySample &sample : gallerySamples()) {
        QTest::addRow("%s light", sample.name) << QByteArray(sample.qml) << int(Style::Light);
        QTest::addRow("%s dark", sample.name) << QByteArray(sample.qml) << int(Style::Dark);
    }
}

void tst_QmlModules::gallery()
{
    QFETCH(QByteArray, qml);
    QFETCH(int, theme);
    StyleManager::style()->setTheme(Style::Theme(theme));
    std::unique_ptr<QQuickItem> root(m_qml.createAs<QQuickItem>(
        "import QtQuick 2.15\nimport Quolm.Zel.Framework.Components 1.0\nimport Quolm.Zel.Shared.Components 1.0\n"
        "UiItem { width: 320; height: 240; background: Rectangle { color: parent ? parent.style.applicationBackgroundColor : \"white\" }\n"
        + qml + "\n}"));
    QVERIFY2(root, qPrintable(m_qml.errors()));
    m_qml.show(root.get());
    // The menu and dialog animations; the overlay button fades in after a second.
    QTest::qWait(QByteArray(QTest::currentDataTag()).startsWith("OverlayButton") ? 1400 : 400);
    QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QDir().mkpath(qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts/gallery"));
    const QImage image = m_qml.grab(QStringLiteral("gallery/") + name);
    QCOMPARE(image.size(), QSize(320, 240));
    // Something besides the background was drawn.
    const QRgb background = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 2)
        for (int x = 0; x < image.width() && !drawn; x += 2)
            drawn = image.pixel(x, y) != background;
    QVERIFY(drawn);
}

QML_TEST_MAIN(tst_QmlModules)
#include "tst_qmlmodules.moc"
