// Grey erosion, dilation, opening, closing, top-hat and well by a flat w x h rectangle, done as
// a horizontal and a vertical running-extremum pass per operation. Reads beyond the image repeat
// the edge pixels. The whole band to process is written; the region of interest is not used.
#pragma once

#include "filterimage.h"
#include "linefilters.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace filters {

// A line of contiguous elements.
template <class T>
struct RawLine {
    T *p = nullptr;
    int32_t n = 0;
    int32_t Length() const { return n; }
    T operator[](int32_t i) const { return p[i]; }
    T &operator[](int32_t i) { return p[i]; }
    bool operator==(const RawLine &o) const { return p == o.p && n == o.n; }
};

// The running extremum in blocks of L run down all columns of a band at once: the same
// forward and backward arrays as the line filter, one row of them per position, so that every
// step is an element-wise operation over a whole row. srcRows and dstRows give the first pixel
// of each row; the result equals filtering every column on its own.
template <class T, bool Max>
class ColumnExtremum
{
public:
    void Run(int32_t L, int32_t origin, const std::vector<const T *> &srcRows, const std::vector<T *> &dstRows,
             int32_t columns)
    {
        // strips narrow enough for the block arrays to stay in the cache
        constexpr int32_t kStrip = 2048 / int32_t(sizeof(T));
        for (int32_t c0 = 0; c0 < columns; c0 += kStrip)
            Strip(L, origin, srcRows, dstRows, c0, std::min(kStrip, columns - c0));
    }

private:
    void Strip(int32_t L, int32_t origin, const std::vector<const T *> &srcRowStarts,
               const std::vector<T *> &dstRowStarts, int32_t c0, int32_t columns)
    {
        const int32_t lr = Max ? L - origin - 1 : origin, rr = L - 1 - lr;
        const int32_t n = int32_t(srcRowStarts.size()), m = int32_t(dstRowStarts.size());
        const size_t C = size_t(columns);
        std::vector<const T *> &srcRows = m_src;
        std::vector<T *> &dstRows = m_dst;
        srcRows.resize(size_t(n));
        dstRows.resize(size_t(m));
        for (int32_t i = 0; i < n; ++i)
            srcRows[size_t(i)] = srcRowStarts[size_t(i)] + c0;
        for (int32_t i = 0; i < m; ++i)
            dstRows[size_t(i)] = dstRowStarts[size_t(i)] + c0;
        if (L == 1) {
            // a copy, the last source row continued
            std::vector<T> rows;
            rows.reserve(size_t(n) * C);
            for (int32_t i = 0; i < n; ++i)
                rows.insert(rows.end(), srcRows[size_t(i)], srcRows[size_t(i)] + C);
            for (int32_t i = 0; i < m; ++i) {
                const T *from = rows.data() + size_t(i < n ? i : n - 1) * C;
                std::copy(from, from + C, dstRows[size_t(i)]);
            }
            return;
        }
        int32_t N = (n > m ? n : m) + lr + rr;
        if (N % L)
            N += L - N % L;
        m_g.resize(size_t(N) * C);
        m_h.resize(size_t(N) * C);
        auto g = [&](int32_t i) { return m_g.data() + size_t(i + lr) * C; };
        auto h = [&](int32_t i) { return m_h.data() + size_t(i + lr) * C; };
        const T *first = srcRows[0], *last = srcRows[size_t(n - 1)];
        for (int32_t i = -lr; i < 0; ++i)
            std::copy(first, first + C, g(i));
        int32_t phase = 0;
        for (int32_t i = 0; i < N - lr; ++i) {
            const T *v = i < n ? srcRows[size_t(i)] : last;
            if (phase == 0)
                std::copy(v, v + C, g(i));
            else
                Merge(g(i - 1), v, g(i), C);
            if (++phase == L)
                phase = 0;
        }
        for (int32_t i = N - lr - 1; i >= n; --i)
            std::copy(last, last + C, h(i));
        for (int32_t i = n - 1; i >= 0; --i) {
            const T *v = srcRows[size_t(i)];
            if ((i + 1) % L == 0 || i == N - lr - 1)
                std::copy(v, v + C, h(i));
            else
                Merge(h(i + 1), v, h(i), C);
        }
        for (int32_t i = -1; i >= -lr; --i) {
            if (i == -1)
                std::copy(first, first + C, h(i));
            else
                Merge(h(i + 1), first, h(i), C);
        }
        for (int32_t i = 0; i < m; ++i)
            Merge(g(i + rr), h(i - lr), dstRows[size_t(i)], C);
    }

    // out = pick(a, b) element-wise, "less than" only as in the line filter
    static void Merge(const T *__restrict a, const T *__restrict b, T *__restrict out, size_t count)
    {
        for (size_t k = 0; k < count; ++k)
            out[k] = Max ? (a[k] < b[k] ? b[k] : a[k]) : (b[k] < a[k] ? b[k] : a[k]);
    }
    std::vector<T> m_g, m_h;
    std::vector<const T *> m_src;
    std::vector<T *> m_dst;
};

// The line filters and line passes of the rectangle operations; an image keeps one and reuses
// its work arrays.
template <class T>
class RectMorphology
{
public:
    typedef PlaneLine<T> Line;

    int32_t ErodeRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h, int32_t ox,
                           int32_t oy)
    {
        return Single("ErodeRectangle", false, dst, src, srcBand, w, h, ox, oy);
    }
    int32_t DilateRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h, int32_t ox,
                            int32_t oy)
    {
        return Single("DilateRectangle", true, dst, src, srcBand, w, h, ox, oy);
    }
    int32_t OpenRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h)
    {
        return Compound("OpenRectangle", false, false, dst, src, srcBand, w, h);
    }
    int32_t CloseRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h)
    {
        return Compound("CloseRectangle", true, false, dst, src, srcBand, w, h);
    }
    int32_t TopHatRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h)
    {
        return Compound("TopHatRectangle", false, true, dst, src, srcBand, w, h);
    }
    int32_t WellRectangle(ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w, int32_t h)
    {
        return Compound("WellRectangle", true, true, dst, src, srcBand, w, h);
    }

private:
    // Columns of the first count pixels lie side by side in every row.
    static bool Contiguous(const Plane<T> &p, int32_t count)
    {
        for (int32_t x = 0; x < count; ++x)
            if (p.entries[x].x != p.entries[0].x + x)
                return false;
        return true;
    }
    static T *RowStart(const Plane<T> &p, int32_t y) { return p.Row(y) + p.entries[0].x; }

    // Between the first count pixels of rows 0..rows-1 of p and a column-major copy (column x at
    // x * rows): into the copy when toCopy, back into p otherwise. In blocks, through local
    // pointers (byte stores could otherwise alias anything).
    // An 8 x 8 byte tile held as eight little-endian words (word r = row r, byte c = column c) turned into its
    // transpose by three rounds of block exchanges.
    static void Transpose8(uint64_t w[8])
    {
        for (int r = 0; r < 4; ++r) {
            const uint64_t t = ((w[r] >> 32) ^ w[r + 4]) & 0x00000000FFFFFFFFull;
            w[r] ^= t << 32;
            w[r + 4] ^= t;
        }
        for (int r : {0, 1, 4, 5}) {
            const uint64_t t = ((w[r] >> 16) ^ w[r + 2]) & 0x0000FFFF0000FFFFull;
            w[r] ^= t << 16;
            w[r + 2] ^= t;
        }
        for (int r : {0, 2, 4, 6}) {
            const uint64_t t = ((w[r] >> 8) ^ w[r + 1]) & 0x00FF00FF00FF00FFull;
            w[r] ^= t << 8;
            w[r + 1] ^= t;
        }
    }

    static void Transpose(const Plane<T> &p, int32_t count, int32_t rows, T *copy, bool toCopy)
    {
        constexpr int32_t kBlock = 32;
        const size_t R = size_t(rows);
        if constexpr (sizeof(T) == 1 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
            // whole 8 x 8 tiles a word at a time (the word layout assumes little-endian
            // memory), the rest below element by element
            const int32_t rows8 = rows & ~7, count8 = count & ~7;
            uint64_t w[8];
            for (int32_t y0 = 0; y0 < rows8; y0 += 8)
                for (int32_t x0 = 0; x0 < count8; x0 += 8) {
                    if (toCopy) {
                        for (int r = 0; r < 8; ++r)
                            std::memcpy(&w[r], RowStart(p, y0 + r) + x0, 8);
                        Transpose8(w);
                        for (int r = 0; r < 8; ++r)
                            std::memcpy(copy + size_t(x0 + r) * R + size_t(y0), &w[r], 8);
                    } else {
                        for (int r = 0; r < 8; ++r)
                            std::memcpy(&w[r], copy + size_t(x0 + r) * R + size_t(y0), 8);
                        Transpose8(w);
                        for (int r = 0; r < 8; ++r)
                            std::memcpy(RowStart(p, y0 + r) + x0, &w[r], 8);
                    }
                }
            for (int32_t y = 0; y < rows; ++y) {
                T *row = RowStart(p, y);
                const int32_t from = y < rows8 ? count8 : 0;
                for (int32_t x = from; x < count; ++x) {
                    if (toCopy)
                        copy[size_t(x) * R + size_t(y)] = row[x];
                    else
                        row[x] = copy[size_t(x) * R + size_t(y)];
                }
            }
            return;
        }
        for (int32_t y0 = 0; y0 < rows; y0 += kBlock) {
            const int32_t y1 = std::min(rows, y0 + kBlock);
            for (int32_t x0 = 0; x0 < count; x0 += kBlock) {
                const int32_t x1 = std::min(count, x0 + kBlock);
                for (int32_t y = y0; y < y1; ++y) {
                    T *row = RowStart(p, y);
                    T *column = copy + size_t(y);
                    if (toCopy)
                        for (int32_t x = x0; x < x1; ++x)
                            column[size_t(x) * R] = row[x];
                    else
                        for (int32_t x = x0; x < x1; ++x)
                            row[x] = column[size_t(x) * R];
                }
            }
        }
    }

    // Rows 0..rows-1 of a (na pixels each) filtered into rows of b (nb pixels each): the rows
    // are turned into columns, filtered all at once and turned back.
    int32_t RowsFast(bool dilate, int32_t length, int32_t origin, const Plane<T> &a, int32_t na, const Plane<T> &b,
                     int32_t nb, int32_t rows)
    {
        const size_t R = size_t(rows);
        m_across.resize(size_t(na) * R);
        m_filtered.resize(size_t(nb) * R);
        Transpose(a, na, rows, m_across.data(), true);
        std::vector<const T *> in(static_cast<size_t>(na));
        std::vector<T *> out(static_cast<size_t>(nb));
        for (int32_t x = 0; x < na; ++x)
            in[size_t(x)] = m_across.data() + size_t(x) * R;
        for (int32_t x = 0; x < nb; ++x)
            out[size_t(x)] = m_filtered.data() + size_t(x) * R;
        if (dilate)
            m_columnsMax.Run(length, origin, in, out, rows);
        else
            m_columnsMin.Run(length, origin, in, out, rows);
        Transpose(b, nb, rows, m_filtered.data(), false);
        return S_OK;
    }

    // Rows of a into rows of b through the line filter on the row memory.
    int32_t RowsDirect(bool dilate, int32_t length, int32_t origin, const Plane<T> &a, int32_t na, const Plane<T> &b,
                       int32_t nb, int32_t rows)
    {
        int32_t status = S_OK;
        if (dilate)
            m_rawDilation.Create(length, origin);
        else
            m_rawErosion.Create(length, origin);
        for (int32_t y = 0; y < rows; ++y) {
            RawLine<T> in{RowStart(a, y), na}, out{RowStart(b, y), nb};
            const int32_t r = dilate ? m_rawDilation.Filter(in, out) : m_rawErosion.Filter(in, out);
            status = r < 0 ? E_FAIL : status;
        }
        return status;
    }
    // Columns 0..columns-1, rows 0..na-1 of a into rows 0..nb-1 of b.
    void ColumnsFast(bool dilate, int32_t length, int32_t origin, const Plane<T> &a, int32_t na, const Plane<T> &b,
                     int32_t nb, int32_t columns)
    {
        std::vector<const T *> in(static_cast<size_t>(na));
        std::vector<T *> out(static_cast<size_t>(nb));
        for (int32_t y = 0; y < na; ++y)
            in[size_t(y)] = RowStart(a, y);
        for (int32_t y = 0; y < nb; ++y)
            out[size_t(y)] = RowStart(b, y);
        if (dilate)
            m_columnsMax.Run(length, origin, in, out, columns);
        else
            m_columnsMin.Run(length, origin, in, out, columns);
    }

    static int32_t CheckSize(const char *op, int32_t w, int32_t h)
    {
        if (w < 1)
            return ReportFailure(op, "structuring element has no width");
        if (h < 1)
            return ReportFailure(op, "structuring element has no height");
        return S_OK;
    }

    // Runs filter over lines first..last; line(i) gives the source and destination of line i.
    // Fails when the filter fails on any line.
    template <class Filter, class Lines>
    static int32_t LinePass(Filter &filter, int32_t first, int32_t last, Lines lines)
    {
        int32_t status = S_OK;
        for (int32_t i = first; i <= last; ++i) {
            Line s, d;
            lines(i, s, d);
            if (filter.Filter(s, d) < 0)
                status = E_FAIL;
        }
        return status;
    }

    template <class Lines>
    int32_t Pass(bool dilate, int32_t length, int32_t origin, int32_t first, int32_t last, Lines lines)
    {
        if (dilate) {
            m_dilation.Create(length, origin);
            return LinePass(m_dilation, first, last, lines);
        }
        m_erosion.Create(length, origin);
        return LinePass(m_erosion, first, last, lines);
    }

    int32_t Single(const char *op, bool dilate, ImageView &dst, const ImageView &src, int32_t srcBand, int32_t w,
                   int32_t h, int32_t ox, int32_t oy)
    {
        if (CheckSize(op, w, h) != S_OK)
            return E_FAIL;
        if (ox < 0 || ox >= w)
            return ReportFailure(op, "origin must be within the structuring element horizontally");
        if (oy < 0 || oy >= h)
            return ReportFailure(op, "origin must be within the structuring element vertically");
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize, &plan) != S_OK)
                return E_FAIL;
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = s.width, H = s.height;
            if (Contiguous(s, W) && Contiguous(d, W)) {
                const int32_t status = RowsFast(dilate, w, ox, s, W, d, W, H);
                ColumnsFast(dilate, h, oy, d, H, d, H, W);
                return status < 0 ? E_FAIL : S_OK;
            }
            int32_t status = Pass(dilate, w, ox, 0, H - 1, [&](int32_t y, Line &a, Line &b) {
                a = Line::Row(s.data, s.entries, y, 0, W);
                b = Line::Row(d.data, d.entries, y, 0, W);
            });
            status |= Pass(dilate, h, oy, 0, W - 1, [&](int32_t x, Line &a, Line &b) {
                a = Line::Column(d.data, d.entries, x, 0, H);
                b = a;
            });
            return status < 0 ? E_FAIL : S_OK;
        });
    }

    // close: dilation first; difference: top-hat or well instead of the opening or closing.
    int32_t Compound(const char *op, bool close, bool difference, ImageView &dst, const ImageView &src,
                     int32_t srcBand, int32_t w, int32_t h)
    {
        if (CheckSize(op, w, h) != S_OK)
            return E_FAIL;
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize, &plan) != S_OK)
                return E_FAIL;
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            const int32_t W = s.width, H = s.height, Wt = W + w - 1, Ht = H + h - 1;
            Buffer<T> temporary(Wt, Ht);
            const Plane<T> t = temporary.Band();
            // first operation: windows end at the position; second: windows start at it
            const int32_t ow1 = close ? 0 : w - 1, oh1 = close ? 0 : h - 1;
            int32_t status = S_OK;
            if (Contiguous(s, W) && Contiguous(d, W)) {
                status |= RowsFast(close, w, ow1, s, W, t, Wt, H);
                ColumnsFast(close, h, oh1, t, H, t, Ht, Wt);
                status |= RowsFast(!close, w, ow1, t, Wt, t, W, Ht);
                ColumnsFast(!close, h, oh1, t, Ht, difference ? t : d, H, W);
            } else {
            status |= Pass(close, w, ow1, 0, H - 1, [&](int32_t y, Line &a, Line &b) {
                a = Line::Row(s.data, s.entries, y, 0, W);
                b = Line::Row(t.data, t.entries, y, 0, Wt);
            });
            status |= Pass(close, h, oh1, 0, Wt - 1, [&](int32_t x, Line &a, Line &b) {
                a = Line::Column(t.data, t.entries, x, 0, H);
                b = Line::Column(t.data, t.entries, x, 0, Ht);
            });
            status |= Pass(!close, w, ow1, 0, Ht - 1, [&](int32_t y, Line &a, Line &b) {
                a = Line::Row(t.data, t.entries, y, 0, Wt);
                b = Line::Row(t.data, t.entries, y, 0, W);
            });
            status |= Pass(!close, h, oh1, 0, W - 1, [&](int32_t x, Line &a, Line &b) {
                a = Line::Column(t.data, t.entries, x, 0, Ht);
                b = difference ? Line::Column(t.data, t.entries, x, 0, H) : Line::Column(d.data, d.entries, x, 0, H);
            });
            }
            if (status < 0)
                return E_FAIL;
            if (difference)
                for (int32_t y = 0; y < H; ++y)
                    for (int32_t x = 0; x < W; ++x)
                        d.At(x, y) = close ? T(t.Get(x, y) - s.Get(x, y)) : T(s.Get(x, y) - t.Get(x, y));
            return S_OK;
        });
    }

    CDilationFilter<T, Line> m_dilation;
    CErosionFilter<T, Line> m_erosion;
    CDilationFilter<T, RawLine<T>> m_rawDilation;
    CErosionFilter<T, RawLine<T>> m_rawErosion;
    ColumnExtremum<T, true> m_columnsMax;
    ColumnExtremum<T, false> m_columnsMin;
    std::vector<T> m_across, m_filtered;
};

} // namespace filters
