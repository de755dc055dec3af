// The glass (cladding) inside a located hole: the largest smooth region of the hole for the
// simplex-like kinds, edge voting for a bright disc for jewel connectors, and the adjustment
// that keeps the glass circle inside the hole.
#pragma once

#include "endface/display.h"
#include "endface/locationtools.h"

#include "ferrulix_export.h"

class FERRULIX_EXPORT CFindGlass : public CDisplay
{
public:
    explicit CFindGlass(IDisplay *display);
    // Moves the glass centre toward the hole centre until the glass circle lies inside the hole.
    static int32_t AdjustGlassLocation(double hx, double hy, double hr, double gx, double gy, double gr, double *ox,
                                       double *oy);

    double m_x = 0.0;
    double m_y = 0.0;
    double m_r = 0.0;
    bool m_found = false;
};

class FERRULIX_EXPORT CSimplexFindGlass : public CFindGlass
{
public:
    // coreRadius: the nominal core's radius in pixels, 0 when unknown.
    CSimplexFindGlass(IUnknown *image, double hx, double hy, double hr, double expected, IDisplay *display,
                      double coreRadius = 0.0);
    virtual ~CSimplexFindGlass();
    int32_t FindGlass(IUnknown *image, double hx, double hy, double hr, double expected, double *x, double *y,
                      double *r);
    // True when FindGlass refused a lit glass only because neither its core nor a ring at its
    // edge was seen (its circle in m_x, m_y, m_r): an empty bore lit from behind, a dust cap, or
    // a fiber far out of focus, its core and ring blurred away.
    bool m_refusedLit = false;
    // True when FindGlass took the glass by the ring at its edge (BoreRingSeen; its core is then
    // not looked for), not by its core: a fiber's epoxy ring, or the one ring that a dust cap's
    // turned marks can make round the circle found on them. (Also where a ring and a core each a
    // little short of their bounds took it together: kPaleRingLevels, kPaleCoreContrast.)
    bool m_byRing = false;
    // The largest smooth region of the hole and its circle, as FindGlass without the checks that
    // follow it. (FindGlass takes a region short of the glass, within the hole and holding the
    // core about the hole's centre, the disc a ring closed round the core leaves, as the hole's
    // circle where the hole is the glass's size and CoreSeen sees the core about it.)
    int32_t FindSmoothRegion(IUnknown *image, double hx, double hy, double hr, double expected, double *x,
                             double *y, double *r);
    // A halo: a band brighter than the cladding by at least kHaloLevels that follows the region's
    // edge all round (each half-pixel ring's median from the region's circle outwards, over the
    // whole ring) is glass, brightened along its rim; the glass ends where the band falls off,
    // the steepest fall of the rings' medians beyond the band's peak, no further than reach
    // pixels out. False, edge untouched, when no such band follows the circle.
    static bool HaloEdge(IUnknown *image, double gx, double gy, double gr, double reach, double *edge);
    static constexpr double kHaloLevels = 10.0;
    // A smooth region short of the expected radius by more than this share is looked beyond.
    static constexpr double kHaloShort = 0.97;
    // A smooth region whose circle lies more than this many pixels off the hole's was bitten by
    // something on the rim: where its circle is refused, the hole's is looked at.
    static constexpr double kBittenRegionOff = 5.0;
    // True when the steepest steps of kStepSectors sectors of angle (read about b's centre, from
    // kStepReach pixels inside the smaller of the two circles' reach to as far beyond the larger)
    // lie nearer the circle a than the circle b, by the median of their distances; true as well
    // where fewer than half the sectors can be read (the frame cuts them).
    static bool StepsNearer(IUnknown *image, double ax, double ay, double ar, double bx, double by, double br);
    static constexpr int32_t kStepSectors = 32;
    static constexpr double kStepReach = 8.0;
    // False when the glass circle is far darker than the ring just outside it (an empty bore).
    static bool LitGlass(IUnknown *image, double gx, double gy, double gr);
    // True when a core of the radius shows at the glass centre: its disc differs from the
    // cladding around it by at least kCoreContrast grey levels (and by five times the noise of
    // that difference), while that cladding is even (it differs from the cladding further out
    // by less than half as much). Glass has a core, an empty bore has none: a dark glass in a
    // bore of its own size, no epoxy ring in sight, is glass by its core.
    // A core is round and the cladding round it flat: its step to each of kCoreSectors sectors of
    // that cladding (but two side by side, where a defect beside the core may lie) lies within
    // kCoreRoundness of those steps' median (a dust cap's turned marks pass the disc as a stripe,
    // whose level goes on along it), and the profile of rings of kCoreProfileRing pixels from the
    // core's edge out through the cladding (each ring's median over the sectors) goes from the
    // core's level towards the cladding's without turning back by more than kCoreReversal of that
    // step (a cap's marks centred near the disc rise and fall again). Where the whole ring's mean
    // falls short of the contrast (a smear or a large pit over one side of it draws that mean
    // towards the core's level), the sectors' median step, that pair left out, is the core's
    // step when it is the larger and passes the same tests.
    // `leftOut`: the most sectors side by side that may be left out (two, then more where two
    // leave the steps apart).
    static bool CoreSeen(IUnknown *image, double gx, double gy, double gr, double coreRadius, int32_t leftOut = 2,
                         double contrast = kCoreContrast);
    static constexpr double kCoreContrast = 5.0;
    static constexpr int32_t kCoreSectors = 8;
    static constexpr double kCoreRoundness = 0.25, kCoreReversal = 0.5, kCoreProfileRing = 2.0;
    // A lit glass refused on the frame with a ramp taken out has its core read on the frame as
    // it is, kSmearSectors sectors side by side left out at most: a dark smear of 25 to 40 um over
    // one side of the glass is read as a ramp across the hole, and taking it out leaves the
    // cladding round the core 4 to 13 levels over it by side where 10 are drawn; the smear itself
    // takes three of the eight sectors where it crosses the core's ring.
    static constexpr int32_t kSmearSectors = 3;
    // And the core stands out of the glass's own texture: on each of three circles between the
    // core's edge and the glass's (a quarter, a half and three quarters of the way) kTextureDiscs
    // discs of the core's disc's size (an eighth of that way where smaller; none under
    // kTextureDiscLeast pixels), their means' spread read from neighbours' differences; the
    // middle of the three circles' spreads, carried to the core's disc, is at most 1 /
    // kCoreOverTexture of the core's step. A fiber's cladding is even glass under the sensor's
    // noise; a cap's grain makes a disc's mean wander from place to place by as much as a core.
    static constexpr int32_t kTextureDiscs = 16;
    static constexpr double kTextureDiscLeast = 2.0, kCoreOverTexture = 5.0;
    // True when a ring darker than what lies either side of it follows the glass circle (an
    // epoxy ring, or the bore's gap), or a brighter one (a halo along the rim, spilt over the
    // epoxy ring): in each of kBoreRingSectors sectors of angle the profile of rings of a pixel
    // from kBoreRingInside pixels inside the circle to kBoreRingReach of its radius has a ring at
    // least kBoreRingLevels below the brightest on either side of it (or that far over the
    // darkest on either side), in the median sector, the ring of one kind all round (the dips'
    // median or the rises' median: a cap's marks turned about a point off the circle dip on one
    // side of it and rise on the other), and at least
    // kBoreRingOverInside times the same depth read inside the glass (from kBoreRingInner of its
    // radius, over as many rings). A lit glass is a fiber's by its core or by such a ring: an
    // empty bore lit from behind is a bright disc whose profile only falls (or rises) into the
    // ferrule, and a dust cap's turned surface shows its rings inside the circle as outside it.
    // The profile begins kBoreRingInside inside the circle, or inside `expected` (the glass's
    // radius, pixels; 0: unknown) where that is smaller.
    static bool BoreRingSeen(IUnknown *image, double gx, double gy, double gr, double expected,
                             double levels = kBoreRingLevels);
    static constexpr double kBoreRingLevels = 15.0, kBoreRingInside = 10.0, kBoreRingReach = 1.15;
    static constexpr int32_t kBoreRingSectors = 16;
    // A lit glass refused by both bounds is taken where its ring reaches kPaleRingLevels and its
    // core kPaleCoreContrast (CoreSeen's other tests passed): each reading a little short of its
    // bound, both together (a pale multimode core beside a thin ring under a wide blur).
    // (Or where its ring reaches kPaleRingLevels and the wide window shows a fiber's profile
    // about its circle, WideFiberLike: a core too pale to be read at all.)
    static constexpr double kPaleRingLevels = 12.0, kPaleCoreContrast = 4.0;
    // True when the mean profile of the wide window about the circle (gx, gy) of the expected
    // glass's radius (pixels) is a fiber's (CMeasureEdgeBlur::WideShape, FiberLike); false where
    // it cannot be read.
    static bool WideFiberLike(IUnknown *image, double gx, double gy, double expected);
    static constexpr double kBoreRingInner = 0.55, kBoreRingOverInside = 2.0;
    // True when the glass's circle shows turned marks inside it, as a dust cap's surface does:
    // the median sector's deepest ring over the whole band from kMarksInsideFrom to
    // kMarksInsideTo of the radius at least 1 / kBoreRingOverInside of the ring at the edge
    // (BoreRingSeen's). BoreRingSeen reads the inside over as many rings as the edge's profile,
    // fewer than the marks' spacing can be: a cap whose marks lie wider apart shows no whole mark
    // there.
    static bool MarksInside(IUnknown *image, double gx, double gy, double gr, double expected);
    static constexpr double kMarksInsideFrom = 0.45, kMarksInsideTo = 0.9;
    // A glass below this share of that ring's mean grey is no glass.
    static constexpr double kDarkGlassRatio = 0.6;
    // The noise of the hole's pixels (standard deviation, grey levels), from their steps in a row.
    static double BoreNoise(IUnknown *image, double hx, double hy, double hr);
    // Above this noise the glass is searched on the smoothed image first.
    static constexpr double kNoisyBore = 4.5;
    // A copy of the image without the plane that fits the hole's pixels, when that plane rises
    // by more than kRampLevels across the hole; null otherwise.
    static inspect::ImagePtr WithoutRamp(IUnknown *image, double hx, double hy, double hr);
    static constexpr double kRampLevels = 16.0;

private:
    double m_coreRadius = 0.0;
};

class FERRULIX_EXPORT CJewelFindGlass : public CFindGlass
{
public:
    CJewelFindGlass(IUnknown *image, double hx, double hy, double hr, double expected, double spread,
                    IDisplay *display);
};
