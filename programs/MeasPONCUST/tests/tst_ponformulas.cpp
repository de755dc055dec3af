#include "measponcommon.h"

#include <QTest>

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

QTEST_APPLESS_MAIN(tst_PonFormulas)
#include "tst_ponformulas.moc"
