// CPersistStreamInitEx<T, &CLSID>: the shared IPersistStreamInitEx of classes that store
// themselves through two member functions of their own:
//   int32_t T::PersistStreamInitLoad(IStream*)  and  int32_t T::PersistStreamInitSave(IStream*),
// each returning 0 or a failure status, or letting a thrown status escape. It keeps the
// initialised and dirty flags and turns exceptions into 0x80004005.
#pragma once

#include "runtime/persist.h"
#include "runtime/status.h"

template <class T, const _GUID* pclsid>
class CPersistStreamInitEx : public IPersistStreamInitEx {
public:
    CPersistStreamInitEx() : m_bInitialized(false), m_bDirty(false) {}

    int32_t GetClassID(_GUID* clsid) override
    {
        *clsid = *pclsid;
        return S_OK;
    }

    int32_t IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }

    // Refused once the object is initialised.
    int32_t Load(IStream* stream) override
    {
        if (m_bInitialized)
            return E_FAIL;
        return ReLoad(stream);
    }

    int32_t ReLoad(IStream* stream) override
    {
        int32_t status;
        try {
            status = static_cast<T*>(this)->PersistStreamInitLoad(stream);
        } catch (...) {
            return E_FAIL;
        }
        if (status != S_OK)
            return status;
        m_bInitialized = true;
        m_bDirty = false;
        return S_OK;
    }

    int32_t Save(IStream* stream, int32_t clearDirty) override
    {
        int32_t status;
        try {
            status = static_cast<T*>(this)->PersistStreamInitSave(stream);
        } catch (...) {
            return E_FAIL;
        }
        if (status != S_OK)
            return status;
        if (clearDirty)
            m_bDirty = false;
        return S_OK;
    }

    int32_t GetSizeMax(_ULARGE_INTEGER* size) override
    {
        size->QuadPart = 0;
        return S_OK;
    }

    int32_t InitNew() override
    {
        if (m_bInitialized)
            return E_FAIL;
        m_bInitialized = true;
        return S_OK;
    }

    void SetDirty(bool dirty) { m_bDirty = dirty; }
    bool IsInitialized() const { return m_bInitialized; }

protected:
    bool m_bInitialized;
    bool m_bDirty;
};
