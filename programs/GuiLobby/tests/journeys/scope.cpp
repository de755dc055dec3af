// The microscopes, walked from their tiles.
#include "journeysupport.h"

#include <QRegularExpression>
#include <QtMath>

namespace {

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

} // namespace

QList<Journey> scopeJourneys()
{
    return {
        {QStringLiteral("scope"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeJob},
        {QStringLiteral("scopealt"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeJob},
    };
}
