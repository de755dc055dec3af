#include "commandstubs.h"
#include "fpgapeer.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "oltmodel.h"
#include "ponemuinstrument.h"
#include "ponextendedfpga.h"
#include "remotecommandinterface.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The PON emulator as a real process with the simulated kernel drivers, the system stand-in and
// the FPGA register link played by the OLT model: the image load, the OLT switches, the PLOAM
// message templates checked against the downstream message formats of ITU-T G.984.3, the send
// trigger, the development commands and the reload after standby.
class tst_MeasPonSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void start_loadsTheImageAndIdentifiesTheFpga();
    void templates_followTheRecommendation_data();
    void templates_followTheRecommendation();
    void ploamMessage_badBytesRefused();
    void registerCommands_data();
    void registerCommands();
    void programCommand_onlyImagesOfTheImageFolder();
    void resume_pushesTheOltStateAgain();
    void fpgaGone_failuresAreToldAndTheLineIsOpenedAgain();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.ponemu", path, method, args);
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        QString error;
        RemoteCommandInterface remote("com.norv.wyx.app.ponemu", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok, &error);
        return ok ? reply : QStringLiteral("Parser Error: ") + error;
    }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }
    QVariantList message() const { return get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "getValue", {0, -1}).toList(); }
    static QByteArray toBytes(const QVariantList &values)
    {
        QByteArray out;
        for (const QVariant &v : values)
            out.append(char(v.toInt()));
        return out;
    }
    int flashCalls() const { return stubs.calls("fpgaPSflash").size(); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    OltModel olt;
    FpgaPeer fpga;
    StandInClient standIn;
    QProcess process;
};

void tst_MeasPonSim::initTestCase()
{
    QVERIFY(PonEmuTest::prepareRoot(root, stubs));
    QVERIFY(PonEmuTest::startHardware(sim, olt, fpga));
    QVERIFY(standIn.start());
    QVERIFY(PonEmuTest::startProgram(process));
}

void tst_MeasPonSim::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasPonSim::start_loadsTheImageAndIdentifiesTheFpga()
{
    QCOMPARE(stubs.calls("fpgaPSflash"), QList<QStringList>{QStringList{root.path("/norv/fpga/fpga_ponemu.rbf")}});
    QVERIFY(KernelDriverSimulator::control("ponemu_drv state").startsWith("holder=ponemu fpga=1 power=1 opens=1 "));
    QCOMPARE(get("/FPGA_IDN").toString(), QString("V1.2  2026/12/17"));
    QCOMPARE(get("/DEV_DATA_MEAS_UPD_TIME").toInt(), 600);
    QVERIFY(get("/MEAS_ACT").toBool());
    QVERIFY(!olt.transmitting());
    QVERIFY(get("/SOUR_OLT_ENAB", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return olt.oltOn() && !olt.transmitting(); }));
    QVERIFY(get("/SOUR_OLT_TX_ENAB", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return olt.transmitting(); }));
}

// The downstream PLOAM messages as G.984.3 lays them out: ONU-ID (0xFF: broadcast), message
// id, ten data octets.
void tst_MeasPonSim::templates_followTheRecommendation_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("expected");
    // the same message as the PON extended meter's simulated FPGA builds it for its OLT
    QTest::addColumn<QByteArray>("downstream");
    const char broadcast = char(0xFF);
    // Assign_ONU-ID: the ONU-ID given, the serial number (vendor id in ASCII, vendor-specific
    // serial number), one unspecified octet
    QByteArray assign;
    assign.append(broadcast).append(char(3)).append(char(123)).append("NORV");
    assign.append(QByteArray::fromHex("12345678")).append(char(0));
    const QByteArray serial = QByteArray("NORV") + QByteArray::fromHex("12345678");
    QTest::newRow("3 Assign_ONU-ID") << 3 << assign << PonExtendedFpga::assignOnuIdPloam(123, serial);
    // Disable_serial_number: the disable flag (0xFF: this ONU), the serial number, one
    // unspecified octet
    QByteArray disable;
    disable.append(broadcast).append(char(6)).append(char(0xFF)).append(QByteArray::fromHex("0000000000000001"));
    disable.append(char(0));
    QTest::newRow("6 Disable_serial_number")
        << 6 << disable << PonExtendedFpga::disableSerialPloam(QByteArray::fromHex("0000000000000001"), true);
    // message 21: broadcast and its id, then the ten data octets of the template
    QByteArray id21;
    id21.append(broadcast).append(char(21)).append(char(0x40)).append(QByteArray::fromHex("123456789abcde"));
    id21.append(char(400 >> 8)).append(char(400 & 0xFF));
    QTest::newRow("21") << 21 << id21 << PonExtendedFpga::ponIdPloam(0x40, QByteArray::fromHex("123456789abcde"), 400);
}

void tst_MeasPonSim::templates_followTheRecommendation()
{
    QFETCH(int, id);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, downstream);
    QCOMPARE(expected.size(), 12);
    QCOMPARE(downstream.left(12), expected);
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {id}).toBool());
    QVERIFY(waitFor([&] { return toBytes(message()) == expected; }));
    QVERIFY(waitFor([&] { return olt.ploamMessage() == expected; }));
    const int sent = olt.sentPloams().size();
    QCOMPARE(command(":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), QString());
    QVERIFY(waitFor([&] { return olt.sentPloams().size() == sent + 1; }));
    QCOMPARE(olt.sentPloams().last(), expected + char(OltModel::crc8(expected)));
    // an id without a template changes nothing
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {5}).toBool());
    QTest::qWait(200);
    QCOMPARE(toBytes(message()), expected);
}

void tst_MeasPonSim::ploamMessage_badBytesRefused()
{
    const QVariantList before = message();
    const QByteArray inFpga = olt.ploamMessage();
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue",
                 {QVariant::fromValue(QDBusVariant(300)), 2, 2}).toBool());
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue",
                 {QVariant::fromValue(QDBusVariant(-1)), 2, 2}).toBool());
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue",
                 {QVariant::fromValue(QDBusVariant(7)), 12, 12}).toBool());
    QTest::qWait(200);
    QCOMPARE(message(), before);
    QCOMPARE(olt.ploamMessage(), inFpga);
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue", {QVariant::fromValue(QDBusVariant(7)), 0, 0}).toBool());
    QVERIFY(waitFor([this] { return olt.ploamMessage().at(0) == 7; }));
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_CNT", "setValue", {42}).toBool());
    QVERIFY(waitFor([this] { return olt.ploamCount() == 42; }));
}

void tst_MeasPonSim::registerCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    QTest::newRow("control register") << ":DVLP:FPGA:RD?" << QStringList{"0", "1"} << "20261217";
    QTest::newRow("version register") << ":DVLP:FPGA:RD?" << QStringList{"64", "1"} << "102";
    QTest::newRow("control, two") << ":DVLP:FPGA:RD?" << QStringList{"4", "2"} << "Parser Error: -221";
    QTest::newRow("control, unaligned") << ":DVLP:FPGA:RD?" << QStringList{"2", "1"} << "Parser Error: -221";
    QTest::newRow("memory, three") << ":DVLP:FPGA:RD?" << QStringList{"545", "3"} << "221,222,223";
    QTest::newRow("memory, none") << ":DVLP:FPGA:RD?" << QStringList{"600", "0"} << "";
    QTest::newRow("last word") << ":DVLP:FPGA:RD?" << QStringList{"65534", "1"} << "fffe";
    QString block;
    for (int a = 545; a < 545 + 64990; ++a)
        block += QString::number(a & 0xFFFF, 16) + (a + 1 < 545 + 64990 ? "," : "");
    QTest::newRow("whole memory") << ":DVLP:FPGA:RD?" << QStringList{"545", "64990"} << block;
    QTest::newRow("beyond the map") << ":DVLP:FPGA:RD?" << QStringList{"65535", "1"} << "Parser Error: -220";
    QTest::newRow("address too big") << ":DVLP:FPGA:RD?" << QStringList{"65536", "0"} << "Parser Error: -220";
    QTest::newRow("negative count") << ":DVLP:FPGA:RD?" << QStringList{"600", "-1"} << "Parser Error: -220";
    QTest::newRow("write unaligned") << ":DVLP:FPGA:WR" << QStringList{"2", "5"} << "Parser Error: -224";
    QTest::newRow("write beyond") << ":DVLP:FPGA:WR" << QStringList{"70000", "5"} << "Parser Error: -224";
    QTest::newRow("write value not a number") << ":DVLP:FPGA:WR" << QStringList{"600", "abc"} << "Parser Error: -224";
    QTest::newRow("write value negative") << ":DVLP:FPGA:WR" << QStringList{"600", "-5"} << "Parser Error: -224";
    QTest::newRow("write value beyond 32 bits") << ":DVLP:FPGA:WR" << QStringList{"600", "0x100000000"}
                                                << "Parser Error: -224";
    QTest::newRow("write value missing") << ":DVLP:FPGA:WR" << QStringList{"600"} << "Parser Error: -109";
    QTest::newRow("write 32-bit value") << ":DVLP:FPGA:WR" << QStringList{"604", "4294967295"} << "";
    QTest::newRow("read it") << ":DVLP:FPGA:RD?" << QStringList{"604", "1"} << "ffff";
    // (the last row's write is looked for by the next test)
    QTest::newRow("write memory") << ":DVLP:FPGA:WR" << QStringList{"600", "5"} << "";
}

void tst_MeasPonSim::registerCommands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, params);
    QFETCH(QString, reply);
    QCOMPARE(this->command(command, params), reply);
}

void tst_MeasPonSim::programCommand_onlyImagesOfTheImageFolder()
{
    QCOMPARE(fpga.registerValue(600), 5u); // the write of the row before
    const int before = flashCalls();
    for (const QString &name : {QString("../../etc/passwd"), QString("/norv/fpga/other.rbf"), QString("-v"),
                                QString("a\nb"), QString(".."), QString(), QString("missing.rbf")})
        QVERIFY2(command(":DVLP:FPGA:PRGM", {name}) == "Parser Error: -100", qPrintable(name));
    QCOMPARE(flashCalls(), before);
    QCOMPARE(command(":DVLP:FPGA:PRGM", {"other.rbf"}), QString());
    QCOMPARE(stubs.calls("fpgaPSflash").last(), QStringList{root.path("/norv/fpga/other.rbf")});
    // an FPGA without power is not programmed
    QCOMPARE(KernelDriverSimulator::control("ponemu_drv set power 0"), QString("OK"));
    QCOMPARE(command(":DVLP:FPGA:PRGM", {"other.rbf"}), QString("Parser Error: -100"));
    QCOMPARE(flashCalls(), before + 1);
    QCOMPARE(KernelDriverSimulator::control("ponemu_drv set power 1"), QString("OK"));
}

void tst_MeasPonSim::resume_pushesTheOltStateAgain()
{
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {3}).toBool());
    QVERIFY(waitFor([this] { return olt.ploamMessage().at(1) == 3; }));
    const QByteArray expected = olt.ploamMessage();
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    olt.reset(); // the FPGA lost its state with its power
    const int before = flashCalls();
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QCOMPARE(flashCalls(), before + 1);
    QVERIFY(waitFor([&] { return olt.transmitting() && olt.ploamMessage() == expected && olt.ploamCount() == 42; }));
}

// The FPGA's line gone (its peer ended) and back (a fresh FPGA on a new pseudo-terminal at the
// same path): while it is gone every access is a command error and no setting takes a value the
// FPGA did not get; once it is back the line is opened again and the FPGA gets the settings.
void tst_MeasPonSim::fpgaGone_failuresAreToldAndTheLineIsOpenedAgain()
{
    QVERIFY(get("/SOUR_OLT_ENAB", "setValue", {true}).toBool());
    QVERIFY(get("/SOUR_OLT_TX_ENAB", "setValue", {true}).toBool());
    QVERIFY(get("/SOUR_GPON_GTC_PCBD_PLOAM_CNT", "setValue", {7}).toBool());
    QVERIFY(waitFor([this] { return olt.transmitting() && olt.ploamCount() == 7; }));
    const QVariantList sent = message();

    fpga.stop();
    const QString failed("Parser Error: -100");
    QCOMPARE(command(":DVLP:FPGA:RD?", {"280", "1"}), failed);
    QCOMPARE(command(":DVLP:FPGA:RD?", {"545", "3"}), failed);
    QCOMPARE(command(":DVLP:FPGA:WR", {"600", "6"}), failed);
    QCOMPARE(command(":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), failed);
    QVERIFY(!get("/SOUR_OLT_ENAB", "setValue", {false}).toBool());
    QVERIFY(get("/SOUR_OLT_ENAB").toBool());
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_CNT", "setValue", {9}).toBool());
    QCOMPARE(get("/SOUR_GPON_GTC_PCBD_PLOAM_CNT").toInt(), 7);
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue", {QVariant::fromValue(QDBusVariant(9)), 5, 5}).toBool());
    QCOMPARE(message(), sent);
    const int selected = get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL").toInt();
    QVERIFY(selected != 21);
    QVERIFY(!get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {21}).toBool()); // its template is not written
    QCOMPARE(get("/SOUR_GPON_GTC_PCBD_PLOAM_SEL").toInt(), selected);
    QCOMPARE(message(), sent);

    olt.reset();
    QVERIFY(fpga.start() && fpga.linkAs("/dev/ttymxc1"));
    QCOMPARE(command(":DVLP:FPGA:RD?", {"64", "1"}), QString("102"));
    QVERIFY(waitFor([&] { return olt.transmitting() && olt.ploamCount() == 7 && olt.ploamMessage() == toBytes(sent); }));
    QCOMPARE(get("/FPGA_IDN").toString(), QString("V1.2  2026/12/17"));
    QCOMPARE(command(":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), QString());
    QVERIFY(get("/SOUR_OLT_ENAB", "setValue", {false}).toBool());
    QVERIFY(waitFor([this] { return !olt.oltOn(); }));
}

QTEST_GUILESS_MAIN(tst_MeasPonSim)
#include "tst_measponsim.moc"
