#include "commandstubs.h"
#include "fpgapeer.h"
#include "kerneldrvsimcontrol.h"
#include "oltmodel.h"
#include "ponbus.h"
#include "ponemuinstrument.h"
#include "ponextendedfpga.h"
#include "ponfiber.h"
#include "ponplusinstrument.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <cmath>

// The PON emulator and the PON extended meter as two units joined by a fiber: the emulator's
// OLT model plays one unit's FPGA, the meter head's FPGA model the other's, and the OLT's
// downstream feeds the head. Both heads' FPGAs sit on the same serial line (/dev/ttymxc1), so
// each program runs on its own unit (own root and simulated kernel drivers); both are on the
// test's bus with one system stand-in. The emulator sends its PLOAM templates, the meter decodes
// what arrives.
class tst_PonJoint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void darkFiber_carriesNothing();
    void ponIdTemplate_arrivesDecoded();
    void assignAndDisableTemplates_followTheOnuSerial();
    void transmitterOff_meterLosesTheOlt();

private:
    QVariant emulator(const QString &path, const QString &method, const QVariantList &args = {})
    {
        return PonBus::call(QStringLiteral("ponemu"), path, method, args);
    }
    QVariant meter(const QString &path, const QString &method = QStringLiteral("getValue"), const QVariantList &args = {})
    {
        return PonBus::call(QStringLiteral("ponextended"), path, method, args);
    }
    int meterStatus(const QString &path)
    {
        const QVariantList comp = meter(path, "getValueComp").toList();
        return comp.size() >= 2 ? comp.at(comp.size() - 2).toInt() : -1;
    }
    // Cycles of the meter, counted by its head's driver (the current root is the meter's unit).
    int meterCycles()
    {
        return KernelDriverSimulator::control("kpv430_drv state").section(" meas=", 1).section(' ', 0, 0).toInt();
    }
    void waitMeterCycles(int count)
    {
        const int until = meterCycles() + count;
        QTRY_VERIFY_WITH_TIMEOUT(meterCycles() >= until, 20000);
    }
    // Selects the emulator's template `id` and sends the message once.
    void sendTemplate(int id)
    {
        QVERIFY(emulator("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {id}).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(int(quint8(olt.ploamMessage().at(1))), id, 10000);
        sendMessage();
    }
    void sendMessage()
    {
        const int sent = olt.sentPloams().size();
        QCOMPARE(PonBus::command(QStringLiteral("ponemu"), ":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(olt.sentPloams().size(), sent + 1, 10000);
    }

    CommandStubs stubs;
    StandInClient standIn;
    // the emulator's unit
    TempInstrumentRoot *emulatorRoot = nullptr;
    KernelDriverSimulatorProcess emulatorSim;
    OltModel olt;
    FpgaPeer emulatorFpga;
    QProcess emulatorProcess;
    // the meter's unit
    TempInstrumentRoot *meterRoot = nullptr;
    KernelDriverSimulatorProcess meterSim;
    PonExtendedFpga head;
    FpgaPeer meterFpga;
    QProcess meterProcess;
};

void tst_PonJoint::initTestCase()
{
    emulatorRoot = new TempInstrumentRoot;
    QVERIFY(PonEmuTest::prepareRoot(*emulatorRoot, stubs));
    QVERIFY(PonEmuTest::startHardware(emulatorSim, olt, emulatorFpga));
    QVERIFY(standIn.start());
    QVERIFY(PonEmuTest::startProgram(emulatorProcess));

    meterRoot = new TempInstrumentRoot; // the current root from here on
    QVERIFY(PonPlusTest::prepareRoot(*meterRoot, QStringLiteral(FLASHTOOLS_DIR "/fpgaPSflash")));
    QVERIFY(PonPlusTest::startHardware(meterSim, head, meterFpga));
    joinThroughDownstreamFiber(olt, head);
    QVERIFY(PonPlusTest::startProgram(meterProcess, *meterRoot, QStringLiteral(MEASPONPLUS_PROGRAM)));
    standIn.call("/INST_STRT_CMPL", "setValue", {true});
    waitMeterCycles(2);
}

void tst_PonJoint::cleanupTestCase()
{
    PonPlusTest::stopProgram(meterProcess);
    PonPlusTest::stopProgram(emulatorProcess);
    olt.setDownstream({});
    emulatorFpga.stop();
    meterFpga.stop();
    meterSim.stop();
    emulatorSim.stop();
    standIn.stop();
    delete meterRoot;
    delete emulatorRoot;
}

void tst_PonJoint::darkFiber_carriesNothing()
{
    // the OLT on, its transmitter off: no downstream signal, a send trigger sends nothing
    QVERIFY(emulator("/SOUR_OLT_ENAB", "setValue", {true}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(olt.oltOn(), 10000);
    QVERIFY(emulator("/SOUR_GPON_GTC_PCBD_PLOAM_SEL", "setValue", {21}).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(int(olt.ploamMessage().at(1)), 21, 10000);
    QCOMPARE(PonBus::command(QStringLiteral("ponemu"), ":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), QString());
    waitMeterCycles(3);
    QVERIFY(olt.sentPloams().isEmpty());
    QCOMPARE(meter("/DATA_GPON_PCBD_SYNC").toBool(), false);
    QCOMPARE(meterStatus("/DATA_GPON_PCBD_ODN_CLAS"), 0);
    QCOMPARE(meterStatus("/DATA_GPON_PCBD_TOL"), 0);
}

// PON-ID (message id 21, broadcast ONU-ID 0xFF) as G.984.3 lays it out: octet 3 the PON-ID type
// (bit 7 reach extender, bits 6..4 the ODN class, 100 = C+), octets 4..10 the PON identifier,
// octets 11..12 the TOL in 0.1 dB above -30 dBm. The emulator's template holds type 0x40,
// identifier 12 34 56 78 9A BC DE and TOL 400: class C+ from an OLT, +10.0 dBm.
void tst_PonJoint::ponIdTemplate_arrivesDecoded()
{
    QVERIFY(meter("/SENS_THRS_ODN_CLAS_SEL", "setValue", {0}).toBool()); // class from the PON-ID
    QVERIFY(emulator("/SOUR_OLT_TX_ENAB", "setValue", {true}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(olt.transmitting(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(meter("/DATA_GPON_PCBD_SYNC").toBool(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(meter("/DATA_GPON_OLT_TYPE", "getString").toString(), QStringLiteral("OLT_TYPE_GPON"),
                              10000);
    waitMeterCycles(2); // the meter has seen the synchronised downstream before the message

    sendTemplate(21);
    const QByteArray sent = olt.sentPloams().last();
    QCOMPARE(sent.left(12), QByteArray::fromHex("ff1540123456789abcde0190"));
    QTRY_COMPARE_WITH_TIMEOUT(meterStatus("/DATA_GPON_PCBD_ODN_CLAS"), 1, 10000);
    QCOMPARE(meter("/DATA_GPON_PCBD_ODN_CLAS", "getString").toString(), QStringLiteral("C+"));
    QCOMPARE(meter("/DATA_GPON_PCBD_TOL_TYPE", "getString").toString(), QStringLiteral("TOL_TYPE_OLT"));
    QCOMPARE(meterStatus("/DATA_GPON_PCBD_TOL"), 1);
    QVERIFY(std::fabs(meter("/DATA_GPON_PCBD_TOL").toDouble() - 10.0) < 1e-9);
    QCOMPARE(meter("/DATA_GPON_PCBD_PON_ID", "getValues").toList(),
             (QVariantList{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}));
    QCOMPARE(meter("/SENS_THRS_ODN_CLAS", "getString").toString(), QStringLiteral("C+"));
}

// Assign_ONU-ID (id 3): octet 3 the ONU-ID, octets 4..11 the serial number (vendor id in ASCII,
// then the vendor-specific part). The template assigns ONU-ID 123 to "NORV" 12 34 56 78.
// Disable_serial_number (id 6): octet 3 the disable flag (0xFF: disable this ONU), octets 4..11
// the serial number; the template names serial 00 .. 01, another ONU.
void tst_PonJoint::assignAndDisableTemplates_followTheOnuSerial()
{
    QCOMPARE(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 0);
    sendTemplate(3);
    QCOMPARE(olt.sentPloams().last().left(12), QByteArray::fromHex("ff037b4e4f52561234567800"));
    QTRY_COMPARE_WITH_TIMEOUT(meterStatus("/DATA_GPON_PCBD_ONU_ID"), 1, 10000);
    QCOMPARE(meter("/DATA_GPON_PCBD_ONU_ID").toInt(), 123);
    QCOMPARE(meter("/DATA_GPON_PCBD_ONU_SER_NUMB", "getValues").toList(),
             (QVariantList{'N', 'O', 'R', 'V', 0x12, 0x34, 0x56, 0x78}));
    QCOMPARE(meter("/DATA_GPON_ONU_TYPE", "getString").toString(), QStringLiteral("ONU_TYPE_GPON"));
    QCOMPARE(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 2); // assigned, waiting for its bursts

    // the template's serial is another ONU's: the assigned ONU is left alone
    sendTemplate(6);
    QCOMPARE(olt.sentPloams().last().left(12), QByteArray::fromHex("ff06ff000000000000000100"));
    waitMeterCycles(3);
    QCOMPARE(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 2);
    QCOMPARE(meterStatus("/DATA_GPON_ONU_STAT"), 0);

    // the same message edited on the emulator to name the assigned ONU's serial disables it
    const QByteArray serial = QByteArray("NORV") + QByteArray::fromHex("12345678");
    for (int i = 0; i < serial.size(); ++i)
        QVERIFY(emulator("/SOUR_GPON_GTC_PCBD_PLOAM_DATA_MSG", "setValue",
                         {QVariant::fromValue(QDBusVariant(int(quint8(serial.at(i))))), 3 + i, 3 + i}).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(olt.ploamMessage().mid(3, 8), serial, 10000);
    sendMessage();
    QTRY_COMPARE_WITH_TIMEOUT(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 8, 10000);
    QCOMPARE(meter("/DATA_GPON_ONU_STAT", "getString").toString(), QStringLiteral("ONU_STATE_DISABLED"));
}

void tst_PonJoint::transmitterOff_meterLosesTheOlt()
{
    QVERIFY(emulator("/SOUR_OLT_TX_ENAB", "setValue", {false}).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!meter("/DATA_GPON_PCBD_SYNC").toBool(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 0, 10000);
    QCOMPARE(meterStatus("/DATA_GPON_PCBD_ONU_ID"), 0);
    // a send without the transmitter passes nothing
    const int sent = olt.sentPloams().size();
    QCOMPARE(PonBus::command(QStringLiteral("ponemu"), ":SOUR:GPON:GTC:PCBD:PLOAM:SEND"), QString());
    waitMeterCycles(2);
    QCOMPARE(olt.sentPloams().size(), sent);
    QCOMPARE(meter("/SENS_DATA_GPON_ONU_DET_STAT").toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_PonJoint)
#include "tst_ponjoint.moc"
