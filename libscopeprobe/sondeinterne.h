// Helpers shared by the probe link's source files (not installed).
#pragma once

#include "sondeorbisk.h"

#include <QDebug>

#include <chrono>
#include <thread>

namespace sonde {

inline long long MsDepuis(std::chrono::steady_clock::time_point debut)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut)
        .count();
}

inline void Dort(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The 16-bit word at this offset of a message's content (-1 when it is shorter).
inline int Mot16(const tOrbiskMessage *p, int decalage)
{
    if (!p || !p->content || p->length < decalage + 2)
        return -1;
    const unsigned char *c = reinterpret_cast<const unsigned char *>(p->content);
    return c[decalage] | (c[decalage + 1] << 8);
}

// A still's capture number (its first byte) and its resolution (the low-magnification picture
// has the larger value).
inline int NumeroImage(const tOrbiskMessage *p)
{
    return p && p->content && p->length >= 1 ? static_cast<unsigned char>(p->content[0]) : -1;
}

inline int Resolution(const tOrbiskMessage *p) { return Mot16(p, 8); }

} // namespace sonde

// A diagnostic line of category n ("FlagNN:"), written only when the filter admits the category.
#define TRACE(n) \
    if (!CSondeOrbisk::TraceActive(n)) {} else qDebug().noquote() << QStringLiteral("Flag%1:").arg(n, 2, 10, QLatin1Char('0'))
