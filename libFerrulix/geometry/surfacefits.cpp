#include "geometry/surfacefits.h"

#include "geometry/decompositions.h"
#include "filters/simd.h"
#include "image/imagemath.h"
#include "geometry/matrixproducts.h"
#include "runtime/status.h"

#include <algorithm>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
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

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

// Four sums side by side, as the compiler's vector extension (AVX2 where the processor has it).
typedef double Quad __attribute__((vector_size(32)));

struct BicubicGroups
{
    int32_t count = 0;
    int32_t first[kBicubicGroups]; // one entry of each group: its i * 10 + j
    int32_t size[kBicubicGroups];
    int32_t entries[kBicubicGroups][6];
    int32_t xPower[kBicubicGroups], yPower[kBicubicGroups]; // each group's monomial x^a y^b
    int32_t termX[10], termY[10];                          // each term's
    BicubicGroups()
    {
        static const int power[10][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {0, 3}, {1, 2}, {2, 1}, {3, 0}};
        int32_t monomial[7][7];
        for (auto &row : monomial)
            for (int32_t &m : row)
                m = -1;
        for (int i = 0; i < 10; ++i) {
            termX[i] = power[i][0];
            termY[i] = power[i][1];
        }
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
                    xPower[g] = power[i][0] + power[j][0];
                    yPower[g] = power[i][1] + power[j][1];
                }
                entries[g][size[g]++] = i * 10 + j;
            }
        if (count != kBicubicGroups)
            throw E_FAIL;
    }
};

// The sums of the monomials x^a y^b (a + b <= 6) and of z times the terms, in lanes by the power
// of x: for a = 0 .. 6 the lanes b = 0 .. 7 of two quads (a lane no monomial has stays unused).
// Each sample adds to each lane the product of two exact factors, x^a (a <= 5, or x^3 x^3) and
// y^b (b <= 5, or y^3 y^3), or z and an exact term: the exact value rounded once, as the product
// of any two terms of that monomial gives it. So each lane adds the same values in the same
// order as the sums sample by sample.
struct MonomialLanes
{
    Quad normal[7][2];
    Quad rhs[4]; // z x^a y^b, lane b of quad a
};

// |x| and |y| up to 1552 make x^5 and y^5 exact (below 2^53).
constexpr int64_t kMonomialLimit = 1552;

// The 28 monomials' lanes packed into seven quads (and the ten terms' z sums into three), each
// lane still the product of two exact factors rounded once and added in the samples' order: the
// same value each sample adds as in MonomialLanes' own layout, in fewer products and sums.
//   a: 1, y, y^2, y^3            b: y^4, y^5, y^6, x^2 y^4     c, d, e: x^a (1, y, y^2, y^3), a = 1, 2, 3
//   f: x^4 (1, y, y^2), x^3 x^3  g: x^5 (1, y), x (y^4, y^5)
//   za: z (1, y, y^2, y^3)       zb: z (x, x y, x y^2, x^3)    zc: z x^2 (1, y)
// Under AVX2 the ten quads are summed in one walk over the samples, x y^b and x^2 y^b made once
// for the normal sums and the z sums both. MonomialLanes' unused lanes stay as they were.
struct PackedLanes
{
    Quad a, b, c, d, e, f, g, za, zb, zc;
};

PackedLanes Packed(const MonomialLanes &l)
{
    auto n = [&l](int32_t a, int32_t b) { return reinterpret_cast<const double *>(&l.normal[a])[b]; };
    auto t = [&l](int32_t a, int32_t b) { return reinterpret_cast<const double *>(&l.rhs[a])[b]; };
    PackedLanes p;
    p.a = Quad{n(0, 0), n(0, 1), n(0, 2), n(0, 3)};
    p.b = Quad{n(0, 4), n(0, 5), n(0, 6), n(2, 4)};
    p.c = Quad{n(1, 0), n(1, 1), n(1, 2), n(1, 3)};
    p.d = Quad{n(2, 0), n(2, 1), n(2, 2), n(2, 3)};
    p.e = Quad{n(3, 0), n(3, 1), n(3, 2), n(3, 3)};
    p.f = Quad{n(4, 0), n(4, 1), n(4, 2), n(6, 0)};
    p.g = Quad{n(5, 0), n(5, 1), n(1, 4), n(1, 5)};
    p.za = Quad{t(0, 0), t(0, 1), t(0, 2), t(0, 3)};
    p.zb = Quad{t(1, 0), t(1, 1), t(1, 2), t(3, 0)};
    p.zc = Quad{t(2, 0), t(2, 1), t(2, 2), t(2, 3)};
    return p;
}

void Unpack(const PackedLanes &p, MonomialLanes &l)
{
    auto n = [&l](int32_t a, int32_t b) -> double & { return reinterpret_cast<double *>(&l.normal[a])[b]; };
    auto t = [&l](int32_t a, int32_t b) -> double & { return reinterpret_cast<double *>(&l.rhs[a])[b]; };
    for (int32_t b = 0; b < 4; ++b) {
        n(0, b) = p.a[b];
        n(1, b) = p.c[b];
        n(2, b) = p.d[b];
        n(3, b) = p.e[b];
        t(0, b) = p.za[b];
        t(2, b) = p.zc[b];
    }
    n(0, 4) = p.b[0], n(0, 5) = p.b[1], n(0, 6) = p.b[2], n(2, 4) = p.b[3];
    n(4, 0) = p.f[0], n(4, 1) = p.f[1], n(4, 2) = p.f[2], n(6, 0) = p.f[3];
    n(5, 0) = p.g[0], n(5, 1) = p.g[1], n(1, 4) = p.g[2], n(1, 5) = p.g[3];
    t(1, 0) = p.zb[0], t(1, 1) = p.zb[1], t(1, 2) = p.zb[2], t(3, 0) = p.zb[3];
}

// A run's y factors: ya (1, y, y^2, y^3), yb (y^4, y^5, y^6, y^4), yf (1, y, y^2, -), yg (1, y,
// y^4, y^5), yz (1, y, y^2, 1).
struct RunFactors
{
    Quad ya, yb, yf, yg, yz;
    explicit RunFactors(int32_t row)
    {
        const double y = double(row), y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y2 * y3, y6 = y3 * y3;
        ya = Quad{1.0, y, y2, y3};
        yb = Quad{y4, y5, y6, y4};
        yf = Quad{1.0, y, y2, 0.0};
        yg = Quad{1.0, y, y4, y5};
        yz = Quad{1.0, y, y2, 1.0};
    }
};

void AddRunsPlain(MonomialLanes &l, const SSampleRun *runs, int32_t count, const double *z)
{
    PackedLanes p = Packed(l);
    for (int32_t r = 0; r < count; ++r) {
        const RunFactors y(runs[r].y);
        for (int32_t k = 0; k < runs[r].n; ++k) {
            const double x = double(runs[r].x0 + k), x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x5 = x4 * x;
            p.a += y.ya;
            p.b += Quad{1.0, 1.0, 1.0, x2} * y.yb;
            p.c += x * y.ya;
            p.d += x2 * y.ya;
            p.e += x3 * y.ya;
            p.f += Quad{x4, x4, x4, x3} * Quad{y.yf[0], y.yf[1], y.yf[2], x3};
            p.g += Quad{x5, x5, x, x} * y.yg;
            const double zk = z[k];
            p.za += zk * y.ya;
            p.zb += zk * (Quad{x, x, x, x3} * y.yz);
            p.zc += zk * (x2 * y.ya);
        }
        z += runs[r].n;
    }
    Unpack(p, l);
}

#if defined(__x86_64__) || defined(__i386__)
FX_AVX2 FX_INLINE __m256d LoadLanes(const Quad &q)
{
    return _mm256_loadu_pd(reinterpret_cast<const double *>(&q));
}

// AddRunsPlain's sums in AVX2 registers: x as a quad stepped by one (whole numbers, exact), the
// quads' other lanes blended in.
FX_AVX2 void AddRunsAvx2(MonomialLanes &l, const SSampleRun *runs, int32_t count, const double *z)
{
    PackedLanes p = Packed(l);
    __m256d a = LoadLanes(p.a), b = LoadLanes(p.b), c = LoadLanes(p.c), d = LoadLanes(p.d), e = LoadLanes(p.e);
    __m256d za = LoadLanes(p.za), zb = LoadLanes(p.zb), zc = LoadLanes(p.zc), f = LoadLanes(p.f), g = LoadLanes(p.g);
    const __m256d one = _mm256_set1_pd(1.0);
    const double *zr = z;
    for (int32_t r = 0; r < count; ++r) {
        const RunFactors y(runs[r].y);
        const __m256d ya = LoadLanes(y.ya), yb = LoadLanes(y.yb), yg = LoadLanes(y.yg);
        __m256d x1 = _mm256_set1_pd(double(runs[r].x0));
        for (int32_t k = 0; k < runs[r].n; ++k, x1 = _mm256_add_pd(x1, one)) {
            const __m256d x2 = _mm256_mul_pd(x1, x1), x3 = _mm256_mul_pd(x2, x1);
            const __m256d x4 = _mm256_mul_pd(x2, x2), x5 = _mm256_mul_pd(x4, x1);
            // (yf: ya's first three lanes)
            f = _mm256_add_pd(f, _mm256_mul_pd(_mm256_blend_pd(x4, x3, 8), _mm256_blend_pd(ya, x3, 8)));
            g = _mm256_add_pd(g, _mm256_mul_pd(_mm256_blend_pd(x5, x1, 12), yg));
            const __m256d p1 = _mm256_mul_pd(x1, ya), p2 = _mm256_mul_pd(x2, ya);
            a = _mm256_add_pd(a, ya);
            b = _mm256_add_pd(b, _mm256_mul_pd(_mm256_blend_pd(one, x2, 8), yb));
            c = _mm256_add_pd(c, p1);
            d = _mm256_add_pd(d, p2);
            e = _mm256_add_pd(e, _mm256_mul_pd(x3, ya));
            const __m256d zk = _mm256_broadcast_sd(zr + k);
            za = _mm256_add_pd(za, _mm256_mul_pd(zk, ya));
            // x, x y, x y^2 and x^3 (y^0 = 1)
            zb = _mm256_add_pd(zb, _mm256_mul_pd(zk, _mm256_blend_pd(p1, x3, 8)));
            zc = _mm256_add_pd(zc, _mm256_mul_pd(zk, p2));
        }
        zr += runs[r].n;
    }
    for (auto [to, from] : {std::make_pair(&p.a, a), std::make_pair(&p.b, b), std::make_pair(&p.c, c),
                            std::make_pair(&p.d, d), std::make_pair(&p.e, e), std::make_pair(&p.f, f),
                            std::make_pair(&p.g, g), std::make_pair(&p.za, za), std::make_pair(&p.zb, zb),
                            std::make_pair(&p.zc, zc)})
        _mm256_storeu_pd(reinterpret_cast<double *>(to), from);
    Unpack(p, l);
}
#else
void AddRunsAvx2(MonomialLanes &l, const SSampleRun *runs, int32_t count, const double *z)
{
    AddRunsPlain(l, runs, count, z);
}
#endif

// The sums of z times the terms alone (AddRunsPlain's z sums, the same additions in the same
// order), for sums whose normal part is known already.
template <int>
FX_INLINE void AddValuesBody(Quad (&rhs)[4], const SSampleRun *runs, int32_t count, const double *z)
{
    Quad r0 = rhs[0], r1 = rhs[1], r2 = rhs[2], r3 = rhs[3];
    for (int32_t r = 0; r < count; ++r) {
        const double y = double(runs[r].y), y2 = y * y, y3 = y2 * y;
        const Quad ya = {1.0, y, y2, y3};
        const int32_t x0 = runs[r].x0, n = runs[r].n;
        for (int32_t k = 0; k < n; ++k) {
            const double x = double(x0 + k), x2 = x * x, x3 = x2 * x;
            const double zk = z[k];
            r0 += zk * ya;
            r1 += zk * (x * ya);
            r2 += zk * (x2 * ya);
            r3 += zk * (x3 * ya);
        }
        z += n;
    }
    rhs[0] = r0, rhs[1] = r1, rhs[2] = r2, rhs[3] = r3;
}

void AddValuesPlain(Quad (&rhs)[4], const SSampleRun *runs, int32_t count, const double *z)
{
    AddValuesBody<0>(rhs, runs, count, z);
}

#if defined(__x86_64__) || defined(__i386__)
// AddValuesPlain's sums as AddRunsAvx2 makes them: the ten terms' lanes in three quads.
FX_AVX2 void AddValuesAvx2(Quad (&rhs)[4], const SSampleRun *runs, int32_t count, const double *z)
{
    __m256d za = _mm256_loadu_pd(reinterpret_cast<const double *>(&rhs[0]));
    __m256d zb = _mm256_setr_pd(rhs[1][0], rhs[1][1], rhs[1][2], rhs[3][0]);
    __m256d zc = _mm256_loadu_pd(reinterpret_cast<const double *>(&rhs[2]));
    const __m256d one = _mm256_set1_pd(1.0);
    for (int32_t r = 0; r < count; ++r) {
        const RunFactors y(runs[r].y);
        const __m256d ya = _mm256_loadu_pd(reinterpret_cast<const double *>(&y.ya));
        const __m256d yz = _mm256_loadu_pd(reinterpret_cast<const double *>(&y.yz));
        __m256d x1 = _mm256_set1_pd(double(runs[r].x0));
        for (int32_t k = 0; k < runs[r].n; ++k, x1 = _mm256_add_pd(x1, one)) {
            const __m256d x2 = _mm256_mul_pd(x1, x1), x3 = _mm256_mul_pd(x2, x1);
            const __m256d zk = _mm256_broadcast_sd(z + k);
            za = _mm256_add_pd(za, _mm256_mul_pd(zk, ya));
            zb = _mm256_add_pd(zb, _mm256_mul_pd(zk, _mm256_mul_pd(_mm256_blend_pd(x1, x3, 8), yz)));
            zc = _mm256_add_pd(zc, _mm256_mul_pd(zk, _mm256_mul_pd(x2, ya)));
        }
        z += runs[r].n;
    }
    double b[4];
    _mm256_storeu_pd(reinterpret_cast<double *>(&rhs[0]), za);
    _mm256_storeu_pd(reinterpret_cast<double *>(&rhs[2]), zc);
    _mm256_storeu_pd(b, zb);
    rhs[1][0] = b[0], rhs[1][1] = b[1], rhs[1][2] = b[2], rhs[3][0] = b[3];
}
#else
void AddValuesAvx2(Quad (&rhs)[4], const SSampleRun *runs, int32_t count, const double *z)
{
    AddValuesBody<0>(rhs, runs, count, z);
}
#endif

// Runs whose samples the lanes take exactly.
bool WithinLanes(const SSampleRun *runs, int32_t count)
{
    bool within = count > 0;
    for (int32_t r = 0; within && r < count; ++r) {
        const SSampleRun &run = runs[r];
        within = run.n > 0 && std::llabs(int64_t(run.y)) <= kMonomialLimit &&
                 std::llabs(int64_t(run.x0)) <= kMonomialLimit && std::llabs(int64_t(run.x0) + run.n) <= kMonomialLimit;
    }
    return within;
}

double &Lane(Quad (&q)[2], int32_t b)
{
    return reinterpret_cast<double *>(&q)[b];
}

// The runs' samples added to the sums group by group, the lanes held from one run to the next:
// the same additions in the same order as sample after sample. False, with the sums untouched,
// where the grouped sums do not apply.
bool AccumulateGrouped(CPolynomialSums<10, 0> &sums, const SSampleRun *runs, int32_t count, const double *z)
{
    static const BicubicGroups groups;
    // The entries of one monomial get equal products; while they are equal they stay equal, and
    // each group is summed once for all its entries. Otherwise (or beyond the exact range of the
    // lanes' factors), sample by sample.
    bool grouped = WithinLanes(runs, count);
    double sum[kBicubicGroups];
    for (int32_t g = 0; grouped && g < groups.count; ++g) {
        sum[g] = sums.m_normal(groups.first[g] / 10, groups.first[g] % 10);
        for (int32_t e = 1; e < groups.size[g]; ++e) {
            const double v = sums.m_normal(groups.entries[g][e] / 10, groups.entries[g][e] % 10);
            if (std::memcmp(&v, &sum[g], sizeof v) != 0)
                grouped = false;
        }
    }
    if (!grouped)
        return false;
    MonomialLanes lanes;
    std::memset(&lanes, 0, sizeof lanes);
    for (int32_t g = 0; g < groups.count; ++g)
        Lane(lanes.normal[groups.xPower[g]], groups.yPower[g]) = sum[g];
    for (int i = 0; i < 10; ++i)
        reinterpret_cast<double *>(&lanes.rhs[groups.termX[i]])[groups.termY[i]] = sums.m_rhs[i];
    int32_t added = 0;
    for (int32_t r = 0; r < count; ++r)
        added += runs[r].n;
    if (filters::Avx2Active())
        AddRunsAvx2(lanes, runs, count, z);
    else
        AddRunsPlain(lanes, runs, count, z);
    for (int32_t g = 0; g < groups.count; ++g)
        for (int32_t e = 0; e < groups.size[g]; ++e)
            sums.m_normal(groups.entries[g][e] / 10, groups.entries[g][e] % 10) =
                Lane(lanes.normal[groups.xPower[g]], groups.yPower[g]);
    for (int i = 0; i < 10; ++i)
        sums.m_rhs[i] = reinterpret_cast<double *>(&lanes.rhs[groups.termX[i]])[groups.termY[i]];
    sums.m_count += added;
    return true;
}

} // namespace

int32_t CBicubicFit::AccumulateRun(int32_t x0, int32_t y, const double *z, int32_t n)
{
    return failOnThrow([&]() -> int32_t {
        const SSampleRun run = {x0, y, n};
        if (!AccumulateGrouped(m_sums, &run, 1, z))
            for (int32_t k = 0; k < n; ++k)
                Accumulate(double(int64_t(x0) + k), double(y), z[k]);
        return S_OK;
    });
}

int32_t CBicubicFit::AccumulateRuns(const SSampleRun *runs, int32_t count, const double *z)
{
    return failOnThrow([&]() -> int32_t {
        if (AccumulateGrouped(m_sums, runs, count, z))
            return S_OK;
        for (int32_t r = 0; r < count; ++r) {
            if (AccumulateRun(runs[r].x0, runs[r].y, z, runs[r].n) != S_OK)
                return E_FAIL;
            z += std::max(runs[r].n, 0);
        }
        return S_OK;
    });
}

bool CBicubicFit::ValuesApply(const SSampleRun *runs, int32_t count)
{
    return WithinLanes(runs, count);
}

bool CBicubicFit::AccumulateRunValues(const SSampleRun *runs, int32_t count, const double *z)
{
    if (!WithinLanes(runs, count))
        return false;
    static const BicubicGroups groups;
    Quad rhs[4];
    std::memset(rhs, 0, sizeof rhs);
    for (int i = 0; i < 10; ++i)
        reinterpret_cast<double *>(&rhs[groups.termX[i]])[groups.termY[i]] = m_sums.m_rhs[i];
    if (filters::Avx2Active())
        AddValuesAvx2(rhs, runs, count, z);
    else
        AddValuesPlain(rhs, runs, count, z);
    for (int i = 0; i < 10; ++i)
        m_sums.m_rhs[i] = reinterpret_cast<double *>(&rhs[groups.termX[i]])[groups.termY[i]];
    for (int32_t r = 0; r < count; ++r)
        m_sums.m_count += runs[r].n;
    return true;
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
