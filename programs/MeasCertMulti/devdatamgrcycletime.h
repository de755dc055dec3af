#ifndef DEVDATAMGRCYCLETIME_H
#define DEVDATAMGRCYCLETIME_H

#include "devdatamgr.h"

// The device data of the MPO polarity programs: only the measurement cycle time (`measUpdTime`,
// milliseconds) behind the common header, 352 bytes.
class DevDataMgrCycleTime : public DevDataMgr
{
public:
    static const qint64 FileSize = 352;

protected:
    // `tag` starts the resize message ("MFSPOL").
    DevDataMgrCycleTime(const QString &path, const char *tag);
};

// The polarity source's file ("ConfigFile_mfspol.dat").
class DevDataMgrMfsPol : public DevDataMgrCycleTime
{
public:
    explicit DevDataMgrMfsPol(const QString &path) : DevDataMgrCycleTime(path, "MFSPOL") {}
};

// The polarity receiver's file ("ConfigFile_mfrpol.dat").
class DevDataMgrMfrPol : public DevDataMgrCycleTime
{
public:
    explicit DevDataMgrMfrPol(const QString &path) : DevDataMgrCycleTime(path, "MFRPOL") {}
};

#endif
