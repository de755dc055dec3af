// Answers of the optics MCU (the main microcontroller of the power-meter and source platform)
// through the drivers of the loss meter, the laser source and the Tier 1 programs: the first
// byte picks a driver operation that sends MCU commands and reads their answers (temperatures,
// the auto-zero value, the active serial wavelength, the laser readings, the link receiver's
// level, the averaged length measurement, ...), the second its parameter; the rest is the MCU's
// answer, given to every command the operation sends. The MCU's port is one end of a
// pseudo-terminal standing for "/dev/ttymxc1" below a private instrument root (see
// fuzz_mcupty.h); the MCU is played on the other end from a thread of this target. Nothing may
// crash, and a driver never takes an MCU that is still busy for a free one.
#include "fuzz_mcupty.h"
#include "hwdriverinterfacelaser.h"
#include "hwdriverinterfaceloss.h"
#include "hwdriverinterfacerevo1.h"
#include "mcuinterface.h"

#include <QBitArray>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace {

struct Optics
{
    McuPty line;
    Kvx410DriverCore *driver[3] = {};
    std::mutex lock;
    QByteArray answer;
};

// The MCU: every command line (ended by CR) is answered with the current answer.
void play(Optics *o)
{
    static const std::atomic<bool> never{false};
    servePtyLines(o->line.pty.masterDescriptor(), '\r', never, [o](const QByteArray &) {
        std::lock_guard<std::mutex> guard(o->lock);
        return o->answer;
    });
}

using Loss = HWDriverInterfaceLoss;
using Laser = HWDriverInterfaceLaser;
using Tier1 = HWDriverInterfaceRevo1;

using Operation = FuzzDriverOperation<Kvx410DriverCore>;

QBitArray bits(uint8_t p)
{
    QBitArray selection(4);
    for (int i = 0; i < 4; ++i)
        selection.setBit(i, p & (1 << i));
    return selection;
}

const Operation kOperations[] = {
    Operation::of<Loss>(0, [](Loss *d, uint8_t) { (void)d->getMcuTemperature(); }),
    Operation::of<Loss>(0, [](Loss *d, uint8_t) { (void)d->readAutoZero(); }),
    Operation::of<Loss>(0, [](Loss *d, uint8_t p) { d->setActiveWavelengths(bits(p)); }),
    Operation::of<Loss>(0, [](Loss *d, uint8_t p) { d->switchLaser(p & 1); }),
    Operation::of<Loss>(0, [](Loss *d, uint8_t) { d->recoverMcuSettings(); }),
    Operation::of<Loss>(0, [](Loss *d, uint8_t p) { d->initLaser(p, bits(p >> 4), p & 1); }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t) { (void)d->readActiveSerialLambda(); }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t) {
         QVector<int> values;
         d->readLaserMeasurement(values);
     }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t p) { d->switchLaser(p % 4 + 1, p & 0x80); }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t p) { d->switchSerialSequence(p & 1); }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t) { (void)d->getMcuTemperature(); }),
    Operation::of<Laser>(1, [](Laser *d, uint8_t p) { d->initLaser(p, bits(p >> 4), p & 1); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t) { (void)d->getMcuTemperature(); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t) { (void)d->getTmp75Temperature(); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t) { (void)d->isCommRxLevelAvailable(); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { (void)d->getAveragedLengthMeasurement(p % 101); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { d->setRange(p % 5); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { d->setDacThreshold(p * 16); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { d->selectPowerMeter(p % 3); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { d->setLaserMux(p % 4); }),
    Operation::of<Tier1>(2, [](Tier1 *d, uint8_t p) { d->setThresholdSource(p % 3); }),
};

Optics *setUp()
{
    static Optics optics;
    Optics *o = &optics;
    if (!o->line.setUp("fuzz_opticsmcu"))
        __builtin_trap();
    o->driver[0] = new Loss(QStringLiteral("HWDriverInterface.loss"));
    o->driver[1] = new Laser(QStringLiteral("HWDriverInterface.laser"));
    o->driver[2] = new Tier1(QStringLiteral("HWDriverInterface.revo1"));
    for (Kvx410DriverCore *driver : o->driver) {
        if (!driver->createMcuInterface(QStringLiteral("/var/tmp/initCommands.txt")) || !driver->mcuInterface())
            __builtin_trap();
        // An answer that never comes is waited for this long.
        driver->mcuInterface()->setResponseTimeoutMs(30);
        driver->mcuInterface()->close();
    }
    std::thread(play, o).detach();
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Optics *o = setUp();
    // The pseudo-terminal holds a few kilobytes; an MCU answer is one line of at most 4095 values.
    if (size < 3 || size > 4000)
        return 0;
    const Operation &operation = fuzzPickOperation(kOperations, data[0]);
    Kvx410DriverCore *driver = o->driver[operation.driver];
    McuInterface *mcu = driver->mcuInterface();
    // One driver at a time holds the MCU's port.
    for (Kvx410DriverCore *other : o->driver)
        if (other != driver && other->mcuInterface()->isOpen())
            other->mcuInterface()->close();
    if (!mcu->isOpen() && !mcu->open())
        __builtin_trap();
    {
        std::lock_guard<std::mutex> guard(o->lock);
        o->answer = QByteArray(reinterpret_cast<const char *>(data + 2), int(size - 2));
    }
    operation.run(driver, data[1]);
    // A measurement start is answered later, from the event loop.
    QElapsedTimer timer;
    timer.start();
    while (mcu->m_McuBusy && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (mcu->m_McuBusy)
        __builtin_trap(); // the MCU never became free again
    QVector<int> samples;
    driver->getFilteredMcuSamples(samples);
    {
        std::lock_guard<std::mutex> guard(o->lock);
        o->answer.clear();
    }
    // Whatever the line still holds belongs to this input.
    char rest[4096];
    while (::read(o->line.pty.masterDescriptor(), rest, sizeof rest) > 0) {
    }
    mcu->close();
    return 0;
}
