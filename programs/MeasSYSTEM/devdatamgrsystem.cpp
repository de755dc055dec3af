#include "devdatamgrsystem.h"

#include <QDebug>
#include <QFile>

namespace {
// First free offset behind the common block of every device-data file.
const quint32 commonBlockEnd = 348;
} // namespace

DevDataMgrSystem::DevDataMgrSystem(const QString &fileName)
    : DevDataMgr(fileName)
{
    const quint32 base = commonBlockEnd;
    addToParamTable(QStringLiteral("MinBattCap"), base, 2, UINT16);
    addToParamTable(QStringLiteral("measUpdTime"), base + 2, 4, INT32);
    addToParamTable(QStringLiteral("gpif1"), base + 6, 50, string);
    addToParamTable(QStringLiteral("gpif2"), base + 56, 50, string);
    addToParamTable(QStringLiteral("gpif3"), base + 106, 50, string);
    addToParamTable(QStringLiteral("gpif4"), base + 156, 50, string);
    addToParamTable(QStringLiteral("cnfName"), base + 206, 200, string);

    QFile file(configFileName);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const qint64 wanted = qint64(base + SystemBlockSize);
    if (file.size() != wanted) {
        qDebug().nospace().noquote() << "SYSTEM: Resize file " << '"' << configFileName << '"' << " from " << file.size()
                           << " bytes to " << wanted << " bytes";
        file.resize(wanted);
    }
    file.close();
}
