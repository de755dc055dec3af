#include "componenttestsupport.h"
#include "messagecapture.h"
#include "setupbool.h"
#include "setupdevdata.h"
#include "devdatamgr.h"
#include "measapp.h"
#include "tempinstrumentroot.h"

#include <QTest>
#include <QSignalSpy>

// Counts slotUpdate calls: any object with that slot can observe a setting.
class Observer : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void slotUpdate(SetupComponent *) { ++calls; }
};

class tst_SetupComponent : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void newSetting_defaults();
    void lockSetup_sharesChangeableFlag();
    void attach_twiceRunsTwice_detachRemovesBoth();
    void relevance_emitsOnlyOnChange();
    void roundTwoDecimals_data();
    void roundTwoDecimals();
    void registry_firstNameWins();
    void registry_removeUnknownChangesNothing();
    void registry_listsInNameOrder();
    void registry_emptyLists();
    void registry_observerByName();
    void registry_setToDefaultResetsAll();
    void registry_releaseDeletesSettings();
    void registry_isCompliant();
    void registry_reloadDevDataManager();
};

void tst_SetupComponent::cleanup()
{
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
}

void tst_SetupComponent::newSetting_defaults()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, true, true);
    QVERIFY(b->isChangeable());
    QVERIFY(b->isSaveable());
    QVERIFY(!b->getSetupRelevance());
    QCOMPARE(b->getType(), QString("Bool"));
    // The type text is "Unknown" until a kind sets it; the base alone cannot be made, but a
    // kind that sets none keeps it.
    QCOMPARE(f.driver.updates, QStringList() << "0@/B");
}

void tst_SetupComponent::lockSetup_sharesChangeableFlag()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, true, true);
    b->lockSetup(true);
    QVERIFY(!b->isChangeable());
    QVERIFY(!b->setValue(true));
    b->setChangable(true);
    QVERIFY(b->isChangeable());
    QVERIFY(b->setValue(true));
}

void tst_SetupComponent::attach_twiceRunsTwice_detachRemovesBoth()
{
    ComponentFixture f;
    SetupBool *b = new SetupBool("/B", false, true, true);
    Observer o;
    b->notifyObservers();  // no observer: nothing happens
    QVERIFY(b->attach(&o));
    QVERIFY(b->attach(&o));
    b->setValue(true);
    QCOMPARE(o.calls, 2);
    QVERIFY(b->detach(&o));
    b->setValue(false);
    QCOMPARE(o.calls, 2);
    QObject noSlot;
    QVERIFY(!b->attach(&noSlot));
}

void tst_SetupComponent::relevance_emitsOnlyOnChange()
{
    SetupRelevance gate(true);
    QSignalSpy spy(&gate, &SetupRelevance::enableChanged);
    gate.setEnableValue(true);
    QCOMPARE(spy.count(), 0);
    gate.setEnableValue(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QVERIFY(!gate.getEnableValue());
}

void tst_SetupComponent::roundTwoDecimals_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("0.125") << 0.125 << 0.13;
    QTest::newRow("-0.125") << -0.125 << -0.13;
    QTest::newRow("1.234") << 1.234 << 1.23;
    QTest::newRow("0.005") << 0.005 << 0.01;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("1.005 just below half") << 1.005 << 1.0;
}

void tst_SetupComponent::roundTwoDecimals()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(SetupComponent::roundTwoDecimals(in), out);
}

void tst_SetupComponent::registry_firstNameWins()
{
    ComponentFixture f;
    SetupBool *first = new SetupBool("/SAME", false, true, true);
    MessageCapture capture;
    SetupBool *second = new SetupBool("/SAME", true, true, true);
    QCOMPARE(SetupComponentManager::getInstance()->getSetupItemPtr("/SAME"), first);
    QCOMPARE(SetupComponentManager::getInstance()->getSetupComponentInfo(), QString("/SAME,s_Bool"));
    QVERIFY(!capture.matching("D-Bus Registration failed!").isEmpty());
    delete second;
}

void tst_SetupComponent::registry_removeUnknownChangesNothing()
{
    ComponentFixture f;
    new SetupBool("/A", false, true, true);
    SetupComponentManager::getInstance()->removeSetupItem("/NOPE");
    QVERIFY(SetupComponentManager::getInstance()->getSetupItemPtr("/A"));
}

void tst_SetupComponent::registry_listsInNameOrder()
{
    ComponentFixture f;
    SetupComponentManager::getInstance()->setDeviceDataInterface(nullptr);
    new SetupBool("/Z_B", false, true, true);
    new SetupDevData("/DEV_DATA_ACF_WLEN2", "x");
    new SetupDevData("/DEV_DATA_ACF_WLEN10", "y");
    new SetupBool("/A_B", false, true, true);
    auto *reg = SetupComponentManager::getInstance();
    QCOMPARE(reg->getSetupComponentInfo(),
             QString("/A_B,s_Bool,/DEV_DATA_ACF_WLEN10,s_DevData,/DEV_DATA_ACF_WLEN2,s_DevData,"
                     "/Z_B,s_Bool"));
    QCOMPARE(reg->getDeviceDataInfo(), QString("/DEV_DATA_ACF_WLEN10,/DEV_DATA_ACF_WLEN2"));
    QCOMPARE(reg->getUserDataInfo(), QStringList() << "/A_B" << "/Z_B");
}

void tst_SetupComponent::registry_emptyLists()
{
    auto *reg = SetupComponentManager::getInstance();
    QCOMPARE(reg->getSetupComponentInfo(), QString(""));
    QCOMPARE(reg->getDeviceDataInfo(), QString(""));
    QVERIFY(reg->getUserDataInfo().isEmpty());
}

void tst_SetupComponent::registry_observerByName()
{
    ComponentFixture f;
    SetupBool *subject = new SetupBool("/S", false, true, true);
    new SetupBool("/O", false, true, true);
    auto *reg = SetupComponentManager::getInstance();
    MessageCapture capture;
    QVERIFY(!reg->attachObserver("/S", "/MISSING"));
    QCOMPARE(capture.messages(),
             QStringList() << "Subject to observe \"/S\"  and/or observer  \"/MISSING\"  not found "
                              "in setupComponentMap!");
    capture.clear();
    QVERIFY(reg->attachObserver("/S", "/O"));
    subject->setValue(true);
    QCOMPARE(capture.messages(), QStringList()
                                     << "The slotUpdate method has been called for:  \"/O\""
                                     << "slotUpdate forced by:  \"/S\"");
    QVERIFY(reg->detachObserver("/S", "/O"));
    QVERIFY(!reg->detachObserver("/X", "/O"));
}

void tst_SetupComponent::registry_setToDefaultResetsAll()
{
    ComponentFixture f;
    SetupBool *a = new SetupBool("/A", false, true, true);
    SetupBool *b = new SetupBool("/B", true, true, true);
    a->setValue(true);
    b->setValue(false);
    MessageCapture capture;
    SetupComponentManager::getInstance()->setToDefault();
    QVERIFY(!a->getValue());
    QVERIFY(b->getValue());
    QCOMPARE(capture.matching("Reset setup: "),
             QStringList() << "Reset setup:  \"/A\"" << "Reset setup:  \"/B\"");
}

void tst_SetupComponent::registry_releaseDeletesSettings()
{
    ComponentFixture f;
    QPointer<SetupBool> a = new SetupBool("/A", false, true, true);
    QPointer<SetupBool> b = new SetupBool("/B", false, true, true);
    SetupComponentManager::releaseInstance();
    QVERIFY(a.isNull());
    QVERIFY(b.isNull());
    SetupComponentManager::releaseInstance();  // a second release does nothing
    QVERIFY(!SetupComponentManager::getInstance()->getHWDriverInterface());
}

void tst_SetupComponent::registry_isCompliant()
{
    const QString saved = MeasApp::theSoftwareVersion;
    MeasApp::theSoftwareVersion = "01.00";
    auto *reg = SetupComponentManager::getInstance();
    QVERIFY(reg->isCompliant("01.00"));
    QVERIFY(!reg->isCompliant("01.00 "));
    QVERIFY(!reg->isCompliant(""));
    MeasApp::theSoftwareVersion = saved;
}

void tst_SetupComponent::registry_reloadDevDataManager()
{
    TempInstrumentRoot root;
    root.mkpath("/norv/calibfs");
    DevDataMgr first(root.path("/norv/calibfs/ConfigFile_a.dat"));
    DevDataMgr second(root.path("/norv/calibfs/ConfigFile_b.dat"));
    first.setValue("SerialNumb", "AAA");
    second.setValue("SerialNumb", "BBB");
    ComponentFixture f;
    SetupComponentManager::getInstance()->setDeviceDataInterface(&first);
    SetupDevData *serial = new SetupDevData("/DEV_DATA_SERIAL", "SerialNumb");
    QCOMPARE(serial->getString(), QString("AAA"));
    MessageCapture capture;
    SetupComponentManager::getInstance()->reloadDevDataManager(&second);
    QCOMPARE(serial->getString(), QString("BBB"));
    QCOMPARE(capture.messages(), QStringList() << "Reload DEV_DATA setup:  \"/DEV_DATA_SERIAL\"");
    QCOMPARE(SetupComponentManager::getInstance()->getDeviceDataInterface(), &first);
}

QTEST_MAIN(tst_SetupComponent)
#include "tst_setupcomponent.moc"
