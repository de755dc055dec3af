#ifndef INSTRCLOCK_H
#define INSTRCLOCK_H

#include <ctime>

#ifdef QT_CORE_LIB
#include <QDateTime>
#endif

// The instrument's clock. On the instrument it is the system clock that `date --set` sets. Below
// an instrument root (the simulated instrument on a PC) the date stand-in of the platform tools
// never touches the PC's clock: it keeps the seconds the instrument's clock is ahead of the PC's
// in the root's /var/tmp/clock/offset, and every time the instrument stamps, names, shows or
// sends is the PC's time moved by them. Plain C++ like the root itself, so that every library and
// program can use it.
namespace InstrumentClock {

// The instrument path of the offset file.
constexpr const char *OffsetFile = "/var/tmp/clock/offset";

// Seconds the instrument's clock is ahead of the process's own: 0 on the instrument (no root),
// without the file, or when it holds no plausible number. The file is read again only when it
// changed; safe from any thread.
long long offsetSeconds();

// Seconds since the epoch of the instrument's clock (for std::localtime_r and the like).
inline std::time_t nowSeconds()
{
    return std::time(nullptr) + std::time_t(offsetSeconds());
}

#ifdef QT_CORE_LIB
// Local date and time of the instrument's clock.
inline QDateTime now()
{
    const QDateTime own = QDateTime::currentDateTime();
    const long long offset = offsetSeconds();
    return offset ? own.addSecs(offset) : own;
}

// A time of this process's clock (a file's time, for example) as the instrument's clock reads it.
inline QDateTime fromOwnClock(const QDateTime &own)
{
    const long long offset = offsetSeconds();
    return offset && own.isValid() ? own.addSecs(offset) : own;
}
#endif

} // namespace InstrumentClock

#endif
