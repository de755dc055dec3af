#include "bbpowfullfiber.h"
#include "guiwindowfixture.h"
#include "powermeterfullactioncontainer.h"
#include "powermeterfullresultcontainer.h"
#include "powermeterfullsetupcontainer.h"
#include "remotecommandinterface.h"
#include "reportgenerator.h"
#include "xvfbtestmain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <cmath>

// The four-wavelength broadband power meter GUI's window against the real MeasPowerPlus at the
// far end of a simulated fiber from the real MeasEmitter: the live row shows what the process
// publishes for the attenuation set on the fiber (in dBm and in watts), the rows follow the
// source's serial wavelength sequence with its mark, and a result stored by the process appears
// in the storage view. Grabs go to <build>/test-artifacts/guipowerplusprocess/.
class tst_GuiPowerPlusProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void liveLevel_followsTheFiber_data();
    void liveLevel_followsTheFiber();
    void liveWatt_showsTheProcessPower();
    void serialSource_rowsFollowTheSequence();
    void storedResult_appearsInTheStorageView();
    void noWarnings();

private:
    using Instrument = MeasProcessTest::LinkedInstrument;
    QVariant meter(const QString &path, const QString &method = "getValue", const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.bbpowfull", path, method, args);
    }
    bool laser(const QString &path, const QVariantList &args) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.laser", path, "setValue", args).toBool();
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        RemoteCommandInterface remote("com.norv.wyx.app.bbpowfull", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok);
        return ok ? reply : QStringLiteral("Parser Error");
    }
    double level(int channel) const { return meter(QString("/POW_DBM_WLEN%1").arg(channel)).toDouble(); }
    QObject *object(const QString &name) const { return m_window.object(name); }
    QObject *view() const { return object(QStringLiteral("powerPlusMeasurementView")); }
    bool shown(const QString &name) const { return m_window.shown(name); }
    QString text(const QString &name, const char *property = "powerText") const
    {
        return object(name)->property(property).toString();
    }
    // The shown number of a power label; NaN for "--", "LOW", ...
    double shownNumber(const QString &name) const
    {
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        return ok ? value : qQNaN();
    }
    // The label shows what the process publishes now (to the label's two decimals).
    bool showsTheProcessLevel(const QString &name, int channel) const
    {
        return qAbs(shownNumber(name) - level(channel)) <= 0.0051;
    }
    QList<QObject *> rows(const char *model) const { return m_setup->property(model).value<QList<QObject *>>(); }
    void grab(const QString &name, bool checkLayout = true, const QString &subView = QString())
    {
        if (!subView.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!m_window.backArrowShown(subView), 5000);
        const QString faults = m_window.grab(name, checkLayout);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    CommandStubs m_stubs;
    StandInClient m_standIn;
    Instrument m_source;
    Instrument m_meterUnit;
    QByteArray m_previousRoot;
    double m_atZero = qQNaN();
    GuiWindowFixture<PowerMeterFullActionContainer, PowerMeterFullSetupContainer, PowerMeterFullResultContainer> m_window;
    PowerMeterFullSetupContainer *m_setup = nullptr;
};

void tst_GuiPowerPlusProcess::initTestCase()
{
    m_previousRoot = qgetenv("INSTR_ROOT");
    m_stubs.add("sync");
    QVERIFY(m_standIn.start());
    m_standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    m_standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "4820/9");
    m_standIn.setQuiet("/APP_ID_VSBL", "", "BBPOWFULL");
    QVERIFY(BbpowFullFiber::start(m_source, m_meterUnit));
    // in-service measurement off (it holds automatic detection on), automatic detection on
    QVERIFY(meter("/INSR_SEL_MEAS_ENAB", "setValue", {false}).toBool());
    QVERIFY(meter("/AUTO_LMBD", "setValue", {true}).toBool());
    QVERIFY2(MeasProcessTest::waitFor([this] {
                 return meter("/WLEN_AUTO").toInt() == 1310 && std::isfinite(level(1)) && level(1) > -40.0;
             }, 20000),
             qPrintable(QString("auto %1, level %2").arg(meter("/WLEN_AUTO").toInt()).arg(level(1))));
    m_atZero = level(1);

    QVERIFY(m_window.open(QStringLiteral("BBPOWFULL"), QStringLiteral("PowerMeterMainWindow"),
                          QStringLiteral("guipowerplusprocess")));
    // The wavelength rows' limit and detail lines are the design's grey at its small size.
    m_window.contrastExempt = QStringList{QStringLiteral("limitText"), QStringLiteral("wavelengthDetail")};
    m_setup = m_window.setup;
    QTRY_VERIFY_WITH_TIMEOUT(view() && qobject_cast<QQuickItem *>(view())->isVisible(), 5000);
}

void tst_GuiPowerPlusProcess::cleanupTestCase()
{
    m_window.close();
    for (Instrument *instrument : {&m_source, &m_meterUnit})
        MeasProcessTest::stopProgram(instrument->process);
    if (m_previousRoot.isNull())
        qunsetenv("INSTR_ROOT");
    else
        qputenv("INSTR_ROOT", m_previousRoot);
}

void tst_GuiPowerPlusProcess::liveLevel_followsTheFiber_data()
{
    QTest::addColumn<double>("attenuation");
    QTest::newRow("through") << 0.0;
    QTest::newRow("6 dB") << 6.0;
    QTest::newRow("17.5 dB") << 17.5;
    QTest::newRow("back") << 0.0;
}

void tst_GuiPowerPlusProcess::liveLevel_followsTheFiber()
{
    QFETCH(double, attenuation);
    m_meterUnit.optics.setAttenuationDb(attenuation);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wlenNumber(), 1, 15000);
    QTRY_COMPARE(object("singleLayout")->property("opacity").toReal(), 1.0);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(m_atZero - attenuation - level(1)) < 0.3 && showsTheProcessLevel("powerLevelLabel", 1),
                              qPrintable(QString("shown %1, process %2, expected %3")
                                             .arg(text("powerLevelLabel"))
                                             .arg(level(1))
                                             .arg(m_atZero - attenuation)),
                              20000);
    QCOMPARE(text("powerLevelLabel", "unitText"), QString("dBm"));
    QCOMPARE(text("wavelengthLabel", "wavelength"), QString("1310 nm"));
    if (attenuation > 10.0)
        grab("01-live-level-attenuated");
}

// The watt text is the second bus read of the row: scaled by its unit, it is the process's
// watt value.
void tst_GuiPowerPlusProcess::liveWatt_showsTheProcessPower()
{
    const QMap<QString, double> scale{{"pW", 1e-12}, {"nW", 1e-9}, {"uW", 1e-6}, {"mW", 1e-3}, {"W", 1.0}};
    m_meterUnit.optics.setAttenuationDb(3.0);
    m_setup->setPowerUnit(QStringLiteral("Watt"));
    QTRY_COMPARE(meter("/SENS_POW_UNIT", "getString").toString(), QString("Watt"));
    const auto matches = [&] {
        const QString unit = text("powerLevelLabel", "unitText");
        const double watt = meter("/POW_WATT_WLEN1").toDouble();
        return scale.contains(unit) && watt > 0.0
               && qAbs(shownNumber("powerLevelLabel") * scale.value(unit) / watt - 1.0) < 0.002;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(matches(),
                              qPrintable(text("powerLevelLabel") + " " + text("powerLevelLabel", "unitText") + " vs "
                                         + QString::number(meter("/POW_WATT_WLEN1").toDouble())),
                              20000);
    grab("02-live-watt");
    m_setup->setPowerUnit(QStringLiteral("dBm"));
    QTRY_COMPARE(meter("/SENS_POW_UNIT", "getString").toString(), QString("dBm"));
    m_meterUnit.optics.setAttenuationDb(0.0);
}

void tst_GuiPowerPlusProcess::serialSource_rowsFollowTheSequence()
{
    // the far source sends 1310 and 1550 in turn, 0.9 s each; the 1550 laser through 3 dB more
    m_source.optics.setSerialDwellMs(900);
    QVERIFY(laser("/SOUR_ENAB_WLEN", {QVariant::fromValue(QDBusVariant(true)), 0, 1}));
    QVERIFY(laser("/AUTO_LMBD_MODE", {0}));
    QVERIFY(MeasProcessTest::waitFor([this] { return m_source.optics.sequenceOn(); }, 15000));
    m_meterUnit.optics.setFarEndLoss([](int nm) { return nm == 1550 ? 3.0 : 0.0; });

    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wlenNumber(), 2, 30000);
    QTRY_COMPARE(object("rowsLayout")->property("opacity").toReal(), 1.0);
    QTRY_COMPARE(text("wavelengthRow1", "wavelength"), QString("1310 nm"));
    QTRY_COMPARE(text("wavelengthRow2", "wavelength"), QString("1550 nm"));
    QVERIFY(!object("wavelengthRow3")->property("visible").toBool());
    QTRY_COMPARE(view()->property("titleText").toString(),
                 meter("/AUTO_LMBD_DTCT").toBool() ? QString("Auto \u03bb") : QString());

    // the mark moves with the wavelength the source sends, as the process announces it
    QSet<int> marked;
    const auto markFollowsTheProcess = [&] {
        const int active = meter("/SER_MODE_ACT_WLEN").toInt();
        for (int n : {1, 2})
            if (object(QStringLiteral("wavelengthRow%1").arg(n))->property("serialActive").toBool()) {
                if (m_setup->property(qPrintable(QStringLiteral("wlen%1").arg(n))).toInt() == active)
                    marked << active;
            }
        return marked.contains(1310) && marked.contains(1550);
    };
    QTRY_VERIFY_WITH_TIMEOUT(markFollowsTheProcess(), 30000);
    // each row the level of its wavelength, 3 dB apart as the fiber gives them
    QTRY_VERIFY2_WITH_TIMEOUT(showsTheProcessLevel("powerRow1", 1) && showsTheProcessLevel("powerRow2", 2)
                                  && qAbs(shownNumber("powerRow1") - shownNumber("powerRow2") - 3.0) < 0.5,
                              qPrintable(text("powerRow1") + " / " + text("powerRow2")), 20000);
    grab("03-serial-two-rows");

    // single wavelengths from here on
    QVERIFY(meter("/ENAB_MLM_MNGR", "setValue", {false}).toBool());
    QVERIFY(laser("/AUTO_LMBD_MODE", {1}));
    QVERIFY(laser("/SOUR_ENAB_WLEN", {QVariant::fromValue(QDBusVariant(false)), 1, 1}));
    m_source.optics.setSerialDwellMs(0);
    m_meterUnit.optics.setFarEndLoss(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_setup->wlenNumber(), 1, 20000);
    QTRY_COMPARE(text("wavelengthLabel", "wavelength"), QString("1310 nm"));
}

void tst_GuiPowerPlusProcess::storedResult_appearsInTheStorageView()
{
    QCOMPARE(rows("storageModel").size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(showsTheProcessLevel("powerLevelLabel", 1), 15000);
    QVERIFY(MeasProcessTest::waitFor([this] { return meter("/STOR_AVLB").toBool(); }, 15000));
    QCOMPARE(command(":STOR:WR", {"Proj1", "Span"}), QString());
    QTRY_COMPARE_WITH_TIMEOUT(rows("storageModel").size(), 1, 15000);
    QObject *row = rows("storageModel").at(0);
    QCOMPARE(row->property("fiberID").toString(), QString("Span"));
    QCOMPARE(row->property("internalID").toString(), QString("000001"));
    QCOMPARE(row->property("wlen").toString(), QString("1310"));
    // the row shows what the stored file holds
    const QMap<QString, QString> records = ReportGenerator::recordMap(command(":STOR:RD?", {"Proj1", "Span", "000001"}));
    const double stored = records.value("/POW_DBM_WLEN").section(',', 1, 1).toDouble();
    QVERIFY2(stored < -3.0 && stored > -40.0, qPrintable(records.value("/POW_DBM_WLEN")));
    QVERIFY2(qAbs(row->property("powerDbm").toString().toDouble() - stored) <= 0.0051,
             qPrintable(row->property("powerDbm").toString()));
    QCOMPARE(row->property("autoLambdaDetected").toBool(), records.value("/AUTO_LMBD_DTCT").section(',', 1, 1) == "1");
    QVERIFY(row->property("timeStamp").toString() != "--");

    QVERIFY(QMetaObject::invokeMethod(view(), "switchSubView", Q_ARG(QVariant, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(shown("measurementStorageSubView"), 10000);
    QVERIFY(!shown("emptyListText"));
    grab("04-storage", true, "measurementStorageSubView");
    QVERIFY(QMetaObject::invokeMethod(object("measurementStorageSubView"), "switchBack"));
    QTRY_VERIFY_WITH_TIMEOUT(shown("powerPlusMeasurementView"), 10000);
}

void tst_GuiPowerPlusProcess::noWarnings()
{
    QVERIFY2(m_window.qmlWarnings().isEmpty(), qPrintable(m_window.qmlWarnings().join('\n')));
}

INSTR_XVFB_TEST_MAIN(tst_GuiPowerPlusProcess, QApplication)

#include "tst_guipowerplusprocess.moc"
