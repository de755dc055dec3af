#include "mpoplatformdriver.h"

#include <cstring>

MpoPlatformDriver::MpoPlatformDriver(const QString &instrumentPath)
    : m_node(instrumentPath)
{
}

MpoPlatformDriver::~MpoPlatformDriver() = default;

void MpoPlatformDriver::close()
{
    m_node.close();
}

bool MpoPlatformDriver::readBusyLine(quint8 &busy)
{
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
