#include "kerneldrvsimcontrol.h"
#include "configfields.h"
#include "jsonformatter.h"
#include "tier1unitfixture.h"

#include <QFile>
#include <QTimer>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

// The Remote unit's side of the link against a partner played by the test: the test lights
// the far end's pilot tone and speaks the Local unit's messages on the other end of the fiber,
// so it can send what a real partner would rarely send.
class tst_CertNextLink : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void configurationWithEmptyAndDelimitedFields_synchronises();
    void framesArrivingTogether_areAllHandled();
    void observeMessage_showsTheSwapConnection();
    void partnerResults_onlyNumbersAreTaken();
    void badConfiguration_isNotApplied_data();
    void badConfiguration_isNotApplied();
    void shortReferenceResults_recordNoReference();

    void silence_endsTheStateInTheErrorState_data() { silenceRows(); }
    void silence_endsTheStateInTheErrorState() { silenceRow(keepAlive, "IDN_RESPONSE_CMD", [this] { synchronise(); }); }
    void wrongLine_data();
    void wrongLine() { wrongLineRow(keepAlive, "IDN_RESPONSE_CMD", [this] { synchronise(); }); }

private:
    void synchronise();
    QTimer keepAlive;
};

void tst_CertNextLink::initTestCase()
{
    startFacingLocalUnit(keepAlive);
}

void tst_CertNextLink::cleanupTestCase()
{
    keepAlive.stop();
    stopUnit();
}

void tst_CertNextLink::configurationWithEmptyAndDelimitedFields_synchronises()
{
    // the unit sees the pilot tone, answers with its own and opens the link a second later
    QVERIFY2(waitFor([this] { return get("/INST_CNCT", "getValue").toBool(); }, 20000), output.right(3000).constData());
    QTest::qWait(1300);
    send("IDN_CMD", "*IDN?");
    const QString identification = expect("IDN_RESPONSE_CMD");
    QVERIFY2(identification.contains(",2.14.0|"), qPrintable(identification));

    synchronise();
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"default", "Description"}).toString(), QString("north | south"));
}

// The configuration after the identity: the unit asks for its self reference, acknowledges and is
// synchronised; the keep-alive starts.
void tst_CertNextLink::synchronise()
{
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
}

void tst_CertNextLink::framesArrivingTogether_areAllHandled()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QVERIFY(!get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool());
    // one write, three frames: a one-message buffer would keep the first only
    const QString frames = partner->addMessageHeader(QString(), "TMO_ENH", 901)
        + partner->addMessageHeader("TRUE", "AUTO_TEST_RSLT_AVLB", 902)
        + partner->addMessageHeader("FALSE", "AUTO_TEST_RSLT_SAVED", 903);
    // written beside the partner's own link, which holds the line: straight to the device
    const int raw = ::open(QFile::encodeName(relay.slavePath(FiberLinkRelay::B)).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(raw >= 0);
    const QByteArray bytes = frames.toLatin1();
    QCOMPARE(::write(raw, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    QVERIFY(waitFor([this] {
        return get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool() && !get("/AUTO_TEST_RSLT_SVD", "getValue").toBool();
    }, 5000));
    ::close(raw);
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

void tst_CertNextLink::partnerResults_onlyNumbersAreTaken()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    // an odd list is not applied at all, and plays no verdict sound
    const QString sounds = KernelDriverSimulator::control("buzzer_drv log");
    send("ALL_RESULTS", compress("/THRS_PASS_WLEN1,4.5,/THRS_PASS_WLEN2,4.5,/FIB_LNGT"));
    QTest::qWait(600);
    QVERIFY(get("/THRS_PASS_WLEN1", "getValue").toDouble() != 4.5);
    QCOMPARE(KernelDriverSimulator::control("buzzer_drv log"), sounds);
    // values that are no numbers are left out, the others are taken
    send("ALL_RESULTS", compress("/THRS_PASS_WLEN1,1.5,/THRS_PASS_WLEN2,nan,/POW_DB_LR_FIB1_WLEN1,inf,"
                                 "/POW_DB_LR_FIB1_WLEN2,0.75,/THRS_EVAL,PASS"));
    QVERIFY(waitFor([this] { return get("/THRS_PASS_WLEN1", "getValue").toDouble() == 1.5; }, 5000));
    QVERIFY(waitFor([&sounds] { return KernelDriverSimulator::control("buzzer_drv log") != sounds; }, 5000));
    QCOMPARE(get("/POW_DB_LR_FIB1_WLEN2", "getValue").toDouble(), 0.75);
    QVERIFY(std::isfinite(get("/POW_DB_LR_FIB1_WLEN1", "getValue").toDouble()));
    QVERIFY(std::isfinite(get("/THRS_PASS_WLEN2", "getValue").toDouble()));
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
}

void tst_CertNextLink::badConfiguration_isNotApplied_data()
{
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cableKey");
    QTest::addColumn<QString>("project");
    QTest::newRow("17 fields") << 17 << "north" << "Generic%2CSMF-28" << "";
    QTest::newRow("19 fields") << 19 << "north" << "Generic%2CSMF-28" << "";
    QTest::newRow("cable key without separator") << 18 << "north" << "Generic SMF-28" << "";
    QTest::newRow("setup name ..") << 18 << ".." << "Generic%2CSMF-28" << "";
    QTest::newRow("setup name with a line break") << 18 << "no\nrth" << "Generic%2CSMF-28" << "";
    QTest::newRow("project leaving its folder") << 18 << "default" << "Generic%2CSMF-28" << "../../etc";
}

void tst_CertNextLink::badConfiguration_isNotApplied()
{
    QFETCH(int, fieldCount);
    QFETCH(QString, name);
    QFETCH(QString, cableKey);
    QFETCH(QString, project);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    const QVariantMap setup{{"MeasType", "SM/Remote"}, {"RefMethod", "2 Jumper"}, {"Direction", "Uni"}};
    QStringList fields{name, JsonFormatter::getJson(setup), "0123", cableKey, "", "", project, "",
                       "FALSE", "", "", "", "m", "FALSE", "FALSE", "CLASICREF", "0", "0"};
    while (fields.size() > fieldCount)
        fields.removeLast();
    while (fields.size() < fieldCount)
        fields << "extra";
    send("TMO_ENH");
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    QTest::qWait(800);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("default"));
    QVERIFY(!get("/TEST_STP_LIST", "getAllKeys").toStringList().contains(name) || name == "default");
    QVERIFY(standIn.call("/PROJ_NAME", "getValue").toString() != project || project.isEmpty());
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

// What the unit does with a message that does not belong to the state of its link.
void tst_CertNextLink::wrongLine_data()
{
    wrongLineColumns();
    // waiting for the identity request
    QTest::newRow("Connected, identity request without *IDN?") << "Connected" << "IDN_CMD" << "*IDN" << "" << -1;
    QTest::newRow("Connected, unknown id") << "Connected" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("Connected, a Remote unit's identity answer")
        << "Connected" << "IDN_RESPONSE_CMD" << "KPV420,KPV420,0815,2.14.0|2026-01-01,0,0,0,0,0,0" << "" << -1;
    QTest::newRow("Connected, incompatible") << "Connected" << "INST_NCMP" << "INVALID_SW_VERSION" << "" << 3;
    // identity answered, waiting for the configuration
    QTest::newRow("SetupConfig, identity request again") << "SetupConfig" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("SetupConfig, a Remote unit's measurement values")
        << "SetupConfig" << "REM_MEAS_VAL" << "-3,-3,1,0,25" << "" << -1;
    QTest::newRow("SetupConfig, configuration not compressed") << "SetupConfig" << "CFG_DONE" << "default|x" << "" << 9;
    // synchronised
    QTest::newRow("MeasIdle, identity request") << "MeasIdle" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("MeasIdle, self-reference acknowledged again") << "MeasIdle" << "CFG_SELFREF_ACK" << "" << "CFG_DONE_ACK" << -1;
    QTest::newRow("MeasIdle, unknown id") << "MeasIdle" << "TEST_RSLT_INFO_MD5_SUM" << "0123" << "" << -1;
    QTest::newRow("MeasIdle, a Remote unit's save request") << "MeasIdle" << "SAVE" << "" << "" << -1;
    QTest::newRow("MeasIdle, incompatible") << "MeasIdle" << "INST_NCMP" << "SYNC_DATA_ERROR" << "" << 3;
}

QTEST_GUILESS_MAIN(tst_CertNextLink)
#include "tst_certnextlink.moc"
