#include "mpolossevaluation.h"

#include <QTest>
#include <cmath>

using namespace MpoLossEvaluation;

// The arithmetic of the MPO receiver's evaluation: the worked figures of the loss corrections,
// the link length and budget, and the per-fiber verdicts.
class tst_MpoLossEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void compensation_data();
    void compensation();
    void adjust_data();
    void adjust();
    void length_data();
    void length();
    void budget();
    void excluded_data();
    void excluded();
    void wavelength();
    void rearrange_data();
    void rearrange();
    void partnerOrder();
    void referenceInfo();
    void referenceVerdict_data();
    void referenceVerdict();
    void traceCord();
};

namespace {
QVector<double> twelve(std::initializer_list<double> head, double rest)
{
    QVector<double> v(head);
    while (v.size() < 12)
        v << rest;
    return v;
}
} // namespace

void tst_MpoLossEvaluation::compensation_data()
{
    QTest::addColumn<QVector<double>>("in");
    QTest::addColumn<QVector<double>>("out");
    const QVector<double> spread = twelve({0.02, 0.05, 0.10, 0.50}, 0.30);
    const double m = (0.02 + 0.05 + 0.10 + 8 * 0.30) / 11; // the band up to 0.42
    QVector<double> pulled = spread;
    for (double &v : pulled)
        v = (std::abs(v - m) < 0.2) ? (v - m) / 4 + m : (v - m) / 2 + m;
    QTest::newRow("spread, mean outside the zero window") << spread << pulled;

    const QVector<double> nearZero = twelve({-0.03, 0.03, 0.01, -0.01}, 0.0);
    QTest::newRow("mean at zero: all become the mean") << nearZero << QVector<double>(12, 0.0);

    QVector<double> withFar = twelve({0.0, 0.5}, 0.0);
    QVector<double> farOut = QVector<double>(12, 0.0);
    farOut[1] = 0.25; // outside the window: half its distance
    QTest::newRow("one far value, mean at zero") << withFar << farOut;

    const QVector<double> huge(12, 150.0);
    QTest::newRow("every value above 100 dB stays") << huge << huge;
}

void tst_MpoLossEvaluation::compensation()
{
    QFETCH(QVector<double>, in);
    QFETCH(QVector<double>, out);
    compensatePolarisation(in, PolarisationParams());
    QCOMPARE(in.size(), 12);
    for (int i = 0; i < 12; ++i)
        QVERIFY2(std::abs(in.at(i) - out.at(i)) < 1e-12, qPrintable(QString("fiber %1: %2 / %3").arg(i + 1).arg(in.at(i)).arg(out.at(i))));
    if (QTest::currentDataTag() == QByteArray("spread, mean outside the zero window")) {
        QCOMPARE(roundHalfAway(in.at(4), 4), 0.2502);
        QCOMPARE(roundHalfAway(in.at(3), 4), 0.3668);
    }
}

void tst_MpoLossEvaluation::adjust_data()
{
    QTest::addColumn<double>("loss");
    QTest::addColumn<double>("net");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("adjusted");
    QTest::newRow("short link, small negative") << -0.2 << 0.5 << true << 0.0;
    QTest::newRow("long link, small negative") << -0.2 << 100.0 << true << 0.065;
    QTest::newRow("0.31 on a long link") << 0.31 << 100.0 << true << 0.31;
    QTest::newRow("-0.31 on a long link") << -0.31 << 100.0 << true << -0.31;
    QTest::newRow("0.31 on a short link") << 0.31 << 0.5 << true << 0.31;
    QTest::newRow("0.1 on a short link") << 0.1 << 0.5 << true << 0.1;
    QTest::newRow("0.05 exactly, short") << 0.05 << 0.5 << true << 0.0;
    QTest::newRow("-0.3 exactly, short") << -0.3 << 0.5 << true << 0.0;
    QTest::newRow("-0.31, short") << -0.31 << 0.5 << true << -0.31;
    QTest::newRow("net exactly at the limit is short") << 0.04 << 1.0 << true << 0.0;
    QTest::newRow("disabled") << -0.2 << 0.5 << false << -0.2;
}

void tst_MpoLossEvaluation::adjust()
{
    QFETCH(double, loss);
    QFETCH(double, net);
    QFETCH(bool, enabled);
    QFETCH(double, adjusted);
    QCOMPARE(roundHalfAway(adjustLossResult(loss, net, enabled, ResultAdjustParams()), 6), adjusted);
}

void tst_MpoLossEvaluation::length_data()
{
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("refDelay");
    QTest::addColumn<double>("index");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("net");
    QTest::newRow("10000 counts, n 1.5") << 10500.0 << 500.0 << 1.5 << true << true << 99.93;
    QTest::newRow("-1.2 m with result adjust") << 0.0 << 1.2 * 3 / 0.0299792458 << 1.5 << true << true << 0.0;
    QTest::newRow("-1.2 m without") << 0.0 << 1.2 * 3 / 0.0299792458 << 1.5 << false << true << -1.2;
    QTest::newRow("-1.6 m stays") << 0.0 << 1.6 * 3 / 0.0299792458 << 1.5 << true << true << -1.6;
    QTest::newRow("index 0") << 100.0 << 0.0 << 0.0 << true << false << 0.0;
    QTest::newRow("index no number") << 100.0 << 0.0 << qQNaN() << true << false << 0.0;
    QTest::newRow("delay no number") << qQNaN() << 0.0 << 1.5 << true << false << 0.0;
}

void tst_MpoLossEvaluation::length()
{
    QFETCH(double, delay);
    QFETCH(double, refDelay);
    QFETCH(double, index);
    QFETCH(bool, adjust);
    double net = 0;
    QTEST(netLength(delay, refDelay, index, adjust, &net), "valid");
    QTEST(roundHalfAway(net, 2), "net");
}

void tst_MpoLossEvaluation::budget()
{
    // 120 m at 3.5 dB/km is 0.42 dB, 0.4 in 0.1 dB steps; two connectors of 0.75 dB.
    QCOMPARE(roundHalfAway(budgetLossLimit(120.0, 3.5, 0, 0.1, 2, 0.75), 6), 1.9);
    QCOMPARE(roundHalfAway(budgetLossLimit(0.0, 3.5, 3, 0.1, 0, 0.75), 6), 0.3);
    QCOMPARE(roundHalfAway(budgetLossLimit(1000.0, 0.45, 0, 0.1, 0, 0.75), 6), 0.5); // 0.45 rounds up
}

void tst_MpoLossEvaluation::excluded_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("third left out") << "TRUE,TRUE,FALSE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE" << QList<int>{2};
    QTest::newRow("empty parts dropped") << "FALSE,,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,FALSE," << QList<int>{0, 11};
    QTest::newRow("two parts: all count") << "TRUE,FALSE" << QList<int>();
    QTest::newRow("lower case is no FALSE") << "false,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE" << QList<int>();
    QTest::newRow("empty") << "" << QList<int>();
}

void tst_MpoLossEvaluation::excluded()
{
    QFETCH(QString, selection);
    QTEST(excludedFibers(selection), "positions");
}

void tst_MpoLossEvaluation::wavelength()
{
    // Reference -10 dBm on every fiber; test powers give losses of 1.9 (the limit), 2.5 on the
    // left-out fiber 3, -0.01 and 1.0 elsewhere; no compensation, no adjust.
    QVector<double> test(12, -11.0);
    test[0] = -11.9;
    test[2] = -12.5;
    test[5] = -9.99;
    const QVector<double> reference(12, -10.0);
    WavelengthResult r = evaluateWavelength(reference, test, 0.0, 1.9, 10.0, {2}, false, PolarisationParams(), false,
                                            ResultAdjustParams());
    QCOMPARE(r.loss.at(0), 1.9);
    QCOMPARE(r.margin.at(0), 0.0);
    QCOMPARE(r.evaluation.at(0), 0);
    QCOMPARE(r.evaluation.at(2), 1); // fails, but does not count
    QCOMPARE(r.loss.at(5), -0.01);
    QCOMPARE(r.margin.at(5), 1.91);
    QCOMPARE(r.evaluation.at(5), 1);
    QVERIFY(r.failed); // fiber 6
    QCOMPARE(r.power.at(1), -11.0);
    QCOMPARE(r.rawPower.at(2), -12.5);

    test[5] = -11.0;
    r = evaluateWavelength(reference, test, 0.0, 1.9, 10.0, {2}, false, PolarisationParams(), false, ResultAdjustParams());
    QVERIFY(!r.failed); // only the left-out fiber is over its limit
    // A temperature correction adds to every loss; a power that is no number fails its fiber.
    test[7] = qQNaN();
    r = evaluateWavelength(reference, test, 0.5, 1.9, 10.0, {2}, false, PolarisationParams(), false, ResultAdjustParams());
    QCOMPARE(r.loss.at(1), 1.5);
    QCOMPARE(r.loss.at(0), 2.4);
    QCOMPARE(r.evaluation.at(7), 1);
    QVERIFY(r.failed);
}

void tst_MpoLossEvaluation::rearrange_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QVector<int>>("source"); // index into the stored list per fiber, -1 zero
    QTest::newRow("AA") << "AA" << true << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("BA") << "BA" << true << QVector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("CA") << "CA" << true << QVector<int>{1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10};
    QTest::newRow("CB") << "CB" << true << QVector<int>{10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1};
    QTest::newRow("N/A") << "N/AA" << false << QVector<int>(12, -1);
    QTest::newRow("no stored polarity") << "A" << false << QVector<int>(12, -1);
}

void tst_MpoLossEvaluation::rearrange()
{
    QFETCH(QString, combination);
    QFETCH(QVector<int>, source);
    QList<QVariant> stored;
    for (int i = 0; i < 12; ++i)
        stored << -10.0 - i;
    QVector<double> out;
    QTEST(rearrangeReference(stored, combination, &out), "mapped");
    for (int i = 0; i < 12; ++i)
        QCOMPARE(out.at(i), source.at(i) < 0 ? 0.0 : -10.0 - source.at(i));
    // A damaged list of eleven values is no reference.
    stored.removeLast();
    QVERIFY(!rearrangeReference(stored, "AA", &out));
    QCOMPARE(out, QVector<double>(12, 0.0));
}

void tst_MpoLossEvaluation::partnerOrder()
{
    const QVector<int> statuses{1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    QVector<int> out;
    QVERIFY(partnerFiberOrder(statuses, "B", &out));
    QCOMPARE(out, (QVector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1}));
    QVERIFY(partnerFiberOrder(statuses, "C", &out));
    QCOMPARE(out, (QVector<int>{1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
    QVERIFY(partnerFiberOrder(statuses, "A", &out));
    QCOMPARE(out, statuses);
    QVERIFY(!partnerFiberOrder(statuses, "D", &out));
    QCOMPARE(out, QVector<int>(12, 0));
}

void tst_MpoLossEvaluation::referenceInfo()
{
    QVector<double> powers(24, -10.0);
    powers[3] = -11.2;  // fiber 4, first wavelength
    powers[12 + 7] = -11.0; // fiber 8, second wavelength: exactly the allowed difference
    QVector<int> status;
    bool within = true;
    const QVariantMap info = referencePowerInfo(powers, 1.0, &status, &within);
    QVERIFY(!within);
    QCOMPARE(status, (QVector<int>{1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}));
    QCOMPARE(info.value("allowedDiff").toString(), QString("1.00"));
    QCOMPARE(info.value("evalMode").toString(), QString("Maximum"));
    QCOMPARE(info.value("avrgWlen1").toString(), QString("-10.10"));
    QCOMPARE(info.value("diffWlen1").toList().at(3).toDouble(), 1.2);
    QCOMPARE(info.value("diffWlen1").toList().at(0).toDouble(), 0.0);
    QCOMPARE(info.value("diffWlen2").toList().at(7).toDouble(), 1.0);
    // Every power below -99.99 dBm: the strongest counts from -99.99.
    QVector<double> dark(24, -120.0);
    referencePowerInfo(dark, 1.0, &status, &within);
    QCOMPARE(status, QVector<int>(12, 2));
}

void tst_MpoLossEvaluation::referenceVerdict_data()
{
    QTest::addColumn<QString>("fiberType");
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("power");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("MMF 1-cord -27.0") << "MMF" << "1-cord" << -27.0 << "PASS";
    QTest::newRow("MMF 1-cord -27.2") << "MMF" << "1-cord" << -27.2 << "MARGIN";
    QTest::newRow("MMF 1-cord -27.6") << "MMF" << "1-cord" << -27.6 << "FAIL";
    QTest::newRow("MMF 3-cord -27.6") << "MMF" << "3-cord" << -27.6 << "PASS";
    QTest::newRow("MMF 3-cord -28.1") << "MMF" << "3-cord" << -28.1 << "MARGIN";
    QTest::newRow("SMF 2-cord -7.5") << "SMF" << "2-cord" << -7.5 << "PASS";
    QTest::newRow("SMF 2-cord -8.0") << "SMF" << "2-cord" << -8.0 << "MARGIN";
    QTest::newRow("SMF 2-cord -8.01") << "SMF" << "2-cord" << -8.01 << "FAIL";
    QTest::newRow("no configuration: MMF, any method") << "" << "" << -28.1 << "MARGIN";
    QTest::newRow("no number") << "SMF" << "1-cord" << qQNaN() << "FAIL";
}

void tst_MpoLossEvaluation::referenceVerdict()
{
    QFETCH(QString, fiberType);
    QFETCH(QString, method);
    QFETCH(double, power);
    QVector<double> powers(24, 0.0);
    powers[17] = power;
    QTEST(referencePowerVerdict(powers, fiberType, method, ReferenceLimits()), "verdict");
}

void tst_MpoLossEvaluation::traceCord()
{
    double c = 1;
    QVERIFY(traceCordCorrection(2.0, "1-cord", &c));
    QCOMPARE(c, -2.0);
    QVERIFY(traceCordCorrection(2.0, "3-cord", &c));
    QCOMPARE(c, 2.0);
    QVERIFY(!traceCordCorrection(2.0, "2-cord", &c));
    QCOMPARE(c, 0.0);
}

QTEST_GUILESS_MAIN(tst_MpoLossEvaluation)
#include "tst_mpolossevaluation.moc"
