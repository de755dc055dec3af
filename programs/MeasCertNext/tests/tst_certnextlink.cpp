#include "configfields.h"
#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "jsonformatter.h"
#include "measprocessfixture.h"

#include <QProcess>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

// The Remote unit's side of the link against a partner played by the test: the test lights
// the far end's pilot tone and speaks the Local unit's messages on the other end of the fiber,
// so it can send what a real partner would rarely send.
class tst_CertNextLink : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_CertNextLink()
        : MeasProcessFixture("dori1ze")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void configurationWithEmptyAndDelimitedFields_synchronises();
    void framesArrivingTogether_areAllHandled();
    void observeMessage_showsTheSwapConnection();
    void shortReferenceResults_recordNoReference();

private:
    void send(const QString &id, const QString &payload = QString())
    {
        QVERIFY(partner->sendMessage(payload, id, 0));
    }
    // Waits for a message of the unit; its payload, or a null text after the timeout.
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
    QString uncompress(const QString &text) const
    {
        return QString::fromLatin1(qUncompress(QByteArray::fromBase64(text.toLatin1())));
    }
    QString compress(const QString &text) const { return QString::fromLatin1(qCompress(text.toLatin1()).toBase64()); }

    FiberLinkRelay relay;
    OpticsModel partnerOptics;
    FiberCommInterface *partner = nullptr;
    QList<FiberCommInterface::fiberMessage_t> received;
    QTimer keepAlive;
    QByteArray output;
};

void tst_CertNextLink::initTestCase()
{
    QVERIFY(prepareInstrument("410"));
    MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
    MeasProcessTest::seedMeterCalibration();
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                    root.path("/norv/calibfs/ConfigFile_system.dat")}),
             0);
    QVERIFY(root.writeFile("/var/tmp/version.txt", "2.14.0"));
    QVERIFY(startSystem("410/77"));

    // the fiber: the unit's port on one end, the test's on the other, the test's lasers lit
    QVERIFY(relay.start());
    QVERIFY(relay.linkAs(FiberLinkRelay::A, root.path("/dev/ttymxc2")));
    QVERIFY(relay.linkAs(FiberLinkRelay::B, root.path("/dev/partner")));
    relay.setTransmitterProbe(FiberLinkRelay::A, [this] { return optics.linkTransmitterLit(); });
    relay.setTransmitterLit(FiberLinkRelay::B, true);
    optics.connectFarEnd(&partnerOptics);
    optics.setFarEndLoss([](int) { return 3.0; });
    // the Local unit's single-mode pilot tone: 1550 nm at 1342.8 Hz
    QByteArray answer;
    for (const char *line : {"L2S4001,3474", "L2P2001,fff", "L2O1001,45"})
        QVERIFY(partnerOptics.respond(line, answer));

    partner = new FiberCommInterface("partner", 38400, this);
    connect(partner, &FiberCommInterface::messageAvailable, this, [this] { received << partner->getReceivedMessage(); });
    QVERIFY(partner->open());
    keepAlive.setInterval(300);
    connect(&keepAlive, &QTimer::timeout, this, [this] { partner->sendMessage(QString(), "IDLE_MSG", 0); });

    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasCertNext"));
}

void tst_CertNextLink::cleanupTestCase()
{
    keepAlive.stop();
    if (qEnvironmentVariableIsSet("CERTNEXT_LINK_DUMP")) {
        QTest::qWait(3000);
        QFile dump(qEnvironmentVariable("CERTNEXT_LINK_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    MeasProcessTest::stopProgram(process);
    relay.stop();
}

void tst_CertNextLink::configurationWithEmptyAndDelimitedFields_synchronises()
{
    // the unit sees the pilot tone, answers with its own and opens the link a second later
    QVERIFY2(waitFor([this] { return get("/INST_CNCT", "getValue").toBool(); }, 20000), output.right(3000).constData());
    QTest::qWait(1300);
    send("IDN_CMD", "*IDN?");
    const QString identification = expect("IDN_RESPONSE_CMD");
    QVERIFY2(identification.contains(",2.14.0|"), qPrintable(identification));

    QVariantMap setup{{"MeasType", "SM/Remote"}, {"RefMethod", "1 Jumper"}, {"Direction", "Uni"},
                      {"Description", "north | south"}};
    // an empty project name, a "|" inside a field: eighteen fields all the same
    const QStringList fields{"default", JsonFormatter::getJson(setup), "0123", "Generic%2CSMF-28", "", "", "", "",
                             "FALSE", "", "", "", "m", "FALSE", "FALSE", "CLASICREF", "0", "0"};
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    const QString selfRef = uncompress(expect("CFG_SELFREF"));
    QCOMPARE(ConfigFields::split(selfRef).size(), 3);
    send("CFG_SELFREF_ACK");
    QVERIFY(!expect("CFG_DONE_ACK").isNull());
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool(); }, 5000), output.right(3000).constData());
    keepAlive.start();
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"default", "Description"}).toString(), QString("north | south"));
}

void tst_CertNextLink::framesArrivingTogether_areAllHandled()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QVERIFY(!get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool());
    // one write, three frames: a one-message buffer would keep the first only
    const QString frames = partner->addMessageHeader(QString(), "TMO_ENH", 901)
        + partner->addMessageHeader("TRUE", "AUTO_TEST_RSLT_AVLB", 902)
        + partner->addMessageHeader("FALSE", "AUTO_TEST_RSLT_SAVED", 903);
    QSerialPort raw;
    raw.setPortName(relay.slavePath(FiberLinkRelay::B));
    QVERIFY(raw.open(QIODevice::ReadWrite));
    raw.write(frames.toLatin1());
    QVERIFY(raw.waitForBytesWritten(2000) || raw.bytesToWrite() == 0);
    QVERIFY(waitFor([this] {
        return get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool() && !get("/AUTO_TEST_RSLT_SVD", "getValue").toBool();
    }, 5000));
    raw.close();
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
}

void tst_CertNextLink::observeMessage_showsTheSwapConnection()
{
    send("OBSERVE_MSG", "TRUE");
    QVERIFY(!expect("OBSERVE_MSG_ACK", 3000).isNull());
    QVERIFY(get("/INST_CNCT_SWAP", "getValue").toBool());
    // without observe messages the connection is gone after 796 ms
    QVERIFY(waitFor([this] { return !get("/INST_CNCT_SWAP", "getValue").toBool(); }, 3000));
}

void tst_CertNextLink::shortReferenceResults_recordNoReference()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    keepAlive.stop();
    send("REM_REF");
    const QString values = expect("REM_MEAS_VAL", 15000);
    QVERIFY2(values.split(',').size() == 5, qPrintable(values));
    QTest::qWait(700); // the unit listens again
    send("ALL_REF_RES", "1;2;3;");
    // the measurement ends with an error: the link starts again, and nothing was recorded
    QVERIFY2(waitFor([this] { return !get("/INST_SYNC", "getValue").toBool(); }, 10000), output.right(3000).constData());
    QCOMPARE(get("/SENS_REF_LIST", "getValue", {"Ref-SM-Date"}).toString(), QString());
    QVERIFY(waitFor([this] { return output.contains("ALL_REF_RES with too few fields"); }, 5000));
}

QTEST_GUILESS_MAIN(tst_CertNextLink)
#include "tst_certnextlink.moc"
