// The lens finder and dirt detector of the ball-lens inspection: the bright lens disc found by
// thresholding, blob analysis and a robust circle fit, its nominal size by microscope and kind,
// and the dark dirt inside it found against an area-closed background.
#pragma once

#include "endface/balllensresult.h"
#include "endface/display.h"
#include "endface/locationtools.h"

#include "ferrulix_export.h"

class FERRULIX_EXPORT CFindBallLens : public CDisplay
{
public:
    CFindBallLens(IUnknown *image, double nominalRadius, double radiusDeviation, IDisplay *display);

    static int32_t GetNominalDimensions(double diameterUM, const char *acquisitionDevice, const char *microscope,
                                        const char *magnification, const char *fiberKind, const char *sensor,
                                        double *radius, double *radiusDeviation);
    static int32_t GetNominalRadiusStandardDeviation(double radius, double *deviation);
    static int32_t GetPixelCount(int32_t width, int32_t height, IRegionOfInterest *region, int32_t *count);
    // S_OK with the fitted lens circle; S_FALSE when the fit failed; E_FAIL on a failing step.
    int32_t FindBallLens(IUnknown *image, double nominalRadius, double radiusDeviation, double *x, double *y,
                         double *r);

    double m_x = 0.0;
    double m_y = 0.0;
    double m_r = 0.0;
    bool m_found = false;
};

class FERRULIX_EXPORT CFindDirt
{
public:
    CFindDirt(IUnknown *image, double x, double y, double radius, double contrast, int32_t closingArea);
    // Removes the mask's pixels from the dirt bitmap.
    int32_t Zero(IBitmap *mask);

    inspect::BitmapPtr m_dirt;
};

// The dirt particles of a lens: one particle per dirt blob (blobs reaching two adjacent image
// borders are left out), measured in micrometres from the lens centre (y upwards), and the
// 16-bit label image in which particle k carries the value k + 1.
class FERRULIX_EXPORT CPackageDirtParticles : public std::vector<BallLensParticlePtr>
{
public:
    CPackageDirtParticles(IBitmap *dirt, double x, double y, double umPerPixel);

    inspect::VpaPtr m_labelImage;
};
