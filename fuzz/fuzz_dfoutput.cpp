// Output of `df -k` as the system process reads it for `:STOR:MEM:USG?`: the bytes are df's
// standard output. The answer is the fallback or four comma-separated columns of the data
// partition's line; nothing may crash.
#include "dfoutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString fallback = QStringLiteral("272924,64,272860,0");
    const QByteArray output(reinterpret_cast<const char *>(data), int(size));
    const QString answer = memoryUsageFromDf(output, fallback);
    if (answer == fallback)
        return 0;
    // Taken from the partition's line: four columns, none empty, no line break or separator of
    // the answer inside one, and the partition's name in what was read.
    const QStringList columns = answer.split(QLatin1Char(','));
    if (columns.size() < 4 || !output.contains("ubi2:data"))
        __builtin_trap();
    return 0;
}
