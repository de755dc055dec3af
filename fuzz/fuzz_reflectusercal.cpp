// The return-loss meter's user calibration file as the program reads it at start: any bytes.
// Nothing may crash; the file yields four powers, each a finite number (0 where unreadable), and
// a user calibration only when its second word is "true", its four powers are numbers and it is
// no longer than a file of a few lines.
#include "fuzz_qt.h"
#include "measreflect.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (fuzzQtSetUp("fuzz_reflectusercal"), true);
    (void)ready;
    const QByteArray text = size ? QByteArray(reinterpret_cast<const char *>(data), int(size)) : QByteArray();
    const MeasReflect::UserCalContents contents = MeasReflect::parseUserCalFile(text);
    if (contents.values.size() != 4)
        __builtin_trap();
    for (double v : contents.values) {
        if (!std::isfinite(v))
            __builtin_trap();
    }
    const QList<QByteArray> words = text.simplified().split(' ');
    if (contents.available && (text.size() > 4096 || words.value(1) != "true"))
        __builtin_trap();
    return 0;
}
