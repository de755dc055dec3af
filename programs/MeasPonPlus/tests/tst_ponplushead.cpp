#include "devdatamgrponextended.h"
#include "fpgapeer.h"
#include "hwdriverinterfaceponextended.h"
#include "kerneldrvsimcontrol.h"
#include "messagecapture.h"
#include "ponextendedfpga.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// The head of the PON extended meter without the process: the device-data layout against the
// calibration script's own table, and the driver's requests on the simulated node and FPGA.
class tst_PonPlusHead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceData_layoutMatchesScript();
    void deviceData_fileSize_data();
    void deviceData_fileSize();
    void updateSettings_requests_data();
    void updateSettings_requests();
    void captureIds_registers_data();
    void captureIds_registers();
    void loadFpgaDevice_statusWords_data();
    void loadFpgaDevice_statusWords();
    void updateApdDac_onlyBelowLimit();

private:
    QString lastLog() { return KernelDriverSimulator::control("kpv430_drv log").split('\n').last(); }

    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    FpgaPeer peer;
    PonExtendedFpga fpga;
    HWDriverInterfacePonExtended *driver = nullptr;
};

void tst_PonPlusHead::initTestCase()
{
    root = new TempInstrumentRoot;
    QVERIFY(root->mkpath("/norv/calibfs"));
    // a recording flash tool: one line per call with its argument
    QVERIFY(root->writeFile("/norv/bin/fpgaPSflash",
                            "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/flash.calls\"\nexit 0\n"));
    QFile::setPermissions(root->path("/norv/bin/fpgaPSflash"), QFile::ReadOwner | QFile::ExeOwner);
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
    fpga.attach(peer);
    QVERIFY(peer.start());
    QVERIFY(peer.linkAs("/dev/ttymxc1"));
    driver = new HWDriverInterfacePonExtended(QStringLiteral("HWDriverInterface.PONEXTENDED"));
    QVERIFY(driver->isNodeOpen());
    QVERIFY(driver->initFpgaInterface());
}

void tst_PonPlusHead::cleanupTestCase()
{
    delete driver;
    peer.stop();
    delete sim;
    delete root;
}

void tst_PonPlusHead::deviceData_layoutMatchesScript()
{
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PONPLUSHEAD_SCRIPT), QStringLiteral("--layout")});
    QVERIFY(script.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(script.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 86);
    DevDataMgrPonExtended manager(QStringLiteral("/norv/calibfs/ConfigFile_layout.dat"));
    for (const QString &line : lines) {
        const QStringList f = line.split(' ');
        const QByteArray key = f.at(0).toLatin1();
        QCOMPARE(manager.getOffset(key.constData()), f.at(1).toLongLong());
        QCOMPARE(manager.getSize(key.constData()), f.at(2).toUInt());
    }
    // the last parameter ends the file; the XGS-PON wavelength is 16 bits, the next starts unaligned
    QCOMPARE(manager.getOffset("pdTcorAmpl"), 874);
    QCOMPARE(manager.getSize("xgsWlen1Id"), 2u);
    QCOMPARE(manager.getOffset("levDiff23Id"), 814);
}

void tst_PonPlusHead::deviceData_fileSize_data()
{
    QTest::addColumn<int>("before"); // -1: no file
    QTest::addColumn<bool>("logged");
    QTest::newRow("new file") << -1 << true;
    QTest::newRow("short file") << 400 << true;
    QTest::newRow("long file") << 900 << true;
    QTest::newRow("exact") << 882 << false;
}

void tst_PonPlusHead::deviceData_fileSize()
{
    QFETCH(int, before);
    QFETCH(bool, logged);
    const QString name = QStringLiteral("/norv/calibfs/ConfigFile_size%1.dat").arg(before);
    QVERIFY(root->writeDeviceDataFile(name, before));
    MessageCapture capture;
    DevDataMgrPonExtended manager(name);
    QCOMPARE(QFileInfo(root->path(name)).size(), 882);
    QCOMPARE(capture.matching("PONEXTENDED: Resize file").size(), logged ? 1 : 0);
    if (before == 900)
        QVERIFY(capture.contains(QStringLiteral("PONEXTENDED: Resize file \"%1\" from 900 bytes to 882 bytes").arg(name)));
    if (before < 0 || before == 400)
        QCOMPARE(manager.getValue("pdTcorAmpl").toDouble(), 0.0); // beyond the old end: zero
}

void tst_PonPlusHead::updateSettings_requests_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("request"); // last request in the driver's log, "" when none is sent
    QTest::newRow("auto on") << "1@/RANG_AUTO" << true << "SET_RANGE_AUTO 1";
    QTest::newRow("auto off") << "0@/RANG_AUTO" << true << "SET_RANGE_AUTO 0";
    QTest::newRow("auto 2 is on") << "2@/RANG_AUTO" << true << "SET_RANGE_AUTO 1";
    QTest::newRow("range wl 2") << "3@/RANG_VAL_WLEN2" << true << "SET_RANGE 2 3";
    QTest::newRow("range not a number") << "x@/RANG_VAL_WLEN2" << false << "";
    QTest::newRow("mux") << "7@/DVLP_MUX_PATH_SEL" << true << "SET_MUX_PATH 7";
    QTest::newRow("apd dac") << "1234@/DVLP_APD_DAC_VAL" << true << "SET_APD_DAC_VALUE 1234";
    QTest::newRow("fpga power off") << "0@/DVLP_FPGA_PWR_ENAB" << true << "SET_FPGA_POWER 0";
    QTest::newRow("developer") << "1@/DVLP_MODE_ENAB" << true << "SET_DEVELOPER 1";
    QTest::newRow("no setup function") << "5@/SENS_WLEN1" << true << "";
    QTest::newRow("no @") << "5" << true << "";
}

void tst_PonPlusHead::updateSettings_requests()
{
    QFETCH(QString, update);
    QFETCH(bool, accepted);
    QFETCH(QString, request);
    KernelDriverSimulator::control("kpv430_drv clear");
    QCOMPARE(driver->updateSettings(update), accepted);
    const QString log = KernelDriverSimulator::control("kpv430_drv log");
    if (request.isEmpty())
        QCOMPARE(log, QString());
    else
        QVERIFY2(log.endsWith(' ' + request), qPrintable(log));
}

void tst_PonPlusHead::captureIds_registers_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("reg100");
    QTest::addColumn<quint32>("reg104");
    QTest::newRow("eight ids") << "1,2,3,4,5,6,7,8" << true << 0x01020304u << 0x05060708u;
    QTest::newRow("empty part skipped") << "1,,2,3,4,5,6,7,8" << true << 0x01020304u << 0x05060708u;
    QTest::newRow("low 8 bits") << "257,2,3,4,5,6,7,8" << true << 0x01020304u << 0x05060708u;
    QTest::newRow("fewer ids are zero") << "21,3" << true << 0x15030000u << 0u;
    QTest::newRow("last no number") << "1,2,x" << false << 0x01020000u << 0u;
}

void tst_PonPlusHead::captureIds_registers()
{
    QFETCH(QString, ids);
    QFETCH(bool, accepted);
    QFETCH(quint32, reg100);
    QFETCH(quint32, reg104);
    QCOMPARE(driver->updateSettings(ids + QStringLiteral("@/SENS_DATA_GPON_PCBD_CAPT_MSG_IDS")), accepted);
    QCOMPARE(fpga.registerValue(0x100), reg100);
    QCOMPARE(fpga.registerValue(0x104), reg104);
}

void tst_PonPlusHead::loadFpgaDevice_statusWords_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("script"); // kpv430_drv commands before the load, ';'-separated
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("flashCalls");
    QTest::addColumn<QString>("requests");
    QTest::newRow("loads") << "fpga_ponextended.rbf" << "" << true << 1 << "INIT_FPGA_LOAD,ENABLE_FPGA";
    QTest::newRow("empty name") << "" << "" << false << 0 << "";
    QTest::newRow("init status 3") << "fpga_ponextended.rbf" << "set fpgaload 3" << false << 0
                                   << "INIT_FPGA_LOAD,ENABLE_FPGA";
    QTest::newRow("enable status 1") << "fpga_ponextended.rbf" << "set fpgaenable 1" << false << 1
                                     << "INIT_FPGA_LOAD,ENABLE_FPGA";
    QTest::newRow("init request refused") << "fpga_ponextended.rbf" << "fail 9 1" << false << 0
                                          << "INIT_FPGA_LOAD,ENABLE_FPGA";
}

void tst_PonPlusHead::loadFpgaDevice_statusWords()
{
    QFETCH(QString, image);
    QFETCH(QString, script);
    QFETCH(bool, loaded);
    QFETCH(int, flashCalls);
    QFETCH(QString, requests);
    KernelDriverSimulator::control("kpv430_drv clear");
    KernelDriverSimulator::control("kpv430_drv set fpgaload 0");
    KernelDriverSimulator::control("kpv430_drv set fpgaenable 0");
    for (const QString &c : script.split(';', Qt::SkipEmptyParts))
        QCOMPARE(KernelDriverSimulator::control("kpv430_drv " + c), QStringLiteral("OK"));
    QFile::remove(root->path("/norv/bin/flash.calls"));
    QCOMPARE(driver->loadFpgaDevice(image), loaded);
    QCOMPARE(root->readFile("/norv/bin/flash.calls").count('\n'), flashCalls);
    QStringList sent;
    for (const QString &line : KernelDriverSimulator::control("kpv430_drv log").split('\n', Qt::SkipEmptyParts))
        sent << line.section(' ', 1, 1);
    QCOMPARE(sent.join(','), requests);
}

void tst_PonPlusHead::updateApdDac_onlyBelowLimit()
{
    KernelDriverSimulator::control("kpv430_drv clear");
    // without device data the operating point 1 reads 0: a limit of 0 is not above it
    MessageCapture capture;
    driver->updateApdDac(900, 0);
    QCOMPARE(KernelDriverSimulator::control("kpv430_drv log"), QString());
    QCOMPARE(capture.matching("is greater than OP2 max").size(), 1);
    driver->updateApdDac(900, 3000);
    const QStringList log = KernelDriverSimulator::control("kpv430_drv log").split('\n');
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(0).endsWith(" SET_APD_DAC 0,900"));
    QVERIFY(log.at(1).endsWith(" UPDATE_APD_DAC"));
    QVERIFY(KernelDriverSimulator::control("kpv430_drv state").contains(" apd=0,900,0,0"));
}

QTEST_GUILESS_MAIN(tst_PonPlusHead)
#include "tst_ponplushead.moc"
