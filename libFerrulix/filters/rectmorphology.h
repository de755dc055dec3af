// Grey erosion, dilation, opening, closing, top-hat and well by a flat w x h rectangle, done as
// a horizontal and a vertical running-extremum pass per operation. Reads beyond the image repeat
// the edge pixels. The whole band to process is written; the region of interest is not used.
#pragma once

#include "filters/filterimage.h"
#include "filters/linefilters.h"
#include "filters/simd.h"
#include "filters/simdkernels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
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
// forward and backward recurrences as the line filter, one row of them per position, so that
// every step is an element-wise operation over a whole row. The blocks are streamed: an output
// row needs the forward row of its window's end and the backward row of its start, which lie
// in the current block or the one before, so three blocks of rows are all that is kept.
// srcRows and dstRows give the first pixel of each row; the result equals filtering every
// column on its own, bit for bit.
template <class T, bool Max>
class ColumnExtremum
{
public:
    void Run(int32_t L, int32_t origin, const std::vector<const T *> &srcRows, const std::vector<T *> &dstRows,
             int32_t columns)
    {
        // strips narrow enough for the block rows to stay in the cache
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
        // the end rows are kept aside: in place, a destination row may overwrite them before
        // the last positions that repeat them are read
        m_first.assign(srcRowStarts[0] + c0, srcRowStarts[0] + c0 + C);
        m_last.assign(srcRowStarts[size_t(n - 1)] + c0, srcRowStarts[size_t(n - 1)] + c0 + C);
        auto src = [&](int32_t i) -> const T * {
            return i < 0 ? m_first.data() : (i >= n ? m_last.data() : srcRowStarts[size_t(i)] + c0);
        };
        auto dst = [&](int32_t i) { return dstRowStarts[size_t(i)] + c0; };
        if (L == 1) {
            // a copy, the last source row continued; a destination row may be a source row
            // still to be read, so rows go from the last to the first when they move down
            for (int32_t i = m - 1; i >= 0; --i)
                if (dst(i) != src(i))
                    std::memmove(dst(i), src(i), C * sizeof(T));
            return;
        }
        int32_t N = (n > m ? n : m) + lr + rr;
        if (N % L)
            N += L - N % L;
        const int32_t end = N - lr - 1; // last position of the work range
        m_g.resize(size_t(L) * C);
        m_h.resize(2 * size_t(L) * C);
        // block b holds positions b * L .. b * L + L - 1 (floor division: position -1 is in
        // block -1); g keeps the current block, h the current one and the one before
        auto blockOf = [L](int32_t i) { return i >= 0 ? i / L : -((-i + L - 1) / L); };
        auto g = [&](int32_t i) { return m_g.data() + size_t(i - blockOf(i) * L) * C; };
        auto h = [&](int32_t i) {
            const int32_t b = blockOf(i);
            return m_h.data() + (size_t(b & 1) * size_t(L) + size_t(i - b * L)) * C;
        };
        const T *first = m_first.data(), *last = m_last.data();
        // blocks past the one holding the last output's window end are not needed
        const int32_t lastBlock = blockOf(std::min(end, m - 1 + rr));
        for (int32_t b = blockOf(-lr); b <= lastBlock; ++b) {
            const int32_t p0 = std::max(b * L, -lr), p1 = std::min(b * L + L - 1, end);
            for (int32_t i = p0; i <= p1; ++i) {
                if (i < 0)
                    std::memcpy(g(i), first, C * sizeof(T));
                else if (i % L == 0)
                    std::memcpy(g(i), src(i), C * sizeof(T));
                else
                    PickElements<T, Max>(g(i - 1), src(i), g(i), C);
            }
            for (int32_t i = p1; i >= p0; --i) {
                if (i >= n)
                    std::memcpy(h(i), last, C * sizeof(T));
                else if (i >= 0 && ((i + 1) % L == 0 || i == end))
                    std::memcpy(h(i), src(i), C * sizeof(T));
                else if (i == -1)
                    std::memcpy(h(i), first, C * sizeof(T));
                else
                    PickElements<T, Max>(h(i + 1), src(i), h(i), C);
            }
            // outputs whose window ends in this block
            const int32_t o0 = std::max(0, p0 - rr), o1 = std::min(m - 1, p1 - rr);
            for (int32_t i = o0; i <= o1; ++i)
                PickElements<T, Max>(g(i + rr), h(i - lr), dst(i), C);
        }
    }

    std::vector<T> m_g, m_h, m_first, m_last;
};

// The running extremum of rows for integer pixels, where the order of the comparisons cannot
// change a value: each output is the extremum of two overlapping windows of a power of two,
// built by doubling on a copy of the row continued at both ends by its end values. A few
// element-wise passes over one row, and no transposition.
template <class T, bool Max>
class RowExtremumByDoubling
{
public:
    // Line semantics of the running-extremum filter: source length n, destination length m.
    void Filter(int32_t L, int32_t origin, const T *source, int32_t n, T *destination, int32_t m)
    {
        const int32_t lr = Max ? L - origin - 1 : origin;
        // positions -lr .. m - 1 + rr of the source, end values repeated
        const int32_t span = m + L - 1;
        m_a.resize(size_t(span));
        m_b.resize(size_t(span));
        T *a = m_a.data();
        const int32_t inFrom = std::min(lr, span), inTo = std::max(std::min(n + lr, span), inFrom);
        std::fill(a, a + inFrom, source[0]);
        std::copy(source + (inFrom - lr), source + (inTo - lr), a + inFrom);
        std::fill(a + inTo, a + span, source[n - 1]);
        // after the loop a[u] holds the extremum of 2^k positions u .. u + 2^k - 1
        int32_t k = 1;
        T *b = m_b.data();
        while (2 * k <= L) {
            PickElements<T, Max>(a, a + k, b, size_t(span - k));
            std::swap(a, b);
            k *= 2;
        }
        // window u .. u + L - 1 = (u .. u + k - 1) and (u + L - k .. u + L - 1)
        PickElements<T, Max>(a, a + (L - k), destination, size_t(m));
    }

private:
    std::vector<T> m_a, m_b;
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
    static bool Contiguous(const Plane<T> &p, int32_t count) { return ColumnsSideBySide(p.entries, count); }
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
        if constexpr (std::is_integral<T>::value) {
            // a destination row may be its own source row: the filter copies it first
            for (int32_t y = 0; y < rows; ++y) {
                if (dilate)
                    m_rowsMax.Filter(length, origin, RowStart(a, y), na, RowStart(b, y), nb);
                else
                    m_rowsMin.Filter(length, origin, RowStart(a, y), na, RowStart(b, y), nb);
            }
            return S_OK;
        }
        const size_t R = size_t(rows);
        m_across.resize(size_t(na) * R);
        m_filtered.resize(size_t(nb) * R);
        Transpose(a, na, rows, m_across.data(), true);
        m_in.resize(size_t(na));
        m_out.resize(size_t(nb));
        for (int32_t x = 0; x < na; ++x)
            m_in[size_t(x)] = m_across.data() + size_t(x) * R;
        for (int32_t x = 0; x < nb; ++x)
            m_out[size_t(x)] = m_filtered.data() + size_t(x) * R;
        if (dilate)
            m_columnsMax.Run(length, origin, m_in, m_out, rows);
        else
            m_columnsMin.Run(length, origin, m_in, m_out, rows);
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
        m_in.resize(size_t(na));
        m_out.resize(size_t(nb));
        for (int32_t y = 0; y < na; ++y)
            m_in[size_t(y)] = RowStart(a, y);
        for (int32_t y = 0; y < nb; ++y)
            m_out[size_t(y)] = RowStart(b, y);
        if (dilate)
            m_columnsMax.Run(length, origin, m_in, m_out, columns);
        else
            m_columnsMin.Run(length, origin, m_in, m_out, columns);
    }

    // Erosion or dilation of integer pixels by a rectangle of few rows into another image: per
    // output row the extremum of its h source rows, then the running extremum along it, so that
    // every row is read and written once. False (nothing done) where it does not apply.
    bool SmallRectangle(bool dilate, const Plane<T> &s, const Plane<T> &d, int32_t w, int32_t h, int32_t ox,
                        int32_t oy)
    {
        if constexpr (std::is_unsigned<T>::value && sizeof(T) <= 4) {
            if (h > 7 || s.data == d.data)
                return false;
            const int32_t W = s.width, H = s.height;
            const int32_t up = dilate ? h - 1 - oy : oy; // window rows above the output row
            const int32_t lr = dilate ? w - 1 - ox : ox; // window columns left of the output column
            auto row = [&](int32_t y) -> const T * { return RowStart(s, y < 0 ? 0 : (y >= H ? H - 1 : y)); };
            // the vertical extremum of a row, continued at both ends by its end values
            const int32_t span = W + w - 1;
            m_vertical.resize(size_t(span));
            T *v = m_vertical.data();
            const T *rows[8];
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t j = 0; j < h; ++j)
                    rows[j] = row(y - up + j);
                simd::ColumnPick(rows, h, v + lr, W, dilate);
                std::fill(v, v + lr, v[lr]);
                std::fill(v + lr + W, v + span, v[lr + W - 1]);
                T *out = RowStart(d, y);
                if (w <= 8)
                    simd::WindowPick(v, w, out, W, dilate);
                else if (dilate)
                    m_rowsMax.Filter(w, ox, v + lr, W, out, W);
                else
                    m_rowsMin.Filter(w, ox, v + lr, W, out, W);
            }
            return true;
        }
        return false;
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
            if (ActiveSimdLevel() != SimdLevel::Plain && Contiguous(s, W) && Contiguous(d, W) &&
                SmallRectangle(dilate, s, d, w, h, ox, oy))
                return S_OK;
            if (ActiveSimdLevel() != SimdLevel::Plain && Contiguous(s, W) && Contiguous(d, W)) {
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
            if (ActiveSimdLevel() != SimdLevel::Plain && Contiguous(s, W) && Contiguous(d, W)) {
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
    RowExtremumByDoubling<T, true> m_rowsMax;
    RowExtremumByDoubling<T, false> m_rowsMin;
    std::vector<T> m_across, m_filtered;
    std::vector<const T *> m_in;
    std::vector<T *> m_out;
    std::vector<T> m_vertical;
};

} // namespace filters
