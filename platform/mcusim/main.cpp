// mcusim: the instrument's main microcontroller for the simulated instrument. Serves the MCU
// protocol on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttymxc1).
#include "mcupeer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString device = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ttymxc1");
    McuPeer peer;
    if (!peer.start() || !peer.linkAs(QStringLiteral("/dev/") + device)) {
        QTextStream(stderr) << "mcusim: cannot serve /dev/" << device << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "mcusim: ready on /dev/" << device << " (" << peer.slavePath() << ")" << Qt::endl;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    peer.stop();
    return 0;
}
