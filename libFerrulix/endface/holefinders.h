// The hole finders of the fiber kinds. Each constructor runs its search and leaves the hole in
// the inherited fields (centre, radius, found).
#pragma once

#include "endface/findhole.h"

#include "ferrulix_export.h"

// Simplex-like kinds: threshold searches on the image and on flattened copies, refined inside
// the found disc, with edge voting as the last resort.
class FERRULIX_EXPORT CSimplexFindHole : public CFindHole
{
public:
    CSimplexFindHole(IUnknown *image, double R, double sR, IDisplay *display);
    int32_t FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r);
    // True when the first threshold search, on the image itself, found the hole; false when a
    // later search did (on a flattened copy, or the edges' polarity search).
    bool m_firstSearch = false;
};

// Ribbon fibers: clean areas of a halved, pre-filtered copy, refined on the full image; edge
// voting on an area-opened copy when that finds nothing.
class FERRULIX_EXPORT CRibbonFindHole : public CFindHole
{
public:
    CRibbonFindHole(IUnknown *image, double R, double sR, IDisplay *display);
    int32_t FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r);
    int32_t FindHoleEx(IUnknown *image, bool closeOnly, double R, double sR, double *x, double *y, double *r);
    int32_t TryFindHole(IUnknown *image, IBitmap *details, double R, double sR, double *x, double *y, double *r,
                        double *score);
    int32_t FindHoleExp(IUnknown *image, double R, double sR, double *x, double *y, double *r);
};

// Jewel connectors: edge voting for a dark disc over the whole image.
class FERRULIX_EXPORT CJewelFindHole : public CFindHole
{
public:
    CJewelFindHole(IUnknown *image, double R, double sR, IDisplay *display);
};

// Embedded fibers: edge voting with light smoothing over the sample points themselves.
class FERRULIX_EXPORT CEmbeddedFindHole : public CFindHole
{
public:
    CEmbeddedFindHole(IUnknown *image, double R, double sR, IDisplay *display);
    int32_t FindHole(IUnknown *image, double R, double sR, double *x, double *y, double *r,
                     IRegionOfInterest *region);
    int32_t GetHole(IImageVPA *image, IBitmap *edges, IImageVPA *orientation, IImageVPA *magnitude, double lo,
                    double m, double R, double sR, double *x, double *y, double *r);
};
