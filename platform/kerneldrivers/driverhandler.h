#ifndef DRIVERHANDLER_H
#define DRIVERHANDLER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

// One program that has a simulated node open.
struct DriverClient
{
    int fd = -1;
    pid_t pid = 0;      // from the socket's peer credentials
    QString program;    // the program's name (/proc/<pid>/comm), for drivers that keep holders
};

// One simulated kernel driver: serves the ioctls of its node and answers control commands of
// tests and of the simulated peers (busy lines, state read-back). Each driver family adds one.
class DriverHandler
{
public:
    // Returned by ioctl() for a request that blocks: the handler answers it later through the
    // completion function (or never, as a hung driver).
    static constexpr int ReplyLater = 1 << 30;
    // Sends the answer of a request that was left pending: the client's fd, the request, the
    // result (0 or a negative errno) and the bytes read. A client that has gone is skipped.
    using Completion = std::function<void(int fd, quint32 request, int result, const QByteArray &arg)>;

    virtual ~DriverHandler() = default;
    void setCompletion(Completion completion) { m_complete = std::move(completion); }
    // The node's name below /dev ("buzzer_drv").
    virtual QString nodeName() const = 0;
    // Handles one request. `arg` holds the bytes written by the program (as many as the request
    // code names); for requests that read, the handler fills it with that many bytes. Returns 0
    // or a negative errno.
    virtual int ioctl(DriverClient &client, quint32 request, QByteArray &arg) = 0;
    // A control command (the words after the node name); returns the answer text, starting with
    // "ERR " when the command is not understood.
    virtual QString control(const QStringList &args) = 0;
    virtual void opened(DriverClient &) {}
    virtual void closed(DriverClient &) {}

protected:
    void complete(int fd, quint32 request, int result, const QByteArray &arg) const
    {
        if (m_complete)
            m_complete(fd, request, result, arg);
    }

private:
    Completion m_complete;
};

#endif
