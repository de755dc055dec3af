#include "devdatamgrlaser.h"
#include "devdatamgrreturnloss.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"
#include "resultfilecheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <cmath>

namespace {
const QString Service = QStringLiteral("com.norv.wyx.app.returnloss");
const QString UserCalFile = QStringLiteral("/norv/calibfs/userCalReflect.cfg");
// The seeded head: lasers of -3 dBm, a coupler returning -60 dB and a termination reflector
// whose factor makes the factory termination power (-10.5 dBm) what the head measures on it.
const double ReflectorFactor = std::pow(10.0, -0.75) - 1e-6;
const double FactoryTermination = -10.5;

double watts(double dbm)
{
    return std::pow(10.0, dbm / 10.0) * 0.001;
}

// The return loss by its formula from the reflected power, the reference and termination powers.
double returnLoss(double reading, double reference, double termination)
{
    return -10.0 * std::log10(ReflectorFactor * (watts(reading) - watts(reference))
                              / (watts(termination) - watts(reference)));
}
}

// The return-loss meter as a real process on the test's bus, with the simulated kernel drivers,
// the system stand-in and the MCU peer whose optics are a return-loss head: the light the
// fiber end reflects back into the port is what it measures.
class tst_MeasReflect : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasReflect()
        : MeasProcessFixture("returnloss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void components_fromDeviceData();
    void laserOff_invalidatesResults();
    void referencing_averagesReplies4To13();
    void returnLoss_followsTheFiberEnd_data();
    void returnLoss_followsTheFiberEnd();
    void passFail_atTheThreshold();
    void edgesOfTheRange_data();
    void edgesOfTheRange();
    void strongReflection_storedAsUnderRange();
    void userCalSave_refusesBadValues_data();
    void userCalSave_refusesBadValues();
    void userCalSave_writesTheFileAndIsUsedWhenEnabled();
    void store_onePerSelectedWavelength();
    void darkOffsetFailure_measuringGoesOn_data();
    void darkOffsetFailure_measuringGoesOn();
    void wrongReplySize_keepsTheResults();
    void killedStore_wholeOrAbsent_data();
    void killedStore_wholeOrAbsent();

private:
    QVariantList comp(const QString &path) const { return get(path, "getValueComp").toList(); }
    double value(const QString &path) const { return get(path, "getValue").toDouble(); }
    int count(const char *prefix) const
    {
        int n = 0;
        for (const QByteArray &line : peer.receivedLines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    RemoteCommandInterface *remote = nullptr;
    // Scripted answers: referencing replies by their number, a failing zeroing, short replies.
    std::atomic<int> referencingReply{-1};
    std::atomic<int> darkOffsetMode{0};
    std::atomic<bool> shortReplies{false};
};

void tst_MeasReflect::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                    "ubi2:data 100000 1000 99000 1% /norv/datafs\n");
    MeasProcessTest::seedTwoLaserSource(FactoryTermination, -1.5, 0);
    DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
    laser.setValue("mtOut1", 0);
    MeasProcessTest::seedMeterCalibration();
    {
        DevDataMgrReturnLoss head("/norv/calibfs/ConfigFile_returnloss.dat");
        head.setValue("measUpdTime", 350);
        head.setValue("serMAT", 0);
        head.setValue("refRFLT", ReflectorFactor);
        head.setValue("powValMax", 10.0);
        head.setValue("powValMin", -70.0);
    }
    optics.setReturnLossHead(true);
    QVERIFY(startSystem("4820/0815"));
    peer.setResponder([this](const QByteArray &line, QByteArray &answer) {
        if (line.startsWith("D1M") && shortReplies) {
            answer = McuPeer::answerFor(line, {1, 1, 1000}, 4);
            return true;
        }
        if (line.startsWith("D1M") && referencingReply >= 0) {
            const int n = ++referencingReply;
            const int adc = n >= 4 && n <= 13 ? 1000 : 100;
            answer = McuPeer::answerFor(line, {1, 1, adc, 1, 1, adc, 1, 1, 1, 1, 1, 1}, 4);
            return true;
        }
        if (line.startsWith("P1D") && darkOffsetMode == 1) {
            answer = McuPeer::answerFor(line, {7}, 2, false);
            return true;
        }
        if (line.startsWith("P1D") && darkOffsetMode == 2) {
            answer.clear(); // the answer is lost
            return true;
        }
        return optics.respond(line, answer);
    });
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasReflect"));
    remote = new RemoteCommandInterface(Service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
}

void tst_MeasReflect::cleanupTestCase()
{
    delete remote;
    MeasProcessTest::stopProgram(process);
}

void tst_MeasReflect::components_fromDeviceData()
{
    QCOMPARE(list("/SOUR_WLEN"), (QVariantList{1310, 1550}));
    QCOMPARE(list("/SOUR_ENAB_WLEN"), (QVariantList{true, true}));
    QCOMPARE(get("/SOUR_NAME_OUTP1", "getValue").toString(), QString("SM"));
    QCOMPARE(get("/SOUR_NAME_OUTP2", "getValue").toString(), QString("-"));
    QCOMPARE(get("/SENS_WLEN_TBL_REF", "getAllKeys").toStringList(), (QStringList{"1310", "1550"}));
    QCOMPARE(value("/SENS_POW_REF_WLEN1"), -60.0);
    QCOMPARE(get("/SENS_WLEN_TBL_REF", "getValue", {"1310"}).toDouble(), -60.0);
    QCOMPARE(get("/SENS_THRS_PASS_WLEN1", "getMaxValue").toDouble(), 70.0);
    // serMAT 0 with 350 ms: a fifth of the interval
    QCOMPARE(get("/DEV_DATA_SER_MODE_ACT_TIME", "getValue").toInt(), 0);
    QVERIFY(peer.receivedLines().contains("T1T4001,46"));
    QCOMPARE(list("/CAL_VAL_WLEN"), (QVariantList{FactoryTermination, FactoryTermination}));
    // a new instrument: the user-calibration file with the output maxima, no calibration yet
    QVERIFY(!get("/USER_CAL_AVBL", "getValue").toBool());
    QCOMPARE(QString::fromUtf8(root.readFile(UserCalFile)).split('\n', Qt::SkipEmptyParts),
             (QStringList{"1.00", "false", "-1.5", "-1.5", "0", "0"}));
    QVERIFY(KernelDriverSimulator::control("kvx410_drv state").startsWith("holder=returnloss "));
}

void tst_MeasReflect::laserOff_invalidatesResults()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    for (const char *path : {"/POW_DBM_WLEN1", "/POW_DB_WLEN2", "/POW_WATT_WLEN1", "/POW_THRS_EVAL_WLEN2"})
        QCOMPARE(comp(path).value(path == QLatin1String("/POW_THRS_EVAL_WLEN2") ? 2 : 1).toInt(), 0);
    QCOMPARE(count("D1M"), 0);
    QCOMPARE(optics.litCount(), 0);
}

void tst_MeasReflect::referencing_averagesReplies4To13()
{
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn() && comp("/POW_DBM_WLEN1").value(1).toInt() != 0; }));
    referencingReply = 0;
    bool ok = false;
    QCOMPARE(remote->executeCommand(":SENS:ABS:TO:REF", {}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); }, 30000));
    const int replies = referencingReply;
    referencingReply = -1;
    QVERIFY(replies >= 14);
    // replies 4 to 13 read 1000 counts, the others 100: only the ten are in the reference
    QVERIFY2(qAbs(value("/SENS_POW_REF_WLEN1") - (-40.0)) < 1e-9, qPrintable(QString::number(value("/SENS_POW_REF_WLEN1"))));
    QVERIFY(qAbs(value("/SENS_POW_REF_WLEN2") - (-40.0)) < 1e-9);
    QCOMPARE(value("/SENS_POW_REF_WLEN3"), 0.0);
    QVERIFY(qAbs(get("/SENS_WLEN_TBL_REF", "getValue", {"1550"}).toDouble() - (-40.0)) < 1e-9);

    // the reference of the model: the coupler's own reflection with a reflection-free end
    optics.setFiberEndReflectanceDb(-std::numeric_limits<double>::infinity());
    QVERIFY(remote->executeCommand(":SENS:ABS:TO:REF", {}, &ok).isEmpty());
    QVERIFY(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); }, 30000));
    QVERIFY(qAbs(value("/SENS_POW_REF_WLEN1") - (10.0 * std::log10(5.0) - 70.0)) < 0.01);
}

void tst_MeasReflect::returnLoss_followsTheFiberEnd_data()
{
    QTest::addColumn<double>("reflectance");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("open connector") << -14.7 << 0.02;
    QTest::newRow("-25 dB") << -25.0 << 0.02;
    QTest::newRow("-35 dB") << -35.0 << 0.05;
    // reflected powers below -40 dBm: averaged over six cycles, coarse ADC counts near the floor
    QTest::newRow("-45 dB") << -45.0 << 0.1;
    QTest::newRow("-52 dB") << -52.0 << 0.3;
}

void tst_MeasReflect::returnLoss_followsTheFiberEnd()
{
    QFETCH(double, reflectance);
    QFETCH(double, tolerance);
    optics.setFiberEndReflectanceDb(reflectance);
    QVERIFY2(waitFor([&] { return qAbs(value("/POW_DB_WLEN1") + reflectance) < tolerance
                                  && qAbs(value("/POW_DB_WLEN2") + reflectance) < tolerance; }, 15000),
             qPrintable(QString::number(value("/POW_DB_WLEN1"))));
    // once six equal readings fill the average, the result is the formula's on the reading
    QTest::qWait(7 * 350);
    const double reading = value("/POW_DBM_WLEN1");
    const double reference = value("/SENS_POW_REF_WLEN1");
    QVERIFY2(qAbs(value("/POW_DB_WLEN1") - returnLoss(reading, reference, FactoryTermination)) < 1e-6,
             qPrintable(QString("%1 vs %2").arg(value("/POW_DB_WLEN1")).arg(returnLoss(reading, reference, FactoryTermination))));
    QCOMPARE(comp("/POW_DB_WLEN1").value(1).toInt(), 1);
    QVERIFY(qAbs(value("/POW_WATT_WLEN1") - watts(reading)) < 1e-6 * watts(reading));
}

void tst_MeasReflect::passFail_atTheThreshold()
{
    optics.setFiberEndReflectanceDb(-14.7);
    QVERIFY(waitFor([this] { return qAbs(value("/POW_DB_WLEN1") - 14.7) < 0.02; }));
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {14.0}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {20.0}).toBool());
    QVERIFY(waitFor([this] { return comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "PASS"
                                 && comp("/POW_THRS_EVAL_WLEN2").value(1).toString() == "FAIL"; }));
    // the limit table follows the thresholds, and back
    QCOMPARE(get("/SENS_WLEN_TBL_LMT", "getValue", {"1550"}).toDouble(), 20.0);
    QVERIFY(get("/SENS_WLEN_TBL_LMT", "setValue", {"1310", QVariant::fromValue(QDBusVariant(15.0))}).toBool());
    QVERIFY(waitFor([this] { return value("/SENS_THRS_PASS_WLEN1") == 15.0; }));
    QVERIFY(waitFor([this] { return comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "FAIL"; }));
}

void tst_MeasReflect::edgesOfTheRange_data()
{
    QTest::addColumn<double>("reflectance");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("verdict");
    const int in = 1, under = 2, over = 3;
    // the termination reflector is -7.5 dB: a stronger reflection is more than the head can tell
    QTest::newRow("-7.6 dB, just weaker than the reflector") << -7.6 << 35.0 << in << "FAIL";
    QTest::newRow("-7.6 dB against 5 dB") << -7.6 << 5.0 << in << "PASS";
    QTest::newRow("-7.4 dB, just stronger than the reflector") << -7.4 << 35.0 << under << "FAIL";
    QTest::newRow("-7.4 dB against 5 dB") << -7.4 << 5.0 << under << "FAIL";
    QTest::newRow("-5 dB") << -5.0 << 35.0 << under << "FAIL";
    QTest::newRow("-2 dB against 0 dB") << -2.0 << 0.0 << under << "FAIL";
    // below the coupler's own reflection: beyond the head's range on the high side
    QTest::newRow("-72 dB") << -72.0 << 35.0 << over << "PASS";
}

// The return loss at the edges of what the head can tell, on both wavelengths: the status the
// screen and the stored results show, and the verdict.
void tst_MeasReflect::edgesOfTheRange()
{
    QFETCH(double, reflectance);
    QFETCH(double, threshold);
    QFETCH(int, status);
    QFETCH(QString, verdict);
    const int in = 1, over = 3;
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {threshold}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {threshold}).toBool());
    optics.setFiberEndReflectanceDb(reflectance);
    // within and under the range the figure is the return loss itself
    const auto reached = [&](int n) {
        const QString db = QStringLiteral("/POW_DB_WLEN%1").arg(n);
        const QString eval = QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n);
        const bool figure = status == over ? value(db) > 60.0 : qAbs(value(db) + reflectance) < 0.02;
        return figure && comp(db).value(1).toInt() == status && comp(eval).value(1).toString() == verdict
            && comp(eval).value(2).toInt() == in;
    };
    QVERIFY2(waitFor([&] { return reached(1) && reached(2); }, 15000),
             qPrintable(QString("%1 status %2, %3").arg(value("/POW_DB_WLEN1")).arg(comp("/POW_DB_WLEN1").value(1).toInt())
                            .arg(comp("/POW_THRS_EVAL_WLEN1").value(1).toString())));
}

// A stored result of a reflection stronger than the reflector says under range and FAIL.
void tst_MeasReflect::strongReflection_storedAsUnderRange()
{
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {0.0}).toBool());
    optics.setFiberEndReflectanceDb(-5.0);
    QVERIFY(waitFor([this] { return comp("/POW_DB_WLEN1").value(1).toInt() == 2
                                 && comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "FAIL"; }));
    bool ok = false;
    QCOMPARE(remote->executeCommand(":STOR:WR", {"Proj1", "Strong"}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([&] { return QFile::exists(root.path("/norv/datafs/external/storage/Proj1/Strong.000001.krv"))
                                 && !get("/STOR_WR_BUSY", "getValue").toBool(); }));
    const QString stored = remote->executeCommand(":STOR:RD?", {"Proj1", "Strong", "000001"}, &ok);
    QVERIFY(ok);
    const QRegularExpressionMatch db = QRegularExpression(";/POW_DB_WLEN,([^,;]+),2,").match(stored);
    QVERIFY2(db.hasMatch() && qAbs(db.captured(1).toDouble() - 5.0) < 0.02, qPrintable(stored));
    QVERIFY2(stored.contains(";/POW_THRS_EVAL_WLEN,1,FAIL,1,"), qPrintable(stored));
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {15.0}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {20.0}).toBool());
}

void tst_MeasReflect::userCalSave_refusesBadValues_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::newRow("nan") << QStringList{"nan", "-21", "-22", "-23"};
    QTest::newRow("inf") << QStringList{"-20", "inf", "-22", "-23"};
    QTest::newRow("-inf") << QStringList{"-20", "-21", "-inf", "-23"};
    QTest::newRow("huge") << QStringList{"-20", "-21", "-22", "1e308"};
    QTest::newRow("below the meter") << QStringList{"-20", "-21", "-22", "-1e6"};
    QTest::newRow("comma") << QStringList{"-20,5", "-21", "-22", "-23"};
    QTest::newRow("line break") << QStringList{"-20\ntrue", "-21", "-22", "-23"};
    QTest::newRow("text") << QStringList{"-20", "abc", "-22", "-23"};
}

void tst_MeasReflect::userCalSave_refusesBadValues()
{
    QFETCH(QStringList, params);
    const QByteArray before = root.readFile(UserCalFile);
    bool ok = true;
    remote->executeCommand(":USER:CAL:SAVE", params, &ok);
    QVERIFY(!ok);
    QCOMPARE(root.readFile(UserCalFile), before);
    QVERIFY(!get("/USER_CAL_AVBL", "getValue").toBool());
}

void tst_MeasReflect::userCalSave_writesTheFileAndIsUsedWhenEnabled()
{
    // enabled without a stored calibration: the factory values stay
    QVERIFY(get("/USER_CAL_ENAB", "setValue", {true}).toBool());
    QCOMPARE(list("/CAL_VAL_WLEN"), (QVariantList{FactoryTermination, FactoryTermination}));

    bool ok = false;
    QCOMPARE(remote->executeCommand(":USER:CAL:SAVE", {"-20", "-21", "-22", "-23"}, &ok), QString());
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(root.readFile(UserCalFile)).split('\n', Qt::SkipEmptyParts),
             (QStringList{"1.00", "true", "-20", "-21", "-22", "-23"}));
    QVERIFY(get("/USER_CAL_AVBL", "getValue").toBool());
    QCOMPARE(list("/USER_CAL_VAL_WLEN"), (QVariantList{-20.0, -21.0, -22.0, -23.0}));
    QCOMPARE(list("/CAL_VAL_WLEN"), (QVariantList{-20.0, -21.0}));
    // the dB results use the user's termination power at once
    optics.setFiberEndReflectanceDb(-25.0);
    QVERIFY(waitFor([this] {
        const double reading = value("/POW_DBM_WLEN2");
        return qAbs(value("/POW_DB_WLEN2") - returnLoss(reading, value("/SENS_POW_REF_WLEN2"), -21.0)) < 1e-6;
    }));
    // and the factory ones again when it is switched off
    QVERIFY(get("/USER_CAL_ENAB", "setValue", {false}).toBool());
    QVERIFY(waitFor([this] { return list("/CAL_VAL_WLEN") == (QVariantList{FactoryTermination, FactoryTermination}); }));
    QVERIFY(waitFor([this] { return qAbs(value("/POW_DB_WLEN1") - 25.0) < 0.02; }));
    QVERIFY(get("/USER_CAL_ENAB", "setValue", {true}).toBool());
}

void tst_MeasReflect::store_onePerSelectedWavelength()
{
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 0, 0}).toBool());
    QVERIFY(waitFor([this] { return list("/SOUR_ENAB_WLEN") == (QVariantList{false, true}); }));
    QVERIFY(root.writeFile("/norv/datafs/external/storage/Proj1/Conn3.000041.krv", "old\n"));
    bool ok = false;
    QCOMPARE(remote->executeCommand(":STOR:WR", {"Proj1", "Conn3"}, &ok), QString());
    QVERIFY(ok);
    const QString file = "/norv/datafs/external/storage/Proj1/Conn3.000042.krv";
    QVERIFY(waitFor([&] { return QFile::exists(root.path(file)) && !get("/STOR_WR_BUSY", "getValue").toBool(); }));
    QVERIFY(!QFile::exists(root.path("/norv/datafs/external/storage/Proj1/Conn3.000043.krv")));
    const QStringList lines = QString::fromUtf8(root.readFile(file)).split('\n');
    const int body = lines.indexOf("WLENSUFFIX");
    QVERIFY(body > 0);
    QCOMPARE(lines.mid(body, 10), (QStringList{"WLENSUFFIX", "2", "/SENS_WLEN", "1550", "/SENS_MEAS_MODE", "Relative",
                                               "/SENS_POW_REF_WLEN", lines.at(body + 7), "/USER_CAL_ENAB", "1"}));
    QCOMPARE(lines.at(body + 10), QString("/SENS_THRS_PASS_WLEN"));
    QCOMPARE(lines.at(body + 11), QString("20"));
    QCOMPARE(lines.at(body + 12), QString("/POW_DBM_WLEN"));
    QCOMPARE(lines.at(body + 13).split(',').size(), 3);
    QCOMPARE(lines.at(body + 18), QString("/POW_THRS_EVAL_WLEN"));
    QVERIFY(lines.at(body + 19).startsWith("0,PASS,1,") || lines.at(body + 19).startsWith("1,FAIL,1,"));
    // One verdict: the header's test result is the wavelength's evaluation.
    const QString mismatch = ResultFileCheck::verdictMismatch(lines, "/POW_THRS_EVAL_WLEN");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QString stored = remote->executeCommand(":STOR:RD?", {"Proj1", "Conn3", "000042"}, &ok);
    QVERIFY(ok);
    QVERIFY(stored.contains("1550"));
    QVERIFY(get("/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 0}).toBool());
}

void tst_MeasReflect::darkOffsetFailure_measuringGoesOn_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("refused") << 1;
    QTest::newRow("lost") << 2;
}

// A zeroing whose answer is refused or never comes: measuring goes on and the zeroing is asked
// for again (the two unused positions are dark, so every cycle has low power).
void tst_MeasReflect::darkOffsetFailure_measuringGoesOn()
{
    QFETCH(int, mode);
    darkOffsetMode = mode;
    const int before = count("P1D");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(Service, "/RETURNLOSS_OBJECT", QString(), "setAutoZeroFlag"), QDBus::Block, 5000);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QVERIFY(waitFor([&] { return count("P1D") >= before + 2; }, 30000));
    darkOffsetMode = 0;
    const int cycles = count("D1M");
    QVERIFY(waitFor([&] { return count("D1M") > cycles + 2; }, 20000));
    QCOMPARE(comp("/POW_DBM_WLEN1").value(1).toInt(), 1);
}

void tst_MeasReflect::wrongReplySize_keepsTheResults()
{
    QVERIFY(waitFor([this] { return comp("/POW_DB_WLEN1").value(1).toInt() == 1; }));
    const QVariantList adc = list("/RANG_ADC_VAL");
    shortReplies = true;
    const int cycles = count("D1M");
    QVERIFY(waitFor([&] { return count("D1M") > cycles + 3; }));
    QCOMPARE(list("/RANG_ADC_VAL"), adc);
    QCOMPARE(comp("/POW_DB_WLEN1").value(1).toInt(), 1);
    shortReplies = false;
}

void tst_MeasReflect::killedStore_wholeOrAbsent_data()
{
    QTest::addColumn<QString>("step"); // where the program is stopped and killed
    QTest::addColumn<bool>("whole");   // the result there after the restart (else absent)
    QTest::newRow("header of the first file") << "result header" << false;
    QTest::newRow("1 of 2 files") << "set file 1" << false;
    QTest::newRow("2 of 2 files") << "set file 2" << true;
}

// The return-loss meter killed at a step of a store of its two wavelengths' files.
void tst_MeasReflect::killedStore_wholeOrAbsent()
{
    QFETCH(QString, step);
    QFETCH(bool, whole);
    killedStoreCheck("MeasReflect", ".krv", 2, step, whole);
}

QTEST_GUILESS_MAIN(tst_MeasReflect)
#include "tst_measreflect.moc"
