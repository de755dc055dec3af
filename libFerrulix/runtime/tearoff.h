// CComTearOffObjectEx<T>: a part of another object. Owner and part are one object to every
// client: the part's QueryInterface goes to the owner, and every reference a client takes on
// the part counts on the owner as well. The first reference, held by the owner itself, counts
// on the part alone, so an owner never keeps itself alive through its part.
//
// A class T that can be a part derives from CComObjectRoot<T> and IContainedObject, lists
// IID_IContainedObject in its table, answers ContainedQueryInterface from its own table
// (FX_DECLARE_CONTAINED) and has a static New(IUnknown* owner, IContainedObject** out)
// (FX_DECLARE_NEW_CONTAINED).
#pragma once

#include "runtime/comobject.h"
#include "runtime/unknown.h"

template <class T>
class CComTearOffObjectEx : public T {
public:
    CComTearOffObjectEx() : m_pOwner(nullptr) {}
    ~CComTearOffObjectEx() override
    {
        this->SetCount(1);
        this->FinalRelease();
    }

    static int32_t CreateInstance(IUnknown* owner, CComTearOffObjectEx<T>** out)
    {
        CComTearOffObjectEx<T>* part = new CComTearOffObjectEx<T>();
        part->m_pOwner = owner;
        *out = part;
        if (!part)
            return E_FAIL;
        part->InitializeInterfaces();
        int32_t status = part->FinalConstruct();
        if (status != S_OK) {
            delete part;
            *out = nullptr;
            return status;
        }
        part->InternalAddRef();
        return S_OK;
    }

    uint32_t AddRef() override
    {
        m_pOwner->AddRef();
        return this->InternalAddRef();
    }

    uint32_t Release() override
    {
        IUnknown* owner = m_pOwner;
        uint32_t count = this->InternalRelease();
        if (count != 0)
            owner->Release();
        return count;
    }

    int32_t QueryInterface(const _GUID& iid, void** out) override { return m_pOwner->QueryInterface(iid, out); }

    IUnknown* Owner() const { return m_pOwner; }

private:
    IUnknown* m_pOwner;
};

// ContainedQueryInterface of a class that can be a part: its own table, exceptions turned into
// E_FAIL.
#define FX_DECLARE_CONTAINED()                                                                     \
    int32_t ContainedQueryInterface(const _GUID& iid, void** out) override                        \
    {                                                                                              \
        try {                                                                                      \
            return this->_InternalQueryInterface(iid, out);                                        \
        } catch (...) {                                                                            \
            return E_FAIL;                                                                         \
        }                                                                                          \
    }

// The static New of a class that can be a part: the part's IContainedObject, carrying its
// first reference, or null.
#define FX_DECLARE_NEW_CONTAINED(T)                                                                \
    static int32_t New(IUnknown* owner, IContainedObject** out)                                    \
    {                                                                                              \
        try {                                                                                      \
            CComTearOffObjectEx<T>* part = nullptr;                                                \
            int32_t status = CComTearOffObjectEx<T>::CreateInstance(owner, &part);                 \
            *out = part ? static_cast<IContainedObject*>(part) : nullptr;                          \
            return status;                                                                         \
        } catch (...) {                                                                            \
            return E_FAIL;                                                                         \
        }                                                                                          \
    }
