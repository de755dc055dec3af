// fpgasim: an optics head's FPGA for the simulated instrument. Serves the FPGA register
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "fpgapeer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString device = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ttymxc1");
    // block the stop signals before the peer's thread starts, so only sigwait below sees them
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    FpgaPeer peer;
    if (!peer.start() || !peer.linkAs(QStringLiteral("/dev/") + device)) {
        QTextStream(stderr) << "fpgasim: cannot serve /dev/" << device << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "fpgasim: ready on /dev/" << device << " (" << peer.slavePath() << ")" << Qt::endl;
    int sig = 0;
    sigwait(&set, &sig);
    peer.stop();
    return 0;
}
