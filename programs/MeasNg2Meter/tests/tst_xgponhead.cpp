#include "devdatamgrngpon2.h"
#include "hwdriverinterfacengpon2.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cmath>
#include <memory>

// The five-channel meter head as the meters reach it: the device-data table read from files
// written by an independent writer (sim/xgponhead.py, from the layout table), and the driver
// class against the simulated xgpon_drv node of kerneldrvsim with its optics model.
class tst_XgponHead : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deviceData_readsLayoutFields_data();
    void deviceData_readsLayoutFields();
    void deviceData_fileResized_data();
    void deviceData_fileResized();
    void updateSettings_data();
    void updateSettings();
    void settings_refusedWithoutHolder();
    void holder_sharedBetweenOpeners();
    void readings_adcFloorAndSampleBlock();
    void optics_leakageBetweenChannels();
    void sampling_blocksUntilCycleEnds();
    void sampling_hungHeadIsBounded();
    void setDeviceData_block();

private:
    bool writeDeviceData(const QStringList &sets);
    QString lastRequest() const;

    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
};

void tst_XgponHead::init()
{
    root = new TempInstrumentRoot;
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
}

void tst_XgponHead::cleanup()
{
    SetupComponentManager::releaseInstance();
    delete sim;
    delete root;
}

bool tst_XgponHead::writeDeviceData(const QStringList &sets)
{
    QStringList args{QStringLiteral(XGPONHEAD_SCRIPT), "--root", root->root(), "--no-factory-sets"};
    for (const QString &s : sets)
        args << "--set" << s;
    return QProcess::execute("/usr/bin/python3", args) == 0;
}

QString tst_XgponHead::lastRequest() const
{
    const QStringList log = KernelDriverSimulator::control("xgpon_drv log").split('\n', Qt::SkipEmptyParts);
    return log.isEmpty() ? QString() : log.last().section(' ', 1); // without the program name
}

void tst_XgponHead::deviceData_readsLayoutFields_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("acfW1")         << "acfW1"         << "0.5"    << QVariant(0.5);
    QTest::newRow("acfW5")         << "acfW5"         << "-1.25"  << QVariant(-1.25);
    QTest::newRow("adcMaxW2")      << "adcMaxW2"      << "60001"  << QVariant(60001);
    QTest::newRow("adcMinW2")      << "adcMinW2"      << "99"     << QVariant(99);
    QTest::newRow("gr1W1")         << "gr1W1"         << "-10.5"  << QVariant(-10.5);
    QTest::newRow("gr4W5")         << "gr4W5"         << "7.75"   << QVariant(7.75);
    QTest::newRow("or3W2")         << "or3W2"         << "-12"    << QVariant(-12);
    QTest::newRow("or4W5")         << "or4W5"         << "42"     << QVariant(42);
    QTest::newRow("powValMaxW5")   << "powValMaxW5"   << "9.5"    << QVariant(9.5);
    QTest::newRow("powValMinW4")   << "powValMinW4"   << "-55.5"  << QVariant(-55.5);
    QTest::newRow("wlNumb")        << "wlNumb"        << "3"      << QVariant(3);
    QTest::newRow("vW4")           << "vW4"           << "1535"   << QVariant(1535);
    QTest::newRow("vW5 all set")   << "vW5"           << "65535"  << QVariant(65535);
    QTest::newRow("spltIntCompW5") << "spltIntCompW5" << "3.4"    << QVariant(3.4);
    QTest::newRow("levDiff41")     << "levDiff41"     << "21"     << QVariant(21.0);
    QTest::newRow("measUpdTime")   << "measUpdTime"   << "300"    << QVariant(300);
    QTest::newRow("levDiff34")     << "levDiff34"     << "36.5"   << QVariant(36.5);
}

void tst_XgponHead::deviceData_readsLayoutFields()
{
    QFETCH(QString, key);
    QFETCH(QString, written);
    QFETCH(QVariant, expected);
    QVERIFY(writeDeviceData({key + "=" + written}));
    DevDataMgrNgpon2 data("/norv/calibfs/ConfigFile_ngpon2.dat");
    QCOMPARE(DevDataMgrNgpon2::keys().size(), 79);
    const QVariant value = data.getValue(key.toLatin1().constData());
    if (expected.type() == QVariant::Double)
        QCOMPARE(value.toDouble(), expected.toDouble());
    else
        QCOMPARE(value.toLongLong(), expected.toLongLong());
    QCOMPARE(QFileInfo(root->path("/norv/calibfs/ConfigFile_ngpon2.dat")).size(), qint64(820));
}

void tst_XgponHead::deviceData_fileResized_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("logged");
    QTest::newRow("header only") << 348 << true;
    QTest::newRow("longer") << 900 << true;
    QTest::newRow("exact") << 820 << false;
}

void tst_XgponHead::deviceData_fileResized()
{
    QFETCH(int, size);
    QFETCH(bool, logged);
    QVERIFY(writeDeviceData({"acfW1=2.5"}));
    const QString path = root->path("/norv/calibfs/ConfigFile_ngpon2.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(size));
    file.close();
    MessageCapture capture;
    DevDataMgrNgpon2 data("/norv/calibfs/ConfigFile_ngpon2.dat");
    QCOMPARE(capture.contains(QStringLiteral("NGPON2: Resize file \"/norv/calibfs/ConfigFile_ngpon2.dat\" from %1 "
                                             "bytes to 820 bytes").arg(size)),
             logged);
    QCOMPARE(QFileInfo(path).size(), qint64(820));
    QCOMPARE(data.getValue("acfW1").toDouble(), size > 348 ? 2.5 : 0.0);
    QCOMPARE(data.getValue("levDiff34").toDouble(), size > 348 ? 35.0 : 0.0);
}

void tst_XgponHead::updateSettings_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("request"); // what reaches the driver, "" for nothing
    QTest::addColumn<QString>("message"); // a log line that must appear, "" for none
    QTest::newRow("auto 0")        << "0@/RANG_AUTO" << true << "SET_AUTO_RANGE 0" << "";
    QTest::newRow("auto false")    << "false@/RANG_AUTO" << true << "SET_AUTO_RANGE 1" << "";
    QTest::newRow("auto empty")    << "@/RANG_AUTO" << true << "SET_AUTO_RANGE 1" << "";
    QTest::newRow("range wl2")     << "3@/RANG_VAL_WLEN2" << true << "SET_RANGE 2 3" << "WLEN: 2 RANGE: \"3\"";
    QTest::newRow("range wl5")     << "1@/RANG_VAL_WLEN5" << true << "SET_RANGE 5 1" << "";
    QTest::newRow("range letters") << "x@/RANG_VAL_WLEN2" << false << ""
                                   << "HWDriverInterfaceNgpon2::setRange() unable to convert \"x\" for wavelength 2";
    QTest::newRow("enable wl3")    << "1@/ENAB_MEAS_WLEN3" << true << "ENABLE_MEAS 00100" << "";
    QTest::newRow("enable wl3 2")  << "2@/ENAB_MEAS_WLEN3" << false << "ENABLE_MEAS 00000" << "";
    QTest::newRow("unknown path")  << "1310@/SENS_WLEN1" << true << "" << "";
    QTest::newRow("no separator")  << "1310" << true << "" << "";
}

void tst_XgponHead::updateSettings()
{
    QFETCH(QString, update);
    QFETCH(bool, accepted);
    QFETCH(QString, request);
    QFETCH(QString, message);
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    QVERIFY(driver.fd() >= 0);
    driver.setActiveApp("ngpon2");
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv clear"), QString("OK"));
    MessageCapture capture;
    QCOMPARE(driver.updateSettings(update), accepted);
    QCOMPARE(lastRequest(), request);
    if (!message.isEmpty())
        QVERIFY2(capture.contains(message), qPrintable(capture.messages().join('\n')));
}

void tst_XgponHead::settings_refusedWithoutHolder()
{
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    MessageCapture capture;
    QVERIFY(!driver.updateSettings("1@/RANG_AUTO"));
    QVERIFY(!driver.updateSettings("2@/RANG_VAL_WLEN1"));
    QVERIFY(capture.contains("HWDriverInterfaceNgpon2 unable to access hardware"));
    // The enable bytes do not depend on the holder.
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv clear"), QString("OK"));
    QVERIFY(driver.updateSettings("1@/ENAB_MEAS_WLEN5"));
    QCOMPARE(lastRequest(), QString("ENABLE_MEAS 00001"));
    driver.setActiveApp("ngpon2");
    QVERIFY(driver.hasHardwareAccess());
    QVERIFY(driver.updateSettings("4@/RANG_VAL_WLEN4"));
    driver.setActiveApp(QString());
    QVERIFY(!driver.hasHardwareAccess());
    QVERIFY(!driver.updateSettings("0@/RANG_AUTO"));
    QVERIFY(KernelDriverSimulator::control("xgpon_drv state").contains(" range=2,2,2,4,2 "));
}

void tst_XgponHead::holder_sharedBetweenOpeners()
{
    HWDriverInterfaceNgpon2 a("HWDriverInterface.xgpon");
    HWDriverInterfaceNgpon2 b("HWDriverInterface.xgpon");
    QCOMPARE(b.getActiveApp(), QString());
    a.setActiveApp("ngpon2");
    QCOMPARE(b.getActiveApp(), QString("ngpon2"));
    QVERIFY(KernelDriverSimulator::control("xgpon_drv state").startsWith("holder=ngpon2 "));
    // At most 31 characters: the field keeps its terminating zero.
    b.setActiveApp(QString(40, 'x'));
    QCOMPARE(a.getActiveApp(), QString(31, 'x'));
    a.setActiveApp(QString());
    QCOMPARE(b.getActiveApp(), QString());
}

void tst_XgponHead::readings_adcFloorAndSampleBlock()
{
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set reading 2 3 0"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set reading 4 1 -5"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set reading 5 2 1234"), QString("OK"));
    QCOMPARE(driver.sampleAdcValues(), 0);
    const QList<QVariant> raw = driver.getRawResult("adcValWlenAll");
    QCOMPARE(raw.size(), 10);
    QCOMPARE(raw.at(2).toInt(), 3);
    QCOMPARE(raw.at(3).toInt(), 1); // 0 counts as 1
    QCOMPARE(raw.at(6).toInt(), 1);
    QCOMPARE(raw.at(7).toInt(), 1); // below 0 as well
    QCOMPARE(raw.at(8).toInt(), 2);
    QCOMPARE(raw.at(9).toInt(), 1234);
    QVERIFY(driver.getRawResult("adcValWlen1").isEmpty());
    QVector<int> block(10, -1);
    QVERIFY(driver.readSampleValues(block));
    // Ranges and ADC values pairwise, as read (no floor here).
    QCOMPARE(block.mid(2, 2), QVector<int>({3, 0}));
    QCOMPARE(block.mid(6, 4), QVector<int>({1, -5, 2, 1234}));
    QVector<int> shortBlock(4, 0);
    QVERIFY(!driver.readSampleValues(shortBlock));
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv fail 1 1"), QString("OK"));
    QVERIFY(driver.getRawResult("adcValWlenAll").isEmpty());
}

void tst_XgponHead::optics_leakageBetweenChannels()
{
    QVERIFY(writeDeviceData({}));
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    auto level = [&driver](int ch) {
        const QList<QVariant> raw = driver.getRawResult("adcValWlenAll");
        const int range = raw.value(2 * (ch - 1)).toInt();
        const double gain = -35.0 - 25.0 * (range - 1); // the simulated head's gain offsets
        return gain + 10.0 * std::log10(raw.value(2 * ch - 1).toDouble());
    };
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set power 1 -30"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set power 4 -10"), QString("OK"));
    QCOMPARE(driver.sampleAdcValues(), 0);
    QVERIFY(std::fabs(level(1) - -30.0) < 0.01);
    QVERIFY(std::fabs(level(4) - -10.0) < 0.01);
    // 20 dB of channel 4's light reaches channel 1's detector: -30 dBm + -30 dBm = -27 dBm.
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set leak 1 4 20"), QString("OK"));
    QCOMPARE(driver.sampleAdcValues(), 0);
    QVERIFY2(std::fabs(level(1) - (-30.0 + 10.0 * std::log10(2.0))) < 0.01, qPrintable(QString::number(level(1))));
    QVERIFY(std::fabs(level(4) - -10.0) < 0.01);
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set power 1 off"), QString("OK"));
    QCOMPARE(driver.sampleAdcValues(), 0);
    QVERIFY(std::fabs(level(1) - -30.0) < 0.01);
    for (const char *bad : {"set leak 1 1 20", "set leak 6 1 20", "set leak 1 2 -3", "set power 3 nan", "set cycle 0"})
        QVERIFY2(KernelDriverSimulator::control(QString("xgpon_drv ") + bad).startsWith("ERR "), bad);
}

void tst_XgponHead::sampling_blocksUntilCycleEnds()
{
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    // A long cycle (the node's reply time-out is 2 s) leaves time to look while it runs.
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set cycle 1500"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set power 2 -20"), QString("OK"));
    QElapsedTimer clock;
    clock.start();
    int result = -2;
    std::unique_ptr<QThread> sampling(QThread::create([&driver, &result] { result = driver.sampleAdcValues(); }));
    sampling->start();
    // The main thread's requests are answered while the sampling request waits.
    QTRY_VERIFY(KernelDriverSimulator::control("xgpon_drv state").contains(" pending=1 "));
    driver.setActiveApp("ngpon2");
    QCOMPARE(driver.getActiveApp(), QString("ngpon2"));
    QVERIFY(driver.updateSettings("0@/ENAB_MEAS_WLEN1"));
    QVERIFY(!sampling->isFinished());
    QVERIFY(sampling->wait(10000));
    QCOMPARE(result, 0);
    QVERIFY(clock.elapsed() >= 1400);
}

void tst_XgponHead::sampling_hungHeadIsBounded()
{
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set hang on"), QString("OK"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(driver.sampleAdcValues(), -1);
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(KernelDriverSimulator::control("xgpon_drv set hang off"), QString("OK"));
    QCOMPARE(driver.sampleAdcValues(), 0);
    QCOMPARE(driver.getActiveApp(), QString());
    QVERIFY(KernelDriverSimulator::control("xgpon_drv state").contains(" samples=2 "));
}

void tst_XgponHead::setDeviceData_block()
{
    QVERIFY(writeDeviceData({"adcMinW2=7", "adcMaxW2=60002", "or3W5=-9"}));
    DevDataMgrNgpon2 data("/norv/calibfs/ConfigFile_ngpon2.dat");
    SetupComponentManager::getInstance()->setDeviceDataInterface(&data);
    QList<SetupDevData *> settings;
    for (const char *key : DevDataMgrNgpon2::keys()) {
        if (qstrcmp(key, "or2W3") != 0) // one missing setting
            settings << new SetupDevData(DevDataMgrNgpon2::settingPath(QString::fromLatin1(key)), key);
    }
    HWDriverInterfaceNgpon2 driver("HWDriverInterface.xgpon");
    MessageCapture capture;
    driver.setDeviceData();
    QVERIFY(capture.contains("HWDriverInterfaceNgpon2::setDeviceData() detected 1 errors."));
    const QStringList records = KernelDriverSimulator::control("xgpon_drv devdata").split('\n');
    QCOMPARE(records.size(), 5);
    QCOMPARE(records.at(0), QString("1:1,60000,1001,1002,1003,1004,4,1"));
    QCOMPARE(records.at(1), QString("2:7,60002,2001,2002,2003,2004,3,1"));
    QCOMPARE(records.at(2), QString("3:1,60000,3001,0,3003,3004,3,1"));
    QCOMPARE(records.at(3), QString("4:1,60000,4001,4002,4003,4004,4,1"));
    QCOMPARE(records.at(4), QString("5:1,60000,5001,5002,-9,5004,3,1"));
    qDeleteAll(settings);
}

QTEST_GUILESS_MAIN(tst_XgponHead)
#include "tst_xgponhead.moc"
