// The partner's end of a fiber link on a pseudo-terminal: bytes written to the master side as
// the line takes them, with the receiver reading between; what the unit sends is dropped.
#pragma once

#include "ptypair.h"

#include <QCoreApplication>
#include "ttyport.h"

#include <cerrno>
#include <cstddef>
#include <functional>
#include <sys/ioctl.h>
#include <unistd.h>

// Writes the bytes; done when everything was written and `done` holds, or nothing has been
// waiting on the receiver's port for a while.
inline void fuzzFeedFiberPty(const PtyPair &pty, const TtyPort *port, const char *data, size_t size,
                             const std::function<bool()> &done = nullptr)
{
    auto pending = [port] {
        int n = 0;
        if (!port || ::ioctl(int(port->handle()), FIONREAD, &n) != 0)
            return 0;
        return n;
    };
    size_t written = 0;
    int idle = 0;
    while (idle < 20) {
        if (written < size) {
            const ssize_t n = ::write(pty.masterDescriptor(), data + written, size - written);
            if (n > 0)
                written += size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
        QCoreApplication::processEvents();
        // what the unit sends to its partner is read off the line and dropped
        char sent[4096];
        while (::read(pty.masterDescriptor(), sent, sizeof sent) > 0) {
        }
        if (written == size && done && done())
            break;
        if (written == size && pending() == 0) {
            ++idle;
            ::usleep(50);
        } else {
            idle = 0;
        }
    }
}
