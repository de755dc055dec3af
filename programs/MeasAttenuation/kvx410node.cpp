#include "kvx410node.h"

#include <cstring>

Kvx410Node::Kvx410Node(const QString &instrumentPath)
    : m_node(instrumentPath)
{
}

bool Kvx410Node::initialize()
{
    return m_node.ioctl(InitializeRequest) >= 0;
}

bool Kvx410Node::release()
{
    return m_node.ioctl(ReleaseRequest) >= 0;
}

bool Kvx410Node::standby()
{
    return m_node.ioctl(StandbyRequest) >= 0;
}

bool Kvx410Node::resume()
{
    return m_node.ioctl(ResumeRequest) >= 0;
}

bool Kvx410Node::readHolder(QByteArray &name)
{
    char buffer[HolderSize + 1] = {};
    if (m_node.ioctl(GetHolderRequest, buffer) < 0)
        return false;
    name = QByteArray(buffer, int(qstrnlen(buffer, HolderSize)));
    return true;
}

bool Kvx410Node::writeHolder(const QByteArray &name)
{
    char buffer[HolderSize] = {};
    std::memcpy(buffer, name.constData(), size_t(qMin(name.size(), HolderSize - 1)));
    return m_node.ioctl(SetHolderRequest, buffer) >= 0;
}

bool Kvx410Node::setBootLine(quint8 level)
{
    return m_node.ioctl(BootLineRequest, &level) >= 0;
}

bool Kvx410Node::readLock(quint8 &lock)
{
    quint8 value = lock;
    if (m_node.ioctl(ReadLockRequest, &value) < 0)
        return false;
    lock = value;
    return true;
}

bool Kvx410Node::writeLock(quint8 lock)
{
    return m_node.ioctl(WriteLockRequest, &lock) >= 0;
}

bool Kvx410Node::readInitWord(quint32 &word)
{
    quint32 value = word;
    if (m_node.ioctl(ReadInitWordRequest, &value) < 0)
        return false;
    word = value;
    return true;
}

bool Kvx410Node::readSupported(quint8 &supported)
{
    quint8 value = 0;
    if (m_node.ioctl(SupportedRequest, &value) < 0)
        return false;
    supported = value;
    return true;
}

bool Kvx410Node::readDelayCounter(quint32 &count)
{
    quint32 value = 0;
    if (m_node.ioctl(DelayCounterRequest, &value) < 0)
        return false;
    count = value;
    return true;
}

bool Kvx410Node::finishInit(quint8 value)
{
    return m_node.ioctl(FinishInitRequest, &value) >= 0;
}

bool Kvx410Node::writeInitWord(quint32 word)
{
    return m_node.ioctl(WriteInitWordRequest, &word) >= 0;
}
