#include "tier1pairunit.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.revo1");
constexpr double FeetPerMetre = 3.2808399;
} // namespace

using namespace Tier1Pair;
using MeasProcessTest::waitFor;

// Two first-generation Tier 1 units (MeasCert) on the fiber bench, each on its own bus and root;
// unit A leads. The pair synchronises (test setup, trace length, length unit), takes a reference
// and runs a bidirectional test whose losses are the bench's attenuations and whose length is
// the bench's length less the reference cord; the Remote unit holds the same results and its
// store is written by the Local unit as a pair of .t1ktv files.
class tst_MeasCertPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pairSynchronises_andFollowsTheLocalUnit();
    void linkUp_checksumsBothWays_andTheDisconnectSignal();
    void disconnectSignal_followsThePartner();
    void bidirectionalTest_lossesAndLengthAreTheBenchs();
    void remoteSave_storesThePairOnTheLocalUnit();
    void partnerKilledInATestAndAReference_resyncsAfterItsRestart();
    void heldUpBench_referenceAndTestGoThrough();
    void localKilledInAStore_resultNoLongerOffered();

private:
    void takeReference();
    QByteArray logs() const { return "--- A\n" + a.log.right(6000) + "\n--- B\n" + b.log.right(6000); }
    bool idle() const { return a.state() == "MeasIdle" && b.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }
    static QVariant dbus(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }

    Unit a{"a", service, MEASCERT_PROGRAM};
    Unit b{"b", service, MEASCERT_PROGRAM};
    Bench bench;
};

void tst_MeasCertPair::initTestCase()
{
    // the first generation's head: the delay is read from the kernel driver's counter
    a.hardwareVersion = b.hardwareVersion = QStringLiteral("4820-7002-A1");
    // both are the variant with the signal sent out while the link is down (/REM_DCON_OUTP_SIG)
    for (Unit *unit : {&a, &b})
        unit->platformSettings += "outputSignalOptionInstruments=410\n";
    startPair(a, b, bench, FIBERBENCH_PROGRAM, "31071", "31099");
}

void tst_MeasCertPair::cleanupTestCase()
{
    stopPair(a, b, bench, "MEASCERT_PAIR_DUMP");
}

void tst_MeasCertPair::pairSynchronises_andFollowsTheLocalUnit()
{
    QVERIFY2(waitFor([this] { return a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool(); }, 120000),
             logs().constData());
    QVERIFY(waitFor([this] { return idle(); }, 10000));
    QVERIFY2(a.value("/REM_IDN_INFO").toString().contains(",31099,2.14.0"), qPrintable(a.value("/REM_IDN_INFO").toString()));
    QVERIFY(!a.value("/INST_SYNC_ERR").toBool());
    // sixteen fields: no self-reference exchange in this generation
    QVERIFY(!a.log.contains("CFG_SELFREF") && !b.log.contains("CFG_SELFREF"));

    // a changed item of the current test setup travels as a new configuration
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", dbus(1234.5)}).toBool());
    QVERIFY2(waitFor([this] { return b.call("/TEST_STP_LIST", "getValue", {"default", "LengthLimit"}).toDouble() == 1234.5; },
                     15000),
             logs().constData());
    // the length unit and the trace length ride on the keep-alive (feet on a first start)
    QCOMPARE(a.value("/LNGT_UNIT").toInt(), 1);
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {0}).toBool());
    QVERIFY(waitFor([&] { return b.value("/LNGT_UNIT").toInt() == 0; }, 5000));
    QVERIFY(a.call("/TRC_LNGT", "setValue", {3.5}).toBool());
    QVERIFY2(waitFor([this] { return qAbs(b.value("/TRC_LNGT").toDouble() - 3.5) < 1e-6; }, 5000), logs().constData());
    QVERIFY(!b.call("/TRC_LNGT", "setValue", {4.0}).toBool()); // the Remote unit follows, it does not choose
    QVERIFY(a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool());
}

// Once the link is up each unit sends its data count and the checksum of its test-result
// information, not the information itself; the Remote unit then sends its disconnect-signal
// setting, which it takes as 1 kHz at its start, and the Local unit takes it.
void tst_MeasCertPair::linkUp_checksumsBothWays_andTheDisconnectSignal()
{
    QVERIFY(waitFor([this] { return idle(); }, 10000));
    const auto sent = [](const Unit &unit, const char *id) {
        return unit.log.indexOf("SEND Message ID:  \"" + QByteArray(id) + "\"");
    };
    const auto received = [](const Unit &unit, const char *id) {
        return unit.log.indexOf("RECEIVE Message ID:  \"" + QByteArray(id) + "\"");
    };
    const int ack = a.log.indexOf("FIBCOM_CFG_DONE_ACK received. Now sending Test Result Info to Remote");
    QVERIFY2(ack >= 0, logs().constData());
    QVERIFY2(a.log.indexOf("SEND Message ID:  \"DATA_COUNT\"", ack) > ack, logs().constData());
    QVERIFY2(a.log.indexOf("SEND Message ID:  \"TEST_RSLT_INFO_MD5_SUM\"", ack) > ack, logs().constData());
    QVERIFY2(sent(b, "DATA_COUNT") >= 0 && sent(b, "TEST_RSLT_INFO_MD5_SUM") > sent(b, "DATA_COUNT")
                 && sent(b, "REM_DCON_SIG") > sent(b, "TEST_RSLT_INFO_MD5_SUM"),
             logs().constData());
    QVERIFY2(received(a, "TEST_RSLT_INFO_MD5_SUM") >= 0 && received(b, "TEST_RSLT_INFO_MD5_SUM") >= 0, logs().constData());
    // equal empty information on both: nobody asks for the whole, nobody sends it
    for (const Unit *unit : {&a, &b}) {
        QVERIFY2(sent(*unit, "TEST_RSLT_INFO") < 0 && sent(*unit, "TEST_RSLT_INFO_REQ") < 0, logs().constData());
        QVERIFY2(unit->log.contains("MD5 sums match!!!") && !unit->log.contains("MD5 sums don't match!!!"),
                 logs().constData());
    }
    QVERIFY2(waitFor([this] { return a.value("/REM_DCON_OUTP_SIG").toInt() == 1; }, 5000), logs().constData());
    QCOMPARE(b.value("/REM_DCON_OUTP_SIG").toInt(), 1);
}

// A change of the disconnect signal on either unit is the partner's within a few seconds.
void tst_MeasCertPair::disconnectSignal_followsThePartner()
{
    QVERIFY(waitFor([this] { return idle(); }, 10000));
    const int mark = b.log.size();
    QVERIFY(a.call("/REM_DCON_OUTP_SIG", "setValue", {0}).toBool());
    QVERIFY2(waitFor([this] { return b.value("/REM_DCON_OUTP_SIG").toInt() == 0; }, 8000), logs().constData());
    // The Remote unit takes the Local unit's value and sends nothing back: up to the next message
    // it receives (an echo would have gone out before it; a changed configuration is sent it
    // now) it sent no disconnect signal.
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", dbus(1500.0)}).toBool());
    const QByteArray received = "RECEIVE Message ID:  \"REM_DCON_SIG\"";
    int next = -1;
    QVERIFY2(waitFor([&] {
                 const int at = b.log.indexOf(received, mark);
                 next = at < 0 ? -1 : b.log.indexOf("RECEIVE Message ID:", at + received.size());
                 return next >= 0;
             }, 15000),
             logs().constData());
    QVERIFY2(b.log.mid(mark, next - mark).count("SEND Message ID:  \"REM_DCON_SIG\"") == 0, logs().constData());
    QVERIFY(b.call("/REM_DCON_OUTP_SIG", "setValue", {1}).toBool());
    QVERIFY2(waitFor([this] { return a.value("/REM_DCON_OUTP_SIG").toInt() == 1; }, 8000), logs().constData());
    // changes in quick succession on both units, crossing on the link: they end equal on both,
    // and the link goes quiet (no value travels back and forth for ever)
    for (int value : {0, 1, 0})
        QVERIFY(a.call("/REM_DCON_OUTP_SIG", "setValue", {value}).toBool());
    for (int value : {0, 1, 0, 1}) // the first may find it unchanged
        b.call("/REM_DCON_OUTP_SIG", "setValue", {value});
    const auto messages = [this] { return a.log.count("REM_DCON_SIG") + b.log.count("REM_DCON_SIG"); };
    int count = -1;
    QVERIFY2(waitFor([&] {
                 const int now = messages();
                 const bool quiet = now == count;
                 count = now;
                 if (!quiet)
                     QTest::qWait(1500);
                 return quiet && a.value("/REM_DCON_OUTP_SIG") == b.value("/REM_DCON_OUTP_SIG");
             }, 20000),
             logs().constData());
    // off again for the tests that follow
    QVERIFY(a.call("/REM_DCON_OUTP_SIG", "setValue", {0}).toBool());
    QVERIFY2(waitFor([this] { return b.value("/REM_DCON_OUTP_SIG").toInt() == 0; }, 8000), logs().constData());
    QVERIFY(idle());
}

void tst_MeasCertPair::bidirectionalTest_lossesAndLengthAreTheBenchs()
{
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", dbus(5000.0)}).toBool());
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "Direction", dbus(QString("Bi"))}).toBool());
    QVERIFY(a.call("/TRC_LNGT", "setValue", {2.0}).toBool());
    QVERIFY(waitFor([this] { return idle(); }, 30000));
    // a step needs a reference
    QVERIFY(a.command(":AUTO:TEST:STEP") != QString());

    const double index = a.call("/TEST_STP_LIST", "getValue", {"default", "RefractionIndex"}).toDouble();
    QVERIFY(index > 1.0);
    QCOMPARE(bench.command(QString("index %1").arg(index, 0, 'g', 10)), QString("OK"));
    for (const char *line : {"attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0", "attenuation 2 1550 0",
                             "length 0"})
        QCOMPARE(bench.command(line), QString("OK"));
    // the Remote unit asks for the reference; the Local unit runs it
    QCOMPARE(b.command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] {
        return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && !b.value("/SENS_ABS_TO_REF_BUSY").toBool() && idle();
    }, 40000), logs().constData());
    QVERIFY2(!a.value("/SENS_REF_INVL").toBool(), logs().constData());
    // both units hold the same reference
    const auto reference = [](const Unit &unit, const char *key) {
        return unit.call("/SENS_REF_LIST", "getValue", {QString::fromLatin1(key)}).toString();
    };
    QVERIFY(!reference(a, "Ref-SM-Date").isEmpty());
    for (const char *key : {"Ref-LR-SM-Wlen1", "Ref-RL-SM-Wlen2", "Ref-SM-Propagation-Delay", "Ref-SM-Date"})
        QCOMPARE(reference(b, key), reference(a, key));

    // fiber 1 carries A -> B in the first pass
    for (const char *line : {"length 2000", "attenuation 1 1310 1.5", "attenuation 1 1550 1.0", "attenuation 2 1310 2.5",
                             "attenuation 2 1550 2.0"})
        QCOMPARE(bench.command(line), QString("OK"));
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return b.value("/AUTO_TEST_STAT").toInt() == 2 && a.state() == "MeasIdle"; }, 40000),
             logs().constData());
    // the swap shows as the partner reachable again
    QCOMPARE(bench.command("swap on"), QString("OK"));
    QVERIFY2(waitFor([this] { return a.value("/INST_CNCT_SWAP").toBool(); }, 15000), logs().constData());
    // the second direction, asked for on the Remote unit once it is back in the idle state: the
    // swap wait is its status before it has left PrepareMeasIdle, where a step is refused (and the
    // Local unit's observe messages are answered there too)
    QVERIFY2(waitFor([this] { return idle(); }, 10000), logs().constData());
    QCOMPARE(b.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 0 && b.value("/AUTO_TEST_RSLT_AVLB").toBool(); },
                     40000),
             logs().constData());

    // the Remote unit has them from the results message (losses shown to 0.01 dB)
    compareBidirectionalLosses(a, b, 0.011);
    // one reference cord ("1 Jumper") of /TRC_LNGT is not part of the link
    const double metres = a.call("/FIB_LNGT", "getValue").toDouble();
    QVERIFY2(qAbs(metres - (2000.0 - 2.0)) < 5.0, qPrintable(QString::number(metres)));
    QCOMPARE(b.call("/FIB_LNGT", "getValue").toDouble(), metres);
    QCOMPARE(a.call("/THRS_EVAL", "getString").toString(), QString("PASS"));
    QCOMPARE(b.call("/THRS_EVAL", "getString").toString(), QString("PASS"));
    QCOMPARE(a.call("/FIB_LNGT_THRS_EVAL", "getString").toString(), QString("PASS"));
    // the same length in feet on both units
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {1}).toBool());
    QVERIFY(waitFor([&] { return b.value("/LNGT_UNIT").toInt() == 1; }, 5000));
    for (const Unit *unit : {&a, &b}) {
        // both lengths are shown to 0.1
        const double feet = unit->call("/FIB_LNGT", "getValue").toDouble();
        QVERIFY2(qAbs(feet - metres * FeetPerMetre) < 0.25, qPrintable(QString("%1 ft, %2 m").arg(feet).arg(metres)));
    }
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {0}).toBool());
}

void tst_MeasCertPair::remoteSave_storesThePairOnTheLocalUnit()
{
    QVERIFY2(b.value("/STOR_AVLB").toBool(), logs().constData());
    QCOMPARE(b.command(":STOR:IMM"), QString());
    const QString first = a.root() + "/var/tmp/revo1_imm.000001.t1ktv";
    const QString second = a.root() + "/var/tmp/revo1_imm.000002.t1ktv";
    QVERIFY2(waitFor([&] { return QFile::exists(first) && QFile::exists(second) && !a.value("/STOR_WR_BUSY").toBool(); },
                     15000),
             logs().constData());
    // the rename from the Remote unit moves the pair into the project
    QCOMPARE(b.command(":STOR:IMM:REN", {"Proj1", "Link7"}), QString());
    const QString dir = a.root() + "/norv/datafs/external/storage/Proj1";
    QVERIFY2(waitFor([&] { return QDir(dir).entryList({"Link7.*.t1ktv"}, QDir::Files).size() == 2; }, 15000),
             logs().constData());
    // read back: the second file holds the second wavelength's losses
    const QStringList files = QDir(dir).entryList({"Link7.*.t1ktv"}, QDir::Files, QDir::Name);
    QFile file(dir + "/" + files.at(1));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    const int at = lines.indexOf("/POW_DB_LR_FIB1_WLEN");
    QVERIFY(at >= 0 && at + 1 < lines.size());
    const double loss = lines.at(at + 1).section(',', 0, 0).toDouble();
    QVERIFY2(qAbs(loss - a.call("/POW_DB_LR_FIB1_WLEN2", "getValue").toDouble()) < 1e-6, qPrintable(lines.at(at + 1)));
    QCOMPARE(lines.value(lines.indexOf("WLENSUFFIX") + 1), QString("2"));
    QVERIFY(lines.value(lines.indexOf("/REM_IDN_INFO") + 1).contains(",31099,"));
    // a rename whose name breaks the file-name rule is refused on the Remote unit's partner
    QCOMPARE(b.command(":STOR:IMM"), QString());
    QVERIFY(waitFor([&] { return QFile::exists(first) && !a.value("/STOR_WR_BUSY").toBool(); }, 15000));
    b.command(":STOR:IMM:REN", {"Proj1", "../../escape"});
    QTest::qWait(1500);
    QVERIFY(!QFile::exists(a.root() + "/norv/datafs/external/escape.000001.t1ktv"));
    QVERIFY(QDir(dir).entryList({"*escape*"}, QDir::Files).isEmpty());
    const QString labels = Tier1Pair::remoteRenames_storeLabelsAsTyped(a, b, QStringLiteral(".t1ktv"));
    QVERIFY2(labels.isEmpty(), qPrintable(labels));

    // another test cord: the reference taken with the old one is invalid on both units
    QVERIFY(!a.value("/SENS_REF_INVL").toBool() && !b.value("/SENS_REF_INVL").toBool());
    QVERIFY(a.call("/TRC_LNGT", "setValue", {2.5}).toBool());
    QVERIFY(a.value("/SENS_REF_INVL").toBool());
    QVERIFY2(waitFor([this] { return b.value("/SENS_REF_INVL").toBool(); }, 5000), logs().constData());
    QVERIFY(a.command(":AUTO:TEST:STEP") != QString());
}

void tst_MeasCertPair::takeReference()
{
    for (const char *line : {"swap off", "length 0", "attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0",
                             "attenuation 2 1550 0"})
        QCOMPARE(bench.command(line), QString("OK"));
    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] { return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && idle(); }, 40000), logs().constData());
    QVERIFY2(!a.value("/SENS_REF_INVL").toBool(), logs().constData());
    for (const char *line : {"length 500", "attenuation 1 1310 0.5", "attenuation 1 1550 0.5"})
        QCOMPARE(bench.command(line), QString("OK"));
}

void tst_MeasCertPair::partnerKilledInATestAndAReference_resyncsAfterItsRestart()
{
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "Direction", dbus(QString("Uni"))}).toBool());
    QVERIFY(waitFor([this] { return idle(); }, 30000));
    takeReference();
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QString failure = killPartnerAndResync(a, b, [this] { return a.value("/AUTO_TEST_STAT").toInt() != 0; });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    failure = killPartnerAndResync(a, b, [this] { return a.value("/SENS_ABS_TO_REF_BUSY").toBool(); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // the restarted pair takes a reference and runs a test through
    takeReference();
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] {
        return a.value("/AUTO_TEST_STAT").toInt() == 0 && a.value("/AUTO_TEST_RSLT_AVLB").toBool()
            && b.value("/AUTO_TEST_RSLT_AVLB").toBool();
    }, 40000), logs().constData());
    const double loss = b.call("/POW_DB_LR_FIB1_WLEN1", "getValue").toDouble();
    QVERIFY2(qAbs(loss - 0.5) < 0.05, qPrintable(QString::number(loss)));
    QCOMPARE(a.call("/THRS_EVAL", "getString").toString(), QString("PASS"));
}

// The bench reads 150 ms late, as on a loaded machine: every frame still crosses with the light
// it was sent with (the measurement request, the partner's values, the delay step), so the
// pair's steps that switch their light right after a frame go through.
void tst_MeasCertPair::heldUpBench_referenceAndTestGoThrough()
{
    const QString failure = referenceAndTestOnAHeldUpBench(a, b, bench, 150);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The Local unit's program killed as the Remote unit asks for a store, and started again.
void tst_MeasCertPair::localKilledInAStore_resultNoLongerOffered()
{
    const QString failure = Tier1Pair::localKilledInAStore_resultNoLongerOffered(a, b, QStringLiteral(".t1ktv"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(tst_MeasCertPair)
#include "tst_meascertpair.moc"
