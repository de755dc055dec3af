#include "componenttestsupport.h"
#include "measapp.h"
#include "messagecapture.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultpower.h"
#include "setupdouble.h"
#include "setupenum.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {
const EnumStrTable verdict[] = {{0, "PASS"}, {1, "FAIL"}};
const EnumStrTable units[] = {{0, "dBm"}, {1, "W"}};
const EnumStrTable measModes[] = {{0, "ABS"}, {1, "REL"}, {2, "OTHER"}};
const EnumStrTable shared[] = {{3, "same"}, {5, "same"}};
}

class tst_ResultNumeric : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void int_status_data();
    void int_status();
    void int_minMaxRecord();
    void int_limitChangeInvalidates();
    void int_resultDataAsString();
    void double_formatter_data();
    void double_formatter();
    void double_unknownFormatterLogs();
    void double_specialValues();
    void double_bus();
    void power_watt();
    void power_relative();
    void power_bySettings_data();
    void power_bySettings();
    void power_nullSettingSwitchesToWatt();
    void enum_values();
    void enum_bus();

private:
    QDateTime saved;
    const QDateTime tick{QDate(2015, 3, 12), QTime(10, 20, 30)};
};

void tst_ResultNumeric::init()
{
    saved = MeasApp::measTimestamp;
    MeasApp::measTimestamp = tick;
}

void tst_ResultNumeric::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    MeasApp::measTimestamp = saved;
}

void tst_ResultNumeric::int_status_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("status");
    QTest::newRow("lower limit") << 0 << 1;
    QTest::newRow("upper limit") << 100 << 1;
    QTest::newRow("above") << 101 << 3;
    QTest::newRow("below") << -1 << 2;
}

void tst_ResultNumeric::int_status()
{
    QFETCH(int, v);
    QFETCH(int, status);
    ComponentFixture f;
    ResultInt *r = new ResultInt("/CNT", 0, 100);
    r->setValue(v);
    QCOMPARE(r->getValueComp(), QList<QVariant>() << v << status << tick);
}

void tst_ResultNumeric::int_minMaxRecord()
{
    ComponentFixture f;
    ResultInt *r = new ResultInt("/CNT", 0, 100);
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << 100 << 0 << QDateTime());
    QCOMPARE(r->getMaxValueComp(), QList<QVariant>() << 0 << 0 << QDateTime());
    r->setValue(50);
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << 50 << 1 << tick);
    QCOMPARE(r->getMaxValueComp(), QList<QVariant>() << 50 << 1 << tick);
    r->resetMinMaxValues();
    r->setValue(150);
    QCOMPARE(r->getMaxValueComp(), QList<QVariant>() << 150 << 3 << tick);
    QCOMPARE(r->getMinValueComp(), QList<QVariant>() << 100 << 0 << tick);
    r->stopMinMaxEval();
    r->setValue(-20);
    QCOMPARE(r->getValue(), -20);
    QCOMPARE(r->getMinValue(), 100);
    r->continueMinMaxEval();
    QCOMPARE(r->getMaxValue(), 150);
    QCOMPARE(r->getMinStringComp().at(0), QVariant(QString("100")));
}

void tst_ResultNumeric::int_limitChangeInvalidates()
{
    ComponentFixture f;
    ResultInt *r = new ResultInt("/CNT", 0, 100);
    r->setValue(50);
    r->setUpperLimit(100);
    QCOMPARE(r->getStatus(), ResultComponent::IN_RANGE);
    r->setUpperLimit(40);
    QCOMPARE(r->getStatus(), ResultComponent::INVALID);
    QCOMPARE(r->getValue(), 50);
}

void tst_ResultNumeric::int_resultDataAsString()
{
    ComponentFixture f;
    ResultInt *r = new ResultInt("/CNT", 0, 100);
    r->setValue(50);
    QCOMPARE(r->getResultDataAsString(), QString("50,1,2015-03-12T10:20:30"));
    QCOMPARE(r->getType(), QString("Int"));
}

void tst_ResultNumeric::double_formatter_data()
{
    QTest::addColumn<int>("formatter");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("stored");
    QTest::newRow("2: 1.25") << 2 << 1.25 << 1.3;
    QTest::newRow("2: -1.25") << 2 << -1.25 << -1.3;
    QTest::newRow("3: 0.125") << 3 << 0.125 << 0.13;
    QTest::newRow("0: 0.125") << 0 << 0.125 << 0.125;
    QTest::newRow("1: 0.125") << 1 << 0.125 << 0.125;
}

void tst_ResultNumeric::double_formatter()
{
    QFETCH(int, formatter);
    QFETCH(double, in);
    QFETCH(double, stored);
    ComponentFixture f;
    ResultDouble *r = new ResultDouble("/POW", -100, 100);
    r->formatter = formatter;
    r->setValue(in);
    QCOMPARE(r->getValue(), stored);
    QCOMPARE(r->getMaxValue(), in);  // the record keeps the unrounded value
}

void tst_ResultNumeric::double_unknownFormatterLogs()
{
    ComponentFixture f;
    ResultDouble *r = new ResultDouble("/POW", -100, 100);
    r->formatter = 7;
    MessageCapture capture;
    r->setValue(1.234);
    QCOMPARE(r->getValue(), 1.234);
    QCOMPARE(capture.messages(),
             QStringList() << "resultDouble  \"/POW\"  don't know how to handle formatter  7");
}

void tst_ResultNumeric::double_specialValues()
{
    ComponentFixture f;
    ResultDouble *r = new ResultDouble("/POW", -100, 100);
    r->setValue(std::numeric_limits<double>::quiet_NaN());
    QVERIFY(std::isnan(r->getValue()));
    QCOMPARE(r->getStatus(), ResultComponent::IN_RANGE);  // kept as it is: NaN counts in range
    QCOMPARE(r->getMinValue(), 100.0);
    QCOMPARE(r->getString(), QString("nan"));
    r->setValue(std::numeric_limits<double>::infinity());
    QCOMPARE(r->getStatus(), ResultComponent::OVER_RANGE);
    r->setValue(1234567);
    QCOMPARE(r->getString(), QString("1.23457e+06"));
    r->setValue(0.5);
    QCOMPARE(r->getString(), QString("0.5"));
}

void tst_ResultNumeric::double_bus()
{
    ComponentFixture f;
    ResultDouble *r = new ResultDouble("/FIB_LNGT", 0, 1000);
    r->setValue(12.5);
    BusClient client;
    QCOMPARE(client.value("/FIB_LNGT", "getValue"), QVariant(12.5));
    QCOMPARE(client.value("/FIB_LNGT", "getUpperLimit"), QVariant(1000.0));
    QCOMPARE(client.list("/FIB_LNGT", "getStringComp"),
             QList<QVariant>() << QString("12.5") << 1 << tick);
    QCOMPARE(client.list("/FIB_LNGT", "getMaxValueComp"), QList<QVariant>() << 12.5 << 1 << tick);
    client.call("/FIB_LNGT", "stopMinMaxEval");
    r->setValue(500);
    QCOMPARE(client.value("/FIB_LNGT", "getMaxValue"), QVariant(12.5));
    QCOMPARE(client.call("/FIB_LNGT", "setValue", {1.0}).type(), QDBusMessage::ErrorMessage);
    QCOMPARE(client.call("/FIB_LNGT", "setUpperLimit", {1.0}).type(), QDBusMessage::ErrorMessage);
}

void tst_ResultNumeric::power_watt()
{
    ComponentFixture f;
    ResultPower *p = new ResultPower("/POW_WATT", -70, 10, ResultPower::RES_WATT, nullptr, nullptr,
                                     nullptr);
    p->formatter = 1;  // never rounds watts
    p->setValue(0);
    QCOMPARE(p->getValue(), 0.001);
    p->setValue(-30);
    QCOMPARE(p->getString(), QString("1e-06"));
    p->setValue(12);
    QVERIFY(qFuzzyCompare(p->getValue(), 0.0158489319246111));
    QCOMPARE(p->getStatus(), ResultComponent::OVER_RANGE);
    // The record follows the stored watts, judged from the dBm reading; it starts at the dBm
    // limits, so the first maximum above -70 "dBm" is any stored watt value.
    QVERIFY(qFuzzyCompare(p->getMaxValue(), 0.0158489319246111));
    QCOMPARE(p->getMaxValueComp().at(1), QVariant(3));
    QCOMPARE(p->getMinValue(), 1e-06);
    QCOMPARE(p->getType(), QString("Double"));
}

void tst_ResultNumeric::power_relative()
{
    ComponentFixture f;
    SetupDouble *ref = new SetupDouble("/SENS_POW_REF", -10, -100, 100, 0, true, true);
    ResultPower *p = new ResultPower("/POW_DB", -100, 100, ResultPower::RES_RELATIVE_DB, ref,
                                     nullptr, nullptr);
    p->formatter = 1;
    p->setValue(-13.456);
    QCOMPARE(p->getValue(), -3.46);
    p->negateRelative = true;
    p->setValue(-13.456);
    QCOMPARE(p->getValue(), 3.46);
    ref->setValue(-20);  // affects the next value only
    QCOMPARE(p->getValue(), 3.46);
    p->negateRelative = false;
    p->formatter = 0;
    p->setValue(-13.456);
    QVERIFY(qFuzzyCompare(p->getValue(), 6.544));
}

void tst_ResultNumeric::power_bySettings_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("conversion");
    QTest::newRow("rel, unit W") << 1 << 1 << 1;
    QTest::newRow("abs, W") << 0 << 1 << 2;
    QTest::newRow("abs, dBm") << 0 << 0 << 0;
    QTest::newRow("other mode, W") << 2 << 1 << 0;
}

void tst_ResultNumeric::power_bySettings()
{
    QFETCH(int, mode);
    QFETCH(int, unit);
    QFETCH(int, conversion);
    ComponentFixture f;
    SetupDouble *ref = new SetupDouble("/SENS_POW_REF", -10, -100, 100, 0, true, true);
    SetupEnum *unitSetup = new SetupEnum("/SENS_POW_UNIT", unit, units, 2, true, true);
    SetupEnum *modeSetup = new SetupEnum("/SENS_MEAS_MODE", mode, measModes, 3, true, true);
    ResultPower *p = new ResultPower("/POW", -100, 100, ResultPower::RES_BY_SETTINGS, ref,
                                     unitSetup, modeSetup);
    p->setValue(-20);
    QCOMPARE(p->getActiveConversion(), conversion);
    const double expected[] = {-20, -10, 1e-05};
    QVERIFY(qFuzzyCompare(p->getValue(), expected[conversion]));
}

void tst_ResultNumeric::power_nullSettingSwitchesToWatt()
{
    ComponentFixture f;
    MessageCapture capture;
    ResultPower *p = new ResultPower("/POW_DB", -100, 100, ResultPower::RES_RELATIVE_DB, nullptr,
                                     nullptr, nullptr);
    QCOMPARE(capture.matching("NULL pointer"),
             QStringList() << "ResultPower: NULL pointer detected, switched to fixed Watt conversion");
    p->setValue(0);
    QCOMPARE(p->getValue(), 0.001);
}

void tst_ResultNumeric::enum_values()
{
    ComponentFixture f;
    const EnumStrTable noZero[] = {{1, "one"}};
    ResultEnum *r = new ResultEnum("/TEST_RSLT", verdict, 2);
    ResultEnum *z = new ResultEnum("/Z", noZero, 1);
    QCOMPARE(z->getString(), QString());
    QCOMPARE(r->getValue(), 0);
    QCOMPARE(r->getStatus(), ResultComponent::INVALID);
    MeasApp::measTimestamp = tick.addSecs(1);
    r->setValue(7);  // not in the table: nothing moves
    QCOMPARE(r->getStatus(), ResultComponent::INVALID);
    QCOMPARE(r->getValueComp().at(3), QVariant(tick));
    r->setValue(QString("fail"));  // case-sensitive
    QCOMPARE(r->getValue(), 0);
    r->setValue(QString("FAIL"));
    QCOMPARE(r->getValueComp(),
             QList<QVariant>() << 1 << QString("FAIL") << 1 << tick.addSecs(1));
    QCOMPARE(r->getResultDataAsString(), QString("1,FAIL,1,2015-03-12T10:20:31"));
    ResultEnum *s = new ResultEnum("/S", shared, 2);
    s->setValue(QString("same"));
    QCOMPARE(s->getValue(), 3);
}

void tst_ResultNumeric::enum_bus()
{
    ComponentFixture f;
    ResultEnum *r = new ResultEnum("/TEST_RSLT", verdict, 2);
    r->setValue(1);
    BusClient client;
    QCOMPARE(client.value("/TEST_RSLT", "getString"), QVariant(QString("FAIL")));
    QCOMPARE(client.list("/TEST_RSLT", "getValueComp"),
             QList<QVariant>() << 1 << QString("FAIL") << 1 << tick);
    QCOMPARE(client.call("/TEST_RSLT", "setValue", {0}).type(), QDBusMessage::ErrorMessage);
}

QTEST_MAIN(tst_ResultNumeric)
#include "tst_resultnumeric.moc"
