#include "processclaim.h"

#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
int openProcessFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}
} // namespace

ProcessClaim::~ProcessClaim()
{
    closeProcessFd();
}

void ProcessClaim::take(const DriverClient &client)
{
    // A holder that writes its name again keeps its descriptor.
    if (client.pid != m_pid || (m_processFd < 0 && m_processFdError != ESRCH)) {
        closeProcessFd();
        m_pid = client.pid;
        if (m_pid > 0) {
            m_processFd = openProcessFd(m_pid);
            m_processFdError = m_processFd < 0 ? errno : 0; // (the descriptor is close-on-exec)
        }
    }
    m_program = client.program;
}

void ProcessClaim::clear()
{
    closeProcessFd();
    m_pid = 0;
    m_program.clear();
}

void ProcessClaim::closeProcessFd()
{
    if (m_processFd >= 0)
        ::close(m_processFd);
    m_processFd = -1;
    m_processFdError = 0;
}

bool ProcessClaim::processRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "<pid> (<comm>) <state> ...": the command may hold blanks and parentheses, the state
    // follows the last ')'
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

bool ProcessClaim::claimerRuns() const
{
    if (m_processFd >= 0) {
        // A process descriptor turns readable when its process has ended (a zombie too).
        pollfd p{m_processFd, POLLIN, 0};
        int n;
        do
            n = ::poll(&p, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n >= 0)
            return n == 0;
    } else if (m_processFdError == ESRCH) {
        return false;
    }
    return processRuns(m_pid);
}

bool ProcessClaim::releaseIfGone(const QString &node, const char *what)
{
    if (m_pid <= 0 || claimerRuns())
        return false;
    QTextStream(stderr) << "kerneldrvsim: " << node << ": " << what << " of " << (m_program.isEmpty() ? QStringLiteral("?") : m_program)
                        << " (pid " << m_pid << ") taken over, the process is gone" << Qt::endl;
    clear();
    return true;
}
