#ifndef MPOPLATFORMDRIVER_H
#define MPOPLATFORMDRIVER_H

#include "devicenode.h"
#include "instrcore_export.h"
#include "mponoderequests.h"

// The MPO platform's kernel driver (/dev/mtv410_drv): the MPO MCU's busy line, status lines,
// boot line and wake-up, the name of the program that holds the optics and the PCF8574 port that
// switches their light.
class INSTRCORE_EXPORT MpoPlatformDriver
{
public:
    static constexpr unsigned long WakeUpRequest = MpoNodeRequests::WakeUp;
    static constexpr unsigned long SetBootLineRequest = MpoNodeRequests::SetBootLine;
    static constexpr unsigned long BusyLineRequest = MpoNodeRequests::BusyLine;
    static constexpr unsigned long StatusLinesRequest = MpoNodeRequests::StatusLines;
    static constexpr unsigned long GetHolderRequest = MpoNodeRequests::GetHolder;
    static constexpr unsigned long SetPortRequest = MpoNodeRequests::SetPort;
    static constexpr unsigned long GetPortRequest = MpoNodeRequests::GetPort;
    static constexpr int HolderSize = 32;
    // The PCF8574 port bits that light a source (laser or LED; the receiver's fiber-link laser is
    // its source 1): 0/1 sources 1/2 on the singlemode output, 2/3 on the multimode output.
    static constexpr int LightBits = 0x0f;

    explicit MpoPlatformDriver(const QString &instrumentPath);
    ~MpoPlatformDriver();
    MpoPlatformDriver(const MpoPlatformDriver &) = delete;
    MpoPlatformDriver &operator=(const MpoPlatformDriver &) = delete;

    bool open() { return m_node.open(); }
    void close();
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
