#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QFile>
#include <QProcess>
#include <QRegExp>
#include <QTest>

// The first-generation Tier 1 process on a simulated instrument: its start-up on shared optics,
// its catalogue, the settings a remote unit may not change, its commands with the names and
// cables they refuse, the import of a test configuration and the reset of a remote unit.
class tst_MeasCert : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasCert()
        : MeasProcessFixture("revo1")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sharedStart_waitsForHolderThenParks();
    void components_data();
    void components();
    void testSetups_carryConnectorGrade();
    void remoteUnit_locksSetupAndCord();
    void commands_data();
    void commands();
    void store_refusedWithoutResults();
    void importTestConfig();
    void reset_asRemoteUnit();

private:
    QString command(const QString &header, const QStringList &params = {}) const
    {
        QVariantList args{header};
        for (int i = 0; i < 4; ++i)
            args << params.value(i);
        return get("/MEAS_APPL_OBJ", "executeRemoteCommand", args).toString();
    }
    bool set(const QString &path, const QVariant &value) const
    {
        return get(path, "setValue", {value}).toBool();
    }
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }

    QByteArray output;
};

void tst_MeasCert::initTestCase()
{
    QVERIFY(prepareInstrument("\"41,4101\""));
    MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
    {
        // both lasers on the single-mode output 1
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("mtOut1", 0);
        laser.setValue("wlOut1", 3);
    }
    // the head's file holds only the common header: it is brought to its full size
    QVERIFY(root.writeFile("/norv/calibfs/ConfigFile_revo1.dat", QByteArray(348, '\0')));
    QVERIFY(root.writeFile("/norv/data/factorysettings/REVO1/FiberCableList.csv",
                           "SMF;Generic;SMF;1.4670\nOM3;Acme;MMF;1.482\n"));
    QVERIFY(startSystem("410/77"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder pon"), QString("OK"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasCert", false));
}

void tst_MeasCert::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("CERT_TEST_DUMP")) {
        QFile dump(qEnvironmentVariable("CERT_TEST_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    MeasProcessTest::stopProgram(process);
}

void tst_MeasCert::sharedStart_waitsForHolderThenParks()
{
    QVERIFY(waitFor([this] { return output.contains("\"pon\"  is active, so wait for hardware access..."); }));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder"), QString("OK"));
    QVERIFY(waitFor([this] { return get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }, 20000));
    get("/MEAS_APPL_OBJ", "instStartupComplete");
    QVERIFY(waitFor([this] { return output.contains("Single application:  false"); }));
    QVERIFY2(driverState().startsWith("holder= lock=0 "), qPrintable(driverState()));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QCOMPARE(MeasProcessTest::call(service, "/REVO1_OBJECT", "getGeneralInfo").toString(),
             QString("MeasCert / Version: 01.00"));
    QVERIFY(output.contains("REVO1: Resize file "));
    QCOMPARE(QFile(root.path("/norv/calibfs/ConfigFile_revo1.dat")).size(), qint64(472));
}

void tst_MeasCert::components_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("SM output") << "/SOUR_OUTP_AVLB_SM" << QVariant(true);
    QTest::newRow("no MM output") << "/SOUR_OUTP_AVLB_MM" << QVariant(false);
    QTest::newRow("SM list") << "/SOUR_WLEN_SM" << QVariant("1310,1550");
    QTest::newRow("length unit ft") << "/LNGT_UNIT" << QVariant(1);
    QTest::newRow("test setup") << "/TEST_STP_NAME" << QVariant("default");
    QTest::newRow("remote unit") << "/DEV_TYPE" << QVariant(1);
    QTest::newRow("MM coefficient defaulted") << "/DEV_DATA_TEMP_COEF_MM_LNGT" << QVariant(0.3278);
    QTest::newRow("no second variant") << "/REM_DCON_OUTP_SIG_AVLB" << QVariant(false);
    QTest::newRow("no old reference") << "/SENS_REF_OLD" << QVariant(false);
    QTest::newRow("hide switch") << "/STOR_HIDE_LMT_STND" << QVariant(false);
}

void tst_MeasCert::components()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const QVariant value = get(path, "getValue");
    if (expected.userType() == QMetaType::Double)
        QVERIFY2(qAbs(value.toDouble() - expected.toDouble()) < 1e-12, qPrintable(value.toString()));
    else
        QCOMPARE(value.toString(), expected.toString());
}

void tst_MeasCert::testSetups_carryConnectorGrade()
{
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"default", "ReferenceConnectorGrade"}).toString(), QString("Standard"));
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"default", "MeasType"}).toString(), QString("SM/Remote"));
    QVERIFY(get("/TEST_STP_LIST", "getEnums", {"default", "Standard"}).toStringList().contains("TIA-568.3-D-1"));
}

void tst_MeasCert::remoteUnit_locksSetupAndCord()
{
    QVERIFY(!set("/TEST_STP_NAME", QString("default")));
    QVERIFY(!get("/TRC_LNGT", "isChangeable").toBool());
    QVERIFY(set("/DEV_TYPE", 0));
    QVERIFY(waitFor([this] { return get("/TEST_STP_NAME", "isChangeable").toBool(); }));
    QVERIFY(get("/TRC_LNGT", "isChangeable").toBool());
    // only names of existing test setups are taken
    QVERIFY(!set("/TEST_STP_NAME", QString("nowhere")));
    QVERIFY(set("/DEV_TYPE", 1));
    QVERIFY(!get("/TEST_STP_NAME", "isChangeable").toBool());
}

void tst_MeasCert::commands_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reply");
    const QString error = "Parser Error: -100";
    QTest::newRow(":STOR:WR is refused") << ":STOR:WR" << QStringList{"Proj1", "name"} << "Parser Error: -113";
    QTest::newRow("create setup") << ":TEST:STP:CREA" << QStringList{"Site A"} << "";
    QTest::newRow("create existing setup") << ":TEST:STP:CREA" << QStringList{"Site A"} << error;
    QTest::newRow("empty setup name") << ":TEST:STP:CREA" << QStringList{""} << error;
    QTest::newRow("line break in name") << ":TEST:STP:CREA" << QStringList{"a\nb"} << error;
    QTest::newRow("field separator in name") << ":TEST:STP:CREA" << QStringList{"a|b"} << error;
    QTest::newRow("key separator in name") << ":TEST:STP:CREA" << QStringList{"a%2Cb"} << error;
    QTest::newRow("10 kB name") << ":TEST:STP:CREA" << QStringList{QString(10240, 'x')} << error;
    QTest::newRow("copy setup") << ":TEST:STP:COPY" << QStringList{"Site A", "Site B"} << "";
    QTest::newRow("copy from nothing") << ":TEST:STP:COPY" << QStringList{"missing", "Site C"} << error;
    QTest::newRow("copy to a bad name") << ":TEST:STP:COPY" << QStringList{"Site A", "x\r"} << error;
    QTest::newRow("checksum of nothing") << ":TEST:STP:MD5:SUM?" << QStringList{"missing"} << error;
    QTest::newRow("cable of lower-case type") << ":CBL:LIST:CREA" << QStringList{"Acme", "OM4", "mmf"} << error;
    QTest::newRow("cable created") << ":CBL:LIST:CREA" << QStringList{"Acme", "OM4", "MMF"} << "";
    QTest::newRow("cable exists") << ":CBL:LIST:CREA" << QStringList{"Acme", "OM4", "MMF"} << error;
    QTest::newRow("copy of a missing cable") << ":CBL:LIST:COPY" << QStringList{"No", "Such", "New", "Cable"} << error;
    QTest::newRow("cable copied") << ":CBL:LIST:COPY" << QStringList{"Acme", "OM4", "Acme", "OM4+"} << "";
    QTest::newRow("auto test without partner") << ":AUTO:TEST:STEP" << QStringList{} << error;
    QTest::newRow("store on an unsynchronised remote") << ":STOR:IMM" << QStringList{} << error;
    QTest::newRow("rename on an unsynchronised remote") << ":STOR:IMM:REN" << QStringList{"Proj1", "T1"} << error;
    QTest::newRow("calibration to the driver") << ":CAL:DATA:ACT" << QStringList{} << "";
}

void tst_MeasCert::commands()
{
    QFETCH(QString, header);
    QFETCH(QStringList, params);
    QTEST(command(header, params), "reply");
}

void tst_MeasCert::store_refusedWithoutResults()
{
    const QString sum = command(":TEST:STP:MD5:SUM?", {"Site A"});
    QVERIFY2(QRegExp("[0-9a-f]{32}").exactMatch(sum), qPrintable(sum));
    // the copied cable is there under its own key
    QVERIFY(get("/CBL_LIST", "getAllKeys").toStringList().contains("Acme%2COM4+"));
    QVERIFY(set("/DEV_TYPE", 0));
    // a local unit without a judged test has nothing to store
    QVERIFY(!get("/STOR_AVLB", "getValue").toBool());
    QCOMPARE(command(":STOR:IMM"), QString("Parser Error: -100"));
    QVERIFY(!QFile::exists(root.path("/var/tmp/revo1_imm.000001.t1ktv")));
    QVERIFY(set("/DEV_TYPE", 1));
}

void tst_MeasCert::importTestConfig()
{
    const QVariantMap config{{"measType", "SM/Remote"},   {"wavelength1", 1310},     {"wavelength2", 1550},
                             {"lengthLimit", 2000},       {"lengthUnit", "m"},       {"cableLossWlen1", 0.5},
                             {"cableLossWlen2", 0.4},     {"userLossLimitWlen1", 3}, {"userLossLimitWlen2", 2.3},
                             {"spliceLoss", 0.3},         {"connectorLoss", 0.75},   {"refractionIndex", 1.468},
                             {"spliceNumb", 1},           {"connectorNumb", 2},      {"connectorName", "SM LC"},
                             {"direction", "Bi"},         {"refMethod", "1 Jumper"}, {"standard", "TIA-568.3-D-1"},
                             {"modalBw", "2000MHz*km"},   {"cableManufacturer", "Fab"}, {"cableName", "G652"},
                             {"cableFiberType", "SMF"}};
    QVERIFY(MeasProcessTest::call(service, "/REVO1_OBJECT", "validateTestConfig", {config}).toBool());
    QVERIFY(!MeasProcessTest::call(service, "/REVO1_OBJECT", "validateTestConfig", {QVariantMap()}).toBool());
    // a remote unit takes nothing
    QVERIFY(MeasProcessTest::call(service, "/REVO1_OBJECT", "importTestConfig", {config}).toBool());
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("default"));

    QVERIFY(set("/DEV_TYPE", 0));
    QVERIFY(MeasProcessTest::call(service, "/REVO1_OBJECT", "importTestConfig", {config}).toBool());
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("Active Test Profile"));
    QCOMPARE(get("/LNGT_UNIT", "getValue").toInt(), 0);
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"Active Test Profile", "Standard"}).toString(),
             QString("TIA-568.3-D-1"));
    QVERIFY(get("/CBL_LIST", "getAllKeys").toStringList().contains("Fab%2CG652"));
    // a configuration without a description (the workflow's) still makes a setup with one
    QVERIFY(get("/TEST_STP_LIST", "getAllKeys", {"Active Test Profile"}).toStringList().contains("Description"));
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"Active Test Profile", "Description"}).toString(), QString());
    // the same configuration again changes nothing; a changed one updates the profile in place
    QVERIFY(MeasProcessTest::call(service, "/REVO1_OBJECT", "importTestConfig", {config}).toBool());
    QVariantMap changed = config;
    changed["direction"] = "Uni";
    QVERIFY(MeasProcessTest::call(service, "/REVO1_OBJECT", "importTestConfig", {changed}).toBool());
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"Active Test Profile", "Direction"}).toString(), QString("Uni"));
    QVERIFY(set("/DEV_TYPE", 1));
}

void tst_MeasCert::reset_asRemoteUnit()
{
    QVERIFY(set("/TONE_ENAB", false));
    get("/MEAS_APPL_OBJ", "resetMeasApplication");
    QVERIFY(waitFor([this] { return get("/MEAS_APP_RST_DONE", "getValue").toBool(); }));
    QVERIFY(get("/TONE_ENAB", "getValue").toBool());
    QCOMPARE(get("/AUTO_TEST_STAT", "getValue").toInt(), 0);
    // a remote unit keeps its own settings otherwise
    QCOMPARE(get("/DEV_TYPE", "getValue").toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_MeasCert)
#include "tst_meascert.moc"
