// Each loop is written once, element by element in a form the compiler vectorises, and
// compiled twice: as it stands (SSE2, the x86-64 baseline) and inside a function built for
// AVX2. Integer arithmetic only, so both give the same values as the per-pixel forms.
#include "filters/simdkernels.h"

#include "filters/simd.h"

#include <algorithm>
#include <cstring>

// The helpers that take and return vectors are always inlined: no call passes a vector, so the
// note that 32-byte vectors change the calling convention without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"


namespace filters {
namespace simd {

namespace {

template <class T>
FX_INLINE T Min(T a, T b)
{
    return b < a ? b : a;
}
template <class T>
FX_INLINE T Max(T a, T b)
{
    return a < b ? b : a;
}

template <class T>
FX_INLINE void Exchange(T &a, T &b)
{
    const T t = Min(a, b);
    b = Max(a, b);
    a = t;
}

#include "filters/mediannetworks.h"

// Lanes of Bytes bytes of T, as the compiler's vector extension; min and max are element-wise.
template <class T, int Bytes>
struct Lanes {
    typedef T V __attribute__((vector_size(Bytes)));
    static constexpr int32_t kCount = Bytes / int32_t(sizeof(T));
};

// The median of each k x k window (k = 3 or 5) of rows[0 .. k - 1], the window of output x
// starting at column x: whole vectors of outputs through the network in registers, the rest
// one by one through the same network.
template <class T, int Bytes, int K>
FX_INLINE void WindowMedianLoop(const T *const *rows, T *out, int32_t n)
{
    typedef typename Lanes<T, Bytes>::V V;
    constexpr int32_t lanes = Lanes<T, Bytes>::kCount;
    int32_t x = 0;
    for (; x + lanes <= n; x += lanes) {
        V v[K * K];
        for (int j = 0; j < K; ++j)
            for (int i = 0; i < K; ++i)
                std::memcpy(&v[j * K + i], rows[j] + x + i, sizeof(V));
        V m;
        if (K == 3)
            Median9Network(v, &m);
        else
            Median25Network(v, &m);
        std::memcpy(out + x, &m, sizeof(V));
    }
    for (; x < n; ++x) {
        T v[K * K];
        for (int j = 0; j < K; ++j)
            for (int i = 0; i < K; ++i)
                v[j * K + i] = rows[j][x + i];
        if (K == 3)
            Median9Network(v, out + x);
        else
            Median25Network(v, out + x);
    }
}

template <class T, int Bytes>
FX_INLINE void WindowMedian(const T *const *rows, T *out, int32_t n, int32_t k)
{
    if (k == 3)
        WindowMedianLoop<T, Bytes, 3>(rows, out, n);
    else
        WindowMedianLoop<T, Bytes, 5>(rows, out, n);
}

template <class T, class Sum>
FX_INLINE void GaussLoop(const T *__restrict a, const T *__restrict b, const T *__restrict c, T *__restrict out,
                         int32_t n, T lo, T hi)
{
    // 16 * 255 fits 16 bits and 16 * 65535 fits 32; the sum is never negative, so the
    // division is a shift
    for (int32_t x = 0; x < n; ++x) {
        const Sum l = Sum(Sum(a[x - 1]) + Sum(2 * Sum(b[x - 1])) + Sum(c[x - 1]));
        const Sum m = Sum(Sum(a[x]) + Sum(2 * Sum(b[x])) + Sum(c[x]));
        const Sum r = Sum(Sum(a[x + 1]) + Sum(2 * Sum(b[x + 1])) + Sum(c[x + 1]));
        const Sum v = Sum(Sum(l + Sum(2 * m) + r) >> 4);
        out[x] = T(Min(Max(v, Sum(lo)), Sum(hi)));
    }
}

// Columns sorted in blocks on the stack: lo <= mid <= hi per column; then the median of the
// nine is the median of (largest low, median of the mids, smallest high).
template <class T>
FX_INLINE void MedianLoop(const T *__restrict a, const T *__restrict b, const T *__restrict c, T *__restrict out,
                          int32_t n)
{
    constexpr int32_t kBlock = 512;
    T lo[kBlock + 2], mid[kBlock + 2], hi[kBlock + 2];
    for (int32_t x0 = 0; x0 < n; x0 += kBlock) {
        const int32_t m = std::min(kBlock, n - x0);
        const T *pa = a + x0 - 1, *pb = b + x0 - 1, *pc = c + x0 - 1;
        for (int32_t i = 0; i < m + 2; ++i) {
            const T p = pa[i], q = pb[i], r = pc[i];
            const T s = Min(p, q), t = Max(p, q);
            lo[i] = Min(s, r);
            const T u = Max(s, r);
            mid[i] = Min(t, u);
            hi[i] = Max(t, u);
        }
        T *o = out + x0;
        for (int32_t i = 0; i < m; ++i) {
            const T l = Max(Max(lo[i], lo[i + 1]), lo[i + 2]);
            const T h = Min(Min(hi[i], hi[i + 1]), hi[i + 2]);
            const T p = mid[i], q = mid[i + 1], r = mid[i + 2];
            const T md = Max(Min(p, q), Min(Max(p, q), r));
            o[i] = Max(Min(l, md), Min(Max(l, md), h));
        }
    }
}

template <class T>
FX_INLINE void PickLoop(const T *a, const T *b, T *out, int32_t n, bool max)
{
    // out may alias a or b: each element is read before it is written
    if (max)
        for (int32_t k = 0; k < n; ++k)
            out[k] = Max(a[k], b[k]);
    else
        for (int32_t k = 0; k < n; ++k)
            out[k] = Min(a[k], b[k]);
}

// out[x] = the extremum of rows[0 .. K - 1][x]: one pass, the values in registers.
template <class T, bool Max, int K>
FX_INLINE void ColumnPickLoop(const T *const *rows, T *out, int32_t n)
{
    const T *r[K];
    for (int j = 0; j < K; ++j)
        r[j] = rows[j];
    for (int32_t x = 0; x < n; ++x) {
        T m = r[0][x];
        for (int j = 1; j < K; ++j)
            m = Max ? ::filters::simd::Max(m, r[j][x]) : Min(m, r[j][x]);
        out[x] = m;
    }
}

// out[x] = the extremum of in[x .. x + K - 1].
template <class T, bool Max, int K>
FX_INLINE void WindowPickLoop(const T *in, T *out, int32_t n)
{
    for (int32_t x = 0; x < n; ++x) {
        T m = in[x];
        for (int i = 1; i < K; ++i)
            m = Max ? ::filters::simd::Max(m, in[x + i]) : Min(m, in[x + i]);
        out[x] = m;
    }
}

template <class T, bool Max>
FX_INLINE void ColumnPickAny(const T *const *rows, int32_t k, T *out, int32_t n)
{
    switch (k) {
    case 1: ColumnPickLoop<T, Max, 1>(rows, out, n); break;
    case 2: ColumnPickLoop<T, Max, 2>(rows, out, n); break;
    case 3: ColumnPickLoop<T, Max, 3>(rows, out, n); break;
    case 4: ColumnPickLoop<T, Max, 4>(rows, out, n); break;
    case 5: ColumnPickLoop<T, Max, 5>(rows, out, n); break;
    case 6: ColumnPickLoop<T, Max, 6>(rows, out, n); break;
    case 7: ColumnPickLoop<T, Max, 7>(rows, out, n); break;
    default: ColumnPickLoop<T, Max, 8>(rows, out, n); break;
    }
}
template <class T, bool Max>
FX_INLINE void WindowPickAny(const T *in, int32_t w, T *out, int32_t n)
{
    switch (w) {
    case 1: WindowPickLoop<T, Max, 1>(in, out, n); break;
    case 2: WindowPickLoop<T, Max, 2>(in, out, n); break;
    case 3: WindowPickLoop<T, Max, 3>(in, out, n); break;
    case 4: WindowPickLoop<T, Max, 4>(in, out, n); break;
    case 5: WindowPickLoop<T, Max, 5>(in, out, n); break;
    case 6: WindowPickLoop<T, Max, 6>(in, out, n); break;
    case 7: WindowPickLoop<T, Max, 7>(in, out, n); break;
    default: WindowPickLoop<T, Max, 8>(in, out, n); break;
    }
}
template <class T>
FX_INLINE void ColumnPickBoth(const T *const *rows, int32_t k, T *out, int32_t n, bool max)
{
    if (max)
        ColumnPickAny<T, true>(rows, k, out, n);
    else
        ColumnPickAny<T, false>(rows, k, out, n);
}
template <class T>
FX_INLINE void WindowPickBoth(const T *in, int32_t w, T *out, int32_t n, bool max)
{
    if (max)
        WindowPickAny<T, true>(in, w, out, n);
    else
        WindowPickAny<T, false>(in, w, out, n);
}

// The AVX2 builds of the loops.
template <class T>
FX_AVX2 void ColumnPickAvx2(const T *const *rows, int32_t k, T *out, int32_t n, bool max)
{
    ColumnPickBoth(rows, k, out, n, max);
}
template <class T>
FX_AVX2 void WindowPickAvx2(const T *in, int32_t w, T *out, int32_t n, bool max)
{
    WindowPickBoth(in, w, out, n, max);
}
template <class T, class Sum>
FX_AVX2 void GaussAvx2(const T *a, const T *b, const T *c, T *out, int32_t n, T lo, T hi)
{
    GaussLoop<T, Sum>(a, b, c, out, n, lo, hi);
}
template <class T>
FX_AVX2 void MedianAvx2(const T *a, const T *b, const T *c, T *out, int32_t n)
{
    MedianLoop(a, b, c, out, n);
}
template <class T>
FX_AVX2 void PickAvx2(const T *a, const T *b, T *out, int32_t n, bool max)
{
    PickLoop(a, b, out, n, max);
}

template <class T>
FX_AVX2 void WindowMedianAvx2(const T *const *rows, T *out, int32_t n, int32_t k)
{
    WindowMedian<T, 32>(rows, out, n, k);
}

bool Avx2()
{
    return ActiveSimdLevel() == SimdLevel::Avx2;
}

} // namespace

void GaussRow(const uint8_t *a, const uint8_t *b, const uint8_t *c, uint8_t *out, int32_t n, uint8_t lo, uint8_t hi)
{
    if (Avx2())
        GaussAvx2<uint8_t, uint16_t>(a, b, c, out, n, lo, hi);
    else
        GaussLoop<uint8_t, uint16_t>(a, b, c, out, n, lo, hi);
}
void GaussRow(const uint16_t *a, const uint16_t *b, const uint16_t *c, uint16_t *out, int32_t n, uint16_t lo,
              uint16_t hi)
{
    if (Avx2())
        GaussAvx2<uint16_t, uint32_t>(a, b, c, out, n, lo, hi);
    else
        GaussLoop<uint16_t, uint32_t>(a, b, c, out, n, lo, hi);
}

#define FX_MEDIAN_ROW(T)                                                                                       \
    void MedianRow(const T *a, const T *b, const T *c, T *out, int32_t n)                                      \
    {                                                                                                          \
        if (Avx2())                                                                                            \
            MedianAvx2(a, b, c, out, n);                                                                       \
        else                                                                                                   \
            MedianLoop(a, b, c, out, n);                                                                       \
    }                                                                                                          \
    void ColumnPick(const T *const *rows, int32_t k, T *out, int32_t n, bool max)                             \
    {                                                                                                          \
        if (Avx2())                                                                                            \
            ColumnPickAvx2(rows, k, out, n, max);                                                              \
        else                                                                                                   \
            ColumnPickBoth(rows, k, out, n, max);                                                              \
    }                                                                                                          \
    void WindowPick(const T *in, int32_t w, T *out, int32_t n, bool max)                                       \
    {                                                                                                          \
        if (Avx2())                                                                                            \
            WindowPickAvx2(in, w, out, n, max);                                                                \
        else                                                                                                   \
            WindowPickBoth(in, w, out, n, max);                                                                \
    }                                                                                                          \
    void PickRow(const T *a, const T *b, T *out, int32_t n, bool max)                                          \
    {                                                                                                          \
        if (Avx2())                                                                                            \
            PickAvx2(a, b, out, n, max);                                                                       \
        else                                                                                                   \
            PickLoop(a, b, out, n, max);                                                                       \
    }
void WindowMedianRow(const uint8_t *const *rows, uint8_t *out, int32_t n, int32_t k)
{
    if (Avx2())
        WindowMedianAvx2(rows, out, n, k);
    else
        WindowMedian<uint8_t, 16>(rows, out, n, k);
}
void WindowMedianRow(const uint16_t *const *rows, uint16_t *out, int32_t n, int32_t k)
{
    if (Avx2())
        WindowMedianAvx2(rows, out, n, k);
    else
        WindowMedian<uint16_t, 16>(rows, out, n, k);
}

FX_MEDIAN_ROW(uint8_t)
FX_MEDIAN_ROW(uint16_t)
FX_MEDIAN_ROW(uint32_t)

} // namespace simd
} // namespace filters
