#include "devdatamgrbbpowfull.h"
#include "devdatamgrdori1ze.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>


// The Tier 1 process on a simulated instrument: its start-up on shared optics (waiting for the
// holder, parked afterwards) and alone, its catalogue from the device data, the hand-over of
// the optics, standby and reset.
class tst_MeasCertNext : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasCertNext()
        : MeasProcessFixture("dori1ze")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sharedStart_waitsForHolderThenParks();
    void components_fromDeviceData_data();
    void components_fromDeviceData();
    void deviceDataFile_defaultsWrittenBack();
    void demonstrationSlots_forceTheirStates();
    void visibleApp_requestsTheOptics_data();
    void visibleApp_requestsTheOptics();
    void deactivation_releasesOnce();
    void awayAndBack_whileTheMcuIsBusy();
    void standby_whileInactive();
    void reset_asRemoteUnit();
    void deviceType_survivesAKill();
    void standbyAndReset_whileHoldingTheOptics();
    void unsupportedHead_staysInitializing();
    void startDecisions_data();
    void startDecisions();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    // A counter of the kernel driver's state line ("name=N").
    int driverCount(const QString &name) const
    {
        for (const QString &field : driverState().split(' '))
            if (field.startsWith(name + '='))
                return field.mid(name.size() + 1).toInt();
        return -1;
    }
    QString shrdRsc() const { return standIn.call("/SHRD_RSC", "getValue", {"KVX_410"}).toString(); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }
    bool restart(const QByteArray &singleApplicationList, const QString &instrument, const QString &hwVersion);

    QByteArray output;
};

void tst_MeasCertNext::initTestCase()
{
    // "41" is not the instrument "410": the instrument shares its optics
    QVERIFY(prepareInstrument("\"41,4101\""));
    MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
    {
        // both lasers on the single-mode output 1
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("mtOut1", 0);
        laser.setValue("wlOut1", 3);
        // the second variant's power meter is the one this hardware version reads
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull2nd.dat");
        meter.setValue("cWl1", 1310);
        meter.setValue("cWl2", 0); // skipped, the entries after it still count
        meter.setValue("cWl3", 1550);
        meter.setValue("wlMin", 800);
        meter.setValue("wlMax", 1700);
        DevDataMgrDori1Ze head("/norv/calibfs/ConfigFile_dori1ze.dat");
        head.setValue("tcMmWl1", 0.0);
        head.setValue("tcSmWl1", 0.0);
        head.setValue("tcMmWl2", 0.02);
    }
    QVERIFY(startSystem("410/77"));
    standIn.setQuiet("/DEV_DATA_HW_VER_NUMB", "", "4820-7003-A1");
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder pon"), QString("OK"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasCertNext", false));
}

void tst_MeasCertNext::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("CERTNEXT_TEST_DUMP")) {
        QFile dump(qEnvironmentVariable("CERTNEXT_TEST_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    MeasProcessTest::stopProgram(process);
}

bool tst_MeasCertNext::restart(const QByteArray &singleApplicationList, const QString &instrument,
                               const QString &hwVersion)
{
    MeasProcessTest::stopProgram(process);
    output.clear();
    if (!root.writeFile("/norv/datafs/settings/kvx410.conf",
                        "[General]\nsingleApplicationInstruments=" + singleApplicationList + "\n"))
        return false;
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", instrument);
    standIn.setQuiet("/DEV_DATA_HW_VER_NUMB", "", hwVersion);
    return startProgram("MeasCertNext");
}

void tst_MeasCertNext::sharedStart_waitsForHolderThenParks()
{
    QVERIFY(waitFor([this] { return output.contains("\"pon\"  is active, so wait for hardware access..."); }));
    QTest::qWait(300);
    QVERIFY(!output.contains("---> ready after"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder"), QString("OK"));
    QVERIFY(waitFor([this] { return get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }, 20000));
    get("/MEAS_APPL_OBJ", "instStartupComplete");
    QVERIFY(output.contains("Hardware Version Number =  HW4820_7003"));
    QVERIFY2(waitFor([this] { return output.contains("HW4820_7003 : selectPowerMeter(2)"); }), output.constData());
    QVERIFY(output.contains("Single application:  false"));
    // parked: holder free, the MCU lock released, this program's bit of the init word set
    QVERIFY2(driverState().startsWith("holder= lock=0 init=4 "), qPrintable(driverState()));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QCOMPARE(MeasProcessTest::call(service, "/REVO1_OBJECT", "getGeneralInfo").toString(),
             QString("MeasCertNext / Version: 01.00"));
}

// The demonstration mode's slots on the process object: swap wait, finished, and the reference
// step (reference busy, nothing valid yet, no remote connection).
void tst_MeasCertNext::demonstrationSlots_forceTheirStates()
{
    MeasProcessTest::call(service, "/REVO1_OBJECT", "demoGotoSwap");
    QCOMPARE(get("/AUTO_TEST_STAT", "getValue").toInt(), 2);
    MeasProcessTest::call(service, "/REVO1_OBJECT", "demoGotoFinished");
    QCOMPARE(get("/AUTO_TEST_STAT", "getValue").toInt(), 0);
    MeasProcessTest::call(service, "/REVO1_OBJECT", "doDemoReferencing");
    QCOMPARE(get("/SELF_REF_STAT", "getValue").toInt(), 1);
    QVERIFY(!get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool());
    QVERIFY(!get("/SELF_REF_VALID", "getValue").toBool());
    QVERIFY(!get("/SELF_REF_REM_CON", "getValue").toBool());
    QVERIFY(waitFor([this] { return output.contains("MeasCertNext::doDemoReferencing()"); }));
}

void tst_MeasCertNext::components_fromDeviceData_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("one SM output") << "/SOUR_OUTP_AVLB_SM" << QVariant(true);
    QTest::newRow("no MM output") << "/SOUR_OUTP_AVLB_MM" << QVariant(false);
    QTest::newRow("output 1 name") << "/SOUR_NAME_OUTP1" << QVariant("SM");
    QTest::newRow("output 2 name") << "/SOUR_NAME_OUTP2" << QVariant("-");
    QTest::newRow("enabled output") << "/SOUR_ENAB_OUTP" << QVariant(1);
    QTest::newRow("SM list") << "/SOUR_WLEN_SM" << QVariant("1310,1550");
    QTest::newRow("MM list") << "/SOUR_WLEN_MM" << QVariant("");
    QTest::newRow("source 2") << "/SOUR_WLEN2" << QVariant(1550);
    QTest::newRow("length unit ft") << "/LNGT_UNIT" << QVariant(1);
    QTest::newRow("MM coefficient defaulted") << "/DEV_DATA_TEMP_COEF_MM_WLEN1" << QVariant(0.0083);
    QTest::newRow("MM coefficient kept") << "/DEV_DATA_TEMP_COEF_MM_WLEN2" << QVariant(0.02);
    QTest::newRow("SM coefficient stays 0") << "/DEV_DATA_TEMP_COEF_SM_WLEN1" << QVariant(0.0);
    QTest::newRow("no output-signal option") << "/REM_DCON_OUTP_SIG_AVLB" << QVariant(false);
    QTest::newRow("test setup") << "/TEST_STP_NAME" << QVariant("default");
    QTest::newRow("remote unit") << "/DEV_TYPE" << QVariant(1);
    QTest::newRow("hide flag") << "/STOR_HIDE_WLEN" << QVariant(false);
}

void tst_MeasCertNext::components_fromDeviceData()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const QVariant value = get(path, "getValue");
    if (expected.userType() == QMetaType::Double)
        QVERIFY2(qAbs(value.toDouble() - expected.toDouble()) < 1e-12, qPrintable(value.toString()));
    else
        QCOMPARE(value.toString(), expected.toString());
}

void tst_MeasCertNext::deviceDataFile_defaultsWrittenBack()
{
    QCOMPARE(list("/SOUR_WLEN"), (QVariantList{1310, 1550}));
    QCOMPARE(list("/SOUR_OUTP_WLEN"), (QVariantList{1, 1}));
    // the calibrated wavelengths without the empty entry between them
    const QString calibrated = get("/SENS_WLEN_TBL_CAL", "getString").toString();
    QVERIFY2(calibrated.contains("1310") && calibrated.contains("1550") && !calibrated.contains("\"0\""),
             qPrintable(calibrated));
    QFile file(root.path("/norv/calibfs/ConfigFile_dori1ze.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), qint64(472));
    QVERIFY(file.seek(424));
    // the device-data files hold their values big-endian
    QDataStream in(file.read(8));
    double stored = 0;
    in >> stored;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(stored, 0.0083);
    // written over the bus, the head's value reaches the file
    QVERIFY(get("/DEV_DATA_RTIM_R2_SLP", "setValue", {QVariant::fromValue(QDBusVariant(1.25))}).toBool());
    QCOMPARE(get("/DEV_DATA_RTIM_R2_SLP", "getValue").toDouble(), 1.25);
    QCOMPARE(get("/MEAS_APPL_OBJ", "executeRemoteCommand", {":CAL:DATA:ACT", "", "", "", ""}).toString(), QString());
}

void tst_MeasCertNext::visibleApp_requestsTheOptics_data()
{
    QTest::addColumn<QString>("visible");
    QTest::newRow("own screen, upper case") << "DORI1ZE";
    QTest::newRow("home screen") << "SYSTEM";
}

void tst_MeasCertNext::visibleApp_requestsTheOptics()
{
    QFETCH(QString, visible);
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    standIn.call("/APP_ID_VSBL", "setValue", {QVariant::fromValue(QDBusVariant(visible))});
    QVERIFY(waitFor([this] { return shrdRsc() == "dori1ze"; }));
    // the change of the group comes back and the program takes the optics
    QVERIFY2(waitFor([this] { return driverState().startsWith("holder=dori1ze lock=1 "); }), qPrintable(driverState()));
    // another screen does not ask
    giveGroupTo("loss");
    standIn.call("/APP_ID_VSBL", "setValue", {QVariant::fromValue(QDBusVariant(QString("LASER")))});
    QTest::qWait(300);
    QCOMPARE(shrdRsc(), QString("loss"));
}

void tst_MeasCertNext::deactivation_releasesOnce()
{
    // Start released: an earlier test's release may still wait for the MCU (its log line comes
    // late), so the group goes elsewhere first and the driver must show the optics free.
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    const int start = output.size();
    giveGroupTo("dori1ze");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=dori1ze lock=1 "); }));
    // The activation's log line is written before the driver names the holder, but read from the
    // program's output only later: it must not be taken for one after the mark. Every line the
    // program wrote before it has been read once it is.
    QVERIFY(waitFor([this, start] { return output.mid(start).contains("Switch application to active state"); }));
    // named again while holding: nothing but the log of the owner
    const int marked = output.size();
    giveGroupTo("dori1ze");
    QVERIFY(waitFor([this, marked] { return output.mid(marked).contains("AppId has changed to:"); }));
    QTest::qWait(200);
    QVERIFY(!output.mid(marked).contains("Switch application to active state"));

    giveGroupTo("laser");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    giveGroupTo("pon");
    QTest::qWait(300);
    // An attempt the busy MCU postponed logs its line again before it is retried: releases are
    // the attempts that were not postponed.
    const QString after = output.mid(marked);
    QCOMPARE(after.count("Switch application to inactive state")
                 - after.count("MCU is still BUSY, postpone switching to inactive state."), 1);
}

// The group goes to another program and straight back while MCU replies are slow: the release
// still waits for the MCU when the program is named again. It keeps the optics and measures.
void tst_MeasCertNext::awayAndBack_whileTheMcuIsBusy()
{
    giveGroupTo("dori1ze");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=dori1ze lock=1 ") && get("/MEAS_ACT", "getValue").toBool(); }));
    std::atomic<int> slowReplyMs{0};
    peer.setResponder([this, &slowReplyMs](const QByteArray &line, QByteArray &answer) {
        if (slowReplyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowReplyMs.load()));
        return optics.respond(line, answer);
    });
    auto restore = qScopeGuard([this, &slowReplyMs] {
        slowReplyMs = 0;
        peer.setResponder([this](const QByteArray &line, QByteArray &answer) { return optics.respond(line, answer); });
    });
    slowReplyMs = 600;
    bool pending = false;
    for (int attempt = 0; attempt < 5 && !pending; ++attempt) {
        QTest::qWait(300); // an MCU command on its way
        const int mark = output.size();
        giveGroupTo("laser");
        QVERIFY(waitFor([&] { return output.mid(mark).contains("Switch application to inactive state"); }));
        pending = !output.mid(mark).contains("suspend application immediately");
        giveGroupTo("dori1ze");
        if (!pending)
            QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    }
    QVERIFY2(pending, "the MCU was never busy at the release");
    const int mark = output.size();
    slowReplyMs = 0;
    // past the outstanding replies and the queue's end
    checkHoldsTheOptics(QStringLiteral("dori1ze"), [&] { return QString::fromLatin1(output.mid(mark).right(3000)); });
    if (QTest::currentTestFailed())
        return;
    // measuring: its state machine talks to the MCU
    const int sent = peer.receivedLines().size();
    QVERIFY2(waitFor([&] { return peer.receivedLines().size() > sent + 2; }, 3000),
             qPrintable(QString::fromLatin1(output.mid(mark).right(3000))));
    // and it lets the optics go as before
    giveGroupTo("pon");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 ") && !get("/MEAS_ACT", "getValue").toBool(); }));
}

void tst_MeasCertNext::standby_whileInactive()
{
    output.clear();
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QVERIFY(waitFor([this] { return output.contains("-> Inactive DORI1ZE application is ready for standby after:"); }));
    QVERIFY(!driverState().contains(" standby=1 "));
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
}

void tst_MeasCertNext::reset_asRemoteUnit()
{
    QCOMPARE(get("/DEV_TYPE", "getValue").toInt(), 1);
    QVERIFY(!get("/TEST_STP_NAME", "isChangeable").toBool());
    QVERIFY(get("/TONE_ENAB", "setValue", {false}).toBool());
    get("/MEAS_APPL_OBJ", "resetMeasApplication");
    QVERIFY(waitFor([this] { return get("/MEAS_APP_RST_DONE", "getValue").toBool(); }));
    QVERIFY(get("/TONE_ENAB", "getValue").toBool());
    QCOMPARE(get("/AUTO_TEST_STAT", "getValue").toInt(), 0);
    // the local unit chooses its test setup
    QVERIFY(get("/DEV_TYPE", "setValue", {0}).toBool());
    QVERIFY(waitFor([this] { return get("/TEST_STP_NAME", "isChangeable").toBool(); }));
}

// The unit's role set on the bus is in the setup file shortly after the change, so the unit
// killed then comes back in that role (and tells the system process so).
void tst_MeasCertNext::deviceType_survivesAKill()
{
    QCOMPARE(get("/DEV_TYPE", "getValue").toInt(), 0);
    const QString setupFile = "/norv/datafs/external/DORI1ZE/settings/SetupStoreFile_dori1ze.txt";
    QVERIFY2(waitFor([&] { return root.readFile(setupFile).contains("/DEV_TYPE\n0\n"); }, 10000),
             root.readFile(setupFile).constData());
    process.kill();
    QVERIFY(process.waitForFinished(5000));
    standIn.clearCalls();
    output.clear();
    QVERIFY(startProgram("MeasCertNext"));
    QCOMPARE(get("/DEV_TYPE", "getValue").toInt(), 0);
    QVERIFY(get("/TEST_STP_NAME", "isChangeable").toBool());
    QVERIFY(waitFor([this] { return !standIn.callsMatching("/DEV_TYPE setValue(0)").isEmpty(); }));
}

void tst_MeasCertNext::standbyAndReset_whileHoldingTheOptics()
{
    giveGroupTo("dori1ze");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=dori1ze lock=1 "); }));
    const int resumes = driverCount("resumes");
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QCOMPARE(driverCount("standby"), 1);
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QCOMPARE(driverCount("resumes"), resumes + 1);

    // the local unit's reset, then the end of the reset announced by any sender
    QCOMPARE(get("/DEV_TYPE", "getValue").toInt(), 0);
    get("/MEAS_APPL_OBJ", "resetMeasApplication");
    QVERIFY(waitFor([this] { return get("/MEAS_APP_RST_DONE", "getValue").toBool(); }));
    output.clear();
    QDBusConnection::sessionBus().send(
        QDBusMessage::createSignal("/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface", "RSTFinished"));
    QVERIFY(waitFor([this] { return output.contains("DORI1ZE is the active application - Restart the state machine."); }));
    // the reset gave the MCU up for the other applications; the system process hands it back
    QVERIFY(driverState().startsWith("holder=dori1ze lock=0 "));
    get("/MEAS_APPL_OBJ", "activateMeasApplication", {true});
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=dori1ze lock=1 "); }));
}

void tst_MeasCertNext::unsupportedHead_staysInitializing()
{
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set supported 0"), QString("OK"));
    MeasProcessTest::stopProgram(process);
    output.clear();
    QVERIFY(startProgram("MeasCertNext", false));
    QVERIFY(waitFor([this] { return output.contains("Warning: Application is not supported by the current hardware!"); }));
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Initializing"));
    QCOMPARE(MeasProcessTest::call(service, "/REVO1_OBJECT", "getGeneralInfo").toString(),
             QString("MeasCertNext / Version: 01.00"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set supported 1"), QString("OK"));
}

void tst_MeasCertNext::startDecisions_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("hwVersion");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("version7003");
    QTest::newRow("listed, 7003 with more") << QByteArray("\"4101, 410\"") << "410/77" << "4820-7003-B" << true << true;
    QTest::newRow("listed, 7002") << QByteArray("410") << "410/77" << "4820-7002" << true << false;
    QTest::newRow("prefix of a listed number") << QByteArray("4101") << "410/1" << " 4820-7003" << false << false;
    QTest::newRow("no instrument number") << QByteArray("410") << "" << "" << false << false;
}

void tst_MeasCertNext::startDecisions()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, instrument);
    QFETCH(QString, hwVersion);
    QFETCH(bool, single);
    QFETCH(bool, version7003);
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder"), QString("OK"));
    // the system process names nobody: a shared start parks the optics (a program it names
    // takes them once started)
    giveGroupTo(QString());
    QVERIFY(restart(list, instrument, hwVersion));
    QCOMPARE(get("/MEAS_APP_SHARED", "getValue").toBool(), !single);
    QVERIFY2(waitFor([this, single] {
                 return output.contains(single ? "Single application:  true" : "Single application:  false");
             }),
             output.constData());
    // the meter's device data is chosen after the decision is printed
    const char *meterData = version7003 ? "HW4820_7003 : m_devDataMgrBbpowFull2nd" : "HW4820_7002 : m_devDataMgrBbpowFull";
    QVERIFY2(waitFor([this, meterData] { return output.contains(meterData); }), output.constData());
    QCOMPARE(output.contains("Hardware Version Number =  HW4820_7003"), version7003);
    if (single) {
        // alone on the instrument: holds the optics for its whole life
        QVERIFY(driverState().startsWith("holder=dori1ze "));
        output.clear();
        get("/MEAS_APPL_OBJ", "activateMeasApplication", {false});
        QVERIFY(waitFor([this] { return output.contains("is single application -> skip activateMeasApplication()"); }));
        QVERIFY(driverState().startsWith("holder=dori1ze "));
    } else {
        QVERIFY(driverState().startsWith("holder= "));
    }
}

QTEST_GUILESS_MAIN(tst_MeasCertNext)
#include "tst_meascertnext.moc"
