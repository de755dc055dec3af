#include "tier1unitfixture.h"

// Built for MeasCertNext, and with these defined for MeasCert: its application, its program and
// the length the reference cords add to the loop's ("1 Jumper": one trace length less).
#ifndef TIER1_APP
#define TIER1_APP "dori1ze"
#define TIER1_PROGRAM "MeasCertNext"
#define TIER1_CORD_METRES 0.0
#endif

// One unit whose output is looped back to its own input: its own pilot tone and its own
// messages come back, a reference and a test measure the loop, whose loss is split between the
// two passes.
class tst_CertNextLoopback : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

public:
    tst_CertNextLoopback()
        : Tier1UnitFixture(QStringLiteral(TIER1_APP), QStringLiteral(TIER1_PROGRAM))
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ownMessagesSynchroniseTheUnit();
    void loopTest_lossIsHalfTheLoop();

private:
    QString state() const { return stateMachineStatus(); }
    QString command(const QString &header) const { return remoteCommand(header); }
};

void tst_CertNextLoopback::initTestCase()
{
    QVERIFY(prepareUnit());
    QVERIFY(root.writeFile("/norv/data/factorysettings/REVO1/FiberCableList.csv", "SMF-28;Generic;SMF;1.4682\n"));
    // the link's own line comes back: whatever the unit sends, the loop returns
    QVERIFY(loopLinkBack());
    startUnit();
    QVERIFY(get("/TEST_STP_LIST", "setValue", {"default", "MeasType", QVariant::fromValue(QDBusVariant(QString("SM/Loopback")))})
                .toBool());
    QVERIFY(get("/DEV_TYPE", "setValue", {0}).toBool());
}

void tst_CertNextLoopback::cleanupTestCase()
{
    stopUnit();
}

void tst_CertNextLoopback::ownMessagesSynchroniseTheUnit()
{
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool() && state() == "MeasIdle"; }, 30000),
             output.right(3000).constData());
    // its own identification stands for the partner's
    QVERIFY(get("/REM_IDN_INFO", "getValue").toString().endsWith(",2.14.0"));
    // its own keep-alive holds it
    QTest::qWait(3000);
    QVERIFY2(get("/INST_SYNC", "getValue").toBool() && state() == "MeasIdle", output.right(3000).constData());
}

void tst_CertNextLoopback::loopTest_lossIsHalfTheLoop()
{
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set delay 0"), QString("OK"));
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString());
    QVERIFY2(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool() && state() == "MeasIdle"; }, 30000),
             output.right(3000).constData());
    QVERIFY(!get("/SENS_REF_INVL", "getValue").toBool());

    // 3 dB over the loop; 133 counts of the delay counter are 2000 ns
    optics.setAttenuationDb(3.0);
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set delay 133"), QString("OK"));
    QCOMPARE(command(":AUTO:TEST:STEP"), QString());
    QVERIFY2(waitFor([this] { return get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool() && state() == "MeasIdle"; }, 30000),
             output.right(3000).constData());
    for (const char *path : {"/POW_DB_LR_FIB1_WLEN1", "/POW_DB_LR_FIB1_WLEN2", "/POW_DB_RL_FIB2_WLEN1", "/POW_DB_RL_FIB2_WLEN2"}) {
        const double loss = get(path, "getValue").toDouble();
        QVERIFY2(qAbs(loss - 1.5) < 0.05, qPrintable(QString("%1: %2").arg(path).arg(loss)));
    }
    const double expected = 2000.0 * 0.299792458 / (2.0 * 1.4682) + TIER1_CORD_METRES;
    const double length = get("/FIB_LNGT", "getValue").toDouble();
    // shown in the current unit
    const double metres = get("/LNGT_UNIT", "getValue").toInt() == 0 ? length : length / 3.2808399;
    QVERIFY2(qAbs(metres - expected) < 1.0, qPrintable(QString::number(metres)));
}

QTEST_GUILESS_MAIN(tst_CertNextLoopback)
#include "tst_certnextloopback.moc"
