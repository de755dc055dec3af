#include "dbusconnector.h"
#include "messagecapture.h"
#include "servicefixture.h"
#include "setupmapmapiteminterface.h"

#include <QTest>
#include <QSignalSpy>

namespace {
const QString mapPath = QStringLiteral("/PROJ_LIST");

QString failureLine(const QString &literal)
{
    return QStringLiteral("%1 \"%2\"  /  \"%3\"  / Error: \"The name %2 was not provided by any .service files\"")
        .arg(literal, absentService, mapPath);
}
}

class tst_SetupMapMapItemInterface : public ComponentServiceTestCase
{
    Q_OBJECT

public:
    tst_SetupMapMapItemInterface()
        : ComponentServiceTestCase(appService)
    {
    }

private slots:
    void init();
    void wholeMap_roundTripKeepsTypes_data();
    void wholeMap_roundTripKeepsTypes();
    void wholeMap_emptyIsSentAsIs();
    void defaultMap_mergesMissingEntries();
    void textMap_staysText();
    void readers_data();
    void readers();
    void partialChange_emittedInBothForms();
    void removal_signalOrder();
    void absentService_valueStyleLogs();
};

void tst_SetupMapMapItemInterface::init()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    proxy.setDefaultMap(QMap<QString, QVariantMap>());
    proxy.setToDefault();
    QCOMPARE(proxy.size().value(), 0);
}

void tst_SetupMapMapItemInterface::wholeMap_roundTripKeepsTypes_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("int")         << QVariant(42);
    QTest::newRow("negative")    << QVariant(-7);
    QTest::newRow("qlonglong")   << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("double")      << QVariant(0.1);
    QTest::newRow("integral double") << QVariant(2.0);
    QTest::newRow("bool")        << QVariant(true);
    QTest::newRow("number text") << QVariant(QStringLiteral("1310"));
    QTest::newRow("quotes")      << QVariant(QStringLiteral("a \"b\", {c}"));
    QTest::newRow("empty text")  << QVariant(QString());
}

void tst_SetupMapMapItemInterface::wholeMap_roundTripKeepsTypes()
{
    QFETCH(QVariant, value);

    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QMap<QString, QVariantMap> whole;
    whole.insert(QStringLiteral("Project A"), QVariantMap{{"Value", value}, {"Name", "A"}});
    whole.insert(QStringLiteral("Project B"), QVariantMap{{"Value", value}});
    QDBusReply<bool> reply = proxy.setValue(whole);
    QVERIFY(reply.isValid());
    QVERIFY(reply.value());

    QCOMPARE(proxy.getAllKeys().value(), (QStringList{"Project A", "Project B"}));
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        const SettingsMap back = proxy.getValue(it.key());
        QCOMPARE(back, it.value());
        QCOMPARE(back.value("Value").userType(), value.userType());
    }
}

void tst_SetupMapMapItemInterface::wholeMap_emptyIsSentAsIs()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QVERIFY(proxy.setValue(QStringLiteral("P"), QVariantMap{{"Length", 5}}).value());
    QDBusReply<bool> reply = proxy.setValue(QMap<QString, QVariantMap>());
    QVERIFY(reply.isValid());
    QCOMPARE(reply.value(), false); // the object's answer to an empty map; it is cleared all the same
    QCOMPARE(proxy.size().value(), 0);
}

void tst_SetupMapMapItemInterface::defaultMap_mergesMissingEntries()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QMap<QString, QVariantMap> defaults;
    defaults.insert(QStringLiteral("P"), QVariantMap{{"Length", 10}, {"Mode", "A"}});
    defaults.insert(QStringLiteral("Q"), QVariantMap{{"Loss", 0.5}});
    QVERIFY(proxy.setDefaultMap(defaults).value());
    QVERIFY(proxy.setDefaultMap(QStringLiteral("R"), QVariantMap{{"Mode", "B"}}).value());

    QVERIFY(proxy.setValue(QStringLiteral("P"), QStringLiteral("Length"), QVariant(20)).value());
    QVERIFY(proxy.mergeFromDefaultMap(QStringLiteral("P")).value());
    QCOMPARE(proxy.getValue(QStringLiteral("P")), (SettingsMap{{"Length", 20}, {"Mode", "A"}}));
    QDBusReply<bool> unknown = proxy.mergeFromDefaultMap(QStringLiteral("Z"));
    QVERIFY(unknown.isValid());
    QVERIFY(!unknown.value());
    QVERIFY(proxy.mergeFromDefaultMap().value());
    QCOMPARE(proxy.getAllKeys().value(), (QStringList{"P", "Q", "R"}));
    QCOMPARE(proxy.getValue(QStringLiteral("Q"), QStringLiteral("Loss")), QVariant(0.5));
}

void tst_SetupMapMapItemInterface::textMap_staysText()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QMap<QString, QString> texts{{"Code", "0042"}, {"Wavelength", "1310"}, {"Mode", "A"}};
    QVERIFY(proxy.setValue(QStringLiteral("P"), texts).value());
    const QVariant code = proxy.getValue(QStringLiteral("P"), QStringLiteral("Code"));
    QCOMPARE(code.userType(), int(QMetaType::QString));
    QCOMPARE(code.toString(), QStringLiteral("0042"));
    QCOMPARE(proxy.getValue(QStringLiteral("P"), QStringLiteral("Wavelength")).userType(), int(QMetaType::QString));
    QCOMPARE(proxy.getStringMap(QStringLiteral("P")), texts);
    // A text the validator refuses refuses the whole inner map.
    QDBusReply<bool> refused = proxy.setValue(QStringLiteral("P"), QMap<QString, QString>{{"Mode", "C"}});
    QVERIFY(refused.isValid());
    QVERIFY(!refused.value());
}

void tst_SetupMapMapItemInterface::readers_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("entry")           << "getValue P Length"    << QVariant(5);
    QTest::newRow("absent entry")    << "getValue P None"      << QVariant(QStringLiteral("Key not in map!"));
    QTest::newRow("absent primary")  << "getValue Z Length"    << QVariant(QStringLiteral("Key not in map!"));
    QTest::newRow("string value")    << "getStringValue P On"  << QVariant(QStringLiteral("true"));
    QTest::newRow("min integer")     << "getMin P Length"      << QVariant(0);
    QTest::newRow("max double")      << "getMax P Loss"        << QVariant(10.0);
    QTest::newRow("min no rule")     << "getMin P Name"        << QVariant(QStringLiteral("Key not in map!"));
    QTest::newRow("min enum rule")   << "getMin P Mode"        << QVariant(QStringLiteral("Key not in map!"));
    QTest::newRow("enums")           << "getEnums P Mode"      << QVariant(QStringList{"A", "B"});
    QTest::newRow("no enums")        << "getEnums P Name"      << QVariant(QStringList());
    QTest::newRow("second keys")     << "getAllKeys P"         << QVariant(QStringList{"Length", "Name", "On"});
    QTest::newRow("absent keys")     << "getAllKeys Z"         << QVariant(QStringList());
    QTest::newRow("string map")      << "getStringMap P"       << QVariant::fromValue(SettingsStringMap{{"Length", "5"}, {"Name", "Fiber 1"}, {"On", "true"}});
    QTest::newRow("absent string map") << "getStringMap Z"     << QVariant::fromValue(SettingsStringMap());
    QTest::newRow("inner as text")   << "getString P"          << QVariant(QStringLiteral("{\"Length\",5},{\"Name\",\"Fiber 1\"},{\"On\",true}"));
    QTest::newRow("absent inner text") << "getString Z"        << QVariant(QString());
    QTest::newRow("absent map")      << "getValue Z"           << QVariant(SettingsMap());
    QTest::newRow("base element")    << "getBaseElement"       << QVariant(QVariantMap());
}

void tst_SetupMapMapItemInterface::readers()
{
    QFETCH(QString, what);
    QFETCH(QVariant, expected);

    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QVERIFY(proxy.setValue(QStringLiteral("P"), QVariantMap{{"Length", 5}, {"Name", "Fiber 1"}, {"On", true}}).value());
    MessageCapture log;
    const QStringList w = what.split(QLatin1Char(' '));
    QVariant actual;
    if (w.at(0) == "getValue" && w.size() == 3)
        actual = proxy.getValue(w.at(1), w.at(2));
    else if (w.at(0) == "getValue")
        actual = QVariant(proxy.getValue(w.at(1)));
    else if (w.at(0) == "getStringValue")
        actual = proxy.getStringValue(w.at(1), w.at(2));
    else if (w.at(0) == "getMin")
        actual = proxy.getMin(w.at(1), w.at(2));
    else if (w.at(0) == "getMax")
        actual = proxy.getMax(w.at(1), w.at(2));
    else if (w.at(0) == "getEnums")
        actual = proxy.getEnums(w.at(1), w.at(2)).value();
    else if (w.at(0) == "getAllKeys")
        actual = proxy.getAllKeys(w.at(1));
    else if (w.at(0) == "getStringMap")
        actual = QVariant::fromValue(proxy.getStringMap(w.at(1)));
    else if (w.at(0) == "getString")
        actual = proxy.getString(w.at(1));
    else if (w.at(0) == "getBaseElement")
        actual = proxy.getBaseElement();
    QCOMPARE(actual.userType(), expected.userType());
    if (expected.userType() == qMetaTypeId<SettingsStringMap>())
        QCOMPARE(actual.value<SettingsStringMap>(), expected.value<SettingsStringMap>());
    else
        QCOMPARE(actual, expected);
    QVERIFY(log.messages().isEmpty());
}

void tst_SetupMapMapItemInterface::partialChange_emittedInBothForms()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    // Only the unwrapped form is connected: the proxy is subscribed from its construction on.
    QSignalSpy plain(&proxy, QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                                 &SetupMapMapItemInterface::setupChangedPart));
    QVERIFY(proxy.setValue(QStringLiteral("P"), QStringLiteral("Length"), QVariant(5)).value());
    QVERIFY(plain.wait(2000));
    QCOMPARE(plain.count(), 1);
    QCOMPARE(plain.at(0).at(0).toString(), QStringLiteral("P"));
    QCOMPARE(plain.at(0).at(1).toString(), QStringLiteral("Length"));
    QCOMPARE(plain.at(0).at(2).value<QVariant>(), QVariant(5));
    QCOMPARE(plain.at(0).at(3).toBool(), false);

    QSignalSpy wrapped(&proxy, QOverload<const QString &, const QString &, const QDBusVariant &, bool>::of(
                                   &SetupMapMapItemInterface::setupChangedPart));
    QSignalSpy changed(&proxy, &SetupMapMapItemInterface::setupChanged);
    proxy.setValueAsync(QStringLiteral("P"), QVariantMap{{"Length", 7}});
    QVERIFY(wrapped.wait(2000));
    QCoreApplication::processEvents();
    QCOMPARE(plain.count(), 2);
    QCOMPARE(wrapped.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(wrapped.at(0).at(0).toString(), QStringLiteral("P"));
    QCOMPARE(wrapped.at(0).at(2).value<QDBusVariant>().variant(), QVariant(0));
    QCOMPARE(plain.at(1).at(1).toString(), QString());

    // An unchanged entry and a refused value signal nothing.
    QVERIFY(proxy.setValue(QStringLiteral("P"), QStringLiteral("Length"), QVariant(7)).value());
    QDBusReply<bool> refused = proxy.setValue(QStringLiteral("P"), QStringLiteral("Length"), QVariant(500));
    QVERIFY(refused.isValid());
    QVERIFY(!refused.value());
    QVERIFY(proxy.setValue(QStringLiteral("P"), QStringLiteral("Name"), QStringLiteral("x")).value());
    QVERIFY(plain.wait(2000));
    QCOMPARE(plain.count(), 3);
    QCOMPARE(plain.at(2).at(1).toString(), QStringLiteral("Name"));
}

void tst_SetupMapMapItemInterface::removal_signalOrder()
{
    SetupMapMapItemInterface proxy(appService, mapPath, bus());
    QVERIFY(proxy.setValue(QStringLiteral("P"), QVariantMap{{"Length", 5}, {"Name", "n"}}).value());
    QCoreApplication::processEvents();

    QStringList order;
    connect(&proxy, &SetupMapMapItemInterface::setupChanged, this, [&] { order << "setupChanged"; });
    connect(&proxy, QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                        &SetupMapMapItemInterface::setupChangedPart),
            this, [&](const QString &p, const QString &k, const QVariant &v, bool deleted) {
                order << QStringLiteral("part %1|%2|%3|%4").arg(p, k, v.toString()).arg(deleted);
            });
    connect(&proxy, QOverload<const QString &, const QString &, const QDBusVariant &, bool>::of(
                        &SetupMapMapItemInterface::setupChangedPart),
            this, [&](const QString &p, const QString &, const QDBusVariant &, bool deleted) {
                order << QStringLiteral("wrapped %1 %2").arg(p).arg(deleted);
            });
    connect(&proxy, &SetupMapMapItemInterface::mapEntryRemoved, this, [&](const QString &p) { order << "removed " + p; });

    QCOMPARE(proxy.removeItem(QStringLiteral("P"), QStringLiteral("Name")).value(), 1);
    QCOMPARE(proxy.removeItem(QStringLiteral("P")).value(), 1);
    QCOMPARE(proxy.removeItem(QStringLiteral("P")).value(), 0);
    QTRY_COMPARE(order.size(), 7);
    QCOMPARE(order, (QStringList{"setupChanged", "part P|Name|0|1", "wrapped P 1",
                                 "setupChanged", "part P||0|1", "wrapped P 1", "removed P"}));
}

void tst_SetupMapMapItemInterface::absentService_valueStyleLogs()
{
    SetupMapMapItemInterface proxy(absentService, mapPath, bus());
    MessageCapture log;
    proxy.setValueAsync(QStringLiteral("P"), QVariantMap{{"A", 1}});
    proxy.setToDefault();
    proxy.setToDefaultAsync();
    QDBusReply<bool> reply = proxy.setValue(QMap<QString, QVariantMap>());
    QVERIFY(!reply.isValid());
    QVERIFY(!proxy.getAllKeys().isValid());
    QCOMPARE(proxy.removeItem(QStringLiteral("P")).value(), 0);
    QVERIFY(log.messages().isEmpty());

    QCOMPARE(proxy.getAllKeys(QStringLiteral("P")), QStringList());
    QCOMPARE(proxy.getValue(QStringLiteral("P")), SettingsMap());
    QVERIFY(!proxy.getValue(QStringLiteral("P"), QStringLiteral("A")).isValid());
    QCOMPARE(proxy.getStringValue(QStringLiteral("P"), QStringLiteral("A")), QString());
    QCOMPARE(proxy.getStringMap(QStringLiteral("P")), SettingsStringMap());
    QVERIFY(!proxy.getMin(QStringLiteral("P"), QStringLiteral("A")).isValid());
    QVERIFY(!proxy.getMax(QStringLiteral("P"), QStringLiteral("A")).isValid());
    QVERIFY(!proxy.getBaseElement().isValid());
    QCOMPARE(proxy.getString(QStringLiteral("P")), QString());
    QCOMPARE(log.messages(),
             (QStringList{failureLine("SetupMapMapItemInterface::getAllKeys(): "),
                          failureLine("SetupMapMapItemInterface::getValue(): "),
                          failureLine("SetupMapMapItemInterface::getValue(): "),
                          failureLine("SetupMapMapItemInterface::getStringValue(): "),
                          failureLine("SetupMapMapItemInterface::getStringMap(): "),
                          failureLine("SetupMapMapItemInterface::getMin(): "),
                          failureLine("SetupMapMapItemInterface::getMax(): "),
                          failureLine("SetupMapMapItemInterface::getBaseElement(): "),
                          failureLine("SetupMapMapItemInterface::getString(): ")}));
}

QTEST_GUILESS_MAIN(tst_SetupMapMapItemInterface)
#include "tst_setupmapmapiteminterface.moc"
