#ifndef KVX410APPFILES_H
#define KVX410APPFILES_H

#include "measapp.h"

#include <QString>

// Where the programs of the power-meter and source platform find their files.
namespace Kvx410AppFiles {

// The device-data file of `name` (an application id or a device-data kind, lower-cased):
// "/norv/calibfs/ConfigFile_<name>.dat". The calibration folder is made when it is missing.
inline QString deviceDataFile(const QString &name)
{
    return MeasApp::deviceDataFile(name);
}

} // namespace Kvx410AppFiles

#endif
