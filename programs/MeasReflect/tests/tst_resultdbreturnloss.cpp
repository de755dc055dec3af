#include "devdatamgrreturnloss.h"
#include "measreflect.h"
#include "resultdbreturnloss.h"
#include "setupdouble.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QTest>

#include <cmath>

namespace {
double watts(double dbm)
{
    return std::pow(10.0, dbm / 10.0) * 0.001;
}
}

// The return loss of one wavelength from the reflected power, and the head's device-data file.
class tst_ResultDbReturnLoss : public QObject
{
    Q_OBJECT

private slots:
    void returnLoss_data();
    void returnLoss();
    void lowReadings_averagedOverSix();
    void strongReading_clearsAlsoAWrappedBuffer();
    void deviceDataFile_fittedToItsTable();
    void userCalFile_data();
    void userCalFile();
};

void tst_ResultDbReturnLoss::returnLoss_data()
{
    QTest::addColumn<double>("reference"); // NaN: no reference setting
    QTest::addColumn<double>("termination");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("passes35"); // the verdict against a threshold of 35 dB
    const auto rl = [](double ref, double term, double k, double x) {
        return -10.0 * std::log10(k * (watts(x) - watts(ref)) / (watts(term) - watts(ref)));
    };
    const int in = ResultComponent::IN_RANGE, over = ResultComponent::OVER_RANGE, inv = ResultComponent::INVALID;
    const int under = ResultComponent::UNDER_RANGE;
    //                                  ref    term   k       reading  value                            status  35 dB
    QTest::newRow("worked -25 dBm") << -60.0 << -10.5 << 0.1778 << -25.0 << rl(-60.0, -10.5, 0.1778, -25.0) << in << false;
    QTest::newRow("worked -55 dBm") << -63.0 << -10.5 << 0.1778 << -55.0 << rl(-63.0, -10.5, 0.1778, -55.0) << in << true;
    QTest::newRow("termination itself, k = 1") << -69.0 << -10.0 << 1.0 << -10.0 << 0.0 << in << false;
    QTest::newRow("reading = reference") << -60.0 << -10.0 << 1.0 << -60.0 << 60.0 << over << true;
    QTest::newRow("below reference") << -50.0 << -10.0 << 1.0 << -55.0 << 50.0 << over << true;
    // a reflection stronger than the termination reflector: under range, never a high return loss
    QTest::newRow("above termination") << -60.0 << -10.0 << 1.0 << -5.0 << rl(-60.0, -10.0, 1.0, -5.0) << under << false;
    // termination power at or below the reference: no return loss, not an arbitrary verdict
    QTest::newRow("termination below reference") << -30.0 << -40.0 << 1.0 << -20.0 << 30.0 << inv << false;
    QTest::newRow("termination = reference") << -30.0 << -30.0 << 1.0 << -25.0 << 30.0 << inv << false;
    QTest::newRow("factor 0") << -60.0 << -10.0 << 0.0 << -30.0 << 60.0 << inv << false;

    // The head: lasers of -3 dBm, its coupler returning -63 dBm (the reference), the reflector of
    // -7.5 dB at the -10.5 dBm termination power, a fiber end of reflectance r.
    const double k = std::pow(10.0, -0.75);
    const auto head = [](double r) { return 10.0 * std::log10(watts(-3.0 + r) + watts(-63.0)) + 30.0; };
    QTest::newRow("at the reflector") << -63.0 << -10.5 << k << -10.5 << 7.5 << in << false;
    QTest::newRow("just below the reflector, -7.6 dB") << -63.0 << -10.5 << k << head(-7.6) << rl(-63.0, -10.5, k, head(-7.6)) << in << false;
    QTest::newRow("just above the reflector, -7.4 dB") << -63.0 << -10.5 << k << head(-7.4) << rl(-63.0, -10.5, k, head(-7.4)) << under << false;
    QTest::newRow("-5 dB") << -63.0 << -10.5 << k << head(-5.0) << rl(-63.0, -10.5, k, head(-5.0)) << under << false;
    QTest::newRow("-2 dB") << -63.0 << -10.5 << k << head(-2.0) << rl(-63.0, -10.5, k, head(-2.0)) << under << false;
    QTest::newRow("-72 dB, beyond the floor") << -63.0 << -10.5 << k << head(-72.0) << rl(-63.0, -10.5, k, head(-72.0)) << over << true;
    QTest::newRow("no reference setting") << qQNaN() << -10.5 << k << head(-20.0) << 0.0 << inv << false;
}

void tst_ResultDbReturnLoss::returnLoss()
{
    QFETCH(double, reference);
    QFETCH(double, termination);
    QFETCH(double, factor);
    QFETCH(double, reading);
    QFETCH(double, expected);
    QFETCH(int, status);
    QFETCH(bool, passes35);
    SetupDouble ref("/SENS_POW_REF_WLEN1", std::isnan(reference) ? -60.0 : reference, -70.0, 10.0, 0.0, true, true);
    ResultDbReturnLoss result("/POW_DB_WLEN1", -70.0, 10.0, std::isnan(reference) ? nullptr : &ref, termination, factor);
    result.setValue(reading);
    QCOMPARE(int(result.getStatus()), status);
    QVERIFY2(qAbs(result.getValue() - expected) < 1e-9, qPrintable(QString::number(result.getValue(), 'g', 12)));
    QCOMPARE(result.passes(35.0), passes35);
    // what the head cannot tell fails every threshold, also the lowest
    if (status == ResultComponent::UNDER_RANGE || status == ResultComponent::INVALID)
        QVERIFY(!result.passes(0.0));
}

void tst_ResultDbReturnLoss::lowReadings_averagedOverSix()
{
    ResultDbReturnLoss result("/POW_DB_WLEN1", -70.0, 10.0, nullptr, -10.0, 1.0);
    // readings of -45, -50, ... dBm: each average is over the readings so far
    double sum = 0.0;
    for (int i = 1; i <= 5; ++i) {
        const double x = -40.0 - 5.0 * i;
        sum += watts(x);
        QVERIFY(qAbs(result.averagedPower(x) - sum / i) < 1e-15);
    }
    QCOMPARE(result.historyPos(), 5);
    QCOMPARE(result.averagedPower(-20.0), watts(-20.0));
    QCOMPARE(result.historyPos(), 0);
    QCOMPARE(result.averagedPower(-45.0), watts(-45.0));
}

void tst_ResultDbReturnLoss::strongReading_clearsAlsoAWrappedBuffer()
{
    ResultDbReturnLoss result("/POW_DB_WLEN1", -70.0, 10.0, nullptr, -10.0, 1.0);
    for (int i = 0; i < 6; ++i)
        result.averagedPower(-41.0);
    QVERIFY(result.historyFull());
    QCOMPARE(result.historyPos(), 0);
    QCOMPARE(result.averagedPower(-20.0), watts(-20.0));
    QVERIFY(!result.historyFull());
    // the next low reading stands alone instead of being averaged with five stale ones
    QCOMPARE(result.averagedPower(-60.0), watts(-60.0));
}

void tst_ResultDbReturnLoss::deviceDataFile_fittedToItsTable()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    const QString path = "/norv/calibfs/ConfigFile_returnloss.dat";
    { DevDataMgrReturnLoss created(path); }
    QFile file(root.path(path));
    const qint64 full = file.size();
    QVERIFY(full > qint64(DevDataMgrReturnLoss::ParameterAreaSize));
    QVERIFY(file.resize(full - 8));
    {
        DevDataMgrReturnLoss data(path);
        QVERIFY(data.setValue("pMinALambda", -55.5));
    }
    QCOMPARE(QFile(root.path(path)).size(), full);
    DevDataMgrReturnLoss reread(path);
    QCOMPARE(reread.getValue("pMinALambda").toDouble(), -55.5);
}

void tst_ResultDbReturnLoss::userCalFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QVector<double>>("values");
    const QVector<double> four{-20.0, -21.0, -22.5, -23.0};
    const QVector<double> zeros(4, 0.0);
    QTest::newRow("stored") << QByteArray("1.00\ntrue\n-20\n-21\n-22.5\n-23\n") << true << four;
    QTest::newRow("not stored") << QByteArray("1.00\nfalse\n-20\n-21\n-22.5\n-23\n") << false << four;
    QTest::newRow("empty") << QByteArray() << false << zeros;
    QTest::newRow("flag damaged") << QByteArray("1.00\nyes\n-20\n-21\n-22.5\n-23\n") << false << four;
    QTest::newRow("a power missing") << QByteArray("1.00\ntrue\n-20\n-21\n-22.5\n") << false
                                     << QVector<double>{-20.0, -21.0, -22.5, 0.0};
    QTest::newRow("nan and text") << QByteArray("1.00\ntrue\nnan\n-21\nabc\n-23\n") << false
                                  << QVector<double>{0.0, -21.0, 0.0, -23.0};
    QTest::newRow("huge") << QByteArray("1.00\ntrue\n-20\n-21\n-22.5\n-23\n") + QByteArray(8192, ' ') << false << zeros;
}

void tst_ResultDbReturnLoss::userCalFile()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, available);
    QFETCH(QVector<double>, values);
    const MeasReflect::UserCalContents contents = MeasReflect::parseUserCalFile(text);
    QCOMPARE(contents.available, available);
    QCOMPARE(contents.values, values);
}

QTEST_GUILESS_MAIN(tst_ResultDbReturnLoss)
#include "tst_resultdbreturnloss.moc"
