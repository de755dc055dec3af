#include "endface/edgeblur.h"
#include "endface/ringpixels.h"

#include "image/imagemath.h"
#include "image/imagevpa.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace inspect;

namespace {

double Step(double d, double edge, double sigma)
{
    return 0.5 * std::erfc(-(d - edge) / (sigma * 1.4142135623730951));
}

// The least squares of levels (a, b, c) for the profile against 1, step 1, step 2; the residual
// sum of squares, or a huge value when the system is singular.
// The levels may lie beyond the profile's range by this many times the range: a ring narrower
// than its blur shows only part of its depth, but two edges closer than their blur also fit a
// narrow ring by huge opposite steps, which says nothing of the blur.
constexpr double kLevelReach = 1.5;

double FitLevels(const std::vector<double> &d, const std::vector<double> &p, const std::vector<double> &weight,
                 const double *s1, const double *s2, double *levels, std::vector<double> *residuals = nullptr)
{
    double m[3][3] = {}, v[3] = {};
    const size_t n = d.size();
    for (size_t i = 0; i < n; ++i) {
        const double f[3] = {1.0, s1[i], s2[i]};
        for (int r = 0; r < 3; ++r) {
            v[r] += weight[i] * f[r] * p[i];
            for (int c = 0; c < 3; ++c)
                m[r][c] += weight[i] * f[r] * f[c];
        }
    }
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
    double residual = 0.0;
    if (residuals)
        residuals->resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double e = p[i] - (x[0] + x[1] * s1[i] + x[2] * s2[i]);
        residual += weight[i] * e * e;
        if (residuals)
            (*residuals)[i] = e;
    }
    levels[0] = x[0];
    levels[1] = x[0] + x[1];
    levels[2] = x[0] + x[1] + x[2];
    const auto range = std::minmax_element(p.begin(), p.end());
    const double spread = *range.second - *range.first;
    for (int k = 0; k < 3; ++k)
        if (levels[k] < *range.first - kLevelReach * spread || levels[k] > *range.second + kLevelReach * spread)
            return 1e300;
    return residual;
}

double FitLevels(const std::vector<double> &d, const std::vector<double> &p, const std::vector<double> &weight,
                 double e1, double e2, double sigma, double *levels, std::vector<double> *residuals = nullptr)
{
    std::vector<double> s1(d.size()), s2(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        s1[i] = Step(d[i], e1, sigma);
        s2[i] = Step(d[i], e2, sigma);
    }
    return FitLevels(d, p, weight, s1.data(), s2.data(), levels, residuals);
}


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

// The radial profile of the ring from `from` to `to` pixels about the circle (cx, cy, gr), in
// half-pixel rings: the mean of each ring's middle 60 % (a particle on the rim does not count);
// with `sectors` above 1 also the plain mean of each ring in each of that many equal sectors of
// angle (sector-major, NaN where a sector's ring holds no pixel).
void RadialProfile(const CImageVPA<unsigned char> &pixels, int32_t w, int32_t h, double cx, double cy, double gr,
                   double from, double to, double bin, int32_t sectors, std::vector<double> *d, std::vector<double> *p,
                   std::vector<double> *sectorMeans)
{
    const int32_t bins = int32_t((to - from) / bin);
    std::vector<std::array<int32_t, 256>> rings(static_cast<size_t>(bins));
    for (auto &ring : rings)
        ring.fill(0);
    std::vector<double> sums(size_t(std::max(sectors, 1)) * size_t(bins), 0.0), counts(sums.size(), 0.0);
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
        }
    });
    d->clear();
    p->clear();
    for (int32_t i = 0; i < bins; ++i) {
        const std::array<int32_t, 256> &ring = rings[size_t(i)];
        int64_t n = 0;
        for (int32_t c : ring)
            n += c;
        if (n < 20)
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
    }
}

// The two blurred steps fitted to a profile: spread, the edges (pixels from the circle) and the
// three levels; false when the profile shows no such edge. With `known`, the search starts from
// the spread and edges given instead of a coarse grid.
bool FitEdge(const std::vector<double> &d, const std::vector<double> &p, size_t minimum, double *sigmaOut,
             double *edge1, double *edge2, double *levelsOut, bool known = false)
{
    const std::vector<double> weight(d.size(), 1.0);
    if (d.size() < minimum)
        return false;
    double mean = 0.0, total = 0.0;
    for (double v : p)
        mean += v;
    mean /= double(p.size());
    for (double v : p)
        total += (v - mean) * (v - mean);
    // The edges on a grid of whole pixels at four spreads (or the start given), then
    // Levenberg-Marquardt from the best.
    double best = 1e300, bs = 1.5, b1 = 0, b2 = 0, levels[3] = {};
    if (known) {
        bs = *sigmaOut, b1 = *edge1, b2 = *edge2;
    } else {
        // the steps on the coarse grid, made once
        const int32_t edges = 29; // -6 ... 22 by 1
        std::vector<double> steps(size_t(edges) * d.size());
        double l[3];
        for (double sigma : {0.8, 1.5, 2.5, 3.5}) {
            for (int32_t k = 0; k < edges; ++k)
                for (size_t i = 0; i < d.size(); ++i)
                    steps[size_t(k) * d.size() + i] = Step(d[i], -6.0 + k, sigma);
            for (int32_t k1 = 0; k1 <= 12; ++k1)
                for (int32_t k2 = k1; k2 <= k1 + 16; ++k2) {
                    const double r = FitLevels(d, p, weight, &steps[size_t(k1) * d.size()], &steps[size_t(k2) * d.size()], l);
                    if (r < best) {
                        best = r, bs = sigma, b1 = -6.0 + k1, b2 = -6.0 + k2;
                        std::copy(l, l + 3, levels);
                    }
                }
        }
    }
    // Then Levenberg-Marquardt on spread and edges, the levels solved for at each step.
    double theta[3] = {bs, b1, b2}, lambda = 1e-3;
    std::vector<double> r0, rk;
    auto clampTheta = [](double *t) {
        t[0] = std::min(std::max(t[0], 0.25), 8.0);
        t[2] = std::max(t[2], t[1]);
    };
    double l[3];
    double current = FitLevels(d, p, weight, theta[1], theta[2], theta[0], l, &r0);
    bool converged = false;
    for (int iteration = 0; iteration < 30; ++iteration) {
        std::vector<std::vector<double>> columns(3);
        for (int k = 0; k < 3; ++k) {
            double t[3] = {theta[0], theta[1], theta[2]};
            const double hstep = 1e-3;
            t[k] += hstep;
            FitLevels(d, p, weight, t[1], std::max(t[1], t[2]), t[0], l, &rk);
            columns[size_t(k)].resize(r0.size());
            for (size_t i = 0; i < r0.size(); ++i)
                columns[size_t(k)][i] = (rk[i] - r0[i]) / hstep;
        }
        double A[3][3] = {}, g[3] = {};
        for (int a = 0; a < 3; ++a) {
            for (size_t i = 0; i < r0.size(); ++i)
                g[a] += columns[size_t(a)][i] * r0[i];
            for (int b = 0; b < 3; ++b)
                for (size_t i = 0; i < r0.size(); ++i)
                    A[a][b] += columns[size_t(a)][i] * columns[size_t(b)][i];
        }
        bool improved = false;
        for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
            double M[3][3], v[3];
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b)
                    M[a][b] = A[a][b] + (a == b ? lambda * (A[a][a] + 1e-9) : 0.0);
                v[a] = -g[a];
            }
            double step[3];
            if (!SolveCramer3(M, v, 1e-300, step)) {
                lambda *= 10;
                continue;
            }
            double t[3] = {theta[0] + step[0], theta[1] + step[1], theta[2] + step[2]};
            clampTheta(t);
            const double trial = FitLevels(d, p, weight, t[1], t[2], t[0], l, &rk);
            if (trial < current) {
                std::copy(t, t + 3, theta);
                r0 = rk;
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
    best = FitLevels(d, p, weight, theta[1], theta[2], theta[0], levels);
    bs = theta[0], b1 = theta[1], b2 = theta[2];
    // A fit that leaves much of the profile unexplained, or steps too small to read a spread
    // from, says nothing of the blur.
    const double first = std::fabs(levels[1] - levels[0]), whole = std::fabs(levels[2] - levels[0]);
    const bool tight = b2 - b1 < bs;
    const double step = tight ? whole : std::max(first, std::fabs(levels[2] - levels[1]));
    if (!(total > 0.0) || best > 0.05 * total || step < CMeasureEdgeBlur::kMinimumStep)
        return false;
    *sigmaOut = bs;
    *edge1 = b1;
    *edge2 = b2;
    std::copy(levels, levels + 3, levelsOut);
    return true;
}

} // namespace

CMeasureEdgeBlur::CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr)
{
    m_x = gx;
    m_y = gy;
    try {
        if (!image || !(gr > 20.0))
            return;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        CImageVPA<unsigned char> pixels(image, 0);
        const double from = -15.0, to = 20.0, bin = 0.5;
        const int32_t bins = int32_t((to - from) / bin), sectors = 24;
        const size_t minimum = size_t(bins) / 2;
        std::vector<double> d, p, means;
        double sigma = 0, e1 = 0, e2 = 0, levels[3] = {};
        RadialProfile(pixels, w, h, gx, gy, gr, from, to, bin, sectors, &d, &p, &means);
        if (!FitEdge(d, p, minimum, &sigma, &e1, &e2, levels))
            return;
        // The edge in each sector: the profile's two steps moved along the radius, their spread
        // and distance kept, the sector's levels its own (a ramp lights the sectors apart).
        // The steps are read from tables on a tenth-pixel grid: the bins lie half a pixel apart.
        const double grid = 0.1, reach = 6.0;
        const int32_t shifts = int32_t(2 * reach / grid) + 1, perBin = int32_t(bin / grid + 0.5);
        const int32_t table = (bins - 1) * perBin + shifts;
        std::vector<double> t1(static_cast<size_t>(table)), t2(t1.size());
        // entry j holds the step at the distance from + bin / 2 + (j - (shifts - 1)) * grid + reach
        for (int32_t j = 0; j < table; ++j) {
            const double x = from + 0.5 * bin + (j - (shifts - 1)) * grid + reach;
            t1[size_t(j)] = Step(x, e1, sigma);
            t2[size_t(j)] = Step(x, e2, sigma);
        }
        std::vector<double> radius(static_cast<size_t>(sectors), std::nan(""));
        std::vector<double> sd, sp, s1, s2;
        std::vector<int32_t> index;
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
            const std::vector<double> weight(sd.size(), 1.0);
            s1.resize(sd.size());
            s2.resize(sd.size());
            double bestError = 1e300, l[3];
            int32_t bestM = 0;
            // the step at d - shift, shift = -reach + m * grid: every fifth shift, then each one
            // around the best
            auto tryShift = [&](int32_t m) {
                for (size_t i = 0; i < sd.size(); ++i) {
                    const size_t j = size_t(index[i] * perBin + (shifts - 1 - m));
                    s1[i] = t1[j];
                    s2[i] = t2[j];
                }
                const double r = FitLevels(sd, sp, weight, s1.data(), s2.data(), l);
                if (r < bestError)
                    bestError = r, bestM = m;
            };
            for (int32_t m = 0; m < shifts; m += 5)
                tryShift(m);
            const int32_t coarse = bestM;
            for (int32_t m = std::max(0, coarse - 4); m <= std::min(shifts - 1, coarse + 4); ++m)
                if (m != coarse)
                    tryShift(m);
            const double bestShift = -reach + bestM * grid;
            if (std::fabs(bestShift) < reach - grid)
                radius[size_t(k)] = gr + e1 + bestShift;
        }
        // The circle through the sectors' edges (radius and centre offset by least squares, the
        // sectors furthest off it left out), when enough of them saw the edge.
        std::vector<int32_t> used;
        for (int32_t k = 0; k < sectors; ++k)
            if (radius[size_t(k)] == radius[size_t(k)])
                used.push_back(k);
        double dx = 0, dy = 0;
        bool moved = false;
        for (int pass = 0; pass < 2 && used.size() >= size_t(2 * sectors / 3); ++pass) {
            double m[3][3] = {}, v[3] = {};
            for (int32_t k : used) {
                const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                const double f[3] = {1.0, std::cos(a), std::sin(a)};
                for (int r = 0; r < 3; ++r) {
                    v[r] += f[r] * radius[size_t(k)];
                    for (int c = 0; c < 3; ++c)
                        m[r][c] += f[r] * f[c];
                }
            }
            double x[3];
            if (!SolveCramer3(m, v, 1e-9, x))
                break;
            dx = x[1], dy = x[2];
            moved = true;
            // the sectors more than twice the median distance off the circle (a chip, a particle
            // on the rim) are left out of the second pass
            std::vector<double> off;
            for (int32_t k : used) {
                const double a = (k + 0.5) * 2.0 * 3.141592653589793 / sectors;
                off.push_back(std::fabs(radius[size_t(k)] - (x[0] + dx * std::cos(a) + dy * std::sin(a))));
            }
            std::vector<double> sorted = off;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            const double limit = std::max(0.5, 2.0 * sorted[sorted.size() / 2]);
            std::vector<int32_t> kept;
            for (size_t i = 0; i < used.size(); ++i)
                if (off[i] <= limit)
                    kept.push_back(used[i]);
            used.swap(kept);
        }
        if (moved && std::hypot(dx, dy) <= kMaximumShift) {
            m_x = gx + dx;
            m_y = gy + dy;
            // a centre more than half a pixel off spread the profile: the blur is read again
            if (std::hypot(dx, dy) > 0.5) {
                RadialProfile(pixels, w, h, m_x, m_y, gr, from, to, bin, 1, &d, &p, nullptr);
                if (!FitEdge(d, p, minimum, &sigma, &e1, &e2, levels, true))
                    return;
            }
        }
        m_sigma = sigma;
        m_edge = gr + e1;
    } catch (int32_t) {
        m_sigma = 0.0;
        m_x = gx;
        m_y = gy;
    }
}
