#ifndef INPUTEVENTHANDLER_H
#define INPUTEVENTHANDLER_H

#include "driverhandler.h"

#include <QHash>

// One input event device (/dev/input/event<n>). Like the kernel's event device, every program
// that has the node open gets its own queue of records; while a program holds the grab, only it
// gets new records. Records have the instrument's 16-byte layout (time 2 x 4 bytes, type 2,
// code 2, value 4, little-endian). A read travels as request 0x85C045F0 (up to 1472 bytes, the
// answer is the byte count; EAGAIN when nothing waits).
//   control: "key <code> <value>"       queues a key record (type 1)
//            "event <type> <code> <value>" queues any record
//            "junk <n>"                 queues n bytes that are no whole record
//            "state" -> "clients=<n> grabbed=<0|1> queued=<bytes>"
//            "reads" -> the number of read requests served
class InputEventHandler : public DriverHandler
{
public:
    explicit InputEventHandler(int number);
    QString nodeName() const override { return QStringLiteral("input/event%1").arg(m_number); }
    int ioctl(DriverClient &client, quint32 request, QByteArray &arg) override;
    QString control(const QStringList &args) override;
    void opened(DriverClient &client) override;
    void closed(DriverClient &client) override;

private:
    void queue(const QByteArray &bytes);

    int m_number;
    QHash<int, QByteArray> m_queues; // by client descriptor
    int m_grabber = -1;
    quint64 m_reads = 0;
};

#endif
