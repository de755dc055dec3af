#include "defects/packaging.h"

#include "image/imagemath.h"
#include "image/imagevpa.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

using namespace defects;

namespace {

typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;

// The point of a polygon's outline nearest to (cx, cy): on its edges, not only at its vertices,
// since a straight outline has vertices only where it turns. Stays at the nearest vertex (given
// in nx, ny) when no edge comes closer.
void NearestOnEdges(IPolygon *polygon, double cx, double cy, double *nx, double *ny)
{
    int32_t n = 0;
    polygon->get_NumberOfVertices(&n);
    if (n < 2)
        return;
    std::vector<SVertice> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        SVertice *vertex = nullptr;
        if (polygon->get_Vertice(i, &vertex) != S_OK || !vertex)
            return;
        v[size_t(i)] = *vertex;
    }
    double best = (*nx - cx) * (*nx - cx) + (*ny - cy) * (*ny - cy);
    for (int32_t i = 0; i < n; ++i) {
        const SVertice &a = v[size_t(i)], &b = v[size_t((i + 1) % n)];
        const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        if (length2 <= 0)
            continue;
        const double t = ((cx - a.x) * dx + (cy - a.y) * dy) / length2;
        if (t <= 0 || t >= 1)
            continue; // the ends are vertices, already measured
        const double px = a.x + t * dx, py = a.y + t * dy;
        const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
        if (d < best) {
            best = d;
            *nx = px;
            *ny = py;
        }
    }
}

// The nearest and farthest outline point of a polygon from a centre (the farthest is always a
// vertex); the centre itself is the nearest point when the polygon holds it and the blob's pixel
// there is set.
void NearFar(IPolygon *polygon, IBitmap *bitmap, double cx, double cy, double *nx, double *ny, double *fx, double *fy)
{
    double nd = 0, fd = 0;
    const int32_t inside = polygon->GetDistancesFromPoint(cx, cy, nx, ny, &nd, fx, fy, &fd);
    if (inside == 0 || inside == 1)
        NearestOnEdges(polygon, cx, cy, nx, ny);
    if (inside == 1) {
        int32_t set = 0;
        bitmap->get_Bit(int32_t(cx + 0.5), int32_t(cy + 0.5), &set);
        if (set) {
            *nx = cx;
            *ny = cy;
        }
    }
}

// The share of a disc of radius R blurred by a Gaussian of sigma s that lands at the distance
// rho from its centre: the Gaussian across the disc's chords (erf of the half chord), along the
// chords (Gauss-Legendre, 8 pairs of nodes, over the part of the disc within 5 sigma of rho).
double BlurredDisc(double rho, double R, double s)
{
    static const double node[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                   0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
    static const double weight[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
                                     0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541};
    const double a = std::max(-R, rho - 5.0 * s), b = std::min(R, rho + 5.0 * s);
    if (!(b > a))
        return 0.0;
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a), k = 1.0 / (s * 1.4142135623730951);
    double sum = 0.0;
    for (int i = 0; i < 8; ++i)
        for (double sign : {-1.0, 1.0}) {
            const double x = mid + sign * half * node[i], u = (x - rho) / s;
            const double chord = std::sqrt(std::max(0.0, R * R - x * x));
            sum += weight[i] * std::exp(-0.5 * u * u) * std::erf(chord * k);
        }
    return sum * half / (s * 2.5066282746310002);
}

// The share of the disc of a defocused lens of radius a that a particle's disc of radius R covers
// when the lens's disc is centred rho from the particle's centre: the area of the lens the two
// circles make over the lens disc's area.
double DiscOverDisc(double rho, double R, double a)
{
    if (rho >= R + a)
        return 0.0;
    if (rho <= std::fabs(R - a))
        return std::min(R, a) * std::min(R, a) / (a * a);
    const double r2 = R * R, a2 = a * a, d2 = rho * rho;
    const double cr = std::min(1.0, std::max(-1.0, (d2 + r2 - a2) / (2.0 * rho * R)));
    const double ca = std::min(1.0, std::max(-1.0, (d2 + a2 - r2) / (2.0 * rho * a)));
    const double k = (-rho + R + a) * (rho + R - a) * (rho - R + a) * (rho + R + a);
    const double lens = r2 * std::acos(cr) + a2 * std::acos(ca) - 0.5 * std::sqrt(std::max(0.0, k));
    return lens / (3.141592653589793 * a2);
}

// The same under the pre-filter's own small spread s as well (0: none), across rho (three
// points of the Gaussian's rule): the lens disc's edges are otherwise sharp and a pixel's
// worth of the profile lies across each.
double DiscBlurredDisc(double rho, double R, double a, double s)
{
    if (!(s > 0.0))
        return DiscOverDisc(rho, R, a);
    const double h = 1.7320508075688772 * s;
    return (4.0 * DiscOverDisc(rho, R, a) + DiscOverDisc(std::fabs(rho - h), R, a) + DiscOverDisc(rho + h, R, a)) / 6.0;
}

// 0x80 in each byte of v that is not zero, 0 in the others (no carry reaches the next byte).
inline uint64_t NonZeroBytes(uint64_t v)
{
    const uint64_t low = 0x7f7f7f7f7f7f7f7full;
    return (((v & low) + low) | v) & ~low;
}

} // namespace

void defects::NearOtherParticles(const std::vector<uint8_t> &mine, const std::vector<uint8_t> &other, int32_t w,
                                 int32_t h, double reach, std::vector<uint8_t> *near)
{
    *near = mine;
    if (w < 1 || h < 1)
        return;
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> seeds(n);
    {
        // (eight pixels a word: 1 where `other` is set and `mine` is not)
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t m = 0, o = 0;
            std::memcpy(&m, mine.data() + i, sizeof m);
            std::memcpy(&o, other.data() + i, sizeof o);
            const uint64_t s = (NonZeroBytes(o) & ~NonZeroBytes(m)) >> 7;
            std::memcpy(seeds.data() + i, &s, sizeof s);
        }
        for (; i < n; ++i)
            seeds[i] = uint8_t((mine[i] == 0) & (other[i] != 0));
    }
    auto seed = [&](int32_t x, int32_t y) { return seeds[size_t(y) * w + x] != 0; };
    // A pixel lies within the reach of a seed only if it lies within the reach of a seed on the
    // seeds' edge (one beside a pixel of the window that is none): the shortest path from the
    // nearest seed leaves the seeds last at such a one. The edge alone is then stamped with the
    // chamfer disc of the reach; where the edge is too long for that to pay, the two passes of
    // the chamfer transform (exact on a rectangle) give the distances.
    std::vector<int32_t> edge;
    bool any = false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // (eight pixels without a seed passed over at once: the seeds lie sparse)
            uint64_t eight = 1;
            if (x + 8 <= w)
                std::memcpy(&eight, seeds.data() + size_t(y) * w + x, sizeof eight);
            if (!eight) {
                x += 7;
                continue;
            }
            if (!seed(x, y))
                continue;
            any = true;
            bool inner = true;
            for (int32_t j = std::max(0, y - 1); j <= std::min(h - 1, y + 1) && inner; ++j) {
                const uint8_t *row = seeds.data() + size_t(j) * w;
                for (int32_t i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i)
                    if (!row[i]) {
                        inner = false;
                        break;
                    }
            }
            if (!inner)
                edge.push_back(y * w + x);
        }
    if (!any)
        return;
    std::vector<std::pair<int32_t, int32_t>> disc;
    if (reach >= 0.0 && reach < 3.0 * double(w + h)) {
        const int32_t k = int32_t(reach / 3.0);
        for (int32_t j = -k; j <= k; ++j)
            for (int32_t i = -k; i <= k; ++i) {
                const int32_t a = std::abs(i), b = std::abs(j);
                if (4 * std::min(a, b) + 3 * (std::max(a, b) - std::min(a, b)) <= reach)
                    disc.push_back({i, j});
            }
    }
    if (!disc.empty() && double(edge.size()) * double(disc.size()) <= 8.0 * double(n)) {
        // (a seed is none of mine: its pixel of `near` is 0 until it is set)
        uint8_t *marks = near->data();
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a = 0, b = 0;
            std::memcpy(&a, marks + i, sizeof a);
            std::memcpy(&b, seeds.data() + i, sizeof b);
            a |= b;
            std::memcpy(marks + i, &a, sizeof a);
        }
        for (; i < n; ++i)
            marks[i] |= seeds[i];
        const int32_t k = int32_t(reach / 3.0);
        for (int32_t e : edge) {
            const int32_t x = e % w, y = e / w;
            if (x >= k && y >= k && x + k < w && y + k < h) {
                // (the disc wholly within the window; a pixel of mine keeps its value, any
                // other becomes 1)
                for (const auto &o : disc) {
                    const size_t q = size_t(e + o.second * w + o.first);
                    marks[q] |= uint8_t(mine[q] == 0);
                }
                continue;
            }
            for (const auto &o : disc) {
                const int32_t X = x + o.first, Y = y + o.second;
                if (X >= 0 && Y >= 0 && X < w && Y < h && !mine[size_t(Y) * w + X])
                    (*near)[size_t(Y) * w + X] = 1;
            }
        }
        return;
    }
    // the distance of each pixel of the window from the nearest seed (chamfer 3-4, in thirds of
    // a pixel)
    const int32_t far = 1 << 20;
    std::vector<int32_t> d(n, far);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (seed(x, y))
                d[size_t(y) * w + x] = 0;
    auto at = [&](int32_t x, int32_t y) -> int32_t & { return d[size_t(y) * w + x]; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t &v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 3);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 3);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + 4);
                if (x + 1 < w)
                    v = std::min(v, at(x + 1, y - 1) + 4);
            }
        }
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = w - 1; x >= 0; --x) {
            int32_t &v = at(x, y);
            if (x + 1 < w)
                v = std::min(v, at(x + 1, y) + 3);
            if (y + 1 < h) {
                v = std::min(v, at(x, y + 1) + 3);
                if (x + 1 < w)
                    v = std::min(v, at(x + 1, y + 1) + 4);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + 4);
            }
        }
    for (size_t i = 0; i < n; ++i)
        if (!mine[i] && d[i] <= reach)
            (*near)[i] = 1;
}

namespace {

// The test of a pixel's distance std::hypot(dx, dy) from a centre against [from, to), told from
// the sum of squares with a margin far wider than the roundings apart where that decides it.
// Within gives the distance as the square root of that sum, or as std::hypot itself wherever
// the two could fall on different sides of from, to or a multiple of half a pixel (they differ
// by a few units in the last place at most): a distance read for its half-pixel ring or against
// these bounds reads as hypot's.
class CDistanceBand
{
public:
    CDistanceBand(double from, double to)
        : m_from(from), m_to(to), m_below(from * from * (1.0 - 1e-9)), m_above(to * to * (1.0 + 1e-9)),
          m_fromAbove(from * from * (1.0 + 1e-9)), m_toBelow(to * to * (1.0 - 1e-9))
    {
    }
    bool Within(double dx, double dy, double *rho) const
    {
        const double d2 = dx * dx + dy * dy;
        if (d2 < m_below || d2 > m_above)
            return false;
        if (d2 > m_fromAbove && d2 < m_toBelow) {
            const double root = std::sqrt(d2), twice = 2.0 * root;
            if (std::fabs(twice - Nearest(twice)) > 1e-9 * std::max(1.0, twice)) {
                *rho = root;
                return true;
            }
        }
        const double h = std::hypot(dx, dy);
        if (!(h >= m_from && h < m_to))
            return false;
        *rho = h;
        return true;
    }
    // The columns of the row dy from a centre at x0 that Within can take, of those from lo to
    // hi: [*first, *last] less [*skipFirst, *skipLast] (empty when skipFirst > skipLast), the
    // columns nearer the centre than `from`; false when it takes none of the row. A column
    // left out lies a hundredth of a pixel and more beyond the band's bounds (its sum of
    // squares 1e-4 and more beyond them, far above the roundings), so Within refuses it.
    bool Columns(double dy, double x0, int32_t lo, int32_t hi, int32_t *first, int32_t *last, int32_t *skipFirst,
                 int32_t *skipLast) const
    {
        *first = lo;
        *last = hi;
        *skipFirst = 1;
        *skipLast = 0;
        if (!(std::fabs(x0) < 1e9) || !(m_above < 1e12) || !(m_below >= 0.0))
            return lo <= hi;
        const double dy2 = dy * dy;
        // (a sum of squares is at least dy2)
        if (dy2 > m_above)
            return false;
        const double reach = std::sqrt(m_above - dy2) + 0.01;
        *first = std::max(lo, int32_t(std::ceil(x0 - reach)));
        *last = std::min(hi, int32_t(std::floor(x0 + reach)));
        const double inside = m_below - dy2;
        if (inside > 0.0) {
            const double near = std::sqrt(inside) - 0.01;
            if (near > 0.0) {
                *skipFirst = int32_t(std::floor(x0 - near)) + 1;
                *skipLast = int32_t(std::ceil(x0 + near)) - 1;
            }
        }
        return *first <= *last;
    }

private:
    // The integer nearest t (t >= 0) where it decides the test above as std::nearbyint's would:
    // below 1e6 the test's margin is at most 1e-3, and t within a quarter of an integer rounds
    // to it either way (t + 0.5 is exact to far below that); further off, both differences are
    // a quarter and more, beyond the margin. Larger t (or NaN) go to std::nearbyint.
    static double Nearest(double t)
    {
        if (!(t < 1e6))
            return std::nearbyint(t);
        return double(int64_t(t + 0.5));
    }

    double m_from, m_to, m_below, m_above, m_fromAbove, m_toBelow;
};

// What lies beside a particle and is not its profile: the other particles' blobs with the
// skirt their blur gives them beyond their outlines (2 sigma and a pixel), and the steps of the
// glass's edge and of the core's (3 sigma and a pixel either side of them) unless the particle
// lies on that step itself. A neighbour 6 um away, the edge of the glass or the core within the
// profile's reach made a particle's disc read half a micrometre and more large under 3 px of
// blur. On the image with the glass's rim levelled (`rim`: the particle's own skirt reaches the
// glass's step, RimParticle) only what lies beyond the glass's edge is left out: the step inside
// it is levelled, and a band 3 sigma and a pixel wide would take the particle's own profile.
class CBeside
{
public:
    CBeside(const SParticleSurroundings *around, double cx, double cy, double margin, double sigma, int32_t W, int32_t H,
            bool rim = false)
    {
        if (!around)
            return;
        m_gx = around->gx;
        m_gy = around->gy;
        const double step = 3.0 * sigma + 1.0, rho = std::hypot(cx - m_gx, cy - m_gy);
        if (rim && around->rim && around->glassRadius > 0) {
            m_glass = around->glassRadius;
            m_ovalCos = around->rim->ovalCos;
            m_ovalSin = around->rim->ovalSin;
            m_inner = std::max(0.0, m_glass - std::hypot(m_ovalCos, m_ovalSin));
        } else if (around->glassRadius > 0 && rho < around->glassRadius - step) {
            m_glass = m_inner = around->glassRadius - step;
        }
        if (around->coreRadius > 0 && rho > around->coreRadius + step)
            m_core = around->coreRadius + step;
        if (!around->all || !around->own)
            return;
        const double skirt = 2.0 * sigma + 1.0;
        m_left = std::max(0, int32_t(std::floor(cx - margin - skirt)));
        m_top = std::max(0, int32_t(std::floor(cy - margin - skirt)));
        const int32_t right = std::min(W - 1, int32_t(std::ceil(cx + margin + skirt)));
        const int32_t bottom = std::min(H - 1, int32_t(std::ceil(cy + margin + skirt)));
        if (right < m_left || bottom < m_top)
            return;
        m_w = right - m_left + 1;
        m_h = bottom - m_top + 1;
        // (2: a pixel of the particle's own blob, never a neighbour's; 1: another particle's)
        std::vector<uint8_t> mine(size_t(m_w) * m_h, 0), other(mine.size(), 0);
        bool any = false;
        // (the bits read from the rows, as get_Bit reads them: none outside a bitmap)
        int32_t ownW = 0, ownH = 0, allW = 0, allH = 0;
        around->own->get_Width(&ownW);
        around->own->get_Height(&ownH);
        around->all->get_Width(&allW);
        around->all->get_Height(&allH);
        auto bit = [](const unsigned char *row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; };
        for (int32_t y = 0; y < m_h; ++y) {
            const int32_t Y = y + m_top;
            // (a clear byte of a row is passed over at once)
            if (Y < ownH) {
                const unsigned char *row = around->own->GetRowPtrFast(Y);
                for (int32_t x = 0; x < std::min(m_w, ownW - m_left); ++x) {
                    if (!row[(x + m_left) >> 3]) {
                        x = ((x + m_left) | 7) - m_left;
                        continue;
                    }
                    if (bit(row, x + m_left))
                        mine[size_t(y) * m_w + x] = 2;
                }
            }
            if (Y < allH) {
                const unsigned char *row = around->all->GetRowPtrFast(Y);
                for (int32_t x = 0; x < std::min(m_w, allW - m_left); ++x) {
                    if (!row[(x + m_left) >> 3]) {
                        x = ((x + m_left) | 7) - m_left;
                        continue;
                    }
                    if (bit(row, x + m_left) && !mine[size_t(y) * m_w + x]) {
                        other[size_t(y) * m_w + x] = 1;
                        any = true;
                    }
                }
            }
        }
        if (!any)
            return;
        defects::NearOtherParticles(mine, other, m_w, m_h, 3.0 * skirt, &m_near);
    }

    // (inlined into the profile's loops: called for each pixel they take)
    inline __attribute__((always_inline)) bool operator()(int32_t x, int32_t y) const
    {
        if (m_glass > 0 || m_core > 0) {
            const double dx = x - m_gx, dy = y - m_gy, d2 = dx * dx + dy * dy;
            // (certainly between the core's step and the glass's: the distance is not needed)
            const bool between = d2 > m_core * m_core * (1.0 + 1e-9) &&
                                 (!(m_glass > 0) || d2 < m_inner * m_inner * (1.0 - 1e-9));
            if (between)
                return m_near.empty() ? false : Near(x, y);
            const double rho = std::hypot(dx, dy);
            // (an edge out of round: the distance from the edge, as the rim's levelling reads it)
            const double edge = m_inner < m_glass && rho > 0.0
                                    ? rho - (m_ovalCos * (dx * dx - dy * dy) + m_ovalSin * 2.0 * dx * dy) / d2
                                    : rho;
            if ((m_glass > 0 && edge > m_glass) || rho < m_core)
                return true;
        }
        if (m_near.empty())
            return false;
        return Near(x, y);
    }

private:
    bool Near(int32_t x, int32_t y) const
    {
        const int32_t i = x - m_left, j = y - m_top;
        return i >= 0 && j >= 0 && i < m_w && j < m_h && m_near[size_t(j) * m_w + i] == 1;
    }

    // (m_inner: the least distance of the glass's bound, m_glass less the edge's out-of-round
    // swing when that bound is the edge itself)
    double m_gx = 0, m_gy = 0, m_glass = 0, m_inner = 0, m_core = 0, m_ovalCos = 0, m_ovalSin = 0;
    int32_t m_left = 0, m_top = 0, m_w = 0, m_h = 0;
    std::vector<uint8_t> m_near;
};

// BlurredDisc or DiscBlurredDisc at the rings' middles ((k + 0.5) / 2 pixels) for one spread,
// lens and pre-filter, per radius (its bits), each made once (NaN: not yet): the particles of
// one packaging share them (a thread's own; cleared by each packaging, and when the spread, lens
// or pre-filter changes or it grows large).
class CDiscShares
{
public:
    static CDiscShares &OfThisThread(double sigma, double lens, double prefilter)
    {
        CDiscShares &shares = Own();
        const double key[3] = {sigma, lens, prefilter};
        if (std::memcmp(key, shares.m_key, sizeof key) != 0 || shares.m_radii.size() > 1024) {
            shares.m_radii.clear();
            std::memcpy(shares.m_key, key, sizeof key);
        }
        return shares;
    }
    static void Clear() { Own().m_radii.clear(); }
    std::vector<double> &At(double R, size_t rings)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &R, sizeof bits);
        std::vector<double> &made = m_radii[bits];
        if (made.size() < rings)
            made.resize(rings, std::numeric_limits<double>::quiet_NaN());
        return made;
    }

private:
    static CDiscShares &Own()
    {
        thread_local CDiscShares shares;
        return shares;
    }
    double m_key[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    std::unordered_map<uint64_t, std::vector<double>> m_radii;
};

// A particle whose blurred skirt (its equal-area radius and 2 sigma and a pixel, as far as its
// contrast-weighted centre is read) reaches into the glass's step (3 sigma and a pixel inside
// the edge), its centre within the glass: its profile is read on the image with the rim levelled
// and up to the edge (CBeside). The step itself was otherwise in the profile of a pit whose
// centre lay within it (under more than 1 px of blur a pit 1 to 2.5 um inside the edge took in
// the dark epoxy ring and read up to twice its size), and the band left out beside the step took
// half the profile of a pit just inside it (read up to 1 um small).
bool RimParticle(const SBinaryMeasurements &b, double sigma, const SParticleSurroundings *around)
{
    if (!around || !around->rim || !around->rim->image || !(around->glassRadius > 0))
        return false;
    const double radius = std::sqrt(b.PixelCount / 3.141592653589793);
    const double rho = std::hypot(b.XCentroid - around->gx, b.YCentroid - around->gy);
    return rho < around->glassRadius && rho + radius + 2.0 * sigma + 1.0 > around->glassRadius - (3.0 * sigma + 1.0);
}

// The diameter in pixels of the disc that, blurred by sigma, fits a particle's contrast profile
// best (least squares, its contrast free): the blurred skirt that a detection at a low contrast
// takes into the blob does not count, nor does the threshold at which the blob was found. The
// profile is read around the contrast-weighted centre of the blob, out to its equal-area radius
// and four sigma and three pixels more, against the median of the two pixels beyond. With
// `unfiltered` (the frame before the pre-filter) the profile is that frame smoothed by the
// pre-filter's 3 x 3 binomial kept in fractions of a level: the pre-filtered image rounds every
// sum down, half a level on average wherever the frame is not flat, and a frame without noise
// has its glass flat at one grey: a dark particle's skirt then stood half a level below it all
// round and the disc read up to a pixel large under 3 px of blur (a bright one as much small).
// The pixels of what lies beside it (`around`, may be null: CBeside) are no part of the profile
// nor of its background; where too few are left the profile is read whole. With `lens` (the
// radius of a defocused lens's disc kernel, pixels, 0: the blur is Gaussian) the model is the
// particle's disc seen through that disc: a particle smaller than the lens's disc shows the disc's
// outline at a fraction of its contrast, which the Gaussian model and the half-contrast outline
// read as a particle near the lens's size. -1 when it cannot be measured.
double DeblurredDiameter(IImageVPA *image, IImageVPA *unfiltered, const SBinaryMeasurements &b, double sigma,
                         const SParticleSurroundings *around, double lens)
{
    int32_t bands = 0, W = 0, H = 0;
    if (image->Dimensions(&bands, &W, &H) != S_OK)
        return -1;
    const bool rim = RimParticle(b, sigma, around);
    if (rim) {
        image = around->rim->image;
        if (unfiltered) {
            unfiltered = around->rim->unfiltered ? around->rim->unfiltered() : nullptr;
            if (!unfiltered)
                return -1;
        }
        if (image->Dimensions(&bands, &W, &H) != S_OK)
            return -1;
    }
    CImageVPA<unsigned char> filtered(image, 0);
    CImageVPA<unsigned char> source(unfiltered ? unfiltered : image, 0);
    auto level = [&](int32_t x, int32_t y) {
        if (!unfiltered)
            return double(filtered.GetPixel(x, y));
        // the frame's borders are mirrored, as the pre-filter reads them (each row's start and
        // each column's offset looked up once: the pixels GetPixel(x, y) reads)
        const unsigned char *above = source.GetRowPtr(y - 1), *row = source.GetRowPtr(y), *below = source.GetRowPtr(y + 1);
        const int32_t l = source.m_entries[x - 1].x, c = source.m_entries[x].x, r = source.m_entries[x + 1].x;
        const int32_t sum = above[l] + 2 * above[c] + above[r] + 2 * row[l] + 4 * row[c] + 2 * row[r] + below[l] +
                            2 * below[c] + below[r];
        return sum / 16.0;
    };
    const double radius = std::sqrt(b.PixelCount / 3.141592653589793);
    const double reach = std::min(radius + 4.0 * sigma + 3.0, 60.0);
    double cx = b.XCentroid, cy = b.YCentroid;
    // (the contrast-weighted centre lies within the blob's radius and 2 sigma and a pixel of the
    // blob's centroid)
    const CBeside beside(around, cx, cy, reach + 2.0 + radius + 2.0 * sigma + 2.0, sigma, W, H, rim);
    bool whole = !around;
    // the pixels from `from` to `to` of (x0, y0) and their levels, each with its distance as
    // CDistanceBand gives it: read only for its half-pixel ring and against 1
    auto collect = [&](double x0, double y0, double from, double to, std::vector<std::pair<double, double>> *out) {
        out->clear();
        const CDistanceBand band(from, to);
        const int32_t left = std::max(0, int32_t(std::floor(x0 - to))), right = std::min(W - 1, int32_t(std::ceil(x0 + to)));
        for (int32_t y = std::max(0, int32_t(std::floor(y0 - to))); y <= std::min(H - 1, int32_t(std::ceil(y0 + to))); ++y) {
            // (only the columns the band can take: a ring's square is mostly outside it)
            int32_t first = 0, last = 0, skipFirst = 0, skipLast = 0;
            if (!band.Columns(y - y0, x0, left, right, &first, &last, &skipFirst, &skipLast))
                continue;
            for (int32_t x = first; x <= last; ++x) {
                if (x == skipFirst && skipFirst <= skipLast) {
                    x = skipLast;
                    continue;
                }
                double rho = 0;
                if (band.Within(x - x0, y - y0, &rho) && (whole || !beside(x, y)))
                    out->push_back({rho, level(x, y)});
            }
        }
    };
    std::vector<std::pair<double, double>> ring, inside;
    // (room for the square of each band's reach at once: the lists are not grown pixel by pixel)
    if (reach >= 0.0 && reach <= 60.0) {
        ring.reserve(size_t(std::ceil(2.0 * reach + 6.0) * std::ceil(2.0 * reach + 6.0)));
        inside.reserve(size_t(std::ceil(2.0 * reach + 2.0) * std::ceil(2.0 * reach + 2.0)));
    }
    collect(cx, cy, reach, reach + 2.0, &ring);
    if (ring.size() < 16 && !whole) {
        whole = true;
        collect(cx, cy, reach, reach + 2.0, &ring);
    }
    if (ring.size() < 16)
        return -1;
    std::vector<double> outer;
    outer.reserve(ring.size());
    for (const auto &p : ring)
        outer.push_back(p.second);
    std::nth_element(outer.begin(), outer.begin() + outer.size() / 2, outer.end());
    const double background = outer[outer.size() / 2];
    // the polarity and the contrast-weighted centre
    collect(cx, cy, 0.0, radius + 1.0, &inside);
    double mean = 0;
    for (const auto &p : inside)
        mean += p.second;
    if (inside.empty())
        return -1;
    const bool dark = mean / double(inside.size()) < background;
    {
        double sx = 0, sy = 0, sw = 0;
        const double weighed = radius + 2.0 * sigma + 1.0;
        const CDistanceBand band(0.0, weighed);
        const int32_t left = std::max(0, int32_t(cx - reach)), right = std::min(W - 1, int32_t(cx + reach));
        for (int32_t y = std::max(0, int32_t(cy - reach)); y <= std::min(H - 1, int32_t(cy + reach)); ++y) {
            int32_t first = 0, last = 0, skipFirst = 0, skipLast = 0;
            if (!band.Columns(y - cy, cx, left, right, &first, &last, &skipFirst, &skipLast))
                continue;
            for (int32_t x = first; x <= last; ++x) {
                double rho = 0;
                if (!band.Within(x - cx, y - cy, &rho) || (!whole && beside(x, y)))
                    continue;
                const double v = level(x, y), c = dark ? background - v : v - background;
                if (c > 0) {
                    sx += c * x;
                    sy += c * y;
                    sw += c;
                }
            }
        }
        if (!(sw > 0))
            return -1;
        cx = sx / sw;
        cy = sy / sw;
    }
    collect(cx, cy, 0.0, reach, &inside);
    // the profile in half-pixel rings: the model is radial
    const double bin = 0.5;
    const size_t bins = size_t(reach / bin) + 1;
    std::vector<double> sum(bins, 0.0), count(bins, 0.0);
    double energy = 0.0;
    for (const auto &p : inside) {
        const double c = dark ? background - p.second : p.second - background;
        const size_t k = std::min(bins - 1, size_t(p.first / bin));
        sum[k] += c;
        count[k] += 1;
        energy += c * c;
    }
    // (the pre-filter's 3 x 3 binomial: a variance of half a pixel squared)
    const double prefilter = unfiltered ? 0.7071067811865476 : 0.0;
    // The model's share at each ring for a radius, kept for the particles after this one: the
    // search's radii depend on the blob's size alone until the profiles part them, and a face
    // holds hundreds of specks of a few sizes.
    CDiscShares &shares = CDiscShares::OfThisThread(sigma, lens, prefilter);
    // Under the lens's disc the background may be free as well (a level added to the model, the
    // search's answer below): a pit smaller than the disc spreads its contrast over a skirt the
    // disc's radius wide on either side of its edge, at a fraction of its contrast, and its size
    // is read from where that skirt ends. Against the median of the ring beyond the reach alone,
    // a background half a level off over the skirt (the rim's levelling, the glass's shading)
    // moved that end: 3 um pits by the glass's edge under a disc 10.7 px across read 0.6 um small
    // or 0.35 um large. Between the skirt's end and the reach the profile is flat (the reach is
    // 4 sigma, two of the disc's radii, past the blob's radius): the particle's own surroundings
    // give the level. (Not where the reach was cut short at 60 px: no flat part is sure there.)
    const bool levelFree = lens > 0.0 && radius + 4.0 * sigma + 3.0 <= 60.0;
    double pixels = 0, total = 0;
    if (levelFree)
        for (size_t k = 0; k < bins; ++k)
            pixels += count[k], total += sum[k];
    auto error = [&](double R, bool free) {
        double cf = 0, ff = 0, fs = 0;
        std::vector<double> &made = shares.At(R, bins);
        for (size_t k = 0; k < bins; ++k) {
            if (!count[k])
                continue;
            double &f = made[k];
            if (f != f)
                f = lens > 0.0 ? DiscBlurredDisc((k + 0.5) * bin, R, lens, prefilter) : BlurredDisc((k + 0.5) * bin, R, sigma);
            cf += sum[k] * f;
            ff += count[k] * f * f;
            fs += count[k] * f;
        }
        if (free && pixels > 0) {
            // (the least squares of contrast * f + level: the level's share, then the model's
            // about its mean; a model of no contrast, or of the wrong sign, explains the level alone)
            const double level = total * total / pixels, along = cf - fs * total / pixels, spread = ff - fs * fs / pixels;
            if (!(spread > 0) || !(along > 0))
                return energy - level;
            return energy - level - along * along / spread;
        }
        if (!(ff > 0) || !(cf > 0))
            return energy;
        return energy - cf * cf / ff;
    };
    // The particle's own half contrast: the disc of the area that reaches half its peak (the
    // mean within a pixel of its centre). The outline there moves with the blur, not with the
    // threshold: a disc larger than its blur lies within 0.3 sigma outside it, one smaller than
    // its blur shows mostly its blur, read by the fit only as well as the blur is known. The fit
    // is held within 0.4 sigma below and 0.3 sigma above that outline. Nor is a disc larger than
    // its blob by more than its blur (2 sigma across) seen: a speck of noise of a few pixels read
    // as a disc of 2 to 3 um, the blurred disc fitted to the noise round it, and enough of them
    // failed zone B's count. (Not under the lens's disc: there the half-contrast outline is the
    // kernel's, not the particle's.)
    double peak = 0;
    int32_t central = 0;
    for (const auto &p : inside)
        if (p.first <= 1.0) {
            peak += dark ? background - p.second : p.second - background;
            ++central;
        }
    const bool held = !(lens > 0.0) && central && peak > 0;
    double lower = 0, upper = 0, largest = 2.0 * radius + 2.0 * sigma;
    if (held) {
        peak /= central;
        double area = 0;
        for (const auto &p : inside)
            if ((dark ? background - p.second : p.second - background) >= peak / 2)
                area += 1;
        const double half = 2.0 * std::sqrt(area / 3.141592653589793);
        lower = half - 0.4 * sigma;
        upper = half + 0.3 * sigma;
    }
    auto within = [&](double diameter) { return std::min(std::min(std::max(diameter, lower), upper), largest); };
    // What the held diameter is once the fitted one (2 R) is known to lie at or below `lower`,
    // or at or above the least of `upper` and `largest`: the fit's own answer no longer counts.
    const double ceiling = std::min(upper, largest);
    // a golden-section search of the radius
    double lo = 0.25, hi = radius + 2.0 * sigma + 2.0;
    // (a finite range: the search then ends with its radius inside it and above 0.25)
    const bool bounded = held && std::isfinite(hi) && hi - lo > 0.05;
    if (bounded && ceiling <= lower)
        return within(lower);
    const double g = 0.6180339887498949;
    if (lens > 0.0) {
        // the lens's model has more than one minimum over so wide a range: the best of a grid of
        // quarter pixels, then the search between its neighbours
        auto search = [&](bool free, double *residual) {
            double best = 1e300, at = lo;
            for (double r = lo; r <= hi; r += 0.25) {
                const double e = error(r, free);
                if (e < best)
                    best = e, at = r;
            }
            double a = std::max(0.25, at - 0.25), b = at + 0.25;
            double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = error(x1, free), f2 = error(x2, free);
            for (int i = 0; i < 40 && b - a > 0.05; ++i) {
                if (f1 <= f2) {
                    b = x2, x2 = x1, f2 = f1;
                    x1 = b - g * (b - a);
                    f1 = error(x1, free);
                } else {
                    a = x1, x1 = x2, f1 = f2;
                    x2 = a + g * (b - a);
                    f2 = error(x2, free);
                }
            }
            const double R = 0.5 * (a + b);
            *residual = error(R, free);
            return R;
        };
        double fixedResidual = 0, freeResidual = 0;
        double R = search(false, &fixedResidual);
        // the level is taken where it explains more of the profile than its noise would: the
        // residual less by over four times the noise's variance per pixel (a level two standard
        // errors off); a level within the noise would only add its own noise to the size
        if (levelFree && pixels > 3.0) {
            const double freeR = search(true, &freeResidual);
            if (fixedResidual - freeResidual > 4.0 * freeResidual / (pixels - 3.0))
                R = freeR;
        }
        if (!(R > 0.25))
            return -1;
        return std::min(2.0 * R, 2.0 * radius + 2.0 * sigma);
    }
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = error(x1, false), f2 = error(x2, false);
    for (int i = 0; i < 40 && hi - lo > 0.05; ++i) {
        // the radius the search ends with lies within [lo, hi]
        if (bounded && 2.0 * hi <= lower)
            return within(lower);
        if (bounded && 2.0 * lo >= ceiling)
            return within(ceiling);
        if (f1 <= f2) {
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = error(x1, false);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = error(x2, false);
        }
    }
    const double R = 0.5 * (lo + hi);
    if (!(R > 0.25))
        return -1;
    if (!held)
        return 2.0 * R;
    return within(2.0 * R);
}

// The diameter of a roundish particle in pixels, by its contrast rather than by its blob: the
// blob of a detection reaches past the particle's edge by about a pixel (more with defocus), so
// the outline's largest extent reads a disc of d micrometres 1 to 2 pixels large. Each pixel near
// the blob counts by its share of the particle's full contrast (background: the median of a ring
// 4 and 5 pixels out; full contrast: the mean of the strongest quarter of the blob), which sums to
// the particle's area whatever the blur; the diameter is that of the disc of this area. An
// elongated blob (its outline's extent over 1.5 times its equal-area diameter) keeps the
// outline's extent, its length. Returns -1 where the outline's extent stands: elongated blobs
// and contrasts that cannot be measured.
// A blob whose outline's extent is at most this many times its equal-area diameter is round.
const double kRoundExtent = 1.15;
// What a small blob's outline and noise add to its extent, pixels, when its nearest point is
// read from its disc (CPackageParticles).
const double kOutlineSlack = 1.5;
// A fitted diameter below this share of the blob's equal-area diameter is not taken. Under the
// lens's disc the share is of the blob less the disc's diameter: a pit smaller than the disc has
// a blob of about the disc's size whatever its own, and a 2.9 um pit by the glass's edge under
// a disc 12 px across, fitted 2.1 um within a blob of 4.4 um, was read 5.9 um from its
// contrast's area instead (the dark epoxy ring's skirt taken in).
const double kLeastFitShare = 0.5;
// A blob of this equal-area diameter and more (pixels) that is not round has its nearest point
// read across its edge (EdgeBeyondOutline), the blur's skirt reaching kSkirtSpreads of its
// Gaussian spread (the lens's disc: its radius) and a pixel past the edge.
const double kSkirtReadFrom = 40.0;
const double kSkirtSpreads = 2.5;

double ParticleDiameter(IImageVPA *image, IImageVPA *unfiltered, IBitmap *blob, const SBinaryMeasurements &b,
                        double extent, double sigma, const SParticleSurroundings *around, double lens)
{
    const double blobDiameter = 2.0 * std::sqrt(b.PixelCount / 3.141592653589793);
    if (extent > 1.5 * blobDiameter)
        return -1;
    if (sigma >= 0.5) {
        // (a fit far below the blob's own size is no reading of it: a smear of 80 um read 0.3 um)
        const double fitted = DeblurredDiameter(image, unfiltered, b, sigma, around, lens);
        if (fitted > 0 && fitted >= kLeastFitShare * (lens > 0.0 ? blobDiameter - 2.0 * lens : blobDiameter))
            return fitted;
    }
    int32_t bands = 0, W = 0, H = 0;
    if (image->Dimensions(&bands, &W, &H) != S_OK)
        return -1;
    const int32_t margin = 5;
    const int32_t left = b.Left - margin, top = b.Top - margin;
    const int32_t w = b.Right - b.Left + 1 + 2 * margin, h = b.Bottom - b.Top + 1 + 2 * margin;
    // chessboard distance of each pixel of the box from the blob, up to the margin
    std::vector<uint8_t> distance(size_t(w) * h, uint8_t(margin + 1));
    for (int32_t y = b.Top; y <= b.Bottom; ++y)
        for (int32_t x = b.Left; x <= b.Right; ++x) {
            int32_t set = 0;
            blob->get_Bit(x, y, &set);
            if (set)
                distance[size_t(y - top) * w + (x - left)] = 0;
        }
    for (int d = 1; d <= margin; ++d) {
        const std::vector<uint8_t> previous = distance;
        for (int32_t y = 1; y < h - 1; ++y)
            for (int32_t x = 1; x < w - 1; ++x) {
                uint8_t &here = distance[size_t(y) * w + x];
                if (here <= d)
                    continue;
                for (int32_t j = -1; j <= 1 && here > d; ++j)
                    for (int32_t i = -1; i <= 1; ++i)
                        if (previous[size_t(y + j) * w + x + i] == d - 1) {
                            here = uint8_t(d);
                            break;
                        }
            }
    }
    // A particle by the rim (RimParticle) is read on the image with the rim levelled, as its fit
    // is: where no fit stands (no blur read, or a fit refused) a halo along the edge stands over
    // the ring's median round a chip there, and its pixels, brighter than that, count against the
    // chip's share (a dark chip of 10 um under a halo of 67 levels, its edge not seen: 1.7 um).
    if (RimParticle(b, sigma, around))
        image = around->rim->image;
    CImageVPA<unsigned char> pixels(image, 0);
    std::vector<double> ring, inside;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t X = x + left, Y = y + top;
            if (X < 0 || Y < 0 || X >= W || Y >= H)
                continue;
            const uint8_t d = distance[size_t(y) * w + x];
            if (d == 0)
                inside.push_back(pixels.GetPixel(X, Y));
            else if (d == 4 || d == 5)
                ring.push_back(pixels.GetPixel(X, Y));
        }
    if (ring.size() < 8 || inside.empty())
        return -1;
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    const double background = ring[ring.size() / 2];
    double sum = 0;
    for (double v : inside)
        sum += v;
    const bool dark = sum / inside.size() < background;
    // the strongest quarter of the blob
    std::sort(inside.begin(), inside.end());
    if (!dark)
        std::reverse(inside.begin(), inside.end());
    const size_t strongest = std::max<size_t>(1, inside.size() / 4);
    double peak = 0;
    for (size_t i = 0; i < strongest; ++i)
        peak += inside[i];
    peak /= double(strongest);
    const double contrast = dark ? background - peak : peak - background;
    if (!(contrast > 0))
        return -1;
    double area = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t X = x + left, Y = y + top;
            if (X < 0 || Y < 0 || X >= W || Y >= H || distance[size_t(y) * w + x] > 3)
                continue;
            const double v = pixels.GetPixel(X, Y);
            // noise on either side of the background cancels out: no floor at 0
            area += std::min(1.0, (dark ? background - v : v - background) / contrast);
        }
    if (!(area > 0))
        return -1;
    return 2.0 * std::sqrt(area / 3.141592653589793);
}


// A large particle's edge where its outline comes nearest the glass's centre, read across it:
// the outline lies where the blurred edge stands the detection's contrast off the glass, out on
// the blur's skirt (a dark chip of 82 levels under the lens's disc of 5 px radius: its outline
// 3 px nearer than its edge), and a chip cut by the rim has no disc whose size tells its edge.
// The profile along the ray from the centre through the nearest point n (a sample the mean of
// 2 kSkirtAcross + 1 across it, read between the pixels' centres) is read from `reach` (the
// blur's) plus kSkirtLevelRun inside it to twice `reach` plus the run into the particle; its edge
// is where it crosses halfway between the glass's level (inside `reach`) and the particle's (past
// twice `reach`). Returns how far past the nearest point that lies (pixels, at most `reach`), or 0
// where the profile shows no one such step: the particle's pixels do not hold its level's run,
// the step is under kSkirtLeastStep levels, a level's run does not hold (below), or the profile
// crosses the half more than once.
const int32_t kSkirtAcross = 2;
const int32_t kSkirtLevelRun = 4;
const double kSkirtLeastStep = 20.0;
const double kSkirtFlatShare = 0.15;
double EdgeBeyondOutline(IImageVPA *image, IBitmap *blob, double gx, double gy, double nx, double ny, double reach)
{
    const double d = FastHypot(nx - gx, ny - gy);
    if (!(d > reach + kSkirtLevelRun + 1) || !(reach > 0.0))
        return 0.0;
    int32_t bands = 0, W = 0, H = 0;
    if (image->Dimensions(&bands, &W, &H) != S_OK)
        return 0.0;
    const double ux = (nx - gx) / d, uy = (ny - gy) / d;
    CImageVPA<unsigned char> pixels(image, 0);
    // (half-pixel steps along the ray from -(reach + run) to 2 reach + run: the edge lies within
    // `reach` past the outline, the particle's own level `reach` past its edge)
    const int32_t before = int32_t(std::ceil(2.0 * (reach + kSkirtLevelRun)));
    const int32_t after = int32_t(std::ceil(2.0 * (2.0 * reach + kSkirtLevelRun)));
    std::vector<double> profile;
    profile.reserve(size_t(before + after + 1));
    for (int32_t k = -before; k <= after; ++k) {
        const double t = 0.5 * k;
        double sum = 0.0;
        for (int32_t a = -kSkirtAcross; a <= kSkirtAcross; ++a) {
            // (between the pixels' centres: the outline runs along the pixels' sides)
            const double X = nx + t * ux - a * uy, Y = ny + t * uy + a * ux;
            const int32_t x = int32_t(std::floor(X)), y = int32_t(std::floor(Y));
            if (x < 0 || y < 0 || x + 1 >= W || y + 1 >= H)
                return 0.0;
            // the particle's own level is read on its own pixels only
            if (t >= 2.0 * reach) {
                int32_t set = 0;
                blob->get_Bit(int32_t(std::lround(X)), int32_t(std::lround(Y)), &set);
                if (!set)
                    return 0.0;
            }
            const double fx = X - x, fy = Y - y;
            sum += (1.0 - fy) * ((1.0 - fx) * pixels.GetPixel(x, y) + fx * pixels.GetPixel(x + 1, y)) +
                   fy * ((1.0 - fx) * pixels.GetPixel(x, y + 1) + fx * pixels.GetPixel(x + 1, y + 1));
        }
        profile.push_back(sum / (2 * kSkirtAcross + 1));
    }
    double glass = 0.0, own = 0.0;
    int32_t ng = 0, no = 0;
    for (int32_t k = -before; k <= after; ++k) {
        const double t = 0.5 * k, v = profile[size_t(k + before)];
        if (t <= -reach)
            glass += v, ++ng;
        else if (t >= 2.0 * reach)
            own += v, ++no;
    }
    if (!ng || !no)
        return 0.0;
    glass /= ng, own /= no;
    if (!(std::fabs(glass - own) >= kSkirtLeastStep))
        return 0.0;
    // Either level's run holds its level (a smudge whose level falls on inside, or a particle
    // beside another, shows no one step): the first half and the second half of each run lie
    // within kSkirtFlatShare of the step of each other.
    auto runHolds = [&](double from, double to) {
        const int32_t k0 = int32_t(std::ceil(2.0 * from)), k1 = int32_t(std::floor(2.0 * to));
        const int32_t middle = (k0 + k1 + 1) / 2;
        double a = 0.0, b = 0.0;
        int32_t na = 0, nb = 0;
        for (int32_t k = k0; k <= k1; ++k)
            (k < middle ? a : b) += profile[size_t(k + before)], ++(k < middle ? na : nb);
        return na > 0 && nb > 0 && std::fabs(a / na - b / nb) <= kSkirtFlatShare * std::fabs(glass - own);
    };
    if (!runHolds(-0.5 * before, -reach) || !runHolds(2.0 * reach, 0.5 * after))
        return 0.0;
    const double middle = 0.5 * (glass + own), sign = own < glass ? 1.0 : -1.0;
    // where the profile past the nearest point (the outline lies on the glass's side of the
    // middle) crosses to the particle's side, once
    double edge = -1.0;
    for (int32_t k = 0; k < after; ++k) {
        const double t = 0.5 * k, v = profile[size_t(k + before)];
        if (t >= 2.0 * reach)
            break;
        const double next = profile[size_t(k + before + 1)];
        if (sign * (v - middle) > 0.0 && sign * (next - middle) <= 0.0) {
            if (edge >= 0.0)
                return 0.0;
            edge = t + 0.5 * (middle - v) / (next - v);
        }
    }
    if (!(edge > 0.0))
        return 0.0;
    return std::min(edge, reach);
}

// The ring of pixels next to the pixels of `blob` (its 3 x 3 dilation within the frame, less the
// blob itself) drawn into `ring`, a bitmap of the same size. Only the rows and bytes near the
// blob are worked: the rows the previous ring set, listed in `rows`, are cleared first and the
// new ring's rows listed in their place. The blob's pixels are searched for in rows `firstRow` to
// `lastRow` (the whole frame by default): no row outside them may hold any.
void DrawRing(IBitmap *blob, IBitmapProcess *ring, std::vector<int32_t> &rows, int32_t firstRow = 0,
              int32_t lastRow = std::numeric_limits<int32_t>::max())
{
    int32_t W = 0, H = 0;
    blob->get_Width(&W);
    blob->get_Height(&H);
    for (int32_t y : rows) {
        unsigned char *row = nullptr;
        Check(ring->GetWriteRowPtr(y, &row));
        std::memset(row, 0, size_t(BitmapRowBytes(W)));
    }
    rows.clear();
    if (W < 1 || H < 1)
        return;
    const int32_t n = BitmapRowBytes(W), last = (W - 1) / 8;
    const unsigned char lastMask = (unsigned char)((0xFF << (7 - (W - 1) % 8)) & 0xFF);
    // the blob's rows and bytes
    int32_t top = H, bottom = -1, left = n, right = -1;
    for (int32_t y = std::max(0, firstRow); y <= std::min(H - 1, lastRow); ++y) {
        const unsigned char *row = blob->GetRowPtrFast(y);
        // clear rows are passed over eight bytes at a time
        int32_t i = 0;
        for (; i + 8 <= last; i += 8) {
            uint64_t eight = 0;
            std::memcpy(&eight, row + i, sizeof eight);
            if (eight)
                break;
        }
        for (; i <= last; ++i)
            if (row[i] & (i == last ? lastMask : 0xFF)) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, i);
                right = std::max(right, i);
            }
    }
    if (bottom < 0)
        return;
    const int32_t from = std::max(left - 1, 0), to = std::min(right + 1, last);
    // each blob row spread sideways by a pixel, padding bits left out
    auto spread = [&](int32_t y, int32_t i) -> unsigned {
        if (y < top || y > bottom)
            return 0;
        const unsigned char *row = blob->GetRowPtrFast(y);
        auto at = [&](int32_t k) -> unsigned {
            return k < 0 || k > last ? 0u : unsigned(row[k] & (k == last ? lastMask : 0xFF));
        };
        const unsigned here = at(i);
        return (here | here >> 1 | here << 1 | (at(i - 1) & 1) << 7 | at(i + 1) >> 7) & 0xFF;
    };
    for (int32_t y = std::max(top - 1, 0); y <= std::min(bottom + 1, H - 1); ++y) {
        unsigned char *out = nullptr;
        Check(ring->GetWriteRowPtr(y, &out));
        const unsigned char *own = blob->GetRowPtrFast(y);
        for (int32_t i = from; i <= to; ++i) {
            const unsigned grown = spread(y - 1, i) | spread(y, i) | spread(y + 1, i);
            out[i] = (unsigned char)(grown & ~unsigned(own[i]) & (i == last ? lastMask : 0xFF));
        }
        rows.push_back(y);
    }
}
// A bitmap's region seen within its rows `top` to `bottom` alone, so that a measurement over it
// walks only those rows (the bitmap has no pixels in the others). It lives on its user's stack
// for as long as an image holds it: its references count nothing.
class CRowBand final : public IRegionOfInterest
{
public:
    void Set(IRegionOfInterest *region, int32_t top, int32_t bottom)
    {
        m_region = region;
        m_top = top;
        m_bottom = bottom;
    }
    int32_t QueryInterface(const _GUID &iid, void **out) override
    {
        if (&iid == &IID_IRegionOfInterest || &iid == &IID_IUnknown) {
            *out = static_cast<IRegionOfInterest *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    int32_t get_Width(int32_t *width) override { return m_region->get_Width(width); }
    int32_t get_Height(int32_t *height) override { return m_region->get_Height(height); }
    int32_t get_BoundingBox(tagRECT *box) override
    {
        const int32_t status = m_region->get_BoundingBox(box);
        box->top = std::max(box->top, m_top);
        box->bottom = std::min(box->bottom, m_bottom);
        return status;
    }
    int32_t GetRowRuns(int32_t y, SRun **begin, SRun **end) override { return m_region->GetRowRuns(y, begin, end); }

private:
    IRegionOfInterest *m_region = nullptr;
    int32_t m_top = 0, m_bottom = -1;
};
} // namespace

CPackageParticles::CPackageParticles(IImageVPA *image, CCombineParticles *combination, double gx, double gy,
                                     double hx, double hy, double p, double blur, IImageVPA *unfiltered,
                                     double glassRadius, double coreRadius, double lens, const SGlassRim *rim)
{
    // (the shares of another face's particles are no use here)
    CDiscShares::Clear();
    ImageProcessBasePtr process(static_cast<IUnknown *>(image));
    RegionPtr previousRegion;
    // (declared before the image may hold it, so that it outlives the image's hold)
    CRowBand ringBand;
    if (process)
        process->get_RegionOfInterest(&previousRegion);
    try {
        if (!combination || !combination->m_dirt || !combination->m_chips || !process)
            return;
        int32_t W = 0, H = 0;
        Check(combination->m_dirt->get_Width(&W));
        Check(combination->m_dirt->get_Height(&H));
        ImageExPtr labels(CLSID_FiberImage);
        Check(labels->Create(W, H, 1, 16, 1));
        m_labelImage = labels;
        CImageVPA<uint16_t> labelPixels(labels, 0);
        uint16_t label = 1;

        BitmapProcessPtr K = NewBitmap(W, H, false);
        BitmapProcessPtr N = NewBitmap(W, H, true);
        RegionPtr ringRegion(N);
        std::vector<int32_t> ringRows, ownRows;

        IBitmap *const kinds[2] = {combination->m_dirt, combination->m_chips};
        // every particle, dark and light, beside the one measured, of 2 um and more (a speck of
        // noise, split off a particle's own blurred skirt, is no neighbour: it took the middle of
        // the particle's profile with it)
        BitmapProcessPtr all = NewBitmap(W, H, false);
        const double neighbour = 3.141592653589793 / (p * p);
        for (IBitmap *bitmap : kinds) {
            BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
            Check(blobs->Create());
            int32_t n = 0;
            Check(blobs->get_NumberOfBlobs(&n));
            for (int32_t i = 0; i < n; ++i) {
                SBinaryMeasurements b;
                b.size = 168;
                blobs->get_BinaryMeasurements(i, &b);
                if (b.PixelCount >= neighbour)
                    Check(blobs->DrawInBitmap(i, all, DrawSet));
            }
        }
        SParticleSurroundings around;
        around.all = all;
        around.gx = gx;
        around.gy = gy;
        around.glassRadius = glassRadius;
        around.coreRadius = coreRadius;
        around.rim = rim;
        for (int kind = 0; kind < 2; ++kind) {
            IBitmap *bitmap = kinds[kind];
            BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
            Check(blobs->Create());
            int32_t n = 0;
            Check(blobs->get_NumberOfBlobs(&n));
            if (n > 0)
                Check(blobs->MeasureGray(0, n - 1, GrayExtractStatistics, process));
            for (int32_t i = 0; i < n; ++i) {
                SBinaryMeasurements b;
                b.size = 168;
                blobs->get_BinaryMeasurements(i, &b);
                // the particle's own blob alone in K (only the rows the previous one set are
                // cleared), its label written over its own rows
                for (int32_t y : ownRows) {
                    unsigned char *row = nullptr;
                    Check(K->GetWriteRowPtr(y, &row));
                    std::memset(row, 0, size_t(BitmapRowBytes(W)));
                }
                ownRows.clear();
                Check(blobs->DrawInBitmap(i, K, DrawSet));
                IBitmap *const own = K;
                for (int32_t y = std::max(0, b.Top); y <= std::min(H - 1, b.Bottom); ++y) {
                    ownRows.push_back(y);
                    const unsigned char *row = own->GetRowPtrFast(y);
                    for (int32_t x = std::max(0, b.Left); x <= std::min(W - 1, b.Right); ++x)
                        if (row[x >> 3] & (0x80 >> (x & 7)))
                            labelPixels.PutPixel(x, y, label);
                }

                PolygonPtr polygon;
                Check(blobs->get_Polygon(i, &polygon));
                double nx, ny, fx, fy, mx, my, ex, ey;
                NearFar(polygon, bitmap, gx, gy, &nx, &ny, &fx, &fy);
                NearFar(polygon, bitmap, hx, hy, &mx, &my, &ex, &ey);
                double x1, y1, x2, y2, diameter;
                Check(polygon->GetDiameter(&x1, &y1, &x2, &y2, &diameter));

                CComObject<CParticle> *particle = CParticle::New();
                if (!particle)
                    throw int32_t(E_FAIL);
                m_particles.push_back(InterfacePtr<CParticle, &IID_IParticle>(particle));
                particle->put_MinRadiusUM(FastHypot((nx - gx) * p, (gy - ny) * p));
                particle->put_MaxRadiusUM(FastHypot((fx - gx) * p, (gy - fy) * p));
                particle->put_MinRadiusHoleUM(FastHypot((mx - hx) * p, (hy - my) * p));
                particle->put_MaxRadiusHoleUM(FastHypot((ex - hx) * p, (hy - ey) * p));
                particle->put_ParticleKind(ParticleKindType(kind));
                particle->put_Label(label);
                around.own = own;
                const double byContrast =
                    ParticleDiameter(image, unfiltered, own, b, FastHypot(x2 - x1, y2 - y1), blur, &around, lens);
                particle->put_DiameterUM(byContrast > 0 ? byContrast * p : FastHypot((x2 - x1) * p, (y2 - y1) * p));
                // A round particle's blob reaches past its edge by the blur's skirt, and its
                // outline's nearest point is the furthest out of it (the one pixel of the outline
                // that noise or the threshold took furthest): a pit 0.5 um outside a zone lay in
                // it by its outline in a third of the faces under 0.5 to 3 px of blur. Its nearest
                // point is that of the disc measured, at the blob's centre, never nearer than the
                // outline's. (Round: the outline's extent within kRoundExtent of the blob's
                // equal-area diameter and the pixel and a half its outline and noise add to a
                // small blob: a blurred pit of 3 to 4 um was not round by the share alone.) A
                // faint pit's blob, found at a contrast near its blurred dip, can be smaller than
                // its disc and still have a pixel of noise on its outline past the disc's edge: it
                // too takes the disc's nearest point where that lies further out (a 3.1 um pit of
                // 50 levels under a Gaussian of 2.6 px, its blob 3.6 um across and its disc 3.6:
                // its outline 0.55 um nearer than the disc, inside zone A where it lies 0.57 um
                // outside).
                const double blobDiameter = 2.0 * std::sqrt(b.PixelCount / 3.141592653589793);
                if (byContrast > 0 && FastHypot(x2 - x1, y2 - y1) <= kRoundExtent * blobDiameter + kOutlineSlack) {
                    const double outline = FastHypot(nx - gx, ny - gy);
                    const double disc = FastHypot(b.XCentroid - gx, b.YCentroid - gy) - byContrast / 2.0;
                    if (blobDiameter > byContrast || disc > outline)
                        particle->put_MinRadiusUM(std::max(outline, disc) * p);
                }
                if (blur > 0.0 && blobDiameter >= kSkirtReadFrom) {
                    // A large particle's outline lies out on the blur's skirt too, and a chip cut
                    // by the rim is no disc its centroid and size place (one of 50 um, 82 levels,
                    // under the lens's disc of 5 px radius read 1.5 um nearer than its edge, its
                    // blob within the share of round): its edge where its outline comes nearest
                    // is read across it, never nearer than the outline's or the disc's.
                    const double reach = lens > 0.0 ? lens + 1.0 : kSkirtSpreads * blur + 1.0;
                    const double past = EdgeBeyondOutline(image, own, gx, gy, nx, ny, reach);
                    double nearest = 0.0;
                    particle->get_MinRadiusUM(&nearest);
                    if (past > 0.0)
                        particle->put_MinRadiusUM(std::max(nearest, (FastHypot(nx - gx, ny - gy) + past) * p));
                }
                particle->put_AreaUM2(b.PixelCount * p * p);
                particle->put_XCentroidUM((b.XCentroid - gx) * p);
                particle->put_YCentroidUM((gy - b.YCentroid) * p);

                SGrayMeasurements inside;
                inside.size = 40;
                blobs->get_GrayMeasurements(i, &inside);
                DrawRing(K, N, ringRows, b.Top, b.Bottom);
                // (the ring's rows are listed in order)
                ringBand.Set(ringRegion, ringRows.empty() ? 0 : ringRows.front(), ringRows.empty() ? -1 : ringRows.back());
                Check(process->put_RegionOfInterest(&ringBand));
                SGrayMeasurements ring;
                ring.size = 40;
                process->get_GrayMeasurements(GrayExtractStatistics, &ring);
                particle->put_Contrast(std::fabs(ring.mean - inside.mean));
                ++label;
            }
        }
    } catch (int32_t) {
    } catch (...) {
        // An allocation failure travels on, but the caller's image gets its region back first.
        if (process)
            process->put_RegionOfInterest(previousRegion);
        throw;
    }
    // The image is the caller's: its region goes back to what it was.
    if (process)
        process->put_RegionOfInterest(previousRegion);
}

namespace {

// The full width at half height of a scratch whose cross-section is a bell of full width at
// half height w, blurred by a Gaussian of spread s, or (lens > 0) by the disc of a defocused lens
// of that radius, whose share across the scratch is a half ellipse (pixels); under the lens, the
// full width at `share` of its height.
double BlurredScratchWidth(double w, double s, double lens, double share = 0.5)
{
    if (!(lens > 0.0))
        return std::sqrt(w * w + 5.545177444479562 * s * s);
    const double sw = w / 2.3548200450309493;
    const int32_t n = 96;
    auto profile = [&](double x) {
        double sum = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            const double u = -lens + (i + 0.5) * 2.0 * lens / n, k = std::sqrt(std::max(0.0, lens * lens - u * u));
            sum += k * (sw > 0.0 ? std::exp(-0.5 * (x - u) * (x - u) / (sw * sw)) : 0.0);
        }
        return sum;
    };
    if (!(sw > 0.0))
        return 2.0 * lens * std::sqrt(1.0 - share * share);
    const double level = profile(0.0) * share;
    double lo = 0.0, hi = lens + 4.0 * sw;
    for (int32_t i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (profile(mid) > level ? lo : hi) = mid;
    }
    return 2.0 * lo;
}

// The width of the scratch that, so blurred, shows the full width at half height `read`
// (pixels): the width read when there is no blur. A width read within the blur's own (noise, a
// blur read a little wide) is no scratch of no width: the width is never less than
// kLeastWidthShare of the width read.
// Under the lens's disc the width is the one that shows the full width `skirt` at
// SScratch::kSkirtShare of its height, where that was read (over 0): there the width at half
// height of a scratch narrower than the disc's radius hardly moves with its own width (under a
// radius of 5.9 px it falls from 10.1 px at a width of 1 px to 9.7 px at 3 and is back at 10.2 px
// at 6), so that a tenth of a pixel read wide made a 2.5 um scratch 0.2 um wider. The skirt
// grows with the width 3.4 times as fast there, and an error of the profile's top moves the
// level it is read at a fifth as much.
const double kLeastWidthShare = 0.44;
double ScratchWidth(double read, double s, double lens, double skirt = 0.0)
{
    if (!(read > 0.0) || (!(s > 0.0) && !(lens > 0.0)))
        return read;
    const double least = kLeastWidthShare * read;
    const bool bySkirt = lens > 0.0 && skirt > 0.0;
    const double shown = bySkirt ? skirt : read, share = bySkirt ? SScratch::kSkirtShare : 0.5;
    if (shown <= BlurredScratchWidth(least, s, lens, share))
        return least;
    double lo = least, hi = shown;
    for (int32_t i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (BlurredScratchWidth(mid, s, lens, share) < shown ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

double defects::RecordedScratchWidth(double read, double blur, double lens, double skirt)
{
    return ScratchWidth(read, blur, lens, skirt);
}

CPackageScratches::CPackageScratches(CFindScratches *finder, double gx, double gy, double hx, double hy,
                                     double coreDiameterUM, double k, double blur, double lens)
{
    try {
        if (!finder)
            return;
        const double coreLimit = coreDiameterUM / 2.0 + 2.0;
        for (int32_t i = 0; i < finder->m_scratches.size(); ++i) {
            const SScratch &s = finder->m_scratches[i];
            CComObject<CScratch> *record = CScratch::New();
            if (!record)
                throw int32_t(E_FAIL);
            push_back(InterfacePtr<CScratch, &IID_IScratch>(record));
            Check(record->Create(s.x1, s.y1, s.x2, s.y2));
            record->put_Dark(s.dark ? 1 : 0);
            record->put_Quality(s.quality);
            double x1, y1, x2, y2;
            Check(record->Get(&x1, &y1, &x2, &y2));
            const double X1 = (x1 - gx) * k, Y1 = (gy - y1) * k, X2 = (x2 - gx) * k, Y2 = (gy - y2) * k;
            record->put_X1UM(X1);
            record->put_Y1UM(Y1);
            record->put_X2UM(X2);
            record->put_Y2UM(Y2);
            record->put_LengthUM(s.bendRadius > 0 ? s.Length() * k : FastHypot(X1 - X2, Y1 - Y2));
            double width = 0;
            s.get_Width(&width);
            // A scratch the faint search found takes for its record's width at half contrast that
            // of its stretches' profiles laid together, where it was read: the median of a few
            // stretches' widths, each from 8 points, scatters with the noise, and each faint
            // stretch's highest sample lies over its top by the noise (a faint multimode arc of 3.5
            // um read 2.94 um). The searches keep the median, and so do the other searches'
            // records (below): read laid, the allowed single-mode scratches under a blur of 2 to 3
            // px read wider (one of 2.78 um at 3.006 um).
            // Otherwise, where the record reads the width at half contrast (under the Gaussian, or
            // under the lens's disc without a skirt), it takes the stretches' mean less the
            // narrowest and the widest (recordWidth); the searches read their median's upper middle.
            if (s.faint && s.laidWidth > 0.0)
                width = s.laidWidth;
            else if (!(lens > 0.0 && s.skirtWidth > 0.0) && s.recordWidth > 0.0)
                width = s.recordWidth;
            const double widthUM = ScratchWidth(width, blur, lens, s.skirtWidth) * k;
            record->put_WidthUM(widthUM);
            // A scratch reaches as far as its edge: its nearest and farthest points are those of
            // its middle line less and more half its width (the core's test is its middle line's).
            const double half = 0.5 * widthUM;
            double minRadius = 0;
            if (s.bendRadius > 0) {
                // a bent scratch's nearest and farthest points along its arc
                double near = 1e300, far = 0, nearHole = 1e300, farHole = 0;
                const int32_t steps = std::max(16, int32_t(s.Length()));
                for (int32_t j = 0; j <= steps; ++j) {
                    double px = 0, py = 0;
                    s.PointAt(double(j) / steps, &px, &py);
                    const double dg = FastHypot((px - gx) * k, (py - gy) * k), dh = FastHypot((px - hx) * k, (py - hy) * k);
                    near = std::min(near, dg);
                    far = std::max(far, dg);
                    nearHole = std::min(nearHole, dh);
                    farHole = std::max(farHole, dh);
                }
                minRadius = near;
                record->put_MinRadiusUM(std::max(0.0, near - half));
                record->put_MaxRadiusUM(far + half);
                record->put_MinRadiusHoleUM(std::max(0.0, nearHole - half));
                record->put_MaxRadiusHoleUM(farHole + half);
            } else {
                double nx = 0, ny = 0, fx = 0, fy = 0, unused = 0;
                Check(record->GetDistancesFromPoint(gx, gy, &nx, &ny, &unused, &fx, &fy, &unused));
                minRadius = FastHypot((nx - gx) * k, (gy - ny) * k);
                record->put_MinRadiusUM(std::max(0.0, minRadius - half));
                record->put_MaxRadiusUM(FastHypot((fx - gx) * k, (gy - fy) * k) + half);
                Check(record->GetDistancesFromPoint(hx, hy, &nx, &ny, &unused, &fx, &fy, &unused));
                record->put_MinRadiusHoleUM(std::max(0.0, FastHypot((nx - hx) * k, (hy - ny) * k) - half));
                record->put_MaxRadiusHoleUM(FastHypot((fx - hx) * k, (hy - fy) * k) + half);
            }
            if (minRadius < coreLimit)
                record->put_IntersectsCore(1);
        }
    } catch (int32_t) {
    }
}
