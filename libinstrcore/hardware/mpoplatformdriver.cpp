#include "mpoplatformdriver.h"

MpoPlatformDriver::MpoPlatformDriver(const QString &instrumentPath)
    : m_node(instrumentPath)
{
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
