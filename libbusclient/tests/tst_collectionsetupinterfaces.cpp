#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "setuparrayiteminterface.h"
#include "setupmapiteminterface.h"
#include "setupmaplistinterface.h"

#include <QTest>
#include <QSignalSpy>

// appService: the framework's own array, map and map-list settings.
namespace {
// The debug line of a failed value-style call on the absent service.
QString failureLine(const QString &literal, const QString &path)
{
    return QStringLiteral("%1 \"%2\"  /  \"%3\"  / Error: \"The name %2 was not provided by any .service files\"")
        .arg(literal, absentService, path);
}
}

class tst_CollectionSetupInterfaces : public ComponentServiceTestCase
{
    Q_OBJECT

public:
    tst_CollectionSetupInterfaces()
        : ComponentServiceTestCase(appService)
    {
    }

private slots:
    void arraySetRange_data();
    void arraySetRange();
    void arrayWholeListAndReaders();
    void array_absentService();
    void mapValuesTravelAsVariants();
    void map_absentService();
    void mapList_mapsByNameAndPosition();
    void mapList_absentService();
};

void tst_CollectionSetupInterfaces::arraySetRange_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariantList>("after");

    //                            value      start end  accepted  elements afterwards
    QTest::newRow("middle")    << QVariant(9)  << 1 << 2  << true  << QVariantList{1, 9, 9, 4};
    QTest::newRow("to end")    << QVariant(7)  << 2 << -1 << true  << QVariantList{1, 2, 7, 7};
    QTest::newRow("one")       << QVariant(0)  << 3 << 3  << true  << QVariantList{1, 2, 3, 0};
    QTest::newRow("end<start") << QVariant(9)  << 2 << 1  << false << QVariantList{1, 2, 3, 4};
    QTest::newRow("start<0")   << QVariant(9)  << -1 << 2 << false << QVariantList{1, 2, 3, 4};
    QTest::newRow("end=size")  << QVariant(9)  << 0 << 4  << false << QVariantList{1, 2, 3, 4};
    QTest::newRow("end<-1")    << QVariant(9)  << 0 << -2 << false << QVariantList{1, 2, 3, 4};
    QTest::newRow("text")      << QVariant("9") << 0 << 0 << false << QVariantList{1, 2, 3, 4};
    QTest::newRow("double")    << QVariant(9.0) << 0 << 0 << false << QVariantList{1, 2, 3, 4};
}

void tst_CollectionSetupInterfaces::arraySetRange()
{
    QFETCH(QVariant, value);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, accepted);
    QFETCH(QVariantList, after);

    SetupArrayItemInterface proxy(appService, QStringLiteral("/ARR_SET"), bus());
    proxy.setToDefault();
    QSignalSpy changed(&proxy, &SetupArrayItemInterface::setupChanged);
    QDBusReply<bool> reply = proxy.setValue(value, start, end);
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), accepted);
    QCOMPARE(proxy.getValue(0, -1), after);
    if (accepted)
        QVERIFY(changed.wait(2000));
}

void tst_CollectionSetupInterfaces::arrayWholeListAndReaders()
{
    SetupArrayItemInterface proxy(appService, QStringLiteral("/ARR_SET"), bus());
    proxy.setToDefault();
    QCOMPARE(proxy.getValue(1, 2), (QVariantList{2, 3}));
    QCOMPARE(proxy.getValue(3, 1), QVariantList()); // refused range: the object answers empty
    QCOMPARE(proxy.size().value(), 4);
    QVERIFY(proxy.isChangeable().value());

    QVERIFY(proxy.setValue(QVariantList{5, 6, 7, 8}).value());
    QVERIFY(!proxy.setValue(QVariantList{5, 6}).value());
    QVERIFY(!proxy.setValue(QVariantList{5, 6, 7, QStringLiteral("8")}).value());
    QCOMPARE(proxy.getString().value(), QStringLiteral("5,6,7,8"));

    QSignalSpy changed(&proxy, &SetupArrayItemInterface::setupChanged);
    proxy.setValueAsync(3, 0, -1);
    QVERIFY(changed.wait(2000));
    QCOMPARE(proxy.getValue(0, -1), (QVariantList{3, 3, 3, 3}));
    proxy.setToDefaultAsync();
    QVERIFY(changed.wait(2000));
    QCOMPARE(proxy.getValue(0, -1), (QVariantList{1, 2, 3, 4}));
}

void tst_CollectionSetupInterfaces::array_absentService()
{
    SetupArrayItemInterface proxy(absentService, QStringLiteral("/ARR_SET"), bus());
    MessageCapture log;
    proxy.setValueAsync(1, 0, 0);
    proxy.setToDefault();
    proxy.setToDefaultAsync();
    QVERIFY(!proxy.size().isValid());
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(proxy.getValue(0, -1), QVariantList());
    QCOMPARE(log.messages(), QStringList{failureLine("SetupArrayItemInterface::getValue(): ", "/ARR_SET")});
}

void tst_CollectionSetupInterfaces::mapValuesTravelAsVariants()
{
    SetupMapItemInterface proxy(appService, QStringLiteral("/WIN_ID_MAP"), bus());
    QSignalSpy changed(&proxy, &SetupMapItemInterface::setupChanged);
    MessageCapture log;

    // The object takes only values of its base element's type (int): an int window id arrives
    // as an int inside the variant, a text does not pass.
    QVERIFY(proxy.setValue(QStringLiteral("PONPLUS"), 4711).value());
    QDBusReply<bool> refused = proxy.setValue(QStringLiteral("PONPLUS"), QStringLiteral("4711"));
    QVERIFY(refused.isValid());
    QVERIFY(!refused.value());
    QVERIFY(changed.wait(2000));

    const QVariant stored = proxy.getValue(QStringLiteral("PONPLUS"));
    QCOMPARE(stored.userType(), int(QMetaType::Int));
    QCOMPARE(stored.toInt(), 4711);
    QCOMPARE(proxy.getValue(QStringLiteral("ABSENT")), QVariant(QStringLiteral("Key not in map!")));
    QCOMPARE(proxy.getBaseElement(), QVariant(0));
    QVERIFY(proxy.isKeyAvailable(QStringLiteral("PONPLUS")).value());
    QVERIFY(!proxy.isKeyAvailable(QStringLiteral("ABSENT")).value());

    proxy.setValueAsync(QStringLiteral("ATT"), 12);
    QVERIFY(changed.wait(2000));
    QCOMPARE(proxy.getAllKeys().value(), (QStringList{"ATT", "PONPLUS"}));
    QCOMPARE(proxy.size().value(), 2);
    const QString text = proxy.getString().value();
    QVERIFY2(text.contains(QLatin1String("ATT")) && text.contains(QLatin1String("4711")), qPrintable(text));
    QCOMPARE(proxy.removeItem(QStringLiteral("ATT")).value(), 1);
    QDBusReply<int> none = proxy.removeItem(QStringLiteral("ATT"));
    QVERIFY(none.isValid());
    QCOMPARE(none.value(), 0);
    proxy.setToDefault();
    QCOMPARE(proxy.size().value(), 0);
    QVERIFY(log.messages().isEmpty());
}

void tst_CollectionSetupInterfaces::map_absentService()
{
    SetupMapItemInterface proxy(absentService, QStringLiteral("/WIN_ID_MAP"), bus());
    MessageCapture log;
    proxy.setValueAsync(QStringLiteral("A"), 1);
    QVERIFY(!proxy.setValue(QStringLiteral("A"), 1).isValid());
    QVERIFY(log.messages().isEmpty());
    QVERIFY(!proxy.getValue(QStringLiteral("A")).isValid());
    QVERIFY(!proxy.getBaseElement().isValid());
    QCOMPARE(log.messages(),
             (QStringList{failureLine("SetupMapItemInterface::getValue(): ", "/WIN_ID_MAP"),
                          failureLine("SetupMapItemInterface::getBaseElement(): ", "/WIN_ID_MAP")}));
}

void tst_CollectionSetupInterfaces::mapList_mapsByNameAndPosition()
{
    SetupMapListInterface proxy(appService, QStringLiteral("/MAP_LIST"), bus());
    SetupMapListInterface second(appService, QStringLiteral("/MAP_LIST"), bus()); // registers again
    proxy.setToDefault();
    QSignalSpy changed(&proxy, &SetupMapListInterface::setupChanged);
    MessageCapture log;

    const SettingsMap first = proxy.getValue(0);
    QCOMPARE(first.value("Wavelength"), QVariant(1310));
    QCOMPARE(first.value("Name"), QVariant(QStringLiteral("A")));
    QCOMPARE(proxy.getValue(5), SettingsMap()); // beyond the list: the object's empty map

    const SettingsMap added{{"Wavelength", 1550}, {"Loss", 0.25}, {"Active", true}};
    QVERIFY(second.setValue(QStringLiteral("Another"), added).value());
    QDBusReply<bool> again = proxy.setValue(QStringLiteral("Another"), added);
    QVERIFY(again.isValid());
    QVERIFY(!again.value());
    QVERIFY(changed.wait(2000));
    QCOMPARE(proxy.getAllKeys().value(), (QStringList{"Another", "Default"}));
    QCOMPARE(proxy.getKeyPosition(QStringLiteral("Default")).value(), 1);
    QCOMPARE(proxy.getKeyPosition(QStringLiteral("None")).value(), -1);
    QVERIFY(proxy.isKeyAvailable(QStringLiteral("Another")).value());
    // Value types survive the trip as a dictionary of variants.
    const SettingsMap back = proxy.getValue(0);
    QCOMPARE(back, added);
    QCOMPARE(back.value("Loss").userType(), int(QMetaType::Double));
    QCOMPARE(back.value("Active").userType(), int(QMetaType::Bool));

    QVERIFY(proxy.setValue(1, QStringLiteral("Name"), QStringLiteral("B")).value());
    QVERIFY(!proxy.setValue(7, QStringLiteral("Name"), QStringLiteral("B")).value());
    QCOMPARE(proxy.getValue(1, QStringLiteral("Name")), QVariant(QStringLiteral("B")));
    QCOMPARE(proxy.getValue(1, QStringLiteral("Nope")), QVariant(QStringLiteral("Item not in map!")));
    QCOMPARE(proxy.getStringValue(1, QStringLiteral("Wavelength")), QStringLiteral("1310"));
    QVERIFY(proxy.getString(0).contains(QStringLiteral("1550")));
    // A plain map list defines no bounds: 0.0, unwrapped from the reply's variant.
    QCOMPARE(proxy.getMin(0, QStringLiteral("Wavelength")), QVariant(0.0));
    QCOMPARE(proxy.getMax(0, QStringLiteral("Wavelength")), QVariant(0.0));
    QCOMPARE(proxy.size().value(), 2);

    QVERIFY(proxy.removeItem(0).value());
    QDBusReply<bool> last = proxy.removeItem(0);
    QVERIFY(last.isValid());
    QVERIFY(!last.value()); // the last map stays
    QVERIFY(proxy.isChangeable().value());
    QVERIFY(log.messages().isEmpty());
}

void tst_CollectionSetupInterfaces::mapList_absentService()
{
    SetupMapListInterface proxy(absentService, QStringLiteral("/MAP_LIST"), bus());
    MessageCapture log;
    QCOMPARE(proxy.getValue(0), SettingsMap());
    QVERIFY(!proxy.getValue(0, QStringLiteral("Name")).isValid());
    QCOMPARE(proxy.getStringValue(0, QStringLiteral("Name")), QString());
    QCOMPARE(proxy.getString(0), QString());
    QVERIFY(!proxy.getMin(0, QStringLiteral("Name")).isValid());
    QVERIFY(!proxy.getMax(0, QStringLiteral("Name")).isValid());
    const QString path = QStringLiteral("/MAP_LIST");
    QCOMPARE(log.messages(),
             (QStringList{failureLine("SetupMapListInterface::getValue(): ", path),
                          failureLine("SetupMapListInterface::getValue(): ", path),
                          failureLine("SetupMapListInterface::getStringValue(): ", path),
                          failureLine("SetupMapListInterface::getString(): ", path),
                          failureLine("SetupMapListInterface::getMin(): ", path),
                          failureLine("SetupMapListInterface::getMax(): ", path)}));
}

QTEST_GUILESS_MAIN(tst_CollectionSetupInterfaces)
#include "tst_collectionsetupinterfaces.moc"
