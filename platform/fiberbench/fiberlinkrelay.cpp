#include "fiberlinkrelay.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

FiberLinkRelay::FiberLinkRelay()
{
    for (int side = 0; side < 2; ++side) {
        m_passed[side] = 0;
        m_dropped[side] = 0;
    }
}

FiberLinkRelay::~FiberLinkRelay()
{
    stop();
    for (int side = 0; side < 2; ++side) {
        if (!m_link[side].isEmpty())
            QFile::remove(m_link[side]);
        if (m_slave[side] >= 0)
            ::close(m_slave[side]);
        if (m_master[side] >= 0)
            ::close(m_master[side]);
    }
}

bool FiberLinkRelay::start()
{
    for (int side = 0; side < 2; ++side) {
        if (m_master[side] >= 0)
            continue;
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            if (master >= 0)
                ::close(master);
            return false;
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        m_master[side] = master;
        m_slavePath[side] = QString::fromLocal8Bit(ptsname(master));
        m_slave[side] = ::open(m_slavePath[side].toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios t;
        if (m_slave[side] >= 0 && tcgetattr(m_slave[side], &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_slave[side], TCSANOW, &t);
        }
    }
    if (m_thread.joinable())
        return true;
    if (::pipe(m_wake) != 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void FiberLinkRelay::stop()
{
    if (!m_thread.joinable())
        return;
    (void)!::write(m_wake[1], "x", 1);
    m_thread.join();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

bool FiberLinkRelay::linkAs(Side side, const QString &path)
{
    if (m_slavePath[side].isEmpty())
        return false;
    QFile::remove(path);
    if (!QFile::link(m_slavePath[side], path))
        return false;
    m_link[side] = path;
    return true;
}

void FiberLinkRelay::run()
{
    // Light crosses the fiber at once: on a loaded machine the bench's thread is served before
    // the programs whose bytes it carries, so it adds no delay of its own to their timing.
    // Without the right to raise it, it stays as it is.
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), -10);
    using Clock = std::chrono::steady_clock;
    // with a hold-up: when the bytes waiting on a side are due to be read
    Clock::time_point due[2];
    bool waiting[2] = {false, false};
    for (;;) {
        int timeoutMs = -1;
        const Clock::time_point now = Clock::now();
        for (int side = 0; side < 2; ++side) {
            if (!waiting[side])
                continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due[side] - now).count();
            const int ms = left > 0 ? int(left) + 1 : 0;
            timeoutMs = timeoutMs < 0 ? ms : qMin(timeoutMs, ms);
        }
        pollfd fds[3] = {{m_master[A], short(waiting[A] ? 0 : POLLIN), 0},
                         {m_master[B], short(waiting[B] ? 0 : POLLIN), 0},
                         {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 3, timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[2].revents)
            return;
        for (int side = 0; side < 2; ++side) {
            const int holdUp = m_holdUpMs;
            if (!waiting[side] && (fds[side].revents & POLLIN) && holdUp > 0) {
                waiting[side] = true;
                due[side] = Clock::now() + std::chrono::milliseconds(holdUp);
            } else if (waiting[side] && Clock::now() >= due[side]) {
                waiting[side] = false;
                passAll(Side(side), true);
            } else if (!waiting[side] && (fds[side].revents & POLLIN)) {
                passAll(Side(side), true);
            }
        }
    }
}

void FiberLinkRelay::passAll(Side from, bool mayWait)
{
    std::lock_guard<std::mutex> lock(m_passing[from]);
    while (pass(from, mayWait)) {
    }
}

void FiberLinkRelay::settle()
{
    // (on the thread that changes the light, which a receiver that does not read must not hold up)
    for (int side = 0; side < 2; ++side)
        if (m_master[side] >= 0)
            passAll(Side(side), false);
}

bool FiberLinkRelay::pass(Side from, bool mayWait)
{
    const Side to = from == A ? B : A;
    char buffer[4096];
    const ssize_t n = ::read(m_master[from], buffer, sizeof buffer);
    if (n <= 0)
        return false;
    std::function<bool()> probe;
    bool lit = false;
    bool cut = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        probe = m_probe[from];
        lit = m_lit[from];
        cut = m_cut;
    }
    // The probe is asked without the bench's lock: the optics model it asks may ask the bench
    // for the fiber's loss.
    if (probe)
        lit = probe();
    const bool through = lit && !cut;
    if (!through) {
        m_dropped[from] += n;
        // what the fiber lost, in the bench's log: the start of it names the frame
        std::fprintf(stderr, "fiber link: %zd bytes from %c dropped (%s): %.48s\n", n, from == A ? 'A' : 'B',
                     cut ? "fiber cut" : "transmitter dark", QByteArray(buffer, int(qMin<ssize_t>(n, 48))).constData());
        return true;
    }
    ssize_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_master[to], buffer + done, size_t(n - done));
        if (w > 0) {
            done += w;
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        } else {
            // The receiving unit does not read: its line fills as a real UART's would overflow.
            pollfd p{m_master[to], POLLOUT, 0};
            if (!mayWait || ::poll(&p, 1, 100) <= 0)
                break;
        }
    }
    m_passed[from] += done;
    m_dropped[from] += n - done;
    return true;
}

qint64 FiberLinkRelay::unreadBytes(Side from) const
{
    int count = 0;
    if (m_master[from] < 0 || ::ioctl(m_master[from], FIONREAD, &count) != 0)
        return 0;
    return count;
}

bool FiberLinkRelay::setHoldUpMs(int ms)
{
    if (ms < 0 || ms > 10000)
        return false;
    m_holdUpMs = ms;
    return true;
}

void FiberLinkRelay::setTransmitterLit(Side side, bool lit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lit[side] = lit;
}

void FiberLinkRelay::setTransmitterProbe(Side side, std::function<bool()> lit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_probe[side] = std::move(lit);
}

bool FiberLinkRelay::transmitterLit(Side side) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lit[side];
}

void FiberLinkRelay::setCut(bool cut)
{
    // what was sent before the cut crossed the fiber
    settle();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cut = cut;
}

bool FiberLinkRelay::isCut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cut;
}

void FiberLinkRelay::setSwapped(bool swapped)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_swapped = swapped;
}

bool FiberLinkRelay::isSwapped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_swapped;
}

bool FiberLinkRelay::setAttenuationDb(int fiber, int wavelength, double db)
{
    if ((fiber != 1 && fiber != 2) || !std::isfinite(db))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attenuation.insert(qMakePair(fiber, wavelength), db);
    return true;
}

double FiberLinkRelay::attenuationDb(int fiber, int wavelength) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attenuation.value(qMakePair(fiber, wavelength), 0.0);
}

bool FiberLinkRelay::setLengthMetre(double metres)
{
    if (!std::isfinite(metres) || metres < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lengthMetre = metres;
    return true;
}

double FiberLinkRelay::lengthMetre() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lengthMetre;
}

bool FiberLinkRelay::setRefractionIndex(double index)
{
    if (!std::isfinite(index) || index < 1.0 || index > 2.0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refractionIndex = index;
    return true;
}

double FiberLinkRelay::refractionIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refractionIndex;
}

double FiberLinkRelay::roundTripDelayNs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return 2.0 * m_lengthMetre * m_refractionIndex / 0.299792458;
}

int FiberLinkRelay::fiberFrom(Side from) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool first = (from == A) != m_swapped;
    return first ? 1 : 2;
}

double FiberLinkRelay::lossDb(Side from, int wavelength) const
{
    if (isCut())
        return std::numeric_limits<double>::infinity();
    return attenuationDb(fiberFrom(from), wavelength);
}
