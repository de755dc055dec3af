// mpomcusim: the MPO platform microcontroller with its optics for the simulated instrument.
// Serves the MCU protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default
// ttymxc1). With MPOMCUSIM_PDA12=1 the receiver carries the 12-photodiode array of the
// production test.
//
//   mpomcusim [device] [--partner <root of unit B>]
//
// With a partner, the MCU of the second unit (<root of unit B>/dev/<device>) is served too and
// the two units' MPO ports are joined by the link model; their fiber-link lines
// (<root>/dev/ttymxc2) pass what a unit sends while its light reaches the other's fiber-link
// receiver. Controls: line commands on the Unix socket $INSTR_ROOT/var/run/mpomcusim.sock, each
// answered "OK ..." or "ERR <reason>": the optics model's ("far ...", "leak ...", "adapter ...",
// "tia ...", for unit B prefixed with "B"), with a partner the link's ("map", "polarity",
// "crossed", "cut", "loss", "length", "index", "linkfiber", "status"), and with the photodiode
// array its faults ("pda status|positions|values|offsets|silent|nack|reset|state ..."). "hold on"
// keeps the MCU busy (its busy line up, as an MCU that works on and on: the measurement cycle
// that waits for it comes late) until "hold off" ("B hold ..." for unit B). With
// MPOMCUSIM_BUSY_AT_START=1 the MCU (of unit A) is held so from its start, as an MCU that is busy
// at power-on: its busy line is up before its line can be opened, until "hold off".
#include "fiberlinkrelay.h"
#include "kerneldrvsimcontrol.h"
#include "linecommandserver.h"
#include "mpolink.h"
#include "mpomcupeer.h"
#include "mpooptics.h"
#include "mpopolarity.h"
#include "photodiodearray.h"
#include "ptypeerprogram.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <pthread.h>

namespace {

QString control(MpoOpticsModel *models[2], MpoMcuPeer *peers, MpoLink *link, PhotodiodeArrayModel *array,
                const QString &line)
{
    QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("pda")) {
        QString answer;
        if (!array)
            return QStringLiteral("ERR no photodiode array (MPOMCUSIM_PDA12=1 has it)");
        array->control(words, answer);
        return answer;
    }
    int side = 0;
    if (!words.isEmpty() && (words.first() == QLatin1String("A") || words.first() == QLatin1String("B"))) {
        side = words.takeFirst() == QLatin1String("B") ? 1 : 0;
        if (!models[side])
            return QStringLiteral("ERR no unit B");
    }
    if (words.value(0) == QLatin1String("hold")) {
        if (words.size() != 2 || (words.at(1) != QLatin1String("on") && words.at(1) != QLatin1String("off")))
            return QStringLiteral("ERR hold on|off");
        peers[side].holdBusy(words.at(1) == QLatin1String("on"));
        return QStringLiteral("OK hold ") + words.at(1);
    }
    QString answer;
    if (models[side]->control(words, answer))
        return answer;
    if (link && link->control(words, answer))
        return answer;
    return QStringLiteral("ERR unknown command");
}

} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: mpomcusim [device] [--partner <root of unit B>]\n"
                                         "Serves the MPO platform MCU on $INSTR_ROOT/dev/<device> (default ttymxc1), "
                                         "with a partner unit's too; commands on $INSTR_ROOT/var/run/mpomcusim.sock.\n",
                                         {"--partner "}, 1);
        end != ToolUsage::GoOn)
        return end;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString partner;
    const int partnerAt = args.indexOf(QStringLiteral("--partner"));
    if (partnerAt >= 0) {
        partner = QDir(args.value(partnerAt + 1)).absolutePath();
        if (args.value(partnerAt + 1).isEmpty()) {
            QTextStream(stderr) << "usage: mpomcusim [device] [--partner <root of unit B>]" << Qt::endl;
            return 2;
        }
        args.erase(args.begin() + partnerAt, args.begin() + partnerAt + 2);
    }
    const QString device = args.value(0, QStringLiteral("ttymxc1"));
    const QString root = QDir(qEnvironmentVariable("INSTR_ROOT")).absolutePath();
    const QString roots[2] = {root, partner};
    const int units = partner.isEmpty() ? 1 : 2;

    // outlive the peers, whose threads call them
    PhotodiodeArrayModel array;
    MpoOpticsModel optics[2];
    MpoMcuPeer peers[2];
    MpoOpticsModel *models[2] = {&optics[0], units == 2 ? &optics[1] : nullptr};
    MpoPolarityModel polarityA(optics[0]), polarityB(optics[1]);
    MpoPolarityModel *polarity[2] = {&polarityA, &polarityB};
    std::unique_ptr<MpoLink> link;
    if (units == 2) {
        link = std::make_unique<MpoLink>(optics[0], optics[1]);
        MpoPolarityModel::join(polarityA, polarityB);
    }
    const bool pda12 = qEnvironmentVariable("MPOMCUSIM_PDA12") == QLatin1String("1");
    const bool busyAtStart = qEnvironmentVariable("MPOMCUSIM_BUSY_AT_START") == QLatin1String("1");
    for (int u = 0; u < units; ++u) {
        MpoOpticsModel *model = &optics[u];
        model->setInstrumentRoot(roots[u]);
        // each fiber's light reaches the other photodiodes far below what the receivers detect
        // ("leak <dB> [reach]" to change it, "leak off" for none)
        model->setLeakage(MpoOpticsModel::LinkIsolationDb, MpoOpticsModel::Fibers - 1);
        peers[u].setInstrumentRoot(roots[u]);
        PhotodiodeArrayModel *pda = u == 0 && pda12 ? &array : nullptr;
        MpoPolarityModel *pol = polarity[u];
        peers[u].setResponder([model, pda, pol](const QByteArray &line, QByteArray &answer) {
            return (pda && pda->respond(line, answer)) || pol->respond(line, answer) || model->respond(line, answer);
        });
        peers[u].setWork([model](const QByteArray &line) { model->work(line); });
        // an atomic command (the source's temperature read, the DAC and port settings) is
        // answered as soon as its busy line is up: the link has the answer at its first look
        // at the line instead of polling the line through the work time
        peers[u].setAtomicWorkMs(0);
        peers[u].keepLatestLines(PtyPeer::kServedRunLines);
        // An MCU that starts holds its busy line low, also after one that ended while busy; one
        // busy at power-on holds it up. Either before its line is there: a program that can talk
        // to this MCU finds its line as it starts.
        if (u == 0 && busyAtStart)
            peers[u].holdBusy(true);
        else
            KernelDriverSimulator::controlAt(roots[u], QStringLiteral("mtv410_drv set busy 0"));
        QDir().mkpath(roots[u] + QStringLiteral("/dev"));
        const QString path = roots[u] + QStringLiteral("/dev/") + device;
        QFile::remove(path);
        if (!peers[u].start() || !QFile::link(peers[u].slavePath(), path)) {
            QTextStream(stderr) << "mpomcusim: cannot serve " << path << Qt::endl;
            return 1;
        }
    }

    // with a partner, a unit's fiber-link line passes bytes while its light reaches the other's link receiver
    FiberLinkRelay relay;
    if (link) {
        MpoLink *joinedLink = link.get();
        relay.setTransmitterProbe(FiberLinkRelay::A, [joinedLink] { return joinedLink->carriesFiberLink(MpoLink::A); });
        relay.setTransmitterProbe(FiberLinkRelay::B, [joinedLink] { return joinedLink->carriesFiberLink(MpoLink::B); });
        if (!relay.start() || !relay.linkAs(FiberLinkRelay::A, roots[0] + QStringLiteral("/dev/ttymxc2"))
            || !relay.linkAs(FiberLinkRelay::B, roots[1] + QStringLiteral("/dev/ttymxc2"))) {
            QTextStream(stderr) << "mpomcusim: cannot serve the fiber-link lines" << Qt::endl;
            return 1;
        }
    }

    QDir().mkpath(root + QStringLiteral("/var/run"));
    const QString socketPath = root + QStringLiteral("/var/run/mpomcusim.sock");
    QLocalServer server;
    MpoLink *joined = link.get();
    PhotodiodeArrayModel *pdaControl = pda12 ? &array : nullptr;
    if (!serveLineCommands(server, socketPath, [&models, &peers, joined, pdaControl](const QString &line) {
            return control(models, peers, joined, pdaControl, line);
        })) {
        QTextStream(stderr) << "mpomcusim: cannot listen on " << socketPath << Qt::endl;
        return 1;
    }

    QTextStream(stdout) << "mpomcusim: ready on /dev/" << device << (units == 2 ? " of both units" : "")
                        << ", controls on " << socketPath << Qt::endl;
    const int result = execUntilStopSignal(set);
    server.close();
    for (int u = 0; u < units; ++u)
        peers[u].stop();
    relay.stop();
    return result;
}
