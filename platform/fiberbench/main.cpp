// fiberbench: two simulated units joined by a duplex fiber. Serves the optics MCU of each unit
// (the MCU protocol of mcusim, on <root>/dev/ttymxc1) and relays their fiber-link lines
// (<root>/dev/ttymxc2) while the sending unit's link transmitter is lit. It stands in for mcusim
// on both units. The first hardware variant reads the fiber's delay from its kernel driver's
// counter (66.5 counts per microsecond): the bench keeps both units' counters at the round trip of
// the fiber, through each unit's kernel-driver simulator.
//
//   fiberbench <root of unit A> <root of unit B>
//
// Controls: line commands on the Unix socket <root of unit A>/var/run/fiberbench.sock, each
// answered "OK" or "ERR <reason>":
//   attenuation <fiber 1|2> <wavelength nm> <dB>    fiber 1 carries A -> B (B -> A when swapped)
//   length <metres>        index <group index>       cut on|off        swap on|off        status
//   lit A|B                what the unit's source lights now: "OK lit=<lasers> link=<0|1>"
//   holdup <ms>            for tests: the bench reads what a unit writes only <ms> after it
//                          arrives, as a bench held up on a loaded machine (0: at once)
#include "fiberbenchjoin.h"
#include "fiberlinkrelay.h"
#include "kerneldrvsimcontrol.h"
#include "linecommandserver.h"
#include "mcupeer.h"
#include "opticsmodel.h"
#include "ptypeerprogram.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <pthread.h>

namespace {

bool onOff(const QString &word, bool *value)
{
    if (word == QLatin1String("on"))
        *value = true;
    else if (word == QLatin1String("off"))
        *value = false;
    else
        return false;
    return true;
}

QString control(FiberLinkRelay &bench, const OpticsModel (&optics)[2], const QString &line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    bool ok1 = false, ok2 = false, ok3 = false;
    if (command == QLatin1String("attenuation") && words.size() == 4) {
        const int fiber = words.at(1).toInt(&ok1);
        const int nm = words.at(2).toInt(&ok2);
        const double db = words.at(3).toDouble(&ok3);
        return ok1 && ok2 && ok3 && bench.setAttenuationDb(fiber, nm, db) ? QStringLiteral("OK")
                                                                         : QStringLiteral("ERR attenuation");
    }
    if (command == QLatin1String("length") && words.size() == 2) {
        const double metres = words.at(1).toDouble(&ok1);
        return ok1 && bench.setLengthMetre(metres) ? QStringLiteral("OK") : QStringLiteral("ERR length");
    }
    if (command == QLatin1String("holdup") && words.size() == 2) {
        const int ms = words.at(1).toInt(&ok1);
        return ok1 && bench.setHoldUpMs(ms) ? QStringLiteral("OK") : QStringLiteral("ERR holdup");
    }
    if (command == QLatin1String("index") && words.size() == 2) {
        const double index = words.at(1).toDouble(&ok1);
        return ok1 && bench.setRefractionIndex(index) ? QStringLiteral("OK") : QStringLiteral("ERR index");
    }
    bool on = false;
    if (command == QLatin1String("cut") && words.size() == 2 && onOff(words.at(1), &on)) {
        bench.setCut(on);
        return QStringLiteral("OK");
    }
    if (command == QLatin1String("swap") && words.size() == 2 && onOff(words.at(1), &on)) {
        bench.setSwapped(on);
        return QStringLiteral("OK");
    }
    if (command == QLatin1String("lit") && words.size() == 2 && (words.at(1) == QLatin1String("A") || words.at(1) == QLatin1String("B")))
        return QStringLiteral("OK ") + QString::fromLatin1(optics[words.at(1) == QLatin1String("B") ? 1 : 0].lightState());
    if (command == QLatin1String("status") && words.size() == 1) {
        return QStringLiteral("OK cut=%1 swap=%2 length=%3 index=%4")
            .arg(int(bench.isCut()))
            .arg(int(bench.isSwapped()))
            .arg(bench.lengthMetre())
            .arg(bench.refractionIndex());
    }
    return QStringLiteral("ERR unknown command");
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: fiberbench <root of unit A> <root of unit B>\n"
                                         "Joins two simulated units by a duplex fiber; commands on <root of unit A>"
                                         "/var/run/fiberbench.sock (attenuation, length, index, cut, swap, status, lit A|B, holdup).\n",
                                         {}, 2);
        end != ToolUsage::GoOn)
        return end;
    // The stop signals are taken by one thread of our own; every other thread blocks them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: fiberbench <root of unit A> <root of unit B>" << Qt::endl;
        return 2;
    }
    const QString roots[2] = {QDir(QString::fromLocal8Bit(argv[1])).absolutePath(),
                              QDir(QString::fromLocal8Bit(argv[2])).absolutePath()};

    FiberLinkRelay bench;
    OpticsModel optics[2];
    McuPeer mcu[2];
    for (int side = 0; side < 2; ++side) {
        OpticsModel *model = &optics[side];
        mcu[side].setResponder([model](const QByteArray &line, QByteArray &answer) { return model->respond(line, answer); });
    }
    joinThroughFiber(bench, optics[0], optics[1]);
    if (!bench.start()) {
        QTextStream(stderr) << "fiberbench: cannot open the fiber-link lines" << Qt::endl;
        return 1;
    }
    for (int side = 0; side < 2; ++side) {
        QDir().mkpath(roots[side] + QStringLiteral("/dev"));
        const QString mcuLink = roots[side] + QStringLiteral("/dev/ttymxc1");
        QFile::remove(mcuLink);
        mcu[side].keepLatestLines(PtyPeer::kServedRunLines);
        if (!mcu[side].start() || !QFile::link(mcu[side].slavePath(), mcuLink)
            || !bench.linkAs(FiberLinkRelay::Side(side), roots[side] + QStringLiteral("/dev/ttymxc2"))) {
            QTextStream(stderr) << "fiberbench: cannot serve the lines of " << roots[side] << Qt::endl;
            return 1;
        }
    }

    // The delay counters follow the fiber's length and index: pushed at start and after each
    // control command; a unit whose simulator is not up yet is tried again 200 ms later (no tick
    // runs while both hold the bench's delay).
    int pushedCounts[2] = {-1, -1};
    QTimer retryDelays;
    retryDelays.setSingleShot(true);
    retryDelays.setInterval(200);
    const auto pushDelays = [&] {
        const int counts = qRound(bench.roundTripDelayNs() * 0.0665);
        for (int side = 0; side < 2; ++side) {
            if (pushedCounts[side] == counts)
                continue;
            const QString answer = KernelDriverSimulator::controlAt(
                roots[side], QStringLiteral("kvx410_drv set delay %1").arg(counts), 500);
            pushedCounts[side] = answer == QLatin1String("OK") ? counts : -1;
            if (pushedCounts[side] < 0)
                retryDelays.start();
        }
    };
    QObject::connect(&retryDelays, &QTimer::timeout, &retryDelays, pushDelays);

    QDir().mkpath(roots[0] + QStringLiteral("/var/run"));
    const QString socketPath = roots[0] + QStringLiteral("/var/run/fiberbench.sock");
    QLocalServer server;
    const auto serve = [&bench, &optics, &pushDelays](const QString &line) {
        const QString answer = control(bench, optics, line);
        pushDelays();
        return answer;
    };
    if (!serveLineCommands(server, socketPath, serve)) {
        QTextStream(stderr) << "fiberbench: cannot listen on " << socketPath << Qt::endl;
        return 1;
    }
    pushDelays();

    QTextStream(stdout) << "fiberbench: ready; units " << roots[0] << " and " << roots[1] << ", controls on "
                        << socketPath << Qt::endl;
    const int result = execUntilStopSignal(set);
    server.close();
    for (int side = 0; side < 2; ++side)
        mcu[side].stop();
    bench.stop();
    return result;
}
