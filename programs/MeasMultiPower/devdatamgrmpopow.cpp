#include "devdatamgrmpopow.h"

#include "devdatafilesize.h"

namespace {

// The crosstalk values in file order, as runs: fiber i with j from the first to the last, 8 bytes
// each. Files already written fix the order.
struct Run {
    int i, jFirst, jLast;
};
const Run kCrosstalkRuns[] = {
    {11, 1, 9}, {12, 10, 12}, {12, 1, 9}, {9, 1, 9}, {6, 10, 10}, {3, 10, 10}, {6, 11, 11}, {3, 11, 11},
    {6, 12, 12}, {8, 10, 10}, {3, 12, 12}, {5, 10, 10}, {8, 11, 11}, {5, 11, 11}, {8, 12, 12}, {5, 12, 12},
    {7, 10, 12}, {9, 10, 12}, {2, 10, 10}, {7, 1, 1}, {2, 11, 11}, {7, 2, 2}, {2, 12, 12}, {7, 3, 3},
    {1, 10, 10}, {7, 4, 4}, {1, 11, 11}, {7, 5, 5}, {1, 12, 12}, {7, 6, 9}, {11, 10, 10}, {10, 10, 10},
    {11, 11, 11}, {10, 11, 11}, {11, 12, 12}, {10, 12, 12}, {5, 1, 3}, {4, 10, 10}, {5, 4, 4}, {4, 11, 11},
    {5, 5, 5}, {4, 12, 12}, {5, 6, 9}, {8, 1, 9}, {3, 1, 9}, {6, 1, 9}, {1, 1, 9}, {4, 1, 9}, {2, 1, 9},
    {10, 1, 9}
};

} // namespace

DevDataMgrMpoPow::DevDataMgrMpoPow(const QString &path)
    : DevDataMgr(path)
{
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j)
            m_crosstalkIdMap.insert(QStringLiteral("/DEV_DATA_CRST_FIB%1_FIB%2").arg(i).arg(j),
                                    QStringLiteral("crstfib%1fib%2").arg(i).arg(j));
    quint32 offset = configFileSize;
    addToParamTable(QStringLiteral("measUpdTime"), offset, 4, INT32);
    offset += 4;
    for (const Run &run : kCrosstalkRuns)
        for (int j = run.jFirst; j <= run.jLast; ++j) {
            addToParamTable(QStringLiteral("crstfib%1fib%2").arg(run.i).arg(j), offset, 8, DOUBLE);
            offset += 8;
        }
    Q_ASSERT(offset == FileSize);
    fitDeviceDataFile(configFile, configFileName, FileSize, "MPOPOW");
}
