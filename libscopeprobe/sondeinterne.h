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

} // namespace sonde

// A diagnostic line of category n ("FlagNN:"), written only when the filter admits the category.
#define TRACE(n) \
    if (!CSondeOrbisk::TraceActive(n)) {} else qDebug().noquote() << QStringLiteral("Flag%1:").arg(n, 2, 10, QLatin1Char('0'))
