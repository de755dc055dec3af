#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "measprocessfixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>

// Two programs of the optics group started at the same moment on one instrument. The holder name
// is read and written in two steps, so both can find it empty and both go on starting: the
// kernel driver here answers their first reads of the holder together. The MCU must still serve
// one of them at a time.
namespace {

// An MCU that takes its time over every command (so that the set-ups of two programs would
// overlap) and notes every command that arrived while no program held the MCU lock of the
// kernel driver.
class SlowMcu : public McuPeer
{
public:
    std::atomic<int> commands{0};
    std::atomic<int> unlocked{0};

protected:
    void handleLine(const QByteArray &line) override
    {
        if (!KernelDriverSimulator::control("kvx410_drv state").contains(" lock=1 "))
            ++unlocked;
        ++commands;
        QThread::msleep(50);
        McuPeer::handleLine(line);
    }
};

} // namespace

class tst_Kvx410StartRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startingTogether_theMcuServesOneAtATime();

private:
    bool startBoth();
    QString driver(const QString &command) const { return KernelDriverSimulator::control("kvx410_drv " + command); }

    TempInstrumentRoot root;
    CommandStubs stubs;
    StandInClient standIn;
    KernelDriverSimulatorProcess sim;
    SlowMcu peer;
    OpticsModel optics;
    QProcess loss;
    QProcess laser;
    QByteArray lossOutput;
    QByteArray laserOutput;
};

void tst_Kvx410StartRace::initTestCase()
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/external/storage/Proj1"})
        QVERIFY(root.mkpath(dir));
    stubs.add("sync");
    // the instrument "410" shares its optics
    QVERIFY(root.writeFile("/norv/datafs/settings/kvx410.conf", "[General]\nsingleApplicationInstruments=41\n"));
    {
        DevDataMgrLaser source("/norv/calibfs/ConfigFile_laser.dat");
        source.setValue("sourWlNumb", 2);
        source.setValue("vSrcW1", 1310);
        source.setValue("vSrcW2", 1550);
        source.setValue("outNumb", 1);
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
        meter.setValue("powValMin", -70.0);
        meter.setValue("powValMax", 10.0);
    }
    QVERIFY(MeasProcessTest::startHardware(sim, peer, optics));
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", QStringLiteral("Proj1"));
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", QStringLiteral("410/77"));
    for (QProcess *p : {&loss, &laser})
        p->setProcessChannelMode(QProcess::MergedChannels);
    connect(&loss, &QProcess::readyRead, this, [this] { lossOutput += loss.readAll(); });
    connect(&laser, &QProcess::readyRead, this, [this] { laserOutput += laser.readAll(); });
}

void tst_Kvx410StartRace::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("STARTRACE_DUMP")) {
        QFile dump(qEnvironmentVariable("STARTRACE_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(lossOutput + "\n=====\n" + laserOutput + "\n=====\n" + driver("state").toUtf8() + " commands="
                       + QByteArray::number(peer.commands.load()) + " unlocked=" + QByteArray::number(peer.unlocked.load()));
    }
    MeasProcessTest::stopProgram(loss);
    MeasProcessTest::stopProgram(laser);
}

bool tst_Kvx410StartRace::startBoth()
{
    // The first holder reads of the two wait for each other (at most 1.8 s, below the time a
    // program waits for an answer of the driver).
    if (driver("gate holder 2 1800") != "OK")
        return false;
    return MeasProcessTest::startProgram(loss, "MeasAttenuation") && MeasProcessTest::startProgram(laser, "MeasEmitter");
}

void tst_Kvx410StartRace::startingTogether_theMcuServesOneAtATime()
{
    QVERIFY(startBoth());
    const auto running = [](const char *app) {
        return MeasProcessTest::call(QStringLiteral("com.norv.wyx.app.") + app, "/MEAS_APPL_OBJ",
                                     "getMeasApplicationStatus")
                   .toString()
            == "Running";
    };
    const bool up = MeasProcessTest::waitFor([&] { return running("loss") && running("laser"); }, 60000);
    QVERIFY2(up, qPrintable(QString::fromLocal8Bit(lossOutput.right(3000) + "\n---\n" + laserOutput.right(3000))));
    if (driver("gate") != "released=2 waiting=0")
        QSKIP(qPrintable("the two programs did not read the holder together: " + driver("gate")));
    // (the output of the last steps may still be on its way)
    const QByteArray parked = "Close MCU serial port";
    QVERIFY(MeasProcessTest::waitFor([&] { return lossOutput.contains(parked) && laserOutput.contains(parked); }, 10000));
    QVERIFY(lossOutput.contains(" ---> ready after "));
    QVERIFY(laserOutput.contains(" ---> ready after "));

    // Both set the MCU up, one after the other and each with the MCU lock: neither found the
    // line taken by the other (its set-up would be lost). Both end parked: no holder, the MCU
    // lock free, both bits in the init word.
    QVERIFY(peer.commands > 0);
    QCOMPARE(peer.unlocked.load(), 0);
    for (const QByteArray *output : {&lossOutput, &laserOutput}) {
        const char *program = output == &lossOutput ? "MeasAttenuation" : "MeasEmitter";
        QVERIFY2(!output->contains("Failed to open MCU serial port"), program);
        QVERIFY2(!output->contains("MCU_SERIAL_PORT_NOT_OPEN"), program);
    }
    QVERIFY2(driver("state").startsWith("holder= lock=0 init=5 "), qPrintable(driver("state")));
}

QTEST_GUILESS_MAIN(tst_Kvx410StartRace)
#include "tst_kvx410startrace.moc"
