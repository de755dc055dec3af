#include "configfields.h"
#include "jsonformatter.h"
#include "tier1unitfixture.h"

#include <QCryptographicHash>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>
#include <limits>

// A MeasCert Remote unit against a Local unit played by the test on the other end of the fiber:
// the first generation's identification answer and sixteen-field configuration, and what a
// partner should not be able to do with it.
class tst_MeasCertLink : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

public:
    tst_MeasCertLink()
        : Tier1UnitFixture(QStringLiteral("revo1"), QStringLiteral("MeasCert"))
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sixteenFieldConfiguration_synchronises();
    void resultInformation_comparedByChecksum();
    void badConfiguration_isNotApplied_data();
    void badConfiguration_isNotApplied();
    void partnerResults_onlyTheTestsAreTaken();
    void delayCorrection_parametersOfTheComRange_data();
    void delayCorrection_parametersOfTheComRange();

    void silence_endsTheStateInTheErrorState_data() { silenceRows(); }
    void silence_endsTheStateInTheErrorState() { silenceRow(keepAlive, "IDN_CMD", [this] { synchronise(); }); }
    void wrongLine_data();
    void wrongLine() { wrongLineRow(keepAlive, "IDN_CMD", [this] { synchronise(); }); }

private:
    void synchronise();
    QStringList configuration(const QVariantMap &setup) const;
    bool setRtimDeviceData(const QVector<double> &range2, const QVector<double> &range3, double rangeChange);
    QStringList remoteTestStep(int &from);
    static double rtimCorrection(double x, double ref, const QVector<double> &sfet, bool sameRange, double gainOffset,
                                 double rangeChange, double slope2);

    QTimer keepAlive;
    QVariantMap defaultSetup;
    QString ownChecksum;
};

void tst_MeasCertLink::initTestCase()
{
    startFacingLocalUnit(keepAlive);
    // the unit's own default setup: a setup that passes every check
    for (const char *item : {"CableLossWlen1", "CableLossWlen2", "CableManufacturer", "CableName", "ConnectorLoss",
                             "ConnectorName", "ConnectorNumb", "Description", "Direction", "LengthLimit", "LengthLimitFeet",
                             "LengthLimitMeter", "MeasType", "ModalBw", "RefMethod", "ReferenceConnectorGrade",
                             "RefractionIndex", "SpliceLoss", "SpliceNumb", "Standard", "UserLossLimitWlen1",
                             "UserLossLimitWlen2"}) {
        const QVariant value = get("/TEST_STP_LIST", "getValue", {"default", QString::fromLatin1(item)});
        if (value.isValid())
            defaultSetup.insert(QString::fromLatin1(item), value);
    }
    // the factory cable's index, as a Local unit's setup carries it
    defaultSetup.insert("RefractionIndex", "1.4682");
    QVERIFY2(defaultSetup.contains("CableLossWlen1"), qPrintable(QStringList(defaultSetup.keys()).join(',')));
}

void tst_MeasCertLink::cleanupTestCase()
{
    if (qEnvironmentVariableIsSet("MEASCERT_LINK_DUMP")) {
        QFile dump(qEnvironmentVariable("MEASCERT_LINK_DUMP"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(output);
    }
    keepAlive.stop();
    stopUnit();
}

// The sixteen fields of a Local unit's configuration: a setup "north", the factory cable, no
// project, the clock 12:30:00 on 2026-12-18, metres, trace length 3.5 m.
QStringList tst_MeasCertLink::configuration(const QVariantMap &setup) const
{
    return {"north", JsonFormatter::getJson(setup), "0123", "Generic%2CSMF-28", "", "", "", "", "FALSE",
            "12,30,00", "2026,12,18", "", "m", "FALSE", "FALSE", "3.5"};
}

// The configuration after the identity; no self-reference exchange: it is acknowledged at once
// and the link is synchronised; the keep-alive starts.
void tst_MeasCertLink::synchronise()
{
    QVariantMap setup = defaultSetup;
    setup.insert("Description", "north | south");
    send("CFG_DONE", compress(ConfigFields::join(configuration(setup))));
    QVERIFY2(!expect("CFG_DONE_ACK").isNull(), output.right(3000).constData());
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool(); }, 5000), output.right(3000).constData());
    keepAlive.start();
}

void tst_MeasCertLink::sixteenFieldConfiguration_synchronises()
{
    QVERIFY2(waitFor([this] { return get("/INST_CNCT", "getValue").toBool(); }, 20000), output.right(3000).constData());
    QTest::qWait(1300);
    send("IDN_CMD", "*IDN?");
    // the answer comes under the request's id: identification, "|", calibration date, six values
    const QString identification = expect("IDN_CMD");
    QVERIFY2(identification.contains(",2.14.0|"), qPrintable(identification));
    QCOMPARE(identification.section('|', 1).split(',').size(), 7);

    synchronise();
    QVERIFY(received.isEmpty() || received.first().msgId != "CFG_SELFREF");
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("north"));
    QCOMPARE(get("/TEST_STP_LIST", "getValue", {"north", "Description"}).toString(), QString("north | south"));
    QCOMPARE(get("/LNGT_UNIT", "getValue").toInt(), 0);
    QCOMPARE(get("/TRC_LNGT", "getValue").toDouble(), 3.5);
    QVERIFY(output.contains("\"16\""));
    // the link up, the unit sends its data count and its information's checksum, not the whole
    QVERIFY2(!expect("DATA_COUNT", 5000).isNull(), output.right(3000).constData());
    ownChecksum = expect("TEST_RSLT_INFO_MD5_SUM", 5000);
    QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(ownChecksum).hasMatch(), qPrintable(ownChecksum));
    QTest::qWait(300);
    for (const auto &message : qAsConst(received))
        QVERIFY2(message.msgId != "TEST_RSLT_INFO", "the whole test-result information at link-up");
}

// The partner's checksum against the unit's copy of the partner's information: a different one
// is answered with a request for the whole, an equal one with nothing; the partner's request is
// answered with the unit's own, whose checksum it sent.
void tst_MeasCertLink::resultInformation_comparedByChecksum()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    received.clear();
    send("TEST_RSLT_INFO_MD5_SUM", "00000000000000000000000000000000");
    QVERIFY2(!expect("TEST_RSLT_INFO_REQ", 5000).isNull(), output.right(3000).constData());
    // the partner's information taken: its checksum is now the copy's
    const QVariantMap info{{"North.000001", "PASS"}};
    send("TEST_RSLT_INFO", compress(JsonFormatter::getJson(info)));
    const QString sum = QString::fromLatin1(
        QCryptographicHash::hash(JsonFormatter::getJson(info).toUtf8(), QCryptographicHash::Md5).toHex());
    send("TEST_RSLT_INFO_MD5_SUM", sum);
    send("TEST_RSLT_INFO_REQ");
    const QString whole = expect("TEST_RSLT_INFO", 5000);
    QVERIFY2(!whole.isNull(), output.right(3000).constData());
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(uncompress(whole).toUtf8(), QCryptographicHash::Md5).toHex()),
             ownChecksum);
    for (const auto &message : qAsConst(received))
        QVERIFY2(message.msgId != "TEST_RSLT_INFO_REQ", "an equal checksum was answered with a request");
}

void tst_MeasCertLink::badConfiguration_isNotApplied_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("setupItem");
    QTest::addColumn<QString>("setupValue");
    QTest::newRow("15 fields") << 0 << "south" << 15 << "" << "";
    QTest::newRow("18 fields") << 0 << "south" << 18 << "" << "";
    QTest::newRow("refraction index no number") << 0 << "south" << 16 << "RefractionIndex" << "abc";
    QTest::newRow("loss limit out of range") << 0 << "south" << 16 << "UserLossLimitWlen1" << "1e9";
    QTest::newRow("ISO standard with 2 Jumper") << 0 << "south" << 16 << "RefMethod" << "2 Jumper";
    QTest::newRow("setup name with a line break") << 0 << "sou\nth" << 16 << "" << "";
    QTest::newRow("setup name ..") << 0 << ".." << 16 << "" << "";
}

void tst_MeasCertLink::badConfiguration_isNotApplied()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, fieldCount);
    QFETCH(QString, setupItem);
    QFETCH(QString, setupValue);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QVariantMap setup = defaultSetup;
    if (setupItem == "RefMethod")
        setup.insert("Standard", "ISO 14763-3");
    if (!setupItem.isEmpty())
        setup.insert(setupItem, setupValue);
    QStringList fields = configuration(setup);
    fields[field] = value;
    while (fields.size() > fieldCount)
        fields.removeLast();
    while (fields.size() < fieldCount)
        fields << "extra";
    send("TMO_ENH");
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    QTest::qWait(800);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    QCOMPARE(get("/TEST_STP_NAME", "getValue").toString(), QString("north"));
    QVERIFY(!get("/TEST_STP_LIST", "getAllKeys").toStringList().contains(fields.at(0)));
}

void tst_MeasCertLink::partnerResults_onlyTheTestsAreTaken()
{
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    const double temperature = get("/MCU_TEMP", "getValue").toDouble();
    send("ALL_RESULTS", compress("/THRS_PASS_WLEN1,1.5,/THRS_PASS_WLEN2,2.5,/MCU_TEMP,99,/POW_DB_LR_FIB1_WLEN2,0.75"));
    QVERIFY(waitFor([this] { return get("/POW_DB_LR_FIB1_WLEN2", "getValue").toDouble() == 0.75; }, 5000));
    QCOMPARE(get("/THRS_PASS_WLEN2", "getValue").toDouble(), 2.5);
    QCOMPARE(get("/MCU_TEMP", "getValue").toDouble(), temperature);
    QVERIFY(get("/STOR_AVLB", "getValue").toBool());

    // a clock that is not three numbers in range does not reach the system process, a trace
    // length that is no number does not reach /TRC_LNGT
    QStringList fields = configuration(defaultSetup);
    fields[9] = "12,30,00;reboot";
    fields[10] = "2026,13,18";
    fields[15] = "nan";
    send("TMO_ENH");
    send("CFG_DONE", compress(ConfigFields::join(fields)));
    QVERIFY(waitFor([this] {
        return output.contains("Time of the partner refused") && output.contains("Date of the partner refused")
            && output.contains("Trace length of the partner is no number");
    }, 5000));
    QCOMPARE(get("/TRC_LNGT", "getValue").toDouble(), 3.5);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
}

// The Remote unit's delay correction in "REM_MEAS_VAL", from the RTIM parameters of its COM range
// against the reference's own range: a correction needs a non-zero slope, factor and exponent
// (the threshold may be 0). (This head has single-mode outputs only; the multimode rules and the
// newer generation's: tst_meascertresults.)
void tst_MeasCertLink::delayCorrection_parametersOfTheComRange_data()
{
    QTest::addColumn<QVector<double>>("range2"); // slope, factor, exponent, threshold
    QTest::addColumn<QVector<double>>("range3");
    QTest::addColumn<bool>("corrected");
    using V = QVector<double>;
    QTest::newRow("threshold 0") << V{0.02, 0.5, 1.5, 0.0} << V{0.03, 0.4, 1.2, 0.0} << true;
    QTest::newRow("slope 0") << V{0.0, 0.5, 1.5, -10.0} << V{0.0, 0.4, 1.2, -10.0} << false;
    QTest::newRow("exponent 0") << V{0.02, 0.5, 0.0, -10.0} << V{0.03, 0.4, 0.0, -10.0} << false;
}

void tst_MeasCertLink::delayCorrection_parametersOfTheComRange()
{
    QFETCH(QVector<double>, range2);
    QFETCH(QVector<double>, range3);
    QFETCH(bool, corrected);
    QVERIFY(get("/INST_SYNC", "getValue").toBool());
    const double rangeChange = 0.5;
    QVERIFY(setRtimDeviceData(range2, range3, rangeChange));
    auto restore = qScopeGuard([this] { setRtimDeviceData({0, 0, 0, 0}, {0, 0, 0, 0}, 0.0); });
    int from = 0;
    const QStringList values = remoteTestStep(from);
    QVERIFY2(values.size() == 5, output.mid(from).right(4000).constData());
    const double power = values.at(1).toDouble();
    const int comRange = values.at(2).toInt();
    // the COM range of the unit facing this partner is one with RTIM parameters
    QVERIFY2(comRange == 2 || comRange == 3, qPrintable(values.join(',')));
    const int refRange = get("/SENS_POW_REF_RNG_RMT", "getValue").toInt();
    // the meter calibration's range gains are -70 dB
    const double expected = corrected ? rtimCorrection(power, get("/SENS_POW_REF_LR_WLEN2", "getValue").toDouble(),
                                                       comRange == 2 ? range2 : range3, refRange == comRange, -70.0,
                                                       rangeChange, range2.value(0))
                                      : 0.0;
    QVERIFY(!corrected || expected != 0.0);
    // six significant digits in the message, of the correction and of the power it came from
    QVERIFY2(qAbs(values.at(3).toDouble() - expected) <= 1e-3 * qMax(1.0, qAbs(expected)),
             qPrintable(QStringLiteral("%1 sent, %2 expected").arg(values.at(3)).arg(expected)));
}

// The RTIM parameters of ranges 2 and 3 (slope, factor, exponent, threshold) and the range change
// correction written into the unit's device data and taken into use.
bool tst_MeasCertLink::setRtimDeviceData(const QVector<double> &range2, const QVector<double> &range3, double rangeChange)
{
    static const char *const items[] = {"SLP", "FACT", "EXP", "THRS"};
    auto put = [this](const QString &path, double value) {
        return get(path, "setValue", {QVariant::fromValue(QDBusVariant(value))}).toBool();
    };
    for (int i = 0; i < 4; ++i)
        if (!put(QStringLiteral("/DEV_DATA_RTIM_R2_%1").arg(items[i]), range2.value(i))
            || !put(QStringLiteral("/DEV_DATA_RTIM_R3_%1").arg(items[i]), range3.value(i)))
            return false;
    return put(QStringLiteral("/DEV_DATA_RTIM_R2R3_CORR"), rangeChange) && remoteCommand(":CAL:DATA:ACT").isEmpty();
}

// One test step of the Remote unit with the test as the Local unit: "REM_MEAS", the unit's
// "REM_MEAS_VAL" (its fields are returned), the delay request, answered with "REM_RDY" once the
// far end's light is gone, and the results that end the step. `from` is where the output of the
// step begins. Empty when the unit left a message out.
QStringList tst_MeasCertLink::remoteTestStep(int &from)
{
    QTest::qWait(400); // the keep-alive before answered
    keepAlive.stop();
    received.clear();
    from = output.size();
    send("REM_MEAS", "1");
    const QString values = expect("REM_MEAS_VAL", 15000);
    if (values.isNull())
        return {};
    QTest::qWait(700); // the unit's link port is open again
    send("REM_PRPG_DLY");
    QTest::qWait(300);
    optics.setFarEndLoss([](int) { return std::numeric_limits<double>::infinity(); });
    const bool ready = !expect("REM_RDY", 10000).isNull();
    optics.setFarEndLoss([](int) { return 3.0; });
    send("ALL_RESULTS", compress("/THRS_EVAL,PASS"));
    waitFor([this] { return stateMachineStatus() == QLatin1String("MeasIdle"); }, 5000);
    keepAlive.start();
    return ready ? values.split(QLatin1Char(',')) : QStringList();
}

// The RTIM delay correction (ns) of a power `x` against the reference `ref` (dBm) with a range's
// slope, factor, exponent and threshold, as the head's calibration defines it; a reference taken
// in another range is moved by that range's gain offset and corrected by the range change and the
// slope against the range-2 slope.
double tst_MeasCertLink::rtimCorrection(double x, double ref, const QVector<double> &sfet, bool sameRange,
                                        double gainOffset, double rangeChange, double slope2)
{
    const double s = sfet.value(0), f = sfet.value(1), e = sfet.value(2), t = sfet.value(3);
    const double h = sameRange ? ref : ref - gainOffset;
    double r = t < x ? (x - h) * s : 0.0;
    if (x < t && t < h)
        r = std::pow(t - x, e) * f + (x - h) * s;
    if (x < t && h < t)
        r = (std::pow(t - x, e) - std::pow(t - h, e)) * f + (x - h) * s;
    if (!sameRange)
        r += rangeChange + (s - slope2) * (ref + 6.0);
    return r;
}

// What the unit does with a message that does not belong to the state of its link: before the
// synchronisation only the link's own messages are taken, afterwards the others.
void tst_MeasCertLink::wrongLine_data()
{
    wrongLineColumns();
    // waiting for the identity request
    QTest::newRow("Connected, unknown id") << "Connected" << "NO_SUCH_MSG" << "1" << "" << 6;
    QTest::newRow("Connected, a measurement start") << "Connected" << "REM_MEAS" << "TEST_BUSY" << "" << 6;
    QTest::newRow("Connected, incompatible") << "Connected" << "INST_NCMP" << "INVALID_SW_VERSION" << "" << 3;
    // identity answered, waiting for the configuration: an unexpected message has no way out here
    QTest::newRow("SetupConfig, identity request again") << "SetupConfig" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("SetupConfig, unknown id") << "SetupConfig" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("SetupConfig, configuration not compressed") << "SetupConfig" << "CFG_DONE" << "north|x" << "" << 9;
    // synchronised: what the dispatcher does not know it drops
    QTest::newRow("MeasIdle, identity request") << "MeasIdle" << "IDN_CMD" << "*IDN?" << "" << -1;
    QTest::newRow("MeasIdle, unknown id") << "MeasIdle" << "NO_SUCH_MSG" << "1" << "" << -1;
    QTest::newRow("MeasIdle, a Remote unit's measurement values") << "MeasIdle" << "REM_MEAS_VAL" << "-3,-3,1,0,25" << "" << -1;
    QTest::newRow("MeasIdle, incompatible") << "MeasIdle" << "INST_NCMP" << "SYNC_DATA_ERROR" << "" << 3;
}

QTEST_GUILESS_MAIN(tst_MeasCertLink)
#include "tst_meascertlink.moc"
