#include "couplerpowerprocessor.h"
#include "devdatamgr.h"
#include "kvx410commondata.h"
#include "messagecapture.h"
#include "servicename.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {
const double K = 75 * std::log10(2.0); // 10 log10(2^7.5)

// The system process's device-data item, as far as the processor reads it.
class DevDataItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")
public:
    explicit DevDataItem(QString value) : m_value(std::move(value)) {}
public slots:
    QString getString() { return m_value; }
private:
    QString m_value;
};

QVector<int> block(int gain, const std::function<double(int)> &sample)
{
    QVector<int> v{gain, 0};
    for (int s = 0; s < 256; ++s)
        v << int(std::lround(sample(s)));
    return v;
}
} // namespace

// The coupler output detection with calibration from real device-data files and the system
// process's identity on the test's private bus.
class tst_CouplerPowerProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction_logsAndStaysUnavailable();
    void dbmPower_data();
    void dbmPower();
    void dbmPower_without1310Calibration();
    void detection_data();
    void detection();
    void autoLambda_splitsPower();
    void badBlocks_giveEmptyResult();

private:
    CouplerPowerProcessor *makeActive();
    TempInstrumentRoot *root = nullptr;
    DevDataMgr *dev = nullptr;
    DevDataMgr *cal = nullptr;
    Kvx410CommonData *common = nullptr;
    CouplerPowerProcessor *proc = nullptr;
};

void tst_CouplerPowerProcessor::init()
{
    root = new TempInstrumentRoot;
    root->mkpath("/norv/calibfs");
    dev = new DevDataMgr("/norv/calibfs/ConfigFile_LASER.dat");
    cal = new DevDataMgr("/norv/calibfs/ConfigFile_BBPOWFULL.dat");
    quint32 offset = 348;
    for (int i = 1; i <= 5; ++i) {
        const QByteArray key = "gr" + QByteArray::number(i);
        QVERIFY(cal->addToParamTable(key, offset, 8, DevDataMgr::DOUBLE));
        QVERIFY(cal->setValue(key.constData(), -10.0 * i));
        offset += 8;
    }
    const int wl[] = {1550, 1310};
    const double corr[] = {0.7, 0.25};
    for (int i = 1; i <= 2; ++i) {
        const QByteArray w = "cWl" + QByteArray::number(i), c = "acfWl" + QByteArray::number(i);
        QVERIFY(cal->addToParamTable(w, offset, 4, DevDataMgr::INT32));
        QVERIFY(cal->addToParamTable(c, offset + 4, 8, DevDataMgr::DOUBLE));
        offset += 12;
        QVERIFY(cal->setValue(w.constData(), wl[i - 1]));
        QVERIFY(cal->setValue(c.constData(), corr[i - 1]));
    }
    common = new Kvx410CommonData(dev, cal);
}

void tst_CouplerPowerProcessor::cleanup()
{
    delete proc;
    proc = nullptr;
    delete common;
    delete cal;
    delete dev;
    delete root;
}

CouplerPowerProcessor *tst_CouplerPowerProcessor::makeActive()
{
    proc = new CouplerPowerProcessor(common);
    proc->m_available = true; // as an instrument with the adjustment would have it
    proc->activate(true);
    return proc;
}

void tst_CouplerPowerProcessor::construction_logsAndStaysUnavailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    DevDataItem number("4820/12"), revision("4820-7003");
    QVERIFY(registerServiceName(bus, "com.norv.wyx.app.system"));
    QVERIFY(bus.registerObject("/DEV_DATA_INST_NUMB", &number, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerObject("/DEV_DATA_HW_VER_NUMB", &revision, QDBusConnection::ExportAllSlots));
    MessageCapture capture;
    // the bus calls are answered by this thread: run the construction from a nested event loop
    QTimer::singleShot(0, this, [this] { proc = new CouplerPowerProcessor(common); });
    QTRY_VERIFY(proc);
    bus.unregisterObject("/DEV_DATA_INST_NUMB");
    bus.unregisterObject("/DEV_DATA_HW_VER_NUMB");
    bus.unregisterService("com.norv.wyx.app.system");
    QVERIFY2(!capture.matching("Instrument Number:  \"4820/12\"  / Hardware Revision:  \"4820-7003\"").isEmpty(),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QVERIFY2(!capture.matching("Output Power Adjustment not available for this instrument!").isEmpty(),
             qPrintable(capture.messages().join('\n')));
    QVERIFY(!capture.matching("Gain ranges: ").isEmpty());
    QVERIFY(!proc->m_available);
    QVERIFY(!proc->activate(true));
    const couplerResultData_t r = proc->detectCouplerOutput(block(1, [](int) { return 1000.0; }));
    QVERIFY(!r.isValid);
    QCOMPARE(r.count, 0);
    QCOMPARE(r.totalPower, -99.9);
    QVERIFY(r.signalType.isEmpty() && r.wavelengths.isEmpty() && r.powers.isEmpty());
}

void tst_CouplerPowerProcessor::dbmPower_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("gain");
    QTest::addColumn<double>("expected");
    // gain offset - 10 * (gain range), correction of 1310 nm 0.25 dB, 10 log10(2^7.5) = 22.5772
    QTest::newRow("0 counts as 1") << 0.0 << 1 << -10 + K - 0.25;
    QTest::newRow("1") << 1.0 << 1 << -10 + K - 0.25;
    QTest::newRow("100, gain 5") << 100.0 << 5 << -50 + 20 + K - 0.25;
    QTest::newRow("negative") << -3.0 << 2 << -20 + K - 0.25;
}

void tst_CouplerPowerProcessor::dbmPower()
{
    QFETCH(double, value);
    QFETCH(int, gain);
    QFETCH(double, expected);
    proc = new CouplerPowerProcessor(common);
    QVERIFY(std::fabs(proc->calculateDbmPower(value, gain) - expected) < 1e-5);
    QVERIFY(std::isnan(proc->calculateDbmPower(value, 0)));
    QVERIFY(std::isnan(proc->calculateDbmPower(value, 6)));
}

void tst_CouplerPowerProcessor::dbmPower_without1310Calibration()
{
    cal->setValue("cWl2", 1490);
    proc = new CouplerPowerProcessor(common);
    QVERIFY(std::fabs(proc->calculateDbmPower(1.0, 1) - (-10 + K)) < 1e-5);
}

void tst_CouplerPowerProcessor::detection_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("line");   // 0: unmodulated
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVector<int>>("wavelengths");
    QTest::newRow("CW") << 1 << 0 << 3000 << true << "CW" << QVector<int>{0};
    QTest::newRow("tone 1 kHz") << 1 << 25 << 3000 << true << "Tone" << QVector<int>{0};
    QTest::newRow("1310 code") << 1 << 27 << 3000 << true << "Auto Lambda" << QVector<int>{1310};
    QTest::newRow("line without meaning") << 1 << 28 << 3000 << true << "Auto Lambda" << QVector<int>{-1};
    QTest::newRow("too weak") << 5 << 27 << 3 << false << "" << QVector<int>{};
    QTest::newRow("gain range 7") << 7 << 27 << 3000 << false << "" << QVector<int>{};
}

void tst_CouplerPowerProcessor::detection()
{
    QFETCH(int, gain);
    QFETCH(int, line);
    QFETCH(int, level);
    QFETCH(bool, valid);
    QFETCH(QString, type);
    QFETCH(QVector<int>, wavelengths);
    makeActive();
    const couplerResultData_t r = proc->detectCouplerOutput(
        block(gain, [&](int s) { return level + (line ? level * 0.8 * std::sin(2 * M_PI * line * s / 256) : 0.0); }));
    QCOMPARE(r.isValid, valid);
    QCOMPARE(r.signalType, type);
    QCOMPARE(r.wavelengths, wavelengths);
    QCOMPARE(r.count, wavelengths.size());
    if (valid && type != "Auto Lambda")
        QCOMPARE(r.powers, QVector<double>{r.totalPower});
    if (gain == 5) // weak light: the total power is still reported
        QVERIFY(r.totalPower < -40.0);
    if (gain == 7)
        QCOMPARE(r.totalPower, -99.9);
}

void tst_CouplerPowerProcessor::autoLambda_splitsPower()
{
    makeActive();
    // 1310 nm main line, 1550 nm at a quarter of it, 1490 nm at a fiftieth (below 1/32)
    const couplerResultData_t r = proc->detectCouplerOutput(block(2, [](int s) {
        return 4000 + 1600 * std::sin(2 * M_PI * 27 * s / 256) + 400 * std::sin(2 * M_PI * 33 * s / 256)
               + 32 * std::sin(2 * M_PI * 42 * s / 256);
    }));
    QVERIFY(r.isValid);
    QCOMPARE(r.signalType, QStringLiteral("Auto Lambda"));
    QCOMPARE(r.wavelengths, (QVector<int>{1310, 1550}));
    QCOMPARE(r.powers.size(), 2);
    // the total power split 4 to 1
    QVERIFY(std::fabs((r.powers[0] - r.powers[1]) - 10 * std::log10(4.0)) < 0.01);
    QVERIFY(std::fabs(10 * std::log10(std::pow(10, r.powers[0] / 10) + std::pow(10, r.powers[1] / 10)) - r.totalPower)
            < 0.01);
    // a neighbour just above a thirty-second of the main line counts
    const couplerResultData_t r2 = proc->detectCouplerOutput(block(2, [](int s) {
        return 4000 + 1600 * std::sin(2 * M_PI * 27 * s / 256) + 51 * std::sin(2 * M_PI * 42 * s / 256);
    }));
    QCOMPARE(r2.wavelengths, (QVector<int>{1310, 1490}));
    const couplerResultData_t r3 = proc->detectCouplerOutput(block(2, [](int s) {
        return 4000 + 1600 * std::sin(2 * M_PI * 27 * s / 256) + 49 * std::sin(2 * M_PI * 42 * s / 256);
    }));
    QCOMPARE(r3.wavelengths, (QVector<int>{1310}));
}

void tst_CouplerPowerProcessor::badBlocks_giveEmptyResult()
{
    makeActive();
    MessageCapture capture;
    couplerResultData_t r = proc->detectCouplerOutput(QVector<int>(257, 5));
    QVERIFY(!r.isValid);
    QCOMPARE(r.totalPower, -99.9);
    QCOMPARE(capture.matching("couplerResultData_t CouplerPowerProcessor::detectCouplerOutput(const QVector<int>&): "
                              "MCU result has unexpected size: 257").size(), 1);
    r = proc->detectCouplerOutput(QVector<int>(258, 0)); // all zero: the analyzer refuses it
    QVERIFY(!r.isValid);
    QVERIFY(proc->activate(false));
    r = proc->detectCouplerOutput(block(1, [](int) { return 3000.0; }));
    QVERIFY(!r.isValid);
}

QTEST_GUILESS_MAIN(tst_CouplerPowerProcessor)
#include "tst_couplerpowerprocessor.moc"
