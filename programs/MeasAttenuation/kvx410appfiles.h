#ifndef KVX410APPFILES_H
#define KVX410APPFILES_H

#include "instrroot.h"

#include <QDir>
#include <QString>

// Where the programs of the power-meter and source platform find their files.
namespace Kvx410AppFiles {

// The device-data file of `name` (an application id or a device-data kind, lower-cased):
// "/norv/calibfs/ConfigFile_<name>.dat". The calibration folder is made when it is missing.
inline QString deviceDataFile(const QString &name)
{
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    return QStringLiteral("/norv/calibfs/ConfigFile_") + name.toLower() + QStringLiteral(".dat");
}

} // namespace Kvx410AppFiles

#endif
