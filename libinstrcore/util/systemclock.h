#ifndef SYSTEMCLOCK_H
#define SYSTEMCLOCK_H

#include "instrcore_export.h"

#include <QDateTime>

// The instrument's system clock (InstrumentClock of the instrument root, for Qt code). On the
// instrument it is the process's own clock. Below an instrument root (the simulated instrument on
// a PC) the clock that `date --set` sets is the root's: the PC's clock moved by the seconds kept
// in /var/tmp/clock/offset (written by the date stand-in of the platform tools; missing or
// unreadable: not moved), so setting the instrument's date and time never touches the PC's.
// Everything the instrument stamps, names, shows or sends takes its time from here; elapsed
// times are measured on the process's own clock.
namespace SystemClock {

// The instrument path of the offset file.
INSTRCORE_EXPORT QString offsetFile();
// Seconds the instrument's clock is ahead of the process's own (0 on the instrument).
INSTRCORE_EXPORT qint64 offsetSeconds();
// Local date and time of the instrument's clock.
INSTRCORE_EXPORT QDateTime now();

} // namespace SystemClock

#endif
