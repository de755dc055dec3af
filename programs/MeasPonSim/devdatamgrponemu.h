#ifndef DEVDATAMGRPONEMU_H
#define DEVDATAMGRPONEMU_H

#include "devdatamgr.h"

// Device data of the PON emulator: the measurement interval after the common header.
class DevDataMgrPonEmu : public DevDataMgr
{
public:
    explicit DevDataMgrPonEmu(const QString &fileName);
};

#endif
