#include "endface/findglass.h"

#include "endface/edgeblur.h"
#include "endface/findhole.h"
#include "endface/ringpixels.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "filters/simd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace inspect;

CFindGlass::CFindGlass(IDisplay *display) : CDisplay(display) {}

int32_t CFindGlass::AdjustGlassLocation(double hx, double hy, double hr, double gx, double gy, double gr,
                                        double *ox, double *oy)
{
    *ox = gx;
    *oy = gy;
    const double d = FastHypot(gx - hx, gy - hy);
    // Coincident centres give no direction to move in: the glass stays where it was found.
    if (!(d > 1e-6))
        return 0;
    if (d + gr >= hr + 0.00001) {
        const double excess = d + gr - hr;
        *ox += excess * (hx - gx) / d;
        *oy += excess * (hy - gy) / d;
    }
    return 0;
}

CSimplexFindGlass::CSimplexFindGlass(IUnknown *image, double hx, double hy, double hr, double expected,
                                     IDisplay *display, double coreRadius)
    : CFindGlass(display), m_coreRadius(coreRadius)
{
    try {
        m_found = FindGlass(image, hx, hy, hr, expected, &m_x, &m_y, &m_r) == S_OK;
    } catch (int32_t) {
        m_found = false;
        m_refusedLit = false;
        m_byRing = false;
    }
}

CSimplexFindGlass::~CSimplexFindGlass() = default;

namespace {

// Mean grey of the pixels whose distance from (cx, cy) lies in [from, to), inside the frame;
// -1 when there are none.
double RingMean(const CImageVPA<unsigned char> &image, int32_t w, int32_t h, double cx, double cy, double from,
                double to)
{
    double sum = 0.0;
    long count = 0;
    const int32_t top = std::max(0, int32_t(std::floor(cy - to))), bottom = std::min(h - 1, int32_t(std::ceil(cy + to)));
    const int32_t left = std::max(0, int32_t(std::floor(cx - to))), right = std::min(w - 1, int32_t(std::ceil(cx + to)));
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t col = left; col <= right; ++col) {
            const double d = std::hypot(col - cx, row - cy);
            if (d >= from && d < to) {
                sum += image.GetPixel(col, row);
                ++count;
            }
        }
    return count ? sum / count : -1.0;
}

// The grey sums and pixel counts of `rings` rings of a pixel from `from` pixels out about (cx, cy),
// in `sectors` sectors of angle, sector by sector (sector j's ring k at j * rings + k); `thinned`
// reads every other pixel of every other row only.
void SectorRingSums(const CImageVPA<unsigned char> &o, int32_t w, int32_t h, double cx, double cy, double from,
                    double to, int32_t rings, int32_t sectors, bool thinned, std::vector<double> *sum,
                    std::vector<int32_t> *count)
{
    sum->assign(size_t(sectors) * size_t(rings), 0.0);
    count->assign(sum->size(), 0);
    const double perRadian = sectors / (2.0 * 3.141592653589793);
    ForEachRingPixel(w, h, cx, cy, from, to, [&](int32_t col, int32_t row, double r2) {
        if (thinned && ((col | row) & 1))
            return;
        const size_t k = std::min(size_t(rings - 1), size_t(std::sqrt(r2) - from));
        double a = std::atan2(row - cy, col - cx);
        if (a < 0.0)
            a += 2.0 * 3.141592653589793;
        const size_t j = std::min(size_t(sectors - 1), size_t(a * perRadian));
        (*sum)[j * size_t(rings) + k] += o.GetPixel(col, row);
        ++(*count)[j * size_t(rings) + k];
    });
}

// The place of the steepest step of each of `sectors` sectors of angle about (cx, cy), from `from`
// to `to` pixels out: the middle of the two rings of a pixel, two apart, whose mean greys differ
// the most (the sectors the frame cuts short, or with a ring of fewer than 3 pixels read, left
// out).
std::vector<std::array<double, 2>> SectorSteps(const CImageVPA<unsigned char> &o, int32_t w, int32_t h, double cx,
                                               double cy, double from, double to, int32_t sectors)
{
    std::vector<std::array<double, 2>> steps;
    const int32_t rings = int32_t(std::ceil(to - from));
    if (rings < 4 || sectors < 1)
        return steps;
    // (every other pixel of every other row: a sector's ring of a pixel still holds some five of
    // them a hundred pixels out, and a glass's step is far over their noise)
    std::vector<double> sum;
    std::vector<int32_t> count;
    SectorRingSums(o, w, h, cx, cy, from, to, rings, sectors, true, &sum, &count);
    const double perRadian = sectors / (2.0 * 3.141592653589793);
    for (int32_t j = 0; j < sectors; ++j) {
        const size_t base = size_t(j) * size_t(rings);
        bool whole = true;
        for (int32_t k = 0; k < rings && whole; ++k)
            whole = count[base + size_t(k)] >= 3;
        if (!whole)
            continue;
        double most = -1.0;
        int32_t at = -1;
        for (int32_t k = 0; k + 2 < rings; ++k) {
            const double change = std::fabs(sum[base + size_t(k) + 2] / count[base + size_t(k) + 2] -
                                            sum[base + size_t(k)] / count[base + size_t(k)]);
            if (change > most)
                most = change, at = k;
        }
        const double radius = from + at + 1.5, angle = (j + 0.5) / perRadian;
        steps.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return steps;
}

// The median distance of the points from the circle.
double MedianOff(const std::vector<std::array<double, 2>> &points, double cx, double cy, double r)
{
    std::vector<double> off;
    for (const auto &p : points)
        off.push_back(std::fabs(std::hypot(p[0] - cx, p[1] - cy) - r));
    if (off.empty())
        return -1.0;
    std::nth_element(off.begin(), off.begin() + std::ptrdiff_t(off.size() / 2), off.end());
    return off[off.size() / 2];
}

// The spread of the mean grey of discs of `radius` pixels whose centres lie evenly on the circle
// of `at` pixels about (cx, cy), `discs` of them, as the standard deviation of one disc's mean:
// from the median difference between neighbours on the circle (an arc, a smear or a ramp along
// the circle moves neighbours alike, and changes the few differences at its ends); -1 when fewer
// than half the pairs of neighbours lie wholly in the frame.
double DiscMeansSpread(const CImageVPA<unsigned char> &o, int32_t w, int32_t h, double cx, double cy, double at,
                       double radius, int32_t discs)
{
    std::vector<double> means(size_t(discs), -1.0);
    for (int32_t k = 0; k < discs; ++k) {
        const double a = (k + 0.5) * 2.0 * 3.141592653589793 / discs;
        const double dx = cx + at * std::cos(a), dy = cy + at * std::sin(a);
        if (dx - radius < 0.0 || dy - radius < 0.0 || dx + radius > w - 1 || dy + radius > h - 1)
            continue;
        double sum = 0.0;
        long count = 0;
        ForEachRingPixel(w, h, dx, dy, 0.0, radius, [&](int32_t col, int32_t row, double) {
            sum += o.GetPixel(col, row);
            ++count;
        });
        means[size_t(k)] = count ? sum / count : -1.0;
    }
    std::vector<double> apart;
    for (size_t k = 0; k < means.size(); ++k) {
        const double a = means[k], b = means[(k + 1) % means.size()];
        if (a >= 0.0 && b >= 0.0)
            apart.push_back(std::fabs(a - b));
    }
    if (2 * apart.size() < size_t(discs) || apart.size() < 3)
        return -1.0;
    std::nth_element(apart.begin(), apart.begin() + std::ptrdiff_t(apart.size() / 2), apart.end());
    // (two means of deviation s differ by a median of 0.6745 * sqrt(2) * s)
    return apart[apart.size() / 2] / (0.6745 * std::sqrt(2.0));
}

// Whether a core's step (its disc of radius `inner` against the ring round it) stands out of the
// glass's own texture (CSimplexFindGlass::kCoreOverTexture).
bool CoreOverTexture(const CImageVPA<unsigned char> &o, int32_t w, int32_t h, double gx, double gy, double gr,
                     double coreRadius, double inner, double step)
{
    using G = CSimplexFindGlass;
    // circles of discs at a quarter, a half and three quarters of the way from the core's edge to
    // the glass's, the discs the core's disc's size where they fit (an eighth of that way, so
    // that circles side by side do not overlap); the middle of the circles' spreads (an arc or a
    // ring on the cladding lies across one of them)
    const double span = gr - coreRadius;
    const double radius = std::min(inner, 0.125 * span);
    if (!(radius >= G::kTextureDiscLeast))
        return true;
    std::vector<double> spreads;
    for (const double share : {0.25, 0.5, 0.75}) {
        const double spread = DiscMeansSpread(o, w, h, gx, gy, coreRadius + share * span, radius, G::kTextureDiscs);
        if (spread >= 0.0)
            spreads.push_back(spread);
    }
    if (spreads.empty())
        return true; // too little to read: the tests before decide
    std::sort(spreads.begin(), spreads.end());
    // (a texture's grains are small against the discs: a disc's mean varies as the root of its
    // area, and the core's disc is `inner` across)
    const double atCore = spreads[(spreads.size() - 1) / 2] * radius / inner;
    return step >= G::kCoreOverTexture * atCore;
}

} // namespace

int32_t CSimplexFindGlass::FindGlass(IUnknown *image, double hx, double hy, double hr, double expected, double *x,
                                     double *y, double *r)
{
    *x = *y = *r = 0.0;
    // A brightness ramp across the hole makes its darkest side a dark detail and its brightest
    // a bright one (the area closing and opening level them), and the region's circle moves
    // toward the middle of the ramp's rise: the ramp is taken out first when it is clear.
    ImagePtr flat;
    try {
        flat = WithoutRamp(image, hx, hy, hr);
    } catch (int32_t) {
        flat = nullptr;
    }
    VpaPtr flatVpa(flat);
    IUnknown *base = flatVpa ? static_cast<IUnknown *>(flatVpa) : image;
    // Sensor noise breaks the glass up under the detail step, which compares single pixels, or
    // leaves a ragged region whose circle lies pixels off: a noisy bore is searched on the image
    // smoothed by a 3 x 3 Gaussian (a third of the noise) first, and the other way when that
    // search finds nothing.
    const bool noisy = BoreNoise(base, hx, hy, hr) > kNoisyBore;
    ImagePtr smoothed;
    VpaPtr smoothedVpa;
    auto smooth = [&]() -> IUnknown * {
        if (!smoothedVpa) {
            try {
                VpaPtr vpa(base);
                Need(vpa);
                smoothed = CopyBand0(vpa);
                ProcessPtr process(smoothed);
                Check(Need(process)->Gaussian3x3(vpa, 0));
                smoothedVpa = VpaPtr(smoothed);
            } catch (int32_t) {
                smoothedVpa = nullptr;
            }
        }
        return smoothedVpa;
    };
    int32_t result = E_FAIL;
    for (int pass = 0; pass < 2; ++pass) {
        IUnknown *searched = (pass == 0) == noisy ? smooth() : base;
        if (!searched)
            continue;
        double sx = 0.0, sy = 0.0, sr = 0.0;
        int32_t found = FindSmoothRegion(searched, hx, hy, hr, expected, &sx, &sy, &sr);
        if (result != S_FALSE || found == S_OK) {
            *x = sx;
            *y = sy;
            *r = sr;
            result = found;
        }
        // The smooth region ends where a halo along the rim begins: the glass goes on to where
        // the halo falls off.
        double edge = 0.0;
        if (expected > 0.0 && sr < kHaloShort * expected && found != E_FAIL &&
            HaloEdge(searched, sx, sy, sr, 1.1 * expected - sr, &edge) && std::fabs(edge - expected) / expected < 0.1) {
            *x = sx;
            *y = sy;
            *r = sr = edge;
            result = found = S_OK;
        }
        if (found == S_OK) {
            // a fiber's glass shows its core, or the ring between it and the ferrule; a glass far
            // darker than that ring, its core
            const bool lit = LitGlass(image, sx, sy, sr);
            if (lit && BoreRingSeen(base, sx, sy, sr, expected)) {
                m_byRing = true;
                return S_OK;
            }
            if (CoreSeen(base, sx, sy, sr, m_coreRadius))
                return S_OK;
            // (a ramp taken out that was a smear's over one side of the glass: the core read on
            // the frame as it is, the smear's sectors left out)
            if (base != image && CoreSeen(image, sx, sy, sr, m_coreRadius, kSmearSectors))
                return S_OK;
            // A large chip on the rim bites into the smooth region, whose circle then lies pixels
            // off the glass's, away from the chip, and too far for the core or the ring to be seen
            // about it: the hole's own circle, where it is the glass's size, is looked at then.
            // (An empty bore's smooth region is the whole lit disc, its circle on the disc's edge;
            // a hole circle pixels off it and wider, where the hole search ran into the ferrule, is
            // no glass the region was bitten from: the region is bitten only where the sectors'
            // steps lie nearer the hole's circle than its own.)
            if (expected > 0.0 && std::fabs(hr - expected) / expected < 0.1 &&
                FastHypot(sx - hx, sy - hy) > kBittenRegionOff && StepsNearer(base, hx, hy, hr, sx, sy, sr)) {
                if ((LitGlass(image, hx, hy, hr) && BoreRingSeen(base, hx, hy, hr, expected) &&
                     !MarksInside(base, hx, hy, hr, expected)) ||
                    CoreSeen(base, hx, hy, hr, m_coreRadius)) {
                    *x = hx;
                    *y = hy;
                    *r = hr;
                    return S_OK;
                }
            }
            // A pale multimode core beside an off-centre bore whose thin epoxy ring the lens's
            // blur spreads: the ring keeps under kBoreRingLevels and the core's step under
            // kCoreContrast, each a little short. A cap's marks can make such a ring, but no cap or
            // empty bore shows a core that passes the core's other tests (its shape, the flat
            // cladding, the glass's texture), and a fiber far out of focus keeps a core but no
            // ring: a lit glass is taken where the ring reaches kPaleRingLevels (the glass inside
            // it smooth, as before) and a core of kPaleCoreContrast passes every other test.
            // A core too pale to show at all (within a level or two of the cladding) leaves the
            // ring alone: such a ring a little short is taken where the wide window about the
            // circle shows it as a fiber's, one ring below both sides between two blurred steps
            // (CMeasureEdgeBlur::SWideShape::FiberLike, what tells a fiber far out of focus from
            // an empty bore or a cap): a cap's marks that reach kPaleRingLevels go on over the
            // window, and a bore lit from behind that passes it keeps its ring further short.
            if (lit && BoreRingSeen(base, sx, sy, sr, expected, kPaleRingLevels) &&
                (CoreSeen(base, sx, sy, sr, m_coreRadius, 2, kPaleCoreContrast) ||
                 WideFiberLike(image, sx, sy, expected))) {
                m_byRing = true;
                return S_OK;
            }
            m_refusedLit = lit;
            return S_FALSE;
        }
    }
    // A ring closed round the core (a scratch bent all the way round it, light or dark) is a
    // detail all round: the smooth region is the disc inside it, short of the glass, and was
    // refused. Where that disc lies within the hole and holds the core about the hole's centre,
    // and the hole is the glass's size, the hole's circle is the glass's when the core shows
    // about it. (A cap's turned marks or an empty bore leave such a disc too; neither shows a
    // core.)
    const double off = FastHypot(*x - hx, *y - hy);
    if (result == S_FALSE && expected > 0.0 && *r < expected && std::fabs(hr - expected) / expected < 0.1 &&
        off + *r < hr && off + m_coreRadius < *r) {
        if (CoreSeen(base, hx, hy, hr, m_coreRadius)) {
            *x = hx;
            *y = hy;
            *r = hr;
            return S_OK;
        }
    }
    return result;
}

bool CSimplexFindGlass::WideFiberLike(IUnknown *image, double gx, double gy, double expected)
{
    try {
        VpaPtr vpa(image);
        CMeasureEdgeBlur::SWideShape shape;
        return vpa && expected > 0.0 && CMeasureEdgeBlur::WideShape(vpa, gx, gy, expected, &shape) && shape.FiberLike();
    } catch (int32_t) {
        return false;
    }
}

bool CSimplexFindGlass::HaloEdge(IUnknown *image, double gx, double gy, double gr, double reach, double *edge)
{
    if (!(gr > 10.0) || !(reach > 2.0))
        return false;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        // the cladding's level, and the medians of half-pixel rings from 2 pixels inside the
        // circle out to reach beyond it
        const double step = 0.5, from = gr - 2.0, to = gr + reach;
        const int32_t rings = int32_t((to - from) / step);
        std::vector<std::array<int32_t, 256>> counts(static_cast<size_t>(rings) + 1);
        for (auto &c : counts)
            c.fill(0);
        const double inner = 0.6 * gr, outer = 0.9 * gr;
        ForEachRingPixel(w, h, gx, gy, inner, outer,
                         [&](int32_t col, int32_t row, double) { ++counts[size_t(rings)][o.GetPixel(col, row)]; });
        ForEachRingPixel(w, h, gx, gy, from, to, [&](int32_t col, int32_t row, double r2) {
            ++counts[std::min(size_t(rings - 1), size_t((std::sqrt(r2) - from) / step))][o.GetPixel(col, row)];
        });
        auto median = [](const std::array<int32_t, 256> &c, double *value) { return HistogramMedian(c, value, 32); };
        double level = 0.0;
        if (!median(counts[size_t(rings)], &level))
            return false;
        std::vector<double> m(static_cast<size_t>(rings), -1.0);
        for (int32_t k = 0; k < rings; ++k)
            if (!median(counts[size_t(k)], &m[size_t(k)]))
                return false;
        // the band: the rings from the circle on (within 2 pixels of it) that stand half the
        // halo's levels over the cladding, and its peak
        size_t first = 0;
        while (first < m.size() && m[first] < level + 0.5 * kHaloLevels)
            ++first;
        if (first >= m.size() || from + first * step > gr + 2.0)
            return false;
        size_t end = first;
        while (end < m.size() && m[end] >= level + 0.5 * kHaloLevels)
            ++end;
        const size_t peak = size_t(std::max_element(m.begin() + std::ptrdiff_t(first), m.begin() + std::ptrdiff_t(end)) -
                                   m.begin());
        if (!(m[peak] >= level + kHaloLevels) || end >= m.size())
            return false;
        // the steepest fall from the peak to a little past the band's end, over a pixel
        size_t fall = 0;
        double steepest = 0.0;
        for (size_t k = peak; k + 2 < m.size() && k <= end + 4; ++k) {
            const double drop = m[k] - m[k + 2];
            if (drop > steepest)
                steepest = drop, fall = k + 1;
        }
        if (!(steepest > 0.0))
            return false;
        *edge = from + (fall + 0.5) * step;
        return true;
    } catch (int32_t) {
        return false;
    }
}

namespace {

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double PlaneQuad __attribute__((vector_size(32)));
typedef int64_t PlaneMask __attribute__((vector_size(32)));
typedef int32_t PlaneInts __attribute__((vector_size(16)));
typedef unsigned char PlaneBytes __attribute__((vector_size(4)));

// One pixel's level less the plane, rounded to the floor of t = p - across - down + 0.5 and
// clamped to 0 .. 255: under 2^31 the floor is the truncation stepped down where that lies above t.
FX_INLINE unsigned char LessPlane(unsigned char p, double across, double down)
{
    const double t = double(p) - across - down + 0.5;
    double v;
    if (std::fabs(t) < 2147483647.0) {
        const int32_t k = int32_t(t);
        v = double(k > t ? k - 1 : k);
    } else {
        v = std::floor(t);
    }
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A row of contiguous pixels less the plane, four at a time with each lane the steps of one.
template <int>
FX_INLINE void LessPlaneRowBody(const unsigned char *in, unsigned char *out, const double *across, double down,
                                int32_t n)
{
    const PlaneQuad zero = {0.0, 0.0, 0.0, 0.0}, top = {255.0, 255.0, 255.0, 255.0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        PlaneBytes raw;
        std::memcpy(&raw, in + i, sizeof raw);
        PlaneQuad a;
        std::memcpy(&a, across + i, sizeof a);
        const PlaneQuad t = __builtin_convertvector(raw, PlaneQuad) - a - down + 0.5;
        const PlaneMask within = (t < 2147483647.0) & (t > -2147483647.0);
        if (!(within[0] & within[1] & within[2] & within[3])) {
            for (int32_t k = 0; k < 4; ++k)
                out[i + k] = LessPlane(in[i + k], across[i + k], down);
            continue;
        }
        const PlaneQuad whole = __builtin_convertvector(__builtin_convertvector(t, PlaneInts), PlaneQuad);
        PlaneQuad v = whole > t ? whole - 1.0 : whole;
        v = v < zero ? zero : (v > top ? top : v);
        const PlaneBytes b = __builtin_convertvector(__builtin_convertvector(v, PlaneInts), PlaneBytes);
        std::memcpy(out + i, &b, sizeof b);
    }
    for (; i < n; ++i)
        out[i] = LessPlane(in[i], across[i], down);
}

void LessPlaneRowPlain(const unsigned char *in, unsigned char *out, const double *across, double down, int32_t n)
{
    LessPlaneRowBody<0>(in, out, across, down, n);
}

FX_AVX2 void LessPlaneRowAvx2(const unsigned char *in, unsigned char *out, const double *across, double down,
                              int32_t n)
{
    LessPlaneRowBody<1>(in, out, across, down, n);
}

} // namespace

ImagePtr CSimplexFindGlass::WithoutRamp(IUnknown *image, double hx, double hy, double hr)
{
    // The plane of least squares over the hole's pixels: the fiber's rings lie symmetric about
    // the centre and leave its slope alone, a ramp across the frame is its slope.
    VpaPtr vpa(image);
    Need(vpa);
    int32_t w = 0, h = 0;
    ImageSize(vpa, &w, &h);
    CImageVPA<unsigned char> o(vpa, 0);
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sv = 0, sxv = 0, syv = 0;
    const int32_t top = std::max(0, int32_t(std::ceil(hy - hr))), bottom = std::min(h - 1, int32_t(hy + hr));
    for (int32_t row = top; row <= bottom; ++row) {
        const double half = std::sqrt(std::max(0.0, hr * hr - (row - hy) * (row - hy)));
        const int32_t left = std::max(0, int32_t(std::ceil(hx - half))), right = std::min(w - 1, int32_t(hx + half));
        const double v0 = row - hy;
        for (int32_t col = left; col <= right; ++col) {
            const double u = col - hx, v = o.GetPixel(col, row);
            n += 1;
            sx += u, sy += v0, sxx += u * u, syy += v0 * v0, sxy += u * v0;
            sv += v, sxv += u * v, syv += v0 * v;
        }
    }
    if (n < 100)
        return nullptr;
    // centred sums: the plane's slopes from the 2 x 2 system of the deviations
    const double mx = sx / n, my = sy / n, mv = sv / n;
    const double cxx = sxx - n * mx * mx, cyy = syy - n * my * my, cxy = sxy - n * mx * my;
    const double cxv = sxv - n * mx * mv, cyv = syv - n * my * mv;
    const double det = cxx * cyy - cxy * cxy;
    if (!(std::fabs(det) > 0))
        return nullptr;
    const double a = (cxv * cyy - cyv * cxy) / det, b = (cyv * cxx - cxv * cxy) / det;
    // less than kRampLevels across the hole's diameter: nothing to take out
    if (!(std::hypot(a, b) * 2 * hr > kRampLevels))
        return nullptr;
    ImagePtr flat = CopyBand0(vpa);
    VpaPtr flatVpa(flat);
    CImageVPA<unsigned char> f(flatVpa, 0);
    // Each pixel's level less the plane, rounded: p - a (col - hx) - b (row - hy) + 0.5 to the
    // floor, the plane's two products made once a column and once a row (the same products);
    // rows whose pixels lie side by side in both images four at a time.
    std::vector<double> across(size_t(std::max(w, 0)));
    bool contiguous = true;
    for (int32_t col = 0; col < w; ++col) {
        across[size_t(col)] = a * (col - hx);
        contiguous = contiguous && o.m_entries[col].x == col && f.m_entries[col].x == col;
    }
    for (int32_t row = 0; row < h; ++row) {
        const double down = b * (row - hy);
        const unsigned char *in = o.GetRowPtr(row);
        unsigned char *out = f.GetRowPtr(row);
        if (!contiguous) {
            for (int32_t col = 0; col < w; ++col)
                f.PutPixel(col, out, LessPlane(o.GetPixel(col, in), across[size_t(col)], down));
        } else if (filters::ActiveSimdLevel() == filters::SimdLevel::Plain) {
            for (int32_t col = 0; col < w; ++col)
                out[col] = LessPlane(in[col], across[size_t(col)], down);
        } else if (filters::Avx2Active()) {
            LessPlaneRowAvx2(in, out, across.data(), down, w);
        } else {
            LessPlaneRowPlain(in, out, across.data(), down, w);
        }
    }
    return flat;
}

double CSimplexFindGlass::BoreNoise(IUnknown *image, double hx, double hy, double hr)
{
    // The median step between neighbours in a row, inside the hole: edges and defects are few
    // against the bore's pixels. For Gaussian noise of sigma s the median step is 0.954 s.
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        long counts[256] = {};
        long total = 0;
        const double reach = 0.9 * hr;
        const int32_t top = std::max(0, int32_t(std::ceil(hy - reach))), bottom = std::min(h - 1, int32_t(hy + reach));
        for (int32_t row = top; row <= bottom; ++row) {
            const double half = std::sqrt(std::max(0.0, reach * reach - (row - hy) * (row - hy)));
            const int32_t left = std::max(0, int32_t(std::ceil(hx - half))), right = std::min(w - 2, int32_t(hx + half));
            for (int32_t col = left; col < right; ++col) {
                ++counts[std::abs(int32_t(o.GetPixel(col + 1, row)) - int32_t(o.GetPixel(col, row)))];
                ++total;
            }
        }
        if (total == 0)
            return 0.0;
        long seen = 0;
        for (int32_t v = 0; v < 256; ++v) {
            seen += counts[v];
            if (2 * seen >= total)
                return v / 0.954;
        }
    } catch (int32_t) {
    }
    return 0.0;
}

bool CSimplexFindGlass::LitGlass(IUnknown *image, double gx, double gy, double gr)
{
    // A fiber's glass is at least about as bright as what lies just outside it (a dark epoxy ring
    // or the ferrule); an empty bore is a dark hole in the ferrule, and its smooth region ends at
    // the ferrule's bright face. A "glass" far darker than the ring just outside its circle is the
    // bore itself.
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        const double glass = RingMean(o, w, h, gx, gy, 0.0, 0.9 * gr);
        const double outside = RingMean(o, w, h, gx, gy, gr + 1.5, gr + 4.0);
        if (glass < 0.0 || outside < 0.0)
            return true; // nothing to compare with: the smooth region decides
        return glass >= kDarkGlassRatio * outside;
    } catch (int32_t) {
        return true;
    }
}

bool CSimplexFindGlass::CoreSeen(IUnknown *image, double gx, double gy, double gr, double coreRadius, int32_t leftOut,
                                 double contrast)
{
    if (!(coreRadius >= 2.0) || !(gr > 2.0 * coreRadius + 12.0))
        return false;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        const double inner = 0.7 * coreRadius, from = coreRadius + 3.0, to = from + std::max(6.0, coreRadius);
        const double core = RingMean(o, w, h, gx, gy, 0.0, inner);
        const double near = RingMean(o, w, h, gx, gy, from, to);
        const double end = std::min(to + 2.0 * std::max(6.0, coreRadius), 0.8 * gr);
        const double far = RingMean(o, w, h, gx, gy, to, end);
        if (core < 0.0 || near < 0.0 || far < 0.0)
            return false;
        const double whole = std::fabs(core - near);
        // the noise of the core's mean: that of a pixel over the root of the disc's pixel count
        const double spread = BoreNoise(image, gx, gy, gr) / std::sqrt(3.141592653589793 * inner * inner);
        auto standsOut = [&](double s) {
            return s >= contrast && s >= 5.0 * spread && std::fabs(near - far) < 0.5 * s;
        };
        // round: the step to every sector of the ring round the core (the sectors the frame cuts
        // off left out)
        const double toward = near > core ? 1.0 : -1.0;
        std::array<double, kCoreSectors> sectorSum{};
        std::array<long, kCoreSectors> sectorCount{};
        const double perRadian = kCoreSectors / (2.0 * 3.141592653589793);
        ForEachRingPixel(w, h, gx, gy, from, to, [&](int32_t col, int32_t row, double) {
            double a = std::atan2(row - gy, col - gx);
            if (a < 0.0)
                a += 2.0 * 3.141592653589793;
            const size_t j = std::min(size_t(kCoreSectors - 1), size_t(a * perRadian));
            sectorSum[j] += o.GetPixel(col, row);
            ++sectorCount[j];
        });
        // (a smudge or a pit beside the core takes one side of it: two sectors side by side are
        // left out, the pair that leaves the others closest; the core's step is their median)
        std::vector<double> steps;
        for (size_t j = 0; j < sectorSum.size(); ++j)
            steps.push_back(sectorCount[j] > 0 ? toward * (sectorSum[j] / sectorCount[j] - core) : NAN);
        double roundStep = 0.0, leastDeparture = HUGE_VAL;
        std::vector<double> kept;
        // (and where that pair leaves them apart, runs of up to `leftOut` sectors)
        for (size_t run = 2; run <= size_t(std::max(2, leftOut)) && !(leastDeparture <= kCoreRoundness); ++run)
            for (size_t skip = 0; skip < steps.size(); ++skip) {
                kept.clear();
                for (size_t j = 0; j < steps.size(); ++j)
                    if ((j + steps.size() - skip) % steps.size() >= run && !std::isnan(steps[j]))
                        kept.push_back(steps[j]);
                if (kept.size() < 3)
                    continue;
                std::vector<double> sorted = kept;
                std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
                const double middle = sorted[sorted.size() / 2];
                if (!(middle > 0.0))
                    continue;
                double departure = 0.0;
                for (double k : kept)
                    departure = std::max(departure, std::fabs(k - middle) / middle);
                if (departure < leastDeparture)
                    leastDeparture = departure, roundStep = middle;
            }
        if (!(leastDeparture <= kCoreRoundness))
            return false;
        // A smear or a large pit over one side of the cladding round the core draws the whole
        // ring's mean towards the core's level: the core's step is then the round step, read
        // without the pair of sectors that side takes, where that is the larger.
        double step = whole;
        if (!standsOut(step)) {
            if (!(roundStep > step && standsOut(roundStep)))
                return false;
            step = roundStep;
        }
        // flat beyond it: the rings' levels from the core's edge out (each ring's median over the
        // sectors: a smudge or a pit beside the core takes a few of them) move towards the
        // cladding's level, never back by much
        const int32_t rings = int32_t((end - from) / kCoreProfileRing);
        if (rings < 2)
            return CoreOverTexture(o, w, h, gx, gy, gr, coreRadius, inner, step);
        std::vector<double> ringSum(size_t(rings) * kCoreSectors, 0.0);
        std::vector<long> ringCount(ringSum.size(), 0);
        ForEachRingPixel(w, h, gx, gy, from, from + rings * kCoreProfileRing, [&](int32_t col, int32_t row, double r2) {
            const size_t k = std::min(size_t(rings - 1), size_t((std::sqrt(r2) - from) / kCoreProfileRing));
            double a = std::atan2(row - gy, col - gx);
            if (a < 0.0)
                a += 2.0 * 3.141592653589793;
            const size_t j = std::min(size_t(kCoreSectors - 1), size_t(a * perRadian));
            ringSum[k * kCoreSectors + j] += o.GetPixel(col, row);
            ++ringCount[k * kCoreSectors + j];
        });
        double furthest = -1e300;
        std::vector<double> levels;
        for (size_t k = 0; k < size_t(rings); ++k) {
            levels.clear();
            for (size_t j = 0; j < size_t(kCoreSectors); ++j)
                if (ringCount[k * kCoreSectors + j] > 0)
                    levels.push_back(toward * ringSum[k * kCoreSectors + j] / ringCount[k * kCoreSectors + j]);
            if (levels.empty())
                continue;
            std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
            const double level = levels[levels.size() / 2];
            furthest = std::max(furthest, level);
            if (furthest - level > kCoreReversal * roundStep)
                return false;
        }
        return CoreOverTexture(o, w, h, gx, gy, gr, coreRadius, inner, step);
    } catch (int32_t) {
        return false;
    }
}

namespace {

// The median over `sectors` sectors of angle of each sector's deepest ring of a pixel (from `from`
// to `to` pixels about (gx, gy)): its depth below the brightest ring on either side of it, or its
// height over the darkest on either side (a profile that only falls or only rises has none); -1
// when fewer than half the sectors can be read (the frame cuts them). `oneKind`: the median of the
// sectors' depths below and the median of their heights over, the larger (a ring dark all round or
// bright all round), not the median of each sector's larger one.
double RingDepth(const CImageVPA<unsigned char> &o, int32_t w, int32_t h, double gx, double gy, double from, double to,
                 int32_t sectors, bool oneKind = false)
{
    const int32_t rings = int32_t(std::ceil(to - from));
    if (rings < 3)
        return -1.0;
    std::vector<double> sum;
    std::vector<int32_t> count;
    SectorRingSums(o, w, h, gx, gy, from, to, rings, sectors, false, &sum, &count);
    std::vector<double> depth, below, over, m;
    for (int32_t j = 0; j < sectors; ++j) {
        m.clear();
        for (int32_t k = 0; k < rings; ++k)
            if (count[size_t(j) * rings + k] >= 4)
                m.push_back(sum[size_t(j) * rings + k] / count[size_t(j) * rings + k]);
        if (m.size() < size_t(rings) * 3 / 4)
            continue;
        // every ring's depth below the brightest on either side of it, and height over the
        // darkest on either side: the deepest (highest) of them
        const size_t n = m.size();
        std::vector<double> maxBefore(n), minBefore(n), maxAfter(n), minAfter(n);
        for (size_t k = 0; k < n; ++k) {
            maxBefore[k] = k ? std::max(maxBefore[k - 1], m[k]) : m[k];
            minBefore[k] = k ? std::min(minBefore[k - 1], m[k]) : m[k];
        }
        for (size_t k = n; k-- > 0;) {
            maxAfter[k] = k + 1 < n ? std::max(maxAfter[k + 1], m[k]) : m[k];
            minAfter[k] = k + 1 < n ? std::min(minAfter[k + 1], m[k]) : m[k];
        }
        double deepest = 0.0, highest = 0.0;
        for (size_t k = 0; k < n; ++k) {
            deepest = std::max(deepest, std::min(maxBefore[k], maxAfter[k]) - m[k]);
            highest = std::max(highest, m[k] - std::max(minBefore[k], minAfter[k]));
        }
        depth.push_back(std::max(deepest, highest));
        below.push_back(deepest);
        over.push_back(highest);
    }
    if (2 * depth.size() < size_t(sectors))
        return -1.0;
    auto median = [](std::vector<double> &v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // (one kind all round: the median sector's deepest dip, or its highest rise, whichever is the
    // more; marks turned about a point off the circle dip on one side of it and rise on the other,
    // where every sector's deepest either way would read one ring)
    if (oneKind)
        return std::max(median(below), median(over));
    return median(depth);
}

} // namespace

bool CSimplexFindGlass::StepsNearer(IUnknown *image, double ax, double ay, double ar, double bx, double by, double br)
{
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        // the steps read about b's centre, over both circles' reach there
        const double apart = FastHypot(ax - bx, ay - by);
        const double from = std::min(br, ar - apart) - kStepReach, to = std::max(br, ar + apart) + kStepReach;
        if (!(from > 2.0) || !(to - from < double(w + h)))
            return true; // no reach to read within the frame: as if nearer
        const std::vector<std::array<double, 2>> steps = SectorSteps(o, w, h, bx, by, from, to, kStepSectors);
        if (2 * steps.size() < size_t(kStepSectors))
            return true; // too little to read: as if nearer
        const double offA = MedianOff(steps, ax, ay, ar), offB = MedianOff(steps, bx, by, br);
        return offA < offB;
    } catch (int32_t) {
        return true;
    }
}

bool CSimplexFindGlass::BoreRingSeen(IUnknown *image, double gx, double gy, double gr, double expected, double levels)
{
    if (!(gr > 20.0))
        return false;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        // each sector's own profile: the circle found may lie pixels off the glass's, a sector
        // sees the ring where it is. A blurred epoxy ring can leave no detail for the smooth
        // region to stop at: the region then reaches the bore's edge, pixels beyond the glass's,
        // and a profile from kBoreRingInside inside that circle would begin on the glass's
        // blurred edge, the ring's bright side cut off. It begins inside the glass's expected
        // radius where that is the smaller.
        const double inside = expected > 0.0 ? std::min(gr, expected) : gr;
        const double from = inside - kBoreRingInside, to = kBoreRingReach * gr;
        const double rim = RingDepth(o, w, h, gx, gy, from, to, kBoreRingSectors, true);
        if (rim < 0.0)
            return true; // too little to read: the smooth region decides
        if (rim < levels)
            return false;
        // and the glass inside is smooth: a turned surface's marks go on inside the circle
        const double span = to - from, inner = kBoreRingInner * gr;
        const double within = RingDepth(o, w, h, gx, gy, inner, std::min(inner + span, 0.9 * gr), kBoreRingSectors);
        return !(within * kBoreRingOverInside > rim);
    } catch (int32_t) {
        return true;
    }
}

bool CSimplexFindGlass::MarksInside(IUnknown *image, double gx, double gy, double gr, double expected)
{
    if (!(gr > 20.0))
        return false;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        CImageVPA<unsigned char> o(vpa, 0);
        // the edge's ring over BoreRingSeen's band, each sector's larger reading of either kind
        // (BoreRingSeen itself asks one kind all round; the deeper reading here refuses fewer)
        const double inside = expected > 0.0 ? std::min(gr, expected) : gr;
        const double rim = RingDepth(o, w, h, gx, gy, inside - kBoreRingInside, kBoreRingReach * gr, kBoreRingSectors);
        if (rim < 0.0)
            return false;
        const double within = RingDepth(o, w, h, gx, gy, kMarksInsideFrom * gr, kMarksInsideTo * gr, kBoreRingSectors);
        return within * kBoreRingOverInside > rim;
    } catch (int32_t) {
        return false;
    }
}

int32_t CSimplexFindGlass::FindSmoothRegion(IUnknown *image, double hx, double hy, double hr, double expected,
                                            double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        BitmapProcessPtr hole = NewBitmap(w, h);
        Check(hole->DrawDisk(hx, hy, hr, DrawSet));
        RegionPtr holeRegion(hole);
        Need(holeRegion);
        const int32_t n = int32_t(kPi * hr * hr * 0.1 + 0.5);

        ImagePtr opened = CopyBand0(vpa), closed = CopyBand0(vpa);
        ProcessPtr openedProcess(opened), closedProcess(closed);
        Check(Need(openedProcess)->put_RegionOfInterest(holeRegion));
        Check(openedProcess->PixelCountOpen(vpa, 0, n));
        Check(Need(closedProcess)->put_RegionOfInterest(holeRegion));
        Check(closedProcess->PixelCountClose(vpa, 0, n));

        // The bright and the dark details together.
        BitmapProcessPtr details = NewBitmap(w, h);
        VpaPtr openedVpa(opened), closedVpa(closed);
        CImageVPA<unsigned char> o(vpa, 0), p(openedVpa, 0), q(closedVpa, 0);
        ForEachRegionPixel(holeRegion, [&](int32_t col, int32_t row) {
            const int32_t ov = o.GetPixel(col, row), pv = p.GetPixel(col, row), qv = q.GetPixel(col, row);
            if (ov - pv > 10) {
                bool counted = true;
                const double t = hr - FastHypot(col - hx, row - hy);
                if (t <= 3.0) {
                    const double blend = (1.0 - t / 3.0) * ov + (t / 3.0) * pv;
                    counted = ov - blend > 10.0;
                }
                if (counted)
                    details->put_Bit(col, row, 1);
            }
            if (qv - ov > 10)
                details->put_Bit(col, row, 1);
        });
        BitmapProcessPtr grown = NewBitmap(w, h);
        Check(grown->Dilate3x3(details));
        BitmapProcessPtr clean(CLSID_FiberBitmap);
        Check(Need(clean)->CreateFromBitmap(grown));
        Check(clean->Invert());
        Check(clean->AndEquals(hole));

        BlobPtr blobs(clean);
        Check(Need(blobs)->Create());
        int32_t count = 0;
        Check(blobs->get_NumberOfBlobs(&count));
        Check(blobs->Sort(0, count - 1, SortPixelCount, 1));
        PolygonPtr contour = BlobContour(blobs, 0);
        double fx = 0.0, fy = 0.0, fr = 0.0;
        Check(contour->RobustCircleFit(0.6, &fx, &fy, &fr, nullptr));
        // The region lies within the hole: a circle fitted to its outline whose centre lies
        // beyond the hole's own circle followed an arc of the outline (a cap's turned mark), not
        // a glass's edge all round. No glass is found by it (nor by a halo's edge about it).
        if (!(FastHypot(fx - hx, fy - hy) < hr))
            return E_FAIL;
        const int32_t result = (expected <= 0.0 || std::fabs(fr - expected) / expected < 0.1) ? S_OK : S_FALSE;
        *x = fx;
        *y = fy;
        *r = fr;
        return result;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CJewelFindGlass::CJewelFindGlass(IUnknown *image, double hx, double hy, double hr, double expected, double spread,
                                 IDisplay *display)
    : CFindGlass(display)
{
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        BitmapProcessPtr disc = NewBitmap(w, h);
        Check(disc->DrawDisk(hx, hy, (hr + expected) / 2.0, DrawSet));
        RegionPtr region(disc);
        CFindHole finder(Display());
        double x = 0.0, y = 0.0, r = 0.0;
        if (finder.FindHole(image, -1, expected, spread, &x, &y, &r, region, false) == S_OK) {
            m_x = x;
            m_y = y;
            m_r = r;
            m_found = true;
        }
    } catch (int32_t) {
        m_found = false;
    }
}
