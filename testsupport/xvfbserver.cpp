#include "xvfbserver.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void XvfbServer::ServerProcess::setupChildProcess()
{
    // (in the child, between fork and exec; the test may already have gone)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner)
        _exit(1);
}

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const QString &screen, int timeoutMs)
{
    stop();
    // The server picks a free display number itself (taking its lock atomically) and writes it
    // to its standard output once it accepts connections, so parallel tests never share one.
    // A key repeats only after 30 s held: on a loaded machine the release of a synthetic key
    // press can come late, and the server's repeats would be presses the test never made.
    // No shared-memory images (as the idle bench's server): with them Qt's xcb backing store
    // waits for a round trip to the server before it paints a region it flushed last frame.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.owner = getpid();
    process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-noreset"), QStringLiteral("-ardelay"),
                                           QStringLiteral("30000"), QStringLiteral("-arinterval"),
                                           QStringLiteral("30000"), QStringLiteral("-extension"),
                                           QStringLiteral("MIT-SHM")});
    if (!process.waitForStarted(3000))
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        const int end = output.indexOf('\n');
        if (end < 0)
            continue;
        bool ok = false;
        const int number = output.left(end).trimmed().toInt(&ok);
        if (!ok || number < 0)
            break;
        displayName = QStringLiteral(":%1").arg(number);
        hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
        previousDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", displayName.toLatin1());
        displaySet = true;
        return true;
    }
    process.kill();
    process.waitForFinished(2000);
    return false;
}

void XvfbServer::stop()
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    if (displaySet) {
        if (hadDisplay)
            qputenv("DISPLAY", previousDisplay);
        else
            qunsetenv("DISPLAY");
        displaySet = false;
    }
    displayName.clear();
}
