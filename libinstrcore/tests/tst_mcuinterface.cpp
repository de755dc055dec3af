#include "commandstubs.h"
#include "mcuinterface.h"
#include "mcupeer.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

// The MCU link against the simulated MCU on a pseudo-terminal linked as the instrument's
// /dev/ttymxc1.
class tst_McuInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction_runsSttyAndFindsPortByPath();
    void construction_missingPortSetsBit();
    void hardwareVariant_fromVersionFile();
    void waitCommand_roundTrip();
    void encoding_data();
    void encoding();
    void preSendChecks_data();
    void preSendChecks();
    void answerChecks_data();
    void answerChecks();
    void signalCommand_reportsSampleBlock();
    void queue_holdsAtMost25();
    void queue_dropsSignalCommandsOnReplay();
    void sendCmdString_clampsTimeout_data();
    void sendCmdString_clampsTimeout();
    void initCommands_areRecordedAndReplayedOnce();
    void initStatus_followsStandby();
    void firmwareFile_data();
    void firmwareFile();
    void silentMcu_timesOut();

private:
    McuInterface *openLink();
    TempInstrumentRoot *root = nullptr;
    CommandStubs *stubs = nullptr;
    McuPeer *peer = nullptr;
    McuInterface *link = nullptr;
};

void tst_McuInterface::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/var/tmp"));
    stubs = new CommandStubs;
    stubs->add("stty");
    peer = new McuPeer;
    QVERIFY(peer->start());
    QVERIFY(peer->linkAs("/dev/ttymxc1"));
}

void tst_McuInterface::cleanup()
{
    delete link;
    link = nullptr;
    delete peer;
    delete stubs;
    delete root;
}

McuInterface *tst_McuInterface::openLink()
{
    link = new McuInterface("ttymxc1", "/var/tmp/initCommands.txt");
    if (link->m_McuErrorFlags != 0 || !link->open())
        return nullptr;
    return link;
}

void tst_McuInterface::construction_runsSttyAndFindsPortByPath()
{
    MessageCapture capture;
    QVERIFY(openLink());
    QCOMPARE(stubs->calls("stty"),
             QList<QStringList>{(QStringList{"-F", root->path("/dev/ttymxc1"), "921600", "-echo"})});
    QCOMPARE(link->m_McuResult, QVector<int>(258, 0));
    QCOMPARE(capture.matching("Valid Serial Port: \"ttymxc1\"").size(), 1);
}

void tst_McuInterface::construction_missingPortSetsBit()
{
    MessageCapture capture;
    McuInterface missing("ttymxc7", "/var/tmp/initCommands.txt");
    QCOMPARE(missing.m_McuErrorFlags, 0x1u);
    QCOMPARE(capture.matching("MCUInterface: Serial port \"ttymxc7\" doesn't exist!").size(), 1);
    QVERIFY(!missing.open());
    QVector<int> none;
    QVERIFY(!missing.sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QCOMPARE(missing.m_McuErrorFlags, 0x4u);
}

void tst_McuInterface::hardwareVariant_fromVersionFile()
{
    QVERIFY(root->writeFile("/var/tmp/hwVersionInfo.txt", "4820-7003-01\n"));
    MessageCapture capture;
    QVERIFY(openLink());
    QCOMPARE(link->readHwVersionInfoFile(), QStringLiteral("4820-7003-01\n"));
    QCOMPARE(capture.matching("Hardware Version Number =  HW4820_7003").size(), 1);
}

void tst_McuInterface::waitCommand_roundTrip()
{
    QVERIFY(openLink());
    QVector<int> none;
    QVERIFY(link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(link->m_McuAck);
    QVERIFY(!link->m_McuBusy);
    QCOMPARE(link->m_McuResult, QVector<int>{352});
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{"S1T0"});
}

void tst_McuInterface::encoding_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<int>("object");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("result");
    QTest::addColumn<uint>("flags");
    //                           command                              pid  values   obj  line written           result  flags
    QTest::newRow("dac 1000") << int(McuInterface::LASER_SET_DAC) << 2 << QVector<int>{1000} << 2
                              << QByteArray("L2P2001,3e8") << true << 0u;
    QTest::newRow("int8 -1") << int(McuInterface::LASER_SET_OUTPUT) << 1 << QVector<int>{-1} << 0
                             << QByteArray("L0O1001,ffffffffffffffff") << true << 0u;
    QTest::newRow("int8 127") << int(McuInterface::LASER_SET_OUTPUT) << 1 << QVector<int>{127} << 0
                              << QByteArray("L0O1001,7f") << true << 0u;
    QTest::newRow("int8 128") << int(McuInterface::LASER_SET_OUTPUT) << 1 << QVector<int>{128} << 0
                              << QByteArray("L0O1001,0") << false << 0x1000u;
    QTest::newRow("int16 -32768") << int(McuInterface::LASER_SET_DAC) << 2 << QVector<int>{-32768} << 1
                                  << QByteArray("L1P2001,0") << false << 0x1000u;
    QTest::newRow("no values") << int(McuInterface::LASER_SET_DAC) << 2 << QVector<int>{} << 1
                               << QByteArray("L1P2000,") << false << 0x100u;
    QTest::newRow("int32 five") << int(McuInterface::POWER_METER_CMD_O) << 4 << QVector<int>{1, 2, 3, 4, 255} << 1
                                << QByteArray("P1O4005,1,2,3,4,ff") << true << 0u;
}

void tst_McuInterface::encoding()
{
    QFETCH(int, command);
    QFETCH(int, paramId);
    QFETCH(QVector<int>, values);
    QFETCH(int, object);
    QFETCH(QByteArray, line);
    QFETCH(bool, result);
    QFETCH(uint, flags);
    QVERIFY(openLink());
    QCOMPARE(link->sendCommand(McuInterface::mcuCommand_t(command), McuInterface::mcuParamId_t(paramId), values, object),
             result);
    QCOMPARE(link->m_McuErrorFlags, flags);
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{line});
}

void tst_McuInterface::preSendChecks_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("paramId");
    QTest::addColumn<int>("object");
    QTest::addColumn<bool>("closePort");
    QTest::addColumn<uint>("flags");
    QTest::newRow("object 5") << int(McuInterface::LASER_SET_DAC) << 2 << 5 << false << 0x10u;
    QTest::newRow("param id 1") << int(McuInterface::MCU_MEAS_TEMP) << 1 << 1 << false << 0x20u;
    QTest::newRow("code 41") << 41 << 0 << 1 << false << 0x8u;
    QTest::newRow("code 49") << 49 << 0 << 1 << false << 0x8u;
    QTest::newRow("port closed") << int(McuInterface::MCU_MEAS_TEMP) << 0 << 1 << true << 0x4u;
}

void tst_McuInterface::preSendChecks()
{
    QFETCH(int, command);
    QFETCH(int, paramId);
    QFETCH(int, object);
    QFETCH(bool, closePort);
    QFETCH(uint, flags);
    QVERIFY(openLink());
    if (closePort)
        link->close();
    MessageCapture capture;
    QVector<int> values{1};
    QVERIFY(!link->sendCommand(McuInterface::mcuCommand_t(command), McuInterface::mcuParamId_t(paramId), values, object));
    QCOMPARE(link->m_McuErrorFlags, flags);
    QVERIFY(!link->m_McuBusy);
    QVERIFY(!capture.matching("sendCommand() - McuInterface error: \"" + QString::number(flags, 16).toUpper() + "\"").isEmpty());
    QVERIFY(!peer->waitForLines(1, 50));
}

void tst_McuInterface::answerChecks_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("ack");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QString>("message");
    QTest::newRow("ack") << QByteArray("S1A0\n") << true << true << 0u << QVector<int>{} << QString();
    QTest::newRow("no line feed") << QByteArray("S1A0") << false << true << 0x410000u << QVector<int>{}
                                  << "MCU_RESP_CMD_END_ERROR";
    QTest::newRow("6 bytes, pid 0") << QByteArray("S1A0x\n") << false << true << 0x10000u << QVector<int>{}
                                    << " MCU_RESP_SIZE_ERROR";
    QTest::newRow("too short") << QByteArray("S1\n") << false << false << 0x10000u << QVector<int>{}
                               << "*** MCU_RESP_SIZE_ERROR";
    QTest::newRow("nack with code") << QByteArray("S1N2001,1f\n") << true << false << 0u << QVector<int>{31} << QString();
    QTest::newRow("wrong object") << QByteArray("X1A0\n") << false << true << 0x20000u << QVector<int>{}
                                  << "*** MCU_RESP_OBJ_ERROR";
    QTest::newRow("wrong digit") << QByteArray("S2A0\n") << false << true << 0x40000u << QVector<int>{}
                                 << "*** MCU_RESP_OII_ERROR";
    QTest::newRow("neither A nor N") << QByteArray("S1Q0\n") << false << false << 0x80000u << QVector<int>{}
                                     << "*** MCU_RESP_ACK_NACK_ERROR";
    QTest::newRow("pid 9") << QByteArray("S1A9\n") << false << true << 0x100000u << QVector<int>{}
                           << "*** MCU_RESP_INVALID_PID";
    QTest::newRow("count mismatch") << QByteArray("S1A2002,1\n") << false << true << 0x800000u << QVector<int>{1}
                                    << "*** MCU_RESP_PARAM_COUNT_MISMATCH - expected: 2 / available: 1";
    QTest::newRow("not hex") << QByteArray("S1A2001,zz\n") << false << true << 0x1000000u << QVector<int>{0}
                             << "*** MCU_RESP_INVALID_PARAM";
    QTest::newRow("long field kept") << QByteArray("S1A1001,123\n") << true << true << 0u << QVector<int>{0x123}
                                     << "detected param size is greater than expected: 3 / 2";
    // every comma separates a field, blanks around a value are dropped, an empty field is invalid
    QTest::newRow("blanks around values") << QByteArray("S1A2003, 1,2 ,a\n") << true << true << 0u
                                          << QVector<int>{1, 2, 10} << QString();
    QTest::newRow("empty field") << QByteArray("S1A2003,1,,2\n") << false << true << 0x1000000u
                                 << QVector<int>{1, 0, 2} << "*** MCU_RESP_INVALID_PARAM";
    QTest::newRow("trailing comma") << QByteArray("S1A2002,1,\n") << false << true << 0x1000000u
                                    << QVector<int>{1, 0} << "*** MCU_RESP_INVALID_PARAM";
    // plain digits of either case up to the full 32 bits; beyond 64 bits a field is no number
    QTest::newRow("full width, both cases") << QByteArray("S1A4003,FFFFFFFF,7fffffff,0\n") << true << true << 0u
                                            << QVector<int>{-1, 0x7fffffff, 0} << QString();
    QTest::newRow("17 digits") << QByteArray("S1A4001,10000000000000000\n") << false << true << 0x1000000u
                               << QVector<int>{0} << "*** MCU_RESP_INVALID_PARAM";
    QTest::newRow("no values") << QByteArray("S1A2000,\n") << false << true << 0x1800000u << QVector<int>{0}
                               << "*** MCU_RESP_PARAM_COUNT_MISMATCH - expected: 0 / available: 1";
}

void tst_McuInterface::answerChecks()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, result);
    QFETCH(bool, ack);
    QFETCH(uint, flags);
    QFETCH(QVector<int>, values);
    QFETCH(QString, message);
    peer->setResponder([answer](const QByteArray &, QByteArray &out) {
        out = answer;
        return true;
    });
    QVERIFY(openLink());
    link->m_McuAck = false;
    MessageCapture capture;
    QVector<int> none;
    QCOMPARE(link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1), result);
    QCOMPARE(link->m_McuErrorFlags, flags);
    QCOMPARE(link->m_McuAck, ack);
    QCOMPARE(link->m_McuResult, values);
    QVERIFY(!link->m_McuBusy);
    if (!message.isEmpty())
        QVERIFY2(!capture.matching(message).isEmpty(), qPrintable(capture.messages().join('\n')));
}

void tst_McuInterface::signalCommand_reportsSampleBlock()
{
    QVERIFY(openLink());
    QSignalSpy response(link, &McuInterface::responseAvailable);
    QSignalSpy ready(link, &McuInterface::mcuIsReady);
    QVector<int> none;
    QVERIFY(link->sendCommand(McuInterface::POWER_METER_START_SAMPLING, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(link->m_McuBusy);
    QVERIFY(response.wait(3000));
    QCOMPARE(response.at(0).at(0).toBool(), true);
    QCOMPARE(response.at(0).at(1).value<char>(), 'M');
    QCOMPARE(ready.count(), 1);
    QCOMPARE(link->m_McuResult, McuPeer::defaultSampleBlock());
    QVERIFY(!link->m_McuBusy);
}

void tst_McuInterface::queue_holdsAtMost25()
{
    QVERIFY(openLink());
    QVector<int> none;
    link->m_McuBusy = true;
    QVERIFY(!link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QCOMPARE(link->m_McuErrorFlags, 0x2u);
    link->setEnabQueuing(true);
    for (int i = 0; i < 25; ++i)
        QVERIFY(link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    MessageCapture capture;
    QVERIFY(!link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(capture.matching("Max. queue size reached").size() == 1);
    QCOMPARE(link->m_CmdQueue.size(), 25);
    // replaying while still busy fails with the dequeue bit
    QVERIFY(!link->executeQueuedCommand());
    QCOMPARE(link->m_McuErrorFlags, 0x2000000u);
    link->m_McuBusy = false;
    QVERIFY(link->executeQueuedCommand());
    QCOMPARE(link->m_CmdQueue.size(), 23);
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{"S1T0"});
    link->setEnabQueuing(false);
    QVERIFY(link->m_CmdQueue.isEmpty());
}

void tst_McuInterface::queue_dropsSignalCommandsOnReplay()
{
    QVERIFY(openLink());
    QVector<int> none;
    link->setEnabQueuing(true);
    link->m_McuBusy = true;
    QVERIFY(link->sendCommand(McuInterface::POWER_METER_START_SAMPLING, McuInterface::MCU_PARAM_NONE, none, 1));
    link->m_McuBusy = false;
    MessageCapture capture;
    QVERIFY(link->executeQueuedCommand());
    QVERIFY(capture.matching("Do not execute queued command.").size() == 1);
    QVERIFY(!link->m_McuBusy);
    QVERIFY(!peer->waitForLines(1, 50));
}

void tst_McuInterface::sendCmdString_clampsTimeout_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("clamped");
    QTest::newRow("100") << 100 << true;
    QTest::newRow("250") << 250 << false;
    QTest::newRow("60001") << 60001 << true;
}

void tst_McuInterface::sendCmdString_clampsTimeout()
{
    QFETCH(int, timeout);
    QFETCH(bool, clamped);
    QVERIFY(openLink());
    MessageCapture capture;
    QString response;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(link->sendCmdString("S1T0", response, timeout));
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(response, QStringLiteral("S1A2001,160"));
    QCOMPARE(capture.matching(QStringLiteral("Timeout %1 is out of range. Used value: 250 ms.").arg(timeout)).size(),
             clamped ? 1 : 0);
    QCOMPARE(capture.matching("Bytes delivered by MCU: 11").size(), 1);
}

void tst_McuInterface::initCommands_areRecordedAndReplayedOnce()
{
    QVERIFY(openLink());
    QVector<int> none;
    QVector<int> range{3};
    QVERIFY(link->sendCommand(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(link->sendCommand(McuInterface::POWER_METER_SET_RANGE, McuInterface::MCU_PARAM_INT8, range, 1));
    QVERIFY(link->sendCommand(McuInterface::POWER_METER_INIT, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1)); // not an init command
    QCOMPARE(root->readFile("/var/tmp/initCommands.txt"), QByteArray("P1I0\nP1R1001,3\nP1I0\n"));
    peer->clearReceived();
    link->performMcuInitSequence();
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"P1I0", "P1R1001,3"}));
    QVERIFY(root->readFile("/var/tmp/initMcu.stat").startsWith("File created at: "));
}

void tst_McuInterface::initStatus_followsStandby()
{
    QVERIFY(root->writeFile("/var/tmp/initCommands.txt", "S1F0\n"));
    QVERIFY(openLink());
    link->testMcuInitStatus();
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{"S1F0"});
    const QByteArray stamp = root->readFile("/var/tmp/initMcu.stat");
    link->testMcuInitStatus(); // initialised already: nothing sent
    link->performMcuInitSequence(); // replays, and keeps the file's time
    QCOMPARE(peer->receivedLines().size(), 2);
    QCOMPARE(root->readFile("/var/tmp/initMcu.stat"), stamp);
    link->prepareMcuStandby();
    QVERIFY(!QFile::exists(root->path("/var/tmp/initMcu.stat")));
    link->close();
    MessageCapture capture;
    link->testMcuInitStatus();
    QVERIFY(capture.matching("MCU serial port is not open, unable to perform testInitAfterStandby()").size() == 1);
    QVERIFY(!QFile::exists(root->path("/var/tmp/initMcu.stat")));
}

void tst_McuInterface::firmwareFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("mcuVersion"); // empty: the MCU does not answer
    QTest::addColumn<QByteArray>("hwVersion");
    QTest::addColumn<QString>("expected");
    const QStringList both{"mcu_kvx410_V9.hex", "mcu_kvx410_V10.hex", "mcu_kvx410Ng_V12.hex", "mcu_kvx410_V11.HEX"};
    QTest::newRow("runs newest") << both << QByteArray("V10") << QByteArray() << QString();
    QTest::newRow("runs older") << both << QByteArray("V9") << QByteArray() << "/norv/firmware/mcu_kvx410_V10.hex";
    QTest::newRow("runs newer") << both << QByteArray("V11") << QByteArray() << "/norv/firmware/mcu_kvx410_V10.hex";
    QTest::newRow("no answer") << both << QByteArray() << QByteArray() << "/norv/firmware/mcu_kvx410_V10.hex";
    QTest::newRow("variant 7003") << both << QByteArray("V10") << QByteArray("4820-7003\n")
                                  << "/norv/firmware/mcu_kvx410Ng_V12.hex";
    QTest::newRow("no file") << QStringList{"other.hex"} << QByteArray("V1") << QByteArray() << QString();
}

void tst_McuInterface::firmwareFile()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, mcuVersion);
    QFETCH(QByteArray, hwVersion);
    QFETCH(QString, expected);
    for (const QString &f : files)
        QVERIFY(root->writeFile("/norv/firmware/" + f, ":00000001FF\n"));
    if (!hwVersion.isEmpty())
        QVERIFY(root->writeFile("/var/tmp/hwVersionInfo.txt", hwVersion));
    if (mcuVersion.isEmpty())
        peer->setResponder([](const QByteArray &, QByteArray &out) {
            out.clear();
            return true;
        });
    else
        peer->setFirmwareVersion(mcuVersion);
    QVERIFY(openLink());
    QCOMPARE(link->getMcuFirmwareFilename(), expected);
    QCOMPARE(link->m_McuSwVersion, mcuVersion.isEmpty() ? QStringLiteral("NA") : QString(mcuVersion));
    QVERIFY(!link->m_McuBusy);
}

// Waits the link's answer time-out, shortened for the test.
void tst_McuInterface::silentMcu_timesOut()
{
    peer->setResponder([](const QByteArray &, QByteArray &out) {
        out.clear();
        return true;
    });
    QVERIFY(openLink());
    QCOMPARE(link->responseTimeoutMs(), McuInterface::ResponseTimeoutMs);
    link->setResponseTimeoutMs(300);
    link->m_McuAck = true;
    MessageCapture capture;
    QVector<int> none;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!link->sendCommand(McuInterface::MCU_MEAS_TEMP, McuInterface::MCU_PARAM_NONE, none, 1));
    QVERIFY(timer.elapsed() >= 300);
    QVERIFY(timer.elapsed() < McuInterface::ResponseTimeoutMs);
    QCOMPARE(link->m_McuErrorFlags, 0x800u);
    QVERIFY(!link->m_McuBusy);
    QVERIFY(!link->m_McuAck);
    QVERIFY(capture.matching("*** MCU_RESPONSE_TIMEOUT_ERROR").size() == 1);
}

QTEST_GUILESS_MAIN(tst_McuInterface)
#include "tst_mcuinterface.moc"
