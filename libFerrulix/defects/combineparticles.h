// Sorting the detected blobs of an end face into dirt and chips (cracks and chips), by where
// they lie against the cladding edge and the hole edge; the light shining through the core
// (the backlight) is kept apart as an outline.
#pragma once

#include "defects/defectptrs.h"
#include "endface/display.h"
#include "ferrulix_export.h"
#include "geometry/polygon.h"

#include <cstdint>

class FERRULIX_EXPORT CCombineParticles : public CDisplay
{
public:
    // umPerPixel is not used. dark: the cladding's dark blobs; light (or null): its bright blobs;
    // ferrule (or null): the dark blobs around the hole. Errors are swallowed: dirt and chips
    // then stay empty.
    CCombineParticles(double umPerPixel, double gx, double gy, double R, double r, IBitmap *dark, IBitmap *light,
                      double hx, double hy, double s, IBitmap *ferrule, IDisplay *display);

    // Removes the region's pixels from dirt and chips. 0, or E_FAIL.
    int32_t Zero(IBitmap *region);
    int32_t Zero(IRegionOfInterest *region);
    int32_t StepIt() { return 0; }

    defects::BitmapPtr m_dirt;
    defects::BitmapPtr m_chips;
    InterfacePtr<IPolygon, &IID_IPolygon> m_backlight;
};
