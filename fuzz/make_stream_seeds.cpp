// Writes seed image streams of the four pixel types into a folder (run once; the seeds are
// committed under fuzz/corpus/imagestream).
#include "fuzz_common.h"
#include "image/imagebase.h"

#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 1;
    const int types[] = {8, 16, 32, 1056};
    for (int type : types) {
        FuzzImagePtr image(CLSID_FiberImage);
        image->Create(5, 3, type == 8 ? 2 : 1, type, 1);
        BSTR text = SysAllocString("seed");
        image->put_Description(text);
        SysFreeString(text);
        InterfacePtr<IPortableNetworkGraphic, &IID_IPortableNetworkGraphic> png(image);
        png->PushtEXt("Key", "Value");
        StreamPtr data = streamOfBytes(reinterpret_cast<const uint8_t *>("abc"), 3);
        png->PushzbIn("Blob", data);
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit>(image)->Save(out, 1);
        const CVectorFast<unsigned char, 256> &bytes = static_cast<CMemoryStream *>(static_cast<IStream *>(out))->Buffer();
        std::ofstream(std::string(argv[1]) + "/seed_" + std::to_string(type) + ".bin", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.begin()), bytes.size());
    }
    return 0;
}
