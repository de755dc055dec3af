#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "reportgenerator.h"
#include "resultfilecheck.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <tuple>

using MeasProcessTest::call;

namespace {
// The hand-over's bound on the wait for the previous holder (MeterHandOver::DefaultLimitMs).
const int MeterWaitLimitMs = 3000;
} // namespace

// MeasWattage as a process on the test's bus, with the simulated broadband head (device data
// written by sim/bbpowhead.py) and the system stand-in: power in dBm and watts with the
// wavelength correction, tones turned into wavelengths by the table, result files read back, and
// the hand-over of the meter group with the PON meter.
class tst_WattageProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void power_correctedByWavelength_data();
    void power_correctedByWavelength();
    void darkInput_underRangeAtEveryWavelength_data();
    void darkInput_underRangeAtEveryWavelength();
    void tone_matchedByTable_data();
    void tone_matchedByTable();
    void tone_changedWhileDetecting_data();
    void tone_changedWhileDetecting();
    void brokenReading_dropsThePower();
    void tables_referencePerWavelength();
    void tables_badValuesRefused_data();
    void tables_badValuesRefused();
    void calibration_intervalRule();
    void storage_writeAndReadBack();
    void storage_reportOfTheStoredFiles();
    void storage_badNamesRefused_data();
    void storage_badNamesRefused();
    void standby_stopsAndResumes();
    void handOver_withThePonMeter();
    void handOver_stuckHolderLeavesTheMeterReleased();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {})
    {
        return call("com.norv.wyx.app.bbpow", path, method, args);
    }
    bool set(const QString &path, const QVariant &value)
    {
        const QVariant answer = get(path, "setValue", {value});
        return answer.type() == QVariant::Bool && answer.toBool();
    }
    bool setDevData(const QString &path, int value)
    {
        return get(path, "setValue", {QVariant::fromValue(QDBusVariant(value))}).toBool();
    }
    QString command(const QString &header, const QStringList &params = {})
    {
        QVariantList args{header};
        for (int i = 0; i < 4; ++i)
            args << params.value(i);
        return call("com.norv.wyx.app.bbpow", "/MEAS_APPL_OBJ", "executeRemoteCommand", args).toString();
    }
    static QString control(const QString &command) { return KernelDriverSimulator::control("bbpow_drv " + command); }
    static int ticks() { return control("state").section(" ticks=", 1).section(' ', 0, 0).toInt(); }
    // Waits until two further cycles have run, so the last one saw the head's present state.
    static bool waitCycles()
    {
        const int until = ticks() + 2;
        return MeasProcessTest::waitFor([&] { return ticks() >= until; }, 15000);
    }
    QVariantList comp(const QString &path) { return get(path, "getValueComp").toList(); }
    QString log() const { return QString::fromUtf8(root.readFile("/var/log/MeasWattage.log")); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    StandInClient standIn;
    QProcess program;
    QProcess ponMeter;
};

void tst_WattageProcess::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    QCOMPARE(QProcess::execute("/usr/bin/python3", {BBPOWHEAD_SCRIPT, "--root", root.root()}), 0);
    QCOMPARE(QProcess::execute("/usr/bin/python3", {PONHEAD_SCRIPT, "--root", root.root()}), 0);
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(sim.start());
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(root.path("/var/log/MeasWattage.log"));
    QVERIFY(MeasProcessTest::startProgram(program, "MeasWattage"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.bbpow"));
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("bbpow"));
    QVERIFY(control("state").startsWith("holder=bbpow "));
    // The calibration block reached the head: ADC limits, three offsets, three ranges.
    QCOMPARE(control("devdata"), QString("1,60000,12,25,38,0,3,0"));
}

void tst_WattageProcess::cleanupTestCase()
{
    MeasProcessTest::stopProgram(ponMeter);
    MeasProcessTest::stopProgram(program);
}

void tst_WattageProcess::power_correctedByWavelength_data()
{
    QTest::addColumn<int>("wavelength");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("dbm");
    // Corrections 850: -0.4, 1310: 0.2, 1490: 0.4, 1550: 0.5, 1625: 0.6 dB; between them the line.
    QTest::newRow("calibrated 1310") << 1310 << -20.0 << -20.2;
    QTest::newRow("between 1310 and 1490") << 1400 << -20.0 << -20.3;
    QTest::newRow("below the table") << 820 << -5.0 << -5.0 + 0.4 + 30 * 0.5 / 450.0;
    QTest::newRow("middle range") << 1550 << -35.0 << -35.5;
}

void tst_WattageProcess::power_correctedByWavelength()
{
    QFETCH(int, wavelength);
    QFETCH(double, input);
    QFETCH(double, dbm);
    QCOMPARE(control("set tone 0"), QString("OK"));
    QCOMPARE(control(QString("set power %1").arg(input)), QString("OK"));
    QVERIFY(set("/AUTO_LMBD", false));
    QVERIFY(set("/SENS_WLEN_USER", wavelength));
    QCOMPARE(get("/SENS_WLEN").toInt(), wavelength);
    // (the level once the cycles after the change have evaluated it)
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] {
        return comp("/POW_DBM").value(1).toInt() == 1 && std::abs(comp("/POW_DBM").value(0).toDouble() - dbm) < 0.01;
    }, 15000);
    const QVariantList level = comp("/POW_DBM");
    QCOMPARE(level.value(1).toInt(), 1);
    QVERIFY2(std::abs(level.value(0).toDouble() - dbm) < 0.01, qPrintable(level.value(0).toString()));
    const double watt = comp("/POW_WATT").value(0).toDouble();
    QVERIFY2(std::abs(watt / (std::pow(10.0, dbm / 10.0) / 1000.0) - 1.0) < 0.01, qPrintable(QString::number(watt)));
    QVERIFY(set("/AUTO_LMBD", true));
}

// No light: the head reads its floor, which each wavelength's correction moves (850 nm: -0.4 dB
// lifts it to -59.60 dBm, above the -60 dBm limit); every wavelength says under range, and so
// do the results made from it. One count above the floor is a reading again.
void tst_WattageProcess::darkInput_underRangeAtEveryWavelength_data()
{
    QTest::addColumn<int>("wavelength");
    QTest::addColumn<double>("floor"); // dBm: the floor of range 3 (-60 dBm) less the correction
    QTest::newRow("850") << 850 << -59.6;
    QTest::newRow("1300") << 1300 << -60.1;
    QTest::newRow("1310") << 1310 << -60.2;
    QTest::newRow("1490") << 1490 << -60.4;
    QTest::newRow("1550") << 1550 << -60.5;
    QTest::newRow("1625") << 1625 << -60.6;
}

void tst_WattageProcess::darkInput_underRangeAtEveryWavelength()
{
    QFETCH(int, wavelength);
    QFETCH(double, floor);
    QCOMPARE(control("set tone 0"), QString("OK"));
    QVERIFY(set("/AUTO_LMBD", false));
    QVERIFY(set("/SENS_WLEN_USER", wavelength));
    QCOMPARE(control("set power -100"), QString("OK"));
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] {
        return comp("/POW_DBM").value(1).toInt() == 2 && std::abs(comp("/POW_DBM").value(0).toDouble() - floor) < 0.005;
    }, 15000);
    const QVariantList level = comp("/POW_DBM");
    QVERIFY2(std::abs(level.value(0).toDouble() - floor) < 0.005, qPrintable(level.value(0).toString()));
    QCOMPARE(level.value(1).toInt(), 2);
    for (const char *path : {"/POW", "/POW_DB", "/POW_WATT"})
        QVERIFY2(comp(path).value(1).toInt() == 2, path);
    // two counts on range 3: -57.0 dBm at the least, a reading in range
    QCOMPARE(control("set power -57"), QString("OK"));
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] { return comp("/POW_DBM").value(1).toInt() == 1 && comp("/POW").value(1).toInt() == 1; }, 15000);
    QCOMPARE(comp("/POW_DBM").value(1).toInt(), 1);
    QCOMPARE(comp("/POW").value(1).toInt(), 1);
    QVERIFY(set("/AUTO_LMBD", true));
}

void tst_WattageProcess::tone_matchedByTable_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("tone");       // -1: invalid
    QTest::addColumn<int>("wavelength"); // -1: invalid
    QTest::newRow("unmodulated") << 0 << 0 << -1;
    QTest::newRow("1013 Hz is the plain 1 kHz tone") << 1013 << 1000 << -1;
    QTest::newRow("360 Hz names 1310 nm") << 360 << -1 << 1310;
    QTest::newRow("600 Hz names 1370 nm") << 600 << -1 << 1370;
    QTest::newRow("580 Hz between two entries") << 580 << -1 << -1;
    QTest::newRow("2019 Hz is the last entry") << 2019 << 2000 << -1;
    QTest::newRow("2020 Hz matches nothing") << 2020 << -1 << -1;
    QTest::newRow("detector error") << -1 << -1 << -1;
}

void tst_WattageProcess::tone_matchedByTable()
{
    QFETCH(int, frequency);
    QFETCH(int, tone);
    QFETCH(int, wavelength);
    QVERIFY(set("/SENS_WLEN_USER", 1310));
    QCOMPARE(control("set power -10"), QString("OK"));
    QCOMPARE(control(QString("set tone %1").arg(frequency)), QString("OK"));
    // the tone and wavelength shown, -1 where they are invalid
    const auto shown = [&](const char *path) {
        const QVariantList value = comp(path);
        return value.value(1).toInt() != 0 ? value.value(0).toInt() : -1;
    };
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] {
        return shown("/TONE") == tone && shown("/WLEN_AUTO") == wavelength
               && get("/SENS_WLEN").toInt() == (wavelength > 0 ? wavelength : 1310);
    }, 15000);
    const QVariantList t = comp("/TONE");
    const QVariantList w = comp("/WLEN_AUTO");
    QCOMPARE(t.value(1).toInt() != 0 ? t.value(0).toInt() : -1, tone);
    QCOMPARE(w.value(1).toInt() != 0 ? w.value(0).toInt() : -1, wavelength);
    QCOMPARE(get("/AUTO_LMBD_DTCT").toBool(), wavelength > 0);
    // A detected wavelength becomes the one the measurement uses, with the table growing by it.
    QCOMPARE(get("/SENS_WLEN").toInt(), wavelength > 0 ? wavelength : 1310);
    if (wavelength > 0)
        QVERIFY(get("/SENS_WLEN_TBL", "isKeyAvailable", {QString::number(wavelength)}).toBool());

    // Below the least power for tones nothing is decoded, whatever the head reports.
    QCOMPARE(control("set power -45"), QString("OK"));
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] {
        return comp("/TONE").value(1).toInt() == 0 && comp("/WLEN_AUTO").value(1).toInt() == 0 && get("/SENS_WLEN").toInt() == 1310;
    }, 15000);
    QCOMPARE(comp("/TONE").value(1).toInt(), 0);
    QCOMPARE(comp("/WLEN_AUTO").value(1).toInt(), 0);
    QCOMPARE(get("/SENS_WLEN").toInt(), 1310);
    QCOMPARE(control("set tone 0"), QString("OK"));
}

// A source that changes its tone while the meter detects: the newly named wavelength is the one the
// measurement uses, with that wavelength's reference, threshold and correction (the user's
// wavelength 1550 nm is neither of them).
void tst_WattageProcess::tone_changedWhileDetecting_data()
{
    QTest::addColumn<QList<int>>("tones"); // Hz, one after the other without a pause in detection
    QTest::addColumn<int>("wavelength");   // nm the last tone names
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("dbm"); // -20 dBm at the input, corrected for that wavelength
    QTest::newRow("1310 then 1370") << QList<int>{360, 600} << 1370 << -6.0 << -31.0 << -20.0 - 0.2 - 60 * 0.2 / 180;
    QTest::newRow("1370 then 1310") << QList<int>{600, 360} << 1310 << -3.5 << -30.0 << -20.2;
    QTest::newRow("1310, 1370, 1310") << QList<int>{360, 600, 360} << 1310 << -3.5 << -30.0 << -20.2;
}

void tst_WattageProcess::tone_changedWhileDetecting()
{
    QFETCH(QList<int>, tones);
    QFETCH(int, wavelength);
    QFETCH(double, reference);
    QFETCH(double, threshold);
    QFETCH(double, dbm);
    QCOMPARE(control("set tone 0"), QString("OK"));
    QCOMPARE(control("set power -20"), QString("OK"));
    QVERIFY(set("/AUTO_LMBD", false));
    for (const auto &row : {std::make_tuple(1310, -3.5, -30.0), std::make_tuple(1370, -6.0, -31.0)}) {
        QVERIFY(set("/SENS_WLEN_USER", std::get<0>(row)));
        QVERIFY(set("/SENS_POW_REF", std::get<1>(row)));
        QVERIFY(set("/SENS_THRS_PASS", std::get<2>(row)));
    }
    QVERIFY(set("/SENS_WLEN_USER", 1550));
    QVERIFY(set("/SENS_POW_REF", -1.0));
    QVERIFY(set("/AUTO_LMBD", true));
    QVERIFY(waitCycles());
    for (int f : tones) {
        QCOMPARE(control(QString("set tone %1").arg(f)), QString("OK"));
        QVERIFY(waitCycles());
        // (the tone's wavelength detected and measured with)
        const int named = f == 360 ? 1310 : 1370;
        QVERIFY2(MeasProcessTest::waitFor([&] {
                     return get("/AUTO_LMBD_DTCT").toBool() && comp("/WLEN_AUTO").value(0).toInt() == named
                            && get("/SENS_WLEN").toInt() == named;
                 }, 15000),
                 qPrintable(QString("%1 Hz: %2 nm detected").arg(f).arg(comp("/WLEN_AUTO").value(0).toInt())));
    }
    // (the level of a cycle at the detected wavelength)
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] { return std::abs(comp("/POW_DBM").value(0).toDouble() - dbm) < 0.01; }, 15000);
    QCOMPARE(comp("/WLEN_AUTO").value(0).toInt(), wavelength);
    QCOMPARE(get("/SENS_WLEN").toInt(), wavelength);
    QCOMPARE(get("/SENS_POW_REF").toDouble(), reference);
    QCOMPARE(get("/SENS_THRS_PASS").toDouble(), threshold);
    const QVariantList level = comp("/POW_DBM");
    QVERIFY2(std::abs(level.value(0).toDouble() - dbm) < 0.01, qPrintable(level.value(0).toString()));
    const QVariantList relative = comp("/POW_DB");
    QVERIFY2(std::abs(relative.value(0).toDouble() - (dbm - reference)) < 0.01, qPrintable(relative.value(0).toString()));

    // The tone gone, the user's wavelength is back with its own reference.
    QCOMPARE(control("set tone 0"), QString("OK"));
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] { return get("/SENS_WLEN").toInt() == 1550; }, 15000);
    QCOMPARE(get("/SENS_WLEN").toInt(), 1550);
    QCOMPARE(get("/SENS_POW_REF").toDouble(), -1.0);
    QVERIFY(set("/AUTO_LMBD", false));
    for (int w : {1310, 1370, 1550}) {
        QVERIFY(set("/SENS_WLEN_USER", w));
        QVERIFY(set("/SENS_POW_REF", 0.0));
        QVERIFY(set("/SENS_THRS_PASS", 0.0));
    }
    QVERIFY(set("/AUTO_LMBD", true));
}

void tst_WattageProcess::brokenReading_dropsThePower()
{
    // A failed read gives range 0, which has no gain: the power is dropped, not computed.
    QCOMPARE(control("set reading 0 1000"), QString("OK"));
    QVERIFY(waitCycles());
    MeasProcessTest::waitFor([&] { return comp("/POW_DBM").value(1).toInt() == 0 && comp("/POW").value(1).toInt() == 0; }, 15000);
    QCOMPARE(comp("/POW_DBM").value(1).toInt(), 0);
    QCOMPARE(comp("/POW").value(1).toInt(), 0);
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString("Parser Error: -221"));
    QCOMPARE(control("clear reading"), QString("OK"));
    QVERIFY(waitCycles());
    QVERIFY(MeasProcessTest::waitFor([&] { return comp("/POW_DBM").value(1).toInt() == 1; }, 15000));
}

void tst_WattageProcess::tables_referencePerWavelength()
{
    QVERIFY(set("/AUTO_LMBD", false));
    QVERIFY(set("/SENS_WLEN_USER", 1310));
    QVERIFY(set("/SENS_POW_REF", -3.5));
    QVERIFY(set("/SENS_WLEN_USER", 1550));
    QVERIFY(set("/SENS_POW_REF", -7.25));
    QVERIFY(set("/SENS_WLEN_USER", 1310));
    QCOMPARE(get("/SENS_POW_REF").toDouble(), -3.5);
    // A wavelength new to the table joins it with reference and threshold 0.
    QVERIFY(set("/SENS_WLEN_USER", 1333));
    QVERIFY(get("/SENS_WLEN_TBL", "isKeyAvailable", {"1333"}).toBool());
    QCOMPARE(get("/SENS_POW_REF").toDouble(), 0.0);
    QCOMPARE(get("/SENS_WLEN_TBL_REF", "getValue", {"1333"}).toDouble(), 0.0);
    // Removing the user's wavelength moves it to the first remaining one.
    QVERIFY(get("/SENS_WLEN_TBL", "removeItem", {"1333"}).toInt() >= 0);
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/SENS_WLEN_USER").toInt() != 1333; }, 5000));
    QVERIFY(get("/SENS_WLEN_TBL", "isKeyAvailable", {get("/SENS_WLEN_USER").toString()}).toBool());
    QVERIFY(set("/SENS_WLEN_USER", 1550));
    QCOMPARE(get("/SENS_POW_REF").toDouble(), -7.25);
    QVERIFY(set("/SENS_POW_REF", 0.0));
    QVERIFY(set("/AUTO_LMBD", true));
}

void tst_WattageProcess::tables_badValuesRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("table key above the meter's range") << "/SENS_WLEN_TBL" << QVariantList{"5000", 5000};
    QTest::newRow("table key not a number") << "/SENS_WLEN_TBL" << QVariantList{"13x0", 1310};
    QTest::newRow("reference NaN") << "/SENS_POW_REF" << QVariantList{std::nan("")};
    QTest::newRow("threshold infinite") << "/SENS_THRS_PASS" << QVariantList{HUGE_VAL};
}

void tst_WattageProcess::tables_badValuesRefused()
{
    QFETCH(QString, path);
    QFETCH(QVariantList, args);
    const QString before = get(path, "getString").toString();
    const QVariant answer = get(path, "setValue", args);
    QVERIFY(!(answer.type() == QVariant::Bool && answer.toBool()));
    QCOMPARE(get(path, "getString").toString(), before);
    QVERIFY(std::isfinite(get("/SENS_POW_REF").toDouble()));
}

void tst_WattageProcess::calibration_intervalRule()
{
    QVERIFY(setDevData("/DEV_DATA_MEAS_UPD_TIME", 1001));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return log().contains("Measurement cycle time out of range: 1001"); }, 5000));
    QVERIFY(waitCycles());
    QVERIFY(setDevData("/DEV_DATA_MEAS_UPD_TIME", 1000));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(setDevData("/DEV_DATA_MEAS_UPD_TIME", 300));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(!log().contains("Measurement cycle time out of range: 1000"));
    QVERIFY(waitCycles());
}

void tst_WattageProcess::storage_writeAndReadBack()
{
    QCOMPARE(control("set power -10"), QString("OK"));
    QVERIFY(set("/AUTO_LMBD", false));
    QVERIFY(set("/SENS_WLEN_USER", 1550));
    QVERIFY(set("/SENS_POW_UNIT", 1));
    // stored once a cycle has measured -10 dBm at 1550 nm
    QVERIFY(waitCycles());
    QVERIFY(MeasProcessTest::waitFor([&] {
        return get("/SENS_WLEN").toInt() == 1550 && comp("/POW_DBM").value(1).toInt() == 1
               && std::abs(comp("/POW_DBM").value(0).toDouble() + 10.5) < 0.005;
    }, 15000));
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P1/Meter.000007.pow", "old"));
    QCOMPARE(command(":STOR:WR", {"P1", "Meter"}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    const QString path = "/norv/datafs/external/storage/P1/Meter.000008.pow";
    QVERIFY(QFile::exists(root.path(path)));
    const QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
    const int body = lines.indexOf("/SENS_WLEN");
    QVERIFY(body > 0);
    QCOMPARE(lines.mid(body, 14), (QStringList{"/SENS_WLEN", "1550", "/SENS_POW_UNIT", "Watt", "/SENS_MEAS_MODE",
                                               "Absolute", "/SENS_POW_REF", "0", "/SENS_THRS_PASS", "0", "/AUTO_LMBD",
                                               "0", "/AUTO_LMBD_DTCT", "0"}));
    const QStringList dbm = lines.value(lines.indexOf("/POW_DBM") + 1).split(',');
    QCOMPARE(dbm.size(), 3);
    QCOMPARE(dbm.value(0), QString("-10.5"));
    QCOMPARE(dbm.value(1), QString("1"));
    QCOMPARE(lines.value(lines.indexOf("/TONE") + 1).split(',').value(0), QString("0"));
    // Below the threshold of 0 dBm: FAIL, valid.
    QCOMPARE(lines.value(lines.indexOf("/POW_THRS_EVAL") + 1).split(',').mid(0, 3), (QStringList{"1", "FAIL", "1"}));
    // ... and so is the header's test result.
    const QString mismatch = ResultFileCheck::verdictMismatch(lines, "/POW_THRS_EVAL");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The immediate store always writes the same file and leaves the project alone.
    QCOMPARE(command(":STOR:IMM"), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    QVERIFY(root.readFile("/var/tmp/bbpow_imm.000001.pow").contains("/POW_WATT\n"));
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/P1/Meter.000009.pow")));

    // A result file that cannot be opened is reported to the requester.
    QVERIFY(QFile::remove(root.path("/var/tmp/bbpow_imm.000001.pow")));
    QVERIFY(root.mkpath("/var/tmp/bbpow_imm.000001.pow"));
    QCOMPARE(command(":STOR:IMM"), QString("Parser Error: -100"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QVERIFY(QDir(root.path("/var/tmp")).rmdir("bbpow_imm.000001.pow"));
    QCOMPARE(command(":STOR:IMM"), QString());

    const QString record = command(":STOR:RD?", {"P1", "Meter", "000008"});
    QVERIFY2(record.startsWith("APPNAME,bbpow;"), qPrintable(record));
    QVERIFY2(record.contains(";/SENS_WLEN,1550;"), qPrintable(record));
    QVERIFY2(record.contains(";/POW_DBM,-10.5,1,"), qPrintable(record));
    QVERIFY(set("/SENS_POW_UNIT", 0));
    QVERIFY(set("/AUTO_LMBD", true));
}

// The report of the stored results, built as the GUI's report builds it: the names from the
// process's list of stored results, each result read back with ":STOR:RD?".
void tst_WattageProcess::storage_reportOfTheStoredFiles()
{
    // Two more results: a plain 1 kHz tone, and a tone that names 1550 nm (detected, no tone).
    QCOMPARE(control("set power -10"), QString("OK"));
    for (const auto &result : {qMakePair(QString("Tone"), 1013), qMakePair(QString("Lambda"), 1343)}) {
        QCOMPARE(control(QString("set tone %1").arg(result.second)), QString("OK"));
        QVERIFY(waitCycles());
        // (the plain tone shown, or the wavelength it names detected)
        const bool lambda = result.first == "Lambda";
        MeasProcessTest::waitFor([&] {
            return lambda ? get("/AUTO_LMBD_DTCT").toBool()
                          : comp("/TONE").value(1).toInt() != 0 && comp("/TONE").value(0).toInt() == 1000;
        }, 15000);
        QCOMPARE(get("/AUTO_LMBD_DTCT").toBool(), lambda);
        QCOMPARE(command(":STOR:WR", {"P1", result.first}), QString());
        QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    }
    QCOMPARE(control("set tone 0"), QString("OK"));

    const QStringList names = get("/STOR_NAMES", "getValues").toStringList();
    for (const char *name : {"Meter.000008", "Tone.000001", "Lambda.000001"})
        QVERIFY2(names.contains(name), qPrintable(names.join('|')));
    ReportGenerator generator({"BBPOW"});
    generator.setApplicationName("Broadband meter");
    generator.setProjectName("P1");
    generator.setStorageNames(names);
    generator.setDate(17, 12, 2026);
    generator.generateHTMLFile({"BBPOW"}, "Span");
    const QString html = QString::fromLatin1(root.readFile("/norv/datafs/external/BBPOW/reports/Span/index.html"));
    // Every cell read from the file's own keys: powers, reference, verdict, limit, auto lambda, tone.
    const auto row = [&html](const QString &name, const QString &autoLambda, const QString &tone) {
        const QString cells = "<tr><td>" + name + "</td><td>1550</td><td>-10.50</td><td>89.13 uW</td><td>-10.50</td>"
                              "<td>+00.00</td><td>FAIL</td><td>+00.00</td><td>" + autoLambda + "</td><td>" + tone
                              + "</td><td></td><td>";
        const int at = html.indexOf(cells);
        // the time stamp cell holds a time
        return at >= 0 && html.mid(at + cells.size(), 3) != "--<";
    };
    const QString body = html.mid(html.indexOf("<tbody>"));
    QVERIFY2(row("Meter", "--", "CW"), qPrintable(body));
    QVERIFY2(row("Tone", "--", "1.0 kHz"), qPrintable(body));
    QVERIFY2(row("Lambda", "detected", "--"), qPrintable(body));
}

void tst_WattageProcess::storage_badNamesRefused_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << ".." << "Meter";
    QTest::newRow("name with a slash") << "P1" << "../../x";
    QTest::newRow("name with a line break") << "P1" << "a\nb";
    QTest::newRow("no such project") << "P9" << "Meter";
}

void tst_WattageProcess::storage_badNamesRefused()
{
    QFETCH(QString, project);
    QFETCH(QString, name);
    const QStringList before = QDir(root.path("/norv/datafs/external")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(command(":STOR:WR", {project, name}).startsWith("Parser Error: "));
    QVERIFY(waitCycles());
    QCOMPARE(QDir(root.path("/norv/datafs/external")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
}

void tst_WattageProcess::standby_stopsAndResumes()
{
    auto counter = [](const QString &name) { return control("state").section(" " + name + "=", 1).section(' ', 0, 0).toInt(); };
    const int standby = counter("standby");
    const int resume = counter("resume");
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QCOMPARE(counter("standby"), standby + 1);
    // The setups are stored for the way back.
    bool stored = false;
    const QDir settings(root.path("/norv/datafs/external/BBPOW/settings"));
    for (const QString &file : settings.entryList(QDir::Files))
        stored = stored || root.readFile("/norv/datafs/external/BBPOW/settings/" + file).contains("/SENS_WLEN_TBL_REF");
    QVERIFY(stored);
    const int stopped = ticks();
    QTest::qWait(1000);
    QCOMPARE(ticks(), stopped);
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QCOMPARE(counter("resume"), resume + 1);
    QVERIFY(waitCycles());
}

void tst_WattageProcess::handOver_withThePonMeter()
{
    // The PON meter starts and claims the group; the broadband meter stops and lets go.
    ponMeter.setProcessChannelMode(QProcess::MergedChannels);
    ponMeter.setStandardOutputFile(root.path("/var/log/MeasPonWatt.log"));
    QVERIFY(MeasProcessTest::startProgram(ponMeter, "MeasPonWatt"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.pon"));
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder= "); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return call("com.norv.wyx.app.pon", "/MEAS_ACT", "getValue").toBool(); }, 10000));
    QCOMPARE(comp("/POW_DBM").value(1).toInt(), 0);
    QCOMPARE(command(":CAL:DATA:ACT"), QString("Parser Error: -100"));
    // No cycle runs, and setting changes no longer reach the head...
    const int ticksReleased = ticks();
    QVERIFY(set("/RANG_AUTO", false));
    QTest::qWait(1000);
    QCOMPARE(ticks(), ticksReleased);
    QVERIFY(control("state").contains(" auto=1 "));
    // The broadband meter's screen becomes visible: the group comes back.
    QVERIFY(standIn.call("/APP_ID_VSBL", "setValue", {"BBPOW"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=bbpow "); }, 10000));
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("bbpow"));
    QVERIFY(MeasProcessTest::waitFor([&] { return !call("com.norv.wyx.app.pon", "/MEAS_ACT", "getValue").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return comp("/POW_DBM").value(1).toInt() != 0; }, 10000));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    // ...until the head is this meter's again.
    QVERIFY(control("state").contains(" auto=0 "));
    QVERIFY(set("/RANG_AUTO", true));
    QVERIFY(control("state").contains(" auto=1 "));
}

void tst_WattageProcess::handOver_stuckHolderLeavesTheMeterReleased()
{
    // The PON meter takes the group; then a holder that never lets go of the broadband head.
    QVERIFY(standIn.call("/APP_ID_VSBL", "setValue", {"PON"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder= "); }, 10000));
    QCOMPARE(control("set holder stuck"), QString("OK"));
    QVERIFY(standIn.call("/APP_ID_VSBL", "setValue", {"BBPOW"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString() == "bbpow"; }, 10000));
    // The process stays responsive while it waits, and after the bound it stays released.
    QCOMPARE(get("/SENS_WLEN_USER").toInt() > 0, true);
    QTest::qWait(MeterWaitLimitMs + 1500);
    QVERIFY(control("state").startsWith("holder=stuck "));
    QVERIFY(!get("/MEAS_ACT").toBool());
    QCOMPARE(comp("/POW_DBM").value(1).toInt(), 0);
    // Once the holder is free and the group is handed out again, it measures.
    QCOMPARE(control("set holder"), QString("OK"));
    QVERIFY(standIn.call("/SHRD_RSC", "setValue", {"HW_METER", "pon"}).toBool());
    QVERIFY(standIn.call("/SHRD_RSC", "setValue", {"HW_METER", "bbpow"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=bbpow "); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MEAS_ACT").toBool(); }, 10000));
}

QTEST_GUILESS_MAIN(tst_WattageProcess)
#include "tst_wattageprocess.moc"
