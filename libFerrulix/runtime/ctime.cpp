#include "runtime/ctime.h"

#include "instrclock.h"

// The instrument's clock: the time stamps of the inspection results match those of the
// result files beside them.
CTime CTime::GetCurrentTime()
{
    return CTime(InstrumentClock::nowSeconds());
}

CString CTime::Format(const char* format) const
{
    char buffer[128];
    buffer[0] = '\0';
    struct tm local;
    if (localtime_r(&m_time, &local) && strftime(buffer, sizeof buffer, format, &local) == 0)
        buffer[0] = '\0';
    return CString(buffer);
}

CTimer::CTimer()
{
    gettimeofday(&m_start, nullptr);
    m_stop.tv_sec = 0;
    m_stop.tv_usec = 0;
}

int32_t CTimer::Stop(double* seconds)
{
    gettimeofday(&m_stop, nullptr);
    timeval difference;
    timeval_subtract(&difference, &m_stop, &m_start);
    *seconds = static_cast<double>(difference.tv_sec) + static_cast<double>(difference.tv_usec) / 1000000.0;
    return 0;
}

int32_t CTimer::Interval(double* seconds)
{
    int32_t result = Stop(seconds);
    m_start = m_stop;
    return result;
}

int CTimer::timeval_subtract(timeval* result, timeval* x, timeval* y)
{
    if (x->tv_usec < y->tv_usec) {
        long carry = (y->tv_usec - x->tv_usec) / 1000000 + 1;
        y->tv_usec -= 1000000 * carry;
        y->tv_sec += carry;
    }
    if (x->tv_usec - y->tv_usec > 1000000) {
        long carry = (x->tv_usec - y->tv_usec) / 1000000;
        y->tv_usec += 1000000 * carry;
        y->tv_sec -= carry;
    }
    result->tv_sec = x->tv_sec - y->tv_sec;
    result->tv_usec = x->tv_usec - y->tv_usec;
    return x->tv_sec < y->tv_sec;
}
