#include "abstractdialog.h"
#include "abstractmenu.h"
#include "abstractpage.h"
#include "applicationwindow.h"
#include "commandstubs.h"
#include "headmetertest.h"
#include "inputchannelmodel.h"
#include "kerneldrvsimcontrol.h"
#include "menuitem.h"
#include "measprocessfixture.h"
#include "ngpon2kestovaviewadapter.h"
#include "qmlfixture.h"
#include "viewtestitems.h"
#include "standinclient.h"
#include "style.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"

#include <QDBusVariant>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

#include <cmath>
#include <memory>

using HeadMeterTest::control;

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.ngpon2dwdm");
// Levels of the process's lines 1..5 (index 0 unused). Set NG-PON2.FDH: over -8, pass
// -24 - n/2, warn -26 - n/2 for line n, so lines 1, 2 and 3 pass, 4 warns and 5 fails.
const double levels[] = {0, -20, -10, -20, -27.5, -40};
const char *const verdicts[] = {"", "PASS", "PASS", "PASS", "WARN", "FAIL"};
}

// The NG-PON2 DWDM meter's views in a real QML engine, bound to the real MeasNg2Dwdm on the
// simulated five-channel head and the system stand-in: the GUI's channel order 1, 2, 4, 5, 3,
// verdicts, the location, the channels judged, the limits and the stored results read back from
// a result file the process wrote. Every view is kept as a PNG and checked for clipped or
// overlapping text.
class tst_GuiNg2Dwdm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainPage_showsTheInputsInGuiOrder();
    void location_anywhereHidesTheVerdicts();
    void showFrequency_switchesRowsAndLimits();
    void channelSelection_writesTheWholeList();
    void storedResult_readBackFromTheProcessFile();
    void storedResults_listActions_data();
    void storedResults_listActions();

private:
    QVariant get(const QString &path, const QString &method = QStringLiteral("getValue"), const QVariantList &args = {}) const
    {
        return MeasProcessTest::call(service, path, method, args);
    }
    QString command(const QString &header, const QStringList &params = {}) const
    {
        return HeadMeterTest::command(service, header, params);
    }
    AbstractPage *page() const { return m_window->currentPage(); }
    // The visible item of that name in the scene, searched through the item tree (delegates and
    // pages are not QObject children of the window); else any of that name; null when none.
    static QQuickItem *findIn(QQuickItem *root, const QString &name);
    QQuickItem *find(const QString &name) const { return findIn(m_qml->window()->contentItem(), name); }
    QQuickItem *row(int n) const { return find(QStringLiteral("summaryRow%1").arg(n)); }
    QString rowText(int n, const char *child) const;
    void key(int k) { sendKey(m_qml->window(), k); }
    void click(QQuickItem *target);
    void triggerMenuItem(const QString &caption);
    void toMainPage();
    // Keeps the window as a PNG; unless a dialog covers the page, checks its texts' layout.
    void grabChecked(const QString &name, bool checkLayout = true);
    QStringList storedNames() const;

    TempInstrumentRoot m_root;
    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_meas;
    std::unique_ptr<QmlFixture> m_qml;
    Ngpon2KestovaViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

void tst_GuiNg2Dwdm::initTestCase()
{
    QVERIFY(m_root.mkpath("/var/log"));
    QVERIFY(m_root.mkpath("/var/tmp"));
    QVERIFY(m_root.mkpath("/norv/datafs/external/storage/P1"));
    QCOMPARE(QProcess::execute("/usr/bin/python3", {XGPONHEAD_SCRIPT, "--root", m_root.root(), "--app", "ngpon2dwdm"}), 0);
    m_stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    m_stubs.add("sync");
    QVERIFY(m_sim.start());
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet("/PROJ_NAME", "", "P1");
    // the window refreshes its results while its application is the visible one
    m_standIn.call("/APP_ID_VSBL", "setValue", {"NGPON2DWDM"});
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(control(QString("set power %1 %2").arg(n).arg(levels[n])), QString("OK"));
    m_meas.setProcessChannelMode(QProcess::MergedChannels);
    m_meas.setStandardOutputFile(m_root.path("/var/log/MeasNg2Dwdm.log"));
    QVERIFY(MeasProcessTest::startProgram(m_meas, "MeasNg2Dwdm"));
    QVERIFY(MeasProcessTest::waitUntilRunning(service));
    QVERIFY(HeadMeterTest::waitCycles(1));

    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<InputChannelModel>("Quolm.Zel.Ngpon2Kestova", 1, 0, "InputChannelModel",
                                                  QStringLiteral("InputChannelModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Ngpon2KestovaViewAdapter(service);
    m_adapter->notifyMeasAppReady(QStringLiteral("NGPON2DWDM"));
    QCOMPARE(m_adapter->testLocations().size(), 4);
    QString error;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/MainWindow.qml")), &error));
    QVERIFY2(m_window && error.isEmpty(), qPrintable(error));
}

void tst_GuiNg2Dwdm::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    MeasProcessTest::stopProgram(m_meas);
}

QQuickItem *tst_GuiNg2Dwdm::findIn(QQuickItem *root, const QString &name)
{
    return ViewTest::find(root, name);
}

QString tst_GuiNg2Dwdm::rowText(int n, const char *child) const
{
    QQuickItem *value = findIn(row(n), QLatin1String(child));
    return value ? value->property("value").toString() : QString();
}

void tst_GuiNg2Dwdm::click(QQuickItem *target)
{
    QVERIFY(ViewTest::click(m_qml->window(), target));
}

void tst_GuiNg2Dwdm::triggerMenuItem(const QString &caption)
{
    QVERIFY2(ViewTest::triggerMenuItem(m_qml->window(), page(), caption), qPrintable(caption));
}

void tst_GuiNg2Dwdm::toMainPage()
{
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

// The main page's powers keep the disabled text colour outside "Anywhere", and the stored powers
// their verdict colours, as the pages prescribe.
void tst_GuiNg2Dwdm::grabChecked(const QString &name, bool checkLayout)
{
    const QStringList faults = ViewTest::grab(*m_qml, QStringLiteral("guing2dwdm-") + name, nullptr, checkLayout, {},
                                              {QStringLiteral("powerValue"), QStringLiteral("powerText")});
    QVERIFY2(faults.isEmpty(), qPrintable(name + ":\n" + faults.join('\n')));
}

QStringList tst_GuiNg2Dwdm::storedNames() const
{
    QStringList names;
    for (const QVariant &entry : m_adapter->storageMapDataModel())
        names << entry.toMap().value("labelName").toString() + "." + entry.toMap().value("internalId").toString();
    return names;
}

// Row n shows the process's line 1, 2, 4, 5, 3: the level as the process measures it and its verdict.
void tst_GuiNg2Dwdm::mainPage_showsTheInputsInGuiOrder()
{
    const int lines[] = {1, 2, 4, 5, 3};
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(Ngpon2KestovaViewAdapter::processWavelength(n), lines[n - 1]);
        const int k = lines[n - 1];
        QTRY_COMPARE(rowText(n, "powerValue"), m_adapter->property(qPrintable(QString("powerLevelWlen%1").arg(n))).toString());
        QVERIFY2(std::abs(rowText(n, "powerValue").toDouble() - levels[k]) < 0.05, qPrintable(rowText(n, "powerValue")));
        QCOMPARE(m_adapter->property(qPrintable(QString("powerEvalWlen%1").arg(n))).toString(), QString(verdicts[k]));
        QTRY_COMPARE(row(n)->property("powerEval").toString(), QString(verdicts[k]));
        QVERIFY(findIn(row(n), "passFailIndicator")->isVisible());
    }
    QCOMPARE(m_adapter->ponType(), QString("NG-PON2"));
    QCOMPARE(m_adapter->testLocation(), QString("FDH"));
    QCOMPARE(m_adapter->thrsInfo(), QString("2.1 - 2026-11-30"));
    // the limits of GUI channel 3 are those of line 4
    QCOMPARE(m_adapter->inputSettingsChannel3()->property("powerTestLimitLower").value<QObject *>()->property("value").toDouble(), -26.0);
    QCOMPARE(m_adapter->inputSettingsChannel5()->property("powerTestLimitLower").value<QObject *>()->property("value").toDouble(), -25.5);
    grabChecked("main");
}

void tst_GuiNg2Dwdm::location_anywhereHidesTheVerdicts()
{
    triggerMenuItem(QStringLiteral("Test Location"));
    QTRY_VERIFY(page()->isDialogOpen());
    AbstractDialog *dialog = page()->dialog();
    QCOMPARE(dialog->property("dialogId").toString(), QString("TEST_LOCATION"));
    QCOMPARE(dialog->property("value").toString(), QString("FDH"));
    grabChecked("location-dialog", false);
    dialog->setProperty("newValue", QStringLiteral("Anywhere"));
    dialog->accept();
    QTRY_VERIFY(!page()->isDialogOpen());
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/THRS_LCTN", "getString").toString() == "Anywhere"; }, 5000));
    toMainPage();
    for (int n = 1; n <= 5; ++n) {
        QTRY_VERIFY(!findIn(row(n), "passFailIndicator")->isVisible());
        QVERIFY(!row(n)->property("dimPowerLevel").toBool());
    }
    QTRY_VERIFY(rowText(1, "powerValue") != "N/A" && !rowText(1, "powerValue").isEmpty());
    // the thresholds entry is disabled and says why
    QObject *thresholds = nullptr;
    for (QObject *item : page()->menu()->findChildren<QObject *>())
        if (item->property("caption").toString().startsWith("Thresholds "))
            thresholds = item;
    QVERIFY(thresholds);
    QVERIFY(thresholds->property("disabled").toBool());
    QCOMPARE(thresholds->property("text").toString(), QString("No thresholds for Anywhere"));
    grabChecked("main-anywhere");

    m_adapter->setTestLocation(QStringLiteral("FDH"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/THRS_LCTN", "getString").toString() == "FDH"; }, 5000));
    QTRY_VERIFY(findIn(row(1), "passFailIndicator")->isVisible());
    QVERIFY(!thresholds->property("disabled").toBool());
    QCOMPARE(thresholds->property("text").toString(), QString("Thresholds @ FDH"));
}

void tst_GuiNg2Dwdm::showFrequency_switchesRowsAndLimits()
{
    toMainPage();
    const bool before = m_adapter->guiPreferences().value("showFrequency").toString() == "true";
    QCOMPARE(rowText(2, "wavelengthValue"), QString(before ? "187.8" : "1596.34"));
    // The upstream row names the channel the process measures: its wavelength in nm and in THz,
    // with the decimals the downstream rows and the limits page give it.
    const double upstreamNm = get("/SENS_WLEN1").toDouble();
    QCOMPARE(rowText(1, "wavelengthValue"),
             before ? QString::number(299792458.0 / upstreamNm / 1e3, 'f', 1) : QString::number(upstreamNm, 'f', 2));
    triggerMenuItem(QStringLiteral("Show Frequency"));
    QTRY_COMPARE(m_adapter->guiPreferences().value("showFrequency").toString(), QString(before ? "false" : "true"));
    toMainPage();
    QTRY_COMPARE(rowText(2, "wavelengthValue"), QString(before ? "1596.34" : "187.8"));
    QCOMPARE(rowText(1, "wavelengthValue"),
             before ? QString::number(upstreamNm, 'f', 2) : QString::number(299792458.0 / upstreamNm / 1e3, 'f', 1));
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(row(n)->property("wavelengthUnit").toString(), QString(before ? "nm" : "THz"));
    grabChecked("main-toggled");

    triggerMenuItem(QStringLiteral("Thresholds "));
    QTRY_COMPARE(page()->pageId(), QString("main.thresholds"));
    QQuickItem *list = find("limitsList");
    QTRY_COMPARE(list->property("count").toInt(), 5);
    QObject *third = list->property("model").toList().value(2).value<QObject *>();
    QVERIFY(third);
    QCOMPARE(third->property("caption").toString(), QString(before ? "DS OLT 2 @ 1597.19 nm" : "DS OLT 2 @ 187.7 THz"));
    QCOMPARE(third->property("text").toString(), QString("Lower: <strong>-26.0</strong> dBm | Upper: <strong>-8.0</strong> dBm"));
    // the upstream channel is the one the process measures, named as the other channels are
    QObject *upstream = list->property("model").toList().value(0).value<QObject *>();
    QVERIFY(upstream);
    const QString upstreamThz = QStringLiteral("US ONT @ ") + QString::number(299792458.0 / upstreamNm / 1e3, 'f', 1) + " THz";
    const QString upstreamInNm = QStringLiteral("US ONT @ ") + QString::number(upstreamNm, 'f', 2) + " nm";
    QCOMPARE(upstream->property("caption").toString(), before ? upstreamInNm : upstreamThz);
    grabChecked("limits");
    m_adapter->setGuiPreferences("showFrequency", before ? "true" : "false");
    QTRY_COMPARE(third->property("caption").toString(), QString(before ? "DS OLT 2 @ 187.7 THz" : "DS OLT 2 @ 1597.19 nm"));
    QCOMPARE(upstream->property("caption").toString(), before ? upstreamThz : upstreamInNm);
    toMainPage();
}

void tst_GuiNg2Dwdm::channelSelection_writesTheWholeList()
{
    toMainPage();
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 3}).toBool());
    triggerMenuItem(QStringLiteral("Pass/Fail DS Channel Selection"));
    QTRY_COMPARE(page()->pageId(), QString("main.fiberselection"));
    QQuickItem *grid = find("channelGrid");
    QTRY_COMPARE(grid->property("count").toInt(), 4);
    // the cells are made again from each new list
    auto cell = [grid](int i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        return item;
    };
    QTRY_VERIFY(cell(1));
    QCOMPARE(cell(1)->property("text").toString(), QString("OLT 2"));
    QVERIFY(cell(1)->property("checked").toBool());
    click(cell(1));
    QVERIFY(MeasProcessTest::waitFor([&] {
        return get("/DS_CHAN_EVAL_SEL", "getValue", {0, 3}).toList() == QVariantList{true, false, true, true};
    }, 5000));
    QTRY_VERIFY(cell(1) && !cell(1)->property("checked").toBool());
    QTRY_COMPARE(grid->property("currentIndex").toInt(), 1);
    grabChecked("channel-selection");
    click(find("doneButton"));
    QTRY_COMPARE(m_window->pageCount(), 1);
    QObject *summary = nullptr;
    for (QObject *item : page()->menu()->findChildren<QObject *>())
        if (item->property("caption").toString() == "Pass/Fail DS Channel Selection")
            summary = item;
    QVERIFY(summary);
    QTRY_COMPARE(summary->property("text").toString(), QString("OLT 1, -, OLT 3, OLT 4"));
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 3}).toBool());
    QTRY_COMPARE(summary->property("text").toString(), QString("OLT 1, OLT 2, OLT 3, OLT 4"));
}

// A result the process stores is read back through ":STOR:RD?": channels in GUI order, passed
// lines marked as passed, the detail page's tabs and keys.
void tst_GuiNg2Dwdm::storedResult_readBackFromTheProcessFile()
{
    toMainPage();
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(false)), 3, 3}).toBool());
    QVERIFY(HeadMeterTest::waitCycles(1));
    for (const char *label : {"Ring", "Ring"}) {
        QCOMPARE(command(":STOR:WR", {"P1", label}), QString());
        QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    }
    QVERIFY(QFile::exists(m_root.path("/norv/datafs/external/storage/P1/Ring.000001.ngp2dw")));
    // the process announces each new result; the list takes it in
    QTRY_COMPARE(storedNames().size(), 2);
    QVERIFY(storedNames().contains("Ring.000001") && storedNames().contains("Ring.000002"));
    // in storing order for the steps below
    m_adapter->updateStorageMapDataModel("del", 0, 2, {});
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Ring.000001", "Ring.000002"});
    QCOMPARE(storedNames(), (QStringList{"Ring.000001", "Ring.000002"}));
    const QVariantMap entry = m_adapter->storageMapDataModel().first().toMap();
    QCOMPARE(entry.value("measurementMode").toString(), QString("PassFail"));
    QCOMPARE(entry.value("testResult").toString(), QString("FAIL"));
    QCOMPARE(entry.value("wavelength2").toString(), QString("1596.34"));
    // the simulated instrument names no identity: an identity of fewer than four fields is left out
    QVERIFY(!entry.contains("localIdnSoftwareVersion"));
    const QVariantList channels = entry.value("powerResults").toList();
    QCOMPARE(channels.size(), 5);
    const QStringList names{"US ONT ", "DS OLT 1", "DS OLT 2", "DS OLT 3", "DS OLT 4"};
    const int lines[] = {1, 2, 4, 5, 3};
    const bool enabled[] = {true, true, true, true, false};
    for (int n = 1; n <= 5; ++n) {
        const QVariantMap channel = channels.at(n - 1).toMap();
        const int k = lines[n - 1];
        QCOMPARE(channel.value("channelNumber").toInt(), n);
        QCOMPARE(channel.value("name").toString(), names.at(n - 1));
        QCOMPARE(channel.value("isEvaluationEnabled").toBool(), enabled[n - 1]);
        // a channel left out of the evaluation has no valid verdict
        QCOMPARE(channel.value("isValid").toBool(), enabled[n - 1]);
        QVERIFY2(std::abs(channel.value("power").toDouble() - levels[k]) < 0.05, qPrintable(channel.value("power").toString()));
        // a passed line is stored as "1,PASS,...": it reads as passed
        QCOMPARE(channel.value("isPass").toBool(), enabled[n - 1] && QByteArray(verdicts[k]) == "PASS");
    }
    // the upstream channel's one wavelength: the stored details name the one the live page shows
    QCOMPARE(channels.at(0).toMap().value("wlen").toString(), QString("1535"));
    QCOMPARE(channels.at(4).toMap().value("wlen").toString(), QString("1598.89"));

    triggerMenuItem(QStringLiteral("Test Result Storage"));
    QTRY_COMPARE(page()->pageId(), QString("main.testresultlist"));
    grabChecked("stored-list");
    // stored names go into the page's rich notifications and dialogs as typed text
    QVariant shown;
    QVERIFY(QMetaObject::invokeMethod(page(), "escaped", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, "Drop <b>7 & \"x\"")));
    QCOMPARE(shown.toString(), QString("Drop &lt;b&gt;7 &amp; &quot;x&quot;"));
    m_window->pushPage("main.testresultlist.testresultdetail", QUrl("qrc:/Qml/TestResultDetailPage.qml"),
                       {{"storageModelIndex", 1}});
    QTRY_COMPARE(page()->pageId(), QString("main.testresultlist.testresultdetail"));
    QTRY_COMPARE(page()->property("titleText").toString(), QString("Ring [2]"));
    grabChecked("stored-info");
    page()->forceActiveFocus();
    key(Qt::Key_Right); // the last entry: nothing
    QCOMPARE(page()->property("storageModelIndex").toInt(), 1);
    key(Qt::Key_Left);
    QTRY_COMPARE(page()->property("titleText").toString(), QString("Ring [1]"));
    key(Qt::Key_Left); // the first entry: nothing
    QCOMPARE(page()->property("storageModelIndex").toInt(), 0);
    page()->property("tabView").value<QQuickItem *>()->setProperty("currentIndex", 1);
    QQuickItem *table = find("powerTableView");
    QTRY_VERIFY(table && table->isVisible());
    QQuickItem *fourth = findIn(table, "powerRow4");
    QTRY_VERIFY(fourth);
    QVERIFY(findIn(fourth, "channelText")->property("text").toString().startsWith("DS OLT 3 "));
    QCOMPARE(findIn(fourth, "powerText")->property("color").value<QColor>(),
             StyleManager::style()->property("colorRedMedium").value<QColor>());
    QCOMPARE(findIn(findIn(table, "powerRow2"), "powerText")->property("color").value<QColor>(),
             StyleManager::style()->property("colorGreenMedium").value<QColor>());
    grabChecked("stored-details");
    toMainPage();
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 3}).toBool());
}

void tst_GuiNg2Dwdm::storedResults_listActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");
    const QStringList four{"Ring.000001", "Ring.000002", "Ring.000001", "Ring.000002"};
    QTest::newRow("del beyond the end") << "del" << 2 << 3 << QStringList() << four
                                        << "Delete action requires more elements to delete than are in the list.";
    QTest::newRow("del negative") << "del" << -1 << 1 << QStringList() << four
                                  << "Delete action requires more elements to delete than are in the list.";
    QTest::newRow("del inside") << "del" << 1 << 2 << QStringList() << QStringList{"Ring.000001", "Ring.000002"} << "";
    QTest::newRow("unknown action") << "rename" << 0 << 1 << QStringList() << four << "Unknown action: rename";
    QTest::newRow("missing item skipped") << "add" << 1 << 0 << QStringList{"Gone.000009", "Ring.000002"}
                                          << QStringList{"Ring.000001", "Ring.000002", "Ring.000002", "Ring.000001", "Ring.000002"}
                                          << "Storage item Gone.000009 doesn't exist!!!";
    QTest::newRow("name without a dot") << "add" << 0 << 0 << QStringList{"Ring"} << four << "Storage item Ring.Ring doesn't exist!!!";
}

void tst_GuiNg2Dwdm::storedResults_listActions()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);
    m_adapter->updateStorageMapDataModel("del", 0, m_adapter->storageMapDataModel().size(), {});
    m_adapter->updateStorageMapDataModel("add", 0, 0, {"Ring.000001", "Ring.000002", "Ring.000001", "Ring.000002"});
    QCOMPARE(storedNames().size(), 4);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    m_adapter->updateStorageMapDataModel(action, index, count, names);
    QCOMPARE(storedNames(), expected);
}

QML_TEST_MAIN(tst_GuiNg2Dwdm)
#include "tst_guing2dwdm.moc"
