// The class registry (CoCreateInstance) and the error report.
//
// The registry knows a fixed list of creatable class ids, in a fixed order. The topic folders
// that implement those classes hand their creation function to the registry when the library
// is loaded (FX_REGISTER_CLASS in one of their sources); the registry itself never names them.
// A class id that is not in the list, or whose class has no creation function, gets the
// "not found" line.
#pragma once

#include "runtime/comobject.h"
#include "ferrulix_export.h"
#include "runtime/guid.h"

#include <cstdint>

// Creates a new object of one class and asks it for iid; *out is null on entry.
typedef int32_t (*FX_CREATE_FUNCTION)(const _GUID& iid, void** out);

// Creates an object of class clsid (compared by value) and asks it for iid (compared by
// address). On success *out holds the one reference there is.
FERRULIX_EXPORT int32_t CoCreateInstance(const _GUID& clsid, const _GUID& iid, void** out);

// Writes "Error: " and text as one line to standard output and returns status.
FERRULIX_EXPORT int32_t Error(const char* text, const _GUID& iid, int32_t status);
FERRULIX_EXPORT int32_t AtlReportError(const _GUID& clsid, const char* text, const _GUID& iid, int32_t status);

namespace ferrulix {

// Hands the creation function of a creatable class to the registry. Returns false when clsid
// is not one of the registry's class ids (the function is then never called).
FERRULIX_EXPORT bool RegisterClassFactory(const _GUID& clsid, FX_CREATE_FUNCTION create);
// The registry's class ids in the order they are compared, ending with a null entry.
FERRULIX_EXPORT const _GUID* const* RegistryClassIds();
// The creation function registered for clsid, or null.
FERRULIX_EXPORT FX_CREATE_FUNCTION RegisteredClassFactory(const _GUID& clsid);

// Creation through T::New(), then the new object's own QueryInterface.
template <class T>
int32_t CreateThroughNew(const _GUID& iid, void** out)
{
    CComObject<T>* object = T::New();
    if (!object)
        return E_FAIL;
    int32_t status = object->QueryInterface(iid, out);
    if (status != S_OK) {
        // Nobody holds the new object: take and drop one reference, which destroys it.
        object->AddRef();
        object->Release();
        *out = nullptr;
    }
    return status;
}

struct ClassRegistration {
    ClassRegistration(const _GUID& clsid, FX_CREATE_FUNCTION create) { RegisterClassFactory(clsid, create); }
};

} // namespace ferrulix

// In one source file of a creatable class: FX_REGISTER_CLASS(CLSID_FiberHistogram, CHistogram)
#define FX_REGISTER_CLASS(clsid, T)                                                                \
    static const ferrulix::ClassRegistration fx_registration_##T(clsid, &ferrulix::CreateThroughNew<T>)
