#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "devdatamgrmpopow.h"
#include "doublevalue.h"
#include "mapdatalistmodel.h"
#include "menuitem.h"
#include "mpoinstrument.h"
#include "mpopowviewadapter.h"
#include "qmlfixture.h"
#include "viewtestitems.h"
#include "stringvalue.h"
#include "style.h"
#include "testconfigurationmodel.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.mpopow");
// the powers arriving on fibers 1..12 at 1300 nm; the default configuration's limit there is
// -25 dBm, so fibers 1 to 4 pass
const QVector<double> farEnd = {-20.0, -21.5, -23.0, -24.5, -26.0, -27.5, -29.0, -30.5, -32.0, -33.5, -35.0, -36.5};
}

// The MPO power meter's GUI against the real MeasMultiPower on the simulated MPO optics: the bars
// and the table show the twelve powers the optics model delivers, the pass/fail colours follow
// the process's verdicts, the reference and the peaks, test configurations created, copied and
// edited in the process, and a result the process stored read back on the detail page. The
// views are kept as PNGs.
// Texts whose colour the power GUI prescribes: the table's powers in their verdict colours and
// the fiber numbers of fibers left out of the evaluation, drawn disabled; the bottom line's and
// the stored limit's captions label their values.
static QStringList prescribedColours()
{
    return {QStringLiteral("powerText"), QStringLiteral("fiberText"), QStringLiteral("bottomCaption"),
            QStringLiteral("minPowerCaption")};
}

class tst_GuiMultiPowerProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bindings_everyComponentAnswers_data();
    void bindings_everyComponentAnswers();
    void absolute_barsAndTableShowTheFarEndPowers();
    void passFail_coloursFollowTheProcessVerdicts();
    void reference_thenRelativeAroundZero();
    void peakHold_keepsTheHighestPower();
    void configurations_createdCopiedEdited();
    void storedResult_readBack();

private:
    QVariant row(int i, const QString &key) const;
    bool waitForPowers(const QVector<double> &expected, double tolerance);
    QQuickItem *find(const QString &name) const;
    void grab(const QString &name);
    AbstractPage *page() const { return m_window->currentPage(); }

    MpoInstrument m_unit;
    std::unique_ptr<QmlFixture> m_qml;
    MpoPowViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiMultiPowerProcess::initTestCase()
{
    QVERIFY2(m_unit.start(QStringLiteral(SEED_SCRIPT), "MeasMultiPower", "mpopow",
                          [] {
                              DevDataMgrMpoPow devData("/norv/calibfs/ConfigFile_mpopow.dat");
                              devData.setValue("measUpdTime", 500);
                          }),
             qPrintable(m_unit.log()));
    // raw powers: no leakage, no correction
    QVERIFY(m_unit.optics.setLeakage(std::numeric_limits<double>::infinity(), 1));
    QVERIFY(m_unit.get("/CRST_COMP_ENAB", "setValue", {false}).toBool());
    QVERIFY(m_unit.get("/SENS_WLEN_USER", "setValue", {1300}).toBool());
    QVERIFY(m_unit.optics.setFarEndPowers(1300, farEnd));

    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new MpoPowViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("MPOPOW"));
    QCOMPARE(m_adapter->activeTestConfigurationName(), QString("default"));
    QCOMPARE(m_adapter->wavelengthListModel().size(), 2);
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/MultiPowerWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiMultiPowerProcess::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_unit.stop();
}

QVariant tst_GuiMultiPowerProcess::row(int i, const QString &key) const
{
    MapDataListModel *model = m_adapter->powerResultsWlen1();
    return model->data(model->index(i, 0), model->roleNames().key(key.toUtf8()));
}

// The window refreshes the rows once a second; waits until every row's text is within tolerance.
bool tst_GuiMultiPowerProcess::waitForPowers(const QVector<double> &expected, double tolerance)
{
    const bool ok = MeasProcessTest::waitFor([&] {
        if (m_adapter->powerResultsWlen1()->rowCount() != expected.size())
            return false;
        for (int i = 0; i < expected.size(); ++i) {
            bool number = false;
            const double shown = row(i, "power").toString().toDouble(&number);
            if (!number || std::abs(shown - expected.at(i)) > tolerance)
                return false;
        }
        return true;
    }, 20000);
    if (!ok) {
        QStringList shown;
        for (int i = 0; i < m_adapter->powerResultsWlen1()->rowCount(); ++i)
            shown << row(i, "power").toString();
        qWarning() << "shown" << shown << "expected" << expected;
    }
    return ok;
}

QQuickItem *tst_GuiMultiPowerProcess::find(const QString &name) const
{
    return ViewTest::find(m_qml->window()->contentItem(), name);
}

void tst_GuiMultiPowerProcess::grab(const QString &name)
{
    QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guimultipower-process-") + name, nullptr, true, {"statusBarTitle"}, prescribedColours());
    // The main page's readings drawn readable (the fiber numbers under the bars label them).
    static const QStringList fiberNumbers = TextLayoutCheck::frameworkLabels() << QStringLiteral("fiberNumber");
    faults += TextLayoutCheck::sizeFaults(find(QStringLiteral("mainPage")), fiberNumbers);
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

// Every component the adapter binds is served by the process.
void tst_GuiMultiPowerProcess::bindings_everyComponentAnswers_data()
{
    QTest::addColumn<QString>("method");
    for (const char *path : {"/POW_DBM_WLEN1", "/POW_DBM_PEAK_WLEN1", "/POW_DB_WLEN1", "/POW_EVAL_WLEN1"})
        QTest::newRow(path) << "getValueComp";
    for (const char *path : {"/SENS_ABS_TO_REF_AVLB", "/SENS_PEAK_HOLD", "/SENS_WLEN_USER", "/TEST_CFG_NAME"})
        QTest::newRow(path) << "getValue";
    QTest::newRow("/SENS_MEAS_MODE") << "getString";
    for (const char *path : {"/SENS_REF_LIST", "/SENS_WLEN_TBL", "/TEST_CFG_LIST", "/STOR_NAMES"})
        QTest::newRow(path) << (QByteArray(path) == "/STOR_NAMES" ? "getValues" : "getAllKeys");
}

void tst_GuiMultiPowerProcess::bindings_everyComponentAnswers()
{
    QFETCH(QString, method);
    QVERIFY(m_unit.get(QString::fromLatin1(QTest::currentDataTag()), method).isValid());
}

void tst_GuiMultiPowerProcess::absolute_barsAndTableShowTheFarEndPowers()
{
    QVERIFY(waitForPowers(farEnd, 0.02));
    for (int i = 0; i < 12; ++i)
        QVERIFY(row(i, "isValid").toBool() && row(i, "isInRange").toBool());
    // the tallest bar is fiber 1's, each next one lower
    QQuickItem *bars = find("bars");
    QVERIFY(bars && bars->isVisible());
    auto positions = [this] {
        QList<int> tops;
        for (int n = 1; n <= 12; ++n)
            for (QQuickItem *child : find(QString("bar%1").arg(n))->childItems())
                if (child->objectName() == "segmentedBar")
                    tops << child->property("position").toInt();
        return tops;
    };
    auto descending = [&positions] {
        const QList<int> tops = positions();
        for (int n = 1; n < tops.size(); ++n)
            if (tops.at(n) <= tops.at(n - 1))
                return false;
        return tops.size() == 12;
    };
    // (once the bars' animation has ended)
    QTRY_VERIFY2(descending(), qPrintable(QString("%1").arg(positions().first())));
    grab("bars");
    page()->setProperty("tableShown", true);
    QQuickItem *table = find("tableView");
    QTRY_VERIFY(table->isVisible());
    QQuickItem *seventh = nullptr;
    QList<QQuickItem *> pending{table};
    while (!pending.isEmpty() && !seventh) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == "tableRow7")
            seventh = item;
        pending << item->childItems();
    }
    QVERIFY(seventh);
    QStringList texts;
    for (QQuickItem *child : seventh->childItems())
        if (child->objectName() == "powerText")
            texts << child->property("value").toString() + child->property("unit").toString();
    QCOMPARE(texts, QStringList{"-29.00 dBm"});
    grab("table");
    page()->setProperty("tableShown", false);
}

void tst_GuiMultiPowerProcess::passFail_coloursFollowTheProcessVerdicts()
{
    m_adapter->setMeasurementMode("PassFail");
    QTRY_COMPARE(page()->property("mode").toString(), QString("PassFail"));
    QTRY_COMPARE(find("bottomValue")->property("value").toString(), QString("-25.0"));
    QVERIFY(MeasProcessTest::waitFor([&] {
        for (int i = 0; i < 12; ++i)
            if (row(i, "isPass").toBool() != (i < 4) || row(i, "isFail").toBool() != (i >= 4))
                return false;
        return true;
    }, 20000));
    const QVariantList verdicts = m_unit.get("/POW_EVAL_WLEN1", "getValues").toList();
    QCOMPARE(verdicts.size(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(verdicts.at(i).toInt(), i < 4 ? 0 : 1);
    // green patches on the passed fibers, red on the failed ones
    for (int n : {1, 4, 5, 12}) {
        QQuickItem *patch = nullptr;
        for (QQuickItem *child : find(QString("bar%1").arg(n))->childItems())
            if (child->objectName() == "fiberPatch")
                patch = child;
        QVERIFY(patch);
        QCOMPARE(patch->property("color").value<QColor>(),
                 StyleManager::style()->property(n <= 4 ? "colorGreenMedium" : "colorRedMedium").value<QColor>());
    }
    grab("passfail");
}

void tst_GuiMultiPowerProcess::reference_thenRelativeAroundZero()
{
    QTRY_VERIFY(m_adapter->canSetTestReference());
    MenuItem *setReference = ViewTest::menuItem(page(), "Set Reference");
    QVERIFY(setReference);
    setReference->trigger();
    QTRY_COMPARE(m_adapter->measurementMode(), QString("Relative"));
    QTRY_COMPARE(m_adapter->powerReferenceWavelength(), QString("1300"));
    QVERIFY(waitForPowers(QVector<double>(12, 0.0), 0.02));
    QTRY_VERIFY(find("bars")->isVisible());
    grab("relative");
    // 1 dB more light everywhere shows as +1 dB
    QVector<double> brighter;
    for (double p : farEnd)
        brighter << p + 1.0;
    QVERIFY(m_unit.optics.setFarEndPowers(1300, brighter));
    QVERIFY(waitForPowers(QVector<double>(12, 1.0), 0.02));
    QVERIFY(m_unit.optics.setFarEndPowers(1300, farEnd));
}

void tst_GuiMultiPowerProcess::peakHold_keepsTheHighestPower()
{
    m_adapter->setMeasurementMode("Absolute");
    m_adapter->setPeakHoldEnabled(true);
    QTRY_VERIFY(find("peakHoldIcon")->isVisible());
    QVector<double> brighter;
    for (double p : farEnd)
        brighter << p + 2.0;
    QVERIFY(m_unit.optics.setFarEndPowers(1300, brighter));
    QVERIFY(waitForPowers(brighter, 0.02));
    QVERIFY(m_unit.optics.setFarEndPowers(1300, farEnd));
    // the live powers drop, the peaks stay
    QVERIFY(MeasProcessTest::waitFor([&] {
        const QVariantList live = m_unit.get("/POW_DBM_WLEN1", "getValues").toList();
        return !live.isEmpty() && std::abs(live.first().toDouble() - farEnd.first()) < 0.02;
    }, 20000));
    QTest::qWait(1200);
    QVERIFY(waitForPowers(brighter, 0.02));
    m_adapter->resetPeakValues();
    QVERIFY(waitForPowers(farEnd, 0.02));
    m_adapter->setPeakHoldEnabled(false);
}

void tst_GuiMultiPowerProcess::configurations_createdCopiedEdited()
{
    QVERIFY(m_adapter->addTestConfiguration("Trunk <A>"));
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 2);
    QVERIFY(m_unit.get("/TEST_CFG_LIST", "getStringValue", {"Trunk <A>", "description"}).toString().startsWith("Created on "));
    // the process's own answers: an existing name, a missing source
    QVERIFY(!m_adapter->addTestConfiguration("Trunk <A>"));
    QVERIFY(!m_adapter->copyTestConfiguration("Gone", "Copy"));
    QVERIFY(m_adapter->copyTestConfiguration("Trunk <A>", "Trunk B"));
    QTRY_COMPARE(m_adapter->testConfigurationListModel().size(), 3);
    QVERIFY(m_unit.get("/TEST_CFG_LIST", "getStringValue", {"Trunk B", "description"}).toString().startsWith("(Copied from Trunk <A>) Created on "));

    // edited through the selected configuration's values
    m_adapter->setSelectedTestConfigurationName("Trunk B");
    TestConfigurationModel *selected = m_adapter->selectedTestConfiguration();
    selected->powerLimitWlen2()->setValue(-30.5);
    QTRY_COMPARE(m_unit.get("/TEST_CFG_LIST", "getStringValue", {"Trunk B", "powLimit2"}).toDouble(), -30.5);
    QTRY_COMPARE(selected->powerLimitWlen2()->value(), -30.5);
    // out of the process's range: refused, the old value stays
    selected->powerLimitWlen2()->setValue(5.0);
    QTest::qWait(300);
    QCOMPARE(selected->powerLimitWlen2()->value(), -30.5);
    QVariantList selection = selected->evalSelection();
    QCOMPARE(selection.size(), 12);
    selection[4] = false;
    selected->setEvalSelection(selection);
    QTRY_COMPARE(selected->evalSelection(), selection);
    selected->description()->setValue("Span & <b>markup</b>");
    QTRY_COMPARE(selected->description()->value(), QString("Span & <b>markup</b>"));
    // the process keeps no line break in a stored text: the description stays as it was
    selected->description()->setValue("Line\nbreak");
    QTest::qWait(300);
    QCOMPARE(selected->description()->value(), QString("Span & <b>markup</b>"));

    // made active: fiber 5 is no longer judged, the limit line reads the new limit
    m_adapter->setActiveTestConfigurationName("Trunk B");
    QTRY_COMPARE(m_adapter->activeTestConfigurationName(), QString("Trunk B"));
    m_adapter->setMeasurementMode("PassFail");
    QTRY_VERIFY(!row(4, "isEvaluationEnabled").toBool());
    QTRY_COMPARE(find("bottomValue")->property("value").toString(), QString("-30.5"));
    m_window->pushPage("main.testconfigurationlist", QUrl("qrc:/Qml/TestConfigurationListPage.qml"));
    QTRY_COMPARE(page()->property("count").toInt(), 3);
    grab("configurations");
    m_window->pushPage("main.testconfigurationlist.testconfigurationediting", QUrl("qrc:/Qml/TestConfigurationEditingPage.qml"));
    QTRY_COMPARE(page()->property("selectionText").toString(), QString("1,2,3,4,-,6,7,8,9,10,11,12"));
    grab("configuration-editing");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

void tst_GuiMultiPowerProcess::storedResult_readBack()
{
    m_adapter->setMeasurementMode("PassFail");
    QVERIFY(MeasProcessTest::waitFor([&] { return m_unit.get("/STOR_AVLB").toBool(); }, 20000));
    const int before = m_adapter->storageMapDataModel().size();
    QCOMPARE(MeasProcessTest::call(service, "/MEAS_APPL_OBJ", "executeRemoteCommand", {":STOR:WR", "Proj1", "Trunk", "", ""}).toString(),
             QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !m_unit.get("/STOR_WR_BUSY").toBool(); }, 20000));
    // the process announces the new result; the adapter reads it back
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->storageMapDataModel().size(), before + 1, 10000);
    const QVariantMap entry = m_adapter->storageMapDataModel().last().toMap();
    QCOMPARE(entry.value("labelName").toString(), QString("Trunk"));
    QCOMPARE(entry.value("measurementMode").toString(), QString("PassFail"));
    QCOMPARE(entry.value("wavelength1").toString(), QString("1300"));
    QCOMPARE(entry.value("powerLimit").toString(), QString("-30.50"));
    const QVariantList fibers = entry.value("powerResultsWlen1").toList();
    QCOMPARE(fibers.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QVariantMap fiber = fibers.at(i).toMap();
        QVERIFY2(std::abs(fiber.value("power").toDouble() - farEnd.at(i)) < 0.02, qPrintable(fiber.value("power").toString()));
        QCOMPARE(fiber.value("isEvaluationEnabled").toBool(), i != 4);
        // the verdicts of the judged fibers (the process has none for fiber 5)
        if (i != 4)
            QCOMPARE(fiber.value("isPass").toBool(), farEnd.at(i) >= -30.5);
    }
    m_window->pushPage("main.testresultlist", QUrl("qrc:/Qml/TestResultListPage.qml"));
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"),
                       {{"storageModelIndex", m_adapter->storageMapDataModel().size() - 1}});
    QTRY_VERIFY(page()->property("titleText").toString().startsWith("Trunk ["));
    grab("stored-info");
    page()->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 1);
    QTRY_COMPARE(find("minPowerValue")->property("value").toString(), QString("-30.50"));
    grab("stored-powers");
}

QML_TEST_MAIN(tst_GuiMultiPowerProcess)
#include "tst_guimultipowerprocess.moc"
