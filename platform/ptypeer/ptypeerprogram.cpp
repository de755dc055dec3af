#include "ptypeerprogram.h"

#include "ptypeer.h"

#include <QTextStream>

#include <csignal>
#include <pthread.h>
#include <unistd.h>

int runPtyPeerProgram(PtyPeer &peer, const char *program, int argc, char **argv, const std::function<void()> &started)
{
    const QString device = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ttymxc1");
    // block the stop signals before the peer's thread starts, so only sigwait below sees them
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (!peer.start() || !peer.linkAs(QStringLiteral("/dev/") + device)) {
        QTextStream(stderr) << program << ": cannot serve /dev/" << device << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << program << ": ready on /dev/" << device << " (" << peer.slavePath() << ")" << Qt::endl;
    if (started)
        started();
    int sig = 0;
    sigwait(&set, &sig);
    peer.stop();
    return 0;
}
