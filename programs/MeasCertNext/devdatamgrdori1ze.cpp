#include "devdatamgrdori1ze.h"

#include "devdatafilesize.h"

DevDataMgrDori1Ze::DevDataMgrDori1Ze(const QString &path, const char *tag)
    : DevDataMgr(path)
{
    const quint32 b = configFileSize;
    addToParamTable(QStringLiteral("measUpdTime"), b + 0, 4, INT32);
    const char *const doubles[] = {"rtR2Slp",  "rtR3Slp",  "rtR2Fact", "rtR3Fact", "rtR2Exp",
                                   "rtR3Exp",  "rtR2Thrs", "rtR3Thrs", "rtR2R3Corr", "tcMmWl1",
                                   "tcMmWl2",  "tcSmWl1",  "tcSmWl2",  "tcMmLngt", "tcSmLngt"};
    quint32 offset = b + 4;
    for (const char *key : doubles) {
        addToParamTable(QLatin1String(key), offset, 8, DOUBLE);
        offset += 8;
    }
    fitDeviceDataFile(configFile, configFileName, b + HeadAreaSize, tag);
}
