#include "runtime/registry.h"

#include "runtime/ids.h"

#include <cstdio>

namespace {

struct RegistryEntry {
    const _GUID* clsid;
    FX_CREATE_FUNCTION create;
};

// The creatable classes, in the order in which class ids are compared.
RegistryEntry* registryTable()
{
    static RegistryEntry table[] = {
        {&CLSID_FiberImage, nullptr},
        {&CLSID_FiberStructuringElement, nullptr},
        {&CLSID_FiberBitmap, nullptr},
        {&CLSID_FiberHistogram, nullptr},
        {&CLSID_FiberPolygon, nullptr},
        {&CLSID_FiberCircleGraphicOverlay, nullptr},
        {&CLSID_FiberTextGraphicOverlay, nullptr},
        {&CLSID_FiberSplineImage, nullptr},
        {&CLSID_FiberShapeRegionOfInterest, nullptr},
        {&CLSID_InspectionCriteria, nullptr},
        {&CLSID_InspectionProfile, nullptr},
        {&CLSID_InspectFiber2, nullptr},
        {&CLSID_InspectBallLens, nullptr},
        {&CLSID_ScratchGraphicOverlay, nullptr},
        {&CLSID_FiberLineCaliper, nullptr},
        {&CLSID_FiberLineGraphicOverlay, nullptr},
        {nullptr, nullptr},
    };
    return table;
}

} // namespace

int IsEqualGUID(const _GUID& a, const _GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return 0;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return 0;
    return 1;
}

bool ferrulix::RegisterClassFactory(const _GUID& clsid, FX_CREATE_FUNCTION create)
{
    for (RegistryEntry* entry = registryTable(); entry->clsid; ++entry) {
        if (IsEqualGUID(*entry->clsid, clsid)) {
            entry->create = create;
            return true;
        }
    }
    return false;
}

const _GUID* const* ferrulix::RegistryClassIds()
{
    static const _GUID* ids[32] = {nullptr};
    if (!ids[0]) {
        int n = 0;
        for (RegistryEntry* entry = registryTable(); entry->clsid; ++entry)
            ids[n++] = entry->clsid;
    }
    return ids;
}

FX_CREATE_FUNCTION ferrulix::RegisteredClassFactory(const _GUID& clsid)
{
    for (RegistryEntry* entry = registryTable(); entry->clsid; ++entry)
        if (IsEqualGUID(*entry->clsid, clsid))
            return entry->create;
    return nullptr;
}

int32_t CoCreateInstance(const _GUID& clsid, const _GUID& iid, void** out)
{
    int32_t status = E_NOTIMPL;
    *out = nullptr;
    for (RegistryEntry* entry = registryTable(); entry->clsid; ++entry) {
        if (!IsEqualGUID(*entry->clsid, clsid))
            continue;
        if (!entry->create)
            break;
        status = entry->create(iid, out);
        if (status != S_OK)
            *out = nullptr;
        return status;
    }
    std::printf("Error : CoCreateInstance not found : %u\n", static_cast<unsigned>(clsid.Data1));
    std::fflush(stdout);
    return status;
}

int32_t Error(const char* text, const _GUID&, int32_t status)
{
    std::printf("Error: %s\n", text ? text : "");
    std::fflush(stdout);
    return status;
}

int32_t AtlReportError(const _GUID&, const char* text, const _GUID& iid, int32_t status)
{
    return Error(text, iid, status);
}

int32_t SupportsErrorInfoFromList(const _GUID* const* list, const _GUID& iid)
{
    for (; *list; ++list)
        if (IsEqualGUID(**list, iid))
            return S_OK;
    return S_FALSE;
}
