// The meters, the loss set, the source and return loss, walked from their tiles.
#include "journeysupport.h"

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

} // namespace

QList<Journey> meterJourneys()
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
        {QStringLiteral("returnloss"), Environment{{"INSTR_CONFIG", "CONFIG_KRV"}, {"MCUSIM_RETURN_LOSS_HEAD", "1"}},
         QStringLiteral("RETURNLOSS"), 0, opensOnly},
    };
}
