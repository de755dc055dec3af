#include "endface/imagepreparation.h"
#include "endface/ringpixels.h"

#include "geometry/decompositions.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "filters/simd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

using namespace inspect;

namespace {

// The least squares of d + a cos + b sin of the angles through the values (those `used`):
// false when fewer than half of `of` are used or the system is singular.
bool FirstHarmonic(const std::vector<double> &angle, const std::vector<double> &value, const std::vector<bool> &used,
                   int32_t of, double *d, double *a, double *b)
{
    double m[3][4] = {{0.0}};
    int32_t n = 0;
    for (size_t j = 0; j < value.size(); ++j) {
        if (!used[j])
            continue;
        const double f[3] = {1.0, std::cos(angle[j]), std::sin(angle[j])};
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c)
                m[r][c] += f[r] * f[c];
            m[r][3] += f[r] * value[j];
        }
        ++n;
    }
    if (2 * n < of)
        return false;
    // Gauss-Jordan with partial pivoting
    for (int32_t c = 0; c < 3; ++c) {
        int32_t p = c;
        for (int32_t r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[p][c]))
                p = r;
        if (!(std::fabs(m[p][c]) > 1e-9))
            return false;
        for (int32_t k = 0; k < 4; ++k)
            std::swap(m[c][k], m[p][k]);
        for (int32_t r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double q = m[r][c] / m[c][c];
            for (int32_t k = c; k < 4; ++k)
                m[r][k] -= q * m[c][k];
        }
    }
    *d = m[0][3] / m[0][0];
    *a = m[1][3] / m[1][1];
    *b = m[2][3] / m[2][2];
    return true;
}

// The core's own level, a few grey levels off the cladding's, is no dirt: with the detection
// contrasts near that step (and sensor noise on top) the whole core, or the noise inside a wide
// one, would be found as particles. Returns a copy of the image in which the core disc of radius
// rc around (gx, gy) is brought to the cladding's level: inside rc - b (b = 4 pixels, or rc / 2
// for a small core; for a blurred image 2.5 times its blur, up to rc - 1) by the difference of
// the two levels (each the most frequent grey), in the band of b pixels either side of the edge
// by the median of each half-pixel ring, read between the rings' middles. A core that differs from the cladding by more than kCoreStepLimit is not a
// core step (dirt on it): the image is returned unchanged, as it is when the core is too small
// to measure. A core darker or brighter than that, up to kDarkStepLimit either way, is the core's
// when its step lies at its edge: the cladding just outside the edge at the cladding's level and
// the core just inside it at the core's (a smudge over the core has its edge elsewhere). The core's centre
// is the glass's unless the core shows off it (the concentricity a fiber may have): then the disc
// is levelled about the centre found (CoreCentre), when `search`.
VpaPtr LevelledCore(IImageVPA *image, double gx, double gy, double rc, double blur, bool search = true);

// The centre of a core whose level `core` differs from the cladding's `level`, within `reach`
// pixels of (gx, gy): where the step between the two levels lies along kCoreRays rays from
// (gx, gy) (each the mean of three rays 3 degrees apart, read every quarter pixel from rc - reach
// - 2 to rc + reach + 2: the last point at which it passes half the step from the core's side to
// the cladding's, so that a scratch of the cladding's side across the core is passed over), the
// centre of the circle of radius rc that fits those points best (least squares of the radii's
// first harmonic of the angle), fitted again without the rays more than 3 robust deviations and
// a pixel off the first fit, or off the circle of their median radius about (gx, gy) where that
// holds them closer (a scratch or a speck across the core's edge). (gx, gy) unless more than
// three quarters of the rays show the step where that fit has it: a faint scratch of the
// cladding's side through the core about its centre hides the step on about a quarter of the
// rays, and the rays at its skirts, read a pixel to four short, pull the fit on the rest 1 px
// or so towards the scratch's side (a 3 um scratch of 14 levels
// passing 1 px off the centre of a 9 um core: 24 rays of 32, all kept, moved it 1.2 px, and the
// core read about that centre 4 levels nearer the cladding's than drawn, 2 more than about the
// glass's, left its step under the scratch over the core).
const int32_t kCoreRays = 32;
void CoreCentre(CImageVPA<unsigned char> &in, int32_t w, int32_t h, double gx, double gy, double rc, double level,
                double core, double reach, double *cx, double *cy)
{
    *cx = gx;
    *cy = gy;
    const double half = 0.5 * (level + core), from = std::max(0.0, rc - reach - 2.0), to = rc + reach + 2.0;
    const bool darkCore = core < level;
    auto at = [&](double x, double y) {
        const int32_t x0 = int32_t(std::floor(x)), y0 = int32_t(std::floor(y));
        if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h)
            return -1.0;
        const double fx = x - x0, fy = y - y0;
        return (in.GetPixel(x0, y0) * (1 - fx) + in.GetPixel(x0 + 1, y0) * fx) * (1 - fy) +
               (in.GetPixel(x0, y0 + 1) * (1 - fx) + in.GetPixel(x0 + 1, y0 + 1) * fx) * fy;
    };
    std::vector<double> angle, radius;
    for (int32_t k = 0; k < kCoreRays; ++k) {
        const double a = 2.0 * M_PI * k / kCoreRays;
        double previous = 0.0, previousR = 0.0, edge = -1.0;
        bool inside = false;
        for (double r = from; r <= to; r += 0.25) {
            double sum = 0.0;
            int32_t n = 0;
            for (int32_t d = -1; d <= 1; ++d) {
                const double b = a + d * 3.0 * M_PI / 180.0, v = at(gx + r * std::cos(b), gy + r * std::sin(b));
                if (v >= 0.0)
                    sum += v, ++n;
            }
            if (n == 0)
                break;
            const double v = sum / n;
            const bool coreSide = darkCore ? v < half : v > half;
            if (inside && !coreSide) {
                // between the last point on the core's side and this one
                const double t = (previous - half) / (previous - v);
                edge = previousR + 0.25 * std::max(0.0, std::min(1.0, t));
            }
            inside = coreSide;
            previous = v;
            previousR = r;
        }
        if (edge >= 0.0) {
            radius.push_back(edge);
            angle.push_back(a);
        }
    }
    if (int32_t(radius.size()) * 2 < kCoreRays)
        return;
    std::vector<bool> used(radius.size(), true);
    double dx = 0.0, dy = 0.0;
    std::vector<double> off(radius.size());
    for (size_t j = 0; j < radius.size(); ++j)
        off[j] = radius[j] - rc;
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    auto fit = [&](bool first) {
        // r - rc = d0 + dx cos + dy sin
        double d0 = 0.0;
        if (!FirstHarmonic(angle, off, used, kCoreRays, &d0, &dx, &dy))
            return false;
        std::vector<double> residual;
        for (size_t j = 0; j < radius.size(); ++j)
            residual.push_back(std::fabs(radius[j] - rc - d0 - dx * std::cos(angle[j]) - dy * std::sin(angle[j])));
        double deviation = median(residual);
        if (first) {
            // The rays far off are told from the circle of their median radius about (gx, gy)
            // where it holds them closer than the first fit does: a faint scratch of the
            // cladding's side through the core a pixel or three off its centre lifts the cap
            // beyond it, and the rays there, a third of the circle, read the step short or not
            // at all. They pull the least squares fit 2 px towards the far side, the radius
            // 1.5 px short, and lie within three deviations of it; about (gx, gy) they are
            // 1 to 4 px off, the others a few tenths. (A pit of the core's side over its edge
            // reads a few rays long and pulls the fit towards it the same way.)
            const double r0 = median(off);
            std::vector<double> about;
            for (size_t j = 0; j < radius.size(); ++j)
                about.push_back(std::fabs(off[j] - r0));
            const double aboutDeviation = median(about);
            if (aboutDeviation < deviation)
                residual = about, deviation = aboutDeviation;
        }
        const double limit = std::max(1.0, 3.0 * 1.4826 * deviation);
        bool dropped = false;
        for (size_t j = 0; j < radius.size(); ++j)
            if (used[j] && residual[j] > limit)
                used[j] = false, dropped = true;
        return dropped;
    };
    // (a first fit, then one without the rays far off it)
    if (fit(true))
        fit(false);
    // (a core edge seen all round: a defect hiding a part of it leaves the centre where it was)
    if (4 * std::count(used.begin(), used.end(), true) <= 3 * kCoreRays || !(std::hypot(dx, dy) <= reach))
        return;
    *cx = gx + dx;
    *cy = gy + dy;
}

// The most frequent grey (`mode`) of `values` (at `places`: x, then y, each) beside the band
// that the pixels `in` selects lie along (the spread of their places across their axis under
// kBandSpread of the spread along it, the band no wider than kBandWidest times the core's radius
// rc): of the pixels more than twice the band's spread from its axis, kBandLeastPixels of them
// at least. With `farFrom` (a grey), the side of the band whose own most frequent grey lies
// farther from it stands for both where it holds half of kBandLeastPixels: a band off the
// core's centre leaves a narrow cap on one side that its skirt lifts whole. -1 where the selected
// pixels (8 at least, and leastShare of `values`) make no band or too few lie beside it.
const double kBandSpread = 0.5;
const double kBandWidest = 1.25;
const size_t kBandLeastPixels = 16;
// The scratch's own pixels, where the most frequent grey is no band's: beyond this share of the
// way from it to the cladding's level (the core's blurred edge lifts its rim less), and this
// share of the pixels at least (a band over less of the disc moves no most frequent grey: a
// scratch or a crescent by the edge of a wide core, a pit's blurred rim in a small one, 10 % of
// the pixels or less). A faint scratch of 3 um across a 9 um core holds 19 to 55 % of them: the
// fewest where it passes 2 to 3 px off the centre under little blur, its skirts then lifting
// the near cap above the halfway level only in part (at 19 % the most frequent grey of the mix
// stood 7 levels off the core's and the scratch was lost over the core).
const double kBandHalfway = 0.4;
const double kBandLeastShare = 0.15;
template <class Mode, class In>
double ModeBesideBand(const std::vector<unsigned char> &values, const std::vector<float> &places, double rc, Mode mode,
                      In in, double farFrom = -1.0, double leastShare = 0.0)
{
    double n = 0.0, sx = 0.0, sy = 0.0;
    for (size_t i = 0; i < values.size(); ++i)
        if (in(values[i]))
            n += 1.0, sx += places[2 * i], sy += places[2 * i + 1];
    if (n < 8.0 || n < leastShare * double(values.size()))
        return -1.0;
    const double mx = sx / n, my = sy / n;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (size_t i = 0; i < values.size(); ++i)
        if (in(values[i])) {
            const double dx = places[2 * i] - mx, dy = places[2 * i + 1] - my;
            sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
        }
    sxx /= n, syy /= n, sxy /= n;
    // the spreads along and across the axis (the eigenvalues of the places' covariance); a band
    // of width b spreads b^2 / 12 across it
    const double half = 0.5 * (sxx + syy), root = std::sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    const double along = half + root, across = half - root;
    if (!(along > 0.0) || across >= kBandSpread * along || 12.0 * across > kBandWidest * kBandWidest * rc * rc)
        return -1.0;
    const double theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy), ux = std::cos(theta), uy = std::sin(theta);
    const double beyond = 2.0 * std::sqrt(across);
    std::vector<unsigned char> beside, sides[2];
    for (size_t i = 0; i < values.size(); ++i) {
        const double d = (places[2 * i] - mx) * uy - (places[2 * i + 1] - my) * ux;
        if (std::fabs(d) > beyond)
            beside.push_back(values[i]), sides[d > 0.0 ? 1 : 0].push_back(values[i]);
    }
    if (beside.size() < kBandLeastPixels)
        return -1.0;
    double own = mode(beside);
    if (farFrom >= 0.0)
        for (const std::vector<unsigned char> &side : sides)
            if (2 * side.size() >= kBandLeastPixels && std::fabs(mode(side) - farFrom) > std::fabs(own - farFrom))
                own = mode(side);
    return own;
}

// The core's level from its pixels `values` (at `places`), `level` the cladding's: their most
// frequent grey, unless a faint scratch across the core moved it. A faint scratch across a small
// core lifts, with its blurred skirts, more of the disc towards the cladding's level than the
// core's own level holds (a 3 um scratch of 15 levels through a 9 um core lifts two thirds of it
// by 2 levels or more). Where the pixels within 2 levels of the most frequent grey lie along a
// band (ModeBesideBand), the core's level is the most frequent grey beside it. Where they make
// no band (the scratch off the core's centre, or its skirts over most of the disc: the most
// frequent grey is then a mix of the core's, the skirts' and the scratch's own), the pixels
// beyond it towards the cladding's level by kBandHalfway of the way (2 levels at least), where
// they are kBandLeastShare of the pixels, are the scratch's, and the core's level is the most
// frequent grey beside their band, of its side farther from the cladding's level. Either is taken where it lies farther from the cladding's
// level than the most frequent grey and within the step limit of it. (A band of the core's own
// level beside a scratch of its own polarity leaves the scratch's pixels beside it, farther from
// the cladding's: the step limit keeps the core's.)
template <class Mode>
double LevelBesideBand(const std::vector<unsigned char> &values, const std::vector<float> &places, double level,
                       double rc, Mode mode)
{
    const double m = mode(values);
    auto taken = [&](double own) {
        return own >= 0.0 && std::fabs(own - level) > std::fabs(m - level) && std::fabs(own - level) <= CLevelCore::kStepLimit;
    };
    const double own = ModeBesideBand(values, places, rc, mode, [m](unsigned char v) { return std::fabs(v - m) <= 2.0; });
    if (taken(own))
        return own;
    const double toward = level >= m ? 1.0 : -1.0;
    const double over = std::max(2.0, kBandHalfway * std::fabs(level - m));
    const double beside = ModeBesideBand(
        values, places, rc, mode, [m, toward, over](unsigned char v) { return (v - m) * toward > over; }, level, kBandLeastShare);
    return taken(beside) ? beside : m;
}

VpaPtr LevelledCore(IImageVPA *image, double gx, double gy, double rc, double blur, bool search)
{
    const double kCoreStepLimit = CLevelCore::kStepLimit, kDarkLimit = CLevelCore::kDarkStepLimit;
    // (grey levels: two annuli of plain glass read their most frequent grey within a level or two)
    const double kNearRingStep = 8.0;
    VpaPtr same(image);
    if (!(rc >= 3.0))
        return same;
    int32_t w = 0, h = 0;
    ImageSize(same, &w, &h);
    const double band = std::max(std::min(4.0, rc / 2), std::min(2.5 * blur, rc - 1.0)), step = 0.5, from = rc - band;
    const double reach = rc + std::max(12.0, band + 8.0);
    const int32_t top = std::max(0, int32_t(std::floor(gy - reach))), bottom = std::min(h - 1, int32_t(std::ceil(gy + reach)));
    const int32_t left = std::max(0, int32_t(std::floor(gx - reach))), right = std::min(w - 1, int32_t(std::ceil(gx + reach)));
    if (top > bottom || left > right)
        return same;
    CImageVPA<unsigned char> in(same, 0);
    const int32_t rings = int32_t(2 * band / step);
    std::vector<std::vector<unsigned char>> ring(static_cast<size_t>(rings));
    std::vector<unsigned char> cladding;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const double d = std::hypot(x - gx, y - gy);
            const unsigned char v = in.GetPixel(x, y);
            if (d < from)
                continue;
            if (d < rc + band)
                ring[size_t(std::min(rings - 1, int32_t((d - from) / step)))].push_back(v);
            else if (d < reach)
                cladding.push_back(v);
        }
    // the most frequent grey (of a histogram summed over 5 levels): a scratch or a speck over a
    // part of the disc does not move it as it moves a median
    auto mode = [](const std::vector<unsigned char> &v) {
        long counts[256] = {};
        for (unsigned char c : v)
            ++counts[c];
        long best = -1;
        int32_t at = 0;
        for (int32_t g = 0; g < 256; ++g) {
            long sum = 0;
            for (int32_t j = std::max(0, g - 2); j <= std::min(255, g + 2); ++j)
                sum += counts[j];
            if (sum > best)
                best = sum, at = g;
        }
        return double(at);
    };
    if (cladding.size() < 16)
        return same;
    double level = mode(cladding);
    {
        // A ring or an arc round the core (a scratch bent round it a few micrometres out) can
        // fill most of that annulus, and its most frequent grey is then the mark's: the core was
        // levelled to a light ring's level and read with it as one wide light disc, or to a dark
        // ring's and found as a dark mark across the core. The annulus as wide again beyond it
        // shows the glass there; where its most frequent grey lies more than kNearRingStep off,
        // the cladding's level is read over both annuli together, of which such a mark holds the
        // smaller share.
        const double far = reach + (reach - rc - band);
        const int32_t t2 = std::max(0, int32_t(std::floor(gy - far))), b2 = std::min(h - 1, int32_t(std::ceil(gy + far)));
        const int32_t l2 = std::max(0, int32_t(std::floor(gx - far))), r2 = std::min(w - 1, int32_t(std::ceil(gx + far)));
        // (by squared distances, each row's pixels inside `reach` passed over)
        const double reach2 = reach * reach, far2 = far * far;
        std::vector<unsigned char> beyond;
        for (int32_t y = t2; y <= b2; ++y) {
            const double dy2 = (y - gy) * (y - gy);
            const double half = reach2 > dy2 ? std::sqrt(reach2 - dy2) : -1.0;
            const int32_t skipFrom = int32_t(std::ceil(gx - half)) + 1, skipTo = int32_t(std::floor(gx + half)) - 1;
            for (int32_t x = l2; x <= r2; ++x) {
                if (x >= skipFrom && x <= skipTo) {
                    x = skipTo;
                    continue;
                }
                const double d2 = (x - gx) * (x - gx) + dy2;
                if (d2 >= reach2 && d2 < far2)
                    beyond.push_back(in.GetPixel(x, y));
            }
        }
        if (beyond.size() >= cladding.size() && std::fabs(mode(beyond) - level) > kNearRingStep) {
            beyond.insert(beyond.end(), cladding.begin(), cladding.end());
            level = mode(beyond);
        }
    }
    // the core's level from its pixels within the step limit of the cladding's: a scratch or
    // speck across the core lies outside it; a core mostly covered by such a defect is left as
    // it is. A core wide enough is read on its outer half only: a faint scratch across the core
    // (within the step limit) covers two short stretches of that ring, but a good share of the
    // whole disc, and would pull the disc's most frequent grey to its own.
    std::vector<unsigned char> disc, outer;
    // (their places: x, then y)
    std::vector<float> discAt, outerAt;
    long discPixels = 0;
    const double inner = rc >= 6.0 ? 0.5 * rc : 0.0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const double d = std::hypot(x - gx, y - gy);
            if (d < rc - 1.0) {
                ++discPixels;
                const unsigned char v = in.GetPixel(x, y);
                if (v - level <= kDarkLimit && level - v <= kDarkLimit) {
                    disc.push_back(v);
                    discAt.insert(discAt.end(), {float(x), float(y)});
                    if (d >= inner) {
                        outer.push_back(v);
                        outerAt.insert(outerAt.end(), {float(x), float(y)});
                    }
                }
            }
        }
    if (disc.size() < 8 || long(disc.size()) * 2 < discPixels)
        return same;
    const bool onOuter = outer.size() >= 8;
    const double core = LevelBesideBand(onOuter ? outer : disc, onOuter ? outerAt : discAt, level, rc, mode);
    if (std::fabs(level - core) > kCoreStepLimit) {
        // a core darker or brighter than the step limit: its step must lie at its edge, the ring
        // just outside it (beyond the blur) at the cladding's level, the ring just inside at the
        // core's
        const double margin = std::max(1.5, 2.0 * blur), tolerance = std::max(4.0, (level - core) / 4.0);
        std::vector<unsigned char> outside, inside;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) {
                const double d = std::hypot(x - gx, y - gy);
                if (d >= rc + margin && d < rc + margin + 3.0)
                    outside.push_back(in.GetPixel(x, y));
                else if (d <= rc - margin && d > std::max(0.0, rc - margin - 3.0))
                    inside.push_back(in.GetPixel(x, y));
            }
        auto median = [](std::vector<unsigned char> &v) {
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            return double(v[v.size() / 2]);
        };
        if (outside.size() < 8 || inside.size() < 8 || std::fabs(median(outside) - level) > tolerance ||
            std::fabs(median(inside) - core) > tolerance)
            return same;
    }
    if (search && std::fabs(core - level) >= 6.0) {
        // the core off the glass's centre: levelled about its own
        double cx = gx, cy = gy;
        CoreCentre(in, w, h, gx, gy, rc, level, core, std::max(2.5, 0.13 * rc), &cx, &cy);
        if (std::hypot(cx - gx, cy - gy) >= 0.5)
            return LevelledCore(image, cx, cy, rc, blur, false);
    }
    // each ring's median of the pixels between the two levels (with room for the noise): what
    // lies far outside them is a defect, not the core's edge
    const double low = std::min(level, core) - 6.0, high = std::max(level, core) + 6.0;
    std::vector<double> shift(static_cast<size_t>(rings), 0.0);
    double last = level - core;
    std::vector<unsigned char> kept;
    for (int32_t k = 0; k < rings; ++k) {
        kept.clear();
        for (unsigned char v : ring[size_t(k)])
            if (v >= low && v <= high)
                kept.push_back(v);
        if (kept.size() >= 3) {
            std::nth_element(kept.begin(), kept.begin() + kept.size() / 2, kept.end());
            last = std::max(-kDarkLimit, std::min(kDarkLimit, level - kept[kept.size() / 2]));
        }
        shift[size_t(k)] = last;
    }
    auto shiftAt = [&](double d) {
        const double t = (d - from) / step - 0.5;
        if (t <= 0.0)
            return t <= -1.0 ? level - core : shift[0] + (shift[0] - (level - core)) * t;
        const int32_t k = int32_t(t);
        if (k >= rings - 1)
            return shift[size_t(rings - 1)] * std::max(0.0, 1.0 - (t - (rings - 1)));
        return shift[size_t(k)] + (shift[size_t(k + 1)] - shift[size_t(k)]) * (t - k);
    };
    ImagePtr copy = CopyBand0(same);
    VpaPtr out(copy);
    CImageVPA<unsigned char> o(out, 0);
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const double d = std::hypot(x - gx, y - gy);
            if (d >= rc + band + step)
                continue;
            const double v = std::floor(in.GetPixel(x, y) + shiftAt(d) + 0.5);
            o.PutPixel(x, y, static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)));
        }
    return out;
}


// A luminance value as an unsigned 16-bit level: rounded, saturated to 0 .. 65535.
uint16_t Level16(double v)
{
    if (!(v > 0.0))
        return 0;
    v += 0.5;
    return v >= 65535.0 ? uint16_t(65535) : uint16_t(v);
}

} // namespace

CAverageToEightBit::CAverageToEightBit(IImageVPA *image, int32_t frames, bool smooth)
{
    AverageToEightBit(image, frames, smooth);
}

CAverageToEightBit::CAverageToEightBit(IImageVPA *image, bool smooth)
{
    ProcessBasePtr process(image);
    double low = 0.0, high = 0.0;
    if (process)
        process->GetLuminanceRange(&low, &high);
    AverageToEightBit(image, int32_t(high / 255.0), smooth);
}

int32_t CAverageToEightBit::AverageToEightBit(IImageVPA *image, int32_t frames, bool smooth)
{
    try {
        int32_t bands = 0, w = 0, h = 0, type = 0;
        Check(image->Dimensions(&bands, &w, &h));
        Check(image->DataType(0, &type));
        if (type == 8) {
            if (!smooth) {
                m_image = image;
                return S_OK;
            }
            ImagePtr out = NewImage(w, h, 8);
            ProcessPtr process(out);
            Check(Need(process)->Gaussian3x3(image, 0));
            m_image = out;
            return S_OK;
        }
        if (type != 16)
            return S_OK;
        double low = 0.0, high = frames * 255.0;
        ProcessBasePtr range(image);
        if (range)
            Check(range->GetLuminanceRange(&low, &high));
        const uint16_t l = Level16(low), hi = Level16(high);
        // An empty or inverted range maps what lies in it to 1 instead of dividing by zero.
        const int32_t span = hi > l ? int32_t(hi) - int32_t(l) : 1;
        ImagePtr out = NewImage(w, h, 8);
        VpaPtr outVpa(out);
        CImageVPA<unsigned short> in(image, 0);
        CImageVPA<unsigned char> dst(outVpa, 0);
        for (int32_t y = 0; y < h; ++y) {
            const unsigned short *src = in.GetRowPtr(y);
            unsigned char *row = dst.GetRowPtr(y);
            for (int32_t x = 0; x < w; ++x) {
                const int32_t p = in.GetPixel(x, src);
                unsigned char v;
                if (p < l)
                    v = 0;
                else if (p > hi)
                    v = 255;
                else
                    v = static_cast<unsigned char>((p - l) * 253 / span + 1);
                dst.PutPixel(x, row, v);
            }
        }
        m_image = outVpa;
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CPreFilter::CPreFilter(IImageVPA *image, bool on)
{
    if (on)
        FilterImage(image);
    else
        m_image = image;
}

int32_t CPreFilter::FilterImage(IImageVPA *image)
{
    try {
        int32_t w = 0, h = 0, type = 0;
        ImageSize(image, &w, &h);
        Check(image->DataType(0, &type));
        ImagePtr out = NewImage(w, h, type);
        ProcessPtr process(out);
        Check(Need(process)->Gaussian3x3(image, 0));
        m_image = VpaPtr(out);
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CReduce::CReduce(IImageVPA *image)
{
    try {
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        const int32_t rw = (w + 1) / 2, rh = (h + 1) / 2;
        ImagePtr out = NewImage(rw, rh, 8);
        VpaPtr outVpa(out);
        CImageVPA<unsigned char> in(image, 0);
        CImageVPA<unsigned char> dst(outVpa, 0);
        for (int32_t y = 0; y < rh; ++y)
            for (int32_t x = 0; x < rw; ++x) {
                const int32_t sum = in.GetPixel(2 * x, 2 * y) + in.GetPixel(2 * x + 1, 2 * y) +
                                    in.GetPixel(2 * x, 2 * y + 1) + in.GetPixel(2 * x + 1, 2 * y + 1);
                dst.PutPixel(x, y, static_cast<unsigned char>(sum / 4));
            }
        m_image = outVpa;
    } catch (int32_t) {
        m_image = nullptr;
    }
}

CCorrectLighting::CCorrectLighting(IImageVPA *image, const char *microscope, const char *magnification,
                                   IDisplay *display)
    : CDisplay(display), m_image(image)
{
    try {
        if (microscope && magnification && std::strcmp(microscope, "PELK") == 0 &&
            std::strcmp(magnification, "Low") == 0)
            CorrectPELKLowMag(image);
    } catch (int32_t) {
    }
}

CCorrectLighting::CCorrectLighting(IImageVPA *image, IRegionOfInterest *fitRegion,
                                   IRegionOfInterest *correctionRegion, bool on, IDisplay *display)
    : CDisplay(display), m_image(image)
{
    try {
        if (on)
            CorrectCladding(image, fitRegion, correctionRegion);
    } catch (int32_t) {
    }
}

int32_t CCorrectLighting::CorrectPELKLowMag(IImageVPA *image)
{
    try {
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        ProcessBasePtr process(image);
        Need(process);
        IHistogram *rawHistogram = nullptr;
        Check(process->get_Histogram(&rawHistogram));
        HistogramPtr histogram = Adopt<HistogramPtr>(rawHistogram);
        double t = 0.0;
        Check(Need(histogram)->AutoThresholdGaussianMixture(0.0, 0.5, &t));
        IBitmap *rawBright = nullptr;
        Check(process->Threshold(t, 255.0, 1, &rawBright));
        BitmapPtr bright = Adopt<BitmapPtr>(rawBright);
        BitmapProcessPtr opened(CLSID_FiberBitmap);
        Check(Need(opened)->OpenDisk(2.0, bright));
        BlobPtr blobs(opened);
        Check(Need(blobs)->Create());
        int32_t count = 0;
        Check(blobs->get_NumberOfBlobs(&count));
        Check(blobs->Sort(0, count - 1, SortMeasurementType(1), 1));
        PolygonPtr contour = BlobContour(blobs, 0);
        double cx = 0.0, cy = 0.0, r = 0.0;
        Check(contour->RobustCircleFit(0.9, &cx, &cy, &r, nullptr));

        ImagePtr background = CopyBand0(image);
        ProcessPtr backgroundProcess(background);
        Check(Need(backgroundProcess)->PixelCountClose(image, 0, (w * h) / 16));
        RegionPtr circle = CircleRegion(w, h, cx, cy, r);

        VpaPtr backgroundVpa(background);
        CImageVPA<unsigned char> b(backgroundVpa, 0);
        double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
        int32_t n = 0;
        ForEachRegionPixel(circle, [&](int32_t x, int32_t y) {
            const double v = b.GetPixel(x, y);
            const double u = FastHypot(x - cx, y - cy);
            s1 += v * u * u;
            s2 += v;
            s3 += u * u;
            s4 += u * u * u * u;
            ++n;
        });
        CMatrixT<double> m(2, 2);
        m(0, 0) = s4;
        m(0, 1) = s3;
        m(1, 0) = s3;
        m(1, 1) = n;
        CLUDecomposition lu(m);
        const double rhs[2] = {s1, s2};
        double ab[2] = {0.0, 0.0};
        Check(lu.Solve(rhs, ab));
        if (n == 0 || !std::isfinite(ab[0]) || !std::isfinite(ab[1]))
            throw int32_t(E_FAIL);
        const double mean = s2 / n;

        ImagePtr out = CopyBand0(image);
        VpaPtr outVpa(out);
        CImageVPA<unsigned char> o(outVpa, 0);
        ForEachRegionPixel(circle, [&](int32_t x, int32_t y) {
            const double u = FastHypot(x - cx, y - cy);
            double q = std::floor(o.GetPixel(x, y) - (ab[0] * u * u + ab[1]) + mean + 0.5);
            q = q < 0.0 ? 0.0 : (q > 255.0 ? 255.0 : q);
            o.PutPixel(x, y, static_cast<unsigned char>(q));
        });
        m_image = outVpa;
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CCorrectLighting::CorrectCladding(IImageVPA *image, IRegionOfInterest *fitRegion,
                                          IRegionOfInterest *correctionRegion)
{
    try {
        ImagePtr out = CopyBand0(image);
        FiberProcessPtr process(out);
        Need(process);
        SBicubicFit fit;
        std::memset(&fit, 0, sizeof fit);
        fit.size = 96;
        Check(process->put_RegionOfInterest(fitRegion));
        Check(process->get_BicubicFit(&fit));
        Check(process->put_RegionOfInterest(correctionRegion));
        Check(process->CorrectBicubic(&fit));
        Check(process->put_RegionOfInterest(nullptr));
        m_image = VpaPtr(out);
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CLevelCore::CLevelCore(IImageVPA *image, double gx, double gy, double coreRadius, double blur)
{
    try {
        m_image = LevelledCore(image, gx, gy, coreRadius, blur);
    } catch (int32_t) {
        m_image = VpaPtr(image);
    }
}

namespace {

// True for an 8-bit image of at least `least` pixels either way; its size in w, h.
bool EightBitOfSize(IImageVPA *image, int32_t least, int32_t *w, int32_t *h)
{
    if (!image)
        return false;
    int32_t bands = 0, type = 0;
    Check(image->Dimensions(&bands, w, h));
    Check(image->DataType(0, &type));
    return type == 8 && *w >= least && *h >= least;
}

// The fits of a ring's swing at most, each without the sectors far off the one before.
const int32_t kRimSwingPasses = 6;

// The swing round the rim of one ring of the glass's edge: from the medians of its `sectors`
// sectors of angle (counts of grey levels, the first from the angle -pi), less the ring's own
// median `ringMedian`, the first harmonic of the angle by least squares (cosine, sine: the
// swing's weights of (x - cx) / r and (y - cy) / r), fitted again without the sectors that lie
// far off the first fit (a chip on the edge covers a sector or two). 0 when fewer than half
// the sectors can be read.
//
// `offset` given: the sectors whose median is the top grey (255: the light clipped there, a
// bright halo over the sensor's range) are left out, and the fit's constant, the ring's level
// off `ringMedian` as the sectors below the top show it, goes to *offset; false when fewer than
// half the sectors can be read so (the swing and the offset then 0).
bool RimSwing(const std::array<int32_t, 256> *counts, int32_t sectors, double ringMedian, double *swingX, double *swingY,
              double *offset = nullptr)
{
    *swingX = *swingY = 0.0;
    if (offset)
        *offset = 0.0;
    std::vector<double> angle, value;
    for (int32_t j = 0; j < sectors; ++j) {
        double m = 0.0;
        if (!HistogramMedian(counts[j], &m) || (offset && m >= 255.0))
            continue;
        angle.push_back(-M_PI + (j + 0.5) * 2.0 * M_PI / sectors);
        value.push_back(m - ringMedian);
    }
    std::vector<bool> used(value.size(), true);
    // least squares of d + a cos + b sin over the sectors used
    auto fit = [&](double *d, double *a, double *b) { return FirstHarmonic(angle, value, used, sectors, d, a, b); };
    // First without the sectors far off the ring's median: a chip of two sectors, 100 levels
    // down, pulls a fit over all of them so far that no sector lies far off it. A swing alone
    // (a cosine) keeps every sector within about 1.4 times its median distance from the median.
    if (value.empty())
        return false;
    used = NearSectorMedian(value, 2.0);
    double d = 0.0, a = 0.0, b = 0.0;
    if (!fit(&d, &a, &b))
        return false;
    // (again, each fit's far sectors against the one before, until the sectors used stay: a
    // large chip pulls the first fit so far that it keeps a part of its sectors)
    for (int32_t pass = 0; pass < kRimSwingPasses; ++pass) {
        std::vector<double> residual(value.size());
        for (size_t j = 0; j < value.size(); ++j)
            residual[j] = std::fabs(value[j] - d - a * std::cos(angle[j]) - b * std::sin(angle[j]));
        std::vector<double> sorted = residual;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        const double limit = std::max(2.0, 3.0 * 1.4826 * sorted[sorted.size() / 2]);
        bool changed = false;
        for (size_t j = 0; j < value.size(); ++j)
            if ((residual[j] <= limit) != used[j])
                used[j] = residual[j] <= limit, changed = true;
        if (!changed)
            break;
        if (!fit(&d, &a, &b))
            return false;
    }
    *swingX = a;
    *swingY = b;
    if (offset)
        *offset = d;
    return true;
}

// The least pixels of a line its step is read on.
const int32_t kLeastLinePixels = 16;
// The least pixels of a line out of the saturated light that its step is read on alone (a fourth
// of them in the reading of every fourth pixel).
const int32_t kLeastKeptPixels = 64;

// Lines held side by side as 16-bit values: pixel i of line l at values[l * length + i] (-1 off
// the frame), and, where given, whether it is kept at kept[l * length + i] (not 0: kept).
struct SideBySideLines
{
    const int16_t *values = nullptr;
    const uint8_t *kept = nullptr;
};

// The pixels of a line a step is read between: every pixel on the frame; those kept in both
// lines and short of 255 in both; those kept in both and short of 255 in either; those short of
// 255 in either, kept or not.
enum class StepPixels { All, KeptShortInBoth, KeptShortInEither, ShortInEither };

// The bin LineOffsets counts the step a - b of line l's pixel i in (a the pixel, b the one of the
// line before it), for every pixel of the line: the step held within -128 to 127, plus 128, or
// kNoStep where the pixel is not read (off the frame, or not one of `which`). Eight pixels at a
// time, the same bins as pixel by pixel. `*least` and `*largest` take the least and largest bin
// of a step read over the whole line (kNoStep and 0 where none is). `ones`, when given with
// KeptShortInBoth, takes the bins of the pixels kept in both lines and 255 in one only, one after
// another, `*onesCount` of them.
const uint16_t kNoStep = 256;

void LineStepBins(const SideBySideLines &side, int32_t l, int32_t length, StepPixels which, uint16_t *bins,
                  size_t *least, size_t *largest, uint16_t *ones = nullptr, int32_t *onesCount = nullptr)
{
    const int16_t *a = side.values + size_t(l) * size_t(length), *b = a - length;
    const bool byKept = which == StepPixels::KeptShortInBoth || which == StepPixels::KeptShortInEither;
    const bool byShort = which != StepPixels::All, inEither = which == StepPixels::KeptShortInEither ||
                                                              which == StepPixels::ShortInEither;
    const uint8_t *ka = byKept ? side.kept + size_t(l) * size_t(length) : nullptr, *kb = ka ? ka - length : nullptr;
    int32_t i = 0;
    int32_t lo = kNoStep, hi = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), below = _mm_set1_epi16(254), low = _mm_set1_epi16(-128),
                  high = _mm_set1_epi16(127), middle = _mm_set1_epi16(128), none = _mm_set1_epi16(int16_t(kNoStep));
    // (the bins not read are kNoStep, above every other, in the least and 0 in the largest)
    __m128i least8 = none, largest8 = zero;
    for (; i + 8 <= length; i += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        // not read: either below 0 (off the frame)
        __m128i skip = _mm_or_si128(_mm_cmplt_epi16(va, zero), _mm_cmplt_epi16(vb, zero));
        if (ka) {
            const __m128i wa = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(ka + i)), zero);
            const __m128i wb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(kb + i)), zero);
            skip = _mm_or_si128(skip, _mm_or_si128(_mm_cmpeq_epi16(wa, zero), _mm_cmpeq_epi16(wb, zero)));
        }
        const __m128i d = _mm_add_epi16(_mm_min_epi16(high, _mm_max_epi16(low, _mm_sub_epi16(va, vb))), middle);
        if (byShort) {
            // 255 (or above) in either line, or in both
            const __m128i ca = _mm_cmpgt_epi16(va, below), cb = _mm_cmpgt_epi16(vb, below);
            if (ones) {
                const int32_t m = _mm_movemask_epi8(_mm_andnot_si128(skip, _mm_xor_si128(ca, cb)));
                if (m != 0) {
                    alignas(16) uint16_t lanes[8];
                    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), d);
                    for (int32_t j = 0; j < 8; ++j)
                        if ((m >> (2 * j)) & 1)
                            ones[(*onesCount)++] = lanes[j];
                }
            }
            skip = _mm_or_si128(skip, inEither ? _mm_and_si128(ca, cb) : _mm_or_si128(ca, cb));
        }
        const __m128i read = _mm_andnot_si128(skip, d);
        const __m128i bin = _mm_or_si128(_mm_and_si128(skip, none), read);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bins + i), bin);
        least8 = _mm_min_epi16(least8, bin);
        largest8 = _mm_max_epi16(largest8, read);
    }
    // the eight lanes' least and largest, halved three times
    least8 = _mm_min_epi16(least8, _mm_srli_si128(least8, 8));
    largest8 = _mm_max_epi16(largest8, _mm_srli_si128(largest8, 8));
    least8 = _mm_min_epi16(least8, _mm_srli_si128(least8, 4));
    largest8 = _mm_max_epi16(largest8, _mm_srli_si128(largest8, 4));
    least8 = _mm_min_epi16(least8, _mm_srli_si128(least8, 2));
    largest8 = _mm_max_epi16(largest8, _mm_srli_si128(largest8, 2));
    lo = _mm_extract_epi16(least8, 0);
    hi = _mm_extract_epi16(largest8, 0);
#endif
    for (; i < length; ++i) {
        const int32_t va = a[i], vb = b[i];
        const bool shortOf = !byShort || (inEither ? (va < 255 || vb < 255) : (va < 255 && vb < 255));
        const bool on = va >= 0 && vb >= 0 && (!ka || (ka[i] != 0 && kb[i] != 0));
        const bool read = on && shortOf;
        if (ones && on && byShort && ((va < 255) != (vb < 255)))
            ones[(*onesCount)++] = uint16_t(std::min(127, std::max(-128, va - vb)) + 128);
        bins[i] = read ? uint16_t(std::min(127, std::max(-128, va - vb)) + 128) : kNoStep;
        if (read) {
            lo = std::min(lo, int32_t(bins[i]));
            hi = std::max(hi, int32_t(bins[i]));
        }
    }
    *least = size_t(lo);
    *largest = size_t(hi);
}

// The offsets of the lines (rows, or columns) of the frame that give the steps read between
// them, or an empty list when the lines show no pattern. `at(line, i)` is pixel i of a line of
// `length` pixels, of `lines` lines, or -1 where the line leaves the frame (a turned line). The pattern is looked for on every fourth pixel of the lines
// (every line: the edges of bands may all lie on odd lines), and its offsets read on all pixels.
// `keep(line, i)`, when given, tells the pixels a line's step is read on: the step only between
// kept pixels short of 255 where a line has kLeastKeptPixels of them, else between all (a
// saturated light shows only the darker part of a pattern: the clipped steps there are short).
// `side`, when given, holds the same lines side by side (`at` and `keep` read from it).
// `clipped`, when given with `keep`, takes the offsets of a second reading of the same pattern
// for a light that clips on the lines' pixels: each step between kept pixels short of 255 in
// either line (a pixel 255 in one line only steps short by what was clipped, and the line's
// other step into or out of the clipping makes that up), else between any pixels short of 255
// in either line, else between all; where a line is clipped on about half its pixels, the first
// reading's step (CRemoveSensorPattern::kMarksJunction). (Read in the same walk: the pixels kept
// in both lines and 255 in one only are added to the first reading's counts.)
template <class At, class Keep = std::nullptr_t>
std::vector<double> LineOffsets(int32_t lines, int32_t length, At at, Keep keep = nullptr,
                                const SideBySideLines *side = nullptr, std::vector<double> *clipped = nullptr)
{
    if (clipped)
        clipped->clear();
    if (lines < 8 || length < 32)
        return {};
    // Lines side by side have their steps' bins made eight at a time (not at the plain level,
    // whose pixel by pixel reading is the reference).
    const bool binned = side && filters::ActiveSimdLevel() != filters::SimdLevel::Plain;
    std::vector<uint16_t> bins(binned ? size_t(length) : 0);
    constexpr bool kept = !std::is_same<Keep, std::nullptr_t>::value;
    // (the bins of the pixels kept in both lines and 255 in one only, for the clipped reading)
    std::vector<uint16_t> ones(kept && clipped ? size_t(length) : 0);
    // Each line's step: the median over the line of v - (the line before it); the first line's 0.
    // Its error from the spread of the steps (the median's error is 1.25 times that of the mean),
    // at least that of steps of whole levels. The steps are counted in whole levels, those
    // beyond 127 either way at the ends (a quarter of the line would have to lie there to move
    // the quartiles).
    std::vector<double> step, error, clippedStep;
    // the counts all 0 between lines: each line clears the bins from its least to its largest
    // (and a bin of the steps not read, for the lines side by side)
    std::array<int32_t, 257> counts;
    counts.fill(0);
    const size_t kBins = 256;
    // every `skip`th line, every `stride`th pixel of it (`twice`: the clipped reading as well)
    auto read = [&](int32_t skip, int32_t stride, bool twice) {
        step.clear();
        error.clear();
        clippedStep.clear();
        for (int32_t l = 1; l < lines; l += skip) {
            int32_t n = 0, one = 0;
            size_t least = kBins, largest = 0;
            auto tally = [&](StepPixels which) {
                uint16_t *const onesTo = twice && which == StepPixels::KeptShortInBoth ? ones.data() : nullptr;
                if (binned) {
                    // (the least and largest bin over the whole line bound those of the pixels
                    // counted: the walk and the clearing below need no more)
                    LineStepBins(*side, l, length, side->kept || which == StepPixels::ShortInEither ? which : StepPixels::All,
                                 bins.data(), &least, &largest, onesTo, &one);
                    // (whole counts: four samples a round, the rest one at a time)
                    const uint16_t *bin = bins.data();
                    const int32_t samples = (length + stride - 1) / stride;
                    int32_t i = 0;
                    for (; i + 3 * stride < length; i += 4 * stride) {
                        ++counts[bin[i]];
                        ++counts[bin[i + stride]];
                        ++counts[bin[i + 2 * stride]];
                        ++counts[bin[i + 3 * stride]];
                    }
                    for (; i < length; i += stride)
                        ++counts[bin[i]];
                    n = samples - counts[kNoStep];
                    counts[kNoStep] = 0;
                    return;
                }
                for (int32_t i = 0; i < length; i += stride) {
                    const int32_t a = at(l, i), b = at(l - 1, i);
                    if (a < 0 || b < 0)
                        continue; // off the frame (a turned line)
                    if constexpr (kept) {
                        if (which == StepPixels::KeptShortInBoth || which == StepPixels::KeptShortInEither)
                            if (!(keep(l, i) && keep(l - 1, i)))
                                continue;
                        if (onesTo && (a < 255) != (b < 255))
                            onesTo[one++] = uint16_t(std::min(127, std::max(-128, a - b)) + 128);
                        if (which == StepPixels::KeptShortInBoth && !(a < 255 && b < 255))
                            continue;
                        if ((which == StepPixels::KeptShortInEither || which == StepPixels::ShortInEither) &&
                            !(a < 255 || b < 255))
                            continue;
                    }
                    const size_t bin = size_t(std::min(127, std::max(-128, a - b)) + 128);
                    ++counts[bin];
                    least = std::min(least, bin);
                    largest = std::max(largest, bin);
                    ++n;
                }
            };
            auto clear = [&]() {
                if (least <= largest)
                    std::fill(counts.begin() + std::ptrdiff_t(least), counts.begin() + std::ptrdiff_t(largest) + 1, 0);
            };
            auto again = [&](StepPixels which) {
                clear();
                n = 0;
                least = kBins, largest = 0;
                tally(which);
            };
            // the counts' median and its error (0 and a huge error under kLeastLinePixels: a
            // turned line's end in the frame's corner, no step read)
            auto median = [&](double *median, double *err) {
                if (n < kLeastLinePixels) {
                    *median = 0.0;
                    *err = 1e9;
                    return;
                }
                // the grouped steps' quartiles (bins of one level), in one walk (from the least
                // bin counted: the empty bins below it move nothing)
                const double wanted[3] = {0.25 * n, 0.5 * n, 0.75 * n};
                double q[3] = {0.0, 0.0, 0.0}, seen = 0;
                int32_t next = 0;
                for (size_t k = least; k < kBins && next < 3; ++k) {
                    while (next < 3 && counts[k] > 0 && seen + counts[k] >= wanted[next]) {
                        q[next] = double(k) - 128.0 - 0.5 + (wanted[next] - seen) / counts[k];
                        ++next;
                    }
                    seen += counts[k];
                }
                *median = q[1];
                *err = std::max(1.2533 * (q[2] - q[0]) / 1.349, 0.5) / std::sqrt(double(n));
            };
            // the pixels kept in both lines and 255 in one only added to the counts
            auto addOnes = [&]() {
                for (int32_t k = 0; k < one; ++k) {
                    const size_t bin = ones[size_t(k)];
                    ++counts[bin];
                    least = std::min(least, bin);
                    largest = std::max(largest, bin);
                }
                n += one;
            };
            double m = 0.0, e = 0.0;
            if constexpr (!kept) {
                tally(StepPixels::All);
                median(&m, &e);
            } else {
                tally(StepPixels::KeptShortInBoth);
                const int32_t enough = kLeastKeptPixels / stride;
                if (n >= enough) {
                    median(&m, &e);
                    if (twice) {
                        double c = 0.0, unused = 0.0;
                        // (the first reading's step where kMarksJunction to kMarksClipped of
                        // the pixels read are 255 in one line only)
                        const double all = double(n + one);
                        const bool junction = double(one) >= CRemoveSensorPattern::kMarksJunction * all &&
                                              double(one) < CRemoveSensorPattern::kMarksClipped * all;
                        addOnes();
                        median(&c, &unused);
                        clippedStep.push_back(junction ? m : c);
                    }
                } else {
                    bool read2 = false;
                    if (twice && n + one >= enough) {
                        double unused = 0.0, c = 0.0;
                        addOnes();
                        median(&c, &unused);
                        clippedStep.push_back(c);
                        read2 = true;
                    }
                    // (where the line reaches the light: kLeastLinePixels kept pixels short of
                    // 255 in either line; elsewhere all its pixels, as the first reading)
                    if (twice && !read2 && n + one >= kLeastLinePixels) {
                        again(StepPixels::ShortInEither);
                        if (n >= enough) {
                            double unused = 0.0, c = 0.0;
                            median(&c, &unused);
                            clippedStep.push_back(c);
                            read2 = true;
                        }
                    }
                    // too few of the line's pixels out of the saturated light: all of them
                    again(StepPixels::All);
                    median(&m, &e);
                    if (twice && !read2)
                        clippedStep.push_back(m);
                }
            }
            clear();
            step.push_back(m);
            error.push_back(e);
        }
    };
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // A pattern: the steps spread clearly more than their error lets them (a pattern on every
    // line, as a sensor's random row offsets), or a good many lines step clearly off the others
    // (a pattern on some lines only: a brighter line every few lines, the edges of bands).
    // `errors`: the errors' weight, lower for a reading on fewer pixels, so that a pattern the
    // full reading tells is not lost by the sample's.
    auto pattern = [&](double errors) {
        const double centre = median(step);
        std::vector<double> deviation(step.size());
        for (size_t k = 0; k < step.size(); ++k)
            deviation[k] = std::fabs(step[k] - centre);
        const double spread = 1.4826 * median(deviation), noise = median(error);
        if (spread >= CRemoveSensorPattern::kMinimumSpread && spread >= errors * CRemoveSensorPattern::kPatternSpread * noise)
            return true;
        size_t off = 0;
        for (size_t k = 0; k < step.size(); ++k)
            if (deviation[k] >= CRemoveSensorPattern::kMinimumSpread &&
                deviation[k] >= errors * CRemoveSensorPattern::kOutlierSteps * error[k])
                ++off;
        return double(off) >= CRemoveSensorPattern::kOutlierShare * double(step.size()) && off >= 4;
    };
    // a fourth of the pixels: the errors twice as large
    read(1, 4, false);
    if (!pattern(0.5))
        return {};
    read(1, 1, kept && clipped);
    if (!pattern(1.0))
        return {};
    // The offsets: the steps added up from the first line, less their Gaussian mean of spread
    // kSwell lines (a plain mean over a window would keep a share of a pattern of a period near a
    // third of the window), which leaves the slow swell of many lines, no line of its own, where
    // it is: a pattern of up to 20 lines' period keeps all but a hundredth of its height. A
    // running sum of steps adds their errors up only over that spread.
    const double swell = CRemoveSensorPattern::kSwell;
    const int32_t reach = int32_t(3 * swell);
    std::vector<double> weight(size_t(reach) + 1);
    for (int32_t k = 0; k <= reach; ++k)
        weight[size_t(k)] = std::exp(-0.5 * k * k / (swell * swell));
    auto offsetsOf = [&](const std::vector<double> &steps) {
        std::vector<double> o(static_cast<size_t>(lines), 0.0);
        for (int32_t l = 1; l < lines; ++l)
            o[size_t(l)] = o[size_t(l - 1)] + steps[size_t(l - 1)];
        std::vector<double> offsets(o.size());
        for (int32_t l = 0; l < lines; ++l) {
            double sum = 0.0, total = 0.0;
            for (int32_t m = std::max(0, l - reach); m <= std::min(lines - 1, l + reach); ++m) {
                const double g = weight[size_t(std::abs(m - l))];
                sum += g * o[size_t(m)];
                total += g;
            }
            offsets[size_t(l)] = o[size_t(l)] - sum / total;
        }
        return offsets;
    };
    if (clipped && clippedStep.size() == step.size())
        *clipped = offsetsOf(clippedStep);
    return offsetsOf(step);
}


// How alike the steps of the lines read on the axis are over the two halves of the lines (every
// other pixel of each): each line's median step over either half, and the correlation of the
// two halves' medians over the lines (their deviations held within kTurnedStepClip levels). A
// pattern along the axis steps alike over both halves; one turned a little off it, whose lines
// drift a pixel or more from one half's middle to the other's, steps alike only by chance.
// 1 where either half's medians do not vary.
template <class At>
double HalvesAgreement(int32_t lines, int32_t length, At at)
{
    std::array<int32_t, 256> counts;
    counts.fill(0);
    auto median = [&](int32_t l, int32_t from, int32_t to) {
        int32_t n = 0;
        size_t least = counts.size(), largest = 0;
        for (int32_t i = from; i < to; i += 2) {
            const size_t bin = size_t(std::min(127, std::max(-128, at(l, i) - at(l - 1, i))) + 128);
            ++counts[bin];
            least = std::min(least, bin);
            largest = std::max(largest, bin);
            ++n;
        }
        double seen = 0.0, q = 0.0;
        const double wanted = 0.5 * n;
        for (size_t k = least; k <= largest; ++k) {
            if (counts[k] > 0 && seen + counts[k] >= wanted) {
                q = double(k) - 128.0 - 0.5 + (wanted - seen) / counts[k];
                break;
            }
            seen += counts[k];
        }
        if (least <= largest)
            std::fill(counts.begin() + std::ptrdiff_t(least), counts.begin() + std::ptrdiff_t(largest) + 1, 0);
        return q;
    };
    std::vector<double> left, right;
    for (int32_t l = 1; l < lines; ++l) {
        left.push_back(median(l, 0, length / 2));
        right.push_back(median(l, length / 2, length));
    }
    auto centred = [](std::vector<double> &v) {
        double mean = 0.0;
        for (double x : v)
            mean += x;
        mean /= double(v.size());
        const double clip = CRemoveSensorPattern::kTurnedStepClip;
        for (double &x : v)
            x = std::max(-clip, std::min(clip, x - mean));
    };
    centred(left);
    centred(right);
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t k = 0; k < left.size(); ++k) {
        xy += left[k] * right[k];
        xx += left[k] * left[k];
        yy += right[k] * right[k];
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 1.0;
}


// floor(x) as an integer, for |x| < 2^31 (the truncation, one less below zero where x is no
// whole number): the same as int32_t(std::floor(x)), without the library's rounding
inline int32_t FloorToInt(double x)
{
    const int32_t t = int32_t(x);
    return t - int32_t(x < double(t));
}

// four values at a time, lane by lane as one at a time
typedef double StepQuad __attribute__((vector_size(32)));
typedef int32_t StepQuadInt __attribute__((vector_size(16)));
typedef int64_t StepQuadMask __attribute__((vector_size(32)));

// FloorToInt of four values
FX_INLINE StepQuadInt FloorQuad(StepQuad x)
{
    const StepQuadInt t = __builtin_convertvector(x, StepQuadInt);
    const StepQuadMask below = x < __builtin_convertvector(t, StepQuad);
    return t + __builtin_convertvector(below, StepQuadInt); // -1 where below
}

// A pattern along lines turned off an axis: line u of it passes through pixel i of the frame's
// line u + i * turn; `offsets[u - first]` is its offset, between two lines interpolated. Empty
// when there is none.
struct TurnedPattern
{
    double turn = 0.0;
    int32_t first = 0;
    std::vector<double> offsets;
    // in a saturated light, the offsets read for the marks' frame (empty elsewhere)
    std::vector<double> clipped;
    // the offset at pixel i of the frame's line l
    double At(int32_t l, int32_t i) const
    {
        if (offsets.empty())
            return 0.0;
        const double u = l - i * turn - first;
        const int32_t k = std::max(0, std::min(int32_t(offsets.size()) - 2, FloorToInt(u)));
        const double f = std::max(0.0, std::min(1.0, u - k));
        return offsets[size_t(k)] * (1.0 - f) + offsets[size_t(k) + 1] * f;
    }
};

// out[j] = p.At(l0 + j * dl, i0 + j * di) for j in [0, n), p's offsets not empty; four at a time.
template <int>
FX_INLINE void TurnedOffsetsBody(const TurnedPattern &p, int32_t l0, int32_t dl, int32_t i0, int32_t di, int32_t n,
                                 double *out)
{
    const double *offsets = p.offsets.data();
    const double t = p.turn, f0 = p.first;
    const StepQuad turn = {t, t, t, t}, first = {f0, f0, f0, f0}, one = {1.0, 1.0, 1.0, 1.0}, zero = {0.0, 0.0, 0.0, 0.0};
    const int32_t top = int32_t(p.offsets.size()) - 2;
    const StepQuadInt least = {0, 0, 0, 0}, most = {top, top, top, top}, lanes = {0, 1, 2, 3};
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const StepQuadInt js = lanes + j;
        const StepQuad l = __builtin_convertvector(js * dl + l0, StepQuad);
        const StepQuad i = __builtin_convertvector(js * di + i0, StepQuad);
        const StepQuad u = l - i * turn - first;
        StepQuadInt k = FloorQuad(u);
        k = k > most ? most : k;
        k = k < least ? least : k;
        StepQuad f = u - __builtin_convertvector(k, StepQuad);
        f = f < one ? f : one;
        f = zero < f ? f : zero;
        const StepQuad a = {offsets[k[0]], offsets[k[1]], offsets[k[2]], offsets[k[3]]};
        const StepQuad b = {offsets[k[0] + 1], offsets[k[1] + 1], offsets[k[2] + 1], offsets[k[3] + 1]};
        const StepQuad v = a * (one - f) + b * f;
        std::memcpy(out + j, &v, sizeof v);
    }
    for (; j < n; ++j)
        out[j] = p.At(l0 + j * dl, i0 + j * di);
}

void TurnedOffsetsPlain(const TurnedPattern &p, int32_t l0, int32_t dl, int32_t i0, int32_t di, int32_t n, double *out)
{
    TurnedOffsetsBody<0>(p, l0, dl, i0, di, n, out);
}

#if defined(__x86_64__) || defined(__i386__)
// TurnedOffsetsBody under AVX2, the two offsets about each of four places gathered at once: the
// same values lane by lane (the floor of a place a whole number below 2^31, its share held within
// 0 and 1 as the comparisons hold it).
FX_AVX2 void TurnedOffsetsAvx2(const TurnedPattern &p, int32_t l0, int32_t dl, int32_t i0, int32_t di, int32_t n,
                               double *out)
{
    const double *offsets = p.offsets.data();
    const __m256d turn = _mm256_set1_pd(p.turn), first = _mm256_set1_pd(double(p.first)), one = _mm256_set1_pd(1.0),
                  zero = _mm256_setzero_pd();
    const __m128i least = _mm_setzero_si128(), most = _mm_set1_epi32(int32_t(p.offsets.size()) - 2),
                  lanes = _mm_setr_epi32(0, 1, 2, 3), dls = _mm_set1_epi32(dl), dis = _mm_set1_epi32(di);
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128i js = _mm_add_epi32(lanes, _mm_set1_epi32(j));
        const __m256d l = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_mullo_epi32(js, dls), _mm_set1_epi32(l0)));
        const __m256d i = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_mullo_epi32(js, dis), _mm_set1_epi32(i0)));
        const __m256d u = _mm256_sub_pd(_mm256_sub_pd(l, _mm256_mul_pd(i, turn)), first);
        const __m128i k = _mm_max_epi32(_mm_min_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(u)), most), least);
        const __m256d f = _mm256_max_pd(_mm256_min_pd(_mm256_sub_pd(u, _mm256_cvtepi32_pd(k)), one), zero);
        const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        const __m256d a = _mm256_mask_i32gather_pd(zero, offsets, k, every, 8);
        const __m256d b = _mm256_mask_i32gather_pd(zero, offsets + 1, k, every, 8);
        _mm256_storeu_pd(out + j, _mm256_add_pd(_mm256_mul_pd(a, _mm256_sub_pd(one, f)), _mm256_mul_pd(b, f)));
    }
    for (; j < n; ++j)
        out[j] = p.At(l0 + j * dl, i0 + j * di);
}
#else
FX_AVX2 void TurnedOffsetsAvx2(const TurnedPattern &p, int32_t l0, int32_t dl, int32_t i0, int32_t di, int32_t n,
                               double *out)
{
    TurnedOffsetsBody<1>(p, l0, dl, i0, di, n, out);
}
#endif

void TurnedOffsets(const TurnedPattern &p, int32_t l0, int32_t dl, int32_t i0, int32_t di, int32_t n, double *out)
{
    if (filters::Avx2Active())
        TurnedOffsetsAvx2(p, l0, dl, i0, di, n, out);
    else
        TurnedOffsetsPlain(p, l0, dl, i0, di, n, out);
}

// A row of the frame less its pattern's offsets (each of `columns`, `rowTurned`, `columnTurned`
// taken where given), held within 0 to 255 and rounded: v = in[x] - rowOffset, less the others in
// that order. Four pixels at a time, the same values lane by lane as one at a time.
template <int>
FX_INLINE void RemoveOffsetsBody(const unsigned char *in, int32_t w, double rowOffset, const double *columns,
                                 const double *rowTurned, const double *columnTurned, unsigned char *done)
{
    const StepQuad offset = {rowOffset, rowOffset, rowOffset, rowOffset}, zero = {0.0, 0.0, 0.0, 0.0},
                   top = {255.0, 255.0, 255.0, 255.0}, half = {0.5, 0.5, 0.5, 0.5};
    int32_t x = 0;
    for (; x + 4 <= w; x += 4) {
        const StepQuadInt pixels = {in[x], in[x + 1], in[x + 2], in[x + 3]};
        StepQuad v = __builtin_convertvector(pixels, StepQuad) - offset;
        StepQuad o;
        if (columns) {
            std::memcpy(&o, columns + x, sizeof o);
            v -= o;
        }
        if (rowTurned) {
            std::memcpy(&o, rowTurned + x, sizeof o);
            v -= o;
        }
        if (columnTurned) {
            std::memcpy(&o, columnTurned + x, sizeof o);
            v -= o;
        }
        const StepQuadInt r = __builtin_convertvector(v + half, StepQuadInt);
        const StepQuadMask below = v < zero, above = v > top;
        for (int32_t k = 0; k < 4; ++k)
            done[x + k] = static_cast<unsigned char>(below[k] ? 0 : (above[k] ? 255 : r[k]));
    }
    for (; x < w; ++x) {
        double v = in[x] - rowOffset;
        if (columns)
            v -= columns[size_t(x)];
        if (rowTurned)
            v -= rowTurned[size_t(x)];
        if (columnTurned)
            v -= columnTurned[size_t(x)];
        done[size_t(x)] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : int32_t(v + 0.5)));
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The four 64-bit lanes of a comparison's mask as 32-bit lanes.
FX_AVX2 FX_INLINE __m128i MaskLanes32(__m256d mask)
{
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
}

// RemoveOffsetsBody under AVX2, the four pixels read and written as four bytes at once: the same
// values lane by lane (a value below 0 is 0, above 255 is 255, else its rounding; a lane's
// truncation beyond the bytes, of no number, packed to 0 as its cast gives it).
FX_AVX2 void RemoveOffsetsAvx2(const unsigned char *in, int32_t w, double rowOffset, const double *columns,
                               const double *rowTurned, const double *columnTurned, unsigned char *done)
{
    const __m256d offset = _mm256_set1_pd(rowOffset), zero = _mm256_setzero_pd(), top = _mm256_set1_pd(255.0),
                  half = _mm256_set1_pd(0.5);
    const __m128i white = _mm_set1_epi32(255);
    int32_t x = 0;
    for (; x + 4 <= w; x += 4) {
        int32_t four = 0;
        std::memcpy(&four, in + x, sizeof four);
        __m256d v = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four))), offset);
        if (columns)
            v = _mm256_sub_pd(v, _mm256_loadu_pd(columns + x));
        if (rowTurned)
            v = _mm256_sub_pd(v, _mm256_loadu_pd(rowTurned + x));
        if (columnTurned)
            v = _mm256_sub_pd(v, _mm256_loadu_pd(columnTurned + x));
        __m128i r = _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
        r = _mm_andnot_si128(MaskLanes32(_mm256_cmp_pd(v, zero, _CMP_LT_OQ)), r);
        r = _mm_blendv_epi8(r, white, MaskLanes32(_mm256_cmp_pd(v, top, _CMP_GT_OQ)));
        const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(r, r), _mm_setzero_si128()));
        std::memcpy(done + x, &bytes, sizeof bytes);
    }
    if (x < w)
        RemoveOffsetsBody<1>(in + x, w - x, rowOffset, columns ? columns + x : nullptr, rowTurned ? rowTurned + x : nullptr,
                             columnTurned ? columnTurned + x : nullptr, done + x);
}
#else
FX_AVX2 void RemoveOffsetsAvx2(const unsigned char *in, int32_t w, double rowOffset, const double *columns,
                               const double *rowTurned, const double *columnTurned, unsigned char *done)
{
    RemoveOffsetsBody<1>(in, w, rowOffset, columns, rowTurned, columnTurned, done);
}
#endif

// The bins of a line's steps, one byte each, padded to whole blocks of kBinBlock with kBinPad (a
// bin above all).
const int32_t kMiddleBins = 127;
const size_t kBinBlock = 16;
const uint8_t kBinPad = 127;

// How many of bin[0 .. n) (padded) are at most b.
FX_INLINE size_t CountAtMost(const uint8_t *bin, size_t n, int32_t b)
{
    const size_t blocks = (n + kBinBlock - 1) / kBinBlock;
#if defined(__SSE2__)
    // each byte's comparison adds one to its lane, summed across every 255 blocks at most
    const __m128i above = _mm_set1_epi8(char(b + 1)), zero = _mm_setzero_si128();
    __m128i total = zero;
    for (size_t from = 0; from < blocks; from += 255) {
        __m128i lanes = zero;
        for (size_t c = from; c < std::min(blocks, from + 255); ++c)
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(above, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bin + kBinBlock * c))));
        total = _mm_add_epi64(total, _mm_sad_epu8(lanes, zero));
    }
    return size_t(_mm_cvtsi128_si32(total)) + size_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total)));
#else
    size_t count = 0;
    for (size_t k = 0; k < blocks * kBinBlock; ++k)
        count += size_t(int32_t(bin[k]) <= b);
    return count;
#endif
}

// The value of rank n / 2 of v[0 .. n), as std::nth_element gives it: the bin that holds that
// rank found first (the least bin of more than rank values at most it), then only that bin's
// values selected; where it is an end bin (which takes all beyond), the whole is selected.
// `binOf[k]` is v[k]'s bin (MiddleBin: any bins that grow with the value give the same), padded;
// `inBin` holds at least n + 1 values. v holds no NaN.
// The bin is looked for outwards from the middle bin (a step of 0: most lines' median lies
// within a bin or two of it), by steps that double until the count passes the rank, then by
// halving between the last two: the same least bin as halving all the bins, in about half the
// counts, and the count below it kept from the search.
double MiddleValue(double *v, size_t n, const uint8_t *binOf, double *inBin)
{
    const size_t rank = n / 2;
    // the bin lies in (low, high]: at most rank values at most low (none below the first bin),
    // more at most high (every value at most the last bin)
    const int32_t middle = kMiddleBins / 2, last = kMiddleBins - 1;
    int32_t low = -1, high = last;
    size_t atLow = 0;
    const size_t atMiddle = CountAtMost(binOf, n, middle);
    if (atMiddle > rank) {
        high = middle;
        for (int32_t step = 1; middle - step >= 0; step *= 2) {
            const size_t c = CountAtMost(binOf, n, middle - step);
            if (c <= rank) {
                low = middle - step, atLow = c;
                break;
            }
            high = middle - step;
        }
    } else {
        low = middle, atLow = atMiddle;
        for (int32_t step = 1; middle + step < last; step *= 2) {
            const size_t c = CountAtMost(binOf, n, middle + step);
            if (c > rank) {
                high = middle + step;
                break;
            }
            low = middle + step, atLow = c;
        }
    }
    while (high - low > 1) {
        const int32_t mid = low + (high - low) / 2;
        const size_t c = CountAtMost(binOf, n, mid);
        if (c > rank)
            high = mid;
        else
            low = mid, atLow = c;
    }
    const int32_t b = high;
    if (b == 0 || b == kMiddleBins - 1) {
        std::nth_element(v, v + rank, v + n);
        return v[rank];
    }
    const size_t below = atLow;
    // the bin's values in their order
    size_t m = 0;
#if defined(__SSE2__)
    // the bytes of the bin, sixteen at a time, and the values of those found (the padding is of
    // no bin)
    const __m128i bin = _mm_set1_epi8(char(b));
    for (size_t k = 0; k < n; k += kBinBlock) {
        uint32_t found = uint32_t(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bin, _mm_loadu_si128(reinterpret_cast<const __m128i *>(binOf + k)))));
        for (; found != 0; found &= found - 1)
            inBin[m++] = v[k + size_t(__builtin_ctz(found))];
    }
#else
    for (size_t k = 0; k < n; ++k) {
        inBin[m] = v[k];
        m += size_t(binOf[k] == uint8_t(b));
    }
#endif
    std::nth_element(inBin, inBin + std::ptrdiff_t(rank - below), inBin + m);
    return inBin[rank - below];
}

// The bin of x (|x| < 2^29): of a quarter of a level, the truncation of 4 x, from -63 / 4 to 63 / 4
// about 0 (the steps between lines are small), held within the bins (the end bins take all
// beyond).
FX_INLINE int32_t MiddleBin(double x)
{
    const int32_t b = int32_t(4.0 * x) + kMiddleBins / 2;
    return b < 0 ? 0 : (b > kMiddleBins - 1 ? kMiddleBins - 1 : b);
}

// The steps of line l along the samples [from, to) of a turn (see TurnedStepSpread), each
// between the two frame lines about it, into e; four samples at a time, the same steps lane by
// lane as one at a time. Every sample's lines lie in the frame (its place at least 1): the floor
// of its place is the truncation. `pixel[k]`: where the sample's pixel's steps start in `plane`.
template <int>
FX_INLINE void TurnedLineStepsBody(const int16_t *plane, int32_t l, const size_t *pixel, const double *drift,
                                   size_t from, size_t to, double *e)
{
    size_t k = from, n = 0;
    const double line = l;
    const StepQuad lines = {line, line, line, line}, one = {1.0, 1.0, 1.0, 1.0};
    // the steps of a sample's two lines, side by side
    auto pair = [&](size_t s, int32_t y0, int32_t *below) {
        int16_t two[2];
        std::memcpy(two, plane + pixel[s] + size_t(y0), sizeof two);
        *below = two[1];
        return int32_t(two[0]);
    };
    for (; k + 4 <= to; k += 4, n += 4) {
        StepQuad d;
        std::memcpy(&d, drift + k, sizeof d);
        const StepQuad y = lines + d;
        const StepQuadInt y0 = __builtin_convertvector(y, StepQuadInt);
        const StepQuad f = y - __builtin_convertvector(y0, StepQuad);
        int32_t b0, b1, b2, b3;
        const int32_t a0 = pair(k, y0[0], &b0), a1 = pair(k + 1, y0[1], &b1);
        const int32_t a2 = pair(k + 2, y0[2], &b2), a3 = pair(k + 3, y0[3], &b3);
        const StepQuadInt ai = {a0, a1, a2, a3}, bi = {b0, b1, b2, b3};
        const StepQuad v = __builtin_convertvector(ai, StepQuad) * (one - f) + __builtin_convertvector(bi, StepQuad) * f;
        std::memcpy(e + n, &v, sizeof v);
    }
    for (; k < to; ++k, ++n) {
        const double y = line + drift[k];
        const int32_t y0 = int32_t(y);
        const double f = y - y0;
        int32_t b = 0;
        const int32_t a = pair(k, y0, &b);
        e[n] = a * (1.0 - f) + b * f;
    }
}

// binOf[k] = MiddleBin(e[k]) for k in [0, n), sixteen at a time: bin[0 .. n) rounded up to whole
// blocks written, e read as far.
void MiddleBins(const double *e, size_t n, uint8_t *binOf)
{
#if defined(__SSE2__)
    const __m128d quarters = _mm_set1_pd(4.0);
    const __m128i middle = _mm_set1_epi32(kMiddleBins / 2), last = _mm_set1_epi16(kMiddleBins - 1);
    auto four = [&](const double *p) {
        // the truncations of two pairs, side by side
        const __m128i a = _mm_cvttpd_epi32(_mm_mul_pd(_mm_loadu_pd(p), quarters));
        const __m128i b = _mm_cvttpd_epi32(_mm_mul_pd(_mm_loadu_pd(p + 2), quarters));
        return _mm_add_epi32(_mm_unpacklo_epi64(a, b), middle);
    };
    for (size_t k = 0; k < n; k += kBinBlock) {
        // held within the bins: above the last by the 16-bit minimum, below 0 by the unsigned
        // packing to bytes
        const __m128i low = _mm_min_epi16(_mm_packs_epi32(four(e + k), four(e + k + 4)), last);
        const __m128i high = _mm_min_epi16(_mm_packs_epi32(four(e + k + 8), four(e + k + 12)), last);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(binOf + k), _mm_packus_epi16(low, high));
    }
#else
    for (size_t k = 0; k < n; ++k)
        binOf[k] = uint8_t(MiddleBin(e[k]));
#endif
}

void TurnedLineStepsPlain(const int16_t *plane, int32_t l, const size_t *pixel, const double *drift, size_t from,
                          size_t to, double *e)
{
    TurnedLineStepsBody<0>(plane, l, pixel, drift, from, to, e);
}

FX_AVX2 void TurnedLineStepsAvx2(const int16_t *plane, int32_t l, const size_t *pixel, const double *drift,
                                 size_t from, size_t to, double *e)
{
    TurnedLineStepsBody<1>(plane, l, pixel, drift, from, to, e);
}

#if defined(__x86_64__) || defined(__i386__)
// TurnedLineStepsBody with each four samples' pairs of steps gathered at once (`index[k]`: where
// sample k's pixel's steps start, as `pixel[k]`, within 32 bits): the same steps.
FX_AVX2 void TurnedLineStepsGather(const int16_t *plane, int32_t l, const int32_t *index, const size_t *pixel,
                                   const double *drift, size_t from, size_t to, double *e)
{
    size_t k = from, n = 0;
    const __m256d lines = _mm256_set1_pd(double(l)), one = _mm256_set1_pd(1.0);
    for (; k + 4 <= to; k += 4, n += 4) {
        const __m256d y = _mm256_add_pd(lines, _mm256_loadu_pd(drift + k));
        const __m128i y0 = _mm256_cvttpd_epi32(y);
        const __m256d f = _mm256_sub_pd(y, _mm256_cvtepi32_pd(y0));
        // a sample's two steps as one 32-bit value: the line y0's low, y0 + 1's high
        const __m128i at = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(index + k)), y0);
        const __m128i two = _mm_i32gather_epi32(reinterpret_cast<const int *>(plane), at, 2);
        const __m128i a = _mm_srai_epi32(_mm_slli_epi32(two, 16), 16), b = _mm_srai_epi32(two, 16);
        const __m256d v =
            _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(a), _mm256_sub_pd(one, f)), _mm256_mul_pd(_mm256_cvtepi32_pd(b), f));
        _mm256_storeu_pd(e + n, v);
    }
    if (k < to)
        TurnedLineStepsBody<1>(plane, l, pixel, drift, k, to, e + n);
}
#endif

} // namespace

namespace inspect {

// The spread of the steps between neighbouring turned lines of slope `turn`, each the median over
// `span` pixels about the middle of the line (every `stride`th one), read on every other line: the
// root mean square of their deviations from their median, each held within kTurnedStepClip levels
// (a step across the glass's edge is the picture's). The larger, the better the lines follow a
// pattern's. `held`: the same with each deviation held within kHeldDeviations robust deviations
// too (the lines whose steps are the picture's lie far off the others).
// `steps` holds, pixel by pixel along the lines (`lines` steps each), every pixel's step against
// the line before it (the first line's 0), read once for every turn tried: a sample's two lines'
// steps lie side by side. A line's samples whose lines leave the
// frame are left out: the drift grows with the sample, so those in the frame are one run of them.
int32_t TurnedStepsPitch(int32_t lines)
{
    return lines <= 8 ? 8 : (lines - 8 + 15) / 16 * 16 + 8;
}

double TurnedStepSpread(int32_t lines, int32_t length, const std::vector<int16_t> &steps, double turn, int32_t span,
                        int32_t stride, const std::vector<uint8_t> *leftOut, int32_t pitch, double *held)
{
    if (held)
        *held = 0.0;
    if (pitch <= 0)
        pitch = lines;
    const int32_t from = std::max(0, length / 2 - span / 2), to = std::min(length, from + span);
    // each sample's pixel and its line's drift along the turn
    std::vector<size_t> pixel;
    std::vector<int32_t> index;
    std::vector<double> drift;
    for (int32_t i = from; i < to; i += stride) {
        pixel.push_back(size_t(i) * size_t(pitch));
        index.push_back(int32_t(std::min<size_t>(pixel.back(), INT32_MAX)));
        drift.push_back((i - length / 2) * turn);
    }
    const size_t samples = pixel.size();
    const size_t blocks = (samples + kBinBlock) / kBinBlock * kBinBlock;
    std::vector<double> medians, e(blocks), inBin(samples + 1);
    std::vector<uint8_t> binOf(blocks, kBinPad);
    medians.reserve(size_t(lines / 2 + 1));
    const int16_t *plane = steps.data();
    const bool avx2 = filters::Avx2Active();
    // (the steps gathered by 32-bit indices where every pair lies within them)
    const bool gather = avx2 && steps.size() < size_t(INT32_MAX) / 2;
    for (int32_t l = 1; l < lines; l += 2) {
        if (leftOut && (*leftOut)[size_t(l)])
            continue;
        auto inFrame = [&](size_t k) {
            const int32_t y0 = FloorToInt(l + drift[k]);
            return y0 >= 1 && y0 + 1 < lines;
        };
        // the run of samples in the frame: its ends from either side
        size_t first = 0, end = samples;
        while (first < end && !inFrame(first))
            ++first;
        while (end > first && !inFrame(end - 1))
            --end;
        const size_t n = end - first;
        if (int32_t(n) < kLeastLinePixels)
            continue;
        if (avx2)
#if defined(__x86_64__) || defined(__i386__)
            if (gather)
                TurnedLineStepsGather(plane, l, index.data(), pixel.data(), drift.data(), first, end, e.data());
            else
#endif
                TurnedLineStepsAvx2(plane, l, pixel.data(), drift.data(), first, end, e.data());
        else
            TurnedLineStepsPlain(plane, l, pixel.data(), drift.data(), first, end, e.data());
        MiddleBins(e.data(), n, binOf.data());
        std::fill(binOf.begin() + std::ptrdiff_t(n), binOf.end(), kBinPad);
        medians.push_back(MiddleValue(e.data(), n, binOf.data(), inBin.data()));
    }
    if (medians.size() < 8)
        return 0.0;
    std::vector<double> sorted = medians;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double centre = sorted[sorted.size() / 2], clip = CRemoveSensorPattern::kTurnedStepClip;
    double sum = 0.0;
    for (double v : medians) {
        const double d = std::max(-clip, std::min(clip, v - centre));
        sum += d * d;
    }
    if (held) {
        // the robust deviation: 1.4826 times the median of the deviations' sizes
        std::vector<double> &sizes = sorted;
        for (size_t k = 0; k < medians.size(); ++k)
            sizes[k] = std::fabs(medians[k] - centre);
        std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
        const double bound = std::min(clip, CRemoveSensorPattern::kHeldDeviations * 1.4826 * sizes[sizes.size() / 2]);
        double heldSum = 0.0;
        for (double v : medians) {
            const double d = std::max(-bound, std::min(bound, v - centre));
            heldSum += d * d;
        }
        *held = std::sqrt(heldSum / double(medians.size()));
    }
    return std::sqrt(sum / double(medians.size()));
}

} // namespace inspect

namespace {

// The sums of the squared steps of the frame's pixels of odd row and odd column (each held within
// kTurnedStepClip levels) against the pixel above (`down`) and the one to the left (`right`):
// whole numbers, so that their sum in any order is the same. Lines of a pattern, turned or not,
// make the steps across them larger than the steps along them (noise and the picture step alike
// both ways): `down` is the rows' steps across, the columns' along.
void SquaredSteps(const std::vector<const unsigned char *> &rowsOf, int32_t w, int32_t h, double *down, double *right)
{
    const int32_t clip = int32_t(CRemoveSensorPattern::kTurnedStepClip);
    int64_t across = 0, along = 0;
    for (int32_t y = 1; y < h; y += 2) {
        const unsigned char *row = rowsOf[size_t(y)], *above = rowsOf[size_t(y - 1)];
        int32_t a = 0, b = 0, x = 1;
#if defined(__SSE2__)
        // sixteen pixels at a time: the odd ones' steps (the high bytes of pairs) as 16-bit lanes
        const __m128i low = _mm_set1_epi16(0x00ff), most = _mm_set1_epi16(int16_t(clip)),
                      least = _mm_set1_epi16(int16_t(-clip));
        __m128i downs = _mm_setzero_si128(), rights = _mm_setzero_si128();
        for (; x + 15 <= w; x += 16) {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x - 1));
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + x - 1));
            const __m128i odd = _mm_srli_epi16(r, 8);
            const __m128i d = _mm_max_epi16(least, _mm_min_epi16(most, _mm_sub_epi16(odd, _mm_srli_epi16(u, 8))));
            const __m128i e = _mm_max_epi16(least, _mm_min_epi16(most, _mm_sub_epi16(odd, _mm_and_si128(r, low))));
            downs = _mm_add_epi32(downs, _mm_madd_epi16(d, d));
            rights = _mm_add_epi32(rights, _mm_madd_epi16(e, e));
        }
        int32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), downs);
        a += lanes[0] + lanes[1] + lanes[2] + lanes[3];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), rights);
        b += lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
        for (; x < w; x += 2) {
            const int32_t d = std::max(-clip, std::min(clip, int32_t(row[x]) - int32_t(above[x])));
            const int32_t e = std::max(-clip, std::min(clip, int32_t(row[x]) - int32_t(row[x - 1])));
            a += d * d;
            b += e * e;
        }
        across += a;
        along += b;
    }
    *down = double(across);
    *right = double(along);
}

// The bytes after a frame's flat lines (and its saturated light's) that reads of four bytes at
// its last pixel reach.
constexpr size_t kFlatPadding = 4;

#if defined(__x86_64__) || defined(__i386__)
// The first pixels of turned line `line` (FindTurnedPattern's read), four at a time under AVX2:
// the frame's pixels about each gathered from `flat` (`lines` lines of `length` side by side,
// kFlatPadding bytes after), the same arithmetic lane by lane. Answers how many were read (a
// multiple of four); every index lies within 32 bits.
FX_AVX2 int32_t TurnedPixelsGather(const unsigned char *flat, int32_t lines, int32_t length, int32_t line,
                                   const double *drift, int16_t *t)
{
    const __m256d at = _mm256_set1_pd(double(line)), one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5);
    const __m128i zero = _mm_setzero_si128(), last = _mm_set1_epi32(lines - 2), next = _mm_set1_epi32(length),
                  bytes = _mm_set1_epi32(0xff), lanes = _mm_setr_epi32(0, 1, 2, 3), none = _mm_set1_epi32(-1);
    const int *base = reinterpret_cast<const int *>(flat);
    int32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        const __m256d y = _mm256_add_pd(at, _mm256_loadu_pd(drift + i));
        const __m256d floor = _mm256_floor_pd(y);
        const __m128i y0 = _mm256_cvttpd_epi32(floor);
        const __m256d f = _mm256_sub_pd(y, floor);
        // y0 < 0 or y0 + 1 >= lines: no pixel (-1); its lanes read line 0 or the last but one
        const __m128i off = _mm_or_si128(_mm_cmplt_epi32(y0, zero), _mm_cmpgt_epi32(y0, last));
        const __m128i k = _mm_add_epi32(_mm_mullo_epi32(_mm_min_epi32(_mm_max_epi32(y0, zero), last), next),
                                        _mm_add_epi32(_mm_set1_epi32(i), lanes));
        const __m128i a = _mm_and_si128(_mm_i32gather_epi32(base, k, 1), bytes);
        const __m128i b = _mm_and_si128(_mm_i32gather_epi32(base, _mm_add_epi32(k, next), 1), bytes);
        const __m256d v = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(a), _mm256_sub_pd(one, f)), _mm256_mul_pd(_mm256_cvtepi32_pd(b), f)),
            half);
        const __m128i r = _mm_blendv_epi8(_mm256_cvttpd_epi32(v), none, off);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(t + i), _mm_packs_epi32(r, r));
    }
    return i;
}

// Whether each of the first pixels of turned line `line` lies out of the saturated light (its
// lower frame line's pixel in the frame and not in the light), four at a time under AVX2, as
// TurnedPixelsGather reads them (`saturated` padded as the flat lines).
FX_AVX2 void TurnedLitGather(const uint8_t *saturated, int32_t lines, int32_t length, int32_t line, const double *drift,
                             uint8_t *lit)
{
    const __m256d at = _mm256_set1_pd(double(line));
    const __m128i zero = _mm_setzero_si128(), last = _mm_set1_epi32(lines - 1), next = _mm_set1_epi32(length),
                  bytes = _mm_set1_epi32(0xff), lanes = _mm_setr_epi32(0, 1, 2, 3), one = _mm_set1_epi32(1);
    const int *base = reinterpret_cast<const int *>(saturated);
    for (int32_t i = 0; i + 4 <= length; i += 4) {
        const __m128i y0 = _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_add_pd(at, _mm256_loadu_pd(drift + i))));
        const __m128i off = _mm_or_si128(_mm_cmplt_epi32(y0, zero), _mm_cmpgt_epi32(y0, last));
        const __m128i k = _mm_add_epi32(_mm_mullo_epi32(_mm_min_epi32(_mm_max_epi32(y0, zero), last), next),
                                        _mm_add_epi32(_mm_set1_epi32(i), lanes));
        const __m128i light = _mm_and_si128(_mm_i32gather_epi32(base, k, 1), bytes);
        // 1 where in the frame and out of the light
        const __m128i kept = _mm_andnot_si128(off, _mm_and_si128(_mm_cmpeq_epi32(light, zero), one));
        const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(kept, kept), zero));
        std::memcpy(lit + i, &four, sizeof four);
    }
}
#endif

// The frame's pixels (line by line, `lines` lines of `length`, line l's pixels side by side from
// lineAt(l)) that lie in a saturated light: the mean of the box of kSaturatedReach pixels about
// them either way at least kSaturatedMean (a box's mean, not the pixel itself: whether a pixel is
// kept must not hang on its own noise); empty when fewer than kSaturatedShare of the frame's
// pixels are 255.
template <class LineAt>
std::vector<uint8_t> SaturatedLight(int32_t lines, int32_t length, LineAt lineAt)
{
    int64_t full = 0;
    for (int32_t l = 0; l < lines; ++l) {
        const unsigned char *p = lineAt(l);
        int32_t i = 0, n = 0;
#if defined(__SSE2__)
        // sixteen pixels at a time: each 255 adds 1 to its byte lane (at most 255 rounds a sum)
        const __m128i white = _mm_set1_epi8(char(0xff)), none = _mm_setzero_si128();
        while (i + 16 <= length) {
            __m128i counts = none;
            for (int32_t k = 0; k < 255 && i + 16 <= length; ++k, i += 16)
                counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), white));
            const __m128i sums = _mm_sad_epu8(counts, none);
            n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
#endif
        for (; i < length; ++i)
            n += p[i] == 255;
        full += n;
    }
    if (double(full) < CRemoveSensorPattern::kSaturatedShare * double(lines) * double(length))
        return {};
    // (with kFlatPadding bytes after the last, for the reads four bytes at a time)
    std::vector<uint8_t> out(size_t(lines) * size_t(length) + kFlatPadding);
    const int32_t r = CRemoveSensorPattern::kSaturatedReach;
    // the least sum of a box of n pixels whose mean is kSaturatedMean or more (a whole sum against
    // the mean's product: the same test in whole numbers)
    auto least = [](int32_t n) { return int64_t(std::ceil(CRemoveSensorPattern::kSaturatedMean * double(n))); };
    // each column's sum over the band of lines within r of the line, kept as the band moves on,
    // and a line's boxes from the sums of those from the frame's first column to each column
    // (whole numbers: a band's sum over a line is at most 255 (2 r + 1) length, within 32 bits for
    // the frames the boxes are made for; the 64-bit sums beyond)
    const size_t stride = size_t(length) + 1;
    std::vector<int32_t> columns(size_t(length), 0);
    std::vector<int64_t> band(stride, 0);
    const bool narrow = int64_t(255) * (2 * r + 1) * int64_t(length) < int64_t(INT32_MAX);
    std::vector<int32_t> band32(narrow ? stride : 0, 0);
    auto add = [&](int32_t l, bool less) {
        const unsigned char *p = lineAt(l);
        int32_t *c = columns.data();
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= length; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
            const __m128i parts[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                      _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
            for (int32_t k = 0; k < 4; ++k) {
                __m128i *at = reinterpret_cast<__m128i *>(c + i + 4 * k);
                const __m128i sum = _mm_loadu_si128(at);
                _mm_storeu_si128(at, less ? _mm_sub_epi32(sum, parts[k]) : _mm_add_epi32(sum, parts[k]));
            }
        }
#endif
        for (; i < length; ++i)
            c[i] += less ? -int32_t(p[i]) : int32_t(p[i]);
    };
    for (int32_t l = 0; l < std::min(lines, r); ++l)
        add(l, false);
    for (int32_t l = 0; l < lines; ++l) {
        if (l + r < lines)
            add(l + r, false);
        if (l - r - 1 >= 0)
            add(l - r - 1, true);
        const int32_t l0 = std::max(0, l - r), l1 = std::min(lines, l + r + 1);
        if (narrow) {
            int32_t i = 0;
#if defined(__SSE2__)
            // four running sums at a time: each lane's sum of the columns up to it, carried on
            __m128i carry = _mm_setzero_si128();
            for (; i + 4 <= length; i += 4) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(columns.data() + i));
                x = _mm_add_epi32(x, _mm_slli_si128(x, 4));
                x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
                x = _mm_add_epi32(x, carry);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(band32.data() + i + 1), x);
                carry = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
            }
#endif
            for (; i < length; ++i)
                band32[size_t(i) + 1] = band32[size_t(i)] + columns[size_t(i)];
        } else
            for (int32_t i = 0; i < length; ++i)
                band[size_t(i) + 1] = band[size_t(i)] + columns[size_t(i)];
        uint8_t *o = out.data() + size_t(l) * size_t(length);
        auto box = [&](int32_t i0, int32_t i1, int64_t need) {
            return narrow ? int64_t(band32[size_t(i1)] - band32[size_t(i0)]) >= need
                          : band[size_t(i1)] - band[size_t(i0)] >= need;
        };
        // the boxes cut by the frame's sides, and the whole ones between them
        const int32_t whole0 = std::min(r, length), whole1 = std::max(whole0, length - r);
        for (int32_t i = 0; i < whole0; ++i) {
            const int32_t i0 = std::max(0, i - r), i1 = std::min(length, i + r + 1);
            o[i] = box(i0, i1, least((l1 - l0) * (i1 - i0)));
        }
        const int64_t need = least((l1 - l0) * (2 * r + 1));
        int32_t i = whole0;
#if defined(__SSE2__)
        // sixteen whole boxes at a time: the same differences, against the least sum less one
        if (narrow && need <= int64_t(INT32_MAX)) {
            const __m128i below = _mm_set1_epi32(int32_t(need - 1)), one = _mm_set1_epi8(1);
            const int32_t *b = band32.data();
            auto four = [&](int32_t at) {
                const __m128i sum = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at + r + 1)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at - r)));
                return _mm_cmpgt_epi32(sum, below);
            };
            for (; i + 16 <= whole1; i += 16) {
                const __m128i low = _mm_packs_epi32(four(i), four(i + 4)), high = _mm_packs_epi32(four(i + 8), four(i + 12));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), _mm_and_si128(_mm_packs_epi16(low, high), one));
            }
        }
#endif
        for (; i < whole1; ++i)
            o[i] = box(i - r, i + r + 1, need);
        for (int32_t i = whole1; i < length; ++i) {
            const int32_t i0 = std::max(0, i - r), i1 = std::min(length, i + r + 1);
            o[i] = box(i0, i1, least((l1 - l0) * (i1 - i0)));
        }
    }
    return out;
}

} // namespace

namespace inspect {

std::vector<uint8_t> SaturatedPixels(int32_t lines, int32_t length, const unsigned char *pixels)
{
    std::vector<uint8_t> out =
        SaturatedLight(lines, length, [&](int32_t l) { return pixels + size_t(l) * size_t(length); });
    if (!out.empty())
        out.resize(size_t(lines) * size_t(length));
    return out;
}

} // namespace inspect

namespace {

// A pattern along lines turned kLeastTurn to kMostTurn degrees off the axis of `lines` lines of
// `length` pixels, looked for where the steps across the lines are larger than along them (the
// sums `across`, `along` of SquaredSteps, kAcrossShare times): the turn whose lines' steps spread
// most (over a short middle span at a coarse grid of turns, then over the whole line, every fourth
// pixel, at a fine one about the best), taken when it spreads clearly more than the lines of most
// turns (which follow no pattern), and its lines then read as on the axis (the pixels between two
// frame lines interpolated); empty when there is none. `at(l, i)` is pixel i of line l;
// flatLines() gives the same lines side by side, read where the search goes on past its first test.
template <class At, class Flat>
TurnedPattern FindTurnedPattern(int32_t lines, int32_t length, double across, double along, At at, Flat flatLines,
                                bool overAxis = false)
{
    TurnedPattern none;
    if (lines < 64 || length < 64 || !(across > CRemoveSensorPattern::kAcrossShare * along))
        return none;
    // the frame's lines side by side (pixel i of line l at flat[l * length + i]), kFlatPadding
    // bytes after the last
    const unsigned char *const flat = flatLines();
    // every pixel's step against the line before it, pixel by pixel along the lines: the turns
    // below read them many times over, the two lines about a turned line's pixel side by side
    // (each pixel's steps TurnedStepsPitch apart: their reading along a line keeps to the cache)
    const int32_t pitch = TurnedStepsPitch(lines);
    std::vector<int16_t> steps(size_t(pitch) * size_t(length), 0);
    {
        auto lineAt = [&](int32_t l) { return flat + size_t(l) * size_t(length); };
        int32_t i0 = 0;
#if defined(__SSE2__)
        // eight lines by eight pixels at a time: the steps of eight pixels of a line side by side,
        // turned over to eight lines' steps of a pixel side by side
        const __m128i zero = _mm_setzero_si128();
        for (; i0 + 8 <= length; i0 += 8) {
            int32_t l0 = 1;
            for (; l0 + 8 <= lines; l0 += 8) {
                __m128i d[8];
                __m128i before = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(lineAt(l0 - 1) + i0)), zero);
                for (int32_t k = 0; k < 8; ++k) {
                    const __m128i now = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(lineAt(l0 + k) + i0)), zero);
                    d[k] = _mm_sub_epi16(now, before);
                    before = now;
                }
                // the 8 x 8 turned over in three rounds of interleaving
                const __m128i a0 = _mm_unpacklo_epi16(d[0], d[1]), a1 = _mm_unpackhi_epi16(d[0], d[1]);
                const __m128i a2 = _mm_unpacklo_epi16(d[2], d[3]), a3 = _mm_unpackhi_epi16(d[2], d[3]);
                const __m128i a4 = _mm_unpacklo_epi16(d[4], d[5]), a5 = _mm_unpackhi_epi16(d[4], d[5]);
                const __m128i a6 = _mm_unpacklo_epi16(d[6], d[7]), a7 = _mm_unpackhi_epi16(d[6], d[7]);
                const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
                const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
                const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
                const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
                const __m128i c[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4),
                                      _mm_unpacklo_epi64(b1, b5), _mm_unpackhi_epi64(b1, b5),
                                      _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                                      _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
                for (int32_t k = 0; k < 8; ++k)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(steps.data() + size_t(i0 + k) * size_t(pitch) + size_t(l0)), c[k]);
            }
            for (; l0 < lines; ++l0)
                for (int32_t i = i0; i < i0 + 8; ++i)
                    steps[size_t(i) * size_t(pitch) + size_t(l0)] = int16_t(int32_t(lineAt(l0)[i]) - int32_t(lineAt(l0 - 1)[i]));
        }
#endif
        for (int32_t i = i0; i < length; ++i)
            for (int32_t l = 1; l < lines; ++l)
                steps[size_t(i) * size_t(pitch) + size_t(l)] = int16_t(at(l, i) - at(l - 1, i));
    }
    const double degree = 3.141592653589793 / 180.0;
    const double most = CRemoveSensorPattern::kMostTurn, least = CRemoveSensorPattern::kLeastTurn;
    // coarse: a span over which a quarter of the grid's step moves a line by a fifth of a pixel
    const double coarse = 0.25;
    const int32_t span = std::min(length, int32_t(0.2 / std::tan(coarse / 2 * degree)));
    std::vector<double> spreads, helds;
    double best = 0.0, bestSpread = 0.0;
    // In a saturated light (a ferrule over-exposed) a line's steps are clipped: the coarse search
    // leaves out the lines whose middle span lies mostly in it, where enough others remain.
    const std::vector<uint8_t> saturated =
        SaturatedLight(lines, length, [&](int32_t l) { return flat + size_t(l) * size_t(length); });
    std::vector<uint8_t> leftOut;
    if (!saturated.empty()) {
        const int32_t from = std::max(0, length / 2 - span / 2), to = std::min(length, from + span);
        leftOut.resize(size_t(lines));
        int32_t others = 0;
        for (int32_t l = 0; l < lines; ++l) {
            int32_t n = 0;
            for (int32_t i = from; i < to; ++i)
                n += saturated[size_t(l) * size_t(length) + size_t(i)];
            leftOut[size_t(l)] = 2 * n > to - from;
            others += !leftOut[size_t(l)];
        }
        if (others < 64)
            leftOut.clear();
    }
    for (double a = -most; a <= most + 1e-9; a += coarse) {
        double held = 0.0;
        const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), span, 2,
                                               leftOut.empty() ? nullptr : &leftOut, pitch, &held);
        spreads.push_back(spread);
        helds.push_back(held);
        if (std::fabs(a) >= least - 1e-9 && spread > bestSpread)
            bestSpread = spread, best = a;
    }
    // (the spreads in the order of their turns, for the search beside the axis below)
    std::vector<double> curve = spreads;
    // the steps of lines that follow no pattern spread as the noise lets them: most turns
    std::nth_element(spreads.begin(), spreads.begin() + std::ptrdiff_t(spreads.size() / 2), spreads.end());
    // (over a short span the lines of turns near the pattern's cross few of its lines and spread
    // nearly as much: a best only kTurnedDoubt times the others' is tried over the whole line)
    const double typical = spreads[spreads.size() / 2];
    const bool clear = bestSpread > CRemoveSensorPattern::kTurnedGain * typical;
    if (!(clear || bestSpread > CRemoveSensorPattern::kTurnedDoubt * typical) ||
        bestSpread < CRemoveSensorPattern::kMinimumSpread) {
        // The picture's steps (a scratch along the lines over much of the short span, the glass's
        // edge) lift every turn's spread alike: with the lines far off the others held, a best
        // kTurnedGain times most turns' is tried over the whole line as a doubtful one, the
        // search going on from the held spreads. (The best among the turns whose lines drift a
        // pixel or more over the span: those nearer the axis are read with little interpolation,
        // their steps keeping more of the noise, which is most of what the held spreads leave.)
        double heldBest = 0.0, heldAt = 0.0;
        for (size_t k = 0; k < helds.size(); ++k) {
            const double a = -most + double(k) * coarse;
            if (std::fabs(a) >= least - 1e-9 && span * std::tan(std::fabs(a) * degree) >= 1.0 && helds[k] > heldBest)
                heldBest = helds[k], heldAt = a;
        }
        std::vector<double> sortedHelds = helds;
        std::nth_element(sortedHelds.begin(), sortedHelds.begin() + std::ptrdiff_t(sortedHelds.size() / 2),
                         sortedHelds.end());
        if (!(heldBest > CRemoveSensorPattern::kTurnedGain * sortedHelds[sortedHelds.size() / 2]) ||
            heldBest < CRemoveSensorPattern::kMinimumSpread)
            return none;
        best = heldAt;
        curve = helds;
    }
    // fine: over the whole line
    const double fine = 0.025;
    double fineBest = best, fineSpread = 0.0;
    // (the least and largest turns read over the whole lines)
    double low = best - coarse / 2, high = best + coarse / 2;
    for (double a = best - coarse / 2; a <= best + coarse / 2 + 1e-9; a += fine) {
        const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), length, 4, nullptr, pitch);
        if (spread > fineSpread)
            fineSpread = spread, fineBest = a;
    }
    // A best at the least turn that spreads less than the axis beside it lies on the axis's
    // flank: over the short span the lines of a pattern turned a degree or so drift little and
    // the lines near the axis, read without interpolation, spread nearly as much as the
    // pattern's own. The pattern's turn then lies further out, about the next peak of the
    // coarse spreads on that side: the whole lines from the best's fine span to a coarse step
    // and a half beyond that peak are read too, and the turn whose whole lines spread most taken.
    {
        const int32_t k = int32_t(std::lround((best + most) / coarse)), side = best > 0 ? 1 : -1;
        auto inside = [&](int32_t j) { return j >= 0 && j < int32_t(curve.size()); };
        if (inside(k - side) && curve[size_t(k - side)] > curve[size_t(k)]) {
            int32_t m = k + side;
            while (inside(m + side) &&
                   !(curve[size_t(m)] > curve[size_t(m - side)] && curve[size_t(m)] >= curve[size_t(m + side)]))
                m += side;
            if (inside(m + side)) {
                const double peak = -most + m * coarse;
                const double from = std::min(best + side * coarse / 2, peak + side * 1.5 * coarse);
                const double to = std::max(best + side * coarse / 2, peak + side * 1.5 * coarse);
                for (double a = from; a <= to + 1e-9; a += fine) {
                    const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), length, 4, nullptr, pitch);
                    if (spread > fineSpread)
                        fineSpread = spread, fineBest = a;
                }
                low = std::min(low, from);
                high = std::max(high, from + std::floor((to - from) / fine + 1e-9) * fine);
            }
        }
    }
    // A fine best at either end of the turns read lies short of the whole lines' peak (the coarse
    // spreads of a saturated light are flat over a degree or more about the pattern's turn): the
    // turns are read on outwards, on the best's side of the axis, two fine steps at a time, until
    // the best lies such a step inside the last; then the turns a fine step either way of the
    // best that were not read.
    {
        const double side = best > 0 ? 1.0 : -1.0, wide = 2 * fine;
        const double readLow = low, readHigh = high;
        auto within = [&](double a) { return side * a >= coarse / 2 - 1e-9 && side * a <= most + coarse / 2 + 1e-9; };
        auto take = [&](double a) {
            const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), length, 4, nullptr, pitch);
            if (spread > fineSpread)
                fineSpread = spread, fineBest = a;
        };
        auto further = [&](double *end, double step) {
            while (std::fabs(fineBest - *end) < wide - 1e-9 && within(*end + step)) {
                *end += step;
                take(*end);
            }
        };
        further(&low, -wide);
        further(&high, wide);
        // (the turns between the wider steps, and the one beyond the fine ones' ends)
        const double found = fineBest;
        for (const double a : {found - fine, found + fine})
            if (within(a) && (a < readLow - 1e-9 || a > readHigh + 1e-9))
                take(a);
    }
    // In a saturated light the short span's lines cross little but the glass, and the coarse
    // spreads are flat over a degree or more about the pattern's turn: their best may lie
    // anywhere on that plateau, a degree off the pattern, the whole lines of its fine span then
    // all off the pattern's (their spreads the noise's, a small part of the short span's, and
    // the best among them anywhere). There the coarse turns of the plateau on the best's side of
    // the axis are read over the whole lines as well, and where one of them spreads more than
    // the fine best, the fine search is made again about it.
    {
        const size_t k = size_t(std::lround((best + most) / coarse));
        if (!saturated.empty() && k < curve.size() && fineSpread < CRemoveSensorPattern::kTurnedWholeShare * curve[k]) {
            const double side = best > 0 ? 1.0 : -1.0;
            double plateauAt = best, plateauSpread = 0.0;
            for (size_t j = 0; j < curve.size(); ++j) {
                const double a = -most + double(j) * coarse;
                // (the turns read over the whole lines already left out)
                if (side * a < least - 1e-9 || (a >= low - 1e-9 && a <= high + 1e-9) ||
                    !(curve[j] >= CRemoveSensorPattern::kTurnedPlateau * curve[k]))
                    continue;
                const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), length, 4, nullptr, pitch);
                if (spread > plateauSpread)
                    plateauSpread = spread, plateauAt = a;
            }
            if (plateauSpread > fineSpread)
                for (double a = plateauAt - coarse / 2; a <= plateauAt + coarse / 2 + 1e-9; a += fine) {
                    const double spread = TurnedStepSpread(lines, length, steps, std::tan(a * degree), length, 4, nullptr, pitch);
                    if (spread > fineSpread)
                        fineSpread = spread, fineBest = a;
                }
        }
    }
    if (overAxis) {
        const double axisSpread = TurnedStepSpread(lines, length, steps, 0.0, length, 4, nullptr, pitch);
        if (!(fineSpread > CRemoveSensorPattern::kTurnedOverAxis * axisSpread))
            return none;
    }
    if (!clear) {
        // the whole lines of turns one and two degrees off the best cross many of a pattern's
        // lines: a pattern's spread lies far above theirs (the middle two of the four)
        std::vector<double> away;
        for (double d : {-2.0, -1.0, 1.0, 2.0})
            away.push_back(TurnedStepSpread(lines, length, steps, std::tan((fineBest + d) * degree), length, 4, nullptr, pitch));
        std::sort(away.begin(), away.end());
        if (!(fineSpread > CRemoveSensorPattern::kTurnedLineGain * 0.5 * (away[1] + away[2])))
            return none;
    }
    TurnedPattern p;
    p.turn = std::tan(fineBest * degree);
    // the turned lines, numbered from the first that reaches into the frame
    const int32_t reach = int32_t(std::ceil(std::fabs(p.turn) * (length - 1))) + 1;
    p.first = p.turn > 0 ? -reach : 0;
    const int32_t count = lines + reach;
    // the turned lines' pixels, read once (the offsets' reading visits each two or three times)
    std::vector<int16_t> turned(size_t(count) * size_t(length));
    // (and, in a saturated light, whether each lies out of it: its lower frame line's pixel)
    std::vector<uint8_t> lit(saturated.empty() ? 0 : turned.size());
    // each pixel's drift along the turn, the same for every line
    std::vector<double> drift(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        drift[size_t(i)] = i * p.turn;
    // (four pixels at a time under AVX2, the frame's read from its flat lines, where every index
    // of the frame and its saturated light lies within 32 bits)
    const bool gather = filters::Avx2Active() && int64_t(lines) * int64_t(length) + length < int64_t(INT32_MAX);
    auto read = [&](auto inLight) {
        for (int32_t u = 0; u < count; ++u) {
            const int32_t line = u + p.first;
            int16_t *t = turned.data() + size_t(u) * size_t(length);
            int32_t from = 0;
#if defined(__x86_64__) || defined(__i386__)
            if (gather) {
                from = TurnedPixelsGather(flat, lines, length, line, drift.data(), t);
                if constexpr (decltype(inLight)::value)
                    TurnedLitGather(saturated.data(), lines, length, line, drift.data(),
                                    lit.data() + size_t(u) * size_t(length));
            }
#endif
            for (int32_t i = from; i < length; ++i) {
                const double y = line + drift[size_t(i)];
                const int32_t y0 = FloorToInt(y);
                // the value is at least 0.5: its floor the truncation
                t[i] = y0 < 0 || y0 + 1 >= lines
                           ? int16_t(-1)
                           : int16_t(int32_t(at(y0, i) * (1.0 - (y - y0)) + at(y0 + 1, i) * (y - y0) + 0.5));
                if constexpr (decltype(inLight)::value)
                    lit[size_t(u) * size_t(length) + size_t(i)] =
                        y0 >= 0 && y0 < lines && !saturated[size_t(y0) * size_t(length) + size_t(i)];
            }
        }
    };
    if (lit.empty())
        read(std::false_type());
    else
        read(std::true_type());
    auto turnedAt = [&](int32_t u, int32_t i) { return int32_t(turned[size_t(u) * size_t(length) + size_t(i)]); };
    SideBySideLines sideBySide;
    sideBySide.values = turned.data();
    sideBySide.kept = lit.empty() ? nullptr : lit.data();
    auto litAt = [&](int32_t u, int32_t i) { return lit[size_t(u) * size_t(length) + size_t(i)] != 0; };
    // In a saturated light, also the offsets for the frame the marks are read on: the steps read
    // between pixels short of 255 in either line (beside a line that clips over the glass, the
    // pixels short of 255 in both are a chosen sample of its noise's low side, and the fallback
    // to all pixels reads the ferrule's clipped steps of 0).
    if (lit.empty())
        p.offsets = LineOffsets(count, length, turnedAt, nullptr, &sideBySide);
    else
        p.offsets = LineOffsets(count, length, turnedAt, litAt, &sideBySide, &p.clipped);
    if (p.offsets.empty())
        return none;
    // A turned line read between two frame lines holds a share f (1 - f) of either neighbour (f
    // its place between them), a sixth on average along the line: the offsets read are the
    // lines' own under the kernel (1/6, 2/3, 1/6). Their own from them (a tridiagonal system,
    // its ends mirrored); without it a pattern keeps about 0.4 of its line-to-line swing.
    auto own = [](std::vector<double> *offsets) {
        const double side = 1.0 / 6.0, middle = 1.0 - 2.0 * side;
        const size_t n = offsets->size();
        std::vector<double> c(n), d(n);
        for (size_t k = 0; k < n; ++k) {
            const double below = k == 0 ? 0.0 : side;
            const double diagonal = middle + (k == 0 || k + 1 == n ? side : 0.0);
            const double pivot = diagonal - (k == 0 ? 0.0 : below * c[k - 1]);
            c[k] = side / pivot;
            d[k] = ((*offsets)[k] - (k == 0 ? 0.0 : below * d[k - 1])) / pivot;
        }
        for (size_t k = n - 1; k-- > 0;)
            d[k] -= c[k] * d[k + 1];
        *offsets = d;
    };
    own(&p.offsets);
    if (!p.clipped.empty())
        own(&p.clipped);
    return p;
}

} // namespace

// What LevelForMarks needs: the frame the pattern was read on, the offsets taken out of it (the
// turned lines' as the marks take them), and the span of the lines that stand apart.
struct CRemoveSensorPattern::Marks
{
    VpaPtr input;
    std::vector<double> rows, columns;
    // the turned rows', then the turned columns'
    double turn[2] = {0.0, 0.0};
    int32_t first[2] = {0, 0};
    std::vector<double> offsets[2];
    // the spans of u (a pixel's place across the lines) their lines apart reach
    std::vector<std::pair<double, double>> apart[2];
};

CRemoveSensorPattern::CRemoveSensorPattern(IImageVPA *image)
{
    m_image = VpaPtr(image);
    try {
        int32_t w = 0, h = 0;
        if (!EightBitOfSize(image, 32, &w, &h))
            return;
        CImageVPA<unsigned char> in(image, 0);
        std::vector<const unsigned char *> rowsOf(static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            rowsOf[size_t(y)] = in.GetRowPtr(y);
        // the columns read along: the frame turned over once (in tiles), so that a column's
        // pixels lie side by side
        // (with kFlatPadding bytes after the last, for the reads four bytes at a time)
        std::vector<unsigned char> across(size_t(w) * size_t(h) + kFlatPadding);
        const int32_t tile = 32;
        for (int32_t y0 = 0; y0 < h; y0 += tile)
            for (int32_t x0 = 0; x0 < w; x0 += tile)
                for (int32_t y = y0; y < std::min(h, y0 + tile); ++y)
                    for (int32_t x = x0; x < std::min(w, x0 + tile); ++x)
                        across[size_t(x) * size_t(h) + size_t(y)] = rowsOf[size_t(y)][x];
        auto column = [&](int32_t x, int32_t y) { return int32_t(across[size_t(x) * size_t(h) + size_t(y)]); };
        auto row = [&](int32_t y, int32_t x) { return int32_t(rowsOf[size_t(y)][x]); };
        std::vector<double> rows = LineOffsets(h, w, row);
        std::vector<double> columns = LineOffsets(w, h, column);
        // A pattern read on the axis whose lines step apart over their two halves is one turned
        // a little off it (a degree or less: its lines drift a few pixels over the frame): it is
        // looked for along turned lines too, and taken there when they spread clearly more than
        // the axis's.
        const bool rowsApart = !rows.empty() && HalvesAgreement(h, w, row) < kHalvesAgreement;
        const bool columnsApart = !columns.empty() && HalvesAgreement(w, h, column) < kHalvesAgreement;
        // Lines off the axes: a pattern along the rows (columns) not seen on them may run along
        // lines turned a few degrees.
        TurnedPattern turnedRows, turnedColumns;
        double down = 0.0, right = 0.0;
        if (rows.empty() || columns.empty() || rowsApart || columnsApart)
            SquaredSteps(rowsOf, w, h, &down, &right);
        if (rows.empty() || rowsApart) {
            // the rows side by side, for the turned search's reads of whole lines (made only where
            // the search goes on past its first test)
            std::vector<unsigned char> frame;
            auto rowLines = [&]() {
                frame.resize(size_t(w) * size_t(h) + kFlatPadding);
                for (int32_t y = 0; y < h; ++y)
                    std::memcpy(frame.data() + size_t(y) * size_t(w), rowsOf[size_t(y)], size_t(w));
                return static_cast<const unsigned char *>(frame.data());
            };
            turnedRows = FindTurnedPattern(h, w, down, right, row, rowLines, rowsApart);
        }
        if (columns.empty() || columnsApart)
            turnedColumns = FindTurnedPattern(w, h, right, down, column,
                                              [&]() { return static_cast<const unsigned char *>(across.data()); },
                                              columnsApart);
        if (!turnedRows.offsets.empty())
            rows.clear();
        if (!turnedColumns.offsets.empty())
            columns.clear();
        if (rows.empty() && columns.empty() && turnedRows.offsets.empty() && turnedColumns.offsets.empty())
            return;
        ImagePtr out = CopyBand0(m_image);
        VpaPtr outVpa(out);
        CImageVPA<unsigned char> o(outVpa, 0);
        // Each pixel less the offsets of its lines, in this order; an offset not found is not
        // taken (less 0.0 is the same value). Within 0 to 255 the value plus a half is positive:
        // its floor the truncation.
        // The turned lines' offsets of a row read first, four at a time.
        const bool alongRows = !turnedRows.offsets.empty(), alongColumns = !turnedColumns.offsets.empty();
        std::vector<double> rowTurned(alongRows ? size_t(w) : 0), columnTurned(alongColumns ? size_t(w) : 0);
        // a row's pixels, written at once where the copy's pixels lie side by side
        std::vector<unsigned char> done(static_cast<size_t>(w));
        const bool avx2 = filters::Avx2Active();
        bool sideBySide = true;
        for (int32_t x = 0; x < w; ++x)
            sideBySide = sideBySide && o.GetPixelPtr(x, 0) == o.GetPixelPtr(0, 0) + x;
        for (int32_t y = 0; y < h; ++y) {
            const unsigned char *in = rowsOf[size_t(y)];
            unsigned char *row = o.GetRowPtr(y);
            const double rowOffset = rows.empty() ? 0.0 : rows[size_t(y)];
            if (alongRows)
                TurnedOffsets(turnedRows, y, 0, 0, 1, w, rowTurned.data());
            if (alongColumns)
                TurnedOffsets(turnedColumns, 0, 1, y, 0, w, columnTurned.data());
            if (avx2)
                RemoveOffsetsAvx2(in, w, rowOffset, columns.empty() ? nullptr : columns.data(),
                                  alongRows ? rowTurned.data() : nullptr, alongColumns ? columnTurned.data() : nullptr,
                                  done.data());
            else
                for (int32_t x = 0; x < w; ++x) {
                    double v = in[x] - rowOffset;
                    if (!columns.empty())
                        v -= columns[size_t(x)];
                    if (alongRows)
                        v -= rowTurned[size_t(x)];
                    if (alongColumns)
                        v -= columnTurned[size_t(x)];
                    done[size_t(x)] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : int32_t(v + 0.5)));
                }
            if (sideBySide)
                std::memcpy(row, done.data(), size_t(w));
            else
                for (int32_t x = 0; x < w; ++x)
                    o.PutPixel(x, row, done[size_t(x)]);
        }
        m_image = outVpa;
        m_removed = true;
        // In a saturated light, the turned lines whose offsets read for the marks stand off those
        // taken out here by kMarksStep and more: kept for LevelForMarks (the hole's and glass's
        // search and the edge's blur read this frame as it is). Each line's offset as the marks
        // take it: the second reading's where it stands that far off the first, else the first.
        auto marks = std::make_shared<Marks>();
        bool any = false;
        TurnedPattern *const turned[2] = {&turnedRows, &turnedColumns};
        for (int32_t k = 0; k < 2; ++k) {
            TurnedPattern &p = *turned[k];
            marks->turn[k] = p.turn;
            marks->first[k] = p.first;
            if (p.clipped.size() == p.offsets.size() && !p.offsets.empty()) {
                // lines a to b reach u in (a - 1, b + 1), the first and last lines all the frame
                // before and after them; runs of lines apart kMarksGap lines or fewer from each
                // other read as one
                const int32_t n = int32_t(p.offsets.size());
                int32_t a = -1, b = -1;
                auto close = [&]() {
                    marks->apart[k].emplace_back(a == 0 ? -1e9 : a - 1.0, b + 1 == n ? 1e9 : b + 1.0);
                    any = true;
                };
                for (int32_t l = 0; l < n; ++l)
                    if (std::fabs(p.clipped[size_t(l)] - p.offsets[size_t(l)]) >= kMarksStep) {
                        p.offsets[size_t(l)] = p.clipped[size_t(l)];
                        if (a >= 0 && l - b > kMarksGap + 1)
                            close();
                        if (a < 0 || l - b > kMarksGap + 1)
                            a = l;
                        b = l;
                    }
                if (a >= 0)
                    close();
            }
            marks->offsets[k] = std::move(p.offsets);
        }
        if (any) {
            marks->input = VpaPtr(image);
            marks->rows = std::move(rows);
            marks->columns = std::move(columns);
            m_marks = marks;
        }
    } catch (int32_t) {
        m_image = VpaPtr(image);
        m_removed = false;
        m_marks.reset();
    }
}

namespace {
// RemoveOffsetsAvx2 where AVX2 is active, else the same pixel by pixel.
void RemoveOffsetsRow(bool avx2, const unsigned char *in, int32_t w, double rowOffset, const double *columns,
                      const double *rowTurned, const double *columnTurned, unsigned char *done)
{
    if (avx2) {
        RemoveOffsetsAvx2(in, w, rowOffset, columns, rowTurned, columnTurned, done);
        return;
    }
    for (int32_t x = 0; x < w; ++x) {
        double v = in[x] - rowOffset;
        if (columns)
            v -= columns[size_t(x)];
        if (rowTurned)
            v -= rowTurned[size_t(x)];
        if (columnTurned)
            v -= columnTurned[size_t(x)];
        done[size_t(x)] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : int32_t(v + 0.5)));
    }
}

} // namespace

void CRemoveSensorPattern::LevelForMarks(IImageVPA *frame) const
{
    if (!m_marks || !frame)
        return;
    try {
        const Marks &m = *m_marks;
        TurnedPattern turned[2];
        for (int32_t k = 0; k < 2; ++k) {
            turned[k].turn = m.turn[k];
            turned[k].first = m.first[k];
            turned[k].offsets = m.offsets[k];
        }
        int32_t w = 0, h = 0, iw = 0, ih = 0, tw = 0, th = 0;
        if (!EightBitOfSize(frame, 1, &w, &h) || !EightBitOfSize(m.input, 1, &iw, &ih) ||
            !EightBitOfSize(m_image, 1, &tw, &th) || w != iw || h != ih || w != tw || h != th)
            return;
        // (a frame other than m_image holds pixels set apart from it: each keeps what it stands off)
        const bool same = frame == static_cast<IImageVPA *>(m_image);
        CImageVPA<unsigned char> o(frame, 0), in(m.input, 0), taken(m_image, 0);
        const bool byRows = !m.offsets[0].empty(), byColumns = !m.offsets[1].empty();
        const bool avx2 = filters::Avx2Active();
        const size_t width = static_cast<size_t>(w);
        std::vector<double> rowTurned(width), columnTurned(width);
        std::vector<unsigned char> done(width);
        bool sideBySide = true;
        for (int32_t x = 0; x < w; ++x)
            sideBySide = sideBySide && o.GetPixelPtr(x, 0) == o.GetPixelPtr(0, 0) + x &&
                         taken.GetPixelPtr(x, 0) == taken.GetPixelPtr(0, 0) + x;
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (int32_t y = 0; y < h; ++y) {
            // the pixels of the row whose lines stand apart (a pixel either side)
            spans.clear();
            auto add = [&](double from, double to) {
                const double a = std::max(-1.0, std::min(double(w), std::floor(std::min(from, to)) - 1.0));
                const double b = std::max(-1.0, std::min(double(w), std::ceil(std::max(from, to)) + 1.0));
                const int32_t x0 = std::max(0, int32_t(a)), x1 = std::min(w - 1, int32_t(b));
                if (x0 <= x1)
                    spans.emplace_back(x0, x1);
            };
            for (const auto &reach : m.apart[0]) {
                // u = y - x turn - first
                const double at = y - m.first[0], turn = m.turn[0];
                if (turn == 0.0) {
                    if (at > reach.first && at < reach.second)
                        add(0, w - 1);
                } else
                    add((at - reach.second) / turn, (at - reach.first) / turn);
            }
            for (const auto &reach : m.apart[1]) {
                // u = x - y turn - first
                const double at = y * m.turn[1] + m.first[1];
                add(reach.first + at, reach.second + at);
            }
            if (spans.empty())
                continue;
            // (those that meet or overlap made one)
            std::sort(spans.begin(), spans.end());
            size_t count = 1;
            for (size_t k = 1; k < spans.size(); ++k)
                if (spans[k].first <= spans[count - 1].second + 1)
                    spans[count - 1].second = std::max(spans[count - 1].second, spans[k].second);
                else
                    spans[count++] = spans[k];
            const unsigned char *row = in.GetRowPtr(y), *before = taken.GetRowPtr(y);
            unsigned char *to = o.GetRowPtr(y);
            const double rowOffset = m.rows.empty() ? 0.0 : m.rows[size_t(y)];
            for (size_t k = 0; k < count; ++k) {
                const int32_t x0 = spans[k].first, n = spans[k].second - spans[k].first + 1;
                if (byRows)
                    TurnedOffsets(turned[0], y, 0, x0, 1, n, rowTurned.data());
                if (byColumns)
                    TurnedOffsets(turned[1], x0, 1, y, 0, n, columnTurned.data());
                RemoveOffsetsRow(avx2, row + x0, n, rowOffset, m.columns.empty() ? nullptr : m.columns.data() + x0,
                                 byRows ? rowTurned.data() : nullptr, byColumns ? columnTurned.data() : nullptr,
                                 done.data());
                if (same && sideBySide)
                    std::memcpy(to + x0, done.data(), size_t(n));
                else if (sideBySide)
                    for (int32_t j = 0; j < n; ++j) {
                        const int32_t v = int32_t(to[x0 + j]) + int32_t(done[size_t(j)]) - int32_t(before[x0 + j]);
                        to[x0 + j] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
                    }
                else
                    for (int32_t j = 0; j < n; ++j) {
                        const int32_t x = x0 + j;
                        const int32_t v = same ? int32_t(done[size_t(j)])
                                               : int32_t(o.GetPixel(x, y)) + int32_t(done[size_t(j)]) -
                                                     int32_t(taken.GetPixel(x, y));
                        o.PutPixel(x, y, static_cast<unsigned char>(std::max(0, std::min(255, v))));
                    }
            }
        }
    } catch (int32_t) {
    }
}

namespace {

// True when the frame shows the 8 x 8 blocks of a JPEG picture: the steps between neighbouring
// pixels across the blocks' borders are larger than those between the blocks' middle pixels
// (rows and columns alike).
bool ShowsJpegBlocks(CImageVPA<unsigned char> &in, int32_t w, int32_t h)
{
    const int32_t block = CRemoveHotPixels::kJpegBlock;
    if (w < 4 * block || h < 4 * block)
        return false;
    double border = 0.0, middle = 0.0;
    for (int32_t y = 1; y < h; ++y) {
        const unsigned char *row = in.GetRowPtr(y), *up = in.GetRowPtr(y - 1);
        for (int32_t x = block; x < w; x += block) {
            border += std::abs(int32_t(row[x]) - int32_t(row[x - 1]));
            middle += std::abs(int32_t(row[x - block / 2]) - int32_t(row[x - block / 2 - 1]));
        }
        if (y % block == 0)
            for (int32_t x = 0; x < w; ++x)
                border += std::abs(int32_t(row[x]) - int32_t(up[x]));
        else if (y % block == block / 2)
            for (int32_t x = 0; x < w; ++x)
                middle += std::abs(int32_t(row[x]) - int32_t(up[x]));
    }
    return border > CRemoveHotPixels::kJpegBorderGain * middle + double(w + h);
}

// The JPEG picture of a hot (dead) pixel: the block that holds it keeps only the coarse part of
// its cosine transform, and the pixel becomes a small spot spread over the block, with no trace
// in the blocks beside it. A spot that the lens drew runs on across a block's border; a spot
// whose peak lies on a block's border, the pixels across that border at the background (the
// block's median), and the stretch beside the spot's pixels across it as well (a core's edge
// that runs on across the border is no spot), a few pixels of the block above half its height,
// is the JPEG's image of one pixel: its pixels over a quarter of its height take the block's
// median. Only in a frame that shows the blocks.
void JpegSpots(CImageVPA<unsigned char> &in, int32_t w, int32_t h,
               std::vector<std::pair<std::pair<int32_t, int32_t>, unsigned char>> *found)
{
    if (!ShowsJpegBlocks(in, w, h))
        return;
    const int32_t block = CRemoveHotPixels::kJpegBlock, kSpotReach = CRemoveHotPixels::kJpegSpotReach;
    auto at = [&](int32_t x, int32_t y) { return int32_t(in.GetRowPtr(y)[x]); };
    std::vector<int32_t> pixels;
    for (int32_t by = block; by + 2 * block <= h; by += block)
        for (int32_t bx = block; bx + 2 * block <= w; bx += block) {
            // the block's median
            int32_t bg = -1;
            auto median = [&]() {
                if (bg >= 0)
                    return bg;
                pixels.clear();
                for (int32_t y = by; y < by + block; ++y)
                    for (int32_t x = bx; x < bx + block; ++x)
                        pixels.push_back(at(x, y));
                std::nth_element(pixels.begin(), pixels.begin() + std::ptrdiff_t(pixels.size() / 2), pixels.end());
                return bg = pixels[pixels.size() / 2];
            };
            for (int32_t y = by; y < by + block; ++y)
                for (int32_t x = bx; x < bx + block; ++x) {
                    const int32_t sx = x == bx ? -1 : (x == bx + block - 1 ? 1 : 0);
                    const int32_t sy = y == by ? -1 : (y == by + block - 1 ? 1 : 0);
                    if (sx == 0 && sy == 0)
                        continue; // not on the block's border
                    const int32_t v = at(x, y);
                    int32_t hi = -1, lo = 256;
                    for (int32_t j = -1; j <= 1; ++j)
                        for (int32_t i = -1; i <= 1; ++i)
                            if (i != 0 || j != 0)
                                hi = std::max(hi, at(x + i, y + j)), lo = std::min(lo, at(x + i, y + j));
                    const bool bright = v >= hi, dark = v <= lo;
                    if (!bright && !dark)
                        continue;
                    const int32_t sign = bright ? 1 : -1, height = sign * (v - median());
                    if (height < CRemoveHotPixels::kJpegSpotLeast)
                        continue;
                    // across the border: at the background
                    // (the pixels across each border the peak lies on, and the corner's)
                    auto off = [&](int32_t i, int32_t j) { return sign * (at(x + i, y + j) - bg) * 4 > height; };
                    // (the median of the pixels from (ax, ay) to (ex, ey), a stretch of one row or
                    // column beside the block, in the frame: the blocks read lie a block off its
                    // sides)
                    auto offAlong = [&](int32_t ax, int32_t ay, int32_t ex, int32_t ey) {
                        int32_t line[2 * kSpotReach + 1];
                        int32_t n = 0;
                        for (int32_t py = ay; py <= ey; ++py)
                            for (int32_t px = ax; px <= ex; ++px)
                                line[n++] = at(px, py);
                        std::nth_element(line, line + n / 2, line + n);
                        return sign * (line[n / 2] - bg) * 4 > height;
                    };
                    if ((sx != 0 && off(sx, 0)) || (sy != 0 && off(0, sy)) || (sx != 0 && sy != 0 && off(sx, sy)))
                        continue;
                    // and the stretch across that border beside the pixels the spot sets (within
                    // kJpegSpotReach of the peak along it) at the background too, by its median: a
                    // dark or light structure the lens drew (the core's edge) runs on across the
                    // border, and one pixel across may lie at the background by the noise alone
                    if ((sx != 0 && offAlong(x + sx, y - kSpotReach, x + sx, y + kSpotReach)) ||
                        (sy != 0 && offAlong(x - kSpotReach, y + sy, x + kSpotReach, y + sy)))
                        continue;
                    // small: a few pixels of the block over half its height
                    int32_t over = 0;
                    for (int32_t yy = by; yy < by + block; ++yy)
                        for (int32_t xx = bx; xx < bx + block; ++xx)
                            over += sign * (at(xx, yy) - bg) * 2 >= height;
                    if (over > CRemoveHotPixels::kJpegSpotPixels)
                        continue;
                    for (int32_t yy = by; yy < by + block; ++yy)
                        for (int32_t xx = bx; xx < bx + block; ++xx)
                            if (std::abs(xx - x) <= kSpotReach && std::abs(yy - y) <= kSpotReach && sign * (at(xx, yy) - bg) * 4 > height)
                                found->push_back({{xx, yy}, static_cast<unsigned char>(bg)});
                }
        }
}

} // namespace

CRemoveHotPixels::CRemoveHotPixels(IImageVPA *image)
{
    m_image = VpaPtr(image);
    try {
        int32_t w = 0, h = 0;
        if (!EightBitOfSize(image, 3, &w, &h))
            return;
        CImageVPA<unsigned char> in(image, 0);
        // the pixels to set, and the grey each takes
        std::vector<std::pair<std::pair<int32_t, int32_t>, unsigned char>> found;
        // (a pixel and its eight neighbours, as `at` gives them: a spot of its own, and the grey
        // it takes)
        auto spot = [](int32_t v, const int32_t n[8], unsigned char *grey) {
            const int32_t left = n[3], right = n[4];
            // most pixels are told by their row neighbours alone (of two hot pixels side by
            // side one of them stands over the other row neighbour)
            const bool bright = v - left > kStep || v - right > kStep;
            const bool dark = left - v > kStep || right - v > kStep;
            if (!bright && !dark)
                return false;
            // the two brightest and the two darkest neighbours: two hot pixels side by side
            // (or corner to corner) are no spot either
            int32_t hi1 = -1, hi2 = -1, lo1 = 256, lo2 = 256;
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t k = n[i];
                if (k > hi1)
                    hi2 = hi1, hi1 = k;
                else if (k > hi2)
                    hi2 = k;
                if (k < lo1)
                    lo2 = lo1, lo1 = k;
                else if (k < lo2)
                    lo2 = k;
            }
            // (the brightest neighbour more than kPairStep over the next is the other of two side
            // by side, though the noise may hold it within kStep of that one: the pixel takes the
            // next one's grey, not its partner's, which would leave the two a speck of two pixels)
            if (bright && v - hi2 > kStep)
                *grey = static_cast<unsigned char>(hi1 - hi2 > kPairStep ? hi2 : hi1);
            else if (dark && lo2 - v > kStep)
                *grey = static_cast<unsigned char>(lo2 - lo1 > kPairStep ? lo2 : lo1);
            else
                return false;
            return true;
        };
        // Three hot (dead) pixels in a corner, within one square of four and each beside both
        // others: each stands beside two such pixels, so none is a spot of its own, and none is
        // read again when no pixel beside it was set back. The three are the sensor's when every
        // pixel round them lies more than kStep below the dimmest of them (above the brightest);
        // a spot the lens drew spreads over the pixels round it. Read where a pixel is no spot of
        // its own (most pixels are told by their row neighbours before); the first of the three
        // so read adds all three, each taking the grey of its brightest (darkest) neighbour
        // outside them, and `cornered` keeps them (one of them may be a spot of its own too, a
        // pixel of the three far brighter than another).
        const int32_t offX[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, offY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        // (a flag a pixel, made with the first corner)
        std::vector<uint8_t> cornered;
        auto inCorner = [&cornered, w](int32_t x, int32_t y) { return !cornered.empty() && cornered[size_t(y) * w + x]; };
        // more than kStep over six of its neighbours at least, or under them
        auto sixBeyond = [](int32_t v, const int32_t n[8]) {
            int32_t below = 0, above = 0;
            for (int32_t i = 0; i < 8; ++i) {
                below += v - n[i] > kStep;
                above += n[i] - v > kStep;
            }
            return below >= 6 || above >= 6;
        };
        // (not inlined: the scan's loop over every pixel stays as tight as without it; it runs
        // on the few pixels that pass the row test and are no spot)
        auto corner = [&](CImageVPA<unsigned char> &img, int32_t x, int32_t y, int32_t v, const int32_t n[8],
                          std::vector<std::pair<std::pair<int32_t, int32_t>, unsigned char>> &to) __attribute__((noinline)) {
            // (over six of its neighbours, or under them: sixBeyond)
            int32_t below = 0;
            for (int32_t i = 0; i < 8; ++i)
                below += v - n[i] > kStep;
            const bool bright = below >= 6;
            // the two neighbours farthest towards the pixel's side
            int32_t a = -1, b = -1;
            for (int32_t i = 0; i < 8; ++i) {
                const auto over = [&](int32_t j) { return bright ? n[i] > n[j] : n[i] < n[j]; };
                if (a < 0 || over(a))
                    b = a, a = i;
                else if (b < 0 || over(b))
                    b = i;
            }
            const int32_t xs[3] = {x, x + offX[a], x + offX[b]}, ys[3] = {y, y + offY[a], y + offY[b]};
            const int32_t x0 = std::min({xs[0], xs[1], xs[2]}), y0 = std::min({ys[0], ys[1], ys[2]});
            if (std::max({xs[0], xs[1], xs[2]}) != x0 + 1 || std::max({ys[0], ys[1], ys[2]}) != y0 + 1)
                return false;
            if (x0 < 1 || y0 < 1 || x0 + 2 >= w || y0 + 2 >= h)
                return false;
            auto inside = [&](int32_t px, int32_t py) {
                for (int32_t k = 0; k < 3; ++k)
                    if (xs[k] == px && ys[k] == py)
                        return true;
                return false;
            };
            int32_t least = v;
            for (int32_t k = 0; k < 3; ++k)
                least = bright ? std::min(least, int32_t(img.GetPixel(xs[k], ys[k])))
                               : std::max(least, int32_t(img.GetPixel(xs[k], ys[k])));
            // the ring round the square (and the square's fourth pixel)
            int32_t ring = bright ? -1 : 256;
            for (int32_t py = y0 - 1; py <= y0 + 2; ++py)
                for (int32_t px = x0 - 1; px <= x0 + 2; ++px)
                    if (!inside(px, py))
                        ring = bright ? std::max(ring, int32_t(img.GetPixel(px, py)))
                                      : std::min(ring, int32_t(img.GetPixel(px, py)));
            if (bright ? least - ring <= kStep : ring - least <= kStep)
                return false;
            for (int32_t k = 0; k < 3; ++k) {
                int32_t grey = bright ? -1 : 256;
                for (int32_t i = 0; i < 8; ++i) {
                    const int32_t px = xs[k] + offX[i], py = ys[k] + offY[i];
                    if (!inside(px, py))
                        grey = bright ? std::max(grey, int32_t(img.GetPixel(px, py)))
                                      : std::min(grey, int32_t(img.GetPixel(px, py)));
                }
                to.push_back({{xs[k], ys[k]}, static_cast<unsigned char>(grey)});
                if (cornered.empty())
                    cornered.assign(size_t(w) * h, 0);
                cornered[size_t(ys[k]) * w + xs[k]] = 1;
            }
            return true;
        };
        // Two hot (dead) pixels side by side whose other neighbours the noise brought within kStep
        // of one of them: a pair whose six neighbours beside it (above, below and at its ends)
        // lie on average within a kPairSharpness-th of the pair's depth of the ground round them
        // (the pixels two off the pair, by their median), each within half that depth of it, the
        // pair more than kPairDepth beyond that ground and more than kPairNoise times the ground's
        // mean deviation from it (its noise). The lens draws no such step: every spot it draws
        // spreads over the pixels beside it by a third of its depth and more. Each of the two
        // takes the six's mean. Read where a pixel is no spot of its own or a corner; each of the
        // two reads itself.
        std::vector<int32_t> ground;
        auto pair = [&](int32_t x, int32_t y, int32_t v, const int32_t n[8]) __attribute__((noinline)) {
            // the partner: the neighbour farthest towards the pixel's side, beside it (not corner
            // to corner), the next neighbour more than kPairStep off the pixel
            const int32_t sides[4] = {1, 3, 4, 6};
            int32_t lo1 = 256, hi1 = -1, lo2 = 256, hi2 = -1, loAt = -1, hiAt = -1;
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t k = n[i];
                if (k < lo1)
                    lo2 = lo1, lo1 = k, loAt = i;
                else if (k < lo2)
                    lo2 = k;
                if (k > hi1)
                    hi2 = hi1, hi1 = k, hiAt = i;
                else if (k > hi2)
                    hi2 = k;
            }
            const bool bright = v - n[3] > kStep || v - n[4] > kStep;
            const int32_t sign = bright ? 1 : -1, at = bright ? hiAt : loAt;
            if (sign * (v - (bright ? hi2 : lo2)) <= kPairStep || std::find(sides, sides + 4, at) == sides + 4)
                return false;
            const int32_t qx = x + offX[at], qy = y + offY[at];
            // (what the tests below imply, read first as it is cheap: the partner's own three
            // pixels beside it, other than the pixel, more than half kPairDepth off it)
            {
                const int32_t q = n[at], dx = qx - x, dy = qy - y;
                const int32_t bx[3] = {qx + dx, qx + dy, qx - dy}, by[3] = {qy + dy, qy + dx, qy - dx};
                for (int32_t k = 0; k < 3; ++k)
                    if (bx[k] < 0 || by[k] < 0 || bx[k] >= w || by[k] >= h ||
                        2 * sign * (q - int32_t(in.GetRowPtr(by[k])[bx[k]])) <= kPairDepth)
                        return false;
            }
            // the box two pixels round the pair
            const int32_t x0 = std::min(x, qx) - 2, x1 = std::max(x, qx) + 2, y0 = std::min(y, qy) - 2, y1 = std::max(y, qy) + 2;
            if (x0 < 0 || y0 < 0 || x1 >= w || y1 >= h)
                return false;
            ground.clear();
            int32_t beside = 0, besideCount = 0, besideLo = 256, besideHi = -1;
            for (int32_t py = y0; py <= y1; ++py) {
                const unsigned char *r = in.GetRowPtr(py);
                for (int32_t px = x0; px <= x1; ++px) {
                    if (py == y0 || py == y1 || px == x0 || px == x1) {
                        ground.push_back(r[px]);
                        continue;
                    }
                    if ((px == x && py == y) || (px == qx && py == qy))
                        continue;
                    // beside the pair: not corner to corner with either
                    if (std::abs(px - x) + std::abs(py - y) == 1 || std::abs(px - qx) + std::abs(py - qy) == 1)
                        beside += r[px], ++besideCount, besideLo = std::min(besideLo, int32_t(r[px])),
                            besideHi = std::max(besideHi, int32_t(r[px]));
                }
            }
            std::nth_element(ground.begin(), ground.begin() + std::ptrdiff_t(ground.size() / 2), ground.end());
            const int32_t g = ground[ground.size() / 2];
            const int32_t depth = sign * (bright ? std::min(v, n[at]) - g : std::max(v, n[at]) - g);
            if (depth <= kPairDepth)
                return false;
            // and more than kPairNoise times the ground's mean deviation from its median: a pair
            // of the noise's own or of a ferrule's grain stands a few times that
            int32_t spread = 0;
            for (const int32_t k : ground)
                spread += std::abs(k - g);
            if (depth * int32_t(ground.size()) <= kPairNoise * spread)
                return false;
            if (std::abs(kPairSharpness * (beside - g * besideCount)) > depth * besideCount)
                return false;
            // and each of them within half that depth of the ground (an edge between two levels
            // averages out beside a pair on it)
            if (2 * std::max(g - besideLo, besideHi - g) > depth)
                return false;
            found.push_back({{x, y}, static_cast<unsigned char>((beside + besideCount / 2) / besideCount)});
            return true;
        };
        for (int32_t y = 1; y + 1 < h; ++y) {
            const unsigned char *up = in.GetRowPtr(y - 1), *row = in.GetRowPtr(y), *down = in.GetRowPtr(y + 1);
            for (int32_t x = 1; x + 1 < w; ++x) {
                const int32_t v = row[x], left = row[x - 1], right = row[x + 1];
                if (!(v - left > kStep || v - right > kStep || left - v > kStep || right - v > kStep))
                    continue;
                const int32_t n[8] = {up[x - 1], up[x], up[x + 1], left, right, down[x - 1], down[x], down[x + 1]};
                unsigned char grey = 0;
                if (spot(v, n, &grey)) {
                    if (!inCorner(x, y))
                        found.push_back({{x, y}, grey});
                } else if (!inCorner(x, y) && !(sixBeyond(v, n) && corner(in, x, y, v, n, found))) {
                    // (one of a pair stands more than kPairStep off three of its four sides at
                    // least, as `pair` reads it: told here first, the noise's pixels seldom are)
                    const int32_t s = v - left > kStep || v - right > kStep ? 1 : -1;
                    if ((s * (v - n[1]) > kPairStep) + (s * (v - n[3]) > kPairStep) + (s * (v - n[4]) > kPairStep) +
                            (s * (v - n[6]) > kPairStep) >= 3)
                        pair(x, y, v, n);
                }
            }
        }
        // a sensor has some hundreds of them; a frame full of such pixels is noise or texture,
        // left as it is
        if (double(found.size()) > kMostShare * double(w) * double(h))
            found.clear();
        const size_t single = found.size();
        JpegSpots(in, w, h, &found);
        if (found.empty())
            return;
        ImagePtr out = CopyBand0(m_image);
        VpaPtr outVpa(out);
        CImageVPA<unsigned char> o(outVpa, 0);
        for (const auto &f : found)
            o.PutPixel(f.first.first, f.first.second, f.second);
        // Three hot pixels in a cluster (a corner, a row of three): the middle one stood beside
        // two and was no spot of its own; with them set back it is, and it is read again on the
        // frame as set (before, it stayed, and the pre-filter spread it into a chip of 1 um in
        // zone A). So is a corner of three beside a pixel set back (four together, the fourth
        // corner to corner with the corner, stood in its ring).
        std::vector<std::pair<std::pair<int32_t, int32_t>, unsigned char>> again;
        for (size_t i = 0; i < single; ++i)
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t k = -1; k <= 1; ++k) {
                    const int32_t x = found[i].first.first + k, y = found[i].first.second + j;
                    if ((j == 0 && k == 0) || x < 1 || y < 1 || x + 1 >= w || y + 1 >= h)
                        continue;
                    const int32_t n[8] = {o.GetPixel(x - 1, y - 1), o.GetPixel(x, y - 1), o.GetPixel(x + 1, y - 1),
                                          o.GetPixel(x - 1, y),     o.GetPixel(x + 1, y), o.GetPixel(x - 1, y + 1),
                                          o.GetPixel(x, y + 1),     o.GetPixel(x + 1, y + 1)};
                    unsigned char grey = 0;
                    const int32_t v = o.GetPixel(x, y);
                    // (the middle one beside two of them: once)
                    if (spot(v, n, &grey)) {
                        if (!inCorner(x, y) && std::none_of(again.begin(), again.end(), [&](const std::pair<std::pair<int32_t, int32_t>, unsigned char> &a) {
                                return a.first.first == x && a.first.second == y;
                            }))
                            again.push_back({{x, y}, grey});
                    } else if (sixBeyond(v, n) && !inCorner(x, y)) {
                        // a corner of three beside a fourth set back, corner to corner with
                        // them: the fourth stood in the corner's ring
                        corner(o, x, y, v, n, again);
                    }
                }
        for (const auto &f : again)
            o.PutPixel(f.first.first, f.first.second, f.second);
        m_image = outVpa;
        m_removed = int32_t(single + again.size() + (found.size() > single ? 1 : 0));
    } catch (int32_t) {
        m_image = VpaPtr(image);
        m_removed = 0;
    }
}

namespace {

// A patch of pixels clipped at the top grey within the levelled rim (`clipped`: their offsets
// y * w + x, each once) holds what lies over the top, which the levelling cannot read: a light
// chip over a halo's bright ring comes out by the halo's height under what it is, its middle a
// few levels over the cladding between its unclipped sides (where the patch reaches the ring at
// which the halo alone comes to the top, at the cladding's level). A patch whose border (its
// 4-neighbours within the band, `inBand`, levelled) lies more than kClippedPatchOver over the
// cladding's `level` in its median is raised wherever it lies under its border's level at
// `share` (0.5: the median): the chip's unclipped sides, the border's upper part, read the
// chip's level, its blurred outline the lower part. A patch bordered by the cladding (the halo's
// own clipped band, noise at the top) is left as levelled.
template <typename Image, typename InBand>
void RaiseClippedPatches(Image &o, int32_t w, int32_t h, const std::vector<int32_t> &clipped, double level,
                         double share, InBand inBand)
{
    constexpr double kClippedPatchOver = 10.0, kClippedTraceOver = 4.0;
    if (clipped.empty())
        return;
    std::vector<int32_t> sorted(clipped);
    std::sort(sorted.begin(), sorted.end());
    std::vector<char> done(sorted.size(), 0);
    std::vector<int32_t> patch, stack, part, piece;
    std::vector<unsigned char> border;
    const auto isClipped = [&](int32_t j) {
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), j);
        return it != sorted.end() && *it == j;
    };
    // The pixels of `members` (sorted) joined to members[start] by their four neighbours into
    // `pixels`, marked in `joined`, with their border's grey levels (the neighbours in the band
    // outside `members`, and, with `offClipped`, outside the clipped pixels too) in `border`.
    const auto grow = [&](const std::vector<int32_t> &members, std::vector<char> &joined, size_t start,
                          bool offClipped, std::vector<int32_t> &pixels) {
        pixels.clear();
        border.clear();
        stack.assign(1, members[start]);
        joined[start] = 1;
        while (!stack.empty()) {
            const int32_t i = stack.back();
            stack.pop_back();
            pixels.push_back(i);
            const int32_t x = i % w, y = i / w;
            const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int32_t n = 0; n < 4; ++n) {
                if (nx[n] < 0 || ny[n] < 0 || nx[n] >= w || ny[n] >= h)
                    continue;
                const int32_t j = ny[n] * w + nx[n];
                const auto it = std::lower_bound(members.begin(), members.end(), j);
                if (it != members.end() && *it == j) {
                    const size_t k = size_t(it - members.begin());
                    if (!joined[k])
                        joined[k] = 1, stack.push_back(j);
                } else if ((!offClipped || !isClipped(j)) && inBand(nx[n], ny[n])) {
                    border.push_back(static_cast<unsigned char>(o.GetPixel(nx[n], ny[n])));
                }
            }
        }
    };
    // Raises `pixels` to their border's level at `share` where the border's median lies over the
    // cladding by more than kClippedPatchOver; false where it does not.
    const auto raise = [&](const std::vector<int32_t> &pixels, std::vector<unsigned char> &edge) {
        if (edge.empty())
            return true;
        std::nth_element(edge.begin(), edge.begin() + std::ptrdiff_t(edge.size() / 2), edge.end());
        const unsigned char middle = edge[edge.size() / 2];
        if (middle <= level + kClippedPatchOver)
            return false;
        const size_t at = std::min(edge.size() - 1, size_t(share * double(edge.size())));
        std::nth_element(edge.begin(), edge.begin() + std::ptrdiff_t(at), edge.end());
        const unsigned char raised = edge[at];
        for (const int32_t i : pixels)
            if (o.GetPixel(i % w, i / w) < raised)
                o.PutPixel(i % w, i / w, raised);
        return true;
    };
    for (size_t s = 0; s < sorted.size(); ++s) {
        if (done[s])
            continue;
        grow(sorted, done, s, false, patch);
        if (raise(patch, border))
            continue;
        // A chip's patch that joins the halo's own clipped band (a halo that alone comes to the
        // top along a ring) is bordered mostly by the cladding there. Its pixels levelled over
        // the cladding lie off that ring, where only what lies over the halo clips: each piece of
        // them, bordered by its unclipped neighbours, is raised as a patch of its own.
        part.clear();
        for (const int32_t i : patch)
            if (double(o.GetPixel(i % w, i / w)) > level + kClippedTraceOver)
                part.push_back(i);
        if (part.empty())
            continue;
        std::sort(part.begin(), part.end());
        std::vector<char> partDone(part.size(), 0);
        for (size_t p = 0; p < part.size(); ++p) {
            if (partDone[p])
                continue;
            grow(part, partDone, p, true, piece);
            raise(piece, border);
        }
    }
}

} // namespace

CLevelGlassEdge::CLevelGlassEdge(IImageVPA *image, double gx, double gy, double R, double umPerPixel, double ovalCos,
                                 double ovalSin, double clippedShare)
{
    m_image = VpaPtr(image);
    try {
        if (!image || !(umPerPixel > 0.0))
            return;
        const double band = kRimUM / umPerPixel, step = 0.5, from = R - band, reference = from - 0.5 * band;
        if (!(reference > 0.0))
            return;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        CImageVPA<unsigned char> in(image, 0);
        const int32_t rings = int32_t((R + step - from) / step);
        const size_t sectors = size_t(kSectors);
        // per ring, the counts of its grey levels; the last one is the reference ring; and per
        // ring and sector of angle
        std::vector<std::array<int32_t, 256>> counts(static_cast<size_t>(rings) + 1);
        std::vector<std::array<int32_t, 256>> sectorCounts((static_cast<size_t>(rings) + 1) * sectors);
        for (auto &c : counts)
            c.fill(0);
        for (auto &c : sectorCounts)
            c.fill(0);
        const double reach = R + step, from2 = from * from;
        // the sector of twelve (30 degrees each, the first from the angle -pi) by comparisons:
        // within a quadrant by the tangents of 30 and 60 degrees
        static_assert(kSectors == 12, "sectors of 30 degrees");
        auto sectorOf = [&](int32_t x, int32_t y) {
            const double dx = x - gx, dy = y - gy, ax = std::fabs(dx), ay = std::fabs(dy);
            const size_t s = ay < 0.5773502691896258 * ax ? 0 : (ay < 1.7320508075688772 * ax ? 1 : 2);
            return dy >= 0.0 ? (dx >= 0.0 ? 6 + s : 11 - s) : (dx >= 0.0 ? 5 - s : s);
        };
        // an edge out of round: a pixel's ring by its distance from the edge (the radius less the
        // edge's second harmonic at its angle), the pixels visited that far beyond either way
        const double oval = std::hypot(ovalCos, ovalSin);
        auto along = [&](int32_t x, int32_t y, double r2) {
            const double dx = x - gx, dy = y - gy;
            return r2 > 0.0 ? std::sqrt(r2) - (ovalCos * (dx * dx - dy * dy) + ovalSin * 2.0 * dx * dy) / r2 : 0.0;
        };
        // (the reference ring's pixels go to the last counts)
        if (oval > 0.0) {
            ForEachRingPixel(w, h, gx, gy, std::max(0.0, reference - oval), reach + oval, [&](int32_t x, int32_t y, double r2) {
                const double r = along(x, y, r2);
                if (r < reference || r >= reach)
                    return;
                const unsigned char v = in.GetPixel(x, y);
                const size_t k = r < from ? size_t(rings) : std::min(size_t(rings - 1), size_t((r - from) / step));
                ++counts[k][v];
                ++sectorCounts[k * sectors + sectorOf(x, y)][v];
            });
        } else {
            ForEachRingPixel(w, h, gx, gy, reference, reach, [&](int32_t x, int32_t y, double r2) {
                if (r2 < from2) {
                    const unsigned char v = in.GetPixel(x, y);
                    ++counts[size_t(rings)][v];
                    ++sectorCounts[size_t(rings) * sectors + sectorOf(x, y)][v];
                    return;
                }
                const size_t k = std::min(size_t(rings - 1), size_t((std::sqrt(r2) - from) / step));
                const unsigned char v = in.GetPixel(x, y);
                ++counts[k][v];
                ++sectorCounts[k * sectors + sectorOf(x, y)][v];
            });
        }
        auto median = [](const std::array<int32_t, 256> &c, double *value) { return HistogramMedian(c, value); };
        double level = 0.0;
        if (!median(counts[size_t(rings)], &level))
            return;
        // The cladding over the glass inside the reference ring (from kInnerShare of its radius)
        // and on the band's first rings (its first kBandStartShare): an arc or a ring round the
        // core that runs along the reference ring draws its median and its sectors to the arc's
        // own level, and the band levelled against that is moved by the arc's depth and swung
        // opposite the arc's gap (a dark arc of 7 um at 44 um left the band 40 levels darker on
        // one side than the other), while over the wider glass inside such an arc is a small part.
        // Where the reference ring lies more than kReferenceOff off the glass inside, and the glass
        // on either side of it lies nearer each other than kSidesApart of that, the cladding is
        // read on the glass inside instead.
        // (A smear or a chip over the glass inside, or a wide halo, leaves the two sides apart:
        // the reference ring is kept.)
        double inside = 0.5 * (reference + from);
        const std::array<int32_t, 256> *referenceSectors = &sectorCounts[size_t(rings) * sectors];
        std::vector<std::array<int32_t, 256>> innerCounts(sectors + 1);
        // (per ring of the glass inside, kInnerRings of them from innerFrom out, per sector: read
        // only where the glass inside as a whole is refused, below)
        const size_t innerRings = size_t(kInnerRings);
        std::vector<std::array<int32_t, 256>> innerRingCounts;
        const double innerFrom = kInnerShare * reference;
        if (innerFrom > 0.0) {
            for (auto &c : innerCounts)
                c.fill(0);
            ForEachRingPixel(w, h, gx, gy, std::max(0.0, innerFrom - oval), reference + oval, [&](int32_t x, int32_t y, double r2) {
                const double r = oval > 0.0 ? along(x, y, r2) : std::sqrt(r2);
                if (r < innerFrom || r >= reference)
                    return;
                const unsigned char v = in.GetPixel(x, y);
                ++innerCounts[sectors][v];
                ++innerCounts[sectorOf(x, y)][v];
            });
            std::array<int32_t, 256> start;
            start.fill(0);
            const int32_t startRings = std::max(1, int32_t(kBandStartShare * rings));
            for (int32_t k = 0; k < startRings; ++k)
                for (int32_t v = 0; v < 256; ++v)
                    start[size_t(v)] += counts[size_t(k)][size_t(v)];
            double innerLevel = 0.0, startLevel = 0.0;
            if (median(innerCounts[sectors], &innerLevel) && median(start, &startLevel)) {
                const double off = std::fabs(level - innerLevel);
                // (Whole levels: sides a level apart may be one glass, split by the arc's skirt
                // inside or by noise; they are taken as near where the reference ring lies beyond
                // both of them, on the same side, by more than kReferenceOff: a faint dark arc
                // over that ring under noise read it 3 levels under the glass inside and 4 under
                // the band's start, and the band lowered by 4 read its width 0.7 um narrow. A halo
                // or a ramp puts the reference ring between the two sides.)
                const double apart = std::fabs(startLevel - innerLevel);
                const bool beyondBoth = (level - innerLevel) * (level - startLevel) > 0.0 &&
                                        std::fabs(level - startLevel) > kReferenceOff;
                if (off > kReferenceOff && (apart < kSidesApart * off || (beyondBoth && apart <= kSidesWholeLevel))) {
                    level = innerLevel;
                    referenceSectors = innerCounts.data();
                    // (its sectors' medians lie about where half their pixels lie inside)
                    inside = std::sqrt(0.5 * (innerFrom * innerFrom + reference * reference));
                } else if (std::fabs(level - startLevel) > kReferenceOff) {
                    // A wide ring across the reference ring reaches into the glass inside as well
                    // and draws that median too (a dark ring of 7.3 um, 56 levels, from 35 to 47.6
                    // um: the reference ring 179, the glass inside 186, the band's start 189, the
                    // glass 189), so that the two sides read apart. The glass inside is then read
                    // ring by ring, on the ring nearest the band's start, and the same test made
                    // on it.
                    // (not inlined: the levelling's loops over the band's pixels stay as tight as
                    // without it; it runs on the few faces whose reference ring stands off the band)
                    auto innerRing = [&]() __attribute__((noinline)) {
                        const double innerStep = (reference - innerFrom) / double(kInnerRings);
                        innerRingCounts.resize(innerRings * sectors);
                        for (auto &c : innerRingCounts)
                            c.fill(0);
                        ForEachRingPixel(w, h, gx, gy, std::max(0.0, innerFrom - oval), reference + oval,
                                         [&](int32_t x, int32_t y, double r2) {
                                             const double r = oval > 0.0 ? along(x, y, r2) : std::sqrt(r2);
                                             if (r < innerFrom || r >= reference)
                                                 return;
                                             const size_t k = std::min(innerRings - 1, size_t((r - innerFrom) / innerStep));
                                             ++innerRingCounts[k * sectors + sectorOf(x, y)][in.GetPixel(x, y)];
                                         });
                        size_t nearest = innerRings;
                        double nearestLevel = 0.0;
                        std::array<int32_t, 256> ringCounts;
                        for (size_t k = 0; k < innerRings; ++k) {
                            ringCounts.fill(0);
                            for (size_t j = 0; j < sectors; ++j)
                                for (int32_t v = 0; v < 256; ++v)
                                    ringCounts[size_t(v)] += innerRingCounts[k * sectors + j][size_t(v)];
                            double m = 0.0;
                            if (median(ringCounts, &m) &&
                                (nearest == innerRings || std::fabs(m - startLevel) < std::fabs(nearestLevel - startLevel)))
                                nearest = k, nearestLevel = m;
                        }
                        if (nearest == innerRings)
                            return;
                        const double ringOff = std::fabs(level - nearestLevel);
                        const double ringApart = std::fabs(startLevel - nearestLevel);
                        const bool ringBeyond = (level - nearestLevel) * (level - startLevel) > 0.0;
                        if (ringOff > kReferenceOff &&
                            (ringApart < kSidesApart * ringOff || (ringBeyond && ringApart <= kSidesWholeLevel))) {
                            level = nearestLevel;
                            referenceSectors = &innerRingCounts[nearest * sectors];
                            const double a = innerFrom + double(nearest) * innerStep, b = a + innerStep;
                            inside = std::sqrt(0.5 * (a * a + b * b));
                        }
                    };
                    innerRing();
                }
                // An arc along the reference ring over a part of its turn, its circle off the
                // glass's centre, lies over the ring's width on one side and inside it on the
                // other: it draws the sectors it lies on far more than the median (a dark arc of
                // 2.5 um at 44 um, 54 levels, 250 degrees: the median 188 where the glass inside
                // reads 189 and the band's start 190, the sectors 168 to 190). Their swing of 11
                // levels was read as a brightness ramp across the glass that neither side shows,
                // and the band levelled against it was swung from 175 to 202 round the rim (light
                // specks along the arc's outer side). The same test as for the median is made on
                // the swings, each as a plane at the reference ring: where the reference ring's
                // stands more than kReferenceOff off the glass inside's and the band's start's
                // lies nearer that than kSidesApart of it, the cladding's swing is read on the
                // glass inside. Its level stays the reference ring's, which the median's test
                // kept (with the glass inside's level taken as well, an oil smear over zone A,
                // whose swing of 1.8 levels passed the test, was missed). (A ramp swings all
                // three alike; a halo brighter on one side swings the band's start the most.)
                if (referenceSectors == &sectorCounts[size_t(rings) * sectors]) {
                    // (not inlined, as the ring by ring reading above)
                    auto swingInside = [&]() __attribute__((noinline)) {
                        std::vector<std::array<int32_t, 256>> startSectors(sectors);
                        for (size_t j = 0; j < sectors; ++j) {
                            startSectors[j].fill(0);
                            for (int32_t k = 0; k < startRings; ++k)
                                for (size_t v = 0; v < 256; ++v)
                                    startSectors[j][v] += sectorCounts[size_t(k) * sectors + j][v];
                        }
                        double refX = 0.0, refY = 0.0, innerX = 0.0, innerY = 0.0, startX = 0.0, startY = 0.0;
                        if (!RimSwing(referenceSectors, kSectors, level, &refX, &refY) ||
                            !RimSwing(innerCounts.data(), kSectors, innerLevel, &innerX, &innerY) ||
                            !RimSwing(startSectors.data(), kSectors, startLevel, &startX, &startY))
                            return;
                        const double innerRadius = std::sqrt(0.5 * (innerFrom * innerFrom + reference * reference));
                        const double startRadius = from + 0.5 * startRings * step;
                        const double toInner = inside / innerRadius, toStart = inside / startRadius;
                        const double swingOff = std::hypot(refX - innerX * toInner, refY - innerY * toInner);
                        const double swingApart = std::hypot(startX * toStart - innerX * toInner, startY * toStart - innerY * toInner);
                        if (swingOff > kReferenceOff && swingApart < kSidesApart * swingOff) {
                            referenceSectors = innerCounts.data();
                            inside = innerRadius;
                        }
                    };
                    swingInside();
                }
            }
        }
        // per ring its shift, and the shift's swing round the rim (a halo brighter on one side,
        // as a light a little off axis draws it): cosine and sine of the angle
        // less the swing of the cladding inside the band, grown with the radius as a plane's
        // (a brightness ramp across the glass swings every ring alike: it is no halo)
        std::vector<double> shift(static_cast<size_t>(rings), 0.0), swingX(shift.size(), 0.0), swingY(shift.size(), 0.0);
        double planeX = 0.0, planeY = 0.0;
        RimSwing(referenceSectors, kSectors, level, &planeX, &planeY);
        m_rampX = planeX / inside;
        m_rampY = planeY / inside;
        // A ring whose light is clipped at the top grey over a sector or more (a bright halo's
        // brightest side): its median and its swing are read from the sectors below the top,
        // which a clipped pixel cannot move (the median of a sector under half clipped is its
        // own). Each pixel is then moved by what the ring's level and swing give at its angle
        // held at the top (`topLevel`: the ring's level so read, `topX`, `topY` its swing; NaN
        // where no sector is clipped): a clipped pixel comes to the cladding's level, not below
        // it by what the halo rises over the top.
        std::vector<double> topLevel(shift.size(), std::nan("")), topX(shift.size(), 0.0), topY(shift.size(), 0.0);
        bool any = false;
        for (int32_t k = 0; k < rings; ++k) {
            double m = level;
            if (median(counts[size_t(k)], &m))
                shift[size_t(k)] = m - level;
            bool clipped = false;
            for (size_t j = 0; j < sectors && !clipped; ++j) {
                double sm = 0.0;
                clipped = HistogramMedian(sectorCounts[size_t(k) * sectors + j], &sm) && sm >= 255.0;
            }
            double offset = 0.0;
            if (clipped && RimSwing(&sectorCounts[size_t(k) * sectors], kSectors, m, &swingX[size_t(k)],
                                    &swingY[size_t(k)], &offset)) {
                shift[size_t(k)] = m + offset - level;
                topLevel[size_t(k)] = m + offset;
                topX[size_t(k)] = swingX[size_t(k)];
                topY[size_t(k)] = swingY[size_t(k)];
            } else {
                RimSwing(&sectorCounts[size_t(k) * sectors], kSectors, m, &swingX[size_t(k)], &swingY[size_t(k)]);
            }
            const double grown = (from + (k + 0.5) * step) / inside;
            swingX[size_t(k)] -= planeX * grown;
            swingY[size_t(k)] -= planeY * grown;
            // a ring a level or less off the cladding is left as it is, and so is a swing of a
            // level or less
            if (std::fabs(shift[size_t(k)]) <= 1.0)
                shift[size_t(k)] = 0.0;
            if (std::hypot(swingX[size_t(k)], swingY[size_t(k)]) <= 1.0)
                swingX[size_t(k)] = swingY[size_t(k)] = 0.0;
            any = any || shift[size_t(k)] != 0.0 || swingX[size_t(k)] != 0.0;
        }
        if (!any)
            return;
        ImagePtr out = CopyBand0(m_image);
        VpaPtr outVpa(out);
        CImageVPA<unsigned char> o(outVpa, 0);
        std::vector<int32_t> clippedPixels;
        ForEachRingPixel(w, h, gx, gy, std::max(0.0, from - oval), reach + oval, [&](int32_t x, int32_t y, double r2) {
            const double r = std::sqrt(r2), e = oval > 0.0 ? along(x, y, r2) : r;
            if (oval > 0.0 && (e < from || e >= reach))
                return;
            const size_t k = std::min(size_t(rings - 1), size_t((e - from) / step));
            double off = shift[k];
            if (swingX[k] != 0.0 || swingY[k] != 0.0)
                off += (swingX[k] * (x - gx) + swingY[k] * (y - gy)) / r;
            if (topLevel[k] == topLevel[k]) {
                const double expected = topLevel[k] + (topX[k] * (x - gx) + topY[k] * (y - gy)) / r;
                if (expected > 255.0)
                    off -= expected - 255.0;
            }
            const unsigned char grey = in.GetPixel(x, y);
            if (grey == 255)
                clippedPixels.push_back(y * w + x);
            const double v = grey - off;
            o.PutPixel(x, y, static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : std::floor(v + 0.5))));
        });
        RaiseClippedPatches(o, w, h, clippedPixels, level, clippedShare, [&](int32_t x, int32_t y) {
            const double dx = x - gx, dy = y - gy, r2 = dx * dx + dy * dy;
            const double e = oval > 0.0 ? along(x, y, r2) : std::sqrt(r2);
            return e >= from && e < reach;
        });
        m_image = outVpa;
    } catch (int32_t) {
        m_image = VpaPtr(image);
    }
}
