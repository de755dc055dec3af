#include "kerneldrvsimcontrol.h"
#include "ptypair.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The simulator program as the run command starts it for two units joined by the MPO link: one
// unit's source seen on the other's receiver through the link's polarity and loss, and the
// fiber-link lines passing a unit's bytes only while its light reaches the other's link receiver.
class tst_MpoMcuSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void partnerSeesTheSourceThroughTheLink();
    void fiberLinkBytes_passWhereTheLightArrives();
    void hold_keepsThatUnitsMcuBusy_data();
    void hold_keepsThatUnitsMcuBusy();

private:
    QString control(const QString &line);
    QVector<double> readFibers(const QString &root);
    QByteArray receive(int fd, int timeoutMs);

    TempInstrumentRoot rootB;
    KernelDriverSimulatorProcess simB;
    TempInstrumentRoot rootA;
    KernelDriverSimulatorProcess simA;
    QProcess program;
    QLocalSocket socket;
};

QString tst_MpoMcuSimProgram::control(const QString &line)
{
    socket.write((line + '\n').toUtf8());
    if (!socket.waitForBytesWritten(2000))
        return "no write";
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < 3000)
        socket.waitForReadyRead(100);
    return QString::fromUtf8(socket.readLine()).trimmed();
}

// The reading of unit `root`'s 12 fibers in dBm (from range and ADC), NaN when dark.
QVector<double> tst_MpoMcuSimProgram::readFibers(const QString &root)
{
    const QString line = root + "/dev/ttymxc1";
    exchangeOnSlave(line, "P00G000\r");
    const QList<QByteArray> parts = exchangeOnSlave(line, "P00V000\r").trimmed().split(',');
    QVector<double> dbm;
    for (int k = 0; k < 12 && 3 + 3 * k < parts.size(); ++k) {
        const int range = int(parts.at(1 + 3 * k).toUInt(nullptr, 16));
        const int adc = int(parts.at(2 + 3 * k).toUInt(nullptr, 16));
        dbm << (adc > 0 ? 10.0 - 20.0 * range + 10 * std::log10(adc) : qQNaN());
    }
    return dbm;
}

QByteArray tst_MpoMcuSimProgram::receive(int fd, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
        }
    }
    return got;
}

void tst_MpoMcuSimProgram::initTestCase()
{
    // each unit's kernel drivers in its own root
    qputenv("INSTR_ROOT", QFile::encodeName(rootB.root()));
    QVERIFY(simB.start());
    qputenv("INSTR_ROOT", QFile::encodeName(rootA.root()));
    QVERIFY(simA.start());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(MPOMCUSIM_PROGRAM, {"ttymxc1", "--partner", rootB.root()});
    const QString socketPath = rootA.root() + "/var/run/mpomcusim.sock";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socketPath) && QFile::exists(rootB.root() + "/dev/ttymxc2"), 10000);
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(3000));
    QCOMPARE(control("leak off"), QString("OK"));
    QCOMPARE(control("B leak off"), QString("OK"));
    QCOMPARE(control("polarity"), QString("ERR polarity"));
    QVERIFY(control("status").startsWith("OK map=1,2,3,"));
}

void tst_MpoMcuSimProgram::cleanupTestCase()
{
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
}

void tst_MpoMcuSimProgram::partnerSeesTheSourceThroughTheLink()
{
    QCOMPARE(control("polarity B"), QString("OK"));
    QCOMPARE(control("loss 3 1300 2.5"), QString("OK"));
    // A's source 2 (1300 nm) at full power on fiber 3
    QCOMPARE(KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv set port 0x22"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv set pow2 4095"), QString("OK"));
    QCOMPARE(exchangeOnSlave(rootA.root() + "/dev/ttymxc1", "L00C001,3\r"), QByteArray("L00A000\n"));
    const QVector<double> seen = readFibers(rootB.root());
    QCOMPARE(seen.size(), 12);
    for (int f = 1; f <= 12; ++f) {
        if (f == 10)
            QVERIFY2(std::abs(seen.at(f - 1) - (-3.0 - 2.5)) < 0.01, qPrintable(QString::number(seen.at(f - 1))));
        else
            QVERIFY2(std::isnan(seen.at(f - 1)), qPrintable(QString::number(f)));
    }
    // the far end of a test hook's light: B's own input adds to the link's
    QCOMPARE(control("B far 1300 - - - - - - - - - - - -10"), QString("OK"));
    QVERIFY(std::abs(readFibers(rootB.root()).at(11) - (-10.0)) < 0.01);
    QCOMPARE(control("B far clear"), QString("OK"));
}

void tst_MpoMcuSimProgram::fiberLinkBytes_passWhereTheLightArrives()
{
    QCOMPARE(control("polarity A"), QString("OK"));
    QCOMPARE(control("B tia 3 4 10"), QString("OK"));
    QCOMPARE(control("tia 3 3 4"), QString("ERR tia"));
    const int a = ::open(QFile::encodeName(rootA.root() + "/dev/ttymxc2").constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int b = ::open(QFile::encodeName(rootB.root() + "/dev/ttymxc2").constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(a >= 0 && b >= 0);
    // A (the receiver) lights nothing yet: nothing passes to B
    QCOMPARE(KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv set port 0x20"), QString("OK"));
    QVERIFY(::write(a, "<00020,1,IDLE_MSG>\n", 19) == 19);
    QVERIFY(receive(b, 500).isEmpty());
    // A's fiber-link laser (source 1 on fiber 3) reaches B's first TIA input; B selects it and
    // sets its comparator
    QCOMPARE(exchangeOnSlave(rootA.root() + "/dev/ttymxc1", "L00C001,3\r"), QByteArray("L00A000\n"));
    QCOMPARE(KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv set port 0x21"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv set pownv1 2048"), QString("OK"));
    const QString tia = control("B tia");
    QVERIFY2(tia.contains(QRegularExpression("^OK values=\\d{4},16,16 positions=3,4,10 input=")), qPrintable(tia));
    const QByteArray inputs = exchangeOnSlave(rootB.root() + "/dev/ttymxc1", "L00A000\r");
    QVERIFY2(inputs.startsWith("L00A003,") && inputs.endsWith(",10,10\n"), inputs.constData());
    QCOMPARE(exchangeOnSlave(rootB.root() + "/dev/ttymxc1", "L00X001,1\r"), QByteArray("L00A000\n"));
    QCOMPARE(KernelDriverSimulator::controlAt(rootB.root(), "mtv410_drv set dac 1000"), QString("OK"));
    QVERIFY(::write(a, "<00020,2,IDLE_MSG>\n", 19) == 19);
    QVERIFY(receive(b, 1000).contains("<00020,2,IDLE_MSG>"));
    // B's answer needs its own light on A's link detector, fiber 5
    QVERIFY(::write(b, "<00020,3,IDLE_ACK>\n", 19) == 19);
    QVERIFY(receive(a, 500).isEmpty());
    QCOMPARE(KernelDriverSimulator::controlAt(rootB.root(), "mtv410_drv set port 0x21"), QString("OK"));
    QCOMPARE(KernelDriverSimulator::controlAt(rootB.root(), "mtv410_drv set pow1 3000"), QString("OK"));
    QCOMPARE(exchangeOnSlave(rootB.root() + "/dev/ttymxc1", "L00C001,5\r"), QByteArray("L00A000\n"));
    QVERIFY(::write(b, "<00020,4,IDLE_ACK>\n", 19) == 19);
    QVERIFY(receive(a, 1000).contains("<00020,4,IDLE_ACK>"));
    // fiber 5 missing: B's answers are lost, A's messages still arrive
    QCOMPARE(control("map 1 2 3 4 0 6 7 8 9 10 11 12"), QString("OK"));
    QVERIFY(::write(b, "<00020,5,IDLE_ACK>\n", 19) == 19);
    QVERIFY(receive(a, 500).isEmpty());
    QVERIFY(::write(a, "<00020,6,IDLE_MSG>\n", 19) == 19);
    QVERIFY(receive(b, 1000).contains("<00020,6,IDLE_MSG>"));
    ::close(a);
    ::close(b);
}

void tst_MpoMcuSimProgram::hold_keepsThatUnitsMcuBusy_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("busyA");
    QTest::addColumn<bool>("busyB");
    QTest::newRow("unit A") << "hold on" << "OK hold on" << true << false;
    QTest::newRow("unit B") << "B hold on" << "OK hold on" << false << true;
    QTest::newRow("no state") << "hold" << "ERR hold on|off" << false << false;
    QTest::newRow("another word") << "hold maybe" << "ERR hold on|off" << false << false;
}

// "hold on" raises the busy line of the unit's MCU, and keeps it up after the MCU's answers
// (its commands still answered), until "hold off".
void tst_MpoMcuSimProgram::hold_keepsThatUnitsMcuBusy()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(bool, busyA);
    QFETCH(bool, busyB);
    const auto busy = [](const QString &root) {
        return KernelDriverSimulator::controlAt(root, "mtv410_drv state").startsWith("busy=1");
    };
    QCOMPARE(control(line), answer);
    const QString root = busyB ? rootB.root() : rootA.root();
    if (busyA || busyB)
        QVERIFY(exchangeOnSlave(root + "/dev/ttymxc1", "S01V000\r").startsWith("S01A000,"));
    QCOMPARE(busy(rootA.root()), busyA);
    QCOMPARE(busy(rootB.root()), busyB);
    QCOMPARE(control(busyB ? "B hold off" : "hold off"), QString("OK hold off"));
    QVERIFY(!busy(root));
}

QTEST_GUILESS_MAIN(tst_MpoMcuSimProgram)
#include "tst_mpomcusimprogram.moc"
