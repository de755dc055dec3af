#include "devdatamgrlaser.h"
#include "devdatamgrloss.h"
#include "measprocessfixture.h"
#include "remotecommandinterface.h"
#include "resultfilecheck.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cmath>

const QString Service = QStringLiteral("com.norv.wyx.app.loss");

// The loss meter as a real process on the test's bus, with the simulated kernel drivers, the
// system stand-in and the MCU peer with its optics model in this process: the light the loss
// meter's own source sends through the simulated fiber is what it measures.
class tst_MeasLoss : public QObject, public MeasProcessFixture
{
    Q_OBJECT

public:
    tst_MeasLoss()
        : MeasProcessFixture("loss")
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void components_fromDeviceData();
    void laserOff_invalidatesResults();
    void referencing_thenLossFollowsTheFiber();
    void referencing_averagesTheFirstSamplesRangeOnly();
    void passFail_againstThreshold();
    void store_writesOneFilePerWavelength();
    void darkOffsetFailure_measuringGoesOnAndRetries_data();
    void darkOffsetFailure_measuringGoesOnAndRetries();
    void commands_refusedWhereTheyDoNotApply();
    void killedStore_wholeOrAbsent_data();
    void killedStore_wholeOrAbsent();

private:
    QVariantList comp(const QString &path) const { return get(path, "getValueComp").toList(); }
    static void seedDeviceData();

    RemoteCommandInterface *remote = nullptr;
    // The dark-offset answer: 0 as the MCU gives it, 1 refused, 2 lost.
    std::atomic<int> darkOffsetMode{0};
    // While >= 0: the loss sequence's answers after that many are given in range 2 at a tenth of
    // the ADC value (a meter that changed its range).
    std::atomic<int> rangeStepAfter{-1};
    std::atomic<int> lossAnswers{0};
};

void tst_MeasLoss::seedDeviceData()
{
    MeasProcessTest::seedTwoLaserSource(-10.5, -1.5, 0);
    DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
    laser.setValue("wlOut1", 3);
    laser.setValue("mtOut1", 0);
    laser.setValue("hpW1", 1);
    laser.setValue("hpW2", 2);
    MeasProcessTest::seedMeterCalibration();
    DevDataMgrLoss loss("/norv/calibfs/ConfigFile_loss.dat");
    loss.setValue("measUpdTime", 300);
}

void tst_MeasLoss::initTestCase()
{
    QVERIFY(prepareInstrument("41, 4820"));
    stubs.add("df", "Filesystem 1K-blocks Used Available Use% Mounted on\n"
                    "ubi2:data 100000 1000 99000 1% /norv/datafs\n");
    seedDeviceData();
    QVERIFY(startSystem("4820/0815"));
    peer.setResponder([this](const QByteArray &line, QByteArray &answer) {
        if (darkOffsetMode == 1 && line.startsWith("P1D")) {
            answer = McuPeer::answerFor(line, {7}, 2, false);
            return true;
        }
        if (darkOffsetMode == 2 && line.startsWith("P1D")) {
            answer.clear(); // the answer is lost
            return true;
        }
        if (rangeStepAfter >= 0 && line.startsWith("D1M") && ++lossAnswers > rangeStepAfter) {
            QVector<int> words;
            for (int n = 0; n < OpticsModel::Lasers; ++n)
                words << 1 << 2 << OpticsModel::adcForDbm(optics.receivedDbm(n)) / 10;
            answer = McuPeer::answerFor(line, words, 4);
            return true;
        }
        return optics.respond(line, answer);
    });
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QVERIFY(startProgram("MeasAttenuation"));
    remote = new RemoteCommandInterface(Service, "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
}

void tst_MeasLoss::cleanupTestCase()
{
    delete remote;
    MeasProcessTest::stopProgram(process);
}

void tst_MeasLoss::components_fromDeviceData()
{
    QCOMPARE(get("/SOUR_WLEN", "getValue", {0, -1}).toList(), (QVariantList{1310, 1550}));
    QCOMPARE(get("/SOUR_ENAB_WLEN", "getValue", {0, -1}).toList(), (QVariantList{true, true}));
    QCOMPARE(get("/SOUR_WLEN_NUMB", "getValue").toInt(), 2);
    QCOMPARE(get("/SOUR_NAME_OUTP1", "getValue").toString(), QString("SM"));
    QCOMPARE(get("/SOUR_NAME_OUTP2", "getValue").toString(), QString("-"));
    QCOMPARE(get("/SENS_POW_REF_WLEN1", "getMinValue").toDouble(), -70.0);
    QCOMPARE(get("/SENS_THRS_PASS_WLEN4", "getMaxValue").toDouble(), 80.0);
    // fractional source power limits are kept
    QCOMPARE(get("/SOUR_POW_WLEN1", "getMinValue").toDouble(), -10.5);
    QCOMPARE(get("/SOUR_POW_WLEN2", "getValue").toDouble(), -1.5);
    QCOMPARE(get("/SENS_WLEN_TBL", "getAllKeys").toStringList(), (QStringList{"1310", "1550"}));
    QCOMPARE(get("/DEV_DATA_SER_MODE_ACT_TIME", "getValue").toInt(), 50);
    QVERIFY(!get("/AUTO_LMBD", "setValue", {false}).toBool());
    QVERIFY(KernelDriverSimulator::control("kvx410_drv state").startsWith("holder=loss "));
}

void tst_MeasLoss::laserOff_invalidatesResults()
{
    QVERIFY(waitFor([this] { return get("/MEAS_ACT", "getValue").toBool(); }));
    QCOMPARE(comp("/POW_DBM_WLEN1").value(1).toInt(), 0);
    QCOMPARE(comp("/POW_THRS_EVAL_WLEN2").value(2).toInt(), 0);
    QVERIFY(!optics.sequenceOn());
    QVERIFY(get("/MCU_TEMP", "getValue").toDouble() > 30.0);
}

void tst_MeasLoss::referencing_thenLossFollowsTheFiber()
{
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    QVERIFY(waitFor([this] { return comp("/POW_DBM_WLEN1").value(1).toInt() == 1; }));
    QVERIFY(qAbs(get("/POW_DBM_WLEN1", "getValue").toDouble() - (-3.0)) < 0.01);

    bool ok = false;
    QCOMPARE(remote->executeCommand(":SENS:ABS:TO:REF", {}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool());
    QVERIFY(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); }, 20000));
    QVERIFY(qAbs(get("/SENS_POW_REF_WLEN1", "getValue").toDouble() - (-3.0)) < 0.01);
    QVERIFY(qAbs(get("/SENS_POW_REF_WLEN2", "getValue").toDouble() - (-3.0)) < 0.01);
    QCOMPARE(get("/SENS_POW_REF_WLEN3", "getValue").toDouble(), 0.0);
    // the table follows the reference
    QVERIFY(qAbs(get("/SENS_WLEN_TBL_REF", "getValue", {"1310"}).toDouble() - (-3.0)) < 0.01);

    for (double attenuation : {6.5, 17.25}) {
        optics.setAttenuationDb(attenuation);
        QVERIFY2(waitFor([&] { return qAbs(get("/POW_DB_WLEN1", "getValue").toDouble() - attenuation) < 0.015; }),
                 qPrintable(QString::number(get("/POW_DB_WLEN1", "getValue").toDouble())));
        QVERIFY(qAbs(get("/POW_DB_WLEN2", "getValue").toDouble() - attenuation) < 0.015);
        const double watts = get("/POW_WATT_WLEN1", "getValue").toDouble();
        QVERIFY(qAbs(watts - 0.001 * std::pow(10.0, (-3.0 - attenuation) / 10.0)) < 1e-3 * watts);
    }
}

// The reference averages only the samples in the range of the first one taken: the answers of
// the meter after it changed its range (a tenth of the ADC value in range 2) are left out.
void tst_MeasLoss::referencing_averagesTheFirstSamplesRangeOnly()
{
    optics.setAttenuationDb(0.0);
    QVERIFY(waitFor([this] { return qAbs(get("/POW_DBM_WLEN1", "getValue").toDouble() - (-3.0)) < 0.01; }));
    // Referencing skips the first three of its 14 answers and takes the fourth as it is; counted
    // from the command's return, answers 1 to 6 stay in range 1, the rest come in range 2.
    auto restore = qScopeGuard([this] { rangeStepAfter = -1; });
    bool ok = false;
    QCOMPARE(remote->executeCommand(":SENS:ABS:TO:REF", {}, &ok), QString());
    QVERIFY(ok);
    lossAnswers = 0;
    rangeStepAfter = 6;
    QVERIFY(waitFor([this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); }, 20000));
    QVERIFY(lossAnswers > 6); // the meter's range changed during the referencing
    for (const char *path : {"/SENS_POW_REF_WLEN1", "/SENS_POW_REF_WLEN2"})
        QVERIFY2(qAbs(get(path, "getValue").toDouble() - (-3.0)) < 0.01,
                 qPrintable(QString("%1 %2").arg(path).arg(get(path, "getValue").toDouble())));
}

void tst_MeasLoss::passFail_againstThreshold()
{
    optics.setAttenuationDb(6.5);
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {5.0}).toBool());
    QVERIFY(get("/SENS_THRS_PASS_WLEN2", "setValue", {8.0}).toBool());
    QVERIFY(waitFor([this] { return comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "FAIL"
                                 && comp("/POW_THRS_EVAL_WLEN2").value(1).toString() == "PASS"; }));
    // the limit table follows the threshold, and back
    QCOMPARE(get("/SENS_WLEN_TBL_LMT", "getValue", {"1310"}).toDouble(), 5.0);
    QVERIFY(get("/SENS_WLEN_TBL_LMT", "setValue", {"1550", QVariant::fromValue(QDBusVariant(3.25))}).toBool());
    QVERIFY(waitFor([this] { return get("/SENS_THRS_PASS_WLEN2", "getValue").toDouble() == 3.25; }));
    QVERIFY(waitFor([this] { return comp("/POW_THRS_EVAL_WLEN2").value(1).toString() == "FAIL"; }));

    // A loss equal to its threshold fails (the simulated fiber gives the same loss every cycle).
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {8.0}).toBool());
    QVERIFY(waitFor([this] { return comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "PASS"; }));
    const double loss = get("/POW_DB_WLEN1", "getValue").toDouble();
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {loss}).toBool());
    QCOMPARE(get("/SENS_THRS_PASS_WLEN1", "getValue").toDouble(), loss);
    QVERIFY2(waitFor([&] {
                 return comp("/POW_THRS_EVAL_WLEN1").value(1).toString() == "FAIL"
                        && get("/POW_DB_WLEN1", "getValue").toDouble() == loss;
             }),
             qPrintable(QString("%1 against %2: %3").arg(get("/POW_DB_WLEN1", "getValue").toDouble(), 0, 'g', 17)
                            .arg(loss, 0, 'g', 17).arg(comp("/POW_THRS_EVAL_WLEN1").value(1).toString())));
    QVERIFY(get("/SENS_THRS_PASS_WLEN1", "setValue", {5.0}).toBool());
}

void tst_MeasLoss::store_writesOneFilePerWavelength()
{
    QVERIFY(root.writeFile("/norv/datafs/external/storage/Proj1/Fiber7.000041.ktv", "old\n"));
    bool ok = false;
    QCOMPARE(remote->executeCommand(":STOR:WR", {"Proj1", "Fiber7"}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] {
        return QFile::exists(root.path("/norv/datafs/external/storage/Proj1/Fiber7.000043.ktv"))
            && !get("/STOR_WR_BUSY", "getValue").toBool();
    }));
    const QStringList first = QString::fromUtf8(root.readFile("/norv/datafs/external/storage/Proj1/Fiber7.000042.ktv"))
                                  .split('\n');
    const int body = first.indexOf("WLENSUFFIX");
    QVERIFY(body > 0);
    QCOMPARE(first.mid(body, 6), (QStringList{"WLENSUFFIX", "1", "/SENS_WLEN", "1310", "/SENS_MEAS_MODE", "Relative"}));
    QCOMPARE(first.at(body + 8), QString("/SENS_THRS_PASS_WLEN"));
    QCOMPARE(first.at(body + 9), QString("5"));
    const QStringList dbm = first.at(body + 11).split(',');
    QCOMPARE(dbm.size(), 3);
    QCOMPARE(dbm.at(1), QString("1"));
    QCOMPARE(first.at(body + 16), QString("/POW_THRS_EVAL_WLEN"));
    QVERIFY(first.at(body + 17).startsWith("1,FAIL,1,"));
    // One verdict: the header's test result is the wavelength's evaluation.
    const QString mismatch = ResultFileCheck::verdictMismatch(first, "/POW_THRS_EVAL_WLEN");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QString second = QString::fromUtf8(root.readFile("/norv/datafs/external/storage/Proj1/Fiber7.000043.ktv"));
    QVERIFY(second.contains("WLENSUFFIX\n2\n/SENS_WLEN\n1550\n"));
    // read back through the framework
    const QString stored = remote->executeCommand(":STOR:RD?", {"Proj1", "Fiber7", "000043"}, &ok);
    QVERIFY(stored.contains("1550"));

    // immediate storing: the files wait in /var/tmp until they are renamed into the project
    QCOMPARE(remote->executeCommand(":STOR:IMM", {}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] {
        return QFile::exists(root.path("/var/tmp/loss_imm.000002.ktv")) && !get("/STOR_WR_BUSY", "getValue").toBool();
    }));
    QVERIFY(QFile::exists(root.path("/var/tmp/loss_imm.000001.ktv")));
    QCOMPARE(remote->executeCommand(":STOR:IMM:REN", {"Proj1", "Fiber8"}, &ok), QString());
    QVERIFY(ok);
    QVERIFY(waitFor([this] { return QFile::exists(root.path("/norv/datafs/external/storage/Proj1/Fiber8.000002.ktv")); }));
    QVERIFY(QString::fromUtf8(root.readFile("/norv/datafs/external/storage/Proj1/Fiber8.000002.ktv"))
                .contains("WLENSUFFIX\n2\n"));
}

void tst_MeasLoss::darkOffsetFailure_measuringGoesOnAndRetries_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("refused") << 1;
    QTest::newRow("lost") << 2;
}

// The MCU refuses the dark-offset measurement, or its answer never comes: the loss meter keeps
// measuring and tries the auto-zero again at a later dark cycle (the input of the two unused
// channels is dark).
void tst_MeasLoss::darkOffsetFailure_measuringGoesOnAndRetries()
{
    QFETCH(int, mode);
    auto count = [this](const char *prefix) {
        int n = 0;
        for (const QByteArray &line : peer.receivedLines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    };
    // The loss sequence runs with the source on.
    get("/SOUR_ENAB_LSR", "setValue", {true});
    QVERIFY(waitFor([this] { return optics.sequenceOn(); }));
    darkOffsetMode = mode;
    const int before = count("P1D");
    // the process object's own slots are also on /LOSS_OBJECT
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(Service, "/LOSS_OBJECT", QString(), "setAutoZeroFlag"), QDBus::Block, 5000);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QVERIFY(waitFor([&] { return count("P1D") >= before + 2; }, 30000));
    darkOffsetMode = 0;
    const int cycles = count("D1M");
    // (a lost answer holds the process for the MCU link's 10 s reply time first)
    QVERIFY(waitFor([&] { return count("D1M") > cycles + 2; }, 30000));
    QCOMPARE(comp("/POW_DBM_WLEN1").value(1).toInt(), 1);
}

void tst_MeasLoss::commands_refusedWhereTheyDoNotApply()
{
    bool ok = true;
    QString code;
    remote->executeCommand(":CHG:ENAB:OUTP", {"2"}, &ok, &code);
    QVERIFY(!ok); // a source with one output
    QVERIFY(get("/SOUR_ENAB_LSR", "setValue", {false}).toBool());
    QVERIFY(waitFor([this] { return !optics.sequenceOn(); }));
    ok = true;
    remote->executeCommand(":SENS:ABS:TO:REF", {}, &ok);
    QVERIFY(!ok); // no referencing without the laser
    QVERIFY(!get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool());
    QVERIFY(waitFor([this] { return comp("/POW_DB_WLEN1").value(1).toInt() == 0; }));
}

void tst_MeasLoss::killedStore_wholeOrAbsent_data()
{
    QTest::addColumn<QString>("step"); // where the program is stopped and killed
    QTest::addColumn<bool>("whole");   // the result there after the restart (else absent)
    QTest::newRow("header of the first file") << "result header" << false;
    QTest::newRow("1 of 2 files") << "set file 1" << false;
    QTest::newRow("2 of 2 files") << "set file 2" << true;
    QTest::newRow("announced") << "set announced" << true;
}

// The loss meter killed at a step of a store of its two wavelengths' files.
void tst_MeasLoss::killedStore_wholeOrAbsent()
{
    QFETCH(QString, step);
    QFETCH(bool, whole);
    killedStoreCheck("MeasAttenuation", ".ktv", 2, step, whole);
}

QTEST_GUILESS_MAIN(tst_MeasLoss)
#include "tst_measloss.moc"
