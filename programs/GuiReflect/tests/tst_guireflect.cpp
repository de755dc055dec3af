#include "devdatamgrreturnloss.h"
#include "guiwindowfixture.h"
#include "measprocessfixture.h"
#include "powerlevelformatter.h"
#include "remotecommandinterface.h"
#include "returnlossactioncontainer.h"
#include "returnlossresultcontainer.h"
#include "returnlosssetupcontainer.h"
#include "xvfbtestmain.h"

#include <QApplication>
#include <QTest>

#include <cmath>
#include <limits>

// The return-loss GUI's window against the real return-loss meter on the test's bus, its
// simulated head lighting the fiber: laser switch and selection, normalizing on the open port,
// the live return loss of a set fiber-end reflectance, pass/fail tiles, the user calibration
// walked through its seven states while the test watches which laser the head lights, the limit
// table, the stored results with their calibration column and the info page. Every grab is
// checked for clipped and overlapping text; grabs go to <build>/test-artifacts/guireflect/.
class tst_GuiReflect : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_GuiReflect()
        : MeasProcessFixture("returnloss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void laserOff_thenOn();
    void laserSelectionMenu_listsTheLasers();
    void normalizingRefused_whileTheLaserIsOff();
    void normalizing_onTheOpenPort();
    void returnLoss_followsTheFiberEnd_data();
    void returnLoss_followsTheFiberEnd();
    void passFail_tiles();
    void strongReflection_showsLowAndFails();
    void userCalibration_throughItsStates();
    void userCalibration_savedOnlyWhenStored();
    void userCalibration_leftAndReopened();
    void lambdaTable_editsTheLimit();
    void storedResults_withTheCalibrationColumn();
    void infoPage_showsTheNormalizingValues();
    void noQmlWarnings();

private:
    QObject *object(const QString &name) const { return m_window.object(name); }
    QObject *measurementView() const { return object(QStringLiteral("returnLossMeasurementView")); }
    QObject *calibrationPage() const { return object(QStringLiteral("userCalibrationSubView")); }
    bool shown(const QString &name) const { return m_window.shown(name); }
    QString tileText(int n) const { return m_window.tileText(n); }
    QString calibrationText() const { return object("userCalibrationText")->property("text").toString(); }
    // The lasers the simulated head lights now (1-based).
    QList<int> litLasers() const
    {
        QList<int> lit;
        for (int n = 0; n < OpticsModel::Lasers; ++n)
            if (std::isfinite(optics.reflectedDbm(n)))
                lit << n + 1;
        return lit;
    }
    void grab(const QString &name, bool checkLayout = true, bool checkContrast = true)
    {
        const QString faults = m_window.grab(name, checkLayout, checkContrast);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    void press(const char *signal) { QVERIFY(QMetaObject::invokeMethod(measurementView(), signal)); }
    void tap(const QString &name) { QVERIFY2(m_window.tap(name), qPrintable(name)); }
    void key(int k) { QTest::keyClick(m_window.main->view(), Qt::Key(k)); }
    void openSubView(int index, const QString &name);
    void back(const QString &subView)
    {
        QVERIFY(QMetaObject::invokeMethod(object(subView), "switchBack"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("returnLossMeasurementView"), 10000);
    }
    void enterLevel(const QString &expectedLabel, const QString &level);
    void calibrateToSummary(const QString &level1, const QString &level2);

    GuiWindowFixture<ReturnLossActionContainer, ReturnLossSetupContainer, ReturnLossResultContainer> m_window;
    double m_termFactor = std::pow(10.0, -0.75) - 1e-6;
};

void tst_GuiReflect::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrReturnLoss head("/norv/calibfs/ConfigFile_returnloss.dat");
        head.setValue("measUpdTime", 350);
        head.setValue("refRFLT", m_termFactor);
        head.setValue("powValMax", 10.0);
        head.setValue("powValMin", -70.0);
    }
    optics.setReturnLossHead(true);
    optics.setFiberEndReflectanceDb(-std::numeric_limits<double>::infinity());
    QVERIFY(startSystem("4820/0815"));
    standIn.setQuiet("/APP_ID_VSBL", "", "RETURNLOSS");
    QVERIFY(startProgram("MeasReflect"));

    QVERIFY(m_window.open(QStringLiteral("RETURNLOSS"), QStringLiteral("ReturnLossMainWindow"), QStringLiteral("guireflect")));
    // The tiles' colours are the design's: the verdict colours and the grey wavelength, also on
    // the orange of a lit laser.
    m_window.contrastExempt = QStringList{QStringLiteral("powerText"), QStringLiteral("wavelengthText")};
    QTRY_VERIFY_WITH_TIMEOUT(measurementView() && qobject_cast<QQuickItem *>(measurementView())->isVisible(), 5000);
}

void tst_GuiReflect::cleanupTestCase()
{
    m_window.close();
    MeasProcessTest::stopProgram(process);
}

void tst_GuiReflect::openSubView(int index, const QString &name)
{
    QVERIFY(QMetaObject::invokeMethod(measurementView(), "switchSubView", Q_ARG(QVariant, index)));
    QTRY_VERIFY_WITH_TIMEOUT(shown(name), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown(name), 10000);
}

void tst_GuiReflect::laserOff_thenOn()
{
    QVERIFY(m_window.laserShownAs(false, "returnLossMeasurementView"));
    QCOMPARE(measurementView()->property("button3Text").toString(), QString("Normalizing"));
    QVERIFY(object("laserLabel1")->property("visible").toBool());
    QVERIFY(object("laserLabel2")->property("visible").toBool());
    QVERIFY(!object("laserLabel3")->property("visible").toBool());
    // one optical port: no output markers
    QVERIFY(!object("outputMarker1"));
    QTRY_COMPARE(tileText(1), QString("-- dB"));
    grab("01-laser-off");

    tap("laserArea");
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 5000);
    QTRY_VERIFY(m_window.laserShownAs(true, "returnLossMeasurementView"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window.tileMeasures(1), 10000);
    grab("02-laser-on");
}

// The menu is the loss test's (tested there): here it lists this meter's lasers.
void tst_GuiReflect::laserSelectionMenu_listsTheLasers()
{
    press("button2Click");
    QObject *menu = object("laserSelectionMenu");
    QTRY_COMPARE(menu->property("status").toString(), QString("open"));
    QStringList rows;
    for (QObject *row : m_window.setup->laserSelectionModel())
        rows << row->property("selectionName").toString() + (row->property("checked").toBool() ? "+" : "-");
    QCOMPARE(rows, (QStringList{"1310 nm+", "1550 nm+"}));
    grab("03-laser-selection", true, false);
    QVERIFY(QMetaObject::invokeMethod(menu, "close"));
    QTRY_COMPARE(menu->property("status").toString(), QString("closed"));
}

void tst_GuiReflect::normalizingRefused_whileTheLaserIsOff()
{
    tap("laserArea");
    QTRY_VERIFY_WITH_TIMEOUT(!optics.sequenceOn(), 5000);
    QTRY_COMPARE(measurementView()->property("button1Text").toString(), QString("Laser on"));
    const double reference = get("/SENS_POW_REF_WLEN1", "getValue").toDouble();
    press("button3Click");
    QObject *dialog = object("infoDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("infoText").toString(), QString("Normalizing not possible. Laser is off."));
    grab("04-normalizing-refused", false);
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QTRY_COMPARE(dialog->property("status").toString(), QString("closed"));
    QTest::qWait(200);
    QCOMPARE(dialog->property("status").toString(), QString("closed"));
    QCOMPARE(get("/SENS_POW_REF_WLEN1", "getValue").toDouble(), reference);
    // the store key with the laser off
    key(Qt::Key_S);
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("infoText").toString(), QString("Saving not possible. Laser is off."));
    QCOMPARE(object("saveDataInputDialog")->property("status").toString(), QString("closed"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QTRY_COMPARE(dialog->property("status").toString(), QString("closed"));
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 5000);
}

void tst_GuiReflect::normalizing_onTheOpenPort()
{
    // an open port: only the head's coupler reflects
    m_window.setup->setMeasMode("PassFail");
    QTRY_VERIFY(measurementView()->property("button5Disabled").toBool());
    press("button3Click");
    QObject *dialog = object("infoDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("infoText").toString(),
             QString("Normalizing open Port. For higher accuracy use a singlemode Mandrel!"));
    QVERIFY(dialog->property("showOkButton").toBool());
    grab("05-normalizing-prompt", false);
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QTRY_COMPARE(dialog->property("infoText").toString(), QString("Normalizing..."));
    QCOMPARE(dialog->property("status").toString(), QString("open"));
    QVERIFY(!dialog->property("showOkButton").toBool());
    grab("06-normalizing", false);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("status").toString() == "closed", 20000);
    QVERIFY(!get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool());
    // the coupler gives -60 dB of the laser's -3 dBm; setAbsToRef went back to dB
    for (const char *path : {"/SENS_POW_REF_WLEN1", "/SENS_POW_REF_WLEN2"})
        QVERIFY2(qAbs(get(path, "getValue").toDouble() + 63.0) < 0.05, path);
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), QString("Relative"));
    QVERIFY(measurementView()->property("button4Disabled").toBool());
}

void tst_GuiReflect::returnLoss_followsTheFiberEnd_data()
{
    QTest::addColumn<double>("reflectanceDb");
    QTest::newRow("-14.7 dB (connector in air)") << -14.7;
    QTest::newRow("-20 dB") << -20.0;
    QTest::newRow("-35 dB") << -35.0;
    QTest::newRow("-45 dB (averaged, below -40 dBm)") << -45.0;
}

// The tiles show the return loss of what the head measures: from the ADC words the simulated
// meter reports, the references taken and the termination powers in use.
void tst_GuiReflect::returnLoss_followsTheFiberEnd()
{
    QFETCH(double, reflectanceDb);
    optics.setFiberEndReflectanceDb(reflectanceDb);
    auto expected = [this](int n) {
        const double measuredDbm = 10.0 * std::log10(double(OpticsModel::adcForDbm(optics.reflectedDbm(n - 1)))) - 70.0;
        const double referenceDbm = get(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), "getValue").toDouble();
        const double terminationDbm = get("/CAL_VAL_WLEN", "getValue", {n - 1, n - 1}).toList().value(0).toDouble();
        auto mw = [](double dbm) { return std::pow(10.0, dbm / 10.0); };
        return -10.0 * std::log10(m_termFactor * (mw(measuredDbm) - mw(referenceDbm))
                                  / (mw(terminationDbm) - mw(referenceDbm)));
    };
    auto matches = [&](int n) {
        const QString text = tileText(n);
        if (!text.endsWith(" dB"))
            return false;
        bool ok = false;
        const double shown = text.chopped(3).toDouble(&ok);
        return ok && qAbs(shown - expected(n)) <= 0.011;
    };
    QVERIFY2(waitFor([&] { return matches(1) && matches(2); }, 20000),
             qPrintable(QString("%1 %2, expected %3 %4").arg(tileText(1), tileText(2)).arg(expected(1)).arg(expected(2))));
    // about the reflectance's magnitude
    QVERIFY(qAbs(expected(1) + reflectanceDb) < 0.1);
    grab(QStringLiteral("07-return-loss-%1").arg(-reflectanceDb));
}

void tst_GuiReflect::passFail_tiles()
{
    optics.setFiberEndReflectanceDb(-35.0);
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {30.0}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {40.0}).toBool());
    press("button5Click");
    QTRY_VERIFY(measurementView()->property("button5Disabled").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) == "PASS" && tileText(2) == "FAIL", 10000);
    QTRY_VERIFY(object("laserLabel1")->property("iconSource").toString().contains("checkmark-green"));
    QVERIFY(object("laserLabel2")->property("iconSource").toString().contains("circlex-red"));
    grab("08-passfail");
    press("button4Click");
    QTRY_VERIFY(measurementView()->property("button4Disabled").toBool());
    optics.setFiberEndReflectanceDb(-20.0);
}

// A reflection stronger than the termination reflector is below what the head can tell: "LOW",
// and FAIL whatever the limit.
void tst_GuiReflect::strongReflection_showsLowAndFails()
{
    const double limit1 = get("/SENS_THRS_PASS_WLEN1", "getValue").toDouble();
    optics.setFiberEndReflectanceDb(-5.0);
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) == "LOW dB" && tileText(2) == "LOW dB", 10000);
    grab("08-strong-reflection-low");
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {0.0}).toBool());
    press("button5Click");
    QTRY_VERIFY(measurementView()->property("button5Disabled").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) == "FAIL" && tileText(2) == "FAIL", 10000);
    QTRY_VERIFY(object("laserLabel1")->property("iconSource").toString().contains("circlex-red"));
    grab("08-strong-reflection-fail");
    press("button4Click");
    QTRY_VERIFY(measurementView()->property("button4Disabled").toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {limit1}).toBool());
    optics.setFiberEndReflectanceDb(-20.0);
}

void tst_GuiReflect::enterLevel(const QString &expectedLabel, const QString &level)
{
    tap("enterCalibrationButton");
    QObject *input = object("inputDialog");
    QTRY_COMPARE(input->property("status").toString(), QString("open"));
    QCOMPARE(input->property("inputLabelText").toString(), expectedLabel);
    QCOMPARE(input->property("type").toString(), QString("double"));
    QVERIFY(input->setProperty("inputText", level));
    QVERIFY(QMetaObject::invokeMethod(input, "ok"));
    QTRY_COMPARE(input->property("status").toString(), QString("closed"));
}

void tst_GuiReflect::calibrateToSummary(const QString &level1, const QString &level2)
{
    tap("startCalibrationButton");
    QTRY_COMPARE(calibrationPage()->property("calibState").toInt(), 2);
    enterLevel("Power Level 1310 nm [dBm]", level1);
    QTRY_COMPARE(calibrationPage()->property("calibState").toInt(), 3);
    enterLevel("Power Level 1550 nm [dBm]", level2);
    // two lasers: the second level leads to the summary
    QTRY_COMPARE(calibrationPage()->property("calibState").toInt(), 6);
}

void tst_GuiReflect::userCalibration_throughItsStates()
{
    QVERIFY(QMetaObject::invokeMethod(measurementView(), "openMoreMenu"));
    QObject *more = object("moreMenu");
    QTRY_COMPARE(more->property("status").toString(), QString("open"));
    QCOMPARE(more->property("titleText").toString(), QString("Return Loss Settings"));
    grab("09-more-menu");
    QVERIFY(QMetaObject::invokeMethod(more, "choose", Q_ARG(QVariant, 2)));
    QTRY_VERIFY_WITH_TIMEOUT(shown("userCalibrationSubView"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown("userCalibrationSubView"), 10000);
    // calibration mode: measuring stops and no laser is lit yet
    QTRY_VERIFY(get("/USER_CAL_MODE_ENAB", "getValue").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(litLasers().isEmpty(), 10000);
    QObject *page = calibrationPage();
    QCOMPARE(page->property("calibState").toInt(), 1);
    QCOMPARE(calibrationText(), QString("Device is currently using Factory Calibration.\n\nPress start to Calibrate.\n"
                                        "Lasers will be activated and you will have to measure output power levels."));
    QCOMPARE(object("switchCalibrationButton")->property("buttonText").toString(), QString("Use User\nCalibration"));
    // no user calibration stored yet: the switch does nothing
    QVERIFY(object("switchCalibrationButton")->property("disabled").toBool());
    tap("switchCalibrationButton");
    QTest::qWait(200);
    QVERIFY(!get("/USER_CAL_ENAB", "getValue").toBool());
    grab("10-calibration-welcome");

    // show calibration (7): the factory values; back returns to the welcome page
    tap("showCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 7);
    QCOMPARE(calibrationText(), QString("Factory Calibration Values:\n\nPower Value 1310 nm: %1\nPower Value 1550 nm: %2")
                                    .arg(m_window.setup->calibValWlen1(), m_window.setup->calibValWlen2()));
    QCOMPARE(m_window.setup->calibValWlen1(), QString("-10.50"));
    QCOMPARE(object("userCalibrationButtons")->property("visibleCount").toInt(), 0);
    grab("11-calibration-show");
    key(Qt::Key_B);
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    QVERIFY(shown("userCalibrationSubView"));

    // an OK of the input without its identifier changes nothing
    QVERIFY(object("inputDialog")->setProperty("dialogID", ""));
    QVERIFY(QMetaObject::invokeMethod(page, "dialogOkClicked"));
    QCOMPARE(page->property("calibState").toInt(), 1);
    QCOMPARE(page->property("levels").toStringList(), (QStringList{"0", "0", "0", "0"}));

    // wavelength 1 (2): only laser 1 lit
    tap("startCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 2);
    QTRY_COMPARE(get("/USER_CAL_ENAB_WLEN", "getValue").toInt(), 1);
    QTRY_COMPARE(litLasers(), QList<int>{1});
    QCOMPARE(calibrationText(), QString("Laser 1 at 1310 nm is now active.\nPlease measure output level then hit \"Enter Level.\""));
    grab("12-calibration-laser1");
    tap("enterCalibrationButton");
    QObject *input = object("inputDialog");
    QTRY_COMPARE(input->property("status").toString(), QString("open"));
    QCOMPARE(input->property("inputText").toString(), QString("-10.50"));
    QCOMPARE(input->property("min").toDouble(), -70.0);
    QCOMPARE(input->property("max").toDouble(), 10.0);
    grab("13-calibration-level-input", false);
    QVERIFY(input->setProperty("inputText", "-11.25"));
    QVERIFY(QMetaObject::invokeMethod(input, "ok"));
    // wavelength 2 (3): only laser 2 lit
    QTRY_COMPARE(page->property("calibState").toInt(), 3);
    QTRY_COMPARE(litLasers(), QList<int>{2});
    QCOMPARE(calibrationText(), QString("Laser 2 at 1550 nm is now active.\nPlease measure output level then hit \"Enter Level.\""));
    grab("14-calibration-laser2");
    // cancel goes back without a level; the levels entered so far stay
    tap("cancelCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    QTRY_COMPARE(get("/USER_CAL_ENAB_WLEN", "getValue").toInt(), 0);
    QTRY_VERIFY(litLasers().isEmpty());

    calibrateToSummary("-11.25", "-12.5");
    QTRY_VERIFY(litLasers().isEmpty());
    QCOMPARE(calibrationText(),
             QString("User Calibration finished!\n\nPower Value 1310 nm: -11.25\nPower Value 1550 nm: -12.5"));
    grab("15-calibration-summary");
    // cancel in the summary saves nothing
    tap("cancelCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    QVERIFY(!get("/USER_CAL_AVBL", "getValue").toBool());
    QVERIFY(!root.readFile("/norv/calibfs/userCalReflect.cfg").contains("true"));
}

void tst_GuiReflect::userCalibration_savedOnlyWhenStored()
{
    QObject *page = calibrationPage();
    QVERIFY(page && shown("userCalibrationSubView"));
    // the process cannot replace its file (a folder stands in its place): refused, nothing in use
    const QString file = root.path("/norv/calibfs/userCalReflect.cfg");
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    calibrateToSummary("-11.25", "-12.5");
    tap("saveCalibrationButton");
    QObject *info = GuiTest::findObject(page, "infoDialog");
    QTRY_COMPARE(info->property("status").toString(), QString("open"));
    QCOMPARE(info->property("infoText").toString(), QString("User Calibration could not be saved."));
    grab("16-calibration-not-saved", false);
    QVERIFY(QMetaObject::invokeMethod(info, "ok"));
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    QVERIFY(!get("/USER_CAL_ENAB", "getValue").toBool());
    QVERIFY(!get("/USER_CAL_AVBL", "getValue").toBool());
    QCOMPARE(m_window.setup->calibValWlen1(), QString("-10.50"));

    // stored: the user calibration goes into use
    QVERIFY(QDir(file).removeRecursively());
    calibrateToSummary("-11.25", "-12.5");
    tap("saveCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    QTRY_VERIFY(get("/USER_CAL_AVBL", "getValue").toBool());
    QTRY_VERIFY(get("/USER_CAL_ENAB", "getValue").toBool());
    QCOMPARE(list("/CAL_VAL_WLEN").mid(0, 2), (QVariantList{-11.25, -12.5}));
    const QList<QByteArray> lines = root.readFile("/norv/calibfs/userCalReflect.cfg").split('\n');
    QCOMPARE(lines.mid(1, 5), (QList<QByteArray>{"true", "-11.25", "-12.5", "0", "0"}));
    QTRY_VERIFY(calibrationText().startsWith("Device is currently using User Calibration."));
    QCOMPARE(object("switchCalibrationButton")->property("buttonText").toString(), QString("Use Factory\nCalibration"));
    QVERIFY(!object("switchCalibrationButton")->property("disabled").toBool());
    grab("17-calibration-user");
    tap("showCalibrationButton");
    QTRY_COMPARE(calibrationText(),
                 QString("User Calibration Values:\n\nPower Value 1310 nm: -11.25\nPower Value 1550 nm: -12.50"));
    key(Qt::Key_B);
    QTRY_COMPARE(page->property("calibState").toInt(), 1);

    // the switch goes back to the factory calibration and forth, without measuring again
    tap("switchCalibrationButton");
    QTRY_VERIFY(!get("/USER_CAL_ENAB", "getValue").toBool());
    QTRY_COMPARE(m_window.setup->calibValWlen1(), QString("-10.50"));
    tap("switchCalibrationButton");
    QTRY_VERIFY(get("/USER_CAL_ENAB", "getValue").toBool());
    QTRY_COMPARE(m_window.setup->calibValWlen2(), QString("-12.50"));
}

void tst_GuiReflect::userCalibration_leftAndReopened()
{
    QObject *page = calibrationPage();
    tap("startCalibrationButton");
    QTRY_COMPARE(litLasers(), QList<int>{1});
    // back leaves the page from a wavelength state: calibration mode ends, measuring resumes
    key(Qt::Key_B);
    QTRY_VERIFY_WITH_TIMEOUT(shown("returnLossMeasurementView"), 10000);
    QTRY_VERIFY(!get("/USER_CAL_MODE_ENAB", "getValue").toBool());
    QCOMPARE(get("/USER_CAL_ENAB_WLEN", "getValue").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) != "-- dB", 10000);
    // reopened: the same step, its laser alone
    openSubView(5, "userCalibrationSubView");
    QCOMPARE(page->property("calibState").toInt(), 2);
    QTRY_VERIFY(get("/USER_CAL_MODE_ENAB", "getValue").toBool());
    QTRY_COMPARE(litLasers(), QList<int>{1});
    tap("cancelCalibrationButton");
    QTRY_COMPARE(page->property("calibState").toInt(), 1);
    back("userCalibrationSubView");
    QTRY_VERIFY(!get("/USER_CAL_MODE_ENAB", "getValue").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 10000);
}

void tst_GuiReflect::lambdaTable_editsTheLimit()
{
    openSubView(4, "lambdaTableSubView");
    QObject *table = object("lambdaTable");
    QTRY_COMPARE(table->property("count").toInt(), 2);
    QCOMPARE(object("lambdaTableSubView")->property("button1Text").toString(), QString("Edit\nLimit"));
    grab("18-limit-table");
    // Enter opens the limit input of the current row
    key(Qt::Key_Down);
    QTRY_COMPARE(table->property("currentIndex").toInt(), 1);
    key(Qt::Key_Return);
    QObject *input = object("inputDialog");
    QTRY_COMPARE(input->property("status").toString(), QString("open"));
    QCOMPARE(input->property("inputLabelText").toString(), QString("Limit 1550 nm [dB]"));
    QCOMPARE(input->property("inputText").toString(), m_window.setup->thrsPassWlen2());
    grab("19-limit-input", false);
    QVERIFY(input->setProperty("inputText", "27.5"));
    QVERIFY(QMetaObject::invokeMethod(input, "ok"));
    QTRY_COMPARE(get("/SENS_THRS_PASS_WLEN2", "getValue").toDouble(), 27.5);
    QTRY_COMPARE(m_window.setup->property("wavelengthTableModel").value<QList<QObject *>>().value(1)->property("limit").toString(),
                 QString("+27.50"));
    back("lambdaTableSubView");
}

void tst_GuiReflect::storedResults_withTheCalibrationColumn()
{
    RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    QVERIFY(waitFor([this] { return get("/STOR_AVLB", "getValue").toBool(); }));
    remote.executeCommand(":STOR:WR", {"Proj1", "Port7"}, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_window.setup->property("storageModel").value<QList<QObject *>>().size(), 2, 15000);
    for (QObject *row : m_window.setup->property("storageModel").value<QList<QObject *>>())
        QCOMPARE(row->property("calibration").toString(), QString("User"));
    openSubView(0, "measurementStorageSubView");
    QObject *storage = object("measurementStorageSubView");
    QCOMPARE(storage->property("tableWidth").toReal(), 900.0);
    grab("20-storage");
    for (const char *flag : {"storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                             "storageHideCalibration", "storageHideTime"})
        QVERIFY(m_window.setup->setProperty(flag, true));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 180.0);
    grab("21-storage-columns-hidden");
    // the column menu: "Calibration" shows its column again
    QVERIFY(QMetaObject::invokeMethod(storage, "showHideMenu"));
    QObject *hideMenu = object("hideMenu");
    QTRY_COMPARE(hideMenu->property("status").toString(), QString("open"));
    grab("22-storage-column-menu", false);
    QVERIFY(QMetaObject::invokeMethod(hideMenu, "choose", Q_ARG(QVariant, 4)));
    QTRY_VERIFY(!get("/STOR_HIDE_USER_CAL", "getValue").toBool());
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 290.0);
    QVERIFY(QMetaObject::invokeMethod(hideMenu, "close"));
    for (const char *flag : {"storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                             "storageHideTime"})
        QVERIFY(m_window.setup->setProperty(flag, false));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 900.0);
    QVERIFY(QMetaObject::invokeMethod(storage, "showMeasurements"));
    QObject *detail = object("measDataDialog");
    QTRY_COMPARE(detail->property("status").toString(), QString("open"));
    const QStringList lines = detail->property("fiberIDText").toString().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QString("FiberID: Port7"));
    QVERIFY(lines.at(1).startsWith(QString::fromUtf8("\u03bb [nm]: 1")));
    QVERIFY(lines.at(2).startsWith("Return Loss [dB]: +"));
    grab("23-storage-detail", false);
    QVERIFY(QMetaObject::invokeMethod(detail, "close"));
    back("measurementStorageSubView");
}

void tst_GuiReflect::infoPage_showsTheNormalizingValues()
{
    openSubView(3, "returnLossInfoView");
    QObject *info = object("returnLossInfoView");
    QVERIFY(!info->property("selectable").toBool());
    const QList<QObject *> rows = m_window.setup->property("wavelengthTableModel").value<QList<QObject *>>();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)->property("reference").toString(),
             PowerLevelFormatter::format(get("/SENS_POW_REF_WLEN1", "getValue").toDouble(), true));
    grab("24-info");
    back("returnLossInfoView");
}

void tst_GuiReflect::noQmlWarnings()
{
    const QStringList warnings = m_window.qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiReflect, QApplication)

#include "tst_guireflect.moc"
