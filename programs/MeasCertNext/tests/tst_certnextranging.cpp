#include "tier1unitfixture.h"

#include <QTimer>

#include <cmath>

// The Remote unit's input detection with the readings of its optics scripted: the DAC threshold
// from three stable samples and the receiver range it asks for, the power supervision while the
// fibers are swapped, and the wait for the partner's light to go after an incompatibility. The
// partner stands at the far end of the fiber (dark unless a test lights it); sample requests
// that no row scripts read as no light at all (range 5).
class tst_CertNextRanging : public QObject, public Tier1UnitFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dacThreshold_data();
    void dacThreshold();
    void targetRange_data();
    void targetRange();
    void supervision_data();
    void supervision();
    void partnerLightGone_data();
    void partnerLightGone();

private:
    static QList<Reading> readings(const QString &text);
    // Waits until the unit asks for a DAC threshold again with the collection started over.
    void waitForDetection();
    // Answers the requests with `text`; true once all are answered and, with `untilAskedAgain`,
    // the unit has asked again (it has taken the last one).
    bool answerWith(const QString &text, bool untilAskedAgain = true);
    QList<QByteArray> linesSince(int mark) const { return peer.receivedLines().mid(mark); }
    static int valueOf(const QList<QByteArray> &lines, const QByteArray &prefix, int after = 0);
    void connectToPartner();

    QTimer keepAlive;
    double rangeOneOffsetDb = 0.0;
};

namespace {
const Tier1UnitFixture::Reading NoLight{5, 1, 0};
}

void tst_CertNextRanging::initTestCase()
{
    QVERIFY(prepareUnit());
    QVERIFY(joinPartner({"L2S4001,3474", "L2P2001,fff", "L2O1001,45"}));
    optics.setFarEndLoss([](int) { return std::numeric_limits<double>::infinity(); });
    holdReading(NoLight);
    keepAlive.setInterval(300);
    connect(&keepAlive, &QTimer::timeout, partner, [this] { partner->sendMessage(QString(), "IDLE_MSG", 0); });
    startUnit();
}

void tst_CertNextRanging::cleanupTestCase()
{
    keepAlive.stop();
    stopUnit();
}

// "2:3600 3:3620/36": range:ADC, and a tone's spectral line after "/".
QList<Tier1UnitFixture::Reading> tst_CertNextRanging::readings(const QString &text)
{
    QList<Reading> list;
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
        Reading reading;
        reading.range = item.section(':', 0, 0).toInt();
        reading.adc = item.section(':', 1).section('/', 0, 0).toInt();
        reading.line = item.section('/', 1).toInt();
        list << reading;
    }
    return list;
}

void tst_CertNextRanging::waitForDetection()
{
    QVERIFY2(waitFor([this] { return stateMachineStatus() == "WaitForSignal"; }, 30000), output.right(3000).constData());
    const int answered = readingsAnswered();
    QVERIFY2(waitFor([&] { return readingsAnswered() >= answered + 2; }, 10000), output.right(3000).constData());
}

bool tst_CertNextRanging::answerWith(const QString &text, bool untilAskedAgain)
{
    const QList<Reading> list = readings(text);
    const int answered = readingsAnswered();
    scriptReadings(list);
    // the request after the last one shows that the unit has taken it
    return waitFor([&] { return readingsAnswered() >= answered + list.size() + (untilAskedAgain ? 1 : 0); }, 15000);
}

// The value (hexadecimal) of the first line with `prefix` from index `after` on; -1 when none.
int tst_CertNextRanging::valueOf(const QList<QByteArray> &lines, const QByteArray &prefix, int after)
{
    for (int i = after; i < lines.size(); ++i)
        if (lines.at(i).startsWith(prefix))
            return lines.at(i).mid(prefix.size()).toInt(nullptr, 16);
    return -1;
}

void tst_CertNextRanging::dacThreshold_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<int>("threshold");
    // Each row after the same start: range 3 with a last value of 1, nothing counted; the first
    // sample of a row only becomes the reference, three more within 1/20 of their own value
    // give the threshold, their mean / 3616.
    QTest::newRow("four within 1/20") << "2:3600 2:3616 2:3620 2:3700" << 1;
    QTest::newRow("mean / 3616") << "2:36160 2:36160 2:36160 2:36160" << 10;
    QTest::newRow("three are only the reference and two") << "2:3600 2:3616 2:3620" << -1;
    QTest::newRow("1050 after 1000 is counted") << "2:1000 2:1050 2:1050 2:1050" << 0;
    QTest::newRow("1060 after 1000 starts again") << "2:1000 2:1060 2:1060 2:1060" << -1;
    QTest::newRow("1060 as the new reference") << "2:1000 2:1060 2:1060 2:1060 2:1060" << 0;
    // the tolerance is that of the new sample: 950 / 20 = 47 < 50
    QTest::newRow("950 after 1000 starts again") << "2:1000 2:950 2:950 2:950" << -1;
    QTest::newRow("953 after 1000 is counted") << "2:1000 2:953 2:953 2:953" << 0;
    QTest::newRow("another range starts again") << "2:3600 2:3616 2:3620 3:3620 3:3620 3:3620" << -1;
    QTest::newRow("the new range's reference") << "2:3600 2:3616 3:3620 3:3620 3:3620 3:3620" << 1;
    // a range outside 1 to 3 drops what was counted but keeps the reference
    QTest::newRow("range 4 drops the count") << "2:3600 2:3616 2:3620 4:3620 2:3700 2:3700" << -1;
    QTest::newRow("range 4 keeps the reference") << "2:3600 2:3616 2:3620 4:3620 2:3700 2:3700 2:3700" << 1;
    QTest::newRow("range 0 drops the count") << "1:36160 1:36160 0:36160 1:36160 1:36160" << -1;
}

void tst_CertNextRanging::dacThreshold()
{
    QFETCH(QString, samples);
    QFETCH(int, threshold);
    waitForDetection();
    const int mark = peer.receivedLines().size();
    QVERIFY2(answerWith("1:1 3:1 " + samples), output.right(3000).constData());
    QCOMPARE(valueOf(linesSince(mark), "C1T4001,"), threshold);
}

void tst_CertNextRanging::targetRange_data()
{
    QTest::addColumn<QString>("samples");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("logged");
    // The line of the tone decides the range the link needs: 36 range 3, 33 range 2, any other
    // range 1. A range below it is fixed and the threshold measured again; otherwise the
    // receiver ranges itself and the line is judged.
    QTest::newRow("line 36 in range 2") << "2:3600 2:3600 2:3600 2:3600/36" << 3 << "WaitForSignal"
                                        << "Range  2  not allowed. Restart with fixed range:  3";
    QTest::newRow("line 36 in range 3") << "3:3600 3:3600 3:3600 3:3600/36" << 0 << "Connected"
                                        << "Reactivate Auto Ranging!";
    QTest::newRow("line 33 in range 1") << "1:3600 1:3600 1:3600 1:3600/33" << 2 << "WaitForSignal"
                                        << "Range  1  not allowed. Restart with fixed range:  2";
    QTest::newRow("line 33 in range 3") << "3:3600 3:3600 3:3600 3:3600/33" << 0 << "Connected"
                                        << "Reactivate Auto Ranging!";
    // the 1000 Hz output signal and a Remote unit's answer tone: not a Local unit's pilot tone
    QTest::newRow("line 25 in range 1") << "1:3600 1:3600 1:3600 1:3600/25" << 0 << "ErrorState"
                                        << "Unexpected signal / Frequency line:  25";
    QTest::newRow("line 49 in range 1") << "1:3600 1:3600 1:3600 1:3600/49" << 0 << "ErrorState"
                                        << "Unexpected signal / Frequency line:  49";
}

void tst_CertNextRanging::targetRange()
{
    QFETCH(QString, samples);
    QFETCH(int, range);
    QFETCH(QString, next);
    QFETCH(QString, logged);
    waitForDetection();
    const int mark = peer.receivedLines().size();
    const int from = output.size();
    QVERIFY2(answerWith("1:1 3:1 " + samples), output.right(3000).constData());
    const QList<QByteArray> lines = linesSince(mark);
    int threshold = -1;
    for (int i = 0; i < lines.size() && threshold < 0; ++i)
        if (lines.at(i).startsWith("C1T4001,"))
            threshold = i;
    QVERIFY2(threshold >= 0, output.mid(from).constData());
    QCOMPARE(valueOf(lines, "P1R1001,", threshold), range);
    QVERIFY2(waitFor([&] { return output.indexOf(logged.toLatin1(), from) >= 0; }, 5000), output.mid(from).right(3000).constData());
    if (next == QLatin1String("WaitForSignal")) {
        // no signal yet: the threshold is measured again in the fixed range
        QCOMPARE(stateMachineStatus(), next);
        QVERIFY(output.indexOf("State SignalReceived", from) < 0);
        QVERIFY2(answerWith("1:1 3:1 3:3600 3:3600 3:3600 3:3600"), output.right(3000).constData());
    } else if (next == QLatin1String("Connected")) {
        QVERIFY2(waitFor([&] { return output.indexOf("State Connected", from) >= 0; }, 5000), output.mid(from).constData());
    } else {
        const QRegularExpression error(QStringLiteral("QSM Error:\\s+1\\s+:\\s+\"?QSM_UNEXPECTED_SIGNAL"));
        QVERIFY2(waitFor([&] { return error.match(QString::fromLocal8Bit(output.mid(from))).hasMatch(); }, 5000),
                 output.mid(from).constData());
    }
}

// The partner's light on, its pilot tone seen: the unit is connected, its link path open, and
// kept so by the keep-alive the test sends.
void tst_CertNextRanging::connectToPartner()
{
    if (stateMachineStatus() == "Connected" && keepAlive.isActive())
        return;
    optics.setFarEndLoss([](int) { return 3.0; });
    waitForDetection();
    const int from = output.size();
    // connected, the unit asks for no more samples
    QVERIFY(answerWith("1:1 3:1 2:3600 2:3600 2:3600 2:3600/33", false));
    received.clear();
    keepAlive.start();
    // its own tone first, then its link path open
    QVERIFY2(waitFor([&] {
                 const int connected = output.indexOf("State Connected", from);
                 return connected >= 0 && output.indexOf("stop sending pilot tone", connected) >= 0;
             }, 5000),
             output.mid(from).constData());
    // The unit empties its receiver as it opens the link path: a message sent before then is
    // lost. Its answer to a keep-alive shows the path open.
    QVERIFY2(!expect("IDLE_MSG_ACK", 5000).isNull(), output.mid(from).right(3000).constData());
}

void tst_CertNextRanging::supervision_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("measuresAgain");
    // While the fibers are swapped the level is compared with the one of the last threshold;
    // more than 0.2 dB or another range measure the threshold again.
    QTest::newRow("0.19 dB up") << "2:20000" << "2:20890" << false;
    QTest::newRow("0.2 dB up") << "2:20000" << "2:20942" << false;
    QTest::newRow("0.2 dB down") << "2:20942" << "2:20000" << false;
    QTest::newRow("0.21 dB up") << "2:20000" << "2:20991" << true;
    QTest::newRow("0.21 dB down") << "2:20991" << "2:20000" << true;
    QTest::newRow("another range") << "2:20000" << "3:20000" << true;
}

void tst_CertNextRanging::supervision()
{
    QFETCH(QString, reference);
    QFETCH(QString, reading);
    QFETCH(bool, measuresAgain);
    connectToPartner();
    holdReading(readings(reference).first());
    // the swap wait: supervision from a new threshold of the reference level
    get("/REVO1_OBJECT", "demoGotoSwap");
    QCOMPARE(get("/AUTO_TEST_STAT", "getValue").toInt(), 2);
    int from = output.size();
    get("/REVO1_OBJECT", "processCnctSwapChanges", {false});
    QVERIFY2(waitFor([&] {
                 const int reference = output.indexOf("desired samples completed", from);
                 return reference >= 0 && output.indexOf("sample current power level for supervision", reference) >= 0;
             }, 10000),
             output.mid(from).right(3000).constData());
    from = output.size();
    holdReading(readings(reading).first());
    if (measuresAgain) {
        QVERIFY2(waitFor([&] {
                     return output.indexOf("difference bigger 0.2 dB", from) >= 0 || output.indexOf("different ranges", from) >= 0;
                 }, 10000),
                 output.mid(from).right(3000).constData());
        QVERIFY(output.indexOf("Power Super Vision Mode : m_psm_performDacThrsMeas", from) >= 0
                || waitFor([&] { return output.indexOf("Power Super Vision Mode : m_psm_performDacThrsMeas", from) >= 0; }, 5000));
    } else {
        QVERIFY2(waitFor([&] { return output.mid(from).count("sample current power level for supervision") >= 5; }, 10000),
                 output.mid(from).right(3000).constData());
        QVERIFY2(output.indexOf("difference bigger 0.2 dB", from) < 0, output.mid(from).right(3000).constData());
    }
    QCOMPARE(stateMachineStatus(), QString("Connected"));
}

void tst_CertNextRanging::partnerLightGone_data()
{
    QTest::addColumn<double>("dbm");
    QTest::addColumn<bool>("restarts");
    // After an incompatibility the unit waits for the partner's light to fall below -40 dBm.
    QTest::newRow("-39.9 dBm") << -39.9 << false;
    QTest::newRow("-40.0 dBm") << -40.0 << false;
    QTest::newRow("-40.1 dBm") << -40.1 << true;
    QTest::newRow("no light") << std::nan("") << true;
}

void tst_CertNextRanging::partnerLightGone()
{
    QFETCH(double, dbm);
    QFETCH(bool, restarts);
    if (get("/AUTO_TEST_STAT", "getValue").toInt() == 2) {
        // the swap wait of the rows before is over
        get("/REVO1_OBJECT", "demoGotoFinished");
        get("/REVO1_OBJECT", "stopSuperVisionMode");
    }
    connectToPartner();
    int from = output.size();
    holdReading(PartnerLight);
    send("INST_NCMP", "INCOMPATIBLE_INSTRUMENT");
    QVERIFY2(waitFor([&] { return output.indexOf("We have to wait until the input signals disapers", from) >= 0; }, 10000),
             output.mid(from).right(3000).constData());
    keepAlive.stop();
    if (rangeOneOffsetDb == 0.0) {
        // the level of range 1 at an ADC value of 1000, from the unit's own conversion
        holdReading({1, 1000, 0});
        const int answered = readingsAnswered();
        QVERIFY(waitFor([&] { return readingsAnswered() >= answered + 2; }, 10000));
        QVERIFY(waitFor([&] { return output.indexOf("Current power: ", from) >= 0; }, 5000));
        const int at = output.lastIndexOf("Current power: ");
        rangeOneOffsetDb = output.mid(at + 15, output.indexOf('\n', at) - at - 15).trimmed().toDouble() - 30.0;
        QVERIFY2(rangeOneOffsetDb < -40.0, output.mid(at, 60).constData());
    }
    QCOMPARE(stateMachineStatus(), QString("ErrorState"));
    from = output.size();
    if (std::isnan(dbm)) {
        holdReading(NoLight);
    } else {
        // the ADC value nearest to the level on its side of the limit (the offset is known to
        // the 0.0001 dB the unit logs)
        const double adc = std::pow(10.0, (dbm + (dbm < -40.0 ? -0.0005 : 0.0005) - rangeOneOffsetDb) / 10.0);
        holdReading({1, int(dbm < -40.0 ? std::floor(adc) : std::ceil(adc)), 0});
    }
    if (restarts) {
        QVERIFY2(waitFor([&] { return output.indexOf("State InitialState", from) >= 0; }, 10000),
                 output.mid(from).right(3000).constData());
        // once: no second restart while the light stays away
        QVERIFY(waitFor([&] { return output.indexOf("State WaitForSignal", from) >= 0; }, 10000));
        QCOMPARE(output.mid(from).count("emitRestartSignal()"), 1);
    } else {
        QVERIFY2(waitFor([&] { return output.mid(from).count("Current power: ") >= 5; }, 10000),
                 output.mid(from).right(3000).constData());
        QCOMPARE(stateMachineStatus(), QString("ErrorState"));
        QVERIFY(output.indexOf("emitRestartSignal()", from) < 0);
        // the partner's light goes, the unit starts over
        holdReading(NoLight);
        optics.setFarEndLoss([](int) { return std::numeric_limits<double>::infinity(); });
        QVERIFY2(waitFor([&] { return output.indexOf("State InitialState", from) >= 0; }, 10000),
                 output.mid(from).right(3000).constData());
    }
    holdReading(NoLight);
    optics.setFarEndLoss([](int) { return std::numeric_limits<double>::infinity(); });
}

QTEST_GUILESS_MAIN(tst_CertNextRanging)
#include "tst_certnextranging.moc"
