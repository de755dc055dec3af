#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <cmath>

// The broadband meter, the loss meter and the laser source on one instrument that shares its
// optics: all start parked, the system process hands the group KVX_410 from one to the other, the meter measures
// only while it holds the optics, claims them when its screen becomes the visible one and
// follows standby and resume.
class tst_MeasBbpowFullHandover : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasBbpowFullHandover()
        : MeasProcessFixture("bbpowfull")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsParked();
    void handOver_betweenMeterAndLossMeter();
    void visibleScreen_claimsTheOptics();
    void standby_andResume();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }
    bool measuring() const
    {
        const QVariantList comp = get("/POW_DBM_WLEN1", "getValueComp").toList();
        return get("/MEAS_ACT", "getValue").toBool() && comp.value(1).toInt() != 0;
    }

    QProcess loss;
    QProcess laser;
};

void tst_MeasBbpowFullHandover::initTestCase()
{
    // "41" is not the instrument "410": the optics are shared
    QVERIFY(prepareInstrument("\"41,4101\""));
    MeasProcessTest::seedTwoLaserSource(-13.0, -3.0, 400);
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
        meter.setValue("measUpdTime", 250);
        for (const char *key : {"gr1", "gr2", "gr3", "gr4", "gr5"})
            meter.setValue(key, OpticsModel::RangeOffsetDb);
    }
    QVERIFY(startSystem("410/77"));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasPowerPlus"));
    loss.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(MeasProcessTest::startProgram(loss, "MeasAttenuation"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.loss"));
    laser.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(MeasProcessTest::startProgram(laser, "MeasEmitter"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.laser"));
}

void tst_MeasBbpowFullHandover::cleanupTestCase()
{
    MeasProcessTest::stopProgram(laser);
    MeasProcessTest::stopProgram(loss);
    MeasProcessTest::stopProgram(process);
}

void tst_MeasBbpowFullHandover::startsParked()
{
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    // the hardware settings are locked while another program may hold the optics
    QVERIFY(!get("/RANG_AUTO", "setValue", {false}).toBool());
    QVERIFY(!get("/TEST_MODE", "setValue", {true}).toBool());
}

void tst_MeasBbpowFullHandover::handOver_betweenMeterAndLossMeter()
{
    giveGroupTo("bbpowfull");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=bbpowfull lock=1 "); }));
    QVERIFY(waitFor([this] { return measuring(); }));
    QVERIFY(get("/RANG_AUTO", "setValue", {true}).toBool());

    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=loss lock=1 "); }));
    QVERIFY(waitFor([this] { return !get("/MEAS_ACT", "getValue").toBool(); }));
    QCOMPARE(get("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(), 0);
    QVERIFY(waitFor([] { return MeasProcessTest::call("com.norv.wyx.app.loss", "/MEAS_ACT", "getValue").toBool(); }));

    giveGroupTo("laser");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=laser lock=1 "); }));
    QVERIFY(waitFor([] { return MeasProcessTest::call("com.norv.wyx.app.laser", "/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(waitFor([] { return !MeasProcessTest::call("com.norv.wyx.app.loss", "/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());

    giveGroupTo("bbpowfull");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=bbpowfull lock=1 "); }));
    QVERIFY(waitFor([this] { return measuring(); }));
    QVERIFY(waitFor([] { return !MeasProcessTest::call("com.norv.wyx.app.laser", "/MEAS_ACT", "getValue").toBool(); }));
}

void tst_MeasBbpowFullHandover::visibleScreen_claimsTheOptics()
{
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=loss "); }));
    // another screen: nothing; this meter's, in any letter case: it asks for the group
    standIn.call("/APP_ID_VSBL", "setValue", {QVariant::fromValue(QDBusVariant(QString("RETURNLOSS")))});
    QTest::qWait(500);
    QVERIFY(driverState().startsWith("holder=loss "));
    standIn.call("/APP_ID_VSBL", "setValue", {QVariant::fromValue(QDBusVariant(QString("BbPowFull")))});
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=bbpowfull lock=1 "); }));
    QVERIFY(waitFor([this] { return measuring(); }));
}

void tst_MeasBbpowFullHandover::standby_andResume()
{
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QVERIFY(driverState().contains(" standby=1 "));
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QVERIFY(waitFor([this] { return measuring(); }));
}

QTEST_GUILESS_MAIN(tst_MeasBbpowFullHandover)
#include "tst_measbbpowfullhandover.moc"
