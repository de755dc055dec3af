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

} // namespace Sysfs
