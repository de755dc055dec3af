#include "hwdriverinterfacebbpowfull.h"
#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "measprocessfixture.h"
#include "opticsmodel.h"
#include "tempinstrumentroot.h"

#include <QTest>

// The broadband meter's driver against the simulated kernel drivers and the MCU peer: the
// settings that reach the MCU, the readings and the raw command lines of the test mode.
class tst_HWDriverInterfaceBbpowFull : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        root = new TempInstrumentRoot;
        sim = new KernelDriverSimulatorProcess;
        peer = new McuPeer;
        QVERIFY(MeasProcessTest::startHardware(*sim, *peer, optics));
        driver = new HWDriverInterfaceBbpowFull("HWDriverInterface.BBPOWFULL");
        QVERIFY(driver->createMcuInterface("/var/tmp/initCommands.txt"));
        peer->clearReceived();
    }
    void cleanup()
    {
        delete driver;
        delete peer;
        delete sim;
        delete root;
    }

    // Range, range parts and zero DAC reach the MCU only while automatic ranging is off.
    void settings_data()
    {
        QTest::addColumn<QStringList>("updates");
        QTest::addColumn<QList<bool>>("results");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("auto on, range held back")
            << QStringList{"1@/RANG_AUTO", "3@/RANG_VAL", "7@/RANG_PRTS", "99@/ZERO_DAC"}
            << QList<bool>{true, true, true, true} << QList<QByteArray>{"P1R1001,0"};
        QTest::newRow("auto off, range sent")
            << QStringList{"0@/RANG_AUTO", "3@/RANG_VAL", "420@/RANG_PRTS", "2048@/ZERO_DAC"}
            << QList<bool>{true, true, true, true}
            << QList<QByteArray>{"P1R1001,2", "P1R1001,3", "P1W2001,1a4", "P1A2001,800"};
        QTest::newRow("no number")
            << QStringList{"0@/RANG_AUTO", "x@/RANG_VAL", "2.5@/RANG_PRTS", "@/ZERO_DAC"}
            << QList<bool>{true, false, false, false} << QList<QByteArray>{"P1R1001,2"};
        QTest::newRow("offset correction")
            << QStringList{"0@/OFFS_CORR", "1@/OFFS_CORR"} << QList<bool>{true, true}
            << QList<QByteArray>{"P1E1001,0", "P1E1001,1"};
        QTest::newRow("not a driver setting")
            << QStringList{"1@/AUTO_LMBD", "no separator", "1@"}
            << QList<bool>{true, true, true} << QList<QByteArray>{};
    }
    void settings()
    {
        QFETCH(QStringList, updates);
        QFETCH(QList<bool>, results);
        QFETCH(QList<QByteArray>, lines);
        for (int i = 0; i < updates.size(); ++i)
            QCOMPARE(driver->updateSettings(updates.at(i)), results.at(i));
        QCOMPARE(peer->receivedLines(), lines);
    }

    void released_refusesEverySetting()
    {
        QVERIFY(driver->tryLockMcu());
        driver->setHwNotShared(false);
        QVERIFY(driver->suspendMcu());
        QVERIFY(!driver->updateSettings("1@/AUTO_LMBD"));
        QString reply;
        QVERIFY(!driver->sendCmdString("P1T0", reply, 300));
        QVERIFY(peer->receivedLines().isEmpty());
    }

    void readings()
    {
        optics.setTmp75Temperature(253);
        QCOMPARE(driver->getTmp75Temperature(), 25.3);
        QVERIFY(driver->readAutoZero() >= 0);
        peer->setNackCode(7);
        QCOMPARE(driver->readAutoZero(), -1);
    }

    // One raw line per command: control characters would start a second command.
    void rawCommand_oneLineOnly()
    {
        QString reply;
        for (const QString &bad : {QString(), QString("P1T0\nP1R1001,2"), QString("P1T0\r"), QString("a\tb"),
                                   QString(1025, QLatin1Char('P'))})
            QVERIFY(!driver->sendCmdString(bad, reply, 300));
        QVERIFY(peer->receivedLines().isEmpty());
        QVERIFY(driver->sendCmdString("F1T0", reply, 300));
        QCOMPARE(peer->receivedLines().size(), 1);
    }

    void calibrationSequence()
    {
        driver->setCalibrationParameters(1, 2, 3, 4, 5, 10, 4000, 2048);
        driver->sendCalibrationToMcu();
        QCOMPARE(peer->receivedLines().size(), 4);
        QCOMPARE(driver->calibrationParameters(), (QVector<int>{1, 2, 3, 4, 5, 10, 4000, 2048}));
    }

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
    McuPeer *peer = nullptr;
    OpticsModel optics;
    HWDriverInterfaceBbpowFull *driver = nullptr;
};

QTEST_GUILESS_MAIN(tst_HWDriverInterfaceBbpowFull)
#include "tst_hwdriverinterfacebbpowfull.moc"
