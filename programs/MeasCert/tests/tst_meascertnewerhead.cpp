#include "tier1unitfixture.h"

#include <atomic>

// The first-generation Tier 1 process (MeasCert) on the newer optics head (hardware version
// "4820-7003-A1"), its output looped back to its own input: it keeps its own sequences there.
// The instrument is not the variant with the disconnect signal, so the single-mode sources go out
// at their calibrated DAC minimum; the delay signal carries the source's own tone and the delay
// is read 22 times, one reading each.
class tst_MeasCertNewerHead : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

public:
    tst_MeasCertNewerHead()
        : Tier1UnitFixture(QStringLiteral("revo1"), QStringLiteral("MeasCert"))
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void referenceAndTest_keepTheFirstGenerationSequences();

private:
    // The MCU lines of one run (reference or test) started by `header`, from its start until the
    // unit is idle again with `done` holding.
    QList<QByteArray> run(const QString &header, const std::function<bool()> &done);
    static QList<QByteArray> starting(const QList<QByteArray> &lines, const QByteArray &prefix);

    std::atomic<int> roundTripNs{100};
};

void tst_MeasCertNewerHead::initTestCase()
{
    QVERIFY(prepareUnit());
    QVERIFY(root.writeFile("/norv/data/factorysettings/REVO1/FiberCableList.csv", "SMF-28;Generic;SMF;1.4682\n"));
    standIn.setQuiet("/DEV_DATA_HW_VER_NUMB", "", "4820-7003-A1");
    // The head's MCU measures the round trip over the loop itself.
    optics.setRoundTripDelay([this] { return double(roundTripNs); });
    QVERIFY(loopLinkBack());
    startUnit();
    QVERIFY(get("/TEST_STP_LIST", "setValue", {"default", "MeasType", QVariant::fromValue(QDBusVariant(QString("SM/Loopback")))})
                .toBool());
    QVERIFY(get("/DEV_TYPE", "setValue", {0}).toBool());
    QVERIFY2(waitFor([this] { return get("/INST_SYNC", "getValue").toBool() && stateMachineStatus() == "MeasIdle"; }, 30000),
             output.right(3000).constData());
    QVERIFY2(output.contains("HW4820_7003"), "the unit did not take the newer head");
}

void tst_MeasCertNewerHead::cleanupTestCase()
{
    stopUnit();
}

QList<QByteArray> tst_MeasCertNewerHead::run(const QString &header, const std::function<bool()> &done)
{
    peer.clearReceived();
    if (remoteCommand(header) != QString())
        return {};
    if (!waitFor([&] { return done() && stateMachineStatus() == "MeasIdle"; }, 30000))
        return {};
    return peer.receivedLines();
}

QList<QByteArray> tst_MeasCertNewerHead::starting(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    QList<QByteArray> matching;
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            matching << line;
    return matching;
}

void tst_MeasCertNewerHead::referenceAndTest_keepTheFirstGenerationSequences()
{
    // The reference over the cords alone (100 ns), the test over 2000 ns more of fiber.
    roundTripNs = 100;
    const QList<QByteArray> reference = run(":SENS:ABS:TO:REF", [this] { return !get("/SENS_ABS_TO_REF_BUSY", "getValue").toBool(); });
    QVERIFY2(!reference.isEmpty(), output.right(3000).constData());
    const int from = output.size();
    roundTripNs = 2100;
    const QList<QByteArray> test = run(":AUTO:TEST:STEP", [this] { return get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool(); });
    QVERIFY2(!test.isEmpty(), output.right(3000).constData());
    // The head's readings are 0.1 ns: the delay is the round trip, the length that of the fiber
    // less one reference cord ("1 Jumper"), as on the older head.
    QVERIFY2(qAbs(get("/FIB_PRPG_DLY", "getValue").toDouble() - 2100.0) < 1.0, qPrintable(get("/FIB_PRPG_DLY", "getValue").toString()));
    const double expected = 2000.0 * 0.299792458 / (2.0 * 1.4682) - 2.0;
    const double length = get("/FIB_LNGT", "getValue").toDouble();
    const double metres = get("/LNGT_UNIT", "getValue").toInt() == 0 ? length : length / 3.2808399;
    QVERIFY2(qAbs(metres - expected) < 1.0, qPrintable(QString::number(metres)));

    for (const QList<QByteArray> &lines : {reference, test}) {
        // Both lasers of the single-mode output, the measurement signal and the link's laser at
        // the DAC minimum of their calibration (1000), none at the maximum (4095).
        QList<QByteArray> levels;
        for (const QByteArray &prefix : {QByteArray("L1P"), QByteArray("L2P")})
            levels << starting(lines, prefix);
        QVERIFY(!levels.isEmpty());
        for (const QByteArray &line : levels)
            QVERIFY2(line.endsWith(",3e8"), line.constData());
        // The delay: 22 single readings of the MCU ("G1T" for one sample), and no delay signal at
        // 10000 Hz: the source's own tone (1550 nm: 1342.8 Hz) carries it.
        const QList<QByteArray> readings = starting(lines, "G1T");
        QCOMPARE(readings.size(), 22);
        for (const QByteArray &line : readings)
            QCOMPARE(line, QByteArray("G1T4001,1"));
        for (const QByteArray &line : starting(lines, "L2S"))
            QVERIFY2(!line.endsWith(",186a0"), line.constData());
        QVERIFY(!starting(lines, "L2S4001,3474").isEmpty());
    }
    // The length correction for the temperature is reported with the length, also when no
    // correction applies.
    QVERIFY2(output.indexOf("Temperature length correction: ", from) >= 0, output.mid(from).right(3000).constData());
}

QTEST_GUILESS_MAIN(tst_MeasCertNewerHead)
#include "tst_meascertnewerhead.moc"
