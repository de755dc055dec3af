#ifndef DEVDATAMGRSYSTEM_H
#define DEVDATAMGRSYSTEM_H

#include "devdatamgr.h"

// The device-data file of the system process: the common block of every device-data file,
// followed by the system block (minimum battery capacity, measurement cycle time, four
// general-purpose texts and the configuration name). A file of another size is resized to
// exactly 754 bytes.
class DevDataMgrSystem : public DevDataMgr
{
public:
    static constexpr quint32 SystemBlockSize = 406;

    // `fileName`: the instrument path of ConfigFile_system.dat.
    explicit DevDataMgrSystem(const QString &fileName);
};

#endif
