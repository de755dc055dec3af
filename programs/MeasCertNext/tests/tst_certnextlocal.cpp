#include "tier1unitfixture.h"

// The Local unit's side of the link against a Remote unit played by the test: the test shows the
// answer tone, answers the identification and the configuration and acknowledges the
// keep-alive, so it can answer a measurement with what a real partner would rarely send.
class tst_CertNextLocal : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void partnerAnswers_synchroniseTheLocalUnit();
    void shortPartnerValues_endTheMeasurement();
    void wrongLine_data();
    void wrongLine() { localWrongLineRow(); }
};

void tst_CertNextLocal::initTestCase()
{
    QVERIFY(prepareUnit());
    // the Remote unit's answer tone, 1550 nm at 2000 Hz; its keep-alive answers at once
    QVERIFY(joinPartner({"L2S4001,4e20", "L2P2001,fff", "L2O1001,45"}, [this](const FiberCommInterface::fiberMessage_t &m) {
        if (m.msgId != QLatin1String("IDLE_MSG"))
            return false;
        partner->sendMessage(QString(), "IDLE_MSG_ACK", 0);
        return true;
    }));
    startUnit();
    QVERIFY(get("/DEV_TYPE", "setValue", {0}).toBool());
}

void tst_CertNextLocal::cleanupTestCase()
{
    stopUnit();
}

void tst_CertNextLocal::partnerAnswers_synchroniseTheLocalUnit()
{
    QVERIFY2(!expect("IDN_CMD", 20000).isNull(), output.right(3000).constData());
    send("IDN_RESPONSE_CMD", "KPV-420,KPV42000107,555,2.14.0|11/Mar/2024,0,0,0,0,0,0");
    const QString config = expect("CFG_DONE");
    QVERIFY(!config.isNull());
    send("CFG_SELFREF", compress("FALSE|0|0"));
    QVERIFY(!expect("CFG_SELFREF_ACK").isNull());
    send("CFG_DONE_ACK");
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool(); }, 10000), output.right(3000).constData());
    QCOMPARE(get("/REM_IDN_INFO", "getValue").toString(), QString("KPV-420,KPV42000107,555,2.14.0"));
    QCOMPARE(get("/REM_CAL_DATE", "getValue").toString(), QString("11/Mar/2024"));
    // the acknowledged keep-alive holds the pair
    QTest::qWait(2500);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
}

void tst_CertNextLocal::shortPartnerValues_endTheMeasurement()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QCOMPARE(get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":SENS:ABS:TO:REF", "", "", "", ""}).toString(), QString());
    QVERIFY(!expect("REM_REF").isNull());
    send("REM_MEAS_VAL", "-3.5,-3.2");
    // no measurement on values that are not there: the step ends and the link starts again
    QVERIFY2(waitFor([this] { return !get("/INST_SYNC", "getValue").toBool(); }, 5000), output.right(3000).constData());
    QVERIFY(waitFor([this] { return output.contains("REM_MEAS_VAL with too few fields"); }, 5000));
    QVERIFY(!output.contains("Activate measuring on local device."));
    QCOMPARE(get("/SENS_REF_LIST", "getValue", {"Ref-SM-Date"}).toString(), QString());
}

// What the Local unit does with a message that does not belong to the state of its link, or to
// its role.
void tst_CertNextLocal::wrongLine_data()
{
    wrongLineColumns();
    const QString config = compress("default|x");
    // the identity asked for, waiting for the Remote unit's answer
    QTest::newRow("Connected, a Local unit's identity request") << "Connected" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("Connected, a Local unit's configuration") << "Connected" << "CFG_DONE" << config << "" << -1;
    QTest::newRow("Connected, incompatible (the Remote unit's to hear)")
        << "Connected" << "INST_NCMP" << "INVALID_SW_VERSION" << "" << -1;
    QTest::newRow("Connected, unknown id") << "Connected" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("Connected, a loopback identity in a remote test setup")
        << "Connected" << "IDN_LOOPBACK" << "*IDN?" << "" << 2;
    // the configuration sent, waiting for the self-reference
    QTest::newRow("SetupConfig, self-reference of two fields")
        << "SetupConfig" << "CFG_SELFREF" << compress("FALSE|0") << "CFG_SELFREF_NACK" << -1;
    QTest::newRow("SetupConfig, a Local unit's acknowledgement") << "SetupConfig" << "CFG_SELFREF_ACK" << "" << "" << -1;
    QTest::newRow("SetupConfig, a Local unit's measurement start") << "SetupConfig" << "REM_MEAS" << "TEST_BUSY" << "" << -1;
    // synchronised
    QTest::newRow("MeasIdle, identity answer again")
        << "MeasIdle" << "IDN_RESPONSE_CMD" << "KPV-420,KPV42000107,555,2.14.0|11/Mar/2024,0,0,0,0,0,0" << "" << -1;
    QTest::newRow("MeasIdle, a loopback identity") << "MeasIdle" << "IDN_LOOPBACK" << "*IDN?" << "" << -1;
    QTest::newRow("MeasIdle, self-reference again") << "MeasIdle" << "CFG_SELFREF" << compress("TRUE|-3|-3")
                                                    << "CFG_SELFREF_ACK" << -1;
    QTest::newRow("MeasIdle, a Local unit's delay request") << "MeasIdle" << "REM_PRPG_DLY" << "" << "" << -1;
    QTest::newRow("MeasIdle, a Local unit's reference results")
        << "MeasIdle" << "ALL_REF_RES" << "-3;-3;-3;-3;100;1;1;0;IDLE" << "" << -1;
    QTest::newRow("MeasIdle, incompatible (the Remote unit's to hear)")
        << "MeasIdle" << "INST_NCMP" << "SYNC_DATA_ERROR" << "" << -1;
    QTest::newRow("MeasIdle, unknown id") << "MeasIdle" << "TEST_RSLT_INFO_MD5_SUM" << "0123" << "" << -1;
}

QTEST_GUILESS_MAIN(tst_CertNextLocal)
#include "tst_certnextlocal.moc"
