// mpomcusim: the MPO platform microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "mpomcupeer.h"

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
    MpoMcuPeer peer;
    if (!peer.start() || !peer.linkAs(QStringLiteral("/dev/") + device)) {
        QTextStream(stderr) << "mpomcusim: cannot serve /dev/" << device << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "mpomcusim: ready on /dev/" << device << " (" << peer.slavePath() << ")" << Qt::endl;
    int sig = 0;
    sigwait(&set, &sig);
    peer.stop();
    return 0;
}
