#include "classicguitest.h"
#include "commandstubs.h"
#include "dbusconnector.h"
#include "guimain.h"
#include "guitestitems.h"
#include "kerneldrvsimcontrol.h"
#include "listelements.h"
#include "messagecapture.h"
#include "rozidiveactioncontainer.h"
#include "rozidiveresultcontainer.h"
#include "rozidivesetupcontainer.h"
#include "standinclient.h"
#include "storageelement.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xvfbtestmain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The PON meter GUI against the real MeasPonWatt on the simulated PON head and the system
// stand-in: powers scripted on the head are read on the measurement view, units, modes and
// references are switched with the view's keys, a result stored from the GUI appears in the
// stored-result table, and edited thresholds change the verdict and its colour. Every view is
// grabbed to <build>/test-artifacts/guiponwatt/.
class tst_GuiPonWatt : public QObject, private ClassicGuiTestState<ROZIdiveActionContainer, ROZIdiveSetupContainer, ROZIdiveResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void descriptorSplit_data();
    void descriptorSplit();
    void storedRecord_data();
    void storedRecord();
    void setupProperties_levelsAndUnitTexts();
    void menus_followWavelengthsAndSets();

    void measurementView_showsScriptedPower();
    void modeKeys_switchUnitsAndModes_data();
    void modeKeys_switchUnitsAndModes();
    void absToRef_refusedKeepsAbsolute();
    void enterKey_cyclesStates();
    void resultTexts_perStatus_data();
    void resultTexts_perStatus();
    void referenceInput_fromMoreMenu();
    void store_findsResultInStorageView();
    void storageModel_addDelAndUnknownAction();
    void storageView_columnsAndDetail();
    void moreMenu_keysAfterSubView();
    void views_textFitsItsBox_data();
    void views_textFitsItsBox();
    void thresholdEditor_changesVerdictColour();
    void thresholdEditor_saveAsAndDelete();
    void thresholdEditor_refusalsAreShown_data();
    void thresholdEditor_refusalsAreShown();
    void verdictAndEditorTexts_contrast_data();
    void verdictAndEditorTexts_contrast();
    void infoView_showsTopology();
    void twoWavelengthHead_shorterMenuAndGrid();
    void noWarnings();

private:
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {});
    QObject *object(const QString &name) const
    {
        return m_main->view()->rootObject()->findChild<QObject *>(name);
    }
    QQuickItem *view(const QString &name) const
    {
        return m_main->view()->rootObject()->findChild<QQuickItem *>(name);
    }
    QString levelText(int row) const
    {
        return object(QStringLiteral("powerLevelLabel%1").arg(row))->property("powerLevelLabelText").toString();
    }
    QString unitText(int row) const
    {
        return object(QStringLiteral("powerLevelLabel%1").arg(row))->property("powerUnitLabelText").toString();
    }
    QObject *measurementView() const { return object(QStringLiteral("ponMeasurementView")); }
    // Items made by repeaters are found through the item tree.
    static QQuickItem *childItem(QQuickItem *root, const QString &name) { return GuiTest::findItem(root, name); }
    void click(QObject *target, const char *signal) { QVERIFY(QMetaObject::invokeMethod(target, signal)); }
    void chooseMore(int index);
    // Back from a subview reached through the more menu: the menu opens again; B closes it.
    void backToView();
    void grab(const QString &name);
    void key(int key) { QTest::keyClick(m_main->view(), Qt::Key(key)); }
    void setMode(const QString &mode, const QString &unit);
    bool startMeasPon();
    bool startGui();

    CommandStubs m_stubs;
    KernelDriverSimulatorProcess m_sim;
    StandInClient m_standIn;
    QProcess m_pon;
};

QVariant tst_GuiPonWatt::call(const QString &path, const QString &method, const QVariantList &args)
{
    return GuiTest::callMeasApp(QStringLiteral("com.norv.wyx.app.pon"), path, method, args);
}

bool tst_GuiPonWatt::startMeasPon()
{
    m_pon.setProcessChannelMode(QProcess::MergedChannels);
    m_pon.setStandardOutputFile(m_root.path(QStringLiteral("/var/log/MeasPonWatt.log")));
    m_pon.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/MeasPonWatt"), QStringList());
    if (!m_pon.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (call(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).toString()
            == QLatin1String("Running"))
            return true;
        QTest::qWait(50);
    }
    return false;
}

void tst_GuiPonWatt::grab(const QString &name)
{
    const QImage image = m_main->view()->grabWindow();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void tst_GuiPonWatt::chooseMore(int index)
{
    QObject *moreMenu = measurementView()->findChild<QObject *>(QStringLiteral("moreMenu"));
    QVERIFY(moreMenu);
    click(measurementView(), "button5Click");
    QCOMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    QVERIFY(QMetaObject::invokeMethod(moreMenu, "choose", Q_ARG(QVariant, index)));
}

void tst_GuiPonWatt::backToView()
{
    QObject *moreMenu = measurementView()->findChild<QObject *>(QStringLiteral("moreMenu"));
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    QVERIFY(QMetaObject::invokeMethod(moreMenu, "close"));
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("closed"));
}

void tst_GuiPonWatt::setMode(const QString &mode, const QString &unit)
{
    m_setup->setPowerUnit(unit);
    m_setup->setMeasMode(mode);
    QTRY_COMPARE(m_setup->measMode(), mode);
    QTRY_COMPARE(m_setup->powerUnit(), unit);
}

void tst_GuiPonWatt::initTestCase()
{
    QVERIFY(m_root.mkpath(QStringLiteral("/var/log")));
    QVERIFY(m_root.mkpath(QStringLiteral("/var/tmp")));
    QVERIFY(m_root.mkpath(QStringLiteral("/norv/datafs/external/storage/default")));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PONHEAD_SCRIPT), QStringLiteral("--root"), m_root.root()}), 0);
    m_stubs.add(QStringLiteral("df"), "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    m_stubs.add(QStringLiteral("sync"));
    QVERIFY(m_sim.start());
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet(QStringLiteral("/APP_ID_VSBL"), QString(), QStringLiteral("PON"));
    m_standIn.setQuiet(QStringLiteral("/PROJ_LIST"), QStringLiteral("default"),
                       QVariantMap{{QStringLiteral("idPrefix"), QStringLiteral("Fiber")},
                                   {QStringLiteral("idIndex"), 7},
                                   {QStringLiteral("autoInc"), false}});
    // Whole numbers of dBm that the simulated head's ranges turn into exact readings.
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -17")), QStringLiteral("OK"));
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 2 -20")), QStringLiteral("OK"));
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 3 -14")), QStringLiteral("OK"));
    QVERIFY(startMeasPon());
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control(QStringLiteral("pon_drv state")).startsWith(QLatin1String("holder=pon ")), 10000);

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/guiponwatt");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));

    m_capture = new MessageCapture(true);
    QVERIFY(startGui());
}

bool tst_GuiPonWatt::startGui()
{
    m_actions = new ROZIdiveActionContainer;
    m_setup = new ROZIdiveSetupContainer(m_actions);
    m_results = new ROZIdiveResultContainer(m_setup);
    static char name[] = "tst_guiponwatt";
    static char *argv[] = {name, nullptr};
    m_main = new GuiMain(1, argv, QStringLiteral("PON"), true);
    if (!m_main->initApp(QStringList()))
        return false;
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->startView(QStringLiteral("ROZIdiveMainWindow"));
    if (m_main->view()->status() != QQuickView::Ready)
        return false;
    m_main->view()->requestActivate();
    if (!QTest::qWaitForWindowActive(m_main->view()))
        return false;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QQuickItem *shown = view(QStringLiteral("ponMeasurementView"));
        if (shown && shown->isVisible())
            return true;
        QTest::qWait(20);
    }
    return false;
}

void tst_GuiPonWatt::cleanupTestCase()
{
    deleteGui();
    delete m_capture;
    stopTestProcess(m_pon, 5000);
    DBusConnector::releaseInstance();
}

// ---- container tables ------------------------------------------------------------------------

void tst_GuiPonWatt::descriptorSplit_data()
{
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("fiberID");
    QTest::addColumn<QString>("internalID");
    QTest::newRow("dots in the fiber id") << "F1.2.7" << "F1.2" << "7";
    QTest::newRow("one dot") << "Fiber7.000001" << "Fiber7" << "000001";
    QTest::newRow("no dot") << "F12" << "F12" << "F12";
    QTest::newRow("leading dot") << ".5" << "" << "5";
    QTest::newRow("trailing dot") << "A." << "A" << "";
}

void tst_GuiPonWatt::descriptorSplit()
{
    QFETCH(QString, descriptor);
    QFETCH(QString, fiberID);
    QFETCH(QString, internalID);
    QString fiber, internal;
    ROZIdiveSetupContainer::splitDescriptor(descriptor, fiber, internal);
    QCOMPARE(fiber, fiberID);
    QCOMPARE(internal, internalID);
}

void tst_GuiPonWatt::storedRecord_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("row"); // wlen, powerDbm, powerDb, powerWatt, reference, passStat, thrsName, over, pass, warn, timeStamp
    const QString rest = QStringLiteral(";/SENS_THRS_NAME,Field A;/SENS_POW_REF_WLEN,-12.3;/SENS_THRS_OVER_WLEN,-10;"
                                        "/SENS_THRS_PASS_WLEN,-20;/SENS_THRS_WARN_WLEN,-25.5;/POW_THRS_EVAL_WLEN,1,PASS,1;"
                                        "TIMESTAMP,2026-12-17T14:35:07");
    const QStringList thresholds{"-12.30", "PASS", "Field A", "-10.00", "-20.00", "-25.50"};
    //                            answer                                                             row
    QTest::newRow("status 1") << "/SENS_WLEN,1310;/POW_DBM_WLEN,-17,1,t;/POW_DB_WLEN,-4.7,1;/POW_WATT_WLEN,1.99526e-05,1" + rest
                              << (QStringList{"1310", "-17.00", "-04.70", "19.95 uW"} + thresholds + QStringList{"14:35:07 --"});
    QTest::newRow("status 2 hides the values") << "/SENS_WLEN,1490;/POW_DBM_WLEN,-70,2;/POW_DB_WLEN,-4.7,1;/POW_WATT_WLEN,1e-10,1" + rest
                                               << (QStringList{"1490", "LOW", "LOW", "LOW"} + thresholds + QStringList{"14:35:07 --"});
    QTest::newRow("status 3") << "/SENS_WLEN,1550;/POW_DBM_WLEN,38,3" + rest
                              << (QStringList{"1550", "HIGH", "HIGH", "HIGH"} + thresholds + QStringList{"14:35:07 --"});
    QTest::newRow("status 0") << "/SENS_WLEN,1310;/POW_DBM_WLEN,0,0" + rest
                              << (QStringList{"1310", "--", "--", "--"} + thresholds + QStringList{"14:35:07 --"});
    QTest::newRow("no power record, no time stamp") << "/SENS_WLEN,1310"
                                                   << QStringList{"1310", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--"};
    QTest::newRow("later record counts, no number is 0") << "/SENS_WLEN,1310;/SENS_WLEN,1490;/SENS_POW_REF_WLEN,abc"
                                                        << QStringList{"1490", "--", "--", "--", "+00.00", "--", "--", "--", "--", "--", "--"};
    QTest::newRow("missing fields") << "/SENS_WLEN;/POW_DBM_WLEN,-17;/POW_THRS_EVAL_WLEN,1"
                                    << QStringList{"--", "--", "--", "--", "--", "--", "--", "--", "--", "--", "--"};
}

// A row from the answer of ":STOR:RD?"; the date format is empty here (the system stand-in has
// none), so the date part reads "--".
void tst_GuiPonWatt::storedRecord()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, row);
    QScopedPointer<StorageElement> element(ROZIdiveSetupContainer::rowFromRecord(answer, QString(), true));
    const QStringList got{element->wlen(), element->powerDbm(), element->powerDb(), element->powerWatt(),
                          element->reference(), element->passStat(), element->thrsName(), element->thrsOver(),
                          element->thrsPass(), element->thrsWarn(), element->timeStamp()};
    QCOMPARE(got.mid(0, 10), row.mid(0, 10));
    QCOMPARE(got.at(10).section(' ', 0, 0), row.at(10).section(' ', 0, 0));
    QVERIFY(!element->selected());
}

// Levels read as level texts, a text that is no number is sent as 0, the unit texts signal only
// a change.
void tst_GuiPonWatt::setupProperties_levelsAndUnitTexts()
{
    QSignalSpy refChanged(m_setup, &ROZIdiveSetupContainer::referenceWlen1Changed);
    m_setup->setReferenceWlen1(QStringLiteral("-12.3"));
    QTRY_COMPARE(m_setup->referenceWlen1(), QStringLiteral("-12.30"));
    QTRY_VERIFY(refChanged.count() >= 1);
    for (const char *text : {"abc", "inf", "nan"}) {
        m_setup->setReferenceWlen1(QStringLiteral("-5"));
        QTRY_COMPARE(m_setup->referenceWlen1(), QStringLiteral("-05.00"));
        m_setup->setReferenceWlen1(QString::fromLatin1(text));
        QTRY_COMPARE(call(QStringLiteral("/SENS_POW_REF_WLEN1"), QStringLiteral("getValue")).toDouble(), 0.0);
        QCOMPARE(m_setup->referenceWlen1(), QStringLiteral("+00.00"));
    }
    QCOMPARE(m_setup->referenceWlen1Min(), -60.0);
    QCOMPARE(m_setup->referenceWlen1Max(), 10.0);
    QCOMPARE(m_setup->referenceWlen2Min(), -55.0);
    QCOMPARE(m_setup->wlenNumber(), 3);
    QCOMPARE((QList<int>{m_setup->wlen1(), m_setup->wlen2(), m_setup->wlen3()}), (QList<int>{1310, 1490, 1550}));

    m_setup->setVisiblePowerUnitWlen1(QStringLiteral("dBm"));
    QSignalSpy unitChanged(m_setup, &ROZIdiveSetupContainer::visiblePowerUnitWlen1Changed);
    m_setup->setVisiblePowerUnitWlen1(QStringLiteral("dBm"));
    QCOMPARE(unitChanged.count(), 0);
    m_setup->setVisiblePowerUnitWlen1(QStringLiteral("uW"));
    QCOMPARE(unitChanged.count(), 1);

    QSignalSpy hideChanged(m_setup, &ROZIdiveSetupContainer::storageHideTimeChanged);
    m_setup->setStorageHideTime(true);
    QTRY_COMPARE(hideChanged.count(), 1);
    QVERIFY(m_setup->storageHideTime());
    m_setup->setStorageHideTime(false);
    QTRY_COMPARE(hideChanged.count(), 2);
}

void tst_GuiPonWatt::menus_followWavelengthsAndSets()
{
    m_setup->setReferenceWlen2(QStringLiteral("-12.3"));
    QTRY_COMPARE(m_setup->moreMenuSelectionModel().value(3)->property("value").toString(), QStringLiteral("-12.30 dBm"));
    const QList<QObject *> menu = m_setup->moreMenuSelectionModel();
    QStringList names, types;
    for (QObject *entry : menu) {
        names << entry->property("selectionName").toString();
        types << entry->property("buttonType").toString();
    }
    QCOMPARE(names, (QStringList{"Threshold Set", "Edit Threshold Sets", "Reference 1310 nm", "Reference 1490 nm",
                                 "Reference 1550 nm", "Measurement Data", "Info"}));
    QCOMPARE(types, (QStringList{"enum", "more", "double", "double", "double", "more", "more"}));
    QCOMPARE(menu.first()->property("value").toString(), QStringLiteral("default"));

    QSignalSpy sets(m_setup, &ROZIdiveSetupContainer::thrsSelectionModelChanged);
    m_actions->SaveThrs(QStringLiteral("Route 9"));
    QTRY_COMPARE(sets.count(), 1);
    QStringList setNames;
    for (QObject *entry : m_setup->thrsSelectionModel()) {
        setNames << entry->property("selectionName").toString();
        QCOMPARE(entry->property("buttonType").toString(), QStringLiteral("enumEntry"));
        QCOMPARE(entry->property("value").toString(), entry->property("selectionName").toString());
    }
    setNames.sort();
    QCOMPARE(setNames, (QStringList{"Route 9", "default"}));
    m_actions->DeleteThrs(QStringLiteral("Route 9"));
    QTRY_COMPARE(m_setup->thrsSelectionModel().size(), 1);
}

// ---- the measurement view --------------------------------------------------------------------

void tst_GuiPonWatt::measurementView_showsScriptedPower()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("-17.00"), 10000);
    // Less the head's calibration factors of 1490 nm (0.3 dB) and 1550 nm (0.2 dB).
    QTRY_COMPARE(levelText(2), QStringLiteral("-20.30"));
    QTRY_COMPARE(levelText(3), QStringLiteral("-14.20"));
    QTRY_COMPARE(unitText(1), QStringLiteral("dBm"));
    QCOMPARE(object(QStringLiteral("wavelengthLabel2"))->property("wavelength").toString(), QStringLiteral("1490 nm"));
    QCOMPARE(object(QStringLiteral("wavelengthLabel3"))->property("ponLocation").toString(), QStringLiteral("RF Video"));
    // Three rows share the area between the status bar and the keys.
    const qreal rowHeight = view(QStringLiteral("powerLevelLabel1"))->height();
    QCOMPARE(view(QStringLiteral("wavelengthLabel1"))->width(), 120.0);
    QCOMPARE(view(QStringLiteral("powerLevelLabel1"))->width(), 200.0);
    QVERIFY(qAbs(rowHeight * 3 - (240 - 23 - 36)) < 1.0);
    grab(QStringLiteral("01-measurement-dbm"));
    // The head's power moves, the view follows.
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -8")), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("-08.00"), 10000);
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set power 1 -17")), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("-17.00"), 10000);
}

void tst_GuiPonWatt::modeKeys_switchUnitsAndModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("key"); // soft key pressed
    QTest::addColumn<QString>("newMode");
    QTest::addColumn<QString>("newUnit");
    QTest::addColumn<QString>("level1");
    QTest::addColumn<QString>("unit1");
    //                               mode         unit     key            new mode     new unit  level 1    unit
    QTest::newRow("dBm to watt") << "Absolute" << "dBm" << "button1Click" << "Absolute" << "Watt" << "19.95" << "uW";
    QTest::newRow("watt to dBm") << "Absolute" << "Watt" << "button1Click" << "Absolute" << "dBm" << "-17.00" << "dBm";
    QTest::newRow("relative back to watt") << "Relative" << "Watt" << "button1Click" << "Absolute" << "Watt" << "19.95" << "uW";
    QTest::newRow("dB key") << "Absolute" << "dBm" << "button2Click" << "Relative" << "dBm" << "-07.00" << "dB";
    QTest::newRow("pass/fail key") << "Absolute" << "dBm" << "button3Click" << "PassFail" << "dBm" << "FAIL" << "";
    QTest::newRow("pass/fail back to dBm") << "PassFail" << "dBm" << "button1Click" << "Absolute" << "dBm" << "-17.00" << "dBm";
}

// The references are -10 dBm here, so relative mode shows -17 - -10.
void tst_GuiPonWatt::modeKeys_switchUnitsAndModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(QString, key);
    QFETCH(QString, newMode);
    QFETCH(QString, newUnit);
    QFETCH(QString, level1);
    QFETCH(QString, unit1);
    m_setup->setReferenceWlen1(QStringLiteral("-10"));
    setMode(mode, unit);
    click(measurementView(), qPrintable(key));
    QTRY_COMPARE(m_setup->measMode(), newMode);
    QTRY_COMPARE(m_setup->powerUnit(), newUnit);
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), level1, 5000);
    QTRY_COMPARE(unitText(1), unit1);
    if (newMode == QLatin1String("PassFail")) {
        QCOMPARE(measurementView()->property("titleText").toString(), QStringLiteral("Set: default"));
        QTRY_COMPARE(object(QStringLiteral("wavelengthLabel1"))->property("detailText").toString(), QStringLiteral("Pow: -17.00 dBm"));
        grab(QStringLiteral("04-measurement-passfail"));
    } else if (newMode == QLatin1String("Relative")) {
        QCOMPARE(object(QStringLiteral("wavelengthLabel1"))->property("detailText").toString(), QStringLiteral("Ref: -10.00 dBm"));
        QVERIFY(measurementView()->property("button2Disabled").toBool());
        grab(QStringLiteral("03-measurement-relative"));
    } else if (newUnit == QLatin1String("Watt")) {
        grab(QStringLiteral("02-measurement-watt"));
    }
}

// The reference command fails while a wavelength has no valid reading: the view stays absolute.
void tst_GuiPonWatt::absToRef_refusedKeepsAbsolute()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    const auto restore = qScopeGuard([] { KernelDriverSimulator::control(QStringLiteral("pon_drv clear reading 2")); });
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set reading 2 0 0")), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(2), QStringLiteral("--"), 10000);
    click(measurementView(), "button4Click");
    QCOMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv clear reading 2")), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(2), QStringLiteral("-20.30"), 10000);
    // With every reading valid it takes the references and shows 0 dB.
    click(measurementView(), "button4Click");
    QTRY_COMPARE(m_setup->measMode(), QStringLiteral("Relative"));
    QTRY_COMPARE(m_setup->referenceWlen2(), QStringLiteral("-20.30"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(2), QStringLiteral("+00.00"), 5000);
}

void tst_GuiPonWatt::enterKey_cyclesStates()
{
    setMode(QStringLiteral("PassFail"), QStringLiteral("Watt"));
    view(QStringLiteral("ponMeasurementView"))->forceActiveFocus();
    const QList<QPair<QString, QString>> cycle{{"Absolute", "dBm"}, {"Absolute", "Watt"}, {"Relative", "Watt"},
                                               {"PassFail", "Watt"}, {"Absolute", "dBm"}};
    for (const auto &step : cycle) {
        key(Qt::Key_Return);
        QTRY_COMPARE(m_setup->measMode(), step.first);
        QTRY_COMPARE(m_setup->powerUnit(), step.second);
    }
}

void tst_GuiPonWatt::resultTexts_perStatus_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reading"); // range and ADC value of wavelength 1
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownUnit");
    //                                       mode          unit      reading    text     unit
    QTest::newRow("over range, watt")    << "Absolute" << "Watt" << "1 65535" << "HIGH" << "mW";
    QTest::newRow("over range, dBm")     << "Absolute" << "dBm" << "1 65535" << "HIGH" << "dBm";
    QTest::newRow("over range, relative") << "Relative" << "Watt" << "1 65535" << "HIGH" << "dB";
    QTest::newRow("under range, dBm")    << "Absolute" << "dBm" << "4 1" << "LOW" << "dBm";
    QTest::newRow("invalid keeps unit")  << "Absolute" << "dBm" << "0 0" << "--" << "dBm";
}

void tst_GuiPonWatt::resultTexts_perStatus()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(QString, reading);
    QFETCH(QString, text);
    QFETCH(QString, shownUnit);
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(m_results->powerLevelWlen1(), QStringLiteral("-17.00"), 5000);
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), QStringLiteral("dBm"));
    setMode(mode, unit);
    // The head goes back to its input power whatever the outcome.
    const auto restore = qScopeGuard([] { KernelDriverSimulator::control(QStringLiteral("pon_drv clear reading 1")); });
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv set reading 1 ") + reading), QStringLiteral("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(m_results->powerLevelWlen1(), text, 10000);
    QCOMPARE(m_setup->visiblePowerUnitWlen1(), shownUnit);
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("pon_drv clear reading 1")), QStringLiteral("OK"));
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(m_results->powerLevelWlen1(), QStringLiteral("-17.00"), 10000);
}

// The more menu's reference entry opens the input with the limits; OK writes the reference.
void tst_GuiPonWatt::referenceInput_fromMoreMenu()
{
    setMode(QStringLiteral("Relative"), QStringLiteral("dBm"));
    click(measurementView(), "button5Click");
    grab(QStringLiteral("05-more-menu"));
    QObject *moreMenu = measurementView()->findChild<QObject *>(QStringLiteral("moreMenu"));
    QVERIFY(QMetaObject::invokeMethod(moreMenu, "choose", Q_ARG(QVariant, 2)));
    QObject *input = object(QStringLiteral("inputDialog"));
    QCOMPARE(input->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(input->property("inputLabelText").toString(), QStringLiteral("Reference 1310 nm [dBm]"));
    QCOMPARE(input->property("min").toDouble(), -60.0);
    QCOMPARE(input->property("max").toDouble(), 10.0);
    input->setProperty("inputText", QStringLiteral("-15.5"));
    grab(QStringLiteral("06-reference-input"));
    key(Qt::Key_Return);
    QCOMPARE(input->property("status").toString(), QStringLiteral("closed"));
    QTRY_COMPARE(m_setup->referenceWlen1(), QStringLiteral("-15.50"));
    // The more menu comes back after the input; the results follow once it is closed.
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    key(Qt::Key_B);
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("closed"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("-01.50"), 5000);
    // A tap on a wavelength opens the input only in relative mode.
    QVERIFY(QMetaObject::invokeMethod(measurementView(), "wavelengthClicked", Q_ARG(QVariant, 2)));
    QCOMPARE(input->property("status").toString(), QStringLiteral("open"));
    key(Qt::Key_B);
    QCOMPARE(input->property("status").toString(), QStringLiteral("closed"));
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE(measurementView()->property("measMode").toString(), QStringLiteral("Absolute"));
    QVERIFY(QMetaObject::invokeMethod(measurementView(), "wavelengthClicked", Q_ARG(QVariant, 2)));
    QCOMPARE(input->property("status").toString(), QStringLiteral("closed"));
}

// ---- storage ---------------------------------------------------------------------------------

// S stores the present results under the project's label (one result per wavelength); the
// stored-result table shows them.
void tst_GuiPonWatt::store_findsResultInStorageView()
{
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(call(QStringLiteral("/STOR_AVLB"), QStringLiteral("getValue")).toBool(), true, 10000);
    QTRY_VERIFY(m_setup->storageAvailable());
    QObject *store = object(QStringLiteral("saveDataInputDialog"));
    view(QStringLiteral("ponMeasurementView"))->forceActiveFocus();
    key(Qt::Key_S);
    QCOMPARE(store->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(store->property("label").toString(), QStringLiteral("Fiber7"));
    key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->storageModel().size(), 3, 10000);
    // The summary shows the stored label and closes by itself.
    QTRY_COMPARE_WITH_TIMEOUT(store->property("summary").toBool() && store->property("status").toString() == QLatin1String("open"),
                              true, 10000);
    grab(QStringLiteral("07-stored-summary"));
    QTRY_COMPARE_WITH_TIMEOUT(store->property("status").toString(), QStringLiteral("closed"), 10000);
    // The view's own title is back after the dialogs.
    QCOMPARE(measurementView()->property("statusBarTitleText").toString(), measurementView()->property("titleText").toString());
    QStringList wavelengths;
    for (QObject *row : m_setup->storageModel()) {
        QCOMPARE(row->property("fiberID").toString(), QStringLiteral("Fiber7"));
        wavelengths << row->property("wlen").toString();
    }
    wavelengths.sort();
    QCOMPARE(wavelengths, (QStringList{"1310", "1490", "1550"}));

    chooseMore(5); // Measurement Data
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("measurementStorageSubView")) && view(QStringLiteral("measurementStorageSubView"))->isVisible(), 5000);
    QObject *table = object(QStringLiteral("storageTable"));
    QTRY_COMPARE(table->property("count").toInt(), 3);
    QCOMPARE(table->property("currentIndex").toInt(), 0);
    QObject *row1310 = nullptr;
    for (QObject *row : m_setup->storageModel())
        if (row->property("wlen").toString() == QLatin1String("1310"))
            row1310 = row;
    QVERIFY(row1310);
    QCOMPARE(row1310->property("powerDbm").toString(), QStringLiteral("-17.00"));
    QCOMPARE(row1310->property("powerWatt").toString(), QStringLiteral("19.95 uW"));
    QCOMPARE(row1310->property("thrsName").toString(), QStringLiteral("default"));
    QCOMPARE(row1310->property("reference").toString(), QStringLiteral("-15.50"));
    QVERIFY(row1310->property("timeStamp").toString() != QLatin1String("--"));
    grab(QStringLiteral("08-storage"));
}

void tst_GuiPonWatt::storageModel_addDelAndUnknownAction()
{
    const QList<QObject *> before = m_setup->storageModel();
    QCOMPARE(before.size(), 3);
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    // Out of range and unknown: nothing changes, nothing is announced.
    m_setup->updateStorageModel(QStringLiteral("del"), 2, 2, {});
    m_setup->updateStorageModel(QStringLiteral("rename"), 0, 1, {});
    QCOMPARE(m_setup->storageModel(), before);
    QCOMPARE(changed.count(), 0);
    // Two descriptors added at 0 come first, in their order; a missing one is skipped.
    const QStringList names = m_setup->storageNames();
    QCOMPARE(names.size(), 3);
    m_setup->updateStorageModel(QStringLiteral("add"), 0, 3, {names.at(2), QStringLiteral("Nowhere.000009"), names.at(0)});
    QCOMPARE(changed.count(), 1);
    const QList<QObject *> after = m_setup->storageModel();
    QCOMPARE(after.size(), 5);
    QCOMPARE(after.mid(2), before);
    QCOMPARE(after.at(0)->property("internalID").toString(), names.at(2).section('.', -1));
    QCOMPARE(after.at(1)->property("internalID").toString(), names.at(0).section('.', -1));
    // Removing rows 0 and 1 keeps the others.
    m_setup->updateStorageModel(QStringLiteral("del"), 0, 2, {});
    QCOMPARE(m_setup->storageModel(), before);
    QCOMPARE(changed.count(), 2);
}

void tst_GuiPonWatt::storageView_columnsAndDetail()
{
    QObject *storage = object(QStringLiteral("measurementStorageSubView"));
    QVERIFY(storage);
    QCOMPARE(storage->property("contentWidth").toReal(), 1630.0);
    // The column menu hides a column through its setting.
    QVERIFY(QMetaObject::invokeMethod(storage, "showHideMenu"));
    QObject *hideMenu = storage->findChild<QObject *>(QStringLiteral("hideMenu"));
    QCOMPARE(hideMenu->property("status").toString(), QStringLiteral("open"));
    grab(QStringLiteral("09-storage-columns"));
    for (int i = 0; i < 11; ++i) {
        QVERIFY(QMetaObject::invokeMethod(hideMenu, "choose", Q_ARG(QVariant, i)));
    }
    QTRY_COMPARE(storage->property("contentWidth").toReal(), 180.0);
    QVERIFY(m_setup->storageHideThrsWarn());
    for (int i = 0; i < 11; ++i)
        QVERIFY(QMetaObject::invokeMethod(hideMenu, "choose", Q_ARG(QVariant, i)));
    QTRY_COMPARE(storage->property("contentWidth").toReal(), 1630.0);
    // Back from the column menu leads to the view's more menu.
    QVERIFY(QMetaObject::invokeMethod(hideMenu, "back"));
    QCOMPARE(hideMenu->property("status").toString(), QStringLiteral("closed"));
    QObject *storageMore = storage->findChild<QObject *>(QStringLiteral("moreMenu"));
    QCOMPARE(storageMore->property("status").toString(), QStringLiteral("open"));
    QVERIFY(QMetaObject::invokeMethod(storageMore, "close"));

    // No row marked: the current row is shown.
    view(QStringLiteral("measurementStorageSubView"))->forceActiveFocus();
    QVERIFY(QMetaObject::invokeMethod(storage, "showMeasurements"));
    QObject *dialog = object(QStringLiteral("measDataDialog"));
    QCOMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QObject *first = m_setup->storageModel().first();
    QCOMPARE(dialog->property("fiberIDText").toString(),
             QStringLiteral("FiberID: Fiber7\n\u03bb [nm]: %1\nPower [dBm]: %2\nPower [Watt]: %3\nPower [dB]: %4\nReference [dBm]: %5\n")
                 .arg(first->property("wlen").toString(), first->property("powerDbm").toString(),
                      first->property("powerWatt").toString(), first->property("powerDb").toString(),
                      first->property("reference").toString()));
    grab(QStringLiteral("10-storage-detail"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "cancel"));
    QCOMPARE(dialog->property("status").toString(), QStringLiteral("closed"));
    view(QStringLiteral("measurementStorageSubView"))->forceActiveFocus();
    // Marking the current row with Return.
    key(Qt::Key_Return);
    QVERIFY(first->property("selected").toBool());
    QCOMPARE(storage->property("selectedMeasurementModelIndexes").toList().size(), 1);
    key(Qt::Key_Return);
    QVERIFY(!first->property("selected").toBool());
    QVERIFY(QMetaObject::invokeMethod(storage, "switchBack"));
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
}

// ---- thresholds ------------------------------------------------------------------------------

void tst_GuiPonWatt::thresholdEditor_changesVerdictColour()
{
    setMode(QStringLiteral("PassFail"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("FAIL"), 5000);
    QObject *level1 = object(QStringLiteral("powerLevelLabel1"))->findChild<QObject *>(QStringLiteral("levelText"));
    QCOMPARE(level1->property("color").value<QColor>(), QColor("red"));

    chooseMore(1); // Edit Threshold Sets
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("thresholdSetSubView")) && view(QStringLiteral("thresholdSetSubView"))->isVisible(), 5000);
    QObject *editor = object(QStringLiteral("thresholdSetSubView"));
    QCOMPARE(editor->property("titleText").toString(), QStringLiteral("Set: default"));
    QObject *input = object(QStringLiteral("inputDialog"));
    // Warn, pass and over of 1310 nm, each through its button and the input dialog.
    const QList<QPair<QString, QString>> edits{{"thrsWarnWlen1", "-30"}, {"thrsPassWlen1", "-20"}, {"thrsOverWlen1", "-10"}};
    for (const auto &edit : edits) {
        QObject *button = childItem(view(QStringLiteral("thresholdSetSubView")), edit.first);
        QVERIFY2(button, qPrintable(edit.first));
        QVERIFY(QMetaObject::invokeMethod(button, "buttonClick"));
        QCOMPARE(input->property("status").toString(), QStringLiteral("open"));
        input->setProperty("inputText", edit.second);
        key(Qt::Key_Return);
        QCOMPARE(input->property("status").toString(), QStringLiteral("closed"));
    }
    QTRY_COMPARE(m_setup->thrsOverWlen1(), QStringLiteral("-10.00"));
    QTRY_COMPARE(childItem(view(QStringLiteral("thresholdSetSubView")), QStringLiteral("thrsPassWlen1"))->property("buttonText").toString(),
                 QStringLiteral("-20.00"));
    grab(QStringLiteral("11-threshold-editor"));
    key(Qt::Key_B); // saves the set and goes back
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("PASS"), 5000);
    QCOMPARE(level1->property("color").value<QColor>(), QColor("green"));
    grab(QStringLiteral("12-measurement-pass"));

    m_setup->setThrsPassWlen1(QStringLiteral("-15"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("WARN"), 5000);
    QCOMPARE(level1->property("color").value<QColor>(), QColor("yellow"));
    m_setup->setThrsOverWlen1(QStringLiteral("-18"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("OVER"), 5000);
    QCOMPARE(level1->property("color").value<QColor>(), QColor("red"));
    grab(QStringLiteral("13-measurement-over"));
    // The saved set still holds the edits made in the editor.
    const QString saved = QString::fromUtf8(m_root.readFile(QStringLiteral("/norv/datafs/external/PON/settings/ThrsSet_default.xml")));
    QVERIFY2(saved.contains(QLatin1String("over=\"-10\" pass=\"-20\" warn=\"-30\"")), qPrintable(saved));
}

// The more menu from its button, to the stored results with the keys and back with B: the menu
// is back with the keys, B closes it, and Home leaves no menu open behind.
void tst_GuiPonWatt::moreMenu_keysAfterSubView()
{
    QObject *moreMenu = measurementView()->findChild<QObject *>(QStringLiteral("moreMenu"));
    auto *menuItem = qobject_cast<QQuickItem *>(moreMenu);
    click(measurementView(), "button5Click");
    QCOMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    QCOMPARE(moreMenu->property("currentIndex").toInt(), 5);
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("measurementStorageSubView"))
                                 && view(QStringLiteral("measurementStorageSubView"))->isVisible(), 5000);
    key(Qt::Key_B);
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    QTRY_VERIFY(menuItem->hasActiveFocus());
    const int index = moreMenu->property("currentIndex").toInt();
    key(Qt::Key_Down);
    QCOMPARE(moreMenu->property("currentIndex").toInt(), index + 1);
    key(Qt::Key_B);
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("closed"));
    QCOMPARE(m_setup->visibleApp(), QStringLiteral("PON"));
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->hasActiveFocus());

    // Home with the menu open goes home; shown again, the view has no menu open.
    click(measurementView(), "button5Click");
    QCOMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    key(Qt::Key_H);
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("SYSTEM"));
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("closed"));
    m_setup->setVisibleApp(QStringLiteral("PON"));
    QTRY_COMPARE(m_setup->visibleApp(), QStringLiteral("PON"));
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->hasActiveFocus());
}

void tst_GuiPonWatt::views_textFitsItsBox_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("more"); // more-menu entry that opens the view, -1 the measurement view
    QTest::addColumn<QString>("name");
    QTest::newRow("measurement absolute") << "Absolute" << -1 << "ponMeasurementView";
    QTest::newRow("measurement pass/fail") << "PassFail" << -1 << "ponMeasurementView";
    QTest::newRow("measurement relative") << "Relative" << -1 << "ponMeasurementView";
    QTest::newRow("threshold editor") << "PassFail" << 1 << "thresholdSetSubView";
    QTest::newRow("stored results") << "Absolute" << 5 << "measurementStorageSubView";
    QTest::newRow("info") << "Absolute" << 6 << "ponInfoView";
}

// Every text of the views fits its box, is not cut and overlaps no other text.
void tst_GuiPonWatt::views_textFitsItsBox()
{
    QFETCH(QString, mode);
    QFETCH(int, more);
    QFETCH(QString, name);
    setMode(mode, QStringLiteral("dBm"));
    if (more >= 0)
        chooseMore(more);
    QTRY_VERIFY_WITH_TIMEOUT(view(name) && view(name)->isVisible(), 5000);
    QTest::qWait(1000); // the back arrow of a subview shows for 800 ms
    grab(QStringLiteral("layout-") + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-"));
    // Fiber ids are elided in their column by design.
    const QStringList faults = TextLayoutCheck::screenFaults(m_main->view()->contentItem(), m_main->view()->grabWindow(), {QStringLiteral("fiberIdText")},
                                                                 TextLayoutCheck::frameworkLabels(), true);
    if (more >= 0) {
        key(Qt::Key_B);
        QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
        backToView();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_GuiPonWatt::verdictAndEditorTexts_contrast_data()
{
    QTest::addColumn<QString>("text");      // what the text item shows
    QTest::addColumn<QString>("designed");  // a colour the view's design gives it ("" none)
    // Threshold editor buttons: black on their light grey, also when highlighted.
    QTest::newRow("editor value") << "editor" << "#000000";
    QTest::newRow("editor value highlighted") << "editor highlighted" << "#000000";
    // Verdicts and levels of the measurement view: designed colours, measured and reported.
    QTest::newRow("level number") << "number" << "black";
    QTest::newRow("verdict PASS") << "PASS" << "green";
    QTest::newRow("verdict FAIL") << "FAIL" << "red";
    QTest::newRow("verdict WARN") << "WARN" << "yellow";
}

// The contrast of texts as drawn: at least 4.5:1 (WCAG 2 AA) where the view's design leaves the
// colour open; where the design fixes it, the drawn colour is the designed one and the ratio is
// reported.
void tst_GuiPonWatt::verdictAndEditorTexts_contrast()
{
    QFETCH(QString, text);
    QFETCH(QString, designed);
    QQuickItem *shown = nullptr;
    bool designFixesColour = false;
    if (text.startsWith(QLatin1String("editor"))) {
        chooseMore(1);
        QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("thresholdSetSubView"))->isVisible(), 5000);
        QQuickItem *button = childItem(view(QStringLiteral("thresholdSetSubView")),
                                       text.endsWith(QLatin1String("highlighted")) ? QStringLiteral("thrsOverWlen1")
                                                                                     : QStringLiteral("thrsPassWlen1"));
        QVERIFY(button);
        QTRY_COMPARE(button->property("highlighted").toBool(), text.endsWith(QLatin1String("highlighted")));
        shown = childItem(button, QStringLiteral("buttonText"));
    } else {
        setMode(text == QLatin1String("number") ? QStringLiteral("Absolute") : QStringLiteral("PassFail"),
                QStringLiteral("dBm"));
        // Thresholds around the head's power of 1310 nm (between -18 and -15 dBm).
        const QMap<QString, QStringList> sets{{"PASS", {"-10", "-20", "-30"}}, {"WARN", {"-10", "-15", "-30"}},
                                              {"FAIL", {"-5", "-6", "-7"}}, {"number", {"-10", "-20", "-30"}}};
        const QStringList t = sets.value(text);
        for (int i = 0; i < 2; ++i) {
            m_setup->setThrsWarnWlen1(t.at(2));
            m_setup->setThrsPassWlen1(t.at(1));
            m_setup->setThrsOverWlen1(t.at(0));
            QTest::qWait(100);
        }
        if (text != QLatin1String("number"))
            QTRY_COMPARE_WITH_TIMEOUT(levelText(1), text, 5000);
        shown = qobject_cast<QQuickItem *>(object(QStringLiteral("powerLevelLabel1"))->findChild<QObject *>(QStringLiteral("levelText")));
        designFixesColour = text != QLatin1String("number");
    }
    QVERIFY(shown);
    QTest::qWait(300);
    const QImage image = m_main->view()->grabWindow();
    QColor drawn, background;
    const double ratio = TextLayoutCheck::drawnContrast(image, TextLayoutCheck::inkRect(shown).toAlignedRect(), &drawn, &background);
    qInfo().noquote() << QStringLiteral("%1: %2 on %3, %4:1").arg(QString::fromLatin1(QTest::currentDataTag()), drawn.name(),
                                                                  background.name()).arg(ratio, 0, 'f', 2);
    QCOMPARE(shown->property("color").value<QColor>(), QColor(designed));
    if (!designFixesColour)
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(drawn.name(), background.name()).arg(ratio)));
    if (text.startsWith(QLatin1String("editor"))) {
        key(Qt::Key_B);
        QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
        backToView();
    }
}

void tst_GuiPonWatt::thresholdEditor_saveAsAndDelete()
{
    chooseMore(1);
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("thresholdSetSubView"))->isVisible(), 5000);
    QObject *editor = object(QStringLiteral("thresholdSetSubView"));
    QObject *input = object(QStringLiteral("inputDialog"));
    QObject *info = object(QStringLiteral("thresholdInfoDialog"));
    // The name input (the system process checks names; its stand-in does not, so OK of the
    // view is called with the dialog's text): an existing name is refused with a message, an
    // empty one does nothing, a new one saves the set under it and selects it.
    const auto enterName = [&](const QString &name) {
        click(editor, "button2Click");
        QCOMPARE(input->property("status").toString(), QStringLiteral("open"));
        QCOMPARE(input->property("inputText").toString(), m_setup->thresholdSetName());
        QCOMPARE(input->property("type").toString(), QStringLiteral("text"));
        QVERIFY(input->property("disableSymbols").toBool());
        input->setProperty("inputText", name);
        QVERIFY(QMetaObject::invokeMethod(input, "close"));
        QVERIFY(QMetaObject::invokeMethod(editor, "dialogOkClicked"));
    };
    enterName(QStringLiteral("default"));
    QCOMPARE(info->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(info->property("infoText").toString(), QStringLiteral("Threshold Set default already exists!\n"));
    key(Qt::Key_Return);
    QCOMPARE(info->property("status").toString(), QStringLiteral("closed"));
    enterName(QString());
    QCOMPARE(info->property("status").toString(), QStringLiteral("closed"));
    enterName(QStringLiteral("FIELD_B"));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("FIELD_B"));
    QTRY_COMPARE(editor->property("titleText").toString(), QStringLiteral("Set: FIELD_B"));
    QVERIFY(QFile::exists(m_root.path(QStringLiteral("/norv/datafs/external/PON/settings/ThrsSet_FIELD_B.xml"))));
    // Delete asks first; the selected set goes and "default" is selected again.
    click(editor, "button3Click");
    QCOMPARE(info->property("infoText").toString(), QStringLiteral("Delete Threshold Set FIELD_B?"));
    grab(QStringLiteral("14-threshold-delete"));
    key(Qt::Key_Return);
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("default"));
    QCOMPARE(info->property("status").toString(), QStringLiteral("closed"));
    // Deleting "default" tells that it was set back to the initial values.
    click(editor, "button3Click");
    key(Qt::Key_Return);
    QCOMPARE(info->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(info->property("infoText").toString(), QStringLiteral("Threshold Set default has been replaced by initial values!"));
    QTRY_COMPARE(m_setup->thrsOverWlen1(), QStringLiteral("+00.00"));
    key(Qt::Key_Return);
    key(Qt::Key_B);
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
}

void tst_GuiPonWatt::thresholdEditor_refusalsAreShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blocked"); // the set's file is a folder: MeasPonWatt cannot write or remove it
    QTest::addColumn<bool>("refused");
    QTest::newRow("taken") << "Field north" << false << false;
    // The list of sets cannot hold a name with its field delimiter: MeasPonWatt answers without
    // an error, but lists no such set.
    QTest::newRow("field delimiter") << "Field, north" << false << true;
    QTest::newRow("path separator") << "North/South" << false << true;
    QTest::newRow("file cannot be written") << "Blocked" << true << true;
}

// A set that MeasPonWatt refuses to save or delete is not taken silently: the editor says so in
// its message and the active set stays what it was.
void tst_GuiPonWatt::thresholdEditor_refusalsAreShown()
{
    QFETCH(QString, name);
    QFETCH(bool, blocked);
    QFETCH(bool, refused);
    const QString settings = QStringLiteral("/norv/datafs/external/PON/settings/");
    if (blocked)
        QVERIFY(m_root.mkpath(settings + QStringLiteral("ThrsSet_") + name + QStringLiteral(".xml/inside")));
    chooseMore(1);
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("thresholdSetSubView"))->isVisible(), 5000);
    QObject *editor = object(QStringLiteral("thresholdSetSubView"));
    QObject *input = object(QStringLiteral("inputDialog"));
    QObject *info = object(QStringLiteral("thresholdInfoDialog"));
    const QString before = m_setup->thresholdSetName();

    click(editor, "button2Click");
    QCOMPARE(input->property("status").toString(), QStringLiteral("open"));
    input->setProperty("inputText", name);
    QVERIFY(QMetaObject::invokeMethod(input, "close"));
    QVERIFY(QMetaObject::invokeMethod(editor, "dialogOkClicked"));
    if (!refused) {
        // Taken: the set is listed and active under its whole name; then it goes again.
        QTRY_COMPARE(m_setup->thresholdSetName(), name);
        QVERIFY(m_setup->thrsNames().contains(name));
        QCOMPARE(info->property("status").toString(), QStringLiteral("closed"));
        click(editor, "button3Click");
        key(Qt::Key_Return);
        QTRY_COMPARE(m_setup->thresholdSetName(), before);
        QTRY_VERIFY(!m_setup->thrsNames().contains(name));
        QCOMPARE(info->property("status").toString(), QStringLiteral("closed"));
    } else {
        QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
        QCOMPARE(info->property("infoText").toString(), QStringLiteral("Threshold Set %1 could not be saved!").arg(name));
        grab(QStringLiteral("14-threshold-refused"));
        key(Qt::Key_Return);
        QCOMPARE(m_setup->thresholdSetName(), before);
        QVERIFY(!m_setup->thrsNames().contains(name));
    }

    if (blocked) {
        // A set whose file cannot be removed: the deletion is refused and said so.
        QVERIFY(QDir(m_root.path(settings + QStringLiteral("ThrsSet_") + name + QStringLiteral(".xml"))).removeRecursively());
        QVERIFY(m_actions->SaveThrs(name));
        m_setup->setThresholdSetName(name);
        QTRY_COMPARE(m_setup->thresholdSetName(), name);
        QVERIFY(QFile::remove(m_root.path(settings + QStringLiteral("ThrsSet_") + name + QStringLiteral(".xml"))));
        QVERIFY(m_root.mkpath(settings + QStringLiteral("ThrsSet_") + name + QStringLiteral(".xml/inside")));
        click(editor, "button3Click");
        key(Qt::Key_Return);
        QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
        QCOMPARE(info->property("infoText").toString(), QStringLiteral("Threshold Set %1 could not be deleted!").arg(name));
        key(Qt::Key_Return);
        QVERIFY(QDir(m_root.path(settings + QStringLiteral("ThrsSet_") + name + QStringLiteral(".xml"))).removeRecursively());
        m_setup->setThresholdSetName(before);
        QTRY_COMPARE(m_setup->thresholdSetName(), before);
    }
    key(Qt::Key_B);
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
}

void tst_GuiPonWatt::infoView_showsTopology()
{
    chooseMore(6);
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("ponInfoView")) && view(QStringLiteral("ponInfoView"))->isVisible(), 5000);
    QObject *picture = object(QStringLiteral("topologyPicture"));
    QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(picture->property("sourceSize").toSize(), QSize(320, 161));
    grab(QStringLiteral("15-info"));
    key(Qt::Key_B);
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
}

// A head of two wavelengths: two rows, the shorter more menu with its indexes moved up, and a
// threshold grid of two columns. MeasPonWatt starts anew on the changed calibration.
void tst_GuiPonWatt::twoWavelengthHead_shorterMenuAndGrid()
{
    deleteGui();
    m_pon.terminate();
    QVERIFY(m_pon.waitForFinished(10000));
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PONHEAD_SCRIPT), QStringLiteral("--root"),
                                                                    m_root.root(), QStringLiteral("--set"), QStringLiteral("wlNumb=2")}),
             0);
    QVERIFY(startMeasPon());
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control(QStringLiteral("pon_drv state")).startsWith(QLatin1String("holder=pon ")), 10000);
    QVERIFY(startGui());
    QCOMPARE(m_setup->wlenNumber(), 2);
    QCOMPARE(m_setup->moreMenuSelectionModel().size(), 6);
    QCOMPARE(m_setup->moreMenuSelectionModel().at(4)->property("selectionName").toString(), QStringLiteral("Measurement Data"));
    QObject *measurement = measurementView();
    QCOMPARE(measurement->property("reference3Index").toInt(), -1);
    QCOMPARE(measurement->property("measurementDataIndex").toInt(), 4);
    QCOMPARE(measurement->property("infoIndex").toInt(), 5);
    QVERIFY(qAbs(view(QStringLiteral("powerLevelLabel1"))->height() * 2 - (240 - 23 - 36)) < 1.0);
    QCOMPARE(view(QStringLiteral("powerLevelLabel3"))->opacity(), 0.0);
    QCOMPARE(view(QStringLiteral("wavelengthLabel3"))->opacity(), 0.0);
    setMode(QStringLiteral("Absolute"), QStringLiteral("dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(levelText(1), QStringLiteral("-17.00"), 10000);
    grab(QStringLiteral("16-two-wavelengths"));

    chooseMore(5); // Info, moved up by one
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("ponInfoView")) && view(QStringLiteral("ponInfoView"))->isVisible(), 5000);
    QVERIFY(QMetaObject::invokeMethod(object(QStringLiteral("ponInfoView")), "switchBack"));
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();

    chooseMore(1);
    QTRY_VERIFY_WITH_TIMEOUT(view(QStringLiteral("thresholdSetSubView")) && view(QStringLiteral("thresholdSetSubView"))->isVisible(), 5000);
    QQuickItem *editor = view(QStringLiteral("thresholdSetSubView"));
    QQuickItem *grid = childItem(editor, QStringLiteral("thresholdGrid"));
    QVERIFY(grid);
    QTRY_COMPARE(grid->property("columns").toInt(), 2);
    int shown = 0;
    for (QQuickItem *button : grid->childItems())
        shown += button->objectName().startsWith(QLatin1String("thrs")) && button->isVisible() ? 1 : 0;
    QCOMPARE(shown, 6);
    QCOMPARE(editor->property("columnWidth").toReal(), 320.0 / 4 + 320.0 / 8 - 1);
    grab(QStringLiteral("17-threshold-two-wavelengths"));
    QVERIFY(QMetaObject::invokeMethod(editor, "switchBack"));
    QTRY_VERIFY(view(QStringLiteral("ponMeasurementView"))->isVisible());
    backToView();
}

void tst_GuiPonWatt::noWarnings()
{
    QStringList warnings;
    for (const auto &message : m_capture->typedMessages())
        if (message.first == QtWarningMsg || message.first == QtCriticalMsg)
            warnings << message.second;
    QVERIFY2(warnings.filter(QStringLiteral("qrc:/")).isEmpty(), qPrintable(warnings.join('\n')));
}

// The window is drawn on an X server of its own.
INSTR_XVFB_TEST_MAIN(tst_GuiPonWatt, QGuiApplication)

#include "tst_guiponwatt.moc"
