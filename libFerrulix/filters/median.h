// The rectangle median with its two sliding-window engines (a histogram of the luminance range
// and a merged sorted window), the pixel record of the connected filters and its sort.
#pragma once

#include "filters/filterimage.h"
#include "filters/simd.h"
#include "filters/simdkernels.h"
#include "runtime/vectorfast.h"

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
                padded[size_t(r) * PW + size_t(u)] = s.Get(ReflectIndex(W, u - left), r);
        std::vector<T> store(size_t(keep) * size_t(W));
        std::vector<T *> set;
        std::vector<const T *> sources(static_cast<size_t>(n));
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t j = 0; j < h; ++j) {
                const T *row = padded.data() + size_t(ReflectIndex(H, y - top + j)) * PW;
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

// The 3 x 3 and 5 x 5 rectangle medians of 8 and 16-bit images through a selection network
// in vector registers, for the same cases as the forgetful selection. Each output row reads k
// source rows continued by their mirrored columns; the rows are kept in a ring of k, since
// the k rows an output row needs are k consecutive rows (or fewer, mirrored).
template <class T>
struct NetworkMedian {
    static bool Applies(const LumRange<T> &r, int32_t w, int32_t h)
    {
        return sizeof(T) <= 2 && ForgetfulMedian<T>::Applies(r, w, h) && w == h && (w == 3 || w == 5);
    }

    static void Run(const Plane<T> &s, const Plane<T> &d, int32_t k)
    {
        if constexpr (std::is_integral<T>::value && sizeof(T) <= 2) {
            const int32_t W = s.width, H = s.height, r = k / 2;
            const size_t PW = size_t(W) + size_t(k) - 1;
            std::vector<T> ring(size_t(k) * PW), row(static_cast<size_t>(W));
            std::vector<int32_t> held(size_t(k), -1);
            const bool contiguous = ColumnsSideBySide(s.entries, W) && ColumnsSideBySide(d.entries, W);
            const T *rows[5];
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t j = 0; j < k; ++j) {
                    const int32_t sy = ReflectIndex(H, y - r + j);
                    T *p = ring.data() + size_t(sy % k) * PW;
                    if (held[size_t(sy % k)] != sy) {
                        held[size_t(sy % k)] = sy;
                        for (int32_t u = 0; u < int32_t(PW); ++u)
                            if (!contiguous || u < r || u >= W + r)
                                p[u] = s.Get(ReflectIndex(W, u - r), sy);
                        if (contiguous)
                            std::copy(s.Row(sy) + s.entries[0].x, s.Row(sy) + s.entries[0].x + W, p + r);
                    }
                    rows[j] = p;
                }
                T *out = contiguous ? d.Row(y) + d.entries[0].x : row.data();
                simd::WindowMedianRow(rows, out, W, k);
                if (!contiguous)
                    for (int32_t x = 0; x < W; ++x)
                        d.At(x, y) = row[size_t(x)];
            }
        }
    }
};

// The histogram engine's walk for 8 and 16-bit images when no value is left out (the luminance
// range covers the pixel type): the same serpentine window, the counts kept in place, every
// value counted (so the count never changes), the window's row and column offsets looked up
// once per move instead of once per value.
template <class T>
struct FullRangeHistogramMedian {
    static bool Applies(const LumRange<T> &r)
    {
        return std::is_integral<T>::value && sizeof(T) <= 2 && r.low == T(0) &&
               r.high == std::numeric_limits<T>::max();
    }

    static void Run(const Plane<T> &s, const Plane<T> &d, int32_t width, int32_t height)
    {
        if constexpr (std::is_integral<T>::value && sizeof(T) <= 2)
            Walk(s, d, width, height);
    }

private:
    static void Walk(const Plane<T> &s, const Plane<T> &d, int32_t width, int32_t height)
    {
        const int32_t left = -(width / 2), right = width - width / 2 - 1;
        const int32_t top = -(height / 2), bottom = height - height / 2 - 1;
        const int32_t bins = int32_t(std::numeric_limits<T>::max()) + 1;
        std::vector<int32_t> counts(static_cast<size_t>(bins), 0);
        int32_t *const c = counts.data();
        const int64_t half = int64_t(width) * int64_t(height) / 2;
        const T *const data = s.data;
        const VPAEntry *const e = s.entries;
        std::vector<int32_t> rowOffsets(static_cast<size_t>(height)), colOffsets(static_cast<size_t>(width));
        int32_t median = 0; // bin of the median
        int64_t below = 0;  // counted values below the median's bin
        for (int32_t dy = top; dy <= bottom; ++dy)
            for (int32_t dx = left; dx <= right; ++dx)
                ++c[data[e[dx].x + e[dy].y]];
        while (below + c[median] <= half)
            below += c[median++];
        // one column of the window at column x in or out; rows y + top .. y + bottom
        auto column = [&](int32_t x, int32_t step) {
            const T *p = data + e[x].x;
            const int32_t *r = rowOffsets.data();
            if (step > 0)
                for (int32_t j = 0; j < height; ++j) {
                    const int32_t v = p[r[j]];
                    ++c[v];
                    below += v < median;
                }
            else
                for (int32_t j = 0; j < height; ++j) {
                    const int32_t v = p[r[j]];
                    --c[v];
                    below -= v < median;
                }
        };
        // one row of the window in or out; its columns in colOffsets
        auto row = [&](int32_t y, int32_t step) {
            const T *p = data + e[y].y;
            for (int32_t i = 0; i < width; ++i) {
                const int32_t v = p[colOffsets[size_t(i)]];
                c[v] += step;
                below += v < median ? step : 0;
            }
        };
        auto put = [&](int32_t x, int32_t y) {
            if (half < below) {
                do
                    below -= c[--median];
                while (half < below);
            } else {
                while (below + c[median] <= half)
                    below += c[median++];
            }
            d.At(x, y) = T(median);
        };
        const int32_t W = s.width, H = s.height;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t j = 0; j < height; ++j)
                rowOffsets[size_t(j)] = e[y + top + j].y;
            int32_t x;
            if ((y & 1) == 0) {
                for (x = 0; x <= W - 2; ++x) {
                    put(x, y);
                    column(x + left, -1);
                    column(x + right + 1, 1);
                }
            } else {
                for (x = W - 1; x >= 1; --x) {
                    put(x, y);
                    column(x + right, -1);
                    column(x + left - 1, 1);
                }
            }
            put(x, y);
            if (y == H - 1)
                break;
            for (int32_t i = 0; i < width; ++i)
                colOffsets[size_t(i)] = e[x + left + i].x;
            row(y + top, -1);
            row(y + bottom + 1, 1);
        }
    }
};

// The rectangle median of 8-bit images when no value is left out, by column histograms: each
// column of the window keeps a histogram of its rows (256 fine bins and 16 coarse ones of 16
// values), moved down a row by one value out and one in; along a row the window's coarse
// histogram changes by one column histogram in and one out, and the fine bins are brought up
// to date only for the coarse bin that holds the median, and only when it is asked for. The
// image is done in strips of columns so that the column histograms stay in the cache. Reads
// are mirrored as through the offset table.
class ColumnHistogramMedian
{
public:
    static bool Applies(const LumRange<uint8_t> &r, int32_t w, int32_t h)
    {
        return r.low == 0 && r.high == 255 && int64_t(w) * int64_t(h) < 65536;
    }

    static void Run(const Plane<uint8_t> &s, const Plane<uint8_t> &d, int32_t w, int32_t h)
    {
        constexpr int32_t kStrip = 256;
        for (int32_t x0 = 0; x0 < s.width; x0 += kStrip)
            Strip(s, d, w, h, x0, std::min(kStrip, s.width - x0));
    }

private:
    struct Bins {
        uint16_t v[16];
    };

    static void Add(Bins &a, const Bins &b)
    {
        for (int k = 0; k < 16; ++k)
            a.v[k] = uint16_t(a.v[k] + b.v[k]);
    }
    static void Move(Bins &a, const Bins &in, const Bins &out)
    {
        for (int k = 0; k < 16; ++k)
            a.v[k] = uint16_t(a.v[k] + in.v[k] - out.v[k]);
    }

    // Output columns x0 .. x0 + count - 1 of every row.
    static void Strip(const Plane<uint8_t> &s, const Plane<uint8_t> &d, int32_t w, int32_t h, int32_t x0,
                      int32_t count)
    {
        const int32_t left = -(w / 2), top = -(h / 2), bottom = h - h / 2 - 1;
        const int32_t columns = count + w - 1; // window columns x0 + left .. x0 + count - 1 + right
        const int64_t half = int64_t(w) * int64_t(h) / 2;
        std::vector<Bins> fine(size_t(columns) * 16), coarse(static_cast<size_t>(columns));
        std::vector<int32_t> offsets(static_cast<size_t>(columns));
        for (int32_t c = 0; c < columns; ++c)
            offsets[size_t(c)] = s.entries[x0 + left + c].x;
        auto change = [&](int32_t y, int step) {
            const uint8_t *row = s.Row(y);
            for (int32_t c = 0; c < columns; ++c) {
                const uint8_t v = row[offsets[size_t(c)]];
                uint16_t &f = fine[size_t(c) * 16 + (v >> 4)].v[v & 15];
                uint16_t &g = coarse[size_t(c)].v[v >> 4];
                f = uint16_t(f + step);
                g = uint16_t(g + step);
            }
        };
        for (int32_t dy = top; dy <= bottom; ++dy)
            change(dy, 1);
        Bins window, windowFine[16];
        int32_t since[16]; // first column of the window each fine bin was last brought to
        for (int32_t y = 0; y < s.height; ++y) {
            if (y > 0) {
                change(y - 1 + top, -1);
                change(y + bottom, 1);
            }
            window = Bins{};
            for (int32_t c = 0; c < w; ++c)
                Add(window, coarse[size_t(c)]);
            for (int b = 0; b < 16; ++b)
                since[b] = -w; // out of date
            uint8_t *out = d.Row(y);
            for (int32_t i = 0; i < count; ++i) {
                if (i > 0)
                    Move(window, coarse[size_t(i + w - 1)], coarse[size_t(i - 1)]);
                int64_t below = 0;
                int b = 0;
                while (below + window.v[b] <= half)
                    below += window.v[b++];
                Bins &f = windowFine[b];
                if (i - since[b] >= w) {
                    f = Bins{};
                    for (int32_t c = i; c < i + w; ++c)
                        Add(f, fine[size_t(c) * 16 + size_t(b)]);
                } else {
                    for (int32_t c = since[b] + 1; c <= i; ++c)
                        Move(f, fine[size_t(c + w - 1) * 16 + size_t(b)], fine[size_t(c - 1) * 16 + size_t(b)]);
                }
                since[b] = i;
                int j = 0;
                while (below + f.v[j] <= half)
                    below += f.v[j++];
                out[d.entries[x0 + i].x] = uint8_t(b * 16 + j);
            }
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
    if (width > 2 * kVpaBorder + 1 || height > 2 * kVpaBorder)
        return ReportFailure(op, "median rectangle is too large.");
    return Guarded([&]() -> int32_t {
        BandPlan plan;
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize, &plan) != S_OK)
            return E_FAIL;
        const LumRange<T> range = dst.Range<T>();
        const Plane<T> s = src.Band<T>(plan.srcFirst);
        const Plane<T> d = dst.Band<T>(plan.dstFirst);
        const bool histogram = forced ? forced == 1 : UsesHistogramMedian(range);
        if (forced == 0 && s.data != d.data && ActiveSimdLevel() != SimdLevel::Plain &&
            NetworkMedian<T>::Applies(range, width, height)) {
            // no value is left out, so the window median is the histogram engine's result
            NetworkMedian<T>::Run(s, d, width);
        } else if (forced == 0 && s.data != d.data && ActiveSimdLevel() != SimdLevel::Plain &&
                   ForgetfulMedian<T>::Applies(range, width, height)) {
            // no value is left out, so the window median is the histogram engine's result
            ForgetfulMedian<T>::Run(s, d, width, height);
        } else if (std::is_same<T, uint8_t>::value && forced == 0 && s.data != d.data &&
                   ActiveSimdLevel() != SimdLevel::Plain &&
                   ColumnHistogramMedian::Applies(LumRange<uint8_t>(uint8_t(range.low), uint8_t(range.high)),
                                                  width, height)) {
            if constexpr (std::is_same<T, uint8_t>::value)
                ColumnHistogramMedian::Run(s, d, width, height);
        } else if (forced == 0 && ActiveSimdLevel() != SimdLevel::Plain &&
                   FullRangeHistogramMedian<T>::Applies(range)) {
            FullRangeHistogramMedian<T>::Run(s, d, width, height);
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
