#include "runtime/persistendian.h"

#include "runtime/registry.h"

#include <new>
#include <vector>

namespace {

template <class T>
int32_t put(IStream* stream, const T& value)
{
    return CPersistEndian<T, true>::Write(stream, value);
}

template <class T>
int32_t get(IStream* stream, T& value)
{
    return CPersistEndian<T, true>::Read(stream, value);
}

void skip(IStream* stream, uint32_t n)
{
    unsigned char bytes[8];
    CPersistEndian<unsigned char, true>::Read(stream, bytes, n);
}

void zeros(IStream* stream, uint32_t n)
{
    static const unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    CPersistEndian<unsigned char, true>::Write(stream, bytes, n);
}

// Nesting depth of object records being read (the library is single-threaded per object; the
// counter is per thread all the same).
thread_local int objectRecordDepth = 0;

struct DepthGuard {
    DepthGuard()
    {
        if (objectRecordDepth >= CPersistLittleEndian<PersistStreamInitPtr>::ObjectRecordDepthLimit)
            throw E_FAIL;
        ++objectRecordDepth;
    }
    ~DepthGuard() { --objectRecordDepth; }
};

} // namespace

bool ferrulix::StreamBytesLeft(IStream* stream, uint64_t* left)
{
    _ULARGE_INTEGER here, end;
    _LARGE_INTEGER zero;
    zero.QuadPart = 0;
    if (stream->Seek(zero, 1, &here) != 0)
        return false;
    if (stream->Seek(zero, 2, &end) != 0)
        return false;
    _LARGE_INTEGER back;
    back.QuadPart = static_cast<int64_t>(here.QuadPart);
    _ULARGE_INTEGER again;
    if (stream->Seek(back, 0, &again) != 0 || again.QuadPart != here.QuadPart)
        throw E_FAIL;
    *left = end.QuadPart > here.QuadPart ? end.QuadPart - here.QuadPart : 0;
    return true;
}

int32_t CPersistLittleEndian<_GUID>::Write(IStream* stream, const _GUID& value)
{
    put(stream, value.Data1);
    put(stream, value.Data2);
    put(stream, value.Data3);
    CPersistEndian<unsigned char, true>::Write(stream, value.Data4, 8);
    return 0;
}

int32_t CPersistLittleEndian<_GUID>::Read(IStream* stream, _GUID& value)
{
    get(stream, value.Data1);
    get(stream, value.Data2);
    get(stream, value.Data3);
    CPersistEndian<unsigned char, true>::Read(stream, value.Data4, 8);
    return 0;
}

int32_t CPersistLittleEndian<VPAEntry>::Write(IStream* stream, const VPAEntry& value)
{
    put(stream, value.x);
    put(stream, value.y);
    return 0;
}

int32_t CPersistLittleEndian<VPAEntry>::Read(IStream* stream, VPAEntry& value)
{
    get(stream, value.x);
    get(stream, value.y);
    return 0;
}

int32_t CPersistLittleEndian<VPAEntry>::Write(IStream* stream, const VPAEntry* items, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        Write(stream, items[i]);
    return 0;
}

int32_t CPersistLittleEndian<VPAEntry>::Read(IStream* stream, VPAEntry* items, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        Read(stream, items[i]);
    return 0;
}

int32_t CPersistLittleEndian<tagBITMAP>::Write(IStream* stream, const tagBITMAP& value)
{
    put(stream, value.bmType);
    put(stream, value.bmWidth);
    put(stream, value.bmHeight);
    put(stream, value.bmWidthBytes);
    put(stream, value.bmPlanes);
    put(stream, value.bmBitsPixel);
    put(stream, uint32_t(0));
    return 0;
}

int32_t CPersistLittleEndian<tagBITMAP>::Read(IStream* stream, tagBITMAP& value)
{
    get(stream, value.bmType);
    get(stream, value.bmWidth);
    get(stream, value.bmHeight);
    get(stream, value.bmWidthBytes);
    get(stream, value.bmPlanes);
    get(stream, value.bmBitsPixel);
    uint32_t bits = 0;
    get(stream, bits);
    value.bmBits = nullptr;
    return 0;
}

int32_t CPersistLittleEndian<TMatrix>::Write(IStream* stream, const TMatrix& value)
{
    put(stream, value.a);
    put(stream, value.b);
    put(stream, value.c);
    put(stream, value.d);
    return 0;
}

int32_t CPersistLittleEndian<TMatrix>::Read(IStream* stream, TMatrix& value)
{
    get(stream, value.a);
    get(stream, value.b);
    get(stream, value.c);
    get(stream, value.d);
    return 0;
}

int32_t CPersistLittleEndian<TCoordinateMap>::Write(IStream* stream, const TCoordinateMap& value)
{
    put(stream, value.x0);
    put(stream, value.y0);
    return CPersistLittleEndian<TMatrix>::Write(stream, value.m);
}

int32_t CPersistLittleEndian<TCoordinateMap>::Read(IStream* stream, TCoordinateMap& value)
{
    get(stream, value.x0);
    get(stream, value.y0);
    return CPersistLittleEndian<TMatrix>::Read(stream, value.m);
}

int32_t CPersistLittleEndian<tagRECT>::Read(IStream* stream, tagRECT& value)
{
    get(stream, value.left);
    get(stream, value.top);
    get(stream, value.right);
    get(stream, value.bottom);
    return 0;
}

int32_t CPersistLittleEndian<tagBITMAPFILEHEADER>::Read(IStream* stream, tagBITMAPFILEHEADER& value)
{
    get(stream, value.bfType);
    get(stream, value.bfSize);
    get(stream, value.bfReserved1);
    get(stream, value.bfReserved2);
    get(stream, value.bfOffBits);
    return 0;
}

int32_t SysStringWrite(IStream* stream, BSTR s)
{
    const uint32_t n = SysStringLen(s);
    put(stream, n);
    if (n == 0)
        return 0;
    std::vector<int16_t> units(n);
    for (uint32_t i = 0; i < n; ++i)
        units[i] = static_cast<int16_t>(static_cast<unsigned char>((*s)[i]));
    return CPersistEndian<int16_t, true>::Write(stream, units.data(), n);
}

int32_t SysStringRead(IStream* stream, BSTR* s)
{
    SysFreeString(*s);
    *s = nullptr;
    uint32_t n = 0;
    get(stream, n);
    if (n == 0)
        return 0;
    // A damaged count must not allocate more than the stream can deliver.
    uint64_t left = 0;
    if (ferrulix::StreamBytesLeft(stream, &left)) {
        if (static_cast<uint64_t>(n) * 2 > left)
            throw E_FAIL;
    } else if (n > (1u << 24)) {
        throw E_FAIL;
    }
    std::vector<int16_t> units;
    std::string text;
    try {
        units.resize(n);
        text.reserve(n);
    } catch (const std::bad_alloc&) {
        throw E_FAIL;
    }
    CPersistEndian<int16_t, true>::Read(stream, units.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
        char c = static_cast<char>(units[i] & 0xFF);
        if (c == '\0')
            break;
        text += c;
    }
    *s = SysAllocString(text.c_str());
    return 0;
}

int32_t CPersistLittleEndian<_bstr_t>::Read(IStream* stream, _bstr_t& value)
{
    BSTR s = nullptr;
    SysStringRead(stream, &s);
    value.Attach(s);
    return 0;
}

int32_t CPersistLittleEndian_bstr_t::Read(IStream* stream, _bstr_t& value)
{
    CPersistLittleEndian<_bstr_t>::Read(stream, value);
    if (value.length() > 0) {
        int16_t terminator = 0;
        get(stream, terminator);
    }
    return 0;
}

int32_t CPersistLittleEndian<PersistStreamInitPtr>::Write(IStream* stream, const PersistStreamInitPtr& value)
{
    if (!value)
        return CPersistLittleEndian<_GUID>::Write(stream, CLSID_NULL);
    _GUID clsid = CLSID_NULL;
    int32_t status = value->GetClassID(&clsid);
    if (status != 0)
        throw status;
    CPersistLittleEndian<_GUID>::Write(stream, clsid);
    status = value->Save(stream, 0);
    if (status != 0)
        throw status;
    return 0;
}

int32_t CPersistLittleEndian<PersistStreamInitPtr>::Read(IStream* stream, PersistStreamInitPtr& value)
{
    value = 0;
    DepthGuard depth;
    _GUID clsid = CLSID_NULL;
    CPersistLittleEndian<_GUID>::Read(stream, clsid);
    if (clsid == CLSID_NULL)
        return 0;
    // An object of a class that cannot be created leaves its body unread: the stream is out
    // of step from here on, so the record fails.
    value = PersistStreamInitPtr(clsid);
    if (!value)
        throw E_FAIL;
    int32_t status = value->Load(stream);
    if (status != 0) {
        value = 0;
        throw status;
    }
    return 0;
}

uint32_t CPersistLittleEndian<PersistStreamInitPtr>::GetSize(const PersistStreamInitPtr& value)
{
    uint32_t size = 16;
    if (value) {
        _ULARGE_INTEGER max;
        max.QuadPart = 0;
        value->GetSizeMax(&max);
        size += max.u.LowPart;
    }
    return size;
}

int32_t CPersistLittleEndian<IUnknown*>::Write(IStream* stream, IUnknown* const& value)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(value));
    return CPersistLittleEndian<PersistStreamInitPtr>::Write(stream, persist);
}

int32_t CPersistLittleEndian<IUnknown*>::Read(IStream* stream, IUnknown*& value)
{
    PersistStreamInitPtr persist;
    CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, persist);
    IPersistStreamInit* p = persist;
    if (p)
        p->AddRef();
    value = p;
    return 0;
}

uint32_t CPersistLittleEndian<IUnknown*>::GetSize(IUnknown* const& value)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(value));
    return CPersistLittleEndian<PersistStreamInitPtr>::GetSize(persist);
}

int32_t CPersistLittleEndian<tagVARIANT>::Write(IStream* stream, const tagVARIANT& value)
{
    if (value.vt & (VT_VECTOR | VT_ARRAY | VT_BYREF))
        return E_FAIL;
    put(stream, value.vt);
    put(stream, value.wReserved1);
    put(stream, value.wReserved2);
    put(stream, value.wReserved3);
    switch (value.vt) {
    case VT_I2: case VT_BOOL: case VT_UI2:
        put(stream, value.uiVal);
        zeros(stream, 6);
        break;
    case VT_I4: case VT_R4: case VT_UI4: case VT_INT: case VT_UINT:
        put(stream, value.ulVal);
        zeros(stream, 4);
        break;
    case VT_R8: case VT_I8: case VT_UI8:
        put(stream, value.ullVal);
        break;
    case VT_I1: case VT_UI1:
        put(stream, value.bVal);
        zeros(stream, 7);
        break;
    default:
        zeros(stream, 8);
        break;
    }
    if (value.vt == VT_BSTR)
        SysStringWrite(stream, value.bstrVal);
    else if (value.vt == VT_UNKNOWN)
        CPersistLittleEndian<IUnknown*>::Write(stream, value.punkVal);
    return 0;
}

int32_t CPersistLittleEndian<tagVARIANT>::Read(IStream* stream, tagVARIANT& value)
{
    get(stream, value.vt);
    get(stream, value.wReserved1);
    get(stream, value.wReserved2);
    get(stream, value.wReserved3);
    switch (value.vt) {
    case VT_I2: case VT_BOOL: case VT_UI2:
        get(stream, value.uiVal);
        skip(stream, 6);
        break;
    case VT_I4: case VT_R4: case VT_UI4: case VT_INT: case VT_UINT:
        get(stream, value.ulVal);
        skip(stream, 4);
        break;
    case VT_R8: case VT_I8: case VT_UI8:
        get(stream, value.ullVal);
        break;
    case VT_I1: case VT_UI1:
        get(stream, value.bVal);
        skip(stream, 7);
        break;
    case VT_EMPTY: case VT_BSTR: case VT_UNKNOWN:
        skip(stream, 8);
        break;
    default:
        skip(stream, 8);
        value.vt = VT_EMPTY;
        break;
    }
    if (value.vt == VT_BSTR) {
        value.bstrVal = nullptr;
        SysStringRead(stream, &value.bstrVal);
    } else if (value.vt == VT_UNKNOWN) {
        value.punkVal = nullptr;
        CPersistLittleEndian<IUnknown*>::Read(stream, value.punkVal);
    }
    return 0;
}

uint32_t CPersistLittleEndian<tagVARIANT>::GetSize(const tagVARIANT& value)
{
    uint32_t size = 16;
    if (value.vt == VT_BSTR)
        size += 4 + 2 * SysStringLen(value.bstrVal);
    else if (value.vt == VT_UNKNOWN)
        size += CPersistLittleEndian<IUnknown*>::GetSize(value.punkVal);
    return size;
}

int32_t CPersistLittleEndian<_variant_t>::Read(IStream* stream, _variant_t& value)
{
    tagVARIANT fresh;
    fresh.wReserved1 = fresh.wReserved2 = fresh.wReserved3 = 0;
    VariantInit(&fresh);
    try {
        CPersistLittleEndian<tagVARIANT>::Read(stream, fresh);
    } catch (...) {
        // A record interrupted after its type code was read: drop what it already holds.
        if (fresh.vt != VT_BSTR && fresh.vt != VT_UNKNOWN)
            fresh.vt = VT_EMPTY;
        VariantClear(&fresh);
        throw;
    }
    value.Attach(fresh);
    return 0;
}
