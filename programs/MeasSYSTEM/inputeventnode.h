#ifndef INPUTEVENTNODE_H
#define INPUTEVENTNODE_H

#include <QByteArray>
#include <QString>

#include <memory>

class DeviceNode;

// One input device (/dev/input/eventN), opened read-only and non-blocking. On the instrument it
// is the kernel's event device; in the simulated instrument the node is a socket of the
// simulated kernel drivers, where a read travels as a request (InputEventNode::SimulatedRead)
// whose answer is the queued records, as a read of the kernel's device is on the instrument.
// Records are the instrument's 16-byte layout (see InputEventRecord), not this host's
// input_event.
class InputEventNode
{
public:
    // EVIOCGRAB (int argument) and EVIOCGNAME for a 128-byte buffer.
    static constexpr unsigned long GrabRequest = 0x40044590;
    static constexpr unsigned long NameRequest = 0x80804506;
    // Read of a simulated node: up to 1472 bytes come back, the result is the count.
    static constexpr unsigned long SimulatedRead = 0x85C045F0;
    static constexpr int MaxReadBytes = 1472;

    explicit InputEventNode(const QString &instrumentPath);
    ~InputEventNode();

    bool open();
    // True when the node was closed (or was not open).
    bool close();
    bool isOpen() const;
    // One non-blocking read: the bytes read (empty when nothing was waiting or on error).
    QByteArray read();
    bool grab(bool on);
    QString name();

private:
    QString m_path;
    int m_fd = -1;
    std::unique_ptr<DeviceNode> m_simulated;
};

// One 16-byte input event record of the instrument (little-endian).
struct InputEventRecord
{
    quint16 type = 0;
    quint16 code = 0;
    qint32 value = 0;

    static const int Size = 16;
    static const quint16 Key = 1;
    // The whole records in a read.
    static QList<InputEventRecord> parse(const QByteArray &data);
    QByteArray encode() const;
};

#endif
