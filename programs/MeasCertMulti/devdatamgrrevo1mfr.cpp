#include "devdatamgrrevo1mfr.h"

#include "devdatafilesize.h"

#include <QDebug>
#include <QStringList>

namespace {

struct FiberSlot {
    int fiber;
    int index;
};

// The order of the per-fiber parameters in the file: files written by earlier versions of the
// software fix it, so it is kept as a table, not derived.
const FiberSlot kAcfOrder[] = {
    {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {11, 1}, {9, 6}, {11, 2}, {11, 3}, {11, 4}, {11, 5}, {11, 6},
    {10, 1}, {10, 2}, {10, 3}, {10, 4}, {3, 1}, {10, 5}, {3, 2}, {10, 6}, {3, 3}, {3, 4}, {3, 5}, {3, 6},
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {12, 1},
    {12, 2}, {12, 3}, {5, 1}, {12, 4}, {5, 2}, {12, 5}, {5, 3}, {12, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 1},
    {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {8, 1}, {8, 2},
    {8, 3}, {8, 4}, {4, 1}, {8, 5}, {4, 2}, {8, 6}, {4, 3}, {4, 4}, {4, 5}, {4, 6}
};
const FiberSlot kGrOrder[] = {
    {11, 1}, {11, 2}, {11, 3}, {11, 4}, {10, 1}, {10, 2}, {7, 1}, {10, 3}, {7, 2}, {10, 4}, {7, 3}, {7, 4},
    {5, 1}, {5, 2}, {5, 3}, {8, 1}, {5, 4}, {8, 2}, {8, 3}, {8, 4}, {6, 1}, {6, 2}, {12, 1}, {6, 3}, {12, 2},
    {6, 4}, {12, 3}, {12, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {1, 1}, {1, 2}, {1, 3}, {4, 1}, {1, 4}, {4, 2},
    {4, 3}, {4, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {9, 1}, {9, 2}, {9, 3}, {9, 4}
};
const FiberSlot kOrOrder[] = {
    {11, 1}, {11, 2}, {11, 3}, {7, 1}, {11, 4}, {7, 2}, {7, 3}, {7, 4}, {5, 1}, {10, 1}, {5, 2}, {10, 2},
    {5, 3}, {10, 3}, {8, 1}, {5, 4}, {10, 4}, {8, 2}, {8, 3}, {8, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {3, 1},
    {12, 1}, {3, 2}, {12, 2}, {3, 3}, {12, 3}, {3, 4}, {12, 4}, {1, 1}, {1, 2}, {1, 3}, {4, 1}, {1, 4},
    {4, 2}, {4, 3}, {4, 4}, {2, 1}, {2, 2}, {2, 3}, {9, 1}, {2, 4}, {9, 2}, {9, 3}, {9, 4}
};

const int kMaxNameLength = 14;

QString cutName(const QString &name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    qWarning().noquote() << "ID string" << ('"' + name + '"') << "has too much characters.";
    return name.left(kMaxNameLength);
}

} // namespace

DevDataMgrRevo1Mfr::DevDataMgrRevo1Mfr(const QString &path)
    : DevDataMgr(path)
{
    for (int f = 1; f <= 12; ++f) {
        for (int r = 1; r <= 4; ++r)
            m_grIdMap.insert(QStringLiteral("/DEV_DATA_FIB%1_GR%2").arg(f).arg(r),
                             cutName(QStringLiteral("fib%1gr%2").arg(f).arg(r)));
    }
    for (int f = 1; f <= 12; ++f) {
        for (int r = 1; r <= 4; ++r)
            m_orIdMap.insert(QStringLiteral("/DEV_DATA_FIB%1_OR%2").arg(f).arg(r),
                             cutName(QStringLiteral("fib%1or%2").arg(f).arg(r)));
    }
    for (int f = 1; f <= 12; ++f) {
        for (int w = 1; w <= 6; ++w)
            m_acfIdMap.insert(QStringLiteral("/DEV_DATA_ACF_FIB%1_WLEN%2").arg(f).arg(w),
                              cutName(QStringLiteral("acfFib%1Wl%2").arg(f).arg(w)));
    }

    quint32 offset = configFileSize;
    auto add = [&](const QString &name, quint32 size, devDataType type) {
        addToParamTable(name, offset, size, type);
        offset += size;
    };
    for (int w = 1; w <= 6; ++w)
        add(QStringLiteral("cWl%1").arg(w), 2, UINT16);
    for (const FiberSlot &s : kAcfOrder)
        add(QStringLiteral("acfFib%1Wl%2").arg(s.fiber).arg(s.index), 8, DOUBLE);
    add(QStringLiteral("adcMax"), 4, INT32);
    add(QStringLiteral("adcMin"), 4, INT32);
    for (const FiberSlot &s : kGrOrder)
        add(QStringLiteral("fib%1gr%2").arg(s.fiber).arg(s.index), 8, DOUBLE);
    for (const FiberSlot &s : kOrOrder)
        add(QStringLiteral("fib%1or%2").arg(s.fiber).arg(s.index), 4, INT32);
    add(QStringLiteral("measUpdTime"), 4, INT32);
    add(QStringLiteral("powValMax"), 8, DOUBLE);
    add(QStringLiteral("powValMin"), 8, DOUBLE);
    add(QStringLiteral("cCalW1"), 2, UINT16);
    add(QStringLiteral("sourDacW1"), 2, UINT16);
    for (const char *name : {"refPowMaxDiff", "polzAvrgWnd", "polzMinLossOffs", "polzMValDivIwnd", "polzMValDivOwnd",
                             "polzZeroWnd", "resAdjLowLmt", "resAdjUppLmt", "lossCorrLngtLmt", "lossCorrValId",
                             "refPowLmtPassMmf", "refPowLmtMrgnMmf", "refPowLmtPassSmf", "refPowLmtMrgnSmf"})
        add(QLatin1String(name), 8, DOUBLE);
    Q_ASSERT(offset == FileSize);

    fitDeviceDataFile(configFile, configFileName, FileSize, "REVO1MFR");
}

bool DevDataMgrRevo1Mfr::getParameterIndices(QString &name, QString range, uint &fiber, uint &index)
{
    name.remove(fiberTag);
    if (range == QLatin1String("OR")) {
        name.replace(orTag, QStringLiteral(","));
    } else if (range == QLatin1String("GR")) {
        name.replace(grTag, QStringLiteral(","));
    } else {
        qDebug().noquote() << "Unknown range identifier:" << ('"' + range + '"');
        return false;
    }
    const QStringList parts = name.split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool ok = false;
        const uint f = parts.at(0).toUInt(&ok);
        if (ok) {
            fiber = f;
            if (f >= 1 && f <= 12) {
                const uint i = parts.at(1).toUInt(&ok);
                if (ok) {
                    index = i;
                    if (i >= 1 && i <= 4)
                        return true;
                }
            }
        }
    }
    qWarning().noquote() << "Unable to determine indices for:" << ('"' + name + '"');
    return false;
}
