#include "tier1pairunit.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.dori1ze");
} // namespace

using namespace Tier1Pair;
using MeasProcessTest::waitFor;

// Two Tier 1 units joined by the fiber bench: each with its own root, bus, kernel drivers,
// system stand-in and process; the Local unit leads. The link comes up and synchronises the
// pair, the configuration follows the Local unit, and a test runs through the fibers whose
// attenuations the bench sets.
class tst_CertNextPair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pairSynchronises();
    void configurationFollowsTheLocalUnit();
    void bidirectionalTest_lossesAreTheBenchAttenuations();
    void remoteStepRequest_startsTheTestOnTheLocalUnit();
    void failedStore_leavesTheTestUnsaved();
    void remoteSave_storesThePairOnTheLocalUnit();
    // (after the stored test's checks: it references the bench as they left it)
    void stepWhileTheReferenceSettles_isTakenOnceIdle();
    void selfReferenceCancel_resumesTheLink();
    void testSetupCommands_data();
    void testSetupCommands();
    void importedConfiguration_becomesThePairsTestSetup();
    void partnerKilledInATestAndAReference_resyncsAfterItsRestart();
    void heldUpBench_referenceAndTestGoThrough();
    void localKilledInAStore_resultNoLongerOffered();

private:
    QString bench(const QString &line);
    QByteArray logs() const { return "--- A\n" + a.log.right(6000) + "\n--- B\n" + b.log.right(6000); }

    Unit a{"a", service, MEASCERTNEXT_PROGRAM};
    Unit b{"b", service, MEASCERTNEXT_PROGRAM};
    Bench benchProcess;
};

void tst_CertNextPair::initTestCase()
{
    startPair(a, b, benchProcess, FIBERBENCH_PROGRAM, "24071", "24099");
}

void tst_CertNextPair::cleanupTestCase()
{
    stopPair(a, b, benchProcess, "CERTNEXT_PAIR_DUMP");
}

QString tst_CertNextPair::bench(const QString &line)
{
    return benchProcess.command(line);
}

void tst_CertNextPair::pairSynchronises()
{
    // pilot tone, answer tone, identification, configuration, self-reference values
    QVERIFY2(waitFor([this] { return a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool(); }, 120000),
             logs().constData());
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.state() == "MeasIdle"; }, 10000));
    // each unit knows the other: the identification carries the family, number, serial, version
    QVERIFY2(a.value("/REM_IDN_INFO").toString().contains(",24099,2.14.0"), qPrintable(a.value("/REM_IDN_INFO").toString()));
    QCOMPARE(b.value("/TEST_STP_NAME").toString(), QString("default"));
    QVERIFY(!a.value("/INST_SYNC_ERR").toBool());
    // the keep-alive holds the pair: still synchronised after several supervision periods
    QTest::qWait(4000);
    QVERIFY2(a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool(), logs().constData());
}

void tst_CertNextPair::configurationFollowsTheLocalUnit()
{
    QVERIFY(a.value("/INST_SYNC").toBool());
    // a changed item of the current test setup travels as a new configuration
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", QVariant::fromValue(QDBusVariant(1234.5))})
                .toBool());
    QVERIFY2(waitFor([this] {
        return b.call("/TEST_STP_LIST", "getValue", {"default", "LengthLimit"}).toDouble() == 1234.5;
    }, 15000), logs().constData());
    // the length unit rides on the keep-alive
    const int unit = a.value("/LNGT_UNIT").toInt();
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {1 - unit}).toBool());
    QVERIFY(waitFor([&] { return b.value("/LNGT_UNIT").toInt() == 1 - unit; }, 5000));
    QVERIFY(a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool());
}

void tst_CertNextPair::bidirectionalTest_lossesAreTheBenchAttenuations()
{
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.state() == "MeasIdle"; }, 30000));
    QVERIFY(a.call("/LNGT_UNIT", "setValue", {0}).toBool());
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "LengthLimit", QVariant::fromValue(QDBusVariant(5000.0))})
                .toBool());
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "Direction", QVariant::fromValue(QDBusVariant(QString("Bi")))})
                .toBool());
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }, 30000));

    // the reference: cords without loss or length; the bench's fiber has the test setup's index
    const double index = a.call("/TEST_STP_LIST", "getValue", {"default", "RefractionIndex"}).toDouble();
    QVERIFY(index > 1.0);
    QCOMPARE(bench(QString("index %1").arg(index, 0, 'g', 10)), QString("OK"));
    for (const char *line : {"attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0", "attenuation 2 1550 0",
                             "length 0"})
        QCOMPARE(bench(line), QString("OK"));
    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] { return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && a.state() == "MeasIdle"; }, 40000),
             logs().constData());
    QVERIFY2(!a.value("/SENS_REF_INVL").toBool(), logs().constData());

    // fiber 1 carries A -> B in the first pass
    for (const char *line : {"length 2000", "attenuation 1 1310 1.5", "attenuation 1 1550 1.0", "attenuation 2 1310 2.5",
                             "attenuation 2 1550 2.0"})
        QCOMPARE(bench(line), QString("OK"));
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 2 && a.state() == "MeasIdle"; }, 40000),
             logs().constData());
    QCOMPARE(bench("swap on"), QString("OK"));
    QVERIFY2(waitFor([this] { return a.value("/INST_CNCT_SWAP").toBool(); }, 15000), logs().constData());
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 0 && b.value("/AUTO_TEST_RSLT_AVLB").toBool(); },
                     40000),
             logs().constData());

    // the Remote unit has them from the results message (six significant digits)
    compareBidirectionalLosses(a, b, 1e-4);
    const double length = a.call("/FIB_LNGT", "getValue").toDouble();
    QVERIFY2(qAbs(length - 2000.0) < 5.0, qPrintable(QString::number(length)));
    QCOMPARE(b.call("/FIB_LNGT", "getValue").toDouble(), length);
    QVERIFY(qAbs(a.call("/FIB_LNGT_MRGN", "getValue").toDouble() - (5000.0 - length)) < 0.2);
    QCOMPARE(a.call("/THRS_EVAL", "getString").toString(), QString("PASS"));
    QCOMPARE(b.call("/THRS_EVAL", "getString").toString(), QString("PASS"));
}

void tst_CertNextPair::remoteStepRequest_startsTheTestOnTheLocalUnit()
{
    QVERIFY(a.call("/TEST_STP_LIST", "setValue", {"default", "Direction", QVariant::fromValue(QDBusVariant(QString("Uni")))})
                .toBool());
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); },
                    30000));
    // the Remote unit asks; its next keep-alive answer carries the request to the Local unit
    QCOMPARE(b.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 1; }, 5000), logs().constData());
    QVERIFY2(waitFor([this] {
        return a.value("/AUTO_TEST_STAT").toInt() == 0 && a.value("/AUTO_TEST_RSLT_AVLB").toBool()
            && b.value("/AUTO_TEST_RSLT_AVLB").toBool();
    }, 40000), logs().constData());
    const double loss = b.call("/POW_DB_LR_FIB1_WLEN1", "getValue").toDouble();
    QVERIFY2(qAbs(loss - 2.5) < 0.05, qPrintable(QString::number(loss))); // the swapped fibers: fiber 2 carries A -> B
}

void tst_CertNextPair::failedStore_leavesTheTestUnsaved()
{
    QVERIFY(!a.value("/AUTO_TEST_RSLT_SVD").toBool());
    // the first file of the pair cannot be written: a folder has its name
    const QString blocker = a.root() + "/var/tmp/dori1ze_imm.000001.t1ngktv";
    QVERIFY(QDir().mkpath(blocker));
    QCOMPARE(a.command(":STOR:IMM"), QString());
    QVERIFY(waitFor([this] { return !a.value("/STOR_WR_BUSY").toBool(); }, 10000));
    QTest::qWait(500);
    QVERIFY(!a.value("/AUTO_TEST_RSLT_SVD").toBool());
    // no half pair is left for a rename to move into a project
    QVERIFY(!QFile::exists(a.root() + "/var/tmp/dori1ze_imm.000002.t1ngktv"));
    QVERIFY(QDir(blocker).removeRecursively());
}

void tst_CertNextPair::remoteSave_storesThePairOnTheLocalUnit()
{
    QVERIFY2(b.value("/STOR_AVLB").toBool(), logs().constData());
    // the Remote unit's store and rename are carried out by its partner
    QCOMPARE(b.command(":STOR:IMM"), QString());
    const QString first = a.root() + "/var/tmp/revo1_imm.000001.t1ngktv";
    const QString second = a.root() + "/var/tmp/revo1_imm.000002.t1ngktv";
    QVERIFY2(waitFor([&] { return QFile::exists(first) && QFile::exists(second) && !a.value("/STOR_WR_BUSY").toBool(); },
                     15000),
             logs().constData());
    QVERIFY(!QFile::exists(b.root() + "/var/tmp/revo1_imm.000001.t1ngktv"));
    // only parked in /var/tmp: neither unit reports the test saved (a save cancelled here loses it)
    QTest::qWait(500);
    QVERIFY(!a.value("/AUTO_TEST_RSLT_SVD").toBool());
    QVERIFY(!b.value("/AUTO_TEST_RSLT_SVD").toBool());
    QCOMPARE(b.command(":STOR:IMM:REN", {"Proj1", "Link 7"}), QString());
    // the label becomes a file name with the blank encoded
    const QString stored = a.root() + "/norv/datafs/external/storage/Proj1/Link%207.000001.t1ngktv";
    QVERIFY2(waitFor([&] { return QFile::exists(stored); }, 15000),
             qPrintable(QDir(a.root() + "/norv/datafs/external/storage/Proj1").entryList().join(" | ")));
    // in the project the test is saved, on both units
    QVERIFY(waitFor([this] { return a.value("/AUTO_TEST_RSLT_SVD").toBool() && b.value("/AUTO_TEST_RSLT_SVD").toBool(); },
                    10000));

    QFile file(stored);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    auto valueOf = [&lines](const QString &key) { return lines.value(lines.indexOf(key) + 1); };
    QCOMPARE(valueOf("WLENSUFFIX"), QString("1"));
    QCOMPARE(valueOf("/SENS_WLEN"), QString("1310"));
    QCOMPARE(valueOf("/DEV_TYPE"), QString("Local"));
    QVERIFY(valueOf("/REM_IDN_INFO").contains(",24099,"));
    QCOMPARE(valueOf("/POW_DB_LR_FIB1_WLEN").split(',').size(), 3);
    // the last test, the Remote unit's unidirectional one over the swapped fibers
    QVERIFY(qAbs(valueOf("/POW_DB_LR_FIB1_WLEN").section(',', 0, 0).toDouble() - 2.5) < 0.05);
    QCOMPARE(valueOf("/THRS_EVAL").split(',').value(1), QString("PASS"));
    const QString labels = Tier1Pair::remoteRenames_storeLabelsAsTyped(a, b, QStringLiteral(".t1ngktv"));
    QVERIFY2(labels.isEmpty(), qPrintable(labels));
}

void tst_CertNextPair::selfReferenceCancel_resumesTheLink()
{
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }, 30000));
    QVERIFY(a.call("/SELF_REF", "setValue", {1}).toBool());
    QCOMPARE(a.command(":SELF:REF:STEP"), QString());
    QCOMPARE(a.value("/SELF_REF_STAT").toInt(), 2); // waiting for the jumper: the link is paused
    QCOMPARE(a.command(":SELF:REF:CNCL"), QString());
    QCOMPARE(a.value("/SELF_REF_STAT").toInt(), 0);
    // the keep-alive runs again: the pair outlasts several supervision periods
    QTest::qWait(4000);
    QVERIFY2(a.value("/INST_SYNC").toBool() && b.value("/INST_SYNC").toBool() && b.state() == "MeasIdle",
             logs().constData());
    QVERIFY(a.call("/SELF_REF", "setValue", {0}).toBool());
}

void tst_CertNextPair::testSetupCommands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("create") << ":TEST:STP:CREA" << QStringList{"Campus A"} << true;
    QTest::newRow("create again") << ":TEST:STP:CREA" << QStringList{"Campus A"} << false;
    QTest::newRow("line break") << ":TEST:STP:CREA" << QStringList{"Campus\nB"} << false;
    QTest::newRow("field delimiter") << ":TEST:STP:CREA" << QStringList{"Campus|B"} << false;
    QTest::newRow("empty") << ":TEST:STP:CREA" << QStringList{""} << false;
    QTest::newRow("dot dot") << ":TEST:STP:CREA" << QStringList{".."} << false;
    QTest::newRow("10 kB") << ":TEST:STP:CREA" << QStringList{QString(10240, 'x')} << false;
    QTest::newRow("copy") << ":TEST:STP:COPY" << QStringList{"Campus A", "Campus C"} << true;
    QTest::newRow("copy of nothing") << ":TEST:STP:COPY" << QStringList{"Campus Z", "Campus D"} << false;
    QTest::newRow("checksum") << ":TEST:STP:MD5:SUM?" << QStringList{"Campus C"} << true;
    QTest::newRow("checksum, other case") << ":TEST:STP:MD5:SUM?" << QStringList{"campus c"} << false;
}

void tst_CertNextPair::testSetupCommands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QFETCH(bool, accepted);
    const QString reply = a.command(header, params);
    QCOMPARE(!reply.startsWith("Parser Error"), accepted);
    if (header.endsWith('?') && accepted)
        QCOMPARE(reply.size(), 32);
}

void tst_CertNextPair::importedConfiguration_becomesThePairsTestSetup()
{
    const QVariantMap config{{"measType", "SM/Remote"},       {"cableManufacturer", "Acme <Fiber>"},
                             {"cableName", "G.657"},          {"cableFiberType", "SMF"},
                             {"refractionIndex", 1.4675},      {"lengthUnit", "ft"},
                             {"lengthLimit", 3000.0},          {"wavelength1", 1310},
                             {"wavelength2", 1550},            {"cableLossWlen1", 0.5},
                             {"cableLossWlen2", 0.4},          {"userLossLimitWlen1", 2.0},
                             {"userLossLimitWlen2", 2.0},      {"spliceLoss", 0.3},
                             {"connectorLoss", 0.75},          {"spliceNumb", 0},
                             {"connectorNumb", 2},             {"connectorName", "SM LC"},
                             {"direction", "Uni"},             {"refMethod", "1 Jumper"},
                             {"standard", "TIA 568.3"},        {"modalBw", "2000MHz*km"}};
    QVERIFY(a.call("/REVO1_OBJECT", "validateTestConfig", {config}).toBool());
    QVERIFY(a.call("/REVO1_OBJECT", "importTestConfig", {config}).toBool());
    QCOMPARE(a.value("/TEST_STP_NAME").toString(), QString("Active Test Profile"));
    QCOMPARE(a.value("/LNGT_UNIT").toInt(), 1);
    QCOMPARE(a.call("/TEST_STP_LIST", "getValue", {"Active Test Profile", "CableManufacturer"}).toString(),
             QString("Acme <Fiber>"));
    QCOMPARE(a.call("/CBL_LIST", "isKeyAvailable", {"Acme <Fiber>%2CG.657"}).toBool(), true);
    // the pair comes up again on the new test setup, which the Remote unit takes over
    QVERIFY2(waitFor([this] {
        return a.value("/INST_SYNC").toBool() && b.value("/TEST_STP_NAME").toString() == "Active Test Profile";
    }, 60000), logs().constData());
    QCOMPARE(b.call("/TEST_STP_LIST", "getValue", {"Active Test Profile", "CableManufacturer"}).toString(),
             QString("Acme <Fiber>"));
    // an empty map is no configuration
    QVERIFY(!a.call("/REVO1_OBJECT", "validateTestConfig", {QVariantMap()}).toBool());
}

void tst_CertNextPair::partnerKilledInATestAndAReference_resyncsAfterItsRestart()
{
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }, 60000));
    for (const char *line : {"swap off", "length 500", "attenuation 1 1310 0.5", "attenuation 1 1550 0.5",
                             "attenuation 2 1310 0.5", "attenuation 2 1550 0.5"})
        QCOMPARE(bench(line), QString("OK"));
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QString failure = killPartnerAndResync(a, b, [this] { return a.value("/AUTO_TEST_STAT").toInt() == 1; });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    for (const char *line : {"length 0", "attenuation 1 1310 0", "attenuation 1 1550 0", "attenuation 2 1310 0",
                             "attenuation 2 1550 0"})
        QCOMPARE(bench(line), QString("OK"));
    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    failure = killPartnerAndResync(a, b, [this] { return a.value("/SENS_ABS_TO_REF_BUSY").toBool(); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // the restarted pair takes a reference and runs a test through
    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] { return !a.value("/SENS_ABS_TO_REF_BUSY").toBool() && a.state() == "MeasIdle"; }, 40000),
             logs().constData());
    QVERIFY2(!a.value("/SENS_REF_INVL").toBool(), logs().constData());
    for (const char *line : {"length 500", "attenuation 1 1310 0.5", "attenuation 1 1550 0.5"})
        QCOMPARE(bench(line), QString("OK"));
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
void tst_CertNextPair::heldUpBench_referenceAndTestGoThrough()
{
    const QString failure = referenceAndTestOnAHeldUpBench(a, b, benchProcess, 150);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The Local unit's program killed as the Remote unit asks for a store, and started again.
void tst_CertNextPair::localKilledInAStore_resultNoLongerOffered()
{
    const QString failure = Tier1Pair::localKilledInAStore_resultNoLongerOffered(a, b, QStringLiteral(".t1ngktv"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The Test key pressed as soon as the reference ends (its busy flag down, the screen asking for a
// test) while the link still settles after the measurement (PrepareMeasIdle, longer on a loaded
// instrument): the step is taken, not refused, and the test runs once the link is idle.
void tst_CertNextPair::stepWhileTheReferenceSettles_isTakenOnceIdle()
{
    QVERIFY(waitFor([this] { return a.state() == "MeasIdle" && b.value("/INST_SYNC").toBool(); }, 30000));
    QCOMPARE(a.command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] { return a.value("/SENS_ABS_TO_REF_BUSY").toBool(); }, 5000), logs().constData());
    // (looked at without a pause: the settling takes 450 ms)
    QElapsedTimer waited;
    waited.start();
    while (a.state() != QLatin1String("PrepareMeasIdle") && waited.elapsed() < 40000)
        QCoreApplication::processEvents();
    QCOMPARE(a.state(), QStringLiteral("PrepareMeasIdle"));
    QCOMPARE(a.command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() != 0; }, 10000), logs().constData());
    QVERIFY2(waitFor([this] { return a.value("/AUTO_TEST_STAT").toInt() == 0 && a.value("/AUTO_TEST_RSLT_AVLB").toBool(); }, 40000),
             logs().constData());
    QVERIFY(!a.value("/SENS_REF_INVL").toBool());
}

QTEST_GUILESS_MAIN(tst_CertNextPair)
#include "tst_certnextpair.moc"
