#include "cfilterqdebug.h"

#include <QDateTime>
#include <QDebug>
#include <QStringList>

std::atomic<int> CFilterQDebug::s_FilterVal{0};

namespace {
constexpr quint32 allFlags = 0x7FFFFFFFu;

constexpr quint32 bits(std::initializer_list<int> flags)
{
    quint32 mask = 0;
    for (int n : flags)
        mask |= quint32(1) << n;
    return mask;
}
} // namespace

CFilterQDebug::CFilterQDebug()
{
    setFilterValue(false, 0);
}

quint32 CFilterQDebug::activeFlags(int value)
{
    if (value >= 0)
        return quint32(value) & allFlags;
    const qint64 v = -qint64(value); // INT_MIN included
    if (v <= 30)
        return quint32(1) << v;
    if (v >= 101 && v <= 129)
        return bits({30, int(v - 100)});
    switch (v) {
    case 130:
    case 201:
        return bits({30});
    case 202:
    case 209:
        return allFlags;
    case 203:
        return bits({0, 1, 4, 9, 14});
    case 204:
        return bits({0, 1, 2, 3, 4, 6, 9, 11, 30});
    case 205:
        return bits({0, 1, 2, 3, 4, 9, 11, 30});
    case 206:
        return bits({13, 18});
    case 207:
        return bits({12, 13, 24});
    case 208:
        return bits({7, 28});
    case 210:
        return allFlags & ~bits({18});
    default:
        return 0;
    }
}

bool CFilterQDebug::isMsgActivated(quint32 flags)
{
    return (flags & activeFlags(s_FilterVal)) != 0;
}

QString CFilterQDebug::flagList(quint32 mask)
{
    QStringList numbers;
    for (int n = 0; n <= 30; ++n) {
        if (mask & (quint32(1) << n))
            numbers << QString::number(n);
    }
    return numbers.isEmpty() ? QStringLiteral("- none -") : numbers.join(QStringLiteral(", "));
}

void CFilterQDebug::setFilterValue(bool isZov, int value)
{
    s_FilterVal = value;
    qDebug().noquote() << (isZov ? "\"P\"" : "\"M\"") << "Set s_FilterVal to:" << value
                       << "   Flags now active:" << (QLatin1Char('"') + flagList(activeFlags(value)) + QLatin1Char('"'));
}

QString CFilterQDebug::timeOfDayStamp()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() % (qint64(86400) * 1000);
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
