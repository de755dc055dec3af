#ifndef DEVDATAMGRBBPOWFULL_H
#define DEVDATAMGRBBPOWFULL_H

#include "devdatamgr.h"

// Device data of the broadband power meter (ConfigFile_bbpowfull.dat): 78 parameters behind the
// common header, 780 bytes in all.
class DevDataMgrBbpowFull : public DevDataMgr
{
public:
    static constexpr quint32 ParameterAreaSize = 432;

    explicit DevDataMgrBbpowFull(const QString &fileName);
};

#endif
