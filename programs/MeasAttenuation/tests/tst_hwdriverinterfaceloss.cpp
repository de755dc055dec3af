#include "commandstubs.h"
#include "devdatamgrloss.h"
#include "hwdriverinterfaceloss.h"
#include "kerneldrvsimcontrol.h"
#include "kvx410drivercore.h"
#include "kvx410handover.h"
#include "mcupeer.h"
#include "measprocessfixture.h"
#include "messagecapture.h"
#include "opticsmodel.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QSignalSpy>

// Stands for a measuring program's finishMeasSuspend() slot.
class SuspendFinisher : public QObject
{
    Q_OBJECT

public:
    Kvx410HandOver *handOver = nullptr;
    int calls = 0;

public slots:
    void finishMeasSuspend()
    {
        ++calls;
        handOver->finishSuspend();
    }
};

// The loss meter's driver against the simulated kernel drivers and an MCU peer with the
// optics model behind it.
class tst_HWDriverInterfaceLoss : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        root = new TempInstrumentRoot;
        sim = new KernelDriverSimulatorProcess;
        peer = new McuPeer;
        QVERIFY(MeasProcessTest::startHardware(*sim, *peer, optics));
    }
    void cleanup()
    {
        delete peer;
        delete sim;
        delete root;
    }

    void appName_fromDriverName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("appName");
        QTest::newRow("process name") << "HWDriverInterface.LOSS" << "loss";
        QTest::newRow("no dot") << "Loss" << "loss";
    }
    void appName_fromDriverName()
    {
        QFETCH(QString, name);
        QFETCH(QString, appName);
        HWDriverInterfaceLoss driver(name);
        QCOMPARE(driver.appName(), appName);
        QVERIFY(driver.getRawResult("/ANY").isEmpty());
        QVERIFY(driver.updateSettings("1@/SOUR_ENAB_LSR")); // no table entry: nothing to do
    }

    void calibrationTransfer_linesOnTheWire()
    {
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        QVERIFY(driver.createMcuInterface("/var/tmp/initCommands.txt"));
        driver.setCalibrationParameters(1, 2, 3, 4, 5, 100, 4000, 2048,
                                        {0, 0, 1, 2, 1, 2, 3, 4, 10, 11, 12, 13, 3000, 3100, 3200, 3300, 2});
        peer->clearReceived();
        QVERIFY(driver.sendCalibrationToMcu());
        const QList<QByteArray> expected{
            "P1I0", "P1O4005,1,2,3,4,5", "P1T4002,64,fa0", "P1A2001,800", "P1E1001,1", "P1R1001,0",
            "L0I1002,1,2", "L0Z1004,1,2,3,4", "L1S4001,0", "L1P2001,bb8", "L2S4001,0", "L2P2001,c1c",
            "T1M1001,1", "D1I0"};
        QCOMPARE(peer->receivedLines(), expected);
        QCOMPARE(optics.dacValues().mid(0, 2), (QVector<int>{3000, 3100}));
    }

    // While the hardware is shared and the link suspended, every command is refused; the
    // sequence runs to its end and answers false.
    void suspended_refusesCommands()
    {
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        QVERIFY(driver.createMcuInterface("/var/tmp/initCommands.txt"));
        driver.setHwNotShared(false);
        QVERIFY(driver.suspendMcu());
        MessageCapture capture;
        QVERIFY(!driver.sendCalibrationToMcu());
        QVERIFY(!driver.updateSettings("1@/SOUR_ENAB_LSR"));
        QVERIFY(capture.contains("Hardware access is not allowed. Message:  \"1@/SOUR_ENAB_LSR\""));
        QCOMPARE(capture.matching("Unable to send MCU command, Application is inactive.").size(), 10);
        QCOMPARE(driver.getMcuTemperature(), -0.1);
        QCOMPARE(driver.readAutoZero(), -1);
    }

    void reopen_takesLock_andWaitIsBounded()
    {
        HWDriverInterfaceLoss a("HWDriverInterface.LOSS"), b("HWDriverInterface.LASER");
        QVERIFY(a.createMcuInterface("/var/tmp/initCommands.txt"));
        a.setHwNotShared(false);
        b.setHwNotShared(false);
        QVERIFY(a.suspendMcu());
        QVERIFY(b.tryLockMcu());
        QVERIFY(!a.tryLockMcu());
        Kvx410DriverCore::mcuLockTimeoutMs = 200;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!a.reopenMcuInterface());
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(!a.mcuActive());
        b.releaseMcuLock();
        QVERIFY(a.reopenMcuInterface());
        QVERIFY(a.mcuActive());
        QVERIFY(a.getMcuTemperature() > 0.0);
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv state").section(' ', 1, 1), QStringLiteral("lock=1"));
        // the holder of the lock has it: taking it again does not wait for itself
        QVERIFY(a.tryLockMcu());
        QVERIFY(!b.tryLockMcu());
        // a driver that gives up the MCU without holding it leaves the holder's lock alone
        QVERIFY(b.suspendMcu());
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv state").section(' ', 1, 1), QStringLiteral("lock=1"));
    }

    void controlFlags_areOred()
    {
        HWDriverInterfaceLoss loss("HWDriverInterface.LOSS");
        loss.setControlFlag();
        QCOMPARE(loss.getControlWord(), 4u);
        QVERIFY(KernelDriverSimulator::control("kvx410_drv set init 1") == "OK");
        loss.setControlFlag();
        QCOMPARE(loss.getControlWord(), 5u);
    }

    // The loss sequence sees what the source commands lit, through the fiber.
    void lossSequence_readsTheOptics()
    {
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        QVERIFY(driver.createMcuInterface("/var/tmp/initCommands.txt"));
        driver.setCalibrationParameters(0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 4095, 4095, 0, 0, 2});
        optics.setAttenuationDb(6.0);
        QVERIFY(driver.initLaser(50, QBitArray(2, true), true));
        QSignalSpy answer(driver.mcuInterface(), &McuInterface::responseAvailable);
        QVERIFY(driver.startLossMeasSequence());
        QVERIFY(answer.wait(3000));
        QCOMPARE(answer.first().at(1).value<char>(), 'M');
        QVector<int> samples;
        QVERIFY(driver.getFilteredMcuSamples(samples));
        QCOMPARE(samples.size(), 12);
        QCOMPARE(samples.mid(0, 3), (QVector<int>{1, 1, OpticsModel::adcForDbm(-9.0)}));
        QCOMPARE(samples.at(8), 1); // the third laser is not selected: dark
        QVERIFY(driver.switchLaser(false));
        QCOMPARE(driver.laserState(), int('A'));
    }

    void firmwareUpdate_checkedFileThroughArgumentList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("flashed");
        QTest::newRow("newer file") << "mcu_kvx410_V12.hex" << true;
        QTest::newRow("shell text in the name") << "mcu_kvx410_V13;rm -rf x.hex" << false;
        QTest::newRow("option-like name") << "mcu_kvx410_V13 -w.hex" << false;
    }
    void firmwareUpdate_checkedFileThroughArgumentList()
    {
        QFETCH(QString, file);
        QFETCH(bool, flashed);
        CommandStubs stubs;
        stubs.add("stm32flash");
        QVERIFY(root->mkpath("/norv/bin"));
        QFile::link(stubs.directory() + "/stm32flash", root->path("/norv/bin/stm32flash"));
        QVERIFY(root->writeFile("/norv/firmware/" + file, ":00000001FF\n"));
        peer->setFirmwareVersion("V11");
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        QVERIFY(driver.initHardware());
        const QList<QStringList> calls = stubs.calls("stm32flash");
        QCOMPARE(calls.size(), flashed ? 1 : 0);
        if (!flashed)
            return;
        QCOMPARE(calls.first().mid(0, 4), (QStringList{"-b", "115200", "-v", "-w"}));
        QCOMPARE(calls.first().at(4), root->path("/norv/firmware/" + file));
        QCOMPARE(calls.first().at(5), root->path("/dev/ttymxc1"));
        QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains("bootlog=1,0"));
    }

    void lossDeviceData_sizeKept_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<bool>("logged");
        QTest::newRow("header only") << 348 << true;
        QTest::newRow("exact") << 356 << false;
        QTest::newRow("long") << 400 << true;
    }
    void lossDeviceData_sizeKept()
    {
        QFETCH(int, initial);
        QFETCH(bool, logged);
        QVERIFY(root->writeDeviceDataFile("/norv/calibfs/ConfigFile_loss.dat", initial));
        MessageCapture capture;
        DevDataMgrLoss data("/norv/calibfs/ConfigFile_loss.dat");
        QCOMPARE(QFileInfo(root->path("/norv/calibfs/ConfigFile_loss.dat")).size(), 356);
        QCOMPARE(capture.matching("LOSS: Resize file").size(), logged ? 1 : 0);
        QCOMPARE(data.getValue("measUpdTime").toInt(), 0);
        QVERIFY(data.setValue("serMAT", 70));
        QCOMPARE(data.getValue("serMAT").toInt(), 70);
    }

    // The single-application list names whole base instrument numbers: a number that only
    // begins or contains a listed one is not in it.
    void singleApplication_exactItems_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("single");
        //                                  base      kvx410.conf                                          single
        QTest::newRow("listed")          << "4100" << QByteArray("singleApplicationInstruments=4100,4200\n") << true;
        QTest::newRow("one item")        << "4200" << QByteArray("singleApplicationInstruments=4200\n") << true;
        QTest::newRow("blanks")          << "4200" << QByteArray("singleApplicationInstruments=\" 4100 , 4200 \"\n") << true;
        QTest::newRow("prefix of item")  << "41"   << QByteArray("singleApplicationInstruments=410,4200\n") << false;
        QTest::newRow("item in number")  << "4100" << QByteArray("singleApplicationInstruments=410\n") << false;
        QTest::newRow("empty number")    << ""     << QByteArray("singleApplicationInstruments=4100,,4200\n") << false;
        QTest::newRow("other case")      << "ab12" << QByteArray("singleApplicationInstruments=AB12\n") << false;
        QTest::newRow("no key")          << "4100" << QByteArray("other=4100\n") << false;
        QTest::newRow("no file")         << "4100" << QByteArray() << false;
    }
    void singleApplication_exactItems()
    {
        QFETCH(QString, base);
        QFETCH(QByteArray, settings);
        QFETCH(bool, single);
        if (!settings.isEmpty())
            QVERIFY(root->writeFile(Kvx410HandOver::PlatformSettingsFile, settings));
        QCOMPARE(Kvx410HandOver::isSingleApplication(base, Kvx410HandOver::singleApplicationList()), single);
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        Kvx410HandOver handOver("LOSS", &driver);
        QCOMPARE(handOver.startHardware(base, 1, 100), single);
        QCOMPARE(driver.hwNotShared(), single);
        QCOMPARE(driver.getActiveApplication(), QStringLiteral("loss")); // free at the start: taken
    }

    // Another program holds the optics past the start-up wait: the program starts without the
    // MCU link, leaves the holder alone and gets the optics with the first take-over, which
    // asks once for the calibration it could not send.
    void handOver_startWhileHeld_thenTakeOver()
    {
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder laser"), QStringLiteral("OK"));
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        Kvx410HandOver handOver("LOSS", &driver);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!handOver.startHardware("4100", 5, 150));
        QVERIFY(timer.elapsed() >= 150);
        QVERIFY(handOver.startedWhileHeld());
        QVERIFY(!driver.mcuActive());
        QCOMPARE(driver.getActiveApplication(), QStringLiteral("laser"));
        handOver.freeHardware(); // not this program's: stays
        QCOMPARE(driver.getActiveApplication(), QStringLiteral("laser"));

        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder"), QStringLiteral("OK"));
        QVERIFY(handOver.takeHardware());
        QVERIFY(handOver.holdsHardware());
        QVERIFY(driver.mcuActive());
        QVERIFY(driver.getMcuTemperature() > 0.0);
        QVERIFY(handOver.takeCalibrationDue());
        QVERIFY(!handOver.takeCalibrationDue());
        QVERIFY(!handOver.takeHardware()); // already the holder: nothing to do

        // a suspension that finds the MCU idle is done at once; the holder goes with it
        QVERIFY(handOver.beginSuspend());
        QVERIFY(handOver.suspendDone());
        QVERIFY(!driver.mcuActive());
        handOver.freeHardware();
        QCOMPARE(driver.getActiveApplication(), QString());
    }

    // The system puts out the light of a holder of the optics that is gone; when another program
    // holds them by then, the light is that program's and stays.
    void leftLight_putOutUnlessAnotherHolds_data()
    {
        QTest::addColumn<QString>("holder"); // the kernel driver's holder name when the light is put out
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("nobody") << "" << true;
        QTest::newRow("still the gone one") << "laser" << true;
        QTest::newRow("still the gone one, other case") << "LASER" << true;
        QTest::newRow("another program") << "loss" << false;
    }
    void leftLight_putOutUnlessAnotherHolds()
    {
        QFETCH(QString, holder);
        QFETCH(bool, switchedOff);
        QCOMPARE(KernelDriverSimulator::control(("kvx410_drv set holder " + holder).trimmed()), QStringLiteral("OK"));
        peer->clearReceived();
        MessageCapture capture;
        QVERIFY(Kvx410DriverCore::putOutLeftLight("laser", 2000));
        QCOMPARE(!peer->receivedLines().isEmpty(), switchedOff);
        QCOMPARE(capture.matching("is gone with its light on: switched off.").size(), switchedOff ? 1 : 0);
        QCOMPARE(capture.matching("again: their light is theirs.").size(), switchedOff ? 0 : 1);
        // the MCU lock is free again and the holder untouched
        const QString state = KernelDriverSimulator::control("kvx410_drv state");
        QVERIFY2(state.startsWith("holder=" + holder + " lock=0 "), qPrintable(state));
    }

    // A holder that never lets go is taken over after the bound, as the system process decided.
    void handOver_takeOverWaitIsBounded()
    {
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        Kvx410HandOver handOver("LOSS", &driver);
        handOver.startHardware("4100", 1, 100);
        QVERIFY(driver.suspendMcu());
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder ghost"), QStringLiteral("OK"));
        const int saved = Kvx410HandOver::hardwareWaitTimeoutMs;
        Kvx410HandOver::hardwareWaitTimeoutMs = 150;
        MessageCapture capture;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(handOver.takeHardware());
        Kvx410HandOver::hardwareWaitTimeoutMs = saved;
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!capture.matching("Hardware still held by \"ghost\"").isEmpty());
        QVERIFY(handOver.holdsHardware());
        QVERIFY(driver.mcuActive());
    }

    // A hand-over while the MCU works on a command: the suspension waits for its answer and is
    // finished by the program's slot then.
    void handOver_suspendWhileBusy_finishesAfterTheAnswer()
    {
        HWDriverInterfaceLoss driver("HWDriverInterface.LOSS");
        QVERIFY(driver.createMcuInterface("/var/tmp/initCommands.txt"));
        driver.setHwNotShared(false);
        Kvx410HandOver handOver("LOSS", &driver);
        SuspendFinisher finisher;
        finisher.handOver = &handOver;
        connect(driver.mcuInterface(), &McuInterface::responseAvailable, &finisher,
                [&]() { handOver.completeSuspendAfterResponse(&finisher, "finishMeasSuspend"); });
        QSignalSpy answer(driver.mcuInterface(), &McuInterface::responseAvailable);
        QVERIFY(driver.startLossMeasSequence());
        QVERIFY(driver.isMcuBusy());
        QVERIFY(!handOver.beginSuspend());
        QVERIFY(driver.mcuActive());
        QVERIFY(answer.wait(5000));
        QCOMPARE(finisher.calls, 1);
        QVERIFY(handOver.suspendDone());
        QVERIFY(!driver.mcuActive());
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv state").section(' ', 1, 1), QStringLiteral("lock=0"));
    }

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    McuPeer *peer = nullptr;
    OpticsModel optics;
};

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceLoss)
#include "tst_hwdriverinterfaceloss.moc"
