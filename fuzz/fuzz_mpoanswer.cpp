// Answers of the MPO MCU: the first byte picks the receiver-side command the link sends (and
// whether the adapter cable is crossed, which reorders some answers), the rest is the MCU's answer
// on the MCU port (one end of a pseudo-terminal standing for "/dev/ttymxc1" below a private
// instrument root). The kernel driver's node is absent, so the busy line reads low and the link
// reads the answer as soon as its line has come in; an answer without a line end is read once
// directly, then a bare line end lets the command finish. Nothing may crash or leak, and what
// the link relays is a value list of the answer's count.
#include "fuzz_qt.h"
#include "mpomcuinterface.h"
#include "ptypair.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The receiver side's commands that wait for an answer (their letters select the reordering).
const int kCommands[] = {3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 29, 45, 0, 1};

struct Link
{
    QTemporaryDir root;
    PtyPair pty;
    MpoMcuInterface *mcu = nullptr;
    QSerialPort *port = nullptr;
    bool finished = false;
};

Link *setUp()
{
    fuzzQtSetUp("fuzz_mpoanswer");
    auto *l = new Link;
    qputenv("INSTR_ROOT", l->root.path().toLocal8Bit());
    // "stty" is a stand-in: the pseudo-terminal is raw already.
    const QString bin = l->root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile stty(bin + QStringLiteral("/stty"));
    if (!stty.open(QIODevice::WriteOnly))
        __builtin_trap();
    stty.write("#!/bin/sh\nexit 0\n");
    stty.close();
    stty.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    qputenv("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));
    if (!l->pty.isValid() || !QDir().mkpath(l->root.filePath(QStringLiteral("dev")))
        || !QDir().mkpath(l->root.filePath(QStringLiteral("var/tmp")))
        || !QFile::link(l->pty.slavePath(), l->root.filePath(QStringLiteral("dev/ttymxc1"))))
        __builtin_trap();
    l->mcu = new MpoMcuInterface(QStringLiteral("/dev/mtv410_drv"), QStringLiteral("PDA12TEST"), MpoMcuInterface::MPO_MCU_RX);
    if (!l->mcu->openMcuPort())
        __builtin_trap();
    l->port = l->mcu->findChild<QSerialPort *>();
    QObject::connect(l->mcu, &MpoMcuInterface::atomicCommandFinished, l->mcu, [l](const QString &) { l->finished = true; });
    return l;
}

int pendingOnPort(const Link *l)
{
    int pending = 0;
    if (!l->port || ::ioctl(int(l->port->handle()), FIONREAD, &pending) != 0)
        return -1;
    return pending;
}

void drainCommand(const Link *l)
{
    char buffer[512];
    while (::read(l->pty.masterDescriptor(), buffer, sizeof buffer) > 0) {
    }
}

// Writes the bytes to the MCU's end of the line and waits until the port has them all.
void answer(const Link *l, const char *data, size_t size)
{
    size_t written = 0;
    QElapsedTimer timer;
    timer.start();
    while (written < size && timer.elapsed() < 1000) {
        const ssize_t n = ::write(l->pty.masterDescriptor(), data + written, size - written);
        if (n > 0)
            written += size_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
    }
    while (pendingOnPort(l) >= 0 && pendingOnPort(l) < int(written) && timer.elapsed() < 1000)
        ::usleep(20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Link *l = setUp();
    // The pseudo-terminal holds a few kilobytes; an MCU answer is one line of at most 4095 values.
    if (size < 1 || size > 4000)
        return 0;
    const int command = kCommands[(data[0] >> 1) % (sizeof kCommands / sizeof kCommands[0])];
    l->mcu->setAdapterCableCrossed(data[0] & 1);
    l->finished = false;
    if (!l->mcu->sendCommand(MpoMcuInterface::mpoMcuCommand_t(command), {}, 1))
        return 0;
    drainCommand(l);
    const char *text = reinterpret_cast<const char *>(data + 1);
    answer(l, text, size - 1);
    if (!QByteArray(text, int(size - 1)).contains('\n')) {
        if (l->mcu->processResponse())
            __builtin_trap(); // an answer without its line end is never taken
        answer(l, "\n", 1);
    }
    QElapsedTimer timer;
    timer.start();
    while (!l->finished && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!l->finished)
        __builtin_trap(); // the command never finished
    l->mcu->processQueuedCommand();
    return 0;
}
