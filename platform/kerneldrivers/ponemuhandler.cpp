#include "ponemuhandler.h"

#include <QTextStream>
#include <QtEndian>

#include <cerrno>
#include <linux/ioctl.h>

namespace {
const quint32 Open = 0x6501;
const quint32 Close = 0x6502;
const quint32 Standby = 0x6503;
const quint32 Resume = 0x6504;
const quint32 SetActiveApp = 0x40206506;
const quint32 FpgaEnable = 0x40016508;
const quint32 InitFpgaLoad = 0x80046509;
const quint32 EnableFpga = 0x8004650A;
const quint32 FpgaStatus = 0x8002650B;

static_assert(Open == _IO('e', 1) && Close == _IO('e', 2) && Standby == _IO('e', 3) && Resume == _IO('e', 4),
              "plain requests");
static_assert(SetActiveApp == _IOW('e', 6, char[32]) && FpgaEnable == _IOW('e', 8, char), "write requests");
static_assert(InitFpgaLoad == _IOR('e', 9, qint32) && EnableFpga == _IOR('e', 10, qint32)
                  && FpgaStatus == _IOR('e', 11, qint16),
              "read requests");

QByteArray word(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}
} // namespace

int PonEmuHandler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    switch (request) {
    case Open:
        ++m_opens;
        return 0;
    case Close:
        ++m_closes;
        return 0;
    case Standby:
        ++m_standby;
        m_fpgaOn = false;
        return 0;
    case Resume:
        ++m_resume;
        return 0;
    case SetActiveApp:
        m_holder = arg.left(arg.indexOf('\0') < 0 ? arg.size() : arg.indexOf('\0'));
        m_holderFd = m_holder.isEmpty() ? -1 : client.fd;
        m_holderProgram = client.program;
        m_holderPid = client.pid;
        return 0;
    case FpgaEnable:
        m_fpgaOn = !arg.isEmpty() && arg.at(0) != 0;
        return 0;
    case InitFpgaLoad:
        ++m_loads;
        arg = word(m_fpgaOn && m_powered ? m_initStatus : -EIO);
        return 0;
    case EnableFpga:
        ++m_enables;
        arg = word(m_fpgaOn && m_powered ? m_enableStatus : -EIO);
        return 0;
    case FpgaStatus: {
        QByteArray status(2, '\0');
        qToLittleEndian<quint16>(quint16((m_powered ? 0x0100 : 0) | (m_fpgaOn ? 1 : 0)), status.data());
        arg = status;
        return 0;
    }
    default:
        return -ENOTTY;
    }
}

void PonEmuHandler::closed(DriverClient &client)
{
    if (client.fd != m_holderFd)
        return;
    m_holderFd = -1;
    if (m_holder.isEmpty() && !m_fpgaOn)
        return;
    QTextStream(stderr) << "kerneldrvsim: " << nodeName() << ": holder name " << QString::fromLatin1(m_holder) << " of "
                        << (m_holderProgram.isEmpty() ? QStringLiteral("?") : m_holderProgram) << " (pid " << m_holderPid
                        << ") freed and the FPGA switched off, its file is released" << Qt::endl;
    m_holder.clear();
    m_fpgaOn = false;
}

QString PonEmuHandler::control(const QStringList &args)
{
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("state"))
        return QStringLiteral("holder=%1 fpga=%2 power=%3 opens=%4 closes=%5 loads=%6 enables=%7 standby=%8 resume=%9")
            .arg(QString::fromLatin1(m_holder))
            .arg(int(m_fpgaOn))
            .arg(int(m_powered))
            .arg(m_opens)
            .arg(m_closes)
            .arg(m_loads)
            .arg(m_enables)
            .arg(m_standby)
            .arg(m_resume);
    if (cmd == QLatin1String("clear")) {
        m_opens = m_closes = m_loads = m_enables = m_standby = m_resume = 0;
        return QStringLiteral("OK");
    }
    if (cmd == QLatin1String("set") && args.size() == 3) {
        bool ok = false;
        const int value = args.at(2).toInt(&ok);
        if (!ok)
            return QStringLiteral("ERR bad value");
        if (args.at(1) == QLatin1String("power"))
            m_powered = value != 0;
        else if (args.at(1) == QLatin1String("initstatus"))
            m_initStatus = value;
        else if (args.at(1) == QLatin1String("enablestatus"))
            m_enableStatus = value;
        else
            return QStringLiteral("ERR unknown setting");
        return QStringLiteral("OK");
    }
    return QStringLiteral("ERR unknown command");
}
