#include "mpolink.h"
#include "mpounit.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using MpoTest::cableType;
using MpoTest::ints;
using MpoTest::waitFor;

namespace {
const QString pairPolSource = QStringLiteral("mfspol");
const QString pairPlainSource = QStringLiteral("mposource");
const QString pairMeter = QStringLiteral("mfrpol");
const QString pairPowerMeter = QStringLiteral("mpopow");
const QString pairTier1 = QStringLiteral("revo1mfr");
} // namespace

// Two simulated MPO instruments joined by the MPO link model: unit A's polarity source sweeps
// its fibers, unit B's polarity receiver maps what arrives. Unit A also runs the plain MPO source,
// a polarity receiver, the MPO power meter and the MPO Tier 1 receiver, among which the MPO optics
// are handed over.
class tst_MpoPolarityPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void linkPolarity_data();
    void linkPolarity();
    void slowSourceLine_offersOnlyTheLinksMap_data();
    void slowSourceLine_offersOnlyTheLinksMap();
    void foreignModulation_isDiagnosed();
    void plainSource_stepsTheLitFiber();
    void handOver_amongTheMpoPrograms();

private:
    bool waitForMap(const QList<int> &map, int polarity);
    QString results() const;
    MpoUnit a{"a"};
    MpoUnit b{"b"};
    std::unique_ptr<MpoLink> link;
};

QString tst_MpoPolarityPair::results() const
{
    return MpoTest::polarityResults(b, pairMeter);
}

bool tst_MpoPolarityPair::waitForMap(const QList<int> &map, int polarity)
{
    return MpoTest::waitForPolarity(b, pairMeter, map, polarity);
}

void tst_MpoPolarityPair::initTestCase()
{
    QVERIFY(a.start(false));
    QVERIFY(b.start(false));
    link.reset(new MpoLink(a.optics, b.optics));
    MpoPolarityModel::join(a.polarity, b.polarity);
    for (MpoUnit *unit : {&a, &b})
        QCOMPARE(unit->nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    QVERIFY(a.startProgram("MeasMultiPolSource", pairPolSource));
    QVERIFY(a.startProgram("MeasMultiSource", pairPlainSource));
    QVERIFY(a.startProgram("MeasMultiPolMeter", pairMeter));
    QVERIFY(a.startProgram("MeasMultiPower", pairPowerMeter));
    QVERIFY(a.startProgram("MeasCertMulti", pairTier1));
    QVERIFY(b.startProgram("MeasMultiPolMeter", pairMeter));
    a.setOwner(pairPolSource);
    b.setOwner(pairMeter);
    QVERIFY(waitFor([&] { return a.value(pairPolSource, "/MEAS_ACT").toBool() && b.value(pairMeter, "/MEAS_ACT").toBool(); }));
    // the sources on: the default sweep runs forward at 150 ms per fiber
    QVERIFY(a.call(pairPolSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QCOMPARE(a.value(pairPolSource, "/SOUR_FIB_SEL_SWP_MODE").toInt(), 1);
}

// The units' MCUs answer on threads of their own, through the link and each other's polarity
// model: they stop before either unit or the link goes.
void tst_MpoPolarityPair::cleanupTestCase()
{
    a.peer.stop();
    b.peer.stop();
}

void tst_MpoPolarityPair::linkPolarity_data()
{
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<QVector<int>>("fiberMap"); // the link's A -> B map; empty: the polarity's
    QTest::addColumn<QList<int>>("map");        // B's receive fiber i sees A's fiber map[i - 1]
    QTest::addColumn<QList<int>>("info");
    QTest::addColumn<int>("type");

    const QList<int> ones = QVector<int>(12, 1).toList();
    QTest::newRow("type A") << "A" << QVector<int>() << cableType("A").toList() << ones << 1;
    QTest::newRow("type B") << "B" << QVector<int>() << cableType("B").toList() << ones << 2;
    QTest::newRow("type C") << "C" << QVector<int>() << cableType("C").toList() << ones << 3;

    QVector<int> swapped = cableType("A");
    std::swap(swapped[0], swapped[1]);
    QTest::newRow("fibers 1 and 2 swapped") << "A" << swapped << swapped.toList() << ones << 0;

    QVector<int> missing = cableType("B");
    missing[4] = 0; // A's fiber 5 reaches nothing: B's fiber 8 stays dark
    QList<int> missingMap = cableType("B").toList();
    missingMap[7] = 0;
    QList<int> missingInfo = ones;
    missingInfo[7] = 8;
    QTest::newRow("one fiber missing") << "B" << missing << missingMap << missingInfo << 0;

    QTest::newRow("all fibers missing") << "A" << QVector<int>(12, 0) << QList<int>() << QList<int>() << -1;
}

void tst_MpoPolarityPair::linkPolarity()
{
    QFETCH(QString, polarity);
    QFETCH(QVector<int>, fiberMap);
    QFETCH(QList<int>, map);
    QFETCH(QList<int>, info);
    QFETCH(int, type);
    QVERIFY(link->setPolarity(polarity));
    if (!fiberMap.isEmpty())
        QVERIFY(link->setFiberMap(fiberMap));
    if (type < 0) {
        // nothing arrives: no result to store
        QVERIFY2(waitFor([&] { return !b.value(pairMeter, "/STOR_AVLB").toBool(); }, 20000), qPrintable(results()));
        return;
    }
    QVERIFY2(waitForMap(map, type), qPrintable(results()));
    QCOMPARE(ints(b.call(pairMeter, "/FIB_MAP_INFO", "getValues")), info);
    QCOMPARE(b.value(pairMeter, "/TEST_RSLT").toInt(), type != 0 ? 0 : 1);
}

void tst_MpoPolarityPair::slowSourceLine_offersOnlyTheLinksMap_data()
{
    QTest::addColumn<int>("switchMs"); // unit A's MCU answers each fiber switch this late
    QTest::addColumn<int>("pauseMs");  // both units' MCUs stop this long, once
    QTest::newRow("fiber switch answered 100 ms late") << 100 << 0;
    QTest::newRow("MCUs paused 2 s") << 0 << 2000;
}

// The source's MCU slow between a fiber's selection and its modulation (a loaded machine), or
// the commands queued behind a pause of the MCUs sent in a burst: the receiver finds the link's
// map, and no map it offers for storing names a wrong source fiber.
void tst_MpoPolarityPair::slowSourceLine_offersOnlyTheLinksMap()
{
    QFETCH(int, switchMs);
    QFETCH(int, pauseMs);
    struct Scripts
    {
        MpoUnit &a, &b;
        ~Scripts()
        {
            a.setScript(nullptr);
            b.setScript(nullptr);
        }
    } scripts{a, b};
    const auto sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (switchMs > 0)
        a.setScript([this, switchMs, sleep](const QByteArray &line, QByteArray &answer) {
            if (line.size() < 4 || line.at(0) != 'L' || line.at(3) != 'C')
                return false;
            const bool handled = a.polarity.respond(line, answer);
            sleep(switchMs);
            return handled;
        });
    QVERIFY(link->setPolarity("B"));
    const QList<int> expected = cableType("B").toList();
    QVERIFY2(waitForMap(expected, 2), qPrintable(results()));
    if (pauseMs > 0)
        for (MpoUnit *unit : {&a, &b}) {
            auto paused = std::make_shared<std::atomic<bool>>(false);
            unit->setScript([paused, pauseMs, sleep](const QByteArray &, QByteArray &) {
                if (!paused->exchange(true))
                    sleep(pauseMs);
                return false;
            });
        }
    // two sweeps of the source after the pause: each map read while it is offered
    int offered = 0;
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < pauseMs + 4000) {
        if (b.value(pairMeter, "/STOR_AVLB").toBool()) {
            const QList<int> map = ints(b.call(pairMeter, "/FIB_MAP", "getValues"));
            if (b.value(pairMeter, "/STOR_AVLB").toBool()) {
                QStringList offeredMap;
                for (int m : map)
                    offeredMap << QString::number(m);
                // a fiber not lit within the receiver's window (the source stood still in the
                // pause) reads 0; any fiber read names the link's
                bool linksMap = map.size() == expected.size();
                for (int i = 0; linksMap && i < map.size(); ++i)
                    linksMap = map.at(i) == 0 || map.at(i) == expected.at(i);
                QVERIFY2(linksMap, qPrintable("offered " + offeredMap.join(' ') + "; now " + results()));
                ++offered;
            }
        }
        QTest::qWait(10);
    }
    QVERIFY(offered > 0);
}

void tst_MpoPolarityPair::foreignModulation_isDiagnosed()
{
    QVERIFY(link->setPolarity("A"));
    QVERIFY(a.call(pairPolSource, "/SOUR_FIB_SEL_SWP_MODE", "setValue", {0}).toBool());
    QVERIFY(a.call(pairPolSource, "/SOUR_FIB_SEL", "setValue", {4}).toBool());
    QCOMPARE(a.command(pairPolSource, ":CAL:SOUR:LSR:FREQ1", {"270"}), QString());
    QList<int> info = QVector<int>(12, 8).toList();
    info[3] = 3;
    QVERIFY2(waitFor([&] { return ints(b.call(pairMeter, "/FIB_MAP_INFO", "getValues")) == info; }, 20000),
             qPrintable(results()));
    QCOMPARE(b.value(pairMeter, "/FIB_POL").toInt(), 0);
    QCOMPARE(b.value(pairMeter, "/TEST_RSLT").toInt(), 1);
}

void tst_MpoPolarityPair::plainSource_stepsTheLitFiber()
{
    a.setOwner(pairPlainSource);
    QVERIFY(waitFor([&] { return a.value(pairPlainSource, "/MEAS_ACT").toBool(); }));
    QVERIFY(a.call(pairPlainSource, "/SOUR_FIB_SEL", "setValue", {1}).toBool() || a.value(pairPlainSource, "/SOUR_FIB_SEL").toInt() == 1);
    QVERIFY(waitFor([&] { return a.optics.sourceFiber() == 1; }));
    QCOMPARE(a.command(pairPlainSource, ":SOUR:FIB:SEL:INCR"), QString());
    QVERIFY(waitFor([&] { return a.optics.sourceFiber() == 2; }));
    QCOMPARE(a.command(pairPlainSource, ":SOUR:FIB:SEL:DECR"), QString());
    QCOMPARE(a.command(pairPlainSource, ":SOUR:FIB:SEL:DECR"), QString());
    QVERIFY(waitFor([&] { return a.optics.sourceFiber() == 12; }));
    // the sweep lights one fiber after the other, 1250 ms each at the least
    QVERIFY(a.call(pairPlainSource, "/SOUR_FIB_SEL_SWP_MODE", "setValue", {1}).toBool());
    QVERIFY(a.call(pairPlainSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return a.optics.sourceFiber() == 1; }, 5000));
    QVERIFY(waitFor([&] { return a.optics.sourceFiber() == 2; }, 5000));
    // and the receiver at the far end sees the plain source's light on the fiber it lights
    QVERIFY2(waitFor([&] { return ints(b.call(pairMeter, "/FIB_MAP_INFO", "getValues")).value(2) != 8; }, 8000),
             qPrintable(results()));
    QVERIFY(a.call(pairPlainSource, "/SOUR_ENAB_LSR", "setValue", {false}).toBool());
}

void tst_MpoPolarityPair::handOver_amongTheMpoPrograms()
{
    const QStringList programs{pairPolSource, pairPlainSource, pairMeter, pairPowerMeter, pairTier1};
    for (const QString &owner :
         {pairMeter, pairPowerMeter, pairTier1, pairPolSource, pairPlainSource, pairTier1, pairPowerMeter, pairMeter}) {
        a.setOwner(owner);
        QVERIFY2(waitFor([&] { return a.value(owner, "/MEAS_ACT").toBool() && a.node("holder").toLower() == owner; }),
                 qPrintable(owner + " holder " + a.node("holder")));
        for (const QString &other : programs)
            if (other != owner)
                QVERIFY2(waitFor([&] { return !a.value(other, "/MEAS_ACT").toBool(); }), qPrintable(other));
    }
    // the receiver of unit A measures now; unit B's is untouched by unit A's hand-over
    QVERIFY(b.value(pairMeter, "/MEAS_ACT").toBool());
    QCOMPARE(b.node("holder").toLower(), pairMeter);
}

QTEST_GUILESS_MAIN(tst_MpoPolarityPair)
#include "tst_mpopolaritypair.moc"
