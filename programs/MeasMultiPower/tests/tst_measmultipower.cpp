#include "commandstubs.h"
#include "devdatamgrmpopow.h"
#include "kerneldrvsimcontrol.h"
#include "measprocessfixture.h"
#include "mpomcupeer.h"
#include "mpooptics.h"
#include "remotecommandinterface.h"
#include "standinclient.h"
#include "storekill.h"
#include "tempinstrumentroot.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

// The MPO power meter as a real process on the MPO optics model: 12 fibers lit with known
// powers that leak onto each other, the crosstalk correction on and off against the correction
// computed here, referencing, peak hold and pass/fail, the crosstalk calibration into the device
// data (read with Python's struct module), .mppow files, and the hand-over of the MPO hardware.
class tst_MeasMultiPower : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void crosstalkCorrection_data();
    void crosstalkCorrection();
    void reference_peakHold_passFail();
    void referenceListOfAnotherLength_isNoReference_data();
    void referenceListOfAnotherLength_isNoReference();
    void badReadings_leaveTheFiberWithoutValue_data();
    void badReadings_leaveTheFiberWithoutValue();
    void crosstalkCalibration_writesTheDeviceData();
    void calibrationDataActivation_keepsTheCycleTimeRule();
    void store_writesAndReadsBackAMppowFile();
    void store_refusesNamesOutsideTheProject_data();
    void store_refusesNamesOutsideTheProject();
    void handOver_withAnotherMpoProgram();
    void killedStore_wholeOrAbsent_data();
    void killedStore_wholeOrAbsent();

private:
    static constexpr double Isolation = 23.0; // dB, what the meter assumes at 850 and 1300 nm

    QVariant get(const QString &path, const QString &method = "getValue", const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app.mpopow", path, method, args);
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        QString error;
        RemoteCommandInterface remote("com.norv.wyx.app.mpopow", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok, &error);
        return ok ? reply : QStringLiteral("Parser Error: ") + error;
    }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }
    QVector<double> values(const QString &path) const
    {
        QVector<double> v;
        for (const QVariant &x : get(path, "getValues").toList())
            v << x.toDouble();
        return v;
    }
    QList<int> statuses(const QString &path) const
    {
        QList<int> s;
        for (int k = 0; k < 12; ++k)
            s << get(path, "getValueStatus", {k}).toInt();
        return s;
    }
    // Waits until `path` holds `expected` within `tolerance` dB on every fiber.
    bool waitForValues(const QString &path, const QVector<double> &expected, double tolerance)
    {
        const bool ok = waitFor([&] {
            const QVector<double> v = values(path);
            if (v.size() != expected.size())
                return false;
            for (int k = 0; k < v.size(); ++k)
                if (std::abs(v.at(k) - expected.at(k)) > tolerance)
                    return false;
            return true;
        });
        if (!ok)
            qWarning() << path << values(path) << "expected" << expected;
        return ok;
    }
    void setShared(const QString &app)
    {
        standIn.call("/SHRD_RSC", "setValue", {"MTV_410", QVariant::fromValue(QDBusVariant(app))});
    }
    void light(const QVector<double> &dbm)
    {
        QVERIFY(optics.setFarEndPowers(1300, dbm));
    }

    // Replaces the values of fiber 2 in the MCU's per-fiber answer (range, ADC), when not empty.
    QByteArray fiber2Reading;
    std::mutex readingMutex;

    TempInstrumentRoot root;
    CommandStubs stubs;
    KernelDriverSimulatorProcess sim;
    MpoOpticsModel optics;
    MpoMcuPeer mcu;
    StandInClient standIn;
    QProcess process;
};

namespace {
const QVector<double> SetPowers = {-20.0, -21.5, -23.0, -24.5, -26.0, -27.5, -29.0, -30.5, -32.0, -33.5, -35.0, -36.5};

double mw(double dbm);
QVector<double> withLeakage(const QVector<double> &dbm, double isolation);
QVector<double> corrected(const QVector<double> &raw, double factor);

// What the meter shows for SetPowers with the correction on.
QVector<double> shown(double shift = 0.0)
{
    QVector<double> set;
    for (double p : SetPowers)
        set << p + shift;
    return corrected(withLeakage(set, 23.0), std::pow(10.0, 2.3));
}

double mw(double dbm)
{
    return std::pow(10.0, dbm / 10.0);
}

// What each fiber sees: its own light and every other fiber's, `isolation` dB down.
QVector<double> withLeakage(const QVector<double> &dbm, double isolation)
{
    QVector<double> seen;
    for (int i = 0; i < dbm.size(); ++i) {
        double sum = 0;
        for (int j = 0; j < dbm.size(); ++j)
            sum += i == j ? mw(dbm.at(j)) : mw(dbm.at(j)) * std::pow(10.0, -isolation / 10.0);
        seen << 10 * std::log10(sum);
    }
    return seen;
}

// The meter's correction: each fiber's power less the others' divided by the crosstalk factor.
QVector<double> corrected(const QVector<double> &raw, double factor)
{
    QVector<double> out;
    for (int i = 0; i < raw.size(); ++i) {
        double x = mw(raw.at(i));
        for (int j = 0; j < raw.size(); ++j)
            if (j != i)
                x -= mw(raw.at(j)) / factor;
        out << (x > 0 ? 10 * std::log10(x) : -99.99);
    }
    return out;
}

QVector<double> shifted(const QVector<double> &v, double db)
{
    QVector<double> out;
    for (double x : v)
        out << x + db;
    return out;
}
} // namespace

void tst_MeasMultiPower::initTestCase()
{
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/calibfs", "/norv/datafs/settings",
                            "/norv/datafs/external/storage/Proj1"})
        QVERIFY(root.mkpath(dir));
    for (const char *tool : {"sync", "stty"})
        stubs.add(tool);
    QProcess seed;
    seed.start("python3", {SEED_SCRIPT, root.root()});
    QVERIFY(seed.waitForFinished(20000) && seed.exitCode() == 0);
    {
        DevDataMgrMpoPow devData("/norv/calibfs/ConfigFile_mpopow.dat");
        devData.setValue("measUpdTime", 500);
    }
    QVERIFY(sim.start());
    // the node reports the receiver ready, as after another MPO program's start
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set word 3"), QString("OK"));
    QVERIFY(optics.setLeakage(Isolation, 11));
    mcu.setResponder([this](const QByteArray &line, QByteArray &answer) {
        if (!optics.respond(line, answer))
            return false;
        std::lock_guard<std::mutex> lock(readingMutex);
        if (line.startsWith("P00V") && !fiber2Reading.isEmpty()) {
            QList<QByteArray> parts = answer.trimmed().split(',');
            const QList<QByteArray> bad = fiber2Reading.split(',');
            parts[4] = bad.at(0);
            parts[5] = bad.at(1);
            answer = parts.join(',') + '\n';
        }
        return true;
    });
    QVERIFY(mcu.start());
    QVERIFY(mcu.linkAs("/dev/ttymxc1"));
    QVERIFY(standIn.start());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(MeasProcessTest::startProgram(process, "MeasMultiPower"));
    QVERIFY(MeasProcessTest::waitUntilRunning("com.norv.wyx.app.mpopow"));
    QStringList wavelengths = get("/SENS_WLEN_TBL", "getAllKeys").toStringList();
    wavelengths.sort();
    QCOMPARE(wavelengths, (QStringList{"1300", "850"}));
    QVERIFY(get("/SENS_WLEN_USER", "setValue", {1300}).toBool());
    QVERIFY(!get("/MEAS_ACT").toBool());
    setShared("mpopow");
    QVERIFY(waitFor([this] { return get("/MEAS_ACT").toBool(); }));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").contains(" holder=mpopow "));
}

void tst_MeasMultiPower::cleanupTestCase()
{
    MeasProcessTest::stopProgram(process);
}

void tst_MeasMultiPower::crosstalkCorrection_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("correction on") << true;
    QTest::newRow("correction off") << false;
}

void tst_MeasMultiPower::crosstalkCorrection()
{
    QFETCH(bool, on);
    light(SetPowers);
    QVERIFY(get("/CRST_COMP_ENAB", "setValue", {on}).toBool());
    const QVector<double> raw = withLeakage(SetPowers, Isolation);
    const QVector<double> expected = on ? corrected(raw, std::pow(10.0, 2.3)) : raw;
    // the ADC's resolution and the rounding to 2 decimals
    QVERIFY(waitForValues("/POW_DBM_WLEN1", expected, 0.02));
    // the correction leaves what the leaked light leaks on: the weakest fiber, 16 dB below the
    // strongest, ends 0.17 dB high
    if (on)
        QVERIFY(waitForValues("/POW_DBM_WLEN1", SetPowers, 0.2));
    QCOMPARE(statuses("/POW_DBM_WLEN1"), QList<int>() << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1 << 1);
}

void tst_MeasMultiPower::reference_peakHold_passFail()
{
    QVERIFY(get("/CRST_COMP_ENAB", "setValue", {true}).toBool());
    light(SetPowers);
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));
    // no reference at this wavelength yet
    QVERIFY(waitFor([this] { return get("/SENS_ABS_TO_REF_AVLB").toBool(); }));
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString());
    QCOMPARE(get("/SENS_REF_LIST", "getValue", {"wavelength"}).toString(), QString("1300"));
    light(shifted(SetPowers, -1.0));
    QVERIFY(waitForValues("/POW_DB_WLEN1", QVector<double>(12, -1.0), 0.05));

    // peak hold keeps the highest value
    QVERIFY(get("/SENS_PEAK_HOLD", "setValue", {true}).toBool());
    QVERIFY(waitForValues("/POW_DBM_PEAK_WLEN1", shown(-1.0), 0.05));
    light(SetPowers);
    QVERIFY(waitForValues("/POW_DBM_PEAK_WLEN1", shown(), 0.05));
    light(shifted(SetPowers, -3.0));
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(-3.0), 0.05));
    QVERIFY(waitForValues("/POW_DBM_PEAK_WLEN1", shown(), 0.05));
    QCOMPARE(command(":CLR:PEAK:RSLT"), QString());
    QVERIFY(waitForValues("/POW_DBM_PEAK_WLEN1", shown(-3.0), 0.05));
    QVERIFY(get("/SENS_PEAK_HOLD", "setValue", {false}).toBool());

    // pass/fail: limit -31 dBm at 1300 nm (wavelength index 2); fiber 9 (-32 dBm) and below fail,
    // fiber 10 is not evaluated
    light(shifted(SetPowers, 0.0));
    QCOMPARE(command(":TEST:CFG:CREA", {"Site"}), QString());
    QCOMPARE(command(":TEST:CFG:CREA", {"Site"}), QString("Parser Error: -100"));
    QVERIFY(get("/TEST_CFG_LIST", "setValue", {"Site", "powLimit2", QVariant::fromValue(QDBusVariant(-31.0))}).toBool());
    QVERIFY(get("/TEST_CFG_LIST", "setValue", {"Site", "evalSelection",
                QVariant::fromValue(QDBusVariant("TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,TRUE,FALSE,TRUE,TRUE"))}).toBool());
    QVERIFY(!get("/TEST_CFG_NAME", "setValue", {"Elsewhere"}).toBool());
    QVERIFY(get("/TEST_CFG_NAME", "setValue", {"Site"}).toBool());
    QVERIFY(get("/SENS_MEAS_MODE", "setValue", {2}).toBool());
    QVERIFY(waitFor([this] {
        return values("/POW_EVAL_WLEN1") == QVector<double>({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1})
            && statuses("/POW_EVAL_WLEN1").at(9) == 0 && statuses("/POW_EVAL_WLEN1").at(8) == 1;
    }));
    QCOMPARE(get("/TEST_RSLT", "getValue").toInt(), 1);
    // removing the active configuration falls back to "default" (limit -25 dBm)
    QCOMPARE(get("/TEST_CFG_LIST", "removeItem", {"Site"}).toInt(), 1);
    QVERIFY(waitFor([this] { return get("/TEST_CFG_NAME").toString() == "default"; }));
    QVERIFY(get("/SENS_MEAS_MODE", "setValue", {0}).toBool());
    QVERIFY(waitFor([this] { return get("/POW_EVAL_WLEN1", "getResultStatus").toInt() == 0; }));
}

void tst_MeasMultiPower::referenceListOfAnotherLength_isNoReference_data()
{
    QTest::addColumn<QString>("valuesJson");
    QTest::newRow("11 values") << "[0,0,0,0,0,0,0,0,0,0,0]";
    QTest::newRow("13 values") << "[0,0,0,0,0,0,0,0,0,0,0,0,0]";
    QTest::newRow("broken JSON") << "[0,0,";
}

void tst_MeasMultiPower::referenceListOfAnotherLength_isNoReference()
{
    QFETCH(QString, valuesJson);
    light(SetPowers);
    QVERIFY(waitFor([this] { return get("/SENS_ABS_TO_REF_AVLB").toBool(); }));
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString());
    QVERIFY(waitFor([this] { return get("/POW_DB_WLEN1", "getResultStatus").toInt() == 1; }));
    QVERIFY(get("/SENS_REF_LIST", "setValue", {"valuesWlen1", QVariant::fromValue(QDBusVariant(valuesJson))}).toBool());
    QVERIFY(waitFor([this] { return get("/POW_DB_WLEN1", "getResultStatus").toInt() == 0; }));
    // the process still measures
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));
}

void tst_MeasMultiPower::badReadings_leaveTheFiberWithoutValue_data()
{
    QTest::addColumn<QByteArray>("reading");
    QTest::newRow("range 5") << QByteArray("5,1000");
    QTest::newRow("range 255") << QByteArray("ff,1000");
    QTest::newRow("negative ADC") << QByteArray("2,ffffff00");
}

void tst_MeasMultiPower::badReadings_leaveTheFiberWithoutValue()
{
    QFETCH(QByteArray, reading);
    light(SetPowers);
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));
    {
        std::lock_guard<std::mutex> lock(readingMutex);
        fiber2Reading = reading;
    }
    const bool invalid = waitFor([this] { return get("/POW_DBM_WLEN1", "getValueStatus", {1}).toInt() == 0; });
    {
        std::lock_guard<std::mutex> lock(readingMutex);
        fiber2Reading.clear();
    }
    QVERIFY(invalid);
    // the process goes on measuring, the other fibers keep their values
    QVERIFY(get("/MEAS_ACT").toBool());
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));
}

void tst_MeasMultiPower::crosstalkCalibration_writesTheDeviceData()
{
    // only fiber 3 lit: the others see its leakage
    QVector<double> one(12, qQNaN());
    one[2] = -20.0;
    light(one);
    QVERIFY(get("/CRST_COMP_ENAB", "setValue", {false}).toBool());
    QCOMPARE(command(":CAL:CRST:FIB", {"3"}), QString("Parser Error: -100")); // not in calibration mode
    QVERIFY(get("/CAL_MODE_ENAB", "setValue", {true}).toBool());
    // taken once the next tick has stopped the measurement
    QVERIFY(waitFor([this] { return command(":CAL:CRST:FIB", {"3"}).isEmpty(); }));
    QVERIFY(waitFor([this] { return !get("/CAL_MEAS_BUSY").toBool(); }));
    QCOMPARE(command(":CAL:CRST:FIB", {"0"}), QString("Parser Error: -100"));
    QCOMPARE(command(":CAL:CRST:FIB", {"13"}), QString("Parser Error: -100"));
    QVERIFY(waitFor([this] { return std::abs(get("/DEV_DATA_CRST_FIB3_FIB1").toDouble() - Isolation) < 0.02; }));
    QCOMPARE(get("/DEV_DATA_CRST_FIB3_FIB3").toDouble(), 0.0);
    QVERIFY(get("/CAL_MODE_ENAB", "setValue", {false}).toBool());
    QVERIFY(get("/CRST_COMP_ENAB", "setValue", {true}).toBool());

    // the file as a reader of its layout sees it (values big-endian)
    QProcess python;
    python.start("python3", {"-c",
                             "import struct,sys\n"
                             "d=open(sys.argv[1],'rb').read()\n"
                             "row=[1072+8*j for j in range(9)]+[600,616,640]\n"
                             "v=[struct.unpack_from('>d',d,p)[0] for p in row]\n"
                             "print(len(d), struct.unpack_from('>i',d,348)[0], ' '.join('%.2f'%x for x in v))\n",
                             root.path("/norv/calibfs/ConfigFile_mpopow.dat")});
    QVERIFY(python.waitForFinished(10000));
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(' ');
    QCOMPARE(out.size(), 14);
    QCOMPARE(out.at(0), QString("1504"));
    QCOMPARE(out.at(1), QString("500"));
    for (int j = 1; j <= 12; ++j)
        QVERIFY2(std::abs(out.at(1 + j).toDouble() - (j == 3 ? 0.0 : Isolation)) < 0.02, qPrintable(out.join(' ')));
}

void tst_MeasMultiPower::calibrationDataActivation_keepsTheCycleTimeRule()
{
    QCOMPARE(command(":CAL:DATA:ACT"), QString("Parser Error: -100")); // not in calibration mode
    QVERIFY(get("/DEV_DATA_MEAS_UPD_TIME", "setValue", {QVariant::fromValue(QDBusVariant(2001))}).toBool());
    QVERIFY(get("/CAL_MODE_ENAB", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return command(":CAL:DATA:ACT").isEmpty(); }));
    QVERIFY(get("/CAL_MODE_ENAB", "setValue", {false}).toBool());
    // 2001 ms is out of range: the cycle runs every 550 ms (9 in 5 s, fewer when ticks find the
    // MCU busy), not every 2 s (at most 3)
    QSet<qint64> stamps;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        const QVariant stamp = get("/POW_DBM_WLEN1", "getTimeStamp");
        stamps << qdbus_cast<QDateTime>(stamp.value<QDBusArgument>()).toMSecsSinceEpoch();
        QTest::qWait(100);
    }
    QVERIFY2(stamps.size() >= 4, qPrintable(QString::number(stamps.size())));
    QVERIFY(get("/DEV_DATA_MEAS_UPD_TIME", "setValue", {QVariant::fromValue(QDBusVariant(500))}).toBool());
}

void tst_MeasMultiPower::store_writesAndReadsBackAMppowFile()
{
    light(SetPowers);
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));
    QVERIFY(waitFor([this] { return get("/STOR_AVLB").toBool(); }));
    QCOMPARE(command(":STOR:WR", {"Proj1", "TrunkA"}), QString());
    QVERIFY(waitFor([this] { return !get("/STOR_WR_BUSY").toBool(); }));
    const QStringList files = QDir(root.path("/norv/datafs/external/storage/Proj1")).entryList({"*.mppow"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith("TrunkA.") && files.first().endsWith(".mppow"), qPrintable(files.first()));
    QFile file(root.path("/norv/datafs/external/storage/Proj1/" + files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    const auto valueOf = [&lines](const QString &key) {
        const int at = lines.indexOf(key);
        return at >= 0 ? lines.value(at + 1) : QString("(missing)");
    };
    QCOMPARE(valueOf("/SENS_WLEN_USER"), QString("1300"));
    QCOMPARE(valueOf("/SENS_MEAS_MODE"), QString("Absolute"));
    QCOMPARE(valueOf("/CRST_COMP_ENAB"), QString("TRUE"));
    QCOMPARE(valueOf("/TEST_CFG_NAME"), QString("default"));
    QVERIFY(valueOf("/TEST_CFG_LIST_JSON").contains("\"powLimit2\""));
    QVERIFY(valueOf("/SENS_REF_LIST_JSON").contains("\"valuesWlen1\""));
    const QStringList absolute = valueOf("/POW_DBM_WLEN1").split(',');
    QCOMPARE(absolute.size(), 12);
    for (int k = 0; k < 12; ++k)
        QVERIFY2(std::abs(absolute.at(k).toDouble() - shown().at(k)) < 0.03, qPrintable(absolute.join(',')));
    // peak hold off and mode Absolute: 12 empty fields each
    QCOMPARE(valueOf("/POW_DBM_PEAK_WLEN1"), QString(11, ','));
    QCOMPARE(valueOf("/POW_EVAL_WLEN1"), QString(11, ','));
    // read back through the storage commands
    const QString number = files.first().mid(QString("TrunkA.").size()).chopped(QString(".mppow").size());
    const QString read = command(":STOR:RD?", {"Proj1", "TrunkA", number});
    QVERIFY2(read.contains("/POW_DBM_WLEN1"), qPrintable(read.left(200)));
}

void tst_MeasMultiPower::store_refusesNamesOutsideTheProject_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("name");
    QTest::newRow("name with a slash") << "Proj1" << "../../x";
    QTest::newRow("name ..") << "Proj1" << "..";
    QTest::newRow("project ..") << ".." << "x";
    QTest::newRow("project /") << "/" << "x";
}

void tst_MeasMultiPower::store_refusesNamesOutsideTheProject()
{
    QFETCH(QString, project);
    QFETCH(QString, name);
    const QString before = QDir(root.path("/norv/datafs/external")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',');
    QVERIFY(command(":STOR:WR", {project, name}).startsWith("Parser Error: "));
    QTest::qWait(1200); // two cycles: nothing is written
    QCOMPARE(QDir(root.path("/norv/datafs/external")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(','), before);
    QCOMPARE(QDir(root.path("/norv/datafs/external/storage/Proj1")).entryList({"*.mppow"}, QDir::Files).size(), 1);
}

void tst_MeasMultiPower::handOver_withAnotherMpoProgram()
{
    light(SetPowers);
    // another group's change while this program holds the hardware: it answers at once
    standIn.call("/SHRD_RSC", "setValue", {"HW_METER", QVariant::fromValue(QDBusVariant(QString("xgpon")))});
    QElapsedTimer answered;
    answered.start();
    QCOMPARE(get("/APP_ID").toString(), QString("MPOPOW"));
    QVERIFY(answered.elapsed() < 2000);
    QVERIFY(get("/MEAS_ACT").toBool());
    // made visible while it holds the hardware: it does not ask for it again
    standIn.clearCalls();
    standIn.call("/APP_ID_VSBL", "setValue", {"MPOPOW"});
    QTest::qWait(500);
    QVERIFY2(standIn.callsMatching("/SHRD_RSC setValue").isEmpty(), qPrintable(standIn.calls().join('\n')));

    // the system names another MPO program: the MCU is suspended, the holder freed
    setShared("mfspol");
    QVERIFY(waitFor([this] { return !get("/MEAS_ACT").toBool(); }));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").contains(" holder= "));
    QCOMPARE(get("/POW_DBM_WLEN1", "getResultStatus").toInt(), 0);
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set holder mfspol"), QString("OK"));

    // named again while the other still holds it: the meter waits for the release
    // (from a thread of its own: the meter does not answer the bus while it waits)
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        KernelDriverSimulator::control("mtv410_drv set holder");
    });
    setShared("mpopow");
    release.join();
    QVERIFY(waitFor([this] { return get("/MEAS_ACT").toBool(); }));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").contains(" holder=mpopow "));
    QVERIFY(waitForValues("/POW_DBM_WLEN1", shown(), 0.03));

    // a holder that never lets go: after the bound of the wait the meter takes the hardware as
    // the system process decided
    setShared("mfspol");
    QVERIFY(waitFor([this] { return !get("/MEAS_ACT").toBool(); }));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set holder mfspol"), QString("OK"));
    setShared("mpopow");
    QVERIFY(waitFor([this] { return get("/MEAS_ACT").toBool(); }));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").contains(" holder=mpopow "));

    // given away again; made visible, the meter claims the hardware and takes it
    setShared("mfspol");
    QVERIFY(waitFor([this] { return !get("/MEAS_ACT").toBool(); }));
    standIn.call("/APP_ID_VSBL", "setValue", {"mpopow"});
    QVERIFY(waitFor([this] { return get("/MEAS_ACT").toBool(); }));
    QCOMPARE(standIn.call("/SHRD_RSC", "getValue", {"MTV_410"}).toString(), QString("mpopow"));
}

void tst_MeasMultiPower::killedStore_wholeOrAbsent_data()
{
    QTest::addColumn<QString>("step"); // where the program is stopped and killed
    QTest::addColumn<bool>("whole");   // the result there after the restart (else absent)
    QTest::newRow("header written") << "result header" << false;
    QTest::newRow("file written") << "set file 1" << true;
}

// The MPO power meter killed in the middle of a store of its result file and at the end of it.
void tst_MeasMultiPower::killedStore_wholeOrAbsent()
{
    QFETCH(QString, step);
    QFETCH(bool, whole);
    // The stored results listed are those of the current project, read at the start.
    standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    MeasProcessTest::KilledStore store;
    store.service = "com.norv.wyx.app.mpopow";
    store.project = root.path("/norv/datafs/external/storage/Proj1");
    store.process = &process;
    store.standIn = &standIn;
    store.restart = [this](const QString &stopAt) {
        process.kill();
        process.waitForFinished(5000);
        process.setProcessEnvironment(StoreKill::stoppingAt(stopAt));
        const bool started = MeasProcessTest::startProgram(process, "MeasMultiPower")
                             && MeasProcessTest::waitUntilRunning("com.norv.wyx.app.mpopow");
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        return started;
    };
    // Restarted, the meter measures once the system names it for the MPO hardware again.
    store.ready = [this] {
        setShared("mpopow");
        return waitFor([this] { return get("/MEAS_ACT").toBool() && get("/STOR_AVLB").toBool(); });
    };
    MeasProcessTest::killedStoreCheck(store, ".mppow", 1, step, whole);
}

QTEST_GUILESS_MAIN(tst_MeasMultiPower)
#include "tst_measmultipower.moc"
