#ifndef DEVDATAMGRRETURNLOSS_H
#define DEVDATAMGRRETURNLOSS_H

#include "devdatamgr.h"

// The return-loss head's own device data (ConfigFile_returnloss.dat): measurement interval,
// serial-mode activation time, the termination reflector's factor, the power limits and the
// low-power limit behind the common header.
class DevDataMgrReturnLoss : public DevDataMgr
{
public:
    static constexpr quint32 ParameterAreaSize = 40;

    explicit DevDataMgrReturnLoss(const QString &fileName);
};

#endif
