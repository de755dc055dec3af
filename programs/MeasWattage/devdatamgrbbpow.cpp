#include "devdatamgrbbpow.h"

#include "instrroot.h"

#include <QDebug>
#include <QFile>

DevDataMgrBbPow::DevDataMgrBbPow(QString fileName)
    : DevDataMgr(fileName)
{
    for (int i = 1; i <= 15; ++i)
        addToParamTable(QStringLiteral("cWl%1").arg(i), quint32(348 + 2 * (i - 1)), 2, UINT16);
    for (int i = 1; i <= 15; ++i)
        addToParamTable(QStringLiteral("acfWl%1").arg(i), quint32(378 + 8 * (i - 1)), 8, DOUBLE);
    addToParamTable(QStringLiteral("adcMax"), 498, 4, INT32);
    addToParamTable(QStringLiteral("adcMin"), 502, 4, INT32);
    addToParamTable(QStringLiteral("wlMax"), 506, 2, UINT16);
    addToParamTable(QStringLiteral("wlMin"), 508, 2, UINT16);
    for (int r = 1; r <= 4; ++r)
        addToParamTable(QStringLiteral("gr%1").arg(r), quint32(510 + 8 * (r - 1)), 8, DOUBLE);
    for (int r = 1; r <= 4; ++r)
        addToParamTable(QStringLiteral("or%1").arg(r) + QLatin1Char('1'), quint32(542 + 4 * (r - 1)), 4, INT32);
    addToParamTable(QStringLiteral("measUpdTime"), 558, 4, INT32);
    addToParamTable(QStringLiteral("powValMax"), 562, 8, DOUBLE);
    addToParamTable(QStringLiteral("powValMin"), 570, 8, DOUBLE);
    addToParamTable(QStringLiteral("pMinALambda"), 578, 8, DOUBLE);

    QFile file(InstrumentRoot::path(fileName));
    if (file.open(QIODevice::ReadWrite)) {
        const qint64 size = file.size();
        if (size != FileSize) {
            qDebug().noquote() << QStringLiteral("BBPOW: Resize file \"%1\" from %2 bytes to %3 bytes")
                                      .arg(fileName).arg(size).arg(FileSize);
            file.resize(FileSize);
        }
        file.close();
    }
}

DevDataMgrBbPow::~DevDataMgrBbPow() = default;
