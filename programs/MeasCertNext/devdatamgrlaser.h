#ifndef DEVDATAMGRLASER_H
#define DEVDATAMGRLASER_H

#include "devdatamgr.h"

// Device data of the laser source (ConfigFile_laser.dat): 60 parameters behind the common
// header, 596 bytes in all.
class DevDataMgrLaser : public DevDataMgr
{
public:
    static constexpr quint32 ParameterAreaSize = 248;

    explicit DevDataMgrLaser(const QString &fileName);
};

#endif
