#ifndef PONHEADSTATE_H
#define PONHEADSTATE_H

#include <QtGlobal>

#include <atomic>

// What the simulated PON head's driver shares beside its node, in the file "<node>.state"
// ("/dev/pon_drv.state"): the range and ADC value each wavelength's read request answers now,
// in host order, and which of the read requests must still be made (one set to fail). The
// drivers' simulator writes it after every request and control command; `sequence` is odd while
// it writes. The PON meters read the head on every measurement tick: on the instrument each read
// is one ioctl of the character device, in simulation it would be a round trip to the drivers'
// simulator.
namespace PonHeadState {

struct Layout
{
    std::atomic<quint32> sequence;
    // the drivers' simulator's process id: a file whose writer is gone (killed) is no state
    std::atomic<qint32> writer;
    // bit n: request number n (1..4: the three wavelengths' reads and the read of all) goes to
    // the node
    std::atomic<quint32> askNode;
    std::atomic<qint32> range[3];
    std::atomic<qint32> adc[3];
};

static_assert(std::atomic<quint32>::is_always_lock_free && std::atomic<qint32>::is_always_lock_free,
              "the driver's state is shared with other processes through a mapped file");

constexpr const char *FileSuffix = ".state";

} // namespace PonHeadState

#endif
