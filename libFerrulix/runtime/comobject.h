// The object model: interface table entries, reference counting, the object root, the
// thread-model markers, the class-id binding and the most-derived wrapper CComObject<T>.
//
// An object class T derives from CComObjectRootEx<Model>, CComCoClass<T, &CLSID_...> (or from
// CComObjectRoot<T> directly) and then from its interfaces. It provides:
//   - a default constructor that sets up its members (the interface table stays untouched),
//   - InitializeInterfaces(), filling its table with PushUnknown, PushInterface and
//     PushEntryFunction,
//   - optionally FinalConstruct() -> int32_t and FinalRelease(),
//   - AddRef, Release and QueryInterface forwarding to InternalAddRef, InternalRelease and
//     InternalQueryInterface (FX_DECLARE_UNKNOWN does this),
//   - a static New() returning CComObject<T>* (FX_DECLARE_NEW does this).
// Objects are single-threaded: counts are plain integers whatever the marker says.
#pragma once

#include "ferrulix_export.h"
#include "runtime/guid.h"
#include "runtime/status.h"
#include "runtime/unknown.h"
#include "runtime/vectorfast.h"

#include <cstdint>

FERRULIX_EXPORT int32_t Error(const char* text, const _GUID& iid, int32_t status);

// Answers an interface id for the object (its root, as an untyped pointer); returns 0 when it
// stored an interface with one reference added.
typedef int32_t (*FX_ENTRY_FUNCTION)(void* object, const _GUID& iid, void** out, uint32_t word);

// One entry of an object's interface table. Owns nothing.
struct SEntry {
    const _GUID* m_pIid;
    void* m_pItf;
    FX_ENTRY_FUNCTION m_pFunc;
    uint32_t m_dwWord;

    SEntry() : m_pIid(nullptr), m_pItf(nullptr), m_pFunc(nullptr), m_dwWord(0) {}
    SEntry(const _GUID* iid, void* itf) : m_pIid(iid), m_pItf(itf), m_pFunc(nullptr), m_dwWord(0) {}
    SEntry(const _GUID* iid, FX_ENTRY_FUNCTION func, uint32_t word)
        : m_pIid(iid), m_pItf(nullptr), m_pFunc(func), m_dwWord(word) {}
};

template <class T>
class CReferenceCountImpl {
public:
    CReferenceCountImpl() : m_dwRef(0) {}
    virtual ~CReferenceCountImpl() {}

    uint32_t AddRef() { return ++m_dwRef; }
    // At 0 the object is destroyed through its virtual deleting destructor; the count returned
    // is the one taken before.
    uint32_t Release()
    {
        uint32_t count = --m_dwRef;
        if (count == 0)
            delete this;
        return count;
    }
    void SetCount(uint32_t n) { m_dwRef = n; }
    uint32_t GetCount() const { return m_dwRef; }

protected:
    uint32_t m_dwRef;
};

template <class T>
class CComObjectRoot : public CReferenceCountImpl<T> {
public:
    CComObjectRoot() {}
    ~CComObjectRoot() override {}

    uint32_t InternalAddRef() { return CReferenceCountImpl<T>::AddRef(); }
    uint32_t InternalRelease() { return CReferenceCountImpl<T>::Release(); }

    // Walks the table; ids are matched by address, never by value.
    int32_t InternalQueryInterface(const _GUID& iid, void** out)
    {
        *out = nullptr;
        for (int32_t i = 0; i < m_vEntries.size(); ++i) {
            const SEntry& entry = m_vEntries[i];
            if (entry.m_pIid != &iid)
                continue;
            if (entry.m_pItf) {
                *out = entry.m_pItf;
                // The most-derived AddRef: a contained part counts on its owner too.
                static_cast<T*>(this)->AddRef();
                return S_OK;
            }
            if (entry.m_pFunc) {
                if (entry.m_pFunc(static_cast<void*>(this), iid, out, entry.m_dwWord) == S_OK)
                    return S_OK;
            }
        }
        return E_NOINTERFACE;
    }
    int32_t _InternalQueryInterface(const _GUID& iid, void** out) { return InternalQueryInterface(iid, out); }

    // Makes part the object's identity, unless the table already starts with IID_IUnknown.
    void PushUnknown(IUnknown* part)
    {
        if (m_vEntries.size() > 0 && m_vEntries[0].m_pIid == &IID_IUnknown)
            return;
        m_vEntries.insert(0, SEntry(&IID_IUnknown, static_cast<void*>(part)));
    }
    void PushInterface(const _GUID& iid, void* part) { m_vEntries.push_back(SEntry(&iid, part)); }
    void PushEntryFunction(const _GUID& iid, FX_ENTRY_FUNCTION func, uint32_t word)
    {
        m_vEntries.push_back(SEntry(&iid, func, word));
    }

    int32_t FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    static int32_t Error(const char* text, const _GUID& iid, int32_t status)
    {
        return ::Error(text, iid, status);
    }

    // The object an entry function receives, back as the class.
    static T* FromEntryObject(void* object) { return static_cast<T*>(static_cast<CComObjectRoot<T>*>(object)); }

    const CVectorFast<SEntry, 256>& InterfaceTable() const { return m_vEntries; }

protected:
    CVectorFast<SEntry, 256> m_vEntries;
};

class CComSingleThreadModel {
};
class CComMultiThreadModel {
};

template <class ThreadModel>
class CComObjectRootEx : public ThreadModel {
};

template <class T, const _GUID* pclsid>
class CComCoClass : public CComObjectRoot<T> {
public:
    CComCoClass() {}
    ~CComCoClass() override {}
    static const _GUID& GetObjectCLSID() { return *pclsid; }
};

// The type that is actually allocated.
template <class T>
class CComObject : public T {
public:
    CComObject() {}
    ~CComObject() override
    {
        // References taken and dropped while the object is being dismantled must not destroy
        // it a second time.
        this->SetCount(1);
        this->FinalRelease();
    }

    static int32_t CreateInstance(CComObject<T>** out)
    {
        int32_t status = E_FAIL;
        *out = new CComObject<T>();
        if (!*out)
            return status;
        (*out)->InitializeInterfaces();
        status = (*out)->FinalConstruct();
        if (status != S_OK) {
            delete *out;
            *out = nullptr;
        }
        return status;
    }
};

// AddRef, Release and QueryInterface of an object class, forwarding to its root.
#define FX_DECLARE_UNKNOWN()                                                                       \
    uint32_t AddRef() override { return this->InternalAddRef(); }                                  \
    uint32_t Release() override { return this->InternalRelease(); }                                \
    int32_t QueryInterface(const _GUID& iid, void** out) override                                 \
    {                                                                                              \
        return this->InternalQueryInterface(iid, out);                                             \
    }

// The static New() of an object class: the new object with count 0, or null.
#define FX_DECLARE_NEW(T)                                                                          \
    static CComObject<T>* New()                                                                    \
    {                                                                                              \
        CComObject<T>* object = nullptr;                                                           \
        CComObject<T>::CreateInstance(&object);                                                    \
        return object;                                                                             \
    }
