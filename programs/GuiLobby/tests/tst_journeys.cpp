// Every application's job, walked as a user walks it: the run command under an Xvfb of the
// test's own, keys from the home screen's tile to the job, what the screen shows (read from the
// real GUI processes) against what the processes hold on the bus, and every page grabbed and
// checked for clipped value texts and contrast. One row per application; CTest runs each row
// as a test of its own (journey_<row>, label "journeys").
#include "instrumentrun.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTest>
#include <QtMath>

#include <functional>

namespace {

using Environment = QMap<QString, QString>;

struct Journey
{
    QString tag;
    Environment environment;
    QString app;  // the application id of the tile
    int tile = 0; // its place on the dashboard, in configuration order
    std::function<void(InstrumentRun &, const Journey &)> job;
    QString openFault; // a known fault that keeps the application from opening
    QString pageFault; // a known fault of the texts of the page it opens on
};

// The numbers a text shows ("-17.50 dBm", "Pow: -30.00 dBm", "1310 nm").
QList<double> numbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(?:\\.\\d+)?"));
    QList<double> out;
    auto it = number.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0).toDouble();
    return out;
}

bool showsNumber(const QList<ShownText> &texts, double value, double tolerance)
{
    for (const ShownText &t : texts)
        for (double n : numbersIn(t.text))
            if (qAbs(n - value) <= tolerance)
                return true;
    return false;
}

// A grab and its check; a known fault (not empty) is expected where the check finds one (it
// depends on what each row of a page shows at that moment).
#define CHECK_GRAB_KNOWN(run, name, known)                                               \
    do {                                                                                 \
        const QStringList grabFaults = (run).grabAndCheck(name);                         \
        if (!grabFaults.isEmpty() && !QString(known).isEmpty())                          \
            QEXPECT_FAIL("", qPrintable(QString(known)), Abort);                         \
        QVERIFY2(grabFaults.isEmpty(), qPrintable(grabFaults.join(QLatin1Char('\n')))); \
    } while (false)
#define CHECK_GRAB(run, name) CHECK_GRAB_KNOWN(run, name, QString())

// The elements of an array of variants a process answers ("av").
QVariantList variantsOf(const QVariant &answer)
{
    if (answer.userType() != qMetaTypeId<QDBusArgument>())
        return answer.toList();
    QVariantList out;
    const QDBusArgument argument = answer.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant element;
        argument >> element;
        out << element.variant();
    }
    argument.endArray();
    return out;
}

// A power result of a process: a double, or the first element of a per-fiber array.
double powerOf(InstrumentRun &run, const QString &app, const QString &path, bool array)
{
    if (!array)
        return run.value(app, path).toDouble();
    return variantsOf(run.value(app, path, QStringLiteral("getValues"))).value(0).toDouble();
}

// A meter: a power set on the simulator reaches the process and the screen shows the process's
// value; with the light gone, the screen shows what the process says (no reading).
struct MeterJob
{
    QString path;                                         // the power result on the bus
    std::function<QString(InstrumentRun &, bool)> light;  // sets the known power (false) or no light (true)
    double power;                                         // the known power in dBm
    bool array = false;                                   // a result per fiber (getValues)

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        static const QRegularExpression noReading(QStringLiteral("\\b(LOW|Low|FAIL)\\b|--|<"));
        // The meter measures once it holds its head (a process without /MEAS_ACT always does).
        InstrumentRun::waitFor([&] {
            const QVariant active = run.value(journey.app, QStringLiteral("/MEAS_ACT"));
            return !active.isValid() || active.toBool();
        }, 20000);
        const QString answer = light(run, false);
        QVERIFY2(!answer.startsWith(QLatin1String("ERR")), qPrintable(answer));
        double onBus = qQNaN();
        const bool reached = InstrumentRun::waitFor([&] {
            onBus = powerOf(run, journey.app, path, array);
            return qAbs(onBus - power) < 0.5;
        }, 20000);
        QVERIFY2(reached, qPrintable(QStringLiteral("%1 %2 reads %3, not %4").arg(journey.app, path).arg(onBus).arg(power)));
        const bool shown = InstrumentRun::waitFor([&] {
            onBus = powerOf(run, journey.app, path, array);
            return showsNumber(run.texts(), onBus, 0.011);
        }, 10000);
        QVERIFY2(shown, qPrintable(QStringLiteral("bus %1, screen: %2").arg(onBus).arg(InstrumentRun::joined(run.texts()))));
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-value").arg(journey.tag), journey.pageFault);

        const QString darkAnswer = light(run, true);
        QVERIFY2(!darkAnswer.startsWith(QLatin1String("ERR")), qPrintable(darkAnswer));
        const bool darkOnScreen = InstrumentRun::waitFor([&] {
            const QList<ShownText> shown = run.texts();
            if (showsNumber(shown, power, 0.011))
                return false;
            for (const ShownText &t : shown)
                if (noReading.match(t.text).hasMatch())
                    return true;
            return false;
        }, 20000);
        QVERIFY2(darkOnScreen, qPrintable(InstrumentRun::joined(run.texts())));
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-dark").arg(journey.tag), journey.pageFault);
    }
};

// A meter on a head of the simulated kernel drivers: "<node> set power [channel] <dBm>".
MeterJob meter(const QString &path, const QString &node, const QString &channel, double power,
               const QString &darkPower)
{
    auto light = [=](InstrumentRun &run, bool dark) {
        QStringList command{node, QStringLiteral("set"), QStringLiteral("power")};
        if (!channel.isEmpty())
            command << channel;
        return run.drvctl(command << (dark ? darkPower : QString::number(power)));
    };
    return MeterJob{path, light, power};
}

// The MPO power meter: the far end's light per fiber on the MPO MCU simulator, fiber 1 known.
MeterJob mpoMeter(double power)
{
    auto light = [=](InstrumentRun &run, bool dark) {
        QString line = QStringLiteral("far 850 %1").arg(dark ? -80.0 : power);
        for (int fiber = 2; fiber <= 12; ++fiber)
            line += QStringLiteral(" %1").arg(-20 - fiber);
        const QString answer = run.socketLine(QStringLiteral("mpomcusim.sock"), line);
        return answer.startsWith(QLatin1String("OK")) ? answer : QStringLiteral("ERR ") + answer;
    };
    return MeterJob{QStringLiteral("/POW_DBM_WLEN1"), light, power, true};
}

// The loss set: the laser on (Return), the reference (its softkey), the losses of both
// wavelengths shown as the process holds them, stored (S, then Return on the save page) and
// read back on the stored-data page (More -> Measurement Data).
void lossJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 10000),
             "the laser did not come on");
    QVERIFY2(run.tap(QStringLiteral("Referencing")), qPrintable(InstrumentRun::joined(run.texts())));
    InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool(); }, 5000);
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool(); }, 30000),
             "the reference did not end");
    QList<double> losses;
    const bool shown = InstrumentRun::waitFor([&] {
        losses = {run.value(app, QStringLiteral("/POW_DB_WLEN1")).toDouble(), run.value(app, QStringLiteral("/POW_DB_WLEN2")).toDouble()};
        const QList<ShownText> texts = run.texts();
        int found = 0;
        for (const ShownText &t : texts)
            if (t.name == QLatin1String("powerText") && t.text.endsWith(QLatin1String(" dB")) && found < 2
                && qAbs(numbersIn(t.text).value(0, qQNaN()) - losses[found]) < 0.011)
                ++found;
        return found == 2;
    }, 15000);
    QVERIFY2(shown, qPrintable(QStringLiteral("bus %1 / %2, screen: %3").arg(losses.value(0)).arg(losses.value(1))
                               .arg(InstrumentRun::joined(run.texts()))));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-referenced").arg(journey.tag),
                     QStringLiteral("the loss wavelength texts are #666666 on the laser-on amber"));

    const int storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID")), 5000).isEmpty());
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-save").arg(journey.tag),
                     QStringLiteral("the save page's per-application counters run past the window"));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QStringList stored;
    QVERIFY2(InstrumentRun::waitFor([&] {
        stored = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
        return stored.size() > storedBefore;
    }, 10000), "nothing stored");

    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY(run.keys(QStringLiteral("Down Return")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Loss \\[dB\\]$")), 5000).isEmpty());
    // One row per wavelength: fiber id, wavelength, the loss as stored.
    const QList<ShownText> rows = run.texts();
    int matching = 0;
    for (int i = 0; i + 2 < rows.size(); ++i) {
        const int wavelength = rows[i + 1].text == QLatin1String("1310") ? 0 : rows[i + 1].text == QLatin1String("1550") ? 1 : -1;
        if (rows[i].text == QLatin1String("FiberID1") && wavelength >= 0 && qAbs(rows[i + 2].text.toDouble() - losses[wavelength]) < 0.011)
            ++matching;
    }
    QVERIFY2(matching == 2, qPrintable(InstrumentRun::joined(rows)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-stored").arg(journey.tag),
                     QStringLiteral("the stored-data page's loss column runs past the window"));
}
// The microscope: a profile chosen in the Profile menu, a test of the probe's face (its softkey)
// whose verdict on screen is the process's, and a face that passes.
void scopeJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const bool ready = InstrumentRun::waitFor([&] {
        const QString shown = InstrumentRun::joined(run.texts());
        return !shown.contains(QLatin1String("Initializing microscope")) && !shown.contains(QLatin1String("not connected"));
    }, 60000);
    if (!ready)
        QEXPECT_FAIL("", "the microscope stays \"Initializing microscope..\" while another application holds up the start", Abort);
    QVERIFY2(ready, qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.tap(QStringLiteral("Profile")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Profile$")), 5000).isEmpty());
    // The menu's rows: every text below its title bar.
    auto rows = [&] {
        QStringList out;
        for (const ShownText &t : run.texts())
            if (t.box.y() > 28 && t.box.y() < 200)
                out << t.text;
        return out;
    };
    const bool listed = InstrumentRun::waitFor([&] { return !rows().isEmpty(); }, 5000);
    if (!listed)
        QEXPECT_FAIL("", "the microscope has no factory inspection profiles: the Profile menu is empty", Abort);
    QVERIFY2(listed, "the Profile menu lists no profile");
    const QString profile = rows().first();
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INSP_PRF_NAME")).toString() == profile; }, 5000),
             qPrintable(run.value(app, QStringLiteral("/INSP_PRF_NAME")).toString() + QStringLiteral(" is not ") + profile));
    run.waitForFocus(app, 5000);
    if (run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 3000).isEmpty())
        QVERIFY(run.keys(QStringLiteral("b")));

    QVERIFY(run.tap(QStringLiteral("Test")));
    const QString verdict = run.waitForText(QRegularExpression(QStringLiteral("^(PASS|FAIL)$")), 30000);
    QVERIFY2(!verdict.isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/INSP_BUSY")).toBool(); }, 20000));
    const bool pass = run.value(app, QStringLiteral("/INSP_PASS")).toBool();
    QCOMPARE(verdict, pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    const bool located = !run.value(app, QStringLiteral("/INSP_ERR")).toBool();
    if (!located)
        QEXPECT_FAIL("", "the probe's face is not found (\"Unable to locate the fiber\")", Abort);
    QVERIFY2(located && pass, qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-tested").arg(journey.tag));
}

// The laser source: Return switches the laser on (the process's /SOUR_ENAB_LSR, the radiation
// warning on screen) and off again.
void sourceJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QRegularExpression warning(QStringLiteral("^Caution!$"));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 10000),
             "the laser did not come on");
    QVERIFY2(!run.waitForText(warning, 5000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-laser-on").arg(journey.tag),
                     QStringLiteral("the source's wavelength and power texts are white on the laser-on orange"));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool()
               && !InstrumentRun::joined(run.texts()).contains(QLatin1String("Caution!"));
    }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
}

// The power meter of the loss set's optics, with no light at its port: the process reports
// under range and the screen says LOW (a known power needs a partner's source on the bench).
void darkMeterJob(InstrumentRun &run, const Journey &journey)
{
    QVariantList reading;
    const bool low = InstrumentRun::waitFor([&] {
        reading = variantsOf(run.value(journey.app, QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValueComp")));
        return InstrumentRun::joined(run.texts()).contains(QLatin1String("LOW"));
    }, 15000);
    QVERIFY2(low, qPrintable(InstrumentRun::joined(run.texts())));
    // getValueComp: the value, its status (2: under range), the time.
    QVERIFY2(reading.size() >= 2 && reading.at(1).toInt() == 2,
             qPrintable(QStringLiteral("%1 elements, status %2").arg(reading.size()).arg(reading.value(1).toString())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-dark").arg(journey.tag));
}

Environment config(const char *configuration, const char *peer = "mcu")
{
    return {{QStringLiteral("INSTR_CONFIG"), QString::fromLatin1(configuration)},
            {QStringLiteral("INSTR_SERIAL_PEER"), QString::fromLatin1(peer)}};
}

// Applications whose job is not walked here yet: the row reaches the application from its tile
// and checks the page it opens on.
void opensOnly(InstrumentRun &, const Journey &)
{
}

QList<Journey> journeys()
{
    const QString dwdmContrast = QStringLiteral("NG-PON2 DWDM power values are drawn grey on pink (1.9:1)");
    return {
        {QStringLiteral("pon"), config("CONFIG_PON"), QStringLiteral("PON"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("pon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-70"))},
        {QStringLiteral("poncust"), config("CONFIG_PONCUST_BBPOWOPT"), QStringLiteral("PONCUST"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("pon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-70")),
         QString(), QStringLiteral("PON customer \"Pow:\" values are #666666 on a grey row (4.47:1)")},
        {QStringLiteral("bbpow"), config("CONFIG_PON_BBPOW"), QStringLiteral("BBPOW"), 1,
         meter(QStringLiteral("/POW_DBM"), QStringLiteral("bbpow_drv"), QString(), -12.5, QStringLiteral("-80"))},
        {QStringLiteral("xgpon"), config("CONFIG_XGPON_BBPOWOPT"), QStringLiteral("XGPON"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN4"), QStringLiteral("xgpon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-80"))},
        {QStringLiteral("ngpon2"), config("CONFIG_NGPON2"), QStringLiteral("NGPON2"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("xgpon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-80")),
         QString(), QStringLiteral("NG-PON2 \"Pow:\" values are #666666 on a grey row (4.47:1)")},
        {QStringLiteral("ngpon2dwdm"), config("CONFIG_NGPON2DWDM"), QStringLiteral("NGPON2DWDM"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("xgpon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-80")),
         QString(), dwdmContrast},
        {QStringLiteral("ponextended"), config("CONFIG_PONEXTENDED", "fpga"), QStringLiteral("PONEXTENDED"), 0, opensOnly},
        {QStringLiteral("loss"), config("CONFIG_KTV"), QStringLiteral("LOSS"), 0, lossJob},
        {QStringLiteral("powermeter"), config("CONFIG_KTV"), QStringLiteral("BBPOWFULL"), 1, darkMeterJob},
        {QStringLiteral("source"), config("CONFIG_KTV"), QStringLiteral("LASER"), 2, sourceJob},
        {QStringLiteral("scope"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeJob},
        {QStringLiteral("scopealt"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeJob},
        {QStringLiteral("returnloss"), Environment{{"INSTR_CONFIG", "CONFIG_KRV"}, {"MCUSIM_RETURN_LOSS_HEAD", "1"}},
         QStringLiteral("RETURNLOSS"), 0, opensOnly},
        {QStringLiteral("certnext"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0, opensOnly},
        {QStringLiteral("cert"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), 0, opensOnly,
         QStringLiteral("the bench runs no first-generation Tier 1 pair: GuiCert's tile never becomes ready")},
        {QStringLiteral("certmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), 0, opensOnly},
        {QStringLiteral("multipower"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("MPOPOW"), 1, mpoMeter(-17.37)},
        {QStringLiteral("certmultisrc"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("REVO1MFS"), 0, opensOnly,
         QStringLiteral("the MPO source side stays initializing: its tile never becomes ready")},
        {QStringLiteral("multisource"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("MPOSOURCE"), 1, opensOnly, QString(),
         QStringLiteral("GuiMultiSource shows its wavelength as a grey \"0 nm\"")},
    };
}

} // namespace

class JourneyTest : public QObject
{
    Q_OBJECT

private slots:
    void journey_data();
    void journey();
};

void JourneyTest::journey_data()
{
    QTest::addColumn<int>("row");
    const QList<Journey> all = journeys();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].tag)) << i;
}

void JourneyTest::journey()
{
    QFETCH(int, row);
    const Journey journey = journeys().at(row);
    InstrumentRun run(QStringLiteral(SOURCE_DIR), qEnvironmentVariable("INSTR_BUILD_DIR", QStringLiteral(BUILD_DIR)));
    QVERIFY2(run.start(journey.environment), qPrintable(run.error()));
    QVERIFY2(run.waitForHome(60000), qPrintable(run.logTail(QStringLiteral("GuiLobby"))));
    CHECK_GRAB(run, QStringLiteral("journey-%1-home").arg(journey.tag));

    // The tile turns usable once its GUI is ready; then keys over the tiles, three to a row.
    const bool ready = InstrumentRun::waitFor([&] {
        return run.call(QStringLiteral("system"), QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getValue"),
                        {journey.app}).value(0).toBool();
    }, 120000);
    if (!journey.openFault.isEmpty() && !ready)
        QEXPECT_FAIL("", qPrintable(journey.openFault), Abort);
    QVERIFY2(ready, qPrintable(journey.app + QStringLiteral(" never became ready\n") + run.logTail(QStringLiteral("GuiLobby"))));
    QString path;
    for (int i = 0; i < journey.tile / 3; ++i)
        path += QStringLiteral("Down ");
    for (int i = 0; i < journey.tile % 3; ++i)
        path += QStringLiteral("Right ");
    QVERIFY(run.keys(path));
    // The tile's spinner may still turn a moment after the GUI said it is ready: Return again,
    // as a user would, until the application comes up.
    const bool opened = InstrumentRun::waitFor([&] {
        return run.keys(QStringLiteral("Return")) && run.waitForFocus(journey.app, 3000);
    }, 30000);
    // The known fault does not show on every start.
    if (!journey.openFault.isEmpty() && !opened)
        QEXPECT_FAIL("", qPrintable(journey.openFault), Abort);
    QVERIFY2(opened, qPrintable(QStringLiteral("focused: ") + run.focusedApp()));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-open").arg(journey.tag), journey.pageFault);

    journey.job(run, journey);
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    JourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journeys.moc"
