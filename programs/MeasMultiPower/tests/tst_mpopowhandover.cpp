#include "mpounit.h"

#include <QTest>

#include <cmath>

// The MPO power meter and the MPO polarity source on one simulated instrument, handing the MPO
// optics (hardware group MTV_410) to each other as the system process names them.
class tst_MpoPowHandOver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void handOver_betweenTheMeterAndTheSource();
    void awayAndBack_whileTheSuspendIsPending_data();
    void awayAndBack_whileTheSuspendIsPending();

private:
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    MpoUnit unit{QStringLiteral("meter")};
};

namespace {
const QString meter = QStringLiteral("mpopow");
const QString source = QStringLiteral("mfspol");
} // namespace

void tst_MpoPowHandOver::initTestCase()
{
    QVERIFY(unit.start());
    QCOMPARE(unit.nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    QVector<double> light(12, -25.0);
    QVERIFY(unit.optics.setFarEndPowers(1300, light));
    // the fibers see each other 23 dB down, as the meter's correction assumes at 1300 nm
    QVERIFY(unit.optics.setLeakage(23.0, 11));
    QVERIFY(unit.startProgram("MeasMultiPower", meter));
    QVERIFY(unit.startProgram("MeasMultiPolSource", source));
    QVERIFY(unit.call(meter, "/SENS_WLEN_USER", "setValue", {1300}).toBool());
}

void tst_MpoPowHandOver::handOver_betweenTheMeterAndTheSource()
{
    for (const QString &owner : {meter, source, meter, source, meter}) {
        const QString other = owner == meter ? source : meter;
        unit.setOwner(owner);
        QVERIFY2(waitFor([&] { return unit.value(owner, "/MEAS_ACT").toBool() && unit.node("holder").toLower() == owner; }),
                 qPrintable(owner + " holder " + unit.node("holder")));
        QVERIFY2(waitFor([&] { return !unit.value(other, "/MEAS_ACT").toBool(); }), qPrintable(other));
    }
    // the meter measures again after it got the optics back
    QVERIFY(waitFor([&] {
        const QVariantList values = unit.call(meter, "/POW_DBM_WLEN1", "getValues").toList();
        return values.size() == 12 && std::abs(values.at(0).toDouble() + 25.0) < 0.05
            && unit.call(meter, "/POW_DBM_WLEN1", "getResultStatus").toInt() == 1;
    }));
}

void tst_MpoPowHandOver::awayAndBack_whileTheSuspendIsPending_data()
{
    // how long the MCU keeps its answer to the meter's suspend request (-1: none, the meter's
    // wait for it runs out)
    QTest::addColumn<int>("answerAfterMs");
    QTest::newRow("answered after the owner is back") << 800;
    QTest::newRow("unanswered") << -1;
}

// The system names another program and, before the MCU has answered the meter's suspend
// request, the meter again: it keeps the optics and measures on.
void tst_MpoPowHandOver::awayAndBack_whileTheSuspendIsPending()
{
    QFETCH(int, answerAfterMs);
    unit.setOwner(meter);
    QVERIFY(waitFor([&] { return unit.value(meter, "/MEAS_ACT").toBool() && unit.node("holder").toLower() == meter; }));
    const QString failure = unit.awayAndBackWhileSuspending(meter, QStringLiteral("revo1mfr"), answerAfterMs);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const int readings = unit.mcuLines().size();
    QVERIFY2(waitFor([&] { return unit.mcuLines().size() > readings + 2; }), qPrintable(unit.log(meter)));
    QVERIFY(unit.value(meter, "/MEAS_ACT").toBool());
}

QTEST_GUILESS_MAIN(tst_MpoPowHandOver)
#include "tst_mpopowhandover.moc"
