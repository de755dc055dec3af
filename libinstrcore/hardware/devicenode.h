#ifndef DEVICENODE_H
#define DEVICENODE_H

#include "instrcore_export.h"

#include <QString>

#include <cstdint>

// One opened device node of a kernel driver (/dev/...). On the instrument the node is the
// driver's character device, opened read/write and driven with ioctl(2). In the simulated
// instrument the node in the instrument root's /dev is a socket of the simulated driver
// process; the same calls then travel as messages, so the state a driver keeps is shared by
// every process that opens the node. Each driver family wraps this in a small class of its own.
class INSTRCORE_EXPORT DeviceNode
{
public:
    // `instrumentPath` is the node's path on the instrument ("/dev/buzzer_drv").
    explicit DeviceNode(const QString &instrumentPath);
    ~DeviceNode();
    DeviceNode(const DeviceNode &) = delete;
    DeviceNode &operator=(const DeviceNode &) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The file descriptor of the open node, negative when it is not open.
    int handle() const { return m_fd; }
    QString path() const { return m_path; }
    // Whether the open node is the simulated driver's socket.
    bool isSimulated() const { return m_fd >= 0 && m_simulated; }

    // Like ioctl(2): 0 (or the driver's non-negative answer) on success, -1 with errno set on
    // failure. `arg` points to as many bytes as the request code names.
    int ioctl(unsigned long request, void *arg = nullptr);
    // A request without argument whose answer the caller does not use (a notification): on the
    // instrument the same ioctl(2); a simulated node sends it and does not wait for the answer
    // (a later request skips it, as it skips an answer that came too late). False when it could
    // not be sent.
    bool notify(unsigned long request);

private:
    int simulatedIoctl(unsigned long request, void *arg);

    QString m_path;
    int m_fd = -1;
    bool m_simulated = false;
    // Number of the last request sent to a simulated node.
    uint32_t m_sequence = 0;
};

#endif
