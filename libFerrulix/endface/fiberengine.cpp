#include "endface/fiberengine.h"

#include "endface/engineproperties_p.h"
#include "endface/edgeblur.h"
#include "endface/findglass.h"
#include "endface/holefinders.h"
#include "endface/ringpixels.h"
#include "image/imagemath.h"
#include "endface/imagepreparation.h"
#include "image/imagevpa.h"
#include "profiles/nominaldimensions.h"
#include "geometry/polygon.h"
#include "defects/masks.h"
#include "defects/particles.h"
#include "runtime/productid.h"
#include "runtime/propertybag.h"
#include "runtime/registry.h"
#include "defects/combineparticles.h"
#include "defects/scratches.h"
#include "runtime/ctime.h"
#include "defects/packaging.h"
#include "profiles/rawresult.h"
#include "defects/sensitivity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace inspect;

namespace {

// A particle stands out of the image's noise by this many times its standard deviation: over
// many noisy faces no speck of noise does (at 4 a few of 40 clean single-mode faces at sigma 8
// to 10 failed the core zone).
constexpr double kNoiseMargin = 5.0;
// The ramp across the glass, levels from its centre to its edge, over which the light particles'
// area opening is made of the image less the ramp.
constexpr double kRampOpened = 6.0;

// Two readings of the glass's edge whose centres lie within this many pixels of each other read
// the same circle.
constexpr double kReadingsApart = 1.0;

// A particle's own piece off the rim's band reaches more than this (pixels) beyond the band, and
// its pixels on the band lie within this of that piece (DropRimArcs).
constexpr double kRimArcReach = 3.5;

} // namespace

// Clears the particles that lie wholly on the rim of the glass, in the band of 2.5 pixels either
// side of its edge: the edge of the cladding blurred into a dark epoxy ring is no chip. A particle
// that reaches further in or out keeps its pixels off the band, and on the band those within
// kRimArcReach of its own pieces off it (those that reach more than kRimArcReach beyond the
// band; a particle without one keeps every pixel). Where the rim's levelling leaves the edge's
// skirt over the contrast along an arc (the sectors of a wide epoxy ring beside an off-centre
// bore, left out of the ring's swing as a chip's), the arc runs along the band with dips a pixel
// or two beyond it, and a pit 1 to 2 um inside the edge joined it: one particle 30 px along the
// rim, read by its length (a pit of 3.7 um read 15.2 um, in zone B). A chip that bites the edge
// keeps its pixels on the band: its outline there lies within the band's width of its outline
// inside it. An edge out of round (its radius's second harmonic with the angle, pixels) is
// followed.
void DropRimArcs(IBitmap *light, double gx, double gy, double R, double ovalCos, double ovalSin)
{
    int32_t w = 0, h = 0;
    light->get_Width(&w);
    light->get_Height(&h);
    // (an edge out of round: a pixel's distance from the edge, its radius less the edge's second
    // harmonic at its angle)
    const double oval = std::hypot(ovalCos, ovalSin);
    auto radius = [&](int32_t x, int32_t y) {
        const double d = FastHypot(x - gx, y - gy);
        if (oval == 0.0 || !(d > 0.0))
            return d;
        const double dx = x - gx, dy = y - gy;
        return d - (ovalCos * (dx * dx - dy * dy) + ovalSin * 2.0 * dx * dy) / (d * d);
    };
    const double inner = R - 2.5, outer = R + 2.5 + oval;
    const int32_t top = std::max(0, int32_t(gy - outer) - 1), bottom = std::min(h - 1, int32_t(gy + outer) + 1);
    const int32_t left = std::max(0, int32_t(gx - outer) - 1), right = std::min(w - 1, int32_t(gx + outer) + 1);
    if (top > bottom || left > right)
        return;
    const int32_t bw = right - left + 1;
    std::vector<uint8_t> seen(size_t(bw) * (bottom - top + 1), 0);
    std::vector<std::pair<int32_t, int32_t>> blob, stack;
    // The bits are read straight from the rows (most significant bit first); clear bytes are
    // passed over whole.
    auto bitAt = [light](int32_t x, int32_t y) {
        return (light->GetRowPtrFast(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
    };
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *row = light->GetRowPtrFast(y);
        for (int32_t x = left; x <= right; ++x) {
            if ((x & 7) == 0 && x + 7 <= right && row[x >> 3] == 0) {
                x += 7;
                continue;
            }
            if (!(row[x >> 3] & (0x80 >> (x & 7))) || seen[size_t(y - top) * bw + (x - left)])
                continue;
            const double d0 = radius(x, y);
            if (d0 < inner || d0 > R + 2.5)
                continue; // a particle off the rim: left to the search
            // the 8-connected particle, followed as far as it goes
            blob.clear();
            stack.assign(1, {x, y});
            seen[size_t(y - top) * bw + (x - left)] = 1;
            bool rimOnly = true;
            while (!stack.empty()) {
                const std::pair<int32_t, int32_t> p = stack.back();
                stack.pop_back();
                blob.push_back(p);
                const double d = radius(p.first, p.second);
                if (d < inner || d > R + 2.5)
                    rimOnly = false;
                for (int32_t j = -1; j <= 1; ++j)
                    for (int32_t i = -1; i <= 1; ++i) {
                        const int32_t u = p.first + i, v = p.second + j;
                        if (u < 0 || v < 0 || u >= w || v >= h)
                            continue;
                        if (!bitAt(u, v))
                            continue;
                        if (u < left || u > right || v < top || v > bottom) {
                            rimOnly = false; // cannot happen for the band; kept safe
                            continue;
                        }
                        uint8_t &mark = seen[size_t(v - top) * bw + (u - left)];
                        if (!mark) {
                            mark = 1;
                            stack.push_back({u, v});
                        }
                    }
            }
            if (rimOnly) {
                for (const auto &p : blob)
                    light->put_Bit(p.first, p.second, 0);
                continue;
            }
            // The particle's own pixels off the band: its pieces there (8-connected) that reach
            // more than kRimArcReach further in or out than the band; the arc's own dips off the
            // band are no such piece. Without one the particle keeps every pixel.
            int32_t x0 = blob.front().first, x1 = x0, y0 = blob.front().second, y1 = y0;
            for (const auto &p : blob) {
                x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
                y0 = std::min(y0, p.second), y1 = std::max(y1, p.second);
            }
            const int32_t reach = int32_t(kRimArcReach);
            const int32_t gw = x1 - x0 + 1 + 2 * reach, gh = y1 - y0 + 1 + 2 * reach;
            // 0 none, 1 on the band, 2 off it, 3 off it in a piece of the particle's own, 5 in
            // another piece (4 while a piece is followed); then 6 on the band near the own pieces,
            // 7 joined to them
            std::vector<uint8_t> grid(size_t(gw) * gh, 0);
            auto cell = [&](int32_t x, int32_t y) -> uint8_t & { return grid[size_t(y - y0 + reach) * gw + (x - x0 + reach)]; };
            for (const auto &p : blob) {
                const double d = radius(p.first, p.second);
                cell(p.first, p.second) = d < inner || d > R + 2.5 ? 2 : 1;
            }
            bool own = false;
            std::vector<std::pair<int32_t, int32_t>> piece;
            for (const auto &start : blob) {
                if (cell(start.first, start.second) != 2)
                    continue;
                piece.assign(1, start);
                cell(start.first, start.second) = 4;
                bool deep = false;
                for (size_t k = 0; k < piece.size(); ++k) {
                    const std::pair<int32_t, int32_t> p = piece[k];
                    const double d = radius(p.first, p.second);
                    deep = deep || d < inner - kRimArcReach || d > R + 2.5 + kRimArcReach;
                    for (int32_t j = -1; j <= 1; ++j)
                        for (int32_t i = -1; i <= 1; ++i) {
                            uint8_t &c = cell(p.first + i, p.second + j);
                            if (c == 2) {
                                c = 4;
                                piece.push_back({p.first + i, p.second + j});
                            }
                        }
                }
                for (const auto &p : piece)
                    cell(p.first, p.second) = deep ? 3 : 5;
                own = own || deep;
            }
            if (!own)
                continue;
            // its pixels on the band further than kRimArcReach from every pixel of those pieces
            // are the arc's, and so are the arc's dips they then leave apart from them
            for (const auto &p : blob) {
                uint8_t &c = cell(p.first, p.second);
                if (c != 1)
                    continue;
                bool near = false;
                for (int32_t j = -reach; j <= reach && !near; ++j)
                    for (int32_t i = -reach; i <= reach && !near; ++i)
                        near = i * i + j * j <= kRimArcReach * kRimArcReach && cell(p.first + i, p.second + j) == 3;
                c = near ? 6 : 0;
            }
            stack.clear();
            for (const auto &p : blob)
                if (cell(p.first, p.second) == 3) {
                    cell(p.first, p.second) = 7;
                    stack.push_back(p);
                }
            while (!stack.empty()) {
                const std::pair<int32_t, int32_t> p = stack.back();
                stack.pop_back();
                for (int32_t j = -1; j <= 1; ++j)
                    for (int32_t i = -1; i <= 1; ++i) {
                        uint8_t &c = cell(p.first + i, p.second + j);
                        if (c == 3 || c == 5 || c == 6) {
                            c = 7;
                            stack.push_back({p.first + i, p.second + j});
                        }
                    }
            }
            for (const auto &p : blob)
                if (cell(p.first, p.second) != 7)
                    light->put_Bit(p.first, p.second, 0);
        }
    }
}

namespace {

// The standard deviation of Gaussian noise whose steps between pixels three apart have the
// histogram `counts` (`total` steps): their median over 0.954, the integer steps read as spread
// evenly over half a level either side so that the measure does not jump from level to level.
double StepSigma(const int64_t (&counts)[256], int64_t total)
{
    if (total == 0)
        return 0.0;
    int64_t seen = 0;
    for (int32_t v = 0; v < 256; ++v) {
        // the step v covers [v - 0.5, v + 0.5], the step 0 only [0, 0.5]
        const double from = v == 0 ? 0.0 : v - 0.5, width = v == 0 ? 0.5 : 1.0;
        if (2 * (seen + counts[v]) >= total) {
            const double median = from + width * (0.5 * total - seen) / double(std::max<int64_t>(counts[v], 1));
            return median / 0.954;
        }
        seen += counts[v];
    }
    return 0.0;
}

// The noise of the image the particles are looked for on (standard deviation, grey levels), over
// the cladding from 4 pixels beyond the core's edge to 0.9 of its radius: the median step between
// pixels three apart in a row (the pre-filter's 3 x 3 smoothing couples nearer ones, and for
// Gaussian noise of sigma s the median step is 0.954 s), the integer steps read as spread evenly
// over half a level either side so that the measure does not jump from level to level.
double CladdingNoise(IImageVPA *image, double gx, double gy, double R, double r)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    const int32_t lag = 3;
    const double inner = r + 4.0, outer = 0.9 * R;
    int64_t counts[256] = {};
    int64_t total = 0;
    const int32_t top = std::max(0, int32_t(std::ceil(gy - outer))), bottom = std::min(h - 1, int32_t(gy + outer));
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *row = pixels.GetRowPtr(y);
        const double dy = y - gy;
        const double half = std::sqrt(std::max(0.0, outer * outer - dy * dy));
        const int32_t left = std::max(0, int32_t(std::ceil(gx - half))), right = std::min(w - 1 - lag, int32_t(gx + half) - lag);
        for (int32_t x = left; x <= right; ++x) {
            const double dx = x - gx;
            if (dx * dx + dy * dy < inner * inner && (dx + lag) * (dx + lag) + dy * dy < inner * inner)
                continue;
            ++counts[std::abs(int32_t(row[x + lag]) - int32_t(row[x]))];
            ++total;
        }
    }
    return StepSigma(counts, total);
}

// The ferrule's own noise and texture on the image the particles are looked for on (standard
// deviation, grey levels), read as the cladding's is (the median step between pixels three apart
// in a row), over the whole frame beyond the hole: from kLitFerruleFrom of the glass's radius past
// the hole's edge (or the glass's, whichever is further out), both pixels of a step there. A
// textured ferrule's grains are no dirt; a particle there stands out of them as one on the glass
// stands out of the glass's noise.
double FerruleNoise(IImageVPA *image, double hx, double hy, double hr, double R)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    const int32_t lag = 3;
    const double inner = std::max(hr, R) + CInspectFiber2::kLitFerruleFrom * R, inner2 = inner * inner;
    int64_t counts[256] = {};
    int64_t total = 0;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = pixels.GetRowPtr(y);
        const double dy = y - hy;
        // the columns of the row inside the inner disc: a step is read where neither pixel is
        const double half = dy * dy < inner2 ? std::sqrt(inner2 - dy * dy) : -1.0;
        const int32_t holeLeft = half < 0.0 ? w : int32_t(std::floor(hx - half)),
                      holeRight = half < 0.0 ? w : int32_t(std::ceil(hx + half));
        for (int32_t x = 0; x + lag < w; ++x) {
            if (x + lag >= holeLeft && x <= holeRight)
                continue;
            ++counts[std::abs(int32_t(row[x + lag]) - int32_t(row[x]))];
            ++total;
        }
    }
    return StepSigma(counts, total);
}

// The widest square (pixels) a ferrule's texture is averaged over before a particle on it must
// stand out of it: 6.5 um at the probe's 0.5 um a pixel, under the 10 um the contact zone's
// tightest table limits.
constexpr int32_t kMostTextureWidth = 13;
// The square the ferrule's level about a particle is read over (pixels: 32 um), and the blobs
// told from the texture by their size alone: their area that of a disc half that square's width
// (the texture's grains join into blobs of a tenth of that across).
constexpr int32_t kTextureLevelWidth = 65;

// A ferrule whose own texture is as dark as the ferrule's contrast (its noise, read as the
// glass's, over kNoiseMargin times it) shows its grains as particles by the hundred, and chains
// of them as particles of 10 um and more. There a blob found at the contrast is a particle only
// where it stands out of the texture at the scale the texture averages out at: the mean of a
// square of k x k pixels about one of its pixels lies under that of the ferrule around it (the
// square of kTextureLevelWidth) by more than kNoiseMargin times the spread of such dips over the
// ferrule (their median deviation from their median, squares k apart), k the least odd width
// from 3 at which that margin is within the contrast (at most kMostTextureWidth). A blob of a
// disc's area half kTextureLevelWidth across stands by its size. The other blobs are cleared.
// A ferrule of sensor noise alone is left as it is.
void DropFerruleTexture(IImageVPA *image, double hx, double hy, double hr, double R, double contrast, IBitmap *ferrule)
{
    if (!image || !ferrule || !(kNoiseMargin * FerruleNoise(image, hx, hy, hr, R) > contrast))
        return;
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    // sums over the frame from its corner, a row and a column of zeros first
    std::vector<double> sums(size_t(w + 1) * size_t(h + 1), 0.0);
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = pixels.GetRowPtr(y);
        double run = 0.0;
        for (int32_t x = 0; x < w; ++x) {
            run += row[x];
            sums[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)] = sums[size_t(y) * size_t(w + 1) + size_t(x + 1)] + run;
        }
    }
    // (a square the frame's edge cuts is moved inside it whole: its mean as noisy as any other's)
    auto mean = [&](int32_t x, int32_t y, int32_t k) {
        const int32_t q = k / 2;
        const int32_t x0 = std::max(0, std::min(w - k, x - q)), y0 = std::max(0, std::min(h - k, y - q));
        const int32_t x1 = std::min(w, x0 + k), y1 = std::min(h, y0 + k);
        const double sum = sums[size_t(y1) * size_t(w + 1) + size_t(x1)] - sums[size_t(y0) * size_t(w + 1) + size_t(x1)] -
                           sums[size_t(y1) * size_t(w + 1) + size_t(x0)] + sums[size_t(y0) * size_t(w + 1) + size_t(x0)];
        return sum / double((x1 - x0) * (y1 - y0));
    };
    const double inner = std::max(hr, R) + CInspectFiber2::kLitFerruleFrom * R;
    int32_t k = 3;
    double spread = 0.0;
    std::vector<float> steps;
    // how far the mean of a square of k x k pixels lies under that of the ferrule around it
    auto dip = [&](int32_t x, int32_t y, int32_t k) { return mean(x, y, kTextureLevelWidth) - mean(x, y, k); };
    double middle = 0.0;
    for (; k <= kMostTextureWidth; k += 2) {
        // the dips' spread over the ferrule, squares k apart beyond the inner disc: their median
        // deviation from their median over 0.6745 (robust to the few particles among them)
        steps.clear();
        for (int32_t y = k / 2; y < h; y += k)
            for (int32_t x = k / 2; x < w; x += k) {
                const double dx = x - hx, dy = y - hy;
                if (dx * dx + dy * dy >= (inner + k) * (inner + k))
                    steps.push_back(float(dip(x, y, k)));
            }
        if (steps.size() < 16)
            return;
        const size_t half = steps.size() / 2;
        std::nth_element(steps.begin(), steps.begin() + half, steps.end());
        middle = steps[half];
        for (float &v : steps)
            v = std::fabs(v - middle);
        std::nth_element(steps.begin(), steps.begin() + half, steps.end());
        spread = steps[half] / 0.6745;
        if (!(kNoiseMargin * spread > contrast))
            break;
    }
    k = std::min(k, kMostTextureWidth);
    defects::BlobsPtr blobs(static_cast<IUnknown *>(ferrule));
    Check(blobs->Create());
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    BitmapProcessPtr own = NewBitmap(w, h, true);
    std::vector<int32_t> texture;
    for (int32_t i = 0; i < n; ++i) {
        SBinaryMeasurements b;
        b.size = 168;
        Check(blobs->get_BinaryMeasurements(i, &b));
        if (b.PixelCount >= 3.141592653589793 / 16.0 * kTextureLevelWidth * kTextureLevelWidth)
            continue;
        Check(blobs->DrawInBitmap(i, own, DrawSet));
        bool stands = false;
        for (int32_t y = std::max(0, b.Top); y <= std::min(h - 1, b.Bottom); ++y) {
            const unsigned char *row = own->GetRowPtrFast(y);
            for (int32_t x = std::max(0, b.Left); x <= std::min(w - 1, b.Right) && !stands; ++x)
                if ((row[x >> 3] & (0x80 >> (x & 7))) && dip(x, y, k) - middle > kNoiseMargin * spread)
                    stands = true;
        }
        Check(blobs->DrawInBitmap(i, own, DrawClear));
        if (!stands)
            texture.push_back(i);
    }
    for (int32_t i : texture)
        Check(blobs->DrawInBitmap(i, ferrule, DrawClear));
}

// The median grey of each of `sectors` sectors of angle (the first from the angle -pi) of the
// ring from `inner` to `outer` pixels about (gx, gy); -1 for a sector that the frame cuts to fewer
// than a quarter of its pixels.
std::vector<int32_t> SectorMedians(IImageVPA *image, double gx, double gy, double inner, double outer, int32_t sectors)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    const double pi = 3.141592653589793;
    std::vector<std::array<int32_t, 256>> counts(static_cast<size_t>(sectors));
    for (auto &c : counts)
        c.fill(0);
    std::vector<int32_t> totals(static_cast<size_t>(sectors), 0);
    const int32_t top = std::max(0, int32_t(std::ceil(gy - outer))), bottom = std::min(h - 1, int32_t(gy + outer));
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *row = pixels.GetRowPtr(y);
        const double dy = y - gy;
        const double half = std::sqrt(std::max(0.0, outer * outer - dy * dy));
        const int32_t left = std::max(0, int32_t(std::ceil(gx - half))), right = std::min(w - 1, int32_t(gx + half));
        for (int32_t x = left; x <= right; ++x) {
            const double dx = x - gx;
            if (dx * dx + dy * dy < inner * inner)
                continue;
            const int32_t k = std::min(sectors - 1, int32_t((std::atan2(dy, dx) + pi) / (2 * pi) * sectors));
            ++counts[size_t(k)][row[x]];
            ++totals[size_t(k)];
        }
    }
    const double whole = pi * (outer * outer - inner * inner) / sectors;
    std::vector<int32_t> medians(static_cast<size_t>(sectors), -1);
    for (int32_t k = 0; k < sectors; ++k) {
        if (totals[size_t(k)] < 0.25 * whole || totals[size_t(k)] == 0)
            continue;
        int32_t seen = 0, v = 0;
        while (v < 255 && 2 * (seen + counts[size_t(k)][size_t(v)]) < totals[size_t(k)])
            seen += counts[size_t(k)][size_t(v++)];
        medians[size_t(k)] = v;
    }
    return medians;
}

// True when a part of the glass lies out of the light (a probe tilted against the face): the
// median grey of a sector of the cladding (of kLitSectors, from 4 pixels beyond the core's edge to
// 0.9 of its radius) below kLeastLitShare of the brightest one's, and the ferrule beyond it (the
// ring of kLitFerruleFrom to kLitFerruleTo of the glass's radius past the hole) below that share
// of the brightest sector of the ferrule too: a shadow falls across the frame, a dark chip or a
// stain lies on the glass alone and is judged as a defect. A ramp across the frame, vignetting
// and a halo leave every sector well above that share; a sector the frame cuts to fewer than a
// quarter of its pixels is not read (a dark sector of the cladding whose ferrule is not read
// counts as out of the light).
bool PartlyUnlit(IImageVPA *image, double gx, double gy, double R, double r, double hr)
{
    const double inner = r + 4.0, outer = 0.9 * R;
    if (!(outer > inner))
        return false;
    const int32_t n = CInspectFiber2::kLitSectors;
    const std::vector<int32_t> glass = SectorMedians(image, gx, gy, inner, outer, n);
    double darkest = 256.0, brightest = -1.0;
    for (int32_t v : glass) {
        if (v < 0)
            continue;
        darkest = std::min(darkest, double(v));
        brightest = std::max(brightest, double(v));
    }
    if (!(brightest > 0.0 && darkest < CInspectFiber2::kLeastLitShare * brightest))
        return false;
    const double from = std::max(hr, R) + CInspectFiber2::kLitFerruleFrom * R;
    const std::vector<int32_t> ferrule = SectorMedians(image, gx, gy, from, from + CInspectFiber2::kLitFerruleTo * R, n);
    const int32_t lit = *std::max_element(ferrule.begin(), ferrule.end());
    for (int32_t k = 0; k < n; ++k)
        if (glass[size_t(k)] >= 0 && glass[size_t(k)] < CInspectFiber2::kLeastLitShare * brightest &&
            (ferrule[size_t(k)] < 0 || ferrule[size_t(k)] < CInspectFiber2::kLeastLitShare * lit))
            return true;
    return false;
}

// The fits of the cladding's level round the ring at most, each without the sectors far off the
// one before.
const int kSmearLevelPasses = 6;

// Smears too large for the area closing and opening (which fill regions up to `area` pixels):
// the glass inside 0.9 of its radius against the cladding's own level, read on the ring from
// 0.75 to 0.9 of its radius (the first harmonic of the angle through its sectors' medians,
// fitted again without the sectors far off the first fit: a ramp across the glass is no smear),
// in blocks of kSmearBlock x kSmearBlock pixels; the 4-connected blocks whose mean lies more than
// the contrast below (dark) or above (light) that level, together at least half the closing's
// area, are set in `dark` or `light` (those smaller are the closing's and opening's). Where one
// of a polarity is set, `darkBlocks` or `lightBlocks` becomes a copy of `dark` or `light` with
// its blocks set whole (the outline's blocks too, below); each stays empty where none is.
void AddLargeSmears(IImageVPA *image, double gx, double gy, double R, int32_t area, double darkContrast,
                    double lightContrast, IBitmap *dark, IBitmap *light, BitmapProcessPtr &darkBlocks,
                    BitmapProcessPtr &lightBlocks)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    const double pi = 3.141592653589793;
    const int32_t sectors = 16;
    const double ringFrom = 0.75 * R, outer = 0.9 * R;
    const int32_t top = std::max(0, int32_t(std::ceil(gy - outer))), bottom = std::min(h - 1, int32_t(gy + outer));
    const std::vector<int32_t> medians = SectorMedians(image, gx, gy, ringFrom, outer, sectors);
    // the sectors' medians and their angles' cosines and sines
    std::vector<double> m, c, sn;
    for (int32_t k = 0; k < sectors; ++k) {
        if (medians[size_t(k)] < 0)
            continue;
        const double a = (k + 0.5) / sectors * 2 * pi - pi;
        m.push_back(medians[size_t(k)]);
        c.push_back(std::cos(a));
        sn.push_back(std::sin(a));
    }
    if (m.size() < size_t(sectors / 2))
        return;
    // level + bx cos + by sin, least squares over the sectors kept: first without the sectors far
    // off the ring's median (a large chip at the rim pulls a fit over all of them so far that none
    // lies far off it)
    std::vector<bool> keep = NearSectorMedian(m, 3.0);
    double level = 0.0, bx = 0.0, by = 0.0;
    // (fitted again without the sectors far off the fit before, until the sectors kept stay: a
    // large chip at the rim pulls the first fit so far that it keeps a part of its sectors)
    for (int pass = 0; pass < kSmearLevelPasses; ++pass) {
        double n = 0, sm = 0, sc = 0, ss = 0, scc = 0, sss = 0, scs = 0, smc = 0, sms = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            if (!keep[i])
                continue;
            n += 1, sm += m[i], sc += c[i], ss += sn[i], scc += c[i] * c[i], sss += sn[i] * sn[i], scs += c[i] * sn[i];
            smc += m[i] * c[i], sms += m[i] * sn[i];
        }
        if (n < sectors / 2)
            return;
        // the normal equations of the three unknowns, solved by Cramer's rule
        const double a[3][3] = {{n, sc, ss}, {sc, scc, scs}, {ss, scs, sss}}, b[3] = {sm, smc, sms};
        auto det = [](const double q[3][3]) {
            return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                   q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
        };
        const double d = det(a);
        if (!(std::fabs(d) > 1e-9))
            return;
        double x[3];
        for (int j = 0; j < 3; ++j) {
            double q[3][3];
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    q[r][k] = k == j ? b[r] : a[r][k];
            x[j] = det(q) / d;
        }
        level = x[0], bx = x[1], by = x[2];
        std::vector<double> off;
        for (size_t i = 0; i < m.size(); ++i)
            off.push_back(std::fabs(m[i] - (level + bx * c[i] + by * sn[i])));
        std::vector<double> sorted = off;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        const double limit = std::max(3.0, 3.0 * 1.4826 * sorted[sorted.size() / 2]);
        bool changed = false;
        for (size_t i = 0; i < m.size(); ++i)
            if (keep[i] != (off[i] <= limit))
                keep[i] = off[i] <= limit, changed = true;
        // (the first fit's far sectors are left out of a second one in every case)
        if (!changed && pass > 0)
            break;
    }
    // the blocks inside 0.9 of the radius: their mean against the level (the harmonic grown with
    // the radius: a ramp)
    const double ring = 0.5 * (ringFrom + outer);
    const int32_t B = CInspectFiber2::kSmearBlock;
    const int32_t bx0 = std::max(0, int32_t(std::floor(gx - outer))) / B, by0 = top / B;
    const int32_t nbx = std::min(w - 1, int32_t(gx + outer)) / B - bx0 + 1, nby = bottom / B - by0 + 1;
    std::vector<signed char> mark(size_t(nbx) * nby, 0);
    for (int32_t j = 0; j < nby; ++j)
        for (int32_t i = 0; i < nbx; ++i) {
            double sum = 0.0;
            int32_t n = 0;
            bool inside = true;
            for (int32_t y = (by0 + j) * B; y < (by0 + j + 1) * B && inside; ++y)
                for (int32_t x = (bx0 + i) * B; x < (bx0 + i + 1) * B; ++x) {
                    const double dx = x - gx, dy = y - gy;
                    if (x >= w || y >= h || dx * dx + dy * dy > outer * outer) {
                        inside = false;
                        break;
                    }
                    sum += pixels.GetRowPtr(y)[x] - (level + (bx * dx + by * dy) / ring);
                    ++n;
                }
            if (!inside || n == 0)
                continue;
            const double mean = sum / n;
            mark[size_t(j) * nbx + i] = mean < -darkContrast ? -1 : mean > lightContrast ? 1 : 0;
        }
    // the 4-connected blocks of one polarity
    std::vector<int32_t> stack, members;
    std::vector<bool> seen(mark.size(), false);
    // (the first block of the group each block was gathered into; -1: none)
    std::vector<int32_t> group(mark.size(), -1);
    const int32_t least = std::max<int32_t>(1, area / 2 / (B * B));
    for (size_t start = 0; start < mark.size(); ++start) {
        if (!mark[start] || seen[start])
            continue;
        const signed char polarity = mark[start];
        stack.assign(1, int32_t(start));
        members.clear();
        seen[start] = true;
        group[start] = int32_t(start);
        while (!stack.empty()) {
            const int32_t k = stack.back();
            stack.pop_back();
            members.push_back(k);
            const int32_t i = k % nbx, j = k / nbx;
            const int32_t next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto &q : next) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= nbx || q[1] >= nby)
                    continue;
                const size_t t = size_t(q[1]) * nbx + q[0];
                if (!seen[t] && mark[t] == polarity) {
                    seen[t] = true;
                    group[t] = int32_t(start);
                    stack.push_back(int32_t(t));
                }
            }
        }
        IBitmap *to = polarity < 0 ? dark : light;
        if (int32_t(members.size()) < least || !to)
            continue;
        BitmapProcessPtr &whole = polarity < 0 ? darkBlocks : lightBlocks;
        if (!whole)
            whole = CopyBitmap(to);
        // A block on the smear's outline (one of its eight neighbours none of the smear's) lies
        // partly over the glass beside it, its mean past the contrast by the part over the smear:
        // a sixth of a block over a chip 82 levels dark, and the chip's blob reached up to a block
        // past its edge (one 14.2 um from the centre read 12.3 um). Of such a block only the
        // pixels past the contrast themselves are set; the blocks within are set whole.
        for (int32_t k : members) {
            const int32_t i = k % nbx, j = k / nbx;
            bool outline = false;
            for (int32_t v = j - 1; v <= j + 1 && !outline; ++v)
                for (int32_t u = i - 1; u <= i + 1 && !outline; ++u)
                    outline = u < 0 || v < 0 || u >= nbx || v >= nby || group[size_t(v) * nbx + u] != int32_t(start);
            for (int32_t y = (by0 + j) * B; y < (by0 + j + 1) * B; ++y) {
                unsigned char *row = nullptr;
                Check(whole->GetWriteRowPtr(y, &row));
                for (int32_t x = (bx0 + i) * B; x < (bx0 + i + 1) * B; ++x) {
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                    if (outline) {
                        const double off = pixels.GetRowPtr(y)[x] - (level + (bx * (x - gx) + by * (y - gy)) / ring);
                        if (!(polarity < 0 ? off < -darkContrast : off > lightContrast))
                            continue;
                    }
                    Check(to->put_Bit(x, y, 1));
                }
            }
        }
    }
}

// True for a frame that shows nothing but noise: the means of its blocks of kFeatureBlock x
// kFeatureBlock pixels (the 0.5 % at either end left out) span less than kLeastFeature levels and
// kFeatureNoises times the noise of such a mean (the frame's noise, the median step between pixels
// three apart in every fourth row over 0.954, over the block's side). A fiber's glass, its epoxy
// ring and the ferrule differ by far more; the hole search would comb the noise for edges.
bool Featureless(IImageVPA *image)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    const int32_t B = CInspectFiber2::kFeatureBlock;
    if (w < 4 * B || h < 4 * B)
        return false;
    CImageVPA<unsigned char> pixels(image, 0);
    int64_t steps[256] = {};
    int64_t total = 0;
    for (int32_t y = 0; y < h; y += 4) {
        const unsigned char *row = pixels.GetRowPtr(y);
        for (int32_t x = 0; x + 3 < w; ++x) {
            ++steps[std::abs(int32_t(row[x + 3]) - int32_t(row[x]))];
            ++total;
        }
    }
    int64_t seen = 0;
    int32_t median = 0;
    while (median < 255 && 2 * (seen + steps[median]) < total)
        seen += steps[median++];
    const double noise = median / 0.954;
    std::vector<double> means;
    for (int32_t by = 0; by + B <= h; by += B)
        for (int32_t bx = 0; bx + B <= w; bx += B) {
            int64_t sum = 0;
            for (int32_t y = by; y < by + B; ++y) {
                const unsigned char *row = pixels.GetRowPtr(y);
                for (int32_t x = bx; x < bx + B; ++x)
                    sum += row[x];
            }
            means.push_back(double(sum) / (B * B));
        }
    const size_t cut = means.size() / 200;
    std::nth_element(means.begin(), means.begin() + std::ptrdiff_t(cut), means.end());
    const double low = means[cut];
    std::nth_element(means.begin(), means.begin() + std::ptrdiff_t(means.size() - 1 - cut), means.end());
    const double high = means[means.size() - 1 - cut];
    return high - low < std::max(CInspectFiber2::kLeastFeature, CInspectFiber2::kFeatureNoises * noise / B);
}

// The 8-bit pixels of `to` where `where`'s bit is set, taken from `from` (w by h).
template <class To, class From, class Bits>
void CopyWhere(const To &to, const From &from, const Bits &where, int32_t w, int32_t h)
{
    CImageVPA<unsigned char> t(to, 0), f(from, 0);
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *bits = where->GetRowPtrFast(y);
        for (int32_t x = 0; x < w; ++x)
            if (bits[x >> 3] & (0x80 >> (x & 7)))
                t.PutPixel(x, y, f.GetPixel(x, y));
    }
}

// The glass that the particles of one polarity close round: the holes of the particles closed
// by a disc of kRingGapRadius (a ring's gap of a few pixels closed too), each of at least
// kLeastEnclosed pixels and fewer than kMostEnclosedAreas times `area`, with the closed ring
// round each of them; null
// when there is none. The ring is taken too: the closing (or opening) that raises (lowers) the
// glass inside to the ring's level reaches the ring's own inner side, whose pixels are particles
// of both polarities there (a light ring of 2.4 um at 25 um, 60 levels: 590 of its pixels read
// dark against the glass inside raised to 233, 36 dirt specks along its inner side). The holes
// alone, the glass enclosed, into `glassInside` when it is given.
BitmapProcessPtr EnclosedBy(IBitmap *particles, int32_t w, int32_t h, int32_t area,
                            BitmapProcessPtr *glassInside = nullptr)
{
    if (!particles)
        return BitmapProcessPtr();
    BitmapProcessPtr closed = NewBitmap(w, h, true);
    Check(closed->CloseDisk(CInspectFiber2::kRingGapRadius, particles));
    BitmapProcessPtr holes = NewBitmap(w, h, true);
    Check(holes->OrEquals(closed));
    Check(holes->HoleFill());
    Check(holes->SubtractEquals(closed));
    int32_t count = 0;
    Check(holes->get_Count(&count));
    if (count < CInspectFiber2::kLeastEnclosed)
        return BitmapProcessPtr();
    defects::BlobsPtr blobs(static_cast<IUnknown *>(static_cast<IBitmap *>(holes)));
    Check(blobs->Create());
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    std::vector<int32_t> drop;
    for (int32_t i = 0; i < n; ++i) {
        int32_t pixels = 0;
        Check(blobs->get_PixelCount(i, &pixels));
        if (pixels < CInspectFiber2::kLeastEnclosed || pixels >= CInspectFiber2::kMostEnclosedAreas * area)
            drop.push_back(i);
    }
    if (int32_t(drop.size()) == n)
        return BitmapProcessPtr();
    for (int32_t i : drop)
        Check(blobs->DrawInBitmap(i, holes, DrawClear));
    BitmapProcessPtr rings = NewBitmap(w, h, true);
    Check(rings->OrEquals(closed));
    Check(rings->OrEquals(holes));
    BitmapProcessPtr enclosed = NewBitmap(w, h, true);
    Check(enclosed->ConditionalDilate(holes, rings));
    if (glassInside)
        *glassInside = holes;
    return enclosed;
}

// The median of the 8-bit image's pixels inside the circle (cx, cy, radius) where `in` has its
// bit set (`in` null: every pixel of the circle) and `out` (when given) has not; -1 where there
// is none.
int32_t MedianWhere(IImageVPA *image, IBitmap *in, IBitmap *out, double cx, double cy, double radius, int32_t w,
                    int32_t h)
{
    CImageVPA<unsigned char> pixels(image, 0);
    BitmapProcessPtr inBits(static_cast<IUnknown *>(in)), outBits(static_cast<IUnknown *>(out));
    std::array<int64_t, 256> counts{};
    int64_t total = 0;
    const int32_t y0 = std::max(0, int32_t(std::floor(cy - radius))), y1 = std::min(h - 1, int32_t(std::ceil(cy + radius)));
    for (int32_t y = y0; y <= y1; ++y) {
        const double dy = y - cy, half = radius * radius - dy * dy;
        if (half < 0)
            continue;
        const double reach = std::sqrt(half);
        const int32_t x0 = std::max(0, int32_t(std::ceil(cx - reach))), x1 = std::min(w - 1, int32_t(std::floor(cx + reach)));
        const unsigned char *inRow = inBits ? inBits->GetRowPtrFast(y) : nullptr;
        const unsigned char *outRow = outBits ? outBits->GetRowPtrFast(y) : nullptr;
        for (int32_t x = x0; x <= x1; ++x) {
            const unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
            if ((inRow && !(inRow[x >> 3] & bit)) || (outRow && (outRow[x >> 3] & bit)))
                continue;
            ++counts[pixels.GetPixel(x, y)];
            ++total;
        }
    }
    if (total == 0)
        return -1;
    int64_t seen = 0;
    int32_t median = 0;
    while (median < 255 && 2 * (seen + counts[size_t(median)]) < total)
        seen += counts[size_t(median++)];
    return median;
}

// Holds the particles' background over the glass a ring encloses (`glassInside`) to that glass's
// own level, read on the image: for the light particles (`raise`) no lower than the image capped
// at `level`, max(background, min(image, level)); for the dark ones no higher than the image
// raised to it, min(background, max(image, level)). Never past the image, so no particle is made
// there: the search only takes particles away.
void HoldToGlassLevel(IImageVPA *background, IImageVPA *image, IBitmap *glassInside, int32_t level, bool raise,
                      int32_t w, int32_t h)
{
    CImageVPA<unsigned char> b(background, 0), pixels(image, 0);
    BitmapProcessPtr bits(static_cast<IUnknown *>(glassInside));
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = bits->GetRowPtrFast(y);
        for (int32_t x = 0; x < w; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7))) {
                const int32_t v = pixels.GetPixel(x, y), was = b.GetPixel(x, y);
                const int32_t held = raise ? std::max(was, std::min(v, level)) : std::min(was, std::max(v, level));
                if (held != was)
                    b.PutPixel(x, y, static_cast<unsigned char>(held));
            }
    }
}

// Clears the blobs of a single pixel: at the probe's resolution one pixel is no defect.
void DropSinglePixels(IBitmap *bitmap)
{
    if (!bitmap)
        return;
    defects::BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
    Check(blobs->Create());
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    std::vector<int32_t> single;
    for (int32_t i = 0; i < n; ++i) {
        SBinaryMeasurements m;
        m.size = 168;
        Check(blobs->get_BinaryMeasurements(i, &m));
        if (m.PixelCount == 1)
            single.push_back(i);
    }
    for (int32_t i : single)
        Check(blobs->DrawInBitmap(i, bitmap, DrawClear));
}

// The glass a faint ring closes round where its particles at the full contrast close round
// none: what its pieces at half the contrast (`pieces`, single pixels dropped) enclose, as
// EnclosedBy gives it; `pieces` into `ring` where they do.
BitmapProcessPtr FaintRingEnclosure(const BitmapPtr &pieces, int32_t w, int32_t h, int32_t area, BitmapPtr &ring,
                                    BitmapProcessPtr &glassInside)
{
    if (!pieces)
        return BitmapProcessPtr();
    BitmapProcessPtr inside;
    BitmapProcessPtr enclosed = EnclosedBy(pieces, w, h, area, std::addressof(inside));
    if (enclosed) {
        ring = pieces;
        glassInside = inside;
    }
    return enclosed;
}

typedef InterfacePtr<IPolygon, &IID_IPolygon> OutlinePtr;

// True for a long thin blob: its outline's largest extent at least 8 pixels and at least five
// times its mean width (pixel count over extent), that width less what the image's blur of
// `spread` pixels (Gaussian sigma) adds to a line's blob, a spread on either side: a blurred
// scratch's blob is wider than the scratch by as much however long it is.
bool Elongated(IBlobAnalyzer *blobs, int32_t index, double spread = 0.0)
{
    SBinaryMeasurements b;
    b.size = 168;
    OutlinePtr outline;
    if (blobs->get_BinaryMeasurements(index, &b) != S_OK || blobs->get_Polygon(index, &outline) != S_OK || !outline)
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, extent = 0;
    outline->GetDiameter(&x1, &y1, &x2, &y2, &extent);
    if (!(extent >= 8))
        return false;
    const double width = double(b.PixelCount) / extent - 2.0 * std::max(0.0, spread);
    return extent >= 5.0 * width;
}

// The dark particles without the long thin ones, for the clutter mask of the scratch search: a
// dark scratch detected as a particle must not hide itself from that search.
BitmapProcessPtr WithoutElongated(IBitmap *dark, double spread)
{
    BitmapProcessPtr compact = defects::CopyBitmap(dark);
    defects::BlobsPtr blobs(static_cast<IUnknown *>(compact));
    Check(blobs->Create());
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    std::vector<int32_t> thin;
    for (int32_t i = 0; i < n; ++i)
        if (Elongated(blobs, i, spread))
            thin.push_back(i);
    for (int32_t i : thin)
        Check(blobs->DrawInBitmap(i, compact, DrawClear));
    return compact;
}

// A scratch's coordinates at a pixel: along its middle line from its first end (pixels; below 0
// or over its length beyond its ends) and across it, its line carried on straight or along its
// circle beyond the ends.
void AlongScratch(const SScratch &s, double x, double y, double *along, double *across)
{
    if (s.bendRadius > 0) {
        const double middle = 0.5 * (s.bendFrom + s.bendTo);
        const double phi = std::remainder(std::atan2(y - s.bendY, x - s.bendX) - middle, 2 * 3.141592653589793);
        *along = (phi - (s.bendFrom - middle)) * s.bendRadius;
        *across = std::fabs(std::hypot(x - s.bendX, y - s.bendY) - s.bendRadius);
        return;
    }
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = std::sqrt(dx * dx + dy * dy);
    *along = length > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / length : 0.0;
    *across = length > 0 ? std::fabs((x - s.x1) * dy - (y - s.y1) * dx) / length : 0.0;
}

// Calls pixel(index, x, y) for every pixel of the labelled runs, row by row, whose blob's index
// (under n) `keep` takes.
template <typename Keep, typename Pixel>
void ForEachBlobPixel(defects::RegionPtr &runs, defects::BlobsPtr &blobs, int32_t H, int32_t n, Keep keep,
                      Pixel pixel)
{
    for (int32_t y = 0; y < H; ++y) {
        SRun *run = nullptr, *end = nullptr;
        runs->GetRowRuns(y, &run, &end);
        for (; run && run != end; ++run) {
            int32_t index = 0;
            if (blobs->get_Index(RunLabel(*run), &index) != S_OK || index < 0 || index >= n || !keep(size_t(index)))
                continue;
            for (int32_t x = run->first; x <= run->last; ++x)
                pixel(size_t(index), x, y);
        }
    }
}

// The blobs that reach into a found scratch's band but lie mostly beyond its ends: a scratch
// found short of its ends leaves its end pieces among the particles. A blob is such a piece,
// and is dropped, when kEndShareTenths of its pixels lie within the scratch's band across its
// line carried on beyond its end, and it is long along that line and no wider than the scratch:
// its extent along the line at least kEndElongation times its mean width across (pixels over
// that extent), and that width no more than the scratch's. A pit or particle beside the scratch
// lies outside that band; a round one on its line (a disc's extent is 1.27 times its mean
// width) is not long along it, and a particle wider than the scratch is no piece of it.
// A faint blurred scratch may also break up beyond its found end: its next piece lies clear of
// the band, past a gap along the line carried on. Such a blob (ends[i] == 2: it reaches into no
// scratch's band) is a piece by the same tests, when all its pixels on the line lie beyond one
// end and its near end is no farther from that end than the scratch is long.
static constexpr int32_t kEndShareTenths = 8;
static constexpr double kEndElongation = 1.5;
void DropScratchEnds(defects::RegionPtr &runs, defects::BlobsPtr &blobs, int32_t H, int32_t n,
                     const CVectorFast<SScratch, 256> &scratches, bool darkOnly, std::vector<char> &ends,
                     const std::vector<int64_t> &total, std::vector<int32_t> &drop)
{
    for (int32_t k = 0; k < scratches.size(); ++k) {
        const SScratch &s = scratches[k];
        if (darkOnly && !s.dark)
            continue;
        const double band = std::max(s.width / 2, 2.0) + 2.0, length = s.Length();
        std::vector<int64_t> inLine(size_t(n), 0), touch(size_t(n), 0);
        std::vector<double> lo(size_t(n), 1e300), hi(size_t(n), -1e300);
        ForEachBlobPixel(
            runs, blobs, H, n, [&](size_t index) { return ends[index] != 0; },
            [&](size_t index, int32_t x, int32_t y) {
                double along = 0, across = 0;
                AlongScratch(s, x, y, &along, &across);
                // a piece past a gap reaches up to the scratch's length beyond the end and its
                // own extent on from there
                const double reach = ends[index] == 2 ? 3 * length : 2 * length;
                if (across > band || along < length - reach || along > reach)
                    return;
                ++inLine[index];
                if (ends[index] == 1 && s.Covers(x, y))
                    ++touch[index];
                lo[index] = std::min(lo[index], along);
                hi[index] = std::max(hi[index], along);
            });
        for (int32_t i = 0; i < n; ++i) {
            if (!ends[size_t(i)])
                continue;
            if (ends[size_t(i)] == 1 && touch[size_t(i)] == 0)
                continue;
            // past a gap: wholly beyond one end, its near end within the scratch's length of it
            if (ends[size_t(i)] == 2 && (inLine[size_t(i)] == 0 || !((lo[size_t(i)] > length && lo[size_t(i)] <= 2 * length) ||
                                                                     (hi[size_t(i)] < 0 && hi[size_t(i)] >= -length))))
                continue;
            const double extent = hi[size_t(i)] - lo[size_t(i)] + 1.0;
            const double meanWidth = double(total[size_t(i)]) / extent;
            const bool piece = inLine[size_t(i)] * 10 >= total[size_t(i)] * kEndShareTenths &&
                               extent >= kEndElongation * meanWidth && meanWidth <= s.width;
            if (piece) {
                drop.push_back(i);
                ends[size_t(i)] = 0;
            }
        }
    }
}

// The dark blobs over a found scratch that `Elongated` keeps though they are that scratch over
// again (`candidate`: at least 60 % of their pixels in found scratches' bands, not long and thin
// by their outline):
// - a blob over a bent scratch: a tight arc's largest extent is the chord of its circle, up to
//   its diameter, however long the arc. It is measured along the scratch instead: its extent the
//   span of its pixels in the scratch's band along the arc, its mean width its pixels over that
//   extent less twice the blur's spread, the test `Elongated` makes along a straight line;
// - a blob over a band `AddWideScratches` took by its width at half contrast (the blob's outline
//   takes in the blurred skirt on either side, so its mean width made it too short): the blob's
//   extent along the scratch against that scratch's width, as the band was taken.
// A blob with 60 % of its pixels in one such scratch's band is dropped, and is no more an end
// piece, where that extent is at least 8 pixels and five times the width. A round particle on
// the scratch is as short along it as across.
void DropScratchBlobsAlong(defects::RegionPtr &runs, defects::BlobsPtr &blobs, int32_t H, int32_t n,
                           const CVectorFast<SScratch, 256> &scratches, double spread,
                           const std::vector<char> &candidate, const std::vector<int64_t> &total,
                           std::vector<char> &ends, std::vector<int32_t> &drop)
{
    std::vector<char> dropped(size_t(n), 0);
    for (int32_t k = 0; k < scratches.size(); ++k) {
        const SScratch &s = scratches[k];
        const bool bent = s.bendRadius > 0;
        if (!s.dark || (!bent && !s.halfContrastBand))
            continue;
        std::vector<int64_t> in(size_t(n), 0);
        std::vector<double> lo(size_t(n), 1e300), hi(size_t(n), -1e300);
        ForEachBlobPixel(
            runs, blobs, H, n, [&](size_t index) { return candidate[index] && !dropped[index]; },
            [&](size_t index, int32_t x, int32_t y) {
                if (!s.Covers(x, y))
                    return;
                double along = 0, across = 0;
                AlongScratch(s, x, y, &along, &across);
                ++in[index];
                lo[index] = std::min(lo[index], along);
                hi[index] = std::max(hi[index], along);
            });
        for (int32_t i = 0; i < n; ++i) {
            if (!candidate[size_t(i)] || dropped[size_t(i)] || in[size_t(i)] * 10 < total[size_t(i)] * 6)
                continue;
            const double extent = hi[size_t(i)] - lo[size_t(i)] + 1.0;
            const double width =
                bent ? double(total[size_t(i)]) / extent - 2.0 * std::max(0.0, spread) : s.width;
            if (extent >= 8 && extent >= 5.0 * width) {
                dropped[size_t(i)] = 1;
                ends[size_t(i)] = 0;
                drop.push_back(i);
            }
        }
    }
}

// Clears the particles that are a found scratch over again: blobs with at least 60 % of their
// pixels in the band of a scratch (its half width, at least 2 pixels, and 2 more on either side,
// its ends lengthened as much). With darkOnly, only long thin blobs (under the blur of `spread`
// pixels, Elongated, or measured along a bent or half-contrast scratch: DropScratchBlobsAlong)
// and dark scratches count (a dark scratch is a scratch, not dirt); otherwise every blob and
// every scratch.
void DropScratchParticles(IBitmap *bitmap, const CVectorFast<SScratch, 256> &scratches, bool darkOnly,
                          double spread = 0.0)
{
    if (!bitmap || scratches.size() == 0)
        return;
    defects::BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
    Check(blobs->Create());
    int32_t n = 0, W = 0, H = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    if (n == 0)
        return;
    bitmap->get_Width(&W);
    bitmap->get_Height(&H);
    std::vector<int64_t> total(size_t(n), 0), inBand(size_t(n), 0);
    defects::RegionPtr runs(static_cast<IUnknown *>(bitmap));
    ForEachBlobPixel(
        runs, blobs, H, n, [](size_t) { return true; },
        [&](size_t index, int32_t x, int32_t y) {
            ++total[index];
            for (int32_t k = 0; k < scratches.size(); ++k) {
                const SScratch &s = scratches[k];
                if (darkOnly && !s.dark)
                    continue;
                if (s.Covers(x, y)) {
                    ++inBand[index];
                    break;
                }
            }
        });
    std::vector<int32_t> drop;
    std::vector<char> ends(size_t(n), 0), candidate(size_t(n), 0);
    bool anyEnd = false, anyCandidate = false;
    for (int32_t i = 0; i < n; ++i)
        if (total[size_t(i)] > 0 && inBand[size_t(i)] * 10 >= total[size_t(i)] * 6 && (!darkOnly || Elongated(blobs, i, spread)))
            drop.push_back(i);
        else if (inBand[size_t(i)] > 0) {
            ends[size_t(i)] = 1;
            anyEnd = true;
            if (darkOnly && inBand[size_t(i)] * 10 >= total[size_t(i)] * 6) {
                candidate[size_t(i)] = 1;
                anyCandidate = true;
            }
        } else if (total[size_t(i)] > 0) {
            ends[size_t(i)] = 2;
            anyEnd = true;
        }
    if (anyCandidate)
        DropScratchBlobsAlong(runs, blobs, H, n, scratches, spread, candidate, total, ends, drop);
    if (anyEnd)
        DropScratchEnds(runs, blobs, H, n, scratches, darkOnly, ends, total, drop);
    for (int32_t i : drop)
        Check(blobs->DrawInBitmap(i, bitmap, DrawClear));
}

// Drops the weaker of two scratches of opposite polarity that run side by side (within 6 degrees,
// the middle of one at most 10 pixels from the other's line and beside it): the bright shoulder
// along a dark scratch is that scratch's edge, not a scratch of its own.
void DropEdgeScratches(CVectorFast<SScratch, 256> &list)
{
    const double cos6 = 0.9945218953682733;
    for (int32_t i = list.size() - 1; i >= 0; --i)
        for (int32_t j = 0; j < list.size(); ++j) {
            if (i == j || list[i].dark == list[j].dark || list[i].quality > list[j].quality)
                continue;
            const SScratch &a = list[i], &b = list[j];
            const double ax = a.x2 - a.x1, ay = a.y2 - a.y1, la = std::sqrt(ax * ax + ay * ay);
            const double bx = b.x2 - b.x1, by = b.y2 - b.y1, lb = std::sqrt(bx * bx + by * by);
            if (!(la > 0) || !(lb > 0) || std::fabs(ax * bx + ay * by) < cos6 * la * lb)
                continue;
            const double mx = (a.x1 + a.x2) / 2 - b.x1, my = (a.y1 + a.y2) / 2 - b.y1;
            const double along = (mx * bx + my * by) / lb, across = std::fabs(mx * by - my * bx) / lb;
            if (across <= 10.0 && along >= 0 && along <= lb) {
                list.erase(i);
                break;
            }
        }
}

} // namespace

FX_REGISTER_CLASS(CLSID_InspectFiber2, CInspectFiber2);

CInspectFiber2::CInspectFiber2() = default;
CInspectFiber2::~CInspectFiber2() = default;

void CInspectFiber2::InitializeInterfaces()
{
    PushUnknown(static_cast<IDisplayProperty *>(this));
    PushInterface(IID_IDisplayProperty, static_cast<IDisplayProperty *>(this));
    PushInterface(IID_IInspectFiber2, static_cast<IInspectFiber2 *>(this));
    PushInterface(IID_IMeasureFocusQuality, static_cast<IMeasureFocusQuality *>(this));
}

int32_t CInspectFiber2::get_Display(IDisplay **display)
{
    *display = m_display;
    if (*display)
        (*display)->AddRef();
    return S_FALSE;
}

int32_t CInspectFiber2::put_Display(IDisplay *display)
{
    m_display = display;
    return S_FALSE;
}

int32_t CInspectFiber2::get_AcquisitionDevice(BSTR *value) { return GetText(m_acquisitionDevice, value); }
int32_t CInspectFiber2::put_AcquisitionDevice(BSTR value) { return PutText(&m_acquisitionDevice, value); }
int32_t CInspectFiber2::get_FiberKind(BSTR *value) { return GetText(FiberKind, value); }
int32_t CInspectFiber2::put_FiberKind(BSTR value)
{
    m_focusRadiusStale = true;
    return PutText(&FiberKind, value);
}
int32_t CInspectFiber2::get_Microscope(BSTR *value) { return GetText(Microscope, value); }
int32_t CInspectFiber2::put_Microscope(BSTR value)
{
    m_focusRadiusStale = true;
    return PutText(&Microscope, value);
}
int32_t CInspectFiber2::get_Magnification(BSTR *value) { return GetText(Magnification, value); }
int32_t CInspectFiber2::put_Magnification(BSTR value)
{
    m_focusRadiusStale = true;
    return PutText(&Magnification, value);
}
int32_t CInspectFiber2::get_Sensor(BSTR *value) { return GetText(m_sensor, value); }
int32_t CInspectFiber2::put_Sensor(BSTR value) { return PutText(&m_sensor, value); }

int32_t CInspectFiber2::PutSensitivity(double value, double *field, const char *message)
{
    if (!(value >= 0.0 && value <= 1.0)) {
        Error(message, IID_IInspectFiber2, 0);
        return E_FAIL;
    }
    *field = value;
    return S_OK;
}

int32_t CInspectFiber2::get_ScratchSensitivity(double *value)
{
    *value = m_scratchSensitivity;
    return S_OK;
}
int32_t CInspectFiber2::put_ScratchSensitivity(double value)
{
    return PutSensitivity(value, &m_scratchSensitivity,
                          "IInspectFiber2::put_ScratchSensitivity: sensitivity is out of range.");
}
int32_t CInspectFiber2::get_CladdingDirtSensitivity(double *value)
{
    *value = m_claddingDirtSensitivity;
    return S_OK;
}
int32_t CInspectFiber2::put_CladdingDirtSensitivity(double value)
{
    return PutSensitivity(value, &m_claddingDirtSensitivity,
                          "IInspectFiber2::put_CladdingDirtSensitivity: sensitivity is out of range.");
}
int32_t CInspectFiber2::get_CladdingChipSensitivity(double *value)
{
    *value = m_claddingChipSensitivity;
    return S_OK;
}
int32_t CInspectFiber2::put_CladdingChipSensitivity(double value)
{
    return PutSensitivity(value, &m_claddingChipSensitivity,
                          "IInspectFiber2::put_CladdingChipSensitivity: sensitivity is out of range.");
}
int32_t CInspectFiber2::get_FerruleDirtSensitivity(double *value)
{
    *value = m_ferruleDirtSensitivity;
    return S_OK;
}
int32_t CInspectFiber2::put_FerruleDirtSensitivity(double value)
{
    return PutSensitivity(value, &m_ferruleDirtSensitivity,
                          "IInspectFiber2::put_FerruleDirtSensitivity: sensitivity is out of range.");
}
int32_t CInspectFiber2::get_CoreDiameterUM(double *value)
{
    *value = m_coreDiameterUM;
    return S_OK;
}
int32_t CInspectFiber2::put_CoreDiameterUM(double value)
{
    if (!(value >= 0.0)) {
        Error("IInspectFiber::put_CoreDiameterUM: fiber core diameter cannot be negative.", IID_IInspectFiber2, 0);
        return E_FAIL;
    }
    m_coreDiameterUM = value;
    return S_OK;
}
int32_t CInspectFiber2::get_CladdingDiameterUM(double *value)
{
    *value = m_claddingDiameterUM;
    return S_OK;
}
int32_t CInspectFiber2::put_CladdingDiameterUM(double value)
{
    if (!(value >= 0.0)) {
        Error("IInspectFiber2::put_CladdingDiameterUM: cladding diameter cannot be negative.", IID_IInspectFiber2,
              0);
        return E_FAIL;
    }
    m_claddingDiameterUM = value;
    return S_OK;
}
int32_t CInspectFiber2::get_UMPerPixel(double *value)
{
    *value = m_umPerPixel;
    return S_OK;
}
int32_t CInspectFiber2::put_UMPerPixel(double value)
{
    m_umPerPixel = value;
    return S_OK;
}
int32_t CInspectFiber2::get_FindScratches(int32_t *value)
{
    *value = m_findScratches ? 1 : 0;
    return S_OK;
}
int32_t CInspectFiber2::put_FindScratches(int32_t value)
{
    m_findScratches = value != 0;
    return S_OK;
}
int32_t CInspectFiber2::get_FindDarkScratches(int32_t *value)
{
    *value = m_findDarkScratches ? 1 : 0;
    return S_OK;
}
int32_t CInspectFiber2::put_FindDarkScratches(int32_t value)
{
    m_findDarkScratches = value != 0;
    return S_OK;
}
int32_t CInspectFiber2::get_MaximumScratches(int32_t *value)
{
    *value = m_maximumScratches;
    return S_OK;
}
int32_t CInspectFiber2::put_MaximumScratches(int32_t value)
{
    m_maximumScratches = value;
    return S_OK;
}
int32_t CInspectFiber2::get_CatastropheFindMore(int32_t *value)
{
    *value = m_catastropheFindMore ? 1 : 0;
    return S_OK;
}
int32_t CInspectFiber2::put_CatastropheFindMore(int32_t value)
{
    m_catastropheFindMore = value != 0;
    return S_OK;
}

int32_t CInspectFiber2::get_InspectionResult(IInspectionResult **result)
{
    *result = nullptr;
    if (!m_lastResult)
        return S_FALSE;
    return m_lastResult->QueryInterface(IID_IInspectionResult, reinterpret_cast<void **>(result));
}

int32_t CInspectFiber2::Exec(IImageVPA *image, int32_t frames)
{
    m_lastResult = nullptr;
    m_refusedBlur = 0.0;
    CTimer stopwatch;
    try {
        if (!image) {
            Error("IInspectFiber2:Exec: no image was passed in.", IID_IInspectFiber2, 0);
            return E_FAIL;
        }
        if (!(m_umPerPixel > 0.0)) {
            Error("IInspectFiber2::Exec: calibration factor is not initialized.", IID_IInspectFiber2, 0);
            return E_FAIL;
        }
        if (m_coreDiameterUM > m_claddingDiameterUM) {
            Error("IInspectFiber2::Exec: core diameter cannot exceed cladding diameter", IID_IInspectFiber2, 0);
            return E_FAIL;
        }
        CAverageToEightBit eight(image, frames, false);
        if (!eight.m_image)
            return E_FAIL;
        // A frame of the probe's own 8 bits, its sensor's row and column pattern taken out: every
        // step below sees the frame without it.
        int32_t type = 0;
        const bool eightBit = image->DataType(0, &type) == S_OK && type == 8;
        const CRemoveSensorPattern pattern(eightBit ? static_cast<IImageVPA *>(eight.m_image) : nullptr);
        if (pattern.m_removed)
            eight.m_image = pattern.m_image;
        // and its hot pixels: no spot of the glass is one pixel
        const CRemoveHotPixels hot(eight.m_image);
        if (hot.m_removed)
            eight.m_image = hot.m_image;
        IImageVPA *frame = pattern.m_removed || (eightBit && hot.m_removed) ? static_cast<IImageVPA *>(eight.m_image) : image;
        double hx = 0.0, hy = 0.0, hr = 0.0, gx = 0.0, gy = 0.0, gr = 0.0;
        // a frame of nothing but noise holds no fiber
        if (Featureless(eight.m_image))
            return S_FALSE;
        bool holeLaterSearch = false;
        if (_LocateHole(eight.m_image, &hx, &hy, &hr, &holeLaterSearch) != S_OK)
            return S_FALSE;
        bool refusedLit = false, byRing = false;
        if (_LocateGlass(eight.m_image, hx, hy, hr, &gx, &gy, &gr, &refusedLit, &byRing) != S_OK) {
            // A lit glass without a core or a ring seen is no fiber told from an empty bore or a
            // cap, unless its edge is one blurred step over the wide window (two steps explain
            // its profile 60 pixels either side of the edge): a fiber far out of focus loses its
            // core and its ring to the blur, and the judge says "out of focus" when that blur is
            // beyond what the profile can judge. A bore's edge is sharp; a cap's turned marks
            // leave a profile no two steps explain.
            // An empty bore has no epoxy ring between its disc and the ferrule: its blurred edge,
            // or its grey falling towards the edge, is no blurred fiber. Told, like the cap's
            // marks, from the wide window about the glass as found, before its edge is read.
            if (refusedLit) {
                CMeasureEdgeBlur::SWideShape shape;
                if (CMeasureEdgeBlur::WideShape(eight.m_image, gx, gy, CladdingRadius(), &shape) && !shape.FiberLike())
                    return S_FALSE;
                CMeasureEdgeBlur edge(eight.m_image, gx, gy, CladdingRadius());
                if (edge.m_wide && edge.m_spread > 0.0) {
                    m_refusedBlur = edge.m_spread;
                    return kRefusedBlurred;
                }
            }
            return S_FALSE;
        }
        const double foundX = gx, foundY = gy;
        CFindGlass::AdjustGlassLocation(hx, hy, hr, gx, gy, CladdingRadius(), &gx, &gy);
        const double R = CladdingRadius(), r = CoreRadius();
        // A glass partly out of the light shows no defect there, and its shadow's edge is none:
        // no result, before its edge or any defect is read (the glass's circle as found is near
        // enough for the sectors' medians).
        if (PartlyUnlit(eight.m_image, gx, gy, R, r, hr))
            return kPartlyUnlit;
        // The glass's edge, read on the image before the pre-filter, gives its centre to a fraction
        // of a pixel (the smooth region's circle can lie pixels off under defocus) and the blur
        // every detail of the image has (once rounded to whole grey levels: in a frame without
        // noise the rounding of the filtered image too would bias the edge).
        // The centre read from the glass's own edge all round outweighs the hole's circle, which
        // a halo along the rim or a bright ring on the ferrule can mislead (found no wider than
        // the glass inside the halo, or pixels off): the hole grows to hold the glass, the glass
        // stays where its edge is. A glass moved far into such a hole is read again from where
        // it was found (the first reading's wide window then left out: nothing of it is kept).
        // A hole that the first threshold search did not find (a later search on a flattened
        // copy, or the edges' polarity search, took it) and that moved the glass further than a
        // reading takes its circle off the centre it is given (kMaximumShift) is a noisy halo's
        // outer edge, pixels wider than the glass: the edge read about its centre, smeared over
        // the offset round the rim, is not seen, after the rim model's every start. The glass is
        // read where it was found first then, and that reading kept where it sees a sharp edge
        // (a blur under kWideFrom, an oval rim's smear round its mean profile taken out:
        // CMeasureEdgeBlur::EdgeBlurBesideOval; an oval of axes 0.96 under a halo, its glass
        // found 3.3 px off and its hole 12.5 px off, read 2.49 px for a blur of 0.69); else the
        // edge is read about the hole's centre as before (a glass found far off beside a large
        // dark chip reads the chip's side as a wide blur where it was found), and the first
        // reading stands where that one sees none. (The first
        // search's holes that move the glass as far are read about their centre first, as
        // before: there the reading where the glass was found can settle on another circle.)
        const double moved = FastHypot(gx - foundX, gy - foundY);
        const bool readAgain = moved > 1.0;
        const bool foundFirst = holeLaterSearch && moved > CMeasureEdgeBlur::kMaximumShift;
        CMeasureEdgeBlur edge = foundFirst ? CMeasureEdgeBlur(eight.m_image, foundX, foundY, R)
                                           : CMeasureEdgeBlur(eight.m_image, gx, gy, R, !readAgain);
        if (foundFirst && !(edge.m_seen && edge.EdgeBlurBesideOval() < CMeasureEdgeBlur::kWideFrom)) {
            CMeasureEdgeBlur there(eight.m_image, gx, gy, R, false);
            if (there.m_seen)
                edge = there;
        } else if (foundFirst && edge.m_sectorsKept < CMeasureEdgeBlur::kSectors) {
            // A sharp edge read where the glass was found whose circle leaves sectors out (or
            // that saw too few for one) is a glass found pixels off beside a large dark chip on
            // the rim, whose later search's hole lies on the glass: the chip's side reads as the
            // edge in some sectors, none in others. The reading about the hole's centre stands
            // where its circle holds more sectors and it sees a blurred step within the judged
            // blur (the noisy halo's outer edge, which this search also finds, is not seen there,
            // and the reading where that glass was found holds every sector).
            CMeasureEdgeBlur there(eight.m_image, gx, gy, R);
            if (there.m_seen && there.m_sigma > 0.0 && !BeyondJudgedBlur(there.m_spread) &&
                there.m_sectorsKept > edge.m_sectorsKept)
                edge = there;
        } else if (readAgain && (!edge.m_seen || !(edge.m_sigma > 0.0) || BeyondJudgedBlur(edge.m_spread))) {
            // A glass moved onto a hole's circle that lies pixels off the glass (a large dark chip
            // on the rim draws the hole's threshold disc or the edges' circle towards it) leaves
            // a reading about the moved centre that finds no edge, that gives the sectors' circle
            // but no blurred step fitted about it, or that reads the offset smeared round the rim
            // as a blur beyond what the caller judges. The edge is read where the glass was found
            // then, and that reading stands where it sees a blurred step within the judged blur
            // (where the first saw no edge at all it stands as before). A face that blurred reads
            // beyond the judged blur there too, and the reading about the moved centre stays.
            CMeasureEdgeBlur there(eight.m_image, foundX, foundY, R);
            if (!edge.m_seen || (there.m_seen && there.m_sigma > 0.0 && !BeyondJudgedBlur(there.m_spread))) {
                edge = there;
            }
        } else if (readAgain && (edge.m_sectorsSeen < CMeasureEdgeBlur::kSectors || edge.m_sectorsKept < CMeasureEdgeBlur::kCircleSectors)) {
            // An oval rim under a halo: the hole is the disc within the halo, pixels off the glass
            // along the oval's long axis, and the glass moved onto it reads its edge about a centre
            // off the rim's: the sectors on the side the glass lies short of the moved circle find
            // their edge at the end of their shifts, the circle through all of them leaves a third
            // and more too far off it, and the circle of the rest (a single pass, no oval read)
            // settles pixels off the glass's centre. Its sectors' edges do not hold one circle: the
            // edge is read where the glass was found, and that reading stands where its circle
            // holds two thirds of the sectors and more, it sees a blurred step within the judged
            // blur, and it lies more than kReadingsApart off the first (two readings within a
            // pixel read one circle: the first stands, as before).
            // A glass moved pixels off its rim under a noisy halo reads so too where its circle
            // keeps two thirds of the sectors: some sectors find no edge within their shifts, the
            // circle leaves others out, and it settles pixels off (a wide halo under noise of 6.4:
            // the glass moved 5.5 px, its reading 22 sectors seen and 16 kept, 5.3 px off; where
            // the glass was found 24 of 24, 0.02 px off). The reading where the glass was found
            // then stands where its circle holds every sector, as above otherwise. (Where it
            // holds fewer it can lie further off than the moved one: an oval of 0.95 read 1.8 px
            // off about the moved centre, 20 seen and 18 kept, and 3.9 px off where found, 19 of
            // 24 kept.)
            // Any moved reading that did not see or keep every sector is read so, and the reading
            // where the glass was found stands over it, within a pixel too, where its circle holds
            // every sector (within a pixel the two read one circle, but the one that left sectors
            // out reads the oval wrong, and the rim's levelling follows that oval):
            // - a glass moved further onto the disc within the halo (an oval of axes 0.967, found
            //   2.9 px off and moved 9.6 px onto a hole 11.6 px off the glass) sees its edge in
            //   fewer than two thirds of the sectors about the moved centre (15 seen and kept,
            //   its circle 8.3 px off; where found 24 of 24, 0.02 px off);
            // - an oval of 0.96 moved 4.3 px sees 22 sectors and keeps them, 0.26 px off, its oval
            //   read at 4.5 px; another moved 4.4 px keeps 16 of 19, 0.34 px off, its oval 0.75 px
            //   (where found, 24 of 24, the ovals 2.7 and 2.4 px, within 0.02 px of the centre):
            //   the halo beyond the circle the levelling held was read as defects in zone B.
            // (Where the moved reading saw two thirds and more but kept fewer, two thirds will do,
            // more than kReadingsApart off it, as above.)
            CMeasureEdgeBlur there(eight.m_image, foundX, foundY, R);
            const bool twoThirdsDo = edge.m_sectorsSeen >= CMeasureEdgeBlur::kCircleSectors &&
                                     edge.m_sectorsKept < CMeasureEdgeBlur::kCircleSectors;
            const int32_t least = twoThirdsDo ? CMeasureEdgeBlur::kCircleSectors : CMeasureEdgeBlur::kSectors;
            if (there.m_seen && there.m_sigma > 0.0 && !BeyondJudgedBlur(there.m_spread) && there.m_sectorsKept >= least &&
                (!twoThirdsDo || FastHypot(there.m_x - edge.m_x, there.m_y - edge.m_y) > kReadingsApart))
                edge = there;
        }
        if (!readAgain && edge.m_seen && edge.m_sectorsSeen >= CMeasureEdgeBlur::kCircleSectors &&
            edge.m_sectorsKept < CMeasureEdgeBlur::kCircleSectors && FastHypot(hx - gx, hy - gy) > kReadingsApart) {
            // A halo brighter on one side of the rim: the smooth region the glass is found by ends
            // where the halo begins, further in on its bright side, and its circle lies pixels off
            // the glass's towards the dim side, within the hole (not moved). The edge read about it
            // sees its edge in two thirds of the sectors and more, but its circle leaves a third
            // and more of all of them out (a halo 2.4 times as bright on one side: the glass found
            // 6.1 px off, 20 sectors seen and 14 kept, the reading 5.9 px off). The hole's circle,
            // the bore's, the halo does not move: the edge is read about its centre, and that
            // reading stands where its circle holds every sector and it sees a blurred step within
            // the judged blur (there 24 of 24, 0.01 px off).
            CMeasureEdgeBlur there(eight.m_image, hx, hy, R);
            if (there.m_seen && there.m_sigma > 0.0 && !BeyondJudgedBlur(there.m_spread) &&
                there.m_sectorsKept >= CMeasureEdgeBlur::kSectors)
                edge = there;
        }
        // (and an edge out of round: the rim's levelling and its arcs follow it)
        double ovalCos = 0.0, ovalSin = 0.0;
        if (edge.m_seen) {
            gx = edge.m_x;
            gy = edge.m_y;
            hr = std::max(hr, FastHypot(gx - hx, gy - hy) + R);
            ovalCos = edge.m_ovalCos;
            ovalSin = edge.m_ovalSin;
        }
        // A face blurred beyond what the caller judges gets no result from it: nothing after its
        // edge is read.
        if (m_largestJudgedBlur > 0.0 && edge.m_spread > m_largestJudgedBlur) {
            // A glass taken by the ring at its edge, not by its core, is a fiber's out of focus
            // only when two blurred steps explain its wide profile (its epoxy ring between the
            // glass and the ferrule), as for a refused lit glass above: a dust cap's turned marks
            // can make such a ring round the circle found on them, and the edge read there is
            // the marks' spread, not a blur. No fiber, then.
            CMeasureEdgeBlur::SWideShape shape;
            if (byRing && CMeasureEdgeBlur::WideShape(eight.m_image, foundX, foundY, R, &shape) &&
                !shape.FiberLike())
                return S_FALSE;
            // A Gaussian read over the limit where the epoxy ring lies in the wide window's
            // valley (CMeasureEdgeBlur::FitsWithin: the narrow window reads within the limit, and
            // the wide profile's two steps held at the limit fit it as well, within its noise):
            // the profile does not show the blur beyond the limit, and the face is judged under
            // the limit's blur.
            if (!edge.FitsWithin(m_largestJudgedBlur)) {
                m_refusedBlur = edge.m_spread;
                return kBeyondBlurLimit;
            }
            edge.m_spread = m_largestJudgedBlur;
        }

        CParseSensitivity tuning(m_acquisitionDevice, Microscope, Magnification, FiberKind, m_sensor,
                                 m_scratchSensitivity, m_claddingDirtSensitivity, m_claddingChipSensitivity,
                                 m_ferruleDirtSensitivity);
        // The particles and scratches are read on the same frame, where a turned pattern's lines
        // were read apart for them (over a saturated light), with those lines levelled again (in
        // place: nothing below reads the frame as the glass was found on it).
        if (pattern.m_removed)
            pattern.LevelForMarks(eight.m_image);
        CPreFilter prepared(eight.m_image, tuning.PreFilter);
        VpaPtr P = prepared.m_image;
        Need(P);
        int32_t w = 0, h = 0;
        ImageSize(P, &w, &h);
        CMakeMasks masks(w, h, gx, gy, R, r, hx, hy, hr);

        unsigned char level = 250;
        InterfacePtr<IPropertyBag, &IID_IPropertyBag> bag(image);
        CString camera;
        CProductID::RevisionIDType revision = 0;
        if (bag && CBag<CString>::Read(bag, "Camera Name", camera) == 0 && camera.GetLength() > 0 &&
            CProductID::GetRevision(camera, &revision) == 0 && revision == '1')
            level = 230;
        CMeasureSaturation saturation(P, masks[6], level, tuning.CladdingDirtContrast);

        const int32_t area = int32_t(3.141592653589793 * R * R / 5.0);
        // The blur with the pre-filter's own spread added (a 3 x 3 binomial: a variance of half a
        // pixel squared).
        const double blur = edge.m_sigma > 0.0 ? std::sqrt(edge.m_sigma * edge.m_sigma + (tuning.PreFilter ? 0.5 : 0.0)) : 0.0;
        // Particles are found on the image with the core and the glass's rim at the cladding's
        // level, and measured on the image itself.
        CLevelCore levelled(P, gx, gy, r, blur);
        CLevelGlassEdge rim(levelled.m_image, gx, gy, R, m_umPerPixel, ovalCos, ovalSin);
        VpaPtr L = rim.m_image;
        Need(L);
        // A particle stands out of the image's own noise by a margin that holds over many faces,
        // at least by the table's contrast.
        const double noise = CladdingNoise(L, gx, gy, R, r);
        const double dirtContrast = std::max(tuning.CladdingDirtContrast, kNoiseMargin * noise);
        const double chipContrast = std::max(tuning.CladdingChipContrast, kNoiseMargin * noise);
        BitmapProcessPtr dark;
        // The area closing of the whole image serves the cladding's and the ferrule's dark
        // particles alike: made once.
        // Under a steep brightness ramp the glass's brightest side is a light structure of its
        // own: the pixels over a level there cover less than the opening's area, and the opening
        // flattens that side below the ramp (on a ramp of 30 levels across the hole the glass by
        // the rim on its bright side stood 5 levels over its background, 10 at twice the ramp),
        // so that the noise there passes the contrast as specks; and so does the closing within
        // the glass on its darkest side. There those two are made of the image less the ramp,
        // and the ramp added back to them.
        const double rampX = rim.m_rampX, rampY = rim.m_rampY;
        const bool ramped = std::hypot(rampX, rampY) * R > kRampOpened;
        // (the ramp moved off an image's pixels, sign -1, or onto them, +1, over the columns x0
        // to x1 of the rows y0 to y1, rounded and held within the grey levels)
        auto moveRamp = [&](const VpaPtr &of, double sign, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
            CImageVPA<unsigned char> m(of, 0);
            // (in 1/65536 of a level: the ramp's step along a row, and its value at x0)
            const int32_t step = int32_t(std::lround(sign * rampX * 65536.0));
            const int32_t n = x1 - x0 + 1;
            for (int32_t y = y0; y <= y1; ++y) {
                int32_t o = int32_t(std::lround(sign * (rampX * (x0 - gx) + rampY * (y - gy)) * 65536.0)) + 32768;
                unsigned char *row = m.GetPixelPtr(x0, y);
                const bool adjacent = m.GetPixelPtr(x1, y) - row == x1 - x0;
                for (int32_t i = 0; i < n; ++i, o += step) {
                    unsigned char *pixel = adjacent ? row + i : m.GetPixelPtr(x0 + i, y);
                    const int32_t v = (int32_t(*pixel) * 65536 + o) >> 16;
                    *pixel = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
                }
            }
        };
        ImagePtr flat;
        if (ramped) {
            flat = CopyBand0(L);
            moveRamp(VpaPtr(flat), -1.0, 0, w - 1, 0, h - 1);
        }
        // (the background of the image less the ramp, with the ramp added back over the glass,
        // where the particles are looked for)
        auto rampBack = [&](const VpaPtr &of) {
            ImagePtr background = CopyBand0(of);
            moveRamp(VpaPtr(background), 1.0, std::max(0, int32_t(gx - R) - 2), std::min(w - 1, int32_t(gx + R) + 2),
                     std::max(0, int32_t(gy - R) - 2), std::min(h - 1, int32_t(gy + R) + 2));
            return VpaPtr(background);
        };
        CFindDarkParticles first(L, nullptr, area, m_display);
        {
            IBitmap *raw = nullptr;
            Check(first.GetParticles(dirtContrast, masks[0], &raw));
            dark = Adopt<BitmapProcessPtr>(raw);
            CFindDarkParticles second(ramped ? VpaPtr(flat) : L, masks[0], area, m_display);
            if (ramped && second.m_background) {
                second.m_image = L;
                second.m_background = rampBack(second.m_background);
            }
            Check(second.GetParticles(dirtContrast, masks[5], gx, gy, R, 0.0, &raw));
            BitmapPtr more = Adopt<BitmapPtr>(raw);
            Check(dark->OrEquals(more));
            DropSinglePixels(dark);
            DropRimArcs(dark, gx, gy, R, ovalCos, ovalSin);
        }
        BitmapPtr light;
        // The area opening of the whole image serves the light particles and the light pieces of
        // faint scratches: made once.
        CFindLightParticles lightFinder(ramped ? VpaPtr(flat) : L, nullptr, area, m_display);
        if (ramped && lightFinder.m_background) {
            lightFinder.m_image = L;
            lightFinder.m_background = rampBack(lightFinder.m_background);
        }
        // The glass that a dark ring closes round is a light structure smaller than the opening's
        // area, and the opening brings it down to the ring's level: the glass inside a ring of 7
        // um at 24 um, 36 levels dark, stood 26 levels over it, one light chip from the centre
        // out. There the background is the opening of the image with the dark particles at the
        // closing's level (the ring filled: the glass it encloses joins the glass outside).
        // But the closing fills a ring only to the level at which the ring, its blurred skirts
        // and the noise beside them reach the closing's area, and the skirts that the particle
        // contrast leaves out of the ring still part the glass inside from the glass outside: a
        // dark ring of 7.5 um at 27 um, 52 levels, was filled to 185 where the glass is 189, and
        // the glass inside opened to 181, over which its noise stood as 14 light specks. The
        // glass the ring encloses is read against its own level too: its background is no lower
        // than the median of that glass, or than the glass's as a whole where that is lower (a
        // light chip over half the glass inside lifts the median there), and no higher than the
        // image, so the search there only takes light particles away.
        // A faint ring falls apart at the particle contrast (a dark ring of 3.5 um at 22 um, 15
        // levels: 620 pixels in pieces) and closes round nothing there, while the glass inside it
        // is opened all the same (81 light specks over it). Where the ring's own particles close
        // round no glass, its pieces at half the contrast (those the faint scratches are read
        // from) are tried, once there are light particles to take away.
        BitmapProcessPtr glassInside;
        BitmapPtr darkRing = dark;
        BitmapProcessPtr enclosedByDark = EnclosedBy(dark, w, h, area, std::addressof(glassInside));
        // (the light particles read before that against the background as it is: kept where it
        // stays so)
        BitmapPtr lightBefore;
        // (the pieces at half the contrast read for that are those of the faint scratches below,
        // kept for them while the background they were read against stays)
        BitmapPtr darkPieces, lightPieces;
        if (!enclosedByDark) {
            IBitmap *raw = nullptr;
            Check(lightFinder.GetParticles(chipContrast, masks[0], gx, gy, R, &raw));
            lightBefore = Adopt<BitmapPtr>(raw);
            int32_t count = 0;
            if (lightBefore)
                Check(BitmapProcessPtr(static_cast<IUnknown *>(lightBefore))->get_Count(&count));
            if (count > 0) {
                raw = nullptr;
                Check(first.GetParticles(dirtContrast / 2, masks[0], &raw));
                darkPieces = Adopt<BitmapPtr>(raw);
                DropSinglePixels(darkPieces);
                enclosedByDark = FaintRingEnclosure(darkPieces, w, h, area, darkRing, glassInside);
            }
        }
        if (const BitmapProcessPtr enclosed = enclosedByDark) {
            ImagePtr filled = CopyBand0(L);
            CopyWhere(VpaPtr(filled), first.m_background, darkRing, w, h);
            CFindLightParticles joined(VpaPtr(filled), nullptr, area, m_display);
            ImagePtr background = CopyBand0(lightFinder.m_background);
            CopyWhere(VpaPtr(background), joined.m_background, enclosed, w, h);
            const int32_t inside = MedianWhere(L, glassInside, nullptr, gx, gy, R, w, h);
            const int32_t whole = MedianWhere(L, nullptr, enclosed, gx, gy, R, w, h);
            if (inside >= 0 && whole >= 0)
                HoldToGlassLevel(VpaPtr(background), L, glassInside, std::min(inside, whole), true, w, h);
            lightFinder.m_background = VpaPtr(background);
            lightBefore = nullptr;
        }
        if (lightBefore) {
            light = lightBefore;
            DropRimArcs(light, gx, gy, R, ovalCos, ovalSin);
        } else {
            IBitmap *raw = nullptr;
            Check(lightFinder.GetParticles(chipContrast, masks[0], gx, gy, R, &raw));
            light = Adopt<BitmapPtr>(raw);
            if (light)
                DropRimArcs(light, gx, gy, R, ovalCos, ovalSin);
        }
        // The same for the dark particles inside a light ring: the glass it closes round is a dark
        // structure smaller than the closing's area, raised to the ring's level by the closing (a
        // ring of 7 um at 20 um, 20 levels light: the glass inside 14 levels under it, one dirt
        // particle of 490 um2 from the centre out). There, over that glass and the ring round it,
        // the dark particles' background is the closing of the image with the light particles at
        // the opening's level, and they are looked for there again. (The faint dark pieces read
        // the same background.) The image so
        // flattened is nowhere over the image (a ramp's rounding aside), nor its closing over the
        // closing before: the search again only takes dark particles away, and is made only where
        // there are some.
        // (a faint light ring's pieces at half the contrast tried as well where its particles close
        // round nothing)
        int32_t lit = 0, unlit = 0;
        if (light)
            Check(BitmapProcessPtr(static_cast<IUnknown *>(light))->get_Count(&lit));
        Check(dark->get_Count(&unlit));
        BitmapProcessPtr glassInsideLight;
        BitmapPtr lightRing = light;
        BitmapProcessPtr enclosedByLight;
        if (unlit > 0 && lit >= CInspectFiber2::kLeastRingPixels)
            enclosedByLight = EnclosedBy(light, w, h, area, std::addressof(glassInsideLight));
        if (unlit > 0 && !enclosedByLight) {
            IBitmap *raw = nullptr;
            Check(lightFinder.GetParticles(chipContrast / 2, masks[0], gx, gy, R, &raw));
            lightPieces = Adopt<BitmapPtr>(raw);
            if (lightPieces) {
                // (the faint light scratches read their pieces with single pixels kept)
                BitmapProcessPtr ring = NewBitmap(w, h, true);
                Check(ring->OrEquals(lightPieces));
                DropSinglePixels(ring);
                enclosedByLight = FaintRingEnclosure(BitmapPtr(ring), w, h, area, lightRing, glassInsideLight);
            }
        }
        if (const BitmapProcessPtr enclosed = enclosedByLight) {
            ImagePtr flattened = CopyBand0(L);
            CopyWhere(VpaPtr(flattened), lightFinder.m_background, lightRing, w, h);
            CFindDarkParticles joined(VpaPtr(flattened), nullptr, area, m_display);
            ImagePtr background = CopyBand0(first.m_background);
            CopyWhere(VpaPtr(background), joined.m_background, enclosed, w, h);
            const int32_t within = MedianWhere(L, glassInsideLight, nullptr, gx, gy, R, w, h);
            const int32_t whole = MedianWhere(L, nullptr, enclosed, gx, gy, R, w, h);
            if (within >= 0 && whole >= 0)
                HoldToGlassLevel(VpaPtr(background), L, glassInsideLight, std::max(within, whole), false, w, h);
            first.m_background = VpaPtr(background);
            darkPieces = nullptr;
            IBitmap *raw = nullptr;
            Check(first.GetParticles(dirtContrast, masks[0], &raw));
            BitmapProcessPtr inside = Adopt<BitmapProcessPtr>(raw);
            Check(inside->AndEquals(enclosed));
            DropSinglePixels(inside);
            Check(dark->SubtractEquals(enclosed));
            Check(dark->OrEquals(inside));
        }
        if (m_catastropheFindMore) {
            CDetectCatastrophe catastrophe(L, masks[0], dark, light, m_display);
            // One large defect (a chip of 40 um on the rim) is no very dirty face: the share is
            // read again without the largest dark particle.
            bool dirty = catastrophe.m_catastrophe;
            // (the particles of `bits` less its largest, into `rest`; false where it holds none)
            auto withoutLargest = [](const auto &bits, BitmapProcessPtr &rest) {
                rest = BitmapProcessPtr(CLSID_FiberBitmap);
                Check(Need(rest)->CreateFromBitmap(bits));
                BlobPtr blobs(rest);
                Check(Need(blobs)->Create());
                int32_t count = 0, largest = -1, most = 0;
                Check(blobs->get_NumberOfBlobs(&count));
                for (int32_t i = 0; i < count; ++i) {
                    int32_t pixels = 0;
                    Check(blobs->get_PixelCount(i, &pixels));
                    if (pixels > most)
                        most = pixels, largest = i;
                }
                if (largest < 0)
                    return false;
                Check(blobs->DrawInBitmap(largest, rest, DrawClear));
                return true;
            };
            if (dirty) {
                BitmapProcessPtr rest;
                if (withoutLargest(dark, rest))
                    dirty = CDetectCatastrophe(L, masks[0], rest, light, m_display).m_catastrophe;
            }
            // nor is one long light arc (a third of the glass's rim turned round at 36 um, its
            // blob a tenth of the glass): read again without the largest light particle as well
            if (dirty && light) {
                BitmapProcessPtr rest;
                if (withoutLargest(light, rest))
                    dirty = CDetectCatastrophe(L, masks[0], dark, rest, m_display).m_catastrophe;
            }
            if (dirty) {
                CFindDarkParticles more(L, masks[0], R / 5.0, m_display);
                IBitmap *raw = nullptr;
                Check(more.GetParticles(dirtContrast, masks[0], &raw));
                BitmapPtr extra = Adopt<BitmapPtr>(raw);
                Check(dark->OrEquals(extra));
                DropSinglePixels(dark);
            }
        }
        // and the smears too large for the area closing and opening (after the test of a very
        // dirty face: one smear is no such face, and the disc closing that test sets off is slow)
        // (the smears' blocks set whole: the mask of the scratch search's clutter below is made
        // of them, as it was before their outlines were drawn by pixels)
        BitmapProcessPtr darkBlocks, lightBlocks;
        AddLargeSmears(L, gx, gy, R, area, dirtContrast, chipContrast, dark, light, darkBlocks, lightBlocks);
        if (!std::strcmp(FiberKind, "SFP"))
            light = nullptr;
        BitmapPtr ferrule;
        const char *kind = FiberKind;
        if (!std::strcmp(kind, "Simplex") || !std::strcmp(kind, "Custom") || !std::strcmp(kind, "Jewel") ||
            !std::strcmp(kind, "SFP") || !std::strcmp(kind, "E2000")) {
            RegionPtr search(masks[10]);
            if (!std::strcmp(kind, "E2000")) {
                BitmapProcessPtr ring = NewBitmap(w, h);
                Check(ring->DrawDisk(hx, hy, 170.0 / m_umPerPixel, DrawSet));
                BitmapPtr inner(masks[0]);
                Check(ring->SubtractEquals(Need(inner)));
                search = RegionPtr(ring);
            }
            IBitmap *raw = nullptr;
            Check(first.GetParticles(tuning.FerruleDirtContrast, search, &raw));
            ferrule = Adopt<BitmapPtr>(raw);
            // (judged at "Low" only: at "High" the ferrule's particles are cleared)
            if (std::strcmp(Magnification, "High"))
                DropFerruleTexture(L, hx, hy, hr, R, tuning.FerruleDirtContrast, ferrule);
        }
        CCombineParticles combination(m_umPerPixel, gx, gy, R, r, dark, light, hx, hy, hr, ferrule, m_display);
        if (!std::strcmp(Magnification, "Low"))
            Check(combination.Zero(masks[0]));
        else if (!std::strcmp(Magnification, "High"))
            Check(combination.Zero(masks[10]));
        // The scratches are looked for on the frame with the glass's rim at the cladding's level
        // too: a band that follows the edge all round (a halo) is no scratch, and its chords
        // would be found as scratches along it. (An 8-bit frame: the levelled copy is of its
        // type.)
        const CLevelGlassEdge scratchRim(eightBit ? frame : nullptr, gx, gy, R, m_umPerPixel, ovalCos, ovalSin,
                                         CLevelGlassEdge::kFrameClippedShare);
        if (eightBit && scratchRim.m_image)
            frame = scratchRim.m_image;
        IBitmap *const clutterLight = light && lightBlocks ? static_cast<IBitmap *>(lightBlocks) : static_cast<IBitmap *>(light);
        CMakeClutterMask clutter(WithoutElongated(darkBlocks ? static_cast<IBitmap *>(darkBlocks) : static_cast<IBitmap *>(dark), blur),
                                 tuning.ClutterDilationSize, tuning.PitChipSubtraction ? clutterLight : nullptr);
        CFindScratches scratches(frame, gx, gy, R, m_coreDiameterUM, m_umPerPixel, tuning.Smoothing,
                                 tuning.ThresholdingParameter, tuning.Phase1EdgeTimeConstant, tuning.Phase1Threshold,
                                 tuning.OrganizationalAgreement,
                                 std::max(tuning.DensityWindowLength, tuning.DensityWindowLengthUM / m_umPerPixel),
                                 tuning.RequiredDensity, tuning.AngularAgreement, tuning.TopScratchLevel,
                                 m_findScratches, m_findDarkScratches, m_maximumScratches, clutter.m_clutterMask,
                                 m_display);
        // Scratches too wide for the ridge search are among the particles of their polarity (a
        // short band's width judged as its record takes the frame's blur off it).
        const double widthBlur = edge.m_spread > 0.0 ? edge.m_spread : edge.m_sigma;
        const double widthLens = edge.m_disc ? 2.0 * edge.m_spread : 0.0;
        // (the frame with the core at the cladding's level, made when first needed: by a mark
        // beside the core whose width read on the frame failed a search's test, or for the
        // scratches' widths below)
        VpaPtr coreLevelledFrame;
        bool coreLevelledMade = false;
        const auto coreLevelled = [&]() -> IImageVPA * {
            if (!coreLevelledMade) {
                coreLevelledMade = true;
                int32_t frameType = 0;
                if (frame->DataType(0, &frameType) == S_OK && frameType == 8)
                    coreLevelledFrame = CLevelCore(frame, gx, gy, r, edge.m_sigma).m_image;
            }
            return coreLevelledFrame;
        };
        scratches.SetCoreLevelled(coreLevelled, edge.m_sigma);
        if (m_findScratches)
            scratches.AddWideScratches(light, frame, false, tuning.RequiredDensity, m_maximumScratches, blur, widthBlur,
                                       widthLens);
        if (m_findDarkScratches)
            scratches.AddWideScratches(dark, frame, true, tuning.RequiredDensity, m_maximumScratches, blur, widthBlur,
                                       widthLens);
        // Scratches too faint for the ridge search fall apart into pieces among the particles:
        // pieces along one line are one scratch, and no particles.
        // Their pieces are looked for at half the particle contrast: the line they lie on must then
        // show the particle contrast over most of its length.
        // (the scratches found so far: the faint searches add to them, and a faint arc's blob
        // read along its arc takes the place of one found short)
        std::vector<std::array<double, 5>> before;
        for (int32_t i = 0; i < scratches.m_scratches.size(); ++i) {
            const SScratch &s = scratches.m_scratches[i];
            before.push_back({s.x1, s.y1, s.x2, s.y2, s.bendRadius});
        }
        if (m_findScratches && light) {
            BitmapPtr pieces = lightPieces;
            if (!pieces) {
                IBitmap *raw = nullptr;
                Check(lightFinder.GetParticles(chipContrast / 2, masks[0], gx, gy, R, &raw));
                pieces = Adopt<BitmapPtr>(raw);
            }
            scratches.AddFaintScratches(pieces, levelled.m_image, frame, false, chipContrast, m_umPerPixel, gx, gy, R, m_maximumScratches);
        }
        if (m_findDarkScratches) {
            BitmapPtr pieces = darkPieces;
            if (!pieces) {
                IBitmap *raw = nullptr;
                Check(first.GetParticles(dirtContrast / 2, masks[0], &raw));
                pieces = Adopt<BitmapPtr>(raw);
                DropSinglePixels(pieces);
            }
            scratches.AddFaintScratches(pieces, levelled.m_image, frame, true, dirtContrast, m_umPerPixel, gx, gy, R, m_maximumScratches);
        }
        CVectorFast<SScratch, 256> faint;
        for (int32_t i = 0; i < scratches.m_scratches.size(); ++i) {
            const SScratch &s = scratches.m_scratches[i];
            const std::array<double, 5> ends{s.x1, s.y1, s.x2, s.y2, s.bendRadius};
            if (std::find(before.begin(), before.end(), ends) == before.end())
                faint.push_back(s);
        }
        if (faint.size() > 0) {
            DropScratchParticles(combination.m_dirt, faint, false);
            DropScratchParticles(combination.m_chips, faint, false);
        }
        // One finding is reported once: a dark scratch's bright edge is no scratch of its own, and
        // a scratch found by the scratch search is no particle.
        DropEdgeScratches(scratches.m_scratches);
        DropScratchParticles(combination.m_dirt, scratches.m_scratches, true, blur);
        DropScratchParticles(combination.m_chips, scratches.m_scratches, false);
        // (the particles' profiles read from the pre-filter's sums kept in fractions of a level;
        // a lens's disc kernel has the radius of twice its spread)
        // measured on the images with the core at the cladding's level: a particle on the core's
        // edge has the core's step in its profile, and a bright core's step read a dark pit there
        // up to 0.9 um small
        VpaPtr unfiltered;
        if (tuning.PreFilter)
            unfiltered = CLevelCore(eight.m_image, gx, gy, r, edge.m_sigma).m_image;
        // and a particle whose blurred skirt reaches the glass's step on the images with the rim at
        // the cladding's level as well (the search's image; the unfiltered frame's levelled when
        // first needed)
        VpaPtr unfilteredRim;
        SGlassRim glassRim;
        glassRim.image = L;
        glassRim.ovalCos = ovalCos;
        glassRim.ovalSin = ovalSin;
        glassRim.unfiltered = [&]() -> IImageVPA * {
            if (!unfilteredRim && unfiltered)
                unfilteredRim = CLevelGlassEdge(unfiltered, gx, gy, R, m_umPerPixel, ovalCos, ovalSin,
                                                CLevelGlassEdge::kFrameClippedShare).m_image;
            return unfilteredRim;
        };
        CPackageParticles particles(levelled.m_image, &combination, gx, gy, hx, hy, m_umPerPixel, blur,
                                    tuning.PreFilter ? static_cast<IImageVPA *>(unfiltered) : nullptr, R, r,
                                    edge.m_disc ? 2.0 * edge.m_spread : 0.0, &glassRim);
        // A scratch's width is read again on the frame with the core at the cladding's level as
        // well: a scratch beside the core's edge has the core's step within its profile's reach,
        // on the side its background is read from, and a faint dark scratch of 4 um whose edge lay
        // 5 um outside a multimode core 10 levels darker than the cladding read under 3 um. (The
        // searches keep the widths they read: only the records take these; a profile that shows
        // no scratch on the levelled frame keeps the width read before.)
        if (scratches.m_scratches.size() > 0) {
            IImageVPA *const widthFrame = coreLevelled();
            if (widthFrame && widthFrame != static_cast<IImageVPA *>(frame))
                for (int32_t i = 0; i < scratches.m_scratches.size(); ++i) {
                    SScratch &s = scratches.m_scratches[i];
                    const double before = s.width, recordBefore = s.recordWidth, skirtBefore = s.skirtWidth,
                                 laidBefore = s.laidWidth;
                    scratches.GetWidth(widthFrame, &s);
                    if (!(s.width > 0.0)) {
                        s.width = before;
                        s.recordWidth = recordBefore;
                        s.skirtWidth = skirtBefore;
                        s.laidWidth = laidBefore;
                    }
                }
        }
        // (the widths read on the frame, under the blur read at the glass's edge)
        CPackageScratches scratchRecords(&scratches, gx, gy, hx, hy, m_coreDiameterUM, m_umPerPixel,
                                         edge.m_spread > 0.0 ? edge.m_spread : edge.m_sigma,
                                         edge.m_disc ? 2.0 * edge.m_spread : 0.0);
        const double xHoleUM = (hx - gx) * m_umPerPixel, yHoleUM = (gy - hy) * m_umPerPixel;
        const double holeDiameterUM = 2.0 * hr * m_umPerPixel;
        const ScratchSensitivityType scratchStep = ScratchSensitivityType(m_scratchSensitivity * 9.0);
        CFiberKindType kindValue(FiberKindSimplex);
        kindValue.Put(FiberKind);
        const CString stamp = CTime::GetCurrentTime().Format("%B %#d, %#Y, %#I:%M:%S %p");

        CInspectionResult *result = CInspectionResult::New();
        Need(result);
        InterfacePtr<IInspectionResult, &IID_IInspectionResult> held(static_cast<IInspectionResult *>(result));
        for (int32_t i = 0; i < particles.m_particles.size(); ++i)
            Check(result->PushParticle(static_cast<InterfacePtr<CParticle, &IID_IParticle> &>(particles.m_particles[i])));
        if (particles.m_labelImage)
            Check(result->put_LabelImage(particles.m_labelImage));
        for (int32_t i = 0; i < scratchRecords.size(); ++i)
            Check(result->PushScratch(static_cast<InterfacePtr<CScratch, &IID_IScratch> &>(scratchRecords[i])));
        result->put_XGlassPix(gx);
        result->put_YGlassPix(gy);
        result->put_XHoleUM(xHoleUM);
        result->put_YHoleUM(yHoleUM);
        result->put_HoleDiameterUM(holeDiameterUM);
        result->put_CoreSaturationPercent(saturation.m_saturationPercent);
        for (int32_t i = 0; i < int32_t(scratches.m_overlays.size()); ++i)
            Check(result->PushGraphicOverlay(static_cast<defects::OverlayPtr &>(scratches.m_overlays[i])));
        for (int32_t i = 0; i < particles.m_overlays.size(); ++i)
            Check(result->PushGraphicOverlay(static_cast<defects::OverlayPtr &>(particles.m_overlays[i])));
        result->put_ScratchSensitivity(scratchStep);
        result->put_CladdingDirtSensitivity(m_claddingDirtSensitivity);
        result->put_CladdingChipSensitivity(m_claddingChipSensitivity);
        result->put_FerruleDirtSensitivity(m_ferruleDirtSensitivity);
        result->put_FiberKind(int32_t(FiberKindType(kindValue)));
        result->put_AcquisitionDevice(m_acquisitionDevice);
        result->put_Microscope(Microscope);
        result->put_Magnification(Magnification);
        result->put_FiberKind(static_cast<BSTR>(FiberKind));
        result->put_Sensor(m_sensor);
        result->put_FindScratches(m_findScratches ? 1 : 0);
        result->put_FindDarkScratches(m_findDarkScratches ? 1 : 0);
        result->put_MaximumScratches(m_maximumScratches);
        result->put_CoreDiameterUM(m_coreDiameterUM);
        result->put_CladdingDiameterUM(m_claddingDiameterUM);
        result->put_UMPerPixel(m_umPerPixel);
        {
            _bstr_t text(static_cast<const char *>(stamp));
            result->put_TimeStamp(text);
        }
        // A cladding that the frame cuts was not inspected whole: say so in the result (the
        // verdict is the criteria's).
        if (gx - R < 0 || gy - R < 0 || gx + R > w - 1 || gy + R > h - 1)
            CBag<bool>::Write(static_cast<IPropertyBag *>(static_cast<CPropertyBag *>(result)), "PartlyOutsideFrame",
                              true);
        // The blur's spread, for the judge of whether the face is sharp enough to be judged.
        if (edge.m_spread > 0.0)
            CBag<double>::Write(static_cast<IPropertyBag *>(static_cast<CPropertyBag *>(result)), "BlurSpreadPix",
                                edge.m_spread);
        result->SetPassFailOverlay(6, combination.m_backlight);
        result->SetPassFailOverlay(7, saturation.m_saturated);
        Check(result->BuildOverlays(tuning.ReportScratchQuality, tuning.ReportScratchWidth));
        double elapsed = 0.0;
        stopwatch.Stop(&elapsed);
        result->put_ElapsedTimeSec(elapsed);
        m_lastResult = held;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectFiber2::GetFocusQuality(IImageVPA *image, double *quality)
{
    *quality = 0.0;
    try {
        if (m_focusRadiusStale) {
            double radius = 0.0;
            if (m_umPerPixel > 0.0 && m_claddingDiameterUM > 0.0)
                radius = CladdingRadius();
            else if (CNominalDimensions::GetNominalDimensions(m_claddingDiameterUM, m_acquisitionDevice, Microscope,
                                                              Magnification, m_sensor, &radius, nullptr) != S_OK)
                radius = 0.0;
            put_Radius(radius);
            m_focusRadiusStale = false;
        }
        return CFiberFocusQuality<CInspectFiber2>::GetFocusQuality(image, quality);
    } catch (...) {
        return E_FAIL;
    }
}

CInspectFiber2::KindGroup CInspectFiber2::Group() const
{
    const char *kind = FiberKind;
    if (!std::strcmp(kind, "Simplex") || !std::strcmp(kind, "Custom") || !std::strcmp(kind, "E2000") ||
        !std::strcmp(kind, "SFP"))
        return SimplexLike;
    if (!std::strcmp(kind, "Ribbon"))
        return Ribbon;
    if (!std::strcmp(kind, "Jewel"))
        return Jewel;
    return OtherKind;
}

void CInspectFiber2::ExpectedHoleRadius(double *R, double *s) const
{
    *R = *s = 0.0;
    const KindGroup group = Group();
    if (group == OtherKind)
        return;
    if (m_umPerPixel > 0.0 && m_claddingDiameterUM > 0.0) {
        *R = CladdingRadius();
        CNominalDimensions::GetNominalRadiusStandardDeviation(*R, s);
    } else if (CNominalDimensions::GetNominalDimensions(m_claddingDiameterUM, m_acquisitionDevice, Microscope,
                                                        Magnification, m_sensor, R, s) != S_OK) {
        *R = *s = 0.0;
    }
    if (group == Jewel) {
        *R *= 1.1;
        *s *= 1.1;
    }
}

int32_t CInspectFiber2::_LocateHole(IImageVPA *image, double *x, double *y, double *r, bool *laterSearch)
{
    *x = *y = *r = 0.0;
    if (laterSearch)
        *laterSearch = false;
    try {
        double R = 0.0, s = 0.0;
        ExpectedHoleRadius(&R, &s);
        bool found = false;
        double fx = 0.0, fy = 0.0, fr = 0.0;
        switch (Group()) {
        case SimplexLike: {
            CSimplexFindHole finder(image, R, s, m_display);
            found = finder.m_found, fx = finder.m_x, fy = finder.m_y, fr = finder.m_r;
            if (laterSearch)
                *laterSearch = found && !finder.m_firstSearch;
            break;
        }
        case Ribbon: {
            CRibbonFindHole finder(image, R, s, m_display);
            found = finder.m_found, fx = finder.m_x, fy = finder.m_y, fr = finder.m_r;
            break;
        }
        case Jewel: {
            CJewelFindHole finder(image, R, s, m_display);
            found = finder.m_found, fx = finder.m_x, fy = finder.m_y, fr = finder.m_r;
            break;
        }
        case OtherKind:
            return S_FALSE;
        }
        if (!found)
            return S_FALSE;
        *x = fx;
        *y = fy;
        *r = fr;
        if (m_umPerPixel > 0.0 && m_claddingDiameterUM > 0.0 && *r < CladdingRadius())
            *r = CladdingRadius();
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CInspectFiber2::get_RefusedGlassBlur(double *spread)
{
    *spread = m_refusedBlur;
    return S_OK;
}

int32_t CInspectFiber2::_LocateGlass(IImageVPA *image, double hx, double hy, double hr, double *x, double *y,
                                     double *r, bool *refusedLit, bool *byRing)
{
    *x = *y = *r = 0.0;
    if (refusedLit)
        *refusedLit = false;
    if (byRing)
        *byRing = false;
    try {
        const double G = (m_claddingDiameterUM > 0.0 && m_umPerPixel > 0.0) ? CladdingRadius() : hr;
        switch (Group()) {
        case SimplexLike: {
            const double core = (m_coreDiameterUM > 0.0 && m_umPerPixel > 0.0) ? CoreRadius() : 0.0;
            CSimplexFindGlass glass(image, hx, hy, hr, G, m_display, core);
            if (!glass.m_found) {
                if (refusedLit && glass.m_refusedLit) {
                    *refusedLit = true;
                    *x = glass.m_x, *y = glass.m_y, *r = glass.m_r;
                }
                return S_FALSE;
            }
            *x = glass.m_x, *y = glass.m_y, *r = glass.m_r;
            if (byRing)
                *byRing = glass.m_byRing;
            return S_OK;
        }
        case Ribbon:
            *x = hx, *y = hy, *r = hr;
            return S_OK;
        case Jewel: {
            double s = 0.0;
            CNominalDimensions::GetNominalRadiusStandardDeviation(G, &s);
            CJewelFindGlass glass(image, hx, hy, hr, G, s, m_display);
            if (!glass.m_found)
                return S_FALSE;
            *x = glass.m_x, *y = glass.m_y, *r = glass.m_r;
            return S_OK;
        }
        case OtherKind:
            break;
        }
        return S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CInspectFiber2::LocateHole(IImageVPA *image, int32_t frames, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        if (!image) {
            Error("IInspectFiber2:LocateHole: no image was passed in.", IID_IInspectFiber2, 0);
            return E_FAIL;
        }
        CAverageToEightBit eight(image, frames, false);
        if (!eight.m_image)
            return E_FAIL;
        return _LocateHole(eight.m_image, x, y, r);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectFiber2::LocateGlass(IImageVPA *image, int32_t frames, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        if (!image) {
            Error("IInspectFiber2:LocateGlass: no image was passed in.", IID_IInspectFiber2, 0);
            return E_FAIL;
        }
        CAverageToEightBit eight(image, frames, false);
        if (!eight.m_image)
            return E_FAIL;
        int32_t w = 0, h = 0;
        ImageSize(eight.m_image, &w, &h);
        double hx = 0.0, hy = 0.0, hr = 0.0;
        if (_LocateHole(eight.m_image, &hx, &hy, &hr) != S_OK ||
            _LocateGlass(eight.m_image, hx, hy, hr, x, y, r) != S_OK) {
            *x = *y = *r = 0.0;
            return S_FALSE;
        }
        double minimum = 0.0;
        if (!std::strcmp(Magnification, "High")) {
            static const struct {
                const char *microscope;
                double f;
            } table[] = {{"Kestro", 0.45}, {"PELK", 0.15},     {"Tarsel-A", 0.075},
                         {"Tarsel-C", 0.415}, {"Tarsel-B", 0.235}, {"Vantor", 0.35}};
            for (const auto &row : table)
                if (!std::strcmp(Microscope, row.microscope))
                    minimum = h * row.f / 2.0;
        }
        return *r >= minimum ? S_OK : S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CInspectFiber2::QuickLocateHole(IImageVPA *image, double *x, double *y)
{
    *x = *y = 0.0;
    try {
        double rho = 0.0;
        if (m_claddingDiameterUM > 0.0 && m_umPerPixel > 0.0)
            rho = CladdingRadius();
        else if (CNominalDimensions::GetNominalDimensions(m_claddingDiameterUM, m_acquisitionDevice, Microscope,
                                                          Magnification, m_sensor, &rho, nullptr) != S_OK)
            rho = 0.0;
        if (!(rho > 0.0))
            return S_FALSE;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        *x = w / 2;
        *y = h / 2;
        double mean = 0.0;
        CImageVPA<unsigned char> pixels(image, 0);
        for (int32_t i = 0; i < 30; ++i) {
            RegionPtr disc = CircleRegion(w, h, *x, *y, 1.1 * rho);
            double sx = 0.0, sy = 0.0, sq = 0.0;
            int32_t n = 0;
            ForEachRegionPixel(disc, [&](int32_t u, int32_t v) {
                const double q = 255 - pixels.GetPixel(u, v);
                sx += q * u;
                sy += q * v;
                sq += q;
                ++n;
            });
            if (!(sq > 0.0))
                continue;
            const double nx = sx / sq, ny = sy / sq;
            const bool converged = FastHypot(nx - *x, ny - *y) < 2.0;
            *x = nx;
            *y = ny;
            mean = sq / n;
            if (converged)
                break;
        }
        return mean > 0.0 ? S_OK : S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

extern "C" int32_t Reduce(IImageVPA *image, IImageVPA **reduced)
{
    *reduced = nullptr;
    try {
        if (!image)
            return E_FAIL;
        CReduce half(image);
        if (!half.m_image)
            return E_FAIL;
        return half.m_image->QueryInterface(IID_IImageVPA, reinterpret_cast<void **>(reduced));
    } catch (...) {
        return E_FAIL;
    }
}
