#include "classicguitest.h"
#include "commandstubs.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "poncustomerresultcontainer.h"
#include "poncustomersetupcontainer.h"
#include "rozidiveactioncontainer.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QGuiApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The PON customer GUI (PONCUST build) against the real measurement process on the simulated
// PON head and the system stand-in: powers scripted on the head read on the measurement view,
// units and references switched through the GUI's containers, a result stored with the store key
// and found in the stored-result table, thresholds edited and the verdict colour changing. Each
// step is grabbed to <build>/test-artifacts/guiponcustom/.
class tst_GuiPonCustom : public QObject, private ClassicGuiTestState<ROZIdiveActionContainer, PONCustomerSetupContainer, PONCustomerResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void measurementView_showsScriptedPower_data();
    void measurementView_showsScriptedPower();
    void absToRef_relativeModeShowsDb();
    void absToRef_refusedWhenAResultIsInvalid();
    void thresholdEdit_changesVerdictColour();
    void descriptorMenus_selectVendor();
    void store_findsResultInStorageView();
    void views_textFitsItsBox_data();
    void views_textFitsItsBox();
    void subViews_thresholdSetAndInfo();
    void noWarnings();

private:
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {});
    QVariant evaluate(const QString &expression);
    // Items of the window by object name, also those a Repeater made (they have no QObject parent).
    QObject *object(const QString &name) const { return find(m_main->view()->rootObject(), name); }
    static QObject *find(QObject *from, const QString &name) { return GuiTest::findObject(from, name); }
    // The process's own reading of wavelength n in dBm.
    double processDbm(int n) { return call(QStringLiteral("/POW_DBM_WLEN%1").arg(n), QStringLiteral("getValue")).toDouble(); }
    QString powerText(int n) const;
    QString unitText(int n) const;
    void grab(const QString &name);
    void key(int key) { QTest::keyClick(m_main->view(), Qt::Key(key)); }
    void setThresholds(double over, double pass, double warn);

    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_meas;
};

QVariant tst_GuiPonCustom::call(const QString &path, const QString &method, const QVariantList &args)
{
    return GuiTest::callMeasApp(QStringLiteral("com.norv.wyx.app.poncust"), path, method, args);
}

// Runs a QML expression in the window's context, as the views do.
QVariant tst_GuiPonCustom::evaluate(const QString &expression)
{
    QQmlExpression e(m_main->view()->rootContext(), m_main->view()->rootObject(), expression);
    const QVariant v = e.evaluate();
    if (e.hasError())
        qWarning() << e.error().toString();
    return v;
}

QString tst_GuiPonCustom::powerText(int n) const
{
    QObject *cell = object(QStringLiteral("powerCell%1").arg(n));
    return cell ? find(cell, QStringLiteral("powerText"))->property("text").toString() : QString();
}

QString tst_GuiPonCustom::unitText(int n) const
{
    QObject *cell = object(QStringLiteral("powerCell%1").arg(n));
    return cell ? find(cell, QStringLiteral("unitText"))->property("text").toString() : QString();
}

void tst_GuiPonCustom::grab(const QString &name)
{
    const QImage image = m_main->view()->grabWindow();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void tst_GuiPonCustom::setThresholds(double over, double pass, double warn)
{
    // Through the GUI's setup container; warn first and over last keep the three ordered.
    for (int i = 0; i < 2; ++i) {
        m_setup->setThrsWarnWlen1(QString::number(warn));
        m_setup->setThrsPassWlen1(QString::number(pass));
        m_setup->setThrsOverWlen1(QString::number(over));
    }
}

void tst_GuiPonCustom::initTestCase()
{
    QVERIFY(m_root.mkpath(QStringLiteral("/var/log")));
    QVERIFY(m_root.mkpath(QStringLiteral("/var/tmp")));
    QVERIFY(m_root.mkpath(QStringLiteral("/norv/datafs/external/storage/P1")));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral(PONHEAD_SCRIPT), QStringLiteral("--root"), m_root.root()}),
             0);
    m_stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                                 "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet(QStringLiteral("/PROJ_NAME"), QString(), QStringLiteral("P1"));
    m_standIn.call(QStringLiteral("/PROJ_LIST"), QStringLiteral("setValue"),
                   {QStringLiteral("P1"), QVariantMap{{QStringLiteral("idPrefix"), QStringLiteral("Drop")},
                                                      {QStringLiteral("idIndex"), 7},
                                                      {QStringLiteral("autoInc"), true}}});
    // PONCUST is the visible application: it holds the head and its window is in sight.
    m_standIn.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("PONCUST")});

    m_meas.setProcessChannelMode(QProcess::MergedChannels);
    m_meas.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasPonCustom.log")));
    m_meas.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/MeasPonCustom"), QStringList());
    QVERIFY(m_meas.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(call(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).toString(),
                              QStringLiteral("Running"), 20000);
    QVERIFY(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -17.5")).startsWith(QLatin1String("OK")));
    KernelDriverSimulator::control(QStringLiteral("pon_drv set power 2 -21.25"));
    KernelDriverSimulator::control(QStringLiteral("pon_drv set power 3 -8"));
    // Until the process has measured them.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(processDbm(1) + 17.5) < 0.5 && qAbs(processDbm(2) + 21.25) < 0.5, 10000);

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/guiponcustom");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));

    m_capture = new MessageCapture(true);
    // The program's start-up order: actions, setup (reads stored results through the actions),
    // results (reads the mode from the setup).
    m_actions = new ROZIdiveActionContainer;
    m_setup = new PONCustomerSetupContainer(m_actions);
    m_results = new PONCustomerResultContainer(m_setup);
    static char name[] = "tst_guiponcustom";
    static char *argv[] = {name, nullptr};
    m_main = new GuiMain(1, argv, QStringLiteral("PONCUST"), true);
    QVERIFY(m_main->initApp(QStringList()));
    m_main->waitForMeasApps();
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->startView(QStringLiteral("ROZIdiveMainWindow"));
    QCOMPARE(m_main->view()->status(), QQuickView::Ready);
    m_main->view()->requestActivate();
    QVERIFY(QTest::qWaitForWindowExposed(m_main->view()));
    QTRY_VERIFY_WITH_TIMEOUT(object(QStringLiteral("ponMeasurementView")), 10000);
    QTRY_VERIFY(object(QStringLiteral("ponMeasurementView"))->property("visible").toBool());
}

void tst_GuiPonCustom::cleanupTestCase()
{
    deleteGui();
    delete m_capture;
    stopTestProcess(m_meas, 5000);
    DBusConnector::releaseInstance();
}

void tst_GuiPonCustom::measurementView_showsScriptedPower_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shownUnit");
    QTest::newRow("dbm") << "dBm" << "dBm";
    QTest::newRow("watt") << "Watt" << "uW";
    QTest::newRow("dbm-again") << "dBm" << "dBm";
}

// The unit is switched through the GUI's setup container; the view follows at once and on its
// result timer, with the process's reading in the view's format: dBm with sign and two decimals,
// watts in uW (-17.5 dBm is about 17.8 uW: two decimals; -21.25 dBm about 7.5 uW: three).
void tst_GuiPonCustom::measurementView_showsScriptedPower()
{
    QFETCH(QString, unit);
    QFETCH(QString, shownUnit);
    evaluate(QStringLiteral("setupcontainer.measMode = \"Absolute\""));
    evaluate(QStringLiteral("setupcontainer.powerUnit = \"%1\"").arg(unit));
    QCOMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    QCOMPARE(m_setup->powerUnit(), unit);
    const double scripted[] = {-17.5, -21.25};
    for (int n = 1; n <= 2; ++n) {
        const double dbm = processDbm(n);
        QVERIFY2(qAbs(dbm - scripted[n - 1]) < 0.5, qPrintable(QString::number(dbm)));
        QString expected;
        if (unit == QLatin1String("dBm")) {
            expected = QString::asprintf("%+06.2f", dbm);
        } else {
            const double microwatts = std::pow(10.0, dbm / 10.0) * 1000.0;
            expected = QString::number(microwatts, 'f', microwatts < 10 ? 3 : 2);
        }
        QTRY_COMPARE_WITH_TIMEOUT(powerText(n), expected, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(unitText(n), shownUnit, 5000);
    }
    grab(QStringLiteral("measurement-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// Store ABS->REF: every reference takes its current power, and relative mode shows 0 dB.
void tst_GuiPonCustom::absToRef_relativeModeShowsDb()
{
    evaluate(QStringLiteral("setupcontainer.measMode = \"Absolute\""));
    evaluate(QStringLiteral("setupcontainer.powerUnit = \"dBm\""));
    const QString level1 = QString::asprintf("%+06.2f", processDbm(1));
    const QString level2 = QString::asprintf("%+06.2f", processDbm(2));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(1), level1, 5000);
    QCOMPARE(evaluate(QStringLiteral("actioncontainer.Abs2Ref()")).toBool(), true);
    QTRY_COMPARE(m_setup->referenceWlen1(), level1);
    QCOMPARE(m_setup->referenceWlen2(), level2);
    evaluate(QStringLiteral("setupcontainer.measMode = \"Relative\""));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(1), QStringLiteral("+00.00"), 5000);
    QCOMPARE(unitText(1), QStringLiteral("dB"));
    QObject *detail = find(object(QStringLiteral("wavelengthRow1")), QStringLiteral("detailText"));
    QVERIFY(detail);
    QCOMPARE(detail->property("text").toString(), QStringLiteral("Ref: %1 dBm").arg(level1));
    // More light on the head shows as a positive dB value.
    KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -15.5"));
    QTRY_VERIFY_WITH_TIMEOUT(powerText(1).startsWith(QLatin1String("+01.")) || powerText(1).startsWith(QLatin1String("+02.")),
                             5000);
    grab(QStringLiteral("relative"));
    KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -17.5"));
}

// A wavelength without a valid result: the process refuses the command and the action container
// says so, so that nothing switches to relative mode on a failed reference.
void tst_GuiPonCustom::absToRef_refusedWhenAResultIsInvalid()
{
    m_setup->setReferenceWlen1(QStringLiteral("-30"));
    QTRY_COMPARE(m_setup->referenceWlen1(), QStringLiteral("-30.00"));
    // Range 0 is a failed read: the process drops the reading and the result turns invalid.
    QVERIFY(KernelDriverSimulator::control(QStringLiteral("pon_drv set reading 2 0 0")).startsWith(QLatin1String("OK")));
    QTRY_COMPARE_WITH_TIMEOUT(m_results->powerLevelDbmWlen2(), QStringLiteral("--"), 5000);
    QCOMPARE(m_actions->Abs2Ref(), false);
    KernelDriverSimulator::control(QStringLiteral("pon_drv clear reading 2"));
    QTRY_VERIFY_WITH_TIMEOUT(m_results->powerLevelDbmWlen2() != QLatin1String("--"), 5000);
    QCOMPARE(m_actions->Abs2Ref(), true);
}

// Pass/fail mode shows the verdict of each power; moving the thresholds turns PASS (green) into
// FAIL (red).
void tst_GuiPonCustom::thresholdEdit_changesVerdictColour()
{
    evaluate(QStringLiteral("setupcontainer.measMode = \"PassFail\""));
    setThresholds(-5, -25, -27); // -17.5 dBm passes
    QTRY_COMPARE_WITH_TIMEOUT(powerText(1), QStringLiteral("PASS"), 5000);
    QCOMPARE(unitText(1), QString());
    QObject *power = find(object(QStringLiteral("powerCell1")), QStringLiteral("powerText"));
    QCOMPARE(power->property("color").value<QColor>(), QColor(QStringLiteral("green")));
    grab(QStringLiteral("verdict-pass"));
    const QImage passImage = m_main->view()->grabWindow();

    setThresholds(-5, -10, -12); // now below the warn threshold: fails
    QTRY_COMPARE_WITH_TIMEOUT(powerText(1), QStringLiteral("FAIL"), 5000);
    QCOMPARE(power->property("color").value<QColor>(), QColor(QStringLiteral("red")));
    QObject *detail = find(object(QStringLiteral("wavelengthRow1")), QStringLiteral("detailText"));
    QTRY_COMPARE(detail->property("text").toString(), QStringLiteral("Pow: %1 dBm").arg(QString::asprintf("%+06.2f", processDbm(1))));
    grab(QStringLiteral("verdict-fail"));
    const QImage failImage = m_main->view()->grabWindow();
    QVERIFY(passImage != failImage);
    QCOMPARE(m_setup->thrsWarnWlen1(), QStringLiteral("-12.00"));
}

// The vendor menu offers what the PON type allows; choosing writes the setting, and the
// descriptor grid shows it ("Alcatel" for "Alcatel-Lucent").
void tst_GuiPonCustom::descriptorMenus_selectVendor()
{
    m_setup->setThrsPonType(QStringLiteral("G-PON"));
    QTRY_COMPARE(m_setup->thrsPonType(), QStringLiteral("G-PON"));
    QObject *menu = object(QStringLiteral("vendorMenu"));
    QVERIFY(menu);
    const auto names = [menu] {
        QStringList list;
        for (const QVariant &entry : menu->property("selectionModel").toList())
            list << entry.toMap().value(QStringLiteral("selectionName")).toString();
        return list;
    };
    QTRY_COMPARE(names(), QStringList({QStringLiteral("Motorola"), QStringLiteral("Alcatel-Lucent")}));

    // Vendor: third on-screen button; Down to the second entry, Return chooses it.
    QVERIFY(QMetaObject::invokeMethod(object(QStringLiteral("ponMeasurementView")), "button3Click"));
    QTRY_VERIFY(menu->property("visible").toBool());
    grab(QStringLiteral("vendor-menu"));
    QTest::keyClick(m_main->view(), Qt::Key_Down);
    QTest::keyClick(m_main->view(), Qt::Key_Return);
    QTRY_COMPARE(m_setup->thrsVendor(), QStringLiteral("Alcatel-Lucent"));
    QObject *vendorCell = object(QStringLiteral("vendorCell"));
    QTRY_COMPARE(find(vendorCell, QStringLiteral("descriptorValue"))->property("text").toString(),
                 QStringLiteral("Alcatel"));
    grab(QStringLiteral("descriptors"));
}

// The store key stores the current results; the stored-result table shows them.
void tst_GuiPonCustom::store_findsResultInStorageView()
{
    QVERIFY(m_setup->storageModel().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageAvailable(), 5000);
    QSignalSpy stored(m_setup, &SetupContainer::storageModelChanged);
    key(Qt::Key_S);
    QObject *store = object(QStringLiteral("saveDataInputDialog"));
    QVERIFY(store);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    key(Qt::Key_Return);
    // The summary of the stored label shows, then closes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"),
                             15000);
    grab(QStringLiteral("store-summary"));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->storageModel().size() >= 1, 15000);
    const QList<QObject *> rows = m_setup->storageModel();
    QCOMPARE(rows.size(), m_setup->storageNames().size());
    // One stored result per wavelength; the one of wavelength 1 holds its power and verdict.
    QCOMPARE(rows.size(), 3);
    QObject *first = nullptr;
    for (QObject *row : rows) {
        QVERIFY(m_setup->storageNames().contains(row->property("fiberID").toString() + QLatin1Char('.')
                                                 + row->property("internalID").toString()));
        QCOMPARE(row->property("fiberID").toString(), QStringLiteral("Drop7"));
        if (row->property("wlen").toString() == QString::number(m_setup->wlen1()))
            first = row;
    }
    QVERIFY(first);
    QCOMPARE(first->property("powerDbm").toString(), QString::asprintf("%+06.2f", processDbm(1)));
    QCOMPARE(first->property("passStat").toString(), m_results->thrsEvalWlen1());
    QCOMPARE(first->property("ponType").toString(), m_setup->thrsPonType());
    QCOMPARE(first->property("vendor").toString(), m_setup->thrsVendor());

    QVERIFY(QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(object(QStringLiteral("measurementStorageSubView"))
                                 && object(QStringLiteral("measurementStorageSubView"))->property("visible").toBool(),
                             5000);
    QObject *table = object(QStringLiteral("storageTable"));
    QTRY_COMPARE(table->property("count").toInt(), rows.size());
    grab(QStringLiteral("storage-view"));
    // Details of the current row.
    QVERIFY(QMetaObject::invokeMethod(object(QStringLiteral("measurementStorageSubView")), "button1Click"));
    QObject *details = object(QStringLiteral("measDataDialog"));
    QTRY_COMPARE(details->property("status").toString(), QStringLiteral("open"));
    QVERIFY2(details->property("detailText").toString().contains(
                 QStringLiteral("Power [dBm]: %1\n").arg(rows.first()->property("powerDbm").toString())),
             qPrintable(details->property("detailText").toString()));
    grab(QStringLiteral("storage-details"));
    key(Qt::Key_Return);
    QTRY_COMPARE(details->property("status").toString(), QStringLiteral("closed"));
    key(Qt::Key_B);
    QTRY_VERIFY(object(QStringLiteral("ponMeasurementView"))->property("visible").toBool());
}

void tst_GuiPonCustom::views_textFitsItsBox_data()
{
    QTest::addColumn<int>("subView"); // -1: the measurement view
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::newRow("measurement absolute") << -1 << "ponMeasurementView" << "Absolute";
    QTest::newRow("measurement pass/fail") << -1 << "ponMeasurementView" << "PassFail";
    QTest::newRow("stored results") << 0 << "measurementStorageSubView" << "PassFail";
    QTest::newRow("threshold set") << 3 << "thresholdSetSubView" << "PassFail";
    QTest::newRow("info") << 4 << "ponInfoView" << "PassFail";
}

// Every text of the views fits its box, is not cut and overlaps no other text.
void tst_GuiPonCustom::views_textFitsItsBox()
{
    QFETCH(int, subView);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    m_setup->setMeasMode(mode);
    QTRY_COMPARE(m_setup->measMode(), mode);
    QObject *root = m_main->view()->rootObject();
    if (subView >= 0)
        QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, subView)));
    QTRY_VERIFY_WITH_TIMEOUT(object(name) && object(name)->property("visible").toBool(), 5000);
    QTest::qWait(1000); // the back arrow of a subview shows for 800 ms
    grab(QStringLiteral("layout-") + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    const QStringList faults = TextLayoutCheck::screenFaults(m_main->view()->contentItem(), m_main->view()->grabWindow(), {QStringLiteral("cell_fiberID")},
                                                                 TextLayoutCheck::frameworkLabels(), true);
    if (subView >= 0) {
        key(Qt::Key_B);
        QTRY_VERIFY(object(QStringLiteral("ponMeasurementView"))->property("visible").toBool());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_GuiPonCustom::subViews_thresholdSetAndInfo()
{
    QObject *root = m_main->view()->rootObject();
    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(object(QStringLiteral("thresholdSetSubView"))
                                 && object(QStringLiteral("thresholdSetSubView"))->property("visible").toBool(),
                             5000);
    QObject *over = object(QStringLiteral("thresholdOverWlen1"));
    QVERIFY(over);
    QCOMPARE(over->property("buttonText").toString(), m_setup->thrsOverWlen1());
    QCOMPARE(object(QStringLiteral("thresholdWarnWlen3"))->property("buttonText").toString(), m_setup->thrsWarnWlen3());
    grab(QStringLiteral("threshold-set"));
    key(Qt::Key_B);
    QTRY_VERIFY(object(QStringLiteral("ponMeasurementView"))->property("visible").toBool());

    QVERIFY(QMetaObject::invokeMethod(root, "switchSubView", Q_ARG(QVariant, 4)));
    QTRY_VERIFY_WITH_TIMEOUT(object(QStringLiteral("ponInfoView"))
                                 && object(QStringLiteral("ponInfoView"))->property("visible").toBool(),
                             5000);
    QTRY_COMPARE(object(QStringLiteral("topologyPicture"))->property("status").toInt(), 1); // Image.Ready
    grab(QStringLiteral("info"));
    key(Qt::Key_B);
    QTRY_VERIFY(object(QStringLiteral("ponMeasurementView"))->property("visible").toBool());
}

// No QML warning and no error of the views during the whole run.
void tst_GuiPonCustom::noWarnings()
{
    QStringList warnings;
    for (const auto &message : m_capture->typedMessages()) {
        if (message.first != QtDebugMsg && message.first != QtInfoMsg)
            warnings << message.second;
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// On an Xvfb display of the panel's size, where the window can be grabbed.
INSTR_XVFB_TEST_MAIN(tst_GuiPonCustom, QGuiApplication)

#include "tst_guiponcustom.moc"
