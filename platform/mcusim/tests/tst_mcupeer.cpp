#include "mcupeer.h"
#include "opticsmodel.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QFileInfo>
#include <QTest>

#include <cmath>
#include <limits>

// The MCU peer as the program under test sees it: bytes on the slave side of its line.
class tst_McuPeer : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void sampleBlock_has258Values();
    void linkInInstrumentRoot();
    void servedRun_keepsTheLatestLines();
    void returnLossHead_data();
    void returnLossHead();

private:
    static QByteArray exchange(McuPeer &peer, const QByteArray &line);
};

QByteArray tst_McuPeer::exchange(McuPeer &peer, const QByteArray &line)
{
    return exchangeOnSlave(peer.slavePath(), line);
}

void tst_McuPeer::answers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("temperature") << QByteArray("S1T0\r") << QByteArray("S1A2001,160\n");
    QTest::newRow("plain ack") << QByteArray("L2P2001,3e8\r") << QByteArray("L2A0\n");
    QTest::newRow("version") << QByteArray("S1V0\r") << QByteArray("S1A1001,V9\n");
    QTest::newRow("laser count") << QByteArray("L0A0\r") << QByteArray("L0A4001,2a\n");
}

void tst_McuPeer::answers()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    McuPeer peer;
    QVERIFY(peer.start());
    QCOMPARE(exchange(peer, line), answer);
    QCOMPARE(peer.receivedLines().value(0), line.chopped(1));
}

void tst_McuPeer::sampleBlock_has258Values()
{
    McuPeer peer;
    QVERIFY(peer.start());
    const QByteArray answer = exchange(peer, "P1M0\r");
    QVERIFY(answer.startsWith("P1A4102,3,0,"));
    QCOMPARE(answer.trimmed().mid(8).split(',').size(), 258);
}

void tst_McuPeer::linkInInstrumentRoot()
{
    TempInstrumentRoot root;
    {
        McuPeer peer;
        QVERIFY(peer.start());
        QVERIFY(peer.linkAs("/dev/ttymxc1"));
        QCOMPARE(QFileInfo(root.path("/dev/ttymxc1")).symLinkTarget(), peer.slavePath());
    }
    QVERIFY(!QFileInfo::exists(root.path("/dev/ttymxc1")));
}

// A simulator program's peer serves a whole run: it keeps only its latest lines, while the count
// of lines received goes on (the programs wait on it).
void tst_McuPeer::servedRun_keepsTheLatestLines()
{
    McuPeer peer;
    peer.keepLatestLines(3);
    QVERIFY(peer.start());
    for (int i = 0; i < 8; ++i)
        QCOMPARE(exchange(peer, "S" + QByteArray::number(i) + "T0\r").left(2), "S" + QByteArray::number(i));
    QVERIFY(peer.waitForLines(8, 100));
    QCOMPARE(peer.receivedLines(), (QList<QByteArray>{"S5T0", "S6T0", "S7T0"}));
    peer.clearReceived();
    QVERIFY(!peer.waitForLines(1, 50));
    QCOMPARE(exchange(peer, "S1T0\r"), QByteArray("S1A2001,160\n"));
    QVERIFY(peer.waitForLines(1, 100));
    QCOMPARE(peer.receivedLines(), QList<QByteArray>{"S1T0"});
}

void tst_McuPeer::returnLossHead_data()
{
    QTest::addColumn<double>("reflectanceDb");
    QTest::addColumn<int>("adc1");
    // laser 1 at full DAC: -3 dBm; the coupler returns -60 dB, the fiber end the rest
    QTest::newRow("no reflection") << -std::numeric_limits<double>::infinity() << 5;
    QTest::newRow("open connector") << -14.7 << int(std::lround(std::pow(10.0, (-3.0 - 14.7 + 70.0) / 10.0) + 5.0));
    QTest::newRow("-50 dB") << -50.0 << int(std::lround(std::pow(10.0, (-3.0 - 50.0 + 70.0) / 10.0) + 5.0));
}

void tst_McuPeer::returnLossHead()
{
    QFETCH(double, reflectanceDb);
    QFETCH(int, adc1);
    OpticsModel optics;
    optics.setReturnLossHead(true);
    optics.setFiberEndReflectanceDb(reflectanceDb);
    QByteArray answer;
    for (const QByteArray line : {"L1P2001,fff", "T1S1004,1,0,0,0", "T1O1001,45"})
        QVERIFY(optics.respond(line, answer));
    QVERIFY(optics.respond("L0A0", answer));
    QCOMPARE(answer, QByteArray("L0A4001,1\n"));
    QVERIFY(optics.respond("D1M0", answer));
    const QList<QByteArray> words = answer.trimmed().mid(8).split(',');
    QCOMPARE(words.size(), 12);
    QVERIFY(qAbs(words.at(2).toInt(nullptr, 16) - adc1) <= 1);
    // the dark lasers read as no light
    QCOMPARE(words.at(5).toInt(nullptr, 16), 1);
    // the zeroing answers with its offset
    QVERIFY(optics.respond("P1D0", answer));
    QVERIFY(answer.startsWith("P1A4001,"));
}

QTEST_APPLESS_MAIN(tst_McuPeer)
#include "tst_mcupeer.moc"
