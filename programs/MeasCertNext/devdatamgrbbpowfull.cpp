#include "devdatamgrbbpowfull.h"

#include "devdatafilesize.h"

namespace {
QString numberedName(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}
}

DevDataMgrBbpowFull::DevDataMgrBbpowFull(const QString &fileName)
    : DevDataMgr(fileName)
{
    const quint32 p = configFileSize;
    for (int i = 1; i <= 20; ++i)
        addToParamTable(numberedName("cWl", i), p + 2 * (i - 1), 2, UINT16);
    for (int i = 1; i <= 20; ++i)
        addToParamTable(numberedName("acfWl", i), p + 40 + 8 * (i - 1), 8, DOUBLE);
    addToParamTable(QStringLiteral("adcMax"), p + 200, 4, INT32);
    addToParamTable(QStringLiteral("adcMin"), p + 204, 4, INT32);
    addToParamTable(QStringLiteral("wlMax"), p + 208, 2, UINT16);
    addToParamTable(QStringLiteral("wlMin"), p + 210, 2, UINT16);
    for (int i = 1; i <= 5; ++i)
        addToParamTable(numberedName("gr", i), p + 212 + 8 * (i - 1), 8, DOUBLE);
    for (int i = 1; i <= 5; ++i)
        addToParamTable(numberedName("or", i), p + 252 + 4 * (i - 1), 4, INT32);
    addToParamTable(QStringLiteral("powValMax"), p + 272, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMin"), p + 280, 8, DOUBLE);
    addToParamTable(QStringLiteral("pMinALambda"), p + 288, 8, DOUBLE);
    addToParamTable(QStringLiteral("zdac"), p + 296, 2, UINT16);
    addToParamTable(QStringLiteral("measUpdTime"), p + 298, 4, INT32);
    for (int i = 1; i <= 8; ++i)
        addToParamTable(numberedName("mlfR4", i), p + 302 + 8 * (i - 1), 8, DOUBLE);
    for (int i = 1; i <= 8; ++i)
        addToParamTable(numberedName("mlfR5", i), p + 366 + 8 * (i - 1), 8, DOUBLE);
    addToParamTable(QStringLiteral("alK48"), p + 430, 2, UINT16);

    fitDeviceDataFile(configFile, configFileName, p + ParameterAreaSize, "BBPOWFULL");
}
