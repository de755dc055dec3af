// Fuzz target: the bitmap stream loader ("bitm"), then the runs of every row, a count and a save
// of whatever loaded.
#include "binary/bitmap.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap(CLSID_FiberBitmap);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(bitmap);
    if (persist->Load(streamOfBytes(data, size)) == S_OK) {
        InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> region(bitmap);
        InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> process(bitmap);
        int32_t height = 0, count = 0;
        bitmap->get_Height(&height);
        for (int32_t y = 0; y < height; ++y) {
            SRun *begin, *end;
            region->GetRowRuns(y, &begin, &end);
        }
        process->get_Count(&count);
        _ULARGE_INTEGER sizeMax;
        persist->GetSizeMax(&sizeMax);
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        persist->Save(out, 1);
    }
    return 0;
}
