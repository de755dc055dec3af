#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QTest>

#include <fcntl.h>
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

QTEST_GUILESS_MAIN(tst_MpoMcuPeer)
#include "tst_mpomcupeer.moc"
