// The filters as operations of the typed image: each binds the destination image (its bands,
// band to process, region of interest, luminance range) and the source image (through its
// IImageVPA) and runs the filter on them; filters that mark the display dirty set the image's
// flag.
#pragma once

#include "filterimage.h"
#include "filterinstances.h"
#include "imagebase.h"

namespace filters {

// The source as the filters see it: its bands through IImageVPA. False without a source.
FERRULIX_EXPORT bool SourceView(IImageVPA *source, ImageView *view);

// The area-filter cache of a source image, by direction (0 opening, 1 closing).
FERRULIX_EXPORT AreaCache *SourceAreaCache(const void *source, int direction);

template <class T, class A, class B>
class CImageFilters
{
public:
    typedef CImageBase<T, A, B> Image;

    static int32_t Sobel(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "Sobel", [&](ImageView &d, ImageView &s) { return filters::Sobel<T>(d, s, band); });
    }
    static int32_t Laplacian(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "Laplacian",
                   [&](ImageView &d, ImageView &s) { return filters::Laplacian<T>(d, s, band); });
    }
    static int32_t SharpenLow(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "SharpenLow",
                   [&](ImageView &d, ImageView &s) { return filters::SharpenLow<T>(d, s, band); });
    }
    static int32_t SharpenMedium(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "SharpenMedium",
                   [&](ImageView &d, ImageView &s) { return filters::SharpenMedium<T>(d, s, band); });
    }
    static int32_t Gaussian3x3(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "Gaussian3x3",
                   [&](ImageView &d, ImageView &s) { return filters::Gaussian3x3<T>(d, s, band); });
    }
    static int32_t Gaussian5x5(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "Gaussian5x5",
                   [&](ImageView &d, ImageView &s) { return filters::Gaussian5x5<T>(d, s, band); });
    }
    static int32_t ExtremumSharpening(Image *self, int32_t radius, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "ExtremumSharpening",
                   [&](ImageView &d, ImageView &s) { return filters::ExtremumSharpening<T>(radius, d, s, band); });
    }
    static int32_t Median3x3(Image *self, IImageVPA *source, int32_t band)
    {
        return Call(self, source, "Median3x3",
                   [&](ImageView &d, ImageView &s) { return filters::Median3x3<T>(d, s, band); });
    }
    static int32_t MedianRectangle(Image *self, IImageVPA *source, int32_t band, int32_t width, int32_t height)
    {
        return Call(self, source, "MedianRectangle",
                   [&](ImageView &d, ImageView &s) { return filters::MedianRectangle<T>(d, s, band, width, height); });
    }
    static int32_t Wallis(Image *self, IImageVPA *source, int32_t band, int32_t k, double mean, double deviation,
                          double minimum)
    {
        return Call(self, source, "Wallis", [&](ImageView &d, ImageView &s) {
            return filters::Wallis<T>(d, s, band, k, mean, deviation, minimum);
        });
    }
    static int32_t ErodeRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h, int32_t ox,
                                  int32_t oy)
    {
        RectMorphology<T> m;
        return Call(self, source, "ErodeRectangle",
                   [&](ImageView &d, ImageView &s) { return m.ErodeRectangle(d, s, band, w, h, ox, oy); });
    }
    static int32_t DilateRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h, int32_t ox,
                                   int32_t oy)
    {
        RectMorphology<T> m;
        return Call(self, source, "DilateRectangle",
                   [&](ImageView &d, ImageView &s) { return m.DilateRectangle(d, s, band, w, h, ox, oy); });
    }
    static int32_t OpenRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        RectMorphology<T> m;
        return Call(self, source, "OpenRectangle",
                   [&](ImageView &d, ImageView &s) { return m.OpenRectangle(d, s, band, w, h); });
    }
    static int32_t CloseRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        RectMorphology<T> m;
        return Call(self, source, "CloseRectangle",
                   [&](ImageView &d, ImageView &s) { return m.CloseRectangle(d, s, band, w, h); });
    }
    static int32_t TopHatRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        RectMorphology<T> m;
        return Call(self, source, "TopHatRectangle",
                   [&](ImageView &d, ImageView &s) { return m.TopHatRectangle(d, s, band, w, h); });
    }
    static int32_t WellRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        RectMorphology<T> m;
        return Call(self, source, "WellRectangle",
                   [&](ImageView &d, ImageView &s) { return m.WellRectangle(d, s, band, w, h); });
    }
    static int32_t Erode(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "Erode", [&](ImageView &d, ImageView &s) { return SEMorphology<T>::Erode(d, s, band, e); });
    }
    static int32_t Dilate(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "Dilate",
                   [&](ImageView &d, ImageView &s) { return SEMorphology<T>::Dilate(d, s, band, e); });
    }
    static int32_t Open(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "Open", [&](ImageView &d, ImageView &s) { return SEMorphology<T>::Open(d, s, band, e); });
    }
    static int32_t Close(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "Close",
                   [&](ImageView &d, ImageView &s) { return SEMorphology<T>::Close(d, s, band, e); });
    }
    static int32_t TopHat(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "TopHat",
                   [&](ImageView &d, ImageView &s) { return SEMorphology<T>::TopHat(d, s, band, e); });
    }
    static int32_t Well(Image *self, IImageVPA *source, int32_t band, IStructuringElement *e)
    {
        return Call(self, source, "Well", [&](ImageView &d, ImageView &s) { return SEMorphology<T>::Well(d, s, band, e); });
    }
    static int32_t PixelCountOpen(Image *self, IImageVPA *source, int32_t band, int32_t area)
    {
        return Call(self, source, "PixelCountOpen", [&](ImageView &d, ImageView &s) {
            return AreaFilters<T>::PixelCountOpen(d, s, band, area, SourceAreaCache(source, 0));
        });
    }
    static int32_t PixelCountClose(Image *self, IImageVPA *source, int32_t band, int32_t area)
    {
        return Call(self, source, "PixelCountClose", [&](ImageView &d, ImageView &s) {
            return AreaFilters<T>::PixelCountClose(d, s, band, area, SourceAreaCache(source, 1));
        });
    }
    static int32_t PixelCountAlternatingFilter(Image *self, IImageVPA *source, int32_t band, int32_t largest)
    {
        return Call(self, source, "PixelCountAlternatingFilter", [&](ImageView &d, ImageView &s) {
            return AreaFilters<T>::PixelCountAlternatingFilter(d, s, band, largest);
        });
    }
    static int32_t AttributeOpen(Image *self, IImageVPA *source, int32_t band, double threshold)
    {
        return Call(self, source, "AttributeOpen",
                   [&](ImageView &d, ImageView &s) { return AttributeFilters<T>::AttributeOpen(d, s, band, threshold); });
    }
    static int32_t AttributeClose(Image *self, IImageVPA *source, int32_t band, double threshold)
    {
        return Call(self, source, "AttributeClose", [&](ImageView &d, ImageView &s) {
            return AttributeFilters<T>::AttributeClose(d, s, band, threshold);
        });
    }
    static int32_t AttributeThin(Image *self, IImageVPA *source, int32_t band, double threshold)
    {
        return Call(self, source, "AttributeThin",
                   [&](ImageView &d, ImageView &s) { return AttributeFilters<T>::AttributeThin(d, s, band, threshold); });
    }
    static int32_t AttributeThicken(Image *self, IImageVPA *source, int32_t band, double threshold)
    {
        return Call(self, source, "AttributeThicken", [&](ImageView &d, ImageView &s) {
            return AttributeFilters<T>::AttributeThicken(d, s, band, threshold);
        });
    }
    static int32_t DistanceTransform(Image *self, IBitmap *bitmap)
    {
        return Guarded([&]() -> int32_t {
            ImageView d;
            Region region;
            uint8_t dirty = 0;
            Bind(self, &d, &region, &dirty);
            return filters::DistanceTransform<T>(d, bitmap);
        });
    }
    static int32_t IdentifyRough(Image *self, int32_t radius, double threshold, IBitmap **bitmap)
    {
        return Guarded([&]() -> int32_t {
            ImageView d;
            Region region;
            uint8_t dirty = 0;
            Bind(self, &d, &region, &dirty);
            return filters::IdentifyRough<T>(d, radius, threshold, bitmap);
        });
    }

private:
    // The destination: its bands, settings and region as runs.
    static void Bind(Image *self, ImageView *view, Region *region, uint8_t *dirty)
    {
        SourceView(static_cast<IImageVPA *>(self), view);
        view->bandToProcess = self->m_bandToProcess;
        view->low = double(self->m_lumLow);
        view->high = double(self->m_lumHigh);
        view->displayDirty = dirty;
        view->region = nullptr;
        if (self->m_region) {
            tagRECT box = {0, 0, -1, -1};
            self->GetBoundingBox(&box);
            region->top = box.top;
            region->rows.clear();
            for (int32_t y = box.top; y <= box.bottom; ++y) {
                SRun *first = nullptr, *end = nullptr;
                self->GetRowRuns(y, &first, &end);
                std::vector<Run> runs;
                for (SRun *r = first; r && r != end; ++r)
                    runs.push_back(Run{r->first, r->last});
                region->rows.push_back(runs);
            }
            view->region = region;
        }
    }

    template <class F>
    static int32_t Call(Image *self, IImageVPA *source, const char *op, F filter)
    {
        return Guarded([&]() -> int32_t {
            ImageView d, s;
            Region region;
            uint8_t dirty = 0;
            if (!SourceView(source, &s))
                return ReportFailure(op, "no source image.");
            Bind(self, &d, &region, &dirty);
            const int32_t status = filter(d, s);
            if (dirty)
                self->put_DisplayDirty(1);
            return status;
        });
    }
};

#ifndef FX_IMAGE_FILTERS_INSTANTIATING
extern template class CImageFilters<unsigned char, int16_t, int32_t>;
extern template class CImageFilters<unsigned short, int32_t, float>;
extern template class CImageFilters<uint32_t, float, double>;
extern template class CImageFilters<float, double, double>;
#endif

} // namespace filters
