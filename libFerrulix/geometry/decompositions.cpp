#include "geometry/decompositions.h"

#include "image/imagemath.h"
#include "geometry/matrixproducts.h"
#include "runtime/status.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

double *NRvector(int nl, int nh)
{
    const long count = long(nh) - long(nl) + 1;
    double *v = static_cast<double *>(std::malloc(size_t(count > 0 ? count : 1) * sizeof(double)));
    if (!v)
        throw std::bad_alloc();
    return v - nl;
}

void free_vector(double *v, int nl, int)
{
    std::free(v + nl);
}

namespace {

double Pythag(double a, double b)
{
    const double at = std::fabs(a), bt = std::fabs(b);
    if (at > bt) {
        const double ct = bt / at;
        return at * FastSqrt(1.0 + ct * ct);
    }
    if (bt == 0.0)
        return 0.0;
    const double ct = at / bt;
    return bt * FastSqrt(1.0 + ct * ct);
}

double Sign(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// The one-based view of a matrix (a 0 x n matrix has none).
double **View(CMatrixT<double> &m)
{
    return m.Rows() > 0 ? static_cast<double **>(m) : nullptr;
}

// Frees a work vector on every path.
struct WorkVector
{
    WorkVector(int nl, int nh) : v(NRvector(nl, nh)), lo(nl), hi(nh) {}
    ~WorkVector() { free_vector(v, lo, hi); }
    double *v;
    int lo, hi;
};

} // namespace

void svdcmp(double **a, int m, int n, double *w, double **v)
{
    if (n < 1)
        return;
    WorkVector work(1, n);
    double *rv1 = work.v;
    int l = 1, nm = 0;
    double g = 0.0, scale = 0.0, anorm = 0.0, s, f, h, c, x, y, z;
    for (int i = 1; i <= n; ++i) {
        l = i + 1;
        rv1[i] = scale * g;
        g = s = scale = 0.0;
        if (i <= m) {
            for (int k = i; k <= m; ++k)
                scale += std::fabs(a[k][i]);
            if (scale != 0.0) {
                for (int k = i; k <= m; ++k) {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                f = a[i][i];
                g = -Sign(FastSqrt(s), f);
                h = f * g - s;
                a[i][i] = f - g;
                if (i != n) {
                    for (int j = l; j <= n; ++j) {
                        s = 0.0;
                        for (int k = i; k <= m; ++k)
                            s += a[k][i] * a[k][j];
                        f = s / h;
                        for (int k = i; k <= m; ++k)
                            a[k][j] += f * a[k][i];
                    }
                }
                for (int k = i; k <= m; ++k)
                    a[k][i] *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k)
                scale += std::fabs(a[i][k]);
            if (scale != 0.0) {
                for (int k = l; k <= n; ++k) {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                f = a[i][l];
                g = -Sign(FastSqrt(s), f);
                h = f * g - s;
                a[i][l] = f - g;
                for (int k = l; k <= n; ++k)
                    rv1[k] = a[i][k] / h;
                if (i != m) {
                    for (int j = l; j <= m; ++j) {
                        s = 0.0;
                        for (int k = l; k <= n; ++k)
                            s += a[j][k] * a[i][k];
                        for (int k = l; k <= n; ++k)
                            a[j][k] += s * rv1[k];
                    }
                }
                for (int k = l; k <= n; ++k)
                    a[i][k] *= scale;
            }
        }
        const double t = std::fabs(w[i]) + std::fabs(rv1[i]);
        if (t > anorm)
            anorm = t;
    }
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (g != 0.0) {
                for (int j = l; j <= n; ++j)
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                for (int j = l; j <= n; ++j) {
                    s = 0.0;
                    for (int k = l; k <= n; ++k)
                        s += a[i][k] * v[k][j];
                    for (int k = l; k <= n; ++k)
                        v[k][j] += s * v[k][i];
                }
            }
            for (int j = l; j <= n; ++j)
                v[i][j] = v[j][i] = 0.0;
        }
        v[i][i] = 1.0;
        g = rv1[i];
        l = i;
    }
    for (int i = n; i >= 1; --i) {
        l = i + 1;
        g = w[i];
        if (i < n)
            for (int j = l; j <= n; ++j)
                a[i][j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            if (i != n) {
                for (int j = l; j <= n; ++j) {
                    s = 0.0;
                    for (int k = l; k <= m; ++k)
                        s += a[k][i] * a[k][j];
                    f = (s / a[i][i]) * g;
                    for (int k = i; k <= m; ++k)
                        a[k][j] += f * a[k][i];
                }
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a[j][i] = 0.0;
        }
        ++a[i][i];
    }
    for (int k = n; k >= 1; --k) {
        for (int its = 1; its <= 30; ++its) {
            bool flag = true;
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    flag = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (flag) {
                c = 0.0;
                s = 1.0;
                for (int i = l; i <= k; ++i) {
                    f = s * rv1[i];
                    if (std::fabs(f) + anorm != anorm) {
                        g = w[i];
                        h = Pythag(f, g);
                        w[i] = h;
                        h = 1.0 / h;
                        c = g * h;
                        s = -f * h;
                        for (int j = 1; j <= m; ++j) {
                            y = a[j][nm];
                            z = a[j][i];
                            a[j][nm] = y * c + z * s;
                            a[j][i] = z * c - y * s;
                        }
                    }
                }
            }
            z = w[k];
            if (l == k) {
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 1; j <= n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            x = w[l];
            nm = k - 1;
            y = w[nm];
            g = rv1[nm];
            h = rv1[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
            c = s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = Pythag(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                for (int jj = 1; jj <= n; ++jj) {
                    x = v[jj][j];
                    z = v[jj][i];
                    v[jj][j] = x * c + z * s;
                    v[jj][i] = z * c - x * s;
                }
                z = Pythag(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 1; jj <= m; ++jj) {
                    y = a[jj][j];
                    z = a[jj][i];
                    a[jj][j] = y * c + z * s;
                    a[jj][i] = z * c - y * s;
                }
            }
            rv1[l] = 0.0;
            rv1[k] = f;
            w[k] = x;
        }
    }
}

void svbksb(double **u, double *w, double **v, int m, int n, double *b, double *x)
{
    if (n < 1)
        return;
    WorkVector work(1, n);
    double *tmp = work.v;
    for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        if (w[j] != 0.0) {
            for (int i = 1; i <= m; ++i)
                s += u[i][j] * b[i];
            s /= w[j];
        }
        tmp[j] = s;
    }
    for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k)
            s += v[j][k] * tmp[k];
        x[j] = s;
    }
}

void choldc(double **a, int n, double *p)
{
    for (int i = 1; i <= n; ++i)
        for (int j = i; j <= n; ++j) {
            double sum = a[i][j];
            for (int k = i - 1; k >= 1; --k)
                sum -= a[i][k] * a[j][k];
            if (i == j) {
                if (!(sum > 0.0))
                    sum = std::numeric_limits<double>::denorm_min();
                p[i] = FastSqrt(sum);
            } else {
                a[j][i] = sum / p[i];
            }
        }
}

void ludcmp(double **a, int n, int *indx, double *d)
{
    if (n < 1)
        return;
    WorkVector work(1, n);
    double *vv = work.v;
    *d = 1.0;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double temp = std::fabs(a[i][j]);
            if (temp > big)
                big = temp;
        }
        vv[i] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        // A column of NaN (or of zero rows) finds no pivot: the row stays in place.
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 1; k <= n; ++k) {
                const double dum = a[imax][k];
                a[imax][k] = a[j][k];
                a[j][k] = dum;
            }
            *d = -(*d);
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = 1.0e-20;
        if (j != n) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] *= dum;
        }
    }
}

void lubksb(double **a, int n, int *indx, double *b)
{
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii) {
            for (int j = ii; j <= i - 1; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

namespace {

inline void Rotate(double **a, int i, int j, int k, int l, double s, double tau)
{
    const double g = a[i][j], h = a[k][l];
    a[i][j] = g - s * (h + g * tau);
    a[k][l] = h + s * (g - h * tau);
}

} // namespace

void jacobi(double **a, int n, double *d, double **v, int *nrot)
{
    *nrot = 0;
    if (n < 1)
        return;
    WorkVector bw(1, n), zw(1, n);
    double *b = bw.v, *z = zw.v;
    for (int ip = 1; ip <= n; ++ip) {
        for (int iq = 1; iq <= n; ++iq)
            v[ip][iq] = 0.0;
        v[ip][ip] = 1.0;
    }
    for (int ip = 1; ip <= n; ++ip) {
        b[ip] = d[ip] = a[ip][ip];
        z[ip] = 0.0;
    }
    for (int i = 1; i <= 50; ++i) {
        double sm = 0.0;
        for (int ip = 1; ip <= n - 1; ++ip)
            for (int iq = ip + 1; iq <= n; ++iq)
                sm += std::fabs(a[ip][iq]);
        if (sm == 0.0)
            return;
        const double tresh = i < 4 ? 0.2 * sm / (double(n) * double(n)) : 0.0;
        for (int ip = 1; ip <= n - 1; ++ip) {
            for (int iq = ip + 1; iq <= n; ++iq) {
                const double g = 100.0 * std::fabs(a[ip][iq]);
                if (i > 4 && std::fabs(d[ip]) + g == std::fabs(d[ip]) && std::fabs(d[iq]) + g == std::fabs(d[iq])) {
                    a[ip][iq] = 0.0;
                } else if (std::fabs(a[ip][iq]) > tresh) {
                    double h = d[iq] - d[ip];
                    double t;
                    if (std::fabs(h) + g == std::fabs(h)) {
                        t = a[ip][iq] / h;
                    } else {
                        const double theta = 0.5 * h / a[ip][iq];
                        t = 1.0 / (std::fabs(theta) + FastSqrt(1.0 + theta * theta));
                        if (theta < 0.0)
                            t = -t;
                    }
                    const double c = 1.0 / FastSqrt(1.0 + t * t);
                    const double s = t * c;
                    const double tau = s / (1.0 + c);
                    h = t * a[ip][iq];
                    z[ip] -= h;
                    z[iq] += h;
                    d[ip] -= h;
                    d[iq] += h;
                    a[ip][iq] = 0.0;
                    for (int j = 1; j <= ip - 1; ++j)
                        Rotate(a, j, ip, j, iq, s, tau);
                    for (int j = ip + 1; j <= iq - 1; ++j)
                        Rotate(a, ip, j, j, iq, s, tau);
                    for (int j = iq + 1; j <= n; ++j)
                        Rotate(a, ip, j, iq, j, s, tau);
                    for (int j = 1; j <= n; ++j)
                        Rotate(v, j, ip, j, iq, s, tau);
                    ++*nrot;
                }
            }
        }
        for (int ip = 1; ip <= n; ++ip) {
            b[ip] += z[ip];
            d[ip] = b[ip];
            z[ip] = 0.0;
        }
    }
}

void eigsrt(double *d, double **v, int n)
{
    for (int i = 1; i < n; ++i) {
        int k = i;
        double p = d[i];
        for (int j = i + 1; j <= n; ++j)
            if (d[j] >= p) {
                k = j;
                p = d[j];
            }
        if (k != i) {
            d[k] = d[i];
            d[i] = p;
            for (int j = 1; j <= n; ++j) {
                const double t = v[j][i];
                v[j][i] = v[j][k];
                v[j][k] = t;
            }
        }
    }
}

// The result classes below drop a status thrown inside their constructor and keep what was
// computed; a matrix or work vector that cannot be allocated throws std::bad_alloc on to the
// caller, so a fit never goes on with a half-made decomposition.
CSingularValueDecomposition::CSingularValueDecomposition(const CMatrixT<double> &a, double threshold)
    : CMatrixT<double>(a), m_w(a.Columns()), m_v(a.Columns(), a.Columns(), 0.0)
{
    try {
        const int32_t m = a.Rows(), n = a.Columns();
        for (int32_t i = 0; i < n; ++i)
            m_w[i] = 0.0;
        if (m < n || n < 1)
            return;
        svdcmp(View(*this), m, n, m_w.begin() - 1, View(m_v));
        m_decomposed = true;
        for (int32_t i = 0; i < n; ++i)
            if (m_w[i] > m_largest)
                m_largest = m_w[i];
        const double limit = threshold * m_largest;
        for (int32_t i = 0; i < n; ++i)
            if (m_w[i] < limit)
                m_w[i] = 0.0;
    } catch (int32_t) {
    }
}

int32_t CSingularValueDecomposition::Solve(const double *b, double *x)
{
    try {
        const int32_t m = Rows(), n = Columns();
        if (!m_decomposed) {
            for (int32_t j = 0; j < n; ++j)
                x[j] = 0.0;
            return n < 1 ? S_OK : E_INVALIDARG;
        }
        svbksb(View(*this), m_w.begin() - 1, View(m_v), m, n, const_cast<double *>(b) - 1, x - 1);
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CLUDecomposition::CLUDecomposition(const CMatrixT<double> &a) : CMatrixT<double>(a), m_pivots(a.Rows())
{
    try {
        const int32_t n = a.Rows();
        for (int32_t i = 0; i < n; ++i)
            m_pivots[i] = i + 1;
        double d = 1.0;
        if (n > 0)
            ludcmp(View(*this), n, m_pivots.begin() - 1, &d);
    } catch (int32_t) {
    }
}

int32_t CLUDecomposition::Solve(const double *b, double *x)
{
    try {
        const int32_t n = Rows();
        for (int32_t i = 0; i < n; ++i)
            x[i] = b[i];
        if (n > 0)
            lubksb(View(*this), n, m_pivots.begin() - 1, x - 1);
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CSymmetricEigensystem::CSymmetricEigensystem(const CMatrixT<double> &a)
    : CMatrixT<double>(a.Rows(), a.Rows(), 0.0), m_values(a.Rows())
{
    try {
        const int32_t n = a.Rows();
        if (n < 1)
            return;
        CMatrixT<double> copy(a);
        int nrot = 0;
        jacobi(View(copy), n, m_values.begin() - 1, View(*this), &nrot);
        eigsrt(m_values.begin() - 1, View(*this), n);
    } catch (int32_t) {
    }
}

CSquareRoot::CSquareRoot(const CMatrixT<double> &a) : CMatrixT<double>(a)
{
    try {
        const int32_t n = Rows();
        if (n < 1)
            return;
        WorkVector p(1, n);
        choldc(View(*this), n, p.v);
        for (int32_t r = 0; r < n; ++r) {
            (*this)(r, r) = p.v[r + 1];
            for (int32_t c = r + 1; c < Columns(); ++c)
                (*this)(r, c) = 0.0;
        }
    } catch (int32_t) {
    }
}

CInverseSquareRoot::CInverseSquareRoot(const CMatrixT<double> &a) : CMatrixT<double>(a)
{
    try {
        const int n = Rows();
        if (n < 1)
            return;
        WorkVector pw(1, n);
        double *p = pw.v;
        double **t = View(*this);
        choldc(t, n, p);
        for (int i = 1; i <= n; ++i) {
            t[i][i] = 1.0 / p[i];
            for (int j = i + 1; j <= n; ++j) {
                double sum = 0.0;
                for (int k = i; k < j; ++k)
                    sum -= t[j][k] * t[k][i];
                t[j][i] = sum / p[j];
            }
        }
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= Columns(); ++j)
                t[i][j] = 0.0;
    } catch (int32_t) {
    }
}

CInverse::CInverse(const CMatrixT<double> &a, double threshold) : CMatrixT<double>(a.Rows(), a.Rows(), 0.0)
{
    try {
        const int32_t n = a.Rows();
        CSingularValueDecomposition svd(a, threshold);
        CMatrixT<double> w(n, n, 0.0);
        for (int32_t i = 0; i < n && i < svd.m_w.size(); ++i)
            if (svd.m_w[i] > 0.0)
                w(i, i) = 1.0 / svd.m_w[i];
        CMultiplyTrans t(w, svd);
        CMultiply m(svd.m_v, t);
        CMatrixT<double>::operator=(m);
    } catch (int32_t) {
    }
}
