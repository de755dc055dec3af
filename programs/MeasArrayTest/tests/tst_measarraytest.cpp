#include "commandstubs.h"
#include "devdatamgrpda12test.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "mpomcupeer.h"
#include "photodiodearray.h"
#include "remotecommandinterface.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTest>

// The photodiode-array test as a real process on the MPO MCU model with a 12-photodiode array:
// the calibration download, the offset-range measurement into the device data (checked with
// Python's struct module), the photodiode test's verdicts, an MCU that refuses or stays silent,
// and the power settings of the system process given back at the end.
class tst_MeasArrayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void start_sendsTheCalibrationAndSwitchesPowerSavingOff();
    void offsetRanges_landInTheDeviceData();
    void pdaTest_data();
    void pdaTest();
    void pdaTest_silentOrRefusingMcu_endsTheProcedure();
    void givenUpTest_gives64AndTheOffsetsAskedMeanwhileStillRun();
    void faultsAndRequestsAtOnce_leaveNothingBehind();
    void mcuGoneInATest_endsIt_andTheMcuBackIsCalibratedFirst();
    void busFlags_askForTheProcedures();
    void fixedRange_refusedWhileAutoRanging();
    void refusedMeasurement_isGivenUpAndLogged();
    void end_restoresThePowerSettings();

private:
    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.pda12test", path, method, args);
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        QString error;
        RemoteCommandInterface remote("com.norv.wyx.app.pda12test", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok, &error);
        return ok ? reply : QStringLiteral("Parser Error: ") + error;
    }
    QString log() const { return QString::fromUtf8(root.readFile("/var/log/MeasArrayTest.log")); }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }
    // Both procedures over (neither asked for nor running).
    bool idle(int timeoutMs = 30000) const
    {
        return waitFor([this] { return !get("/PDA_TEST_BUSY").toBool() && !get("/MEAS_OFFS_RANG_BUSY").toBool(); },
                       timeoutMs);
    }
    void healthyArray()
    {
        array.setStatus(0);
        array.setPositions({12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        QVector<int> fine;
        for (int n = 0; n < 12; ++n)
            fine << 3 << 40 << 400 << 40;
        array.setTestValues(fine);
        for (char c : QByteArray("ckLrE")) {
            array.setSilent(c, false);
            array.setNack(c, false);
        }
    }
    QVector<int> offsetPattern(int base) const
    {
        QVector<int> offsets;
        for (int i = 0; i < 48; ++i)
            offsets << base + i;
        return offsets;
    }
    QString offsetsText(const QVector<int> &offsets) const
    {
        QStringList texts;
        for (int v : offsets)
            texts << QString::number(v);
        return texts.join(',');
    }
    QString runTest()
    {
        if (command(":FETC:PDA:RSLT") != QString()
            || !waitFor([this] { return !get("/PDA_TEST_BUSY").toBool(); }, 30000))
            return QStringLiteral("(no end)");
        return get("/PDA_TEST_RSLT").toString();
    }

    // The fixed-range commands the MCU received: fiber and range.
    QVector<QPair<int, int>> rangeCommands()
    {
        QMutexLocker lock(&rangeMutex);
        return ranges;
    }

    QMutex rangeMutex;
    QVector<QPair<int, int>> ranges;
    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    PhotodiodeArrayModel array;
    MpoMcuPeer mcu;
    StandInClient standIn;
    QProcess process;
};

void tst_MeasArrayTest::initTestCase()
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/settings"})
        QVERIFY(root.mkpath(dir));
    for (const char *tool : {"sync", "stty"})
        stubs.add(tool);
    {
        DevDataMgrPda12Test devData("/norv/calibfs/ConfigFile_pda12test.dat");
        devData.setValue("adcMax", 60000);
        devData.setValue("adcMin", 12);
        devData.setValue("fib7or3", 733);
    }
    QVERIFY(sim.start());
    mcu.setResponder([this](const QByteArray &line, QByteArray &answer) {
        MpoMcuPeer::Command c;
        if (MpoMcuPeer::parseCommand(line, c) && c.object == 'P' && c.command == 'R') {
            QMutexLocker lock(&rangeMutex);
            ranges.append({c.id, c.params.value(0)});
        }
        return array.respond(line, answer);
    });
    QVERIFY(mcu.start());
    QVERIFY(mcu.linkAs("/dev/ttymxc1"));
    QVERIFY(standIn.start());
    standIn.setQuiet("/DISP_OFF", "", 1);
    standIn.setQuiet("/AUTO_OFF", "", 2);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(root.path("/var/log/MeasArrayTest.log"));
    QVERIFY(MeasProcessTest::startProgram(process, "MeasArrayTest"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.pda12test"));
}

void tst_MeasArrayTest::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasArrayTest::start_sendsTheCalibrationAndSwitchesPowerSavingOff()
{
    QVERIFY(waitFor([this] { return array.receivedCalibration().size() == 13; }));
    const QMap<int, QVector<int>> calibration = array.receivedCalibration();
    QCOMPARE(calibration.value(0), (QVector<int>{60000, 12}));
    QCOMPARE(calibration.value(7), (QVector<int>{0, 0, 733, 0}));
    const QString driver = KernelDriverSimulator::control("mtv410_drv state");
    QVERIFY2(driver.contains(" holder=pda12test ") && driver.contains(" inits=1 "), qPrintable(driver));
    QCOMPARE(standIn.call("/DISP_OFF", "getValue").toInt(), 5);
    QCOMPARE(standIn.call("/AUTO_OFF", "getValue").toInt(), 4);
    QCOMPARE(get("/PDA_THRS_CURR").toString(), QString("360,360,360,360,360,360,360,360,360,360,360,360"));
}

void tst_MeasArrayTest::offsetRanges_landInTheDeviceData()
{
    QVector<int> offsets;
    for (int j = 1; j <= 12; ++j)
        for (int k = 1; k <= 4; ++k)
            offsets << 100 * j + k;
    array.setOffsets(offsets);
    QCOMPARE(command(":MEAS:OFFS:RANG"), QString());
    // asked again while it runs: refused
    QCOMPARE(command(":MEAS:OFFS:RANG"), QString("Parser Error: -100"));
    QVERIFY(waitFor([this] { return !get("/MEAS_OFFS_RANG_BUSY").toBool(); }));
    QStringList expected;
    for (int v : offsets)
        expected << QString::number(v);
    QCOMPARE(command(":OFFS:RANG:VAL?"), expected.join(','));

    // the file as a reader of the field's layout sees it (parameters big-endian)
    QProcess python;
    python.start("python3", {"-c",
                             "import struct,sys\n"
                             "d=open(sys.argv[1],'rb').read()\n"
                             "pos=[[484,488,492,500],[516,520,524,532],[452,460,468,476],[496,504,508,512],"
                             "[388,396,404,416],[436,440,444,448],[368,376,380,384],[412,424,428,432],"
                             "[528,536,540,544],[392,400,408,420],[356,360,364,372],[456,464,472,480]]\n"
                             "v=[struct.unpack_from('>i',d,p)[0] for f in pos for p in f]\n"
                             "print(len(d), struct.unpack_from('>ii',d,348), ','.join(map(str,v)))\n",
                             root.path("/norv/calibfs/ConfigFile_pda12test.dat")});
    QVERIFY(python.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
             QString("548 (60000, 12) ") + expected.join(','));
}

void tst_MeasArrayTest::pdaTest_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QVector<int>>("positions");
    QTest::addColumn<QVector<int>>("faults"); // per fiber: 0 fine, 1 low current, 2 low crosstalk, 4 bad status
    QTest::addColumn<QString>("result");
    const QVector<int> ordered{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const QVector<int> none(12, 0);
    const QString numbers = "1,2,3,4,5,6,7,8,9,10,11,12";
    // "full": code 0, the order 1..12, the readings of every fiber and no failed fiber
    QTest::newRow("all pass") << 0 << ordered << none << "full";
    QTest::newRow("rotated order passes") << 0 << QVector<int>{12, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4} << none
                                          << "full";
    QTest::newRow("MCU status 1") << 1 << ordered << none << "1";
    QTest::newRow("status 2 is no status") << 2 << ordered << none << "64";
    QTest::newRow("eleven fibers") << 0 << QVector<int>{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0} << none
                                   << "2," + numbers + ",1,2,3,4,5,6,7,8,9,10,11,0";
    QTest::newRow("no fiber 1") << 0 << QVector<int>{12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13} << none << "64";
    QTest::newRow("out of order") << 0 << QVector<int>{12, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12} << none
                                  << "4,1,3,2,4,5,6,7,8,9,10,11,12";
    QVector<int> lowCurrent = none;
    lowCurrent[4] = 1;
    QVector<int> both = none;
    both[4] = 3;
    QVector<int> status = none;
    status[11] = 4;
    QTest::newRow("low current on fiber 5") << 0 << ordered << lowCurrent << "16";
    QTest::newRow("low current and crosstalk") << 0 << ordered << both << "24";
    QTest::newRow("bad status on fiber 12") << 0 << ordered << status << "32";
}

void tst_MeasArrayTest::pdaTest()
{
    QFETCH(int, status);
    QFETCH(QVector<int>, positions);
    QFETCH(QVector<int>, faults);
    QFETCH(QString, result);
    array.setStatus(status);
    array.setPositions(positions);
    QVector<int> values;
    for (int n = 0; n < 12; ++n) {
        const int f = faults.at(n);
        values << (f & 4 ? 2 : 3) << (f & 2 ? 10 : 40) << (f & 1 ? 300 : 400) << (f & 2 ? 10 : 40);
    }
    // fiber 1 has no fiber before it and fiber 12 none after it: those readings do not count
    if (faults == QVector<int>(12, 0)) {
        values[1] = 0;
        values[47] = 0;
    }
    array.setTestValues(values);
    const QString text = runTest();
    if (result == "full") {
        QStringList expected{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        for (int n = 0; n < 12; ++n)
            expected << QString::number(values.at(4 * n + 2)) << QString::number(values.at(4 * n + 1))
                     << QString::number(values.at(4 * n + 3));
        for (int n = 0; n < 12; ++n)
            expected << "0";
        QCOMPARE(text, expected.join(','));
    } else if (result.contains(',')) {
        QCOMPARE(text, result);
    } else {
        QCOMPARE(text.section(',', 0, 0), result);
    }
}

void tst_MeasArrayTest::pdaTest_silentOrRefusingMcu_endsTheProcedure()
{
    array.setStatus(0);
    array.setSilent('r', true);
    QCOMPARE(runTest(), QString("64"));
    array.setSilent('r', false);
    array.setNack('L', true);
    QCOMPARE(runTest(), QString("64"));
    array.setNack('L', false);
    // the next test runs again
    QVector<int> fine;
    for (int n = 0; n < 12; ++n)
        fine << 3 << 40 << 400 << 40;
    array.setTestValues(fine);
    array.setPositions({12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    QVERIFY(runTest().startsWith("0,1,2,3"));
}

// The array does not answer the test values: the test is given up with "64", never an empty
// result, and the offsets asked for while it ran are measured after it.
void tst_MeasArrayTest::givenUpTest_gives64AndTheOffsetsAskedMeanwhileStillRun()
{
    healthyArray();
    const QVector<int> offsets = offsetPattern(2000);
    array.setOffsets(offsets);
    array.setSilent('r', true);
    QCOMPARE(command(":FETC:PDA:RSLT"), QString());
    QTest::qWait(100);
    QCOMPARE(command(":MEAS:OFFS:RANG"), QString());
    QVERIFY(waitFor([this] { return !get("/PDA_TEST_BUSY").toBool(); }));
    QCOMPARE(get("/PDA_TEST_RSLT").toString(), QString("64"));
    QVERIFY(idle());
    QCOMPARE(command(":OFFS:RANG:VAL?"), offsetsText(offsets));
    array.setSilent('r', false);
}

// Silent and refusing answers and requests given at once, in rounds (fixed seeds): after each,
// a test and an offset measurement of a healthy array come out right and in seconds, not after
// the procedures' time limit.
void tst_MeasArrayTest::faultsAndRequestsAtOnce_leaveNothingBehind()
{
    struct Round
    {
        char fault;   // the command letter the array drops or refuses, 0: none
        bool nack;
        int order;    // 0 test then offsets 0.1 s later, 1 both at once, 2 offsets then test
    };
    // the first rounds: a silent test, two requests 0.1 s apart, then both at once
    QVector<Round> rounds{{'r', false, 0}, {'r', false, 0}, {0, false, 1}};
    const QByteArray letters("ckLrE");
    quint32 seed = 86;
    for (int i = 0; i < 5; ++i) {
        seed = seed * 1103515245u + 12345u;
        rounds.append({letters.at(int((seed >> 16) % 5)), ((seed >> 8) & 1) != 0, int((seed >> 12) % 3)});
    }
    int base = 3000;
    for (const Round &r : rounds) {
        healthyArray();
        if (r.fault && r.nack)
            array.setNack(r.fault, true);
        else if (r.fault)
            array.setSilent(r.fault, true);
        const QString first = r.order == 2 ? ":MEAS:OFFS:RANG" : ":FETC:PDA:RSLT";
        const QString second = r.order == 2 ? ":FETC:PDA:RSLT" : ":MEAS:OFFS:RANG";
        command(first);
        if (r.order == 0)
            QTest::qWait(100);
        command(second);
        QVERIFY2(idle(), qPrintable(QString("round with fault '%1'").arg(r.fault)));
        // a healthy array: both procedures right, in seconds
        healthyArray();
        const QVector<int> offsets = offsetPattern(base += 100);
        array.setOffsets(offsets);
        QElapsedTimer clock;
        clock.start();
        const QString result = runTest();
        QVERIFY2(result.startsWith("0,1,2,3,4,5,6,7,8,9,10,11,12,400,40,40,"), qPrintable(result));
        QCOMPARE(command(":MEAS:OFFS:RANG"), QString());
        QVERIFY(idle());
        QCOMPARE(command(":OFFS:RANG:VAL?"), offsetsText(offsets));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }
}

// The MCU's program ends while a test waits on it (its end of the line hangs up): the test ends
// at once with "64". The MCU found again on its line has started afresh: it gets the calibration
// again, as at the start, before the next test, which runs as on a fresh start.
void tst_MeasArrayTest::mcuGoneInATest_endsIt_andTheMcuBackIsCalibratedFirst()
{
    healthyArray();
    // the test's trigger is taken, and the MCU stays busy with it
    mcu.setHangBusy(true);
    QCOMPARE(command(":FETC:PDA:RSLT"), QString());
    QVERIFY(waitFor([this] { return mcu.receivedLines().contains("P00C000"); }));
    mcu.stop();
    // (not after the ten seconds the MCU link waits on a busy line)
    QVERIFY(waitFor([this] { return !get("/PDA_TEST_BUSY").toBool(); }, 5000));
    QCOMPARE(get("/PDA_TEST_RSLT").toString(), QString("64"));

    mcu.setHangBusy(false);
    mcu.clearReceived();
    QVERIFY(mcu.start());
    QVERIFY(mcu.linkAs("/dev/ttymxc1"));
    // a starting MCU holds its busy line low
    KernelDriverSimulator::control("mtv410_drv set busy 0");
    QVERIFY(runTest().startsWith("0,1,2,3,4,5,6,7,8,9,10,11,12,400,40,40,"));
    // the ADC limits, the twelve fibers' offsets and the end marker, then the test
    const QList<QByteArray> lines = mcu.receivedLines();
    QVERIFY2(lines.size() > 14, qPrintable(QString::number(lines.size())));
    QCOMPARE(lines.first(), QByteArray("P00T002,ea60,c"));
    QCOMPARE(lines.at(7), QByteArray("P07O004,0,0,2dd,0"));
    QCOMPARE(lines.at(13), QByteArray("S01E001,1"));
    QCOMPARE(lines.at(14), QByteArray("P00C000"));
}

// The two busy flags are also the requests: a client sets one on the bus and watches it fall
// back to false; only the process clears it.
void tst_MeasArrayTest::busFlags_askForTheProcedures()
{
    healthyArray();
    QVERIFY(get("/PDA_TEST_BUSY", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return !get("/PDA_TEST_BUSY").toBool(); }));
    QVERIFY(get("/PDA_TEST_RSLT").toString().startsWith("0,1,2,3"));
    const QVector<int> offsets = offsetPattern(5000);
    array.setOffsets(offsets);
    QVERIFY(get("/MEAS_OFFS_RANG_BUSY", "setValue", {true}).toBool());
    // asked again while it is asked for or runs: refused, as the command is
    QVERIFY(!get("/MEAS_OFFS_RANG_BUSY", "setValue", {true}).toBool());
    QVERIFY(!get("/MEAS_OFFS_RANG_BUSY", "setValue", {false}).toBool());
    QVERIFY(idle());
    QCOMPARE(command(":OFFS:RANG:VAL?"), offsetsText(offsets));
    QVERIFY(!get("/PDA_TEST_BUSY", "setValue", {false}).toBool());
}

// A fixed range is refused while auto ranging is on: the answer is false, the range stays and
// nothing reaches the MCU. With auto ranging off it is taken and sent for that fiber.
void tst_MeasArrayTest::fixedRange_refusedWhileAutoRanging()
{
    QVERIFY(get("/RANG_AUTO").toBool());
    QVERIFY(!get("/RANG_VAL_FIB7", "setValue", {3}).toBool());
    QCOMPARE(get("/RANG_VAL_FIB7").toInt(), 2);
    QVERIFY(get("/RANG_AUTO", "setValue", {false}).toBool());
    QVERIFY(get("/RANG_VAL_FIB7", "setValue", {3}).toBool());
    QCOMPARE(get("/RANG_VAL_FIB7").toInt(), 3);
    QVERIFY(waitFor([this] { return !rangeCommands().isEmpty(); }));
    // the refused range never went out (it would have been the first)
    QCOMPARE(rangeCommands(), (QVector<QPair<int, int>>{{7, 3}}));
    QVERIFY(get("/RANG_AUTO", "setValue", {true}).toBool());
}

// The MCU refuses the measurement itself (its trigger): nothing was measured, so no offsets are
// stored and the test has no result ("64"), never one read from an earlier run; the log says why.
void tst_MeasArrayTest::refusedMeasurement_isGivenUpAndLogged()
{
    healthyArray();
    QVERIFY(idle());
    const QString stored = command(":OFFS:RANG:VAL?");
    const QVector<int> offsets = offsetPattern(7000);
    array.setOffsets(offsets);
    const QString givenUp("(ERR) Photodiode-array procedure given up: \"the MCU refused the measurement\"");
    int from = log().size();
    array.setNack('K', true);
    QCOMPARE(command(":MEAS:OFFS:RANG"), QString());
    QVERIFY(idle());
    QCOMPARE(command(":OFFS:RANG:VAL?"), stored);
    QVERIFY(waitFor([&] { return log().mid(from).contains(givenUp); }, 5000));
    array.setNack('K', false);
    from = log().size();
    array.setNack('C', true);
    QCOMPARE(runTest(), QString("64"));
    QVERIFY(waitFor([&] { return log().mid(from).contains(givenUp); }, 5000));
    array.setNack('C', false);
    // both run again
    QCOMPARE(command(":MEAS:OFFS:RANG"), QString());
    QVERIFY(idle());
    QCOMPARE(command(":OFFS:RANG:VAL?"), offsetsText(offsets));
    QVERIFY(runTest().startsWith("0,1,2,3"));
}

void tst_MeasArrayTest::end_restoresThePowerSettings()
{
    MeasProcessTest::stopProgram(process);
    QCOMPARE(standIn.call("/DISP_OFF", "getValue").toInt(), 1);
    QCOMPARE(standIn.call("/AUTO_OFF", "getValue").toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_MeasArrayTest)
#include "tst_measarraytest.moc"
