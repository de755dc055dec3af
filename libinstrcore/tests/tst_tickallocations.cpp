#include "instrclock.h"
#include "kerneldrvsimcontrol.h"
#include "mpoplatformdriver.h"
#include "tempinstrumentroot.h"

#include <QTest>

#include <cstddef>

// What the reads of every measurement tick cost in allocations once nothing they read has
// changed: the instrument clock's offset (a time stamp per tick) and the MPO driver's busy line
// (read before every MCU command, one request to the simulated node). Allocations are counted on this thread by the
// program's own malloc below; with a sanitizer, which brings its own, the counts are skipped.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef COUNTS_ALLOCATIONS
#define COUNTS_ALLOCATIONS 1
#endif

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

template <typename Work>
long allocationsOf(Work work)
{
    t_allocations = 0;
    t_counting = true;
    work();
    t_counting = false;
    return t_allocations;
}
} // namespace

#if COUNTS_ALLOCATIONS
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *data, std::size_t size);
void __libc_free(void *data);

void *malloc(std::size_t size)
{
    if (t_counting)
        ++t_allocations;
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    if (t_counting)
        ++t_allocations;
    return __libc_calloc(count, size);
}

void *realloc(void *data, std::size_t size)
{
    if (t_counting)
        ++t_allocations;
    return __libc_realloc(data, size);
}

void free(void *data)
{
    __libc_free(data);
}
}
#endif

class tst_TickAllocations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void clockOffset_unchangedFileCostsNoAllocation_data();
    void clockOffset_unchangedFileCostsNoAllocation();
    void busyLine_readCostsNoAllocation();
};

void tst_TickAllocations::init()
{
    if (!COUNTS_ALLOCATIONS)
        QSKIP("the sanitizer's allocator is not counted");
    QVERIFY(allocationsOf([] { QByteArray bytes(100, 'x'); }) >= 1); // the counting itself
}

void tst_TickAllocations::clockOffset_unchangedFileCostsNoAllocation_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no offset file
    QTest::addColumn<long long>("offset");
    QTest::newRow("offset file") << QByteArray("3600\n") << 3600LL;
    QTest::newRow("no offset file") << QByteArray() << 0LL;
}

void tst_TickAllocations::clockOffset_unchangedFileCostsNoAllocation()
{
    QFETCH(QByteArray, content);
    QFETCH(long long, offset);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/var/tmp/clock"));
    if (!content.isEmpty())
        QVERIFY(root.writeFile(InstrumentClock::OffsetFile, content));
    QCOMPARE(InstrumentClock::offsetSeconds(), offset);
    long long read = 0;
    QCOMPARE(allocationsOf([&read] {
                 for (int i = 0; i < 100; ++i)
                     read += InstrumentClock::offsetSeconds();
             }),
             0L);
    QCOMPARE(read, 100 * offset);
    // a file written since is read again, and another root is followed
    QVERIFY(root.writeFile(InstrumentClock::OffsetFile, "-60\n"));
    QCOMPARE(InstrumentClock::offsetSeconds(), -60LL);
    {
        TempInstrumentRoot other;
        QVERIFY(other.writeFile(InstrumentClock::OffsetFile, "7\n"));
        QCOMPARE(InstrumentClock::offsetSeconds(), 7LL);
    }
    QCOMPARE(InstrumentClock::offsetSeconds(), -60LL);
}

void tst_TickAllocations::busyLine_readCostsNoAllocation()
{
    TempInstrumentRoot root;
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    MpoPlatformDriver driver(QStringLiteral("/dev/mtv410_drv"));
    QVERIFY(driver.open());
    quint8 busy = 9;
    QVERIFY(driver.readBusyLine(busy));
    QCOMPARE(busy, quint8(0));
    int reads = 0;
    QCOMPARE(allocationsOf([&] {
                 for (int i = 0; i < 100; ++i)
                     reads += driver.readBusyLine(busy) && busy == 0 ? 1 : 0;
             }),
             0L);
    QCOMPARE(reads, 100);
    // what the driver holds is still what is read
    QCOMPARE(KernelDriverSimulator::control(QStringLiteral("mtv410_drv set busy 1")), QStringLiteral("OK"));
    QVERIFY(driver.readBusyLine(busy));
    QCOMPARE(busy, quint8(1));
}

QTEST_GUILESS_MAIN(tst_TickAllocations)
#include "tst_tickallocations.moc"
