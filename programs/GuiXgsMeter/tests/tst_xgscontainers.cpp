#include "dbusconnector.h"
#include "fakeservice.h"
#include "messagecapture.h"
#include "referenceselectionelement.h"
#include "tempinstrumentroot.h"
#include "thresholdseteditor.h"
#include "xgrozidiveactioncontainer.h"
#include "xgrozidiveresultcontainer.h"
#include "xgrozidivesetupcontainer.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString storageFolder = QStringLiteral("/norv/datafs/external/storage/default/");

QStringList names(const QList<QObject *> &model, const char *property = "selectionName")
{
    QStringList out;
    for (QObject *o : model)
        out << o->property(property).toString();
    return out;
}
}

// The containers of the XG-PON meter GUI against the measurement process's settings, results
// and commands (xgsmeterfixture) and the fake system process, each a real process on the test's
// private bus.
class tst_XgsContainers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void withoutProcess_defaultsAndFixedMenu();
    void settings_writeReachesProcessAndNotifies_data();
    void settings_writeReachesProcessAndNotifies();
    void settings_readOnlyValues();
    void heldUnitText_notifiesOnce();
    void thresholdSetList_followsStoredSets();
    void moreMenu_rebuiltWithSetName();
    void referenceList_order_data();
    void referenceList_order();
    void referenceElement_notifiesOnChangeOnly();
    void powerTexts_data();
    void powerTexts();
    void wattMode_failedValueReadShowsNoReading();
    void processGone_everyResultReadsNone();
    void actions_sendTheirCommands();
    void thresholdEditor_outcomes_data();
    void thresholdEditor_outcomes();
    void abs2Ref_reportsTheAnswer();
    void storage_rowsFromStoredRecords_data();
    void storage_rowsFromStoredRecords();
    void storage_addDelAndRefusals();
    void storage_followsTheDateFormat();
    void program_startsAndShowsItsWindow();

private:
    void setMode(const QString &mode, const QString &unit);
    void writeResult(const QString &name, const QString &records);

    TempInstrumentRoot m_root;
    ServiceProcess m_system;
    ServiceProcess m_meter;
    XGROZIdiveActionContainer *m_actions = nullptr;
    XGROZIdiveSetupContainer *m_setup = nullptr;
    XGROZIdiveResultContainer *m_results = nullptr;
};

void tst_XgsContainers::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_root.mkpath(storageFolder));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {4}); // YYYY-MM-DD
}

void tst_XgsContainers::cleanupTestCase()
{
    delete m_results;
    delete m_setup;
    delete m_actions;
    m_meter.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_XgsContainers::setMode(const QString &mode, const QString &unit)
{
    m_meter.call(QStringLiteral("/SENS_POW_UNIT"), QStringLiteral("setValue"), {unit});
    m_meter.call(QStringLiteral("/SENS_MEAS_MODE"), QStringLiteral("setValue"), {mode});
    QTRY_COMPARE(m_setup->measMode(), mode);
    QTRY_COMPARE(m_setup->powerUnit(), unit);
}

void tst_XgsContainers::writeResult(const QString &name, const QString &records)
{
    QVERIFY(m_root.writeFile(storageFolder + name + QStringLiteral(".xgp"), records.toUtf8()));
}

// Before the measurement process runs: the proxies' defaults, empty name lists, the fixed more
// menu. Then the process starts for the remaining tests.
void tst_XgsContainers::withoutProcess_defaultsAndFixedMenu()
{
    MessageCapture capture;
    m_actions = new XGROZIdiveActionContainer;
    m_setup = new XGROZIdiveSetupContainer(m_actions);
    m_results = new XGROZIdiveResultContainer(m_setup);
    QCOMPARE(m_setup->measMode(), QString());
    QCOMPARE(m_setup->enableWlen1(), false);
    QCOMPARE(m_setup->thrsNames(), QStringList());
    QCOMPARE(m_setup->referenceWlen1(), QStringLiteral("+00.00"));
    QVERIFY(m_setup->thrsSelectionModel().isEmpty());
    QVERIFY(m_setup->wlenSelSelectionModel().isEmpty());
    QVERIFY(m_setup->referenceSelectionModel().isEmpty());
    QCOMPARE(names(m_setup->moreMenuSelectionModel()),
             QStringList({"Edit Views", "Threshold Set", "Edit Threshold Sets", "Edit References", "Measurement Data", "Info"}));
    QCOMPARE(names(m_setup->moreMenuSelectionModel(), "buttonType"),
             QStringList({"more", "enum", "more", "more", "more", "more"}));
    QCOMPARE(names(m_setup->moreMenuSelectionModel(), "icon"),
             QStringList({"12-eye.png", "186-ruler.png", "187-pencil.png", "138-scales.png", "33-cabinet.png",
                          "442-information-symbol1.png"}));
    QCOMPARE(m_setup->moreMenuSelectionModel().at(1)->property("value").toString(), QString());
    QVERIFY(m_setup->storageModel().isEmpty());
    // Results without their process: "--" and the read-error block naming the getter.
    QCOMPARE(m_results->powerLevelWlen1(), QStringLiteral("--"));
    QVERIFY(capture.contains(QStringLiteral("XGROZIdiveResultContainer::powerLevelWlen1()")));
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QString());

    QVERIFY(m_meter.start(QStringLiteral(XGSFIXTURE_PATH), QStringList(), XGROZIdiveSetupContainer::serviceName()));
    QTRY_COMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    m_setup->updateThrsSelectionModel();
    m_setup->updateWlenSelSelectionModel();
    m_setup->updateReferenceSelectionModel();
}

void tst_XgsContainers::settings_writeReachesProcessAndNotifies_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("inProcess");
    QTest::addColumn<QVariant>("readBack");

    QTest::newRow("measMode") << "measMode" << "/SENS_MEAS_MODE" << QVariant("Relative") << QVariant(1) << QVariant("Relative");
    QTest::newRow("powerUnit") << "powerUnit" << "/SENS_POW_UNIT" << QVariant("Watt") << QVariant(1) << QVariant("Watt");
    QTest::newRow("reference, not a number") << "referenceWlen2" << "/SENS_POW_REF_WLEN2" << QVariant("abc")
                                             << QVariant(0.0) << QVariant("+00.00");
    QTest::newRow("reference") << "referenceWlen5" << "/SENS_POW_REF_WLEN5" << QVariant("-5.25") << QVariant(-5.25)
                               << QVariant("-05.25");
    QTest::newRow("threshold pass") << "thrsPassWlen4" << "/SENS_THRS_PASS_WLEN4" << QVariant("-3.5") << QVariant(-3.5)
                                    << QVariant("-03.50");
    QTest::newRow("threshold over, plus sign") << "thrsOverWlen1" << "/SENS_THRS_OVER_WLEN1" << QVariant("+5.25")
                                               << QVariant(5.25) << QVariant("+05.25");
    QTest::newRow("threshold warn") << "thrsWarnWlen3" << "/SENS_THRS_WARN_WLEN3" << QVariant("-40")
                                    << QVariant(-40.0) << QVariant("-40.00");
    QTest::newRow("threshold set name") << "thresholdSetName" << "/SENS_THRS_NAME" << QVariant("Other")
                                        << QVariant("Other") << QVariant("Other");
    QTest::newRow("enable 3") << "enableWlen3" << "/ENAB_MEAS_WLEN3" << QVariant(false) << QVariant(false) << QVariant(false);
    const char *const hides[][2] = {{"storageHideDbm", "/STOR_HIDE_DBM"},         {"storageHideDb", "/STOR_HIDE_DB"},
                                    {"storageHideRef", "/STOR_HIDE_REF"},         {"storageHideTime", "/STOR_HIDE_TIME"},
                                    {"storageHideWatt", "/STOR_HIDE_WATT"},       {"storageHideWlen", "/STOR_HIDE_WLEN"},
                                    {"storageHideThrsEval", "/STOR_HIDE_THRS_EVAL"}, {"storageHideThrsName", "/STOR_HIDE_THRS_NAME"},
                                    {"storageHideThrsOver", "/STOR_HIDE_THRS_OVER"}, {"storageHideThrsPass", "/STOR_HIDE_THRS_PASS"},
                                    {"storageHideThrsWarn", "/STOR_HIDE_THRS_WARN"}, {"storageHideLinkData", "/STOR_HIDE_LNK"}};
    for (const auto &h : hides)
        QTest::newRow(h[0]) << h[0] << h[1] << QVariant(true) << QVariant(true) << QVariant(true);
}

// A write goes to the bound setting of the process; the process's change comes back as the
// property's notify signal, and the property reads the process's value.
void tst_XgsContainers::settings_writeReachesProcessAndNotifies()
{
    QFETCH(QString, property);
    QFETCH(QString, path);
    QFETCH(QVariant, written);
    QFETCH(QVariant, inProcess);
    QFETCH(QVariant, readBack);
    const QByteArray name = property.toLatin1();
    const QMetaProperty meta = m_setup->metaObject()->property(m_setup->metaObject()->indexOfProperty(name));
    QVERIFY(meta.isValid() && meta.isWritable() && meta.hasNotifySignal());
    if (m_meter.call(path, QStringLiteral("getValue")) == inProcess) {
        // A value the setting already holds changes nothing: start from another one.
        QSignalSpy settled(m_setup, meta.notifySignal());
        m_meter.call(path, QStringLiteral("setValue"), {QVariant(-1.0)});
        QVERIFY(settled.wait(5000));
    }
    QSignalSpy notified(m_setup, meta.notifySignal());
    QVERIFY(m_setup->setProperty(name, written));
    QTRY_COMPARE(m_meter.call(path, QStringLiteral("getValue")), inProcess);
    QTRY_COMPARE(notified.count(), 1);
    QCOMPARE(m_setup->property(name), readBack);
}

void tst_XgsContainers::settings_readOnlyValues()
{
    QCOMPARE(m_setup->wlen1(), 1310);
    QCOMPARE(m_setup->wlen2(), 1490);
    QCOMPARE(m_setup->wlen3(), 1550);
    QCOMPARE(m_setup->wlen4(), 1270);
    QCOMPARE(m_setup->wlen5(), 1578);
    QCOMPARE(m_setup->referenceWlen1Min(), -60.0);
    QCOMPARE(m_setup->referenceWlen1Max(), 10.0);
    QVERIFY(m_setup->thrsNames().contains(QStringLiteral("default")));
    QVERIFY(m_setup->wlenSelectionNames().contains(QStringLiteral("XGPON + PON")));
    // The process counts the enabled wavelengths.
    m_setup->setEnableWlen3(true);
    QTRY_COMPARE(m_setup->wlenNumber(), 5);
}

void tst_XgsContainers::heldUnitText_notifiesOnce()
{
    QSignalSpy changed(m_setup, &XGROZIdiveSetupContainer::visiblePowerUnitWlen3Changed);
    m_setup->setVisiblePowerUnitWlen3(QStringLiteral("uW"));
    m_setup->setVisiblePowerUnitWlen3(QStringLiteral("uW"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_setup->visiblePowerUnitWlen3(), QStringLiteral("uW"));
}

// Saved sets appear in the list (name and value the set's name, a radio entry); a deleted one
// goes again.
void tst_XgsContainers::thresholdSetList_followsStoredSets()
{
    QSignalSpy names_(m_setup, &XGROZIdiveSetupContainer::thrsNamesChanged);
    QSignalSpy list(m_setup, &XGROZIdiveSetupContainer::thrsSelectionModelChanged);
    m_actions->SaveThrs(QStringLiteral("A"));
    m_actions->SaveThrs(QStringLiteral("B"));
    QTRY_COMPARE(names(m_setup->thrsSelectionModel()), QStringList({"A", "B", "default"}));
    QCOMPARE(names(m_setup->thrsSelectionModel(), "value"), QStringList({"A", "B", "default"}));
    QCOMPARE(names(m_setup->thrsSelectionModel(), "buttonType"), QStringList({"enumEntry", "enumEntry", "enumEntry"}));
    QCOMPARE(names(m_setup->thrsSelectionModel(), "icon"), QStringList({"", "", ""}));
    QCOMPARE(names_.count(), list.count());
    m_actions->DeleteThrs(QStringLiteral("A"));
    QTRY_COMPARE(names(m_setup->thrsSelectionModel()), QStringList({"B", "default"}));
}

void tst_XgsContainers::moreMenu_rebuiltWithSetName()
{
    QSignalSpy nameChanged(m_setup, &XGROZIdiveSetupContainer::thresholdSetNameChanged);
    QSignalSpy menu(m_setup, &XGROZIdiveSetupContainer::moreMenuSelectionModelChanged);
    m_setup->setThresholdSetName(QStringLiteral("B"));
    QTRY_COMPARE(menu.count(), 1);
    QCOMPARE(nameChanged.count(), 1);
    QCOMPARE(m_setup->moreMenuSelectionModel().at(1)->property("value").toString(), QStringLiteral("B"));
    m_setup->setThresholdSetName(QStringLiteral("default"));
    QTRY_COMPARE(m_setup->moreMenuSelectionModel().at(1)->property("value").toString(), QStringLiteral("default"));
}

void tst_XgsContainers::referenceList_order_data()
{
    QTest::addColumn<QString>("enabled"); // wavelengths 1..5
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("all five") << "11111" << QList<int>{1, 2, 4, 5, 3};
    QTest::newRow("1, 3 and 5") << "10101" << QList<int>{1, 5, 3};
    QTest::newRow("without 4") << "11101" << QList<int>{1, 2, 5, 3};
    QTest::newRow("none") << "00000" << QList<int>{};
}

// Entries in the row order of the view, only enabled wavelengths, each with its wavelength and
// reference; each change of an enable rebuilds the list.
void tst_XgsContainers::referenceList_order()
{
    QFETCH(QString, enabled);
    QFETCH(QList<int>, order);
    for (int i = 0; i < 5; ++i)
        m_setup->setEnableWlen(i, enabled.at(i) == QLatin1Char('1'));
    QTRY_COMPARE(m_setup->wlenNumber(), enabled.count(QLatin1Char('1')));
    QList<int> got;
    QTRY_VERIFY([&] {
        got.clear();
        for (QObject *o : m_setup->referenceSelectionModel())
            got << o->property("wlenNumber").toInt();
        return got == order;
    }());
    for (QObject *o : m_setup->referenceSelectionModel()) {
        const int n = o->property("wlenNumber").toInt();
        QCOMPARE(o->property("selectionName").toString(),
                 QStringLiteral("Reference %1 nm").arg(m_setup->wlen(n - 1)));
        QCOMPARE(o->property("buttonType").toString(), QStringLiteral("double"));
        QCOMPARE(o->property("icon").toString(), QStringLiteral("138-scales.png"));
        QCOMPARE(o->property("value").toString(), m_setup->reference(n - 1) + QStringLiteral(" dBm"));
    }
    for (int i = 0; i < 5; ++i)
        m_setup->setEnableWlen(i, true);
    QTRY_COMPARE(m_setup->referenceSelectionModel().size(), 5);
}

void tst_XgsContainers::referenceElement_notifiesOnChangeOnly()
{
    ReferenceSelectionElement element;
    QCOMPARE(element.wlenNumber(), 0);
    QCOMPARE(element.buttonType(), QStringLiteral("more"));
    QCOMPARE(element.maxValueChars(), 15);
    QSignalSpy changed(&element, &ReferenceSelectionElement::wlenNumberChanged);
    element.setWlenNumber(3);
    element.setWlenNumber(3);
    QCOMPARE(changed.count(), 1);
}

void tst_XgsContainers::powerTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("reference");
    QTest::addColumn<QVariant>("dbm"); // invalid: no reading
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("shownUnit"); // "*": left as it was
    QTest::addColumn<QString>("powerDbm");
    QTest::addColumn<QString>("evaluation");

    QTest::newRow("dBm") << "Absolute" << "dBm" << 0.0 << QVariant(-12.34) << "-12.34" << "dBm" << "-12.34" << "PASS";
    QTest::newRow("dBm positive") << "Absolute" << "dBm" << 0.0 << QVariant(3.2) << "+03.20" << "dBm" << "+03.20" << "OVER";
    QTest::newRow("watt, uW") << "Absolute" << "Watt" << 0.0 << QVariant(-26.0206) << "2.500" << "uW" << "-26.02" << "WARN";
    QTest::newRow("watt, mW") << "Absolute" << "Watt" << 0.0 << QVariant(0.0) << "1.000" << "mW" << "+00.00" << "OVER";
    QTest::newRow("relative") << "Relative" << "dBm" << -10.0 << QVariant(-12.5) << "-02.50" << "dB" << "-12.50" << "PASS";
    QTest::newRow("pass/fail shows dBm") << "PassFail" << "dBm" << 0.0 << QVariant(-20.0) << "-20.00" << "dBm" << "-20.00" << "PASS";
    QTest::newRow("over range, dBm") << "Absolute" << "dBm" << 0.0 << QVariant(20.0) << "HIGH" << "dBm" << "HIGH" << "OVER";
    QTest::newRow("over range, watt") << "Absolute" << "Watt" << 0.0 << QVariant(20.0) << "HIGH" << "mW" << "HIGH" << "OVER";
    QTest::newRow("over range, relative") << "Relative" << "Watt" << 0.0 << QVariant(20.0) << "HIGH" << "dB" << "HIGH" << "OVER";
    QTest::newRow("under range") << "Absolute" << "dBm" << 0.0 << QVariant(-60.0) << "LOW" << "dBm" << "LOW" << "FAIL";
}

// The power texts of wavelength 2 for each mode and unit; the unit lands in the setup container.
void tst_XgsContainers::powerTexts()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(double, reference);
    QFETCH(QVariant, dbm);
    QFETCH(QString, power);
    QFETCH(QString, shownUnit);
    QFETCH(QString, powerDbm);
    QFETCH(QString, evaluation);
    m_meter.call(QStringLiteral("/SENS_POW_REF_WLEN2"), QStringLiteral("setValue"), {reference});
    setMode(mode, unit);
    m_meter.control(QStringLiteral("setPower"), {2, dbm});
    m_setup->setVisiblePowerUnitWlen2(QStringLiteral("*"));
    QCOMPARE(m_results->powerLevelWlen2(), power);
    QCOMPARE(m_setup->visiblePowerUnitWlen2(), shownUnit);
    QCOMPARE(m_results->powerLevelDbmWlen2(), powerDbm);
    QCOMPARE(m_results->thrsEvalWlen2(), evaluation);
}

// Mended: a watt value that cannot be read is no reading of 0.0 pW.
void tst_XgsContainers::wattMode_failedValueReadShowsNoReading()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("Watt"));
    m_meter.control(QStringLiteral("setPower"), {1, -30.0});
    QCOMPARE(m_results->powerLevelWlen1(), QStringLiteral("1.000"));
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("uW"));
    m_meter.control(QStringLiteral("breakValue"), {1});
    MessageCapture capture;
    QCOMPARE(m_results->powerLevelWlen1(), QStringLiteral("--"));
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("uW"));
    QVERIFY(capture.contains(QStringLiteral("XGROZIdiveResultContainer::powerLevelWlen1()")));
    // An unknown unit is no reading either.
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
}

void tst_XgsContainers::processGone_everyResultReadsNone()
{
    // Wavelength 3 never had a reading: invalid status, and the unit stays as it was.
    m_setup->setVisiblePowerUnitWlen3(QStringLiteral("dBm"));
    QCOMPARE(m_results->powerLevelWlen3(), QStringLiteral("--"));
    QCOMPARE(m_results->powerLevelDbmWlen3(), QStringLiteral("--"));
    QCOMPARE(m_results->thrsEvalWlen3(), QStringLiteral("--"));
    QCOMPARE(m_setup->visiblePowerUnitWlen3(), QStringLiteral("dBm"));
}

void tst_XgsContainers::actions_sendTheirCommands()
{
    m_meter.control(QStringLiteral("clearCommands"));
    m_actions->SaveThrs(QStringLiteral("Set, 1"));
    m_actions->DeleteThrs(QStringLiteral("Set, 1"));
    m_actions->SaveWlenSelection(QStringLiteral("Mine"));
    m_actions->DeleteWlenSelection(QStringLiteral("Mine"));
    QCOMPARE(m_meter.commands(), QStringList({":SENS:THRS:SAVE|Set, 1", ":SENS:THRS:DEL|Set, 1", ":WLEN:SEL:SAVE|Mine",
                                              ":WLEN:SEL:DEL|Mine"}));
}

void tst_XgsContainers::abs2Ref_reportsTheAnswer()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    m_meter.control(QStringLiteral("setPower"), {2, -7.5});
    QVERIFY(m_actions->Abs2Ref());
    QTRY_COMPARE(m_setup->referenceWlen2(), QStringLiteral("-07.50"));
    m_meter.control(QStringLiteral("setFailure"), {QStringLiteral(":SENS:ABS:TO:REF"), QStringLiteral("Parser Error: -221")});
    QVERIFY(!m_actions->Abs2Ref());
    m_meter.control(QStringLiteral("setFailure"), {QStringLiteral(":SENS:ABS:TO:REF"), QString()});
}

void tst_XgsContainers::storage_rowsFromStoredRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("expected"); // property=value

    const QString full = QStringLiteral(
        "TIMESTAMP,2026-12-17T14:35:07;/SENS_WLEN,1490;/POW_DBM_WLEN,-12.345,1;/POW_DB_WLEN,-2.5,1;"
        "/POW_WATT_WLEN,2.5e-06,1;/SENS_POW_REF_WLEN,-10;/POW_THRS_EVAL_WLEN,1,PASS;/SENS_THRS_NAME,default;"
        "/SENS_THRS_OVER_WLEN,-8;/SENS_THRS_PASS_WLEN,-25;/SENS_THRS_WARN_WLEN,-28");
    QTest::newRow("complete") << "Fiber1.000001" << full
                              << QStringList{"fiberID=Fiber1", "internalID=000001", "timeStamp=14:35:07 2026-12-17",
                                             "wlen=1490", "powerDbm=-12.35", "powerDb=-02.50", "powerWatt=2.500 uW",
                                             "reference=-10.00", "passStat=PASS", "thrsName=default",
                                             "thrsOver=-08.00", "thrsPass=-25.00", "thrsWarn=-28.00", "selected=false"};
    QTest::newRow("dots in the fiber id") << "A.B.3" << full << QStringList{"fiberID=A.B", "internalID=3"};
    QTest::newRow("over range") << "High.000001"
                                << "/SENS_WLEN,1578;/POW_DBM_WLEN,12,3;/POW_DB_WLEN,2,3;/POW_WATT_WLEN,0.0158,3"
                                << QStringList{"powerDbm=HIGH", "powerDb=HIGH", "powerWatt=HIGH", "timeStamp=--",
                                               "passStat=--", "thrsName=--", "reference=--"};
    QTest::newRow("under range") << "Low.000001" << "/POW_DBM_WLEN,-70,2"
                                 << QStringList{"powerDbm=LOW", "powerDb=LOW", "powerWatt=LOW", "wlen=--"};
    QTest::newRow("no dBm record") << "Nodbm.000001" << "/POW_DB_WLEN,-2,1;/POW_WATT_WLEN,1e-6,1"
                                   << QStringList{"powerDbm=--", "powerDb=--", "powerWatt=--"};
    QTest::newRow("later record wins") << "Twice.000001" << "/SENS_WLEN,1310;/SENS_WLEN,1550"
                                       << QStringList{"wlen=1550"};
    QTest::newRow("number field not a number") << "Nan.000001" << "/POW_DBM_WLEN,nan,1;/SENS_POW_REF_WLEN,x"
                                               << QStringList{"powerDbm=--", "reference=--"};
}

// Each stored result becomes one row with its display texts.
void tst_XgsContainers::storage_rowsFromStoredRecords()
{
    QFETCH(QString, name);
    QFETCH(QString, records);
    QFETCH(QStringList, expected);
    QDir(m_root.path(storageFolder)).removeRecursively();
    QVERIFY(m_root.mkpath(storageFolder));
    writeResult(name, records);
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_meter.control(QStringLiteral("rescanStorage"));
    QTRY_VERIFY(changed.count() >= 1);
    m_setup->updateStorageModel();
    QCOMPARE(m_setup->storageModel().size(), 1);
    QObject *row = m_setup->storageModel().first();
    for (const QString &pair : expected) {
        const int eq = pair.indexOf(QLatin1Char('='));
        QCOMPARE(row->property(pair.left(eq).toLatin1()).toString(), pair.mid(eq + 1));
    }
}

// "add" inserts at its index, "del" removes a range; a range beyond the list, an unknown action
// and an unreadable result change nothing.
void tst_XgsContainers::storage_addDelAndRefusals()
{
    QDir(m_root.path(storageFolder)).removeRecursively();
    QVERIFY(m_root.mkpath(storageFolder));
    for (const char *name : {"a.1", "b.1", "c.1", "x.1", "y.1"})
        writeResult(QString::fromLatin1(name), QStringLiteral("/SENS_WLEN,%1").arg(QString::fromLatin1(name)));
    m_meter.control(QStringLiteral("rescanStorage"));
    QTRY_COMPARE(m_setup->storageModel().size(), 5);
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, {});
    QCOMPARE(names(m_setup->storageModel(), "wlen"), QStringList({"a.1", "b.1", "c.1", "x.1", "y.1"}));
    m_setup->updateStorageModel(QStringLiteral("del"), 3, 2, {});
    QCOMPARE(names(m_setup->storageModel(), "wlen"), QStringList({"a.1", "b.1", "c.1"}));

    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(QStringLiteral("add"), 1, 2, {"x.1", "y.1"});
    QCOMPARE(names(m_setup->storageModel(), "wlen"), QStringList({"a.1", "x.1", "y.1", "b.1", "c.1"}));
    m_setup->updateStorageModel(QStringLiteral("del"), 0, 2, {});
    QCOMPARE(names(m_setup->storageModel(), "wlen"), QStringList({"y.1", "b.1", "c.1"}));
    QCOMPARE(changed.count(), 2);

    MessageCapture capture;
    m_setup->updateStorageModel(QStringLiteral("del"), 2, 2, {});
    m_setup->updateStorageModel(QStringLiteral("rename"), 0, 0, {});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_setup->storageModel().size(), 3);
    QVERIFY(capture.contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : delete action requires "
                                            "more elements to delete than are in the list.")));
    QVERIFY(capture.contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"rename\"")));

    m_setup->updateStorageModel(QStringLiteral("add"), 0, 1, {"gone.7"});
    QCOMPARE(m_setup->storageModel().size(), 3);
    QVERIFY(capture.contains(QStringLiteral(
        "SetupContainer::updateStorageModel() : Error FiberID : (\"default\", \"gone\", \"7\") doesn't exist!!!")));
}

// A change of the system's date format rebuilds the rows with the time stamps in the new format.
void tst_XgsContainers::storage_followsTheDateFormat()
{
    QDir(m_root.path(storageFolder)).removeRecursively();
    QVERIFY(m_root.mkpath(storageFolder));
    writeResult(QStringLiteral("Stamp.000001"), QStringLiteral("TIMESTAMP,2026-12-17T14:35:07;/SENS_WLEN,1310"));
    m_meter.control(QStringLiteral("rescanStorage"));
    QTRY_COMPARE(m_setup->storageNames(), QStringList({"Stamp.000001"}));
    m_setup->updateStorageModel();
    QCOMPARE(m_setup->storageModel().size(), 1);
    QCOMPARE(m_setup->storageModel().first()->property("timeStamp").toString(), QStringLiteral("14:35:07 2026-12-17"));
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {1}); // DD.MM.YYYY
    QVERIFY(changed.wait(5000));
    QCOMPARE(m_setup->storageModel().first()->property("timeStamp").toString(), QStringLiteral("14:35:07 17.12.2026"));
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {4});
    QVERIFY(changed.wait(5000));
}

// The program itself: it waits for the system process and its measurement process (here the
// stand-in), builds its containers and shows its window, which marks the GUI ready.
void tst_XgsContainers::program_startsAndShowsItsWindow()
{
    m_system.call(QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("removeItem"), {QStringLiteral("XGPON")});
    ServiceProcess power;
    QVERIFY(power.startFake(QStringLiteral("PMGNT")));
    QProcess gui;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gui.setProcessEnvironment(env);
    gui.setProcessChannelMode(QProcess::ForwardedChannels);
    gui.start(QStringLiteral(GUIXGSMETER_PATH), QStringList());
    QVERIFY(gui.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(m_system.call(QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getAllKeys"))
                                 .toStringList()
                                 .contains(QStringLiteral("XGPON")),
                             15000);
    QVERIFY(m_system.call(QStringLiteral("/WIN_ID_MAP"), QStringLiteral("getAllKeys")).toStringList().contains(QStringLiteral("XGPON")));
    gui.terminate();
    QVERIFY(gui.waitForFinished(5000));
}

void tst_XgsContainers::thresholdEditor_outcomes_data()
{
    QTest::addColumn<QString>("operation"); // saveAs <name>, select <name>, delete
    QTest::addColumn<QString>("refused");   // the command the process answers with an error
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("active");    // the active set afterwards
    QTest::newRow("save as") << "saveAs C" << "" << "done" << "C";
    QTest::newRow("save as an existing name") << "saveAs default" << "" << "exists" << "default";
    QTest::newRow("save as, empty name") << "saveAs " << "" << "ignored" << "default";
    QTest::newRow("save as, refused") << "saveAs C" << ":SENS:THRS:SAVE" << "failed" << "default";
    QTest::newRow("select") << "select B" << "" << "done" << "B";
    QTest::newRow("select, edits not saved") << "select B" << ":SENS:THRS:SAVE" << "unsaved" << "B";
    QTest::newRow("delete default") << "delete" << "" << "reset" << "default";
    QTest::newRow("delete, refused") << "delete" << ":SENS:THRS:DEL" << "failed" << "default";
}

// What the threshold-set editor tells its view, and that a refused command changes nothing.
void tst_XgsContainers::thresholdEditor_outcomes()
{
    QFETCH(QString, operation);
    QFETCH(QString, refused);
    QFETCH(QString, outcome);
    QFETCH(QString, active);
    m_setup->setThresholdSetName(QStringLiteral("default"));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("default"));
    QVERIFY(m_actions->SaveThrs(QStringLiteral("B")));
    QTRY_VERIFY(m_setup->thrsNames().contains(QStringLiteral("B")));
    if (!refused.isEmpty())
        m_meter.control(QStringLiteral("setFailure"), {refused, QStringLiteral("Parser Error: -100")});
    auto *editor = qobject_cast<ThresholdSetEditor *>(m_setup->thresholdSetEditor());
    QVERIFY(editor);
    const QString verb = operation.section(QLatin1Char(' '), 0, 0);
    const QString name = operation.section(QLatin1Char(' '), 1);
    QString got;
    if (verb == QLatin1String("saveAs"))
        got = editor->saveAs(name);
    else if (verb == QLatin1String("select"))
        got = editor->select(name);
    else
        got = editor->deleteActive();
    if (!refused.isEmpty())
        m_meter.control(QStringLiteral("setFailure"), {refused, QString()});
    QCOMPARE(got, outcome);
    QTRY_COMPARE(m_setup->thresholdSetName(), active);
    for (const char *set : {"B", "C"})
        m_actions->DeleteThrs(QString::fromLatin1(set));
}

QTEST_MAIN(tst_XgsContainers)
#include "tst_xgscontainers.moc"
