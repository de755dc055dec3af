// Fuzz target: the image stream loader (front header and typed image stream), then a save of
// whatever loaded.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    FuzzImagePtr image(CLSID_FiberImage);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(image);
    if (persist->Load(streamOfBytes(data, size)) == S_OK) {
        _ULARGE_INTEGER sizeMax;
        persist->GetSizeMax(&sizeMax);
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        persist->Save(out, 1);
    }
    return 0;
}
