#include "buzzerdriver.h"
#include "devicenode.h"
#include "devicenodeprotocol.h"
#include "kerneldrvsimcontrol.h"
#include "mpoplatformdriver.h"
#include "mpoplatformstate.h"
#include "mtvboardstate.h"
#include "tempinstrumentroot.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <linux/ioctl.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The simulated kernel drivers, reached through the same driver classes the instrument uses.
class tst_KernelDrvSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buzzer_requestsReachTheDriver();
    void mpo_stateIsSharedBetweenOpeners();
    void mpo_writeRequestsFilledInByTheNode();
    void unknownRequest_isRefused();
    void missingNode_doesNotOpen();
    void stoppedSimulator_failsRequests();
    void mpo_boardStateIsSharedBesideTheNode();
    void claimsOfAKilledProcess_areTakenOver_data();
    void claimsOfAKilledProcess_areTakenOver();
    void claimOfAZombie_isTakenOver();
    void queuedRequests_areAllAnswered();
    void keptConnection_outlivesARestartedSimulator();
    void keptConnection_takesNoLateAnswer();
    void unawaitedCommands_keepTheirOrder();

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

// The node's read-backs of the running values are write requests (_IOW('m', 28, int) ...) whose
// int the node fills in; a plain write leaves the caller's argument as it was.
void tst_KernelDrvSim::mpo_writeRequestsFilledInByTheNode()
{
    DeviceNode node("/dev/mtv410_drv");
    QVERIFY(node.open());
    qint32 value = 37;
    QCOMPARE(node.ioctl(_IOW('m', 27, int), &value), 0); // operation point of source 2
    QCOMPARE(value, 37);
    value = 3012;
    QCOMPARE(node.ioctl(_IOW('m', 30, int), &value), 0); // output power of source 1
    QCOMPARE(value, 3012);
    value = 0;
    QCOMPARE(node.ioctl(_IOW('m', 29, int), &value), 0);
    QCOMPARE(value, 37);
    value = 0;
    QCOMPARE(node.ioctl(_IOW('m', 32, int), &value), 0);
    QCOMPARE(value, 3012);
    // the read-write encoding is another request, which the node does not know
    value = 0;
    errno = 0;
    QCOMPARE(node.ioctl(_IOWR('m', 29, int), &value), -1);
    QCOMPARE(errno, ENOTTY);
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

// The busy line, port, DAC and running output powers are shared beside the node: the simulated
// MCU reads them without a request, and nothing stale is read from a simulator that is gone. The
// programs ask the node.
void tst_KernelDrvSim::mpo_boardStateIsSharedBesideTheNode()
{
    MpoPlatformDriver driver("/dev/mtv410_drv");
    QVERIFY(driver.open());
    DeviceNode node("/dev/mtv410_drv");
    QVERIFY(node.open());
    MtvBoardState::Reader reader;
    MtvBoardState::Values v;
    QVERIFY(reader.read(v));
    QCOMPARE(v.port, 0);
    for (const char *command : {"set busy 1", "set port 0x13", "set dac 2222", "set pow1 3012", "set pownv2 1500"})
        QCOMPARE(KernelDriverSimulator::control(QStringLiteral("mtv410_drv ") + command), QStringLiteral("OK"));
    QVERIFY(reader.read(v));
    QCOMPARE(QVector<int>({v.busy, v.port, v.dac, v.power[0], v.power[1]}), QVector<int>({1, 0x13, 2222, 3012, 1500}));
    qint32 value = 0x05;
    QCOMPARE(node.ioctl(_IOW('m', 14, int), &value), 0); // the port, as the programs write it
    value = 1777;
    QCOMPARE(node.ioctl(_IOW('m', 31, int), &value), 0); // output power of source 2
    QVERIFY(reader.read(v));
    QCOMPARE(QVector<int>({v.port, v.power[1]}), QVector<int>({0x05, 1777}));

    // the programs ask the node for the busy line, as on the instrument: what the file beside it
    // holds is the simulators' (here made to differ from the driver) and not read
    ucred peer{};
    socklen_t size = sizeof(peer);
    QCOMPARE(::getsockopt(node.handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size), 0);
    QVERIFY(peer.pid > 0);
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 0"), QStringLiteral("OK"));
    {
        QFile file(QString::fromLocal8Bit(MtvBoardState::pathOf(QString())));
        QVERIFY(file.open(QIODevice::ReadWrite));
        auto *shared = reinterpret_cast<MpoPlatformState::Layout *>(file.map(0, sizeof(MpoPlatformState::Layout)));
        QVERIFY(shared);
        shared->busy.store(1);
        quint8 busy = 7;
        QVERIFY(driver.readBusyLine(busy));
        QCOMPARE(busy, quint8(0));
    }
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    quint8 busy = 0;
    QVERIFY(driver.readBusyLine(busy));
    QCOMPARE(busy, quint8(1));

    // killed, the simulator leaves its file: it is no state any more
    QCOMPARE(::kill(peer.pid, SIGKILL), 0);
    QTRY_VERIFY(::kill(peer.pid, 0) != 0); // (reaped)
    QVERIFY(!reader.read(v));
    busy = 7;
    QVERIFY(!driver.readBusyLine(busy));
    QCOMPARE(busy, quint8(7));
    // one started again shares its own
    sim->stop();
    QVERIFY(sim->start());
    QTRY_VERIFY(reader.read(v));
    QCOMPARE(QVector<int>({v.busy, v.port, v.dac}), QVector<int>({0, 0, 0}));
    QCOMPARE(KernelDriverSimulator::control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    driver.close();
    QVERIFY(driver.open());
    QVERIFY(driver.readBusyLine(busy));
    QCOMPARE(busy, quint8(1));
}

namespace {
// A program that opens a node, sends the given ioctls (request code, argument bytes), prints
// "claimed" and waits to be killed.
const char *const ClaimingProgram = R"(
import socket, struct, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
s.connect(sys.argv[1])
for number, item in enumerate(sys.argv[2:], 1):
    code, arg = item.split(':')
    data = bytes.fromhex(arg)
    s.send(struct.pack('=III', int(code, 16), len(data), number) + data)
    result, error, size, sequence = struct.unpack('=iiII', s.recv(8192)[:16])
    if result != 0:
        sys.exit('request %s failed: %d' % (code, error))
print('claimed', flush=True)
time.sleep(600)
)";

QString holderName(const QString &name)
{
    return QString::fromLatin1(name.toLatin1().leftJustified(32, '\0').toHex());
}

QByteArray readHolder(DeviceNode &node, unsigned long request)
{
    char field[32] = {};
    if (node.ioctl(request, field) != 0)
        return "(failed)";
    return QByteArray(field, int(qstrnlen(field, sizeof(field))));
}
} // namespace

void tst_KernelDrvSim::claimsOfAKilledProcess_areTakenOver_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<qulonglong>("getHolder");
    // the optics driver's holder name and MCU lock byte
    QTest::newRow("kvx410_drv") << "kvx410_drv" << QStringList{"40206f07:" + holderName("revo1"), "40016f0b:01"}
                                << qulonglong(0x80206f06);
    QTest::newRow("mtv410_drv") << "mtv410_drv" << QStringList{"40206d07:" + holderName("revo1mfr")}
                                << qulonglong(0x80206d06);
    QTest::newRow("pon_drv") << "pon_drv" << QStringList{"4020740e:" + holderName("pon")} << qulonglong(0x8020740d);
    QTest::newRow("xgpon_drv") << "xgpon_drv" << QStringList{"4020780d:" + holderName("xgpon")} << qulonglong(0x8020780c);
    QTest::newRow("bbpow_drv") << "bbpow_drv" << QStringList{"4020620c:" + holderName("bbpow")} << qulonglong(0x8020620b);
    QTest::newRow("kpv430_drv") << "kpv430_drv" << QStringList{"40206106:" + holderName("ponplus")}
                                << qulonglong(0x80206105);
}

// A program killed while it holds a driver's holder name or lock does not block the next one:
// the claim is freed at the next request, while a running holder keeps it.
void tst_KernelDrvSim::claimsOfAKilledProcess_areTakenOver()
{
    QFETCH(QString, node);
    QFETCH(QStringList, claims);
    QFETCH(qulonglong, getHolder);
    const QByteArray expected = QByteArray::fromHex(claims.first().section(':', 1).toLatin1()).constData();

    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start("/usr/bin/python3", QStringList{"-c", ClaimingProgram, root->path("/dev/" + node)} + claims);
    QVERIFY(holder.waitForStarted(5000));
    QByteArray out;
    while (!out.contains("claimed") && holder.waitForReadyRead(10000))
        out += holder.readAllStandardOutput();
    QVERIFY2(out.contains("claimed"), out.constData());

    DeviceNode reader("/dev/" + node);
    QVERIFY(reader.open());
    QCOMPARE(readHolder(reader, getHolder), expected);
    if (node == "kvx410_drv")
        QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains(" lock=1 "));

    holder.kill();
    QVERIFY(holder.waitForFinished(5000));
    QCOMPARE(readHolder(reader, getHolder), QByteArray());
    if (node == "kvx410_drv") {
        QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains(" lock=0 "));
        // a lock set through the control socket belongs to no process and stays
        QCOMPARE(KernelDriverSimulator::control("kvx410_drv set lock 1"), QStringLiteral("OK"));
        QVERIFY(KernelDriverSimulator::control("kvx410_drv state").contains(" lock=1 "));
    }
}

namespace {
// A parent that never waits for its child: the child opens the node, sends one ioctl, prints
// "claimed <pid>", and exits at a line on its standard input, staying a zombie.
const char *const ZombieProgram = R"(
import os, socket, struct, sys, time
if os.fork() == 0:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    s.connect(sys.argv[1])
    code, arg = sys.argv[2].split(':')
    data = bytes.fromhex(arg)
    s.send(struct.pack('=III', int(code, 16), len(data), 1) + data)
    result, error, size, sequence = struct.unpack('=iiII', s.recv(8192)[:16])
    print('claimed %d' % os.getpid() if result == 0 else 'failed %d' % error, flush=True)
    sys.stdin.readline()
    os._exit(0)
time.sleep(600)
)";

char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}
} // namespace

// A holder that has ended but was not reaped yet (a zombie) has let go of its claim too.
void tst_KernelDrvSim::claimOfAZombie_isTakenOver()
{
    QProcess parent;
    parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parent.start("/usr/bin/python3", QStringList{"-c", ZombieProgram, root->path("/dev/pon_drv"),
                                                 "4020740e:" + holderName("pon")});
    QVERIFY(parent.waitForStarted(5000));
    QByteArray out;
    while (!out.contains('\n') && parent.waitForReadyRead(10000))
        out += parent.readAllStandardOutput();
    QVERIFY2(out.startsWith("claimed "), out.constData());
    const qint64 child = out.mid(8).trimmed().toLongLong();

    DeviceNode reader("/dev/pon_drv");
    QVERIFY(reader.open());
    QCOMPARE(readHolder(reader, 0x8020740d), QByteArray("pon"));

    parent.write("\n");
    QTRY_COMPARE_WITH_TIMEOUT(processState(child), 'Z', 20000);
    QCOMPARE(readHolder(reader, 0x8020740d), QByteArray());
    parent.kill();
    QVERIFY(parent.waitForFinished(5000));
}

namespace {
int connectTo(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(qMin<int>(name.size(), sizeof(addr.sun_path) - 1)));
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

// Requests that wait together (several from one client sent before any answer, several clients
// at once, one that hangs up before its answer) are each answered once, in the order sent.
void tst_KernelDrvSim::queuedRequests_areAllAnswered()
{
    const QString node = root->path("/dev/pon_drv");
    const quint32 getHolder = 0x8020740d;
    const DeviceNodeProtocol::Request request{getHolder, 0, 0};
    const ssize_t replySize = ssize_t(sizeof(DeviceNodeProtocol::Reply));
    QVERIFY(KernelDriverSimulator::control("pon_drv set holder pon").startsWith("OK"));

    const int gone = connectTo(node);
    QVERIFY(gone >= 0);
    QCOMPARE(::send(gone, &request, sizeof(request), 0), ssize_t(sizeof(request)));
    ::close(gone);

    int clients[3];
    for (int &fd : clients) {
        fd = connectTo(node);
        QVERIFY(fd >= 0);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(::send(fd, &request, sizeof(request), 0), ssize_t(sizeof(request)));
    }
    timeval limit{10, 0};
    for (int fd : clients) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        for (int i = 0; i < 4; ++i) {
            char reply[256] = {};
            QCOMPARE(::recv(fd, reply, sizeof(reply), 0), replySize + 32);
            qint32 result = -2;
            std::memcpy(&result, reply, sizeof(result));
            QCOMPARE(result, 0);
            QCOMPARE(QByteArray(reply + replySize), QByteArray("pon"));
        }
        char extra[64];
        QCOMPARE(::recv(fd, extra, sizeof(extra), MSG_DONTWAIT), ssize_t(-1));
        ::close(fd);
    }
}

// A kept control connection answers command after command, also once the simulator was stopped
// and started again in between, and fails while none runs.
void tst_KernelDrvSim::keptConnection_outlivesARestartedSimulator()
{
    KernelDriverSimulatorConnection connection;
    QCOMPARE(connection.control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    QVERIFY(connection.control("mtv410_drv state").startsWith("busy=1 "));
    sim->stop();
    QVERIFY(sim->start());
    QVERIFY(connection.control("mtv410_drv state").startsWith("busy=0 "));
    sim->stop();
    QVERIFY(connection.control("mtv410_drv state").startsWith("ERR "));
    QVERIFY(sim->start());
    QCOMPARE(connection.control("mtv410_drv set busy 1"), QStringLiteral("OK"));
    // another root's simulator is reached on its own connection
    QTemporaryDir other;
    connection.setInstrumentRoot(other.path());
    QVERIFY(connection.control("mtv410_drv state").startsWith("ERR "));
    connection.setInstrumentRoot(root->root());
    QVERIFY(connection.control("mtv410_drv state").startsWith("busy=1 "));
}

// Commands share one connection; a command whose answer did not come in time leaves it, so its
// late answer is never taken for the next command's.
void tst_KernelDrvSim::keptConnection_takesNoLateAnswer()
{
    QTemporaryDir standIn;
    QVERIFY(QDir(standIn.path()).mkpath("var/run"));
    const QByteArray path = QFile::encodeName(standIn.path() + "/var/run/kerneldrvsim.sock");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0);
    QVERIFY(::listen(listener, 4) == 0);

    std::atomic<bool> lateAnswerDue{false};
    QStringList seen; // by the stand-in: "accept" and each command, in order
    std::thread driver([&] {
        const auto ready = [](int fd) {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 10000) == 1;
        };
        const auto command = [&](int fd) {
            char text[256];
            const ssize_t got = ready(fd) ? ::recv(fd, text, sizeof(text), 0) : -1;
            seen << (got > 0 ? QString::fromUtf8(text, int(got)) : QStringLiteral("(closed)"));
            return got > 0 ? QByteArray(text, int(got)) : QByteArray();
        };
        const auto answer = [](int fd, const QByteArray &text) {
            (void)!::send(fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
        };
        for (int round = 0; round < 2; ++round) {
            const int fd = ready(listener) ? ::accept(listener, nullptr, nullptr) : -1;
            if (fd < 0)
                return;
            seen << QStringLiteral("accept");
            for (QByteArray text = command(fd); !text.isEmpty(); text = command(fd)) {
                if (text == "hang") {
                    while (!lateAnswerDue)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    answer(fd, "late");
                } else {
                    answer(fd, "OK " + text);
                }
            }
            ::close(fd);
        }
    });
    QString one, two, hung, three;
    {
        KernelDriverSimulatorConnection connection(standIn.path());
        one = connection.control("one");
        two = connection.control("two");
        hung = connection.control("hang", 100);
        lateAnswerDue = true;
        three = connection.control("three");
    } // closes the stand-in's second connection
    driver.join();
    ::close(listener);
    QCOMPARE(one, QStringLiteral("OK one"));
    QCOMPARE(two, QStringLiteral("OK two"));
    QCOMPARE(hung, QStringLiteral("ERR no answer"));
    QCOMPARE(three, QStringLiteral("OK three"));
    QCOMPARE(seen, QStringList({"accept", "one", "two", "hang", "(closed)", "accept", "three", "(closed)"}));
}

// Commands and node requests sent without waiting for their answers reach the driver in order;
// their answers are never taken for a later command's or request's, and never fill the socket.
void tst_KernelDrvSim::unawaitedCommands_keepTheirOrder()
{
    KernelDriverSimulatorConnection connection;
    QVERIFY(connection.post("mtv410_drv set busy 1"));
    QVERIFY(connection.post("mtv410_drv set busy 0"));
    QVERIFY(connection.post("mtv410_drv set busy 1"));
    QVERIFY(connection.control("mtv410_drv state").startsWith("busy=1 "));
    QVERIFY(connection.post("mtv410_drv set busy 0"));
    QVERIFY(connection.control("mtv410_drv state").startsWith("busy=0 "));

    DeviceNode node("/dev/pon_drv");
    QVERIFY(node.open());
    QCOMPARE(KernelDriverSimulator::control("pon_drv set holder pon"), QStringLiteral("OK"));
    const int notifications = 2000;
    for (int i = 0; i < notifications; ++i)
        QVERIFY(node.notify(0x7407)); // the measurement tick
    char holder[32] = {};
    QCOMPARE(node.ioctl(0x8020740d, holder), 0);
    QCOMPARE(QByteArray(holder), QByteArray("pon"));
    QVERIFY(KernelDriverSimulator::control("pon_drv state").contains(QStringLiteral(" ticks=%1 ").arg(notifications)));
}

QTEST_GUILESS_MAIN(tst_KernelDrvSim)
#include "tst_kerneldrvsim.moc"
