#include "geometry/linegraphicoverlay.h"

#include "geometry/linesegment.h"
#include "runtime/persistendian.h"
#include "runtime/registry.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels within which the line answers a tool-tip query.
const int32_t kTipReach = 5;
// Half the side of the square around a pick point that picks it.
const int32_t kPickReach = 4;

int32_t Whole(double v)
{
    return int32_t(std::floor(v + 0.5));
}

// Whether (x, y) lies in the square of the pick point (px, py); its distance then.
bool Picks(int32_t x, int32_t y, int32_t px, int32_t py, int32_t *distance)
{
    const int32_t dx = x - px, dy = y - py;
    if (dx < -kPickReach || dx > kPickReach || dy < -kPickReach || dy > kPickReach)
        return false;
    *distance = std::min(std::abs(dx), std::abs(dy));
    return true;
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

CLineGraphicOverlay::DisplayPoints CLineGraphicOverlay::Display() const
{
    // Nothing draws the line but its owner's picture in image pixels: it stands on the display
    // where its end points lie, in whole pixels.
    DisplayPoints p;
    p.x1 = Whole(m_x1);
    p.y1 = Whole(m_y1);
    p.x2 = Whole(m_x2);
    p.y2 = Whole(m_y2);
    p.xm = Whole((m_x1 + m_x2) / 2);
    p.ym = Whole((m_y1 + m_y2) / 2);
    return p;
}

int32_t CLineGraphicOverlay::GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text)
{
    if (distance)
        *distance = 2147483647;
    SysFreeString(*text);
    *text = nullptr;
    const DisplayPoints at = Display();
    const SLineSegment line(at.x1, at.y1, at.x2, at.y2);
    int32_t p = 2147483647;
    if (line.Within(x, y) == 0) {
        line.GetPerpendicularDistance(x, y, &p);
        // A wide pen answers from its edge.
        if (m_penWidth > 1)
            p = std::max(0, p - m_penWidth);
    }
    const int32_t d1 = std::max(std::abs(x - at.x1), std::abs(y - at.y1));
    const int32_t d2 = std::max(std::abs(x - at.x2), std::abs(y - at.y2));
    const int32_t d = std::min(std::min(d1, d2), p);
    if (distance)
        *distance = d;
    return d <= kTipReach ? get_Description(text) : S_FALSE;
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
    *pick = 0;
    *distance = 2147483647;
    const DisplayPoints at = Display();
    if (Picks(x, y, at.x1, at.y1, distance))
        *pick = 1;
    else if (Picks(x, y, at.x2, at.y2, distance))
        *pick = 3;
    else if (Picks(x, y, at.xm, at.ym, distance))
        *pick = 2;
    // Picking moves nothing here: the answer is always "nothing done".
    return S_FALSE;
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

int32_t CLineGraphicOverlay::EndPick(int32_t pick, IPictureEx *picture, int32_t flags, int32_t x, int32_t y)
{
    return MovePick(pick, picture, flags, x, y);
}

int32_t CLineGraphicOverlay::HitTest(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Hit when the rectangle holds the whole line: both end points, right and bottom edges out.
    const DisplayPoints at = Display();
    const int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
    const auto inside = [&](int32_t px, int32_t py) { return x <= px && px < right && y <= py && py < bottom; };
    return inside(at.x1, at.y1) && inside(at.x2, at.y2) ? S_OK : S_FALSE;
}

int32_t CLineGraphicOverlay::Translate(double dx, double dy)
{
    m_x1 += dx;
    m_x2 += dx;
    m_y1 += dy;
    m_y2 += dy;
    return S_FALSE;
}

int32_t CLineGraphicOverlay::GetBoundingBox(double *left, double *top, double *right, double *bottom)
{
    *left = std::min(m_x1, m_x2);
    *top = std::min(m_y1, m_y2);
    *right = std::max(m_x1, m_x2);
    *bottom = std::max(m_y1, m_y2);
    return S_FALSE;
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
