#include "headsimulation.h"

#include <QtEndian>

#include <cmath>

namespace HeadSimulation {

void detectorReading(double milliwatt, const double gain[5], int rangeCount, bool autoRange, int manualRange,
                     qint32 adcMin, qint32 adcMax, qint32 &range, qint32 &adc)
{
    auto adcIn = [&](int r) { return milliwatt / std::pow(10.0, gain[r] / 10.0); };
    int r = qBound(1, manualRange, rangeCount);
    if (autoRange) {
        r = 0;
        for (int k = 1; k <= rangeCount; ++k)
            if (adcIn(k) <= adcMax && (r == 0 || gain[k] < gain[r]))
                r = k;
        if (r == 0)
            for (int k = 1; k <= rangeCount; ++k)
                if (r == 0 || gain[k] > gain[r])
                    r = k;
    }
    range = r;
    adc = qint32(qBound(double(adcMin), std::round(adcIn(r)), double(adcMax)));
}

ChannelLimits channelLimits(const QByteArray &deviceData, int ch, int defaultRangeCount)
{
    auto field = [&](int offset) { return qFromLittleEndian<qint32>(deviceData.constData() + (ch - 1) * 32 + offset); };
    ChannelLimits limits;
    limits.adcMin = qMax(1, field(0));
    limits.adcMax = field(4) > limits.adcMin ? field(4) : 65535;
    limits.rangeCount = (field(24) >= 1 && field(24) <= 4) ? field(24) : defaultRangeCount;
    return limits;
}

void putInt(QByteArray &arg, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, arg.data() + offset);
}

QString holderText(const QByteArray &field)
{
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

QByteArray holderField(const QString &name)
{
    const QByteArray latin = name.toLatin1().left(31);
    return latin + QByteArray(32 - latin.size(), '\0');
}

bool RequestFailures::take(int number)
{
    auto failure = m_failures.find(number);
    if (failure == m_failures.end())
        return false;
    if (failure.value() > 0 && --failure.value() == 0)
        m_failures.erase(failure);
    return true;
}

QString RequestFailures::control(const QStringList &args)
{
    bool ok = false;
    const int number = args.value(0).toInt(&ok);
    if (args.size() != 2 || !ok || number < 0 || number > m_last)
        return QStringLiteral("ERR bad request");
    const QString how = args.at(1);
    if (how == QLatin1String("off")) {
        m_failures.remove(number);
    } else if (how == QLatin1String("on")) {
        m_failures.insert(number, -1);
    } else {
        const int count = how.toInt(&ok);
        if (!ok || count < 1)
            return QStringLiteral("ERR bad count");
        m_failures.insert(number, count);
    }
    return QStringLiteral("OK");
}

void RequestLog::add(const DriverClient &client, const QString &text)
{
    m_lines << (client.program.isEmpty() ? QStringLiteral("?") : client.program) + QLatin1Char(' ') + text;
    while (m_lines.size() > 500)
        m_lines.removeFirst();
}

} // namespace HeadSimulation
