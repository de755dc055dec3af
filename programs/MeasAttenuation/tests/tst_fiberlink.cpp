#include "devdatamgrlaser.h"
#include "devdatamgrloss.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Two simulated instruments joined by one fiber: the laser source process (MeasEmitter) on the
// first lights its lasers, the loss meter process (MeasAttenuation) on the second measures that
// light through the fiber, takes its reference and reports as loss the attenuation the test
// sets on the fiber. Each instrument has its own root, kernel drivers and MCU peer; the optics
// model of the meter's MCU sees the far end's source.
class tst_FiberLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lossFollowsTheFiber();
    void farLaserOff_darkensItsWavelength();

private:
    using Instrument = MeasProcessTest::LinkedInstrument;
    bool prepare(Instrument &instrument, const char *program);
    QVariant get(const QString &app, const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app." + app, path, method, args);
    }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }

    CommandStubs stubs;
    StandInClient standIn;
    Instrument source;
    Instrument meter;
    QByteArray previousRoot;
};

// Makes one instrument: root, device data, kernel drivers, MCU peer and the program.
bool tst_FiberLink::prepare(Instrument &instrument, const char *program)
{
    return MeasProcessTest::startLinkedInstrument(instrument, program, [] {
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        laser.setValue("measUpdTime", 400);
        DevDataMgrLoss loss("/norv/calibfs/ConfigFile_loss.dat");
        loss.setValue("measUpdTime", 300);
    });
}

void tst_FiberLink::initTestCase()
{
    previousRoot = qgetenv("INSTR_ROOT");
    stubs.add("sync");
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "4820/9");
    meter.optics.connectFarEnd(&source.optics);
    QVERIFY(prepare(source, "MeasEmitter"));
    QVERIFY(prepare(meter, "MeasAttenuation"));
    for (const char *app : {"laser", "loss"})
        QVERIFY(MeasProcessTest::waitUntilRunning(QString("com.norv.wyx.app.") + app));
}

void tst_FiberLink::cleanupTestCase()
{
    for (Instrument *instrument : {&source, &meter})
        MeasProcessTest::stopProgram(instrument->process);
    if (previousRoot.isNull())
        qunsetenv("INSTR_ROOT");
    else
        qputenv("INSTR_ROOT", previousRoot);
}

void tst_FiberLink::lossFollowsTheFiber()
{
    // the far source: both lasers on at the level of its power settings
    QVERIFY(get("laser", "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return source.optics.emittedDbm(1310) > -20.0 && source.optics.emittedDbm(1550) > -20.0; }));
    const double emitted = source.optics.emittedDbm(1310);

    // the meter: measuring, the far light arrives as it leaves the source (0 dB fiber)
    QVERIFY(get("loss", "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return qAbs(get("loss", "/POW_DBM_WLEN1", "getValue").toDouble() - emitted) < 0.02; }));
    bool ok = false;
    RemoteCommandInterface remote("com.norv.wyx.app.loss", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
    QCOMPARE(remote.executeCommand(":SENS:ABS:TO:REF", {}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return !get("loss", "/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); }, 20000));

    for (double attenuation : {3.5, 12.0}) {
        meter.optics.setAttenuationDb(attenuation);
        QVERIFY2(waitFor([&] { return qAbs(get("loss", "/POW_DB_WLEN1", "getValue").toDouble() - attenuation) < 0.02; }),
                 qPrintable(QString::number(get("loss", "/POW_DB_WLEN1", "getValue").toDouble())));
        QVERIFY(qAbs(get("loss", "/POW_DB_WLEN2", "getValue").toDouble() - attenuation) < 0.02);
    }
}

void tst_FiberLink::farLaserOff_darkensItsWavelength()
{
    QVERIFY(get("laser", "/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 1}).toBool());
    QVERIFY(waitFor([this] { return get("loss", "/POW_DBM_WLEN2", "getValue").toDouble() < -60.0; }));
    QVERIFY(qAbs(get("loss", "/POW_DB_WLEN1", "getValue").toDouble() - 12.0) < 0.02);
}

QTEST_GUILESS_MAIN(tst_FiberLink)
#include "tst_fiberlink.moc"
