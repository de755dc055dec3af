#include "binary/shaperegion.h"

#include "runtime/guid.h"
#include "image/imagemath.h"
#include "runtime/registry.h"

#include <cmath>
#include <cstdio>

FX_REGISTER_CLASS(CLSID_FiberShapeRegionOfInterest, CShapeRegionOfInterest);

namespace {

// A whole number held inside the 32-bit range; every caller clips the result to the frame
// afterwards, so the clamping changes no result and keeps the conversion defined.
int32_t ToLong(double v)
{
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0 || v != v)
        return -2147483647 - 1;
    return int32_t(v);
}

bool Finite(double v)
{
    return std::isfinite(v);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CLineSegment

CLineSegment::CLineSegment(double ax1, double ay1, double ax2, double ay2)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2), minimumY(ay1 < ay2 ? ay1 : ay2), maximumY(ay1 < ay2 ? ay2 : ay1),
      horizontal(false), dxdy(0.0), xAtZero(0.0)
{
    if (std::fabs(y1 - y2) < 0.0001) {
        horizontal = true;
    } else {
        dxdy = (x1 - x2) / (y1 - y2);
        xAtZero = x1 - dxdy * y1;
    }
}

int32_t CLineSegment::IntersectHorizontalLine(double y, double *x) const
{
    *x = 0.0;
    if (y < minimumY || y > maximumY)
        return S_FALSE;
    if (horizontal)
        *x = std::fabs(y - y1) < std::fabs(y - y2) ? x1 : x2;
    else
        *x = dxdy * y + xAtZero;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// CShapeRegionOfInterest

CShapeRegionOfInterest::CShapeRegionOfInterest() = default;
CShapeRegionOfInterest::~CShapeRegionOfInterest() = default;

void CShapeRegionOfInterest::InitializeInterfaces()
{
    PushUnknown(static_cast<IShapeRegionOfInterest *>(this));
    PushInterface(IID_IShapeRegionOfInterest, static_cast<IShapeRegionOfInterest *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_IRegionOfInterest, static_cast<IRegionOfInterest *>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay *>(this));
}

int32_t CShapeRegionOfInterest::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return iid == IID_IShapeRegionOfInterest ? S_OK : S_FALSE;
}

int32_t CShapeRegionOfInterest::Render(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CShapeRegionOfInterest::get_Color(uint32_t *colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CShapeRegionOfInterest::put_Color(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}

int32_t CShapeRegionOfInterest::get_Description(BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CShapeRegionOfInterest::put_Description(BSTR text)
{
    try {
        m_description = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CShapeRegionOfInterest::get_Width(int32_t *width)
{
    *width = m_width;
    return S_OK;
}

int32_t CShapeRegionOfInterest::get_Height(int32_t *height)
{
    *height = m_height;
    return S_OK;
}

int32_t CShapeRegionOfInterest::get_BoundingBox(tagRECT *box)
{
    if (m_polarity == PolarityOutside) {
        box->left = 0;
        box->top = 0;
        box->right = m_width - 1;
        box->bottom = m_height - 1;
    } else {
        *box = m_box;
    }
    return S_OK;
}

int32_t CShapeRegionOfInterest::GetRowRuns(int32_t row, SRun **begin, SRun **end)
{
    *begin = *end = nullptr;
    if (row < 0 || row >= m_height || size_t(row) >= m_rows.size())
        return S_FALSE;
    const bool inside = row >= m_box.top && row <= m_box.bottom;
    SRun &stored = m_rows[size_t(row)];
    if (m_polarity == PolarityOutside) {
        if (!inside) {
            m_answer[0].first = 0;
            m_answer[0].last = m_width - 1;
            *begin = &m_answer[0];
            *end = &m_answer[1];
        } else {
            m_answer[0].first = 0;
            m_answer[0].last = stored.first - 1;
            m_answer[1].first = stored.last + 1;
            m_answer[1].last = m_width - 1;
            *begin = &m_answer[0];
            *end = &m_answer[0] + 2;
        }
    } else if (m_polarity == PolarityOutline) {
        if (!inside)
            return S_OK;
        if (row == m_box.top || row == m_box.bottom) {
            *begin = &stored;
            *end = &stored + 1;
            return S_OK;
        }
        // strictly between top and bottom, so both neighbour rows are stored rows
        const SRun &above = m_rows[size_t(row - 1)], &below = m_rows[size_t(row + 1)];
        int32_t e = stored.first, f = stored.last;
        e = above.first > e ? above.first : e;
        e = below.first > e ? below.first : e;
        f = above.last < f ? above.last : f;
        f = below.last < f ? below.last : f;
        auto clip = [&](int64_t v) -> int32_t {
            if (v < stored.first)
                return stored.first;
            if (v > stored.last)
                return stored.last;
            return int32_t(v);
        };
        m_answer[0].first = stored.first;
        m_answer[0].last = clip(int64_t(e) - 1);
        m_answer[1].first = clip(int64_t(f) + 1);
        m_answer[1].last = stored.last;
        *begin = &m_answer[0];
        *end = &m_answer[0] + 2;
    } else {
        if (!inside)
            return S_OK;
        *begin = &stored;
        *end = &stored + 1;
    }
    return S_OK;
}

int32_t CShapeRegionOfInterest::get_Polarity(PolarityType *polarity)
{
    *polarity = m_polarity;
    return S_OK;
}

int32_t CShapeRegionOfInterest::put_Polarity(PolarityType polarity)
{
    m_polarity = polarity;
    return S_OK;
}

int32_t CShapeRegionOfInterest::PutBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_box.left = left > 0 ? left : 0;
    m_box.top = top > 0 ? top : 0;
    m_box.right = right < m_width - 1 ? right : m_width - 1;
    m_box.bottom = bottom < m_height - 1 ? bottom : m_height - 1;
    return S_OK;
}

int32_t CShapeRegionOfInterest::DrawPoint(int32_t x, int32_t y)
{
    if (y < 0 || y >= m_height || x < 0 || x >= m_width || size_t(y) >= m_rows.size())
        return S_FALSE;
    SRun &run = m_rows[size_t(y)];
    run.first = x < run.first ? x : run.first;
    run.last = x > run.last ? x : run.last;
    m_box.left = x < m_box.left ? x : m_box.left;
    m_box.right = x > m_box.right ? x : m_box.right;
    m_box.top = y < m_box.top ? y : m_box.top;
    m_box.bottom = y > m_box.bottom ? y : m_box.bottom;
    return S_OK;
}

int32_t CShapeRegionOfInterest::Start(int32_t width, int32_t height, const char *op)
{
    char text[160];
    if (width <= 0) {
        std::snprintf(text, sizeof text, "IShapeRegionOfInterest::%s: width must be positive.", op);
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    m_width = width;
    if (height <= 0) {
        std::snprintf(text, sizeof text, "IShapeRegionOfInterest::%s: height must be positive.", op);
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    m_height = height;
    m_rows.resize(size_t(height));
    for (CRun &run : m_rows) {
        run = CRun();
        run.first = width - 1;
        run.last = 0;
    }
    return S_OK;
}

int32_t CShapeRegionOfInterest::CreateRectangle(int32_t width, int32_t height, int32_t left, int32_t top,
                                                int32_t right, int32_t bottom)
{
    try {
        if (Start(width, height, "CreateRectangle") != S_OK)
            return E_FAIL;
        if (right < left) {
            Error("IShapeRegionOfInterest::CreateRectangle: left cannot be greater than right.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (bottom < top) {
            Error("IShapeRegionOfInterest::CreateRectangle: top cannot be below bottom.", GUID_NULL, 0);
            return E_FAIL;
        }
        PutBoundingBox(left, top, right, bottom);
        for (int32_t y = m_box.top; y <= m_box.bottom; ++y) {
            m_rows[size_t(y)].first = m_box.left;
            m_rows[size_t(y)].last = m_box.right;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CShapeRegionOfInterest::CreateCircle(int32_t width, int32_t height, double centreX, double centreY,
                                             double radius)
{
    try {
        if (Start(width, height, "CreateCircle") != S_OK)
            return E_FAIL;
        if (!Finite(centreX) || !Finite(centreY) || !Finite(radius)) {
            Error("IShapeRegionOfInterest::CreateCircle: centre and radius must be finite numbers.", GUID_NULL, 0);
            return E_FAIL;
        }
        int32_t top = ToLong(std::ceil(centreY - radius)), bottom = ToLong(std::floor(centreY + radius));
        int32_t left = ToLong(std::ceil(centreX - radius)), right = ToLong(std::floor(centreX + radius));
        top = top > 0 ? top : 0;
        left = left > 0 ? left : 0;
        right = right < width - 1 ? right : width - 1;
        bottom = bottom < height - 1 ? bottom : height - 1;
        PutBoundingBox(left, top, right, bottom);
        for (int32_t y = top; y <= bottom; ++y) {
            const double dy = y - centreY;
            double d = radius * radius - dy * dy;
            // squares beyond the double range: the same difference in a form that stays a
            // number (inf - inf would not)
            if (!std::isfinite(d))
                d = (radius - dy) * (radius + dy);
            // the rows lie within the radius; a rounding below 0 means the chord's middle
            if (d < 0.0)
                d = 0.0;
            // the fast square root of an infinite value is not a number; the chord is as wide
            const double half = std::isfinite(d) ? FastSqrt(d) : d;
            int32_t first = ToLong(std::ceil(centreX - half)), last = ToLong(std::floor(centreX + half));
            m_rows[size_t(y)].first = first > 0 ? first : 0;
            m_rows[size_t(y)].last = last < width - 1 ? last : width - 1;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CShapeRegionOfInterest::CreateOrientedRectangle(int32_t width, int32_t height, double length,
                                                        double thickness, double angle, double centreX,
                                                        double centreY)
{
    const double a = angle * 3.141592653589793 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return CreateOrientedRectangleFromCenterLine(width, height, centreX + c * length / 2, centreY + s * length / 2,
                                                 centreX - c * length / 2, centreY - s * length / 2, thickness);
}

void CShapeRegionOfInterest::Line(int64_t x0, int64_t y0, int64_t xe, int64_t ye)
{
    const int64_t ax = 2 * (xe > x0 ? xe - x0 : x0 - xe), ay = 2 * (ye > y0 ? ye - y0 : y0 - ye);
    const int64_t sx = xe < x0 ? -1 : 1, sy = ye < y0 ? -1 : 1;
    auto visit = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            DrawPoint(int32_t(x), int32_t(y));
    };
    // The walk in closed form: after k steps along the major axis the minor axis has moved
    // c(k) = floor((d0 + (k - 1) * minor) / major) + 1 times (0 for k = 0), so the walk starts
    // at the first step inside the frame and ends at the last, whatever the end points.
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    if (ax > ay) {
        const int64_t d0 = ay - ax / 2, n = ax / 2;
        // steps whose x lies in 0 ... width - 1
        int64_t k0 = sx > 0 ? -x0 : x0 - (m_width - 1), k1 = sx > 0 ? (m_width - 1) - x0 : x0;
        k0 = k0 < 0 ? 0 : k0;
        k1 = k1 > n ? n : k1;
        for (int64_t k = k0; k <= k1; ++k) {
            const int64_t moved = k == 0 ? 0 : floorDiv(d0 + (k - 1) * ay, ax) + 1;
            visit(x0 + k * sx, y0 + (moved > 0 ? moved : 0) * sy);
        }
    } else {
        if (ay == 0) {
            visit(x0, y0);
            return;
        }
        const int64_t d0 = ax - ay / 2, n = ay / 2;
        int64_t k0 = sy > 0 ? -y0 : y0 - (m_height - 1), k1 = sy > 0 ? (m_height - 1) - y0 : y0;
        k0 = k0 < 0 ? 0 : k0;
        k1 = k1 > n ? n : k1;
        for (int64_t k = k0; k <= k1; ++k) {
            const int64_t moved = k == 0 ? 0 : floorDiv(d0 + (k - 1) * ax, ay) + 1;
            visit(x0 + (moved > 0 ? moved : 0) * sx, y0 + k * sy);
        }
    }
}

int32_t CShapeRegionOfInterest::CreateOrientedRectangleFromCenterLine(int32_t width, int32_t height, double x1,
                                                                      double y1, double x2, double y2,
                                                                      double thickness)
{
    try {
        if (Start(width, height, "CreateOrientedRectangle") != S_OK)
            return E_FAIL;
        if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2) || !Finite(thickness)) {
            Error("IShapeRegionOfInterest::CreateOrientedRectangle: coordinates must be finite numbers.", GUID_NULL,
                  0);
            return E_FAIL;
        }
        const double dx = x2 - x1, dy = y2 - y1;
        const double len = FastHypot(dx, dy);
        if ((dx == 0.0 && dy == 0.0) || !(len > 0.0) || !Finite(len)) {
            Error("IShapeRegionOfInterest::CreateOrientedRectangle: no rectangle center line.", GUID_NULL, 0);
            return E_FAIL;
        }
        const double ux = dx / len, uy = dy / len;
        const double nx = uy, ny = -ux;
        const double hx = (nx * thickness) / 2, hy = (ny * thickness) / 2;
        const double ax = x1 - hx, ay = y1 - hy, bx = x1 + hx, by = y1 + hy;
        const double cx = x2 + hx, cy = y2 + hy, ex = x2 - hx, ey = y2 - hy;
        m_box.left = width - 1;
        m_box.top = height - 1;
        m_box.right = 0;
        m_box.bottom = 0;
        if (thickness < 1) {
            // the walk runs in 64-bit; end points this far out lie nowhere near a frame
            const double limit = 5e8;
            if (std::fabs(x1) > limit || std::fabs(y1) > limit || std::fabs(x2) > limit || std::fabs(y2) > limit) {
                Error("IShapeRegionOfInterest::CreateOrientedRectangle: line end points are out of range.",
                      GUID_NULL, 0);
                return E_FAIL;
            }
            Line(int64_t(std::floor(x1 + 0.5)), int64_t(std::floor(y1 + 0.5)), int64_t(std::floor(x2 + 0.5)),
                 int64_t(std::floor(y2 + 0.5)));
            return S_OK;
        }
        const double minY = std::fmin(std::fmin(ay, by), std::fmin(cy, ey));
        const double maxY = std::fmax(std::fmax(ay, by), std::fmax(cy, ey));
        int32_t first = ToLong(std::ceil(minY)), last = ToLong(std::floor(maxY));
        first = first > 0 ? first : 0;
        last = last < height - 1 ? last : height - 1;
        const CLineSegment sides[4] = {CLineSegment(ax, ay, bx, by), CLineSegment(bx, by, cx, cy),
                                       CLineSegment(cx, cy, ex, ey), CLineSegment(ex, ey, ax, ay)};
        for (int32_t y = first; y <= last; ++y) {
            double low = width - 1, high = 0;
            for (const CLineSegment &side : sides) {
                double x;
                if (side.IntersectHorizontalLine(y, &x) == S_OK) {
                    if (low > x)
                        low = x;
                    if (high < x)
                        high = x;
                }
            }
            SRun &run = m_rows[size_t(y)];
            run.first = ToLong(std::ceil(low));
            run.last = ToLong(std::floor(high));
            if (run.last >= run.first && run.last >= 0 && run.first < width) {
                run.first = run.first > 0 ? run.first : 0;
                run.last = run.last < width - 1 ? run.last : width - 1;
                m_box.top = y < m_box.top ? y : m_box.top;
                m_box.bottom = y > m_box.bottom ? y : m_box.bottom;
                m_box.left = run.first < m_box.left ? run.first : m_box.left;
                m_box.right = run.last > m_box.right ? run.last : m_box.right;
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
