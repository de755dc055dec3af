#include "mcupeer.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QFileInfo>
#include <QTest>

// The MCU peer as the program under test sees it: bytes on the slave side of its line.
class tst_McuPeer : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void sampleBlock_has258Values();
    void linkInInstrumentRoot();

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

QTEST_APPLESS_MAIN(tst_McuPeer)
#include "tst_mcupeer.moc"
