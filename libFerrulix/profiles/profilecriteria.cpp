#include "profiles/profilecriteria.h"

#include "runtime/cstring.h"
#include "profiles/profilezone.h"
#include "profiles/detailedresult.h"
#include "image/imagemath.h"
#include "runtime/propertybag.h"
#include "profiles/rawresult.h"
#include "profiles/recordio.h"
#include "runtime/registry.h"

#include <cfloat>

using namespace records;

FX_REGISTER_CLASS(CLSID_InspectionCriteria, CInspectionCriteria);

namespace {

const uint32_t kCriteriaMagic = 0x69726369; // "icri"
const double kCriteriaVersion = 1.3;
// The shortest zone record a stream can hold (version 1.0 without name and circle).
const uint32_t kMinZoneRecord = 180;

const uint32_t kZoneColours[] = {0xFF00FF, 0xFBE204, 0x000000, 0x4080FF, 0x06B006, 0x008080};

} // namespace

CInspectionCriteria::CInspectionCriteria() = default;
CInspectionCriteria::~CInspectionCriteria() = default;

void CInspectionCriteria::InitializeInterfaces()
{
    PushUnknown(static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IInspectionCriteria, static_cast<IInspectionCriteria*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IInspectionCriteriaAux, static_cast<IInspectionCriteriaAux*>(this));
}

int32_t CInspectionCriteria::FinalConstruct()
{
    m_maximumEpoxyRingGapUM = DBL_MAX;
    m_maximumCoreSaturationPercent = DBL_MAX;
    return S_OK;
}

int32_t CInspectionCriteria::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IInspectionCriteria) ? S_OK : S_FALSE;
}

int32_t CInspectionCriteria::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_InspectionCriteria); }
int32_t CInspectionCriteria::IsDirty() { return records::DirtyStatus(m_modified); }
int32_t CInspectionCriteria::InitNew() { return records::InitOnce(m_initialised); }

int32_t CInspectionCriteria::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        uint64_t total = 56 + StringSize(m_name) + (ObjectSize(m_unknown) - 16);
        for (const ZonePtr& zone : m_zones) {
            PersistStreamInitPtr persist(zone);
            // An empty slot has no record form.
            if (!persist)
                throw E_FAIL;
            _ULARGE_INTEGER one;
            if (persist->GetSizeMax(&one) != S_OK)
                throw E_FAIL;
            total += one.QuadPart;
        }
        size->QuadPart = total;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionCriteria::Save(IStream* stream, int32_t clearDirty)
{
    try {
        // Every zone must be able to write its record before anything is written.
        std::vector<PersistStreamInitPtr> zones;
        for (const ZonePtr& zone : m_zones) {
            zones.emplace_back(zone);
            if (!zones.back())
                return E_FAIL;
        }
        Put<uint32_t>(stream, kCriteriaMagic);
        Put<double>(stream, kCriteriaVersion);
        PutString(stream, m_name);
        Put<int32_t>(stream, m_numberOfZones);
        Put<int32_t>(stream, int32_t(m_zones.size()));
        for (PersistStreamInitPtr& zone : zones) {
            if (zone->Save(stream, clearDirty) != S_OK)
                throw E_FAIL;
        }
        Put(stream, m_maximumEpoxyRingGapUM);
        Put(stream, m_maximumCoreSaturationPercent);
        PutObject(stream, m_unknown);
        Put(stream, m_activeZone);
        if (clearDirty)
            m_modified = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionCriteria::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!GetHeader(stream, kCriteriaMagic, kCriteriaVersion, &version))
            return E_FAIL;
        GetString(stream, m_name, !AtLeast(version, 1.2));
        const int32_t count = Get<int32_t>(stream);
        const int32_t held = records::GetCount(stream, kMinZoneRecord);
        // A count beyond the zones the record holds would name zones that do not exist.
        if (count < 0 || count > held)
            return E_FAIL;
        std::vector<ZonePtr> zones;
        zones.reserve(size_t(held));
        for (int32_t i = 0; i < held; ++i) {
            CComObject<CInspectionZone>* zone = CInspectionZone::New();
            if (!zone)
                return E_FAIL;
            ZonePtr owner(static_cast<IInspectionZoneAux*>(zone));
            // A zone that does not load leaves the stream out of step: the record fails.
            if (zone->Load(stream) != S_OK)
                return E_FAIL;
            zones.push_back(owner);
        }
        m_numberOfZones = count;
        m_zones.swap(zones);
        m_maximumEpoxyRingGapUM = Get<double>(stream);
        if (AtLeast(version, 1.3))
            m_maximumCoreSaturationPercent = Get<double>(stream);
        if (AtLeast(version, 1.1))
            GetObject(stream, m_unknown);
        m_activeZone = Get<int32_t>(stream);
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionCriteria::get_Name(BSTR* name)
{
    return records::TextOut(m_name, name);
}

int32_t CInspectionCriteria::put_Name(BSTR name)
{
    try {
        m_name = _bstr_t(name, 1);
        m_modified = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionCriteria::Exec(IInspectionResult* result)
{
    return Evaluate(nullptr, result);
}

int32_t CInspectionCriteria::Exec2(IInspectionResult* first, IInspectionResult* second)
{
    if (!first) {
        m_detailedResult = nullptr;
        return S_FALSE;
    }
    return Evaluate(first, second);
}

// One evaluation: with first null each zone judges result alone, else the pair (first, result);
// everything else reads result.
int32_t CInspectionCriteria::Evaluate(IInspectionResult* first, IInspectionResult* result)
{
    try {
        m_detailedResult = nullptr;
        if (!result)
            return S_FALSE;
        int32_t scratches = 0;
        result->get_ScratchCount(&scratches);
        for (int32_t i = 0; i < scratches; ++i) {
            InterfacePtr<IScratch, &IID_IScratch> s;
            result->get_Scratch(i, &s);
            InterfacePtr<IScratchAux, &IID_IScratchAux> aux(s);
            if (aux)
                aux->put_Zones(nullptr);
        }
        bool allZonesPass = true;
        for (int32_t i = 0; i < m_numberOfZones && size_t(i) < m_zones.size(); ++i) {
            const ZonePtr& zone = m_zones[size_t(i)];
            // An emptied slot has no verdict and fails the zones.
            if (!zone) {
                allZonesPass = false;
                continue;
            }
            if (first)
                zone->Exec2(first, result);
            else
                zone->Exec(result);
            int32_t passes = 0;
            zone->get_Passes(&passes);
            if (!passes)
                allZonesPass = false;
        }
        bool epoxyPasses = true;
        double hx = 0, hy = 0, hole = 0, cladding = 0;
        result->get_XHoleUM(&hx);
        result->get_YHoleUM(&hy);
        result->get_HoleDiameterUM(&hole);
        if (result->get_CladdingDiameterUM(&cladding) == S_OK) {
            // A gap equal to the limit fails, as the stored profiles were tuned for.
            const double gap = hole / 2 + FastHypot(hx, hy) - cladding / 2;
            epoxyPasses = gap < m_maximumEpoxyRingGapUM;
        }
        double saturation = 0;
        result->get_CoreSaturationPercent(&saturation);
        const bool saturationPasses = !(saturation > m_maximumCoreSaturationPercent);
        for (int32_t i = 0; i < scratches; ++i) {
            InterfacePtr<IScratch, &IID_IScratch> s;
            result->get_Scratch(i, &s);
            InterfacePtr<IScratchAux, &IID_IScratchAux> aux(s);
            int32_t core = 0;
            if (!aux || aux->get_IntersectsCore(&core) != S_OK || !core)
                continue;
            BSTR zones = nullptr;
            aux->get_Zones(&zones);
            std::string text = zones ? *zones : std::string();
            SysFreeString(zones);
            if (!text.empty())
                text += ", ";
            text += "Core";
            _bstr_t joined(text.c_str());
            aux->put_Zones(joined);
        }
        CComObject<CDetailedInspectionResult>* detailed = CDetailedInspectionResult::New();
        if (!detailed)
            return E_FAIL;
        InterfacePtr<IUnknown, &IID_IUnknown> held(static_cast<IDetailedInspectionResult*>(detailed));
        detailed->m_name = m_name;
        detailed->m_passes = allZonesPass;
        for (int32_t i = 0; i < m_numberOfZones && size_t(i) < m_zones.size(); ++i) {
            InterfacePtr<IInspectionZoneResult, &IID_IInspectionZoneResult> zoneResult;
            if (m_zones[size_t(i)])
                m_zones[size_t(i)]->get_InspectionZoneResult(&zoneResult);
            detailed->m_zoneResults.emplace_back(zoneResult);
        }
        detailed->m_checkedEpoxyRing = m_maximumEpoxyRingGapUM < DBL_MAX;
        detailed->m_passesEpoxyRing = epoxyPasses;
        detailed->m_checkedCoreSaturation = m_maximumCoreSaturationPercent < DBL_MAX;
        detailed->m_passesCoreSaturation = saturationPasses;
        detailed->m_rawResult = InterfacePtr<IInspectionResult, &IID_IInspectionResult>(result);
        m_detailedResult = held;
        InterfacePtr<IPropertyBag, &IID_IPropertyBag> bag(static_cast<const IUnknown*>(result));
        CBag<bool>::Write(bag, "PassesCoreSaturation", saturationPasses);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void CInspectionCriteria::SetDetailedResult(IUnknown* result)
{
    m_detailedResult = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(result));
}

int32_t CInspectionCriteria::get_Passes(int32_t* passes)
{
    *passes = 0;
    if (!m_detailedResult)
        return S_FALSE;
    InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> detailed(m_detailedResult);
    return detailed ? detailed->get_Passes(passes) : E_FAIL;
}

int32_t CInspectionCriteria::get_DetailedInspectionResult(IDetailedInspectionResult** result)
{
    return records::HandOut(m_detailedResult, IID_IDetailedInspectionResult, result, S_FALSE);
}

int32_t CInspectionCriteria::get_NumberOfInspectionZones(int32_t* count)
{
    *count = m_numberOfZones;
    return S_OK;
}

int32_t CInspectionCriteria::put_NumberOfInspectionZones(int32_t count)
{
    try {
        if (count < 0) {
            Error("IInspectionCriteria::put_NumberOfInspectionZones: the number of zones must be non-negative.",
                  IID_IInspectionCriteria, E_FAIL);
            return E_FAIL;
        }
        const int32_t old = m_numberOfZones;
        if (int32_t(m_zones.size()) < count)
            m_zones.resize(size_t(count));
        for (int32_t i = old; i < count; ++i) {
            if (m_zones[size_t(i)])
                continue;
            CComObject<CInspectionZone>* zone = CInspectionZone::New();
            if (!zone)
                throw E_FAIL;
            m_zones[size_t(i)] = ZonePtr(static_cast<IInspectionZoneAux*>(zone));
            CString name;
            name.Format("Zone %c", char((65 + i) % 256));
            _bstr_t text(static_cast<const char*>(name));
            zone->put_Name(text);
            zone->put_OuterDiameterColor(i < 6 ? kZoneColours[i] : 0);
        }
        m_numberOfZones = count;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionCriteria::get_InspectionZone(int32_t index, IInspectionZone** zone)
{
    *zone = nullptr;
    // The count never exceeds the zones held; an empty slot answers like an index out of range.
    if (index < 0 || index >= m_numberOfZones || size_t(index) >= m_zones.size() || !m_zones[size_t(index)]) {
        Error("IInspectionCriteria::get_InspectionZone: index is out of range.", IID_IInspectionCriteria, E_FAIL);
        return E_FAIL;
    }
    m_modified = true;
    return m_zones[size_t(index)]->QueryInterface(IID_IInspectionZone, reinterpret_cast<void**>(zone));
}

int32_t CInspectionCriteria::put_InspectionZone(int32_t index, IInspectionZone* zone)
{
    if (index < 0 || index >= m_numberOfZones || size_t(index) >= m_zones.size()) {
        Error("IInspectionCriteria::put_InspectionZone: index is out of range.", IID_IInspectionCriteria, E_FAIL);
        return E_FAIL;
    }
    m_zones[size_t(index)] = ZonePtr(static_cast<const IUnknown*>(zone));
    m_modified = true;
    return S_OK;
}

int32_t CInspectionCriteria::get_MaximumEpoxyRingGapUM(double* value)
{
    *value = m_maximumEpoxyRingGapUM;
    return m_maximumEpoxyRingGapUM < DBL_MAX ? S_OK : S_FALSE;
}

int32_t CInspectionCriteria::put_MaximumEpoxyRingGapUM(double value)
{
    m_maximumEpoxyRingGapUM = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionCriteria::get_MaximumCoreSaturationPercent(double* value)
{
    *value = m_maximumCoreSaturationPercent;
    return m_maximumCoreSaturationPercent < DBL_MAX ? S_OK : S_FALSE;
}

int32_t CInspectionCriteria::put_MaximumCoreSaturationPercent(double value)
{
    m_maximumCoreSaturationPercent = value;
    m_modified = true;
    return S_OK;
}

int32_t CInspectionCriteria::get_Unknown(IUnknown** object)
{
    *object = nullptr;
    m_modified = true;
    if (!m_unknown)
        return S_FALSE;
    return m_unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(object));
}

int32_t CInspectionCriteria::put_Unknown(IUnknown* object)
{
    m_unknown = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(object));
    m_modified = true;
    return S_FALSE;
}

int32_t CInspectionCriteria::get_ActiveInspectionZone(int32_t* index)
{
    *index = m_activeZone < m_numberOfZones ? m_activeZone : m_numberOfZones - 1;
    return S_OK;
}

int32_t CInspectionCriteria::put_ActiveInspectionZone(int32_t index)
{
    m_activeZone = index;
    m_modified = true;
    return S_OK;
}
