#include "bbpowfullfiber.h"
#include "remotecommandinterface.h"
#include "reportgenerator.h"
#include "resultfilecheck.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <mutex>
#include <limits>

// The broadband meter with multi-wavelength mode at the far end of a simulated fiber from the
// laser source process: two instruments, each with its own root, kernel drivers and MCU peer;
// the optics model of the meter's MCU sees the far source's lasers through the fiber.
class tst_MeasBbpowFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void components_fromDeviceData();
    void wavelengthCode_detectedAndLevelFollowsTheFiber();
    void absToRef_referencesTheMeasuredChannels();
    void wavelengthTable_badKeysRefused();
    void serialSource_followedWavelengthByWavelength();
    void store_writesOneFilePerChannel();
    void store_badNamesRefused();
    void storedResults_readBackAndReported();
    void testMode_singleMeasurementAndRawCommands();
    void unknownRangeOrShortBlock_givesNoPower();
    void deviceDataSection();
    void autoZero_runsAndLeavesTheDarkOffset();

private:
    using Instrument = MeasProcessTest::LinkedInstrument;
    QVariant get(const QString &app, const QString &path, const QString &method, const QVariantList &args = {}) const
    {
        return MeasProcessTest::call("com.norv.wyx.app." + app, path, method, args);
    }
    QVariant meter(const QString &path, const QString &method = "getValue", const QVariantList &args = {}) const
    {
        return get("bbpowfull", path, method, args);
    }
    QString command(const QString &text, const QStringList &params = {}) const
    {
        bool ok = false;
        QString error;
        RemoteCommandInterface remote("com.norv.wyx.app.bbpowfull", "/MEAS_APPL_OBJ", QDBusConnection::sessionBus());
        const QString reply = remote.executeCommand(text, params, &ok, &error);
        return ok ? reply : QStringLiteral("Parser Error: ") + error;
    }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000) const
    {
        return MeasProcessTest::waitFor(condition, timeoutMs);
    }
    double level(int channel) const { return meter(QString("/POW_DBM_WLEN%1").arg(channel)).toDouble(); }

    CommandStubs stubs;
    StandInClient standIn;
    Instrument source;
    Instrument meterUnit;
    QByteArray previousRoot;
};

void tst_MeasBbpowFull::initTestCase()
{
    previousRoot = qgetenv("INSTR_ROOT");
    stubs.add("sync");
    QVERIFY(standIn.start());
    standIn.setQuiet("/PROJ_NAME", "", "Proj1");
    standIn.setQuiet("/DEV_DATA_INST_NUMB", "", "4820/9");
    // the far source: 1310 nm only, lit, each laser with its identification tone
    QVERIFY(BbpowFullFiber::start(source, meterUnit));
}

void tst_MeasBbpowFull::cleanupTestCase()
{
    for (Instrument *instrument : {&source, &meterUnit})
        MeasProcessTest::stopProgram(instrument->process);
    if (previousRoot.isNull())
        qunsetenv("INSTR_ROOT");
    else
        qputenv("INSTR_ROOT", previousRoot);
}

void tst_MeasBbpowFull::components_fromDeviceData()
{
    QCOMPARE(meter("/SENS_WLEN_TBL", "getAllKeys").toStringList(), (QStringList{"1310", "1490", "1550"}));
    QCOMPARE(meter("/SENS_WLEN_TBL_REF", "getAllKeys").toStringList(), (QStringList{"1310", "1490", "1550"}));
    QCOMPARE(meter("/SENS_WLEN_USER").toInt(), 1310);
    QCOMPARE(meter("/ZERO_DAC").toInt(), 2048);
    QCOMPARE(meter("/SENS_POW_REF_WLEN1", "getMinValue").toDouble(), -70.0);
    QCOMPARE(meter("/DEV_DATA_MEAS_UPD_TIME").toInt(), 250);
    QVERIFY(meter("/MEAS_ACT").toBool()); // single application: measuring from the start
    QCOMPARE(command(":CAL:DEV:DATA:SECT?"), QString("1"));
    // in-service measurement holds automatic detection on
    QVERIFY(meter("/INSR_SEL_MEAS_ENAB").toBool());
    QVERIFY(!meter("/AUTO_LMBD", "setValue", {false}).toBool());
    QVERIFY(meter("/INSR_SEL_MEAS_ENAB", "setValue", {false}).toBool());
    QVERIFY(meter("/AUTO_LMBD", "setValue", {false}).toBool());
    QVERIFY(meter("/AUTO_LMBD", "setValue", {true}).toBool());
}

void tst_MeasBbpowFull::wavelengthCode_detectedAndLevelFollowsTheFiber()
{
    QVERIFY(waitFor([this] { return meter("/WLEN_AUTO").toInt() == 1310 && meter("/AUTO_LMBD_DTCT").toBool(); }));
    QCOMPARE(meter("/SENS_WLEN1").toInt(), 1310);
    QCOMPARE(meter("/SENS_WLEN_NUMB").toInt(), 1);
    QCOMPARE(meter("/POW_DBM_WLEN2", "getValueComp").toList().value(1).toInt(), 0); // invalid
    QVERIFY(waitFor([this] { return std::isfinite(level(1)) && level(1) > -40.0; }));
    const double atZero = level(1);
    meterUnit.optics.setAttenuationDb(6.0);
    QVERIFY2(waitFor([&] { return qAbs(atZero - level(1) - 6.0) < 0.3; }),
             qPrintable(QString::number(atZero - level(1))));
    // watts and the pass verdict follow the same level
    const double dbm = level(1);
    QVERIFY(waitFor([&] {
        const double watt = meter("/POW_WATT_WLEN1").toDouble();
        return qAbs(10.0 * std::log10(watt / 0.001) - level(1)) < 0.05;
    }));
    QVERIFY(meter("/SENS_THRS_PASS_WLEN1", "setValue", {dbm + 3.0}).toBool());
    QVERIFY(waitFor([this] { return meter("/POW_THRS_EVAL_WLEN1", "getValueComp").toList().value(1) == "FAIL"; }));
    QVERIFY(meter("/SENS_THRS_PASS_WLEN1", "setValue", {dbm - 3.0}).toBool());
    QVERIFY(waitFor([this] { return meter("/POW_THRS_EVAL_WLEN1", "getValueComp").toList().value(1) == "PASS"; }));
    meterUnit.optics.setAttenuationDb(0.0);
    QVERIFY(waitFor([&] { return qAbs(level(1) - atZero) < 0.2; }));
}

void tst_MeasBbpowFull::absToRef_referencesTheMeasuredChannels()
{
    QCOMPARE(command(":SENS:ABS:TO:REF"), QString());
    const double reference = meter("/SENS_POW_REF_WLEN1").toDouble();
    QVERIFY(reference < -3.0 && reference > -40.0);
    QCOMPARE(meter("/SENS_WLEN_TBL_REF", "getValue", {"1310"}).toDouble(), reference);
    QCOMPARE(meter("/SENS_WLEN_TBL_REF", "getValue", {"1550"}).toDouble(), 0.0);
    meterUnit.optics.setAttenuationDb(4.0);
    QVERIFY(waitFor([this] { return qAbs(meter("/POW_DB_WLEN1").toDouble() + 4.0) < 0.3; }));
    meterUnit.optics.setAttenuationDb(0.0);
}

void tst_MeasBbpowFull::wavelengthTable_badKeysRefused()
{
    const QStringList before = meter("/SENS_WLEN_TBL", "getAllKeys").toStringList();
    for (const QString &key : {QString("700"), QString("1800"), QString("13x0"), QString(""), QString("1310\n1550")})
        QVERIFY2(!meter("/SENS_WLEN_TBL", "setValue", {key, QVariant::fromValue(QDBusVariant(1310))}).toBool(),
                 qPrintable(key));
    QVERIFY(!std::isnan(meter("/SENS_POW_REF_WLEN2").toDouble()));
    meter("/SENS_POW_REF_WLEN2", "setValue", {qQNaN()});
    QVERIFY(!std::isnan(meter("/SENS_POW_REF_WLEN2").toDouble()));
    QCOMPARE(meter("/SENS_WLEN_TBL", "getAllKeys").toStringList(), before);
    for (const QVariant &level : {QVariant(qQNaN()), QVariant(qInf()), QVariant(QString("abc"))})
        for (const char *table : {"/SENS_WLEN_TBL_REF", "/SENS_WLEN_TBL_LMT"})
            QVERIFY(!meter(table, "setValue", {"1550", QVariant::fromValue(QDBusVariant(level))}).toBool());
    QVERIFY(meter("/SENS_WLEN_TBL_LMT", "setValue", {"1550", QVariant::fromValue(QDBusVariant(-30))}).toBool());
    QCOMPARE(meter("/SENS_WLEN_TBL_LMT", "getValue", {"1550"}).toDouble(), -30.0);
    // a new user wavelength joins the table; removing it makes the smallest the user's
    QVERIFY(meter("/SENS_WLEN_USER", "setValue", {1625}).toBool());
    QVERIFY(waitFor([this] { return meter("/SENS_WLEN_TBL", "isKeyAvailable", {"1625"}).toBool(); }));
    QCOMPARE(meter("/SENS_WLEN_TBL", "removeItem", {"1625"}).toInt(), 1);
    QVERIFY(waitFor([this] { return meter("/SENS_WLEN_USER").toInt() == 1310; }));
}

void tst_MeasBbpowFull::serialSource_followedWavelengthByWavelength()
{
    // the far source sends 1310 and 1550 in turn, 0.9 s each; the 1550 laser through 3 dB more
    source.optics.setSerialDwellMs(900);
    QVERIFY(get("laser", "/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(true)), 0, 1}).toBool());
    QVERIFY(get("laser", "/AUTO_LMBD_MODE", "setValue", {0}).toBool());
    QVERIFY(waitFor([this] { return source.optics.sequenceOn(); }));
    meterUnit.optics.setFarEndLoss([](int nm) { return nm == 1550 ? 3.0 : 0.0; });

    QVERIFY2(waitFor([this] {
                 return meter("/SENS_WLEN_NUMB").toInt() == 2 && meter("/SENS_WLEN1").toInt() == 1310
                     && meter("/SENS_WLEN2").toInt() == 1550;
             }, 30000),
             qPrintable(QString("%1 channels").arg(meter("/SENS_WLEN_NUMB").toInt())));
    QSet<int> active;
    QVERIFY2(waitFor([&] {
                 active << meter("/SER_MODE_ACT_WLEN").toInt();
                 return active.contains(1310) && active.contains(1550);
             }, 30000),
             qPrintable(QString("active seen: %1").arg(QStringList([&] {
                 QStringList t;
                 for (int w : active)
                     t << QString::number(w);
                 return t;
             }()).join(','))));
    // each wavelength's level against the loss of the fiber at it
    QVERIFY(waitFor([&] {
        return meter("/SENS_WLEN_NUMB").toInt() == 2 && qAbs(level(1) - level(2) - 3.0) < 0.5;
    }, 20000));

    // single wavelengths from here on: the tracker's loop would hold the second channel
    QVERIFY(meter("/ENAB_MLM_MNGR", "setValue", {false}).toBool());
    QVERIFY(get("laser", "/AUTO_LMBD_MODE", "setValue", {1}).toBool());
    QVERIFY(get("laser", "/SOUR_ENAB_WLEN", "setValue", {QVariant::fromValue(QDBusVariant(false)), 1, 1}).toBool());
    source.optics.setSerialDwellMs(0);
    meterUnit.optics.setFarEndLoss(nullptr);
    QVERIFY(waitFor([this] { return meter("/SENS_WLEN_NUMB").toInt() == 1 && meter("/SENS_WLEN1").toInt() == 1310; }, 20000));
}

void tst_MeasBbpowFull::store_writesOneFilePerChannel()
{
    // The instrument's date set two years ahead of the PC's: everything the file stamps follows it.
    const qint64 ahead = 2 * 365 * 86400;
    const QString offset = meterUnit.root.path() + "/var/tmp/clock/offset";
    auto restoreClock = qScopeGuard([&] { QFile::remove(offset); });
    QVERIFY(QDir().mkpath(QFileInfo(offset).path()));
    QFile clock(offset);
    QVERIFY(clock.open(QIODevice::WriteOnly) && clock.write(QByteArray::number(ahead) + "\n") > 0);
    clock.close();
    standIn.clearCalls();
    QCOMPARE(command(":STOR:WR", {"Proj1", "Meter"}), QString());
    const QString dir = meterUnit.root.path() + "/norv/datafs/external/storage/Proj1";
    QVERIFY(waitFor([&] { return QFile::exists(dir + "/Meter.000001.pmf"); }));
    QVERIFY(!QFile::exists(dir + "/Meter.000002.pmf"));
    // The system process is told, so that it books the result in the project's index.
    QVERIFY2(waitFor([&] { return !standIn.callsMatching("measResultsStored").filter("Meter.000001.pmf").isEmpty(); }),
             qPrintable(standIn.calls().join('\n')));
    QVERIFY2(standIn.callsMatching("measResultsStored").first().contains("Proj1"), qPrintable(standIn.calls().join('\n')));
    QFile file(dir + "/Meter.000001.pmf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    auto valueOf = [&](const QString &key) { return lines.value(lines.indexOf(key) + 1); };
    QCOMPARE(valueOf("WLENSUFFIX"), QString("1"));
    QCOMPARE(valueOf("/SENS_WLEN"), QString("1310"));
    QCOMPARE(valueOf("/SENS_POW_UNIT"), QString("dBm"));
    QCOMPARE(valueOf("/AUTO_LMBD_DTCT"), QString("1"));
    QCOMPARE(valueOf("/POW_DBM_WLEN").split(',').size(), 3);
    // One verdict: the header's test result is the channel's evaluation.
    const QString mismatch = ResultFileCheck::verdictMismatch(lines, "/POW_THRS_EVAL_WLEN");
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QDateTime instrument = QDateTime::currentDateTime().addSecs(ahead);
    const QStringList stamps{valueOf("TIMESTAMP"), valueOf("/TEST_RSLT").section(',', 3, 3),
                             valueOf("/POW_DBM_WLEN").section(',', 2, 2), valueOf("/POW_THRS_EVAL_WLEN").section(',', 3, 3)};
    for (const QString &stamp : stamps) {
        const QDateTime at = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        QVERIFY2(at.isValid() && qAbs(at.secsTo(instrument)) < 120,
                 qPrintable(stamps.join(" | ") + " for " + instrument.toString(Qt::ISODate)));
    }
    QVERIFY(waitFor([this] { return !meter("/STOR_WR_BUSY").toBool(); }));
    // the next store numbers on
    QCOMPARE(command(":STOR:WR", {"Proj1", "Meter"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(dir + "/Meter.000002.pmf"); }));
}

void tst_MeasBbpowFull::store_badNamesRefused()
{
    const QString storage = meterUnit.root.path() + "/norv/datafs/external/storage";
    for (const QStringList &names : {QStringList{"..", "Meter"}, QStringList{"Proj1", "../../x"},
                                     QStringList{"Proj1", "a\nb"}, QStringList{"Proj1", "\"\""}})
        QVERIFY2(command(":STOR:WR", names).startsWith("Parser Error: "), qPrintable(names.join('|')));
    QTest::qWait(1000);
    QVERIFY(!QFile::exists(storage + "/Meter.000001.pmf"));
    QVERIFY(QDir(storage + "/Proj1").entryList({"*.pmf"}).size() == 2);
}

void tst_MeasBbpowFull::storedResults_readBackAndReported()
{
    const QString reply = command(":STOR:RD?", {"Proj1", "Meter", "000001"});
    const QMap<QString, QString> records = ReportGenerator::recordMap(reply);
    QCOMPARE(records.value("/SENS_WLEN").section(',', 1, 1), QString("1310"));
    QVERIFY(records.contains("/POW_DBM_WLEN"));

    // the report of the stored files, read from the process as the GUI's report does
    ReportGenerator generator({"BBPOWFULL"});
    generator.setApplicationName("Broadband meter");
    generator.setProjectName("Proj1");
    generator.setStorageNames({"Meter.000001", "Meter.000002"});
    generator.setDate(17, 12, 2026);
    generator.generateHTMLFile({"BBPOWFULL"}, "Patch");
    QFile page(meterUnit.root.path() + "/norv/datafs/external/BBPOWFULL/reports/Patch/index.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(page.readAll());
    QCOMPARE(html.count("<td>Meter</td><td>1310</td>"), 2);
    QVERIFY(html.contains("detected"));
}

void tst_MeasBbpowFull::testMode_singleMeasurementAndRawCommands()
{
    QVERIFY(command(":TEST:MCU:CMD", {"P1T0", "500"}).startsWith("Parser Error: -221"));
    // outside test mode the trigger is taken back at once
    QVERIFY(meter("/TEST_MEAS_SNG", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return !meter("/TEST_MEAS_SNG").toBool(); }));

    QVERIFY(meter("/TEST_MODE", "setValue", {true}).toBool());
    QVERIFY(meter("/TEST_MCU_RESP", "setValue", {"untouched"}).toBool());
    for (const QString &line : {QString("P1T0\nL0OA"), QString("P1T0\r"), QString()})
        QVERIFY(command(":TEST:MCU:CMD", {line, "500"}).startsWith("Parser Error: -221"));
    QCOMPARE(meter("/TEST_MCU_RESP").toString(), QString("untouched"));
    // accepted once no sample set is on its way (the one asked before the tick stopped)
    QVERIFY(waitFor([this] { return command(":TEST:MCU:CMD", {"P1T0", "500"}).isEmpty(); }));

    QVERIFY(meter("/TEST_MEAS_SNG", "setValue", {true}).toBool());
    QVERIFY(waitFor([this] { return !meter("/TEST_MEAS_SNG").toBool() && !meter("/TEST_BUSY").toBool(); }));
    QCOMPARE(meter("/RANG_ADC_VAL_RAW", "getValues").toList().size(), 258);
    QVERIFY(meter("/TEST_MODE", "setValue", {false}).toBool());
}

// A block with a range the meter has no gain for (0 after a failed reading) gives no level this
// cycle, none invented; a block cut short leaves the last level as it was.
void tst_MeasBbpowFull::unknownRangeOrShortBlock_givesNoPower()
{
    auto status = [this] { return meter("/POW_DBM_WLEN1", "getValueComp").toList().value(1).toInt(); };
    auto answerSamplingWith = [this](const QVector<int> &block) {
        OpticsModel *optics = &meterUnit.optics;
        meterUnit.peer.setResponder([optics, block](const QByteArray &line, QByteArray &answer) {
            if (!line.startsWith("P1M") || block.isEmpty())
                return optics->respond(line, answer);
            answer = McuPeer::answerFor(line, block, 4);
            return true;
        });
    };
    QVERIFY(waitFor([&] { return status() != 0; }));
    answerSamplingWith(QVector<int>{0, 0} + QVector<int>(256, 2000));
    QVERIFY(waitFor([&] { return status() == 0; }));
    QVERIFY(std::isfinite(level(1)));
    answerSamplingWith({});
    QVERIFY(waitFor([&] { return status() != 0; }));

    const double before = level(1);
    answerSamplingWith({1, 0, 2000, 2000});
    QTest::qWait(1000);
    QCOMPARE(level(1), before);
    QVERIFY(status() != 0);
    QVERIFY(meter("/STOR_AVLB").toBool());
    answerSamplingWith({});
}

void tst_MeasBbpowFull::deviceDataSection()
{
    for (const char *section : {"2", "3", "0"}) {
        QVERIFY(command(":CAL:DEV:DATA:SECT", {section}).startsWith("Parser Error: -100"));
        QCOMPARE(command(":CAL:DEV:DATA:SECT?"), QString("1"));
    }
    QCOMPARE(command(":CAL:DEV:DATA:SECT", {"1"}), QString());
    QCOMPARE(command(":CAL:DATA:ACT"), QString());
    QVERIFY(waitFor([this] { return meter("/MEAS_ACT").toBool() && meter("/WLEN_AUTO").toInt() == 1310; }));
}

// The auto zero through the program: asked for with /AUTO_ZERO_REQ it runs at the next sample set
// whatever the level; one a resume from standby asks for waits for a dark input (below the
// least level of the wavelength detection). The MCU's dark offset stays in /AUTO_ZERO_OR5 (an
// answer that is not one value leaves it as it was); each auto zero ends with /AUTO_ZERO_REQ
// false and the measurement running again.
void tst_MeasBbpowFull::autoZero_runsAndLeavesTheDarkOffset()
{
    struct Counts
    {
        std::mutex lock;
        QVector<int> darkOffset{4321};
        int darkRequests = 0;
        int sampleRequests = 0;
    };
    auto counts = std::make_shared<Counts>();
    OpticsModel *optics = &meterUnit.optics;
    meterUnit.peer.setResponder([optics, counts](const QByteArray &line, QByteArray &answer) {
        std::lock_guard<std::mutex> guard(counts->lock);
        if (line.startsWith("P1M"))
            ++counts->sampleRequests;
        if (!line.startsWith("P1D"))
            return optics->respond(line, answer);
        ++counts->darkRequests;
        answer = McuPeer::answerFor(line, counts->darkOffset, 4);
        return true;
    });
    auto restore = qScopeGuard([this, optics] {
        meterUnit.peer.setResponder([optics](const QByteArray &line, QByteArray &answer) { return optics->respond(line, answer); });
        optics->setAttenuationDb(0.0);
    });
    auto darkRequests = [counts] { std::lock_guard<std::mutex> guard(counts->lock); return counts->darkRequests; };
    auto sampleRequests = [counts] { std::lock_guard<std::mutex> guard(counts->lock); return counts->sampleRequests; };
    auto measuresAgain = [&] {
        const int from = sampleRequests();
        return waitFor([&] { return sampleRequests() >= from + 3 && meter("/STOR_AVLB").toBool(); });
    };
    QVERIFY(waitFor([this] { return std::isfinite(level(1)) && level(1) > -40.0; }));

    // asked for: at once, in the light
    QVERIFY(meter("/AUTO_ZERO_REQ", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return darkRequests() == 1 && !meter("/AUTO_ZERO_REQ").toBool(); }));
    QCOMPARE(meter("/AUTO_ZERO_OR5").toInt(), 4321);
    QVERIFY(measuresAgain());
    QCOMPARE(darkRequests(), 1);

    // an answer of two values: the offset stays, the auto zero ends all the same
    {
        std::lock_guard<std::mutex> guard(counts->lock);
        counts->darkOffset = {1, 2};
    }
    QVERIFY(meter("/AUTO_ZERO_REQ", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return darkRequests() == 2 && !meter("/AUTO_ZERO_REQ").toBool(); }));
    QVERIFY(measuresAgain());
    QCOMPARE(meter("/AUTO_ZERO_OR5").toInt(), 4321);

    // after a resume: not while the light is there, at the first dark sample set
    {
        std::lock_guard<std::mutex> guard(counts->lock);
        counts->darkOffset = {77};
    }
    meter("/MEAS_APPL_OBJ", "prepareToStandby");
    meter("/MEAS_APPL_OBJ", "resumeFromStandby");
    QVERIFY(measuresAgain());
    QVERIFY(measuresAgain());
    QCOMPARE(darkRequests(), 2);
    optics->setAttenuationDb(std::numeric_limits<double>::infinity());
    QVERIFY(waitFor([&] { return darkRequests() == 3; }));
    QVERIFY(waitFor([this] { return meter("/AUTO_ZERO_OR5").toInt() == 77; }));
    QVERIFY(measuresAgain());
    QCOMPARE(darkRequests(), 3);
}

QTEST_GUILESS_MAIN(tst_MeasBbpowFull)
#include "tst_measbbpowfull.moc"
