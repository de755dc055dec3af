#include "classicguitest.h"
#include "dbusconnector.h"
#include "fpgapeer.h"
#include "guimain.h"
#include "guitestitems.h"
#include "kerneldrvsimcontrol.h"
#include "locationlistelement.h"
#include "messagecapture.h"
#include "ponextendedactioncontainer.h"
#include "ponextendedfpga.h"
#include "ponextendedresultcontainer.h"
#include "ponextendedsetupcontainer.h"
#include "resultdoubleinterface.h"
#include "resultenuminterface.h"
#include "setupmapiteminterface.h"
#include "setupthresholdmanagerinterface.h"
#include "standinclient.h"
#include "storageelement.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.ponextended");

QVariant meas(const QString &path, const QString &method, const QVariantList &args = {})
{
    return GuiTest::callMeasApp(service, path, method, args);
}

QString headControl(const QString &command)
{
    return KernelDriverSimulator::control(QStringLiteral("kpv430_drv ") + command);
}

// A PLOAM message octet by octet: ONU-ID, message id, data; the rest zero.
QByteArray ploam(std::initializer_list<int> octets)
{
    QByteArray p;
    for (int o : octets)
        p.append(char(o));
    return p + QByteArray(13 - p.size(), '\0');
}

QStringList names(const QList<QObject *> &model, const char *property = "selectionName")
{
    QStringList out;
    for (QObject *o : model)
        out << o->property(property).toString();
    return out;
}
} // namespace

// The setup container as the views see it on a head that has every feature: MeasPonPlus serves no
// feature flags, so without this the views keep the OLT and ONU/ONT rows, the tiles and the detail
// rows hidden. Once `showAllFeatures(true)`, the views read every flag as set; all other settings
// and every result still come from the process.
class AllFeaturesSetup : public PONExtendedSetupContainer
{
    Q_OBJECT
    Q_PROPERTY(bool featDataGponOltIdDetEnab READ featDataGponOltIdDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOltOdnClasDetEnab READ featDataGponOltOdnClasDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOltStatDetEnab READ featDataGponOltStatDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOltTolDetEnab READ featDataGponOltTolDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOltTypeDetEnab READ featDataGponOltTypeDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOnuActDetEnab READ featDataGponOnuActDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOnuIdDetEnab READ featDataGponOnuIdDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOnuStatDetEnab READ featDataGponOnuStatDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featDataGponOnuTypeDetEnab READ featDataGponOnuTypeDetEnab NOTIFY featuresChanged)
    Q_PROPERTY(bool featPowWlen1Enab READ featPowWlen1Enab NOTIFY featuresChanged)
    Q_PROPERTY(bool featPowWlen2Enab READ featPowWlen2Enab NOTIFY featuresChanged)
    Q_PROPERTY(bool featPowWlen3Enab READ featPowWlen3Enab NOTIFY featuresChanged)

public:
    using PONExtendedSetupContainer::PONExtendedSetupContainer;
    void showAllFeatures(bool all)
    {
        m_all = all;
        emit featuresChanged();
    }
    bool featDataGponOltIdDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOltIdDetEnab(); }
    bool featDataGponOltOdnClasDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOltOdnClasDetEnab(); }
    bool featDataGponOltStatDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOltStatDetEnab(); }
    bool featDataGponOltTolDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOltTolDetEnab(); }
    bool featDataGponOltTypeDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOltTypeDetEnab(); }
    bool featDataGponOnuActDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOnuActDetEnab(); }
    bool featDataGponOnuIdDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOnuIdDetEnab(); }
    bool featDataGponOnuStatDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOnuStatDetEnab(); }
    bool featDataGponOnuTypeDetEnab() const { return m_all || PONExtendedSetupContainer::featDataGponOnuTypeDetEnab(); }
    bool featPowWlen1Enab() const { return m_all || PONExtendedSetupContainer::featPowWlen1Enab(); }
    bool featPowWlen2Enab() const { return m_all || PONExtendedSetupContainer::featPowWlen2Enab(); }
    bool featPowWlen3Enab() const { return m_all || PONExtendedSetupContainer::featPowWlen3Enab(); }

signals:
    void featuresChanged();

private:
    bool m_all = false;
};

// The PON extended meter GUI against the real MeasPonPlus on the simulated head and FPGA and the
// system stand-in: the containers' bindings as tables, the live PON-ID and serial number, the
// location operations, and the main view in its window, grabbed at each step.
class tst_GuiPonPlus : public QObject,
                       private ClassicGuiTestState<PONExtendedActionContainer, PONExtendedSetupContainer, PONExtendedResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void withoutProcess_defaultsAndNoThresholds();
    void setupBindings_table_data();
    void setupBindings_table();
    void resultBindings_table_data();
    void resultBindings_table();
    void ponIdAndSerial_followTheirFormats_data();
    void ponIdAndSerial_followTheirFormats();
    void thresholdsOfTheSetInForce();
    void thresholdEditor_readsAndWritesTheChosenSet();
    void locations_createCopyDescribeDelete();
    void storage_rowsFollowTheProcess();
    void mainView_oltOnuAndTiles();
    void mainView_noSignalAndMenus();
    void locationViews_addCopyDescribeRemove();
    void locationViews_thresholdQuestions_data();
    void locationViews_thresholdQuestions();
    void storageViews_tableColumnsAndDetail();
    void detailOverlays_keysTitlesAndGrabs();
    void infoScreens_warmupAndDemo();
    void mainView_everyFeatureWithTheProcessData();
    void views_ranWithoutQmlWarnings();

private:
    bool startMeasPonPlus();
    void grab(const QString &name, bool menuOpen = false);
    QQuickItem *item(const QString &name) const
    {
        return GuiTest::findItem(m_main->view()->contentItem(), name);
    }
    // Presses OK in the window's input dialog with the given text; false when it refused the text.
    bool typeIntoDialog(const QString &text)
    {
        QQuickItem *dialog = item(QStringLiteral("inputDialog"));
        if (!isOpen(dialog))
            return false;
        dialog->setProperty("inputText", text);
        QMetaObject::invokeMethod(dialog, "ok");
        return dialog->property("errorText").toString().isEmpty();
    }
    // The meter measures and stores only while it tests: an ONU found behind it while the OLT is
    // synchronised has to be disconnected (its light off) and connected again first.
    void ensureTesting()
    {
        if (meas("/FSM_CURR_STAT", "getString").toString() == QLatin1String("APP_STATE_FSM_TESTING_STATE"))
            return;
        QCOMPARE(headControl("set power 1 off"), QStringLiteral("OK"));
        QCOMPARE(headControl("set power 2 -18.25"), QStringLiteral("OK"));
        QTRY_COMPARE_WITH_TIMEOUT(meas("/FSM_CURR_STAT", "getString").toString(), QStringLiteral("APP_STATE_FSM_TESTING_STATE"), 15000);
        QCOMPARE(headControl("set power 1 -12.5"), QStringLiteral("OK"));
        QTRY_COMPARE_WITH_TIMEOUT(m_results->powDbmWlen1(), QStringLiteral("-12.50"), 15000);
    }
    static bool isOpen(const QObject *dialogOrMenu)
    {
        return dialogOrMenu && dialogOrMenu->property("status").toString() == QLatin1String("open");
    }
    void key(int k)
    {
        QTest::keyClick(m_main->view(), Qt::Key(k));
    }
    QObject *element(const QString &name) const
    {
        const int at = names(m_setup->locationListModel(), "name").indexOf(name);
        return at >= 0 ? m_setup->locationListModel().at(at) : nullptr;
    }
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    KernelDriverSimulatorProcess m_head;
    FpgaPeer m_peer;
    PonExtendedFpga m_fpga;
    StandInClient m_system;
    QProcess m_meter;
};

void tst_GuiPonPlus::initTestCase()
{
    QVERIFY(m_root.isValid());
    for (const char *dir : {"/norv/datafs/external/storage/default", "/norv/bin", "/norv/calibfs", "/var/log"})
        QVERIFY(m_root.mkpath(QString::fromLatin1(dir)));
    QVERIFY(QFile::copy(QStringLiteral(FLASHTOOLS_DIR "/fpgaPSflash"), m_root.path("/norv/bin/fpgaPSflash")));
    QFile::setPermissions(m_root.path("/norv/bin/fpgaPSflash"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser);
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral(PONPLUSHEAD_SCRIPT), QStringLiteral("--root"), m_root.path("/")}),
             0);
    QVERIFY(m_head.start());
    m_fpga.attach(m_peer);
    QVERIFY(m_peer.start());
    QVERIFY(m_peer.linkAs("/dev/ttymxc1"));
    QVERIFY(m_system.start());

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/guiponplus");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));
    m_capture = new MessageCapture;
    LocationListElement::registerQmlType();
}

bool tst_GuiPonPlus::startMeasPonPlus()
{
    m_meter.setProcessChannelMode(QProcess::MergedChannels);
    m_meter.setStandardOutputFile(m_root.path("/var/log/MeasPonPlus.log"), QIODevice::Append);
    m_meter.setWorkingDirectory(QFileInfo(QStringLiteral(MEASPONPLUS_PROGRAM)).absolutePath());
    m_meter.start(QStringLiteral(MEASPONPLUS_PROGRAM), QStringList());
    if (!m_meter.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (meas("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == QLatin1String("Running"))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void tst_GuiPonPlus::cleanupTestCase()
{
    deleteGui();
    delete m_capture;
    stopTestProcess(m_meter, 10000);
    m_system.stop();
    m_peer.stop();
    m_head.stop();
    DBusConnector::releaseInstance();
}

void tst_GuiPonPlus::grab(const QString &name, bool menuOpen)
{
    QCoreApplication::processEvents();
    const QImage image = m_main->view()->grabWindow();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")));
    // An open menu covers the view below it on purpose.
    if (menuOpen)
        return;
    // Texts whose colour and size the view's design fixes: the OLT and ONU rows' texts in their
    // medium grey, green and red, the tiles' captions (fitted to the tile), the stored results'
    // verdict and detail rows, the detail overlays' verdicts, margins and units, the small
    // wavelengths of the stored power page, and the location list's names and descriptions.
    static const QStringList designed = {
        QStringLiteral("oltTypeText"), QStringLiteral("onuStateText"), QStringLiteral("ponIdText"),
        QStringLiteral("serialText"), QStringLiteral("caption"), QStringLiteral("storageRow"),
        QStringLiteral("storageDataRow"), QStringLiteral("detailRow"), QStringLiteral("detailEvaluation"),
        QStringLiteral("lowerMarginBlock"), QStringLiteral("upperMarginBlock"), QStringLiteral("valueLabel"),
        QStringLiteral("powerLossBlock"), QStringLiteral("locationName"), QStringLiteral("locationDescription")};
    const QStringList faults = TextLayoutCheck::screenFaults(m_main->view()->contentItem(), image, {},
                                                             TextLayoutCheck::frameworkLabels() + designed, true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Before MeasPonPlus runs: every setting reads its proxy's default, the results read the empty
// text (a failed read) or "N/A" (the byte arrays), and no threshold reads as a plausible 0.
// Then the process starts for the remaining tests.
void tst_GuiPonPlus::withoutProcess_defaultsAndNoThresholds()
{
    m_actions = new PONExtendedActionContainer;
    m_setup = new AllFeaturesSetup(m_actions);
    m_results = new PONExtendedResultContainer(m_setup);
    QCOMPARE(m_setup->dataGponPcbdSync(), false);
    QCOMPARE(m_setup->measModePonType(), QString());
    QCOMPARE(m_setup->wlen2(), 0);
    QCOMPARE(m_setup->devDataPowValMaxWlen1(), QStringLiteral("+0.0"));
    QCOMPARE(m_setup->minCalTemp(), QStringLiteral("0.000"));
    QCOMPARE(m_setup->showWarmupInfoScreen(), false);
    QCOMPARE(m_setup->sensThrsMngrPowThrsUppWlen2(), QStringLiteral("N/A"));
    QVERIFY(m_setup->odnClassNamesListModel().isEmpty());
    QVERIFY(m_setup->locationNamesListModel().isEmpty());
    m_capture->clear();
    QCOMPARE(m_results->powDbmWlen1(), QString());
    QVERIFY(!m_capture->matching(QStringLiteral("PONExtendedResultContainer::powDbmWlen1()")).isEmpty());
    QCOMPARE(m_results->dataGponPcbdPonId(), QStringLiteral("N/A"));
    QCOMPARE(m_results->dataGponPcbdOnuSerNumb(), QStringLiteral("N/A"));
    QCOMPARE(m_results->apdTemp(), QStringLiteral("0.000"));
    QCOMPARE(m_results->processEnumResult(nullptr, QStringLiteral("none")), QStringLiteral("N/A"));
    QVERIFY(!m_capture->matching(QStringLiteral("PONExtendedResultContainer::processEnumResult(...) : resultInterface cannot be NULL!")).isEmpty());

    QVERIFY(startMeasPonPlus());
    QCOMPARE(headControl("set power 1 -12.5"), QStringLiteral("OK"));
    QCOMPARE(headControl("set power 2 -18.25"), QStringLiteral("OK"));
    m_system.call("/INST_STRT_CMPL", "setValue", {true});
    ResultDoubleInterface upstream(service, QStringLiteral("/POW_DBM_WLEN1"), QDBusConnection::sessionBus());
    QTRY_COMPARE_WITH_TIMEOUT(upstream.getValueComp().value(1).toInt(), 1, 20000);
    m_setup->updateOdnClassNamesListModel();
    m_setup->updateLocationNamesListModel();
}

// Property, component path, how the value reads, writable: the binding table of the settings.
// A path the process does not serve reads the proxy's default.
void tst_GuiPonPlus::setupBindings_table_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable");
    struct R
    {
        const char *property, *path, *kind;
        bool writable;
    };
    const QList<R> rows = QList<R>()
    << R{"dataGponPcbdSync", "/DATA_GPON_PCBD_SYNC", "Bool", false}
    << R{"dataGponPcbdOnuSerNumbFrmt", "/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT", "Enum", true}
    << R{"dataGponPcbdPonIdFrmt", "/DATA_GPON_PCBD_PON_ID_FRMT", "Enum", true}
    << R{"measModePonType", "/MEAS_MODE_PON_TYPE", "Enum", true}
    << R{"devDataPowValMaxWlen1", "/DEV_DATA_POW_VAL_MAX_WLEN1", "Limit", false}
    << R{"devDataPowValMaxWlen2", "/DEV_DATA_POW_VAL_MAX_WLEN2", "Limit", false}
    << R{"devDataPowValMaxWlen3", "/DEV_DATA_POW_VAL_MAX_WLEN3", "Limit", false}
    << R{"devDataPowValMinWlen1", "/DEV_DATA_POW_VAL_MIN_WLEN1", "Limit", false}
    << R{"devDataPowValMinWlen2", "/DEV_DATA_POW_VAL_MIN_WLEN2", "Limit", false}
    << R{"devDataPowValMinWlen3", "/DEV_DATA_POW_VAL_MIN_WLEN3", "Limit", false}
    << R{"devDataPowLossValMaxWlen2", "/DEV_DATA_POW_LOSS_VAL_MAX_WLEN2", "Limit", false}
    << R{"devDataPowLossValMinWlen2", "/DEV_DATA_POW_LOSS_VAL_MIN_WLEN2", "Limit", false}
    << R{"dvlpModeAct", "/DVLP_MODE_ACT", "Bool", false}
    << R{"featDataGponOltIdDetEnab", "/FEAT_DATA_GPON_OLT_ID_DET_ENAB", "Bool", false}
    << R{"featDataGponOltOdnClasDetEnab", "/FEAT_DATA_GPON_OLT_ODN_CLAS_DET_ENAB", "Bool", false}
    << R{"featDataGponOltStatDetEnab", "/FEAT_DATA_GPON_OLT_STAT_DET_ENAB", "Bool", false}
    << R{"featDataGponOltTolDetEnab", "/FEAT_DATA_GPON_OLT_TOL_DET_ENAB", "Bool", false}
    << R{"featDataGponOltTypeDetEnab", "/FEAT_DATA_GPON_OLT_TYPE_DET_ENAB", "Bool", false}
    << R{"featDataGponOnuActDetEnab", "/FEAT_DATA_GPON_ONU_ACT_DET_ENAB", "Bool", false}
    << R{"featDataGponOnuIdDetEnab", "/FEAT_DATA_GPON_ONU_ID_DET_ENAB", "Bool", false}
    << R{"featDataGponOnuStatDetEnab", "/FEAT_DATA_GPON_ONU_STAT_DET_ENAB", "Bool", false}
    << R{"featDataGponOnuTypeDetEnab", "/FEAT_DATA_GPON_ONU_TYPE_DET_ENAB", "Bool", false}
    << R{"featPowWlen1Enab", "/FEAT_POW_WLEN1_ENAB", "Bool", false}
    << R{"featPowWlen2Enab", "/FEAT_POW_WLEN2_ENAB", "Bool", false}
    << R{"featPowWlen3Enab", "/FEAT_POW_WLEN3_ENAB", "Bool", false}
    << R{"featXgsVaskEnab", "/FEAT_XGS_VASK_ENAB", "Bool", false}
    << R{"optnScrLckEnab", "/OPTN_SCR_LCK", "Bool", false}
    << R{"fsmCurrStat", "/FSM_CURR_STAT", "Enum", false}
    << R{"guiShowOnuCaptAct", "/GUI_SHOW_ONU_CAPT_ACT", "Bool", false}
    << R{"guiShowStorDataGponPcbdOdnClas", "/GUI_SHOW_STOR_DATA_GPON_PCBD_ODN_CLAS", "Bool", true}
    << R{"guiShowStorDataGponPcbdOnuSerNumb", "/GUI_SHOW_STOR_DATA_GPON_PCBD_ONU_SER_NUMB", "Bool", true}
    << R{"guiShowStorDataGponPcbdPonId", "/GUI_SHOW_STOR_DATA_GPON_PCBD_PON_ID", "Bool", true}
    << R{"guiShowStorThrsEval", "/GUI_SHOW_STOR_THRS_EVAL", "Bool", true}
    << R{"guiShowStorSensThrsLctn", "/GUI_SHOW_STOR_THRS_LCTN", "Bool", true}
    << R{"guiShowStorTime", "/GUI_SHOW_STOR_TIME", "Bool", true}
    << R{"minCalTemp", "/DEV_DATA_MIN_TCAL", "Temp", false}
    << R{"showWarmupInfoScreen", "/DEV_DATA_SHOW_WRMP_SCRN", "Warmup", false}
    << R{"sensDataGponOltTypeEvalEnab", "/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB", "Bool", true}
    << R{"sensDataGponOnuStatEvalEnab", "/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB", "Bool", true}
    << R{"sensDataGponOnuTypeEvalEnab", "/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB", "Bool", true}
    << R{"sensIlWlen2EvalEnab", "/SENS_IL_WLEN2_EVAL_ENAB", "Bool", true}
    << R{"sensPowWlen1EvalEnab", "/SENS_POW_WLEN1_EVAL_ENAB", "Bool", true}
    << R{"sensPowWlen2EvalEnab", "/SENS_POW_WLEN2_EVAL_ENAB", "Bool", true}
    << R{"sensPowWlen3EvalEnab", "/SENS_POW_WLEN3_EVAL_ENAB", "Bool", true}
    << R{"wlen1", "/SENS_WLEN1", "Int", false}
    << R{"wlen2", "/SENS_WLEN2", "Int", false}
    << R{"wlen3", "/SENS_WLEN3", "Int", false}
        ;
    for (const R &r : rows)
        QTest::newRow(r.property) << QString::fromLatin1(r.property) << QString::fromLatin1(r.path)
                                  << QString::fromLatin1(r.kind) << r.writable;
}

void tst_GuiPonPlus::setupBindings_table()
{
    QFETCH(QString, property);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, writable);
    const QByteArray name = property.toLatin1();
    const QVariant raw = meas(path, kind == QLatin1String("Enum") ? "getString" : "getValue");
    QVariant expected;
    if (kind == QLatin1String("Bool"))
        expected = raw.toBool();
    else if (kind == QLatin1String("Enum"))
        expected = raw.toString();
    else if (kind == QLatin1String("Int"))
        expected = raw.toInt();
    else if (kind == QLatin1String("Limit"))
        expected = QString::asprintf("%+.1f", raw.toDouble());
    else if (kind == QLatin1String("Temp"))
        expected = QString::number(raw.toDouble(), 'f', 3);
    else if (kind == QLatin1String("Warmup"))
        expected = raw.toInt() > 0;
    QCOMPARE(m_setup->property(name.constData()), expected);

    if (!writable || !raw.isValid() || kind != QLatin1String("Bool"))
        return;
    // A write reaches the setting unchanged; the property announces it when the process took it.
    QSignalSpy changed(m_setup, QByteArray("2" + name + "Changed()").constData());
    QVERIFY(m_setup->setProperty(name.constData(), !expected.toBool()));
    QTRY_COMPARE(meas(path, "getValue").toBool(), !expected.toBool());
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(m_setup->property(name.constData()).toBool(), !expected.toBool());
    m_setup->setProperty(name.constData(), expected.toBool());
    QTRY_COMPARE(meas(path, "getValue").toBool(), expected.toBool());
}

// Property, component path, text kind: the binding table of the results, each checked against
// the process's own composite value read over the bus.
void tst_GuiPonPlus::resultBindings_table_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    struct R
    {
        const char *property, *path, *kind;
    };
    const QList<R> rows = QList<R>()
        << R{"apdTemp", "/APD_TEMP", "Apd"}
        << R{"dataGponOltType", "/DATA_GPON_OLT_TYPE", "Enum"}
        << R{"dataGponOltTypeEval", "/DATA_GPON_OLT_TYPE_EVAL", "Enum"}
        << R{"dataGponOnuActnType", "/DATA_GPON_ONU_ACTN_TYPE", "Enum"}
        << R{"dataGponOnuStat", "/DATA_GPON_ONU_STAT", "Enum"}
        << R{"dataGponOnuStatEval", "/DATA_GPON_ONU_STAT_EVAL", "Enum"}
        << R{"dataGponOnuType", "/DATA_GPON_ONU_TYPE", "Enum"}
        << R{"dataGponOnuTypeEval", "/DATA_GPON_ONU_TYPE_EVAL", "Enum"}
        << R{"dataGponPcbdOdnClas", "/DATA_GPON_PCBD_ODN_CLAS", "Enum"}
        << R{"dataGponPcbdOnuId", "/DATA_GPON_PCBD_ONU_ID", "Int"}
        << R{"dataGponPcbdOnuSerNumb", "/DATA_GPON_PCBD_ONU_SER_NUMB", "Serial"}
        << R{"dataGponPcbdPonId", "/DATA_GPON_PCBD_PON_ID", "PonId"}
        << R{"dataGponPcbdTol", "/DATA_GPON_PCBD_TOL", "D0_1p"}
        << R{"dataGponPcbdTolType", "/DATA_GPON_PCBD_TOL_TYPE", "Enum"}
        << R{"dataGponSigLow", "/DATA_GPON_SIG_LOW", "Bool"}
        << R{"ilWlen2", "/IL_WLEN2", "D2_2"}
        << R{"ilEvalWlen2", "/IL_EVAL_WLEN2", "Enum"}
        << R{"ilMrgnLowWlen2", "/IL_MRGN_LOW_WLEN2", "D2_2"}
        << R{"ilMrgnUppWlen2", "/IL_MRGN_UPP_WLEN2", "D2_2"}
        << R{"powDbmWlen1", "/POW_DBM_WLEN1", "D2_2p"}
        << R{"powDbmWlen2", "/POW_DBM_WLEN2", "D2_2p"}
        << R{"powDbmWlen3", "/POW_DBM_WLEN3", "D2_2p"}
        << R{"powEvalWlen1", "/POW_EVAL_WLEN1", "Enum"}
        << R{"powEvalWlen2", "/POW_EVAL_WLEN2", "Enum"}
        << R{"powEvalWlen3", "/POW_EVAL_WLEN3", "Enum"}
        << R{"powMrgnLowWlen1", "/POW_MRGN_LOW_WLEN1", "D2_2p"}
        << R{"powMrgnLowWlen2", "/POW_MRGN_LOW_WLEN2", "D2_2p"}
        << R{"powMrgnLowWlen3", "/POW_MRGN_LOW_WLEN3", "D2_2p"}
        << R{"powMrgnUppWlen1", "/POW_MRGN_UPP_WLEN1", "D2_2p"}
        << R{"powMrgnUppWlen2", "/POW_MRGN_UPP_WLEN2", "D2_2p"}
        << R{"powMrgnUppWlen3", "/POW_MRGN_UPP_WLEN3", "D2_2p"}
        << R{"powThrsEval", "/THRS_EVAL", "Enum"}
        ;
    for (const R &r : rows)
        QTest::newRow(r.property) << QString::fromLatin1(r.property) << QString::fromLatin1(r.path)
                                  << QString::fromLatin1(r.kind);
}

void tst_GuiPonPlus::resultBindings_table()
{
    QFETCH(QString, property);
    QFETCH(QString, path);
    QFETCH(QString, kind);
    const QByteArray name = property.toLatin1();
    m_capture->clear();
    if (kind == QLatin1String("Apd")) {
        QCOMPARE(m_results->property(name.constData()).toString(),
                 QString::number(meas(path, "getValue").toDouble(), 'f', 3));
        return;
    }
    if (kind == QLatin1String("Serial") || kind == QLatin1String("PonId")) {
        // Without a message yet the byte arrays are invalid.
        QCOMPARE(meas(path, "getResultStatus").toInt(), 0);
        QCOMPARE(m_results->property(name.constData()).toString(), QStringLiteral("N/A"));
        return;
    }
    // The composite list through the framework's proxy: [index,] value, status, time stamp.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    ResultEnumInterface enumResult(service, path, bus);
    ResultDoubleInterface scalarResult(service, path, bus);
    const auto expected = [&]() {
        const QVariantList comp = kind == QLatin1String("Enum") ? enumResult.getValueComp() : scalarResult.getValueComp();
        if (comp.size() < 3)
            return QStringLiteral("<no value>");
        const int status = comp.at(comp.size() - 2).toInt();
        if (status != 1)
            return PONExtendedResultContainer::resultStatusText(status);
        const QVariant v = kind == QLatin1String("Enum") ? comp.at(1) : comp.at(0);
        if (kind == QLatin1String("D0_1p"))
            return QString::asprintf("%+.1f", v.toDouble());
        if (kind == QLatin1String("D2_2p") || kind == QLatin1String("D2_2")) {
            QString t = QString::asprintf("%05.2f", std::fabs(v.toDouble()));
            return (v.toDouble() < 0 ? QStringLiteral("-") : kind == QLatin1String("D2_2p") ? QStringLiteral("+") : QString()) + t;
        }
        if (kind == QLatin1String("Bool"))
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return v.toString();
    };
    // Powers move with each cycle's reading: the two reads meet within a few tries.
    QTRY_COMPARE(m_results->property(name.constData()).toString(), expected());
    QVERIFY(m_capture->matching(QLatin1String("PONExtendedResultContainer::") + property).isEmpty());
}

// The live PON-ID and ONU serial number of the OLT's messages in the four formats; the setting
// written through the container reaches the process.
void tst_GuiPonPlus::ponIdAndSerial_followTheirFormats_data()
{
    QTest::addColumn<QString>("ponIdFormat");
    QTest::addColumn<QString>("serialFormat");
    QTest::addColumn<QString>("ponId");
    QTest::addColumn<QString>("serial");
    QTest::newRow("7A, 4A-4H") << "7A" << "4A-4H" << "N o r v 0 1 \\x07" << "A B C D - 01  02  03  FE";
    QTest::newRow("7H, 8H") << "7H" << "8H" << "4E 6F  72 76  30 31  07" << "4142 4344 0102 03FE";
}

void tst_GuiPonPlus::ponIdAndSerial_followTheirFormats()
{
    QFETCH(QString, ponIdFormat);
    QFETCH(QString, serialFormat);
    QFETCH(QString, ponId);
    QFETCH(QString, serial);
    m_fpga.setSynced(true);
    // PON-ID (id 21) with class B+ and a bell character; Assign_ONU-ID (id 3) for ONU 5
    m_fpga.queuePloam(ploam({0xFF, 21, 0x20, 'N', 'o', 'r', 'v', '0', '1', 0x07, 0x01, 0x2C}));
    m_fpga.queuePloam(ploam({0xFF, 3, 5, 'A', 'B', 'C', 'D', 1, 2, 3, 0xFE}));
    QSignalSpy formatChanged(m_setup, &PONExtendedSetupContainer::dataGponPcbdPonIdFrmtChanged);
    m_setup->setDataGponPcbdPonIdFrmt(ponIdFormat);
    m_setup->setDataGponPcbdOnuSerNumbFrmt(serialFormat);
    QTRY_COMPARE(meas("/DATA_GPON_PCBD_PON_ID_FRMT", "getString").toString(), ponIdFormat);
    QTRY_COMPARE_WITH_TIMEOUT(m_results->dataGponPcbdPonId(), ponId, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_results->dataGponPcbdOnuSerNumb(), serial, 30000);
    QCOMPARE(m_results->dataGponPcbdOdnClas(), QStringLiteral("B+"));
}

// The set in force: location and class from the process, each limit the manager's value of
// "<location>.<class>.<element>" as "%+6.1f"; an edit of the manager re-announces all eight.
void tst_GuiPonPlus::thresholdsOfTheSetInForce()
{
    const QString location = m_setup->sensThrsLctn();
    const QString odnClass = m_setup->sensThrsOdnClas();
    QVERIFY(!location.isEmpty());
    QVERIFY(!odnClass.isEmpty());
    QCOMPARE(m_setup->currentThresholdKeyPattern(), location + "." + odnClass + ".%1");
    const QString key = location + "." + odnClass + ".POW_THRS_UPP_WLEN2";
    const double upper = meas("/SENS_THRS_MNGR", "getValue", {key}).toDouble();
    QCOMPARE(m_setup->sensThrsMngrPowThrsUppWlen2(), QString::asprintf("%+6.1f", upper));
    QCOMPARE(names(m_setup->locationNamesListModel()).contains(location), true);
    QVERIFY(names(m_setup->odnClassNamesListModel()).contains(odnClass));

    QSignalSpy lowIl(m_setup, &PONExtendedSetupContainer::sensThrsMngrIlThrsLowWlen2Changed);
    if (meas("/SENS_THRS_MNGR", "setValue", {key, upper - 1.0}).toBool()) {
        QTRY_COMPARE(lowIl.count(), 1);
        QCOMPARE(m_setup->sensThrsMngrPowThrsUppWlen2(), QString::asprintf("%+6.1f", upper - 1.0));
        meas("/SENS_THRS_MNGR", "setValue", {key, upper});
    }
}

// The editor follows the location list's selection and its class list; it reads value, limits
// and editability of each element of that set and writes through the threshold manager.
void tst_GuiPonPlus::thresholdEditor_readsAndWritesTheChosenSet()
{
    QCOMPARE(names(m_setup->editorOdnClassListModel(), "value"), QStringList({"B", "B+", "C", "C+", "User"}));
    m_actions->copyLocation(QStringLiteral("EDIT 1"), m_setup->sensThrsLctn());
    QTRY_VERIFY(names(m_setup->locationListModel(), "name").contains(QStringLiteral("EDIT 1")));
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("EDIT 1"));
    QCOMPARE(m_setup->editorThresholdSetLocationName(), QStringLiteral("EDIT 1"));
    QSignalSpy elements(m_setup, &PONExtendedSetupContainer::editorThrsElemPowThrsUppWlen2Changed);
    m_setup->setEditorOdnClassListSelectionIndex(1);
    QCOMPARE(m_setup->editorThresholdSetOdnClass(), QStringLiteral("B+"));
    QCOMPARE(elements.count(), 1);
    m_setup->setEditorOdnClassListSelectionIndex(1);
    QCOMPARE(elements.count(), 1);
    QCOMPARE(m_setup->editorThresholdKeyPattern(), QStringLiteral("EDIT 1.B+.%1"));

    const QString key = QStringLiteral("EDIT 1.B+.POW_THRS_UPP_WLEN2");
    const double upper = meas("/SENS_THRS_MNGR", "getValue", {key}).toDouble();
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2(), QString::asprintf("%+6.1f", upper));
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2Max(),
             PONExtendedSetupContainer::formatThresholdValue(meas("/SENS_THRS_MNGR", "getMaxValue", {key}).toDouble()));
    QCOMPARE(m_setup->editorIsLocationEditable(), true);
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2IsEditable(),
             (meas("/SENS_THRS_MNGR", "getAttributes", {key}).toInt() & 5) != 0);

    for (const QString &bad : {QStringLiteral("abc"), QString(), QStringLiteral("nan"), QStringLiteral("inf")}) {
        m_capture->clear();
        m_setup->setEditorThrsElemPowThrsUppWlen2(bad);
        QVERIFY(!m_capture->matching(QStringLiteral("Couldn' convert")).isEmpty());
    }
    QCOMPARE(meas("/SENS_THRS_MNGR", "getValue", {key}).toDouble(), upper);
    elements.clear();
    m_setup->setEditorThrsElemPowThrsUppWlen2(QString::number(upper - 0.5));
    QTRY_COMPARE(meas("/SENS_THRS_MNGR", "getValue", {key}).toDouble(), upper - 0.5);
    QTRY_VERIFY(elements.count() >= 1);
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2(), QString::asprintf("%+6.1f", upper - 0.5));

    // No class: the empty key, nothing holds.
    m_setup->setEditorOdnClassListSelectionIndex(-1);
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2(), QStringLiteral("N/A"));
    QCOMPARE(m_setup->editorThrsElemPowThrsUppWlen2IsEditable(), false);
    m_setup->setEditorOdnClassListSelectionIndex(0);
    m_actions->deleteLocation(QStringLiteral("EDIT 1"));
    QTRY_VERIFY(!names(m_setup->locationListModel(), "name").contains(QStringLiteral("EDIT 1")));
}

// Locations through the action container: a new one with its description in the location menu,
// a copy of it, a refused name, the deletion.
void tst_GuiPonPlus::locations_createCopyDescribeDelete()
{
    QSignalSpy menuChanged(m_setup, &PONExtendedSetupContainer::locationNamesListModelChanged);
    m_actions->addLocation(QStringLiteral("STREET 5"), QStringLiteral("Cabinet <b>left</b>"));
    QTRY_VERIFY2(names(m_setup->locationNamesListModel()).contains(QStringLiteral("STREET 5")),
                 qPrintable(m_capture->messages().join('\n') + meas("/SENS_THRS_MNGR", "getLocationNames").toStringList().join(',')));
    const int row = names(m_setup->locationNamesListModel()).indexOf(QStringLiteral("STREET 5"));
    QTRY_COMPARE(m_setup->locationNamesListModel().at(row)->property("subText").toString(),
                 QStringLiteral("Cabinet <b>left</b>"));
    QCOMPARE(m_setup->locationNamesListModel().at(row)->property("buttonType").toString(), QStringLiteral("enumEntry"));

    // The location list: one element per location, selected first after each rebuild.
    QTRY_VERIFY(names(m_setup->locationListModel(), "name").contains(QStringLiteral("STREET 5")));
    QCOMPARE(m_setup->locationListSelectionIndex(), 0);
    QObject *element = m_setup->locationListModel().at(names(m_setup->locationListModel(), "name").indexOf("STREET 5"));
    QCOMPARE(element->property("description").toString(), QStringLiteral("Cabinet <b>left</b>"));
    QCOMPARE(element->property("isEditable").toBool(), true);
    QSignalSpy deletedMark(element, SIGNAL(showAsDeletedChanged()));
    element->setProperty("showAsDeleted", true);
    element->setProperty("showAsDeleted", true);
    QCOMPARE(deletedMark.count(), 1);
    element->setProperty("name", QStringLiteral("OTHER"));
    QCOMPARE(element->property("name").toString(), QStringLiteral("STREET 5"));
    QSignalSpy described(element, SIGNAL(descriptionChanged()));
    m_actions->setLocationDescription(QStringLiteral("STREET 5"), QStringLiteral("Cabinet right"));
    QTRY_COMPARE(element->property("description").toString(), QStringLiteral("Cabinet right"));
    QCOMPARE(described.count(), 1);
    QVERIFY(m_setup->maxLocationNameCharacterCount() > 0);
    {
        // A name that differs in letter case is no listed location: the element stays empty.
        SetupThresholdManagerInterface manager(service, QStringLiteral("/SENS_THRS_MNGR"), QDBusConnection::sessionBus());
        SetupMapItemInterface classes(service, QStringLiteral("/SENS_THRS_ODN_CLAS_NAMES"), QDBusConnection::sessionBus());
        LocationListElement unknown(QStringLiteral("street 5"), &manager, &classes);
        QCOMPARE(unknown.name(), QString());
        QCOMPARE(unknown.description(), QString());
        LocationListElement known(QStringLiteral("STREET 5"), &manager, &classes);
        QCOMPARE(known.odnClassSelectionListModelSelectionIndex(), 0);
        QVERIFY(names(known.odnClassSelectionListModel()).contains(QStringLiteral("Threshold Set  |  B+")));
    }

    m_actions->copyLocation(QStringLiteral("STREET 6"), QStringLiteral("STREET 5"));
    QTRY_VERIFY(names(m_setup->locationNamesListModel()).contains(QStringLiteral("STREET 6")));

    m_capture->clear();
    m_actions->addLocation(QStringLiteral("STREET 5"), QStringLiteral("again"));
    QVERIFY(!m_capture->matching(QStringLiteral("Couldn't create location \"STREET 5\".")).isEmpty());
    m_capture->clear();
    m_actions->addLocation(QStringLiteral("BAD.NAME"));
    QVERIFY(!m_capture->matching(QStringLiteral("Couldn't create location")).isEmpty());

    m_actions->deleteLocation(QStringLiteral("STREET 6"));
    QTRY_VERIFY(!names(m_setup->locationNamesListModel()).contains(QStringLiteral("STREET 6")));
    m_actions->deleteLocation(QStringLiteral("STREET 5"));
    QTRY_VERIFY(!names(m_setup->locationNamesListModel()).contains(QStringLiteral("STREET 5")));
    QVERIFY(menuChanged.count() >= 4);
}

// Results stored by MeasPonPlus become rows of the storage list; a name whose record cannot be
// read keeps a row of missing values, so that later positions still meet their rows; a deletion
// takes the row out.
void tst_GuiPonPlus::storage_rowsFollowTheProcess()
{
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    ensureTesting();
    meas("/MEAS_APPL_OBJ", "executeRemoteCommand",
         {QStringLiteral(":STOR:WR"), QStringLiteral("default"), QStringLiteral("Span1"), QString(), QString()});
    QTRY_VERIFY2_WITH_TIMEOUT(m_setup->storageModel().size() == 1,
                              qPrintable(meas("/FSM_CURR_STAT", "getString").toString()
                                         + QString::number(m_setup->storageModel().size())), 15000);
    auto *row = qobject_cast<StorageElement *>(m_setup->storageModel().at(0));
    QVERIFY(row);
    QVERIFY(row->fiberID().startsWith(QStringLiteral("Span1")));
    QCOMPARE(row->powDbmWlen1(), QStringLiteral("-12.50"));
    QCOMPARE(row->sensThrsLctn(), m_setup->sensThrsLctn());
    QVERIFY(!row->timestamp().isEmpty());
    QVERIFY(row->powThrsUppWlen2() != QStringLiteral("N/A"));
    QVERIFY(changed.count() >= 1);

    m_setup->updateStorageModel(QStringLiteral("add"), 0, 1, {QStringLiteral("Nowhere.000001")});
    QCOMPARE(m_setup->storageModel().size(), 2);
    auto *placeholder = qobject_cast<StorageElement *>(m_setup->storageModel().at(0));
    QCOMPARE(placeholder->fiberID(), QStringLiteral("Nowhere"));
    QCOMPARE(placeholder->powDbmWlen1(), QStringLiteral("N/A"));
    m_setup->updateStorageModel(QStringLiteral("del"), 0, 1, {});
    QCOMPARE(m_setup->storageModel().size(), 1);
    QCOMPARE(m_setup->storageModel().at(0), static_cast<QObject *>(row));

    m_actions->DeleteStorage({QStringLiteral("default"), row->fiberID(), row->internalID()});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), 0, 10000);
}

// The window on the real process: OLT and ONU rows from the OLT's messages, the tiles of the
// head's powers, the action bar with class and location.
void tst_GuiPonPlus::mainView_oltOnuAndTiles()
{
    static char name[] = "tst_guiponplus";
    static char *argv[] = {name, nullptr};
    // The home screen names this application visible: the views update only then.
    m_system.call("/APP_ID_VSBL", "setValue", {PONExtendedSetupContainer::applicationId()});
    QTRY_COMPARE(m_setup->visibleApp(), PONExtendedSetupContainer::applicationId());
    m_main = new GuiMain(1, argv, PONExtendedSetupContainer::applicationId(), true);
    QVERIFY(m_main->initApp(QStringList()));
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->startView(QStringLiteral("PONExtendedMainWindow"));
    QVERIFY2(m_main->view()->status() == QQuickView::Ready, qPrintable(m_capture->messages().join('\n').right(3000)));
    m_main->view()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_main->view()));
    // Every view and component of the program compiles, also those that no step below opens.
    for (const QFileInfo &file : QDir(QStringLiteral(":/")).entryInfoList({QStringLiteral("*.qml")}, QDir::Files)) {
        QQmlComponent component(m_main->view()->engine(), QUrl(QStringLiteral("qrc:/") + file.fileName()));
        QVERIFY2(!component.isError(), qPrintable(component.errorString()));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(item(QStringLiteral("ponExtendedMainView"))
                                  && item(QStringLiteral("ponExtendedMainView"))->isVisible(),
                              qPrintable(m_capture->messages().join(QLatin1Char(10)).right(3000)), 10000);

    QCOMPARE(headControl("set power 1 -12.5"), QStringLiteral("OK"));
    QCOMPARE(headControl("set power 2 -18.25"), QStringLiteral("OK"));
    m_setup->setDataGponPcbdPonIdFrmt(QStringLiteral("7A"));
    m_setup->setDataGponPcbdOnuSerNumbFrmt(QStringLiteral("4A-4H"));
    m_fpga.setSynced(true);
    m_fpga.queuePloam(ploam({0xFF, 21, 0x20, 'N', 'O', 'R', 'V', '0', '0', '1', 0x01, 0x2C}));
    m_fpga.queuePloam(ploam({0xFF, 3, 5, 'A', 'B', 'C', 'D', 1, 2, 3, 4}));
    if (m_setup->featDataGponOltIdDetEnab())
        QTRY_COMPARE_WITH_TIMEOUT(text("ponIdText"), QStringLiteral("N O R V 0 0 1"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("upstreamTile")->property("mainText").toString(), QStringLiteral("-12.50 dBm"), 10000);
    QTRY_COMPARE(item("downstreamTile")->property("mainText").toString(), QStringLiteral("-18.25 dBm"));
    QCOMPARE(text("value"), m_setup->sensThrsOdnClas());
    QQmlComponent create(m_main->view()->engine());
    create.setData("import com.quolmsolutions.zel.fullspan.qmlcomponents 1.0\nLocationListElement {}\n", QUrl());
    QVERIFY(create.isError());
    QVERIFY2(create.errorString().contains(QStringLiteral("LocationListElement cannot be instantiated in QML.")),
             qPrintable(create.errorString()));
    // The summary row takes the verdict's colour (after its short fade).
    QTRY_VERIFY(item(QStringLiteral("summaryRow"))->property("color").value<QColor>() != QColor(Qt::white));
    QTest::qWait(150);
    grab(QStringLiteral("01-main-view"));
    // The menu key shows the soft keys below the view: the action bar's captions and values stay
    // whole above them, and the soft keys' texts fit.
    key(Qt::Key_M);
    QQuickItem *softKeys = item(QStringLiteral("onScreenMenu"));
    QVERIFY(softKeys);
    QTRY_VERIFY(softKeys->isVisible() && softKeys->height() > 0);
    QTest::qWait(150);
    grab(QStringLiteral("01-main-view-soft-keys"));
    const QRectF bar = softKeys->mapRectToScene(QRectF(0, 0, softKeys->width(), softKeys->height()));
    for (const char *name : {"leftButton", "locationButton"}) {
        const QList<QQuickItem *> texts = item(QString::fromLatin1(name))->findChildren<QQuickItem *>();
        for (QQuickItem *t : texts)
            if (t->isVisible() && !t->property("text").toString().isEmpty())
                QVERIFY2(!TextLayoutCheck::inkRect(t).intersects(bar), qPrintable(t->property("text").toString()));
    }
    key(Qt::Key_M);
    QTRY_VERIFY(!softKeys->isVisible());
}

// Without frame synchronisation both rows read "No G-PON signal"; the settings menu opens with
// its entries, the serial-number format menu writes the format.
void tst_GuiPonPlus::mainView_noSignalAndMenus()
{
    m_fpga.setSynced(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->dataGponPcbdSync(), false, 10000);
    QTRY_COMPARE(text("ponIdText"), QStringLiteral("No G-PON signal"));
    QTRY_COMPARE(text("serialText"), QStringLiteral("No G-PON signal"));
    grab(QStringLiteral("02-no-signal"));

    QObject *view = item(QStringLiteral("ponExtendedMainView"));
    QVERIFY(view);
    QMetaObject::invokeMethod(view, "openMoreMenu");
    QQuickItem *more = item(QStringLiteral("moreMenu"));
    QVERIFY(more);
    QTRY_VERIFY(more->isVisible());
    grab(QStringLiteral("03-settings-menu"), true);
    QMetaObject::invokeMethod(view, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 2), Q_ARG(QVariant, QString()));
    QQuickItem *formats = item(QStringLiteral("serialFormatMenu"));
    QVERIFY(formats);
    QTRY_VERIFY(formats->isVisible());
    grab(QStringLiteral("04-serial-format-menu"), true);
    QMetaObject::invokeMethod(formats, "selectionClickedHandler", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString()));
    QTRY_COMPARE(meas("/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT", "getString").toString(), QStringLiteral("8H"));
    QMetaObject::invokeMethod(formats, "close");
    QMetaObject::invokeMethod(more, "close");
    QTRY_VERIFY(!more->isVisible());
    m_fpga.setSynced(true);
}

// The location list on screen: a name is asked with the prompt as a hint and an empty or
// unchanged name is refused; the new location gets its description (markup kept as text); a copy;
// the description edited (a line break is the process's to refuse: the list keeps the old one);
// the removal with its overlay, undone by Back, then confirmed.
void tst_GuiPonPlus::locationViews_addCopyDescribeRemove()
{
    QObject *view = item(QStringLiteral("ponExtendedMainView"));
    QMetaObject::invokeMethod(view, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(item(QStringLiteral("locationListView")) && item(QStringLiteral("locationListView"))->isVisible());
    QQuickItem *list = item(QStringLiteral("locationListView"));
    QTRY_VERIFY(!GuiTest::findItem(list, QStringLiteral("backIndicator"))->isVisible());
    grab(QStringLiteral("10-location-list"));

    QMetaObject::invokeMethod(list, "button2Click");
    QQuickItem *dialog = item(QStringLiteral("inputDialog"));
    QTRY_VERIFY2(isOpen(dialog), qPrintable(m_capture->matching(QStringLiteral("qrc:")).join('\n')));
    QCOMPARE(dialog->property("inputText").toString(), QString());
    QCOMPARE(GuiTest::findItem(dialog, QStringLiteral("inputPlaceholder"))->property("text").toString(),
             QStringLiteral("Type new Location name"));
    grab(QStringLiteral("11-add-location-name"), true);
    QVERIFY(!typeIntoDialog(QString()));
    QVERIFY(!typeIntoDialog(QStringLiteral("   ")));
    QVERIFY(!typeIntoDialog(QStringLiteral("Type new Location name")));
    QVERIFY(!dialog->property("errorText").toString().isEmpty());
    QVERIFY(typeIntoDialog(QStringLiteral("STREET 7")));
    QTRY_VERIFY(isOpen(dialog));
    QCOMPARE(dialog->property("errorText").toString(), QString());
    const QString description = QStringLiteral("Cabinet <b>7</b> left; \"door\"");
    QVERIFY(typeIntoDialog(description));
    QTRY_VERIFY(element(QStringLiteral("STREET 7")));
    QTRY_COMPARE(element(QStringLiteral("STREET 7"))->property("description").toString(), description);
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("STREET 7"));
    QTRY_COMPARE(m_setup->editorThresholdSetLocationName(), QStringLiteral("STREET 7"));
    grab(QStringLiteral("12-location-added"));

    QMetaObject::invokeMethod(list, "button3Click");
    QTRY_VERIFY(isOpen(dialog));
    QVERIFY(!typeIntoDialog(QString()));
    QVERIFY(typeIntoDialog(QStringLiteral("STREET 8")));
    QTRY_VERIFY(element(QStringLiteral("STREET 8")));

    // Enter opens the edit menu; its description entry starts from the present description.
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("STREET 8"));
    QTRY_COMPARE(m_setup->editorThresholdSetLocationName(), QStringLiteral("STREET 8"));
    key(Qt::Key_Return);
    QQuickItem *editMenu = item(QStringLiteral("editLocationMenu"));
    QTRY_VERIFY(isOpen(editMenu));
    grab(QStringLiteral("13-edit-location-menu"), true);
    QMetaObject::invokeMethod(editMenu, "choose", Q_ARG(QVariant, 1));
    QTRY_VERIFY(isOpen(dialog));
    QCOMPARE(dialog->property("inputText").toString(), element(QStringLiteral("STREET 8"))->property("description").toString());
    const QString copied = element(QStringLiteral("STREET 8"))->property("description").toString();
    QVERIFY(typeIntoDialog(QStringLiteral("two\nlines")));
    QTRY_VERIFY(isOpen(editMenu));
    QMetaObject::invokeMethod(editMenu, "choose", Q_ARG(QVariant, 1));
    QTRY_VERIFY(isOpen(dialog));
    QCOMPARE(element(QStringLiteral("STREET 8"))->property("description").toString(), copied);
    QVERIFY(typeIntoDialog(QStringLiteral("Copy of seven")));
    QTRY_COMPARE(element(QStringLiteral("STREET 8"))->property("description").toString(), QStringLiteral("Copy of seven"));
    QTRY_VERIFY(isOpen(editMenu));
    // Another location under edit (chosen elsewhere) cancels the open description dialog and
    // closes the edit menu.
    QMetaObject::invokeMethod(editMenu, "choose", Q_ARG(QVariant, 1));
    QTRY_VERIFY(isOpen(dialog));
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("STREET 7"));
    QTRY_VERIFY(!isOpen(dialog));
    QVERIFY(!isOpen(editMenu));
    QCOMPARE(element(QStringLiteral("STREET 8"))->property("description").toString(), QStringLiteral("Copy of seven"));
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("STREET 8"));
    QTRY_COMPARE(m_setup->editorThresholdSetLocationName(), QStringLiteral("STREET 8"));

    // Remove: the overlay opens on UNDO; Back undoes; Left and Enter confirm, and the row's
    // overlay goes with the command.
    QObject *eight = element(QStringLiteral("STREET 8"));
    QMetaObject::invokeMethod(list, "button1Click");
    QTRY_COMPARE(eight->property("showAsDeleted").toBool(), true);
    QCOMPARE(list->property("deleteChoice").toString(), QStringLiteral("undo"));
    const int before = m_setup->locationListSelectionIndex();
    key(Qt::Key_Down);
    QCOMPARE(m_setup->locationListSelectionIndex(), before);
    QTest::qWait(300);
    grab(QStringLiteral("14-location-remove"));
    key(Qt::Key_B);
    QCOMPARE(eight->property("showAsDeleted").toBool(), false);
    QCOMPARE(list->property("showAsDeletedIndex").toInt(), -1);
    QMetaObject::invokeMethod(list, "button1Click");
    key(Qt::Key_Left);
    QCOMPARE(list->property("deleteChoice").toString(), QStringLiteral("confirm"));
    key(Qt::Key_Return);
    QCOMPARE(list->property("showAsDeletedIndex").toInt(), -1);
    QTRY_VERIFY(!element(QStringLiteral("STREET 8")));
    m_actions->deleteLocation(QStringLiteral("STREET 7"));
    QTRY_VERIFY(!element(QStringLiteral("STREET 7")));
}

void tst_GuiPonPlus::locationViews_thresholdQuestions_data()
{
    QTest::addColumn<int>("entry");       // position in the threshold value menu
    QTest::addColumn<QString>("edited");  // edited element, the other is its counterpart
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("otherStart");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");  // "", "YES", "NO" or "BACK"
    QTest::addColumn<QString>("unit");
    // ODN loss: the question speaks of dB.
    QTest::newRow("loss min above max, yes") << 7 << "IlThrsLowWlen2" << "IlThrsUppWlen2" << 20.0 << "25" << "YES" << " dB";
    QTest::newRow("loss max below min, no") << 6 << "IlThrsUppWlen2" << "IlThrsLowWlen2" << 10.0 << "5" << "NO" << " dB";
    QTest::newRow("power min above max, back") << 3 << "PowThrsLowWlen2" << "PowThrsUppWlen2" << -10.0 << "-5" << "BACK" << " dBm";
    QTest::newRow("power max equal to min, no question") << 2 << "PowThrsUppWlen2" << "PowThrsLowWlen2" << -20.0 << "-20" << "" << "";
}

// A new bound that crosses the other asks first: YES sets both, NO opens the value dialog again
// with the typed value, Back changes nothing; a bound equal to the other needs no question.
void tst_GuiPonPlus::locationViews_thresholdQuestions()
{
    QFETCH(int, entry);
    QFETCH(QString, edited);
    QFETCH(QString, other);
    QFETCH(double, otherStart);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, unit);

    if (!element(QStringLiteral("EDIT 2"))) {
        m_actions->copyLocation(QStringLiteral("EDIT 2"), m_setup->sensThrsLctn());
        QTRY_VERIFY(element(QStringLiteral("EDIT 2")));
    }
    m_setup->setLocationListSelectionIndex(names(m_setup->locationListModel(), "name").indexOf("EDIT 2"));
    QTRY_COMPARE(m_setup->editorThresholdSetLocationName(), QStringLiteral("EDIT 2"));
    QQuickItem *list = item(QStringLiteral("locationListView"));
    QVERIFY(list && list->isVisible());
    QMetaObject::invokeMethod(list, "button4Click");
    QQuickItem *editMenu = item(QStringLiteral("editLocationMenu"));
    QTRY_VERIFY(isOpen(editMenu));
    QMetaObject::invokeMethod(editMenu, "choose", Q_ARG(QVariant, 2));
    QQuickItem *classMenu = item(QStringLiteral("thresholdSetSelectionMenu"));
    QTRY_VERIFY(isOpen(classMenu));
    QMetaObject::invokeMethod(classMenu, "choose", Q_ARG(QVariant, 0));
    QQuickItem *valueMenu = item(QStringLiteral("thresholdValueMenu"));
    QTRY_VERIFY(isOpen(valueMenu));
    grab(QStringLiteral("15-threshold-value-menu"), true);

    const QString otherName = QStringLiteral("editorThrsElem") + other;
    const QString elementName = QStringLiteral("editorThrsElem") + edited;
    m_setup->setProperty(qPrintable(otherName), QString::number(otherStart));
    QTRY_COMPARE(m_setup->property(qPrintable(otherName)).toString().toDouble(), otherStart);
    const QString before = m_setup->property(qPrintable(elementName)).toString();

    QMetaObject::invokeMethod(valueMenu, "choose", Q_ARG(QVariant, entry));
    QQuickItem *dialog = item(QStringLiteral("inputDialog"));
    QTRY_VERIFY(isOpen(dialog));
    QCOMPARE(dialog->property("type").toString(), QStringLiteral("double"));
    QVERIFY(typeIntoDialog(typed));
    QQuickItem *question = item(QStringLiteral("thresholdQuestionDialog"));
    if (answer.isEmpty()) {
        QTRY_COMPARE(m_setup->property(qPrintable(elementName)).toString().toDouble(), typed.toDouble());
        QVERIFY(!isOpen(question));
        QTRY_VERIFY(isOpen(valueMenu));
        key(Qt::Key_B);
        key(Qt::Key_B);
        key(Qt::Key_B);
        return;
    }
    QTRY_VERIFY(isOpen(question));
    QVERIFY(!isOpen(valueMenu));
    const QString message = question->property("messageText").toString();
    QVERIFY2(message.endsWith(typed + unit + QLatin1Char('?')), qPrintable(message));
    QVERIFY2(message.contains(unit + QStringLiteral(" <b>is ")), qPrintable(message));
    if (answer == QLatin1String("YES")) {
        grab(QStringLiteral("16-threshold-question"), true);
        QMetaObject::invokeMethod(question, "button1Click");
        QTRY_COMPARE(m_setup->property(qPrintable(elementName)).toString().toDouble(), typed.toDouble());
        QTRY_COMPARE(m_setup->property(qPrintable(otherName)).toString().toDouble(), typed.toDouble());
        QTRY_VERIFY(isOpen(valueMenu));
    } else if (answer == QLatin1String("NO")) {
        QMetaObject::invokeMethod(question, "button2Click");
        QTRY_VERIFY(isOpen(dialog));
        QCOMPARE(dialog->property("inputText").toString(), typed);
        QMetaObject::invokeMethod(dialog, "cancel");
        QTRY_VERIFY(isOpen(valueMenu));
        QCOMPARE(m_setup->property(qPrintable(elementName)).toString(), before);
    } else {
        key(Qt::Key_B);
        QTRY_VERIFY(!isOpen(question));
        QVERIFY(!isOpen(dialog));
        QCOMPARE(m_setup->property(qPrintable(elementName)).toString(), before);
        QCOMPARE(m_setup->property(qPrintable(otherName)).toString().toDouble(), otherStart);
        return;
    }
    key(Qt::Key_B);
    key(Qt::Key_B);
    key(Qt::Key_B);
}

// A stored result in the table: the optional columns follow their settings (all hidden: check
// box and fiber ID alone, no sideways strip), a first touch makes a row current and the next ones
// mark and unmark it; the detail view on its four pages, stepping through the results and the
// pages; the deletion empties the table.
void tst_GuiPonPlus::storageViews_tableColumnsAndDetail()
{
    m_main->view()->rootObject()->setProperty("previousSubView", -1);
    QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchBack");
    QObject *view = item(QStringLiteral("ponExtendedMainView"));
    QTRY_VERIFY(item(QStringLiteral("ponExtendedMainView"))->isVisible());
    ensureTesting();
    for (const char *name : {"Span2", "Span3"}) {
        const int before = m_setup->storageModel().size();
        meas("/MEAS_APPL_OBJ", "executeRemoteCommand",
             {QStringLiteral(":STOR:WR"), QStringLiteral("default"), QString::fromLatin1(name), QString(), QString()});
        QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before + 1, 15000);
    }
    QMetaObject::invokeMethod(view, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 4), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(item(QStringLiteral("storageTableView")) && item(QStringLiteral("storageTableView"))->isVisible());
    QQuickItem *table = item(QStringLiteral("storageTableView"));
    QTRY_VERIFY(!GuiTest::findItem(table, QStringLiteral("backIndicator"))->isVisible());
    QTRY_COMPARE(GuiTest::findItem(table, QStringLiteral("emptyTableOverlay"))->isVisible(), false);

    const char *columns[] = {"guiShowStorThrsEval", "guiShowStorDataGponPcbdOnuSerNumb", "guiShowStorDataGponPcbdPonId",
                             "guiShowStorDataGponPcbdOdnClas", "guiShowStorSensThrsLctn", "guiShowStorTime"};
    for (const char *c : columns) {
        m_setup->setProperty(c, true);
        QTRY_COMPARE(m_setup->property(c).toBool(), true);
    }
    QTRY_COMPARE(table->property("tableWidth").toReal(), 10.0 + 30 + 120 + 60 + 200 + 200 + 90 + 90 + 200 + 8 * 4);
    QVERIFY(GuiTest::findItem(table, QStringLiteral("horizontalScrollStrip"))->isVisible());
    grab(QStringLiteral("20-storage-table"));

    // The hide menu toggles through the process; all hidden leaves check box and fiber ID.
    QMetaObject::invokeMethod(table, "showHideMenu");
    QQuickItem *hideMenu = item(QStringLiteral("hideMenu"));
    QTRY_VERIFY(isOpen(hideMenu));
    grab(QStringLiteral("21-storage-shown-columns"), true);
    for (int i = 0; i < 6; ++i)
        QMetaObject::invokeMethod(hideMenu, "choose", Q_ARG(QVariant, i));
    for (const char *c : columns)
        QTRY_COMPARE(m_setup->property(c).toBool(), false);
    QTRY_COMPARE(table->property("tableWidth").toReal(), 10.0 + 30 + 120 + 2 * 4);
    QVERIFY(!GuiTest::findItem(table, QStringLiteral("horizontalScrollStrip"))->isVisible());
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(hideMenu));
    // Back from the column menu leads to the More menu it came from.
    QQuickItem *moreMenu = GuiTest::findItem(table, QStringLiteral("moreMenu"));
    QTRY_VERIFY(isOpen(moreMenu));
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(moreMenu));
    m_setup->setGuiShowStorThrsEval(true);
    m_setup->setGuiShowStorSensThrsLctn(true);
    QTRY_COMPARE(table->property("tableWidth").toReal(), 10.0 + 30 + 120 + 60 + 90 + 4 * 4);
    grab(QStringLiteral("22-storage-table-fewer-columns"));

    // Touches: current first, then mark, then unmark.
    table->setProperty("currentRow", 0);
    QMetaObject::invokeMethod(table, "rowTouched", Q_ARG(QVariant, 1));
    QCOMPARE(table->property("currentRow").toInt(), 1);
    QObject *second = m_setup->storageModel().at(1);
    QCOMPARE(second->property("selected").toBool(), false);
    QMetaObject::invokeMethod(table, "rowTouched", Q_ARG(QVariant, 1));
    QCOMPARE(second->property("selected").toBool(), true);
    QMetaObject::invokeMethod(table, "rowTouched", Q_ARG(QVariant, 1));
    QCOMPARE(second->property("selected").toBool(), false);

    // The detail view: fiber ID with the internal ID as a number, the verdict's colours, the pages.
    QMetaObject::invokeMethod(table, "button1Click");
    QQuickItem *detail = item(QStringLiteral("storageDetailView"));
    QTRY_VERIFY(isOpen(detail));
    auto *shown = qobject_cast<StorageElement *>(m_setup->storageModel().at(1));
    QCOMPARE(GuiTest::findItem(detail, QStringLiteral("detailFiberId"))->property("text").toString(),
             shown->fiberID() + QStringLiteral(" (") + QString::number(shown->internalID().toInt()) + QLatin1Char(')'));
    QCOMPARE(GuiTest::findItem(detail, QStringLiteral("detailVerdict"))->property("text").toString(), shown->thrsEval());
    const char *pages[] = {"power", "odn_loss", "olt_data", "onu_data"};
    key(Qt::Key_Down);
    QCOMPARE(detail->property("tabSelectionMode").toBool(), true);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(detail->property("selectedTabPage").toString(), QString::fromLatin1(pages[i]));
        QTest::qWait(150);
        grab(QStringLiteral("23-storage-detail-%1").arg(QString::fromLatin1(pages[i])));
        key(Qt::Key_Right);
    }
    QCOMPARE(detail->property("selectedTabPage").toString(), QStringLiteral("power"));
    key(Qt::Key_Left);
    QCOMPARE(detail->property("selectedTabPage").toString(), QStringLiteral("onu_data"));
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    QCOMPARE(table->property("currentRow").toInt(), 0);
    key(Qt::Key_Left);
    QCOMPARE(table->property("currentRow").toInt(), 1);
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(detail));
    QCOMPARE(detail->property("selectedTabPage").toString(), QStringLiteral("onu_data"));

    // Delete both (marked) results: the empty table, button 1 disabled.
    QMetaObject::invokeMethod(table, "button2Click");
    QMetaObject::invokeMethod(table, "button4Click");
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), 0, 15000);
    QTRY_VERIFY(GuiTest::findItem(table, QStringLiteral("emptyTableOverlay"))->isVisible());
    QCOMPARE(table->property("button1Disabled").toBool(), true);
    QMetaObject::invokeMethod(table, "button1Click");
    QVERIFY(!isOpen(detail));
    grab(QStringLiteral("24-storage-empty"));
    key(Qt::Key_B);
    QTRY_VERIFY(item(QStringLiteral("ponExtendedMainView"))->isVisible());
    // The main view opens its settings menu again, from which the table was reached.
    QQuickItem *settings = GuiTest::findItem(item(QStringLiteral("ponExtendedMainView")), QStringLiteral("moreMenu"));
    QTRY_VERIFY(isOpen(settings));
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(settings));
}

// Each detail overlay from the view-details menu with its title; Left and Right step through the
// six and wrap; Back hides them and the title is the product word again; the message overlays
// follow the process's state.
void tst_GuiPonPlus::detailOverlays_keysTitlesAndGrabs()
{
    QQuickItem *view = item(QStringLiteral("ponExtendedMainView"));
    QTRY_VERIFY(view->isVisible());
    ensureTesting();
    QTRY_COMPARE(item("disconnectOnuOverlay")->opacity(), 0.0);
    view->forceActiveFocus();
    const struct {
        const char *overlay;
        const char *title;
    } overlays[] = {{"onuDetailOverlay", "ONU/ONT"}, {"oltDetailOverlay", "OLT"}, {"powWlen1DetailOverlay", "G-PON U/S"},
                    {"powWlen2DetailOverlay", "G-PON D/S"}, {"powWlen3DetailOverlay", "RF Video"}, {"ilWlen2DetailOverlay", "ODN Loss"}};
    const int menuEntry[] = {2, 1, 3, 4, 5, 6};
    QQuickItem *menu = item(QStringLiteral("viewDetailsMenu"));
    for (int i = 0; i < 6; ++i) {
        QMetaObject::invokeMethod(menu, "selectionClickedHandler", Q_ARG(QVariant, menuEntry[i]), Q_ARG(QVariant, QString()));
        QQuickItem *overlay = item(QString::fromLatin1(overlays[i].overlay));
        QTRY_COMPARE(overlay->opacity(), 1.0);
        QCOMPARE(view->property("titleText").toString(), QStringLiteral("Fullspan > ") + QString::fromLatin1(overlays[i].title));
        QCOMPARE(view->property("detailPosition").toInt(), 0);
        QTest::qWait(700);
        grab(QStringLiteral("30-overlay-%1").arg(QString::fromLatin1(overlays[i].overlay)));
    }
    // From the ONU/ONT overlay (position 0) Left goes to the ODN loss overlay, Right back.
    QMetaObject::invokeMethod(menu, "selectionClickedHandler", Q_ARG(QVariant, 2), Q_ARG(QVariant, QString()));
    QTRY_COMPARE(item("onuDetailOverlay")->opacity(), 1.0);
    view->forceActiveFocus();
    key(Qt::Key_Left);
    QTRY_COMPARE(item("ilWlen2DetailOverlay")->opacity(), 1.0);
    QTRY_COMPARE(item("onuDetailOverlay")->opacity(), 0.0);
    QCOMPARE(view->property("detailPosition").toInt(), 5);
    key(Qt::Key_Right);
    QTRY_COMPARE(item("onuDetailOverlay")->opacity(), 1.0);
    key(Qt::Key_B);
    QTRY_COMPARE(item("onuDetailOverlay")->opacity(), 0.0);
    QCOMPARE(view->property("titleText").toString(), QStringLiteral("Fullspan"));
    QVERIFY(view->isVisible());

    // The message overlays follow the state: no signal without light.
    QCOMPARE(headControl("set power 1 off"), QStringLiteral("OK"));
    QCOMPARE(headControl("set power 2 off"), QStringLiteral("OK"));
    QCOMPARE(headControl("set power 3 off"), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->fsmCurrStat(), QStringLiteral("APP_STATE_FSM_NO_INPUT_SIGNAL_STATE"), 15000);
    QQuickItem *noSignal = item(QStringLiteral("connectPonOverlay"));
    QTRY_COMPARE(noSignal->opacity(), 1.0);
    QCOMPARE(GuiTest::findItem(noSignal, QStringLiteral("bannerText"))->property("text").toString(), QStringLiteral("NO SIGNAL"));
    grab(QStringLiteral("31-no-signal-overlay"));
    QCOMPARE(headControl("set power 2 -18.25"), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(noSignal->opacity(), 0.0, 15000);
    QCOMPARE(headControl("set power 1 -12.5"), QStringLiteral("OK"));
}

// The warm-up screen's verdict and texts, and the demo view paging with wrap, kept across leaving.
void tst_GuiPonPlus::infoScreens_warmupAndDemo()
{
    QQmlComponent component(m_main->view()->engine(), QUrl(QStringLiteral("qrc:/WarmupInfoScreen.qml")));
    QScopedPointer<QObject> warmup(component.create(m_main->view()->rootContext()));
    QVERIFY2(warmup, qPrintable(component.errorString()));
    QQuickItem *mainView = item(QStringLiteral("ponExtendedMainView"));
    // The verdict as the main view computes it: negative only below the minimum.
    const struct {
        const char *apd;
        const char *minimum;
        bool ok;
    } cases[] = {{"9.500", "10.000", false}, {"25.000", "10.000", true}, {"10.000", "10.000", true}};
    for (const auto &c : cases) {
        const bool ok = !(QString::fromLatin1(c.apd).toDouble() < QString::fromLatin1(c.minimum).toDouble());
        QCOMPARE(ok, c.ok);
        warmup->setProperty("apdTemp", QString::fromLatin1(c.apd).toDouble());
        warmup->setProperty("minCalTemp", QString::fromLatin1(c.minimum).toDouble());
        warmup->setProperty("isCalibrationTempOk", ok);
        auto *screen = qobject_cast<QQuickItem *>(warmup.data());
        QCOMPARE(GuiTest::findItem(screen, QStringLiteral("temperatureVerdict"))->property("text").toString(),
                 c.ok ? QStringLiteral("OK") : QStringLiteral("NOT OK"));
        QCOMPARE(GuiTest::findItem(screen, QStringLiteral("minimumTemperature"))->property("text").toString(),
                 QStringLiteral("Min. APD temp.: %1\u00b0C").arg(QString::fromLatin1(c.minimum)));
    }
    // On screen: the main view's own warm-up screen.
    QQuickItem *screen = GuiTest::findItem(mainView, QStringLiteral("warmupInfoScreen"));
    screen->setProperty("apdTemp", 9.5);
    screen->setProperty("minCalTemp", 10.0);
    screen->setProperty("isCalibrationTempOk", false);
    screen->setOpacity(1);
    grab(QStringLiteral("40-warmup-screen"));
    screen->setOpacity(0);

    QMetaObject::invokeMethod(item(QStringLiteral("infoMenu")), "selectionClickedHandler", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(item(QStringLiteral("demoView")) && item(QStringLiteral("demoView"))->isVisible());
    QQuickItem *demo = item(QStringLiteral("demoView"));
    QTRY_VERIFY(!GuiTest::findItem(demo, QStringLiteral("backIndicator"))->isVisible());
    demo->forceActiveFocus();
    QCOMPARE(demo->property("currentIndex").toInt(), 0);
    key(Qt::Key_Left);
    QCOMPARE(demo->property("currentIndex").toInt(), 6);
    QVERIFY(demo->property("titleText").toString().endsWith(QStringLiteral("Screen 7")));
    key(Qt::Key_6);
    QCOMPARE(demo->property("currentIndex").toInt(), 0);
    for (int i = 0; i < 7; ++i) {
        grab(QStringLiteral("41-demo-screen-%1").arg(i + 1));
        QCOMPARE(GuiTest::findItem(demo, QStringLiteral("demoPicture"))->property("status").toInt(), 1 /* Image.Ready */);
        key(Qt::Key_Right);
    }
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_B);
    QTRY_VERIFY(!demo->isVisible());
    QMetaObject::invokeMethod(item(QStringLiteral("infoMenu")), "selectionClickedHandler", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(demo->isVisible());
    QCOMPARE(demo->property("currentIndex").toInt(), 3);
    key(Qt::Key_B);
    // Back in the main view, its info menu opens again.
    QQuickItem *info = item(QStringLiteral("infoMenu"));
    QTRY_VERIFY(isOpen(info));
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(info));
    // Back from the info menu leads to the settings menu.
    QQuickItem *settings = GuiTest::findItem(item(QStringLiteral("ponExtendedMainView")), QStringLiteral("moreMenu"));
    QTRY_VERIFY(isOpen(settings));
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(settings));
}

// With every feature of the head present: the OLT row with the PON-ID from the OLT's message and
// the OLT type, the ONU/ONT row with the serial number from Assign_ONU-ID, four tiles of 75 px
// with the head's powers, and the detail overlays with their rows.
void tst_GuiPonPlus::mainView_everyFeatureWithTheProcessData()
{
    auto *setup = static_cast<AllFeaturesSetup *>(m_setup);
    QQuickItem *view = item(QStringLiteral("ponExtendedMainView"));
    QTRY_VERIFY(view->isVisible());
    ensureTesting();
    m_setup->setDataGponPcbdPonIdFrmt(QStringLiteral("7A"));
    m_setup->setDataGponPcbdOnuSerNumbFrmt(QStringLiteral("4A-4H"));
    m_fpga.setSynced(true);
    m_fpga.queuePloam(ploam({0xFF, 21, 0x20, 'N', 'O', 'R', 'V', '0', '0', '1', 0x01, 0x2C}));
    m_fpga.queuePloam(ploam({0xFF, 3, 5, 'A', 'B', 'C', 'D', 1, 2, 3, 4}));
    setup->showAllFeatures(true);
    QTRY_COMPARE_WITH_TIMEOUT(text("ponIdText"), QStringLiteral("N O R V 0 0 1"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(text("serialText"), QStringLiteral("A B C D - 01  02  03  04"), 15000);
    QCOMPARE(view->property("tileCount").toInt(), 4);
    QCOMPARE(item(QStringLiteral("upstreamTile"))->width(), 75.0);
    QCOMPARE(item(QStringLiteral("onuRow"))->height(), 42.0);
    QCOMPARE(item(QStringLiteral("tileRow"))->height(), 66.0);
    QTRY_COMPARE(item(QStringLiteral("upstreamTile"))->property("mainText").toString(), QStringLiteral("-12.50 dBm"));
    QTest::qWait(400);
    grab(QStringLiteral("05-main-view-every-feature"));

    QQuickItem *menu = item(QStringLiteral("viewDetailsMenu"));
    const struct {
        int entry;
        const char *overlay;
    } overlays[] = {{1, "oltDetailOverlay"}, {2, "onuDetailOverlay"}, {4, "powWlen2DetailOverlay"}, {6, "ilWlen2DetailOverlay"}};
    for (const auto &o : overlays) {
        QMetaObject::invokeMethod(menu, "selectionClickedHandler", Q_ARG(QVariant, o.entry), Q_ARG(QVariant, QString()));
        QTRY_COMPARE(item(QString::fromLatin1(o.overlay))->opacity(), 1.0);
        QTest::qWait(700);
        grab(QStringLiteral("33-every-feature-%1").arg(QString::fromLatin1(o.overlay)));
    }
    QMetaObject::invokeMethod(view, "showOnly", Q_ARG(QVariant, QVariant()));

    // A stored result on its four detail pages, the power and loss blocks drawn.
    const int before = m_setup->storageModel().size();
    meas("/MEAS_APPL_OBJ", "executeRemoteCommand",
         {QStringLiteral(":STOR:WR"), QStringLiteral("default"), QStringLiteral("Span4"), QString(), QString()});
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before + 1, 15000);
    QMetaObject::invokeMethod(view, "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 4), Q_ARG(QVariant, QString()));
    QTRY_VERIFY(item(QStringLiteral("storageTableView")) && item(QStringLiteral("storageTableView"))->isVisible());
    QQuickItem *table = item(QStringLiteral("storageTableView"));
    QMetaObject::invokeMethod(table, "button1Click");
    QQuickItem *detail = item(QStringLiteral("storageDetailView"));
    QTRY_VERIFY(isOpen(detail));
    QTRY_VERIFY(!GuiTest::findItem(table, QStringLiteral("backIndicator"))->isVisible());
    for (const char *page : {"power", "odn_loss", "olt_data", "onu_data"}) {
        QMetaObject::invokeMethod(detail, "selectTabPage", Q_ARG(QVariant, QString::fromLatin1(page)));
        QTest::qWait(400);
        grab(QStringLiteral("25-every-feature-storage-detail-%1").arg(QString::fromLatin1(page)));
        if (qstrcmp(page, "power") == 0)
            QVERIFY(GuiTest::findItem(item(QStringLiteral("powerPage")), QStringLiteral("powerLossBlock"))->isVisible());
    }
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(detail));
    QMetaObject::invokeMethod(table, "button4Click");
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), before, 15000);
    key(Qt::Key_B);
    QQuickItem *settings = GuiTest::findItem(view, QStringLiteral("moreMenu"));
    QTRY_VERIFY(isOpen(settings));
    key(Qt::Key_B);
    QTRY_VERIFY(!isOpen(settings));
    setup->showAllFeatures(false);
}

// Everything the views did above went without a script error or a binding warning.
void tst_GuiPonPlus::views_ranWithoutQmlWarnings()
{
    const QStringList warnings = m_capture->matching(QStringLiteral("qrc:/"));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Drawn on an X server of the test's own, so that the grabs hold the scene.
INSTR_XVFB_TEST_MAIN(tst_GuiPonPlus, QGuiApplication)
#include "tst_guiponplus.moc"
