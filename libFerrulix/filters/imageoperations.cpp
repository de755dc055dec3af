// The filters as members of the typed image: every operation forwards to CImageFilters, which
// binds this image and the source and runs the filter.
#include "imagebase_p.h"
#include "imagefilters.h"

using filters::CImageFilters;

#define FX_F CImageFilters<T, A, B>
#define FX_MEMBER template <class T, class A, class B> int32_t CImageBase<T, A, B>

FX_MEMBER::LocalBackgroundCorrect(int32_t tw, int32_t th) { return FX_F::LocalBackgroundCorrect(this, tw, th); }
FX_MEMBER::Sobel(IImageVPA *s, int32_t b) { return FX_F::Sobel(this, s, b); }
FX_MEMBER::Laplacian(IImageVPA *s, int32_t b) { return FX_F::Laplacian(this, s, b); }
FX_MEMBER::SharpenLow(IImageVPA *s, int32_t b) { return FX_F::SharpenLow(this, s, b); }
FX_MEMBER::SharpenMedium(IImageVPA *s, int32_t b) { return FX_F::SharpenMedium(this, s, b); }
FX_MEMBER::Gaussian3x3(IImageVPA *s, int32_t b) { return FX_F::Gaussian3x3(this, s, b); }
FX_MEMBER::Gaussian5x5(IImageVPA *s, int32_t b) { return FX_F::Gaussian5x5(this, s, b); }
FX_MEMBER::ExtremumSharpening(int32_t r, IImageVPA *s, int32_t b) { return FX_F::ExtremumSharpening(this, r, s, b); }
FX_MEMBER::Median3x3(IImageVPA *s, int32_t b) { return FX_F::Median3x3(this, s, b); }
FX_MEMBER::ErodeRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy) { return FX_F::ErodeRectangle(this, s, b, w, h, ox, oy); }
FX_MEMBER::DilateRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h, int32_t ox, int32_t oy) { return FX_F::DilateRectangle(this, s, b, w, h, ox, oy); }
FX_MEMBER::OpenRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h) { return FX_F::OpenRectangle(this, s, b, w, h); }
FX_MEMBER::CloseRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h) { return FX_F::CloseRectangle(this, s, b, w, h); }
FX_MEMBER::TopHatRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h) { return FX_F::TopHatRectangle(this, s, b, w, h); }
FX_MEMBER::WellRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h) { return FX_F::WellRectangle(this, s, b, w, h); }
FX_MEMBER::MedianRectangle(IImageVPA *s, int32_t b, int32_t w, int32_t h) { return FX_F::MedianRectangle(this, s, b, w, h); }
FX_MEMBER::Erode(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::Erode(this, s, b, e); }
FX_MEMBER::Dilate(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::Dilate(this, s, b, e); }
FX_MEMBER::Open(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::Open(this, s, b, e); }
FX_MEMBER::Close(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::Close(this, s, b, e); }
FX_MEMBER::TopHat(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::TopHat(this, s, b, e); }
FX_MEMBER::Well(IImageVPA *s, int32_t b, IStructuringElement *e) { return FX_F::Well(this, s, b, e); }
FX_MEMBER::Wallis(IImageVPA *s, int32_t b, int32_t k, double m, double d, double minimum) { return FX_F::Wallis(this, s, b, k, m, d, minimum); }
FX_MEMBER::PixelCountOpen(IImageVPA *s, int32_t b, int32_t area) { return FX_F::PixelCountOpen(this, s, b, area); }
FX_MEMBER::PixelCountClose(IImageVPA *s, int32_t b, int32_t area) { return FX_F::PixelCountClose(this, s, b, area); }
FX_MEMBER::PixelCountAlternatingFilter(IImageVPA *s, int32_t b, int32_t largest) { return FX_F::PixelCountAlternatingFilter(this, s, b, largest); }
FX_MEMBER::DistanceTransform(IBitmap *bitmap) { return FX_F::DistanceTransform(this, bitmap); }
FX_MEMBER::IdentifyRough(int32_t r, double t, IBitmap **bitmap) { return FX_F::IdentifyRough(this, r, t, bitmap); }
FX_MEMBER::AttributeOpen(IImageVPA *s, int32_t b, double t) { return FX_F::AttributeOpen(this, s, b, t); }
FX_MEMBER::AttributeClose(IImageVPA *s, int32_t b, double t) { return FX_F::AttributeClose(this, s, b, t); }
FX_MEMBER::AttributeThin(IImageVPA *s, int32_t b, double t) { return FX_F::AttributeThin(this, s, b, t); }
FX_MEMBER::AttributeThicken(IImageVPA *s, int32_t b, double t) { return FX_F::AttributeThicken(this, s, b, t); }

FX_IMAGE_INSTANTIATE
