#include "ptypeer.h"

#include "instrroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer() = default;

PtyPeer::~PtyPeer()
{
    // Derived peers stop in their own destructor; this is the last line of defence.
    stop();
}

bool PtyPeer::start()
{
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        return false;
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    // Writes wait for room with poll, so a writer can give up (sendUnless) instead of blocking.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void PtyPeer::stop()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        const char c = 1;
        (void)!::write(m_wake[1], &c, 1);
        m_thread.join();
        m_stopping = false;
    }
    for (int *fd : {&m_master, &m_slave, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!m_link.isEmpty())
        QFile::remove(m_link);
    m_link.clear();
}

void PtyPeer::readingChanged()
{
    if (m_wake[1] >= 0) {
        const char c = 0;
        (void)!::write(m_wake[1], &c, 1);
    }
}

bool PtyPeer::linkAs(const QString &instrumentPath)
{
    const QString link = InstrumentRoot::path(instrumentPath);
    QDir().mkpath(QFileInfo(link).absolutePath());
    QFile::remove(link);
    if (::symlink(QFile::encodeName(m_slavePath).constData(), QFile::encodeName(link).constData()) != 0)
        return false;
    m_link = link;
    return true;
}

bool PtyPeer::send(const QByteArray &bytes)
{
    static const std::atomic<bool> never{false};
    return sendUnless(bytes, never);
}

bool PtyPeer::sendUnless(const QByteArray &bytes, const std::atomic<bool> &stop)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n >= 0) {
            done += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (stop)
            return false;
        pollfd fd = {m_master, POLLOUT, 0};
        ::poll(&fd, 1, 50);
    }
    return true;
}

QList<QByteArray> PtyPeer::receivedLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void PtyPeer::clearReceived()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
        m_linesReceived = 0;
    }
    receivedCleared();
}

bool PtyPeer::waitForLines(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_linesReceived >= count; });
}

void PtyPeer::keepLatestLines(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepLines = qMax(0, count);
    while (m_keepLines > 0 && m_lines.size() > m_keepLines)
        m_lines.removeFirst();
}

void PtyPeer::run()
{
    // The simulated device keeps the answer times the real one guarantees (the MPO MCU
    // acknowledges a trigger command within 55 ms) on a loaded machine too: its thread is served
    // before the programs that wait for it. Without the right to raise it, it stays as it is.
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), -10);
    for (;;) {
        const bool reading = isReading();
        pollfd fds[2] = {{m_master, short(reading ? POLLIN : 0), 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents) {
            char wakes[64];
            (void)!::read(m_wake[0], wakes, sizeof wakes);
            if (m_stopping)
                return;
            continue; // the peer's reading changed
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof(buffer));
        if (n <= 0)
            continue;
        m_pending.append(buffer, int(n));
        for (;;) {
            if (m_rawExpected > 0) {
                const int take = qMin(m_rawExpected, m_pending.size());
                m_raw += m_pending.left(take);
                m_pending.remove(0, take);
                m_rawExpected -= take;
                if (m_rawExpected > 0)
                    break;
                const QByteArray block = m_raw;
                m_raw.clear();
                handleRawBytes(block);
                continue;
            }
            const int end = m_pending.indexOf(m_lineEnd);
            if (end < 0)
                break;
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines << line;
                if (m_keepLines > 0 && m_lines.size() > m_keepLines)
                    m_lines.removeFirst();
                if (m_linesReceived < INT_MAX)
                    ++m_linesReceived;
            }
            m_changed.notify_all();
            handleLine(line);
        }
    }
}
