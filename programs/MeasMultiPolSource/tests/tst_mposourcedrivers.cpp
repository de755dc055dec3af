#include "hwdriverinterfacemfspol.h"
#include "hwdriverinterfacerevo1mfs.h"
#include "messagecapture.h"
#include "mpodriverfixture.h"

#include <QTest>

#include <memory>

// The MPO source drivers (polarity source, plain source, Tier 1 source side) against the simulated
// MPO driver node and MCU: which request each value goes through, the expander bits, the source
// commands on the MCU line, the length measurement and the holder check at resume.
class tst_MpoSourceDrivers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sourceValues_data();
    void sourceValues();
    void setupWrites();
    void portBits_data();
    void portBits();
    void commandLines_data();
    void commandLines();
    void resumeChecksTheHolder();
    void tier1Extras();

private:
    static QString state(const QString &key) { return MpoDriverFixture::state(key); }
    std::unique_ptr<HWDriverInterfaceMfsPol> make(const QString &kind);
    MpoDriverFixture hw;
};

void tst_MpoSourceDrivers::init()
{
    QVERIFY(hw.start());
}

void tst_MpoSourceDrivers::cleanup()
{
    hw.stop();
}

std::unique_ptr<HWDriverInterfaceMfsPol> tst_MpoSourceDrivers::make(const QString &kind)
{
    std::unique_ptr<HWDriverInterfaceMfsPol> d;
    if (kind == "pol")
        d.reset(new HWDriverInterfaceMfsPol("HWDriverInterface.MFSPOL"));
    else if (kind == "plain")
        d.reset(new HWDriverInterfaceMpoSource("HWDriverInterface.MPOSOURCE"));
    else {
        auto *t = new HWDriverInterfaceRevo1Mfs("HWDriverInterface.REVO1MFS");
        t->initHardware();
        d.reset(t);
        return d;
    }
    d->initHardware();
    return d;
}

void tst_MpoSourceDrivers::sourceValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("call"); // "op <value> <source>" or "pow <value> <source>"
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("pol op 1 -> running") << "pol" << "op 33 1" << "op" << "33,0";
    QTest::newRow("pol pow 2 -> running") << "pol" << "pow 4000 2" << "pow" << "0,4000";
    QTest::newRow("pol op -1 refused") << "pol" << "op 7 -1" << "op" << "0,0";
    QTest::newRow("plain op 2") << "plain" << "op 12 2" << "op" << "0,12";
    QTest::newRow("tier1 op 1 -> stored") << "tier1" << "op 33 1" << "opnv" << "33,0";
    QTest::newRow("tier1 op -1 -> running") << "tier1" << "op 9 -1" << "op" << "9,0";
    QTest::newRow("tier1 pow 2 -> stored") << "tier1" << "pow 2000 2" << "pownv" << "0,2000";
    QTest::newRow("tier1 pow -2 -> running") << "tier1" << "pow 1500 -2" << "pow" << "0,1500";
    QTest::newRow("tier1 op 3 refused") << "tier1" << "op 5 3" << "opnv" << "0,0";
}

void tst_MpoSourceDrivers::sourceValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, call);
    QFETCH(QString, field);
    QFETCH(QString, value);
    auto d = make(kind);
    const QStringList w = call.split(' ');
    MessageCapture capture;
    if (w[0] == "op")
        d->setOperationPoint(w[1].toInt(), w[2].toInt());
    else
        d->setOutputPower(w[1].toUInt(), w[2].toInt());
    QCOMPARE(state(field), value);
    const bool refused = value == "0,0";
    QCOMPARE(capture.matching("called with invalid source number").size(), refused ? 1 : 0);
    // reading back goes through the same kind of value
    const int source = qAbs(w[2].toInt());
    if (!refused && w[2].toInt() > 0)
        QCOMPARE(w[0] == "op" ? d->getOperationPoint(source) : d->getOutputPower(source), w[1].toInt());
    QCOMPARE(d->getOutputPower(3), 0);
}

void tst_MpoSourceDrivers::setupWrites()
{
    auto d = make("pol");
    QVERIFY(d->updateSettings("5@/SOUR_CURR_CAL_WLEN2"));
    QCOMPARE(state("op"), QString("0,5"));
    QVERIFY(!d->updateSettings("five@/SOUR_CURR_CAL_WLEN2"));
    QCOMPARE(state("op"), QString("0,5"));
    QVERIFY(d->updateSettings("1@/NO_HANDLER"));
    QVERIFY(d->suspendMcuCommunication());
    MessageCapture capture;
    QVERIFY(!d->updateSettings("1@/TONE_ENAB"));
    QCOMPARE(capture.matching("Hardware access is not allowed. Message:").size(), 1);
    d.reset();
    // the Tier 1 source side writes the settings to the stored values
    auto t = make("tier1");
    QVERIFY(t->updateSettings("300@/SOUR_DAC_WLEN1"));
    QCOMPARE(state("pownv"), QString("300,0"));
    QCOMPARE(state("pow"), QString("300,0"));
}

void tst_MpoSourceDrivers::portBits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("logged");
    QTest::newRow("select 0") << "pol" << 0x00 << "select 0" << 0x10 << false;
    QTest::newRow("select 1") << "pol" << 0x10 << "select 1" << 0x20 << false;
    QTest::newRow("select 2") << "pol" << 0xff << "select 2" << 0xcf << false;
    QTest::newRow("select 5") << "pol" << 0xff << "select 5" << 0xcf << true;
    QTest::newRow("outputs 1") << "pol" << 0xf0 << "output 1" << 0xf5 << false;
    QTest::newRow("outputs 2") << "pol" << 0x00 << "output 2" << 0x0a << false;
    QTest::newRow("outputs 3") << "pol" << 0x30 << "output 3" << 0x3f << false;
    QTest::newRow("outputs 0 (pol)") << "pol" << 0xff << "output 0" << 0xf0 << true;
    QTest::newRow("outputs 0 (tier1)") << "tier1" << 0xff << "output 0" << 0xf0 << false;
    QTest::newRow("close link path") << "tier1" << 0xff << "close" << 0xb0 << false;
}

void tst_MpoSourceDrivers::portBits()
{
    QFETCH(QString, kind);
    QFETCH(int, before);
    QFETCH(QString, operation);
    QFETCH(int, after);
    QFETCH(bool, logged);
    auto d = make(kind);
    QVERIFY(MpoDriverFixture::setPort(before));
    MessageCapture capture;
    const QStringList w = operation.split(' ');
    if (w[0] == "select")
        d->selectLaserLedSource1(w[1].toInt());
    else if (w[0] == "output")
        d->setLaserLedOutputControl(w[1].toInt());
    else
        static_cast<HWDriverInterfaceRevo1Mfs *>(d.get())->closeCommunicationPath();
    QCOMPARE(d->readPcf8574(), after);
    QCOMPARE(capture.matching("Unknown").size(), logged ? 1 : 0);
}

void tst_MpoSourceDrivers::commandLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("temperature") << "pol" << "temperature" << QByteArray("S01T000");
    QTest::newRow("init") << "pol" << "init" << QByteArray("S01E001,1");
    QTest::newRow("suspend") << "plain" << "suspend" << QByteArray("S01E001,2");
    QTest::newRow("TIA values") << "pol" << "tia" << QByteArray("L00A000");
    QTest::newRow("modulation 2.75 Hz on 2") << "pol" << "modulation 2 2.75" << QByteArray("L02S001,1b");
    QTest::newRow("modulation off") << "pol" << "modulation 1 0" << QByteArray("L01S001,0");
    QTest::newRow("fiber 12") << "plain" << "fiber 12" << QByteArray("L00C001,c");
    QTest::newRow("length 1 sample") << "tier1" << "length 1" << QByteArray("G01T001,1");
    QTest::newRow("length 100 samples") << "tier1" << "length 100" << QByteArray("G01T001,64");
    QTest::newRow("length mode on") << "tier1" << "lengthmode 1" << QByteArray("G01E001,1");
    QTest::newRow("length result") << "tier1" << "lengthresult" << QByteArray("G01t000");
    QTest::newRow("link path on fiber 0") << "tier1" << "open" << QByteArray("L00C001,0");
}

void tst_MpoSourceDrivers::commandLines()
{
    QFETCH(QString, kind);
    QFETCH(QString, call);
    QFETCH(QByteArray, line);
    auto d = make(kind);
    // the Tier 1 source side's own commands: only its rows use it
    auto *t = dynamic_cast<HWDriverInterfaceRevo1Mfs *>(d.get());
    const QStringList w = call.split(' ');
    if (w[0] == "temperature")
        QVERIFY(d->requestMcuTemperature());
    else if (w[0] == "init")
        QVERIFY(d->requestMcuInit());
    else if (w[0] == "suspend")
        QVERIFY(d->requestMcuSuspend());
    else if (w[0] == "tia")
        QVERIFY(d->requestTiaInputValues());
    else if (w[0] == "modulation")
        QVERIFY(d->setModulationFrequency(uchar(w[1].toInt()), w[2].toDouble()));
    else if (w[0] == "fiber")
        QVERIFY(d->selectSourceFiber(w[1].toInt()));
    else if (w[0] == "length")
        QVERIFY(t->performLengthMeasurement(w[1].toInt()));
    else if (w[0] == "lengthmode")
        QVERIFY(t->enableLengthMeasurement(w[1].toInt()));
    else if (w[0] == "lengthresult")
        QVERIFY(t->requestLengthResult());
    else if (w[0] == "open")
        t->openCommunicationPath();
    QVERIFY(hw.peer->waitForLines(1));
    QCOMPARE(hw.peer->receivedLines().first(), line);
}

void tst_MpoSourceDrivers::resumeChecksTheHolder()
{
    auto d = make("pol");
    QVERIFY(d->hwResumeFromStandby()); // alone on the hardware
    d->setSingleAppMode(false);
    MessageCapture capture;
    QVERIFY(!d->hwResumeFromStandby());
    QCOMPARE(capture.matching("Initialization is done by \"\"").size(), 1);
    d->setActiveApp("MFSPOL");
    QVERIFY(d->hwResumeFromStandby());
    QCOMPARE(capture.matching("HWDriverInterfaceMfsPol::hwResumeFromStandby()").size(), 1);
}

void tst_MpoSourceDrivers::tier1Extras()
{
    MessageCapture capture;
    auto d = make("tier1");
    auto *t = static_cast<HWDriverInterfaceRevo1Mfs *>(d.get());
    QCOMPARE(capture.matching("HWDriverInterfaceRevo1Mfs::HWDriverSetupFunctions contains 5 entries.").size(), 1);
    QVERIFY(!t->performLengthMeasurement(0));
    QVERIFY(!t->performLengthMeasurement(101));
    QCOMPARE(capture.matching("allowed samples 1 - 100, current value: ").size(), 2);
    // command 14 has no row on the transmitter side: the link refuses it
    QVERIFY(!t->sendMcuCommand14("0"));
    QVERIFY(!hw.peer->waitForLines(1, 300));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set word 0"), QString("OK"));
    t->setHardwareReady();
    QCOMPARE(state("word"), QString("2"));
    QVERIFY(t->fiberComm());
    auto p = make("plain");
    QCOMPARE(capture.matching("HWDriverInterfaceMpoSource::HWDriverSetupFunctions contains 5 entries.").size(), 1);
    QVERIFY(p->isHardwareReady());
}

QTEST_GUILESS_MAIN(tst_MpoSourceDrivers)
#include "tst_mposourcedrivers.moc"
