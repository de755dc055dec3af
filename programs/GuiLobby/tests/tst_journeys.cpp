// Every application's job, walked as a user walks it: the run command under an Xvfb of the
// test's own, keys from the home screen's tile to the job, what the screen shows (read from the
// real GUI processes) against what the processes hold on the bus, and every page grabbed and
// checked for clipped value texts and contrast. One row per application; CTest runs each row
// as a test of its own (journey_<row>, label "journeys").
#include "journeys/journeysupport.h"

#include <QTest>

namespace {

QList<Journey> journeys()
{
    return meterJourneys() + scopeJourneys() + tier1Journeys() + mpoJourneys() + livenessJourneys();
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
    // A job that starts on the home screen (a workflow task's) opens its applications itself.
    if (journey.tile < 0) {
        journey.job(run, journey);
        return;
    }
    // The tile takes Return once it shows its application ready (the spinner gone): pressed
    // then, once.
    QString why;
    const bool opened = openTile(run, journey.app, journey.tile, &why);
    // The known fault does not show on every start.
    if (!journey.openFault.isEmpty() && !opened)
        QEXPECT_FAIL("", qPrintable(journey.openFault), Abort);
    if (!opened) {
        // A test's failure message is cut at about 1,000 characters: the whole story goes to the
        // test's output first.
        qWarning().noquote() << "the application did not open; the home screen's log:\n"
                             << run.logTail(QStringLiteral("GuiLobby"), 60);
    }
    QVERIFY2(opened, qPrintable(why + QStringLiteral("\nfocused: ") + run.focusedApp() + QStringLiteral("\n/APP_ID_VSBL: ")
                                + run.value(QStringLiteral("system"), QStringLiteral("/APP_ID_VSBL"), QStringLiteral("getValue")).toString()
                                + QStringLiteral("\nhome screen: ") + InstrumentRun::joined(run.texts(QStringLiteral("SYSTEM")))
                                + QStringLiteral("\napplication shows: ") + InstrumentRun::joined(run.texts(journey.app))));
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
