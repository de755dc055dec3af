#include "mpoplatformhandler.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>

using namespace HeadSimulation;

namespace MtvRequests {

// Request codes of the node (type 'm'): none, read (0x8000....) or write (0x4000....) with the
// argument size in bits 16 to 29; 28, 29, 32 and 33 are write requests whose int comes back
// filled (the node writes the value into the argument it was given).
enum Request : quint32 {
    Init = 0x6d01,
    Release = 0x6d02,
    Standby = 0x6d03,
    WakeUp = 0x6d04,
    GetHolder = 0x80206d06,
    SetHolder = 0x40206d07,
    SetBootLine = 0x40016d09,
    BusyLine = 0x80016d0a,
    StatusLines = 0x80046d0b,
    PrepareStandby = 0x6d0c,
    SetDac7571 = 0x40046d0d,
    SetPort = 0x40046d0e,
    GetPort = 0x80046d0f,
    SetOperationPointStored1 = 0x40046d10,
    SetOperationPointStored2 = 0x40046d11,
    GetOperationPointStored1 = 0x80046d12,
    GetOperationPointStored2 = 0x80046d13,
    SetOutputPowerStored1 = 0x40046d14,
    SetOutputPowerStored2 = 0x40046d15,
    GetOutputPowerStored1 = 0x80046d16,
    GetOutputPowerStored2 = 0x80046d17,
    SetWord = 0x40046d18,
    GetWord = 0x80046d19,
    SetOperationPoint1 = 0x40046d1a,
    SetOperationPoint2 = 0x40046d1b,
    GetOperationPoint1 = 0x40046d1c,
    GetOperationPoint2 = 0x40046d1d,
    SetOutputPower1 = 0x40046d1e,
    SetOutputPower2 = 0x40046d1f,
    GetOutputPower1 = 0x40046d20,
    GetOutputPower2 = 0x40046d21,
};

const quint32 ReadyBits = 0x3;

qint32 intArg(const QByteArray &arg)
{
    return arg.size() >= 4 ? qFromLittleEndian<qint32>(arg.constData()) : 0;
}

} // namespace MtvRequests

int MpoPlatformHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    const int result = this->request(client, request, arg);
    publishState();
    return result;
}

QString MpoPlatformHandler::control(const QStringList &args)
{
    const QString answer = command(args);
    publishState();
    return answer;
}

void MpoPlatformHandler::publishState()
{
    MtvBoardState::Values v;
    v.busy = m_busy;
    v.port = qint32(m_port);
    v.dac = qint32(m_dac);
    v.power[0] = m_outputPower[0];
    v.power[1] = m_outputPower[1];
    m_state.publish(v);
}

int MpoPlatformHandler::request(DriverClient &client, quint32 request, QByteArray &arg)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    using namespace MtvRequests;
    const int number = int(request & 0xff);
    if ((request & 0xff00) != 0x6d00 || number < 1 || number > 33)
        return -ENOTTY;
    // The MCU link polls the busy line every few milliseconds: it stays out of the log.
    if (request != BusyLine && request != StatusLines)
        m_log.add(client, QString::number(number));
    if (m_failures.take(number))
        return -EIO;
    auto logValue = [&](qint32 v) { m_log.appendToLast(QLatin1Char(' ') + QString::number(v)); };
    switch (request) {
    case Init:
        ++m_inits;
        m_word |= ReadyBits;
        return 0;
    case Release:
        ++m_releases;
        return 0;
    case Standby:
    case PrepareStandby:
        ++m_standby;
        return 0;
    case WakeUp:
        ++m_wakeups;
        return 0;
    case GetHolder:
        arg = m_holder;
        return 0;
    case SetHolder:
        m_holder = holderField(holderText(arg));
        m_holderClaim.write(client, !holderText(m_holder).isEmpty());
        m_log.appendToLast(QStringLiteral(" \"%1\"").arg(holderText(m_holder)));
        return 0;
    case SetBootLine:
        m_boot = quint8(arg.at(0));
        m_bootLog << QString::number(m_boot);
        return 0;
    case BusyLine:
        arg = QByteArray(1, char(m_busy));
        return 0;
    case StatusLines:
        arg.resize(4);
        std::memcpy(arg.data(), &m_status, 4);
        return 0;
    case SetDac7571:
        m_dac = quint32(intArg(arg));
        logValue(qint32(m_dac));
        return 0;
    case SetPort:
        m_port = quint32(intArg(arg)) & 0xff;
        logValue(qint32(m_port));
        return 0;
    case GetPort:
        putInt(arg, 0, qint32(m_port));
        return 0;
    case SetWord:
        m_word = quint32(intArg(arg));
        logValue(qint32(m_word));
        return 0;
    case GetWord:
        putInt(arg, 0, qint32(m_word));
        return 0;
    case SetOperationPointStored1:
    case SetOperationPointStored2:
        m_operationPointStored[number - 16] = m_operationPoint[number - 16] = intArg(arg);
        logValue(intArg(arg));
        return 0;
    case GetOperationPointStored1:
    case GetOperationPointStored2:
        putInt(arg, 0, m_operationPointStored[number - 18]);
        return 0;
    case SetOutputPowerStored1:
    case SetOutputPowerStored2:
        m_outputPowerStored[number - 20] = m_outputPower[number - 20] = intArg(arg);
        logValue(intArg(arg));
        return 0;
    case GetOutputPowerStored1:
    case GetOutputPowerStored2:
        putInt(arg, 0, m_outputPowerStored[number - 22]);
        return 0;
    case SetOperationPoint1:
    case SetOperationPoint2:
        m_operationPoint[number - 26] = intArg(arg);
        logValue(intArg(arg));
        return 0;
    case GetOperationPoint1:
    case GetOperationPoint2:
        putInt(arg, 0, m_operationPoint[number - 28]);
        return 0;
    case SetOutputPower1:
    case SetOutputPower2:
        m_outputPower[number - 30] = intArg(arg);
        logValue(intArg(arg));
        return 0;
    case GetOutputPower1:
    case GetOutputPower2:
        putInt(arg, 0, m_outputPower[number - 32]);
        return 0;
    default:
        return -ENOTTY;
    }
}

QString MpoPlatformHandler::command(const QStringList &args)
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder = holderField(QString());
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("state"))
        return QStringLiteral("busy=%1 status=%2 boot=%3 wakeups=%4 holder=%5 word=%6 port=%7 dac=%8 op=%9,%10 "
                              "opnv=%11,%12 pow=%13,%14 pownv=%15,%16 inits=%17 releases=%18 standby=%19 bootlog=%20")
            .arg(m_busy).arg(m_status).arg(m_boot).arg(m_wakeups)
            .arg(holderText(m_holder)).arg(m_word).arg(m_port).arg(m_dac)
            .arg(m_operationPoint[0]).arg(m_operationPoint[1])
            .arg(m_operationPointStored[0]).arg(m_operationPointStored[1])
            .arg(m_outputPower[0]).arg(m_outputPower[1])
            .arg(m_outputPowerStored[0]).arg(m_outputPowerStored[1])
            .arg(m_inits).arg(m_releases).arg(m_standby).arg(m_bootLog.join(QLatin1Char(',')));
    if (cmd == QLatin1String("log"))
        return m_log.text();
    if (cmd == QLatin1String("clear") && args.size() == 1) {
        m_log.clear();
        m_inits = m_releases = m_standby = 0;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("fail"))
        return m_failures.control(args.mid(1));
    if (cmd == QLatin1String("set") && (args.size() == 2 || args.size() == 3) && args.at(1) == QLatin1String("holder")) {
        m_holder = holderField(args.value(2)); // no name: nobody holds the hardware
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set") && args.size() == 3) {
        bool ok = false;
        const qulonglong value = args.at(2).toULongLong(&ok, 0);
        if (!ok)
            return QStringLiteral("ERR bad value");
        const QString what = args.at(1);
        if (what == QLatin1String("busy")) {
            m_busy = value ? 1 : 0;
            return QStringLiteral("OK");
        }
        if (what == QLatin1String("status")) {
            m_status = quint32(value);
            return QStringLiteral("OK");
        }
        if (what == QLatin1String("word")) {
            m_word = quint32(value);
            return QStringLiteral("OK");
        }
        if (what == QLatin1String("port")) {
            m_port = quint32(value) & 0xff;
            return QStringLiteral("OK");
        }
        if (what == QLatin1String("dac") && value <= 4095) {
            m_dac = quint32(value);
            return QStringLiteral("OK");
        }
        // the running output power of source 1 or 2, as the source drivers write it
        if ((what == QLatin1String("pow1") || what == QLatin1String("pow2")) && value <= 4095) {
            m_outputPower[what == QLatin1String("pow1") ? 0 : 1] = int(value);
            return QStringLiteral("OK");
        }
        // the stored (factory) output power, which the MCP4728 also loads at power-up
        if ((what == QLatin1String("pownv1") || what == QLatin1String("pownv2")) && value <= 4095) {
            const int s = what == QLatin1String("pownv1") ? 0 : 1;
            m_outputPowerStored[s] = m_outputPower[s] = int(value);
            return QStringLiteral("OK");
        }
    }
    return QStringLiteral("ERR unknown command");
}
