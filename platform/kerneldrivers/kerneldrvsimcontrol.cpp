#include "kerneldrvsimcontrol.h"

#include "instrroot.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString controlOnSocket(const QByteArray &path, const QString &command, int timeoutMs)
{
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof(addr.sun_path)))
        return QStringLiteral("ERR path too long");
    std::memcpy(addr.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QStringLiteral("ERR no socket");
    QString answer = QStringLiteral("ERR simulator not reachable");
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0) {
        const QByteArray out = command.toUtf8();
        if (::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) == out.size()) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, timeoutMs) == 1) {
                char buffer[65536];
                const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
                if (got >= 0)
                    answer = QString::fromUtf8(buffer, int(got));
            } else {
                answer = QStringLiteral("ERR no answer");
            }
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

QString KernelDriverSimulator::control(const QString &command, int timeoutMs)
{
    return controlOnSocket(QFile::encodeName(InstrumentRoot::path(QStringLiteral("/var/run/kerneldrvsim.sock"))),
                           command, timeoutMs);
}

QString KernelDriverSimulator::controlAt(const QString &instrumentRoot, const QString &command, int timeoutMs)
{
    return controlOnSocket(QFile::encodeName(instrumentRoot + QStringLiteral("/var/run/kerneldrvsim.sock")), command,
                           timeoutMs);
}

void KernelDriverSimulatorProcess::ChildProcess::setupChildProcess()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

KernelDriverSimulatorProcess::~KernelDriverSimulatorProcess()
{
    stop();
}

bool KernelDriverSimulatorProcess::start(int timeoutMs)
{
    m_process.setProgram(QStringLiteral(KERNELDRVSIM_PROGRAM));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    while (timer.elapsed() < timeoutMs) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed()))))
            break;
        output += m_process.readAllStandardOutput();
        if (output.contains("kerneldrvsim: ready"))
            return true;
    }
    return false;
}

void KernelDriverSimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
