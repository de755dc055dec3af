// Small helpers shared by the records of profiles, results and overlays: typed reads and
// writes, the two string forms, counts bounded by the bytes a stream still holds, the attached
// object record and the version test of a record header. Every helper throws the stream's
// status (or E_FAIL) as the persistence layer does.
#pragma once

#include "runtime/interfaceptr.h"
#include "runtime/persistendian.h"

#include <cstdint>
#include <initializer_list>
#include <sstream>

namespace records {

typedef InterfacePtr<IUnknown, &IID_IUnknown> UnknownPtr;

template <class T>
inline void Put(IStream* stream, const T& value)
{
    CPersistLittleEndian<T>::Write(stream, value);
}

template <class T>
inline T Get(IStream* stream)
{
    T value{};
    CPersistLittleEndian<T>::Read(stream, value);
    return value;
}

inline bool GetBool(IStream* stream) { return Get<uint8_t>(stream) != 0; }
inline void PutBool(IStream* stream, bool value) { Put<uint8_t>(stream, value ? 1 : 0); }

inline void PutString(IStream* stream, const _bstr_t& value) { CPersistLittleEndian<_bstr_t>::Write(stream, value); }

// The current string form, or the old one (one more unit after a non-empty string).
inline void GetString(IStream* stream, _bstr_t& value, bool oldForm)
{
    if (oldForm)
        CPersistLittleEndian_bstr_t::Read(stream, value);
    else
        CPersistLittleEndian<_bstr_t>::Read(stream, value);
}

inline uint64_t StringSize(const _bstr_t& value) { return 4 + 2 * uint64_t(value.length()); }

// A stored count of records that take at least minBytes each: refused when negative or when
// the stream cannot hold that many.
inline int32_t GetCount(IStream* stream, uint32_t minBytes)
{
    const int32_t n = Get<int32_t>(stream);
    if (n < 0)
        throw E_FAIL;
    uint64_t left = 0;
    if (ferrulix::StreamBytesLeft(stream, &left) && uint64_t(n) * minBytes > left)
        throw E_FAIL;
    return n;
}

// Magic and version of a record; false (nothing more read) for another magic or a version
// outside [1.0, newest].
inline bool GetHeader(IStream* stream, uint32_t magic, double newest, double* version)
{
    if (Get<uint32_t>(stream) != magic)
        return false;
    *version = Get<double>(stream);
    return *version >= 1.0 && *version <= newest;
}

// Versions are stored as doubles written from decimal literals: compare with a margin.
inline bool AtLeast(double version, double wanted) { return version >= wanted - 1e-9; }

// The attached object of profiles, criteria and zones: its class id and its own record, or
// sixteen zero bytes.
inline void PutObject(IStream* stream, const UnknownPtr& object)
{
    PersistStreamInitPtr persist(object);
    CPersistLittleEndian<PersistStreamInitPtr>::Write(stream, persist);
}

inline uint64_t ObjectSize(const UnknownPtr& object)
{
    PersistStreamInitPtr persist(object);
    uint64_t size = 16;
    if (persist) {
        _ULARGE_INTEGER max;
        max.QuadPart = 0;
        if (persist->GetSizeMax(&max) != S_OK)
            throw E_FAIL;
        size += max.QuadPart;
    }
    return size;
}

// Reads an attached object record. A null class id leaves object as it was; any other class
// must be one the registry creates and must load, else the record fails (its data has no
// length and could not be skipped).
inline void GetObject(IStream* stream, UnknownPtr& object)
{
    PersistStreamInitPtr persist;
    CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, persist);
    if (persist)
        object = UnknownPtr(persist);
}

// The object records of the results, whose Save takes the caller's dirty flag: the class id and
// the object's own record, or the null class id.
inline void PutObjectRecord(IStream* stream, IUnknown* object, int32_t clearDirty)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    if (!persist) {
        Put(stream, CLSID_NULL);
        return;
    }
    _GUID clsid;
    if (persist->GetClassID(&clsid) != S_OK)
        throw E_FAIL;
    Put(stream, clsid);
    if (persist->Save(stream, clearDirty) != S_OK)
        throw E_FAIL;
}

inline uint64_t ObjectRecordSize(IUnknown* object)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    if (!persist)
        return 16;
    _ULARGE_INTEGER size;
    if (persist->GetSizeMax(&size) != S_OK)
        throw E_FAIL;
    return 16 + size.QuadPart;
}

// An object stored without its class id (its slot fixes the class).
inline uint64_t OwnSize(IUnknown* object)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    _ULARGE_INTEGER size;
    if (!persist || persist->GetSizeMax(&size) != S_OK)
        throw E_FAIL;
    return size.QuadPart;
}

inline void PutOwn(IStream* stream, IUnknown* object, int32_t clearDirty)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    if (!persist || persist->Save(stream, clearDirty) != S_OK)
        throw E_FAIL;
}

// An object record whose class must be one of those the slot holds; null for the null class id.
// Any other class, or a record that does not load, fails the whole load: the record's data has
// no length, so the stream could not be read on.
inline UnknownPtr GetObjectOf(IStream* stream, std::initializer_list<const _GUID*> allowed)
{
    const _GUID clsid = Get<_GUID>(stream);
    if (clsid == CLSID_NULL)
        return UnknownPtr();
    bool known = false;
    for (const _GUID* id : allowed)
        known = known || clsid == *id;
    if (!known)
        throw E_FAIL;
    PersistStreamInitPtr persist(clsid);
    if (!persist || persist->Load(stream) != S_OK)
        throw E_FAIL;
    return UnknownPtr(persist);
}

// The IPersist/IPersistStreamInit answers every record gives alike.
inline int32_t ClassIdOut(_GUID* clsid, const _GUID& id)
{
    *clsid = id;
    return S_OK;
}

inline int32_t DirtyStatus(bool dirty) { return dirty ? S_OK : S_FALSE; }

// InitNew: once only, as a second call on a live record fails.
inline int32_t InitOnce(bool& initialised)
{
    if (initialised)
        return E_FAIL;
    initialised = true;
    return S_OK;
}

// Entry function of an interface table that hands the query on to an aggregated member:
// no interface while the member is null.
template <class T, class Member, Member T::*member>
int32_t QueryMember(void* object, const _GUID& iid, void** out, uint32_t)
{
    try {
        T* self = T::FromEntryObject(object);
        if (!(self->*member))
            return E_NOINTERFACE;
        return (self->*member)->QueryInterface(iid, out);
    } catch (...) {
        return E_FAIL;
    }
}

// The BSTR form of a record's XML: what *text held is freed, write fills a string stream and
// *text gets what it wrote (also after a failing write); the writer's status.
template <class Write>
int32_t XmlIntoText(BSTR* text, Write write)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        std::ostringstream out;
        const int32_t status = write(out);
        *text = SysAllocString(out.str().c_str());
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

// A getter's answer for an interface member: null and emptyStatus while the member is empty,
// else the member queried for iid into *out.
template <class Ptr, class Itf>
int32_t HandOut(const Ptr& member, const _GUID& iid, Itf** out, int32_t emptyStatus)
{
    *out = nullptr;
    if (!member)
        return emptyStatus;
    return member->QueryInterface(iid, reinterpret_cast<void**>(out));
}

// A text getter's answer: what *out held is freed and *out gets a copy of text (null for an
// empty text is the copy's own rule).
inline int32_t TextOut(const _bstr_t& text, BSTR* out)
{
    try {
        SysFreeString(*out);
        *out = text.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace records
