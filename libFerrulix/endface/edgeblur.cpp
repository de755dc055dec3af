#include "endface/edgeblur.h"
#include "endface/ringpixels.h"

#include "filters/simd.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace inspect;

namespace {

// erfc(x) from a table of its values and slopes at knots 1/64 apart over [-6, 6], by cubic
// Hermite interpolation between the two knots about x: within 1e-9 of std::erfc (7e-10 at
// most, far below a grey level's share of any profile the steps are fitted to), and several
// times cheaper than it. 2 below the table, 0 above it (erfc(6) is 2e-17); NaN stays NaN.
class CErfcTable
{
public:
    CErfcTable()
    {
        for (int32_t k = 0; k < kKnots; ++k) {
            const double x = -kReach + k / kPerUnit;
            m_knots[size_t(2 * k)] = std::erfc(x);
            // (the slope over one knot's width: -2 / sqrt(pi) exp(-x^2) / kPerUnit)
            m_knots[size_t(2 * k + 1)] = -1.1283791670955126 * std::exp(-x * x) / kPerUnit;
        }
    }
    double operator()(double x) const
    {
        const double t = (x + kReach) * kPerUnit;
        if (!(t >= 0.0))
            return x != x ? x : 2.0;
        if (!(t < double(kKnots - 1)))
            return 0.0;
        const int32_t k = int32_t(t);
        const double u = t - k;
        const double *a = &m_knots[size_t(2 * k)];
        const double y0 = a[0], m0 = a[1], y1 = a[2], m1 = a[3];
        return y0 + u * (m0 + u * (3.0 * (y1 - y0) - 2.0 * m0 - m1 + u * (2.0 * (y0 - y1) + m0 + m1)));
    }

    typedef double Lanes __attribute__((vector_size(32)));
    // The same for four values at once: each lane by the operations above on its value (the
    // library is built without contracted multiply-adds), the knots loaded lane by lane.
    FX_INLINE Lanes operator()(Lanes x) const
    {
        const Lanes t = (x + kReach) * kPerUnit;
        Lanes kd, y0, m0, y1, m1;
        bool on[4];
        for (int l = 0; l < 4; ++l) {
            const double tl = t[l];
            on[l] = tl >= 0.0 && tl < double(kKnots - 1);
            const int32_t k = on[l] ? int32_t(tl) : 0;
            const double *a = &m_knots[size_t(2 * k)];
            kd[l] = double(k);
            y0[l] = a[0], m0[l] = a[1], y1[l] = a[2], m1[l] = a[3];
        }
        const Lanes u = t - kd;
        Lanes r = y0 + u * (m0 + u * (3.0 * (y1 - y0) - 2.0 * m0 - m1 + u * (2.0 * (y0 - y1) + m0 + m1)));
        for (int l = 0; l < 4; ++l)
            if (!on[l]) {
                const double xl = x[l];
                r[l] = !(t[l] >= 0.0) ? (xl != xl ? xl : 2.0) : 0.0;
            }
        return r;
    }

#if defined(__x86_64__) || defined(__i386__)
    // (the same, the knots gathered: AVX2 only)
    FX_AVX2 Lanes Gathered(Lanes x) const
    {
        const Lanes t = (x + kReach) * kPerUnit;
        const __m256d on = _mm256_and_pd(_mm256_cmp_pd(__m256d(t), _mm256_setzero_pd(), _CMP_GE_OQ),
                                         _mm256_cmp_pd(__m256d(t), _mm256_set1_pd(double(kKnots - 1)), _CMP_LT_OQ));
        // (a lane off the table reads knot 0, and takes its limit below)
        const __m128i k = _mm256_cvttpd_epi32(_mm256_and_pd(__m256d(t), on)), at = _mm_add_epi32(k, k);
        const double *knots = m_knots.data();
        const Lanes y0 = Lanes(_mm256_i32gather_pd(knots, at, 8)), m0 = Lanes(_mm256_i32gather_pd(knots + 1, at, 8));
        const Lanes y1 = Lanes(_mm256_i32gather_pd(knots + 2, at, 8)), m1 = Lanes(_mm256_i32gather_pd(knots + 3, at, 8));
        const Lanes u = t - Lanes(_mm256_cvtepi32_pd(k));
        Lanes r = y0 + u * (m0 + u * (3.0 * (y1 - y0) - 2.0 * m0 - m1 + u * (2.0 * (y0 - y1) + m0 + m1)));
        const int inside = _mm256_movemask_pd(on);
        for (int l = 0; l < 4 && inside != 0xF; ++l)
            if (!(inside & (1 << l))) {
                const double xl = x[l];
                r[l] = !(t[l] >= 0.0) ? (xl != xl ? xl : 2.0) : 0.0;
            }
        return r;
    }
#endif

private:
    static constexpr double kPerUnit = 64.0, kReach = 6.0;
    static constexpr int32_t kKnots = int32_t(2.0 * kReach * kPerUnit) + 1;
    std::array<double, size_t(2 * kKnots)> m_knots;
};
const CErfcTable kErfc;

// (AddTabulatedSteps: four points at a time)
FX_INLINE void AddTabulatedStepsBody(const double *d, size_t n, double at, double scale, double share, double *out)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        CErfcTable::Lanes di, oi;
        std::memcpy(&di, d + i, sizeof di);
        std::memcpy(&oi, out + i, sizeof oi);
        oi += share * (0.5 * kErfc(-(di - at) / scale));
        std::memcpy(out + i, &oi, sizeof oi);
    }
    for (; i < n; ++i)
        out[i] += share * (0.5 * kErfc(-(d[i] - at) / scale));
}

void AddTabulatedStepsPlain(const double *d, size_t n, double at, double scale, double share, double *out)
{
    AddTabulatedStepsBody(d, n, at, scale, share, out);
}

FX_AVX2 void AddTabulatedStepsAvx2(const double *d, size_t n, double at, double scale, double share, double *out)
{
#if defined(__x86_64__) || defined(__i386__)
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        CErfcTable::Lanes di, oi;
        std::memcpy(&di, d + i, sizeof di);
        std::memcpy(&oi, out + i, sizeof oi);
        oi += share * (0.5 * kErfc.Gathered(-(di - at) / scale));
        std::memcpy(out + i, &oi, sizeof oi);
    }
    for (; i < n; ++i)
        out[i] += share * (0.5 * kErfc(-(d[i] - at) / scale));
#else
    AddTabulatedStepsBody(d, n, at, scale, share, out);
#endif
}

} // namespace

void AddTabulatedSteps(const double *d, size_t n, double at, double scale, double share, double *out)
{
    if (filters::Avx2Active())
        AddTabulatedStepsAvx2(d, n, at, scale, share, out);
    else
        AddTabulatedStepsPlain(d, n, at, scale, share, out);
}

namespace {

double Step(double d, double edge, double sigma)
{
    return 0.5 * std::erfc(-(d - edge) / (sigma * 1.4142135623730951));
}
// The same step from the table: the wide window's fits and the spread bore's second step, which
// work out hundreds of thousands of steps a reading on a face off centre in its bore.
double TabulatedStep(double d, double edge, double sigma)
{
    return 0.5 * kErfc(-(d - edge) / (sigma * 1.4142135623730951));
}

// The least squares of levels (a, b, c) for the profile against 1, step 1, step 2; the residual
// sum of squares, or a huge value when the system is singular.
// The levels may lie beyond the profile's range by this many times the range: a ring narrower
// than its blur shows only part of its depth, but two edges closer than their blur also fit a
// narrow ring by huge opposite steps, which says nothing of the blur.
constexpr double kLevelReach = 1.5;
// No bound on a fit's residual sum (below).
constexpr double kNoBound = HUGE_VAL;

// What every least squares of levels against one profile starts from, made once: the profile's
// count and sum (the constant's sums), and the range its levels may take.
struct SProfile
{
    explicit SProfile(const std::vector<double> &values) : p(values)
    {
        for (double v : p) {
            count += 1.0;
            sum += v;
        }
        if (p.empty())
            return;
        const auto range = std::minmax_element(p.begin(), p.end());
        span = *range.second - *range.first;
        low = *range.first - kLevelReach * span;
        high = *range.second + kLevelReach * span;
    }
    const std::vector<double> &p;
    double count = 0.0, sum = 0.0, span = 0.0, low = 0.0, high = 0.0;
};

// A base's own sums in the least squares of levels: its sum, its squares' and its products with
// the profile, each over the points in order (the same values in every fit the base is part of).
struct SBaseSums
{
    double sum = 0.0, squares = 0.0, profile = 0.0;
};

SBaseSums BaseSums(const double *s, const std::vector<double> &p)
{
    SBaseSums b;
    for (size_t i = 0; i < p.size(); ++i) {
        b.sum += s[i];
        b.squares += s[i] * s[i];
        b.profile += s[i] * p[i];
    }
    return b;
}

// The residual sum of squares of error(i) over n points, each residual into `residuals` when
// given; a huge value when `beyond` (a fit refused: its residuals are still written). `bound`:
// once the sum reaches it the count ends, and what is returned is then no less than it (a
// search that keeps only a fit below its best needs no more).
template <class Error>
double ResidualSum(size_t n, Error error, bool beyond, double bound, std::vector<double> *residuals)
{
    double residual = 0.0;
    if (residuals) {
        residuals->resize(n);
        for (size_t i = 0; i < n; ++i) {
            const double e = error(i);
            residual += e * e;
            (*residuals)[i] = e;
        }
    } else if (beyond) {
        return 1e300;
    } else if (bound == kNoBound) {
        for (size_t i = 0; i < n; ++i) {
            const double e = error(i);
            residual += e * e;
        }
    } else {
        for (size_t i = 0; i < n && residual < bound; ++i) {
            const double e = error(i);
            residual += e * e;
        }
    }
    return beyond ? 1e300 : residual;
}

// The levels' least squares from the bases' sums and their cross sum; with residuals, the
// residual of each point besides; `bound` as for ResidualSum (without residuals, the plateaus
// beyond the range are tested first, as they give a huge value either way).
double SolveLevels(const SProfile &profile, const double *s1, const SBaseSums &a, const double *s2, const SBaseSums &b,
                   double cross, double *levels, double bound = kNoBound, std::vector<double> *residuals = nullptr)
{
    double m[3][3] = {{profile.count, a.sum, b.sum}, {a.sum, a.squares, cross}, {b.sum, cross, b.squares}};
    double v[3] = {profile.sum, a.profile, b.profile};
    // Gaussian elimination with partial pivoting on the 3 x 3 system
    int order[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) {
        int best = k;
        for (int r = k + 1; r < 3; ++r)
            if (std::fabs(m[order[r]][k]) > std::fabs(m[order[best]][k]))
                best = r;
        std::swap(order[k], order[best]);
        const double pivot = m[order[k]][k];
        if (!(std::fabs(pivot) > 1e-9))
            return 1e300;
        for (int r = k + 1; r < 3; ++r) {
            const double f = m[order[r]][k] / pivot;
            for (int c = k; c < 3; ++c)
                m[order[r]][c] -= f * m[order[k]][c];
            v[order[r]] -= f * v[order[k]];
        }
    }
    double x[3] = {};
    for (int k = 2; k >= 0; --k) {
        double sum = v[order[k]];
        for (int c = k + 1; c < 3; ++c)
            sum -= m[order[k]][c] * x[c];
        x[k] = sum / m[order[k]][k];
    }
    levels[0] = x[0];
    levels[1] = x[0] + x[1];
    levels[2] = x[0] + x[1] + x[2];
    bool beyond = false;
    for (int k = 0; k < 3; ++k)
        beyond = beyond || levels[k] < profile.low || levels[k] > profile.high;
    const std::vector<double> &p = profile.p;
    return ResidualSum(
        p.size(), [&](size_t i) { return p[i] - (x[0] + x[1] * s1[i] + x[2] * s2[i]); }, beyond, bound, residuals);
}

double CrossSum(const double *s1, const double *s2, size_t n)
{
    double cross = 0.0;
    for (size_t i = 0; i < n; ++i)
        cross += s1[i] * s2[i];
    return cross;
}

double FitLevels(const SProfile &profile, const double *s1, const double *s2, double *levels,
                 std::vector<double> *residuals = nullptr, double bound = kNoBound)
{
    const std::vector<double> &p = profile.p;
    SBaseSums a, b;
    double cross = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        a.sum += s1[i];
        a.squares += s1[i] * s1[i];
        a.profile += s1[i] * p[i];
        b.sum += s2[i];
        b.squares += s2[i] * s2[i];
        b.profile += s2[i] * p[i];
        cross += s1[i] * s2[i];
    }
    return SolveLevels(profile, s1, a, s2, b, cross, levels, bound, residuals);
}

// The steps of one kernel (the Gaussian's or the lens disc's) over a profile's distances, with
// their sums, kept for the last few (edge, spread) they were made for: a search that moves one
// edge or the spread at a time reads the others' from here, the same values.
double DiscStep(double d, double edge, double spread);

// Offsets (pixels) on a grid of `resolution`, each with its share of them all.
std::vector<std::pair<double, double>> RingShares(const std::vector<double> &rings, double resolution)
{
    std::vector<std::pair<double, double>> shares;
    for (double r : rings) {
        const double at = std::round(r / resolution) * resolution;
        auto same = std::find_if(shares.begin(), shares.end(), [at](const std::pair<double, double> &s) { return s.first == at; });
        if (same == shares.end())
            shares.push_back({at, 1.0 / rings.size()});
        else
            same->second += 1.0 / rings.size();
    }
    return shares;
}

// Steps of one kernel already worked out, by their distance from the edge and their spread: either
// kernel's step reads d and the edge only through d - edge, the first thing it works out, so a
// value found here is the one a fresh evaluation gives, bit for bit. (A search over many edges and
// spreads meets the same distances again and again: the profile's points lie on half pixels, the
// grid's edges on whole ones, a refinement's on 32nds, the rings' offsets of a bore's step spread
// round the rim on half pixels.) Distances of a 32nd of a pixel within 128 pixels are kept, for the
// last few spreads; any other is worked out each time. (Its steps are TabulatedStep's: it serves
// the wide window's fits and the spread bore's.)
class CStepMemo
{
public:
    // `distances`: the profile's, which most fills are of (their places on the 32nds are found
    // once here); `shares`: the offsets of a bore's step spread round the rim, each with its
    // share, that FillSpread sums over.
    CStepMemo(bool disc, const std::vector<double> &distances,
              const std::vector<std::pair<double, double>> *shares = nullptr)
        : m_disc(disc), m_distances(distances.data()), m_shares(shares)
    {
        m_places.reserve(distances.size());
        for (double v : distances)
            m_places.push_back(Place(v));
        for (size_t j = 0; shares && j < shares->size(); ++j)
            m_sharePlaces.push_back(Place((*shares)[j].first));
        if (std::find(m_sharePlaces.begin(), m_sharePlaces.end(), kOffPlace) != m_sharePlaces.end())
            m_sharePlaces.clear();
    }
    // The bore's step spread round the rim at `edge` of `spread` over the memo's distances into
    // out: each point's sum, from 0 and over the shares in their order, of the share times the
    // step at edge + its offset, the same as those steps filled in turn and summed so. A sum is
    // kept by its distance from the edge where that lies on the table (another edge whose points
    // lie at that distance sums the same steps). False, out untouched, for other distances or
    // shares than the memo's, an edge or an offset off the 32nds, or no shares.
    bool FillSpread(const double *d, size_t n, const std::vector<std::pair<double, double>> &shares, double edge,
                    double spread, double *out)
    {
        const double at = edge * kPerPixel;
        if (&shares != m_shares || m_sharePlaces.empty() || m_sharePlaces.size() != shares.size() || d != m_distances ||
            n != m_places.size() || at != std::floor(at) || !(std::fabs(at) <= kExact))
            return false;
        STable &table = Table(spread);
        if (table.sums.empty()) {
            table.sums.resize(size_t(2.0 * kReach));
            table.sumStamps.assign(size_t(2.0 * kReach), 0);
        }
        double *values = table.values.data() + size_t(kReach), *sums = table.sums.data() + size_t(kReach);
        uint32_t *stamps = table.stamps.data() + size_t(kReach), *sumStamps = table.sumStamps.data() + size_t(kReach);
        const uint32_t stamp = table.stamp;
        const int32_t e = int32_t(at);
        for (size_t i = 0; i < n; ++i) {
            const int32_t m = m_places[i] - e;
            const bool kept = uint32_t(m + kReachPlaces) < uint32_t(2 * kReachPlaces);
            if (kept && sumStamps[m] == stamp) {
                out[i] = sums[m];
                continue;
            }
            double sum = 0.0;
            for (size_t j = 0; j < shares.size(); ++j) {
                // (the step Fill gives at edge + the offset: from the table where it lies on it)
                const int32_t k = m - m_sharePlaces[j];
                double step;
                if (uint32_t(k + kReachPlaces) < uint32_t(2 * kReachPlaces)) {
                    if (stamps[k] != stamp) {
                        values[k] = Fresh(d[i], edge + shares[j].first, spread);
                        stamps[k] = stamp;
                    }
                    step = values[k];
                } else {
                    step = Fresh(d[i], edge + shares[j].first, spread);
                }
                sum += shares[j].second * step;
            }
            out[i] = sum;
            if (kept) {
                sums[m] = sum;
                sumStamps[m] = stamp;
            }
        }
        return true;
    }
    // The steps at `edge` of `spread` over the n distances d into out.
    void Fill(const double *d, size_t n, double edge, double spread, double *out)
    {
        // (an edge off the 32nds meets the table only where a distance happens to lie on them:
        // each step is worked out, as the table would give it)
        const double at = edge * kPerPixel;
        if (at != std::floor(at) && !m_disc) {
            const double scale = spread * 1.4142135623730951;
            for (size_t i = 0; i < n; ++i)
                out[i] = 0.5 * kErfc(-(d[i] - edge) / scale);
            return;
        }
        STable &table = Table(spread);
        double *values = table.values.data() + size_t(kReach);
        uint32_t *stamps = table.stamps.data() + size_t(kReach);
        const uint32_t stamp = table.stamp;
        if (d == m_distances && n == m_places.size() && at == std::floor(at) && std::fabs(at) <= kExact) {
            // (a distance on the 32nds less an edge on them, both within kExact, is their places'
            // difference over kPerPixel exactly: the place the loop below finds from the
            // difference, found by whole numbers; a distance off them is off the table here as
            // there)
            const int32_t e = int32_t(at);
            const int32_t *places = m_places.data();
            for (size_t i = 0; i < n; ++i) {
                const int32_t k = places[i] - e;
                if (uint32_t(k + kReachPlaces) >= uint32_t(2 * kReachPlaces)) {
                    out[i] = Fresh(d[i], edge, spread);
                    continue;
                }
                if (stamps[k] != stamp) {
                    values[k] = Fresh(d[i], edge, spread);
                    stamps[k] = stamp;
                }
                out[i] = values[k];
            }
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            const double offset = d[i] - edge, t = offset * kPerPixel;
            if (!(t >= -kReach && t < kReach) || double(int32_t(t)) != t) {
                out[i] = Fresh(d[i], edge, spread);
                continue;
            }
            const int32_t k = int32_t(t);
            // (another stamp than the table's: not yet worked out for this spread)
            if (stamps[k] != stamp) {
                values[k] = Fresh(d[i], edge, spread);
                stamps[k] = stamp;
            }
            out[i] = values[k];
        }
    }

private:
    static constexpr double kPerPixel = 32.0, kReach = 128.0 * kPerPixel;
    static constexpr int32_t kReachPlaces = int32_t(kReach);
    // Places within this many 32nds are whole numbers of an int32_t whose differences stay in
    // range; a distance off the 32nds takes a place no edge within it brings onto the table.
    static constexpr double kExact = 1048576.0;
    static constexpr int32_t kOffPlace = 1 << 28;
    // A table taken for another spread keeps its values and takes the next stamp: a value counts
    // only where its stamp is the table's (a search that tries many spreads, as the wide window's
    // refinement does, would otherwise clear all of a table's values for the few it reads).
    struct STable
    {
        uint64_t spread = 0, used = 0;
        uint32_t stamp = 0;
        std::vector<double> values;
        std::vector<uint32_t> stamps;
        // (FillSpread's sums by their distance from the edge, stamped alike)
        std::vector<double> sums;
        std::vector<uint32_t> sumStamps;
    };
    // A value's place on the 32nds (v * kPerPixel, exact) where it lies on them within kExact,
    // else kOffPlace.
    static int32_t Place(double v)
    {
        const double t = v * kPerPixel;
        return t == std::floor(t) && std::fabs(t) <= kExact ? int32_t(t) : kOffPlace;
    }
    double Fresh(double d, double edge, double spread) const
    {
        return m_disc ? DiscStep(d, edge, spread) : TabulatedStep(d, edge, spread);
    }
    STable &Table(double spread)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &spread, sizeof bits);
        if (m_last && m_last->spread == bits)
            return *m_last;
        STable *oldest = &m_tables[0];
        for (STable &table : m_tables) {
            if (!table.values.empty() && table.spread == bits) {
                table.used = ++m_clock;
                m_last = &table;
                return table;
            }
            if (table.values.empty() || (!oldest->values.empty() && table.used < oldest->used))
                oldest = &table;
        }
        if (oldest->values.empty()) {
            oldest->values.resize(size_t(2.0 * kReach));
            oldest->stamps.assign(size_t(2.0 * kReach), 0);
        }
        // (stamp 0 is never a table's: after the last stamp, every value is cleared)
        if (++oldest->stamp == 0) {
            std::fill(oldest->stamps.begin(), oldest->stamps.end(), 0);
            std::fill(oldest->sumStamps.begin(), oldest->sumStamps.end(), 0);
            oldest->stamp = 1;
        }
        oldest->spread = bits;
        oldest->used = ++m_clock;
        m_last = oldest;
        return *oldest;
    }
    const bool m_disc;
    const double *m_distances;
    const std::vector<std::pair<double, double>> *m_shares;
    std::vector<int32_t> m_places, m_sharePlaces;
    std::array<STable, 4> m_tables;
    STable *m_last = nullptr;
    uint64_t m_clock = 0;
};

class CStepCache
{
public:
    // With `rings` (offsets in pixels, each with its share) the second step of a fit is the
    // mean of the steps at its edge plus each offset: a bore's step spread round the rim.
    // With `memo` (of the same kernel), the steps' values are read from it.
    CStepCache(const std::vector<double> &d, const std::vector<double> &p, bool disc,
               const std::vector<std::pair<double, double>> *rings = nullptr, CStepMemo *memo = nullptr)
        : m_d(d), m_p(p), m_disc(disc), m_rings(rings && !rings->empty() ? rings : nullptr), m_memo(memo)
    {
    }
    struct SSteps
    {
        double edge = 0.0, spread = 0.0;
        uint64_t used = 0;
        bool made = false, spreadRound = false;
        std::vector<double> values;
        SBaseSums sums;
    };
    const SSteps &Steps(double edge, double spread, bool round = false)
    {
        SSteps *oldest = &m_slots[0];
        for (SSteps &slot : m_slots) {
            if (slot.made && slot.spreadRound == round && std::memcmp(&slot.edge, &edge, sizeof edge) == 0 &&
                std::memcmp(&slot.spread, &spread, sizeof spread) == 0) {
                slot.used = ++m_clock;
                return slot;
            }
            if (!slot.made || (oldest->made && slot.used < oldest->used))
                oldest = &slot;
        }
        // (the least recently read: never one of the two a fit reads together)
        SSteps &slot = *oldest;
        slot.values.resize(m_d.size());
        if (m_memo) {
            // (each offset's steps in turn, then each point's sum over them in the same order)
            const size_t n = m_d.size();
            if (!round) {
                m_memo->Fill(m_d.data(), n, edge, spread, slot.values.data());
            } else if (!m_memo->FillSpread(m_d.data(), n, *m_rings, edge, spread, slot.values.data())) {
                m_round.resize(m_rings->size() * n);
                for (size_t j = 0; j < m_rings->size(); ++j)
                    m_memo->Fill(m_d.data(), n, edge + (*m_rings)[j].first, spread, &m_round[j * n]);
                for (size_t i = 0; i < n; ++i) {
                    double sum = 0.0;
                    for (size_t j = 0; j < m_rings->size(); ++j)
                        sum += (*m_rings)[j].second * m_round[j * n + i];
                    slot.values[i] = sum;
                }
            }
        }
        if (!m_memo && round && !m_disc) {
            // (each offset's steps, from the table, added in turn to each point's sum in the
            // offsets' order: the spread bore's second step)
            const size_t n = m_d.size();
            const double scale = spread * 1.4142135623730951;
            std::fill(slot.values.begin(), slot.values.end(), 0.0);
            for (const auto &r : *m_rings)
                AddTabulatedSteps(m_d.data(), n, edge + r.first, scale, r.second, slot.values.data());
        }
        for (size_t i = 0; i < m_d.size() && !m_memo && !(round && !m_disc); ++i) {
            if (!round) {
                slot.values[i] = m_disc ? DiscStep(m_d[i], edge, spread) : Step(m_d[i], edge, spread);
                continue;
            }
            double sum = 0.0;
            for (const auto &r : *m_rings)
                sum += r.second * (m_disc ? DiscStep(m_d[i], edge + r.first, spread) : Step(m_d[i], edge + r.first, spread));
            slot.values[i] = sum;
        }
        slot.sums = BaseSums(slot.values.data(), m_p);
        slot.edge = edge;
        slot.spread = spread;
        slot.spreadRound = round;
        slot.made = true;
        slot.used = ++m_clock;
        return slot;
    }
    // The levels' fit to the steps at e1 and e2 of one spread.
    double Fit(const SProfile &profile, double e1, double e2, double spread, double *levels,
               std::vector<double> *residuals = nullptr, double bound = kNoBound)
    {
        const SSteps &a = Steps(e1, spread);
        const SSteps &b = Steps(e2, spread, m_rings != nullptr);
        return SolveLevels(profile, a.values.data(), a.sums, b.values.data(), b.sums,
                           CrossSum(a.values.data(), b.values.data(), m_d.size()), levels, bound, residuals);
    }

private:
    const std::vector<double> &m_d, &m_p;
    const bool m_disc;
    const std::vector<std::pair<double, double>> *m_rings;
    CStepMemo *m_memo;
    std::vector<double> m_round;
    std::array<SSteps, 8> m_slots;
    uint64_t m_clock = 0;
};

double Determinant3(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// m x = v by Cramer's rule; false, x untouched, when |det m| is not above `tiny`.
bool SolveCramer3(const double m[3][3], const double v[3], double tiny, double x[3])
{
    const double det = Determinant3(m);
    if (!(std::fabs(det) > tiny))
        return false;
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                t[r][q] = q == c ? v[r] : m[r][q];
        x[c] = Determinant3(t) / det;
    }
    return true;
}

// atan2(y, x) to within 0.005 radians (the octant, and the arc tangent of the smaller ratio by a
// quadratic): enough to tell the sectors of a profile apart, and far cheaper.
double Angle(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax > 0) && !(ay > 0))
        return 0.0;
    const double z = ax >= ay ? ay / ax : ax / ay;
    double a = z * (0.7853981633974483 + 0.273 * (1.0 - z));
    if (ay > ax)
        a = 1.5707963267948966 - a;
    if (x < 0)
        a = 3.141592653589793 - a;
    return y < 0 ? -a : a;
}

// The bins of a profile to leave out as a band of light clipped at the top grey (`top[i]`: the
// share of bin i's pixels at 255): a run of bins each over a fifth at the top with a bin of a
// fifth or less on both sides, a bright halo clipped over its peak. A run that reaches either
// end of the profile is a level of its own (glass whose noise reaches the top): kept. `valid[i]`
// false: bin i holds no reading and neither ends nor breaks a run.
std::vector<bool> ClippedBands(const std::vector<double> &top, const std::vector<bool> &valid)
{
    const double most = 0.2;
    std::vector<bool> drop(top.size(), false);
    size_t i = 0;
    bool below = false;
    while (i < top.size()) {
        if (!valid[i] || top[i] <= most) {
            below = below || valid[i];
            ++i;
            continue;
        }
        size_t j = i;
        while (j < top.size() && (!valid[j] || top[j] > most))
            ++j;
        if (below && j < top.size())
            for (size_t k = i; k < j; ++k)
                drop[k] = valid[k];
        i = j;
    }
    return drop;
}

// The radial profile of the ring from `from` to `to` pixels about the circle (cx, cy, gr), in
// half-pixel rings: the mean of each ring's middle 60 % (a particle on the rim does not count);
// with `sectors` above 1 also the plain mean of each ring in each of that many equal sectors of
// angle (sector-major, NaN where a sector's ring holds no pixel).
//
// `clippedBands`: a band of rings whose light is clipped at the top grey (ClippedBands: more than
// a fifth of a ring's pixels at 255, with rings below that on both sides, as a bright halo clipped
// over its peak draws it) is left out of the profile, and each sector's own such band of the
// sectors' means: the middle 60 % of a ring holds no clipped pixel while at most a fifth are,
// and beyond that the means fall short of the light by what the clipping cut off, a flat top no
// halo's model fits (and the two steps take for the edge). Not where the profile's outer end,
// the ferrule, is at the top.
} // namespace

// One pass of RadialProfile over a ring's pixels: each ring's histogram, and in each sector of
// the ring its pixels' sum, their count and its pixels at 255, with what the pass was made of.
struct SEdgeRingPass
{
    const void *image = nullptr;
    double cx = 0.0, cy = 0.0, gr = 0.0, from = 0.0, to = 0.0, bin = 0.0;
    int32_t sectors = 0;
    bool valid = false;
    std::vector<std::array<int32_t, 256>> rings;
    std::vector<double> sums, counts;
    std::vector<int32_t> tops;
    bool Of(const void *i, double x, double y, double r, double f, double t, double b, int32_t s) const
    {
        return valid && image == i && cx == x && cy == y && gr == r && from == f && to == t && bin == b && sectors == s;
    }
};

namespace {

// `pass`: where given, the pass over the pixels of `image` (the image `pixels` reads) is taken
// from it when it was made about the same circle with the same rings and sectors, else made
// there (with its sectors' pixels at 255 whether or not clippedBands asks for them).
void RadialProfile(const CImageVPA<unsigned char> &pixels, int32_t w, int32_t h, double cx, double cy, double gr,
                   double from, double to, double bin, int32_t sectors, std::vector<double> *d, std::vector<double> *p,
                   std::vector<double> *sectorMeans, bool clippedBands = false, SEdgeRingPass *pass = nullptr,
                   const void *image = nullptr)
{
    const int32_t bins = int32_t((to - from) / bin);
    SEdgeRingPass own;
    SEdgeRingPass &made = pass ? *pass : own;
    std::vector<std::array<int32_t, 256>> &rings = made.rings;
    std::vector<double> &sums = made.sums, &counts = made.counts;
    std::vector<int32_t> &tops = made.tops;
    if (!(pass && pass->Of(image, cx, cy, gr, from, to, bin, sectors))) {
        made.valid = false;
        const bool allTops = clippedBands || pass;
        rings.assign(static_cast<size_t>(bins), std::array<int32_t, 256>{});
        sums.assign(size_t(std::max(sectors, 1)) * size_t(bins), 0.0);
        counts.assign(sums.size(), 0.0);
        tops.assign(allTops ? sums.size() : 0, 0);
        const double perRadian = sectors / (2.0 * 3.141592653589793);
        ForEachRingPixel(w, h, cx, cy, gr + from, gr + to, [&](int32_t x, int32_t y, double r2) {
            const size_t k = std::min(size_t(bins - 1), size_t((std::sqrt(r2) - gr - from) / bin));
            const unsigned char g = pixels.GetPixel(x, y);
            ++rings[k][g];
            if (sectors > 1) {
                double a = Angle(y - cy, x - cx);
                if (a < 0)
                    a += 2.0 * 3.141592653589793;
                const size_t sector = std::min(size_t(sectors - 1), size_t(a * perRadian));
                sums[sector * size_t(bins) + k] += g;
                counts[sector * size_t(bins) + k] += 1;
                if (allTops && g == 255)
                    ++tops[sector * size_t(bins) + k];
            }
        });
        if (pass) {
            made.image = image;
            made.cx = cx, made.cy = cy, made.gr = gr, made.from = from, made.to = to, made.bin = bin;
            made.sectors = sectors;
            made.valid = true;
        }
    }
    std::vector<bool> dropRing(static_cast<size_t>(bins), false);
    bool bandsOut = false;
    if (clippedBands) {
        std::vector<double> top(dropRing.size(), 0.0);
        std::vector<bool> valid(dropRing.size(), false);
        for (int32_t i = 0; i < bins; ++i) {
            int64_t n = 0;
            for (int32_t c : rings[size_t(i)])
                n += c;
            valid[size_t(i)] = n >= 20;
            top[size_t(i)] = n > 0 ? double(rings[size_t(i)][255]) / double(n) : 0.0;
        }
        // (an over-exposed face, its ferrule at the top beyond the edge, has no such band: its
        // glass is near the top all round, and noise lifts a ring or a sector's ring over it
        // here and there)
        int32_t last = bins - 1;
        while (last >= 0 && !valid[size_t(last)])
            --last;
        bandsOut = last >= 0 && top[size_t(last)] <= 0.2;
        if (bandsOut)
            dropRing = ClippedBands(top, valid);
    }
    d->clear();
    p->clear();
    for (int32_t i = 0; i < bins; ++i) {
        const std::array<int32_t, 256> &ring = rings[size_t(i)];
        int64_t n = 0;
        for (int32_t c : ring)
            n += c;
        if (n < 20 || dropRing[size_t(i)])
            continue;
        const int64_t cut = n / 5, keep = n - 2 * cut;
        int64_t skipped = 0, taken = 0;
        double sum = 0.0;
        for (int32_t g = 0; g < 256 && taken < keep; ++g) {
            int64_t c = ring[size_t(g)];
            const int64_t skip = std::min(c, cut - skipped);
            skipped += skip;
            c -= skip;
            const int64_t take = std::min(c, keep - taken);
            taken += take;
            sum += double(take) * g;
        }
        d->push_back(from + (i + 0.5) * bin);
        p->push_back(sum / double(keep));
    }
    if (sectorMeans) {
        sectorMeans->assign(sums.size(), std::nan(""));
        for (size_t k = 0; k < sums.size(); ++k)
            if (counts[k] > 0)
                (*sectorMeans)[k] = sums[k] / counts[k];
        if (bandsOut && sectors > 1)
            for (int32_t sector = 0; sector < sectors; ++sector) {
                const size_t first = size_t(sector) * size_t(bins);
                std::vector<double> top(static_cast<size_t>(bins), 0.0);
                std::vector<bool> valid(top.size(), false);
                for (int32_t i = 0; i < bins; ++i) {
                    valid[size_t(i)] = counts[first + size_t(i)] > 0;
                    top[size_t(i)] = valid[size_t(i)] ? tops[first + size_t(i)] / counts[first + size_t(i)] : 0.0;
                }
                const std::vector<bool> drop = ClippedBands(top, valid);
                for (int32_t i = 0; i < bins; ++i)
                    if (drop[size_t(i)])
                        (*sectorMeans)[first + size_t(i)] = std::nan("");
            }
    }
}

// The sectors of the median profile (SectorMeans, MedianOfSectors).
const int32_t kMedianSectors = 32;
// How much less one kernel's fit of the sectors' median must leave than the other's for the
// median to choose the wide window's kernel.
const double kMedianKernelMargin = 1.1;
// The sectors about the bore's side whose median the wide window is read over where its ring
// lies under two spreads beside an off-centre bore (a quarter of the rim).
const int32_t kBoreSideSectors = 8;
// How far off the circle the sectors were read about (pixels) a wide window's fit of the disc
// may put the glass's step and still be read as the glass's edge: the glass's edge is round about
// that circle whatever the bore's offset (the sectors' median's disc fits beside an off-centre
// bore put it from 0.91 px inside to 0.59 px outside it on nineteen in twenty); further in,
// the fit has traded the step for a wider ring beyond it under less blur.
const double kMedianStepInside = 1.0;
// Where the wide window's reading that stands is the disc over the sectors' rings, with the
// glass's step within kMedianStepInside of the circle, a sectors' median's disc narrower than it
// whose step lies more than this inside the circle (pixels) is the valley's other basin as well:
// beside an off-centre bore such median fits read the disc 0.24 px narrow on average (none
// wide), where the fit over the sectors' rings lay 0.07 px wide (131 faces under the lens's disc,
// the median's step 0.53 to 1.53 px inside; the rings' disc the nearer on 111). A disc of 2.12 px
// beside a bore 1.35 um off: the median's 1.95 px, its step 0.62 px inside; sized with it a
// 3.6 um pit 0.4 um outside zone A read 4.4 um and reached into it. The other way round as
// well: the disc over the sectors' rings whose step lies more than this inside the circle, where
// the median's wider disc puts its step within this of it, is that basin, and the median's stands
// (161 such faces beside an off-centre bore under the lens's disc of 1.9 to 3 px: the rings'
// disc read 0.32 px narrow on average, its ring 1.2 px wider than drawn, the median's 0.05 px
// wide, its ring as drawn; the median's the nearer on 154, never over 0.25 px off).
const double kMedianStepOff = 0.5;

// The sectors' plain means of the rings (`bin` wide from gr + from to gr + to), read in one pass:
// the sums and the pixel counts, sector by sector, ring by ring.
struct SSectorMeans {
    int32_t bins = 0, sectors = 0;
    double from = 0.0, bin = 1.0;
    std::vector<double> sums, counts;
};

void SectorMeans(const CImageVPA<unsigned char> &pixels, int32_t w, int32_t h, double cx, double cy, double gr,
                 double from, double to, double bin, int32_t sectors, SSectorMeans *means)
{
    const int32_t bins = int32_t((to - from) / bin);
    means->bins = bins, means->sectors = sectors, means->from = from, means->bin = bin;
    means->sums.assign(size_t(sectors) * size_t(bins), 0.0);
    means->counts.assign(means->sums.size(), 0.0);
    std::vector<double> &sums = means->sums, &counts = means->counts;
    const double perRadian = sectors / (2.0 * 3.141592653589793);
    ForEachRingPixel(w, h, cx, cy, gr + from, gr + to, [&](int32_t x, int32_t y, double r2) {
        const size_t k = std::min(size_t(bins - 1), size_t((std::sqrt(r2) - gr - from) / bin));
        double a = Angle(y - cy, x - cx);
        if (a < 0)
            a += 2.0 * 3.141592653589793;
        const size_t sector = std::min(size_t(sectors - 1), size_t(a * perRadian));
        sums[sector * size_t(bins) + k] += pixels.GetPixel(x, y);
        counts[sector * size_t(bins) + k] += 1;
    });
}

// A profile as the median, ring by ring, of the kept sectors' plain means (every sector where
// kept is empty): the rings where three quarters of them hold 4 pixels or more.
void MedianOfSectors(const SSectorMeans &means, const std::vector<bool> &kept, std::vector<double> *d, std::vector<double> *p)
{
    const int32_t bins = means.bins, sectors = means.sectors;
    const std::vector<double> &sums = means.sums, &counts = means.counts;
    int32_t among = sectors;
    if (!kept.empty())
        among = int32_t(std::count(kept.begin(), kept.end(), true));
    d->clear();
    p->clear();
    std::vector<double> v;
    for (int32_t i = 0; i < bins; ++i) {
        v.clear();
        for (int32_t k = 0; k < sectors; ++k)
            if ((kept.empty() || kept[size_t(k)]) && counts[size_t(k) * size_t(bins) + size_t(i)] >= 4)
                v.push_back(sums[size_t(k) * size_t(bins) + size_t(i)] / counts[size_t(k) * size_t(bins) + size_t(i)]);
        if (v.empty() || int32_t(v.size()) * 4 < among * 3)
            continue;
        std::sort(v.begin(), v.end());
        const size_t m = v.size() / 2;
        d->push_back(means.from + (i + 0.5) * means.bin);
        p->push_back(v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]));
    }
}

// The count sectors nearest the side where the ring outside the glass's edge is darkest: the
// direction of the first harmonic, against the sector's angle, of each sector's mean grey from
// the edge (the circle's radius) to kDarkSideReach outside it. Beside a fiber off centre in its
// bore the epoxy ring is widest there.
const double kDarkSideReach = 25.0;

std::vector<bool> DarkRingSide(const SSectorMeans &means, int32_t count)
{
    const int32_t bins = means.bins, sectors = means.sectors;
    const double turn = 2.0 * 3.141592653589793;
    double c = 0.0, s = 0.0;
    for (int32_t k = 0; k < sectors; ++k) {
        double sum = 0.0, pixels = 0.0;
        for (int32_t i = 0; i < bins; ++i) {
            const double at = means.from + (i + 0.5) * means.bin;
            if (at < 0.0 || at > kDarkSideReach)
                continue;
            sum += means.sums[size_t(k) * size_t(bins) + size_t(i)];
            pixels += means.counts[size_t(k) * size_t(bins) + size_t(i)];
        }
        if (!(pixels > 0.0))
            continue;
        const double a = (k + 0.5) * turn / sectors;
        c += sum / pixels * std::cos(a), s += sum / pixels * std::sin(a);
    }
    // (the darkest side: the harmonic's least)
    const double dark = Angle(-s, -c);
    std::vector<std::pair<double, int32_t>> by;
    for (int32_t k = 0; k < sectors; ++k)
        by.emplace_back(std::fabs(std::remainder((k + 0.5) * turn / sectors - dark, turn)), k);
    std::sort(by.begin(), by.end());
    std::vector<bool> kept(size_t(sectors), false);
    for (int32_t j = 0; j < std::min(count, sectors); ++j)
        kept[size_t(by[size_t(j)].second)] = true;
    return kept;
}

// The sum of the squares of a profile's values about their mean.
double SquaresAboutMean(const std::vector<double> &p)
{
    double mean = 0.0, total = 0.0;
    for (double v : p)
        mean += v;
    mean /= double(p.size());
    for (double v : p)
        total += (v - mean) * (v - mean);
    return total;
}

// The normal matrix A and gradient g of the derivatives' columns against the residuals r0: the
// upper half (A is symmetric), each sum over the points in order, all of them in one pass. N: the
// number of parameters when known at compile time, else 0 and n.
// (The sums are kept in local arrays and written once: written through A and g at every point,
// each would be stored and read again, the columns being doubles too.)
template <int N>
void NormalSums(int n, const std::vector<std::vector<double>> &columns, const std::vector<double> &r0, double A[7][7],
                double g[7])
{
    const int count = N > 0 ? N : n;
    double a7[7][7], g7[7];
    const double *c7[7];
    for (int a = 0; a < count; ++a) {
        g7[a] = g[a];
        c7[a] = columns[size_t(a)].data();
        for (int b = a; b < count; ++b)
            a7[a][b] = A[a][b];
    }
    const double *r = r0.data();
    for (size_t i = 0; i < r0.size(); ++i) {
#pragma GCC unroll 8
        for (int a = 0; a < count; ++a) {
            const double ca = c7[a][i];
            g7[a] += ca * r[i];
#pragma GCC unroll 8
            for (int b = a; b < count; ++b)
                a7[a][b] += ca * c7[b][i];
        }
    }
    for (int a = 0; a < count; ++a) {
        g[a] = g7[a];
        for (int b = a; b < count; ++b)
            A[a][b] = a7[a][b];
    }
    for (int a = 1; a < count; ++a)
        for (int b = 0; b < a; ++b)
            A[a][b] = A[b][a];
}

// Levenberg-Marquardt on n parameters (at most 7), the derivatives by steps of 1e-3:
// `residuals(t, r)` gives the residual sum of squares at t and its residuals in r, `clamp(t)`
// keeps a trial in range, `solve(n, M, v, step)` solves the damped normal equations M step = v
// (false when singular). theta ends at the best point found; returns its residual sum.
template <class Residuals, class Clamp, class Solve>
double Marquardt(int n, double *theta, int iterations, Residuals residuals, Clamp clamp, Solve solve)
{
    std::vector<double> r0, rk;
    double current = residuals(theta, &r0), lambda = 1e-3;
    // (the columns' room made once for all iterations; each is filled anew)
    std::vector<std::vector<double>> columns(static_cast<size_t>(n));
    for (int iteration = 0; iteration < iterations; ++iteration) {
        for (int k = 0; k < n; ++k) {
            double t[7];
            std::copy(theta, theta + n, t);
            t[k] += 1e-3;
            residuals(t, &rk);
            columns[size_t(k)].assign(r0.size(), 0.0);
            if (rk.size() == r0.size())
                for (size_t i = 0; i < r0.size(); ++i)
                    columns[size_t(k)][i] = (rk[i] - r0[i]) / 1e-3;
        }
        double A[7][7] = {}, g[7] = {};
        n == 3   ? NormalSums<3>(n, columns, r0, A, g)
        : n == 5 ? NormalSums<5>(n, columns, r0, A, g)
        : n == 7 ? NormalSums<7>(n, columns, r0, A, g)
                 : NormalSums<0>(n, columns, r0, A, g);
        bool improved = false, converged = false;
        for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
            double M[7][7], v[7], step[7];
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b)
                    M[a][b] = A[a][b] + (a == b ? lambda * (A[a][a] + 1e-9) : 0.0);
                v[a] = -g[a];
            }
            if (!solve(n, M, v, step)) {
                lambda *= 10;
                continue;
            }
            double t[7];
            for (int k = 0; k < n; ++k)
                t[k] = theta[k] + step[k];
            clamp(t);
            const double trial = residuals(t, &rk);
            if (trial < current) {
                std::copy(t, t + n, theta);
                // (the trial's residuals become the point's; rk is written anew before it is read)
                r0.swap(rk);
                improved = true;
                converged = current - trial < 1e-10 * current;
                current = trial;
                lambda = std::max(lambda / 10, 1e-9);
            } else {
                lambda *= 10;
            }
        }
        if (!improved || converged)
            break;
    }
    return current;
}

// The grid points of other spreads refined besides the best: those within this many times its
// residual.
const double kStartsWithin = 3.0;

// How much wider than the reading before's a ring is tried, in pixels, where the bore's step
// spread over the rings leaves that reading's levels beyond the profile's reach (FitEdge).
const double kWiderRing = 4.0;

// The two blurred steps fitted to a profile: spread, the edges (pixels from the circle) and the
// three levels; false when the profile shows no such edge. With `known`, the search starts from
// the spread and edges given instead of a coarse grid. With `rings` (CStepCache's) the second
// step is the bore's spread round the rim.
} // namespace

// The coarse grid's steps of FitEdge (edges -6 to 22 by 1, at each of its four spreads) over the
// distances d: they go by the distances alone.
struct SEdgeStepGrid
{
    std::vector<double> d;
    std::vector<double> steps[4];
};

namespace {

// `grid`: where given, the coarse grid's steps are read from it when it was made for the same
// distances, else made there.
bool FitEdge(const std::vector<double> &d, const std::vector<double> &p, size_t minimum, double *sigmaOut,
             double *edge1, double *edge2, double *levelsOut, bool known = false, double *share = nullptr,
             const std::vector<std::pair<double, double>> *rings = nullptr, SEdgeStepGrid *grid = nullptr)
{
    if (d.size() < minimum)
        return false;
    const double total = SquaresAboutMean(p);
    // Two steps of one spread rise and then fall, or fall and then rise, whatever their levels
    // (FitWideSpread): a profile that no such sequence fits to the share asked below is refused
    // by the fit at the end, the grid and the refinement would be thrown away.
    if (!(total > 0.0) || UnimodalResidual(p.data(), p.size()) > 0.05 * total * (1.0 + 1e-6) + 1e-9)
        return false;
    const SProfile profile(p);
    CStepCache cache(d, p, false, rings);
    // The edges on a grid of whole pixels at four spreads (or the start given), then
    // Levenberg-Marquardt from the best of each spread: from the best of all alone, a ring
    // narrower than the blur (a bore of the fiber's own size) could trade its depth for the
    // spread and read a defocus of 2 px as 1.3.
    struct Start {
        double r, s, e1, e2;
    };
    std::vector<Start> starts;
    if (known) {
        starts.push_back({0.0, *sigmaOut, *edge1, *edge2});
        // A bore's step spread over the rings from the reading before's spread and edges: where
        // that ring is narrower than its blur, it showed its dip as a deep ring's, and spread over
        // the rings the dip is shallower still, so its levels lie beyond the profile's reach and
        // no trial from there comes back within it: the fit failed, and the reading before's
        // circle, between the glass's and the bore's, stood (a fiber 1.5 um off centre in its bore
        // under a Gaussian of 2.4 px: the ring read 2.3 px wide under 2.84, its level 80 below the
        // cladding's where 35 are drawn, the centre 1.5 px towards the bore). Wider rings under
        // less spread are tried there, and the fit goes on from the best of them within reach.
        if (rings && !rings->empty()) {
            double l[3];
            if (!(cache.Fit(profile, *edge1, *edge2, *sigmaOut, l) < 1e299)) {
                Start best{1e300, *sigmaOut, *edge1, *edge2};
                for (double s = *sigmaOut; s >= 0.5 * *sigmaOut - 1e-9; s -= 0.1 * *sigmaOut)
                    for (double w = 0.0; w <= kWiderRing + 1e-9; w += 0.5)
                        for (double e1 = *edge1 - 1.0; e1 <= *edge1 + 1.0 + 1e-9; e1 += 0.5) {
                            const double r = cache.Fit(profile, e1, *edge2 + w + (e1 - *edge1), s, l, nullptr, best.r);
                            if (r < best.r)
                                best = Start{r, s, e1, *edge2 + w + (e1 - *edge1)};
                        }
                if (best.r < 1e299)
                    starts.front() = best;
            }
        }
    } else {
        // the steps on the coarse grid and their sums, made once
        const int32_t edges = 29; // -6 ... 22 by 1
        const size_t n = d.size();
        std::vector<double> own;
        std::vector<SBaseSums> sums(static_cast<size_t>(edges));
        double l[3];
        const bool kept = grid && grid->d == d;
        if (grid && !kept) {
            grid->d = d;
            for (std::vector<double> &s : grid->steps)
                s.clear();
        }
        int32_t spread = 0;
        for (double sigma : {0.8, 1.5, 2.5, 3.5}) {
            Start best{1e300, sigma, 0.0, 0.0};
            std::vector<double> &steps = grid ? grid->steps[spread++] : own;
            const bool made = kept && steps.size() == size_t(edges) * n;
            if (!made)
                steps.resize(size_t(edges) * n);
            for (int32_t k = 0; k < edges; ++k) {
                if (!made)
                    for (size_t i = 0; i < n; ++i)
                        steps[size_t(k) * n + i] = Step(d[i], -6.0 + k, sigma);
                sums[size_t(k)] = BaseSums(&steps[size_t(k) * n], p);
            }
            for (int32_t k1 = 0; k1 <= 12; ++k1)
                for (int32_t k2 = k1; k2 <= k1 + 16; ++k2) {
                    const double *s1 = &steps[size_t(k1) * n], *s2 = &steps[size_t(k2) * n];
                    const double r = SolveLevels(profile, s1, sums[size_t(k1)], s2, sums[size_t(k2)], CrossSum(s1, s2, n), l, best.r);
                    if (r < best.r)
                        best = Start{r, sigma, -6.0 + k1, -6.0 + k2};
                }
            starts.push_back(best);
        }
    }
    // Then Levenberg-Marquardt on spread and edges, the levels solved for at each step, from
    // each start whose grid residual is within kStartsWithin times the best's.
    double least = 1e300;
    for (const Start &start : starts)
        least = std::min(least, start.r);
    double theta[3] = {starts.front().s, starts.front().e1, starts.front().e2}, bestResidual = 1e300;
    for (const Start &start : starts) {
        if (!known && start.r > kStartsWithin * least)
            continue;
        double t[3] = {start.s, start.e1, start.e2}, l[3];
        Marquardt(
            3, t, 30,
            [&](const double *u, std::vector<double> *r) {
                return cache.Fit(profile, u[1], std::max(u[1], u[2]), u[0], l, r);
            },
            [](double *u) {
                u[0] = std::min(std::max(u[0], 0.25), 8.0);
                u[2] = std::max(u[2], u[1]);
            },
            [](int, const double M[7][7], const double *v, double *step) {
                const double m3[3][3] = {{M[0][0], M[0][1], M[0][2]}, {M[1][0], M[1][1], M[1][2]}, {M[2][0], M[2][1], M[2][2]}};
                return SolveCramer3(m3, v, 1e-300, step);
            });
        const double r = cache.Fit(profile, t[1], t[2], t[0], l);
        if (r < bestResidual)
            bestResidual = r, std::copy(t, t + 3, theta);
    }
    double best = 0.0, bs = 0.0, b1 = 0.0, b2 = 0.0, levels[3] = {};
    best = cache.Fit(profile, theta[1], theta[2], theta[0], levels);
    bs = theta[0], b1 = theta[1], b2 = theta[2];
    // A fit that leaves much of the profile unexplained, or steps too small to read a spread
    // from, says nothing of the blur.
    const double first = std::fabs(levels[1] - levels[0]), whole = std::fabs(levels[2] - levels[0]);
    const bool tight = b2 - b1 < bs;
    const double step = tight ? whole : std::max(first, std::fabs(levels[2] - levels[1]));
    if (!(total > 0.0) || best > 0.05 * total || step < CMeasureEdgeBlur::kMinimumStep)
        return false;
    if (share)
        *share = best / total;
    *sigmaOut = bs;
    *edge1 = b1;
    *edge2 = b2;
    std::copy(levels, levels + 3, levelsOut);
    return true;
}

// The residual sum of squares of a profile against the levels of `shape` (cladding, ring,
// ferrule) over the steps s1 and s2, scaled and offset by the least squares (a ramp or a
// vignetting lights the sectors apart, the ring's depth against the steps is the same all round:
// one epoxy): a ring narrower than the blur then cannot trade its depth for its width, which
// moved the glass's edge of that sector inwards. `bound` as for ResidualSum.
// The level a and the scale g of a combined step u fitted to the profile by least squares, from
// u's sum, its squares' sum and its products' sum with the profile; false where they are not
// determined, or where the steps would turn or grow beyond the reach a plain fit's levels have.
bool ScaledLevels(const SProfile &profile, double su, double suu, double sup, double *a, double *g)
{
    const double det = profile.count * suu - su * su;
    if (!(std::fabs(det) > 1e-9))
        return false;
    *g = (profile.count * sup - su * profile.sum) / det;
    *a = (profile.sum - *g * su) / profile.count;
    return *g > 0.0 && !(*g > 1.0 + kLevelReach);
}

double FitScaledLevels(const SProfile &profile, const double *s1, const double *s2, const double *shape, double bound)
{
    const std::vector<double> &p = profile.p;
    const size_t n = p.size();
    double su = 0.0, suu = 0.0, sup = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double u = (shape[1] - shape[0]) * s1[i] + (shape[2] - shape[1]) * s2[i];
        su += u;
        suu += u * u;
        sup += u * p[i];
    }
    double a = 0.0, g = 0.0;
    if (!ScaledLevels(profile, su, suu, sup, &a, &g))
        return 1e300;
    return ResidualSum(
        n,
        [&](size_t i) {
            return p[i] - (a + g * ((shape[1] - shape[0]) * s1[i] + (shape[2] - shape[1]) * s2[i]));
        },
        false, bound, nullptr);
}

// FitScaledLevels over the combined step u = (shape[1] - shape[0]) s1 + (shape[2] - shape[1]) s2
// made beforehand, with its sum and its squares' sum (each over the points in order): the same
// values as FitScaledLevels gives with s1 and s2.
// `spp`: the profile's sum of squares. Where the residual sum expanded in the sums (the same sum
// for any levels) lies above the bound by far more than its rounding and the sum's own, the count
// is left out and that value returned: the count would reach the bound too.
// The same with u's products' sum with the profile `sup` made beforehand (in the same order).
double FitScaledLevels(const SProfile &profile, const double *u, double su, double suu, double sup, double spp, double bound)
{
    const std::vector<double> &p = profile.p;
    const size_t n = p.size();
    double a = 0.0, g = 0.0;
    if (!ScaledLevels(profile, su, suu, sup, &a, &g))
        return 1e300;
    if (bound != kNoBound) {
        const double t[6] = {spp, profile.count * a * a, g * g * suu, -2.0 * a * profile.sum, -2.0 * g * sup, 2.0 * a * g * su};
        double expanded = 0.0, scale = 0.0;
        for (double v : t)
            expanded += v, scale += std::fabs(v);
        if (expanded - 1e-9 * scale > bound)
            return expanded;
    }
    return ResidualSum(
        n, [&](size_t i) { return p[i] - (a + g * u[i]); }, false, bound, nullptr);
}

double FitScaledLevels(const SProfile &profile, const double *u, double su, double suu, double spp, double bound)
{
    const std::vector<double> &p = profile.p;
    double sup = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
        sup += u[i] * p[i];
    return FitScaledLevels(profile, u, su, suu, sup, spp, bound);
}

// The products' sums of one combined step u (n points) with the profiles of up to kLanes sectors
// held side by side (`profiles`: point i's values of the sectors at i * kLanes), into
// out[0 .. kLanes): each lane the sum FitScaledLevels makes, over the points in order, four
// sectors to a vector (AVX2 where the processor has it).
constexpr size_t kLaneQuads = (size_t(CMeasureEdgeBlur::kSectors) + 3) / 4, kLanes = 4 * kLaneQuads;
typedef double QuadLanes __attribute__((vector_size(32)));

FX_INLINE void LaneProductsBody(const double *u, size_t n, const double *profiles, double *out)
{
    static_assert(kLaneQuads == 6, "six vectors of sectors, each its own sum");
    QuadLanes s0{0.0, 0.0, 0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0;
    auto load = [](const double *at) {
        QuadLanes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    for (size_t i = 0; i < n; ++i) {
        const QuadLanes ui = QuadLanes{u[i], u[i], u[i], u[i]};
        const double *row = profiles + i * kLanes;
        s0 += ui * load(row);
        s1 += ui * load(row + 4);
        s2 += ui * load(row + 8);
        s3 += ui * load(row + 12);
        s4 += ui * load(row + 16);
        s5 += ui * load(row + 20);
    }
    std::memcpy(out, &s0, sizeof s0);
    std::memcpy(out + 4, &s1, sizeof s1);
    std::memcpy(out + 8, &s2, sizeof s2);
    std::memcpy(out + 12, &s3, sizeof s3);
    std::memcpy(out + 16, &s4, sizeof s4);
    std::memcpy(out + 20, &s5, sizeof s5);
}

void LaneProductsPlain(const double *u, size_t n, const double *profiles, double *out)
{
    LaneProductsBody(u, n, profiles, out);
}

FX_AVX2 void LaneProductsAvx2(const double *u, size_t n, const double *profiles, double *out)
{
    LaneProductsBody(u, n, profiles, out);
}

void LaneProducts(const double *u, size_t n, const double *profiles, double *out)
{
    if (filters::Avx2Active())
        LaneProductsAvx2(u, n, profiles, out);
    else
        LaneProductsPlain(u, n, profiles, out);
}

// Solves the n x n system m x = v (n at most 7, v in column n) by elimination with partial
// pivoting; false when it is singular. N: n when known at compile time, else 0.
template <int N>
bool SolveSmallN(int size, double m[7][8], double *x)
{
    const int n = N > 0 ? N : size;
#pragma GCC unroll 8
    for (int k = 0; k < n; ++k) {
        int best = k;
        for (int r = k + 1; r < n; ++r)
            if (std::fabs(m[r][k]) > std::fabs(m[best][k]))
                best = r;
        if (best != k)
            for (int c = 0; c <= n; ++c)
                std::swap(m[k][c], m[best][c]);
        if (!(std::fabs(m[k][k]) > 1e-300))
            return false;
        // (column k of the rows below is not read again: left as it is)
        for (int r = k + 1; r < n; ++r) {
            const double f = m[r][k] / m[k][k];
            for (int c = k + 1; c <= n; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
#pragma GCC unroll 8
    for (int k = n - 1; k >= 0; --k) {
        double sum = m[k][n];
#pragma GCC unroll 8
        for (int c = k + 1; c < n; ++c)
            sum -= m[k][c] * x[c];
        x[k] = sum / m[k][k];
    }
    return true;
}

bool SolveSmall(int n, double m[7][8], double *x)
{
    switch (n) {
    case 3:
        return SolveSmallN<3>(n, m, x);
    case 4:
        return SolveSmallN<4>(n, m, x);
    case 5:
        return SolveSmallN<5>(n, m, x);
    case 7:
        return SolveSmallN<7>(n, m, x);
    default:
        return SolveSmallN<0>(n, m, x);
    }
}

// The bands of a rim: a halo on the glass, a band of Gaussian profile about `middle`, `width`
// wide (sigma), that ends with the glass at its blurred edge; and a ring on the ferrule, the same
// beyond the bore's blurred edge.
// (The band cut at the edge and then blurred: a Gaussian of the two widths together times the
// share of the blurred point's spread that lies on the band's side of the edge.)
double BlurredBand(double d, double edge, double sigma, double middle, double width, bool inner)
{
    const double w2 = width * width, s2 = sigma * sigma, z = d - middle;
    const double centre = (middle * s2 + d * w2) / (w2 + s2), spread = width * sigma / std::sqrt(w2 + s2);
    const double side = inner ? edge - centre : centre - edge;
    return std::exp(-0.5 * z * z / (w2 + s2)) * 0.5 * std::erfc(-side / (spread * 1.4142135623730951));
}
// BlurredBand and Step at n distances, what does not depend on the distance worked out once.
// The band's Gaussian factor does not depend on the edge: with `gauss` it is kept there for
// each distance, with `given` it is read from there (the factors of the same spread, middle and
// width) instead of made again.
void BandBase(const double *d, size_t n, double edge, double sigma, double middle, double width, bool inner, double *out,
              double *gauss = nullptr, const double *given = nullptr)
{
    const double w2 = width * width, s2 = sigma * sigma;
    const double scale = width * sigma / std::sqrt(w2 + s2) * 1.4142135623730951;
    for (size_t i = 0; i < n; ++i) {
        const double z = d[i] - middle;
        const double centre = (middle * s2 + d[i] * w2) / (w2 + s2);
        const double side = inner ? edge - centre : centre - edge;
        const double g = given ? given[i] : std::exp(-0.5 * z * z / (w2 + s2));
        if (gauss)
            gauss[i] = g;
        out[i] = g * 0.5 * std::erfc(-side / scale);
    }
}
void StepBase(const double *d, size_t n, double edge, double sigma, double *out)
{
    const double scale = sigma * 1.4142135623730951;
    for (size_t i = 0; i < n; ++i)
        out[i] = 0.5 * std::erfc(-(d[i] - edge) / scale);
}
double InnerBand(double d, double edge, double sigma, double middle, double width)
{
    return BlurredBand(d, edge, sigma, middle, width, true);
}
double OuterBand(double d, double edge, double sigma, double middle, double width)
{
    return BlurredBand(d, edge, sigma, middle, width, false);
}

// The least squares of the levels against the bases (1 and `count` more, at most 4: step 1,
// step 2, the halo's band, the ring's band); the residual sum of squares, or a huge value when
// the system is singular or a plateau's level lies beyond the profile's range as FitLevels
// refuses it (a band's height may reach twice the range). levels: the three plateaus, then the
// bands' heights. `bound` and residuals as for ResidualSum.
//
// The normal sums (row r, column c: the sum over the points of f[r] f[c], f[0] = 1 and f[k + 1]
// base k; column count + 1: of f[r] times the profile) in the upper half of `sums`, each sum
// over the points in order: made at once for all rows, or for one row (one base made again, the
// others' sums kept: f[r] f[c] is f[c] f[r] to the last bit).
// A point's row of the band fit: 1, then each base's value there.
template <int Count>
inline void PointRow(const double *const *bases, size_t i, double *f)
{
    f[0] = 1.0;
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k)
        f[k + 1] = bases[k][i];
}

template <int Count>
void BandSums(const SProfile &profile, const double *const *bases, double sums[7][8])
{
    constexpr int n = Count + 1;
    // (summed in a local array, written once: see NormalSums)
    double local[n][n + 1];
    for (int r = 0; r < n; ++r)
        for (int c = r; c <= n; ++c)
            local[r][c] = 0.0;
    const std::vector<double> &p = profile.p;
    for (size_t i = 0; i < p.size(); ++i) {
        double f[n];
        PointRow<Count>(bases, i, f);
#pragma GCC unroll 8
        for (int r = 0; r < n; ++r) {
            local[r][n] += f[r] * p[i];
#pragma GCC unroll 8
            for (int c = r; c < n; ++c)
                local[r][c] += f[r] * f[c];
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = r; c <= n; ++c)
            sums[r][c] = local[r][c];
}

template <int Count>
void BandRow(const SProfile &profile, const double *const *bases, int row, double sums[7][8])
{
    constexpr int n = Count + 1;
    double across[n] = {}, against = 0.0;
    const std::vector<double> &p = profile.p;
    const double *own = bases[row - 1];
    for (size_t i = 0; i < p.size(); ++i) {
        double f[n];
        PointRow<Count>(bases, i, f);
#pragma GCC unroll 8
        for (int c = 0; c < n; ++c)
            across[c] += f[c] * own[i];
        against += own[i] * p[i];
    }
    for (int c = 0; c < n; ++c)
        (c < row ? sums[c][row] : sums[row][c]) = across[c];
    sums[row][n] = against;
}

template <int Count>
double SolveBands(const SProfile &profile, const double *const *bases, const double sums[7][8], double *levels,
                  double bound, std::vector<double> *residuals)
{
    constexpr int n = Count + 1;
    double m[7][8];
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= n; ++c)
            m[r][c] = c < r ? sums[c][r] : sums[r][c];
    double x[5] = {};
    if (!SolveSmall(n, m, x))
        return 1e300;
    levels[0] = x[0];
    levels[1] = x[0] + x[1];
    levels[2] = x[0] + x[1] + x[2];
    for (int k = 3; k < n; ++k)
        levels[k] = x[k];
    bool beyond = false;
    for (int k = 0; k < 3; ++k)
        beyond = beyond || levels[k] < profile.low || levels[k] > profile.high;
    for (int k = 3; k < n; ++k)
        beyond = beyond || std::fabs(levels[k]) > 2.0 * profile.span;
    const std::vector<double> &p = profile.p;
    auto error = [&](size_t i) {
        double e = p[i] - x[0];
#pragma GCC unroll 8
        for (int k = 0; k < Count; ++k)
            e -= x[k + 1] * bases[k][i];
        return e;
    };
    return ResidualSum(p.size(), error, beyond, bound, residuals);
}

// The sums of each row with the profile alone (column Count + 1 of BandSums), the same values
// as BandSums makes them: each over the points in order.
template <int Count>
void BandProfileSums(const SProfile &profile, const double *const *bases, double sums[7][8])
{
    constexpr int n = Count + 1;
    double against[n] = {};
    const std::vector<double> &p = profile.p;
    for (size_t i = 0; i < p.size(); ++i) {
        double f[n];
        PointRow<Count>(bases, i, f);
#pragma GCC unroll 8
        for (int r = 0; r < n; ++r)
            against[r] += f[r] * p[i];
    }
    for (int r = 0; r < n; ++r)
        sums[r][n] = against[r];
}

// The same for `count` bases given at run time (1 to 4).
void BandSums(const SProfile &profile, const double *const *bases, int count, double sums[7][8])
{
    count == 1 ? BandSums<1>(profile, bases, sums)
    : count == 2 ? BandSums<2>(profile, bases, sums)
    : count == 3 ? BandSums<3>(profile, bases, sums)
                 : BandSums<4>(profile, bases, sums);
}

void BandProfileSums(const SProfile &profile, const double *const *bases, int count, double sums[7][8])
{
    count == 1 ? BandProfileSums<1>(profile, bases, sums)
    : count == 2 ? BandProfileSums<2>(profile, bases, sums)
    : count == 3 ? BandProfileSums<3>(profile, bases, sums)
                 : BandProfileSums<4>(profile, bases, sums);
}

void BandRow(const SProfile &profile, const double *const *bases, int count, int row, double sums[7][8])
{
    count == 1 ? BandRow<1>(profile, bases, row, sums)
    : count == 2 ? BandRow<2>(profile, bases, row, sums)
    : count == 3 ? BandRow<3>(profile, bases, row, sums)
                 : BandRow<4>(profile, bases, row, sums);
}

double SolveBands(const SProfile &profile, const double *const *bases, int count, const double sums[7][8],
                  double *levels, double bound = kNoBound, std::vector<double> *residuals = nullptr)
{
    return count == 1   ? SolveBands<1>(profile, bases, sums, levels, bound, residuals)
           : count == 2 ? SolveBands<2>(profile, bases, sums, levels, bound, residuals)
           : count == 3 ? SolveBands<3>(profile, bases, sums, levels, bound, residuals)
                        : SolveBands<4>(profile, bases, sums, levels, bound, residuals);
}

double FitBandLevels(const SProfile &profile, const double *const *bases, int count, double *levels,
                     std::vector<double> *residuals = nullptr, double bound = kNoBound)
{
    double sums[7][8];
    BandSums(profile, bases, count, sums);
    return SolveBands(profile, bases, count, sums, levels, bound, residuals);
}

// The rim's model: theta holds spread, the two edges, then per band its middle and width: the
// halo's (bands 1 and 2), the ring's (band 2).
struct SRimModel
{
    double theta[7] = {1.5, 0.0, 0.0, -3.0, 2.0, 6.0, 2.0};
    int bands = 1;
    int Parameters() const { return 3 + 2 * bands; }
    // The bases at the distances d into the given arrays.
    void Bases(const std::vector<double> &d, std::vector<double> *b) const
    {
        for (int k = 0; k < 2 + bands; ++k) {
            b[k].resize(d.size());
            Base(k, d, b[k].data());
        }
    }
    // Base k: step 1, step 2, the halo's band, the ring's band (a band's Gaussian factors kept
    // in `gauss` or read from `given`, as BandBase).
    void Base(int k, const std::vector<double> &d, double *out, double *gauss = nullptr,
              const double *given = nullptr) const
    {
        if (k < 2)
            StepBase(d.data(), d.size(), theta[1 + k], theta[0], out);
        else if (k == 2)
            BandBase(d.data(), d.size(), theta[1], theta[0], theta[3], theta[4], true, out, gauss, given);
        else
            BandBase(d.data(), d.size(), theta[2], theta[0], theta[5], theta[6], false, out, gauss, given);
    }
    double Fit(const std::vector<double> &d, const std::vector<double> &p, double *levels,
               std::vector<double> *residuals = nullptr) const
    {
        std::vector<double> b[4];
        Bases(d, b);
        const double *bases[4] = {b[0].data(), b[1].data(), b[2].data(), b[3].data()};
        return FitBandLevels(SProfile(p), bases, 2 + bands, levels, residuals);
    }
    void Clamp()
    {
        theta[0] = std::min(std::max(theta[0], 0.25), 8.0);
        theta[2] = std::max(theta[2], theta[1]);
        theta[3] = std::min(theta[3], theta[1]);
        theta[4] = std::min(std::max(theta[4], 0.5), 12.0);
        theta[5] = std::max(theta[5], theta[2]);
        theta[6] = std::min(std::max(theta[6], 0.5), 12.0);
    }
};

// Levenberg-Marquardt on the model's parameters, the levels solved for at each step; the residual.
double RefineRim(const std::vector<double> &d, const std::vector<double> &p, SRimModel *model)
{
    double l[5];
    const SProfile profile(p);
    std::vector<double> cache[4], fresh[4], cacheGauss[4];
    // the normal sums of the cached bases: a point that makes some bases again makes only their
    // rows again
    double cachedSums[7][8];
    // the cached bases at the model's point, the bands' Gaussian factors besides
    auto makeCache = [&](const SRimModel &at) {
        for (int k = 0; k < 2 + at.bands; ++k) {
            cache[k].resize(d.size());
            if (k >= 2)
                cacheGauss[k].resize(d.size());
            at.Base(k, d, cache[k].data(), k >= 2 ? cacheGauss[k].data() : nullptr);
        }
    };
    // the start's bases, made once: its fit here and the first residual of the refinement
    makeCache(*model);
    {
        const double *b[4] = {cache[0].data(), cache[1].data(), cache[2].data(), cache[3].data()};
        BandSums(profile, b, 2 + model->bands, cachedSums);
        if (!(SolveBands(profile, b, 2 + model->bands, cachedSums, l) < 1e300))
            return 1e300;
    }
    SRimModel u = *model;
    // The bases of the last point that moved more than one parameter (first the start's): a point of the
    // derivatives moves one, and only the bases that depend on it are made again (the others
    // are the same values). Base 0 depends on the spread and the first edge, base 1 on the
    // spread and the second, the halo's on the spread, the first edge and its own two, the
    // ring's on the spread, the second edge and its own two.
    const int parameters = model->Parameters();
    const int bases = 2 + model->bands;
    static const bool uses[4][7] = {{true, true, false, false, false, false, false},
                                    {true, false, true, false, false, false, false},
                                    {true, true, false, true, true, false, false},
                                    {true, false, true, false, false, true, true}};
    SRimModel cached = *model;
    const double residual = Marquardt(
        parameters, u.theta, 40,
        [&](const double *t, std::vector<double> *r) {
            SRimModel m = *model;
            std::copy(t, t + parameters, m.theta);
            bool moved[7] = {};
            int count = 0;
            for (int k = 0; k < parameters; ++k) {
                moved[k] = std::memcmp(&t[k], &cached.theta[k], sizeof(double)) != 0;
                count += moved[k];
            }
            if (count > 1) {
                makeCache(m);
                cached = m;
                const double *b[4] = {cache[0].data(), cache[1].data(), cache[2].data(), cache[3].data()};
                BandSums(profile, b, bases, cachedSums);
                return SolveBands(profile, b, bases, cachedSums, l, kNoBound, r);
            }
            const double *b[4] = {cache[0].data(), cache[1].data(), cache[2].data(), cache[3].data()};
            bool made[4] = {};
            for (int k = 0; k < bases; ++k) {
                bool stale = false;
                for (int j = 0; j < parameters; ++j)
                    stale = stale || (moved[j] && uses[k][j]);
                if (!stale)
                    continue;
                fresh[k].resize(d.size());
                // (a band whose edge alone moved keeps its Gaussian factors: the halo's edge is
                // parameter 1, the ring's 2)
                const bool edgeOnly = k >= 2 && moved[k == 2 ? 1 : 2];
                m.Base(k, d, fresh[k].data(), nullptr, edgeOnly ? cacheGauss[k].data() : nullptr);
                b[k] = fresh[k].data();
                made[k] = true;
            }
            double sums[7][8];
            std::memcpy(sums, cachedSums, sizeof sums);
            for (int k = 0; k < bases; ++k)
                if (made[k])
                    BandRow(profile, b, bases, k + 1, sums);
            return SolveBands(profile, b, bases, sums, l, kNoBound, r);
        },
        [&](double *t) {
            SRimModel m = *model;
            std::copy(t, t + m.Parameters(), m.theta);
            m.Clamp();
            std::copy(m.theta, m.theta + m.Parameters(), t);
        },
        [](int n, const double M[7][7], const double *v, double *step) {
            double m[7][8];
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b)
                    m[a][b] = M[a][b];
                m[a][n] = v[a];
            }
            return SolveSmall(n, m, step);
        });
    std::copy(u.theta, u.theta + u.Parameters(), model->theta);
    return residual;
}

// The coarse grid's bases of FitRimEdge at the distances they were made at, for each of its
// three spreads: the steps at whole-pixel edges from -6 to 16, the halo's bands per edge (every
// other pixel), distance inside it and width, and their sums with each other: none of them
// depends on the profile. (One per thread.)
struct SRimGrid
{
    std::vector<double> d;
    std::vector<double> steps[3], bands[3];
    // per spread, in the grid's order: the two steps' cross sum of each edge and gap, each
    // followed by the first and the second step's with each band of that edge
    std::vector<double> cross[3];
    bool valid = false;
};

// The two blurred steps of FitEdge with a halo along the glass's rim before the first of them,
// and, when that is not enough, a bright ring on the ferrule beyond the second: the profile of a
// rim that the steps alone leave unexplained. A coarse grid (spread, edges, the halo's distance
// inside the edge and its width), Levenberg-Marquardt on all of them, then the ring's band from
// a few starts; false when the fit explains no more than FitEdge asks. With `known`, the model
// given is refined.
bool FitRimEdge(const std::vector<double> &d, const std::vector<double> &p, size_t minimum, SRimModel *model,
                double *levelsOut, bool known = false)
{
    if (d.size() < minimum)
        return false;
    const double total = SquaresAboutMean(p);
    if (!(total > 0.0))
        return false;
    double l[5];
    SRimModel m = known ? *model : SRimModel();
    // The model refined from the start given (a ring on the ferrule besides, where the halo's
    // band alone leaves more than FitEdge asks and no model was given): false where it explains
    // no more than that, or its steps are too small to read a spread from.
    // (`flat`: the model explains the profile, its ring narrower than its spread and the step
    // from the glass to the ferrule too small)
    bool flat = false;
    auto refine = [&](SRimModel *u, double *levels, double *residual) {
        *residual = RefineRim(d, p, u);
        if (!known && *residual > 0.05 * total) {
            // a ring on the ferrule besides
            SRimModel best = *u;
            double bestResidual = *residual;
            for (double beyond : {1.0, 3.0, 5.0, 8.0})
                for (double width : {1.5, 3.0}) {
                    SRimModel v = *u;
                    v.bands = 2;
                    v.theta[5] = v.theta[2] + beyond;
                    v.theta[6] = width;
                    const double r = RefineRim(d, p, &v);
                    if (r < bestResidual)
                        bestResidual = r, best = v;
                }
            *u = best;
            *residual = bestResidual;
        }
        u->Fit(d, p, levels);
        const double first = std::fabs(levels[1] - levels[0]), whole = std::fabs(levels[2] - levels[0]);
        const bool tight = u->theta[2] - u->theta[1] < u->theta[0];
        const double step = tight ? whole : std::max(first, std::fabs(levels[2] - levels[1]));
        flat = tight && *residual <= 0.05 * total && step < CMeasureEdgeBlur::kMinimumStep;
        return *residual <= 0.05 * total && step >= CMeasureEdgeBlur::kMinimumStep;
    };
    auto keep = [&](const SRimModel &u) {
        *model = u;
        std::copy(l, l + 5, levelsOut);
        return true;
    };
    double residual = 0.0;
    if (!known) {
        // the grid's bases and their own sums made once: the steps at whole-pixel edges from -6
        // to 16, the halo's bands per edge (every other pixel), distance inside it and width, for
        // each spread; a grid point's fit sums only the products that are its own
        const size_t n = d.size();
        const SProfile profile(p);
        const double gaps[] = {0.0, 3.0, 6.0, 10.0}, insides[] = {1.0, 4.0, 7.0, 10.0}, widths[] = {1.5, 3.0, 5.0};
        // (the bases depend on the distances alone, which are the same bins from one reading to
        // the next: they are made again only for other distances)
        static thread_local SRimGrid grid;
        const bool again = grid.valid && grid.d.size() == n &&
                           (n == 0 || std::memcmp(grid.d.data(), d.data(), n * sizeof(double)) == 0);
        if (!again) {
            grid.valid = false;
            grid.d = d;
        }
        std::vector<SBaseSums> stepSums(25), bandSums(13 * 4 * 3);
        double best = 1e300;
        const double spreads[3] = {0.8, 1.5, 2.5};
        // (the grid of one spread: its best point into `to` where it fits better than `bound`;
        // `fresh` makes the spread's bases and cross sums, which later calls read again)
        auto searchSpread = [&](int32_t spread, bool fresh, double &bound, SRimModel &to) {
            const double sigma = spreads[spread];
            std::vector<double> &steps = grid.steps[spread], &bands = grid.bands[spread];
            const bool again = !fresh;
            if (!again) {
                steps.resize(25 * n);
                bands.resize(13 * 4 * 3 * n);
                for (int32_t k = 0; k < 25; ++k)
                    for (size_t i = 0; i < n; ++i)
                        steps[size_t(k) * n + i] = Step(d[i], -6.0 + k, sigma);
                for (int32_t k = 0; k < 13; k += 2)
                    for (int32_t a = 0; a < 4; ++a)
                        for (int32_t b = 0; b < 3; ++b) {
                            const size_t band = (size_t(k) * 4 + size_t(a)) * 3 + size_t(b);
                            BandBase(d.data(), n, -6.0 + k, sigma, -6.0 + k - insides[a], widths[b], true,
                                     &bands[band * n]);
                        }
            }
            for (int32_t k = 0; k < 25; ++k)
                stepSums[size_t(k)] = BaseSums(&steps[size_t(k) * n], p);
            for (int32_t k = 0; k < 13; k += 2)
                for (int32_t a = 0; a < 4; ++a)
                    for (int32_t b = 0; b < 3; ++b) {
                        const size_t band = (size_t(k) * 4 + size_t(a)) * 3 + size_t(b);
                        bandSums[band] = BaseSums(&bands[band * n], p);
                    }
            // (the bases' sums with each other, kept with them: each pair of steps, then each
            // step with each band)
            std::vector<double> &cross = grid.cross[spread];
            if (!again)
                cross.clear();
            size_t at = 0;
            const auto crossSum = [&](auto make) {
                if (!again)
                    cross.push_back(make());
                return cross[at++];
            };
            for (int32_t k = 0; k < 13; k += 2)
                for (double gap : gaps) {
                    const SBaseSums &first = stepSums[size_t(k)], &second = stepSums[size_t(k + int32_t(gap))];
                    const double *s1 = &steps[size_t(k) * n], *s2 = &steps[size_t(k + int32_t(gap)) * n];
                    const double steps12 = crossSum([&] { return CrossSum(s1, s2, n); });
                    for (int32_t a = 0; a < 4; ++a)
                        for (int32_t b = 0; b < 3; ++b) {
                            const size_t band = (size_t(k) * 4 + size_t(a)) * 3 + size_t(b);
                            const double *s3 = &bands[band * n];
                            const SBaseSums &third = bandSums[band];
                            const double steps13 = crossSum([&] {
                                double sum = 0.0;
                                for (size_t i = 0; i < n; ++i)
                                    sum += s1[i] * s3[i];
                                return sum;
                            });
                            const double steps23 = crossSum([&] {
                                double sum = 0.0;
                                for (size_t i = 0; i < n; ++i)
                                    sum += s2[i] * s3[i];
                                return sum;
                            });
                            const double sums[7][8] = {
                                {profile.count, first.sum, second.sum, third.sum, profile.sum},
                                {0.0, first.squares, steps12, steps13, first.profile},
                                {0.0, 0.0, second.squares, steps23, second.profile},
                                {0.0, 0.0, 0.0, third.squares, third.profile}};
                            const double *bases[3] = {s1, s2, s3};
                            const double r = SolveBands<3>(profile, bases, sums, l, bound, nullptr);
                            if (r < bound) {
                                bound = r;
                                const double t[5] = {sigma, -6.0 + k, -6.0 + k + gap, -6.0 + k - insides[a], widths[b]};
                                std::copy(t, t + 5, to.theta);
                                to.bands = 1;
                            }
                        }
                }
        };
        int32_t winner = -1;
        for (int32_t spread = 0; spread < 3; ++spread) {
            const double before = best;
            searchSpread(spread, !again, best, m);
            if (best < before)
                winner = spread;
        }
        grid.valid = true;
        if (!(best < 1e300))
            return false;
        if (refine(&m, l, &residual))
            return keep(m);
        if (!flat)
            return false;
        // A ring narrower than the spread trades its depth for it: the best of the grid can lead
        // to a ring tens of levels deeper than the profile's dip, its sides a step of a few
        // levels, no edge (a rim out of round read about a centre 3 px off its own, the halo's
        // flank and the edge smeared round it). Where the best refuses so, the best of each
        // other spread's grid is refined too, and the one that explains most stands where its
        // spread is under kWideFrom (a wider one is read over the wide window, as before: a face
        // far out of focus whose rim model took such a spread so cost half again as much).
        SRimModel found;
        double foundResidual = 1e300, foundLevels[5] = {};
        for (int32_t spread = 0; spread < 3; ++spread) {
            if (spread == winner)
                continue;
            double bound = 1e300;
            SRimModel u;
            searchSpread(spread, false, bound, u);
            double r = 0.0, levels[5];
            if (bound < 1e300 && refine(&u, levels, &r) && u.theta[0] < CMeasureEdgeBlur::kWideFrom && r < foundResidual)
                found = u, foundResidual = r, std::copy(levels, levels + 5, foundLevels);
        }
        if (!(foundResidual < 1e300))
            return false;
        std::copy(foundLevels, foundLevels + 5, l);
        return keep(found);
    }
    return refine(&m, l, &residual) && keep(m);
}

// The step of the disc of a defocused lens of standard deviation `spread` along one axis (its
// radius twice that): the share of the disc beyond a straight edge.
double DiscStep(double d, double edge, double spread)
{
    const double u = std::min(1.0, std::max(-1.0, (d - edge) / (2.0 * spread)));
    return 0.5 + (std::asin(u) + u * std::sqrt(1.0 - u * u)) / 3.141592653589793;
}

// The residual sum of squares of the best rising (never falling) sequence against p[0], p[1],
// ... p[k - 1], for each k from 0 to n into prefix[k]: the pool-adjacent-violators blocks of the
// values in turn, each merge of two blocks adding its cost (n1 n2 / (n1 + n2) times the square
// of their means' difference) to the sum. `sign` -1 reads the values negated (a falling
// sequence), `backwards` from the last value back (a sequence that falls to the end).
void RisingResiduals(const double *p, size_t n, double sign, bool backwards, std::vector<double> *prefix)
{
    struct SBlock {
        double count, mean;
    };
    std::vector<SBlock> blocks;
    blocks.reserve(n);
    prefix->assign(n + 1, 0.0);
    double total = 0.0;
    for (size_t k = 0; k < n; ++k) {
        SBlock top{1.0, sign * p[backwards ? n - 1 - k : k]};
        while (!blocks.empty() && !(blocks.back().mean < top.mean)) {
            const SBlock below = blocks.back();
            blocks.pop_back();
            const double count = below.count + top.count, gap = below.mean - top.mean;
            total += below.count * top.count / count * gap * gap;
            top = SBlock{count, (below.count * below.mean + top.count * top.mean) / count};
        }
        blocks.push_back(top);
        (*prefix)[k + 1] = total;
    }
}

} // namespace

double StepErfc(double x)
{
    return kErfc(x);
}

int32_t ReadingComeBackTo(const std::vector<std::pair<double, double>> &about, double x, double y, int32_t reads,
                          double within)
{
    const int32_t k = int32_t(about.size()) - 1;
    for (int32_t j = k; j >= 0; --j) {
        if (FastHypot(x - about[size_t(j)].first, y - about[size_t(j)].second) <= within)
            return j + (reads - j) % (k + 1 - j);
    }
    return -1;
}

double UnimodalResidual(const double *p, size_t n)
{
    if (std::any_of(p, p + n, [](double v) { return v != v; }))
        return std::nan("");
    if (n < 3)
        return 0.0;
    double least = HUGE_VAL;
    std::vector<double> head, tail;
    for (double sign : {1.0, -1.0}) {
        // rising over p[0 .. k), falling over p[k .. n) (read back: rising)
        RisingResiduals(p, n, sign, false, &head);
        RisingResiduals(p, n, sign, true, &tail);
        for (size_t k = 0; k <= n; ++k)
            least = std::min(least, head[k] + tail[n - k]);
    }
    return least;
}

namespace {

// The spread of the two blurred steps over a wide profile, for a Gaussian and for a disc kernel:
// a grid of spreads from 0.7 to 24 pixels and of the two edges, then each of the three refined
// by halving steps; the kernel whose fit leaves the smaller residual gives the spread. False when
// neither leaves less than kPlainShare of the profile's variance, or steps of kMinimumStep.
// *discOut: whether the disc kernel was the one; *ringOut (where given): the two edges' distance.
// `gaussianTaken` (where given): a Gaussian reading alone is asked for, taken where the predicate
// holds of its spread and ring. False unless the Gaussian's fit is valid, holds it, and is the
// kernel chosen; the disc's fit is made only where the Gaussian holds it (the Gaussian is fitted
// first, its fit the same alone as beside the disc's; where it does not hold, no kernel's reading
// would be taken), so the answer is the one both fits give, at the cost of one where it is not
// taken. `kernels` then holds the Gaussian's fit alone where the disc's was not made.
// The grid points refined, per kernel: the best of as many spreads.
const int32_t kWideStarts = 8;

// The wide window's grid of steps for one spread: each edge at -10, -8 ... 26 (whole numbers,
// so e1 + gap is the table's edge exactly), with its sums against the profile, and where the
// bore's step is spread round the rim the same edges spread by its shares for the second step.
struct SWideGrid {
    static const int32_t kEdges = 19;
    SWideGrid(size_t n, bool spreadRing)
        : n(n), steps(size_t(kEdges) * n), outer(spreadRing ? steps.size() : 0), sums(size_t(kEdges)),
          outerSums(spreadRing ? sums.size() : 0)
    {
    }
    void Fill(const std::vector<double> &d, const std::vector<double> &p,
              const std::vector<std::pair<double, double>> &shares, CStepMemo &memo, double spread)
    {
        for (int32_t k = 0; k < kEdges; ++k) {
            memo.Fill(d.data(), n, -10.0 + 2.0 * k, spread, &steps[size_t(k) * n]);
            sums[size_t(k)] = BaseSums(&steps[size_t(k) * n], p);
        }
        if (!shares.empty()) {
            bool spreadSums = true;
            for (int32_t k = 0; k < kEdges && spreadSums; ++k)
                spreadSums = memo.FillSpread(d.data(), n, shares, -10.0 + 2.0 * k, spread, &outer[size_t(k) * n]);
            if (!spreadSums)
                SpreadRingSteps(kEdges, n, shares, [&](double at, double *row) { memo.Fill(d.data(), n, at, spread, row); },
                                outer.data());
            for (int32_t k = 0; k < kEdges; ++k)
                outerSums[size_t(k)] = BaseSums(&outer[size_t(k) * n], p);
        }
    }
    // the residual of the first step at edge k1 and the second at k2, its levels in l (1e300
    // where none fits under `bound`, if one is given)
    double Solve(const SProfile &profile, int32_t k1, int32_t k2, double *l, double bound = kNoBound) const
    {
        const double *s1 = &steps[size_t(k1) * n];
        const bool spread = !outer.empty();
        const double *s2 = spread ? &outer[size_t(k2) * n] : &steps[size_t(k2) * n];
        return SolveLevels(profile, s1, sums[size_t(k1)], s2, spread ? outerSums[size_t(k2)] : sums[size_t(k2)],
                           CrossSum(s1, s2, n), l, bound);
    }
    size_t n;
    std::vector<double> steps, outer;
    std::vector<SBaseSums> sums, outerSums;
};

// A wide fit's point t (spread, inner edge, outer edge) refined by halving single moves of each,
// from its residual r, two passes a step size; a point tried before is not tried again (its
// residual is the same, and no less than the best since). The spread's moves are a quarter of the
// spread (a quarter pixel at least): of the point's spread as it moves, or of `scaleSpread` where
// that is given. The least residual is returned, t moved to its point.
double RefineByHalving(CStepCache &cache, const SProfile &profile, double t[3], double r, double *l,
                       double scaleSpread = 0.0)
{
    std::vector<std::array<double, 3>> tried;
    for (double h = 1.0; h > 0.02; h /= 2.0)
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < 3; ++k)
                for (double sign : {-1.0, 1.0}) {
                    double u[3] = {t[0], t[1], t[2]};
                    const double scale = scaleSpread > 0.0 ? scaleSpread : t[0];
                    u[k] += sign * h * (k == 0 ? std::max(0.25, 0.25 * scale) : 1.0);
                    if (!(u[0] >= 0.3) || u[2] < u[1])
                        continue;
                    const std::array<double, 3> point = {u[0], u[1], u[2]};
                    if (std::any_of(tried.begin(), tried.end(), [&](const std::array<double, 3> &q) {
                            return std::memcmp(q.data(), point.data(), sizeof point) == 0;
                        }))
                        continue;
                    tried.push_back(point);
                    const double trial = cache.Fit(profile, u[1], u[2], u[0], l, nullptr, r);
                    if (trial < r)
                        r = trial, std::copy(u, u + 3, t);
                }
    return r;
}

// Each kernel's own fit of FitWideSpread (index 0 the Gaussian, 1 the disc): its spread and
// residual sum of squares, and whether it passed the bounds the kernel's choice asks of it.
struct SWideKernels {
    double spread[2] = {0.0, 0.0}, residual[2] = {0.0, 0.0};
    bool valid[2] = {false, false};
    // (the fit's two edges, pixels from the circle's radius)
    double inner[2] = {0.0, 0.0}, outer[2] = {0.0, 0.0};
};

bool FitWideSpread(const std::vector<double> &d, const std::vector<double> &p, double *spreadOut, bool *discOut,
                   const std::vector<double> &rings = std::vector<double>(), SWideKernels *kernels = nullptr,
                   double *ringOut = nullptr, const std::function<bool(double, double)> &gaussianTaken = nullptr)
{
    if (kernels)
        *kernels = SWideKernels();
    // (a bore's step spread round the rim, on a grid of half a pixel: this window's spreads are
    // of 2 px and more)
    const std::vector<std::pair<double, double>> shares = RingShares(rings, 0.5);
    if (d.size() < 40)
        return false;
    const double total = SquaresAboutMean(p);
    if (!(total > 0.0))
        return false;
    // Two steps of one kernel, whatever their levels, rise and then fall or fall and then rise
    // (each kernel's steps are its distribution's shifted; the ratio of two of its densities is
    // monotone over the distance): a profile that no such sequence fits to kPlainShare of its
    // variance is fitted by neither kernel, the grid and its refinement would be thrown away.
    // (The margin far above the rounding of either sum.)
    if (UnimodalResidual(p.data(), p.size()) > CMeasureEdgeBlur::kPlainShare * total * (1.0 + 1e-6) + 1e-9)
        return false;
    const SProfile profile(p);
    const size_t n = d.size();
    double l[3];
    double best = 1e300, bestSpread = 0.0, bestRing = 0.0;
    bool bestDisc = false;
    for (bool disc : {false, true}) {
        // the best grid points of each spread, each refined: the grid of 2 pixels may put the
        // edges of a wide ring a pixel off at the right spread, and a wrong spread with edges
        // pulled together then fits better on the grid (a deep narrow ring for a wide shallow one)
        struct Start {
            double r, t[3];
        };
        std::vector<Start> starts;
        // the steps of each spread at the grid's edges, made once per spread
        SWideGrid grid(n, !shares.empty());
        CStepMemo memo(disc, d, &shares);
        for (double spread : {0.7, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0, 14.0, 17.0, 20.0, 24.0}) {
            grid.Fill(d, p, shares, memo, spread);
            Start best{1e300, {spread, 0.0, 0.0}};
            int32_t k1 = 0;
            for (double e1 = -10.0; e1 <= 10.0; e1 += 2.0, ++k1) {
                int32_t k2 = k1;
                for (double gap = 0.0; gap <= 16.0; gap += 2.0, ++k2) {
                    const double trial = grid.Solve(profile, k1, k2, l, best.r);
                    if (trial < best.r)
                        best = Start{trial, {spread, e1, e1 + gap}};
                }
            }
            starts.push_back(best);
        }
        std::sort(starts.begin(), starts.end(), [](const Start &a, const Start &b) { return a.r < b.r; });
        starts.resize(std::min(starts.size(), size_t(kWideStarts)));
        double r = 1e300, t[3] = {1.0, 0.0, 0.0};
        // (each start refined apart: RefineByHalving)
        CStepCache cache(d, p, disc, &shares, &memo);
        for (Start &start : starts) {
            start.r = RefineByHalving(cache, profile, start.t, start.r, l);
            if (start.r < r)
                r = start.r, std::copy(start.t, start.t + 3, t);
        }
        cache.Fit(profile, t[1], t[2], t[0], l);
        const double first = std::fabs(l[1] - l[0]), whole = std::fabs(l[2] - l[0]);
        const double step = t[2] - t[1] < t[0] ? whole : std::max(first, std::fabs(l[2] - l[1]));
        const bool valid = r <= CMeasureEdgeBlur::kPlainShare * total && step >= CMeasureEdgeBlur::kMinimumStep;
        if (kernels)
            kernels->spread[disc] = t[0], kernels->residual[disc] = r, kernels->valid[disc] = valid,
            kernels->inner[disc] = t[1], kernels->outer[disc] = t[2];
        if (r < best && valid)
            best = r, bestSpread = t[0], bestDisc = disc, bestRing = t[2] - t[1];
        // (a Gaussian reading not taken: whichever kernel the disc's fit would choose, none is)
        if (gaussianTaken && !disc && !(valid && gaussianTaken(t[0], t[2] - t[1])))
            return false;
    }
    if (!(bestSpread > 0.0) || (gaussianTaken && bestDisc))
        return false;
    *spreadOut = bestSpread;
    *discOut = bestDisc;
    if (ringOut)
        *ringOut = bestRing;
    return true;
}

// FitWideSpread's fit of one kernel refined once more from the start given (spread, e1, e2), by
// the same halving single moves, from the residual at that point. True where it ends with less
// residual than `residual` and a fit that would be valid (all but kPlainShare of the profile's
// variance explained, steps of kMinimumStep); *spreadOut and *residualOut are then its end's.
bool RefineWideFrom(const std::vector<double> &d, const std::vector<double> &p, const std::vector<double> &rings,
                    bool disc, double spread, double e1, double e2, double residual, double *spreadOut, double *residualOut)
{
    const std::vector<std::pair<double, double>> shares = RingShares(rings, 0.5);
    if (d.size() < 40 || !(spread >= 0.3) || e2 < e1)
        return false;
    const double total = SquaresAboutMean(p);
    const SProfile profile(p);
    CStepMemo memo(disc, d, &shares);
    CStepCache cache(d, p, disc, &shares, &memo);
    double l[3], t[3] = {spread, e1, e2};
    double r = cache.Fit(profile, e1, e2, spread, l);
    r = RefineByHalving(cache, profile, t, r, l, spread);
    if (!(r < residual) || !(r <= CMeasureEdgeBlur::kPlainShare * total))
        return false;
    cache.Fit(profile, t[1], t[2], t[0], l);
    const double first = std::fabs(l[1] - l[0]), whole = std::fabs(l[2] - l[0]);
    const double step = t[2] - t[1] < t[0] ? whole : std::max(first, std::fabs(l[2] - l[1]));
    if (!(step >= CMeasureEdgeBlur::kMinimumStep))
        return false;
    *spreadOut = t[0];
    *residualOut = r;
    return true;
}

// The least residual sum of squares of FitWideSpread's two Gaussian steps with the spread held
// at `spread`: the edges on its grid, then the best kHeldStarts grid points refined by halving
// steps of either edge (the levels solved for at each) down to kHeldFinest, kHeldPasses passes
// a step; 1e300 where no point fits. (Along the valley the edges move far for a little less
// residual: FitWideSpread's refinement, its steps to a 32nd and two passes, ended 0.2 to 0.35
// over the least on the faces it read over the tables' blur there.)
const int32_t kHeldStarts = 8, kHeldPasses = 4;
const double kHeldFinest = 0.002;
double HeldSpreadResidual(const std::vector<double> &d, const std::vector<double> &p, const std::vector<double> &rings,
                          double spread)
{
    const std::vector<std::pair<double, double>> shares = RingShares(rings, 0.5);
    const size_t n = d.size();
    if (n < 40 || !(spread > 0.0))
        return 1e300;
    const SProfile profile(p);
    SWideGrid grid(n, !shares.empty());
    CStepMemo memo(false, d, &shares);
    grid.Fill(d, p, shares, memo, spread);
    struct Start {
        double r, e1, e2;
    };
    std::vector<Start> starts;
    double l[3];
    int32_t k1 = 0;
    for (double e1 = -10.0; e1 <= 10.0; e1 += 2.0, ++k1) {
        int32_t k2 = k1;
        for (double gap = 0.0; gap <= 16.0; gap += 2.0, ++k2) {
            const double r = grid.Solve(profile, k1, k2, l);
            if (r < 1e300)
                starts.push_back({r, e1, e1 + gap});
        }
    }
    std::sort(starts.begin(), starts.end(), [](const Start &a, const Start &b) { return a.r < b.r; });
    starts.resize(std::min(starts.size(), size_t(kHeldStarts)));
    CStepCache cache(d, p, false, &shares, &memo);
    double least = 1e300;
    for (Start &start : starts) {
        for (double h = 1.0; h > kHeldFinest; h /= 2.0)
            for (int pass = 0; pass < kHeldPasses; ++pass)
                for (int k = 0; k < 2; ++k)
                    for (double sign : {-1.0, 1.0}) {
                        double u[2] = {start.e1, start.e2};
                        u[k] += sign * h;
                        if (u[1] < u[0])
                            continue;
                        const double trial = cache.Fit(profile, u[0], u[1], spread, l, nullptr, start.r);
                        if (trial < start.r)
                            start.r = trial, start.e1 = u[0], start.e2 = u[1];
                    }
        least = std::min(least, start.r);
    }
    return least;
}

} // namespace

CPhasedTable::CPhasedTable(const std::vector<double> &table, int32_t stride)
    : m_stride(stride), m_places((table.size() + size_t(stride) - 1) / size_t(stride)),
      m_values(table.empty() ? 0 : size_t(stride) * m_places, 0.0)
{
    for (size_t j = 0; j < table.size(); ++j)
        m_values[(j % size_t(stride)) * m_places + j / size_t(stride)] = table[j];
}

void SpreadRingSteps(int32_t edges, size_t n, const std::vector<std::pair<double, double>> &shares,
                     const std::function<void(double, double *)> &fill, double *out)
{
    if (shares.empty() || edges <= 0)
        return;
    // (the places by their half pixels from the lowest; edges 2 px apart and offsets over more
    // than that meet the same places again)
    double lowest = 0.0, highest = 0.0;
    for (const auto &share : shares)
        lowest = std::min(lowest, share.first), highest = std::max(highest, share.first);
    const size_t places = size_t(std::lround(2.0 * (2.0 * (edges - 1) + highest - lowest))) + 1;
    // (each place's steps written before they are read: made)
    const std::unique_ptr<double[]> steps(new double[places * n]);
    std::vector<char> made(places, 0);
    std::vector<size_t> row(shares.size());
    for (int32_t k = 0; k < edges; ++k) {
        const double edge = -10.0 + 2.0 * k;
        for (size_t j = 0; j < shares.size(); ++j) {
            const size_t at = size_t(std::lround(2.0 * (2.0 * k + shares[j].first - lowest)));
            if (!made[at]) {
                fill(edge + shares[j].first, &steps[at * n]);
                made[at] = 1;
            }
            row[j] = at * n;
        }
        for (size_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (size_t j = 0; j < shares.size(); ++j)
                sum += shares[j].second * steps[row[j] + i];
            out[size_t(k) * n + i] = sum;
        }
    }
}

std::vector<double> SpreadBoreSteps(const std::vector<double> &d, const std::vector<std::pair<double, double>> &shares,
                                    bool disc, const std::vector<std::pair<double, double>> &edges, bool kept)
{
    std::vector<double> out;
    if (shares.empty())
        return out;
    const std::vector<double> p(d.size(), 0.0);
    CStepMemo memo(disc, d, kept ? &shares : nullptr);
    CStepCache cache(d, p, disc, &shares, &memo);
    for (const auto &edge : edges) {
        const std::vector<double> &steps = cache.Steps(edge.first, edge.second, true).values;
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

// The centre of the sectors' own edges about (gx, gy): in each of kSectors sectors the steepest
// fall of its rings' means outward (over a pixel either side), and the circle through those
// places (its radius, its first harmonics and the oval's second by least squares, once again
// without the sectors more than two pixels off it); false where fewer than two thirds of the
// sectors remain. A centre pixels off an oval rim smears the mean profile round it, but each
// sector still shows its edge.
bool SectorEdgesCentre(IImageVPA *image, double gx, double gy, double gr, double *cx, double *cy,
                       SEdgeRingPass *pass = nullptr)
{
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    const double from = -CMeasureEdgeBlur::kNarrowInside, to = 20.0, bin = 0.5;
    const int32_t bins = int32_t((to - from) / bin), sectors = CMeasureEdgeBlur::kSectors;
    std::vector<double> d, p, means;
    RadialProfile(pixels, w, h, gx, gy, gr, from, to, bin, sectors, &d, &p, &means, false, pass, image);
    std::vector<double> angle, radius;
    for (int32_t k = 0; k < sectors; ++k) {
        const double *m = &means[size_t(k) * size_t(bins)];
        double steepest = 0.0;
        int32_t at = -1;
        for (int32_t i = 2; i + 2 < bins; ++i) {
            const double fall = m[i - 2] + m[i - 1] - m[i] - m[i + 1];
            if (fall == fall && fall > steepest)
                steepest = fall, at = i;
        }
        if (at < 0)
            continue;
        angle.push_back((k + 0.5) * 2.0 * 3.141592653589793 / sectors);
        radius.push_back(from + at * bin);
    }
    std::vector<bool> kept(radius.size(), true);
    double c[5] = {};
    // (the radius, the centre's offset and the oval: its second harmonic)
    auto basis = [&](size_t i, double *b) {
        b[0] = 1.0, b[1] = std::cos(angle[i]), b[2] = std::sin(angle[i]);
        b[3] = std::cos(2.0 * angle[i]), b[4] = std::sin(2.0 * angle[i]);
    };
    for (int32_t pass = 0; pass < 2; ++pass) {
        double m[7][8] = {};
        int32_t n = 0;
        for (size_t i = 0; i < radius.size(); ++i) {
            if (!kept[i])
                continue;
            double b[5];
            basis(i, b);
            for (int32_t a = 0; a < 5; ++a) {
                for (int32_t e = 0; e < 5; ++e)
                    m[a][e] += b[a] * b[e];
                m[a][5] += b[a] * radius[i];
            }
            ++n;
        }
        if (n < CMeasureEdgeBlur::kCircleSectors || !SolveSmall(5, m, c))
            return false;
        for (size_t i = 0; i < radius.size(); ++i) {
            double b[5];
            basis(i, b);
            double fit = 0.0;
            for (int32_t a = 0; a < 5; ++a)
                fit += c[a] * b[a];
            kept[i] = std::fabs(radius[i] - fit) <= 2.0;
        }
    }
    *cx = gx + c[1];
    *cy = gy + c[2];
    return true;
}

CMeasureEdgeBlur::CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr, bool wideUnseen)
{
    // (the centre of the resolved sectors read with their own levels, where the reading that
    // gave the centre read them so and the kernel is no disc: on every return below)
    struct SOwnCentre {
        CMeasureEdgeBlur *edge;
        ~SOwnCentre()
        {
            if (edge->m_ownValid && edge->m_x == edge->m_ownFromX && edge->m_y == edge->m_ownFromY && !edge->m_disc)
                edge->m_x = edge->m_ownX, edge->m_y = edge->m_ownY;
        }
    } ownCentre{this};
    // A centre more than a pixel off smeared the mean profile the sectors are read with (the
    // glass's edge and the bore's apart by the offset round the rim, when the fiber lies off
    // centre in its bore).
    // (whether the two steps alone fitted the mean profile about the circle given)
    bool plainAtGiven = false;
    m_ringPass = std::make_shared<SEdgeRingPass>();
    auto firstReading = [&](double x0, double y0) {
        m_x = x0;
        m_y = y0;
        Measure(image, x0, y0, gr);
        plainAtGiven = m_plainFit;
        // A glass found pixels off its centre under a wide blur (beside an off-centre bore, under
        // the lens's disc): the profile about that centre is the edge smeared over the offset round
        // the rim, and too few sectors find the edge within the shifts they are read over to give
        // a circle; the centre stays where it was given and the wide window reads the smear as
        // blur. Read once more with the sectors' shifts over kWideReach; kept where it gives the
        // circle.
        if (m_seen && !m_circled && m_sigma >= kWideFrom) {
            const double sigma = m_sigma, edge = m_edge, ovalCos = m_ovalCos, ovalSin = m_ovalSin;
            const double share = m_share;
            const bool haloed = m_haloed, plainFit = m_plainFit;
            const std::vector<double> rings = m_rings;
            const double swing = m_ringSwing, swingShare = m_ringSwingShare;
            const int32_t sectorsSeen = m_sectorsSeen, sectorsKept = m_sectorsKept;
            m_reach = kWideReach;
            Measure(image, x0, y0, gr);
            m_reach = kReach;
            if (!m_seen || !m_circled) {
                m_seen = true;
                m_sigma = sigma, m_edge = edge, m_x = x0, m_y = y0, m_ovalCos = ovalCos, m_ovalSin = ovalSin;
                m_share = share, m_haloed = haloed, m_plainFit = plainFit;
                m_rings = rings;
                m_ringSwing = swing, m_ringSwingShare = swingShare;
                m_sectorsSeen = sectorsSeen, m_sectorsKept = sectorsKept;
            }
        }
        // (the centres read about so far and the readings made about them, but the last one's)
        std::vector<std::pair<double, double>> about{{x0, y0}};
        std::vector<CMeasureEdgeBlur> readings;
        for (int32_t again = 0; again < kReadsAgain && m_seen; ++again) {
            const double x = m_x, y = m_y;
            if (!(FastHypot(x - x0, y - y0) > kReadAgain))
                break;
            const int32_t back = ReadingComeBackTo(about, x, y, kReadsAgain, kReadBack);
            if (back >= 0) {
                if (size_t(back) < readings.size())
                    *this = readings[size_t(back)];
                break;
            }
            readings.push_back(*this);
            about.emplace_back(x, y);
            x0 = x, y0 = y;
            Measure(image, x, y, gr);
        }
    };
    double givenX = gx, givenY = gy;
    firstReading(gx, gy);
    // A centre pixels off an oval rim under a halo: about it the mean profile is the edge smeared
    // round the rim by the offset and the oval, which neither the two steps nor the rim model
    // read as an edge (2.4 px off a rim of axes 0.96 whose halo's peak lies 2.5 sigma inside the
    // edge), or which the rim model reads with its edge pixels out, its sectors' edges at the
    // ends of their shifts on one side and its circle leaving several out, settling pixels off
    // (5 px off a rim of 0.95: 23 sectors seen, 20 kept, 3 px off). Where no edge is seen, or
    // the circle left a sector out, the edge is read once more about the centre of the sectors'
    // own steepest falls where that lies more than kRecentreFrom off the reading's, and kept
    // where it is seen within kMaximumShift of the centre given, its circle holds every sector,
    // and it lies more than kRecentreFrom off the first reading (where that saw the edge); else
    // the first reading stands. (A reading that keeps a sector or two more about a centre a
    // fraction of a pixel off is the same circle: beside an off-centre bore or a pit on the rim
    // the first stands, as before.)
    double cx = 0.0, cy = 0.0;
    const double fromX = m_seen ? m_x : gx, fromY = m_seen ? m_y : gy;
    if ((!m_seen || m_sectorsKept < kSectors) && image && gr > 20.0 && SectorEdgesCentre(image, fromX, fromY, gr, &cx, &cy, m_ringPass.get()) &&
        FastHypot(cx - fromX, cy - fromY) > kRecentreFrom && FastHypot(cx - gx, cy - gy) <= kMaximumShift) {
        // (the reading again as a reading of its own from there: the first one's state kept aside)
        const CMeasureEdgeBlur first(*this);
        const bool plainFirst = plainAtGiven;
        *this = CMeasureEdgeBlur();
        m_ringPass = first.m_ringPass;
        firstReading(cx, cy);
        if (m_seen && m_sectorsKept == kSectors && FastHypot(m_x - gx, m_y - gy) <= kMaximumShift &&
            (!first.m_seen || FastHypot(m_x - first.m_x, m_y - first.m_y) > kRecentreFrom))
            givenX = cx, givenY = cy;
        else {
            *this = first;
            plainAtGiven = plainFirst;
        }
    }
    // A fiber off centre in its bore: the mean profile shows the bore's step spread over the
    // ring's change round the rim, which two steps of one spread leave unexplained, and the rim
    // model then takes it for a halo (its bands the spread step, its blur up to three times the
    // drawn one, or its glass's step on the bore's, the centre the bore's). Where the rim model
    // was taken, the edge is read with the two steps alone as well; where those sectors' rings
    // differ by more than kRingSpread, it is read with the bore's step spread over them below,
    // and that reading is kept where it explains the profile as a plain edge does (all but
    // kPlainShare of its variance) under a blur of less than kWideFrom. A halo's band is no ring
    // round the rim: it is left unexplained, and the rim model's reading stands.
    struct SReading {
        double sigma, edge, x, y, ovalCos, ovalSin;
        bool seen, haloed;
        std::vector<double> rings;
        double swing, swingShare;
        int32_t sectorsSeen, sectorsKept;
    };
    const SReading halo{m_sigma, m_edge, m_x, m_y, m_ovalCos, m_ovalSin, m_seen, m_haloed,
                        m_rings, m_ringSwing, m_ringSwingShare, m_sectorsSeen, m_sectorsKept};
    auto restore = [this](const SReading &r) {
        m_sigma = r.sigma, m_edge = r.edge, m_x = r.x, m_y = r.y, m_ovalCos = r.ovalCos, m_ovalSin = r.ovalSin;
        m_seen = r.seen, m_haloed = r.haloed, m_rings = r.rings;
        m_ringSwing = r.swing, m_ringSwingShare = r.swingShare;
        m_sectorsSeen = r.sectorsSeen, m_sectorsKept = r.sectorsKept;
    };
    //
    // The rim model can take the bore's step for the glass's: about a glass found pixels off
    // beside an off-centre bore its bands read the glass's step and the ring, and its edge and
    // centre are the bore's (a fiber 2 um off centre under the lens's disc of 2.2 px: the glass's
    // edge read 6.6 px out, where the two steps' reading put its bore step at 6.2, the centre 4.4
    // px off; its pits by the rim sized and placed about the bore's centre). Where the two steps'
    // reading explains its profile as a plain edge does (all but kPlainShare, a blur under
    // kWideFrom, a ring over a pixel wide) and the rim model's edge lies on its bore's step (no
    // further in than kBoreStepTaken) and its sectors gave its circle (two thirds of them kept),
    // that reading stands where the rim model's would come back: at once, or where the spread
    // bore's reading below does not explain the edge. (Beside a halo, or a bore whose step the
    // bands left alone, the rim model's edge lies pixels inside it; where fewer of its sectors
    // saw the edge its centre is the one it was given, the glass as found, and it stands.)
    bool plainBesideHalo = false, boreForGlass = false;
    SReading plain{};
    if (m_seen && m_haloed && plainAtGiven) {
        m_plainOnly = true;
        m_seen = false;
        m_ovalCos = m_ovalSin = 0.0;
        firstReading(givenX, givenY);
        double squares = 0.0;
        for (double r : m_rings)
            squares += r * r;
        plainBesideHalo = m_seen && !m_rings.empty() && std::sqrt(squares / m_rings.size()) > kRingSpread;
        boreForGlass = halo.sectorsKept >= kCircleSectors && m_seen && !m_haloed && m_sigma > 0.0 && m_sigma < kWideFrom &&
                       m_share <= kPlainShare && m_boreEdge - m_edge > 1.0 && halo.edge >= m_boreEdge - kBoreStepTaken;
        plain = SReading{m_sigma, m_edge, m_x, m_y, m_ovalCos, m_ovalSin, m_seen, m_haloed,
                         m_rings, m_ringSwing, m_ringSwingShare, m_sectorsSeen, m_sectorsKept};
        if (!plainBesideHalo) {
            m_plainOnly = false;
            if (!boreForGlass)
                restore(halo);
        }
    }
    // (a fiber off centre in its bore: read once more with the bore's step spread round the rim)
    std::vector<double> spreadRings;
    // (the wide window's centre: the one of the reading whose rings it takes)
    double wideX = 0.0, wideY = 0.0;
    bool wideAt = false;
    // (the blur of the readings that gave the centre alone: 0 where there were none)
    double centreSigma = 0.0;
    // (the edge read again with the bore's step spread round the rim: a fiber off centre in its bore)
    bool boreSpread = false;
    // (the centre that reading read its mean profile about)
    double spreadFromX = 0.0, spreadFromY = 0.0;
    if (m_seen && !m_rings.empty()) {
        double squares = 0.0;
        for (double r : m_rings)
            squares += r * r;
        const double spread = std::sqrt(squares / m_rings.size());
        // (rings under kRingSpread, read again under a wide blur: the centre alone is taken)
        const bool centreOnly = !(spread > kRingSpread);
        // (or rings under it whose first harmonic shows the bore's side: kBoreSwing)
        const bool boreSwing = m_ringSwing >= kBoreSwing && m_ringSwingShare >= kBoreSwingShare;
        // Rings that differ by less than kWideRingSpread without the bore's harmonic under a blur
        // of kWideFrom and more: beside an off-centre bore the ring is narrower than its blur on
        // one side, and a sector's own levels let that ring's depth trade for its width (a wider,
        // paler ring), its glass's step moved inward with it, on the narrow side most: the rings
        // read alike all round and the circle lies towards the bore (a fiber 1.25 um off centre
        // under the lens's disc of 2.95 px: its rings 0.22 px apart, no harmonic, the centre 1.83
        // px towards the bore). The sectors are read once more with the mean profile's levels
        // scaled and offset (one epoxy all round: the depth held, only the width to move), and
        // where those rings change round the rim as one harmonic of kScaledSwing and more that
        // holds kScaledSwingShare of their variance, the edge is read with the bore's step spread
        // over them as below. A centred fiber's rings read so stay noise.
        bool scaledSwing = false;
        if (m_sigma >= kWideFrom && !(spread > kWideRingSpread) && !boreSwing && !m_haloed) {
            // (the reading as it was, its sectors' counts too: the caller judges its circle by them)
            const SReading first{m_sigma, m_edge, m_x, m_y, m_ovalCos, m_ovalSin, m_seen, m_haloed,
                                 m_rings, m_ringSwing, m_ringSwingShare, m_sectorsSeen, m_sectorsKept};
            const bool circled = m_circled, plainFit = m_plainFit;
            const double share = m_share;
            // (about the last reading's centre, its sectors' means as they were)
            m_scaledRing = true;
            Measure(image, m_x, m_y, gr);
            m_scaledRing = false;
            double seen = 0.0;
            for (double r : m_rings)
                seen += r * r;
            scaledSwing = m_seen && !m_haloed && m_rings.size() >= 2 && m_ringSwing >= kScaledSwing && m_ringSwingShare >= kScaledSwingShare;
            const std::vector<double> scaled = m_rings;
            restore(first);
            m_circled = circled, m_plainFit = plainFit, m_share = share;
            if (scaledSwing) {
                m_rings = scaled;
                squares = seen;
            }
        }
        if (scaledSwing || spread > kRingSpread || (m_sigma >= kWideFrom && (spread > kWideRingSpread || boreSwing))) {
            boreSpread = true;
            const double sigma = m_sigma, edge = m_edge, x = m_x, y = m_y;
            const double ovalCos = m_ovalCos, ovalSin = m_ovalSin;
            const int32_t sectorsSeen = m_sectorsSeen, sectorsKept = m_sectorsKept;
            spreadRings = m_rings;
            spreadFromX = m_x, spreadFromY = m_y;
            m_spreadRing = true;
            Measure(image, m_x, m_y, gr);
            m_spreadRing = false;
            // Under a blur of kWideFrom and more the first reading's sectors (both steps of the
            // mean profile's ring moved together first) saw as little as a third of the ring's
            // change round the rim, the glass's step drawn to the bore's where the ring is
            // narrower than its blur, and this reading, the bore's step spread over those rings,
            // read the blur up to 0.65 px wide; its own sectors (both steps over a grid of both)
            // see the change nearer what it is. Where they saw more of it than they were given,
            // the edge is read once more with their rings, and that reading is kept when it reads
            // the blur narrower, and still kWideFrom or more. (Under less blur the first rings
            // serve: read again with the whole change, a sharp face's centre moved to the bore's;
            // a reading with these rings that finds the blur under kWideFrom moves it so too,
            // unless its own sectors see the rings' harmonic grow by kSpreadSwingGrown over the
            // one they were given: then that reading stands, blur and all.)
            if (m_seen && m_sigma >= kWideFrom && m_rings.size() >= 2) {
                double seen = 0.0;
                for (double r : m_rings)
                    seen += r * r;
                if (std::sqrt(seen / m_rings.size()) > std::sqrt(squares / spreadRings.size())) {
                    const double sigma2 = m_sigma, edge2 = m_edge, x2 = m_x, y2 = m_y;
                    const double ovalCos2 = m_ovalCos, ovalSin2 = m_ovalSin;
                    const std::vector<double> rings2 = m_rings;
                    const double swing2 = m_ringSwing;
                    const int32_t sectorsSeen2 = m_sectorsSeen, sectorsKept2 = m_sectorsKept;
                    m_spreadRing = true;
                    Measure(image, m_x, m_y, gr);
                    m_spreadRing = false;
                    // (the reading before stands where this one saw no edge, or read the blur no
                    // narrower: the ring's change it was given no nearer the one it saw; or under
                    // kWideFrom: its centre drawn towards the bore, unless its own sectors saw the
                    // rings' harmonic grow by kSpreadSwingGrown over the one they were given)
                    const bool sawChange = m_rings.size() >= 2 && m_ringSwing >= kSpreadSwingGrown * swing2;
                    if (!m_seen || !(m_sigma > 0.0) || !(m_sigma < sigma2) || (m_sigma < kWideFrom && !sawChange)) {
                        m_seen = true;
                        m_sigma = sigma2, m_edge = edge2, m_x = x2, m_y = y2, m_ovalCos = ovalCos2, m_ovalSin = ovalSin2;
                        m_sectorsSeen = sectorsSeen2, m_sectorsKept = sectorsKept2;
                    } else if (m_rings.size() >= 2 && m_ringSwing < kSpreadSwingKept * swing2) {
                        // (its own sectors, read in rings, saw less of the rings' harmonic than
                        // they were given: its circle moved towards the bore, kSpreadSwingKept;
                        // the centre, the edge and its out-of-round the reading before's, the
                        // blur this one's)
                        m_edge = edge2, m_x = x2, m_y = y2, m_ovalCos = ovalCos2, m_ovalSin = ovalSin2;
                        m_sectorsSeen = sectorsSeen2, m_sectorsKept = sectorsKept2;
                    }
                    // (a circle kept far off the reading before's: its oval, kSpreadMovedFar)
                    if (m_sigma >= kWideFrom && FastHypot(m_x - x2, m_y - y2) > kSpreadMovedFar)
                        m_ovalCos = ovalCos2, m_ovalSin = ovalSin2;
                    // (the wide window as the reading before gave it, about its centre with the
                    // rings it was read with: those of this reading's sectors came out narrower
                    // again, and with them and this centre a face of 2.8 px read over the table's
                    // blur, a lens's disc as a Gaussian)
                    m_rings = rings2;
                    wideX = x2, wideY = y2, wideAt = true;
                }
            }
            // (the reading before stands where this one saw no edge)
            if (!m_seen || !(m_sigma > 0.0)) {
                spreadRings.clear();
                m_seen = true;
                m_sigma = sigma, m_edge = edge, m_x = x, m_y = y, m_ovalCos = ovalCos, m_ovalSin = ovalSin;
                m_sectorsSeen = sectorsSeen, m_sectorsKept = sectorsKept;
            } else if (!m_rings.empty()) {
                // (the rings as this reading's sectors saw them)
                spreadRings = m_rings;
            }
            if (centreOnly) {
                // The centre (and the edge, the circle's radius and its out-of-round) of these
                // readings where they still read kWideFrom or more, and the wide window read as
                // the first reading gives it, about its centre with no rings: with these
                // readings' rings and centre a lens's disc of 2.9 px was read as a Gaussian (pits
                // twice their size). Their blur is kept below only where that window reads a
                // Gaussian.
                if (m_sigma >= kWideFrom)
                    centreSigma = m_sigma;
                else
                    m_edge = edge, m_x = x, m_y = y, m_ovalCos = ovalCos, m_ovalSin = ovalSin,
                    m_sectorsSeen = sectorsSeen, m_sectorsKept = sectorsKept;
                m_sigma = sigma;
                spreadRings.clear();
                wideX = x, wideY = y, wideAt = true;
            }
        }
    }
    if (plainBesideHalo) {
        // (the spread bore's reading, where it explains the edge; else the rim model's)
        auto explains = [this]() { return m_seen && m_sigma > 0.0 && m_sigma < kWideFrom && m_share <= kPlainShare; };
        bool kept = explains();
        // Its share is of the mean profile about the centre it was read from, with the rings the
        // reading before saw. Where its own circle lies further off that centre than a reading
        // again (kReadAgain), that profile holds the glass's step smeared over the offset and
        // the rings it was given fall short of the change its sectors saw (a sharp fiber 1.9 um
        // off centre in a bore 1.6 um wider: read about a centre 1.4 px off with rings of 1.39
        // px, it came to within 0.1 px of the drawn centre, its own rings 2.73 px, and left 0.0116
        // of that profile unexplained). The edge is read once more about its own centre with its
        // own rings; where that reading explains the profile so, and comes back to within
        // kReadAgain of the centre, the spread bore's reading is kept as it was.
        if (!kept && m_seen && m_sigma > 0.0 && m_sigma < kWideFrom && !spreadRings.empty() &&
            FastHypot(m_x - spreadFromX, m_y - spreadFromY) > kReadAgain) {
            const CMeasureEdgeBlur reading(*this);
            m_rings = spreadRings;
            m_spreadRing = true;
            Measure(image, m_x, m_y, gr);
            m_spreadRing = false;
            kept = explains() && FastHypot(m_x - reading.m_x, m_y - reading.m_y) <= kReadAgain;
            *this = reading;
        }
        if (!kept) {
            restore(boreForGlass ? plain : halo);
            spreadRings.clear();
            wideAt = false;
            centreSigma = 0.0;
        }
        m_plainOnly = false;
    }
    m_spread = m_sigma;
    if ((m_sigma > 0.0 && m_sigma < kWideFrom) || (!m_seen && !wideUnseen))
        return;
    // A face far out of focus, or one whose edge the window above did not show: the wide window
    // (two steps that explain all but a hundredth of its profile: a face whose rim a halo
    // brightens is no such face).
    try {
        if (!image || !(gr > 70.0))
            return;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        CImageVPA<unsigned char> pixels(image, 0);
        std::vector<double> d, p;
        RadialProfile(pixels, w, h, wideAt ? wideX : m_x, wideAt ? wideY : m_y, gr, -60.0, 60.0, 1.0, 1, &d, &p, nullptr);
        double spread = 0.0, ring = 0.0;
        bool disc = false;
        SWideKernels kernels;
        if (FitWideSpread(d, p, &spread, &disc, spreadRings, &kernels, &ring)) {
            m_spread = spread, m_disc = disc, m_wide = true;
            m_read = SWideRead{d, p, spreadRings, kernels.residual[disc], ring};
        }
        // An epoxy ring read between one and two spreads wide: the two steps' blurs overlap, and a
        // wider ring under less blur fits the profile about as well as a narrower, deeper one under
        // more (the residual flat over 0.3 to 0.5 px of spread). There a little of what lies in the
        // window's rings decides the spread: a scratch along the rim runs through a long arc of
        // the rings at its distance, and the middle 60 % of each keeps its blurred outline, a
        // level over or under the glass (read 0.3 to 0.4 px over the blur drawn under 3 px). The
        // sectors' median leaves it out (it lies within a few sectors); read there too, the
        // narrower stands, as beside an off-centre bore below. (A ring narrower than the spread is
        // one dip of the kernel's own width: its width trades with its depth, not with the spread.)
        const bool valley = m_wide && !boreSpread && ring >= spread && ring < 2.0 * spread;
        // (the sectors' means, read once for the median and the bore's side below)
        SSectorMeans means;
        bool meansRead = false;
        auto readMeans = [&]() {
            if (!meansRead)
                SectorMeans(pixels, w, h, wideAt ? wideX : m_x, wideAt ? wideY : m_y, gr, -60.0, 60.0, 1.0, kMedianSectors, &means);
            meansRead = true;
        };
        // Beside an off-centre bore each ring's grey changes round the rim with the ring's width,
        // and the middle 60 % of a ring is not the mean the bore's step spread over the sectors'
        // rings makes (nor, where the rings were left out, of any two steps): the ring's change is
        // read as blur, 0.25 px over a Gaussian's on the median face. The median of the sectors'
        // means, ring by ring, is the profile of the median sector (each ring's grey the same
        // monotone function of its sector's ring width): two plain steps, whatever the offset,
        // and a defect within a few sectors is left out. Read there too, where the wide window was
        // read with the sectors' rings; the narrower stands. (Where the centre alone was taken,
        // the rings left out, a thin ring under 3.8 px read 3.0 over the sectors' median.)
        //
        // The kernel beside an off-centre bore: the bore's step shifted round the rim by up to the
        // offset, averaged into one profile, is smoother than one disc step, and the middle 60 %
        // of each ring with the sectors' rings spread over it fits a lens's disc by a Gaussian a
        // little better on some such faces (spreads 0.1 to 0.5 px off, pits by the rim sized up
        // to twice their size). The sectors' median holds one sector's two plain steps, and its
        // two fits tell the kernels apart by far more (the disc's residual over the Gaussian's 1.6
        // and more on every Gaussian face, under 1 / 1.1 on all but a few disc faces). Where one
        // kernel's fit of it leaves under 1 / kMedianKernelMargin of the other's and the reading
        // that stands is of the other kernel, the kernel is the median's, its spread the narrower
        // of the two readings' fits of it.
        if ((boreSpread && !spreadRings.empty()) || valley) {
            std::vector<double> md, mp;
            readMeans();
            MedianOfSectors(means, std::vector<bool>(), &md, &mp);
            double medianSpread = 0.0;
            bool medianDisc = false;
            SWideKernels median;
            double medianRing = 0.0;
            const bool medianFit = FitWideSpread(md, mp, &medianSpread, &medianDisc, std::vector<double>(), &median, &medianRing);
            // Under the lens's disc beside an off-centre bore the median's fit of the disc can end
            // in the valley's other basin the other way: a ring wider than the sectors' under less
            // blur, its glass's step moved in off the circle (a disc of 2.56 px beside a bore 1.8
            // um off: the median's 2.18 px with its glass's step 1.47 px inside the circle and a
            // ring of 9 px, where the fit over the sectors' rings reads 2.71 px, its step 0.09 px
            // off and a ring of 5.9 px; sized with 2.18, pits of 2.4 to 3 um just inside zone C
            // read up to 5 um and reached into zone B). The glass's edge is round about the
            // circle whatever the bore's offset: where the fit over the sectors' rings puts the
            // glass's step within kMedianStepInside of it and reads the disc wider, that fit gives
            // the disc's spread wherever the median's disc stands.
            const bool medianStepOff = boreSpread && !spreadRings.empty() && medianFit && median.valid[1] &&
                                       kernels.valid[1] && median.inner[1] < -kMedianStepInside &&
                                       std::fabs(kernels.inner[1]) <= kMedianStepInside &&
                                       kernels.spread[1] > median.spread[1];
            // Under the lens's disc the wide window's fit over the sectors' rings can end in the
            // valley's other basin, a wider ring under less blur, where its single moves from the
            // grid's starts find no way down along it (a disc of 2.77 px beside a bore 1.2 um off:
            // 2.24 px, its ring 8.8 px where the median's reads 6.8): read narrower than the
            // median's, it stood. Where the median's fit of the disc reads wider, that fit is
            // refined once more from the median's (its spread and edges), and the lower of the
            // two ends is the fit of the disc; the narrower of it and the median's stands, as
            // before.
            auto discAgain = [&]() {
                double again = 0.0, againResidual = 0.0;
                if (!RefineWideFrom(d, p, spreadRings, true, median.spread[1], median.inner[1], median.outer[1],
                                    kernels.residual[1], &again, &againResidual))
                    return false;
                kernels.spread[1] = again, kernels.residual[1] = againResidual;
                return true;
            };
            // The other way round as well: beside an off-centre bore the median's fit of the disc
            // can end in the valley's narrower basin, a wider ring under less blur, where the
            // median profile refined from the reading over the sectors' rings (its spread and
            // edges) ends lower still at a wider spread (a disc of 2.76 px beside a bore 1.2 um
            // off: the median's 2.30 px, its ring 9.5 px, refined from 2.59 to 2.65 with less
            // residual; with 2.30 a 3.8 um pit by zone A's border read 5.2 um). There the median
            // does not tell the narrower spread, and its refined end is its fit.
            double medianResidual = medianFit ? median.residual[medianDisc] : 0.0;
            if (medianFit && medianSpread < m_spread && boreSpread && !spreadRings.empty() && m_wide && m_disc &&
                medianDisc && kernels.valid[1]) {
                double again = 0.0, againResidual = 0.0;
                if (RefineWideFrom(md, mp, std::vector<double>(), true, kernels.spread[1], kernels.inner[1],
                                   kernels.outer[1], median.residual[1], &again, &againResidual) &&
                    again > medianSpread) {
                    medianSpread = again;
                    medianResidual = againResidual;
                }
            }
            // The median's fit stands for its narrower spread, but beside an off-centre bore a
            // Gaussian of it does not undo the wide window's disc where the median's own two fits
            // do not tell the kernels apart (neither leaves under 1 / kMedianKernelMargin of the
            // other's, as the kernel's test below asks): on a Gaussian face they do by far more
            // (above), and the bore's step smoothed round the rim makes a disc face's median look
            // the more Gaussian. The kernel stays the disc then, its spread the median's fit of
            // the disc where that is the narrower (a disc of 2.90 px beside a bore 1.8 um off: the
            // wide window's disc 2.88 px, the median's Gaussian 2.49 with 9.4 against its disc's
            // 9.8; under that Gaussian a 3.5 um pit by zone A's border read 5.1 um).
            // (the median's disc whose step lies off the circle, narrower than the rings' disc
            // that stands: that disc stays, kMedianStepOff)
            const bool medianDiscOff = boreSpread && !spreadRings.empty() && medianFit && m_wide && m_disc && medianDisc &&
                                       median.valid[1] && kernels.valid[1] && median.inner[1] < -kMedianStepOff &&
                                       std::fabs(kernels.inner[1]) <= kMedianStepInside && !(kernels.spread[1] < m_spread);
            // The other way round: the disc over the sectors' rings can itself end in the valley's
            // other basin, a ring wider than drawn under less blur, its glass's step moved in off
            // the circle, where the sectors' median's disc, wider, keeps its step on the circle (a
            // disc of 2.99 px beside a bore 1.1 um off: over the sectors' rings 2.39 px, its step
            // 1.16 px inside the circle and a ring of 9.8 px for 7.9 drawn; the median's 2.93 px,
            // its step 0.19 px inside and a ring of 8.2; sized with 2.39 a 3.2 um pit by zone A's
            // border read 5.1 um). Where the fit over the sectors' rings puts its step more than
            // kMedianStepOff inside the circle and the median's disc puts its own within
            // kMedianStepOff of it, the median's disc stands (its refinement from the median's
            // start, discAgain, is not read then).
            const bool ringsStepOff = boreSpread && !spreadRings.empty() && kernels.valid[1] &&
                                      kernels.inner[1] < -kMedianStepOff && median.valid[1] &&
                                      std::fabs(median.inner[1]) <= kMedianStepOff;
            const bool medianTells = median.valid[0] && median.valid[1] &&
                                     (median.residual[1] * kMedianKernelMargin < median.residual[0] ||
                                      median.residual[0] * kMedianKernelMargin < median.residual[1]);
            if (boreSpread && medianFit && medianSpread < m_spread && m_wide && m_disc && !medianDisc && !medianTells) {
                if (median.valid[1] && median.spread[1] < m_spread) {
                    m_spread = median.spread[1];
                    m_read = SWideRead{md, mp, std::vector<double>(), median.residual[1], median.outer[1] - median.inner[1]};
                }
            } else if (medianFit && medianSpread < m_spread && !medianDiscOff) {
                // (the median's disc whose step lies off the circle: the sectors' rings' disc, where
                // that too is the narrower)
                const bool ringsDisc = medianDisc && medianStepOff && kernels.spread[1] < m_spread;
                m_spread = medianSpread, m_disc = medianDisc, m_wide = true;
                m_read = SWideRead{md, mp, std::vector<double>(), medianResidual, medianRing};
                if (ringsDisc) {
                    m_spread = kernels.spread[1];
                    m_read = SWideRead{d, p, spreadRings, kernels.residual[1], kernels.outer[1] - kernels.inner[1]};
                }
            } else if (!valley && medianFit && m_wide && m_disc && medianDisc && kernels.valid[1] && median.spread[1] > m_spread &&
                       (ringsStepOff || discAgain())) {
                const bool rings = !ringsStepOff && kernels.spread[1] < median.spread[1];
                m_spread = rings ? kernels.spread[1] : median.spread[1];
                m_read = rings ? SWideRead{d, p, spreadRings, kernels.residual[1]}
                               : SWideRead{md, mp, std::vector<double>(), median.residual[1], medianRing};
            }
            if (!valley && medianFit && m_wide && median.valid[0] && median.valid[1]) {
                int32_t kernel = -1;
                if (median.residual[1] * kMedianKernelMargin < median.residual[0])
                    kernel = 1;
                else if (median.residual[0] * kMedianKernelMargin < median.residual[1])
                    kernel = 0;
                if (kernel >= 0 && (kernel == 1) != m_disc) {
                    m_spread = median.spread[kernel], m_disc = kernel == 1;
                    m_read = SWideRead{md, mp, std::vector<double>(), median.residual[kernel]};
                    if (kernel == 1 && medianStepOff) {
                        m_spread = kernels.spread[1];
                        m_read = SWideRead{d, p, spreadRings, kernels.residual[1], kernels.outer[1] - kernels.inner[1]};
                    }
                    // (the disc's fit over the sectors' rings narrower than the median's: refined
                    // once more from the median's, as above; a disc of 2.91 px beside a bore 1.3 um
                    // off read 2.25 px, its ring 9 px where 6.8 are drawn, its pits read large)
                    if (kernel == 1 && kernels.valid[1] && kernels.spread[1] < m_spread)
                        discAgain();
                    if (kernels.valid[kernel] && kernels.spread[kernel] < m_spread) {
                        m_spread = kernels.spread[kernel];
                        m_read = SWideRead{d, p, spreadRings, kernels.residual[kernel]};
                    }
                }
            }
        }
        // Beside an off-centre bore the epoxy ring is narrow on one side and wide on the other.
        // Where the wide window reads it under two spreads wide the two steps' blurs overlap, and
        // a wider ring under less blur fits about as well as a narrower, deeper one under more:
        // both readings above then drift over the blur (a Gaussian of 2.8 to 3 px read 3.33 to
        // 3.57, the sectors' median landing in either basin). On the bore's side the ring is
        // twice the spread wide and more, its two steps apart: the median, ring by ring, of the
        // kBoreSideSectors of kMedianSectors nearest the side where the ring is darkest, fitted
        // by two plain steps, reads the blur there. It stands where it too reads the ring two
        // spreads wide or more and the blur narrower, both readings Gaussian. (Under the lens's
        // disc the readings above lay within 0.21 px of the drawn blur on these faces, and the
        // eight sectors' median read some 0.4 px narrow.)
        if (boreSpread && m_wide && !m_disc && ring > 0.0 && ring < 2.0 * m_spread) {
            readMeans();
            std::vector<double> sd, sp;
            MedianOfSectors(means, DarkRingSide(means, kBoreSideSectors), &sd, &sp);
            double sideSpread = 0.0;
            bool sideDisc = false;
            const double over = m_spread;
            SWideKernels side;
            if (FitWideSpread(sd, sp, &sideSpread, &sideDisc, std::vector<double>(), &side, nullptr,
                              [over](double spread, double sideRing) { return sideRing >= 2.0 * spread && spread < over; })) {
                m_spread = sideSpread;
                m_read = SWideRead{sd, sp, std::vector<double>(), side.residual[0]};
            }
        }
        // A centre read again with the rings beside an off-centre bore: under a Gaussian the
        // particles are sized with that reading's blur where it is the narrower (the first read
        // the ring's change as blur, 3.47 px for 2.81 drawn: a pit 1.1 um small), under the
        // lens's disc with the first reading's (there the disc sizes them, and with the narrower
        // blur pits under it read up to 0.55 um larger still). Where the rings differ by so
        // little, the bore's step spread over them can read the blur wider than the first
        // reading did (fibers about 1 um off centre under 2.6 to 2.9 px: 3.10 to 3.47 px where
        // the first read 2.84 to 3.09 and the wide window 2.90 to 3.17): its ring's change is no
        // blur the first took, and with it one of six pits of 5.6 um by zone B's rim read under
        // 5 um. The first reading's blur stands there.
        if (centreSigma > 0.0 && !m_disc)
            m_sigma = std::min(m_sigma, centreSigma);
        // The edge read with the bore's step spread over the sectors' rings, that reading kept
        // whole (rings over kRingSpread, or their harmonic): its one spread for both steps still
        // takes some of the ring's change round the rim for blur (Gaussians of 1.6 to 3 px beside
        // a bore 0.5 to 2 um off read a median 0.3 px and up to 0.6 px wide), where the wide
        // window, read over those rings and the sectors' median, lies within 0.2 px of the drawn
        // blur on most faces. Under a Gaussian the particles are sized with the wide window's
        // spread where that reading reads more than kSpreadOverWide over it: pits by the rim
        // sized with the wider read up to 1 um small (six pits of 5.6 to 5.9 um by zone B's rim
        // read 4.8 to 5.3). (Nearer each other the two lie within their noise, and the wide
        // window read 0.3 px narrow on some faces.) The wide window's spread under kWideFrom too:
        // a reading read over it is one of kWideFrom and more, and the wide window's alone
        // shows the blur there (a Gaussian of 1.68 px beside a bore 2 um off: the reading 2.11
        // px, the wide window 1.76; sized with 2.11, pits of 2.6 to 3.4 um by zone B's outer
        // border read 2.4 to 2.8 um and one beyond it). Under the lens's disc the disc sizes
        // them, as above.
        else if (boreSpread && !spreadRings.empty() && m_wide && !m_disc && m_sigma > m_spread + kSpreadOverWide)
            m_sigma = m_spread;
    } catch (int32_t) {
        m_spread = m_sigma;
        m_disc = false;
        m_wide = false;
        m_read = SWideRead();
    }
}

bool CMeasureEdgeBlur::FitsWithin(double limit) const
{
    // (the narrow window reads from kNarrowInside inside the edge: a step spread by more than a
    // third of that runs beyond it, and its reading says nothing of the blur)
    if (!m_wide || m_disc || !(limit > 0.0) || !(m_spread > limit) || m_spread > kNarrowInside / 3.0 ||
        !(m_sigma > 0.0) || m_sigma > limit - kNarrowBelow || m_read.p.size() < 40)
        return false;
    // (the valley: the ring the reading's fit gives under two of its spreads)
    if (!(m_read.ring > 0.0) || !(m_read.ring < 2.0 * m_spread))
        return false;
    const double held = HeldSpreadResidual(m_read.d, m_read.p, m_read.rings, limit);
    // (the noise's variance a ring: the residual the two steps leave, over what they fit)
    const double variance = m_read.residual / double(m_read.p.size() - 5);
    return variance > 0.0 && held - m_read.residual <= kWithinNoise * variance;
}

bool CMeasureEdgeBlur::WideShape(IImageVPA *image, double gx, double gy, double gr, SWideShape *shape)
{
    *shape = SWideShape();
    if (!image || !(gr > 70.0))
        return false;
    int32_t w = 0, h = 0;
    ImageSize(image, &w, &h);
    CImageVPA<unsigned char> pixels(image, 0);
    std::vector<double> d, p;
    RadialProfile(pixels, w, h, gx, gy, gr, -60.0, 60.0, 1.0, 1, &d, &p, nullptr);
    const size_t ends = 15;
    if (p.size() < 3 * ends)
        return false;
    const double total = SquaresAboutMean(p);
    if (!(total > 0.0))
        return false;
    double inner = 0.0, outer = 0.0;
    for (size_t i = 0; i < ends; ++i)
        inner += p[i], outer += p[p.size() - 1 - i];
    inner /= double(ends), outer /= double(ends);
    // The darkest ring is looked for between the ends. A profile that only falls (or rises) over
    // the window, a frame whose light falls off towards its corners, has its darkest pixels in
    // one end, whose mean lies above them by about half that end's fall: for an even fall 7 %
    // of the step between the ends (7 of the 105 pixels between their middles), over
    // kLeastRingShare. Between the ends such a profile stays at or above the lower end's mean.
    shape->dip = std::min(inner, outer) - *std::min_element(p.begin() + ptrdiff_t(ends), p.end() - ptrdiff_t(ends));
    shape->step = std::fabs(inner - outer);
    shape->unexplained = UnimodalResidual(p.data(), p.size()) / total;
    return true;
}

void CMeasureEdgeBlur::Measure(IImageVPA *image, double gx, double gy, double gr)
{
    // (the rings the last reading's sectors saw; this reading's replace them)
    const std::vector<double> rings = m_rings;
    m_rings.clear();
    m_ringSwing = m_ringSwingShare = 0.0;
    m_circled = false;
    try {
        if (!image || !(gr > 20.0))
            return;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        CImageVPA<unsigned char> pixels(image, 0);
        const double from = -kNarrowInside, to = 20.0, bin = 0.5;
        const int32_t bins = int32_t((to - from) / bin), sectors = kSectors;
        const size_t minimum = size_t(bins) / 2;
        std::vector<double> d, p, means;
        double sigma = 0, e1 = 0, e2 = 0, levels[5] = {};
        SRimModel rim;
        bool haloed = false;
        // (the last reading's sectors read again: their means and the mean profile's steps and
        // levels, about that reading's centre)
        if (m_scaledRing) {
            if (!m_last.valid)
                return;
            gx = m_last.gx, gy = m_last.gy;
            means = m_last.means;
            sigma = m_last.sigma, e1 = m_last.e1, e2 = m_last.e2;
            std::copy(m_last.levels, m_last.levels + 3, levels);
        }
        bool spreadRing = false;
        std::vector<std::pair<double, double>> shares;
        if (!m_scaledRing) {
            m_last.valid = false;
            RadialProfile(pixels, w, h, gx, gy, gr, from, to, bin, sectors, &d, &p, &means, true, m_ringPass.get(), image);
            // A halo along the rim (and a ring on the ferrule), which the two steps alone leave
            // unexplained: the steps and the bands together, the bands' places and widths kept in
            // the sectors as the steps' are.
            // (The steps alone leave a hundredth of the profile's variance unexplained, or less, on
            // every face without a halo; a halo the steps take for a wide blur leaves more, and the
            // bands then explain much of it.)
            double share = 1.0, rimLevels[5];
            if (!m_stepGrid)
                m_stepGrid = std::make_shared<SEdgeStepGrid>();
            const bool plain = FitEdge(d, p, minimum, &sigma, &e1, &e2, levels, false, &share, nullptr, m_stepGrid.get());
            m_plainFit = plain;
            if (!m_plainOnly && (!plain || share > kPlainShare) && FitRimEdge(d, p, minimum, &rim, rimLevels)) {
                const double total = SquaresAboutMean(p);
                haloed = !plain || rim.Fit(d, p, rimLevels) < 0.5 * share * total;
            }
            if (haloed)
                sigma = rim.theta[0], e1 = rim.theta[1], e2 = rim.theta[2];
            else if (!plain)
                return;
            m_haloed = haloed;
            m_share = haloed ? 1.0 : share;
            // the bore's step spread over the rings the last reading's sectors saw
            spreadRing = m_spreadRing && !haloed && e2 - e1 > 1.0 && !rings.empty();
            // (the rings on a grid of a twentieth of a pixel)
            shares = RingShares(spreadRing ? rings : std::vector<double>(), 0.05);
            // The spread bore's steps are refined from the mean profile's plain fit. Where that
            // fit reads the ring narrower than its blur (a thin epoxy beside an off-centre bore
            // under a Gaussian of 2.2 to 2.75 px: the ring 2.2 px for 4.5, the blur 2.7 for 2.2)
            // the ring's level it asks with the bore's step spread over the rings lies below the
            // profile's darkest ring, and no move from there finds levels within the profile: the
            // reading saw no edge and the centre stayed 1.5 px towards the bore. The spread
            // steps are then fitted from the coarse grid's starts, as a first reading's are.
            if (spreadRing && !FitEdge(d, p, minimum, &sigma, &e1, &e2, levels, true, &m_share, &shares) &&
                !FitEdge(d, p, minimum, &sigma, &e1, &e2, levels, false, &m_share, &shares, m_stepGrid.get()))
                return;
            if (!haloed && !spreadRing) {
                m_last.valid = true;
                m_last.gx = gx, m_last.gy = gy;
                m_last.means = means;
                m_last.sigma = sigma, m_last.e1 = e1, m_last.e2 = e2;
                std::copy(levels, levels + 3, m_last.levels);
            }
        }
        std::vector<double> ringOf(static_cast<size_t>(sectors), std::nan(""));
        const bool scaledRing = m_scaledRing && !haloed && !spreadRing && e2 - e1 > 1.0;
        // The edge in each sector: the profile's two steps moved along the radius, their spread
        // and distance kept, the sector's levels its own (a ramp lights the sectors apart).
        // The steps are read from tables on a tenth-pixel grid: the bins lie half a pixel apart.
        const double grid = 0.1, reach = m_reach;
        const int32_t shifts = int32_t(2 * reach / grid) + 1, perBin = int32_t(bin / grid + 0.5);
        const int32_t table = (bins - 1) * perBin + shifts;
        std::vector<double> t1(static_cast<size_t>(table)), t2(t1.size()), t3(haloed ? t1.size() : 0),
            t4(haloed && rim.bands > 1 ? t1.size() : 0);
        // entry j holds the step at the distance from + bin / 2 + (j - (shifts - 1)) * grid + reach
        for (int32_t j = 0; j < table; ++j) {
            const double x = from + 0.5 * bin + (j - (shifts - 1)) * grid + reach;
            t1[size_t(j)] = Step(x, e1, sigma);
            t2[size_t(j)] = Step(x, e2, sigma);
            if (!t3.empty())
                t3[size_t(j)] = InnerBand(x, e1, sigma, rim.theta[3], rim.theta[4]);
            if (!t4.empty())
                t4[size_t(j)] = OuterBand(x, e2, sigma, rim.theta[5], rim.theta[6]);
        }
        // A sector that holds every bin reads, at a shift, the entries i * perBin + q of its bins
        // i: its bases are read from the tables by phase, not copied out.
        const CPhasedTable p1(t1, perBin), p2(t2, perBin), p3(t3, perBin), p4(t4, perBin);
        std::vector<double> radius(static_cast<size_t>(sectors), std::nan(""));
        // (the spread bore's resolved sectors' edges read with levels of their own, and every
        // sector's least grey between the steps with their quartile, read at the first sector)
        std::vector<double> radiusOwn, lows;
        double lowsQuartile = -1e300;
        std::vector<double> sd, sp, s1, s2, s3, s4;
        std::vector<int32_t> index;
        // With the rim's bands, the bases' own normal sums (all but the profile's column) of each
        // pair of shifts tried, for the sectors that hold every bin: such sectors read the same
        // table entries at the same shifts, so the sums are the same values; only the sums with
        // the sector's profile are made for each.
        const int32_t count = 2 + rim.bands;
        std::vector<int32_t> crossSlot(haloed ? size_t(shifts) * size_t(shifts) : 0, -1);
        std::vector<std::array<double, 15>> crossSums;
        // With the levels scaled, likewise each pair of shifts' combined step over the sectors that
        // hold every bin, with its sum and its squares' sum: made at the pair's first sector.
        const bool scaled = !haloed && (spreadRing || scaledRing);
        std::vector<int32_t> scaledSlot(scaled ? size_t(shifts) * size_t(shifts) : 0, -1);
        std::vector<double> scaledSteps;
        std::vector<std::array<double, 2>> scaledSums;
        // The coarse grids' pairs are tried by every sector that holds every bin: their combined
        // steps' products with all those sectors' profiles are made at once, at the pair's first
        // trial on a grid, the sectors' profiles side by side (each lane the sum the sector's own
        // fit makes, the same additions in the same order).
        std::vector<int32_t> laneOf(scaled ? size_t(sectors) : 0, -1);
        size_t lanes = 0;
        std::vector<double> laneProfiles;
        for (int32_t k = 0; k < sectors && scaled; ++k) {
            bool every = true;
            for (int32_t i = 0; i < bins && every; ++i) {
                const double v = means[size_t(k) * size_t(bins) + size_t(i)];
                every = v == v;
            }
            if (every)
                laneOf[size_t(k)] = int32_t(lanes++);
        }
        lanes = lanes > 0 ? kLanes : 0;
        if (scaled && lanes > 0) {
            laneProfiles.assign(size_t(bins) * lanes, 0.0);
            for (int32_t k = 0; k < sectors; ++k)
                if (laneOf[size_t(k)] >= 0)
                    for (int32_t i = 0; i < bins; ++i)
                        laneProfiles[size_t(i) * lanes + size_t(laneOf[size_t(k)])] = means[size_t(k) * size_t(bins) + size_t(i)];
        }
        // (per slot: the products of every lane, and whether they were made)
        std::vector<double> laneSums;
        std::vector<unsigned char> laneSumsMade;
        // And with the two steps' own levels, each pair of shifts' sums of the steps, of their
        // squares and of their products (only the sums with the profile are the sector's own).
        const bool plainLevels = !haloed && !scaled;
        std::vector<int32_t> plainSlot(plainLevels ? size_t(shifts) * size_t(shifts) : 0, -1);
        std::vector<std::array<double, 5>> plainSums;
        for (int32_t k = 0; k < sectors; ++k) {
            sd.clear();
            sp.clear();
            index.clear();
            for (int32_t i = 0; i < bins; ++i) {
                const double v = means[size_t(k) * size_t(bins) + size_t(i)];
                if (v == v) {
                    sd.push_back(from + (i + 0.5) * bin);
                    sp.push_back(v);
                    index.push_back(i);
                }
            }
            if (sd.size() < minimum)
                continue;
            const SProfile profile(sp);
            double squares = 0.0;
            if (scaled)
                for (double v : sp)
                    squares += v * v;
            s1.resize(sd.size());
            s2.resize(sd.size());
            s3.resize(t3.empty() ? 0 : sd.size());
            s4.resize(t4.empty() ? 0 : sd.size());
            double bestError = 1e300, l[5];
            int32_t bestM = 0, bestOuter = 0;
            // the glass's step at d - shift, shift = -reach + m * grid, the bore's step `outer`
            // grid steps further out or in (the fiber lies off centre in its bore: the ring is
            // wider on one side): every fifth shift, then each one around the best
            auto tryShift = [&](int32_t m, int32_t outer, bool grid = false) {
                const int32_t m2 = m + outer;
                if (m2 < 0 || m2 >= shifts)
                    return;
                const double *bases[4] = {s1.data(), s2.data(), s3.data(), s4.data()};
                if (sd.size() == size_t(bins)) {
                    const int32_t q = shifts - 1 - m, q2 = shifts - 1 - m2;
                    bases[0] = p1.At(q), bases[1] = p2.At(q2), bases[2] = p3.At(q), bases[3] = p4.At(q2);
                } else {
                    for (size_t i = 0; i < sd.size(); ++i) {
                        const size_t j = size_t(index[i] * perBin + (shifts - 1 - m));
                        const size_t j2 = size_t(index[i] * perBin + (shifts - 1 - m2));
                        s1[i] = t1[j];
                        s2[i] = t2[j2];
                        if (!t3.empty())
                            s3[i] = t3[j];
                        if (!t4.empty())
                            s4[i] = t4[j2];
                    }
                }
                double r = 0.0;
                if (haloed && sd.size() == size_t(bins)) {
                    double sums[7][8];
                    int32_t &slot = crossSlot[size_t(m) * size_t(shifts) + size_t(m2)];
                    if (slot < 0) {
                        BandSums(profile, bases, count, sums);
                        std::array<double, 15> kept{};
                        size_t at = 0;
                        for (int a = 0; a <= count; ++a)
                            for (int b = a; b <= count; ++b)
                                kept[at++] = sums[a][b];
                        slot = int32_t(crossSums.size());
                        crossSums.push_back(kept);
                    } else {
                        const std::array<double, 15> &kept = crossSums[size_t(slot)];
                        size_t at = 0;
                        for (int a = 0; a <= count; ++a)
                            for (int b = a; b <= count; ++b)
                                sums[a][b] = kept[at++];
                        BandProfileSums(profile, bases, count, sums);
                    }
                    r = SolveBands(profile, bases, count, sums, l, bestError);
                } else if (scaled && sd.size() == size_t(bins)) {
                    int32_t &slot = scaledSlot[size_t(m) * size_t(shifts) + size_t(m2)];
                    if (slot < 0) {
                        slot = int32_t(scaledSums.size());
                        double su = 0.0, suu = 0.0;
                        for (size_t i = 0; i < size_t(bins); ++i) {
                            const double u = (levels[1] - levels[0]) * bases[0][i] + (levels[2] - levels[1]) * bases[1][i];
                            scaledSteps.push_back(u);
                            su += u;
                            suu += u * u;
                        }
                        scaledSums.push_back({su, suu});
                        laneSumsMade.push_back(0);
                    }
                    const double *u = scaledSteps.data() + size_t(slot) * size_t(bins);
                    const int32_t lane = laneOf[size_t(k)];
                    if (grid && lane >= 0 && !laneSumsMade[size_t(slot)]) {
                        laneSums.resize(laneSumsMade.size() * lanes);
                        LaneProducts(u, size_t(bins), laneProfiles.data(), laneSums.data() + size_t(slot) * lanes);
                        laneSumsMade[size_t(slot)] = 1;
                    }
                    if (lane >= 0 && laneSumsMade[size_t(slot)])
                        r = FitScaledLevels(profile, u, scaledSums[size_t(slot)][0], scaledSums[size_t(slot)][1],
                                            laneSums[size_t(slot) * lanes + size_t(lane)], squares, bestError);
                    else
                        r = FitScaledLevels(profile, u, scaledSums[size_t(slot)][0], scaledSums[size_t(slot)][1], squares, bestError);
                } else if (plainLevels && sd.size() == size_t(bins)) {
                    int32_t &slot = plainSlot[size_t(m) * size_t(shifts) + size_t(m2)];
                    if (slot < 0) {
                        slot = int32_t(plainSums.size());
                        std::array<double, 5> kept{};
                        for (size_t i = 0; i < size_t(bins); ++i) {
                            kept[0] += bases[0][i];
                            kept[1] += bases[0][i] * bases[0][i];
                            kept[2] += bases[1][i];
                            kept[3] += bases[1][i] * bases[1][i];
                            kept[4] += bases[0][i] * bases[1][i];
                        }
                        plainSums.push_back(kept);
                    }
                    const std::array<double, 5> &kept = plainSums[size_t(slot)];
                    SBaseSums a, b;
                    a.sum = kept[0], a.squares = kept[1], b.sum = kept[2], b.squares = kept[3];
                    for (size_t i = 0; i < size_t(bins); ++i) {
                        a.profile += bases[0][i] * sp[i];
                        b.profile += bases[1][i] * sp[i];
                    }
                    r = SolveLevels(profile, bases[0], a, bases[1], b, kept[4], l, bestError);
                } else {
                    r = haloed       ? FitBandLevels(profile, bases, count, l, nullptr, bestError)
                        : (spreadRing || scaledRing) ? FitScaledLevels(profile, bases[0], bases[1], levels, bestError)
                                     : FitLevels(profile, bases[0], bases[1], l, nullptr, bestError);
                }
                if (r < bestError)
                    bestError = r, bestM = m, bestOuter = outer;
            };
            // With the bore's step read spread round the rim (a fiber off centre in its bore) the
            // two steps are moved together over a coarse grid of both, then each one beside the
            // best: where the ring is much narrower than its mean the glass's step read with a
            // ring of the mean's width first lay more than the pixel the search below moves it
            // from where it is, and the centre followed.
            if (spreadRing) {
                const int32_t room = int32_t((e2 - e1 - kThinnestRing) / grid), wide = int32_t(kBoreSlack / grid);
                for (int32_t m = 0; m < shifts; m += 5)
                    for (int32_t outer = -std::min(room, wide); outer <= wide; outer += 5)
                        tryShift(m, outer, true);
                const int32_t glassCoarse = bestM, outerCoarse = bestOuter;
                for (int32_t m = std::max(0, glassCoarse - 4); m <= std::min(shifts - 1, glassCoarse + 4); ++m)
                    for (int32_t outer = std::max(-room, outerCoarse - 4); outer <= std::min(wide, outerCoarse + 4); ++outer)
                        if (m != glassCoarse || outer != outerCoarse)
                            tryShift(m, outer);
            }
            // The spread bore's sector whose ring is resolved, read again with levels of its own
            // (kOwnRingDark): both steps over a coarse grid about the shared levels' best, then
            // each shift beside the best; kept where its glass's step moved in and the bore's out.
            if (spreadRing && sd.size() == size_t(bins) && bestError < 1e299) {
                if (lows.empty()) {
                    std::vector<double> sorted;
                    for (int32_t q = 0; q < sectors; ++q) {
                        double low = 1e300;
                        bool every = true;
                        for (int32_t i = 0; i < bins && every; ++i) {
                            const double x = from + (i + 0.5) * bin, v = means[size_t(q) * size_t(bins) + size_t(i)];
                            every = v == v;
                            if (every && x >= e1 - 1.0 && x <= e2 + kBoreSlack)
                                low = std::min(low, v);
                        }
                        lows.push_back(every ? low : 1e300);
                        if (every && low < 1e299)
                            sorted.push_back(low);
                    }
                    if (sorted.size() >= size_t(kCircleSectors)) {
                        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 4, sorted.end());
                        lowsQuartile = sorted[sorted.size() / 4];
                    }
                }
                const double low = lows[size_t(k)];
                if (low <= lowsQuartile + kOwnRingDark && low < levels[0] - kOwnRingDepth) {
                    const int32_t room = int32_t((e2 - e1 - kThinnestRing) / grid), wide = int32_t(kBoreSlack / grid);
                    double own = 1e300, l[3];
                    const int32_t m0 = bestM, o0 = bestOuter;
                    int32_t ownM = m0, ownOuter = o0;
                    auto tryOwn = [&](int32_t m, int32_t outer) {
                        const int32_t m2 = m + outer;
                        if (m < 0 || m >= shifts || m2 < 0 || m2 >= shifts || outer < -room || outer > wide)
                            return;
                        const double r = FitLevels(profile, p1.At(shifts - 1 - m), p2.At(shifts - 1 - m2), l, nullptr, own);
                        if (r < own)
                            own = r, ownM = m, ownOuter = outer;
                    };
                    for (int32_t m = m0 - 20; m <= m0 + 20; m += 4)
                        for (int32_t outer = o0 - 20; outer <= o0 + 40; outer += 4)
                            tryOwn(m, outer);
                    const int32_t m1 = ownM, o1 = ownOuter;
                    for (int32_t m = m1 - 3; m <= m1 + 3; ++m)
                        for (int32_t outer = o1 - 3; outer <= o1 + 3; ++outer)
                            tryOwn(m, outer);
                    const double ownShift = -reach + ownM * grid;
                    if (own < 1e299 && ownM < m0 && ownOuter > o0 && std::fabs(ownShift) < reach - grid) {
                        if (radiusOwn.empty())
                            radiusOwn.assign(size_t(sectors), std::nan(""));
                        radiusOwn[size_t(k)] = gr + e1 + ownShift;
                    }
                }
            }
            for (int32_t m = 0; m < shifts && !spreadRing; m += 5)
                tryShift(m, 0, true);
            const int32_t coarse = bestM;
            for (int32_t m = std::max(0, coarse - 4); m <= std::min(shifts - 1, coarse + 4) && !spreadRing; ++m)
                if (m != coarse)
                    tryShift(m, 0);
            // Where there is a ring between the two steps, its outer step is moved on its own
            // (never inside the glass's): kept with the glass's, it drew the glass's edge towards the bore's on the
            // side where the ring is narrow, and the centre followed the bore. The glass's step
            // is then read again with the bore's where it fits best.
            if (e2 - e1 > 1.0 && !spreadRing) {
                const int32_t room = int32_t((e2 - e1 - kThinnestRing) / grid), wide = int32_t(kBoreSlack / grid);
                const int32_t glass = bestM;
                for (int32_t outer = -std::min(room, wide); outer <= wide; outer += 5)
                    tryShift(glass, outer);
                const int32_t outerCoarse = bestOuter;
                for (int32_t outer = outerCoarse - 4; outer <= outerCoarse + 4; ++outer)
                    if (outer >= -room && outer != outerCoarse)
                        tryShift(glass, outer);
                // (every other shift over a pixel either side, then each one beside the best)
                const int32_t outerBest = bestOuter, glassFirst = bestM, bore = outerBest + glassFirst;
                auto glassAt = [&](int32_t m) {
                    if (m >= 0 && m < shifts && m != glassFirst && bore - m >= -room)
                        tryShift(m, bore - m);
                };
                for (int32_t m = glassFirst - 10; m <= glassFirst + 10; m += 2)
                    glassAt(m);
                const int32_t glassCoarse = bestM;
                glassAt(glassCoarse - 1);
                glassAt(glassCoarse + 1);
            }
            const double bestShift = -reach + bestM * grid;
            if (std::fabs(bestShift) < reach - grid) {
                radius[size_t(k)] = gr + e1 + bestShift;
                // (a halo's rim model places its bands with the steps: no ring of its own read)
                if (e2 - e1 > 1.0 && !haloed)
                    ringOf[size_t(k)] = bestOuter * grid;
            }
        }
        // The circle through the sectors' edges (radius and centre offset by least squares, the
        // sectors furthest off it left out), when enough of them saw the edge.
        std::vector<int32_t> used;
        for (int32_t k = 0; k < sectors; ++k)
            if (radius[size_t(k)] == radius[size_t(k)])
                used.push_back(k);
        m_sectorsSeen = m_sectorsKept = int32_t(used.size());
        // One pass of the circle's least squares through the given edges of the sectors in use (x:
        // radius and centre offset); the sectors more than twice the median distance off it (a
        // chip, a particle on the rim) are then left out of the next pass. False where the fit has
        // no solution.
        const auto circlePass = [sectors](const std::vector<double> &edges, std::vector<int32_t> &use, double x[3]) {
            double m[3][3] = {}, v[3] = {};
            for (int32_t k : use) {
                const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                const double f[3] = {1.0, std::cos(a), std::sin(a)};
                for (int r = 0; r < 3; ++r) {
                    v[r] += f[r] * edges[size_t(k)];
                    for (int c = 0; c < 3; ++c)
                        m[r][c] += f[r] * f[c];
                }
            }
            if (!SolveCramer3(m, v, 1e-9, x))
                return false;
            std::vector<double> off;
            for (int32_t k : use) {
                const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                off.push_back(std::fabs(edges[size_t(k)] - (x[0] + x[1] * std::cos(a) + x[2] * std::sin(a))));
            }
            std::vector<double> sorted = off;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            const double limit = std::max(0.5, 2.0 * sorted[sorted.size() / 2]);
            std::vector<int32_t> kept;
            for (size_t i = 0; i < use.size(); ++i)
                if (off[i] <= limit)
                    kept.push_back(use[i]);
            use.swap(kept);
            return true;
        };
        double dx = 0, dy = 0;
        bool moved = false;
        for (int pass = 0; pass < 2 && used.size() >= size_t(2 * sectors / 3); ++pass) {
            double x[3];
            if (!circlePass(radius, used, x))
                break;
            dx = x[1], dy = x[2];
            moved = true;
        }
        // The same circle through the sectors' edges with the resolved ones read with their own
        // levels (a reading again of the sectors alone leaves the last one's as they were).
        double ownDx = 0.0, ownDy = 0.0;
        bool ownMoved = false;
        if (!m_scaledRing)
            m_ownValid = false;
        if (!radiusOwn.empty()) {
            std::vector<int32_t> ownUsed;
            std::vector<double> edges = radius;
            for (int32_t k = 0; k < sectors; ++k)
                if (radius[size_t(k)] == radius[size_t(k)]) {
                    ownUsed.push_back(k);
                    if (radiusOwn[size_t(k)] == radiusOwn[size_t(k)])
                        edges[size_t(k)] = radiusOwn[size_t(k)];
                }
            for (int pass = 0; pass < 2 && ownUsed.size() >= size_t(2 * sectors / 3); ++pass) {
                double x[3];
                if (!circlePass(edges, ownUsed, x)) {
                    ownMoved = false;
                    break;
                }
                ownDx = x[1], ownDy = x[2];
                ownMoved = true;
            }
        }
        // The edge out of round (an elliptic cladding): the second harmonic of the angle through
        // the kept sectors' edges about the circle's fit (radius, centre offset and the harmonic
        // by least squares, elimination with partial pivoting).
        if (used.size() >= size_t(2 * sectors / 3)) {
            double m[5][6] = {};
            for (int32_t k : used) {
                const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                const double f[5] = {1.0, std::cos(a), std::sin(a), std::cos(2.0 * a), std::sin(2.0 * a)};
                for (int r = 0; r < 5; ++r) {
                    m[r][5] += f[r] * radius[size_t(k)];
                    for (int c = 0; c < 5; ++c)
                        m[r][c] += f[r] * f[c];
                }
            }
            bool solved = true;
            for (int c = 0; c < 5 && solved; ++c) {
                int p = c;
                for (int r = c + 1; r < 5; ++r)
                    if (std::fabs(m[r][c]) > std::fabs(m[p][c]))
                        p = r;
                if (!(std::fabs(m[p][c]) > 1e-9)) {
                    solved = false;
                    break;
                }
                for (int k = 0; k < 6; ++k)
                    std::swap(m[c][k], m[p][k]);
                for (int r = 0; r < 5; ++r) {
                    if (r == c)
                        continue;
                    const double q = m[r][c] / m[c][c];
                    for (int k = c; k < 6; ++k)
                        m[r][k] -= q * m[c][k];
                }
            }
            if (solved) {
                const double c2 = m[3][5] / m[3][3], s2 = m[4][5] / m[4][4];
                // (under a halo, whose flanks fall by tens of levels a pixel, less will do: the
                // rim's rings about a circle would cross the flank by the oval)
                const double least = haloed ? kLeastHaloOval : kLeastOval;
                // The oval is this reading's: where it fits none, none is left from a reading
                // before it (about a centre pixels off a round rim the first reading's sectors
                // read a harmonic of 4 px; the readings after it about the glass's own centre
                // read under 0.4, and the 4 px stood: the rim was levelled and its arcs dropped
                // along an oval the rim does not have, a dark arc was left along the edge and a
                // pit by the rim joined it, one chip 34 um along the rim in zone B).
                const bool oval = std::hypot(c2, s2) >= least && std::hypot(c2, s2) <= kMostOval;
                m_ovalCos = oval ? c2 : 0.0;
                m_ovalSin = oval ? s2 : 0.0;
            }
        }
        m_sectorsKept = int32_t(used.size());
        // the kept sectors' rings about their mean
        {
            double sum = 0.0;
            size_t count = 0;
            for (int32_t k : used)
                if (ringOf[size_t(k)] == ringOf[size_t(k)])
                    sum += ringOf[size_t(k)], ++count;
            if (count >= size_t(2 * sectors / 3)) {
                // (and their first harmonic with the angle, by least squares)
                double cc = 0.0, ss = 0.0, cs = 0.0, rc = 0.0, rs = 0.0, rr = 0.0;
                for (int32_t k : used)
                    if (ringOf[size_t(k)] == ringOf[size_t(k)]) {
                        const double ring = ringOf[size_t(k)] - sum / count;
                        const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                        const double c = std::cos(a), sn = std::sin(a);
                        m_rings.push_back(ring);
                        cc += c * c, ss += sn * sn, cs += c * sn;
                        rc += ring * c, rs += ring * sn, rr += ring * ring;
                    }
                const double det = cc * ss - cs * cs;
                if (det > 1e-9 && rr > 0.0) {
                    const double hc = (rc * ss - rs * cs) / det, hs = (rs * cc - rc * cs) / det;
                    m_ringSwing = std::hypot(hc, hs);
                    m_ringSwingShare = (hc * rc + hs * rs) / rr;
                }
            }
        }
        m_seen = true;
        // (the sectors read again give their rings alone)
        if (m_scaledRing)
            return;
        if (moved && std::hypot(dx, dy) <= std::max(kMaximumShift, m_reach)) {
            m_circled = true;
            m_x = gx + dx;
            m_y = gy + dy;
            m_ownValid = ownMoved && std::hypot(ownDx, ownDy) <= std::max(kMaximumShift, m_reach);
            m_ownX = gx + ownDx, m_ownY = gy + ownDy;
            m_ownFromX = m_x, m_ownFromY = m_y;
            // a centre more than half a pixel off spread the profile: the blur is read again
            if (std::hypot(dx, dy) > 0.5) {
                // (in sectors, for the reading about this centre that mostly follows: the same
                // mean profile)
                RadialProfile(pixels, w, h, m_x, m_y, gr, from, to, bin, sectors, &d, &p, nullptr, true, m_ringPass.get(), image);
                if (haloed) {
                    if (!FitRimEdge(d, p, minimum, &rim, levels, true))
                        return;
                    sigma = rim.theta[0], e1 = rim.theta[1], e2 = rim.theta[2];
                } else if (!FitEdge(d, p, minimum, &sigma, &e1, &e2, levels, true, &m_share, spreadRing ? &shares : nullptr)) {
                    return;
                }
            }
        }
        m_sigma = sigma;
        m_edge = gr + e1;
        m_boreEdge = haloed ? 0.0 : gr + e2;
    } catch (int32_t) {
        m_sigma = 0.0;
        m_x = gx;
        m_y = gy;
    }
}
