#include "endface/circlevoting.h"

#include "filters/simd.h"
#include "image/fastsqrt4.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "geometry/linecaliper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace inspect;

float SEmbeddedSamplePoint::GetImportance(float cx, float cy, float r, int32_t sign) const
{
    const float d = std::fabs(float(FastHypot(cx - float(x), cy - float(y))) - r);
    if (!(d < 1.5f))
        return 0.0f;
    const float dx = float(x) - cx, dy = float(y) - cy;
    const float D = float(FastHypot(dx, dy));
    const float theta = orientation * 3.1415927f / 180.0f;
    float c = (dx / D * std::cos(theta) + dy / D * std::sin(theta)) * float(sign);
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    if (c != c)
        c = 1.0f;
    const float angle = std::acos(c) * 180.0f / 3.1415927f;
    return std::exp(-0.5f * angle * angle / 400.0f) * std::exp(-0.5f * d * d) *
           (1.0f - std::exp(-magnitude / 2.0f));
}

void SortByImportance(std::vector<CSamplePoint> &points)
{
    const size_t n = points.size();
    if (n < 2)
        return;
    // Each importance's key: unsigned keys in ascending order are the importances in descending
    // order (negative values' bits turned over, positive values' sign bit set, then all turned
    // over); -0 and +0 compare equal and take one key. Eight passes of a byte, least significant
    // first, each keeping the order of equal bytes: the keys' order, ties in the points' order.
    struct SKeyed
    {
        uint64_t key;
        uint32_t index;
    };
    if (n > UINT32_MAX) {
        std::stable_sort(points.begin(), points.end());
        return;
    }
    std::vector<SKeyed> a(n), b(n);
    size_t counts[8][256] = {};
    for (size_t i = 0; i < n; ++i) {
        const double v = points[i].importance;
        if (v != v) {
            std::stable_sort(points.begin(), points.end());
            return;
        }
        uint64_t bits = 0;
        const double u = v == 0.0 ? 0.0 : v;
        std::memcpy(&bits, &u, sizeof bits);
        const uint64_t ascending = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
        const uint64_t key = ~ascending;
        a[i] = SKeyed{key, uint32_t(i)};
        for (int byte = 0; byte < 8; ++byte)
            ++counts[byte][(key >> (8 * byte)) & 0xff];
    }
    for (int byte = 0; byte < 8; ++byte) {
        size_t *count = counts[byte];
        // a byte that every key shares moves nothing
        if (count[(a[0].key >> (8 * byte)) & 0xff] == n)
            continue;
        size_t at = 0;
        for (int v = 0; v < 256; ++v) {
            const size_t c = count[v];
            count[v] = at;
            at += c;
        }
        for (size_t i = 0; i < n; ++i)
            b[count[(a[i].key >> (8 * byte)) & 0xff]++] = a[i];
        a.swap(b);
    }
    std::vector<CSamplePoint> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = points[a[i].index];
    points.swap(sorted);
}

namespace BIN {

CEdgePixelTerms CEdgePixelTerms::Of(double orientation, double magnitude)
{
    CEdgePixelTerms t;
    t.orientation = orientation;
    t.magnitude = magnitude;
    const double theta = orientation * kPi / 180.0;
    t.cosine = std::cos(theta);
    t.sine = std::sin(theta);
    t.magnitudeWeight = 1.0 - std::exp(-magnitude / 2.0);
    return t;
}

int32_t SCircle::Create(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double a1 = 2.0 * (x2 - x1), b1 = 2.0 * (y2 - y1);
    const double a2 = 2.0 * (x3 - x2), b2 = 2.0 * (y3 - y2);
    const double c1 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1;
    const double c2 = x3 * x3 - x2 * x2 + y3 * y3 - y2 * y2;
    const double det = b1 * a2 - a1 * b2;
    if (det == 0.0 || a1 == 0.0) {
        Reset();
        return 1;
    }
    const double cy = (c1 * a2 - a1 * c2) / det;
    const double cx = (c1 - b1 * cy) / a1;
    const double radius = FastHypot(x2 - cx, y2 - cy);
    if (!(radius <= 100000.0)) {
        Reset();
        return 1;
    }
    x = cx;
    y = cy;
    r = radius;
    return 1;
}

int32_t SCircle::GetDistance(double px, double py, double *d) const
{
    *d = std::fabs(FastHypot(px - x, py - y) - r);
    return 0;
}

int32_t SImportanceCircle::Accumulate(int32_t px, int32_t py, double orientation, double magnitude)
{
    try {
        const double D = FastHypot(px - x, py - y);
        const double d = std::fabs(D - r);
        if (d < 1.5)
            points.push_back(CCircleImportancePoint(px, py, D, d, CEdgePixelTerms::Of(orientation, magnitude)));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t SImportanceCircle::Accumulate(int32_t px, int32_t py, const CEdgePixelTerms &terms)
{
    try {
        // GetDistance's distance, with the distance from the centre kept for the importance.
        const double D = FastHypot(px - x, py - y);
        const double d = std::fabs(D - r);
        if (d < 1.5)
            points.push_back(CCircleImportancePoint(px, py, D, d, terms));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

namespace {

// exp(-0.5 d^2) at the lower end of each step of 1/2048 of the distances below 1.5 a point
// keeps, raised by 2^-40 so that it stays at or above the value exp gives anywhere in the step
// (exp decreases there, and its result lies within an ulp of the true value).
constexpr int32_t kDistanceSteps = 2048;
constexpr int32_t kDistanceTable = 3 * kDistanceSteps / 2 + 1;

const double *DistanceWeightCeilings()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(static_cast<size_t>(kDistanceTable));
        for (int32_t i = 0; i < kDistanceTable; ++i) {
            const double low = double(i) / kDistanceSteps;
            t[size_t(i)] = std::exp(-0.5 * low * low) * (1.0 + 0x1p-40);
        }
        return t;
    }();
    return table.data();
}

} // namespace

double SImportanceCircle::AccumulateBound(int32_t px, int32_t py, const CEdgePixelTerms &terms) const
{
    // Each importance is (angle weight x distance weight) x magnitude weight with both first
    // weights at most 1, so the rounded product is at most the rounded product of the ceiling
    // and the magnitude weight; rounding keeps the order of sums made in the same order.
    const double d = std::fabs(FastHypot(px - x, py - y) - r);
    if (!(d < 1.5))
        return 0.0;
    if (!(terms.magnitudeWeight >= 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    return DistanceWeightCeilings()[int32_t(d * kDistanceSteps)] * terms.magnitudeWeight;
}

namespace {

// What one pixel adds to the bound, from its distance to the circle (AccumulateBound).
FX_INLINE double BoundTerm(double d, double magnitudeWeight, const double *ceilings)
{
    if (!(d < 1.5))
        return 0.0;
    if (!(magnitudeWeight >= 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    return ceilings[int32_t(d * kDistanceSteps)] * magnitudeWeight;
}

template <int>
FX_INLINE void BoundsBody(double cx, double cy, double r, int32_t row, const int32_t *columns,
                          const CEdgePixelTerms *terms, size_t n, double *bound)
{
    const double *ceilings = DistanceWeightCeilings();
    const double dy = row - cy;
    double sum = *bound;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const lanes::Doubles4 dx = {columns[i] - cx, columns[i + 1] - cx, columns[i + 2] - cx, columns[i + 3] - cx};
        const lanes::Doubles4 D = lanes::FastSqrt4(dx * dx + dy * dy);
        for (int k = 0; k < 4; ++k)
            sum += BoundTerm(std::fabs(D[k] - r), terms[i + size_t(k)].magnitudeWeight, ceilings);
    }
    for (; i < n; ++i)
        sum += BoundTerm(std::fabs(FastHypot(columns[i] - cx, dy) - r), terms[i].magnitudeWeight, ceilings);
    *bound = sum;
}

void BoundsPlain(double cx, double cy, double r, int32_t row, const int32_t *columns, const CEdgePixelTerms *terms,
                 size_t n, double *bound)
{
    BoundsBody<0>(cx, cy, r, row, columns, terms, n, bound);
}

FX_AVX2 void BoundsAvx2(double cx, double cy, double r, int32_t row, const int32_t *columns,
                        const CEdgePixelTerms *terms, size_t n, double *bound)
{
    BoundsBody<1>(cx, cy, r, row, columns, terms, n, bound);
}

} // namespace

namespace {

template <int>
FX_INLINE void PixelBoundsBody(double cx, double cy, double r, const int32_t *columns, const int32_t *rows,
                               const double *weights, size_t n, double *bound)
{
    const double *ceilings = DistanceWeightCeilings();
    double sum = *bound;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const lanes::Doubles4 dx = {columns[i] - cx, columns[i + 1] - cx, columns[i + 2] - cx, columns[i + 3] - cx};
        const lanes::Doubles4 dy = {rows[i] - cy, rows[i + 1] - cy, rows[i + 2] - cy, rows[i + 3] - cy};
        const lanes::Doubles4 D = lanes::FastSqrt4(dx * dx + dy * dy);
        for (int k = 0; k < 4; ++k)
            sum += BoundTerm(std::fabs(D[k] - r), weights[i + size_t(k)], ceilings);
    }
    for (; i < n; ++i)
        sum += BoundTerm(std::fabs(FastHypot(columns[i] - cx, rows[i] - cy) - r), weights[i], ceilings);
    *bound = sum;
}

void PixelBoundsPlain(double cx, double cy, double r, const int32_t *columns, const int32_t *rows,
                      const double *weights, size_t n, double *bound)
{
    PixelBoundsBody<0>(cx, cy, r, columns, rows, weights, n, bound);
}

FX_AVX2 void PixelBoundsAvx2(double cx, double cy, double r, const int32_t *columns, const int32_t *rows,
                             const double *weights, size_t n, double *bound)
{
    PixelBoundsBody<1>(cx, cy, r, columns, rows, weights, n, bound);
}

} // namespace

void SImportanceCircle::AccumulateBounds(const int32_t *columns, const int32_t *rows, const double *weights, size_t n,
                                         double *bound) const
{
    if (filters::Avx2Active())
        PixelBoundsAvx2(x, y, r, columns, rows, weights, n, bound);
    else
        PixelBoundsPlain(x, y, r, columns, rows, weights, n, bound);
}

void SImportanceCircle::AccumulateBounds(int32_t row, const int32_t *columns, const CEdgePixelTerms *terms, size_t n,
                                         double *bound) const
{
    if (filters::Avx2Active())
        BoundsAvx2(x, y, r, row, columns, terms, n, bound);
    else
        BoundsPlain(x, y, r, row, columns, terms, n, bound);
}

namespace {

// The cosine between a point's gradient (turned by sign) and its direction from the centre,
// within [-1, 1]; 1 where it is not a number.
FX_INLINE double PointCosine(const CCircleImportancePoint &p, double x, double y, int32_t sign)
{
    const double dx = p.x - x, dy = p.y - y;
    const double D = p.centreDistance;
    double c = (dx / D * p.cosine + dy / D * p.sine) * sign;
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    if (c != c)
        c = 1.0;
    return c;
}

// A point's angle weight at a cosine c.
FX_INLINE double AngleWeight(double c)
{
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    const double angle = std::acos(c) * 180.0 / 3.14159;
    return std::exp(-0.5 * angle * angle / 400.0);
}

} // namespace

int32_t SImportanceCircle::GetEdgeImportance(double *importance, int32_t sign)
{
    try {
        *importance = 0.0;
        double sum = 0.0;
        for (int32_t i = 0; i < points.size(); ++i) {
            CCircleImportancePoint &p = points[i];
            p.angleWeight = AngleWeight(PointCosine(p, x, y, sign));
            p.distanceWeight = std::exp(-0.5 * p.distance * p.distance);
            p.importance = p.angleWeight * p.distanceWeight * p.magnitudeWeight;
            sum += p.importance;
        }
        *importance = r > 0.0 ? sum / (2.0 * kPi * r) : 0.0;
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

namespace {

// Angle weights by steps of sqrt(1 + c), c the cosine: fine near c = -1, where the weight
// changes fastest. Step i holds the weight two steps above its upper end, raised by 2^-40: the
// weight rises with c, an index made with rounding lies at most a step off, and acos and exp
// lie within an ulp or so of the true values (a relative error far below 2^-40 at these
// angles).
constexpr int32_t kAngleSteps = 4096;
constexpr int32_t kAngleTable = 5800; // above sqrt(2) kAngleSteps

const double *AngleWeightCeilings()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(static_cast<size_t>(kAngleTable));
        for (int32_t i = 0; i < kAngleTable; ++i) {
            const double s = double(i + 2) / kAngleSteps;
            t[size_t(i)] = AngleWeight(std::min(s * s - 1.0, 1.0)) * (1.0 + 0x1p-40);
        }
        return t;
    }();
    return table.data();
}

} // namespace

namespace {

// A supporting point's term of the ceiling; false for a magnitude weight below 0 or not a number
// (a negative weight would turn a higher ceiling into a lower term).
FX_INLINE bool CeilingTerm(const CCircleImportancePoint &p, double x, double y, int32_t sign, double *term)
{
    if (!(p.magnitudeWeight >= 0.0))
        return false;
    const double c = PointCosine(p, x, y, sign);
    const double angle = AngleWeightCeilings()[int32_t(std::sqrt(c + 1.0) * kAngleSteps)];
    // Accumulate keeps distances in [0, 1.5) only
    const double distance = DistanceWeightCeilings()[int32_t(p.distance * kDistanceSteps)];
    *term = angle * distance * p.magnitudeWeight;
    return true;
}

} // namespace

double SImportanceCircle::GetEdgeImportanceCeiling(int32_t sign) const
{
    double sum = 0.0;
    for (int32_t i = 0; i < points.size(); ++i) {
        double term = 0.0;
        if (!CeilingTerm(points[i], x, y, sign, &term))
            return std::numeric_limits<double>::quiet_NaN();
        sum += term;
    }
    return r > 0.0 ? sum / (2.0 * kPi * r) : 0.0;
}

namespace {

// The sum of the ceiling's terms of the pixels (columns[i], rows[i]) with cosines[i], sines[i]
// and weights[i] that lie within 1.5 of the circle, in their order; false for a magnitude weight
// below 0 or not a number. Four pixels at a time: their distances, and the cosines and their
// square roots, lane by lane the same steps as CeilingTerm's (a lane off the band is worked out
// and not added).
template <int>
FX_INLINE bool CeilingsBody(double cx, double cy, double r, int32_t sign, const int32_t *columns,
                            const int32_t *rows, const double *cosines, const double *sines, const double *weights,
                            size_t n, double *out)
{
    const double *angles = AngleWeightCeilings();
    const double *distances = DistanceWeightCeilings();
    double sum = 0.0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const lanes::Doubles4 dx = {columns[i] - cx, columns[i + 1] - cx, columns[i + 2] - cx, columns[i + 3] - cx};
        const lanes::Doubles4 dy = {rows[i] - cy, rows[i + 1] - cy, rows[i + 2] - cy, rows[i + 3] - cy};
        const lanes::Doubles4 D = lanes::FastSqrt4(dx * dx + dy * dy);
        const lanes::Doubles4 cosine = {cosines[i], cosines[i + 1], cosines[i + 2], cosines[i + 3]};
        const lanes::Doubles4 sine = {sines[i], sines[i + 1], sines[i + 2], sines[i + 3]};
        lanes::Doubles4 c = (dx / D * cosine + dy / D * sine) * double(sign);
        for (int k = 0; k < 4; ++k) {
            const double v = c[k] < -1.0 ? -1.0 : (c[k] > 1.0 ? 1.0 : c[k]);
            c[k] = v != v ? 1.0 : v;
        }
        const lanes::Doubles4 root = {std::sqrt(c[0] + 1.0), std::sqrt(c[1] + 1.0), std::sqrt(c[2] + 1.0),
                                      std::sqrt(c[3] + 1.0)};
        for (int k = 0; k < 4; ++k) {
            const double d = std::fabs(D[k] - r);
            if (!(d < 1.5))
                continue;
            const double weight = weights[i + size_t(k)];
            if (!(weight >= 0.0))
                return false;
            sum += angles[int32_t(root[k] * kAngleSteps)] * distances[int32_t(d * kDistanceSteps)] * weight;
        }
    }
    for (; i < n; ++i) {
        const double D = FastHypot(columns[i] - cx, rows[i] - cy);
        const double d = std::fabs(D - r);
        if (!(d < 1.5))
            continue;
        CEdgePixelTerms t;
        t.cosine = cosines[i];
        t.sine = sines[i];
        t.magnitudeWeight = weights[i];
        double term = 0.0;
        if (!CeilingTerm(CCircleImportancePoint(columns[i], rows[i], D, d, t), cx, cy, sign, &term))
            return false;
        sum += term;
    }
    *out = sum;
    return true;
}

bool CeilingsPlain(double cx, double cy, double r, int32_t sign, const int32_t *columns, const int32_t *rows,
                   const double *cosines, const double *sines, const double *weights, size_t n, double *out)
{
    return CeilingsBody<0>(cx, cy, r, sign, columns, rows, cosines, sines, weights, n, out);
}

FX_AVX2 bool CeilingsAvx2(double cx, double cy, double r, int32_t sign, const int32_t *columns, const int32_t *rows,
                          const double *cosines, const double *sines, const double *weights, size_t n, double *out)
{
    return CeilingsBody<1>(cx, cy, r, sign, columns, rows, cosines, sines, weights, n, out);
}

} // namespace

double SImportanceCircle::GetEdgeImportanceCeiling(int32_t sign, const int32_t *columns, const int32_t *rows,
                                                   const double *cosines, const double *sines, const double *weights,
                                                   size_t n) const
{
    // the points Accumulate would keep, and their terms
    double sum = 0.0;
    const bool made = filters::Avx2Active()
                          ? CeilingsAvx2(x, y, r, sign, columns, rows, cosines, sines, weights, n, &sum)
                          : CeilingsPlain(x, y, r, sign, columns, rows, cosines, sines, weights, n, &sum);
    if (!made)
        return std::numeric_limits<double>::quiet_NaN();
    return r > 0.0 ? sum / (2.0 * kPi * r) : 0.0;
}

} // namespace BIN

int32_t FitEdgeProfile(IImageVPA *image, double x, double y, double r, double *fx, double *fy, double *fr,
                       double *residual)
{
    SVertice vertices[64];
    InterfacePtr<ILineCaliper, &IID_ILineCaliper> caliper(CLSID_FiberLineCaliper);
    Need(caliper);
    for (int32_t i = 0; i < 64; ++i) {
        const double a = i * 360.0 / 64.0 * kPi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        Check(caliper->Create(image, 0, x + 0.75 * r * c, y + 0.75 * r * s, x + 1.25 * r * c, y + 1.25 * r * s));
        double *data = nullptr;
        int32_t n = 0;
        Check(caliper->GetData(&data, &n));
        double lo = DBL_MAX, hi = -DBL_MAX;
        for (int32_t k = 0; k < n; ++k) {
            lo = data[k] < lo ? data[k] : lo;
            hi = data[k] > hi ? data[k] : hi;
        }
        const double threshold = lo + 0.1 * (hi - lo);
        int32_t edge = 0;
        for (int32_t k = 0; k < n; ++k)
            if (data[k] < threshold) {
                edge = k;
                break;
            }
        Check(caliper->LocationToCoordinates(edge, &vertices[i].x, &vertices[i].y));
    }
    PolygonPtr polygon(CLSID_FiberPolygon);
    Need(polygon);
    Check(polygon->Create(64, vertices));
    return polygon->RobustCircleFit(0.6, fx, fy, fr, residual);
}

CRefineLocation::CRefineLocation(IImageVPA *image, double x, double y, double r, IDisplay *display)
    : CDisplay(display), m_image(image), m_x(x), m_y(y), m_r(r)
{
    try {
        if (Refine() == 0)
            Refine();
    } catch (int32_t) {
    }
}

int32_t CRefineLocation::Refine()
{
    try {
        double fx = 0.0, fy = 0.0, fr = 0.0, e = 0.0;
        Check(FitEdgeProfile(m_image, m_x, m_y, m_r, &fx, &fy, &fr, &e));
        if (e < 0.02) {
            m_x = fx;
            m_y = fy;
            m_r = fr;
            return 0;
        }
        return 1;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CRefineLocation::GetSeparation(double *separation)
{
    try {
        *separation = 0.0;
        int32_t w = 0, h = 0;
        ImageSize(m_image, &w, &h);
        RegionPtr circle = CircleRegion(w, h, m_x, m_y, m_r);
        HistogramPtr histogram(CLSID_FiberHistogram);
        Check(Need(histogram)->Create(256, 0.0, 255.0));
        int32_t *bins = nullptr;
        Check(histogram->get_Bins(&bins));
        CImageVPA<unsigned char> pixels(m_image, 0);
        ForEachRegionPixel(circle, [&](int32_t x, int32_t y) { ++bins[pixels.GetPixel(x, y)]; });
        double t = 0.0;
        return histogram->AutoThresholdMinimizeVariance(0.0, 0.0, &t, separation);
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CRefineLocation::GetSeparationGradient(double *gx, double *gy)
{
    try {
        *gx = *gy = 0.0;
        for (int32_t i = -1; i <= 1; ++i)
            for (int32_t j = -1; j <= 1; ++j) {
                m_x += i;
                m_y += j;
                double s = 0.0;
                GetSeparation(&s);
                m_x -= i;
                m_y -= j;
                *gx += i * s / 4.0;
                *gy += j * s / 4.0;
            }
        return 1;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CVerifyLocation::CVerifyLocation(IImageVPA *image, double x, double y, double r, double spread, IDisplay *display)
    : CDisplay(display)
{
    try {
        Verify(image, x, y, r, spread);
    } catch (int32_t) {
    }
}

int32_t CVerifyLocation::Verify(IImageVPA *image, double x, double y, double r, double)
{
    try {
        return FitEdgeProfile(image, x, y, r, &m_x, &m_y, &m_r, &m_residual);
    } catch (int32_t) {
        return E_FAIL;
    }
}
