// The meters, the loss set, the source and return loss, walked from their tiles.
#include "journeysupport.h"
#include "servicename.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QRegularExpression>
#include <QtMath>

namespace {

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

#define RETURN_IF_FAILED                 \
    do {                                 \
        if (QTest::currentTestFailed()) \
            return;                      \
    } while (false)

// Types a number into the input dialog that is open and confirms it (Return).
bool typeNumber(InstrumentRun &run, double value)
{
    QStringList keys;
    for (const QChar c : QString::number(value, 'f', 2))
        keys << (c == QLatin1Char('.') ? QStringLiteral("period") : c == QLatin1Char('-') ? QStringLiteral("minus") : QString(c));
    return run.keys(keys.join(QLatin1Char(' ')) + QStringLiteral(" Return"));
}

// Opens a menu entry: the softkey tapped once it takes the tap, then the entry.
bool openMenuEntry(InstrumentRun &run, const QString &softkey, const QString &entry)
{
    QString why;
    if (openSoftkeyMenu(run, softkey, entry, &why) && tapShown(run, entry))
        return true;
    qWarning().noquote() << why;
    return false;
}

// The partner unit of the fiber bench, reached on its own bus as its user would operate it
// (it has no screen of its own).
class Partner
{
public:
    explicit Partner(const InstrumentRun &run)
    {
        QFile file(run.root() + QStringLiteral("/partner/var/run/bus-address"));
        if (file.open(QIODevice::ReadOnly))
            settleOwnNames(QDBusConnection::connectToBus(QString::fromUtf8(file.readAll().trimmed()), m_name));
    }
    ~Partner() { QDBusConnection::disconnectFromBus(m_name); }
    bool connected() const { return QDBusConnection(m_name).isConnected(); }

    QVariantList call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, path,
                                                              QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
        message.setArguments(args);
        const QDBusMessage reply = QDBusConnection(m_name).call(message, QDBus::Block, 5000);
        QVariantList out;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return out;
        for (QVariant v : reply.arguments())
            out << (v.userType() == qMetaTypeId<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v);
        return out;
    }
    QVariant value(const QString &app, const QString &path, const QString &method = QStringLiteral("getValue")) const
    {
        return call(app, path, method).value(0);
    }
    bool setValue(const QString &app, const QString &path, const QVariant &value) const
    {
        return call(app, path, QStringLiteral("setValue"), {value}).value(0).toBool();
    }
    // Chooses the partner's application for its optics, as its home screen would once its start
    // is complete; true once the application measures.
    bool choose(const QString &app) const
    {
        if (!InstrumentRun::waitFor([&] {
                return value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool()
                       && !call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("getValue"),
                                {QStringLiteral("KVX_410")}).value(0).toString().isEmpty();
            }, 60000))
            return false;
        call(QStringLiteral("system"), QStringLiteral("/SHRD_RSC"), QStringLiteral("setValue"),
             {QStringLiteral("KVX_410"), QVariant::fromValue(QDBusVariant(app))});
        return InstrumentRun::waitFor([&] { return value(app, QStringLiteral("/MEAS_ACT")).toBool(); }, 30000);
    }

private:
    QString m_name = QStringLiteral("partner%1").arg(quintptr(this));
};

// The wavelength table of the loss and return-loss sets (More -> entry): per row the
// reference (when given) and the limit typed, each reaching the process; back to the
// measurement view.
void editWavelengthTable(InstrumentRun &run, const Journey &journey, const QString &entry, const QList<double> &references,
                         const QList<double> &limits)
{
    const QString app = journey.app;
    QVERIFY2(openMenuEntry(run, QStringLiteral("More"), entry), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Limit\\n\\[dB\\]$")), 5000).isEmpty());
    for (int row = 0; row < limits.size(); ++row) {
        if (row > 0)
            QVERIFY(run.keys(QStringLiteral("Down")));
        const int n = row + 1;
        if (!references.isEmpty()) {
            QVERIFY(tapShown(run, QStringLiteral("Edit\nReference")));
            QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Reference \\d+ nm \\[dBm\\]$")), 5000).isEmpty());
            QVERIFY(typeNumber(run, references[row]));
            QVERIFY2(InstrumentRun::waitFor([&] {
                return qAbs(run.value(app, QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n)).toDouble() - references[row]) < 0.001;
            }, 10000), qPrintable(QStringLiteral("reference %1 not taken").arg(n)));
        }
        QVERIFY(tapShown(run, QStringLiteral("Edit\nLimit")));
        QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Limit \\d+ nm \\[dB\\]$")), 5000).isEmpty());
        QVERIFY(typeNumber(run, limits[row]));
        QVERIFY2(InstrumentRun::waitFor([&] {
            return qAbs(run.value(app, QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n)).toDouble() - limits[row]) < 0.001;
        }, 10000), qPrintable(QStringLiteral("limit %1 not taken: %2").arg(n).arg(InstrumentRun::joined(run.texts()))));
    }
    QVERIFY2(InstrumentRun::waitFor([&] { return showsNumber(run.texts(), limits.last(), 0.001); }, 5000),
             qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-limits").arg(journey.tag));
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY(run.keys(QStringLiteral("b")));
}

// The two wavelength tiles show the process's results in dB (/POW_DB_WLEN1, 2): the values.
QList<double> tilesShowTheResults(InstrumentRun &run, const QString &app)
{
    QList<double> values;
    const bool shown = InstrumentRun::waitFor([&] {
        values = {run.value(app, QStringLiteral("/POW_DB_WLEN1")).toDouble(), run.value(app, QStringLiteral("/POW_DB_WLEN2")).toDouble()};
        int found = 0;
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("powerText") && t.text.endsWith(QLatin1String(" dB")) && found < 2
                && qAbs(numbersIn(t.text).value(0, qQNaN()) - values[found]) < 0.011)
                ++found;
        return found == 2;
    }, 15000);
    if (!shown)
        QTest::qFail(qPrintable(QStringLiteral("bus %1 / %2, screen: %3").arg(values.value(0)).arg(values.value(1))
                                    .arg(InstrumentRun::joined(run.texts()))), __FILE__, __LINE__);
    return values;
}

// Pass/Fail: each tile shows the process's verdict (/POW_THRS_EVAL_WLEN1, 2), and those are
// the verdicts expected.
void tilesShowTheVerdicts(InstrumentRun &run, const QString &app, const QStringList &verdicts)
{
    QVERIFY2(tapShown(run, QStringLiteral("Pass/Fail")), qPrintable(InstrumentRun::joined(run.texts())));
    QStringList onBus;
    const bool judged = InstrumentRun::waitFor([&] {
        onBus = QStringList{run.value(app, QStringLiteral("/POW_THRS_EVAL_WLEN1"), QStringLiteral("getString")).toString(),
                            run.value(app, QStringLiteral("/POW_THRS_EVAL_WLEN2"), QStringLiteral("getString")).toString()};
        QStringList tiles;
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("powerText"))
                tiles << t.text;
        return onBus == verdicts && tiles == verdicts;
    }, 15000);
    QVERIFY2(judged, qPrintable(QStringLiteral("bus %1, screen: %2").arg(onBus.join(QLatin1Char('/')),
                                                                        InstrumentRun::joined(run.texts()))));
}

// Stores the result shown (S, then Return on the save page) and opens the stored-data page
// (More -> Measurement Data).
void storeAndOpenStoredData(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const int storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID")), 5000).isEmpty());
    // The storing application's own count is in view, whole, however many there are.
    QList<ShownText> shown;
    QVERIFY2(InstrumentRun::waitFor([&] {
        shown = run.texts();
        for (const ShownText &t : shown)
            if (t.name == QLatin1String("ownStoredCount") && !t.clipped && QRect(0, 0, 320, 240).contains(t.ink))
                return true;
        return false;
    }, 5000), qPrintable(InstrumentRun::joined(shown)));
    CHECK_GRAB(run, QStringLiteral("journey-%1-save").arg(journey.tag));
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("SaveDataInputDialog"), QStringLiteral("Return"), 10000, &where), qPrintable(where));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size() > storedBefore;
    }, 10000), "nothing stored");
    QVERIFY2(InstrumentRun::waitFor([&] { return !InstrumentRun::joined(run.texts()).contains(QLatin1String("Project: ")); }, 5000),
             "the save page stays");
    QVERIFY2(openMenuEntry(run, QStringLiteral("More"), QStringLiteral("Measurement Data")),
             qPrintable(InstrumentRun::joined(run.texts())));
}

// The stored-data page shows a row per wavelength: fiber id, wavelength, then the texts given
// (a value as a number within 0.011, or a text as it stands), at least `count` such rows.
bool showsStoredRows(InstrumentRun &run, const QList<QPair<QString, QVariantList>> &rows, QList<ShownText> *shown)
{
    return InstrumentRun::waitFor([&] {
        *shown = run.texts();
        int matching = 0;
        for (const auto &row : rows) {
            for (int i = 0; i + 1 + row.second.size() < shown->size(); ++i) {
                if ((*shown)[i].text != QLatin1String("FiberID1") || (*shown)[i + 1].text != row.first)
                    continue;
                bool all = true;
                for (int k = 0; k < row.second.size(); ++k) {
                    const QVariant &expected = row.second[k];
                    const QString &text = (*shown)[i + 2 + k].text;
                    all = all && (expected.userType() == QMetaType::Double ? qAbs(text.toDouble() - expected.toDouble()) < 0.011
                                                                           : text == expected.toString());
                }
                if (all) {
                    ++matching;
                    break;
                }
            }
        }
        return matching == rows.size();
    }, 5000);
}

// The stored-data table, wider than the window, moved sideways by Right a column at a time: the
// row of FiberID1 at `wavelength` shows its value (within 0.011) and its verdict whole in the
// window at some step; back to the left edge by Left.
void storedRowReachedByKeys(InstrumentRun &run, const QString &wavelength, double value, const QString &verdict)
{
    const QRect window(0, 0, 320, 240);
    QList<ShownText> shown = run.texts();
    int rowY = -1;
    for (int i = 0; i + 1 < shown.size(); ++i)
        if (shown[i].text == QLatin1String("FiberID1") && shown[i + 1].text == wavelength)
            rowY = shown[i].box.center().y();
    QVERIFY2(rowY >= 0, qPrintable(InstrumentRun::joined(shown)));
    auto whole = [&](const std::function<bool(const QString &)> &matches) {
        for (const ShownText &t : shown)
            if (qAbs(t.box.center().y() - rowY) <= 2 && matches(t.text) && window.contains(t.ink) && !t.clipped)
                return true;
        return false;
    };
    bool valueSeen = false, verdictSeen = false;
    for (int press = 0; press < 8 && !(valueSeen && verdictSeen); ++press) {
        const QString before = InstrumentRun::joined(shown);
        QVERIFY(run.keys(QStringLiteral("Right")));
        // The table has moved once what is shown has changed (at its right end it stays).
        InstrumentRun::waitFor([&] { shown = run.texts(); return InstrumentRun::joined(shown) != before; }, 3000);
        valueSeen = valueSeen || whole([&](const QString &text) {
            bool ok = false;
            return qAbs(text.toDouble(&ok) - value) < 0.011 && ok;
        });
        verdictSeen = verdictSeen || whole([&](const QString &text) { return text == verdict; });
    }
    QVERIFY2(valueSeen && verdictSeen, qPrintable(QStringLiteral("%1 nm: value %2 %3, verdict %4 %5; screen: %6")
                                                      .arg(wavelength).arg(value).arg(valueSeen ? "seen" : "not seen")
                                                      .arg(verdict, verdictSeen ? "seen" : "not seen", InstrumentRun::joined(shown))));
    QVERIFY(run.keys(QStringLiteral("Left Left Left Left Left Left Left Left")));
}

// Stores and reads the result back: one row per wavelength with fiber id, wavelength and value.
void storeAndReadBack(InstrumentRun &run, const Journey &journey, const QList<double> &values,
                      const QStringList &verdicts)
{
    storeAndOpenStoredData(run, journey);
    RETURN_IF_FAILED;
    // The system's index books the test (one file per wavelength) with the verdict of them all.
    const QString whole = verdicts.contains(QStringLiteral("FAIL")) ? QStringLiteral("FAIL") : QStringLiteral("PASS");
    QCOMPARE(indexedVerdict(run, journey.app, QStringLiteral("FiberID1")), whole);
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Loss\\n\\[dB\\]$")), 5000).isEmpty());
    QList<ShownText> shown;
    // The verdict column lies right of the window (the table scrolls sideways).
    QVERIFY2(showsStoredRows(run, {{QStringLiteral("1310"), {values[0]}}, {QStringLiteral("1550"), {values[1]}}}, &shown),
             qPrintable(InstrumentRun::joined(shown)));
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored").arg(journey.tag));
    // The losses and verdicts, right of the window, reached by keys.
    for (int i = 0; i < 2; ++i) {
        storedRowReachedByKeys(run, i == 0 ? QStringLiteral("1310") : QStringLiteral("1550"), values[i], verdicts[i]);
        RETURN_IF_FAILED;
    }
}

// Switches the laser on with Return.
void laserOn(InstrumentRun &run, const QString &app)
{
    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 10000),
             "the laser did not come on");
}

// The loss set's job with the reference either taken (the Referencing softkey, references
// empty) or typed on the reference-and-limit page, and a limit per wavelength set there: the
// losses and then the verdicts shown as the process holds them, stored and read back.
struct LossJob
{
    QList<double> references; // dBm per wavelength; empty: the Referencing softkey
    QList<double> limits;     // dB per wavelength
    QStringList verdicts;     // what the limits give

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        const QString app = journey.app;
        laserOn(run, app);
        RETURN_IF_FAILED;
        if (references.isEmpty()) {
            QVERIFY2(tapShown(run, QStringLiteral("Referencing")), qPrintable(InstrumentRun::joined(run.texts())));
            InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool(); }, 5000);
            QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool(); }, 30000),
                     "the reference did not end");
        }
        editWavelengthTable(run, journey, QStringLiteral("Edit Ref. & Limit"), references, limits);
        RETURN_IF_FAILED;
        const QList<double> losses = tilesShowTheResults(run, app);
        RETURN_IF_FAILED;
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-referenced").arg(journey.tag),
                         QStringLiteral("the loss wavelength texts are #666666 on the laser-on amber"));
        tilesShowTheVerdicts(run, app, verdicts);
        RETURN_IF_FAILED;
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-verdicts").arg(journey.tag),
                         QStringLiteral("the loss wavelength texts are #666666 on the laser-on amber"));
        storeAndReadBack(run, journey, losses, verdicts);
    }
};

// The return-loss set against a fiber end of -20 dB (the simulated head's reflectance): the
// return loss shown as the process holds it, limits typed on the limit page with one wavelength
// failing (a return loss below its limit), stored and read back; then the normalizing dialog
// (the open port's reflection taken as the reference) and the normalizing values on the info page.
void returnLossJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    const QStringList verdicts{QStringLiteral("PASS"), QStringLiteral("FAIL")};
    laserOn(run, app);
    RETURN_IF_FAILED;
    const QList<double> returnLosses = tilesShowTheResults(run, app);
    RETURN_IF_FAILED;
    QVERIFY2(qAbs(returnLosses[0] - 20.0) < 0.1 && qAbs(returnLosses[1] - 20.0) < 0.1,
             qPrintable(QStringLiteral("%1 / %2 dB for a fiber end of -20 dB").arg(returnLosses[0]).arg(returnLosses[1])));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-measured").arg(journey.tag),
                     QStringLiteral("the loss wavelength texts are #666666 on the laser-on amber"));
    editWavelengthTable(run, journey, QStringLiteral("Edit Limit"), {}, {15.0, 25.0});
    RETURN_IF_FAILED;
    tilesShowTheVerdicts(run, app, verdicts);
    RETURN_IF_FAILED;
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-verdicts").arg(journey.tag),
                     QStringLiteral("the loss wavelength texts are #666666 on the laser-on amber"));
    storeAndReadBack(run, journey, returnLosses, verdicts);
    RETURN_IF_FAILED;
    QVERIFY(run.keys(QStringLiteral("b")));
    QVERIFY(run.keys(QStringLiteral("b")));

    const double factoryReference = run.value(app, QStringLiteral("/SENS_POW_REF_WLEN1")).toDouble();
    QVERIFY2(tapShown(run, QStringLiteral("Normalizing")), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Normalizing open Port")), 5000).isEmpty());
    QVERIFY(tapShown(run, QStringLiteral("OK")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/SENS_ABS_TO_REF_BUSY")).toBool()
               && run.value(app, QStringLiteral("/SENS_POW_REF_WLEN1")).toDouble() != factoryReference
               && !InstrumentRun::joined(run.texts()).contains(QLatin1String("Normalizing..."));
    }, 30000), qPrintable(InstrumentRun::joined(run.texts())));
    tilesShowTheResults(run, app);
    RETURN_IF_FAILED;
    QVERIFY(openMenuEntry(run, QStringLiteral("More"), QStringLiteral("Info")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^Normalizing\\nValue")), 5000).isEmpty());
    const double normalized = run.value(app, QStringLiteral("/SENS_POW_REF_WLEN1")).toDouble();
    QVERIFY2(InstrumentRun::waitFor([&] { return showsNumber(run.texts(), normalized, 0.011); }, 5000),
             qPrintable(QStringLiteral("bus %1, screen: %2").arg(normalized).arg(InstrumentRun::joined(run.texts()))));
    CHECK_GRAB(run, QStringLiteral("journey-%1-info").arg(journey.tag));
}

// A PON meter that stores: the meter's job, then the known power once more, stored and read
// back on the stored-data page (the row of the meter's wavelength).
struct StoringMeterJob
{
    MeterJob meter;
    QString wavelength;         // the stored row's wavelength; empty: the one the row shows
    bool viewUnmarked = false;  // besides: View Selected with no row marked shows the current row

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        meter(run, journey);
        RETURN_IF_FAILED;
        const QString answer = meter.light(run, false);
        QVERIFY2(!answer.startsWith(QLatin1String("ERR")), qPrintable(answer));
        double onBus = qQNaN();
        QVERIFY2(InstrumentRun::waitFor([&] {
            onBus = powerOf(run, journey.app, meter.path, meter.array);
            return qAbs(onBus - meter.power) < 0.5 && showsNumber(run.texts(), onBus, 0.011);
        }, 20000), qPrintable(QStringLiteral("bus %1, screen: %2").arg(onBus).arg(InstrumentRun::joined(run.texts()))));
        // The verdict the result is stored with (the light is steady).
        const QString verdictPath = QString(meter.path).replace(QStringLiteral("/POW_DBM"), QStringLiteral("/POW_THRS_EVAL"));
        const QString verdict = run.value(journey.app, verdictPath, QStringLiteral("getString")).toString();
        storeAndOpenStoredData(run, journey);
        RETURN_IF_FAILED;
        QList<ShownText> shown;
        QString nm = wavelength;
        if (nm.isEmpty()) {
            const QString row = run.waitForText(QRegularExpression(QStringLiteral("^FiberID1$")), 5000);
            shown = run.texts();
            for (int i = 0; i + 1 < shown.size() && nm.isEmpty(); ++i)
                if (shown[i].text == QLatin1String("FiberID1"))
                    nm = shown[i + 1].text;
            QVERIFY2(!row.isEmpty() && !nm.isEmpty(), qPrintable(InstrumentRun::joined(shown)));
        }
        QVERIFY2(showsStoredRows(run, {{nm, {onBus}}}, &shown), qPrintable(InstrumentRun::joined(shown)));
        CHECK_GRAB(run, QStringLiteral("journey-%1-stored").arg(journey.tag));
        // The power and its verdict, right of the window, reached by keys.
        storedRowReachedByKeys(run, nm, onBus, verdict);
        RETURN_IF_FAILED;
        if (viewUnmarked) {
            // No row marked: View Selected shows the current one, and B closes it.
            QVERIFY(tapShown(run, QStringLiteral("View\nSelected")));
            QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID: FiberID1")), 5000).isEmpty()
                         && !run.waitForText(QRegularExpression(QStringLiteral("^1 / 1$")), 5000).isEmpty(),
                     qPrintable(InstrumentRun::joined(run.texts())));
            CHECK_GRAB(run, QStringLiteral("journey-%1-stored-detail").arg(journey.tag));
            QVERIFY(run.keys(QStringLiteral("b")));
            QVERIFY2(InstrumentRun::waitFor([&] {
                return run.waitForText(QRegularExpression(QStringLiteral("^\\d+ / \\d+$")), 500).isEmpty();
            }, 5000), qPrintable(InstrumentRun::joined(run.texts())));
        }
    }
};

// The NG-PON2 DWDM meter: the meter's job, then the result stored (S, Return on the save page)
// and reached by keys only: M, Right Return (the further entries), Return (Test Result
// Storage), Return on its row: the stored result's page, titled with its label and number.
struct DwdmStoringJob
{
    MeterJob meter;

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        const QString app = journey.app;
        // A menu left open when the home key leaves the application is closed when it comes
        // back (M, H, the tile again).
        const QRegularExpression more(QStringLiteral("^More$"));
        QVERIFY2(run.waitForText(more, 1000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        QString where;
        QVERIFY2(pressOn(run, QStringLiteral("MainPage"), QStringLiteral("m"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(more, 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(pressOn(run, QStringLiteral("Menu"), QStringLiteral("h"), 20000, &where), qPrintable(where));
        QVERIFY2(InstrumentRun::waitFor([&] { return run.focusedApp() != app; }, 10000), qPrintable(run.focusedApp()));
        QString why;
        QVERIFY2(openTile(run, app, journey.tile, &why), qPrintable(why));
        QVERIFY2(run.waitForText(more, 2000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));

        meter(run, journey);
        RETURN_IF_FAILED;
        const QString answer = meter.light(run, false);
        QVERIFY2(!answer.startsWith(QLatin1String("ERR")), qPrintable(answer));
        // the upstream channel as the live page names it: its frequency (THz) or wavelength (nm)
        // (the first number right of the row's name "US  ONT")
        QString liveUpstream;
        QVERIFY2(InstrumentRun::waitFor([&] {
            const QList<ShownText> texts = run.texts();
            liveUpstream.clear();
            for (const ShownText &name : texts) {
                if (name.name != QLatin1String("signalName") || !name.text.startsWith(QLatin1String("US")))
                    continue;
                int left = 320;
                for (const ShownText &t : texts) {
                    bool number = false;
                    t.text.toDouble(&number);
                    if (number && qAbs(t.box.center().y() - name.box.center().y()) <= 4 && t.box.left() > name.box.right()
                        && t.box.left() < left) {
                        left = t.box.left();
                        liveUpstream = t.text;
                    }
                }
            }
            return !liveUpstream.isEmpty();
        }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
        const int storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size();
        QVERIFY2(pressOn(run, QStringLiteral("MainPage"), QStringLiteral("s"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(pressOn(run, QStringLiteral("saveButton"), QStringLiteral("Return"), 20000, &where), qPrintable(where));
        QVERIFY2(InstrumentRun::waitFor([&] {
            return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size() > storedBefore;
        }, 20000), "nothing stored");
        QVERIFY2(InstrumentRun::waitFor([&] { return run.waitForText(QRegularExpression(QStringLiteral("^Save$")), 500).isEmpty(); }, 10000),
                 "the save page stays");
        QVERIFY2(pressOn(run, QStringLiteral("MainPage"), QStringLiteral("m"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^More$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(pressOn(run, QStringLiteral("Menu"), QStringLiteral("Right Return"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^Test Result Storage$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(pressOn(run, QStringLiteral("ModelItemDelegate"), QStringLiteral("Return"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID1  \\(000001\\)$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        CHECK_GRAB(run, QStringLiteral("journey-%1-stored").arg(journey.tag));
        QVERIFY2(pressOn(run, QStringLiteral("TestResultListPage"), QStringLiteral("Return"), 20000, &where), qPrintable(where));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("FiberID1 \\[1\\]$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-stored-detail").arg(journey.tag),
                         QStringLiteral("NG-PON2 DWDM power values are drawn grey on pink (1.9:1)"));
        // One channel, one wavelength: the stored details name the upstream channel at the
        // wavelength the live page showed (or whose frequency it showed).
        QVERIFY2(pressOn(run, QStringLiteral("TestResultDetailPage"), QStringLiteral("m"), 20000, &where), qPrintable(where));
        QVERIFY2(tapShown(run, QStringLiteral("Details")), qPrintable(InstrumentRun::joined(run.texts())));
        const QString stored = run.waitForText(QRegularExpression(QStringLiteral("^US ONT +\\d+ nm$")), 10000);
        QVERIFY2(!stored.isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        // (the stored record names it in whole nanometres, the live page with two decimals)
        const double nm = numbersIn(stored).value(0);
        const bool liveInNm = liveUpstream.toDouble() > 1000.0;
        const QString storedAsShown = liveInNm ? QString::number(nm, 'f', 0) : QString::number(299792458.0 / nm / 1e3, 'f', 1);
        const QString liveAsStored = liveInNm ? QString::number(liveUpstream.toDouble(), 'f', 0) : liveUpstream;
        QVERIFY2(storedAsShown == liveAsStored,
                 qPrintable(QStringLiteral("live \"%1\", stored \"%2\"").arg(liveUpstream, stored)));
    }
};

// The value a caption of the PON extended meter's pages is followed by ("U/S 1310 nm",
// "-08.00 dBm"); NaN when the caption is not shown.
double valueAfter(const QList<ShownText> &texts, const QString &caption)
{
    for (int i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text == caption)
            return numbersIn(texts[i + 1].text).value(0, qQNaN());
    return qQNaN();
}

// The PON extended meter between the simulated OLT and an active ONU: it asks to disconnect and
// reconnect the ONU; unplugged (no upstream light) it tests, and with the ONU back at a known
// upstream power the powers and the ODN loss shown equal the process's, with the overall verdict
// (the video channel below its threshold: FAILED); stored and read back on the stored detail;
// then everything dark: "NO SIGNAL".
void ponExtendedJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    auto state = [&] { return run.value(app, QStringLiteral("/FSM_CURR_STAT"), QStringLiteral("getString")).toString(); };
    auto power = [&](int wavelength, const QString &dbm) {
        return run.drvctl({QStringLiteral("kpv430_drv"), QStringLiteral("set"), QStringLiteral("power"), QString::number(wavelength), dbm});
    };
    QVERIFY2(InstrumentRun::waitFor([&] {
        return state() == QLatin1String("APP_STATE_FSM_DISCONNECT_ONU_STATE")
               && InstrumentRun::joined(run.texts()).contains(QLatin1String("INITIATE ONU/ONT ACTIVATION"));
    }, 20000), qPrintable(state() + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-disconnect").arg(journey.tag));
    QCOMPARE(power(1, QStringLiteral("off")), QStringLiteral("OK"));
    QVERIFY2(InstrumentRun::waitFor([&] { return state() == QLatin1String("APP_STATE_FSM_TESTING_STATE"); }, 20000),
             qPrintable(state()));
    QCOMPARE(power(1, QStringLiteral("2.0")), QStringLiteral("OK"));

    const QList<QPair<QString, QString>> shownAs{{QStringLiteral("U/S 1310 nm"), QStringLiteral("/POW_DBM_WLEN1")},
                                                {QStringLiteral("D/S 1490 nm"), QStringLiteral("/POW_DBM_WLEN2")},
                                                {QStringLiteral("Video 1550 nm"), QStringLiteral("/POW_DBM_WLEN3")},
                                                {QStringLiteral("ODN Loss"), QStringLiteral("/IL_WLEN2")}};
    QList<double> values;
    QList<ShownText> texts;
    const bool shown = InstrumentRun::waitFor([&] {
        texts = run.texts();
        values.clear();
        bool all = qAbs(run.value(app, QStringLiteral("/POW_DBM_WLEN1")).toDouble() - 2.0) < 0.05;
        for (const auto &item : shownAs) {
            values << run.value(app, item.second).toDouble();
            all = all && qAbs(valueAfter(texts, item.first) - values.last()) < 0.011;
        }
        return all;
    }, 20000);
    QVERIFY2(shown, qPrintable(QStringLiteral("bus %1, screen: %2").arg(QVariant::fromValue(values).toStringList().join(QLatin1Char(' ')),
                                                                          InstrumentRun::joined(texts))));
    QCOMPARE(run.value(app, QStringLiteral("/THRS_EVAL"), QStringLiteral("getString")).toString(), QStringLiteral("FAIL"));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("FAILED")), 5000).isEmpty(), qPrintable(InstrumentRun::joined(texts)));
    // The PON-ID (its column filled: "4E 4F 52 56 50 4F 4E") and the OLT type read apart.
    QRect ponId, oltType;
    for (const ShownText &t : run.texts()) {
        if (t.name == QLatin1String("ponIdText"))
            ponId = t.ink;
        else if (t.name == QLatin1String("oltTypeText"))
            oltType = t.ink;
    }
    QVERIFY2(!ponId.isEmpty() && !oltType.isEmpty() && ponId.right() + 4 <= oltType.left(),
             qPrintable(QStringLiteral("PON-ID ink %1..%2, OLT type from %3").arg(ponId.left()).arg(ponId.right()).arg(oltType.left())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-testing").arg(journey.tag));

    // Stored, then the list's detail (menu -> MORE -> Measurement Data -> VIEW DETAILS).
    const int storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID")), 5000).isEmpty());
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("SaveDataInputDialog"), QStringLiteral("Return"), 10000, &where), qPrintable(where));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size() > storedBefore;
    }, 10000), "nothing stored");
    QVERIFY2(InstrumentRun::waitFor([&] { return !InstrumentRun::joined(run.texts()).contains(QLatin1String("Project: ")); }, 5000),
             "the save page stays");
    // The softkeys show while the menu key holds them up.
    QVERIFY2(openSoftkeyMenu(run, QStringLiteral("MORE"), QStringLiteral("Measurement Data"), &where), qPrintable(where));
    QVERIFY(tapShown(run, QStringLiteral("Measurement Data")));
    QList<ShownText> rows;
    QVERIFY2(showsStoredRows(run, {{QStringLiteral("FAIL"), {}}}, &rows), qPrintable(InstrumentRun::joined(rows)));
    CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-stored").arg(journey.tag),
                     QStringLiteral("the PON extended meter's stored list draws FAIL red on the light highlighted row (4.37:1)"));
    // The light list's menu arrow is drawn dark; a touch folds the softkeys away, another brings
    // them back.
    const auto arrow = [&] {
        for (const ShownText &t : run.texts())
            if (t.name == QLatin1String("menuArrow"))
                return t;
        return ShownText();
    };
    QVERIFY2(arrow().text == QString(QChar(0x25BC)), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(arrow().color.lightness() < 128 && arrow().behind.lightness() > 128,
             qPrintable(arrow().color.name() + QStringLiteral(" on ") + arrow().behind.name()));
    QVERIFY(run.tap(QString(QChar(0x25BC))));
    QVERIFY2(InstrumentRun::waitFor([&] { return arrow().text == QString(QChar(0x25B2)); }, 5000),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(!InstrumentRun::joined(run.texts()).contains(QLatin1String("DELETE")), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(run.tap(QString(QChar(0x25B2))));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^VIEW\nDETAILS$")), 5000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(tapShown(run, QStringLiteral("VIEW\nDETAILS")));
    const QList<QPair<QString, double>> storedAs{{QStringLiteral("1310 nm"), values[0]}, {QStringLiteral("1490 nm"), values[1]},
                                                 {QStringLiteral("1550 nm"), values[2]}};
    QVERIFY2(InstrumentRun::waitFor([&] {
        rows = run.texts();
        for (const auto &item : storedAs)
            if (qAbs(valueAfter(rows, item.first) - item.second) >= 0.011)
                return false;
        return true;
    }, 5000), qPrintable(InstrumentRun::joined(rows)));
    CHECK_GRAB(run, QStringLiteral("journey-%1-stored-detail").arg(journey.tag));

    // Dark: back on the main view, no light at all.
    for (int wavelength = 1; wavelength <= 3; ++wavelength)
        QCOMPARE(power(wavelength, QStringLiteral("off")), QStringLiteral("OK"));
    // Back (B) through the stored detail, the list and the menu to the main view.
    QVERIFY2(backTo(run, [&] {
        const QString shown = InstrumentRun::joined(run.texts());
        return !shown.contains(QLatin1String("Measurement Data")) && !shown.contains(QLatin1String("FiberID1"));
    }, &where), qPrintable(where));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return state() == QLatin1String("APP_STATE_FSM_NO_INPUT_SIGNAL_STATE")
               && InstrumentRun::joined(run.texts()).contains(QLatin1String("NO SIGNAL"));
    }, 20000), qPrintable(state() + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-dark").arg(journey.tag));
}

// The laser source on the bench: the partner's power meter (its optics chosen, in-service
// measurement off, wavelength detection on, as its user would set it) sees the wavelength
// switched on here. One of the two sources deselected on the screen, Return switches the laser on
// (the process's /SOUR_ENAB_LSR, the radiation warning on screen) and the partner identifies that
// wavelength and reads this unit's level; Return again: off, and the partner's meter goes dark.
void sourceJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    Partner partner(run);
    QVERIFY2(partner.connected(), "no partner unit on the bench");
    QVERIFY2(partner.choose(QStringLiteral("bbpowfull")), "the partner's power meter does not measure");
    QVERIFY(partner.setValue(QStringLiteral("bbpowfull"), QStringLiteral("/INSR_SEL_MEAS_ENAB"), false));
    QVERIFY(partner.setValue(QStringLiteral("bbpowfull"), QStringLiteral("/AUTO_LMBD"), true));

    // 1310 nm deselected: only 1550 nm stays selected.
    auto selection = [&] { return variantsOf(run.value(app, QStringLiteral("/SOUR_ENAB_WLEN"))); };
    QVERIFY(tapShown(run, QStringLiteral("1310 nm")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        const QVariantList selected = selection();
        return selected.size() >= 2 && !selected[0].toBool() && selected[1].toBool();
    }, 10000), qPrintable(QVariant(selection()).toStringList().join(QLatin1Char(' '))));

    // The tap leaves the keys on the sources; Up goes to the light button.
    const QRegularExpression warning(QStringLiteral("^Caution!$"));
    QVERIFY(run.keys(QStringLiteral("Up Return")));
    QVERIFY2(InstrumentRun::waitFor([&] { return run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool(); }, 10000),
             "the laser did not come on");
    const QVariantList selected = selection();
    QVERIFY2(selected.size() >= 2 && !selected[0].toBool() && selected[1].toBool(),
             qPrintable(QVariant(selected).toStringList().join(QLatin1Char(' '))));
    QVERIFY2(!run.waitForText(warning, 5000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-laser-on").arg(journey.tag));
    // The partner identifies 1550 nm alone and reads this unit's level over the bench's 0 dB
    // fiber: the source's power (auto-lambda: its modulated level) as the meter's one wavelength.
    const double level = run.value(app, QStringLiteral("/SOUR_POW_WLEN2")).toDouble();
    QVERIFY2(level < 0.0 && level > -20.0, qPrintable(QString::number(level)));
    QVariantList reading;
    int identified = 0;
    const bool seen = InstrumentRun::waitFor([&] {
        reading = variantsOf(partner.value(QStringLiteral("bbpowfull"), QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValueComp")));
        // getValueComp: the wavelength and its status (1: identified)
        const QVariantList detected = variantsOf(
            partner.value(QStringLiteral("bbpowfull"), QStringLiteral("/WLEN_AUTO"), QStringLiteral("getValueComp")));
        identified = detected.value(1).toInt() == 1 ? detected.value(0).toInt() : 0;
        return identified == 1550 && reading.size() >= 2 && reading[1].toInt() == 1
               && qAbs(reading[0].toDouble() - level) < 0.05;
    }, 20000);
    QVERIFY2(seen, qPrintable(QStringLiteral("the partner reads %1 at %2 nm, the source gives %3 dBm")
                                  .arg(QVariant(reading).toStringList().join(QLatin1Char(' '))).arg(identified).arg(level)));

    QVERIFY(run.keys(QStringLiteral("Return")));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return !run.value(app, QStringLiteral("/SOUR_ENAB_LSR")).toBool()
               && !InstrumentRun::joined(run.texts()).contains(QLatin1String("Caution!"));
    }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(InstrumentRun::waitFor([&] {
        reading = variantsOf(partner.value(QStringLiteral("bbpowfull"), QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValueComp")));
        return reading.size() >= 2 && reading[1].toInt() == 2;
    }, 20000), qPrintable(QVariant(reading).toStringList().join(QLatin1Char(' '))));

    // No source left selected (a station may clear them all while wavelength identification is
    // on): no output is active and the screen says so. The user gets a source back from the
    // screen, by tapping the output and from the source selection page.
    const auto selectedCount = [&] { return run.value(app, QStringLiteral("/SOUR_ENAB_WLEN_NUMB")).toInt(); };
    const auto clearSources = [&] {
        QVERIFY2(run.call(app, QStringLiteral("/SOUR_ENAB_WLEN"), QStringLiteral("setValue"), {QVariant(QVariantList{false, false})})
                     .value(0).toBool(),
                 qPrintable(QStringLiteral("identification %1, changeable %2")
                                .arg(run.value(app, QStringLiteral("/AUTO_LMBD")).toBool())
                                .arg(run.value(app, QStringLiteral("/SOUR_ENAB_WLEN"), QStringLiteral("isChangeable")).toBool())));
        QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^No Output Selected$")), 10000).isEmpty(),
                 qPrintable(InstrumentRun::joined(run.texts())));
        QCOMPARE(run.value(app, QStringLiteral("/SOUR_ENAB_OUTP")).toInt(), 0);
    };
    const auto sourceBack = [&](const QString &where) {
        QVERIFY2(InstrumentRun::waitFor([&] {
            return selectedCount() == 1 && run.value(app, QStringLiteral("/SOUR_ENAB_OUTP")).toInt() == 1;
        }, 10000), qPrintable(where + QStringLiteral(": ") + InstrumentRun::joined(run.texts())));
    };
    clearSources();
    RETURN_IF_FAILED;
    CHECK_GRAB(run, QStringLiteral("journey-%1-no-output").arg(journey.tag));
    QVERIFY(tapShown(run, run.value(app, QStringLiteral("/SOUR_NAME_OUTP1")).toString()));
    sourceBack(QStringLiteral("the output tapped"));
    RETURN_IF_FAILED;
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^1310 nm$")), 10000).isEmpty()
                 && run.waitForText(QRegularExpression(QStringLiteral("^No Output Selected$")), 500).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    clearSources();
    RETURN_IF_FAILED;
    QVERIFY(run.keys(QStringLiteral("m")));
    QVERIFY(tapShown(run, QStringLiteral("Source Selection")));
    QVERIFY(tapShown(run, QStringLiteral("Source - 1550 nm")));
    sourceBack(QStringLiteral("the source selection page"));
    RETURN_IF_FAILED;
    QVERIFY(variantsOf(run.value(app, QStringLiteral("/SOUR_ENAB_WLEN"))).value(1).toBool());
    CHECK_GRAB(run, QStringLiteral("journey-%1-source-selection").arg(journey.tag));
}

// The power meter of the loss set's optics on the bench. With no light at its port the process
// reports under range and the screen says LOW. Then the partner's source lights its lasers (its
// user switches it on), in-service measurement is switched off here (More -> In-Service), and the
// meter detects the wavelength and shows the process's power, the partner's level; the bench's
// fiber then takes a known 5 dB more and the reading shown follows.
void powerMeterJob(InstrumentRun &run, const Journey &journey)
{
    const QString app = journey.app;
    QVariantList reading;
    // The process is asked after the screen showed LOW: a reading taken before the screen's
    // texts may be older than what they show (the first readings after the start are invalid,
    // and on a slow machine reading the texts takes long).
    bool low = false;
    const bool agreed = InstrumentRun::waitFor([&] {
        low = InstrumentRun::joined(run.texts()).contains(QLatin1String("LOW"));
        if (!low)
            return false;
        reading = variantsOf(run.value(app, QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValueComp")));
        // getValueComp: the value, its status (2: under range), the time.
        return reading.size() >= 2 && reading.at(1).toInt() == 2;
    }, 15000);
    QVERIFY2(low, qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(agreed, qPrintable(QStringLiteral("the screen shows LOW, the process: %1 elements, status %2")
                                    .arg(reading.size()).arg(reading.value(1).toString())));
    CHECK_GRAB(run, QStringLiteral("journey-%1-dark").arg(journey.tag));

    Partner partner(run);
    QVERIFY2(partner.connected(), "no partner unit on the bench");
    QVERIFY2(partner.choose(QStringLiteral("laser")), "the partner's laser source does not take the optics");
    QVERIFY(partner.setValue(QStringLiteral("laser"), QStringLiteral("/SOUR_ENAB_LSR"), true));
    QVERIFY2(openMenuEntry(run, QStringLiteral("More"), QStringLiteral("In-Service")),
             qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY2(InstrumentRun::waitFor([&] { return !run.value(app, QStringLiteral("/INSR_SEL_MEAS_ENAB")).toBool(); }, 5000),
             "in-service measurement stays on");
    QVERIFY(run.keys(QStringLiteral("b")));

    auto shownPower = [&](double *onBus) {
        return InstrumentRun::waitFor([&] {
            reading = variantsOf(run.value(app, QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("getValueComp")));
            *onBus = reading.value(0).toDouble();
            return reading.size() >= 2 && reading[1].toInt() == 1 && showsNumber(run.texts(), *onBus, 0.011);
        }, 20000);
    };
    double direct = qQNaN();
    QVERIFY2(shownPower(&direct), qPrintable(QStringLiteral("bus %1, screen: %2")
                                                 .arg(QVariant(reading).toStringList().join(QLatin1Char(' ')),
                                                      InstrumentRun::joined(run.texts()))));
    const int wavelength = run.value(app, QStringLiteral("/WLEN_AUTO")).toInt();
    QVERIFY2(wavelength == 1310 || wavelength == 1550, qPrintable(QString::number(wavelength)));
    // the partner's level at this wavelength, over the bench's 0 dB fiber
    const double sent = partner.value(QStringLiteral("laser"), wavelength == 1310 ? QStringLiteral("/SOUR_POW_WLEN1")
                                                                                   : QStringLiteral("/SOUR_POW_WLEN2")).toDouble();
    QVERIFY2(qAbs(direct - sent) < 0.05, qPrintable(QStringLiteral("%1 dBm sent, %2 dBm read").arg(sent).arg(direct)));
    CHECK_GRAB(run, QStringLiteral("journey-%1-partner-source").arg(journey.tag));

    // Fiber 2 carries the partner's light to this unit; the meter takes in both its lasers.
    for (const int nm : {1310, 1550})
        QCOMPARE(run.socketLine(QStringLiteral("fiberbench.sock"), QStringLiteral("attenuation 2 %1 5.0").arg(nm)),
                 QStringLiteral("OK"));
    double attenuated = qQNaN();
    QVERIFY2(InstrumentRun::waitFor([&] { return shownPower(&attenuated) && qAbs(direct - 5.0 - attenuated) < 0.1; }, 20000),
             qPrintable(QStringLiteral("%1 dBm, then %2 dBm; screen: %3").arg(direct).arg(attenuated)
                            .arg(InstrumentRun::joined(run.texts()))));

    // Stored (S, Return on the save page), and by remote command: the system's index books
    // both, with a verdict.
    const int storedBefore = run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size();
    QVERIFY(run.keys(QStringLiteral("s")));
    QVERIFY2(!run.waitForText(QRegularExpression(QStringLiteral("^FiberID")), 10000).isEmpty(),
             qPrintable(InstrumentRun::joined(run.texts())));
    QString where;
    QVERIFY2(pressOn(run, QStringLiteral("SaveDataInputDialog"), QStringLiteral("Return"), 10000, &where), qPrintable(where));
    QVERIFY2(InstrumentRun::waitFor([&] {
        return run.value(app, QStringLiteral("/STOR_NAMES"), QStringLiteral("getValues")).toStringList().size() > storedBefore;
    }, 10000), "nothing stored");
    const QString project = run.value(QStringLiteral("system"), QStringLiteral("/PROJ_NAME")).toString();
    QCOMPARE(run.remote(app, QStringLiteral(":STOR:WR"), {project, QStringLiteral("Remote1")}), QString());
    for (const QString &label : {QStringLiteral("FiberID1"), QStringLiteral("Remote1")}) {
        const QString booked = indexedVerdict(run, journey.app, label);
        QVERIFY2(booked == QLatin1String("PASS") || booked == QLatin1String("FAIL"), qPrintable(label + ": " + booked));
    }
}

// The stored-results table's columns: the table (More, Measurement Data) moved by Right to its
// right end, then TimeStamp (the last entry of "Shown Columns", the second entry of the table's
// More) switched off and on again by keys; the process's setting follows each press, and the
// Timestamp column the user switched on comes into view whole.
struct ColumnsJob
{
    QString more;   // the softkey of the views' menu
    QString flag;   // the process's setting of the time stamp column
    bool flagShows; // true: the setting is true while the column shows; false: while it is hidden

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        const QString app = journey.app;
        auto shown = [&] { return run.value(app, flag).toBool() == flagShows; };
        auto menuTitle = [&] {
            for (const ShownText &t : run.texts())
                if (t.name == QLatin1String("listMenuTitle"))
                    return t.text;
            return QString();
        };
        // The menu of the view: its softkey (or, while the softkeys are folded away, the menu key).
        QString why;
        auto openMore = [&](const QString &entry) { return openSoftkeyMenu(run, more, entry, &why); };
        QVERIFY2(shown(), qPrintable(flag));
        QVERIFY2(openMore(QStringLiteral("Measurement Data")), qPrintable(why));
        QVERIFY(tapShown(run, QStringLiteral("Measurement Data")));
        QVERIFY2(!run.waitForText(exactly(QStringLiteral("Fiber ID")), 10000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY2(tableAtRightEnd(run, QStringLiteral("Timestamp")), qPrintable(InstrumentRun::joined(run.texts())));

        QVERIFY2(openMore(QStringLiteral("Shown Columns")), qPrintable(why));
        QVERIFY(run.keys(QStringLiteral("Down Return")));
        QVERIFY2(InstrumentRun::waitFor([&] { return menuTitle() == QLatin1String("Shown Columns"); }, 5000),
                 qPrintable(InstrumentRun::joined(run.texts())));
        QStringList toLast;
        for (int i = 0; i < 15; ++i)
            toLast << QStringLiteral("Down");
        QVERIFY(run.keys(toLast.join(QLatin1Char(' ')) + QStringLiteral(" Return")));
        QVERIFY2(InstrumentRun::waitFor([&] { return !shown(); }, 10000), "TimeStamp not switched off");
        QVERIFY(run.keys(QStringLiteral("Return")));
        QVERIFY2(InstrumentRun::waitFor([&] { return shown(); }, 10000), "TimeStamp not switched on again");
        // B closes the column menu for More, and More.
        QVERIFY2(backTo(run, [&] { return menuTitle().isEmpty(); }, &why, 3), qPrintable(why));
        QVERIFY2(headerInView(run, QStringLiteral("Timestamp")), qPrintable(InstrumentRun::joined(run.texts())));
        QVERIFY(shown());
        CHECK_GRAB(run, QStringLiteral("journey-%1").arg(journey.tag));
    }
};

} // namespace

QList<Journey> meterJourneys()
{
    const QString dwdmContrast = QStringLiteral("NG-PON2 DWDM power values are drawn grey on pink (1.9:1)");
    const ColumnsJob storeTime{QStringLiteral("More"), QStringLiteral("/STOR_HIDE_TIME"), false};
    return {
        {QStringLiteral("pon"), config("CONFIG_PON"), QStringLiteral("PON"), 0,
         StoringMeterJob{meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("pon_drv"), QStringLiteral("1"), -17.37,
                               QStringLiteral("-70")),
                         QStringLiteral("1310")}},
        {QStringLiteral("poncust"), config("CONFIG_PONCUST_BBPOWOPT"), QStringLiteral("PONCUST"), 0,
         meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("pon_drv"), QStringLiteral("1"), -17.37, QStringLiteral("-70")),
         QString(), QStringLiteral("PON customer \"Pow:\" values are #666666 on a grey row (4.47:1)")},
        {QStringLiteral("bbpow"), config("CONFIG_PON_BBPOW"), QStringLiteral("BBPOW"), 1,
         StoringMeterJob{meter(QStringLiteral("/POW_DBM"), QStringLiteral("bbpow_drv"), QString(), -12.5, QStringLiteral("-80")),
                         QString(), true}},
        {QStringLiteral("xgpon"), config("CONFIG_XGPON_BBPOWOPT"), QStringLiteral("XGPON"), 0,
         // the XGS-PON upstream (1270 nm) lit, and shown on its own channel
         StoringMeterJob{meter(QStringLiteral("/POW_DBM_WLEN4"), QStringLiteral("xgpon_drv"), QStringLiteral("4"), -17.37,
                               QStringLiteral("-80")),
                         QStringLiteral("1270")}},
        {QStringLiteral("ngpon2"), config("CONFIG_NGPON2"), QStringLiteral("NGPON2"), 0,
         StoringMeterJob{meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("xgpon_drv"), QStringLiteral("1"), -17.37,
                               QStringLiteral("-80")),
                         QStringLiteral("1310")},
         QString(), QStringLiteral("NG-PON2 \"Pow:\" values are #666666 on a grey row (4.47:1)")},
        {QStringLiteral("ngpon2dwdm"), config("CONFIG_NGPON2DWDM"), QStringLiteral("NGPON2DWDM"), 0,
         DwdmStoringJob{meter(QStringLiteral("/POW_DBM_WLEN1"), QStringLiteral("xgpon_drv"), QStringLiteral("1"), -17.37,
                              QStringLiteral("-80"))},
         QString(), dwdmContrast},
        {QStringLiteral("ponextended"), config("CONFIG_PONEXTENDED", "fpga"), QStringLiteral("PONEXTENDED"), 0, ponExtendedJob},
        {QStringLiteral("loss"), config("CONFIG_KTV"), QStringLiteral("LOSS"), 0,
         LossJob{{}, {3.0, 3.0}, {QStringLiteral("PASS"), QStringLiteral("PASS")}}},
        // A fiber of 6.5 dB against the source's known level typed as the reference: within the
        // limit of 1310 nm, over that of 1550 nm.
        {QStringLiteral("lossover"), Environment{{"INSTR_CONFIG", "CONFIG_KTV"}, {"MCUSIM_FIBER_LOSS_DB", "6.5"}},
         QStringLiteral("LOSS"), 0, LossJob{{-3.0, -3.0}, {8.0, 5.0}, {QStringLiteral("PASS"), QStringLiteral("FAIL")}}},
        {QStringLiteral("powermeter"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("BBPOWFULL"), 2, powerMeterJob},
        {QStringLiteral("source"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("LASER"), 3, sourceJob},
        {QStringLiteral("returnloss"),
         Environment{{"INSTR_CONFIG", "CONFIG_KRV"}, {"MCUSIM_RETURN_LOSS_HEAD", "1"}, {"MCUSIM_REFLECTANCE_DB", "-20"}},
         QStringLiteral("RETURNLOSS"), 0, returnLossJob},
        // A column switched on in "Shown Columns" with the table at its right end, in each table.
        {QStringLiteral("pon-columns"), config("CONFIG_PON"), QStringLiteral("PON"), 0, storeTime},
        {QStringLiteral("poncust-columns"), config("CONFIG_PONCUST_BBPOWOPT"), QStringLiteral("PONCUST"), 0, storeTime},
        {QStringLiteral("bbpow-columns"), config("CONFIG_PON_BBPOW"), QStringLiteral("BBPOW"), 1, storeTime},
        {QStringLiteral("xgpon-columns"), config("CONFIG_XGPON_BBPOWOPT"), QStringLiteral("XGPON"), 0, storeTime},
        {QStringLiteral("ponextended-columns"), config("CONFIG_PONEXTENDED", "fpga"), QStringLiteral("PONEXTENDED"), 0,
         ColumnsJob{QStringLiteral("MORE"), QStringLiteral("/GUI_SHOW_STOR_TIME"), true}},
        {QStringLiteral("loss-columns"), config("CONFIG_KTV"), QStringLiteral("LOSS"), 0, storeTime},
        {QStringLiteral("returnloss-columns"), Environment{{"INSTR_CONFIG", "CONFIG_KRV"}, {"MCUSIM_RETURN_LOSS_HEAD", "1"}},
         QStringLiteral("RETURNLOSS"), 0, storeTime},
    };
}
