// Tier 1 with its partner unit on the bench, walked from the tiles.
#include "journeysupport.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>

namespace {

// Moves down a list with the arrow key until the row's caption is wholly on the screen.
bool scrollTo(InstrumentRun &run, const QString &caption)
{
    for (int i = 0; i < 12; ++i) {
        for (const ShownText &t : run.texts())
            if (t.text == caption && t.box.top() >= 0 && t.box.bottom() < 236)
                return true;
        if (!run.keys(QStringLiteral("Down")))
            return false;
    }
    return false;
}

bool shows(InstrumentRun &run, const QString &text, int timeoutMs = 10000)
{
    return !run.waitForText(exactly(text), timeoutMs).isEmpty();
}

// Text on the on-screen keyboard of an input dialog: the old text erased with the backspace
// key, the characters tapped (digits on the symbol layout), then the enter key. The keyboard
// starts with its first key focused; a tap leaves the focus where it is, a change of layout
// puts it on the new layout's first key. Once erased, the field shows the dialog's hint (when
// one is given).
bool typeOnKeyboard(InstrumentRun &run, const QString &text, int erase = 0, const QString &hint = QString())
{
    // first key -> backspace (third row, ninth key) -> erase -> enter (the key below it)
    if (!run.keys(QStringLiteral("Down Down Right Right Right Right Right Right Right Right")))
        return false;
    for (int i = 0; i < erase; ++i)
        if (!run.keys(QStringLiteral("Return")))
            return false;
    if (!hint.isEmpty() && !shows(run, hint, 5000))
        return false;
    if (!run.keys(QStringLiteral("Down")))
        return false;
    const QString key = QStringLiteral("keyText");
    // the dialog opens on the layout it was left on
    bool letters = false;
    for (const ShownText &t : run.texts())
        if (t.name == key && t.text == QLatin1String("?123"))
            letters = true;
    bool onEnter = true;
    for (const QChar c : text) {
        const bool digit = c.isDigit();
        if (digit == letters) {
            if (!tapShown(run, letters ? QStringLiteral("?123") : QStringLiteral("ABC"), 5000, key))
                return false;
            letters = !letters;
            onEnter = false;
        }
        if (!tapShown(run, QString(c), 5000, key))
            return false;
    }
    if (!onEnter && !run.keys(QStringLiteral("Down Down Down Right Right Right Right Right Right")))
        return false;
    return run.keys(QStringLiteral("Return"));
}

// Opens the page's menu and triggers the item: an on-screen item at once, one of the settings
// list under "More", scrolled to with the arrow keys where it is below the fold.
bool menuItem(InstrumentRun &run, const QString &caption)
{
    if (!run.keys(QStringLiteral("m")))
        return false;
    if (shows(run, caption, 3000))
        return tapShown(run, caption);
    if (!tapShown(run, QStringLiteral("More")))
        return false;
    for (int i = 0; i < 15; ++i) {
        if (shows(run, caption, 1000))
            return tapShown(run, caption);
        if (!run.keys(QStringLiteral("Down")))
            return false;
    }
    return false;
}

// Device Type -> Local from the menu: the unit is the Local one of the pair, its screen back.
#define STEP_LOCAL(run, app, fail)                                                                               \
    do {                                                                                                         \
        QVERIFY2(menuItem(run, QStringLiteral("Device Type")), fail(QStringLiteral("menu")).constData());       \
        QVERIFY2(tapShown(run, QStringLiteral("Local")), fail(QStringLiteral("device types")).constData());     \
        QVERIFY2(InstrumentRun::waitFor([&] {                                                                    \
            return run.value(app, QStringLiteral("/DEV_TYPE"), QStringLiteral("getString")).toString() == QLatin1String("Local"); \
        }, 10000), fail(QStringLiteral("the unit is not the Local one")).constData());                          \
        QVERIFY(run.waitForFocus(app, 5000));                                                                    \
    } while (false)

// The text shown after a caption (a list row's value).
QString valueAfter(InstrumentRun &run, const QString &caption)
{
    const QList<ShownText> shown = run.texts();
    for (int i = 0; i + 1 < shown.size(); ++i)
        if (shown.at(i).text == caption)
            return shown.at(i + 1).text;
    return QString();
}

QString setupItem(InstrumentRun &run, const QString &app, const QString &setup, const QString &item)
{
    return run.call(app, QStringLiteral("/TEST_STP_LIST"), QStringLiteral("getStringValue"), {setup, item})
        .value(0)
        .toString();
}

double number(InstrumentRun &run, const QString &app, const QString &path)
{
    return run.value(app, path).toDouble();
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The losses of one wavelength a test measured (fiber 1 left to right and fiber 2 right to
// left; all four in a bidirectional test), by path.
QMap<QString, double> lossesOf(InstrumentRun &run, const QString &app, int wavelength, bool bidirectional)
{
    QMap<QString, double> out;
    for (const char *pair : {"LR_FIB1", "RL_FIB2", "LR_FIB2", "RL_FIB1"}) {
        if (!bidirectional && out.size() == 2)
            break;
        const QString path = QStringLiteral("/POW_DB_%1_WLEN%2").arg(QLatin1String(pair)).arg(wavelength);
        out.insert(path, number(run, app, path));
    }
    return out;
}

// Runs one test from the main page's test button, as a user does: Return once the key shows
// ready (it has the keys and is enabled), the fibers swapped on the bench when the screen asks
// for it and Return again once the key is ready for the swapped fibers; true once the process has
// the new results. Each key is pressed once.
bool runTest(InstrumentRun &run, const QString &app, const QString &bench, QString *why = nullptr)
{
    auto status = [&] { return run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt(); };
    QString where;
    if (!pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where)) {
        if (why)
            *why = QStringLiteral("the test key never ready: ") + where;
        return false;
    }
    bool started = false;
    bool swapped = false;
    const bool done = InstrumentRun::waitFor([&] {
        const int now = status();
        if (now != 0)
            started = true;
        if (started && now == 0)
            return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool();
        if (!swapped && now == 2 && shows(run, QStringLiteral("Please swap cables."), 0)) {
            run.socketLine(bench, QStringLiteral("swap on"));
            swapped = InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INST_CNCT_SWAP")).toBool(); }, 20000)
                && pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 20000, &where);
        }
        return false;
    }, 150000);
    if (!done && why)
        *why = started ? QStringLiteral("the test never ended") : QStringLiteral("the test key pressed, no test started");
    return done;
}

// The whole Tier 1 job from the Local unit's screen: the unit made the Local one and the
// length unit feet from the menu, a test setup added with a length limit, connections,
// splices and a connector type through its pages and made active, a reference with the
// partner, a passing test whose results the screen shows as the process holds them (main page
// and detail view), stored with S and opened from the storage list, and a fiber over its loss
// limit that fails.
void tier1Job(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString bench = QStringLiteral("fiberbench.sock");
    const QString setup = QStringLiteral("journey");
    const QString program = app == QLatin1String("REVO1") ? QStringLiteral("MeasCert") : QStringLiteral("MeasCertNext");
    // what failed, with what the screen shows then (the texts live to the end of the check)
    auto fail = [&](const QString &what) {
        return (QStringLiteral("screen: ") + InstrumentRun::joined(run.texts()) + QStringLiteral("\n") + what).toLocal8Bit();
    };
    QVERIFY2(shows(run, QStringLiteral("No test results available, yet."), 60000), fail(QStringLiteral("main page")).constData());

    // Device Type -> Local; Length Unit -> Feet
    STEP_LOCAL(run, app, fail);
    QVERIFY2(menuItem(run, QStringLiteral("Length Unit")), fail(QStringLiteral("menu")).constData());
    QVERIFY2(tapShown(run, QStringLiteral("Feet (ft)")), fail(QStringLiteral("length units")).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/LNGT_UNIT"), QStringLiteral("getString")).toString() == QLatin1String("ft");
    }, 10000), fail(QStringLiteral("the length unit is not feet")).constData());

    // Test Configuration -> Add "journey"
    QVERIFY2(shows(run, QStringLiteral("No test results available, yet.")), fail(QStringLiteral("main page")).constData());
    QVERIFY2(menuItem(run, QStringLiteral("Test Configuration")), fail(QStringLiteral("menu")).constData());
    QVERIFY2(shows(run, QStringLiteral("default")), fail(QStringLiteral("test configurations")).constData());
    QVERIFY2(menuItem(run, QStringLiteral("Add")), fail(QStringLiteral("list menu")).constData());
    QVERIFY2(shows(run, QStringLiteral("Add test configuration")), fail(QStringLiteral("add dialog")).constData());
    QVERIFY2(typeOnKeyboard(run, setup), fail(QStringLiteral("keyboard")).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.call(app, QStringLiteral("/TEST_STP_LIST"), QStringLiteral("getAllKeys")).value(0).toStringList().contains(setup);
    }, 10000), fail(QStringLiteral("no test setup \"journey\"")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-configurations").arg(journey.tag));

    // its page -> Test Limit: length limit, connections, splices
    QVERIFY2(tapShown(run, setup), fail(QStringLiteral("the new row")).constData());
    QVERIFY2(shows(run, QStringLiteral("Cable & Connector Settings")), fail(QStringLiteral("editing page")).constData());
    // its title: "Edit Test Configuration" and the setup's name (the first generation names the
    // setup alone), after the list's title
    const QString editingTitle = QStringLiteral(" > ") + (app == QLatin1String("REVO1") ? setup : QStringLiteral("Edit Test Configuration > ") + setup);
    QVERIFY2(InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("statusBarTitle") && t.text.endsWith(editingTitle))
                return true;
        return false;
    }, 10000), fail(QStringLiteral("the editing page's title")).constData());
    QVERIFY(tapShown(run, QStringLiteral("Test Limit")));
    QVERIFY2(shows(run, QStringLiteral("Number of Connections")), fail(QStringLiteral("limit page")).constData());
    struct Entry
    {
        QString caption;
        QString item;
        QString typed;
        QString shown;
        QString hint;
    };
    const QList<Entry> entries = {
        {QStringLiteral("Length Limit (ft)"), QStringLiteral("LengthLimit"), QStringLiteral("5000"), QStringLiteral("5000.0"),
         QStringLiteral("Please enter maximum allowable length.")},
        {QStringLiteral("Number of Connections"), QStringLiteral("ConnectorNumb"), QStringLiteral("2"), QStringLiteral("2"),
         QStringLiteral("Please enter number of connections in link under test.")},
        {QStringLiteral("Number of Splices"), QStringLiteral("SpliceNumb"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("Please enter number of splices in link under test.")},
    };
    for (const Entry &entry : entries) {
        // the value shown before, erased in the dialog
        QVERIFY2(scrollTo(run, entry.caption), fail(entry.caption).constData());
        const int erase = valueAfter(run, entry.caption).size();
        QVERIFY2(tapShown(run, entry.caption), fail(entry.caption).constData());
        QVERIFY2(typeOnKeyboard(run, entry.typed, erase, entry.hint), fail(entry.caption).constData());
        QVERIFY2(InstrumentRun::waitFor([&] {
            return qAbs(setupItem(run, app, setup, entry.item).toDouble() - entry.typed.toDouble()) < 1e-6;
        }, 10000), fail(entry.item + QStringLiteral(" is ") + setupItem(run, app, setup, entry.item)).constData());
        QVERIFY2(shows(run, entry.shown), fail(entry.caption).constData());
    }
    CHECK_GRAB(run, QStringLiteral("journey-%1-limits").arg(journey.tag));

    // Cable & Connector Settings -> Connector Type SC
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY(tapShown(run, QStringLiteral("Cable & Connector Settings")));
    QVERIFY2(scrollTo(run, QStringLiteral("Connector Type")), fail(QStringLiteral("cable page")).constData());
    QVERIFY(tapShown(run, QStringLiteral("Connector Type")));
    QVERIFY2(tapShown(run, QStringLiteral("SC")), fail(QStringLiteral("connectors")).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return setupItem(run, app, setup, QStringLiteral("ConnectorName")).endsWith(QLatin1String(" SC"));
    }, 10000), fail(setupItem(run, app, setup, QStringLiteral("ConnectorName"))).constData());
    QVERIFY(shows(run, QStringLiteral("SC")));
    CHECK_GRAB(run, QStringLiteral("journey-%1-cable").arg(journey.tag));

    // one direction: no swap of the fibers
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(scrollTo(run, QStringLiteral("Bidirectional Test")), fail(QStringLiteral("editing page")).constData());
    if (setupItem(run, app, setup, QStringLiteral("Direction")) == QLatin1String("Bi"))
        QVERIFY(tapShown(run, QStringLiteral("Bidirectional Test")));
    QVERIFY2(InstrumentRun::waitFor([&] { return setupItem(run, app, setup, QStringLiteral("Direction")) == QLatin1String("Uni"); }, 10000),
             fail(QStringLiteral("direction ") + setupItem(run, app, setup, QStringLiteral("Direction"))).constData());

    // back to the list: Set Active
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(shows(run, QStringLiteral("default")), fail(QStringLiteral("test configurations")).constData());
    QVERIFY(menuItem(run, QStringLiteral("Set Active")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/TEST_STP_NAME"), QStringLiteral("getString")).toString() == setup;
    }, 10000), fail(QStringLiteral("active: ") + run.value(app, QStringLiteral("/TEST_STP_NAME"), QStringLiteral("getString")).toString()).constData());
    QVERIFY(run.keys(QStringLiteral("b")));

    // the pair: reference on fibers without loss, the bench's index the setup's
    const bool paired = InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INST_SYNC")).toBool(); }, 120000);
    QVERIFY2(paired, fail(QStringLiteral("never paired\n") + run.logTail(program)).constData());
    QVERIFY2(shows(run, QStringLiteral("Please set new test reference values."), 60000), fail(QStringLiteral("ready to reference")).constData());
    const QString index = setupItem(run, app, setup, QStringLiteral("RefractionIndex"));
    for (const QString &line : {QStringLiteral("index ") + index, QStringLiteral("length 0"), QStringLiteral("swap off"),
                                QStringLiteral("attenuation 1 1310 0"), QStringLiteral("attenuation 1 1550 0"),
                                QStringLiteral("attenuation 2 1310 0"), QStringLiteral("attenuation 2 1550 0")})
        QCOMPARE(run.socketLine(bench, line), QStringLiteral("OK"));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/INST_SYNC")).toBool()
            && !run.value(app, QStringLiteral("/REM_CFG_BUSY")).toBool();
    }, 60000), fail(QStringLiteral("partner busy")).constData());
    QString where;
    QString why;
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where),
             fail(QStringLiteral("the test key never ready to reference: ") + where).constData());
    bool sawReferencing = false;
    QStringList whileReferencing;
    const bool referenced = InstrumentRun::waitFor([&] {
        if (run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool()) {
            const QList<ShownText> shown = run.texts();
            for (const ShownText &t : shown)
                if (t.text == QLatin1String("REFERENCING"))
                    sawReferencing = true;
            if (sawReferencing)
                for (const ShownText &t : shown)
                    if (t.text == QLatin1String("TESTING"))
                        whileReferencing << t.text;
            return false;
        }
        return !run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool();
    }, 120000);
    QVERIFY2(referenced, fail(QStringLiteral("no reference; the logs:\n") + run.pairLogTails(program, 60)).constData());
    QVERIFY2(whileReferencing.isEmpty(), "the screen says TESTING while it references");
    QVERIFY2(shows(run, QStringLiteral("Please initiate a test by pressing the button."), 20000), fail(QStringLiteral("after the reference")).constData());

    // a passing test: 300 m of fiber, losses well inside the limit
    for (const QString &line : {QStringLiteral("length 300"), QStringLiteral("attenuation 1 1310 1.2"),
                                QStringLiteral("attenuation 1 1550 0.8"), QStringLiteral("attenuation 2 1310 1.4"),
                                QStringLiteral("attenuation 2 1550 0.9")})
        QCOMPARE(run.socketLine(bench, line), QStringLiteral("OK"));
    QVERIFY2(runTest(run, app, bench, &why), fail(QStringLiteral("no results (%1); status %2\n").arg(why).arg(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt()) + run.pairLogTails(program, 12)).constData());
    const bool bidirectional = setupItem(run, app, setup, QStringLiteral("Direction")) == QLatin1String("Bi");
    QCOMPARE(run.value(app, QStringLiteral("/TEST_RSLT"), QStringLiteral("getString")).toString(), QStringLiteral("PASS"));
    // the main page: verdict, length and the worst loss per wavelength with their margins
    const QString length = fixed(number(run, app, QStringLiteral("/FIB_LNGT")), 1) + QStringLiteral(" ft");
    const QString lengthMargin = fixed(number(run, app, QStringLiteral("/FIB_LNGT_MRGN")), 1) + QStringLiteral(" ft");
    QVERIFY2(shows(run, length, 20000), fail(QStringLiteral("length ") + length).constData());
    QVERIFY2(shows(run, QStringLiteral("PASSED"), 20000), fail(QStringLiteral("verdict")).constData());
    QVERIFY2(shows(run, lengthMargin), fail(QStringLiteral("length margin ") + lengthMargin).constData());
    for (int w = 1; w <= 2; ++w) {
        const QMap<QString, double> losses = lossesOf(run, app, w, bidirectional);
        const auto worst = std::max_element(losses.cbegin(), losses.cend());
        const QString loss = fixed(*worst, 2) + QStringLiteral(" dB");
        QString marginPath = worst.key();
        marginPath.replace(QStringLiteral("/POW_DB_"), QStringLiteral("/POW_THRS_EVAL_MRGN_"));
        const QString margin = fixed(number(run, app, marginPath), 2) + QStringLiteral(" dB");
        QVERIFY2(shows(run, loss), fail(QStringLiteral("worst loss ") + loss).constData());
        QVERIFY2(shows(run, margin), fail(QStringLiteral("its margin ") + margin).constData());
    }
    // each summary row captions its margin
    QVERIFY2(InstrumentRun::waitFor([&] {
        int captions = 0;
        for (const ShownText &t : run.texts())
            captions += t.name == QLatin1String("marginCaption") && t.text == QLatin1String("Margin") ? 1 : 0;
        return captions == 3;
    }, 10000), fail(QStringLiteral("margin captions")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-pass").arg(journey.tag));

    // Detail View: the length tab, then both wavelengths' losses against the limit
    QVERIFY(menuItem(run, QStringLiteral("Detail View")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("Limit 5000\\.0 ft$")), 10000).isEmpty(),
             fail(QStringLiteral("length limit")).constData());
    QVERIFY(shows(run, length));
    CHECK_GRAB(run, QStringLiteral("journey-%1-detail-length").arg(journey.tag));
    const QString wavelength1 = QString::number(run.value(app, QStringLiteral("/SOUR_WLEN1")).toInt());
    QVERIFY(tapShown(run, wavelength1 + QStringLiteral(" nm")));
    const QString limit1 = fixed(number(run, app, QStringLiteral("/THRS_PASS_WLEN1")), 2);
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("Limit %1 dB @ %2 nm$").arg(QRegularExpression::escape(limit1), wavelength1)),
                              10000).isEmpty(), fail(QStringLiteral("loss limit ") + limit1).constData());
    const QMap<QString, double> losses1 = lossesOf(run, app, 1, bidirectional);
    for (double loss : losses1)
        QVERIFY2(shows(run, fixed(loss, 2) + QStringLiteral(" dB")), fail(QStringLiteral("loss %1").arg(loss)).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-detail-loss").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("b")));

    // Return with the result unsaved: one press asks "Save test result?" and no more; the next
    // press answers Yes and opens the save page; B there cancels, and the result stays unsaved
    // (the badge still says so) until it is in a project, so the next Return asks again
    QVERIFY(shows(run, QStringLiteral("PASSED")));
    QVERIFY(!run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool());
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 20000, &where),
             fail(QStringLiteral("the test key never ready: ") + where).constData());
    QVERIFY2(shows(run, QStringLiteral("Save test result?")), fail(QStringLiteral("the question")).constData());
    QVERIFY2(run.waitForText(QRegularExpression(QStringLiteral("Stored Tests with Label")), 1000).isEmpty(),
             fail(QStringLiteral("the question answered itself")).constData());
    QVERIFY2(pressOn(run, QStringLiteral("unsavedDialog"), QStringLiteral("Return"), 10000, &where),
             fail(QStringLiteral("the question does not have the keys: ") + where).constData());
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("Stored Tests with Label")), 10000).isEmpty(),
             fail(QStringLiteral("save page")).constData());
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/STOR_WR_BUSY")).toBool(); }, 20000),
             fail(QStringLiteral("the store never ended")).constData());
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(shows(run, QStringLiteral("NOT SAVED"), 10000), fail(QStringLiteral("cancelled save: the badge")).constData());
    QVERIFY2(!run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(), fail(QStringLiteral("a cancelled save reported as saved")).constData());
    QCOMPARE(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt(), 0);
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 20000, &where),
             fail(QStringLiteral("the test key never ready again: ") + where).constData());
    QVERIFY2(shows(run, QStringLiteral("Save test result?")), fail(QStringLiteral("the question again")).constData());
    QCOMPARE(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt(), 0);
    QVERIFY2(pressOn(run, QStringLiteral("unsavedDialog"), QStringLiteral("b"), 10000, &where),
             fail(QStringLiteral("the question does not have the keys: ") + where).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == QLatin1String("Save test result?"))
                return false;
        return true;
    }, 10000), fail(QStringLiteral("the question stays")).constData());

    // S stores, S on the save page under the project's next label
    QVERIFY(shows(run, QStringLiteral("PASSED")));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("Stored Tests with Label")), 10000).isEmpty(),
             fail(QStringLiteral("save page")).constData());
    // the unit's own count is in view, however many applications are listed
    QVERIFY2(ownCountInView(run, QStringLiteral("Loss / Length")), fail(QStringLiteral("the own count is not in view")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-save").arg(journey.tag));
    // the label as it is stored, whatever it holds: markup shows as typed, the longest label the
    // prefix dialog takes (100 characters, its number typed with zeros) keeps the counts and the
    // three keys on the screen
    {
        const QString system = QStringLiteral("system");
        const QString projects = QStringLiteral("/PROJ_LIST");
        const QString project = run.value(system, QStringLiteral("/PROJ_NAME")).toString();
        auto entry = [&](const char *key) {
            QVariant v = run.call(system, projects, QStringLiteral("getValue"), {project, QString::fromLatin1(key)}).value(0);
            return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
        };
        const QVariant prefix = entry("idPrefix"), index = entry("idIndex");
        const QString longest = (QStringLiteral("<b>X</b>&lt;C ") + QString(83, QLatin1Char('W'))).left(97);
        run.call(system, projects, QStringLiteral("setValue"), {project, QStringLiteral("idPrefix"), longest});
        run.call(system, projects, QStringLiteral("setValue"), {project, QStringLiteral("idIndex"), QStringLiteral("007")});
        QVERIFY2(shows(run, longest + QStringLiteral("007")), fail(QStringLiteral("the label as stored")).constData());
        const QRect screen(0, 0, 320, 240);
        for (const QString &key : {QStringLiteral("Decr. ID"), QStringLiteral("Incr. ID"), QStringLiteral("Save")}) {
            QRect box;
            for (const ShownText &t : run.texts())
                if (t.text == key)
                    box = t.box;
            QVERIFY2(!box.isNull() && screen.contains(box), fail(key + QStringLiteral(" is not on the screen")).constData());
        }
        // (the label row cuts a label too long for it in its middle, by design: its start and its
        // number show)
        QStringList faults;
        for (const QString &f : settledGrabFaults(run, QStringLiteral("journey-%1-save-longest").arg(journey.tag)))
            if (!(f.contains(QLatin1Char('"') + longest.left(40) + QLatin1Char('"')) && f.endsWith(QLatin1String("(itemText) is cut short"))))
                faults << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        run.call(system, projects, QStringLiteral("setValue"), {project, QStringLiteral("idPrefix"), prefix.toString()});
        run.call(system, projects, QStringLiteral("setValue"), {project, QStringLiteral("idIndex"), QVariant::fromValue(QDBusVariant(index))});
        QVERIFY2(shows(run, prefix.toString() + index.toString()), fail(QStringLiteral("the label back")).constData());
    }
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(); }, 20000),
             fail(QStringLiteral("not stored")).constData());
    QVERIFY2(shows(run, QStringLiteral("PASSED"), 10000), fail(QStringLiteral("back on the main page")).constData());

    // Test Result Storage: one test (stored as a record per wavelength, each row naming its
    // wavelength), its length and the loss of its wavelength
    QVERIFY2(menuItem(run, QStringLiteral("1 stored test result")), fail(QStringLiteral("storage item")).constData());
    QVERIFY2(shows(run, QStringLiteral("PASS")), fail(QStringLiteral("stored list")).constData());
    const QString wavelength2 = QString::number(run.value(app, QStringLiteral("/SOUR_WLEN2")).toInt());
    for (const QString &w : {wavelength1, wavelength2})
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("\\|  %1 nm$").arg(w)), 10000).isEmpty(),
                 fail(QStringLiteral("no stored row names %1 nm").arg(w)).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(shows(run, QStringLiteral("Info")), fail(QStringLiteral("stored detail")).constData());
    QVERIFY(tapShown(run, QStringLiteral("Length")));
    const QString storedLimit = run.waitForText(QRegularExpression(QStringLiteral("Limit [-\\d.]+ ft$")), 10000);
    QCOMPARE(storedLimit.mid(storedLimit.indexOf(QLatin1String("Limit"))), QStringLiteral("Limit 5000.0 ft"));
    QVERIFY2(shows(run, length), fail(QStringLiteral("stored length")).constData());
    QVERIFY2(shows(run, QStringLiteral("Margin ") + lengthMargin), fail(QStringLiteral("stored length margin")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored-length").arg(journey.tag));
    QVERIFY(tapShown(run, QStringLiteral("Loss")));
    const QString header = run.waitForText(QRegularExpression(QStringLiteral("dB @ \\d+ nm$")), 10000);
    const int storedWavelength = numbersIn(header).value(numbersIn(header).size() - 1);
    const int w = storedWavelength == wavelength1.toInt() ? 1 : 2;
    const QString limit = fixed(number(run, app, QStringLiteral("/THRS_PASS_WLEN%1").arg(w)), 2);
    QVERIFY2(header.contains(QStringLiteral("Limit %1 dB").arg(limit)), qPrintable(header));
    for (double loss : lossesOf(run, app, w, bidirectional))
        QVERIFY2(shows(run, fixed(loss, 2) + QStringLiteral(" dB")), fail(QStringLiteral("stored loss %1").arg(loss)).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored-loss").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("b b")));

    // a fiber over its limit at the first wavelength fails
    const double over = number(run, app, QStringLiteral("/THRS_PASS_WLEN1")) + 2.0;
    for (const QString &line : {QStringLiteral("swap off"), QStringLiteral("attenuation 1 1310 %1").arg(over, 0, 'f', 2)})
        QCOMPARE(run.socketLine(bench, line), QStringLiteral("OK"));
    QVERIFY2(shows(run, QStringLiteral("PASSED"), 10000), fail(QStringLiteral("main page")).constData());
    QVERIFY2(runTest(run, app, bench, &why), fail(QStringLiteral("no results (%1); status %2\n").arg(why).arg(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt()) + run.pairLogTails(program, 12)).constData());
    QCOMPARE(run.value(app, QStringLiteral("/TEST_RSLT"), QStringLiteral("getString")).toString(), QStringLiteral("FAIL"));
    QCOMPARE(run.value(app, QStringLiteral("/POW_DB_LR_FIB1_WLEN1_EVAL"), QStringLiteral("getString")).toString(), QStringLiteral("FAIL"));
    const QString failed = fixed(number(run, app, QStringLiteral("/POW_DB_LR_FIB1_WLEN1")), 2) + QStringLiteral(" dB");
    QVERIFY2(shows(run, QStringLiteral("FAILED"), 20000), fail(QStringLiteral("verdict")).constData());
    QVERIFY2(shows(run, failed), fail(QStringLiteral("failing loss ") + failed).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-fail").arg(journey.tag));
}


// A notice of the home screen as plain text (it escapes what it shows of the task).
QString plainNotice(QString text)
{
    return text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// A calibration date as the workflow service reads it: the device data keep it as day, month
// name and year ("11/Mar/2024").
QString isoCalibrationDate(const QString &stored)
{
    const QDate date = QLocale::c().toDate(stored, QStringLiteral("d/MMM/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00") : QStringLiteral("unreadable ") + stored;
}

QString field(const QMap<QString, QString> &items, const QString &key, int n)
{
    return items.value(key).split(QLatin1Char(',')).value(n - 1);
}

// A workflow task on the Tier 1 instrument with its partner on the bench, as the technician
// meets it: a task the instrument cannot run is refused and the home screen says why; the task
// as it should be arrives, and the Remote unit is told to switch to Local; from the task's
// label list the unit is made Local and the test started again, so the task's settings are its
// test setup; a reference, a test stored under the task's label (the save page proposes it), and
// the end face of the same label inspected and stored (its save dialog proposes the label too).
// The service's records of both (Python's json and base64) hold what the applications stored.
void workflowTier1Job(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString bench = QStringLiteral("fiberbench.sock");
    const QString scope = QStringLiteral("RAZEDU");
    auto fail = [&](const QString &what) {
        return (QStringLiteral("screen: ") + InstrumentRun::joined(run.texts()) + QStringLiteral("\n") + what).toLocal8Bit();
    };
    auto taskInfo = [&](const QString &key) {
        return run.call(QStringLiteral("system"), QStringLiteral("/PLWK_WRPR_CURR_TASK_INFO"), QStringLiteral("getValue"), {key}).value(0).toString();
    };
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.call(QStringLiteral("system"), QStringLiteral("/GUI_RDY_MAP"), QStringLiteral("getValue"), {scope}).value(0).toBool();
    }, 120000), "the microscope's GUI never became ready");

    const QJsonObject cable{{"manufacturerName", "Generic"}, {"name", "OS2"}, {"performanceGrade", "OS2"},
                            {"refractiveIndexWL1", 1.4682}, {"type", "SMF"}};
    const QJsonObject connector{{"name", "LC"}};
    auto limit = [](double v) { return QJsonObject{{"value", v}}; };
    QJsonObject tier1{{"testType", "scFiberLossLength"}, {"testMode", "SinglemodeRemote"}, {"biDirectional", false},
                      {"lengthLimit", 500}, {"referenceMethod", "1 Jumper"}, {"testLimitCategory", "Cabling"},
                      {"testLimit", "TIA-568.3"}, {"wavelength1", "1310"}, {"wavelength2", "1550"},
                      {"thresholds", QJsonObject{{"lossPerKmAtWavelength1", limit(0.4)}, {"lossPerKmAtWavelength2", limit(0.3)},
                                                 {"connectorLoss", limit(0.75)}, {"numOfConnections", limit(2)},
                                                 {"spliceLoss", limit(0.3)}, {"numOfSplices", limit(1)}}}};
    const QString profile = QStringLiteral("SM APC IEC 61300-3-35");
    const QJsonObject endFace{{"testType", "scEndFaceInspection"}, {"profile", profile}, {"tip", "SM APC"},
                              {"endFaces", QJsonArray{"A-end"}}};

    // A task in the service's words ("1-Cord" for the first reference method): refused, and why.
    QJsonObject serviceWords = tier1;
    serviceWords.insert("referenceMethod", "1-Cord");
    QVERIFY2(applicationsAnswer(run, {app, scope}), "the applications never answered as started ones");
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(41, QStringLiteral("Cable South"), {serviceWords, endFace}, cable, connector)}),
             QStringLiteral("Parser Error: -100"));
    QCOMPARE(taskInfo(QStringLiteral("status")), QStringLiteral("failed"));
    const QString refusal = taskInfo(QStringLiteral("errMsg"));
    QCOMPARE(refusal, QStringLiteral("Loss / Length: \"refMethod\" value \"1-Cord\" is out of range!"));
    QString notice;
    QVERIFY2(InstrumentRun::waitFor([&] { return plainNotice(notice = taskNotice(run)).contains(refusal); }, 10000), qPrintable(notice));
    QVERIFY2(notice.startsWith(QLatin1String("Received <b>invalid</b> label list")), qPrintable(notice));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-refused").arg(journey.tag),
                     "the notice of a refused task is white on the colour \"red\" (3.96:1)");
    QVERIFY(!run.call(QStringLiteral("system"), QStringLiteral("/PROJ_LIST"), QStringLiteral("getAllKeys")).value(0).toStringList()
                 .contains(QStringLiteral("Site North")));

    // A task with an MPO test, which this instrument has no application for: taken, with a word on it.
    QJsonArray selector;
    for (int i = 0; i < 12; ++i)
        selector.append(true);
    const QJsonObject mpo{{"testType", "scMPOLossCertification"}, {"referenceMethod", "1-Cord"},
                          {"testLimitCategory", "Application"}, {"testLimit", "Link Validation"}, {"expectedPolarity", "A"},
                          {"wavelength1", "1310"}, {"wavelength2", "1550"}, {"channelSelector", selector},
                          {"thresholds", QJsonObject{{"lengthLimit", limit(100)}, {"lossLimitAtWavelength1", limit(2.0)},
                                                     {"lossLimitAtWavelength2", limit(1.5)}}}};
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(43, QStringLiteral("Trunk East"), {mpo}, cable, QJsonObject{{"name", "MTP/MPO-12"}})}),
             QString());
    QCOMPARE(taskInfo(QStringLiteral("status")), QStringLiteral("created"));
    QCOMPARE(taskInfo(QStringLiteral("errMsg")), QStringLiteral("MPO Loss / Length: this instrument cannot run this test."));

    // The task as it should be: created; the unit, the Remote one, is told what to do.
    QVERIFY(InstrumentRun::waitFor([&] { return taskNotice(run, 0).isEmpty(); }, 20000));
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(42, QStringLiteral("Cable North"), {tier1, endFace}, cable, connector)}),
             QString());
    QCOMPARE(taskInfo(QStringLiteral("status")), QStringLiteral("created"));
    const QString remoteNote = taskInfo(QStringLiteral("errMsg"));
    QVERIFY2(remoteNote.contains(QLatin1String("Switch it to Local")), qPrintable(remoteNote));
    QVERIFY2(InstrumentRun::waitFor([&] { return plainNotice(notice = taskNotice(run)).contains(remoteNote); }, 10000), qPrintable(notice));
    CHECK_GRAB(run, QStringLiteral("journey-%1-remote-note").arg(journey.tag));
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("42")}), QString());
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("START TEST")), 20000, QStringLiteral("SYSTEM")).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts(QStringLiteral("SYSTEM")))));

    // Loss / Length (the label's second test): its screen says that the task needs the Local
    // unit; Local from the menu, then from the list again.
    QString why;
    QVERIFY2(startWorkflowTest(run, app, 1, &why), fail(QStringLiteral("Loss / Length not started from the list: ") + why).constData());
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("This unit is the Remote one")), 10000, app).isEmpty(),
             fail(QStringLiteral("no word on the Remote unit")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-remote-unit").arg(journey.tag));
    STEP_LOCAL(run, app, fail);
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.waitForText(QRegularExpression(QStringLiteral("This unit is the Remote one")), 0, app).isEmpty();
    }, 10000), fail(QStringLiteral("the word on the Remote unit stays")).constData());
    QVERIFY(run.keys(QStringLiteral("h")));
    QVERIFY2(startWorkflowTest(run, app, 1, &why), fail(QStringLiteral("Loss / Length not started again: ") + why).constData());
    const QString setup = QStringLiteral("Active Test Profile");
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/TEST_STP_NAME"), QStringLiteral("getString")).toString() == setup;
    }, 10000), fail(QStringLiteral("the task's test setup is not active")).constData());
    QCOMPARE(setupItem(run, app, setup, QStringLiteral("LimitCategory")), QStringLiteral("Cabling"));
    QCOMPARE(setupItem(run, app, setup, QStringLiteral("RefMethod")), QStringLiteral("1 Jumper"));
    // its page, from the menu's test configurations: each field shows the setup's own value
    QVERIFY2(menuItem(run, QStringLiteral("Test Configuration")), fail(QStringLiteral("menu")).constData());
    QVERIFY2(tapShown(run, setup), fail(QStringLiteral("the task's test setup in the list")).constData());
    QVERIFY2(shows(run, QStringLiteral("Cable & Connector Settings")), fail(QStringLiteral("editing page")).constData());
    QVERIFY2(shows(run, QStringLiteral("Description")), fail(QStringLiteral("no description")).constData());
    QVERIFY2(!InstrumentRun::joined(run.texts()).contains(QLatin1String("Key not in map")),
             fail(QStringLiteral("a field the setup lacks")).constData());
    CHECK_GRAB(run, QStringLiteral("journey-%1-task-setup").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(InstrumentRun::waitFor([&] { return !shows(run, QStringLiteral("Cable & Connector Settings"), 0); }, 10000),
             fail(QStringLiteral("the editing page stays")).constData());
    QVERIFY(run.keys(QStringLiteral("b")));
    // The technician reads lengths in feet: the task's metres still hold.
    QVERIFY2(menuItem(run, QStringLiteral("Length Unit")), fail(QStringLiteral("menu")).constData());
    QVERIFY2(tapShown(run, QStringLiteral("Feet (ft)")), fail(QStringLiteral("length units")).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/LNGT_UNIT"), QStringLiteral("getString")).toString() == QLatin1String("ft");
    }, 10000), fail(QStringLiteral("the length unit is not feet")).constData());

    // reference and a passing test over 120 m
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INST_SYNC")).toBool(); }, 120000),
             fail(QStringLiteral("never paired\n") + run.logTail(QStringLiteral("MeasCert"))).constData());
    QVERIFY2(shows(run, QStringLiteral("Please set new test reference values."), 60000), fail(QStringLiteral("ready to reference")).constData());
    for (const QString &line : {QStringLiteral("index 1.4682"), QStringLiteral("length 0"), QStringLiteral("swap off"),
                                QStringLiteral("attenuation 1 1310 0"), QStringLiteral("attenuation 1 1550 0"),
                                QStringLiteral("attenuation 2 1310 0"), QStringLiteral("attenuation 2 1550 0")})
        QCOMPARE(run.socketLine(bench, line), QStringLiteral("OK"));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/INST_SYNC")).toBool() && !run.value(app, QStringLiteral("/REM_CFG_BUSY")).toBool();
    }, 60000), fail(QStringLiteral("partner busy")).constData());
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where),
             fail(QStringLiteral("the test key never ready to reference: ") + where).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool() && !run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool();
    }, 120000), fail(QStringLiteral("no reference")).constData());
    QVERIFY2(shows(run, QStringLiteral("Please initiate a test by pressing the button."), 20000), fail(QStringLiteral("after the reference")).constData());
    for (const QString &line : {QStringLiteral("length 120"), QStringLiteral("attenuation 1 1310 0.6"),
                                QStringLiteral("attenuation 1 1550 0.4"), QStringLiteral("attenuation 2 1310 0.7"),
                                QStringLiteral("attenuation 2 1550 0.5")})
        QCOMPARE(run.socketLine(bench, line), QStringLiteral("OK"));
    QVERIFY2(runTest(run, app, bench, &why), fail(QStringLiteral("no results: ") + why).constData());
    QCOMPARE(run.value(app, QStringLiteral("/TEST_RSLT"), QStringLiteral("getString")).toString(), QStringLiteral("PASS"));

    // S: the save page proposes the task's label; S stores under it
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("Stored Tests with Label")), 10000).isEmpty(), fail(QStringLiteral("save page")).constData());
    QCOMPARE(valueAfter(run, QStringLiteral("Label")), QStringLiteral("F001"));
    CHECK_GRAB(run, QStringLiteral("journey-%1-save").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(); }, 20000),
             fail(QStringLiteral("not stored")).constData());
    // stored in a task, the application hands back to the task's list
    QVERIFY2(run.waitForFocus(QStringLiteral("SYSTEM"), 20000), fail(QStringLiteral("not back on the home screen")).constData());

    // the service's record of it
    const QString name = workflowEntry(run, QStringLiteral(".t1ktv"));
    QVERIFY2(!name.isEmpty(), "no result-list entry of the Tier 1 test");
    const QJsonObject answer = workflowRecord(run, name);
    const QJsonObject record = answer.value("contents").toObject();
    QVERIFY2(!record.isEmpty(), qPrintable(QString::fromUtf8(QJsonDocument(answer).toJson())));
    QCOMPARE(answer.value("workflowId").toInt(), 501);
    QCOMPARE(answer.value("limit").toString(), QStringLiteral("pass"));
    // the task's definition is what the test used: nothing to hand back
    QCOMPARE(answer.value("modified").toBool(true), false);
    const QJsonObject task = record.value("testProfile").toObject().value("testsInfo").toArray().at(0).toObject();
    QCOMPARE(task.value("testLimitCategory").toString(), QStringLiteral("Cabling"));
    QCOMPARE(record.value("testProfile").toObject().value("cableInfo").toObject().value("performanceGrade").toString(), QStringLiteral("OS2"));
    const QString project = QStringLiteral("Site North");
    const QString first = name.mid(project.size() + 1);
    const QString second = run.call(QStringLiteral("system"), QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("getValue"),
                                    {name, QStringLiteral("labelResFile")}).value(0).toString()
                           + QLatin1Char('.')
                           + run.call(QStringLiteral("system"), QStringLiteral("/PLWK_WRPR_RSLT_LIST"), QStringLiteral("getValue"),
                                      {name, QStringLiteral("internalIdResFile")}).value(0).toString();
    for (const QString &file : {first, second}) {
        const QMap<QString, QString> items = storedItems(run, app, project, file);
        const QJsonObject w = record.value(QStringLiteral("wavelength") + field(items, QStringLiteral("WLENSUFFIX"), 1)).toObject();
        QCOMPARE(w.value("wavelength").toString(), field(items, QStringLiteral("/SENS_WLEN"), 1));
        const QJsonArray paths = w.value("fiber").toArray();
        QCOMPARE(paths.size(), 2);
        const char *const losses[] = {"/POW_DB_LR_FIB1_WLEN", "/POW_DB_RL_FIB2_WLEN"};
        const char *const margins[] = {"/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_RL_FIB2_WLEN"};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject p = paths.at(i).toObject();
            QCOMPARE(p.value("value").toDouble(), field(items, QLatin1String(losses[i]), 1).toDouble());
            QCOMPARE(p.value("margin").toDouble(), field(items, QLatin1String(margins[i]), 1).toDouble());
            QCOMPARE(p.value("limit").toDouble(), field(items, QStringLiteral("/THRS_PASS_WLEN"), 1).toDouble());
            QCOMPARE(p.value("passed").toBool(), true);
        }
        if (file == first) {
            // stored in feet, as the screen showed it; the record in the task's metres
            QCOMPARE(field(items, QStringLiteral("/LNGT_UNIT"), 1), QStringLiteral("ft"));
            const double feet = field(items, QStringLiteral("/FIB_LNGT"), 1).toDouble();
            QVERIFY2(qAbs(record.value("length").toDouble() - feet / 3.2808399) <= 0.05,
                     qPrintable(QStringLiteral("%1 ft in the record as %2").arg(feet).arg(record.value("length").toDouble())));
            QCOMPARE(task.value("lengthLimit").toDouble(), 500.0);
            QCOMPARE(record.value("lengthPassed").toBool(), field(items, QStringLiteral("/FIB_LNGT_THRS_EVAL"), 2) == QLatin1String("PASS"));
            QCOMPARE(record.value("overallTestPassed").toBool(), true);
            QCOMPARE(record.value("lossPassed").toBool(), true);
        }
    }
    auto partnerText = [&](const QString &path) {
        return run.partnerCall(QStringLiteral("system"), path, QStringLiteral("getString")).value(0).toString();
    };
    auto ownText = [&](const QString &path) {
        return run.call(QStringLiteral("system"), path, QStringLiteral("getString")).value(0).toString();
    };
    const QJsonObject remote = record.value("instRemote").toObject();
    QCOMPARE(remote.value("serialNo").toString(), partnerText(QStringLiteral("/DEV_DATA_SER_NUMB")));
    QCOMPARE(remote.value("calibrationDate").toString(), isoCalibrationDate(partnerText(QStringLiteral("/DEV_DATA_CAL_DATE"))));
    QCOMPARE(record.value("instLocal").toObject().value("calibrationDate").toString(),
             isoCalibrationDate(ownText(QStringLiteral("/DEV_DATA_CAL_DATE"))));

    // The end face of the same label: the task's profile taken over, the result stored under the label.
    QVERIFY2(startWorkflowTest(run, scope, 0, &why), fail(QStringLiteral("the inspection not started from the list: ") + why).constData());
    QCOMPARE(run.value(scope, QStringLiteral("/INSP_PRF_NAME")).toString(), profile);
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(scope, QStringLiteral("/MICR_CON")).toBool(); }, 60000),
             fail(QStringLiteral("no probe")).constData());
    QVERIFY2(tapShown(run, QStringLiteral("Test"), 20000), fail(QStringLiteral("no Test softkey")).constData());
    // the capture takes a few seconds: busy on the way, then the verdict on the screen
    InstrumentRun::waitFor([&] { return run.value(scope, QStringLiteral("/INSP_BUSY")).toBool(); }, 10000);
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(scope, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() == QLatin1String("Test")
               && !run.value(scope, QStringLiteral("/INSP_BUSY")).toBool();
    }, 40000), fail(QStringLiteral("the inspection never ended")).constData());
    const bool verdictShown = InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("inspectionSummaryText") && (t.text == QLatin1String("PASS") || t.text == QLatin1String("FAIL")))
                return true;
        return false;
    }, 20000);
    QVERIFY2(verdictShown, fail(QStringLiteral("no verdict shown")).constData());
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("Save")), 10000).isEmpty(), fail(QStringLiteral("no save dialog")).constData());
    QString proposed;
    InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("labelText"))
                proposed = t.text;
        return !proposed.isEmpty();
    }, 5000);
    QCOMPARE(proposed, QStringLiteral("F001"));
    CHECK_GRAB(run, QStringLiteral("journey-%1-scope-save").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("Return")));
    const QString inspection = workflowEntry(run, QStringLiteral(".razedu"), 30000);
    QVERIFY2(!inspection.isEmpty(), fail(QStringLiteral("no result-list entry of the inspection")).constData());
    QVERIFY2(inspection.startsWith(QLatin1String("Site North_F001.")), qPrintable(inspection));
    const QJsonObject faceAnswer = workflowRecord(run, inspection);
    const QJsonObject face = faceAnswer.value("contents").toObject();
    QCOMPARE(faceAnswer.value("workflowId").toInt(), 501);
    QCOMPARE(faceAnswer.value("modified").toBool(true), false);
    QCOMPARE(face.value("profileName").toString(), profile);
    QCOMPARE(face.value("tip").toString(), run.value(scope, QStringLiteral("/INSP_TIP_NAME")).toString());
    const QMap<QString, QString> faceItems = storedItems(run, scope, project, inspection.mid(project.size() + 1));
    QCOMPARE(face.value("allZonesPassed").toBool(), field(faceItems, QStringLiteral("/INSP_PASS"), 1) == QLatin1String("TRUE"));
    QVERIFY(!face.value("inspectionZone").toArray().isEmpty());
}

} // namespace

// The link broken 2 s into a test, on either generation: the Remote unit's Tier 1 program killed
// (kill -9) and started again, or the fiber between the units cut with both programs running.
// The Local unit's screen says that the test was lost and what is known (the connection broke),
// names no cause it cannot know, shows no result of the test, and the pair links again.
void linkLostJob(InstrumentRun &run, const Journey &journey, bool cutFiber)
{
    const QString app = journey.app;
    const QString program = app == QLatin1String("REVO1") ? QStringLiteral("MeasCert") : QStringLiteral("MeasCertNext");
    auto fail = [&](const QString &what) {
        return (QStringLiteral("screen: ") + InstrumentRun::joined(run.texts()) + QStringLiteral("\n") + what).toLocal8Bit();
    };
    auto ready = [&] {
        return run.value(app, QStringLiteral("/INST_SYNC")).toBool() && !run.value(app, QStringLiteral("/REM_CFG_BUSY")).toBool()
            && !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool();
    };
    QVERIFY2(shows(run, QStringLiteral("No test results available, yet."), 60000), fail(QStringLiteral("main page")).constData());
    STEP_LOCAL(run, app, fail);
    QVERIFY2(InstrumentRun::waitFor(ready, 120000), fail(QStringLiteral("never paired\n") + run.logTail(program)).constData());
    QVERIFY2(shows(run, QStringLiteral("Please set new test reference values."), 60000), fail(QStringLiteral("ready to reference")).constData());
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where),
             fail(QStringLiteral("the test key never ready to reference: ") + where).constData());
    QVERIFY2(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool() && !run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool();
    }, 120000), fail(QStringLiteral("no reference; the logs:\n") + run.pairLogTails(program, 40)).constData());
    QVERIFY2(shows(run, QStringLiteral("Please initiate a test by pressing the button."), 20000), fail(QStringLiteral("after the reference")).constData());
    const QRegularExpression lost(QStringLiteral("The test was lost"));
    QVERIFY2(run.waitForText(lost, 0).isEmpty(), fail(QStringLiteral("lost before the test")).constData());

    // the test button, pressed once it is ready
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where),
             fail(QStringLiteral("the test key never ready: ") + where).constData());
    const bool started = InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() != 0; }, 60000);
    if (!started) // (the check's message keeps only its start)
        qInfo().noquote() << run.pairLogTails(program, 120);
    QVERIFY2(started, fail(QStringLiteral("the test did not start; the logs are printed above")).constData());
    QTest::qWait(2000);
    QVERIFY2(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() != 0, fail(QStringLiteral("the test ended within 2 s")).constData());
    if (cutFiber) {
        QCOMPARE(run.socketLine(QStringLiteral("fiberbench.sock"), QStringLiteral("cut on")), QStringLiteral("OK"));
    } else {
        QVERIFY2(run.killPartnerProcess(app), "the partner's program is not on its bus");
        QVERIFY(run.startAgainOnPartner(program));
    }
    // the Local unit gives the test up when the link times out (about 20 s)
    const QString said = run.waitForText(lost, 60000);
    QVERIFY2(!said.isEmpty(), fail(QStringLiteral("no word of the lost test; status %1\n")
                                       .arg(run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt())
                                   + run.logTail(program, 20)).constData());
    QVERIFY2(said.contains(QLatin1String("connection to the remote unit broke")), qPrintable(said));
    for (const char *guess : {"switched off", "stopped", "application"})
        QVERIFY2(!said.contains(QLatin1String(guess)), qPrintable(said));
    QVERIFY(!run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool());
    CHECK_GRAB(run, QStringLiteral("journey-%1-lost").arg(journey.tag));
    if (cutFiber)
        QCOMPARE(run.socketLine(QStringLiteral("fiberbench.sock"), QStringLiteral("cut off")), QStringLiteral("OK"));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/INST_SYNC")).toBool(); }, 60000),
             fail(QStringLiteral("the pair did not link again\n") + run.partnerLogTail(program)).constData());
}

void partnerLostJob(InstrumentRun &run, const Journey &journey)
{
    linkLostJob(run, journey, false);
}

void fiberCutJob(InstrumentRun &run, const Journey &journey)
{
    linkLostJob(run, journey, true);
}

QList<Journey> tier1Journeys()
{
    return {
        {QStringLiteral("certnext"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0, tier1Job},
        {QStringLiteral("cert"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), 0, tier1Job},
        {QStringLiteral("certnext-partnerlost"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0,
         partnerLostJob},
        {QStringLiteral("cert-partnerlost"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), 0, partnerLostJob},
        {QStringLiteral("certnext-fibercut"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0,
         fiberCutJob},
        {QStringLiteral("workflowcert"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), -1, workflowTier1Job},
    };
}
