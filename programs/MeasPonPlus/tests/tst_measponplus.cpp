#include "devdatamgrponextended.h"
#include "fpgapeer.h"
#include "kerneldrvsimcontrol.h"
#include "ponbus.h"
#include "ponextendedfpga.h"
#include "ponplusinstrument.h"
#include "resultfilecheck.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cmath>

namespace {
const QString app = QStringLiteral("ponextended");

QString ctl(const QString &command)
{
    return KernelDriverSimulator::control(QStringLiteral("kpv430_drv ") + command);
}

// A G.984.3 PLOAM message built octet by octet from the published format, not from the code:
// octet 1 ONU-ID, octet 2 message id, octets 3..12 data, octet 13 CRC (0 here).
QByteArray ploam(std::initializer_list<int> octets)
{
    QByteArray p;
    for (int o : octets)
        p.append(char(o));
    return p + QByteArray(13 - p.size(), '\0');
}
} // namespace

// MeasPonPlus as a process on the test's bus: the simulated head, its FPGA with a downstream
// model that writes PCBd records and burst markers, and the system stand-in.
class tst_MeasPonPlus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startup_componentsAndHead();
    void settings_limitsAndRights_data();
    void settings_limitsAndRights();
    void power_workedValues_data();
    void power_workedValues();
    void ponId_decodedFromG9843Bytes_data();
    void ponId_decodedFromG9843Bytes();
    void onuDetection_table_data();
    void onuDetection_table();
    void onuDetection_timeoutAndUpstreamLoss();
    void capture_followsSignalLow();
    void burstDetector_rearmedWithoutUpstream();
    void eventList_recordsAndFile();
    void eventList_shortReadLosesNothing();
    void eventList_fileIsTrimmedInPlace();
    void thresholds_verdictsAndMargins_data();
    void thresholds_verdictsAndMargins();
    void thresholds_editRefreshesMarginLimits();
    void ponType_switchesWavelength1_data();
    void ponType_switchesWavelength1();
    void appStates_followSignals();
    void debugExport_toStick();
    void storage_pmeWrittenAndReadBack();
    void storage_unwritableFileIsNotBooked();
    void commands_replies_data();
    void commands_replies();
    void developer_dacVoltageLsbHasDelayedReply();
    void calibration_activationKeepsRules();
    void restart_twoWavelengthHeadWithoutDriverNode();

private:
    QVariant call(const QString &path, const QString &method, const QVariantList &args = {})
    {
        return PonBus::call(app, path, method, args);
    }
    QString command(const QString &header, const QStringList &params = {})
    {
        return PonBus::command(app, header, params);
    }
    double value(const QString &path) { return call(path, "getValue").toDouble(); }
    int status(const QString &path)
    {
        const QVariantList comp = call(path, "getValueComp").toList();
        return comp.size() >= 2 ? comp.at(comp.size() - 2).toInt() : -1;
    }
    int cycles() { return ctl("state").section(" meas=", 1).section(' ', 0, 0).toInt(); }
    void waitCycles(int count)
    {
        const int until = cycles() + count;
        QTRY_VERIFY_WITH_TIMEOUT(cycles() >= until, 20000);
    }
    // In `workingDir`, or the program's folder when empty.
    bool startProcess(const QString &workingDir);
    void stopProcess();
    // Back to a synchronised downstream with the ONU detection in its unknown state.
    void resetDetection();

    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess sim;
    FpgaPeer peer;
    PonExtendedFpga fpga;
    StandInClient standIn;
    QProcess process;
};

bool tst_MeasPonPlus::startProcess(const QString &workingDir)
{
    return PonPlusTest::startProgram(process, *root, QStringLiteral(MEASPONPLUS_PROGRAM), workingDir);
}

void tst_MeasPonPlus::stopProcess()
{
    PonPlusTest::stopProgram(process);
}

void tst_MeasPonPlus::initTestCase()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->isValid());
    QVERIFY(PonPlusTest::prepareRoot(*root, QStringLiteral(FLASHTOOLS_DIR "/fpgaPSflash")));
    // an event list of an earlier run is removed at start
    QVERIFY(root->writeFile("/norv/datafs/internal/PONEXTENDED/eventList.dat", "old run\n"));
    QVERIFY(PonPlusTest::startHardware(sim, fpga, peer));
    QVERIFY(standIn.start());
    standIn.call("/DEV_DATA_INST_NAME", "setValue", {QStringLiteral("OLTMETER")});
    standIn.call("/DEV_DATA_SER_NUMB", "setValue", {QStringLiteral("123456")});
    QVERIFY(QFileInfo::exists(root->path("/norv/datafs/internal/PONEXTENDED/eventList.dat")));
    QVERIFY(startProcess(QString()));
}

void tst_MeasPonPlus::cleanupTestCase()
{
    stopProcess();
    standIn.stop();
    peer.stop();
    sim.stop();
    delete root;
}

void tst_MeasPonPlus::startup_componentsAndHead()
{
    QVERIFY(!QFileInfo::exists(root->path("/norv/datafs/internal/PONEXTENDED/eventList.dat")));
    QCOMPARE(QFileInfo(root->path("/norv/calibfs/ConfigFile_ponextended.dat")).size(), 882);
    QCOMPARE(call("/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QStringLiteral("MeasPonPlus / Version: 01.00"));
    // identification: version 1.3, fields 0x19, 0x6, 0x12 of register 0
    QCOMPARE(call("/FPGA_IDN", "getValue").toString(), QStringLiteral("V1.3  19/6/12"));
    QVERIFY(ctl("state").startsWith("holder=PONEXTENDED") || ctl("state").startsWith("holder=ponextended"));
    QCOMPARE(ctl("state").section(" fpga=", 1).left(1), QStringLiteral("1"));
    // the capture list reached the FPGA: 3, 4, 5, 6 and 9, 13, 14, 21
    QCOMPARE(fpga.registerValue(0x100), 0x03040506u);
    QCOMPARE(fpga.registerValue(0x104), 0x090D0E15u);
    // before the system reports start-up complete nothing is measured
    QTest::qWait(1000);
    QCOMPARE(cycles(), 0);
    QCOMPARE(status("/POW_DBM_WLEN1"), 0);
    for (int w = 1; w <= 3; ++w)
        for (const char *prefix : {"/POW_DBM_WLEN", "/POW_EVAL_WLEN", "/POW_MRGN_LOW_WLEN", "/POW_MRGN_UPP_WLEN",
                                   "/IL_WLEN", "/IL_EVAL_WLEN", "/IL_MRGN_LOW_WLEN", "/IL_MRGN_UPP_WLEN"})
            QCOMPARE(status(QString::fromLatin1(prefix) + QString::number(w)), 0);
    standIn.call("/INST_STRT_CMPL", "setValue", {true});
    waitCycles(2);
    QCOMPARE(status("/POW_DBM_WLEN1"), 1);
    QCOMPARE(status("/IL_WLEN1"), 0);
    QCOMPARE(status("/IL_WLEN3"), 0);
    // APD readings: bias ADC 1200 at 20 mV per count, temperature code 0xC8 at 0.125 degrees
    QCOMPARE(value("/APD_VLTG"), 24.0);
    QCOMPARE(value("/APD_TEMP"), 25.0);
}

void tst_MeasPonPlus::settings_limitsAndRights_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("wl 3 has three ranges") << "/RANG_VAL_WLEN3" << QVariant(4) << true << QVariant(3);
    QTest::newRow("wl 2 range 4") << "/RANG_VAL_WLEN2" << QVariant(4) << true << QVariant(4);
    QTest::newRow("active class is the process's") << "/SENS_THRS_ODN_CLAS" << QVariant(3) << false << QVariant();
    QTest::newRow("class selection 6") << "/SENS_THRS_ODN_CLAS_SEL" << QVariant(6) << false << QVariant(2);
    QTest::newRow("state is the process's") << "/FSM_CURR_STAT" << QVariant(2) << false << QVariant();
    QTest::newRow("wavelength count fixed") << "/SENS_WLEN_NUMB" << QVariant(2) << false << QVariant(3);
    QTest::newRow("mux path 8") << "/DVLP_MUX_PATH_SEL" << QVariant(8) << true << QVariant(7);
}

void tst_MeasPonPlus::settings_limitsAndRights()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QVariant, after);
    const QVariant before = call(path, "getValue");
    QCOMPARE(call(path, "setValue", {value}).toBool(), accepted);
    QCOMPARE(call(path, "getValue"), after.isValid() ? after : before);
    if (path == "/DVLP_MUX_PATH_SEL") {
        // a reset to defaults restores the changeable settings and keeps the FPGA identification
        QCOMPARE(command(":APP:FACT:DEF"), QString());
        QCOMPARE(call(path, "getValue").toInt(), 6);
        QCOMPARE(call("/RANG_VAL_WLEN2", "getValue").toInt(), 2);
        QCOMPARE(call("/FPGA_IDN", "getValue").toString(), QStringLiteral("V1.3  19/6/12"));
    }
}

void tst_MeasPonPlus::power_workedValues_data()
{
    QTest::addColumn<QString>("script");   // kpv430_drv commands, ';'-separated
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("dbm");       // NaN: not compared
    QTest::addColumn<int>("resultStatus"); // 0 invalid, 1 in range, 2 under, 3 over
    // P = gain(range) + 10 log10(adc) - acf; gain -10/-30/-50/-70 dB for ranges 1..4
    QTest::newRow("model -12.5 dBm, wl 1") << "set power 1 -12.5" << "/POW_DBM_WLEN1" << -12.5 << 1;
    QTest::newRow("reading r3 adc 1000, wl 1") << "set reading 1 3 1000" << "/POW_DBM_WLEN1" << -20.0 << 1;
    QTest::newRow("adc 0 is under range") << "set reading 1 2 0" << "/POW_DBM_WLEN1" << qQNaN() << 2;
    QTest::newRow("negative adc is under range") << "set reading 1 2 -5" << "/POW_DBM_WLEN1" << qQNaN() << 2;
    QTest::newRow("range 5 has no gain") << "set reading 1 5 1000" << "/POW_DBM_WLEN1" << qQNaN() << 0;
    QTest::newRow("range 0 has no gain") << "set reading 1 0 1000" << "/POW_DBM_WLEN1" << qQNaN() << 0;
    QTest::newRow("failed read gives no power") << "fail 15 on" << "/POW_DBM_WLEN2" << qQNaN() << 0;
    // P2 = -10, P3 = -40: the third channel is 30 dB weaker (more than 15): just under its minimum
    QTest::newRow("level clamp of wl 3") << "set reading 2 1 1;set reading 3 3 10"
                                         << "/POW_DBM_WLEN3" << -50.01 << 2;
    QTest::newRow("over range") << "set reading 2 1 1000000" << "/POW_DBM_WLEN2" << 50.0 << 3;
}

void tst_MeasPonPlus::power_workedValues()
{
    QFETCH(QString, script);
    QFETCH(QString, path);
    QFETCH(double, dbm);
    QFETCH(int, resultStatus);
    for (const QString &c : script.split(';'))
        QCOMPARE(ctl(c), QStringLiteral("OK"));
    waitCycles(2);
    QCOMPARE(status(path), resultStatus);
    if (!std::isnan(dbm))
        QVERIFY2(std::fabs(value(path) - dbm) < 1e-3, qPrintable(QString::number(value(path), 'g', 10)));
    if (path == QLatin1String("/POW_DBM_WLEN2") && resultStatus == 0) {
        // nothing valid on the downstream channel: signal low is not claimed from a broken read
        QCOMPARE(call("/DATA_GPON_SIG_LOW", "getValue").toBool(), false);
    }
    ctl("fail 15 off");
    for (int w = 1; w <= 3; ++w)
        ctl(QStringLiteral("clear reading %1").arg(w));
    ctl("set power 1 -8");
}

void tst_MeasPonPlus::ponId_decodedFromG9843Bytes_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("odnClass");
    QTest::addColumn<QString>("tolType");
    QTest::addColumn<double>("tol"); // NaN: invalid
    QTest::addColumn<QString>("thresholdClass");
    // PON-ID (id 21, broadcast): octet 3 PON-ID type (bit 7 reach extender, bits 6-4 ODN class
    // 000 A ... 100 C+), octets 4-10 the PON identifier, octets 11-12 TOL in 0.1 dB above -30 dBm
    QTest::newRow("class B+, OLT, TOL 300") << ploam({0xFF, 21, 0x20, 'N', 'O', 'R', 'V', '0', '0', '1', 0x01, 0x2C})
                                            << "B+" << "TOL_TYPE_OLT" << 0.0 << "B+";
    QTest::newRow("reach extender, B+") << ploam({0xFF, 21, 0xA0, 'N', 'O', 'R', 'V', '0', '0', '1', 0x00, 0x00})
                                        << "B+" << "TOL_TYPE_RE" << -30.0 << "B+";
    QTest::newRow("class C+, TOL 355") << ploam({0xFF, 21, 0x40, 1, 2, 3, 4, 5, 6, 7, 0x01, 0x63})
                                       << "C+" << "TOL_TYPE_OLT" << 5.5 << "C+";
    QTest::newRow("code 0 is Reserved") << ploam({0xFF, 21, 0x00, 1, 2, 3, 4, 5, 6, 7, 0x01, 0x2C})
                                        << "Reserved" << "TOL_TYPE_OLT" << 0.0 << "N/A";
    QTest::newRow("TOL 0xFFFF not given") << ploam({0xFF, 21, 0x30, 1, 2, 3, 4, 5, 6, 7, 0xFF, 0xFF})
                                          << "C" << "TOL_TYPE_OLT" << qQNaN() << "C";
}

void tst_MeasPonPlus::ponId_decodedFromG9843Bytes()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, odnClass);
    QFETCH(QString, tolType);
    QFETCH(double, tol);
    QFETCH(QString, thresholdClass);
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {0}).toBool()); // Auto
    QCOMPARE(command(":GPON:PCBD:CAPT:RST"), QString());
    QCOMPARE(status("/DATA_GPON_PCBD_ODN_CLAS"), 0);
    QCOMPARE(call("/SENS_THRS_ODN_CLAS", "getString").toString(), QStringLiteral("N/A"));
    fpga.queuePloam(message);
    QTRY_COMPARE_WITH_TIMEOUT(call("/DATA_GPON_PCBD_ODN_CLAS", "getString").toString(), odnClass, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(status("/DATA_GPON_PCBD_ODN_CLAS"), 1, 10000);
    QCOMPARE(call("/DATA_GPON_PCBD_TOL_TYPE", "getString").toString(), tolType);
    if (std::isnan(tol)) {
        QCOMPARE(status("/DATA_GPON_PCBD_TOL"), 0);
    } else {
        QCOMPARE(status("/DATA_GPON_PCBD_TOL"), 1);
        QVERIFY(std::fabs(value("/DATA_GPON_PCBD_TOL") - tol) < 1e-9);
    }
    QVariantList id;
    for (int i = 3; i < 10; ++i)
        id << int(quint8(message.at(i)));
    QCOMPARE(call("/DATA_GPON_PCBD_PON_ID", "getValues").toList(), id);
    QCOMPARE(call("/SENS_THRS_ODN_CLAS", "getString").toString(), thresholdClass);
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {2}).toBool()); // B+
    QCOMPARE(call("/SENS_THRS_ODN_CLAS", "getString").toString(), QStringLiteral("B+"));
}

void tst_MeasPonPlus::resetDetection()
{
    fpga.setSynced(false);
    waitCycles(2);
    fpga.setSynced(true);
    waitCycles(2);
    QCOMPARE(call("/SENS_DATA_GPON_ONU_DET_STAT", "getValue").toInt(), 0);
}

void tst_MeasPonPlus::onuDetection_table_data()
{
    QTest::addColumn<QStringList>("events"); // FPGA records, in this order, in one cycle or the next
    QTest::addColumn<int>("state");          // /SENS_DATA_GPON_ONU_DET_STAT afterwards
    QTest::addColumn<QString>("onuState");   // text of /DATA_GPON_ONU_STAT, "-" when invalid
    // assign: Assign_ONU-ID for ONU 5 with serial "ABCD" 01 02 03 04; burst: upstream burst marker
    QTest::newRow("assign, burst, ranging, configure port") << QStringList{"assign", "burst", "ranging", "port"} << 7
                                                            << "ONU_STATE_ACTIVATED";
    QTest::newRow("burst, assign, ranging, request key") << QStringList{"burst", "assign", "ranging", "key"} << 7
                                                         << "ONU_STATE_ACTIVATED";
    QTest::newRow("activated, own deactivation") << QStringList{"assign", "burst", "ranging", "port", "deactivate5"} << 6
                                                 << "ONU_STATE_DEACTIVATED";
    QTest::newRow("activated, other deactivation") << QStringList{"assign", "burst", "ranging", "port", "deactivate9"}
                                                   << 7 << "ONU_STATE_ACTIVATED";
    QTest::newRow("assigned, own serial disabled") << QStringList{"assign", "disable"} << 8 << "ONU_STATE_DISABLED";
    QTest::newRow("enable is no disable") << QStringList{"assign", "enable"} << 2 << "-";
    QTest::newRow("burst only: checking") << QStringList{"burst"} << 3 << "-";
    QTest::newRow("pon-id changes no state") << QStringList{"burst", "ponid"} << 3 << "-";
    QTest::newRow("damaged record changes nothing") << QStringList{"damaged"} << 0 << "-";
}

void tst_MeasPonPlus::onuDetection_table()
{
    QFETCH(QStringList, events);
    QFETCH(int, state);
    QFETCH(QString, onuState);
    resetDetection();
    for (const QString &e : events) {
        if (e == "assign")
            fpga.queuePloam(ploam({0xFF, 3, 5, 'A', 'B', 'C', 'D', 1, 2, 3, 4}));
        else if (e == "burst")
            fpga.queueBurst();
        else if (e == "ranging")
            fpga.queuePloam(ploam({5, 4}));
        else if (e == "port")
            fpga.queuePloam(ploam({5, 14}));
        else if (e == "key")
            fpga.queuePloam(ploam({5, 13}));
        else if (e == "deactivate5")
            fpga.queuePloam(ploam({5, 5}));
        else if (e == "deactivate9")
            fpga.queuePloam(ploam({9, 5}));
        else if (e == "disable")
            fpga.queuePloam(ploam({0xFF, 6, 0xFF, 'A', 'B', 'C', 'D', 1, 2, 3, 4}));
        else if (e == "enable")
            fpga.queuePloam(ploam({0xFF, 6, 0x0F, 'A', 'B', 'C', 'D', 1, 2, 3, 4}));
        else if (e == "ponid")
            fpga.queuePloam(ploam({0xFF, 21, 0x20, 1, 2, 3, 4, 5, 6, 7, 1, 0x2C}));
        else if (e == "damaged")
            fpga.queueRecord(QVector<quint16>{0xB6AB, 0x31E3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    waitCycles(3);
    QCOMPARE(call("/SENS_DATA_GPON_ONU_DET_STAT", "getValue").toInt(), state);
    if (onuState == "-")
        QCOMPARE(status("/DATA_GPON_ONU_STAT"), 0);
    else
        QCOMPARE(call("/DATA_GPON_ONU_STAT", "getString").toString(), onuState);
    if (events.contains("assign") && state != 0) {
        QCOMPARE(value("/DATA_GPON_PCBD_ONU_ID"), 5.0);
        QCOMPARE(call("/DATA_GPON_PCBD_ONU_SER_NUMB", "getValues").toList(),
                 (QVariantList{65, 66, 67, 68, 1, 2, 3, 4}));
        QCOMPARE(call("/DATA_GPON_ONU_TYPE", "getString").toString(), QStringLiteral("ONU_TYPE_GPON"));
    }
}

void tst_MeasPonPlus::onuDetection_timeoutAndUpstreamLoss()
{
    auto state = [this] { return call("/SENS_DATA_GPON_ONU_DET_STAT", "getValue").toInt(); };
    resetDetection();
    // a burst and then no PLOAM message for 8 s with upstream light: an alien device
    fpga.queueBurst();
    QTRY_COMPARE_WITH_TIMEOUT(state(), 3, 10000);
    QCOMPARE(call("/GUI_SHOW_ONU_CAPT_ACT", "getValue").toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(state(), 1, 15000);
    QCOMPARE(call("/DATA_GPON_ONU_STAT", "getString").toString(), QStringLiteral("ONU_STATE_ALIEN_DEVICE"));
    QCOMPARE(status("/DATA_GPON_PCBD_ONU_ID"), 0);
    // the upstream light gone for good: the machine is reset once, after the countdown
    resetDetection();
    fpga.queueBurst();
    QTRY_COMPARE_WITH_TIMEOUT(state(), 3, 10000);
    ctl("set power 1 off");
    QTRY_COMPARE_WITH_TIMEOUT(status("/POW_DBM_WLEN1"), 2, 10000);
    waitCycles(3);
    QCOMPARE(state(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(state(), 0, 15000);
    ctl("set power 1 -8");
    waitCycles(2);
}

void tst_MeasPonPlus::capture_followsSignalLow()
{
    QTRY_VERIFY_WITH_TIMEOUT(fpga.capturing(), 10000);
    const int starts = fpga.registerWrites(0x110);
    const int stops = fpga.registerWrites(0x114);
    // the downstream light gone: capture stops once, however many cycles follow
    ctl("set power 2 off");
    QTRY_VERIFY_WITH_TIMEOUT(call("/DATA_GPON_SIG_LOW", "getValue").toBool(), 10000);
    waitCycles(3);
    QCOMPARE(fpga.registerWrites(0x114), stops + 1);
    QVERIFY(!fpga.capturing());
    QCOMPARE(status("/DATA_GPON_OLT_TYPE"), 0);
    // below the data-reception minimum (-30 dBm) but measurable (-40 dBm and up): still low
    ctl("set power 2 -35");
    waitCycles(2);
    QCOMPARE(status("/POW_DBM_WLEN2"), 1);
    QCOMPARE(call("/DATA_GPON_SIG_LOW", "getValue").toBool(), true);
    ctl("set power 2 -18");
    QTRY_VERIFY_WITH_TIMEOUT(!call("/DATA_GPON_SIG_LOW", "getValue").toBool(), 10000);
    waitCycles(3);
    QCOMPARE(fpga.registerWrites(0x110), starts + 1);
    QVERIFY(fpga.capturing());
    QCOMPARE(call("/DATA_GPON_OLT_TYPE", "getString").toString(), QStringLiteral("OLT_TYPE_GPON"));
}

void tst_MeasPonPlus::burstDetector_rearmedWithoutUpstream()
{
    ctl("set power 1 off");
    QTRY_COMPARE_WITH_TIMEOUT(status("/POW_DBM_WLEN1"), 2, 10000);
    waitCycles(3); // a re-arm still pending from the capture's start is done
    const int writes = fpga.registerWrites(0x204);
    waitCycles(3);
    QCOMPARE(fpga.registerWrites(0x204), writes);
    // an upstream burst asks for a re-arm: the detector is switched off and on once
    fpga.queueBurst();
    QTRY_COMPARE_WITH_TIMEOUT(fpga.registerWrites(0x204), writes + 2, 10000);
    QCOMPARE(fpga.registerValue(0x204), 1u);
    waitCycles(3);
    QCOMPARE(fpga.registerWrites(0x204), writes + 2);
    ctl("set power 1 -8");
    waitCycles(2);
}

void tst_MeasPonPlus::eventList_recordsAndFile()
{
    const int before = root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n');
    fpga.queueRecord(QVector<quint16>{0xB6AB, 0x31E3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}); // two bits wrong
    fpga.queueRecord(QVector<quint16>{0xB6AB, 0x31E1, 0, 0, 0x0015, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // one bit wrong
    fpga.queueBurst(0x0011); // another marker
    QTRY_VERIFY_WITH_TIMEOUT(root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n') >= before + 3,
                             10000);
    const QList<QByteArray> lines = root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").split('\n');
    const QList<QByteArray> added = lines.mid(before, 3);
    // "dd.MM.yyyy hh:mm:ss.zzz : <time>, <type>, <sub-type>, <spare A>, <spare B>, <payload>"
    QVERIFY2(QRegExp("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} : \\d+, 255, 0, 0, 0, 00000002")
                 .exactMatch(QString::fromUtf8(added.at(0))), added.at(0).constData());
    QVERIFY2(added.at(1).contains(", 1, 0, 0, 0, b6ab31e1000000000015"), added.at(1).constData());
    QVERIFY2(added.at(2).endsWith(", 0, 0, 0, 0, "), added.at(2).constData());
}

void tst_MeasPonPlus::eventList_shortReadLosesNothing()
{
    const int before = root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n');
    for (int i = 0; i < 4; ++i)
        fpga.queueBurst(0x0020 + i);
    fpga.shortenNextRingRead(20); // one record and five words of the next
    QTRY_COMPARE_WITH_TIMEOUT(root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n'), before + 4,
                              10000);
    waitCycles(2);
    QCOMPARE(root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n'), before + 4);
}

void tst_MeasPonPlus::eventList_fileIsTrimmedInPlace()
{
    const QString path = root->path("/norv/datafs/internal/PONEXTENDED/eventList.dat");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        const QByteArray line = QByteArray(399, 'x') + '\n';
        for (int i = 0; i < 1500; ++i)
            f.write(line);
        f.write("last line of the run\n");
    }
    QVERIFY(QFileInfo(path).size() > 524288);
    const int lines = root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat").count('\n');
    waitCycles(2);
    const QByteArray after = root->readFile("/norv/datafs/internal/PONEXTENDED/eventList.dat");
    QVERIFY(after.count('\n') <= lines - 1000 + 20);
    QVERIFY(after.contains("last line of the run"));
    QVERIFY(QFileInfo(path).size() < 524288);
}

void tst_MeasPonPlus::thresholds_verdictsAndMargins_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("adc");
    QTest::addColumn<QString>("verdict");
    // Thresholds of the active set (ONU, class "User"): lower -30 dBm, upper -10 dBm. The power
    // is gain(range) + 10 log10(adc) with gains -10, -30, -50 dB for ranges 1 to 3.
    QTest::newRow("-30.0: lower bound passes") << 2 << 1 << "PASS";
    QTest::newRow("-10.0: upper bound is over") << 1 << 1 << "OVER";
    QTest::newRow("-30.04: under the lower bound") << 3 << 99 << "FAIL";
    QTest::newRow("-20.0: inside") << 3 << 1000 << "PASS";
    QTest::newRow("0.0: over") << 1 << 10 << "OVER";
}

void tst_MeasPonPlus::thresholds_verdictsAndMargins()
{
    QFETCH(int, range);
    QFETCH(int, adc);
    QFETCH(QString, verdict);
    QVERIFY(call("/SENS_THRS_LCTN", "setValue", {QStringLiteral("ONU")}).toBool());
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {5}).toBool()); // User: the editable class
    QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_LOW_WLEN2"), -30.0}).toBool());
    QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_UPP_WLEN2"), -10.0}).toBool());
    QCOMPARE(ctl(QStringLiteral("set reading 2 %1 %2").arg(range).arg(adc)), QStringLiteral("OK"));
    waitCycles(2);
    const double gain[4] = {0, -10, -30, -50};
    const double p = gain[range] + 10.0 * std::log10(double(adc));
    QVERIFY(std::fabs(value("/POW_DBM_WLEN2") - p) < 1e-9);
    QCOMPARE(call("/POW_EVAL_WLEN2", "getString").toString(), verdict);
    QVERIFY(std::fabs(value("/POW_MRGN_LOW_WLEN2") - (p + 30.0)) < 1e-9);
    QVERIFY(std::fabs(value("/POW_MRGN_UPP_WLEN2") - (-10.0 - p)) < 1e-9);
    // a margin is in range exactly inside the window, bounds included (width 20 dB)
    QCOMPARE(status("/POW_MRGN_LOW_WLEN2"), p < -30.0 ? 2 : p > -10.0 ? 3 : 1);
    ctl("clear reading 2");
}

void tst_MeasPonPlus::thresholds_editRefreshesMarginLimits()
{
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {5}).toBool());
    QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_LOW_WLEN2"), -30.0}).toBool());
    QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_UPP_WLEN2"), -10.0}).toBool());
    QCOMPARE(call("/POW_MRGN_UPP_WLEN2", "getUpperLimit").toDouble(), 20.0);
    // editing the active set changes the window at once, not only on a class change
    QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_UPP_WLEN2"), -5.0}).toBool());
    QCOMPARE(call("/POW_MRGN_UPP_WLEN2", "getUpperLimit").toDouble(), 25.0);
    QCOMPARE(call("/POW_MRGN_LOW_WLEN2", "getUpperLimit").toDouble(), 25.0);
    // class N/A (Auto without a PON-ID): every enabled evaluation fails, margins are invalid
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {0}).toBool());
    QCOMPARE(command(":GPON:PCBD:CAPT:RST"), QString());
    waitCycles(2);
    QCOMPARE(call("/SENS_THRS_ODN_CLAS", "getString").toString(), QStringLiteral("N/A"));
    QCOMPARE(call("/POW_EVAL_WLEN1", "getString").toString(), QStringLiteral("FAIL"));
    QCOMPARE(status("/POW_MRGN_LOW_WLEN1"), 0);
    QCOMPARE(call("/THRS_EVAL", "getString").toString(), QStringLiteral("FAIL"));
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {2}).toBool());
}

void tst_MeasPonPlus::ponType_switchesWavelength1_data()
{
    QTest::addColumn<int>("ponType");
    QTest::addColumn<int>("wavelength");
    QTest::addColumn<double>("dbm"); // reading r3 adc 1000: -20 dBm minus the correction
    // G.984 upstream 1310 nm (correction 0 dB); G.9807.1 upstream 1270 nm (correction 1.5 dB)
    QTest::newRow("G-PON") << 0 << 1310 << -20.0;
    QTest::newRow("XGS-PON") << 1 << 1270 << -21.5;
    QTest::newRow("G+XGS-PON") << 2 << 1270 << -21.5;
    QTest::newRow("back to G-PON") << 0 << 1310 << -20.0;
}

void tst_MeasPonPlus::ponType_switchesWavelength1()
{
    QFETCH(int, ponType);
    QFETCH(int, wavelength);
    QFETCH(double, dbm);
    QCOMPARE(ctl("set reading 1 3 1000"), QStringLiteral("OK"));
    QVERIFY(call("/MEAS_MODE_PON_TYPE", "setValue", {ponType}).toBool());
    QCOMPARE(call("/SENS_WLEN1", "getValue").toInt(), wavelength);
    waitCycles(2);
    QVERIFY(std::fabs(value("/POW_DBM_WLEN1") - dbm) < 1e-9);
    // wavelengths 2 and 3 do not depend on the PON type (G.984 1490 nm, third channel 1550 nm)
    QCOMPARE(call("/SENS_WLEN2", "getValue").toInt(), 1490);
    QCOMPARE(call("/SENS_WLEN3", "getValue").toInt(), 1550);
    ctl("clear reading 1");
}

void tst_MeasPonPlus::appStates_followSignals()
{
    auto state = [this] { return call("/FSM_CURR_STAT", "getValue").toInt(); };
    auto storable = [this] { return call("/STOR_AVLB", "getValue").toBool(); };
    // a resume starts the machine in its initial state again
    call("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QStringLiteral("ReadyForStandby"));
    const int standbyCycles = cycles();
    QTest::qWait(1500);
    QCOMPARE(cycles(), standbyCycles);
    call("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QStringLiteral("Running"));
    // all three wavelengths and the PCBd synchronisation: an ONU is already active
    QTRY_COMPARE_WITH_TIMEOUT(state(), 3, 10000);
    QVERIFY(!storable());
    ctl("set power 1 off"); // the ONU is unplugged
    QTRY_COMPARE_WITH_TIMEOUT(state(), 2, 10000);
    QVERIFY(storable());
    ctl("set power 2 off");
    ctl("set power 3 off");
    QTRY_COMPARE_WITH_TIMEOUT(state(), 1, 10000);
    QVERIFY(!storable());
    QCOMPARE(status("/DATA_GPON_PCBD_ODN_CLAS"), 0);
    QCOMPARE(status("/DATA_GPON_ONU_STAT"), 0);
    ctl("set power 2 -18");
    QTRY_COMPARE_WITH_TIMEOUT(state(), 2, 10000);
    QVERIFY(storable());
    ctl("set power 1 -8");
    ctl("set power 3 -20");
    waitCycles(2);
    QCOMPARE(state(), 2);
}

void tst_MeasPonPlus::commands_replies_data()
{
    QTest::addColumn<bool>("developer");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("expected");
    const QString illegal = QStringLiteral("Parser Error: -224");
    const QString conflict = QStringLiteral("Parser Error: -221");
    const QString parameter = QStringLiteral("Parser Error: -220");
    const QString cmdError = QStringLiteral("Parser Error: -100");
    QTest::newRow("rd 16,2") << false << ":DVLP:FPGA:RD?" << QStringList{"16", "2"} << illegal;
    QTest::newRow("rd 65535,1") << false << ":DVLP:FPGA:RD?" << QStringList{"65535", "1"} << illegal;
    QTest::newRow("rd 70000,1") << false << ":DVLP:FPGA:RD?" << QStringList{"70000", "1"} << illegal;
    QTest::newRow("rd -1,1") << false << ":DVLP:FPGA:RD?" << QStringList{"-1", "1"} << illegal;
    QTest::newRow("rd 1024,-1") << false << ":DVLP:FPGA:RD?" << QStringList{"1024", "-1"} << illegal;
    QTest::newRow("rd 1024,3 off") << false << ":DVLP:FPGA:RD?" << QStringList{"1024", "3"} << conflict;
    QTest::newRow("wr 18,1") << false << ":DVLP:FPGA:WR" << QStringList{"18", "1"} << illegal;
    QTest::newRow("wr 65536,1") << false << ":DVLP:FPGA:WR" << QStringList{"65536", "1"} << illegal;
    QTest::newRow("wr 20,1 off") << false << ":DVLP:FPGA:WR" << QStringList{"20", "1"} << conflict;
    QTest::newRow("temp off") << false << ":DVLP:FETC:APD:TEMP?" << QStringList{} << cmdError;
    QTest::newRow("prgm off") << false << ":DVLP:FPGA:PRGM" << QStringList{} << cmdError;
    QTest::newRow("adc off") << false << ":DVLP:FETC:ADC:VAL?" << QStringList{} << cmdError;
    QTest::newRow("lsb off") << false << ":DVLP:FETC:DAC:VLTG:LSB?" << QStringList{"1000", "2000"} << cmdError;
    QTest::newRow("wr 516,1") << true << ":DVLP:FPGA:WR" << QStringList{"516", "1"} << "";
    QTest::newRow("rd 516,1") << true << ":DVLP:FPGA:RD?" << QStringList{"516", "1"} << "1";
    QTest::newRow("rd version") << true << ":DVLP:FPGA:RD?" << QStringList{"64", "1"} << "103";
    QTest::newRow("rd 1024,3") << true << ":DVLP:FPGA:RD?" << QStringList{"1024", "3"} << "0,0,0";
    QTest::newRow("rd count 0") << true << ":DVLP:FPGA:RD?" << QStringList{"1024", "0"} << "";
    QTest::newRow("temp") << true << ":DVLP:FETC:APD:TEMP?" << QStringList{} << "25";
    QTest::newRow("lsb 1000,1000") << true << ":DVLP:FETC:DAC:VLTG:LSB?" << QStringList{"1000", "1000"} << illegal;
    QTest::newRow("lsb 999,2000") << true << ":DVLP:FETC:DAC:VLTG:LSB?" << QStringList{"999", "2000"} << illegal;
    QTest::newRow("bias target 0") << true << ":DVLP:FETC:APD:BIAS:VLTG?" << QStringList{"0", "500", "1"} << illegal;
    QTest::newRow("bias start 2001") << true << ":DVLP:FETC:APD:BIAS:VLTG?" << QStringList{"10", "2001", "1"} << illegal;
    QTest::newRow("op2 gain 11") << true << ":DVLP:FETC:APD:OP2:DAC:VAL?" << QStringList{"11", "1"} << illegal;
    QTest::newRow("create with '.'") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"A.B", "x"} << parameter;
    QTest::newRow("create with line break") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"LAB", "two\nlines"}
                                            << parameter;
    QTest::newRow("create with delimiter") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"LAB", "a%2c%b"}
                                           << parameter;
    QTest::newRow("create empty name") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"", "x"} << parameter;
    QTest::newRow("create 200 characters") << false << ":SENS:THRS:LCTN:CREA" << QStringList{QString(200, 'A'), "x"}
                                           << cmdError;
    QTest::newRow("create") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"LAB1", "Cable room"} << "";
    QTest::newRow("create twice") << false << ":SENS:THRS:LCTN:CREA" << QStringList{"LAB1", "again"} << cmdError;
    QTest::newRow("description, lower case") << false << ":SENS:THRS:LCTN:DESC?" << QStringList{"lab1"} << "Cable room";
    QTest::newRow("description with line break") << false << ":SENS:THRS:LCTN:DESC" << QStringList{"LAB1", "a\nb"}
                                                 << parameter;
    QTest::newRow("description with delimiter") << false << ":SENS:THRS:LCTN:DESC" << QStringList{"LAB1", "%2c%"}
                                                << parameter;
    QTest::newRow("description 200 characters") << false << ":SENS:THRS:LCTN:DESC"
                                                << QStringList{"LAB1", QString(200, 'd')} << parameter;
    QTest::newRow("description set") << false << ":SENS:THRS:LCTN:DESC" << QStringList{"LAB1", "Hall 2"} << "";
    QTest::newRow("description read") << false << ":SENS:THRS:LCTN:DESC?" << QStringList{"LAB1"} << "Hall 2";
    QTest::newRow("description unknown") << false << ":SENS:THRS:LCTN:DESC?" << QStringList{"NOPE"} << parameter;
    QTest::newRow("elements unknown") << false << ":SENS:THRS:LCTN:ELEM?" << QStringList{"NOPE"} << cmdError;
    QTest::newRow("delete built-in") << false << ":SENS:THRS:LCTN:DEL" << QStringList{"ONU"} << cmdError;
    QTest::newRow("delete") << false << ":SENS:THRS:LCTN:DEL" << QStringList{"LAB1"} << "";
    QTest::newRow("delete again") << false << ":SENS:THRS:LCTN:DEL" << QStringList{"LAB1"} << cmdError;
}

void tst_MeasPonPlus::commands_replies()
{
    QFETCH(bool, developer);
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(QString, expected);
    if (call("/DVLP_MODE_ENAB", "getValue").toBool() != developer)
        QVERIFY(call("/DVLP_MODE_ENAB", "setValue", {developer}).toBool());
    QCOMPARE(call("/DVLP_MODE_ACT", "getValue").toBool(), developer);
    QCOMPARE(command(header, params), expected);
}

void tst_MeasPonPlus::developer_dacVoltageLsbHasDelayedReply()
{
    QVERIFY(call("/DVLP_MODE_ENAB", "setValue", {true}).toBool());
    // path 7 reads 10 counts per DAC step, 20 mV per count: 200 mV per DAC step
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.ponextended"),
                                                    QStringLiteral("/MEAS_APPL_OBJ"),
                                                    QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                    QStringLiteral("executeRemoteCommand"));
    m.setArguments({QStringLiteral(":DVLP:FETC:DAC:VLTG:LSB?"), QStringLiteral("1000"), QStringLiteral("2000"),
                    QString(), QString()});
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(m, 60000);
    // the process answers other calls while the command waits for its readings
    QCOMPARE(call("/MEAS_APPL_OBJ", "getGeneralInfo").toString(), QStringLiteral("MeasPonPlus / Version: 01.00"));
    QCOMPARE(command(":DVLP:FETC:DAC:VLTG:LSB?", {"1000", "2000"}), QStringLiteral("Parser Error: -221"));
    pending.waitForFinished();
    QVERIFY(!pending.isError());
    QCOMPARE(pending.reply().arguments().value(0).toString(), QStringLiteral("200"));
    QCOMPARE(ctl("state").section(" dac=", 1).section(' ', 0, 0), QStringLiteral("0"));
    // bisection: target 1000 counts, the current rises by 10 counts per step above DAC 400;
    // candidates 450, 476, 490, 498, 502, 500 (exact)
    QCOMPARE(ctl("set apd 400 10"), QStringLiteral("OK"));
    QDBusMessage bias = m;
    bias.setArguments({QStringLiteral(":DVLP:FETC:APD:BIAS:VLTG?"), QStringLiteral("1000"), QStringLiteral("500"),
                       QStringLiteral("1"), QString()});
    QDBusPendingCall search = QDBusConnection::sessionBus().asyncCall(bias, 60000);
    search.waitForFinished();
    QCOMPARE(search.reply().arguments().value(0).toString(), QStringLiteral("500"));
    QVERIFY(ctl("log").contains("SET_APD_DAC_VALUE 502\n"));
    QVERIFY(call("/DVLP_MODE_ENAB", "setValue", {false}).toBool());
}

void tst_MeasPonPlus::debugExport_toStick()
{
    QCOMPARE(command(":DBG:DATA:EXP"), QStringLiteral("Parser Error: -290"));
    QVERIFY(root->writeFile("/var/tmp/sticks/usbflash1", ""));
    QVERIFY(root->mkpath("/mnt/usbflash1"));
    QCOMPARE(command(":DBG:DATA:EXP"), QString());
    const QDir dir(root->path("/mnt/usbflash1/Debug_Data_OLTMETER_123456"));
    const QStringList files = dir.entryList({"*_eventList.dat"});
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegExp("\\d\\d-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d_eventList.dat").exactMatch(files.first()));
    // a name from the system that would lead off the stick is refused
    standIn.call("/DEV_DATA_INST_NAME", "setValue", {QStringLiteral("../../../etc")});
    QCOMPARE(command(":DBG:DATA:EXP"), QStringLiteral("Parser Error: -100"));
    QVERIFY(!QFileInfo::exists(root->path("/mnt/Debug_Data_")));
    QCOMPARE(QDir(root->path("/")).entryList({"etc*"}).size(), 0);
    standIn.call("/DEV_DATA_INST_NAME", "setValue", {QStringLiteral("OLTMETER")});
}

void tst_MeasPonPlus::storage_pmeWrittenAndReadBack()
{
    QTRY_VERIFY_WITH_TIMEOUT(call("/STOR_AVLB", "getValue").toBool(), 10000);
    QCOMPARE(command(":STOR:WR", {"default", "Cable7"}), QString());
    const QString file = root->path("/norv/datafs/external/storage/default/Cable7.000001.pme");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 10000);
    const QList<QByteArray> lines = root->readFile("/norv/datafs/external/storage/default/Cable7.000001.pme")
                                        .split('\n');
    QCOMPARE(lines.first(), QByteArray("APPNAME"));
    QCOMPARE(lines.at(lines.size() - 3), QByteArray("/IL_MRGN_UPP_WLEN3"));
    const int mngr = lines.indexOf("/SENS_THRS_MNGR");
    QVERIFY(mngr > 0);
    QVERIFY2(lines.at(mngr + 1).startsWith("{\"POW_THRS_UPP_WLEN2\",\""), lines.at(mngr + 1).constData());
    QCOMPARE(lines.at(lines.indexOf("/SENS_WLEN1") + 1), QByteArray("1310"));
    // One verdict: the header's test result is the stored evaluation.
    QStringList texts;
    for (const QByteArray &line : lines)
        texts << QString::fromUtf8(line);
    const QString mismatch = ResultFileCheck::verdictMismatch(texts, "/THRS_EVAL");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QTRY_VERIFY_WITH_TIMEOUT(!standIn.callsMatching("Cable7.000001.pme").isEmpty(), 10000);
    const QString read = command(":STOR:RD?", {"default", "Cable7", "000001"});
    QVERIFY2(read.startsWith("APPNAME,ponextended;") && read.contains("/DATA_GPON_PCBD_PON_ID"), qPrintable(read.left(200)));
    // a second store takes the next number
    QCOMPARE(command(":STOR:WR", {"default", "Cable7"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(root->path("/norv/datafs/external/storage/default/Cable7.000002.pme")),
                             10000);
}

void tst_MeasPonPlus::storage_unwritableFileIsNotBooked()
{
    // a directory where the file would go: the file cannot be written
    QVERIFY(root->mkpath("/norv/datafs/external/storage/default/Cable8.000001.pme"));
    QCOMPARE(command(":STOR:WR", {"default", "Cable8"}), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!call("/STOR_WR_BUSY", "getValue").toBool(), 10000);
    waitCycles(2);
    QVERIFY(standIn.callsMatching("Cable8.000001.pme").isEmpty());
    QVERIFY(!standIn.callsMatching("Cable7.000001.pme").isEmpty());
    QVERIFY(QFileInfo(root->path("/norv/datafs/external/storage/default/Cable8.000001.pme")).isDir());
}

void tst_MeasPonPlus::calibration_activationKeepsRules()
{
    // an interval of 0 ms stored by a calibration station: measured every 750 ms, not without pause
    DevDataMgrPonExtended d(QStringLiteral("/norv/calibfs/ConfigFile_ponextended.dat"));
    d.setValue("measUpdTime", 0);
    QCOMPARE(call("/DEV_DATA_MEAS_UPD_TIME", "getValue").toInt(), 0);
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    const int before = cycles();
    QTest::qWait(2000);
    const int made = cycles() - before;
    QVERIFY2(made >= 1 && made <= 4, qPrintable(QString::number(made)));
    d.setValue("measUpdTime", 450);
    // activation in XGS-PON keeps the XGS-PON correction of wavelength 1 (1.5 dB)
    QVERIFY(call("/MEAS_MODE_PON_TYPE", "setValue", {1}).toBool());
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QCOMPARE(ctl("set reading 1 3 1000"), QStringLiteral("OK"));
    waitCycles(2);
    QVERIFY(std::fabs(value("/POW_DBM_WLEN1") - -21.5) < 1e-9);
    QCOMPARE(call("/SENS_WLEN1", "getValue").toInt(), 1270);
    ctl("clear reading 1");
    QVERIFY(call("/MEAS_MODE_PON_TYPE", "setValue", {0}).toBool());
}

void tst_MeasPonPlus::restart_twoWavelengthHeadWithoutDriverNode()
{
    QVERIFY(call("/MEAS_MODE_PON_TYPE", "setValue", {1}).toBool());
    stopProcess();
    PonPlusTest::HeadCalibration two;
    two.wlNumb = 2;
    PonPlusTest::seedDeviceData(two);
    // no FPGA image in the working directory: the FPGA supply is switched off, the process runs
    QVERIFY(startProcess(root->path("/var/tmp")));
    QVERIFY(root->readFile("/var/log/MeasPonPlus.log").contains("Unable to load FPGA!"));
    QCOMPARE(ctl("state").section(" fpga=", 1).left(1), QStringLiteral("0"));
    QCOMPARE(call("/SENS_WLEN_NUMB", "getValue").toInt(), 2);
    QCOMPARE(call("/SENS_WLEN1", "getValue").toInt(), 1310); // every start measures G-PON
    // only the powers of the two wavelengths are judged: wavelength 3 does not fail the verdict
    for (const char *p : {"/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB", "/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB",
                          "/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB", "/SENS_IL_WLEN2_EVAL_ENAB"})
        QVERIFY(call(QString::fromLatin1(p), "setValue", {false}).toBool());
    QVERIFY(call("/SENS_THRS_ODN_CLAS_SEL", "setValue", {5}).toBool());
    for (int w = 1; w <= 3; ++w) {
        QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_LOW_WLEN%1").arg(w), -45.0}).toBool());
        QVERIFY(call("/SENS_THRS_MNGR", "setValue", {QStringLiteral("ONU.User.POW_THRS_UPP_WLEN%1").arg(w), 4.0}).toBool());
    }
    waitCycles(3);
    QCOMPARE(status("/POW_DBM_WLEN3"), 0);
    QCOMPARE(call("/RANG_ADC_VAL", "getValues").toList().mid(4), (QVariantList{0, 0}));
    QCOMPARE(call("/THRS_EVAL", "getString").toString(), QStringLiteral("PASS"));
    QCOMPARE(status("/THRS_EVAL"), 1);
    stopProcess();

    // without the head's driver the process still starts and reports it once
    sim.stop();
    qputenv("KERNELDRVSIM_WITHOUT", "kpv430_drv");
    QVERIFY(sim.start());
    qunsetenv("KERNELDRVSIM_WITHOUT");
    QVERIFY(startProcess(QString()));
    QTest::qWait(1500);
    QCOMPARE(root->readFile("/var/log/MeasPonPlus.log").count("Error on opening Linux device driver /dev/kpv430_drv"), 1);
    QCOMPARE(status("/POW_DBM_WLEN1"), 0);
    QCOMPARE(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QStringLiteral("Running"));
}

QTEST_GUILESS_MAIN(tst_MeasPonPlus)
#include "tst_measponplus.moc"
