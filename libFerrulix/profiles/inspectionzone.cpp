#include "inspectionzone.h"

#include "recordio.h"

using namespace records;

namespace {

const uint32_t kMagic = 0x6E7A6E69; // "inzn"
const double kVersion = 1.7;
const double kNoLimit = DBL_MAX;
const int32_t kNoCount = INT_MAX;

} // namespace

CInspectionZone::CInspectionZone() = default;
CInspectionZone::~CInspectionZone() = default;

void CInspectionZone::InitializeInterfaces()
{
    PushUnknown(static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IInspectionZone, static_cast<IInspectionZone*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IInspectionZoneAux, static_cast<IInspectionZoneAux*>(this));
}

int32_t CInspectionZone::FinalConstruct()
{
    m_maximumDirtDiameterUM = kNoLimit;
    m_maximumDirtAreaUM2 = kNoLimit;
    m_maximumNumberOfDirtParticles = kNoCount;
    m_maximumDirtDiameterSumUM = kNoLimit;
    m_maximumDirtAreaSumUM2 = kNoLimit;
    m_maximumChipRadialExtentUM = kNoLimit;
    m_maximumChipAreaUM2 = kNoLimit;
    m_maximumChipDiameterUM = kNoLimit;
    m_maximumNumberOfChipParticles = kNoCount;
    m_maximumChipRadialExtentSumUM = kNoLimit;
    m_maximumChipAreaSumUM2 = kNoLimit;
    m_maximumChipDiameterSumUM = kNoLimit;
    m_maximumNumberOfScratches = kNoCount;
    m_maximumScratchWidthUM = kNoLimit;
    m_maximumDefectDiameterUM = kNoLimit;
    m_maximumNumberOfDefectParticles = kNoCount;
    m_maximumDefectAreaSumUM2 = kNoLimit;
    return S_OK;
}

int32_t CInspectionZone::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IInspectionZone) ? S_OK : S_FALSE;
}

int32_t CInspectionZone::GetClassID(_GUID* clsid)
{
    *clsid = CLSID_InspectionZone;
    return S_OK;
}

int32_t CInspectionZone::IsDirty()
{
    return m_modified ? S_OK : S_FALSE;
}

int32_t CInspectionZone::InitNew()
{
    if (m_initialised)
        return E_FAIL;
    m_initialised = true;
    return S_OK;
}

int32_t CInspectionZone::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        size->QuadPart = 232 + StringSize(m_name) + (ObjectSize(m_unknown) - 16);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::Save(IStream* stream, int32_t clearDirty)
{
    try {
        Put<uint32_t>(stream, kMagic);
        Put<double>(stream, kVersion);
        PutString(stream, m_name);
        Put<int32_t>(stream, m_center);
        Put(stream, m_innerDiameterUM);
        Put(stream, m_outerDiameterUM);
        Put(stream, m_maximumDirtDiameterUM);
        Put(stream, m_maximumDirtAreaUM2);
        Put(stream, m_maximumNumberOfDirtParticles);
        Put(stream, m_maximumDirtDiameterSumUM);
        Put(stream, m_maximumDirtAreaSumUM2);
        Put(stream, m_minimumDirtDiameterUM);
        Put(stream, m_minimumDirtAreaUM2);
        Put(stream, m_maximumChipRadialExtentUM);
        Put(stream, m_maximumChipAreaUM2);
        Put(stream, m_maximumChipDiameterUM);
        Put(stream, m_maximumChipRadialExtentSumUM);
        Put(stream, m_maximumChipAreaSumUM2);
        Put(stream, m_maximumChipDiameterSumUM);
        Put(stream, m_maximumNumberOfChipParticles);
        Put(stream, m_minimumChipRadialExtentUM);
        Put(stream, m_minimumChipAreaUM2);
        Put(stream, m_minimumChipDiameterUM);
        Put(stream, m_maximumNumberOfScratches);
        Put(stream, m_maximumScratchWidthUM);
        Put(stream, m_minimumScratchWidthUM);
        Put(stream, m_maximumDefectDiameterUM);
        Put(stream, m_maximumNumberOfDefectParticles);
        Put(stream, m_maximumDefectAreaSumUM2);
        Put(stream, m_minimumDefectDiameterUM);
        PutObject(stream, m_unknown);
        Put(stream, m_activeCriteria);
        Put(stream, m_outerDiameterColor);
        if (clearDirty)
            m_modified = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!GetHeader(stream, kMagic, kVersion, &version))
            return E_FAIL;
        GetString(stream, m_name, !AtLeast(version, 1.3));
        m_center = Get<int32_t>(stream);
        m_innerDiameterUM = Get<double>(stream);
        m_outerDiameterUM = Get<double>(stream);
        m_maximumDirtDiameterUM = Get<double>(stream);
        m_maximumDirtAreaUM2 = Get<double>(stream);
        m_maximumNumberOfDirtParticles = Get<int32_t>(stream);
        m_maximumDirtDiameterSumUM = Get<double>(stream);
        m_maximumDirtAreaSumUM2 = Get<double>(stream);
        m_minimumDirtDiameterUM = Get<double>(stream);
        m_minimumDirtAreaUM2 = Get<double>(stream);
        m_maximumChipRadialExtentUM = Get<double>(stream);
        m_maximumChipAreaUM2 = Get<double>(stream);
        m_maximumChipDiameterUM = Get<double>(stream);
        m_maximumChipRadialExtentSumUM = Get<double>(stream);
        m_maximumChipAreaSumUM2 = Get<double>(stream);
        m_maximumChipDiameterSumUM = Get<double>(stream);
        m_maximumNumberOfChipParticles = Get<int32_t>(stream);
        m_minimumChipRadialExtentUM = Get<double>(stream);
        m_minimumChipAreaUM2 = Get<double>(stream);
        m_minimumChipDiameterUM = Get<double>(stream);
        m_maximumNumberOfScratches = Get<int32_t>(stream);
        m_maximumScratchWidthUM = Get<double>(stream);
        if (AtLeast(version, 1.6))
            m_minimumScratchWidthUM = Get<double>(stream);
        if (AtLeast(version, 1.5)) {
            m_maximumDefectDiameterUM = Get<double>(stream);
            m_maximumNumberOfDefectParticles = Get<int32_t>(stream);
        }
        if (AtLeast(version, 1.7))
            m_maximumDefectAreaSumUM2 = Get<double>(stream);
        if (AtLeast(version, 1.5))
            m_minimumDefectDiameterUM = Get<double>(stream);
        if (AtLeast(version, 1.2))
            GetObject(stream, m_unknown);
        m_activeCriteria = Get<int32_t>(stream);
        if (AtLeast(version, 1.4))
            m_outerDiameterColor = Get<uint32_t>(stream);
        if (!AtLeast(version, 1.1)) {
            // The oldest records carry the zone's ring as a circle overlay: read and dropped.
            PersistStreamInitPtr circle(CLSID_FiberCircleGraphicOverlay);
            if (!circle || circle->Load(stream) != S_OK)
                return E_FAIL;
        }
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::get_Name(BSTR* name)
{
    try {
        SysFreeString(*name);
        *name = m_name.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::put_Name(BSTR name)
{
    try {
        m_name = _bstr_t(name, 1);
        m_modified = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::Exec(IInspectionResult* result)
{
    return Exec2(result, nullptr);
}

int32_t CInspectionZone::Exec2(IInspectionResult* result, IInspectionResult*)
{
    if (!result)
        return S_FALSE;
    return E_NOTIMPL;
}

int32_t CInspectionZone::get_InspectionZoneResult(IInspectionZoneResult** result)
{
    *result = nullptr;
    if (!m_zoneResult)
        return S_FALSE;
    return m_zoneResult->QueryInterface(IID_IInspectionZoneResult, reinterpret_cast<void**>(result));
}

void CInspectionZone::SetZoneResult(IUnknown* result)
{
    m_zoneResult = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(result));
}

int32_t CInspectionZone::get_Passes(int32_t* passes)
{
    *passes = 0;
    if (!m_zoneResult)
        return S_FALSE;
    return E_NOTIMPL;
}

int32_t CInspectionZone::get_Center(CenterType* center)
{
    *center = m_center;
    return S_OK;
}

int32_t CInspectionZone::put_Center(CenterType center)
{
    m_center = center;
    m_modified = true;
    return S_OK;
}

// Getters: maximums answer S_FALSE at their no-limit value, minimums at 0 or below, plain
// values always S_OK. Setters store unchecked and mark the zone modified.
#define FX_ZONE_PUT(name, member, type)                                                            \
    int32_t CInspectionZone::put_##name(type value)                                                \
    {                                                                                              \
        member = value;                                                                            \
        m_modified = true;                                                                         \
        return S_OK;                                                                               \
    }
#define FX_ZONE_MAX(name, member)                                                                  \
    int32_t CInspectionZone::get_##name(double* value)                                             \
    {                                                                                              \
        *value = member;                                                                           \
        return member < kNoLimit ? S_OK : S_FALSE;                                                 \
    }                                                                                              \
    FX_ZONE_PUT(name, member, double)
#define FX_ZONE_MIN(name, member)                                                                  \
    int32_t CInspectionZone::get_##name(double* value)                                             \
    {                                                                                              \
        *value = member;                                                                           \
        return member > 0 ? S_OK : S_FALSE;                                                        \
    }                                                                                              \
    FX_ZONE_PUT(name, member, double)
#define FX_ZONE_COUNT(name, member)                                                                \
    int32_t CInspectionZone::get_##name(int32_t* value)                                            \
    {                                                                                              \
        *value = member;                                                                           \
        return member < kNoCount ? S_OK : S_FALSE;                                                 \
    }
#define FX_ZONE_PLAIN(name, member)                                                                \
    int32_t CInspectionZone::get_##name(double* value)                                             \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    FX_ZONE_PUT(name, member, double)

FX_ZONE_PLAIN(InnerDiameterUM, m_innerDiameterUM)
FX_ZONE_PLAIN(OuterDiameterUM, m_outerDiameterUM)
FX_ZONE_MAX(MaximumDirtDiameterUM, m_maximumDirtDiameterUM)
FX_ZONE_MAX(MaximumDirtAreaUM2, m_maximumDirtAreaUM2)
FX_ZONE_MAX(MaximumDirtDiameterSumUM, m_maximumDirtDiameterSumUM)
FX_ZONE_MAX(MaximumDirtAreaSumUM2, m_maximumDirtAreaSumUM2)
FX_ZONE_MIN(MinimumDirtDiameterUM, m_minimumDirtDiameterUM)
FX_ZONE_MIN(MinimumDirtAreaUM2, m_minimumDirtAreaUM2)
FX_ZONE_MAX(MaximumChipRadialExtentUM, m_maximumChipRadialExtentUM)
FX_ZONE_MAX(MaximumChipAreaUM2, m_maximumChipAreaUM2)
FX_ZONE_MAX(MaximumChipDiameterUM, m_maximumChipDiameterUM)
FX_ZONE_MAX(MaximumChipRadialExtentSumUM, m_maximumChipRadialExtentSumUM)
FX_ZONE_MAX(MaximumChipAreaSumUM2, m_maximumChipAreaSumUM2)
FX_ZONE_MAX(MaximumChipDiameterSumUM, m_maximumChipDiameterSumUM)
FX_ZONE_MIN(MinimumChipRadialExtentUM, m_minimumChipRadialExtentUM)
FX_ZONE_MIN(MinimumChipAreaUM2, m_minimumChipAreaUM2)
FX_ZONE_MIN(MinimumChipDiameterUM, m_minimumChipDiameterUM)
FX_ZONE_MAX(MaximumScratchWidthUM, m_maximumScratchWidthUM)
FX_ZONE_MIN(MinimumScratchWidthUM, m_minimumScratchWidthUM)
FX_ZONE_MAX(MaximumDefectDiameterUM, m_maximumDefectDiameterUM)
FX_ZONE_MAX(MaximumDefectAreaSumUM2, m_maximumDefectAreaSumUM2)
FX_ZONE_MIN(MinimumDefectDiameterUM, m_minimumDefectDiameterUM)

FX_ZONE_COUNT(MaximumNumberOfDirtParticles, m_maximumNumberOfDirtParticles)
FX_ZONE_COUNT(MaximumNumberOfChipParticles, m_maximumNumberOfChipParticles)
FX_ZONE_COUNT(MaximumNumberOfScratches, m_maximumNumberOfScratches)
FX_ZONE_COUNT(MaximumNumberOfDefectParticles, m_maximumNumberOfDefectParticles)
FX_ZONE_PUT(MaximumNumberOfChipParticles, m_maximumNumberOfChipParticles, int32_t)
FX_ZONE_PUT(MaximumNumberOfScratches, m_maximumNumberOfScratches, int32_t)
FX_ZONE_PUT(MaximumNumberOfDefectParticles, m_maximumNumberOfDefectParticles, int32_t)

// Stores like its sister setters but answers S_FALSE, as callers of the stored format expect.
int32_t CInspectionZone::put_MaximumNumberOfDirtParticles(int32_t value)
{
    m_maximumNumberOfDirtParticles = value;
    m_modified = true;
    return S_FALSE;
}

int32_t CInspectionZone::get_OuterDiameterColor(uint32_t* colour)
{
    *colour = m_outerDiameterColor;
    return S_OK;
}

int32_t CInspectionZone::put_OuterDiameterColor(uint32_t colour)
{
    m_outerDiameterColor = colour;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionZone::get_Unknown(IUnknown** object)
{
    *object = nullptr;
    m_modified = true;
    if (!m_unknown)
        return S_FALSE;
    return m_unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

int32_t CInspectionZone::put_Unknown(IUnknown* object)
{
    m_unknown = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(object));
    m_modified = true;
    return S_FALSE;
}

int32_t CInspectionZone::get_ActiveCriteria(int32_t* value)
{
    *value = m_activeCriteria;
    return S_OK;
}

int32_t CInspectionZone::put_ActiveCriteria(int32_t value)
{
    m_activeCriteria = value;
    m_modified = true;
    return S_OK;
}
