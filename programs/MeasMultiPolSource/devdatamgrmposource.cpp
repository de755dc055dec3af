#include "devdatamgrmposource.h"

#include "devdatafilesize.h"

#include <QDebug>

namespace {

struct Row {
    const char *name;
    quint32 size;
    DevDataMgr::devDataType type;
};

const Row kRevo1MfsRows[] = {
    {"measUpdTime", 4, DevDataMgr::INT32},  {"serAct", 4, DevDataMgr::INT32},
    {"powValMaxW1", 8, DevDataMgr::DOUBLE}, {"powValMinW1", 8, DevDataMgr::DOUBLE},
    {"powValMaxW2", 8, DevDataMgr::DOUBLE}, {"powValMinW2", 8, DevDataMgr::DOUBLE},
    {"dacMaxW1", 2, DevDataMgr::UINT16},    {"dacMinW1", 2, DevDataMgr::UINT16},
    {"dacMaxW2", 2, DevDataMgr::UINT16},    {"dacMinW2", 2, DevDataMgr::UINT16},
    {"cCalW1", 2, DevDataMgr::UINT16},      {"cCalW2", 2, DevDataMgr::UINT16},
    {"vSrcW1", 2, DevDataMgr::UINT16},      {"vSrcW2", 2, DevDataMgr::UINT16},
    {"srcALFW1", 8, DevDataMgr::DOUBLE},    {"srcALFW2", 8, DevDataMgr::DOUBLE},
    {"srcOutpType", 2, DevDataMgr::UINT16}, {"tiaPos1", 2, DevDataMgr::UINT16},
    {"tiaPos2", 2, DevDataMgr::UINT16},     {"tiaPos3", 2, DevDataMgr::UINT16},
    {"optSwtDly", 4, DevDataMgr::INT32},    {"tcMmWl1", 8, DevDataMgr::DOUBLE},
    {"tcMmWl2", 8, DevDataMgr::DOUBLE},     {"tcSmWl1", 8, DevDataMgr::DOUBLE},
    {"tcSmWl2", 8, DevDataMgr::DOUBLE},     {"tcMmLngt", 8, DevDataMgr::DOUBLE},
    {"tcSmLngt", 8, DevDataMgr::DOUBLE},
};

// The order of the 24 per-fiber DAC slots (wavelength, fiber): files already written fix it.
const int kDacSlots[24][2] = {{2, 2},  {2, 3},  {2, 4},  {2, 5},  {1, 1},  {1, 2},  {2, 6},  {1, 3},
                              {2, 7},  {1, 4},  {2, 8},  {1, 5},  {2, 9},  {1, 6},  {1, 7},  {1, 8},
                              {1, 9},  {1, 10}, {1, 11}, {1, 12}, {2, 10}, {2, 11}, {2, 12}, {2, 1}};

} // namespace

DevDataMgrRevo1Mfs::DevDataMgrRevo1Mfs(const QString &path)
    : DevDataMgr(path)
{
    quint32 offset = configFileSize;
    for (const Row &row : kRevo1MfsRows) {
        addToParamTable(QLatin1String(row.name), offset, row.size, row.type);
        offset += row.size;
    }
    Q_ASSERT(offset == FileSize);
    fitDeviceDataFile(configFile, configFileName, FileSize, "REVO1MFS");
}

DevDataMgrMpoSource::DevDataMgrMpoSource(const QString &path)
    : DevDataMgr(path)
{
    for (int w = 1; w <= 2; ++w)
        for (int f = 1; f <= 12; ++f)
            m_wlenFibTable.insert(QStringLiteral("/DEV_DATA_SOUR_DAC_CAL_WLEN%1_FIB%2").arg(w).arg(f),
                                  QStringLiteral("dacwlen%1fib%2").arg(w).arg(f));
    const quint32 b = configFileSize;
    addToParamTable(QStringLiteral("measUpdTime"), b + 0, 4, INT32);
    addToParamTable(QStringLiteral("cCalW1"), b + 4, 2, UINT16);
    addToParamTable(QStringLiteral("cCalW2"), b + 6, 2, UINT16);
    for (int k = 0; k < 24; ++k)
        addToParamTable(QStringLiteral("dacwlen%1fib%2").arg(kDacSlots[k][0]).arg(kDacSlots[k][1]), b + 8 + 4 * quint32(k),
                        4, UINT16);
    addToParamTable(QStringLiteral("powValMaxW1"), b + 104, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMinW1"), b + 112, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMaxW2"), b + 120, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMinW2"), b + 128, 8, DOUBLE);
    fitDeviceDataFile(configFile, configFileName, FileSize, "MPOSOURCE");
}
