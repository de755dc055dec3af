// The blur of an end-face image, read at the glass's edge: the spread (Gaussian sigma, pixels)
// that the image's optics, defocus and pre-filter give every detail, so that a particle can be
// measured for what it is and not for its blurred skirt.
#pragma once

#include "endface/locationtools.h"

#include "ferrulix_export.h"

class FERRULIX_EXPORT CMeasureEdgeBlur
{
public:
    // The glass circle (gx, gy, gr) on the image, pixels. The mean radial profile from 15 pixels
    // inside the glass's edge to 20 outside (each half-pixel ring the mean of its middle 60 %, so
    // that a particle on the rim does not count) is fitted by two blurred steps: cladding to the
    // epoxy ring (or the ferrule, in a bore of the fiber's own size) and the ring to the ferrule,
    // of one sigma. m_sigma is 0 when no such edge is seen (too few pixels, steps of less than
    // kMinimumStep levels, a fit that explains too little of the profile).
    CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr);

    static constexpr double kMinimumStep = 10.0;
    double m_sigma = 0.0;
    // The glass's edge found by the fit, pixels from the centre.
    double m_edge = 0.0;
};
