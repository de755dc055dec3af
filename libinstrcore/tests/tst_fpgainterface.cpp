#include "commandstubs.h"
#include "fpgainterface.h"
#include "fpgapeer.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QSignalSpy>
#include <QTest>

// The FPGA register link against the simulated FPGA on a pseudo-terminal.
class tst_FpgaInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeAndRead();
    void scriptedAnswers_data();
    void scriptedAnswers();
    void sendCommand_appendsToCallersValues();
    void ringRead_foldsAndWraps_data();
    void ringRead_foldsAndWraps();
    void ringRead_refusesBadBounds();
    void missingTty_warnsAndDoesNotOpen();
    void load_checksExitStatus_data();
    void load_checksExitStatus();
    void silentFpga_givesCode2();
    void lostLine_isOpenedAgainByTheNextAccess();

private:
    TempInstrumentRoot *root = nullptr;
    CommandStubs *stubs = nullptr;
    FpgaPeer *peer = nullptr;
    FpgaInterface *fpga = nullptr;
};

void tst_FpgaInterface::init()
{
    root = new TempInstrumentRoot;
    stubs = new CommandStubs;
    stubs->add("stty");
    peer = new FpgaPeer;
    QVERIFY(peer->start());
    QVERIFY(peer->linkAs("/dev/ttymxc1"));
    fpga = new FpgaInterface("ttymxc1");
    QVERIFY(fpga->open());
}

void tst_FpgaInterface::cleanup()
{
    delete fpga;
    delete peer;
    delete stubs;
    delete root;
}

void tst_FpgaInterface::writeAndRead()
{
    QCOMPARE(stubs->calls("stty"), QList<QStringList>{(QStringList{"-F", root->path("/dev/ttymxc1"), "921600", "-echo"})});
    fpga->write(0x20, 0x1A2B);
    QCOMPARE(fpga->lastError(), 0);
    QCOMPARE(peer->registerValue(0x20), 0x1A2Bu);
    QCOMPARE(fpga->read(0x20, 0xFFFF), 0x1A2Bu);
    QCOMPARE(fpga->read(0x20, 0xF), 0xBu);
    QVector<unsigned int> block{7};
    QCOMPARE(fpga->readBlock(0x100, 3, 0xFFFF, block), 4);
    QCOMPARE(block, (QVector<unsigned int>{7, 0x100, 0x101, 0x102}));
    QCOMPARE(peer->receivedLines(), (QList<QByteArray>{"w 20 1a2b", "r 20", "r 20", "r 100 3"}));
}

void tst_FpgaInterface::scriptedAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<uint>("value");
    QTest::newRow("value and line end") << QByteArray("r 5\r1A2B\r\n") << 0 << 0x1A2Bu;
    QTest::newRow("0x prefix, blanks") << QByteArray("r 5\r 0x1a2b \n") << 0 << 0x1A2Bu;
    QTest::newRow("echo only") << QByteArray("r 5\r") << 0 << 0u;
    QTest::newRow("no echo") << QByteArray("R 5\r1A2B\r\n") << 4 << 0u;
    QTest::newRow("not hex") << QByteArray("r 5\r1A2B,xyz\r\n") << 8 << 0u;
    QTest::newRow("both") << QByteArray("x 5\rqq\r\n") << 12 << 0u;
}

void tst_FpgaInterface::scriptedAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, error);
    QFETCH(uint, value);
    peer->setResponder([answer](const QByteArray &, QByteArray &out) {
        out = answer;
        return true;
    });
    MessageCapture capture;
    QCOMPARE(fpga->read(5, 0xFFFFFFFF), value);
    QCOMPARE(fpga->lastError(), error);
    if (error)
        QCOMPARE(capture.matching(QStringLiteral("\"r 5\r\" caused error code: %1. Response values are skipped.").arg(error)).size(), 1);
}

void tst_FpgaInterface::sendCommand_appendsToCallersValues()
{
    QVector<unsigned int> values{1, 2};
    QCOMPARE(fpga->sendCommandAndGetResponse("r 10 2\r", values), 4);
    QCOMPARE(values, (QVector<unsigned int>{1, 2, 0x00100010, 0x00110011}));
}

void tst_FpgaInterface::ringRead_foldsAndWraps_data()
{
    QTest::addColumn<uint>("readAddress");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("cyclic");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QVector<quint16>>("words");
    QTest::newRow("at max starts at min") << 0xFFF8u << 3 << true << QList<QByteArray>{"r 8000 3"}
                                          << QVector<quint16>{0x8000, 0x8001, 0x8002};
    QTest::newRow("wraps at the end") << 0xFFF6u << 4 << true << QList<QByteArray>{"r fff6 2", "r 8000 2"}
                                      << QVector<quint16>{0xFFF6, 0xFFF7, 0x8000, 0x8001};
    QTest::newRow("linear read is cut") << 0xFFEEu << 50 << false << QList<QByteArray>{"r ffee a"}
                                        << QVector<quint16>{0xFFEE, 0xFFEF, 0xFFF0, 0xFFF1, 0xFFF2,
                                                            0xFFF3, 0xFFF4, 0xFFF5, 0xFFF6, 0xFFF7};
}

void tst_FpgaInterface::ringRead_foldsAndWraps()
{
    QFETCH(uint, readAddress);
    QFETCH(int, count);
    QFETCH(bool, cyclic);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QVector<quint16>, words);
    QVector<quint16> out{9, 9};
    const quint32 n = cyclic ? fpga->readRamBlock16WideCyclic(0x8000, 0xFFF8, readAddress, count, out)
                             : fpga->readRamBlock16Wide(0x8000, 0xFFF8, readAddress, quint32(count), out);
    QCOMPARE(n, quint32(words.size()));
    QCOMPARE(out, words); // only the low 16 bits of each register
    QCOMPARE(peer->receivedLines(), commands);
}

void tst_FpgaInterface::ringRead_refusesBadBounds()
{
    MessageCapture capture;
    QVector<quint16> out{1};
    QCOMPARE(fpga->readRamBlock16WideCyclic(0x8000, 0xFFF8, 0xFFF9, 4, out), 0u);
    QVERIFY(capture.matching("readAddress is out of range.").size() == 1);
    QCOMPARE(fpga->readRamBlock16WideCyclic(0x9000, 0x8000, 0x8800, 4, out), 0u);
    QVERIFY(capture.matching("maxAddress is less than minAddress.").size() == 1);
    QCOMPARE(out, QVector<quint16>{1});
    QVERIFY(peer->receivedLines().isEmpty());
}

void tst_FpgaInterface::missingTty_warnsAndDoesNotOpen()
{
    MessageCapture capture;
    FpgaInterface missing("ttymxc5");
    QCOMPARE(capture.matching("Serial port \"ttymxc5\" doesn't exist! No communication with FPGA!").size(), 1);
    QVERIFY(capture.messages().first().startsWith(
        "(WRN) [") && capture.messages().first().contains("]  > FpgaInterface::FpgaInterface(const QString&, QObject*): "));
    QVERIFY(!missing.open());
    QCOMPARE(capture.matching("Failed to open FPGA serial port: \"ttymxc5\" / error code: ").size(), 1);
}

void tst_FpgaInterface::load_checksExitStatus_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("result");
    QTest::newRow("success") << 0 << true << true;
    QTest::newRow("failure") << 1 << true << false;
    QTest::newRow("no tool") << 0 << false << false;
}

void tst_FpgaInterface::load_checksExitStatus()
{
    QFETCH(int, exitCode);
    QFETCH(bool, installed);
    QFETCH(bool, result);
    if (installed) {
        stubs->add("fpgaPSflash", "", exitCode);
        QVERIFY(root->mkpath("/norv/bin"));
        QVERIFY(QFile::link(stubs->directory() + "/fpgaPSflash", root->path("/norv/bin/fpgaPSflash")));
    }
    MessageCapture capture;
    QCOMPARE(fpga->load("/norv/data/fpga.rbf"), result);
    if (installed)
        QCOMPARE(stubs->calls("fpgaPSflash"), QList<QStringList>{QStringList{root->path("/norv/data/fpga.rbf")}});
    QCOMPARE(capture.matching("Loading FPGA image \"/norv/data/fpga.rbf\" failed").size(), result ? 0 : 1);
}

// Waits the link's answer time-out, shortened for the test.
void tst_FpgaInterface::silentFpga_givesCode2()
{
    peer->setResponder([](const QByteArray &, QByteArray &out) {
        out.clear();
        return true;
    });
    QCOMPARE(fpga->responseTimeoutMs(), FpgaInterface::ResponseTimeoutMs);
    fpga->setResponseTimeoutMs(300);
    MessageCapture capture;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(fpga->read(0x20, 0xFFFF), 0u);
    QVERIFY(timer.elapsed() >= 300);
    QVERIFY(timer.elapsed() < FpgaInterface::ResponseTimeoutMs);
    QCOMPARE(fpga->lastError(), 2);
    QCOMPARE(capture.matching("\"r 20\r\" caused error code: 2. Response values are skipped.").size(), 1);
}

// The FPGA's end of the line goes away and comes back on a new pseudo-terminal at the same path:
// the accesses in between fail (and say so), the first one after opens the line again and says
// it was restored; a line closed by its user stays closed.
void tst_FpgaInterface::lostLine_isOpenedAgainByTheNextAccess()
{
    QSignalSpy restored(fpga, &FpgaInterface::lineRestored);
    QVERIFY(fpga->write(0x20, 1));
    peer->stop();
    QVERIFY(!fpga->write(0x20, 2));
    QVERIFY(fpga->lastError() != 0);
    QCOMPARE(fpga->read(0x20, 0xFFFF), 0u);
    QCOMPARE(fpga->lastError(), int(FpgaInterface::NotOpen));
    QVERIFY(!fpga->isOpen());

    FpgaPeer back;
    QVERIFY(back.start());
    QVERIFY(back.linkAs("/dev/ttymxc1"));
    QVERIFY(fpga->write(0x20, 3));
    QCOMPARE(restored.count(), 1);
    QCOMPARE(back.registerValue(0x20), 3u);
    QCOMPARE(fpga->read(0x20, 0xFFFF), 3u);
    QCOMPARE(restored.count(), 1);

    fpga->close();
    QVERIFY(!fpga->write(0x20, 4));
    QCOMPARE(fpga->lastError(), int(FpgaInterface::NotOpen));
    QVERIFY(back.receivedLines().size() == 2);
}

QTEST_GUILESS_MAIN(tst_FpgaInterface)
#include "tst_fpgainterface.moc"
