#include "devdatamgr.h"
#include "kvx410commondata.h"
#include "mcutempcontrol.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QDateTime>
#include <QTest>

// Kvx410CommonData over two real device-data files, and the MCU temperature watch.
class tst_CommonData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void seriesGetters_readNumberedKeys();
    void singleGetters_andDualMode_data();
    void singleGetters_andDualMode();
    void calibWlenMap_lastIndexWins();
    void missingKeys_giveDefaults();
    void tempWatch_band();
    void tempWatch_minimumHalfWidth();

private:
    void add(DevDataMgr &m, const char *name, DevDataMgr::devDataType type, const QVariant &v)
    {
        const quint32 size = type == DevDataMgr::DOUBLE ? 8 : 4;
        QVERIFY(m.addToParamTable(name, next, size, type));
        next += size;
        QVERIFY(m.setValue(name, v));
    }
    TempInstrumentRoot *root = nullptr;
    DevDataMgr *dev = nullptr;
    DevDataMgr *cal = nullptr;
    quint32 next = 348;
};

void tst_CommonData::init()
{
    root = new TempInstrumentRoot;
    root->mkpath("/norv/calibfs");
    dev = new DevDataMgr("/norv/calibfs/ConfigFile_LASER.dat");
    cal = new DevDataMgr("/norv/calibfs/ConfigFile_BBPOWFULL.dat");
    next = 348;
}

void tst_CommonData::cleanup()
{
    delete dev;
    delete cal;
    delete root;
}

void tst_CommonData::seriesGetters_readNumberedKeys()
{
    for (int i = 1; i <= 8; ++i)
        add(*cal, QByteArray("mlfR4" + QByteArray::number(i)).constData(), DevDataMgr::DOUBLE, i == 3 ? 0.0 : 1.0 + i / 10.0);
    for (int i = 1; i <= 5; ++i)
        add(*cal, QByteArray("gr" + QByteArray::number(i)).constData(), DevDataMgr::DOUBLE, -60.0 + 10 * i);
    for (int i = 1; i <= 4; ++i) {
        add(*dev, QByteArray("hpW" + QByteArray::number(i)).constData(), DevDataMgr::INT32, 10 + i);
        add(*dev, QByteArray("dacMinW" + QByteArray::number(i)).constData(), DevDataMgr::INT32, 100 * i);
        add(*dev, QByteArray("dacMaxW" + QByteArray::number(i)).constData(), DevDataMgr::INT32, 1000 * i);
        add(*dev, QByteArray("vSrcW" + QByteArray::number(i)).constData(), DevDataMgr::INT32, 1300 + i);
    }
    Kvx410CommonData data(dev, cal);
    QVector<double> mlf;
    data.getMlfCorrectionValues("mlfR41", mlf);
    QCOMPARE(mlf, (QVector<double>{1.1, 1.2, 1.0, 1.4, 1.5, 1.6, 1.7, 1.8}));
    QVector<double> gains;
    data.getGainRangeValues("gr1", gains);
    QCOMPARE(gains, (QVector<double>{-50, -40, -30, -20, -10}));
    QVector<int> positions(10, 7);
    data.getHardwarePositionWlen("hpW1", positions);
    QCOMPARE(positions, (QVector<int>{11, 12, 13, 14}));
    QVector<double> low, high;
    data.getDacValLimits("dacMinW1", "dacMaxW1", low, high);
    QCOMPARE(low, (QVector<double>{100, 200, 300, 400}));
    QCOMPARE(high, (QVector<double>{1000, 2000, 3000, 4000}));
    QVector<QVariant> wl;
    data.getEmitterWavelength("vSrcW", wl);
    QCOMPARE(wl, (QVector<QVariant>{1301, 1302, 1303, 1304}));
}

void tst_CommonData::singleGetters_andDualMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dual");
    QTest::newRow("2, 4") << 2 << 4 << true;
    QTest::newRow("4, 2") << 4 << 2 << false;
    QTest::newRow("2, 2") << 2 << 2 << false;
}

void tst_CommonData::singleGetters_andDualMode()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(bool, dual);
    add(*dev, "modeOut", DevDataMgr::INT32, mode);
    add(*dev, "typeOut", DevDataMgr::INT32, type);
    add(*cal, "plMin", DevDataMgr::DOUBLE, -70.5);
    add(*cal, "plMax", DevDataMgr::DOUBLE, 3.25);
    Kvx410CommonData data(dev, cal);
    bool isDual = !dual;
    data.getDualOutputMode("modeOut", "typeOut", isDual);
    QCOMPARE(isDual, dual);
    int a = 0, b = 0;
    data.getModeTypeOutputs("modeOut", "typeOut", a, b);
    QCOMPARE(a, mode);
    QCOMPARE(b, type);
    double lo = 0, hi = 0;
    data.getPowerLevelLimits("plMin", "plMax", lo, hi);
    QCOMPARE(lo, -70.5);
    QCOMPARE(hi, 3.25);
}

void tst_CommonData::calibWlenMap_lastIndexWins()
{
    const int wavelengths[] = {1310, 0, 1550, 1310};
    for (int i = 1; i <= 4; ++i) {
        add(*cal, QByteArray("cWl" + QByteArray::number(i)).constData(), DevDataMgr::INT32, wavelengths[i - 1]);
        add(*cal, QByteArray("acfWl" + QByteArray::number(i)).constData(), DevDataMgr::DOUBLE, i * 0.5);
    }
    Kvx410CommonData data(dev, cal);
    QMap<int, double> map{{99, 9.0}};
    data.getCalibWlenMap("cWl", "acfWl", map);
    QCOMPARE(map, (QMap<int, double>{{1310, 2.0}, {1550, 1.5}}));
}

void tst_CommonData::missingKeys_giveDefaults()
{
    Kvx410CommonData data(dev, cal);
    MessageCapture capture;
    QVector<double> mlf;
    data.getMlfCorrectionValues("mlfR41", mlf);
    QCOMPARE(mlf, QVector<double>(8, 1.0));
    bool dual = true;
    data.getDualOutputMode("x", "y", dual);
    QVERIFY(!dual);
    QVector<QVariant> wl;
    data.getEmitterWavelength("vSrcW", wl);
    QCOMPARE(wl.size(), 4);
    QVERIFY(!wl[0].isValid());
    QVERIFY(capture.contains("Unknown Type in DevDataMgr::getValue()"));
}

void tst_CommonData::tempWatch_band()
{
    McuTempControl watch(30, 0.3);
    bool changed = false;
    watch.checkChangeInTemperature(30, changed); // equal to the threshold is not above it
    QVERIFY(!watch.isBandSet());
    watch.checkChangeInTemperature(35, changed);
    QVERIFY(watch.isBandSet());
    QCOMPARE(watch.bandLow(), 35 - 0.3);
    QCOMPARE(watch.bandHigh(), 35 + 0.3);
    watch.checkChangeInTemperature(35.2, changed);
    QVERIFY(!changed);

    MessageCapture capture;
    watch.setBandStartForTest(QDateTime::currentMSecsSinceEpoch() - 10000);
    watch.checkChangeInTemperature(35.3, changed);
    QVERIFY(!changed);
    QVERIFY(watch.isBandSet());
    QVERIFY(capture.contains("MCU temperature control --- Recovery time violation"));

    watch.setBandStartForTest(QDateTime::currentMSecsSinceEpoch() - 61000);
    watch.checkChangeInTemperature(35.3, changed);
    QVERIFY(changed);
    QVERIFY(!watch.isBandSet());

    changed = false;
    watch.checkChangeInTemperature(36, changed);
    watch.checkChangeInTemperature(29, changed);
    QVERIFY(!changed);
    QVERIFY(!watch.isBandSet());
}

void tst_CommonData::tempWatch_minimumHalfWidth()
{
    McuTempControl watch(30, 0.1);
    bool changed = false;
    watch.checkChangeInTemperature(40, changed);
    QCOMPARE(watch.bandLow(), 40 - 0.3);
    QCOMPARE(watch.bandHigh(), 40 + 0.3);
}

QTEST_APPLESS_MAIN(tst_CommonData)
#include "tst_commondata.moc"
