// The line filters of the spline image and the image passes built on them: the direct B-spline
// transform (CCreate), the least-squares reduction by integer factors (CReduce), and the
// filters that turn coefficients back into samples. Every line is read beyond its ends by
// whole-sample mirroring; all arithmetic is single precision.
#pragma once

#include "filters/simd.h"
#include "image/imageinterfaces.h"
#include "image/imagevpa.h"
#include "image/pixelbasics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// (The vectors of eight of the band passes pass between helpers inlined into the AVX2 form
// only: no call passes one, so the warning that such calls would change the ABI does not apply.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace spline {

// Lines and bands of the image core's pixel view.
template <class T>
using Line = MirroredLine<T>;
template <class T>
using Plane = PixelPlane<T>;

// out[i] = in[i] as float for the length of out.
template <class T>
int32_t Copy(const Line<T> &in, const Line<float> &out)
{
    for (int32_t i = 0; i < out.length; ++i)
        out[i] = float(in[i]);
    return 0;
}

// Lines filtered together: a band of up to kBand lines of one length runs through a recursive
// filter side by side, element k of every line in one row of the band, each line with exactly the
// arithmetic of a line filtered alone. The lines keep the recursions' long dependency chains
// apart, and a band's rows are whole runs of memory. The filters' Band(row, L, n) filters the n
// lines of the band in place, row(k) pointing at element k of the first.
constexpr int32_t kBand = 64;

// Four floats side by side: a 4 x 4 block of a band moves as four of them.
typedef float FloatQuad __attribute__((vector_size(16)));

// Four elements from p as floats, converted side by side as float(p[i]) converts each.
template <class T>
inline FloatQuad LoadQuad(const T *p)
{
    typedef T Quad __attribute__((vector_size(4 * sizeof(T))));
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return __builtin_convertvector(q, FloatQuad);
}

// The transpose of the 4 x 4 block q (q[j][i] becomes out[i][j]): the rows' halves interleaved
// in pairs, then the pairs' halves joined (eight shuffles, no lane through memory).
typedef int32_t IntQuad __attribute__((vector_size(16)));
FX_INLINE void TransposeQuads(const FloatQuad (&q)[4], FloatQuad (&out)[4])
{
    const FloatQuad low01 = __builtin_shuffle(q[0], q[1], IntQuad{0, 4, 1, 5});
    const FloatQuad high01 = __builtin_shuffle(q[0], q[1], IntQuad{2, 6, 3, 7});
    const FloatQuad low23 = __builtin_shuffle(q[2], q[3], IntQuad{0, 4, 1, 5});
    const FloatQuad high23 = __builtin_shuffle(q[2], q[3], IntQuad{2, 6, 3, 7});
    out[0] = __builtin_shuffle(low01, low23, IntQuad{0, 1, 4, 5});
    out[1] = __builtin_shuffle(low01, low23, IntQuad{2, 3, 6, 7});
    out[2] = __builtin_shuffle(high01, high23, IntQuad{0, 1, 4, 5});
    out[3] = __builtin_shuffle(high01, high23, IntQuad{2, 3, 6, 7});
}

// The band filters' passes over a row of the band (element b of every line), several lines at a
// time: eight under AVX2, four at the baseline, one at the plain level (the reference). Each
// lane does the arithmetic of its line alone, in the same order, so every level gives the same
// values.
typedef float FloatOct __attribute__((vector_size(32)));
enum class BandLanes { One, Four, Eight };

inline BandLanes ActiveBandLanes()
{
    switch (filters::ActiveSimdLevel()) {
    case filters::SimdLevel::Avx2: return BandLanes::Eight;
    case filters::SimdLevel::Sse2: return BandLanes::Four;
    default: return BandLanes::One;
    }
}

template <class V>
FX_INLINE V LoadLanes(const float *p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
FX_INLINE void StoreLanes(float *p, const V &v)
{
    std::memcpy(p, &v, sizeof v);
}

// pass(V(), b) for the lanes from b on, in vectors of V, then one at a time (pass(float(), b)).
template <class V, class Pass>
FX_INLINE void RowLanes(int32_t n, Pass &pass)
{
    constexpr int32_t W = int32_t(sizeof(V) / sizeof(float));
    int32_t b = 0;
    if (W > 1)
        for (; b + W <= n; b += W)
            pass(V(), b);
    for (; b < n; ++b)
        pass(float(), b);
}

template <class Pass>
FX_AVX2 void RowLanesAvx2(int32_t n, Pass &pass)
{
    RowLanes<FloatOct>(n, pass);
}

// Runs pass over the n lanes of a band's row at the given width.
template <class Pass>
inline void BandRow(BandLanes lanes, int32_t n, Pass &&pass)
{
    if (lanes == BandLanes::Eight)
        RowLanesAvx2(n, pass);
    else if (lanes == BandLanes::Four)
        RowLanes<FloatQuad>(n, pass);
    else
        RowLanes<float>(n, pass);
}

// Whether every one of the n lines is a run of adjacent elements (a row).
template <class T>
bool AllContiguous(const Line<T> *lines, int32_t n)
{
    for (int32_t b = 0; b < n; ++b)
        if (lines[b].step != 1)
            return false;
    return true;
}

// Gathers n lines of length L as floats into band: element k of line b at band[k * n + b].
template <class T>
void GatherBand(const Line<T> *lines, int32_t n, int32_t L, float *band)
{
    const bool contiguous = AllContiguous(lines, n);
    // Lines of adjacent elements (rows): 4 x 4 blocks, four elements of four lines at a time;
    // then the lines and elements the blocks leave.
    const int32_t n4 = contiguous ? n & ~3 : 0, L4 = contiguous ? L & ~3 : 0;
    for (int32_t k0 = 0; k0 < L4; k0 += 4)
        for (int32_t b = 0; b < n4; b += 4) {
            const FloatQuad q[4] = {LoadQuad(lines[b].base + k0), LoadQuad(lines[b + 1].base + k0),
                                    LoadQuad(lines[b + 2].base + k0), LoadQuad(lines[b + 3].base + k0)};
            FloatQuad t[4];
            TransposeQuads(q, t);
            float *to = band + size_t(k0) * size_t(n) + size_t(b);
            std::memcpy(to, &t[0], sizeof t[0]);
            std::memcpy(to + n, &t[1], sizeof t[1]);
            std::memcpy(to + 2 * n, &t[2], sizeof t[2]);
            std::memcpy(to + 3 * n, &t[3], sizeof t[3]);
        }
    // The rest a block of elements of every line at a time, so that the rows of the band it
    // writes stay in the cache (where the blocks took every line, from the block that holds L4).
    constexpr int32_t kBlock = 16;
    for (int32_t k0 = n4 == n ? L4 - L4 % kBlock : 0; k0 < L; k0 += kBlock) {
        const int32_t k1 = L - k0 < kBlock ? L : k0 + kBlock;
        for (int32_t b = 0; b < n; ++b) {
            const T *base = lines[b].base;
            const ptrdiff_t step = lines[b].step;
            for (int32_t k = b < n4 ? std::max(k0, L4) : k0; k < k1; ++k)
                band[size_t(k) * size_t(n) + size_t(b)] = float(base[step * k]);
        }
    }
}

// Writes the n lines of band back to their lines.
inline void ScatterBand(const float *band, const Line<float> *lines, int32_t n, int32_t L)
{
    const bool contiguous = AllContiguous(lines, n);
    const int32_t n4 = contiguous ? n & ~3 : 0, L4 = contiguous ? L & ~3 : 0;
    for (int32_t k0 = 0; k0 < L4; k0 += 4)
        for (int32_t b = 0; b < n4; b += 4) {
            const float *from = band + size_t(k0) * size_t(n) + size_t(b);
            FloatQuad q[4], t[4];
            std::memcpy(&q[0], from, sizeof q[0]);
            std::memcpy(&q[1], from + n, sizeof q[1]);
            std::memcpy(&q[2], from + 2 * n, sizeof q[2]);
            std::memcpy(&q[3], from + 3 * n, sizeof q[3]);
            TransposeQuads(q, t);
            std::memcpy(lines[b].base + k0, &t[0], sizeof t[0]);
            std::memcpy(lines[b + 1].base + k0, &t[1], sizeof t[1]);
            std::memcpy(lines[b + 2].base + k0, &t[2], sizeof t[2]);
            std::memcpy(lines[b + 3].base + k0, &t[3], sizeof t[3]);
        }
    constexpr int32_t kBlock = 16;
    for (int32_t k0 = n4 == n ? L4 - L4 % kBlock : 0; k0 < L; k0 += kBlock) {
        const int32_t k1 = L - k0 < kBlock ? L : k0 + kBlock;
        for (int32_t b = 0; b < n; ++b) {
            float *base = lines[b].base;
            const ptrdiff_t step = lines[b].step;
            for (int32_t k = b < n4 ? std::max(k0, L4) : k0; k < k1; ++k)
                base[step * k] = band[size_t(k) * size_t(n) + size_t(b)];
        }
    }
}

// Runs a band filter over `count` lines, kBand at a time, through a gathered band;
// lineOf(i, &in, &out) gives line i, and in and out may be the same line.
template <class T, class F, class LineOf>
void FilterLines(F &filter, int32_t count, LineOf lineOf)
{
    std::vector<float> band;
    for (int32_t first = 0; first < count; first += kBand) {
        const int32_t n = count - first < kBand ? count - first : kBand;
        Line<T> in[kBand];
        Line<float> out[kBand];
        for (int32_t b = 0; b < n; ++b)
            lineOf(first + b, &in[b], &out[b]);
        const int32_t L = out[0].length;
        if (L < 1)
            continue;
        band.resize(size_t(L) * size_t(n));
        float *rows = band.data();
        GatherBand(in, n, L, rows);
        filter.Band([rows, n](int32_t k) { return rows + size_t(k) * size_t(n); }, L, n);
        ScatterBand(rows, out, n, L);
    }
}

// Runs a band filter over every column of a float plane in place. Where column x of every row
// lies at row + x, the bands are the plane's own rows and nothing is gathered.
template <class F>
void FilterColumns(F &filter, const Plane<float> &plane)
{
    const int32_t L = plane.height, W = plane.width;
    bool dense = true;
    for (int32_t x = 0; x < W; ++x)
        dense = dense && plane.entries[x].x == x;
    if (!dense) {
        FilterLines<float>(filter, W, [&](int32_t j, Line<float> *in, Line<float> *out) {
            *in = *out = plane.ColumnLine(j);
        });
        return;
    }
    if (L < 1)
        return;
    for (int32_t first = 0; first < W; first += kBand) {
        const int32_t n = W - first < kBand ? W - first : kBand;
        filter.Band([&plane, first](int32_t k) { return plane.data + plane.entries[k].y + first; }, L, n);
    }
}

// g * (-z) / ((1 - z q^-1)(1 - z q)) in the parallel form: a causal and an anticausal
// first-order pass, both started from the powers of the pole over the mirrored line.
template <class T>
class CDirectFilter
{
public:
    CDirectFilter(int32_t length, float pole, float gain) : m_pole(pole), m_gain(gain)
    {
        float h = 1.0f;
        m_powers.push_back(h);
        while (m_powers.size() < 200) {
            h = m_pole * h;
            m_powers.push_back(h);
            if (std::fabs(double(h)) < 1e-10)
                break;
        }
        (void)length;
    }
    int32_t StartSumLength() const { return int32_t(m_powers.size()); }

    // One line; in and out have one length and may be the same line.
    int32_t Filter(const Line<T> &in, const Line<float> &out)
    {
        FilterLines<T>(*this, 1, [&](int32_t, Line<T> *i, Line<float> *o) {
            *i = in;
            *o = out;
        });
        return 0;
    }

    // The n lines of a band of length L in place (see FilterLines): a causal and an anticausal
    // pass over the input. Each row's anticausal value needs its own input only, so the output
    // replaces the input row by row on the way up.
    template <class RowOf>
    void Band(RowOf row, int32_t L, int32_t n)
    {
        const int32_t N = int32_t(m_powers.size());
        m_causal.resize(size_t(L) * size_t(n));
        const float z = m_pole, scale = m_gain * -z / (1.0f - z * z);
        float sum[kBand], anticausal[kBand];
        for (int32_t b = 0; b < n; ++b)
            sum[b] = anticausal[b] = 0.0f;
        const BandLanes lanes = ActiveBandLanes();
        // acc[b] += p * x[b]
        auto addScaled = [&](float *acc, const float *x, float p) {
            BandRow(lanes, n, [acc, x, p](auto v, int32_t b) {
                typedef decltype(v) V;
                StoreLanes(acc + b, LoadLanes<V>(acc + b) + p * LoadLanes<V>(x + b));
            });
        };
        for (int32_t j = 0; j < N; ++j)
            addScaled(sum, row(ReflectIndex(L, j)), m_powers[size_t(j)]);
        for (int32_t i = 0; i < N; ++i)
            addScaled(anticausal, row(ReflectIndex(L, L - 1 + i)), m_powers[size_t(i)]);
        float *causal = m_causal.data();
        for (int32_t b = 0; b < n; ++b)
            causal[b] = sum[b];
        for (int32_t k = 1; k < L; ++k) {
            const float *xk = row(k);
            float *ck = causal + size_t(k) * size_t(n);
            const float *before = ck - n;
            BandRow(lanes, n, [xk, ck, before, z](auto v, int32_t b) {
                typedef decltype(v) V;
                StoreLanes(ck + b, LoadLanes<V>(xk + b) + z * LoadLanes<V>(before + b));
            });
        }
        for (int32_t k = L - 1; k >= 0; --k) {
            float *xk = row(k);
            const float *ck = causal + size_t(k) * size_t(n);
            float *a = anticausal;
            const bool step = k < L - 1;
            BandRow(lanes, n, [xk, ck, a, z, scale, step](auto v, int32_t b) {
                typedef decltype(v) V;
                const V x = LoadLanes<V>(xk + b);
                V ab = LoadLanes<V>(a + b);
                if (step) {
                    ab = x + z * ab;
                    StoreLanes(a + b, ab);
                }
                StoreLanes(xk + b, scale * (LoadLanes<V>(ck + b) + ab - x));
            });
        }
    }

private:
    std::vector<float> m_causal, m_powers;
    float m_pole, m_gain;
};

// Correlation with the cubic B-spline stretched by m, beta3(k / m): two pairs of moving sums of
// width m, then a three-tap pass with weights 1/6, 2/3, 1/6 over m^3.
template <class T>
class CBSplineFilter
{
public:
    CBSplineFilter(int32_t length, int32_t factor) : m_work(size_t(length > 0 ? length : 0)), m_factor(factor) {}

    int32_t Filter(const Line<T> &in, const Line<float> &out)
    {
        const int32_t L = out.length, m = m_factor, e = m / 2, l = m - e - 1;
        if (L < 1)
            return 0;
        const Line<float> work(m_work.data(), 1, int32_t(m_work.size()));
        // 1. work[k] = in[k - l] + ... + in[k + e]
        float sum = 0.0f;
        for (int32_t t = -l; t <= e; ++t)
            sum += float(in[t]);
        work[0] = sum;
        for (int32_t k = 1; k < L; ++k) {
            sum = sum + float(in[k + e]) - float(in[k - l - 1]);
            work[k] = sum;
        }
        // 2. out[k] = work[k - e] + ... + work[k + l]
        Backward(work, out, e, l, L);
        // 3. work[k] = out[k - l] + ... + out[k + e]
        sum = 0.0f;
        for (int32_t t = -l; t <= e; ++t)
            sum += out[t];
        work[0] = sum;
        for (int32_t k = 1; k < L; ++k) {
            sum = sum + out[k + e] - out[k - l - 1];
            work[k] = sum;
        }
        // 4.
        Backward(work, out, e, l, L);
        // 5. the three-tap pass on the values of step 4
        const float G = 1.0f / (float(m) * float(m) * float(m)), H = G / 6.0f;
        const float centre = 2.0f / 3.0f * G;
        float previous = out[-1];
        const float after = out[L];
        for (int32_t k = 0; k < L; ++k) {
            const float current = out[k];
            const float next = k + 1 < L ? out[k + 1] : after;
            out[k] = H * previous + centre * current + H * next;
            previous = current;
        }
        return 0;
    }

private:
    static void Backward(const Line<float> &work, const Line<float> &out, int32_t e, int32_t l, int32_t L)
    {
        float sum = 0.0f;
        for (int32_t t = -e; t <= l; ++t)
            sum += work[t];
        out[0] = sum;
        for (int32_t k = 1; k < L; ++k) {
            sum = sum + work[k + l] - work[k - e - 1];
            out[k] = sum;
        }
    }

    std::vector<float> m_work;
    int32_t m_factor;
};

// Keeps every m-th sample: out[k] = in[k * m].
class CReduceFilter
{
public:
    explicit CReduceFilter(int32_t factor) : m_factor(factor) {}
    int32_t Filter(const Line<float> &in, const Line<float> &out)
    {
        for (int32_t k = 0; k < out.length; ++k)
            out[k] = in[k * m_factor];
        return 0;
    }

private:
    int32_t m_factor;
};

// The spline's values at the samples along one axis: (in[k-1] + in[k+1]) / 6 + 2/3 in[k].
class CReconstructFilter
{
public:
    int32_t Filter(const Line<float> &in, const Line<float> &out)
    {
        const int32_t L = out.length;
        if (L < 1)
            return 0;
        const float sixth = 1.0f / 6.0f, twoThirds = 2.0f / 3.0f;
        float previous = in[-1];
        const float after = in[L];
        for (int32_t k = 0; k < L; ++k) {
            const float current = in[k];
            const float next = k + 1 < L ? in[k + 1] : after;
            out[k] = (previous + next) * sixth + twoThirds * current;
            previous = current;
        }
        return 0;
    }
};

// The first derivative of the spline at the samples along one axis:
// -0.5 in[k-1] + 0.5 in[k+1], so 0 at both mirrored ends.
class CDerivativeFilter
{
public:
    int32_t Filter(const Line<float> &in, const Line<float> &out)
    {
        const int32_t L = out.length;
        if (L < 1)
            return 0;
        float previous = in[-1];
        const float after = in[L];
        for (int32_t k = 0; k < L; ++k) {
            const float current = in[k];
            const float next = k + 1 < L ? in[k + 1] : after;
            out[k] = -0.5f * previous + 0.5f * next;
            previous = current;
        }
        return 0;
    }
};

// g / ((1 - a1 q^-1 - a2 q^-2)(1 - a1 q - a2 q^2)): a causal pass with the gain, then an
// anticausal one, each started from the impulse response over the mirrored line.
class CSecondOrderFilter
{
public:
    CSecondOrderFilter(int32_t length, float a1, float a2, float gain) : m_a1(a1), m_a2(a2), m_gain(gain)
    {
        m_response.push_back(1.0f);
        m_response.push_back(a1);
        while (m_response.size() < 199) {
            const float h = a1 * m_response[m_response.size() - 1] + a2 * m_response[m_response.size() - 2];
            m_response.push_back(h);
            if (std::fabs(double(h)) < 1e-10)
                break;
        }
        (void)length;
    }
    int32_t ImpulseResponseLength() const { return int32_t(m_response.size()); }

    // One line; in and out have one length and may be the same line.
    int32_t Filter(const Line<float> &in, const Line<float> &out)
    {
        FilterLines<float>(*this, 1, [&](int32_t, Line<float> *i, Line<float> *o) {
            *i = in;
            *o = out;
        });
        return 0;
    }

    // The n lines of a band of length L in place (see FilterLines). Both passes can run in
    // place: a causal value needs its own input and the values before it, an anticausal value
    // its own causal value and the values after it, and each pass's start sums are made before
    // it writes.
    template <class RowOf>
    void Band(RowOf row, int32_t L, int32_t n)
    {
        const int32_t N = int32_t(m_response.size());
        const float a1 = m_a1, a2 = m_a2, g = m_gain;
        float s1[kBand], s2[kBand];
        for (int32_t b = 0; b < n; ++b)
            s1[b] = s2[b] = 0.0f;
        const BandLanes lanes = ActiveBandLanes();
        // u[b] += h * p[b], v[b] += h * q[b]
        auto addScaled = [&](float *u, const float *p, float *w, const float *q, float h) {
            BandRow(lanes, n, [u, p, w, q, h](auto v, int32_t b) {
                typedef decltype(v) V;
                StoreLanes(u + b, LoadLanes<V>(u + b) + h * LoadLanes<V>(p + b));
                StoreLanes(w + b, LoadLanes<V>(w + b) + h * LoadLanes<V>(q + b));
            });
        };
        for (int32_t i = 0; i < N; ++i)
            addScaled(s1, row(ReflectIndex(L, -1 - i)), s2, row(ReflectIndex(L, -2 - i)), m_response[size_t(i)]);
        float *w0 = row(0);
        for (int32_t b = 0; b < n; ++b) {
            s1[b] = g * s1[b];
            s2[b] = g * s2[b];
            w0[b] = g * w0[b] + a1 * s1[b] + a2 * s2[b];
        }
        if (L > 1) {
            float *w1 = row(1);
            for (int32_t b = 0; b < n; ++b)
                w1[b] = g * w1[b] + a1 * w0[b] + a2 * s1[b];
        }
        for (int32_t k = 2; k < L; ++k) {
            float *wk = row(k);
            const float *w1 = row(k - 1), *w2 = row(k - 2);
            BandRow(lanes, n, [wk, w1, w2, g, a1, a2](auto v, int32_t b) {
                typedef decltype(v) V;
                StoreLanes(wk + b, g * LoadLanes<V>(wk + b) + a1 * LoadLanes<V>(w1 + b) + a2 * LoadLanes<V>(w2 + b));
            });
        }
        float t1[kBand], t2[kBand];
        for (int32_t b = 0; b < n; ++b)
            t1[b] = t2[b] = 0.0f;
        for (int32_t j = 0; j < N; ++j)
            addScaled(t1, row(ReflectIndex(L, L + j)), t2, row(ReflectIndex(L, L + 1 + j)), m_response[size_t(j)]);
        float *last = row(L - 1);
        for (int32_t b = 0; b < n; ++b)
            last[b] = last[b] + a1 * t1[b] + a2 * t2[b];
        if (L > 1) {
            float *before = row(L - 2);
            for (int32_t b = 0; b < n; ++b)
                before[b] = before[b] + a1 * last[b] + a2 * t1[b];
        }
        for (int32_t k = L - 3; k >= 0; --k) {
            float *yk = row(k);
            const float *y1 = row(k + 1), *y2 = row(k + 2);
            BandRow(lanes, n, [yk, y1, y2, a1, a2](auto v, int32_t b) {
                typedef decltype(v) V;
                StoreLanes(yk + b, LoadLanes<V>(yk + b) + a1 * LoadLanes<V>(y1 + b) + a2 * LoadLanes<V>(y2 + b));
            });
        }
    }

private:
    std::vector<float> m_response;
    float m_a1, m_a2, m_gain;
};

// The direct B-spline transform of one band into a float image of its size.
template <class T>
class CCreate
{
public:
    CCreate(IImageVPA *destination, IImageVPA *source, int32_t band)
        : m_destination(destination), m_source(source), m_band(band)
    {
    }
    int32_t Create();
    static int32_t Error(const char *text, const _GUID &iid, int32_t code);

private:
    IImageVPA *m_destination;
    IImageVPA *m_source;
    int32_t m_band;
};

// The least-squares reduction of one band to a cubic spline with knots mx and my samples apart.
template <class T>
class CReduce
{
public:
    CReduce(IImageVPA *source, int32_t band, int32_t mx, int32_t my, IImageVPA *destination, IImageVPA *work)
        : m_source(source), m_destination(destination), m_work(work), m_band(band), m_mx(mx), m_my(my)
    {
    }
    int32_t Reduce();

private:
    IImageVPA *m_source;
    IImageVPA *m_destination;
    IImageVPA *m_work;
    int32_t m_band;
    int32_t m_mx, m_my;
};

// The pole z = sqrt(3) - 2 of the cubic interpolation prefilter, as a float.
constexpr float kCubicPole = -0.2679492f;

} // namespace spline

#pragma GCC diagnostic pop
