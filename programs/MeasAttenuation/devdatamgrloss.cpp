#include "devdatamgrloss.h"

#include "devdatafilesize.h"

DevDataMgrLoss::DevDataMgrLoss(const QString &fileName)
    : DevDataMgr(fileName)
{
    const quint32 p = configFileSize;
    addToParamTable(QStringLiteral("measUpdTime"), p, 4, UINT32);
    addToParamTable(QStringLiteral("serMAT"), p + 4, 4, UINT32);
    fitDeviceDataFile(configFile, configFileName, p + ParameterAreaSize, "LOSS");
}
