#ifndef DFOUTPUT_H
#define DFOUTPUT_H

#include <QByteArray>
#include <QString>

// The memory usage of the data partition as `:STOR:MEM:USG?` answers it, read from the output
// of `df -k <storage>`: "<size>,<used>,<available>,<percent>" (kilobytes, the percent without
// its '%') from the line of the partition "ubi2:data" when it has the six columns of df; the
// fallback text otherwise. Output after a NUL byte is not read.
QString memoryUsageFromDf(const QByteArray &output, const QString &fallback);

#endif
