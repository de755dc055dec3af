#include "abstractmenu.h"
#include "abstractpage.h"
#include "menuitem.h"
#include "applicationwindow.h"
#include "cablemanagementmodel.h"
#include "mapdatamodelitem.h"
#include "mpoinstrument.h"
#include "mpotier1adapterchecks.h"
#include "qmlfixture.h"
#include "revo1mfrviewadapter.h"
#include "style.h"
#include "testconfigurationmodel.h"
#include "viewtestitems.h"

#include <QFile>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.revo1mfr");
}

// The MPO Tier 1 receiver's GUI: the test-state rules, the partner's polarity, the reference
// power list as tables, and the adapter, its models and its main view against the real
// MeasCertMulti on the simulated MPO optics (configurations, cables, reference state, the
// commands). The main view is kept as a PNG.
// The length and polarity lines take the verdict colours the receiver's detail view prescribes
// (medium green, medium red); the referencing hint is an instruction, not a value.
static QStringList mpoVerdictTexts()
{
    return {QStringLiteral("lengthText"), QStringLiteral("polarityText"), QStringLiteral("hintText")};
}

class tst_GuiCertMulti : public QObject
{
    Q_OBJECT

private slots:
    void testState_rules_data();
    void testState_rules();
    void checkedPolarity_fromIdentification_data();
    void checkedPolarity_fromIdentification();
    void configurationError_texts();
    void properties_notifyAndWritable();
    void referenceRows_limitsAndShortSecondList();

    void initTestCase();
    void cleanupTestCase();
    void bindings_followTheProcess();
    void configurations_addCopyRemove_data();
    void configurations_addCopyRemove();
    void configurationModel_readsAndWritesTheEntry();
    void selectedConfiguration_switchesOnNewNameOnly();
    void cables_filteredByFiberTypeAndManufacturer();
    void mainView_showsStateAndConfiguration();
    void mainPage_rules_data();
    void mainPage_rules();
    void mainPage_errorTexts_data();
    void mainPage_errorTexts();
    void editingPages_rowsFollowTheConfiguration();
    void fiberSelection_togglesOneFiber();
    void cablePage_manufacturerNotice();
    void views_configurationPagesAndDetail();
    void referencePage_states_data();
    void referencePage_states();
    void pictures_existForEveryState();
    void storedTest_detailFromRecord_data();
    void storedTest_detailFromRecord();
    void storedTest_detailPage();

private:
    void grabView(const QString &name, bool check = true)
    {
        auto *popup = m_window->property("notificationPopup").value<QQuickItem *>();
        const QStringList faults = ViewTest::grab(*m_qml, "guicertmulti-" + name, popup, check, {"statusBarTitle"}, mpoVerdictTexts());
        QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
    }
    MpoInstrument m_unit;
    std::unique_ptr<QmlFixture> m_qml;
    Revo1MfrViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiCertMulti::testState_rules_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("pairingError");
    QTest::addColumn<QString>("configError");
    QTest::addColumn<bool>("results");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("state");
    const QString ok = QStringLiteral("NO_ERROR");
    QTest::newRow("initial, even with a pairing error") << "InitialState" << true << ok << false << "" << "DISCONNECTED";
    QTest::newRow("configuring") << "ConfigInstrument" << false << ok << false << "" << "CONNECTED";
    QTest::newRow("syncing") << "SyncInstrument" << false << ok << false << "" << "CONNECTED";
    QTest::newRow("syncing with pairing error") << "SyncInstrument" << true << ok << false << "" << "";
    QTest::newRow("error state, pairing") << "ErrorState" << true << ok << false << "" << "PAIRING_ERROR";
    QTest::newRow("error state, no pairing error") << "ErrorState" << false << ok << false << "" << "";
    QTest::newRow("idle, configuration error first") << "MeasIdle" << false << "FIBER_TYPE_MISMATCH" << false << ""
                                                     << "SETUP_ERROR";
    QTest::newRow("idle, no results") << "MeasIdle" << false << ok << false << "PASS" << "START";
    QTest::newRow("idle, pass") << "MeasIdle" << false << ok << true << "PASS" << "PASS";
    QTest::newRow("idle, fail") << "MeasIdle" << false << ok << true << "FAIL" << "FAIL";
    QTest::newRow("idle, summary N/A") << "MeasIdle" << false << ok << true << "N/A" << "";
    QTest::newRow("loss") << "LossMeasurement" << false << ok << false << "" << "TESTING";
    QTest::newRow("length") << "LengthMeasurement" << false << ok << false << "" << "TESTING";
    QTest::newRow("transfer") << "ResultTransfer" << false << ok << true << "" << "TESTING";
    QTest::newRow("unknown") << "Elsewhere" << false << ok << false << "" << "";
}

void tst_GuiCertMulti::testState_rules()
{
    QFETCH(QString, machine);
    QFETCH(bool, pairingError);
    QFETCH(QString, configError);
    QFETCH(bool, results);
    QFETCH(QString, summary);
    QFETCH(QString, state);
    QCOMPARE(Revo1MfrViewAdapter::testStateFor(machine, pairingError, configError, results, summary), state);
}

void tst_GuiCertMulti::checkedPolarity_fromIdentification_data()
{
    QTest::addColumn<QString>("identification");
    QTest::addColumn<QString>("polarity");
    QTest::newRow("after POLARITY") << "Unit,17,S123,1.2.0,POLARITY,B" << "B";
    QTest::newRow("POLARITY last") << "Unit,17,S123,1.2.0,POLARITY" << "";
    QTest::newRow("none") << "Unit,17,S123,1.2.0" << "";
    QTest::newRow("empty part kept") << "POLARITY,,A" << "";
    QTest::newRow("first of two") << "POLARITY,C,POLARITY,A" << "C";
    QTest::newRow("case-sensitive") << "polarity,A" << "";
}

void tst_GuiCertMulti::checkedPolarity_fromIdentification()
{
    QFETCH(QString, identification);
    QFETCH(QString, polarity);
    QCOMPARE(Revo1MfrViewAdapter::polarityFromIdentification(identification), polarity);
}

void tst_GuiCertMulti::configurationError_texts()
{
    QCOMPARE(Revo1MfrViewAdapter::configurationErrorText(0), QString("NO_ERROR"));
    QCOMPARE(Revo1MfrViewAdapter::configurationErrorText(1), QString("FIBER_TYPE_MISMATCH"));
    QCOMPARE(Revo1MfrViewAdapter::configurationErrorText(2), QString("TEST_LIMIT_CABLE_GRADE_MISMATCH"));
    QCOMPARE(Revo1MfrViewAdapter::configurationErrorText(3), QString("UNHANDLED_ERROR_CODE"));
    QCOMPARE(Revo1MfrViewAdapter::configurationErrorText(-1), QString("UNHANDLED_ERROR_CODE"));
}

// The shared properties come from the common base; the receiver declares again the ones it writes.
void tst_GuiCertMulti::properties_notifyAndWritable()
{
    const QMetaObject &meta = Revo1MfrViewAdapter::staticMetaObject;
    QCOMPARE(MpoTier1AdapterChecks::notifyFaults(meta), QStringList());
    QCOMPARE(MpoTier1AdapterChecks::writableProperties(meta, ViewAdapter::staticMetaObject),
             QStringList({"activeTestConfigurationName", "lengthUnit", "selectedTestConfigurationName",
                          "soundEnabled", "trcLength"}));
}

// The effective limits lose the reference method's cords; a fiber the second list lacks shows the
// missing-value text and is not judged from past the list's end.
void tst_GuiCertMulti::referenceRows_limitsAndShortSecondList()
{
    const double limits[4] = {-20.0, -22.0, -15.0, -17.0};
    const QVariantList l1{-20.3, -20.4, -22.4, -10.0};
    const QVariantList l2{-20.0, -23.0, -22.3};
    QList<QVariantMap> rows = Revo1MfrViewAdapter::referencePowerRows(l1, l2, "MMF", "2-cord", limits);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).value("powerEvalWlen1").toString(), QString("PASS"));
    QCOMPARE(rows.at(1).value("powerEvalWlen1").toString(), QString("MARGIN"));
    QCOMPARE(rows.at(2).value("powerEvalWlen1").toString(), QString("FAIL"));
    QCOMPARE(rows.at(2).value("powerEvalWlen2").toString(), QString("MARGIN"));
    QCOMPARE(rows.at(0).value("powerWlen1").toString(), QString("-20.30"));
    QCOMPARE(rows.at(3).value("fiberNumber").toString(), QString("4"));
    QCOMPARE(rows.at(3).value("powerWlen2").toString(), QString("no value in list!"));
    QCOMPARE(rows.at(3).value("powerEvalWlen2").toString(), QString());

    // single-mode, one cord: the single-mode limits unchanged
    rows = Revo1MfrViewAdapter::referencePowerRows({-15.0, -16.0, -17.5}, {}, "SMF", "1-cord", limits);
    QCOMPARE(rows.at(0).value("powerEvalWlen1").toString(), QString("PASS"));
    QCOMPARE(rows.at(1).value("powerEvalWlen1").toString(), QString("MARGIN"));
    QCOMPARE(rows.at(2).value("powerEvalWlen1").toString(), QString("FAIL"));
    // three cords take 0.6 dB (multimode) off both limits
    rows = Revo1MfrViewAdapter::referencePowerRows({-20.5}, {-20.7}, "MMF", "3-cord", limits);
    QCOMPARE(rows.at(0).value("powerEvalWlen1").toString(), QString("PASS"));
    QCOMPARE(rows.at(0).value("powerEvalWlen2").toString(), QString("MARGIN"));
    QVERIFY(Revo1MfrViewAdapter::referencePowerRows({}, l2, "MMF", "1-cord", limits).isEmpty());
}

void tst_GuiCertMulti::initTestCase()
{
    m_qml.reset(new QmlFixture);
    QVERIFY2(m_unit.start(QStringLiteral(SEED_SCRIPT), "MeasCertMulti", "revo1mfr", [] {}), qPrintable(m_unit.log()));
    qmlRegisterUncreatableType<CableManagementModel>("Quolm.Zel.CertMulti", 1, 0, "CableManagementModel",
                                                     QStringLiteral("CableManagementModel cannot be instantiated in QML."));
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Revo1MfrViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("REVO1MFR"));
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiCertMulti::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_unit.stop();
}

// What the process serves now: no partner (so no test), the default configuration, the
// receiver's wavelengths, units and reference state; writes go to the process and come back.
void tst_GuiCertMulti::bindings_followTheProcess()
{
    QCOMPARE(m_adapter->activeTestConfigurationName(), QString("default"));
    QCOMPARE(m_adapter->activeTestConfiguration()->testConfigurationName(), QString("default"));
    QCOMPARE(m_adapter->wavelength1(), m_unit.get("/SENS_WLEN1", "getString").toString());
    QVERIFY(!m_adapter->wavelength1().isEmpty());
    QVERIFY(!m_adapter->hasConnectionToPeer());
    QVERIFY(!m_adapter->hasPairingError());
    QCOMPARE(m_adapter->testConfigurationError(), QString("NO_ERROR"));
    QVERIFY(!m_adapter->enableTestButton());
    QCOMPARE(m_adapter->testState(),
             Revo1MfrViewAdapter::testStateFor(m_unit.get("/STAT_MACH_INFO").toString(), false, "NO_ERROR",
                                               m_adapter->hasTestResults(), m_adapter->summaryTestResult()));
    QCOMPARE(m_adapter->isTestReferenceInvalid(), m_unit.get("/SENS_REF_INVL").toBool());
    QCOMPARE(m_adapter->testReferenceState(), m_unit.get("/SENS_REF_STAT", "getString").toString());
    QVERIFY(m_adapter->sensRefListModel().isEmpty()); // no partner: no fiber type, no list

    QSignalSpy unit(m_adapter, &Revo1MfrViewAdapter::lengthUnitChanged);
    const QString other = m_adapter->lengthUnit() == "m" ? "ft" : "m";
    m_adapter->setLengthUnit(other);
    QVERIFY(unit.wait(5000) || unit.count() > 0);
    QCOMPARE(m_adapter->lengthUnit(), other);
    QCOMPARE(m_adapter->lengthResult().value("unit").toString(), other);
    m_adapter->setLengthUnit(other == "m" ? "ft" : "m");

    QSignalSpy cord(m_adapter, &Revo1MfrViewAdapter::trcLengthChanged);
    m_adapter->setTrcLength(2.5);
    QTRY_COMPARE(m_adapter->trcLength(), 2.5);
    m_adapter->setTrcLength(std::nan(""));
    QCOMPARE(m_adapter->trcLength(), 2.5);

    // the GUI preferences' defaults are registered as texts
    QTRY_COMPARE(m_adapter->guiPreferences().value("showNegativeLossWarning").toString(), QString("false"));
    QCOMPARE(m_adapter->guiPreferences().value("showUnsavedResultWarning").toString(), QString("true"));

    // without a partner the process refuses to test: the adapter stays as it was and says why
    QSignalSpy refused(m_adapter, &Revo1MfrViewAdapter::testRefused);
    m_adapter->proceedTest();
    QVERIFY(!m_adapter->isTesting());
    QCOMPARE(refused.count(), 1);
    QVERIFY2(refused.first().first().toString().contains("synchronising"), qPrintable(refused.first().first().toString()));
    if (QObject *popup = m_window->property("notificationPopup").value<QObject *>())
        QMetaObject::invokeMethod(popup, "hide");
}

void tst_GuiCertMulti::configurations_addCopyRemove_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Trunk A" << true;
    QTest::newRow("markup and quotes") << "<b>\"x\" & 'y'</b>" << true;
    QTest::newRow("60 characters") << QString(60, 'n') << true;
    QTest::newRow("61 characters") << QString(61, 'n') << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("quoted empty") << "\"\"" << true;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("existing") << "default" << false;
}

// Names the process takes are created with a description, copied with the source's and removed;
// refused names leave the list as it was.
void tst_GuiCertMulti::configurations_addCopyRemove()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    auto names = [this] {
        QStringList n;
        for (QObject *item : m_adapter->testConfigurationListModel())
            n << static_cast<MapDataModelItem *>(item)->data()->value("name").toString();
        return n;
    };
    const QStringList before = names();
    QCOMPARE(m_adapter->addTestConfiguration(name), accepted);
    if (!accepted) {
        QCOMPARE(names(), before);
        return;
    }
    QTRY_VERIFY(names().contains(name));
    QTRY_VERIFY(m_unit.get("/TEST_CFG_LIST", "getValue", {name, "description"}).toString().startsWith("Created on "));
    const QString copy = name.left(55) + " (2)";
    QVERIFY(m_adapter->copyTestConfiguration(name, copy));
    QTRY_VERIFY(names().contains(copy));
    QTRY_VERIFY(m_unit.get("/TEST_CFG_LIST", "getValue", {copy, "description"}).toString().startsWith("(Copied from " + name + ") Created on "));
    QVERIFY(!m_adapter->copyTestConfiguration("no such configuration", "x"));
    QVERIFY(m_adapter->removeTestConfiguration(copy));
    QVERIFY(m_adapter->removeTestConfiguration(name));
    QTRY_COMPARE(names(), before);
}

// The model reads and writes the named entry; a write comes back through the list's change.
void tst_GuiCertMulti::configurationModel_readsAndWritesTheEntry()
{
    TestConfigurationModel *cfg = m_adapter->activeTestConfiguration();
    QCOMPARE(cfg->cableFiberType(), m_unit.get("/TEST_CFG_LIST", "getValue", {"default", "cableFiberType"}).toString());
    QCOMPARE(cfg->lossEvalSelection().size(), 12);
    QVERIFY(!cfg->expectedPolaritySelectionModel().isEmpty());
    QVERIFY(!cfg->connectorTypeSelectionModel().isEmpty());

    QSignalSpy selection(cfg, &TestConfigurationModel::lossEvalSelectionChanged);
    QVariantList flags = cfg->lossEvalSelection();
    flags[2] = false;
    flags[11] = false;
    cfg->setLossEvalSelection(flags);
    QTRY_VERIFY(selection.count() > 0);
    QCOMPARE(cfg->lossEvalSelection(), flags);
    const QString text = m_unit.get("/TEST_CFG_LIST", "getValue", {"default", "lossEvalSelection"}).toString();
    QCOMPARE(text.split(',').value(2), QString("FALSE"));
    QCOMPARE(text.split(',').value(0), QString("TRUE"));

    const double limit = cfg->lengthLimit();
    cfg->setLengthLimit(limit + 10);
    QTRY_COMPARE(cfg->lengthLimit(), limit + 10);
    // a description the setup file could not keep on one line is refused by the process
    cfg->setDescription("Trunk \"A\"; 12 fibers");
    QTRY_COMPARE(cfg->description(), QString("Trunk \"A\"; 12 fibers"));
    cfg->setDescription("line one\nline two");
    QTest::qWait(200);
    QCOMPARE(cfg->description(), QString("Trunk \"A\"; 12 fibers"));
    QCOMPARE(TestConfigurationModel::selectionFromText("TRUE,true,,FALSE,TRUE"),
             (QVariantList{true, false, false, false, true}));
    QCOMPARE(TestConfigurationModel::selectionToText({true, 0, "x", false}), QString("TRUE,FALSE,TRUE,FALSE"));
    QCOMPARE(m_adapter->removeTestConfiguration("default"), true); // resets it
    QTRY_COMPARE(cfg->lengthLimit(), limit);
}

void tst_GuiCertMulti::selectedConfiguration_switchesOnNewNameOnly()
{
    QVERIFY(m_adapter->addTestConfiguration("Selected"));
    QSignalSpy changed(m_adapter, &Revo1MfrViewAdapter::selectedTestConfigurationNameChanged);
    m_adapter->setSelectedTestConfigurationName("Selected");
    m_adapter->setSelectedTestConfigurationName("Selected");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_adapter->selectedTestConfiguration()->testConfigurationName(), QString("Selected"));
    QVERIFY(m_adapter->selectedTestConfiguration() != m_adapter->activeTestConfiguration());
    QCOMPARE(m_adapter->activeTestConfiguration()->testConfigurationName(), QString("default"));
    // removing the configuration being edited moves the editor to the active one
    QVERIFY(m_adapter->removeTestConfiguration("Selected"));
    QTRY_COMPARE(m_adapter->selectedTestConfigurationName(), QString("default"));
}

// A user cable added to the process shows up under its fiber type's filter and its maker's.
void tst_GuiCertMulti::cables_filteredByFiberTypeAndManufacturer()
{
    CableManagementModel *cables = m_adapter->cableManagement();
    m_unit.get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":CBL:LIST:CREA", "Maker X", "Cable S", "SMF", ""});
    // (the process does not announce a cable added by command: the model reads the list again)
    QTRY_VERIFY(m_unit.get("/CBL_LIST", "getAllKeys").toStringList().contains("Maker X"));
    cables->updateAll();
    QVERIFY(cables->cableManufacturerList().contains("Maker X"));
    cables->setFiberTypeFilter("SMF");
    QVERIFY(cables->cableManufacturerByFiberTypeList().contains("Maker X"));
    cables->setFiberTypeFilter("MMF");
    QVERIFY(!cables->cableManufacturerByFiberTypeList().contains("Maker X"));
    cables->setCableManufacturerFilter("Maker X");
    QCOMPARE(cables->cableNameByManufacturerList(), QStringList{"Cable S"});
    QVERIFY(cables->cableNameByManufacturerAndFiberTypeList().isEmpty());
    cables->setFiberTypeFilter("SMF");
    QCOMPARE(cables->cableNameByManufacturerAndFiberTypeList(), QStringList{"Cable S"});
    QCOMPARE(cables->cableNameByManufacturerAndFiberTypeModel().size(), 1);

    QVERIFY(CableManagementModel::hasFiberType(R"({"cableFiberType": "SMF", "cableTyp": "x"})", "SMF"));
    QVERIFY(!CableManagementModel::hasFiberType(R"({"cableFiberType":"SMF"})", "SMF"));
    QVERIFY(!CableManagementModel::hasFiberType(R"({"cableFiberType": "SMF"})", "MMF"));
}

void tst_GuiCertMulti::mainView_showsStateAndConfiguration()
{
    QVERIFY(m_adapter->addTestConfiguration("<i>Trunk</i> & co"));
    m_adapter->setActiveTestConfigurationName("<i>Trunk</i> & co");
    QTRY_COMPARE(m_adapter->activeTestConfigurationName(), QString("<i>Trunk</i> & co"));
    QQuickItem *root = m_qml->window()->contentItem();
    QQuickItem *limit = ViewTest::find(root, "limitNameText");
    QVERIFY(limit);
    QTRY_COMPARE(limit->property("text").toString(), m_adapter->activeTestConfiguration()->limitName());
    QCOMPARE(limit->property("textFormat").toInt(), int(Qt::PlainText));
    QVERIFY(!ViewTest::find(root, "testButton")->isEnabled());
    // no partner: the state picture blinks between its two pictures, the empty state asks for one
    // (the process without a partner goes round its start-up states: the state is awaited)
    QQuickItem *indicator = ViewTest::find(root, "testStateIndicator");
    QTRY_COMPARE(indicator->property("frames").toStringList(), (QStringList{"connect", "disconnected"}));
    QQuickItem *picture = ViewTest::find(root, "testStatePicture");
    QTRY_COMPARE(picture->property("source").toUrl(), QUrl("qrc:/Assets/pic_mpo-test-state-connect_92x48.png"));
    QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready: the picture is in the resources
    QTRY_COMPARE(ViewTest::find(root, "emptyState")->property("descriptionText").toString(),
                 QString("Please connect with another instrument."));
    const QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guicertmulti-main"), nullptr, true, {"statusBarTitle"}, mpoVerdictTexts());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // the menu: its on-screen buttons and the further items
    AbstractPage *page = m_window->currentPage();
    QVERIFY(ViewTest::menuItem(page, "Polarity Check"));
    QCOMPARE(ViewTest::menuItem(page, "Test Result Storage")->text(), QString("No stored test results"));
    QCOMPARE(ViewTest::menuItem(page, "Length Unit")->text(),
             QString(m_adapter->lengthUnit() == "ft" ? "Feet (ft)" : "Meter (m)"));
    sendKey(m_qml->window(), Qt::Key_M);
    QTRY_VERIFY(page->menu()->isOpen());
    grabView("main-menu", false); // (the open menu covers the page, whose texts lie beneath it)
    sendKey(m_qml->window(), Qt::Key_B);
    QTRY_VERIFY(page->menu()->isClosed());
    m_adapter->setActiveTestConfigurationName("default");
    QVERIFY(m_adapter->removeTestConfiguration("<i>Trunk</i> & co"));
}

void tst_GuiCertMulti::mainPage_rules_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("cord 10 ft is 3.0 m") << "trcFromInput" << QVariant("10") << "ft" << QVariant(3.0);
    QTest::newRow("cord 328.1 ft is 100.0 m") << "trcFromInput" << QVariant("328.1") << "ft" << QVariant(100.0);
    QTest::newRow("cord cut, not rounded") << "trcFromInput" << QVariant("2.99") << "m" << QVariant(2.9);
    QTest::newRow("cord not a number") << "trcFromInput" << QVariant("2,5 m") << "m" << QVariant(qQNaN());
    QTest::newRow("cord empty") << "trcFromInput" << QVariant("") << "m" << QVariant(qQNaN());
    QTest::newRow("cord infinite") << "trcFromInput" << QVariant("Infinity") << "m" << QVariant(qQNaN());
    QTest::newRow("setup error, fiber type") << "emptyMessage" << QVariant("SETUP_ERROR") << "m"
                                             << QVariant("Test Configuration Error");
    QTest::newRow("testing") << "emptyMessage" << QVariant("TESTING") << "m" << QVariant("Performing tests...");
    QTest::newRow("pass") << "emptyMessage" << QVariant("PASS") << "m" << QVariant("No test results available, yet.");
    QTest::newRow("setup error text") << "emptyDescription" << QVariant("SETUP_ERROR") << "m"
                                      << QVariant("Test Limit has no values for selected cable.");
    QTest::newRow("other state, no text") << "emptyDescription" << QVariant("PASS") << "m" << QVariant("");
}

// The main page's rules: the cord length entered in the unit shown, the empty state's texts.
void tst_GuiCertMulti::mainPage_rules()
{
    QFETCH(QString, function);
    QFETCH(QVariant, argument);
    QFETCH(QString, unit);
    QFETCH(QVariant, result);
    const QString before = m_adapter->lengthUnit();
    if (before != unit) {
        m_adapter->setLengthUnit(unit);
        QTRY_COMPARE(m_adapter->lengthUnit(), unit);
    }
    QVariant answer;
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), function.toLatin1().constData(),
                                      Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, argument)));
    if (result.type() == QVariant::Double) {
        const double expected = result.toDouble();
        if (std::isnan(expected))
            QVERIFY2(std::isnan(answer.toDouble()), qPrintable(answer.toString()));
        else
            QVERIFY2(std::abs(answer.toDouble() - expected) < 1e-9, qPrintable(answer.toString()));
    } else {
        QCOMPARE(answer.toString(), result.toString());
    }
    if (before != unit)
        m_adapter->setLengthUnit(before);
}

void tst_GuiCertMulti::mainPage_errorTexts_data()
{
    QTest::addColumn<QString>("error");      // a pairing code, or a configuration error after "cfg:"
    QTest::addColumn<QString>("sourceType"); // the light source's fiber type
    QTest::addColumn<QVariantMap>("configuration");
    QTest::addColumn<QString>("text");
    const QVariantMap mmf{{"cableFiberType", "MMF"}, {"limitName", "<b>TIA</b> & co"}, {"performanceGrade", "OM4"}};
    QTest::newRow("known code") << "INVALID_SW_VERSION" << "" << QVariantMap()
                                << "<strong>Instrument pairing error:</strong><br> Different software versions.<br><br>"
                                   "Please update both QxM-41y to the <strong>same</strong> software version.";
    QTest::newRow("unknown code, escaped, no hint") << "<i>NEW</i>" << "" << QVariantMap()
                                                     << "<strong>Instrument pairing error:</strong><br> &lt;i&gt;NEW&lt;/i&gt;<br><br>";
    QTest::newRow("fiber type, source unknown") << "cfg:FIBER_TYPE_MISMATCH" << "" << mmf
                                                << "Incompatible test configuration.<br>Light source is <strong>unknown</strong>."
                                                   "<br>Test configuration is <strong>Multi-Mode (MM)</strong>.";
    QTest::newRow("fiber type, single-mode source") << "cfg:FIBER_TYPE_MISMATCH" << "SMF" << mmf
                                                    << "Incompatible test configuration.<br>Light source is <strong>Single-Mode (SM)</strong>."
                                                       "<br>Test configuration is <strong>Multi-Mode (MM)</strong>.";
    QTest::newRow("limit name escaped") << "cfg:TEST_LIMIT_CABLE_GRADE_MISMATCH" << "MMF" << mmf
                                        << "The test limit <strong>&lt;b&gt;TIA&lt;/b&gt; &amp; co</strong> has no valid limits for "
                                           "the selected cable with performance grade <strong>OM4</strong>.";
    QTest::newRow("no error") << "cfg:NO_ERROR" << "MMF" << mmf << "";
}

// The notifications of a pairing or configuration error: the texts of the table, names and
// codes from outside escaped.
void tst_GuiCertMulti::mainPage_errorTexts()
{
    QFETCH(QString, error);
    QFETCH(QString, sourceType);
    QFETCH(QVariantMap, configuration);
    QFETCH(QString, text);
    QVariant answer;
    if (error.startsWith("cfg:"))
        QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "configurationErrorText", Q_RETURN_ARG(QVariant, answer),
                                          Q_ARG(QVariant, error.mid(4)), Q_ARG(QVariant, sourceType),
                                          Q_ARG(QVariant, configuration)));
    else
        QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "pairingErrorText", Q_RETURN_ARG(QVariant, answer),
                                          Q_ARG(QVariant, error)));
    QCOMPARE(answer.toString(), text);
}

// The configuration list announces a name with markup as typed (escaped in the styled text), the
// editing page shows the process's values of the chosen configuration, the loss table is empty
// before a test. Pages are kept as PNGs.
void tst_GuiCertMulti::views_configurationPagesAndDetail()
{
    auto *popup = m_window->property("notificationPopup").value<QQuickItem *>();
    auto grab = [this, popup](const QString &name, bool check) {
        const QStringList faults = ViewTest::grab(*m_qml, "guicertmulti-" + name, popup, check, {"statusBarTitle"}, mpoVerdictTexts());
        QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
    };
    m_window->pushPage("main.testconfigurationlist", QUrl("qrc:/Qml/TestConfigurationListPage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testconfigurationlist"));
    const QString name = "<i>Ring</i> & Co";
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "add", Q_ARG(QVariant, name)));
    QTRY_COMPARE(popup->property("text").toString(),
                 QString("Test configuration <strong>&lt;i&gt;Ring&lt;/i&gt; &amp; Co</strong> successfully created."));
    grab("configurations-added", false);
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "add", Q_ARG(QVariant, QString("Two\nlines"))));
    QTRY_VERIFY(popup->property("text").toString().endsWith("couldn't be created."));

    m_adapter->setSelectedTestConfigurationName(name);
    m_window->pushPage("main.testconfigurationlist.edittestconfiguration", QUrl("qrc:/Qml/TestConfigurationEditingPage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testconfigurationlist.edittestconfiguration"));
    QCOMPARE(m_window->currentPage()->property("titleText").toString(), name);
    grab("configuration-editing", true);
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
    QVERIFY(m_adapter->removeTestConfiguration(name));

    m_window->pushPage("main.detail", QUrl("qrc:/Qml/DetailPage.qml"), {{"selectedTabIndex", 1}});
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.detail"));
    QCOMPARE(m_window->currentPage()->property("loss1").toList().size(), m_adapter->lossResultsWlen1().size());
    // the warning of a wavelength whose reference was taken for another polarity
    QVariantMap mismatch, pass;
    mismatch.insert("testReferenceEvaluation", "POLARITY_MISMATCH");
    pass.insert("testReferenceEvaluation", "PASS");
    QVariant warning;
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "warningOf", Q_RETURN_ARG(QVariant, warning),
                                      Q_ARG(QVariant, QVariant(mismatch))));
    QVERIFY2(warning.toString().startsWith("<u>Test reference</u> is only good for <u>polarity <strong>"), qPrintable(warning.toString()));
    QVERIFY(warning.toString().contains("Accuracy may be decreased for <u>tested polarity <strong>"));
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "warningOf", Q_RETURN_ARG(QVariant, warning),
                                      Q_ARG(QVariant, QVariant(pass))));
    QCOMPARE(warning.toString(), QString());
    grab("detail-empty", true);
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

namespace {
QStringList captions(QObject *page, const QString &list = QStringLiteral("shownEntries"))
{
    QStringList out;
    for (const QVariant &v : page->property(list.toLatin1().constData()).toList()) {
        auto *item = v.value<QObject *>();
        out << item->property("caption").toString() + (item->property("disabled").toBool() ? " (disabled)" : "");
    }
    return out;
}
} // namespace

// The editing page's fiber text, and the limit page's rows for every limit the process offers:
// the maximum losses of an application limit, the cabling rows of a cabling limit, the length
// and losses editable for "Link Validation" only, the per-element losses fixed by a "Tsrn" limit;
// wavelengths by fiber type; the length limit in feet.
void tst_GuiCertMulti::editingPages_rowsFollowTheConfiguration()
{
    m_adapter->setSelectedTestConfigurationName("default");
    TestConfigurationModel *cfg = m_adapter->selectedTestConfiguration();
    QVariantList flags;
    for (int i = 0; i < 12; ++i)
        flags << true;
    flags[1] = false;
    cfg->setLossEvalSelection(flags);
    QTRY_COMPARE(cfg->lossEvalSelection(), flags);
    m_window->pushPage("main.testconfigurationlist.edittestconfiguration", QUrl("qrc:/Qml/TestConfigurationEditingPage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testconfigurationlist.edittestconfiguration"));
    AbstractPage *editing = m_window->currentPage();
    QCOMPARE(editing->property("fiberListText").toString(), QString("1,-,3,4,5,6,7,8,9,10,11,12"));
    QVariant text;
    QVERIFY(QMetaObject::invokeMethod(editing, "fiberText", Q_RETURN_ARG(QVariant, text),
                                      Q_ARG(QVariant, QVariant(QVariantList{true, false, true, true}))));
    QCOMPARE(text.toString(), QString("1,-,3,4"));
    QVERIFY(QMetaObject::invokeMethod(editing, "fiberText", Q_RETURN_ARG(QVariant, text), Q_ARG(QVariant, QVariant(QVariantList()))));
    QCOMPARE(text.toString(), QString("No fibers selected"));
    grabView("configuration-editing-rows");

    QVERIFY(QMetaObject::invokeMethod(editing, "openPage", Q_ARG(QVariant, "testlimit"),
                                      Q_ARG(QVariant, "qrc:/Qml/TestLimitEditingPage.qml"), Q_ARG(QVariant, QVariant())));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testconfigurationlist.edittestconfiguration.testlimit"));
    AbstractPage *limits = m_window->currentPage();
    const QString originalLimit = cfg->limitName();
    QStringList names;
    for (QObject *item : cfg->limitNameSelectionModel())
        names << item->property("value").toString();
    QVERIFY(!names.isEmpty());
    QSet<QString> categories;
    for (const QString &name : names) {
        cfg->setLimitName(name);
        QTRY_COMPARE(cfg->limitName(), name);
        const QString category = cfg->limitCategory();
        categories << category;
        const QStringList rows = captions(limits);
        const bool lv = name == "Link Validation";
        const bool tsrn = cfg->limitType() == "Tsrn";
        const QString w1 = limits->property("wavelength1").toString();
        QVERIFY2(rows.contains(QString("Length [%1]").arg(m_adapter->lengthUnit()) + (lv ? "" : " (disabled)")), qPrintable(rows.join('|')));
        QCOMPARE(rows.contains("Max. Loss @ " + w1 + "nm [dB]" + (lv ? "" : " (disabled)")), category == "Application");
        QCOMPARE(rows.contains("Number Of Connections"), category == "Cabling");
        QCOMPARE(rows.contains(QString("Loss Per Splice [dB]") + (tsrn ? " (disabled)" : "")), category == "Cabling");
    }
    QVERIFY2(categories.contains("Application") || categories.contains("Cabling"), qPrintable(QStringList(categories.values()).join(',')));
    cfg->setLimitName(originalLimit);

    // the fiber type names the wavelengths
    const QString fiberType = cfg->cableFiberType();
    cfg->setCableFiberType("SMF");
    QTRY_COMPARE(limits->property("wavelength1").toString(), QString("1310"));
    QCOMPARE(limits->property("wavelength2").toString(), QString("1550"));
    cfg->setCableFiberType("MMF");
    QTRY_COMPARE(limits->property("wavelength1").toString(), QString("850"));
    QCOMPARE(limits->property("wavelength2").toString(), QString("1300"));
    cfg->setCableFiberType(fiberType);

    // 100 m reads 328.1 ft; 328.1 ft goes back as 100.0 m; a text that is no number is not sent
    const QString unit = m_adapter->lengthUnit();
    const double lengthLimit = cfg->lengthLimit();
    m_adapter->setLengthUnit("ft");
    QTRY_COMPARE(m_adapter->lengthUnit(), QString("ft"));
    cfg->setLengthLimit(100.0);
    QTRY_COMPARE(cfg->lengthLimit(), 100.0);
    QVariant shown, written;
    QVERIFY(QMetaObject::invokeMethod(limits, "lengthShown", Q_RETURN_ARG(QVariant, shown)));
    QCOMPARE(shown.toString(), QString("328.1"));
    cfg->setLengthLimit(50.0);
    QTRY_COMPARE(cfg->lengthLimit(), 50.0);
    QVERIFY(QMetaObject::invokeMethod(limits, "write", Q_RETURN_ARG(QVariant, written), Q_ARG(QVariant, "LENGTH_LIMIT"),
                                      Q_ARG(QVariant, "328.1")));
    QVERIFY(written.toBool());
    QTRY_COMPARE(cfg->lengthLimit(), 100.0);
    for (const char *bad : {"", "abc", "NaN", "Infinity", "1e999"}) {
        QVERIFY(QMetaObject::invokeMethod(limits, "write", Q_RETURN_ARG(QVariant, written), Q_ARG(QVariant, "LENGTH_LIMIT"),
                                          Q_ARG(QVariant, QString(bad))));
        QVERIFY2(!written.toBool(), bad);
    }
    QCOMPARE(cfg->lengthLimit(), 100.0);
    grabView("test-limit");
    cfg->setLengthLimit(lengthLimit);
    m_adapter->setLengthUnit(unit);
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

// A tap on a fiber's button sends the whole selection with that one fiber negated.
void tst_GuiCertMulti::fiberSelection_togglesOneFiber()
{
    m_adapter->setSelectedTestConfigurationName("default");
    TestConfigurationModel *cfg = m_adapter->selectedTestConfiguration();
    QVariantList flags;
    for (int i = 0; i < 12; ++i)
        flags << true;
    cfg->setLossEvalSelection(flags);
    QTRY_COMPARE(cfg->lossEvalSelection(), flags);
    m_window->pushPage("main.testconfigurationlist.edittestconfiguration.fiberselection", QUrl("qrc:/Qml/FiberSelectionPage.qml"),
                       {{"selectionProperty", "lossEvalSelection"}});
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testconfigurationlist.edittestconfiguration.fiberselection"));
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "toggle", Q_ARG(QVariant, 4)));
    flags[4] = false;
    QTRY_COMPARE(cfg->lossEvalSelection(), flags);
    QTRY_COMPARE(m_unit.get("/TEST_CFG_LIST", "getValue", {"default", "lossEvalSelection"}).toString().split(',').value(4),
                 QString("FALSE"));
    grabView("fiber-selection");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

// A manufacturer the cable list no longer has for the fiber type is announced before the choice;
// closing the dialog takes the notice with it.
void tst_GuiCertMulti::cablePage_manufacturerNotice()
{
    auto *popup = m_window->property("notificationPopup").value<QQuickItem *>();
    m_adapter->setSelectedTestConfigurationName("default");
    m_window->pushPage("main.testconfigurationlist.edittestconfiguration.cableandconnectorsettings",
                       QUrl("qrc:/Qml/CableAndConnectorSettingsPage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(),
                 QString("main.testconfigurationlist.edittestconfiguration.cableandconnectorsettings"));
    AbstractPage *page = m_window->currentPage();
    grabView("cable-connector");
    CableManagementModel *cables = m_adapter->cableManagement();
    const QString filter = cables->fiberTypeFilter();
    cables->setFiberTypeFilter("no such type");
    QVERIFY(cables->cableManufacturerByFiberTypeList().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(page, "chooseManufacturer"));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(popup->property("text").toString().contains("is not in the cable management anymore"));
    QVERIFY(page->isDialogOpen());
    page->dialog()->reject();
    QTRY_VERIFY(!popup->isVisible());
    cables->setFiberTypeFilter(filter);
    // a listed manufacturer opens the choice at once
    if (cables->cableManufacturerByFiberTypeList().contains(m_adapter->selectedTestConfiguration()->cableManufacturer())) {
        QVERIFY(QMetaObject::invokeMethod(page, "chooseManufacturer"));
        QVERIFY(page->isDialogOpen());
        QVERIFY(!popup->isVisible());
        page->dialog()->reject();
    }
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

void tst_GuiCertMulti::referencePage_states_data()
{
    // method, referencing, done, peer, pairing error, cord removed, continue, reference state,
    // level warning shown, step
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("state");
    auto row = [](const char *tag, QVariantList args, const char *state) { QTest::newRow(tag) << args << QString(state); };
    row("1: not paired shows connect", {"1-cord", false, false, true, true, false, false, "", true, 0}, "oneCordReferenceConnectTrc1");
    row("1: paired, start", {"1-cord", false, false, true, false, false, false, "", true, 0}, "oneCordReferenceStartReferencing");
    row("1: referencing", {"1-cord", true, false, true, false, false, false, "", true, 0}, "oneCordReferenceIsReferencing");
    row("1: warning, level warning off", {"1-cord", false, true, true, false, false, false, "Warning", false, 1}, "oneCordReferenceReferencedOk");
    row("1: warning shown", {"1-cord", false, true, true, false, false, false, "Warning", true, 1}, "oneCordReferenceReferencedNotOk");
    row("1: warning accepted", {"1-cord", false, true, true, false, false, true, "Warning", true, 1}, "oneCordReferenceDisconnectTrc1");
    row("1: cord removed", {"1-cord", false, true, false, false, true, true, "Success", true, 2}, "oneCordReferenceConnectTrc2");
    row("1: fiber under test", {"1-cord", false, true, false, false, true, false, "Success", true, 3}, "oneCordReferenceConnectCableUnderTest");
    row("1: done", {"1-cord", false, true, true, false, true, false, "Success", true, 3}, "oneCordReferenceConnectedCableUnderTest");
    row("1: failed reference", {"1-cord", false, true, true, false, false, false, "Failed", true, 1}, "");
    row("3: not paired shows connect", {"3-cord", false, false, true, true, false, false, "", true, 0}, "threeCordReferenceConnectTrc123");
    row("3: warning, level warning off", {"3-cord", false, true, true, false, false, false, "Warning", false, 1}, "threeCordReferenceReferencedOk");
    row("3: warning accepted", {"3-cord", false, true, true, false, false, true, "Warning", true, 1}, "threeCordReferenceDisconnectSc");
    row("3: fiber under test", {"3-cord", false, true, false, false, true, false, "Success", true, 2}, "threeCordReferenceConnectCableUnderTest");
    row("3: done", {"3-cord", false, true, true, false, true, false, "Success", true, 2}, "threeCordReferenceConnectedCableUnderTest");
    row("other method", {"2-cord", false, false, true, false, false, false, "", true, 0}, "");
}

// The referencing page's state from its inputs, and the page itself as the process has it now.
void tst_GuiCertMulti::referencePage_states()
{
    QFETCH(QVariantList, args);
    QFETCH(QString, state);
    if (m_window->currentPage()->pageId() != "main.settestreference") {
        m_window->pushPage("main.settestreference", QUrl("qrc:/Qml/SetTestReferencePage.qml"));
        QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.settestreference"));
        QQuickItem *root = m_qml->window()->contentItem();
        QTRY_VERIFY(!ViewTest::find(root, "hintText")->property("text").toString().isEmpty());
        const QStringList faults = ViewTest::grab(*m_qml, "guicertmulti-set-reference", nullptr, true, {"statusBarTitle"}, mpoVerdictTexts());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "pageState", Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, args[0]), Q_ARG(QVariant, args[1]), Q_ARG(QVariant, args[2]),
                                      Q_ARG(QVariant, args[3]), Q_ARG(QVariant, args[4]), Q_ARG(QVariant, args[5]),
                                      Q_ARG(QVariant, args[6]), Q_ARG(QVariant, args[7]), Q_ARG(QVariant, args[8]),
                                      Q_ARG(QVariant, args[9])));
    QCOMPARE(result.toString(), state);
    if (QByteArray(QTest::currentDataTag()) == "other method") {
        // a change of the length unit closes the page
        const QString unit = m_adapter->lengthUnit();
        QSignalSpy changed(m_adapter, &Revo1MfrViewAdapter::activeTestConfigurationChanged);
        m_adapter->setLengthUnit(unit == "m" ? "ft" : "m");
        QTRY_COMPARE(m_adapter->lengthUnit(), QString(unit == "m" ? "ft" : "m"));
        QTRY_VERIFY(changed.count() > 0);
        QTRY_COMPARE(m_window->pageCount(), 1);
        m_adapter->setLengthUnit(unit);
        QTRY_COMPARE(m_adapter->lengthUnit(), unit);
    }
}

// Every state of the main page's state picture and of the referencing page names a picture the
// resources hold: both methods, both fiber types.
void tst_GuiCertMulti::pictures_existForEveryState()
{
    m_window->pushPage("main.settestreference", QUrl("qrc:/Qml/SetTestReferencePage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.settestreference"));
    const QStringList oneCord{"ConnectTrc1", "StartReferencing", "IsReferencing", "ReferencedOk", "ReferencedNotOk",
                              "DisconnectTrc1", "ConnectTrc2", "ConnectCableUnderTest", "ConnectedCableUnderTest"};
    const QStringList threeCord{"ConnectTrc123", "StartReferencing", "IsReferencing", "ReferencedOk", "ReferencedNotOk",
                                "DisconnectSc", "ConnectCableUnderTest", "ConnectedCableUnderTest"};
    for (const QString &method : {QStringLiteral("1-cord"), QStringLiteral("3-cord")}) {
        const bool one = method == "1-cord";
        for (const QString &state : one ? oneCord : threeCord) {
            QVariant number;
            QVERIFY(QMetaObject::invokeMethod(m_window->currentPage(), "animationNumber", Q_RETURN_ARG(QVariant, number),
                                              Q_ARG(QVariant, (one ? "oneCordReference" : "threeCordReference") + state)));
            QVERIFY2(!number.toString().isEmpty(), qPrintable(state));
            for (const char *fiber : {"sm", "mm"}) {
                const QString file = QString(":/Assets/revo1mfx_ref-screen-animation_%1_%2_%3.gif").arg(method, fiber, number.toString());
                QVERIFY2(QFile::exists(file), qPrintable(file));
            }
        }
    }
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
    QQuickItem *indicator = ViewTest::find(m_qml->window()->contentItem(), "testStateIndicator");
    const QVariantMap pictures = indicator->property("pictures").toMap();
    QCOMPARE(pictures.size(), 8);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        for (const QString &frame : it.value().toStringList())
            QVERIFY2(QFile::exists(":/Assets/pic_mpo-test-state-" + frame + "_92x48.png"), qPrintable(it.key()));
    for (const char *polarity : {"a", "b", "c"})
        QVERIFY(QFile::exists(QString(":/Assets/pic_polarity-map-%1_222x70.png").arg(polarity)));
}

namespace {
// A stored array of 12 elements: values and statuses (1 valid, 2 under, 3 over range).
QString storedArray(const QStringList &values, const QList<int> &statuses)
{
    QStringList fields{"double", QString::number(values.size())};
    fields << values;
    for (int s : statuses)
        fields << QString::number(s);
    fields << "2026-12-18T01:00:00";
    return fields.join(',');
}

// The colour of fiber `fiber`'s mark in an MPO connector picture below `view`.
QColor fiberMarkColour(QQuickItem *view, int fiber)
{
    QQuickItem *number = ViewTest::find(view, QStringLiteral("fiberNumber%1").arg(fiber));
    return number && number->parentItem() ? number->parentItem()->property("color").value<QColor>() : QColor();
}

QString record(const QString &unit, const QString &selection, int fibers)
{
    QStringList loss, margin, evaluation;
    QList<int> status, evalStatus;
    for (int i = 0; i < fibers; ++i) {
        loss << QString::number(1.0 + i * 0.1);
        margin << QString::number(2.0 - i * 0.1);
        evaluation << "0";
        status << 1;
        evalStatus << 1;
    }
    QList<int> marginStatus = status;
    marginStatus[0] = 3; // over range: "HIGH"
    marginStatus[1] = 2; // under range: "LOW"
    const QString cfg = QString(R"({"lengthLimit": 150, "lossLimitWlen1": 3.5, "lossLimitWlen2": 4, "lossEvalSelection": "%1"})").arg(selection);
    QStringList parts{"TIMESTAMP,2026-12-18T01:00:00",
                      "/TEST_RSLT,1,PASS,1,x",
                      "/FIB_LNGT,100,1,x",
                      "/FIB_LNGT_MRGN,50,1,x",
                      "/FIB_LNGT_EVAL,1,PASS,1,x",
                      "/FIB_POL,2,B,1,x",
                      "/FIB_POL_EVAL,1,PASS,1,x",
                      "/LNGT_UNIT," + unit,
                      "/SENS_WLEN1,850",
                      "/SENS_WLEN2,1300",
                      "/LOC_IDN_INFO,Unit,17,S1,1.0",
                      "/TEST_CFG_LIST_JSON," + cfg};
    for (int w = 1; w <= 2; ++w) {
        // fiber 11 is dark at the second wavelength: its loss over range, its margin under, failed
        QStringList l = loss, m = margin, e = evaluation;
        QList<int> ls = status, ms = marginStatus;
        if (w == 2 && fibers >= 11) {
            l[10] = "0";
            ls[10] = 3;
            m[10] = "0";
            ms[10] = 2;
            e[10] = "1";
        }
        parts << QString("/LOSS_WLEN%1,").arg(w) + storedArray(l, ls)
              << QString("/LOSS_MRGN_UPP_WLEN%1,").arg(w) + storedArray(m, ms)
              << QString("/LOSS_EVAL_WLEN%1,").arg(w) + storedArray(e, evalStatus);
    }
    return parts.join(';');
}
} // namespace

void tst_GuiCertMulti::storedTest_detailFromRecord_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("fiberLength");
    QTest::addColumn<QString>("lengthLimit");
    QTest::addColumn<int>("fibers");
    QTest::addColumn<QString>("lengthMargin");
    const QString all = QStringList(QVector<QString>(12, "TRUE").toList()).join(',');
    QTest::newRow("metres") << record("m", all, 12) << "100.0" << "150.0" << 12 << "50.0";
    QTest::newRow("feet") << record("ft", all, 12) << "328.1" << "492.1" << 12 << "164.0";
    QTest::newRow("selection of 11") << record("m", QStringList(QVector<QString>(11, "TRUE").toList()).join(','), 12)
                                     << "100.0" << "150.0" << 0 << "50.0";
    QTest::newRow("arrays of 11") << record("m", all, 11) << "100.0" << "150.0" << 0 << "50.0";
    QTest::newRow("fields missing") << "TIMESTAMP,2026-12-18T01:00:00;/TEST_RSLT,1,PASS,1,x" << "" << "N/A" << 0 << "";
}

// A stored test read back: lengths in the stored unit, the configuration's loss limit for an
// over-range margin, and no fiber list when the arrays and the selection disagree in length.
void tst_GuiCertMulti::storedTest_detailFromRecord()
{
    QFETCH(QString, reply);
    QFETCH(QString, fiberLength);
    QFETCH(QString, lengthLimit);
    QFETCH(int, fibers);
    QFETCH(QString, lengthMargin);
    const QVariantMap item = m_adapter->storedTestItem(reply, "Trunk.A", "0001");
    QCOMPARE(item.value("fiberLengthMargin").toString(), lengthMargin);
    QCOMPARE(item.value("labelName").toString(), QString("Trunk.A"));
    QCOMPARE(item.value("testResult").toString(), QString("PASS"));
    if (!fiberLength.isEmpty())
        QCOMPARE(item.value("fiberLength").toString(), fiberLength);
    QCOMPARE(item.value("lengthLimit").toString(), lengthLimit);
    const QVariantList l1 = item.value("lossResultsWlen1").toList();
    QCOMPARE(l1.size(), fibers);
    QCOMPARE(item.value("lossResultsWlen2").toList().size(), fibers);
    QCOMPARE(item.value("worstLossResults").toList().size(), fibers);
    if (fibers == 0)
        return;
    QCOMPARE(l1.at(0).toMap().value("margin").toString(), QString("> 3.50"));
    QCOMPARE(l1.at(1).toMap().value("margin").toString(), QString("< 0.00"));
    QCOMPARE(item.value("lossResultsWlen2").toList().at(0).toMap().value("margin").toString(), QString("> 4.00"));
    QCOMPARE(l1.at(2).toMap().value("loss").toString(), QString("1.20"));
    QCOMPARE(l1.at(2).toMap().value("margin").toString(), QString("1.80"));
    QVERIFY(l1.at(2).toMap().value("isPass").toBool());
    // the fiber dark at the second wavelength: its loss text and verdict, and its worst result
    const QVariantMap dark = item.value("lossResultsWlen2").toList().at(10).toMap();
    QCOMPARE(dark.value("loss").toString(), QString("HIGH"));
    QVERIFY(dark.value("isFail").toBool());
    QVERIFY(item.value("worstLossResults").toList().at(10).toMap().value("isFail").toBool());
    QCOMPARE(item.value("fiberPolarity").toString(), QString("B"));
    QCOMPARE(item.value("wavelength2").toString(), QString("1300"));
    QCOMPARE(item.value("localIdnSerialNumber").toString(), QString("S1"));
}

// The detail page of a stored test shows the map built from its record (the process stores no
// test yet, so the map is given to the page here).
void tst_GuiCertMulti::storedTest_detailPage()
{
    const QString all = QStringList(QVector<QString>(12, "TRUE").toList()).join(',');
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"));
    QTRY_COMPARE(m_window->currentPage()->pageId(), QString("main.testresultlist.testresultdetail"));
    m_window->currentPage()->setProperty("item", m_adapter->storedTestItem(record("ft", all, 12), "Trunk <b>A</b>", "0007"));
    QCOMPARE(m_window->currentPage()->property("titleText").toString(), QString("Trunk <b>A</b> [7]"));
    QQuickItem *root = m_qml->window()->contentItem();
    QCOMPARE(ViewTest::find(root, "storedLabelName")->property("text").toString(), QString("Trunk <b>A</b>"));
    QCOMPARE(ViewTest::find(root, "storedResultIndicator")->property("result").toString(), QString("PASS"));
    grabView("stored-info");
    QQuickItem *tabs = m_window->currentPage()->property("tabView").value<QQuickItem *>();
    tabs->setProperty("currentIndex", 1);
    QTRY_COMPARE(ViewTest::find(root, "lengthText")->property("text").toString(), QString("Length: 328.1 ft   Margin: 164.0 ft"));
    // the polarity map colours each fiber by its verdict: the dark fiber red, the others green
    QQuickItem *storedPolarity = ViewTest::find(root, "storedLengthPolarityView");
    QVERIFY(storedPolarity);
    QCOMPARE(fiberMarkColour(storedPolarity, 11), StyleManager::style()->colorRedMedium());
    QCOMPARE(fiberMarkColour(storedPolarity, 3), StyleManager::style()->colorGreenMedium());
    QCOMPARE(ViewTest::find(root, "lengthLimitText")->property("text").toString(), QString("Limit: 492.1 ft"));
    QCOMPARE(ViewTest::find(root, "polarityText")->property("text").toString(), QString("Polarity: B   Expected: "));
    grabView("stored-polarity");
    tabs->setProperty("currentIndex", 3);
    QTRY_COMPARE(ViewTest::find(root, "fiberLoss12")->property("text").toString(), QString("12: 2.10 dB"));
    // over range and failed: the process's text in red, no dashes
    QQuickItem *dark = ViewTest::find(root, "fiberLoss11");
    QCOMPARE(dark->property("text").toString(), QString("11: HIGH"));
    QCOMPARE(dark->property("color").value<QColor>(), StyleManager::style()->colorRedMedium());
    QCOMPARE(ViewTest::find(root, "limitText")->property("text").toString(), QString("Limit: 4.00 dB"));
    // left on the only stored result stays on it (the list is empty here: index -1 stays)
    QTest::keyClick(m_qml->window(), Qt::Key_Left);
    QCOMPARE(m_window->currentPage()->property("storageModelIndex").toInt(), -1);
    grabView("stored-wavelength2");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

QML_TEST_MAIN(tst_GuiCertMulti)
#include "tst_guicertmulti.moc"
