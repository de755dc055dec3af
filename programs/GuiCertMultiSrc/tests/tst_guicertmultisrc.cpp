#include "abstractdialog.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "busreply.h"
#include "helperroot.h"
#include "mpotier1adapterchecks.h"
#include "qmlfixture.h"
#include "revo1mfsviewadapter.h"
#include "standinclient.h"
#include "style.h"
#include "testconfigurationmodel.h"
#include "viewtestitems.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.revo1mfs");
const char *const lossArrays[] = {"/LOSS_WLEN1", "/LOSS_MRGN_UPP_WLEN1", "/LOSS_EVAL_WLEN1",
                                  "/LOSS_WLEN2", "/LOSS_MRGN_UPP_WLEN2", "/LOSS_EVAL_WLEN2"};

QString twelve(const QString &part)
{
    return QStringList(QVector<QString>(12, part).toList()).join(',');
}
} // namespace

// The MPO Tier 1 source side's adapter, configuration model and views against the test stand-in
// of its measurement process (the PON customer GUI's fixture, which serves REVO1MFS's objects):
// the test state of the process's states, the result maps of values, statuses and units, the
// active configuration, the referencing and configuration pages. Views are kept as PNGs under
// test-artifacts/guicertmultisrc.
// The length and polarity lines take the verdict colours the detail view prescribes (medium
// green, medium red); the referencing hint is an instruction, not a value.
static QStringList mpoVerdictTexts()
{
    return {QStringLiteral("lengthText"), QStringLiteral("polarityText"), QStringLiteral("hintText")};
}

class tst_GuiCertMultiSrc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void properties_notifyAndWritable();
    void testState_followsTheProcess_data();
    void testState_followsTheProcess();
    void testStatePicture_blinksOnlyOnTheDisplay();
    void results_loadedOnRisingEdgeOnly();
    void lengthResult_valuesStatusesUnits_data();
    void lengthResult_valuesStatusesUnits();
    void lossResults_statusesAndSelection_data();
    void lossResults_statusesAndSelection();
    void lossResults_sizeMismatchKeepsTheLists();
    void configuration_selectionAndNumbers_data();
    void configuration_selectionAndNumbers();
    void configuration_changeAnnouncesEveryProperty();
    void bindings_polaritySoundAndReference();
    void views_configurationAndReferencePages();
    void views_polarityMismatchWarning();
    void views_unsavedResultAndNegativeLossDialogs();
    void views_errorNotifications_data();
    void views_errorNotifications();

private:
    QVariant fixture(const QString &method, const QVariantList &args) const;
    void set(const QString &path, const QVariant &value, int status = -1) const;
    void change(const QString &path, const QVariant &value) const;
    void setArray(const QString &path, const QVariantList &values, const QVariantList &statuses) const;
    void setConfiguration(const QVariantMap &entries) const;
    // Makes the process offer a new result set: available false, then true.
    void newResults();
    QString grab(const QString &name, bool checkLayout = true);

    StandInClient m_standIn;
    QProcess m_fixture;
    QTemporaryDir m_fixtureRoot;
    std::unique_ptr<QmlFixture> m_qml;
    Revo1MfsViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
    QVariantMap m_configuration;
};

QVariant tst_GuiCertMultiSrc::fixture(const QString &method, const QVariantList &args) const
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/FIXTURE", "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 10000));
}

void tst_GuiCertMultiSrc::set(const QString &path, const QVariant &value, int status) const
{
    if (status < 0)
        fixture("set", {path, QVariant::fromValue(QDBusVariant(value))});
    else
        fixture("set", {path, QVariant::fromValue(QDBusVariant(value)), QVariant::fromValue(QDBusVariant(status))});
}

void tst_GuiCertMultiSrc::change(const QString &path, const QVariant &value) const
{
    fixture("change", {path, QVariant::fromValue(QDBusVariant(value))});
}

void tst_GuiCertMultiSrc::setArray(const QString &path, const QVariantList &values, const QVariantList &statuses) const
{
    fixture("set", {path, QVariant::fromValue(QDBusVariant(values)), QVariant::fromValue(QDBusVariant(statuses))});
}

void tst_GuiCertMultiSrc::setConfiguration(const QVariantMap &entries) const
{
    QVariantMap map = m_configuration;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        map.insert(it.key(), it.value());
    if (!m_adapter) {
        change("/TEST_CFG", map);
        return;
    }
    // each change awaited, so that none is left over for the next check
    QSignalSpy spy(m_adapter, &Revo1MfsViewAdapter::activeTestConfigurationChanged);
    change("/TEST_CFG", map);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
}

void tst_GuiCertMultiSrc::newResults()
{
    QSignalSpy spy(m_adapter, &Revo1MfsViewAdapter::hasTestResultsChanged);
    change("/AUTO_TEST_RSLT_AVLB", false);
    change("/AUTO_TEST_RSLT_AVLB", true);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
}

QString tst_GuiCertMultiSrc::grab(const QString &name, bool checkLayout)
{
    QDir().mkpath(qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + "/test-artifacts/guicertmultisrc");
    return ViewTest::grab(*m_qml, "guicertmultisrc/" + name, nullptr, checkLayout, {}, mpoVerdictTexts()).join("; ");
}

// The properties come from the common base with the receiver; this side writes only the sound.
void tst_GuiCertMultiSrc::properties_notifyAndWritable()
{
    const QMetaObject &meta = Revo1MfsViewAdapter::staticMetaObject;
    QCOMPARE(MpoTier1AdapterChecks::notifyFaults(meta), QStringList());
    QCOMPARE(MpoTier1AdapterChecks::writableProperties(meta, ViewAdapter::staticMetaObject),
             QStringList({"soundEnabled"}));
}

void tst_GuiCertMultiSrc::initTestCase()
{
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet("/PROJ_NAME", "", "P1");
    m_standIn.call("/APP_ID_VSBL", "setValue", {"REVO1MFS"});
    m_fixture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runBelowInstrumentRoot(m_fixture, m_fixtureRoot);
    m_fixture.start(QStringLiteral(FIXTURE_PATH), {service, QStringLiteral("/")});
    QVERIFY(m_fixture.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);
    m_configuration = QVariantMap{{"cableFiberType", "MMF"}, {"cableManufacturer", "Generic"}, {"cableName", "OM4"},
                                  {"description", ""}, {"expectedPolarity", "A"}, {"lengthLimit", "150"},
                                  {"limitName", "Standard"}, {"lossEvalSelection", twelve("TRUE")},
                                  {"lossLimitWlen1", "2.5"}, {"lossLimitWlen2", "2.0"}, {"performanceGrade", "Std"},
                                  {"referenceMethod", "1-cord"}, {"refractiveIndex", "1.49"}};
    setConfiguration({});

    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Revo1MfsViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("REVO1MFS"));
    // the GUI preferences' defaults are registered once
    QCOMPARE(fixture("calls", {}).toStringList().filter("/SETT_UI setDefaultMap").size(), 1);
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiSrcWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiCertMultiSrc::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_fixture.kill();
    m_fixture.waitForFinished();
}

void tst_GuiCertMultiSrc::testState_followsTheProcess_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<int>("syncErrorCode");
    QTest::addColumn<int>("configError");
    QTest::addColumn<bool>("results");
    QTest::addColumn<int>("summary");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("picture"); // the first picture of the main page's state indicator
    QTest::newRow("initial") << "InitialState" << 0 << 0 << false << 0 << "DISCONNECTED" << false << "connect";
    QTest::newRow("syncing") << "SyncInstrument" << 0 << 0 << false << 0 << "CONNECTED" << false << "connected";
    QTest::newRow("syncing with pairing error") << "SyncInstrument" << 1 << 0 << false << 0 << "" << false << "";
    QTest::newRow("error state, pairing") << "ErrorState" << 3 << 0 << false << 0 << "PAIRING_ERROR" << false << "setup-error";
    QTest::newRow("error state, no pairing error") << "ErrorState" << 0 << 0 << false << 0 << "" << false << "";
    QTest::newRow("idle, grade mismatch over results") << "MeasIdle" << 0 << 2 << true << 0 << "SETUP_ERROR" << false << "setup-error";
    QTest::newRow("idle, unknown configuration error") << "MeasIdle" << 0 << 7 << false << 0 << "SETUP_ERROR" << false << "setup-error";
    QTest::newRow("idle, no results") << "MeasIdle" << 0 << 0 << false << 0 << "START" << true << "start";
    QTest::newRow("idle, pass") << "MeasIdle" << 0 << 0 << true << 0 << "PASS" << true << "connected";
    QTest::newRow("idle, fail") << "MeasIdle" << 0 << 0 << true << 1 << "FAIL" << true << "connected";
    QTest::newRow("idle, pairing error") << "MeasIdle" << 4 << 0 << false << 0 << "START" << false << "start";
    QTest::newRow("transfer") << "ResultTransfer" << 0 << 0 << true << 0 << "TESTING" << false << "testing";
}

void tst_GuiCertMultiSrc::testState_followsTheProcess()
{
    QFETCH(QString, machine);
    QFETCH(int, syncErrorCode);
    QFETCH(int, configError);
    QFETCH(bool, results);
    QFETCH(int, summary);
    QFETCH(QString, state);
    QFETCH(bool, button);
    QFETCH(QString, picture);
    set("/INST_SYNC_ERR_CODE", syncErrorCode);
    set("/TEST_CFG_ERR", configError);
    set("/TEST_RSLT", summary);
    set("/AUTO_TEST_RSLT_AVLB", results);
    if (results) {
        newResults();
    }
    QSignalSpy stateSpy(m_adapter, &Revo1MfsViewAdapter::testStateChanged);
    // a state that always maps first, so that every row's state comes with a change signal
    change("/STAT_MACH_INFO", "LossMeasurement");
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), QString("TESTING"), 10000);
    QVERIFY(m_adapter->isTesting());
    change("/STAT_MACH_INFO", machine);
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), state, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->enableTestButton(), button, 10000);
    QCOMPARE(m_adapter->isTesting(), state == "TESTING");
    QCOMPARE(m_adapter->hasTestConfigurationError(), configError != 0);
    QCOMPARE(m_adapter->testConfigurationError(),
             QString(configError == 0 ? "NO_ERROR" : configError == 2 ? "TEST_LIMIT_CABLE_GRADE_MISMATCH" : "UNHANDLED_ERROR_CODE"));
    QCOMPARE(m_adapter->hasPairingError(), syncErrorCode != 0);
    // the main page shows the state with the receiver's pictures, taken on the next result tick
    QQuickItem *indicator = ViewTest::find(m_qml->window()->contentItem(), "testStateIndicator");
    QVERIFY(indicator);
    QTRY_COMPARE_WITH_TIMEOUT(indicator->property("frames").toStringList().value(0), picture, 5000);
    QQuickItem *shown = ViewTest::find(indicator, "testStatePicture");
    QCOMPARE(shown->property("source").toUrl().isEmpty(), picture.isEmpty());
    if (!picture.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(shown->property("status").toInt(), 1, 5000); // Image.Ready: in the resources
    set("/INST_SYNC_ERR_CODE", 0);
    set("/TEST_CFG_ERR", 0);
}

// A blinking state picture changes only in the window on the display: behind the home screen
// (another application visible) it stays on its first picture and draws nothing.
void tst_GuiCertMultiSrc::testStatePicture_blinksOnlyOnTheDisplay()
{
    change("/STAT_MACH_INFO", "InitialState");
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), QString("DISCONNECTED"), 10000);
    QQuickItem *indicator = ViewTest::find(m_qml->window()->contentItem(), "testStateIndicator");
    QVERIFY(indicator);
    QObject *blink = indicator->findChild<QObject *>(QStringLiteral("testStateBlink"));
    QVERIFY(blink);
    QTRY_VERIFY_WITH_TIMEOUT(blink->property("running").toBool(), 5000);
    m_standIn.call("/APP_ID_VSBL", "setValue", {"SYSTEM"});
    QTRY_VERIFY_WITH_TIMEOUT(!blink->property("running").toBool(), 5000);
    QVERIFY(!indicator->property("secondFrame").toBool());
    m_standIn.call("/APP_ID_VSBL", "setValue", {"REVO1MFS"});
    QTRY_VERIFY_WITH_TIMEOUT(blink->property("running").toBool(), 5000);
}

// A rising edge of the availability reads the results once; true again reads nothing.
void tst_GuiCertMultiSrc::results_loadedOnRisingEdgeOnly()
{
    QSignalSpy spy(m_adapter, &Revo1MfsViewAdapter::hasTestResultsChanged);
    change("/AUTO_TEST_RSLT_AVLB", false);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    set("/FIB_LNGT", 10.0, 1);
    change("/AUTO_TEST_RSLT_AVLB", true);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    QCOMPARE(m_adapter->lengthResult().value("length").toString(), QString("10.0"));
    set("/FIB_LNGT", 20.0, 1);
    change("/AUTO_TEST_RSLT_AVLB", true);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 10000);
    QCOMPARE(m_adapter->lengthResult().value("length").toString(), QString("10.0"));
    newResults();
    QCOMPARE(m_adapter->lengthResult().value("length").toString(), QString("20.0"));
}

void tst_GuiCertMultiSrc::lengthResult_valuesStatusesUnits_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("lengthStatus");
    QTest::addColumn<double>("margin");
    QTest::addColumn<int>("marginStatus");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("lengthText");
    QTest::addColumn<QString>("marginText");
    QTest::addColumn<bool>("valid");
    QTest::newRow("metres") << 123.4 << 1 << 26.6 << 1 << 0 << "123.4" << "26.6" << true;
    QTest::newRow("feet") << 123.4 << 1 << 26.6 << 1 << 1 << "404.9" << "87.3" << true;
    QTest::newRow("length N/A") << 0.0 << 0 << 0.0 << 0 << 0 << "N/A" << "N/A" << false;
    QTest::newRow("margin HIGH, metres: the limit") << 500.0 << 1 << 0.0 << 3 << 0 << "500.0" << ">150.0" << true;
    // the limit shown in the unit of the length beside it
    QTest::newRow("margin HIGH, feet: the limit in feet") << 500.0 << 1 << 0.0 << 3 << 1 << "1640.4" << ">492.1" << true;
    QTest::newRow("margin LOW") << 10.0 << 1 << 0.0 << 2 << 0 << "10.0" << "<0.0" << true;
    QTest::newRow("length HIGH") << 0.0 << 3 << 0.0 << 0 << 1 << "HIGH" << "N/A" << true;
}

void tst_GuiCertMultiSrc::lengthResult_valuesStatusesUnits()
{
    QFETCH(double, length);
    QFETCH(int, lengthStatus);
    QFETCH(double, margin);
    QFETCH(int, marginStatus);
    QFETCH(int, unit);
    QFETCH(QString, lengthText);
    QFETCH(QString, marginText);
    QFETCH(bool, valid);
    set("/FIB_LNGT", length, lengthStatus);
    set("/FIB_LNGT_MRGN", margin, marginStatus);
    set("/FIB_LNGT_EVAL", 0, 1);
    set("/LNGT_UNIT", 0);
    newResults();
    QSignalSpy unitSpy(m_adapter, &Revo1MfsViewAdapter::lengthUnitChanged);
    change("/LNGT_UNIT", unit);
    QTRY_COMPARE_WITH_TIMEOUT(unitSpy.count(), 1, 10000);
    const QVariantMap r = m_adapter->lengthResult();
    QCOMPARE(r.value("length").toString(), lengthText);
    QCOMPARE(r.value("margin").toString().remove(' '), marginText);
    QCOMPARE(r.value("unit").toString(), QString(unit ? "ft" : "m"));
    QCOMPARE(r.value("isValid").toBool(), valid);
    QCOMPARE(r.value("isPass").toBool(), true);
    change("/LNGT_UNIT", 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->lengthResult().value("unit").toString(), QString("m"), 10000);
}

void tst_GuiCertMultiSrc::lossResults_statusesAndSelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("lossStatus");
    QTest::addColumn<int>("evalStatus");
    QTest::addColumn<int>("marginStatus");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("worstLoss");
    // fiber 3 carries the statuses; the others 1.00 dB, margin 1.50 dB, passed
    QTest::newRow("valid") << twelve("TRUE") << 1 << 1 << 1 << "3.20" << "-0.70" << true << "3.20";
    QTest::newRow("LOW, fiber not evaluated") << twelve("FALSE") << 2 << 0 << 1 << "LOW" << "-0.70" << true << "1.00";
    QTest::newRow("N/A loss") << twelve("FALSE") << 0 << 1 << 1 << "N/A" << "-0.70" << false << "1.00";
    QTest::newRow("N/A evaluation of an evaluated fiber") << twelve("TRUE") << 1 << 0 << 1 << "3.20" << "-0.70" << false
                                                          << "3.20";
    QTest::newRow("HIGH loss ends the search") << twelve("FALSE") << 3 << 1 << 1 << "HIGH" << "-0.70" << true << "HIGH";
    QTest::newRow("HIGH margin shows the upper limit") << twelve("TRUE") << 1 << 1 << 3 << "3.20" << ">10.00" << true
                                                       << "3.20";
    QTest::newRow("LOW margin") << twelve("TRUE") << 1 << 1 << 2 << "3.20" << "<0.00" << true << "3.20";
    // a selection shorter than the fibers: the missing fibers are not evaluated
    QTest::newRow("short selection") << "TRUE,TRUE" << 1 << 0 << 1 << "3.20" << "-0.70" << true << "1.00";
}

void tst_GuiCertMultiSrc::lossResults_statusesAndSelection()
{
    QFETCH(QString, selection);
    QFETCH(int, lossStatus);
    QFETCH(int, evalStatus);
    QFETCH(int, marginStatus);
    QFETCH(QString, loss);
    QFETCH(QString, margin);
    QFETCH(bool, valid);
    QFETCH(QString, worstLoss);
    setConfiguration({{"lossEvalSelection", selection}});
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->activeTestConfiguration()->lossEvalSelection().size(), selection.count(',') + 1, 10000);
    for (const char *path : lossArrays) {
        const QByteArray p(path);
        QVariantList values, statuses;
        for (int i = 0; i < 12; ++i) {
            const bool third = i == 2;
            double v = p.startsWith("/LOSS_EVAL") ? 0.0 : p.startsWith("/LOSS_MRGN") ? 1.5 : 1.0;
            int s = 1;
            if (third && p == "/LOSS_WLEN1") { v = 3.2; s = lossStatus; }
            if (third && p == "/LOSS_MRGN_UPP_WLEN1") { v = -0.7; s = marginStatus; }
            if (third && p == "/LOSS_EVAL_WLEN1") { v = 1.0; s = evalStatus; }
            if (third && p == "/LOSS_WLEN2") v = 2.9;
            if (third && p == "/LOSS_MRGN_UPP_WLEN2") v = 0.1;
            values << v;
            statuses << s;
        }
        setArray(path, values, statuses);
    }
    newResults();
    const QVariantList list = m_adapter->lossResultsWlen1();
    QCOMPARE(list.size(), 12);
    const QVariantMap third = list.at(2).toMap();
    QCOMPARE(third.value("fiberNumber").toInt(), 3);
    QCOMPARE(third.value("loss").toString(), loss);
    QCOMPARE(third.value("margin").toString().remove(' '), margin);
    QCOMPARE(third.value("isValid").toBool(), valid);
    QCOMPARE(third.value("isEvaluationEnabled").toBool(), selection.split(',').value(2) == "TRUE");
    QCOMPARE(list.at(0).toMap().value("loss").toString(), QString("1.00"));
    // the worse wavelength of fiber 3 is the first (margin -0.70, or a status text read as 0, under 0.10)
    QCOMPARE(m_adapter->worstLossResults().at(2).toMap().value("margin").toString(),
             marginStatus == 1 ? QString("-0.70") : QString("0.00"));
    const QVariantMap worst = m_adapter->worstLossResultWlen1();
    QCOMPARE(worst.value("loss").toString(), worstLoss);
    QCOMPARE(worst.value("wavelength").toString(), QString("850"));
    QCOMPARE(m_adapter->worstLossResultWlen2().value("wavelength").toString(), QString("1300"));
}

// Arrays of unequal size keep the lists of the last set.
void tst_GuiCertMultiSrc::lossResults_sizeMismatchKeepsTheLists()
{
    const QVariantList before = m_adapter->lossResultsWlen1();
    QCOMPARE(before.size(), 12);
    QVariantList eleven, statuses;
    for (int i = 0; i < 11; ++i) {
        eleven << 9.0;
        statuses << 1;
    }
    setArray("/LOSS_WLEN1", eleven, statuses);
    QTest::ignoreMessage(QtWarningMsg, "void Revo1MfsViewAdapter::updateLossResultsWlen1(): Array size mismatch. Returning old data.");
    newResults();
    QCOMPARE(m_adapter->lossResultsWlen1(), before);
    QCOMPARE(m_adapter->lossResultsWlen1().at(0).toMap().value("loss").toString(), before.at(0).toMap().value("loss").toString());
}

void tst_GuiCertMultiSrc::configuration_selectionAndNumbers_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QString>("lengthLimit");
    QTest::addColumn<double>("limit");
    QTest::newRow("empty part kept") << "TRUE,FALSE,,TRUE" << QList<bool>{true, false, false, true} << "150" << 150.0;
    QTest::newRow("lower case") << "true" << QList<bool>{false} << "not a number" << 0.0;
    QTest::newRow("empty") << "" << QList<bool>{false} << "nan" << 0.0;
    QTest::newRow("blank around") << " TRUE" << QList<bool>{false} << "inf" << 0.0;
}

void tst_GuiCertMultiSrc::configuration_selectionAndNumbers()
{
    QFETCH(QString, selection);
    QFETCH(QList<bool>, flags);
    QFETCH(QString, lengthLimit);
    QFETCH(double, limit);
    QCOMPARE(TestConfigurationModel::selectionFlags(selection), flags);
    setConfiguration({{"lossEvalSelection", selection}, {"lengthLimit", lengthLimit}});
    TestConfigurationModel *model = m_adapter->activeTestConfiguration();
    QTRY_COMPARE_WITH_TIMEOUT(model->lossEvalSelection(), flags, 10000);
    QCOMPARE(model->lengthLimit(), limit);
    setConfiguration({});
}

void tst_GuiCertMultiSrc::configuration_changeAnnouncesEveryProperty()
{
    TestConfigurationModel *model = m_adapter->activeTestConfiguration();
    QList<std::shared_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = model->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QByteArray(property.name()) != "performanceGrade")
            spies << std::make_shared<QSignalSpy>(model, property.notifySignal());
    }
    QCOMPARE(spies.size(), 12);
    QSignalSpy grade(model, &TestConfigurationModel::performanceGradeChanged);
    setConfiguration({{"performanceGrade", "High"}});
    QTRY_COMPARE_WITH_TIMEOUT(spies.first()->count(), 1, 10000);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 1);
    QCOMPARE(grade.count(), 0);
    QCOMPARE(model->performanceGrade(), QString("High"));
    setConfiguration({});
}

void tst_GuiCertMultiSrc::bindings_polaritySoundAndReference()
{
    set("/FIB_POL_TYPE", 2);
    QSignalSpy peer(m_adapter, &Revo1MfsViewAdapter::hasConnectionToPeerChanged);
    change("/INST_SYNC", false);
    QTRY_COMPARE_WITH_TIMEOUT(peer.count(), 1, 10000);
    QVERIFY(!m_adapter->hasConnectionToPeer());
    QCOMPARE(m_adapter->checkedPolarity(), QString());
    QSignalSpy polarity(m_adapter, &Revo1MfsViewAdapter::checkedPolarityChanged);
    change("/INST_SYNC", true);
    QTRY_COMPARE_WITH_TIMEOUT(polarity.count(), 1, 10000);
    QCOMPARE(m_adapter->checkedPolarity(), QString("B"));
    QCOMPARE(m_adapter->wavelength1(), QString("850"));
    QCOMPARE(m_adapter->lightSourceFiberType(), QString("MM"));

    // the sound follows the process's answer, not the write
    QSignalSpy sound(m_adapter, &Revo1MfsViewAdapter::soundEnabledChanged);
    m_adapter->setSoundEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(sound.count(), 1, 10000);
    QCOMPARE(m_adapter->soundEnabled(), false);
    QVERIFY(fixture("calls", {}).toStringList().contains("/TONE_ENAB setValue false"));

    // only a change of the value announces the negative loss
    QSignalSpy negative(m_adapter, &Revo1MfsViewAdapter::isNegativeLossDetectedChanged);
    change("/AUTO_TEST_ERR_CODE", 1);
    QTRY_COMPARE_WITH_TIMEOUT(negative.count(), 1, 10000);
    change("/AUTO_TEST_ERR_CODE", 1);
    change("/AUTO_TEST_ERR_CODE", 0);
    QTRY_COMPARE_WITH_TIMEOUT(negative.count(), 2, 10000);

    // the reference information's lists; a broken list is an empty one
    QSignalSpy info(m_adapter, &Revo1MfsViewAdapter::testReferenceInfoChanged);
    change("/SENS_REF_INFO", QVariantMap{{"fiberStatusMfr", "[1,0,1]"}, {"fiberStatusMfs", "[1,"}, {"polarity", "B"}});
    QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 10000);
    QCOMPARE(m_adapter->testReferenceInfo().value("fiberStatusMfr").toList().size(), 3);
    QCOMPARE(m_adapter->testReferenceInfo().value("fiberStatusMfs").toList().size(), 0);
    QCOMPARE(m_adapter->testReferenceInfo().value("polarity").toString(), QString("B"));
}

void tst_GuiCertMultiSrc::views_configurationAndReferencePages()
{
    QQuickWindow *window = m_qml->window();
    QVERIFY(ViewTest::toFirstPage(m_window.get(), window));
    // a name with markup and a line break shown as written
    setConfiguration({{"limitName", "<b>TIA</b> 568"}, {"lossEvalSelection", "TRUE,FALSE,TRUE"}});
    change("/TEST_CFG_NAME", "Line\nbreak");
    QVERIFY(ViewTest::triggerMenuItem(window, m_window->currentPage(), "Test Configuration"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.testconfiguration"), 5000);
    QTRY_VERIFY(ViewTest::find(window->contentItem(), "configurationList"));
    QString faults = grab("testconfiguration");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QCOMPARE(m_adapter->activeTestConfiguration()->limitName(), QString("<b>TIA</b> 568"));
    // an item tells where the configuration is edited, and nothing is written
    QQuickItem *first = ViewTest::find(window->contentItem(), "configurationList")->property("currentItem").value<QQuickItem *>();
    QVERIFY(ViewTest::click(window, first));
    QObject *popup = m_window->property("notificationPopup").value<QObject *>();
    QTRY_COMPARE_WITH_TIMEOUT(popup->property("text").toString(),
                              QString("Please edit test configurations on the connected <strong>QPM</strong> instrument."), 5000);
    QVERIFY(fixture("calls", {}).toStringList().filter(QRegularExpression("^/TEST_CFG.* setValue")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<QQuickItem *>(popup)->isVisible(), 10000);

    change("/TEST_CFG_AVLB", false);
    QTRY_VERIFY(ViewTest::find(window->contentItem(), "emptyState")->isVisible());
    faults = grab("testconfiguration-none");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    change("/TEST_CFG_AVLB", true);
    setConfiguration({});
    change("/TEST_CFG_NAME", "default");

    // referencing page, 1-cord: without the partner Next does nothing; with it Next asks for the
    // reference; after the reference it closes without a command
    QVERIFY(ViewTest::toFirstPage(m_window.get(), window));
    change("/INST_SYNC", false);
    m_window->pushPage("main.settestreference", QUrl("qrc:/Qml/SetTestReferencePage.qml"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.settestreference"), 5000);
    AbstractPage *page = m_window->currentPage();
    // each step shows its animation, one of GuiCertMulti's pictures
    const auto animationShown = [&](const QString &step) {
        QQuickItem *shown = ViewTest::find(window->contentItem(), "referenceAnimation");
        const QUrl expected("qrc:/Assets/revo1mfx_ref-screen-animation_1-cord_" + page->property("fiber").toString() + "_"
                            + step + ".gif");
        return shown && shown->property("source").toUrl() == expected && shown->property("status").toInt() == 1;
    };
    for (const QString method : {"1-cord", "3-cord"})
        for (const QString fiber : {"sm", "mm"})
            for (const QString step : {"01", "02", "03", "08"})
                QVERIFY2(QFile::exists(":/Assets/revo1mfx_ref-screen-animation_" + method + "_" + fiber + "_" + step + ".gif"),
                         qPrintable(method + " " + fiber + " " + step));
    QTRY_COMPARE_WITH_TIMEOUT(page->property("state").toString(), QString("oneCordReferenceConnectTrc1"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(animationShown("01"), 5000);
    faults = grab("reference-connect");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    change("/INST_SYNC", true);
    QTRY_COMPARE_WITH_TIMEOUT(page->property("state").toString(), QString("oneCordReferenceStartReferencing"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(animationShown("02"), 5000);
    QMetaObject::invokeMethod(page, "next");
    QTRY_COMPARE_WITH_TIMEOUT(fixture("calls", {}).toStringList().filter("executeRemoteCommand :SENS:ABS:TO:REF").size(), 1, 5000);
    change("/SENS_ABS_TO_REF_BUSY", true);
    QTRY_COMPARE_WITH_TIMEOUT(page->property("state").toString(), QString("oneCordReferenceIsReferencing"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(animationShown("03"), 5000);
    faults = grab("reference-busy");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    change("/SENS_ABS_TO_REF_BUSY", false);
    QTRY_COMPARE_WITH_TIMEOUT(page->property("state").toString(), QString("oneCordReferenceProceedOnQpm"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(animationShown("08"), 5000);
    faults = grab("reference-done");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    const int before = fixture("calls", {}).toStringList().filter("executeRemoteCommand").size();
    QMetaObject::invokeMethod(page, "next");
    QTRY_COMPARE_WITH_TIMEOUT(m_window->pageCount(), 1, 5000);
    QCOMPARE(fixture("calls", {}).toStringList().filter("executeRemoteCommand").size(), before);

    // a reference started by the partner brings the page up and closes it when it ends
    change("/SENS_ABS_TO_REF_BUSY", true);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.settestreference"), 5000);
    change("/SENS_ABS_TO_REF_BUSY", false);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->pageCount(), 1, 5000);

    // the menu: the partner's settings shown, the sound switch writes to the process
    AbstractPage *main = m_window->currentPage();
    sendKey(window, Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(main->menu()->isOpen(), 5000);
    QCOMPARE(ViewTest::menuItem(main, "Test Reference Cord Length")->property("text").toString(), QString("2.0 m"));
    QCOMPARE(ViewTest::menuItem(main, "Length Unit")->property("text").toString(), QString("Meter (m)"));
    faults = grab("main-menu", false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QSignalSpy sound(m_adapter, &Revo1MfsViewAdapter::soundEnabledChanged);
    const bool soundBefore = m_adapter->soundEnabled();
    ViewTest::menuItem(main, "Sound")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(sound.count(), 1, 5000);
    QCOMPARE(m_adapter->soundEnabled(), !soundBefore);
    QVERIFY(ViewTest::toFirstPage(m_window.get(), window));

    // no active configuration: limit N/A, Set Reference disabled
    change("/TEST_CFG_AVLB", false);
    QTRY_COMPARE_WITH_TIMEOUT(ViewTest::find(window->contentItem(), "limitText")->property("text").toString(),
                              QString("N/A"), 5000);
    QVERIFY(ViewTest::menuItem(m_window->currentPage(), "Set Reference")->property("disabled").toBool());
    change("/TEST_CFG_AVLB", true);
}

// A reference good for another polarity marks both wavelength rows and explains itself on the
// loss tabs, with the partner's texts shown as written.
void tst_GuiCertMultiSrc::views_polarityMismatchWarning()
{
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
    change("/STAT_MACH_INFO", "MeasIdle");
    QTRY_VERIFY_WITH_TIMEOUT(!m_adapter->isTesting(), 10000);
    QSignalSpy info(m_adapter, &Revo1MfsViewAdapter::testReferenceInfoChanged);
    change("/SENS_REF_INFO", QVariantMap{{"fiberStatusMfr", "[]"}, {"fiberStatusMfs", "[]"}, {"polarity", "<b>B</b>"}});
    QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 10000);
    set("/REF_EVAL", 1, 1);
    set("/FIB_POL", 1, 1);
    newResults();
    QCOMPARE(m_adapter->worstLossResultWlen2().value("testReferenceEvaluation").toString(), QString("POLARITY_MISMATCH"));
    QTRY_VERIFY_WITH_TIMEOUT(ViewTest::find(m_qml->window()->contentItem(), "worstLoss1Row")->property("warning").toBool(), 10000);
    QVERIFY(ViewTest::find(m_qml->window()->contentItem(), "worstLoss2Row")->property("warning").toBool());
    QString faults = grab("main-polarity-mismatch");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    m_window->pushPage("main.detail", QUrl("qrc:/Qml/DetailPage.qml"), {{"selectedTabIndex", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.detail"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ViewTest::find(m_qml->window()->contentItem(), "lossView1"), 5000);
    const QString warning = ViewTest::find(m_qml->window()->contentItem(), "lossView1")->property("warningText").toString();
    QVERIFY2(warning.contains("<strong>&lt;b&gt;B&lt;/b&gt;</strong>") && warning.contains("<strong>A</u></strong>!"),
             qPrintable(warning));
    faults = grab("detail-polarity-mismatch");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    set("/REF_EVAL", 0, 1);
    newResults();
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

// With the warnings on: the test button over an unsaved result asks first, and No goes on with
// the next test; a negative loss offers a new reference.
void tst_GuiCertMultiSrc::views_unsavedResultAndNegativeLossDialogs()
{
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
    QSignalSpy preferences(m_adapter, &ViewAdapter::guiPreferencesChanged);
    change("/SETT_UI", QVariantMap{{"guiPreferences", QVariantMap{{"showUnsavedResultWarning", "true"},
                                                                  {"showNegativeLossWarning", "true"}}}});
    QTRY_VERIFY_WITH_TIMEOUT(preferences.count() > 0, 10000);
    set("/AUTO_TEST_RSLT_SVD", false);
    change("/STAT_MACH_INFO", "MeasIdle");
    newResults();
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 10000);
    AbstractPage *main = m_window->currentPage();
    auto *dialog = main->property("alertDialog").value<AbstractDialog *>();
    QVERIFY(dialog);
    const int steps = fixture("calls", {}).toStringList().filter("executeRemoteCommand :AUTO:TEST:STEP").size();
    QMetaObject::invokeMethod(main, "pressTest");
    QTRY_COMPARE_WITH_TIMEOUT(dialog->dialogId(), QString("SAVE_TEST_RESULT"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(main->isDialogOpen(), 5000);
    QString faults = grab("dialog-unsaved", false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QCOMPARE(fixture("calls", {}).toStringList().filter("executeRemoteCommand :AUTO:TEST:STEP").size(), steps);
    dialog->reject();
    QTRY_COMPARE_WITH_TIMEOUT(fixture("calls", {}).toStringList().filter("executeRemoteCommand :AUTO:TEST:STEP").size(),
                              steps + 1, 5000);

    change("/AUTO_TEST_ERR_CODE", 0);
    change("/AUTO_TEST_ERR_CODE", 1);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->dialogId(), QString("NEGATIVE_LOSS_DETECTED"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(main->isDialogOpen(), 5000);
    dialog->accept();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.settestreference"), 5000);
    change("/AUTO_TEST_ERR_CODE", 0);
    change("/SETT_UI", QVariantMap{{"guiPreferences", QVariantMap()}});
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

void tst_GuiCertMultiSrc::views_errorNotifications_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("canDismiss");
    // a limit name with markup is shown as written, not as markup
    QTest::newRow("grade mismatch, hostile limit name")
        << "/TEST_CFG_ERR" << 2 << "The test limit <strong>&lt;i&gt;TIA&lt;/i&gt; &amp; co</strong> has no valid limits" << true;
    // the partner's fiber type against the source's output: "MM" here
    QTest::newRow("fiber type mismatch")
        << "/TEST_CFG_ERR" << 1 << "Light source is <strong>Multi-Mode (MM)</strong>.<br>Test configuration is <strong>Single-Mode (SM)</strong>." << true;
    QTest::newRow("pairing error") << "/INST_SYNC_ERR_CODE" << 3 << "Different software versions." << false;
}

void tst_GuiCertMultiSrc::views_errorNotifications()
{
    QFETCH(QString, path);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(bool, canDismiss);
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
    setConfiguration({{"limitName", "<i>TIA</i> & co"}, {"cableFiberType", "SMF"}});
    QObject *popup = m_window->property("notificationPopup").value<QObject *>();
    QVERIFY(popup);
    change(path, value);
    QTRY_VERIFY2_WITH_TIMEOUT(popup->property("text").toString().contains(shown), qPrintable(popup->property("text").toString()),
                              10000);
    QCOMPARE(popup->property("canDismiss").toBool(), canDismiss);
    const QString faults = grab(QString("notification-%1-%2").arg(path.mid(1).toLower()).arg(value), false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    change(path, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<QQuickItem *>(popup)->isVisible(), 10000);
    setConfiguration({});
}

QML_TEST_MAIN(tst_GuiCertMultiSrc)
#include "tst_guicertmultisrc.moc"
