#include "devdatamgrcycletime.h"

#include "devdatafilesize.h"

DevDataMgrCycleTime::DevDataMgrCycleTime(const QString &path, const char *tag)
    : DevDataMgr(path)
{
    addToParamTable(QStringLiteral("measUpdTime"), configFileSize, 4, INT32);
    fitDeviceDataFile(configFile, configFileName, FileSize, tag);
}
