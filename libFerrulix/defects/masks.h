// The circular regions of an end face around the glass and the hole, the clutter mask that
// keeps the scratch search off dirt, and the share of saturated pixels in the core.
#pragma once

#include "defects/defectptrs.h"
#include "endface/display.h"
#include "ferrulix_export.h"

#include <cstdint>

// Twelve regions, each a bitmap of w x h (set = inside), around a first centre (x1, y1) with
// radii R and r (the glass, cladding and core) and a second centre (x2, y2) with radius s
// (the hole):
//   0 disc R, 1 disc 1.1 R, 2 disc 1.2 R, 3 disc 1.3 R, 4 disc 0.9 R, 5 disc 0.8 R, 6 disc r,
//   7 = 0 minus 6, 8 = 4 minus 6, 9 = 1 minus 6, 10 everything but the hole disc, 11 the hole
//   disc.
// Bitmap errors propagate to the caller.
class FERRULIX_EXPORT CMakeMasks
{
public:
    enum { Count = 12 };
    CMakeMasks(int32_t w, int32_t h, double x1, double y1, double R, double r, double x2, double y2, double s);
    ~CMakeMasks();

    IRegionOfInterest *operator[](int i) const { return m_regions[i]; }

    defects::RegionPtr m_regions[Count];
};

// Dirt (optionally with a second bitmap ORed in), closed 3 x 3, then dilated by a d x d
// rectangle with origin (d / 2, d / 2). Bitmap errors propagate (a size below 1 is refused).
class FERRULIX_EXPORT CMakeClutterMask
{
public:
    CMakeClutterMask(IBitmap *dirt, int32_t dilation, IBitmap *second);

    // The inner rim of the mask as a green overlay. 0 or the status of the query; E_FAIL when a
    // bitmap operation fails (the out pointer is then untouched).
    int32_t GetClutterBoundary(IGraphicOverlay **overlay);

    defects::BitmapPtr m_clutterMask;
};

// The pixels of a region of an 8-bit image at or above a saturation level. Errors are
// swallowed: the fields keep what was computed.
class FERRULIX_EXPORT CMeasureSaturation : public CDisplay
{
public:
    // The last value is accepted and not used.
    CMeasureSaturation(IUnknown *image, IRegionOfInterest *region, unsigned char level, double unused);

    // One bit per saturated pixel; empty when none is.
    defects::BitmapPtr m_saturated;
    int32_t m_saturatedCount = 0;
    // 100 x saturated / pixels of the region; 0 for an empty region.
    double m_saturationPercent = 0.0;
};
