#include "kerneldrvsimcontrol.h"
#include "opticsmodel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The bench program as the run command starts it: two units' roots, their optics MCUs and
// fiber-link lines, and the control socket.
class tst_FiberBenchProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void frames_followTheTransmitterAndTheCut();
    void meter_seesThePartnerThroughItsFiber();
    void delayCounters_followLengthAndIndex();

private:
    QString control(const QString &line);
    QByteArray exchange(int fd, const QByteArray &write, const QByteArray &until, int timeoutMs = 3000);
    int open(const QString &path);

    QTemporaryDir rootA;
    QTemporaryDir rootB;
    QProcess bench;
    QLocalSocket socket;
};

int tst_FiberBenchProgram::open(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

QByteArray tst_FiberBenchProgram::exchange(int fd, const QByteArray &write, const QByteArray &until, int timeoutMs)
{
    if (!write.isEmpty() && ::write(fd, write.constData(), size_t(write.size())) != write.size())
        return "write failed";
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (!got.contains(until) && timer.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buffer[1024];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
        }
    }
    return got;
}

QString tst_FiberBenchProgram::control(const QString &line)
{
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(3000))
        return "write failed";
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < 5000)
        socket.waitForReadyRead(100);
    return QString::fromUtf8(socket.readLine()).trimmed();
}

void tst_FiberBenchProgram::initTestCase()
{
    QVERIFY(rootA.isValid() && rootB.isValid());
    bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Like every simulator, the bench starts only below an instrument root (here unit A's).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", rootA.path());
    bench.setProcessEnvironment(env);
    bench.start(FIBERBENCH_PROGRAM, {rootA.path(), rootB.path()});
    QVERIFY(bench.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bench.canReadLine() || (bench.waitForReadyRead(100) && bench.canReadLine()), 10000);
    QVERIFY(bench.readLine().startsWith("fiberbench: ready"));
    socket.connectToServer(rootA.path() + "/var/run/fiberbench.sock");
    QVERIFY(socket.waitForConnected(5000));
}

void tst_FiberBenchProgram::cleanupTestCase()
{
    socket.abort();
    bench.terminate();
    QVERIFY(bench.waitForFinished(10000));
    QCOMPARE(bench.exitCode(), 0);
}

void tst_FiberBenchProgram::controls_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::newRow("attenuation") << "attenuation 2 1550 0.75" << "OK";
    QTest::newRow("fiber 3") << "attenuation 3 1550 0.75" << "ERR attenuation";
    QTest::newRow("NaN") << "attenuation 1 1550 nan" << "ERR attenuation";
    QTest::newRow("length") << "length 1200" << "OK";
    QTest::newRow("negative length") << "length -1" << "ERR length";
    QTest::newRow("index") << "index 1.47" << "OK";
    QTest::newRow("hold-up") << "holdup 50" << "OK";
    QTest::newRow("negative hold-up") << "holdup -1" << "ERR holdup";
    QTest::newRow("no hold-up") << "holdup 0" << "OK";
    QTest::newRow("cut maybe") << "cut maybe" << "ERR unknown command";
    QTest::newRow("status") << "status" << "OK cut=0 swap=0 length=1200 index=1.47";
    QTest::newRow("nonsense") << "rm -rf /" << "ERR unknown command";
}

void tst_FiberBenchProgram::controls()
{
    QFETCH(QString, line);
    QTEST(control(line), "answer");
}

void tst_FiberBenchProgram::frames_followTheTransmitterAndTheCut()
{
    const int mcuA = open(rootA.path() + "/dev/ttymxc1");
    const int linkA = open(rootA.path() + "/dev/ttymxc2");
    const int linkB = open(rootB.path() + "/dev/ttymxc2");
    QVERIFY(mcuA >= 0 && linkA >= 0 && linkB >= 0);
    // Dark: nothing arrives.
    QCOMPARE(exchange(linkA, "<00018,1,IDLE_MSG>", "MSG>", 300), QByteArray());
    QCOMPARE(exchange(linkB, QByteArray(), "MSG>", 300), QByteArray());
    // Laser 1 on at full DAC through multiplexer position 1: A's frames reach B.
    QVERIFY(exchange(mcuA, "L1P2001,fff\r", "\n").startsWith("L1A"));
    QVERIFY(exchange(mcuA, "L1O1001,45\r", "\n").startsWith("L1A"));
    QVERIFY(exchange(mcuA, "L0X1001,1\r", "\n").startsWith("L0A"));
    QVERIFY(exchange(linkA, "<00018,2,IDLE_MSG>", "", 0) != "write failed");
    QCOMPARE(exchange(linkB, QByteArray(), "MSG>"), QByteArray("<00018,2,IDLE_MSG>"));
    QCOMPARE(control("cut on"), QString("OK"));
    QVERIFY(exchange(linkA, "<00018,3,IDLE_MSG>", "", 0) != "write failed");
    QCOMPARE(exchange(linkB, QByteArray(), "MSG>", 300), QByteArray());
    QCOMPARE(control("cut off"), QString("OK"));
    ::close(mcuA);
    ::close(linkA);
    ::close(linkB);
}

void tst_FiberBenchProgram::meter_seesThePartnerThroughItsFiber()
{
    const int mcuB = open(rootB.path() + "/dev/ttymxc1");
    QVERIFY(mcuB >= 0);
    QCOMPARE(control("attenuation 1 1310 3"), QString("OK"));
    // A's laser 1 (1310 nm, -3 dBm) is still lit: B reads it 3 dB down on channel 1.
    const QByteArray answer = exchange(mcuB, "D1M0\r", "\n");
    const QList<QByteArray> fields = answer.mid(answer.indexOf(',') + 1).trimmed().split(',');
    QCOMPARE(int(fields.value(2).toUInt(nullptr, 16)), OpticsModel::adcForDbm(-6.0));
    QCOMPARE(control("swap on"), QString("OK"));
    const QByteArray swapped = exchange(mcuB, "D1M0\r", "\n");
    const QList<QByteArray> swappedFields = swapped.mid(swapped.indexOf(',') + 1).trimmed().split(',');
    QCOMPARE(int(swappedFields.value(2).toUInt(nullptr, 16)), OpticsModel::adcForDbm(-3.0));
    ::close(mcuB);
}

// Both units' kernel drivers count the fiber's round trip at 66.5 counts per microsecond, also
// when a unit's simulator comes up after the bench.
void tst_FiberBenchProgram::delayCounters_followLengthAndIndex()
{
    QProcess simulators[2];
    const QString roots[2] = {rootA.path(), rootB.path()};
    for (int side = 0; side < 2; ++side) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("INSTR_ROOT", roots[side]);
        simulators[side].setProcessEnvironment(env);
        simulators[side].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulators[side].start(KERNELDRVSIM_PROGRAM, QStringList());
        QVERIFY(simulators[side].waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(simulators[side].readAllStandardOutput().contains("ready") ||
                                     KernelDriverSimulator::controlAt(roots[side], "kvx410_drv tier1").startsWith("supported"),
                                 10000);
    }
    auto delayOf = [](const QString &root) {
        const QString state = KernelDriverSimulator::controlAt(root, "kvx410_drv tier1");
        const int at = state.indexOf("delay=");
        return at < 0 ? -1 : state.mid(at + 6).section(' ', 0, 0).toInt();
    };
    QCOMPARE(control("index 1.5"), QString("OK"));
    QCOMPARE(control("length 2000"), QString("OK"));
    const int expected = qRound(2.0 * 2000.0 * 1.5 / 0.299792458 * 0.0665);
    QTRY_COMPARE_WITH_TIMEOUT(delayOf(rootA.path()), expected, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(delayOf(rootB.path()), expected, 5000);
    QCOMPARE(control("length 0"), QString("OK"));
    QTRY_COMPARE_WITH_TIMEOUT(delayOf(rootB.path()), 0, 5000);
    for (QProcess &p : simulators) {
        p.terminate();
        p.waitForFinished(5000);
    }
}

QTEST_GUILESS_MAIN(tst_FiberBenchProgram)
#include "tst_fiberbenchprogram.moc"
