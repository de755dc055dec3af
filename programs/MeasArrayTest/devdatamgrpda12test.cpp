#include "devdatamgrpda12test.h"

#include "devdatafilesize.h"

#include <QDebug>

namespace {
// Positions of fib<j>or1..4 in the file, j = 1..12: the layout of the files in the field.
const quint32 OffsetPositions[12][4] = {
    {484, 488, 492, 500}, {516, 520, 524, 532}, {452, 460, 468, 476}, {496, 504, 508, 512},
    {388, 396, 404, 416}, {436, 440, 444, 448}, {368, 376, 380, 384}, {412, 424, 428, 432},
    {528, 536, 540, 544}, {392, 400, 408, 420}, {356, 360, 364, 372}, {456, 464, 472, 480}};
} // namespace

DevDataMgrPda12Test::DevDataMgrPda12Test(const QString &fileName)
    : DevDataMgr(fileName)
{
    addToParamTable(QStringLiteral("adcMax"), 348, 4, INT32);
    addToParamTable(QStringLiteral("adcMin"), 352, 4, INT32);
    for (int j = 1; j <= Fibers; ++j) {
        for (int k = 1; k <= Ranges; ++k) {
            m_keys << QByteArray("fib") + QByteArray::number(j) + "or" + QByteArray::number(k);
            const QString path = QStringLiteral("/DEV_DATA_FIB%1_OR%2").arg(j).arg(k);
            m_paths << path;
            m_rangeKeyMap.insert(path, m_keys.last().constData());
            addToParamTable(QString::fromLatin1(m_keys.last()), offsetPosition(j, k), 4, INT32);
        }
    }
    fitDeviceDataFile(configFile, configFileName, FileSize, "PDA12TEST");
}

quint32 DevDataMgrPda12Test::offsetPosition(int fiber, int range)
{
    return OffsetPositions[fiber - 1][range - 1];
}

bool DevDataMgrPda12Test::getRangeIndices(const QString &key, const QString &identifier, int &fiber, int &range)
{
    QString changed = key;
    changed.remove(QStringLiteral("fib"));
    if (identifier == QLatin1String("OR")) {
        changed.replace(QStringLiteral("or"), QStringLiteral(","));
    } else if (identifier == QLatin1String("GR")) {
        changed.replace(QStringLiteral("gr"), QStringLiteral(","));
    } else {
        qDebug() << "Unknown range identifier: " << identifier;
        return false;
    }
    const QStringList parts = changed.split(QLatin1Char(','));
    bool okFiber = false, okRange = false;
    const int f = parts.value(0).toInt(&okFiber, 10);
    const int r = parts.value(1).toInt(&okRange, 10);
    if (parts.size() != 2 || !okFiber || !okRange || f < 1 || f > Fibers || r < 1 || r > Ranges) {
        qDebug() << "Unable to determine indices for: " << changed;
        return false;
    }
    fiber = f;
    range = r;
    return true;
}
