#include "profiles/detailedresult.h"

#include "runtime/cstring.h"
#include "profiles/recordio.h"

#include <climits>
#include <sstream>

namespace {

const uint32_t kDetailedMagic = 0x72696564; // "deir"
const double kDetailedVersion = 1.3;
// The shortest zone result record: empty name, version 1.0 fields, a circle of version 1.0.
const uint32_t kMinZoneResultRecord = 12 + 4 + 4 + 56 + 48;

void PutOverlayRecord(IStream* stream, IUnknown* object)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    if (!persist) {
        records::Put(stream, CLSID_NULL);
        return;
    }
    _GUID clsid;
    if (persist->GetClassID(&clsid) != S_OK)
        throw E_FAIL;
    records::Put(stream, clsid);
    if (persist->Save(stream, 0) != S_OK)
        throw E_FAIL;
}

uint64_t SizeOf(IUnknown* object, bool withClassId)
{
    PersistStreamInitPtr persist(static_cast<const IUnknown*>(object));
    if (!persist)
        return withClassId ? 16 : 0;
    _ULARGE_INTEGER size;
    if (persist->GetSizeMax(&size) != S_OK)
        throw E_FAIL;
    return size.QuadPart + (withClassId ? 16 : 0);
}

} // namespace

CDetailedInspectionResult::CDetailedInspectionResult() = default;
CDetailedInspectionResult::~CDetailedInspectionResult() = default;

void CDetailedInspectionResult::InitializeInterfaces()
{
    const FX_ENTRY_FUNCTION rawResult = &records::QueryMember<CDetailedInspectionResult, decltype(m_rawResult), &CDetailedInspectionResult::m_rawResult>;
    PushUnknown(static_cast<IDetailedInspectionResult*>(this));
    PushInterface(IID_IDetailedInspectionResult, static_cast<IDetailedInspectionResult*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(static_cast<IToolTipGraphicOverlay*>(this)));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay*>(this));
    PushEntryFunction(IID_IInspectionResultGraphicOverlay, rawResult, 0);
    PushInterface(IID_IDetailedInspectionResultGraphicOverlay,
                  static_cast<IDetailedInspectionResultGraphicOverlay*>(this));
}

int32_t CDetailedInspectionResult::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IDetailedInspectionResult) ? S_OK : S_FALSE;
}

int32_t CDetailedInspectionResult::get_Name(BSTR* name)
{
    return records::TextOut(m_name, name);
}

int32_t CDetailedInspectionResult::get_Passes(int32_t* passes)
{
    *passes = m_passes ? 1 : 0;
    return S_OK;
}

int32_t CDetailedInspectionResult::get_CheckedEpoxyRing(int32_t* checked)
{
    *checked = m_checkedEpoxyRing ? 1 : 0;
    return S_OK;
}

int32_t CDetailedInspectionResult::get_PassesEpoxyRing(int32_t* passes)
{
    *passes = m_passesEpoxyRing ? 1 : 0;
    return m_checkedEpoxyRing ? S_OK : S_FALSE;
}

int32_t CDetailedInspectionResult::get_CheckedCoreSaturation(int32_t* checked)
{
    *checked = m_checkedCoreSaturation ? 1 : 0;
    return S_OK;
}

int32_t CDetailedInspectionResult::get_PassesCoreSaturation(int32_t* passes)
{
    *passes = m_passesCoreSaturation ? 1 : 0;
    return m_checkedCoreSaturation ? S_OK : S_FALSE;
}

int32_t CDetailedInspectionResult::get_NumberOfInspectionZoneResults(int32_t* count)
{
    *count = int32_t(m_zoneResults.size());
    return S_OK;
}

int32_t CDetailedInspectionResult::get_InspectionZoneResult(int32_t index, IInspectionZoneResult** zone)
{
    *zone = nullptr;
    if (index < 0 || size_t(index) >= m_zoneResults.size()) {
        Error("IDetailedInspectionResult::get_InspectionZoneResult: index is out of range.",
              IID_IDetailedInspectionResult, E_FAIL);
        return E_FAIL;
    }
    if (!m_zoneResults[size_t(index)])
        return S_FALSE;
    return m_zoneResults[size_t(index)]->QueryInterface(IID_IInspectionZoneResult, reinterpret_cast<void**>(zone));
}

int32_t CDetailedInspectionResult::get_InspectionResult(IInspectionResult** result)
{
    return records::HandOut(m_rawResult, IID_IInspectionResult, result, S_FALSE);
}

int32_t CDetailedInspectionResult::get_XMLSummary(int32_t value, BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        std::string out = "<DetailedInspectionResult Version=\"1.1\">\n";
        out += std::string("  <Passes>") + (m_passes ? "true" : "false") + "</Passes>\n";
        if (m_checkedEpoxyRing)
            out += std::string("  <PassesEpoxyRing>") + (m_passesEpoxyRing ? "true" : "false") + "</PassesEpoxyRing>\n";
        if (m_checkedCoreSaturation)
            out += std::string("  <PassesCoreSaturation>") + (m_passesCoreSaturation ? "true" : "false") +
                   "</PassesCoreSaturation>\n";
        out += "  <InspectionZones>\n";
        for (const ZoneResultPtr& zone : m_zoneResults) {
            if (!zone)
                continue;
            BSTR element = nullptr;
            zone->get_XMLSummary(value, &element);
            if (element)
                out += *element;
            SysFreeString(element);
        }
        out += "  </InspectionZones>\n</DetailedInspectionResult>\n";
        *text = new std::string(out);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::get_FailuresSummary(BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        std::string out;
        int32_t verdict = 1;
        get_PassesEpoxyRing(&verdict);
        if (!verdict)
            out += "Epoxy Ring, ";
        get_PassesCoreSaturation(&verdict);
        if (!verdict)
            out += "Core Saturation, ";
        for (const ZoneResultPtr& zone : m_zoneResults) {
            if (!zone)
                continue;
            BSTR name = nullptr;
            zone->get_Name(&name);
            const std::string n = name ? *name : std::string();
            SysFreeString(name);
            int32_t passes = 1;
            zone->get_PassesDirt(&passes);
            if (!passes)
                out += n + ": Dirt, ";
            zone->get_PassesChips(&passes);
            if (!passes)
                out += n + ": Chips, ";
            zone->get_PassesScratches(&passes);
            if (!passes)
                out += n + ": Scratches, ";
            zone->get_PassesDefects(&passes);
            if (!passes)
                out += n + ": Defects, ";
        }
        // Every item ends with ", ": the last separator goes.
        if (!out.empty()) {
            out.resize(out.size() - 2);
            *text = new std::string(out);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_DetailedInspectionResult); }
int32_t CDetailedInspectionResult::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CDetailedInspectionResult::InitNew() { return records::InitOnce(m_initialised); }

int32_t CDetailedInspectionResult::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        if (!m_rawResult)
            return E_FAIL;
        uint64_t n = 4 + 8 + records::StringSize(m_name) + 1 + 4;
        for (const ZoneResultPtr& zone : m_zoneResults)
            n += SizeOf(zone, false);
        n += 4 + SizeOf(m_rawResult, true) + SizeOf(m_preDraw, true) + SizeOf(m_postDraw, true);
        size->QuadPart = n;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::Save(IStream* stream, int32_t clearDirty)
{
    try {
        PersistStreamInitPtr raw(m_rawResult);
        if (!raw)
            return E_FAIL;
        for (const ZoneResultPtr& zone : m_zoneResults)
            if (!zone)
                return E_FAIL;
        records::Put<uint32_t>(stream, kDetailedMagic);
        records::Put<double>(stream, kDetailedVersion);
        records::PutString(stream, m_name);
        records::PutBool(stream, m_passes);
        records::Put<int32_t>(stream, int32_t(m_zoneResults.size()));
        for (const ZoneResultPtr& zone : m_zoneResults) {
            PersistStreamInitPtr persist(zone);
            if (!persist || persist->Save(stream, clearDirty) != S_OK)
                throw E_FAIL;
        }
        records::PutBool(stream, m_checkedEpoxyRing);
        records::PutBool(stream, m_passesEpoxyRing);
        records::PutBool(stream, m_checkedCoreSaturation);
        records::PutBool(stream, m_passesCoreSaturation);
        records::Put(stream, CLSID_InspectionResult);
        if (raw->Save(stream, clearDirty) != S_OK)
            throw E_FAIL;
        PutOverlayRecord(stream, m_preDraw);
        PutOverlayRecord(stream, m_postDraw);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kDetailedMagic, kDetailedVersion, &version))
            return E_FAIL;
        records::GetString(stream, m_name, false);
        m_passes = records::GetBool(stream);
        // Zone results and the raw result are made directly: the registry does not create them
        // by class id, and no other class belongs in these slots.
        const int32_t count = records::GetCount(stream, kMinZoneResultRecord);
        m_zoneResults.clear();
        for (int32_t i = 0; i < count; ++i) {
            CComObject<CInspectionZoneResult>* zone = CInspectionZoneResult::New();
            if (!zone)
                return E_FAIL;
            m_zoneResults.emplace_back(static_cast<IInspectionZoneResultAux*>(zone));
            if (zone->Load(stream) != S_OK)
                return E_FAIL;
        }
        m_checkedEpoxyRing = records::GetBool(stream);
        m_passesEpoxyRing = records::GetBool(stream);
        if (records::AtLeast(version, 1.3)) {
            m_checkedCoreSaturation = records::GetBool(stream);
            m_passesCoreSaturation = records::GetBool(stream);
        }
        if (records::AtLeast(version, 1.1) && records::Get<_GUID>(stream) != CLSID_InspectionResult)
            return E_FAIL;
        CComObject<CInspectionResult>* raw = CInspectionResult::New();
        if (!raw)
            return E_FAIL;
        InterfacePtr<IInspectionResult, &IID_IInspectionResult> held(static_cast<IInspectionResultAux*>(raw));
        if (raw->Load(stream) != S_OK)
            return E_FAIL;
        m_rawResult = held;
        if (records::AtLeast(version, 1.2)) {
            PersistStreamInitPtr pre, post;
            CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, pre);
            CPersistLittleEndian<PersistStreamInitPtr>::Read(stream, post);
            m_preDraw = OverlayPtr(pre);
            m_postDraw = OverlayPtr(post);
        }
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::Render(IPictureEx* picture, int32_t mode)
{
    try {
        auto around = [&](IGraphicOverlay* overlay) {
            if (!overlay)
                return;
            InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> result(
                static_cast<const IUnknown*>(overlay));
            if (result) {
                int32_t rings = 0;
                result->get_ShowRings(&rings);
                result->put_ShowRings(0);
                overlay->Render(picture, mode);
                result->put_ShowRings(rings);
            } else {
                overlay->Render(picture, mode);
            }
        };
        around(m_preDraw);
        InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> raw(m_rawResult);
        if (raw)
            raw->Render(picture, mode);
        around(m_postDraw);
        for (const ZoneResultPtr& zone : m_zoneResults) {
            InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> overlay(zone);
            if (overlay)
                overlay->Render(picture, mode);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::get_Color(uint32_t*) { return E_NOTIMPL; }
int32_t CDetailedInspectionResult::put_Color(uint32_t) { return E_NOTIMPL; }
int32_t CDetailedInspectionResult::get_Description(BSTR*) { return E_NOTIMPL; }
int32_t CDetailedInspectionResult::put_Description(BSTR) { return E_NOTIMPL; }

int32_t CDetailedInspectionResult::get_BoundingBox(tagRECT* box)
{
    box->left = box->top = box->right = box->bottom = 0;
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(m_rawResult);
    return tip ? tip->get_BoundingBox(box) : S_FALSE;
}

int32_t CDetailedInspectionResult::GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text)
{
    try {
        if (distance)
            *distance = INT_MAX;
        SysFreeString(*text);
        *text = nullptr;
        int32_t best = 6;
        std::string candidate;
        auto ask = [&](IUnknown* object) {
            InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(static_cast<const IUnknown*>(object));
            if (!tip)
                return;
            int32_t d = INT_MAX;
            BSTR t = nullptr;
            if (tip->GetToolTip(x, y, &d, &t) == S_OK && d < best) {
                best = d;
                candidate = t ? *t : std::string();
            }
            SysFreeString(t);
        };
        ask(m_postDraw);
        if (best == 6)
            ask(m_rawResult);
        if (best == 6)
            ask(m_preDraw);
        for (const ZoneResultPtr& zone : m_zoneResults)
            ask(zone);
        if (distance)
            *distance = best;
        if (candidate.empty())
            return S_FALSE;
        *text = new std::string(candidate);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CDetailedInspectionResult::get_PreDraw(IGraphicOverlay** overlay)
{
    return records::HandOut(m_preDraw, IID_IGraphicOverlay, overlay, E_NOINTERFACE);
}

int32_t CDetailedInspectionResult::put_PreDraw(IGraphicOverlay* overlay)
{
    m_preDraw = overlay;
    return S_OK;
}

int32_t CDetailedInspectionResult::get_PostDraw(IGraphicOverlay** overlay)
{
    return records::HandOut(m_postDraw, IID_IGraphicOverlay, overlay, E_NOINTERFACE);
}

int32_t CDetailedInspectionResult::put_PostDraw(IGraphicOverlay* overlay)
{
    m_postDraw = overlay;
    return S_OK;
}
