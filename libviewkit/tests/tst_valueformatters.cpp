#include "datetimeformatter.h"
#include "doublevalueformatter.h"
#include "intvalueformatter.h"
#include "messagecapture.h"
#include "powerlevelformatter.h"
#include "wattformatter.h"

#include <QTest>

#include <limits>

// The display formatters against known formatting cases.
class tst_ValueFormatters : public QObject
{
    Q_OBJECT

private slots:
    void doubleFormat_data();
    void doubleFormat();
    void intFormat_data();
    void intFormat();
    void variantInput_data();
    void variantInput();
    void canFormatData();
    void powerLevel_data();
    void powerLevel();
    void watt_data();
    void watt();
    void wattLogsCount();
    void dateFormat_data();
    void dateFormat();
    void dateTime_data();
    void dateTime();
};

void tst_ValueFormatters::doubleFormat_data()
{
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    //                                       digits decimals plus   value      text
    QTest::newRow("5.256")            << 2 << 2 << true  << 5.256   << "+05.26";
    QTest::newRow("-5.256")           << 2 << 2 << true  << -5.256  << "-05.26";
    QTest::newRow("0")                << 2 << 2 << true  << 0.0     << "+00.00";
    QTest::newRow("123.4")            << 2 << 2 << true  << 123.4   << "+123.40";
    QTest::newRow("9.996 rounds up")  << 2 << 2 << true  << 9.996   << "+10.00";
    QTest::newRow("-0.004 keeps -")   << 2 << 2 << true  << -0.004  << "-00.00";
    QTest::newRow("0.04 3 digits")    << 3 << 1 << false << 0.04    << "000.0";
    QTest::newRow("12 3 digits")      << 3 << 1 << false << 12.0    << "012.0";
    QTest::newRow("-12 3 digits")     << 3 << 1 << false << -12.0   << "-012.0";
    QTest::newRow("negative digits")  << -2 << 1 << false << 5.0    << "5.0";
    QTest::newRow("no decimals")      << 3 << 0 << true  << 7.4     << "+007";
}

void tst_ValueFormatters::doubleFormat()
{
    QFETCH(int, integerDigits);
    QFETCH(int, decimals);
    QFETCH(bool, plus);
    QFETCH(double, value);
    QFETCH(QString, expected);
    DoubleValueFormatter formatter(integerDigits, decimals, plus);
    QCOMPARE(formatter.format(value), expected);
    QCOMPARE(formatter.format(QVariant(value)), expected);
}

void tst_ValueFormatters::intFormat_data()
{
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("7")        << 3 << true  << 7     << "+007";
    QTest::newRow("-7")       << 3 << true  << -7    << "-007";
    QTest::newRow("0")        << 3 << true  << 0     << "+000";
    QTest::newRow("1234")     << 3 << true  << 1234  << "+1234";
    QTest::newRow("no plus")  << 2 << false << 5     << "05";
    QTest::newRow("int min")  << 3 << true  << std::numeric_limits<int>::min() << "-2147483648";
}

void tst_ValueFormatters::intFormat()
{
    QFETCH(int, integerDigits);
    QFETCH(bool, plus);
    QFETCH(int, value);
    QFETCH(QString, expected);
    IntValueFormatter formatter(integerDigits, plus);
    QCOMPARE(formatter.format(value), expected);
    QCOMPARE(formatter.format(QVariant(value)), expected);
}

void tst_ValueFormatters::variantInput_data()
{
    QTest::addColumn<bool>("isDouble");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("double text 2.5") << true << QVariant("2.5") << "+02.50" << "";
    QTest::newRow("double text abc") << true << QVariant("abc") << ""
        << "virtual QString DoubleValueFormatter::format(QVariant): Couldn't convert QVariant(QString, \"abc\") to double type.";
    QTest::newRow("int text 12") << false << QVariant("12") << "+012" << "";
    QTest::newRow("int text abc") << false << QVariant("abc") << ""
        << "virtual QString IntValueFormatter::format(QVariant): Couldn't convert QVariant(QString, \"abc\") to integer type.";
}

void tst_ValueFormatters::variantInput()
{
    QFETCH(bool, isDouble);
    QFETCH(QVariant, input);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    DoubleValueFormatter doubles(2, 2, true);
    IntValueFormatter ints(3, true);
    Formatter &formatter = isDouble ? static_cast<Formatter &>(doubles) : static_cast<Formatter &>(ints);
    MessageCapture capture;
    QCOMPARE(formatter.format(input), expected);
    const QStringList lines = capture.messages();
    if (warning.isEmpty()) {
        QVERIFY(lines.isEmpty());
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QLatin1String("(WRN) [")), qPrintable(lines.first()));
        QVERIFY2(lines.first().endsWith(QLatin1String("]  > ") + warning), qPrintable(lines.first()));
    }
}

void tst_ValueFormatters::canFormatData()
{
    DoubleValueFormatter doubles(1, 1, false);
    IntValueFormatter ints(1, false);
    QCOMPARE(doubles.dataType(), QVariant::Double);
    QCOMPARE(ints.dataType(), QVariant::Int);
    QVERIFY(doubles.canFormatData(QVariant(1.5)));
    QVERIFY(doubles.canFormatData(QVariant(QStringLiteral("1.5"))));
    QVERIFY(!doubles.canFormatData(QVariant(QStringList())));
    QVERIFY(!ints.canFormatData(QVariant()));
}

void tst_ValueFormatters::powerLevel_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("withPlus");
    QTest::newRow("5.2")    << 5.2    << "05.20"   << "+05.20";
    QTest::newRow("-5.2")   << -5.2   << "-05.20"  << "-05.20";
    QTest::newRow("0")      << 0.0    << "00.00"   << "+00.00";
    QTest::newRow("-0.004") << -0.004 << "00.00"   << "00.00";
    QTest::newRow("12.5")   << 12.5   << "12.50"   << "+12.50";
    QTest::newRow("-100")   << -100.0 << "-100.00" << "-100.00";
    QTest::newRow("9.996")  << 9.996  << "10.00"   << "+10.00";
}

void tst_ValueFormatters::powerLevel()
{
    QFETCH(double, level);
    QFETCH(QString, plain);
    QFETCH(QString, withPlus);
    QCOMPARE(PowerLevelFormatter::format(level, false), plain);
    QCOMPARE(PowerLevelFormatter::format(level, true), withPlus);
}

void tst_ValueFormatters::watt_data()
{
    QTest::addColumn<double>("watts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::newRow("3 pW")      << 3e-12    << "3.0"     << "pW";
    QTest::newRow("1 nW")      << 1e-9     << "1.0"     << "nW";
    QTest::newRow("123.4 nW")  << 1.234e-7 << "123.4"   << "nW";
    QTest::newRow("1 uW")      << 1e-6     << "1.000"   << "uW";
    QTest::newRow("50 uW")     << 5e-5     << "50.00"   << "uW";
    QTest::newRow("500 uW")    << 5e-4     << "500.0"   << "uW";
    QTest::newRow("1 mW")      << 1e-3     << "1.000"   << "mW";
    QTest::newRow("2.5 mW")    << 2.5e-3   << "2.500"   << "mW";
    QTest::newRow("50 mW")     << 5e-2     << "50.00"   << "mW";
    QTest::newRow("150 mW")    << 0.15     << "150.0"   << "mW";
    QTest::newRow("0 W")       << 0.0      << "0.0"     << "pW";
    QTest::newRow("negative")  << -2e-9    << "-2000.0" << "pW";
    QTest::newRow("NaN")       << std::numeric_limits<double>::quiet_NaN() << "0.0" << "pW";
    QTest::newRow("+inf")      << std::numeric_limits<double>::infinity() << "922337203.7" << "mW";
}

void tst_ValueFormatters::watt()
{
    QFETCH(double, watts);
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QString gotUnit;
    MessageCapture capture;
    QCOMPARE(WattFormatter::format(watts, gotUnit), text);
    QCOMPARE(gotUnit, unit);
}

void tst_ValueFormatters::wattLogsCount()
{
    MessageCapture capture;
    QString unit;
    int decimals = -1;
    QCOMPARE(WattFormatter::linearValueAndUnit(30, unit, decimals), 3.0);
    QCOMPARE(decimals, 1);
    QVERIFY(capture.contains(QStringLiteral("WattFormatter::linearValueAndUnit() : l100FemtoWattPower :  30")));
    QCOMPARE(capture.matching(QStringLiteral("dWattPower")).size(), 1);
    capture.clear();
    WattFormatter::linearValueAndUnit(10000, unit, decimals);
    QVERIFY(capture.matching(QStringLiteral("dWattPower")).isEmpty());
}

void tst_ValueFormatters::dateFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("date");
    QTest::newRow("MM/DD/YYYY") << "MM/DD/YYYY" << "MM/dd/yyyy" << "03/07/2016";
    QTest::newRow("DD.MM.YYYY") << "DD.MM.YYYY" << "dd.MM.yyyy" << "07.03.2016";
    QTest::newRow("DD/MM/YYYY") << "DD/MM/YYYY" << "dd/MM/yyyy" << "07/03/2016";
    QTest::newRow("YYYY/MM/DD") << "YYYY/MM/DD" << "yyyy/MM/dd" << "2016/03/07";
    QTest::newRow("YYYY-MM-DD") << "YYYY-MM-DD" << "yyyy-MM-dd" << "2016-03-07";
    QTest::newRow("pattern letters") << "yyyy.d" << "yyyy.d" << "2016.7";
    QTest::newRow("no pattern letters") << "#" << "#" << "#";
}

void tst_ValueFormatters::dateFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(QString, date);
    QCOMPARE(DateTimeFormatter::getDateFormat(name), pattern);
    QCOMPARE(DateTimeFormatter::formatDate(QDate(2016, 3, 7), name), date);
}

void tst_ValueFormatters::dateTime_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("h24");
    QTest::addColumn<QString>("expected");
    QTest::newRow("24h") << "2016-03-07T14:05:09" << true << "14:05:09 07.03.2016";
    QTest::newRow("12h") << "2016-03-07T14:05:09" << false << "02:05:09 PM 07.03.2016";
    QTest::newRow("unparsable") << "yesterday" << true << "";
    QTest::newRow("empty") << "" << false << "";
}

void tst_ValueFormatters::dateTime()
{
    QFETCH(QString, stamp);
    QFETCH(bool, h24);
    QFETCH(QString, expected);
    QCOMPARE(DateTimeFormatter::getTimeFormat(true), QStringLiteral("hh:mm:ss"));
    QCOMPARE(DateTimeFormatter::getTimeFormat(false), QStringLiteral("hh:mm:ss AP"));
    QCOMPARE(DateTimeFormatter::formatDateTime(stamp, QStringLiteral("DD.MM.YYYY"), h24), expected);
}

QTEST_APPLESS_MAIN(tst_ValueFormatters)
#include "tst_valueformatters.moc"
