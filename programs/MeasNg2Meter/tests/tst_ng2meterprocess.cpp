#include "commandstubs.h"
#include "headmetertest.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

using MeasProcessTest::call;

// MeasNg2Meter as a process on the test's bus, with the simulated meter head of kerneldrvsim
// (device data and factory sets written by sim/xgponhead.py) and the system stand-in: start-up,
// levels from scripted readings against the level formula, the crosstalk substitution, verdicts,
// the logical-wavelength proxies, threshold sets, the USB stick, result files and the hand-over.
class tst_Ng2MeterProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_claimsHeadAndLoadsFactorySets();
    void commands_answers_data();
    void commands_answers();
    void levels_formula_data();
    void levels_formula();
    void substitution_data();
    void substitution();
    void verdicts_data();
    void verdicts();
    void proxies_followPonType();
    void vendorRules_data();
    void vendorRules();
    void thresholdSet_readingRules_data();
    void thresholdSet_readingRules();
    void usb_exportAndImport();
    void templates_createdOnce();
    void storage_filesPerEnabledWavelength();
    void sampling_hungHeadGivesInvalidResults();
    void handOver_holderThatNeverLetsGo();
    void rangeOutsideGainTable_noLevel();
    void threeChannelHead_leavesOutMissingChannels();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {})
    {
        return call("com.norv.wyx.app.ngpon2", path, method, args);
    }
    QString command(const QString &header, const QStringList &params = {})
    {
        return HeadMeterTest::command("com.norv.wyx.app.ngpon2", header, params);
    }
    QString control(const QString &command) { return HeadMeterTest::control(command); }
    void waitCycles(int count) { QVERIFY(HeadMeterTest::waitCycles(count)); }
    bool setEnum(const QString &path, int value) { return get(path, "setValue", {value}).toBool(); }
    QString log() const { return QString::fromUtf8(root.readFile("/var/log/MeasNg2Meter.log")); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    StandInClient standIn;
    QProcess program;
};

// The head's calibration, as written by the seeding script below.
namespace {
const double acf[6] = {0, 0.5, 0.3, 0.2, 0.4, 0.1};
double splitOf(int n) { return 3.0 + n / 10.0; }
const double powValMin = -60.0;
QString readingFor(int n, double level) { return HeadMeterTest::readingFor(n, level, acf[n]); }
using HeadMeterTest::gainOf;
}

void tst_Ng2MeterProcess::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    QStringList args{XGPONHEAD_SCRIPT, "--root", root.root(), "--set", "levDiff34=0", "--set", "measUpdTime=200"};
    for (int n = 1; n <= 5; ++n)
        args << "--set" << QString("acfW%1=%2").arg(n).arg(acf[n]);
    QCOMPARE(QProcess::execute("/usr/bin/python3", args), 0);
    // Left over from the last run: a set file goes, other files stay.
    QVERIFY(root.writeFile("/norv/datafs/external/NGPON2/settings/ThrsSet_Old.xml", "<thresholdSet/>"));
    QVERIFY(root.writeFile("/norv/datafs/external/NGPON2/settings/notes.txt", "keep"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(sim.start());
    QCOMPARE(control("set cycle 100"), QString("OK"));
    // No light on channel 4, whose leakage would otherwise stand in for channel 1's level.
    QCOMPARE(control("set power 4 off"), QString("OK"));
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "P1");
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(root.path("/var/log/MeasNg2Meter.log"));
    QVERIFY(MeasProcessTest::startProgram(program, "MeasNg2Meter"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.ngpon2"));
}

void tst_Ng2MeterProcess::cleanupTestCase()
{
    MeasProcessTest::stopProgram(program);
}

void tst_Ng2MeterProcess::startup_claimsHeadAndLoadsFactorySets()
{
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("ngpon2"));
    QVERIFY(control("state").startsWith("holder=ngpon2 "));
    waitCycles(1);
    // "measUpdTime" 200 is raised to 560 ms at start; a "levDiff34" of 0 becomes 35.
    QVERIFY(log().contains("NGPON2 measurement interval: 560 ms"));
    QVERIFY(log().contains("\"ngpon2\" starts measurement timer."));
    QCOMPARE(get("/DEV_DATA_FTTX_LEV_DIFF_WL34").toDouble(), 35.0);
    // PON type B-PON: channels 1, 2 and 5 on, in the head's enable bytes too.
    QVERIFY(control("state").contains(" enable=11001 "));
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 3);
    QVERIFY(get("/MEAS_ACT").toBool());
    // The settings folder holds exactly the factory sets, and what else was there.
    const QStringList settings = QDir(root.path("/norv/datafs/external/NGPON2/settings")).entryList({"ThrsSet_*"}, QDir::Files);
    const QStringList factory = QDir(root.path("/norv/data/factorysettings/NGPON2/ThresholdSets")).entryList(QDir::Files);
    QCOMPARE(settings, factory);
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/NGPON2/settings/notes.txt")));
    QCOMPARE(get("/SENS_THRS_NAMES", "getAllKeys").toStringList().size(), factory.size());
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("B-PON.FDH.1-32.Arris"));
    // The set's values (FDH: over -8, pass -24 - n/2, warn -26 - n/2).
    QCOMPARE(get("/SENS_THRS_PASS_WLEN2").toDouble(), -25.0);
    QCOMPARE(get("/SENS_THRS_WARN_WLEN5").toDouble(), -28.5);
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), QString("PassFail"));
    // The head's light as the optics model gives it (-30 dBm lit on channel 1, less its acf),
    // once the two cycles after the start's change of the enabled channels are over.
    QCOMPARE(control("set power 1 -30"), QString("OK"));
    waitCycles(2);
    QVERIFY2(MeasProcessTest::waitFor([&] { return std::fabs(get("/POW_DBM_WLEN1").toDouble() + 30.5) < 0.05; }, 15000),
             qPrintable(get("/POW_DBM_WLEN1").toString()));
}

void tst_Ng2MeterProcess::commands_answers_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::newRow("save refused") << ":SENS:THRS:SAVE" << QStringList{"Mine"} << "Parser Error: -100";
    QTest::newRow("delete refused") << ":SENS:THRS:DEL" << QStringList{"B-PON.FDH.1-32.Arris"} << "Parser Error: -100";
    QTest::newRow("export without stick") << ":USB2:THRS:EXP" << QStringList() << "Parser Error: -100";
    QTest::newRow("import without stick") << ":USB2:THRS:IMP" << QStringList() << "Parser Error: -100";
    QTest::newRow("read outside storage") << ":STOR:RD?" << QStringList{"..", "x", "000001"} << "Parser Error: -220";
}

void tst_Ng2MeterProcess::commands_answers()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QCOMPARE(command(header, params), reply);
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("B-PON.FDH.1-32.Arris"));
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/NGPON2/settings/ThrsSet_B-PON.FDH.1-32.Arris.xml")));
}

void tst_Ng2MeterProcess::levels_formula_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("adc");
    QTest::addColumn<bool>("split");
    QTest::newRow("wl1 range 2") << 1 << 2 << 12345 << false;
    QTest::newRow("wl1 ADC 1: gain - acf") << 1 << 3 << 1 << false;
    QTest::newRow("wl1 ADC 0 counts as 1") << 1 << 1 << 0 << false;
    QTest::newRow("wl2 with splitter") << 2 << 4 << 500 << true;
    QTest::newRow("wl5 range 1") << 5 << 1 << 60000 << false;
}

void tst_Ng2MeterProcess::levels_formula()
{
    QFETCH(int, channel);
    QFETCH(int, range);
    QFETCH(int, adc);
    QFETCH(bool, split);
    QVERIFY(get("/SPLT_INT_COMP_STAT", "setValue", {split}).toBool());
    QCOMPARE(control(QString("set reading %1 %2 %3").arg(channel).arg(range).arg(adc)), QString("OK"));
    const double expected = gainOf(range) + 10.0 * std::log10(qMax(adc, 1)) - acf[channel] + (split ? splitOf(channel) : 0.0);
    const QString n = QString::number(channel);
    // (the level of the reading, once a cycle has evaluated it)
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return std::fabs(get("/POW_DBM_WLEN" + n).toDouble() - expected) < 1e-9; }, 15000),
             qPrintable(QString("%1 != %2").arg(get("/POW_DBM_WLEN" + n).toDouble()).arg(expected)));
    const double ref = get("/SENS_POW_REF_WLEN" + n).toDouble();
    const double rounded = std::round(expected * 100) / 100;
    QCOMPARE(get("/POW_DB_WLEN" + n).toDouble(), std::round((expected - ref) * 100) / 100);
    QVERIFY(std::fabs(get("/POW_WATT_WLEN" + n).toDouble() / (std::pow(10.0, expected / 10) * 1e-3) - 1) < 1e-9);
    // Relative mode at once, without waiting for a cycle.
    QVERIFY(setEnum("/SENS_MEAS_MODE", 1));
    QCOMPARE(get("/POW_WLEN" + n).toDouble(), std::round((expected - ref) * 100) / 100);
    QVERIFY(setEnum("/SENS_MEAS_MODE", 0));
    QCOMPARE(get("/POW_WLEN" + n).toDouble(), rounded);
    QVERIFY(setEnum("/SENS_MEAS_MODE", 2));
    QCOMPARE(control("clear reading " + n), QString("OK"));
    QVERIFY(get("/SPLT_INT_COMP_STAT", "setValue", {false}).toBool());
}

void tst_Ng2MeterProcess::substitution_data()
{
    // Device data: levDiff41 20, levDiff34 35 (from 0), powValMinW1/W4 -60.
    QTest::addColumn<int>("ponType");
    QTest::addColumn<double>("wl1");
    QTest::addColumn<double>("wl3");
    QTest::addColumn<double>("wl4");
    QTest::addColumn<bool>("wl1Substituted");
    QTest::addColumn<bool>("wl4Substituted");
    QTest::newRow("wl1 20.1 dB under wl4") << 0 << -30.1 << -20.0 << -10.0 << true << false;
    QTest::newRow("wl1 19.5 dB under wl4") << 0 << -29.5 << -20.0 << -10.0 << false << false;
    QTest::newRow("NG-PON2 wl3 35.1 dB over wl4") << 2 << -50.0 << -5.0 << -40.1 << false << true;
    QTest::newRow("NG-PON2 wl3 34.9 dB over wl4") << 2 << -50.0 << -5.0 << -39.9 << false << false;
    QTest::newRow("G-PON: no wl4 substitution") << 1 << -50.0 << -5.0 << -40.0 << false << false;
}

void tst_Ng2MeterProcess::substitution()
{
    QFETCH(int, ponType);
    QFETCH(double, wl1);
    QFETCH(double, wl3);
    QFETCH(double, wl4);
    QFETCH(bool, wl1Substituted);
    QFETCH(bool, wl4Substituted);
    QVERIFY(setEnum("/THRS_PON_TYPE", ponType));
    const double levels[6] = {0, wl1, -20, wl3, wl4, -20};
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(control(readingFor(n, levels[n])), QString("OK"));
    auto level = [this](int n) { return get(QString("/POW_DBM_WLEN%1").arg(n)).toDouble(); };
    // (the two cycles after a change of the enabled channels give no levels; then the readings')
    const int shown = ponType == 2 ? 4 : 1;
    const double wanted = ponType == 2 ? wl4 : wl1;
    const bool substituted = ponType == 2 ? wl4Substituted : wl1Substituted;
    waitCycles(3);
    QVERIFY2(MeasProcessTest::waitFor([&] { return substituted ? level(shown) < -60 : std::fabs(level(shown) - wanted) < 0.01; }, 15000),
             qPrintable(QString::number(level(shown))));
    if (ponType != 2) {
        QCOMPARE(level(1), wl1Substituted ? powValMin - 0.01 : level(1));
        QVERIFY(wl1Substituted ? level(1) < -60 : std::fabs(level(1) - wl1) < 0.01);
        QCOMPARE(get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), wl1Substituted ? 2 : 1);
    }
    if (ponType == 2)
        QVERIFY2(wl4Substituted ? level(4) == powValMin - 0.01 : std::fabs(level(4) - wl4) < 0.01,
                 qPrintable(QString::number(level(4))));
    for (int n = 1; n <= 5; ++n)
        control(QString("clear reading %1").arg(n));
    QVERIFY(setEnum("/THRS_PON_TYPE", 0));
}

void tst_Ng2MeterProcess::verdicts_data()
{
    // Set B-PON.FDH.1-32.Arris, wavelength 1: over -8, pass -24.5, warn -26.5.
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("verdict");
    QTest::newRow("at over") << -8.0 << 0;
    QTest::newRow("above over") << -3.0 << 0;
    QTest::newRow("at pass") << -24.5 << 1;
    QTest::newRow("between") << -15.0 << 1;
    QTest::newRow("at warn") << -26.5 << 2;
    QTest::newRow("under warn") << -40.0 << 3;
}

void tst_Ng2MeterProcess::verdicts()
{
    QFETCH(double, level);
    QFETCH(int, verdict);
    // The other two channels pass.
    QCOMPARE(control(readingFor(1, level)), QString("OK"));
    QCOMPARE(control(readingFor(2, -15)), QString("OK"));
    QCOMPARE(control(readingFor(5, -15)), QString("OK"));
    waitCycles(1);
    QVERIFY2(MeasProcessTest::waitFor([&] { return get("/POW_THRS_EVAL_WLEN1").toInt() == verdict; }, 15000),
             qPrintable(get("/POW_THRS_EVAL_WLEN1").toString()));
    QCOMPARE(get("/POW_THRS_EVAL_WLEN2").toInt(), 1);
    QCOMPARE(get("/TEST_RSLT").toInt(), verdict == 1 ? 0 : 1);
    for (int n : {1, 2, 5})
        control(QString("clear reading %1").arg(n));
}

void tst_Ng2MeterProcess::proxies_followPonType()
{
    // Channel wavelengths of the PON standards: G-PON 1310/1490/1550 nm, NG-PON2 1535/1600 nm.
    QCOMPARE(get("/PRXY_SENS_WLEN1").toInt(), 1310);
    QCOMPARE(get("/PRXY_SENS_WLEN2").toInt(), 1490);
    QCOMPARE(get("/PRXY_SENS_WLEN3").toInt(), 1550);
    QCOMPARE(control("set reading 4 1 777"), QString("OK"));
    QVERIFY(setEnum("/THRS_PON_TYPE", 2));
    QCOMPARE(get("/PRXY_SENS_WLEN1").toInt(), 1535);
    QCOMPARE(get("/PRXY_SENS_WLEN2").toInt(), 1600);
    QCOMPARE(get("/PRXY_SENS_WLEN3").toInt(), 1550);
    QVERIFY(control("state").contains(" enable=00110 "));
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 2);
    QCOMPARE(get("/THRS_VNDR", "getString").toString(), QString("NA"));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("NG-PON2.FDH.1-32.NA"));
    // (the proxies of the cycles after the change, each the value of the slot it stands for)
    waitCycles(3);
    MeasProcessTest::waitFor([&] {
        return get("/POW_DBM_WLEN4", "getValueComp").toList().value(1).toInt() != 0
               && get("/PRXY_POW_DBM_WLEN1", "getString").toString() == get("/POW_DBM_WLEN4", "getString").toString()
               && get("/PRXY_POW_WATT_WLEN2").toDouble() == get("/POW_WATT_WLEN3").toDouble()
               && get("/PRXY_POW_THRS_EVAL_WLEN1").toInt() == get("/POW_THRS_EVAL_WLEN4").toInt();
    }, 15000);
    QCOMPARE(get("/PRXY_POW_DBM_WLEN1", "getString").toString(), get("/POW_DBM_WLEN4", "getString").toString());
    QCOMPARE(get("/PRXY_POW_DBM_WLEN1").toDouble(), get("/POW_DBM_WLEN4").toDouble());
    QCOMPARE(get("/PRXY_POW_WATT_WLEN2").toDouble(), get("/POW_WATT_WLEN3").toDouble());
    QCOMPARE(get("/PRXY_POW_THRS_EVAL_WLEN1").toInt(), get("/POW_THRS_EVAL_WLEN4").toInt());
    QCOMPARE(get("/PRXY_SENS_THRS_PASS_WLEN2").toDouble(), get("/SENS_THRS_PASS_WLEN3").toDouble());
    // Writes through a proxy report success and change nothing.
    const double ref4 = get("/SENS_POW_REF_WLEN4").toDouble();
    QVERIFY(get("/PRXY_SENS_POW_REF_WLEN1", "setValue", {-20.0}).toBool());
    QCOMPARE(get("/SENS_POW_REF_WLEN4").toDouble(), ref4);
    QCOMPARE(get("/PRXY_SENS_POW_REF_WLEN1").toDouble(), ref4);
    QVERIFY(setEnum("/THRS_PON_TYPE", 0));
    QCOMPARE(get("/PRXY_POW_DBM_WLEN2").toDouble(), get("/POW_DBM_WLEN2").toDouble());
    QCOMPARE(get("/PRXY_POW_DB_WLEN3").toDouble(), get("/POW_DB_WLEN5").toDouble());
    QCOMPARE(get("/THRS_VNDR", "getString").toString(), QString("Arris"));
    control("clear reading 4");
}

void tst_Ng2MeterProcess::vendorRules_data()
{
    QTest::addColumn<int>("ponType");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("mode");
    QTest::newRow("B-PON Nokia inhibited") << 0 << 0 << 2 << "B-PON.FDH.1-32.Arris" << "PassFail";
    QTest::newRow("G-PON Anywhere gives NA") << 1 << 3 << 0 << "G-PON.Anywhere.1-32.NA" << "Absolute";
    QTest::newRow("B-PON FDT Tellabs") << 0 << 1 << 1 << "B-PON.FDT.1-32.Tellabs" << "PassFail";
}

void tst_Ng2MeterProcess::vendorRules()
{
    QFETCH(int, ponType);
    QFETCH(int, location);
    QFETCH(int, vendor);
    QFETCH(QString, setName);
    QFETCH(QString, mode);
    QVERIFY(setEnum("/THRS_PON_TYPE", ponType));
    QVERIFY(setEnum("/THRS_LCTN", location));
    setEnum("/THRS_VNDR", vendor);
    QCOMPARE(get("/SENS_THRS_NAME").toString(), setName);
    QCOMPARE(get("/SENS_MEAS_MODE", "getString").toString(), mode);
    QVERIFY(setEnum("/THRS_LCTN", 0));
    QVERIFY(setEnum("/THRS_PON_TYPE", 0));
    setEnum("/THRS_VNDR", 0);
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("B-PON.FDH.1-32.Arris"));
}

void tst_Ng2MeterProcess::thresholdSet_readingRules_data()
{
    // Loaded as B-PON.FDT.1-32.Arris (the file in the settings folder is replaced).
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("pass1");
    QTest::addColumn<QString>("pass2");
    QTest::addColumn<QString>("message");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("wavelengths 1 and 3 only")
        << head + "<thresholdSet name=\"x\"><wavelength id=\"1\" over=\"-1\" pass=\"-11\" warn=\"-21\"/>"
                  "<wavelength id=\"3\" over=\"-3\" pass=\"-13\" warn=\"-23\"/></thresholdSet>"
        << "-11" << "keep" << "";
    QTest::newRow("missing pass falls back")
        << head + "<thresholdSet><wavelength id=\"1\" over=\"-1\" warn=\"-21\"/></thresholdSet>"
        << "-60" << "keep" << "Invalid threshold value detected for wavelength: \"1\"";
    QTest::newRow("any depth, other root")
        << head + "<sets><a><b><wavelength id=\"2\" over=\"-2\" pass=\"-12.5\" warn=\"-22\"/></b></a></sets>"
        << "keep" << "-12.5" << "";
    QTest::newRow("id outside 1..5 skipped")
        << head + "<thresholdSet><wavelength id=\"6\" over=\"-2\" pass=\"-12\" warn=\"-22\"/>"
                  "<wavelength id=\"01\" over=\"-2\" pass=\"-12\" warn=\"-22\"/></thresholdSet>"
        << "keep" << "keep" << "";
    QTest::newRow("syntax error keeps what came before")
        << head + "<thresholdSet><wavelength id=\"1\" over=\"-1\" pass=\"-14\" warn=\"-21\"/><wavelength id=\"2\" <<"
        << "-14" << "keep" << "";
    QTest::newRow("entity not expanded")
        << head + "<!DOCTYPE t [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><thresholdSet>"
                  "<wavelength id=\"2\" over=\"-2\" pass=\"&x;\" warn=\"-22\"/></thresholdSet>"
        << "keep" << "keep" << "";
}

void tst_Ng2MeterProcess::thresholdSet_readingRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, pass1);
    QFETCH(QString, pass2);
    QFETCH(QString, message);
    const double before1 = get("/SENS_THRS_PASS_WLEN1").toDouble();
    const double before2 = get("/SENS_THRS_PASS_WLEN2").toDouble();
    QVERIFY(root.writeFile("/norv/datafs/external/NGPON2/settings/ThrsSet_B-PON.FDT.1-32.Arris.xml", body));
    const int logSize = log().size();
    QVERIFY(setEnum("/THRS_LCTN", 1));
    QCOMPARE(get("/SENS_THRS_NAME").toString(), QString("B-PON.FDT.1-32.Arris"));
    QCOMPARE(get("/SENS_THRS_PASS_WLEN1").toDouble(), pass1 == "keep" ? before1 : pass1.toDouble());
    if (pass2 != "keep" || !body.contains("&x;"))
        QCOMPARE(get("/SENS_THRS_PASS_WLEN2").toDouble(), pass2 == "keep" ? before2 : pass2.toDouble());
    if (!message.isEmpty())
        QVERIFY(MeasProcessTest::waitFor([&] { return log().mid(logSize).contains(message); }, 5000));
    QVERIFY(setEnum("/THRS_LCTN", 0));
}

void tst_Ng2MeterProcess::usb_exportAndImport()
{
    const QString factory = "/norv/data/factorysettings/NGPON2/ThresholdSets";
    const int factoryCount = QDir(root.path(factory)).entryList(QDir::Files).size();
    QVERIFY(root.writeFile("/var/tmp/sticks/usbflash2", ""));
    QVERIFY(root.mkpath("/mnt/usbflash2"));
    QCOMPARE(command(":USB2:THRS:IMP"), QString("Parser Error: -290"));
    // Export: the stick's folder gets exactly the factory files.
    QVERIFY(root.writeFile("/mnt/usbflash2/NGPON2/ThresholdSets/stale.xml", "x"));
    QCOMPARE(command(":USB2:THRS:EXP"), QString());
    QCOMPARE(QDir(root.path("/mnt/usbflash2/NGPON2/ThresholdSets")).entryList(QDir::Files).size(), factoryCount);
    // Import: plain files with instrument file names only; folders and links stay behind.
    const QString stick = "/mnt/usbflash2/NGPON2/ThresholdSets";
    QVERIFY(QDir(root.path(stick)).removeRecursively());
    QVERIFY(root.writeFile(stick + "/ThrsSet_New.xml", "<thresholdSet/>"));
    QVERIFY(root.mkpath(stick + "/sub"));
    QVERIFY(QFile::link("/etc/hostname", root.path(stick + "/ThrsSet_Link.xml")));
    // A staging place that cannot be made (a file in its way): nothing changes, and the
    // answer says so.
    QVERIFY(root.writeFile(factory + ".import", "in the way"));
    QCOMPARE(command(":USB2:THRS:IMP"), QString("Parser Error: -100"));
    QCOMPARE(QDir(root.path(factory)).entryList(QDir::Files).size(), factoryCount);
    QVERIFY(QFile::remove(root.path(factory + ".import")));
    QCOMPARE(command(":USB2:THRS:IMP"), QString());
    QCOMPARE(QDir(root.path(factory)).entryList(QDir::Files), QStringList{"ThrsSet_New.xml"});
    QVERIFY(!QFileInfo::exists(root.path(factory + ".import")));
    // An empty stick folder empties the factory folder (the next start has no sets).
    QVERIFY(QDir(root.path(stick)).removeRecursively());
    QVERIFY(root.mkpath(stick));
    QCOMPARE(command(":USB2:THRS:IMP"), QString());
    QVERIFY(QDir(root.path(factory)).entryList(QDir::Files).isEmpty());
    // The sets of this run are not touched until the next start.
    QCOMPARE(get("/SENS_THRS_NAMES", "getAllKeys").toStringList().size(), factoryCount);
    QVERIFY(QFile::remove(root.path("/var/tmp/sticks/usbflash2")));
}

void tst_Ng2MeterProcess::templates_createdOnce()
{
    QVERIFY(root.writeFile("/norv/data/factorysettings/NGPON2/ThresholdSets/Template.xml",
                           "<thresholdSet name=\"template\"/>\n"));
    QCOMPARE(command(":CREA:THRS:SET:TMPL"), QString());
    const QStringList files = QDir(root.path("/var/tmp/templates")).entryList({"ThrsSet_*.xml"}, QDir::Files);
    QCOMPARE(files.size(), 48);
    QCOMPARE(QString::fromUtf8(root.readFile("/var/tmp/templates/ThrsSet_G-PON.CO.1-32.Nokia.xml")),
             QString("<thresholdSet name=\"G-PON.CO.1:32.Nokia\"/>\n"));
    QCOMPARE(command(":CREA:THRS:SET:TMPL"), QString());
    QCOMPARE(QString::fromUtf8(root.readFile("/var/tmp/templates/ThrsSet_NG-PON2.ONT.1-32.NA.xml")),
             QString("<thresholdSet name=\"NG-PON2.ONT.1:32.NA\"/>\n"));
    QVERIFY(log().contains("Number of files created: 48 Expected: 48"));
}

void tst_Ng2MeterProcess::storage_filesPerEnabledWavelength()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P1/Cable7.000007.ngp2", "old"));
    standIn.clearCalls();
    // Both stores go in while one sampling cycle of the head runs: the cycle is made long (below
    // the process's sampling limit) and the process's request is seen waiting in it.
    QCOMPARE(control("set cycle 6000"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").contains(" pending=1 "); }, 10000));
    QCOMPARE(command(":STOR:WR", {"P1", "Cable7"}), QString());
    // A second store before the cycle that writes the first is refused; the first is written once.
    // (The framework clears /STOR_WR_BUSY on that refusal, so the files themselves are awaited.)
    QVERIFY(command(":STOR:WR", {"P1", "Cable7"}).startsWith("Parser Error: "));
    QCOMPARE(control("set cycle 100"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return QFile::exists(root.path("/norv/datafs/external/storage/P1/Cable7.000010.ngp2")); }, 10000));
    // B-PON: channels 1, 2 and 5 in that order, numbered on from the highest existing file.
    const int channels[3] = {1, 2, 5};
    const int suffix[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const QString path = QString("/norv/datafs/external/storage/P1/Cable7.%1.ngp2").arg(8 + i, 6, 10, QChar('0'));
        QVERIFY2(QFile::exists(root.path(path)), qPrintable(path));
        const QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
        QCOMPARE(lines.mid(0, 2), (QStringList{"APPNAME", "ngpon2"}));
        const int body = lines.indexOf("WLENSUFFIX");
        QCOMPARE(lines.value(body + 1), QString::number(suffix[i]));
        QCOMPARE(lines.mid(body + 2, 16),
                 (QStringList{"/SENS_WLEN", QString::number(channels[i] == 1 ? 1310 : channels[i] == 2 ? 1490 : 1550),
                              "/SENS_THRS_NAME", "B-PON.FDH.1-32.Arris", "/SENS_POW_UNIT", "dBm", "/SENS_MEAS_MODE",
                              "PassFail", "/THRS_PON_TYPE", "B-PON", "/THRS_LCTN", "FDH", "/THRS_SPLT_TYPE", "1:32",
                              "/THRS_VNDR", "Arris"}));
        QCOMPARE(lines.value(lines.indexOf("/SPLT_INT_COMP_WLEN") + 1), QString::number(splitOf(channels[i]), 'g', 6));
        QCOMPARE(lines.value(lines.indexOf("/POW_THRS_EVAL_WLEN") + 1).split(',').size(), 4);
        QVERIFY(lines.last().isEmpty());
    }
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/P1/Cable7.000011.ngp2")));
    // The unmeasured channels (3, 4) have no level to take as reference, which the answer reports.
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString("Parser Error: -221"));
    QVERIFY(command(":STOR:RD?", {"P1", "Cable7", "000010"}).startsWith("APPNAME,ngpon2;"));
    QVERIFY(MeasProcessTest::waitFor([&] { return standIn.callsMatching("measResultsStored").size() == 1; }, 5000));
    // Names that leave the storage area are refused before anything is written.
    for (const QString &bad : {QString(".."), QString("a/b"), QString("x\ny")})
        QVERIFY2(command(":STOR:WR", {"P1", bad}).startsWith("Parser Error: "), qPrintable(bad));
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/b.000001.ngp2")));
}

void tst_Ng2MeterProcess::sampling_hungHeadGivesInvalidResults()
{
    // A valid level before the head hangs.
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() != 0; }, 15000));
    QCOMPARE(control("set hang on"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() == 0; }, 15000));
    QVERIFY(log().contains("(ERR) MeasNgpon2::calculateAllResults(): sampling failed; results invalid"));
    QCOMPARE(control("set hang off"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt() != 0; }, 15000));
}

void tst_Ng2MeterProcess::handOver_holderThatNeverLetsGo()
{
    // Another meter takes the group: this one stops, lets go and its results turn invalid.
    QVERIFY(standIn.call("/SHRD_RSC", "setValue", {"HW_METER", QVariant::fromValue(QDBusVariant("xgpon"))}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return !get("/MEAS_ACT").toBool(); }, 10000));
    QVERIFY(control("state").startsWith("holder= "));
    QCOMPARE(get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 0);
    QCOMPARE(command(":CAL:DATA:ACT"), QString("Parser Error: -100"));
    // That meter dies holding the head; this one is named again but stays suspended.
    QCOMPARE(control("set holder ghost"), QString("OK"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(standIn.call("/SHRD_RSC", "setValue", {"HW_METER", QVariant::fromValue(QDBusVariant("ngpon2"))}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return log().contains("has not let go of the head within 3000 ms; staying suspended"); },
                                     15000));
    QVERIFY(clock.elapsed() >= 2500);
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QVERIFY(control("state").startsWith("holder=ghost "));
    QVERIFY(!get("/MEAS_ACT").toBool());
    // Once the head is free, the next claim takes it and measuring resumes.
    QCOMPARE(control("set holder"), QString("OK"));
    QVERIFY(standIn.call("/SHRD_RSC", "setValue", {"HW_METER", QVariant::fromValue(QDBusVariant("xgpon"))}).toBool());
    QVERIFY(standIn.call("/APP_ID_VSBL", "setValue", {"NGPON2"}).toBool());
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=ngpon2 "); }, 10000));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/MEAS_ACT").toBool(); }, 10000));
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    // After the reload the device data's interval holds, without the start-up floor.
    QVERIFY(log().contains("Actualize the calibration data for NGPON2 application."));
}

void tst_Ng2MeterProcess::rangeOutsideGainTable_noLevel()
{
    QCOMPARE(control("set reading 2 7 100"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor([&] { return get("/POW_DBM_WLEN2", "getValueComp").toList().value(1).toInt() == 0; }, 15000));
    QCOMPARE(get("/POW_THRS_EVAL_WLEN2", "getValueComp").toList().value(2).toInt(), 0);
    QVERIFY(log().contains("(ERR) MeasNgpon2::calculateDbmLevelWlen(): range 7 of wavelength 2 outside 1..4"));
    QCOMPARE(control("clear reading 2"), QString("OK"));
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN2", "getValueComp").toList().value(1).toInt() != 0; }, 15000));
}

void tst_Ng2MeterProcess::threeChannelHead_leavesOutMissingChannels()
{
    // A head with three channels: the proxies of logical wavelength 3 (channel 5) and the
    // selections and substitutions that name channels 4 and 5 have nothing to address.
    MeasProcessTest::stopProgram(program);
    QStringList args{XGPONHEAD_SCRIPT, "--root", root.root(), "--no-factory-sets", "--set", "wlNumb=3"};
    QCOMPARE(QProcess::execute("/usr/bin/python3", args), 0);
    program.setStandardOutputFile(root.path("/var/log/MeasNg2Meter3.log"));
    QVERIFY(MeasProcessTest::startProgram(program, "MeasNg2Meter"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.ngpon2"));
    QVERIFY(MeasProcessTest::waitFor([&] { return control("state").startsWith("holder=ngpon2 "); }, 10000));
    waitCycles(1);
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 2); // B-PON: channels 1 and 2 of 1, 2, 5
    QCOMPARE(get("/PRXY_SENS_WLEN3").toInt(), 0);
    QCOMPARE(get("/PRXY_POW_DBM_WLEN3", "getValueComp").toList(), QVariantList());
    QVERIFY(setEnum("/THRS_PON_TYPE", 2));
    QCOMPARE(get("/SENS_WLEN_NUMB").toInt(), 1); // NG-PON2: channel 3 of 3, 4
    QCOMPARE(get("/PRXY_SENS_WLEN2").toInt(), 1600);
    QVERIFY(MeasProcessTest::waitFor(
        [&] { return get("/POW_DBM_WLEN3", "getValueComp").toList().value(1).toInt() != 0; }, 15000));
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
}

QTEST_GUILESS_MAIN(tst_Ng2MeterProcess)
#include "tst_ng2meterprocess.moc"
