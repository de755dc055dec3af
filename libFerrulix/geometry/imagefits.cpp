// The surface fits of the typed image: least-squares fits over the region of interest, robust
// fits from random pixel samples scored by their smallest squared residuals, and corrections
// that remove a fitted surface while keeping the fit's mean level.
#include "image/imagebase_p.h"
#include "image/imagemath.h"
#include "geometry/smallestsum.h"
#include "geometry/surfacefits.h"
#include "filters/simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Consecutive trials without improvement after which a robust fit stops at the latest; the
// count 25 / p^m exceeds any useful number long before it overflows.
constexpr double kTrialBound = 262144.0;

// Calls f(y, first, last) for every run of the region in raster order, clipped to the image
// (runs left empty included).
template <class Image, class F>
void VisitRuns(Image *image, const tagRECT &box, F f)
{
    const int32_t width = image->Width(), height = image->Height();
    for (int32_t y = box.top < 0 ? 0 : box.top; y <= box.bottom && y < height; ++y) {
        SRun *begin = nullptr, *end = nullptr;
        const int32_t status = image->GetRowRuns(y, &begin, &end);
        if (status != S_OK && status != S_FALSE)
            throw E_FAIL;
        for (SRun *run = begin; run && run < end; ++run)
            f(y, run->first < 0 ? 0 : run->first, run->last >= width ? width - 1 : run->last);
    }
}

// Calls f(x, y) for every pixel of the region in raster order, runs clipped to the image.
template <class Image, class F>
void VisitRegion(Image *image, const tagRECT &box, F f)
{
    VisitRuns(image, box, [&](int32_t y, int32_t first, int32_t last) {
        for (int32_t x = first; x <= last; ++x)
            f(x, y);
    });
}

// Hands every pixel of the region to a fit, in raster order.
template <class Image, class T, class Fit>
void AccumulateRegion(Image *image, const tagRECT &box, const PixelPlane<T> &pixels, Fit &fit)
{
    VisitRegion(image, box, [&](int32_t x, int32_t y) { fit.Accumulate(x, y, double(pixels.Get(x, y))); });
}

// The normal sums of the last bicubic fit over a rectangle, with its runs: they depend on the
// runs alone, and a frame is fitted whole again and again. (One per thread.)
struct BicubicNormals
{
    std::vector<measure::SSampleRun> runs;
    CMatrixT<double> normal{10, 10, 0.0};
    bool valid = false;
};

bool SameRuns(const std::vector<measure::SSampleRun> &a, const std::vector<measure::SSampleRun> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x0 != b[i].x0 || a[i].y != b[i].y || a[i].n != b[i].n)
            return false;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// v[0 .. n) of bytes p[0 .. n), four at a time (each byte's value exactly).
FX_AVX2 void BytesToDoublesAvx2(const unsigned char *p, int32_t n, double *v)
{
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        int32_t four = 0;
        std::memcpy(&four, p + k, sizeof four);
        _mm256_storeu_pd(v + k, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four))));
    }
    for (; k < n; ++k)
        v[k] = double(p[k]);
}
#endif

// The values of a run of n pixels from `row` at column x0, into v: through the offset table,
// or (columns side by side) from the row's pixels as they lie, 8-bit ones four at a time under
// AVX2. The same values either way.
template <class T>
FX_INLINE void RunValues(const PixelPlane<T> &pixels, const T *row, bool sideBySide, int32_t x0, int32_t n, double *v)
{
    if (sideBySide) {
        const T *p = row + pixels.entries[0].x + x0;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (std::is_same<T, unsigned char>::value)
            if (filters::Avx2Active()) {
                BytesToDoublesAvx2(p, n, v);
                return;
            }
#endif
        for (int32_t k = 0; k < n; ++k)
            v[k] = double(p[k]);
        return;
    }
    const VPAEntry *columns = pixels.entries + x0;
    for (int32_t k = 0; k < n; ++k)
        v[k] = double(row[columns[k].x]);
}

// The bicubic takes many runs at a time (a region split into many short runs, as a threshold
// of a noisy frame makes it, costs little more than one of a few long runs). A fresh fit over
// the rectangle of the last fit over a rectangle takes that fit's normal sums and sums only its
// values: the same sums as made again.
template <class Image, class T>
void AccumulateRegion(Image *image, const tagRECT &box, const PixelPlane<T> &pixels, measure::CBicubicFit &fit)
{
    // (a batch of values the first-level cache holds while the sums read them: the sums carry
    // over from one batch to the next, the same additions in the same order whatever its size)
    const size_t batch = 2048;
    std::vector<measure::SSampleRun> all;
    VisitRuns(image, box, [&](int32_t y, int32_t first, int32_t last) {
        if (last >= first)
            all.push_back(measure::SSampleRun{first, y, last - first + 1});
    });
    static thread_local BicubicNormals known;
    // (the runs' shape first: a region of many short runs is seen to be no rectangle at its
    // second run, before the lanes' range is checked over all of them)
    bool rectangle = fit.Count() == 0 && !all.empty();
    for (size_t i = 1; rectangle && i < all.size(); ++i)
        rectangle = all[i].x0 == all[0].x0 && all[i].n == all[0].n && all[i].y == all[i - 1].y + 1;
    rectangle = rectangle && measure::CBicubicFit::ValuesApply(all.data(), int32_t(all.size()));
    const bool again = rectangle && known.valid && SameRuns(all, known.runs);
    // the values of a batch of runs, written in place (a run is at most a row: the buffer holds a
    // batch and the longest run)
    size_t longest = 0;
    for (const measure::SSampleRun &run : all)
        longest = std::max(longest, size_t(run.n));
    const std::unique_ptr<double[]> z(new double[batch + longest]);
    size_t used = 0, from = 0;
    auto flush = [&](size_t to) {
        if (to == from)
            return;
        const int32_t count = int32_t(to - from);
        if (again && !fit.AccumulateRunValues(all.data() + from, count, z.get()))
            throw E_FAIL;
        if (!again && fit.AccumulateRuns(all.data() + from, count, z.get()) != S_OK)
            throw E_FAIL;
        from = to;
        used = 0;
    };
    const bool sideBySide = ColumnsSideBySide(pixels.entries, pixels.width);
    for (size_t i = 0; i < all.size(); ++i) {
        const measure::SSampleRun &run = all[i];
        RunValues(pixels, pixels.Row(run.y), sideBySide, run.x0, run.n, z.get() + used);
        used += size_t(run.n);
        if (used >= batch)
            flush(i + 1);
    }
    flush(all.size());
    if (again) {
        fit.m_sums.m_normal = known.normal;
    } else if (rectangle) {
        known.valid = false;
        known.runs.swap(all);
        known.normal = fit.m_sums.m_normal;
        known.valid = true;
    }
}

// One band of the typed image through its offset table.
template <class T, class A, class B>
PixelPlane<T> Band(CImageBase<T, A, B> *image, int32_t band)
{
    PixelPlane<T> p;
    p.data = reinterpret_cast<T *>(image->m_data + int64_t(band) * image->Height() * image->m_stride);
    p.entries = image->Entries().data() + kVpaBorder;
    p.width = image->Width();
    p.height = image->Height();
    return p;
}

// The first and last band of the band to process; false for a range of several bands.
template <class T, class A, class B>
bool SingleBand(CImageBase<T, A, B> *image, int32_t *band)
{
    const int32_t b = image->m_bandToProcess;
    if (b == -1 && image->Bands() > 1)
        return false;
    *band = b < 0 ? 0 : b;
    return true;
}

double Square(double v)
{
    return v * v;
}

// Models: their accumulators and records, residuals and correction heights.
struct PlaneModel
{
    typedef measure::CPlanarFit Fit;
    typedef SPlanarFit Record;
    static constexpr int m = 3;
    static constexpr bool skipFailed = false;
    static void Get(const Fit &f, Record *r) { f.get_PlanarFit(r); }
    static void Zero(Record *r) { r->slopeX = r->slopeY = r->offset = 0.0; }
    static void SetMean(Fit &f, double mean) { f.m_fit.mean = mean; }
    static double Residual(const Fit &f, double x, double y, double v) { return Square(f.GetFit(x, y) - v); }
};

struct BiquadraticModel
{
    typedef measure::CBiquadraticFit Fit;
    typedef SBiquadraticFit Record;
    static constexpr int m = 6;
    static constexpr bool skipFailed = false;
    static void Get(const Fit &f, Record *r) { f.get_BiquadraticFit(r); }
    static void Zero(Record *r) { std::fill(r->coefficient, r->coefficient + 6, 0.0); }
    static void SetMean(Fit &f, double mean) { f.m_fit.mean = mean; }
    static double Residual(const Fit &f, double x, double y, double v) { return Square(f.GetFit(x, y) - v); }
};

struct BicubicModel
{
    typedef measure::CBicubicFit Fit;
    typedef SBicubicFit Record;
    static constexpr int m = 10;
    static constexpr bool skipFailed = false;
    static void Get(const Fit &f, Record *r) { f.get_BicubicFit(r); }
    static void Zero(Record *r) { std::fill(r->coefficient, r->coefficient + 10, 0.0); }
    static void SetMean(Fit &f, double mean) { f.m_fit.mean = mean; }
    static double Residual(const Fit &f, double x, double y, double v) { return Square(f.GetFit(x, y) - v); }
};

struct HemisphereModel
{
    typedef measure::CExactHemisphereFit Fit;
    typedef SHemisphereFit Record;
    static constexpr int m = 5;
    static constexpr bool skipFailed = true;
    static void Get(const Fit &f, Record *r) { f.get_HemisphereFit(r); }
    static void Zero(Record *r) { r->centerX = r->centerY = r->centerZ = r->scaleZ = r->radius = 0.0; }
    static void SetMean(Fit &f, double mean) { f.m_fit.mean = mean; }
    static double Residual(const Fit &f, double x, double y, double v)
    {
        return Square(f.GetDistance(x, y, v) - f.m_fit.radius);
    }
};

struct AngledHemisphereModel
{
    typedef measure::CAngledHemisphereFit Fit;
    typedef SAngledHemisphereFit Record;
    static constexpr int m = 12;
    static constexpr bool skipFailed = true;
    static void Get(const Fit &f, Record *r) { f.get_AngledHemisphereFit(r); }
    static void Zero(Record *r)
    {
        r->centerX = r->centerY = r->centerZ = r->scaleZ = r->radius = r->tiltX = r->tiltY = 0.0;
    }
    static void SetMean(Fit &f, double mean) { f.m_fit.mean = mean; }
    static double Residual(const Fit &f, double x, double y, double v)
    {
        return Square(f.GetDistance(x, y, v) - f.m_fit.radius);
    }
};

// The least-squares fit of one model over the region of the band to process.
template <class Fit, class Record, class T, class A, class B, class Get>
int32_t LeastSquares(CImageBase<T, A, B> *image, Record *out, const char *multiband, bool finishStatus, Get get)
{
    try {
        int32_t band;
        if (!SingleBand(image, &band)) {
            image->Error(multiband, GUID_NULL, 0);
            return E_FAIL;
        }
        Fit fit;
        if (image->m_data) {
            const PixelPlane<T> pixels = Band(image, band);
            tagRECT box;
            if (image->GetBoundingBox(&box) != S_OK)
                return E_FAIL;
            AccumulateRegion(image, box, pixels, fit);
        }
        const int32_t status = fit.Finish();
        get(fit, out);
        return finishStatus ? status : S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Calls f(pixels, box) for every band of the band to process (all bands for -1) with the
// region's bounding box, then marks the display dirty.
template <class T, class A, class B, class F>
int32_t CorrectBands(CImageBase<T, A, B> *image, F f)
{
    try {
        if (image->m_data) {
            int32_t first = image->m_bandToProcess, last = first;
            if (first == -1) {
                first = 0;
                last = image->Bands() - 1;
            }
            tagRECT box;
            if (image->GetBoundingBox(&box) != S_OK)
                return E_FAIL;
            for (int32_t b = first; b <= last; ++b)
                f(Band(image, b), box);
        }
        image->put_DisplayDirty(1);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// The correction: every pixel of the region in every band of the range becomes
// Round(v - h + mean) where height(x, y, &h) gives a height; pixels whose value would not be a
// finite number keep their value.
template <class T, class A, class B, class Height>
int32_t Correct(CImageBase<T, A, B> *image, double mean, Height height)
{
    return CorrectBands(image, [&](const PixelPlane<T> &pixels, const tagRECT &box) {
        VisitRegion(image, box, [&](int32_t x, int32_t y) {
            double h;
            if (!height(double(x), double(y), &h))
                return;
            T &p = pixels.At(x, y);
            const double t = double(p) - h + mean;
            if (std::isfinite(t))
                p = image->Round(t);
        });
    });
}

// Row values v become Round(v - h + mean), those that would not be finite numbers staying.
template <class T, class A, class B>
void CorrectRow(CImageBase<T, A, B> *image, T *row, const double *h, int32_t n, double mean)
{
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(row[i]) - h[i] + mean;
        if (std::isfinite(t))
            row[i] = image->Round(t);
    }
}

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

// Four doubles side by side, as the compiler's vector extension; the loops below run four pixels
// at a time with the arithmetic of the pixel-by-pixel form, lane by lane, compiled for the
// x86-64 baseline and for AVX2 (chosen by filters::ActiveSimdLevel).
typedef double Quad __attribute__((vector_size(32)));
typedef int64_t QuadMask __attribute__((vector_size(32)));
typedef int32_t QuadInt __attribute__((vector_size(16)));
typedef unsigned char QuadBytes __attribute__((vector_size(4)));

FX_INLINE Quad LoadQuad(const double *p)
{
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

// One 8-bit pixel corrected, without branches: Round clamps to the luminance range and rounds
// half up within it, where the values are 0 .. 255 and truncation is the floor.
FX_INLINE unsigned char CorrectPixel(unsigned char p, double h, double mean, double low, double high)
{
    const double t = double(p) - h + mean;
    const bool finite = t - t == 0.0;
    double v = low > t ? low : (t > high ? high : t + 0.5);
    v = finite ? v : 0.0;
    const unsigned char rounded = static_cast<unsigned char>(int32_t(v));
    return finite ? rounded : p;
}

template <int>
FX_INLINE void CorrectRow8Body(unsigned char *row, const double *h, int32_t n, double mean, double low, double high)
{
    int32_t i = 0;
    const Quad m = {mean, mean, mean, mean}, lo = {low, low, low, low}, hi = {high, high, high, high};
    const Quad half = {0.5, 0.5, 0.5, 0.5}, zero = {0.0, 0.0, 0.0, 0.0};
    for (; i + 4 <= n; i += 4) {
        QuadBytes raw;
        std::memcpy(&raw, row + i, sizeof raw);
        const Quad p = __builtin_convertvector(raw, Quad);
        const Quad t = p - LoadQuad(h + i) + m;
        const QuadMask finite = (t - t) == zero;
        Quad v = lo > t ? lo : (t > hi ? hi : t + half);
        v = finite ? v : zero;
        const QuadInt rounded = __builtin_convertvector(v, QuadInt);
        if (finite[0] & finite[1] & finite[2] & finite[3]) {
            // (each lane's value as the cast to a byte gives it)
            const QuadBytes out = __builtin_convertvector(rounded, QuadBytes);
            std::memcpy(row + i, &out, sizeof out);
        } else {
            for (int k = 0; k < 4; ++k)
                row[i + k] = finite[k] ? static_cast<unsigned char>(rounded[k]) : row[i + k];
        }
    }
    for (; i < n; ++i)
        row[i] = CorrectPixel(row[i], h[i], mean, low, high);
}

void CorrectRow8Plain(unsigned char *row, const double *h, int32_t n, double mean, double low, double high)
{
    CorrectRow8Body<0>(row, h, n, mean, low, high);
}

#if defined(__x86_64__) || defined(__i386__)
// CorrectPixel of four pixels row[0 .. 3] under their heights h, lane by lane, where the luminance
// range lies within 0 .. 255 (every rounded value then a byte): the pixels read and written four
// bytes at a time, a lane whose value is not finite keeping its pixel.
FX_AVX2 FX_INLINE void CorrectFour8(unsigned char *row, __m256d h, __m256d m, __m256d lo, __m256d hi)
{
    int32_t four = 0;
    std::memcpy(&four, row, sizeof four);
    const __m128i pixels = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
    const __m256d p = _mm256_cvtepi32_pd(pixels);
    const __m256d t = _mm256_add_pd(_mm256_sub_pd(p, h), m);
    const __m256d finite = _mm256_cmp_pd(_mm256_sub_pd(t, t), _mm256_setzero_pd(), _CMP_EQ_OQ);
    // low > t ? low : (t > high ? high : t + 0.5)
    __m256d v = _mm256_blendv_pd(_mm256_add_pd(t, _mm256_set1_pd(0.5)), hi, _mm256_cmp_pd(t, hi, _CMP_GT_OQ));
    v = _mm256_blendv_pd(v, lo, _mm256_cmp_pd(lo, t, _CMP_GT_OQ));
    v = _mm256_and_pd(v, finite);
    const __m128i rounded = _mm256_cvttpd_epi32(v);
    // (the lanes' finite masks as 32-bit lanes: a lane not finite keeps its pixel)
    const __m128i keep = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(finite), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
    const __m128i out = _mm_blendv_epi8(pixels, rounded, keep);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(out, out), _mm_setzero_si128()));
    std::memcpy(row, &bytes, sizeof bytes);
}

// CorrectRow8Body under AVX2 where the luminance range lies within 0 .. 255: the same values.
FX_AVX2 void CorrectRow8Avx2(unsigned char *row, const double *h, int32_t n, double mean, double low, double high)
{
    if (!(low >= 0.0 && high <= 255.0)) {
        CorrectRow8Body<1>(row, h, n, mean, low, high);
        return;
    }
    int32_t i = 0;
    const __m256d m = _mm256_set1_pd(mean), lo = _mm256_set1_pd(low), hi = _mm256_set1_pd(high);
    for (; i + 4 <= n; i += 4)
        CorrectFour8(row + i, _mm256_loadu_pd(h + i), m, lo, hi);
    for (; i < n; ++i)
        row[i] = CorrectPixel(row[i], h[i], mean, low, high);
}
#else
FX_AVX2 void CorrectRow8Avx2(unsigned char *row, const double *h, int32_t n, double mean, double low, double high)
{
    CorrectRow8Body<1>(row, h, n, mean, low, high);
}
#endif

// The same for 8-bit values, four at a time.
template <>
void CorrectRow(CImageBase<unsigned char, int16_t, int32_t> *image, unsigned char *row, const double *h, int32_t n,
                double mean)
{
    const double low = double(image->m_lumLow), high = double(image->m_lumHigh);
    if (filters::Avx2Active())
        CorrectRow8Avx2(row, h, n, mean, low, high);
    else
        CorrectRow8Plain(row, h, n, mean, low, high);
}

// The bicubic's heights of a run (see CorrectBicubic): h[i] from the column terms px, p1, p2, p3
// and the row's products, summed in the order of measure::CBicubicFit::GetFit.
struct BicubicRow
{
    double a, t3, b4, t6, b7, b8;
};

template <int>
FX_INLINE void BicubicHeightsBody(const BicubicRow &r, const double *px, const double *p1, const double *p2,
                                  const double *p3, int32_t n, double *h)
{
    int32_t i = 0;
    const Quad a = {r.a, r.a, r.a, r.a}, t3 = {r.t3, r.t3, r.t3, r.t3}, b4 = {r.b4, r.b4, r.b4, r.b4};
    const Quad t6 = {r.t6, r.t6, r.t6, r.t6}, b7 = {r.b7, r.b7, r.b7, r.b7}, b8 = {r.b8, r.b8, r.b8, r.b8};
    for (; i + 4 <= n; i += 4) {
        const Quad x = LoadQuad(px + i);
        const Quad v = a + LoadQuad(p1 + i) + t3 + b4 * x + LoadQuad(p2 + i) + t6 + b7 * x + b8 * x * x + LoadQuad(p3 + i);
        std::memcpy(h + i, &v, sizeof v);
    }
    for (; i < n; ++i)
        h[i] = r.a + p1[i] + r.t3 + r.b4 * px[i] + p2[i] + r.t6 + r.b7 * px[i] + r.b8 * px[i] * px[i] + p3[i];
}

void BicubicHeightsPlain(const BicubicRow &r, const double *px, const double *p1, const double *p2, const double *p3,
                         int32_t n, double *h)
{
    BicubicHeightsBody<0>(r, px, p1, p2, p3, n, h);
}

FX_AVX2 void BicubicHeightsAvx2(const BicubicRow &r, const double *px, const double *p1, const double *p2,
                                const double *p3, int32_t n, double *h)
{
    BicubicHeightsBody<1>(r, px, p1, p2, p3, n, h);
}

#if defined(__x86_64__) || defined(__i386__)
// BicubicHeightsBody and CorrectRow8Avx2 of a run of 8-bit pixels in one pass, where the luminance
// range lies within 0 .. 255: each four pixels' heights summed as there, and the pixels
// corrected with them at once (the same heights, the same values).
FX_AVX2 void CorrectBicubicRow8Avx2(unsigned char *row, const BicubicRow &r, const double *px, const double *p1,
                                    const double *p2, const double *p3, int32_t n, double mean, double low,
                                    double high)
{
    int32_t i = 0;
    const Quad a = {r.a, r.a, r.a, r.a}, t3 = {r.t3, r.t3, r.t3, r.t3}, b4 = {r.b4, r.b4, r.b4, r.b4};
    const Quad t6 = {r.t6, r.t6, r.t6, r.t6}, b7 = {r.b7, r.b7, r.b7, r.b7}, b8 = {r.b8, r.b8, r.b8, r.b8};
    const __m256d m = _mm256_set1_pd(mean), lo = _mm256_set1_pd(low), hi = _mm256_set1_pd(high);
    for (; i + 4 <= n; i += 4) {
        const Quad x = LoadQuad(px + i);
        const Quad v = a + LoadQuad(p1 + i) + t3 + b4 * x + LoadQuad(p2 + i) + t6 + b7 * x + b8 * x * x + LoadQuad(p3 + i);
        __m256d h;
        std::memcpy(&h, &v, sizeof h);
        CorrectFour8(row + i, h, m, lo, hi);
    }
    for (; i < n; ++i) {
        const double h = r.a + p1[i] + r.t3 + r.b4 * px[i] + p2[i] + r.t6 + r.b7 * px[i] + r.b8 * px[i] * px[i] + p3[i];
        row[i] = CorrectPixel(row[i], h, mean, low, high);
    }
}
#endif

// The same correction with the heights made a run at a time: heights(y, first, last, h) fills
// h[0 .. last - first] with the heights of the run's pixels.
// `fused(y, first, last, row)`, where the rows' pixels lie side by side, may correct a run itself
// (row: its first pixel) and answer true; else its heights are made and the run corrected with
// them.
template <class T, class A, class B, class Heights, class Fused>
int32_t CorrectRuns(CImageBase<T, A, B> *image, double mean, Heights heights, Fused fused)
{
    std::vector<double> h;
    return CorrectBands(image, [&](const PixelPlane<T> &pixels, const tagRECT &box) {
        // Rows whose pixels lie side by side are walked through a row pointer.
        bool packed = true;
        for (int32_t x = 0; x < pixels.width && packed; ++x)
            packed = pixels.entries[x].x == x;
        VisitRuns(image, box, [&](int32_t y, int32_t from, int32_t to) {
            if (to < from)
                return;
            if (packed && fused(y, from, to, pixels.Row(y) + from))
                return;
            h.resize(size_t(to - from + 1));
            heights(y, from, to, h.data());
            if (packed) {
                CorrectRow(image, pixels.Row(y) + from, h.data(), to - from + 1, mean);
                return;
            }
            for (int32_t x = from; x <= to; ++x) {
                T &p = pixels.At(x, y);
                const double t = double(p) - h[size_t(x - from)] + mean;
                if (std::isfinite(t))
                    p = image->Round(t);
            }
        });
    });
}

// 25 / p^m trials, bounded.
int32_t TrialLimit(double p, int m)
{
    const double t = std::ceil(25.0 / std::pow(p, m));
    return int32_t(t < kTrialBound ? t : kTrialBound);
}

// One robust search: trials until `limit` trials in a row bring no strict improvement.
// draw() gives a random index into the indexed pixel list.
template <class Model, class T, class A, class B, class Draw>
void Search(CImageBase<T, A, B> *image, const PixelPlane<T> &pixels, const tagRECT &box, int32_t n, int32_t limit,
            int32_t g, typename Model::Fit &best, double &bestScore, int32_t &c, Draw draw)
{
    std::vector<double> residuals(static_cast<size_t>(n));
    c = 0;
    while (c < limit) {
        typename Model::Fit trial;
        for (int k = 0; k < Model::m; ++k) {
            int32_t x = 0, y = 0;
            image->GetIndexedPixel(draw(), &x, &y);
            trial.Accumulate(x, y, double(pixels.Get(x, y)));
        }
        const int32_t status = trial.Finish();
        if (!Model::skipFailed || status == S_OK) {
            size_t i = 0;
            double sum = 0.0;
            VisitRegion(image, box, [&](int32_t x, int32_t y) {
                const double v = double(pixels.Get(x, y));
                if (i < residuals.size())
                    residuals[i++] = Model::Residual(trial, x, y, v);
                sum += v;
            });
            Model::SetMean(trial, sum / double(n));
            // Not-a-number residuals (from a degenerate trial) sort last.
            const double score = SmallestSum(residuals, size_t(std::max(g, 0)), bestScore);
            if (score < bestScore) {
                bestScore = score;
                best = trial;
                c = -1;
            }
        }
        ++c;
    }
}

template <class Model>
const char *ProbabilityText();
template <class Model>
const char *MultibandText();
#define FX_TEXTS(M, name, what)                                                                               \
    template <>                                                                                             \
    const char *ProbabilityText<M>()                                                                        \
    {                                                                                                       \
        return "IFiberImageProcess::get_Robust" name "Fit: good pixel probability must be larger than 0.0 " \
               "and no larger than 1.0";                                                                    \
    }                                                                                                       \
    template <>                                                                                             \
    const char *MultibandText<M>()                                                                          \
    {                                                                                                       \
        return "IFiberImageProcess::get_Robust" name "Fit: multiband " what " fit is not supported.";      \
    }
FX_TEXTS(PlaneModel, "Planar", "planar")
FX_TEXTS(BiquadraticModel, "Biquadratic", "biquadratic")
FX_TEXTS(BicubicModel, "Bicubic", "bicubic")
FX_TEXTS(HemisphereModel, "Hemisphere", "hemisphere")
FX_TEXTS(AngledHemisphereModel, "AngledHemisphere", "angled hemisphere")
#undef FX_TEXTS

// Steps 1 to 8 of every robust fit: parameters zeroed, p checked, band checked, p clipped,
// region indexed. Returns S_OK to go on, or the result of the call.
template <class Model, class T, class A, class B>
int32_t Prepare(CImageBase<T, A, B> *image, double *p, typename Model::Record *out, int32_t *band, int32_t *n,
                int32_t *limit, int32_t *g)
{
    Model::Zero(out);
    if (!(*p > 0.0) || !(*p <= 1.0)) {
        image->Error(ProbabilityText<Model>(), GUID_NULL, 0);
        return E_FAIL;
    }
    if (!SingleBand(image, band)) {
        image->Error(MultibandText<Model>(), GUID_NULL, 0);
        return E_FAIL;
    }
    if (*p > 0.99)
        *p = 0.99;
    *limit = TrialLimit(*p, Model::m);
    if (image->PrepareIndexedPixels(n) != S_OK)
        return E_FAIL;
    if (*n < Model::m || !image->m_data)
        return S_FALSE;
    *g = int32_t(*p * double(*n));
    return S_OK;
}

// The robust fit of every model but the plane, whose search keeps its values in the image.
template <class Model, class T, class A, class B>
int32_t Robust(CImageBase<T, A, B> *image, double p, typename Model::Record *out)
{
    try {
        int32_t band = 0, n = 0, limit = 0, g = 0;
        int32_t status = Prepare<Model>(image, &p, out, &band, &n, &limit, &g);
        if (status != S_OK)
            return status;
        typename Model::Fit best;
        double bestScore = std::numeric_limits<double>::max();
        CUniformRandomNumberGenerator random(n);
        tagRECT box;
        if (image->GetBoundingBox(&box) != S_OK)
            return E_FAIL;
        int32_t c = 0;
        Search<Model>(image, Band(image, band), box, n, limit, g, best, bestScore, c, [&]() {
            int32_t index = 0;
            random.GetRandom(&index);
            return index;
        });
        Model::Get(best, out);
        return S_OK;
    } catch (...) {
        Model::Zero(out);
        return E_FAIL;
    }
}

} // namespace

// ---- least-squares fits

FX_MEMBER::get_PlanarFit(SPlanarFit *fit)
{
    return LeastSquares<measure::CPlanarFit>(this, fit, "IFiberImageProcess::get_PlanarFit: multiband measurement is not supported.", false,
                                             [](const measure::CPlanarFit &f, SPlanarFit *r) { f.get_PlanarFit(r); });
}

FX_MEMBER::get_BiquadraticFit(SBiquadraticFit *fit)
{
    return LeastSquares<measure::CBiquadraticFit>(
        this, fit, "IFiberImageProcess::get_BiquadraticFit: multiband measurement is not supported.", false,
        [](const measure::CBiquadraticFit &f, SBiquadraticFit *r) { f.get_BiquadraticFit(r); });
}

FX_MEMBER::get_BicubicFit(SBicubicFit *fit)
{
    return LeastSquares<measure::CBicubicFit>(
        this, fit, "IFiberImageProcess::get_BicubicFit: multiband measurement is not supported.", false,
        [](const measure::CBicubicFit &f, SBicubicFit *r) { f.get_BicubicFit(r); });
}

FX_MEMBER::get_HemisphereFit(SHemisphereFit *fit)
{
    return LeastSquares<measure::CHemisphereFit>(
        this, fit, "IImageProcess::get_HemisphereFit: multiband measurement is not supported.", true,
        [](const measure::CHemisphereFit &f, SHemisphereFit *r) { f.get_HemisphereFit(r); });
}

FX_MEMBER::get_AngledHemisphereFit(SAngledHemisphereFit *fit)
{
    return LeastSquares<measure::CAngledHemisphereFit>(
        this, fit, "IFiberImageProcess::get_AngledHemisphereFit: multiband measurement is not supported.", true,
        [](const measure::CAngledHemisphereFit &f, SAngledHemisphereFit *r) { f.get_AngledHemisphereFit(r); });
}

// ---- corrections

FX_MEMBER::CorrectPlanar(SPlanarFit *fit)
{
    return Correct(this, fit->mean, [fit](double x, double y, double *h) {
        *h = measure::CPlanarFit::GetFit(fit, x, y);
        return true;
    });
}

FX_MEMBER::CorrectBiquadratic(SBiquadraticFit *fit)
{
    return Correct(this, fit->mean, [fit](double x, double y, double *h) {
        *h = measure::CBiquadraticFit::GetFit(fit, x, y);
        return true;
    });
}

FX_MEMBER::CorrectBicubic(SBicubicFit *fit)
{
    // measure::CBicubicFit::GetFit with the products of each row's y made once per row and the
    // terms of x alone once per column: the same products and sums in the same order.
    const double *c = fit->coefficient;
    // c2 x, c5 x x and c9 x x x of each column, and the column as a double
    std::vector<double> xs, x1, x2, x3;
    auto columns = [&](int32_t last) {
        if (xs.size() < size_t(last) + 1) {
            const size_t from = xs.size();
            xs.resize(size_t(last) + 1);
            x1.resize(xs.size());
            x2.resize(xs.size());
            x3.resize(xs.size());
            for (size_t i = from; i < xs.size(); ++i) {
                const double x = double(i);
                xs[i] = x;
                x1[i] = c[2] * x;
                x2[i] = c[5] * x * x;
                x3[i] = c[9] * x * x * x;
            }
        }
    };
    auto rowTerms = [&](int32_t row) {
        const double y = double(row);
        return BicubicRow{c[0] + c[1] * y, c[3] * y * y, c[4] * y, c[6] * y * y * y, c[7] * y * y, c[8] * y};
    };
    // 8-bit pixels under AVX2, within a luminance range of bytes: heights and correction in one pass
    bool fusedRows = false;
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (std::is_same<T, unsigned char>::value)
        fusedRows = filters::Avx2Active() && double(m_lumLow) >= 0.0 && double(m_lumHigh) <= 255.0;
#endif
    const double mean = fit->mean;
    return CorrectRuns(
        this, mean,
        [&](int32_t row, int32_t first, int32_t last, double *h) {
            columns(last);
            const BicubicRow r = rowTerms(row);
            const double *px = xs.data() + first, *p1 = x1.data() + first, *p2 = x2.data() + first,
                         *p3 = x3.data() + first;
            const int32_t n = last - first + 1;
            if (filters::Avx2Active())
                BicubicHeightsAvx2(r, px, p1, p2, p3, n, h);
            else
                BicubicHeightsPlain(r, px, p1, p2, p3, n, h);
        },
        [&](int32_t row, int32_t first, int32_t last, T *pixels) {
            if (!fusedRows)
                return false;
#if defined(__x86_64__) || defined(__i386__)
            if constexpr (std::is_same<T, unsigned char>::value) {
                columns(last);
                const BicubicRow r = rowTerms(row);
                CorrectBicubicRow8Avx2(pixels, r, xs.data() + first, x1.data() + first, x2.data() + first,
                                       x3.data() + first, last - first + 1, mean, double(m_lumLow), double(m_lumHigh));
                return true;
            }
#endif
            return false;
        });
}

FX_MEMBER::CorrectHemisphere(SHemisphereFit *fit)
{
    const SHemisphereFit f = *fit;
    const double rho = f.radius * f.radius;
    return Correct(this, f.mean, [&f, rho](double x, double y, double *h) {
        const double d2 = std::pow(x - f.centerX, 2.0) + std::pow(y - f.centerY, 2.0);
        if (!(d2 <= rho))
            return false;
        *h = f.centerZ + FastSqrt(rho - d2) / f.scaleZ;
        return true;
    });
}

FX_MEMBER::CorrectAngledHemisphere(SAngledHemisphereFit *fit)
{
    const SAngledHemisphereFit f = *fit;
    const double rho = f.radius * f.radius;
    return Correct(this, f.mean, [&f, rho](double x, double y, double *h) {
        const double d2 = std::pow(x - f.centerX, 2.0) + std::pow(y - f.centerY, 2.0);
        if (!(d2 <= rho))
            return false;
        *h = (f.centerZ + f.tiltX * x) + f.tiltY * y + FastSqrt(rho - d2) / f.scaleZ;
        return true;
    });
}

// ---- robust fits

FX_MEMBER::get_RobustPlanarFit(double p, SPlanarFit *fit)
{
    try {
        int32_t band = 0, n = 0, limit = 0, g = 0;
        const int32_t status = Prepare<PlaneModel>(this, &p, fit, &band, &n, &limit, &g);
        if (status != S_OK)
            return status;
        m_planeTrialLimit = limit;
        m_planePixels = n;
        m_planeCounted = g;
        m_planeBestScore = std::numeric_limits<double>::max();
        m_planeBest.Reset();
        m_random.PutSeed(1);
        // A search that fails answers the failure; the parameters stay 0.
        if (_PlanarFit() != S_OK) {
            PlaneModel::Zero(fit);
            return E_FAIL;
        }
        m_planeBest.get_PlanarFit(fit);
        return S_OK;
    } catch (...) {
        PlaneModel::Zero(fit);
        return E_FAIL;
    }
}

FX_MEMBER::_PlanarFit()
{
    return _PlanarFitUni();
}

FX_MEMBER::_PlanarFitUni()
{
    try {
        int32_t band = 0;
        if (!SingleBand(this, &band) || !m_data || m_planePixels < PlaneModel::m)
            return E_FAIL;
        tagRECT box;
        if (GetBoundingBox(&box) != S_OK)
            return E_FAIL;
        const int32_t n = m_planePixels;
        Search<PlaneModel>(this, Band(this, band), box, n, m_planeTrialLimit, m_planeCounted, m_planeBest,
                           m_planeBestScore, m_planeTrials, [this, n]() {
                               int32_t index = 0;
                               m_random.GetRandom(n, &index);
                               return index;
                           });
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

FX_MEMBER::get_RobustBiquadraticFit(double p, SBiquadraticFit *fit)
{
    return Robust<BiquadraticModel>(this, p, fit);
}

FX_MEMBER::get_RobustBicubicFit(double p, SBicubicFit *fit)
{
    return Robust<BicubicModel>(this, p, fit);
}

FX_MEMBER::get_RobustHemisphereFit(double p, SHemisphereFit *fit)
{
    return Robust<HemisphereModel>(this, p, fit);
}

FX_MEMBER::get_RobustAngledHemisphereFit(double p, SAngledHemisphereFit *fit)
{
    return Robust<AngledHemisphereModel>(this, p, fit);
}

// ---- robust corrections: the object's own robust fit, then its correction

FX_MEMBER::RobustCorrectPlanar(double p)
{
    measure::CPlanarFit fit;
    if (get_RobustPlanarFit(p, &fit.m_fit) != S_OK)
        return E_FAIL;
    return CorrectPlanar(&fit.m_fit);
}

FX_MEMBER::RobustCorrectBiquadratic(double p)
{
    measure::CBiquadraticFit fit;
    if (get_RobustBiquadraticFit(p, &fit.m_fit) != S_OK)
        return E_FAIL;
    return CorrectBiquadratic(&fit.m_fit);
}

FX_MEMBER::RobustCorrectBicubic(double p)
{
    measure::CBicubicFit fit;
    if (get_RobustBicubicFit(p, &fit.m_fit) != S_OK)
        return E_FAIL;
    return CorrectBicubic(&fit.m_fit);
}

FX_MEMBER::RobustCorrectHemisphere(double p)
{
    measure::CHemisphereFit fit;
    if (get_RobustHemisphereFit(p, &fit.m_fit) != S_OK)
        return E_FAIL;
    return CorrectHemisphere(&fit.m_fit);
}

FX_MEMBER::RobustCorrectAngledHemisphere(double p)
{
    measure::CAngledHemisphereFit fit;
    if (get_RobustAngledHemisphereFit(p, &fit.m_fit) != S_OK)
        return E_FAIL;
    return CorrectAngledHemisphere(&fit.m_fit);
}

// The members defined above, for each pixel type (the class itself is instantiated once, in
// imagebase.cpp).
#define FX_FIT_MEMBERS(T, A, B)                                                                    \
    template int32_t CImageBase<T, A, B>::get_PlanarFit(SPlanarFit *fit);                          \
    template int32_t CImageBase<T, A, B>::get_BiquadraticFit(SBiquadraticFit *fit);                \
    template int32_t CImageBase<T, A, B>::get_BicubicFit(SBicubicFit *fit);                        \
    template int32_t CImageBase<T, A, B>::get_HemisphereFit(SHemisphereFit *fit);                  \
    template int32_t CImageBase<T, A, B>::get_AngledHemisphereFit(SAngledHemisphereFit *fit);      \
    template int32_t CImageBase<T, A, B>::CorrectPlanar(SPlanarFit *fit);                          \
    template int32_t CImageBase<T, A, B>::CorrectBiquadratic(SBiquadraticFit *fit);                \
    template int32_t CImageBase<T, A, B>::CorrectBicubic(SBicubicFit *fit);                        \
    template int32_t CImageBase<T, A, B>::CorrectHemisphere(SHemisphereFit *fit);                  \
    template int32_t CImageBase<T, A, B>::CorrectAngledHemisphere(SAngledHemisphereFit *fit);      \
    template int32_t CImageBase<T, A, B>::get_RobustPlanarFit(double p, SPlanarFit *fit);          \
    template int32_t CImageBase<T, A, B>::_PlanarFit();                                            \
    template int32_t CImageBase<T, A, B>::_PlanarFitUni();                                         \
    template int32_t CImageBase<T, A, B>::get_RobustBiquadraticFit(double p, SBiquadraticFit *fit); \
    template int32_t CImageBase<T, A, B>::get_RobustBicubicFit(double p, SBicubicFit *fit);        \
    template int32_t CImageBase<T, A, B>::get_RobustHemisphereFit(double p, SHemisphereFit *fit);  \
    template int32_t CImageBase<T, A, B>::get_RobustAngledHemisphereFit(double p, SAngledHemisphereFit *fit); \
    template int32_t CImageBase<T, A, B>::RobustCorrectPlanar(double p);                           \
    template int32_t CImageBase<T, A, B>::RobustCorrectBiquadratic(double p);                      \
    template int32_t CImageBase<T, A, B>::RobustCorrectBicubic(double p);                          \
    template int32_t CImageBase<T, A, B>::RobustCorrectHemisphere(double p);                       \
    template int32_t CImageBase<T, A, B>::RobustCorrectAngledHemisphere(double p);
FX_IMAGE_FOR_EACH_TYPE(FX_FIT_MEMBERS)
#undef FX_FIT_MEMBERS
