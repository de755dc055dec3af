#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The loss meter on an instrument that shares the optics: it waits for the holder at start,
// starts inactive, measures once the system process gives it the group KVX_410 and gives the
// optics up again when the group goes to another application.
class tst_MeasLossHandover : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasLossHandover()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsInactive_afterWaitingForTheHolder();
    void activation_takesHolderAndLock();
    void deactivation_freesTheOptics_once();
    void standby_andResume();
    void killedHolder_restartedProgramTakesTheOpticsBack();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }

    QByteArray output;
};

void tst_MeasLossHandover::initTestCase()
{
    // "41" is not the instrument "410": the instrument shares its optics
    QVERIFY(prepareInstrument("\"41,4101\""));
    {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("sourWlNumb", 2);
        laser.setValue("vSrcW1", 1310);
        laser.setValue("vSrcW2", 1550);
        laser.setValue("outNumb", 1);
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
        meter.setValue("powValMin", -70.0);
        meter.setValue("powValMax", 10.0);
    }
    QVERIFY(startSystem("410/77"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder pon"), QString("OK"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasAttenuation", false));
}

void tst_MeasLossHandover::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("LOSS_TEST_DUMP")) {
        QFile dump(qEnvironmentVariable("LOSS_TEST_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLossHandover::startsInactive_afterWaitingForTheHolder()
{
    QVERIFY(waitFor([this] { return output.contains("is active, so wait for hardware access..."); }));
    QTest::qWait(300);
    QVERIFY(!output.contains("---> ready after"));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set holder"), QString("OK"));
    QVERIFY(waitFor([this] { return get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }, 20000));
    QVERIFY(waitFor([this] { return output.contains("---> ready after"); }));
    // as the system process does once the instrument has started: MCU commands queue while busy
    get("/MEAS_APPL_OBJ", "instStartupComplete");
    QVERIFY(driverState().startsWith("holder= lock=0 init=4 "));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "setValue", {true}).toBool()); // locked while inactive
}

void tst_MeasLossHandover::activation_takesHolderAndLock()
{
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=loss lock=1 "); }));
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    // a second announcement with the same owner changes nothing
    output.clear();
    giveGroupTo("loss");
    QTest::qWait(300);
    QVERIFY(!output.contains("Switch application to active state"));
}

void tst_MeasLossHandover::deactivation_freesTheOptics_once()
{
    const int mark = output.size();
    giveGroupTo("laser");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    QVERIFY(waitFor([this] { return !optics.sequenceOn(); }));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "getValue").toBool());
    giveGroupTo("pon");
    QTest::qWait(300);
    // one deactivation: the hardware setups were locked once (a busy MCU defers the suspend)
    QCOMPARE(output.mid(mark).count("Set lock status:  true  for setup:  \"/SOUR_ENAB_LSR\""), 1);
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=loss lock=1 "); }));
}

void tst_MeasLossHandover::standby_andResume()
{
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QVERIFY(driverState().contains(" standby=1 "));
    QVERIFY(!get("/SOUR_ENAB_LSR", "getValue").toBool());
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QVERIFY(driverState().contains(" resumes=1 "));
}

// The holder killed while measuring leaves its name and the MCU lock in the driver, and the
// system process still names it: restarted, it takes the optics again and measures.
void tst_MeasLossHandover::killedHolder_restartedProgramTakesTheOpticsBack()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(driverState().startsWith("holder=loss lock=1 "));
    process.kill();
    QVERIFY(process.waitForFinished(5000));
    output.clear();
    QVERIFY(startProgram("MeasAttenuation", false));
    QVERIFY2(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }, 30000), output.right(3000).constData());
    QVERIFY(driverState().startsWith("holder=loss lock=1 "));
    QVERIFY(!output.contains("MCU interface stays closed"));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    QVERIFY(waitFor([this] { return get("/STOR_AVLB", "getValue").toBool(); }));
}

QTEST_GUILESS_MAIN(tst_MeasLossHandover)
#include "tst_measlosshandover.moc"
