// The neighbourhood filters of the typed image: Sobel, Laplacian, the two sharpening kernels,
// the 3x3 and 5x5 binomial smoothing, extremum sharpening and the 3x3 median. Each reads the
// source band through its offset table (so reads beyond an edge are mirrored without repeating
// the edge pixel), walks the destination's region of interest in every band to process and
// marks the display dirty when it is done.
#pragma once

#include "filters/filterimage.h"
#include "image/imagemath.h"
#include "filters/simd.h"
#include "filters/simdkernels.h"

#include <cmath>

namespace filters {

// The frame of the region-walking filters: checks, band loop, region walk, display-dirty flag.
// rowPass(src, dst, range, y, x0, x1) writes the run x0..x1 of row y.
template <class T, class RowPass>
int32_t RegionPass(const char *op, ImageView &dst, const ImageView &src, int32_t srcBand, RowPass rowPass)
{
    return Guarded([&]() -> int32_t {
        BandPlan plan;
        if (CheckFrame(op, dst, src, srcBand, kFrameSameSize | kFrameRegion, &plan) != S_OK)
            return E_FAIL;
        const LumRange<T> range = dst.Range<T>();
        for (int32_t b = plan.dstFirst; b <= plan.dstLast; ++b) {
            const Plane<T> s = src.Band<T>(plan.srcFirst + (b - plan.dstFirst));
            const Plane<T> d = dst.Band<T>(b);
            WalkRegion(dst.region, dst.width, dst.height,
                       [&](int32_t y, int32_t x0, int32_t x1) { rowPass(s, d, range, y, x0, x1); });
        }
        if (dst.displayDirty)
            *dst.displayDirty = 1;
        return S_OK;
    });
}

// Per-pixel form of RegionPass: kernel(src, x, y, range) gives the value written at (x, y).
template <class T, class Kernel>
int32_t PixelPass(const char *op, ImageView &dst, const ImageView &src, int32_t srcBand, Kernel kernel)
{
    return RegionPass<T>(op, dst, src, srcBand,
                         [&](const Plane<T> &s, const Plane<T> &d, const LumRange<T> &r, int32_t y, int32_t x0,
                             int32_t x1) {
                             T *row = d.Row(y);
                             for (int32_t x = x0; x <= x1; ++x)
                                 row[d.entries[x].x] = kernel(s, x, y, r);
                         });
}

// --- kernels, one value at (x, y) ---

template <class T>
struct Kernels {
    typedef typename PixelTraits<T>::W1 W1;
    typedef typename PixelTraits<T>::W2 W2;

    static T Laplacian(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        const W1 n = W1(s.Get(x, y - 1)), so = W1(s.Get(x, y + 1)), w = W1(s.Get(x - 1, y)), e = W1(s.Get(x + 1, y));
        const W1 nw = W1(s.Get(x - 1, y - 1)), ne = W1(s.Get(x + 1, y - 1));
        const W1 sw = W1(s.Get(x - 1, y + 1)), se = W1(s.Get(x + 1, y + 1));
        const W1 c = W1(s.Get(x, y));
        const W1 v = W1(W1(W1(W1(4) * W1(W1(W1(n + so) + w) + e)) + W1(W1(W1(nw + ne) + sw) + se)) - W1(W1(20) * c));
        return r.ClipW1(Divide(v, 6));
    }
    static T SharpenLow(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        const W1 c = W1(s.Get(x, y));
        const W1 v = W1(W1(W1(W1(W1(6) * c) - W1(s.Get(x, y - 1))) - W1(s.Get(x, y + 1))) - W1(s.Get(x - 1, y))) -
                     W1(s.Get(x + 1, y));
        return r.ClipW1(Divide(W1(v), 2));
    }
    static T SharpenMedium(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        const W1 c = W1(s.Get(x, y));
        const W1 v = W1(W1(W1(W1(W1(5) * c) - W1(s.Get(x, y - 1))) - W1(s.Get(x, y + 1))) - W1(s.Get(x - 1, y))) -
                     W1(s.Get(x + 1, y));
        return r.ClipW1(W1(v));
    }
    static T Gaussian3x3(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        return Gauss3(s.Row(y - 1), s.Row(y), s.Row(y + 1), s.entries, x, r);
    }
    // The 3x3 binomial value from three row pointers, columns through the table.
    static T Gauss3(const T *a, const T *b, const T *c, const VPAEntry *e, int32_t x, const LumRange<T> &r)
    {
        const int32_t l = e[x - 1].x, m = e[x].x, h = e[x + 1].x;
        return Gauss3At(a[l], a[m], a[h], b[l], b[m], b[h], c[l], c[m], c[h], r);
    }
    static T Gauss3At(T nw, T n, T ne, T w, T cc, T e, T sw, T s, T se, const LumRange<T> &r)
    {
        if (std::is_integral<W1>::value) {
            const int32_t sum = int32_t(nw) + 2 * int32_t(n) + int32_t(ne) + 2 * int32_t(w) + 4 * int32_t(cc) +
                                2 * int32_t(e) + int32_t(sw) + 2 * int32_t(s) + int32_t(se);
            return r.ClipW1(W1(sum / 16));
        }
        const W1 sum = W1(W1(W1(W1(W1(W1(W1(W1(W1(nw) + W1(2) * W1(n)) + W1(ne)) + W1(2) * W1(w)) + W1(4) * W1(cc)) +
                                    W1(2) * W1(e)) +
                               W1(sw)) +
                          W1(2) * W1(s)) +
                     W1(se));
        return r.ClipW1(W1(sum / W1(16)));
    }
    static T Gaussian5x5(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        static const int32_t w[5] = {1, 4, 6, 4, 1};
        W2 sum = W2(0);
        for (int32_t dy = -2; dy <= 2; ++dy) {
            const T *row = s.Row(y + dy);
            for (int32_t dx = -2; dx <= 2; ++dx)
                sum = W2(sum + W2(W2(w[dy + 2] * w[dx + 2]) * W2(row[s.entries[x + dx].x])));
        }
        return r.ClipW2(Divide(sum, 256));
    }
    static T Sobel(const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r)
    {
        const T nw = s.Get(x - 1, y - 1), n = s.Get(x, y - 1), ne = s.Get(x + 1, y - 1);
        const T w = s.Get(x - 1, y), c = s.Get(x, y), e = s.Get(x + 1, y);
        const T sw = s.Get(x - 1, y + 1), so = s.Get(x, y + 1), se = s.Get(x + 1, y + 1);
        return r.Clip(SobelMagnitude(nw, n, ne, w, c, e, sw, so, se, r));
    }
    static T SobelMagnitude(T nw, T n, T ne, T w, T c, T e, T sw, T so, T se, const LumRange<T> &r);

    static T Extremum(const Plane<T> &s, int32_t x, int32_t y, int32_t radius, const LumRange<T> &r)
    {
        T mx = r.low, mn = r.high;
        for (int32_t j = y - radius; j <= y + radius; ++j) {
            const T *row = s.Row(j);
            for (int32_t i = x - radius; i <= x + radius; ++i) {
                const T v = row[s.entries[i].x];
                if (v > mx)
                    mx = v;
                if (v < mn)
                    mn = v;
            }
        }
        const T c = s.Get(x, y);
        return T(c - mn) < T(mx - c) ? mn : mx;
    }

    // Integer working types divide toward zero, floating ones exactly.
    template <class V>
    static V Divide(V v, int32_t d)
    {
        return V(v / V(d));
    }
};

template <>
inline uint8_t Kernels<uint8_t>::SobelMagnitude(uint8_t nw, uint8_t n, uint8_t ne, uint8_t w, uint8_t, uint8_t e,
                                               uint8_t sw, uint8_t so, uint8_t se, const LumRange<uint8_t> &r)
{
    const int16_t gx = int16_t((ne + 2 * e + se) - (nw + 2 * w + sw));
    const int16_t gy = int16_t((sw + 2 * so + se) - (nw + 2 * n + ne));
    const int32_t s = int32_t(gx) * gx + int32_t(gy) * gy;
    if (s >= 65536)
        return r.high;
    return uint8_t(Sqrt(uint16_t(s)));
}
template <>
inline uint16_t Kernels<uint16_t>::SobelMagnitude(uint16_t nw, uint16_t n, uint16_t ne, uint16_t w, uint16_t,
                                                 uint16_t e, uint16_t sw, uint16_t so, uint16_t se,
                                                 const LumRange<uint16_t> &r)
{
    const int32_t gx = (int32_t(ne) + 2 * int32_t(e) + int32_t(se)) - (int32_t(nw) + 2 * int32_t(w) + int32_t(sw));
    const int32_t gy = (int32_t(sw) + 2 * int32_t(so) + int32_t(se)) - (int32_t(nw) + 2 * int32_t(n) + int32_t(ne));
    const int64_t s = int64_t(gx) * gx + int64_t(gy) * gy;
    if (s >= (int64_t(1) << 32))
        return r.high;
    return uint16_t(Sqrt(uint32_t(s)));
}
template <>
inline uint32_t Kernels<uint32_t>::SobelMagnitude(uint32_t nw, uint32_t n, uint32_t ne, uint32_t w, uint32_t c,
                                                 uint32_t e, uint32_t sw, uint32_t so, uint32_t se,
                                                 const LumRange<uint32_t> &)
{
    // Full weighted 3x3 sums in single precision, zero weights included.
    const float gx = -1.0f * float(nw) + 0.0f * float(n) + 1.0f * float(ne) + -2.0f * float(w) + 0.0f * float(c) +
                     2.0f * float(e) + -1.0f * float(sw) + 0.0f * float(so) + 1.0f * float(se);
    const float gy = -1.0f * float(nw) + -2.0f * float(n) + -1.0f * float(ne) + 0.0f * float(w) + 0.0f * float(c) +
                     0.0f * float(e) + 1.0f * float(sw) + 2.0f * float(so) + 1.0f * float(se);
    const double m = std::sqrt(double(gx) * double(gx) + double(gy) * double(gy)) + 0.5;
    if (!(m < 4294967295.0))
        return m != m ? 0u : 4294967295u;
    return uint32_t(m);
}
template <>
inline float Kernels<float>::SobelMagnitude(float nw, float n, float ne, float w, float c, float e, float sw,
                                           float so, float se, const LumRange<float> &)
{
    const double gx = -1.0 * nw + 0.0 * n + 1.0 * ne + -2.0 * w + 0.0 * c + 2.0 * e + -1.0 * sw + 0.0 * so + 1.0 * se;
    const double gy = -1.0 * nw + -2.0 * n + -1.0 * ne + 0.0 * w + 0.0 * c + 0.0 * e + 1.0 * sw + 2.0 * so + 1.0 * se;
    return float(std::sqrt(gx * gx + gy * gy));
}

// --- the 3x3 median network ---

template <class T>
inline void s2(T &a, T &b)
{
    if (b < a) {
        const T t = a;
        a = b;
        b = t;
    }
}
template <class T>
inline void mn3(T &a, T &b, T &c)
{
    s2(a, b);
    s2(a, c);
}
template <class T>
inline void mx3(T &a, T &b, T &c)
{
    s2(b, c);
    s2(a, c);
}
template <class T>
inline void mnmx3(T &a, T &b, T &c)
{
    mx3(a, b, c);
    s2(a, b);
}
template <class T>
inline void mnmx4(T &a, T &b, T &c, T &d)
{
    s2(a, b);
    s2(c, d);
    s2(a, c);
    s2(b, d);
}
template <class T>
inline void mnmx5(T &a, T &b, T &c, T &d, T &e)
{
    s2(a, b);
    s2(c, d);
    mn3(a, c, e);
    mx3(b, d, e);
}
template <class T>
inline void mnmx6(T &a, T &b, T &c, T &d, T &e, T &f)
{
    s2(a, d);
    s2(b, e);
    s2(c, f);
    mn3(a, b, c);
    mx3(d, e, f);
}
template <class T>
inline T Median9(T p1, T p2, T p3, T p4, T p5, T p6, T p7, T p8, T p9)
{
    mnmx6(p1, p2, p3, p4, p5, p6);
    mnmx5(p2, p3, p4, p5, p7);
    mnmx4(p3, p4, p5, p8);
    mnmx3(p4, p5, p9);
    return p5;
}

// --- the operations ---

template <class T>
int32_t Sobel(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return PixelPass<T>("Sobel", dst, src, srcBand, Kernels<T>::Sobel);
}
template <class T>
int32_t Laplacian(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return PixelPass<T>("Laplacian", dst, src, srcBand, Kernels<T>::Laplacian);
}
template <class T>
int32_t SharpenLow(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return PixelPass<T>("SharpenLow", dst, src, srcBand, Kernels<T>::SharpenLow);
}
template <class T>
int32_t SharpenMedium(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return PixelPass<T>("SharpenMedium", dst, src, srcBand, Kernels<T>::SharpenMedium);
}
template <class T>
int32_t Gaussian5x5(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return PixelPass<T>("Gaussian5x5", dst, src, srcBand, Kernels<T>::Gaussian5x5);
}

// The interior of a run, separate source and destination rows: the restrict pointers and the
// local range let the compiler vectorise it.
template <class T>
void GaussRow(const T *__restrict a, const T *__restrict b, const T *__restrict c, T *__restrict o, int32_t x0,
              int32_t x1, const LumRange<T> &range)
{
    typedef typename PixelTraits<T>::W1 W1;
    if constexpr (std::is_same<T, uint8_t>::value) {
        // 16 * 255 fits 16 bits, and the sum is never negative: the division is a shift
        const uint16_t lo = range.low, hi = range.high;
        for (int32_t x = x0; x <= x1; ++x) {
            const uint16_t sum = uint16_t(a[x - 1] + 2 * a[x] + a[x + 1] + 2 * b[x - 1] + 4 * b[x] + 2 * b[x + 1] +
                                          c[x - 1] + 2 * c[x] + c[x + 1]);
            const uint16_t v = uint16_t(sum >> 4);
            o[x] = uint8_t(v < lo ? lo : (v > hi ? hi : v));
        }
    } else if constexpr (std::is_integral<W1>::value) {
        const W1 lo = W1(range.low), hi = W1(range.high);
        for (int32_t x = x0; x <= x1; ++x) {
            const int32_t sum = int32_t(a[x - 1]) + 2 * int32_t(a[x]) + int32_t(a[x + 1]) + 2 * int32_t(b[x - 1]) +
                                4 * int32_t(b[x]) + 2 * int32_t(b[x + 1]) + int32_t(c[x - 1]) + 2 * int32_t(c[x]) +
                                int32_t(c[x + 1]);
            const W1 v = W1(sum / 16);
            o[x] = T(v < lo ? lo : (v > hi ? hi : v));
        }
    } else {
        const LumRange<T> local = range;
        for (int32_t x = x0; x <= x1; ++x)
            o[x] = Kernels<T>::Gauss3At(a[x - 1], a[x], a[x + 1], b[x - 1], b[x], b[x + 1], c[x - 1], c[x], c[x + 1],
                                        local);
    }
}

// Inside a row the columns x - 1 .. x + 1 of an interior pixel are contiguous, so the run's
// interior reads the three row pointers directly; its ends go through the table.
template <class T>
int32_t Gaussian3x3(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return RegionPass<T>("Gaussian3x3", dst, src, srcBand,
                         [](const Plane<T> &s, const Plane<T> &d, const LumRange<T> &r, int32_t y, int32_t x0,
                            int32_t x1) {
                             const T *a = s.Row(y - 1), *b = s.Row(y), *c = s.Row(y + 1);
                             T *out = d.Row(y);
                             const VPAEntry *e = s.entries;
                             // the plain level computes every pixel through the table
                             const bool rows = s.data != d.data && ActiveSimdLevel() != SimdLevel::Plain;
                             const int32_t lo = x0 > 1 ? x0 : 1, hi = x1 < s.width - 2 ? x1 : s.width - 2;
                             int32_t x = x0;
                             for (; x <= x1 && x < lo; ++x)
                                 out[d.entries[x].x] = Kernels<T>::Gauss3(a, b, c, e, x, r);
                             if (rows) {
                                 const T *pa = a + e[0].x, *pb = b + e[0].x, *pc = c + e[0].x;
                                 T *po = out + d.entries[0].x;
                                 if (x <= hi) {
                                     if constexpr (sizeof(T) <= 2 && std::is_integral<T>::value)
                                         simd::GaussRow(pa + x, pb + x, pc + x, po + x, hi - x + 1, r.low, r.high);
                                     else
                                         GaussRow(pa, pb, pc, po, x, hi, r);
                                 }
                                 x = x <= hi ? hi + 1 : x;
                             }
                             for (; x <= x1; ++x)
                                 out[d.entries[x].x] = Kernels<T>::Gauss3(a, b, c, e, x, r);
                         });
}

// A window of (2r + 1)^2 pixels; r must stay within the 200 mirrored entries.
template <class T>
int32_t ExtremumSharpening(int32_t radius, ImageView &dst, const ImageView &src, int32_t srcBand)
{
    if (radius > kVpaBorder)
        return ReportFailure("ExtremumSharpening", "filter kernel size is too large.");
    return PixelPass<T>("ExtremumSharpening", dst, src, srcBand,
                        [radius](const Plane<T> &s, int32_t x, int32_t y, const LumRange<T> &r) {
                            return Kernels<T>::Extremum(s, x, y, radius, r);
                        });
}

template <class T>
int32_t Median3x3(ImageView &dst, const ImageView &src, int32_t srcBand)
{
    return RegionPass<T>("Median3x3", dst, src, srcBand,
                         [](const Plane<T> &s, const Plane<T> &d, const LumRange<T> &, int32_t y, int32_t x0,
                            int32_t x1) {
                             const T *a = s.Row(y - 1), *b = s.Row(y), *c = s.Row(y + 1);
                             const VPAEntry *e = s.entries;
                             T *out = d.Row(y);
                             // the plain level computes every pixel through the table
                             const bool rows = s.data != d.data && ActiveSimdLevel() != SimdLevel::Plain;
                             const int32_t lo = x0 > 1 ? x0 : 1, hi = x1 < s.width - 2 ? x1 : s.width - 2;
                             auto slow = [&](int32_t x) {
                                 const int32_t l = e[x - 1].x, m = e[x].x, h = e[x + 1].x;
                                 out[d.entries[x].x] = Median9(a[l], a[m], a[h], b[l], b[m], b[h], c[l], c[m], c[h]);
                             };
                             int32_t x = x0;
                             for (; x <= x1 && x < lo; ++x)
                                 slow(x);
                             if (rows) {
                                 const T *pa = a + e[0].x, *pb = b + e[0].x, *pc = c + e[0].x;
                                 T *po = out + d.entries[0].x;
                                 if constexpr (std::is_integral<T>::value) {
                                     // integer values: the median of nine is one value, however found
                                     if (x <= hi) {
                                         simd::MedianRow(pa + x, pb + x, pc + x, po + x, hi - x + 1);
                                         x = hi + 1;
                                     }
                                 }
                                 for (; x <= hi; ++x)
                                     po[x] = Median9(pa[x - 1], pa[x], pa[x + 1], pb[x - 1], pb[x], pb[x + 1],
                                                     pc[x - 1], pc[x], pc[x + 1]);
                             }
                             for (; x <= x1; ++x)
                                 slow(x);
                         });
}

} // namespace filters
