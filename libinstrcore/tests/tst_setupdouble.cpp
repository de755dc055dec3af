#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupdouble.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>
#include <limits>

class tst_SetupDouble : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void grid_data();
    void grid();
    void clampAndSignal();
    void refusesNonFinite_data();
    void refusesNonFinite();
    void twoDecimals();
    void gateRefusesCurrentValue();
    void texts();
    void storeAndRestore();
    void bus();
};

void tst_SetupDouble::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupDouble::grid_data()
{
    QTest::addColumn<double>("granularity");
    QTest::addColumn<double>("request");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0.5: 1.5") << 0.5 << 1.5 << true;
    QTest::newRow("0.5: 1.25") << 0.5 << 1.25 << false;
    QTest::newRow("0.1: 0.2") << 0.1 << 0.2 << true;
    QTest::newRow("0.1: 1.1") << 0.1 << 1.1 << true;
    QTest::newRow("0.1: 0.3") << 0.1 << 0.3 << false;  // 0.3/0.1 = 2.9999999999999996
    QTest::newRow("0.1: 0.7") << 0.1 << 0.7 << false;
    QTest::newRow("1: 1550") << 1.0 << 1550.0 << true;
    QTest::newRow("1: 1550.5") << 1.0 << 1550.5 << false;
    QTest::newRow("none: 0.123") << 0.0 << 0.123 << true;
}

void tst_SetupDouble::grid()
{
    QFETCH(double, granularity);
    QFETCH(double, request);
    QFETCH(bool, accepted);
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/D", 0, -10000, 10000, granularity, true, true);
    QCOMPARE(s->setValue(request), accepted);
    QCOMPARE(s->getValue(), accepted ? request : 0.0);
}

void tst_SetupDouble::clampAndSignal()
{
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/SENS_WLEN_D", 1310, 800, 1650, 0, true, true);
    QSignalSpy changed(s, &SetupDouble::setupChanged);
    QVERIFY(s->setValue(2000));
    QCOMPARE(s->getValue(), 1650.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), 1650.0);
    QVERIFY(s->setValue(1650));
    QCOMPARE(changed.count(), 1);
    SetupDouble *low = new SetupDouble("/LOW", -5, 0, 10, 0, true, true);
    QCOMPARE(low->getValue(), 0.0);
}

void tst_SetupDouble::refusesNonFinite_data()
{
    QTest::addColumn<double>("request");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
}

void tst_SetupDouble::refusesNonFinite()
{
    QFETCH(double, request);
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/RFRC_IDX", 1.4682, 1, 2, 0, true, true);
    f.driver.updates.clear();
    QVERIFY(!s->setValue(request));
    QVERIFY(!s->forceSetValue(request));
    QCOMPARE(s->getValue(), 1.4682);
    QVERIFY(f.driver.updates.isEmpty());
    QString text = QString::number(request);
    MessageCapture capture;
    s->restore(text);
    QCOMPARE(s->getValue(), 1.4682);
    QCOMPARE(capture.messages().size(), 1);
}

void tst_SetupDouble::twoDecimals()
{
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/D", 0, -10, 10, 0, true, true);
    s->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    QVERIFY(s->setValue(2.675));
    QCOMPARE(s->getValue(), 2.68);
    QVERIFY(s->setValue(-0.125));
    QCOMPARE(s->getValue(), -0.13);
    QVERIFY(s->setValue(1.005));
    QCOMPARE(s->getValue(), 1.0);
}

void tst_SetupDouble::gateRefusesCurrentValue()
{
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/D", 1, 0, 10, 0, false, true);
    QVERIFY(!s->setValue(2));
    QVERIFY(s->forceSetValue(2));
    SetupRelevance gate(false);
    s->setSetupRelevance(&gate);
    QVERIFY(!s->forceSetValue(2));
    s->setChangable(true);
    s->setValue(5);
    s->setToDefault();  // ignores the gate
    QCOMPARE(s->getValue(), 1.0);
}

void tst_SetupDouble::texts()
{
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/RFRC_IDX", 1.4682, -10, 2000, 0, true, true);
    QCOMPARE(f.driver.updates.first(), QString("1.4682@/RFRC_IDX"));
    QCOMPARE(s->getString(), QString("1.47"));
    s->setValue(1550);
    QCOMPARE(s->getString(), QString("1.55e+03"));
    s->setValue(-3.25);
    QCOMPARE(s->getString(), QString("-3.25"));
}

void tst_SetupDouble::storeAndRestore()
{
    ComponentFixture f;
    SetupDouble *s = new SetupDouble("/D", 0.25, 0, 10, 0, true, true);
    SetupDouble *big = new SetupDouble("/E", 1234567, 0, 1e7, 0, true, true);
    QString text;
    QTextStream stream(&text);
    s->store(stream);
    big->store(stream);
    QCOMPARE(text, QString("/D\n0.25\n/E\n1.23457e+06\n"));
    QString over("2000");
    s->restore(over);  // not clamped
    QCOMPARE(s->getValue(), 2000.0);
    MessageCapture capture;
    QString bad("x");
    s->restore(bad);
    QCOMPARE(capture.messages(), QStringList() << "SetupDouble::restore() unable to restore  \"x\"");
    QCOMPARE(f.driver.updates.last(), QString("2000@/D"));
}

void tst_SetupDouble::bus()
{
    ComponentFixture f;
    new SetupDouble("/RFRC_IDX", 1.5, 1, 2, 0.5, true, true);
    BusClient client;
    QVERIFY(client.watch("/RFRC_IDX", "setupChanged"));
    QCOMPARE(client.value("/RFRC_IDX", "setValue", {1.25}), QVariant(false));
    QCOMPARE(client.value("/RFRC_IDX", "setValue", {2.0}), QVariant(true));
    QCOMPARE(client.value("/RFRC_IDX", "getValue"), QVariant(2.0));
    QCOMPARE(client.value("/RFRC_IDX", "getGranularity"), QVariant(0.5));
    QCOMPARE(client.value("/RFRC_IDX", "getMinValue"), QVariant(1.0));
    QTRY_COMPARE(client.signalsSeen.size(), 1);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("d"));
    QCOMPARE(client.introspect("/RFRC_IDX"),
             QStringList() << "method getGranularity() -> d" << "method getMaxValue() -> d"
                           << "method getMinValue() -> d" << "method getString() -> s"
                           << "method getValue() -> d" << "method isChangeable() -> b"
                           << "method setToDefault()" << "method setValue(d) -> b"
                           << "signal setupBoundsChanged(dd)" << "signal setupChanged(d)");
    // An int where a double is expected is refused by the bus binding.
    QCOMPARE(client.call("/RFRC_IDX", "setValue", {2}).type(), QDBusMessage::ErrorMessage);
}

QTEST_MAIN(tst_SetupDouble)
#include "tst_setupdouble.moc"
