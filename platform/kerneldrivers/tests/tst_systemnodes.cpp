#include "devicenode.h"
#include "kerneldrvsimcontrol.h"
#include "tempinstrumentroot.h"

#include <QtEndian>
#include <QTest>

#include <cerrno>
#include <cstring>

// The system board's driver and the input event nodes of the simulated kernel drivers, reached
// through device nodes as the system process reaches them.
class tst_SystemNodes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void systemDriverKeepsIdentity();
    void eventsQueuePerOpenerInRecordLayout();
    void grabKeepsEventsForTheGrabber();
    void controlRefusesBadInput_data();
    void controlRefusesBadInput();

private:
    static QByteArray read(DeviceNode &node, int *result);
    TempInstrumentRoot *root = nullptr;
    KernelDriverSimulatorProcess *sim = nullptr;
};

namespace {
const unsigned long ReadRequest = 0x85C045F0;
const unsigned long GrabRequest = 0x40044590;
const unsigned long NameRequest = 0x80804506;
} // namespace

void tst_SystemNodes::init()
{
    root = new TempInstrumentRoot;
    sim = new KernelDriverSimulatorProcess;
    QVERIFY(sim->start());
}

void tst_SystemNodes::cleanup()
{
    delete sim;
    delete root;
}

QByteArray tst_SystemNodes::read(DeviceNode &node, int *result)
{
    QByteArray buffer(1472, '\0');
    *result = node.ioctl(ReadRequest, buffer.data());
    return *result > 0 ? buffer.left(*result) : QByteArray();
}

void tst_SystemNodes::systemDriverKeepsIdentity()
{
    DeviceNode node("/dev/system_drv");
    QVERIFY(node.open());
    char text[30] = {};
    std::strcpy(text, "HW4820-7003");
    QCOMPARE(node.ioctl(0x401E7301, text), 0);
    std::strcpy(text, "KPV42000107");
    QCOMPARE(node.ioctl(0x401E7302, text), 0);
    quint32 revision = 3;
    QCOMPARE(node.ioctl(0x40047300, &revision), 0);
    QCOMPARE(node.ioctl(0x40047399, &revision), -1);
    QCOMPARE(errno, ENOTTY);
    QCOMPARE(KernelDriverSimulator::control("system_drv state"),
             QString("revision=3 hwversion=HW4820-7003 number=KPV42000107 requests=3"));
}

void tst_SystemNodes::eventsQueuePerOpenerInRecordLayout()
{
    DeviceNode a("/dev/input/event2");
    DeviceNode b("/dev/input/event2");
    QVERIFY(a.open());
    QVERIFY(b.open());
    int result = 0;
    QVERIFY(read(a, &result).isEmpty());
    QCOMPARE(errno, EAGAIN);
    QCOMPARE(KernelDriverSimulator::control("input/event2 key 116 1"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::control("input/event2 key 116 0"), QString("OK"));
    const QByteArray data = read(a, &result);
    QCOMPARE(result, 32);
    // type 1, code 116, value 1, then the release.
    QCOMPARE(data.mid(8, 8), QByteArray("\x01\x00\x74\x00\x01\x00\x00\x00", 8));
    QCOMPARE(qFromLittleEndian<qint32>(data.constData() + 28), 0);
    QCOMPARE(read(b, &result).size(), 32); // the other opener got its own copy
    char name[128] = {};
    QVERIFY(a.ioctl(NameRequest, name) > 0);
    QCOMPARE(QString(name), QString("simulated event2"));
    // Bytes that are no whole record are handed out as they are.
    QCOMPARE(KernelDriverSimulator::control("input/event2 junk 5"), QString("OK"));
    QCOMPARE(read(a, &result).size(), 5);
}

void tst_SystemNodes::grabKeepsEventsForTheGrabber()
{
    DeviceNode grabber("/dev/input/event0");
    DeviceNode other("/dev/input/event0");
    QVERIFY(grabber.open());
    QVERIFY(other.open());
    int on = 1;
    QCOMPARE(grabber.ioctl(GrabRequest, &on), 0);
    QCOMPARE(other.ioctl(GrabRequest, &on), -1);
    QCOMPARE(errno, EBUSY);
    KernelDriverSimulator::control("input/event0 key 30 1");
    int result = 0;
    QCOMPARE(read(grabber, &result).size(), 16);
    QVERIFY(read(other, &result).isEmpty());
    int off = 0;
    QCOMPARE(grabber.ioctl(GrabRequest, &off), 0);
    KernelDriverSimulator::control("input/event0 key 30 0");
    QCOMPARE(read(other, &result).size(), 16);
    QCOMPARE(KernelDriverSimulator::control("input/event0 state"), QString("clients=2 grabbed=0 queued=16"));
    // Closing the grabber releases the grab.
    QCOMPARE(grabber.ioctl(GrabRequest, &on), 0);
    grabber.close();
    QTRY_COMPARE(KernelDriverSimulator::control("input/event0 state"), QString("clients=1 grabbed=0 queued=0"));
}

void tst_SystemNodes::controlRefusesBadInput_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("key without value") << "input/event1 key 30";
    QTest::newRow("key not a number") << "input/event1 key x 1";
    QTest::newRow("junk of a whole record") << "input/event1 junk 16";
    QTest::newRow("unknown") << "input/event1 press";
    QTest::newRow("system driver") << "system_drv reset";
}

void tst_SystemNodes::controlRefusesBadInput()
{
    QFETCH(QString, command);
    QVERIFY(KernelDriverSimulator::control(command).startsWith("ERR "));
}

QTEST_MAIN(tst_SystemNodes)
#include "tst_systemnodes.moc"
