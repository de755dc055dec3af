#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "mpomcuinterface.h"
#include "mpomcupeer.h"
#include "tempinstrumentroot.h"
#include "ttyport.h"

#include <QSignalSpy>
#include <QTest>

#include <poll.h>
#include <QRegularExpression>
#include <QSignalSpy>

using Mpo = MpoMcuInterface;

// The MPO MCU link against the simulated MPO MCU (pseudo-terminal on /dev/ttymxc1) and the
// simulated MPO kernel driver (busy line, boot line), both as the simulated instrument runs them.
class tst_MpoMcuInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wireFormat_data();
    void wireFormat();
    void invalidCommands_data();
    void invalidCommands();
    void atomicCommand_finishesWhenBusyLineDrops();
    void atomicAnswer_waitsInTheLineWhileBusy();
    void busyMcu_queuesEvenInvalidCommands();
    void awaitedAnswer_holdsTheNextCommand();
    void triggerCommand();
    void triggerCommand_withoutAnswer();
    void responses_data();
    void responses();
    void stuckBusyLine_endsWithTimeout();
    void lostMcu_lineDroppedAndOpenedForTheNext_data();
    void lostMcu_lineDroppedAndOpenedForTheNext();
    void testCommands();
    void standbyAndResume();
    void queueBehindAGivenUpCommand_goesOutOnceTheMcuIsFree_data();
    void queueBehindAGivenUpCommand_goesOutOnceTheMcuIsFree();
    void missingNodes();
    void firmwareCheck_data();
    void firmwareCheck();
    void statusFile_contents();

private:
    Mpo *makeLink(Mpo::mpoMcuInterfaceType_t type = Mpo::MPO_MCU_RX, bool withStatusFile = true);
    TempInstrumentRoot *root = nullptr;
    CommandStubs *stubs = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    MpoMcuPeer *peer = nullptr;
    Mpo *link = nullptr;
};

void tst_MpoMcuInterface::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/var/tmp"));
    stubs = new CommandStubs;
    stubs->add("stty");
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
    peer = new MpoMcuPeer;
    QVERIFY(peer->start());
    QVERIFY(peer->linkAs("/dev/ttymxc1"));
}

void tst_MpoMcuInterface::cleanup()
{
    delete link;
    link = nullptr;
    delete peer;
    delete sim;
    delete stubs;
    delete root;
}

Mpo *tst_MpoMcuInterface::makeLink(Mpo::mpoMcuInterfaceType_t type, bool withStatusFile)
{
    if (withStatusFile)
        root->writeFile("/var/tmp/mtv410McuStat.txt", "[DATE]\n");
    link = new Mpo("/dev/mtv410_drv", type == Mpo::MPO_MCU_TX ? "REVO1MFS" : "PDA12TEST", type);
    link->openMcuPort();
    return link;
}

void tst_MpoMcuInterface::wireFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("command");
    QTest::addColumn<QVector<int>>("params");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("P@D%, id 7") << int(Mpo::MPO_MCU_RX) << 3 << QVector<int>{} << 7 << QByteArray("P07D000");
    QTest::newRow("L@C%, id 42") << int(Mpo::MPO_MCU_TX) << 35 << QVector<int>{255, 16} << 42 << QByteArray("L42C002,ff,10");
    QTest::newRow("id 99") << int(Mpo::MPO_MCU_TX) << 0 << QVector<int>{} << 99 << QByteArray("S99T000");
    QTest::newRow("4095 params") << int(Mpo::MPO_MCU_RX) << 34 << QVector<int>(4095, 1) << 1
                                 << QByteArray("L01SFFF") + QByteArray(",1").repeated(4095);
}

void tst_MpoMcuInterface::wireFormat()
{
    QFETCH(int, type);
    QFETCH(int, command);
    QFETCH(QVector<int>, params);
    QFETCH(int, id);
    QFETCH(QByteArray, wire);
    makeLink(Mpo::mpoMcuInterfaceType_t(type));
    QVERIFY(link->isMcuPortOpen());
    QCOMPARE(stubs->calls("stty"),
             QList<QStringList>{(QStringList{"-F", root->path("/dev/ttymxc1"), "921600", "-echo"})});
    QVERIFY(link->sendCommand(Mpo::mpoMcuCommand_t(command), params, uchar(id)));
    QVERIFY(peer->waitForLines(1));
    QCOMPARE(peer->receivedLines().first(), wire);
}

void tst_MpoMcuInterface::invalidCommands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("params");
    QTest::addColumn<int>("id");
    QTest::newRow("id 100") << int(Mpo::MPO_MCU_TX) << 0 << 0 << 100;
    QTest::newRow("4096 params") << int(Mpo::MPO_MCU_TX) << 0 << 4096 << 1;
    QTest::newRow("transmitter, P") << int(Mpo::MPO_MCU_TX) << 3 << 0 << 1;
    QTest::newRow("receiver, G") << int(Mpo::MPO_MCU_RX) << 42 << 0 << 1;
    QTest::newRow("receiver, L@A") << int(Mpo::MPO_MCU_RX) << 31 << 0 << 1;
    QTest::newRow("number 2, tx") << int(Mpo::MPO_MCU_TX) << 2 << 0 << 1;
    QTest::newRow("number 2, rx") << int(Mpo::MPO_MCU_RX) << 2 << 0 << 1;
}

void tst_MpoMcuInterface::invalidCommands()
{
    QFETCH(int, type);
    QFETCH(int, command);
    QFETCH(int, params);
    QFETCH(int, id);
    makeLink(Mpo::mpoMcuInterfaceType_t(type));
    MessageCapture capture;
    QVERIFY(!link->sendCommand(Mpo::mpoMcuCommand_t(command), QVector<int>(params, 0), uchar(id)));
    QVERIFY(capture.contains("MpoMcuInterface::sendCommand() - method called with invalid parameters."));
    QVERIFY(!peer->waitForLines(1, 50));
}

void tst_MpoMcuInterface::atomicCommand_finishesWhenBusyLineDrops()
{
    makeLink();
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    QVERIFY(link->isAtomicCommand(Mpo::MPO_P_D));
    QVERIFY(!link->isAtomicCommand(Mpo::MPO_P_M));
    QVERIFY(!link->isAtomicCommand(Mpo::MPO_G_T));
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    QVERIFY(link->isMcuBusy());
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("P01D000"));
    QVERIFY(link->m_ackReceived);
    QCOMPARE(link->m_resultVector.size(), 12);
    QCOMPARE(link->m_resultVector.at(4), 501); // no position conversion in mode 0
    QTRY_VERIFY(!link->isMcuBusy());
}

namespace {
bool bytesWaitIn(int fd)
{
    pollfd line{fd, POLLIN, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & POLLIN) != 0;
}
} // namespace

// An atomic answer is read once the busy line has dropped; until then it waits in the line, and
// its arrival wakes nothing (one wake-up per command fewer: the looks at the busy line alone).
void tst_MpoMcuInterface::atomicAnswer_waitsInTheLineWhileBusy()
{
    makeLink();
    auto *port = link->findChild<TtyPort *>();
    QVERIFY(port);
    peer->setHangBusy(true); // the MCU answers and keeps its busy line up
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    QTRY_VERIFY(bytesWaitIn(port->handle()));
    QTest::qWait(30); // the looks at the busy line go on meanwhile
    QCOMPARE(port->bytesAvailable(), qint64(0));
    QVERIFY(bytesWaitIn(port->handle()));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 0"), QStringLiteral("OK"));
    QVERIFY(finished.wait(3000));
    QVERIFY(link->m_ackReceived);
    QCOMPARE(link->m_resultVector.size(), 12);
    // between commands what comes is read as it comes
    QVERIFY(port->readNotification());
    QVERIFY(peer->send("S01A000\n"));
    QTRY_COMPARE(port->bytesAvailable(), qint64(8));
}

void tst_MpoMcuInterface::busyMcu_queuesEvenInvalidCommands()
{
    makeLink();
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    QVERIFY(link->isBusyLineActive());
    QVERIFY(link->sendCommand(Mpo::mpoMcuCommand_t(2), {}, 1));
    QVERIFY(link->sendCommand(Mpo::MPO_P_N, {}, 3));
    QCOMPARE(link->queuedCommandCount(), 2);
    KernelDriverSimulator::control("mtv410_drv set busy 0");
    MessageCapture capture;
    link->processQueuedCommand();
    QVERIFY(capture.contains("MpoMcuInterface::sendCommand() - method called with invalid parameters."));
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    link->processQueuedCommand();
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("P03N000"));
    QCOMPARE(link->queuedCommandCount(), 0);
}

void tst_MpoMcuInterface::awaitedAnswer_holdsTheNextCommand()
{
    // The MCU drops its busy line before its answer is there: the link waits for the line, and a
    // command given meanwhile waits in the queue instead of discarding that answer or being read
    // together with it.
    makeLink();
    peer->setResponder([](const QByteArray &line, QByteArray &answer) {
        answer.clear();
        return line.startsWith("S00T");
    });
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    QVERIFY(link->sendCommand(Mpo::MPO_SYS_T, {}, 0));
    QVERIFY(peer->waitForLines(1));
    QTRY_VERIFY(!link->isMcuBusy());
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    QCOMPARE(link->queuedCommandCount(), 1);
    QVERIFY(peer->send("S00A001,fa\n"));
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("S00T000"));
    QCOMPARE(link->m_resultVector, QVector<int>{250});
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{"S00T000"});
    // handed on, the answer frees the queue
    link->processQueuedCommand();
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(1).at(0).toString(), QStringLiteral("P01D000"));
    QCOMPARE(link->m_resultVector.size(), 12);
    QCOMPARE(finished.count(), 2);
}

void tst_MpoMcuInterface::triggerCommand()
{
    makeLink();
    QSignalSpy finished(link, &Mpo::triggerCommandFinished);
    QSignalSpy atomic(link, &Mpo::atomicCommandFinished);
    peer->setWorkMs(100);
    QVERIFY(link->sendCommand(Mpo::MPO_P_M, {1, 2, 3}, 1));
    QVERIFY(link->m_ackReceived);
    QCOMPARE(link->cmdHeader(), QStringLiteral("P01M003"));
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("P01M003"));
    QCOMPARE(atomic.count(), 0);
}

void tst_MpoMcuInterface::triggerCommand_withoutAnswer()
{
    makeLink();
    peer->setResponder([](const QByteArray &, QByteArray &answer) {
        answer.clear();
        return true;
    });
    QSignalSpy finished(link, &Mpo::triggerCommandFinished);
    MessageCapture capture;
    QVERIFY(!link->sendCommand(Mpo::MPO_P_G, {}, 1));
    QVERIFY(capture.contains("Trigger command response error!"));
    QVERIFY(finished.wait(3000)); // the busy-line watch still ends the command
}

void tst_MpoMcuInterface::responses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("ack");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QString>("message");
    QTest::newRow("nack") << QByteArray("S01N000\n") << true << false << QVector<int>{} << "NACK in MCU response!";
    QTest::newRow("7 chars, no line feed") << QByteArray("S01A000") << false << true << QVector<int>{}
                                           << "Missing end character";
    QTest::newRow("6 chars") << QByteArray("S01A00") << false << false << QVector<int>{}
                             << "Too few characters in header.";
    QTest::newRow("count mismatch") << QByteArray("P01A002,1,2,3\n") << false << true << QVector<int>{}
                                    << "Parameter count mismatch - expected:  2  / available:  3";
    QTest::newRow("values") << QByteArray("P01A003,ff, 0x10,-1\n") << true << true << QVector<int>{255, 16, -1}
                            << QString();
    QTest::newRow("bad status") << QByteArray("P01X000\n") << false << false << QVector<int>{} << "Unexpected status:";
    QTest::newRow("bad count") << QByteArray("P01AZZZ\n") << false << true << QVector<int>{}
                               << "Header NOP conversion failed";
    QTest::newRow("bad value keeps its place") << QByteArray("P01A002,zz,5\n") << true << true << QVector<int>{0, 5}
                                               << "\"zz\"  at position:  0";
}

void tst_MpoMcuInterface::responses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, result);
    QFETCH(bool, ack);
    QFETCH(QVector<int>, values);
    QFETCH(QString, message);
    makeLink();
    MessageCapture capture;
    QVERIFY(peer->send(bytes));
    QTest::qWait(30);
    QCOMPARE(link->processResponse(), result);
    QCOMPARE(link->m_ackReceived, ack);
    QCOMPARE(link->m_resultVector, values);
    if (!message.isEmpty())
        QVERIFY2(!capture.matching(message).isEmpty(), qPrintable(capture.messages().join('\n')));
}

void tst_MpoMcuInterface::stuckBusyLine_endsWithTimeout()
{
    makeLink();
    link->m_busyLineTimeoutMs = 300;
    peer->setHangBusy(true); // the MCU answers, then hangs with its busy line up
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    MessageCapture capture;
    QVERIFY(finished.wait(3000));
    QVERIFY(!link->m_ackReceived);
    QVERIFY(!capture.matching("busy line time-out").isEmpty());
    QVERIFY(capture.contains("Atomic command response error!"));
    // the test command's busy wait is bounded the same way
    QCOMPARE(link->processTestCommand("help"), QStringLiteral("Error: MCU is BUSY!"));
}

void tst_MpoMcuInterface::lostMcu_lineDroppedAndOpenedForTheNext_data()
{
    // what the link was doing when the MCU at the line's other end went away
    QTest::addColumn<QString>("doing");
    QTest::newRow("between commands") << "idle";
    QTest::newRow("awaiting an atomic answer") << "atomic";
    QTest::newRow("awaiting an atomic answer, busy line up") << "atomic busy";
    QTest::newRow("following a trigger") << "trigger";
}

// The MCU's program ends (its end of the line hangs up) and starts again on a new line at the same
// path: the link closes the old line as soon as reading it fails, without waiting for a command,
// gives up what it held for that MCU, and opens the new line for the next command.
void tst_MpoMcuInterface::lostMcu_lineDroppedAndOpenedForTheNext()
{
    QFETCH(QString, doing);
    makeLink();
    QSignalSpy dropped(link, &Mpo::lineDropped);
    QSignalSpy restored(link, &Mpo::lineRestored);
    QSignalSpy atomicEnd(link, &Mpo::atomicCommandFinished);
    QSignalSpy triggerEnd(link, &Mpo::triggerCommandFinished);
    if (doing.startsWith(QLatin1String("atomic"))) {
        // the MCU takes the command and never answers (and, busy, keeps its busy line up)
        peer->setResponder([](const QByteArray &line, QByteArray &answer) {
            answer.clear();
            return line.startsWith("P01D");
        });
        peer->setHangBusy(doing.endsWith(QLatin1String("busy")));
        QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
        QVERIFY(peer->waitForLines(1));
    } else if (doing == QLatin1String("trigger")) {
        // the trigger is taken, and the MCU stays busy with it
        peer->setHangBusy(true);
        QVERIFY(link->sendCommand(Mpo::MPO_P_G, {}, 0));
        QVERIFY(link->isMcuBusy());
    }
    if (doing != QLatin1String("idle")) {
        // a command given meanwhile waits for the MCU that goes away
        QVERIFY(link->sendCommand(Mpo::MPO_P_N, {}, 3));
        QCOMPARE(link->queuedCommandCount(), 1);
    }
    delete peer;
    peer = nullptr;
    if (doing.startsWith(QLatin1String("atomic"))) {
        QVERIFY(atomicEnd.wait(5000));
        QVERIFY(!link->m_ackReceived);
    } else {
        QVERIFY(dropped.wait(5000));
    }
    QVERIFY(!link->isMcuPortOpen());
    QCOMPARE(link->queuedCommandCount(), 0);

    // the MCU again, on a new line at the same path, its busy line down as a starting MCU has it
    peer = new MpoMcuPeer;
    QVERIFY(peer->start());
    QVERIFY(peer->linkAs("/dev/ttymxc1"));
    KernelDriverSimulator::control("mtv410_drv set busy 0");
    QTRY_VERIFY(!link->isMcuBusy());
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    QCOMPARE(restored.count(), 1);
    QVERIFY(atomicEnd.wait(3000));
    QCOMPARE(atomicEnd.last().at(0).toString(), QStringLiteral("P01D000"));
    QVERIFY(link->m_ackReceived);
    // the new MCU got the new command alone, and a trigger the old one held never ended
    QCOMPARE(peer->receivedLines(), QList<QByteArray>{"P01D000"});
    QCOMPARE(triggerEnd.count(), 0);
}

void tst_MpoMcuInterface::testCommands()
{
    makeLink();
    QCOMPARE(link->processTestCommand("hello mcu"), QStringLiteral("Error: "));
    QTRY_COMPARE(link->m_testCmdResponse, QStringLiteral("OK hello mcu"));
    link->closeMcuPort();
    QCOMPARE(link->processTestCommand("x"), QStringLiteral("Error: MCU Port is not open!"));
    QVERIFY(link->openMcuPort());
    KernelDriverSimulator::control("mtv410_drv set busy 1");
    QCOMPARE(link->processTestCommand("x"), QStringLiteral("Error: MCU is BUSY!"));
    KernelDriverSimulator::control("mtv410_drv set busy 0");
    // the MCU answers, then keeps its busy line up: the wait ends with a time-out
    link->m_busyLineTimeoutMs = 200;
    peer->setHangBusy(true);
    QCOMPARE(link->processTestCommand("y"), QStringLiteral("Error: Busy line timeout!"));
    QTRY_COMPARE(link->m_testCmdResponse, QStringLiteral("OK y"));
}

void tst_MpoMcuInterface::standbyAndResume()
{
    makeLink();
    KernelDriverSimulator::control("mtv410_drv set busy 1");
    link->sendCommand(Mpo::MPO_P_D, {}, 1);
    QCOMPARE(link->queuedCommandCount(), 1);
    link->prepareToStandby();
    QCOMPARE(link->queuedCommandCount(), 0);
    QVERIFY(!link->isMcuPortOpen());
    KernelDriverSimulator::control("mtv410_drv set busy 0");
    QVERIFY(link->resumeFromStandby());
    QVERIFY(link->isMcuPortOpen());
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").contains("wakeups=1"));
    KernelDriverSimulator::control("mtv410_drv set status 0x5a");
    QCOMPARE(link->readMcuStatusLines(), 0x5a);
    QVERIFY(peer->receivedLines().isEmpty()); // the queued command was dropped
}

void tst_MpoMcuInterface::queueBehindAGivenUpCommand_goesOutOnceTheMcuIsFree_data()
{
    QTest::addColumn<bool>("standby");
    // the MCU raised its busy line for a command the link does not follow
    QTest::newRow("busy line up") << false;
    // standby while an atomic command was under way (the link forgets it), resumed before the
    // MCU is done with it
    QTest::newRow("resumed while the MCU works") << true;
}

// Commands given while the MCU is busy with nothing the link waits for go out once its busy line
// drops, without a further command to push them.
void tst_MpoMcuInterface::queueBehindAGivenUpCommand_goesOutOnceTheMcuIsFree()
{
    QFETCH(bool, standby);
    makeLink();
    peer->setHangBusy(true); // each command keeps the busy line up until the test drops it
    if (standby) {
        QVERIFY(link->sendCommand(Mpo::MPO_SYS_T, {}, 0));
        QVERIFY(peer->waitForLines(1));
        link->prepareToStandby();
        QVERIFY(link->resumeFromStandby());
    } else {
        QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    }
    QTRY_VERIFY(link->isBusyLineActive());
    peer->clearReceived();
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 1));
    QVERIFY(link->sendCommand(Mpo::MPO_P_D, {}, 2));
    QCOMPARE(link->queuedCommandCount(), 2);
    QTest::qWait(50);
    QVERIFY(peer->receivedLines().isEmpty());
    peer->setHangBusy(false);
    QSignalSpy finished(link, &Mpo::atomicCommandFinished);
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 0"), QStringLiteral("OK"));
    QVERIFY(finished.wait(3000));
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("P01D000"));
    // (the second goes on at the first one's end, as its receiver hands it on)
    link->processQueuedCommand();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"P01D000", "P02D000"}));
}

void tst_MpoMcuInterface::missingNodes()
{
    delete peer;
    peer = nullptr;
    MessageCapture capture;
    Mpo orphan("/dev/nosuch_drv", "PDA12TEST", Mpo::MPO_MCU_RX);
    QVERIFY(capture.contains("Serial device  \"/dev/ttymxc1\" doesn't exist!"));
    QVERIFY(capture.contains("---> Unable to open Linux device driver:  \"/dev/nosuch_drv\""));
    QVERIFY(orphan.driverHandle() < 0);
    QVERIFY(!orphan.openMcuPort());
    QVERIFY(!orphan.isBusyLineActive());
    QVERIFY(!orphan.sendCommand(Mpo::MPO_P_D, {}, 1));
    QCOMPARE(orphan.processTestCommand("x"), QStringLiteral("Error: MCU Port is not open!"));
    QVERIFY(!QFile::exists(root->path("/var/tmp/mtv410McuStat.txt")));
    peer = new MpoMcuPeer;
}

void tst_MpoMcuInterface::firmwareCheck_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("mcuVersion"); // empty: no answer
    QTest::addColumn<int>("flashExit");
    QTest::addColumn<QString>("flashed");       // empty: no flash
    QTest::addColumn<QString>("version");       // m_mcuSwVersion afterwards
    QTest::addColumn<bool>("statusFile");
    const QStringList files{"mcu_mtv410rx_V1.9.hex", "mcu_mtv410rx_V1.10.hex", "mcu_mtv410tx_V9.9.hex",
                            "mcu_mtv410rx_V2.0.HEX"};
    QTest::newRow("up to date") << files << QByteArray("V1.10") << 0 << QString() << "V1.10" << true;
    QTest::newRow("older, numeric order") << files << QByteArray("V1.9") << 0 << "V1.10" << "V1.10" << true;
    QTest::newRow("newer is replaced") << files << QByteArray("V1.11") << 0 << "V1.10" << "V1.10" << true;
    QTest::newRow("no answer") << files << QByteArray() << 0 << "V1.10" << "V1.10" << true;
    QTest::newRow("flash fails") << files << QByteArray("V1.9") << 1 << "V1.10" << "V1.9" << false;
    QTest::newRow("no file") << QStringList{"mcu_mtv410tx_V3.hex"} << QByteArray("V1.9") << 0 << QString() << "V1.9"
                             << true;
}

void tst_MpoMcuInterface::firmwareCheck()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, mcuVersion);
    QFETCH(int, flashExit);
    QFETCH(QString, flashed);
    QFETCH(QString, version);
    QFETCH(bool, statusFile);
    for (const QString &f : files)
        QVERIFY(root->writeFile("/norv/firmware/" + f, ":00000001FF\n"));
    QVERIFY(root->writeFile("/norv/firmware/sub/mcu_mtv410rx_V9.hex", ":00\n"));
    stubs->add("stm32flash", "", flashExit);
    QVERIFY(root->mkpath("/norv/bin"));
    QVERIFY(QFile::link(stubs->directory() + "/stm32flash", root->path("/norv/bin/stm32flash")));
    if (mcuVersion.isEmpty())
        peer->setResponder([](const QByteArray &, QByteArray &answer) {
            answer.clear();
            return true;
        });
    else
        peer->setFirmwareVersion(mcuVersion);
    makeLink(Mpo::MPO_MCU_RX, false);
    QCOMPARE(link->mcuSwVersion(), version);
    const QList<QStringList> calls = stubs->calls("stm32flash");
    if (flashed.isEmpty()) {
        QVERIFY(calls.isEmpty());
    } else {
        QCOMPARE(calls, QList<QStringList>{(QStringList{"-b", "115200", "-v", "-w",
                                                        root->path("/norv/firmware/mcu_mtv410rx_" + flashed + ".hex"),
                                                        root->path("/dev/ttymxc1")})});
        QVERIFY(KernelDriverSimulator::control("mtv410_drv state").endsWith("bootlog=1,0"));
    }
    QCOMPARE(QFile::exists(root->path("/var/tmp/mtv410McuStat.txt")), statusFile);
    if (statusFile)
        QCOMPARE(QString::fromLatin1(root->readFile("/var/tmp/mtv410McuStat.txt")).split('\n').value(11), version);
    // the port is closed again after the check; the creator opens it
    delete link;
    link = nullptr;
    if (!statusFile) { // the next start checks again
        peer->setFirmwareVersion("V1.10");
        makeLink(Mpo::MPO_MCU_RX, false);
        QVERIFY(QFile::exists(root->path("/var/tmp/mtv410McuStat.txt")));
    }
}

void tst_MpoMcuInterface::statusFile_contents()
{
    peer->setFirmwareVersion("V7");
    makeLink(Mpo::MPO_MCU_TX, false);
    const QStringList lines = QString::fromLatin1(root->readFile("/var/tmp/mtv410McuStat.txt")).split('\n');
    QCOMPARE(lines.size(), 13); // twelve lines, each ended by a line feed
    QCOMPARE(lines.at(0), QStringLiteral("[DATE]"));
    QVERIFY(QRegularExpression("^[A-Z][a-z]{2} [A-Z][a-z]{2} \\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}$").match(lines.at(1)).hasMatch());
    QCOMPARE(lines.mid(2, 8), (QStringList{"[APPLICATION]", "REVO1MFS", "[SERIAL_DEVICE]", "/dev/ttymxc1",
                                           "[DEVICE_DRIVER]", "/dev/mtv410_drv", "[DRIVER HANDLE]",
                                           QString::number(link->driverHandle())}));
    QCOMPARE(lines.mid(10, 3), (QStringList{"[SW VERSION]", "V7", ""}));
    // with the status file there, a new link neither asks the MCU nor writes the file
    peer->clearReceived();
    delete link;
    link = new Mpo("/dev/mtv410_drv", "OTHER", Mpo::MPO_MCU_TX);
    QVERIFY(link->mcuSwVersion().isEmpty());
    QVERIFY(peer->receivedLines().isEmpty());
    QVERIFY(root->readFile("/var/tmp/mtv410McuStat.txt").contains("REVO1MFS"));
}

QTEST_GUILESS_MAIN(tst_MpoMcuInterface)
#include "tst_mpomcuinterface.moc"
