#include "hwdriverinterfacerevo1mfr.h"
#include "messagecapture.h"
#include "mpodriverfixture.h"
#include "mpomcuinterface.h"

#include <QSignalSpy>
#include <QTest>

// The MPO receiver's driver against the simulated MPO driver node and MPO MCU, as the simulated
// instrument runs them: the node's parts, the holder, the MCU command lines and their answers.
class tst_HWDriverInterfaceRevo1Mfr : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void initHardware_setsUpNodeAndLinks();
    void portBits_data();
    void portBits();
    void sourceParts();
    void holderAndResume();
    void updateSettings();
    void calibrationTransfer_goesOutThroughTheQueue();
    void commandLines_data();
    void commandLines();
    void atomicAnswers_data();
    void atomicAnswers();
    void failedRequests_readAsZero();

private:
    static QString state(const QString &key) { return MpoDriverFixture::state(key); }
    MpoDriverFixture hw;
    MpoMcuPeer *peer = nullptr;
    HWDriverInterfaceRevo1Mfr *driver = nullptr;
};

void tst_HWDriverInterfaceRevo1Mfr::init()
{
    QVERIFY(hw.start());
    peer = hw.peer.get();
    driver = new HWDriverInterfaceRevo1Mfr("HWDriverInterface.REVO1MFR");
    QVERIFY(driver->isNodeOpen());
    driver->initHardware();
}

void tst_HWDriverInterfaceRevo1Mfr::cleanup()
{
    delete driver;
    driver = nullptr;
    hw.stop();
}

void tst_HWDriverInterfaceRevo1Mfr::initHardware_setsUpNodeAndLinks()
{
    QCOMPARE(state("inits"), QString("1"));
    QCOMPARE(state("port"), QString("32"));
    // the simulated hardware reports both sides ready once initialised
    QCOMPARE(driver->readDriverStatus() & 0x3, 0x3);
    QVERIFY(driver->mcu() && driver->mcu()->isMcuPortOpen());
    QVERIFY(driver->fiberComm());
    QVERIFY(driver->getRawResult("/ANY").isEmpty());
    delete driver;
    driver = nullptr;
    QCOMPARE(state("releases"), QString("1"));
}

void tst_HWDriverInterfaceRevo1Mfr::portBits_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("after");
    QTest::newRow("laser 1 on") << 0x20 << "bit0 on" << 0x21;
    QTest::newRow("laser 1 off") << 0xff << "bit0 off" << 0xfe;
    QTest::newRow("link rx off") << 0x61 << "rx off" << 0x21;
    QTest::newRow("link rx on") << 0x00 << "rx on" << 0x40;
    QTest::newRow("select 0") << 0x3f << "select 0" << 0x0f;
    QTest::newRow("select 1") << 0x10 << "select 1" << 0x20;
    QTest::newRow("select 2") << 0x20 << "select 2" << 0x10;
    QTest::newRow("select 3 refused") << 0x30 << "select 3" << 0x30;
}

void tst_HWDriverInterfaceRevo1Mfr::portBits()
{
    QFETCH(int, before);
    QFETCH(QString, operation);
    QFETCH(int, after);
    QVERIFY(MpoDriverFixture::setPort(before));
    QCOMPARE(driver->readPcf8574(), before);
    const QStringList words = operation.split(' ');
    if (words[0] == "bit0")
        driver->setPcf8574Bit0(words[1] == "on");
    else if (words[0] == "rx")
        driver->setFiberCommLineEnabled(words[1] == "on");
    else
        QCOMPARE(driver->selectLaserLedSource1(words[1].toInt()), words[1] != "3");
    QCOMPARE(driver->readPcf8574(), after);
}

void tst_HWDriverInterfaceRevo1Mfr::sourceParts()
{
    MessageCapture capture;
    driver->setOperationPoint(33, 1);
    driver->setOperationPoint(12, -2);
    driver->setOutputPower(4000, 2);
    driver->setOutputPower(1500, -1);
    driver->setOperationPoint(7, 3);
    driver->writeDac7571(2048);
    QCOMPARE(state("opnv"), QString("33,0"));
    QCOMPARE(state("op"), QString("33,12"));
    QCOMPARE(state("pownv"), QString("0,4000"));
    QCOMPARE(state("pow"), QString("1500,4000"));
    QCOMPARE(state("dac"), QString("2048"));
    QCOMPARE(driver->getOperationPoint(1), 33);
    QCOMPARE(driver->getOutputPower(2), 4000);
    QCOMPARE(driver->getOutputPower(0), 0);
    QCOMPARE(capture.matching("setOperationPoint() called with invalid source number 3").size(), 1);
    QCOMPARE(capture.matching("getOutputPower() called with invalid source number 0").size(), 1);
}

void tst_HWDriverInterfaceRevo1Mfr::holderAndResume()
{
    QCOMPARE(driver->getActiveApp(), QString());
    // before the process cleared the init-pending flag a resume always goes through
    QVERIFY(driver->hwResumeFromStandby());
    driver->clearInitPending();
    QVERIFY(!driver->hwResumeFromStandby()); // free
    driver->setActiveApp("REVO1MFS");
    QCOMPARE(driver->getActiveApp(), QString("REVO1MFS"));
    MessageCapture capture;
    QVERIFY(!driver->hwResumeFromStandby());
    QCOMPARE(capture.matching("Initialization is done by \"revo1mfs\"").size(), 1);
    driver->setActiveApp("REVO1MFR");
    QVERIFY(driver->hwResumeFromStandby());
    driver->setActiveApp(QString(40, 'x'));
    QCOMPARE(driver->getActiveApp().size(), 31);
    driver->setActiveApp("");
    QCOMPARE(driver->getActiveApp(), QString());

    driver->hwPrepareToStandby();
    QCOMPARE(state("standby"), QString("2"));
    QVERIFY(!driver->mcu()->isMcuPortOpen());
}

void tst_HWDriverInterfaceRevo1Mfr::updateSettings()
{
    QVERIFY(driver->updateSettings("1@/TONE_ENAB"));
    QVERIFY(driver->isBuzzerEnabled());
    QVERIFY(driver->updateSettings("0@/TONE_ENAB"));
    QVERIFY(!driver->isBuzzerEnabled());
    MessageCapture capture;
    QVERIFY(driver->updateSettings("5@/NO_SUCH"));
    QVERIFY(driver->updateSettings("no separator"));
    QCOMPARE(capture.matching("No function entry for setup").size(), 2);
    QVERIFY(driver->suspendMcuCommunication());
    QVERIFY(!driver->updateSettings("1@/TONE_ENAB"));
    QVERIFY(!driver->mcu()->isMcuPortOpen());
    QVERIFY(driver->resumeMcuCommunication());
    QVERIFY(driver->updateSettings("1@/TONE_ENAB"));
}

void tst_HWDriverInterfaceRevo1Mfr::calibrationTransfer_goesOutThroughTheQueue()
{
    calibrationParams_t block;
    block.words[0] = 100;   // ADC minimum
    block.words[1] = 60000; // ADC maximum
    for (int i = 2; i < 50; ++i)
        block.words[i] = i;
    driver->setCalibrationParams(block);
    QSignalSpy answers(driver, SIGNAL(atomicResultAvailable(QList<QVariant>)));
    driver->transferCalibrationDataToMcu(true);
    // the queue moves on in the event loop, one answer at a time
    QTRY_COMPARE_WITH_TIMEOUT(peer->receivedLines().size(), 17, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 17, 20000);
    const QList<QByteArray> lines = peer->receivedLines();
    QCOMPARE(lines.first(), QByteArray("P00T002,ea60,64"));
    QCOMPARE(lines.at(1), QByteArray("P01O004,2,3,4,5"));
    QCOMPARE(lines.at(12), QByteArray("P12O004,2e,2f,30,31"));
    QCOMPARE(lines.mid(13), (QList<QByteArray>{"P00A001,1", "P00E001,1", "P00a001,0", "S01E001,1"}));
    QCOMPARE(answers.last().first().toList().first().toString(), QString("S01E001"));
}

void tst_HWDriverInterfaceRevo1Mfr::commandLines_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("temperature") << "temperature" << QByteArray("S00T000");
    QTest::newRow("suspend") << "suspend" << QByteArray("S01E001,2");
    QTest::newRow("length delay 0 -> 3") << "length 0" << QByteArray("P00H001,3");
    QTest::newRow("length delay 51 -> 3") << "length 51" << QByteArray("P00H001,3");
    QTest::newRow("length delay 50") << "length 50" << QByteArray("P00H001,32");
    QTest::newRow("modulation 270.5 Hz") << "modulation 270.5" << QByteArray("L01S001,a91");
    QTest::newRow("modulation 0") << "modulation 0" << QByteArray("L01S001,0");
    QTest::newRow("path end") << "command28 1 -2" << QByteArray("P00Z002,1,fffffffe");
    QTest::newRow("fiber 5 straight") << "free 5" << QByteArray("P05M000");
    QTest::newRow("fiber 5 crossed") << "crossed free 5" << QByteArray("P09M000");
    QTest::newRow("fiber 7 crossed") << "crossed free 7" << QByteArray("P07M000");
    QTest::newRow("lower-case type is straight") << "crossed59 free 5" << QByteArray("P05M000");
}

void tst_HWDriverInterfaceRevo1Mfr::commandLines()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, line);
    QStringList w = call.split(' ');
    if (w[0] == "crossed" || w[0] == "crossed59") {
        driver->setAdapterCableType(w[0] == "crossed" ? "Crossed59" : "crossed59");
        w.removeFirst();
    }
    if (w[0] == "temperature")
        driver->readMcuTemperature();
    else if (w[0] == "suspend")
        driver->requestMcuSuspend();
    else if (w[0] == "length")
        driver->observeLengthMeasurement(w[1].toUInt());
    else if (w[0] == "modulation")
        driver->setModulationFrequency(w[1].toDouble());
    else if (w[0] == "command28")
        driver->sendMcuCommand28(w[1].toInt(), w[2].toInt());
    else if (w[0] == "free")
        driver->sendChannelFreeTrigger(uchar(w[1].toInt()));
    QVERIFY(peer->waitForLines(1));
    QCOMPARE(peer->receivedLines().first(), line);
}

void tst_HWDriverInterfaceRevo1Mfr::atomicAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("temperature") << QByteArray("S00A001,fa\n") << QVariantList{"S00T000", 250};
    QTest::newRow("not accepted") << QByteArray("S00N001,1\n") << QVariantList{"NACK", 1};
    QTest::newRow("broken") << QByteArray("S00A00\n") << QVariantList{"S00T000"};
}

void tst_HWDriverInterfaceRevo1Mfr::atomicAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QVariantList, expected);
    peer->setResponder([answer](const QByteArray &, QByteArray &out) {
        out = answer;
        return true;
    });
    QSignalSpy answers(driver, SIGNAL(atomicResultAvailable(QList<QVariant>)));
    driver->readMcuTemperature();
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
    QCOMPARE(answers.first().first().toList(), expected);
}

void tst_HWDriverInterfaceRevo1Mfr::failedRequests_readAsZero()
{
    driver->setActiveApp("REVO1MFR");
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv fail 15 1"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv fail 6 1"), QString("OK"));
    QCOMPARE(driver->readPcf8574(), 0);
    QCOMPARE(driver->getActiveApp(), QString());
    QCOMPARE(driver->readPcf8574(), 0x20);
    QCOMPARE(driver->getActiveApp(), QString("REVO1MFR"));
}

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceRevo1Mfr)
#include "tst_hwdriverinterfacerevo1mfr.moc"
