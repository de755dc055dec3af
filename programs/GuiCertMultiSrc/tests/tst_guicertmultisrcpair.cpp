#include "abstractpage.h"
#include "applicationwindow.h"
#include "mpotier1pair.h"
#include "qmlfixture.h"
#include "revo1mfsviewadapter.h"
#include "style.h"
#include "testconfigurationmodel.h"
#include "viewtestitems.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using MpoTest::waitFor;

namespace {
const QString &sourceApp = MpoTier1Pair::sourceApp;
const QString &receiverApp = MpoTier1Pair::receiverApp;

// The number a display text starts with ("1.50 dB" -> 1.5); NaN for none.
double leadingNumber(const QString &text)
{
    bool ok = false;
    const double v = text.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? v : std::nan("");
}
} // namespace

// GuiCertMultiSrc against the real MeasCertMultiSrc: the source side on one simulated MPO
// instrument, the receiver on the other, joined by the link model. The reference and the test
// are asked for through the adapter and the test button; once the process offers the results,
// the main, detail and polarity pages are grabbed (test-artifacts/guicertmultisrc/pair-*.png) and
// their loss, margin, length and worst-fiber texts checked against what the link model was set to.
// The length and polarity lines take the verdict colours the detail view prescribes (medium
// green, medium red); the referencing hint is an instruction, not a value.
static QStringList mpoVerdictTexts()
{
    return {QStringLiteral("lengthText"), QStringLiteral("polarityText"), QStringLiteral("hintText")};
}

class tst_GuiCertMultiSrcPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void referenceAndTest_throughTheViews();
    void refusedTest_toldOnTheScreen();

private:
    QString grab(const QString &name);
    QQuickItem *item(const QString &name) { return ViewTest::find(m_qml->window()->contentItem(), name); }

    MpoTier1Pair m_pair;
    std::unique_ptr<QmlFixture> m_qml;
    Revo1MfsViewAdapter *m_adapter = nullptr;
    std::unique_ptr<ApplicationWindow> m_window;
};

QString tst_GuiCertMultiSrcPair::grab(const QString &name)
{
    QDir().mkpath(qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + "/test-artifacts/guicertmultisrc");
    return ViewTest::grab(*m_qml, "guicertmultisrc/pair-" + name, nullptr, true, {"statusBarTitle"}, mpoVerdictTexts()).join("; ");
}

void tst_GuiCertMultiSrcPair::initTestCase()
{
    const QString error = m_pair.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString idle = m_pair.bothIn("MeasIdle");
    QVERIFY2(idle.isEmpty(), qPrintable(idle));
    // the GUI is a client on the source instrument's bus
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_pair.source.busAddress().toUtf8());

    m_qml.reset(new QmlFixture);
    qmlRegisterUncreatableType<TestConfigurationModel>("Quolm.Zel.CertMulti", 1, 0, "TestConfigurationModel",
                                                       QStringLiteral("TestConfigurationModel cannot be instantiated in QML."));
    StyleManager::style()->setTheme(Style::Light);
    m_adapter = new Revo1MfsViewAdapter(QStringLiteral("com.norv.wyx.app.revo1mfs"));
    m_adapter->notifyMeasAppReady(QStringLiteral("REVO1MFS"));
    QString windowError;
    m_window.reset(ViewTest::showWindow(*m_qml, m_adapter, QUrl(QStringLiteral("qrc:/Qml/CertMultiSrcWindow.qml")), &windowError));
    QVERIFY2(m_window && windowError.isEmpty(), qPrintable(windowError));
}

void tst_GuiCertMultiSrcPair::cleanupTestCase()
{
    m_window.reset();
    delete m_adapter;
    m_qml.reset();
    m_pair.stop();
}

void tst_GuiCertMultiSrcPair::referenceAndTest_throughTheViews()
{
    MpoUnit &source = m_pair.source;
    MpoUnit &receiver = m_pair.receiver;
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->hasConnectionToPeer(), 30000);
    QVERIFY(m_adapter->hasActiveTestConfiguration());
    QCOMPARE(m_adapter->activeTestConfigurationName(), receiver.value(receiverApp, "/TEST_CFG_NAME").toString());
    QCOMPARE(m_adapter->checkedPolarity(), QString("A"));
    QCOMPARE(m_adapter->wavelength1(), QString("850"));
    QCOMPARE(m_adapter->wavelength2(), QString("1300"));

    // the reference through the adapter, over the trace cords alone; the main page brings up
    // the referencing page meanwhile
    QVERIFY(m_pair.link->setLengthMetre(0.0));
    m_adapter->setTestReference();
    QVERIFY2(waitFor([&] { return receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }),
             qPrintable(receiver.log(receiverApp).right(4000)));
    QVERIFY2(waitFor([&] { return !receiver.value(receiverApp, "/SENS_ABS_TO_REF_BUSY").toBool(); }, 30000),
             qPrintable(receiver.log(receiverApp).right(4000)));
    QString state = m_pair.bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QTRY_VERIFY_WITH_TIMEOUT(!m_adapter->isReferencing(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->pageCount(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_adapter->isTestReferenceInvalid(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_adapter->enableTestButton(), 10000);

    // the link: 99.93 m, fiber 3 loses 1.5 dB at 850 nm, fiber 7 2.0 dB at 1300 nm
    QVERIFY(m_pair.link->setLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(m_pair.link->setLossDb(3, 850, 1.5));
    QVERIFY(m_pair.link->setLossDb(7, 1300, 2.0));
    QQuickItem *button = item("testButton");
    QVERIFY(button);
    QSignalSpy results(m_adapter, &Revo1MfsViewAdapter::hasTestResultsChanged);
    // The request travels with the next idle acknowledge; the button is pressed again whenever
    // the units have started over in between.
    QVERIFY2(waitFor(
                 [&] {
                     if (m_adapter->hasTestResults() && source.value(sourceApp, "/AUTO_TEST_STAT").toInt() == 0
                         && !m_adapter->isTesting())
                         return true;
                     if (m_adapter->enableTestButton() && !m_adapter->hasTestResults())
                         ViewTest::click(m_qml->window(), button);
                     QTest::qWait(300);
                     return false;
                 },
                 90000),
             qPrintable(source.log(sourceApp).right(6000)));
    QVERIFY(results.count() > 0);
    state = m_pair.bothIn("MeasIdle");
    QVERIFY2(state.isEmpty(), qPrintable(state));
    QTRY_COMPARE_WITH_TIMEOUT(m_adapter->testState(), source.value(sourceApp, "/TEST_RSLT").toInt() == 0 ? QString("PASS")
                                                                                                      : QString("FAIL"), 10000);

    // the adapter's maps: the process's values, and those near what the link was set to
    const QVariantList loss1 = m_adapter->lossResultsWlen1();
    const QVariantList loss2 = m_adapter->lossResultsWlen2();
    QCOMPARE(loss1.size(), 12);
    QCOMPARE(loss2.size(), 12);
    const QVariantList processLoss1 = source.call(sourceApp, "/LOSS_WLEN1", "getValues").toList();
    const QVariantList processMargin1 = source.call(sourceApp, "/LOSS_MRGN_UPP_WLEN1", "getValues").toList();
    for (int i = 0; i < 12; ++i)
        QCOMPARE(loss1.at(i).toMap().value("loss").toString(), QString::number(processLoss1.at(i).toDouble(), 'f', 2));
    QVERIFY2(std::abs(leadingNumber(loss1.at(2).toMap().value("loss").toString()) - 1.5) < 0.1,
             qPrintable(loss1.at(2).toMap().value("loss").toString()));
    QVERIFY2(std::abs(leadingNumber(loss2.at(6).toMap().value("loss").toString()) - 2.0) < 0.1,
             qPrintable(loss2.at(6).toMap().value("loss").toString()));
    QCOMPARE(loss1.at(2).toMap().value("margin").toString(), QString::number(processMargin1.at(2).toDouble(), 'f', 2));
    const QVariantMap worst1 = m_adapter->worstLossResultWlen1();
    const QVariantMap worst2 = m_adapter->worstLossResultWlen2();
    QCOMPARE(worst1.value("loss").toString(), loss1.at(2).toMap().value("loss").toString());
    QCOMPARE(worst1.value("margin").toString(), loss1.at(2).toMap().value("margin").toString());
    QCOMPARE(worst2.value("loss").toString(), loss2.at(6).toMap().value("loss").toString());
    const QVariantMap length = m_adapter->lengthResult();
    const QVariantList processLength = source.call(sourceApp, "/FIB_LNGT", "getValueComp").toList();
    const QString unit = m_adapter->lengthUnit();
    const double perMetre = unit == QLatin1String("ft") ? 3.28084 : 1.0;
    QCOMPARE(processLength.value(1).toInt(), 1);
    QCOMPARE(processLength.at(0).toDouble(), MpoTier1Pair::reportedLengthMetre(MpoTier1Pair::LinkMetre));
    QVERIFY(length.value("isValid").toBool());
    QCOMPARE(length.value("length").toString(), QString::number(processLength.at(0).toDouble() * perMetre, 'f', 1));
    QCOMPARE(length.value("unit").toString(), unit);
    QCOMPARE(m_adapter->polarityResult().value("polarity").toString(), QString("A"));

    // the main page's rows
    QTRY_VERIFY_WITH_TIMEOUT(item("resultColumn") && item("resultColumn")->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("worstLoss1Row")->property("loss").toString(), worst1.value("loss").toString() + " dB", 5000);
    QCOMPARE(item("worstLoss1Row")->property("margin").toString(), worst1.value("margin").toString() + " dB");
    QCOMPARE(item("worstLoss1Row")->property("wavelength").toString(), QString("850 nm"));
    QCOMPARE(item("worstLoss2Row")->property("loss").toString(), worst2.value("loss").toString() + " dB");
    QCOMPARE(item("lengthPolarityRow")->property("length").toString(),
             length.value("isValid").toBool() ? length.value("length").toString() + " " + unit : QString("N/A"));
    // the length margin carries the length's unit, as the receiver's does
    const QString margin = length.value("margin").toString();
    bool number = false;
    margin.toDouble(&number);
    QCOMPARE(item("lengthPolarityRow")->property("margin").toString(), number ? margin + " " + unit : margin);
    QString faults = grab("main");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    // the detail page: length and polarity, then the loss of each wavelength
    m_window->pushPage("main.detail", QUrl("qrc:/Qml/DetailPage.qml"), {{"selectedTabIndex", 0}});
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.detail"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(item("lengthText")->property("text").toString().contains(length.value("length").toString()), 5000);
    QVERIFY(item("polarityText")->property("text").toString().contains("A"));
    faults = grab("detail-polarity");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    m_window->currentPage()->setProperty("selectedTabIndex", 1);
    // the worst fiber of each wavelength as set on the link, among every fiber's loss
    QQuickItem *lossView = item("lossView1");
    QVERIFY(lossView);
    QTRY_COMPARE_WITH_TIMEOUT(ViewTest::find(lossView, "fiberLoss3")->property("text").toString(),
                              "3: " + worst1.value("loss").toString() + " dB", 5000);
    QVERIFY(ViewTest::find(lossView, "limitText")->property("text").toString().endsWith(
        QString::number(m_adapter->activeTestConfiguration()->lossLimitWlen1(), 'f', 2) + " dB"));
    faults = grab("detail-loss1");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    m_window->currentPage()->setProperty("selectedTabIndex", 2);
    lossView = item("lossView2");
    QVERIFY(lossView);
    QTRY_COMPARE_WITH_TIMEOUT(ViewTest::find(lossView, "fiberLoss7")->property("text").toString(),
                              "7: " + worst2.value("loss").toString() + " dB", 5000);
    faults = grab("detail-loss2");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    // the polarity check
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
    m_window->pushPage("main.polaritycheck", QUrl("qrc:/Qml/PolarityCheckPage.qml"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->currentPage()->pageId(), QString("main.polaritycheck"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(item("polarityBadgeText")->property("text").toString().contains("<strong>A</strong>"), 5000);
    QQuickItem *picture = item("polarityPicture");
    QVERIFY(picture);
    QCOMPARE(picture->property("source").toUrl(), QUrl("qrc:/Assets/pic_polarity-map-a_222x70.png"));
    QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
    faults = grab("polaritycheck");
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QVERIFY(ViewTest::toFirstPage(m_window.get(), m_qml->window()));
}

// The fibers changed under the pair: it synchronises again for a few seconds, and a test asked
// for meanwhile (a press the screen took while it still showed the idle pair) is turned away by
// the process. The screen says so and why; the last results stay.
void tst_GuiCertMultiSrcPair::refusedTest_toldOnTheScreen()
{
    MpoUnit &source = m_pair.source;
    QVERIFY(m_adapter->hasTestResults());
    QVERIFY(m_pair.link->setPolarity(QStringLiteral("B")));
    QVERIFY2(waitFor([&] { return source.value(sourceApp, "/STAT_MACH_INFO").toString() != QLatin1String("MeasIdle"); }, 20000),
             qPrintable(source.log(sourceApp).right(4000)));
    QSignalSpy refused(m_adapter, &Revo1MfsViewAdapter::testRefused);
    m_adapter->proceedTest();
    QCOMPARE(refused.count(), 1);
    QObject *popup = m_window->property("notificationPopup").value<QObject *>();
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("visible").toBool(), 5000);
    const QString text = popup->property("text").toString();
    QVERIFY2(text.startsWith("<strong>The test did not start.</strong><br>") && text.contains("synchronising"), qPrintable(text));
    // the notice lies over the page, as every notice does: the picture is kept, its texts checked
    QVERIFY(!m_qml->grab("guicertmultisrc/pair-refused").isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 10000);
    QVERIFY(m_pair.link->setPolarity(QStringLiteral("A")));
    const QString state = m_pair.bothIn("MeasIdle", 60000);
    QVERIFY2(state.isEmpty(), qPrintable(state));
}

QML_TEST_MAIN(tst_GuiCertMultiSrcPair)
#include "tst_guicertmultisrcpair.moc"
