#include "buzzerdriver.h"

#include <QtEndian>

#include <cstring>

BuzzerDriver::BuzzerDriver(const QString &instrumentPath)
    : m_node(instrumentPath)
{
}

bool BuzzerDriver::setTone(bool buzzerEnable, int duty_ns, int period_ns)
{
    // byte 0 enable, bytes 1..3 padding, then duty and period as little-endian 32-bit values
    unsigned char record[12] = {};
    record[0] = buzzerEnable ? 1 : 0;
    qToLittleEndian<qint32>(duty_ns, record + 4);
    qToLittleEndian<qint32>(period_ns, record + 8);
    return m_node.ioctl(SetToneRequest, record) >= 0;
}

bool BuzzerDriver::setOnOff(bool on)
{
    unsigned char value = on ? 1 : 0;
    return m_node.ioctl(SwitchRequest, &value) >= 0;
}
