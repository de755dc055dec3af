#ifndef SYSFS_H
#define SYSFS_H

#include <QByteArray>
#include <QString>

// Writes of the system process to kernel attribute files (/sys/...): the text goes to the file
// at the instrument path, resolved through the instrument root, truncating it. What the
// instrument's scripts did with "echo <value> > <file>" is this one write.
namespace Sysfs {

bool write(const QString &instrumentPath, const QByteArray &value);
// First line of a file, empty when it cannot be read.
QString readLine(const QString &instrumentPath, bool *ok = nullptr);

} // namespace Sysfs

#endif
