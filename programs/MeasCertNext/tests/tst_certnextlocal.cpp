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

QTEST_GUILESS_MAIN(tst_CertNextLocal)
#include "tst_certnextlocal.moc"
