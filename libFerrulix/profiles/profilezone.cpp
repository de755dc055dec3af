#include "profiles/profilezone.h"

#include "runtime/cstring.h"
#include "profiles/overlays.h"
#include "profiles/rawresult.h"
#include "profiles/recordio.h"
#include "profiles/zoneresult.h"

#include <algorithm>
#include <vector>

using namespace records;

namespace {

const uint32_t kZoneMagic = 0x6E7A6E69; // "inzn"
const double kZoneVersion = 1.7;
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

int32_t CInspectionZone::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_InspectionZone); }
int32_t CInspectionZone::IsDirty() { return records::DirtyStatus(m_modified); }
int32_t CInspectionZone::InitNew() { return records::InitOnce(m_initialised); }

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
        Put<uint32_t>(stream, kZoneMagic);
        Put<double>(stream, kZoneVersion);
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
        if (!GetHeader(stream, kZoneMagic, kZoneVersion, &version))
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
    return records::TextOut(m_name, name);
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

// What one evaluation collects: verdicts, the findings that cleared the minimums (counted, for
// the aggregate limits) and the tallies of every finding in the zone (for the zone result).
struct CInspectionZone::Tally {
    bool dirt = true, chips = true, defects = true, scratches = true;
    int32_t dirtCount = 0, chipCount = 0, defectCount = 0, scratchCount = 0;
    double dirtDiameterSum = 0, dirtAreaSum = 0;
    double chipDiameterSum = 0, chipAreaSum = 0, chipExtentSum = 0;
    double defectAreaSum = 0;
    std::vector<InterfacePtr<IParticleAux, &IID_IParticleAux>> dirtList, chipList, defectList;
    std::vector<InterfacePtr<IScratchAux, &IID_IScratchAux>> scratchList;
    int32_t allDirt = 0, allChips = 0, allScratches = 0, allDefects = 0;
    double allDirtArea = 0, allChipArea = 0, allDefectArea = 0;
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> geometry;
};

namespace {

typedef InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> ResultAuxPtr;

} // namespace

void CInspectionZone::JudgeParticle(IParticle* particle, bool zoneTest, bool otherKindsDefectsOnly, double rIn,
                                    double rOut, Tally& t)
{
    InterfacePtr<IParticleAux, &IID_IParticleAux> p(static_cast<const IUnknown*>(particle));
    if (!p)
        throw E_FAIL;
    double lo = 0, hi = 0;
    if (m_center == CenterHole) {
        Check(p->get_MinRadiusHoleUM(&lo));
        Check(p->get_MaxRadiusHoleUM(&hi));
    } else {
        Check(p->get_MinRadiusUM(&lo));
        Check(p->get_MaxRadiusUM(&hi));
    }
    if (zoneTest && !(rIn < hi && lo < rOut))
        return;
    ParticleKindType kind = 0;
    double diameter = 0, area = 0;
    Check(p->get_ParticleKind(&kind));
    Check(p->get_DiameterUM(&diameter));
    Check(p->get_AreaUM2(&area));
    if (kind == ParticleChip) {
        const double extent = hi - lo;
        if (diameter > m_maximumChipDiameterUM || area > m_maximumChipAreaUM2 || extent > m_maximumChipRadialExtentUM) {
            t.chips = false;
            p->put_Passes(0);
        }
        if (diameter > m_minimumChipDiameterUM && area > m_minimumChipAreaUM2 && extent > m_minimumChipRadialExtentUM) {
            ++t.chipCount;
            t.chipDiameterSum += diameter;
            t.chipAreaSum += area;
            t.chipExtentSum += extent;
            t.chipList.push_back(p);
        }
        ++t.allChips;
        t.allChipArea += area;
    } else if (kind == ParticleDirt || !otherKindsDefectsOnly) {
        if (diameter > m_maximumDirtDiameterUM || area > m_maximumDirtAreaUM2) {
            t.dirt = false;
            p->put_Passes(0);
        }
        if (diameter > m_minimumDirtDiameterUM && area > m_minimumDirtAreaUM2) {
            ++t.dirtCount;
            t.dirtDiameterSum += diameter;
            t.dirtAreaSum += area;
            t.dirtList.push_back(p);
        }
        ++t.allDirt;
        t.allDirtArea += area;
    }
    if (diameter > m_maximumDefectDiameterUM) {
        t.defects = false;
        p->put_Passes(0);
    }
    if (diameter > m_minimumDefectDiameterUM) {
        ++t.defectCount;
        t.defectAreaSum += area;
        t.defectList.push_back(p);
    }
    ++t.allDefects;
    t.allDefectArea += area;
}

void CInspectionZone::JudgeScratch(IScratch* scratch, bool zoneTest, double rIn, double rOut, Tally& t)
{
    InterfacePtr<IScratchAux, &IID_IScratchAux> s(static_cast<const IUnknown*>(scratch));
    if (!s)
        throw E_FAIL;
    double lo = 0, hi = 0;
    if (m_center == CenterHole) {
        Check(s->get_MinRadiusHoleUM(&lo));
        Check(s->get_MaxRadiusHoleUM(&hi));
    } else {
        Check(s->get_MinRadiusUM(&lo));
        Check(s->get_MaxRadiusUM(&hi));
    }
    if (zoneTest && !(rIn + 0.00001 < hi && lo < rOut - 0.00001))
        return;
    double width = 0;
    Check(s->get_WidthUM(&width));
    if (width > m_maximumScratchWidthUM) {
        t.scratches = false;
        s->put_Passes(0);
        s->put_OverWidth(1);
    }
    if (width > m_minimumScratchWidthUM) {
        ++t.scratchCount;
        t.scratchList.push_back(s);
        BSTR zones = nullptr;
        s->get_Zones(&zones);
        std::string text = zones ? *zones : std::string();
        SysFreeString(zones);
        if (!text.empty())
            text += ", ";
        text += m_name.text();
        _bstr_t joined(text.c_str());
        s->put_Zones(joined);
    }
    ++t.allScratches;
}

void CInspectionZone::SetCircle(IInspectionZoneResultAux* result, double x, double y, double r)
{
    InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay> circle(static_cast<const IUnknown*>(result));
    if (!circle)
        throw E_FAIL;
    circle->Create(x, y, r);
    circle->put_Color(m_outerDiameterColor);
    CString text;
    text.Format("%s\nOuter Diameter: %.1f", m_name.text(), m_outerDiameterUM);
    _bstr_t description(static_cast<const char*>(text));
    circle->put_Description(description);
}

int32_t CInspectionZone::Finish(Tally& t, double xPix, double yPix, double rIn, double rOut, double umPerPixel)
{
    if (t.dirtDiameterSum > m_maximumDirtDiameterSumUM || t.dirtAreaSum > m_maximumDirtAreaSumUM2 ||
        t.dirtCount > m_maximumNumberOfDirtParticles)
        t.dirt = false;
    if (t.chipDiameterSum > m_maximumChipDiameterSumUM || t.chipAreaSum > m_maximumChipAreaSumUM2 ||
        t.chipExtentSum > m_maximumChipRadialExtentSumUM || t.chipCount > m_maximumNumberOfChipParticles)
        t.chips = false;
    if (t.defectCount > m_maximumNumberOfDefectParticles || t.defectAreaSum > m_maximumDefectAreaSumUM2)
        t.defects = false;
    if (t.scratchCount > m_maximumNumberOfScratches)
        t.scratches = false;
    const bool passes = t.dirt && t.chips && t.defects && t.scratches;
    if (!t.dirt)
        for (auto& p : t.dirtList)
            p->put_Passes(0);
    if (!t.chips)
        for (auto& p : t.chipList)
            p->put_Passes(0);
    if (!t.defects)
        for (auto& p : t.defectList)
            p->put_Passes(0);
    if (!t.scratches)
        for (auto& s : t.scratchList)
            s->put_Passes(0);

    CComObject<CInspectionZoneResult>* zone = CInspectionZoneResult::New();
    if (!zone)
        throw E_FAIL;
    InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> held(
        static_cast<IInspectionZoneResultAux*>(zone));
    zone->m_name = m_name;
    zone->m_passes = passes;
    zone->m_passesDirt = t.dirt;
    zone->m_passesChips = t.chips;
    zone->m_passesScratches = t.scratches;
    zone->m_passesDefects = t.defects;
    zone->m_innerDiameterUM = m_innerDiameterUM;
    zone->m_outerDiameterUM = m_outerDiameterUM;
    zone->m_center = m_center;
    zone->m_outerDiameterColor = m_outerDiameterColor;
    zone->m_xCenterPix = xPix;
    zone->m_yCenterPix = yPix;
    zone->m_innerRadiusPix = rIn / umPerPixel;
    zone->m_outerRadiusPix = rOut / umPerPixel;
    zone->m_dirtParticleCount = t.allDirt;
    zone->m_dirtParticleAreaUM2 = t.allDirtArea;
    zone->m_chipParticleCount = t.allChips;
    zone->m_chipParticleAreaUM2 = t.allChipArea;
    zone->m_scratchCount = t.allScratches;
    zone->m_defectParticleCount = t.allDefects;
    zone->m_defectParticleAreaUM2 = t.allDefectArea;
    SetCircle(held, xPix, yPix, rOut / umPerPixel);
    m_zoneResult = held;
    return S_OK;
}

int32_t CInspectionZone::Exec(IInspectionResult* result)
{
    try {
        m_zoneResult = nullptr;
        if (!result)
            return S_FALSE;
        double upp = 0, hole = 0;
        Check(result->get_UMPerPixel(&upp));
        Check(result->get_HoleDiameterUM(&hole));
        const double rIn = (m_innerDiameterUM == -1 ? hole : m_innerDiameterUM) / 2;
        const double rOut = (m_outerDiameterUM == -1 ? hole : m_outerDiameterUM) / 2;
        Tally t;
        int32_t n = 0;
        Check(result->get_ParticleCount(&n));
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IParticle, &IID_IParticle> p;
            Check(result->get_Particle(i, &p));
            JudgeParticle(p, true, false, rIn, rOut, t);
        }
        Check(result->get_ScratchCount(&n));
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IScratch, &IID_IScratch> s;
            Check(result->get_Scratch(i, &s));
            JudgeScratch(s, true, rIn, rOut, t);
        }
        double gx = 0, gy = 0, hx = 0, hy = 0;
        result->get_XGlassPix(&gx);
        result->get_YGlassPix(&gy);
        result->get_XHoleUM(&hx);
        result->get_YHoleUM(&hy);
        const double x = m_center == CenterHole ? hx / upp + gx : gx;
        const double y = m_center == CenterHole ? gy - hy / upp : gy;
        const int32_t finished = Finish(t, x, y, rIn, rOut, upp);
        // At "High" the engine looks for particles and scratches on the glass only: a zone around
        // the glass centre that begins at or beyond the cladding's edge is not inspected.
        BSTR magnification = nullptr;
        result->get_Magnification(&magnification);
        const bool high = magnification && *magnification == "High";
        SysFreeString(magnification);
        double cladding = 0;
        if (finished == S_OK && high && m_center == CenterGlass && result->get_CladdingDiameterUM(&cladding) == S_OK
            && cladding > 0 && rIn >= cladding / 2) {
            InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> held = m_zoneResult;
            if (held)
                static_cast<CInspectionZoneResult*>(static_cast<IInspectionZoneResultAux*>(held))->m_inspected = false;
        }
        return finished;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::Exec2(IInspectionResult* first, IInspectionResult* second)
{
    try {
        m_zoneResult = nullptr;
        if (!first || !second)
            return S_FALSE;
        BSTR kind1 = nullptr, kind2 = nullptr;
        first->get_FiberKind(&kind1);
        second->get_FiberKind(&kind2);
        const std::string k1 = kind1 ? *kind1 : std::string(), k2 = kind2 ? *kind2 : std::string();
        SysFreeString(kind1);
        SysFreeString(kind2);
        if (k1 == k2 && k1.find("Lens") != std::string::npos)
            return Exec2Max(first, second);
        double upp = 0, hole = 0;
        Check(second->get_UMPerPixel(&upp));
        Check(second->get_HoleDiameterUM(&hole));
        const double rIn = (m_innerDiameterUM == -1 ? hole : m_innerDiameterUM) / 2;
        const double rOut = (m_outerDiameterUM == -1 ? hole : m_outerDiameterUM) / 2;
        const bool zoneTest = m_center == CenterGlass || m_center == CenterHole;
        Tally t;
        for (IInspectionResult* result : {second, first}) {
            int32_t n = 0;
            Check(result->get_ParticleCount(&n));
            for (int32_t i = 0; i < n; ++i) {
                InterfacePtr<IParticle, &IID_IParticle> p;
                Check(result->get_Particle(i, &p));
                JudgeParticle(p, zoneTest, true, rIn, rOut, t);
            }
        }
        int32_t n = 0;
        Check(second->get_ScratchCount(&n));
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IScratch, &IID_IScratch> s;
            Check(second->get_Scratch(i, &s));
            JudgeScratch(s, zoneTest, rIn, rOut, t);
        }
        double gx = 0, gy = 0, hx = 0, hy = 0, x = 0, y = 0;
        second->get_XGlassPix(&gx);
        second->get_YGlassPix(&gy);
        second->get_XHoleUM(&hx);
        second->get_YHoleUM(&hy);
        if (m_center == CenterHole) {
            x = hx / upp + gx;
            y = gy - hy / upp;
        } else if (m_center == CenterGlass) {
            x = gx;
            y = gy;
        }
        return Finish(t, x, y, rIn, rOut, upp);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::Exec2Max(IInspectionResult* first, IInspectionResult* second)
{
    try {
        m_zoneResult = nullptr;
        if (Exec(first) != S_OK || !m_zoneResult)
            return E_FAIL;
        InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> a = m_zoneResult;
        if (Exec(second) != S_OK || !m_zoneResult)
            return E_FAIL;
        InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> b = m_zoneResult;
        m_zoneResult = nullptr;
        CInspectionZoneResult* ra = static_cast<CInspectionZoneResult*>(static_cast<IInspectionZoneResultAux*>(a));
        CInspectionZoneResult* rb = static_cast<CInspectionZoneResult*>(static_cast<IInspectionZoneResultAux*>(b));
        CComObject<CInspectionZoneResult>* zone = CInspectionZoneResult::New();
        if (!zone)
            return E_FAIL;
        InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> held(
            static_cast<IInspectionZoneResultAux*>(zone));
        zone->m_name = rb->m_name;
        zone->m_passes = ra->m_passes && rb->m_passes;
        zone->m_passesDirt = ra->m_passesDirt && rb->m_passesDirt;
        zone->m_passesChips = ra->m_passesChips && rb->m_passesChips;
        zone->m_passesScratches = ra->m_passesScratches && rb->m_passesScratches;
        zone->m_passesDefects = ra->m_passesDefects && rb->m_passesDefects;
        zone->m_inspected = ra->m_inspected || rb->m_inspected;
        zone->m_innerDiameterUM = m_innerDiameterUM;
        zone->m_outerDiameterUM = m_outerDiameterUM;
        zone->m_center = m_center;
        zone->m_outerDiameterColor = m_outerDiameterColor;
        zone->m_xCenterPix = rb->m_xCenterPix;
        zone->m_yCenterPix = rb->m_yCenterPix;
        zone->m_innerRadiusPix = rb->m_innerRadiusPix;
        zone->m_outerRadiusPix = rb->m_outerRadiusPix;
        zone->m_dirtParticleCount = std::max(ra->m_dirtParticleCount, rb->m_dirtParticleCount);
        zone->m_dirtParticleAreaUM2 = std::max(ra->m_dirtParticleAreaUM2, rb->m_dirtParticleAreaUM2);
        zone->m_chipParticleCount = std::max(ra->m_chipParticleCount, rb->m_chipParticleCount);
        zone->m_chipParticleAreaUM2 = std::max(ra->m_chipParticleAreaUM2, rb->m_chipParticleAreaUM2);
        zone->m_scratchCount = std::max(ra->m_scratchCount, rb->m_scratchCount);
        zone->m_defectParticleCount = std::max(ra->m_defectParticleCount, rb->m_defectParticleCount);
        zone->m_defectParticleAreaUM2 = std::max(ra->m_defectParticleAreaUM2, rb->m_defectParticleAreaUM2);
        SetCircle(held, rb->m_xCenterPix, rb->m_yCenterPix, rb->m_outerRadiusPix);
        m_zoneResult = held;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectionZone::get_InspectionZoneResult(IInspectionZoneResult** result)
{
    return records::HandOut(m_zoneResult, IID_IInspectionZoneResult, result, S_FALSE);
}

int32_t CInspectionZone::get_Passes(int32_t* passes)
{
    *passes = 0;
    if (!m_zoneResult)
        return S_FALSE;
    return m_zoneResult->get_Passes(passes);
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
