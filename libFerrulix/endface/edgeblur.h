// The blur of an end-face image, read at the glass's edge: the spread (Gaussian sigma, pixels)
// that the image's optics, defocus and pre-filter give every detail, so that a particle can be
// measured for what it is and not for its blurred skirt.
#pragma once

#include "endface/locationtools.h"

#include "ferrulix_export.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The two steps' coarse grid of the edge fit over a profile's distances, and the last pass of
// the radial profile over a ring's pixels (edgeblur.cpp).
struct SEdgeStepGrid;
struct SEdgeRingPass;

// The least residual sum of squares of the n values p against any sequence that first rises and
// then falls, or first falls and then rises (either part may be empty): no model of that shape
// fits them better. 0 for fewer than three values, NaN when one of them is NaN.
FERRULIX_EXPORT double UnimodalResidual(const double *p, size_t n);

// The centre read again: readings 0 to k made about the centres given in `about`, one each, the
// last of them moving the centre to (x, y). Where (x, y) lies within `within` of a centre already
// read about (the latest such, j), reading again from it goes round readings j to k once more,
// and reading again up to `reads` times (the readings after the first, k or more) ends on
// reading j + (reads - j) % (k + 1 - j): its index. -1 where (x, y) comes back to none of them.
FERRULIX_EXPORT int32_t ReadingComeBackTo(const std::vector<std::pair<double, double>> &about, double x, double y,
                                          int32_t reads, double within);

// erfc(x) as the blurred steps work it out (from a table, within 1e-9 of std::erfc): 2 below
// -6, 0 above 6, NaN for NaN.
FERRULIX_EXPORT double StepErfc(double x);

// out[i] += share * (0.5 * StepErfc(-(d[i] - at) / scale)) over the n points, as the spread
// bore's second step adds each offset's steps: four points at a time (AVX2 where the processor
// has it), the same values as point by point.
FERRULIX_EXPORT void AddTabulatedSteps(const double *d, size_t n, double at, double scale, double share, double *out);

// A table read at a stride, entry i * stride + q for the i-th point at shift q, laid out by
// phase (entry j at phase j % stride, place j / stride): the points of one shift lie one after
// another, at At(q), the same values.
class FERRULIX_EXPORT CPhasedTable
{
public:
    CPhasedTable(const std::vector<double> &table, int32_t stride);
    // (nullptr for an empty table)
    const double *At(int32_t q) const
    {
        return m_values.empty() ? nullptr
                                : m_values.data() + size_t(q % m_stride) * m_places + size_t(q / m_stride);
    }

private:
    int32_t m_stride;
    size_t m_places;
    std::vector<double> m_values;
};

// A bore's step spread over rings round the rim, at the edges -10 + 2 k (k < edges): row k of
// out (edges rows of n) the sum, over the shares in their order, of share * the step at
// -10 + 2 k + offset, fill(place, row) giving the n steps at the place given. The offsets are on
// half pixels; a place that two edges meet is filled once.
FERRULIX_EXPORT void SpreadRingSteps(int32_t edges, size_t n, const std::vector<std::pair<double, double>> &shares,
                                     const std::function<void(double, double *)> &fill, double *out);

// The bore's step spread round the rim as the wide window's fits work it out over the distances
// d (the lens disc's kernel where `disc`, else the Gaussian's), at each (edge, spread) in turn:
// n values a pair, one after another. `kept`: with the sums kept by their distance from the
// edge, else each offset's steps summed in the shares' order (the two give the same values).
// Empty for no shares.
FERRULIX_EXPORT std::vector<double> SpreadBoreSteps(const std::vector<double> &d,
                                                    const std::vector<std::pair<double, double>> &shares, bool disc,
                                                    const std::vector<std::pair<double, double>> &edges, bool kept);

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
    //
    // `wideUnseen` false: a caller that reads the edge again elsewhere when it is not seen here
    // takes nothing of this one then, so the wide window is not read (m_spread stays 0).
    CMeasureEdgeBlur(IImageVPA *image, double gx, double gy, double gr, bool wideUnseen = true);

private:
    // (a reading of nothing yet: the state a reading starts from)
    CMeasureEdgeBlur() = default;

public:
    static constexpr double kMinimumStep = 10.0;
    static constexpr double kMaximumShift = 8.0;
    // A reading that sees no edge, or whose circle leaves a sector out, is read again about the
    // centre of its sectors' own steepest falls where that lies more than this many pixels off
    // its centre; that reading stands where its circle holds every sector and (where the first
    // saw the edge) it lies as far off the first.
    static constexpr double kRecentreFrom = 1.0;
    // How far the bore's edge may lie further out in one sector than in the mean profile (the
    // fiber off centre in its bore), pixels.
    static constexpr double kBoreSlack = 5.0;
    // The narrowest ring the bore's edge leaves beside the glass's in one sector, pixels.
    static constexpr double kThinnestRing = 0.25;
    // Beside an off-centre bore the spread bore's sectors share the mean profile's levels, whose
    // ring lies far deeper than the epoxy where it is thinner than the blur on one side: on the
    // wide side, where the ring is resolved, the glass's step is then read pixels out into it.
    // Those sectors (their least grey between the steps within kOwnRingDark levels of the
    // quartile of all sectors' least greys, and kOwnRingDepth or more under the glass's level)
    // are read again with levels of their own; a circle through those edges is the glass's where
    // they moved its step in and the bore's out, and the kernel is read as a Gaussian.
    static constexpr double kOwnRingDark = 3.0, kOwnRingDepth = 15.0;
    // A centre moved further than this (pixels) is read again from where it was found, up to
    // kReadsAgain times.
    static constexpr double kReadAgain = 0.5;
    static constexpr int32_t kReadsAgain = 3;
    // Beside an off-centre bore under a wide blur the centre can swing between two places about
    // a pixel apart, each reading taking it back near the centre read before the last: a centre
    // that comes back within this of one already read about (well inside kReadAgain, so that a
    // centre moving on past one read before is not taken for it) is that one, and the reading the
    // loop would end on going round them again (ReadingComeBackTo) stands without reading them
    // again.
    static constexpr double kReadBack = 0.5 * kReadAgain;
    // From this spread on, or when no spread was read, the blur is read again over a window wide
    // enough for a face far out of focus: m_spread.
    static constexpr double kWideFrom = 2.0;
    // The two steps that leave more than this share of the profile's variance unexplained are
    // tried against the steps with a halo along the rim (and a ring on the ferrule).
    static constexpr double kPlainShare = 0.01;
    double m_sigma = 0.0;
    // The blur's spread, pixels: the standard deviation along one axis of its kernel, a Gaussian
    // or the disc of a defocused lens, whichever fits the edge better, read from 60 pixels inside
    // the edge to 60 outside, when two steps explain all but kPlainShare of it; else m_sigma (0
    // when no spread was read).
    // What a defect of a given size keeps of its contrast under the blur follows from it.
    double m_spread = 0.0;
    // True when m_spread is that of the disc kernel (the wide window's fit chose it).
    bool m_disc = false;
    // True when m_spread was read over the wide window (its two steps explain the profile there).
    bool m_wide = false;
    // Whether a Gaussian spread read over the wide window beyond `limit` pixels may lie within
    // it: the fit's epoxy ring is under two spreads wide, the narrow window's blur (m_sigma, its
    // two steps refined by Levenberg-Marquardt) reads kNarrowBelow under `limit` or more, and
    // the wide window's two steps with the spread held at `limit` leave no more than
    // kWithinNoise times the noise's variance a ring (the residual of the fit that stands over
    // its points less five) over that fit's residual. Where the ring is about two spreads wide
    // or less the two steps' blurs overlap and the residual is flat along the spread traded for
    // the ring's width: the wide window's refinement (halving single moves) then ends where its
    // grid's start lies, 0.3 to 0.5 px over the drawn blur on some faces, and less residual is
    // left at `limit`. False for a spread within `limit`, a disc's, one not read over the wide
    // window, or one over a third of kNarrowInside (the narrow window's reach inside the edge:
    // its steps then run beyond it).
    bool FitsWithin(double limit) const;
    static constexpr double kNarrowInside = 15.0;
    static constexpr double kWithinNoise = 1.0;
    // (Out of the valley the two windows read one blur within 0.03 px on the median face: a
    // narrow reading nearer the limit than this is the limit's own, and a face read over the
    // limit there ends at its edge as any.)
    static constexpr double kNarrowBelow = 0.05;
    // The glass's edge found by the fit, pixels from the centre.
    double m_edge = 0.0;
    double m_x = 0.0, m_y = 0.0;
    // True once the edge was seen: (m_x, m_y) is the circle through the sectors' edges.
    bool m_seen = false;
    // Of the 24 sectors, those whose edge the last reading that came to its sectors found within
    // their shifts, and those left of them once the furthest off the circle were left out (the
    // circle's second pass and the oval take kCircleSectors, two thirds of them); 0 where no
    // reading came to them.
    int32_t m_sectorsSeen = 0, m_sectorsKept = 0;
    static constexpr int32_t kSectors = 24, kCircleSectors = 16;
    // The edge out of round (a cladding slightly elliptic): the second harmonic of its radius
    // with the angle about the centre (pixels more than the circle's, times the cosine and the
    // sine of twice the angle from the frame's x axis, y downward), from the sectors' edges the
    // circle kept; 0 when it is under kLeastOval (the circle holds the edge well enough) or over
    // kMostOval (no cladding is that far out of round: a defect on the rim).
    double m_ovalCos = 0.0, m_ovalSin = 0.0;
    static constexpr double kLeastOval = 0.75, kMostOval = 6.0;
    // The least oval read when the edge is read with a halo's band along the rim (the two steps
    // alone explained too little): the halo's flank, tens of levels a pixel, crossed by rings
    // about a circle by a fraction of a pixel, leaves bands of several levels round the rim that
    // the scratch search reads as light chords.
    static constexpr double kLeastHaloOval = 0.2;
    // The blur the edge itself shows (pixels): m_sigma less the oval's smear where the circle held
    // every sector and read an edge out of round. The mean profile about a circle crosses an oval
    // rim at the second harmonic's radius, its edge spread round the rim with a variance of half
    // the harmonic's square (axes of 0.96 read 2.5 px and more by it, a blur of 0.7 px read 2.5):
    // a sharp oval edge is no wide blur.
    double EdgeBlurBesideOval() const
    {
        const double oval = m_ovalCos * m_ovalCos + m_ovalSin * m_ovalSin;
        if (!(m_sectorsKept == kSectors && oval > 0.0))
            return m_sigma;
        return std::sqrt(std::max(0.0, m_sigma * m_sigma - 0.5 * oval));
    }

    // A fiber off centre in its bore: the ring between the glass's step and the bore's is wider
    // on one side, and the mean profile about the glass's centre shows the bore's step spread
    // over the ring's change round the rim. Where the sectors' rings differ by more than
    // kRingSpread (their standard deviation, pixels) the spread is read again from the glass's
    // step and that spread-out bore step together (one step of one spread, the blur's, in every
    // sector): one spread for both steps read the ring's change as blur, up to twice the blur.
    // A first reading that took the rim model (the spread step left more than kPlainShare
    // unexplained, and the bands took it) is read with the two steps alone as well, and then so
    // where their sectors' rings differ by more than this: that reading is kept where it explains
    // all but kPlainShare of the profile under a blur of less than kWideFrom (where its circle
    // moved more than kReadAgain off the centre it was read about, judged by a reading about its
    // own centre with its own rings that comes back to within kReadAgain).
    static constexpr double kRingSpread = 0.5;
    // The rim model's edge read no further in than this inside the bore's step of the two steps'
    // reading (pixels): the bore's step taken for the glass's (below).
    static constexpr double kBoreStepTaken = 0.5;
    // Under a blur of kWideFrom and more the first reading's sectors (both steps of the mean
    // profile's ring moved together) see less of that change than it is: the circle through
    // their edges lies between the glass's and the bore's (a fiber 2 um off centre in its bore
    // under 2.7 px read its rings 0.46 px and its centre 2.5 px off). From this spread of their
    // rings on the glass's centre is read as above, the wide window as the first reading gives
    // it. (Centred fibers under 2 to 3.3 px read up to 0.35, one with a chip on its rim 0.38:
    // read again, their centres came nearer the drawn one, not further off.)
    static constexpr double kWideRingSpread = 0.35;
    // The edge read once more with the rings the spread bore's reading saw (below) reads the blur
    // narrower, but where its own sectors see less than kSpreadSwingKept of the rings' harmonic
    // round the rim that they were given, its circle has moved towards the bore with them (a
    // fiber 1.8 um off centre under the lens's disc of 2 px: given a harmonic of 3.57 px, it saw
    // 1.62 and its centre lay 1.28 px off where the reading before lay 0.06 px off): the centre
    // is the reading before's there, the blur this one's.
    static constexpr double kSpreadSwingKept = 0.7;
    // Where that reading, under kWideFrom and more, keeps its circle more than kSpreadMovedFar
    // off the centre of the reading before, about which it read its mean profile, its oval is
    // the reading before's: the glass's step and the ring's change round the rim trade along
    // the bore's side under a blur wider than the ring, and a circle moved that far reads that
    // trade's second harmonic as an oval the rim does not have (beside a bore 0.6 um off under
    // the lens's disc of 2.86 px: the circle moved 1.8 px, an oval of 1.3 px read on a round
    // rim, a pit by the rim levelled along it to 4.5 um for 5.8).
    static constexpr double kSpreadMovedFar = 1.0;
    // That last reading is kept under kWideFrom too where its own sectors saw the rings' harmonic
    // grow by kSpreadSwingGrown or more over the harmonic they were given: the rings it was given
    // fell well short of the change, the centre read with them lay towards the bore, and the
    // blur was that change read as blur (a Gaussian of 1.58 px beside a bore 1.7 um off, the
    // harmonic given 1.95 px, seen 2.99 for 3.36 drawn: the centre 0.34 px off where the reading
    // before lay 0.85 px towards the bore, the blur 1.54 px for 2.05). Where the harmonic grows
    // less the readings have come to their circle, and the narrower blur under kWideFrom is the
    // ring's change traded for blur: their centres lay up to 1.1 px further off (fibers about 1
    // um off centre under the lens's disc of 2.1 to 2.5 px, the harmonic grown by 1.13 at most).
    static constexpr double kSpreadSwingGrown = 1.25;
    // Under a Gaussian the particles beside an off-centre bore are sized with the wide window's
    // spread where the reading with the bore's step spread over the rings reads more than this
    // over it (pixels).
    static constexpr double kSpreadOverWide = 0.3;
    // Under kWideRingSpread a fiber off centre in its bore still shows its rings' change round
    // the rim as their first harmonic (the ring wider on the bore's side, narrower opposite),
    // where a centred fiber's rings differ by noise alone: from kBoreSwing (the harmonic's
    // amplitude, pixels) where it holds kBoreSwingShare of the rings' variance or more, the
    // glass's centre is read as above too. (Centred fibers under 2 to 3.3 px: where the harmonic
    // held a third or more its amplitude was 0.14 at most, where it reached 0.15 it held 0.32 at
    // most; fibers 0.5 to 1.8 um off centre read mostly 0.2 to 0.47 and over half, their centres
    // read pixels towards the bore.)
    static constexpr double kBoreSwing = 0.15, kBoreSwingShare = 1.0 / 3.0;
    // Under kWideRingSpread with no such harmonic, under kWideFrom and more, the sectors are read
    // again with the mean profile's levels (the ring's depth held) and their rings' harmonic
    // taken from kScaledSwing where it holds kScaledSwingShare of their variance. (1,929 centred
    // fibers under 2 to 3 px read so: where the harmonic held a third or more its amplitude was
    // 0.13 at most, where it reached 0.15 it held 0.24 at most, the largest 0.44 holding 0.08;
    // the 12 fibers 0.5 to 1.35 um off centre read so 0.6 to 1.3 holding 0.79 to 0.97.)
    static constexpr double kScaledSwing = 0.4, kScaledSwingShare = 0.6;
    // How far each sector's steps are moved along the radius from the mean profile's, pixels; and
    // the reach of a reading again under kWideFrom and more where the first gave no circle (a glass
    // found 4 to 10 px off its centre beside an off-centre bore, the mean profile's edge smeared
    // over the offset round the rim): its circle is taken up to kWideReach off the given centre.
    static constexpr double kReach = 6.0, kWideReach = 10.0;

    // The mean radial profile of the wide window (60 pixels inside the circle's edge to 60
    // outside, as m_spread reads it) about a circle of a glass not taken for one: what tells a
    // fiber far out of focus from an empty bore or a cap before its edge is read.
    struct SWideShape {
        // how far its darkest ring between its two ends (the means of its first and its last 15
        // pixels) lies below the lower of them, grey levels: a fiber's epoxy ring between the
        // glass and the ferrule, which even a blur of many pixels leaves below both; an empty
        // bore has none, nor a frame whose light only falls off towards its corners
        double dip = 0.0;
        // how far apart those two ends lie, grey levels
        double step = 0.0;
        // the share of the profile's variance that no sequence rising then falling (or falling
        // then rising) explains: what two blurred steps leave at the least (UnimodalResidual)
        double unexplained = 0.0;
        // A fiber far out of focus keeps its epoxy ring below both sides by kLeastRingShare of
        // their step at least, and two blurred steps explain its profile (the wide read's own
        // bound is kPlainShare; one read about the circle as found before the edge moves it is
        // given kMostUnexplained).
        bool FiberLike() const { return dip >= kLeastRingShare * step && unexplained <= kMostUnexplained; }
    };
    static constexpr double kLeastRingShare = 0.04;
    static constexpr double kMostUnexplained = 0.05;
    // False for a circle of 70 pixels or less, or a profile without variance.
    static bool WideShape(IImageVPA *image, double gx, double gy, double gr, SWideShape *shape);

private:
    void Measure(IImageVPA *image, double gx, double gy, double gr);
    // The profile m_spread was read from over the wide window (the bore's step spread over
    // `rings` where it was), the residual sum of squares of the fit that gave it, and that fit's
    // ring (its two edges' distance, pixels; 0 where the reading does not give it).
    struct SWideRead {
        std::vector<double> d, p, rings;
        double residual = 0.0, ring = 0.0;
    };
    SWideRead m_read;
    // Each kept sector's ring width less their mean (pixels) from the last reading; empty when the
    // ring was not read in sectors.
    std::vector<double> m_rings;
    // The first harmonic of those rings with the sector's angle: its amplitude (pixels) and the
    // share of the rings' variance it holds (0 when they were not read).
    double m_ringSwing = 0.0, m_ringSwingShare = 0.0;
    // The mean profile is read with the bore's step spread over m_rings.
    bool m_spreadRing = false;
    // The last reading's sectors are read again with the mean profile's levels, scaled and
    // offset (FitScaledLevels), for their rings alone.
    bool m_scaledRing = false;
    // What the last reading without the rim model or the spread bore read its sectors with: its
    // centre, each sector's mean profile, and the steps and levels of the mean profile.
    struct SLastSectors {
        bool valid = false;
        double gx = 0.0, gy = 0.0, sigma = 0.0, e1 = 0.0, e2 = 0.0, levels[3] = {};
        std::vector<double> means;
    };
    SLastSectors m_last;
    // The edge is read with the two steps alone, never with the rim model's bands.
    bool m_plainOnly = false;
    // The last reading took the rim model (a halo along the rim); the two steps alone fitted its
    // mean profile (to the share FitEdge takes).
    bool m_haloed = false, m_plainFit = false;
    // The share of the mean profile's variance the last reading's steps left unexplained (1 for
    // the rim model's).
    double m_share = 1.0;
    // The last reading's bore step (the second of its two steps), pixels from the centre; 0 for
    // the rim model's.
    double m_boreEdge = 0.0;
    // The sectors' shifts of the reading (kReach or kWideReach), and whether its sectors gave the
    // circle (the centre moved to it).
    double m_reach = kReach;
    bool m_circled = false;
    // The steps of the plain fit's coarse grid over the distances of the readings' mean profiles
    // (the same distances in most readings of one face), made at the first.
    std::shared_ptr<SEdgeStepGrid> m_stepGrid;
    // The last pass over the ring's pixels of the readings' sector profiles (the image given to
    // the constructor, whose pixels stay as they are while it reads).
    std::shared_ptr<SEdgeRingPass> m_ringPass;
    // The circle of the last reading whose resolved sectors were read with levels of their own
    // (kOwnRingDark), and the centre that reading gave with the shared levels (m_ownFromX, Y):
    // the glass's centre where the constructor ends there under a Gaussian.
    bool m_ownValid = false;
    double m_ownX = 0.0, m_ownY = 0.0, m_ownFromX = 0.0, m_ownFromY = 0.0;
};
