#include "profiles/scratch.h"

#include "image/imagemath.h"
#include "profiles/overlays.h"
#include "geometry/polygon.h"
#include "profiles/recordio.h"
#include "profiles/xmltext.h"

#include <cmath>
#include <sstream>

namespace {

const uint32_t kScratchRecordMagic = 0x61726373; // "scra"
const double kScratchRecordVersion = 1.4;

// S_FALSE (and null) for an empty text, else a copy and S_OK. What *text held is freed first.
int32_t CopyOutOrNothing(const _bstr_t& value, BSTR* text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        if (value.length() == 0)
            return S_FALSE;
        *text = value.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

CScratch::CScratch() = default;
CScratch::~CScratch() = default;

void CScratch::InitializeInterfaces()
{
    const FX_ENTRY_FUNCTION overlay = &records::QueryMember<CScratch, decltype(m_overlay), &CScratch::m_overlay>;
    PushUnknown(static_cast<IScratchAux*>(this));
    PushInterface(IID_IScratch, static_cast<IScratch*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IScratchAux, static_cast<IScratchAux*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushEntryFunction(IID_IGraphicOverlay, overlay, 0);
    PushEntryFunction(IID_ILineGraphicOverlay, overlay, 0);
    PushEntryFunction(IID_IToolTipGraphicOverlay, overlay, 0);
    PushEntryFunction(IID_IScratchGraphicOverlay, overlay, 0);
    PushInterface(IID_IPropertyBag, static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(this)));
}

int32_t CScratch::FinalConstruct()
{
    try {
        m_overlay = InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay>(CLSID_ScratchGraphicOverlay);
        if (!m_overlay)
            return E_FAIL;
        m_overlay->put_Color(65280);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IScratch) ? S_OK : S_FALSE;
}

#define FX_SCRATCH_VALUE(name, member, type)                                                       \
    int32_t CScratch::get_##name(type* value)                                                      \
    {                                                                                              \
        *value = member;                                                                           \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CScratch::put_##name(type value)                                                       \
    {                                                                                              \
        member = value;                                                                            \
        return S_OK;                                                                               \
    }
FX_SCRATCH_VALUE(Zones, m_zones, int32_t)
FX_SCRATCH_VALUE(MinRadiusUM, m_minRadiusUM, double)
FX_SCRATCH_VALUE(MaxRadiusUM, m_maxRadiusUM, double)
FX_SCRATCH_VALUE(MinRadiusHoleUM, m_minRadiusHoleUM, double)
FX_SCRATCH_VALUE(MaxRadiusHoleUM, m_maxRadiusHoleUM, double)
FX_SCRATCH_VALUE(X1UM, m_x1UM, double)
FX_SCRATCH_VALUE(Y1UM, m_y1UM, double)
FX_SCRATCH_VALUE(X2UM, m_x2UM, double)
FX_SCRATCH_VALUE(Y2UM, m_y2UM, double)
FX_SCRATCH_VALUE(LengthUM, m_lengthUM, double)
FX_SCRATCH_VALUE(MaximumImportance, m_maximumImportance, double)
FX_SCRATCH_VALUE(AverageImportance, m_averageImportance, double)
FX_SCRATCH_VALUE(Importance, m_importance, double)
FX_SCRATCH_VALUE(SumImportance, m_sumImportance, double)
FX_SCRATCH_VALUE(MaximumDensity, m_maximumDensity, double)
#undef FX_SCRATCH_VALUE

#define FX_SCRATCH_FLAG(name, member)                                                              \
    int32_t CScratch::get_##name(int32_t* value)                                                   \
    {                                                                                              \
        *value = member ? 1 : 0;                                                                   \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CScratch::put_##name(int32_t value)                                                    \
    {                                                                                              \
        member = value != 0;                                                                       \
        return S_OK;                                                                               \
    }
FX_SCRATCH_FLAG(OverWidth, m_overWidth)
FX_SCRATCH_FLAG(Passes, m_passes)
FX_SCRATCH_FLAG(IntersectsCore, m_intersectsCore)
#undef FX_SCRATCH_FLAG

int32_t CScratch::get_WidthUM(double* value)
{
    *value = m_widthUM;
    return m_widthUM > 0 ? S_OK : S_FALSE;
}

int32_t CScratch::put_WidthUM(double value)
{
    m_widthUM = value;
    return S_OK;
}

int32_t CScratch::get_Dark(int32_t* dark)
{
    *dark = m_dark ? 1 : 0;
    return S_FALSE;
}

int32_t CScratch::put_Dark(int32_t dark)
{
    m_dark = dark != 0;
    return S_OK;
}

int32_t CScratch::get_Quality(double* value)
{
    *value = m_quality;
    return S_FALSE;
}

int32_t CScratch::put_Quality(double value)
{
    m_quality = value;
    return S_OK;
}

int32_t CScratch::get_Unknown(IUnknown** object)
{
    return records::HandOut(m_unknown, IID_IUnknown, object, S_FALSE);
}

int32_t CScratch::put_Unknown(IUnknown* object)
{
    m_unknown = InterfacePtr<IUnknown, &IID_IUnknown>(static_cast<const IUnknown*>(object));
    return S_FALSE;
}

int32_t CScratch::get_Comment(BSTR* text)
{
    return CopyOutOrNothing(m_comment, text);
}

int32_t CScratch::put_Comment(BSTR text)
{
    try {
        m_comment = _bstr_t(text, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::get_Zones(BSTR* text)
{
    return CopyOutOrNothing(m_zonesText, text);
}

int32_t CScratch::put_Zones(BSTR text)
{
    try {
        m_zonesText = _bstr_t(text, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::Create(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    m_overlay->Create(x1, y1, x2, y2);
    return S_OK;
}

int32_t CScratch::Get(double* x1, double* y1, double* x2, double* y2)
{
    *x1 = m_x1;
    *y1 = m_y1;
    *x2 = m_x2;
    *y2 = m_y2;
    return S_OK;
}

int32_t CScratch::get_Width(double* width)
{
    *width = m_width;
    return S_OK;
}

int32_t CScratch::put_Width(double width)
{
    if (!(width >= 0))
        return E_FAIL;
    m_width = width;
    return S_OK;
}

int32_t CScratch::PutMarkers(double a, double b)
{
    m_markers[0] = a;
    m_markers[1] = b;
    return S_OK;
}

int32_t CScratch::GetMarkers(double* a, double* b)
{
    *a = m_markers[0];
    *b = m_markers[1];
    return S_OK;
}

int32_t CScratch::PutSecondMarkers(double a, double b)
{
    m_secondMarkers[0] = a;
    m_secondMarkers[1] = b;
    return S_OK;
}

int32_t CScratch::GetSecondMarkers(double* a, double* b)
{
    *a = m_secondMarkers[0];
    *b = m_secondMarkers[1];
    return S_OK;
}

int32_t CScratch::Contains(IUnknown* object)
{
    try {
        InterfacePtr<IPolygon, &IID_IPolygon> polygon(static_cast<const IUnknown*>(object));
        if (!polygon)
            return E_FAIL;
        const double dx = m_x2 - m_x1, dy = m_y2 - m_y1;
        const double length = FastHypot(dx, dy);
        if (!(length > 0))
            return S_FALSE;
        const double ux = dx / length, uy = dy / length;
        const double nx = -uy, ny = ux;
        int32_t n = 0;
        polygon->get_NumberOfVertices(&n);
        for (int32_t i = 0; i < n; ++i) {
            SVertice* v = nullptr;
            if (polygon->get_Vertice(i, &v) != S_OK || !v)
                return E_FAIL;
            const double along = (v->x - m_x1) * ux + (v->y - m_y1) * uy;
            if (along < 0 || along > length)
                return S_FALSE;
            const double across = (v->x - m_x1) * nx + (v->y - m_y1) * ny;
            if (std::fabs(across) > m_width / 2)
                return S_FALSE;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::GetDistancesFromPoint(double x, double y, double* nearX, double* nearY, double*, double* farX,
                                        double* farY, double*)
{
    const double length = FastHypot(m_x2 - m_x1, m_y2 - m_y1);
    const double ux = (m_x2 - m_x1) / length, uy = (m_y2 - m_y1) / length;
    const double t = (x - m_x1) * ux + (y - m_y1) * uy;
    double nx, ny, fx, fy;
    if (t < 0) {
        nx = m_x1, ny = m_y1, fx = m_x2, fy = m_y2;
    } else if (t > length) {
        nx = m_x2, ny = m_y2, fx = m_x1, fy = m_y1;
    } else {
        const double r1 = FastHypot(x - m_x1, y - m_y1), r2 = FastHypot(x - m_x2, y - m_y2);
        const double d = std::fabs((x - m_x1) * uy - (y - m_y1) * ux);
        const double footX = m_x1 + t * ux, footY = m_y1 + t * uy;
        if (r1 < r2) {
            nx = r1 < d ? m_x1 : footX;
            ny = r1 < d ? m_y1 : footY;
            fx = m_x2, fy = m_y2;
        } else {
            nx = r2 < d ? m_x2 : footX;
            ny = r2 < d ? m_y2 : footY;
            fx = m_x1, fy = m_y1;
        }
    }
    *nearX = nx;
    *nearY = ny;
    *farX = fx;
    *farY = fy;
    return S_OK;
}

int32_t CScratch::Intersects(IInspectionZoneResult* zone)
{
    try {
        InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> aux(static_cast<const IUnknown*>(zone));
        if (!aux)
            return E_FAIL;
        double innerDiameter = 0, outerDiameter = 0;
        CenterType center = 0;
        aux->get_InnerDiameterUM(&innerDiameter);
        aux->get_OuterDiameterUM(&outerDiameter);
        aux->get_Center(&center);
        const double inner = innerDiameter / 2, outer = outerDiameter / 2;
        double minimum = 0, maximum = 0;
        if (center == CenterHole) {
            get_MinRadiusHoleUM(&minimum);
            get_MaxRadiusHoleUM(&maximum);
        } else if (center == CenterGlass) {
            get_MinRadiusUM(&minimum);
            get_MaxRadiusUM(&maximum);
        } else {
            return S_OK;
        }
        return maximum <= inner || minimum >= outer ? S_FALSE : S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::SaveXML(std::ostream& out)
{
    try {
        const char* in = "      ";
        out << "    <Scratch Version=\"1.1\" Polarity=\"" << (m_dark ? "Dark" : "Light") << "\">\n";
        xmltext::Child(out, in, "MinRadiusUM", m_minRadiusUM);
        xmltext::Child(out, in, "MaxRadiusUM", m_maxRadiusUM);
        xmltext::Child(out, in, "X1UM", m_x1UM);
        xmltext::Child(out, in, "Y1UM", m_y1UM);
        xmltext::Child(out, in, "X2UM", m_x2UM);
        xmltext::Child(out, in, "Y2UM", m_y2UM);
        xmltext::Child(out, in, "LengthUM", m_lengthUM);
        xmltext::Child(out, in, "WidthUM", m_widthUM);
        xmltext::Child(out, in, "Quality", m_quality);
        xmltext::Child(out, in, "IntersectsCore", xmltext::Bool(m_intersectsCore));
        xmltext::Child(out, in, "Passes", xmltext::Bool(m_passes));
        // Free texts are escaped so that any comment or zone name keeps the document well formed.
        if (m_comment.length() > 0)
            xmltext::Child(out, in, "Comment", xmltext::Escape(m_comment.text()));
        if (m_zonesText.length() > 0)
            xmltext::Child(out, in, "Zones", xmltext::Escape(m_zonesText.text()));
        out << "    </Scratch>\n";
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::SaveCSV(std::ostream& out, bool header)
{
    try {
        if (header)
            out << "MinRadiusUM,MaxRadiusUM,MinRadiusHoleUM,MaxRadiusHoleUM,X1UM,Y1UM,X2UM,Y2UM,LengthUM,WidthUM,"
                   "Quality,Dark,OverWidth,Passes,IntersectsCore\n";
        out << m_minRadiusUM << ',' << m_maxRadiusUM << ',' << m_minRadiusHoleUM << ',' << m_maxRadiusHoleUM << ','
            << m_x1UM << ',' << m_y1UM << ',' << m_x2UM << ',' << m_y2UM << ',' << m_lengthUM << ',' << m_widthUM
            << ',' << m_quality << ',' << (m_dark ? 1 : 0) << ',' << (m_overWidth ? 1 : 0) << ','
            << (m_passes ? 1 : 0) << ',' << (m_intersectsCore ? 1 : 0) << '\n';
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::get_XMLSummary(int32_t, BSTR* text)
{
    return records::XmlIntoText(text, [this](std::ostream& out) { return SaveXML(out); });
}

int32_t CScratch::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_Scratch); }
int32_t CScratch::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CScratch::InitNew() { return records::InitOnce(m_initialised); }

int32_t CScratch::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        PersistStreamInitPtr overlay(m_overlay);
        _ULARGE_INTEGER overlaySize;
        if (!overlay || overlay->GetSizeMax(&overlaySize) != S_OK)
            return E_FAIL;
        size->QuadPart = 121 + (records::ObjectSize(m_unknown) - 16) + 3 + records::StringSize(m_comment) +
                         records::StringSize(m_zonesText) + overlaySize.QuadPart + CPropertyBag::GetSizeMax();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::Save(IStream* stream, int32_t clearDirty)
{
    try {
        PersistStreamInitPtr overlay(m_overlay);
        if (!overlay)
            return E_FAIL;
        records::Put<uint32_t>(stream, kScratchRecordMagic);
        records::Put<double>(stream, kScratchRecordVersion);
        records::Put(stream, m_zones);
        for (double v : {m_minRadiusUM, m_maxRadiusUM, m_minRadiusHoleUM, m_maxRadiusHoleUM, m_x1UM, m_y1UM, m_x2UM,
                         m_y2UM, m_widthUM, m_lengthUM})
            records::Put(stream, v);
        records::PutBool(stream, m_dark);
        records::Put(stream, m_quality);
        PersistStreamInitPtr attached(m_unknown);
        if (attached) {
            _GUID clsid;
            if (attached->GetClassID(&clsid) != S_OK)
                throw E_FAIL;
            records::Put(stream, clsid);
            if (attached->Save(stream, clearDirty) != S_OK)
                throw E_FAIL;
        } else {
            records::Put(stream, CLSID_NULL);
        }
        records::PutBool(stream, m_overWidth);
        records::PutBool(stream, m_passes);
        records::PutBool(stream, m_intersectsCore);
        records::PutString(stream, m_comment);
        records::PutString(stream, m_zonesText);
        if (overlay->Save(stream, clearDirty) != S_OK)
            throw E_FAIL;
        CPropertyBag::Save(stream);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratch::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kScratchRecordMagic, kScratchRecordVersion, &version))
            return E_FAIL;
        m_zones = records::Get<int32_t>(stream);
        for (double* v : {&m_minRadiusUM, &m_maxRadiusUM, &m_minRadiusHoleUM, &m_maxRadiusHoleUM, &m_x1UM, &m_y1UM,
                          &m_x2UM, &m_y2UM, &m_widthUM, &m_lengthUM})
            *v = records::Get<double>(stream);
        m_dark = records::GetBool(stream);
        m_quality = records::Get<double>(stream);
        records::GetObject(stream, m_unknown);
        m_overWidth = records::GetBool(stream);
        m_passes = records::GetBool(stream);
        m_intersectsCore = records::GetBool(stream);
        records::GetString(stream, m_comment, !records::AtLeast(version, 1.1));
        if (records::AtLeast(version, 1.3))
            records::GetString(stream, m_zonesText, false);
        if (records::AtLeast(version, 1.2)) {
            // An overlay record that does not load leaves the stream out of step.
            PersistStreamInitPtr overlay(m_overlay);
            if (!overlay || overlay->Load(stream) != S_OK)
                return E_FAIL;
        }
        if (records::AtLeast(version, 1.4) && CPropertyBag::Load(stream) != S_OK)
            return E_FAIL;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
