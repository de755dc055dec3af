#include "mpotier1pair.h"

#include <QTest>

#include <cmath>

using MpoTest::waitFor;

namespace {
const QString &receiverApp = MpoTier1Pair::receiverApp;
const QString &sourceApp = MpoTier1Pair::sourceApp;
} // namespace

// The MPO Tier 1 test end to end: the receiver on one simulated MPO instrument, the source side
// on the other, their MPO ports joined by the link model and their fiber-link ports by the
// bench's relay, which passes what the link model's light carries. The units find each other
// by that light; the source side asks for a reference and a test and shows the receiver's
// results.
class tst_MpoTier1Pair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void referenceAndTest_fromTheSourceSide();
    void anotherCable_isFoundByItsLight();
    void testAskedForAsTheLinkGoes_runsOnceItIsBack_data();
    void testAskedForAsTheLinkGoes_runsOnceItIsBack();
    void killedPartner_resyncsAfterItsRestart();

private:
    bool requestTest() { return pair.requestTest(); }
    bool testDone() { return pair.testDone(); }
    QString bothIn(const QString &state, int timeoutMs = 30000) { return pair.bothIn(state, timeoutMs); }
    MpoTier1Pair pair;
    MpoUnit &receiver = pair.receiver;
    MpoUnit &source = pair.source;
    std::unique_ptr<MpoLink> &link = pair.link;
};

void tst_MpoTier1Pair::initTestCase()
{
    const QString error = pair.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_MpoTier1Pair::cleanupTestCase()
{
    pair.stop();
}

void tst_MpoTier1Pair::referenceAndTest_fromTheSourceSide()
{
    const QString idle = bothIn("MeasIdle");
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    QCOMPARE(source.value(sourceApp, "/FIB_POL_TYPE").toInt(), 1);
    QCOMPARE(source.value(sourceApp, "/CURR_TIA_CHAN").toInt(), 1);
    QCOMPARE(source.value(sourceApp, "/INST_CNCT").toBool(), true);
    QVERIFY(source.mcuLines("L00C001").contains("L00C001,5"));
    QCOMPARE(source.value(sourceApp, "/INST_SYNC").toBool(), true);
    QCOMPARE(source.value(sourceApp, "/TEST_CFG_NAME"), receiver.value(receiverApp, "/TEST_CFG_NAME"));
    QCOMPARE(source.value(sourceApp, "/TEST_CFG_AVLB").toBool(), true);

    // The reference over the trace cords alone, the test over the link.
    QVERIFY(link->setLengthMetre(0.0));
    QCOMPARE(source.command(sourceApp, ":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }),
             qPrintable(receiver.log(receiverApp).right(4000)));
    QVERIFY2(waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 30000),
             qPrintable(receiver.log(receiverApp).right(4000)));
    QString state = bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    // The idle exchange goes on after the reference: neither unit loses the other.
    state = pair.bothStayIn("MeasIdle", 5000);
    QVERIFY2(state.isEmpty(), qPrintable(state));

    QCOMPARE(receiver.call(receiverApp, "/SENS_REF_LIST", "getValue", {"MMF-Delay"}).toString(), QStringLiteral("0"));
    QVERIFY(link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(link->setLossDb(3, 850, 1.5));
    QVERIFY(link->setLossDb(7, 1300, 2.0));
    // The request travels with the next idle acknowledge, once. The command takes the
    // reference and configuration flags the receiver sent; while they refuse it, it is given
    // again (the flags are in the message when it never goes through).
    const auto flags = [&] {
        QStringList text;
        for (const char *path : {"/INST_SYNC", "/SENS_REF_INVL", "/SENS_ABS_TO_REF_BUSY", "/TEST_CFG_ERR", "/AUTO_TEST_STAT"})
            text << QString::fromLatin1(path) + '=' + source.value(sourceApp, path).toString();
        return text.join(' ');
    };
    QVERIFY2(waitFor(
                 [&] {
                     if (source.command(sourceApp, ":AUTO:TEST:STEP").isEmpty())
                         return true;
                     QTest::qWait(200);
                     return false;
                 },
                 10000),
             qPrintable(flags()));
    QVERIFY2(waitFor(
                 [&] {
                     return source.value(sourceApp, "/AUTO_TEST_RSLT_AVLB").toBool()
                            && source.value(sourceApp, "/AUTO_TEST_STAT").toInt() == 0
                            && receiver.value(receiverApp, "/AUTO_TEST_RSLT_AVLB").toBool();
                 },
                 60000),
             qPrintable(source.log(sourceApp).right(6000)));
    state = bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    state = pair.bothStayIn("MeasIdle", 5000);
    QVERIFY2(state.isEmpty(), qPrintable(state));

    // The source side shows what the receiver measured.
    for (const char *path : {"/FIB_LNGT", "/FIB_POL", "/FIB_POL_EVAL", "/TEST_RSLT"})
        QCOMPARE(source.value(sourceApp, path), receiver.value(receiverApp, path));
    for (int w = 1; w <= 2; ++w) {
        const QString path = QStringLiteral("/LOSS_WLEN%1").arg(w);
        const QVariantList atSource = source.call(sourceApp, path, "getValues").toList();
        QCOMPARE(atSource, receiver.call(receiverApp, path, "getValues").toList());
        QCOMPARE(atSource.size(), 12);
    }
    const QVariantList loss850 = source.call(sourceApp, "/LOSS_WLEN1", "getValues").toList();
    const QVariantList loss1300 = source.call(sourceApp, "/LOSS_WLEN2", "getValues").toList();
    QVERIFY2(std::abs(loss850.at(2).toDouble() - 1.5) < 0.1, qPrintable(loss850.at(2).toString()));
    QVERIFY2(std::abs(loss1300.at(6).toDouble() - 2.0) < 0.1, qPrintable(loss1300.at(6).toString()));
    // A lossless fiber of a link longer than the loss correction's length limit: with result
    // adjust on, its near-zero loss is stepped up to 0.01 + half of it plus the correction value
    // (0.31 dB by default).
    QCOMPARE(loss850.at(0).toDouble(), 0.17);

    // The length from the source side's round trip: valid on both sides.
    QCOMPARE(MpoTier1Pair::reportedLengthMetre(MpoTier1Pair::LinkMetre), 97.9);
    for (MpoUnit *unit : {&receiver, &source}) {
        const QString app = unit == &receiver ? receiverApp : sourceApp;
        const QVariantList length = unit->call(app, "/FIB_LNGT", "getValueComp").toList();
        QVERIFY2(length.size() >= 2 && length.at(1).toInt() == 1, qPrintable(unit->log(app).right(4000)));
        QCOMPARE(length.at(0).toDouble(), MpoTier1Pair::reportedLengthMetre(MpoTier1Pair::LinkMetre));
    }
    QCOMPARE(receiver.value(receiverApp, "/FIB_PRPG_DLY").toDouble(), 10000.0);
}

void tst_MpoTier1Pair::anotherCable_isFoundByItsLight()
{
    // A type B cable: the receiver's fiber-link laser now reaches the input at fiber 10, and the
    // source side's link light on fiber 8 the receiver's fiber 5. The units lose each other and
    // find each other again.
    QVERIFY(link->setPolarity("B"));
    QVERIFY2(waitFor([&] { return source.value(sourceApp, "/FIB_POL_TYPE").toInt() == 2; }, 60000),
             qPrintable(source.log(sourceApp).right(4000)));
    const QString idle = bothIn("MeasIdle", 60000);
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    QCOMPARE(source.value(sourceApp, "/CURR_TIA_CHAN").toInt(), 3);
    QVERIFY(source.mcuLines("L00C001").contains("L00C001,8"));
}

void tst_MpoTier1Pair::testAskedForAsTheLinkGoes_runsOnceItIsBack_data()
{
    QTest::addColumn<bool>("atSource");
    QTest::addColumn<QString>("polarity"); // of the link the pair finds again
    QTest::addColumn<int>("measured");     // /FIB_POL of it
    QTest::newRow("asked at the source side") << true << "C" << 3;
    QTest::newRow("asked at the receiver") << false << "A" << 1;
}

// A test asked for in the moment the link goes (the fibers changed under the pair: the unit asked
// still shows the pair idle, its partner's messages no longer come) is taken, and it runs once
// the pair has found itself again: the results are the new link's, not the last test's.
void tst_MpoTier1Pair::testAskedForAsTheLinkGoes_runsOnceItIsBack()
{
    QFETCH(bool, atSource);
    QFETCH(QString, polarity);
    QFETCH(int, measured);
    QString state = bothIn("MeasIdle", 60000);
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QVERIFY(!receiver.value(receiverApp, "/SENS_REF_INVL").toBool());
    QVERIFY(receiver.value(receiverApp, "/AUTO_TEST_RSLT_AVLB").toBool());
    MpoUnit &unit = atSource ? source : receiver;
    const QString app = atSource ? sourceApp : receiverApp;
    QVERIFY(link->setPolarity(polarity));
    QCOMPARE(unit.value(app, "/STAT_MACH_INFO").toString(), QStringLiteral("MeasIdle"));
    QCOMPARE(unit.command(app, ":AUTO:TEST:STEP"), QString());
    // the receiver's results go (the test starts) and come again
    bool started = false;
    QVERIFY2(waitFor(
                 [&] {
                     const bool available = receiver.value(receiverApp, "/AUTO_TEST_RSLT_AVLB").toBool();
                     started = started || !available;
                     return started && available;
                 },
                 90000),
             qPrintable(QStringLiteral("started: %1\n").arg(started) + unit.log(app).right(6000)));
    QCOMPARE(receiver.value(receiverApp, "/FIB_POL").toInt(), measured);
    QVERIFY2(waitFor([&] {
                 return source.value(sourceApp, "/AUTO_TEST_RSLT_AVLB").toBool() && source.value(sourceApp, "/FIB_POL").toInt() == measured;
             }, 20000),
             qPrintable(source.log(sourceApp).right(4000)));
}

// Either program killed in the middle of a test or a reference: restarted, it is still the one
// the system process names for the optics, takes them, and the pair finds itself again.
void tst_MpoTier1Pair::killedPartner_resyncsAfterItsRestart()
{
    QString state = bothIn("MeasIdle", 60000);
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QVERIFY(requestTest());
    state = pair.killAndResync(receiver, [&] { return source.value(sourceApp, "/AUTO_TEST_STAT").toInt() != 0; });
    QVERIFY2(state.isEmpty(), qPrintable(state));

    QVERIFY(link->setLengthMetre(0.0));
    QCOMPARE(source.command(sourceApp, ":SENS:ABS:TO:REF"), QString());
    state = pair.killAndResync(source, [&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); });
    QVERIFY2(state.isEmpty(), qPrintable(state));

    // a reference and a test go through (the reference over lossless fibers)
    QVERIFY(link->setLossDb(3, 850, 0.0));
    QVERIFY(link->setLossDb(7, 1300, 0.0));
    QCOMPARE(source.command(sourceApp, ":SENS:ABS:TO:REF"), QString());
    QVERIFY(waitFor([&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }));
    QVERIFY2(waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 30000),
             qPrintable(receiver.log(receiverApp).right(4000)));
    state = bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QVERIFY(link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(requestTest());
    QVERIFY2(waitFor([&] { return testDone(); }, 60000), qPrintable(source.log(sourceApp).right(6000)));
    // the source side shows the receiver's new results
    const QVariantList loss850 = source.call(sourceApp, "/LOSS_WLEN1", "getValues").toList();
    QCOMPARE(loss850, receiver.call(receiverApp, "/LOSS_WLEN1", "getValues").toList());
    QCOMPARE(loss850.size(), 12);
}

QTEST_GUILESS_MAIN(tst_MpoTier1Pair)
#include "tst_mpotier1pair.moc"
