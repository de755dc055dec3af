#include "systemclock.h"

#include "instrroot.h"

#include <QFile>

namespace SystemClock {

QString offsetFile()
{
    return QStringLiteral("/var/tmp/clock/offset");
}

qint64 offsetSeconds()
{
    if (InstrumentRoot::root().empty())
        return 0;
    QFile file(InstrumentRoot::path(offsetFile()));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 seconds = file.readLine(32).trimmed().toLongLong(&ok);
    // More than a few thousand years either way is no clock setting.
    constexpr qint64 limit = 100000LL * 365 * 86400;
    return ok && seconds > -limit && seconds < limit ? seconds : 0;
}

QDateTime now()
{
    const qint64 offset = offsetSeconds();
    const QDateTime own = QDateTime::currentDateTime();
    return offset ? own.addSecs(offset) : own;
}

} // namespace SystemClock
