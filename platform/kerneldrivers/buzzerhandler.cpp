#include "buzzerhandler.h"

#include <QtEndian>

#include <cerrno>

namespace {
const quint32 SetTone = 0x400C6305;
const quint32 Switch = 0x40016306;
}

BuzzerHandler::BuzzerHandler()
{
    m_clock.start();
}

int BuzzerHandler::ioctl(DriverClient &, quint32 request, QByteArray &arg)
{
    const QString now = QString::number(m_clock.elapsed());
    if (request == SetTone && arg.size() == 12) {
        const bool enable = arg.at(0) != 0;
        m_duty = qFromLittleEndian<qint32>(arg.constData() + 4);
        m_period = qFromLittleEndian<qint32>(arg.constData() + 8);
        m_on = enable;
        ++m_requests;
        m_log << QStringLiteral("%1 tone %2 %3 %4").arg(now).arg(int(enable)).arg(m_duty).arg(m_period);
        return 0;
    }
    if (request == Switch && arg.size() == 1) {
        m_on = arg.at(0) != 0;
        ++m_requests;
        m_log << QStringLiteral("%1 switch %2").arg(now).arg(int(m_on));
        return 0;
    }
    return -ENOTTY;
}

QString BuzzerHandler::control(const QStringList &args)
{
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("state"))
        return QStringLiteral("on=%1 duty=%2 period=%3 requests=%4").arg(int(m_on)).arg(m_duty).arg(m_period).arg(m_requests);
    if (cmd == QLatin1String("log"))
        return m_log.join(QLatin1Char('\n'));
    if (cmd == QLatin1String("clear")) {
        m_log.clear();
        m_requests = 0;
        return QStringLiteral("OK");
    }
    return QStringLiteral("ERR unknown command");
}
