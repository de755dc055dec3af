// The two overlay lists an inspection result keeps (the overlays of its defects and the
// auxiliary overlays a caller adds): reads by index and the load of a stored list, shared by the
// fiber and the ball-lens results.
#pragma once

#include "geometry/graphicoverlay.h"
#include "profiles/recordio.h"
#include "profiles/resultinterfaces.h"
#include "runtime/comobject.h"
#include "runtime/interfaceptr.h"

#include <initializer_list>
#include <vector>

namespace resultoverlays {

typedef InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> OverlayPtr;
typedef std::vector<OverlayPtr> OverlayList;

// The shortest object record a stored list can hold: the bound of its count.
const uint32_t kMinObjectRecord = 16 + 12;

inline int32_t Count(const OverlayList& list, int32_t* count)
{
    *count = int32_t(list.size());
    return S_OK;
}

// An overlay of the defects' list; S_FALSE for an empty slot.
inline int32_t At(const OverlayList& list, int32_t index, IGraphicOverlay** overlay)
{
    *overlay = nullptr;
    if (index < 0 || size_t(index) >= list.size()) {
        Error("IInspectionResult::get_GraphicOverlay: particle index is out of range.", IID_IInspectionResult, E_FAIL);
        return E_FAIL;
    }
    if (!list[size_t(index)])
        return S_FALSE;
    return list[size_t(index)]->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void**>(overlay));
}

// An auxiliary overlay; S_FALSE for an empty slot.
inline int32_t AuxAt(const OverlayList& list, int32_t index, IGraphicOverlay** overlay)
{
    *overlay = nullptr;
    if (index < 0 || size_t(index) >= list.size()) {
        Error("IInspectionResultAux::get_OverlayAux: index is out of range.", IID_IInspectionResultAux, E_FAIL);
        return E_FAIL;
    }
    IGraphicOverlay* entry = list[size_t(index)];
    if (!entry)
        return S_FALSE;
    entry->AddRef();
    *overlay = entry;
    return S_OK;
}

// A stored list: its count (bounded by the bytes the stream still holds), then one object record
// of an allowed class each. False on an empty record: a stored list holds no empty slot.
inline bool Load(IStream* stream, uint32_t minRecord, std::initializer_list<const _GUID*> allowed, OverlayList& list)
{
    const int32_t count = records::GetCount(stream, minRecord);
    list.clear();
    for (int32_t i = 0; i < count; ++i) {
        OverlayPtr overlay(records::GetObjectOf(stream, allowed));
        if (!overlay)
            return false;
        list.push_back(overlay);
    }
    return true;
}

} // namespace resultoverlays
