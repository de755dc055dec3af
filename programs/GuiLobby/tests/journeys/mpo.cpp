// MPO Tier 1, the MPO power meter and the MPO source, walked from their tiles.
#include "journeysupport.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>

namespace {

const QString mcuSocket = QStringLiteral("mpomcusim.sock");

QString shown(InstrumentRun &run)
{
    return InstrumentRun::joined(run.texts());
}

// A tap on a shown text equal to text, as a finger presses a softkey, a list row or a key of the
// on-screen keyboard, once it stands still (tapSettled). An open dialog's texts come before its
// page's: with a dialog open, anchor (its title) picks the first text after it.
bool press(InstrumentRun &run, const QString &text, const QString &anchor = QString(), int timeoutMs = 10000)
{
    return tapSettled(run, [&](const QList<ShownText> &texts) {
        int from = 0;
        if (!anchor.isEmpty()) {
            while (from < texts.size() && texts.at(from).text != anchor)
                ++from;
        }
        for (int i = from; i < texts.size(); ++i) {
            if (texts.at(i).text == text)
                return texts.at(i).box;
        }
        return QRect();
    }, timeoutMs);
}

// A list row's caption tapped; a row below the shown ones is brought up with the down key first.
bool pressRow(InstrumentRun &run, const QString &caption)
{
    for (int step = 0; step < 12; ++step) {
        for (const ShownText &t : run.texts())
            if (t.text == caption && t.box.bottom() < 240)
                return press(run, caption, QString(), 1000);
        if (!run.keys(QStringLiteral("Down")))
            return false;
    }
    return false;
}

bool showsText(InstrumentRun &run, const QString &pattern, int timeoutMs = 15000)
{
    return !run.waitForText(QRegularExpression(pattern), timeoutMs).isEmpty();
}

// The screen no longer shows the text (a dialog closed).
bool gone(InstrumentRun &run, const QString &text, int timeoutMs = 10000)
{
    return InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == text)
                return false;
        return true;
    }, timeoutMs);
}

// Types value on the open input dialog's (title) on-screen keyboard after erasing what the field holds
// (erase characters at most). Its keys with a text are tapped; backspace and enter, pictures
// without a text, are reached with the arrows from the first key, which has the focus when the
// dialog opens or changes its layout: backspace two rows down at the right, enter below it.
QString typeInto(InstrumentRun &run, const QString &title, const QString &value, int erase)
{
    // The keyboard keeps the layout it had when the dialog last closed: "?123" shows on the
    // letters, "ABC" on the digits and signs.
    const bool digits = value.contains(QRegularExpression(QStringLiteral("\\d")));
    bool onLetters = false;
    if (!InstrumentRun::waitFor([&] {
            bool onSigns = false;
            for (const ShownText &t : run.texts()) {
                onLetters = onLetters || t.text == QLatin1String("?123");
                onSigns = onSigns || t.text == QLatin1String("ABC");
            }
            return onLetters || onSigns;
        }, 5000))
        return QStringLiteral("no keyboard: ") + shown(run);
    if (digits == onLetters && !press(run, digits ? QStringLiteral("?123") : QStringLiteral("ABC"), title))
        return QStringLiteral("no layout key: ") + shown(run);
    QString path = QStringLiteral("Down Down");
    for (int i = 0; i < 8; ++i)
        path += QStringLiteral(" Right");
    for (int i = 0; i < erase; ++i)
        path += QStringLiteral(" Return");
    if (!run.keys(path))
        return QStringLiteral("no keys");
    for (const QChar c : value)
        if (!press(run, QString(c), title, 3000))
            return QStringLiteral("no key \"%1\": ").arg(c) + shown(run);
    return run.keys(QStringLiteral("Down Return")) ? QString() : QStringLiteral("no keys");
}

// A checking helper's step: the journey ends where the helper failed.
#define STEP(call)                         \
    do {                                   \
        call;                              \
        if (QTest::currentTestFailed())    \
            return;                        \
    } while (false)

// One line to the MPO MCU simulator (its link model); fails the test on an error answer.
#define MCU(run, line)                                                                        \
    do {                                                                                      \
        const QString mcuAnswer = (run).socketLine(mcuSocket, QStringLiteral(line));          \
        QVERIFY2(mcuAnswer.startsWith(QLatin1String("OK")),                                   \
                 qPrintable(QStringLiteral(line) + QStringLiteral(": ") + mcuAnswer + QStringLiteral("\n") \
                            + (run).logTail(QStringLiteral("mpomcusim"), 10)));              \
    } while (false)

// An item of a test configuration of the receiver's process.
QVariant configItem(InstrumentRun &run, const QString &app, const QString &name, const QString &item)
{
    return run.call(app, QStringLiteral("/TEST_CFG_LIST"), QStringLiteral("getValue"), {name, item}).value(0);
}

QStringList arrayOf(InstrumentRun &run, const QString &app, const QString &path)
{
    QStringList out;
    for (const QVariant &v : variantsOf(run.value(app, path, QStringLiteral("getValues"))))
        out << v.toString();
    return out;
}

QList<int> intsOf(const QVariant &answer)
{
    QList<int> out;
    if (answer.userType() == qMetaTypeId<QDBusArgument>())
        answer.value<QDBusArgument>() >> out;
    else
        for (const QVariant &v : answer.toList())
            out << v.toInt();
    return out;
}

// A colour that reads as red (a failed fiber) against the dark texts of the others.
bool isRed(const QColor &c)
{
    return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

// The shown text of an item by its object name (the last shown, the topmost).
ShownText named(const QList<ShownText> &texts, const QString &name)
{
    for (int i = texts.size() - 1; i >= 0; --i)
        if (texts.at(i).name == name)
            return texts.at(i);
    return ShownText();
}

// What the screen shows of a fiber's loss: the number with two decimals while it lies in the
// process's range, else the process's word for its status.
QString lossText(const QString &value, int status)
{
    switch (status) {
    case 1: return QString::number(value.toDouble(), 'f', 2) + QStringLiteral(" dB");
    case 2: return QStringLiteral("LOW");
    case 3: return QStringLiteral("HIGH");
    default: return QStringLiteral("N/A");
    }
}

// Save pressed on the save page while the receiver still writes the test's temporary result set,
// its MCU held busy ("hold on" before the page opened): the measurement cycle at whose end the set
// is written does not come. The page says it is saving and saves nothing yet; the MCU free again,
// the set is written and saved under the page's label, and only then does the page say so.
void saveWhileTheCycleIsLate(InstrumentRun &run, const QString &app)
{
    const QString label = named(run.texts(), QStringLiteral("itemText")).text;
    QVERIFY2(!label.isEmpty(), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/STOR_WR_BUSY")).toBool(); }, 10000),
             qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("s")));
    const QString saving = QStringLiteral("^Saving <strong>%1</strong> \\.\\.\\.$").arg(QRegularExpression::escape(label));
    QVERIFY2(showsText(run, saving), qPrintable(shown(run)));
    QVERIFY2(run.value(app, QStringLiteral("/STOR_WR_BUSY")).toBool(), "the MCU held busy, the set was written");
    QVERIFY2(!run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(), qPrintable(shown(run)));
    QVERIFY2(!shown(run).contains(QLatin1String("successfully")), qPrintable(shown(run)));
    MCU(run, "hold off");
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(); }, 20000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));
    const QString saved = QStringLiteral("^Saved <strong>%1</strong> successfully\\.$").arg(QRegularExpression::escape(label));
    QVERIFY2(showsText(run, saved), qPrintable(shown(run)));
    // the notification gone: a tap on it would dismiss it instead of reaching what lies below
    QVERIFY2(InstrumentRun::waitFor([&] { return run.waitForText(QRegularExpression(saved), 200).isEmpty(); }, 10000),
             qPrintable(shown(run)));
}

// The loss tab of one wavelength shows every fiber's loss as the process holds it, failed
// fibers in red (verdict 1).
void checkLossTab(InstrumentRun &run, const QString &app, int wlen, const QString &step)
{
    const QString lossPath = QStringLiteral("/LOSS_WLEN%1").arg(wlen);
    const QStringList losses = arrayOf(run, app, lossPath);
    const QList<int> statuses = intsOf(run.call(app, lossPath, QStringLiteral("getValuesStatus")).value(0));
    const QStringList verdicts = arrayOf(run, app, QStringLiteral("/LOSS_EVAL_WLEN%1").arg(wlen));
    QCOMPARE(losses.size(), 12);
    QCOMPARE(statuses.size(), 12);
    QCOMPARE(verdicts.size(), 12);
    QString mismatch;
    const bool same = InstrumentRun::waitFor([&] {
        const QList<ShownText> texts = run.texts();
        mismatch.clear();
        for (int fiber = 1; fiber <= 12; ++fiber) {
            const ShownText t = named(texts, QStringLiteral("fiberLoss%1").arg(fiber));
            const QString expected = QStringLiteral("%1: ").arg(fiber) + lossText(losses.at(fiber - 1), statuses.at(fiber - 1));
            const bool failed = verdicts.at(fiber - 1) == QLatin1String("1");
            if (t.text != expected || isRed(t.color) != failed)
                mismatch += QStringLiteral("fiber %1 shows \"%2\" (%3), the process %4 (%5)\n")
                                .arg(fiber).arg(t.text, t.color.name(), expected, failed ? QStringLiteral("FAIL") : QStringLiteral("pass"));
        }
        return mismatch.isEmpty();
    }, 10000);
    QVERIFY2(same, qPrintable(step + QStringLiteral(":\n") + mismatch + shown(run)));
}

bool isGreen(const QColor &c)
{
    return c.green() > c.red() + 60 && c.green() > c.blue() + 30;
}

// The colour of a fiber's dot on a grab: just above and below its number's glyphs.
QColor dotColour(const QImage &picture, const ShownText &number)
{
    const int x = number.ink.center().x();
    const QColor above = picture.pixelColor(x, qMax(0, number.ink.top() - 2));
    const QColor below = picture.pixelColor(x, qMin(picture.height() - 1, number.ink.bottom() + 2));
    return above == below ? above : QColor();
}

// The "Pol." tab: length and margin in the unit shown, the polarity, and the polarity map's
// fibers coloured by their worst result (red when failed at either wavelength, else green),
// checked on its grab (the length's green on white is a known contrast fault of the page).
void checkPolarityTab(InstrumentRun &run, const QString &app, const QString &grab)
{
    const QStringList verdicts1 = arrayOf(run, app, QStringLiteral("/LOSS_EVAL_WLEN1"));
    const QStringList verdicts2 = arrayOf(run, app, QStringLiteral("/LOSS_EVAL_WLEN2"));
    QCOMPARE(verdicts1.size(), 12);
    QCOMPARE(verdicts2.size(), 12);
    const double metres = run.value(app, QStringLiteral("/FIB_LNGT")).toDouble();
    const QString feet = QString::number(metres * 3.28084, 'f', 1);
    const QRegularExpression lengthShown(QStringLiteral("^Length: %1 ft +Margin: -?\\d+\\.\\d ft$").arg(QRegularExpression::escape(feet)));
    QList<ShownText> texts;
    QVERIFY2(InstrumentRun::waitFor([&] {
                 texts = run.texts();
                 return lengthShown.match(named(texts, QStringLiteral("lengthText")).text).hasMatch();
             }, 10000),
             qPrintable(QStringLiteral("%1: the process's length %2 m (%3 ft)\n").arg(grab).arg(metres).arg(feet) + shown(run)));
    QVERIFY2(named(texts, QStringLiteral("polarityText")).text.startsWith(QLatin1String("Polarity: A ")), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, grab, "the passed length's green on white has a contrast of 2.7:1");
    const QImage picture = run.lastGrab();
    QVERIFY(!picture.isNull());
    QString mismatch;
    for (int fiber = 1; fiber <= 12; ++fiber) {
        const QColor dot = dotColour(picture, named(texts, QStringLiteral("fiberNumber%1").arg(fiber)));
        const bool failed = verdicts1.at(fiber - 1) == QLatin1String("1") || verdicts2.at(fiber - 1) == QLatin1String("1");
        if (failed ? !isRed(dot) : !isGreen(dot))
            mismatch += QStringLiteral("fiber %1 on %2, the process %3\n").arg(fiber).arg(dot.name(), failed ? QStringLiteral("FAIL") : QStringLiteral("pass"));
    }
    QVERIFY2(mismatch.isEmpty(), qPrintable(grab + QStringLiteral(":\n") + mismatch));
}

// The main page's summary of the length: the process's length and its margin, both in the
// instrument's length unit (feet).
void checkLengthSummary(InstrumentRun &run, const QString &app)
{
    const QString length = QString::number(run.value(app, QStringLiteral("/FIB_LNGT")).toDouble() * 3.28084, 'f', 1) + QStringLiteral(" ft");
    const QRegularExpression inFeet(QStringLiteral("^-?\\d+\\.\\d ft$"));
    int lengths = 0;
    const bool shows = InstrumentRun::waitFor([&] {
        lengths = 0;
        bool lengthShown = false;
        for (const ShownText &t : run.texts()) {
            lengthShown = lengthShown || t.text == length;
            lengths += inFeet.match(t.text).hasMatch() ? 1 : 0;
        }
        return lengthShown && lengths >= 2;
    }, 10000);
    QVERIFY2(shows, qPrintable(QStringLiteral("the length %1 and its margin in feet: ").arg(length) + shown(run)));
}

// The main page's summary rows as both MPO Tier 1 screens show them: each margin under the
// caption "Margin", the length row's as the loss rows', and with its unit wherever it holds a
// number (a margin beyond its range too, "<0.00 dB", ">2.50 dB"); the summary kept as a grab.
void checkSummaryMargins(InstrumentRun &run, const QString &grab)
{
    const QRegularExpression lengthMargin(QStringLiteral("^[<>]?-?\\d+\\.\\d (ft|m)$"));
    const QRegularExpression lossMargin(QStringLiteral("^[<>]?-?\\d+\\.\\d\\d dB$"));
    QString seen;
    const bool shows = InstrumentRun::waitFor([&] {
        const QList<ShownText> texts = run.texts();
        int captions = 0, lossMargins = 0;
        bool lengthCaption = false, lengthShown = false;
        seen.clear();
        for (const ShownText &t : texts) {
            if (t.name == QLatin1String("lengthMarginCaption"))
                lengthCaption = t.text == QLatin1String("Margin");
            else if (t.name == QLatin1String("lengthMarginText"))
                lengthShown = lengthMargin.match(t.text).hasMatch() || t.text == QLatin1String("N/A");
            else if (t.name == QLatin1String("marginCaption"))
                captions += t.text == QLatin1String("Margin") ? 1 : 0;
            else if (t.name == QLatin1String("marginText"))
                lossMargins += lossMargin.match(t.text).hasMatch() || t.text == QLatin1String("N/A") ? 1 : 0;
            else
                continue;
            seen += t.name + QLatin1Char('=') + t.text + QLatin1Char(' ');
        }
        return lengthCaption && lengthShown && captions == 2 && lossMargins == 2;
    }, 15000);
    QVERIFY2(shows, qPrintable(QStringLiteral("the summary's margins: ") + seen + QStringLiteral("\n") + shown(run)));
    CHECK_GRAB_KNOWN(run, grab, "");
}

// The test from the menu's "Auto Test" until the process has its results: the menu key once
// the screen asks for a test with the keys on its page, the entry tapped once it takes the tap.
void autoTest(InstrumentRun &run, const QString &app, const QString &program)
{
    QVERIFY2(showsText(run, QStringLiteral("Please initiate a test"), 60000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(program)));
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.keyTarget().isEmpty(); }, 20000), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(tapReady(run, QStringLiteral("Auto Test")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool(); }, 120000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(program)));
}

// The fibers changed under the pair (the link model's polarity line) while its screen still shows
// it idle: the test key pressed then, on the main page, and with an unsaved result "No" on the
// question whether to save it, is taken; the test runs once the pair has found itself again, and
// the screen shows the new link's polarity, not the last test's.
void testAsTheLinkGoes(InstrumentRun &run, const QString &app, const QString &program, const QString &polarityLine,
                       const QString &polarity, bool unsaved)
{
    const auto mcu = [&] {
        const QString answer = run.socketLine(mcuSocket, polarityLine);
        QVERIFY2(answer.startsWith(QLatin1String("OK")), qPrintable(polarityLine + QStringLiteral(": ") + answer));
    };
    // the main page (its limit in the top panel), its test button having the keys
    const auto onMainPage = [&] {
        const QList<ShownText> texts = run.texts();
        return !named(texts, QStringLiteral("limitNameText")).text.isEmpty() || !named(texts, QStringLiteral("limitText")).text.isEmpty();
    };
    QString where;
    QVERIFY2(backTo(run, onMainPage, &where, 4), qPrintable(where));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle"); }, 60000),
             qPrintable(run.logTail(program)));
    if (unsaved) {
        QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 20000, &where), qPrintable(where + QLatin1Char('\n') + shown(run)));
        QVERIFY2(showsText(run, QStringLiteral("^Save test result\\?$")), qPrintable(shown(run)));
        STEP(mcu());
        QVERIFY2(press(run, QStringLiteral("No"), QStringLiteral("Save test result?"), 3000), qPrintable(shown(run)));
    } else {
        STEP(mcu());
        QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 20000, &where), qPrintable(where + QLatin1Char('\n') + shown(run)));
    }
    // Either side shows the test it took as under way while the pair finds itself again before
    // the test goes out: not the last test's result with the test button grey (source side), not
    // "Please initiate a test by pressing the button." (receiver, whose process drops the results
    // on the key and marks its test busy at once).
    {
        const bool source = program == QLatin1String("MeasCertMultiSrc");
        int synchronising = 0; // looks at the screen while the pair synchronises
        QString notShown;      // what it showed instead at such a look
        QStringList grabFaults;
        QStringList seen;      // the process states of the looks, for a failure's message
        InstrumentRun::waitFor([&] {
            const QList<ShownText> texts = run.texts();
            const QString state = run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString();
            if (seen.isEmpty() || seen.last() != state)
                seen << state;
            if ((source && run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() != 0)
                || state == QLatin1String("LossMeasurement") || state == QLatin1String("LengthMeasurement")
                || state == QLatin1String("ResultTransfer"))
                return true; // the test runs: what the screen shows now is the test's own
            if (state == QLatin1String("MeasIdle"))
                return false;
            const bool testing = std::any_of(texts.begin(), texts.end(), [](const ShownText &t) {
                return t.text.startsWith(QLatin1String("TESTING"));
            });
            if (!testing && notShown.isEmpty())
                notShown = state + QStringLiteral(": ") + InstrumentRun::joined(texts);
            if (testing && synchronising == 0)
                grabFaults = run.grabAndCheck(QStringLiteral("journey-%1-test-asked-%2").arg(app.toLower(), polarity));
            ++synchronising;
            return false;
        }, 60000);
        if (!notShown.isEmpty())
            qWarning("%s\n%s", qPrintable(run.logTail(program, 40)),
                     qPrintable(run.logTail(source ? QStringLiteral("GUICertMultiSrc") : QStringLiteral("GUICertMulti"), 40)));
        QVERIFY2(notShown.isEmpty(), qPrintable(QStringLiteral("the test taken is not shown as under way while the pair "
                                                               "synchronises; shown: ") + notShown
                                                + QStringLiteral("\nstates seen: ") + seen.join(QStringLiteral(", "))));
        QVERIFY2(grabFaults.isEmpty(), qPrintable(grabFaults.join(QLatin1Char('\n'))));
        if (synchronising == 0)
            qWarning("the test went out before the pair lost its link: nothing to see while it synchronised");
    }
    // the test starts after the pair's new start, and ends
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() == 1; }, 60000),
             qPrintable(QStringLiteral("no test after the link came back\n") + run.logTail(program, 60)));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(app, QStringLiteral("/AUTO_TEST_STAT")).toInt() == 0
                        && run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool();
             }, 60000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(program, 60)));
    QVERIFY2(InstrumentRun::waitFor([&] { return named(run.texts(), QStringLiteral("polarityValue")).text == QStringLiteral("Pol. ") + polarity; }, 15000),
             qPrintable(shown(run)));
    CHECK_GRAB(run, QStringLiteral("journey-%1-new-link-%2").arg(app.toLower(), polarity));
}

// MPO Tier 1 at the receiver with the source side at the far end of the link model: a
// configuration of its own made through the configuration pages (limits, cable, connector),
// a reference, a test with one fiber over its limit (60 dB at 1300 nm), every fiber's result on
// the detail pages against the process, the result stored and opened from the storage list.
void certMultiJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle"); }, 120000),
             qPrintable(run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));

    // The configuration: added in the list, its limits, cable and connector set, made active.
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Test Configuration")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Test Configurations$")), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Add")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Add test configuration$")), qPrintable(shown(run)));
    QCOMPARE(typeInto(run, QStringLiteral("Add test configuration"), QStringLiteral("journey"), 0), QString());
    QVERIFY2(InstrumentRun::waitFor([&] { return configItem(run, app, QStringLiteral("journey"), QStringLiteral("cableFiberType")).isValid(); }, 10000),
             qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("journey")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Fiber/Light Source Type$")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Test Limit")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Max. Loss @ 850nm \\[dB\\]$")), qPrintable(shown(run)));

    struct Limit { QString row, dialog, value, item; double expected; };
    // (the dialogs' titles)
    const QList<Limit> limits = {
        {QStringLiteral("Max. Loss @ 850nm [dB]"), QStringLiteral("Set loss limit for 850nm"), QStringLiteral("1.2"), QStringLiteral("lossLimitWlen1"), 1.2},
        {QStringLiteral("Max. Loss @ 1300nm [dB]"), QStringLiteral("Set loss limit for 1300nm"), QStringLiteral("2.5"), QStringLiteral("lossLimitWlen2"), 2.5},
        // in the instrument's length unit, feet: 350 ft are 106.68 m (and read back as 350.0 ft)
        {QStringLiteral("Length [ft]"), QStringLiteral("Set length limit in [ft]"), QStringLiteral("350"), QStringLiteral("lengthLimit"), 106.68},
    };
    for (const Limit &limit : limits) {
        QVERIFY2(pressRow(run, limit.row), qPrintable(shown(run)));
        QVERIFY2(showsText(run, QStringLiteral("^") + QRegularExpression::escape(limit.dialog) + QStringLiteral("$")),
                 qPrintable(limit.row + QStringLiteral("\n") + shown(run)));
        QCOMPARE(typeInto(run, limit.dialog, limit.value, 8), QString());
        QVERIFY2(InstrumentRun::waitFor([&] {
                     return qAbs(configItem(run, app, QStringLiteral("journey"), limit.item).toDouble() - limit.expected) < 1e-6;
                 }, 10000),
                 qPrintable(limit.item + QStringLiteral(" is ") + configItem(run, app, QStringLiteral("journey"), limit.item).toString()));
    }
    QVERIFY2(showsText(run, QStringLiteral("^350\\.0$")), qPrintable(QStringLiteral("the length limit as typed\n") + shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-limits").arg(journey.tag),
                        "the limit page's captions that name a wavelength are light grey (2.1:1)");
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(press(run, QStringLiteral("Cable & Connector Settings")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Cable Name")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Set cable name$")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("OM3"), QStringLiteral("Set cable name")), qPrintable(shown(run)));
    QVERIFY2(gone(run, QStringLiteral("Set cable name")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return configItem(run, app, QStringLiteral("journey"), QStringLiteral("cableName")).toString() == QLatin1String("OM3"); }, 10000),
             qPrintable(configItem(run, app, QStringLiteral("journey"), QStringLiteral("cableName")).toString()));
    QVERIFY2(press(run, QStringLiteral("Connector Type")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Set connector type$")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("MTP/MPO-12"), QStringLiteral("Set connector type")), qPrintable(shown(run)));
    QVERIFY2(gone(run, QStringLiteral("Set connector type")), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-cable").arg(journey.tag), "");
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(showsText(run, QStringLiteral("^Generic MPO MMF, OM3$")), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY2(showsText(run, QStringLiteral("^Test Configurations$")), qPrintable(shown(run)));
    // "Set Active" takes the current row: the down key moves it, Return opens the row to see
    // which it is.
    bool current = false;
    for (int row = 0; row < 4 && !current; ++row) {
        QVERIFY(run.keys(QStringLiteral("Down Return")));
        QVERIFY2(showsText(run, QStringLiteral("^Fiber/Light Source Type$")), qPrintable(shown(run)));
        current = showsText(run, QStringLiteral("> journey$"), 1000);
        QVERIFY(run.keys(QStringLiteral("b")));
        QVERIFY2(showsText(run, QStringLiteral("^Test Configurations$")), qPrintable(shown(run)));
    }
    QVERIFY2(current, qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Set Active")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/TEST_CFG_NAME")).toString() == QLatin1String("journey"); }, 10000),
             qPrintable(run.value(app, QStringLiteral("/TEST_CFG_NAME")).toString()));
    QVERIFY2(showsText(run, QStringLiteral("^ACTIVE$")), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("b")));

    // The reference over the trace cords (the link at 0 m, no loss).
    MCU(run, "length 0");
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Set Reference")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("Press Next button"), 60000), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Next")), qPrintable(shown(run)));
    const QString summary = QStringLiteral("Reference Summmary");
    QVERIFY2(showsText(run, QStringLiteral("^Reference Summmary$"), 120000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));
    QVERIFY(!run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool());
    QVERIFY2(showsText(run, QStringLiteral("good")), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-reference").arg(journey.tag), "");
    QVERIFY2(press(run, QStringLiteral("Next"), summary), qPrintable(shown(run)));
    QVERIFY2(gone(run, summary), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("b")));

    // The test over the link: 99.93 m, fiber 3 a little loss at 850 nm, fiber 11 over its limit
    // at 1300 nm.
    MCU(run, "length 99.93");
    MCU(run, "loss 3 850 0.8");
    MCU(run, "loss 11 1300 60");
    STEP(autoTest(run, app, QStringLiteral("MeasCertMulti")));
    QVERIFY2(showsText(run, QStringLiteral("^FAIL$"), 20000), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-result").arg(journey.tag), "");
    STEP(checkLengthSummary(run, app));
    STEP(checkSummaryMargins(run, QStringLiteral("journey-%1-summary").arg(journey.tag)));

    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Detail View")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("850")), qPrintable(shown(run)));
    STEP(checkLossTab(run, app, 1, QStringLiteral("850 nm")));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-850").arg(journey.tag), "");
    QVERIFY2(press(run, QStringLiteral("1300")), qPrintable(shown(run)));
    STEP(checkLossTab(run, app, 2, QStringLiteral("1300 nm")));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-1300").arg(journey.tag), "");
    QVERIFY2(press(run, QStringLiteral("Pol.")), qPrintable(shown(run)));
    STEP(checkPolarityTab(run, app, QStringLiteral("journey-%1-polarity").arg(journey.tag)));
    QVERIFY(run.keys(QStringLiteral("b")));

    // Stored with the store key on its save page, then opened from the storage list: the stored
    // record shows what the test showed. Save is pressed while the temporary set is still written.
    MCU(run, "hold on");
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Save$")), qPrintable(shown(run)));
    QVERIFY2(ownCountInView(run, QStringLiteral("Loss / Length")), qPrintable(QStringLiteral("the own count is not in view\n") + shown(run)));
    // every application's name whole, those that share a name with their ids beside them (the
    // grab's check leaves out texts without a number)
    CHECK_GRAB(run, QStringLiteral("journey-%1-save").arg(journey.tag));
    for (const ShownText &t : run.texts())
        if (t.name == QLatin1String("storedCountName") || t.name == QLatin1String("storedCountTag"))
            QVERIFY2(!t.elided, qPrintable(QStringLiteral("cut short: ") + t.text + QStringLiteral("\n") + shown(run)));
    const QString label = named(run.texts(), QStringLiteral("itemText")).text;
    STEP(saveWhileTheCycleIsLate(run, app));
    QVERIFY2(!label.isEmpty(), qPrintable(shown(run)));
    QVERIFY2(gone(run, QStringLiteral("Save")), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("More")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Test Result Storage")), qPrintable(shown(run)));
    const QString row = run.waitForText(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral(" ")), 10000);
    QVERIFY2(press(run, row), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("> ") + QRegularExpression::escape(label) + QStringLiteral(" \\[\\d+\\]$")), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-stored").arg(journey.tag),
                        "the status bar's title of a stored MPO result is cut short");
    QVERIFY2(press(run, QStringLiteral("1300")), qPrintable(shown(run)));
    STEP(checkLossTab(run, app, 2, QStringLiteral("stored, 1300 nm")));
    QVERIFY2(press(run, QStringLiteral("Pol.")), qPrintable(shown(run)));
    STEP(checkPolarityTab(run, app, QStringLiteral("journey-%1-stored-polarity").arg(journey.tag)));

    // Tests asked for as the fibers change under the pair: after the stored result, and with the
    // new one unsaved (its question answered "No").
    STEP(testAsTheLinkGoes(run, app, QStringLiteral("MeasCertMulti"), QStringLiteral("polarity B"), QStringLiteral("B"), false));
    STEP(testAsTheLinkGoes(run, app, QStringLiteral("MeasCertMulti"), QStringLiteral("polarity A"), QStringLiteral("A"), true));
}

// What the partner unit's process holds (the Tier 1 partner instrument on its own bus).
QVariant partnerValue(InstrumentRun &run, const QString &app, const QString &path, const QVariantList &args = {})
{
    return run.partnerCall(app, path, QStringLiteral("getValue"), args).value(0);
}

QStringList partnerArray(InstrumentRun &run, const QString &app, const QString &path)
{
    QStringList out;
    for (const QVariant &v : variantsOf(run.partnerCall(app, path, QStringLiteral("getValues")).value(0)))
        out << v.toString();
    return out;
}

bool partnerSet(InstrumentRun &run, const QString &app, const QString &path, const QVariantList &args)
{
    return run.partnerCall(app, path, QStringLiteral("setValue"), args).value(0).toBool();
}

QVariant wrapped(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

// MPO Tier 1 at the source side with the receiver unit at the far end of the link model: the
// receiver's configuration (set there by its user, here on its bus) shown on the source side's
// configuration page, a reference and a test from the source side's screens, every fiber's
// result against the source side's process and the receiver's, and the result stored (the
// receiver stores it; the source side has no stored-result pages).
void certMultiSrcJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString receiver = QStringLiteral("REVO1MFR");
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle")
                        && partnerValue(run, receiver, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle");
             }, 120000),
             qPrintable(run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() + QStringLiteral(" / ")
                        + partnerValue(run, receiver, QStringLiteral("/STAT_MACH_INFO")).toString() + QStringLiteral("\n")
                        + run.logTail(QStringLiteral("MeasCertMultiSrc"))));

    // The receiver's user sets the limits; the source side shows the configuration it got.
    const QString active = partnerValue(run, receiver, QStringLiteral("/TEST_CFG_NAME")).toString();
    QVERIFY(!active.isEmpty());
    QVERIFY(partnerSet(run, receiver, QStringLiteral("/TEST_CFG_LIST"), {active, QStringLiteral("lossLimitWlen2"), wrapped(2.5)}));
    QVERIFY(partnerSet(run, receiver, QStringLiteral("/TEST_CFG_LIST"), {active, QStringLiteral("cableName"), wrapped(QStringLiteral("OM3"))}));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Test Configuration")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Active Test Configuration$")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^") + QRegularExpression::escape(active) + QStringLiteral("$")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Generic MPO MMF, OM3, RI = "), 20000), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return qAbs(run.call(app, QStringLiteral("/TEST_CFG"), QStringLiteral("getValue"), {QStringLiteral("lossLimitWlen2")})
                                 .value(0).toDouble() - 2.5) < 1e-6;
             }, 20000),
             "the source side's configuration is not the receiver's");
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-configuration").arg(journey.tag), "");
    QVERIFY(run.keys(QStringLiteral("b")));

    // The reference from the source side (the link at 0 m).
    MCU(run, "length 0");
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Set Reference")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("Press Next button"), 60000), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Next")), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("Proceed on"), 120000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMultiSrc"))));
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/SENS_REF_INVL")).toBool(); }, 20000),
             "the source side's reference stays invalid");
    QVERIFY(!partnerValue(run, receiver, QStringLiteral("/SENS_REF_INVL")).toBool());
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-reference").arg(journey.tag), "");
    QVERIFY2(press(run, QStringLiteral("Close")), qPrintable(shown(run)));

    // The test from the source side: fiber 11 over its limit at 1300 nm.
    MCU(run, "length 99.93");
    MCU(run, "loss 3 850 0.8");
    MCU(run, "loss 11 1300 60");
    STEP(autoTest(run, app, QStringLiteral("MeasCertMultiSrc")));
    QVERIFY2(showsText(run, QStringLiteral("^FAIL$"), 20000), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-result").arg(journey.tag), "");
    STEP(checkLengthSummary(run, app));
    STEP(checkSummaryMargins(run, QStringLiteral("journey-%1-summary").arg(journey.tag)));
    // the source side shows the receiver's results
    for (const QString &path : {QStringLiteral("/LOSS_WLEN1"), QStringLiteral("/LOSS_WLEN2"), QStringLiteral("/LOSS_EVAL_WLEN2")})
        QCOMPARE(arrayOf(run, app, path), partnerArray(run, receiver, path));

    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Detail View")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("850")), qPrintable(shown(run)));
    STEP(checkLossTab(run, app, 1, QStringLiteral("850 nm")));
    QVERIFY2(press(run, QStringLiteral("1300")), qPrintable(shown(run)));
    STEP(checkLossTab(run, app, 2, QStringLiteral("1300 nm")));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-1300").arg(journey.tag), "");
    QVERIFY(run.keys(QStringLiteral("b")));

    // Stored with the store key on its save page: the receiver writes the file. The page shows
    // the count of the test being saved (the receiver's Tier 1 tests) before the save. The
    // receiver's MCU is held busy, so the set it was asked for stays unwritten: the page says it
    // is saving and nothing is saved until the receiver has stored the result.
    MCU(run, "B hold on");
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Save$")), qPrintable(shown(run)));
    QVERIFY2(ownCountInView(run, QStringLiteral("Loss / Length")),
             qPrintable(QStringLiteral("the count of the test being saved is not in view\n") + shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-save").arg(journey.tag), "");
    const QString label = named(run.texts(), QStringLiteral("itemText")).text;
    QVERIFY2(!label.isEmpty(), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Saving <strong>%1</strong> \\.\\.\\.$").arg(QRegularExpression::escape(label))),
             qPrintable(shown(run)));
    QVERIFY2(partnerValue(run, receiver, QStringLiteral("/STOR_WR_BUSY")).toBool(), "the receiver's MCU held, its set was written");
    QVERIFY2(!shown(run).contains(QLatin1String("successfully")), qPrintable(shown(run)));
    QVERIFY(!run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool());
    MCU(run, "B hold off");
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool()
                        && partnerValue(run, receiver, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool();
             }, 30000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMultiSrc"))));
    QVERIFY2(showsText(run, QStringLiteral("^Saved <strong>%1</strong> successfully\\.$").arg(QRegularExpression::escape(label))),
             qPrintable(shown(run)));
    const QStringList stored = run.partnerCall(receiver, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).value(0).toStringList();
    QVERIFY2(stored.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral("\\."))).size() == 1,
             qPrintable(label + QStringLiteral(" is not stored at the receiver: ") + stored.join(QLatin1Char(' '))));

    // A test asked for from the source side as the fibers change under the pair.
    STEP(testAsTheLinkGoes(run, app, QStringLiteral("MeasCertMultiSrc"), QStringLiteral("polarity B"), QStringLiteral("B"), false));
}

// The MPO source: a wavelength chosen and the light switched on from the screen, read by the
// receiver unit's MPO power meter at the far end of the link (its user hands it the optics and
// picks the wavelength: here on its bus) on the selected fiber alone; with that fiber broken in
// the link the partner reads no light on it while the source still shows its light on.
// The partner's MPO power meter: the fiber that reads the source's light (within 2 dB of level)
// while every other fiber stays dark; 0 when none does.
int litFiber(InstrumentRun &run, double level)
{
    const QVariantList powers = variantsOf(run.partnerCall(QStringLiteral("MPOPOW"), QStringLiteral("/POW_DBM_WLEN1"),
                                                           QStringLiteral("getValues")).value(0));
    int lit = 0;
    for (int fiber = 1; fiber <= powers.size(); ++fiber) {
        bool number = false;
        const double dbm = powers.at(fiber - 1).toDouble(&number);
        if (number && qIsFinite(dbm) && dbm > level - 2.0) {
            if (lit || dbm > level + 2.0)
                return 0;
            lit = fiber;
        } else if (number && qIsFinite(dbm) && dbm > -40.0) {
            return 0;
        }
    }
    return lit;
}

QString partnerPowers(InstrumentRun &run)
{
    QStringList out;
    for (const QVariant &v : variantsOf(run.partnerCall(QStringLiteral("MPOPOW"), QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValues")).value(0)))
        out << v.toString();
    return QStringLiteral("the partner's meter reads ") + out.join(QLatin1Char(' '));
}

void multiSourceJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QString meter = QStringLiteral("MPOPOW");

    // The partner's user opens the MPO power meter at 1300 nm.
    QVERIFY(partnerSet(run, QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), {QStringLiteral("MTV_410"), wrapped(QStringLiteral("mpopow"))}));
    QVERIFY2(InstrumentRun::waitFor([&] { return partnerValue(run, meter, QStringLiteral("/MEAS_ACT")).toBool(); }, 30000),
             "the partner's MPO power meter does not take its optics");
    QVERIFY(partnerSet(run, meter, QStringLiteral("/SENS_WLEN_USER"), {1300}));

    // The source measures once it holds this unit's optics (the Tier 1 source side, starting
    // beside it, gives them up when its start is done).
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/MEAS_ACT")).toBool(); }, 30000),
             qPrintable(run.logTail(QStringLiteral("MeasMultiSource"), 12)));

    // 1300 nm chosen on its button, the light switched on from the menu.
    QVERIFY2(press(run, QStringLiteral("1300 nm")), qPrintable(shown(run)));
    const QString levelText = run.waitForText(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d+ dBm$")), 5000);
    QVERIFY2(!levelText.isEmpty(), qPrintable(shown(run)));
    const double level = numbersIn(levelText).value(0);
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Output On")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 10000), qPrintable(shown(run)));
    QVERIFY2(showsText(run, QStringLiteral("^Caution!$")), qPrintable(shown(run)));
    const int fiber = run.value(app, QStringLiteral("/SOUR_FIB_SEL")).toInt();
    QVERIFY2(InstrumentRun::waitFor([&] { return litFiber(run, level) == fiber; }, 20000),
             qPrintable(QStringLiteral("fiber %1 at %2 dBm: ").arg(fiber).arg(level) + partnerPowers(run) + QStringLiteral("\n")
                        + run.logTail(QStringLiteral("MeasMultiSource"), 12)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-on").arg(journey.tag), "");

    // That fiber broken in the link: the source still says its light is on, the partner reads none.
    QString map;
    for (int f = 1; f <= 12; ++f)
        map += QStringLiteral(" %1").arg(f == fiber ? 0 : f);
    const QString answer = run.socketLine(mcuSocket, QStringLiteral("map") + map);
    QVERIFY2(answer.startsWith(QLatin1String("OK")), qPrintable(answer));
    QVERIFY2(InstrumentRun::waitFor([&] { return litFiber(run, level) == 0; }, 20000), qPrintable(partnerPowers(run)));
    QVERIFY(run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool());
    QVERIFY2(showsText(run, QStringLiteral("^Caution!$")), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-dark").arg(journey.tag), "");
}

// The MPO power meter: the far end's light per fiber on the MPO MCU simulator, fiber 1 known.
MeterJob mpoMeter(double power)
{
    auto light = [=](InstrumentRun &run, bool dark) {
        QString line = QStringLiteral("far 850 %1").arg(dark ? -80.0 : power);
        for (int fiber = 2; fiber <= 12; ++fiber)
            line += QStringLiteral(" %1").arg(-20 - fiber);
        const QString answer = run.socketLine(mcuSocket, line);
        return answer.startsWith(QLatin1String("OK")) ? answer : QStringLiteral("ERR ") + answer;
    };
    return MeterJob{QStringLiteral("/POW_DBM_WLEN1"), light, power, true};
}


// The hint line of the reference page shows text (its markup as written).
bool hintShows(InstrumentRun &run, const QString &text, int timeoutMs = 30000)
{
    return InstrumentRun::waitFor([&] { return named(run.texts(), QStringLiteral("hintText")).text == text; }, timeoutMs);
}

// The Next button of the reference page shows this caption.
bool nextButton(InstrumentRun &run, const QString &caption)
{
    return InstrumentRun::waitFor([&] {
        for (const ShownText &t : run.texts())
            if (t.text == caption && t.box.top() > 200)
                return true;
        return false;
    }, 10000);
}

// A workflow task on the MPO receiver, as the technician meets it: a task whose limit has no row
// for its cable's grade is refused with the reason; the task under the user limit (Link
// Validation, 1-cord reference) is started from its label list; the reference wizard is walked
// step by step, the cords taken off and put on in the link model; the test over a link shorter
// than the reference cord shows the length under range in one form (LOW) on the main, detail and
// stored pages; the result, stored under the task's label, is the service's record with the
// loss verdict, channels, margins and polarity the receiver stored.
void workflowMpoJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QString why;
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/STAT_MACH_INFO")).toString() == QLatin1String("MeasIdle"); }, 120000),
             qPrintable(run.logTail(QStringLiteral("MeasCertMulti"))));
    auto taskInfo = [&](const QString &key) {
        return run.call(QStringLiteral("system"), QStringLiteral("/PLWK_WRPR_CURR_TASK_INFO"), QStringLiteral("getValue"), {key}).value(0).toString();
    };
    auto limit = [](double v) { return QJsonObject{{"value", v}}; };
    const QJsonObject cable{{"manufacturerName", "Generic MPO MMF"}, {"name", "OM3"}, {"performanceGrade", "OM3"},
                            {"refractiveIndexWL1", 1.496}, {"type", "MMF"}};
    const QJsonObject connector{{"name", "MTP/MPO-12"}};
    QJsonArray selector;
    for (int i = 0; i < 12; ++i)
        selector.append(true);
    QJsonObject mpo{{"testType", "scMPOLossCertification"}, {"referenceMethod", "1-Cord"},
                    {"testLimitCategory", "Application"}, {"testLimit", "Link Validation"}, {"expectedPolarity", "A"},
                    {"wavelength1", "850"}, {"wavelength2", "1300"}, {"channelSelector", selector},
                    {"thresholds", QJsonObject{{"lengthLimit", limit(100)}, {"lossLimitAtWavelength1", limit(2.0)},
                                               {"lossLimitAtWavelength2", limit(1.5)}}}};

    QVERIFY2(applicationsAnswer(run, {app}), "the receiver never answered as a started process");
    // A standard's limit for a cable grade its list has no row for: refused, and why.
    QJsonObject noRow = mpo;
    noRow.insert("testLimit", "TIA-568.3-D");
    noRow.insert("testLimitCategory", "Cabling");
    QJsonObject os2 = cable;
    os2.insert("name", "Trunk OS2");
    os2.insert("performanceGrade", "OS2");
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(51, QStringLiteral("Trunk South"), {noRow}, os2, connector)}),
             QStringLiteral("Parser Error: -100"));
    const QString refusal = taskInfo(QStringLiteral("errMsg"));
    QVERIFY2(refusal.startsWith(QLatin1String("MPO Loss / Length: limitName \"TIA-568.3-D\" has no limits")), qPrintable(refusal));
    const QString notice = taskNotice(run);
    QVERIFY2(notice.startsWith(QLatin1String("Received <b>invalid</b> label list")) && notice.contains(QLatin1String("has no limits")),
             qPrintable(notice));

    // A connector the receiver does not list: refused, and why.
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(53, QStringLiteral("Trunk West"), {mpo}, cable, QJsonObject{{"name", "LC"}})}),
             QStringLiteral("Parser Error: -100"));
    QCOMPARE(taskInfo(QStringLiteral("errMsg")), QStringLiteral("MPO Loss / Length: connectorType \"LC\" is not one of \"MTP/MPO-12\""));

    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:WR"),
                        {workflowTask(52, QStringLiteral("Trunk North"), {mpo}, cable, connector)}),
             QString());
    QCOMPARE(taskInfo(QStringLiteral("status")), QStringLiteral("created"));
    QCOMPARE(run.remote(QStringLiteral("system"), QStringLiteral(":PLWK:TASK:ACT"), {QStringLiteral("52")}), QString());
    QVERIFY2(!run.waitForText(exactly(QStringLiteral("START TEST")), 20000, QStringLiteral("SYSTEM")).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts(QStringLiteral("SYSTEM")))));
    QVERIFY2(startWorkflowTest(run, app, 0, &why), qPrintable(why + QStringLiteral("\n") + InstrumentRun::joined(run.texts())));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/TEST_CFG_NAME")).toString() == QLatin1String("Active Test Profile"); }, 10000),
             qPrintable(run.value(app, QStringLiteral("/TEST_CFG_NAME")).toString()));
    QCOMPARE(configItem(run, app, QStringLiteral("Active Test Profile"), QStringLiteral("referenceMethod")).toString(), QStringLiteral("1-cord"));

    // The reference: Return on the main page opens the wizard, Next starts it.
    MCU(run, "length 0");
    QVERIFY2(showsText(run, QStringLiteral("Please set new test reference values."), 60000), qPrintable(shown(run)));
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("testButton"), QStringLiteral("Return"), 60000, &where), qPrintable(where + QLatin1Char('\n') + shown(run)));
    QVERIFY2(hintShows(run, QStringLiteral("<strong>Press Next button</strong> to start referencing"), 60000), qPrintable(shown(run)));
    QVERIFY2(pressOn(run, QStringLiteral("nextButton"), QStringLiteral("Return"), 20000, &where), qPrintable(where + QLatin1Char('\n') + shown(run)));
    const QString summary = QStringLiteral("Reference Summmary");
    QVERIFY2(showsText(run, QStringLiteral("^Reference Summmary$"), 120000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));
    QVERIFY2(press(run, QStringLiteral("Next"), summary), qPrintable(shown(run)));
    QVERIFY2(gone(run, summary), qPrintable(shown(run)));
    // TRC-1 off this unit's port: no light either way, the link to the partner drops
    QVERIFY2(hintShows(run, QStringLiteral("Disconnect TRC-1 from <strong>QPM</strong>")), qPrintable(shown(run)));
    // Next does nothing here: the step is done by taking the cord off
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(hintShows(run, QStringLiteral("Disconnect TRC-1 from <strong>QPM</strong>"), 2000), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-disconnect").arg(journey.tag),
                     "the reference page's hint is medium blue on its light blue banner (4.14:1)");
    MCU(run, "cut on");
    QVERIFY2(hintShows(run, QStringLiteral("Connect <strong>TRC-2</strong> to <strong>QPM</strong>"), 60000), qPrintable(shown(run)));
    QVERIFY2(nextButton(run, QStringLiteral("Next")), qPrintable(shown(run)));
    QVERIFY2(pressOn(run, QStringLiteral("nextButton"), QStringLiteral("Return"), 20000, &where), qPrintable(where + QLatin1Char('\n') + shown(run)));
    QVERIFY2(hintShows(run, QStringLiteral("Connect <strong>Fiber Under Test</strong>")), qPrintable(shown(run)));
    QVERIFY2(nextButton(run, QStringLiteral("Done")), qPrintable(shown(run)));
    // the fiber under test connected: the partner is back
    MCU(run, "cut off");
    QVERIFY2(hintShows(run, QStringLiteral("<strong>You're done</strong>. You can start testing now"), 60000), qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-referenced").arg(journey.tag),
                     "the reference page's hint is medium blue on its light blue banner (4.14:1)");
    QVERIFY2(press(run, QStringLiteral("Test")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool(); }, 90000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));

    // A link shorter than the reference cord: the length is under range, shown as LOW alone.
    const QVariantList length = variantsOf(run.value(app, QStringLiteral("/FIB_LNGT"), QStringLiteral("getValueComp")));
    QCOMPARE(length.value(1).toInt(), 2);
    QVERIFY2(showsText(run, QStringLiteral("^LOW$"), 20000), qPrintable(shown(run)));
    QVERIFY2(!shown(run).contains(QLatin1String("LOW ft")), qPrintable(shown(run)));
    // no margin to the limit and no pass
    QCOMPARE(run.value(app, QStringLiteral("/FIB_LNGT_EVAL"), QStringLiteral("getString")).toString(), QStringLiteral("FAIL"));
    QVERIFY2(!named(run.texts(), QStringLiteral("lengthMarginText")).text.contains(QRegularExpression(QStringLiteral("[0-9]"))),
             qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-result").arg(journey.tag), "");
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("Detail View")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return named(run.texts(), QStringLiteral("lengthText")).text.startsWith(QLatin1String("Length: LOW ")); }, 10000),
             qPrintable(shown(run)));
    QVERIFY(!named(run.texts(), QStringLiteral("lengthText")).text.contains(QLatin1String("LOW ft")));
    QVERIFY2(!named(run.texts(), QStringLiteral("lengthText")).text.contains(QRegularExpression(QStringLiteral("Margin: [0-9]"))),
             qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("b")));

    // Stored under the task's label, Save pressed while the temporary set is still written.
    MCU(run, "hold on");
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Save$")), qPrintable(shown(run)));
    QCOMPARE(named(run.texts(), QStringLiteral("itemText")).text, QStringLiteral("F001"));
    STEP(saveWhileTheCycleIsLate(run, app));
    // stored in a task, the application hands back to the task's list; from there again to its
    // stored results
    QVERIFY2(run.waitForFocus(QStringLiteral("SYSTEM"), 20000), qPrintable(shown(run)));
    QVERIFY2(startWorkflowTest(run, app, 0, &why), qPrintable(why + QStringLiteral("\n") + InstrumentRun::joined(run.texts())));
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY2(press(run, QStringLiteral("More")), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Test Result Storage")), qPrintable(shown(run)));
    const QString row = run.waitForText(QRegularExpression(QStringLiteral("^F001 ")), 10000);
    QVERIFY2(press(run, row), qPrintable(shown(run)));
    QVERIFY2(press(run, QStringLiteral("Pol.")), qPrintable(shown(run)));
    QVERIFY2(InstrumentRun::waitFor([&] { return named(run.texts(), QStringLiteral("lengthText")).text.startsWith(QLatin1String("Length: LOW ")); }, 10000),
             qPrintable(shown(run)));
    QVERIFY(!named(run.texts(), QStringLiteral("lengthText")).text.contains(QLatin1String("LOW ft")));
    QVERIFY2(!named(run.texts(), QStringLiteral("lengthText")).text.contains(QRegularExpression(QStringLiteral("Margin: [0-9]"))),
             qPrintable(shown(run)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-stored-length").arg(journey.tag), "the passed length's green on white has a contrast of 2.7:1");

    // The service's record against what the receiver stored.
    const QString project = QStringLiteral("Site North");
    const QString name = workflowEntry(run, QStringLiteral(".t1mfr"));
    QVERIFY2(!name.isEmpty(), "no result-list entry of the MPO test");
    const QJsonObject answer = workflowRecord(run, name);
    const QJsonObject record = answer.value("contents").toObject();
    QVERIFY2(!record.isEmpty(), qPrintable(QString::fromUtf8(QJsonDocument(answer).toJson())));
    QCOMPARE(answer.value("workflowId").toInt(), 501);
    QCOMPARE(answer.value("modified").toBool(true), false);
    QMap<QString, QString> items = storedItems(run, app, project, name.mid(project.size() + 1));
    auto fields = [&](const QString &key) { return items.value(key).split(QLatin1Char(',')); };
    QCOMPARE(fields(QStringLiteral("/LOSS_EVAL")).value(1), QStringLiteral("PASS"));
    QCOMPARE(record.value("lossPassed").toBool(), true);
    QCOMPARE(record.value("overallTestPassed").toBool(), fields(QStringLiteral("/TEST_RSLT")).value(1) == QLatin1String("PASS"));
    QCOMPARE(record.value("measuredPolarity").toString(), fields(QStringLiteral("/FIB_POL")).value(1));
    QCOMPARE(record.value("polarityPassed").toBool(), fields(QStringLiteral("/FIB_POL_EVAL")).value(1) == QLatin1String("PASS"));
    QCOMPARE(record.value("length").toDouble(), fields(QStringLiteral("/FIB_LNGT")).value(0).toDouble());
    QCOMPARE(fields(QStringLiteral("/FIB_LNGT_EVAL")).value(1), QStringLiteral("FAIL"));
    QCOMPARE(record.value("lengthPassed").toBool(true), false);
    for (int n = 1; n <= 2; ++n) {
        const QJsonObject w = record.value(QStringLiteral("wavelength%1").arg(n)).toObject();
        QCOMPARE(w.value("wavelength").toString(), fields(QStringLiteral("/SENS_WLEN%1").arg(n)).value(0));
        const QJsonArray channels = w.value("fiber").toArray();
        QCOMPARE(channels.size(), 12);
        // the per-fiber arrays: type, count, the values, ...
        const QStringList losses = fields(QStringLiteral("/LOSS_WLEN%1").arg(n));
        const QStringList margins = fields(QStringLiteral("/LOSS_MRGN_UPP_WLEN%1").arg(n));
        const QStringList evals = fields(QStringLiteral("/LOSS_EVAL_WLEN%1").arg(n));
        for (int k = 0; k < 12; ++k) {
            const QJsonObject c = channels.at(k).toObject();
            QCOMPARE(c.value("channel").toInt(), k + 1);
            QCOMPARE(c.value("value").toDouble(), losses.value(2 + k).toDouble());
            QCOMPARE(c.value("margin").toDouble(), margins.value(2 + k).toDouble());
            QCOMPARE(c.value("passed").toBool(), evals.value(2 + k) == QLatin1String("0"));
            QCOMPARE(c.value("limit").toDouble(), n == 1 ? 2.0 : 1.5);
        }
    }
    QCOMPARE(record.value("instRemote").toObject().value("serialNo").toString(),
             run.partnerCall(QStringLiteral("system"), QStringLiteral("/DEV_DATA_SER_NUMB"), QStringLiteral("getString")).value(0).toString());
}

} // namespace

QList<Journey> mpoJourneys()
{
    return {
        {QStringLiteral("certmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), 0, certMultiJob},
        {QStringLiteral("workflowcertmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), -1, workflowMpoJob},
        {QStringLiteral("multipower"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("MPOPOW"), 1, mpoMeter(-17.37)},
        {QStringLiteral("certmultisrc"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("REVO1MFS"), 0, certMultiSrcJob},
        {QStringLiteral("multisource"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("MPOSOURCE"), 1, multiSourceJob},
    };
}
