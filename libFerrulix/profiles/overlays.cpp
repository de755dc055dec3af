#include "profiles/overlays.h"

#include "image/imagemath.h"
#include "geometry/linegraphicoverlay.h"
#include "profiles/recordio.h"
#include "runtime/registry.h"

#include <climits>
#include <cmath>

FX_REGISTER_CLASS(CLSID_FiberCircleGraphicOverlay, CCircleGraphicOverlay);
FX_REGISTER_CLASS(CLSID_FiberTextGraphicOverlay, CTextGraphicOverlay);
FX_REGISTER_CLASS(CLSID_ScratchGraphicOverlay, CScratchGraphicOverlay);
FX_REGISTER_CLASS(CLSID_FiberLineGraphicOverlay, CLineGraphicOverlay);

namespace {

const uint32_t kCircleMagic = 0x766f6763; // "cgov"
const uint32_t kScratchMagic = 0x6f676373; // "scgo"

int32_t CopyIn(_bstr_t& text, BSTR in)
{
    try {
        text = _bstr_t(in, 1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

// ---- circle ----

CCircleGraphicOverlay::CCircleGraphicOverlay() = default;
CCircleGraphicOverlay::~CCircleGraphicOverlay() = default;

void CCircleGraphicOverlay::InitializeInterfaces()
{
    PushUnknown(static_cast<ICircleGraphicOverlay*>(this));
    PushInterface(IID_ICircleGraphicOverlay, static_cast<ICircleGraphicOverlay*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(static_cast<ICircleGraphicOverlay*>(this)));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay*>(this));
    PushInterface(IID_IContainedObject, static_cast<IContainedObject*>(this));
}

int32_t CCircleGraphicOverlay::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_ICircleGraphicOverlay) ? S_OK : S_FALSE;
}

int32_t CCircleGraphicOverlay::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_FiberCircleGraphicOverlay); }
int32_t CCircleGraphicOverlay::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CCircleGraphicOverlay::InitNew() { return records::InitOnce(m_initialised); }

int32_t CCircleGraphicOverlay::GetSizeMax(_ULARGE_INTEGER* size)
{
    size->QuadPart = 48 + records::StringSize(m_description);
    return S_OK;
}

int32_t CCircleGraphicOverlay::Save(IStream* stream, int32_t clearDirty)
{
    try {
        records::Put<uint32_t>(stream, kCircleMagic);
        records::Put<double>(stream, 1.2);
        records::Put(stream, m_colour);
        records::Put(stream, m_cx);
        records::Put(stream, m_cy);
        records::Put(stream, m_r);
        records::Put(stream, m_penWidth);
        records::Put(stream, m_penStyle);
        records::PutString(stream, m_description);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CCircleGraphicOverlay::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        double version = 0;
        if (!records::GetHeader(stream, kCircleMagic, 1.2, &version))
            return E_FAIL;
        m_colour = records::Get<uint32_t>(stream);
        m_cx = records::Get<double>(stream);
        m_cy = records::Get<double>(stream);
        m_r = records::Get<double>(stream);
        m_penWidth = records::Get<int32_t>(stream);
        m_penStyle = records::Get<int32_t>(stream);
        if (records::AtLeast(version, 1.1))
            records::GetString(stream, m_description, !records::AtLeast(version, 1.2));
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CCircleGraphicOverlay::Render(IPictureEx*, int32_t)
{
    return E_NOTIMPL;
}

int32_t CCircleGraphicOverlay::get_Color(uint32_t* colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CCircleGraphicOverlay::put_Color(uint32_t colour)
{
    m_colour = colour;
    m_dirty = true;
    return S_OK;
}

int32_t CCircleGraphicOverlay::Create(double cx, double cy, double r)
{
    m_cx = cx;
    m_cy = cy;
    m_r = r;
    m_dirty = true;
    return S_OK;
}

int32_t CCircleGraphicOverlay::Get(double* cx, double* cy, double* r)
{
    *cx = m_cx;
    *cy = m_cy;
    *r = m_r;
    return S_OK;
}

int32_t CCircleGraphicOverlay::get_PenWidth(int32_t* width)
{
    *width = m_penWidth;
    return S_OK;
}

int32_t CCircleGraphicOverlay::put_PenWidth(int32_t width)
{
    if (width < 0) {
        Error("ICircleGraphicOverlay::put_PenWidth: width cannot be negative.", IID_ICircleGraphicOverlay, E_FAIL);
        return E_FAIL;
    }
    m_penWidth = width;
    m_dirty = true;
    return S_OK;
}

int32_t CCircleGraphicOverlay::get_PenStyle(int32_t* style)
{
    *style = m_penStyle;
    return S_OK;
}

int32_t CCircleGraphicOverlay::put_PenStyle(int32_t style)
{
    m_penStyle = style;
    m_dirty = true;
    return S_OK;
}

int32_t CCircleGraphicOverlay::get_Description(BSTR* text)
{
    return records::TextOut(m_description, text);
}

int32_t CCircleGraphicOverlay::put_Description(BSTR text)
{
    return CopyIn(m_description, text);
}

int32_t CCircleGraphicOverlay::get_BoundingBox(tagRECT* box)
{
    box->left = int32_t(std::floor(m_cx - m_r));
    box->top = int32_t(std::floor(m_cy - m_r));
    box->right = int32_t(std::ceil(m_cx + m_r));
    box->bottom = int32_t(std::ceil(m_cy + m_r));
    return S_OK;
}

int32_t CCircleGraphicOverlay::GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text)
{
    if (distance)
        *distance = INT_MAX;
    SysFreeString(*text);
    *text = nullptr;
    const double cx = double(int64_t(m_display.left) + m_display.right) / 2;
    const double cy = double(int64_t(m_display.top) + m_display.bottom) / 2;
    const double r = double(int64_t(m_display.right) - m_display.left) / 2;
    const double d = std::fabs(FastHypot(x - cx, y - cy) - r) + 0.5;
    const int32_t whole = d < double(INT_MAX) ? int32_t(d) : INT_MAX;
    if (distance)
        *distance = whole;
    if (whole > 5)
        return S_FALSE;
    return get_Description(text);
}

int32_t CCircleGraphicOverlay::ContainedQueryInterface(const _GUID& iid, void** out)
{
    try {
        return InternalQueryInterface(iid, out);
    } catch (...) {
        return E_FAIL;
    }
}

// ---- text ----

CTextGraphicOverlay::CTextGraphicOverlay() = default;
CTextGraphicOverlay::~CTextGraphicOverlay() = default;

void CTextGraphicOverlay::InitializeInterfaces()
{
    PushUnknown(static_cast<ITextGraphicOverlay*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(this));
    PushInterface(IID_ITextGraphicOverlay, static_cast<ITextGraphicOverlay*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
}

int32_t CTextGraphicOverlay::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_ITextGraphicOverlay) || IsEqualGUID(iid, IID_IGraphicOverlay) ? S_OK : S_FALSE;
}

int32_t CTextGraphicOverlay::get_Color(uint32_t* colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CTextGraphicOverlay::put_Color(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}

int32_t CTextGraphicOverlay::Render(IPictureEx*, int32_t)
{
    return E_NOTIMPL;
}

int32_t CTextGraphicOverlay::get_Description(BSTR* text)
{
    return records::TextOut(m_description, text);
}

int32_t CTextGraphicOverlay::put_Description(BSTR text)
{
    return CopyIn(m_description, text);
}

int32_t CTextGraphicOverlay::Create(BSTR text, double x, double y)
{
    m_x = x;
    m_y = y;
    return CopyIn(m_text, text);
}

// ---- scratch ----

CScratchGraphicOverlay::CScratchGraphicOverlay() = default;
CScratchGraphicOverlay::~CScratchGraphicOverlay() = default;

void CScratchGraphicOverlay::InitializeInterfaces()
{
    PushUnknown(static_cast<IScratchGraphicOverlay*>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay*>(static_cast<IScratchGraphicOverlay*>(this)));
    PushInterface(IID_ILineGraphicOverlay, static_cast<ILineGraphicOverlay*>(this));
    PushInterface(IID_IScratchGraphicOverlay, static_cast<IScratchGraphicOverlay*>(this));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay*>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo*>(this));
    PushInterface(IID_IPersist, static_cast<IPersist*>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit*>(this));
}

int32_t CScratchGraphicOverlay::FinalConstruct()
{
    try {
        m_centre = LineOverlayPtr(CLSID_FiberLineGraphicOverlay);
        m_edge1 = LineOverlayPtr(CLSID_FiberLineGraphicOverlay);
        m_edge2 = LineOverlayPtr(CLSID_FiberLineGraphicOverlay);
        return m_centre && m_edge1 && m_edge2 ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratchGraphicOverlay::InterfaceSupportsErrorInfo(const _GUID& iid)
{
    return IsEqualGUID(iid, IID_IScratchGraphicOverlay) ? S_OK : S_FALSE;
}

int32_t CScratchGraphicOverlay::Create(double x1, double y1, double x2, double y2)
{
    m_changed = true;
    return m_centre->Create(x1, y1, x2, y2);
}

int32_t CScratchGraphicOverlay::Get(double* x1, double* y1, double* x2, double* y2)
{
    return m_centre->Get(x1, y1, x2, y2);
}

int32_t CScratchGraphicOverlay::get_Width(double* width)
{
    *width = m_width;
    return S_OK;
}

int32_t CScratchGraphicOverlay::put_Width(double width)
{
    if (!(width >= 0))
        return E_FAIL;
    m_width = width;
    m_changed = true;
    return S_OK;
}

#define FX_SCRATCH_FLAG(name, member)                                                              \
    int32_t CScratchGraphicOverlay::get_##name(int32_t* value)                                     \
    {                                                                                              \
        *value = member ? 1 : 0;                                                                   \
        return S_OK;                                                                               \
    }                                                                                              \
    int32_t CScratchGraphicOverlay::put_##name(int32_t value)                                      \
    {                                                                                              \
        member = value != 0;                                                                       \
        return S_OK;                                                                               \
    }
FX_SCRATCH_FLAG(OverWidth, m_overWidth)
FX_SCRATCH_FLAG(ShowMarkers, m_showMarkers)
FX_SCRATCH_FLAG(ShowSecondMarkers, m_showSecondMarkers)
#undef FX_SCRATCH_FLAG

int32_t CScratchGraphicOverlay::GetMarkers(double* a, double* b)
{
    *a = m_markers[0];
    *b = m_markers[1];
    return S_OK;
}

int32_t CScratchGraphicOverlay::PutMarkers(double a, double b)
{
    m_markers[0] = a;
    m_markers[1] = b;
    return S_OK;
}

int32_t CScratchGraphicOverlay::GetSecondMarkers(double* a, double* b)
{
    *a = m_secondMarkers[0];
    *b = m_secondMarkers[1];
    return S_OK;
}

int32_t CScratchGraphicOverlay::PutSecondMarkers(double a, double b)
{
    m_secondMarkers[0] = a;
    m_secondMarkers[1] = b;
    return S_OK;
}

int32_t CScratchGraphicOverlay::Render(IPictureEx*, int32_t)
{
    return E_NOTIMPL;
}

int32_t CScratchGraphicOverlay::get_Color(uint32_t* colour)
{
    return m_centre->get_Color(colour);
}

int32_t CScratchGraphicOverlay::put_Color(uint32_t colour)
{
    m_centre->put_Color(colour);
    if (m_edge1)
        m_edge1->put_Color(colour);
    if (m_edge2)
        m_edge2->put_Color(colour);
    return S_OK;
}

int32_t CScratchGraphicOverlay::get_Description(BSTR* text)
{
    return m_centre->get_Description(text);
}

int32_t CScratchGraphicOverlay::put_Description(BSTR text)
{
    return m_centre->put_Description(text);
}

int32_t CScratchGraphicOverlay::get_BoundingBox(tagRECT* box)
{
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(m_centre);
    return tip ? tip->get_BoundingBox(box) : E_FAIL;
}

int32_t CScratchGraphicOverlay::GetToolTip(int32_t x, int32_t y, int32_t* distance, BSTR* text)
{
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(m_centre);
    return tip ? tip->GetToolTip(x, y, distance, text) : E_FAIL;
}

int32_t CScratchGraphicOverlay::get_PenWidth(int32_t* width)
{
    return m_centre->get_PenWidth(width);
}

int32_t CScratchGraphicOverlay::put_PenWidth(int32_t width)
{
    return m_centre->put_PenWidth(width);
}

int32_t CScratchGraphicOverlay::get_PenStyle(int32_t* style)
{
    return m_centre->get_PenStyle(style);
}

int32_t CScratchGraphicOverlay::put_PenStyle(int32_t style)
{
    return m_centre->put_PenStyle(style);
}

int32_t CScratchGraphicOverlay::GetClassID(_GUID* clsid) { return records::ClassIdOut(clsid, CLSID_ScratchGraphicOverlay); }
int32_t CScratchGraphicOverlay::IsDirty() { return records::DirtyStatus(m_dirty); }
int32_t CScratchGraphicOverlay::InitNew() { return records::InitOnce(m_initialised); }

int32_t CScratchGraphicOverlay::GetSizeMax(_ULARGE_INTEGER* size)
{
    try {
        uint64_t total = 22;
        for (ILineGraphicOverlay* line : {static_cast<ILineGraphicOverlay*>(m_centre), static_cast<ILineGraphicOverlay*>(m_edge1), static_cast<ILineGraphicOverlay*>(m_edge2)}) {
            PersistStreamInitPtr persist(static_cast<const IUnknown*>(line));
            _ULARGE_INTEGER one;
            if (!persist || persist->GetSizeMax(&one) != S_OK)
                return E_FAIL;
            total += one.QuadPart;
        }
        size->QuadPart = total;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratchGraphicOverlay::Save(IStream* stream, int32_t clearDirty)
{
    try {
        records::Put<uint32_t>(stream, kScratchMagic);
        records::Put<double>(stream, 1.0);
        for (ILineGraphicOverlay* line : {static_cast<ILineGraphicOverlay*>(m_centre), static_cast<ILineGraphicOverlay*>(m_edge1), static_cast<ILineGraphicOverlay*>(m_edge2)}) {
            PersistStreamInitPtr persist(static_cast<const IUnknown*>(line));
            if (!persist || persist->Save(stream, clearDirty) != S_OK)
                return E_FAIL;
        }
        records::PutBool(stream, m_changed);
        records::Put(stream, m_width);
        records::PutBool(stream, m_overWidth);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CScratchGraphicOverlay::Load(IStream* stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        if (records::Get<uint32_t>(stream) != kScratchMagic || records::Get<double>(stream) != 1.0)
            return E_FAIL;
        // A line that does not load leaves the stream out of step: the record fails.
        for (ILineGraphicOverlay* line : {static_cast<ILineGraphicOverlay*>(m_centre), static_cast<ILineGraphicOverlay*>(m_edge1), static_cast<ILineGraphicOverlay*>(m_edge2)}) {
            PersistStreamInitPtr persist(static_cast<const IUnknown*>(line));
            if (!persist || persist->Load(stream) != S_OK)
                return E_FAIL;
        }
        m_changed = records::GetBool(stream);
        m_width = records::Get<double>(stream);
        m_overWidth = records::GetBool(stream);
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
