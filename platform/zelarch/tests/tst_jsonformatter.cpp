#include "jsonformatter.h"

#include <QTest>
#include <QRegularExpression>

#include <cmath>
#include <limits>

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
    void nesting_sameLimitForWriterAndReader_data();
    void nesting_sameLimitForWriterAndReader();
    void numbers_beyondDouble_data();
    void numbers_beyondDouble();
};

namespace {

// `levels` maps each holding the next under "n"; the innermost holds "leaf": 1. A list in
// place of every second map when `withLists`.
QVariant nested(int levels, bool withLists)
{
    QVariant v = QVariantMap{{QStringLiteral("leaf"), 1}};
    for (int level = 2; level <= levels; ++level) {
        if (withLists && level % 2 == 0)
            v = QVariantList{v};
        else
            v = QVariantMap{{QStringLiteral("n"), v}};
    }
    return v;
}

QString nestedText(int levels)
{
    QString text = QStringLiteral("{\"leaf\": 1}");
    for (int level = 2; level <= levels; ++level)
        text = QStringLiteral("{\"n\": ") + text + QLatin1Char('}');
    return text;
}

} // namespace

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
    if (qstrcmp(QTest::currentDataTag(), "deep") == 0) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^JsonFormatter::getSettingsMap.*nested deeper than 256"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^JsonFormatter::getList.*nested deeper than 256"));
    }
    QVERIFY(JsonFormatter::getSettingsMap(text).isEmpty());
    QVERIFY(JsonFormatter::getList(text).isEmpty());
}

void tst_JsonFormatter::nesting_sameLimitForWriterAndReader_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("withLists");
    QTest::addColumn<bool>("accepted");

    //                                    levels  lists  accepted
    QTest::newRow("255")              <<    255 << false << true;
    QTest::newRow("256")              <<    256 << false << true;
    QTest::newRow("256, with lists")  <<    256 << true  << true;
    QTest::newRow("257")              <<    257 << false << false;
    QTest::newRow("257, with lists")  <<    257 << true  << false;
    QTest::newRow("10000")            <<  10000 << false << false;
    QTest::newRow("10000, with lists")<<  10000 << true  << false;
}

void tst_JsonFormatter::nesting_sameLimitForWriterAndReader()
{
    QFETCH(int, levels);
    QFETCH(bool, withLists);
    QFETCH(bool, accepted);

    const QVariant value = nested(levels, withLists);
    const bool topIsMap = value.userType() == QMetaType::QVariantMap;
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^JsonFormatter::getJson\\(QVariant(Map|List)\\) \\(ERR\\) not written: nested deeper than 256 levels$"));
    const QString json = topIsMap ? JsonFormatter::getJson(value.toMap()) : JsonFormatter::getJson(value.toList());
    QCOMPARE(json.isEmpty(), !accepted);
    if (accepted) {
        if (topIsMap)
            QCOMPARE(JsonFormatter::getSettingsMap(json), value.toMap());
        else
            QCOMPARE(JsonFormatter::getList(json), value.toList());
    }

    // The reader draws the line at the same depth, for texts of other writers.
    if (!withLists) {
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                "^JsonFormatter::getSettingsMap\\(QString\\) \\(ERR\\) JSON text refused: nested deeper than 256 levels at offset \\d+$"));
        QCOMPARE(JsonFormatter::getSettingsMap(nestedText(levels)).isEmpty(), !accepted);
    }
}

void tst_JsonFormatter::numbers_beyondDouble_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    const QString ones5000 = QString(5000, QLatin1Char('1'));
    const QString tiny5000 = QStringLiteral("0.") + QString(5000, QLatin1Char('0')) + QLatin1Char('7');
    const QString big300 = QLatin1Char('1') + QString(300, QLatin1Char('0'));

    //                                         number                 accepted value
    QTest::newRow("1e308")                 << QString("1e308")                 << true  << 1e308;
    QTest::newRow("1e309")                 << QString("1e309")                 << false << 0.0;
    QTest::newRow("-1e309")                << QString("-1e309")                << false << 0.0;
    QTest::newRow("1.8e308")               << QString("1.8e308")               << false << 0.0;
    QTest::newRow("max double")            << QString("1.7976931348623157e308") << true << std::numeric_limits<double>::max();
    QTest::newRow("1e-400")                << QString("1e-400")                << true  << 0.0;
    QTest::newRow("-1e-400")               << QString("-1e-400")               << true  << -0.0;
    QTest::newRow("min subnormal")         << QString("5e-324")                << true  << std::numeric_limits<double>::denorm_min();
    QTest::newRow("5000 digits")           << ones5000                << false << 0.0;
    QTest::newRow("5000 fraction digits")  << tiny5000                << true  << 0.0;
    QTest::newRow("301-digit integer")     << big300                  << true  << 1e300;
    QTest::newRow("2^64, beyond 64 bits")  << QString("18446744073709551616")  << true  << 18446744073709551616.0;
}

void tst_JsonFormatter::numbers_beyondDouble()
{
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    QFETCH(double, value);

    // The other members of the document stay readable when the number is kept.
    const QString text = QStringLiteral("{\"a\": \"x\", \"n\": ") + number + QStringLiteral(", \"z\": 2}");
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^JsonFormatter::getSettingsMap\\(QString\\) \\(ERR\\) JSON text refused: number out of range at offset 16$"));
    const QVariantMap map = JsonFormatter::getSettingsMap(text);
    if (!accepted) {
        QVERIFY(map.isEmpty());
        return;
    }
    QCOMPARE(map.size(), 3);
    QCOMPARE(map.value("a").toString(), QStringLiteral("x"));
    QCOMPARE(map.value("z").toInt(), 2);
    const QVariant n = map.value("n");
    QCOMPARE(int(n.userType()), int(QMetaType::Double));
    QCOMPARE(n.toDouble(), value);
    QCOMPARE(std::signbit(n.toDouble()), std::signbit(value));
    // and it is written again as a number that reads back the same
    QCOMPARE(JsonFormatter::getSettingsMap(JsonFormatter::getJson(map)), map);
}

QTEST_APPLESS_MAIN(tst_JsonFormatter)
#include "tst_jsonformatter.moc"
