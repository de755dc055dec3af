#include "endface/edgeblur.h"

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

} // namespace

CMeasureEdgeBlur::CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr)
{
    try {
        if (!image || !(gr > 20.0))
            return;
        int32_t w = 0, h = 0;
        ImageSize(image, &w, &h);
        CImageVPA<unsigned char> pixels(image, 0);
        const double from = -15.0, to = 20.0, bin = 0.5;
        const int32_t bins = int32_t((to - from) / bin);
        // per half-pixel ring, the counts of its grey levels
        std::vector<std::array<int32_t, 256>> rings(static_cast<size_t>(bins));
        for (auto &ring : rings)
            ring.fill(0);
        const double outer = gr + to;
        const int32_t top = std::max(0, int32_t(std::floor(gy - outer))), bottom = std::min(h - 1, int32_t(std::ceil(gy + outer)));
        const int32_t left = std::max(0, int32_t(std::floor(gx - outer))), right = std::min(w - 1, int32_t(std::ceil(gx + outer)));
        const double near2 = (gr + from) * (gr + from), far2 = (gr + to) * (gr + to);
        for (int32_t y = top; y <= bottom; ++y) {
            const unsigned char *row = pixels.GetRowPtr(y);
            const double dy2 = (y - gy) * (y - gy);
            // the row's pixels inside the annulus's inner circle are passed over
            const double inside = near2 > dy2 ? std::sqrt(near2 - dy2) : -1.0;
            const int32_t skipFrom = int32_t(std::ceil(gx - inside)) + 1, skipTo = int32_t(std::floor(gx + inside)) - 1;
            for (int32_t x = left; x <= right; ++x) {
                if (x >= skipFrom && x <= skipTo) {
                    x = skipTo;
                    continue;
                }
                const double r2 = (x - gx) * (x - gx) + dy2;
                if (r2 < near2 || r2 >= far2)
                    continue;
                const double d = std::sqrt(r2) - gr;
                ++rings[std::min(size_t(bins - 1), size_t((d - from) / bin))][row[x]];
            }
        }
        std::vector<double> d, p, weight;
        for (int32_t i = 0; i < bins; ++i) {
            const std::array<int32_t, 256> &ring = rings[size_t(i)];
            int64_t n = 0;
            for (int32_t c : ring)
                n += c;
            if (n < 20)
                continue;
            // the mean of the middle 60 %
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
            d.push_back(from + (i + 0.5) * bin);
            p.push_back(sum / double(keep));
            weight.push_back(1.0);
        }
        if (d.size() < size_t(bins) / 2)
            return;
        double mean = 0.0, total = 0.0;
        for (double v : p)
            mean += v;
        mean /= double(p.size());
        for (double v : p)
            total += (v - mean) * (v - mean);
        // The edges on a coarse grid at a middling spread, then each of spread, first and second
        // edge in turn on a fine one around the best, three rounds.
        double best = 1e300, bs = 1.5, b1 = 0, b2 = 0, levels[3] = {};
        {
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
                // Cramer's rule on the 3 x 3 system
                const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                                   M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                                   M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
                if (!(std::fabs(det) > 1e-300)) {
                    lambda *= 10;
                    continue;
                }
                double step[3];
                for (int c = 0; c < 3; ++c) {
                    double T[3][3];
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b)
                            T[a][b] = b == c ? v[a] : M[a][b];
                    step[c] = (T[0][0] * (T[1][1] * T[2][2] - T[1][2] * T[2][1]) -
                               T[0][1] * (T[1][0] * T[2][2] - T[1][2] * T[2][0]) +
                               T[0][2] * (T[1][0] * T[2][1] - T[1][1] * T[2][0])) / det;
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
        if (!(total > 0.0) || best > 0.05 * total || step < kMinimumStep)
            return;
        m_sigma = bs;
        m_edge = gr + b1;
    } catch (int32_t) {
        m_sigma = 0.0;
    }
}
