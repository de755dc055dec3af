#include "geometry/polygon.h"

#include "geometry/smallestsum.h"

#include "filters/simd.h"
#include "image/fastsqrt4.h"
#include "image/imagemath.h"
#include "runtime/persistendian.h"
#include "runtime/registry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

FX_REGISTER_CLASS(CLSID_FiberPolygon, CPolygon);

namespace {

const double kLargest = std::numeric_limits<double>::max();
const uint32_t kPolyMagic = 0x796C6F70; // "poly"

// Consecutive failed or non-improving trials after which a robust circle fit stops at the
// latest; 25 / f^3 exceeds any useful count long before it overflows.
constexpr double kCircleTrialBound = 262144.0;

// The squared residuals (FastHypot(x - cx, y - cy) - r)^2 of vertices from .. to - 1, counted in
// their steps into the tallies of CSmallestSumCounts (first: its FirstStep()), four at a time,
// each lane the arithmetic of one vertex's residual and of Add's step (the rest one by one);
// true when a residual's sign bit is set.
typedef int64_t Longs4 __attribute__((vector_size(32)));
typedef uint64_t Words64x4 __attribute__((vector_size(32)));

template <int>
FX_INLINE bool CircleResidualsBody(const double *xs, const double *ys, double cx, double cy, double r,
                                   int64_t first, int32_t from, int32_t to, double *out, size_t *even, size_t *odd)
{
    constexpr int64_t kLastStep = int64_t(CSmallestSumCounts::kSteps);
    constexpr int kShift = CSmallestSumCounts::kDropped;
    int32_t k = from;
    Words64x4 signs = {0, 0, 0, 0};
    for (; k + 4 <= to; k += 4) {
        lanes::Doubles4 x, y;
        std::memcpy(&x, xs + k, sizeof x);
        std::memcpy(&y, ys + k, sizeof y);
        const lanes::Doubles4 dx = x - cx, dy = y - cy;
        const lanes::Doubles4 d = lanes::FastSqrt4(dx * dx + dy * dy) - r;
        const lanes::Doubles4 squared = d * d;
        std::memcpy(out + k, &squared, sizeof squared);
        Words64x4 bits;
        std::memcpy(&bits, &squared, sizeof bits);
        signs |= bits >> 63;
        Longs4 step = Longs4(bits >> kShift) - first + 1;
        step &= Longs4(step >= 0);
        const Longs4 over = Longs4(step > kLastStep);
        step = (step & ~over) | (kLastStep & over);
        ++even[step[0]];
        ++odd[step[1]];
        ++even[step[2]];
        ++odd[step[3]];
    }
    bool negative = (signs[0] | signs[1] | signs[2] | signs[3]) != 0;
    for (; k < to; ++k) {
        const double d = FastHypot(xs[k] - cx, ys[k] - cy) - r;
        out[k] = d * d;
        uint64_t bits;
        std::memcpy(&bits, &out[k], sizeof bits);
        negative |= (bits >> 63) != 0;
        int64_t step = int64_t(bits >> kShift) - first + 1;
        step = step < 0 ? 0 : step;
        step = step > kLastStep ? kLastStep : step;
        ++even[step];
    }
    return negative;
}

bool CircleResidualsSse2(const double *xs, const double *ys, double cx, double cy, double r, int64_t first,
                         int32_t from, int32_t to, double *out, size_t *even, size_t *odd)
{
    return CircleResidualsBody<0>(xs, ys, cx, cy, r, first, from, to, out, even, odd);
}

FX_AVX2 bool CircleResidualsAvx2(const double *xs, const double *ys, double cx, double cy, double r,
                                 int64_t first, int32_t from, int32_t to, double *out, size_t *even,
                                 size_t *odd)
{
    return CircleResidualsBody<1>(xs, ys, cx, cy, r, first, from, to, out, even, odd);
}

} // namespace

CPolygon::CPolygon() = default;
CPolygon::~CPolygon() = default;

void CPolygon::InitializeInterfaces()
{
    PushUnknown(static_cast<IPolygon *>(this));
    PushInterface(IID_IPolygon, static_cast<IPolygon *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_IPolygonGraphicOverlay, static_cast<IPolygonGraphicOverlay *>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay *>(static_cast<IPolygonGraphicOverlay *>(this)));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay *>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit *>(this));
    PushInterface(IID_IPersistStreamInitEx, static_cast<IPersistStreamInitEx *>(this));
}

int32_t CPolygon::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return &iid == &IID_IPolygon || iid == IID_IPolygon ? S_OK : S_FALSE;
}

// ---- overlay

int32_t CPolygon::Render(IPictureEx *, int32_t)
{
    return E_NOTIMPL;
}

int32_t CPolygon::get_Color(uint32_t *colour)
{
    *colour = m_colour;
    return S_OK;
}

int32_t CPolygon::put_Color(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}

int32_t CPolygon::get_Description(BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = m_description.copy();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::put_Description(BSTR text)
{
    try {
        m_description = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_Filled(int32_t *filled)
{
    *filled = m_filled ? 1 : 0;
    return S_OK;
}

int32_t CPolygon::put_Filled(int32_t filled)
{
    m_filled = filled != 0;
    return S_OK;
}

int32_t CPolygon::get_BoundingBox(tagRECT *box)
{
    try {
        int32_t left = 2147483647, top = 2147483647, right = -2147483647 - 1, bottom = -2147483647 - 1;
        for (int32_t i = 0; i < m_vertices.size(); ++i) {
            const CVertice &v = m_vertices[i];
            left = std::min(left, int32_t(std::floor(v.x)));
            top = std::min(top, int32_t(std::floor(v.y)));
            right = std::max(right, int32_t(std::ceil(v.x)));
            bottom = std::max(bottom, int32_t(std::ceil(v.y)));
        }
        box->left = left;
        box->top = top;
        box->right = right;
        box->bottom = bottom;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::GetToolTip(int32_t x, int32_t y, int32_t *distance, BSTR *text)
{
    try {
        if (distance)
            *distance = 2147483647;
        SysFreeString(*text);
        *text = nullptr;
        const int32_t rows = m_rows.size();
        auto rowList = [&](int32_t r) -> const LongVectorType * {
            const int32_t i = r - m_firstRow;
            return i >= 0 && i < rows ? &m_rows[i] : nullptr;
        };
        if (m_filled && m_firstRow <= y && y <= m_lastRow) {
            int32_t left = 0, right = 0;
            if (const LongVectorType *list = rowList(y)) {
                for (int32_t k = 0; k < list->size(); ++k) {
                    const int32_t index = (*list)[k];
                    if (index < 0 || index >= m_edges.size())
                        continue;
                    const SLineSegment &e = m_edges[index];
                    if (e.y2 == y)
                        continue;
                    int32_t s = 0;
                    e.GetWhichSide(x, y, &s);
                    if (e.y1 < e.y2) {
                        left += s > 0;
                        right += s < 0;
                    } else if (e.y1 > e.y2) {
                        left += s < 0;
                        right += s > 0;
                    }
                }
            }
            if (ODD(left) && ODD(right)) {
                if (distance)
                    *distance = 0;
                return get_Description(text);
            }
        }
        int32_t m = 6;
        const int32_t lowRow = int32_t(std::max<int64_t>(m_firstRow, int64_t(y) - 6));
        const int32_t highRow = int32_t(std::min<int64_t>(m_lastRow, int64_t(y) + 6));
        for (int32_t r = lowRow; r <= highRow; ++r)
            if (const LongVectorType *list = rowList(r))
                for (int32_t k = 0; k < list->size(); ++k) {
                    const int32_t index = (*list)[k];
                    if (index < 0 || index >= m_edges.size())
                        continue;
                    int32_t d = 0;
                    m_edges[index].GetHitDistance(x, y, &d);
                    m = std::min(m, d);
                }
        if (distance)
            *distance = m;
        if (m <= 5)
            return get_Description(text);
        return S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- vertices and measures

int32_t CPolygon::Create(int32_t count, SVertice *vertices)
{
    try {
        if (count <= 0) {
            Error("IPolygon::Create: polygon must be created with at least one vertice.", IID_IPolygon, E_FAIL);
            return E_FAIL;
        }
        m_vertices.resize(count);
        for (int32_t i = 0; i < count; ++i)
            m_vertices[i] = vertices ? CVertice(vertices[i].x, vertices[i].y) : CVertice();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_NumberOfVertices(int32_t *count)
{
    *count = m_vertices.size();
    return S_OK;
}

int32_t CPolygon::get_Vertice(int32_t index, SVertice **vertex)
{
    *vertex = nullptr;
    if (index < 0 || index >= m_vertices.size())
        return E_INVALIDARG;
    *vertex = &m_vertices[index];
    return S_OK;
}

int32_t CPolygon::get_Area(double *area)
{
    try {
        *area = 0.0;
        const int32_t n = m_vertices.size();
        if (n == 0)
            return S_OK;
        double sum = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const CVertice &a = m_vertices[i], &b = m_vertices[(i + 1) % n];
            sum += a.x * b.y - b.x * a.y;
        }
        *area = std::fabs(sum) / 2.0;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_Perimeter(double *perimeter)
{
    try {
        *perimeter = 0.0;
        const int32_t n = m_vertices.size();
        double sum = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const CVertice &a = m_vertices[i], &b = m_vertices[(i + 1) % n];
            sum += FastHypot(a.x - b.x, a.y - b.y);
        }
        *perimeter = sum;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_PerimeterEquivalentRadius(double *radius)
{
    *radius = 0.0;
    double perimeter = 0.0;
    const int32_t status = get_Perimeter(&perimeter);
    *radius = perimeter / 6.283185307179586;
    return status;
}

int32_t CPolygon::get_Diameter(double *diameter)
{
    double x1, y1, x2, y2;
    return GetDiameter(&x1, &y1, &x2, &y2, diameter);
}

int32_t CPolygon::GetDiameter(double *x1, double *y1, double *x2, double *y2, double *diameter)
{
    try {
        *x1 = *y1 = *x2 = *y2 = *diameter = 0.0;
        const int32_t n = m_vertices.size();
        double d = 0.0;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) {
                const CVertice &a = m_vertices[i], &b = m_vertices[j];
                const double e = FastHypot(a.x - b.x, a.y - b.y);
                if (e > d) {
                    d = e;
                    *x1 = a.x;
                    *y1 = a.y;
                    *x2 = b.x;
                    *y2 = b.y;
                }
            }
        *diameter = d;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::GetCentroid(double *x, double *y)
{
    try {
        *x = *y = 0.0;
        const int32_t n = m_vertices.size();
        if (n == 0)
            return S_OK;
        double area = 0.0, sx = 0.0, sy = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const CVertice &a = m_vertices[i], &b = m_vertices[(i + 1) % n];
            const double c = a.x * b.y - b.x * a.y;
            area += c;
            sx += (a.x + b.x) * c;
            sy += (a.y + b.y) * c;
        }
        area /= 2.0;
        *x = sx / (6.0 * area);
        *y = sy / (6.0 * area);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_Circularity(double *circularity)
{
    try {
        *circularity = 0.0;
        const int32_t n = m_vertices.size();
        double cx = 0.0, cy = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            cx += m_vertices[i].x;
            cy += m_vertices[i].y;
        }
        cx /= n;
        cy /= n;
        std::vector<double> r(static_cast<size_t>(n));
        double mean = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            r[size_t(i)] = FastHypot(m_vertices[i].x - cx, m_vertices[i].y - cy);
            mean += r[size_t(i)];
        }
        mean /= n;
        double variance = 0.0;
        for (int32_t i = 0; i < n; ++i)
            variance += (r[size_t(i)] - mean) * (r[size_t(i)] - mean);
        variance /= n;
        *circularity = 1.0 - FastSqrt(variance) / mean;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

bool CPolygon::PointInPolygon(double px, double py) const
{
    const int32_t n = m_vertices.size();
    bool inside = false;
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        const CVertice &a = m_vertices[i], &b = m_vertices[j];
        if ((a.y <= py && py < b.y) || (b.y <= py && py < a.y)) {
            const double t = (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x;
            if (px < t)
                inside = !inside;
        }
    }
    return inside;
}

double CPolygon::IsLeft(const CVertice *a, const CVertice *b, const CVertice *c)
{
    return (b->x - a->x) * (a->y - c->y) - (c->x - a->x) * (a->y - b->y);
}

int32_t CPolygon::get_DistanceFromPoint(double x, double y, double *distance)
{
    try {
        *distance = 0.0;
        double d = kLargest;
        for (int32_t i = 0; i < m_vertices.size(); ++i) {
            const double e = FastHypot(m_vertices[i].x - x, m_vertices[i].y - y);
            if (e < d)
                d = e;
        }
        *distance = d;
        return PointInPolygon(x, y) ? 1 : 0;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::GetDistancesFromPoint(double x, double y, double *nearestX, double *nearestY,
                                        double *nearestDistance, double *farthestX, double *farthestY,
                                        double *farthestDistance)
{
    try {
        *nearestX = *nearestY = *farthestX = *farthestY = *farthestDistance = 0.0;
        *nearestDistance = kLargest;
        for (int32_t i = 0; i < m_vertices.size(); ++i) {
            const CVertice &v = m_vertices[i];
            const double e = FastHypot(v.x - x, v.y - y);
            if (e < *nearestDistance) {
                *nearestDistance = e;
                *nearestX = v.x;
                *nearestY = v.y;
            }
            if (e > *farthestDistance) {
                *farthestDistance = e;
                *farthestX = v.x;
                *farthestY = v.y;
            }
        }
        return PointInPolygon(x, y) ? 1 : 0;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::get_SubtendedAngle(double x, double y, double *angle)
{
    try {
        *angle = 0.0;
        const int32_t n = m_vertices.size();
        if (n < 2)
            return S_FALSE;
        auto direction = [&](int32_t i) {
            double a = std::atan2(m_vertices[i].y - y, m_vertices[i].x - x) * 180.0 / 3.141592653589793;
            if (a < 0)
                a += 360.0;
            return a;
        };
        std::vector<CSegment> intervals;
        double previous = direction(n - 1);
        for (int32_t i = 0; i < n; ++i) {
            const double current = direction(i);
            const double lo = std::min(current, previous), hi = std::max(current, previous);
            if (hi - lo < 360.0 - hi + lo) {
                intervals.push_back(CSegment(lo, hi));
            } else {
                intervals.push_back(CSegment(0.0, lo));
                intervals.push_back(CSegment(hi, 360.0));
            }
            previous = current;
        }
        std::sort(intervals.begin(), intervals.end(), [](const CSegment &a, const CSegment &b) {
            return NanLast(a.start, b.start);
        });
        double sum = 0.0;
        CSegment current = intervals.front();
        for (size_t i = 1; i < intervals.size(); ++i) {
            if (intervals[i].start > current.end) {
                sum += current.end - current.start;
                current = intervals[i];
            } else {
                current.end = std::max(current.end, intervals[i].end);
            }
        }
        sum += current.end - current.start;
        *angle = sum;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::GetBounds(double *minX, double *minY, double *maxX, double *maxY)
{
    try {
        *minX = *minY = kLargest;
        *maxX = *maxY = -kLargest;
        for (int32_t i = 0; i < m_vertices.size(); ++i) {
            const CVertice &v = m_vertices[i];
            if (v.x < *minX)
                *minX = v.x;
            if (v.x > *maxX)
                *maxX = v.x;
            if (v.y < *minY)
                *minY = v.y;
            if (v.y > *maxY)
                *maxY = v.y;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- the "poly" stream

int32_t CPolygon::GetSizeMax(_ULARGE_INTEGER *size)
{
    size->QuadPart = 25 + 16 * uint64_t(m_vertices.size()) + 2 * uint64_t(m_description.length());
    return S_OK;
}

int32_t CPolygon::PersistStreamInitSave(IStream *stream)
{
    try {
        CPersistLittleEndian<uint32_t>::Write(stream, kPolyMagic);
        CPersistLittleEndian<double>::Write(stream, 1.0);
        const int32_t n = m_vertices.size();
        CPersistLittleEndian<int32_t>::Write(stream, n);
        for (int32_t i = 0; i < n; ++i) {
            CPersistLittleEndian<double>::Write(stream, m_vertices[i].x);
            CPersistLittleEndian<double>::Write(stream, m_vertices[i].y);
        }
        CPersistLittleEndian<uint32_t>::Write(stream, m_colour);
        CPersistLittleEndian<_bstr_t>::Write(stream, m_description);
        const unsigned char filled = m_filled ? 1 : 0;
        CPersistLittleEndian<unsigned char>::Write(stream, filled);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::PersistStreamInitLoad(IStream *stream)
{
    try {
        uint32_t magic = 0;
        CPersistLittleEndian<uint32_t>::Read(stream, magic);
        if (magic != kPolyMagic)
            return E_FAIL;
        double version = 0.0;
        CPersistLittleEndian<double>::Read(stream, version);
        if (!(version == 1.0))
            return E_FAIL;
        int32_t n = 0;
        CPersistLittleEndian<int32_t>::Read(stream, n);
        // The vertex count must fit the bytes that follow it (16 per vertex).
        _ULARGE_INTEGER here, end;
        if (n < 0 || stream->Seek(CLARGE_INTEGER(0), STREAM_SEEK_CUR, &here) != S_OK ||
            stream->Seek(CLARGE_INTEGER(0), STREAM_SEEK_END, &end) != S_OK)
            return E_INVALIDARG;
        _LARGE_INTEGER back;
        back.QuadPart = int64_t(here.QuadPart);
        if (stream->Seek(back, STREAM_SEEK_SET, nullptr) != S_OK)
            return E_FAIL;
        if (end.QuadPart < here.QuadPart || uint64_t(n) * 16 > end.QuadPart - here.QuadPart)
            return E_INVALIDARG;
        m_vertices.resize(n);
        for (int32_t i = 0; i < n; ++i) {
            double x = 0.0, y = 0.0;
            CPersistLittleEndian<double>::Read(stream, x);
            CPersistLittleEndian<double>::Read(stream, y);
            m_vertices[i] = CVertice(x, y);
        }
        CPersistLittleEndian<uint32_t>::Read(stream, m_colour);
        CPersistLittleEndian<_bstr_t>::Read(stream, m_description);
        unsigned char filled = 0;
        CPersistLittleEndian<unsigned char>::Read(stream, filled);
        m_filled = filled != 0;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- circle fits

int32_t CPolygon::FitCircle(double x1, double y1, double x2, double y2, double x3, double y3, double *centreX,
                            double *centreY, double *radius)
{
    *centreX = *centreY = *radius = 0.0;
    const double a1 = -2.0 * x1 + (x2 + x2), b1 = -2.0 * y1 + (y2 + y2);
    const double a2 = -2.0 * x2 + (x3 + x3), b2 = -2.0 * y2 + (y3 + y3);
    const double c1 = -x1 * x1 + x2 * x2 - y1 * y1 + y2 * y2;
    const double c2 = -x2 * x2 + x3 * x3 - y2 * y2 + y3 * y3;
    const double det = b1 * a2 - a1 * b2;
    if (det == 0.0)
        return S_FALSE;
    const double cy = (c1 * a2 - a1 * c2) / det;
    // With the first two points on one vertical the first equation holds no x: the second
    // one does (det != 0 keeps a2 from being 0 then).
    const double cx = a1 != 0.0 ? (c1 - b1 * cy) / a1 : (c2 - b2 * cy) / a2;
    const double r = FastHypot(x2 - cx, y2 - cy);
    if (r > 100000.0)
        return S_FALSE;
    *centreX = cx;
    *centreY = cy;
    *radius = r;
    return S_OK;
}

int32_t CPolygon::RobustCircleFit(double f, double *centreX, double *centreY, double *radius, double *quality)
{
    try {
        *centreX = *centreY = *radius = 0.0;
        if (quality)
            *quality = 0.0;
        if (!(f > 0.0)) {
            Error("IPolygon::RobustCircleFit: fraction must be larger than 0.0.", IID_IPolygon, E_INVALIDARG);
            return E_INVALIDARG;
        }
        const int32_t n = m_vertices.size();
        if (f > 0.99)
            f = 0.99;
        m_trials = 0;
        const double limit = std::ceil(25.0 / (f * f * f));
        m_trialLimit = int32_t(limit < kCircleTrialBound ? limit : kCircleTrialBound);
        m_summed = int32_t(n * f + 0.5);
        m_centreX = m_centreY = m_radius = 0.0;
        m_bestScore = kLargest;
        m_random.PutSeed(1);
        if (_CircleFit() != S_OK)
            return E_FAIL;
        *centreX = m_centreX;
        *centreY = m_centreY;
        *radius = m_radius;
        if (quality)
            *quality = FastSqrt(m_bestScore / m_summed) / m_radius;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPolygon::_CircleFit()
{
    return _CircleFitUni();
}

int32_t CPolygon::_CircleFitUni()
{
    try {
        const int32_t n = m_vertices.size();
        if (n == 0)
            return S_OK;
        const size_t g = std::min(size_t(std::max(m_summed, 0)), size_t(n));
        std::vector<double> residuals(static_cast<size_t>(n)), xs(residuals.size()), ys(residuals.size());
        for (int32_t k = 0; k < n; ++k) {
            xs[size_t(k)] = m_vertices[k].x;
            ys[size_t(k)] = m_vertices[k].y;
        }
        // A trial's residuals are made in eight blocks of the outline, spread around it first:
        // once those counted cannot win even with the rest 0, the trial ends there.
        static const int32_t kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        // the plain level keeps the vertex-by-vertex form the vector forms are held to
        const filters::SimdLevel level = filters::ActiveSimdLevel();
        while (m_trials < m_trialLimit) {
            int32_t i1 = 0, i2 = 0, i3 = 0;
            m_random.GetRandom(n, &i1);
            m_random.GetRandom(n, &i2);
            m_random.GetRandom(n, &i3);
            double cx, cy, r;
            const CVertice &p1 = m_vertices[i1], &p2 = m_vertices[i2], &p3 = m_vertices[i3];
            if (FitCircle(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, &cx, &cy, &r) == S_OK) {
                auto residualsOf = [&](int32_t from, int32_t to) {
                    for (int32_t k = from; k < to; ++k) {
                        const double d = FastHypot(xs[size_t(k)] - cx, ys[size_t(k)] - cy) - r;
                        residuals[size_t(k)] = d * d;
                    }
                };
                double score = HUGE_VAL;
                if (g == 0) {
                    residualsOf(0, n);
                    score = SmallestSum(residuals, g, m_bestScore);
                } else {
                    CSmallestSumCounts counts(g, m_bestScore);
                    bool lost = false;
                    int32_t made = 0;
                    for (int32_t b = 0; b < 8 && !lost; ++b) {
                        const int32_t from = int32_t(int64_t(n) * kOrder[b] / 8),
                                      to = int32_t(int64_t(n) * (kOrder[b] + 1) / 8);
                        if (level == filters::SimdLevel::Plain) {
                            residualsOf(from, to);
                            counts.Add(residuals.data() + from, size_t(to - from));
                        } else {
                            const bool negative =
                                level == filters::SimdLevel::Avx2
                                    ? CircleResidualsAvx2(xs.data(), ys.data(), cx, cy, r, counts.FirstStep(), from,
                                                          to, residuals.data(), counts.Tally(0), counts.Tally(1))
                                    : CircleResidualsSse2(xs.data(), ys.data(), cx, cy, r, counts.FirstStep(), from,
                                                          to, residuals.data(), counts.Tally(0), counts.Tally(1));
                            counts.Counted(negative);
                        }
                        made += to - from;
                        lost = made < n && counts.CannotWin(size_t(n - made));
                    }
                    if (!lost)
                        score = SmallestSumCounted(residuals, g, m_bestScore, counts);
                }
                if (m_bestScore > score) {
                    m_bestScore = score;
                    m_centreX = cx;
                    m_centreY = cy;
                    m_radius = r;
                    m_trials = -1;
                }
            }
            ++m_trials;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
