#include "ptypeerprogram.h"

#include "instrroot.h"
#include "linecommandserver.h"
#include "ptypeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTextStream>

#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

int execUntilStopSignal(const sigset_t &set)
{
    std::thread stopper([set] {
        int sig = 0;
        sigwait(&set, &sig);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    stopper.detach();
    return QCoreApplication::exec();
}

int runPtyPeerProgram(PtyPeer &peer, const char *program, int argc, char **argv, const std::function<void()> &started,
                      const std::function<QString(const QString &)> &control)
{
    const QString device = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ttymxc1");
    // block the stop signals before the peer's thread starts, so only sigwait below sees them
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    peer.keepLatestLines(PtyPeer::kServedRunLines);
    if (!peer.start() || !peer.linkAs(QStringLiteral("/dev/") + device)) {
        QTextStream(stderr) << program << ": cannot serve /dev/" << device << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << program << ": ready on /dev/" << device << " (" << peer.slavePath() << ")" << Qt::endl;
    if (started)
        started();
    if (!control) {
        int sig = 0;
        sigwait(&set, &sig);
        peer.stop();
        return 0;
    }
    const QString socketPath = InstrumentRoot::path(QStringLiteral("/var/run/") + QString::fromLatin1(program) + QStringLiteral(".sock"));
    QDir().mkpath(QFileInfo(socketPath).path());
    QLocalServer server;
    if (!serveLineCommands(server, socketPath, control)) {
        QTextStream(stderr) << program << ": cannot listen on " << socketPath << Qt::endl;
        peer.stop();
        return 1;
    }
    const int result = execUntilStopSignal(set);
    server.close();
    peer.stop();
    return result;
}
