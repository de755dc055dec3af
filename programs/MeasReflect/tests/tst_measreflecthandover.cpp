#include "devdatamgrreturnloss.h"
#include "measprocessfixture.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

// The return-loss meter, the loss meter and the laser source on one instrument that shares its
// optics: the system process gives the group KVX_410 to one of them at a time; the one that
// loses it switches its laser off, invalidates its results and frees holder and MCU lock, also
// while an MCU reply is still outstanding, and measures again when the group comes back.
class tst_MeasReflectHandover : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasReflectHandover()
        : MeasProcessFixture("returnloss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsParked();
    void chosen_measures();
    void handOver_withAReplyOutstanding();
    void back_measuresAgain();
    void toLaserSource_withAReplyOutstanding();
    void backFromTheLaserSource_whileItEmits();
    void awayAndBack_whileTheMcuIsBusy();
    void standby_andResume();
    void mcuLockHeldElsewhere_takenOnceFreeOrLeftToTheNextOwner();

private:
    QString driverState() const { return KernelDriverSimulator::control("kvx410_drv state"); }
    void giveGroupTo(const QString &app) const
    {
        standIn.call("/SHRD_RSC", "setValue", {"KVX_410", QVariant::fromValue(QDBusVariant(app))});
    }
    int status(const QString &path) const { return get(path, "getValueComp").toList().value(1).toInt(); }
    int count(const char *prefix) const
    {
        int n = 0;
        for (const QByteArray &line : peer.receivedLines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QVariant laserSource(const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.laser", path, method, args);
    }

    QProcess loss;
    QProcess laser;
    QByteArray output;
    std::atomic<int> slowReplyMs{0};
};

void tst_MeasReflectHandover::initTestCase()
{
    QVERIFY(prepareInstrument("\"41,4101\""));
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrReturnLoss head("/norv/calibfs/ConfigFile_returnloss.dat");
        head.setValue("measUpdTime", 350);
        head.setValue("refRFLT", 0.1778);
        head.setValue("powValMax", 10.0);
        head.setValue("powValMin", -70.0);
    }
    optics.setReturnLossHead(true);
    optics.setFiberEndReflectanceDb(-20.0);
    QVERIFY(startSystem("410/77"));
    peer.setResponder([this](const QByteArray &line, QByteArray &answer) {
        if (line.startsWith("D1M") && slowReplyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowReplyMs.load()));
        return optics.respond(line, answer);
    });
    process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process, &QProcess::readyRead, this, [this] { output += process.readAll(); });
    QVERIFY(startProgram("MeasReflect"));
    loss.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(MeasProcessTest::startProgram(loss, "MeasAttenuation"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.loss"));
    laser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(MeasProcessTest::startProgram(laser, "MeasEmitter"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.laser"));
}

void tst_MeasReflectHandover::cleanupTestCase()
{
    MeasProcessTest::stopProgram(laser);
    MeasProcessTest::stopProgram(loss);
    MeasProcessTest::stopProgram(process);
}

void tst_MeasReflectHandover::startsParked()
{
    QVERIFY(driverState().startsWith("holder= lock=0 "));
    QVERIFY(get("/MEAS_APP_SHARED", "getValue").toBool());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "setValue", {true}).toBool()); // locked while parked
}

void tst_MeasReflectHandover::chosen_measures()
{
    giveGroupTo("returnloss");
    QVERIFY2(waitFor([this] { return driverState().startsWith("holder=returnloss lock=1 "); }),
             qPrintable(driverState() + "\n" + QString::fromLatin1(output.right(3000))));
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn() && status("/POW_DB_WLEN1") == 1; }));
}

void tst_MeasReflectHandover::handOver_withAReplyOutstanding()
{
    // every measurement reply now comes late: the hand-over finds a command pending
    slowReplyMs = 250;
    const int mark = output.size();
    giveGroupTo("loss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=loss lock=1 "); }, 20000));
    QVERIFY(!optics.sequenceOn());
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "getValue").toBool());
    for (const char *path : {"/POW_DBM_WLEN1", "/POW_DB_WLEN1", "/POW_WATT_WLEN2"})
        QCOMPARE(status(path), 0);
    QVERIFY(output.mid(mark).contains("Command queue is") || output.mid(mark).contains("suspend application immediately"));
    slowReplyMs = 0;
    // parked: no more measurement commands from the return-loss meter
    QVERIFY(!get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
}

void tst_MeasReflectHandover::back_measuresAgain()
{
    const int zeroings = count("P1D");
    giveGroupTo("returnloss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=returnloss lock=1 "); }, 20000));
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn() && status("/POW_DB_WLEN1") == 1; }));
    QVERIFY(qAbs(get("/POW_DBM_WLEN1", "getValue").toDouble() - (-23.0)) < 0.05);
    // the first low-power cycle after the take-over zeroes the meter
    QVERIFY(waitFor([&] { return count("P1D") > zeroings; }));
}

void tst_MeasReflectHandover::toLaserSource_withAReplyOutstanding()
{
    QVERIFY(waitFor([this] { return optics.sequenceOn() && status("/POW_DB_WLEN1") == 1; }));
    slowReplyMs = 250;
    giveGroupTo("laser");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=laser lock=1 "); }, 20000));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "getValue").toBool());
    for (const char *path : {"/POW_DBM_WLEN1", "/POW_DB_WLEN2"})
        QCOMPARE(status(path), 0);
    slowReplyMs = 0;
    QVERIFY(!get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    // the laser source measures and emits; the loss meter stays parked
    QVERIFY(waitFor([this] { return laserSource("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(laserSource("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.litCount() > 0; }));
    QVERIFY(!MeasProcessTest::call("com.norv.wyx.app.loss", "/MEAS_ACT", "getValue").toBool());
}

void tst_MeasReflectHandover::backFromTheLaserSource_whileItEmits()
{
    giveGroupTo("returnloss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=returnloss lock=1 "); }, 20000));
    QVERIFY(waitFor([this] { return !laserSource("/MEAS_ACT", "getValue").toBool(); }));
    QVERIFY(!laserSource("/SOUR_ENAB_LSR", "getValue").toBool());
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    // only the return-loss meter's own sequence lights the lasers now
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn() && status("/POW_DB_WLEN1") == 1; }));
    QVERIFY(qAbs(get("/POW_DBM_WLEN1", "getValue").toDouble() - (-23.0)) < 0.05);
}

// The group goes to another program and straight back while an MCU reply is outstanding: the
// release still waits for the MCU when the meter is named again. It keeps holder and MCU lock
// and measures; the reply that comes then ends nothing.
void tst_MeasReflectHandover::awayAndBack_whileTheMcuIsBusy()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool() && status("/POW_DB_WLEN1") == 1; }));
    slowReplyMs = 700;
    bool pending = false;
    for (int attempt = 0; attempt < 5 && !pending; ++attempt) {
        QTest::qWait(400); // a measurement command on its way
        const int mark = output.size();
        giveGroupTo("dori1ze"); // (a program not started here)
        QVERIFY(waitFor([&] { return output.mid(mark).contains("dori1ze"); }));
        pending = !output.mid(mark).contains("suspend application immediately");
        giveGroupTo("returnloss");
        if (!pending)
            QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    }
    QVERIFY2(pending, "the MCU was never busy at the release");
    const int mark = output.size();
    slowReplyMs = 0;
    // past the outstanding reply and the queue's end
    checkHoldsTheOptics(QStringLiteral("returnloss"), [&] { return QString::fromLatin1(output.mid(mark).right(3000)); });
    if (QTest::currentTestFailed())
        return;
    // (its laser went off with the release)
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn() && status("/POW_DB_WLEN1") == 1; }));
    QVERIFY(qAbs(get("/POW_DBM_WLEN1", "getValue").toDouble() - (-23.0)) < 0.05);
}

void tst_MeasReflectHandover::standby_andResume()
{
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("ReadyForStandby"));
    QVERIFY(driverState().contains(" standby=1 "));
    QVERIFY(!get("/SOUR_ENAB_LSR", "getValue").toBool());
    QVERIFY(waitFor([this] { return !optics.sequenceOn(); }));
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QCOMPARE(get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString(), QString("Running"));
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
}

// The MCU lock stays taken past the meter's wait for it (held here from outside, as by a holder
// before it that is slow to let go): the meter holds the holder name but does not measure
// without its MCU, and tries for the lock while it is named. Named another program meanwhile,
// it frees the name for that one (which then waits for the lock in the same way); once the lock
// is free, the program named takes it and measures.
void tst_MeasReflectHandover::mcuLockHeldElsewhere_takenOnceFreeOrLeftToTheNextOwner()
{
    giveGroupTo("dori1ze"); // (a program not started here)
    QVERIFY(waitFor([this] { return driverState().startsWith("holder= lock=0 "); }, 20000));
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set lock 1"), QString("OK"));
    auto freeLock = qScopeGuard([] { KernelDriverSimulator::control("kvx410_drv set lock 0"); });
    const int mark = output.size();
    giveGroupTo("returnloss");
    QVERIFY2(waitFor([&] { return output.mid(mark).contains("MCU lock not released within"); }, 30000),
             qPrintable(driverState() + "\n" + QString::fromLatin1(output.mid(mark).right(2000))));
    QVERIFY(driverState().startsWith("holder=returnloss lock=1 "));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    QVERIFY(!get("/SOUR_ENAB_LSR", "setValue", {true}).toBool()); // locked: no MCU to set

    giveGroupTo("loss");
    QVERIFY2(waitFor([this] { return driverState().startsWith("holder=loss "); }, 30000), qPrintable(driverState()));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());
    const auto lossMeasures = [] { return MeasProcessTest::call("com.norv.wyx.app.loss", "/MEAS_ACT", "getValue").toBool(); };
    QVERIFY(!lossMeasures());
    freeLock.dismiss();
    QCOMPARE(KernelDriverSimulator::control("kvx410_drv set lock 0"), QString("OK"));
    QVERIFY2(waitFor([&] { return lossMeasures() && driverState().startsWith("holder=loss lock=1 "); }, 30000), qPrintable(driverState()));
    QVERIFY(!get("/MEAS_ACT", "getValue").toBool());

    // and the meter takes the optics back as before
    giveGroupTo("returnloss");
    QVERIFY(waitFor([this] { return driverState().startsWith("holder=returnloss lock=1 ") && get("/MEAS_ACT", "getValue").toBool(); },
                    30000));
    QVERIFY(waitFor([this] { return !MeasProcessTest::call("com.norv.wyx.app.loss", "/MEAS_ACT", "getValue").toBool(); }));
}

QTEST_GUILESS_MAIN(tst_MeasReflectHandover)
#include "tst_measreflecthandover.moc"
