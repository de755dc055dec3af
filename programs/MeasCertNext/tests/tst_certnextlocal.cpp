#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "measprocessfixture.h"

#include <QProcess>
#include <QTest>

// The Local unit's side of the link against a Remote unit played by the test: the test shows the
// answer tone, answers the identification and the configuration and acknowledges the
// keep-alive, so it can answer a measurement with what a real partner would rarely send.
class tst_CertNextLocal : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_CertNextLocal()
        : MeasProcessFixture("dori1ze")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void partnerAnswers_synchroniseTheLocalUnit();
    void shortPartnerValues_endTheMeasurement();

private:
    void send(const QString &id, const QString &payload = QString())
    {
        QVERIFY(partner->sendMessage(payload, id, 0));
    }
    QString expect(const QString &id, int timeoutMs = 10000)
    {
        QString payload;
        waitFor([&] {
            for (int i = 0; i < received.size(); ++i)
                if (received.at(i).msgId == id) {
                    payload = received.takeAt(i).message;
                    return true;
                }
            return false;
        }, timeoutMs);
        return payload;
    }
    QString compress(const QString &text) const { return QString::fromLatin1(qCompress(text.toLatin1()).toBase64()); }

    FiberLinkRelay relay;
    OpticsModel partnerOptics;
    FiberCommInterface *partner = nullptr;
    QList<FiberCommInterface::fiberMessage_t> received;
    QByteArray output;
};

void tst_CertNextLocal::initTestCase()
{
    QVERIFY(prepareInstrument("410"));
    MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
    MeasProcessTest::seedMeterCalibration();
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                    root.path("/norv/calibfs/ConfigFile_system.dat")}),
             0);
    QVERIFY(root.writeFile("/var/tmp/version.txt", "2.14.0"));
    QVERIFY(startSystem("410/77"));

    QVERIFY(relay.start());
    QVERIFY(relay.linkAs(FiberLinkRelay::A, root.path("/dev/ttymxc2")));
    QVERIFY(relay.linkAs(FiberLinkRelay::B, root.path("/dev/partner")));
    relay.setTransmitterProbe(FiberLinkRelay::A, [this] { return optics.linkTransmitterLit(); });
    relay.setTransmitterLit(FiberLinkRelay::B, true);
    optics.connectFarEnd(&partnerOptics);
    optics.setFarEndLoss([](int) { return 3.0; });
    // the Remote unit's answer tone: 1550 nm at 2000 Hz
    QByteArray answer;
    for (const char *line : {"L2S4001,4e20", "L2P2001,fff", "L2O1001,45"})
        QVERIFY(partnerOptics.respond(line, answer));

    partner = new FiberCommInterface("partner", 38400, this);
    connect(partner, &FiberCommInterface::messageAvailable, this, [this] {
        const FiberCommInterface::fiberMessage_t message = partner->getReceivedMessage();
        // the keep-alive is answered at once, as a Remote unit does
        if (message.msgId == QLatin1String("IDLE_MSG"))
            partner->sendMessage(QString(), "IDLE_MSG_ACK", 0);
        else
            received << message;
    });
    QVERIFY(partner->open());

    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasCertNext"));
    QVERIFY(get("/DEV_TYPE", "setValue", {0}).toBool());
}

void tst_CertNextLocal::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
    relay.stop();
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
