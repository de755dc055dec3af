#include "mpotier1pair.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using MpoTest::waitFor;

namespace {
const QString &receiverApp = MpoTier1Pair::receiverApp;
const QString &sourceApp = MpoTier1Pair::sourceApp;

// A source side's MCU whose fiber switch ("L00C001,<fiber>") comes `lateMs` after its answer,
// for every fiber or only `fiber`; the switches keep their order. A switch to the link fiber
// comes at once and drops those still due.
class LateSwitch
{
public:
    LateSwitch(MpoOpticsModel &optics, int lateMs, int fiber)
        : m_optics(optics), m_lateMs(lateMs), m_fiber(fiber), m_thread([this] { run(); })
    {
    }
    ~LateSwitch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    bool take(const QByteArray &line, QByteArray &answer)
    {
        if (!line.startsWith("L00C"))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        const int fiber = MpoTest::lastParameter(QString::fromLatin1(line));
        if (fiber == 5) {
            m_due.clear();
            return false;
        }
        if (m_fiber != 0 && fiber != m_fiber && m_due.empty())
            return false;
        const QByteArray now = "L00C001," + QByteArray::number(m_optics.sourceFiber());
        QByteArray ignored;
        m_optics.respond(line, answer);
        m_optics.respond(now, ignored);
        m_due.push_back({Clock::now() + std::chrono::milliseconds(m_lateMs), line});
        m_wake.notify_all();
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_due.empty()) {
                m_wake.wait(lock);
                continue;
            }
            if (Clock::now() < m_due.front().first) {
                m_wake.wait_until(lock, m_due.front().first);
                continue;
            }
            QByteArray ignored;
            m_optics.respond(m_due.front().second, ignored);
            m_due.pop_front();
        }
    }
    MpoOpticsModel &m_optics;
    const int m_lateMs;
    const int m_fiber;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Clock::time_point, QByteArray>> m_due;
    bool m_stop = false;
    std::thread m_thread;
};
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
    void lateFiberSwitch_measuresTheSelectedFiber_data();
    void lateFiberSwitch_measuresTheSelectedFiber();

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

void tst_MpoTier1Pair::lateFiberSwitch_measuresTheSelectedFiber_data()
{
    QTest::addColumn<int>("lateMs"); // how late the source side's MCU switches its fiber
    QTest::addColumn<int>("fiber");  // which fiber's switch comes late (0: every fiber's)
    QTest::newRow("every fiber a step late") << 90 << 0;
    QTest::newRow("one fiber several steps late") << 400 << 7;
}

// A source side that switches its fiber late (a loaded or slow partner): the receiver's reading
// of a fiber that is still dark while the light is on another fiber belongs to the step before.
// Reference and test are each fiber's own: the losses the link was set to, none on the others.
void tst_MpoTier1Pair::lateFiberSwitch_measuresTheSelectedFiber()
{
    QFETCH(int, lateMs);
    QFETCH(int, fiber);
    QString state = bothIn("MeasIdle", 60000);
    QVERIFY2(state.isEmpty(), qPrintable(state));
    for (int f = 1; f <= 12; ++f)
        for (int nm : {850, 1300})
            QVERIFY(link->setLossDb(f, nm, 0.0));
    // The MCU answers at once and the switch follows `lateMs` later, in order, while the MCU
    // goes on. The way back to the link fiber (5) keeps its time: the pair's messages need that
    // light (it ends what is still to come).
    LateSwitch late(source.optics, lateMs, fiber);
    source.setScript([&late](const QByteArray &line, QByteArray &answer) { return late.take(line, answer); });
    const std::unique_ptr<MpoUnit, void (*)(MpoUnit *)> unscripted(&source, [](MpoUnit *unit) { unit->setScript(nullptr); });
    QVERIFY(link->setLengthMetre(0.0));
    QCOMPARE(source.command(sourceApp, ":SENS:ABS:TO:REF"), QString());
    QVERIFY(waitFor([&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }));
    QVERIFY2(waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 60000),
             qPrintable(receiver.log(receiverApp).right(4000)));
    state = bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QVERIFY(link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(link->setLossDb(3, 850, 1.5));
    QVERIFY(link->setLossDb(7, 1300, 2.0));
    QVERIFY(requestTest());
    QVERIFY2(waitFor([&] { return testDone(); }, 60000), qPrintable(source.log(sourceApp).right(6000)));
    for (int w = 1; w <= 2; ++w) {
        const QVariantList loss = receiver.call(receiverApp, QStringLiteral("/LOSS_WLEN%1").arg(w), "getValues").toList();
        QCOMPARE(loss.size(), 12);
        for (int i = 0; i < 12; ++i) {
            const double expected = (w == 1 && i == 2) ? 1.5 : (w == 2 && i == 6) ? 2.0 : 0.17;
            QVERIFY2(std::abs(loss.at(i).toDouble() - expected) < 0.1,
                     qPrintable(QStringLiteral("fiber %1 at wavelength %2: %3 dB\n").arg(i + 1).arg(w).arg(loss.at(i).toString())
                                + receiver.log(receiverApp).right(3000)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_MpoTier1Pair)
#include "tst_mpotier1pair.moc"
