// The root interface of every object of the library, and the two small interfaces every
// object model class may answer: ISupportErrorInfo and IContainedObject.
#pragma once

#include "runtime/ids.h"
#include "runtime/status.h"

#include <cstdint>

// Root interface: QueryInterface, AddRef, Release in this slot order. No destructor in its
// dispatch table: objects are destroyed by their own Release only.
class IUnknown {
public:
    // On success stores the interface in *out and adds one reference; otherwise stores null.
    virtual int32_t QueryInterface(const _GUID& iid, void** out) = 0;
    // Count after the increment.
    virtual uint32_t AddRef() = 0;
    // Count after the decrement; the object destroys itself at 0.
    virtual uint32_t Release() = 0;

protected:
    IUnknown() = default;
    ~IUnknown() = default;
};

class ISupportErrorInfo : public IUnknown {
public:
    // 0 when iid is one of the class's listed interfaces, 1 otherwise.
    virtual int32_t InterfaceSupportsErrorInfo(const _GUID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// How an owner asks a part it created (CComTearOffObjectEx) for the interfaces that only the
// part implements, without the query going back to the owner.
class IContainedObject : public IUnknown {
public:
    virtual int32_t ContainedQueryInterface(const _GUID& iid, void** out) = 0;

protected:
    ~IContainedObject() = default;
};

// Interfaces the library passes along as argument types but never implements or calls: only
// their ids and their IUnknown part exist here. Asked for them, an object answers 0x80004003.
class IDisplay : public IUnknown {
protected:
    ~IDisplay() = default;
};
class IPictureEx : public IUnknown {
protected:
    ~IPictureEx() = default;
};
class IPictureExEvents : public IUnknown {
protected:
    ~IPictureExEvents() = default;
};
class IErrorLog : public IUnknown {
protected:
    ~IErrorLog() = default;
};

// Answers InterfaceSupportsErrorInfo from a constant list of interface ids (compared by value).
// The list ends with a null entry.
FERRULIX_EXPORT int32_t SupportsErrorInfoFromList(const _GUID* const* list, const _GUID& iid);
