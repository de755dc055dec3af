#include "xgponhandler.h"

#include "headsimulation.h"

#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <linux/ioctl.h>

namespace {
// Request numbers of the driver (type 'x'), with their direction and argument size.
const quint32 SetDeviceData = 0x40A07800;
const quint32 ReadAdcAll = 0x80287801;
const quint32 ReadSampleValues = 0x80287802;
const quint32 SetAutoRange = 0x40017803;
const quint32 SetRange = 0x40087804;
const quint32 SampleAdcValues = 0x7805;
const quint32 EnableMeasWlen = 0x40057806;
const quint32 StartMeasurement = 0x7808;
const quint32 StopMeasurement = 0x7809;
const quint32 EnterStandby = 0x780A;
const quint32 LeaveStandby = 0x780B;
const quint32 GetActiveApp = 0x8020780C;
const quint32 SetActiveApp = 0x4020780D;

static_assert(SetDeviceData == _IOW('x', 0, char[160]), "device-data request");
static_assert(ReadAdcAll == _IOR('x', 1, char[40]), "ADC block request");
static_assert(ReadSampleValues == _IOR('x', 2, char[40]), "sample-values request");
static_assert(SetAutoRange == _IOW('x', 3, char), "auto-range request");
static_assert(SetRange == _IOW('x', 4, char[8]), "range request");
static_assert(SampleAdcValues == _IO('x', 5), "sampling request");
static_assert(EnableMeasWlen == _IOW('x', 6, char[5]), "enable request");
static_assert(StartMeasurement == _IO('x', 8) && StopMeasurement == _IO('x', 9), "start/stop requests");
static_assert(EnterStandby == _IO('x', 10) && LeaveStandby == _IO('x', 11), "standby requests");
static_assert(GetActiveApp == _IOR('x', 12, char[32]) && SetActiveApp == _IOW('x', 13, char[32]), "holder requests");

const char *const requestNames[] = {"SET_DEVICE_DATA", "READ_ADC_ALL",    "READ_SAMPLE_VALUES", "SET_AUTO_RANGE",
                                    "SET_RANGE",       "SAMPLE",          "ENABLE_MEAS",        "7",
                                    "START_MEAS",      "STOP_MEAS",       "ENTER_STANDBY",      "LEAVE_STANDBY",
                                    "GET_ACTIVE_APP",  "SET_ACTIVE_APP"};
bool channelOk(int ch)
{
    return ch >= 1 && ch <= XgponHandler::Channels;
}
} // namespace

using namespace HeadSimulation;

XgponHandler::XgponHandler()
    : m_cycle(new QTimer)
{
    // Gain offsets of the simulated head: range 1 takes the highest powers (up to +12.8 dBm
    // before the ADC's 60000), each further range is 25 dB more sensitive. The ADC spans 47.8 dB
    // per range, so the range in use reads at least 190 counts (0.01 dB steps) and a three-range
    // channel still reads -60 dBm with 316 counts; a dark channel reads 1 count: -85 dBm (three
    // ranges) or -110 dBm (four), below what the meters' device data lets them measure.
    for (int ch = 1; ch <= Channels; ++ch)
        for (int r = 1; r <= 4; ++r)
            m_ch[ch].gain[r] = -35.0 - 25.0 * (r - 1);
    m_cycle->setSingleShot(true);
    m_cycle->setInterval(50);
    QObject::connect(m_cycle, &QTimer::timeout, [this] { endCycle(); });
}

XgponHandler::~XgponHandler()
{
    delete m_cycle;
}

qint32 XgponHandler::devDataField(int ch, int offset) const
{
    return qFromLittleEndian<qint32>(m_devData.constData() + (ch - 1) * 32 + offset);
}

double XgponHandler::detectedMilliwatt(int ch) const
{
    auto milliwatt = [this](int c) {
        return std::isfinite(m_ch[c].powerDbm) ? std::pow(10.0, m_ch[c].powerDbm / 10.0) : 0.0;
    };
    double mw = milliwatt(ch);
    for (int from = 1; from <= Channels; ++from)
        if (from != ch)
            mw += m_leak[ch][from] * milliwatt(from);
    return mw;
}

void XgponHandler::sampleChannel(int ch, qint32 &range, qint32 &adc) const
{
    const Channel &c = m_ch[ch];
    if (c.scripted) {
        range = c.scriptedRange;
        adc = c.scriptedAdc;
        return;
    }
    const ChannelLimits limits = channelLimits(m_devData, ch, (ch == 1 || ch == 4) ? 4 : 3);
    detectorReading(detectedMilliwatt(ch), c.gain, limits.rangeCount, m_auto, c.manualRange, limits.adcMin, limits.adcMax, range, adc);
}

void XgponHandler::endCycle()
{
    for (int ch = 1; ch <= Channels; ++ch)
        sampleChannel(ch, m_ch[ch].range, m_ch[ch].adc);
    m_sampled = true;
    const QList<int> waiting = m_pending;
    m_pending.clear();
    for (int fd : waiting)
        complete(fd, SampleAdcValues, 0, QByteArray());
}

void XgponHandler::closed(DriverClient &client)
{
    m_pending.removeAll(client.fd);
}

int XgponHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const int number = int(request & 0xff);
    if ((request & 0xff00) != 0x7800 || number > 13 || number == 7)
        return -ENOTTY;
    m_log.add(client, QString::fromLatin1(requestNames[number]));
    if (m_failures.take(number))
        return -EIO;
    if (!m_sampled && (request == ReadAdcAll || request == ReadSampleValues))
        for (int ch = 1; ch <= Channels; ++ch)
            sampleChannel(ch, m_ch[ch].range, m_ch[ch].adc);
    switch (request) {
    case SetDeviceData:
        m_devData = arg;
        ++m_devDataWrites;
        return 0;
    case ReadAdcAll:
        for (int ch = 1; ch <= Channels; ++ch) {
            putInt(arg, (ch - 1) * 8, m_ch[ch].range);
            putInt(arg, (ch - 1) * 8 + 4, m_ch[ch].adc);
        }
        return 0;
    case ReadSampleValues:
        for (int ch = 1; ch <= Channels; ++ch) {
            putInt(arg, (ch - 1) * 4, m_ch[ch].range);
            putInt(arg, 20 + (ch - 1) * 4, m_ch[ch].adc);
        }
        return 0;
    case SetAutoRange:
        m_auto = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(quint8(arg.at(0)))));
        return 0;
    case SetRange: {
        const qint32 ch = qFromLittleEndian<qint32>(arg.constData());
        const qint32 range = qFromLittleEndian<qint32>(arg.constData() + 4);
        m_log.appendToLast(QStringLiteral(" %1 %2").arg(ch).arg(range));
        if (!channelOk(ch) || range < 1 || range > 4)
            return -EINVAL;
        m_ch[ch].manualRange = range;
        return 0;
    }
    case SampleAdcValues:
        ++m_samples;
        if (m_hang) {
            // A hung head: the request is never answered.
            ++m_hung;
            return ReplyLater;
        }
        m_pending << client.fd;
        if (!m_cycle->isActive())
            m_cycle->start();
        return ReplyLater;
    case EnableMeasWlen: {
        QString bytes;
        for (int i = 0; i < Channels; ++i) {
            m_enable[i] = quint8(arg.at(i));
            bytes += QString::number(m_enable[i]);
        }
        m_log.appendToLast(QLatin1Char(' ') + bytes);
        return 0;
    }
    case StartMeasurement:
        ++m_starts;
        return 0;
    case StopMeasurement:
        ++m_stops;
        return 0;
    case EnterStandby:
        ++m_standby;
        return 0;
    case LeaveStandby:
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
    default:
        return -ENOTTY;
    }
}

QString XgponHandler::setCommand(const QStringList &args)
{
    const QString what = args.value(1);
    bool ok1 = false, ok2 = false, ok3 = false;
    const int ch = args.value(2).toInt(&ok1);
    const bool chOk = ok1 && channelOk(ch);
    if (what == QLatin1String("holder")) {
        m_holder = holderField(args.value(2));
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("power") && chOk && args.size() == 4) {
        if (args.at(3) == QLatin1String("off")) {
            m_ch[ch].powerDbm = -INFINITY;
            return QStringLiteral("OK");
        }
        const double p = args.at(3).toDouble(&ok2);
        if (!ok2 || !std::isfinite(p))
            return QStringLiteral("ERR bad power");
        m_ch[ch].powerDbm = p;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("gain") && chOk && args.size() == 5) {
        const int r = args.at(3).toInt(&ok2);
        const double g = args.at(4).toDouble(&ok3);
        if (!ok2 || !ok3 || r < 1 || r > 4 || !std::isfinite(g))
            return QStringLiteral("ERR bad gain");
        m_ch[ch].gain[r] = g;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("leak") && chOk && args.size() == 5) {
        const int from = args.at(3).toInt(&ok2);
        if (!ok2 || !channelOk(from) || from == ch)
            return QStringLiteral("ERR bad channel");
        if (args.at(4) == QLatin1String("off")) {
            m_leak[ch][from] = 0.0;
            return QStringLiteral("OK");
        }
        const double db = args.at(4).toDouble(&ok3);
        if (!ok3 || !std::isfinite(db) || db < 0)
            return QStringLiteral("ERR bad attenuation");
        m_leak[ch][from] = std::pow(10.0, -db / 10.0);
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("reading") && chOk && args.size() == 5) {
        const int r = args.at(3).toInt(&ok2);
        const int a = args.at(4).toInt(&ok3);
        if (!ok2 || !ok3)
            return QStringLiteral("ERR bad reading");
        m_ch[ch].scripted = true;
        m_ch[ch].scriptedRange = r;
        m_ch[ch].scriptedAdc = a;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("cycle") && args.size() == 3) {
        const int ms = args.at(2).toInt(&ok2);
        if (!ok2 || ms < 1 || ms > 10000)
            return QStringLiteral("ERR bad cycle");
        m_cycle->setInterval(ms);
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("hang") && args.size() == 3
        && (args.at(2) == QLatin1String("on") || args.at(2) == QLatin1String("off"))) {
        m_hang = args.at(2) == QLatin1String("on");
        return QStringLiteral("OK");
    }
    return QStringLiteral("ERR unknown command");
}

QString XgponHandler::control(const QStringList &args)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("state")) {
        QString ranges, enables;
        for (int ch = 1; ch <= Channels; ++ch) {
            ranges += (ch > 1 ? QStringLiteral(",") : QString()) + QString::number(m_ch[ch].manualRange);
            enables += QString::number(m_enable[ch - 1]);
        }
        return QStringLiteral("holder=%1 auto=%2 range=%3 enable=%4 samples=%5 starts=%6 stops=%7 standby=%8 "
                              "resume=%9 devdata=%10 pending=%11 hung=%12")
            .arg(holderText(m_holder)).arg(int(m_auto)).arg(ranges, enables)
            .arg(m_samples).arg(m_starts).arg(m_stops).arg(m_standby).arg(m_resume).arg(m_devDataWrites)
            .arg(m_pending.size()).arg(m_hung);
    }
    if (cmd == QLatin1String("devdata")) {
        QStringList lines;
        for (int ch = 1; ch <= Channels; ++ch) {
            QStringList f;
            for (int off = 0; off <= 24; off += 4)
                f << QString::number(devDataField(ch, off));
            f << QString::number(int(quint8(m_devData.at((ch - 1) * 32 + 28))));
            lines << QStringLiteral("%1:%2").arg(ch).arg(f.join(QLatin1Char(',')));
        }
        return lines.join(QLatin1Char('\n'));
    }
    if (cmd == QLatin1String("log"))
        return m_log.text();
    if (cmd == QLatin1String("clear") && args.size() == 1) {
        m_log.clear();
        m_samples = m_starts = m_stops = m_standby = m_resume = m_devDataWrites = m_hung = 0;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("clear") && args.value(1) == QLatin1String("reading")) {
        bool ok = false;
        const int ch = args.value(2).toInt(&ok);
        if (!ok || !channelOk(ch))
            return QStringLiteral("ERR bad channel");
        m_ch[ch].scripted = false;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set"))
        return setCommand(args);
    if (cmd == QLatin1String("fail"))
        return m_failures.control(args.mid(1));
    return QStringLiteral("ERR unknown command");
}
