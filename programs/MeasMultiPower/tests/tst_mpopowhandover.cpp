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

QTEST_GUILESS_MAIN(tst_MpoPowHandOver)
#include "tst_mpopowhandover.moc"
