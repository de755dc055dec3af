#include "measprocessfixture.h"

#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTest>

// The laser source on an instrument that shares its optics: when the broadband meter takes the
// optics the laser stays lit (the meter measures a source beside it); once the loss screen has
// been shown, the laser is off when its own screen takes the optics back; the loss meter taking
// the optics switches it off at once. A write refused while another program holds the optics
// says why in the program's log.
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
    void heldElsewhere_refusedWriteLogsItsReason_data();
    void heldElsewhere_refusedWriteLogsItsReason();

private:
    // The program's log, as the run command writes it (stdout and stderr into one file).
    QString logPath() const { return root.path("/var/log/MeasEmitter.log"); }
    int logLinesWith(const QStringList &parts) const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        int count = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            bool all = true;
            for (const QString &part : parts)
                all = all && line.contains(part.toUtf8());
            count += all ? 1 : 0;
        }
        return count;
    }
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
    QVERIFY(root.mkpath("/var/log"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(logPath(), QIODevice::Append);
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

void tst_MeasLaserHandover::heldElsewhere_refusedWriteLogsItsReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("takenWhenHeld"); // the write goes through once the optics are back
    QTest::newRow("auto lambda") << "/AUTO_LMBD" << QVariant(false) << false;
    QTest::newRow("power of laser 1") << "/SOUR_POW_WLEN1" << QVariant(-5.0) << true;
    QTest::newRow("laser on") << "/SOUR_ENAB_LSR" << QVariant(true) << true;
}

void tst_MeasLaserHandover::heldElsewhere_refusedWriteLogsItsReason()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(bool, takenWhenHeld);
    const QStringList refusal{"(WRN)", "::setValue(", path + " refused: the optics are held by bbpow"};
    QVERIFY(handOver("bbpow"));
    const int before = logLinesWith(refusal);
    QVERIFY(before >= 0);
    QCOMPARE(get(path, "setValue", {value}).toBool(), false);
    QVERIFY2(waitFor([&] { return logLinesWith(refusal) == before + 1; }), qPrintable(path));
    QVERIFY(takeBack());
    // with the optics back the write is no refusal of the hand-over: no line for it
    if (takenWhenHeld)
        QCOMPARE(get(path, "setValue", {value}).toBool(), true);
    else
        get(path, "setValue", {value});
    QCOMPARE(logLinesWith({"(WRN)", path + " refused:"}), before + 1);
    if (path == "/SOUR_ENAB_LSR")
        QVERIFY(get(path, "setValue", {false}).toBool());
}

QTEST_GUILESS_MAIN(tst_MeasLaserHandover)
#include "tst_measlaserhandover.moc"
