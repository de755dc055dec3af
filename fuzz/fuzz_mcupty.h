// What the MPO MCU targets share: a private instrument root whose "/dev/ttymxc1" is the slave of
// a pseudo-terminal (the target answers on its master side as the MCU), "stty" as a stand-in
// (the pseudo-terminal is raw already) and the MCU's status folder.
#pragma once

#include "fuzz_qt.h"
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "ttyport.h"
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/ioctl.h>
#include <unistd.h>

struct McuPty
{
    FuzzTempFolder temp;
    QTemporaryDir root;
    PtyPair pty;

    // Makes the root current; false when a piece of it cannot be made. Without linkPort the
    // port is left to another peer.
    bool setUp(const char *name, bool linkPort = true)
    {
        fuzzQtSetUp(name);
        qputenv("INSTR_ROOT", root.path().toLocal8Bit());
        return fuzzStandIn(root.path(), "stty", "#!/bin/sh\nexit 0\n") && pty.isValid() && QDir().mkpath(root.filePath(QStringLiteral("dev")))
               && QDir().mkpath(root.filePath(QStringLiteral("var/tmp")))
               && (!linkPort || QFile::link(pty.slavePath(), root.filePath(QStringLiteral("dev/ttymxc1"))));
    }

    // Bytes waiting on the port, -1 when it is not open.
    static int pendingOn(const TtyPort *port)
    {
        int pending = 0;
        if (!port || !port->isOpen() || ::ioctl(int(port->handle()), FIONREAD, &pending) != 0)
            return -1;
        return pending;
    }

    // Reads what the host sent (the command) off the master side; how many bytes it was.
    size_t drain() const
    {
        char buffer[512];
        size_t total = 0;
        ssize_t n;
        while ((n = ::read(pty.masterDescriptor(), buffer, sizeof buffer)) > 0)
            total += size_t(n);
        return total;
    }

    // Writes the bytes to the MCU's end of the line and waits until the port has them all.
    void answer(const TtyPort *port, const char *data, size_t size) const
    {
        size_t written = 0;
        QElapsedTimer timer;
        timer.start();
        while (written < size && timer.elapsed() < 1000) {
            const ssize_t n = ::write(pty.masterDescriptor(), data + written, size - written);
            if (n > 0)
                written += size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
        while (pendingOn(port) >= 0 && pendingOn(port) < int(written) && timer.elapsed() < 1000)
            ::usleep(20);
    }
};

// An operation of one of a target's drivers (all of class Base): the driver's index and what it
// does with the input's parameter byte. of<D>() takes a function of the driver's own class D.
template<class Base>
struct FuzzDriverOperation
{
    int driver;
    std::function<void(Base *, uint8_t)> run;

    template<class D>
    static FuzzDriverOperation of(int driver, std::function<void(D *, uint8_t)> f)
    {
        return {driver, [f](Base *d, uint8_t p) { f(static_cast<D *>(d), p); }};
    }
};

// The operation an input's first byte picks from a target's table.
template<class Operation, size_t N>
const Operation &fuzzPickOperation(const Operation (&operations)[N], uint8_t byte)
{
    return operations[byte % N];
}
