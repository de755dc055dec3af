#include "kerneldriverstandin.h"
#include "kerneldrvsimcontrol.h"
#include "mpolink.h"
#include "mpooptics.h"
#include "mpopolarity.h"
#include "tempinstrumentroot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The MPO optics model as the MCU answers it, and the link model between two units.
class tst_MpoOptics : public QObject
{
    Q_OBJECT

private slots:
    void reading_givesThePowerBack_data();
    void reading_givesThePowerBack();
    void perFiberAnswer_withLeakage();
    void badHookValues_areRefused_data();
    void badHookValues_areRefused();
    void link_carriesTheLitFiberThroughPolarity_data();
    void link_carriesTheLitFiberThroughPolarity();
    void trigger_isAcknowledgedBeforeTheReading();
    void lengthAndReflectedCommands();
    void tiaInputs_seeThePartnersLinkLaser_data();
    void tiaInputs_seeThePartnersLinkLaser();
    void fiberLink_passesEachWayOnItsOwnLight();
    void fiberLink_readsTheBoardsWithoutARequest();
    void polarity_measuresTheSteadyModulation_data();
    void polarity_measuresTheSteadyModulation();
    void polarity_lookWhileTheSourceSteps_data();
    void polarity_lookWhileTheSourceSteps();
};

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

QVector<int> valuesOf(const QByteArray &answer)
{
    QVector<int> values;
    const QList<QByteArray> parts = answer.trimmed().split(',');
    for (int i = 1; i < parts.size(); ++i)
        values << int(parts.at(i).toUInt(nullptr, 16));
    return values;
}

// Two units, A and B, each with its own root and kernel-driver simulator (B's simulator starts
// before A's root becomes the current one), their optics models joined by the link.
struct LinkedUnits
{
    TempInstrumentRoot rootB;
    KernelDriverSimulatorProcess simB;
    bool startedB = simB.start();
    TempInstrumentRoot rootA;
    KernelDriverSimulatorProcess simA;
    bool startedA = simA.start();
    MpoOpticsModel a, b;
    MpoLink link{a, b};

    LinkedUnits()
    {
        a.setInstrumentRoot(rootA.root());
        b.setInstrumentRoot(rootB.root());
    }
    bool started() const { return startedA && startedB; }
    // A driver-node control command on unit A or B.
    QString nodeA(const QString &command) const
    {
        return KernelDriverSimulator::controlAt(rootA.root(), "mtv410_drv " + command);
    }
    QString nodeB(const QString &command) const
    {
        return KernelDriverSimulator::controlAt(rootB.root(), "mtv410_drv " + command);
    }
};

// The process id of a root's drivers' simulator (the peer of a control connection), 0 if none.
pid_t simulatorOf(const QString &root)
{
    const QByteArray path = QFile::encodeName(root + "/var/run/kerneldrvsim.sock");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t size = sizeof(peer);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0
                    && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok ? peer.pid : 0;
}

double powerOf(int range, int adc)
{
    return MpoOpticsModel::rangeFactorDb(range) + 10.0 * std::log10(std::max(adc, 1));
}
} // namespace

void tst_MpoOptics::reading_givesThePowerBack_data()
{
    QTest::addColumn<double>("dbm");
    QTest::addColumn<int>("range");
    // range 4 is the most sensitive
    QTest::newRow("-45 dBm") << -45.0 << 4;
    QTest::newRow("-21.9 dBm, top of range 4") << -21.9 << 4;
    QTest::newRow("-21.7 dBm") << -21.7 << 3;
    QTest::newRow("-3 dBm") << -3.0 << 3;
    QTest::newRow("+9.5 dBm") << 9.5 << 2;
    QTest::newRow("+20 dBm") << 20.0 << 1;
}

void tst_MpoOptics::reading_givesThePowerBack()
{
    QFETCH(double, dbm);
    QFETCH(int, range);
    int r = 0, adc = 0;
    MpoOpticsModel::reading(dbm, r, adc);
    QCOMPARE(r, range);
    QVERIFY2(std::abs(powerOf(r, adc) - dbm) < 0.01, qPrintable(QString::number(powerOf(r, adc))));
}

void tst_MpoOptics::perFiberAnswer_withLeakage()
{
    MpoOpticsModel model;
    QVector<double> far(12, NaN);
    far[3] = -20.0; // fiber 4
    far[4] = -30.0; // fiber 5
    QVERIFY(model.setFarEndPowers(1300, far));
    QVERIFY(model.setLeakage(25.0, 1));
    QByteArray answer;
    QVERIFY(model.respond("P00G000", answer));
    QCOMPARE(answer, QByteArray("P00A000\n"));
    QVERIFY(model.respond("P00V000", answer));
    QVERIFY(answer.startsWith("P00A024,"));
    const QVector<int> v = valuesOf(answer);
    QCOMPARE(v.size(), 36);
    const auto mw = [](double dbm) { return std::pow(10.0, dbm / 10.0); };
    const double expected[12] = {NaN, NaN, 10 * std::log10(mw(-45.0)), 10 * std::log10(mw(-20.0) + mw(-55.0)),
                                 10 * std::log10(mw(-30.0) + mw(-45.0)), 10 * std::log10(mw(-55.0)),
                                 NaN, NaN, NaN, NaN, NaN, NaN};
    for (int k = 0; k < 12; ++k) {
        if (std::isnan(expected[k])) {
            // a dark fiber: the most sensitive range, nothing on the ADC
            QCOMPARE(v.at(3 * k), 4);
            QCOMPARE(v.at(3 * k + 1), 0);
            continue;
        }
        // the ADC resolution: 0.05 dB at 15 dB above the range floor
        QVERIFY2(std::abs(powerOf(v.at(3 * k), v.at(3 * k + 1)) - expected[k]) < 0.06, qPrintable(QString::number(k + 1)));
    }
    // a reading stays until the next trigger
    QVERIFY(model.setFarEndPowers(1300, {}));
    QByteArray again;
    QVERIFY(model.respond("P00V000", again));
    QCOMPARE(again, answer);
}

void tst_MpoOptics::badHookValues_areRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("eleven powers") << "far 1300 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11";
    QTest::newRow("infinite power") << "far 1300 inf - - - - - - - - - - -";
    QTest::newRow("not a number") << "far 1300 x - - - - - - - - - - -";
    QTest::newRow("wavelength 0") << "far 0 -1 - - - - - - - - - - -";
    QTest::newRow("negative isolation") << "leak -3";
    QTest::newRow("NaN isolation") << "leak nan";
    QTest::newRow("reach 12") << "leak 25 12";
    QTest::newRow("TIA fiber used twice") << "tia 3 3 10";
    QTest::newRow("TIA fiber 13") << "tia 3 4 13";
    QTest::newRow("two TIA fibers") << "tia 3 4";
}

void tst_MpoOptics::badHookValues_areRefused()
{
    QFETCH(QString, command);
    MpoOpticsModel model;
    QString answer;
    QVERIFY(model.control(command.split(QLatin1Char(' ')), answer));
    QVERIFY2(answer.startsWith(QLatin1String("ERR ")), qPrintable(answer));
}

void tst_MpoOptics::link_carriesTheLitFiberThroughPolarity_data()
{
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<bool>("crossed");
    QTest::addColumn<int>("sourceFiber");
    QTest::addColumn<int>("arrivesOn");
    QTest::addColumn<QString>("port");
    QTest::newRow("A") << "A" << false << 3 << 3 << "0x22";
    QTest::newRow("B") << "B" << false << 3 << 10 << "0x22";
    QTest::newRow("C") << "C" << false << 3 << 4 << "0x22";
    QTest::newRow("A crossed 5-9") << "A" << true << 5 << 9 << "0x22";
    QTest::newRow("multimode output of source 2") << "A" << false << 3 << 3 << "0x28";
}

void tst_MpoOptics::link_carriesTheLitFiberThroughPolarity()
{
    QFETCH(QString, polarity);
    QFETCH(bool, crossed);
    QFETCH(int, sourceFiber);
    QFETCH(int, arrivesOn);
    QFETCH(QString, port);
    LinkedUnits units;
    QVERIFY(units.started());
    MpoOpticsModel &a = units.a;
    MpoOpticsModel &b = units.b;
    MpoLink &link = units.link;
    QVERIFY(link.setPolarity(polarity));
    link.setCrossed59(crossed);
    QVERIFY(link.setLossDb(sourceFiber, 1300, 2.5));
    // A's source 2 (1300 nm) at full power on the selected fiber
    QCOMPARE(units.nodeA("set port " + port), QString("OK"));
    QCOMPARE(units.nodeA("set pow2 4095"), QString("OK"));
    QByteArray answer;
    QVERIFY(a.respond("L00C001," + QByteArray::number(sourceFiber, 16), answer));
    const QVector<double> seen = b.receivedDbm();
    for (int f = 1; f <= 12; ++f) {
        if (f == arrivesOn)
            QVERIFY2(std::abs(seen.at(f - 1) - (-3.0 - 2.5)) < 1e-9, qPrintable(QString::number(seen.at(f - 1))));
        else
            QVERIFY(std::isinf(seen.at(f - 1)));
    }
    // light goes back the same way: B's fiber arrivesOn reaches A's sourceFiber
    QCOMPARE(link.farFiber(MpoLink::B, arrivesOn), sourceFiber);
    // B's own crossed adapter swaps what reaches its fibers 5 and 9
    b.setCrossedAdapter(true);
    const int inside = arrivesOn == 5 ? 9 : arrivesOn == 9 ? 5 : arrivesOn;
    QVERIFY(std::isfinite(b.receivedDbm().at(inside - 1)));
    b.setCrossedAdapter(false);
    // the cord pulled out: dark on both sides, and light again once it is back
    QString cutAnswer;
    QVERIFY(link.control({"cut", "on"}, cutAnswer));
    QCOMPARE(cutAnswer, QString("OK"));
    QVERIFY(std::isinf(b.receivedDbm().at(arrivesOn - 1)));
    QCOMPARE(link.farFiber(MpoLink::B, arrivesOn), 0);
    QVERIFY(link.control({"cut", "off"}, cutAnswer));
    QVERIFY(std::isfinite(b.receivedDbm().at(arrivesOn - 1)));
    QVERIFY(link.control({"cut", "maybe"}, cutAnswer));
    QCOMPARE(cutAnswer, QString("ERR cut"));
    // the laser off: dark
    QCOMPARE(units.nodeA("set port 0x20"), QString("OK"));
    QVERIFY(std::isinf(b.receivedDbm().at(arrivesOn - 1)));
}

void tst_MpoOptics::trigger_isAcknowledgedBeforeTheReading()
{
    // The partner's driver node, which holds the lasers the reading needs, takes requests and
    // never answers: the trigger's acknowledgement must not ask it (the link waits 55 ms for
    // that); the reading, the work of the busy MCU, does.
    TempInstrumentRoot silent;
    const int node = listenAsKernelDriver(silent, true);
    QVERIFY(node >= 0);
    const auto asked = [node] {
        const int fd = ::accept(node, nullptr, nullptr);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    MpoOpticsModel a, b;
    b.setInstrumentRoot(silent.root());
    MpoLink link(a, b);
    QByteArray answer;
    for (const QByteArray trigger : {"P00G000", "P05M000", "P07m000"}) {
        QVERIFY(a.respond(trigger, answer));
        QCOMPARE(answer, trigger.left(3) + "A000\n");
        QVERIFY2(!asked(), trigger.constData());
        a.work(trigger);
        QVERIFY2(asked(), trigger.constData());
    }
    ::close(node);
}

void tst_MpoOptics::lengthAndReflectedCommands()
{
    MpoOpticsModel a, b;
    MpoLink link(a, b);
    QString answer;
    QVERIFY(link.control({"length", "99.93"}, answer));
    QCOMPARE(answer, QString("OK"));
    QVERIFY(link.control({"index", "1.4677"}, answer));
    QVERIFY(link.control({"length", "x"}, answer));
    QCOMPARE(answer, QString("ERR length"));
    QVERIFY(link.control({"map", "1", "1", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, answer));
    QCOMPARE(answer, QString("ERR map"));
    QByteArray line;
    QVERIFY(b.respond("G01T000", line));
    QVERIFY(b.respond("G01t000", line));
    const int counts = valuesOf(line).value(0);
    QCOMPARE(counts, int(std::lround(2 * 1.4677 * 99.93 / 0.0299792458)));
    QVERIFY(a.respond("S01E001,2", line));
    QCOMPARE(line, QByteArray("S01A001,2\n"));
    QVERIFY(!a.respond("X01Q000", line) || line.isEmpty());
}

void tst_MpoOptics::tiaInputs_seeThePartnersLinkLaser_data()
{
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<bool>("crossed");
    QTest::addColumn<double>("lossDb");
    QTest::addColumn<int>("litInput"); // 0: none
    // the source's inputs behind fibers 3, 4 and 10 (its device data's positions)
    QTest::newRow("A: input at 3") << "A" << false << 0.0 << 1;
    QTest::newRow("C: input at 4") << "C" << false << 0.0 << 2;
    QTest::newRow("B: input at 10, 6 dB loss") << "B" << false << 6.0 << 3;
    QTest::newRow("A over a crossed 5-9 adapter") << "A" << true << 0.0 << 1;
    QTest::newRow("fiber 3 missing") << "none" << false << 0.0 << 0;
}

void tst_MpoOptics::tiaInputs_seeThePartnersLinkLaser()
{
    QFETCH(QString, polarity);
    QFETCH(bool, crossed);
    QFETCH(double, lossDb);
    QFETCH(int, litInput);
    LinkedUnits units;
    QVERIFY(units.started());
    MpoOpticsModel &source = units.a;
    MpoLink &link = units.link;
    if (polarity == "none")
        QVERIFY(link.setFiberMap({1, 2, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    else
        QVERIFY(link.setPolarity(polarity));
    link.setCrossed59(crossed);
    // losses are numbered at A: the source's fiber where the receiver's fiber 3 arrives
    const int atSource = link.farFiber(MpoLink::B, 3);
    if (atSource > 0)
        QVERIFY(link.setLossDb(atSource, 850, lossDb));
    // the receiver's fiber-link laser (source 1, no fiber selected) at half its DAC range
    QCOMPARE(units.nodeB("set port 0x21"), QString("OK"));
    QCOMPARE(units.nodeB("set pownv1 2048"), QString("OK"));
    const double mw = std::pow(10.0, (-3.0 + 10.0 * std::log10(2048 / 4095.0) - lossDb) / 10.0);
    QByteArray answer;
    QVERIFY(source.respond("L00A000", answer));
    const QVector<int> values = valuesOf(answer);
    QVERIFY2(answer.startsWith("L00A003,"), answer.constData());
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(values.at(i - 1), i == litInput ? MpoOpticsModel::tiaCounts(mw) : MpoOpticsModel::TiaDarkCounts);
    if (litInput > 0)
        QVERIFY2(values.at(litInput - 1) > 250 + 20, qPrintable(QString::number(values.at(litInput - 1))));
    // the laser off: all inputs dark
    QCOMPARE(units.nodeB("set port 0x20"), QString("OK"));
    QCOMPARE(source.tiaValues(), QVector<int>(3, MpoOpticsModel::TiaDarkCounts));
}

void tst_MpoOptics::fiberLink_passesEachWayOnItsOwnLight()
{
    LinkedUnits units;
    QVERIFY(units.started());
    MpoOpticsModel &source = units.a;
    MpoOpticsModel &receiver = units.b;
    MpoLink &link = units.link;
    QVERIFY(link.setPolarity("B"));
    QVERIFY(!link.carriesFiberLink(MpoLink::A) && !link.carriesFiberLink(MpoLink::B));

    // receiver to source: its laser reaches the input at fiber 10 (the third), whose comparator
    // must be selected and set between the dark value and the light
    QCOMPARE(units.nodeB("set port 0x21"), QString("OK"));
    QCOMPARE(units.nodeB("set pownv1 2048"), QString("OK"));
    const int lit = source.tiaValues().at(2);
    QByteArray answer;
    QVERIFY(source.respond("L00X001,3", answer));
    QCOMPARE(units.nodeA(QString("set dac %1").arg(lit - 1)), QString("OK"));
    QVERIFY(link.carriesFiberLink(MpoLink::B));
    QCOMPARE(units.nodeA(QString("set dac %1").arg(lit + 1)), QString("OK"));
    QVERIFY(!link.carriesFiberLink(MpoLink::B));
    QCOMPARE(units.nodeA(QString("set dac %1").arg(MpoOpticsModel::TiaDarkCounts)), QString("OK"));
    QVERIFY(!link.carriesFiberLink(MpoLink::B));
    QCOMPARE(units.nodeA("set dac 200"), QString("OK"));
    QVERIFY(source.respond("L00X001,1", answer));
    QVERIFY(!link.carriesFiberLink(MpoLink::B));
    QVERIFY(source.respond("L00X001,3", answer));
    QVERIFY(link.carriesFiberLink(MpoLink::B));
    QVERIFY(!link.carriesFiberLink(MpoLink::A));

    // source to receiver: its wavelength 1 on fiber 8 reaches the receiver's link detector 5
    QCOMPARE(units.nodeA("set port 0x21"), QString("OK"));
    QCOMPARE(units.nodeA("set pow1 3000"), QString("OK"));
    QVERIFY(source.respond("L00C001,7", answer));
    QVERIFY(!link.carriesFiberLink(MpoLink::A));
    QVERIFY(source.respond("L00C001,8", answer));
    QVERIFY(link.carriesFiberLink(MpoLink::A));
    // through the receiver's own crossed adapter its detector looks at fiber 9 of the port
    receiver.setCrossedAdapter(true);
    QVERIFY(!link.carriesFiberLink(MpoLink::A));
    QVERIFY(source.respond("L00C001,4", answer));
    QVERIFY(link.carriesFiberLink(MpoLink::A));
    receiver.setCrossedAdapter(false);
    // a weak light stays below the link detector
    QVERIFY(source.respond("L00C001,8", answer));
    QVERIFY(link.setLossDb(8, 850, 43.0));
    QVERIFY(!link.carriesFiberLink(MpoLink::A));
    QVERIFY(link.setLossDb(8, 850, 40.0));
    QVERIFY(link.carriesFiberLink(MpoLink::A));
}

// The fiber-link relay asks both boards on every message: their state is read from what the
// drivers' simulators share beside the node, with no request to them (stopped, they answer none).
void tst_MpoOptics::fiberLink_readsTheBoardsWithoutARequest()
{
    LinkedUnits units;
    QVERIFY(units.started());
    QVERIFY(units.link.setPolarity("B"));
    QCOMPARE(units.nodeB("set port 0x21"), QString("OK"));
    QCOMPARE(units.nodeB("set pownv1 2048"), QString("OK"));
    const int lit = units.a.tiaValues().at(2);
    QByteArray answer;
    QVERIFY(units.a.respond("L00X001,3", answer));
    QCOMPARE(units.nodeA(QString("set dac %1").arg(lit - 1)), QString("OK"));
    QVERIFY(units.link.carriesFiberLink(MpoLink::B));
    const pid_t simA = simulatorOf(units.rootA.root());
    const pid_t simB = simulatorOf(units.rootB.root());
    QVERIFY(simA > 0 && simB > 0);
    QCOMPARE(::kill(simA, SIGSTOP), 0);
    QCOMPARE(::kill(simB, SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    const bool carried = units.link.carriesFiberLink(MpoLink::B);
    const bool back = units.link.carriesFiberLink(MpoLink::A);
    const qint64 took = clock.elapsed();
    ::kill(simA, SIGCONT);
    ::kill(simB, SIGCONT);
    QVERIFY(carried);
    QVERIFY(!back); // the source's own laser is off
    QVERIFY2(took < 400, qPrintable(QString::number(took)));
}

void tst_MpoOptics::polarity_measuresTheSteadyModulation_data()
{
    QTest::addColumn<int>("switchMs"); // fiber lit, its modulation not yet set
    QTest::addColumn<int>("steadyMs"); // then lit with its own
    QTest::newRow("sweep of 150 ms") << 20 << 130;
    QTest::newRow("sweep of 50 ms") << 20 << 30;
    QTest::newRow("slow switch, 150 ms") << 55 << 95;
    // the host slow to pass the modulation after the switch (a loaded machine), and the commands
    // queued behind an MCU pause sent in a burst
    QTest::newRow("switch answered late, 150 ms") << 100 << 50;
    QTest::newRow("burst after a pause") << 4 << 2;
}

// A's polarity source sweeps as the source program does it: the next fiber is selected, then its
// modulation set. Whenever B's receiver reads, each fiber that was lit in the last 3 s has the
// frequency of its source fiber, also while the source switches.
void tst_MpoOptics::polarity_measuresTheSteadyModulation()
{
    QFETCH(int, switchMs);
    QFETCH(int, steadyMs);
    LinkedUnits units;
    QVERIFY(units.started());
    QVERIFY(units.link.setPolarity("A"));
    QCOMPARE(units.nodeA("set port 0x21"), QString("OK")); // source 1, 850 nm, singlemode output
    QCOMPARE(units.nodeA("set pow1 4095"), QString("OK"));
    MpoPolarityModel a(units.a), b(units.b);
    MpoPolarityModel::join(a, b);
    qint64 clock = 0;
    a.setClock([&clock] { return clock; });
    b.setClock([&clock] { return clock; });
    QByteArray answer;
    const auto frequencies = [&b, &answer]() {
        QVector<int> hertz;
        if (!b.respond("P00V000", answer))
            return hertz;
        const QVector<int> values = valuesOf(answer);
        for (int i = 2; i < values.size(); i += 3)
            hertz << values.at(i);
        return hertz;
    };
    QVERIFY(b.respond("P00Q000", answer));
    QVector<int> expected;
    for (int fiber = 1; fiber <= 12; ++fiber)
        expected << 2100 + 50 * (fiber - 1);
    QVector<int> lastRound;
    for (int round = 0; round < 2; ++round) {
        for (int fiber = 1; fiber <= 12; ++fiber) {
            QVERIFY(a.respond("L00C001," + QByteArray::number(fiber, 16), answer));
            clock += switchMs / 2;
            const QVector<int> whileSwitching = frequencies();
            clock += switchMs - switchMs / 2;
            QVERIFY(a.respond("L01S001," + QByteArray::number(expected.at(fiber - 1) * 10, 16), answer));
            clock += steadyMs;
            if (round == 1) {
                QCOMPARE(whileSwitching, expected);
                QCOMPARE(frequencies(), expected);
            }
        }
    }
    // one fiber left lit: its modulation changed is measured once steady
    QVERIFY(a.respond("L01S001," + QByteArray::number(25000, 16), answer));
    clock += MpoPolarityModel::GateMs / 2;
    QCOMPARE(frequencies().at(11), expected.at(11));
    clock += MpoPolarityModel::GateMs;
    QCOMPARE(frequencies().at(11), 2500);
}

void tst_MpoOptics::polarity_lookWhileTheSourceSteps_data()
{
    QTest::addColumn<QByteArray>("look");         // what B's receiver asks its MCU
    QTest::addColumn<bool>("duringModulation");   // while A sets the new fiber's modulation, else
                                                  // while A switches to the new fiber
    for (const char *look : {"P00Q000", "P00q000", "P00V000"}) {
        QTest::addRow("%s during the switch", look) << QByteArray(look) << false;
        QTest::addRow("%s during the modulation", look) << QByteArray(look) << true;
    }
}

// B's receiver looks from its own MCU's thread just while A's source steps (the hosts of the two
// MCUs run side by side, a loaded one slow in the middle of a step), and A's host is slow to set
// the new fiber's modulation after the switch: the fiber is still measured at its own.
void tst_MpoOptics::polarity_lookWhileTheSourceSteps()
{
    QFETCH(QByteArray, look);
    QFETCH(bool, duringModulation);
    LinkedUnits units;
    QVERIFY(units.started());
    QCOMPARE(units.nodeA("set port 0x21"), QString("OK"));
    QCOMPARE(units.nodeA("set pow1 4095"), QString("OK"));
    MpoPolarityModel a(units.a), b(units.b);
    MpoPolarityModel::join(a, b);
    std::atomic<qint64> clock{0};
    a.setClock([&clock] { return clock.load(); });
    b.setClock([&clock] { return clock.load(); });
    QByteArray answer;
    QVERIFY(b.respond("P00Q000", answer));

    // A's light reaches B straight; the step A takes next lets B's receiver look from another
    // thread while B takes note of the step, and waits for that look a while
    const std::thread::id stepping = std::this_thread::get_id();
    std::atomic<bool> armed{false};
    std::atomic<bool> looked{false};
    std::thread looking;
    units.b.setLinkInput([&] {
        if (std::this_thread::get_id() == stepping && armed.exchange(false)) {
            looked = false;
            looking = std::thread([&b, &looked, look] {
                QByteArray lookAnswer;
                b.respond(look, lookAnswer);
                looked = true;
            });
            QElapsedTimer waited;
            waited.start();
            while (!looked && waited.elapsed() < 300)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return units.a.transmitted();
    });
    const auto step = [&](const QByteArray &line) {
        const bool done = a.respond(line, answer);
        if (looking.joinable())
            looking.join();
        return done;
    };
    QVERIFY(step("L00C001,1"));
    clock += 20;
    QVERIFY(step("L01S001," + QByteArray::number(21000, 16)));
    clock += 130;
    armed = !duringModulation;
    QVERIFY(step("L00C001,2"));
    clock += 100;
    armed = duringModulation;
    QVERIFY(step("L01S001," + QByteArray::number(21500, 16)));
    clock += 50;
    QVERIFY(step("L00C001,3"));
    clock += 20;
    QVERIFY(step("L01S001," + QByteArray::number(22000, 16)));
    clock += 130;
    units.b.setLinkInput({});

    QVERIFY(b.respond("P00V000", answer));
    const QVector<int> values = valuesOf(answer);
    QCOMPARE(values.size(), 3 * MpoOpticsModel::Fibers);
    QCOMPARE(values.at(2), 2100);
    QCOMPARE(values.at(5), 2150);
}

QTEST_GUILESS_MAIN(tst_MpoOptics)
#include "tst_mpooptics.moc"
