// Straight scratches on the glass face of an end-face image.
//
// A scratch is a thin bright ridge (or dark valley) in a smoothed spline model of the image.
// Each run (bright, then dark) thresholds the ridge strength inside the cladding disc, minus the
// clutter mask, into candidate pixels, then looks for the best straight line through them by
// random trials scored by line-segment voting, takes the scratch's pixels out and searches
// again, until no line scores enough or the maximum count is reached. Parallel duplicates are
// suppressed, weak ones (too little density along the line) dropped, and each scratch's width
// measured across it in the image as delivered. The trials draw from a generator seeded with
// 1 at construction: the same image and settings give the same scratches.
#pragma once

#include "runtime/adapt.h"
#include "defects/defectptrs.h"
#include "endface/display.h"
#include "binary/random.h"
#include "ferrulix_export.h"
#include "defects/linevoting.h"
#include "runtime/vectorfast.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class ISplineImage;

// One scratch in image pixels.
struct FERRULIX_EXPORT SScratch
{
    SScratch() { Reset(); }
    SScratch(const SScratch &other) = default;
    SScratch &operator=(const SScratch &other) = default;

    int32_t Reset();
    int32_t Create(double ax1, double ay1, double ax2, double ay2, bool isDark, double q, double d);
    int32_t get_Width(double *w) const
    {
        *w = width;
        return 0;
    }
    // True when pixel (x, y) lies in the scratch's band: its half width (at least 2 pixels) and 2
    // more on either side of its line, its ends lengthened as much.
    bool Covers(int32_t x, int32_t y) const;

    double x1, y1, x2, y2;
    bool dark;
    // A duplicate of a stronger parallel scratch.
    bool parallel;
    double quality;
    double density;
    // The candidate pixels that voted for the line.
    CVectorFast<tagPOINT, 256> points;
    double width;
    // The width at half contrast the records take, pixels (0: not read; the records then take
    // `width`): the stretches' median as `width`, but the mean of the two middle ones of an even
    // count, where `width` keeps the upper of them for the searches' tests and bands.
    double recordWidth;
    // The full width at kSkirtShare of its contrast, pixels (0: not read). Under a lens's disc
    // the width at half contrast hardly moves with a thin scratch's own width; the skirt does.
    double skirtWidth;
    static constexpr double kSkirtShare = 0.2;
    // The full width at half contrast of the stretches' profiles taken together, each laid on its
    // own middle, pixels (0: not read). A faint scratch's stretches of 8 points are each as noisy
    // as its contrast is low: the highest sample of each reads its top high and its width narrow,
    // and the median of a few such widths scatters.
    double laidWidth;
    // Found by the faint search (AddFaintScratches), at half the particle contrast: its record
    // takes laidWidth where it was read.
    bool faint;
    // A scratch bent into an arc: the centre and radius of its circle (pixels; radius 0 for a
    // straight one) and the angles of its ends about that centre (radians, bendFrom below
    // bendTo); (x1, y1) and (x2, y2) are its ends.
    double bendX, bendY, bendRadius, bendFrom, bendTo;
    // A wide band taken from its particle blob by its width read on the image at half contrast,
    // where the blob's own mean width (its outline, the blurred skirt with it) made it too short.
    bool halfContrastBand;
    // The point of its middle line at fraction f (0 to 1) from its first end to its second.
    void PointAt(double f, double *x, double *y) const;
    // Its length along its middle line, pixels.
    double Length() const;
};

// The set pixels of a bitmap, read once from its bits: in row order (rows, then columns) and
// in column order (columns, then rows). The scratch trials vote with the few candidate pixels
// near each chord and look for the nearest candidate without walking the bitmap.
class FERRULIX_EXPORT CCandidatePixels
{
public:
    explicit CCandidatePixels(IBitmap *bitmap);

    // The set pixel met first by a search in square rings around (x0, y0): the start pixel,
    // then ring 1, 2, ..., each down its right column, leftwards along its bottom row, up its
    // left column and rightwards along its top row. False and (x0, y0) when no pixel is set.
    bool Nearest(int32_t x0, int32_t y0, int32_t *x, int32_t *y) const;
    // The same, the first of a row's pixels at or right of a column found by
    // firstFrom(row, first, end, column) (a pointer within first .. end, the row's pixels; the
    // column may lie outside the frame) instead of a binary search.
    template <class FirstFrom>
    bool NearestBy(int32_t x0, int32_t y0, int32_t *x, int32_t *y, FirstFrom firstFrom) const;

    const std::vector<tagPOINT> &ByRow() const { return m_byRow; }
    // (sorted on first use: the nearest pixel's search reads the rows alone)
    const std::vector<tagPOINT> &ByColumn() const;

private:
    std::vector<tagPOINT> m_byRow;
    mutable std::vector<tagPOINT> m_byColumn;
    mutable bool m_byColumnMade = false;
    // where each row's pixels begin in m_byRow, and the list's size after the last row
    std::vector<size_t> m_rowStart;
};

template <class FirstFrom>
bool CCandidatePixels::NearestBy(int32_t x0, int32_t y0, int32_t *x, int32_t *y, FirstFrom firstFrom) const
{
    *x = x0;
    *y = y0;
    if (m_byRow.empty())
        return false;
    // Each pixel's place in the search: its ring, the side of the ring, the step along that side.
    // The rows are read outwards from the start's; once the rows left lie further from it than
    // the best pixel's ring, every pixel in them comes later in the search. Each pixel's place is
    // its own, so the order the rows are read in does not matter.
    const int64_t top = m_byRow.front().y, bottom = m_byRow.back().y;
    bool found = false;
    int64_t bestRing = 0, bestStep = 0;
    int bestSide = 0;
    const int64_t first = std::max<int64_t>({int64_t(0), top - y0, int64_t(y0) - bottom});
    const int64_t last = std::max(int64_t(y0) - top, bottom - int64_t(y0));
    for (int64_t k = first; k <= last && !(found && k > bestRing); ++k) {
        for (int half = 0; half < (k == 0 ? 1 : 2); ++half) {
            const int64_t row = half ? int64_t(y0) + k : int64_t(y0) - k;
            if (row < top || row > bottom)
                continue;
            const tagPOINT *p = m_byRow.data() + m_rowStart[size_t(row)];
            const tagPOINT *const end = m_byRow.data() + m_rowStart[size_t(row) + 1];
            if (p == end)
                continue;
            // Only the row's pixels within `reach` columns of the start can come first: beyond
            // the best pixel's ring once one is found, and before that beyond this row's least
            // ring (k, or the column distance of the row's nearest pixel where that is more).
            // The pixels of a row lie left to right.
            int64_t reach = bestRing;
            if (!found) {
                const tagPOINT *q = firstFrom(row, p, end, int64_t(x0));
                int64_t nearest = INT64_MAX;
                if (q != end)
                    nearest = int64_t(q->x) - x0;
                if (q != p)
                    nearest = std::min(nearest, int64_t(x0) - int64_t((q - 1)->x));
                reach = std::max(k, nearest);
            }
            p = firstFrom(row, p, end, int64_t(x0) - reach);
            for (; p != end && int64_t(p->x) <= int64_t(x0) + reach; ++p) {
                const int64_t dx = int64_t(p->x) - x0, dy = int64_t(p->y) - y0;
                const int64_t ring = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
                if (found && ring > bestRing)
                    continue;
                int side = 0;
                int64_t step = 0;
                if (ring == 0) {
                    side = -1;
                } else if (dx == ring) {
                    step = dy;
                } else if (dy == ring) {
                    side = 1;
                    step = -dx;
                } else if (dx == -ring) {
                    side = 2;
                    step = -dy;
                } else {
                    side = 3;
                    step = dx;
                }
                if (!found || ring < bestRing || side < bestSide || (side == bestSide && step < bestStep)) {
                    found = true;
                    bestRing = ring;
                    bestSide = side;
                    bestStep = step;
                    *x = p->x;
                    *y = p->y;
                }
            }
        }
    }
    return found;
}

// The points (xs, ys) within tolerance of the line through (x0, y0) along the unit (ux, uy),
// each point's distance as |(x - x0) uy - (y - y0) ux|: how many, and the sum of their weights.
// Four points at a time at the processor's vector level, each lane the same steps as one point
// alone (the faint scratches' line search tries every pair of pieces against every piece).
FERRULIX_EXPORT void PointsNearLine(const double *xs, const double *ys, const int64_t *weights, size_t n, double x0,
                                    double y0, double ux, double uy, double tolerance, size_t *count, int64_t *weight);

class FERRULIX_EXPORT CFindScratches : public CDisplay
{
public:
    CFindScratches(IUnknown *image, double gx, double gy, double claddingRadius, double coreDiameterUM,
                   double umPerPixel, double smoothing, double thresholdingParameter, double edgeTimeConstant,
                   double importanceThreshold, double organizationalAgreement, double densityWindow,
                   double requiredDensity, double angularAgreement, bool topScratchLevel, bool brightSearch,
                   bool darkSearch, int32_t maximumScratches, IBitmap *clutterMask, IDisplay *display);

    int32_t PrepareScratches(ISplineImage *spline, IBitmap *searchRegion, IBitmap *clutter,
                             double thresholdingParameter, bool dark, IImageVPA **strength, double *threshold,
                             IBitmap **candidates, IImageVPA **orientation, IBitmap *lineEdges = nullptr);
    // 0 and the scratch when one was found; 1 when none.
    int32_t GetScratch(IBitmap *candidates, IImageVPA *orientation, IImageVPA *strength, IImageVPA *image, bool dark,
                       double gx, double gy, double claddingRadius, double edgeTimeConstant,
                       double importanceThreshold, double organizationalAgreement, double densityWindow,
                       double angularAgreement, bool topScratchLevel, double threshold, SScratch *scratch);
    static int32_t AutoThresholdScratches(IHistogram *histogram, double thresholdingParameter, double *threshold);
    static int32_t RemoveScratchFromBitmap(IBitmap *bitmap, SScratch *scratch);
    static int32_t MarkParallelScratches(CVectorFast<SScratch, 256> &list, double cx, double cy);
    // 0 when the two are parallel duplicates: directions within 6 degrees and lines at nearly
    // the same signed distance from the centre (on the same side of it).
    static int32_t Parallel(SScratch *a, SScratch *b, double cx, double cy);
    // 0 when the image's pixel type has a width measure (8 or 16 bits), 1 otherwise (width 0).
    int32_t GetWidth(IImageVPA *image, SScratch *scratch);
    // Scratches wider than the ridge search follows, from the particles of their polarity: each
    // long straight blob at least kWideScratchWidth pixels wide that no scratch found so far
    // covers becomes a scratch along its principal axis, its width measured on the image as
    // delivered, while the list holds fewer than the maximum. A blob is long by its mean width
    // less what the image's blur of `blur` pixels (Gaussian sigma) adds to it, a sigma on either
    // side; a blob spreading along its axis under kWideLeastElongation times as far as across it
    // is round, however long by that width, and no band. `widthBlur` and `widthLens` are the
    // blur of `image` as the scratches' records take it off the widths read there
    // (RecordedScratchWidth): a short band that falls under five widths at half contrast across
    // its axis is read along its arc against five of those widths. A blob refused by its width
    // beside the core is judged again as WidthBesideCore says.
    // 0, or 0x80004005.
    int32_t AddWideScratches(IBitmap *particles, IUnknown *image, bool dark, double requiredDensity,
                             int32_t maximumScratches, double blur = 0.0, double widthBlur = 0.0,
                             double widthLens = 0.0);
    // The frame the searches read widths on with the core at the cladding's level, made when
    // first asked for (null where there is none), and that frame's blur (Gaussian sigma, pixels).
    void SetCoreLevelled(std::function<IImageVPA *()> frame, double blur);
    // A width read on `image` whose test `holds` fails, read again on the core-levelled frame
    // where the scratch's profile reaches the core's step (three of its widths out, at least 12
    // pixels and at most 48, and the core's edge blurred over 2.5 times the blur): the core's
    // step on one side is no background of the cladding. True, and the scratch takes that width
    // and skirt, when the test holds there; false where no such frame is set or the scratch lies
    // clear of the core (the frame then not made).
    bool WidthBesideCore(IImageVPA *image, SScratch *scratch, const std::function<bool(const SScratch &)> &holds);
    // The least mean width, pixels, of a blob taken for a wide scratch: wider than the band of 5
    // pixels the line trials vote in.
    static constexpr double kWideScratchWidth = 5.0;
    // the least ratio of a wide blob's spread along its principal axis to its spread across it
    static constexpr double kWideLeastElongation = 2.0;
    // A blob bent too much for the line trials is a scratch along its arc (the circle fitted to
    // its pixels) when it is long (five times its mean width along the arc), thin across the arc
    // (its spread no more than that of a band half again as wide as its mean width), at least
    // kBentScratchWidth pixels wide and its radius over one and a half times that width; its
    // width is read across the arc (a blob along which the image shows no profile is none). A
    // blob that passes for a straight band, or that straight scratches found already (its
    // chords) cover, is read along its arc when the arc bows off its chord by kChordLeastSagitta
    // or more and holds the blob closer than its principal axis does (in the chords' place). An
    // arc bent through more than kBentMostTurn radians is read from the largest gap between its
    // pixels' angles round the circle (its centroid lies near the circle's centre), up to a
    // closed ring (the whole circle).
    static constexpr double kBentScratchWidth = 3.0;
    static constexpr double kBentMostTurn = 4.2;
    // The least median contrast, grey levels, of a bent scratch's middle line against the image
    // a width and 3 pixels beside it (8-bit images): a blob bent along no line of the image is
    // no scratch.
    static constexpr double kBentLeastContrast = 5.0;
    // The least sagitta, pixels, of the arc a blob is bent along for the scratch to be read along
    // the arc rather than a straight line: a chord's band holds 2 pixels either side.
    static constexpr double kChordLeastSagitta = 2.0;
    // The scratch along a blob's arc (mx, my its centroid), as above; false when it is none.
    // leastWidths: the least length in mean widths of the blob (a blob that found scratches
    // cover has its length tested against the width read on the image instead: 0); leastWidth
    // its least mean width; meanWidth, when given, is set to that mean width wherever a circle
    // was fitted (0 where none was).
    static bool BentScratch(const std::vector<tagPOINT> &blob, double mx, double my, bool dark,
                            double requiredDensity, SScratch *scratch, double leastWidths = 4.0,
                            double leastWidth = kBentScratchWidth, double *meanWidth = nullptr);
    // Scratches too faint for the ridge search, from the pieces the particle search finds of
    // them (`particles`, found at half the particle contrast: the scratch is about as strong as
    // the particle contrast, and it shows as pieces along its line, or as a blob that holds
    // together over a stretch). A piece is the part of a blob in one tile of 8 x 8 pixels inside
    // the cladding, clear of its rim (kFaintRimUM) and of the scratches found so far. The line
    // through two pieces' centres that the most centres lie on (within 3 pixels) is a scratch
    // when at least kFaintPieces pieces lie on it, no scratch found so far runs along it, and the
    // pre-filtered image `flat` along it differs from beside it (5 to 8 micrometres off, at
    // least 8 pixels), in their polarity, by at least three quarters of
    // `contrast` (the median along the stretch of the span whose 8-pixel means hold half of it,
    // at least kFaintSpanUM long) and by half of it over 70 % of that stretch: random specks in
    // a row do not. The line is the principal axis of the pieces' pixels. The scratch is that
    // stretch unless it lies within a found scratch's band (ShouldersOfFound: its pieces are
    // then that scratch's, and dropped), its width measured on `image`. A line along a found
    // scratch is that scratch's, and its pieces are dropped, unless it goes on from the found
    // one's end (a blob that broke held only a part of the mark): a stretch that holds, beyond a
    // gap that shows the mark, then joins it, the two one straight scratch marked `faint`; one more than kFaintMostContrast times the particle
    // contrast and at least kWideScratchWidth wide is none (a streak the particle search found
    // whole); one under kFaintLeastWidths of its widths (beside the core as WidthBesideCore
    // reads it) is none either, and its pieces are then no line's. The search goes on while the list holds
    // fewer than the maximum and stops at the first other line that is no scratch. Before the lines, each blob of `particles` of at least
    // 5 kWideScratchWidth^2 pixels wholly clear of the rim that no found scratch covers is read
    // along its arc as BentScratch reads a blob (or the ring within it that holds what it
    // encloses; a blob that holds the glass's centre read about that centre, its ring from the
    // core's radius out), with at least kFaintArcDensity of its length held, when the arc bows off its
    // chord by kChordLeastSagitta or more, is five widths long (beside the core as
    // WidthBesideCore reads it) and differs from the image a
    // width and 3 pixels to either side (ArcContrast, the larger on `flat` and on `image`) by
    // three quarters of `contrast`; its pieces are then no line's. A blob that found scratches
    // cover is read so too, and held closer by its arc than by its axis (BowedOffChord) takes
    // their place (kArcLonger). The pieces used are cleared from `particles`.
    // 0, or 0x80004005.
    int32_t AddFaintScratches(IBitmap *particles, IUnknown *flat, IUnknown *image, bool dark, double contrast,
                              double umPerPixel, double gx, double gy, double claddingRadius,
                              int32_t maximumScratches);
    static constexpr int32_t kFaintPieces = 4;
    // The least mean width, pixels, of a blob at half the contrast read along its arc (a blob under
    // kBentScratchWidth only where its arc holds it closer than its axis does, BowedOffChord): a
    // thin faint arc's blob there is narrower than the arc.
    static constexpr double kFaintBentWidth = 2.0;
    // The least share of a faint bent scratch's length along which its blob lies.
    static constexpr double kFaintArcDensity = 0.7;
    // A blob at half the contrast, read along its arc, takes the place of the scratches of its
    // polarity found already that cover it (60 % of its pixels in their bands: one straight band,
    // chords or a part of its arc) where it is no shorter than any of them and longer than an
    // arc among them by kArcLonger pixels: a faint arc's blob at the particle contrast holds
    // its middle alone, and a tight one's too short for five of its widths is a straight band.
    static constexpr double kArcLonger = 2.0;
    // True when at least kFaintShouldersTenths tenths of a faint stretch's points (its middle
    // line, a point a pixel) lie within one found scratch's band (SScratch::Covers): the
    // stretch is that scratch's shoulders or a part of it, and no scratch of its own (the same
    // share as a piece's pixels that a found scratch covers).
    bool ShouldersOfFound(const SScratch &scratch) const;
    // True when `bent` (BentScratch's arc through `blob`, whose centroid is (mx, my)) bows off
    // its chord by kChordLeastSagitta or more and holds the blob's pixels closer than the blob's
    // principal axis does, by what a bow of half kChordLeastSagitta adds to a band's spread
    // across its chord: a straight band's pixels may fit a circle bowed by a few pixels over a
    // long chord, and lie no closer to it.
    static bool BowedOffChord(const std::vector<tagPOINT> &blob, double mx, double my, const SScratch &bent);
    static constexpr int32_t kFaintShouldersTenths = 6;
    // A band stronger than this many times the particle contrast, and wide, is no faint scratch.
    static constexpr double kFaintMostContrast = 2.0;
    static constexpr double kFaintSpanUM = 15.0;
    // The fewest of its widths a faint straight stretch is long (a pixel allowed): a blob read
    // across (pieces on both sides of a dark core, a chip's) is about one or two; the faint wide
    // scratches the probe shows are three and more.
    static constexpr double kFaintLeastWidths = 2.5;
    // Pieces within this distance of the cladding's edge are the edge's (a halo, the epoxy ring).
    static constexpr double kFaintRimUM = 6.0;
    int32_t StepIt() { return 0; }

    // The profile of a scratch's width reaches beyond the first 12 pixels only as far as this
    // many pixels inside the glass's edge: the epoxy ring and the ferrule beyond it are no
    // background of the glass.
    static constexpr double kWidthRimMarginPix = 3.0;
    CMersenneTwister m_generator;
    CVectorFast<SScratch, 256> m_scratches;
    double m_gx = 0.0, m_gy = 0.0, m_glassRadius = 0.0;
    // the core's radius, pixels
    double m_coreRadius = 0.0;
    std::function<IImageVPA *()> m_coreLevelled;
    double m_coreLevelledBlur = 0.0;
    // One overlay per run: its candidate bitmap, coloured.
    VECTOR<defects::OverlayPtr> m_overlays;
    defects::BitmapPtr m_brightDisplayBitmap;
    defects::BitmapPtr m_darkDisplayBitmap;
};

// Measures the width of a scratch across it on an image of pixel type T.
template <class T, class U>
class CGetWidth
{
public:
    // (gx, gy, glassRadius): the glass, in pixels; a radius of 0 when it is not known.
    CGetWidth(IImageVPA *image, SScratch *scratch, double gx = 0.0, double gy = 0.0, double glassRadius = 0.0);
};
