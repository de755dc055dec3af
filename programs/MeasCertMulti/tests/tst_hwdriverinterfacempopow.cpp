#include "hwdriverinterfacempopow.h"
#include "messagecapture.h"
#include "mpodriverfixture.h"

#include <QSignalSpy>
#include <QTest>

// The MPO power meter's driver against the simulated MPO driver node and MCU: it starts without
// hardware access and with a closed MCU port, takes both when the process takes the hardware,
// sends the calibration block in order, and checks the holder at resume.
class tst_HWDriverInterfaceMpoPow : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(hw.start()); }
    void cleanup() { hw.stop(); }
    void accessFollowsTheMcuPort();
    void calibrationAndMeasurementCommands();
    void resumeAndReadiness();
    void polarityReceiver();

private:
    MpoDriverFixture hw;
};

void tst_HWDriverInterfaceMpoPow::accessFollowsTheMcuPort()
{
    HWDriverInterfaceMpoPow driver("HWDriverInterface.MPOPOW");
    driver.initHardware();
    QVERIFY(driver.mcu() && !driver.mcu()->isMcuPortOpen());
    MessageCapture capture;
    QVERIFY(!driver.updateSettings("1@/TONE_ENAB"));
    QCOMPARE(capture.matching("Hardware access is not allowed. Message: \"1@/TONE_ENAB\"").size(), 1);
    QVERIFY(driver.resumeMcuCommunication());
    QVERIFY(driver.updateSettings("1@/TONE_ENAB"));
    QVERIFY(driver.isBuzzerEnabled());
    QVERIFY(driver.updateSettings("1@/SENS_PEAK_HOLD"));
    QCOMPARE(capture.matching("HWDriverInterfaceMpoPow::updateSettings(): No function entry for setup").size(), 1);
    QVERIFY(driver.getRawResult("/POW").isEmpty());
    QVERIFY(driver.suspendMcuCommunication());
    QVERIFY(!driver.hardwareAccess());
}

void tst_HWDriverInterfaceMpoPow::calibrationAndMeasurementCommands()
{
    HWDriverInterfaceMpoPow driver("HWDriverInterface.MPOPOW");
    driver.initHardware();
    QVERIFY(driver.resumeMcuCommunication());
    calibrationParams_t block;
    block.words[0] = 10;
    block.words[1] = 4000;
    driver.setCalibrationParams(block);
    QSignalSpy answers(&driver, SIGNAL(atomicResultAvailable(QList<QVariant>)));
    driver.transferCalibrationDataToMcu();
    QTRY_COMPARE_WITH_TIMEOUT(hw.peer->receivedLines().size(), 17, 20000);
    const QList<QByteArray> lines = hw.peer->receivedLines();
    QCOMPARE(lines.first(), QByteArray("P00T002,fa0,a"));
    for (int f = 1; f <= 12; ++f)
        QVERIFY(lines.at(f).startsWith(QStringLiteral("P%1O004,").arg(f, 2, 10, QChar('0')).toLatin1()));
    QCOMPARE(lines.mid(13), (QList<QByteArray>{"P00A001,1", "P00E001,1", "P00a001,0", "S01E001,1"}));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 17, 20000);
    hw.peer->clearReceived();
    // a crossed cable in lower case counts as straight
    driver.setAdapterCableType("crossed59");
    QCOMPARE(driver.mcu()->adapterCableCrossed(), 0);
    driver.setAdapterCableType("Crossed59");
    QCOMPARE(driver.mcu()->adapterCableCrossed(), 1);
    QVERIFY(driver.sendMeasurementTrigger());
    QTRY_COMPARE(hw.peer->receivedLines().value(0), QByteArray("P00G000"));
}

void tst_HWDriverInterfaceMpoPow::resumeAndReadiness()
{
    HWDriverInterfaceMpoPow driver("HWDriverInterface.MPOPOW");
    driver.initHardware();
    QVERIFY(driver.isHardwareReady()); // the simulated hardware is ready once initialised
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set word 2"), QString("OK"));
    QVERIFY(!driver.isHardwareReady());
    QCOMPARE(driver.readHardwareStatus(), 2);
    driver.setActiveApp("MFRPOL");
    QVERIFY(!driver.hwResumeFromStandby());
    QVERIFY(!driver.mcu()->isMcuPortOpen());
    driver.setActiveApp("MPOPOW");
    QVERIFY(driver.hwResumeFromStandby());
    QVERIFY(driver.mcu()->isMcuPortOpen());
    HWDriverInterfaceMpoPow plain("MPOPOW");
    plain.setActiveApp("MPOPOW");
    QVERIFY(plain.hwResumeFromStandby()); // a name without a dot is the application id
}

// The polarity receiver's driver is the same with its own commands: the two result requests of a
// cycle reach the MCU in order, the second queued behind the first.
void tst_HWDriverInterfaceMpoPow::polarityReceiver()
{
    MessageCapture capture;
    HWDriverInterfaceMfrPol driver("HWDriverInterface.MFRPOL");
    QCOMPARE(capture.matching("HWDriverInterfaceMfrPol::HWDriverSetupFunctions contains 1 entries.").size(), 1);
    driver.initHardware();
    QVERIFY(!driver.updateSettings("1@/TONE_ENAB"));
    QVERIFY(driver.resumeMcuCommunication());
    QSignalSpy answers(&driver, SIGNAL(atomicResultAvailable(QList<QVariant>)));
    QVERIFY(driver.sendPolarityTrigger());
    QTRY_COMPARE(hw.peer->receivedLines().value(0), QByteArray("P00Q000"));
    QTRY_VERIFY(!driver.mcu()->isMcuBusy());
    QVERIFY(driver.requestPolarityResult());
    QVERIFY(driver.requestChannelFreeResults());
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
    QCOMPARE(hw.peer->receivedLines().mid(1), (QList<QByteArray>{"P00q000", "P00V000"}));
    QCOMPARE(answers.at(0).first().toList().first().toString(), QString("P00q000"));
    QCOMPARE(answers.at(1).first().toList().first().toString(), QString("P00V000"));
    driver.setActiveApp("MPOPOW");
    QVERIFY(!driver.hwResumeFromStandby());
    driver.setActiveApp("mfrpol");
    QVERIFY(driver.hwResumeFromStandby());
}

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceMpoPow)
#include "tst_hwdriverinterfacempopow.moc"
