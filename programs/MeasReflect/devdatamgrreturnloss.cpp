#include "devdatamgrreturnloss.h"

#include "devdatafilesize.h"

DevDataMgrReturnLoss::DevDataMgrReturnLoss(const QString &fileName)
    : DevDataMgr(fileName)
{
    const quint32 d = configFileSize;
    addToParamTable(QStringLiteral("measUpdTime"), d, 4, INT32);
    addToParamTable(QStringLiteral("serMAT"), d + 4, 4, INT32);
    addToParamTable(QStringLiteral("refRFLT"), d + 8, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMax"), d + 16, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMin"), d + 24, 8, DOUBLE);
    addToParamTable(QStringLiteral("pMinALambda"), d + 32, 8, DOUBLE);
    fitDeviceDataFile(configFile, configFileName, d + ParameterAreaSize, "RETURNLOSS");
}
