#include "devdatamgrlaser.h"
#include "hwdriverinterfacelaser.h"
#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "messagecapture.h"
#include "opticsmodel.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The laser source's driver against the simulated kernel drivers and the MCU peer with the
// optics model; its device data comes from device-data setups as in the process.
class tst_HWDriverInterfaceLaser : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        root = new TempInstrumentRoot;
        QVERIFY(root->mkpath("/norv/calibfs"));
        sim = new KernelDriverSimulatorProcess;
        QVERIFY(sim->start());
        peer = new McuPeer;
        QVERIFY(peer->start());
        QVERIFY(peer->linkAs("/dev/ttymxc1"));
        peer->setResponder([this](const QByteArray &line, QByteArray &answer) { return optics.respond(line, answer); });
        devData = new DevDataMgrLaser("/norv/calibfs/ConfigFile_laser.dat");
        devData->setValue("dacMinW1", 100);
        devData->setValue("dacMaxW1", 300);
        devData->setValue("powValMinW1", -10.0);
        devData->setValue("powValMaxW1", 0.0);
        devData->setValue("srcALFW1", 270.05);
        devData->setValue("srcALFW2", 1000.0);
        SetupComponentManager::getInstance()->setDeviceDataInterface(devData);
        // the settings keep their key as a pointer: the keys live as long as the test
        static const char *const keys[][2] = {
            {"/DEV_DATA_SOUR_DAC_MAX_WLEN", "dacMaxW"}, {"/DEV_DATA_SOUR_DAC_MIN_WLEN", "dacMinW"},
            {"/DEV_DATA_SOUR_POW_MAX_WLEN", "powValMaxW"}, {"/DEV_DATA_SOUR_POW_MIN_WLEN", "powValMinW"},
            {"/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN", "srcALFW"}};
        static QList<QByteArray> keyTexts;
        for (int n = 1; n <= 4; ++n) {
            for (const auto &k : keys) {
                keyTexts << QByteArray(k[1]) + QByteArray::number(n);
                new SetupDevData(QString::fromLatin1(k[0]) + QString::number(n), keyTexts.last().constData());
            }
        }
        driver = new HWDriverInterfaceLaser("HWDriverInterface.LASER");
        QVERIFY(driver->createMcuInterface("/var/tmp/initCommands.txt"));
        driver->setOutputBlock({0, 0, 1, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2});
        peer->clearReceived();
    }
    void cleanup()
    {
        delete driver;
        SetupComponentManager::releaseInstance();
        delete devData;
        delete peer;
        delete sim;
        delete root;
    }

    // The calibrated range of wavelength 1: DAC 100..300 for -10..0 dBm, linear in watts.
    // Powers outside it are held at its ends, so the laser never runs above its maximum.
    void dacFromPower_data()
    {
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("dac");
        //                              power    accepted  dac
        QTest::newRow("lower end")   << "-10"  << true  << 100;
        QTest::newRow("upper end")   << "0"    << true  << 300;
        QTest::newRow("-3 dBm")      << "-3"   << true  << 189;
        QTest::newRow("above max")   << "3"    << true  << 300;
        QTest::newRow("far above")   << "1e300" << true << 300;
        QTest::newRow("below min")   << "-40"  << true  << 100;
        QTest::newRow("not a number") << "abc" << false << 0;
        QTest::newRow("nan")         << "nan"  << false << 0;
        QTest::newRow("inf")         << "inf"  << false << 0;
    }
    void dacFromPower()
    {
        QFETCH(QString, power);
        QFETCH(bool, accepted);
        QFETCH(int, dac);
        QCOMPARE(driver->updateSettings(power + "@/SOUR_POW_WLEN1"), accepted);
        if (!accepted) {
            QVERIFY(peer->receivedLines().isEmpty());
            return;
        }
        QCOMPARE(driver->dacValues().at(1), dac);
        QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"L1P2001," + QByteArray::number(dac, 16)}));
        QCOMPARE(optics.dacValues().at(0), dac);
    }

    void missingDeviceData_refused()
    {
        SetupComponentManager::getInstance()->releaseInstance();
        QVERIFY(!driver->updateSettings("-3@/SOUR_POW_WLEN2"));
        QVERIFY(peer->receivedLines().isEmpty());
    }

    void laserEnable_onlyOne()
    {
        QVERIFY(driver->updateSettings("1@/SOUR_ENAB_LSR"));
        QVERIFY(driver->laserEnabled());
        QVERIFY(driver->updateSettings("true@/SOUR_ENAB_LSR"));
        QVERIFY(!driver->laserEnabled());
        QVERIFY(driver->updateSettings("2@/SOUR_ENAB_LSR"));
        QVERIFY(!driver->laserEnabled());
    }

    void lasersAndFrequencies()
    {
        QVERIFY(driver->switchLaser(0, true));
        QCOMPARE(driver->outputStates().mid(1, 2), (QVector<int>{'E', 'E'}));
        QCOMPARE(peer->receivedLines().last(), QByteArray("L0O1001,45"));
        driver->setAutoLambdaFrequency(270.0);
        driver->setAutoLambdaFrequency(-1);
        QCOMPARE(driver->modFrequencies().mid(1, 2), (QVector<int>{2700, 10000}));
        QCOMPARE(peer->receivedLines().mid(1, 2), (QList<QByteArray>{"L1S4001,a8c", "L2S4001,a8c"}));
        QCOMPARE(driver->readActiveSerialLambda(), 0); // the serial sequence is off
    }

    void recovery_data()
    {
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<QByteArray>>("tail");
        QTest::newRow("lasers, enabled") << false << true
                                         << QList<QByteArray>{"L1O1001,45", "L2S4001,0", "L2P2001,0", "L2O1001,41"};
        QTest::newRow("lasers, disabled") << false << false
                                          << QList<QByteArray>{"L1O1001,41", "L2S4001,0", "L2P2001,0", "L2O1001,41"};
        QTest::newRow("sequence") << true << true
                                  << QList<QByteArray>{"L1P2001,0", "L2S4001,0", "L2P2001,0", "T1O1001,45"};
    }
    void recovery()
    {
        QFETCH(bool, sequence);
        QFETCH(bool, enabled);
        QFETCH(QList<QByteArray>, tail);
        driver->switchLaser(1, true);
        driver->switchLaser(2, false);
        driver->updateSettings(enabled ? "1@/SOUR_ENAB_LSR" : "0@/SOUR_ENAB_LSR");
        driver->switchSerialSequence(sequence);
        driver->setActiveWavelengths(QBitArray(2, true));
        peer->clearReceived();
        driver->recoverMcuSettings();
        const QList<QByteArray> lines = peer->receivedLines();
        QCOMPARE(lines.mid(0, 4), (QList<QByteArray>{"T1O1001,41", "T1M1001,0", "T1T4001,0", "T1S1004,1,1,0,0"}));
        QCOMPARE(lines.mid(lines.size() - 4), tail);
    }

    void controlBit_andRelease()
    {
        driver->setControlFlag();
        QCOMPARE(driver->getControlWord(), 1u);
        delete driver;
        driver = nullptr;
        QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains(" releases=1 "));
    }

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    McuPeer *peer = nullptr;
    OpticsModel optics;
    DevDataMgrLaser *devData = nullptr;
    HWDriverInterfaceLaser *driver = nullptr;
};

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceLaser)
#include "tst_hwdriverinterfacelaser.moc"
