// The offset file of the instrument's clock (/var/tmp/clock/offset of the instrument root, which
// the date stand-in writes): the input is the file, put in place as the stand-in puts it (a new
// file renamed over the old one). Every program's time is the PC's moved by the seconds it holds:
// they are a plausible count (or 0), the same on a second read, a plain count is taken as it
// stands, and the instrument's time and a file's time on it stay valid dates.
#include "fuzz_qt.h"
#include "instrclock.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir &folder = fuzzRoot("fuzz_clockoffset", "var/tmp/clock");
    const QString path = folder.filePath(QStringLiteral("var/tmp/clock/offset"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    fuzzWriteFile(path + QStringLiteral(".new"), bytes);
    if (!QFile::remove(path) && QFile::exists(path))
        __builtin_trap();
    if (!QFile::rename(path + QStringLiteral(".new"), path))
        __builtin_trap();

    const long long offset = InstrumentClock::offsetSeconds();
    constexpr long long limit = 100000LL * 365 * 86400;
    if (offset <= -limit || offset >= limit || InstrumentClock::offsetSeconds() != offset)
        __builtin_trap();
    QByteArray line = bytes;
    if (line.endsWith('\n'))
        line.chop(1);
    bool plain = !line.isEmpty() && line.size() <= 15;
    for (int i = 0; i < line.size(); ++i)
        plain = plain && ((line.at(i) >= '0' && line.at(i) <= '9') || (i == 0 && line.at(i) == '-' && line.size() > 1));
    // A plain count is taken as it stands when it is a plausible one.
    if (plain && offset != (std::llabs(line.toLongLong()) < limit ? line.toLongLong() : 0))
        __builtin_trap();
    if (!InstrumentClock::now().isValid()
        || !InstrumentClock::fromOwnClock(QDateTime::fromSecsSinceEpoch(1700000000)).isValid())
        __builtin_trap();
    return 0;
}
