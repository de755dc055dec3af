#include "jsonformatter.h"

#include <QtTest>

class tst_JsonFormatter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_keepsTypes_data();
    void roundTrip_keepsTypes();
    void getJson_memberLayout();
    void getJson_sameMapSameText();
    void nestedMapsAndLists();
    void lists();
    void getSettingsMap_badText_data();
    void getSettingsMap_badText();
};

void tst_JsonFormatter::roundTrip_keepsTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");

    //                                   value                                     type read back
    QTest::newRow("int")            << QVariant(42)                              << int(QMetaType::Int);
    QTest::newRow("negative int")   << QVariant(-7)                              << int(QMetaType::Int);
    QTest::newRow("int max")        << QVariant(std::numeric_limits<int>::max()) << int(QMetaType::Int);
    QTest::newRow("int max+1")      << QVariant(qlonglong(2147483648LL))         << int(QMetaType::LongLong);
    QTest::newRow("64-bit id")      << QVariant(qlonglong(9007199254740993LL))   << int(QMetaType::LongLong);
    QTest::newRow("qlonglong min")  << QVariant(std::numeric_limits<qlonglong>::min()) << int(QMetaType::LongLong);
    QTest::newRow("qulonglong max") << QVariant(std::numeric_limits<qulonglong>::max()) << int(QMetaType::ULongLong);
    QTest::newRow("double")         << QVariant(-3.25)                           << int(QMetaType::Double);
    QTest::newRow("integral double")<< QVariant(2.0)                             << int(QMetaType::Double);
    QTest::newRow("tiny double")    << QVariant(1e-300)                          << int(QMetaType::Double);
    QTest::newRow("huge double")    << QVariant(1e300)                           << int(QMetaType::Double);
    QTest::newRow("0.1")            << QVariant(0.1)                             << int(QMetaType::Double);
    QTest::newRow("true")           << QVariant(true)                            << int(QMetaType::Bool);
    QTest::newRow("false")          << QVariant(false)                           << int(QMetaType::Bool);
    QTest::newRow("text")           << QVariant(QStringLiteral("1310"))          << int(QMetaType::QString);
    QTest::newRow("escapes")        << QVariant(QStringLiteral("a\"b\\c\nd\te\x01/"))  << int(QMetaType::QString);
    QTest::newRow("non-ascii")      << QVariant(QStringLiteral("Dämpfung µm \U0001F600")) << int(QMetaType::QString);
    QTest::newRow("empty text")     << QVariant(QString())                       << int(QMetaType::QString);
}

void tst_JsonFormatter::roundTrip_keepsTypes()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);

    QVariantMap map;
    map.insert(QStringLiteral("key"), value);
    const QString json = JsonFormatter::getJson(map);
    QVERIFY2(!json.contains(QLatin1Char('\n')), qPrintable(json));

    const QVariantMap back = JsonFormatter::getSettingsMap(json);
    QCOMPARE(back.size(), 1);
    const QVariant v = back.value(QStringLiteral("key"));
    QCOMPARE(int(v.userType()), type);
    if (type == QMetaType::Double)
        QCOMPARE(v.toDouble(), value.toDouble()); // exact: shortest round-trip text
    else if (type == QMetaType::QString)
        QCOMPARE(v.toString(), value.toString());
    else if (type == QMetaType::ULongLong)
        QCOMPARE(v.toULongLong(), value.toULongLong());
    else
        QCOMPARE(v.toLongLong(), value.toLongLong());

    const QVariantList list = JsonFormatter::getList(JsonFormatter::getJson(QVariantList() << value));
    QCOMPARE(list.size(), 1);
    QCOMPARE(int(list.first().userType()), type);
}

void tst_JsonFormatter::getJson_memberLayout()
{
    QVariantMap map;
    map.insert(QStringLiteral("cableFiberType"), QStringLiteral("OM3"));
    map.insert(QStringLiteral("refractiveIndex"), 1.4682);
    map.insert(QStringLiteral("userDefined"), QStringLiteral("true"));
    QCOMPARE(JsonFormatter::getJson(map),
             QStringLiteral("{\"cableFiberType\": \"OM3\", \"refractiveIndex\": 1.4682, \"userDefined\": \"true\"}"));
    QCOMPARE(JsonFormatter::getJson(QVariantMap()), QStringLiteral("{}"));
    QCOMPARE(JsonFormatter::getJson(QStringList() << "b" << "a"), QStringLiteral("[\"b\", \"a\"]"));
    QCOMPARE(JsonFormatter::getJson(QVariantList() << 0.0 << 1 << 2.5), QStringLiteral("[0.0, 1, 2.5]"));
    // "<" and ">" only appear when values hold them
    QVERIFY(!JsonFormatter::getJson(map).contains(QLatin1Char('<')));
}

void tst_JsonFormatter::getJson_sameMapSameText()
{
    QVariantMap a;
    a.insert(QStringLiteral("z"), 1);
    a.insert(QStringLiteral("a"), 0.5);
    QVariantMap b;
    b.insert(QStringLiteral("a"), 0.5);
    b.insert(QStringLiteral("z"), 1);
    QCOMPARE(JsonFormatter::getJson(a), JsonFormatter::getJson(b));
}

void tst_JsonFormatter::nestedMapsAndLists()
{
    QVariantMap inner;
    inner.insert(QStringLiteral("result"), QStringLiteral("PASS"));
    inner.insert(QStringLiteral("timeStamp"), qlonglong(1765912345678LL));
    inner.insert(QStringLiteral("ok"), true);
    QVariantMap outer;
    outer.insert(QStringLiteral("RAZEDU"), QVariantMap{{QStringLiteral("T1"), inner}});
    outer.insert(QStringLiteral("labels"), QStringList() << "F1" << "F2");
    outer.insert(QStringLiteral("zeros"), QVariantList() << 0.0 << 0.0);

    const QVariantMap back = JsonFormatter::getSettingsMap(JsonFormatter::getJson(outer));
    const QVariantMap t1 = back.value("RAZEDU").toMap().value("T1").toMap();
    QCOMPARE(t1, inner);
    QCOMPARE(back.value("labels").toList(), (QVariantList() << "F1" << "F2"));
    QCOMPARE(back.value("zeros").toList(), (QVariantList() << 0.0 << 0.0));
    QCOMPARE(int(back.value("zeros").toList().first().userType()), int(QMetaType::Double));
    QVERIFY(!back.value("absent").isValid());
}

void tst_JsonFormatter::lists()
{
    QVariantList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << (i * 0.25 - 1.0);
    QCOMPARE(JsonFormatter::getList(JsonFormatter::getJson(twelve)), twelve);
    QCOMPARE(JsonFormatter::getList(QStringLiteral(" [ 1 , -2.5e3 , \"x\" ] ")),
             (QVariantList() << 1 << -2500.0 << "x"));
    QVERIFY(JsonFormatter::getList(QStringLiteral("{\"a\": 1}")).isEmpty());
    QVERIFY(JsonFormatter::getSettingsMap(QStringLiteral("[1, 2]")).isEmpty());
    // JSON written by other tools, with the \u escapes of a surrogate pair
    QCOMPARE(JsonFormatter::getSettingsMap(QStringLiteral("{\"s\":\"\\ud83d\\ude00\"}")).value("s").toString(),
             QStringLiteral("\U0001F600"));
}

void tst_JsonFormatter::getSettingsMap_badText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("number") << QStringLiteral("42");
    QTest::newRow("unterminated") << QStringLiteral("{\"a\": 1");
    QTest::newRow("trailing junk") << QStringLiteral("{\"a\": 1} x");
    QTest::newRow("bad escape") << QStringLiteral("{\"a\": \"\\q\"}");
    QTest::newRow("bare word") << QStringLiteral("{\"a\": yes}");
    QTest::newRow("missing colon") << QStringLiteral("{\"a\" 1}");
    QTest::newRow("deep") << (QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']')));
    QTest::newRow("lone minus") << QStringLiteral("{\"a\": -}");
}

void tst_JsonFormatter::getSettingsMap_badText()
{
    QFETCH(QString, text);
    QVERIFY(JsonFormatter::getSettingsMap(text).isEmpty());
    QVERIFY(JsonFormatter::getList(text).isEmpty());
}

QTEST_APPLESS_MAIN(tst_JsonFormatter)
#include "tst_jsonformatter.moc"
