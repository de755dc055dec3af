#ifndef MPOPLATFORMSTATE_H
#define MPOPLATFORMSTATE_H

#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

// What the simulated MPO platform driver shares beside its node, in the file "<node>.state"
// ("/dev/mtv410_drv.state"): the MCU's busy line and the optics board's port, DAC and running
// output powers, as the driver holds them, in host order. The drivers' simulator writes it after
// every request and control command; `sequence` is odd while it writes. The simulated MPO MCU
// (platform/mpomcusim) reads the board from it as often as it models the light, without a
// control command each time. It is the simulators' own: the programs ask the node, as on the
// instrument (which has no such file).
namespace MpoPlatformState {

struct Layout
{
    std::atomic<quint32> sequence;
    std::atomic<qint32> busy;
    std::atomic<qint32> port;
    std::atomic<qint32> dac;
    std::atomic<qint32> power[2];
    // the drivers' simulator's process id: a file whose writer is gone (killed) is no state
    std::atomic<qint32> writer;
};

static_assert(std::atomic<quint32>::is_always_lock_free && std::atomic<qint32>::is_always_lock_free,
              "the driver's state is shared with other processes through a mapped file");

constexpr const char *FileSuffix = ".state";

// Whether the file's writer still runs (signal 0: a check, nothing sent).
inline bool writerRuns(const Layout &layout)
{
    const pid_t pid = layout.writer.load(std::memory_order_relaxed);
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace MpoPlatformState

#endif
