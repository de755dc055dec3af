#ifndef DEVDATAMGRLOSS_H
#define DEVDATAMGRLOSS_H

#include "devdatamgr.h"

// The loss meter's own device data (ConfigFile_loss.dat): the measurement update time and the
// serial-mode active time behind the common header, 356 bytes in all.
class DevDataMgrLoss : public DevDataMgr
{
public:
    static constexpr quint32 ParameterAreaSize = 8;

    explicit DevDataMgrLoss(const QString &fileName);
};

#endif
