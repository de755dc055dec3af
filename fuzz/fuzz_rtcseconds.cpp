// The RTC's since_epoch attribute as the system process's standby reads it (on the simulated
// instrument a plain file of the root, written by the date and hwclock stand-ins): the input is
// the file. Read from the open file and again after seeking back, as the standby reads it on
// every wake-up, it gives the same seconds, a count in range or 0; a plain count in range is
// read as it stands, and the standby's differences of two readings cannot overflow.
#include "fuzz_qt.h"
#include "sysfs.h"

#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzFolder("fuzz_rtcseconds");
    const QString path = folder.filePath(QStringLiteral("since_epoch"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    fuzzWriteFile(path, bytes);
    QFile rtc(path);
    if (!rtc.open(QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered))
        __builtin_trap();
    const qint64 first = Sysfs::rtcSeconds(rtc);
    const qint64 again = Sysfs::rtcSeconds(rtc);
    if (first != again || first < 0 || first > Sysfs::RtcSecondsLimit)
        __builtin_trap();
    // The difference of a reading to the earliest and the latest time the RTC can hold.
    volatile qint64 spans[] = {first - 0, Sysfs::RtcSecondsLimit - first, first - Sysfs::RtcSecondsLimit};
    (void)spans;
    // "<digits>" with a line feed or without: the number itself.
    QByteArray line = bytes;
    if (line.endsWith('\n'))
        line.chop(1);
    bool plain = !line.isEmpty() && line.size() <= 12;
    for (const char c : line)
        plain = plain && c >= '0' && c <= '9';
    if (plain && first != line.toLongLong())
        __builtin_trap();
    return 0;
}
