#include "mpoplatformhandler.h"

#include <cerrno>
#include <cstring>

namespace {
const quint32 WakeUp = 0x6d04;
const quint32 SetBootLine = 0x40016d09;
const quint32 BusyLine = 0x80016d0a;
const quint32 StatusLines = 0x80046d0b;
const quint32 InitHardware = 0x6d01;
const quint32 SetActiveApp = 0x40206d07;
}

int MpoPlatformHandler::ioctl(DriverClient &, quint32 request, QByteArray &arg)
{
    switch (request) {
    case WakeUp:
        ++m_wakeups;
        return 0;
    case InitHardware:
        ++m_inits;
        return 0;
    case SetActiveApp: {
        const int end = arg.indexOf('\0');
        m_holder = arg.left(end < 0 ? arg.size() : end);
        return 0;
    }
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
    default:
        return -ENOTTY;
    }
}

QString MpoPlatformHandler::control(const QStringList &args)
{
    if (args.value(0) == QLatin1String("state"))
        return QStringLiteral("busy=%1 status=%2 boot=%3 wakeups=%4 bootlog=%5")
            .arg(m_busy).arg(m_status).arg(m_boot).arg(m_wakeups).arg(m_bootLog.join(QLatin1Char(',')));
    if (args.value(0) == QLatin1String("holder"))
        return QStringLiteral("holder=%1 inits=%2").arg(QString::fromLatin1(m_holder)).arg(m_inits);
    if (args.value(0) == QLatin1String("set") && args.size() == 3) {
        bool ok = false;
        const qulonglong value = args.at(2).toULongLong(&ok, 0);
        if (!ok)
            return QStringLiteral("ERR bad value");
        if (args.at(1) == QLatin1String("busy")) {
            m_busy = value ? 1 : 0;
            return QStringLiteral("OK");
        }
        if (args.at(1) == QLatin1String("status")) {
            m_status = quint32(value);
            return QStringLiteral("OK");
        }
    }
    return QStringLiteral("ERR unknown command");
}
