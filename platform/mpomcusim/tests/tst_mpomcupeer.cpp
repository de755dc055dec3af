#include "kerneldriverstandin.h"
#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"
#include "photodiodearray.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QTest>

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The MPO MCU peer on the slave side of its line, with the simulated kernel driver for the
// busy line.
class tst_MpoMcuPeer : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void busyLine_isHeldWhileWorking();
    void hold_keepsTheBusyLineUpAfterAnswers();
    void trigger_raisesTheBusyLineBeforeItsAnswer();
    void atomicCommand_withoutWorkWaitsForNoDriverAnswer_data();
    void atomicCommand_withoutWorkWaitsForNoDriverAnswer();
    void photodiodeArray_controlLines_data();
    void photodiodeArray_controlLines();
};

namespace {
QByteArray exchange(MpoMcuPeer &peer, const QByteArray &line)
{
    return exchangeOnSlave(peer.slavePath(), line);
}

// What comes next on a descriptor within 5 s: "none" when nothing came, "closed" at its end.
QByteArray nextOn(int fd, bool packet)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1)
        return QByteArray("none");
    char text[256];
    const ssize_t got = packet ? ::recv(fd, text, sizeof(text), 0) : ::read(fd, text, sizeof(text));
    return got > 0 ? QByteArray(text, int(got)) : QByteArray("closed");
}
} // namespace

void tst_MpoMcuPeer::answers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("version") << QByteArray("S01V000\r") << QByteArray("S01A000,V2.1\n");
    QTest::newRow("atomic") << QByteArray("L42C002,ff,10\r") << QByteArray("L42A000\n");
    QTest::newRow("temperature") << QByteArray("S01T000\r") << QByteArray("S01A001,65\n");
    QTest::newRow("test command") << QByteArray("help me\r") << QByteArray("OK help me\n");
}

void tst_MpoMcuPeer::answers()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    TempInstrumentRoot root;
    MpoMcuPeer peer;
    QVERIFY(peer.start());
    QCOMPARE(exchange(peer, line), answer);
}

void tst_MpoMcuPeer::busyLine_isHeldWhileWorking()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    MpoMcuPeer peer;
    peer.setWorkMs(300);
    QVERIFY(peer.start());
    const int fd = ::open(QFile::encodeName(peer.slavePath()).constData(), O_RDWR | O_NOCTTY);
    (void)!::write(fd, "P01M000\r", 8);
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("mtv410_drv state").startsWith("busy=1"), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("mtv410_drv state").startsWith("busy=0"), 2000);
    ::close(fd);
}

// Held, the MCU's busy line is up at once and stays up after its answers (a trigger's and an
// atomic command's); released, it drops, and the next command raises and drops it as before.
void tst_MpoMcuPeer::hold_keepsTheBusyLineUpAfterAnswers()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    MpoMcuPeer peer;
    peer.setWorkMs(20);
    QVERIFY(peer.start());
    const auto busy = [] { return KernelDriverSimulator::control("mtv410_drv state").startsWith("busy=1"); };
    peer.holdBusy(true);
    QVERIFY(busy());
    QCOMPARE(exchange(peer, "L42C002,ff,10\r"), QByteArray("L42A000\n"));
    QCOMPARE(exchange(peer, "P01M000\r"), QByteArray("P01A000\n"));
    // the lines are worked on one after the other: answered, the temperature read comes after
    // the trigger's work and its drop of the line
    QCOMPARE(exchange(peer, "S01T000\r"), QByteArray("S01A001,65\n"));
    QVERIFY(busy());
    peer.holdBusy(false);
    QVERIFY(!busy());
    QCOMPARE(exchange(peer, "P01M000\r"), QByteArray("P01A000\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!busy(), 2000);
}

void tst_MpoMcuPeer::trigger_raisesTheBusyLineBeforeItsAnswer()
{
    // The test plays the kernel driver: the peer's request to raise the busy line comes, and is
    // answered, before the trigger's acknowledgement, as the MCU raises the line before it answers.
    TempInstrumentRoot root;
    const int node = listenAsKernelDriver(root);
    QVERIFY(node >= 0);
    MpoMcuPeer peer;
    peer.setWorkMs(0);
    QVERIFY(peer.start());
    const int line = ::open(QFile::encodeName(peer.slavePath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(line >= 0);
    pollfd answer{line, POLLIN, 0};
    // one request: its text; answered with "OK" once the line has been looked at. The
    // connection is served as the driver serves it, kept for the next request: the peer posts
    // the drop on it without waiting, so a stand-in that closed it after one answer could lose
    // a drop that came before the close.
    bool answeredEarly = false;
    int client = -1;
    const auto request = [&] {
        if (client < 0) {
            pollfd p{node, POLLIN, 0};
            if (::poll(&p, 1, 5000) != 1)
                return QByteArray("none");
            client = ::accept(node, nullptr, nullptr);
        }
        const QByteArray text = nextOn(client, true);
        answeredEarly = answeredEarly || ::poll(&answer, 1, 100) != 0;
        (void)!::send(client, "OK", 2, MSG_NOSIGNAL);
        return text;
    };
    QCOMPARE(::write(line, "P01M000\r", 8), ssize_t(8));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 1"));
    QVERIFY2(!answeredEarly, "the trigger was answered before the busy line was up");
    QCOMPARE(nextOn(line, false), QByteArray("P01A000\n"));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 0"));
    ::close(client);
    ::close(line);
    ::close(node);
}

void tst_MpoMcuPeer::atomicCommand_withoutWorkWaitsForNoDriverAnswer_data()
{
    QTest::addColumn<bool>("scripted");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("built-in answer") << false << QByteArray("S01A001,65\n");
    QTest::newRow("scripted answer") << true << QByteArray("S01A001,2a\n");
}

void tst_MpoMcuPeer::atomicCommand_withoutWorkWaitsForNoDriverAnswer()
{
    // The test plays the kernel driver. An atomic command without work time is answered without
    // the peer waiting for the driver: on the first command (the line's state unknown) the raise
    // and the drop come on one connection before the driver answered either (a peer that waited
    // would give the connection up after its time-out); once the peer has dropped the line,
    // such a command leaves the line alone: the next request is the trigger's raise.
    QFETCH(bool, scripted);
    QFETCH(QByteArray, answer);
    TempInstrumentRoot root;
    const int node = listenAsKernelDriver(root);
    QVERIFY(node >= 0);
    MpoMcuPeer peer;
    peer.setAtomicWorkMs(0);
    if (scripted) {
        peer.setResponder([](const QByteArray &line, QByteArray &text) {
            if (line != "S01T000")
                return false;
            text = "S01A001,2a\n";
            return true;
        });
    }
    QVERIFY(peer.start());
    const int line = ::open(QFile::encodeName(peer.slavePath()).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(line >= 0);
    const auto lineAnswer = [line] { return nextOn(line, false); };
    QCOMPARE(::write(line, "S01T000\r", 8), ssize_t(8));
    pollfd p{node, POLLIN, 0};
    QCOMPARE(::poll(&p, 1, 5000), 1);
    const int client = ::accept(node, nullptr, nullptr);
    QVERIFY(client >= 0);
    const auto request = [client] { return nextOn(client, true); };
    const auto ok = [client] { (void)!::send(client, "OK", 2, MSG_NOSIGNAL); };
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 1"));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 0"));
    ok();
    ok();
    QCOMPARE(lineAnswer(), answer);
    QCOMPARE(::write(line, "S01T000\r", 8), ssize_t(8));
    QCOMPARE(lineAnswer(), answer);
    QCOMPARE(::write(line, "P01M000\r", 8), ssize_t(8));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 1"));
    ok();
    QCOMPARE(lineAnswer(), QByteArray("P01A000\n"));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 0"));
    ok();
    // every request came on the first connection: none was left without an answer
    pollfd again{node, POLLIN, 0};
    QCOMPARE(::poll(&again, 1, 0), 0);
    ::close(client);
    ::close(line);
    ::close(node);
}

void tst_MpoMcuPeer::photodiodeArray_controlLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("command"); // then sent to the array
    QTest::addColumn<QByteArray>("reply");   // what it answers (empty: nothing)
    QTest::newRow("status") << "pda status 1" << "OK" << QByteArray("P00c000") << QByteArray("P00A001,1\n");
    QTest::newRow("positions") << "pda positions 11 1 2 3" << "OK" << QByteArray("P00L000")
                               << QByteArray("P00A004,b,1,2,3\n");
    QTest::newRow("values") << "pda values 3 40 300 40" << "OK" << QByteArray("P00r000")
                            << QByteArray("P00A004,3,28,12c,28\n");
    QTest::newRow("offsets") << "pda offsets" + QString(" 7").repeated(48) << "OK" << QByteArray("P00k000")
                             << QByteArray("P00A030" + QByteArray(",7").repeated(48) + "\n");
    QTest::newRow("silent values") << "pda silent r on" << "OK" << QByteArray("P00r000") << QByteArray();
    QTest::newRow("refused positions") << "pda nack L on" << "OK" << QByteArray("P00L000")
                                       << QByteArray("P00N00D,c,1,2,3,4,5,6,7,8,9,a,b,c\n");
    QTest::newRow("silent end mark") << "pda silent E on" << "OK" << QByteArray("S01E001,3") << QByteArray();
    // refused lines change nothing
    const QByteArray healthyStatus("P00A001,0\n");
    QTest::newRow("unknown letter") << "pda nack x on" << "ERR nack: one of E K C k c L r, then on or off"
                                    << QByteArray("P00c000") << healthyStatus;
    QTest::newRow("not on or off") << "pda silent c maybe" << "ERR silent: one of E K C k c L r, then on or off"
                                   << QByteArray("P00c000") << healthyStatus;
    QTest::newRow("status not a number") << "pda status one" << "ERR pda: status, positions, values, offsets, silent, nack, reset or state"
                                         << QByteArray("P00c000") << healthyStatus;
    QTest::newRow("values empty") << "pda values" << "ERR values: numbers" << QByteArray("P00c000") << healthyStatus;
    QTest::newRow("values not numbers") << "pda values 3 x" << "ERR values: numbers" << QByteArray("P00c000")
                                        << healthyStatus;
    QTest::newRow("offsets too few") << "pda offsets 1 2" << "ERR offsets: 48 numbers" << QByteArray("P00c000")
                                     << healthyStatus;
    QTest::newRow("state") << "pda state" << "OK status=0 positions=12,1,2,3,4,5,6,7,8,9,10,11,12 values="
                                             + QString("3,40,400,40,").repeated(12).chopped(1) + " silent= nack="
                           << QByteArray("P00c000") << healthyStatus;
    QTest::newRow("not the array's") << "leak off" << "(not handled)" << QByteArray("P00c000") << healthyStatus;
}

// The array's faults as the control socket of mpomcusim sets them: each line a healthy array
// takes, and what the array answers after it.
void tst_MpoMcuPeer::photodiodeArray_controlLines()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    PhotodiodeArrayModel array;
    QString got;
    const bool handled = array.control(line.split(' '), got);
    QCOMPARE(handled ? got : QString("(not handled)"), answer);
    QByteArray sent;
    QVERIFY(array.respond(command, sent));
    QCOMPARE(sent, reply);
    // reset: healthy again
    QVERIFY(array.control({"pda", "reset"}, got));
    QVERIFY(array.respond("P00c000", sent));
    QCOMPARE(sent, QByteArray("P00A001,0\n"));
}

QTEST_GUILESS_MAIN(tst_MpoMcuPeer)
#include "tst_mpomcupeer.moc"
