// The numerical routines on one-based matrices and vectors (singular value decomposition,
// Cholesky factor, LU decomposition, Jacobi eigensystem) and the matrix classes that wrap them.
// A vector of n doubles is handed over as a pointer one element before its first entry. No
// routine reports anything: singular or indefinite input is handled silently (a zero LU pivot
// becomes 1e-20, a non-positive Cholesky sum the smallest subnormal), and iterations that do
// not converge return what they have. Every square root is FastSqrt.
#pragma once

#include "ferrulix_export.h"
#include "runtime/matrix.h"
#include "runtime/vectorfast.h"

#include <cstdint>

// v[nl] ... v[nh] usable, not initialised; free with free_vector.
FERRULIX_EXPORT double *NRvector(int nl, int nh);
FERRULIX_EXPORT void free_vector(double *v, int nl, int nh);

// A = U diag(w) V^T; a (m x n, m >= n) becomes U; w unsorted, all >= 0.
FERRULIX_EXPORT void svdcmp(double **a, int m, int n, double *w, double **v);
FERRULIX_EXPORT void svbksb(double **u, double *w, double **v, int m, int n, double *b, double *x);
// L below the diagonal of a, its diagonal in p.
FERRULIX_EXPORT void choldc(double **a, int n, double *p);
FERRULIX_EXPORT void ludcmp(double **a, int n, int *indx, double *d);
FERRULIX_EXPORT void lubksb(double **a, int n, int *indx, double *b);
// Reads the diagonal and the strict upper triangle of a only (and destroys the latter).
FERRULIX_EXPORT void jacobi(double **a, int n, double *d, double **v, int *nrot);
FERRULIX_EXPORT void eigsrt(double *d, double **v, int n);

// U in the matrix itself, then the singular values (those strictly below threshold times the
// largest set to 0), V and the largest singular value. A matrix with fewer rows than columns
// is not decomposed: its singular values stay 0 and Solve refuses it.
class FERRULIX_EXPORT CSingularValueDecomposition : public CMatrixT<double>
{
public:
    CSingularValueDecomposition(const CMatrixT<double> &a, double threshold);
    // b has rows entries, x receives columns entries; 0, E_INVALIDARG for a refused matrix.
    int32_t Solve(const double *b, double *x);

    CVectorFast<double, 256> m_w;
    CMatrixT<double> m_v;
    double m_largest = 0.0;
    bool m_decomposed = false;
};

// LU factors of a row-permuted copy of a square matrix.
class FERRULIX_EXPORT CLUDecomposition : public CMatrixT<double>
{
public:
    explicit CLUDecomposition(const CMatrixT<double> &a);
    int32_t Solve(const double *b, double *x);

    CVectorFast<int32_t, 256> m_pivots;
};

// Eigenvectors as columns, eigenvalues in m_values, by descending eigenvalue.
class FERRULIX_EXPORT CSymmetricEigensystem : public CMatrixT<double>
{
public:
    explicit CSymmetricEigensystem(const CMatrixT<double> &a);

    CVectorFast<double, 256> m_values;
};

// Lower-triangular L with A = L L^T.
class FERRULIX_EXPORT CSquareRoot : public CMatrixT<double>
{
public:
    explicit CSquareRoot(const CMatrixT<double> &a);
};

// The inverse of that L, lower-triangular: R A R^T = I.
class FERRULIX_EXPORT CInverseSquareRoot : public CMatrixT<double>
{
public:
    explicit CInverseSquareRoot(const CMatrixT<double> &a);
};

// The pseudo-inverse V diag(1/w) U^T of a square matrix.
class FERRULIX_EXPORT CInverse : public CMatrixT<double>
{
public:
    CInverse(const CMatrixT<double> &a, double threshold);
};
