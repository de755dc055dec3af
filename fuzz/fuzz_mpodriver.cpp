// MPO MCU answers through the MPO drivers: the receiver's driver of the MPO Tier 1 program, the
// MPO power meter's and the polarity receiver's. The first byte picks a driver operation that
// sends an MCU command, the second its parameter and (bit 0) whether the adapter cable is
// crossed; the rest is the MCU's answer on the MCU port (see fuzz_mpoanswer for the line). An
// atomic command's result comes back from the driver as its answer header (or "NACK") and the
// answer's values; nothing may crash or leak.
#include "fuzz_mcupty.h"
#include "hwdriverinterfacempopow.h"
#include "hwdriverinterfacerevo1mfr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include "ttyport.h"

#include <cstdint>
#include <functional>

namespace {

struct Drivers
{
    McuPty line;
    MpoDriverBase *driver[3] = {};
    bool finished = false;
};

using Operation = FuzzDriverOperation<MpoDriverBase>;

using Mfr = HWDriverInterfaceRevo1Mfr;
using Pow = HWDriverInterfaceMpoPow;
using Pol = HWDriverInterfaceMfrPol;

const Operation kOperations[] = {
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->readMcuTemperature(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->requestMcuSuspend(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->sendChannelFreeTrigger(p); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->sendChannelResultTrigger(p); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->requestChannelFreeResults(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->sendMcuCommand13(p); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->sendMcuCommand22(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->sendOffsetRangeTrigger(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t) { d->requestOffsetRangeValues(); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->sendMcuCommand28(p & 1, p >> 1); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->observeLengthMeasurement(p); }),
    Operation::of<Mfr>(0, [](Mfr *d, uint8_t p) { d->setModulationFrequency(p * 10.0); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t) { d->requestChannelFreeResults(); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t) { d->requestMcuSuspend(); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t) { d->sendMeasurementTrigger(); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t p) { d->sendChannelFreeTrigger(p); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t) { d->sendMcuCommand9(); }),
    Operation::of<Pow>(1, [](Pow *d, uint8_t) { d->sendMcuCommand22(); }),
    Operation::of<Pol>(2, [](Pol *d, uint8_t) { d->sendPolarityTrigger(); }),
    Operation::of<Pol>(2, [](Pol *d, uint8_t) { d->requestPolarityResult(); }),
    Operation::of<Pol>(2, [](Pol *d, uint8_t) { d->requestChannelFreeResults(); }),
};

Drivers *setUp()
{
    auto *d = new Drivers;
    if (!d->line.setUp("fuzz_mpodriver"))
        __builtin_trap();
    auto *mfr = new Mfr(QStringLiteral("HWDriverInterface.revo1mfr"));
    auto *pow = new Pow(QStringLiteral("HWDriverInterface.mpopow"));
    auto *pol = new Pol(QStringLiteral("HWDriverInterface.mfrpol"));
    mfr->initHardware();
    pow->initHardware();
    pol->initHardware();
    d->driver[0] = mfr;
    d->driver[1] = pow;
    d->driver[2] = pol;
    for (MpoDriverBase *driver : d->driver) {
        if (!driver->mcu())
            __builtin_trap();
        driver->mcu()->closeMcuPort();
        QObject::connect(driver, &MpoDriverBase::atomicResultAvailable, driver, [d](const QList<QVariant> &result) {
            if (result.isEmpty())
                __builtin_trap(); // the header (or "NACK") comes first
            d->finished = true;
        });
        QObject::connect(driver->mcu(), &MpoMcuInterface::triggerCommandFinished, driver,
                         [d](const QString &) { d->finished = true; });
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Drivers *d = setUp();
    // The pseudo-terminal holds a few kilobytes; an MCU answer is one line of at most 4095 values.
    if (size < 2 || size > 4000)
        return 0;
    const Operation &operation = fuzzPickOperation(kOperations, data[0]);
    MpoDriverBase *driver = d->driver[operation.driver];
    // One driver at a time holds the MCU's port.
    for (MpoDriverBase *other : d->driver)
        if (other != driver && other->mcu()->isMcuPortOpen())
            other->mcu()->closeMcuPort();
    if (!driver->mcu()->isMcuPortOpen() && !driver->mcu()->openMcuPort())
        __builtin_trap();
    TtyPort *port = driver->mcu()->findChild<TtyPort *>();
    driver->mcu()->setAdapterCableCrossed(data[1] & 1);
    d->finished = false;
    const int queued = driver->mcu()->queuedCommandCount();
    operation.run(driver, data[1]);
    if (d->line.drain() == 0 || driver->mcu()->queuedCommandCount() != queued)
        return 0; // no command for this side, or the MCU is still busy with an earlier one
    const char *text = reinterpret_cast<const char *>(data + 2);
    d->line.answer(port, text, size - 2);
    if (!QByteArray(text, int(size - 2)).contains('\n'))
        d->line.answer(port, "\n", 1);
    QElapsedTimer timer;
    timer.start();
    while (!d->finished && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    driver->mcu()->processQueuedCommand();
    return 0;
}
