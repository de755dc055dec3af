// Running minimum and maximum of a line over a flat segment of length L (erosion and dilation
// of one line), at three comparisons per element whatever L is: blocks of L elements aligned at
// multiples of L, a forward running extremum, a backward one, and one merge per output. Reads
// beyond either end of the source repeat its end values. Source and destination may be one
// line; their lengths may differ (a longer destination sees the source continued with its last
// value).
//
// An iterator type provides Length(), const and non-const operator[] (int32_t) and operator==.
#pragma once

#include "runtime/records.h"
#include "runtime/status.h"
#include "runtime/vectorfast.h"

#include <cstdint>

namespace filters {

// One row or column of a plane (or a range of it), element i read through the offset table.
template <class T>
class PlaneLine
{
public:
    PlaneLine() = default;
    // offsets: the table's x fields (a row) or y fields (a column), two ints per entry.
    PlaneLine(T *line, const int32_t *offsets, int32_t length) : m_line(line), m_offsets(offsets), m_length(length) {}
    static PlaneLine Row(T *data, const VPAEntry *table, int32_t y, int32_t x0, int32_t length)
    {
        return PlaneLine(data + table[y].y, &table[x0].x, length);
    }
    static PlaneLine Column(T *data, const VPAEntry *table, int32_t x, int32_t y0, int32_t length)
    {
        return PlaneLine(data + table[x].x, &table[y0].y, length);
    }
    int32_t Length() const { return m_length; }
    T operator[](int32_t i) const { return m_line[m_offsets[2 * i]]; }
    T &operator[](int32_t i) { return m_line[m_offsets[2 * i]]; }
    bool operator==(const PlaneLine &o) const
    {
        return m_line == o.m_line && m_offsets == o.m_offsets && m_length == o.m_length;
    }

private:
    T *m_line = nullptr;
    const int32_t *m_offsets = nullptr;
    int32_t m_length = 0;
};

// A line of signed 32-bit values in raw memory: the caller's, or an own array of n elements.
class CMemoryIterator
{
public:
    CMemoryIterator(int32_t *data, int32_t n) : m_data(data), m_length(n) {}
    explicit CMemoryIterator(int32_t n) : m_length(n)
    {
        m_own.resize(n);
        m_data = n > 0 ? m_own.begin() : nullptr;
    }
    CMemoryIterator(const CMemoryIterator &) = delete;
    CMemoryIterator &operator=(const CMemoryIterator &) = delete;
    int32_t Length() const { return m_length; }
    int32_t operator[](int32_t i) const { return m_data[i]; }
    int32_t &operator[](int32_t i) { return m_data[i]; }
    bool operator==(const CMemoryIterator &o) const { return m_data == o.m_data && m_length == o.m_length; }

private:
    int32_t *m_data = nullptr;
    int32_t m_length = 0;
    CVectorFast<int32_t, 256> m_own;
};

// Copies a line; a shorter source is continued with its last value. 1 when both are one line.
template <class Iterator>
int32_t CopyLine(const Iterator &source, Iterator &destination)
{
    if (source == destination)
        return 1;
    const int32_t n = source.Length(), m = destination.Length();
    if (n < m) {
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
        for (int32_t i = n; i < m; ++i)
            destination[i] = source[n - 1];
    } else {
        for (int32_t i = 0; i < m; ++i)
            destination[i] = source[i];
    }
    return 0;
}

template <class T, class Iterator, bool Max>
class CRunningExtremumFilter
{
public:
    CRunningExtremumFilter() = default;
    CRunningExtremumFilter(int32_t length, int32_t origin) { Create(length, origin); }

    int32_t Create(int32_t length, int32_t origin)
    {
        m_length = length;
        if (Max) {
            m_right = origin;
            m_left = length - origin - 1;
        } else {
            m_left = origin;
            m_right = length - origin - 1;
        }
        return 0;
    }
    int32_t Copy(const Iterator &source, Iterator &destination) { return CopyLine(source, destination); }

    int32_t Filter(const Iterator &source, Iterator &destination)
    {
        try {
            // a segment without length, an origin outside it or an empty source line
            if (m_length < 1 || m_left < 0 || m_right < 0 || source.Length() < 1)
                return E_FAIL;
            if (m_length == 1)
                return Copy(source, destination);
            const int32_t L = m_length, lr = m_left, rr = m_right;
            const int32_t n = source.Length(), m = destination.Length();
            int32_t N = (n > m ? n : m) + lr + rr;
            if (N % L)
                N += L - N % L;
            m_forward.resize(N);
            m_backward.resize(N);
            T *g = m_forward.begin() + lr;
            T *h = m_backward.begin() + lr;
            const T first = source[0], last = source[n - 1];
            for (int32_t i = -lr; i < 0; ++i)
                g[i] = first;
            int32_t phase = 0; // i mod L
            for (int32_t i = 0; i < n; ++i) {
                const T v = source[i];
                g[i] = phase == 0 ? v : Pick(g[i - 1], v);
                if (++phase == L)
                    phase = 0;
            }
            for (int32_t i = n; i < N - lr; ++i) {
                g[i] = phase == 0 ? last : Pick(g[i - 1], last);
                if (++phase == L)
                    phase = 0;
            }
            for (int32_t i = N - lr - 1; i >= n; --i)
                h[i] = last;
            int32_t back = n % L; // (i + 1) mod L for i = n - 1
            for (int32_t i = n - 1; i >= 0; --i) {
                const T v = source[i];
                h[i] = (back == 0 || i == N - lr - 1) ? v : Pick(h[i + 1], v);
                back = back == 0 ? L - 1 : back - 1;
            }
            for (int32_t i = -1; i >= -lr; --i)
                h[i] = i == -1 ? first : Pick(h[i + 1], first);
            for (int32_t i = 0; i < m; ++i)
                destination[i] = Pick(g[i + rr], h[i - lr]);
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }

    int32_t Length() const { return m_length; }
    int32_t LeftReach() const { return m_left; }
    int32_t RightReach() const { return m_right; }

private:
    // "less than" only: a float NaN survives only as the first operand
    static T Pick(T a, T b)
    {
        if (Max)
            return a < b ? b : a;
        return b < a ? b : a;
    }

    CVectorFast<T, 256> m_forward;
    CVectorFast<T, 256> m_backward;
    int32_t m_length = 0;
    int32_t m_left = 0;
    int32_t m_right = 0;
};

template <class T, class Iterator>
class CErosionFilter : public CRunningExtremumFilter<T, Iterator, false>
{
public:
    CErosionFilter() = default;
    CErosionFilter(int32_t length, int32_t origin) : CRunningExtremumFilter<T, Iterator, false>(length, origin) {}
};

template <class T, class Iterator>
class CDilationFilter : public CRunningExtremumFilter<T, Iterator, true>
{
public:
    CDilationFilter() = default;
    CDilationFilter(int32_t length, int32_t origin) : CRunningExtremumFilter<T, Iterator, true>(length, origin) {}
};

} // namespace filters
