#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupint.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

class tst_SetupInt : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void int_forceSetValue_data();
    void int_forceSetValue();
    void int_constructorClampsDefault();
    void int_gateAndLock();
    void int_restore();
    void int_store();
    void limited_sortedCopyAndRules();
    void limited_emptyList();
    void limited_restore();
    void range_setAndDefault();
    void range_refusedByTheDriverKeepsItsValue();
    void range_cannotObserve();
    void bus_intAdaptorFamily();
};

void tst_SetupInt::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupInt::int_forceSetValue_data()
{
    QTest::addColumn<int>("granularity");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    //                               grid  min  request ok   stored
    QTest::newRow("off grid")       << 5 << -100 << 12  << false << 0;
    QTest::newRow("on grid")        << 5 << -100 << 5   << true  << 5;
    QTest::newRow("negative grid")  << 5 << -100 << -5  << true  << -5;
    QTest::newRow("grid then clamp") << 5 << 3   << 0   << true  << 3;
    QTest::newRow("clamp max")      << 0 << -100 << 100 << true  << 7;
}

void tst_SetupInt::int_forceSetValue()
{
    QFETCH(int, granularity);
    QFETCH(int, minimum);
    QFETCH(int, request);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    ComponentFixture f;
    SetupInt *s = new SetupInt("/I", 0, minimum, 7, granularity, true, true);
    const int before = s->getValue();
    QSignalSpy changed(s, &SetupInt::setupChanged);
    QCOMPARE(s->setValue(request), accepted);
    QCOMPARE(s->getValue(), accepted ? stored : before);
    QCOMPARE(changed.count(), (accepted && stored != before) ? 1 : 0);
    if (accepted && stored != before)
        QCOMPARE(f.driver.updates.last(), QString("%1@/I").arg(stored));
}

void tst_SetupInt::int_constructorClampsDefault()
{
    ComponentFixture f;
    SetupInt *s = new SetupInt("/RANG", -5, 0, 10, 0, true, true);
    QCOMPARE(s->getValue(), 0);
    s->setValue(4);
    s->setToDefault();
    QCOMPARE(s->getValue(), 0);
    QCOMPARE(f.driver.updates.first(), QString("0@/RANG"));
    QCOMPARE(s->getType(), QString("Int"));
}

void tst_SetupInt::int_gateAndLock()
{
    ComponentFixture f;
    SetupInt *s = new SetupInt("/I", 1, 0, 10, 0, false, true);
    QVERIFY(!s->setValue(2));
    QVERIFY(s->forceSetValue(2));  // force ignores the lock
    SetupRelevance gate(false);
    s->setSetupRelevance(&gate);
    QVERIFY(!s->forceSetValue(2));  // refused even for the current value
    QVERIFY(!s->forceSetValue(3));
    QCOMPARE(s->getValue(), 2);
}

void tst_SetupInt::int_restore()
{
    ComponentFixture f;
    SetupInt *s = new SetupInt("/I", 1, 0, 7, 0, true, true);
    f.driver.updates.clear();
    QString big("100");
    s->restore(big);  // restore does not clamp
    QCOMPARE(s->getValue(), 100);
    MessageCapture capture;
    QString bad("abc");
    s->restore(bad);
    QCOMPARE(s->getValue(), 100);
    QCOMPARE(capture.messages(), QStringList() << "SetupInt::restore() unable to restore  \"abc\"");
    QCOMPARE(f.driver.updates, QStringList() << "100@/I" << "100@/I");
    s->setChangable(false);
    s->restore(big);
    QCOMPARE(f.driver.updates.size(), 2);
}

void tst_SetupInt::int_store()
{
    ComponentFixture f;
    SetupInt *s = new SetupInt("/I", -5, -10, 10, 0, true, true);
    SetupRangeValue *r = new SetupRangeValue("/RANG_VAL", 3, 0, 5);
    QString text;
    QTextStream stream(&text);
    s->store(stream);
    r->store(stream);
    QCOMPARE(text, QString("/I\n-5\n"));
}

void tst_SetupInt::limited_sortedCopyAndRules()
{
    ComponentFixture f;
    QList<int> wavelengths{1550, 1310, 1490};
    SetupIntLimited *s = new SetupIntLimited("/SENS_WLEN_USER", wavelengths, true, true);
    QCOMPARE(wavelengths, (QList<int>{1550, 1310, 1490}));
    QCOMPARE(s->getValue(), 1310);
    QCOMPARE(s->getMinValue(), 1310);
    QCOMPARE(s->getMaxValue(), 1550);
    QSignalSpy changed(s, &SetupIntLimited::setupChanged);
    QVERIFY(!s->setValue(1400));
    QVERIFY(s->setValue(1490));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1490);
    s->setToDefault();
    QCOMPARE(s->getValue(), 1310);
}

void tst_SetupInt::limited_emptyList()
{
    ComponentFixture f;
    QList<int> none;
    SetupIntLimited *s = new SetupIntLimited("/L", none, true, true);
    QCOMPARE(s->getValue(), 0);
    QVERIFY(!s->setValue(1));
    QVERIFY(s->setValue(0));
}

void tst_SetupInt::limited_restore()
{
    ComponentFixture f;
    QList<int> allowed{1310, 1550};
    SetupIntLimited *s = new SetupIntLimited("/L", allowed, true, true);
    f.driver.updates.clear();
    MessageCapture capture;
    QString notAllowed("1400");
    s->restore(notAllowed);
    QCOMPARE(s->getValue(), 1310);
    QCOMPARE(capture.messages(),
             QStringList() << "SetupIntLimited::restore() unable to restore  \"1400\"");
    QCOMPARE(f.driver.updates, QStringList() << "1310@/L");
    QString ok("1550");
    s->restore(ok);
    QCOMPARE(s->getValue(), 1550);
}

void tst_SetupInt::range_setAndDefault()
{
    ComponentFixture f;
    SetupRangeValue *r = new SetupRangeValue("/RANG_VAL", 3, 0, 5);
    r->lockSetup(true);  // ignored by this kind
    QSignalSpy changed(r, &SetupRangeValue::setupChanged);
    f.driver.updates.clear();
    QVERIFY(r->setValue(3));  // current value: no signal, hardware again
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.driver.updates, QStringList() << "3@/RANG_VAL");
    QVERIFY(r->setValue(9));
    QCOMPARE(r->getValue(), 5);
    QCOMPARE(changed.count(), 1);
    r->setToDefault();
    QCOMPARE(r->getValue(), 3);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(r->getGranularity(), 0);
}

// A refusable range the driver refuses (a fixed range while auto ranging is on) is not taken:
// the answer is false, the value stays and no change is signalled. Without the flag the value
// is taken all the same (it reaches the head later).
void tst_SetupInt::range_refusedByTheDriverKeepsItsValue()
{
    ComponentFixture f;
    SetupRangeValue *plain = new SetupRangeValue("/RANG_VAL_PLAIN", 2, 1, 4);
    SetupRangeValue *r = new SetupRangeValue("/RANG_VAL", 2, 1, 4);
    r->setRefusable(true);
    QSignalSpy changed(r, &SetupRangeValue::setupChanged);
    f.driver.answer = false;
    QVERIFY(plain->setValue(3));
    QCOMPARE(plain->getValue(), 3);
    f.driver.updates.clear();
    QVERIFY(!r->setValue(3));
    QCOMPARE(f.driver.updates, QStringList() << "3@/RANG_VAL");
    QCOMPARE(r->getValue(), 2);
    QCOMPARE(r->getString(), QString("2"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!r->setValue(2)); // refused as well: the driver did not take it
    f.driver.answer = true;
    QVERIFY(r->setValue(3));
    QCOMPARE(r->getValue(), 3);
    QCOMPARE(changed.count(), 1);
}

void tst_SetupInt::range_cannotObserve()
{
    ComponentFixture f;
    SetupInt *s = new SetupInt("/I", 1, 0, 10, 0, true, true);
    SetupRangeValue *r = new SetupRangeValue("/RANG_VAL", 3, 0, 5);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such slot"));
    QVERIFY(!s->attach(r));
}

void tst_SetupInt::bus_intAdaptorFamily()
{
    ComponentFixture f;
    new SetupInt("/SENS_AVG", 4, 1, 64, 2, true, true);
    QList<int> allowed{1310, 1550};
    new SetupIntLimited("/SENS_WLEN_USER", allowed, true, true);
    new SetupRangeValue("/RANG_VAL", 2, 0, 5);
    BusClient client;
    QVERIFY(client.watch("/SENS_AVG", "setupChanged"));
    QCOMPARE(client.value("/SENS_AVG", "setValue", {7}), QVariant(false));  // off grid
    QCOMPARE(client.value("/SENS_AVG", "setValue", {100}), QVariant(true));  // clamped
    QCOMPARE(client.value("/SENS_AVG", "getValue"), QVariant(64));
    QCOMPARE(client.value("/SENS_AVG", "getGranularity"), QVariant(2));
    QCOMPARE(client.value("/SENS_AVG", "getString"), QVariant(QString("64")));
    QTRY_COMPARE(client.signalsSeen.size(), 1);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("i"));
    QCOMPARE(client.signalsSeen.at(0).arguments().at(0), QVariant(64));
    // Kinds without a grid answer 0 for it.
    QCOMPARE(client.value("/SENS_WLEN_USER", "getGranularity"), QVariant(0));
    QCOMPARE(client.value("/RANG_VAL", "getGranularity"), QVariant(0));
    QCOMPARE(client.value("/SENS_WLEN_USER", "getMaxValue"), QVariant(1550));
    QCOMPARE(client.value("/RANG_VAL", "isChangeable"), QVariant(true));
}

QTEST_MAIN(tst_SetupInt)
#include "tst_setupint.moc"
