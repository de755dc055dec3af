#include "geometry/linegraphicoverlay.h"

#include "geometry/linesegment.h"
#include "runtime/persistendian.h"
#include "runtime/registry.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels within which a pick point or the line answers.
const int32_t kReach = 5;

int32_t Whole(double v)
{
    return int32_t(std::floor(v + 0.5));
}

} // namespace

CLineGraphicOverlay::CLineGraphicOverlay() = default;
CLineGraphicOverlay::~CLineGraphicOverlay() = default;

void CLineGraphicOverlay::InitializeInterfaces()
{
    PushUnknown(static_cast<ILineGraphicOverlay *>(this));
    PushInterface(IID_ILineGraphicOverlay, static_cast<ILineGraphicOverlay *>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay *>(static_cast<ILineGraphicOverlay *>(this)));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay *>(this));
    PushInterface(IID_IToolGraphicOverlay, static_cast<IToolGraphicOverlay *>(this));
    PushInterface(IID_IPersist, static_cast<IPersist *>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit *>(this));
}

int32_t CLineGraphicOverlay::Render(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineGraphicOverlay::get_Color(uint32_t *colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CLineGraphicOverlay::put_Color(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}

int32_t CLineGraphicOverlay::get_Description(BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineGraphicOverlay::put_Description(BSTR text)
{
    try {
        m_description = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineGraphicOverlay::Create(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    return S_OK;
}

int32_t CLineGraphicOverlay::Get(double *x1, double *y1, double *x2, double *y2)
{
    *x1 = m_x1;
    *y1 = m_y1;
    *x2 = m_x2;
    *y2 = m_y2;
    return S_OK;
}

int32_t CLineGraphicOverlay::get_PenWidth(int32_t *width)
{
    *width = m_penWidth;
    return S_OK;
}

int32_t CLineGraphicOverlay::put_PenWidth(int32_t width)
{
    if (width < 0) {
        Error("ILineGraphicOverlay::put_PenWidth: width cannot be negative.", IID_ILineGraphicOverlay, E_FAIL);
        return E_FAIL;
    }
    m_penWidth = width;
    return S_OK;
}

int32_t CLineGraphicOverlay::get_PenStyle(int32_t *style)
{
    *style = m_penStyle;
    return S_OK;
}

int32_t CLineGraphicOverlay::put_PenStyle(int32_t style)
{
    m_penStyle = style;
    return S_OK;
}

int32_t CLineGraphicOverlay::get_BoundingBox(tagRECT *box)
{
    box->left = int32_t(std::floor(std::min(m_x1, m_x2)));
    box->top = int32_t(std::floor(std::min(m_y1, m_y2)));
    box->right = int32_t(std::ceil(std::max(m_x1, m_x2)));
    box->bottom = int32_t(std::ceil(std::max(m_y1, m_y2)));
    return S_OK;
}

int32_t CLineGraphicOverlay::GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text)
{
    SysFreeString(*text);
    *text = nullptr;
    const SLineSegment line(Whole(m_x1), Whole(m_y1), Whole(m_x2), Whole(m_y2));
    int32_t d = 0;
    line.GetHitDistance(x, y, &d);
    if (distance)
        *distance = d;
    return d <= kReach ? get_Description(text) : S_FALSE;
}

int32_t CLineGraphicOverlay::get_ShowPickPoints(int32_t *show)
{
    *show = m_showPickPoints ? 1 : 0;
    return S_OK;
}

int32_t CLineGraphicOverlay::put_ShowPickPoints(int32_t show)
{
    m_showPickPoints = show != 0;
    return S_OK;
}

int32_t CLineGraphicOverlay::QueryPick(int32_t x, int32_t y, int32_t *pick, int32_t *distance)
{
    const int32_t d1 = std::max(std::abs(x - Whole(m_x1)), std::abs(y - Whole(m_y1)));
    const int32_t d2 = std::max(std::abs(x - Whole(m_x2)), std::abs(y - Whole(m_y2)));
    *pick = 0;
    *distance = std::min(d1, d2);
    if (*distance <= kReach)
        *pick = d1 <= d2 ? 1 : 3;
    return S_OK;
}

int32_t CLineGraphicOverlay::QueryCursor(int32_t, int32_t *)
{
    return E_NOTIMPL;
}

int32_t CLineGraphicOverlay::StartPick(int32_t, IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineGraphicOverlay::MovePick(int32_t, IPictureEx *, int32_t, int32_t, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineGraphicOverlay::EndPick(int32_t, IPictureEx *, int32_t, int32_t, int32_t)
{
    return E_NOTIMPL;
}

int32_t CLineGraphicOverlay::HitTest(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const double left = std::min(m_x1, m_x2), right = std::max(m_x1, m_x2);
    const double top = std::min(m_y1, m_y2), bottom = std::max(m_y1, m_y2);
    const bool apart = right < x || left > double(x) + width || bottom < y || top > double(y) + height;
    return apart ? S_FALSE : S_OK;
}

int32_t CLineGraphicOverlay::Translate(double dx, double dy)
{
    m_x1 += dx;
    m_x2 += dx;
    m_y1 += dy;
    m_y2 += dy;
    return S_OK;
}

int32_t CLineGraphicOverlay::GetBoundingBox(double *left, double *top, double *right, double *bottom)
{
    *left = std::min(m_x1, m_x2);
    *top = std::min(m_y1, m_y2);
    *right = std::max(m_x1, m_x2);
    *bottom = std::max(m_y1, m_y2);
    return S_OK;
}

int32_t CLineGraphicOverlay::GetClassID(_GUID *clsid)
{
    *clsid = CLSID_FiberLineGraphicOverlay;
    return S_OK;
}

int32_t CLineGraphicOverlay::IsDirty()
{
    return S_FALSE;
}

int32_t CLineGraphicOverlay::InitNew()
{
    if (m_initialised)
        return E_FAIL;
    m_initialised = true;
    return S_OK;
}

int32_t CLineGraphicOverlay::GetSizeMax(_ULARGE_INTEGER *size)
{
    size->QuadPart = 57 + 4 + 2 * uint64_t(m_description.length());
    return S_OK;
}

int32_t CLineGraphicOverlay::Save(IStream *stream, int32_t)
{
    try {
        CPersistLittleEndian<uint32_t>::Write(stream, 0x6f67696c); // "ligo"
        CPersistLittleEndian<double>::Write(stream, 1.0);
        CPersistLittleEndian<uint32_t>::Write(stream, m_colour);
        CPersistLittleEndian<double>::Write(stream, m_x1);
        CPersistLittleEndian<double>::Write(stream, m_y1);
        CPersistLittleEndian<double>::Write(stream, m_x2);
        CPersistLittleEndian<double>::Write(stream, m_y2);
        CPersistLittleEndian<int32_t>::Write(stream, m_penWidth);
        CPersistLittleEndian<int32_t>::Write(stream, m_penStyle);
        CPersistLittleEndian<_bstr_t>::Write(stream, m_description);
        CPersistLittleEndian<uint8_t>::Write(stream, m_showPickPoints ? 1 : 0);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CLineGraphicOverlay::Load(IStream *stream)
{
    if (m_initialised)
        return E_FAIL;
    try {
        uint32_t magic = 0;
        double version = 0;
        CPersistLittleEndian<uint32_t>::Read(stream, magic);
        if (magic != 0x6f67696c)
            return E_FAIL;
        CPersistLittleEndian<double>::Read(stream, version);
        if (version != 1.0)
            return E_FAIL;
        CPersistLittleEndian<uint32_t>::Read(stream, m_colour);
        CPersistLittleEndian<double>::Read(stream, m_x1);
        CPersistLittleEndian<double>::Read(stream, m_y1);
        CPersistLittleEndian<double>::Read(stream, m_x2);
        CPersistLittleEndian<double>::Read(stream, m_y2);
        CPersistLittleEndian<int32_t>::Read(stream, m_penWidth);
        CPersistLittleEndian<int32_t>::Read(stream, m_penStyle);
        CPersistLittleEndian<_bstr_t>::Read(stream, m_description);
        uint8_t show = 0;
        CPersistLittleEndian<uint8_t>::Read(stream, show);
        m_showPickPoints = show != 0;
        m_initialised = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
