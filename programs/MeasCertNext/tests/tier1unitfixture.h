#pragma once

#include "fibercomminterface.h"
#include "fiberlinkrelay.h"
#include "measprocessfixture.h"

#include <QProcess>
#include <QTimer>
#include <QTest>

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

    void stopUnit()
    {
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

    static QString compress(const QString &text) { return QString::fromLatin1(qCompress(text.toLatin1()).toBase64()); }
    static QString uncompress(const QString &text)
    {
        return QString::fromLatin1(qUncompress(QByteArray::fromBase64(text.toLatin1())));
    }

    QString program;
    FiberLinkRelay relay;
    OpticsModel partnerOptics;
    FiberCommInterface *partner = nullptr;
    QList<FiberCommInterface::fiberMessage_t> received;
    QByteArray output;
};
