#include "kerneldriverstandin.h"
#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"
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
    void trigger_raisesTheBusyLineBeforeItsAnswer();
};

namespace {
QByteArray exchange(MpoMcuPeer &peer, const QByteArray &line)
{
    return exchangeOnSlave(peer.slavePath(), line);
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
    // one request on the node: its text; answered with "OK" once the line has been looked at
    bool answeredEarly = false;
    const auto request = [&] {
        pollfd p{node, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return QByteArray("none");
        const int client = ::accept(node, nullptr, nullptr);
        char text[256];
        const ssize_t got = ::recv(client, text, sizeof(text), 0);
        answeredEarly = answeredEarly || ::poll(&answer, 1, 100) != 0;
        (void)!::send(client, "OK", 2, MSG_NOSIGNAL);
        ::close(client);
        return got > 0 ? QByteArray(text, int(got)) : QByteArray();
    };
    QCOMPARE(::write(line, "P01M000\r", 8), ssize_t(8));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 1"));
    QVERIFY2(!answeredEarly, "the trigger was answered before the busy line was up");
    char text[64];
    QCOMPARE(::poll(&answer, 1, 5000), 1);
    const ssize_t got = ::read(line, text, sizeof(text));
    QCOMPARE(QByteArray(text, int(std::max<ssize_t>(got, 0))), QByteArray("P01A000\n"));
    QCOMPARE(request(), QByteArray("mtv410_drv set busy 0"));
    ::close(line);
    ::close(node);
}

QTEST_GUILESS_MAIN(tst_MpoMcuPeer)
#include "tst_mpomcupeer.moc"
