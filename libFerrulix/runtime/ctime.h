// Wall-clock time (CTime) and elapsed time (CTimer).
#pragma once

#include "runtime/cstring.h"
#include "ferrulix_export.h"

#include <cstdint>
#include <ctime>
#include <sys/time.h>

class FERRULIX_EXPORT CTime {
public:
    CTime() : m_time(0) {}
    explicit CTime(time_t t) : m_time(t) {}
    static CTime GetCurrentTime();
    // strftime of the local time, at most 127 characters.
    CString Format(const char* format) const;
    time_t GetTime() const { return m_time; }

private:
    time_t m_time;
};

class FERRULIX_EXPORT CTimer {
public:
    CTimer();
    // Seconds since the start; 0.
    int32_t Stop(double* seconds);
    // Seconds since the last reading, which becomes the new start.
    int32_t Interval(double* seconds);
    // x - y; y is normalised in place. 1 when the difference is negative.
    static int timeval_subtract(timeval* result, timeval* x, timeval* y);

private:
    timeval m_start;
    timeval m_stop;
};
