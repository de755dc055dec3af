#include "abstractpage.h"
#include "applicationwindow.h"
#include "cablemanagementmodel.h"
#include "mapdatamodelitem.h"
#include "mpotier1pair.h"
#include "qmlfixture.h"
#include "revo1mfrviewadapter.h"
#include "style.h"
#include "testconfigurationmodel.h"
#include "viewtestitems.h"

#include <QDir>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <memory>

using MpoTest::waitFor;

// GuiCertMulti's window end to end: the real MeasCertMulti and MeasCertMultiSrc on two simulated
// MPO instruments joined by the link model, the window on the receiver's bus. The reference and
// the test are started from the window; the main, loss-detail, polarity, reference and stored
// result pages are kept as PNGs under test-artifacts/guicertmulti and their loss, margin, length
// and worst-fiber texts compared with the process's results and the losses the link model set.
// The length and polarity lines and the reference summary's powers take the verdict colours the
// receiver's views prescribe (medium green, medium red); the referencing hint is an instruction,
// not a value.
static QStringList mpoVerdictTexts()
{
    QStringList names{QStringLiteral("lengthText"), QStringLiteral("polarityText"), QStringLiteral("hintText")};
    for (int fiber = 1; fiber <= 12; ++fiber)
        names << QStringLiteral("referenceRow%1").arg(fiber);
    return names;
}

class tst_GuiCertMultiPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reference_fromTheTestButton();
    void test_fromTheTestButton();
    void detailPages_showTheLinkLosses();
    void polarityCheck();
    void storedResult_detailPage();

private:
    QQuickItem *find(const QString &name) const { return ViewTest::find(m_qml->window()->contentItem(), name); }
    QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    void grab(const QString &name, bool check = true);
    bool pushed(const QString &pageId) const
    {
        return QTest::qWaitFor([&] { return m_window->currentPage() && m_window->currentPage()->pageId() == pageId; }, 10000);
    }
    double processValue(const QString &path, int fiber) const
    {
        return pair.receiver.call(MpoTier1Pair::receiverApp, path, "getValues").toList().value(fiber - 1).toDouble();
    }
    static QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

    MpoTier1Pair pair;
    std::unique_ptr<QmlFixture> m_qml;
    Revo1MfrViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiCertMultiPair::grab(const QString &name, bool check)
{
    auto *popup = m_window->property("notificationPopup").value<QQuickItem *>();
    const QStringList faults = ViewTest::grab(*m_qml, "guicertmulti/" + name, check ? popup : nullptr, check, {"statusBarTitle"}, mpoVerdictTexts());
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

void tst_GuiCertMultiPair::initTestCase()
{
    QDir().mkpath(qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + "/test-artifacts/guicertmulti");
    const QString failed = pair.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString idle = pair.bothIn("MeasIdle");
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    // the GUI is a client of the receiver's bus, and the application shown there
    pair.receiver.system("/APP_ID_VSBL", "setValue", {QStringLiteral("REVO1MFR")});
    qputenv("DBUS_SESSION_BUS_ADDRESS", pair.receiver.busAddress().toUtf8());
    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<CableManagementModel>("Quolm.Zel.CertMulti", 1, 0, "CableManagementModel",
                                                     QStringLiteral("CableManagementModel cannot be instantiated in QML."));
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Revo1MfrViewAdapter(QStringLiteral("com.norv.wyx.app.revo1mfr"));
    m_adapter->notifyMeasAppReady(QStringLiteral("REVO1MFR"));
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
    // (the question about an unsaved result is the main view test's; here every press tests)
    m_adapter->setGuiPreferences("showUnsavedResultWarning", "false");
    QVERIFY2(waitFor([this] { return m_adapter->hasConnectionToPeer() && m_adapter->enableTestButton(); }, 30000),
             qPrintable(m_adapter->testState() + "\n" + pair.receiver.log(MpoTier1Pair::receiverApp).right(3000)));
}

void tst_GuiCertMultiPair::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    pair.stop();
}

// Without a valid reference the test button opens the referencing page; Next takes the
// reference, the summary dialog and its detail page show the fibers' reference values.
void tst_GuiCertMultiPair::reference_fromTheTestButton()
{
    QVERIFY(m_adapter->isTestReferenceInvalid());
    QTRY_VERIFY(find("testButton") && find("testButton")->isEnabled());
    grab("main-start");
    QVERIFY(ViewTest::click(m_qml->window(), find("testButton")));
    QVERIFY(pushed("main.settestreference"));
    AbstractPage *page = m_window->currentPage();
    QTRY_COMPARE(page->property("state").toString(), QString("oneCordReferenceStartReferencing"));
    QCOMPARE(find("referenceAnimation")->property("source").toUrl(),
             QUrl("qrc:/Assets/revo1mfx_ref-screen-animation_1-cord_mm_02.gif"));
    QCOMPARE(find("referenceAnimation")->property("status").toInt(), 1); // AnimatedImage.Ready: the picture is there
    grab("reference-start");

    // the reference over the trace cords alone: the link at 0 m
    QVERIFY(pair.link->setLengthMetre(0.0));
    QVERIFY(ViewTest::click(m_qml->window(), find("nextButton")));
    QVERIFY2(waitFor([this] { return m_adapter->isReferencing(); }, 15000), qPrintable(m_adapter->testState()));
    QTRY_VERIFY(find("referencingBadge") && find("referencingBadge")->isVisible());
    grab("reference-referencing", false);
    QVERIFY2(waitFor([this] { return !m_adapter->isReferencing(); }, 60000),
             qPrintable(pair.receiver.log(MpoTier1Pair::receiverApp).right(3000)));
    QTRY_VERIFY(page->isDialogOpen());
    const QString word = m_adapter->refPowEval() == "PASS" ? "good" : m_adapter->refPowEval() == "MARGIN" ? "marginal" : "too low";
    QVERIFY2(textOf("referenceSummaryDescription").contains("<strong>" + word + "</strong>"),
             qPrintable(textOf("referenceSummaryDescription")));
    grab("reference-summary");

    QVERIFY(ViewTest::click(m_qml->window(), find("detailButton")));
    QVERIFY(pushed("main.settestreference.settestreferencedetail"));
    const QList<QObject *> rows = m_adapter->sensRefListModel();
    QCOMPARE(rows.size(), 12);
    QQuickItem *row1 = find("referenceRow1");
    QVERIFY(row1);
    QCOMPARE(row1->childItems().at(1)->property("text").toString(),
             static_cast<MapDataModelItem *>(rows.first())->data()->value("powerWlen1").toString());
    QVERIFY(find("referenceRow12"));
    grab("reference-detail");
    // B leaves the details for the summary, whose Redo the keys still reach
    sendKey(m_qml->window(), Qt::Key_B);
    QVERIFY(pushed("main.settestreference"));
    QTRY_VERIFY(page->isDialogOpen());
    QCOMPARE(page->property("state").toString(), QString("oneCordReferenceReferencedOk"));
    QTRY_VERIFY(find("referenceResultDialog")->isAncestorOf(m_qml->window()->activeFocusItem()));
    sendKey(m_qml->window(), Qt::Key_Left);
    sendKey(m_qml->window(), Qt::Key_Left);
    QTRY_VERIFY(find("redoButton")->hasActiveFocus());
    sendKey(m_qml->window(), Qt::Key_Right);
    sendKey(m_qml->window(), Qt::Key_Right);
    QTRY_VERIFY(find("summaryNextButton")->hasActiveFocus());
    QVERIFY(ViewTest::click(m_qml->window(), find("summaryNextButton")));
    QTRY_VERIFY(!page->isDialogOpen());
    QVERIFY(!m_adapter->isTestReferenceInvalid());
    QCOMPARE(page->property("state").toString(), QString("oneCordReferenceReferencedOk"));

    // TRC-1 taken off the meter (the link drops), TRC-2 put on, then the link under test
    pair.fiber.setCut(true);
    QVERIFY2(waitFor([this] { return !m_adapter->hasConnectionToPeer(); }, 30000), qPrintable(m_adapter->testState()));
    QTRY_COMPARE(page->property("state").toString(), QString("oneCordReferenceConnectTrc2"));
    QCOMPARE(find("referenceAnimation")->property("source").toUrl(),
             QUrl("qrc:/Assets/revo1mfx_ref-screen-animation_1-cord_mm_05.gif"));
    grab("reference-connect-trc2");
    QVERIFY(ViewTest::click(m_qml->window(), find("nextButton")));
    QTRY_COMPARE(page->property("state").toString(), QString("oneCordReferenceConnectCableUnderTest"));
    QCOMPARE(textOf("nextButton"), QString("Done"));
    QVERIFY(pair.link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(pair.link->setLossDb(3, 850, 1.5));
    QVERIFY(pair.link->setLossDb(7, 1300, 2.0));
    pair.fiber.setCut(false);
    QVERIFY2(waitFor([this] { return m_adapter->hasConnectionToPeer(); }, 60000),
             qPrintable(pair.receiver.log(MpoTier1Pair::receiverApp).right(3000)));
    QTRY_COMPARE(page->property("state").toString(), QString("oneCordReferenceConnectedCableUnderTest"));
    QCOMPARE(textOf("nextButton"), QString("Test"));
    QCOMPARE(textOf("secondButton"), QString("Close"));
    grab("reference-done");
    // "Close" leaves the page without testing; the test button starts the test (next test function).
    // A link that drops again right after the reconnect takes the button away until the pair is
    // back: the button is pressed once the page offers it again.
    QString lastState;
    const bool closed = waitFor(
        [&] {
            if (m_window->pageCount() == 1)
                return true;
            lastState = page->property("state").toString();
            if (lastState == QLatin1String("oneCordReferenceConnectedCableUnderTest"))
                ViewTest::click(m_qml->window(), find("secondButton"));
            QTest::qWait(300);
            return false;
        },
        90000);
    QVERIFY2(closed, qPrintable(lastState));
    QVERIFY(!m_adapter->isTestReferenceInvalid());
}

// The test button starts the test through the adapter; once the process announces its results the
// main page shows the worst fiber of each wavelength, its margin, the length and the polarity.
void tst_GuiCertMultiPair::test_fromTheTestButton()
{
    const QString idle = pair.bothIn("MeasIdle", 60000);
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    // the link under test, after the reference: 99.93 m, fiber 3 loses 1.5 dB at 850 nm, fiber 7 2.0 dB at 1300 nm
    QVERIFY(pair.link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(pair.link->setLossDb(3, 850, 1.5));
    QVERIFY(pair.link->setLossDb(7, 1300, 2.0));
    // (the step request travels with the next idle acknowledge: pressed again while the pair starts over)
    QVERIFY2(waitFor(
                 [this] {
                     if (pair.receiver.value(MpoTier1Pair::receiverApp, "/AUTO_TEST_RSLT_AVLB").toBool())
                         return true;
                     QQuickItem *button = find("testButton");
                     if (button && button->isEnabled() && !m_adapter->isTesting() && m_window->pageCount() == 1)
                         ViewTest::click(m_qml->window(), button);
                     QTest::qWait(500);
                     return false;
                 },
                 90000),
             qPrintable(QStringLiteral("state %1, reference invalid %2, pages %3, process %4\n")
                            .arg(m_adapter->testState())
                            .arg(m_adapter->isTestReferenceInvalid())
                            .arg(m_window->pageCount())
                            .arg(pair.receiver.value(MpoTier1Pair::receiverApp, "/STAT_MACH_INFO").toString())
                        + pair.receiver.log(MpoTier1Pair::receiverApp).right(6000)));
    QCOMPARE(m_window->pageCount(), 1);
    QVERIFY(waitFor([this] { return m_adapter->hasTestResults() && !m_adapter->isTesting(); }, 30000));
    const double loss850 = processValue("/LOSS_WLEN1", 3);
    const double loss1300 = processValue("/LOSS_WLEN2", 7);
    QVERIFY2(std::abs(loss850 - 1.5) < 0.1, qPrintable(QString::number(loss850)));
    QVERIFY2(std::abs(loss1300 - 2.0) < 0.1, qPrintable(QString::number(loss1300)));
    const double length = pair.receiver.value(MpoTier1Pair::receiverApp, "/FIB_LNGT").toDouble();
    const bool lengthValid = m_adapter->lengthResult().value("isValid").toBool();
    if (lengthValid)
        QCOMPARE(length, MpoTier1Pair::reportedLengthMetre(MpoTier1Pair::LinkMetre));
    else
        qWarning("the pair measured no length: the length texts are checked against the process only");

    QQuickItem *row1 = find("worstLossRow1");
    QQuickItem *row2 = find("worstLossRow2");
    QQuickItem *lengthRow = find("lengthPolarityRow");
    QVERIFY(row1 && row2 && lengthRow);
    QTRY_VERIFY(row1->isVisible());
    QTRY_VERIFY2(row1->property("loss").toString() == twoDecimals(loss850) + " dB",
                 qPrintable(row1->property("loss").toString() + " "
                            + QString::fromUtf8(QJsonDocument::fromVariant(m_adapter->worstLossResultWlen1()).toJson())
                            + pair.receiver.call(MpoTier1Pair::receiverApp, "/LOSS_WLEN1", "getValue", {0, -1}).toStringList().join(',')
                            + " / " + pair.receiver.call(MpoTier1Pair::receiverApp, "/LOSS_EVAL_WLEN1", "getValue", {0, -1}).toStringList().join(',')
                            + " / " + pair.receiver.call(MpoTier1Pair::receiverApp, "/LOSS_MRGN_UPP_WLEN1", "getValue", {0, -1}).toStringList().join(',')));
    QCOMPARE(row1->property("wavelength").toString(), QString("850 nm"));
    QCOMPARE(row2->property("loss").toString(), twoDecimals(loss1300) + " dB");
    QCOMPARE(row2->property("wavelength").toString(), QString("1300 nm"));
    // the margins are the process's, and what the active limit leaves of the worst loss
    const double margin850 = processValue("/LOSS_MRGN_UPP_WLEN1", 3);
    QCOMPARE(row1->property("margin").toString(), twoDecimals(margin850) + " dB");
    QVERIFY(std::abs(margin850 - (m_adapter->activeTestConfiguration()->lossLimitWlen1() - loss850)) < 0.011);
    QCOMPARE(row2->property("margin").toString(), twoDecimals(processValue("/LOSS_MRGN_UPP_WLEN2", 7)) + " dB");
    QCOMPARE(lengthRow->property("length").toString(),
             (lengthValid ? QString::number(length * (m_adapter->lengthUnit() == QLatin1String("ft") ? 3.28084 : 1.0), 'f', 1)
                          : m_adapter->lengthResult().value("length").toString())
                 + " " + m_adapter->lengthUnit());
    QCOMPARE(lengthRow->property("polarity").toString(), QString("Pol. A"));
    QVERIFY(lengthRow->property("pass").toBool());
    QCOMPARE(find("resultIndicator")->property("result").toString(), m_adapter->summaryTestResult());
    grab("main-result");

    // stored while the result is the current one (as the save page does: the result, then its
    // label); the list row comes back from the process
    QVERIFY(m_adapter->canStoreTestResults());
    m_adapter->store();
    QVERIFY(waitFor([this] { return !pair.receiver.value(MpoTier1Pair::receiverApp, "/STOR_WR_BUSY").toBool(); }, 10000));
    m_adapter->storeRename(QStringLiteral("pair1"));
    QVERIFY2(waitFor([this] { return !m_adapter->storageMapDataModel().isEmpty(); }, 20000),
             qPrintable(pair.receiver.log(MpoTier1Pair::receiverApp).right(3000)));
    QTRY_VERIFY(m_adapter->isTestResultSaved());
    if (m_window->pageCount() > 1)
        m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

// The worst-loss row opens the detail page on its wavelength's tab: every fiber's loss, the worst
// one as set in the link model; the polarity tab shows length, limit and polarity.
void tst_GuiCertMultiPair::detailPages_showTheLinkLosses()
{
    QVERIFY(ViewTest::click(m_qml->window(), find("worstLossRow1")));
    QVERIFY(pushed("main.detail"));
    AbstractPage *page = m_window->currentPage();
    QCOMPARE(page->property("selectedTabIndex").toInt(), 1);
    QTRY_COMPARE(textOf("fiberLoss3"), "3: " + twoDecimals(processValue("/LOSS_WLEN1", 3)) + " dB");
    for (int fiber = 1; fiber <= 12; ++fiber)
        QVERIFY2(fiber == 3 || processValue("/LOSS_WLEN1", fiber) < processValue("/LOSS_WLEN1", 3), qPrintable(QString::number(fiber)));
    QVERIFY(textOf("limitText").endsWith(twoDecimals(m_adapter->activeTestConfiguration()->lossLimitWlen1()) + " dB"));
    grab("detail-wavelength1");

    page->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 2);
    QTRY_COMPARE(textOf("fiberLoss7"), "7: " + twoDecimals(processValue("/LOSS_WLEN2", 7)) + " dB");
    grab("detail-wavelength2");

    page->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 0);
    QTRY_VERIFY2(textOf("lengthText").startsWith("Length: " + m_adapter->lengthResult().value("length").toString() + " "
                                                 + m_adapter->lengthUnit()),
                 qPrintable(textOf("lengthText")));
    const double limit = m_adapter->activeTestConfiguration()->lengthLimit() * (m_adapter->lengthUnit() == "ft" ? 3.28084 : 1.0);
    QCOMPARE(textOf("lengthLimitText"), "Limit: " + QString::number(limit, 'f', 1) + " " + m_adapter->lengthUnit());
    QVERIFY(textOf("polarityText").startsWith("Polarity: A"));
    grab("detail-polarity");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

// The polarity the partner names: its badge and picture, or the hint without one.
void tst_GuiCertMultiPair::polarityCheck()
{
    QVERIFY(ViewTest::triggerMenuItem(m_qml->window(), m_window->currentPage(), "Polarity Check"));
    QVERIFY(pushed("main.polaritycheck"));
    const QString polarity = m_adapter->checkedPolarity();
    QQuickItem *picture = find("polarityPicture");
    QVERIFY(picture);
    if (polarity == "A" || polarity == "B" || polarity == "C") {
        QCOMPARE(picture->property("source").toUrl(),
                 QUrl("qrc:/Assets/pic_polarity-map-" + polarity.toLower() + "_222x70.png"));
        QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(find("polarityBadge")->isVisible());
    } else {
        QVERIFY(find("connectHint"));
        QCOMPARE(find("polarityBadge")->isVisible(), !polarity.isEmpty());
    }
    grab("polarity-check");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

// The result stored after the test is listed, and its detail page shows what the test showed.
void tst_GuiCertMultiPair::storedResult_detailPage()
{
    QVERIFY(!m_adapter->storageMapDataModel().isEmpty());
    QVERIFY(ViewTest::triggerMenuItem(m_qml->window(), m_window->currentPage(), "Test Result Storage"));
    QVERIFY(pushed("main.testresultlist"));
    grab("stored-list");
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"),
                       {{"storageModelIndex", 0}});
    QVERIFY(pushed("main.testresultlist.testresultdetail"));
    AbstractPage *page = m_window->currentPage();
    QCOMPARE(page->property("item").toMap().value("testResult").toString(), m_adapter->summaryTestResult());
    QCOMPARE(textOf("storedLabelName"), page->property("item").toMap().value("labelName").toString());
    grab("stored-info");
    page->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 2);
    QTRY_COMPARE(textOf("fiberLoss3"), "3: " + twoDecimals(processValue("/LOSS_WLEN1", 3)) + " dB");
    grab("stored-wavelength1");
    page->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 1);
    QTRY_VERIFY(textOf("lengthText").startsWith("Length: "));
    grab("stored-polarity");
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
}

QML_TEST_MAIN(tst_GuiCertMultiPair)
#include "tst_guicertmultipair.moc"
