#ifndef MPOPLATFORMDRIVER_H
#define MPOPLATFORMDRIVER_H

#include "devicenode.h"
#include "instrcore_export.h"

// The MPO platform's kernel driver (/dev/mtv410_drv): the MPO MCU's busy line, status lines,
// boot line and wake-up.
class INSTRCORE_EXPORT MpoPlatformDriver
{
public:
    static constexpr unsigned long WakeUpRequest = 0x6d04;          // none, 'm', 4
    static constexpr unsigned long SetBootLineRequest = 0x40016d09; // write, 'm', 9, 1 byte
    static constexpr unsigned long BusyLineRequest = 0x80016d0a;    // read, 'm', 10, 1 byte
    static constexpr unsigned long StatusLinesRequest = 0x80046d0b; // read, 'm', 11, 4 bytes

    explicit MpoPlatformDriver(const QString &instrumentPath);

    bool open() { return m_node.open(); }
    void close() { m_node.close(); }
    bool isOpen() const { return m_node.isOpen(); }
    int handle() const { return m_node.handle(); }
    QString path() const { return m_node.path(); }

    // Each answers whether the request went through; the value stays as it was otherwise.
    bool readBusyLine(quint8 &busy);
    bool readStatusLines(quint32 &status);
    bool setBootLine(quint8 level);
    bool wakeUp();

private:
    DeviceNode m_node;
};

#endif
