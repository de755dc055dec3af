#pragma once

#include "fftanalyzer.h"
#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "measprocessfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include "ttyport.h"
#include <QTimer>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

// One Tier 1 unit (MeasCertNext, or the program named, alone on its optics, instrument "410/77")
// whose fiber-link port is one end of a relay; the test stands at the other end: as the partner
// unit with its own optics model and link port, or as a loop back to the unit itself.
class Tier1UnitFixture : public MeasProcessFixture
{
public:
    explicit Tier1UnitFixture(const QString &appId = QStringLiteral("dori1ze"),
                              const QString &program = QStringLiteral("MeasCertNext"))
        : MeasProcessFixture(appId)
        , program(program)
    {
    }

    // Device data, identification and software version "2.14.0", kernel drivers, MCU peer and
    // system stand-in; the relay with the unit's port on side A.
    bool prepareUnit()
    {
        if (!prepareInstrument("410"))
            return false;
        MeasProcessTest::seedTwoLaserSource(-20.0, 0.0, 1000);
        MeasProcessTest::seedMeterCalibration();
        if (QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                                   root.path("/norv/calibfs/ConfigFile_system.dat")})
                != 0
            || !root.writeFile("/var/tmp/version.txt", "2.14.0") || !startSystem("410/77"))
            return false;
        // sample blocks come from the readings a test scripts, the rest from the optics model
        peer.setResponder([this](const QByteArray &line, QByteArray &answer) {
            Reading reading;
            if (line.startsWith("P1M") && takeReading(reading)) {
                answer = McuPeer::answerFor(line, sampleBlock(reading), 4);
                return true;
            }
            return optics.respond(line, answer);
        });
        if (!relay.start() || !relay.linkAs(FiberLinkRelay::A, root.path("/dev/ttymxc2")))
            return false;
        relay.setTransmitterProbe(FiberLinkRelay::A, [this] { return optics.linkTransmitterLit(); });
        relay.setTransmitterLit(FiberLinkRelay::B, true);
        return true;
    }

    // The partner at the far end: its optics lit with `laserLines` (MCU command lines) and its
    // link port open; the unit sees its light 3 dB down. `answer` sees each message first and
    // returns true when it has dealt with it; the others are kept for expect().
    bool joinPartner(const QList<QByteArray> &laserLines,
                     std::function<bool(const FiberCommInterface::fiberMessage_t &)> answer = nullptr)
    {
        if (!relay.linkAs(FiberLinkRelay::B, root.path("/dev/partner")))
            return false;
        optics.connectFarEnd(&partnerOptics);
        optics.setFarEndLoss([](int) { return 3.0; });
        QByteArray reply;
        for (const QByteArray &line : laserLines)
            if (!partnerOptics.respond(line, reply))
                return false;
        partner = new FiberCommInterface("partner", 38400);
        QObject::connect(partner, &FiberCommInterface::messageAvailable, partner, [this, answer] {
            const FiberCommInterface::fiberMessage_t message = partner->getReceivedMessage();
            if (!answer || !answer(message))
                received << message;
        });
        return partner->open();
    }

    // The unit facing a Local unit played by the test: its single-mode pilot tone (1550 nm at
    // 1342.8 Hz) lit, and `keepAlive` ready to send its "IDLE_MSG" every 300 ms once started.
    void startFacingLocalUnit(QTimer &keepAlive)
    {
        QVERIFY(prepareUnit());
        QVERIFY(joinPartner({"L2S4001,3474", "L2P2001,fff", "L2O1001,45"}));
        keepAlive.setInterval(300);
        QObject::connect(&keepAlive, &QTimer::timeout, partner, [this] { partner->sendMessage(QString(), "IDLE_MSG", 0); });
        startUnit();
    }

    void startUnit()
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, &process, [this] { output += process.readAll(); });
        QVERIFY(startProgram(program));
    }

    // The unit's fiber link looped back to itself: whatever the unit sends comes back.
    bool loopLinkBack()
    {
        loop.setPortName(relay.slavePath(FiberLinkRelay::B));
        if (!loop.open())
            return false;
        QObject::connect(&loop, &TtyPort::readyRead, &loop, [this] { loop.write(loop.readAll()); });
        return true;
    }

    // A remote command of the unit; its answer.
    QString remoteCommand(const QString &header) const
    {
        return get("/MEAS_APPL_OBJ", "executeRemoteCommand", {header, "", "", "", ""}).toString();
    }

    void stopUnit()
    {
        loop.close();
        MeasProcessTest::stopProgram(process);
        delete partner;
        partner = nullptr;
        relay.stop();
    }

    void send(const QString &id, const QString &payload = QString()) { QVERIFY(partner->sendMessage(payload, id, 0)); }

    // Waits for a message of the unit; its payload, or a null text after the timeout.
    QString expect(const QString &id, int timeoutMs = 10000)
    {
        QString payload;
        waitFor([&] {
            for (int i = 0; i < received.size(); ++i)
                if (received.at(i).msgId == id) {
                    payload = received.takeAt(i).message;
                    return true;
                }
            return false;
        }, timeoutMs);
        return payload;
    }

    // The rows of the silence table: the state in which the partner (the Local unit played by
    // the test) falls silent, and the time-out the unit logs for it with its kind.
    static void silenceRows()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("kindName");
        // The unit answers the pilot tone; nobody asks for its identity.
        QTest::newRow("Connected, no identity request") << "Connected" << 5000 << 1 << "QSM_TMO_REMOTE_CONNECTION";
        // The identity is asked for and answered; no configuration follows.
        QTest::newRow("SetupConfig, no configuration") << "SetupConfig" << 6000 << 0 << "QSM_TMO_ERROR";
        // The synchronised link, once the longer time-out after the configuration has ended.
        QTest::newRow("MeasIdle, no keep-alive") << "MeasIdle" << 1619 << 4 << "QSM_TMO_IDLE_ERROR";
    }

    // One row of the table, from wherever the test before left the link: the partner falls
    // silent in the row's state and the unit logs that state's time-out, then starts over.
    // `identityAnswer` is the id of the unit's answer to "IDN_CMD"; `synchronise` runs the
    // configuration exchange up to the idle link.
    void silenceRow(QTimer &keepAlive, const QString &identityAnswer, const std::function<void()> &synchronise)
    {
        QFETCH(QString, state);
        QFETCH(int, timeoutMs);
        QFETCH(int, kind);
        QFETCH(QString, kindName);
        keepAlive.stop();
        const int from = output.size();
        // a new connection: after the row before, or after the idle link has timed out
        QVERIFY2(waitFor([&] { return output.indexOf("State Connected", from) >= 0; }, 40000), output.right(3000).constData());
        if (state != QLatin1String("Connected")) {
            // the request goes out until the unit's link path is open and it answers
            QVERIFY2(identify(identityAnswer), output.right(3000).constData());
        }
        if (state == QLatin1String("MeasIdle")) {
            synchronise();
            QVERIFY2(waitFor([&] { return get("/INST_SYNC", "getValue").toBool() && !timeoutExtended(); }, 20000),
                     output.right(3000).constData());
            keepAlive.stop();
        }
        // the state's banner, then its time-out with no other state in between
        const QRegularExpression logged(QStringLiteral("State %1\\b(?:(?!State ).)*?Timeout reached after\\s+(\\d+)\\s+ms\\. / "
                                                       "Error:\\s+(\\d+)\\s+:\\s+\"?(\\w+)")
                                            .arg(state),
                                        QRegularExpression::DotMatchesEverythingOption);
        QRegularExpressionMatch match;
        QVERIFY2(waitFor([&] {
                     match = logged.match(QString::fromLocal8Bit(output.mid(from)));
                     return match.hasMatch();
                 }, timeoutMs + 30000),
                 output.mid(from).right(4000).constData());
        const QString seen = match.captured(1) + ' ' + match.captured(2) + ' ' + match.captured(3);
        QVERIFY2(seen == QStringLiteral("%1 %2 %3").arg(timeoutMs).arg(kind).arg(kindName),
                 qPrintable(seen + '\n' + QString::fromLocal8Bit(output.mid(from).right(4000))));
        // the error state follows and the unit starts over
        QVERIFY2(waitFor([&] { return output.indexOf("State InitialState", from + match.capturedEnd(0)) >= 0; }, 10000),
                 output.right(3000).constData());
    }

    // What the optics MCU answers a sample request ("P1M", a sampling or a DAC-threshold
    // measurement) with in place of the optics model: the receiver's range, the block's mean ADC
    // value and the spectral line of a tone on it (0: none).
    struct Reading
    {
        int range = 0;
        int adc = 0;
        int line = 0;
    };
    // A reading well above the -40 dBm below which the unit takes a partner's light for gone.
    static constexpr Reading PartnerLight{1, 1000000, 0};
    // Answers the next requests with `readings`, one each in order.
    void scriptReadings(const QList<Reading> &readings)
    {
        std::lock_guard<std::mutex> lock(readingsMutex);
        scripted = readings;
    }
    // Answers every request after the scripted ones with `reading` until released.
    void holdReading(const Reading &reading)
    {
        std::lock_guard<std::mutex> lock(readingsMutex);
        held = reading;
        holding = true;
    }
    void releaseReading()
    {
        std::lock_guard<std::mutex> lock(readingsMutex);
        holding = false;
    }
    // The requests answered so far.
    int readingsAnswered()
    {
        std::lock_guard<std::mutex> lock(readingsMutex);
        return answered;
    }
    // The block of a reading as the MCU sends it: range, mean, 256 samples with the tone at 90 %.
    // The unit takes the window-weighted mean of the samples for the ADC value; their level is
    // the lowest that gives `adc` there.
    static QVector<int> sampleBlock(const Reading &reading)
    {
        double window = 0.0;
        for (int s = 0; s < 256; ++s)
            window += FFTAnalyzer::getTschebiCoeff(s);
        const double level = std::ceil(reading.adc * 256.0 / window - 1e-9);
        QVector<int> block{reading.range, reading.adc};
        for (int s = 0; s < 256; ++s)
            block << int(std::lround(level + (reading.line > 0 ? 0.9 * level * std::sin(2 * M_PI * reading.line * s / 256) : 0.0)));
        return block;
    }

    QString stateMachineStatus() const { return get("/REVO1_OBJECT", "getStateMachineStatus").toString(); }

    // Whether `state` is "MeasIdle" and the link is synchronised there already.
    bool synchronisedIn(const QString &state) const
    {
        return state == QLatin1String("MeasIdle") && stateMachineStatus() == state && get("/INST_SYNC", "getValue").toBool();
    }

    // Ends a link that is up or on its way up with an auto-test cancel; `initial` is where the
    // output (after `from`) shows the unit in its initial state again, -1 when there was no link.
    void cancelLink(int from, int &initial)
    {
        static const QStringList linked{"Connected", "SetupConfig", "SyncInstrument", "MeasIdle", "DoMeasurement",
                                        "PrepareMeasIdle"};
        initial = -1;
        if (!linked.contains(stateMachineStatus()))
            return;
        send("AUTO_TEST_CANCEL");
        QVERIFY2(waitFor([&] { return output.indexOf("State InitialState", from) >= 0; }, 20000),
                 output.right(3000).constData());
        initial = output.indexOf("State InitialState", from);
    }

    // Brings the link to `state` ("Connected", "SetupConfig" or "MeasIdle") with a fresh
    // connection, or leaves it in "MeasIdle" when it is synchronised there already: a cancelled
    // auto test restarts a link that is up; one on its way up is waited for.
    void reachState(QTimer &keepAlive, const QString &state, const QString &identityAnswer,
                    const std::function<void()> &synchronise)
    {
        if (synchronisedIn(state))
            return;
        keepAlive.stop();
        // the end of a longer time-out would shorten the new link's
        QVERIFY2(waitFor([this] { return !timeoutExtended(); }, 20000), output.right(3000).constData());
        const int from = output.size();
        int initial = -1;
        cancelLink(from, initial);
        if (QTest::currentTestFailed())
            return;
        // connected: the unit answers the pilot tone, then opens its link path
        QVERIFY2(waitFor([&] {
                     const int connected = output.indexOf("State Connected", from);
                     return connected >= 0 && output.indexOf("stop sending pilot tone", connected) >= 0;
                 }, 40000),
                 output.right(3000).constData());
        if (state == QLatin1String("Connected"))
            return;
        QVERIFY2(identify(identityAnswer), output.right(3000).constData());
        if (state == QLatin1String("MeasIdle"))
            synchronise();
    }

    // Sends the identification request until the unit answers it with `identityAnswer` (its
    // link path is open), at most 20 s.
    bool identify(const QString &identityAnswer)
    {
        received.clear();
        return waitFor([&] {
            send("IDN_CMD", "*IDN?");
            return !expect(identityAnswer, 1500).isNull();
        }, 20000);
    }

    // The rows of a wrong-line table: the state the link is in, the message the partner sends
    // there, the one answer the unit gives (none when empty) and the error code it restarts
    // with (-1: the state holds).
    static void wrongLineColumns()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("error");
    }

    // One row: the link in the row's state, the message, then the unit's reaction. After an
    // incompatibility (error 3) the unit waits in the error state until the partner's light is
    // gone; the row takes it away and gives it back.
    void wrongLineRow(QTimer &keepAlive, const QString &identityAnswer, const std::function<void()> &synchronise)
    {
        QFETCH(QString, state);
        QFETCH(QString, id);
        QFETCH(QString, payload);
        QFETCH(QString, answer);
        QFETCH(int, error);
        reachState(keepAlive, state, identityAnswer, synchronise);
        QCOMPARE(stateMachineStatus(), state);
        const int from = output.size();
        received.clear();
        if (error == 3)
            holdReading(PartnerLight); // the partner's light while the unit waits for it to go
        send(id, payload);
        if (error < 0) {
            // a message after it shows that it has been dealt with: taken, or reported as
            // unexpected where the unit takes only the link set-up's messages
            const bool marker = !get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool();
            send("AUTO_TEST_RSLT_AVLB", marker ? "TRUE" : "FALSE");
            QVERIFY2(waitFor([&] {
                         return get("/AUTO_TEST_RSLT_AVLB", "getValue").toBool() == marker
                             || output.indexOf("Unexpected Message received:  \"AUTO_TEST_RSLT_AVLB\"", from) >= 0;
                     }, 10000),
                     output.mid(from).right(3000).constData());
            if (!answer.isEmpty())
                QVERIFY2(!expect(answer, 5000).isNull(), output.mid(from).right(3000).constData());
            QTest::qWait(300); // an answer the unit should not give has arrived by now
            QStringList answers;
            for (const auto &message : qAsConst(received))
                if (message.msgId != QLatin1String("IDLE_MSG_ACK"))
                    answers << message.msgId;
            QVERIFY2(answers.isEmpty(), qPrintable(answers.join(',')));
            QCOMPARE(stateMachineStatus(), state);
            QVERIFY2(output.indexOf("State ErrorState", from) < 0, output.mid(from).right(3000).constData());
            if (state == QLatin1String("MeasIdle"))
                QVERIFY(get("/INST_SYNC", "getValue").toBool());
            return;
        }
        expectErrorRestart(from, error, payload);
    }

    // The Local unit facing a Remote unit played by the test (its answer tone lit, its keep-alive
    // answered): brings the link to `state` with a fresh connection ("Connected": the unit has
    // asked for the identity; "SetupConfig": the identity answered and the unit's configuration
    // received; "MeasIdle": synchronised), or leaves it in "MeasIdle" when it is synchronised
    // there already.
    void reachLocalState(const QString &state)
    {
        if (synchronisedIn(state))
            return;
        int from = output.size();
        int initial = -1;
        cancelLink(from, initial);
        if (QTest::currentTestFailed())
            return;
        if (initial >= 0)
            from = initial;
        // the unit sees the answer tone, connects and asks for the identity
        QVERIFY2(waitFor([&] { return output.indexOf("State Connected", from) >= 0; }, 40000), output.right(3000).constData());
        received.clear();
        QVERIFY2(!expect("IDN_CMD", 20000).isNull(), output.right(3000).constData());
        if (state == QLatin1String("Connected"))
            return;
        send("IDN_RESPONSE_CMD", "KPV-420,KPV42000107,555,2.14.0|11/Mar/2024,0,0,0,0,0,0");
        QVERIFY2(!expect("CFG_DONE").isNull(), output.right(3000).constData());
        QVERIFY2(waitFor([&] { return stateMachineStatus() == QLatin1String("SetupConfig"); }, 5000),
                 qPrintable(stateMachineStatus()));
        if (state == QLatin1String("SetupConfig"))
            return;
        send("CFG_SELFREF", compress("FALSE|0|0"));
        QVERIFY2(!expect("CFG_SELFREF_ACK").isNull(), output.right(3000).constData());
        send("CFG_DONE_ACK");
        QVERIFY2(waitFor([&] { return get("/INST_SYNC", "getValue").toBool() && stateMachineStatus() == QLatin1String("MeasIdle"); },
                         10000),
                 output.right(3000).constData());
        // the stored-data synchronisation that follows ends with the test result information
        QVERIFY2(!expect("TEST_RSLT_INFO").isNull(), output.right(3000).constData());
        QTest::qWait(300);
        received.clear();
    }

    // One row of the Local unit's table (the columns of wrongLineColumns): the link in the row's
    // state, the message, then the unit's reaction. A self-reference after it, which the Local
    // unit answers in every state of the link, shows that the message has been dealt with.
    void localWrongLineRow()
    {
        QFETCH(QString, state);
        QFETCH(QString, id);
        QFETCH(QString, payload);
        QFETCH(QString, answer);
        QFETCH(int, error);
        reachLocalState(state);
        QCOMPARE(stateMachineStatus(), state);
        const int from = output.size();
        received.clear();
        send(id, payload);
        if (error >= 0) {
            expectErrorRestart(from, error, payload);
            return;
        }
        send("CFG_SELFREF", compress("FALSE|0|0"));
        QStringList expected;
        if (!answer.isEmpty())
            expected << answer;
        expected << "CFG_SELFREF_ACK";
        const auto answers = [this] {
            QStringList ids;
            for (const auto &message : qAsConst(received))
                if (!message.msgId.startsWith(QLatin1String("IDLE_MSG")) && !message.msgId.startsWith(QLatin1String("OBSERVE_MSG")))
                    ids << message.msgId;
            return ids;
        };
        QVERIFY2(waitFor([&] { return answers().size() >= expected.size(); }, 10000),
                 qPrintable(answers().join(',') + '\n' + QString::fromLocal8Bit(output.mid(from).right(3000))));
        QTest::qWait(300); // an answer the unit should not give has arrived by now
        QVERIFY2(answers() == expected, qPrintable(answers().join(',')));
        QCOMPARE(stateMachineStatus(), state);
        QVERIFY2(output.indexOf("State ErrorState", from) < 0, output.mid(from).right(3000).constData());
        if (state == QLatin1String("MeasIdle"))
            QVERIFY(get("/INST_SYNC", "getValue").toBool());
    }

    // After a message that ends the link: the error state with `error` logged after `from`, then
    // the start over. After an incompatibility (error 3, `payload` its code) the unit waits in
    // the error state until the partner's light is gone; the light held for it is let go here.
    void expectErrorRestart(int from, int error, const QString &payload)
    {
        const QRegularExpression logged(QStringLiteral("State ErrorState / QSM Error:\\s+(\\d+)\\s+:\\s+\"?(\\w*)"));
        QRegularExpressionMatch match;
        QVERIFY2(waitFor([&] {
                     match = logged.match(QString::fromLocal8Bit(output.mid(from)));
                     return match.hasMatch();
                 }, 10000),
                 output.mid(from).right(4000).constData());
        QCOMPARE(match.captured(1).toInt(), error);
        const int errorAt = from + match.capturedEnd(0);
        if (error == 3) {
            QVERIFY(get("/INST_SYNC_ERR", "getValue").toBool());
            QCOMPARE(get("/INST_SYNC_ERR_CODE", "getString").toString(), payload);
            // no restart while the partner's light is there
            QVERIFY2(waitFor([&] { return output.mid(errorAt).count("We have to wait until the input signals disapers") >= 5; }, 10000),
                     output.mid(from).right(4000).constData());
            QCOMPARE(stateMachineStatus(), QString("ErrorState"));
            QVERIFY(output.indexOf("State InitialState", errorAt) < 0);
            // the light goes: the fiber from the partner is cut until the unit has restarted
            optics.setFarEndLoss([](int) { return std::numeric_limits<double>::infinity(); });
            releaseReading();
        }
        const bool restarted = waitFor([&] { return output.indexOf("State InitialState", errorAt) >= 0; }, 10000);
        if (error == 3)
            optics.setFarEndLoss([](int) { return 3.0; });
        QVERIFY2(restarted, output.mid(from).right(4000).constData());
    }

    // Whether the unit's longer time-out after a configuration or "TMO_ENH" is still running.
    bool timeoutExtended() const
    {
        const int raised = output.lastIndexOf("Increase idle message timeout time to");
        return raised >= 0 && output.lastIndexOf("Reset idle message timeout time to") < raised;
    }

    static QString compress(const QString &text) { return QString::fromLatin1(qCompress(text.toLatin1()).toBase64()); }
    static QString uncompress(const QString &text)
    {
        return QString::fromLatin1(qUncompress(QByteArray::fromBase64(text.toLatin1())));
    }

    QString program;
    FiberLinkRelay relay;
    TtyPort loop;
    OpticsModel partnerOptics;
    FiberCommInterface *partner = nullptr;
    QList<FiberCommInterface::fiberMessage_t> received;
    QByteArray output;

private:
    bool takeReading(Reading &reading)
    {
        std::lock_guard<std::mutex> lock(readingsMutex);
        if (!scripted.isEmpty())
            reading = scripted.takeFirst();
        else if (holding)
            reading = held;
        else
            return false;
        ++answered;
        return true;
    }

    std::mutex readingsMutex;
    QList<Reading> scripted;
    Reading held;
    bool holding = false;
    int answered = 0;
};
