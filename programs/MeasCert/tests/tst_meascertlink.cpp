#include "configfields.h"
#include "jsonformatter.h"
#include "tier1unitfixture.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimer>

// A MeasCert Remote unit against a Local unit played by the test on the other end of the fiber:
// the first generation's identification answer and sixteen-field configuration, and what a
// partner should not be able to do with it.
class tst_MeasCertLink : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

public:
    tst_MeasCertLink()
        : Tier1UnitFixture(QStringLiteral("revo1"), QStringLiteral("MeasCert"))
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sixteenFieldConfiguration_synchronises();
    void resultInformation_comparedByChecksum();
    void badConfiguration_isNotApplied_data();
    void badConfiguration_isNotApplied();
    void partnerResults_onlyTheTestsAreTaken();

    void silence_endsTheStateInTheErrorState_data() { silenceRows(); }
    void silence_endsTheStateInTheErrorState() { silenceRow(keepAlive, "IDN_CMD", [this] { synchronise(); }); }
    void wrongLine_data();
    void wrongLine() { wrongLineRow(keepAlive, "IDN_CMD", [this] { synchronise(); }); }

private:
    void synchronise();
    QStringList configuration(const QVariantMap &setup) const;

    QTimer keepAlive;
    QVariantMap defaultSetup;
    QString ownChecksum;
};

void tst_MeasCertLink::initTestCase()
{
    startFacingLocalUnit(keepAlive);
    // the unit's own default setup: a setup that passes every check
    for (const char *item : {"CableLossWlen1", "CableLossWlen2", "CableManufacturer", "CableName", "ConnectorLoss",
                             "ConnectorName", "ConnectorNumb", "Description", "Direction", "LengthLimit", "LengthLimitFeet",
                             "LengthLimitMeter", "MeasType", "ModalBw", "RefMethod", "ReferenceConnectorGrade",
                             "RefractionIndex", "SpliceLoss", "SpliceNumb", "Standard", "UserLossLimitWlen1",
                             "UserLossLimitWlen2"}) {
        const QVariant value = get("/TEST_STP_LIST", "getValue", {"default", QString::fromLatin1(item)});
        if (value.isValid())
            defaultSetup.insert(QString::fromLatin1(item), value);
    }
    // the factory cable's index, as a Local unit's setup carries it
    defaultSetup.insert("RefractionIndex", "1.4682");
    QVERIFY2(defaultSetup.contains("CableLossWlen1"), qPrintable(QStringList(defaultSetup.keys()).join(',')));
}

void tst_MeasCertLink::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("MEASCERT_LINK_DUMP")) {
        QFile dump(qEnvironmentVariable("MEASCERT_LINK_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    keepAlive.stop();
    stopUnit();
}

// The sixteen fields of a Local unit's configuration: a setup "north", the factory cable, no
// project, the clock 12:30:00 on 2026-12-18, metres, trace length 3.5 m.
QStringList tst_MeasCertLink::configuration(const QVariantMap &setup) const
{
    return {"north", JsonFormatter::getJson(setup), "0123", "Generic%2CSMF-28", "", "", "", "", "FALSE",
            "12,30,00", "2026,12,18", "", "m", "FALSE", "FALSE", "3.5"};
}

// The configuration after the identity; no self-reference exchange: it is acknowledged at once
// and the link is synchronised; the keep-alive starts.
void tst_MeasCertLink::synchronise()
{
    QVariantMap setup = defaultSetup;
    setup.insert("Description", "north | south");
    send("CFG_DONE", compress(ConfigFields::join(configuration(setup))));
    QVERIFY2(!expect("CFG_DONE_ACK").isNull(), output.right(3000).constData());
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool(); }, 5000), output.right(3000).constData());
    keepAlive.start();
}

void tst_MeasCertLink::sixteenFieldConfiguration_synchronises()
{
    QVERIFY2(waitFor([this] { return get("/INST_CNCT", "getValue").toBool(); }, 20000), output.right(3000).constData());
    QTest::qWait(1300);
    send("IDN_CMD", "*IDN?");
    // the answer comes under the request's id: identification, "|", calibration date, six values
    const QString identification = expect("IDN_CMD");
    QVERIFY2(identification.contains(",2.14.0|"), qPrintable(identification));
    QCOMPARE(identification.section('|', 1).split(',').size(), 7);

    synchronise();
    QVERIFY(received.isEmpty() || received.first().msgId != "CFG_SELFREF");
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("north"));
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"north", "Description"}).toString(), QString("north | south"));
    QCOMPARE(get("/LNGT_UNIT", "getValue").toInt(), 0);
    QCOMPARE(get("/TRC_LNGT", "getValue").toDouble(), 3.5);
    QVERIFY(output.contains("\"16\""));
    // the link up, the unit sends its data count and its information's checksum, not the whole
    QVERIFY2(!expect("DATA_COUNT", 5000).isNull(), output.right(3000).constData());
    ownChecksum = expect("TEST_RSLT_INFO_MD5_SUM", 5000);
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(ownChecksum).hasMatch(), qPrintable(ownChecksum));
    QTest::qWait(300);
    for (const auto &message : qAsConst(received))
        QVERIFY2(message.msgId != "TEST_RSLT_INFO", "the whole test-result information at link-up");
}

// The partner's checksum against the unit's copy of the partner's information: a different one
// is answered with a request for the whole, an equal one with nothing; the partner's request is
// answered with the unit's own, whose checksum it sent.
void tst_MeasCertLink::resultInformation_comparedByChecksum()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    received.clear();
    send("TEST_RSLT_INFO_MD5_SUM", "00000000000000000000000000000000");
    QVERIFY2(!expect("TEST_RSLT_INFO_REQ", 5000).isNull(), output.right(3000).constData());
    // the partner's information taken: its checksum is now the copy's
    const QVariantMap info{{"North.000001", "PASS"}};
    send("TEST_RSLT_INFO", compress(JsonFormatter::getJson(info)));
    const QString sum = QString::fromLatin1(
        QCryptographicHash::hash(JsonFormatter::getJson(info).toUtf8(), QCryptographicHash::Md5).toHex());
    send("TEST_RSLT_INFO_MD5_SUM", sum);
    send("TEST_RSLT_INFO_REQ");
    const QString whole = expect("TEST_RSLT_INFO", 5000);
    QVERIFY2(!whole.isNull(), output.right(3000).constData());
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(uncompress(whole).toUtf8(), QCryptographicHash::Md5).toHex()),
             ownChecksum);
    for (const auto &message : qAsConst(received))
        QVERIFY2(message.msgId != "TEST_RSLT_INFO_REQ", "an equal checksum was answered with a request");
}

void tst_MeasCertLink::badConfiguration_isNotApplied_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("setupItem");
    QTest::addColumn<QString>("setupValue");
    QTest::newRow("15 fields") << 0 << "south" << 15 << "" << "";
    QTest::newRow("18 fields") << 0 << "south" << 18 << "" << "";
    QTest::newRow("refraction index no number") << 0 << "south" << 16 << "RefractionIndex" << "abc";
    QTest::newRow("loss limit out of range") << 0 << "south" << 16 << "UserLossLimitWlen1" << "1e9";
    QTest::newRow("ISO standard with 2 Jumper") << 0 << "south" << 16 << "RefMethod" << "2 Jumper";
    QTest::newRow("setup name with a line break") << 0 << "sou\nth" << 16 << "" << "";
    QTest::newRow("setup name ..") << 0 << ".." << 16 << "" << "";
}

void tst_MeasCertLink::badConfiguration_isNotApplied()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, fieldCount);
    QFETCH(QString, setupItem);
    QFETCH(QString, setupValue);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QVariantMap setup = defaultSetup;
    if (setupItem == "RefMethod")
        setup.insert("Standard", "ISO 14763-3");
    if (!setupItem.isEmpty())
        setup.insert(setupItem, setupValue);
    QStringList fields = configuration(setup);
    fields[field] = value;
    while (fields.size() > fieldCount)
        fields.removeLast();
    while (fields.size() < fieldCount)
        fields << "extra";
    send("TMO_ENH");
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    QTest::qWait(800);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("north"));
    QVERIFY(!get("/TEST_STP_LIST", "getAllKeys").toStringList().contains(fields.at(0)));
}

void tst_MeasCertLink::partnerResults_onlyTheTestsAreTaken()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    const double temperature = get("/MCU_TEMP", "getValue").toDouble();
    send("ALL_RESULTS", compress("/THRS_PASS_WLEN1,1.5,/THRS_PASS_WLEN2,2.5,/MCU_TEMP,99,/POW_DB_LR_FIB1_WLEN2,0.75"));
    QVERIFY(waitFor([this] { return get("/POW_DB_LR_FIB1_WLEN2", "getValue").toDouble() == 0.75; }, 5000));
    QCOMPARE(get("/THRS_PASS_WLEN2", "getValue").toDouble(), 2.5);
    QCOMPARE(get("/MCU_TEMP", "getValue").toDouble(), temperature);
    QVERIFY(get("/STOR_AVLB", "getValue").toBool());

    // a clock that is not three numbers in range does not reach the system process, a trace
    // length that is no number does not reach /TRC_LNGT
    QStringList fields = configuration(defaultSetup);
    fields[9] = "12,30,00;reboot";
    fields[10] = "2026,13,18";
    fields[15] = "nan";
    send("TMO_ENH");
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    QVERIFY(waitFor([this] {
        return output.contains("Time of the partner refused") && output.contains("Date of the partner refused")
            && output.contains("Trace length of the partner is no number");
    }, 5000));
    QCOMPARE(get("/TRC_LNGT", "getValue").toDouble(), 3.5);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
}

// What the unit does with a message that does not belong to the state of its link: before the
// synchronisation only the link's own messages are taken, afterwards the others.
void tst_MeasCertLink::wrongLine_data()
{
    wrongLineColumns();
    // waiting for the identity request
    QTest::newRow("Connected, unknown id") << "Connected" << "NO_SUCH_MSG" << "1" << "" << 6;
    QTest::newRow("Connected, a measurement start") << "Connected" << "REM_MEAS" << "TEST_BUSY" << "" << 6;
    QTest::newRow("Connected, incompatible") << "Connected" << "INST_NCMP" << "INVALID_SW_VERSION" << "" << 3;
    // identity answered, waiting for the configuration: an unexpected message has no way out here
    QTest::newRow("SetupConfig, identity request again") << "SetupConfig" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("SetupConfig, unknown id") << "SetupConfig" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("SetupConfig, configuration not compressed") << "SetupConfig" << "CFG_DONE" << "north|x" << "" << 9;
    // synchronised: what the dispatcher does not know it drops
    QTest::newRow("MeasIdle, identity request") << "MeasIdle" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("MeasIdle, unknown id") << "MeasIdle" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("MeasIdle, a Remote unit's measurement values") << "MeasIdle" << "REM_MEAS_VAL" << "-3,-3,1,0,25" << "" << -1;
    QTest::newRow("MeasIdle, incompatible") << "MeasIdle" << "INST_NCMP" << "SYNC_DATA_ERROR" << "" << 3;
}

QTEST_GUILESS_MAIN(tst_MeasCertLink)
#include "tst_meascertlink.moc"
