#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "cablemanagementmodel.h"
#include "cablemodel.h"
#include "dori1zeviewadapter.h"
#include "measprocessfixture.h"
#include "menuitem.h"
#include "qmlfixture.h"
#include "style.h"
#include "testconfigurationmodel.h"
#include "textlayoutcheck.h"
#include "tier1pairunit.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Tier1Pair;
using MeasProcessTest::waitFor;

// Built for GuiCertNext on MeasCertNext and, with TIER1_REVO1, for GuiCert on MeasCert.
#ifdef TIER1_REVO1
#define TIER1_APP_ID "REVO1"
#define TIER1_SUFFIX ".t1ktv"
#define TIER1_ARTIFACTS "guicert-"
constexpr bool firstGeneration = true;
#else
#define TIER1_APP_ID "DORI1ZE"
#define TIER1_SUFFIX ".t1ngktv"
#define TIER1_ARTIFACTS "guicertnext-"
constexpr bool firstGeneration = false;
#endif

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral(TIER1_APP_ID).toLower();
} // namespace

// The Tier 1 GUI in a real QML engine on the Local unit of two instruments joined by the fiber
// bench: the main page through the link states, the reference and a bidirectional test run by
// taps with the losses, margins, length and verdict of the process, the stored test read back,
// and the test setups and cables edited through their pages. Every page is kept as a PNG.
class tst_GuiCertNext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainPage_disconnectedThenReady();
    void reference_fromTheTestButton();
    void bidirectionalTest_fromTaps();
    void storedTest_listedWithItsDetail();
    void storedRecords_partsMissing();
    void storedList_actions_data();
    void storedList_actions();
    void lengthUnit_feetFromTheMenu();
    void swapWait_backKeyCancels();
    void testConfigurations_throughThePages();
    void testConfigurationNames_refused_data();
    void testConfigurationNames_refused();
    void dialogTitles_onEveryPage();
    void cables_throughThePages();
#ifdef TIER1_REVO1
    void referenceCordLength_fromTheMenu();
#endif

private:
    QString bench(const QString &line) { return benchProcess.command(line); }
    QByteArray logs() const { return "--- A\n" + a.log.right(6000) + "\n--- B\n" + b.log.right(6000); }
    AbstractPage *page() const { return m_window->currentPage(); }
    QQuickItem *find(const QString &name) const;
    void key(int k) { sendKey(m_qml->window(), k); }
    void click(QQuickItem *target);
    void triggerMenuItem(const QString &caption);
    void toMainPage();
    void openPage(const QString &pageId, const QString &source);
    // Opens the page of the current page's row `caption` as the user does: arrow keys and Return.
    void openRowByKeys(const QString &caption, const QString &pageId);
    // Moves the current list to `row` of `count` with the arrow keys and presses Return.
    void pressRowByKeys(QQuickItem *list, int row, int count);
    // The row of the current page's list whose caption starts with `caption` (-1: none).
    int rowOf(const QString &caption) const;
    // Opens the dialog of the current page's row `caption` by keys; its title and hint, or a fault.
    QString dialogOfRow(const QString &caption);
    QString openDialogTexts();
    // A tap on the test button; the question about an unsaved result, when it comes, is answered
    // "No", which goes on with the test.
    void pressTestButton();
    // Fills the open dialog's answer and accepts it.
    void answerDialog(const QVariant &value);
    void grabChecked(const QString &name, bool checkLayout = true);
    QString notification() const;
    QStringList configurationNames() const;
    QStringList cableKeys() const;
    // Everything the detail page shows of stored test `row` (GuiCert reads it on demand).
    QVariantMap storedDetail(int row) const
    {
#ifdef TIER1_REVO1
        return m_adapter->storageMapDataModelItem(row);
#else
        return m_adapter->storageMapDataModel().at(row).toMap();
#endif
    }
    QString formatted(const QString &path, int decimals) const
    {
        return QString::number(a.call(path, "getValue").toDouble(), 'f', decimals);
    }

    Unit a{"a", service, TIER1_MEAS_PROGRAM};
    Unit b{"b", service, TIER1_MEAS_PROGRAM};
    Bench benchProcess;
    std::unique_ptr<QmlFixture> m_qml;
    Tier1ViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiCertNext::initTestCase()
{
    // unit a leads
    startPair(a, b, benchProcess, FIBERBENCH_PROGRAM, "24071", "24099");
    QVERIFY(!QTest::currentTestFailed());
    // the fibers cut: the units lose each other until the first test joins them
    QCOMPARE(bench("cut on"), QString("OK"));
    // the window refreshes its results while its application is the visible one
    a.callService(systemService, "/APP_ID_VSBL", "setValue", {TIER1_APP_ID});
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {0}).toBool());

    // the GUI is a client of the Local unit's bus
    qputenv("DBUS_SESSION_BUS_ADDRESS", a.address.toUtf8());
    m_qml.reset(new QmlFixture);
    Tier1ViewAdapter::registerQmlTypes();
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Tier1ViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral(TIER1_APP_ID));
    m_qml->engine()->rootContext()->setContextProperty(QStringLiteral("viewAdapter"), m_adapter);
    QQmlComponent component(m_qml->engine(), QUrl(QStringLiteral("qrc:/Qml/Window.qml")));
    m_window.reset(qobject_cast<ApplicationWindow *>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    m_qml->show(m_window.get());
    m_window->forceActiveFocus();
    QTRY_COMPARE(m_window->pageCount(), 1);
}

void tst_GuiCertNext::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    stopPair(a, b, benchProcess, "GUICERT_PAIR_DUMP");
}

QQuickItem *tst_GuiCertNext::find(const QString &name) const
{
    QQuickItem *hidden = nullptr;
    QList<QQuickItem *> pending{m_qml->window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == name) {
            if (item->isVisible())
                return item;
            if (!hidden)
                hidden = item;
        }
        pending << item->childItems();
    }
    return hidden;
}

void tst_GuiCertNext::click(QQuickItem *target)
{
    QVERIFY(target && target->isVisible());
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_qml->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void tst_GuiCertNext::triggerMenuItem(const QString &caption)
{
    AbstractMenu *menu = page()->menu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isClosed());
    page()->forceActiveFocus();
    key(Qt::Key_M);
    QTRY_VERIFY(menu->isOpen());
    MenuItem *wanted = nullptr;
    QQmlListReference items(menu, "items");
    for (int i = 0; i < items.count() && !wanted; ++i) {
        auto *item = qobject_cast<MenuItem *>(items.at(i));
        if (item && (item->text() == caption || item->caption() == caption))
            wanted = item;
    }
    QVERIFY2(wanted, qPrintable(caption));
    QVERIFY2(!wanted->disabled(), qPrintable(caption + " is disabled"));
    wanted->trigger();
}

void tst_GuiCertNext::toMainPage()
{
    m_window->popPage(1);
    QTRY_COMPARE(m_window->pageCount(), 1);
    page()->forceActiveFocus();
    if (page()->isDialogOpen())
        page()->dialog()->reject();
    if (page()->menu()->isOpen())
        key(Qt::Key_B);
    QTRY_VERIFY(page()->menu()->isClosed());
}

void tst_GuiCertNext::openPage(const QString &pageId, const QString &source)
{
    m_window->pushPage(pageId, QUrl(source));
    QTRY_COMPARE(page()->pageId(), pageId);
}

void tst_GuiCertNext::openRowByKeys(const QString &caption, const QString &pageId)
{
    const int row = rowOf(caption);
    QVERIFY2(row >= 0, qPrintable(caption));
    QQuickItem *list = page()->property("list").value<QQuickItem *>();
    QVERIFY(list);
    pressRowByKeys(list, row, list->property("count").toInt());
    QTRY_COMPARE(page()->pageId(), pageId);
}

void tst_GuiCertNext::pressRowByKeys(QQuickItem *list, int row, int count)
{
    // the list takes the keys (Down wraps from the last row to the first), then Return
    QVERIFY(list && count > 0);
    list->forceActiveFocus();
    const int from = qMax(0, list->property("currentIndex").toInt());
    for (int i = 0; i < (row - from + count) % count; ++i)
        key(Qt::Key_Down);
    QTRY_COMPARE(list->property("currentIndex").toInt(), row);
    key(Qt::Key_Return);
}

int tst_GuiCertNext::rowOf(const QString &caption) const
{
    // the rows the list shows: the limit page leaves out the limits its standard does not use
    QVariantList rows = page()->property("shownEntries").toList();
    if (rows.isEmpty()) {
        QQmlListReference entries(page(), "entries");
        for (int i = 0; i < entries.count(); ++i)
            rows << QVariant::fromValue(entries.at(i));
    }
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value<QObject *>()->property("caption").toString().startsWith(caption))
            return i;
    return -1;
}

QString tst_GuiCertNext::openDialogTexts()
{
    if (!QTest::qWaitFor([this] { return page()->isDialogOpen(); }, 5000))
        return QStringLiteral("no dialog");
    AbstractDialog *dialog = page()->dialog();
    const QString hint = dialog->property("inputHint").toString();
    const QString texts = dialog->property("titleText").toString() + (hint.isEmpty() ? QString() : " | " + hint);
    dialog->reject();
    // (a dialog that stays open is told: the caller's comparison fails on it)
    if (!QTest::qWaitFor([this] { return !page()->isDialogOpen(); }, 5000))
        return texts + QStringLiteral(" | still open after its rejection");
    return texts;
}

QString tst_GuiCertNext::dialogOfRow(const QString &caption)
{
    const int row = rowOf(caption);
    if (row < 0)
        return QStringLiteral("no row");
    QQuickItem *list = page()->property("list").value<QQuickItem *>();
    pressRowByKeys(list, row, list->property("count").toInt());
    return openDialogTexts();
}

void tst_GuiCertNext::pressTestButton()
{
    page()->forceActiveFocus();
    click(find("testButton"));
    if (page()->isDialogOpen()) {
        QCOMPARE(page()->dialog()->objectName(), QString("unsavedDialog"));
        grabChecked("main-unsaved-question", false);
        page()->dialog()->reject();
    }
}

void tst_GuiCertNext::answerDialog(const QVariant &value)
{
    QTRY_VERIFY(page()->isDialogOpen());
    AbstractDialog *dialog = page()->dialog();
    if (value.isValid())
        dialog->setProperty("newValue", value);
    dialog->accept();
    QTRY_VERIFY(!page()->isDialogOpen());
}

void tst_GuiCertNext::grabChecked(const QString &name, bool checkLayout)
{
    // a notification lies over the page for its three seconds
    if (checkLayout)
        QTRY_VERIFY2_WITH_TIMEOUT(notification().isEmpty(), qPrintable(notification()), 8000);
    QTest::qWait(300); // animations of pages, panels and colours
    const QImage image = m_qml->grab(QStringLiteral(TIER1_ARTIFACTS) + name);
    QVERIFY(!image.isNull());
    if (!checkLayout)
        return;
    // (the status bar's title cuts a long path of page titles at its start, by design: the
    // current page's title stays in view)
    const QStringList faults = TextLayoutCheck::screenFaults(m_qml->window()->contentItem(), image, {QStringLiteral("statusBarTitle")},
                                                             TextLayoutCheck::frameworkLabels());
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

QString tst_GuiCertNext::notification() const
{
    QObject *popup = m_window->notificationPopup();
    return popup && popup->property("visible").toBool() ? popup->property("text").toString() : QString();
}

QStringList tst_GuiCertNext::configurationNames() const
{
    QStringList names;
    for (QObject *row : m_adapter->testConfigurationListModel())
        names << row->property("data").value<QObject *>()->property("name").toString();
    return names;
}

QStringList tst_GuiCertNext::cableKeys() const
{
    return a.call("/CBL_LIST", "getAllKeys").toStringList();
}

void tst_GuiCertNext::mainPage_disconnectedThenReady()
{
    // the link gives up the partner after its time-outs
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), QString("DISCONNECTED"), 30000);
    QCOMPARE(page()->objectName(), QString("mainPage"));
    QVERIFY(!m_adapter->enableTestButton());
    QVERIFY(!find("testButton")->isEnabled());
    QCOMPARE(find("emptyState")->property("descriptionText").toString(), QString("Please connect with another instrument."));
    QCOMPARE(m_adapter->deviceType(), QString("Local"));
    QCOMPARE(m_adapter->activeTestConfigurationName(), QString("default"));
    QCOMPARE(m_adapter->wavelength1(), QString("1310"));
    QCOMPARE(m_adapter->wavelength2(), QString("1550"));
    grabChecked("main-disconnected");

    QCOMPARE(bench("cut off"), QString("OK"));
    QVERIFY2(waitFor([this] { return a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool(); }, 150000),
             logs().constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->canCommunicateWithPeer() && m_adapter->hasConnectionToPeer(), 10000);
    QTRY_COMPARE(m_adapter->testState(), QString("READY_STRAIGHT"));
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton() || a.value("/REM_CFG_BUSY").toBool(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 60000);
    QVERIFY(find("testButton")->isEnabled());
    // the partner unit shows its badge as the remote one; the Local unit's picture is the dual-ended set-up
    QVERIFY(m_adapter->activeTestConfiguration()->isLocalRemoteTest());
    QTRY_VERIFY2(find("testStatePicture")->property("source").toString().contains("ready-straight_lr_"),
                 qPrintable(find("testStatePicture")->property("source").toString()));
    grabChecked("main-ready");

    // the picture blinks while the application is on the display and stands still behind another
    QObject *picture = find("testStatePicture");
    auto shown = [picture] { return picture->property("source").toString(); };
    QTRY_VERIFY2_WITH_TIMEOUT(shown().contains("_2-2"), qPrintable(shown()), 5000);
    a.callService(systemService, "/APP_ID_VSBL", "setValue", {QStringLiteral("SYSTEM")});
    QTRY_VERIFY2_WITH_TIMEOUT(shown().contains("_1-2"), qPrintable(shown()), 5000);
    for (int i = 0; i < 25; ++i) {
        QTest::qWait(100);
        QVERIFY2(shown().contains("_1-2"), qPrintable(shown()));
    }
    a.callService(systemService, "/APP_ID_VSBL", "setValue", {TIER1_APP_ID});
    QTRY_VERIFY2_WITH_TIMEOUT(shown().contains("_2-2"), qPrintable(shown()), 5000);
}

void tst_GuiCertNext::reference_fromTheTestButton()
{
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", QVariant::fromValue(QDBusVariant(5000.0))})
                .toBool());
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "Direction", QVariant::fromValue(QDBusVariant(QString("Bi")))})
                .toBool());
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }, 90000));
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 60000);
    const double index = a.call("/TEST_STP_LIST", "getValue", {"default", "RefractionIndex"}).toDouble();
    QCOMPARE(bench(QString("index %1").arg(index, 0, 'g', 10)), QString("OK"));
    for (const char *line : {"attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0", "attenuation 2 1550 0",
                             "length 0"})
        QCOMPARE(bench(line), QString("OK"));

    // an invalid reference turns the test button into the reference button
    QVERIFY(m_adapter->isTestReferenceInvalid());
    QCOMPARE(find("emptyState")->property("descriptionText").toString(), QString("Please set new test reference values."));
    pressTestButton();
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->isReferencing() || !m_adapter->isTestReferenceInvalid(), 10000);
    if (m_adapter->isReferencing()) {
        QCOMPARE(find("progressBadge")->property("testState").toString(), QString("REFERENCING"));
        QVERIFY(find("progressIndicator")->isVisible());
        grabChecked("main-referencing", false);
    }
    QVERIFY2(waitFor([this] { return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && a.state() == "MeasIdle"; }, 90000),
             logs().constData());
    QTRY_VERIFY(!m_adapter->isTestReferenceInvalid());
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 60000);
}

void tst_GuiCertNext::bidirectionalTest_fromTaps()
{
    for (const char *line : {"length 2000", "attenuation 1 1310 1.5", "attenuation 1 1550 1.0", "attenuation 2 1310 2.5",
                             "attenuation 2 1550 2.0"})
        QCOMPARE(bench(line), QString("OK"));
    // first half: the straight fibers
    pressTestButton();
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->testState() == "TESTING_STRAIGHT" || m_adapter->testState() == "WAITING_FOR_SWAP",
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), QString("WAITING_FOR_SWAP"), 90000);
    // the button waits for the swapped fibers to be joined again
    QTRY_VERIFY(!m_adapter->isTesting());
    QVERIFY(!m_adapter->enableTestButton());
    QTRY_VERIFY(find("cancelHint")->isVisible());
    // the progress stays a second after the first half
    QTRY_VERIFY(!find("progressIndicator")->isVisible());
    QCOMPARE(find("emptyState")->property("messageText").toString(), QString("Please swap cables."));
    grabChecked("main-swap");
    QCOMPARE(bench("swap on"), QString("OK"));
    // (A few milliseconds; when the pair's link drops meanwhile, the logs show it.)
    QTRY_VERIFY2_WITH_TIMEOUT(m_adapter->hasConnectionWhileSwappingCables(), logs().constData(), 15000);
    QTRY_VERIFY(m_adapter->enableTestButton());
    pressTestButton();
    QTRY_VERIFY2_WITH_TIMEOUT(m_adapter->hasTestResults() && !m_adapter->isTesting(),
                              qPrintable(QString("state %1, reference invalid %2, status %3\n")
                                             .arg(m_adapter->testState())
                                             .arg(m_adapter->isTestReferenceInvalid())
                                             .arg(a.value("/AUTO_TEST_STAT").toInt())
                                         + logs()),
                              90000);
    QTRY_COMPARE(m_adapter->testState(), QString("TEST_RESULT_PASS"));
    QCOMPARE(m_adapter->summaryTestResult(), a.call("/TEST_RSLT", "getString").toString());
    QCOMPARE(m_adapter->summaryTestResult(), QString("PASS"));

    // every loss and margin as the process has it, two decimals
    for (int w = 1; w <= 2; ++w) {
        const QVariantMap losses = w == 1 ? m_adapter->lossResultsWlen1() : m_adapter->lossResultsWlen2();
        for (const char *pair : {"LR_FIB1", "LR_FIB2", "RL_FIB1", "RL_FIB2"}) {
            const QString prefix = QString(pair).startsWith("LR") ? "lr" : "rl";
            const QString key = prefix + "Fib" + QString(pair).right(1);
            const QString loss = QString("/POW_DB_%1_WLEN%2").arg(pair).arg(w);
            QCOMPARE(losses.value(key + "Loss").toString(), formatted(loss, 2));
            QCOMPARE(losses.value(key + "Margin").toString(), formatted(QString("/POW_THRS_EVAL_MRGN_%1_WLEN%2").arg(pair).arg(w), 2));
            QVERIFY(losses.value(key + "IsValid").toBool());
            QCOMPARE(losses.value(key + "IsPass").toBool(), a.call(loss + "_EVAL", "getString").toString() == "PASS");
        }
        const double fiber2 = w == 1 ? 2.5 : 2.0;
        QVERIFY(std::abs(losses.value("lrFib2Loss").toDouble() - fiber2) < 0.05);
        // the worst of the four: fiber 2, which has the larger attenuation
        const QVariantMap worst = w == 1 ? m_adapter->worstLossResultWlen1() : m_adapter->worstLossResultWlen2();
        QVERIFY(std::abs(worst.value("loss").toDouble() - fiber2) < 0.05);
        QCOMPARE(worst.value("wavelength").toString(), QString(w == 1 ? "1310" : "1550"));
        QVERIFY(worst.value("isPass").toBool() && worst.value("isValid").toBool() && worst.value("isEvaluationEnabled").toBool());
    }
    QVERIFY(std::abs(m_adapter->lossLimitWlen1().toDouble() - a.call("/THRS_PASS_WLEN1", "getValue").toDouble()) < 1e-6);
    const QVariantMap length = m_adapter->lengthResult();
    QCOMPARE(length.value("length").toString(), formatted("/FIB_LNGT", 1));
    QVERIFY(std::abs(length.value("length").toDouble() - 2000.0) < 5.0);
    QCOMPARE(length.value("margin").toString(), formatted("/FIB_LNGT_MRGN", 1));
    QCOMPARE(length.value("unit").toString(), QString("m"));
    QVERIFY(length.value("isPass").toBool());

    // the main page shows them on its next result tick, once the progress indicator has gone
    QTRY_VERIFY(!find("progressIndicator")->isVisible());
    QTRY_VERIFY(find("resultRows")->isVisible());
    QTRY_COMPARE(find("lengthRow")->property("length").toString(), length.value("length").toString() + " m");
    QTRY_COMPARE(find("lossRow1")->property("loss").toString(), m_adapter->worstLossResultWlen1().value("loss").toString() + " dB");
    // margins with their units
    QCOMPARE(find("lengthRow")->property("margin").toString(), length.value("margin").toString() + " m");
    QCOMPARE(find("lossRow1")->property("margin").toString(), m_adapter->worstLossResultWlen1().value("margin").toString() + " dB");
    QCOMPARE(find("summaryResultIndicator")->property("result").toString(), QString("PASS"));
    grabChecked("main-result");

    // the detail page, one tab per result
    triggerMenuItem("Detail View");
    QTRY_COMPARE(page()->pageId(), QString("main.detail"));
    grabChecked("detail-length");
    QQuickItem *tabs = page()->property("tabView").value<QQuickItem *>();
    tabs->setProperty("currentIndex", 1);
    QQuickItem *loss = find("lossDetailView1");
    QTRY_VERIFY(loss && loss->isVisible());
    QTRY_COMPARE(find("marginText")->property("text").toString(),
                 "Margin " + m_adapter->lossResultsWlen1().value("lrFib1Margin").toString() + " dB");
    grabChecked("detail-loss1");
    tabs->setProperty("currentIndex", 2);
    QTRY_VERIFY(find("lossDetailView2")->isVisible());
    grabChecked("detail-loss2");
    toMainPage();
}

// Records as they may lie in a project: only a few items, a label with full stops, a setup
// without its fields, a short identity and no results.
void tst_GuiCertNext::storedRecords_partsMissing()
{
    const QString project = a.root() + "/norv/datafs/external/storage/Proj1/";
    QVERIFY(a.write("/norv/datafs/external/storage/Proj1/Site.A.000007" TIER1_SUFFIX,
                    "TIMESTAMP\n2026-12-01T10:20:30\n/LNGT_UNIT\nft\n/SENS_WLEN\n1310\n"
                    "/TEST_STP_LIST_DATA\n{\"Direction\",\"Uni\"},{\"LengthLimitMeter\",100}\n"
                    "/LOC_IDN_INFO\nKPV-420,KPV42000107,24071\n/THRS_PASS_WLEN\nN/A,0,2026-12-01T10:20:30\n"
                    "/POW_DB_LR_FIB1_WLEN\n1.25,3,2026-12-01T10:20:30\n"
                    "/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN\n2,3,2026-12-01T10:20:30\n"));
    QVERIFY(a.write("/norv/datafs/external/storage/Proj1/Odd.000008" TIER1_SUFFIX,
                    "/LNGT_UNIT\nm\n/TEST_STP_LIST_DATA\n{\"LengthLimitMeter\",nan}\n/FIB_LNGT\nabc,1,x\n"));
    // a limit set in feet on the limit page (stored as text), with the metres the process keeps of it
    QVERIFY(a.write("/norv/datafs/external/storage/Proj1/Feet.000009" TIER1_SUFFIX,
                    "/LNGT_UNIT\nft\n/TEST_STP_LIST_DATA\n{\"LengthLimit\",\"5000\"},{\"LengthLimitFeet\",\"5000\"},"
                    "{\"LengthLimitMeter\",1524.0185320653497}\n"));
    const int before = m_adapter->storageMapDataModel().size();
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Site.A.000007", "Odd.000008", "Feet.000009"});
    QCOMPARE(m_adapter->storageMapDataModel().size(), before + 3);
    const QVariantMap site = storedDetail(0);
#ifdef TIER1_REVO1
    // a row holds what the list shows; a row that does not exist has no detail
    QCOMPARE(m_adapter->storageMapDataModel().at(0).toMap().keys(),
             (QStringList{"dateTime", "internalId", "labelName", "testResult", "timeStamp", "wavelength"}));
    QVERIFY(m_adapter->storageMapDataModelItem(-1).isEmpty());
    QVERIFY(m_adapter->storageMapDataModelItem(m_adapter->storageMapDataModel().size()).isEmpty());
#endif
    QCOMPARE(site.value("labelName").toString(), QString("Site.A"));
    QCOMPARE(site.value("internalId").toString(), QString("000007"));
    QCOMPARE(site.value("lengthUnit").toString(), QString("ft"));
    QCOMPARE(site.value("wavelength").toString(), QString("1310"));
    // the time stamp as stored: what tells the tests apart in the count
    QCOMPARE(site.value("timeStamp").toString(), QString("2026-12-01T10:20:30"));
    QVERIFY(!site.value("dateTime").toString().isEmpty());
    QCOMPARE(site.value("isBidiTest").toBool(), false);
    // 100 m in feet, one decimal
    QCOMPARE(site.value("lengthLimit").toString(), QString("328.1"));
    QVERIFY(!site.contains("localIdnSerialNumber"));
    QCOMPARE(site.value("lossLimit").toString(), QString());
    QCOMPARE(site.value("testResult").toString(), QString());
    const QVariantMap losses = site.value("lossResults").toMap();
    // over range: the loss reads HIGH, the margin ">" and the (empty) loss limit
    QCOMPARE(losses.value("lrFib1Loss").toString(), QString("HIGH"));
    QCOMPARE(losses.value("lrFib1Margin").toString(), QString(">"));
    QVERIFY(!losses.value("lrFib1IsValid").toBool());
    for (const char *prefix : {"lrFib2", "rlFib1", "rlFib2"}) {
        QCOMPARE(losses.value(QString(prefix) + "Loss").toString(), QString());
        QCOMPARE(losses.value(QString(prefix) + "Margin").toString(), QString());
        QVERIFY(!losses.value(QString(prefix) + "IsPass").toBool() && !losses.value(QString(prefix) + "IsFail").toBool());
    }
    const QVariantMap odd = storedDetail(1);
    QCOMPARE(odd.value("labelName").toString(), QString("Odd"));
    // missing items read "N/A", a length limit that is no number "0.0"
    QCOMPARE(odd.value("wavelength").toString(), QString("N/A"));
    QCOMPARE(odd.value("dateTime").toString(), QString());
    QCOMPARE(odd.value("lengthLimit").toString(), QString("0.0"));
    // a valid length that is no number cannot be formatted: empty
    QCOMPARE(odd.value("lengthResult").toMap().value("length").toString(), QString());
    // the limit as it was set, not its rounded metres converted back
    QCOMPARE(storedDetail(2).value("lengthLimit").toString(), QString("5000.0"));

    // a record that is not there takes no place
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Storage item \"Gone\"\\.\"000001\" doesn't exist!!!"));
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Gone.000001"});
    QCOMPARE(m_adapter->storageMapDataModel().size(), before + 3);
    m_adapter->updateStorageMapDataModel("del", 0, 3, {});
    QCOMPARE(m_adapter->storageMapDataModel().size(), before);
    QVERIFY(QFile::remove(project + "Site.A.000007" TIER1_SUFFIX) && QFile::remove(project + "Odd.000008" TIER1_SUFFIX)
            && QFile::remove(project + "Feet.000009" TIER1_SUFFIX));
}

void tst_GuiCertNext::storedList_actions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("announced");
    // on the list 1 2 1 2 (the two files of the stored test)
    const QStringList four{"000001", "000002", "000001", "000002"};
    QTest::newRow("del inside") << "del" << 1 << 2 << QStringList{"000001", "000002"} << true;
    QTest::newRow("del beyond the end") << "del" << 3 << 2 << four << false;
    QTest::newRow("del nothing") << "del" << 0 << 0 << four << true;
    QTest::newRow("add first") << "add" << 0 << 0 << QStringList{"000002", "000001", "000001", "000002", "000001", "000002"} << true;
    QTest::newRow("unknown action") << "rename" << 0 << 1 << four << false;
}

void tst_GuiCertNext::storedList_actions()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    QFETCH(bool, announced);
    m_adapter->updateStorageMapDataModel("del", 0, m_adapter->storageMapDataModel().size(), {});
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Link 7.000001", "Link 7.000002", "Link 7.000001", "Link 7.000002"});
    QCOMPARE(m_adapter->storageMapDataModel().size(), 4);
    QSignalSpy changed(m_adapter, &ViewAdapter::storageMapDataModelChanged);
    if (!announced)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(action == "del" ? "Delete action requires more elements"
                                                                              : "Unknown action: \"rename\""));
    m_adapter->updateStorageMapDataModel(action, index, count, {"Link 7.000002", "Link 7.000001"});
    QStringList ids;
    for (const QVariant &entry : m_adapter->storageMapDataModel())
        ids << entry.toMap().value("internalId").toString();
    QCOMPARE(ids, expected);
    QCOMPARE(changed.count(), announced ? 1 : 0);
}

void tst_GuiCertNext::lengthUnit_feetFromTheMenu()
{
    QVERIFY(m_adapter->hasTestResults());
    triggerMenuItem("Length Unit");
    QTRY_VERIFY(page()->isDialogOpen());
    grabChecked("length-unit-dialog", false);
    answerDialog("ft");
    QVERIFY(waitFor([this] { return a.value("/LNGT_UNIT").toInt() == 1; }, 5000));
    QTRY_COMPARE(m_adapter->lengthUnit(), QString("ft"));
    // refreshed 200 ms after the change, in the process's feet
    QTRY_COMPARE(m_adapter->lengthResult().value("unit").toString(), QString("ft"));
    QTRY_COMPARE(m_adapter->lengthResult().value("length").toString(), formatted("/FIB_LNGT", 1));
    QVERIFY2(std::abs(m_adapter->lengthResult().value("length").toDouble() - 2000.0 * 3.28084) < 20.0,
             qPrintable(m_adapter->lengthResult().value("length").toString()));
    QTRY_VERIFY(find("lengthRow")->property("length").toString().endsWith(" ft"));
    grabChecked("main-result-feet");
    m_adapter->setLengthUnit("m");
    QTRY_COMPARE(m_adapter->lengthResult().value("unit").toString(), QString("m"));
}

void tst_GuiCertNext::storedTest_listedWithItsDetail()
{
    toMainPage();
    QVERIFY(!m_adapter->isTestResultSaved());
    // the next test would lose the result: the button asks first, "Yes" stores it
    QCOMPARE(m_adapter->guiPreferences().value("showUnsavedResultWarning").toString(), QString("true"));
    QTRY_VERIFY(m_adapter->enableTestButton());
    page()->forceActiveFocus();
    click(find("testButton"));
    QTRY_VERIFY(page()->isDialogOpen());
    QCOMPARE(page()->dialog()->objectName(), QString("unsavedDialog"));
    grabChecked("main-unsaved-question", false);
    const bool canStore = m_adapter->canStoreTestResults();
    page()->dialog()->accept();
    if (canStore) {
        QTRY_COMPARE(page()->pageId(), QString("saveresult"));
        grabChecked("save-result", false);
    } else {
        QTRY_VERIFY(notification().contains("Saving results is not possible."));
        m_adapter->store();
    }
    QVERIFY(waitFor([this] { return !a.value("/STOR_WR_BUSY").toBool(); }, 10000));
    QCOMPARE(a.value("/AUTO_TEST_STAT").toInt(), 0); // no new test was started
    toMainPage();
    m_adapter->storeRename("Link 7");
    const QString stored = a.root() + "/norv/datafs/external/storage/Proj1/Link%207.000001" TIER1_SUFFIX;
    QVERIFY2(waitFor([&] { return QFile::exists(stored); }, 15000),
             qPrintable(QDir(a.root() + "/norv/datafs/external/storage/Proj1").entryList().join(" | ")));
    QTRY_VERIFY(m_adapter->isTestResultSaved());
    // the process announces both files of the pair (one per wavelength)
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->storageMapDataModel().size(), 2, 10000);
    m_adapter->updateStorageMapDataModel("update", 0, 0, {});
    QCOMPARE(m_adapter->storageMapDataModel().size(), 2);

    QFile file(stored);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    auto valueOf = [&lines](const QString &key) {
        const int at = lines.indexOf(key);
        return at < 0 ? QString() : lines.value(at + 1);
    };
    QVariantMap entry;
    for (int i = 0; i < m_adapter->storageMapDataModel().size(); ++i)
        if (storedDetail(i).value("wavelength").toString() == valueOf("/SENS_WLEN"))
            entry = storedDetail(i);
    QVERIFY(!entry.isEmpty());
    QCOMPARE(entry.value("labelName").toString(), QString("Link 7"));
    // the verdict of the file's header
    QVERIFY2(entry.value("testResult").toString() == "PASS",
             qPrintable(m_adapter->readStorageItem("Proj1", "Link 7", entry.value("internalId").toString()).left(600)));
    QCOMPARE(entry.value("isBidiTest").toBool(), true);
    QCOMPARE(entry.value("lengthUnit").toString(), valueOf("/LNGT_UNIT"));
    QVERIFY(entry.value("remoteIdnSerialNumber").toString() == "24099");
    QCOMPARE(entry.value("lengthLimit").toString(), QString("5000.0"));
    const QVariantMap losses = entry.value("lossResults").toMap();
    for (const char *pair : {"LR_FIB1", "LR_FIB2", "RL_FIB1", "RL_FIB2"}) {
        const QString key = QString(pair).startsWith("LR") ? "lr" : "rl";
        const QString stored = valueOf(QString("/POW_DB_%1_WLEN").arg(pair)).section(',', 0, 0);
        QCOMPARE(losses.value(key + "Fib" + QString(pair).right(1) + "Loss").toString(),
                 QString::number(stored.toDouble(), 'f', 2));
    }
    const QVariantMap length = entry.value("lengthResult").toMap();
    QCOMPARE(length.value("length").toString(), QString::number(valueOf("/FIB_LNGT").section(',', 0, 0).toDouble(), 'f', 1));

    triggerMenuItem("Test Result Storage");
    QTRY_COMPARE(page()->pageId(), QString("main.testresultlist"));
    grabChecked("stored-list");
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"),
                       {{"storageModelIndex", 0}});
    QTRY_COMPARE(page()->pageId(), QString("main.testresultlist.testresultdetail"));
    QTRY_VERIFY(page()->property("titleText").toString().startsWith("Link 7 ["));
    QCOMPARE(page()->property("titleText").toString(),
             "Link 7 [" + (firstGeneration ? QString::number(storedDetail(0).value("internalId").toInt())
                                           : storedDetail(0).value("internalId").toString()) + "]");
    grabChecked("stored-info");
    page()->forceActiveFocus();
    key(Qt::Key_Right);
    QCOMPARE(page()->property("storageModelIndex").toInt(), 1);
    key(Qt::Key_Right); // the last entry: nothing
    QCOMPARE(page()->property("storageModelIndex").toInt(), 1);
    QQuickItem *tabs = page()->property("tabView").value<QQuickItem *>();
    tabs->setProperty("currentIndex", 1);
    QTRY_VERIFY(find("storedLengthView")->isVisible());
    grabChecked("stored-length");
    tabs->setProperty("currentIndex", 2);
    QTRY_VERIFY(find("storedLossView")->isVisible());
    grabChecked("stored-loss");
    toMainPage();
}

void tst_GuiCertNext::swapWait_backKeyCancels()
{
    toMainPage();
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 60000);
    pressTestButton();
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), QString("WAITING_FOR_SWAP"), 90000);
    QTRY_VERIFY(find("cancelHint")->isVisible());
    // the process takes the cancel once its link is idle again
    QVERIFY2(waitFor([this] { return a.state() == "MeasIdle"; }, 30000), logs().constData());
    // B stands for the back key: the test ends without its second half
    page()->forceActiveFocus();
    key(Qt::Key_B);
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 0; }, 10000), logs().constData());
    QTRY_VERIFY(m_adapter->testState() != "WAITING_FOR_SWAP");
    QTRY_VERIFY(!find("cancelHint")->isVisible());
    QVERIFY(!m_adapter->isTesting());
}

void tst_GuiCertNext::testConfigurations_throughThePages()
{
    toMainPage();
    triggerMenuItem("Test Configuration");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist"));
    QTRY_VERIFY(configurationNames().contains("default"));
    grabChecked("configurations");

    // add: the process creates it, the adapter writes its description
    triggerMenuItem("Add");
    answerDialog("Campus A & B");
    QTRY_VERIFY(configurationNames().contains("Campus A & B"));
    QTRY_VERIFY(notification().contains("<strong>Campus A &amp; B</strong>"));
    QVERIFY(notification().startsWith("Test configuration <strong>"));
    const QString description = a.call("/TEST_STP_LIST", "getValue", {"Campus A & B", "Description"}).toString();
    QVERIFY2(description.startsWith("Created on "), qPrintable(description));

    // copy: the copy names its source
    QQuickItem *list = find("testConfigurationList");
    list->setProperty("currentIndex", configurationNames().indexOf("Campus A & B"));
    triggerMenuItem("Copy");
    answerDialog("Campus C");
    QTRY_VERIFY(configurationNames().contains("Campus C"));
    QCOMPARE(a.call("/TEST_STP_LIST", "getValue", {"Campus C", "Description"}).toString(),
             "(Copied from Campus A & B) " + description);

    // made the active one from the list's menu: the process tests with it, the row says so
    find("testConfigurationList")->setProperty("currentIndex", configurationNames().indexOf("Campus A & B"));
    triggerMenuItem("Set Active");
    QVERIFY(waitFor([this] { return a.value("/TEST_STP_NAME").toString() == "Campus A & B"; }, 5000));
    QTRY_COMPARE(m_adapter->activeTestConfigurationName(), QString("Campus A & B"));
    QTRY_VERIFY(m_adapter->testConfigurationListModel()
                    .at(configurationNames().indexOf("Campus A & B"))
                    ->property("data")
                    .value<QObject *>()
                    ->property("isActive")
                    .toBool());
    m_adapter->setActiveTestConfigurationName("default");
    QVERIFY(waitFor([this] { return a.value("/TEST_STP_NAME").toString() == "default"; }, 5000));

    // edit item by item on the editing page
    m_adapter->setSelectedTestConfigurationName("Campus C");
    openPage("main.testconfigurationlist.testconfigurationediting", "qrc:/Qml/TestConfigurationEditingPage.qml");
    QTRY_VERIFY_WITH_TIMEOUT(notification().isEmpty(), 6000);
    // the long description of a copy is elided in its row
    grabChecked("configuration-editing", false);
    TestConfigurationModel *selected = m_adapter->selectedTestConfiguration();
    QVERIFY(selected->isLocalRemoteTest());
    selected->property("measType").value<QObject *>()->setProperty("value", "SM/Loopback");
    QVERIFY(waitFor([this] {
        return a.call("/TEST_STP_LIST", "getValue", {"Campus C", "MeasType"}).toString() == "SM/Loopback";
    }, 5000));
    QTRY_VERIFY(selected->isSingleModeTest() && selected->isLocalLoopbackTest() && !selected->isLocalRemoteTest());
    QTRY_COMPARE(m_adapter->cableManagement()->fiberTypeFilter(), QString("SMF"));
    // a value the process refuses does not show; the limit page opens from its row by keys
    openRowByKeys("Test Limit", "main.testconfigurationlist.testconfigurationediting.testlimitediting");
    auto *limit = selected->property("lengthLimit").value<QObject *>();
    const double before = limit->property("value").toDouble();
    QMetaObject::invokeMethod(page(), "editNumber", Q_ARG(QVariant, "lengthLimit"), Q_ARG(QVariant, "Length Limit"),
                              Q_ARG(QVariant, before));
    answerDialog("-5");
    QTest::qWait(300);
    QCOMPARE(limit->property("value").toDouble(), before);
    QCOMPARE(a.call("/TEST_STP_LIST", "getValue", {"Campus C", "LengthLimit"}).toDouble(), before);
    QMetaObject::invokeMethod(page(), "editNumber", Q_ARG(QVariant, "lengthLimit"), Q_ARG(QVariant, "Length Limit"),
                              Q_ARG(QVariant, before));
    answerDialog("1234.5");
    QTRY_COMPARE(limit->property("value").toDouble(), 1234.5);
    QMetaObject::invokeMethod(page(), "editNumber", Q_ARG(QVariant, "lengthLimit"), Q_ARG(QVariant, "Length Limit"),
                              Q_ARG(QVariant, before));
    answerDialog("nan");
    QTRY_VERIFY(notification().contains("Please enter a number."));
    QCOMPARE(limit->property("value").toDouble(), 1234.5);
    grabChecked("test-limit");
#ifdef TIER1_REVO1
    // the reference grade, offered with the standards that know it
    selected->property("standard").value<QObject *>()->setProperty("value", "TIA-568.3-D-1");
    QVERIFY(waitFor([this] {
        return a.call("/TEST_STP_LIST", "getValue", {"Campus C", "Standard"}).toString() == "TIA-568.3-D-1";
    }, 5000));
    QQmlListReference limitEntries(page(), "entries");
    MenuItem *grade = nullptr;
    for (int i = 0; i < limitEntries.count() && !grade; ++i) {
        auto *item = qobject_cast<MenuItem *>(limitEntries.at(i));
        if (item && item->caption() == "Reference Connector Grade")
            grade = item;
    }
    QVERIFY(grade && !grade->disabled());
    QCOMPARE(grade->text(), QString("Standard Grade"));
    grade->trigger();
    answerDialog("Reference");
    QVERIFY(waitFor([this] {
        return a.call("/TEST_STP_LIST", "getValue", {"Campus C", "ReferenceConnectorGrade"}).toString() == "Reference";
    }, 5000));
    QTRY_COMPARE(grade->text(), QString("Reference Grade"));
    grabChecked("test-limit-reference-grade");
#endif
    selected->property("standard").value<QObject *>()->setProperty("value", "Link Validation");
    QTRY_COMPARE(find("limitList")->property("count").toInt(), firstGeneration ? 5 : 4);
    grabChecked("test-limit-link-validation");
    m_window->popPage("main.testconfigurationlist.testconfigurationediting.testlimitediting");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.testconfigurationediting"));
    openRowByKeys("Cable & Connector Settings", "main.testconfigurationlist.testconfigurationediting.cableandconnectorsettings");
    grabChecked("cable-and-connector");
    m_window->popPage("main.testconfigurationlist.testconfigurationediting");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist"));

    // remove after the confirmation
    find("testConfigurationList")->setProperty("currentIndex", configurationNames().indexOf("Campus C"));
    triggerMenuItem("Remove");
    QTRY_VERIFY(page()->isDialogOpen());
    QVERIFY(page()->dialog()->property("descriptionText").toString().contains("<strong>Campus C</strong>"));
    grabChecked("configuration-remove", false);
    answerDialog(QVariant());
    QTRY_VERIFY(!configurationNames().contains("Campus C"));
    QVERIFY(!m_adapter->removeTestConfiguration("Campus C"));
    QVERIFY(m_adapter->removeTestConfiguration("Campus A & B"));
    toMainPage();
}

void tst_GuiCertNext::testConfigurationNames_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("line break") << "Campus\nD";
    QTest::newRow("field delimiter") << "Campus|D";
    // MeasCert stores ".." and "\"\"" as test setup names (they name no file there)
    if (!firstGeneration)
        QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
    if (!firstGeneration)
        QTest::newRow("quoted empty") << "\"\"";
    QTest::newRow("10 kB") << QString(10240, 'x');
}

void tst_GuiCertNext::testConfigurationNames_refused()
{
    QFETCH(QString, name);
    toMainPage();
    triggerMenuItem("Test Configuration");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist"));
    const QStringList before = configurationNames();
    QVERIFY(!m_adapter->addTestConfiguration(name));
    triggerMenuItem("Add");
    answerDialog(name);
    QTRY_VERIFY(notification().endsWith("couldn't be created."));
    // a long name is shortened in the notification
    QVERIFY(notification().size() < 200);
    QCOMPARE(configurationNames(), before);
    QCOMPARE(a.call("/TEST_STP_LIST", "getAllKeys").toStringList().size(), before.size());
    QVERIFY(!m_adapter->copyTestConfiguration("default", name));
    toMainPage();
}

void tst_GuiCertNext::dialogTitles_onEveryPage()
{
    // every dialog of the pages, opened as the user opens it (the menu key, the arrow keys and
    // Return on a row), with the title and the hint it shows; the setup "Dialogs" is a fresh one
    toMainPage();
    QVERIFY(a.call("/DEV_TYPE", "setValue", {0}).toBool());
    QTRY_COMPARE(m_adapter->deviceType(), QString("Local"));
    QVERIFY(m_adapter->addTestConfiguration("Dialogs"));
    QTRY_VERIFY(configurationNames().contains("Dialogs"));
    const QString wlen1 = m_adapter->wavelength1();
    const QString wlen2 = m_adapter->wavelength2();
    QStringList faults;
    auto expect = [&faults](const QString &where, const QString &shown, const QString &wanted) {
        if (shown != wanted)
            faults << where + ": \"" + shown + "\" (wanted \"" + wanted + "\")";
    };
    auto menuDialog = [this](const QString &caption) {
        triggerMenuItem(caption);
        return openDialogTexts();
    };

    // the main page's menu
    expect("Device Type", menuDialog("Device Type"), "Set device type");
    expect("Length Unit", menuDialog("Length Unit"), "Set length unit");
    {
        // listed only on units with the output-signal option (not these): its item is triggered
        AbstractMenu *menu = page()->menu();
        QQmlListReference items(menu, "items");
        MenuItem *signal = nullptr;
        for (int i = 0; i < items.count() && !signal; ++i) {
            auto *item = qobject_cast<MenuItem *>(items.at(i));
            if (item && item->caption() == "Remote Disconnect Signal")
                signal = item;
        }
        QVERIFY(signal);
        signal->trigger();
        expect("Remote Disconnect Signal", openDialogTexts(), "Set disconnect signal");
    }

    // the test configuration list and its menu
    triggerMenuItem("Test Configuration");
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist"));
    expect("Add", menuDialog("Add"), "Add test configuration | Please enter test configuration name");
    expect("Copy", menuDialog("Copy"), "Copy test configuration | Please enter new test configuration name");
    expect("Remove", menuDialog("Remove"), "Confirm deletion");
    QQuickItem *setups = page()->property("list").value<QQuickItem *>();
    pressRowByKeys(setups, configurationNames().indexOf("Dialogs"), configurationNames().size());
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.testconfigurationediting"));
    QTRY_COMPARE(m_adapter->selectedTestConfigurationName(), QString("Dialogs"));
    // its title on the status bar: "Edit Test Configuration" and the setup's name (the first
    // generation names the setup alone)
    const QString editingTitle = firstGeneration ? QString("Dialogs") : QString("Edit Test Configuration > Dialogs");
    QTRY_COMPARE(page()->property("titleText").toString(), editingTitle);
    QTRY_VERIFY(find("statusBarTitle"));
    // (after the list's own title)
    QTRY_VERIFY2(find("statusBarTitle")->property("text").toString().endsWith(" > " + editingTitle),
                 qPrintable(find("statusBarTitle")->property("text").toString()));
    expect("Description", dialogOfRow("Description"), "Enter description | Type in your description here...");
    expect("Test Type", dialogOfRow("Test Type"), "Set test type");
    expect("Test Reference Method", dialogOfRow("Test Reference Method"), "Set test reference method");

    // the limit page, with the standard's limits and then the custom ones
    TestConfigurationModel *selected = m_adapter->selectedTestConfiguration();
    selected->property("standard").value<QObject *>()->setProperty("value", "TIA-568.3-D");
    QVERIFY(waitFor([this] {
        return a.call("/TEST_STP_LIST", "getValue", {"Dialogs", "Standard"}).toString() == "TIA-568.3-D";
    }, 5000));
    openRowByKeys("Test Limit", "main.testconfigurationlist.testconfigurationediting.testlimitediting");
    QTRY_VERIFY(rowOf("Number of Connections") >= 0);
    expect("Test Limit", dialogOfRow("Test Limit"), "Set test limit");
    if (firstGeneration)
        expect("Reference Connector Grade", dialogOfRow("Reference Connector Grade"), "Set reference connector grade");
    expect("Length Limit", dialogOfRow("Length Limit"), "Set length limit. | Please enter maximum allowable length.");
    expect("Number of Connections", dialogOfRow("Number of Connections"),
           "Set number of connections | Please enter number of connections in link under test.");
    expect("Loss per Connection", dialogOfRow("Loss per Connection"), "Set loss per connection | Please enter loss per connection.");
    expect("Number of Splices", dialogOfRow("Number of Splices"),
           "Set number of splices | Please enter number of splices in link under test.");
    expect("Loss per Splice", dialogOfRow("Loss per Splice"), "Set loss per splice | Please enter loss per splice.");
    expect("Fiber Loss 1", dialogOfRow("Fiber Loss @ " + wlen1),
           "Set fiber loss per km at " + wlen1 + " nm | Please enter fiber loss per km.");
    expect("Fiber Loss 2", dialogOfRow("Fiber Loss @ " + wlen2),
           "Set fiber loss per km at " + wlen2 + " nm | Please enter fiber loss per km.");
    selected->property("standard").value<QObject *>()->setProperty("value", "Link Validation");
    QTRY_VERIFY(rowOf("Link Loss Limit @ " + wlen2) >= 0);
    expect("Link Loss 1", dialogOfRow("Link Loss Limit @ " + wlen1),
           "Set link loss limit for " + wlen1 + " nm | Please enter maximum allowable loss.");
    expect("Link Loss 2", dialogOfRow("Link Loss Limit @ " + wlen2),
           "Set link loss limit for " + wlen2 + " nm | Please enter maximum allowable loss.");
    key(Qt::Key_B);
    QTRY_COMPARE(page()->pageId(), QString("main.testconfigurationlist.testconfigurationediting"));

    // cable and connector of the setup
    openRowByKeys("Cable & Connector Settings", "main.testconfigurationlist.testconfigurationediting.cableandconnectorsettings");
    expect("Cable Manufacturer", dialogOfRow("Cable Manufacturer"), "Set cable manufacturer");
    QTRY_VERIFY(!m_adapter->cableManagement()->cableNameByManufacturerAndFiberTypeList().isEmpty());
    expect("Cable Name", dialogOfRow("Cable Name"), "Set cable name");
    expect("Connector Type", dialogOfRow("Connector Type"), "Set connector type");

    // the cable list, a cable and a new one
    toMainPage();
    triggerMenuItem("Cable Management");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist"));
    expect("Remove cable", menuDialog("Remove"), "Confirm deletion");
    QQuickItem *cableList = page()->property("list").value<QQuickItem *>();
    const int generic = cableKeys().indexOf("Generic%2CSMF-28");
    QVERIFY(generic >= 0);
    pressRowByKeys(cableList, generic, cableKeys().size());
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist.cableediting"));
    expect("Refractive Index", dialogOfRow("Refractive Index"), "Set refractive index. | Please enter the refractive index.");
    key(Qt::Key_B);
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist"));
    triggerMenuItem("Add");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist.cableadding"));
    expect("Cable Manufacturer (new)", dialogOfRow("Cable Manufacturer"), "Enter cable manufacturer | Type in cable manufacturer");
    expect("Cable Name (new)", dialogOfRow("Cable Name"), "Enter cable name | Type in cable name");
    expect("Fiber Type", dialogOfRow("Fiber Type"), "Set fiber type");

    toMainPage();
    QVERIFY(m_adapter->removeTestConfiguration("Dialogs"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void tst_GuiCertNext::cables_throughThePages()
{
    toMainPage();
    triggerMenuItem("Cable Management");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist"));
    CableManagementModel *cables = m_adapter->cableManagement();
    QTRY_VERIFY(cables->cableListModel().size() > 0);
    QCOMPARE(cables->cableListModel().size(), cableKeys().size());
    grabChecked("cables");

    // add through the adding page
    triggerMenuItem("Add");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist.cableadding"));
    QCOMPARE(page()->property("fiberType").toString(), m_adapter->hasMultiModeOutput() ? QString("MMF") : QString("SMF"));
    QVERIFY(find("createCableButton")->property("isDisabled").toBool());
    page()->setProperty("manufacturer", "Acme <Fiber>");
    page()->setProperty("name", "G.652");
    page()->setProperty("fiberType", "SMF");
    grabChecked("cable-adding");
    QMetaObject::invokeMethod(page(), "create");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist"));
    QTRY_VERIFY(cableKeys().contains("Acme <Fiber>%2CG.652"));
    QTRY_VERIFY(notification().contains("Acme &lt;Fiber&gt; - G.652"));
    QTRY_VERIFY(cables->cableManufacturerList().contains("Acme <Fiber>"));

    // copy keeps the fiber type; a refused name leaves the list as it was
    QVERIFY(m_adapter->copyCable("Acme <Fiber>", "G.652", "Acme <Fiber>", "G.657"));
    QTRY_VERIFY(cableKeys().contains("Acme <Fiber>%2CG.657"));
    const QStringList before = cableKeys();
    for (const QString &bad : {QString("Line\nBreak"), QString("a%2Cb"), QString("a|b"), QString(""), QString(10240, 'y')})
        QVERIFY2(!m_adapter->addCable("Acme <Fiber>", bad, "SMF"), qPrintable(bad.left(20)));
    QCOMPARE(cableKeys(), before);

    // the filters of a single-mode setup from the Acme cables
    cables->setFiberTypeFilter("SMF");
    cables->setCableManufacturerFilter("Acme <Fiber>");
    QTRY_COMPARE(cables->cableNameByManufacturerAndFiberTypeList(), (QStringList{"G.652", "G.657"}));
    QCOMPARE(cables->cableNameByManufacturerList(), (QStringList{"G.652", "G.657"}));
    QVERIFY(cables->cableManufacturerByFiberTypeList().contains("Acme <Fiber>"));
    cables->setFiberTypeFilter("MMF");
    QTRY_VERIFY(cables->cableNameByManufacturerAndFiberTypeList().isEmpty());

    // the editing page writes the refractive index to the process
    const int row = cableKeys().indexOf("Acme <Fiber>%2CG.657");
    find("cableList")->setProperty("currentIndex", row);
    QMetaObject::invokeMethod(page(), "open", Q_ARG(QVariant, cables->cableListModel().at(row)->property("data")));
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist.cableediting"));
    CableModel *cable = cables->selectedCable();
    QTRY_COMPARE(cable->name(), QString("G.657"));
    QCOMPARE(cable->fiberType(), QString("SMF"));
    QTRY_VERIFY_WITH_TIMEOUT(notification().isEmpty(), 6000);
    grabChecked("cable-editing");
    cable->setRefractiveIndex("1.4681");
    QTRY_COMPARE(cable->refractiveIndex().toDouble(), 1.4681);
    QTRY_COMPARE(cables->cableListModel().at(row)->property("data").value<QObject *>()->property("RefractionIndex").toDouble(),
                 1.4681);
    m_window->popPage("main.cablelist.cableediting");
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist"));

    // remove after the confirmation; a cable that is not there is not removed
    QQuickItem *cableList = find("cableList");
    cableList->setProperty("currentIndex", cableKeys().indexOf("Acme <Fiber>%2CG.657"));
    QTRY_COMPARE(cableList->property("currentIndex").toInt(), cableKeys().indexOf("Acme <Fiber>%2CG.657"));
    triggerMenuItem("Remove");
    QTRY_VERIFY(page()->isDialogOpen());
    QVERIFY2(page()->dialog()->property("descriptionText").toString().contains("Acme &lt;Fiber&gt; - G.657"),
             qPrintable(page()->dialog()->property("descriptionText").toString()));
    answerDialog(QVariant());
    QTRY_VERIFY(!cableKeys().contains("Acme <Fiber>%2CG.657"));
    QTRY_VERIFY(notification().contains("successfully deleted."));
    // the selected cable is gone: it reads empty
    QTRY_COMPARE(cable->name(), QString());
    const int count = cableKeys().size();
    QVERIFY(!m_adapter->removeCable("Acme <Fiber>", "G.657"));
    QVERIFY(!m_adapter->removeCable("", ""));
    QCOMPARE(cableKeys().size(), count);
    QVERIFY(m_adapter->removeCable("Acme <Fiber>", "G.652"));

    // cables and setups are edited on the Local unit: an open dialog closes when the unit becomes
    // the Remote unit, and the entries turn disabled (the last test: the pair is not needed after)
    const int generic = cableKeys().indexOf("Generic%2CSMF-28");
    QVERIFY(generic >= 0);
    QMetaObject::invokeMethod(page(), "open", Q_ARG(QVariant, cables->cableListModel().at(generic)->property("data")));
    QTRY_COMPARE(page()->pageId(), QString("main.cablelist.cableediting"));
    const QVariantMap dialogProperties{{"dialogId", "REFRACTIVE_INDEX"}, {"inputText", "1.5"}};
    QMetaObject::invokeMethod(page()->property("textDialog").value<QObject *>(), "open",
                              Q_ARG(QVariantMap, dialogProperties));
    QTRY_VERIFY(page()->isDialogOpen());
    QVERIFY(a.call("/DEV_TYPE", "setValue", {1}).toBool());
    QTRY_COMPARE(m_adapter->deviceType(), QString("Remote"));
    QTRY_VERIFY(!page()->isDialogOpen());
    QQmlListReference entries(page(), "entries");
    QTRY_VERIFY(entries.at(3)->property("disabled").toBool());
    QVERIFY(!entries.at(0)->property("disabled").toBool()); // shown as they are
    grabChecked("cable-editing-remote");
    toMainPage();
}

#ifdef TIER1_REVO1
void tst_GuiCertNext::referenceCordLength_fromTheMenu()
{
    // on the Local unit: the number at the start of the text, with one decimal
    QVERIFY(a.call("/DEV_TYPE", "setValue", {0}).toBool());
    QTRY_COMPARE(m_adapter->deviceType(), QString("Local"));
    toMainPage();
    triggerMenuItem("Test Reference Cord Length");
    QTRY_VERIFY(page()->isDialogOpen());
    QCOMPARE(page()->dialog()->property("titleText").toString(), QString("Set Test Reference Cord length [m]"));
    grabChecked("trc-dialog", false);
    answerDialog("3.46 m");
    QVERIFY2(waitFor([this] { return std::abs(a.value("/TRC_LNGT").toDouble() - 3.5) < 1e-9; }, 5000),
             qPrintable(a.value("/TRC_LNGT").toString()));
    QTRY_COMPARE(m_adapter->trcLength(), 3.5);
    // a text that does not start with a number writes nothing
    triggerMenuItem("Test Reference Cord Length");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TrcLength: Input invalid!"));
    answerDialog("about 4");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TrcLength: Input invalid!"));
    m_adapter->setTrcLength(qQNaN());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("TrcLength: Input invalid!"));
    m_adapter->setTrcLength(qInf());
    QTest::qWait(300);
    QCOMPARE(a.value("/TRC_LNGT").toDouble(), 3.5);
    // the process keeps the length within its range
    m_adapter->setTrcLength(1e300);
    QTRY_COMPARE(m_adapter->trcLength(), 5.0);
    // the 24 h warning is the Local unit's preference
    QCOMPARE(m_adapter->guiPreferences().value("showReferenceOldWarning").toString(), QString("true"));
    triggerMenuItem("24h Reference Warning");
    QTRY_COMPARE(m_adapter->guiPreferences().value("showReferenceOldWarning").toString(), QString("false"));
    // the settings list with GuiCert's own entries
    AbstractMenu *menu = page()->menu();
    QTRY_VERIFY(menu->isClosed());
    page()->forceActiveFocus();
    key(Qt::Key_M);
    QTRY_VERIFY(menu->isOpen());
    auto *overflow = menu->property("overflowMenuItem").value<MenuItem *>();
    QVERIFY(overflow);
    overflow->trigger();
    QTRY_VERIFY(menu->showListMenu());
    grabChecked("main-menu-list", false);
    toMainPage();
}
#endif

QML_TEST_MAIN(tst_GuiCertNext)
#include "tst_guicertnext.moc"
