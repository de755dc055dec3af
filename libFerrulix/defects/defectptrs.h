// Smart-pointer names the detection steps share.
#pragma once

#include "binary/bitmap.h"
#include "ferrulix_export.h"
#include "image/ihistogram.h"
#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/status.h"
#include "geometry/graphicoverlay.h"

namespace defects {

// The status check of runtime/status.h, as the steps of this folder name it.
using ::Check;

typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;
typedef InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> BitmapProcessPtr;
typedef InterfacePtr<IBlobAnalyzer, &IID_IBlobAnalyzer> BlobsPtr;
typedef InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> RegionPtr;
typedef InterfacePtr<IImageVPA, &IID_IImageVPA> ImageVpaPtr;
typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> ImageExPtr;
typedef InterfacePtr<IImageProcess, &IID_IImageProcess> ImageProcessPtr;
typedef InterfacePtr<IImageProcessBase, &IID_IImageProcessBase> ImageProcessBasePtr;
typedef InterfacePtr<IHistogram, &IID_IHistogram> HistogramPtr;
typedef InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> OverlayPtr;

// A new bitmap of w x h, cleared or not.
FERRULIX_EXPORT BitmapProcessPtr NewBitmap(int32_t width, int32_t height, bool clear);
// A new bitmap holding a copy of source.
FERRULIX_EXPORT BitmapProcessPtr CopyBitmap(IBitmap *source);
// Sets the colour a bitmap is drawn in as an overlay.
void SetOverlayColor(IBitmap *bitmap, uint32_t colour);

} // namespace defects
