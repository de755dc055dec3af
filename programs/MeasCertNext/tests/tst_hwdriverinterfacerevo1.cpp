#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "messagecapture.h"
#include "opticsmodel.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The Tier 1 optics driver against the simulated kernel drivers and an MCU peer with the optics
// model behind it.
class tst_HWDriverInterfaceRevo1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void laserOutputs_onePerLaser();
    void calibrationTransfer_linesOnTheWire();
    void queries();
    void propagationDelay_byVariant();
    void initHardware_kernelDriverAndLink();
    void inactive_refusesSettingsAndCommands();
    void settingDuringSampleBlock_followsTheBlock();

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    McuPeer *peer = nullptr;
    OpticsModel *optics = nullptr;
    HWDriverInterfaceRevo1 *driver = nullptr;
};

void tst_HWDriverInterfaceRevo1::init()
{
    root = new TempInstrumentRoot;
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
    optics = new OpticsModel;
    peer = new McuPeer;
    QVERIFY(peer->start());
    QVERIFY(peer->linkAs("/dev/ttymxc1"));
    peer->setResponder([this](const QByteArray &line, QByteArray &answer) { return optics->respond(line, answer); });
    driver = new HWDriverInterfaceRevo1("HWDriverInterface.DORI1ZE");
    QVERIFY(driver->createMcuInterface("/var/tmp/initCommands.txt"));
    peer->clearReceived();
}

void tst_HWDriverInterfaceRevo1::cleanup()
{
    delete driver;
    delete peer;
    delete optics;
    delete sim;
    delete root;
}

void tst_HWDriverInterfaceRevo1::commands_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("line");
    //                                  call                 line on the wire
    QTest::newRow("range")          << "setRange 2"          << QByteArray("P1R1001,2");
    QTest::newRow("DAC threshold")  << "setDacThreshold 4095" << QByteArray("C1T4001,fff");
    QTest::newRow("fixed source")   << "setThresholdSource 2" << QByteArray("C1S4001,2");
    QTest::newRow("FMOD4 -1")       << "setFMod4Output -1"   << QByteArray("C1P4001,0");
    QTest::newRow("FMOD4 on")       << "setFMod4Output 3"    << QByteArray("C1P4001,1");
    QTest::newRow("multiplexer")    << "setLaserMux 1"       << QByteArray("L0X1001,1");
    QTest::newRow("power meter 2")  << "selectPowerMeter 2"  << QByteArray("P1P1001,2");
    QTest::newRow("lasers off")     << "switchLasersOff"     << QByteArray("L0O1001,41");
}

void tst_HWDriverInterfaceRevo1::commands()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, line);
    const QStringList words = call.split(' ');
    const int arg = words.value(1).toInt();
    bool sent = false;
    if (words.at(0) == "setRange")
        sent = driver->setRange(arg);
    else if (words.at(0) == "setDacThreshold")
        sent = driver->setDacThreshold(arg);
    else if (words.at(0) == "setThresholdSource")
        sent = driver->setThresholdSource(arg);
    else if (words.at(0) == "setFMod4Output")
        sent = driver->setFMod4Output(arg);
    else if (words.at(0) == "setLaserMux")
        sent = driver->setLaserMux(arg);
    else if (words.at(0) == "selectPowerMeter")
        sent = driver->selectPowerMeter(arg);
    else if (words.at(0) == "switchLasersOff")
        sent = driver->switchLasersOff();
    QVERIFY(sent);
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{line});
}

void tst_HWDriverInterfaceRevo1::laserOutputs_onePerLaser()
{
    // A three-laser set whose middle bit alone is set: laser 1 off, laser 2 on, laser 3 off.
    QVERIFY(driver->setLaserOutputs({false, true, false}));
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"L1O1001,41", "L2O1001,45", "L3O1001,41"}));
    peer->clearReceived();
    driver->setCalibrationParameters({0, 0, 0, 0, 0}, 0, 0, 0, {0, 0, 0, 0, 1, 2, 3, 4, 100, 200, 300, 400, 4000, 4001, 4002, 4003, 2});
    QVERIFY(driver->setModulationFrequency({true, false, true}, 2000.0));
    QVERIFY(driver->setLaserDacLevels({false, true}, true));
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"L1S4001,4e20", "L3S4001,4e20", "L2P2001,c8"}));
}

void tst_HWDriverInterfaceRevo1::calibrationTransfer_linesOnTheWire()
{
    driver->setCalibrationParameters({1, 2, 3, 4, 5}, 100, 4000, 2048,
                                     {0, 0, 1, 2, 1, 2, 3, 4, 10, 11, 12, 13, 3000, 3100, 3200, 3300, 2});
    QVERIFY(driver->sendCalibrationToMcu());
    QCOMPARE(peer->receivedLines(),
             (QList<QByteArray>{"P1I0", "P1O4005,1,2,3,4,5", "P1T4002,64,fa0", "P1A2001,800", "P1E1001,1",
                                "P1R1001,0", "L0I1002,1,2", "L0Z1004,1,2,3,4"}));
    driver->setRtimParameters(2, 0.5, 1.5, 2.0, -30.0);
    QCOMPARE(driver->getRtimParameters(2).threshold, -30.0);
    QCOMPARE(driver->getRtimParameters(3).slope, 0.0);
}

void tst_HWDriverInterfaceRevo1::queries()
{
    optics->setTmp75Temperature(312);
    QCOMPARE(driver->getTmp75Temperature(), 31.2);
    QVERIFY(!driver->isCommRxLevelAvailable()); // no far end: nothing arrives
    MessageCapture capture;
    QCOMPARE(driver->getAveragedLengthMeasurement(0), 0);
    QCOMPARE(driver->getAveragedLengthMeasurement(101), 0);
    QCOMPARE(capture.matching("allowed samples 1 - 100, current value: ").size(), 2);
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"F1T0", "C1C0"}));
    // The MCU refuses: the temperature reads -50.
    peer->setResponder(nullptr);
    peer->setNackCode(3);
    QCOMPARE(driver->getTmp75Temperature(), -50.0);
    QCOMPARE(driver->getMcuTemperature(), -50.0);
}

void tst_HWDriverInterfaceRevo1::propagationDelay_byVariant()
{
    // Variant 1: the MCU's averaged length measurement (0.1 ns); variant 0: the kernel driver's
    // counter.
    optics->setRoundTripDelay([] { return 5000.0; });
    driver->setHwVerNumb(HW4820_7003);
    QCOMPARE(driver->getPropagationDelay(10), 50000);
    QCOMPARE(peer->receivedLines().last(), QByteArray("G1T4001,a"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set delay 333"), QString("OK"));
    driver->setHwVerNumb(HW4820_7002);
    QCOMPARE(driver->getPropagationDelay(1), 333);
}

void tst_HWDriverInterfaceRevo1::initHardware_kernelDriverAndLink()
{
    // A driver that has not opened its MCU link yet, as at start-up.
    delete driver;
    driver = new HWDriverInterfaceRevo1("HWDriverInterface.DORI1ZE");
    peer->clearReceived();
    QVERIFY(driver->isHardwareSupported());
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set supported 0"), QString("OK"));
    QVERIFY(!driver->isHardwareSupported());
    QVERIFY(driver->initHardware());
    QVERIFY(driver->fiberComm() != nullptr);
    QVERIFY(!driver->fiberComm()->isOpen());
    QVERIFY2(peer->receivedLines().contains("C1T4001,fff"), peer->receivedLines().join(' ').constData());
    QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains(" inits=1 "));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv tier1"), QString("supported=0 delay=0 finishinits=1"));
    driver->setControlFlag4();
    QCOMPARE(driver->getControlWord() & 4u, 4u);
}

void tst_HWDriverInterfaceRevo1::inactive_refusesSettingsAndCommands()
{
    QVERIFY(driver->updateSettings("1@/TONE_ENAB"));
    QVERIFY(driver->updateSettings("1@/OTHER"));
    driver->setHwNotShared(false);
    QVERIFY(driver->suspendMcu());
    MessageCapture capture;
    QVERIFY(!driver->updateSettings("0@/TONE_ENAB"));
    QVERIFY(!driver->setLaserMux(1));
    QVERIFY(capture.contains("Unable to send MCU command, Application is inactive."));
}

void tst_HWDriverInterfaceRevo1::settingDuringSampleBlock_followsTheBlock()
{
    QVERIFY(driver->startSampling());
    QVERIFY(driver->isMcuBusy());
    // a setting waits for the block and then goes out; a question cannot wait and fails
    QVERIFY(driver->setLaserMux(1));
    QVERIFY(driver->setRange(2));
    QCOMPARE(driver->deferredCommands(), 2);
    QVERIFY(!driver->isCommRxLevelAvailable());
    QVERIFY(QTest::qWaitFor([this] { return !driver->isMcuBusy() && driver->deferredCommands() == 0; }, 5000));
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"P1M0", "L0X1001,1", "P1R1001,2"}));
}

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceRevo1)
#include "tst_hwdriverinterfacerevo1.moc"
