#include "dbusconnector.h"
#include "doublevalue.h"
#include "enumvalue.h"
#include "fakeservice.h"
#include "integervalue.h"
#include "messagecapture.h"
#include "setupdoubleinterface.h"
#include "setupenuminterface.h"
#include "setupintinterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "stringvalue.h"

#include <QTest>
#include <QSignalSpy>

// The QML value objects against real settings of a second process.
class tst_ValueObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void typedDouble_readsBoundsOnceAndFollowsChanges();
    void typedDouble_busCallsOnlyOnRefresh();
    void typedInteger_followsOtherWriters();
    void typedText_readsAndWrites();
    void mapBound_boundsAndWrittenText_data();
    void mapBound_boundsAndWrittenText();
    void mapBound_partSignals();
    void mapBound_keyChangeRefreshes();
    void mapBound_emptyPrimaryKeyIsNotWritten();
    void nullProxy_readsResetValues();

private:
    QDBusConnection bus() { return DBusConnector::getInstance()->getDBusConnection(); }
    bool writeEntry(const QString &pk, const QString &sk, const QVariant &value)
    {
        return m_fake.call(QStringLiteral("/SETT_UI"), QStringLiteral("setValue"),
                           {pk, sk, QVariant::fromValue(QDBusVariant(value))}).toBool();
    }
    ServiceProcess m_fake;
    QString m_service;
};

void tst_ValueObjects::initTestCase()
{
    QVERIFY(m_fake.startFake(QStringLiteral("VALTEST")));
    m_service = m_fake.service();
}

void tst_ValueObjects::cleanupTestCase()
{
    m_fake.stop();
    DBusConnector::releaseInstance();
}

void tst_ValueObjects::init()
{
    m_fake.call(QStringLiteral("/DBL_SET"), QStringLiteral("setValue"), {1.5});
    m_fake.call(QStringLiteral("/INT_SET"), QStringLiteral("setValue"), {4});
}

void tst_ValueObjects::typedDouble_readsBoundsOnceAndFollowsChanges()
{
    SetupDoubleInterface proxy(m_service, QStringLiteral("/DBL_SET"), bus());
    DoubleValue value(&proxy);
    QVERIFY(value.isDirty());
    QCOMPARE(value.minValue(), -10.0);
    QVERIFY(!value.isDirty());
    QCOMPARE(value.maxValue(), 10.0);
    QCOMPARE(value.value(), 1.5);

    QSignalSpy changed(&value, &DoubleValue::valueChanged);
    value.setValue(3.0);
    // The write goes to the bus; the cache follows only the setting's change signal.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(value.value(), 1.5);
    QVERIFY(changed.wait(5000));
    QCOMPARE(value.value(), 3.0);
    QCOMPARE(m_fake.call(QStringLiteral("/DBL_SET"), QStringLiteral("getValue")).toDouble(), 3.0);

    // A change signal with the same value is still announced.
    changed.clear();
    QMetaObject::invokeMethod(&value, "onSetupDoubleInterfaceChanged", Q_ARG(double, 3.0));
    QCOMPARE(changed.count(), 1);

    // NaN is refused by the proxy: nothing reaches the setting.
    MessageCapture capture;
    value.setValue(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(m_fake.call(QStringLiteral("/DBL_SET"), QStringLiteral("getValue")).toDouble(), 3.0);
}

void tst_ValueObjects::typedDouble_busCallsOnlyOnRefresh()
{
    auto calls = [this] { return m_fake.control(QStringLiteral("countedCalls")).toInt(); };
    SetupDoubleInterface proxy(m_service, QStringLiteral("/COUNTED_DBL"), bus());
    const int before = calls();
    DoubleValue value(&proxy);
    QCOMPARE(calls(), before);
    QCOMPARE(value.value(), 2.5);
    QCOMPARE(calls(), before + 3); // maximum, minimum and value, one call each
    QCOMPARE(value.minValue(), -5.0);
    QCOMPARE(value.maxValue(), 5.0);
    QCOMPARE(value.value(), 2.5);
    QCOMPARE(calls(), before + 3);
}

void tst_ValueObjects::typedInteger_followsOtherWriters()
{
    SetupIntInterface proxy(m_service, QStringLiteral("/INT_SET"), bus());
    IntegerValue value(&proxy);
    QCOMPARE(value.value(), 4);
    QCOMPARE(value.minValue(), 1);
    QCOMPARE(value.maxValue(), 10);
    QSignalSpy changed(&value, &IntegerValue::valueChanged);
    m_fake.call(QStringLiteral("/INT_SET"), QStringLiteral("setValue"), {7});
    QVERIFY(changed.wait(5000));
    QCOMPARE(value.value(), 7);
}

void tst_ValueObjects::typedText_readsAndWrites()
{
    SetupEnumInterface enumProxy(m_service, QStringLiteral("/DATE_FORM"), bus());
    EnumValue dateFormat(&enumProxy);
    QCOMPARE(dateFormat.value(), QStringLiteral("MM/DD/YYYY"));
    QSignalSpy enumChanged(&dateFormat, &EnumValue::valueChanged);
    dateFormat.setValue(QStringLiteral("DD.MM.YYYY"));
    QVERIFY(enumChanged.wait(5000));
    QCOMPARE(dateFormat.value(), QStringLiteral("DD.MM.YYYY"));

    SetupStringInterface stringProxy(m_service, QStringLiteral("/STR_SET"), bus());
    StringValue text(&stringProxy);
    QCOMPARE(text.value(), QStringLiteral("first"));
    QSignalSpy textChanged(&text, &StringValue::valueChanged);
    text.setValue(QStringLiteral("a, \"quoted\"; ../.."));
    QVERIFY(textChanged.wait(5000));
    QCOMPARE(text.value(), QStringLiteral("a, \"quoted\"; ../.."));
    // A text the setting refuses (a line break) leaves the value as it was.
    text.setValue(QStringLiteral("two\nlines"));
    QCOMPARE(m_fake.call(QStringLiteral("/STR_SET"), QStringLiteral("getValue")).toString(),
             QStringLiteral("a, \"quoted\"; ../.."));
}

void tst_ValueObjects::mapBound_boundsAndWrittenText_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("stored");
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("1e-07") << 1e-7 << "1e-07";
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("one million") << 1e6 << "1e+06";
}

void tst_ValueObjects::mapBound_boundsAndWrittenText()
{
    QFETCH(double, written);
    QFETCH(QString, stored);
    SetupMapMapItemInterface map(m_service, QStringLiteral("/SETT_UI"), bus());
    QVERIFY(writeEntry(QStringLiteral("A"), QStringLiteral("limit"), 5));
    IntegerValue limit(&map, QStringLiteral("A"), QStringLiteral("limit"));
    QCOMPARE(limit.minValue(), 1);
    QCOMPARE(limit.maxValue(), 10);
    QCOMPARE(limit.value(), 5);

    DoubleValue text(&map, QStringLiteral("A"), QStringLiteral("note"));
    QSignalSpy changed(&text, &DoubleValue::valueChanged);
    text.setValue(written);
    QTRY_COMPARE(map.getStringValue(QStringLiteral("A"), QStringLiteral("note")), stored);
    QTRY_COMPARE(text.value(), stored.toDouble());
}

void tst_ValueObjects::mapBound_partSignals()
{
    SetupMapMapItemInterface map(m_service, QStringLiteral("/SETT_UI"), bus());
    QVERIFY(writeEntry(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("old")));
    StringValue text(&map, QStringLiteral("P"), QStringLiteral("B"));
    QCOMPARE(text.value(), QStringLiteral("old"));
    QSignalSpy changed(&text, &StringValue::valueChanged);

    QVERIFY(writeEntry(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("new")));
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(text.value(), QStringLiteral("new"));

    auto part = [&](const QString &pk, const QString &sk, const QVariant &v, bool deleted) {
        QMetaObject::invokeMethod(&text, "onSetupMapMapItemInterfaceChangedPart", Q_ARG(QString, pk),
                                  Q_ARG(QString, sk), Q_ARG(QVariant, v), Q_ARG(bool, deleted));
    };
    changed.clear();
    part(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("new"), false);   // same value again
    part(QStringLiteral("Q"), QStringLiteral("B"), QStringLiteral("other"), false); // another entry
    QCOMPARE(changed.count(), 0);

    // A change of the whole entry re-reads it from the bus.
    QVERIFY(writeEntry(QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("reread")));
    QVERIFY(changed.wait(5000));
    changed.clear();
    part(QStringLiteral("P"), QString(), QVariant(42), false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(text.value(), QStringLiteral("reread"));

    // A deleted entry resets the value.
    DoubleValue number(&map, QStringLiteral("P"), QStringLiteral("level"));
    QVERIFY(writeEntry(QStringLiteral("P"), QStringLiteral("level"), -3.5));
    QCOMPARE(number.value(), -3.5);
    QSignalSpy numberChanged(&number, &DoubleValue::valueChanged);
    QMetaObject::invokeMethod(&number, "onSetupMapMapItemInterfaceChangedPart", Q_ARG(QString, QStringLiteral("P")),
                              Q_ARG(QString, QStringLiteral("x")), Q_ARG(QVariant, QVariant()), Q_ARG(bool, true));
    QCOMPARE(numberChanged.count(), 1);
    QCOMPARE(number.value(), 0.0);
}

void tst_ValueObjects::mapBound_keyChangeRefreshes()
{
    SetupMapMapItemInterface map(m_service, QStringLiteral("/SETT_UI"), bus());
    QVERIFY(writeEntry(QStringLiteral("K1"), QStringLiteral("limit"), 2));
    QVERIFY(writeEntry(QStringLiteral("K2"), QStringLiteral("limit"), 9));
    IntegerValue limit(&map, QStringLiteral("K1"), QStringLiteral("limit"));
    QCOMPARE(limit.value(), 2);
    QSignalSpy maxChanged(&limit, &IntegerValue::maxValueChanged);
    QSignalSpy minChanged(&limit, &IntegerValue::minValueChanged);
    QSignalSpy changed(&limit, &IntegerValue::valueChanged);
    limit.setPrimaryKey(QStringLiteral("K2"));
    QCOMPARE(maxChanged.count(), 1);
    QCOMPARE(minChanged.count(), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(limit.isDirty());
    QCOMPARE(limit.value(), 9);
    limit.setPrimaryKey(QStringLiteral("K2"));
    QCOMPARE(changed.count(), 1);
}

void tst_ValueObjects::mapBound_emptyPrimaryKeyIsNotWritten()
{
    SetupMapMapItemInterface map(m_service, QStringLiteral("/SETT_UI"), bus());
    StringValue text(&map, QString(), QStringLiteral("B"));
    MessageCapture capture;
    QCOMPARE(text.value(), QString());
    QCOMPARE(capture.matching(QStringLiteral("No backend interfaces assigned!")).size(), 1);
    text.setValue(QStringLiteral("stray"));
    QVERIFY(!capture.matching(QStringLiteral("No primary key assigned!")).isEmpty());
    QVERIFY(!map.isKeyAvailable(QString()).value());
}

void tst_ValueObjects::nullProxy_readsResetValues()
{
    MessageCapture capture;
    DoubleValue value(static_cast<SetupDoubleInterface *>(nullptr));
    QCOMPARE(capture.matching(QStringLiteral("The parameter setupDoubleInterface cannot be NULL!")).size(), 1);
    QVERIFY(capture.messages().first().startsWith(QLatin1String("(ERR) [")));
    QCOMPARE(value.value(), 0.0);
    QCOMPARE(value.maxValue(), 0.0);
    QCOMPARE(capture.matching(QStringLiteral("No backend interfaces assigned!")).size(), 1);
    value.setValue(2.0); // no proxy: nothing happens
    StringValue text(static_cast<SetupMapMapItemInterface *>(nullptr), QStringLiteral("A"), QStringLiteral("B"));
    QCOMPARE(capture.matching(QStringLiteral("The parameter setupMapMapItemInterface cannot be NULL!")).size(), 1);
    QCOMPARE(text.value(), QString());
}

QTEST_GUILESS_MAIN(tst_ValueObjects)
#include "tst_valueobjects.moc"
