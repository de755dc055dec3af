// Every application's job, walked as a user walks it: the run command under an Xvfb of the
// test's own, keys from the home screen's tile to the job, what the screen shows (read from the
// real GUI processes) against what the processes hold on the bus, and every page grabbed and
// checked for clipped value texts and contrast. One row per application; CTest runs each row
// as a test of its own (journey_<row>, label "journeys").
#include "instrumentrun.h"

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

#define CHECK_GRAB(run, name)                                                            \
    do {                                                                                 \
        const QStringList grabFaults = (run).grabAndCheck(name);                         \
        QVERIFY2(grabFaults.isEmpty(), qPrintable(grabFaults.join(QLatin1Char('\n')))); \
    } while (false)

// A meter: a power set on the simulator reaches the process and the screen shows the process's
// value; with the light gone, the screen shows what the process says (no reading).
struct MeterJob
{
    QString path;          // the power result on the bus
    QStringList light;     // drvctl command: the known power
    double power;          // ... its value in dBm
    QStringList dark;      // drvctl command: no light
    QRegularExpression darkShown;

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        QVERIFY2(!run.drvctl(light).startsWith(QLatin1String("ERR")), qPrintable(light.join(' ')));
        double onBus = qQNaN();
        const bool reached = InstrumentRun::waitFor([&] {
            onBus = run.value(journey.app, path).toDouble();
            return qAbs(onBus - power) < 0.5;
        }, 20000);
        QVERIFY2(reached, qPrintable(QStringLiteral("%1 %2 reads %3, not %4").arg(journey.app, path).arg(onBus).arg(power)));
        const bool shown = InstrumentRun::waitFor([&] {
            onBus = run.value(journey.app, path).toDouble();
            return showsNumber(run.texts(), onBus, 0.011);
        }, 10000);
        QVERIFY2(shown, qPrintable(QStringLiteral("bus %1, screen: %2").arg(onBus).arg(InstrumentRun::joined(run.texts()))));
        CHECK_GRAB(run, QStringLiteral("journey-%1-value").arg(journey.tag));

        QVERIFY2(!run.drvctl(dark).startsWith(QLatin1String("ERR")), qPrintable(dark.join(' ')));
        const QString darkText = run.waitForText(darkShown, 20000);
        QVERIFY2(!darkText.isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(!showsNumber(run.texts(), power, 0.011), qPrintable(InstrumentRun::joined(run.texts())));
        CHECK_GRAB(run, QStringLiteral("journey-%1-dark").arg(journey.tag));
    }
};

QList<Journey> journeys()
{
    const QRegularExpression low(QStringLiteral("LOW|Low|--|<|Under|under"));
    return {
        {QStringLiteral("pon"), {{"INSTR_CONFIG", "CONFIG_PON"}}, QStringLiteral("PON"), 0,
         MeterJob{QStringLiteral("/POW_DBM_WLEN1"), {"pon_drv", "set", "power", "1", "-17.37"}, -17.37,
                  {"pon_drv", "set", "power", "1", "-70"}, low}},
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
    QVERIFY2(opened, qPrintable(QStringLiteral("focused: ") + run.focusedApp()));
    CHECK_GRAB(run, QStringLiteral("journey-%1-open").arg(journey.tag));

    journey.job(run, journey);
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    JourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journeys.moc"
