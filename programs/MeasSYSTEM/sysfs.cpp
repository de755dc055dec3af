#include "sysfs.h"

#include "instrroot.h"

#include <QFile>

namespace Sysfs {

bool write(const QString &instrumentPath, const QByteArray &value)
{
    QFile file(InstrumentRoot::path(instrumentPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool ok = file.write(value) == value.size();
    file.close();
    return ok;
}

QString readLine(const QString &instrumentPath, bool *ok)
{
    QFile file(InstrumentRoot::path(instrumentPath));
    const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (ok)
        *ok = opened;
    if (!opened)
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

qint64 rtcSeconds(const QByteArray &text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 13)
        return 0;
    qint64 seconds = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        seconds = seconds * 10 + (c - '0');
    }
    return seconds <= RtcSecondsLimit ? seconds : 0;
}

qint64 rtcSeconds(QFile &file)
{
    if (!file.seek(0))
        return 0;
    // The attribute is one short line: more is no count of seconds.
    return rtcSeconds(file.readLine(64));
}

} // namespace Sysfs
