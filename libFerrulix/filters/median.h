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

// The rectangle median by forgetful selection, whole rows at a time, for odd window sizes when
// no value is left out (the luminance range covers every value of the pixel type): keep
// n / 2 + 2 of the window's values, drop their minimum and maximum, take in the next value,
// until three remain; the middle one is the median. The same steps as the 3x3 network, done
// element-wise over a row so that they vectorise. Reads are mirrored as through the offset
// table.
template <class T>
class ForgetfulMedian
{
public:
    static bool Applies(const LumRange<T> &r, int32_t w, int32_t h)
    {
        return std::is_integral<T>::value && sizeof(T) <= 2 && r.low == T(0) &&
               r.high == std::numeric_limits<T>::max() && (w & 1) && (h & 1) && w * h <= 49 && w * h >= 3;
    }

    static void Run(const Plane<T> &s, const Plane<T> &d, int32_t w, int32_t h)
    {
        const int32_t W = s.width, H = s.height, left = w / 2, top = h / 2;
        const int32_t n = w * h, keep = n / 2 + 2;
        const size_t PW = size_t(W + w - 1);
        // every source row with its mirrored margins
        std::vector<T> padded(size_t(H) * PW);
        for (int32_t r = 0; r < H; ++r)
            for (int32_t u = 0; u < W + w - 1; ++u)
                padded[size_t(r) * PW + size_t(u)] = s.Get(Reflect(W, u - left), r);
        std::vector<T> store(size_t(keep) * size_t(W));
        std::vector<T *> set;
        std::vector<const T *> sources(static_cast<size_t>(n));
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t j = 0; j < h; ++j) {
                const T *row = padded.data() + size_t(Reflect(H, y - top + j)) * PW;
                for (int32_t i = 0; i < w; ++i)
                    sources[size_t(j * w + i)] = row + i;
            }
            set.clear();
            for (int32_t e = 0; e < keep; ++e) {
                T *slot = store.data() + size_t(e) * size_t(W);
                std::copy(sources[size_t(e)], sources[size_t(e)] + W, slot);
                set.push_back(slot);
            }
            for (int32_t e = keep; e < n; ++e) {
                MinMax(set, W);
                T *freed = set.front();
                set.erase(set.begin());
                set.pop_back();
                std::copy(sources[size_t(e)], sources[size_t(e)] + W, freed);
                set.push_back(freed);
            }
            MinMax(set, W);
            const T *median = set[1];
            for (int32_t x = 0; x < W; ++x)
                d.At(x, y) = median[x];
        }
    }

private:
    static void Exchange(T *__restrict a, T *__restrict b, int32_t count)
    {
        for (int32_t x = 0; x < count; ++x) {
            const T p = a[x], q = b[x];
            a[x] = q < p ? q : p;
            b[x] = q < p ? p : q;
        }
    }
    // element-wise: the minimum into the first array, the maximum into the last
    static void MinMax(std::vector<T *> &set, int32_t count)
    {
        const int32_t c = int32_t(set.size()), half = c / 2;
        for (int32_t i = 0; i < half; ++i)
            Exchange(set[size_t(i)], set[size_t(c - 1 - i)], count);
        for (int32_t i = 1; i < half; ++i)
            Exchange(set[0], set[size_t(i)], count);
        for (int32_t i = c - half; i < c - 1; ++i)
            Exchange(set[size_t(i)], set[size_t(c - 1)], count);
        if (c & 1) {
            Exchange(set[0], set[size_t(half)], count);
            Exchange(set[size_t(half)], set[size_t(c - 1)], count);
        }
    }
};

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
        if (forced == 0 && s.data != d.data && ForgetfulMedian<T>::Applies(range, width, height)) {
            // no value is left out, so the window median is the histogram engine's result
            ForgetfulMedian<T>::Run(s, d, width, height);
        } else if (histogram) {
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
