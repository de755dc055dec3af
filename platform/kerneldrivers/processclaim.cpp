#include "processclaim.h"

#include <QByteArray>
#include <QFile>
#include <QTextStream>

void ProcessClaim::take(const DriverClient &client)
{
    m_pid = client.pid;
    m_program = client.program;
}

void ProcessClaim::clear()
{
    m_pid = 0;
    m_program.clear();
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

bool ProcessClaim::releaseIfGone(const QString &node, const char *what)
{
    if (m_pid <= 0 || processRuns(m_pid))
        return false;
    QTextStream(stderr) << "kerneldrvsim: " << node << ": " << what << " of " << (m_program.isEmpty() ? QStringLiteral("?") : m_program)
                        << " (pid " << m_pid << ") taken over, the process is gone" << Qt::endl;
    clear();
    return true;
}
