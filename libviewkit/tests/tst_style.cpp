#include "style.h"

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

// The theme object: its values in both themes and the signals of a theme change.
class tst_Style : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void themeChange_signalsInOrder();
    void manager_singleInstance();
};

void tst_Style::values_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("light");
    QTest::addColumn<QVariant>("dark");

    // property                             Light                              Dark
    QTest::newRow("buttonBackgroundNormal") << QByteArray("buttonBackgroundNormal")
        << QVariant(QColor("#1576c9")) << QVariant(QColor("#00a9e0"));
    QTest::newRow("sectionTextColor") << QByteArray("sectionTextColor")
        << QVariant(QColor("#aeaeae")) << QVariant(QColor("#00a9e0"));
    QTest::newRow("statusBarForegroundInverted") << QByteArray("statusBarForegroundInverted")
        << QVariant(QColor("#202020")) << QVariant(QColor("#202020"));
    QTest::newRow("colorYellowMedium fixed") << QByteArray("colorYellowMedium")
        << QVariant(QColor("#ffb500")) << QVariant(QColor("#ffb500"));
    QTest::newRow("colorGreySuperDuperLight fixed") << QByteArray("colorGreySuperDuperLight")
        << QVariant(QColor("#fafafa")) << QVariant(QColor("#fafafa"));
    QTest::newRow("iconPathInverted") << QByteArray("iconPathInverted")
        << QVariant(QUrl("qrc:/ICONS/icons/icons-white/")) << QVariant(QUrl("qrc:/ICONS/icons/icons-purple-medium/"));
    QTest::newRow("iconPathDisabled") << QByteArray("iconPathDisabled")
        << QVariant(QUrl("qrc:/ICONS/icons/icons-grey-medium/")) << QVariant(QUrl("qrc:/ICONS/icons/icons-grey-dark/"));
    QTest::newRow("statusBarIconPathInverted") << QByteArray("statusBarIconPathInverted")
        << QVariant(QUrl("qrc:/ICONS/icons/icons-grey-superdark/")) << QVariant(QUrl("qrc:/ICONS/icons/icons-grey-superdark/"));
    QTest::newRow("iconPathBlueLight") << QByteArray("iconPathBlueLight")
        << QVariant(QUrl("qrc:/ICONS/icons/icons-blue-light/")) << QVariant(QUrl("qrc:/ICONS/icons/icons-blue-light/"));
    QTest::newRow("fontPixelSizeXXL") << QByteArray("fontPixelSizeXXL") << QVariant(16) << QVariant(16);
    QTest::newRow("statusBarFontPixelSize") << QByteArray("statusBarFontPixelSize") << QVariant(12) << QVariant(12);
}

// Read through the meta-object, as QML reads them: every property must be declared to it.
void tst_Style::values()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, light);
    QFETCH(QVariant, dark);

    Style style;
    QCOMPARE(style.theme(), Style::Light);
    QVERIFY(style.metaObject()->indexOfProperty(property) >= 0);
    QCOMPARE(style.property(property), light);
    style.setTheme(Style::Dark);
    QCOMPARE(style.property(property), dark);
    // Any theme value but Light reads as Dark.
    style.setTheme(Style::Theme(7));
    QCOMPARE(style.theme(), Style::Dark);
    QCOMPARE(style.property(property), dark);
    style.setTheme(Style::Light);
    QCOMPARE(style.property(property), light);
    // A number written through the meta-object, as QML writes it, is stored as a theme too.
    QVERIFY(style.setProperty("theme", 7));
    QCOMPARE(style.property("theme").toInt(), int(Style::Dark));
    QCOMPARE(style.property(property), dark);
}

void tst_Style::themeChange_signalsInOrder()
{
    Style style;
    QStringList order;
    connect(&style, &Style::themeChanged, this, [&] { order << "theme"; });
    connect(&style, &Style::paletteChanged, this, [&] { order << "palette"; });
    connect(&style, &Style::iconPathChanged, this, [&] { order << "iconPath"; });
    connect(&style, &Style::fontChanged, this, [&] { order << "font"; });
    connect(&style, &Style::fontPixelSizeChanged, this, [&] { order << "fontPixelSize"; });

    style.setTheme(Style::Light);
    QVERIFY(order.isEmpty());
    style.setTheme(Style::Dark);
    QCOMPARE(order, QStringList({"theme", "palette", "iconPath", "font"}));
    QCOMPARE(style.font().family(), QStringLiteral("Segoe UI"));
    QVERIFY(!style.font().italic());
    QCOMPARE(style.property("theme").toInt(), int(Style::Dark));
}

void tst_Style::manager_singleInstance()
{
    Style *style = StyleManager::style();
    QVERIFY(style);
    QCOMPARE(StyleManager::style(), style);
    QVERIFY(!style->parent());
    QCOMPARE(style->theme(), Style::Light);
}

QTEST_GUILESS_MAIN(tst_Style)
#include "tst_style.moc"
