// The record layer of the analysis library's object streams: a property bag, then a string
// record, a legacy string record, a variant record and an object record, read from outside
// bytes through a memory stream. Damaged input must fail cleanly (a thrown status), never
// crash or allocate without bound.
#include "runtime/filestream.h"
#include "runtime/persistendian.h"
#include "runtime/propertybag.h"

#include <cstdio>

namespace {

class Bag : public CPropertyBag {
public:
    int32_t QueryInterface(const _GUID&, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The registry's not-found lines are expected here.
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    InterfacePtr<IStream, &IID_IStream> stream(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
    stream->Write(data, static_cast<uint32_t>(size), nullptr);
    stream->Seek(CLARGE_INTEGER(0), 0, nullptr);
    try {
        Bag bag;
        bag.Load(stream);
        _bstr_t text;
        CPersistLittleEndian<_bstr_t>::Read(stream, text);
        CPersistLittleEndian_bstr_t::Read(stream, text);
        _variant_t value;
        CPersistLittleEndian<_variant_t>::Read(stream, value);
        PersistStreamInitPtr object;
        CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, object);
        // What was read must write back.
        InterfacePtr<IStream, &IID_IStream> out(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
        bag.Save(out);
        CPersistLittleEndian<_variant_t>::Write(out, value);
    } catch (int32_t) {
    }
    return 0;
}
