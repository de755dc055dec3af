// InterfacePtr<I, &IID_I>: the smart interface pointer. It owns exactly one reference on what
// it holds. Construction from a class id creates through the registry; construction or
// assignment from an IUnknown or from a smart pointer of another type is always a
// QueryInterface for IID_I, never a cast. Nothing here throws, prints or returns a status: a
// failed creation or query leaves the pointer empty.
//
// I is normally an interface; it may also be an implementation class (filled only from a
// pointer to that class), in which case the second argument is the id of its main interface.
#pragma once

#include "runtime/guid.h"
#include "runtime/registry.h"
#include "runtime/unknown.h"

template <class I, const _GUID* piid>
class InterfacePtr {
public:
    typedef I Interface;
    static const _GUID& GetIID() { return *piid; }

    InterfacePtr() : m_pItf(nullptr), m_pIid(piid) { _Check(); }

    // Creates an object of that class (any copy of the id serves).
    explicit InterfacePtr(const _GUID& clsid) : m_pItf(nullptr), m_pIid(piid)
    {
        _Check();
        CoCreateInstance(clsid, *piid, reinterpret_cast<void**>(&m_pItf));
    }

    InterfacePtr(const IUnknown* unknown) : m_pItf(nullptr), m_pIid(piid)
    {
        _Check();
        _QueryInterface(const_cast<IUnknown*>(unknown));
    }

    InterfacePtr(I* itf) : m_pItf(itf), m_pIid(piid)
    {
        _Check();
        _AddRef();
    }

    // Disambiguates a literal null.
    InterfacePtr(decltype(nullptr)) : m_pItf(nullptr), m_pIid(piid) { _Check(); }

    InterfacePtr(const InterfacePtr& other) : m_pItf(other.m_pItf), m_pIid(piid)
    {
        _Check();
        _AddRef();
    }

    template <class J, const _GUID* pjid>
    InterfacePtr(const InterfacePtr<J, pjid>& other) : m_pItf(nullptr), m_pIid(piid)
    {
        _Check();
        _QueryInterface(static_cast<J*>(other));
    }

    ~InterfacePtr()
    {
        try {
            _Release();
        } catch (...) {
        }
    }

    void _Check() const {}

    void _AddRef()
    {
        _Check();
        if (m_pItf)
            m_pItf->AddRef();
    }

    void _Release()
    {
        _Check();
        if (m_pItf) {
            m_pItf->Release();
            m_pItf = nullptr;
        }
    }

    template <class J>
    void _QueryInterface(J* source)
    {
        _Release();
        if (source)
            source->QueryInterface(*piid, reinterpret_cast<void**>(&m_pItf));
    }

    // The new reference is added before the old one is released, so assigning what is
    // already held leaves the object alive.
    InterfacePtr& operator=(const I* itf)
    {
        _Check();
        I* old = m_pItf;
        m_pItf = const_cast<I*>(itf);
        _AddRef();
        if (old)
            old->Release();
        return *this;
    }

    InterfacePtr& operator=(const InterfacePtr& other) { return operator=(other.m_pItf); }

    // The new interface is obtained before the old one is released.
    template <class J, const _GUID* pjid>
    InterfacePtr& operator=(const InterfacePtr<J, pjid>& other)
    {
        _Check();
        I* old = m_pItf;
        m_pItf = nullptr;
        _QueryInterface(static_cast<J*>(other));
        if (old)
            old->Release();
        return *this;
    }

    // Any integer empties the pointer (callers pass 0).
    InterfacePtr& operator=(int)
    {
        _Check();
        _Release();
        return *this;
    }

    InterfacePtr& operator=(decltype(nullptr))
    {
        _Check();
        _Release();
        return *this;
    }

    explicit operator bool() const { return m_pItf != nullptr; }
    bool operator!() const
    {
        _Check();
        return m_pItf == nullptr;
    }
    I* operator->() const
    {
        _Check();
        return m_pItf;
    }
    operator I*() const
    {
        _Check();
        return m_pItf;
    }
    // Releases what is held and gives the slot to a method that writes a new interface.
    I** operator&()
    {
        _Check();
        _Release();
        return &m_pItf;
    }

private:
    I* m_pItf;
    const _GUID* m_pIid;
};
