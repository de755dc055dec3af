#include "buzzerdriver.h"
#include "kerneldrvsimcontrol.h"
#include "mpoplatformdriver.h"
#include "tempinstrumentroot.h"

#include <QTest>

#include <cerrno>

// The simulated kernel drivers, reached through the same driver classes the instrument uses.
class tst_KernelDrvSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buzzer_requestsReachTheDriver();
    void mpo_stateIsSharedBetweenOpeners();
    void unknownRequest_isRefused();
    void missingNode_doesNotOpen();
    void stoppedSimulator_failsRequests();

private:
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
};

void tst_KernelDrvSim::init()
{
    root = new TempInstrumentRoot;
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
}

void tst_KernelDrvSim::cleanup()
{
    delete sim;
    delete root;
}

void tst_KernelDrvSim::buzzer_requestsReachTheDriver()
{
    BuzzerDriver buzzer;
    QVERIFY(buzzer.open());
    QVERIFY(buzzer.handle() >= 0);
    QVERIFY(buzzer.setTone(true, 500000, 1000000));
    QCOMPARE(KernelDriverSimulator::control("buzzer_drv state"),
             QStringLiteral("on=1 duty=500000 period=1000000 requests=1"));
    QVERIFY(buzzer.setOnOff(false));
    const QStringList log = KernelDriverSimulator::control("buzzer_drv log").split('\n');
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].endsWith(" tone 1 500000 1000000"));
    QVERIFY(log[1].endsWith(" switch 0"));
}

void tst_KernelDrvSim::mpo_stateIsSharedBetweenOpeners()
{
    MpoPlatformDriver a("/dev/mtv410_drv");
    MpoPlatformDriver b("/dev/mtv410_drv");
    QVERIFY(a.open());
    QVERIFY(b.open());
    quint8 busy = 7;
    QVERIFY(a.readBusyLine(busy));
    QCOMPARE(busy, quint8(0));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    QVERIFY(a.readBusyLine(busy));
    QCOMPARE(busy, quint8(1));
    QVERIFY(b.readBusyLine(busy));
    QCOMPARE(busy, quint8(1));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set status 0x12345678"), QStringLiteral("OK"));
    quint32 status = 0;
    QVERIFY(b.readStatusLines(status));
    QCOMPARE(status, 0x12345678u);
    QVERIFY(a.setBootLine(1));
    QVERIFY(b.setBootLine(0));
    QVERIFY(a.wakeUp());
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv state"),
             QStringLiteral("busy=1 status=305419896 boot=0 wakeups=1 holder= word=0 port=0 dac=0 op=0,0 opnv=0,0 "
                            "pow=0,0 pownv=0,0 inits=0 releases=0 standby=0 bootlog=1,0"));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv fly").startsWith("ERR "));
    QVERIFY(KernelDriverSimulator::control("nosuch_drv state").startsWith("ERR "));
}

void tst_KernelDrvSim::unknownRequest_isRefused()
{
    DeviceNode node("/dev/buzzer_drv");
    QVERIFY(node.open());
    unsigned char byte = 0;
    errno = 0;
    QCOMPARE(node.ioctl(0x40016307, &byte), -1);
    QCOMPARE(errno, ENOTTY);
}

void tst_KernelDrvSim::missingNode_doesNotOpen()
{
    MpoPlatformDriver node("/dev/nosuch_drv");
    QVERIFY(!node.open());
    QVERIFY(node.handle() < 0);
    quint8 busy = 0;
    QVERIFY(!node.readBusyLine(busy));
}

void tst_KernelDrvSim::stoppedSimulator_failsRequests()
{
    MpoPlatformDriver node("/dev/mtv410_drv");
    QVERIFY(node.open());
    sim->stop();
    quint8 busy = 5;
    QVERIFY(!node.readBusyLine(busy));
    QCOMPARE(busy, quint8(5));
    QVERIFY(KernelDriverSimulator::control("mtv410_drv state").startsWith("ERR "));
}

QTEST_GUILESS_MAIN(tst_KernelDrvSim)
#include "tst_kerneldrvsim.moc"
