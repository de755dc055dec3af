#include "kpv430handler.h"

#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <limits>

namespace {
// Request codes of the driver (type 'a'): direction, argument size and number.
const quint32 SetDevData = 0x40A86100;
const quint32 Start = 0x6101;
const quint32 Stop = 0x6102;
const quint32 Standby = 0x6103;
const quint32 Resume = 0x6104;
const quint32 GetHolder = 0x80206105;
const quint32 SetHolder = 0x40206106;
const quint32 SetFlag8 = 0x40016108;
const quint32 InitFpgaLoad = 0x80046109;
const quint32 EnableFpga = 0x8004610A;
const quint32 SetFpgaPower = 0x4001610B;
const quint32 GetHwStatus = 0x8024610C;
const quint32 SetApdDac = 0x4010610D;
const quint32 ReqMeasData = 0x610E;
const quint32 GetMeasData = 0x8034610F;
const quint32 SetRangeAuto = 0x40016110;
const quint32 SetRange = 0x40086111;
const quint32 SetMuxPath = 0x40046112;
const quint32 SetDeveloper = 0x40016113;
const quint32 GetAdcValue = 0x80046114;
const quint32 SetApdDacValue = 0x40046115;
const quint32 ResetBurstIntegrator = 0x6116;
const quint32 UpdateApdDac = 0x6117;
const quint32 SetOffsets = 0x40146118;

const quint32 codes[] = {SetDevData, Start, Stop, Standby, Resume, GetHolder, SetHolder, 0, SetFlag8,
                         InitFpgaLoad, EnableFpga, SetFpgaPower, GetHwStatus, SetApdDac, ReqMeasData,
                         GetMeasData, SetRangeAuto, SetRange, SetMuxPath, SetDeveloper, GetAdcValue,
                         SetApdDacValue, ResetBurstIntegrator, UpdateApdDac, SetOffsets};
const char *const requestNames[] = {
    "SET_DEV_DATA", "START", "STOP", "STANDBY", "RESUME", "GET_HOLDER", "SET_HOLDER", "-", "SET_FLAG8",
    "INIT_FPGA_LOAD", "ENABLE_FPGA", "SET_FPGA_POWER", "GET_HW_STATUS", "SET_APD_DAC", "REQ_MEAS_DATA",
    "GET_MEAS_DATA", "SET_RANGE_AUTO", "SET_RANGE", "SET_MUX_PATH", "SET_DEVELOPER", "GET_ADC_VALUE",
    "SET_APD_DAC_VALUE", "RESET_BURST_INTEGRATOR", "UPDATE_APD_DAC", "SET_OFFSETS"};

qint32 intAt(const QByteArray &arg, int offset)
{
    return qFromLittleEndian<qint32>(arg.constData() + offset);
}
} // namespace

using namespace HeadSimulation;

Kpv430Handler::Kpv430Handler()
{
    m_wl[1].powerDbm = -8.0;
    m_wl[2].powerDbm = -18.0;
    m_wl[3].powerDbm = -20.0;
}

void Kpv430Handler::reading(int wl, qint32 &range, qint32 &adc) const
{
    const Wavelength &w = m_wl[wl];
    if (w.scripted) {
        range = w.scriptedRange;
        adc = w.scriptedAdc;
        return;
    }
    const RangeCalibration block = rangeBlock(wl);
    if (std::isinf(w.powerDbm)) {
        range = qBound(1, w.manualRange, block.rangeCount);
        adc = 0;
        return;
    }
    detectorReading(std::pow(10.0, w.powerDbm / 10.0), w.gain, block.rangeCount, m_auto, w.manualRange, 0,
                    block.adcMax, range, adc);
}

Kpv430Handler::RangeCalibration Kpv430Handler::rangeBlock(int wl) const
{
    RangeCalibration block;
    const int base = (wl - 1) * 56;
    qint32 adcMax = 0;
    for (int r = 0; r < 4; ++r)
        adcMax = qMax(adcMax, intAt(m_rangeCalibration, base + 16 + 4 * r));
    block.adcMax = adcMax > 0 ? adcMax : 65535;
    const qint32 count = intAt(m_rangeCalibration, base + 48);
    block.rangeCount = (count >= 1 && count <= 4) ? count : (wl == 3 ? 3 : 4);
    return block;
}

qint32 Kpv430Handler::muxReading() const
{
    if (m_mux == 3)
        return m_dac > m_apdKnee ? (m_dac - m_apdKnee) * m_apdSlope : 0;
    if (m_mux == 7)
        return m_dac * 10;
    return m_adc;
}

int Kpv430Handler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const int number = int(request & 0xff);
    if ((request & 0xff00) != 0x6100 || number > 24 || codes[number] != request)
        return -ENOTTY;
    m_log.add(client, QString::fromLatin1(requestNames[number]));
    if (m_failures.take(number))
        return -EIO;
    switch (request) {
    case SetDevData:
        m_rangeCalibration = arg;
        ++m_devDataWrites;
        return 0;
    case Start:
        ++m_starts;
        return 0;
    case Stop:
        ++m_stops;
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
    case SetFlag8:
        return 0;
    case InitFpgaLoad:
        putInt(arg, 0, m_fpgaLoadStatus);
        return 0;
    case EnableFpga:
        putInt(arg, 0, m_fpgaEnableStatus);
        return 0;
    case SetFpgaPower:
        m_fpgaPower = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(quint8(arg.at(0)))));
        return 0;
    case GetHwStatus: {
        arg.fill('\0');
        arg[0] = char(m_statusValid ? 1 : 0);
        arg[1] = char(m_fpgaPower ? 1 : 0);
        for (int wl = 1; wl <= 3; ++wl) {
            qint32 range = 0, adc = 0;
            reading(wl, range, adc);
            putInt(arg, 4 * wl, range);
        }
        putInt(arg, 16, m_mux);
        putInt(arg, 20, m_dac);
        putInt(arg, 28, m_temperature);
        return 0;
    }
    case SetApdDac:
        m_apd = arg;
        m_log.appendToLast(QStringLiteral(" %1,%2").arg(intAt(arg, 0)).arg(intAt(arg, 4)));
        return 0;
    case ReqMeasData:
        ++m_meas;
        return 0;
    case GetMeasData:
        arg.fill('\0');
        for (int wl = 1; wl <= 3; ++wl) {
            qint32 range = 0, adc = 0;
            reading(wl, range, adc);
            putInt(arg, 4 * (wl - 1), range);
            putInt(arg, 4 * (wl + 2), adc);
            putInt(arg, 4 * (wl + 5), adc);
        }
        putInt(arg, 36, m_temperature);
        putInt(arg, 44, m_bias);
        return 0;
    case SetRangeAuto:
        m_auto = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(quint8(arg.at(0)))));
        return 0;
    case SetRange: {
        const qint32 wl = intAt(arg, 0);
        const qint32 range = intAt(arg, 4);
        m_log.appendToLast(QStringLiteral(" %1 %2").arg(wl).arg(range));
        if (wl < 1 || wl > 3 || range < 1 || range > 4)
            return -EINVAL;
        m_wl[wl].manualRange = range;
        return 0;
    }
    case SetMuxPath:
        m_mux = intAt(arg, 0);
        m_log.appendToLast(QLatin1Char(' ') + QString::number(m_mux));
        return 0;
    case SetDeveloper:
        m_developer = arg.at(0) != 0;
        m_log.appendToLast(QLatin1Char(' ') + QString::number(int(m_developer)));
        return 0;
    case GetAdcValue:
        putInt(arg, 0, muxReading());
        return 0;
    case SetApdDacValue:
        m_dac = intAt(arg, 0);
        m_log.appendToLast(QLatin1Char(' ') + QString::number(m_dac));
        return 0;
    case ResetBurstIntegrator:
        ++m_burstResets;
        return 0;
    case UpdateApdDac:
        ++m_apdUpdates;
        return 0;
    case SetOffsets: {
        const qint32 wl = intAt(arg, 0);
        if (wl < 1 || wl > 3)
            return -EINVAL;
        m_offsets[wl] = arg;
        return 0;
    }
    default:
        return -ENOTTY;
    }
}

QString Kpv430Handler::stateText() const
{
    QStringList offsets;
    for (int wl = 1; wl <= 3; ++wl)
        offsets << QStringLiteral("%1:%2,%3,%4,%5").arg(wl)
                       .arg(intAt(m_offsets[wl], 4)).arg(intAt(m_offsets[wl], 8))
                       .arg(intAt(m_offsets[wl], 12)).arg(intAt(m_offsets[wl], 16));
    return QStringLiteral("holder=%1 auto=%2 range=%3,%4,%5 mux=%6 dac=%7 fpga=%8 developer=%9 starts=%10 stops=%11 "
                          "standby=%12 resume=%13 meas=%14 burstresets=%15 apdupdates=%16 devdata=%17 offsets=%18 "
                          "apd=%19,%20,%21,%22")
        .arg(holderText(m_holder)).arg(int(m_auto))
        .arg(m_wl[1].manualRange).arg(m_wl[2].manualRange).arg(m_wl[3].manualRange)
        .arg(m_mux).arg(m_dac).arg(int(m_fpgaPower)).arg(int(m_developer))
        .arg(m_starts).arg(m_stops).arg(m_standby).arg(m_resume).arg(m_meas).arg(m_burstResets).arg(m_apdUpdates)
        .arg(m_devDataWrites).arg(offsets.join(QLatin1Char(';')))
        .arg(intAt(m_apd, 0)).arg(intAt(m_apd, 4)).arg(intAt(m_apd, 8)).arg(intAt(m_apd, 12));
}

QString Kpv430Handler::control(const QStringList &args)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const QString cmd = args.value(0);
    const QString what = args.value(1);
    bool ok1 = false, ok2 = false, ok3 = false;
    const int wl = args.value(2).toInt(&ok1);
    const bool wlOk = ok1 && wl >= 1 && wl <= 3;
    const auto number = [&](int index, bool *ok) { return args.value(index).toInt(ok, 0); };
    if (cmd == QLatin1String("state") && args.size() == 1)
        return stateText();
    if (cmd == QLatin1String("devdata"))
        return QString::fromLatin1(m_rangeCalibration.toHex());
    if (cmd == QLatin1String("log"))
        return m_log.text();
    if (cmd == QLatin1String("clear") && args.size() == 1) {
        m_log.clear();
        m_starts = m_stops = m_standby = m_resume = m_meas = m_burstResets = m_apdUpdates = m_devDataWrites = 0;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("fail"))
        return m_failures.control(args.mid(1));
    if (cmd == QLatin1String("clear") && what == QLatin1String("reading") && wlOk) {
        m_wl[wl].scripted = false;
        return QStringLiteral("OK");
    }
    if (cmd != QLatin1String("set"))
        return QStringLiteral("ERR unknown command");
    if (what == QLatin1String("holder")) {
        m_holder = holderField(args.value(2));
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("power") && wlOk && args.size() == 4) {
        if (args.at(3) == QLatin1String("off")) {
            m_wl[wl].powerDbm = -std::numeric_limits<double>::infinity();
            return QStringLiteral("OK");
        }
        const double p = args.at(3).toDouble(&ok2);
        if (!ok2 || !std::isfinite(p))
            return QStringLiteral("ERR bad power");
        m_wl[wl].powerDbm = p;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("reading") && wlOk && args.size() == 5) {
        const int r = number(3, &ok2);
        const int a = number(4, &ok3);
        if (!ok2 || !ok3)
            return QStringLiteral("ERR bad reading");
        m_wl[wl].scripted = true;
        m_wl[wl].scriptedRange = r;
        m_wl[wl].scriptedAdc = a;
        return QStringLiteral("OK");
    }
    if (what == QLatin1String("apd") && args.size() == 4) {
        const int knee = number(2, &ok2);
        const int slope = number(3, &ok3);
        if (!ok2 || !ok3)
            return QStringLiteral("ERR bad apd model");
        m_apdKnee = knee;
        m_apdSlope = slope;
        return QStringLiteral("OK");
    }
    if (args.size() != 3)
        return QStringLiteral("ERR unknown command");
    const int value = number(2, &ok2);
    if (!ok2)
        return QStringLiteral("ERR bad value");
    if (what == QLatin1String("temp"))
        m_temperature = value;
    else if (what == QLatin1String("bias"))
        m_bias = value;
    else if (what == QLatin1String("adc"))
        m_adc = value;
    else if (what == QLatin1String("fpgaload"))
        m_fpgaLoadStatus = value;
    else if (what == QLatin1String("fpgaenable"))
        m_fpgaEnableStatus = value;
    else if (what == QLatin1String("status"))
        m_statusValid = value != 0;
    else
        return QStringLiteral("ERR unknown command");
    return QStringLiteral("OK");
}
