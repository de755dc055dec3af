// The surface-fit accumulators of namespace measure: samples (x, y, z) are handed over one at a
// time (Accumulate), the model is solved once (Finish) and read out as a record or evaluated.
// Planes, biquadratic and bicubic polynomials by linear least squares; hemispheres (with their
// own height scale, exactly through five samples, or on a tilted base plane) by algebraic fits
// solved as eigenproblems. Accumulate adds to the lower triangle and the diagonal only, so more
// samples may follow a Finish.
#pragma once

#include "ferrulix_export.h"
#include "geometry/fitrecords.h"
#include "runtime/matrix.h"
#include "runtime/vectorfast.h"

#include <cstdint>

namespace measure {

struct SPixel
{
    SPixel() : x(0.0), y(0.0), z(0.0) {}
    double x, y, z;
};

// The normal equations of a polynomial with N terms whose term c is the constant one.
template <int N, int C>
class CPolynomialSums
{
public:
    CPolynomialSums() : m_normal(N, N, 0.0), m_rhs(N), m_count(0) { Clear(); }
    void Clear();
    void Add(const double *u, double z);
    // Mirrors the sums, solves into c (N values) and gives the mean z; returns 0.
    int32_t Solve(double *c, double *mean);

    CMatrixT<double> m_normal;
    CVectorFast<double, 256> m_rhs;
    int32_t m_count;
};

class FERRULIX_EXPORT CPlanarFit
{
public:
    CPlanarFit();
    CPlanarFit(double sxx, double sxy, double syy, double sx, double sy, double sxz, double syz, double sz, double n);
    int32_t Reset();
    int32_t Accumulate(double x, double y, double z);
    int32_t Finish();
    int32_t get_PlanarFit(SPlanarFit *fit) const;
    double GetFit(double x, double y) const { return GetFit(&m_fit, x, y); }
    static double GetFit(const SPlanarFit *fit, double x, double y);
    int32_t Count() const { return m_sums.m_count; }

    SPlanarFit m_fit;
    CPolynomialSums<3, 2> m_sums;
};

class FERRULIX_EXPORT CBiquadraticFit
{
public:
    CBiquadraticFit();
    int32_t Reset();
    int32_t Accumulate(double x, double y, double z);
    int32_t Finish();
    int32_t get_BiquadraticFit(SBiquadraticFit *fit) const;
    double GetFit(double x, double y) const { return GetFit(&m_fit, x, y); }
    static double GetFit(const SBiquadraticFit *fit, double x, double y);
    int32_t Count() const { return m_sums.m_count; }

    SBiquadraticFit m_fit;
    CPolynomialSums<6, 0> m_sums;
};

// A run of samples (x0 + k, y) for k = 0 .. n - 1.
struct SSampleRun
{
    int32_t x0, y, n;
};

class FERRULIX_EXPORT CBicubicFit
{
public:
    CBicubicFit();
    int32_t Reset();
    int32_t Accumulate(double x, double y, double z);
    // Accumulate of the samples (x0 + k, y, z[k]) for k = 0 .. n - 1, in that order, with the
    // same sums to the last bit.
    int32_t AccumulateRun(int32_t x0, int32_t y, const double *z, int32_t n);
    // AccumulateRun of each run in turn, the samples of a run following those of the one before
    // it in z.
    int32_t AccumulateRuns(const SSampleRun *runs, int32_t count, const double *z);
    // The sums of AccumulateRuns that take z (and the count), the normal sums left as they are:
    // for a fit whose normal sums over these runs are known already and put in afterwards.
    // False, with nothing added, for runs beyond the range these sums take exactly (or empty).
    bool AccumulateRunValues(const SSampleRun *runs, int32_t count, const double *z);
    // Whether AccumulateRunValues takes these runs.
    static bool ValuesApply(const SSampleRun *runs, int32_t count);
    int32_t Finish();
    int32_t get_BicubicFit(SBicubicFit *fit) const;
    double GetFit(double x, double y) const { return GetFit(&m_fit, x, y); }
    static double GetFit(const SBicubicFit *fit, double x, double y);
    int32_t Count() const { return m_sums.m_count; }

    SBicubicFit m_fit;
    CPolynomialSums<10, 0> m_sums;
};

// A r^2 + B z^2 + C x + D y + E z + F = 0 with r^2 = x^2 + y^2, under A B = 1.
class FERRULIX_EXPORT CHemisphereFit
{
public:
    CHemisphereFit();
    int32_t Reset();
    int32_t Accumulate(double x, double y, double z);
    int32_t Finish();
    int32_t get_HemisphereFit(SHemisphereFit *fit) const;
    static double Sign(double v);

    SHemisphereFit m_fit;
    CMatrixT<double> m_scatter;
    int32_t m_count;

private:
    CHemisphereFit &operator=(const CHemisphereFit &) = delete;
};

// The hemisphere through exactly five samples.
class FERRULIX_EXPORT CExactHemisphereFit
{
public:
    CExactHemisphereFit();
    int32_t Reset();
    // A sixth sample before Reset is refused with E_INVALIDARG.
    int32_t Accumulate(double x, double y, double z);
    int32_t Finish();
    int32_t get_HemisphereFit(SHemisphereFit *fit) const;
    double GetDistance(double x, double y, double z) const;

    SHemisphereFit m_fit;
    SPixel m_samples[5];
    int32_t m_count;
};

// The hemisphere on a tilted base plane: a quadric in ten terms.
class FERRULIX_EXPORT CAngledHemisphereFit
{
public:
    CAngledHemisphereFit();
    int32_t Reset();
    int32_t Accumulate(double x, double y, double z);
    int32_t Finish();
    // With the height scale fixed to k; rescales the sums in place.
    int32_t Finish(double k);
    int32_t FillUpperTriangular();
    int32_t get_AngledHemisphereFit(SAngledHemisphereFit *fit) const;
    double GetDistance(double x, double y, double z) const;

    SAngledHemisphereFit m_fit;
    CMatrixT<double> m_scatter;
    int32_t m_count;

private:
    // Coefficients a0 ... a9 of the constrained eigen solution of the scatter matrix.
    void Solve(double *a);
};

} // namespace measure
