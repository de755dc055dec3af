#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "busreply.h"
#include "doublevalue.h"
#include "helperroot.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "mpopowviewadapter.h"
#include "qmlfixture.h"
#include "viewtestitems.h"
#include "standinclient.h"
#include "stringvalue.h"
#include "style.h"
#include "testconfigurationmodel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQuickItem>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.mpopow");
const char *const arrays[] = {"/POW_DBM_WLEN1", "/POW_DBM_PEAK_WLEN1", "/POW_DB_WLEN1", "/POW_EVAL_WLEN1"};

QString twelve(const QString &part)
{
    QStringList parts;
    for (int i = 0; i < 12; ++i)
        parts << part;
    return parts.join(',');
}

// A stored array as the process writes it: type, count, values, statuses, status, time stamp.
QString storedArray(const QStringList &values, const QStringList &statuses)
{
    return QStringLiteral("double,%1,").arg(values.size()) + values.join(',') + ',' + statuses.join(',')
           + QStringLiteral(",1,2026-12-17T05:00:00");
}

QStringList repeated(const QString &text, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}
} // namespace

// The MPO power meter's adapter, its two configuration models and its views in a real QML
// engine, bound to a stand-in of the measurement process (MPOPOW's objects) and the system
// stand-in: the live rows of every mode, the test configurations, the stored records and every
// view kept as a PNG and checked for clipped or overlapping text.
// Texts whose colour the power GUI prescribes: the table's powers in their verdict colours and
// the fiber numbers of fibers left out of the evaluation, drawn disabled; the bottom line's and
// the stored limit's captions label their values.
static QStringList prescribedColours()
{
    return {QStringLiteral("powerText"), QStringLiteral("fiberText"), QStringLiteral("bottomCaption"),
            QStringLiteral("minPowerCaption")};
}

class tst_GuiMultiPower : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveRows_data();
    void liveRows();
    void liveRows_newFiberCountGivesEmptyRowsFirst();
    void configurationModel_followsItsName();
    void configurationModel_selectionText_data();
    void configurationModel_selectionText();
    void addTestConfiguration_data();
    void addTestConfiguration();
    void copyTestConfiguration_describesTheCopy();
    void removeSelectedConfiguration_selectsTheActiveOne();
    void wavelength_writtenAsInteger();
    void storedRecord_data();
    void storedRecord();
    void storedList_actions_data();
    void storedList_actions();
    void views_mainPage();
    void views_configurationPages();
    void views_storedResult();

private:
    QVariant fixture(const QString &method, const QVariantList &args = {}) const;
    void set(const QString &path, const QVariant &value) const;
    void setArray(const QString &path, const QVariantList &values, const QVariantList &statuses) const;
    void setConfigurations(const QVariantMap &configurations) const;
    void reply(const QString &key, const QString &answer) const { fixture("reply", {key, answer}); }
    QStringList callsSince(int from) const { return fixture("calls").toStringList().mid(from); }
    int callCount() const { return fixture("calls").toStringList().size(); }
    QVariant row(int i, const QString &key) const;
    QVariantMap defaultConfiguration(const QString &selection) const;
    void resetLive();
    // stored results named "Ring.00000<n>" for n = 1..count, each with its own wavelength
    void storeRecords(int count);
    QStringList storedIds() const;

    AbstractPage *page() const { return m_window->currentPage(); }
    QQuickItem *find(const QString &name) const;
    void key(int k) { sendKey(m_qml->window(), k); }
    void click(QQuickItem *target);
    MenuItem *menuItem(const QString &text);
    void triggerMenuItem(const QString &text);
    void toMainPage();
    // Keeps the window as a PNG; checks its texts' layout unless a dialog or a notification
    // covers the page on purpose (otherwise waits for the notification to go).
    void grabChecked(const QString &name, bool checkLayout = true);
    // Delivers the change signals the stand-in sent before now.
    void settle() const;
    QString notification() const;

    StandInClient m_standIn;
    QProcess m_fixture;
    QTemporaryDir m_fixtureRoot;
    std::unique_ptr<QmlFixture> m_qml;
    MpoPowViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

QVariant tst_GuiMultiPower::fixture(const QString &method, const QVariantList &args) const
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, "/FIXTURE", "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    return BusReply::value(QDBusConnection::sessionBus().call(m, QDBus::Block, 10000));
}

void tst_GuiMultiPower::set(const QString &path, const QVariant &value) const
{
    fixture("set", {path, QVariant::fromValue(QDBusVariant(value))});
}

void tst_GuiMultiPower::setArray(const QString &path, const QVariantList &values, const QVariantList &statuses) const
{
    fixture("set", {path, QVariant::fromValue(QDBusVariant(values)), QVariant::fromValue(QDBusVariant(statuses))});
}

void tst_GuiMultiPower::setConfigurations(const QVariantMap &configurations) const
{
    fixture("change", {"/TEST_CFG_LIST", QVariant::fromValue(QDBusVariant(configurations))});
}

QVariantMap tst_GuiMultiPower::defaultConfiguration(const QString &selection) const
{
    return QVariantMap{{"description", "factory"}, {"powLimit1", "-25"}, {"powLimit2", "-24"},
                       {"powLimit3", "-15"}, {"powLimit4", "-14"}, {"evalSelection", selection}};
}

QVariant tst_GuiMultiPower::row(int i, const QString &key) const
{
    MapDataListModel *model = m_adapter->powerResultsWlen1();
    const QByteArray name = key.toUtf8();
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        if (it.value() == name)
            return model->data(model->index(i, 0), it.key());
    return QVariant();
}

void tst_GuiMultiPower::resetLive()
{
    QVariantList values;
    QVariantList statuses;
    QVariantList evaluations;
    for (int i = 0; i < 12; ++i) {
        values << -10.0 - i;
        statuses << 1;
        evaluations << 0;
    }
    for (const char *path : arrays)
        setArray(path, QByteArray(path) == "/POW_EVAL_WLEN1" ? evaluations : values, statuses);
    set("/SENS_MEAS_MODE", 0);
    set("/SENS_PEAK_HOLD", false);
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))}});
    m_adapter->updateResults();
    m_adapter->updateResults();
}

void tst_GuiMultiPower::initTestCase()
{
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet("/PROJ_NAME", "", "P1");
    m_standIn.call("/APP_ID_VSBL", "setValue", {"MPOPOW"});
    m_fixture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runBelowInstrumentRoot(m_fixture, m_fixtureRoot);
    m_fixture.start(QStringLiteral(FIXTURE_PATH), {service, QStringLiteral("/")});
    QVERIFY(m_fixture.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);

    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new MpoPowViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOPOW"));
    QCOMPARE(m_adapter->activeTestConfiguration()->name(), QString("default"));
    QCOMPARE(m_adapter->wavelengthListModel().size(), 2);
    QCOMPARE(m_adapter->guiPreferences().value("relativeModeYScaling").toDouble(), 0.1);
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/MultiPowerWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiMultiPower::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_fixture.kill();
    m_fixture.waitForFinished();
}

// One fiber (3) in every mode: which array is read, the status texts and the validity rule.
void tst_GuiMultiPower::liveRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("peakHold");
    QTest::addColumn<QString>("array");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("evaluation");
    QTest::addColumn<int>("evaluationStatus");
    QTest::addColumn<bool>("judged");
    QTest::addColumn<QString>("power");
    // flags: valid, in range, over, under, pass, fail
    QTest::addColumn<QString>("flags");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("absolute") << 0 << false << "/POW_DBM_WLEN1" << -12.5 << 1 << 0 << 1 << true << "-12.50" << "VI--P-";
    QTest::newRow("absolute over range") << 0 << false << "/POW_DBM_WLEN1" << 5.0 << 3 << 0 << 1 << true << "HIGH" << "V-O-P-";
    QTest::newRow("absolute under range") << 0 << false << "/POW_DBM_WLEN1" << -70.0 << 2 << 0 << 1 << true << "LOW" << "V--UP-";
    QTest::newRow("absolute invalid") << 0 << false << "/POW_DBM_WLEN1" << -12.5 << 0 << 0 << 1 << true << "N/A" << "----P-";
    QTest::newRow("absolute NaN") << 0 << false << "/POW_DBM_WLEN1" << nan << 1 << 0 << 1 << true << "N/A" << "-I--P-";
    QTest::newRow("peak hold reads the peaks") << 0 << true << "/POW_DBM_PEAK_WLEN1" << -3.25 << 1 << 0 << 1 << true << "-3.25" << "VI--P-";
    QTest::newRow("relative with peak hold reads dB") << 1 << true << "/POW_DB_WLEN1" << 0.04 << 1 << 0 << 1 << true << "0.04" << "VI--P-";
    QTest::newRow("pass/fail failed") << 2 << false << "/POW_DBM_WLEN1" << -30.0 << 1 << 1 << 1 << true << "-30.00" << "VI---F";
        // an invalid evaluation reads "N/A": neither passed nor failed
    QTest::newRow("pass/fail judged, evaluation invalid") << 2 << false << "/POW_DBM_WLEN1" << -30.0 << 1 << 1 << 0 << true << "-30.00" << "-I----";
    QTest::newRow("pass/fail not judged, evaluation invalid") << 2 << false << "/POW_DBM_WLEN1" << -30.0 << 1 << 1 << 0 << false << "-30.00" << "VI----";
}

void tst_GuiMultiPower::liveRows()
{
    QFETCH(int, mode);
    QFETCH(bool, peakHold);
    QFETCH(QString, array);
    QFETCH(double, value);
    QFETCH(int, status);
    QFETCH(int, evaluation);
    QFETCH(int, evaluationStatus);
    QFETCH(bool, judged);
    QFETCH(QString, power);
    QFETCH(QString, flags);
    resetLive();
    QVariantList values;
    QVariantList statuses;
    QVariantList evaluations;
    QVariantList evaluationStatuses;
    for (int i = 0; i < 12; ++i) {
        values << (i == 2 ? value : -1.0);
        statuses << (i == 2 ? status : 1);
        evaluations << (i == 2 ? evaluation : 0);
        evaluationStatuses << (i == 2 ? evaluationStatus : 1);
    }
    setArray(array, values, statuses);
    setArray("/POW_EVAL_WLEN1", evaluations, evaluationStatuses);
    set("/SENS_MEAS_MODE", mode);
    set("/SENS_PEAK_HOLD", peakHold);
    QStringList selection = repeated("TRUE", 12);
    selection[2] = judged ? "TRUE" : "FALSE";
    setConfigurations({{"default", defaultConfiguration(selection.join(','))}});
    m_adapter->updateResults();
    QCOMPARE(m_adapter->powerResultsWlen1()->rowCount(), 12);
    QCOMPARE(row(2, "fiberNumber").toInt(), 3);
    QCOMPARE(row(2, "power").toString(), power);
    QCOMPARE(row(2, "isEvaluationEnabled").toBool(), judged);
    const QString got = QString(row(2, "isValid").toBool() ? "V" : "-") + (row(2, "isInRange").toBool() ? "I" : "-")
                        + (row(2, "isOver").toBool() ? "O" : "-") + (row(2, "isUnder").toBool() ? "U" : "-")
                        + (row(2, "isPass").toBool() ? "P" : "-") + (row(2, "isFail").toBool() ? "F" : "-");
    QCOMPARE(got, flags);
    // the neighbours come from the same array
    QCOMPARE(row(3, "power").toString(), QString("-1.00"));
}

void tst_GuiMultiPower::liveRows_newFiberCountGivesEmptyRowsFirst()
{
    resetLive();
    setArray("/POW_DBM_WLEN1", {-1.0, -2.0, -3.0, -4.0, -5.0, -6.0, -7.0, -8.0}, {1, 1, 1, 1, 1, 1, 1, 1});
    m_adapter->updateResults();
    QCOMPARE(m_adapter->powerResultsWlen1()->rowCount(), 8);
    QCOMPARE(row(7, "fiberNumber").toInt(), 8);
    QCOMPARE(row(7, "power").toString(), QString());
    QVERIFY(!row(7, "isValid").toBool());
    m_adapter->updateResults();
    QCOMPARE(row(7, "power").toString(), QString("-8.00"));
    // the judged fibers beyond the stored selection are not judged
    setConfigurations({{"default", defaultConfiguration("TRUE,TRUE")}});
    m_adapter->updateResults();
    QVERIFY(row(1, "isEvaluationEnabled").toBool());
    QVERIFY(!row(2, "isEvaluationEnabled").toBool());
    // a mode outside the three leaves no rows
    set("/SENS_MEAS_MODE", 7);
    m_adapter->updateResults();
    QCOMPARE(m_adapter->powerResultsWlen1()->rowCount(), 0);
    resetLive();
    QCOMPARE(m_adapter->powerResultsWlen1()->rowCount(), 12);
}

void tst_GuiMultiPower::configurationModel_followsItsName()
{
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))},
                       {"Other", QVariantMap{{"description", "x"}, {"powLimit4", "-3"}, {"evalSelection", "FALSE"}}}});
    settle();
    TestConfigurationModel *model = m_adapter->selectedTestConfiguration();
    QSignalSpy spy(model, &TestConfigurationModel::evalSelectionChanged);
    m_adapter->setSelectedTestConfigurationName("Other");
    m_adapter->setSelectedTestConfigurationName("Other");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(model->description()->value(), QString("x"));
    QCOMPARE(model->powerLimitWlen4()->value(), -3.0);
    // a change of another configuration leaves it alone; one of the whole list refreshes both
    TestConfigurationModel *activeModel = m_adapter->activeTestConfiguration();
    QCOMPARE(activeModel->name(), QString("default"));
    QSignalSpy active(activeModel, &TestConfigurationModel::evalSelectionChanged);
    activeModel->description()->setValue("changed");
    QTRY_COMPARE(active.count(), 1);
    QCOMPARE(spy.count(), 1);
    fixture("change", {"/TEST_CFG_LIST", QVariant::fromValue(QDBusVariant(QVariantMap{{"default", defaultConfiguration("FALSE")},
                                                                                      {"Other", QVariantMap{{"evalSelection", "TRUE"}}}}))});
    QTRY_COMPARE(spy.count(), 2);
    QTRY_COMPARE(active.count(), 2);
    QCOMPARE(model->evalSelection(), (QVariantList{true}));
    // a missing configuration reads as one fiber not judged
    m_adapter->setSelectedTestConfigurationName("Gone");
    QCOMPARE(model->evalSelection(), (QVariantList{false}));
}

void tst_GuiMultiPower::configurationModel_selectionText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariantList>("selection");
    QTest::newRow("mixed") << "TRUE,FALSE,TRUE" << QVariantList{true, false, true};
    QTest::newRow("lower case is not selected") << "true,TRUE" << QVariantList{false, true};
    QTest::newRow("empty parts kept") << "TRUE,,TRUE" << QVariantList{true, false, true};
    QTest::newRow("empty") << "" << QVariantList{false};
}

void tst_GuiMultiPower::configurationModel_selectionText()
{
    QFETCH(QString, stored);
    QFETCH(QVariantList, selection);
    QCOMPARE(TestConfigurationModel::selectionFromText(stored), selection);
    if (stored.contains("true") || stored.contains(",,") || stored.isEmpty())
        return;
    // written back as the process keeps it
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))}});
    m_adapter->setSelectedTestConfigurationName("default");
    m_adapter->selectedTestConfiguration()->setEvalSelection(selection);
    QTRY_COMPARE(m_adapter->selectedTestConfiguration()->evalSelection(), selection);
    QVERIFY(fixture("calls").toStringList().contains("/TEST_CFG_LIST setValue default,evalSelection," + stored));
}

void tst_GuiMultiPower::addTestConfiguration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("created");
    QTest::newRow("plain") << "Site A" << "" << true << true;
    QTest::newRow("markup and quotes") << "<b>A</b> & \"B\"" << "" << true << true;
    QTest::newRow("61 characters, refused by the process") << QString(61, 'n') << "Parser Error: -200" << true << false;
    QTest::newRow("existing name, refused by the process") << "default" << "Parser Error: -200" << true << false;
    QTest::newRow("empty") << "" << "" << false << false;
    QTest::newRow("blanks") << "   " << "" << false << false;
    QTest::newRow("line break") << "A\nB" << "" << false << false;
    QTest::newRow("carriage return") << "A\rB" << "" << false << false;
}

void tst_GuiMultiPower::addTestConfiguration()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    QFETCH(bool, created);
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))}});
    reply(":TEST:CFG:CREA|" + name, answer);
    const int before = callCount();
    if (!sent)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("configuration not created"));
    QCOMPARE(m_adapter->addTestConfiguration(name), created);
    const QStringList calls = callsSince(before);
    QCOMPARE(calls.filter("executeRemoteCommand :TEST:CFG:CREA").size(), sent ? 1 : 0);
    const QStringList descriptions = calls.filter("/TEST_CFG_LIST setValue");
    QCOMPARE(descriptions.size(), created ? 1 : 0);
    if (created) {
        QVERIFY2(descriptions.first().startsWith("/TEST_CFG_LIST setValue " + name + ",description,Created on "),
                 qPrintable(descriptions.first()));
        QTRY_VERIFY(m_adapter->testConfigurationListModel().size() == 2);
    }
}

void tst_GuiMultiPower::copyTestConfiguration_describesTheCopy()
{
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))},
                       {"Bare", QVariantMap{{"description", ""}, {"evalSelection", "TRUE"}}}});
    int before = callCount();
    QVERIFY(m_adapter->copyTestConfiguration("default", "Copy 1"));
    QVERIFY(callsSince(before).contains("/TEST_CFG_LIST setValue Copy 1,description,(Copied from default) factory"));
    before = callCount();
    QVERIFY(m_adapter->copyTestConfiguration("Bare", "Copy 2"));
    QVERIFY(!callsSince(before).filter("/TEST_CFG_LIST setValue Copy 2,description,Created on ").isEmpty());
    // refused by the process: no description
    reply(":TEST:CFG:COPY|Gone|Copy 3", "Parser Error: -200");
    before = callCount();
    QVERIFY(!m_adapter->copyTestConfiguration("Gone", "Copy 3"));
    QVERIFY(callsSince(before).filter("setValue").isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("configuration not copied"));
    QVERIFY(!m_adapter->copyTestConfiguration("default", "Two\nlines"));
}

void tst_GuiMultiPower::removeSelectedConfiguration_selectsTheActiveOne()
{
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))},
                       {"Old", QVariantMap{{"description", "old"}, {"evalSelection", "TRUE"}}}});
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 2);
    m_adapter->setSelectedTestConfigurationName("Old");
    QVERIFY(m_adapter->removeTestConfiguration("Old"));
    QTRY_COMPARE(m_adapter->selectedTestConfigurationName(), QString("default"));
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 1);
    QVERIFY(!m_adapter->removeTestConfiguration("Old"));
}

void tst_GuiMultiPower::wavelength_writtenAsInteger()
{
    int before = callCount();
    m_adapter->setWavelength1("1550");
    QVERIFY(callsSince(before).contains("/SENS_WLEN_USER setValue 1550"));
    QCOMPARE(m_adapter->wavelength1(), QString("1550"));
    before = callCount();
    m_adapter->setWavelength1("nm");
    QVERIFY(callsSince(before).contains("/SENS_WLEN_USER setValue 0"));
    set("/SENS_WLEN_USER", 1310);
    // the limit of the active configuration at a wavelength of the table; none at another one
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))}});
    QCOMPARE(m_adapter->powerLimitText("1310"), QString("-15.0"));
    QCOMPARE(m_adapter->powerLimitText("1300"), QString("-24.0"));
    QCOMPARE(m_adapter->powerLimitText("1490"), QString());
}

void tst_GuiMultiPower::storedRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("fibers");
    QTest::addColumn<QString>("firstPower");
    QTest::addColumn<QString>("minPower");
    QTest::addColumn<bool>("identity");
    const QString powers = storedArray(repeated("-10.456", 12), repeated("1", 12));
    const QString relative = storedArray(repeated("0.5", 12), repeated("1", 12));
    const QString evaluations = storedArray(repeated("0", 12), repeated("1", 12));
    const QString config = QStringLiteral("{\"evalSelection\": \"%1\", \"powLimit2\": \"-24\", \"powLimit3\": \"-15\"}");
    const QString common = "TIMESTAMP,2026-12-17T05:00:00;/TEST_RSLT,1,PASS,1,2026-12-17T05:00:00;"
                           "/LOC_IDN_INFO,Meter,4812,SN0042,2.1;/SENS_PEAK_HOLD,FALSE;/POW_EVAL_WLEN1," + evaluations + ';';
    QTest::newRow("absolute") << common + "/SENS_MEAS_MODE,Absolute;/SENS_WLEN_USER,1310;/TEST_CFG_LIST_JSON,"
                                    + config.arg(twelve("TRUE")) + ";/POW_DBM_WLEN1," + powers + ";/POW_DB_WLEN1," + relative
                              << 12 << "-10.46" << "-15.00" << true;
    QTest::newRow("relative shows the relative array") << common + "/SENS_MEAS_MODE,Relative;/SENS_WLEN_USER,1300;/TEST_CFG_LIST_JSON,"
                                    + config.arg(twelve("TRUE")) + ";/POW_DBM_WLEN1," + powers + ";/POW_DB_WLEN1," + relative
                              << 12 << "0.50" << "-24.00" << true;
    QTest::newRow("selection of 8 parts") << common + "/SENS_MEAS_MODE,Absolute;/SENS_WLEN_USER,1310;/TEST_CFG_LIST_JSON,"
                                    + config.arg(repeated("TRUE", 8).join(',')) + ";/POW_DBM_WLEN1," + powers
                              << 0 << "" << "-15.00" << true;
    QTest::newRow("eight fibers throughout") << "/SENS_MEAS_MODE,PassFail;/SENS_WLEN_USER,1550;/TEST_CFG_LIST_JSON,"
                                    + config.arg(repeated("TRUE", 8).join(',')) + ";/POW_DBM_WLEN1,"
                                    + storedArray(repeated("nan", 8), repeated("1", 8)) + ";/POW_EVAL_WLEN1,"
                                    + storedArray(repeated("1", 8), repeated("1", 8))
                              << 8 << "N/A" << "N/A" << false;
    // the meter's result files keep the values alone, an invalid element as an empty field
    QTest::newRow("plain arrays of the result file") << "/SENS_MEAS_MODE,PassFail;/SENS_PEAK_HOLD,FALSE;/SENS_WLEN_USER,1310;/TEST_CFG_LIST_JSON,"
                                    + config.arg(twelve("TRUE")) + ";/POW_DBM_WLEN1,-7.5,-8,,-9,-10,-11,-12,-13,-14,-15,-16,-17"
                                    ";/POW_EVAL_WLEN1,0,0,1,1,1,1,1,1,1,1,1,1;/POW_DB_WLEN1,0,0,0,0,0,0,0,0,0,0,0,0"
                              << 12 << "-7.50" << "-15.00" << false;
    QTest::newRow("identity of three fields, no configuration") << "/LOC_IDN_INFO,Meter,4812,SN0042;/SENS_MEAS_MODE,Absolute;/POW_DBM_WLEN1," + powers
                              << 0 << "" << "N/A" << false;
    QTest::newRow("nothing but a time stamp") << "TIMESTAMP,2026-12-17T05:00:00" << 0 << "" << "N/A" << false;
}

void tst_GuiMultiPower::storedRecord()
{
    QFETCH(QString, record);
    QFETCH(int, fibers);
    QFETCH(QString, firstPower);
    QFETCH(QString, minPower);
    QFETCH(bool, identity);
    reply(":STOR:RD?|P1|Ring|000001", record);
    m_adapter->updateStorageMapDataModel("del", 0, m_adapter->storageMapDataModel().size(), {});
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Ring.000001"});
    QCOMPARE(m_adapter->storageMapDataModel().size(), 1);
    const QVariantMap entry = m_adapter->storageMapDataModel().first().toMap();
    QCOMPARE(entry.value("labelName").toString(), QString("Ring"));
    QCOMPARE(entry.value("internalId").toString(), QString("000001"));
    const QVariantList list = entry.value("powerResultsWlen1").toList();
    QCOMPARE(list.size(), fibers);
    if (fibers > 0) {
        QCOMPARE(list.first().toMap().value("power").toString(), firstPower);
        QCOMPARE(list.last().toMap().value("fiberNumber").toInt(), fibers);
    }
    QCOMPARE(entry.value("powerLimit").toString(), minPower);
    QCOMPARE(entry.contains("localIdnSerialNumber"), identity);
    if (identity) {
        QCOMPARE(entry.value("localIdnSerialNumber").toString(), QString("SN0042"));
        QCOMPARE(entry.value("testResult").toString(), QString("PASS"));
    }
    if (QByteArray(QTest::currentDataTag()) == "plain arrays of the result file") {
        const QVariantMap third = list.at(2).toMap();
        QCOMPARE(third.value("power").toString(), QString("N/A"));
        QVERIFY(!third.value("isValid").toBool());
        QVERIFY(third.value("isFail").toBool());
        QVERIFY(list.at(1).toMap().value("isPass").toBool());
        QVERIFY(list.at(1).toMap().value("isValid").toBool());
    }
    if (!record.contains("/SENS_WLEN_USER"))
        QCOMPARE(entry.value("wavelength1").toString(), QString("N/A"));
}

void tst_GuiMultiPower::storeRecords(int count)
{
    const QString powers = storedArray(repeated("-10", 12), repeated("1", 12));
    const QString evaluations = storedArray(repeated("0", 12), repeated("1", 12));
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        const QString id = QString("%1").arg(n, 6, 10, QChar('0'));
        reply(":STOR:RD?|P1|Ring|" + id, "TIMESTAMP,2026-12-17T05:00:00;/TEST_RSLT,2,FAIL,1,x;/SENS_MEAS_MODE,PassFail;"
                                          "/SENS_PEAK_HOLD,FALSE;/SENS_WLEN_USER,1310;/TEST_CFG_LIST_JSON,{\"evalSelection\": \""
                                              + twelve("TRUE") + "\", \"powLimit3\": \"-12.5\"};/POW_DBM_WLEN1," + powers
                                              + ";/POW_EVAL_WLEN1," + evaluations);
        names << "Ring." + id;
    }
    m_adapter->updateStorageMapDataModel("del", 0, m_adapter->storageMapDataModel().size(), {});
    m_adapter->updateStorageMapDataModel("add", 0, 0, names);
}

QStringList tst_GuiMultiPower::storedIds() const
{
    QStringList ids;
    for (const QVariant &entry : m_adapter->storageMapDataModel())
        ids << entry.toMap().value("internalId").toString().right(2);
    return ids;
}

void tst_GuiMultiPower::storedList_actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    const QString ten = "01 02 03 04 05 06 07 08 09 10";
    QTest::newRow("del 3, 2") << "del" << 3 << 2 << QStringList() << "01 02 03 06 07 08 09 10" << "";
    QTest::newRow("del 9, 2") << "del" << 9 << 2 << QStringList() << ten
                              << "Delete action requires more elements to delete than are in the list.";
    QTest::newRow("del -1, 2 skips the position below 0") << "del" << -1 << 2 << QStringList() << "02 03 04 05 06 07 08 09 10" << "";
    QTest::newRow("add two at 0") << "add" << 0 << 0 << QStringList{"Ring.000002", "Ring.000001"}
                                  << "02 01 " + ten << "";
    QTest::newRow("missing item skipped") << "add" << 10 << 0 << QStringList{"Gone.000009", "Ring.000003"}
                                          << ten + " 03" << "Storage item Gone.000009 doesn't exist!!!";
    QTest::newRow("name without a dot") << "add" << 0 << 0 << QStringList{"Ring"} << ten << "Storage item Ring.Ring doesn't exist!!!";
    QTest::newRow("unknown action") << "rename" << 0 << 1 << QStringList() << ten << "Unknown action: rename";
}

void tst_GuiMultiPower::storedList_actions()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    storeRecords(10);
    QCOMPARE(storedIds().join(' '), QString("01 02 03 04 05 06 07 08 09 10"));
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    m_adapter->updateStorageMapDataModel(action, index, count, names);
    QCOMPARE(storedIds().join(' '), expected);
}

// ----- views

QQuickItem *tst_GuiMultiPower::find(const QString &name) const
{
    return ViewTest::find(m_qml->window()->contentItem(), name);
}

void tst_GuiMultiPower::click(QQuickItem *target)
{
    QVERIFY(ViewTest::click(m_qml->window(), target));
}

MenuItem *tst_GuiMultiPower::menuItem(const QString &text)
{
    return ViewTest::menuItem(page(), text);
}

void tst_GuiMultiPower::triggerMenuItem(const QString &text)
{
    QVERIFY2(ViewTest::triggerMenuItem(m_qml->window(), page(), text), qPrintable(text));
}

void tst_GuiMultiPower::toMainPage()
{
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

void tst_GuiMultiPower::settle() const
{
    // a round trip: the stand-in's signals sent before it are queued before its reply
    fixture("calls");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void tst_GuiMultiPower::grabChecked(const QString &name, bool checkLayout)
{
    QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guimultipower-") + name,
                                        m_window->property("notificationPopup").value<QQuickItem *>(), checkLayout,
                                        {"statusBarTitle"}, prescribedColours());
    // The main page's readings are read from a distance: none drawn small (the fiber numbers
    // under the bars label them).
    static const QStringList fiberNumbers = TextLayoutCheck::frameworkLabels() << QStringLiteral("fiberNumber");
    if (checkLayout)
        faults += TextLayoutCheck::sizeFaults(find(QStringLiteral("mainPage")), fiberNumbers);
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

QString tst_GuiMultiPower::notification() const
{
    QObject *popup = m_window->property("notificationPopup").value<QObject *>();
    return popup ? popup->property("text").toString() : QString();
}

void tst_GuiMultiPower::views_mainPage()
{
    resetLive();
    toMainPage();
    auto *mainPage = page();
    QTRY_COMPARE(find("bar3") != nullptr, true);
    QVERIFY(find("bars")->isVisible());
    grabChecked("main-absolute");
    // the current fiber's reading above its bar carries its unit
    auto shownReading = [this, mainPage] {
        QQuickItem *bar = find(QStringLiteral("bar%1").arg(mainPage->property("currentFiber").toInt() + 1));
        QQuickItem *label = bar ? ViewTest::find(bar, QStringLiteral("barLabel")) : nullptr;
        return label ? label->property("text").toString() : QString();
    };
    QTRY_VERIFY2(shownReading().endsWith(QLatin1String(" dBm")) && shownReading().contains(QRegularExpression("\\d")),
                 qPrintable(shownReading()));

    // pass/fail: the limit of the selected wavelength under the bars
    set("/SENS_MEAS_MODE", 2);
    fixture("change", {"/SENS_MEAS_MODE", QVariant::fromValue(QDBusVariant(2))});
    QTRY_COMPARE(mainPage->property("mode").toString(), QString("PassFail"));
    QTRY_COMPARE(find("bottomValue")->property("value").toString(), QString("-15.0"));
    QVERIFY(find("zoomButton")->isVisible());
    grabChecked("main-passfail");
    click(find("zoomButton"));
    QTRY_VERIFY(mainPage->property("zoomed").toBool());
    grabChecked("main-passfail-zoomed");

    // relative with the reference at another wavelength: the note instead of the bars
    fixture("change", {"/SENS_MEAS_MODE", QVariant::fromValue(QDBusVariant(1))});
    fixture("change", {"/SENS_WLEN_USER", QVariant::fromValue(QDBusVariant(1550))});
    QTRY_VERIFY(find("noReference")->isVisible());
    QVERIFY(!find("bars")->isVisible());
    QCOMPARE(find("noReference")->property("descriptionText").toString(), QString("Please set an new reference at 1550nm"));
    QCOMPARE(find("bottomValue")->property("value").toString(), QString("1310"));
    grabChecked("main-relative-noreference");
    fixture("change", {"/SENS_WLEN_USER", QVariant::fromValue(QDBusVariant(1310))});
    QTRY_VERIFY(find("bars")->isVisible());
    QVERIFY(find("scalingButton")->isVisible());
    grabChecked("main-relative");
    QTRY_VERIFY2(shownReading().endsWith(QLatin1String(" dB")) && shownReading().contains(QRegularExpression("\\d")),
                 qPrintable(shownReading()));
    click(find("scalingButton"));
    QTRY_VERIFY(page()->isDialogOpen());
    QCOMPARE(page()->dialog()->property("dialogId").toString(), QString("Y_SCALING"));
    grabChecked("yscaling-dialog", false);
    page()->dialog()->setProperty("newValue", QStringLiteral("0.5"));
    page()->dialog()->accept();
    QTRY_COMPARE(m_adapter->guiPreferences().value("relativeModeYScaling").toString(), QString("0.5"));
    QTRY_COMPARE(find("scalingButton")->property("text").toString(), QString("0.5 dB"));

    // the table, in dB while relative
    click(find("viewButton"));
    QTRY_VERIFY(find("tableView")->isVisible());
    QVERIFY(!find("scalingButton")->isVisible());
    grabChecked("main-table");
    click(find("viewButton"));
    QTRY_VERIFY(!find("tableView")->isVisible());

    // with peak hold off "Reset Peak" is disabled; "Set Reference" switches to relative
    fixture("change", {"/SENS_MEAS_MODE", QVariant::fromValue(QDBusVariant(0))});
    QTRY_COMPARE(m_adapter->measurementMode(), QString("Absolute"));
    QVERIFY(menuItem("Reset Peak")->property("disabled").toBool());
    const int before = callCount();
    triggerMenuItem("Set Reference");
    QTRY_COMPARE(m_adapter->measurementMode(), QString("Relative"));
    QVERIFY(callsSince(before).contains("/MEAS_APPL_OBJ executeRemoteCommand :SENS:ABS:TO:REF,,,,"));
    toMainPage();
    fixture("change", {"/SENS_PEAK_HOLD", QVariant::fromValue(QDBusVariant(true))});
    QTRY_VERIFY(!menuItem("Reset Peak")->property("disabled").toBool());
    QTRY_VERIFY(find("peakHoldIcon")->isVisible());
    fixture("change", {"/SENS_PEAK_HOLD", QVariant::fromValue(QDBusVariant(false))});

    // the wavelength dialog lists the table
    triggerMenuItem("Wavelength");
    QTRY_VERIFY(page()->isDialogOpen());
    AbstractDialog *dialog = page()->dialog();
    QCOMPARE(dialog->property("dialogId").toString(), QString("WAVELENGTH"));
    grabChecked("wavelength-dialog", false);
    dialog->setProperty("newValue", QStringLiteral("1550"));
    dialog->accept();
    QTRY_COMPARE(m_adapter->wavelength1(), QString("1550"));
    fixture("change", {"/SENS_WLEN_USER", QVariant::fromValue(QDBusVariant(1310))});

    // settings page
    toMainPage();
    triggerMenuItem("Settings");
    QTRY_COMPARE(page()->pageId(), QString("main.measurementsettings"));
    grabChecked("settings");
    toMainPage();
    fixture("change", {"/SENS_MEAS_MODE", QVariant::fromValue(QDBusVariant(0))});
}

void tst_GuiMultiPower::views_configurationPages()
{
    toMainPage();
    setConfigurations({{"default", defaultConfiguration(twelve("TRUE"))}});
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 1);
    triggerMenuItem("Test Configuration");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist"));
    grabChecked("configurations");

    // a name with markup is created and announced as typed
    const QString name = "<i>Ring</i> & Co";
    reply(":TEST:CFG:CREA|" + name, "");
    QVERIFY(QMetaObject::invokeMethod(page(), "add", Q_ARG(QVariant, name)));
    QTRY_COMPARE(notification(), QString("Test configuration <strong>&lt;i&gt;Ring&lt;/i&gt; &amp; Co</strong> successfully created."));
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 2);
    grabChecked("configurations-added", false);
    QVERIFY(QMetaObject::invokeMethod(page(), "add", Q_ARG(QVariant, QString("Two\nlines"))));
    QTRY_COMPARE(notification(), QString("Test configuration <strong>Two\nlines</strong> couldn't be created."));

    // the confirmation names the configuration as typed; "Add" asks for a name
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->property("notificationPopup").value<QQuickItem *>()->isVisible(), 10000);
    QQuickItem *list = find("configurationList");
    QTRY_COMPARE(list->property("count").toInt(), 2);
    for (int i = 0; i < 2; ++i)
        if (m_adapter->testConfigurationListModel().at(i)->property("data").value<QObject *>()->property("name") == name)
            list->setProperty("currentIndex", i);
    triggerMenuItem("Remove");
    QTRY_VERIFY(page()->isDialogOpen());
    QCOMPARE(page()->dialog()->property("descriptionText").toString(),
             QString("Pressing YES removes the test configuration <strong>&lt;i&gt;Ring&lt;/i&gt; &amp; Co</strong> permanently."));
    grabChecked("remove-dialog", false);
    page()->dialog()->reject();
    QTRY_VERIFY(!page()->isDialogOpen());
    triggerMenuItem("Add");
    QTRY_VERIFY(page()->isDialogOpen());
    QCOMPARE(page()->dialog()->property("titleText").toString(), QString("Add test configuration"));
    grabChecked("add-dialog", false);
    page()->dialog()->reject();
    QTRY_VERIFY(!page()->isDialogOpen());

    // editing: the selected configuration's description, limits and fibers
    QVERIFY(QMetaObject::invokeMethod(page(), "open", Q_ARG(QVariant, name)));
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.testconfigurationediting"));
    QCOMPARE(page()->titleText(), name);
    QCOMPARE(page()->property("selectionText").toString(), QString("No fibers selected"));
    grabChecked("configuration-editing");

    m_window->pushPage("main.testconfigurationlist.testconfigurationediting.testlimitediting",
                       QUrl("qrc:/Qml/TestLimitEditingPage.qml"));
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.testconfigurationediting.testlimitediting"));
    grabChecked("limits");
    QVariant taken;
    int before = callCount();
    for (const char *bad : {"nan", "inf", "", "-1e999", "abc", "3.5", "-50.01"}) {
        QVERIFY(QMetaObject::invokeMethod(page(), "setLimit", Q_RETURN_ARG(QVariant, taken), Q_ARG(QVariant, 3),
                                          Q_ARG(QVariant, QString(bad))));
        QVERIFY2(!taken.toBool(), bad);
    }
    QVERIFY(callsSince(before).filter("setValue").isEmpty());
    QVERIFY(notification().startsWith("Invalid power limit."));
    QVERIFY(QMetaObject::invokeMethod(page(), "setLimit", Q_RETURN_ARG(QVariant, taken), Q_ARG(QVariant, 3),
                                      Q_ARG(QVariant, QString("-20.5"))));
    QVERIFY(taken.toBool());
    QVERIFY(callsSince(before).contains("/TEST_CFG_LIST setValue " + name + ",powLimit3,-20.5"));
    m_window->popPage(3);
    QTRY_COMPARE(m_window->pageCount(), 3);

    // fiber 5 toggled: the whole list of twelve goes back with only that entry changed
    fixture("change", {"/TEST_CFG_LIST", QVariant::fromValue(QDBusVariant(QVariantMap{
                          {"default", defaultConfiguration(twelve("TRUE"))},
                          {name, defaultConfiguration(twelve("FALSE"))}}))});
    m_window->pushPage("main.testconfigurationlist.edittestconfiguration.fiberselection", QUrl("qrc:/Qml/FiberSelectionPage.qml"));
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.edittestconfiguration.fiberselection"));
    QQuickItem *grid = find("fiberGrid");
    QQuickItem *cell = nullptr;
    QTRY_VERIFY(QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, 4)) && cell);
    before = callCount();
    click(cell);
    QStringList expected = repeated("FALSE", 12);
    expected[4] = "TRUE";
    QTRY_VERIFY(callsSince(before).contains("/TEST_CFG_LIST setValue " + name + ",evalSelection," + expected.join(',')));
    QTRY_VERIFY(cell->property("checked").toBool());
    grabChecked("fiber-selection");
    click(find("doneButton"));
    QTRY_COMPARE(m_window->pageCount(), 3);
    QTRY_COMPARE(page()->property("selectionText").toString(), QString("-,-,-,-,5,-,-,-,-,-,-,-"));
    toMainPage();
}

void tst_GuiMultiPower::views_storedResult()
{
    toMainPage();
    storeRecords(2);
    triggerMenuItem("Test Result Storage");
    QTRY_COMPARE(page()->pageId(), QString("main.testresultlist"));
    grabChecked("stored-list");
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"),
                       {{"storageModelIndex", 1}});
    QTRY_COMPARE(page()->titleText(), QString("Ring [2]"));
    grabChecked("stored-info");
    page()->forceActiveFocus();
    key(Qt::Key_Left);
    QTRY_COMPARE(page()->titleText(), QString("Ring [1]"));
    key(Qt::Key_Left);
    QCOMPARE(page()->property("storageModelIndex").toInt(), 0);
    page()->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 1);
    QQuickItem *table = find("powerTableView");
    QTRY_VERIFY(table && table->isVisible());
    QTRY_COMPARE(find("minPowerValue")->property("value").toString(), QString("-12.50"));
    grabChecked("stored-powers");
    toMainPage();
}

QML_TEST_MAIN(tst_GuiMultiPower)
#include "tst_guimultipower.moc"
