// The line filters of the spline image and the image passes built on them: the direct B-spline
// transform (CCreate), the least-squares reduction by integer factors (CReduce), and the
// filters that turn coefficients back into samples. Every line is read beyond its ends by
// whole-sample mirroring; all arithmetic is single precision.
#pragma once

#include "image/imageinterfaces.h"
#include "image/imagevpa.h"
#include "image/pixelbasics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Lines filtered together: kLanes lines of one axis are gathered into interleaved lanes
// (element k of lane b at k * kLanes + b) and run through a recursive filter side by side, each
// lane with exactly the arithmetic of a line filtered alone. The lanes keep the recursions' long
// dependency chains apart and read a column batch as whole cache lines.
constexpr int32_t kLanes = 16;

// Columns filtered in place: a band of kBand adjacent columns runs through a recursive filter row
// by row, each column with exactly the arithmetic of a line filtered alone. The rows of a band
// are whole runs of memory, so nothing is gathered or scattered, and a band's rows stay in the
// cache between the passes.
constexpr int32_t kBand = 64;

// True when column x of every row lies at row + x, as the passes over bands of columns read it.
template <class T>
bool DenseRows(const Plane<T> &plane)
{
    for (int32_t x = 0; x < plane.width; ++x)
        if (plane.entries[x].x != x)
            return false;
    return true;
}

// Gathers lanes lines of length L (all of one length) as floats into x; lanes beyond `lanes`
// read 0.
template <int B, class T>
void GatherLanes(const Line<T> *lines, int32_t lanes, int32_t L, float *x)
{
    // Lines of adjacent elements (rows) are read one after the other, lines side by side
    // (columns) element by element across them.
    if (lanes > 0 && lines[0].step == 1) {
        for (int32_t b = 0; b < B; ++b)
            for (int32_t k = 0; k < L; ++k)
                x[size_t(k) * B + size_t(b)] = b < lanes ? float(lines[b].base[k]) : 0.0f;
        return;
    }
    for (int32_t k = 0; k < L; ++k)
        for (int32_t b = 0; b < B; ++b)
            x[size_t(k) * B + size_t(b)] = b < lanes ? float(lines[b].base[lines[b].step * k]) : 0.0f;
}

// Writes the first `lanes` lanes of x back to their lines.
template <int B>
void ScatterLanes(const float *x, const Line<float> *lines, int32_t lanes, int32_t L)
{
    if (lanes > 0 && lines[0].step == 1) {
        for (int32_t b = 0; b < lanes; ++b)
            for (int32_t k = 0; k < L; ++k)
                lines[b].base[k] = x[size_t(k) * B + size_t(b)];
        return;
    }
    for (int32_t k = 0; k < L; ++k)
        for (int32_t b = 0; b < lanes; ++b)
            lines[b].base[lines[b].step * k] = x[size_t(k) * B + size_t(b)];
}

// Runs a lane filter over `count` lines, kLanes at a time; lineOf(i, &in, &out) gives line i.
template <class T, class F, class LineOf>
void FilterAllLines(F &filter, int32_t count, LineOf lineOf)
{
    for (int32_t first = 0; first < count; first += kLanes) {
        const int32_t lanes = count - first < kLanes ? count - first : kLanes;
        Line<T> in[kLanes];
        Line<float> out[kLanes];
        for (int32_t b = 0; b < lanes; ++b)
            lineOf(first + b, &in[b], &out[b]);
        filter.FilterLanes(in, out, lanes);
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
        Run<1>(&in, &out, 1);
        return 0;
    }
    // Up to kLanes lines of one length side by side; in[b] and out[b] may be the same line.
    int32_t FilterLanes(const Line<T> *in, const Line<float> *out, int32_t lanes)
    {
        Run<kLanes>(in, out, lanes);
        return 0;
    }

    // Every column of a float plane in place, as Filter would filter each one.
    void FilterColumns(const Plane<float> &plane)
    {
        const int32_t L = plane.height, W = plane.width, N = int32_t(m_powers.size());
        if (L < 1 || W < 1)
            return;
        if (!DenseRows(plane)) {
            FilterAllLines<float>(*this, W, [&](int32_t j, Line<float> *in, Line<float> *out) {
                *in = *out = plane.ColumnLine(j);
            });
            return;
        }
        auto row = [&](int32_t k) { return plane.data + plane.entries[k].y; };
        m_causal.resize(size_t(L) * kBand);
        const float z = m_pole, scale = m_gain * -z / (1.0f - z * z);
        for (int32_t first = 0; first < W; first += kBand) {
            const int32_t n = W - first < kBand ? W - first : kBand;
            float sum[kBand], anticausal[kBand];
            for (int32_t b = 0; b < n; ++b)
                sum[b] = anticausal[b] = 0.0f;
            for (int32_t j = 0; j < N; ++j) {
                const float *xj = row(ReflectIndex(L, j)) + first;
                for (int32_t b = 0; b < n; ++b)
                    sum[b] += m_powers[size_t(j)] * xj[b];
            }
            for (int32_t i = 0; i < N; ++i) {
                const float *xi = row(ReflectIndex(L, L - 1 + i)) + first;
                for (int32_t b = 0; b < n; ++b)
                    anticausal[b] += m_powers[size_t(i)] * xi[b];
            }
            float *causal = m_causal.data();
            for (int32_t b = 0; b < n; ++b)
                causal[b] = sum[b];
            for (int32_t k = 1; k < L; ++k) {
                const float *xk = row(k) + first;
                float *ck = causal + size_t(k) * kBand;
                for (int32_t b = 0; b < n; ++b)
                    ck[b] = xk[b] + z * ck[b - kBand];
            }
            // Upwards: each row's anticausal value needs its own input only, so the output
            // replaces the input row by row.
            for (int32_t k = L - 1; k >= 0; --k) {
                float *xk = row(k) + first;
                const float *ck = causal + size_t(k) * kBand;
                if (k < L - 1)
                    for (int32_t b = 0; b < n; ++b)
                        anticausal[b] = xk[b] + z * anticausal[b];
                for (int32_t b = 0; b < n; ++b)
                    xk[b] = scale * (ck[b] + anticausal[b] - xk[b]);
            }
        }
    }

private:
    template <int B>
    void Run(const Line<T> *in, const Line<float> *out, int32_t lanes)
    {
        const int32_t L = out[0].length, N = int32_t(m_powers.size());
        if (L < 1)
            return;
        const size_t n = size_t(L) * B;
        m_x.resize(n);
        m_causal.resize(n);
        m_anticausal.resize(n);
        float *x = m_x.data(), *causal = m_causal.data(), *anticausal = m_anticausal.data();
        GatherLanes<B>(in, lanes, L, x);
        const float z = m_pole;
        float sum[B];
        for (int32_t b = 0; b < B; ++b)
            sum[b] = 0.0f;
        for (int32_t j = 0; j < N; ++j) {
            const float *xj = x + size_t(ReflectIndex(L, j)) * B;
            for (int32_t b = 0; b < B; ++b)
                sum[b] += m_powers[size_t(j)] * xj[b];
        }
        for (int32_t b = 0; b < B; ++b)
            causal[b] = sum[b];
        for (int32_t k = 1; k < L; ++k)
            for (int32_t b = 0; b < B; ++b)
                causal[size_t(k) * B + b] = x[size_t(k) * B + b] + z * causal[size_t(k - 1) * B + b];
        for (int32_t b = 0; b < B; ++b)
            sum[b] = 0.0f;
        for (int32_t i = 0; i < N; ++i) {
            const float *xi = x + size_t(ReflectIndex(L, L - 1 + i)) * B;
            for (int32_t b = 0; b < B; ++b)
                sum[b] += m_powers[size_t(i)] * xi[b];
        }
        for (int32_t b = 0; b < B; ++b)
            anticausal[size_t(L - 1) * B + b] = sum[b];
        for (int32_t k = L - 2; k >= 0; --k)
            for (int32_t b = 0; b < B; ++b)
                anticausal[size_t(k) * B + b] = x[size_t(k) * B + b] + z * anticausal[size_t(k + 1) * B + b];
        const float scale = m_gain * -z / (1.0f - z * z);
        for (size_t e = 0; e < n; ++e)
            causal[e] = scale * (causal[e] + anticausal[e] - x[e]);
        ScatterLanes<B>(causal, out, lanes, L);
    }

    std::vector<float> m_x, m_causal, m_anticausal, m_powers;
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
        Run<1>(&in, &out, 1);
        return 0;
    }
    // Up to kLanes lines of one length side by side; in[b] and out[b] may be the same line.
    int32_t FilterLanes(const Line<float> *in, const Line<float> *out, int32_t lanes)
    {
        Run<kLanes>(in, out, lanes);
        return 0;
    }

    // Every column of a plane in place, as Filter would filter each one. Both passes can run in
    // place: a causal value needs its own input and the values before it, an anticausal value
    // its own causal value and the values after it, and the start sums are made before either
    // pass writes.
    void FilterColumns(const Plane<float> &plane)
    {
        const int32_t L = plane.height, W = plane.width, N = int32_t(m_response.size());
        if (L < 1 || W < 1)
            return;
        if (!DenseRows(plane)) {
            FilterAllLines<float>(*this, W, [&](int32_t j, Line<float> *in, Line<float> *out) {
                *in = *out = plane.ColumnLine(j);
            });
            return;
        }
        auto row = [&](int32_t k) { return plane.data + plane.entries[k].y; };
        const float a1 = m_a1, a2 = m_a2, g = m_gain;
        for (int32_t first = 0; first < W; first += kBand) {
            const int32_t n = W - first < kBand ? W - first : kBand;
            float s1[kBand], s2[kBand];
            for (int32_t b = 0; b < n; ++b)
                s1[b] = s2[b] = 0.0f;
            for (int32_t i = 0; i < N; ++i) {
                const float h = m_response[size_t(i)];
                const float *p1 = row(ReflectIndex(L, -1 - i)) + first, *p2 = row(ReflectIndex(L, -2 - i)) + first;
                for (int32_t b = 0; b < n; ++b) {
                    s1[b] += h * p1[b];
                    s2[b] += h * p2[b];
                }
            }
            float *w0 = row(0) + first;
            for (int32_t b = 0; b < n; ++b) {
                s1[b] = g * s1[b];
                s2[b] = g * s2[b];
                w0[b] = g * w0[b] + a1 * s1[b] + a2 * s2[b];
            }
            if (L > 1) {
                float *w1 = row(1) + first;
                for (int32_t b = 0; b < n; ++b)
                    w1[b] = g * w1[b] + a1 * w0[b] + a2 * s1[b];
            }
            for (int32_t k = 2; k < L; ++k) {
                float *wk = row(k) + first;
                const float *w1 = row(k - 1) + first, *w2 = row(k - 2) + first;
                for (int32_t b = 0; b < n; ++b)
                    wk[b] = g * wk[b] + a1 * w1[b] + a2 * w2[b];
            }
            float t1[kBand], t2[kBand];
            for (int32_t b = 0; b < n; ++b)
                t1[b] = t2[b] = 0.0f;
            for (int32_t j = 0; j < N; ++j) {
                const float h = m_response[size_t(j)];
                const float *p1 = row(ReflectIndex(L, L + j)) + first, *p2 = row(ReflectIndex(L, L + 1 + j)) + first;
                for (int32_t b = 0; b < n; ++b) {
                    t1[b] += h * p1[b];
                    t2[b] += h * p2[b];
                }
            }
            float *last = row(L - 1) + first;
            for (int32_t b = 0; b < n; ++b)
                last[b] = last[b] + a1 * t1[b] + a2 * t2[b];
            if (L > 1) {
                float *before = row(L - 2) + first;
                for (int32_t b = 0; b < n; ++b)
                    before[b] = before[b] + a1 * last[b] + a2 * t1[b];
            }
            for (int32_t k = L - 3; k >= 0; --k) {
                float *yk = row(k) + first;
                const float *y1 = row(k + 1) + first, *y2 = row(k + 2) + first;
                for (int32_t b = 0; b < n; ++b)
                    yk[b] = yk[b] + a1 * y1[b] + a2 * y2[b];
            }
        }
    }

private:
    template <int B>
    void Run(const Line<float> *in, const Line<float> *out, int32_t lanes)
    {
        const int32_t L = out[0].length, N = int32_t(m_response.size());
        if (L < 1)
            return;
        const size_t n = size_t(L) * B;
        m_x.resize(n);
        m_work.resize(n);
        m_out.resize(n);
        float *x = m_x.data(), *w = m_work.data(), *y = m_out.data();
        GatherLanes<B>(in, lanes, L, x);
        const float a1 = m_a1, a2 = m_a2, g = m_gain;
        auto at = [L](const float *v, int32_t k) { return v + size_t(ReflectIndex(L, k)) * B; };
        float s1[B], s2[B];
        for (int32_t b = 0; b < B; ++b)
            s1[b] = s2[b] = 0.0f;
        for (int32_t i = 0; i < N; ++i) {
            const float h = m_response[size_t(i)];
            const float *p1 = at(x, -1 - i), *p2 = at(x, -2 - i);
            for (int32_t b = 0; b < B; ++b) {
                s1[b] += h * p1[b];
                s2[b] += h * p2[b];
            }
        }
        for (int32_t b = 0; b < B; ++b) {
            s1[b] = g * s1[b];
            s2[b] = g * s2[b];
            w[b] = g * x[b] + a1 * s1[b] + a2 * s2[b];
        }
        if (L > 1)
            for (int32_t b = 0; b < B; ++b)
                w[B + b] = g * x[B + b] + a1 * w[b] + a2 * s1[b];
        for (int32_t k = 2; k < L; ++k) {
            float *wk = w + size_t(k) * B;
            const float *xk = x + size_t(k) * B;
            for (int32_t b = 0; b < B; ++b)
                wk[b] = g * xk[b] + a1 * wk[b - B] + a2 * wk[b - 2 * B];
        }
        float t1[B], t2[B];
        for (int32_t b = 0; b < B; ++b)
            t1[b] = t2[b] = 0.0f;
        for (int32_t j = 0; j < N; ++j) {
            const float h = m_response[size_t(j)];
            const float *p1 = at(w, L + j), *p2 = at(w, L + 1 + j);
            for (int32_t b = 0; b < B; ++b) {
                t1[b] += h * p1[b];
                t2[b] += h * p2[b];
            }
        }
        float *last = y + size_t(L - 1) * B;
        const float *wl = w + size_t(L - 1) * B;
        for (int32_t b = 0; b < B; ++b)
            last[b] = wl[b] + a1 * t1[b] + a2 * t2[b];
        if (L > 1)
            for (int32_t b = 0; b < B; ++b)
                last[b - B] = wl[b - B] + a1 * last[b] + a2 * t1[b];
        for (int32_t k = L - 3; k >= 0; --k) {
            float *yk = y + size_t(k) * B;
            const float *wk = w + size_t(k) * B;
            for (int32_t b = 0; b < B; ++b)
                yk[b] = wk[b] + a1 * yk[b + B] + a2 * yk[b + 2 * B];
        }
        ScatterLanes<B>(y, out, lanes, L);
    }

    std::vector<float> m_x, m_work, m_out;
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
