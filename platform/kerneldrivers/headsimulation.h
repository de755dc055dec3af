#ifndef HEADSIMULATION_H
#define HEADSIMULATION_H

#include "driverhandler.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// What the simulated meter heads (pon_drv, xgpon_drv) share: the detector model of one channel,
// the failure switch of their requests, their request log and the holder-name field.
namespace HeadSimulation {

// The reading of one channel's detector that sees `milliwatt`: ADC value
// milliwatt / 10^(gain(range) / 10), clipped to [adcMin, adcMax]. With automatic ranging the most
// sensitive range (lowest gain offset) of 1..rangeCount whose value stays within adcMax, else the
// least sensitive one; otherwise `manualRange` held to 1..rangeCount. `gain` is indexed 1..4.
void detectorReading(double milliwatt, const double gain[5], int rangeCount, bool autoRange, int manualRange,
                     qint32 adcMin, qint32 adcMax, qint32 &range, qint32 &adc);

// ADC limits and range count of channel `ch` (1-based) from a device-data block of 32-byte
// records (int32 ADC minimum at 0, maximum at 4, range count at 24): the minimum at least 1, a
// maximum not above the minimum 65535, a count outside 1..4 `defaultRangeCount`.
struct ChannelLimits
{
    qint32 adcMin = 1;
    qint32 adcMax = 65535;
    int rangeCount = 4;
};
ChannelLimits channelLimits(const QByteArray &deviceData, int ch, int defaultRangeCount);

// Little-endian int32 at `offset`.
void putInt(QByteArray &arg, int offset, qint32 value);
// A zero-terminated holder field as text; a name for such a field (at most 31 characters).
QString holderText(const QByteArray &field);
QByteArray holderField(const QString &name);

// Requests that fail with EIO on command ("fail <request> <count|on|off>").
class RequestFailures
{
public:
    explicit RequestFailures(int lastRequest) : m_last(lastRequest) {}
    // True when request `number` is to fail now (one of its counted failures is used up).
    bool take(int number);
    // Whether request `number` is set to fail (nothing used up).
    bool armed(int number) const { return m_failures.contains(number); }
    // The answer to "fail <request> <count|on|off>" (args without "fail").
    QString control(const QStringList &args);

private:
    int m_last;
    QHash<int, int> m_failures; // request number -> remaining failures (-1: always)
};

// The last 500 requests: "<program> <request name> [<argument>]".
class RequestLog
{
public:
    void add(const DriverClient &client, const QString &text);
    void appendToLast(const QString &text) { if (!m_lines.isEmpty()) m_lines.last() += text; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace HeadSimulation

#endif
