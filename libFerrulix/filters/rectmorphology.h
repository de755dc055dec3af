// Grey erosion, dilation, opening, closing, top-hat and well by a flat w x h rectangle, done as
// a horizontal and a vertical running-extremum pass per operation. Reads beyond the image repeat
// the edge pixels. The whole band to process is written; the region of interest is not used.
#pragma once

#include "filterimage.h"
#include "linefilters.h"

namespace filters {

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
            int32_t status = Pass(close, w, ow1, 0, H - 1, [&](int32_t y, Line &a, Line &b) {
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
};

} // namespace filters
