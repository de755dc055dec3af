// MPO Tier 1, the MPO power meter and the MPO source, walked from their tiles.
#include "journeysupport.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QtMath>

namespace {

const QString mcuSocket = QStringLiteral("mpomcusim.sock");

QString shown(InstrumentRun &run)
{
    return InstrumentRun::joined(run.texts());
}

// A tap on a shown text equal to text, as a finger presses a softkey, a list row or a key of the
// on-screen keyboard. An open dialog's texts come before its page's: with a dialog open, anchor
// (its title) picks the first text after it.
bool press(InstrumentRun &run, const QString &text, const QString &anchor = QString(), int timeoutMs = 10000)
{
    QRect box;
    InstrumentRun::waitFor([&] {
        const QList<ShownText> texts = run.texts();
        int from = 0;
        if (!anchor.isEmpty()) {
            while (from < texts.size() && texts.at(from).text != anchor)
                ++from;
        }
        for (int i = from; i < texts.size(); ++i) {
            if (texts.at(i).text == text) {
                box = texts.at(i).box.intersected(QRect(0, 0, 320, 240));
                return !box.isEmpty();
            }
        }
        return false;
    }, timeoutMs);
    return !box.isEmpty() && run.tapAt(box.center());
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

// The test from the menu's "Auto Test" until the process has its results. On a heavily
// loaded machine the pair may lose its link during the loss run and start over: the command is
// lost, the screen asks for a test again and the user gives it again.
void autoTest(InstrumentRun &run, const QString &app, const QString &program)
{
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        QVERIFY2(showsText(run, QStringLiteral("Please initiate a test"), 60000),
                 qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(program)));
        if (attempt > 0)
            qWarning("the pair lost its link during the test: the test is given again");
        QVERIFY(run.keys(QStringLiteral("m")));
        QVERIFY2(press(run, QStringLiteral("Auto Test")), qPrintable(shown(run)));
        done = InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_AVLB")).toBool(); }, 40000);
    }
    QVERIFY2(done, qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(program)));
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
    // record shows what the test showed.
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Save$")), qPrintable(shown(run)));
    QVERIFY2(ownCountInView(run, QStringLiteral("Loss / Length")), qPrintable(QStringLiteral("the own count is not in view\n") + shown(run)));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool(); }, 20000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMulti"))));
    const QString label = run.waitForText(QRegularExpression(QStringLiteral("^Saved <strong>")), 5000)
                              .section(QLatin1String("<strong>"), 1).section(QLatin1String("</strong>"), 0, 0);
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

    // Stored with the store key on its save page: the receiver writes the file.
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(showsText(run, QStringLiteral("^Save$")), qPrintable(shown(run)));
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(InstrumentRun::waitFor([&] {
                 return run.value(app, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool()
                        && partnerValue(run, receiver, QStringLiteral("/AUTO_TEST_RSLT_SVD")).toBool();
             }, 30000),
             qPrintable(shown(run) + QStringLiteral("\n") + run.logTail(QStringLiteral("MeasCertMultiSrc"))));
    const QString label = run.waitForText(QRegularExpression(QStringLiteral("^Saved <strong>")), 5000)
                              .section(QLatin1String("<strong>"), 1).section(QLatin1String("</strong>"), 0, 0);
    QVERIFY2(!label.isEmpty(), qPrintable(shown(run)));
    const QStringList stored = run.partnerCall(receiver, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).value(0).toStringList();
    QVERIFY2(stored.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral("\\."))).size() == 1,
             qPrintable(label + QStringLiteral(" is not stored at the receiver: ") + stored.join(QLatin1Char(' '))));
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

} // namespace

QList<Journey> mpoJourneys()
{
    return {
        {QStringLiteral("certmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), 0, certMultiJob},
        {QStringLiteral("multipower"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("MPOPOW"), 1, mpoMeter(-17.37)},
        {QStringLiteral("certmultisrc"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("REVO1MFS"), 0, certMultiSrcJob},
        {QStringLiteral("multisource"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("MPOSOURCE"), 1, multiSourceJob},
    };
}
