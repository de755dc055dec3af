#include "systemdrvhandler.h"

#include <QtEndian>

#include <cerrno>

namespace {
const quint32 SetInstRevision = 0x40047300;
const quint32 SetHwVersion = 0x401E7301;
const quint32 SetInstNumber = 0x401E7302;

QString terminatedText(const QByteArray &arg)
{
    const int nul = arg.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? arg : arg.left(nul));
}
} // namespace

int SystemDrvHandler::ioctl(DriverClient &, quint32 request, QByteArray &arg)
{
    if (request == SetInstRevision && arg.size() == 4) {
        m_revision = qFromLittleEndian<quint32>(arg.constData());
    } else if (request == SetHwVersion && arg.size() == 30) {
        m_hwVersion = terminatedText(arg);
    } else if (request == SetInstNumber && arg.size() == 30) {
        m_number = terminatedText(arg);
    } else {
        return -ENOTTY;
    }
    ++m_requests;
    return 0;
}

QString SystemDrvHandler::control(const QStringList &args)
{
    if (args.value(0) == QLatin1String("state"))
        return QStringLiteral("revision=%1 hwversion=%2 number=%3 requests=%4")
            .arg(m_revision)
            .arg(m_hwVersion, m_number)
            .arg(m_requests);
    return QStringLiteral("ERR unknown command");
}
