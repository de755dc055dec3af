// The filters as operations of the typed image: each binds this image and the source and runs
// the filter on them (filters/imagefilters.h); filters that mark the display dirty set the
// image's flag.
#include "image/imagebase_p.h"
#include "filters/imagefilters.h"
#include "geometry/splineimage.h"

using filters::AreaCache;
using filters::AreaFilters;
using filters::AttributeFilters;
using filters::Guarded;
using filters::ImageBinding;
using filters::ImageView;
using filters::ReportFailure;
using filters::Run;
using filters::SEMorphology;

#define FX_BINDING typedef ImageBinding<T, A, B> Binding

FX_MEMBER::Sobel(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "Sobel", [&](ImageView &d, ImageView &v) { return filters::Sobel<T>(d, v, b); });
}

FX_MEMBER::Laplacian(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "Laplacian", [&](ImageView &d, ImageView &v) { return filters::Laplacian<T>(d, v, b); });
}

FX_MEMBER::SharpenLow(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "SharpenLow", [&](ImageView &d, ImageView &v) { return filters::SharpenLow<T>(d, v, b); });
}

FX_MEMBER::SharpenMedium(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "SharpenMedium", [&](ImageView &d, ImageView &v) { return filters::SharpenMedium<T>(d, v, b); });
}

FX_MEMBER::Gaussian3x3(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "Gaussian3x3", [&](ImageView &d, ImageView &v) { return filters::Gaussian3x3<T>(d, v, b); });
}

FX_MEMBER::Gaussian5x5(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "Gaussian5x5", [&](ImageView &d, ImageView &v) { return filters::Gaussian5x5<T>(d, v, b); });
}

FX_MEMBER::ExtremumSharpening(int32_t r, IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "ExtremumSharpening", [&](ImageView &d, ImageView &v) { return filters::ExtremumSharpening<T>(r, d, v, b); });
}

FX_MEMBER::Median3x3(IImageVPA *s, int32_t b)
{
    FX_BINDING;
    return Binding::Call(this, s, "Median3x3", [&](ImageView &d, ImageView &v) { return filters::Median3x3<T>(d, v, b); });
}

FX_MEMBER::ErodeRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy)
{
    FX_BINDING;
    return Binding::Call(this, s, "ErodeRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).ErodeRectangle(d, v, b, w, h, ox, oy); });
}

FX_MEMBER::DilateRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy)
{
    FX_BINDING;
    return Binding::Call(this, s, "DilateRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).DilateRectangle(d, v, b, w, h, ox, oy); });
}

FX_MEMBER::OpenRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h)
{
    FX_BINDING;
    return Binding::Call(this, s, "OpenRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).OpenRectangle(d, v, b, w, h); });
}

FX_MEMBER::CloseRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h)
{
    FX_BINDING;
    return Binding::Call(this, s, "CloseRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).CloseRectangle(d, v, b, w, h); });
}

FX_MEMBER::TopHatRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h)
{
    FX_BINDING;
    return Binding::Call(this, s, "TopHatRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).TopHatRectangle(d, v, b, w, h); });
}

FX_MEMBER::WellRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h)
{
    FX_BINDING;
    return Binding::Call(this, s, "WellRectangle", [&](ImageView &d, ImageView &v) { return Binding::RectWork(this).WellRectangle(d, v, b, w, h); });
}

FX_MEMBER::MedianRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h)
{
    FX_BINDING;
    return Binding::Call(this, s, "MedianRectangle", [&](ImageView &d, ImageView &v) { return filters::MedianRectangle<T>(d, v, b, w, h); });
}

FX_MEMBER::Erode(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "Erode", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::Erode(d, v, b, e); });
}

FX_MEMBER::Dilate(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "Dilate", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::Dilate(d, v, b, e); });
}

FX_MEMBER::Open(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "Open", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::Open(d, v, b, e); });
}

FX_MEMBER::Close(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "Close", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::Close(d, v, b, e); });
}

FX_MEMBER::TopHat(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "TopHat", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::TopHat(d, v, b, e); });
}

FX_MEMBER::Well(IImageVPA *s, int32_t b, IStructuringElement *e)
{
    FX_BINDING;
    return Binding::Call(this, s, "Well", [&](ImageView &d, ImageView &v) { return SEMorphology<T>::Well(d, v, b, e); });
}

FX_MEMBER::Wallis(IImageVPA *s, int32_t b, int32_t k, double m, double dev, double minimum)
{
    FX_BINDING;
    return Binding::Call(this, s, "Wallis", [&](ImageView &d, ImageView &v) { return filters::Wallis<T>(d, v, b, k, m, dev, minimum); });
}

FX_MEMBER::PixelCountAlternatingFilter(IImageVPA *s, int32_t b, int32_t largest)
{
    FX_BINDING;
    return Binding::Call(this, s, "PixelCountAlternatingFilter", [&](ImageView &d, ImageView &v) { return AreaFilters<T>::PixelCountAlternatingFilter(d, v, b, largest); });
}

FX_MEMBER::AttributeOpen(IImageVPA *s, int32_t b, double t)
{
    FX_BINDING;
    return Binding::Call(this, s, "AttributeOpen", [&](ImageView &d, ImageView &v) { return AttributeFilters<T>::AttributeOpen(d, v, b, t); });
}

FX_MEMBER::AttributeClose(IImageVPA *s, int32_t b, double t)
{
    FX_BINDING;
    return Binding::Call(this, s, "AttributeClose", [&](ImageView &d, ImageView &v) { return AttributeFilters<T>::AttributeClose(d, v, b, t); });
}

FX_MEMBER::AttributeThin(IImageVPA *s, int32_t b, double t)
{
    FX_BINDING;
    return Binding::Call(this, s, "AttributeThin", [&](ImageView &d, ImageView &v) { return AttributeFilters<T>::AttributeThin(d, v, b, t); });
}

FX_MEMBER::AttributeThicken(IImageVPA *s, int32_t b, double t)
{
    FX_BINDING;
    return Binding::Call(this, s, "AttributeThicken", [&](ImageView &d, ImageView &v) { return AttributeFilters<T>::AttributeThicken(d, v, b, t); });
}

FX_MEMBER::PixelCountOpen(IImageVPA *s, int32_t b, int32_t area)
{
    FX_BINDING;
    return Binding::Call(this, s, "PixelCountOpen", [&](ImageView &d, ImageView &v) {
        Self *typed = Binding::TypedImage(s);
        if (!typed)
            return AreaFilters<T>::PixelCountOpen(d, v, b, area, nullptr);
        AreaCache cache(typed->m_openSets, typed->m_openArea, typed->m_openKey);
        return AreaFilters<T>::PixelCountOpen(d, v, b, area, &cache);
    });
}

FX_MEMBER::PixelCountClose(IImageVPA *s, int32_t b, int32_t area)
{
    FX_BINDING;
    return Binding::Call(this, s, "PixelCountClose", [&](ImageView &d, ImageView &v) {
        Self *typed = Binding::TypedImage(s);
        if (!typed)
            return AreaFilters<T>::PixelCountClose(d, v, b, area, nullptr);
        AreaCache cache(typed->m_closeSets, typed->m_closeArea, typed->m_closeKey);
        return AreaFilters<T>::PixelCountClose(d, v, b, area, &cache);
    });
}

FX_MEMBER::DistanceTransform(IBitmap *bitmap)
{
    FX_BINDING;
    return Binding::CallAlone(this, [&](ImageView &d) { return filters::DistanceTransform<T>(d, bitmap); });
}

FX_MEMBER::IdentifyRough(int32_t r, double t, IBitmap **bitmap)
{
    FX_BINDING;
    return Binding::CallAlone(this, [&](ImageView &d) { return filters::IdentifyRough<T>(d, r, t, bitmap); });
}

// Flattens uneven illumination in place: the band to process reduced to a spline with knots a
// tile apart is the background; every pixel of the region loses its background value and gains
// the mean of the reduced spline's samples.
FX_MEMBER::LocalBackgroundCorrect(int32_t tileWidth, int32_t tileHeight)
{
    const char *op = "LocalBackgroundCorrect";
    return Guarded([&]() -> int32_t {
        if (tileWidth < 1)
            return ReportFailure(op, "tile width must be positive.");
        if (tileHeight < 1)
            return ReportFailure(op, "tile height must be positive.");
        int32_t bands = 0, width = 0, height = 0;
        this->Dimensions(&bands, &width, &height);
        const int32_t band = this->m_bandToProcess;
        if (band == -1 && bands > 1)
            return ReportFailure(op, "only monochrome processing is supported.");
        // the region's runs, all inside the image, before anything is written
        tagRECT box = {0, 0, -1, -1};
        if (this->GetBoundingBox(&box) != S_OK)
            return E_FAIL;
        std::vector<std::pair<int32_t, Run>> runs;
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            SRun *first = nullptr, *end = nullptr;
            const int32_t status = this->GetRowRuns(y, &first, &end);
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
        if (spline->Reduce(static_cast<IImageVPA *>(this), band, tileWidth, tileHeight) != S_OK)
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
        this->VPA(band < 0 ? 0 : band, &data, &entries);
        T *pixels = static_cast<T *>(data);
        for (const std::pair<int32_t, Run> &run : runs) {
            const int32_t y = run.first;
            for (int32_t x = run.second.first; x <= run.second.last; ++x) {
                double b = 0.0;
                spline->GetPixel(double(x) / double(tileWidth), double(y) / double(tileHeight), &b);
                T &p = pixels[entries[x].x + entries[y].y];
                p = this->Round(double(p) - b + level);
            }
        }
        this->put_DisplayDirty(1);
        return S_OK;
    });
}

// The members defined above, for each pixel type (the class itself is instantiated once, in
// imagebase.cpp).
#define FX_FILTER_MEMBERS(T, A, B)                                                                 \
    template int32_t CImageBase<T, A, B>::Sobel(IImageVPA *s, int32_t b);                          \
    template int32_t CImageBase<T, A, B>::Laplacian(IImageVPA *s, int32_t b);                      \
    template int32_t CImageBase<T, A, B>::SharpenLow(IImageVPA *s, int32_t b);                     \
    template int32_t CImageBase<T, A, B>::SharpenMedium(IImageVPA *s, int32_t b);                  \
    template int32_t CImageBase<T, A, B>::Gaussian3x3(IImageVPA *s, int32_t b);                    \
    template int32_t CImageBase<T, A, B>::Gaussian5x5(IImageVPA *s, int32_t b);                    \
    template int32_t CImageBase<T, A, B>::ExtremumSharpening(int32_t r, IImageVPA *s, int32_t b);  \
    template int32_t CImageBase<T, A, B>::Median3x3(IImageVPA *s, int32_t b);                      \
    template int32_t CImageBase<T, A, B>::ErodeRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy); \
    template int32_t CImageBase<T, A, B>::DilateRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy); \
    template int32_t CImageBase<T, A, B>::OpenRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h); \
    template int32_t CImageBase<T, A, B>::CloseRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h); \
    template int32_t CImageBase<T, A, B>::TopHatRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h); \
    template int32_t CImageBase<T, A, B>::WellRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h); \
    template int32_t CImageBase<T, A, B>::MedianRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h); \
    template int32_t CImageBase<T, A, B>::Erode(IImageVPA *s, int32_t b, IStructuringElement *e);  \
    template int32_t CImageBase<T, A, B>::Dilate(IImageVPA *s, int32_t b, IStructuringElement *e); \
    template int32_t CImageBase<T, A, B>::Open(IImageVPA *s, int32_t b, IStructuringElement *e);   \
    template int32_t CImageBase<T, A, B>::Close(IImageVPA *s, int32_t b, IStructuringElement *e);  \
    template int32_t CImageBase<T, A, B>::TopHat(IImageVPA *s, int32_t b, IStructuringElement *e); \
    template int32_t CImageBase<T, A, B>::Well(IImageVPA *s, int32_t b, IStructuringElement *e);   \
    template int32_t CImageBase<T, A, B>::Wallis(IImageVPA *s, int32_t b, int32_t k, double m, double dev, double minimum); \
    template int32_t CImageBase<T, A, B>::PixelCountAlternatingFilter(IImageVPA *s, int32_t b, int32_t largest); \
    template int32_t CImageBase<T, A, B>::AttributeOpen(IImageVPA *s, int32_t b, double t);        \
    template int32_t CImageBase<T, A, B>::AttributeClose(IImageVPA *s, int32_t b, double t);       \
    template int32_t CImageBase<T, A, B>::AttributeThin(IImageVPA *s, int32_t b, double t);        \
    template int32_t CImageBase<T, A, B>::AttributeThicken(IImageVPA *s, int32_t b, double t);     \
    template int32_t CImageBase<T, A, B>::PixelCountOpen(IImageVPA *s, int32_t b, int32_t area);   \
    template int32_t CImageBase<T, A, B>::PixelCountClose(IImageVPA *s, int32_t b, int32_t area);  \
    template int32_t CImageBase<T, A, B>::DistanceTransform(IBitmap *bitmap);                      \
    template int32_t CImageBase<T, A, B>::IdentifyRough(int32_t r, double t, IBitmap **bitmap);    \
    template int32_t CImageBase<T, A, B>::LocalBackgroundCorrect(int32_t tileWidth, int32_t tileHeight);
FX_IMAGE_FOR_EACH_TYPE(FX_FILTER_MEMBERS)
#undef FX_FILTER_MEMBERS
