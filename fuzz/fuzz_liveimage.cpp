// The microscope's live-image segment as an image provider reads it: the input is what the
// segment holds (a netpbm header, then pixels; written by a measurement process of another
// version, half written, or not a picture at all). The header is read with the checks of
// LiveImageSegment::parseHeader; a picture read from a real shared-memory segment is either
// none or a whole one: its own header, and exactly the pixels that header names, inside the
// segment.
#include "fuzz_qt.h"
#include "liveimagesegment.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

void checkHeader(const QByteArray &bytes)
{
    int w = 0, h = 0, bpp = 0, length = 0;
    if (!LiveImageSegment::parseHeader(bytes, &w, &h, &bpp, &length))
        return;
    if (w < 1 || w > 640 || h < 1 || h > 480 || (bpp != 1 && bpp != 3) || length < 7 || length > bytes.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtSetUp("fuzz_liveimage");
    // One segment of this process for every input; it goes with the process.
    static LiveImageSegment writer(QStringLiteral("fuzz_liveimage-%1").arg(::getpid()));
    static const bool created = writer.create();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    checkHeader(bytes);
    checkHeader(bytes.left(LiveImageSegment::ProbeSize));
    if (!created)
        return 0;
    char *segment = static_cast<char *>(writer.memory().data());
    const int copied = qMin(int(size), writer.size());
    std::memset(segment, 0, size_t(writer.size()));
    // (an empty input may come without a buffer at all)
    if (copied > 0)
        std::memcpy(segment, data, size_t(copied));

    LiveImageSegment reader(writer.memory().key());
    const QByteArray picture = reader.readPicture();
    if (picture.isEmpty())
        return 0;
    int w = 0, h = 0, bpp = 0, length = 0;
    if (!LiveImageSegment::parseHeader(picture, &w, &h, &bpp, &length)
        || picture.size() != length + w * h * bpp || picture.size() > writer.size()
        || std::memcmp(picture.constData(), segment, size_t(picture.size())) != 0)
        __builtin_trap();
    return 0;
}
