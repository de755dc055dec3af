#include "commandstubs.h"
#include "headmetertest.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

using HeadMeterTest::control;
using MeasProcessTest::call;

// MeasNg2Dwdm as a process on the test's bus, with the simulated five-channel head (device data
// and factory sets written by sim/xgponhead.py --app ngpon2dwdm) and the system stand-in: the
// channel plan of the TWDM downstream channels, the crosstalk corrections against values worked
// out here from the rules, evaluation by position, and the result file with every line.
class tst_Ng2DwdmProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_channelPlanAndDefaults();
    void crosstalk_data();
    void crosstalk();
    void evaluation_byPosition();
    void allocation_data();
    void allocation();
    void storage_oneFileWithEveryLine();
    void log_onlyTheMetersOwnLines();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {})
    {
        return call("com.norv.wyx.app.ngpon2dwdm", path, method, args);
    }
    QString command(const QString &header, const QStringList &params = {})
    {
        return HeadMeterTest::command("com.norv.wyx.app.ngpon2dwdm", header, params);
    }
    void waitCycles(int count) { QVERIFY(HeadMeterTest::waitCycles(count)); }
    void setLevels(const QVector<double> &levels);
    QString log() const { return QString::fromUtf8(root.readFile("/var/log/MeasNg2Dwdm.log")); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    StandInClient standIn;
    QProcess program;
};

namespace {
const double acf[6] = {0, 0.5, 0.3, 0.2, 0.4, 0.1};
const double powMin = -60.0;
// Wavelength in nm of a frequency in THz (c = 299792458 m/s), to two decimals.
double nm(double thz)
{
    return std::round(299792458.0 / (thz * 1e12) * 1e9 * 100) / 100;
}

// The corrections worked out from the rules: each downstream line j = 2..5 against the sum of its
// neighbours' light attenuated by the pair's level difference (a lowered line enters the later
// sums lowered), then line 1 against the strongest downstream line.
QVector<double> corrected(QVector<double> p)
{
    auto diff = [](int j, int k) {
        const int lo = qMin(j, k), hi = qMax(j, k);
        const QMap<int, double> d{{23, 35.0}, {24, 30.0}, {25, 35.0}, {34, 35.0}, {35, 30.0}, {45, 30.0}};
        return d.value(lo * 10 + hi);
    };
    for (int j = 2; j <= 5; ++j) {
        double sum = 0.0;
        for (int k = 2; k <= 5; ++k)
            if (k != j)
                sum += std::pow(10.0, p[k] / 10) * std::pow(10.0, -diff(j, k) / 10);
        const double low = powMin - 0.03;
        if (10 * std::log10(sum) >= p[j] && p[j] > low)
            p[j] = low;
    }
    int k = 2;
    for (int i = 3; i <= 5; ++i)
        if (p[i] > p[k])
            k = i;
    if (p[k] > 40.0 + powMin && p[k] - p[1] > 40.0)
        p[1] = powMin - 0.03;
    return p;
}
} // namespace

void tst_Ng2DwdmProcess::setLevels(const QVector<double> &levels)
{
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(control(HeadMeterTest::readingFor(n, levels[n], acf[n])), QString("OK"));
    // The readings' levels with their corrections, once a cycle has evaluated them (the checks
    // after it tell which line differs when they do not come).
    waitCycles(1);
    const QVector<double> expected = corrected(levels);
    MeasProcessTest::waitFor([&] {
        for (int n = 1; n <= 5; ++n)
            if (!(std::fabs(get(QString("/POW_DBM_WLEN%1").arg(n)).toDouble() - expected[n]) < 0.02))
                return false;
        return true;
    }, 15000);
}

void tst_Ng2DwdmProcess::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    QStringList args{XGPONHEAD_SCRIPT, "--root", root.root(), "--app", "ngpon2dwdm"};
    for (int n = 1; n <= 5; ++n)
        args << "--set" << QString("acfW%1=%2").arg(n).arg(acf[n]);
    QCOMPARE(QProcess::execute("/usr/bin/python3", args), 0);
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(sim.start());
    QCOMPARE(control("set cycle 100"), QString("OK"));
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(root.path("/var/log/MeasNg2Dwdm.log"));
    QVERIFY(MeasProcessTest::startProgram(program, "MeasNg2Dwdm"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.ngpon2dwdm"));
}

// The DWDM meter writes its own "(DEV)" lines, none of the NG-PON2 meter's: nothing at start,
// standby and resume; a calibration update that starts the tick again, and one refused while
// another meter holds the head, name the operation.
void tst_Ng2DwdmProcess::log_onlyTheMetersOwnLines()
{
    const auto status = [this] { return get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(); };
    standIn.emitSystemSignal("standbyRequested");
    QVERIFY(MeasProcessTest::waitFor([&] { return status() == "ReadyForStandby"; }, 10000));
    standIn.emitSystemSignal("resumeFromStandby");
    QVERIFY(MeasProcessTest::waitFor([&] { return status() == "Running"; }, 10000));
    waitCycles(1);
    int from = log().size();
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY2(log().mid(from).contains("(DEV) virtual void MeasNgpon2Dwdm::actCalibrationData() : Restart measurement timer."),
             qPrintable(log().mid(from)));
    QCOMPARE(control("set holder ngpon2"), QString("OK"));
    from = log().size();
    QCOMPARE(command(":CAL:DATA:ACT"), QString("Parser Error: -100"));
    QVERIFY2(log().mid(from).contains("(DEV) static void MeasNgpon2Dwdm::calDataAct() : Hardware access is not allowed"),
             qPrintable(log().mid(from)));
    QCOMPARE(control("set holder ngpon2dwdm"), QString("OK"));
    const QString whole = log();
    for (const char *line : {"measurement interval:", "starts measurement timer.", "Actualize the calibration data",
                             "resumeFromStandby()", "\nHardware access is not allowed"})
        QVERIFY2(!whole.contains(line), line);
}

void tst_Ng2DwdmProcess::cleanupTestCase()
{
    MeasProcessTest::stopProgram(program);
}

void tst_Ng2DwdmProcess::startup_channelPlanAndDefaults()
{
    QVERIFY(control("state").startsWith("holder=ngpon2dwdm "));
    QVERIFY(control("state").contains(" enable=11111 "));
    // TWDM downstream 187.8, 187.7, 187.6, 187.5 THz on lines 2, 4, 5, 3 (allocation 2,4,5,3).
    const QString expected = QString("SENS_WLEN1:%1-US ONT/SENS_WLEN2:%2-DS OLT 1/SENS_WLEN3:%3-DS OLT 4/"
                                     "SENS_WLEN4:%4-DS OLT 2/SENS_WLEN5:%5-DS OLT 3")
                                 .arg(nm(195.3), 0, 'f', 2).arg(nm(187.8), 0, 'f', 2).arg(nm(187.5), 0, 'f', 2)
                                 .arg(nm(187.7), 0, 'f', 2).arg(nm(187.6), 0, 'f', 2);
    QCOMPARE(get("/CHAN_WLEN_INFO").toString(), expected);
    QCOMPARE(QString::number(nm(187.8), 'f', 2), QString("1596.34"));
    QCOMPARE(get("/SENS_WLEN3").toDouble(), 1598.89);
    // Zero level differences get their defaults, written back.
    QCOMPARE(get("/DEV_DATA_FTTX_LEV_DIFF_WL23").toDouble(), 35.0);
    QCOMPARE(get("/DEV_DATA_FTTX_LEV_DIFF_WL45").toDouble(), 30.0);
    QCOMPARE(get("/DEV_DATA_FTTX_LEV_DIFF_WL13").toDouble(), 40.0);
    QCOMPARE(get("/SENS_THRS_INFO").toString(), QString("2.1 - 2026-11-30"));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("NG-PON2.FDH"));
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), QString("PassFail"));
    QCOMPARE(get("/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QString("MeasNGPON2DWDM / Version: 01.00"));
    QCOMPARE(command(":SENS:THRS:SAVE", {"x"}), QString("Parser Error: -113")); // no such command here
}

void tst_Ng2DwdmProcess::crosstalk_data()
{
    QTest::addColumn<QVector<double>>("levels"); // lines 1..5 (index 0 unused)
    QTest::newRow("no crosstalk") << QVector<double>{0, -20, -12, -13, -14, -15};
    QTest::newRow("line 3 under two neighbours") << QVector<double>{0, -20, -10, -45, -10, -10};
    QTest::newRow("line 3 above their light") << QVector<double>{0, -20, -10, -38, -10, -10};
    QTest::newRow("line 2 lowered first") << QVector<double>{0, -20, -44, -10, -12, -40};
    QTest::newRow("line 1 under the strongest") << QVector<double>{0, -55, -10, -20, -12, -13};
    QTest::newRow("line 1 within 40 dB") << QVector<double>{0, -45, -10, -20, -12, -13};
}

void tst_Ng2DwdmProcess::crosstalk()
{
    QFETCH(QVector<double>, levels);
    setLevels(levels);
    const QVector<double> expected = corrected(levels);
    for (int n = 1; n <= 5; ++n) {
        const double shown = get(QString("/POW_DBM_WLEN%1").arg(n)).toDouble();
        QVERIFY2(std::fabs(shown - expected[n]) < 0.02,
                 qPrintable(QString("line %1: %2, expected %3").arg(n).arg(shown).arg(expected[n])));
    }
}

void tst_Ng2DwdmProcess::evaluation_byPosition()
{
    // Set NG-PON2.FDH: over -8, pass -24 - n/2, warn -26 - n/2 for line n.
    setLevels({0, -20, -10, -20, -27.5, -40});
    const auto verdictsAre = [&](const QVector<int> &wanted) { // lines 1, 2, 4, 5 and the overall result
        const QVector<int> shown{get("/POW_THRS_EVAL_WLEN1").toInt(), get("/POW_THRS_EVAL_WLEN2").toInt(),
                                 get("/POW_THRS_EVAL_WLEN4").toInt(), get("/POW_THRS_EVAL_WLEN5").toInt(),
                                 get("/TEST_RSLT").toInt()};
        return shown == wanted;
    };
    MeasProcessTest::waitFor([&] { return verdictsAre({1, 1, 2, 3, 1}); }, 15000);
    QCOMPARE(get("/POW_THRS_EVAL_WLEN1").toInt(), 1);
    QCOMPARE(get("/POW_THRS_EVAL_WLEN2").toInt(), 1);
    QCOMPARE(get("/POW_THRS_EVAL_WLEN4").toInt(), 2);
    QCOMPARE(get("/POW_THRS_EVAL_WLEN5").toInt(), 3);
    QCOMPARE(get("/TEST_RSLT").toInt(), 1);
    // Downstream channel 3 (line 5) and 2 (line 4) not judged: PASS overall.
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 2}).toBool());
    const auto status = [&](const QString &path) { return get(path, "getValueComp").toList().value(2).toInt(); };
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return status("/POW_THRS_EVAL_WLEN5") == 0 && get("/TEST_RSLT").toInt() == 0; },
                                      15000),
             qPrintable(QString("line 5 %1, overall %2").arg(status("/POW_THRS_EVAL_WLEN5")).arg(get("/TEST_RSLT").toInt())));
    // Clearing the last selected channel brings channel 1 back.
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(false)), 0, 3}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/DS_CHAN_EVAL_SEL", "getValue", {0, 0}).toList().value(0).toBool(); },
                                     5000));
    // Anywhere: the levels go on, nothing is judged.
    QVERIFY(get("/THRS_LCTN", "setValue", {3}).toBool());
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), QString("Absolute"));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("NG-PON2.Anywhere"));
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return status("/POW_THRS_EVAL_WLEN1") == 0 && status("/TEST_RSLT") == 0; }, 15000),
             qPrintable(QString("line 1 %1, overall %2").arg(status("/POW_THRS_EVAL_WLEN1")).arg(status("/TEST_RSLT"))));
    QVERIFY(get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() != 0);
    QVERIFY(get("/THRS_LCTN", "setValue", {0}).toBool());
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 3}).toBool());
}

void tst_Ng2DwdmProcess::allocation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line"); // the line downstream channel 1 is judged on
    QTest::addColumn<bool>("warned");
    QTest::newRow("as given") << "3,2,4,5" << 3 << false;
    QTest::newRow("empty parts skipped") << "5,,4,2,3" << 5 << false;
    QTest::newRow("three parts: default") << "4,2,5" << 2 << true;
    QTest::newRow("no line: own number") << "x,2,4,5" << 1 << false;
    QTest::newRow("beyond the lines: own number") << "9,2,4,5" << 1 << false;
}

void tst_Ng2DwdmProcess::allocation()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(bool, warned);
    // Verdicts of earlier cycles stay on a line no position maps: start from invalid results on
    // every line, with the default allocation (which maps all of them) still active. The cycles
    // since the last row ended judged every line.
    QVERIFY(get("/THRS_LCTN", "setValue", {3}).toBool());
    // the lines that carry a verdict, "1" or "0" for lines 1..5
    const auto judgedLines = [&] {
        QString judged;
        for (int n = 1; n <= 5; ++n)
            judged += get(QString("/POW_THRS_EVAL_WLEN%1").arg(n), "getValueComp").toList().value(2).toInt() != 0 ? '1' : '0';
        return judged;
    };
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return judgedLines() == "00000"; }, 15000), qPrintable(judgedLines()));
    QVERIFY(get("/DEV_DATA_DS_WLEN_MAP", "setValue", {QVariant::fromValue(QDBusVariant(text))}).toBool());
    const int logSize = log().size();
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QCOMPARE(log().mid(logSize).contains("Error in allocation: \"" + text + "\""), warned);
    // Only downstream channel 1 judged: line 1 and the channel's line carry a verdict.
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 3}).toBool());
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(control(QString("set power %1 -20").arg(n)), QString("OK"));
    QVERIFY(get("/THRS_LCTN", "setValue", {0}).toBool());
    QString expected = "00000";
    expected[0] = '1';
    expected[line - 1] = '1';
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return judgedLines() == expected; }, 15000),
             qPrintable(judgedLines() + " judged, expected " + expected));
    QVERIFY(get("/DEV_DATA_DS_WLEN_MAP", "setValue", {QVariant::fromValue(QDBusVariant(QString("2,4,5,3")))}).toBool());
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(get("/DS_CHAN_EVAL_SEL", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 3}).toBool());
}

void tst_Ng2DwdmProcess::storage_oneFileWithEveryLine()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P1/Ring.000007.ngp2dw", "old"));
    QCOMPARE(command(":STOR:WR", {"P1", "Ring"}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    const QString path = "/norv/datafs/external/storage/P1/Ring.000008.ngp2dw";
    QVERIFY(QFile::exists(root.path(path)));
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/P1/Ring.000009.ngp2dw")));
    QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
    QVERIFY(lines.last().isEmpty());
    lines.removeLast();
    const int body = lines.indexOf("/SENS_WLEN_NUMB");
    QCOMPARE(lines.size() - body, 16 + 40 + 20);
    QCOMPARE(lines.value(body + 1), QString("5"));
    QCOMPARE(lines.mid(body + 12, 2), (QStringList{"/DS_CHAN_EVAL_SEL", "true,true,true,true"}));
    QCOMPARE(lines.value(lines.indexOf("/SENS_WLEN2") + 1), QString("1596.34"));
    QCOMPARE(lines.value(lines.indexOf("/POW_THRS_EVAL_WLEN5") + 1).split(',').size(), 4);
    QVERIFY(command(":STOR:RD?", {"P1", "Ring", "000008"}).startsWith("APPNAME,ngpon2dwdm;"));
}

QTEST_GUILESS_MAIN(tst_Ng2DwdmProcess)
#include "tst_ng2dwdmprocess.moc"
