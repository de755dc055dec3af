// The filters as operations of the typed image: each binds the destination image (its bands,
// band to process, region of interest, luminance range) and the source image (through its
// IImageVPA) and runs the filter on them; filters that mark the display dirty set the image's
// flag.
#pragma once

#include "filterimage.h"
#include "filterinstances.h"
#include "imagebase.h"
#include "splineimage.h"

namespace filters {

// The source as the filters see it: its bands through IImageVPA. False without a source.
FERRULIX_EXPORT bool SourceView(IImageVPA *source, ImageView *view);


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
        return Call(self, source, "ErodeRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).ErodeRectangle(d, s, band, w, h, ox, oy); });
    }
    static int32_t DilateRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h, int32_t ox,
                                   int32_t oy)
    {
        return Call(self, source, "DilateRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).DilateRectangle(d, s, band, w, h, ox, oy); });
    }
    static int32_t OpenRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        return Call(self, source, "OpenRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).OpenRectangle(d, s, band, w, h); });
    }
    static int32_t CloseRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        return Call(self, source, "CloseRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).CloseRectangle(d, s, band, w, h); });
    }
    static int32_t TopHatRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        return Call(self, source, "TopHatRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).TopHatRectangle(d, s, band, w, h); });
    }
    static int32_t WellRectangle(Image *self, IImageVPA *source, int32_t band, int32_t w, int32_t h)
    {
        return Call(self, source, "WellRectangle",
                   [&](ImageView &d, ImageView &s) { return RectWork(self).WellRectangle(d, s, band, w, h); });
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
            Image *typed = TypedImage(source);
            if (!typed)
                return AreaFilters<T>::PixelCountOpen(d, s, band, area, nullptr);
            AreaCache cache(typed->m_openSets, typed->m_openArea, typed->m_openKey);
            return AreaFilters<T>::PixelCountOpen(d, s, band, area, &cache);
        });
    }
    static int32_t PixelCountClose(Image *self, IImageVPA *source, int32_t band, int32_t area)
    {
        return Call(self, source, "PixelCountClose", [&](ImageView &d, ImageView &s) {
            Image *typed = TypedImage(source);
            if (!typed)
                return AreaFilters<T>::PixelCountClose(d, s, band, area, nullptr);
            AreaCache cache(typed->m_closeSets, typed->m_closeArea, typed->m_closeKey);
            return AreaFilters<T>::PixelCountClose(d, s, band, area, &cache);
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

    // Flattens uneven illumination in place: the band to process reduced to a spline with knots
    // a tile apart is the background; every pixel of the region loses its background value and
    // gains the mean of the reduced spline's samples.
    static int32_t LocalBackgroundCorrect(Image *self, int32_t tileWidth, int32_t tileHeight)
    {
        const char *op = "LocalBackgroundCorrect";
        return Guarded([&]() -> int32_t {
            if (tileWidth < 1)
                return ReportFailure(op, "tile width must be positive.");
            if (tileHeight < 1)
                return ReportFailure(op, "tile height must be positive.");
            int32_t bands = 0, width = 0, height = 0;
            self->Dimensions(&bands, &width, &height);
            const int32_t band = self->m_bandToProcess;
            if (band == -1 && bands > 1)
                return ReportFailure(op, "only monochrome processing is supported.");
            // the region's runs, all inside the image, before anything is written
            tagRECT box = {0, 0, -1, -1};
            if (self->GetBoundingBox(&box) != S_OK)
                return E_FAIL;
            std::vector<std::pair<int32_t, Run>> runs;
            for (int32_t y = box.top; y <= box.bottom; ++y) {
                SRun *first = nullptr, *end = nullptr;
                const int32_t status = self->GetRowRuns(y, &first, &end);
                if (status != S_OK && status != S_FALSE)
                    return E_FAIL;
                for (SRun *r = first; r && r != end; ++r) {
                    if (r->first > r->last)
                        continue;
                    if (y < 0 || y >= height || r->first < 0 || r->last >= width)
                        return ReportFailure(op, "region of interest lies outside the image.");
                    runs.push_back(std::make_pair(y, Run{r->first, r->last}));
                }
            }
            CComObject<CSplineImage> *made = CSplineImage::New();
            if (!made)
                return E_FAIL;
            InterfacePtr<ISplineImage, &IID_ISplineImage> spline(static_cast<ISplineImage *>(made));
            // Without a valid background nothing is written.
            if (spline->Reduce(static_cast<IImageVPA *>(self), band, tileWidth, tileHeight) != S_OK)
                return E_FAIL;
            IImageVPAEx *reconstructed = nullptr;
            if (spline->Reconstruct(&reconstructed) != S_OK || !reconstructed)
                return E_FAIL;
            InterfacePtr<IImageVPAEx, &IID_IImageVPAEx> background(reconstructed);
            reconstructed->Release();
            int32_t gridBands = 0, gridWidth = 0, gridHeight = 0;
            void *gridData = nullptr;
            VPAEntry *gridEntries = nullptr;
            background->Dimensions(&gridBands, &gridWidth, &gridHeight);
            background->VPA(0, &gridData, &gridEntries);
            double sum = 0.0;
            for (int32_t y = 0; y < gridHeight; ++y)
                for (int32_t x = 0; x < gridWidth; ++x)
                    sum += double(static_cast<float *>(gridData)[gridEntries[x].x + gridEntries[y].y]);
            const double level = sum / (double(gridWidth) * double(gridHeight));

            void *data = nullptr;
            VPAEntry *entries = nullptr;
            self->VPA(band < 0 ? 0 : band, &data, &entries);
            T *pixels = static_cast<T *>(data);
            for (const std::pair<int32_t, Run> &run : runs) {
                const int32_t y = run.first;
                for (int32_t x = run.second.first; x <= run.second.last; ++x) {
                    double b = 0.0;
                    spline->GetPixel(double(x) / double(tileWidth), double(y) / double(tileHeight), &b);
                    T &p = pixels[entries[x].x + entries[y].y];
                    p = self->Round(double(p) - b + level);
                }
            }
            self->put_DisplayDirty(1);
            return S_OK;
        });
    }

private:
    // The image's rectangle morphology, made on first use.
    static RectMorphology<T> &RectWork(Image *self)
    {
        if (!self->m_rectMorphology)
            self->m_rectMorphology.reset(new RectMorphology<T>);
        return *self->m_rectMorphology;
    }

    // The typed image of this class behind a source (a front image hands out its typed part's
    // processing interface), or null for any other source.
    static Image *TypedImage(IImageVPA *source)
    {
        if (Image *typed = dynamic_cast<Image *>(source))
            return typed;
        void *process = nullptr;
        if (source->QueryInterface(IID_IFiberImageProcess, &process) != S_OK || !process)
            return nullptr;
        IFiberImageProcess *p = static_cast<IFiberImageProcess *>(process);
        Image *typed = dynamic_cast<Image *>(p);
        p->Release(); // the caller's reference keeps the source alive for the call
        return typed;
    }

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
