// Fuzz target: the BMP reader through the image front object.
#include "fuzz_common.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    if (size >= 26) {
        int32_t w, h;
        std::memcpy(&w, data + 18, 4);
        std::memcpy(&h, data + 22, 4);
        const uint64_t pixels = uint64_t(w < 0 ? -int64_t(w) : w) * uint64_t(h < 0 ? -int64_t(h) : h) * 4;
        if (pixels > kFuzzPixelLimit)
            return 0;
    }
    FuzzImagePtr image(CLSID_FiberImage);
    image->CreateFromStream(streamOfBytes(data, size));
    return 0;
}
