#include "systemclock.h"

#include "instrclock.h"

namespace SystemClock {

QString offsetFile()
{
    return QString::fromLatin1(InstrumentClock::OffsetFile);
}

qint64 offsetSeconds()
{
    return InstrumentClock::offsetSeconds();
}

QDateTime now()
{
    return InstrumentClock::now();
}

} // namespace SystemClock
