// The microscopes, walked from their tiles.
#include "journeysupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <signal.h>

// The keys pressed once the item named so (its object name or QML type) has the keyboard.
#define PRESS_ON(item, keys)                                                                              \
    do {                                                                                                  \
        QString where_;                                                                                   \
        QVERIFY2(pressOn(run, QStringLiteral(item), QStringLiteral(keys), 20000, &where_), qPrintable(where_)); \
    } while (false)

namespace {

const QString apcProfile = QStringLiteral("SM APC IEC 61300-3-35");
const QString pcProfile = QStringLiteral("SM PC IEC 61300-3-35");
// Typed on the fiber-id dialog: a dot in the fiber id, as in a port name.
const QString fiberId = QStringLiteral("Link.A3");

// The control socket of the probe emulator behind the application's probe.
QString probeSocket(const QString &app)
{
    return app == QLatin1String("ZOV") ? QStringLiteral("probesim-ttyACM_ZOV_3.sock")
                                       : QStringLiteral("probesim-ttyACM_RAZEDU_1.sock");
}

QString verdictText(bool pass)
{
    return pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

// A test's verdict as "PASS"/"FAIL" texts: the summary and one per zone the result has.
struct Verdict
{
    QString summary;
    QStringList zones;

    bool operator==(const Verdict &other) const { return summary == other.summary && zones == other.zones; }
    QString text() const { return summary + QStringLiteral(" [") + zones.join(QLatin1Char(' ')) + QLatin1Char(']'); }
};

// The verdict table the focused window shows (its summary and the zone rows shown).
Verdict shownVerdict(InstrumentRun &run)
{
    Verdict verdict;
    QMap<QString, QString> zones; // by name: zoneVerdict0 .. zoneVerdict5
    for (const ShownText &t : run.texts()) {
        if (t.name == QLatin1String("inspectionSummaryText"))
            verdict.summary = t.text;
        else if (t.name.startsWith(QLatin1String("zoneVerdict")))
            zones.insert(t.name, t.text);
    }
    verdict.zones = zones.values();
    return verdict;
}

// The process's verdict of its last test.
Verdict processVerdict(InstrumentRun &run, const QString &app)
{
    Verdict verdict{verdictText(run.value(app, QStringLiteral("/INSP_PASS")).toBool()), {}};
    const int zones = run.value(app, QStringLiteral("/INSP_ZONE_NUMB")).toInt();
    for (int i = 0; i < qMin(zones, 6); ++i) {
        // A zone the test did not judge has an invalid result: "--", neither PASS nor FAIL.
        const QString path = QStringLiteral("/INSP_PASS_ZONE_") + QChar('A' + i);
        const QVariantList comp = variantsOf(run.value(app, path, QStringLiteral("getValueComp")));
        verdict.zones << (comp.value(1).toInt() == 0 ? QStringLiteral("--") : verdictText(comp.value(0).toBool()));
    }
    return verdict;
}

// The verdict of a stored result as the process keeps it: the items "<key>,<value>" of ":STOR:RD?".
Verdict storedVerdict(const QString &record)
{
    QMap<QString, QString> items;
    for (const QString &item : record.split(QLatin1Char(';')))
        items.insert(item.section(QLatin1Char(','), 0, 0), item.section(QLatin1Char(','), 1, 1));
    auto text = [&](const QString &key) {
        const QString value = items.value(key);
        return value == QLatin1String("TRUE")    ? QStringLiteral("PASS")
               : value == QLatin1String("FALSE") ? QStringLiteral("FAIL")
               : value == QLatin1String("--")    ? QStringLiteral("--")
                                                 : QStringLiteral("missing ") + key;
    };
    Verdict verdict{text(QStringLiteral("/INSP_PASS")), {}};
    const int zones = items.value(QStringLiteral("/INSP_ZONE_NUMB")).toInt();
    for (int i = 0; i < qMin(zones, 6); ++i)
        verdict.zones << text(QStringLiteral("/INSP_PASS_ZONE_") + QChar('A' + i));
    return verdict;
}

// The rows of the open list menu: every text below its title bar, above the softkeys.
QStringList menuRows(InstrumentRun &run)
{
    QStringList out;
    for (const ShownText &t : run.texts())
        if (t.box.y() > 28 && t.box.y() < 200)
            out << t.text;
    return out;
}

// The Profile menu lists the process's profiles; a tap on one makes it the process's profile.
void chooseProfile(InstrumentRun &run, const Journey &journey, const QString &profile)
{
    const QString app = journey.app;
    QVERIFY(run.tap(QStringLiteral("Profile")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Profile$")), 5000).isEmpty());
    QStringList listed = run.value(app, QStringLiteral("/INSP_PRF_NAMES"), QStringLiteral("getAllKeys")).toStringList();
    listed.sort();
    QStringList shown;
    const bool same = InstrumentRun::waitFor([&] {
        shown = menuRows(run);
        shown.sort();
        return shown == listed;
    }, 5000);
    QVERIFY2(same && !listed.isEmpty(), qPrintable(shown.join(QLatin1Char('|')) + QStringLiteral(" against ") + listed.join(QLatin1Char('|'))));
    // The row the keys highlight is white on the palette's primary colour, a known fault of the
    // list menus' contrast: expected where it shows, and the walk goes on; any other fault fails.
    QStringList faults = run.grabAndCheck(QStringLiteral("journey-%1-profiles").arg(journey.tag));
    const QStringList highlighted = faults.filter(QStringLiteral("(#ffffff on #b968ff"));
    for (const QString &fault : highlighted)
        faults.removeOne(fault);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (!highlighted.isEmpty())
        QEXPECT_FAIL("", "the list menu's highlighted row is white on the palette's primary colour #B968FF (3.2:1)", Continue);
    QVERIFY2(highlighted.isEmpty(), qPrintable(highlighted.join(QLatin1Char('\n'))));
    QVERIFY2(run.tap(profile), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INSP_PRF_NAME")).toString() == profile; }, 5000),
             qPrintable(run.value(app, QStringLiteral("/INSP_PRF_NAME")).toString() + QStringLiteral(" is not ") + profile));
    // The menu closes on the pick: the live view's softkeys again.
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 5000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
}

// The screen's verdict once it shows the process's, or what it shows after the time.
Verdict shownOnceEqual(InstrumentRun &run, const QString &app)
{
    Verdict shown;
    InstrumentRun::waitFor([&] {
        shown = shownVerdict(run);
        return shown == processVerdict(run, app);
    }, 20000);
    return shown;
}

// Test (the live view's softkey): the tested view's verdict, once the process has judged the
// face, is the process's.
Verdict testFace(InstrumentRun &run, const QString &app)
{
    const QString seen = QStringLiteral("the test never ran");
    if (!run.tap(QStringLiteral("Test")))
        return {seen, {}};
    // The capture takes a few seconds (stills 500 ms apart): the busy flag is seen on the way.
    InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INSP_BUSY")).toBool(); }, 10000);
    if (!InstrumentRun::waitFor([&] {
            return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() == QLatin1String("Test")
                   && !run.value(app, QStringLiteral("/INSP_BUSY")).toBool();
        }, 30000))
        return {QStringLiteral("the test never ended"), {}};
    return shownOnceEqual(run, app);
}

// S on the tested view opens the save dialog; a tap on its label opens the fiber-id dialog,
// where the id is typed; Return stores it. The process's stored names gain "<id>.<n>"; returns it.
QString store(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QStringList before = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
    if (!run.keys(QStringLiteral("s")) || run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 10000).isEmpty())
        return QStringLiteral("no save dialog: ") + InstrumentRun::joined(run.texts());
    QString proposed;
    for (const ShownText &t : run.texts())
        if (t.name == QLatin1String("labelText"))
            proposed = t.text;
    if (proposed.isEmpty() || !run.tap(proposed) || run.waitForText(QRegularExpression(QStringLiteral("^Fiber ID$")), 5000).isEmpty())
        return QStringLiteral("no fiber-id dialog: ") + InstrumentRun::joined(run.texts());
    QString typing;
    for (int i = 0; i < proposed.size(); ++i)
        typing += QStringLiteral("BackSpace ");
    for (const QChar c : fiberId)
        typing += (c == QLatin1Char('.') ? QStringLiteral("period")
                   : c.isUpper()         ? QStringLiteral("shift+") + c.toLower()
                                         : QString(c)) + QLatin1Char(' ');
    QString where;
    if (!pressOn(run, QStringLiteral("fiberIDInputDialog"), typing + QStringLiteral("Return"), 20000, &where))
        return QStringLiteral("the fiber-id dialog never took the keys: ") + where;
    // The save dialog again, with the typed id as its label.
    const bool labelled = InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("labelText") && t.text == fiberId)
                return true;
        return false;
    }, 5000);
    if (!labelled)
        return QStringLiteral("the save dialog does not show ") + fiberId + QStringLiteral(": ") + InstrumentRun::joined(run.texts());
    const QStringList grabFaults = run.grabAndCheck(QStringLiteral("journey-%1-save").arg(journey.tag));
    if (!grabFaults.isEmpty())
        return grabFaults.join(QLatin1Char('\n'));
    if (!pressOn(run, QStringLiteral("saveDataInputDialog"), QStringLiteral("Return"), 20000, &where))
        return QStringLiteral("the save dialog never took the keys: ") + where;
    QStringList added;
    InstrumentRun::waitFor([&] {
        added = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
        for (const QString &name : before)
            added.removeOne(name);
        return !added.isEmpty();
    }, 30000);
    // The dialog says what was stored and closes by itself.
    if (added.size() != 1 || run.waitForText(QRegularExpression(QStringLiteral("^Stored$")), 10000).isEmpty())
        return QStringLiteral("stored: ") + added.join(QLatin1Char(' ')) + QStringLiteral(", shown: ") + InstrumentRun::joined(run.texts());
    const QStringList summaryFaults = run.grabAndCheck(QStringLiteral("journey-%1-stored-summary").arg(journey.tag));
    if (!summaryFaults.isEmpty())
        return summaryFaults.join(QLatin1Char('\n'));
    InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == QLatin1String("Stored"))
                return false;
        return true;
    }, 10000);
    return added.first();
}

// The microscope: a profile chosen in the Profile menu, the probe's clean face tested (its
// softkey) and passing with it; the default profile and a face with a pit in zone B failing
// there; that result stored under a typed fiber id, opened from Measurement Data with the stored
// record's verdict; and a probe that stops answering shown as not connected.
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

    chooseProfile(run, journey, apcProfile);
    if (QTest::currentTestFailed())
        return;
    Verdict verdict = testFace(run, app);
    run.grabAndCheck(QStringLiteral("journey-%1-tested").arg(journey.tag));
    const bool located = !run.value(app, QStringLiteral("/INSP_ERR")).toBool();
    if (!located)
        QEXPECT_FAIL("", "the probe's face is not found (\"Unable to locate the fiber\")", Abort);
    QVERIFY2(located, qPrintable(InstrumentRun::joined(run.texts()) + QStringLiteral(" code ") + run.value(app, QStringLiteral("/INSP_ERR_CODE")).toString()));
    QCOMPARE(verdict.text(), processVerdict(run, app).text());
    QCOMPARE(verdict.summary, QStringLiteral("PASS"));
    QVERIFY2(!verdict.zones.isEmpty() && !verdict.zones.contains(QStringLiteral("FAIL")), qPrintable(verdict.text()));
    CHECK_GRAB(run, QStringLiteral("journey-%1-tested").arg(journey.tag));

    // Live again; the default profile, and a 6 um pit in zone B under the probe.
    QVERIFY(run.tap(QStringLiteral("Live")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 10000).isEmpty());
    chooseProfile(run, journey, pcProfile);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-b-pit-6")), QStringLiteral("OK"));
    verdict = testFace(run, app);
    QCOMPARE(verdict.text(), processVerdict(run, app).text());
    QCOMPARE(verdict.summary, QStringLiteral("FAIL"));
    QCOMPARE(verdict.zones.value(1), QStringLiteral("FAIL"));
    QCOMPARE(verdict.zones.count(QStringLiteral("FAIL")), 1);
    CHECK_GRAB(run, QStringLiteral("journey-%1-failed").arg(journey.tag));

    const QString stored = store(run, journey);
    QVERIFY2(stored.startsWith(fiberId + QLatin1Char('.')), qPrintable(stored));
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    const QString record = run.remote(app, QStringLiteral(":STOR:RD?"), {project, fiberId, stored.mid(fiberId.size() + 1)});
    QCOMPARE(storedVerdict(record).text(), verdict.text());

    // Live, More, Measurement Data: the table's row, then View Selected: the stored result.
    QVERIFY(run.tap(QStringLiteral("Live")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^More$")), 10000).isEmpty());
    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Measurement Data$")), 5000).isEmpty());
    QVERIFY(run.tap(QStringLiteral("Measurement Data")));
    QString rowVerdict;
    QVERIFY2(InstrumentRun::waitFor([&] {
        bool listed = false;
        for (const ShownText &t : run.texts()) {
            listed = listed || (t.name == QLatin1String("cell_fiberID") && t.text == fiberId);
            if (t.name == QLatin1String("cell_passStat"))
                rowVerdict = t.text;
        }
        return listed;
    }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
    QCOMPARE(rowVerdict, storedVerdict(record).summary);
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored").arg(journey.tag));
    QVERIFY(run.tap(QStringLiteral("View\nSelected")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stored) + QStringLiteral("$")), 10000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    Verdict opened;
    InstrumentRun::waitFor([&] {
        opened = shownVerdict(run);
        return opened == storedVerdict(record);
    }, 10000);
    QCOMPARE(opened.text(), storedVerdict(record).text());
    CHECK_GRAB(run, QStringLiteral("journey-%1-opened").arg(journey.tag));

    // Back (b) to the table, to the live view with the More menu it was opened from, and out of
    // that menu.
    auto liveShown = [&] {
        const QString shown = InstrumentRun::joined(run.texts());
        return shown.contains(QLatin1String("| Freeze |")) && !shown.contains(QLatin1String("Measurement Data"));
    };
    QString why;
    QVERIFY2(backTo(run, liveShown, &why), qPrintable(why));
    // S in the live view: the save dialog, and Return stores the picture frozen for it.
    const QStringList namesBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() == QLatin1String("Snapshot")
               && !run.value(app, QStringLiteral("/FRZE_BUSY")).toBool();
    }, 30000));
    CHECK_GRAB(run, QStringLiteral("journey-%1-save-from-live").arg(journey.tag));
    PRESS_ON("saveDataInputDialog", "Return");
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size() == namesBefore.size() + 1;
    }, 30000), qPrintable(InstrumentRun::joined(run.texts())));
    // The dialog says what was stored and closes by itself.
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Stored$")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == QLatin1String("Stored"))
                return false;
        return true;
    }, 10000));
    QVERIFY(run.tap(QStringLiteral("Live")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 10000).isEmpty());

    // A re-test of the fiber stored under the fiber id typed again (it holds a result): the
    // dialog keeps what was typed, and the result takes the id's next number.
    const QString again = store(run, journey);
    QVERIFY2(again.startsWith(fiberId + QLatin1Char('.')) && again != stored, qPrintable(again + QStringLiteral(" after ") + stored));
    QVERIFY(run.tap(QStringLiteral("Live")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 10000).isEmpty());

    // The chosen profile's file damaged behind the process's back: its upload for the test fails,
    // and the test gives no verdict (the probe holds the profile before) and nothing to store;
    // the tested view says why, its table no verdict.
    const QString profileFile = run.root() + QStringLiteral("/norv/datafs/external/RAZEDU/settings/profiles/IEC61300-3-35_SM_PC.pro");
    QFile original(profileFile);
    QVERIFY2(original.open(QIODevice::ReadOnly), qPrintable(profileFile));
    const QByteArray profileBytes = original.readAll();
    original.close();
    auto writeProfile = [&](const QByteArray &bytes) {
        QFile file(profileFile);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    QVERIFY(writeProfile("not a profile"));
    auto restoreProfile = qScopeGuard([&] { writeProfile(profileBytes); });
    const QStringList storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
    QVERIFY(run.tap(QStringLiteral("Test")));
    const QString notLoaded = QStringLiteral("Test Error:\nThe profile could not be loaded.\nPlease choose one in the Profile menu.");
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(notLoaded) + QStringLiteral("$")), 30000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_ERR_CODE"), QStringLiteral("getString")).toString(), QStringLiteral("PASS_FAIL_NOT_SUPPORTED"));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_PASS"), QStringLiteral("getString")).toString(), QStringLiteral("--"));
    QCOMPARE(shownVerdict(run).summary, QStringLiteral("--"));
    CHECK_GRAB(run, QStringLiteral("journey-%1-profile-not-loaded").arg(journey.tag));
    // S saves nothing: there is no result.
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY(run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 3000).isEmpty());
    QCOMPARE(run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList(), storedBefore);
    QVERIFY(run.tap(QStringLiteral("OK")));
    QVERIFY2(InstrumentRun::waitFor(liveShown, 10000), qPrintable(InstrumentRun::joined(run.texts())));
    restoreProfile.dismiss();
    QVERIFY(writeProfile(profileBytes));

    // A face far out of focus: no verdict, the tested view tells the user to focus, nothing to
    // store.
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-clean-defocus-6")), QStringLiteral("OK"));
    QVERIFY(run.tap(QStringLiteral("Test")));
    const QString blurred = QStringLiteral("Test Error:\nThe end face is out of focus.\nPlease focus the probe and test again.");
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(blurred) + QStringLiteral("$")), 30000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_ERR_CODE"), QStringLiteral("getString")).toString(), QStringLiteral("FOCUS_TOO_LOW"));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_PASS"), QStringLiteral("getString")).toString(), QStringLiteral("--"));
    QCOMPARE(shownVerdict(run).summary, QStringLiteral("--"));
    CHECK_GRAB(run, QStringLiteral("journey-%1-out-of-focus").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY(run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 3000).isEmpty());
    QCOMPARE(run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList(), storedBefore);
    // In focus again, and tested at once, while the probe still wakes its camera for the live view
    // (slow to start its video, as on a busy instrument): the test waits for the video and judges.
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-clean")), QStringLiteral("OK"));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("video-start 3000")), QStringLiteral("OK"));
    QVERIFY(run.tap(QStringLiteral("OK")));
    QVERIFY2(InstrumentRun::waitFor(liveShown, 10000), qPrintable(InstrumentRun::joined(run.texts())));
    const Verdict refocused = testFace(run, app);
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("video-start 0")), QStringLiteral("OK"));
    QVERIFY2(!run.value(app, QStringLiteral("/INSP_ERR")).toBool(),
             qPrintable(refocused.summary + QLatin1Char('\n')
                        + run.logTail(app == QLatin1String("ZOV") ? QStringLiteral("MeasScopeAlt") : QStringLiteral("MeasScope"))));
    QCOMPARE(refocused.summary, QStringLiteral("PASS"));
    QVERIFY2(backTo(run, liveShown, &why), qPrintable(why));


    // A test whose probe stops answering while it runs is dropped: the screen says so, shows no
    // verdict and keeps no status bar over the live picture.
    QVERIFY(run.tap(QStringLiteral("Test")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INSP_BUSY")).toBool(); }, 10000));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault silent")), QStringLiteral("OK"));
    const QString answerless = app == QLatin1String("ZOV") ? QStringLiteral("Microscope module does not answer")
                                                           : QStringLiteral("Digital Probe does not answer");
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^The test was dropped:\n") + answerless + QStringLiteral("$")), 60000)
                  .isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(!run.value(app, QStringLiteral("/INSP_ERR")).toBool());
    CHECK_GRAB(run, QStringLiteral("journey-%1-test-dropped").arg(journey.tag));
    QVERIFY(run.tap(QStringLiteral("OK")));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault none")), QStringLiteral("OK"));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool(); }, 60000));
    // The live view again, without a status bar (its clock) over the picture.
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Test$")), 10000).isEmpty());
    for (const ShownText &t : run.texts())
        QVERIFY2(t.name != QLatin1String("clock"), qPrintable(InstrumentRun::joined(run.texts())));

    // A probe whose firmware stops answering: the live view says the probe does not answer, as
    // the process holds it; answering again, it is taken up again.
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault silent")), QStringLiteral("OK"));
    const QString missing = answerless;
    auto panelShows = [&](const QString &text) {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("notConnectedText"))
                return t.text == text;
        return false;
    };
    QVERIFY2(InstrumentRun::waitFor([&] {
        return panelShows(missing) && !run.value(app, QStringLiteral("/MICR_CON")).toBool()
               && run.value(app, QStringLiteral("/MICR_BAD")).toBool();
    }, 60000), qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-probefault").arg(journey.tag));
    // Return asks for a test: without its probe the process takes none, and the live view says
    // why; the mode stays Live and no picture of the test before comes back.
    QVERIFY(run.keys(QStringLiteral("Return")));
    const QString notConnected = QStringLiteral("No capture:\n") + answerless;
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(notConnected) + QStringLiteral("$")), 10000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-probefault-test").arg(journey.tag));
    QCOMPARE(run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString(), QStringLiteral("Live"));
    QVERIFY(!run.value(app, QStringLiteral("/INSP_BUSY")).toBool());
    QVERIFY(run.tap(QStringLiteral("OK")));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault none")), QStringLiteral("OK"));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/MICR_CON")).toBool() && !panelShows(missing);
    }, 60000), qPrintable(InstrumentRun::joined(run.texts())));
}

// The text of the item named so that the focused window shows; empty when none shows.
QString shownNamed(InstrumentRun &run, const QString &name)
{
    for (const ShownText &t : run.texts())
        if (t.name == name)
            return t.text;
    return QString();
}

bool liveViewShown(InstrumentRun &run)
{
    const QString shown = InstrumentRun::joined(run.texts());
    return shown.contains(QLatin1String("| Freeze |")) && shownNamed(run, QStringLiteral("listMenuTitle")).isEmpty()
           && shownNamed(run, QStringLiteral("dialogTitle")).isEmpty();
}

// The probe connected and its live view on the screen. A probe that does not come is told with
// the logs of its program and of the probe emulators (the test's message is cut short).
bool probeInLiveView(InstrumentRun &run, const QString &app, int timeoutMs = 90000)
{
    if (InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool() && liveViewShown(run); }, timeoutMs))
        return true;
    const QString program = app == QLatin1String("RAZEDU") ? QStringLiteral("MeasScope") : QStringLiteral("MeasScopeAlt");
    qWarning().noquote() << "the probe did not come within" << timeoutMs << "ms; /MICR_DET" << run.value(app, QStringLiteral("/MICR_DET")).toBool()
                         << "/MICR_BAD" << run.value(app, QStringLiteral("/MICR_BAD")).toBool() << "\n"
                         << program << "log:\n" << run.logTail(program, 60) << "\nprobesim log:\n" << run.logTail(QStringLiteral("probesim"), 30);
    return false;
}

// Back (b) until the live view shows without a menu or dialog over it.
bool backToLive(InstrumentRun &run)
{
    QString why;
    // Back until the live view itself has the keys (a back key there leaves the application);
    // its softkeys show once its probe answers (a process started again sets it up anew).
    if (backTo(run, [&] { return liveViewShown(run) || run.keyTarget().value(0) == QLatin1String("microScopeView"); }, &why)
        && InstrumentRun::waitFor([&] { return liveViewShown(run); }, 60000))
        return true;
    if (why.isEmpty())
        why = QStringLiteral("the live view has the keys, its softkeys do not show: ") + InstrumentRun::joined(run.texts());
    qWarning().noquote() << why;
    return false;
}

// No test, no capture: the mode stays Live for a while.
bool staysLive(InstrumentRun &run, const QString &app)
{
    return !InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() != QLatin1String("Live")
               || run.value(app, QStringLiteral("/INSP_BUSY")).toBool() || run.value(app, QStringLiteral("/FRZE_BUSY")).toBool();
    }, 2000);
}

// A menu of the live view opened: its title and rows.
bool menuShows(InstrumentRun &run, const QString &title, const QStringList &rows)
{
    return InstrumentRun::waitFor([&] {
        if (shownNamed(run, QStringLiteral("listMenuTitle")) != title)
            return false;
        const QStringList shown = menuRows(run);
        for (const QString &row : rows)
            if (!shown.contains(row))
                return false;
        return true;
    }, 5000);
}

// The dialogs and menus of the live view: the Auto-Center hint names the menu entry that exists
// and each menu is titled after the entry that opened it; the Info dialog closes by its key
// without a test and covers no part of the status bar; the Measurement Data list keeps the row
// the keys move to in view; while the probe is set up again after a fault, the panel and the
// No capture dialog say the same.
void scopeDialogsJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const bool razedu = app == QLatin1String("RAZEDU");
    const QString settings = razedu ? QStringLiteral("Probe Settings") : QStringLiteral("ZOV Settings");
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));

    // An arrow with the centring on: the hint, which OK closes and nothing else.
    QVERIFY(run.value(app, QStringLiteral("/AUTO_CNTR")).toBool());
    const int offset = run.value(app, QStringLiteral("/OFFS_X")).toInt();
    QVERIFY(run.keys(QStringLiteral("Right")));
    const QString hint = QStringLiteral("Please deactivate Auto-Center in order to navigate in the picture!\nGo to \"More\" Menu -> \"")
                         + settings + QStringLiteral("\" -> \"Auto Center\"");
    // What the user reads: an arrow may hold a word joiner, which keeps it on one line.
    QString arrows = QStringLiteral("^") + QRegularExpression::escape(hint) + QStringLiteral("$");
    arrows.replace(QStringLiteral("\\-\\>"), QStringLiteral("\\-\\x{2060}?\\>"));
    QVERIFY2(!run.waitForText(QRegularExpression(arrows), 5000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts()) + QStringLiteral(" / ") + arrows));
    CHECK_GRAB(run, QStringLiteral("journey-%1-autocenter-hint").arg(journey.tag));
    PRESS_ON("autoCenterHint", "Return");
    QVERIFY2(InstrumentRun::waitFor([&] { return liveViewShown(run); }, 5000), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(staysLive(run, app));
    QCOMPARE(run.value(app, QStringLiteral("/OFFS_X")).toInt(), offset);
    // The way the hint names: More, the settings, Auto Center; the device button's own menu.
    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY2(menuShows(run, QStringLiteral("More"), {settings, QStringLiteral("Measurement Data"), QStringLiteral("Info")}),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.tap(settings));
    QVERIFY2(menuShows(run, settings, {QStringLiteral("Auto Center"), QStringLiteral("Device Button")}),
             qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-settings-menu").arg(journey.tag),
                     QStringLiteral("the list menu's highlighted row is white on the palette's primary colour #B968FF (3.2:1)"));
    QVERIFY(run.tap(QStringLiteral("Device Button")));
    QVERIFY2(menuShows(run, QStringLiteral("Device Button"), {QStringLiteral("Freeze"), QStringLiteral("Test")}),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(backToLive(run));

    // Info: Return closes it, and takes no test.
    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY(menuShows(run, QStringLiteral("More"), {QStringLiteral("Info")}));
    QVERIFY(run.tap(QStringLiteral("Info")));
    QVERIFY2(InstrumentRun::waitFor([&] { return shownNamed(run, QStringLiteral("dialogTitle")) == QLatin1String("Info")
                                                  && !shownNamed(run, QStringLiteral("infoCell1")).isEmpty(); }, 5000),
             qPrintable(InstrumentRun::joined(run.texts())));
    bool statusBarFree = false;
    for (const ShownText &t : run.texts())
        if (t.name == QLatin1String("clock"))
            statusBarFree = !t.covered;
    QVERIFY2(statusBarFree, qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-info").arg(journey.tag));
    PRESS_ON("scopeInfoDialog", "Return");
    QVERIFY2(InstrumentRun::waitFor([&] { return shownNamed(run, QStringLiteral("infoCell1")).isEmpty(); }, 5000),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(staysLive(run, app));
    QVERIFY(backToLive(run));

    // Seven results of one capture in Measurement Data: each Down keeps the row it moves to shown.
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Snapshot")));
    QVERIFY(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() == QLatin1String("Snapshot")
               && !run.value(app, QStringLiteral("/FRZE_BUSY")).toBool();
    }, 30000));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(run.remote(app, QStringLiteral(":STOR:WR"), {project, QStringLiteral("Row%1").arg(i)}), QString());
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live")));
    QVERIFY(InstrumentRun::waitFor([&] { return liveViewShown(run); }, 10000));
    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY(menuShows(run, QStringLiteral("More"), {QStringLiteral("Measurement Data")}));
    QVERIFY(run.tap(QStringLiteral("Measurement Data")));
    // The current row is drawn lit: its texts black.
    auto currentRow = [&] {
        QString id;
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("cell_fiberID") && t.color == QColor(Qt::black) && t.box.bottom() < 240)
                id = t.text;
        return id;
    };
    QVERIFY2(InstrumentRun::waitFor([&] { return !currentRow().isEmpty(); }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
    QStringList visited{currentRow()};
    for (int i = 1; i < 7; ++i) {
        QVERIFY(run.keys(QStringLiteral("Down")));
        QVERIFY2(InstrumentRun::waitFor([&] { return !currentRow().isEmpty() && !visited.contains(currentRow()); }, 5000),
                 qPrintable(QStringLiteral("after %1 Down: ").arg(i) + InstrumentRun::joined(run.texts())));
        visited << currentRow();
    }
    CHECK_GRAB(run, QStringLiteral("journey-%1-data-scrolled").arg(journey.tag));
    QVERIFY(backToLive(run));

    // The probe stops answering: while it is set up again, and once it is found not to answer,
    // the panel and the No capture dialog (Return) say the same.
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault silent")), QStringLiteral("OK"));
    const QString initializing = QStringLiteral("Initializing microscope...");
    QVERIFY2(InstrumentRun::waitFor([&] { return shownNamed(run, QStringLiteral("notConnectedText")) == initializing; }, 60000),
             qPrintable(InstrumentRun::joined(run.texts())));
    PRESS_ON("microScopeView", "Return");
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("No capture:\n") + initializing), 5000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    const QString answerless = razedu ? QStringLiteral("Digital Probe does not answer") : QStringLiteral("Microscope module does not answer");
    QStringList disagreements;
    QVERIFY2(InstrumentRun::waitFor([&] {
        QString panel, dialog;
        for (const ShownText &t : run.texts()) {
            if (t.name == QLatin1String("notConnectedText"))
                panel = t.text;
            else if (t.text.startsWith(QLatin1String("No capture:\n")))
                dialog = t.text.mid(12);
        }
        if (!dialog.isEmpty() && dialog != panel)
            disagreements << dialog + QStringLiteral(" / ") + panel;
        return panel == answerless && dialog == answerless;
    }, 60000), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QLatin1Char('\n'))));
    CHECK_GRAB(run, QStringLiteral("journey-%1-no-capture").arg(journey.tag));
    PRESS_ON("notConnectedDialog", "Return");
    QVERIFY(staysLive(run, app));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("fault none")), QStringLiteral("OK"));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool() && liveViewShown(run); }, 60000));
}

// ---- a capture's mode, its stores and its keys -----------------------------------------------

QString modeOf(InstrumentRun &run, const QString &app)
{
    return run.value(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString();
}

// The capture of the mode has ended in that mode (no busy flag, no store running).
bool captureEndedIn(InstrumentRun &run, const QString &app, const QString &mode, int timeoutMs = 30000)
{
    return InstrumentRun::waitFor([&] {
        return modeOf(run, app) == mode && !run.value(app, QStringLiteral("/INSP_BUSY")).toBool()
               && !run.value(app, QStringLiteral("/FRZE_BUSY")).toBool() && !run.value(app, QStringLiteral("/STOR_WR_BUSY")).toBool();
    }, timeoutMs);
}

// The stored names of the label ("<label>.<n>") the process lists.
QStringList storedUnder(InstrumentRun &run, const QString &app, const QString &label)
{
    const QStringList names = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
    return names.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral("\\.\\d+$")));
}

// Back to Live by the bus, and the live view on the screen with the probe connected.
bool liveAgain(InstrumentRun &run, const QString &app)
{
    if (modeOf(run, app) != QLatin1String("Live"))
        run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live"));
    return InstrumentRun::waitFor([&] {
        return modeOf(run, app) == QLatin1String("Live") && run.value(app, QStringLiteral("/MICR_CON")).toBool() && liveViewShown(run);
    }, 60000);
}

// Return in the live view: a test (the device button's default), ended with its verdict (the
// first test of a program started again under load may take its probe's full time limits).
bool testByReturn(InstrumentRun &run, const QString &app)
{
    return run.keys(QStringLiteral("Return"))
           && InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Test"); }, 10000)
           && captureEndedIn(run, app, QStringLiteral("Test"), 90000);
}

// A store asked for in Live is answered before its capture is made; a second store asked for
// while that capture runs is refused and changes nothing: the first is made under its own label,
// the second is not (each delay after the first a row). A menu of the live view left open while
// the bus takes a test has the keys when the live view is back: Return chooses its entry. The
// view menu's live view from a tested view is the process's Live: the live frames run again and
// Return takes a new test. The probe unplugged while the user asks to store a finished test: the
// screen says it was not stored.
void scopeCaptureModesJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const bool razedu = app == QLatin1String("RAZEDU");
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();

    // Two stores in a row over the bus.
    const QList<int> delays{50, 150, 300};
    for (int i = 0; i < delays.size(); ++i) {
        const QString first = QStringLiteral("DblA%1").arg(i);
        const QString second = QStringLiteral("DblB%1").arg(i);
        QDBusMessage store = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app.toLower(),
                                                            QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                            QStringLiteral("executeRemoteCommand"));
        store.setArguments({QStringLiteral(":STOR:WR"), project, first, QString(), QString()});
        QDBusPendingCall firstAnswer = run.bus().asyncCall(store, 60000);
        QTest::qWait(delays.at(i));
        const QString secondAnswer = run.remote(app, QStringLiteral(":STOR:WR"), {project, second});
        firstAnswer.waitForFinished();
        const QString firstText = firstAnswer.reply().arguments().value(0).toString();
        QVERIFY2(firstText.isEmpty(), qPrintable(first + QStringLiteral(": ") + firstText));
        QVERIFY2(InstrumentRun::waitFor([&] { return !storedUnder(run, app, first).isEmpty(); }, 30000)
                     && captureEndedIn(run, app, QStringLiteral("Snapshot")),
                 qPrintable(QStringLiteral("%1 (%2 ms before %3, answered \"%4\") is not stored\n").arg(first).arg(delays.at(i)).arg(second, secondAnswer)
                            + run.logTail(razedu ? QStringLiteral("MeasScope") : QStringLiteral("MeasScopeAlt"))));
        QCOMPARE(storedUnder(run, app, first).size(), 1);
        // A store answered "" is made; a refused one is not.
        QCOMPARE(storedUnder(run, app, second).isEmpty(), !secondAnswer.isEmpty());
        QVERIFY(liveAgain(run, app));
    }

    // More, Return: the settings menu; a test over the bus, Live again: the menu has the keys.
    const QString settings = razedu ? QStringLiteral("Probe Settings") : QStringLiteral("ZOV Settings");
    QVERIFY(run.tap(QStringLiteral("More")));
    QVERIFY2(menuShows(run, QStringLiteral("More"), {settings}), qPrintable(InstrumentRun::joined(run.texts())));
    PRESS_ON("moreMenu", "Return");
    QVERIFY2(menuShows(run, settings, {QStringLiteral("Auto Center")}), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Test")));
    QVERIFY(InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Test"); }, 10000));
    QVERIFY(captureEndedIn(run, app, QStringLiteral("Test")));
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live")));
    QVERIFY(InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Live"); }, 10000));
    QVERIFY2(menuShows(run, settings, {QStringLiteral("Auto Center")}), qPrintable(InstrumentRun::joined(run.texts())));
    const bool centring = run.value(app, QStringLiteral("/AUTO_CNTR")).toBool();
    PRESS_ON("listMenu", "Return");
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_CNTR")).toBool() != centring; }, 5000),
             qPrintable(QStringLiteral("mode ") + modeOf(run, app) + QStringLiteral(", shown: ") + InstrumentRun::joined(run.texts())));
    QVERIFY(staysLive(run, app));
    PRESS_ON("listMenu", "Return");
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_CNTR")).toBool() == centring; }, 5000));
    QVERIFY(backToLive(run));

    // A failing test on show; m, Return: the view menu's live view.
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-b-pit-6")), QStringLiteral("OK"));
    QVERIFY2(testByReturn(run, app), qPrintable(modeOf(run, app) + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_PASS")).toBool(), false);
    PRESS_ON("microScopeTestedView", "m");
    QVERIFY2(menuShows(run, QStringLiteral("View"), {QStringLiteral("Microscope View")}), qPrintable(InstrumentRun::joined(run.texts())));
    PRESS_ON("OnScreenListMenu", "Return");
    QVERIFY2(InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Live") && liveViewShown(run); }, 10000),
             qPrintable(modeOf(run, app) + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    const int frames = run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt();
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt() > frames + 3; }, 30000));
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-clean")), QStringLiteral("OK"));
    QVERIFY2(testByReturn(run, app), qPrintable(modeOf(run, app) + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    QCOMPARE(run.value(app, QStringLiteral("/INSP_PASS")).toBool(), true);

    // S on the finished test: the save dialog; the probe unplugged: the screen says it was not
    // stored, and nothing is.
    const QStringList namesBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("Save")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    const QString device = run.root() + (razedu ? QStringLiteral("/dev/ttyACM_RAZEDU_1") : QStringLiteral("/dev/ttyACM_ZOV_3"));
    const QString target = QFile::symLinkTarget(device);
    QVERIFY2(!target.isEmpty() && QFile::remove(device), qPrintable(device));
    const QString notStored = QStringLiteral("Measurement couldn't be saved!\n")
                              + (razedu ? QStringLiteral("Digital Probe not connected via USB") : QStringLiteral("Microscope module not connected"));
    QVERIFY2(!run.waitForText(exactly(notStored), 30000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-store-unplugged").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QCOMPARE(run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList(), namesBefore);
    QVERIFY(QFile::link(target, device));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MICR_CON")).toBool(); }, 60000));
    QVERIFY(backToLive(run));
}

// ---- a test the screen takes up late -----------------------------------------------------------

// A test started over the bus (as a remote client starts one) while the screen's program is
// stopped, resumed once the process has judged the face: empty then, else what went wrong.
QString testWhileScreenHeld(InstrumentRun &run, const QString &app)
{
    const QDBusReply<uint> pid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.guiobserve.") + app.toLower());
    if (!pid.isValid() || pid.value() == 0)
        return QStringLiteral("no screen program on the bus");
    ::kill(pid_t(pid.value()), SIGSTOP);
    auto resume = qScopeGuard([&] { ::kill(pid_t(pid.value()), SIGCONT); });
    if (!run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Test")))
        return QStringLiteral("the process took no test");
    if (!InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Test"); }, 10000)
        || !captureEndedIn(run, app, QStringLiteral("Test"), 90000))
        return QStringLiteral("the test did not end: ") + modeOf(run, app);
    if (run.value(app, QStringLiteral("/INSP_ERR")).toBool())
        return QStringLiteral("the test gave no verdict: ") + run.value(app, QStringLiteral("/INSP_ERR_CODE"), QStringLiteral("getString")).toString();
    return QString();
}

// The screen held up over a whole test: the verdict it shows once it goes on is that test's, both
// when the tested view is made only then (the first test of the program) and when it is there
// already, with another profile chosen by keys in between (its zones, not the first profile's).
void scopeHeldScreenJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    chooseProfile(run, journey, apcProfile);
    if (QTest::currentTestFailed())
        return;
    QString held = testWhileScreenHeld(run, app);
    QVERIFY2(held.isEmpty(), qPrintable(held));
    Verdict shown = shownOnceEqual(run, app);
    QCOMPARE(shown.text(), processVerdict(run, app).text());
    QCOMPARE(shown.summary, QStringLiteral("PASS"));

    QVERIFY(run.tap(QStringLiteral("Live")));
    QVERIFY(!run.waitForText(exactly(QStringLiteral("Test")), 10000).isEmpty());
    chooseProfile(run, journey, pcProfile);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.socketLine(probeSocket(app), QStringLiteral("face sm-b-pit-6")), QStringLiteral("OK"));
    held = testWhileScreenHeld(run, app);
    QVERIFY2(held.isEmpty(), qPrintable(held));
    shown = shownOnceEqual(run, app);
    QCOMPARE(shown.text(), processVerdict(run, app).text());
    QCOMPARE(shown.summary, QStringLiteral("FAIL"));
    QCOMPARE(shown.zones.value(1), QStringLiteral("FAIL"));
}

// With another application visible the probe's port is switched off after the idle time: the
// probe reads not connected and takes no test; shown again, it is connected again.
void scopePortOffJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.setValue(app, QStringLiteral("/IDLE_TIME_MAX"), 5));
    QVERIFY(run.keys(QStringLiteral("h")));
    QVERIFY(run.waitForFocus(QStringLiteral("SYSTEM"), 10000));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/USB_PWR_OFF")).toBool(); }, 60000));
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/MICR_CON")).toBool(); }, 5000),
             "the probe reads connected with its port off");
    // setValue answers whether the process took the value.
    QCOMPARE(run.call(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("setValue"), {QStringLiteral("Test")}).value(0).toBool(), false);
    QCOMPARE(modeOf(run, app), QStringLiteral("Live"));
    QVERIFY(!run.value(app, QStringLiteral("/INSP_BUSY")).toBool());
    QVERIFY(run.setValue(QStringLiteral("system"), QStringLiteral("/APP_ID_VSBL"), app));
    QVERIFY(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/USB_PWR_OFF")).toBool() && run.value(app, QStringLiteral("/MICR_CON")).toBool();
    }, 60000));
    QVERIFY(run.waitForFocus(app, 10000));
    QVERIFY(liveAgain(run, app));
}

// The same with a probe that, after each power-up, takes a moment to wake: the first line it is
// sent gets no answer, and it takes its time to check the unlocking response. Its port switched
// on again, it is connected again: the probe library asks again, and waits for the probe's verdict.
void scopeWakingProbeJob(InstrumentRun &run, const Journey &journey)
{
    QCOMPARE(run.socketLine(probeSocket(journey.app), QStringLiteral("drop-first 1")), QStringLiteral("OK"));
    QCOMPARE(run.socketLine(probeSocket(journey.app), QStringLiteral("unlock-delay 600")), QStringLiteral("OK"));
    scopePortOffJob(run, journey);
}

// The calls on the run's bus as dbus-monitor prints them (line by line): a step timed on the
// moment a call reaches a process, or its answer leaves it.
class BusCalls
{
public:
    explicit BusCalls(const QString &address)
    {
        m_monitor.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("dbus-monitor"), QStringLiteral("--address"), address,
                                                   QStringLiteral("type='method_call'"), QStringLiteral("type='method_return'"),
                                                   QStringLiteral("type='error'")});
    }
    ~BusCalls()
    {
        m_monitor.kill();
        m_monitor.waitForFinished(5000);
    }
    // The monitor is in place (the bus took it on as a monitor: it printed its own name's loss).
    bool ready(int timeoutMs) { return next([](const QString &header, const QString &) { return header.contains(QLatin1String("member=NameLost")); }, timeoutMs); }
    // Everything printed so far is read and let go.
    void skip() { next([](const QString &, const QString &) { return false; }, 0); }
    // The next call to path (and, where given, whose first argument is argument); its sender and
    // serial are kept for answerLeft.
    bool callReached(const QString &path, const QString &argument, int timeoutMs)
    {
        return next([&](const QString &header, const QString &body) {
            if (!header.startsWith(QLatin1String("method call")) || !header.contains(QStringLiteral(" path=") + path + QLatin1Char(';'))
                || (!argument.isEmpty() && !body.startsWith(QStringLiteral("string \"") + argument + QLatin1Char('"'))))
                return false;
            m_caller = field(header, QStringLiteral("sender="));
            m_serial = field(header, QStringLiteral("serial="));
            return true;
        }, timeoutMs);
    }
    // The answer (or error) to the call callReached found went out to its caller.
    bool answerLeft(int timeoutMs)
    {
        return next([&](const QString &header, const QString &) {
            return (header.startsWith(QLatin1String("method return")) || header.startsWith(QLatin1String("error")))
                   && field(header, QStringLiteral("destination=")) == m_caller && field(header, QStringLiteral("reply_serial=")) == m_serial;
        }, timeoutMs);
    }

private:
    static QString field(const QString &header, const QString &key)
    {
        const int at = header.indexOf(QLatin1Char(' ') + key);
        return at < 0 ? QString() : header.mid(at + key.size() + 1).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(';'));
    }
    // Reads message after message (a header line, then the arguments' indented lines) until
    // found holds for one, or the time is up.
    bool next(const std::function<bool(const QString &, const QString &)> &found, int timeoutMs)
    {
        QElapsedTimer since;
        since.start();
        for (;;) {
            m_pending += QString::fromUtf8(m_monitor.readAllStandardOutput());
            // A message is whole once the next one's header came after it.
            while (true) {
                const int end = m_pending.indexOf(QRegularExpression(QStringLiteral("\\n\\S")));
                if (end < 0)
                    break;
                const QString message = m_pending.left(end);
                m_pending.remove(0, end + 1);
                const QString header = message.section(QLatin1Char('\n'), 0, 0);
                const QString body = message.section(QLatin1Char('\n'), 1).trimmed();
                if (found(header, body))
                    return true;
            }
            if (since.elapsed() >= timeoutMs || m_monitor.state() == QProcess::NotRunning)
                return false;
            m_monitor.waitForReadyRead(20);
        }
    }

    QProcess m_monitor;
    QString m_pending;
    QString m_caller;
    QString m_serial;
};

// A moment a store is cut by a kill: a time after its Return, or an event on the bus (the GUI
// asks whether there is something to store, the store call reaches the process, its answer
// leaves the process); or the save dialog open without a Return; or the window held (a loaded
// instrument) from before the Return, sent while it is held, until the program runs again.
struct KillMoment
{
    int afterMs;
    QString event;
    QString name() const { return event.isEmpty() ? QStringLiteral("%1 ms after Return").arg(afterMs) : event; }
};
const QString dialogOpen = QStringLiteral("the save dialog open");
const QString windowHeld = QStringLiteral("the window held");

// A test stored from the screen (S, Return) while the program is killed at moments after the
// key, then started again: the screen says it was stored when the program lists it, and that it
// could not be saved when it does not.
void scopeStoreKilledJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString program = app == QLatin1String("RAZEDU") ? QStringLiteral("MeasScope") : QStringLiteral("MeasScopeAlt");
    const QString notSaved = QStringLiteral("Measurement couldn't be saved!");
    // (0 and 6 ms: the process gone before the store call goes out, which the bus then refuses)
    const QList<KillMoment> moments{{0, {}}, {6, {}}, {40, {}}, {150, {}}, {300, {}},
                                    {0, QStringLiteral("the save asked")}, {0, QStringLiteral("the store call arrived")},
                                    {0, QStringLiteral("the store answered")}, {0, windowHeld}, {0, dialogOpen}};
    for (const KillMoment &moment : moments) {
        QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(testByReturn(run, app), qPrintable(modeOf(run, app) + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
        QVERIFY(run.keys(QStringLiteral("s")));
        QVERIFY2(!run.waitForText(exactly(QStringLiteral("Save")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        const QString label = shownNamed(run, QStringLiteral("labelText"));
        QVERIFY(!label.isEmpty());
        const int before = storedUnder(run, app, label).size();
        BusCalls calls(run.busAddress());
        QVERIFY(calls.ready(20000));
        calls.skip();
        const bool held = moment.event == windowHeld;
        const qint64 guiPid = held ? qint64(run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.guiobserve.") + app.toLower()).value()) : 0;
        QVERIFY(!held || (guiPid > 0 && ::kill(pid_t(guiPid), SIGSTOP) == 0));
        bool holding = held;
        auto resume = qScopeGuard([&] {
            if (holding)
                ::kill(pid_t(guiPid), SIGCONT);
        });
        if (moment.event != dialogOpen)
            QVERIFY(run.keys(QStringLiteral("Return")));
        if (moment.event.isEmpty()) {
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < moment.afterMs)
                QThread::usleep(500);
        } else if (moment.event != dialogOpen && !held) {
            // The save dialog's Return asks the process whether it has something to store, then
            // sends the store.
            QVERIFY2(calls.callReached(QStringLiteral("/STOR_AVLB"), {}, 30000), "the save asked nothing");
            if (moment.event != QLatin1String("the save asked")) {
                QVERIFY2(calls.callReached(QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral(":STOR:IMM:REN"), 30000), "no store call");
                if (moment.event == QLatin1String("the store answered"))
                    QVERIFY2(calls.answerLeft(30000), "the store was not answered");
            }
        }
        QVERIFY(run.killProcess(app));
        // What the screen says from here on (the summary of a store made before the kill shows a
        // moment and closes by itself).
        QStringList seen;
        auto look = [&] {
            // (a held window answers no question)
            if (holding)
                return;
            for (const ShownText &t : run.texts()) {
                if ((t.text == notSaved || t.text == QLatin1String("Stored")) && !seen.contains(t.text))
                    seen << t.text;
            }
        };
        look();
        // The dialog of a store whose process went away closes (the message takes its place),
        // and the screen says so at once.
        if (moment.event == dialogOpen)
            QVERIFY2(InstrumentRun::waitFor([&] {
                look();
                return seen.contains(notSaved);
            }, 20000), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY(run.startAgain(program));
        QVERIFY2(InstrumentRun::waitFor([&] {
            look();
            return run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
                   == QLatin1String("Running");
        }, 60000), qPrintable(run.logTail(program + QStringLiteral("-again"))));
        if (holding) {
            holding = false;
            QCOMPARE(::kill(pid_t(guiPid), SIGCONT), 0);
        }
        const bool stored = storedUnder(run, app, label).size() > before;
        const bool told = InstrumentRun::waitFor([&] {
            look();
            return seen.contains(stored ? QStringLiteral("Stored") : notSaved);
        }, 30000);
        QVERIFY2(told && !seen.contains(stored ? notSaved : QStringLiteral("Stored")),
                 qPrintable(QStringLiteral("killed at %1, %2 stored: shown %3 / %4")
                                .arg(moment.name(), stored ? "" : "not", seen.join(QLatin1Char('|')), InstrumentRun::joined(run.texts()))));
        // The message goes with OK; the summary by itself.
        if (!stored)
            QVERIFY(run.keys(QStringLiteral("Return")));
        QVERIFY(InstrumentRun::waitFor([&] {
            const QString shown = InstrumentRun::joined(run.texts());
            return !shown.contains(notSaved) && !shown.contains(QLatin1String("Stored"));
        }, 20000));
        QVERIFY(liveAgain(run, app));
    }
}

// ---- the stored results' columns --------------------------------------------------------------

// A column of the stored-results table that "Shown Columns" switches: its menu entry, its header
// item and the process's setting that hides it.
struct TableColumn
{
    QString entry;
    QString header;
    QString flag;
};
const QList<TableColumn> tableColumns{
    {QStringLiteral("Pass/Fail"), QStringLiteral("header_passStat"), QStringLiteral("/STOR_HIDE_PIC_EVAL")},
    {QStringLiteral("Profile"), QStringLiteral("header_inspPrfName"), QStringLiteral("/STOR_HIDE_INSP_PRF_NAME")},
    {QStringLiteral("Tip"), QStringLiteral("header_inspTipName"), QStringLiteral("/STOR_HIDE_INSP_TIP_NAME")},
    {QStringLiteral("TimeStamp"), QStringLiteral("header_timeStamp"), QStringLiteral("/STOR_HIDE_TIME")},
};

// From the live view: More, then Measurement Data by keys; the table on the screen.
bool openStorage(InstrumentRun &run)
{
    if (!backToLive(run) || !run.tap(QStringLiteral("More")) || !menuShows(run, QStringLiteral("More"), {QStringLiteral("Measurement Data")}))
        return false;
    return run.keys(QStringLiteral("Down Return")) && InstrumentRun::waitFor([&] {
        return shownNamed(run, QStringLiteral("listMenuTitle")).isEmpty()
               && !run.waitForText(QRegularExpression(QStringLiteral(" > Measurement Data$")), 1).isEmpty();
    }, 10000);
}

// The storage view's More, then Shown Columns (Return): the column menu with its four entries.
bool openShownColumns(InstrumentRun &run)
{
    if (!run.tap(QStringLiteral("More")) || !menuShows(run, QStringLiteral("More"), {QStringLiteral("Shown Columns")}))
        return false;
    QStringList entries;
    for (const TableColumn &c : tableColumns)
        entries << c.entry;
    return run.keys(QStringLiteral("Return")) && menuShows(run, QStringLiteral("Shown Columns"), entries);
}

// The entries of the open column menu that show a tick: the box left of an entry's text is
// filled in the text's colour while it is ticked, and shows the row's background otherwise.
QMap<QString, bool> ticks(InstrumentRun &run, const QString &grab)
{
    QMap<QString, bool> out;
    const QList<ShownText> shown = run.texts();
    run.grabAndCheck(grab); // (the picture is what is read here, not its contrast)
    const QImage picture = run.lastGrab();
    for (const ShownText &t : shown) {
        if (!t.name.isEmpty() || t.box.y() < 28)
            continue;
        for (const TableColumn &c : tableColumns) {
            if (t.text != c.entry)
                continue;
            // The box is 16 pixels wide, 10 left of the text.
            const QPoint middle(t.box.x() - 18, t.box.center().y());
            const QColor mark = picture.valid(middle) ? picture.pixelColor(middle) : QColor();
            out.insert(c.entry, mark == t.color);
        }
    }
    return out;
}

// The header items of the table a user reaches: from its left end, Right until the view moves
// no more, every header that shows on the way.
QSet<QString> headersReached(InstrumentRun &run)
{
    auto inView = [&] {
        QStringList out;
        for (const ShownText &t : run.texts())
            if (t.name.startsWith(QLatin1String("header_")) && t.box.right() >= 0 && t.box.left() < 320)
                out << t.name + QLatin1Char('@') + QString::number(t.box.x());
        return out.join(QLatin1Char(' '));
    };
    QString path;
    for (int i = 0; i < 24; ++i)
        path += QStringLiteral("Left ");
    run.keys(path);
    QString last;
    InstrumentRun::waitFor([&] {
        last = inView();
        return last.contains(QLatin1String("header_fiberID@40"));
    }, 5000);
    QSet<QString> seen;
    for (int step = 0; step < 30; ++step) {
        for (const QString &item : last.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            seen.insert(item.section(QLatin1Char('@'), 0, 0));
        run.keys(QStringLiteral("Right"));
        QString now;
        if (!InstrumentRun::waitFor([&] {
                now = inView();
                return now != last;
            }, 1500))
            break;
        last = now;
    }
    return seen;
}

// The column menu's ticks, the table's columns and the process's settings against each other;
// one line per column where they disagree (empty: they agree). Starts and ends on the table.
QString columnsDisagree(InstrumentRun &run, const Journey &journey, const QString &state)
{
    const QString app = journey.app;
    if (!openShownColumns(run))
        return state + QStringLiteral(": no column menu: ") + InstrumentRun::joined(run.texts());
    QMap<QString, bool> ticked;
    const bool read = InstrumentRun::waitFor([&] {
        ticked = ticks(run, QStringLiteral("journey-%1-columns-%2").arg(journey.tag, state));
        return ticked.size() == tableColumns.size();
    }, 5000);
    if (!read)
        return state + QStringLiteral(": the column menu's boxes not found: ") + InstrumentRun::joined(run.texts());
    // b closes the column menu for More, b closes More.
    QString why;
    if (!backTo(run, [&] { return shownNamed(run, QStringLiteral("listMenuTitle")).isEmpty(); }, &why, 2))
        return state + QStringLiteral(": a menu stays: ") + why;
    const QSet<QString> headers = headersReached(run);
    QStringList out;
    for (const TableColumn &c : tableColumns) {
        const bool hidden = run.value(app, c.flag).toBool();
        const bool box = ticked.value(c.entry);
        const bool column = headers.contains(c.header);
        if (box != column || column == hidden)
            out << QStringLiteral("%1: %2 ticked %3, column %4, %5 %6").arg(state, c.entry, box ? "yes" : "no", column ? "shown" : "missing", c.flag,
                                                                      hidden ? "true" : "false");
    }
    if (!headers.contains(QStringLiteral("header_fiberID")))
        out << state + QStringLiteral(": no table: ") + InstrumentRun::joined(run.texts());
    return out.join(QLatin1Char('\n'));
}

// In the column menu: the entry `index` chosen by keys (Down from the first, Return); the
// process's setting follows. Starts and ends on the table.
bool toggleColumn(InstrumentRun &run, const QString &app, int index)
{
    if (!openShownColumns(run))
        return false;
    const QString flag = tableColumns.at(index).flag;
    const bool before = run.value(app, flag).toBool();
    QString path;
    for (int i = 0; i < index; ++i)
        path += QStringLiteral("Down ");
    if (!run.keys(path + QStringLiteral("Return"))
        || !InstrumentRun::waitFor([&] { return run.value(app, flag).toBool() != before; }, 5000))
        return false;
    QString why;
    if (backTo(run, [&] { return shownNamed(run, QStringLiteral("listMenuTitle")).isEmpty(); }, &why, 2))
        return true;
    qWarning().noquote() << why;
    return false;
}

// The application opened from its tile by keys (the home screen up, the tile ready).
bool openFromTile(InstrumentRun &run, const Journey &journey)
{
    if (!run.waitForHome(60000)
        || !InstrumentRun::waitFor([&] {
               return run.call(QStringLiteral("system"), QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getValue"), {journey.app}).value(0).toBool();
           }, 120000))
        return false;
    QString why;
    if (openTile(run, journey.app, journey.tile, &why))
        return true;
    qWarning().noquote() << why;
    return false;
}

// "Shown Columns" ticks what the table shows, and the table shows what the process's settings
// say: on a first start with no stores, after a column switched off by keys, with stores, after
// settings changed over the bus while the table shows, after the process was killed and started
// again, in a new project, and after the instrument was stopped and started again on its root.
void scopeColumnsJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString program = app == QLatin1String("RAZEDU") ? QStringLiteral("MeasScope") : QStringLiteral("MeasScopeAlt");
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    QStringList disagreements;
    auto check = [&](const QString &state) {
        const QString found = columnsDisagree(run, journey, state);
        qInfo().noquote() << state << (found.isEmpty() ? QStringLiteral("agree") : found);
        if (!found.isEmpty())
            disagreements << found;
    };

    QVERIFY2(openStorage(run), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("first-start"));
    // The table at its right end, TimeStamp switched off and on again by keys: the column the
    // user switched on comes into view.
    QVERIFY2(tableAtRightEnd(run, QStringLiteral("Timestamp")), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(toggleColumn(run, app, 3) && toggleColumn(run, app, 3), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(!run.value(app, QStringLiteral("/STOR_HIDE_TIME")).toBool());
    QVERIFY2(headerInView(run, QStringLiteral("Timestamp")), qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-columns-revealed").arg(journey.tag));
    check(QStringLiteral("timestamp-revealed"));
    QVERIFY2(toggleColumn(run, app, 3), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("timestamp-off"));
    QVERIFY2(toggleColumn(run, app, 3), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(toggleColumn(run, app, 1), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("timestamp-on-profile-off"));

    // Two stores of a frozen picture, over the bus; the table lists them.
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Snapshot")));
    QVERIFY(captureEndedIn(run, app, QStringLiteral("Snapshot")));
    for (const QString &label : {QStringLiteral("ColA"), QStringLiteral("ColB")})
        QCOMPARE(run.remote(app, QStringLiteral(":STOR:WR"), {project, label}), QString());
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live")));
    QVERIFY(InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Live"); }, 10000));
    QVERIFY2(openStorage(run), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("stored"));

    // Settings over the bus while the table shows.
    QVERIFY(run.setValue(app, QStringLiteral("/STOR_HIDE_TIME"), true));
    QVERIFY(run.setValue(app, QStringLiteral("/STOR_HIDE_INSP_PRF_NAME"), false));
    QVERIFY(run.setValue(app, QStringLiteral("/STOR_HIDE_PIC_EVAL"), true));
    check(QStringLiteral("bus-setup"));

    // The process killed and started again: it comes back with the settings it had stored.
    QVERIFY(run.killProcess(app));
    QVERIFY(run.startAgain(program));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
               == QLatin1String("Running");
    }, 60000), qPrintable(run.logTail(program + QStringLiteral("-again"))));
    // The window follows the new process into Live: the live view (under the menu the table was
    // opened from) takes the keys again before the table is opened anew.
    QStringList keys;
    // (the window's own output, its last lines, where it does not follow)
    auto windowLog = [&] {
        QFile file(run.root() + QStringLiteral("/var/log/outputGUI") + (app == QLatin1String("RAZEDU") ? QStringLiteral("Scope") : QStringLiteral("ScopeAlt"))
                   + QStringLiteral(".txt"));
        const QStringList lines = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n')) : QStringList();
        return lines.mid(qMax(0, lines.size() - 60)).join(QLatin1Char('\n'));
    };
    const bool followed = InstrumentRun::waitFor([&] { return (keys = run.keyTarget()).contains(QLatin1String("microScopeView")); }, 30000);
    if (!followed)
        qWarning().noquote() << "the window's output:\n" << windowLog();
    QVERIFY2(followed, qPrintable(keys.join(QStringLiteral(" < "))));
    QVERIFY2(openStorage(run), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("process-restarted"));

    // A new project, without stores.
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PROJ:CREA"), {QStringLiteral("Columns2")}), QString());
    QVERIFY(run.setValue(QStringLiteral("system"), QStringLiteral("/PROJ_NAME"), QStringLiteral("Columns2")));
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().isEmpty(); },
                                   10000));
    check(QStringLiteral("project-changed"));

    // TimeStamp switched off by keys, then the instrument stopped and started again on its root.
    if (!run.value(app, QStringLiteral("/STOR_HIDE_TIME")).toBool())
        QVERIFY2(toggleColumn(run, app, 3), qPrintable(InstrumentRun::joined(run.texts())));
    run.stop();
    Environment again = journey.environment;
    again.insert(QStringLiteral("INSTR_RUN_KEEP_ROOT"), QStringLiteral("1"));
    QVERIFY2(run.start(again), qPrintable(run.error()));
    QVERIFY2(openFromTile(run, journey), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.value(app, QStringLiteral("/STOR_HIDE_TIME")).toBool());
    QVERIFY2(openStorage(run), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("restarted"));
    QVERIFY2(toggleColumn(run, app, 3), qPrintable(InstrumentRun::joined(run.texts())));
    check(QStringLiteral("restarted-timestamp-on"));

    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QLatin1Char('\n'))));
}

// ---- Freeze, a remote Live under the save dialog, the system process back ---------------------

// Freeze set over the bus: the screen shows the mode (the live view stopped on its last frame,
// marked "Frozen", its second key "Live"), nothing can be stored (/STOR_AVLB false, :STOR:WR
// refused with an error, nothing written), and Return takes the live image up again. Then, with
// the save dialog of a tested capture open, a remote client sets Live: the dialog closes and the
// screen says the capture was not saved.
void scopeFreezeJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString program = app == QLatin1String("RAZEDU") ? QStringLiteral("GUIScope") : QStringLiteral("GUIScopeAlt");
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Freeze")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return shownNamed(run, QStringLiteral("frozenText")) == QLatin1String("Frozen")
               && InstrumentRun::joined(run.texts()).contains(QLatin1String("| Live |"));
    }, 20000), qPrintable(InstrumentRun::joined(run.texts())));
    QCOMPARE(modeOf(run, app), QStringLiteral("Freeze"));
    CHECK_GRAB(run, QStringLiteral("journey-%1-frozen").arg(journey.tag));
    QVERIFY(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/STOR_AVLB")).toBool(); }, 10000));
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    const QString answer = run.remote(app, QStringLiteral(":STOR:WR"), {project, QStringLiteral("Frozen1")});
    QVERIFY2(answer.startsWith(QLatin1String("Parser Error")), qPrintable(answer));
    QVERIFY(storedUnder(run, app, QStringLiteral("Frozen1")).isEmpty());
    QFile guiLog(run.root() + QStringLiteral("/var/log/output") + program + QStringLiteral(".txt"));
    QVERIFY(guiLog.open(QIODevice::ReadOnly));
    QVERIFY(!guiLog.readAll().contains("Unknown operMode"));
    // Return: live again, frames counting, and the next Return tests.
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY(InstrumentRun::waitFor([&] { return modeOf(run, app) == QLatin1String("Live"); }, 10000));
    const int frames = run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt();
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt() > frames + 2 && liveViewShown(run); }, 30000));
    QVERIFY(run.value(app, QStringLiteral("/STOR_AVLB")).toBool());
    QVERIFY(shownNamed(run, QStringLiteral("frozenText")).isEmpty());

    QVERIFY(testByReturn(run, app));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("Save")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    const QString label = shownNamed(run, QStringLiteral("labelText"));
    QVERIFY(!label.isEmpty());
    QVERIFY(run.setValue(app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("Live")));
    const QString notSaved = QStringLiteral("Measurement couldn't be saved!");
    QVERIFY2(!run.waitForText(exactly(notSaved), 20000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY(InstrumentRun::waitFor([&] { return !InstrumentRun::joined(run.texts()).contains(notSaved) && liveViewShown(run); }, 20000));
    QVERIFY(storedUnder(run, app, label).isEmpty());
}

// The system process killed (-9) and started again while the microscope's probe is connected:
// the probe's USB port stays on (the new system process finds the hosts in their mode), the
// probe stays connected on its port, and its live view comes up again from the tile.
void scopeSystemBackJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVERIFY2(probeInLiveView(run, app), qPrintable(InstrumentRun::joined(run.texts())));
    const int port = run.value(app, QStringLiteral("/USB_PORT_NUM")).toInt();
    QVERIFY(port >= 1 && port <= 3);
    const QString state = run.root() + QStringLiteral("/sys/bus/platform/devices/wyx-usb/host%1_state").arg(port);
    auto portState = [&] {
        QFile file(state);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    };
    QCOMPARE(portState(), QStringLiteral("enable"));
    QVERIFY(run.killProcess(QStringLiteral("system")));
    QVERIFY(run.startAgain(QStringLiteral("MeasSYSTEM")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.call(QStringLiteral("system"), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("getMeasApplicationStatus")).value(0).toString()
               == QLatin1String("Running");
    }, 60000), qPrintable(run.logTail(QStringLiteral("MeasSYSTEM-again"))));
    QCOMPARE(portState(), QStringLiteral("enable"));
    // Some ticks of the microscope's readiness check later it is still connected on its port.
    const int frames = run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt();
    QVERIFY(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/FRAM_SEQ_NUMB")).toInt() > frames + 20; }, 60000));
    QVERIFY2(run.value(app, QStringLiteral("/MICR_CON")).toBool() && run.value(app, QStringLiteral("/USB_PORT_NUM")).toInt() == port,
             qPrintable(run.logTail(app == QLatin1String("RAZEDU") ? QStringLiteral("MeasScope") : QStringLiteral("MeasScopeAlt"))));
    QCOMPARE(portState(), QStringLiteral("enable"));
    if (!run.waitForFocus(app, 3000)) {
        QVERIFY(run.keys(QStringLiteral("h")));
        QVERIFY(openFromTile(run, journey));
    }
    QVERIFY2(probeInLiveView(run, app, 30000), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(testByReturn(run, app));
    QVERIFY(liveAgain(run, app));
}

} // namespace

QList<Journey> scopeJourneys()
{
    return {
        {QStringLiteral("scope"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeJob},
        {QStringLiteral("scopealt"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeJob},
        {QStringLiteral("scope-dialogs"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeDialogsJob},
        {QStringLiteral("scopealt-dialogs"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeDialogsJob},
        {QStringLiteral("scope-capturemodes"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeCaptureModesJob},
        {QStringLiteral("scopealt-capturemodes"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeCaptureModesJob},
        {QStringLiteral("scope-heldscreen"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeHeldScreenJob},
        {QStringLiteral("scopealt-heldscreen"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeHeldScreenJob},
        {QStringLiteral("scope-portoff"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopePortOffJob},
        {QStringLiteral("scopealt-portoff"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopePortOffJob},
        {QStringLiteral("scope-wakingprobe"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeWakingProbeJob},
        {QStringLiteral("scopealt-wakingprobe"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeWakingProbeJob},
        {QStringLiteral("scope-storekill"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeStoreKilledJob},
        {QStringLiteral("scopealt-storekill"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeStoreKilledJob},
        {QStringLiteral("scope-columns"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeColumnsJob},
        {QStringLiteral("scopealt-columns"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeColumnsJob},
        {QStringLiteral("scope-freeze"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeFreezeJob},
        {QStringLiteral("scopealt-freeze"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeFreezeJob},
        {QStringLiteral("scope-systemback"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3, scopeSystemBackJob},
        {QStringLiteral("scopealt-systemback"), config("CONFIG_KTV_ZOV"), QStringLiteral("ZOV"), 3, scopeSystemBackJob},
    };
}
