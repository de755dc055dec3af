#include "cfilterqdebug.h"

CFilterQDebug *CFilterQDebug::s_active = nullptr;

void CFilterQDebug::setFilter(int filter)
{
    m_filter = filter;
}

bool CFilterQDebug::isMsgActivated(int n) const
{
    if (n < 0 || n > 30)
        return false;
    const int value = m_filter;
    if (value >= 0)
        return (value >> n) & 1;
    // The groups: -1 every flag, -2 the probe state and threads (2, 16, 26, 30), -3 the capture
    // (3, 12, 14, 30).
    switch (value) {
    case -1:
        return true;
    case -2:
        return n == 2 || n == 16 || n == 26 || n == 30;
    case -3:
        return n == 3 || n == 12 || n == 14 || n == 30;
    default:
        return false;
    }
}
