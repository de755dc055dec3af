#include "fiberbenchjoin.h"
#include "fiberlinkrelay.h"
#include "fibercomminterface.h"
#include "opticsmodel.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The fiber between two units: their link ports pass frames while the sender's transmitter is
// lit, and the fibers' optics follow the controls.
class tst_FiberLinkRelay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void relay_data();
    void relay();
    void relay_everyByteUnchanged();
    void optics_data();
    void optics();
    void controls_refuseNonsense();
    void joinedOptics();
    void lightChange_passesWhatWasSentBefore_data();
    void lightChange_passesWhatWasSentBefore();

private:
    TempInstrumentRoot *root = nullptr;
    FiberLinkRelay *bench = nullptr;
    FiberCommInterface *unitA = nullptr;
    FiberCommInterface *unitB = nullptr;
};

void tst_FiberLinkRelay::init()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/dev"));
    bench = new FiberLinkRelay;
    QVERIFY(bench->start());
    QVERIFY(bench->linkAs(FiberLinkRelay::A, root->path("/dev/unitA")));
    QVERIFY(bench->linkAs(FiberLinkRelay::B, root->path("/dev/unitB")));
    unitA = new FiberCommInterface("unitA", 38400);
    unitB = new FiberCommInterface("unitB", 38400);
    QVERIFY(unitA->open());
    QVERIFY(unitB->open());
}

void tst_FiberLinkRelay::cleanup()
{
    delete unitA;
    delete unitB;
    delete bench;
    delete root;
}

void tst_FiberLinkRelay::relay_data()
{
    QTest::addColumn<bool>("litA");
    QTest::addColumn<bool>("litB");
    QTest::addColumn<bool>("cut");
    //                              litA    litB    cut
    QTest::newRow("both lit")    << true << true << false;
    QTest::newRow("only A lit")  << true << false << false;
    QTest::newRow("only B lit")  << false << true << false;
    QTest::newRow("dark")        << false << false << false;
    QTest::newRow("cut")         << true << true << true;
}

void tst_FiberLinkRelay::relay()
{
    QFETCH(bool, litA);
    QFETCH(bool, litB);
    QFETCH(bool, cut);
    bench->setTransmitterLit(FiberLinkRelay::A, litA);
    bench->setTransmitterLit(FiberLinkRelay::B, litB);
    bench->setCut(cut);
    QSignalSpy atB(unitB, &FiberCommInterface::messageAvailable);
    QSignalSpy atA(unitA, &FiberCommInterface::messageAvailable);
    QVERIFY(unitA->sendMessage("from A", "IDLE_MSG", 0));
    QVERIFY(unitB->sendMessage("from B", "IDLE_MSG", 0));
    // Every byte is passed or dropped: wait for the bench to have seen both frames.
    QTRY_COMPARE(bench->passedBytes(FiberLinkRelay::A) + bench->droppedBytes(FiberLinkRelay::A), qint64(24));
    QTRY_COMPARE(bench->passedBytes(FiberLinkRelay::B) + bench->droppedBytes(FiberLinkRelay::B), qint64(24));
    if (litA && !cut)
        QTRY_COMPARE(atB.size(), 1);
    if (litB && !cut)
        QTRY_COMPARE(atA.size(), 1);
    QTest::qWait(50);
    QCOMPARE(atB.size(), litA && !cut ? 1 : 0);
    QCOMPARE(atA.size(), litB && !cut ? 1 : 0);
    if (!atB.isEmpty())
        QCOMPARE(unitB->getReceivedMessage().message, QString("from A"));
    if (!atA.isEmpty())
        QCOMPARE(unitA->getReceivedMessage().message, QString("from B"));
}

void tst_FiberLinkRelay::relay_everyByteUnchanged()
{
    delete unitA;
    delete unitB;
    unitA = unitB = nullptr;
    bench->setTransmitterLit(FiberLinkRelay::A, true);
    const int a = ::open(QFile::encodeName(root->path("/dev/unitA")).constData(), O_RDWR | O_NOCTTY);
    const int b = ::open(QFile::encodeName(root->path("/dev/unitB")).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(a >= 0 && b >= 0);
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QCOMPARE(::write(a, all.constData(), size_t(all.size())), ssize_t(all.size()));
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < all.size() && timer.elapsed() < 5000) {
        pollfd p{b, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[512];
            const ssize_t n = ::read(b, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
        }
    }
    ::close(a);
    ::close(b);
    QCOMPARE(got, all);
}

void tst_FiberLinkRelay::optics_data()
{
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<int>("fiberFromA");
    QTest::addColumn<double>("lossA1310");
    QTest::addColumn<double>("lossB1550");
    //                           swapped fiber  A at 1310  B at 1550
    QTest::newRow("straight") << false << 1 << 1.5 << 0.75;
    QTest::newRow("swapped")  << true  << 2 << 2.5 << 0.25;
}

void tst_FiberLinkRelay::optics()
{
    QFETCH(bool, swapped);
    // Fiber 1: 1.5 dB at 1310, 0.25 dB at 1550; fiber 2: 2.5 dB at 1310, 0.75 dB at 1550.
    QVERIFY(bench->setAttenuationDb(1, 1310, 1.5));
    QVERIFY(bench->setAttenuationDb(1, 1550, 0.25));
    QVERIFY(bench->setAttenuationDb(2, 1310, 2.5));
    QVERIFY(bench->setAttenuationDb(2, 1550, 0.75));
    bench->setSwapped(swapped);
    QTEST(bench->fiberFrom(FiberLinkRelay::A), "fiberFromA");
    QCOMPARE(bench->fiberFrom(FiberLinkRelay::B), 3 - bench->fiberFrom(FiberLinkRelay::A));
    QTEST(bench->lossDb(FiberLinkRelay::A, 1310), "lossA1310");
    QTEST(bench->lossDb(FiberLinkRelay::B, 1550), "lossB1550");
    QCOMPARE(bench->lossDb(FiberLinkRelay::A, 1490), 0.0);
    bench->setCut(true);
    QVERIFY(std::isinf(bench->lossDb(FiberLinkRelay::A, 1310)));
}

void tst_FiberLinkRelay::controls_refuseNonsense()
{
    QVERIFY(!bench->setAttenuationDb(3, 1310, 1.0));
    QVERIFY(!bench->setAttenuationDb(1, 1310, std::nan("")));
    QVERIFY(!bench->setAttenuationDb(1, 1310, INFINITY));
    QVERIFY(bench->setLengthMetre(1234.5));
    QVERIFY(!bench->setLengthMetre(-1));
    QVERIFY(!bench->setLengthMetre(std::nan("")));
    QCOMPARE(bench->lengthMetre(), 1234.5);
}

namespace {
QVector<int> answerValues(OpticsModel &model, const QByteArray &line)
{
    QByteArray answer;
    if (!model.respond(line, answer))
        return {};
    QVector<int> values;
    const int comma = answer.indexOf(',');
    if (comma < 0)
        return values;
    for (const QByteArray &field : answer.mid(comma + 1).trimmed().split(','))
        values << int(field.toUInt(nullptr, 16));
    return values;
}
}

void tst_FiberLinkRelay::joinedOptics()
{
    OpticsModel a;
    OpticsModel b;
    joinThroughFiber(*bench, a, b);
    QVERIFY(bench->setAttenuationDb(1, 1310, 3.0));
    QVERIFY(bench->setAttenuationDb(2, 1310, 5.0));
    QSignalSpy atB(unitB, &FiberCommInterface::messageAvailable);

    // A's 1310 nm laser lit at full DAC (-3 dBm), the multiplexer not yet on the link.
    answerValues(a, "L1P2001,fff");
    answerValues(a, "L1O1001,45");
    QVERIFY(!a.linkTransmitterLit());
    QCOMPARE(answerValues(b, "C1C0"), QVector<int>{1});
    QVERIFY(unitA->sendMessage("dark", "IDLE_MSG", 0));
    QTRY_COMPARE(bench->droppedBytes(FiberLinkRelay::A), qint64(22));

    answerValues(a, "L0X1001,1");
    QVERIFY(a.linkTransmitterLit());
    QVERIFY(unitA->sendMessage("lit", "IDLE_MSG", 0));
    QTRY_COMPARE(atB.size(), 1);
    QCOMPARE(unitB->getReceivedMessage().message, QString("lit"));

    // B's meter sees A's light through fiber 1, after a swap through fiber 2.
    QCOMPARE(answerValues(b, "D1M0").value(2), OpticsModel::adcForDbm(-6.0));
    bench->setSwapped(true);
    QCOMPARE(answerValues(b, "D1M0").value(2), OpticsModel::adcForDbm(-8.0));
    // A sees nothing: B is dark.
    QCOMPARE(answerValues(a, "C1C0"), QVector<int>{0});

    // A's laser modulated at 2000 Hz: B's sample block carries line 49 (naive DFT as the oracle).
    answerValues(a, "L1S4001,4e20");
    const QVector<int> block = answerValues(b, "P1M0");
    QCOMPARE(block.size(), 258);
    int peak = 0;
    double best = 0;
    for (int k = 1; k < 128; ++k) {
        double re = 0, im = 0;
        for (int s = 0; s < 256; ++s) {
            re += block.at(2 + s) * std::cos(2 * M_PI * k * s / 256);
            im -= block.at(2 + s) * std::sin(2 * M_PI * k * s / 256);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            peak = k;
        }
    }
    QCOMPARE(peak, 49);

    // 1000 m of index 1.5: 2 x 1000 x 1.5 / 0.299792458 ns = 10006.92 ns, in 0.1 ns.
    QVERIFY(bench->setLengthMetre(1000));
    QVERIFY(bench->setRefractionIndex(1.5));
    QCOMPARE(answerValues(a, "G1T4001,a"), QVector<int>{100069});
    QVERIFY(!bench->setRefractionIndex(0.5));

    bench->setCut(true);
    QCOMPARE(answerValues(b, "C1C0"), QVector<int>{0});
    QVERIFY(unitA->sendMessage("cut", "IDLE_MSG", 0));
    QTRY_COMPARE(bench->droppedBytes(FiberLinkRelay::A), qint64(22 + 21));
    QCOMPARE(atB.size(), 1);
}

// A bench held up on a loaded machine reads a frame after the unit has changed its light: the
// frame still goes by the light it was sent with.
void tst_FiberLinkRelay::lightChange_passesWhatWasSentBefore_data()
{
    QTest::addColumn<QByteArray>("before"); // the multiplexer when the frame is sent
    QTest::addColumn<QByteArray>("after");  // the command that follows before the bench reads
    QTest::addColumn<bool>("arrives");
    QTest::newRow("sent lit, then dark") << QByteArray("L0X1001,1") << QByteArray("L0X1001,0") << true;
    QTest::newRow("sent lit, then laser off") << QByteArray("L0X1001,1") << QByteArray("L1O1001,44") << true;
    QTest::newRow("sent lit, then the fiber cut") << QByteArray("L0X1001,1") << QByteArray("cut") << true;
    QTest::newRow("sent dark, then lit") << QByteArray("L0X1001,0") << QByteArray("L0X1001,1") << false;
}

void tst_FiberLinkRelay::lightChange_passesWhatWasSentBefore()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, arrives);
    OpticsModel a;
    OpticsModel b;
    joinThroughFiber(*bench, a, b);
    QSignalSpy atB(unitB, &FiberCommInterface::messageAvailable);
    answerValues(a, "L1P2001,fff");
    answerValues(a, "L1O1001,45");
    answerValues(a, before);
    QVERIFY(bench->setHoldUpMs(3000));
    QVERIFY(unitA->sendMessage("frame", "IDLE_MSG", 0));
    // the frame waits on the line, not yet read by the bench
    QTRY_COMPARE(bench->unreadBytes(FiberLinkRelay::A), qint64(23));
    if (after == "cut")
        bench->setCut(true);
    else
        answerValues(a, after);
    QTRY_COMPARE(bench->passedBytes(FiberLinkRelay::A) + bench->droppedBytes(FiberLinkRelay::A), qint64(23));
    if (arrives) {
        QTRY_COMPARE(atB.size(), 1);
        QCOMPARE(unitB->getReceivedMessage().message, QString("frame"));
    } else {
        QCOMPARE(bench->droppedBytes(FiberLinkRelay::A), qint64(23));
        QTest::qWait(100);
        QCOMPARE(atB.size(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_FiberLinkRelay)
#include "tst_fiberlinkrelay.moc"
