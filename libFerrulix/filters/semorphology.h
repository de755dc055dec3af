// Grey erosion, dilation, opening, closing, top-hat and well with any structuring element.
// Reads beyond the image clamp to the nearest edge pixel. The opening and closing keep their
// first pass on a temporary padded by the element's extent, so that near the border they equal
// those of the source extended without limit; with a region of interest only the temporary's
// pixels that the second pass reads are computed. The element is moved and mirrored during a
// call and always left as it was found.
#pragma once

#include "filterimage.h"
#include "structuringelement.h"

#include <vector>

namespace filters {

// acc[x - x0] = running extremum over the offsets of s read edge-clamped at (x + ox, y + oy),
// for x in x0..x1, starting from init; the offsets are taken in list order, so a float NaN never
// replaces the running value.
template <class T, bool Max>
void RowExtremum(const Plane<T> &s, const SElement *el, int32_t n, int32_t y, int32_t x0, int32_t x1, T init, T *acc)
{
    const int32_t count = x1 - x0 + 1;
    for (int32_t i = 0; i < count; ++i)
        acc[i] = init;
    const int32_t W = s.width, H = s.height;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t ox = el[k].x;
        int32_t sy = y + el[k].y;
        sy = sy < 0 ? 0 : (sy >= H ? H - 1 : sy);
        const T *row = s.Row(sy);
        const T *base = row + s.entries[0].x;
        // x + ox < 0 reads column 0, x + ox >= W the last column, the rest directly
        int32_t a = -ox, b = W - 1 - ox;
        a = a < x0 ? x0 : a;
        b = b > x1 ? x1 : b;
        int32_t x = x0;
        const T leftValue = base[0], rightValue = base[W - 1];
        for (; x <= x1 && x < a; ++x) {
            T &m = acc[x - x0];
            if (Max ? (leftValue > m) : (leftValue < m))
                m = leftValue;
        }
        const T *p = base + ox;
        T *q = acc - x0;
        for (; x <= b; ++x) {
            const T v = p[x];
            q[x] = (Max ? (v > q[x]) : (v < q[x])) ? v : q[x];
        }
        for (; x <= x1; ++x) {
            T &m = acc[x - x0];
            if (Max ? (rightValue > m) : (rightValue < m))
                m = rightValue;
        }
    }
}

// Undoes the element's moves when it leaves scope, on every path.
class ElementRestorer
{
public:
    explicit ElementRestorer(IStructuringElement *element) : m_element(element) {}
    ~ElementRestorer() { Restore(); }
    void Translate(int32_t dx, int32_t dy)
    {
        m_element->Translate(dx, dy);
        m_dx += dx;
        m_dy += dy;
    }
    void Reflect()
    {
        m_element->Reflect();
        m_reflected = !m_reflected;
        m_dx = -m_dx;
        m_dy = -m_dy;
    }
    void Restore()
    {
        // current = s * original + (dx, dy), s = -1 when reflected
        if (m_dx || m_dy)
            m_element->Translate(-m_dx, -m_dy);
        if (m_reflected)
            m_element->Reflect();
        m_dx = m_dy = 0;
        m_reflected = false;
    }

private:
    IStructuringElement *m_element;
    int32_t m_dx = 0, m_dy = 0;
    bool m_reflected = false;
};

template <class T>
class SEMorphology
{
public:
    static int32_t Erode(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Single("Erode", false, dst, src, srcBand, element);
    }
    static int32_t Dilate(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Single("Dilate", true, dst, src, srcBand, element);
    }
    static int32_t Open(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Compound("Open", false, false, dst, src, srcBand, element);
    }
    static int32_t Close(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Compound("Close", true, false, dst, src, srcBand, element);
    }
    static int32_t TopHat(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Compound("TopHat", false, true, dst, src, srcBand, element);
    }
    static int32_t Well(ImageView &dst, const ImageView &src, int32_t srcBand, IStructuringElement *element)
    {
        return Compound("Well", true, true, dst, src, srcBand, element);
    }

private:
    static int32_t Check(const char *op, ImageView &dst, const ImageView &src, int32_t srcBand,
                         IStructuringElement *element, BandPlan *plan)
    {
        if (CheckFrame(op, dst, src, srcBand, kFrameMonochrome | kFrameSameSize | kFrameRegion, plan) != S_OK)
            return E_FAIL;
        if (!element)
            return ReportFailure(op, "no structuring element.");
        return S_OK;
    }

    static void Elements(IStructuringElement *element, const SElement **list, int32_t *n)
    {
        SElement *first = nullptr;
        element->get_Elements(&first);
        element->get_NumberOfElements(n);
        *list = first;
    }

    // Writes, over the destination's region, f(x, y, extremum) for the extremum of plane p.
    template <bool Max, class Write>
    static void RegionExtremum(const ImageView &dst, const Plane<T> &p, const SElement *el, int32_t n, T init,
                               Write write)
    {
        std::vector<T> acc;
        WalkRegion(dst.region, dst.width, dst.height, [&](int32_t y, int32_t x0, int32_t x1) {
            acc.resize(size_t(x1 - x0 + 1));
            RowExtremum<T, Max>(p, el, n, y, x0, x1, init, acc.data());
            for (int32_t x = x0; x <= x1; ++x)
                write(x, y, acc[size_t(x - x0)]);
        });
    }

    static int32_t Single(const char *op, bool dilate, ImageView &dst, const ImageView &src, int32_t srcBand,
                          IStructuringElement *element)
    {
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (Check(op, dst, src, srcBand, element, &plan) != S_OK)
                return E_FAIL;
            ElementRestorer restore(element);
            const LumRange<T> r = dst.Range<T>();
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            if (dilate)
                restore.Reflect();
            const SElement *el;
            int32_t n;
            Elements(element, &el, &n);
            // Filtering in place reads pixels already written, as a row-at-a-time pass does
            // only for the rows above: compute pixel by pixel then.
            if (s.data == d.data) {
                WalkRegion(dst.region, dst.width, dst.height, [&](int32_t y, int32_t x0, int32_t x1) {
                    for (int32_t x = x0; x <= x1; ++x) {
                        T m;
                        if (dilate)
                            RowExtremum<T, true>(s, el, n, y, x, x, r.low, &m);
                        else
                            RowExtremum<T, false>(s, el, n, y, x, x, r.high, &m);
                        d.At(x, y) = m;
                    }
                });
                return S_OK;
            }
            auto write = [&](int32_t x, int32_t y, T v) { d.At(x, y) = v; };
            if (dilate)
                RegionExtremum<true>(dst, s, el, n, r.low, write);
            else
                RegionExtremum<false>(dst, s, el, n, r.high, write);
            return S_OK;
        });
    }

    // Marks in a packed one-bit mask of the temporary (rowBytes per row) the pixels that the
    // second pass reads, from the element's packed tables.
    static void Mark(const ImageView &dst, IStructuringElement *element, std::vector<uint8_t> &bits, int32_t rowBytes)
    {
        WalkRegion(dst.region, dst.width, dst.height, [&](int32_t i, int32_t x0, int32_t x1) {
            for (int32_t k = x0; k <= x1; ++k) {
                SElement *first = nullptr, *last = nullptr;
                element->get_BinaryElements(k % 8, &first, &last);
                for (SElement *e = first; e != last; ++e)
                    bits[size_t(i + e->y) * size_t(rowBytes) + size_t(k / 8 + e->x)] |= e->mask;
            }
        });
    }

    static int32_t Compound(const char *op, bool close, bool difference, ImageView &dst, const ImageView &src,
                            int32_t srcBand, IStructuringElement *element)
    {
        return Guarded([&]() -> int32_t {
            BandPlan plan;
            if (Check(op, dst, src, srcBand, element, &plan) != S_OK)
                return E_FAIL;
            ElementRestorer restore(element);
            const LumRange<T> r = dst.Range<T>();
            const Plane<T> s = src.Band<T>(plan.srcFirst);
            const Plane<T> d = dst.Band<T>(plan.dstFirst);
            int32_t minX, minY, maxX, maxY;
            element->GetExtent(&minX, &minY, &maxX, &maxY);
            const int64_t w64 = int64_t(maxX) - minX + 1, h64 = int64_t(maxY) - minY + 1;
            if (close)
                restore.Translate(-minX, -minY);
            else
                restore.Translate(-maxX, -maxY);
            // the padded temporary must stay addressable with 32-bit coordinates: it cannot
            // be made otherwise (the element is put back on the way out)
            if (w64 + s.width > (int64_t(1) << 30) || h64 + s.height > (int64_t(1) << 30))
                return E_FAIL;
            const int32_t w = int32_t(w64), h = int32_t(h64);
            Buffer<T> temporary(s.width + w - 1, s.height + h - 1);
            const Plane<T> t = temporary.Band();
            const SElement *el;
            int32_t n;
            Elements(element, &el, &n);
            // first pass into the temporary: erosion (open) or dilation (close)
            auto firstPass = [&](int32_t y, int32_t x0, int32_t x1, T *acc) {
                if (close)
                    RowExtremum<T, true>(s, el, n, y, x0, x1, r.low, acc);
                else
                    RowExtremum<T, false>(s, el, n, y, x0, x1, r.high, acc);
            };
            auto fill = [&](int32_t y, int32_t x0, int32_t x1) {
                firstPass(y, x0, x1, t.Row(y) + t.entries[0].x + x0);
            };
            if (dst.region) {
                const int32_t rowBytes = (t.width + 7) / 8;
                std::vector<uint8_t> bits(size_t(rowBytes) * size_t(t.height), 0);
                if (!close)
                    restore.Reflect();
                Mark(dst, element, bits, rowBytes);
                restore.Reflect();
                Elements(element, &el, &n);
                for (int32_t y = 0; y < t.height; ++y) {
                    const uint8_t *row = bits.data() + size_t(y) * size_t(rowBytes);
                    int32_t x = 0;
                    while (x < t.width) {
                        if (!(row[x / 8] & (0x80 >> (x % 8)))) {
                            ++x;
                            continue;
                        }
                        const int32_t x0 = x;
                        while (x < t.width && (row[x / 8] & (0x80 >> (x % 8))))
                            ++x;
                        fill(y, x0, x - 1);
                    }
                }
                if (close)
                    restore.Reflect();
            } else {
                if (close)
                    restore.Reflect();
                for (int32_t y = 0; y < t.height; ++y)
                    fill(y, 0, t.width - 1);
                if (close)
                    restore.Reflect();
            }
            // second pass: dilation of the temporary (open) or its erosion (close)
            if (!close)
                restore.Reflect();
            Elements(element, &el, &n);
            auto write = [&](int32_t x, int32_t y, T v) {
                if (!difference)
                    d.At(x, y) = v;
                else
                    d.At(x, y) = close ? T(v - s.Get(x, y)) : T(s.Get(x, y) - v);
            };
            if (close)
                RegionExtremum<false>(dst, t, el, n, r.high, write);
            else
                RegionExtremum<true>(dst, t, el, n, r.low, write);
            restore.Restore();
            return S_OK;
        });
    }
};

} // namespace filters
