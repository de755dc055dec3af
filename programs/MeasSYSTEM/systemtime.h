#ifndef SYSTEMTIME_H
#define SYSTEMTIME_H

#include <QByteArray>
#include <QThread>
#include <QtGlobal>

// Time base of the system process's long waits (display-off and auto-off delays, the standby
// waits, the power-off grace times). On the instrument every delay is what it says. The
// simulated instrument and the tests may set INSTR_TIME_SCALE to a divisor (for example 1000:
// a 15 s display-off delay then takes 15 ms), so that the idle paths run without waiting; the
// order of events stays the same.
namespace SystemTime {

inline int divisor()
{
    static const int value = [] {
        bool ok = false;
        const int d = qEnvironmentVariable("INSTR_TIME_SCALE").toInt(&ok);
        return ok && d > 1 ? d : 1;
    }();
    return value;
}

// A delay in ms on the process's time base (at least 1 ms when the delay is not 0).
inline int ms(qint64 delayMs)
{
    if (delayMs <= 0)
        return 0;
    const qint64 scaled = delayMs / divisor();
    return int(qBound<qint64>(1, scaled, 0x7fffffff));
}

// Blocks the calling thread for a delay on the process's time base.
inline void sleep(qint64 delayMs)
{
    QThread::msleep(ulong(ms(delayMs)));
}

} // namespace SystemTime

#endif
