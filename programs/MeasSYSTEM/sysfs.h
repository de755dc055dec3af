#ifndef SYSFS_H
#define SYSFS_H

#include <QByteArray>
#include <QString>

class QFile;

// Writes of the system process to kernel attribute files (/sys/...): the text goes to the file
// at the instrument path, resolved through the instrument root, truncating it. What the
// instrument's scripts did with "echo <value> > <file>" is this one write.
namespace Sysfs {

bool write(const QString &instrumentPath, const QByteArray &value);
// First line of a file, empty when it cannot be read.
QString readLine(const QString &instrumentPath, bool *ok = nullptr);

// The RTC's seconds since the epoch as its attribute since_epoch gives them ("1700000000\n"): 0
// for a text that is no such count (digits only, at most RtcSecondsLimit, about the year 36800),
// as for a file that cannot be read. The standby's time arithmetic on them never overflows.
constexpr qint64 RtcSecondsLimit = qint64(1) << 40;
qint64 rtcSeconds(const QByteArray &text);
// The same from the start of an open attribute file (read again by seeking back to its start).
qint64 rtcSeconds(QFile &file);

} // namespace Sysfs

#endif
