#include "mpounit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

using MpoTest::cableType;
using MpoTest::ints;
using MpoTest::waitFor;

namespace {
const QString linkPolSource = QStringLiteral("mfspol");
const QString linkMeter = QStringLiteral("mfrpol");
} // namespace

// The polarity check through two simulated MPO instruments as the run command joins them: one
// mpomcusim program serves both units' MPO MCUs and the link between their ports, with the
// light each fiber puts on the others as the program models it. Unit A's polarity source sweeps
// its fibers, unit B's polarity receiver maps what arrives; the test wires the link through the
// program's control socket.
class tst_MpoPolarityLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wiring_data();
    void wiring();

private:
    QString control(const QString &line);

    MpoUnit a{"a"};
    MpoUnit b{"b"};
    QProcess sim;
    QLocalSocket socket;
};

QString tst_MpoPolarityLink::control(const QString &line)
{
    socket.write((line + '\n').toUtf8());
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < 3000)
        socket.waitForReadyRead(100);
    return QString::fromUtf8(socket.readLine()).trimmed();
}

void tst_MpoPolarityLink::initTestCase()
{
    QVERIFY(a.start(false, false));
    QVERIFY(b.start(false, false));
    for (MpoUnit *unit : {&a, &b})
        QCOMPARE(unit->nodeControl("mtv410_drv set word 3"), QStringLiteral("OK"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", a.root());
    sim.setProcessEnvironment(env);
    sim.setProcessChannelMode(QProcess::ForwardedChannels);
    sim.start(MPOMCUSIM_PROGRAM, {"ttymxc1", "--partner", b.root()});
    const QString socketPath = a.root() + "/var/run/mpomcusim.sock";
    QVERIFY(waitFor([&] { return QFile::exists(socketPath) && QFile::exists(b.root() + "/dev/ttymxc2"); }));
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(3000));

    QVERIFY(a.startProgram("MeasMultiPolSource", linkPolSource));
    QVERIFY(b.startProgram("MeasMultiPolMeter", linkMeter));
    a.setOwner(linkPolSource);
    b.setOwner(linkMeter);
    QVERIFY(waitFor([&] { return a.value(linkPolSource, "/MEAS_ACT").toBool() && b.value(linkMeter, "/MEAS_ACT").toBool(); }));
    // the sources on: the default sweep runs forward at 150 ms per fiber
    QVERIFY(a.call(linkPolSource, "/SOUR_ENAB_LSR", "setValue", {true}).toBool());
}

void tst_MpoPolarityLink::cleanupTestCase()
{
    a.stopProgram(linkPolSource);
    b.stopProgram(linkMeter);
    sim.terminate();
    if (!sim.waitForFinished(5000))
        sim.kill();
}

void tst_MpoPolarityLink::wiring_data()
{
    QTest::addColumn<QString>("wiring"); // the control command
    QTest::addColumn<QList<int>>("map"); // B's receive fiber i sees A's fiber map[i - 1]
    QTest::addColumn<QList<int>>("info");
    QTest::addColumn<int>("type");      // /FIB_POL
    QTest::addColumn<QString>("verdict");

    const QList<int> identified = QVector<int>(12, 1).toList();
    QTest::newRow("type A") << "polarity A" << cableType("A").toList() << identified << 1 << "PASS";
    QTest::newRow("type B") << "polarity B" << cableType("B").toList() << identified << 2 << "PASS";
    QTest::newRow("type C") << "polarity C" << cableType("C").toList() << identified << 3 << "PASS";
    // every fiber arrives, but in an order no cable type gives
    QTest::newRow("fibers 3 and 4 swapped") << "map 1 2 4 3 5 6 7 8 9 10 11 12"
                                            << QList<int>{1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12} << identified << 0 << "FAIL";
    QTest::newRow("type C, pair 5/6 left straight") << "map 2 1 4 3 5 6 8 7 10 9 12 11"
                                                    << QList<int>{2, 1, 4, 3, 5, 6, 8, 7, 10, 9, 12, 11} << identified << 0
                                                    << "FAIL";
    // A's fiber 7 reaches nothing: B's fiber 7 has no measurement
    QList<int> darkInfo = identified;
    darkInfo[6] = 8;
    QTest::newRow("fiber 7 dark") << "map 1 2 3 4 5 6 0 8 9 10 11 12" << QList<int>{1, 2, 3, 4, 5, 6, 0, 8, 9, 10, 11, 12}
                                  << darkInfo << 0 << "FAIL";
}

void tst_MpoPolarityLink::wiring()
{
    QFETCH(QString, wiring);
    QFETCH(QList<int>, map);
    QFETCH(QList<int>, info);
    QFETCH(int, type);
    QFETCH(QString, verdict);
    QCOMPARE(control(wiring), QString("OK"));
    QVERIFY2(MpoTest::waitForPolarity(b, linkMeter, map, type), qPrintable(MpoTest::polarityResults(b, linkMeter)));
    QCOMPARE(ints(b.call(linkMeter, "/FIB_MAP_INFO", "getValues")), info);
    QCOMPARE(b.call(linkMeter, "/TEST_RSLT", "getString").toString(), verdict);
    QCOMPARE(b.value(linkMeter, "/STOR_AVLB").toBool(), true);
}

QTEST_GUILESS_MAIN(tst_MpoPolarityLink)
#include "tst_mpopolaritylink.moc"
