#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "ponbus.h"
#include "resultfilecheck.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <csignal>

namespace {
// The announcements of stored results that the programs broadcast on the bus.
class StoredResults : public QObject
{
    Q_OBJECT
public:
    QList<QVariantList> announced;
public slots:
    void record(const QDBusMessage &message) { announced << message.arguments(); }
};
} // namespace

// Both PON programs as real processes on the test's bus, with the simulated kernel drivers and
// the real system process: start-up, the power per wavelength from scripted readings, threshold
// correction and evaluation, threshold-set files, result files with their announcement and the
// system process's stored-result index, and the hand-over of the head.
class tst_PonProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_claimsHeadAndPushesSettings();
    void commands_answers_data();
    void commands_answers();
    void factoryDefaults_resetModeAndUnit();
    void power_workedValues_data();
    void power_workedValues();
    void tick_readsTheHeadFromTheNode();
    void power_modelledHeadShowsRangeLimits_data();
    void power_modelledHeadShowsRangeLimits();
    void thresholds_correction_data();
    void thresholds_correction();
    void thresholds_evaluation_data();
    void thresholds_evaluation();
    void thresholdSets_selectEditStore();
    void thresholdSets_usbImportWithBadElements();
    void storage_pmcFilesInProject();
    void storage_unwritableFilesNotCounted();
    void storage_secondRequestInOneTickRefused();
    void storage_pathsStayInStorage();
    void handOver_betweenBothPrograms();
    void handOver_deadHolderIsBounded();
    void pon_thresholdSets();
    void pon_muxPathReachesHolder();
    void restart_savedAndResetSettings();
    void restart_killedStoreSettled();
    void twoWavelengthHead();

private:
    QVariant call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {});
    QString command(const QString &app, const QString &header, const QStringList &params = {});
    double value(const QString &path) { return call("poncust", path, "getValue").toDouble(); }
    bool setDouble(const QString &app, const QString &path, double v)
    {
        return call(app, path, "setValue", {v}).toBool();
    }
    int ticks();
    void waitTicks(int count);
    bool startProgram(QProcess &process, const QString &name, const QString &service);
    void setThresholds(double over, double pass, double warn);

    // A call to the system process.
    static QVariant sys(const QString &path, const QString &method, const QVariantList &args = {})
    {
        return PonBus::call(QStringLiteral("system"), path, method, args);
    }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    QProcess power;
    QProcess system;
    StoredResults stored;
    QProcess poncust;
    QProcess pon;
};

QVariant tst_PonProcesses::call(const QString &app, const QString &path, const QString &method, const QVariantList &args)
{
    return PonBus::call(app, path, method, args);
}

QString tst_PonProcesses::command(const QString &app, const QString &header, const QStringList &params)
{
    return PonBus::command(app, header, params);
}

int tst_PonProcesses::ticks()
{
    const QString state = KernelDriverSimulator::control("pon_drv state");
    return state.section(" ticks=", 1).section(' ', 0, 0).toInt();
}

// Waits until the holder has completed `count` further ticks.
void tst_PonProcesses::waitTicks(int count)
{
    const int until = ticks() + count + 1;
    QTRY_VERIFY_WITH_TIMEOUT(ticks() >= until, 10000);
}

bool tst_PonProcesses::startProgram(QProcess &process, const QString &name, const QString &app)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(root.path("/var/log/" + QFileInfo(name).fileName() + ".log"));
    process.setWorkingDirectory(root.path("/var/tmp"));
    process.start(name.startsWith(QLatin1Char('/')) ? name : QCoreApplication::applicationDirPath() + "/../bin/" + name,
                  QStringList());
    if (!process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (call(app, "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running")
            return true;
        QTest::qWait(50);
    }
    return false;
}

void tst_PonProcesses::setThresholds(double over, double pass, double warn)
{
    // Warn first and over last: each step leaves the three ordered.
    for (int i = 0; i < 2; ++i) {
        setDouble("poncust", "/SENS_THRS_WARN_WLEN1", warn);
        setDouble("poncust", "/SENS_THRS_PASS_WLEN1", pass);
        setDouble("poncust", "/SENS_THRS_OVER_WLEN1", over);
    }
}

void tst_PonProcesses::initTestCase()
{
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P1"));
    // The head: calibration values chosen for the worked values below (independent writer).
    QCOMPARE(QProcess::execute("/usr/bin/python3",
                               {PONHEAD_SCRIPT, "--root", root.root(), "--set", "acfW1=0.5", "--set", "gr2W1=-40",
                                "--set", "spltIntCompW1=3.2", "--set", "gr3W2=-50", "--set", "acfW2=0.3",
                                "--set", "gr1W3=-10", "--set", "acfW3=0.2", "--set", "measUpdTime=200"}),
             0);
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\nubi2:data 100000 1000 99000 1% /norv/datafs\n");
    stubs.add("sync");
    QVERIFY(sim.start());

    // The system process with its factory device data; it sets the clock and may reboot:
    // recorded, the machine stays as it is.
    for (const char *dir : {"/norv/calibfs", "/norv/datafs", "/norv/bin", "/etc"})
        QVERIFY(root.mkpath(dir));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    for (const char *tool : {"date", "hwclock", "reboot", "fbv"})
        stubs.add(tool);
    qputenv("PATH", qgetenv("PATH") + ":" + QByteArray(SYSTEMTOOLS_DIR));
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                    root.path("/norv/calibfs/ConfigFile_system.dat"),
                                                    "config=CONFIG_PONCUST_BBPOWOPT"}),
             0);
    power.setProcessChannelMode(QProcess::MergedChannels);
    power.setStandardOutputFile(root.path("/var/log/pmgntsim.log"));
    power.start(PMGNTSIM_PROGRAM, QStringList());
    QVERIFY(power.waitForStarted(5000));
    QVERIFY(startProgram(system, MEASSYSTEM_PROGRAM, "system"));
    // The project the results go to (its folder, made above, is found as a project at start).
    if (!sys("/PROJ_LIST", "isKeyAvailable", {"P1"}).toBool())
        QCOMPARE(PonBus::command("system", ":PROJ:CREA", {"P1"}), QString());
    QVERIFY(sys("/PROJ_NAME", "setValue", {"P1"}).toBool());
    QTRY_COMPARE(sys("/PROJ_NAME", "getValue").toString(), QString("P1"));
    QVERIFY(QDBusConnection::sessionBus().connect(QString(), "/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface",
                                                  "measResultsStored", &stored, SLOT(record(QDBusMessage))));
    QVERIFY(startProgram(poncust, "MeasPonCustom", "poncust"));
}

void tst_PonProcesses::cleanupTestCase()
{
    for (QProcess *p : {&poncust, &pon, &system, &power}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
}

void tst_PonProcesses::startup_claimsHeadAndPushesSettings()
{
    QCOMPARE(sys("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("poncust"));
    QVERIFY(KernelDriverSimulator::control("pon_drv state").startsWith("holder=poncust "));
    waitTicks(1);
    // "measUpdTime" 200 is raised to 520 ms at start-up.
    const QString log = QString::fromUtf8(root.readFile("/var/log/MeasPonCustom.log"));
    QVERIFY(log.contains("\"poncust\" measurement interval: 520 ms"));
    QVERIFY(log.contains("\"poncust\" starts measurement timer."));
    // The range settings pushed while nobody held the head reach it once the head is taken.
    const QString requests = KernelDriverSimulator::control("pon_drv log");
    QVERIFY(requests.contains("SET_RANGE_AUTO 1"));
    QVERIFY(requests.contains("SET_RANGE 1 2"));
    QVERIFY(requests.contains("SET_RANGE 3 2"));
    QCOMPARE(call("poncust", "/SENS_WLEN_NUMB", "getValue").toInt(), 3);
    QCOMPARE(call("poncust", "/SENS_WLEN2", "getValue").toInt(), 1490);
    QCOMPARE(call("poncust", "/SENS_WLEN1", "setValue", {1550}).toBool(), false);
    QCOMPARE(call("poncust", "/SENS_MEAS_MODE", "getString").toString(), QString("PassFail"));
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "getValue").toString(), QString("B-PON.FDH.1-32.Vendor.0"));
}

void tst_PonProcesses::commands_answers_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::newRow("save refused") << ":SENS:THRS:SAVE" << QStringList{"Mine"} << "Parser Error: -100";
    QTest::newRow("delete refused") << ":SENS:THRS:DEL" << QStringList{"Mine"} << "Parser Error: -100";
    QTest::newRow("store outside edit mode") << ":SENS:THRS:STOR" << QStringList{} << "Parser Error: -100";
    QTest::newRow("usb without stick") << ":USB2:THRS:COPY" << QStringList{} << "Parser Error: -100";
    QTest::newRow("clear sets, none there") << ":SENS:THRS:SETS:CLR" << QStringList{} << "";
    QTest::newRow("unknown") << ":NO:SUCH" << QStringList{} << "Parser Error: -113";
}

void tst_PonProcesses::commands_answers()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    if (header == ":SENS:THRS:SETS:CLR") {
        // Clearing removes the working files; bring them back for the tests that follow.
        QCOMPARE(command("poncust", header), reply);
        QCOMPARE(QDir(root.path("/norv/datafs/external/PONCUST/settings")).entryList({"ThrsSet_*"}).size(), 0);
        const QString factory = root.path("/norv/data/factorysettings/PONCUST/ThresholdSets");
        for (const QString &f : QDir(factory).entryList(QDir::Files))
            QFile::copy(factory + "/" + f, root.path("/norv/datafs/external/PONCUST/settings/" + f));
        QCOMPARE(command("poncust", header), reply); // also with none left
        for (const QString &f : QDir(factory).entryList(QDir::Files))
            QFile::copy(factory + "/" + f, root.path("/norv/datafs/external/PONCUST/settings/" + f));
        return;
    }
    QCOMPARE(command("poncust", header, params), reply);
    QCOMPARE(call("poncust", "/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QString("MeasPonCust / Version: 01.00"));
}

void tst_PonProcesses::factoryDefaults_resetModeAndUnit()
{
    QVERIFY(call("poncust", "/SENS_MEAS_MODE", "setValue", {0}).toBool());
    QVERIFY(call("poncust", "/SENS_POW_UNIT", "setValue", {1}).toBool());
    QCOMPARE(command("poncust", ":APP:FACT:DEF"), QString());
    QCOMPARE(call("poncust", "/SENS_MEAS_MODE", "getString").toString(), QString("PassFail"));
    QCOMPARE(call("poncust", "/SENS_POW_UNIT", "getString").toString(), QString("dBm"));
    QVERIFY(QString::fromUtf8(root.readFile("/var/log/MeasPonCustom.log")).contains(" - MeasPonCust::poncustFactDef() called"));
}

void tst_PonProcesses::power_workedValues_data()
{
    QTest::addColumn<int>("wl");
    QTest::addColumn<QString>("reading"); // range and ADC value the head reports
    QTest::addColumn<bool>("compensation");
    QTest::addColumn<double>("dbm");      // worked from P = gr + 10 log10(a) - acf (+ comp)
    QTest::addColumn<int>("status");      // 0 invalid, 1 in range, 2 under, 3 over
    //                                      wl  range adc   comp    dBm                 status
    QTest::newRow("wl1 r2 1000")         << 1 << "2 1000" << false << -10.5 << 1;
    QTest::newRow("wl1 r2 1000 comp")    << 1 << "2 1000" << true << -7.3 << 1;
    QTest::newRow("wl1 adc 0")           << 1 << "2 0" << false << -40.5 << 1;
    QTest::newRow("wl2 r3 631")          << 2 << "3 631" << false << -22.299706407558656 << 1;
    QTest::newRow("wl3 r1 65535 over")   << 3 << "1 65535" << false << 37.96473303765249 << 3;
    QTest::newRow("wl1 failed read r0")  << 1 << "0 0" << false << 0.0 << 0;
    QTest::newRow("wl2 range 4 of 3")    << 2 << "4 500" << false << 0.0 << 0;
    QTest::newRow("wl1 range 5 of 4")    << 1 << "5 500" << false << 0.0 << 0;
}

void tst_PonProcesses::power_workedValues()
{
    QFETCH(int, wl);
    QFETCH(QString, reading);
    QFETCH(bool, compensation);
    QFETCH(double, dbm);
    QFETCH(int, status);
    QVERIFY(call("poncust", "/SPLT_INT_COMP_STAT", "setValue", {compensation}).toBool());
    QCOMPARE(KernelDriverSimulator::control(QString("pon_drv set reading %1 %2").arg(wl).arg(reading)), QString("OK"));
    // (the reading's level, once a tick has evaluated it)
    waitTicks(1);
    const auto level = [&] { return call("poncust", QString("/POW_DBM_WLEN%1").arg(wl), "getValueComp").toList(); };
    QTRY_VERIFY_WITH_TIMEOUT(level().value(1).toInt() == status && (status == 0 || qAbs(level().value(0).toDouble() - dbm) < 1e-9),
                             15000);
    const QVariantList comp = level();
    QCOMPARE(comp.value(1).toInt(), status);
    if (status != 0) {
        QVERIFY2(qAbs(comp.value(0).toDouble() - dbm) < 1e-9, qPrintable(comp.value(0).toString()));
        // Watts from the same dBm; the unit-following result shows dBm in PassFail mode.
        const double watt = std::pow(10.0, dbm / 10.0) * 0.001;
        QVERIFY(qAbs(call("poncust", QString("/POW_WATT_WLEN%1").arg(wl), "getValue").toDouble() / watt - 1.0) < 1e-9);
        QCOMPARE(call("poncust", QString("/POW_WLEN%1").arg(wl), "getValue").toDouble(), std::round(dbm * 100) / 100);
    } else {
        // A dropped reading leaves every power of the wavelength and its evaluation invalid.
        for (const char *p : {"/POW_WLEN%1", "/POW_DB_WLEN%1", "/POW_WATT_WLEN%1", "/POW_THRS_EVAL_WLEN%1"}) {
            const QVariantList c = call("poncust", QString(p).arg(wl), "getValueComp").toList();
            QCOMPARE(c.value(c.size() == 4 ? 2 : 1).toInt(), 0);
        }
    }
    QCOMPARE(KernelDriverSimulator::control(QString("pon_drv clear reading %1").arg(wl)), QString("OK"));
    QVERIFY(call("poncust", "/SPLT_INT_COMP_STAT", "setValue", {false}).toBool());
}

// The holder's tick reads its wavelengths from the node, as on the instrument (one ioctl each):
// every tick's reads are requests in the driver's log; a read set to fail is made, and fails.
void tst_PonProcesses::tick_readsTheHeadFromTheNode()
{
    // the requests other than the ticks' in the log since it was cleared
    const auto otherRequests = [] {
        QStringList names;
        for (const QString &line : KernelDriverSimulator::control("pon_drv log").split('\n', Qt::SkipEmptyParts))
            names << line.section(' ', 1, 1);
        names.removeAll("MEAS_TICK");
        return names;
    };
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear"), QString("OK"));
    // (the reads of three ticks)
    QTRY_VERIFY2_WITH_TIMEOUT(otherRequests().count("GET_ADC_WLEN1") >= 3 || otherRequests().count("GET_ADC_ALL") >= 3,
                              qPrintable(otherRequests().join(' ')), 15000);
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("pon_drv fail 2 1"), QString("OK"));
    QTRY_VERIFY2_WITH_TIMEOUT(otherRequests().count("GET_ADC_WLEN2") >= 1, qPrintable(otherRequests().join(' ')), 15000);
}

// The head's optics model, no scripted reading: powers below and above the device data's limits
// (wavelength 1: -60 to 10 dBm, acf 0.5) read as under and over range.
void tst_PonProcesses::power_modelledHeadShowsRangeLimits_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<int>("status"); // 1 in range, 2 under, 3 over
    QTest::addColumn<double>("dbm"); // expected reading, within 0.1 dB (NaN: not checked)
    QTest::newRow("-20 dBm")  << -20.0 << 1 << -20.5;
    QTest::newRow("-58 dBm")  << -58.0 << 1 << -58.5;
    QTest::newRow("-70 dBm")  << -70.0 << 2 << -70.5;
    QTest::newRow("-90 dBm")  << -90.0 << 2 << qQNaN();
    QTest::newRow("+40 dBm")  << 40.0 << 3 << qQNaN();
}

void tst_PonProcesses::power_modelledHeadShowsRangeLimits()
{
    QFETCH(double, power);
    QFETCH(int, status);
    QFETCH(double, dbm);
    QCOMPARE(KernelDriverSimulator::control(QString("pon_drv set power 1 %1").arg(power)), QString("OK"));
    waitTicks(1);
    const auto level = [&] { return call("poncust", "/POW_DBM_WLEN1", "getValueComp").toList(); };
    QTRY_VERIFY_WITH_TIMEOUT(level().value(1).toInt() == status && (qIsNaN(dbm) || qAbs(level().value(0).toDouble() - dbm) < 0.1),
                             15000);
    const QVariantList comp = level();
    QCOMPARE(comp.value(1).toInt(), status);
    if (!qIsNaN(dbm))
        QVERIFY2(qAbs(comp.value(0).toDouble() - dbm) < 0.1, qPrintable(comp.value(0).toString()));
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 1 -20"), QString("OK"));
}

void tst_PonProcesses::thresholds_correction_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<double>("newValue");
    QTest::addColumn<double>("over");
    QTest::addColumn<double>("pass");
    QTest::addColumn<double>("warn");
    // From over -10, pass -20, warn -25:
    QTest::newRow("over to -22") << "OVER" << -22.0 << -22.0 << -22.0 << -25.0;
    QTest::newRow("over to -30") << "OVER" << -30.0 << -30.0 << -30.0 << -30.0;
    QTest::newRow("pass to -5")  << "PASS" << -5.0 << -5.0 << -5.0 << -25.0;
    QTest::newRow("pass to -30") << "PASS" << -30.0 << -10.0 << -30.0 << -30.0;
    QTest::newRow("warn to -15") << "WARN" << -15.0 << -10.0 << -15.0 << -15.0;
    QTest::newRow("warn to -5")  << "WARN" << -5.0 << -5.0 << -5.0 << -5.0;
    QTest::newRow("warn unchanged") << "WARN" << -25.0 << -10.0 << -20.0 << -25.0;
    QTest::newRow("rounded half away") << "OVER" << -3.125 << -3.13 << -20.0 << -25.0;
    QTest::newRow("below the minimum") << "WARN" << -99.0 << -10.0 << -20.0 << -60.0;
}

void tst_PonProcesses::thresholds_correction()
{
    QFETCH(QString, which);
    QFETCH(double, newValue);
    QFETCH(double, over);
    QFETCH(double, pass);
    QFETCH(double, warn);
    setThresholds(-10, -20, -25);
    QCOMPARE(value("/SENS_THRS_OVER_WLEN1"), -10.0);
    QCOMPARE(value("/SENS_THRS_PASS_WLEN1"), -20.0);
    QCOMPARE(value("/SENS_THRS_WARN_WLEN1"), -25.0);
    QVERIFY(setDouble("poncust", "/SENS_THRS_" + which + "_WLEN1", newValue));
    QCOMPARE(value("/SENS_THRS_OVER_WLEN1"), over);
    QCOMPARE(value("/SENS_THRS_PASS_WLEN1"), pass);
    QCOMPARE(value("/SENS_THRS_WARN_WLEN1"), warn);
}

void tst_PonProcesses::thresholds_evaluation_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("text");
    // Wavelength 1: gr(2) -40 dB, acf 0.5; thresholds -10, -20, -25.
    QTest::newRow("-0.5 dBm")  << "2 10000" << "OVER";
    QTest::newRow("-10.5 dBm") << "2 1000" << "PASS";
    QTest::newRow("-20.5 dBm") << "2 100" << "WARN";
    QTest::newRow("-30.5 dBm") << "2 10" << "FAIL";
}

void tst_PonProcesses::thresholds_evaluation()
{
    QFETCH(QString, reading);
    QFETCH(QString, text);
    setThresholds(-10, -20, -25);
    QCOMPARE(KernelDriverSimulator::control("pon_drv set reading 1 " + reading), QString("OK"));
    waitTicks(1);
    const auto verdict = [&] { return call("poncust", "/POW_THRS_EVAL_WLEN1", "getValueComp").toList(); };
    QTRY_VERIFY_WITH_TIMEOUT(verdict().value(1).toString() == text && verdict().value(2).toInt() == 1, 15000);
    const QVariantList comp = verdict();
    QCOMPARE(comp.value(1).toString(), text);
    QCOMPARE(comp.value(2).toInt(), 1);
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear reading 1"), QString("OK"));
}

void tst_PonProcesses::thresholdSets_selectEditStore()
{
    // Selecting ONT loads its factory set.
    QVERIFY(call("poncust", "/THRS_LCTN", "setValue", {2}).toBool());
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "getValue").toString(), QString("B-PON.ONT.1-32.Vendor.0"));
    QCOMPARE(value("/SENS_THRS_PASS_WLEN1"), -28.0);
    QCOMPARE(value("/SENS_THRS_WARN_WLEN2"), -31.0);
    // The name is locked outside edit mode.
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "setValue", {QString("G-PON.FDT.1-64.Vendor.2")}).toBool(), false);
    QVERIFY(call("poncust", "/THRS_EDIT_MODE_ENAB", "setValue", {true}).toBool());
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "setValue", {QString("no such set")}).toBool(), false);
    QVERIFY(call("poncust", "/SENS_THRS_NAME", "setValue", {QString("G-PON.FDT.1-64.Vendor.2")}).toBool());
    QCOMPARE(value("/SENS_THRS_PASS_WLEN1"), -26.0);
    QVERIFY(setDouble("poncust", "/SENS_THRS_OVER_WLEN1", -9.5));
    QCOMPARE(command("poncust", ":SENS:THRS:STOR"), QString());
    const QString file = root.path("/norv/datafs/external/PONCUST/settings/ThrsSet_G-PON.FDT.1-64.Vendor.2.xml");
    QCOMPARE(QProcess::execute("xmllint", {"--noout", file}), 0);
    const QString text = QString::fromUtf8(root.readFile("/norv/datafs/external/PONCUST/settings/ThrsSet_G-PON.FDT.1-64.Vendor.2.xml"));
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.value(0), QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QCOMPARE(lines.value(1), QString("<!--PONCUST threshold settings / Version: 01.00 / Vendor: Motorola: 0-->"));
    QCOMPARE(lines.value(2), QString("<thresholdSet name=\"G-PON.FDT.1-64.Vendor.2\">"));
    QCOMPARE(lines.value(3), QString("    <wavelength id=\"1\" over=\"-9.5\" pass=\"-26\" warn=\"-28\"/>"));
    QCOMPARE(lines.value(5), QString("    <wavelength id=\"3\" over=\"-8\" pass=\"-28\" warn=\"-30\"/>"));
    QCOMPARE(lines.value(6), QString("</thresholdSet>"));
    // Selection changes load nothing in edit mode; leaving it loads the selection's set.
    QVERIFY(call("poncust", "/THRS_LCTN", "setValue", {0}).toBool());
    QCOMPARE(value("/SENS_THRS_OVER_WLEN1"), -9.5);
    QVERIFY(call("poncust", "/THRS_EDIT_MODE_ENAB", "setValue", {false}).toBool());
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "getValue").toString(), QString("B-PON.FDH.1-32.Vendor.0"));
    QCOMPARE(value("/SENS_THRS_OVER_WLEN1"), -8.0);
    // The PON type inhibits one vendor: G-PON with Tellabs falls back to Motorola.
    QVERIFY(call("poncust", "/THRS_VNDR", "setValue", {1}).toBool());
    QVERIFY(call("poncust", "/THRS_PON_TYPE", "setValue", {1}).toBool());
    QCOMPARE(call("poncust", "/THRS_VNDR", "getValue").toInt(), 0);
    QCOMPARE(call("poncust", "/THRS_VNDR", "setValue", {1}).toBool(), false);
    QVERIFY(call("poncust", "/THRS_PON_TYPE", "setValue", {0}).toBool());
    QCOMPARE(call("poncust", "/SENS_THRS_NAME", "getValue").toString(), QString("B-PON.FDH.1-32.Vendor.0"));
}

void tst_PonProcesses::thresholdSets_usbImportWithBadElements()
{
    QVERIFY(root.writeFile("/var/tmp/sticks/usbflash2", ""));
    QVERIFY(root.writeFile("/mnt/usbflash2/ThrsSet_B-PON.FDT.1-32.Vendor.0.xml",
                           "<?xml version=\"1.0\"?>\n<thresholdSet name=\"x\">\n"
                           "  <wavelength id=\"7\" over=\"1\" pass=\"1\" warn=\"1\"/>\n"
                           "  <wavelength id=\"0\" over=\"1\" pass=\"1\" warn=\"1\"/>\n"
                           "  <wavelength id=\"1\" over=\"-7\" pass=\"-21\" warn=\"-23\"/>\n"
                           "  <wavelength id=\"2\" over=\"abc\" pass=\"-29\" warn=\"-35\"/>\n"
                           "  <wavelength id=\"3\" over=\"nan\" pass=\"-29\" warn=\"-35\"/>\n"
                           "</thresholdSet>\n"));
    QVERIFY(root.writeFile("/mnt/usbflash2/thrsset_x.xml", "<x/>"));
    QCOMPARE(command("poncust", ":USB2:THRS:COPY"), QString());
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/PONCUST/settings/thrsset_x.xml")));
    QVERIFY(call("poncust", "/THRS_LCTN", "setValue", {1}).toBool());
    QCOMPARE(value("/SENS_THRS_OVER_WLEN1"), -7.0);
    QCOMPARE(value("/SENS_THRS_WARN_WLEN1"), -23.0);
    // "abc" takes the device minimum of wavelength 2 (-55 dBm); the correction then runs on each
    // value in turn: over -55 pulls pass and warn down, pass -29 lifts over, warn -35 stays.
    QCOMPARE(value("/SENS_THRS_OVER_WLEN2"), -29.0);
    QCOMPARE(value("/SENS_THRS_PASS_WLEN2"), -29.0);
    QCOMPARE(value("/SENS_THRS_WARN_WLEN2"), -35.0);
    const auto judged = [&](int n) {
        return call("poncust", QString("/POW_THRS_EVAL_WLEN%1").arg(n), "getValueComp").toList().value(2).toInt();
    };
    waitTicks(1);
    QTRY_VERIFY_WITH_TIMEOUT(judged(2) == 0 && judged(3) == 0 && judged(1) == 1, 15000);
    QCOMPARE(call("poncust", "/POW_THRS_EVAL_WLEN2", "getValueComp").toList().value(2).toInt(), 0);
    QCOMPARE(call("poncust", "/POW_THRS_EVAL_WLEN3", "getValueComp").toList().value(2).toInt(), 0);
    QCOMPARE(call("poncust", "/POW_THRS_EVAL_WLEN1", "getValueComp").toList().value(2).toInt(), 1);
    const QString log = QString::fromUtf8(root.readFile("/var/log/MeasPonCustom.log"));
    QVERIFY(log.contains("Conversion error detected for wavelength: \"2\""));
    QVERIFY(call("poncust", "/THRS_LCTN", "setValue", {0}).toBool());
    QFile::remove(root.path("/var/tmp/sticks/usbflash2"));
}

void tst_PonProcesses::storage_pmcFilesInProject()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/P1/Cable7.000003.pmc", "old"));
    // Wavelength 3 far under its warn threshold: its evaluation fails.
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 3 -45"), QString("OK"));
    waitTicks(1);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/POW_THRS_EVAL_WLEN3", "getValueComp").toList().value(1).toString(), QString("FAIL"),
                              15000);
    stored.announced.clear();
    QCOMPARE(command("poncust", ":STOR:WR", {"P1", "Cable7"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    QCOMPARE(KernelDriverSimulator::control("pon_drv set power 3 -22"), QString("OK"));
    for (int n = 1; n <= 3; ++n) {
        const QString path = QString("/norv/datafs/external/storage/P1/Cable7.%1.pmc").arg(3 + n, 6, 10, QChar('0'));
        QVERIFY2(QFile::exists(root.path(path)), qPrintable(path));
        const QStringList lines = QString::fromUtf8(root.readFile(path)).split('\n');
        QCOMPARE(lines.mid(0, 2), (QStringList{"APPNAME", "poncust"}));
        QCOMPARE(lines.value(7), QString("\"Cable7.%1.pmc\"").arg(3 + n, 6, 10, QChar('0')));
        QCOMPARE(lines.value(9), QString("Cable7"));
        const int body = lines.indexOf("WLENSUFFIX");
        QCOMPARE(lines.value(body + 1), QString::number(n));
        QCOMPARE(lines.mid(body + 2, 12),
                 (QStringList{"/SENS_WLEN", QString::number(n == 1 ? 1310 : n == 2 ? 1490 : 1550), "/THRS_PON_TYPE",
                              "B-PON", "/THRS_LCTN", "FDH", "/THRS_SPLT_TYPE", "1:32", "/THRS_VNDR", "Motorola",
                              "/SENS_THRS_NAME", "B-PON.FDH.1-32.Vendor.0"}));
        const QStringList eval = lines.value(lines.indexOf("/POW_THRS_EVAL_WLEN") + 1).split(',');
        QCOMPARE(eval.size(), 4);
        // One verdict: the header's test result is the file's own evaluation, valid as it is.
        const QString mismatch = ResultFileCheck::verdictMismatch(lines, "/POW_THRS_EVAL_WLEN", {"PASS", "WARN"});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        if (n == 3)
            QCOMPARE(lines.value(lines.indexOf("/TEST_RSLT") + 1).section(',', 1, 1), QString("FAIL"));
    }
    QTRY_COMPARE(stored.announced.size(), 1);
    QCOMPARE(stored.announced.first().value(0).toString().toUpper(), QString("PONCUST"));
    QCOMPARE(stored.announced.first().value(1).toStringList(),
             (QStringList{"Cable7.000004.pmc", "Cable7.000005.pmc", "Cable7.000006.pmc"}));
    // The system process keeps the label in its stored-result index, with the verdict of the
    // whole test: wavelength 3 fails it.
    QVariant index;
    QTRY_VERIFY_WITH_TIMEOUT(!(index = sys("/STOR_TEST_RSLT_INFO", "getValue", {"P1", "Cable7"})).toString().isEmpty(),
                             10000);
    const QJsonObject entry = QJsonDocument::fromJson(index.toString().toUtf8()).object();
    QCOMPARE(entry.value("appIds").toVariant().toStringList(), QStringList{"PONCUST"});
    const QJsonObject test = entry.value("PONCUST").toObject().value("").toObject();
    QCOMPARE(test.value("fileName").toString(), QString("Cable7.000004.pmc"));
    QCOMPARE(test.value("testResult").toString(), QString("FAIL"));
    const QStringList names = call("poncust", "/STOR_NAMES", "getValues").toStringList();
    QVERIFY(names.contains("Cable7.000006"));
    // Immediate store: numbers from 1 in /var/tmp.
    QCOMPARE(command("poncust", ":STOR:IMM"), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path("/var/tmp/poncust_imm.000003.pmc")), 10000);
    QVERIFY(QFile::exists(root.path("/var/tmp/poncust_imm.000001.pmc")));
    // ... and moved into a project under a label.
    QCOMPARE(command("poncust", ":STOR:IMM:REN", {"P1", "Splitter 4"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(call("poncust", "/STOR_NAMES", "getValues").toStringList().contains("Splitter 4.000003"),
                             10000);
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/storage/P1/Splitter%204.000003.pmc")));
    QVERIFY(!QFile::exists(root.path("/var/tmp/poncust_imm.000001.pmc")));
}

void tst_PonProcesses::storage_unwritableFilesNotCounted()
{
    // Ticks stop in standby; the project goes away before the armed storing runs.
    QVERIFY(root.mkpath("/norv/datafs/external/storage/P2"));
    call("poncust", "/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(call("poncust", "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    stored.announced.clear();
    QCOMPARE(command("poncust", ":STOR:WR", {"P2", "Lost"}), QString());
    QVERIFY(QDir(root.path("/norv/datafs/external/storage/P2")).removeRecursively());
    call("poncust", "/MEAS_APPL_OBJ", "resumeFromStandby");
    QTRY_VERIFY_WITH_TIMEOUT(!call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), 10000);
    waitTicks(1);
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/P2/Lost.000001.pmc")));
    for (const QVariantList &announcement : qAsConst(stored.announced))
        QVERIFY(announcement.value(1).toStringList().filter(QRegularExpression("^Lost\\.")).isEmpty());
    QVERIFY(QJsonDocument::fromJson(sys("/STOR_TEST_RSLT_INFO", "getValue", {"P2", "Lost"}).toString().toUtf8())
                .object().value("appIds").toArray().isEmpty());
    const QString log = QString::fromUtf8(root.readFile("/var/log/MeasPonCustom.log"));
    QVERIFY(log.contains("(ERR) MeasPonCust::doDataStoring(): 0 of 3 result files stored"));
    QCOMPARE(call("poncust", "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
}

void tst_PonProcesses::storage_secondRequestInOneTickRefused()
{
    // No tick between the two requests (standby): the second is refused, one storing runs.
    call("poncust", "/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(command("poncust", ":STOR:WR", {"P1", "Twice"}), QString());
    QCOMPARE(command("poncust", ":STOR:WR", {"P1", "Twice"}), QString("Parser Error: -100"));
    call("poncust", "/MEAS_APPL_OBJ", "resumeFromStandby");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path("/norv/datafs/external/storage/P1/Twice.000003.pmc")), 10000);
    waitTicks(2);
    QCOMPARE(QDir(root.path("/norv/datafs/external/storage/P1")).entryList({"Twice.*"}).size(), 3);
    QVERIFY(QString::fromUtf8(root.readFile("/var/log/MeasPonCustom.log"))
                .contains("Warning: MeasPonCust::prepareDataStoring(): Storing of data is already running!"));
}

void tst_PonProcesses::storage_pathsStayInStorage()
{
    // A link inside the storage area that leads out of it.
    QVERIFY(root.mkpath("/outside"));
    QVERIFY(root.writeFile("/outside/Secret.000001.pmc", "APPNAME\nx\n"));
    QVERIFY(QFile::link(root.path("/outside"), root.path("/norv/datafs/external/storage/Escape")));
    QCOMPARE(command("poncust", ":STOR:RD?", {"Escape", "Secret", "000001"}), QString("Parser Error: -100"));
    QCOMPARE(command("poncust", ":STOR:WR", {"Escape", "Cable"}), QString("Parser Error: -100"));
    QCOMPARE(command("poncust", ":STOR:DEL:ALL", {"Escape"}), QString("Parser Error: -100"));
    QVERIFY(QFile::exists(root.path("/outside/Secret.000001.pmc")));
    QCOMPARE(command("poncust", ":STOR:RD?", {"..", "x", "000001"}), QString("Parser Error: -220"));
    QVERIFY(command("poncust", ":STOR:RD?", {"P1", "Cable7", "000004"}).startsWith("APPNAME,poncust;"));
}

void tst_PonProcesses::handOver_betweenBothPrograms()
{
    // MeasPonWatt starts and claims the group; the customer meter stops and lets go.
    QVERIFY(startProgram(pon, "MeasPonWatt", "pon"));
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=pon "), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/MEAS_ACT", "getValue").toBool(), false, 10000);
    QCOMPARE(call("poncust", "/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(call("pon", "/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 1, 10000);
    QCOMPARE(command("poncust", ":CAL:DATA:ACT"), QString("Parser Error: -100"));
    QCOMPARE(command("poncust", ":SENS:ABS:TO:REF"), QString("Parser Error: -221"));
    // The customer meter's window becomes visible: the head comes back.
    QVERIFY(sys("/APP_ID_VSBL", "setValue", {"PONCUST"}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=poncust "), 10000);
    QCOMPARE(sys("/SHRD_RSC", "getValue", {"HW_METER"}).toString(), QString("poncust"));
    QTRY_COMPARE_WITH_TIMEOUT(call("pon", "/MEAS_ACT", "getValue").toBool(), false, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/MEAS_ACT", "getValue").toBool(), true, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 1, 10000);
    QCOMPARE(command("poncust", ":SENS:ABS:TO:REF"), QString());
    QCOMPARE(call("poncust", "/SENS_POW_REF_WLEN1", "getValue").toDouble(),
             std::round(call("poncust", "/POW_DBM_WLEN1", "getValue").toDouble() * 100) / 100);
    QCOMPARE(command("poncust", ":CAL:DATA:ACT"), QString());
}

void tst_PonProcesses::handOver_deadHolderIsBounded()
{
    // A holder that never lets go (its process died holding the head).
    QCOMPARE(KernelDriverSimulator::control("pon_drv set holder ghost"), QString("OK"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sys("/SHRD_RSC", "setValue", {"HW_METER", QVariant::fromValue(QDBusVariant("pon"))}).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/MEAS_ACT", "getValue").toBool(), false, 10000);
    // The PON meter answers while it waits, and takes the head after the bound.
    QCOMPARE(call("pon", "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=pon "), 10000);
    QVERIFY(clock.elapsed() >= 2500);
    QTRY_COMPARE_WITH_TIMEOUT(call("pon", "/MEAS_ACT", "getValue").toBool(), true, 10000);
    const QString log = QString::fromUtf8(root.readFile("/var/log/MeasPonWatt.log"));
    QVERIFY(log.contains("(ERR) MeasPon::actDeactMeasurement(): holder \"ghost\" has not let go of the head within 3000 ms"));
    // A resume while another application holds the head: running, but no resume request.
    const QString resumes = KernelDriverSimulator::control("pon_drv state").section(" resume=", 1).section(' ', 0, 0);
    call("poncust", "/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(call("poncust", "/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QCOMPARE(KernelDriverSimulator::control("pon_drv state").section(" resume=", 1).section(' ', 0, 0), resumes);
    QCOMPARE(call("poncust", "/MEAS_ACT", "getValue").toBool(), false);
}

void tst_PonProcesses::pon_thresholdSets()
{
    const QString dir = "/norv/datafs/external/PON/settings/";
    QCOMPARE(call("pon", "/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(QProcess::execute("xmllint", {"--noout", root.path(dir + "ThrsSet_default.xml")}), 0);
    QCOMPARE(QString::fromUtf8(root.readFile(dir + "ThrsSet_default.xml")).split('\n').value(1),
             QString("<!--  PON threshold settings / Version: 01.00  -->"));
    QCOMPARE(command("pon", ":SENS:THRS:STOR"), QString("Parser Error: -113"));
    QCOMPARE(call("pon", "/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QString("MeasPon / Version: 01.00"));
    // Save, select, delete.
    QVERIFY(setDouble("pon", "/SENS_THRS_WARN_WLEN1", -30));
    QVERIFY(setDouble("pon", "/SENS_THRS_PASS_WLEN1", -20));
    QVERIFY(setDouble("pon", "/SENS_THRS_OVER_WLEN1", -5));
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"Field A"}), QString());
    QCOMPARE(QProcess::execute("xmllint", {"--noout", root.path(dir + "ThrsSet_Field A.xml")}), 0);
    QVERIFY(QString::fromUtf8(root.readFile(dir + "ThrsSet_Field A.xml"))
                .contains("<wavelength id=\"1\" over=\"-5\" pass=\"-20\" warn=\"-30\"/>"));
    QVERIFY(call("pon", "/SENS_THRS_NAME", "setValue", {QString("Field A")}).toBool());
    QCOMPARE(call("pon", "/SENS_THRS_NAME", "setValue", {QString("Field B")}).toBool(), false);
    QVERIFY(call("pon", "/SENS_THRS_NAME", "setValue", {QString("default")}).toBool());
    QCOMPARE(call("pon", "/SENS_THRS_OVER_WLEN1", "getValue").toDouble(), 0.0);
    QVERIFY(call("pon", "/SENS_THRS_NAME", "setValue", {QString("Field A")}).toBool());
    QCOMPARE(call("pon", "/SENS_THRS_PASS_WLEN1", "getValue").toDouble(), -20.0);
    QCOMPARE(command("pon", ":SENS:THRS:DEL", {"Field A"}), QString());
    QCOMPARE(call("pon", "/SENS_THRS_NAME", "getValue").toString(), QString("default"));
    QCOMPARE(call("pon", "/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(command("pon", ":SENS:THRS:DEL", {"Field A"}), QString("Parser Error: -100"));
    // A set whose file cannot be written is not listed.
    QVERIFY(root.mkpath(dir + "ThrsSet_Blocked.xml/inside"));
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"Blocked"}), QString("Parser Error: -100"));
    QCOMPARE(call("pon", "/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"a/b"}), QString("Parser Error: -220"));
    // A name the set list cannot hold is refused, and no file is left for it.
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"Field, north"}), QString("Parser Error: -100"));
    QVERIFY(!QFile::exists(root.path(dir + "ThrsSet_Field, north.xml")));
    // A quoted empty name is refused by the command parser itself.
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"\"\""}), QString("Parser Error: -220"));
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"\"a\",\"b\""}), QString("Parser Error: -100"));
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {""}), QString("Parser Error: -109"));
    QCOMPARE(call("pon", "/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    // Deleting "default" writes it anew with the default thresholds.
    QVERIFY(setDouble("pon", "/SENS_THRS_OVER_WLEN2", -3));
    QCOMPARE(command("pon", ":SENS:THRS:DEL", {"default"}), QString());
    QCOMPARE(call("pon", "/SENS_THRS_NAMES", "getAllKeys").toStringList(), QStringList{"default"});
    QCOMPARE(call("pon", "/SENS_THRS_OVER_WLEN2", "getValue").toDouble(), 0.0);
    QVERIFY(QString::fromUtf8(root.readFile(dir + "ThrsSet_default.xml")).contains("<wavelength id=\"2\" over=\"0\""));
}

void tst_PonProcesses::pon_muxPathReachesHolder()
{
    QCOMPARE(KernelDriverSimulator::control("pon_drv clear"), QString("OK"));
    QVERIFY(call("pon", "/MUX_PATH_SEL", "setValue", {9}).toBool());
    QCOMPARE(call("pon", "/MUX_PATH_SEL", "getValue").toInt(), 7);
    QVERIFY(KernelDriverSimulator::control("pon_drv log").contains("SET_MUX_PATH 7"));
    QVERIFY(KernelDriverSimulator::control("pon_drv state").contains(" mux=7 "));
    QCOMPARE(command("pon", ":APP:FACT:DEF"), QString());
    QCOMPARE(call("pon", "/MUX_PATH_SEL", "getValue").toInt(), 0);
    QCOMPARE(call("pon", "/SENS_MEAS_MODE", "getString").toString(), QString("Absolute"));
}

void tst_PonProcesses::restart_savedAndResetSettings()
{
    // PON keeps mode, thresholds and set name through a restart, whatever the set file holds.
    QVERIFY(call("pon", "/SENS_MEAS_MODE", "setValue", {1}).toBool());
    QVERIFY(setDouble("pon", "/SENS_THRS_WARN_WLEN1", -31));
    QVERIFY(setDouble("pon", "/SENS_THRS_PASS_WLEN1", -21));
    QVERIFY(setDouble("pon", "/SENS_THRS_OVER_WLEN1", -6));
    QCOMPARE(command("pon", ":SENS:THRS:SAVE", {"Keep"}), QString());
    QVERIFY(call("pon", "/SENS_THRS_NAME", "setValue", {QString("Keep")}).toBool());
    // PONCUST: a stored set is replaced by the factory set at the next start; the mode is not saved.
    QVERIFY(call("poncust", "/SENS_MEAS_MODE", "setValue", {0}).toBool());
    QVERIFY(call("poncust", "/SPLT_INT_COMP_STAT", "setValue", {true}).toBool());
    const QString stored = "/norv/datafs/external/PONCUST/settings/ThrsSet_G-PON.FDT.1-64.Vendor.2.xml";
    QVERIFY(root.readFile(stored).contains("over=\"-9.5\""));

    for (QProcess *p : {&pon, &poncust}) {
        call(p == &pon ? "pon" : "poncust", "/MEAS_APPL_OBJ", "terminateMeasApplication");
        QVERIFY(p->waitForFinished(10000));
    }
    QVERIFY(root.writeFile("/norv/datafs/external/PON/settings/ThrsSet_Keep.xml",
                           "<thresholdSet><wavelength id=\"1\" over=\"-1\" pass=\"-2\" warn=\"-3\"/></thresholdSet>"));
    QVERIFY(startProgram(poncust, "MeasPonCustom", "poncust"));
    QVERIFY(startProgram(pon, "MeasPonWatt", "pon"));

    QCOMPARE(call("pon", "/SENS_MEAS_MODE", "getString").toString(), QString("Relative"));
    QCOMPARE(call("pon", "/SENS_THRS_NAME", "getValue").toString(), QString("Keep"));
    QCOMPARE(call("pon", "/SENS_THRS_OVER_WLEN1", "getValue").toDouble(), -6.0);
    QCOMPARE(call("pon", "/SENS_THRS_WARN_WLEN1", "getValue").toDouble(), -31.0);
    QCOMPARE(call("poncust", "/SENS_MEAS_MODE", "getString").toString(), QString("PassFail"));
    QCOMPARE(call("poncust", "/SPLT_INT_COMP_STAT", "getValue").toBool(), true);
    QVERIFY(root.readFile(stored).contains("over=\"-8\""));
    // The one started last holds the head.
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=pon "), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("pon", "/MEAS_ACT", "getValue").toBool(), true, 10000);
}

void tst_PonProcesses::restart_killedStoreSettled()
{
    // The PON meter holds the head (started last); its results are three files, one a wavelength.
    const QString folder = "/norv/datafs/external/storage/P1";
    const QString journal = "/norv/datafs/external/PON/ResultSet.journal";
    auto files = [&](const QString &label) { return QDir(root.path(folder)).entryList({label + ".*"}); };
    auto log = [&] { return QString::fromUtf8(root.readFile("/var/log/MeasPonWatt.log")); };
    auto restart = [&] {
        pon.kill();
        return pon.waitForFinished(5000) && startProgram(pon, "MeasPonWatt", "pon");
    };
    auto indexed = [&](const QString &label) {
        return QJsonDocument::fromJson(sys("/STOR_TEST_RSLT_INFO", "getValue", {"P1", label}).toString().toUtf8())
            .object().value("appIds").toVariant().toStringList();
    };
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=pon "), 10000);

    // The system process held: each result file waits for its test id until the bus call gives
    // up (25 s), so the store is killed with its first wavelength written and the second not yet.
    QTRY_VERIFY_WITH_TIMEOUT(call("pon", "/STOR_AVLB", "getValue").toBool(), 10000);
    QCOMPARE(::kill(system.processId(), SIGSTOP), 0);
    const QString answer = command("pon", ":STOR:WR", {"P1", "Killed"});
    QVERIFY2(answer.isEmpty(), qPrintable(answer + log().right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path(folder + "/Killed.000001.pnm")), 60000);
    pon.kill();
    QVERIFY(pon.waitForFinished(5000));
    QCOMPARE(::kill(system.processId(), SIGCONT), 0);
    QCOMPARE(files("Killed").filter(QRegularExpression("\\.pnm$")), QStringList{"Killed.000001.pnm"});
    QVERIFY(QFile::exists(root.path(journal)));
    QVERIFY(startProgram(pon, "MeasPonWatt", "pon"));
    // The next start removes the incomplete result, its leftovers with it, and says so.
    QCOMPARE(files("Killed"), QStringList());
    QVERIFY(!QFile::exists(root.path(journal)));
    QVERIFY(call("pon", "/STOR_NAMES", "getValues").toStringList().filter(QRegularExpression("^Killed\\.")).isEmpty());
    QVERIFY(log().contains("(ERR) MeasPon: the interrupted store of \"P1/Killed.000001.pnm\" has 1 of 3 files; removed"));
    QCOMPARE(indexed("Killed"), QStringList());

    // Killed after its last file, before the journal was done with: the whole result stays, and
    // the system's index, which was never told of it, lists it.
    for (int n = 1; n <= 3; ++n) {
        QByteArray content = root.readFile(folder + QString("/Cable7.00000%1.pmc").arg(3 + n));
        QVERIFY(root.writeFile(folder + QString("/Whole.00000%1.pnm").arg(n), content.replace("poncust", "pon")));
    }
    QVERIFY(root.writeFile(journal, "P1\nWhole.000001.pnm\nWhole.000002.pnm\nWhole.000003.pnm\n"));
    QCOMPARE(indexed("Whole"), QStringList());
    QVERIFY(restart());
    QCOMPARE(files("Whole").size(), 3);
    QVERIFY(call("pon", "/STOR_NAMES", "getValues").toStringList().contains("Whole.000003"));
    QTRY_COMPARE_WITH_TIMEOUT(indexed("Whole"), QStringList{"PON"}, 10000);
    QVERIFY(log().contains("MeasPon: the interrupted store of \"P1/Whole.000001.pnm\" is complete (3 files); kept"));

    // A journal naming files outside the storage area touches none of them.
    QVERIFY(root.writeFile("/outside/Kept.000001.pnm", "APPNAME\nx\n"));
    QVERIFY(root.writeFile(journal, "..%2F..%2F..%2F..%2Foutside\nKept.000001.pnm\n"));
    QVERIFY(restart());
    QVERIFY(QFile::exists(root.path("/outside/Kept.000001.pnm")));
    QVERIFY(!QFile::exists(root.path(journal)));
    QVERIFY(log().contains("(ERR) MeasPon: store journal of an interrupted store refused"));
}

void tst_PonProcesses::twoWavelengthHead()
{
    call("poncust", "/MEAS_APPL_OBJ", "terminateMeasApplication");
    QVERIFY(poncust.waitForFinished(10000));
    QCOMPARE(QProcess::execute("/usr/bin/python3", {PONHEAD_SCRIPT, "--root", root.root(), "--apps", "poncust",
                                                    "--no-factory-sets", "--set", "wlNumb=2"}),
             0);
    QVERIFY(startProgram(poncust, "MeasPonCustom", "poncust"));
    QTRY_VERIFY_WITH_TIMEOUT(KernelDriverSimulator::control("pon_drv state").startsWith("holder=poncust "), 10000);
    QCOMPARE(call("poncust", "/SENS_WLEN_NUMB", "getValue").toInt(), 2);
    QCOMPARE(call("poncust", "/SENS_WLEN3", "getValue").toInt(), 0);
    waitTicks(2);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/POW_DBM_WLEN2", "getValueComp").toList().value(1).toInt(), 1, 15000);
    QCOMPARE(call("poncust", "/POW_DBM_WLEN3", "getValueComp").toList().value(1).toInt(), 0);
    QCOMPARE(call("poncust", "/POW_THRS_EVAL_WLEN3", "getValueComp").toList().value(2).toInt(), 0);
    // No correction on wavelength 3; the reference touches wavelengths 1 and 2 only.
    const double pass3 = value("/SENS_THRS_PASS_WLEN3");
    QVERIFY(setDouble("poncust", "/SENS_THRS_OVER_WLEN3", pass3 - 5));
    QCOMPARE(value("/SENS_THRS_PASS_WLEN3"), pass3);
    QVERIFY(setDouble("poncust", "/SENS_POW_REF_WLEN2", 5.0));
    const double ref3 = value("/SENS_POW_REF_WLEN3");
    QCOMPARE(command("poncust", ":SENS:ABS:TO:REF"), QString());
    QCOMPARE(value("/SENS_POW_REF_WLEN3"), ref3);
    QVERIFY(value("/SENS_POW_REF_WLEN2") < 0.0);
    // Two result files per storing.
    QCOMPARE(command("poncust", ":STOR:WR", {"P1", "Two"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.path("/norv/datafs/external/storage/P1/Two.000002.pmc")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(call("poncust", "/STOR_WR_BUSY", "getValue").toBool(), false, 10000);
    QCOMPARE(QDir(root.path("/norv/datafs/external/storage/P1")).entryList({"Two.*"}).size(), 2);
}

QTEST_GUILESS_MAIN(tst_PonProcesses)
#include "tst_ponprocesses.moc"
