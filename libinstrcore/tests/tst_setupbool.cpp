#include "componenttestsupport.h"
#include "devdatamgr.h"
#include "messagecapture.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdevdata.h"
#include "tempinstrumentroot.h"

#include <QTextStream>
#include <QTest>
#include <QSignalSpy>

#include <limits>

class tst_SetupBool : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void setValue_rules();
    void setValue_refusedByGate();
    void setToDefault_rules();
    void restore_data();
    void restore();
    void restore_notChangeable();
    void store_entry();
    void bus_methodsAndSignal();
    void measStat_onlyProcessChangesIt();
    void devData_readsAndWritesFile();
    void devData_bus();
};

void tst_SetupBool::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupBool::setValue_rules()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/SENS_IL_WLEN2_EVAL_ENAB", false, true, true);
    QSignalSpy changed(b, &SetupBool::setupChanged);
    QCOMPARE(f.driver.updates, QStringList() << "0@/SENS_IL_WLEN2_EVAL_ENAB");
    QVERIFY(b->setValue(false));  // current value: true, nothing else
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.driver.updates.size(), 1);
    f.driver.answer = false;  // a refusing driver changes nothing in the setting
    QVERIFY(b->setValue(true));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(f.driver.updates.last(), QString("1@/SENS_IL_WLEN2_EVAL_ENAB"));
    QCOMPARE(b->getString(), QString("TRUE"));

    SetupBool *locked = new SetupBool("/LOCKED", false, false, true);
    QVERIFY(!locked->setValue(true));
    QVERIFY(!locked->getValue());
}

void tst_SetupBool::setValue_refusedByGate()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, true, true);
    SetupRelevance gate(false);
    b->setSetupRelevance(&gate);
    QVERIFY(!b->setValue(false));  // refused even for the current value
    gate.setEnableValue(true);
    QVERIFY(b->setValue(true));
}

void tst_SetupBool::setToDefault_rules()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, true, true);
    b->setValue(true);
    b->setInhibitDefault(true);
    b->setToDefault();
    QVERIFY(b->getValue());
    b->setInhibitDefault(false);
    QSignalSpy changed(b, &SetupBool::setupChanged);
    b->setToDefault();
    QVERIFY(!b->getValue());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.driver.updates.last(), QString("0@/B"));
}

void tst_SetupBool::restore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("false") << "false" << true;
    QTest::newRow("FALSE") << "FALSE" << true;
}

void tst_SetupBool::restore()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", !value, true, true);
    QSignalSpy changed(b, &SetupBool::setupChanged);
    f.driver.updates.clear();
    b->restore(text);
    QCOMPARE(b->getValue(), value);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.driver.updates.size(), 1);
}

void tst_SetupBool::restore_notChangeable()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, false, true);
    f.driver.updates.clear();
    QString one("1");
    b->restore(one);
    QVERIFY(!b->getValue());
    QVERIFY(f.driver.updates.isEmpty());
}

void tst_SetupBool::store_entry()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", true, true, true);
    SetupBool *unsaved = new SetupBool("/U", true, true, false);
    QString text;
    QTextStream stream(&text);
    b->store(stream);
    unsaved->store(stream);
    QCOMPARE(text, QString("/B\n1\n"));
}

void tst_SetupBool::bus_methodsAndSignal()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/SENS_ENAB", false, true, true);
    BusClient client;
    QVERIFY(client.watch("/SENS_ENAB", "setupChanged"));
    QCOMPARE(client.value("/SENS_ENAB", "getValue"), QVariant(false));
    QCOMPARE(client.value("/SENS_ENAB", "setValue", {false}), QVariant(true));
    QCOMPARE(client.value("/SENS_ENAB", "setValue", {true}), QVariant(true));
    QVERIFY(b->getValue());
    QTRY_COMPARE(client.signalsSeen.size(), 1);  // the unchanged set sent nothing
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("b"));
    QCOMPARE(client.signalsSeen.at(0).arguments().at(0), QVariant(true));
    QCOMPARE(client.value("/SENS_ENAB", "getString"), QVariant(QString("TRUE")));
    QCOMPARE(client.value("/SENS_ENAB", "isChangeable"), QVariant(true));
    client.call("/SENS_ENAB", "setToDefault");
    QVERIFY(!b->getValue());
    // A wrong argument type is refused by the bus binding, not taken.
    const QDBusMessage wrong = client.call("/SENS_ENAB", "setValue", {QString("yes")});
    QCOMPARE(wrong.type(), QDBusMessage::ErrorMessage);
    QVERIFY(!b->getValue());
    delete b;
    QCOMPARE(client.call("/SENS_ENAB", "getValue").type(), QDBusMessage::ErrorMessage);
    QVERIFY(!SetupComponentManager::getInstance()->getSetupItemPtr("/SENS_ENAB"));
}

void tst_SetupBool::measStat_onlyProcessChangesIt()
{
    ComponentFixture f;
    SetupBoolMeasStat *busy = new SetupBoolMeasStat("/STOR_BUSY", false);
    QCOMPARE(busy->getType(), QString("Bool"));
    QCOMPARE(f.driver.updates, QStringList() << "0@/STOR_BUSY");
    BusClient client;
    QCOMPARE(client.value("/STOR_BUSY", "setValue", {true}), QVariant(false));
    QCOMPARE(client.value("/STOR_BUSY", "isChangeable"), QVariant(false));
    QSignalSpy changed(busy, &SetupBool::setupChanged);
    QVERIFY(busy->forceSetValue(true));
    QVERIFY(busy->getValue());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.driver.updates.size(), 1);  // no hardware update
    QString text;
    QTextStream stream(&text);
    busy->store(stream);
    QVERIFY(text.isEmpty());
    SetupRelevance gate(false);
    busy->setSetupRelevance(&gate);
    QVERIFY(!busy->forceSetValue(false));
}

void tst_SetupBool::devData_readsAndWritesFile()
{
    TempInstrumentRoot root;
    root.mkpath("/norv/calibfs");
    DevDataMgr mgr(root.path("/norv/calibfs/ConfigFile_test.dat"));
    ComponentFixture f;
    SetupComponentManager::getInstance()->setDeviceDataInterface(&mgr);
    SetupDevData *stat = new SetupDevData("/DEV_DATA_CAL_STAT", "CalStat");
    QVERIFY(f.driver.updates.isEmpty());
    QCOMPARE(stat->getType(), QString("DevData"));
    QSignalSpy changed(stat, &SetupDevData::setupChanged);
    QVERIFY(stat->setValue(QVariant("7")));
    QCOMPARE(mgr.getValue("CalStat"), QVariant(7));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QDBusVariant>().variant(), QVariant("7"));
    QVERIFY(stat->setValue(7));  // same value: true, nothing emitted
    QCOMPARE(changed.count(), 1);
    QVERIFY(!stat->setValue("seven"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stat->getString(), QString("7"));

    MessageCapture capture;
    SetupDevData *unknown = new SetupDevData("/DEV_DATA_NOPE", "Nope");
    QVERIFY(!unknown->getValue().isValid());
    QCOMPARE(unknown->getString(), QString());
}

void tst_SetupBool::devData_bus()
{
    TempInstrumentRoot root;
    root.mkpath("/norv/calibfs");
    DevDataMgr mgr(root.path("/norv/calibfs/ConfigFile_test.dat"));
    ComponentFixture f;
    SetupComponentManager::getInstance()->setDeviceDataInterface(&mgr);
    new SetupDevData("/DEV_DATA_SERIAL", "SerialNumb");
    BusClient client;
    QVERIFY(client.watch("/DEV_DATA_SERIAL", "setupChanged"));
    QCOMPARE(client.value("/DEV_DATA_SERIAL", "setValue",
                          {QVariant::fromValue(QDBusVariant(QString("SN42")))}),
             QVariant(true));
    QCOMPARE(client.value("/DEV_DATA_SERIAL", "getValue"), QVariant(QString("SN42")));
    QCOMPARE(client.value("/DEV_DATA_SERIAL", "getString"), QVariant(QString("SN42")));
    QTRY_COMPARE(client.signalsSeen.size(), 1);
    QCOMPARE(client.signalsSeen.at(0).signature(), QString("v"));
    // Device data offers neither isChangeable nor setToDefault.
    QCOMPARE(client.call("/DEV_DATA_SERIAL", "isChangeable").type(), QDBusMessage::ErrorMessage);
    QCOMPARE(client.call("/DEV_DATA_SERIAL", "setToDefault").type(), QDBusMessage::ErrorMessage);

    // A number the parameter cannot hold is refused over the bus and nothing is written.
    QVERIFY(mgr.addToParamTable("RfltFact", 348, 8, DevDataMgr::DOUBLE));
    QVERIFY(mgr.setValue("RfltFact", 1.5));
    new SetupDevData("/DEV_DATA_RFLT_FACT", "RfltFact");
    const QByteArray before = root.readFile("/norv/calibfs/ConfigFile_test.dat");
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        QCOMPARE(client.value("/DEV_DATA_RFLT_FACT", "setValue", {QVariant::fromValue(QDBusVariant(bad))}),
                 QVariant(false));
    QCOMPARE(root.readFile("/norv/calibfs/ConfigFile_test.dat"), before);
    QCOMPARE(client.value("/DEV_DATA_RFLT_FACT", "getValue"), QVariant(1.5));
}

QTEST_MAIN(tst_SetupBool)
#include "tst_setupbool.moc"
