#ifndef CFILTERQDEBUG_H
#define CFILTERQDEBUG_H

#include <atomic>

// The microscope process's debug-flag filter: flag n (0 to 30) is on when bit n of the filter
// value is set; a negative value switches a fixed group of flags on. One filter per process.
class CFilterQDebug
{
public:
    explicit CFilterQDebug(int filter = 0) { setFilter(filter); }
    void setFilter(int filter);
    int filter() const { return m_filter; }
    bool isMsgActivated(int n) const;

    // The process's filter (set by the process object); every flag off without one.
    static bool flag(int n) { return s_active && s_active->isMsgActivated(n); }
    static void install(CFilterQDebug *filter) { s_active = filter; }

private:
    std::atomic<int> m_filter{0};
    static CFilterQDebug *s_active;
};

#endif
