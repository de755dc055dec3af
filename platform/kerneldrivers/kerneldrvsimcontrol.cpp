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

QByteArray socketPathOf(const QString &instrumentRoot)
{
    const QString path = QStringLiteral("/var/run/kerneldrvsim.sock");
    return QFile::encodeName(instrumentRoot.isEmpty() ? InstrumentRoot::path(path) : instrumentRoot + path);
}

// A connected socket, or -1 with the answer to give in `error`.
int connectTo(const QByteArray &path, QString *error)
{
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof(addr.sun_path))) {
        *error = QStringLiteral("ERR path too long");
        return -1;
    }
    std::memcpy(addr.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = QStringLiteral("ERR no socket");
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        *error = QStringLiteral("ERR simulator not reachable");
        return -1;
    }
    return fd;
}

enum class Exchange { Answered, Lost, TimedOut };

// One command and its answer on a connected socket. Lost: the command did not go out or the
// simulator closed the connection without an answer.
Exchange exchange(int fd, const QString &command, int timeoutMs, QString *answer)
{
    const QByteArray out = command.toUtf8();
    if (::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) != out.size()) {
        *answer = QStringLiteral("ERR simulator not reachable");
        return Exchange::Lost;
    }
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) != 1) {
        *answer = QStringLiteral("ERR no answer");
        return Exchange::TimedOut;
    }
    char buffer[65536];
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0) {
        // (a connection closed at once gives an empty answer, as it always did)
        *answer = got == 0 ? QString() : QStringLiteral("ERR simulator not reachable");
        return Exchange::Lost;
    }
    *answer = QString::fromUtf8(buffer, int(got));
    return Exchange::Answered;
}

QString controlOnSocket(const QByteArray &path, const QString &command, int timeoutMs)
{
    QString answer;
    const int fd = connectTo(path, &answer);
    if (fd < 0)
        return answer;
    exchange(fd, command, timeoutMs, &answer);
    ::close(fd);
    return answer;
}

} // namespace

QString KernelDriverSimulator::control(const QString &command, int timeoutMs)
{
    return controlOnSocket(socketPathOf(QString()), command, timeoutMs);
}

QString KernelDriverSimulator::controlAt(const QString &instrumentRoot, const QString &command, int timeoutMs)
{
    return controlOnSocket(socketPathOf(instrumentRoot), command, timeoutMs);
}

KernelDriverSimulatorConnection::KernelDriverSimulatorConnection(const QString &instrumentRoot)
    : m_root(instrumentRoot)
{
}

KernelDriverSimulatorConnection::~KernelDriverSimulatorConnection()
{
    closeLocked();
}

void KernelDriverSimulatorConnection::setInstrumentRoot(const QString &instrumentRoot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = instrumentRoot;
}

void KernelDriverSimulatorConnection::closeLocked()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unanswered = 0;
}

bool KernelDriverSimulatorConnection::connectLocked(const QByteArray &path, QString *error)
{
    m_fd = connectTo(path, error);
    if (m_fd < 0)
        return false;
    m_path = path;
    return true;
}

bool KernelDriverSimulatorConnection::drainLocked(int timeoutMs)
{
    char buffer[65536];
    while (m_fd >= 0 && m_unanswered > 0) {
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready == 0 && timeoutMs == 0)
            return true; // the rest has not come yet
        if (ready != 1 || ::recv(m_fd, buffer, sizeof(buffer), 0) <= 0) {
            closeLocked();
            return false;
        }
        --m_unanswered;
    }
    return m_fd >= 0;
}

QString KernelDriverSimulatorConnection::control(const QString &command, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray path = socketPathOf(m_root);
    if (m_fd >= 0 && path != m_path)
        closeLocked();
    QString answer;
    // answers of posted commands come first; one that does not come in time ends the connection
    if (m_unanswered > 0)
        drainLocked(timeoutMs);
    // a kept connection the simulator has closed since (it was started again) is made anew once
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = m_fd >= 0;
        if (!kept && !connectLocked(path, &answer))
            return answer;
        const Exchange result = exchange(m_fd, command, timeoutMs, &answer);
        if (result == Exchange::Answered)
            return answer;
        closeLocked();
        if (result == Exchange::TimedOut || !kept)
            return answer;
    }
    return answer;
}

bool KernelDriverSimulatorConnection::post(const QString &command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray path = socketPathOf(m_root);
    if (m_fd >= 0 && path != m_path)
        closeLocked();
    drainLocked(0);
    const QByteArray out = command.toUtf8();
    // as control(): a kept connection the simulator has closed is made anew once
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = m_fd >= 0;
        QString error;
        if (!kept && !connectLocked(path, &error))
            return false;
        if (::send(m_fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL) == out.size()) {
            ++m_unanswered;
            return true;
        }
        closeLocked();
        if (!kept)
            return false;
    }
    return false;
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
