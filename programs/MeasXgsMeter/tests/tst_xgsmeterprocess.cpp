#include "commandstubs.h"
#include "headmetertest.h"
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

using HeadMeterTest::control;
using MeasProcessTest::call;

// MeasXgsMeter as a process on the test's bus, with the simulated five-channel head (device data
// written by sim/xgponhead.py --app xgpon) and the system stand-in: wavelength selections, the
// upstream-filter correction, verdicts, user threshold sets, result files, and the hand-over of
// the head among all three meters of the head.
class tst_XgsMeterProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_defaultSetAndSelection();
    void litInputs_shownOnTheirChannels_data();
    void litInputs_shownOnTheirChannels();
    void upstreamCorrection_data();
    void upstreamCorrection();
    void verdicts_noOverallResult();
    void modelledHead_floorOfEachChannel_data();
    void modelledHead_floorOfEachChannel();
    void selections_saveSwitchDelete();
    void thresholdSets_saveLoadDelete();
    void thresholdSets_badNames_data();
    void thresholdSets_badNames();
    void thresholdSets_orderingRule();
    void storage_filesPerMeasuredSlot();
    void report_fromTheStoredSlots();
    void handOver_allThreeMeters();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {})
    {
        return call("com.norv.wyx.app.xgpon", path, method, args);
    }
    // A refused call answers an error, whose text must not count as true.
    bool set(const QString &path, const QVariant &value)
    {
        const QVariant answer = get(path, "setValue", {value});
        return answer.type() == QVariant::Bool && answer.toBool();
    }
    QString command(const QString &header, const QStringList &params = {})
    {
        return HeadMeterTest::command("com.norv.wyx.app.xgpon", header, params);
    }
    void waitCycles(int count) { QVERIFY(HeadMeterTest::waitCycles(count)); }
    QString log() const { return QString::fromUtf8(root.readFile("/var/log/MeasXgsMeter.log")); }
    QString settings(const QString &file) const { return "/norv/datafs/external/XGPON/settings/" + file; }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    StandInClient standIn;
    QProcess program;
    QProcess ngpon2;
    QProcess dwdm;
};

namespace {
const double acf[6] = {0, 0.5, 0.3, 0.2, 0.4, 0.1};
QString readingFor(int n, double level) { return HeadMeterTest::readingFor(n, level, acf[n]); }
} // namespace

void tst_XgsMeterProcess::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    QStringList args{XGPONHEAD_SCRIPT, "--root", root.root(), "--app", "xgpon", "--set", "fttxTol41=0", "--set",
                     "fttxMin41=0"};
    for (int n = 1; n <= 5; ++n)
        args << "--set" << QString("acfW%1=%2").arg(n).arg(acf[n]);
    QCOMPARE(QProcess::execute("/usr/bin/python3", args), 0);
    QCOMPARE(QProcess::execute("/usr/bin/python3", {XGPONHEAD_SCRIPT, "--root", root.root()}), 0);
    QCOMPARE(QProcess::execute("/usr/bin/python3", {XGPONHEAD_SCRIPT, "--root", root.root(), "--app", "ngpon2dwdm"}), 0);
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(sim.start());
    QCOMPARE(control("set cycle 100"), QString("OK"));
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(root.path("/var/log/MeasXgsMeter.log"));
    QVERIFY(MeasProcessTest::startProgram(program, "MeasXgsMeter"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.xgpon"));
}

void tst_XgsMeterProcess::cleanupTestCase()
{
    MeasProcessTest::stopProgram(ngpon2);
    MeasProcessTest::stopProgram(dwdm);
    MeasProcessTest::stopProgram(program);
}

void tst_XgsMeterProcess::startup_defaultSetAndSelection()
{
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("xgpon"));
    QVERIFY(control("state").startsWith("holder=xgpon "));
    waitCycles(1);
    QVERIFY(log().contains("HWDriverInterfacexgpon::HWDriverSetupFunctions contains 11 entries."));
    QVERIFY(log().contains("HWDriverInterfaceXgpon::HWDriverResultFunctions contains 1 entries."));
    // Zero upstream-pair values get their defaults, written back to the device data.
    QCOMPARE(get("/DEV_DATA_FTTX_TOL_WL41").toDouble(), 25.0);
    QCOMPARE(get("/DEV_DATA_FTTX_MIN_WL41").toDouble(), -20.0);
    // "XGPON + PON": slots 1, 2, 4, 5; single slots cannot be switched under a built-in selection.
    QVERIFY(control("state").contains(" enable=11011 "));
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 4);
    QVERIFY(!set("/ENAB_MEAS_WLEN3", true));
    // Slot wavelengths: G.984 1310/1490/1550 nm, G.9807.1 1270/1577 nm.
    QCOMPARE(get("/SENS_WLEN4").toInt(), 1270);
    QCOMPARE(get("/SENS_WLEN5").toInt(), 1577);
    // A fresh instrument: the set default alone, written with the thresholds of the moment.
    QCOMPARE(get("/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(QProcess::execute("xmllint", {"--noout", root.path(settings("ThrsSet_default.xml"))}), 0);
    QCOMPARE(QString::fromUtf8(root.readFile(settings("ThrsSet_default.xml"))).split('\n').value(1),
             QString("<!--  XGPON threshold settings / Version: 01.00  -->"));
    QCOMPARE(get("/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QString("MeasXGPON / Version: 01.00"));
}

void tst_XgsMeterProcess::litInputs_shownOnTheirChannels_data()
{
    QTest::addColumn<QString>("lit");    // channel=dBm ... on the head; every other input dark
    QTest::addColumn<QString>("shown");  // slot=dBm (read less the slot's acf) or slot=LOW
    // A fresh head: no input carries light until a test lights it.
    QTest::newRow("nothing lit") << "" << "1=LOW 2=LOW 4=LOW 5=LOW";
    QTest::newRow("1310 nm alone") << "1=-12.5" << "1=-12.5 2=LOW 4=LOW 5=LOW";
    QTest::newRow("1310 nm alone, -15 dBm") << "1=-15" << "1=-15 4=LOW";
    QTest::newRow("1270 nm alone") << "4=-15" << "1=LOW 4=-15";
    QTest::newRow("every band of a PON apart") << "1=-12.5 2=-15 5=-14" << "1=-12.5 2=-15 4=LOW 5=-14";
}

// The meter shows on each slot the light on its input; only light on both upstream inputs at
// once is taken as one upstream signal (the upstream-filter correction, upstreamCorrection).
void tst_XgsMeterProcess::litInputs_shownOnTheirChannels()
{
    QFETCH(QString, lit);
    QFETCH(QString, shown);
    if (QByteArray(QTest::currentDataTag()) != "nothing lit")
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(control(QString("set power %1 off").arg(n)), QString("OK"));
    for (const QString &input : lit.split(' ', Qt::SkipEmptyParts))
        QCOMPARE(control(QString("set power %1 %2").arg(input.section('=', 0, 0), input.section('=', 1))), QString("OK"));
    // what a slot shows unlike the row, empty when it shows it
    const auto unlike = [&](const QString &slot) {
        const int n = slot.section('=', 0, 0).toInt();
        const QVariantList level = get(QString("/POW_DBM_WLEN%1").arg(n), "getValueComp").toList();
        const bool as = slot.endsWith("=LOW") ? level.value(1).toInt() == 2
                                              : level.value(1).toInt() == 1
                                                    && std::fabs(level.value(0).toDouble() - (slot.section('=', 1).toDouble() - acf[n])) < 0.011;
        return as ? QString() : slot + ": " + level.value(0).toString() + " status " + level.value(1).toString();
    };
    const QStringList slotList = shown.split(' ', Qt::SkipEmptyParts);
    // (the levels once the cycles after the change have evaluated them)
    waitCycles(2);
    MeasProcessTest::waitFor([&] {
        for (const QString &slot : slotList)
            if (!unlike(slot).isEmpty())
                return false;
        return true;
    }, 15000);
    for (const QString &slot : slotList)
        QVERIFY2(unlike(slot).isEmpty(), qPrintable(unlike(slot)));
    if (QByteArray(QTest::currentDataTag()) == "every band of a PON apart")
        for (int n = 1; n <= 5; ++n)
            control(QString("set power %1 -30").arg(n)); // the light the later tests start from
}

void tst_XgsMeterProcess::upstreamCorrection_data()
{
    QTest::addColumn<bool>("correction");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("l1");
    QTest::addColumn<double>("l4");
    QTest::addColumn<double>("shown4");   // NaN: as measured
    QTest::addColumn<bool>("sub1");
    // -10 dBm + -12 dBm = 10 log10(0.1 + 0.0631) = -7.876 dBm.
    QTest::newRow("summed") << true << 25.0 << -20.0 << -10.0 << -12.0 << 10 * std::log10(0.1 + std::pow(10.0, -1.2)) << true;
    QTest::newRow("larger level not above minimum") << true << 25.0 << -5.0 << -10.0 << -12.0 << qQNaN() << false;
    QTest::newRow("difference above tolerance") << true << 1.0 << -20.0 << -10.0 << -12.0 << qQNaN() << false;
    QTest::newRow("off: level difference only") << false << 25.0 << -20.0 << -35.0 << -12.0 << qQNaN() << true;
    QTest::newRow("off: close levels kept") << false << 25.0 << -20.0 << -10.0 << -12.0 << qQNaN() << false;
}

void tst_XgsMeterProcess::upstreamCorrection()
{
    QFETCH(bool, correction);
    QFETCH(double, tolerance);
    QFETCH(double, minimum);
    QFETCH(double, l1);
    QFETCH(double, l4);
    QFETCH(double, shown4);
    QFETCH(bool, sub1);
    QVERIFY(set("/UPST_FILT_CORR_ENAB", correction));
    QVERIFY(set("/DEV_DATA_FTTX_TOL_WL41", QVariant::fromValue(QDBusVariant(tolerance))));
    QVERIFY(set("/DEV_DATA_FTTX_MIN_WL41", QVariant::fromValue(QDBusVariant(minimum))));
    QCOMPARE(get("/DEV_DATA_FTTX_MIN_WL41").toDouble(), minimum);
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QCOMPARE(control(readingFor(1, l1)), QString("OK"));
    QCOMPARE(control(readingFor(4, l4)), QString("OK"));
    // (the readings' levels, once a cycle has evaluated them)
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor(
                 [&] { return std::fabs(get("/POW_DBM_WLEN4").toDouble() - (std::isnan(shown4) ? l4 : shown4)) < 0.01; }, 15000),
             qPrintable(get("/POW_DBM_WLEN4").toString()));
    const QVariantList level1 = get("/POW_DBM_WLEN1", "getValueComp").toList();
    if (sub1) {
        QCOMPARE(level1.value(0).toString(), QString("-60.01"));
        QCOMPARE(level1.value(1).toInt(), 2); // under range
    } else {
        QVERIFY(std::fabs(get("/POW_DBM_WLEN1").toDouble() - l1) < 0.01);
    }
    QVERIFY(log().contains("SELECTION 1270 nm: true"));
    control("clear reading 1");
    control("clear reading 4");
    QVERIFY(set("/UPST_FILT_CORR_ENAB", true));
}

void tst_XgsMeterProcess::verdicts_noOverallResult()
{
    QVERIFY(set("/SENS_THRS_OVER_WLEN2", -5.0));
    QVERIFY(set("/SENS_THRS_PASS_WLEN2", -20.0));
    QVERIFY(set("/SENS_THRS_WARN_WLEN2", -25.0));
    const int before = get("/TEST_RSLT").toInt();
    for (const auto &row : {qMakePair(-4.0, 0), qMakePair(-15.0, 1), qMakePair(-22.0, 2), qMakePair(-30.0, 3)}) {
        QCOMPARE(control(readingFor(2, row.first)), QString("OK"));
        waitCycles(1);
        QVERIFY2(MeasProcessTest::waitFor([&] { return get("/POW_THRS_EVAL_WLEN2").toInt() == row.second; }, 15000),
                 qPrintable(QString::number(row.first) + " dBm: " + get("/POW_THRS_EVAL_WLEN2").toString()));
    }
    QCOMPARE(get("/TEST_RSLT").toInt(), before);
    control("clear reading 2");
}

void tst_XgsMeterProcess::modelledHead_floorOfEachChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("power"); // the input of the simulated head: dBm or off
    QTest::addColumn<int>("status");    // 1: in range, 2: under range
    // The downstream channels have three ranges, the upstream ones four; each measures down to
    // its device data's -60 dBm with the level right to 0.01 dB, and below that reads LOW.
    QTest::newRow("1490 nm at -48 dBm") << 2 << "-48" << 1;
    QTest::newRow("1490 nm at -59.5 dBm") << 2 << "-59.5" << 1;
    QTest::newRow("1490 nm dark") << 2 << "off" << 2;
    QTest::newRow("1490 nm at -65 dBm") << 2 << "-65" << 2;
    QTest::newRow("1577 nm at -48 dBm") << 5 << "-48" << 1;
    QTest::newRow("1577 nm dark") << 5 << "off" << 2;
    QTest::newRow("1577 nm at +5 dBm") << 5 << "5" << 1;
    QTest::newRow("1270 nm dark") << 4 << "off" << 2;
    QTest::newRow("1270 nm at -57.3 dBm") << 4 << "-57.3" << 1;
}

void tst_XgsMeterProcess::modelledHead_floorOfEachChannel()
{
    QFETCH(int, channel);
    QFETCH(QString, power);
    QFETCH(int, status);
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(control(QString("set power %1 off").arg(n)), QString("OK"));
    QCOMPARE(control(QString("set power %1 %2").arg(channel).arg(power)), QString("OK"));
    const double expected = power.toDouble() - acf[channel];
    const auto shown = [&] { return get(QString("/POW_DBM_WLEN%1").arg(channel), "getValueComp").toList(); };
    waitCycles(2);
    MeasProcessTest::waitFor([&] {
        return shown().value(1).toInt() == status && (status != 1 || std::fabs(shown().value(0).toDouble() - expected) < 0.011);
    }, 15000);
    const QVariantList level = shown();
    QCOMPARE(level.value(1).toInt(), status);
    if (status == 1) {
        QVERIFY2(std::fabs(level.value(0).toDouble() - expected) < 0.011,
                 qPrintable(QString("%1 dBm for %2 dBm").arg(level.value(0).toString()).arg(expected)));
    }
    for (int n = 1; n <= 5; ++n)
        control(QString("set power %1 -30").arg(n)); // the head's light at start
}

void tst_XgsMeterProcess::selections_saveSwitchDelete()
{
    QVERIFY(set("/WLEN_SEL_NAME", "PON + Video"));
    QVERIFY(control("state").contains(" enable=11100 "));
    QCOMPARE(command(":WLEN:SEL:SAVE", {"Field A"}), QString());
    QCOMPARE(get("/WLEN_SEL", "getValue", {"Field A"}).toString(), QString("0x11100"));
    QCOMPARE(get("/WLEN_SEL_NAMES", "getValue", {"Field A"}).toString(), QString("-"));
    QCOMPARE(get("/WLEN_SEL_NAME").toString(), QString("Field A"));
    // A user selection: single slots switch, and the mask follows.
    QVERIFY(set("/ENAB_MEAS_WLEN2", false));
    QCOMPARE(get("/WLEN_SEL", "getValue", {"Field A"}).toString(), QString("0x10100"));
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 2);
    // Built-in names are refused; "pon" is a user name.
    QCOMPARE(command(":WLEN:SEL:SAVE", {"PON"}), QString("Parser Error: -221"));
    QCOMPARE(command(":WLEN:SEL:DEL", {"PON"}), QString("Parser Error: -221"));
    QCOMPARE(command(":WLEN:SEL:DEL", {"Nothing"}), QString("Parser Error: -100"));
    // A name the stored selection map cannot hold (its keys are ","-separated in the setup file).
    QCOMPARE(command(":WLEN:SEL:SAVE", {"East, 2"}), QString("Parser Error: -221"));
    QCOMPARE(get("/WLEN_SEL_NAME").toString(), QString("Field A"));
    QCOMPARE(command(":WLEN:SEL:SAVE", {"pon"}), QString());
    QCOMPARE(get("/WLEN_SEL_NAME").toString(), QString("pon"));
    QCOMPARE(command(":WLEN:SEL:DEL", {"pon"}), QString());
    QCOMPARE(get("/WLEN_SEL_NAME").toString(), QString("XGPON + PON"));
    QVERIFY(control("state").contains(" enable=11011 "));
    QCOMPARE(command(":WLEN:SEL:DEL", {"Field A"}), QString());
    QVERIFY(!get("/WLEN_SEL_NAMES", "getAllKeys").toStringList().contains("Field A"));
    // An unknown name switches every slot off.
    QVERIFY(set("/WLEN_SEL_NAME", "Gone"));
    QVERIFY(control("state").contains(" enable=00000 "));
    QVERIFY(set("/WLEN_SEL_NAME", "XGPON + PON"));
}

void tst_XgsMeterProcess::thresholdSets_saveLoadDelete()
{
    QVERIFY(set("/SENS_THRS_OVER_WLEN1", -3.0));
    QVERIFY(set("/SENS_THRS_PASS_WLEN1", -17.25));
    QVERIFY(set("/SENS_THRS_WARN_WLEN1", -19.5));
    QCOMPARE(command(":SENS:THRS:SAVE", {"Field A"}), QString());
    QCOMPARE(QProcess::execute("xmllint", {"--noout", root.path(settings("ThrsSet_Field A.xml"))}), 0);
    QVERIFY(root.readFile(settings("ThrsSet_Field A.xml")).contains(
        "    <wavelength id=\"1\" over=\"-3\" pass=\"-17.25\" warn=\"-19.5\"/>"));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("default"));
    QVERIFY(set("/SENS_THRS_NAME", "default"));
    // Loading the default set and then Field A brings the saved values back.
    QVERIFY(set("/SENS_THRS_PASS_WLEN1", -40.0));
    QVERIFY(set("/SENS_THRS_NAME", "Field A"));
    QCOMPARE(get("/SENS_THRS_PASS_WLEN1").toDouble(), -17.25);
    QVERIFY(!set("/SENS_THRS_NAME", "Not listed"));
    // Deleting the current set falls back to default.
    QCOMPARE(command(":SENS:THRS:DEL", {"Field A"}), QString());
    QVERIFY(!QFile::exists(root.path(settings("ThrsSet_Field A.xml"))));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("default"));
    QCOMPARE(command(":SENS:THRS:DEL", {"Field A"}), QString("Parser Error: -100"));
    // Deleting default resets the thresholds and writes it again.
    QCOMPARE(command(":SENS:THRS:DEL", {"default"}), QString());
    QVERIFY(QFile::exists(root.path(settings("ThrsSet_default.xml"))));
    QCOMPARE(get("/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
}

void tst_XgsMeterProcess::thresholdSets_badNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("quoted empty") << "\"\"";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("line break") << "a\nb";
    QTest::newRow("61 characters") << QString(61, 'x');
    QTest::newRow("comma") << "Field, north";
}

void tst_XgsMeterProcess::thresholdSets_badNames()
{
    QFETCH(QString, name);
    const QStringList before = QDir(root.path("/norv/datafs/external/XGPON/settings")).entryList(QDir::Files);
    QVERIFY(command(":SENS:THRS:SAVE", {name}).startsWith("Parser Error: "));
    QCOMPARE(QDir(root.path("/norv/datafs/external/XGPON/settings")).entryList(QDir::Files), before);
    QCOMPARE(get("/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
}

void tst_XgsMeterProcess::thresholdSets_orderingRule()
{
    QVERIFY(set("/SENS_THRS_OVER_WLEN4", -5.0));
    QVERIFY(set("/SENS_THRS_PASS_WLEN4", -20.0));
    QVERIFY(set("/SENS_THRS_WARN_WLEN4", -30.0));
    QVERIFY(set("/SENS_THRS_PASS_WLEN4", -2.0)); // pass above over raises over
    QCOMPARE(get("/SENS_THRS_OVER_WLEN4").toDouble(), -2.0);
    QVERIFY(set("/SENS_THRS_OVER_WLEN4", -40.0)); // over below warn lowers pass and warn
    QCOMPARE(get("/SENS_THRS_PASS_WLEN4").toDouble(), -40.0);
    QCOMPARE(get("/SENS_THRS_WARN_WLEN4").toDouble(), -40.0);
    QVERIFY(set("/SENS_THRS_WARN_WLEN4", -10.0)); // warn above pass raises pass and over
    QCOMPARE(get("/SENS_THRS_PASS_WLEN4").toDouble(), -10.0);
    QCOMPARE(get("/SENS_THRS_OVER_WLEN4").toDouble(), -10.0);
}

void tst_XgsMeterProcess::storage_filesPerMeasuredSlot()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P1/Span.000006.xgp", "old"));
    QVERIFY(set("/SENS_POW_UNIT", 1));
    QVERIFY(set("/SENS_MEAS_MODE", 2));
    QCOMPARE(command(":STOR:WR", {"P1", "Span"}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    const int measured[4] = {1, 2, 4, 5};
    const int nm[6] = {0, 1310, 1490, 1550, 1270, 1577};
    for (int i = 0; i < 4; ++i) {
        const QString path = QString("/norv/datafs/external/storage/P1/Span.%1.xgp").arg(7 + i, 6, 10, QChar('0'));
        QVERIFY2(QFile::exists(root.path(path)), qPrintable(path));
        const QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
        const int body = lines.indexOf("WLENSUFFIX");
        QCOMPARE(lines.value(body + 1), QString::number(measured[i]));
        QCOMPARE(lines.mid(body + 2, 8), (QStringList{"/SENS_WLEN", QString::number(nm[measured[i]]),
                                                      "/SENS_THRS_NAME", "default", "/SENS_POW_UNIT", "Watt",
                                                      "/SENS_MEAS_MODE", "PassFail"}));
        QCOMPARE(lines.value(lines.indexOf("/SPLT_INT_COMP_STAT") + 1), QString("FALSE"));
        QCOMPARE(lines.value(lines.indexOf("/POW_DBM_WLEN") + 1).split(',').size(), 3);
        QVERIFY(lines.indexOf("/THRS_PON_TYPE") < 0);
    }
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/P1/Span.000011.xgp")));
    QVERIFY(command(":STOR:RD?", {"P1", "Span", "000009"}).startsWith("APPNAME,xgpon;"));
    QVERIFY(set("/SENS_POW_UNIT", 0));
    QVERIFY(set("/SENS_MEAS_MODE", 0));
}

// The XG-PON report of the result files the process wrote: one row per stored slot with the
// slot's wavelength, level and verdict as stored.
void tst_XgsMeterProcess::report_fromTheStoredSlots()
{
    // stored once the levels of a whole cycle are there: every enabled slot's
    waitCycles(2);
    QVERIFY(MeasProcessTest::waitFor([&] {
        for (int n : {1, 2, 4, 5})
            if (get(QString("/POW_DBM_WLEN%1").arg(n), "getValueComp").toList().value(1).toInt() != 1)
                return false;
        return true;
    }, 15000));
    QCOMPARE(command(":STOR:WR", {"P1", "Loop"}), QString());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }, 10000));
    QStringList names;
    for (const QString &file : QDir(root.path("/norv/datafs/external/storage/P1")).entryList({"Loop.*.xgp"}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    QCOMPARE(names.size(), 4);
    ReportGenerator generator({"XGPON"});
    generator.setProjectName("P1");
    generator.setApplicationName("XGPON meter");
    generator.setDateFormat("YYYY-MM-DD");
    generator.setH24Format(true);
    generator.setDate(17, 12, 2026);
    generator.setStorageNames(names);
    const QString folder = root.path("/var/tmp/report/");
    QVERIFY(QDir().mkpath(folder));
    const QString page = generator.generateHTML({"XGPON"}, "Loop <A>", folder);
    QVERIFY(page.contains("<h1 align=\"center\">XGPON meter Report<br>Report: Loop &lt;A&gt; - Project: P1</h1>"));
    int at = 0;
    for (const QString &name : names) {
        const QStringList lines = QString::fromUtf8(root.readFile("/norv/datafs/external/storage/P1/" + name + ".xgp")).split('\n');
        const QString nm = lines.value(lines.indexOf("/SENS_WLEN") + 1);
        const QStringList dbm = lines.value(lines.indexOf("/POW_DBM_WLEN") + 1).split(',');
        const QString verdict = lines.value(lines.indexOf("/POW_THRS_EVAL_WLEN") + 1).section(',', 1, 1);
        // One verdict: the header's test result is the channel's evaluation (WARN passes).
        const QString mismatch = ResultFileCheck::verdictMismatch(lines, "/POW_THRS_EVAL_WLEN", {"PASS", "WARN"});
        QVERIFY2(mismatch.isEmpty(), qPrintable(name + ": " + mismatch));
        QVERIFY2(dbm.value(1) == "1", qPrintable(name + ": " + dbm.join(',')));
        const QString row = QString("<td>Loop</td><td>%1</td><td>%2</td>").arg(nm, QString::asprintf("%06.2f", dbm.value(0).toDouble()));
        const int found = page.indexOf(row, at);
        QVERIFY2(found >= 0, qPrintable(row));
        const int end = page.indexOf("</tr>", found);
        QVERIFY2(page.mid(found, end - found).contains(">" + verdict + "</font>"), qPrintable(verdict));
        at = end;
    }
}

void tst_XgsMeterProcess::handOver_allThreeMeters()
{
    // The DWDM meter, then the NG-PON2 meter start; each claims the group, the others stop and
    // let go: one holder at a time.
    for (auto *meter : {&dwdm, &ngpon2}) {
        const QString program = meter == &dwdm ? "MeasNg2Dwdm" : "MeasNg2Meter";
        const QString app = meter == &dwdm ? "ngpon2dwdm" : "ngpon2";
        meter->setProcessChannelMode(QProcess::MergedChannels);
        meter->setStandardOutputFile(root.path("/var/log/" + program + ".log"));
        QVERIFY(MeasProcessTest::startProgram(*meter, program));
        QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app." + app));
        QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=" + app + " "); }, 10000));
        QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), app);
    }
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return !call("com.norv.wyx.app.ngpon2dwdm", "/MEAS_ACT", "getValue").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return call("com.norv.wyx.app.ngpon2", "/MEAS_ACT", "getValue").toBool(); }, 10000));
    QCOMPARE(get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 0);
    QCOMPARE(command(":CAL:DATA:ACT"), QString("Parser Error: -100"));
    // The XGS-PON screen becomes visible: the head comes back.
    QVERIFY(standIn.call("/APP_ID_VSBL", "setValue", {"XGPON"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=xgpon "); }, 10000));
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("xgpon"));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return !call("com.norv.wyx.app.ngpon2", "/MEAS_ACT", "getValue").toBool(); }, 10000));
    QVERIFY(!call("com.norv.wyx.app.ngpon2dwdm", "/MEAS_ACT", "getValue").toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() != 0; }, 10000));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
}

QTEST_GUILESS_MAIN(tst_XgsMeterProcess)
#include "tst_xgsmeterprocess.moc"
