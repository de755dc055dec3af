#include "devdatamgrlaser.h"

#include "devdatafilesize.h"

namespace {
QString numbered(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}
}

DevDataMgrLaser::DevDataMgrLaser(const QString &fileName)
    : DevDataMgr(fileName)
{
    const quint32 p = configFileSize;
    addToParamTable(QStringLiteral("sourWlNumb"), p + 0, 2, UINT16);
    for (int i = 1; i <= 4; ++i) {
        addToParamTable(numbered("powValMaxW", i), p + 2 + 16 * (i - 1), 8, DOUBLE);
        addToParamTable(numbered("powValMinW", i), p + 10 + 16 * (i - 1), 8, DOUBLE);
    }
    for (int i = 1; i <= 4; ++i) {
        addToParamTable(numbered("dacMaxW", i), p + 66 + 4 * (i - 1), 2, UINT16);
        addToParamTable(numbered("dacMinW", i), p + 68 + 4 * (i - 1), 2, UINT16);
    }
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("cCalW", i), p + 82 + 2 * (i - 1), 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("vSrcW", i), p + 90 + 2 * (i - 1), 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("srcALFW", i), p + 98 + 8 * (i - 1), 8, DOUBLE);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("cFactW", i), p + 130 + 8 * (i - 1), 8, DOUBLE);
    addToParamTable(QStringLiteral("measUpdTime"), p + 162, 4, INT32);
    addToParamTable(QStringLiteral("serMAT"), p + 166, 4, INT32);
    addToParamTable(QStringLiteral("outNumb"), p + 170, 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("hpW", i), p + 172 + 2 * (i - 1), 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("otyP", i), p + 180 + 2 * (i - 1), 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("outpP", i), p + 188 + 2 * (i - 1), 2, UINT16);
    addToParamTable(QStringLiteral("muxTime"), p + 196, 2, UINT16);
    addToParamTable(QStringLiteral("muxMode"), p + 198, 2, UINT16);
    addToParamTable(QStringLiteral("muxSelG1"), p + 200, 2, UINT16);
    addToParamTable(QStringLiteral("muxSelG2"), p + 202, 2, UINT16);
    addToParamTable(QStringLiteral("wlOut1"), p + 204, 2, UINT16);
    addToParamTable(QStringLiteral("wlOut2"), p + 206, 2, UINT16);
    addToParamTable(QStringLiteral("serGap"), p + 208, 4, INT32);
    addToParamTable(QStringLiteral("mtOut1"), p + 212, 2, UINT16);
    addToParamTable(QStringLiteral("mtOut2"), p + 214, 2, UINT16);
    for (int i = 1; i <= 4; ++i)
        addToParamTable(numbered("cRefPowWl", i), p + 216 + 8 * (i - 1), 8, DOUBLE);

    fitDeviceDataFile(configFile, configFileName, p + ParameterAreaSize, "LASER");
}
