// Grey erosion, dilation, opening, closing, top-hat and well with any structuring element.
// Reads beyond the image clamp to the nearest edge pixel. The opening and closing keep their
// first pass on a temporary padded by the element's extent, so that near the border they equal
// those of the source extended without limit; with a region of interest only the temporary's
// pixels that the second pass reads are computed (or, where that is cheaper, the box that holds
// them). The element is moved and mirrored during a call and always left as it was found.
#pragma once

#include "filters/filterimage.h"
#include "filters/regionmask.h"
#include "filters/simd.h"
#include "filters/simdkernels.h"
#include "filters/structuringelement.h"

#include <algorithm>
#include <limits>
#include <type_traits>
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

// The same extremum for every pixel of an outW x outH output, for integer pixel types (where the
// order of the offsets cannot matter): the offsets of each element row form runs of columns; the
// extremum of a run is read from per-row sliding extrema built by doubling the window, so each
// pixel costs one operation per element row and per distinct run length instead of one per
// offset. out(y, row) receives each output row, unless target(y) names the memory to write row
// y into (nullptr: no such memory).
template <class T, bool Max, class Out, class Target>
void PlaneExtremum(const Plane<T> &p, const SElement *el, int32_t n, T init, int32_t outW, int32_t outH, Out out,
                   Target target)
{
    static_assert(std::is_integral<T>::value, "integer pixels only");
    std::vector<T> acc(static_cast<size_t>(outW));
    struct RowRun {
        int32_t dy, a, len, slot;
    };
    std::vector<RowRun> runs;
    {
        std::vector<std::pair<int32_t, int32_t>> offsets;
        for (int32_t k = 0; k < n; ++k)
            offsets.push_back({el[k].y, el[k].x});
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        for (size_t k = 0; k < offsets.size();) {
            size_t e = k + 1;
            while (e < offsets.size() && offsets[e].first == offsets[k].first &&
                   offsets[e].second == offsets[e - 1].second + 1)
                ++e;
            runs.push_back(RowRun{offsets[k].first, offsets[k].second, int32_t(e - k), 0});
            k = e;
        }
    }
    if (runs.empty()) {
        std::fill(acc.begin(), acc.end(), init);
        for (int32_t y = 0; y < outH; ++y) {
            if (T *row = target(y))
                std::copy(acc.begin(), acc.end(), row);
            else
                out(y, acc.data());
        }
        return;
    }
    // columns u = x + a of the extended rows, x in 0..outW-1, reaching len - 1 further
    int32_t u0 = runs[0].a, u1 = 0, maxLen = 1;
    std::vector<int32_t> lengths;
    for (const RowRun &r : runs) {
        u0 = std::min(u0, r.a);
        u1 = std::max(u1, outW - 1 + r.a + r.len - 1);
        maxLen = std::max(maxLen, r.len);
        lengths.push_back(r.len);
    }
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    for (RowRun &r : runs)
        r.slot = int32_t(std::lower_bound(lengths.begin(), lengths.end(), r.len) - lengths.begin());
    const int32_t EW = u1 - u0 + 1, H = p.height, W = p.width;
    int32_t dy0 = runs[0].dy, dy1 = runs[0].dy;
    for (const RowRun &r : runs) {
        dy0 = std::min(dy0, r.dy);
        dy1 = std::max(dy1, r.dy);
    }
    // The window rows an output row reads, clamp(y + dy0) .. clamp(y + dy1), move down with y:
    // a ring of dy1 - dy0 + 1 source rows of windows is all that is kept.
    const int32_t K = std::min(dy1 - dy0 + 1, H);
    const size_t slotCount = lengths.size();
    std::vector<T> windows(size_t(K) * slotCount * size_t(EW));
    int32_t levels = 1; // windows of 1, 2, 4 ... columns
    while ((1 << levels) <= maxLen)
        ++levels;
    std::vector<T> powerStore(size_t(levels) * size_t(EW));
    T *const powers = powerStore.data();
    T *const allWindows = windows.data();
    auto windowRow = [&](int32_t r) { return allWindows + size_t(r % K) * slotCount * size_t(EW); };
    auto computeRow = [&](int32_t r) {
        const T *row = p.Row(r) + p.entries[0].x;
        T *__restrict first = powers;
        // columns left of the image read column 0, right of it the last column
        const int32_t inFrom = std::min(std::max(-u0, 0), EW), inTo = std::max(std::min(W - u0, EW), inFrom);
        for (int32_t u = 0; u < inFrom; ++u)
            first[u] = row[0];
        std::copy(row + (inFrom + u0), row + (inTo + u0), first + inFrom);
        for (int32_t u = inTo; u < EW; ++u)
            first[u] = row[W - 1];
        for (int32_t k = 1; k < levels; ++k) {
            const T *__restrict half = powers + size_t(k - 1) * size_t(EW);
            T *__restrict next = powers + size_t(k) * size_t(EW);
            const int32_t h = 1 << (k - 1);
            if (h < EW)
                PickElements<T, Max>(half, half + h, next, size_t(EW - h));
        }
        T *const base = windowRow(r);
        for (size_t slot = 0; slot < slotCount; ++slot) {
            const int32_t len = lengths[slot];
            int32_t k = 0;
            while ((2 << k) <= len)
                ++k;
            const T *__restrict pw = powers + size_t(k) * size_t(EW);
            const int32_t shift = len - (1 << k);
            T *__restrict w = base + slot * size_t(EW);
            if (shift < EW)
                PickElements<T, Max>(pw, pw + shift, w, size_t(EW - shift));
        }
    };
    const bool startsAtExtreme = init == (Max ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max());
    // rows first .. computed are (or were) in the ring; no output row reads a row above the first
    int32_t computed = std::min(std::max(dy0, 0), H - 1) - 1;
    for (int32_t y = 0; y < outH; ++y) {
        const int32_t need = std::min(std::max(y + dy1, 0), H - 1);
        for (; computed < need; ++computed)
            computeRow(computed + 1);
        T *row = target(y);
        T *a = row ? row : acc.data();
        auto window = [&](const RowRun &run) {
            const int32_t r = std::min(std::max(y + run.dy, 0), H - 1);
            return windowRow(r) + size_t(run.slot) * size_t(EW) + size_t(run.a - u0);
        };
        // the start value changes nothing when it is the extreme of the pixel type
        size_t k = 0;
        if (!startsAtExtreme) {
            std::fill(a, a + outW, init);
        } else if (runs.size() == 1) {
            std::copy(window(runs[0]), window(runs[0]) + outW, a);
            k = 1;
        } else {
            PickElements<T, Max>(window(runs[0]), window(runs[1]), a, size_t(outW));
            k = 2;
        }
        for (; k < runs.size(); ++k)
            PickElements<T, Max>(a, window(runs[k]), a, size_t(outW));
        if (!row)
            out(y, a);
    }
}

// What PlaneExtremum makes of an element: its offsets' extent, its row runs, their distinct
// lengths and the doubling levels of the longest.
struct ElementRuns {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int64_t runs = 0, lengths = 0, levels = 1;
};

inline ElementRuns ShapeOf(const SElement *el, int32_t n)
{
    ElementRuns e;
    std::vector<std::pair<int32_t, int32_t>> offsets;
    for (int32_t k = 0; k < n; ++k)
        offsets.push_back({el[k].y, el[k].x});
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    if (offsets.empty())
        return e;
    e.y0 = offsets.front().first;
    e.y1 = offsets.back().first;
    e.x0 = e.x1 = offsets.front().second;
    std::vector<int32_t> lengths;
    int32_t longest = 1;
    for (size_t k = 0; k < offsets.size();) {
        size_t end = k + 1;
        while (end < offsets.size() && offsets[end].first == offsets[k].first &&
               offsets[end].second == offsets[end - 1].second + 1)
            ++end;
        e.x0 = std::min(e.x0, offsets[k].second);
        e.x1 = std::max(e.x1, offsets[end - 1].second);
        lengths.push_back(int32_t(end - k));
        longest = std::max(longest, int32_t(end - k));
        ++e.runs;
        k = end;
    }
    std::sort(lengths.begin(), lengths.end());
    e.lengths = int64_t(std::unique(lengths.begin(), lengths.end()) - lengths.begin());
    while ((int64_t(1) << e.levels) <= longest)
        ++e.levels;
    return e;
}

// A region's bounding box (x0 > x1 for no pixel), its pixels and its runs.
struct RegionBox {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int64_t pixels = 0, runs = 0;
};

inline RegionBox BoxOf(const Region *region, int32_t width, int32_t height)
{
    RegionBox b;
    b.x0 = width;
    WalkRegion(region, width, height, [&](int32_t y, int32_t x0, int32_t x1) {
        b.x0 = std::min(b.x0, x0);
        b.x1 = std::max(b.x1, x1);
        b.y0 = b.runs ? b.y0 : y;
        b.y1 = y;
        b.pixels += x1 - x0 + 1;
        ++b.runs;
    });
    return b;
}

// Whether the extremum over a box of boxW x boxH pixels through PlaneExtremum costs less than
// RowExtremum's offset by offset over `pixels` pixels in `rowRuns` runs (in pixel operations:
// the box's rows of windows, then one pick a pixel and element run).
inline bool BoxIsCheaper(const ElementRuns &e, int64_t n, int64_t pixels, int64_t rowRuns, int64_t boxW,
                         int64_t boxH)
{
    if (boxW <= 0 || boxH <= 0 || e.runs == 0)
        return false;
    const int64_t windowW = boxW + (e.x1 - e.x0), windowRows = boxH + (e.y1 - e.y0);
    const int64_t box = windowRows * windowW * (e.levels + e.lengths) + boxH * boxW * e.runs;
    return box < n * (pixels + 8 * rowRuns);
}

// The extremum of PlaneExtremum for the pixels bx0..bx1 x by0..by1 of the output (with the
// same meaning of out and target, y the output's own row): the element moved by the box's
// corner, so that the box's first pixel is the output's first.
template <class T, bool Max, class Out, class Target>
void BoxExtremum(const Plane<T> &p, const SElement *el, int32_t n, T init, int32_t bx0, int32_t by0, int32_t bx1,
                 int32_t by1, Out out, Target target)
{
    std::vector<SElement> moved(el, el + n);
    for (SElement &e : moved) {
        e.x += bx0;
        e.y += by0;
    }
    PlaneExtremum<T, Max>(
        p, moved.data(), n, init, bx1 - bx0 + 1, by1 - by0 + 1,
        [&](int32_t y, const T *values) { out(y + by0, values); }, [&](int32_t y) { return target(y + by0); });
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
    // Columns of a row lie side by side.
    static bool Contiguous(const Plane<T> &p) { return ColumnsSideBySide(p.entries, p.width); }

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
        if constexpr (std::is_integral<T>::value) {
            // a region as large as the element's reach is read faster over its bounding box
            // through the element's runs, with the same values
            const Region *region = dst.region;
            if (region && ActiveSimdLevel() != SimdLevel::Plain) {
                const RegionBox b = BoxOf(region, dst.width, dst.height);
                if (b.runs && BoxIsCheaper(ShapeOf(el, n), n, b.pixels, b.runs, int64_t(b.x1) - b.x0 + 1,
                                           int64_t(b.y1) - b.y0 + 1)) {
                    auto rows = [&](int32_t y, const T *values) {
                        for (const Run &r : *region->RowRuns(y))
                            for (int32_t x = r.first; x <= r.last; ++x)
                                write(x, y, values[x - b.x0]);
                    };
                    BoxExtremum<T, Max>(p, el, n, init, b.x0, b.y0, b.x1, b.y1, rows, [](int32_t) -> T * { return nullptr; });
                    return;
                }
            }
        }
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
            if constexpr (std::is_integral<T>::value) {
                if (!dst.region && ActiveSimdLevel() != SimdLevel::Plain) {
                    const bool contiguous = Contiguous(d);
                    auto rows = [&](int32_t y, const T *values) {
                        for (int32_t x = 0; x < dst.width; ++x)
                            d.At(x, y) = values[x];
                    };
                    auto target = [&](int32_t y) -> T * { return contiguous ? d.Row(y) + d.entries[0].x : nullptr; };
                    if (dilate)
                        PlaneExtremum<T, true>(s, el, n, r.low, dst.width, dst.height, rows, target);
                    else
                        PlaneExtremum<T, false>(s, el, n, r.high, dst.width, dst.height, rows, target);
                    return S_OK;
                }
            }
            auto write = [&](int32_t x, int32_t y, T v) { d.At(x, y) = v; };
            if (dilate)
                RegionExtremum<true>(dst, s, el, n, r.low, write);
            else
                RegionExtremum<false>(dst, s, el, n, r.high, write);
            return S_OK;
        });
    }

    // Marks in a bitmap of the temporary's size, through its byte view (one view pixel is eight
    // bitmap pixels), the pixels that the second pass reads, from the element's packed tables.
    static void Mark(const ImageView &dst, IStructuringElement *element, CBITMAP *marks)
    {
        int32_t bands = 0, rowBytes = 0, rows = 0;
        void *data = nullptr;
        VPAEntry *entries = nullptr;
        IImageVPA *view = static_cast<IImageVPA *>(marks);
        view->Dimensions(&bands, &rowBytes, &rows);
        if (view->VPA(0, &data, &entries) != S_OK)
            throw E_FAIL;
        uint8_t *bytes = static_cast<uint8_t *>(data);
        WalkRegion(dst.region, dst.width, dst.height, [&](int32_t i, int32_t x0, int32_t x1) {
            for (int32_t k = x0; k <= x1; ++k) {
                SElement *first = nullptr, *last = nullptr;
                element->get_BinaryElements(k % 8, &first, &last);
                for (SElement *e = first; e != last; ++e)
                    bytes[entries[k / 8 + e->x].x + entries[i + e->y].y] |= e->mask;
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
            bool boxed = false;
            if constexpr (std::is_integral<T>::value) {
                // Over a region as large as the element's reach, the first pass is made over the
                // box of the temporary that the second pass reads (its region's box widened by the
                // second element's extent) instead of over the marked pixels.
                if (dst.region && ActiveSimdLevel() != SimdLevel::Plain) {
                    if (!close)
                        restore.Reflect();
                    Elements(element, &el, &n);
                    const ElementRuns second = ShapeOf(el, n);
                    restore.Reflect();
                    Elements(element, &el, &n);
                    const RegionBox b = BoxOf(dst.region, dst.width, dst.height);
                    const int32_t bx0 = std::max(b.x0 + second.x0, 0), bx1 = std::min(b.x1 + second.x1, t.width - 1);
                    const int32_t by0 = std::max(b.y0 + second.y0, 0), by1 = std::min(b.y1 + second.y1, t.height - 1);
                    if (b.runs && second.runs &&
                        BoxIsCheaper(ShapeOf(el, n), n, b.pixels, b.runs, int64_t(bx1) - bx0 + 1, int64_t(by1) - by0 + 1)) {
                        auto rows = [&](int32_t, const T *) {};
                        auto target = [&](int32_t y) -> T * { return t.Row(y) + t.entries[0].x + bx0; };
                        if (close)
                            BoxExtremum<T, true>(s, el, n, r.low, bx0, by0, bx1, by1, rows, target);
                        else
                            BoxExtremum<T, false>(s, el, n, r.high, bx0, by0, bx1, by1, rows, target);
                        boxed = true;
                    }
                    if (close)
                        restore.Reflect();
                }
            }
            if (boxed) {
                // the temporary's box is filled
            } else if (dst.region) {
                BitmapObject marks = NewClearBitmap(t.width, t.height);
                if (!close)
                    restore.Reflect();
                Mark(dst, element, marks);
                restore.Reflect();
                Elements(element, &el, &n);
                // the marked pixels as the bitmap's row runs
                IRegionOfInterest *region = static_cast<IRegionOfInterest *>(static_cast<CBITMAP *>(marks));
                tagRECT box = {0, 0, -1, -1};
                region->get_BoundingBox(&box);
                for (int32_t y = box.top; y <= box.bottom; ++y) {
                    SRun *first = nullptr, *end = nullptr;
                    region->GetRowRuns(y, &first, &end);
                    for (SRun *run = first; run && run != end; ++run)
                        fill(y, run->first, run->last);
                }
                if (close)
                    restore.Reflect();
            } else {
                if (close)
                    restore.Reflect();
                bool done = false;
                if constexpr (std::is_integral<T>::value) {
                    if (ActiveSimdLevel() != SimdLevel::Plain) {
                        Elements(element, &el, &n);
                        auto rows = [&](int32_t, const T *) {};
                        auto target = [&](int32_t y) -> T * { return t.Row(y) + t.entries[0].x; };
                        if (close)
                            PlaneExtremum<T, true>(s, el, n, r.low, t.width, t.height, rows, target);
                        else
                            PlaneExtremum<T, false>(s, el, n, r.high, t.width, t.height, rows, target);
                        done = true;
                    }
                }
                for (int32_t y = 0; y < t.height && !done; ++y)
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
            bool done = false;
            if constexpr (std::is_integral<T>::value) {
                if (!dst.region && ActiveSimdLevel() != SimdLevel::Plain) {
                    const bool contiguous = !difference && Contiguous(d);
                    auto rows = [&](int32_t y, const T *values) {
                        for (int32_t x = 0; x < dst.width; ++x)
                            write(x, y, values[x]);
                    };
                    auto target = [&](int32_t y) -> T * { return contiguous ? d.Row(y) + d.entries[0].x : nullptr; };
                    if (close)
                        PlaneExtremum<T, false>(t, el, n, r.high, dst.width, dst.height, rows, target);
                    else
                        PlaneExtremum<T, true>(t, el, n, r.low, dst.width, dst.height, rows, target);
                    done = true;
                }
            }
            if (!done) {
                if (close)
                    RegionExtremum<false>(dst, t, el, n, r.high, write);
                else
                    RegionExtremum<true>(dst, t, el, n, r.low, write);
            }
            restore.Restore();
            return S_OK;
        });
    }
};

} // namespace filters
