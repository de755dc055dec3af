#include "devdatamgrlaser.h"
#include "meascert.h"
#include "measprocessfixture.h"
#include "messagecapture.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapmapitem.h"
#include "setupstring.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <QTest>

// The process's evaluation of a run and its result files, with the process object in the test:
// losses by measurement type, limits from the test setup with the length in metres, margins
// and verdicts, the length verdict against the limit in metres, and the pair of result files,
// including a pair of which one file cannot be written.
namespace {
// The process object with the delay readings of one length measurement handed in as the
// counter gave them.
class DelayReadingsCert : public MeasCert
{
public:
    using MeasCert::MeasCert;
    double delayOf(const QVector<int> &readings)
    {
        m_delayReadings = readings;
        m_delaySum = 0;
        m_delayMin = 4294967296.0;
        m_delayMax = 0;
        m_delayCount = 0;
        for (int reading : readings) {
            m_delaySum += reading;
            m_delayMin = qMin(m_delayMin, double(reading));
            m_delayMax = qMax(m_delayMax, double(reading));
            ++m_delayCount;
        }
        return delayFromCollectedReadings();
    }
    // The local delay correction of a run whose Remote-to-Local WLEN2 power is `power` (the
    // partner's own correction 0.25 ns), with the RTIM parameters of ranges 2 and 3, a COM range
    // of 2, a range-2 gain of 10 dB, a range change of 1.5 ns and the range-2 slope.
    double localDelayCorrection(double power)
    {
        m_driver->setRtimParameters(2, 0.2, 0.5, 2.0, -20.0);
        m_driver->setRtimParameters(3, 0.1, 0.25, 1.0, -30.0);
        m_comRange = 2;
        m_gainRangeOffset = 10.0;
        m_r2r3Correction = 1.5;
        m_r2Slope = 0.2;
        m_ownValue[1] = power;
        m_partnerDelayCorrection = 0.25;
        return getPrpgDlyCorrValue();
    }
    bool remoteCorrectionFor(double slope, double factor, double exponent, double threshold) const
    {
        return rtimCorrectionApplies(HWDriverInterfaceRevo1::RtimParameters{slope, factor, exponent, threshold});
    }
    // The rules of the newer generation's process where the generations differ (the multimode
    // length in the COM range, a Remote unit's correction by exponent, factor and threshold).
    bool newerGeneration = false;
    bool multimodeLengthInRange3() const override { return !newerGeneration && MeasCert::multimodeLengthInRange3(); }
    bool rtimCorrectionApplies(const HWDriverInterfaceRevo1::RtimParameters &rtim) const override
    {
        return newerGeneration ? Tier1Process::rtimCorrectionApplies(rtim) : MeasCert::rtimCorrectionApplies(rtim);
    }
    // The link held in its idle state as a synchronised pair's, its keep-alive and supervision
    // stopped (there is no partner here).
    bool restInIdle()
    {
        m_stateMachine->stop();
        if (!MeasProcessTest::waitFor([this] { return !m_stateMachine->isRunning(); }, 5000))
            return false;
        m_stateMachine->setInitialState(static_cast<QState *>(m_states.value(QStringLiteral("MeasIdle"))));
        m_stateMachine->start();
        if (!MeasProcessTest::waitFor([this] { return getStateMachineStatus() == QLatin1String("MeasIdle"); }, 5000))
            return false;
        m_idleTimer->stop();
        m_qsmTimeoutTimer->stop();
        m_instSyncSetup->forceSetValue(true);
        return true;
    }
};
} // namespace

class tst_MeasCertResults : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasCertResults()
        : MeasProcessFixture("revo1")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void evaluation_data();
    void evaluation();
    void lengthInFeet_judgedInMetres();
    void delayReadings_trimmedOfLargestAndSmallest_data();
    void delayReadings_trimmedOfLargestAndSmallest();
    void singleLaser_linkFrequency_data();
    void singleLaser_linkFrequency();
    void delayCorrection_rangesOfTheGenerationAndFiber_data();
    void delayCorrection_rangesOfTheGenerationAndFiber();
    void remoteCorrection_parametersThatEnableIt_data();
    void remoteCorrection_parametersThatEnableIt();
    void store_writesThePair();
    void store_failedFile_reported();
    void factoryDefaults_invalidateTheTest();
    void partnerRanges_data();
    void partnerRanges();
    void autoTestStep_endsATestError();

private:
    template<typename T> T *setup(const char *path) const
    {
        return dynamic_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
    }
    template<typename T> T *result(const QString &path) const
    {
        return dynamic_cast<T *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
    }
    bool setItem(const char *item, const QVariant &value) const
    {
        return setup<SetupMapMapItem>("/TEST_STP_LIST")->setValue(QString("default"), QString(item), value);
    }
    // One run on the local unit: references, powers, length, then the judgement.
    void run(const QString &type, double ref, double pLR, double pRL, double metres);
    QString command(const QString &header, const QString &p1 = {}, const QString &p2 = {})
    {
        return cert->executeRemoteCommand(header, p1, p2, QString(), QString());
    }

    DelayReadingsCert *cert = nullptr;
};

void tst_MeasCertResults::initTestCase()
{
    // the instrument runs the Tier 1 test alone: it measures from the start
    QVERIFY(prepareInstrument("\"410\""));
    MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("mtOut1", 0);
        laser.setValue("wlOut1", 3);
    }
    QVERIFY(startSystem("410/77"));
    RemoteCommandParser::setCommandTable(RemoteCommandSet);
    cert = new DelayReadingsCert(QStringLiteral("revo1"));
    cert->initApp();
    cert->measInit();
    QVERIFY(cert->singleApplication());
    QVERIFY(setup<SetupEnum>("/DEV_TYPE")->setValue(0));
}

void tst_MeasCertResults::cleanupTestCase()
{
    delete cert;
}

void tst_MeasCertResults::run(const QString &type, double ref, double pLR, double pRL, double metres)
{
    for (const char *name : {"/SENS_POW_REF_LR_WLEN1", "/SENS_POW_REF_LR_WLEN2", "/SENS_POW_REF_RL_WLEN1",
                             "/SENS_POW_REF_RL_WLEN2"})
        setup<SetupDouble>(name)->forceSetValue(ref);
    const double lr[2] = {pLR, pLR};
    const double rl[2] = {pRL, pRL};
    cert->setMeasuredPowers(lr, rl, 1000.0);
    cert->updateDbmAndDelayResults(type);
    cert->setFiberLengthResult(metres);
    cert->calculateLossLimits();
    cert->evaluateLossThresholds();
}

void tst_MeasCertResults::evaluation_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("adjust");
    QTest::addColumn<double>("pLR");
    QTest::addColumn<double>("pRL");
    QTest::addColumn<double>("lossLR1");  // /POW_DB_LR_FIB1_WLEN1
    QTest::addColumn<double>("lossRL2");  // /POW_DB_RL_FIB2_WLEN1
    QTest::addColumn<int>("evalLR1");     // its _EVAL
    QTest::addColumn<int>("overall");     // /THRS_EVAL
    QTest::addColumn<int>("errorCode");   // /AUTO_TEST_ERR_CODE
    // limits of the default single-mode setup over 1 km: 2 x 0.75 + 1.0 = 2.5 dB
    QTest::newRow("loopback halves the loss") << "LoopbackUni" << true << -9.0 << -9.0 << 2.0 << 2.0 << 0 << 0 << 0;
    QTest::newRow("remote per direction") << "RemoteUni" << true << -6.5 << -7.0 << 1.5 << 2.0 << 0 << 0 << 0;
    QTest::newRow("loss at the limit passes") << "RemoteUni" << true << -7.5 << -7.0 << 2.5 << 2.0 << 0 << 0 << 0;
    QTest::newRow("over the limit") << "RemoteUni" << true << -7.6 << -7.0 << 2.6 << 2.0 << 1 << 1 << 0;
    QTest::newRow("small gain adjusted") << "RemoteUni" << true << -4.7 << -7.0 << 0.0 << 2.0 << 0 << 0 << 0;
    QTest::newRow("small gain kept") << "RemoteUni" << false << -4.7 << -7.0 << -0.3 << 2.0 << 1 << 1 << 1;
    QTest::newRow("large gain") << "RemoteUni" << true << -4.4 << -7.0 << -0.6 << 2.0 << 1 << 1 << 1;
    QTest::newRow("unknown type changes nothing") << "Sideways" << true << -9.0 << -9.0 << -0.6 << 2.0 << 1 << 1
                                                   << 1;
}

void tst_MeasCertResults::evaluation()
{
    QFETCH(QString, type);
    QFETCH(bool, adjust);
    QFETCH(double, pLR);
    QFETCH(double, pRL);
    setup<SetupBool>("/RES_ADJ_ENAB")->setValue(adjust);
    setup<SetupEnum>("/AUTO_TEST_ERR_CODE")->forceSetValue(0);
    run(type, -5.0, pLR, pRL, 1000.0);
    QCOMPARE(result<ResultDouble>("/THRS_PASS_WLEN1")->getValue(), 2.5);
    QTEST(result<ResultDouble>("/POW_DB_LR_FIB1_WLEN1")->getValue(), "lossLR1");
    QTEST(result<ResultDouble>("/POW_DB_RL_FIB2_WLEN1")->getValue(), "lossRL2");
    QTEST(result<ResultEnum>("/POW_DB_LR_FIB1_WLEN1_EVAL")->getValue(), "evalLR1");
    QTEST(result<ResultEnum>("/THRS_EVAL")->getValue(), "overall");
    QCOMPARE(cert->testResult()->getValue(), result<ResultEnum>("/THRS_EVAL")->getValue());
    QTEST(setup<SetupEnum>("/AUTO_TEST_ERR_CODE")->getValue(), "errorCode");
    // the margin of a fiber is the smaller of its two directions
    const double fib1 = result<ResultDouble>("/POW_THRS_EVAL_MRGN_FIB1_WLEN1")->getValue();
    QCOMPARE(fib1, qMin(result<ResultDouble>("/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN1")->getValue(),
                        result<ResultDouble>("/POW_THRS_EVAL_MRGN_RL_FIB1_WLEN1")->getValue()));
}

void tst_MeasCertResults::lengthInFeet_judgedInMetres()
{
    setup<SetupBool>("/RES_ADJ_ENAB")->setValue(true);
    QCOMPARE(setup<SetupEnum>("/LNGT_UNIT")->getValue(), 1);
    // first start in feet: "LengthLimit" 10000 ft is 3048 m
    QVERIFY(setItem("LengthLimit", 10000.0));
    run("RemoteUni", -5.0, -6.0, -6.0, 5000.0);
    QCOMPARE(result<ResultEnum>("/FIB_LNGT_THRS_EVAL")->getValue(), 1);
    QCOMPARE(result<ResultEnum>("/POW_THRS_EVAL")->getValue(), 0);
    QCOMPARE(result<ResultEnum>("/THRS_EVAL")->getValue(), 1);
    // the length term of the limit counts kilometres of the length in metres
    QCOMPARE(result<ResultDouble>("/THRS_PASS_WLEN1")->getValue(), 1.5 + 5.0);
    // shown in feet, the margin in feet too
    QCOMPARE(result<ResultFiberLength>("/FIB_LNGT")->getValue(), 16404.2);
    QCOMPARE(result<ResultDouble>("/FIB_LNGT_MRGN")->getValue(), 10000.0 - 16404.2);
    run("RemoteUni", -5.0, -6.0, -6.0, 3000.0);
    QCOMPARE(result<ResultEnum>("/FIB_LNGT_THRS_EVAL")->getValue(), 0);
    QCOMPARE(result<ResultEnum>("/THRS_EVAL")->getValue(), 0);
}

void tst_MeasCertResults::delayReadings_trimmedOfLargestAndSmallest_data()
{
    QTest::addColumn<QVector<int>>("readings"); // the counter's readings, 66.5 counts a microsecond
    QTest::addColumn<double>("nanoseconds");
    // 1330 counts are 20000 ns, about 2 km of fiber there and back
    QVector<int> steady(22, 1330);
    QTest::newRow("steady") << steady << 20000.0;
    QVector<int> spikes = steady;
    spikes[3] = 2660;
    spikes[17] = 665;
    QTest::newRow("one high, one low") << spikes << 20000.0;
    QVector<int> twoHigh = steady;
    twoHigh[0] = 1400;
    twoHigh[21] = 1400;
    // one of the two high ones and the smallest (1330) go: 19 x 1330 + 1400 over 20
    QTest::newRow("two high") << twoHigh << (19 * 1330.0 + 1400.0) / 20.0 / 66.5 * 1000.0;
    QTest::newRow("three readings") << QVector<int>{1300, 1330, 1400} << 1330.0 / 66.5 * 1000.0;
    QTest::newRow("two readings kept") << QVector<int>{1330, 1400} << 1365.0 / 66.5 * 1000.0;
    QTest::newRow("none") << QVector<int>() << 0.0;
}

// The first hardware generation's counter readings lose their largest and smallest one before
// they are averaged: a single stray count moves the length by metres.
void tst_MeasCertResults::delayReadings_trimmedOfLargestAndSmallest()
{
    QFETCH(QVector<int>, readings);
    QFETCH(double, nanoseconds);
    QVERIFY(cert->hardwareVersion() != HW4820_7003);
    const double delay = cert->delayOf(readings);
    // 1e-6 ns is far below a millimetre of fiber
    QVERIFY2(qAbs(delay - nanoseconds) < 1e-6, qPrintable(QString::number(delay, 'f', 6)));
}

void tst_MeasCertResults::singleLaser_linkFrequency_data()
{
    QTest::addColumn<double>("asked");     // Hz
    QTest::addColumn<QByteArray>("sent");  // the 1550 nm laser's modulation line, Hz x 10 in hex
    // The link's laser takes 0 to 2000 Hz as asked; anything else gets the source's own tone,
    // 1342.8 Hz at 1550 nm.
    QTest::newRow("0: a plain carrier") << 0.0 << QByteArray("L2S4001,0");
    QTest::newRow("2000") << 2000.0 << QByteArray("L2S4001,4e20");
    QTest::newRow("just above 2000") << 2000.5 << QByteArray("L2S4001,3474");
    QTest::newRow("10000") << 10000.0 << QByteArray("L2S4001,3474");
    QTest::newRow("below 0") << -1.0 << QByteArray("L2S4001,3474");
}

void tst_MeasCertResults::singleLaser_linkFrequency()
{
    QFETCH(double, asked);
    QFETCH(QByteArray, sent);
    peer.clearReceived();
    cert->setSingleLaserSource(asked);
    QByteArray line;
    QVERIFY(waitFor([&] {
        for (const QByteArray &l : peer.receivedLines())
            if (l.startsWith("L2S"))
                line = l;
        return !line.isEmpty();
    }));
    QCOMPARE(line, sent);
}

void tst_MeasCertResults::delayCorrection_rangesOfTheGenerationAndFiber_data()
{
    QTest::addColumn<bool>("newer");     // the newer generation's rules
    QTest::addColumn<QString>("measType");
    QTest::addColumn<int>("refRange");   // /SENS_POW_REF_RNG_LCL
    QTest::addColumn<double>("local");   // ns
    // -25 dBm against a reference of -22 dBm. Range 2 (slope 0.2, factor 0.5, exponent 2,
    // threshold -20): 0.5 x (5^2 - 2^2) + 0.2 x -3 = 9.9; with the reference of range 3, 10 dB
    // lower (-32): 0.5 x (5^2 - 12^2) + 0.2 x 7 + 1.5 + (0.2 - 0.2) x -16 = -56.6. Range 3 (slope
    // 0.1, threshold -30, below the power): 0.1 x -3 = -0.3.
    QTest::newRow("first, SM, reference in the COM range") << false << "SM/Remote" << 2 << 9.9;
    QTest::newRow("first, SM, reference in range 3") << false << "SM/Remote" << 3 << -56.6;
    QTest::newRow("first, MM: range 3 with reference range 3") << false << "MM/Remote" << 2 << -0.3;
    QTest::newRow("first, MM, reference in range 3") << false << "MM/Remote" << 3 << -0.3;
    QTest::newRow("newer, SM, reference in the COM range") << true << "SM/Remote" << 2 << 9.9;
    QTest::newRow("newer, MM: the COM range") << true << "MM/Remote" << 2 << 9.9;
    QTest::newRow("newer, MM, reference in range 3") << true << "MM/Remote" << 3 << -56.6;
}

void tst_MeasCertResults::delayCorrection_rangesOfTheGenerationAndFiber()
{
    QFETCH(bool, newer);
    QFETCH(QString, measType);
    QFETCH(int, refRange);
    QFETCH(double, local);
    // This head has single-mode outputs only: the multimode rows write the fiber type past the
    // test setup's check of the outputs.
    SetupMapMapItem *setups = setup<SetupMapMapItem>("/TEST_STP_LIST");
    const QString before = setups->getValue("default", "MeasType").toString();
    QVERIFY(setups->SetupMapMapItem::setValue(QString("default"), QString("MeasType"), QVariant(measType)));
    setup<SetupInt>("/SENS_POW_REF_RNG_LCL")->forceSetValue(refRange);
    setup<SetupDouble>("/SENS_POW_REF_RL_WLEN2")->forceSetValue(-22.0);
    cert->newerGeneration = newer;
    MessageCapture capture;
    const double total = cert->localDelayCorrection(-25.0);
    cert->newerGeneration = false;
    QVERIFY(setups->SetupMapMapItem::setValue(QString("default"), QString("MeasType"), QVariant(before)));
    QVERIFY2(qAbs(result<ResultDouble>("/FIB_PRPG_DLY_CORR_LOC")->getValue() - local) < 1e-9,
             qPrintable(QString::number(result<ResultDouble>("/FIB_PRPG_DLY_CORR_LOC")->getValue(), 'g', 10)));
    QCOMPARE(result<ResultDouble>("/FIB_PRPG_DLY_CORR_REM")->getValue(), 0.25);
    QVERIFY(qAbs(total - (local + 0.25)) < 1e-9);
    QCOMPARE(capture.matching("Propagation delay correction values -> LOCAL: ").size(), 1);
}

void tst_MeasCertResults::remoteCorrection_parametersThatEnableIt_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QVector<double>>("parameters"); // slope, factor, exponent, threshold
    QTest::addColumn<bool>("applies");
    using V = QVector<double>;
    // The first generation needs slope, factor and exponent; the newer exponent, factor and
    // threshold.
    QTest::newRow("first, all set") << false << V{0.2, 0.5, 2, -20} << true;
    QTest::newRow("first, threshold 0") << false << V{0.2, 0.5, 2, 0} << true;
    QTest::newRow("first, slope 0") << false << V{0, 0.5, 2, -20} << false;
    QTest::newRow("first, factor 0") << false << V{0.2, 0, 2, -20} << false;
    QTest::newRow("first, exponent 0") << false << V{0.2, 0.5, 0, -20} << false;
    QTest::newRow("newer, all set") << true << V{0.2, 0.5, 2, -20} << true;
    QTest::newRow("newer, threshold 0") << true << V{0.2, 0.5, 2, 0} << false;
    QTest::newRow("newer, slope 0") << true << V{0, 0.5, 2, -20} << true;
    QTest::newRow("newer, factor 0") << true << V{0.2, 0, 2, -20} << false;
    QTest::newRow("newer, exponent 0") << true << V{0.2, 0.5, 0, -20} << false;
}

void tst_MeasCertResults::remoteCorrection_parametersThatEnableIt()
{
    QFETCH(bool, newer);
    QFETCH(QVector<double>, parameters);
    QFETCH(bool, applies);
    cert->newerGeneration = newer;
    const bool enabled = cert->remoteCorrectionFor(parameters[0], parameters[1], parameters[2], parameters[3]);
    cert->newerGeneration = false;
    QCOMPARE(enabled, applies);
}

void tst_MeasCertResults::store_writesThePair()
{
    run("RemoteUni", -5.0, -6.0, -6.5, 1000.0);
    cert->storAvailable()->forceSetValue(true);
    // as the end of an auto test leaves it: a result not saved yet
    setup<SetupBoolMeasStat>("/AUTO_TEST_RSLT_SVD")->forceSetValue(false);
    QCOMPARE(command(":STOR:IMM"), QString());
    QVERIFY(waitFor([this] { return !cert->storWriteBusy()->getValue(); }));
    // parked in /var/tmp, the test is not saved yet: a cancelled save leaves it unsaved
    QVERIFY(!setup<SetupBoolMeasStat>("/AUTO_TEST_RSLT_SVD")->getValue());
    QStringList bodies;
    for (int k = 1; k <= 2; ++k) {
        const QByteArray text = root.readFile(QString("/var/tmp/revo1_imm.00000%1.t1ktv").arg(k));
        QVERIFY2(!text.isEmpty(), "result file missing");
        const QStringList lines = QString::fromUtf8(text).split('\n');
        const auto value = [&lines](const QString &key) { return lines.value(lines.indexOf(key) + 1); };
        QCOMPARE(value("WLENSUFFIX"), QString::number(k));
        QCOMPARE(value("/SENS_WLEN"), k == 1 ? QString("1310") : QString("1550"));
        QCOMPARE(value("/DEV_TYPE"), QString("Local"));
        QCOMPARE(value("/TEST_STP_NAME"), QString("default"));
        QVERIFY(value("/TEST_STP_LIST_DATA").contains("{\"ReferenceConnectorGrade\",\"Standard\"}"));
        QVERIFY(value("/POW_DB_LR_FIB1_WLEN").startsWith("1,1,"));
        QVERIFY(value("/POW_DB_RL_FIB2_WLEN").startsWith("1.5,1,"));
        QVERIFY(value("/THRS_EVAL").startsWith("0,PASS,1,"));
        QVERIFY(lines.indexOf("/POW_DB_LR_FIB1_WLEN2") < 0);
        bodies << value("TIMESTAMP");
    }
    QCOMPARE(bodies.at(0), bodies.at(1));
    // the rename moves the pair into the project: now it is saved
    QVERIFY(QDir().mkpath(root.path("/norv/datafs/external/storage/Proj1")));
    QCOMPARE(command(":STOR:IMM:REN", "Proj1", "T1"), QString());
    QVERIFY(QFile::exists(root.path("/norv/datafs/external/storage/Proj1/T1.000002.t1ktv")));
    QVERIFY(setup<SetupBoolMeasStat>("/AUTO_TEST_RSLT_SVD")->getValue());
}

void tst_MeasCertResults::store_failedFile_reported()
{
    // the second file's name is taken by a directory: it cannot be written
    QFile::remove(root.path("/var/tmp/revo1_imm.000002.t1ktv"));
    QVERIFY(QDir().mkpath(root.path("/var/tmp/revo1_imm.000002.t1ktv")));
    cert->storAvailable()->forceSetValue(true);
    QCOMPARE(command(":STOR:IMM"), QString());
    QVERIFY(waitFor([this] { return !cert->storWriteBusy()->getValue(); }));
    QVERIFY(!setup<SetupBoolMeasStat>("/AUTO_TEST_RSLT_SVD")->getValue());
    QVERIFY(!QFile::exists(root.path("/var/tmp/revo1_imm.000001.t1ktv")));
    // nothing to move into the project
    QVERIFY(!command(":STOR:IMM:REN", "Proj1", "T1").isEmpty());
    QVERIFY(QDir(root.path("/var/tmp/revo1_imm.000002.t1ktv")).removeRecursively());
}

void tst_MeasCertResults::factoryDefaults_invalidateTheTest()
{
    run("RemoteUni", -5.0, -6.0, -6.5, 1000.0);
    cert->storAvailable()->forceSetValue(true);
    QCOMPARE(command(":APP:FACT:DEF"), QString());
    QVERIFY(!cert->storAvailable()->getValue());
    QCOMPARE(int(result<ResultDouble>("/POW_DB_LR_FIB1_WLEN1")->getStatus()), 0);
}

void tst_MeasCertResults::partnerRanges_data()
{
    QTest::addColumn<QString>("references"); // "ALL_REF_RES": powers, delay, own and partner range
    QTest::addColumn<QString>("values");     // "REM_MEAS_VAL": powers, range, delay, temperature
    QTest::addColumn<bool>("taken");
    QTest::newRow("whole ranges") << "-3.5;-3.2;-3.1;-3.0;1000;2;3" << "-3.5,-3.2,2,10,25" << true;
    QTest::newRow("range beyond an int") << "-3.5;-3.2;-3.1;-3.0;1000;1e10;3" << "-3.5,-3.2,-3e12,10,25" << false;
    QTest::newRow("partner range beyond an int") << "-3.5;-3.2;-3.1;-3.0;1000;2;2147483648" << "-3.5,-3.2,4e9,10,25"
                                                 << false;
    QTest::newRow("range with a fraction") << "-3.5;-3.2;-3.1;-3.0;1000;2.5;3" << "-3.5,-3.2,0.5,10,25" << false;
}

// A partner's message with a range that is no whole number is refused as one with a value that
// is no number: the step ends (the state machine's time-out) and nothing is recorded.
void tst_MeasCertResults::partnerRanges()
{
    QFETCH(QString, references);
    QFETCH(QString, values);
    QFETCH(bool, taken);
    QSignalSpy timeouts(cert, &Tier1Process::qsmTimeout);
    QCOMPARE(cert->processReferenceResults(references), taken);
    cert->processRemoteMeasValues(values);
    QCOMPARE(timeouts.count(), taken ? 0 : 2);
}

// "TEST_ERROR" is ended by the next step: the status back to "TEST_NOT_BUSY", the results
// invalid, and nothing measured.
void tst_MeasCertResults::autoTestStep_endsATestError()
{
    QVERIFY(cert->restInIdle());
    setup<SetupBoolMeasStat>("/SENS_REF_INVL")->forceSetValue(false);
    auto *status = setup<SetupEnum>("/AUTO_TEST_STAT");
    status->forceSetValue(4);
    auto *loss = result<ResultDouble>("/POW_DB_LR_FIB1_WLEN1");
    loss->setValue(1.0);
    QCOMPARE(int(loss->getStatus()), 1);
    QCOMPARE(command(":AUTO:TEST:STEP"), QString());
    QCOMPARE(status->getString(), QString("TEST_NOT_BUSY"));
    QCOMPARE(int(loss->getStatus()), 0);
    QTest::qWait(200);
    QCOMPARE(cert->getStateMachineStatus(), QString("MeasIdle"));
}

QTEST_GUILESS_MAIN(tst_MeasCertResults)
#include "tst_meascertresults.moc"
