#include "kvx410handler.h"

#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {
const quint32 Initialize = 0x6f01;
const quint32 Release = 0x6f02;
const quint32 KvxStandby = 0x6f03;
const quint32 KvxResume = 0x6f04;
const quint32 KvxGetHolder = 0x80206f06;
const quint32 KvxSetHolder = 0x40206f07;
const quint32 BootLine = 0x40016f08;
const quint32 ReadLock = 0x80016f0a;
const quint32 WriteLock = 0x40016f0b;
const quint32 WriteInitWord = 0x40046f0c;
const quint32 ReadInitWord = 0x80046f0d;
const quint32 Supported = 0x80016f0e;
const quint32 DelayCounter = 0x80046f0f;
const quint32 FinishInit = 0x40016f10;
const int HolderSize = 32;
}

void Kvx410Handler::releaseClaimsOfGoneProcesses()
{
    if (m_holderClaim.releaseIfGone(nodeName(), "holder name"))
        m_holder.clear();
    if (m_lockClaim.releaseIfGone(nodeName(), "MCU lock"))
        m_lock = 0;
}

int Kvx410Handler::ioctl(DriverClient &client, quint32 request, QByteArray &arg)
{
    releaseClaimsOfGoneProcesses();
    switch (request) {
    case Initialize:
        ++m_inits;
        return 0;
    case Release:
        ++m_releases;
        return 0;
    case KvxStandby:
        ++m_standby;
        return 0;
    case KvxResume:
        ++m_resumes;
        return 0;
    case KvxGetHolder:
        if (m_gateCount > 0) {
            m_gatedReads.append({client.fd, request});
            if (m_gatedReads.size() >= m_gateCount) {
                openHolderGate();
            } else if (m_gatedReads.size() == 1) {
                const int generation = m_gateGeneration;
                QTimer::singleShot(m_gateMs, [this, generation] {
                    if (generation == m_gateGeneration)
                        openHolderGate();
                });
            }
            return ReplyLater;
        }
        arg = m_holder.leftJustified(HolderSize, '\0', true);
        return 0;
    case KvxSetHolder: {
        QByteArray name = arg.left(HolderSize);
        const int nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        // the last byte stays a terminator, as the name is read back as a C string
        m_holder = name.left(HolderSize - 1);
        if (m_holder.isEmpty())
            m_holderClaim.clear();
        else
            m_holderClaim.take(client);
        return 0;
    }
    case BootLine:
        m_boot = quint8(arg.at(0)) ? 1 : 0;
        m_bootLog << QString::number(m_boot);
        return 0;
    case ReadLock:
        arg = QByteArray(1, char(m_lock));
        return 0;
    case WriteLock: {
        const quint8 value = quint8(arg.at(0)) ? 1 : 0;
        if (value && m_lock)
            return -EBUSY;
        m_lock = value;
        if (value)
            m_lockClaim.take(client);
        else
            m_lockClaim.clear();
        return 0;
    }
    case WriteInitWord:
        std::memcpy(&m_initWord, arg.constData(), 4);
        return 0;
    case ReadInitWord:
        arg.resize(4);
        std::memcpy(arg.data(), &m_initWord, 4);
        return 0;
    case Supported:
        arg = QByteArray(1, char(m_supported));
        return 0;
    case DelayCounter:
        arg.resize(4);
        std::memcpy(arg.data(), &m_delayCounter, 4);
        return 0;
    case FinishInit:
        ++m_finishInits;
        return 0;
    default:
        return -ENOTTY;
    }
}

void Kvx410Handler::openHolderGate()
{
    const QByteArray name = m_holder.leftJustified(HolderSize, '\0', true);
    const QList<QPair<int, quint32>> reads = m_gatedReads;
    m_gatedReads.clear();
    m_gateCount = 0;
    ++m_gateGeneration;
    m_gateReleased = reads.size();
    for (const auto &read : reads)
        complete(read.first, read.second, 0, name);
}

void Kvx410Handler::closed(DriverClient &client)
{
    for (int i = m_gatedReads.size() - 1; i >= 0; --i)
        if (m_gatedReads.at(i).first == client.fd)
            m_gatedReads.removeAt(i);
}

QString Kvx410Handler::control(const QStringList &args)
{
    releaseClaimsOfGoneProcesses();
    if (args.value(0) == QLatin1String("state"))
        return QStringLiteral("holder=%1 lock=%2 init=%3 boot=%4 inits=%5 releases=%6 standby=%7 resumes=%8 bootlog=%9")
            .arg(QString::fromLatin1(m_holder))
            .arg(m_lock)
            .arg(m_initWord)
            .arg(m_boot)
            .arg(m_inits)
            .arg(m_releases)
            .arg(m_standby)
            .arg(m_resumes)
            .arg(m_bootLog.join(QLatin1Char(',')));
    if (args.value(0) == QLatin1String("gate") && args.size() == 1)
        return QStringLiteral("released=%1 waiting=%2").arg(m_gateReleased).arg(m_gatedReads.size());
    if (args.value(0) == QLatin1String("gate") && args.value(1) == QLatin1String("holder") && args.size() == 4) {
        bool countOk = false, msOk = false;
        const int count = args.at(2).toInt(&countOk);
        const int ms = args.at(3).toInt(&msOk);
        if (!countOk || !msOk || count < 1 || ms < 0)
            return QStringLiteral("ERR bad value");
        m_gateCount = count;
        m_gateMs = ms;
        m_gateReleased = 0;
        return QStringLiteral("OK");
    }
    if (args.value(0) == QLatin1String("tier1"))
        return QStringLiteral("supported=%1 delay=%2 finishinits=%3").arg(m_supported).arg(m_delayCounter).arg(m_finishInits);
    if (args.value(0) == QLatin1String("set") && args.value(1) == QLatin1String("holder") && args.size() <= 3) {
        m_holder = args.value(2).toLatin1().left(HolderSize - 1);
        m_holderClaim.clear();
        return QStringLiteral("OK");
    }
    if (args.value(0) == QLatin1String("set") && args.size() == 3) {
        bool ok = false;
        const qulonglong value = args.at(2).toULongLong(&ok, 0);
        if (!ok)
            return QStringLiteral("ERR bad value");
        if (args.at(1) == QLatin1String("lock")) {
            m_lock = value ? 1 : 0;
            m_lockClaim.clear();
            return QStringLiteral("OK");
        }
        if (args.at(1) == QLatin1String("init")) {
            m_initWord = quint32(value);
            return QStringLiteral("OK");
        }
        if (args.at(1) == QLatin1String("supported")) {
            m_supported = value ? 1 : 0;
            return QStringLiteral("OK");
        }
        if (args.at(1) == QLatin1String("delay")) {
            m_delayCounter = quint32(value);
            return QStringLiteral("OK");
        }
    }
    return QStringLiteral("ERR unknown command");
}
