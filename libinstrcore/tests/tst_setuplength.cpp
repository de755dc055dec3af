#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupbool.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupsourpower.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>
#include <cmath>
#include <random>
#include <limits>

namespace {
const EnumStrTable lengthUnits[] = {{0, "m"}, {1, "ft"}};
const EnumStrTable tones[] = {{0, "CW"}, {1, "270Hz"}, {2, "1kHz"}};
}

class tst_SetupLength : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void length_construction();
    void length_rounding_data();
    void length_rounding();
    void length_feetMode();
    void length_unitChange();
    void length_meterOnly();
    void length_negativeArguments();
    void length_refusesNonFinite();
    void length_storeRestoreInUnitInForce();
    void length_bus();
    void sour_offsetFollowsSwitch();
    void sour_clampAndBase();
    void sour_selector();
    void sour_grid_data();
    void sour_grid();
    void sour_gridMatchesStepwiseWalk_data();
    void sour_gridMatchesStepwiseWalk();
    void sour_gridFarFromZero();
    void sour_gridCountOnTenthGrid();
    void sour_refusesNonFinite();
    void sour_texts();
    void sour_defaultAndRestore();
    void sour_bus();

private:
    struct Sour
    {
        SetupBool *autoLambda;
        SetupEnum *tone;
        SetupSourPower *power;
    };
    static Sour makeSour(double granularity = 0)
    {
        Sour s;
        s.autoLambda = new SetupBool("/AUTO_LMBD", false, true, true);
        s.tone = new SetupEnum("/SOUR_TONE", 0, tones, 3, true, true);
        s.power = new SetupSourPower("/SOUR_POW_WLEN1", 0, s.autoLambda, s.tone, -10, 0, 3.0,
                                     granularity, true, true);
        return s;
    }
};

void tst_SetupLength::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupLength::length_construction()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 1, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/TRC_LNGT", unit, 2, 2, 5, false, true, true);
    QCOMPARE(l->getMinValue(), 6.6);
    QCOMPARE(l->getMaxValue(), 16.4);
    QCOMPARE(l->getValue(), 6.6);
    QCOMPARE(l->getValueMeter(), 2.0);
    QCOMPARE(l->getType(), QString("Double"));
    QVERIFY(!f.driver.updates.contains("2@/TRC_LNGT"));
    QVERIFY_EXCEPTION_THROWN(new SetupLength("/X", nullptr, 1, 0, 2, false, true, true),
                             std::bad_alloc);
}

void tst_SetupLength::length_rounding_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("meters");
    QTest::newRow("2.04") << 2.04 << 2.0;
    QTest::newRow("2.05") << 2.05 << 2.1;
    QTest::newRow("-1.25 rounds up") << -1.25 << -1.2;
}

void tst_SetupLength::length_rounding()
{
    QFETCH(double, in);
    QFETCH(double, meters);
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 0, 0, 100, false, true, true);
    QCOMPARE(l->formatLength(in), meters);
    if (meters > 0) {
        QVERIFY(l->setValue(in));
        QCOMPARE(l->getValue(), meters);
    }
}

void tst_SetupLength::length_feetMode()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 1, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 0, 0, 100, false, true, true);
    QSignalSpy changed(l, &SetupLength::setupChanged);
    QSignalSpy direct(l, &SetupLength::directLengthChange);
    QVERIFY(l->setValue(10));
    QCOMPARE(l->getValue(), 10.0);
    QCOMPARE(l->getValueMeter(), 3.0);
    QCOMPARE(changed.at(0).at(0).toDouble(), 10.0);
    QCOMPARE(direct.count(), 1);
    QCOMPARE(l->calcMeterToFeet(3.0), 9.8);
    QCOMPARE(l->calcFeetToMeter(9.8), 3.0);
}

void tst_SetupLength::length_unitChange()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 3, 0, 100, false, true, true);
    QSignalSpy changed(l, &SetupLength::setupChanged);
    QSignalSpy direct(l, &SetupLength::directLengthChange);
    MessageCapture capture;
    QVERIFY(unit->setValue(1));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), 9.8);
    QCOMPARE(direct.count(), 0);
    QVERIFY(capture.contains("Length Unit has changed to:  \"ft\""));
    QCOMPARE(l->getValueMeter(), 3.0);
}

void tst_SetupLength::length_meterOnly()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 1, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 3, 0, 100, true, true, true);
    QSignalSpy changed(l, &SetupLength::setupChanged);
    QCOMPARE(l->getValue(), 3.0);
    unit->setValue(0);
    QCOMPARE(changed.count(), 0);
}

void tst_SetupLength::length_negativeArguments()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
    MessageCapture capture;
    SetupLength *l = new SetupLength("/L", unit, 5, -1, 10, false, true, true);
    QVERIFY(capture.contains("No negative length values in SetupLength allowed!"));
    QVERIFY(l->setValue(7));
    QCOMPARE(l->getValue(), 0.0);
}

void tst_SetupLength::length_refusesNonFinite()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 5, 0, 10, false, true, true);
    QVERIFY(!l->setValue(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!l->setValue(std::numeric_limits<double>::infinity()));
    QCOMPARE(l->getValue(), 5.0);
    QString nan("nan");
    MessageCapture capture;
    l->restore(nan);
    QCOMPARE(l->getValue(), 5.0);
}

void tst_SetupLength::length_storeRestoreInUnitInForce()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 1, lengthUnits, 2, true, true);
    SetupLength *l = new SetupLength("/L", unit, 3, 0, 100, false, true, true);
    QString text;
    QTextStream stream(&text);
    l->store(stream);
    QCOMPARE(text, QString("/L\n9.8\n"));
    unit->setValue(0);
    QString line("9.8");
    l->restore(line);  // the text carries no unit: read in metres now
    QCOMPARE(l->getValueMeter(), 9.8);
    MessageCapture capture;
    QString bad("x");
    l->restore(bad);
    QCOMPARE(capture.messages(), QStringList() << "SetupLength::restore() unable to restore  \"x\"");
}

void tst_SetupLength::length_bus()
{
    ComponentFixture f;
    SetupEnum *unit = new SetupEnum("/LNGT_UNIT", 0, lengthUnits, 2, true, true);
    new SetupLength("/TRC_LNGT", unit, 3, 0, 100, false, true, true);
    BusClient client;
    QCOMPARE(client.value("/TRC_LNGT", "setValue", {12.34}), QVariant(true));
    QCOMPARE(client.value("/TRC_LNGT", "getValue"), QVariant(12.3));
    QCOMPARE(client.value("/TRC_LNGT", "getGranularity"), QVariant(0.0));
    QCOMPARE(client.value("/TRC_LNGT", "getString"), QVariant(QString("12.3")));
}

void tst_SetupLength::sour_offsetFollowsSwitch()
{
    ComponentFixture f;
    Sour s = makeSour();
    QCOMPARE(f.driver.updates.last(), QString("0@/SOUR_POW_WLEN1"));
    QCOMPARE(s.power->getValue(), 0.0);
    QCOMPARE(s.power->getMinValue(), -10.0);
    QSignalSpy bounds(s.power, &SetupSourPower::setupBoundsChanged);
    QSignalSpy changed(s.power, &SetupSourPower::setupChanged);
    QSignalSpy observers(s.power, &SetupComponent::signalNotify);
    f.driver.updates.clear();
    s.autoLambda->setValue(true);
    QCOMPARE(bounds.at(0), QList<QVariant>() << -13.0 << -3.0);
    QCOMPARE(changed.at(0).at(0).toDouble(), -3.0);
    QCOMPARE(f.driver.updates, QStringList() << "1@/AUTO_LMBD" << "0@/SOUR_POW_WLEN1");
    QCOMPARE(observers.count(), 0);
    s.autoLambda->setValue(false);
    QCOMPARE(bounds.at(1), QList<QVariant>() << -10.0 << 0.0);
    QCOMPARE(changed.at(1).at(0).toDouble(), 0.0);
}

void tst_SetupLength::sour_clampAndBase()
{
    ComponentFixture f;
    Sour s = makeSour();
    s.autoLambda->setValue(true);
    QVERIFY(s.power->setValue(-5));
    QCOMPARE(s.power->getValue(), -5.0);
    QCOMPARE(f.driver.updates.last(), QString("-2@/SOUR_POW_WLEN1"));
    QCOMPARE(s.power->workingValue, -2.0);
    QVERIFY(s.power->setValue(-20));
    QCOMPARE(s.power->getValue(), -13.0);
    QCOMPARE(f.driver.updates.last(), QString("-10@/SOUR_POW_WLEN1"));
}

void tst_SetupLength::sour_selector()
{
    ComponentFixture f;
    Sour s = makeSour();
    QSignalSpy changed(s.power, &SetupSourPower::setupChanged);
    s.tone->setValue(1);
    QCOMPARE(s.power->getValue(), -3.0);
    s.tone->setValue(2);  // offset already applied: nothing
    QCOMPARE(changed.count(), 1);
}

void tst_SetupLength::sour_grid_data()
{
    QTest::addColumn<double>("granularity");
    QTest::addColumn<double>("request");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.5: -1.25") << 0.5 << -1.25 << false;
    QTest::newRow("0.5: -3.5") << 0.5 << -3.5 << true;
    QTest::newRow("0.1: -0.2") << 0.1 << -0.2 << true;
    QTest::newRow("0.1: -0.3") << 0.1 << -0.3 << false;
    QTest::newRow("0.1: -3.0") << 0.1 << -3.0 << false;
    QTest::newRow("0.1: 0") << 0.1 << 0.0 << true;
    QTest::newRow("negative grid") << -0.5 << -1.0 << false;
    QTest::newRow("0.1: -1.0") << 0.1 << -1.0 << true;
    QTest::newRow("0.1: -5.0") << 0.1 << -5.0 << true;
    QTest::newRow("0.1: -25.6") << 0.1 << -25.6 << false;
    QTest::newRow("0.1: 1e-6 above 0.2") << 0.1 << 0.2 + 1e-6 << true;
    QTest::newRow("0.1: 2e-6 above 0.2") << 0.1 << 0.2 + 2e-6 << false;
    // The walk of additions stops growing long before 1e300: it never reaches the value.
    QTest::newRow("huge value out of reach") << 0.5 << -1e300 << false;
    QTest::newRow("infinite grid") << std::numeric_limits<double>::infinity() << -1.0 << false;
}

void tst_SetupLength::sour_grid()
{
    QFETCH(double, granularity);
    QFETCH(double, request);
    QFETCH(bool, accepted);
    ComponentFixture f;
    Sour s = makeSour(granularity);
    QCOMPARE(s.power->setValue(request), accepted);
}

namespace {
// The grid test written out as the repeated addition it is defined by.
bool gridByStepwiseWalk(double v, double step)
{
    const double a = std::fabs(v);
    double sum = 0;
    while (sum < a)
        sum += step;
    if (a < sum)
        sum -= step;
    return !(std::fabs(a - sum) > 1e-6);
}
}

void tst_SetupLength::sour_gridMatchesStepwiseWalk_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("perUnit");   // grid points per 1.0, 0 when the step is no fraction 1/n
    QTest::addColumn<double>("range");  // grid values from -range to +range
    QTest::newRow("0.1") << 0.1 << 10 << 30.0;
    QTest::newRow("0.5") << 0.5 << 2 << 30.0;
    QTest::newRow("0.25") << 0.25 << 4 << 30.0;
    QTest::newRow("0.2") << 0.2 << 5 << 30.0;
    QTest::newRow("0.05") << 0.05 << 20 << 30.0;
    QTest::newRow("0.01") << 0.01 << 100 << 30.0;
    QTest::newRow("0.001") << 0.001 << 1000 << 3.0;
    QTest::newRow("1") << 1.0 << 1 << 30.0;
    QTest::newRow("0.3") << 0.3 << 0 << 30.0;
    QTest::newRow("0.07") << 0.07 << 0 << 30.0;
}

// Every grid value (written as a decimal, k/n, and as a multiple, k*step), the midpoints and the
// points just inside and outside the 1e-6 tolerance, negative values included, are judged as
// the walk of additions judges them.
void tst_SetupLength::sour_gridMatchesStepwiseWalk()
{
    QFETCH(double, step);
    QFETCH(int, perUnit);
    QFETCH(double, range);
    ComponentFixture f;
    Sour s = makeSour(step);
    const int count = int(std::lround(range / step));
    int mismatches = 0;
    auto check = [&](double v) {
        if (s.power->forceSetValue(v) != gridByStepwiseWalk(v, step) && ++mismatches <= 5)
            qWarning("value %.17g judged otherwise than by the walk", v);
    };
    for (int k = -count; k <= count; ++k) {
        const double multiple = k * step;
        if (perUnit)
            check(double(k) / perUnit);
        check(multiple);
        check(multiple + step / 2);
        check(multiple + 0.9e-6);
        check(multiple + 1.1e-6);
        check(multiple - 1e-9);
    }
    QCOMPARE(mismatches, 0);
}

// Far from zero the walk takes millions of additions; the test runs them.
void tst_SetupLength::sour_gridFarFromZero()
{
    ComponentFixture f;
    Sour s = makeSour(0.001);
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> thousandths(1, 5000000);
    for (int i = 0; i < 8; ++i) {
        const double v = thousandths(random) / 1000.0;
        for (double candidate : {v, -v, v + 5e-7, v + 2e-6, v + 0.0005})
            QCOMPARE(s.power->forceSetValue(candidate), gridByStepwiseWalk(candidate, 0.001));
    }
}

void tst_SetupLength::sour_gridCountOnTenthGrid()
{
    ComponentFixture f;
    Sour s = makeSour(0.1);
    int accepted = 0;
    for (int k = -300; k <= 300; ++k)
        accepted += s.power->forceSetValue(k / 10.0) ? 1 : 0;
    QCOMPARE(accepted, 321);
}

void tst_SetupLength::sour_refusesNonFinite()
{
    ComponentFixture f;
    Sour s = makeSour(0.5);
    QVERIFY(!s.power->setValue(std::numeric_limits<double>::infinity()));
    QVERIFY(!s.power->setValue(-std::numeric_limits<double>::infinity()));
    QVERIFY(!s.power->setValue(std::numeric_limits<double>::quiet_NaN()));
    QCOMPARE(s.power->getValue(), 0.0);
}

void tst_SetupLength::sour_texts()
{
    ComponentFixture f;
    Sour s = makeSour();
    s.power->setValue(-3.27);
    QCOMPARE(s.power->getString(), QString("-3.3"));
    s.autoLambda->setValue(true);
    s.power->setValue(-12.6);
    QCOMPARE(s.power->getString(), QString("-13"));
}

void tst_SetupLength::sour_defaultAndRestore()
{
    ComponentFixture f;
    Sour s = makeSour();
    s.power->setValue(-4);
    s.power->setInhibitDefault(true);
    s.power->setToDefault();  // this kind ignores inhibitDefault
    QCOMPARE(s.power->getValue(), 0.0);
    s.autoLambda->setValue(true);
    QSignalSpy changed(s.power, &SetupSourPower::setupChanged);
    QString line("-2");
    s.power->restore(line);
    QCOMPARE(s.power->getValue(), -5.0);
    QCOMPARE(changed.count(), 0);
    QString text;
    QTextStream stream(&text);
    s.power->store(stream);
    QCOMPARE(text, QString("/SOUR_POW_WLEN1\n-2\n"));
}

void tst_SetupLength::sour_bus()
{
    ComponentFixture f;
    Sour s = makeSour();
    BusClient client;
    QVERIFY(client.watch("/SOUR_POW_WLEN1", "setupBoundsChanged"));
    s.autoLambda->setValue(true);
    QCOMPARE(client.value("/SOUR_POW_WLEN1", "getMinValue"), QVariant(-13.0));
    QTRY_COMPARE(client.signalsSeen.size(), 1);
    QCOMPARE(client.signalsSeen.at(0).arguments(), QList<QVariant>() << -13.0 << -3.0);
}

QTEST_MAIN(tst_SetupLength)
#include "tst_setuplength.moc"
