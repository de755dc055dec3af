// The rectangle median with its two sliding-window engines (a histogram of the luminance range
// and a merged sorted window), the pixel record of the connected filters and its sort.
#pragma once

#include "filterimage.h"
#include "vectorfast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace filters {

// Median of a sliding window by a histogram of the values low .. high; other values are not
// counted. The median is the value at position count / 2 of the sorted window.
template <class T>
class CHistogramMedianFilter
{
public:
    CHistogramMedianFilter(T low, T high) : m_low(low), m_high(high)
    {
        m_bins = int32_t(int64_t(high) - int64_t(low) + 1);
        m_counts.resize(m_bins);
        std::fill(m_counts.begin(), m_counts.begin() + m_bins, 0);
        m_base = m_counts.begin() - int64_t(low);
    }
    int32_t AddInitial(T v)
    {
        if (v >= m_low && v <= m_high) {
            ++m_base[int64_t(v)];
            ++m_count;
        }
        return 0;
    }
    int32_t FinishInitial()
    {
        const int64_t half = m_count / 2;
        m_below = 0;
        int32_t i = 0;
        while (i < m_bins && m_below + m_counts[i] <= half)
            m_below += m_counts[i++];
        m_median = T(m_low + T(std::min(i, m_bins - 1)));
        return 0;
    }
    int32_t Add(T v)
    {
        if (v >= m_low && v <= m_high) {
            ++m_base[int64_t(v)];
            ++m_count;
            m_below += int64_t(v < m_median); // no branch: the comparison is unpredictable
        }
        return 0;
    }
    int32_t Remove(T v)
    {
        if (v >= m_low && v <= m_high) {
            --m_base[int64_t(v)];
            --m_count;
            m_below -= int64_t(v < m_median);
        }
        return 0;
    }
    int32_t get_Median(T *out)
    {
        const int64_t half = m_count / 2;
        int32_t j = int32_t(m_median - m_low);
        if (half < m_below) {
            for (--j; j >= 0; --j) {
                m_below -= m_counts[j];
                if (half >= m_below)
                    break;
            }
            j = std::max(j, 0);
        } else {
            while (j < m_bins && m_below + m_counts[j] <= half)
                m_below += m_counts[j++];
            j = std::min(j, m_bins - 1);
        }
        m_median = T(m_low + T(j));
        *out = m_median;
        return 0;
    }

private:
    CVectorFast<int32_t, 256> m_counts;
    int32_t *m_base = nullptr;
    T m_low, m_high;
    int32_t m_bins = 0;
    // 64-bit so that the compiler knows the counter array cannot alias them
    int64_t m_count = 0;
    T m_median = T(0);
    int64_t m_below = 0;
};

// Median of a sliding window kept sorted: additions and removals are gathered and merged into
// the window at the next query. A NaN is never taken into the window (it could not be matched
// when it leaves), so a window of NaNs only has no median and yields NaN.
template <class T>
class CMedianFilter
{
public:
    int32_t AddInitial(T v)
    {
        if (v == v)
            m_a.push_back(v);
        return 0;
    }
    int32_t FinishInitial()
    {
        std::sort(m_a.begin(), m_a.end());
        return 0;
    }
    int32_t Add(T v)
    {
        if (v == v)
            m_add.push_back(v);
        return 0;
    }
    int32_t Remove(T v)
    {
        if (v == v)
            m_remove.push_back(v);
        return 0;
    }
    int32_t get_Median(T *out)
    {
        *out = T(0);
        std::sort(m_add.begin(), m_add.end());
        std::sort(m_remove.begin(), m_remove.end());
        std::vector<T> &source = m_flag ? m_a : m_b;
        std::vector<T> &target = m_flag ? m_b : m_a;
        m_flag = !m_flag;
        const size_t n = source.size() + m_add.size() - m_remove.size();
        target.resize(n);
        size_t s = 0, a = 0, r = 0, t = 0;
        while (t < n) {
            if (r < m_remove.size() && s < source.size() && m_remove[r] == source[s]) {
                ++r;
                ++s;
            } else if (a < m_add.size() && (s >= source.size() || m_add[a] < source[s])) {
                target[t++] = m_add[a++];
            } else {
                target[t++] = source[s++];
            }
        }
        m_add.clear();
        m_remove.clear();
        if (n == 0)
            *out = std::numeric_limits<T>::has_quiet_NaN ? std::numeric_limits<T>::quiet_NaN() : T(0);
        else
            *out = target[n / 2];
        return 0;
    }

private:
    std::vector<T> m_a, m_add, m_remove, m_b;
    bool m_flag = true;
};

// A pixel's location and grey value; brighter first, equal values by smaller location.
template <class T>
struct CPixel {
    int32_t index;
    T value;
    bool operator<(const CPixel &o) const { return value > o.value || (value == o.value && index < o.index); }
};

template <class T>
void SortVS(std::vector<CPixel<T>> &list)
{
    std::sort(list.begin(), list.end());
}
// Bucket sort over the 256 grey values.
template <>
inline void SortVS<uint8_t>(std::vector<CPixel<uint8_t>> &list)
{
    std::vector<int32_t> buckets[256];
    int32_t previous = 0x7FFFFFFF;
    bool ascending = true;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].index > previous)
            ascending = false;
        previous = list[i].index;
        buckets[list[i].value].push_back(list[i].index);
    }
    if (!ascending)
        for (std::vector<int32_t> &b : buckets)
            std::sort(b.begin(), b.end());
    size_t back = list.size();
    for (int32_t v = 0; v < 256; ++v) {
        const std::vector<int32_t> &b = buckets[v];
        for (size_t k = 0; k < b.size(); ++k) {
            const int32_t index = ascending ? b[k] : b[b.size() - 1 - k];
            list[--back] = CPixel<uint8_t>{index, uint8_t(v)};
        }
    }
}

// The serpentine walk of a (width x height) window over the whole source plane: the engine
// takes the values that enter and leave, visit(x, y) is called at every pixel with the window
// centred on it.
template <class T, class Engine, class Emit>
void SlideWindow(const Plane<T> &s, int32_t width, int32_t height, Engine &engine, Emit visit)
{
    const int32_t left = -(width / 2), right = width - width / 2 - 1;
    const int32_t top = -(height / 2), bottom = height - height / 2 - 1;
    for (int32_t dy = top; dy <= bottom; ++dy)
        for (int32_t dx = left; dx <= right; ++dx)
            engine.AddInitial(s.Get(dx, dy));
    engine.FinishInitial();
    const int32_t W = s.width, H = s.height;
    for (int32_t y = 0; y < H; ++y) {
        int32_t x;
        if ((y & 1) == 0) {
            for (x = 0; x <= W - 2; ++x) {
                visit(x, y);
                for (int32_t dy = top; dy <= bottom; ++dy)
                    engine.Remove(s.Get(x + left, y + dy));
                for (int32_t dy = top; dy <= bottom; ++dy)
                    engine.Add(s.Get(x + right + 1, y + dy));
            }
            x = W - 1;
            visit(x, y);
        } else {
            for (x = W - 1; x >= 1; --x) {
                visit(x, y);
                for (int32_t dy = top; dy <= bottom; ++dy)
                    engine.Remove(s.Get(x + right, y + dy));
                for (int32_t dy = top; dy <= bottom; ++dy)
                    engine.Add(s.Get(x + left - 1, y + dy));
            }
            x = 0;
            visit(x, y);
        }
        // after the last row nothing reads the window any more
        if (y == H - 1)
            break;
        for (int32_t dx = left; dx <= right; ++dx)
            engine.Remove(s.Get(x + dx, y + top));
        for (int32_t dx = left; dx <= right; ++dx)
            engine.Add(s.Get(x + dx, y + bottom + 1));
    }
}

template <class T, class Engine>
void MedianWindow(const Plane<T> &s, const Plane<T> &d, int32_t width, int32_t height, Engine &engine)
{
    SlideWindow(s, width, height, engine, [&](int32_t x, int32_t y) {
        T m;
        engine.get_Median(&m);
        d.At(x, y) = m;
    });
}

// Which engine the rectangle median uses for a pixel type and range.
template <class T>
inline bool UsesHistogramMedian(const LumRange<T> &r)
{
    if (std::is_same<T, float>::value)
        return false;
    if (std::is_same<T, uint32_t>::value)
        return uint32_t(uint32_t(r.high) - uint32_t(r.low)) < 65536u;
    return true;
}

template <class T>
int32_t MedianRectangleImpl(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t width, int32_t height,
                            int forced)
{
    const char *op = "MedianRectangle";
    if (width < 1)
        return ReportFailure(op, "median rectangle has no width");
    if (height < 1)
        return ReportFailure(op, "median rectangle has no height");
    // The window reaches width / 2 columns and height / 2 + 1 rows beyond the edges, read
    // through the 200 mirrored entries of the offset table.
    if (width > 2 * kBorder + 1 || height > 2 * kBorder)
        return ReportFailure(op, "median rectangle is too large.");
    return Guarded([&]() -> int32_t {
        BandPlan plan;
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize, &plan) != S_OK)
            return E_FAIL;
        const LumRange<T> range = dst.Range<T>();
        const Plane<T> s = src.Band<T>(plan.srcFirst);
        const Plane<T> d = dst.Band<T>(plan.dstFirst);
        const bool histogram = forced ? forced == 1 : UsesHistogramMedian(range);
        if (histogram) {
            if (range.high < range.low)
                return ReportFailure(op, "luminance range is reversed.");
            CHistogramMedianFilter<T> engine(range.low, range.high);
            MedianWindow(s, d, width, height, engine);
        } else {
            CMedianFilter<T> engine;
            MedianWindow(s, d, width, height, engine);
        }
        return S_OK;
    });
}

template <class T>
int32_t MedianRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t width, int32_t height)
{
    return MedianRectangleImpl<T>(dst, src, srcBand, width, height, 0);
}
template <class T>
int32_t HistogramMedianRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t width, int32_t height)
{
    return MedianRectangleImpl<T>(dst, src, srcBand, width, height, 1);
}
template <class T>
int32_t MergeSortMedianRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t width, int32_t height)
{
    return MedianRectangleImpl<T>(dst, src, srcBand, width, height, 2);
}

} // namespace filters
