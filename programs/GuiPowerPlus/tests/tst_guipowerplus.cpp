#include "dbusconnector.h"
#include "fakeservice.h"
#include "guiwindowfixture.h"
#include "powermeterfullactioncontainer.h"
#include "powermeterfullresultcontainer.h"
#include "powermeterfullsetupcontainer.h"
#include "tempinstrumentroot.h"
#include "xvfbtestmain.h"

#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString storageFolder = QStringLiteral("/norv/datafs/external/storage/default/");
const QString service = QStringLiteral("com.norv.wyx.app.bbpowfull");
}

// The four-wavelength broadband power meter GUI's window on a real QML engine, against a
// stand-in of its measurement process (powerplusfixture: the framework's real components
// under the meter's paths) and the fake system process: one to four wavelength rows, the mode
// cycle, references per row, the serial-wavelength mark, a failed watt read, the wavelength
// table and menu, stored results from records good and broken. The stand-in gives what the real
// process cannot be made to give (a failed watt read, a third and fourth wavelength, any level
// and status on demand, hostile records); tst_guipowerplusprocess runs the window against the
// real process. Grabs go to <build>/test-artifacts/guipowerplus/.
class tst_GuiPowerPlus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void containers_propertyTables();
    void oneWavelength_modeCycle_data();
    void oneWavelength_modeCycle();
    void storeAsReference_endsRelative();
    void moreMenu_inServiceLocksAutoLambda();
    void rows_oneToFour_data();
    void rows_oneToFour();
    void rows_serialWavelengthAndAutoLambda();
    void rowInRelativeMode_editsItsReference();
    void powerTexts_byStatusModeAndUnit_data();
    void powerTexts_byStatusModeAndUnit();
    void wattReadFails_noReadingAndUnitKept();
    void wavelengthTable_andNextWavelength();
    void storedResults_fromRecords();
    void storageAnnouncements_badOnesChangeNothing_data();
    void storageAnnouncements_badOnesChangeNothing();
    void noWarnings();

private:
    QObject *object(const QString &name) const { return m_window.object(name); }
    QObject *view() const { return object(QStringLiteral("powerPlusMeasurementView")); }
    bool shown(const QString &name) const { return m_window.shown(name); }
    QVariant meter(const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        const QVariant value = m_meter.call(path, method, args);
        return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    }
    bool set(const QString &path, const QVariant &value) const
    {
        return meter(path, "setValue", {value}).toBool();
    }
    QString modeAndUnit() const
    {
        return meter("/SENS_MEAS_MODE", "getString").toString() + meter("/SENS_POW_UNIT", "getString").toString();
    }
    QString text(const QString &name, const char *property = "powerText") const
    {
        return object(name)->property(property).toString();
    }
    QList<QObject *> rows(const char *model) const { return m_setup->property(model).value<QList<QObject *>>(); }
    // A grab of the window; with checkLayout (no menu or dialog over the view) its texts must
    // neither be cut nor overlap. A sub-view's grab waits until its back arrow is gone.
    void grab(const QString &name, bool checkLayout = true, const QString &subView = QString())
    {
        if (!subView.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown(subView), 5000);
        const QString faults = m_window.grab(name, checkLayout);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    void switchSubView(int index)
    {
        QVERIFY(QMetaObject::invokeMethod(view(), "switchSubView", Q_ARG(QVariant, index)));
    }
    void back(const QString &subView)
    {
        QVERIFY(QMetaObject::invokeMethod(object(subView), "switchBack"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("powerPlusMeasurementView"), 10000);
    }
    void confirmInput(const QString &text)
    {
        QObject *dialog = object("inputDialog");
        QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
        QVERIFY(dialog->setProperty("inputText", text));
        QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
        QTRY_COMPARE(dialog->property("status").toString(), QString("closed"));
    }

    TempInstrumentRoot m_root;
    ServiceProcess m_system;
    ServiceProcess m_power;
    ServiceProcess m_meter;
    GuiWindowFixture<PowerMeterFullActionContainer, PowerMeterFullSetupContainer, PowerMeterFullResultContainer> m_window;
    GuiMain *m_main = nullptr;
    PowerMeterFullSetupContainer *m_setup = nullptr;
    PowerMeterFullResultContainer *m_results = nullptr;
    MessageCapture *m_capture = nullptr;
};

void tst_GuiPowerPlus::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_root.mkpath(storageFolder));
    QVERIFY(m_system.startFake(QStringLiteral("SYSTEM")));
    QVERIFY(m_power.startFake(QStringLiteral("PMGNT")));
    m_system.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("BBPOWFULL")});
    QVERIFY(m_meter.start(QStringLiteral(POWERPLUSFIXTURE_PATH), QStringList(), service));
    m_meter.control("setPower", {1, -3.2});
    m_meter.control("setTone", {270, 1});

    QVERIFY(m_window.open(QStringLiteral("BBPOWFULL"), QStringLiteral("PowerMeterMainWindow"),
                          QStringLiteral("guipowerplus")));
    // The wavelength rows' limit and detail lines are the design's grey at its small size.
    m_window.contrastExempt = QStringList{QStringLiteral("limitText"), QStringLiteral("wavelengthDetail")};
    m_main = m_window.main;
    m_setup = m_window.setup;
    m_results = m_window.results;
    m_capture = m_window.capture;
    QTRY_VERIFY_WITH_TIMEOUT(view() && qobject_cast<QQuickItem *>(view())->isVisible(), 5000);
}

void tst_GuiPowerPlus::cleanupTestCase()
{
    m_window.close();
    m_meter.stop();
    m_power.stop();
    m_system.stop();
    DBusConnector::releaseInstance();
}

void tst_GuiPowerPlus::containers_propertyTables()
{
    QStringList names;
    const QMetaObject *meta = m_setup->metaObject();
    // Every property the container adds to the framework's, its own and those of the power meters' base.
    for (int i = SetupContainer::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    QStringList expected{"measMode", "powerUnit"};
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("visiblePowerUnitWlen%1").arg(n);
    expected << "wlenNumber";
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("wlen%1").arg(n);
    expected << "wlenUser" << "wlenMax" << "wlenMin" << "autoLambda" << "autoLambdaDetected";
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("referenceWlen%1").arg(n);
    expected << "referenceMax" << "referenceMin";
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("thrsPassWlen%1").arg(n);
    for (const char *flag : {"Dbm", "Db", "Ref", "ThrsEval", "ThrsPass", "Time", "Watt", "Wlen", "Tone", "AutoLambda",
                             "LinkData"})
        expected << QStringLiteral("storageHide") + flag;
    expected << "wavelengthTableModel" << "wavelengthSelectionModel" << "calibratedWavelength" << "serialLambdaWlen"
             << "inServiceEnabled";
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);

    // A setting's change reaches its property; the bounds never announce one.
    QSignalSpy wlen(m_setup, SIGNAL(wlen3Changed()));
    QSignalSpy bound(m_setup, SIGNAL(wlenMaxChanged()));
    QVERIFY(set("/SENS_WLEN3", 1551));
    QVERIFY(wlen.wait(5000));
    QCOMPARE(m_setup->wlen3(), 1551);
    QVERIFY(set("/SENS_WLEN3", 1550));
    QCOMPARE(bound.count(), 0);
    QCOMPARE(m_setup->wlenMax(), 1700);
    // Power texts: formatted on read, a text that is no number written as 0.
    QVERIFY(set("/SENS_POW_REF_WLEN2", -5.0));
    QCOMPARE(m_setup->referenceWlen2(), QString("-05.00"));
    m_setup->setThrsPassWlen2(QStringLiteral("+03.50"));
    QCOMPARE(meter("/SENS_THRS_PASS_WLEN2", "getValue").toDouble(), 3.5);
    m_setup->setThrsPassWlen2(QStringLiteral("12abc"));
    QCOMPARE(meter("/SENS_THRS_PASS_WLEN2", "getValue").toDouble(), 0.0);
    QVERIFY(set("/SENS_THRS_PASS_WLEN2", -20.0));
    QVERIFY(set("/SENS_POW_REF_WLEN2", 0.0));
    QSignalSpy unit(m_setup, SIGNAL(visiblePowerUnitWlen3Changed()));
    m_setup->setVisiblePowerUnitWlen3(m_setup->visiblePowerUnitWlen3());
    QCOMPARE(unit.count(), 0);
}

void tst_GuiPowerPlus::oneWavelength_modeCycle_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("touch") << false;
    QTest::newRow("Return") << true;
}

void tst_GuiPowerPlus::oneWavelength_modeCycle()
{
    QFETCH(bool, byKey);
    QVERIFY(set("/SENS_WLEN_NUMB", 1));
    QTRY_COMPARE(object("singleLayout")->property("opacity").toReal(), 1.0);
    QVERIFY(set("/SENS_THRS_PASS_WLEN1", -20.0));
    auto step = [&] {
        if (byKey) {
            qobject_cast<QQuickItem *>(view())->forceActiveFocus();
            QTest::keyClick(m_main->view(), Qt::Key_Return);
        } else {
            QVERIFY(QMetaObject::invokeMethod(object("powerLevelLabel"), "clicked"));
        }
    };
    QTRY_COMPARE(modeAndUnit(), QString("AbsolutedBm"));
    QTRY_COMPARE(text("powerLevelLabel"), QString("-03.20"));
    QCOMPARE(text("powerLevelLabel", "unitText"), QString("dBm"));
    QCOMPARE(text("modulationLabel", "shownText"), QString("270 Hz"));
    QCOMPARE(text("powerLevelLabel", "inServiceText"), QString("In-Service Off"));
    if (!byKey)
        grab("01-one-wavelength-dbm");
    step();
    QTRY_COMPARE(modeAndUnit(), QString("AbsoluteWatt"));
    QTRY_COMPARE(text("powerLevelLabel"), QString("478.6"));
    QCOMPARE(text("powerLevelLabel", "unitText"), QString("uW"));
    if (!byKey)
        grab("02-one-wavelength-watt");
    step();
    QTRY_COMPARE(modeAndUnit(), QString("RelativeWatt"));
    QTRY_COMPARE(text("powerLevelLabel", "unitText"), QString("dB"));
    step();
    QTRY_COMPARE(modeAndUnit(), QString("PassFailWatt"));
    QTRY_COMPARE(text("powerLevelLabel"), QString("PASS"));
    QCOMPARE(text("powerLevelLabel", "unitText"), QString());
    QCOMPARE(object("powerLevelLabel")->property("textColor").value<QColor>(), QColor("green"));
    QCOMPARE(view()->property("titleText").toString(), QString("Limit: -20.00 dBm"));
    QTRY_COMPARE(text("wavelengthLabel", "detailText"), QString("Pow: -03.20 dBm"));
    if (!byKey)
        grab("03-one-wavelength-pass");
    step();
    QTRY_COMPARE(modeAndUnit(), QString("AbsolutedBm"));
    QTRY_COMPARE(view()->property("titleText").toString(), QString());
}

void tst_GuiPowerPlus::storeAsReference_endsRelative()
{
    QVERIFY(QMetaObject::invokeMethod(view(), "button5Click"));
    QTRY_COMPARE(modeAndUnit(), QString("RelativedBm"));
    QCOMPARE(meter("/SENS_POW_REF_WLEN1", "getValue").toDouble(), -3.2);
    QTRY_COMPARE(text("powerLevelLabel"), QString("+00.00"));
    QTRY_COMPARE(text("wavelengthLabel", "detailText"), QString("Ref: -03.20 dBm"));
    // dBm/Watt leaves the relative mode with the unit it had.
    QVERIFY(QMetaObject::invokeMethod(view(), "button1Click"));
    QTRY_COMPARE(modeAndUnit(), QString("AbsolutedBm"));
    QTRY_COMPARE(text("wavelengthLabel", "detailText"), QString());
    QVERIFY(set("/SENS_POW_REF_WLEN1", 0.0));
}

void tst_GuiPowerPlus::moreMenu_inServiceLocksAutoLambda()
{
    QVERIFY(QMetaObject::invokeMethod(view(), "button6Click"));
    QObject *menu = object("moreMenu");
    QTRY_COMPARE(menu->property("status").toString(), QString("open"));
    QCOMPARE(menu->property("titleText").toString(), QString("Powermeter Settings"));
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1))); // In-Service
    QTRY_VERIFY(meter("/INSR_SEL_MEAS_ENAB", "getValue").toBool());
    const auto usable = [menu](int entry) {
        QVariant result;
        QMetaObject::invokeMethod(menu, "usable", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, entry));
        return result.toBool();
    };
    QTRY_VERIFY(!usable(2));
    const bool autoLambda = meter("/AUTO_LMBD", "getValue").toBool();
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 2))); // Auto λ, locked
    QTest::qWait(200);
    QCOMPARE(meter("/AUTO_LMBD", "getValue").toBool(), autoLambda);
    grab("03b-more-menu-in-service", false);
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 1)));
    QTRY_VERIFY(!meter("/INSR_SEL_MEAS_ENAB", "getValue").toBool());
    QTRY_VERIFY(usable(2));
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 2))); // Auto λ, free again
    QTRY_COMPARE(meter("/AUTO_LMBD", "getValue").toBool(), !autoLambda);
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, 2)));
    QTRY_COMPARE(meter("/AUTO_LMBD", "getValue").toBool(), autoLambda);
    QVERIFY(QMetaObject::invokeMethod(menu, "close"));
    QTRY_COMPARE(text("powerLevelLabel", "inServiceText"), QString("In-Service Off"));
}

void tst_GuiPowerPlus::rows_oneToFour_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
    QTest::newRow("four") << 4;
}

void tst_GuiPowerPlus::rows_oneToFour()
{
    QFETCH(int, count);
    for (int slot = 1; slot <= 4; ++slot)
        m_meter.control("setPower", {slot, -10.0 - slot});
    QVERIFY(set("/SENS_WLEN_NUMB", count));
    QTRY_COMPARE(object("rowsLayout")->property("opacity").toReal(), 1.0);
    QCOMPARE(object("singleLayout")->property("opacity").toReal(), 0.0);
    auto *rowsArea = qobject_cast<QQuickItem *>(object("rowsLayout"));
    const qreal bar = count > 3 ? 10 : 0;
    for (int n = 1; n <= 4; ++n) {
        auto *row = qobject_cast<QQuickItem *>(object(QStringLiteral("wavelengthRow%1").arg(n)));
        QTRY_COMPARE(row->isVisible(), n <= count);
        if (n <= count) {
            QTRY_COMPARE(row->height(), (rowsArea->height() - bar) / count);
            QTRY_COMPARE(text(QStringLiteral("powerRow%1").arg(n)), QString("-%1.00").arg(10 + n));
            QCOMPARE(text(QStringLiteral("powerRow%1").arg(n), "unitText"), QString("dBm"));
        }
    }
    QTRY_COMPARE(shown("bottomBar"), count > 3);
    QCOMPARE(text("wavelengthRow2", "wavelength"), QString("1490 nm"));
    QTRY_VERIFY2(TextLayoutCheck::faults(rowsArea).isEmpty(), qPrintable(TextLayoutCheck::faults(rowsArea).join('\n')));
    grab(QStringLiteral("04-rows-%1").arg(count));
}

void tst_GuiPowerPlus::rows_serialWavelengthAndAutoLambda()
{
    QVERIFY(set("/SENS_WLEN_NUMB", 4));
    QVERIFY(set("/SER_MODE_ACT_WLEN", 1490));
    QTRY_VERIFY(object("wavelengthRow2")->property("serialActive").toBool());
    QVERIFY(!object("wavelengthRow1")->property("serialActive").toBool());
    QCOMPARE(view()->property("titleText").toString(), QString());
    QVERIFY(set("/AUTO_LMBD_DTCT", true));
    QTRY_COMPARE(view()->property("titleText").toString(), QString("Auto \u03bb"));
    // Pass/fail in rows: the verdicts in their colours, the limits above the wavelengths.
    QVERIFY(set("/SENS_THRS_PASS_WLEN3", -12.0));
    m_setup->setMeasMode(QStringLiteral("PassFail"));
    QTRY_COMPARE(text("powerRow1"), QString("PASS"));
    QTRY_COMPARE(text("powerRow3"), QString("FAIL"));
    QCOMPARE(object("powerRow3")->property("textColor").value<QColor>(), QColor("red"));
    QCOMPARE(text("wavelengthRow3", "limitText"), QString("Limit: -12.00 dBm"));
    auto *rowsArea = qobject_cast<QQuickItem *>(object("rowsLayout"));
    QTRY_VERIFY2(TextLayoutCheck::faults(rowsArea).isEmpty(), qPrintable(TextLayoutCheck::faults(rowsArea).join('\n')));
    grab("05-rows-serial-auto-passfail");
    m_setup->setMeasMode(QStringLiteral("Absolute"));
    QVERIFY(set("/AUTO_LMBD_DTCT", false));
    QTRY_COMPARE(view()->property("titleText").toString(), QString());
    QVERIFY(set("/SER_MODE_ACT_WLEN", 0));
}

void tst_GuiPowerPlus::rowInRelativeMode_editsItsReference()
{
    QVERIFY(set("/SENS_WLEN_NUMB", 3));
    QTRY_COMPARE(modeAndUnit(), QString("AbsolutedBm"));
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthRow2"), "clicked"));
    QTest::qWait(100);
    QCOMPARE(object("inputDialog")->property("status").toString(), QString("closed"));
    m_setup->setMeasMode(QStringLiteral("Relative"));
    QTRY_COMPARE(m_setup->measMode(), QString("Relative"));
    QVERIFY(set("/SENS_POW_REF_WLEN2", -6.0));
    QTRY_COMPARE(text("wavelengthRow2", "detailText"), QString("Ref: -06.00 dBm"));
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthRow2"), "clicked"));
    QObject *dialog = object("inputDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("inputLabelText").toString(), QString("Reference 1490 nm [dBm]"));
    QCOMPARE(dialog->property("inputText").toString(), QString("-06.00"));
    QCOMPARE(dialog->property("min").toDouble(), -60.0);
    grab("06-row-reference-dialog", false);
    confirmInput("-4.5");
    QTRY_COMPARE(meter("/SENS_POW_REF_WLEN2", "getValue").toDouble(), -4.5);
    QTRY_COMPARE(text("powerRow2"), QString("-07.50"));
    QCOMPARE(text("powerRow2", "unitText"), QString("dB"));
    m_setup->setMeasMode(QStringLiteral("Absolute"));
    QVERIFY(set("/SENS_POW_REF_WLEN2", 0.0));
}

void tst_GuiPowerPlus::powerTexts_byStatusModeAndUnit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("dbm");
    QTest::addColumn<int>("status"); // -1: as the limits give it
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("shownUnit"); // "=": the unit shown before
    QTest::addColumn<QString>("dbmText");
    QTest::newRow("absolute dBm") << "Absolute" << "dBm" << 5.2 << -1 << "+05.20" << "dBm" << "+05.20";
    QTest::newRow("absolute dBm, minus zero") << "Absolute" << "dBm" << -0.004 << -1 << "00.00" << "dBm" << "00.00";
    QTest::newRow("absolute dBm, below range") << "Absolute" << "dBm" << -70.0 << -1 << "LOW" << "dBm" << "LOW";
    QTest::newRow("absolute watt") << "Absolute" << "Watt" << -3.2 << -1 << "478.6" << "uW" << "-03.20";
    QTest::newRow("absolute watt, above range") << "Absolute" << "Watt" << 15.0 << -1 << "HIGH" << "mW" << "HIGH";
    QTest::newRow("relative, above range") << "Relative" << "Watt" << 15.0 << -1 << "HIGH" << "dB" << "HIGH";
    QTest::newRow("relative") << "Relative" << "dBm" << -12.5 << -1 << "-12.50" << "dB" << "-12.50";
    QTest::newRow("invalid") << "Absolute" << "Watt" << -3.0 << 0 << "--" << "=" << "--";
    QTest::newRow("status 4") << "Relative" << "dBm" << -3.0 << 4 << "--" << "=" << "--";
}

void tst_GuiPowerPlus::powerTexts_byStatusModeAndUnit()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);
    QFETCH(double, dbm);
    QFETCH(int, status);
    QFETCH(QString, power);
    QFETCH(QString, shownUnit);
    QFETCH(QString, dbmText);
    QVERIFY(set("/SENS_WLEN_NUMB", 2));
    QVERIFY(set("/SENS_POW_REF_WLEN2", 0.0));
    m_setup->setMeasMode(mode);
    m_setup->setPowerUnit(unit);
    QTRY_COMPARE(modeAndUnit(), mode + unit);
    m_meter.control("setPower", {2, dbm});
    m_results->powerLevelWlen2(); // the unit shown for the reading before
    const QString before = m_setup->visiblePowerUnitWlen2();
    if (status >= 0)
        m_meter.control("setStatus", {2, status});
    QCOMPARE(m_results->powerLevelWlen2(), power);
    QCOMPARE(m_setup->visiblePowerUnitWlen2(), shownUnit == "=" ? before : shownUnit);
    QCOMPARE(m_results->powerLevelDbmWlen2(), dbmText);
    QTRY_COMPARE(text("powerRow2"), power);
    m_meter.control("setPower", {2, -12.0});
    m_setup->setMeasMode(QStringLiteral("Absolute"));
    m_setup->setPowerUnit(QStringLiteral("dBm"));
    QTRY_COMPARE(modeAndUnit(), QString("AbsolutedBm"));
}

void tst_GuiPowerPlus::wattReadFails_noReadingAndUnitKept()
{
    QVERIFY(set("/SENS_WLEN_NUMB", 4));
    m_setup->setPowerUnit(QStringLiteral("Watt"));
    QTRY_COMPARE(text("powerRow4"), QString("39.81")); // -14 dBm in microwatts
    QCOMPARE(text("powerRow4", "unitText"), QString("uW"));
    m_meter.control("breakValue", {4});
    m_meter.control("setPower", {4, -40.0});
    QTRY_COMPARE(text("powerRow4"), QString("--"));
    QCOMPARE(m_setup->visiblePowerUnitWlen4(), QString("uW"));
    QCOMPARE(m_results->powerLevelWlen4(), QString("--"));
    QTRY_COMPARE(text("powerRow3"), QString("50.12")); // the other rows still read
    grab("07-watt-read-failed");
    m_setup->setPowerUnit(QStringLiteral("dBm"));
    QVERIFY(set("/SENS_WLEN_NUMB", 1));
}

void tst_GuiPowerPlus::wavelengthTable_andNextWavelength()
{
    // Keys as the process lists them: 1310, 1490, 1550, 1625, 850.
    QCOMPARE(meter("/SENS_WLEN_TBL", "getAllKeys").toStringList(),
             QStringList({"1310", "1490", "1550", "1625", "850"}));
    QVERIFY(set("/SENS_WLEN1", 1310));
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthLabel"), "clicked"));
    QTRY_COMPARE(m_setup->wlenUser(), 1490);
    QVERIFY(meter("/SENS_WLEN_TBL_SHOW", "setValue", {"1490", QVariant::fromValue(QDBusVariant(false))}).toBool());
    QVERIFY(meter("/SENS_WLEN_TBL_SHOW", "setValue", {"1550", QVariant::fromValue(QDBusVariant(false))}).toBool());
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthLabel"), "clicked"));
    QTRY_COMPARE(m_setup->wlenUser(), 1625);
    QVERIFY(set("/SENS_WLEN1", 850));
    QVERIFY(QMetaObject::invokeMethod(object("wavelengthLabel"), "clicked"));
    QTRY_COMPARE(m_setup->wlenUser(), 1310);
    QTRY_COMPARE(rows("wavelengthSelectionModel").size(), 4); // 1310, 1625, 850, Enter wavelength...

    switchSubView(4);
    QTRY_VERIFY_WITH_TIMEOUT(shown("lambdaTableSubView"), 10000);
    QObject *table = object("lambdaTableSubView");
    QCOMPARE(table->property("button4Text").toString(), QString("Edit\nLimit"));
    QCOMPARE(table->property("columnWidths").toList(), QVariantList({80, 80, 80, 80}));
    QVERIFY(object("lambdaTable")->setProperty("currentIndex", 0));
    QVERIFY(QMetaObject::invokeMethod(table, "button4Click"));
    QObject *dialog = object("inputDialog");
    QTRY_COMPARE(dialog->property("status").toString(), QString("open"));
    QCOMPARE(dialog->property("inputLabelText").toString(), QString("Limit 1310 nm [dBm]"));
    // Out of the limits the dialog stays open; within them the process takes the value.
    QVERIFY(dialog->setProperty("inputText", "20"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "ok"));
    QCOMPARE(dialog->property("status").toString(), QString("open"));
    confirmInput("-12.5");
    QTRY_COMPARE(meter("/SENS_WLEN_TBL_LMT", "getValue", {"1310"}).toDouble(), -12.5);
    QTRY_COMPARE(rows("wavelengthTableModel").at(0)->property("limit").toString(), QString("-12.50"));
    grab("08-lambda-table", true, "lambdaTableSubView");
    for (const char *key : {"1490", "1550"})
        QVERIFY(meter("/SENS_WLEN_TBL_SHOW", "setValue", {key, QVariant::fromValue(QDBusVariant(true))}).toBool());
    back("lambdaTableSubView");

    // "Enter wavelength..." adds a wavelength and selects it.
    QVERIFY(QMetaObject::invokeMethod(view(), "button3Click"));
    QObject *menu = object("wavelengthSelectionMenu");
    QTRY_COMPARE(menu->property("status").toString(), QString("open"));
    grab("09-wavelength-menu", false);
    QVERIFY(QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, rows("wavelengthSelectionModel").size() - 1)));
    confirmInput("1383");
    QTRY_COMPARE(m_setup->wlenUser(), 1383);
    QVERIFY(meter("/SENS_WLEN_TBL", "isKeyAvailable", {"1383"}).toBool());
    QTRY_VERIFY(rows("wavelengthSelectionModel").size() == 7);
    m_setup->deleteWlen(1383);
    QTRY_VERIFY(!meter("/SENS_WLEN_TBL", "isKeyAvailable", {"1383"}).toBool());
    QVERIFY(set("/SENS_WLEN1", 1310));
}

void tst_GuiPowerPlus::storedResults_fromRecords()
{
    const QString good = "TIMESTAMP,2026-12-17T10:11:12;/SENS_WLEN,1490;/POW_DBM_WLEN,-12.5,1;/POW_DB_WLEN,-2.25,1;"
                         "/POW_WATT_WLEN,0.0000562,1;/SENS_POW_REF_WLEN,-10.25;/POW_THRS_EVAL_WLEN,0,PASS,1;"
                         "/AUTO_LMBD_DTCT,1;/TONE,2000,1;/SENS_THRS_PASS_WLEN,-20";
    QVERIFY(m_root.writeFile(storageFolder + "A.B.000001.ppl", good.toUtf8()));
    QVERIFY(m_root.writeFile(storageFolder + "Over.000002.ppl",
                             "/SENS_WLEN,1550;/POW_DBM_WLEN,15,3;/POW_THRS_EVAL_WLEN,1,FAIL,1;/TONE,12000,1"));
    QVERIFY(m_root.writeFile(storageFolder + "Broken.000003.ppl",
                             "/SENS_WLEN;/POW_DBM_WLEN,nan,1;/POW_DB_WLEN,inf,1;/SENS_POW_REF_WLEN,x;/TONE,abc,1\n"));
    QVERIFY(m_root.writeFile(storageFolder + "Empty.000004.ppl", ""));
    m_meter.control("rescanStorage");
    QTRY_COMPARE_WITH_TIMEOUT(rows("storageModel").size(), 3, 10000);
    QObject *a = rows("storageModel").at(0);
    QCOMPARE(a->property("fiberID").toString(), QString("A.B"));
    QCOMPARE(a->property("internalID").toString(), QString("000001"));
    QCOMPARE(a->property("powerDb").toString(), QString("-02.25"));
    QCOMPARE(a->property("powerWatt").toString(), QString("56.20 uW"));
    QCOMPARE(a->property("reference").toString(), QString("-10.25"));
    QCOMPARE(a->property("passStat").toString(), QString("PASS"));
    QCOMPARE(a->property("tone").toString(), QString("2.0 kHz"));
    QCOMPARE(a->property("thrsPass").toString(), QString("-20.00"));
    QVERIFY(a->property("autoLambdaDetected").toBool());
    QObject *broken = rows("storageModel").at(1);
    QCOMPARE(broken->property("fiberID").toString(), QString("Broken"));
    for (const char *column : {"wlen", "powerDbm", "powerDb", "powerWatt", "reference", "tone", "timeStamp"})
        QCOMPARE(broken->property(column).toString(), QString("--"));
    QObject *over = rows("storageModel").at(2);
    for (const char *column : {"powerDbm", "powerDb", "powerWatt"})
        QCOMPARE(over->property(column).toString(), QString("HIGH"));
    QCOMPARE(over->property("tone").toString(), QString("--"));
    QVERIFY(m_capture->contains("PowerMeterFullSetupContainer::updateStorageModel() Error Frequency is too high!"));
    QVERIFY(!m_capture->matching("Error FiberID : (\"default\", \"Empty\", \"000004\") doesn't exist!!!").isEmpty());

    switchSubView(0);
    QTRY_VERIFY_WITH_TIMEOUT(shown("measurementStorageSubView"), 10000);
    QObject *storage = object("measurementStorageSubView");
    QCOMPARE(storage->property("tableWidth").toReal(), 1270.0);
    grab("10-storage", true, "measurementStorageSubView");
    m_setup->setStorageHideWatt(true);
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 1170.0);
    m_setup->setStorageHideWatt(false);
    QTRY_COMPARE(storage->property("tableWidth").toReal(), 1270.0);
    QVERIFY(QMetaObject::invokeMethod(storage, "tapRow", Q_ARG(QVariant, 2)));
    QVERIFY(QMetaObject::invokeMethod(storage, "tapRow", Q_ARG(QVariant, 2)));
    QVERIFY(over->property("selected").toBool());
    QVERIFY(QMetaObject::invokeMethod(storage, "showMeasurements"));
    QObject *detail = object("measDataDialog");
    QTRY_COMPARE(detail->property("status").toString(), QString("open"));
    QCOMPARE(detail->property("fiberIDText").toString(),
             QString("FiberID: Over\n\u03bb [nm]: 1550\nPower [dBm]: HIGH\nPower [Watt]: HIGH\nPower [dB]: HIGH\n"
                     "Reference [dBm]: --\n"));
    grab("11-storage-detail", false);
    QVERIFY(QMetaObject::invokeMethod(detail, "close"));
    back("measurementStorageSubView");

    switchSubView(3);
    QTRY_VERIFY_WITH_TIMEOUT(shown("powerMeterInfoView"), 10000);
    QCOMPARE(object("wavelengthRange")->property("text").toString(),
             QString("Adjustable Wavelength Range:\n800 nm to 1700 nm"));
    QCOMPARE(object("powerRange")->property("text").toString(), QString("Power Measurement Range:\n-60 dBm to 10 dBm"));
    grab("12-info", true, "powerMeterInfoView");
    back("powerMeterInfoView");
}

void tst_GuiPowerPlus::storageAnnouncements_badOnesChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("log");
    const QString beyond = "delete action requires more elements to delete than are in the list.";
    QTest::newRow("del past the end") << "del" << 2 << 2 << QStringList() << 3 << 3 << beyond;
    QTest::newRow("del negative index") << "del" << -1 << 1 << QStringList() << 3 << 3 << beyond;
    QTest::newRow("del negative count") << "del" << 0 << -1 << QStringList() << 3 << 3 << beyond;
    QTest::newRow("del huge index") << "del" << INT_MAX << 1 << QStringList() << 3 << 3 << beyond;
    QTest::newRow("del huge count") << "del" << 1 << INT_MAX << QStringList() << 3 << 3 << beyond;
    QTest::newRow("unknown action") << "move" << 0 << 1 << QStringList() << 3 << 3 << "unknown action: \"move\"";
    QTest::newRow("add unknown names") << "add" << 0 << 2 << QStringList({"..", "Nope.9"}) << 3 << 3 << "doesn't exist!!!";
    QTest::newRow("add at a negative index") << "add" << -5 << 1 << QStringList({"Over.000002"}) << 3 << 4 << "";
    QTest::newRow("del the added row") << "del" << 0 << 1 << QStringList() << 4 << 3 << "";
}

void tst_GuiPowerPlus::storageAnnouncements_badOnesChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(int, rowsBefore);
    QFETCH(int, rowsAfter);
    QFETCH(QString, log);
    QCOMPARE(rows("storageModel").size(), rowsBefore);
    m_capture->clear();
    QSignalSpy changed(m_setup, &SetupContainer::storageModelChanged);
    m_setup->updateStorageModel(action, index, count, names);
    QCOMPARE(rows("storageModel").size(), rowsAfter);
    const bool refused = log.contains("delete action") || log.contains("unknown action");
    QCOMPARE(changed.count(), refused ? 0 : 1);
    if (!log.isEmpty())
        QVERIFY2(!m_capture->matching(log).isEmpty(), qPrintable(m_capture->messages().join('\n')));
    if (action == "add" && rowsAfter == 4)
        QCOMPARE(rows("storageModel").at(0)->property("fiberID").toString(), QString("Over"));
}

void tst_GuiPowerPlus::noWarnings()
{
    QVERIFY2(m_window.qmlWarnings().isEmpty(), qPrintable(m_window.qmlWarnings().join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiPowerPlus, QGuiApplication)

#include "tst_guipowerplus.moc"
