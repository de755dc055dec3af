#include "devdatamgrlaser.h"
#include "guiwindowfixture.h"
#include "losstestactioncontainer.h"
#include "losstestresultcontainer.h"
#include "losstestsetupcontainer.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"
#include "xvfbtestmain.h"

#include <QApplication>
#include <QTest>

// The loss test GUI's window against the real loss meter on the test's bus (its own source lit
// into the simulated fiber): laser switch and selection, referencing, relative and pass/fail
// tiles, the reference-and-limit table, the stored results with hidden columns and the info
// page. Grabs go to <build>/test-artifacts/guiattenuation/.
class tst_GuiAttenuation : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_GuiAttenuation()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void laserOff_thenOn();
    void laserSelectionMenu_togglesAWavelength();
    void referencing_thenRelativeAndPassFail();
    void referencingRefused_whileTheLaserIsOff();
    void lambdaTable_showsReferencesAndLimits();
    void lambdaTable_editsStayOnTheChosenRow();
    void storedResults_withHiddenColumns();
    void infoPage_listsTheLasers();
    void noQmlWarnings();

private:
    QObject *object(const QString &name) const { return m_window.object(name); }
    QObject *measurementView() const { return object(QStringLiteral("lossTestMeasurementView")); }
    bool shown(const QString &name) const { return m_window.shown(name); }
    QString tileText(int n) const { return m_window.tileText(n); }
    // Saves the window; checks its texts unless a dialog covers the view.
    void grab(const QString &name, bool checkLayout = true, bool checkContrast = true)
    {
        const QString faults = m_window.grab(name, checkLayout, checkContrast);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    void press(const char *signal) { QVERIFY(QMetaObject::invokeMethod(measurementView(), signal)); }
    void switchSubView(int index, const QString &name)
    {
        QVERIFY(QMetaObject::invokeMethod(measurementView(), "switchSubView", Q_ARG(QVariant, index)));
        QTRY_VERIFY_WITH_TIMEOUT(shown(name), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown(name), 10000);
    }
    void back(const QString &subView)
    {
        QVERIFY(QMetaObject::invokeMethod(object(subView), "switchBack"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("lossTestMeasurementView"), 10000);
    }

    GuiWindowFixture<LossTestActionContainer, LossTestSetupContainer, LossTestResultContainer> m_window;
};

void tst_GuiAttenuation::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("wlOut1", 3);
        laser.setValue("mtOut1", 0);
    }
    MeasProcessTest::seedMeterCalibration();
    QVERIFY(startSystem("4820/0815"));
    standIn.setQuiet("/APP_ID_VSBL", "", "LOSS");
    QVERIFY(startProgram("MeasAttenuation"));

    QVERIFY(m_window.open(QStringLiteral("LOSS"), QStringLiteral("LossTestMainWindow"), QStringLiteral("guiattenuation")));
    // The tiles' colours are the design's: the verdict colours and the grey wavelength, also on
    // the orange of a lit laser.
    m_window.contrastExempt = QStringList{QStringLiteral("powerText"), QStringLiteral("wavelengthText")};
    QTRY_VERIFY_WITH_TIMEOUT(measurementView() && qobject_cast<QQuickItem *>(measurementView())->isVisible(), 5000);
}

void tst_GuiAttenuation::cleanupTestCase()
{
    m_window.close();
    MeasProcessTest::stopProgram(process);
}

void tst_GuiAttenuation::laserOff_thenOn()
{
    QVERIFY(m_window.laserShownAs(false, "lossTestMeasurementView"));
    QVERIFY(object("laserLabel1")->property("visible").toBool());
    QVERIFY(object("laserLabel2")->property("visible").toBool());
    QVERIFY(!object("laserLabel3")->property("visible").toBool());
    // a source with one output: no markers, no frames
    QVERIFY(!object("outputMarker1")->property("visible").toBool());
    QVERIFY(!object("output2Frame")->property("visible").toBool());
    // the corner still asks for the second output: the process refuses it
    const QVariantList selection = list("/SOUR_ENAB_WLEN");
    QVERIFY(m_window.tap("output2Zone"));
    QTest::qWait(300);
    QCOMPARE(list("/SOUR_ENAB_WLEN"), selection);
    QCOMPARE(m_window.setup->property("enabledOutput").toInt(), get("/SOUR_ENAB_OUTP", "getValue").toInt());
    QTRY_COMPARE(tileText(1), QString("-- dB"));
    grab("01-laser-off");

    press("button1Click");
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 5000);
    QTRY_VERIFY(m_window.laserShownAs(true, "lossTestMeasurementView"));
    QTRY_VERIFY_WITH_TIMEOUT(m_window.tileMeasures(1), 10000);
    grab("02-laser-on");
}

void tst_GuiAttenuation::laserSelectionMenu_togglesAWavelength()
{
    press("button2Click");
    QObject *menu = object("laserSelectionMenu");
    QTRY_COMPARE(menu->property("status").toString(), QString("open"));
    grab("03-laser-selection", true, false);
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1)));
    QTRY_VERIFY(!get("/SOUR_ENAB_WLEN", "getValue", {1, 1}).toList().value(0).toBool());
    QTRY_VERIFY(!object("laserLabel2")->property("checked").toBool());
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1)));
    QTRY_VERIFY(get("/SOUR_ENAB_WLEN", "getValue", {1, 1}).toList().value(0).toBool());
    QVERIFY(QMetaObject::invokeMethod(menu, "close"));
    QTRY_COMPARE(menu->property("status").toString(), QString("closed"));
}

void tst_GuiAttenuation::referencing_thenRelativeAndPassFail()
{
    press("button3Click");
    QObject *dialog = object("infoDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("infoText").toString(), QString("Referencing active port at all wavelength..."));
    QVERIFY(!dialog->property("showOkButton").toBool());
    grab("04-referencing", false);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("status").toString() == "closed", 20000);
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), QString("Relative"));
    QVERIFY(measurementView()->property("button4Disabled").toBool());

    optics.setAttenuationDb(6.5);
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) == "+06.50 dB" && tileText(2) == "+06.50 dB", 10000);
    grab("05-relative");

    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {10.0}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {5.0}).toBool());
    press("button5Click");
    QTRY_VERIFY(measurementView()->property("button5Disabled").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(tileText(1) == "PASS" && tileText(2) == "FAIL", 10000);
    QTRY_VERIFY(object("laserLabel1")->property("iconSource").toString().contains("checkmark-green"));
    QVERIFY(object("laserLabel2")->property("iconSource").toString().contains("circlex-red"));
    grab("06-passfail");
    press("button4Click");
    QTRY_VERIFY(measurementView()->property("button4Disabled").toBool());
}

void tst_GuiAttenuation::referencingRefused_whileTheLaserIsOff()
{
    press("button1Click");
    QTRY_VERIFY_WITH_TIMEOUT(!optics.sequenceOn(), 5000);
    QTRY_COMPARE(measurementView()->property("button1Text").toString(), QString("Laser on"));
    const double reference = get("/SENS_POW_REF_WLEN1", "getValue").toDouble();
    press("button3Click");
    QObject *dialog = object("infoDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("infoText").toString(), QString("Referencing not possible. Laser is off."));
    grab("07-referencing-refused", false);
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QTRY_COMPARE(dialog->property("status").toString(), QString("closed"));
    QCOMPARE(get("/SENS_POW_REF_WLEN1", "getValue").toDouble(), reference);
    press("button1Click");
    QTRY_VERIFY_WITH_TIMEOUT(optics.sequenceOn(), 5000);
}

void tst_GuiAttenuation::lambdaTable_showsReferencesAndLimits()
{
    switchSubView(4, "lambdaTableSubView");
    QTRY_VERIFY(object("lambdaTableViewLoader")->property("status").toInt() == 1);
    QObject *table = object("lambdaTable");
    QTRY_VERIFY2(table && table->property("count").toInt() == 2,
                 qPrintable(QString("%1 %2").arg(table != nullptr).arg(table ? table->property("count").toInt() : -1)));
    QTRY_VERIFY_WITH_TIMEOUT(shown("lambdaTableSubView"), 10000);
    const QList<QObject *> rows = m_window.setup->property("wavelengthTableModel").value<QList<QObject *>>();
    QCOMPARE(rows.at(0)->property("wlen").toString(), QString("1310"));
    QCOMPARE(rows.at(0)->property("reference").toString(), QString("-03.00"));
    QCOMPARE(rows.at(1)->property("limit").toString(), QString("+05.00"));
    grab("08-lambda-table");
    back("lambdaTableSubView");
}

// The process's answer to an edit rebuilds the table's rows; the next edit still goes to the
// row the user chose, not to the first one.
void tst_GuiAttenuation::lambdaTable_editsStayOnTheChosenRow()
{
    const double reference2 = get("/SENS_POW_REF_WLEN2", "getValue").toDouble();
    const double limit1 = get("/SENS_THRS_PASS_WLEN1", "getValue").toDouble();
    const double limit2 = get("/SENS_THRS_PASS_WLEN2", "getValue").toDouble();
    switchSubView(4, "lambdaTableSubView");
    QObject *table = object("lambdaTable");
    QTRY_COMPARE(table->property("count").toInt(), 2);
    QTest::keyClick(m_window.main->view(), Qt::Key_Down);
    QTRY_COMPARE(table->property("currentIndex").toInt(), 1);

    QObject *view = object("lambdaTableSubView");
    QObject *input = object("inputDialog");
    QVERIFY(QMetaObject::invokeMethod(view, "showInput", Q_ARG(QVariant, 1)));
    QTRY_COMPARE(input->property("status").toString(), QString("open"));
    QVERIFY(input->setProperty("inputText", "-4.25"));
    QVERIFY(QMetaObject::invokeMethod(input, "ok"));
    QTRY_COMPARE_WITH_TIMEOUT(get("/SENS_POW_REF_WLEN2", "getValue").toDouble(), -4.25, 5000);
    QTRY_COMPARE(m_window.setup->property("wavelengthTableModel").value<QList<QObject *>>().at(1)->property("reference").toString(),
                 QString("-04.25"));
    QCOMPARE(table->property("currentIndex").toInt(), 1);

    QVERIFY(QMetaObject::invokeMethod(view, "showInput", Q_ARG(QVariant, 2)));
    QTRY_COMPARE(input->property("status").toString(), QString("open"));
    QVERIFY(input->setProperty("inputText", "7.5"));
    QVERIFY(QMetaObject::invokeMethod(input, "ok"));
    QTRY_COMPARE_WITH_TIMEOUT(get("/SENS_THRS_PASS_WLEN2", "getValue").toDouble(), 7.5, 5000);
    QCOMPARE(get("/SENS_THRS_PASS_WLEN1", "getValue").toDouble(), limit1);

    QVERIFY(get("/SENS_POW_REF_WLEN2", "setValue", {reference2}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {limit2}).toBool());
    back("lambdaTableSubView");
}

void tst_GuiAttenuation::storedResults_withHiddenColumns()
{
    RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    remote.executeCommand(":STOR:WR", {"Proj1", "Span7"}, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(m_window.setup->property("storageModel").value<QList<QObject *>>().size(), 2, 15000);
    switchSubView(0, "measurementStorageSubView");
    QTRY_VERIFY_WITH_TIMEOUT(shown("measurementStorageSubView"), 10000);
    QObject *storage = object("measurementStorageSubView");
    QCOMPARE(storage->property("tableWidth").toReal(), 870.0);
    grab("09-storage");
    for (const char *flag : {"storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                             "storageHideRef", "storageHideTime"})
        QVERIFY(m_window.setup->setProperty(flag, true));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 180.0);
    grab("10-storage-columns-hidden");
    for (const char *flag : {"storageHideWlen", "storageHideDb", "storageHideThrsEval", "storageHideThrsPass",
                             "storageHideRef", "storageHideTime"})
        QVERIFY(m_window.setup->setProperty(flag, false));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 870.0);
    QVERIFY(QMetaObject::invokeMethod(storage, "showMeasurements"));
    QObject *detail = object("measDataDialog");
    QTRY_COMPARE(detail->property("status").toString(), QString("open"));
    QVERIFY(detail->property("fiberIDText").toString().startsWith("FiberID: Span7\n"));
    grab("11-storage-detail", false);
    QVERIFY(QMetaObject::invokeMethod(detail, "close"));
    back("measurementStorageSubView");
}

void tst_GuiAttenuation::infoPage_listsTheLasers()
{
    switchSubView(3, "lossTestInfoView");
    QTRY_VERIFY_WITH_TIMEOUT(shown("lossTestInfoView"), 10000);
    QCOMPARE(object("wavelengthList")->property("text").toString(), QString("1310 nm, 1550 nm"));
    grab("12-info");
    back("lossTestInfoView");
}

void tst_GuiAttenuation::noQmlWarnings()
{
    const QStringList warnings = m_window.qmlWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiAttenuation, QApplication)

#include "tst_guiattenuation.moc"
