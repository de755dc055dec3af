// Small helpers the analysis steps share: smart pointer names, status checks that throw, new
// images and bitmaps, disc and rectangle regions, blob contours and region run walks.
#pragma once

#include "binary/bitmap.h"
#include "image/ihistogram.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "geometry/polygon.h"
#include "runtime/status.h"

#include "ferrulix_export.h"

#include <cstdint>

namespace inspect {

typedef InterfacePtr<IImageVPA, &IID_IImageVPA> VpaPtr;
typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> ImagePtr;
typedef InterfacePtr<IImageProcessBase, &IID_IImageProcessBase> ProcessBasePtr;
typedef InterfacePtr<IImageProcess, &IID_IImageProcess> ProcessPtr;
typedef InterfacePtr<IFiberImageProcess, &IID_IFiberImageProcess> FiberProcessPtr;
typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;
typedef InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> BitmapProcessPtr;
typedef InterfacePtr<IBlobAnalyzer, &IID_IBlobAnalyzer> BlobPtr;
typedef InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> RegionPtr;
typedef InterfacePtr<IHistogram, &IID_IHistogram> HistogramPtr;
typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;

// Throws E_FAIL when the pointer is empty.
template <class P>
P &Need(P &pointer)
{
    if (!pointer)
        throw int32_t(E_FAIL);
    return pointer;
}

// Takes over an interface an operation handed out with its reference: the smart pointer of the
// wanted interface, the handed-out reference released. Throws E_FAIL when nothing usable came.
template <class P, class I>
P Adopt(I *raw)
{
    P p(static_cast<IUnknown *>(raw));
    if (raw)
        raw->Release();
    return Need(p);
}

// A new single-band image of w x h with the pixel type, cleared.
FERRULIX_EXPORT ImagePtr NewImage(int32_t w, int32_t h, int32_t type);
// A new single-band copy of band 0 of the image.
FERRULIX_EXPORT ImagePtr CopyBand0(IImageVPA *image);
// A new bitmap of w x h, cleared.
FERRULIX_EXPORT BitmapProcessPtr NewBitmap(int32_t w, int32_t h);
// The shape region of the disc (cx, cy, r) on a w x h frame, clipped to it.
FERRULIX_EXPORT RegionPtr CircleRegion(int32_t w, int32_t h, double cx, double cy, double r);
// The shape region of the inclusive rectangle on a w x h frame.
FERRULIX_EXPORT RegionPtr RectangleRegion(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom);
// The outer contour of the blob at the list index as a polygon. Throws when the index is out of
// range.
FERRULIX_EXPORT PolygonPtr BlobContour(IBlobAnalyzer *blobs, int32_t index);
// The width and height of the image.
FERRULIX_EXPORT void ImageSize(IImageVPA *image, int32_t *w, int32_t *h);

// Calls f(x, y) for every pixel of the region, row by row through its runs.
template <class F>
void ForEachRegionPixel(IRegionOfInterest *region, F f)
{
    tagRECT box;
    Check(region->get_BoundingBox(&box));
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        SRun *begin = nullptr, *end = nullptr;
        Check(region->GetRowRuns(y, &begin, &end));
        for (SRun *run = begin; run != end; ++run)
            for (int32_t x = run->first; x <= run->last; ++x)
                f(x, y);
    }
}

} // namespace inspect
