#include "xvfbserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const QString &screen, int timeoutMs)
{
    stop();
    for (int n = 90; n < 190; ++n) {
        const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(n);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFile::exists(lock) || QFile::exists(socket))
            continue;
        process.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                               QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!process.waitForStarted(3000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
            if (QFile::exists(socket)) {
                displayName = QStringLiteral(":%1").arg(n);
                hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
                previousDisplay = qgetenv("DISPLAY");
                qputenv("DISPLAY", displayName.toLatin1());
                displaySet = true;
                return true;
            }
            QThread::msleep(20);
        }
        process.kill();
        process.waitForFinished(2000);
        // another server may have taken the number at the same moment: try the next one
    }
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
