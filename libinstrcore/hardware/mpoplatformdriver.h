#ifndef MPOPLATFORMDRIVER_H
#define MPOPLATFORMDRIVER_H

#include "devicenode.h"
#include "instrcore_export.h"

// The MPO platform's kernel driver (/dev/mtv410_drv): the MPO MCU's busy line, status lines,
// boot line and wake-up, the name of the program that holds the optics and the PCF8574 port that
// switches their light.
class INSTRCORE_EXPORT MpoPlatformDriver
{
public:
    static constexpr unsigned long WakeUpRequest = 0x6d04;          // none, 'm', 4
    static constexpr unsigned long SetBootLineRequest = 0x40016d09; // write, 'm', 9, 1 byte
    static constexpr unsigned long BusyLineRequest = 0x80016d0a;    // read, 'm', 10, 1 byte
    static constexpr unsigned long StatusLinesRequest = 0x80046d0b; // read, 'm', 11, 4 bytes
    static constexpr unsigned long GetHolderRequest = 0x80206d06;   // read, 'm', 6, 32 bytes
    static constexpr unsigned long SetPortRequest = 0x40046d0e;     // write, 'm', 14, 4 bytes
    static constexpr unsigned long GetPortRequest = 0x80046d0f;     // read, 'm', 15, 4 bytes
    static constexpr int HolderSize = 32;
    // The PCF8574 port bits that light a source (laser or LED; the receiver's fiber-link laser is
    // its source 1): 0/1 sources 1/2 on the singlemode output, 2/3 on the multimode output.
    static constexpr int LightBits = 0x0f;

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
    bool readHolder(QString &holder);
    bool readPort(int &port);
    bool writePort(int port);

private:
    DeviceNode m_node;
};

#endif
