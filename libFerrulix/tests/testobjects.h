// Small object classes built on the object model, for the runtime's tests.
#pragma once

#include "runtime/comobject.h"
#include "runtime/registry.h"
#include "runtime/tearoff.h"

#include <string>
#include <vector>

extern const _GUID IID_ITestA;
extern const _GUID IID_ITestB;
extern const _GUID IID_ITestC;

class ITestA : public IUnknown {
public:
    virtual int32_t GetA() = 0;
};

class ITestB : public IUnknown {
public:
    virtual int32_t GetB() = 0;
};

// A journal of what the objects did, in order.
std::vector<std::string>& testJournal();

// Answers ITestA and ITestB with parts of its own, ISupportErrorInfo for ITestA, and ITestC
// through an entry function that fails (a later ITestC entry answers with the B part).
class CTestObject : public CComObjectRootEx<CComSingleThreadModel>,
                    public CComCoClass<CTestObject, &CLSID_FiberHistogram>,
                    public ITestA,
                    public ITestB,
                    public ISupportErrorInfo {
public:
    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CTestObject)

    static int32_t s_finalConstructStatus;
    static int s_finalReleaseCalls;
    static uint32_t s_countInFinalRelease;

    ~CTestObject() override { testJournal().push_back("destroyed"); }

    void InitializeInterfaces()
    {
        PushUnknown(static_cast<ITestA*>(this));
        PushInterface(IID_ITestA, static_cast<ITestA*>(this));
        PushUnknown(static_cast<ITestB*>(this));
        PushInterface(IID_ITestB, static_cast<ITestB*>(this));
        PushUnknown(static_cast<ISupportErrorInfo*>(this));
        PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
        PushEntryFunction(IID_ITestC, &failingEntry, 7);
        PushInterface(IID_ITestC, static_cast<ITestB*>(this));
    }
    int32_t FinalConstruct() { return s_finalConstructStatus; }
    void FinalRelease()
    {
        ++s_finalReleaseCalls;
        s_countInFinalRelease = GetCount();
        AddRef();
        Release();
    }

    int32_t GetA() override { return 1; }
    int32_t GetB() override { return 2; }
    int32_t InterfaceSupportsErrorInfo(const _GUID& iid) override
    {
        static const _GUID* const arr[] = {&IID_ITestA, nullptr};
        return SupportsErrorInfoFromList(arr, iid);
    }

    static int32_t failingEntry(void* object, const _GUID&, void** out, uint32_t word)
    {
        CTestObject* self = FromEntryObject(object);
        testJournal().push_back("entry " + std::to_string(word) + (self->GetA() == 1 ? " self" : ""));
        *out = reinterpret_cast<void*>(0x1);
        return E_FAIL;
    }
};

// A part that can live inside an owner: answers ITestB and IContainedObject.
class CTestPart : public CComObjectRoot<CTestPart>, public ITestB, public IContainedObject {
public:
    FX_DECLARE_UNKNOWN()
    FX_DECLARE_CONTAINED()
    FX_DECLARE_NEW_CONTAINED(CTestPart)

    static int32_t s_finalConstructStatus;
    ~CTestPart() override { testJournal().push_back("part destroyed"); }
    void InitializeInterfaces()
    {
        PushUnknown(static_cast<ITestB*>(this));
        PushInterface(IID_ITestB, static_cast<ITestB*>(this));
        PushInterface(IID_IContainedObject, static_cast<IContainedObject*>(this));
    }
    int32_t FinalConstruct() { return s_finalConstructStatus; }
    int32_t GetB() override { return 20; }
};

// An owner that answers ITestA itself and ITestB through the part it holds.
class CTestOwner : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CTestOwner, &CLSID_FiberImage>,
                   public ITestA {
public:
    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CTestOwner)

    void InitializeInterfaces()
    {
        PushUnknown(static_cast<ITestA*>(this));
        PushInterface(IID_ITestA, static_cast<ITestA*>(this));
        PushEntryFunction(IID_ITestB, &fromPart, 0);
    }
    int32_t FinalConstruct() { return CTestPart::New(static_cast<ITestA*>(this), &m_part); }
    void FinalRelease() { discardPart(); }
    void discardPart()
    {
        if (m_part) {
            m_part->Release();
            m_part = nullptr;
        }
    }
    int32_t GetA() override { return 10; }

    static int32_t fromPart(void* object, const _GUID& iid, void** out, uint32_t)
    {
        CTestOwner* self = FromEntryObject(object);
        if (!self->m_part)
            return E_NOINTERFACE;
        return self->m_part->ContainedQueryInterface(iid, out);
    }

    IContainedObject* m_part = nullptr;
};
