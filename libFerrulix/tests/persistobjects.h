// A persistable object class for the runtime's tests: a number, an optional nested object and
// a property bag, stored through CPersistStreamInitEx.
#pragma once

#include "runtime/comobject.h"
#include "runtime/persistendian.h"
#include "runtime/persiststreaminitex.h"
#include "runtime/propertybag.h"

class CTestPersist : public CComObjectRootEx<CComSingleThreadModel>,
                     public CComCoClass<CTestPersist, &CLSID_FiberPolygon>,
                     public CPersistStreamInitEx<CTestPersist, &CLSID_FiberPolygon>,
                     public CPropertyBagVB {
public:
    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CTestPersist)

    void InitializeInterfaces()
    {
        PushUnknown(static_cast<IPersistStreamInitEx*>(this));
        PushInterface(IID_IPersist, static_cast<IPersistStreamInitEx*>(this));
        PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInitEx*>(this));
        PushInterface(IID_IPersistStreamInitEx, static_cast<IPersistStreamInitEx*>(this));
        PushInterface(IID_IPropertyBag, static_cast<IPropertyBagVB*>(this));
        PushInterface(IID_IPropertyBagVB, static_cast<IPropertyBagVB*>(this));
    }

    // Magic "tobj", the number, the nested object record, the property bag.
    int32_t PersistStreamInitSave(IStream* stream);
    int32_t PersistStreamInitLoad(IStream* stream);

    int32_t m_value = 0;
    PersistStreamInitPtr m_nested;
    int32_t m_saveStatus = S_OK;
    static int32_t s_loadStatus;
    static int s_loads;
};

// Registers CTestPersist under CLSID_FiberPolygon for the test's lifetime.
struct TestPersistRegistration {
    TestPersistRegistration();
    ~TestPersistRegistration();
    FX_CREATE_FUNCTION previous;
};
