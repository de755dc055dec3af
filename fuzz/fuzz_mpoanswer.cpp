// Answers of the MPO MCU: the first byte picks the receiver-side command the link sends (and
// whether the adapter cable is crossed, which reorders some answers), the rest is the MCU's answer
// on the MCU port (one end of a pseudo-terminal standing for "/dev/ttymxc1" below a private
// instrument root). The kernel driver's node is absent, so the busy line reads low and the link
// reads the answer as soon as its line has come in; an answer without a line end is read once
// directly, then a bare line end lets the command finish. Nothing may crash or leak, and what
// the link relays is a value list of the answer's count.
#include "fuzz_mcupty.h"
#include "mpomcuinterface.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include "ttyport.h"

#include <cstdint>

namespace {

// The receiver side's commands that wait for an answer (their letters select the reordering).
const int kCommands[] = {3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 27, 28, 29, 45, 0, 1};

struct Link
{
    McuPty line;
    MpoMcuInterface *mcu = nullptr;
    TtyPort *port = nullptr;
    bool finished = false;
};

Link *setUp()
{
    auto *l = new Link;
    if (!l->line.setUp("fuzz_mpoanswer"))
        __builtin_trap();
    l->mcu = new MpoMcuInterface(QStringLiteral("/dev/mtv410_drv"), QStringLiteral("PDA12TEST"), MpoMcuInterface::MPO_MCU_RX);
    if (!l->mcu->openMcuPort())
        __builtin_trap();
    l->port = l->mcu->findChild<TtyPort *>();
    QObject::connect(l->mcu, &MpoMcuInterface::atomicCommandFinished, l->mcu, [l](const QString &) { l->finished = true; });
    return l;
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
    l->line.drain();
    const char *text = reinterpret_cast<const char *>(data + 1);
    l->line.answer(l->port, text, size - 1);
    if (!QByteArray(text, int(size - 1)).contains('\n')) {
        if (l->mcu->processResponse())
            __builtin_trap(); // an answer without its line end is never taken
        l->line.answer(l->port, "\n", 1);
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
