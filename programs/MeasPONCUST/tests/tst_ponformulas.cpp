#include "measponcommon.h"
#include "ponpowerformula.h"
#include "thresholdsetfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// The power conversion and the threshold evaluation against worked values: the expected numbers
// were computed by hand from P = gr(r, n) + 10 log10(a) - acf(n) (+ spltIntComp(n)) and from the
// evaluation rule, not with the code under test.
class tst_PonFormulas : public QObject
{
    Q_OBJECT

private slots:
    void convertToDbm_data();
    void convertToDbm();
    void thrsEvaluation_data();
    void thrsEvaluation();
    void wavelengthCount_data();
    void wavelengthCount();
    void levelPolicy_data();
    void levelPolicy();
    void levelFromGainTable_data();
    void levelFromGainTable();
    void thresholdSet_writtenAndReadBack();
    void thresholdSet_readingPolicy_data();
    void thresholdSet_readingPolicy();
    void thresholdSet_unwritableFolder();
};

void tst_PonFormulas::convertToDbm_data()
{
    QTest::addColumn<double>("gr");
    QTest::addColumn<int>("adc");
    QTest::addColumn<double>("acf");
    QTest::addColumn<bool>("comp");
    QTest::addColumn<double>("compDb");
    QTest::addColumn<double>("expected");
    //                                    gr      adc    acf   comp   compDb  expected dBm
    QTest::newRow("r2 1000, comp off") << -40.0 << 1000 << 0.5 << false << 3.2 << -10.5;
    QTest::newRow("r2 1000, comp on")  << -40.0 << 1000 << 0.5 << true  << 3.2 << -7.3;
    QTest::newRow("adc 0 counts as 1") << -40.0 << 0    << 0.5 << false << 0.0 << -40.5;
    QTest::newRow("adc -3 counts as 1") << -40.0 << -3  << 0.5 << false << 0.0 << -40.5;
    QTest::newRow("adc 1")             << -40.0 << 1    << 0.0 << false << 0.0 << -40.0;
    QTest::newRow("r3 631")            << -50.0 << 631  << 0.3 << false << 0.0 << -22.299706407558656;
    QTest::newRow("r1 65535")          << -10.0 << 65535 << 0.2 << false << 0.0 << 37.96473303765249;
    QTest::newRow("r1 65535 comp")     << -10.0 << 65535 << 0.2 << true << 3.5 << 41.46473303765249;
    QTest::newRow("r4 2")              << -70.0 << 2    << 0.5 << false << 0.0 << -67.48970004336019;
    QTest::newRow("int max")           << 0.0 << 2147483647 << 0.0 << false << 0.0 << 93.31929865381183;
}

void tst_PonFormulas::convertToDbm()
{
    QFETCH(double, gr);
    QFETCH(int, adc);
    QFETCH(double, acf);
    QFETCH(bool, comp);
    QFETCH(double, compDb);
    QFETCH(double, expected);
    QVERIFY(qAbs(MeasPonCommon::convertToDbm(gr, adc, acf, comp, compDb) - expected) < 1e-9);
}

void tst_PonFormulas::thrsEvaluation_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<double>("over");
    QTest::addColumn<double>("pass");
    QTest::addColumn<double>("warn");
    QTest::addColumn<int>("code"); // 0 OVER, 1 PASS, 2 WARN, 3 FAIL
    const double inf = std::numeric_limits<double>::infinity();
    //                               power     over    pass    warn   code
    QTest::newRow("-10.00 at over") << -10.0  << -10.0 << -20.0 << -25.0 << 0;
    QTest::newRow("-10.01")         << -10.01 << -10.0 << -20.0 << -25.0 << 1;
    QTest::newRow("-20.00 at pass") << -20.0  << -10.0 << -20.0 << -25.0 << 1;
    QTest::newRow("-20.01")         << -20.01 << -10.0 << -20.0 << -25.0 << 2;
    QTest::newRow("-25.00 at warn") << -25.0  << -10.0 << -20.0 << -25.0 << 2;
    QTest::newRow("-25.01")         << -25.01 << -10.0 << -20.0 << -25.0 << 3;
    QTest::newRow("+5 far over")    << 5.0    << -10.0 << -20.0 << -25.0 << 0;
    QTest::newRow("-inf")           << -inf   << -10.0 << -20.0 << -25.0 << 3;
    QTest::newRow("+inf")           << inf    << -10.0 << -20.0 << -25.0 << 0;
    // Unordered thresholds follow the rule step by step.
    QTest::newRow("pass above over, between") << -15.0 << -20.0 << -10.0 << -25.0 << 0;
    QTest::newRow("pass above over, above pass") << -5.0 << -20.0 << -10.0 << -25.0 << 0;
    QTest::newRow("warn above pass, between") << -22.0 << -10.0 << -25.0 << -20.0 << 1;
    QTest::newRow("warn above pass, below") << -27.0 << -10.0 << -25.0 << -20.0 << 3;
    QTest::newRow("all equal, at") << -20.0 << -20.0 << -20.0 << -20.0 << 0;
    QTest::newRow("all equal, below") << -20.5 << -20.0 << -20.0 << -20.0 << 3;
}

void tst_PonFormulas::thrsEvaluation()
{
    QFETCH(double, power);
    QFETCH(double, over);
    QFETCH(double, pass);
    QFETCH(double, warn);
    QFETCH(int, code);
    QCOMPARE(MeasPonCommon::getThrsEvaluation(power, over, pass, warn), code);
}

void tst_PonFormulas::wavelengthCount_data()
{
    QTest::addColumn<int>("wlNumb");
    QTest::addColumn<int>("count");
    QTest::newRow("0 counts as 3") << 0 << 3;
    QTest::newRow("1 held to 2") << 1 << 2;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("4 held to 3") << 4 << 3;
    QTest::newRow("65535 held to 3") << 65535 << 3;
}

void tst_PonFormulas::wavelengthCount()
{
    QFETCH(int, wlNumb);
    QFETCH(int, count);
    QCOMPARE(MeasPonCommon::effectiveWavelengthCount(wlNumb), count);
}

// The meters' differences as policies: a non-positive ADC value gives no level where the policy
// says so, and one wavelength's range 2 gains (10 log10(a) - reference) * slope. Expected values
// are worked by hand: 10 log10(1000) = 30.
void tst_PonFormulas::levelPolicy_data()
{
    QTest::addColumn<bool>("noLevelBelow1");
    QTest::addColumn<int>("compWlen");
    QTest::addColumn<int>("wavelength");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("adc");
    QTest::addColumn<double>("split");
    QTest::addColumn<double>("expected"); // NaN: no level
    const double none = std::numeric_limits<double>::quiet_NaN();
    // gain -40, acf 0.5, compensation slope 0.1 and reference 20 in every row
    //                                      noLevel compW  w   r    adc     split  expected
    QTest::newRow("w2 r2 compensated")   << false << 2 << 2 << 2 << 1000.0 << 0.0 << -9.5;
    QTest::newRow("w2 r2 comp + split")  << false << 2 << 2 << 2 << 1000.0 << 3.2 << -6.3;
    QTest::newRow("w2 r3 plain")         << false << 2 << 2 << 3 << 1000.0 << 0.0 << -10.5;
    QTest::newRow("w1 r2 plain")         << false << 2 << 1 << 2 << 1000.0 << 0.0 << -10.5;
    QTest::newRow("no compensation")     << false << 0 << 2 << 2 << 1000.0 << 0.0 << -10.5;
    QTest::newRow("w2 r2 adc 100")       << false << 2 << 2 << 2 << 100.0  << 0.0 << -20.5;
    QTest::newRow("adc 0 counts as 1")   << false << 0 << 1 << 1 << 0.0    << 0.0 << -40.5;
    QTest::newRow("adc 0 no level")      << true  << 2 << 2 << 2 << 0.0    << 0.0 << none;
    QTest::newRow("adc -7 no level")     << true  << 0 << 1 << 1 << -7.0   << 0.0 << none;
    QTest::newRow("adc NaN no level")    << true  << 0 << 1 << 1 << none   << 0.0 << none;
    QTest::newRow("adc 1 with policy")   << true  << 0 << 1 << 1 << 1.0    << 0.0 << -40.5;
}

void tst_PonFormulas::levelPolicy()
{
    QFETCH(bool, noLevelBelow1);
    QFETCH(int, compWlen);
    QFETCH(int, wavelength);
    QFETCH(int, range);
    QFETCH(double, adc);
    QFETCH(double, split);
    QFETCH(double, expected);
    PonPowerPolicy policy;
    policy.nonPositiveAdcGivesNoLevel = noLevelBelow1;
    policy.range2Wavelength = compWlen;
    policy.range2Slope = 0.1;
    policy.range2Reference = 20.0;
    const double level = ponLevelDbm(policy, wavelength, range, adc, -40.0, 0.5, split);
    if (std::isnan(expected))
        QVERIFY2(std::isnan(level), qPrintable(QString::number(level)));
    else
        QVERIFY2(qAbs(level - expected) < 1e-9, qPrintable(QString::number(level, 'g', 17)));
}

// Ranges outside the gain table give no level instead of reading past it.
void tst_PonFormulas::levelFromGainTable_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("expected"); // NaN: no level
    const double none = std::numeric_limits<double>::quiet_NaN();
    // gains -10, -20, -30, -40 for ranges 1 to 4; adc 1000 (30 dB), acf 0.5
    QTest::newRow("range 1") << 1 << 19.5;
    QTest::newRow("range 4") << 4 << -10.5;
    QTest::newRow("range 0, failed read") << 0 << none;
    QTest::newRow("range 5") << 5 << none;
    QTest::newRow("range -1") << -1 << none;
}

void tst_PonFormulas::levelFromGainTable()
{
    QFETCH(int, range);
    QFETCH(double, expected);
    const double level = ponLevelDbm(PonPowerPolicy(), 1, range, 1000.0, QVector<double>{-10.0, -20.0, -30.0, -40.0}, 0.5, 0.0);
    if (std::isnan(expected))
        QVERIFY(std::isnan(level));
    else
        QVERIFY(qAbs(level - expected) < 1e-9);
}

void tst_PonFormulas::thresholdSet_writtenAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ThrsSet_a.xml"));
    QVector<PonThresholds> sets(3);
    sets[0] = {-10.0, -20.0, -25.5};
    sets[1] = {1.23456789, -0.000012345, -1e7};
    sets[2] = {0.0, -28.0, -30.0};
    QVERIFY(writeThresholdSetFile(path, QStringLiteral("a"), QStringLiteral("  set  "), sets));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(text.contains("<!--  set  -->"));
    QVERIFY(text.contains("<thresholdSet name=\"a\">"));
    // %g with six significant digits, four blanks of indentation
    QVERIFY(text.contains("\n    <wavelength id=\"2\" over=\"1.23457\" pass=\"-1.2345e-05\" warn=\"-1e+07\"/>"));
    QVERIFY(text.contains("<wavelength id=\"1\" over=\"-10\" pass=\"-20\" warn=\"-25.5\"/>"));

    QStringList read;
    ThresholdSetPolicy policy;
    QVERIFY(readThresholdSet(path, policy, [&read](int n, const PonThresholds &t, bool fellBack) {
        read << QStringLiteral("%1:%2/%3/%4%5").arg(n).arg(t.over).arg(t.pass).arg(t.warn).arg(fellBack ? "!" : "");
    }));
    QCOMPARE(read, (QStringList{"1:-10/-20/-25.5", "2:1.23457/-1.2345e-05/-1e+07", "3:0/-28/-30"}));
    QVERIFY(!readThresholdSet(dir.filePath(QStringLiteral("missing.xml")), policy, [](int, const PonThresholds &, bool) {}));
}

// One document per row; the visits are listed as "<n>:over/pass/warn" with "!" where a value fell
// back (fallback of wavelength n: -100 - n).
void tst_PonFormulas::thresholdSet_readingPolicy_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("idAsWritten");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("visits");
    const QByteArray head = "<?xml version=\"1.0\"?><thresholdSet name=\"x\">";
    QTest::newRow("ids in any order") << head + "<wavelength id=\"2\" over=\"1\" pass=\"2\" warn=\"3\"/>"
                                                "<wavelength id=\"1\" over=\"4\" pass=\"5\" warn=\"6\"/></thresholdSet>"
                                      << false << 3 << "2:1/2/3 1:4/5/6";
    QTest::newRow("id 01 read as 1") << head + "<wavelength id=\"01\" over=\"1\" pass=\"2\" warn=\"3\"/></thresholdSet>"
                                     << false << 3 << "1:1/2/3";
    QTest::newRow("id 01 not as written") << head + "<wavelength id=\"01\" over=\"1\" pass=\"2\" warn=\"3\"/></thresholdSet>"
                                          << true << 3 << "";
    QTest::newRow("id beyond the count") << head + "<wavelength id=\"4\" over=\"1\" pass=\"2\" warn=\"3\"/>"
                                                   "<wavelength id=\"0\" over=\"1\" pass=\"2\" warn=\"3\"/>"
                                                   "<wavelength id=\"-1\" over=\"1\" pass=\"2\" warn=\"3\"/>"
                                                   "<wavelength over=\"1\" pass=\"2\" warn=\"3\"/></thresholdSet>"
                                         << false << 3 << "";
    QTest::newRow("five wavelengths") << head + "<wavelength id=\"5\" over=\"1\" pass=\"2\" warn=\"3\"/></thresholdSet>"
                                      << true << 5 << "5:1/2/3";
    QTest::newRow("missing and bad values") << head + "<wavelength id=\"2\" over=\"x\" warn=\"1e999\"/></thresholdSet>"
                                            << false << 3 << "2:-102/-102/-102!";
    QTest::newRow("nan and inf") << head + "<wavelength id=\"1\" over=\"nan\" pass=\"inf\" warn=\"-3\"/></thresholdSet>"
                                 << false << 3 << "1:-101/-101/-3!";
    QTest::newRow("any depth, twice") << head + "<a><b><wavelength id=\"1\" over=\"1\" pass=\"2\" warn=\"3\"/></b></a>"
                                                "<wavelength id=\"1\" over=\"7\" pass=\"8\" warn=\"9\"/></thresholdSet>"
                                      << false << 3 << "1:1/2/3 1:7/8/9";
    QTest::newRow("syntax error stops") << head + "<wavelength id=\"1\" over=\"1\" pass=\"2\" warn=\"3\"/><oops>"
                                                  "<wavelength id=\"2\" over=\"1\" pass=\"2\" warn=\"3\"></thresholdSet>"
                                        << false << 3 << "1:1/2/3 2:1/2/3";
    QTest::newRow("broken before") << head + "<wavelength id=\"1\" over=\"1\" <wavelength id=\"2\" over=\"1\"/>"
                                   << false << 3 << "";
}

void tst_PonFormulas::thresholdSet_readingPolicy()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, idAsWritten);
    QFETCH(int, count);
    QFETCH(QString, visits);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("ThrsSet_x.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    ThresholdSetPolicy policy;
    policy.idAsWritten = idAsWritten;
    policy.wavelengthCount = count;
    policy.fallback = [](int n) { return -100.0 - n; };
    QStringList read;
    QVERIFY(readThresholdSet(file.fileName(), policy, [&read](int n, const PonThresholds &t, bool fellBack) {
        read << QStringLiteral("%1:%2/%3/%4%5").arg(n).arg(t.over).arg(t.pass).arg(t.warn).arg(fellBack ? "!" : "");
    }));
    QCOMPARE(read.join(QLatin1Char(' ')), visits);
}

void tst_PonFormulas::thresholdSet_unwritableFolder()
{
    QTemporaryDir dir;
    QVERIFY(!writeThresholdSetFile(dir.filePath(QStringLiteral("no/such/ThrsSet_a.xml")), QStringLiteral("a"), QString(),
                                   QVector<PonThresholds>(3)));
}

QTEST_APPLESS_MAIN(tst_PonFormulas)
#include "tst_ponformulas.moc"
