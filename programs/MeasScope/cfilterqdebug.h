#ifndef CFILTERQDEBUG_H
#define CFILTERQDEBUG_H

#include <QString>

#include <atomic>

// The microscope process's filter of flagged diagnostics ("Flag30: ..."): one filter value for
// the whole process, the probe library's traces included. Flag n (0 to 30) is bit n of a mask.
// A value of 0 or more is itself the mask; a negative value selects a fixed group of flags (see
// activeFlags). Every filter object made resets the value to 0, all flags off.
class CFilterQDebug
{
public:
    CFilterQDebug();

    // True when the filter admits at least one of the flag bits of the mask.
    static bool isMsgActivated(quint32 flags);
    // One flag, 0 to 30.
    static bool flag(int n) { return n >= 0 && n <= 30 && isMsgActivated(quint32(1) << n); }
    // Stores the filter value and writes which flags it turns on, the build letter ("P" for the
    // probe module, "M" for the handheld probe) first.
    static void setFilterValue(bool isZov, int value);
    static int filterValue() { return s_FilterVal; }
    // The flags a filter value turns on, flag n as bit n.
    static quint32 activeFlags(int value);
    // The flag numbers of a mask joined by ", ", "- none -" without any.
    static QString flagList(quint32 mask);
    // "HH:MM:SS,mmm" of the system clock's time of day (UTC), the stamp of the timing messages.
    static QString timeOfDayStamp();

private:
    static std::atomic<int> s_FilterVal;
};

#endif
