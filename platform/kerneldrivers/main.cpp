// kerneldrvsim: the instrument's kernel drivers for the simulated instrument. Serves a socket
// per driver node in $INSTR_ROOT/dev and a control socket in $INSTR_ROOT/var/run, and prints
// "kerneldrvsim: ready" once all of them accept connections.
#include "bbpowhandler.h"
#include "ponemuhandler.h"
#include "buzzerhandler.h"
#include "inputeventhandler.h"
#include "systemdrvhandler.h"
#include "kernelsimulator.h"
#include "kpv430handler.h"
#include "kvx410handler.h"
#include "mpoplatformhandler.h"
#include "ponhandler.h"
#include "toolusage.h"
#include "xgponhandler.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
void onSignal(int)
{
    const char c = 1;
    (void)!::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: kerneldrvsim\n"
                                         "Serves the simulated kernel drivers: a socket per device node in $INSTR_ROOT/dev "
                                         "and the control socket $INSTR_ROOT/var/run/kerneldrvsim.sock "
                                         "(scripts/drvctl.py sends its commands).\n",
                                         {}, 0);
        end != ToolUsage::GoOn)
        return end;
    // A driver answers its requests in kernel time: on a loaded machine the simulated drivers
    // are served before the programs that ask them (the MPO MCU's busy line, read every few
    // milliseconds, and the lasers the optics models ask for). Without the right to raise the
    // priority, it stays as it is. Set before any thread starts, so all of them have it.
    ::setpriority(PRIO_PROCESS, 0, -10);
    QCoreApplication app(argc, argv);
    KernelSimulator simulator;
    // One handler per driver family; a new driver adds its handler class here and to CMakeLists.txt.
    simulator.addHandler(std::make_unique<BuzzerHandler>());
    simulator.addHandler(std::make_unique<MpoPlatformHandler>());
    simulator.addHandler(std::make_unique<PonHandler>());
    simulator.addHandler(std::make_unique<XgponHandler>());
    simulator.addHandler(std::make_unique<Kvx410Handler>());
    simulator.addHandler(std::make_unique<SystemDrvHandler>());
    simulator.addHandler(std::make_unique<BbpowHandler>());
    simulator.addHandler(std::make_unique<PonEmuHandler>());
    simulator.addHandler(std::make_unique<Kpv430Handler>());
    for (int n = 0; n < 3; ++n)
        simulator.addHandler(std::make_unique<InputEventHandler>(n));

    // SIGTERM and SIGINT end the event loop, so the sockets are removed on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }

    QString error;
    QTextStream out(stdout);
    if (!simulator.start(&error)) {
        QTextStream(stderr) << "kerneldrvsim: " << error << Qt::endl;
        return 1;
    }
    out << "kerneldrvsim: ready" << Qt::endl;
    return app.exec();
}
