#include "commandstubs.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "headmetertest.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "referenceselectionelement.h"
#include "tempinstrumentroot.h"
#include "thresholdseteditor.h"
#include "xgrozidiveactioncontainer.h"
#include "xgrozidiveresultcontainer.h"
#include "xgrozidivesetupcontainer.h"

#include <QDBusReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString storageRoot = QStringLiteral("/norv/datafs/external/storage/");
const QString meterService = QStringLiteral("com.norv.wyx.app.xgpon");

QStringList names(const QList<QObject *> &model, const char *property = "selectionName")
{
    QStringList out;
    for (QObject *o : model)
        out << o->property(property).toString();
    return out;
}
}

// The containers of the XG-PON meter GUI against the real MeasXgsMeter on the simulated
// five-channel head (levels scripted as ADC readings of the head) and the fake system process,
// each a real process on the test's private bus. A user selection of the process ("Free") lets
// single slots switch.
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
    void slotNotMeasured_readsNone();
    void actions_reachTheProcess();
    void thresholdEditor_outcomes_data();
    void thresholdEditor_outcomes();
    void abs2Ref_reportsTheAnswer();
    void storage_rowsFromStoredRecords_data();
    void storage_rowsFromStoredRecords();
    void storage_addDelAndRefusals();
    void storage_followsTheDateFormat();
    void program_startsAndShowsItsWindow();
    void processGone_everyResultReadsNone();

private:
    void setMode(const QString &mode, const QString &unit);
    QVariant meter(const QString &path, const QString &method = QStringLiteral("getValue"),
                   const QVariantList &args = {}) const
    {
        return MeasProcessTest::call(meterService, path, method, args);
    }
    // Channel n reads `dbm` from the next cycle on (a scripted ADC reading of the head).
    void script(int n, double dbm);
    // The results of channel n once the process has evaluated a cycle with `dbm`.
    bool waitForLevel(int n, double dbm);
    // Stores the measured slots as "<name>.<number>" in `project`, the current project.
    void store(const QString &project, const QString &name);
    void useProject(const QString &project);
    // Over -8, pass -25 and warn -28 dBm for wavelength 2, written in an order that the ordering
    // rule of the thresholds leaves as written.
    void setThresholdsOf2();

    TempInstrumentRoot m_root;
    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    ServiceProcess m_system;
    QProcess m_meter;
    XGROZIdiveActionContainer *m_actions = nullptr;
    XGROZIdiveSetupContainer *m_setup = nullptr;
    XGROZIdiveResultContainer *m_results = nullptr;
};

void tst_XgsContainers::initTestCase()
{
    QVERIFY(m_root.isValid());
    for (const QString &dir : {QStringLiteral("/var/log"), QStringLiteral("/var/tmp"), storageRoot + QStringLiteral("default")})
        QVERIFY(m_root.mkpath(dir));
    QStringList head{QStringLiteral(XGPONHEAD_SCRIPT), QStringLiteral("--root"), m_root.root(), QStringLiteral("--app"),
                     QStringLiteral("xgpon")};
    for (int n = 1; n <= 5; ++n)
        head << QStringLiteral("--set") << QStringLiteral("acfW%1=0").arg(n);
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), head), 0);
    m_stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                 "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QCOMPARE(HeadMeterTest::control(QStringLiteral("set cycle 100")), QStringLiteral("OK"));
    // Light far below the others on the upstream pair, so that it is never summed.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(HeadMeterTest::control(QStringLiteral("set power %1 %2").arg(n).arg(n == 4 ? -50 : -10 - n)),
                 QStringLiteral("OK"));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {4}); // YYYY-MM-DD
}

void tst_XgsContainers::cleanupTestCase()
{
    delete m_results;
    delete m_setup;
    delete m_actions;
    MeasProcessTest::stopProgram(m_meter);
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_XgsContainers::setMode(const QString &mode, const QString &unit)
{
    meter(QStringLiteral("/SENS_POW_UNIT"), QStringLiteral("setValue"), {unit == QLatin1String("Watt") ? 1 : 0});
    meter(QStringLiteral("/SENS_MEAS_MODE"), QStringLiteral("setValue"),
          {mode == QLatin1String("Relative") ? 1 : mode == QLatin1String("PassFail") ? 2 : 0});
    QTRY_COMPARE(m_setup->measMode(), mode);
    QTRY_COMPARE(m_setup->powerUnit(), unit);
}

void tst_XgsContainers::script(int n, double dbm)
{
    QCOMPARE(HeadMeterTest::control(HeadMeterTest::readingFor(n, dbm, 0.0)), QStringLiteral("OK"));
}

bool tst_XgsContainers::waitForLevel(int n, double dbm)
{
    // Two cycles after the level first shows, every result of the channel is from it.
    const QString path = QStringLiteral("/POW_DBM_WLEN%1").arg(n);
    return MeasProcessTest::waitFor([&] { return qAbs(meter(path).toDouble() - dbm) < 0.005; }, 15000)
           && HeadMeterTest::waitCycles(2);
}

void tst_XgsContainers::store(const QString &project, const QString &name)
{
    QCOMPARE(HeadMeterTest::command(meterService, QStringLiteral(":STOR:WR"), {project, name}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !meter(QStringLiteral("/STOR_WR_BUSY")).toBool(); }, 10000));
}

void tst_XgsContainers::setThresholdsOf2()
{
    const char *const kinds[] = {"OVER", "PASS", "WARN"};
    const double values[] = {-8.0, -25.0, -28.0};
    for (int i = 0; i < 3; ++i)
        QVERIFY(meter(QStringLiteral("/SENS_THRS_%1_WLEN2").arg(QLatin1String(kinds[i])), QStringLiteral("setValue"), {values[i]})
                    .toBool());
}

void tst_XgsContainers::useProject(const QString &project)
{
    QVERIFY(m_root.mkpath(storageRoot + project));
    m_system.call(QStringLiteral("/PROJ_NAME"), QStringLiteral("setValue"), {project});
    QTRY_COMPARE(m_setup->storageNames(), QStringList());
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

    m_meter.setProcessChannelMode(QProcess::MergedChannels);
    m_meter.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasXgsMeter.log")));
    QVERIFY(MeasProcessTest::startProgram(m_meter, QStringLiteral("MeasXgsMeter")));
    QVERIFY(MeasProcessTest::waitUntilRunning(meterService));
    QTRY_COMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    // A user selection of the default one's slots, under which single slots switch.
    QVERIFY(m_actions->SaveWlenSelection(QStringLiteral("Free")));
    QTRY_COMPARE(m_setup->wlenSelectionName(), QStringLiteral("Free"));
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
    QTest::addColumn<QVariant>("other"); // a value of the process's to start from

    QTest::newRow("measMode") << "measMode" << "/SENS_MEAS_MODE" << QVariant("Relative") << QVariant(1)
                              << QVariant("Relative") << QVariant(0);
    QTest::newRow("powerUnit") << "powerUnit" << "/SENS_POW_UNIT" << QVariant("Watt") << QVariant(1) << QVariant("Watt")
                               << QVariant(0);
    QTest::newRow("reference, not a number") << "referenceWlen2" << "/SENS_POW_REF_WLEN2" << QVariant("abc")
                                             << QVariant(0.0) << QVariant("+00.00") << QVariant(-1.0);
    QTest::newRow("reference") << "referenceWlen5" << "/SENS_POW_REF_WLEN5" << QVariant("-5.25") << QVariant(-5.25)
                               << QVariant("-05.25") << QVariant(-1.0);
    QTest::newRow("threshold pass") << "thrsPassWlen4" << "/SENS_THRS_PASS_WLEN4" << QVariant("-3.5") << QVariant(-3.5)
                                    << QVariant("-03.50") << QVariant(-1.0);
    QTest::newRow("threshold over, plus sign") << "thrsOverWlen1" << "/SENS_THRS_OVER_WLEN1" << QVariant("+5.25")
                                               << QVariant(5.25) << QVariant("+05.25") << QVariant(-1.0);
    QTest::newRow("threshold warn") << "thrsWarnWlen3" << "/SENS_THRS_WARN_WLEN3" << QVariant("-40")
                                    << QVariant(-40.0) << QVariant("-40.00") << QVariant(-1.0);
    QTest::newRow("enable 3") << "enableWlen3" << "/ENAB_MEAS_WLEN3" << QVariant(false) << QVariant(false) << QVariant(false)
                              << QVariant(true);
    const char *const hides[][2] = {{"storageHideDbm", "/STOR_HIDE_DBM"},         {"storageHideDb", "/STOR_HIDE_DB"},
                                    {"storageHideRef", "/STOR_HIDE_REF"},         {"storageHideTime", "/STOR_HIDE_TIME"},
                                    {"storageHideWatt", "/STOR_HIDE_WATT"},       {"storageHideWlen", "/STOR_HIDE_WLEN"},
                                    {"storageHideThrsEval", "/STOR_HIDE_THRS_EVAL"}, {"storageHideThrsName", "/STOR_HIDE_THRS_NAME"},
                                    {"storageHideThrsOver", "/STOR_HIDE_THRS_OVER"}, {"storageHideThrsPass", "/STOR_HIDE_THRS_PASS"},
                                    {"storageHideThrsWarn", "/STOR_HIDE_THRS_WARN"}, {"storageHideLinkData", "/STOR_HIDE_LNK"}};
    for (const auto &h : hides)
        QTest::newRow(h[0]) << h[0] << h[1] << QVariant(true) << QVariant(true) << QVariant(true) << QVariant(false);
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
    QFETCH(QVariant, other);
    const QByteArray name = property.toLatin1();
    const QMetaProperty meta = m_setup->metaObject()->property(m_setup->metaObject()->indexOfProperty(name));
    QVERIFY(meta.isValid() && meta.isWritable() && meta.hasNotifySignal());
    if (meter(path) == inProcess) {
        // A value the setting already holds changes nothing: start from another one.
        QSignalSpy settled(m_setup, meta.notifySignal());
        QVERIFY(meter(path, QStringLiteral("setValue"), {other}).toBool());
        QVERIFY(settled.wait(5000));
    }
    QSignalSpy notified(m_setup, meta.notifySignal());
    QVERIFY(m_setup->setProperty(name, written));
    QTRY_COMPARE(meter(path), inProcess);
    QTRY_COMPARE(notified.count(), 1);
    QCOMPARE(m_setup->property(name), readBack);
}

void tst_XgsContainers::settings_readOnlyValues()
{
    // The slots' wavelengths of the head's device data.
    QCOMPARE(m_setup->wlen1(), 1310);
    QCOMPARE(m_setup->wlen2(), 1490);
    QCOMPARE(m_setup->wlen3(), 1550);
    QCOMPARE(m_setup->wlen4(), 1270);
    QCOMPARE(m_setup->wlen5(), 1577);
    QCOMPARE(m_setup->referenceWlen1Min(), -60.0);
    QCOMPARE(m_setup->referenceWlen1Max(), 10.0);
    QVERIFY(m_setup->thrsNames().contains(QStringLiteral("default")));
    QVERIFY(m_setup->wlenSelectionNames().contains(QStringLiteral("XGPON + PON")));
    QVERIFY(m_setup->wlenSelectionNames().contains(QStringLiteral("Free")));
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
    QTest::addColumn<double>("dbm"); // scripted on the head
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("shownUnit");
    QTest::addColumn<QString>("powerDbm");
    QTest::addColumn<QString>("evaluation");

    // Thresholds of wavelength 2: over -8, pass -25, warn -28 dBm.
    QTest::newRow("dBm") << "Absolute" << "dBm" << 0.0 << -12.34 << "-12.34" << "dBm" << "-12.34" << "PASS";
    QTest::newRow("dBm positive") << "Absolute" << "dBm" << 0.0 << 3.2 << "+03.20" << "dBm" << "+03.20" << "OVER";
    QTest::newRow("watt, uW") << "Absolute" << "Watt" << 0.0 << -26.0206 << "2.500" << "uW" << "-26.02" << "WARN";
    QTest::newRow("watt, mW") << "Absolute" << "Watt" << 0.0 << 0.0 << "1.000" << "mW" << "+00.00" << "OVER";
    QTest::newRow("relative") << "Relative" << "dBm" << -10.0 << -12.5 << "-02.50" << "dB" << "-12.50" << "PASS";
    QTest::newRow("pass/fail shows dBm") << "PassFail" << "dBm" << 0.0 << -20.0 << "-20.00" << "dBm" << "-20.00" << "PASS";
    QTest::newRow("over range, dBm") << "Absolute" << "dBm" << 0.0 << 20.0 << "HIGH" << "dBm" << "HIGH" << "OVER";
    QTest::newRow("over range, watt") << "Absolute" << "Watt" << 0.0 << 20.0 << "HIGH" << "mW" << "HIGH" << "OVER";
    QTest::newRow("over range, relative") << "Relative" << "Watt" << 0.0 << 20.0 << "HIGH" << "dB" << "HIGH" << "OVER";
    QTest::newRow("under range") << "Absolute" << "dBm" << 0.0 << -65.0 << "LOW" << "dBm" << "LOW" << "FAIL";
}

// The power texts of wavelength 2 for each mode and unit, from the levels the process measures;
// the unit lands in the setup container.
void tst_XgsContainers::powerTexts()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(double, reference);
    QFETCH(double, dbm);
    QFETCH(QString, power);
    QFETCH(QString, shownUnit);
    QFETCH(QString, powerDbm);
    QFETCH(QString, evaluation);
    setThresholdsOf2();
    QVERIFY(meter(QStringLiteral("/SENS_POW_REF_WLEN2"), QStringLiteral("setValue"), {reference}).toBool());
    setMode(mode, unit);
    script(2, dbm);
    if (qAbs(dbm) < 15 && dbm > -60)
        QVERIFY(waitForLevel(2, dbm));
    else
        QVERIFY(HeadMeterTest::waitCycles(3));
    m_setup->setVisiblePowerUnitWlen2(QStringLiteral("*"));
    QCOMPARE(m_results->powerLevelWlen2(), power);
    QCOMPARE(m_setup->visiblePowerUnitWlen2(), shownUnit);
    QCOMPARE(m_results->powerLevelDbmWlen2(), powerDbm);
    QCOMPARE(m_results->thrsEvalWlen2(), evaluation);
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 2")), QStringLiteral("OK"));
}

// A slot the process does not measure has no reading: invalid status, and the unit stays as it
// was.
void tst_XgsContainers::slotNotMeasured_readsNone()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("Watt"));
    m_setup->setEnableWlen3(false);
    QTRY_COMPARE(m_setup->enableWlen3(), false);
    QVERIFY(HeadMeterTest::waitCycles(2));
    m_setup->setVisiblePowerUnitWlen3(QStringLiteral("uW"));
    QCOMPARE(m_results->powerLevelWlen3(), QStringLiteral("--"));
    QCOMPARE(m_results->powerLevelDbmWlen3(), QStringLiteral("--"));
    QCOMPARE(m_results->thrsEvalWlen3(), QStringLiteral("--"));
    QCOMPARE(m_setup->visiblePowerUnitWlen3(), QStringLiteral("uW"));
    m_setup->setEnableWlen3(true);
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
}

// The actions' commands do what they say in the process; a name the process refuses is a failed
// action.
void tst_XgsContainers::actions_reachTheProcess()
{
    QVERIFY(m_actions->SaveThrs(QStringLiteral("Set 1")));
    QTRY_VERIFY(m_setup->thrsNames().contains(QStringLiteral("Set 1")));
    QVERIFY(m_actions->DeleteThrs(QStringLiteral("Set 1")));
    QTRY_VERIFY(!m_setup->thrsNames().contains(QStringLiteral("Set 1")));
    QVERIFY(!m_actions->SaveThrs(QStringLiteral("Set, 1")));
    QVERIFY(!m_actions->DeleteThrs(QStringLiteral("Never saved")));
    QVERIFY(m_actions->SaveWlenSelection(QStringLiteral("Mine")));
    QTRY_VERIFY(m_setup->wlenSelectionNames().contains(QStringLiteral("Mine")));
    QTRY_COMPARE(m_setup->wlenSelectionName(), QStringLiteral("Mine"));
    QVERIFY(m_actions->DeleteWlenSelection(QStringLiteral("Mine")));
    QTRY_VERIFY(!m_setup->wlenSelectionNames().contains(QStringLiteral("Mine")));
    QVERIFY(!m_actions->SaveWlenSelection(QStringLiteral("PON")));
    m_setup->setWlenSelectionName(QStringLiteral("Free"));
    QTRY_COMPARE(meter(QStringLiteral("/WLEN_SEL_NAME")).toString(), QStringLiteral("Free"));
}

// Levels to references: the measured levels become the references; with a slot switched off
// the process answers an error, which the action reports.
void tst_XgsContainers::abs2Ref_reportsTheAnswer()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    for (int n = 1; n <= 5; ++n)
        m_setup->setEnableWlen(n - 1, true);
    QTRY_COMPARE(m_setup->wlenNumber(), 5);
    script(2, -7.5);
    QVERIFY(waitForLevel(2, -7.5));
    QVERIFY(m_actions->Abs2Ref());
    QTRY_COMPARE(m_setup->referenceWlen2(), QStringLiteral("-07.50"));
    m_setup->setEnableWlen3(false);
    QTRY_COMPARE(m_setup->wlenNumber(), 4);
    QVERIFY(HeadMeterTest::waitCycles(2));
    QVERIFY(!m_actions->Abs2Ref());
    m_setup->setEnableWlen3(true);
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 2")), QStringLiteral("OK"));
}

void tst_XgsContainers::storage_rowsFromStoredRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("dbm"); // wavelength 2, the only slot stored
    QTest::addColumn<QStringList>("expected"); // property=value

    QTest::newRow("complete") << "Fiber1" << -26.0206
                              << QStringList{"fiberID=Fiber1", "internalID=000001", "wlen=1490", "powerDbm=-26.02",
                                             "powerDb=-16.02", "powerWatt=2.500 uW", "reference=-10.00", "passStat=WARN",
                                             "thrsName=default", "thrsOver=-08.00", "thrsPass=-25.00", "thrsWarn=-28.00",
                                             "selected=false"};
    QTest::newRow("dots in the fiber id") << "A.B" << -12.34 << QStringList{"fiberID=A.B", "internalID=000001",
                                                                            "powerDbm=-12.34", "passStat=PASS"};
    QTest::newRow("over range") << "High" << 20.0 << QStringList{"powerDbm=HIGH", "powerDb=HIGH", "powerWatt=HIGH"};
    QTest::newRow("under range") << "Low" << -65.0 << QStringList{"powerDbm=LOW", "powerDb=LOW", "powerWatt=LOW"};
}

// Each result the process stores becomes one row with its display texts.
void tst_XgsContainers::storage_rowsFromStoredRecords()
{
    QFETCH(QString, name);
    QFETCH(double, dbm);
    QFETCH(QStringList, expected);
    if (QTest::currentDataTag() == QLatin1String("complete")) {
        useProject(QStringLiteral("Rows"));
        for (int n = 1; n <= 5; ++n)
            m_setup->setEnableWlen(n - 1, n == 2);
        QTRY_COMPARE(m_setup->wlenNumber(), 1);
        setThresholdsOf2();
        meter(QStringLiteral("/SENS_POW_REF_WLEN2"), QStringLiteral("setValue"), {-10.0});
    }
    script(2, dbm);
    if (qAbs(dbm) < 15 && dbm > -60)
        QVERIFY(waitForLevel(2, dbm));
    else
        QVERIFY(HeadMeterTest::waitCycles(3));
    store(QStringLiteral("Rows"), name);
    const QString stored = name + QStringLiteral(".000001");
    QTRY_VERIFY(m_setup->storageNames().contains(stored));
    m_setup->updateStorageModel();
    QObject *row = nullptr;
    for (QObject *o : m_setup->storageModel())
        if (o->property("fiberID").toString() + QLatin1Char('.') + o->property("internalID").toString() == stored)
            row = o;
    QVERIFY2(row, qPrintable(stored));
    for (const QString &pair : expected) {
        const int eq = pair.indexOf(QLatin1Char('='));
        QCOMPARE(row->property(pair.left(eq).toLatin1()).toString(), pair.mid(eq + 1));
    }
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d{4}-\\d\\d-\\d\\d$"))
                .match(row->property("timeStamp").toString())
                .hasMatch());
    QCOMPARE(HeadMeterTest::control(QStringLiteral("clear reading 2")), QStringLiteral("OK"));
}

// "add" inserts at its index, "del" removes a range; a range beyond the list, an unknown action
// and a result that is not there change nothing.
void tst_XgsContainers::storage_addDelAndRefusals()
{
    useProject(QStringLiteral("List"));
    for (const char *name : {"a", "b", "c", "x", "y"})
        store(QStringLiteral("List"), QString::fromLatin1(name));
    QTRY_COMPARE(m_setup->storageNames().size(), 5);
    m_setup->updateStorageModel(QStringLiteral("update"), 0, 0, {});
    // In the process's order of the list.
    const QStringList l = names(m_setup->storageModel(), "fiberID");
    QCOMPARE(QSet<QString>(l.begin(), l.end()), QSet<QString>({"a", "b", "c", "x", "y"}));
    m_setup->updateStorageModel(QStringLiteral("del"), 3, 2, {});
    QCOMPARE(names(m_setup->storageModel(), "fiberID"), l.mid(0, 3));

    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(QStringLiteral("add"), 1, 2, {l.at(3) + ".000001", l.at(4) + ".000001"});
    QCOMPARE(names(m_setup->storageModel(), "fiberID"), QStringList({l.at(0), l.at(3), l.at(4), l.at(1), l.at(2)}));
    m_setup->updateStorageModel(QStringLiteral("del"), 0, 2, {});
    QCOMPARE(names(m_setup->storageModel(), "fiberID"), QStringList({l.at(4), l.at(1), l.at(2)}));
    QCOMPARE(changed.count(), 2);

    MessageCapture capture;
    m_setup->updateStorageModel(QStringLiteral("del"), 2, 2, {});
    m_setup->updateStorageModel(QStringLiteral("rename"), 0, 0, {});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_setup->storageModel().size(), 3);
    QVERIFY(capture.contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : delete action requires "
                                            "more elements to delete than are in the list.")));
    QVERIFY(capture.contains(QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"rename\"")));

    m_setup->updateStorageModel(QStringLiteral("add"), 0, 1, {"gone.000007"});
    QCOMPARE(m_setup->storageModel().size(), 3);
    QVERIFY(capture.contains(QStringLiteral(
        "SetupContainer::updateStorageModel() : Error FiberID : (\"List\", \"gone\", \"000007\") doesn't exist!!!")));
}

// A change of the system's date format rebuilds the rows with the time stamps in the new format.
void tst_XgsContainers::storage_followsTheDateFormat()
{
    useProject(QStringLiteral("Dates"));
    store(QStringLiteral("Dates"), QStringLiteral("Stamp"));
    QTRY_COMPARE(m_setup->storageNames(), QStringList({"Stamp.000001"}));
    m_setup->updateStorageModel();
    QCOMPARE(m_setup->storageModel().size(), 1);
    const QRegularExpressionMatch iso = QRegularExpression(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d) (\\d{4})-(\\d\\d)-(\\d\\d)$"))
                                            .match(m_setup->storageModel().first()->property("timeStamp").toString());
    QVERIFY(iso.hasMatch());
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {1}); // DD.MM.YYYY
    QVERIFY(changed.wait(5000));
    QCOMPARE(m_setup->storageModel().first()->property("timeStamp").toString(),
             QStringLiteral("%1 %2.%3.%4").arg(iso.captured(1), iso.captured(4), iso.captured(3), iso.captured(2)));
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {4});
    QVERIFY(changed.wait(5000));
    for (int n = 1; n <= 5; ++n)
        m_setup->setEnableWlen(n - 1, true);
    QTRY_COMPARE(m_setup->wlenNumber(), 5);
}

void tst_XgsContainers::thresholdEditor_outcomes_data()
{
    QTest::addColumn<QString>("operation"); // saveAs <name>, select <name>, delete
    QTest::addColumn<bool>("blocked");      // the file of the set "default" cannot be written or removed
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("active");    // the active set afterwards
    QTest::newRow("save as") << "saveAs C" << false << "done" << "C";
    QTest::newRow("save as an existing name") << "saveAs default" << false << "exists" << "default";
    QTest::newRow("save as, empty name") << "saveAs " << false << "ignored" << "default";
    QTest::newRow("save as, refused name") << "saveAs C, D" << false << "failed" << "default";
    QTest::newRow("select") << "select B" << false << "done" << "B";
    QTest::newRow("select, edits not saved") << "select B" << true << "unsaved" << "B";
    QTest::newRow("delete default") << "delete" << false << "reset" << "default";
    QTest::newRow("delete, refused") << "delete" << true << "failed" << "default";
}

// What the threshold-set editor tells its view, and that a refused command changes nothing.
void tst_XgsContainers::thresholdEditor_outcomes()
{
    QFETCH(QString, operation);
    QFETCH(bool, blocked);
    QFETCH(QString, outcome);
    QFETCH(QString, active);
    m_setup->setThresholdSetName(QStringLiteral("default"));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("default"));
    QVERIFY(m_actions->SaveThrs(QStringLiteral("B")));
    QTRY_VERIFY(m_setup->thrsNames().contains(QStringLiteral("B")));
    const QString defaultFile = QStringLiteral("/norv/datafs/external/XGPON/settings/ThrsSet_default.xml");
    if (blocked) {
        // A folder where the set's file belongs: it can be neither written nor removed.
        QVERIFY(QFile::remove(m_root.path(defaultFile)));
        QVERIFY(m_root.mkpath(defaultFile + QStringLiteral("/blocked")));
    }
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
    if (blocked) {
        QVERIFY(QDir(m_root.path(defaultFile)).removeRecursively());
        QVERIFY(m_actions->SaveThrs(QStringLiteral("default")));
    }
    QCOMPARE(got, outcome);
    QTRY_COMPARE(m_setup->thresholdSetName(), active);
    for (const char *set : {"B", "C"})
        m_actions->DeleteThrs(QString::fromLatin1(set));
}

// The program itself: it waits for the system process and its measurement process, builds its
// containers and shows its window, which marks the GUI ready.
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

// Once the process has gone, no result can be read: every text is none, the read error names
// the getter, and the unit shown stays as it was.
void tst_XgsContainers::processGone_everyResultReadsNone()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("Watt"));
    script(1, -30.0);
    QVERIFY(waitForLevel(1, -30.0));
    QCOMPARE(m_results->powerLevelWlen1(), QStringLiteral("1.000"));
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("uW"));
    MeasProcessTest::stopProgram(m_meter);
    MessageCapture capture;
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(m_results->property(QStringLiteral("powerLevelWlen%1").arg(n).toLatin1()).toString(), QStringLiteral("--"));
        QCOMPARE(m_results->property(QStringLiteral("powerLevelDbmWlen%1").arg(n).toLatin1()).toString(), QStringLiteral("--"));
        QCOMPARE(m_results->property(QStringLiteral("thrsEvalWlen%1").arg(n).toLatin1()).toString(), QStringLiteral("--"));
    }
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("uW"));
    QVERIFY(capture.contains(QStringLiteral("XGROZIdiveResultContainer::powerLevelWlen1()")));
}

QTEST_MAIN(tst_XgsContainers)
#include "tst_xgscontainers.moc"
