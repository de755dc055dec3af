// The record layer of every stored format: numbers in a fixed byte order, arrays, class ids,
// strings, variants and objects held by interface pointer, written to and read from an
// IStream. Every function returns 0 or throws an int32_t status: the stream's own failure
// status, 0x80030103 for a short write, 0x80004005 for a short read.
#pragma once

#include "runtime/bstr.h"
#include "ferrulix_export.h"
#include "runtime/guid.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"
#include "runtime/platformshims.h"
#include "runtime/records.h"
#include "runtime/stream.h"
#include "runtime/variant.h"

#include <cstdint>
#include <cstring>

class CEndian {
public:
    static bool IsLittleEndian() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }
    static bool IsBigEndian() { return !IsLittleEndian(); }
};

template <class T, bool little>
class CPersistEndian {
public:
    static bool OrdersAgree() { return CEndian::IsLittleEndian() == little; }

    static T Swap(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i) {
            unsigned char b = bytes[i];
            bytes[i] = bytes[sizeof(T) - 1 - i];
            bytes[sizeof(T) - 1 - i] = b;
        }
        T result;
        std::memcpy(static_cast<void*>(&result), bytes, sizeof(T));
        return result;
    }

    static int32_t _Write(IStream* stream, const T& value)
    {
        uint32_t written = 0;
        int32_t status = stream->Write(&value, sizeof(T), &written);
        if (status != 0)
            throw status;
        if (written != sizeof(T))
            throw E_STREAM_WRITEFAULT;
        return 0;
    }

    static int32_t _Read(IStream* stream, T& value)
    {
        uint32_t read = 0;
        int32_t status = stream->Read(&value, sizeof(T), &read);
        if (status != 0)
            throw status;
        if (read != sizeof(T))
            throw E_FAIL;
        return 0;
    }

    static int32_t _Write(IStream* stream, const T* items, uint32_t n)
    {
        const uint32_t bytes = static_cast<uint32_t>(n * sizeof(T));
        uint32_t written = 0;
        int32_t status = stream->Write(items, bytes, &written);
        if (status != 0 && bytes > 0)
            throw status;
        if (written != bytes)
            throw E_STREAM_WRITEFAULT;
        return 0;
    }

    static int32_t _Read(IStream* stream, T* items, uint32_t n)
    {
        const uint32_t bytes = static_cast<uint32_t>(n * sizeof(T));
        uint32_t read = 0;
        int32_t status = stream->Read(items, bytes, &read);
        if (status != 0 && bytes > 0)
            throw status;
        if (read != bytes)
            throw E_FAIL;
        return 0;
    }

    static int32_t Write(IStream* stream, const T& value)
    {
        if (OrdersAgree())
            return _Write(stream, value);
        T swapped = Swap(value);
        return _Write(stream, swapped);
    }

    static int32_t Read(IStream* stream, T& value)
    {
        if (OrdersAgree())
            return _Read(stream, value);
        T raw;
        _Read(stream, raw);
        value = Swap(raw);
        return 0;
    }

    static int32_t Write(IStream* stream, const T* items, uint32_t n)
    {
        if (sizeof(T) == 1 || OrdersAgree())
            return _Write(stream, items, n);
        for (uint32_t i = 0; i < n; ++i)
            Write(stream, items[i]);
        return 0;
    }

    static int32_t Read(IStream* stream, T* items, uint32_t n)
    {
        if (sizeof(T) == 1 || OrdersAgree())
            return _Read(stream, items, n);
        for (uint32_t i = 0; i < n; ++i)
            Read(stream, items[i]);
        return 0;
    }
};

// Number records and arrays, little-endian; specialised below for structures, strings,
// variants and objects.
template <class T>
class CPersistLittleEndian {
public:
    static int32_t Write(IStream* stream, const T& value) { return CPersistEndian<T, true>::Write(stream, value); }
    static int32_t Read(IStream* stream, T& value) { return CPersistEndian<T, true>::Read(stream, value); }
    static int32_t Write(IStream* stream, const T* items, uint32_t n) { return CPersistEndian<T, true>::Write(stream, items, n); }
    static int32_t Read(IStream* stream, T* items, uint32_t n) { return CPersistEndian<T, true>::Read(stream, items, n); }
    static uint32_t GetSize(const T&) { return sizeof(T); }
};

template <class T>
class CPersistBigEndian {
public:
    static int32_t Write(IStream* stream, const T& value) { return CPersistEndian<T, false>::Write(stream, value); }
    static int32_t Read(IStream* stream, T& value) { return CPersistEndian<T, false>::Read(stream, value); }
    static int32_t Write(IStream* stream, const T* items, uint32_t n) { return CPersistEndian<T, false>::Write(stream, items, n); }
    static int32_t Read(IStream* stream, T* items, uint32_t n) { return CPersistEndian<T, false>::Read(stream, items, n); }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<_GUID> {
public:
    static int32_t Write(IStream* stream, const _GUID& value);
    static int32_t Read(IStream* stream, _GUID& value);
    static uint32_t GetSize(const _GUID&) { return 16; }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<VPAEntry> {
public:
    static int32_t Write(IStream* stream, const VPAEntry& value);
    static int32_t Read(IStream* stream, VPAEntry& value);
    static int32_t Write(IStream* stream, const VPAEntry* items, uint32_t n);
    static int32_t Read(IStream* stream, VPAEntry* items, uint32_t n);
    static uint32_t GetSize(const VPAEntry&) { return 8; }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<tagBITMAP> {
public:
    // Writes a 32-bit 0 in place of the bits pointer.
    static int32_t Write(IStream* stream, const tagBITMAP& value);
    // The bits pointer comes back null.
    static int32_t Read(IStream* stream, tagBITMAP& value);
    static uint32_t GetSize(const tagBITMAP&) { return 24; }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<TMatrix> {
public:
    static int32_t Write(IStream* stream, const TMatrix& value);
    static int32_t Read(IStream* stream, TMatrix& value);
    static uint32_t GetSize(const TMatrix&) { return 32; }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<TCoordinateMap> {
public:
    static int32_t Write(IStream* stream, const TCoordinateMap& value);
    static int32_t Read(IStream* stream, TCoordinateMap& value);
    static uint32_t GetSize(const TCoordinateMap&) { return 48; }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<tagRECT> {
public:
    static int32_t Read(IStream* stream, tagRECT& value);
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<tagBITMAPFILEHEADER> {
public:
    static int32_t Read(IStream* stream, tagBITMAPFILEHEADER& value);
};

// The string record: a 32-bit count n, then n 16-bit units, each a byte zero-extended.
FERRULIX_EXPORT int32_t SysStringWrite(IStream* stream, BSTR s);
// Frees *s, then reads a string record; n = 0 leaves *s null. The count is bounded by the bytes
// the stream still holds.
FERRULIX_EXPORT int32_t SysStringRead(IStream* stream, BSTR* s);

template <>
class FERRULIX_EXPORT CPersistLittleEndian<BSTR> {
public:
    static int32_t Write(IStream* stream, const BSTR& value) { return SysStringWrite(stream, value); }
    static int32_t Read(IStream* stream, BSTR& value) { return SysStringRead(stream, &value); }
    static uint32_t GetSize(const BSTR& value)
    {
        uint32_t size = 0;
        SysStringSize(value, &size);
        return size;
    }
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<_bstr_t> {
public:
    static int32_t Write(IStream* stream, const _bstr_t& value) { return SysStringWrite(stream, static_cast<BSTR>(value)); }
    static int32_t Read(IStream* stream, _bstr_t& value);
    static uint32_t GetSize(const _bstr_t& value) { return 4 + 2 * value.length(); }
};

// The string record of older stream versions: a non-empty string is followed by one more unit.
class FERRULIX_EXPORT CPersistLittleEndian_bstr_t {
public:
    static int32_t Read(IStream* stream, _bstr_t& value);
};

typedef InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> PersistStreamInitPtr;

// The object record: the class id (CLSID_NULL for no object), then the object's own stream.
template <>
class FERRULIX_EXPORT CPersistLittleEndian<PersistStreamInitPtr> {
public:
    // Fails (throws) when the object cannot name its class or fails to save.
    static int32_t Write(IStream* stream, const PersistStreamInitPtr& value);
    // Fails (throws) for a class the registry does not create, for an object that fails to
    // load, and beyond a nesting depth of ObjectRecordDepthLimit.
    static int32_t Read(IStream* stream, PersistStreamInitPtr& value);
    static uint32_t GetSize(const PersistStreamInitPtr& value);

    static const int ObjectRecordDepthLimit = 32;
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<IUnknown*> {
public:
    static int32_t Write(IStream* stream, IUnknown* const& value);
    // value must be empty on entry; it receives the object's IPersistStreamInit with one
    // reference.
    static int32_t Read(IStream* stream, IUnknown*& value);
    static uint32_t GetSize(IUnknown* const& value);
};

// The variant record: type code, three reserved words, 8 value bytes, then the string record
// of a type-8 value or the object record of a type-13 value.
template <>
class FERRULIX_EXPORT CPersistLittleEndian<tagVARIANT> {
public:
    // 0x80004005, nothing written, for a type with the vector, array or by-reference flag.
    static int32_t Write(IStream* stream, const tagVARIANT& value);
    // The previous contents of value are not freed.
    static int32_t Read(IStream* stream, tagVARIANT& value);
    static uint32_t GetSize(const tagVARIANT& value);
};

template <>
class FERRULIX_EXPORT CPersistLittleEndian<_variant_t> {
public:
    static int32_t Write(IStream* stream, const _variant_t& value)
    {
        return CPersistLittleEndian<tagVARIANT>::Write(stream, value);
    }
    static int32_t Read(IStream* stream, _variant_t& value);
    static uint32_t GetSize(const _variant_t& value) { return CPersistLittleEndian<tagVARIANT>::GetSize(value); }
};

// The object record of an object held by a smart pointer to any persistable interface.
template <class P>
class CPersistLittleEndianSP {
public:
    static int32_t Write(IStream* stream, const P& value)
    {
        PersistStreamInitPtr persist(value);
        return CPersistLittleEndian<PersistStreamInitPtr>::Write(stream, persist);
    }
    static int32_t Read(IStream* stream, P& value)
    {
        PersistStreamInitPtr persist;
        CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, persist);
        value = persist;
        return 0;
    }
    static uint32_t GetSize(const P& value)
    {
        PersistStreamInitPtr persist(value);
        return CPersistLittleEndian<PersistStreamInitPtr>::GetSize(persist);
    }
};

namespace ferrulix {
// The bytes left between the stream's position and its end; false when the stream cannot tell.
FERRULIX_EXPORT bool StreamBytesLeft(IStream* stream, uint64_t* left);
}
