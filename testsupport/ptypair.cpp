#include "ptypair.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    masterFd = posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd < 0)
        return;
    if (grantpt(masterFd) != 0 || unlockpt(masterFd) != 0) {
        ::close(masterFd);
        masterFd = -1;
        return;
    }
    slave = QString::fromLocal8Bit(ptsname(masterFd));
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    // Raw mode on the line so bytes pass through unchanged in both directions.
    keepOpenFd = ::open(slave.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (keepOpenFd >= 0) {
        termios t;
        if (tcgetattr(keepOpenFd, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(keepOpenFd, TCSANOW, &t);
        }
    }
}

PtyPair::~PtyPair()
{
    if (keepOpenFd >= 0)
        ::close(keepOpenFd);
    if (masterFd >= 0)
        ::close(masterFd);
}

bool PtyPair::write(const QByteArray &data)
{
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < data.size() && timer.elapsed() < 2000) {
        const ssize_t n = ::write(masterFd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            pollfd p{masterFd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    return done == data.size();
}

QByteArray PtyPair::read(int timeoutMs)
{
    QByteArray out;
    pollfd p{masterFd, POLLIN, 0};
    int wait = timeoutMs;
    while (::poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(masterFd, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, int(n));
        wait = 20; // rest of the burst
    }
    return out;
}

QByteArray PtyPair::readUntil(const QByteArray &terminator, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (!out.contains(terminator)) {
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            break;
        out += read(left);
    }
    return out;
}

QByteArray exchangeOnSlave(const QString &slavePath, const QByteArray &line)
{
    const int fd = ::open(QFile::encodeName(slavePath).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return "open failed";
    (void)!::write(fd, line.constData(), size_t(line.size()));
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 2000) != 1)
            break;
        char buffer[8192];
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        answer.append(buffer, int(n));
    }
    ::close(fd);
    return answer;
}

void servePtyLines(int masterFd, char end, const std::atomic<bool> &stopping,
                   const std::function<QByteArray(const QByteArray &line)> &reply)
{
    QByteArray pending;
    while (!stopping) {
        pollfd p{masterFd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, int(n));
        int at;
        while ((at = pending.indexOf(end)) >= 0) {
            const QByteArray line = pending.left(at);
            pending.remove(0, at + 1);
            const QByteArray answer = reply(line);
            qint64 done = 0;
            while (done < answer.size() && !stopping) {
                const ssize_t w = ::write(masterFd, answer.constData() + done, size_t(answer.size() - done));
                if (w > 0) {
                    done += w;
                } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    break;
                } else {
                    pollfd o{masterFd, POLLOUT, 0};
                    ::poll(&o, 1, 50);
                }
            }
        }
    }
}
