#ifndef KVX410NODE_H
#define KVX410NODE_H

#include "devicenode.h"

#include <QByteArray>

// The optics kernel driver of the power-meter and source platform (/dev/kvx410_drv, ioctl type
// 'o'): the hardware holder's name, the MCU lock byte, the init word, the MCU boot line, the
// initialize, release, standby and resume requests, and the Tier 1 head's supported flag,
// propagation-delay counter and end-of-initialisation request. Each call answers whether the request went
// through.
class Kvx410Node
{
public:
    static constexpr unsigned long InitializeRequest = 0x6f01;        // none, 1
    static constexpr unsigned long ReleaseRequest = 0x6f02;           // none, 2
    static constexpr unsigned long StandbyRequest = 0x6f03;           // none, 3
    static constexpr unsigned long ResumeRequest = 0x6f04;            // none, 4
    static constexpr unsigned long GetHolderRequest = 0x80206f06;     // read, 6, 32 bytes
    static constexpr unsigned long SetHolderRequest = 0x40206f07;     // write, 7, 32 bytes
    static constexpr unsigned long BootLineRequest = 0x40016f08;      // write, 8, 1 byte
    static constexpr unsigned long ReadLockRequest = 0x80016f0a;      // read, 10, 1 byte
    static constexpr unsigned long WriteLockRequest = 0x40016f0b;     // write, 11, 1 byte
    static constexpr unsigned long WriteInitWordRequest = 0x40046f0c; // write, 12, 4 bytes
    static constexpr unsigned long ReadInitWordRequest = 0x80046f0d;  // read, 13, 4 bytes
    static constexpr unsigned long SupportedRequest = 0x80016f0e;     // read, 14, 1 byte
    static constexpr unsigned long DelayCounterRequest = 0x80046f0f;  // read, 15, 4 bytes
    static constexpr unsigned long FinishInitRequest = 0x40016f10;    // write, 16, 1 byte
    static constexpr int HolderSize = 32;

    explicit Kvx410Node(const QString &instrumentPath = QStringLiteral("/dev/kvx410_drv"));

    bool open() { return m_node.open(); }
    void close() { m_node.close(); }
    bool isOpen() const { return m_node.isOpen(); }
    int handle() const { return m_node.handle(); }
    QString path() const { return m_node.path(); }

    bool initialize();
    bool release();
    bool standby();
    bool resume();
    // The holder's name up to its first NUL; empty when the hardware is free.
    bool readHolder(QByteArray &name);
    // Writes the name in a 32-byte payload (longer names are cut to 31 bytes).
    bool writeHolder(const QByteArray &name);
    bool setBootLine(quint8 level);
    bool readLock(quint8 &lock);
    // Writing 1 fails while another opener holds the lock: the driver's test-and-set.
    bool writeLock(quint8 lock);
    bool readInitWord(quint32 &word);
    bool writeInitWord(quint32 word);
    // Whether the fitted hardware supports the application (non-zero byte).
    bool readSupported(quint8 &supported);
    // The propagation-delay counter of the Tier 1 head.
    bool readDelayCounter(quint32 &count);
    bool finishInit(quint8 value);

private:
    DeviceNode m_node;
};

#endif
