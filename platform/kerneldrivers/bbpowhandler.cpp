#include "bbpowhandler.h"

#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <linux/ioctl.h>

namespace {
// Request numbers of the driver (type 'b'), with their direction and argument size.
const quint32 SetDeviceData = 0x40206200;
const quint32 GetAdcValue = 0x80086201;
const quint32 ReadRangeAdcValues = 0x80086202;
const quint32 SetRangeAuto = 0x40016203;
const quint32 SetRangeWlen = 0x40046204;
const quint32 SetMuxPath = 0x40046205;
const quint32 UpdateResults = 0x6206;
const quint32 MeasInit = 0x6207;
const quint32 Close = 0x6208;
const quint32 PrepareToStandby = 0x6209;
const quint32 ResumeFromStandby = 0x620A;
const quint32 GetActiveApp = 0x8020620B;
const quint32 SetActiveApp = 0x4020620C;
const quint32 GetToneFrequency = 0x8004620D;
const quint32 GetHwVariantFlag = 0x8001620E;

static_assert(SetDeviceData == _IOW('b', 0, char[32]), "device-data request");
static_assert(GetAdcValue == _IOR('b', 1, char[8]) && ReadRangeAdcValues == _IOR('b', 2, char[8]), "ADC requests");
static_assert(SetRangeAuto == _IOW('b', 3, char), "auto-range request");
static_assert(SetRangeWlen == _IOW('b', 4, qint32) && SetMuxPath == _IOW('b', 5, qint32), "range and path requests");
static_assert(UpdateResults == _IO('b', 6) && MeasInit == _IO('b', 7) && Close == _IO('b', 8), "plain requests");
static_assert(PrepareToStandby == _IO('b', 9) && ResumeFromStandby == _IO('b', 10), "standby requests");
static_assert(GetActiveApp == _IOR('b', 11, char[32]) && SetActiveApp == _IOW('b', 12, char[32]), "holder requests");
static_assert(GetToneFrequency == _IOR('b', 13, qint32) && GetHwVariantFlag == _IOR('b', 14, char), "tone and variant");

const char *const requestNames[] = {"SET_DEVICE_DATA", "GET_ADC_VALUE", "READ_RANGE_ADC", "SET_RANGE_AUTO",
                                    "SET_RANGE",       "SET_MUX_PATH",  "UPDATE_RESULTS", "MEAS_INIT",
                                    "CLOSE",           "STANDBY",       "RESUME",         "GET_ACTIVE_APP",
                                    "SET_ACTIVE_APP",  "GET_TONE",      "GET_HW_VARIANT"};
constexpr int RangeCount = 3;
} // namespace

using namespace HeadSimulation;

BbpowHandler::BbpowHandler() = default;

void BbpowHandler::reading(qint32 &range, qint32 &adc) const
{
    if (m_scripted) {
        range = m_scriptedRange;
        adc = m_scriptedAdc;
        return;
    }
    const ChannelLimits limits = channelLimits(m_devData, 1, RangeCount);
    // a dark input reads the head's floor, the calibration block's least ADC value
    detectorReading(std::pow(10.0, m_powerDbm / 10.0), m_gain, RangeCount, m_auto, m_manualRange, limits.adcMin,
                    limits.adcMax, range, adc);
}

int BbpowHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const int number = int(request & 0xff);
    if ((request & 0xff00) != 0x6200 || number > 14)
        return -ENOTTY;
    m_log.add(client, QString::fromLatin1(requestNames[number]));
    if (m_failures.take(number))
        return -EIO;
    switch (request) {
    case SetDeviceData:
        m_devData = arg;
        ++m_devDataWrites;
        return 0;
    case GetAdcValue:
    case ReadRangeAdcValues: {
        qint32 range = 0, adc = 0;
        reading(range, adc);
        putInt(arg, 0, range);
        putInt(arg, 4, adc);
        return 0;
    }
    case SetRangeAuto:
        m_auto = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(quint8(arg.at(0)))));
        return 0;
    case SetRangeWlen: {
        const qint32 range = qFromLittleEndian<qint32>(arg.constData());
        m_log.appendToLast(QLatin1Char(' ') + QString::number(range));
        if (range < 1 || range > RangeCount)
            return -EINVAL;
        m_manualRange = range;
        return 0;
    }
    case SetMuxPath:
        m_mux = qFromLittleEndian<qint32>(arg.constData());
        m_log.appendToLast(QLatin1Char(' ') + QString::number(m_mux));
        return 0;
    case UpdateResults:
        ++m_ticks;
        return 0;
    case MeasInit:
        ++m_inits;
        return 0;
    case Close:
        ++m_close;
        return 0;
    case PrepareToStandby:
        ++m_standby;
        return 0;
    case ResumeFromStandby:
        ++m_resume;
        return 0;
    case GetActiveApp:
        arg = m_holder;
        return 0;
    case SetActiveApp:
        m_holder = arg;
        m_holderClaim.write(client, !holderText(m_holder).isEmpty());
        m_log.appendToLast(QStringLiteral(" \"%1\"").arg(holderText(arg)));
        return 0;
    case GetToneFrequency:
        putInt(arg, 0, m_tone);
        return 0;
    case GetHwVariantFlag:
        arg = QByteArray(1, char(m_variant));
        return 0;
    default:
        return -ENOTTY;
    }
}

QString BbpowHandler::setCommand(const QStringList &args)
{
    const QString what = args.value(1);
    bool ok1 = false, ok2 = false;
    if (what == QLatin1String("holder")) {
        m_holder = holderField(args.value(2));
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("power") && args.size() == 3) {
        const double p = args.at(2).toDouble(&ok1);
        if (!ok1 || !std::isfinite(p))
            return QStringLiteral("ERR bad power");
        m_powerDbm = p;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("gain") && args.size() == 4) {
        const int r = args.at(2).toInt(&ok1);
        const double g = args.at(3).toDouble(&ok2);
        if (!ok1 || !ok2 || r < 1 || r > RangeCount || !std::isfinite(g))
            return QStringLiteral("ERR bad gain");
        m_gain[r] = g;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("tone") && args.size() == 3) {
        const int hz = args.at(2).toInt(&ok1);
        if (!ok1)
            return QStringLiteral("ERR bad tone");
        m_tone = hz;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("variant") && args.size() == 3) {
        const int v = args.at(2).toInt(&ok1);
        if (!ok1 || (v != 0 && v != 1))
            return QStringLiteral("ERR bad variant");
        m_variant = quint8(v);
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("reading") && args.size() == 4) {
        const int r = args.at(2).toInt(&ok1);
        const int a = args.at(3).toInt(&ok2);
        if (!ok1 || !ok2)
            return QStringLiteral("ERR bad reading");
        m_scripted = true;
        m_scriptedRange = r;
        m_scriptedAdc = a;
        return QStringLiteral("OK");
    }
    return QStringLiteral("ERR unknown command");
}

QString BbpowHandler::control(const QStringList &args)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("state")) {
        qint32 range = 0, adc = 0;
        reading(range, adc);
        return QStringLiteral("holder=%1 auto=%2 range=%3 mux=%4 inits=%5 ticks=%6 standby=%7 resume=%8 close=%9 "
                              "devdata=%10")
            .arg(holderText(m_holder)).arg(int(m_auto)).arg(range).arg(m_mux).arg(m_inits).arg(m_ticks)
            .arg(m_standby).arg(m_resume).arg(m_close).arg(m_devDataWrites);
    }
    if (cmd == QLatin1String("devdata")) {
        QStringList f;
        for (int off = 0; off < 32; off += 4)
            f << QString::number(qFromLittleEndian<qint32>(m_devData.constData() + off));
        return f.join(QLatin1Char(','));
    }
    if (cmd == QLatin1String("log"))
        return m_log.text();
    if (cmd == QLatin1String("holder"))
        return QString::fromLatin1(m_holder.toHex());
    if (cmd == QLatin1String("clear") && args.size() == 1) {
        m_log.clear();
        m_inits = m_ticks = m_standby = m_resume = m_close = m_devDataWrites = 0;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("clear") && args.value(1) == QLatin1String("reading")) {
        m_scripted = false;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set"))
        return setCommand(args);
    if (cmd == QLatin1String("fail"))
        return m_failures.control(args.mid(1));
    return QStringLiteral("ERR unknown command");
}
