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

// g * (-z) / ((1 - z q^-1)(1 - z q)) in the parallel form: a causal and an anticausal
// first-order pass, both started from the powers of the pole over the mirrored line.
template <class T>
class CDirectFilter
{
public:
    CDirectFilter(int32_t length, float pole, float gain)
        : m_causal(size_t(length > 0 ? length : 0)), m_anticausal(size_t(length > 0 ? length : 0)), m_pole(pole),
          m_gain(gain)
    {
        float h = 1.0f;
        m_powers.push_back(h);
        while (m_powers.size() < 200) {
            h = m_pole * h;
            m_powers.push_back(h);
            if (std::fabs(double(h)) < 1e-10)
                break;
        }
    }
    int32_t StartSumLength() const { return int32_t(m_powers.size()); }

    int32_t Filter(const Line<T> &in, const Line<float> &out)
    {
        const int32_t L = out.length, N = int32_t(m_powers.size());
        if (L < 1)
            return 0;
        const float z = m_pole;
        float sum = 0.0f;
        for (int32_t j = 0; j < N; ++j)
            sum += m_powers[size_t(j)] * float(in[j]);
        m_causal[0] = sum;
        for (int32_t k = 1; k < L; ++k)
            m_causal[size_t(k)] = float(in[k]) + z * m_causal[size_t(k - 1)];
        sum = 0.0f;
        for (int32_t i = 0; i < N; ++i)
            sum += m_powers[size_t(i)] * float(in[L - 1 + i]);
        m_anticausal[size_t(L - 1)] = sum;
        for (int32_t k = L - 2; k >= 0; --k)
            m_anticausal[size_t(k)] = float(in[k]) + z * m_anticausal[size_t(k + 1)];
        const float scale = m_gain * -z / (1.0f - z * z);
        for (int32_t k = 0; k < L; ++k)
            out[k] = scale * (m_causal[size_t(k)] + m_anticausal[size_t(k)] - float(in[k]));
        return 0;
    }

private:
    std::vector<float> m_causal, m_anticausal, m_powers;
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
    CSecondOrderFilter(int32_t length, float a1, float a2, float gain)
        : m_work(size_t(length > 0 ? length : 0)), m_a1(a1), m_a2(a2), m_gain(gain)
    {
        m_response.push_back(1.0f);
        m_response.push_back(a1);
        while (m_response.size() < 199) {
            const float h = a1 * m_response[m_response.size() - 1] + a2 * m_response[m_response.size() - 2];
            m_response.push_back(h);
            if (std::fabs(double(h)) < 1e-10)
                break;
        }
    }
    int32_t ImpulseResponseLength() const { return int32_t(m_response.size()); }

    int32_t Filter(const Line<float> &in, const Line<float> &out)
    {
        const int32_t L = out.length, N = int32_t(m_response.size());
        if (L < 1)
            return 0;
        const float a1 = m_a1, a2 = m_a2, g = m_gain;
        const Line<float> w(m_work.data(), 1, int32_t(m_work.size()));
        float s1 = 0.0f, s2 = 0.0f;
        for (int32_t i = 0; i < N; ++i) {
            s1 += m_response[size_t(i)] * in[-1 - i];
            s2 += m_response[size_t(i)] * in[-2 - i];
        }
        s1 = g * s1;
        s2 = g * s2;
        w[0] = g * in[0] + a1 * s1 + a2 * s2;
        if (L > 1)
            w[1] = g * in[1] + a1 * w[0] + a2 * s1;
        for (int32_t k = 2; k < L; ++k)
            w[k] = g * in[k] + a1 * w[k - 1] + a2 * w[k - 2];
        float t1 = 0.0f, t2 = 0.0f;
        for (int32_t j = 0; j < N; ++j) {
            t1 += m_response[size_t(j)] * w[L + j];
            t2 += m_response[size_t(j)] * w[L + 1 + j];
        }
        out[L - 1] = w[L - 1] + a1 * t1 + a2 * t2;
        if (L > 1)
            out[L - 2] = w[L - 2] + a1 * out[L - 1] + a2 * t1;
        for (int32_t k = L - 3; k >= 0; --k)
            out[k] = w[k] + a1 * out[k + 1] + a2 * out[k + 2];
        return 0;
    }

private:
    std::vector<float> m_work;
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
