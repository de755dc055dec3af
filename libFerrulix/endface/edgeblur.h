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
    //
    // The same two steps, moved along the radius, fitted to each of 24 sectors of angle give the
    // edge's radius there; the circle through them (the sectors furthest off it left out) gives
    // the glass's centre to a fraction of a pixel: (m_x, m_y), the given centre when the edge is
    // not seen or the circle lies more than kMaximumShift off it.
    CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr);

    static constexpr double kMinimumStep = 10.0;
    static constexpr double kMaximumShift = 8.0;
    double m_sigma = 0.0;
    // The glass's edge found by the fit, pixels from the centre.
    double m_edge = 0.0;
    double m_x = 0.0, m_y = 0.0;
};
