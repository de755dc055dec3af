// Dark and light spots of an end face by background subtraction, and the test for an end
// face so dirty that the ordinary search misses too much.
//
// A detector keeps the 8-bit image and a background made from it by a grey-level filter that
// removes small dark (or bright) spots. GetParticles marks every pixel of a search region that
// lies more than a threshold below (above) the background, then drops the blobs that reach two
// adjacent image borders (the dark corners of the frame).
#pragma once

#include "defects/defectptrs.h"
#include "endface/display.h"
#include "ferrulix_export.h"

#include <cstdint>

class FERRULIX_EXPORT CFindDarkParticles : public CDisplay
{
public:
    // Background = grey-level area closing with minimum area (inside the region when given).
    CFindDarkParticles(IUnknown *image, IRegionOfInterest *region, int32_t area, IDisplay *display);
    // Background = grey-level closing by a disc of the radius, of the image's pixels inside
    // the region (zero outside it), written inside the region.
    CFindDarkParticles(IUnknown *image, IRegionOfInterest *region, double radius, IDisplay *display);

    // Pixels with background - value > threshold. One-pixel blobs stay.
    int32_t GetParticles(double threshold, IRegionOfInterest *search, IBitmap **particles);
    // The same, but near the circle (cx, cy, radius), within band pixels of it, a pixel must
    // stand out against a blend of itself and the background; one-pixel blobs are dropped.
    int32_t GetParticles(double threshold, IRegionOfInterest *search, double cx, double cy, double radius,
                         double band, IBitmap **particles);

    defects::ImageVpaPtr m_image;
    defects::ImageVpaPtr m_background;
};

class FERRULIX_EXPORT CFindLightParticles : public CDisplay
{
public:
    // Background = grey-level area opening with minimum area.
    CFindLightParticles(IUnknown *image, IRegionOfInterest *region, int32_t area, IDisplay *display);

    // Pixels with value - background > threshold; one-pixel blobs are dropped.
    int32_t GetParticles(double threshold, IRegionOfInterest *search, IBitmap **particles);
    // The same, keeping only pixels inside the circle, those within 3 pixels of its edge
    // needing more contrast.
    int32_t GetParticles(double threshold, IRegionOfInterest *search, double cx, double cy, double radius,
                         IBitmap **particles);

    defects::ImageVpaPtr m_image;
    defects::ImageVpaPtr m_background;
};

class FERRULIX_EXPORT CDetectCatastrophe : public CDisplay
{
public:
    // Catastrophe when the set pixels of a and b (counted apart) exceed a tenth of the region.
    CDetectCatastrophe(IUnknown *image, IRegionOfInterest *region, IBitmap *a, IBitmap *b, IDisplay *display);
    // Catastrophe when more than a tenth of the region's pixels lie in the valley that a
    // 100-bin closing of its histogram fills around the Otsu threshold.
    CDetectCatastrophe(IUnknown *image, IRegionOfInterest *region, IDisplay *display);

    bool m_catastrophe = false;
};
