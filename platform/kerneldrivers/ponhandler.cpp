#include "ponhandler.h"

#include "headsimulation.h"

#include <QtEndian>

#include <cerrno>
#include <cmath>

namespace {
// Request numbers of the driver (type 't'), with their direction and argument size.
const quint32 SetDevData = 0x40607400;
const quint32 GetAdcWlen1 = 0x80087401;
const quint32 GetAdcWlen2 = 0x80087402;
const quint32 GetAdcWlen3 = 0x80087403;
const quint32 GetAdcAll = 0x80187404;
const quint32 SetRangeAuto = 0x40017405;
const quint32 SetRange = 0x40087406;
const quint32 MeasTick = 0x7407;
const quint32 MeasInit = 0x7408;
const quint32 Close = 0x7409;
const quint32 SetMuxPath = 0x4004740a;
const quint32 Standby = 0x740b;
const quint32 Resume = 0x740c;
const quint32 GetHolder = 0x8020740d;
const quint32 SetHolder = 0x4020740e;

const char *const requestNames[] = {"SET_DEV_DATA", "GET_ADC_WLEN1", "GET_ADC_WLEN2", "GET_ADC_WLEN3",
                                    "GET_ADC_ALL",  "SET_RANGE_AUTO", "SET_RANGE",   "MEAS_TICK",
                                    "MEAS_INIT",    "CLOSE",          "SET_MUX_PATH", "STANDBY",
                                    "RESUME",       "GET_HOLDER",     "SET_HOLDER"};
} // namespace

using namespace HeadSimulation;

PonHandler::PonHandler()
{
    // Gain offsets of the simulated head: range 1 takes the highest powers, each further range
    // is more sensitive, so that the most sensitive range reads down to the lower power limit of
    // the factory device data (-60 dBm on wavelength 1 with four ranges of 25 dB, -55 dBm on
    // wavelengths 2 and 3 with three ranges of 32.5 dB) at the ADC's calibrated minimum of 100.
    for (int r = 1; r <= 4; ++r) {
        m_wl[1].gain[r] = -10.0 - 25.0 * (r - 1);
        m_wl[2].gain[r] = m_wl[3].gain[r] = -10.0 - 32.5 * (r - 1);
    }
    m_wl[1].powerDbm = -20.0;
    m_wl[2].powerDbm = -18.5;
    m_wl[3].powerDbm = -22.0;
}

qint32 PonHandler::devDataField(int wl, int offset) const
{
    return qFromLittleEndian<qint32>(m_devData.constData() + (wl - 1) * 32 + offset);
}

void PonHandler::reading(int wl, qint32 &range, qint32 &adc) const
{
    const Wavelength &w = m_wl[wl];
    if (w.scripted) {
        range = w.scriptedRange;
        adc = w.scriptedAdc;
        return;
    }
    const ChannelLimits limits = channelLimits(m_devData, wl, wl == 1 ? 4 : 3);
    // The converter reads from 0 up to the calibrated maximum: below the calibrated minimum the
    // reading is coarse but goes on falling, so powers under the measuring range read as such.
    detectorReading(std::pow(10.0, w.powerDbm / 10.0), w.gain, limits.rangeCount, m_auto, w.manualRange, 0, limits.adcMax,
                    range, adc);
}

int PonHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    return handle(client, request, arg);
}

QString PonHandler::control(const QStringList &args)
{
    return command(args);
}

int PonHandler::handle(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const int number = int(request & 0xff);
    if ((request & 0xff00) != 0x7400 || number > 14)
        return -ENOTTY;
    m_log.add(client, QString::fromLatin1(requestNames[number]));
    if (m_failures.take(number))
        return -EIO;
    switch (request) {
    case SetDevData:
        m_devData = arg;
        ++m_devDataWrites;
        return 0;
    case GetAdcWlen1:
    case GetAdcWlen2:
    case GetAdcWlen3: {
        qint32 range = 0, adc = 0;
        reading(number, range, adc);
        putInt(arg, 0, range);
        putInt(arg, 4, adc);
        return 0;
    }
    case GetAdcAll:
        for (int wl = 1; wl <= 3; ++wl) {
            qint32 range = 0, adc = 0;
            reading(wl, range, adc);
            putInt(arg, (wl - 1) * 4, range);
            putInt(arg, 12 + (wl - 1) * 4, adc);
        }
        return 0;
    case SetRangeAuto:
        m_auto = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(quint8(arg.at(0)))));
        return 0;
    case SetRange: {
        const qint32 wl = qFromLittleEndian<qint32>(arg.constData());
        const qint32 range = qFromLittleEndian<qint32>(arg.constData() + 4);
        m_log.appendToLast(QStringLiteral(" %1 %2").arg(wl).arg(range));
        if (wl < 1 || wl > 3 || range < 1 || range > 4)
            return -EINVAL;
        m_wl[wl].manualRange = range;
        return 0;
    }
    case MeasTick:
        ++m_ticks;
        return 0;
    case MeasInit:
        ++m_inits;
        return 0;
    case Close:
        ++m_close;
        return 0;
    case SetMuxPath:
        m_mux = qFromLittleEndian<qint32>(arg.constData());
        m_log.appendToLast(QLatin1Char(' ') + QString::number(m_mux));
        return 0;
    case Standby:
        ++m_standby;
        return 0;
    case Resume:
        ++m_resume;
        return 0;
    case GetHolder:
        arg = m_holder;
        return 0;
    case SetHolder:
        m_holder = arg;
        m_holderClaim.write(client, !holderText(m_holder).isEmpty());
        m_log.appendToLast(QStringLiteral(" \"%1\"").arg(holderText(arg)));
        return 0;
    default:
        return -ENOTTY;
    }
}

QString PonHandler::command(const QStringList &args)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const QString cmd = args.value(0);
    const QString what = args.value(1);
    bool ok1 = false, ok2 = false, ok3 = true;
    const int wl = args.value(2).toInt(&ok1);
    const bool wlOk = ok1 && wl >= 1 && wl <= 3;
    if (cmd == QLatin1String("state")) {
        return QStringLiteral("holder=%1 auto=%2 range=%3,%4,%5 mux=%6 inits=%7 ticks=%8 standby=%9 resume=%10 "
                              "close=%11 devdata=%12")
            .arg(holderText(m_holder)).arg(int(m_auto))
            .arg(m_wl[1].manualRange).arg(m_wl[2].manualRange).arg(m_wl[3].manualRange)
            .arg(m_mux).arg(m_inits).arg(m_ticks).arg(m_standby).arg(m_resume).arg(m_close).arg(m_devDataWrites);
    }
    if (cmd == QLatin1String("devdata")) {
        QStringList lines;
        for (int w = 1; w <= 3; ++w) {
            QStringList f;
            for (int off = 0; off <= 24; off += 4)
                f << QString::number(devDataField(w, off));
            f << QString::number(int(quint8(m_devData.at((w - 1) * 32 + 28))));
            lines << QStringLiteral("%1:%2").arg(w).arg(f.join(QLatin1Char(',')));
        }
        return lines.join(QLatin1Char('\n'));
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
    if (cmd == QLatin1String("set") && what == QLatin1String("holder")) {
        m_holder = holderField(args.value(2));
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set") && what == QLatin1String("power") && wlOk && args.size() == 4) {
        const double p = args.at(3).toDouble(&ok2);
        if (!ok2 || !std::isfinite(p))
            return QStringLiteral("ERR bad power");
        m_wl[wl].powerDbm = p;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set") && what == QLatin1String("gain") && wlOk && args.size() == 5) {
        const int r = args.at(3).toInt(&ok2);
        const double g = args.at(4).toDouble(&ok3);
        if (!ok2 || !ok3 || r < 1 || r > 4 || !std::isfinite(g))
            return QStringLiteral("ERR bad gain");
        m_wl[wl].gain[r] = g;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set") && what == QLatin1String("reading") && wlOk && args.size() == 5) {
        const int r = args.at(3).toInt(&ok2);
        const int a = args.at(4).toInt(&ok3);
        if (!ok2 || !ok3)
            return QStringLiteral("ERR bad reading");
        m_wl[wl].scripted = true;
        m_wl[wl].scriptedRange = r;
        m_wl[wl].scriptedAdc = a;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("clear") && what == QLatin1String("reading")) {
        const int w = args.value(2).toInt(&ok1);
        if (!ok1 || w < 1 || w > 3)
            return QStringLiteral("ERR bad wavelength");
        m_wl[w].scripted = false;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("fail"))
        return m_failures.control(args.mid(1));
    return QStringLiteral("ERR unknown command");
}
