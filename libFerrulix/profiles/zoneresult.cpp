#include "profiles/zoneresult.h"

#include "profiles/recordio.h"
#include "profiles/xmltext.h"

#include <sstream>

namespace {

const uint32_t kZoneResultMagic = 0x65727a69; // "izre"
const double kZoneResultVersion = 1.4;

} // namespace

CInspectionZoneResult::CInspectionZoneResult() = default;
CInspectionZoneResult::~CInspectionZoneResult() = default;

void CInspectionZoneResult::InitializeInterfaces()
{
    const FX_ENTRY_FUNCTION circle = &records::QueryMember<CInspectionZoneResult, decltype(m_circle), &CInspectionZoneResult::m_circle>;
    PushUnknown(static_cast<IInspectionZoneResultAux*>(this));
    PushInterface(IID_IInspectionZoneResult, static_cast<IInspectionZoneResult*>(this));
    PushInterface(IID_IInspectionZoneResultAux, static_cast<IInspectionZoneResultAux*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
    PushEntryFunction(IID_IGraphicOverlay, circle, 0);
    PushEntryFunction(IID_ICircleGraphicOverlay, circle, 0);
    PushEntryFunction(IID_IToolTipGraphicOverlay, circle, 0);
}

int32_t CInspectionZoneResult::FinalConstruct()
{
    try {
        m_circle = CircleOverlayPtr(CLSID_FiberCircleGraphicOverlay);
        return m_circle ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZoneResult::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IInspectionZoneResult) ? S_OK : S_FALSE;
}

int32_t CInspectionZoneResult::get_Name(BSTR* name)
{
    return records::TextOut(m_name, name);
}

#define FX_ZONERESULT_FLAG(name, member)                                                           \
    int32_t CInspectionZoneResult::get_##name(int32_t* value)                                      \
    {                                                                                              \
        *value = member ? 1 : 0;                                                                   \
        return S_OK;                                                                               \
    }
#define FX_ZONERESULT_VALUE(name, member, type)                                                    \
    int32_t CInspectionZoneResult::get_##name(type* value)                                         \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }
FX_ZONERESULT_FLAG(Passes, m_passes)
FX_ZONERESULT_FLAG(PassesDirt, m_passesDirt)
FX_ZONERESULT_FLAG(PassesChips, m_passesChips)
FX_ZONERESULT_FLAG(PassesScratches, m_passesScratches)
FX_ZONERESULT_FLAG(PassesDefects, m_passesDefects)
FX_ZONERESULT_VALUE(InnerDiameterUM, m_innerDiameterUM, double)
FX_ZONERESULT_VALUE(OuterDiameterUM, m_outerDiameterUM, double)
FX_ZONERESULT_VALUE(Center, m_center, CenterType)
FX_ZONERESULT_VALUE(OuterDiameterColor, m_outerDiameterColor, uint32_t)
FX_ZONERESULT_VALUE(XCenterPix, m_xCenterPix, double)
FX_ZONERESULT_VALUE(YCenterPix, m_yCenterPix, double)
FX_ZONERESULT_VALUE(InnerRadiusPix, m_innerRadiusPix, double)
FX_ZONERESULT_VALUE(OuterRadiusPix, m_outerRadiusPix, double)
FX_ZONERESULT_VALUE(DirtParticleCount, m_dirtParticleCount, int32_t)
FX_ZONERESULT_VALUE(DirtParticleAreaUM2, m_dirtParticleAreaUM2, double)
FX_ZONERESULT_VALUE(ChipParticleCount, m_chipParticleCount, int32_t)
FX_ZONERESULT_VALUE(ChipParticleAreaUM2, m_chipParticleAreaUM2, double)
FX_ZONERESULT_VALUE(ScratchCount, m_scratchCount, int32_t)
FX_ZONERESULT_VALUE(DefectParticleCount, m_defectParticleCount, int32_t)
FX_ZONERESULT_VALUE(DefectParticleAreaUM2, m_defectParticleAreaUM2, double)
#undef FX_ZONERESULT_FLAG
#undef FX_ZONERESULT_VALUE

int32_t CInspectionZoneResult::Intersects(IScratch* scratch)
{
    try {
        InterfacePtr<IScratchAux, &IID_IScratchAux> aux(static_cast<const IUnknown*>(scratch));
        if (!aux)
            return E_FAIL;
        double minimum = 0, maximum = 0;
        if (m_center == CenterHole) {
            aux->get_MinRadiusHoleUM(&minimum);
            aux->get_MaxRadiusHoleUM(&maximum);
        } else {
            aux->get_MinRadiusUM(&minimum);
            aux->get_MaxRadiusUM(&maximum);
        }
        const double inner = m_innerDiameterUM / 2, outer = m_outerDiameterUM / 2;
        return maximum <= inner || minimum >= outer ? S_FALSE : S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void CInspectionZoneResult::MakeSafe(CString& text)
{
    text = xmltext::Escape(text.str()).c_str();
}

int32_t CInspectionZoneResult::SaveXML(std::ostream& out)
{
    try {
        const char* in = "      ";
        if (m_name.length() > 0) {
            CString name(m_name.text());
            MakeSafe(name);
            out << "    <InspectionZone ZoneName=\"" << static_cast<const char*>(name) << "\">\n";
        } else {
            out << "    <InspectionZone>\n";
        }
        xmltext::Child(out, in, "Passes", xmltext::Bool(m_passes));
        xmltext::Child(out, in, "PassesDirt", xmltext::Bool(m_passesDirt));
        xmltext::Child(out, in, "PassesChips", xmltext::Bool(m_passesChips));
        xmltext::Child(out, in, "PassesScratches", xmltext::Bool(m_passesScratches));
        xmltext::Child(out, in, "PassesDefects", xmltext::Bool(m_passesDefects));
        // Only a zone left uninspected says so: the documents of inspected zones stay as they were.
        if (!m_inspected)
            xmltext::Child(out, in, "Inspected", xmltext::Bool(false));
        xmltext::Child(out, in, "InnerDiameterUM", m_innerDiameterUM);
        xmltext::Child(out, in, "OuterDiameterUM", m_outerDiameterUM);
        xmltext::Child(out, in, "DirtParticleCount", m_dirtParticleCount);
        xmltext::Child(out, in, "DirtParticleAreaUM2", m_dirtParticleAreaUM2);
        xmltext::Child(out, in, "ChipParticleCount", m_chipParticleCount);
        xmltext::Child(out, in, "ChipParticleAreaUM2", m_chipParticleAreaUM2);
        xmltext::Child(out, in, "ScratchCount", m_scratchCount);
        xmltext::Child(out, in, "DefectParticleCount", m_defectParticleCount);
        xmltext::Child(out, in, "DefectParticleAreaUM2", m_defectParticleAreaUM2);
        out << "    </InspectionZone>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZoneResult::get_XMLSummary(int32_t, BSTR* text)
{
    // The summary is S_OK whatever the writer says.
    return records::XmlIntoText(text, [this](std::ostream& out) {
        SaveXML(out);
        return S_OK;
    });
}

int32_t CInspectionZoneResult::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_InspectionZoneResult); }
int32_t CInspectionZoneResult::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CInspectionZoneResult::InitNew() { return records::InitOnce(m_initialised); }

int32_t CInspectionZoneResult::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        PersistStreamInitPtr circle(m_circle);
        _ULARGE_INTEGER circleSize;
        if (!circle || circle->GetSizeMax(&circleSize) != S_OK)
            return E_FAIL;
        size->QuadPart = 113 + records::StringSize(m_name) + CPropertyBag::GetSizeMax() + circleSize.QuadPart;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZoneResult::Save(IStream* stream, int32_t clearDirty)
{
    try {
        PersistStreamInitPtr circle(m_circle);
        if (!circle)
            return E_FAIL;
        records::Put<uint32_t>(stream, kZoneResultMagic);
        records::Put<double>(stream, kZoneResultVersion);
        records::PutString(stream, m_name);
        for (bool flag : {m_passes, m_passesDirt, m_passesChips, m_passesScratches, m_passesDefects})
            records::PutBool(stream, flag);
        records::Put(stream, m_innerDiameterUM);
        records::Put(stream, m_outerDiameterUM);
        records::Put<int32_t>(stream, m_center);
        records::Put(stream, m_outerDiameterColor);
        for (double v : {m_xCenterPix, m_yCenterPix, m_innerRadiusPix, m_outerRadiusPix})
            records::Put(stream, v);
        records::Put(stream, m_dirtParticleCount);
        records::Put(stream, m_dirtParticleAreaUM2);
        records::Put(stream, m_chipParticleCount);
        records::Put(stream, m_chipParticleAreaUM2);
        records::Put(stream, m_scratchCount);
        records::Put(stream, m_defectParticleCount);
        records::Put(stream, m_defectParticleAreaUM2);
        CPropertyBag::Save(stream);
        if (circle->Save(stream, clearDirty) != S_OK)
            throw E_FAIL;
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZoneResult::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kZoneResultMagic, kZoneResultVersion, &version))
            return E_FAIL;
        records::GetString(stream, m_name, false);
        m_passes = records::GetBool(stream);
        m_passesDirt = records::GetBool(stream);
        m_passesChips = records::GetBool(stream);
        m_passesScratches = records::GetBool(stream);
        if (records::AtLeast(version, 1.2))
            m_passesDefects = records::GetBool(stream);
        m_innerDiameterUM = records::Get<double>(stream);
        m_outerDiameterUM = records::Get<double>(stream);
        m_center = records::Get<int32_t>(stream);
        m_outerDiameterColor = records::Get<uint32_t>(stream);
        for (double* v : {&m_xCenterPix, &m_yCenterPix, &m_innerRadiusPix, &m_outerRadiusPix})
            *v = records::Get<double>(stream);
        if (records::AtLeast(version, 1.1)) {
            m_dirtParticleCount = records::Get<int32_t>(stream);
            m_dirtParticleAreaUM2 = records::Get<double>(stream);
            m_chipParticleCount = records::Get<int32_t>(stream);
            m_chipParticleAreaUM2 = records::Get<double>(stream);
            m_scratchCount = records::Get<int32_t>(stream);
        }
        if (records::AtLeast(version, 1.2))
            m_defectParticleCount = records::Get<int32_t>(stream);
        if (records::AtLeast(version, 1.3))
            m_defectParticleAreaUM2 = records::Get<double>(stream);
        if (records::AtLeast(version, 1.4) && CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        // A circle record that does not load leaves the stream out of step.
        PersistStreamInitPtr circle(m_circle);
        if (!circle || circle->Load(stream) != S_OK)
            return E_FAIL;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
