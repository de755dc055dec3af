// Local statistics: the running mean and deviation of a sliding window (Wallis contrast
// normalisation), the running entropy of a window's histogram (roughness detection), and the
// chamfer distance transform of a bitmap into a 16-bit image.
#pragma once

#include "binary/bitmap.h"
#include "filters/filterimage.h"
#include "image/imagemath.h"
#include "filters/median.h"

#include <cmath>

namespace filters {

// Sums of the window's values clamped to low .. high. 8 and 16-bit sums are 64-bit integers:
// exact, so that adding and removing values along the slide never drifts, and wide enough for
// every window size (399^2 squares of 65535 stay below 2^50).
template <class T>
struct StatisticsSum;
template <>
struct StatisticsSum<uint8_t> {
    typedef int64_t Type;
    static Type Square(uint8_t v) { return Type(v) * Type(v); }
    static Type Of(uint8_t v) { return Type(v); }
};
template <>
struct StatisticsSum<uint16_t> {
    typedef int64_t Type;
    static Type Square(uint16_t v) { return Type(v) * Type(v); }
    static Type Of(uint16_t v) { return Type(v); }
};
template <>
struct StatisticsSum<uint32_t> {
    typedef double Type;
    static Type Square(uint32_t v) { return double(v) * double(v); }
    static Type Of(uint32_t v) { return double(v); }
};
template <>
struct StatisticsSum<float> {
    typedef double Type;
    static Type Square(float v) { return double(v) * double(v); }
    static Type Of(float v) { return double(v); }
};

template <class T>
class CStatisticsFilter
{
public:
    typedef typename StatisticsSum<T>::Type Sum;
    CStatisticsFilter(T low, T high) : m_low(low), m_high(high) {}
    int32_t AddInitial(T v)
    {
        v = Clamp(v);
        ++m_count;
        m_sum = Sum(m_sum + StatisticsSum<T>::Of(v));
        m_squares = Sum(m_squares + StatisticsSum<T>::Square(v));
        return 0;
    }
    int32_t FinishInitial() { return 0; }
    int32_t Add(T v)
    {
        v = Clamp(v);
        m_sum = Sum(m_sum + StatisticsSum<T>::Of(v));
        m_squares = Sum(m_squares + StatisticsSum<T>::Square(v));
        return 0;
    }
    int32_t Remove(T v)
    {
        v = Clamp(v);
        m_sum = Sum(m_sum - StatisticsSum<T>::Of(v));
        m_squares = Sum(m_squares - StatisticsSum<T>::Square(v));
        return 0;
    }
    int32_t GetStatistics(double *mean, double *deviation) const
    {
        *mean = double(m_sum) / double(m_count);
        // Rounding can take the difference below 0 where the window is flat: no variance
        // is negative (and the root of one would be NaN).
        const double variance = double(m_squares) / double(m_count) - *mean * *mean;
        *deviation = FastSqrt(variance > 0 ? variance : 0.0);
        return 0;
    }

private:
    T Clamp(T v) const { return v < m_low ? m_low : (v > m_high ? m_high : v); }
    T m_low, m_high;
    int32_t m_count = 0;
    Sum m_sum = Sum(0);
    Sum m_squares = Sum(0);
};

// Entropy table entry c = round(100000 * -(c / 4095) * ln(c / 4095)), and its increments.
FERRULIX_EXPORT const uint16_t *EntropyTable();
FERRULIX_EXPORT const int16_t *EntropyIncrementTable();
constexpr int32_t kEntropyTableSize = 4096;

template <class T>
class CHistogramEntropyFilter
{
public:
    CHistogramEntropyFilter(T low, T high) : m_low(low), m_high(high)
    {
        m_bins = int32_t(int64_t(high) - int64_t(low) + 1);
        m_counts.assign(size_t(m_bins), 0);
        m_base = m_counts.data() - int64_t(low);
    }
    int32_t AddInitial(T v)
    {
        ++m_base[int64_t(Clamp(v))];
        ++m_count;
        return 0;
    }
    int32_t FinishInitial()
    {
        const uint16_t *table = EntropyTable();
        m_tableSum = 0;
        for (int32_t c : m_counts)
            m_tableSum += table[c];
        m_scaledCount = double(m_count) * 100000.0;
        m_logCount = std::log(double(m_count));
        m_logBins = std::log(double(m_bins));
        return 0;
    }
    int32_t Add(T v)
    {
        const int32_t c = ++m_base[int64_t(Clamp(v))];
        m_tableSum += EntropyIncrementTable()[c];
        return 0;
    }
    int32_t Remove(T v)
    {
        int32_t &c = m_base[int64_t(Clamp(v))];
        m_tableSum -= EntropyIncrementTable()[c];
        --c;
        return 0;
    }
    int32_t get_Entropy(double *out) const
    {
        *out = -(double(m_tableSum) / m_scaledCount - m_logCount) / m_logBins;
        return 0;
    }

private:
    T Clamp(T v) const { return v < m_low ? m_low : (v > m_high ? m_high : v); }
    std::vector<int32_t> m_counts;
    int32_t *m_base = nullptr;
    T m_low, m_high;
    int32_t m_bins = 0;
    int32_t m_count = 0;
    int32_t m_tableSum = 0;
    double m_scaledCount = 0, m_logCount = 0, m_logBins = 0;
};

// Wallis: each pixel moved so that its (2k + 1)^2 window gets the mean m and the deviation s;
// deviations below d count as d.
template <class T>
int32_t Wallis(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t k, double m, double s, double d)
{
    const char *op = "Wallis";
    if (k < 0)
        return ReportFailure(op, "filter kernel size cannot be negative.");
    if (!(d > 0))
        return ReportFailure(op, "minimum standard deviation must be positive.");
    // the window reaches k + 1 rows below the image, within the 200 mirrored entries
    if (k > kVpaBorder - 1)
        return ReportFailure(op, "filter kernel size is too large.");
    return Guarded([&]() -> int32_t {
        BandPlan plan;
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize, &plan) != S_OK)
            return E_FAIL;
        const LumRange<T> range = dst.Range<T>();
        const Plane<T> sp = src.Band<T>(plan.srcFirst);
        const Plane<T> dp = dst.Band<T>(plan.dstFirst);
        CStatisticsFilter<T> engine(range.low, range.high);
        SlideWindow(sp, 2 * k + 1, 2 * k + 1, engine, [&](int32_t x, int32_t y) {
            double mean, s0;
            engine.GetStatistics(&mean, &s0);
            const double deviation = s0 < d ? d : s0;
            const double p = double(sp.Get(x, y));
            dp.At(x, y) = range.Round((s / deviation) * (p - mean) + m);
        });
        return S_OK;
    });
}

// Rough areas: a new bitmap with the pixels whose window entropy is at most t set.
template <class T>
int32_t IdentifyRough(ImageView &image, int32_t r, double t, IBitmap **out)
{
    const char *op = "IdentifyRough";
    if (std::is_same<T, float>::value)
        return E_NOTIMPL;
    const LumRange<T> range = image.Range<T>();
    if (std::is_same<T, uint32_t>::value && uint32_t(uint32_t(range.high) - uint32_t(range.low)) >= 65536u)
        return E_NOTIMPL;
    return Guarded([&]() -> int32_t {
        *out = nullptr;
        if (r < 0)
            return ReportFailure(op, "filter kernel size cannot be negative.");
        // one bin can hold (2r + 1)^2 values; the entropy tables end at 4095
        if (r > 31)
            return ReportFailure(op, "filter kernel size is too large.");
        const int32_t first = image.bandToProcess == -1 ? 0 : image.bandToProcess;
        const int32_t last = image.bandToProcess == -1 ? image.bands - 1 : image.bandToProcess;
        if (last != first)
            return ReportFailure(op, "only monochrome processing is supported.");
        if (range.high < range.low)
            return ReportFailure(op, "luminance range is reversed.");
        const Plane<T> s = image.Band<T>(first);
        const int32_t W = image.width, H = image.height;
        CHistogramEntropyFilter<T> engine(range.low, range.high);
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx)
                engine.AddInitial(s.Get(dx, dy));
        engine.FinishInitial();
        CComObject<CBITMAP> *bitmap = CBITMAP::New();
        if (!bitmap)
            return E_FAIL;
        bitmap->AddRef();
        struct Holder {
            CComObject<CBITMAP> *b;
            ~Holder() { b->Release(); }
        } holder{bitmap};
        if (bitmap->Create(W, H, 1) != S_OK)
            return E_FAIL;
        auto rough = [&]() {
            double e;
            engine.get_Entropy(&e);
            return e <= t;
        };
        for (int32_t y = 0; y < H; ++y) {
            int32_t x;
            unsigned char *p = nullptr, mask = 0x80;
            if ((y & 1) == 0) {
                bitmap->GetWriteRowPtr(y, &p);
                mask = 0x80;
                for (x = 0; x <= W - 2; ++x) {
                    if (rough())
                        *p |= mask;
                    for (int32_t dy = -r; dy <= r; ++dy)
                        engine.Remove(s.Get(x - r, y + dy));
                    for (int32_t dy = -r; dy <= r; ++dy)
                        engine.Add(s.Get(x + r + 1, y + dy));
                    NextBitPosition(p, mask);
                }
                if (rough())
                    *p |= mask;
            } else {
                bitmap->GetWriteBitPtr(W - 1, y, &p, &mask);
                for (x = W - 1; x >= 1; --x) {
                    if (rough())
                        *p |= mask;
                    for (int32_t dy = -r; dy <= r; ++dy)
                        engine.Remove(s.Get(x + r, y + dy));
                    for (int32_t dy = -r; dy <= r; ++dy)
                        engine.Add(s.Get(x - r - 1, y + dy));
                    PreviousBitPosition(p, mask);
                }
                if (rough())
                    *p |= mask;
            }
            x = (y & 1) == 0 ? W - 1 : 0;
            if (y == H - 1)
                break;
            for (int32_t dx = -r; dx <= r; ++dx)
                engine.Remove(s.Get(x + dx, y - r));
            for (int32_t dx = -r; dx <= r; ++dx)
                engine.Add(s.Get(x + dx, y + r + 1));
        }
        return bitmap->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(out));
    });
}

// Chamfer distance (5 per axis step, 7 diagonal, 11 knight's move) of every set pixel to the
// nearest clear one, capped at 65535; the image border is not background. 16-bit images only.
template <class T>
int32_t DistanceTransform(ImageView &image, IBitmap *bitmap)
{
    const char *op = "DistanceTransform";
    if (!std::is_same<T, uint16_t>::value) {
        ReportFailure(op, "distance transform is only implemented on sixteen bit images.");
        return E_NOTIMPL;
    }
    return Guarded([&]() -> int32_t {
        if (!bitmap)
            return ReportFailure(op, "no source bitmap.");
        int32_t bw = 0, bh = 0;
        bitmap->get_Width(&bw);
        bitmap->get_Height(&bh);
        const int32_t first = image.bandToProcess == -1 ? 0 : image.bandToProcess;
        const int32_t last = image.bandToProcess == -1 ? image.bands - 1 : image.bandToProcess;
        if (last != first)
            return ReportFailure(op, "distance transform only processes one band.");
        if (image.width != bw || image.height != bh)
            return ReportFailure(op, "destination image size does not match source image size.");
        const Plane<T> p = image.Band<T>(first);
        const int32_t W = bw, H = bh;
        auto at = [&](int32_t x, int32_t y) -> uint32_t {
            if (x < 0 || y < 0 || x >= W || y >= H)
                return 65535u;
            return uint32_t(p.Get(x, y));
        };
        struct Step {
            int32_t dx, dy;
            uint32_t cost;
        };
        static const Step forward[] = {{-1, -2, 11}, {1, -2, 11}, {-2, -1, 11}, {-1, -1, 7},
                                       {0, -1, 5},   {1, -1, 7},  {2, -1, 11},  {-1, 0, 5}};
        static const Step backward[] = {{1, 0, 5}, {-2, 1, 11}, {-1, 1, 7}, {0, 1, 5},
                                        {1, 1, 7}, {2, 1, 11},  {-1, 2, 11}, {1, 2, 11}};
        for (int32_t y = 0; y < H; ++y) {
            unsigned char *row = bitmap->GetRowPtrFast(y);
            unsigned char mask = 0x80;
            for (int32_t x = 0; x < W; ++x) {
                if (!(*row & mask)) {
                    p.At(x, y) = 0;
                } else {
                    uint32_t m = 0xFFFFFFFFu;
                    for (const Step &s : forward) {
                        const uint32_t v = at(x + s.dx, y + s.dy) + s.cost;
                        m = v < m ? v : m;
                    }
                    p.At(x, y) = T(m > 65535u ? 65535u : m);
                }
                NextBitPosition(row, mask);
            }
        }
        for (int32_t y = H - 1; y >= 0; --y)
            for (int32_t x = W - 1; x >= 0; --x) {
                uint32_t m = uint32_t(p.Get(x, y));
                if (m == 0)
                    continue;
                for (const Step &s : backward) {
                    const uint32_t v = at(x + s.dx, y + s.dy) + s.cost;
                    m = v < m ? v : m;
                }
                p.At(x, y) = T(m > 65535u ? 65535u : m);
            }
        return S_OK;
    });
}

} // namespace filters
