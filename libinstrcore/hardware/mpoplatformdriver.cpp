#include "mpoplatformdriver.h"

#include <cstring>

MpoPlatformDriver::MpoPlatformDriver(const QString &instrumentPath)
    : m_node(instrumentPath)
    , m_shared(sizeof(MpoPlatformState::Layout))
{
}

MpoPlatformDriver::~MpoPlatformDriver() = default;

void MpoPlatformDriver::close()
{
    m_shared.unmap();
    m_node.close();
}

bool MpoPlatformDriver::sharedBusyLine(quint8 &busy)
{
    const auto *shared = static_cast<const MpoPlatformState::Layout *>(m_shared.map(m_node));
    if (!shared || !MpoPlatformState::writerRuns(*shared))
        return false; // the request tells what a driver that is gone answers
    busy = quint8(shared->busy.load(std::memory_order_acquire) ? 1 : 0);
    return true;
}

bool MpoPlatformDriver::readBusyLine(quint8 &busy)
{
    if (sharedBusyLine(busy))
        return true;
    quint8 value = busy;
    if (m_node.ioctl(BusyLineRequest, &value) < 0)
        return false;
    busy = value;
    return true;
}

bool MpoPlatformDriver::readStatusLines(quint32 &status)
{
    quint32 value = status;
    if (m_node.ioctl(StatusLinesRequest, &value) < 0)
        return false;
    status = value;
    return true;
}

bool MpoPlatformDriver::setBootLine(quint8 level)
{
    return m_node.ioctl(SetBootLineRequest, &level) >= 0;
}

bool MpoPlatformDriver::wakeUp()
{
    return m_node.ioctl(WakeUpRequest, nullptr) >= 0;
}

bool MpoPlatformDriver::readHolder(QString &holder)
{
    char name[HolderSize];
    std::memset(name, 0, sizeof name);
    if (m_node.ioctl(GetHolderRequest, name) < 0)
        return false;
    holder = QString::fromLatin1(name, int(strnlen(name, sizeof name)));
    return true;
}

bool MpoPlatformDriver::readPort(int &port)
{
    int value = 0;
    if (m_node.ioctl(GetPortRequest, &value) < 0)
        return false;
    port = value & 0xff;
    return true;
}

bool MpoPlatformDriver::writePort(int port)
{
    int value = port & 0xff;
    return m_node.ioctl(SetPortRequest, &value) >= 0;
}
