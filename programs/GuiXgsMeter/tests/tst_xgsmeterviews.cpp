#include "classicguitest.h"
#include "dbusconnector.h"
#include "fakeservice.h"
#include "guimain.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"
#include "textlayoutcheck.h"
#include "wyxdeclarativeview.h"
#include "xgrozidiveactioncontainer.h"
#include "xgrozidiveresultcontainer.h"
#include "xgrozidivesetupcontainer.h"
#include "xvfbtestmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <functional>

namespace {
const QString defaultStorageFolder = QStringLiteral("/norv/datafs/external/storage/default/");

QStringList warnings(const MessageCapture &capture)
{
    QStringList out;
    for (const auto &message : capture.typedMessages()) {
        if (message.first != QtDebugMsg && message.first != QtInfoMsg)
            out << message.second;
    }
    return out;
}
}

// The XG-PON meter GUI's window on a real QML engine, against its measurement process's
// settings, results and commands (xgsmeterfixture) and the fake system process. Powers are
// scripted on the fixture and read on the views; each step is grabbed to
// <build>/test-artifacts/xgsmeter/.
class tst_XgsMeterViews : public QObject, private ClassicGuiTestState<XGROZIdiveActionContainer, XGROZIdiveSetupContainer, XGROZIdiveResultContainer>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void measurementView_showsScriptedPowers();
    void tappingPowerCell_cyclesModes_data();
    void tappingPowerCell_cyclesModes();
    void absToRef_takesReferencesThenRelative();
    void absToRef_refused_staysAbsolute();
    void thresholdEdit_changesVerdictColour();
    void thresholdSets_saveRefuseDelete();
    void thresholdView_keysScrollTheColumns();
    void wavelengthSelections_predefinedSaveToggleDelete();
    void storedResults_tableFromRecords();
    void viewMenu_appliesSelection();
    void noWavelengths_message();
    void infoView_picture();
    void views_textFitsItsBox_data();
    void views_textFitsItsBox();
    void noWarnings();

private:
    // Items by object name, through the visual tree (repeated items have no object parent).
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(const QString &name) const
    {
        return find(m_main->view()->contentItem(), name);
    }
    QObject *object(const QString &name) const
    {
        QObject *found = m_main->view()->rootObject()->findChild<QObject *>(name);
        return found ? found : item(name);
    }
    QString text(const QString &cell, const char *property = "text") const
    {
        QQuickItem *i = item(cell);
        return i ? i->property(property).toString() : QStringLiteral("<missing>");
    }
    QQuickItem *currentView() const
    {
        return qvariant_cast<QQuickItem *>(m_main->view()->rootObject()->property("currentView"));
    }
    void grab(const QString &name);
    void tap(QQuickItem *target);
    void key(int key) { QTest::keyClick(m_main->view(), Qt::Key(key)); }
    void openSubView(int index, const char *objectName);
    void backToMeasurement();
    void useSelection(const QString &name);
    QObject *inputDialog() const { return object(QStringLiteral("inputDialog")); }

    ServiceProcess m_system;
    ServiceProcess m_power;
    ServiceProcess m_meter;
};

void tst_XgsMeterViews::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_root.mkpath(defaultStorageFolder));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
    m_system.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("XGPON")});
    m_system.call(QStringLiteral("/DATE_FORM"), QStringLiteral("setValue"), {4});
    QVERIFY(m_meter.start(QStringLiteral(XGSFIXTURE_PATH), QStringList(), XGROZIdiveSetupContainer::serviceName()));

    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/xgsmeter");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));

    m_capture = new MessageCapture(true);
    m_actions = new XGROZIdiveActionContainer;
    m_setup = new XGROZIdiveSetupContainer(m_actions);
    m_results = new XGROZIdiveResultContainer(m_setup);

    static char name[] = "tst_xgsmeterviews";
    static char *argv[] = {name, nullptr};
    m_main = new GuiMain(1, argv, XGROZIdiveSetupContainer::applicationId(), true);
    QVERIFY(m_main->initApp(QStringList()));
    m_main->setContainers(m_setup, m_results, m_actions);
    m_main->startView(QStringLiteral("XGROZidiveMainWindow"));
    QCOMPARE(m_main->view()->status(), QQuickView::Ready);
    m_main->view()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_main->view()));
    QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("xgponMeasurementView"))
                                 && item(QStringLiteral("xgponMeasurementView"))->isVisible(), 5000);
}

void tst_XgsMeterViews::cleanupTestCase()
{
    deleteGui();
    delete m_capture;
    m_meter.stop();
    m_power.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_XgsMeterViews::grab(const QString &name)
{
    QCoreApplication::processEvents();
    const QImage image = m_main->view()->grabWindow();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY(image.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void tst_XgsMeterViews::tap(QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void tst_XgsMeterViews::openSubView(int index, const char *objectName)
{
    QMetaObject::invokeMethod(m_main->view()->rootObject(), "switchSubView", Q_ARG(QVariant, index));
    QTRY_VERIFY(item(QString::fromLatin1(objectName)) && item(QString::fromLatin1(objectName))->isVisible());
    QTRY_COMPARE(currentView(), item(QString::fromLatin1(objectName)));
}

void tst_XgsMeterViews::backToMeasurement()
{
    key(Qt::Key_B);
    QTRY_COMPARE(currentView(), item(QStringLiteral("xgponMeasurementView")));
}

// A named wavelength selection through the view menu of the measurement view.
void tst_XgsMeterViews::useSelection(const QString &name)
{
    m_setup->setWlenSelectionName(name);
    QTRY_COMPARE(m_setup->wlenSelectionName(), name);
}

void tst_XgsMeterViews::measurementView_showsScriptedPowers()
{
    m_meter.control(QStringLiteral("setPower"), {1, -12.34});
    m_meter.control(QStringLiteral("setPower"), {2, -20.5});
    m_meter.control(QStringLiteral("setPower"), {4, 1.5});
    m_meter.control(QStringLiteral("setPower"), {5, 20.0});
    QTRY_COMPARE(text(QStringLiteral("powerCell1")), QStringLiteral("-12.34"));
    QTRY_COMPARE(text(QStringLiteral("powerCell2")), QStringLiteral("-20.50"));
    QTRY_COMPARE(text(QStringLiteral("powerCell4")), QStringLiteral("+01.50"));
    QTRY_COMPARE(text(QStringLiteral("powerCell5")), QStringLiteral("HIGH"));
    QCOMPARE(text(QStringLiteral("powerCell3")), QStringLiteral("--"));
    QCOMPARE(text(QStringLiteral("powerCell1"), "unitText"), QStringLiteral("dBm"));
    QCOMPARE(text(QStringLiteral("wavelengthCell1"), "wavelengthText"), QStringLiteral("1310 nm"));
    QCOMPARE(text(QStringLiteral("wavelengthCell1"), "locationText"), QStringLiteral("PON ONT"));
    QCOMPARE(text(QStringLiteral("wavelengthCell5"), "locationText"), QStringLiteral("XGPON OLT"));
    // Five rows in the order 1, 2, 4, 5, 3, the bottom bar, no detail lines.
    QList<qreal> tops;
    for (int n : {1, 2, 4, 5, 3})
        tops << item(QStringLiteral("powerCell%1").arg(n))->mapToScene(QPointF(0, 0)).y();
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
    QVERIFY(item(QStringLiteral("bottomBar"))->isVisible());
    QCOMPARE(text(QStringLiteral("wavelengthCell1"), "details"), QStringLiteral("false"));
    grab(QStringLiteral("01-measurement-dbm"));
}

void tst_XgsMeterViews::tappingPowerCell_cyclesModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("power1");
    QTest::addColumn<QString>("unit1");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Watt") << "Absolute" << "Watt" << "58.34" << "uW" << "02-watt";
    QTest::newRow("dB") << "Relative" << "Watt" << "-12.34" << "dB" << "03-relative";
    QTest::newRow("Pass/Fail") << "PassFail" << "Watt" << "PASS" << "" << "04-passfail";
    QTest::newRow("dBm again") << "Absolute" << "dBm" << "-12.34" << "dBm" << "05-dbm-again";
}

// Each tap on a power cell moves on: Watt, dB, Pass/Fail, then dBm again.
void tst_XgsMeterViews::tappingPowerCell_cyclesModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(QString, power1);
    QFETCH(QString, unit1);
    QFETCH(QString, picture);
    tap(item(QStringLiteral("powerCell1")));
    QTRY_COMPARE(m_setup->measMode(), mode);
    QTRY_COMPARE(m_setup->powerUnit(), unit);
    QTRY_COMPARE(text(QStringLiteral("powerCell1")), power1);
    QTRY_COMPARE(text(QStringLiteral("powerCell1"), "unitText"), unit1);
    if (mode == QLatin1String("PassFail")) {
        QCOMPARE(item(QStringLiteral("powerCell1"))->property("textColor").value<QColor>(), QColor(QStringLiteral("green")));
        QCOMPARE(currentView()->property("titleText").toString(), QStringLiteral("Set: default"));
    }
    grab(picture);
}

// Three wavelengths: the references are taken, the mode becomes relative, the wavelength cells
// show the references.
void tst_XgsMeterViews::absToRef_takesReferencesThenRelative()
{
    useSelection(QStringLiteral("PON + Video"));
    QTRY_COMPARE(m_setup->wlenNumber(), 3);
    QTRY_VERIFY(!item(QStringLiteral("row4"))->isVisible());
    QVERIFY(!item(QStringLiteral("bottomBar"))->isVisible());
    QCOMPARE(item(QStringLiteral("powerCell1"))->height(), item(QStringLiteral("powerCell2"))->height());
    QMetaObject::invokeMethod(currentView(), "button5Click");
    QTRY_COMPARE(m_setup->measMode(), QStringLiteral("Relative"));
    QCOMPARE(m_setup->referenceWlen1(), QStringLiteral("-12.34"));
    QTRY_COMPARE(text(QStringLiteral("powerCell1")), QStringLiteral("+00.00"));
    QTRY_COMPARE(text(QStringLiteral("powerCell1"), "unitText"), QStringLiteral("dB"));
    QTRY_COMPARE(text(QStringLiteral("wavelengthCell1"), "detailText"), QStringLiteral("Ref: -12.34 dBm"));
    grab(QStringLiteral("06-abs-to-ref"));

    // In relative mode a tap on a wavelength cell opens its reference input, bounded by the
    // reference's limits.
    tap(item(QStringLiteral("wavelengthCell2")));
    QObject *dialog = inputDialog();
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(dialog->property("inputLabelText").toString(), QStringLiteral("Reference 1490 nm [dBm]"));
    QCOMPARE(dialog->property("inputText").toString(), QStringLiteral("-20.50"));
    QCOMPARE(dialog->property("min").toDouble(), -60.0);
    QCOMPARE(dialog->property("max").toDouble(), 10.0);
    grab(QStringLiteral("06b-reference-input"));
    dialog->setProperty("inputText", QStringLiteral("-19.5"));
    QMetaObject::invokeMethod(dialog, "ok");
    QTRY_COMPARE(text(QStringLiteral("wavelengthCell2"), "detailText"), QStringLiteral("Ref: -19.50 dBm"));
    QTRY_COMPARE(text(QStringLiteral("powerCell2")), QStringLiteral("-01.00"));
}

// Mended: a refused reference command leaves the mode as it was.
void tst_XgsMeterViews::absToRef_refused_staysAbsolute()
{
    m_setup->setMeasMode(QStringLiteral("Absolute"));
    QTRY_COMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    m_meter.control(QStringLiteral("setFailure"), {QStringLiteral(":SENS:ABS:TO:REF"), QStringLiteral("Parser Error: -221")});
    m_meter.control(QStringLiteral("clearCommands"));
    QMetaObject::invokeMethod(currentView(), "button5Click");
    QTRY_VERIFY(m_meter.commands().contains(QStringLiteral(":SENS:ABS:TO:REF")));
    QCoreApplication::processEvents();
    QCOMPARE(m_setup->measMode(), QStringLiteral("Absolute"));
    m_meter.control(QStringLiteral("setFailure"), {QStringLiteral(":SENS:ABS:TO:REF"), QString()});
}

// In pass/fail mode the first wavelength passes; its pass threshold raised in the threshold
// view makes it a warning, shown in yellow.
void tst_XgsMeterViews::thresholdEdit_changesVerdictColour()
{
    m_setup->setMeasMode(QStringLiteral("PassFail"));
    QTRY_COMPARE(text(QStringLiteral("powerCell1")), QStringLiteral("PASS"));
    QCOMPARE(item(QStringLiteral("powerCell1"))->property("textColor").value<QColor>(), QColor(QStringLiteral("green")));
    QCOMPARE(text(QStringLiteral("wavelengthCell1"), "detailText"), QStringLiteral("Pow: -12.34 dBm"));
    grab(QStringLiteral("07-verdict-pass"));

    QMetaObject::invokeMethod(currentView(), "moreMenuSelectionClickedHandler", Q_ARG(QVariant, 2),
                              Q_ARG(QVariant, QStringLiteral("Edit Threshold Sets")));
    QTRY_VERIFY(item(QStringLiteral("thresholdSetSubView")) && item(QStringLiteral("thresholdSetSubView"))->isVisible());
    QTRY_COMPARE(currentView(), item(QStringLiteral("thresholdSetSubView")));
    QQuickItem *pass1 = item(QStringLiteral("thresholdPass1"));
    QCOMPARE(pass1->property("buttonText").toString(), QStringLiteral("-25.00"));
    grab(QStringLiteral("08-threshold-set"));
    tap(pass1);
    QObject *dialog = inputDialog();
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(dialog->property("inputLabelText").toString(), QStringLiteral("Threshold Pass 1310 nm [dBm]"));
    QCOMPARE(dialog->property("inputText").toString(), QStringLiteral("-25.00"));
    dialog->setProperty("inputText", QStringLiteral("-10"));
    QMetaObject::invokeMethod(dialog, "ok");
    QTRY_COMPARE(pass1->property("buttonText").toString(), QStringLiteral("-10.00"));
    m_meter.control(QStringLiteral("clearCommands"));
    backToMeasurement();
    // Back saves the set under its name.
    QVERIFY(m_meter.commands().contains(QStringLiteral(":SENS:THRS:SAVE|default")));
    QTRY_COMPARE(text(QStringLiteral("powerCell1")), QStringLiteral("WARN"));
    QCOMPARE(item(QStringLiteral("powerCell1"))->property("textColor").value<QColor>(), QColor(QStringLiteral("yellow")));
    // Back reopened the More menu the subview was reached from.
    QObject *moreMenu = currentView()->property("moreMenuView").value<QObject *>();
    QTRY_COMPARE(moreMenu->property("status").toString(), QStringLiteral("open"));
    QMetaObject::invokeMethod(currentView(), "closeOnScreenMenu");
    grab(QStringLiteral("09-verdict-warn"));
}

void tst_XgsMeterViews::thresholdSets_saveRefuseDelete()
{
    openSubView(3, "thresholdSetSubView");
    QQuickItem *view = currentView();
    QObject *dialog = inputDialog();
    m_meter.control(QStringLiteral("clearCommands"));

    // Save as a new name: the current set first, then the new one, which becomes current.
    QMetaObject::invokeMethod(view, "button2Click");
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(dialog->property("inputText").toString(), QStringLiteral("default"));
    dialog->setProperty("inputText", QStringLiteral("Field north"));
    QMetaObject::invokeMethod(dialog, "ok");
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("Field north"));
    QCOMPARE(m_meter.commands(), QStringList({":SENS:THRS:SAVE|default", ":SENS:THRS:SAVE|Field north"}));
    QTRY_COMPARE(view->property("titleText").toString(), QStringLiteral("Set: Field north"));

    // An existing name is refused before anything is sent; an empty one is ignored.
    m_meter.control(QStringLiteral("clearCommands"));
    for (const QString &name : {QString(), QStringLiteral("default")}) {
        QMetaObject::invokeMethod(view, "button2Click");
        QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
        dialog->setProperty("inputText", name);
        QMetaObject::invokeMethod(dialog, "ok");
    }
    QObject *info = object(QStringLiteral("thresholdInfoDialog"));
    QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(info->property("infoText").toString(), QStringLiteral("Threshold Set default already exists!\n"));
    grab(QStringLiteral("10-threshold-set-exists"));
    QMetaObject::invokeMethod(info, "ok");
    QCOMPARE(m_meter.commands(), QStringList());

    // Choosing another set first saves the current one under its own name.
    m_meter.control(QStringLiteral("clearCommands"));
    QObject *setMenu = object(QStringLiteral("thresholdSetMenu"));
    for (QObject *o : view->findChildren<QObject *>(QStringLiteral("thresholdSetMenu")))
        setMenu = o;
    QMetaObject::invokeMethod(view, "button1Click");
    QTRY_COMPARE(setMenu->property("status").toString(), QStringLiteral("open"));
    const int defaultEntry = m_setup->thrsNames().indexOf(QStringLiteral("default"));
    QVERIFY(defaultEntry >= 0);
    QMetaObject::invokeMethod(setMenu, "choose", Q_ARG(QVariant, defaultEntry));
    QTRY_COMPARE(m_setup->thresholdSetName(), QStringLiteral("default"));
    QCOMPARE(m_meter.commands(), QStringList({":SENS:THRS:SAVE|Field north"}));
    m_setup->setThresholdSetName(QStringLiteral("Field north"));
    QTRY_COMPARE(view->property("thresholdSetName").toString(), QStringLiteral("Field north"));

    // Delete after confirmation: the process falls back to "default".
    QMetaObject::invokeMethod(view, "button3Click");
    QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(info->property("infoText").toString(), QStringLiteral("Delete Threshold Set Field north?"));
    QMetaObject::invokeMethod(info, "ok");
    QTRY_COMPARE(view->property("thresholdSetName").toString(), QStringLiteral("default"));
    QVERIFY(!m_setup->thrsNames().contains(QStringLiteral("Field north")));

    // Deleting "default" says it was replaced by initial values.
    QMetaObject::invokeMethod(view, "button3Click");
    QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
    QMetaObject::invokeMethod(info, "ok");
    QTRY_COMPARE(info->property("infoText").toString(),
                 QStringLiteral("Threshold Set default has been replaced by initial values!"));
    QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
    QTRY_COMPARE(m_setup->thrsPassWlen1(), QStringLiteral("-25.00"));
    QMetaObject::invokeMethod(info, "ok");
    backToMeasurement();
}

// The arrows move the highlight over the 5 x 3 thresholds; passing the middle column scrolls
// the columns to the end or back to the start, Return edits the highlighted threshold.
void tst_XgsMeterViews::thresholdView_keysScrollTheColumns()
{
    openSubView(3, "thresholdSetSubView");
    QQuickItem *flick = item(QStringLiteral("thresholdFlick"));
    QQuickItem *over1 = item(QStringLiteral("thresholdOver1"));
    QTRY_VERIFY(over1->property("highlighted").toBool());
    QCOMPARE(flick->property("contentX").toDouble(), 0.0);
    const double end = flick->property("contentWidth").toDouble() - flick->width();
    QVERIFY(end > 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QVERIFY(item(QStringLiteral("thresholdOver4"))->property("highlighted").toBool()); // column 3: wavelength 4
    QCOMPARE(flick->property("contentX").toDouble(), 0.0);
    key(Qt::Key_Right);
    QCOMPARE(flick->property("contentX").toDouble(), end);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    QCOMPARE(flick->property("contentX").toDouble(), 0.0);
    key(Qt::Key_Down);
    QVERIFY(item(QStringLiteral("thresholdPass2"))->property("highlighted").toBool());
    key(Qt::Key_Return);
    QObject *dialog = inputDialog();
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(dialog->property("inputLabelText").toString(), QStringLiteral("Threshold Pass 1490 nm [dBm]"));
    QMetaObject::invokeMethod(dialog, "cancel");
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("closed"));
    backToMeasurement();
}

void tst_XgsMeterViews::wavelengthSelections_predefinedSaveToggleDelete()
{
    useSelection(QStringLiteral("XGPON + PON"));
    QTRY_COMPARE(m_setup->wlenNumber(), 4);
    openSubView(5, "wlenSelectionsSubView");
    QTRY_COMPARE(currentView()->property("wlenSelectionName").toString(), QStringLiteral("XGPON + PON"));
    QQuickItem *view = currentView();
    QObject *info = object(QStringLiteral("selectionInfoDialog"));
    QObject *dialog = inputDialog();
    QCOMPARE(view->property("titleText").toString(), QStringLiteral("View: XGPON + PON"));
    grab(QStringLiteral("11-views"));

    // A predefined view cannot be edited.
    key(Qt::Key_Return);
    QTRY_COMPARE(info->property("status").toString(), QStringLiteral("open"));
    QVERIFY(info->property("infoText").toString().startsWith(QStringLiteral("This View is predefined and cannot be edited!")));
    QMetaObject::invokeMethod(info, "ok");
    QCOMPARE(m_setup->enableWlen1(), true);

    // Saved under an own name, it can.
    m_meter.control(QStringLiteral("clearCommands"));
    QMetaObject::invokeMethod(view, "button2Click");
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    dialog->setProperty("inputText", QStringLiteral("Mine"));
    QMetaObject::invokeMethod(dialog, "ok");
    QTRY_COMPARE(view->property("wlenSelectionName").toString(), QStringLiteral("Mine"));
    QCOMPARE(m_meter.commands(), QStringList({":WLEN:SEL:SAVE|Mine"}));
    tap(item(QStringLiteral("selectionRow1")));
    QTRY_COMPARE(m_setup->enableWlen1(), false);

    // A name in the list is refused.
    QMetaObject::invokeMethod(view, "button2Click");
    QTRY_COMPARE(dialog->property("status").toString(), QStringLiteral("open"));
    dialog->setProperty("inputText", QStringLiteral("PON"));
    QMetaObject::invokeMethod(dialog, "ok");
    QTRY_COMPARE(info->property("infoText").toString(), QStringLiteral("View PON already exists!\n"));
    QMetaObject::invokeMethod(info, "ok");

    QMetaObject::invokeMethod(view, "button3Click");
    QTRY_COMPARE(info->property("infoText").toString(), QStringLiteral("Delete View Mine?"));
    QMetaObject::invokeMethod(info, "ok");
    QTRY_VERIFY(!m_setup->wlenSelectionNames().contains(QStringLiteral("Mine")));
    QCOMPARE(m_meter.commands().last(), QStringLiteral(":WLEN:SEL:DEL|Mine"));
    backToMeasurement();
    useSelection(QStringLiteral("XGPON + PON + Video"));
}

// Stored results read through ":STOR:RD?" fill the table; the pass/fail column is coloured.
void tst_XgsMeterViews::storedResults_tableFromRecords()
{
    openSubView(0, "measurementStorageSubView");
    QQuickItem *view = currentView();
    QVERIFY(item(QStringLiteral("noMeasurementsText"))->isVisible());
    QVERIFY(m_root.writeFile(defaultStorageFolder + QStringLiteral("Fiber1.000001.xgp"),
                             "TIMESTAMP,2026-12-17T14:35:07;/SENS_WLEN,1490;/POW_DBM_WLEN,-20.5,1;/POW_DB_WLEN,-2.5,1;"
                             "/POW_WATT_WLEN,8.9e-06,1;/SENS_POW_REF_WLEN,-18;/POW_THRS_EVAL_WLEN,1,PASS;"
                             "/SENS_THRS_NAME,default;/SENS_THRS_OVER_WLEN,-8;/SENS_THRS_PASS_WLEN,-25;"
                             "/SENS_THRS_WARN_WLEN,-28"));
    QVERIFY(m_root.writeFile(defaultStorageFolder + QStringLiteral("Fiber2.000001.xgp"),
                             "TIMESTAMP,2026-12-17T14:36:00;/SENS_WLEN,1578;/POW_DBM_WLEN,12,3"));
    m_meter.control(QStringLiteral("rescanStorage"));
    QTRY_COMPARE(item(QStringLiteral("storageTableList"))->property("count").toInt(), 2);
    QCOMPARE(m_setup->storageModel().size(), 2);
    QObject *first = m_setup->storageModel().at(0);
    QObject *second = m_setup->storageModel().at(1);
    QCOMPARE(first->property("powerDbm").toString(), QStringLiteral("-20.50"));
    QCOMPARE(first->property("powerWatt").toString(), QStringLiteral("8.900 uW"));
    QCOMPARE(second->property("powerDbm").toString(), QStringLiteral("HIGH"));
    QCOMPARE(second->property("passStat").toString(), QStringLiteral("--"));
    QVariant colour;
    QMetaObject::invokeMethod(view, "passColor", Q_RETURN_ARG(QVariant, colour), Q_ARG(QVariant, QStringLiteral("--")));
    QCOMPARE(colour.toString(), QStringLiteral("red"));
    QVERIFY(!item(QStringLiteral("noMeasurementsText"))->isVisible());
    grab(QStringLiteral("12-stored-results"));

    // A tap on the current row selects it, a tap on another row makes that one current.
    QQuickItem *list = item(QStringLiteral("storageTableList"));
    QVERIFY(list);
    QCOMPARE(view->property("currentRow").toInt(), 0);
    QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(100, 60)).toPoint());
    QTRY_COMPARE(view->property("currentRow").toInt(), 1);
    QCOMPARE(second->property("selected").toBool(), false);
    QTest::mouseClick(m_main->view(), Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(100, 60)).toPoint());
    QTRY_COMPARE(second->property("selected").toBool(), true);
    QCOMPARE(first->property("selected").toBool(), false);
    grab(QStringLiteral("12b-stored-selected"));
    QMetaObject::invokeMethod(view, "button3Click"); // Deselect All
    QTRY_COMPARE(second->property("selected").toBool(), false);
    view->setProperty("currentRow", 0);

    // The details of the current row.
    QMetaObject::invokeMethod(view, "button1Click");
    QObject *details = object(QStringLiteral("measDataDialog"));
    QTRY_COMPARE(details->property("status").toString(), QStringLiteral("open"));
    QCOMPARE(details->property("detailText").toString(),
             QStringLiteral("FiberID: Fiber1\n\u03bb: 1490 nm\nPower: -20.50 dBm\nPower [Watt]: 8.900 uW\n"
                            "Power [dB]: -02.50 dB\nReference: -18.00 dBm\n"));
    grab(QStringLiteral("13-stored-details"));
    QMetaObject::invokeMethod(details, "cancel");

    // Every optional column hidden: the checkmark and the fiber id remain.
    for (const char *flag : {"storageHideWlen", "storageHideDbm", "storageHideWatt", "storageHideDb", "storageHideRef",
                             "storageHideThrsEval", "storageHideThrsName", "storageHideThrsOver", "storageHideThrsPass",
                             "storageHideThrsWarn", "storageHideTime"})
        m_setup->setProperty(flag, true);
    QTRY_COMPARE(view->property("tableWidth").toDouble(), 180.0);
    grab(QStringLiteral("14-stored-columns-hidden"));
    for (const char *flag : {"storageHideWlen", "storageHideDbm", "storageHideWatt", "storageHideDb", "storageHideRef",
                             "storageHideThrsEval", "storageHideThrsName", "storageHideThrsOver", "storageHideThrsPass",
                             "storageHideThrsWarn", "storageHideTime"})
        m_setup->setProperty(flag, false);
    backToMeasurement();
}

// "View" opens the named selections (not the window's view list); a choice applies, and the
// menu stays a moment before it closes.
void tst_XgsMeterViews::viewMenu_appliesSelection()
{
    QQuickItem *view = currentView();
    QCOMPARE(view, item(QStringLiteral("xgponMeasurementView")));
    QMetaObject::invokeMethod(view, "button1Click");
    QObject *menu = object(QStringLiteral("viewSelectionMenu"));
    QTRY_COMPARE(menu->property("status").toString(), QStringLiteral("open"));
    QObject *windowViews = nullptr;
    for (QObject *o : view->findChildren<QObject *>(QStringLiteral("viewMenu")))
        windowViews = o;
    QVERIFY(windowViews);
    QCOMPARE(windowViews->property("status").toString(), QStringLiteral("closed"));
    QCOMPARE(menu->property("selectedValue").toString(), QStringLiteral("XGPON + PON + Video"));
    grab(QStringLiteral("15-view-menu"));
    // The views are radio entries: each row shows its name whole, once (the value it writes is no
    // text for the user), and no row runs into another.
    const QStringList menuFaults = TextLayoutCheck::faults(qobject_cast<QQuickItem *>(menu));
    QVERIFY2(menuFaults.isEmpty(), qPrintable(menuFaults.join(QLatin1Char('\n'))));
    int shownNames = 0;
    std::function<void(QQuickItem *)> count = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        if (i->property("text").toString() == QLatin1String("XGPON + PON + Video"))
            ++shownNames;
        for (QQuickItem *child : i->childItems())
            count(child);
    };
    count(qobject_cast<QQuickItem *>(menu));
    QCOMPARE(shownNames, 1);
    const QList<QObject *> entries = m_setup->wlenSelSelectionModel();
    int pon = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->property("selectionName").toString() == QLatin1String("PON"))
            pon = i;
    }
    QVERIFY(pon >= 0);
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, pon));
    QTRY_COMPARE(m_setup->wlenSelectionName(), QStringLiteral("PON"));
    QCOMPARE(menu->property("status").toString(), QStringLiteral("open"));
    QTRY_COMPARE(menu->property("status").toString(), QStringLiteral("closed"));
    QTRY_COMPARE(m_setup->wlenNumber(), 2);
    QTRY_VERIFY(!item(QStringLiteral("row3"))->isVisible());
    QVERIFY(item(QStringLiteral("row1"))->isVisible() && item(QStringLiteral("row2"))->isVisible());
}

void tst_XgsMeterViews::noWavelengths_message()
{
    for (int i = 0; i < 5; ++i)
        m_setup->setEnableWlen(i, false);
    QTRY_COMPARE(m_setup->wlenNumber(), 0);
    QTRY_VERIFY(item(QStringLiteral("noWavelengthsText"))->isVisible());
    QCOMPARE(text(QStringLiteral("noWavelengthsText")), QStringLiteral("No wavelengths selected for this view"));
    grab(QStringLiteral("16-no-wavelengths"));
    useSelection(QStringLiteral("XGPON + PON"));
    useSelection(QStringLiteral("XGPON + PON + Video"));
    QTRY_COMPARE(m_setup->wlenNumber(), 5);
}

void tst_XgsMeterViews::infoView_picture()
{
    openSubView(4, "xgponInfoView");
    QQuickItem *picture = item(QStringLiteral("topologyPicture"));
    QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(picture->width(), 320.0);
    QCOMPARE(picture->height(), 161.0);
    grab(QStringLiteral("17-info"));
    backToMeasurement();
}

void tst_XgsMeterViews::views_textFitsItsBox_data()
{
    QTest::addColumn<int>("subView"); // -1: the measurement view
    QTest::addColumn<QString>("name");
    QTest::newRow("measurement") << -1 << "xgponMeasurementView";
    QTest::newRow("stored results") << 0 << "measurementStorageSubView";
    QTest::newRow("threshold set") << 3 << "thresholdSetSubView";
    QTest::newRow("info") << 4 << "xgponInfoView";
    QTest::newRow("wavelength selections") << 5 << "wlenSelectionsSubView";
}

// Every text of the views fits its box, is not cut and overlaps no other text.
void tst_XgsMeterViews::views_textFitsItsBox()
{
    QFETCH(int, subView);
    QFETCH(QString, name);
    if (subView >= 0)
        openSubView(subView, qPrintable(name));
    QTRY_VERIFY(item(name) && item(name)->isVisible());
    QTest::qWait(1000); // the back arrow of a subview shows for 800 ms
    grab(QStringLiteral("layout-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QStringList faults = TextLayoutCheck::screenFaults(m_main->view()->contentItem(), m_main->view()->grabWindow(), {QStringLiteral("cell_fiberID")},
                                                                 TextLayoutCheck::frameworkLabels(), true);
    if (subView >= 0)
        backToMeasurement();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_XgsMeterViews::noWarnings()
{
    QVERIFY2(warnings(*m_capture).isEmpty(), qPrintable(warnings(*m_capture).join(QLatin1Char('\n'))));
}

// The window is drawn on an X server of its own: the offscreen platform grabs no pixels from
// the software renderer.
INSTR_XVFB_TEST_MAIN(tst_XgsMeterViews, QGuiApplication)
#include "tst_xgsmeterviews.moc"
