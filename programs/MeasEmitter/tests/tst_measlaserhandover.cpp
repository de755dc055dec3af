#include "measprocessfixture.h"

#include <QDBusVariant>
#include <QProcess>
#include <QTest>

// The laser source on an instrument that shares its optics: when the broadband meter takes the
// optics the laser stays lit (the meter measures a source beside it); once the loss screen has
// been shown, the laser is off when its own screen takes the optics back; the loss meter taking
// the optics switches it off at once.
class tst_MeasLaserHandover : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasLaserHandover()
        : MeasProcessFixture("laser")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void broadbandMeterTakesTheOptics_laserStaysOn();
    void lossScreenShown_laserOffWhenTheOpticsComeBack();
    void lossMeterTakesTheOptics_laserOff();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }
    bool lit() const { return optics.receivedDbm(0) > -100.0 || optics.receivedDbm(1) > -100.0; }
    bool laserOn() const { return get("/SOUR_ENAB_LSR", "getValue").toBool(); }
    // The group to another application: the laser source lets the optics go.
    bool handOver(const QString &app)
    {
        giveGroupTo(app);
        return waitFor([this] { return driverState().startsWith("holder= ") && !get("/MEAS_ACT", "getValue").toBool(); });
    }
    bool takeBack()
    {
        giveGroupTo("laser");
        return waitFor([this] { return driverState().startsWith("holder=laser ") && get("/MEAS_ACT", "getValue").toBool(); });
    }
    bool switchOn()
    {
        return get("/SOUR_ENAB_LSR", "setValue", {true}).toBool() && waitFor([this] { return lit(); });
    }
};

void tst_MeasLaserHandover::initTestCase()
{
    // "41" is not the instrument "410": the instrument shares its optics
    QVERIFY(prepareInstrument("\"41,4101\""));
    MeasProcessTest::seedTwoLaserSource(-13.0, -3.0, 400);
    QVERIFY(startSystem("410/77", QString()));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasEmitter"));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(takeBack());
}

void tst_MeasLaserHandover::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLaserHandover::broadbandMeterTakesTheOptics_laserStaysOn()
{
    QVERIFY(switchOn());
    QVERIFY(handOver("bbpow"));
    QTest::qWait(300);
    QVERIFY(laserOn());
    QVERIFY(takeBack());
    QVERIFY(laserOn());
    QVERIFY(waitFor([this] { return lit(); }));
}

void tst_MeasLaserHandover::lossScreenShown_laserOffWhenTheOpticsComeBack()
{
    QVERIFY(laserOn());
    QVERIFY(handOver("bbpow"));
    standIn.call("/APP_ID_VSBL", "setValue", {"LOSS"});
    QTest::qWait(300);
    QVERIFY(laserOn()); // the optics are still the broadband meter's
    standIn.call("/APP_ID_VSBL", "setValue", {"LASER"});
    QVERIFY(takeBack());
    QVERIFY(waitFor([this] { return !laserOn() && !lit(); }));
    // once only: switched on again, the laser stays on across the next return of the optics
    QVERIFY(switchOn());
    QVERIFY(handOver("bbpow"));
    QVERIFY(takeBack());
    QVERIFY(laserOn());
}

void tst_MeasLaserHandover::lossMeterTakesTheOptics_laserOff()
{
    QVERIFY(laserOn());
    QVERIFY(handOver("loss"));
    QVERIFY(waitFor([this] { return !laserOn(); }));
    QVERIFY(takeBack());
    QVERIFY(!laserOn());
}

QTEST_GUILESS_MAIN(tst_MeasLaserHandover)
#include "tst_measlaserhandover.moc"
