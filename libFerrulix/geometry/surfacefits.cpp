#include "geometry/surfacefits.h"

#include "geometry/decompositions.h"
#include "image/imagemath.h"
#include "geometry/matrixproducts.h"
#include "runtime/status.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace measure {

namespace {
// Runs one step of a fit; anything the arithmetic throws ends it as a failure.
template <typename Step>
int32_t failOnThrow(Step &&step)
{
    try {
        return step();
    } catch (...) {
        return E_FAIL;
    }
}
} // namespace

template <int N, int C>
void CPolynomialSums<N, C>::Clear()
{
    m_normal.Create(N, N);
    m_normal = 0.0;
    m_rhs.resize(N);
    for (int i = 0; i < N; ++i)
        m_rhs[i] = 0.0;
    m_count = 0;
}

template <int N, int C>
void CPolynomialSums<N, C>::Add(const double *u, double z)
{
    ++m_count;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j <= i; ++j)
            if (i != C || j != C)
                m_normal(i, j) += u[i] * u[j];
        m_rhs[i] += z * u[i];
    }
}

template <int N, int C>
int32_t CPolynomialSums<N, C>::Solve(double *c, double *mean)
{
    for (int i = 0; i < N; ++i)
        for (int j = i + 1; j < N; ++j)
            m_normal(i, j) = m_normal(j, i);
    m_normal(C, C) = double(m_count);
    if (m_count > N - 1) {
        CLUDecomposition lu(m_normal);
        lu.Solve(m_rhs.begin(), c);
    } else {
        CSingularValueDecomposition svd(m_normal, 1e-12);
        svd.Solve(m_rhs.begin(), c);
    }
    *mean = m_rhs[C] / double(m_count);
    return S_OK;
}

template class CPolynomialSums<3, 2>;
template class CPolynomialSums<6, 0>;
template class CPolynomialSums<10, 0>;

// ---- plane

CPlanarFit::CPlanarFit()
{
    Reset();
}

CPlanarFit::CPlanarFit(double sxx, double sxy, double syy, double sx, double sy, double sxz, double syz, double sz,
                       double n)
{
    Reset();
    m_sums.m_count = int32_t(n);
    m_sums.m_normal(0, 0) = sxx;
    m_sums.m_normal(1, 0) = sxy;
    m_sums.m_normal(1, 1) = syy;
    m_sums.m_normal(2, 0) = sx;
    m_sums.m_normal(2, 1) = sy;
    m_sums.m_rhs[0] = sxz;
    m_sums.m_rhs[1] = syz;
    m_sums.m_rhs[2] = sz;
}

int32_t CPlanarFit::Reset()
{
    m_fit.size = sizeof(SPlanarFit);
    m_fit.mean = m_fit.slopeX = m_fit.slopeY = m_fit.offset = 0.0;
    m_sums.Clear();
    return S_OK;
}

int32_t CPlanarFit::Accumulate(double x, double y, double z)
{
    return failOnThrow([&]() -> int32_t {
        const double u[3] = {x, y, 1.0};
        m_sums.Add(u, z);
        return S_OK;
    });
}

int32_t CPlanarFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        double c[3];
        m_sums.Solve(c, &m_fit.mean);
        m_fit.slopeX = c[0];
        m_fit.slopeY = c[1];
        m_fit.offset = c[2];
        return S_OK;
    });
}

int32_t CPlanarFit::get_PlanarFit(SPlanarFit *fit) const
{
    fit->mean = m_fit.mean;
    fit->slopeX = m_fit.slopeX;
    fit->slopeY = m_fit.slopeY;
    fit->offset = m_fit.offset;
    return S_OK;
}

double CPlanarFit::GetFit(const SPlanarFit *fit, double x, double y)
{
    return fit->slopeX * x + fit->slopeY * y + fit->offset;
}

// ---- biquadratic

CBiquadraticFit::CBiquadraticFit()
{
    Reset();
}

int32_t CBiquadraticFit::Reset()
{
    m_fit.size = sizeof(SBiquadraticFit);
    m_fit.mean = 0.0;
    for (double &c : m_fit.coefficient)
        c = 0.0;
    m_sums.Clear();
    return S_OK;
}

int32_t CBiquadraticFit::Accumulate(double x, double y, double z)
{
    return failOnThrow([&]() -> int32_t {
        const double u[6] = {1.0, y, x, y * y, y * x, x * x};
        m_sums.Add(u, z);
        return S_OK;
    });
}

int32_t CBiquadraticFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        return m_sums.Solve(m_fit.coefficient, &m_fit.mean);
    });
}

int32_t CBiquadraticFit::get_BiquadraticFit(SBiquadraticFit *fit) const
{
    fit->mean = m_fit.mean;
    std::memcpy(fit->coefficient, m_fit.coefficient, sizeof(m_fit.coefficient));
    return S_OK;
}

double CBiquadraticFit::GetFit(const SBiquadraticFit *f, double x, double y)
{
    const double *c = f->coefficient;
    return c[0] + c[1] * y + c[2] * x + c[3] * y * y + c[4] * y * x + c[5] * x * x;
}

// ---- bicubic

CBicubicFit::CBicubicFit()
{
    Reset();
}

int32_t CBicubicFit::Reset()
{
    m_fit.size = sizeof(SBicubicFit);
    m_fit.mean = 0.0;
    for (double &c : m_fit.coefficient)
        c = 0.0;
    m_sums.Clear();
    return S_OK;
}

int32_t CBicubicFit::Accumulate(double x, double y, double z)
{
    return failOnThrow([&]() -> int32_t {
        const double u[10] = {1.0, y, x, y * y, y * x, x * x, y * y * y, y * y * x, y * x * x, x * x * x};
        m_sums.Add(u, z);
        return S_OK;
    });
}

namespace {

// The terms 1, y, x, y^2, y x, x^2, y^3, y^2 x, y x^2, x^3 of the bicubic as powers (of x, of y),
// and the entries (i, j), j <= i, of the normal sums grouped by the monomial u_i u_j they add
// (the constant entry (0, 0) counts samples and is no group).
constexpr int32_t kBicubicGroups = 27;
// The first entry (i, j) of each group, in the order the groups are found below.
constexpr int kBicubicFirst[kBicubicGroups][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}, {4, 2},
                                                  {4, 3}, {4, 4}, {5, 2}, {5, 4}, {5, 5}, {6, 3}, {6, 4}, {6, 5}, {6, 6},
                                                  {7, 5}, {7, 6}, {7, 7}, {8, 5}, {8, 7}, {8, 8}, {9, 5}, {9, 8}, {9, 9}};
// The groups' sums run in pairs of two lanes: lane 0 adds u_j u_m and lane 1 u_(j+1) u_(m+1), two
// monomials of different groups (any two terms of a monomial give its one product, see
// AccumulateRun); {j, m} for each pair, and the terms of the one group left over.
constexpr int32_t kBicubicPairs = 13;
constexpr int kBicubicPairTerms[kBicubicPairs][2] = {{0, 1}, {0, 3}, {0, 2}, {0, 5}, {2, 5}, {6, 6}, {2, 6},
                                                    {5, 6}, {0, 8}, {1, 8}, {4, 8}, {5, 8}, {8, 8}};
constexpr int kBicubicSingleTerms[2] = {9, 8};

typedef double DoublePair __attribute__((vector_size(16)));

struct BicubicGroups
{
    int32_t count = 0;
    int32_t first[kBicubicGroups]; // one entry of each group: its i * 10 + j
    int32_t size[kBicubicGroups];
    int32_t entries[kBicubicGroups][6];
    int32_t pairGroups[kBicubicPairs][2]; // the groups of each pair's lanes
    int32_t singleGroup = -1;
    BicubicGroups()
    {
        static const int power[10][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {0, 3}, {1, 2}, {2, 1}, {3, 0}};
        int32_t monomial[7][7];
        for (auto &row : monomial)
            for (int32_t &m : row)
                m = -1;
        for (int i = 1; i < 10; ++i)
            for (int j = 0; j <= i; ++j) {
                int32_t &g = monomial[power[i][0] + power[j][0]][power[i][1] + power[j][1]];
                if (g < 0) {
                    if (count == kBicubicGroups)
                        throw E_FAIL;
                    g = count++;
                    if (kBicubicFirst[g][0] != i || kBicubicFirst[g][1] != j)
                        throw E_FAIL;
                    first[g] = i * 10 + j;
                    size[g] = 0;
                }
                entries[g][size[g]++] = i * 10 + j;
            }
        // every group in exactly one lane
        int32_t covered[kBicubicGroups] = {};
        auto group = [&](int a, int b) {
            const int32_t g = monomial[power[a][0] + power[b][0]][power[a][1] + power[b][1]];
            if (g < 0 || covered[g]++)
                throw E_FAIL;
            return g;
        };
        for (int32_t p = 0; p < kBicubicPairs; ++p) {
            const int j = kBicubicPairTerms[p][0], m = kBicubicPairTerms[p][1];
            pairGroups[p][0] = group(j, m);
            pairGroups[p][1] = group(j + 1, m + 1);
        }
        singleGroup = group(kBicubicSingleTerms[0], kBicubicSingleTerms[1]);
        if (count != kBicubicGroups)
            throw E_FAIL;
    }
};

} // namespace

int32_t CBicubicFit::AccumulateRun(int32_t x0, int32_t y, const double *z, int32_t n)
{
    return failOnThrow([&]() -> int32_t {
        static const BicubicGroups groups;
        // Whole coordinates up to 2^17 make every term exact (below 2^51), so each product of two
        // terms is its exact monomial rounded once: entries of one monomial get equal products.
        // While they are equal they stay equal, and each group is summed once for all its
        // entries, in the same order. Otherwise, sample by sample.
        const int64_t limit = int64_t(1) << 17;
        bool grouped = n > 0 && std::llabs(int64_t(y)) <= limit && std::llabs(int64_t(x0)) <= limit &&
                       std::llabs(int64_t(x0) + n) <= limit;
        double sum[kBicubicGroups];
        for (int32_t g = 0; grouped && g < groups.count; ++g) {
            sum[g] = m_sums.m_normal(groups.first[g] / 10, groups.first[g] % 10);
            for (int32_t e = 1; e < groups.size[g]; ++e) {
                const double v = m_sums.m_normal(groups.entries[g][e] / 10, groups.entries[g][e] % 10);
                if (std::memcmp(&v, &sum[g], sizeof v) != 0)
                    grouped = false;
            }
        }
        if (!grouped) {
            for (int32_t k = 0; k < n; ++k)
                Accumulate(double(int64_t(x0) + k), double(y), z[k]);
            return S_OK;
        }
        // The sums two at a time, each lane in its own order: the groups in the pairs above, the
        // right-hand sides of terms 2i and 2i + 1 together.
        DoublePair pairs[kBicubicPairs], rhs[5];
        for (int32_t p = 0; p < kBicubicPairs; ++p)
            pairs[p] = DoublePair{sum[groups.pairGroups[p][0]], sum[groups.pairGroups[p][1]]};
        double single = sum[groups.singleGroup];
        for (int i = 0; i < 5; ++i)
            rhs[i] = DoublePair{m_sums.m_rhs[2 * i], m_sums.m_rhs[2 * i + 1]};
        const double yd = double(y);
        for (int32_t k = 0; k < n; ++k) {
            const double x = double(x0 + k);
            const double u[10] = {1.0, yd, x, yd * yd, yd * x, x * x, yd * yd * yd, yd * yd * x, yd * x * x, x * x * x};
            // terms j and j + 1 side by side
            DoublePair t[9];
            for (int j = 0; j < 9; ++j)
                t[j] = DoublePair{u[j], u[j + 1]};
#pragma GCC unroll 13
            for (int32_t p = 0; p < kBicubicPairs; ++p)
                pairs[p] += t[kBicubicPairTerms[p][0]] * t[kBicubicPairTerms[p][1]];
            single += u[kBicubicSingleTerms[0]] * u[kBicubicSingleTerms[1]];
            const DoublePair zk = {z[k], z[k]};
            for (int i = 0; i < 5; ++i)
                rhs[i] += zk * t[2 * i];
        }
        for (int32_t p = 0; p < kBicubicPairs; ++p) {
            sum[groups.pairGroups[p][0]] = pairs[p][0];
            sum[groups.pairGroups[p][1]] = pairs[p][1];
        }
        sum[groups.singleGroup] = single;
        for (int32_t g = 0; g < groups.count; ++g)
            for (int32_t e = 0; e < groups.size[g]; ++e)
                m_sums.m_normal(groups.entries[g][e] / 10, groups.entries[g][e] % 10) = sum[g];
        for (int i = 0; i < 5; ++i) {
            m_sums.m_rhs[2 * i] = rhs[i][0];
            m_sums.m_rhs[2 * i + 1] = rhs[i][1];
        }
        m_sums.m_count += n;
        return S_OK;
    });
}

int32_t CBicubicFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        return m_sums.Solve(m_fit.coefficient, &m_fit.mean);
    });
}

int32_t CBicubicFit::get_BicubicFit(SBicubicFit *fit) const
{
    fit->mean = m_fit.mean;
    std::memcpy(fit->coefficient, m_fit.coefficient, sizeof(m_fit.coefficient));
    return S_OK;
}

double CBicubicFit::GetFit(const SBicubicFit *f, double x, double y)
{
    const double *c = f->coefficient;
    return c[0] + c[1] * y + c[2] * x + c[3] * y * y + c[4] * y * x + c[5] * x * x + c[6] * y * y * y +
           c[7] * y * y * x + c[8] * y * x * x + c[9] * x * x * x;
}

// ---- hemispheres

namespace {

// Column 0 of T Q, T = R^T with R the inverse Cholesky factor of S, Q the eigenvectors of
// R K T: the coefficients that minimise a^T S a under a^T K a = 1.
void ConstrainedSolution(const CMatrixT<double> &scatter, const CMatrixT<double> &k, double *a)
{
    CInverseSquareRoot r(scatter);
    CTranspose t(r);
    CMultiply kt(k, t);
    CMultiply p(r, kt);
    CSymmetricEigensystem q(p);
    CMultiply v(t, q);
    for (int32_t i = 0; i < v.Rows(); ++i)
        a[i] = v(i, 0);
}

double Square(double v)
{
    return v * v;
}

} // namespace

CHemisphereFit::CHemisphereFit() : m_scatter(6, 6, 0.0), m_count(0)
{
    Reset();
}

int32_t CHemisphereFit::Reset()
{
    m_fit.size = sizeof(SHemisphereFit);
    m_fit.mean = m_fit.centerX = m_fit.centerY = m_fit.centerZ = m_fit.scaleZ = m_fit.radius = 0.0;
    m_count = 0;
    m_scatter.Create(6, 6);
    m_scatter = 0.0;
    return S_OK;
}

int32_t CHemisphereFit::Accumulate(double x, double y, double z)
{
    return failOnThrow([&]() -> int32_t {
        ++m_count;
        const double u[6] = {x * x + y * y, z * z, x, y, z, 1.0};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j <= i; ++j)
                if (i != 5 || j != 5)
                    m_scatter(i, j) += u[i] * u[j];
        return S_OK;
    });
}

double CHemisphereFit::Sign(double v)
{
    return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0;
}

int32_t CHemisphereFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j)
                m_scatter(i, j) = m_scatter(j, i);
        m_scatter(5, 5) = double(m_count);
        m_fit.mean = m_scatter(5, 4) / double(m_count);
        CMatrixT<double> k(6, 6, 0.0);
        k(0, 1) = k(1, 0) = 0.5;
        double a[6];
        ConstrainedSolution(m_scatter, k, a);
        m_fit.centerX = a[2] / (a[0] * -2.0);
        m_fit.centerY = a[3] / (a[0] * -2.0);
        m_fit.centerZ = a[4] / (a[1] * -2.0);
        m_fit.scaleZ = FastSqrt(a[1] / a[0]) * Sign(m_fit.mean - m_fit.centerZ);
        m_fit.radius = FastSqrt(Square(m_fit.centerX) + Square(m_fit.centerY) +
                                Square(m_fit.centerZ) * Square(m_fit.scaleZ) - a[5] / a[0]);
        return S_OK;
    });
}

int32_t CHemisphereFit::get_HemisphereFit(SHemisphereFit *fit) const
{
    fit->mean = m_fit.mean;
    fit->centerX = m_fit.centerX;
    fit->centerY = m_fit.centerY;
    fit->centerZ = m_fit.centerZ;
    fit->scaleZ = m_fit.scaleZ;
    fit->radius = m_fit.radius;
    return S_OK;
}

CExactHemisphereFit::CExactHemisphereFit() : m_count(0)
{
    Reset();
}

int32_t CExactHemisphereFit::Reset()
{
    m_fit.size = sizeof(SHemisphereFit);
    m_fit.mean = m_fit.centerX = m_fit.centerY = m_fit.centerZ = m_fit.scaleZ = m_fit.radius = 0.0;
    m_count = 0;
    return S_OK;
}

int32_t CExactHemisphereFit::Accumulate(double x, double y, double z)
{
    if (m_count < 0 || m_count >= 5)
        return E_INVALIDARG;
    m_samples[m_count].x = x;
    m_samples[m_count].y = y;
    m_samples[m_count].z = z;
    ++m_count;
    return S_OK;
}

int32_t CExactHemisphereFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        if (m_count != 5)
            return S_FALSE;
        const SPixel *p = m_samples;
        m_fit.mean = (p[0].z + p[1].z + p[2].z + p[3].z + p[4].z) / 5.0;
        CMatrixT<double> m(4, 4);
        double b[4], s[4];
        for (int i = 0; i < 4; ++i) {
            m(i, 0) = 2.0 * (p[i].x - p[i + 1].x);
            m(i, 1) = 2.0 * (p[i].y - p[i + 1].y);
            m(i, 2) = 2.0 * (p[i].z - p[i + 1].z);
            m(i, 3) = p[i + 1].z * p[i + 1].z - p[i].z * p[i].z;
            b[i] = (p[i].x * p[i].x + p[i].y * p[i].y) - (p[i + 1].x * p[i + 1].x + p[i + 1].y * p[i + 1].y);
        }
        CSingularValueDecomposition svd(m, 1e-12);
        svd.Solve(b, s);
        m_fit.centerX = s[0];
        m_fit.centerY = s[1];
        m_fit.centerZ = s[2] / s[3];
        const double q = s[3];
        const double rho = Square(p[0].x - m_fit.centerX) + Square(p[0].y - m_fit.centerY) +
                           Square(p[0].z - m_fit.centerZ) * q;
        if (q > 0.0 && rho > 0.0) {
            double sum = 0.0;
            for (int i = 0; i < 5; ++i)
                sum += CHemisphereFit::Sign(p[i].z - m_fit.centerZ);
            m_fit.scaleZ = FastSqrt(q) * CHemisphereFit::Sign(sum);
            m_fit.radius = FastSqrt(rho);
            return S_OK;
        }
        CHemisphereFit fallback;
        for (int i = 0; i < 5; ++i)
            fallback.Accumulate(p[i].x, p[i].y, p[i].z);
        const int32_t status = fallback.Finish();
        m_fit.centerX = fallback.m_fit.centerX;
        m_fit.centerY = fallback.m_fit.centerY;
        m_fit.centerZ = fallback.m_fit.centerZ;
        m_fit.scaleZ = fallback.m_fit.scaleZ;
        m_fit.radius = fallback.m_fit.radius;
        return status;
    });
}

int32_t CExactHemisphereFit::get_HemisphereFit(SHemisphereFit *fit) const
{
    fit->mean = m_fit.mean;
    fit->centerX = m_fit.centerX;
    fit->centerY = m_fit.centerY;
    fit->centerZ = m_fit.centerZ;
    fit->scaleZ = m_fit.scaleZ;
    fit->radius = m_fit.radius;
    return S_OK;
}

double CExactHemisphereFit::GetDistance(double x, double y, double z) const
{
    return FastSqrt(Square(x - m_fit.centerX) + Square(y - m_fit.centerY) +
                    m_fit.scaleZ * m_fit.scaleZ * Square(z - m_fit.centerZ));
}

CAngledHemisphereFit::CAngledHemisphereFit() : m_scatter(10, 10, 0.0), m_count(0)
{
    Reset();
}

int32_t CAngledHemisphereFit::Reset()
{
    m_fit.size = sizeof(SAngledHemisphereFit);
    m_fit.mean = m_fit.centerX = m_fit.centerY = m_fit.centerZ = m_fit.scaleZ = m_fit.radius = 0.0;
    m_fit.tiltX = m_fit.tiltY = 0.0;
    m_count = 0;
    m_scatter.Create(10, 10);
    m_scatter = 0.0;
    return S_OK;
}

int32_t CAngledHemisphereFit::Accumulate(double x, double y, double z)
{
    return failOnThrow([&]() -> int32_t {
        ++m_count;
        const double u[10] = {x * x, y * y, z * z, z * x, z * y, x * y, x, y, z, 1.0};
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j <= i; ++j)
                m_scatter(i, j) += u[i] * u[j];
        return S_OK;
    });
}

int32_t CAngledHemisphereFit::FillUpperTriangular()
{
    return failOnThrow([&]() -> int32_t {
        for (int i = 0; i < 10; ++i)
            for (int j = i + 1; j < 10; ++j)
                m_scatter(i, j) = m_scatter(j, i);
        return S_FALSE;
    });
}

void CAngledHemisphereFit::Solve(double *a)
{
    CMatrixT<double> k(10, 10, 0.0);
    k(0, 1) = k(0, 2) = k(1, 2) = 1.0;
    ConstrainedSolution(m_scatter, k, a);
}

int32_t CAngledHemisphereFit::Finish()
{
    return failOnThrow([&]() -> int32_t {
        FillUpperTriangular();
        m_fit.mean = m_scatter(9, 8) / double(m_count);
        double a[10];
        Solve(a);
        SAngledHemisphereFit &f = m_fit;
        f.centerZ = a[8] / (a[2] * -2.0);
        f.tiltX = a[3] / (a[2] * -2.0);
        f.tiltY = a[4] / (a[2] * -2.0);
        const double w = (a[1] - a[0]) / (Square(f.tiltY) * a[0] - Square(f.tiltX) * a[1]);
        f.centerX = ((Square(f.tiltX) * w + 1.0) * a[6] - 2.0 * a[0] * w * f.tiltX * f.centerZ) / (a[0] * -2.0);
        f.centerY = ((Square(f.tiltY) * w + 1.0) * a[7] - 2.0 * a[1] * w * f.tiltY * f.centerZ) / (a[1] * -2.0);
        const double rho = Square(f.centerX) + Square(f.centerY) + Square(f.centerZ) * w -
                           (Square(f.tiltX) * w + 1.0) * a[9] / a[0];
        if (w > 0.0 && rho > 0.0) {
            f.radius = FastSqrt(rho);
            const double h = m_scatter(8, 9) / double(m_count) - (f.tiltX * f.centerX + f.tiltY * f.centerY);
            f.scaleZ = FastSqrt(w) * CHemisphereFit::Sign(h - f.centerZ);
            return S_OK;
        }
        return S_FALSE;
    });
}

int32_t CAngledHemisphereFit::Finish(double k)
{
    return failOnThrow([&]() -> int32_t {
        m_fit.scaleZ = k;
        static const int zCount[10] = {0, 0, 2, 1, 1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j <= i; ++j)
                for (int p = 0; p < zCount[i] + zCount[j]; ++p)
                    m_scatter(i, j) *= k;
        FillUpperTriangular();
        double a[10];
        Solve(a);
        const double z0 = a[8] / (a[2] * -2.0);
        const double tx = a[5] / -a[4];
        const double ty = a[5] / -a[3];
        m_fit.centerX = tx * z0 - a[6] / (a[2] + a[2]);
        m_fit.centerY = ty * z0 - a[7] / (a[2] + a[2]);
        m_fit.radius = FastSqrt(Square(m_fit.centerX) + Square(m_fit.centerY) + Square(z0) - a[9] / a[2]);
        m_fit.centerZ = z0 / k;
        m_fit.tiltX = tx / k;
        m_fit.tiltY = ty / k;
        return S_OK;
    });
}

int32_t CAngledHemisphereFit::get_AngledHemisphereFit(SAngledHemisphereFit *fit) const
{
    fit->mean = m_fit.mean;
    fit->centerX = m_fit.centerX;
    fit->centerY = m_fit.centerY;
    fit->centerZ = m_fit.centerZ;
    fit->scaleZ = m_fit.scaleZ;
    fit->radius = m_fit.radius;
    fit->tiltX = m_fit.tiltX;
    fit->tiltY = m_fit.tiltY;
    return S_OK;
}

double CAngledHemisphereFit::GetDistance(double x, double y, double z) const
{
    const SAngledHemisphereFit &f = m_fit;
    return FastSqrt(Square(x - f.centerX) + Square(y - f.centerY) +
                    f.scaleZ * f.scaleZ * Square(z - (f.centerZ + f.tiltX * x + f.tiltY * y)));
}

} // namespace measure
