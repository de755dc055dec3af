#ifndef INPUTEVENTHANDLER_H
#define INPUTEVENTHANDLER_H

#include "driverhandler.h"

#include <QHash>

#include <atomic>

// One input event device (/dev/input/event<n>). Like the kernel's event device, every program
// that has the node open gets its own queue of records; while a program holds the grab, only it
// gets new records. Records have the instrument's 16-byte layout (time 2 x 4 bytes, type 2,
// code 2, value 4, little-endian). A read travels as request 0x85C045F0 (up to 1472 bytes, the
// answer is the byte count; EAGAIN when nothing waits).
// Beside the node, "event<n>.queued" holds a 64-bit count (host order), one up for every record
// (or run of junk bytes) queued, shared read-only with the programs: a program that read nothing since the count
// last stood where it stands now has nothing to fetch, and skips the request (a kernel read of an
// empty event device costs no more than the call).
//   control: "key <code> <value>"       queues a key record (type 1)
//            "event <type> <code> <value>" queues any record
//            "junk <n>"                 queues n bytes that are no whole record
//            "state" -> "clients=<n> grabbed=<0|1> queued=<bytes>"
//            "reads" -> the number of read requests served
class InputEventHandler : public DriverHandler
{
public:
    explicit InputEventHandler(int number);
    ~InputEventHandler() override;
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
    std::atomic<quint64> *m_queuedCount = nullptr; // in the shared file, null when it could not be made
};

#endif
