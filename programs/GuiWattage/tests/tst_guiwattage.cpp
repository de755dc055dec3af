#include "guiwindowfixture.h"
#include "measprocessfixture.h"
#include "powermeteractioncontainer.h"
#include "powermeterresultcontainer.h"
#include "powermetersetupcontainer.h"
#include "remotecommandinterface.h"
#include "xvfbtestmain.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QQuickItem>
#include <QTest>

// The broadband power meter GUI's window against the real MeasWattage on the test's bus, its
// head simulated: live power in dBm, watts and dB after taking the reference, the mode cycle by
// touch and Return (first without, then, after the meter restarted as the variant with the
// evaluation, with pass/fail), tones and the wavelength they name, the wavelength table editor
// and menu, the stored results with hidden columns and their detail, the info page. Grabs go
// to <build>/test-artifacts/guiwattage/.
class tst_GuiWattage : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_GuiWattage()
        : MeasProcessFixture("bbpow")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void containers_propertyAndSignalTables();
    void power_inDbmWattAndDb();
    void modeCycle_withoutEvaluation_data();
    void modeCycle_withoutEvaluation();
    void tones_andTheWavelengthTheyName();
    void lambdaTable_editsTheProcessTables();
    void showMark_keepsTheTableAndReachesTheMenu();
    void wavelengthMenu_enterAndNext();
    void storedResults_rowsColumnsAndDetail();
    void infoPage_showsTheRanges();
    void evaluation_passFailAndFourSteps();
    void noQmlWarnings();

private:
    QObject *object(const QString &name) const { return m_window.object(name); }
    QObject *measurementView() const { return object(QStringLiteral("powerMeterMeasurementView")); }
    bool shown(const QString &name) const { return m_window.shown(name); }
    QString powerText() const { return object("powerLevelLabel")->property("powerText").toString(); }
    QString unitText() const { return object("powerLevelLabel")->property("unitText").toString(); }
    QString mode() const { return get("/SENS_MEAS_MODE", "getString").toString(); }
    QString unit() const { return get("/SENS_POW_UNIT", "getString").toString(); }
    static QString head(const QString &command) { return KernelDriverSimulator::control("bbpow_drv " + command); }
    // A grab of the window; with checkLayout (no menu or dialog over the view) its texts must
    // neither be cut nor overlap. A sub-view's grab waits until its back arrow is gone.
    void grab(const QString &name, bool checkLayout = true, const QString &subView = QString())
    {
        if (!subView.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown(subView), 5000);
        const QString faults = m_window.grab(name, checkLayout);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    void press(const char *signal, const QString &view = QStringLiteral("powerMeterMeasurementView"))
    {
        QVERIFY(QMetaObject::invokeMethod(object(view), signal));
    }
    void switchSubView(int index)
    {
        QVERIFY(QMetaObject::invokeMethod(measurementView(), "switchSubView", Q_ARG(QVariant, index)));
    }
    void back(const QString &subView)
    {
        QVERIFY(QMetaObject::invokeMethod(object(subView), "switchBack"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("powerMeterMeasurementView"), 10000);
    }
    void confirmInput(const QString &text)
    {
        QObject *dialog = object("inputDialog");
        QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
        QVERIFY(dialog->setProperty("inputText", text));
        QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
        QTRY_COMPARE(dialog->property("status").toString(), QString("closed"));
    }
    bool startMeter(int variant);
    QList<QObject *> rows(const char *model) const { return m_setup->property(model).value<QList<QObject *>>(); }
    QStringList selectionValues() const
    {
        QStringList values;
        for (QObject *row : rows("wavelengthSelectionModel"))
            values << row->property("value").toString();
        return values;
    }

    GuiWindowFixture<PowerMeterActionContainer, PowerMeterSetupContainer, PowerMeterResultContainer> m_window;
    GuiMain *m_main = nullptr;
    PowerMeterSetupContainer *m_setup = nullptr;
    PowerMeterResultContainer *m_results = nullptr;
    MessageCapture *m_capture = nullptr;
};

bool tst_GuiWattage::startMeter(int variant)
{
    if (head(QStringLiteral("set variant %1").arg(variant)) != "OK" || !startProgram("MeasWattage"))
        return false;
    return MeasProcessTest::call(service, "/SENS_WLEN_USER", "setValue", {1310}).toBool()
           && MeasProcessTest::call(service, "/AUTO_LMBD", "setValue", {false}).toBool();
}

void tst_GuiWattage::initTestCase()
{
    QVERIFY(prepareInstrument(""));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    QCOMPARE(QProcess::execute("/usr/bin/python3", {BBPOWHEAD_SCRIPT, "--root", root.root()}), 0);
    QVERIFY(startSystem("4801/01"));
    standIn.setQuiet("/APP_ID_VSBL", "", "BBPOW");
    QCOMPARE(head("set power -12.5"), QString("OK"));
    QCOMPARE(head("set tone 0"), QString("OK"));
    QVERIFY(startMeter(0));

    QVERIFY(m_window.open(QStringLiteral("BBPOW"), QStringLiteral("PowerMeterMainWindow"), QStringLiteral("guiwattage")));
    m_main = m_window.main;
    m_setup = m_window.setup;
    m_results = m_window.results;
    m_capture = m_window.capture;
    QTRY_VERIFY_WITH_TIMEOUT(measurementView() && qobject_cast<QQuickItem *>(measurementView())->isVisible(), 5000);
}

void tst_GuiWattage::cleanupTestCase()
{
    m_window.close();
    MeasProcessTest::stopProgram(process);
}

namespace {
// The properties (signals) a container adds to the framework's class `above` (default: those of
// its own class).
QStringList ownProperties(const QObject *object, const QMetaObject *above = nullptr)
{
    QStringList names;
    const QMetaObject *meta = object->metaObject();
    for (int i = above ? above->propertyCount() : meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    return names;
}

QStringList ownSignals(const QObject *object, const QMetaObject *above = nullptr)
{
    QStringList names;
    const QMetaObject *meta = object->metaObject();
    for (int i = above ? above->methodCount() : meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            names << QString::fromLatin1(meta->method(i).name());
    return names;
}
}

void tst_GuiWattage::containers_propertyAndSignalTables()
{
    const QStringList hides{"storageHideDbm",      "storageHideDb",   "storageHideRef",  "storageHideThrsEval",
                            "storageHideThrsPass", "storageHideTime", "storageHideWatt", "storageHideWlen",
                            "storageHideTone",     "storageHideAutoLambda", "storageHideLinkData"};
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    QCOMPARE(sorted(ownProperties(m_setup, &SetupContainer::staticMetaObject)),
             sorted(QStringList({"measMode", "powerUnit", "visiblePowerUnit", "wlen", "wlenUser", "wlenMax", "wlenMin",
                          "autoLambda", "autoLambdaDetected", "reference", "referenceMax", "referenceMin", "thrsPass",
                          "showInputSymbol", "enableEvaluation"})
                 + hides + QStringList({"wavelengthTableModel", "wavelengthSelectionModel", "calibratedWavelength"})));
    QStringList hideSignals;
    for (const QString &hide : hides)
        hideSignals << hide + "Changed";
    QCOMPARE(sorted(ownSignals(m_setup, &SetupContainer::staticMetaObject)),
             sorted(QStringList({"measModeChanged", "powerUnitChanged", "visiblePowerUnitChanged", "wlenChanged",
                          "wlenUserChanged", "wlenMaxChanged", "wlenMinChanged", "referenceChanged",
                          "referenceMaxChanged", "referenceMinChanged", "autoLambdaChanged",
                          "autoLambdaDetectedChanged", "calibratedWavelengthChanged", "thrsPassChanged",
                          "showInputSymbolChanged", "enableEvaluationChanged"})
                 + hideSignals + QStringList({"wavelengthTableModelChanged", "wavelengthSelectionModelChanged"})));
    QCOMPARE(ownProperties(m_results), QStringList({"powerLevel", "powerLevelDbm", "tone", "thrsEval"}));
    // The lists are handed out as they are until their next rebuild.
    QCOMPARE(rows("wavelengthTableModel"), rows("wavelengthTableModel"));
    // Reference texts as the meter holds them; a limit text that is no number is written as 0.
    QVERIFY(get("/SENS_POW_REF", "setValue", {-5.0}).toBool());
    QCOMPARE(m_setup->reference(), QString("-05.00"));
    QVERIFY(get("/SENS_POW_REF", "setValue", {0.0}).toBool());
    QCOMPARE(m_setup->reference(), QString("+00.00"));
    m_setup->setThrsPass(QStringLiteral("-25.5"));
    QCOMPARE(m_setup->thrsPass(), QString("-25.50"));
    m_setup->setThrsPass(QStringLiteral("12abc"));
    QCOMPARE(get("/SENS_THRS_PASS", "getValue").toDouble(), 0.0);
    QCOMPARE(m_setup->calibratedWavelength(), get("/SENS_WLEN_TBL_CAL", "getAllKeys").toStringList());
}

void tst_GuiWattage::power_inDbmWattAndDb()
{
    // -12.5 dBm at the head, 0.2 dB wavelength correction at 1310 nm.
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("-12.70"), 10000);
    QCOMPARE(unitText(), QString("dBm"));
    QCOMPARE(object("powerLevelLabel")->property("textColor").value<QColor>(), QColor("black"));
    QCOMPARE(object("wavelengthLabel")->property("wavelength").toString(), QString("1310 nm"));
    QCOMPARE(object("modulationLabel")->property("shownText").toString(), QString("CW"));
    // The variant without the evaluation: the input symbols show and lower the power row.
    QCOMPARE(object("inputSymbolLeft")->property("opacity").toReal(), 1.0);
    QCOMPARE(object("inputSymbolRight")->property("opacity").toReal(), 0.4);
    grab("01-absolute-dbm");

    press("button1Click"); // dBm/Watt
    QTRY_COMPARE(unit(), QString("Watt"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("53.70"), 10000);
    QCOMPARE(unitText(), QString("uW"));
    grab("02-absolute-watt");

    press("button4Click"); // Store ABS->REF (no Pass/Fail key without the evaluation)
    QTRY_COMPARE(mode(), QString("Relative"));
    QCOMPARE(get("/SENS_POW_REF", "getValue").toDouble(), -12.7);
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("+00.00"), 10000);
    QCOMPARE(unitText(), QString("dB"));
    QCOMPARE(head("set power -15.5"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("-03.00"), 10000);
    QTRY_COMPARE(object("wavelengthLabel")->property("detailText").toString(), QString("Ref: -12.70 dBm"));
    QVERIFY(measurementView()->property("button2Disabled").toBool());
    grab("03-relative-db");

    // Beyond the meter's range the box says so, in black, with the unit of the mode.
    QCOMPARE(head("set power 20"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("HIGH"), 10000);
    QCOMPARE(unitText(), QString("dB"));
    QCOMPARE(object("powerLevelLabel")->property("iconSource").toString(), QString());
    QCOMPARE(head("set power -12.5"), QString("OK"));

    press("button1Click"); // back to absolute with the unit it had
    QTRY_COMPARE(mode(), QString("Absolute"));
    QCOMPARE(unit(), QString("Watt"));
    QVERIFY(m_setup->setProperty("powerUnit", "dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("-12.70"), 10000);
}

void tst_GuiWattage::modeCycle_withoutEvaluation_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("touch") << false;
    QTest::newRow("Return") << true;
}

void tst_GuiWattage::modeCycle_withoutEvaluation()
{
    QFETCH(bool, byKey);
    QObject *view = measurementView();
    QCOMPARE(view->property("button4Text").toString(), QString("Store\nABS->REF"));
    QCOMPARE(view->property("button5Text").toString(), QString("More"));
    QCOMPARE(view->property("button6Text").toString(), QString());
    auto step = [&] {
        if (byKey) {
            qobject_cast<QQuickItem *>(view)->forceActiveFocus();
            QTest::keyClick(m_main->view(), Qt::Key_Return);
        } else {
            QVERIFY(QMetaObject::invokeMethod(object("powerLevelLabel"), "clicked"));
        }
    };
    QTRY_COMPARE(mode() + unit(), QString("AbsolutedBm"));
    if (!byKey) {
        // Without the evaluation the fifth key opens the More menu.
        QVERIFY(QMetaObject::invokeMethod(view, "button5Click"));
        QTRY_COMPARE(object("moreMenu")->property("status").toString(), QString("open"));
        QCOMPARE(object("moreMenu")->property("titleText").toString(), QString("Powermeter Settings"));
        grab("01b-more-menu", false);
        QVERIFY(QMetaObject::invokeMethod(object("moreMenu"), "close"));
    }
    const QStringList cycle{"AbsoluteWatt", "RelativeWatt", "AbsolutedBm"};
    for (const QString &next : cycle) {
        step();
        QTRY_COMPARE(mode() + unit(), next);
    }
}

void tst_GuiWattage::tones_andTheWavelengthTheyName()
{
    QCOMPARE(head("set tone 270"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(object("modulationLabel")->property("shownText").toString(), QString("270 Hz"), 10000);
    QCOMPARE(head("set tone 2000"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(object("modulationLabel")->property("shownText").toString(), QString("2.0 kHz"), 10000);
    grab("04-tone");
    // 1343 Hz names 1550 nm: with the automatic wavelength on, the meter measures there.
    QVERIFY(m_setup->setProperty("autoLambda", true));
    QCOMPARE(head("set tone 1343"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(object("modulationLabel")->property("shownText").toString(), QString("Auto \u03bb"), 10000);
    QTRY_COMPARE(object("wavelengthLabel")->property("wavelength").toString(), QString("1550 nm"));
    grab("05-auto-lambda");
    QCOMPARE(head("set tone 0"), QString("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_setup->autoLambdaDetected(), 10000);
    QVERIFY(m_setup->setProperty("autoLambda", false));
    m_setup->setWlenUser(1310);
    QTRY_COMPARE(object("modulationLabel")->property("shownText").toString(), QString("CW"));
}

void tst_GuiWattage::lambdaTable_editsTheProcessTables()
{
    switchSubView(4);
    QTRY_VERIFY_WITH_TIMEOUT(shown("lambdaTableSubView"), 10000);
    QObject *view = object("lambdaTableSubView");
    QObject *table = object("lambdaTable");
    // Without the evaluation: three keys, no limit column.
    QCOMPARE(view->property("button4Text").toString(), QString());
    QCOMPARE(view->property("columnWidths").toList(), QVariantList({120, 120, 0, 80}));
    const int before = table->property("count").toInt();
    QVERIFY(before > 0);
    grab("06-lambda-table", true, "lambdaTableSubView");

    QVERIFY(!get("/SENS_WLEN_TBL", "isKeyAvailable", {"1383"}).toBool());
    press("button1Click", "lambdaTableSubView"); // Add λ
    QCOMPARE(object("inputDialog")->property("max").toInt(), m_setup->wlenMax());
    confirmInput("1383");
    QTRY_VERIFY(get("/SENS_WLEN_TBL", "isKeyAvailable", {"1383"}).toBool());
    QTRY_COMPARE(table->property("count").toInt(), before + 1);
    QTRY_VERIFY(selectionValues().contains("1383"));
    int row = -1;
    QTRY_VERIFY((row = get("/SENS_WLEN_TBL", "getAllKeys").toStringList().indexOf("1383")) >= 0);
    QVERIFY(table->setProperty("currentIndex", row));

    press("button3Click", "lambdaTableSubView"); // Edit Reference
    QCOMPARE(object("inputDialog")->property("inputLabelText").toString(), QString("Reference 1383 nm [dBm]"));
    QCOMPARE(object("inputDialog")->property("inputText").toString(), QString("+00.00"));
    confirmInput("-7.5");
    QTRY_COMPARE(get("/SENS_WLEN_TBL_REF", "getValue", {"1383"}).toDouble(), -7.5);
    QTRY_COMPARE(rows("wavelengthTableModel").value(row)->property("reference").toString(), QString("-07.50"));
    grab("07-lambda-table-added", true, "lambdaTableSubView");

    QVERIFY(table->setProperty("currentIndex", row));
    press("button2Click", "lambdaTableSubView"); // Delete λ
    QTRY_VERIFY(!get("/SENS_WLEN_TBL", "isKeyAvailable", {"1383"}).toBool());
    QTRY_COMPARE(table->property("count").toInt(), before);
    QTRY_VERIFY(!selectionValues().contains("1383"));
    back("lambdaTableSubView");
}

void tst_GuiWattage::showMark_keepsTheTableAndReachesTheMenu()
{
    switchSubView(4);
    QTRY_VERIFY_WITH_TIMEOUT(shown("lambdaTableSubView"), 10000);
    QObject *view = object("lambdaTableSubView");
    const QStringList keys = get("/SENS_WLEN_TBL", "getAllKeys").toStringList();
    const int row = keys.indexOf("1550");
    QVERIFY(row >= 0);
    QVERIFY(selectionValues().contains("1550"));
    const QList<QObject *> before = rows("wavelengthTableModel");
    // Tap once to make the row current, again to turn its mark over.
    QVERIFY(QMetaObject::invokeMethod(view, "tapRow", Q_ARG(QVariant, row)));
    QVERIFY(QMetaObject::invokeMethod(view, "tapRow", Q_ARG(QVariant, row)));
    QVERIFY(!before.at(row)->property("show").toBool());
    QTRY_COMPARE(get("/SENS_WLEN_TBL_SHOW", "getValue", {"1550"}).toBool(), false);
    QTRY_VERIFY(!selectionValues().contains("1550"));
    QCOMPARE(rows("wavelengthTableModel"), before); // the table kept its rows
    QCOMPARE(object("lambdaTable")->property("currentIndex").toInt(), row);
    grab("08-lambda-table-hidden", true, "lambdaTableSubView");
    // Return does the same as the tap on the current row.
    qobject_cast<QQuickItem *>(view)->forceActiveFocus();
    QTest::keyClick(m_main->view(), Qt::Key_Return);
    QTRY_COMPARE(get("/SENS_WLEN_TBL_SHOW", "getValue", {"1550"}).toBool(), true);
    QTRY_VERIFY(selectionValues().contains("1550"));
    QCOMPARE(rows("wavelengthTableModel"), before);
    // Down and Up move over the rows, from the last to the first and back.
    const int count = object("lambdaTable")->property("count").toInt();
    QVERIFY(object("lambdaTable")->setProperty("currentIndex", count - 1));
    QTest::keyClick(m_main->view(), Qt::Key_Down);
    QTRY_COMPARE(object("lambdaTable")->property("currentIndex").toInt(), 0);
    QTest::keyClick(m_main->view(), Qt::Key_Up);
    QTRY_COMPARE(object("lambdaTable")->property("currentIndex").toInt(), count - 1);
    QVERIFY(object("lambdaTable")->setProperty("currentIndex", row));
    // A mark changed elsewhere (a remote command) reaches the table and the menu as well.
    QVERIFY(get("/SENS_WLEN_TBL_SHOW", "setValue", {"1550", QVariant::fromValue(QDBusVariant(false))}).toBool());
    QTRY_VERIFY(!selectionValues().contains("1550"));
    QTRY_VERIFY(!rows("wavelengthTableModel").value(row)->property("show").toBool());
    QVERIFY(get("/SENS_WLEN_TBL_SHOW", "setValue", {"1550", QVariant::fromValue(QDBusVariant(true))}).toBool());
    QTRY_VERIFY(selectionValues().contains("1550"));
    back("lambdaTableSubView");
}

void tst_GuiWattage::wavelengthMenu_enterAndNext()
{
    press("button3Click"); // λ
    QObject *menu = object("wavelengthSelectionMenu");
    QTRY_COMPARE(menu->property("status").toString(), QString("open"));
    QCOMPARE(menu->property("selectedValue").toString(), QString("1310"));
    grab("09-wavelength-menu", false);
    const int enter = rows("wavelengthSelectionModel").size() - 1;
    QCOMPARE(rows("wavelengthSelectionModel").at(enter)->property("selectionName").toString(),
             QString("Enter wavelength..."));
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, enter)));
    confirmInput("1490");
    QTRY_COMPARE(m_setup->wlenUser(), 1490);
    QVERIFY(get("/SENS_WLEN_TBL", "isKeyAvailable", {"1490"}).toBool());
    QTRY_COMPARE(object("wavelengthLabel")->property("wavelength").toString(), QString("1490 nm"));

    // Touching the wavelength box steps to the next shown wavelength of the table.
    const QStringList keys = get("/SENS_WLEN_TBL", "getAllKeys").toStringList();
    const QString next = keys.at((keys.indexOf("1490") + 1) % keys.size());
    QVERIFY(get("/SENS_WLEN_TBL_SHOW", "getValue", {next}).toBool());
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthLabel"), "clicked"));
    QTRY_COMPARE(QString::number(m_setup->wlenUser()), next);
    QVERIFY(get("/SENS_WLEN_TBL", "removeItem", {"1490"}).isValid());
    m_setup->setWlenUser(1310);
    QTRY_COMPARE(m_setup->wlen(), 1310);
}

void tst_GuiWattage::storedResults_rowsColumnsAndDetail()
{
    switchSubView(0);
    QTRY_VERIFY_WITH_TIMEOUT(shown("measurementStorageSubView"), 10000);
    QObject *storage = object("measurementStorageSubView");
    QVERIFY(shown("emptyListText"));
    QCOMPARE(object("emptyListText")->property("text").toString(), QString("No Measurements are stored"));
    grab("10-storage-empty", true, "measurementStorageSubView");
    back("measurementStorageSubView");

    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("-12.70"), 10000);
    RemoteCommandInterface remote(service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    bool ok = false;
    remote.executeCommand(":STOR:WR", {"Proj1", "Span.7"}, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(rows("storageModel").size(), 1, 15000);
    QObject *row = rows("storageModel").at(0);
    QCOMPARE(row->property("fiberID").toString(), QString("Span.7"));
    QCOMPARE(row->property("internalID").toString(), QString("000001"));
    QCOMPARE(row->property("wlen").toString(), QString("1310"));
    QCOMPARE(row->property("powerDbm").toString(), QString("-12.70"));
    QCOMPARE(row->property("powerWatt").toString(), QString("53.70 uW"));
    QCOMPARE(row->property("tone").toString(), QString("CW"));
    QCOMPARE(row->property("autoLambdaDetected").toBool(), false);
    QVERIFY(row->property("timeStamp").toString() != "--");

    switchSubView(0);
    QTRY_VERIFY_WITH_TIMEOUT(shown("measurementStorageSubView"), 10000);
    QVERIFY(!shown("emptyListText"));
    QCOMPARE(storage->property("tableWidth").toReal(), 1270.0);
    grab("11-storage", true, "measurementStorageSubView");
    QVERIFY(m_setup->setProperty("storageHideWatt", true));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 1170.0);
    for (const char *flag : {"storageHideWlen", "storageHideDbm", "storageHideDb", "storageHideRef",
                             "storageHideThrsEval", "storageHideThrsPass", "storageHideAutoLambda", "storageHideTone",
                             "storageHideTime"})
        QVERIFY(m_setup->setProperty(flag, true));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 180.0);
    grab("12-storage-columns-hidden", true, "measurementStorageSubView");
    // The column menu turns a flag back: its entries are ticked while the column shows.
    QVERIFY(QMetaObject::invokeMethod(storage, "showHideMenu"));
    QObject *hideMenu = object("hideMenu");
    QTRY_COMPARE(hideMenu->property("status").toString(), QString("open"));
    QVERIFY(QMetaObject::invokeMethod(hideMenu, "choose", Q_ARG(QVariant, 2)));
    QTRY_VERIFY(!m_setup->storageHideWatt());
    grab("13-storage-column-menu", false);
    QVERIFY(QMetaObject::invokeMethod(hideMenu, "close"));
    for (const char *flag : {"storageHideWlen", "storageHideDbm", "storageHideDb", "storageHideRef",
                             "storageHideThrsEval", "storageHideThrsPass", "storageHideAutoLambda", "storageHideTone",
                             "storageHideTime"})
        QVERIFY(m_setup->setProperty(flag, false));
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 1270.0);

    // Marking the row (tap the current row) and viewing it.
    QVERIFY(QMetaObject::invokeMethod(storage, "tapRow", Q_ARG(QVariant, 0)));
    QTRY_VERIFY(row->property("selected").toBool());
    QCOMPARE(storage->property("selectedMeasurementModelIndexes").toList(), QVariantList({0}));
    QVERIFY(QMetaObject::invokeMethod(storage, "showMeasurements"));
    QObject *detail = object("measDataDialog");
    QTRY_COMPARE(detail->property("status").toString(), QString("open"));
    QCOMPARE(detail->property("fiberIDText").toString(),
             QString("FiberID: Span.7\n\u03bb [nm]: 1310\nPower [dBm]: -12.70\nPower [Watt]: 53.70 uW\n"
                     "Power [dB]: %1\nReference [dBm]: %2\n")
                 .arg(row->property("powerDb").toString(), row->property("reference").toString()));
    grab("14-storage-detail", false);
    QVERIFY(QMetaObject::invokeMethod(detail, "close"));
    back("measurementStorageSubView");
}

void tst_GuiWattage::infoPage_showsTheRanges()
{
    switchSubView(3);
    QTRY_VERIFY_WITH_TIMEOUT(shown("powerMeterInfoView"), 10000);
    QCOMPARE(object("wavelengthRange")->property("text").toString(),
             QString("Adjustable Wavelength Range:\n%1 nm to %2 nm").arg(m_setup->wlenMin()).arg(m_setup->wlenMax()));
    QCOMPARE(object("powerRange")->property("text").toString(),
             QString("Power Measurement Range:\n%1 dBm to %2 dBm").arg(m_setup->referenceMin()).arg(m_setup->referenceMax()));
    grab("15-info", true, "powerMeterInfoView");
    back("powerMeterInfoView");
}

void tst_GuiWattage::evaluation_passFailAndFourSteps()
{
    // The meter gone: the window is covered by the notice, every read gives its default, the
    // results "--" with their error block.
    QQuickItem *notice = GuiTest::findItem(m_main->view()->contentItem(), QStringLiteral("measAppNotice"));
    QVERIFY(notice);
    MeasProcessTest::stopProgram(process);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    QCOMPARE(m_setup->measMode(), QString());
    QCOMPARE(m_setup->wlen(), 0);
    QCOMPARE(m_setup->reference(), QString("+00.00"));
    QCOMPARE(m_setup->enableEvaluation(), false);
    QCOMPARE(m_setup->calibratedWavelength(), QStringList());
    m_capture->clear();
    QCOMPARE(m_results->powerLevel(), QString("--"));
    QCOMPARE(m_results->tone(), QString("--"));
    QVERIFY(m_capture->contains("PowerMeterResultContainer::tone()"));
    // The variant with the evaluation: the meter tells it at its start. Its values can be read
    // before it reports that it runs; the notice goes only then, and with it the screen is the
    // meter's again (a slow start keeps the notice up for a while).
    QVERIFY(startMeter(1));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_setup->enableEvaluation(), 10000);
    // The restarted meter announced the flag before this GUI followed its new owner of the
    // service: the view is told as the meter's announcement would.
    emit m_setup->enableEvaluationChanged();
    emit m_setup->showInputSymbolChanged();
    QObject *view = measurementView();
    QTRY_COMPARE(view->property("button4Text").toString(), QString("Pass/Fail"));
    QCOMPARE(view->property("button5Text").toString(), QString("Store\nABS->REF"));
    QCOMPARE(view->property("button6Text").toString(), QString("More"));
    QCOMPARE(object("inputSymbolLeft")->property("opacity").toReal(), 0.0);

    QVERIFY(m_setup->setProperty("thrsPass", "-20"));
    press("button4Click");
    QTRY_COMPARE(mode(), QString("PassFail"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("PASS"), 10000);
    QCOMPARE(unitText(), QString());
    QCOMPARE(object("powerLevelLabel")->property("textColor").value<QColor>(), QColor("green"));
    QVERIFY(object("powerLevelLabel")->property("iconSource").toString().contains("258-checkmark-green"));
    QCOMPARE(view->property("titleText").toString(), QString("Limit: -20.00 dBm"));
    QTRY_COMPARE(object("wavelengthLabel")->property("detailText").toString(), QString("Pow: -12.70 dBm"));
    QVERIFY(view->property("button4Disabled").toBool());
    grab("16-pass");
    QVERIFY(m_setup->setProperty("thrsPass", "-5"));
    QTRY_COMPARE(view->property("titleText").toString(), QString("Limit: -05.00 dBm"));
    QTRY_COMPARE_WITH_TIMEOUT(powerText(), QString("FAIL"), 10000);
    QCOMPARE(object("powerLevelLabel")->property("textColor").value<QColor>(), QColor("red"));
    grab("17-fail");

    // Four touches from dBm: Watt, dB, Pass/Fail, dBm.
    QVERIFY(QMetaObject::invokeMethod(object("powerLevelLabel"), "clicked"));
    QTRY_COMPARE(mode() + unit(), QString("AbsolutedBm"));
    for (const QString &next : QStringList{"AbsoluteWatt", "RelativeWatt", "PassFailWatt", "AbsolutedBm"}) {
        QVERIFY(QMetaObject::invokeMethod(object("powerLevelLabel"), "clicked"));
        QTRY_COMPARE(mode() + unit(), next);
    }
    QTRY_COMPARE(view->property("titleText").toString(), QString());

    // The table editor now has the limit column and its key.
    switchSubView(4);
    QTRY_VERIFY_WITH_TIMEOUT(shown("lambdaTableSubView"), 10000);
    QCOMPARE(object("lambdaTableSubView")->property("button4Text").toString(), QString("Edit\nLimit"));
    QCOMPARE(object("lambdaTableSubView")->property("columnWidths").toList(), QVariantList({80, 80, 80, 80}));
    grab("18-lambda-table-with-limit", true, "lambdaTableSubView");
    back("lambdaTableSubView");
}

void tst_GuiWattage::noQmlWarnings()
{
    QVERIFY2(m_window.qmlWarnings().isEmpty(), qPrintable(m_window.qmlWarnings().join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiWattage, QApplication)

#include "tst_guiwattage.moc"
