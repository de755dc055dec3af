// Fuzz target: the PNG reader through the image front object, and the text and private-data
// readers. Under libFuzzer a custom mutator keeps most inputs well-framed PNG files (correct
// CRCs, deflated image data), so that mutations reach the decoder.
#include "fuzz_common.h"

// Largest image the target decodes (256 x 256 pixels).
constexpr uint64_t kPngPixelLimit = 1u << 16;

#ifdef INSTR_LIBFUZZER
#include "png_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return pngmutator::Mutate(data, size, maxSize, seed, LLVMFuzzerMutate);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    // Files that declare large images only exercise the allocator, and decoding and writing
    // them again takes the target down to a few executions a second.
    if (size >= 24) {
        const uint64_t w = (uint64_t(data[16]) << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
        const uint64_t h = (uint64_t(data[20]) << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
        if (w * h > kPngPixelLimit)
            return 0;
    }
    FuzzImagePtr image(CLSID_FiberImage);
    image->CreateFromStream(streamOfBytes(data, size));
    InterfacePtr<IPortableNetworkGraphicEx, &IID_IPortableNetworkGraphicEx> png(image);
    if (png) {
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        png->SaveToPng(out);
    }
    return 0;
}
