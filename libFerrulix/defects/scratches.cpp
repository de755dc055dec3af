#include "defects/scratches.h"

#include "defects/packaging.h"

#include "endface/circlevoting.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "geometry/splineimage.h"
#include "filters/simd.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <cmath>
#include <vector>

using namespace defects;

namespace {

typedef InterfacePtr<ISplineImage, &IID_ISplineImage> SplinePtr;

const uint32_t kBrightColour = 0x0080FF;
const uint32_t kDarkColour = 0xFF00FF;

// Rounding by adding 0.5 and truncating.
inline int32_t RoundHalf(double v)
{
    return int32_t(v + 0.5);
}

// A set of 64-bit keys below the largest (the chord keys: a pixel's place in the rows is below
// 2^32 - 1), in one table with linear probing: no allocation per key as in a node-based set.
class CKeySet
{
public:
    // True when the key was not in the set (and is now).
    bool Insert(uint64_t key)
    {
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == key)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = key;
                ++m_count;
                return true;
            }
        }
    }

private:
    static constexpr uint64_t kEmpty = UINT64_MAX;
    static size_t Hash(uint64_t key)
    {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key);
    }
    void Grow()
    {
        std::vector<uint64_t> old(std::max<size_t>(64, m_slots.size() * 2), kEmpty);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (uint64_t key : old)
            if (key != kEmpty) {
                size_t i = Hash(key) & mask;
                while (m_slots[i] != kEmpty)
                    i = (i + 1) & mask;
                m_slots[i] = key;
            }
    }
    std::vector<uint64_t> m_slots;
    size_t m_count = 0;
};

// Labels a copy of the bitmap (the caller's keeps its own labels) and calls visit(index, x, y)
// for each set pixel, row by row, index its blob's in [0, number of blobs); returns that number.
template <typename Visit>
int32_t ForEachBlobPixel(IBitmap *bitmap, Visit &&visit)
{
    BitmapProcessPtr copy = CopyBitmap(bitmap);
    BlobsPtr blobs(static_cast<IUnknown *>(copy));
    Check(blobs->Create());
    int32_t n = 0, H = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    copy->get_Height(&H);
    RegionPtr runs(static_cast<IUnknown *>(copy));
    for (int32_t y = 0; y < H; ++y) {
        SRun *run = nullptr, *end = nullptr;
        runs->GetRowRuns(y, &run, &end);
        for (; run && run != end; ++run) {
            int32_t index = 0;
            if (blobs->get_Index(RunLabel(*run), &index) != 0 || index < 0 || index >= n)
                continue;
            for (int32_t x = run->first; x <= run->last; ++x)
                visit(index, x, y);
        }
    }
    return n;
}

} // namespace

CCandidatePixels::CCandidatePixels(IBitmap *bitmap)
{
    int32_t W = 0, H = 0;
    bitmap->get_Width(&W);
    bitmap->get_Height(&H);
    const int32_t bytes = (W + 7) / 8;
    m_rowStart.assign(size_t(std::max(H, 0)) + 1, 0);
    for (int32_t y = 0; y < H; ++y) {
        m_rowStart[size_t(y)] = m_byRow.size();
        const unsigned char *row = bitmap->GetRowPtrFast(y);
        for (int32_t i = 0; i < bytes; ++i) {
            if (!row[i])
                continue;
            for (int32_t x = i * 8; x < std::min(i * 8 + 8, W); ++x)
                if ((row[x >> 3] >> (7 - (x & 7))) & 1)
                    m_byRow.push_back(tagPOINT{x, y});
        }
    }
    m_rowStart.back() = m_byRow.size();
}

const std::vector<tagPOINT> &CCandidatePixels::ByColumn() const
{
    if (!m_byColumnMade) {
        m_byColumn = m_byRow;
        std::stable_sort(m_byColumn.begin(), m_byColumn.end(),
                         [](const tagPOINT &a, const tagPOINT &b) { return a.x < b.x; });
        m_byColumnMade = true;
    }
    return m_byColumn;
}

bool CCandidatePixels::Nearest(int32_t x0, int32_t y0, int32_t *x, int32_t *y) const
{
    return NearestBy(x0, y0, x, y, [](int64_t, const tagPOINT *p, const tagPOINT *end, int64_t column) {
        return std::lower_bound(p, end, column,
                                [](const tagPOINT &a, int64_t c) { return int64_t(a.x) < c; });
    });
}

int32_t SScratch::Reset()
{
    x1 = y1 = x2 = y2 = 0.0;
    dark = parallel = halfContrastBand = faint = false;
    quality = density = width = recordWidth = skirtWidth = laidWidth = 0.0;
    bendX = bendY = bendRadius = bendFrom = bendTo = 0.0;
    points.resize(0);
    return 0;
}

void SScratch::PointAt(double f, double *x, double *y) const
{
    if (bendRadius > 0) {
        const double phi = bendFrom + f * (bendTo - bendFrom);
        *x = bendX + bendRadius * std::cos(phi);
        *y = bendY + bendRadius * std::sin(phi);
        return;
    }
    *x = x1 + f * (x2 - x1);
    *y = y1 + f * (y2 - y1);
}

double SScratch::Length() const
{
    if (bendRadius > 0)
        return bendRadius * (bendTo - bendFrom);
    return std::hypot(x2 - x1, y2 - y1);
}

int32_t SScratch::Create(double ax1, double ay1, double ax2, double ay2, bool isDark, double q, double d)
{
    Reset();
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
    dark = isDark;
    quality = q;
    density = d;
    return 0;
}

CFindScratches::CFindScratches(IUnknown *imageUnknown, double gx, double gy, double claddingRadius,
                               double coreDiameterUM, double umPerPixel, double smoothing,
                               double thresholdingParameter, double edgeTimeConstant, double importanceThreshold,
                               double organizationalAgreement, double densityWindow, double requiredDensity,
                               double angularAgreement, bool topScratchLevel, bool brightSearch, bool darkSearch,
                               int32_t maximumScratches, IBitmap *clutterMask, IDisplay *display)
    : CDisplay(display), m_generator(1), m_gx(gx), m_gy(gy), m_glassRadius(claddingRadius),
      m_coreRadius(umPerPixel > 0 ? coreDiameterUM / 2.0 / umPerPixel : 0.0)
{
    if (!brightSearch && !darkSearch)
        return;
    try {
        ImageVpaPtr image(imageUnknown);
        if (!image)
            return;
        int32_t bands = 0, W = 0, H = 0;
        Check(image->Dimensions(&bands, &W, &H));

        BitmapProcessPtr clutter(static_cast<IUnknown *>(clutterMask));
        if (!clutter)
            clutter = NewBitmap(W, H, true);
        if (coreDiameterUM <= 29.5) {
            BitmapProcessPtr core = NewBitmap(W, H, true);
            Check(core->DrawDisk(gx, gy, coreDiameterUM / 2.0 / umPerPixel, DrawSet));
            Check(clutter->OrEquals(core));
        }

        SplinePtr spline(CLSID_FiberSplineImage);
        if (!spline)
            return;
        Check(spline->Create(image, 0));
        int32_t k = 0;
        Check(spline->GetSmoothingKernelSize(smoothing, &k));
        ImageProcessBasePtr range(image);
        if (range) {
            double low = 0, high = 0;
            Check(range->GetLuminanceRange(&low, &high));
            if (high / 255.0 > 1.0) {
                ImageProcessPtr data(static_cast<IUnknown *>(spline));
                Check(data->ScalarDivideEquals(high / 255.0));
            }
        }
        Check(spline->Smooth(smoothing));

        BitmapProcessPtr search = NewBitmap(W, H, true);
        Check(search->DrawDisk(gx, gy, claddingRadius - double(int32_t(k / 4)), DrawSet));
        if (StepIt())
            return;

        // Both runs look for their lines in the same region with one threshold: the ridges and
        // the valleys come from one pass.
        BitmapPtr lineEdges[2];
        CSplineImage *splineImage = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
        if (brightSearch && darkSearch && splineImage) {
            BitmapProcessPtr region = CopyBitmap(BitmapPtr(search));
            Check(region->SubtractEquals(clutter));
            Check(spline->put_RegionOfInterest(RegionPtr(region)));
            Check(splineImage->IdentifyRoofAndValleyEdges(0.01, &lineEdges[0], &lineEdges[1]));
        }

        CVectorFast<SScratch, 256> lists[2];
        for (int run = 0; run < 2; ++run) {
            const bool dark = run == 1;
            if (dark ? !darkSearch : !brightSearch)
                continue;
            ImageVpaPtr strength, orientation;
            BitmapPtr candidates;
            double threshold = 0;
            const int32_t prepared = PrepareScratches(spline, BitmapPtr(search), BitmapPtr(clutter),
                                                      thresholdingParameter, dark, &strength, &threshold,
                                                      &candidates, &orientation, lineEdges[run]);
            if (prepared == int32_t(0x80004004))
                return;
            Check(prepared);
            if (Display()) {
                BitmapProcessPtr copy = CopyBitmap(candidates);
                SetOverlayColor(copy, dark ? kDarkColour : kBrightColour);
                (dark ? m_darkDisplayBitmap : m_brightDisplayBitmap) = BitmapPtr(copy);
            }
            while (lists[0].size() + lists[1].size() < maximumScratches) {
                SScratch s;
                const int32_t found = GetScratch(candidates, orientation, strength, image, dark, gx, gy,
                                                 claddingRadius, edgeTimeConstant, importanceThreshold,
                                                 organizationalAgreement, densityWindow, angularAgreement,
                                                 topScratchLevel, threshold, &s);
                if (found == int32_t(0x80004004) || StepIt())
                    return;
                if (found != 0)
                    break;
                RemoveScratchFromBitmap(candidates, &s);
                lists[run].push_back(s);
            }
            MarkParallelScratches(lists[run], gx, gy);
        }

        CVectorFast<SScratch, 256> combined;
        for (int run = 0; run < 2; ++run)
            for (int32_t i = 0; i < lists[run].size(); ++i)
                if (!lists[run][i].parallel)
                    combined.push_back(lists[run][i]);
        MarkParallelScratches(combined, gx, gy);
        for (int32_t i = 0; i < combined.size(); ++i)
            if (!combined[i].parallel)
                m_scratches.push_back(combined[i]);
        for (int32_t i = m_scratches.size() - 1; i >= 0; --i)
            if (m_scratches[i].density < requiredDensity)
                m_scratches.erase(i);
    } catch (int32_t) {
    }
}

int32_t CFindScratches::PrepareScratches(ISplineImage *spline, IBitmap *searchRegion, IBitmap *clutter,
                                         double thresholdingParameter, bool dark, IImageVPA **strengthOut,
                                         double *thresholdOut, IBitmap **candidatesOut, IImageVPA **orientationOut,
                                         IBitmap *lineEdges)
{
    *strengthOut = nullptr;
    *thresholdOut = 0.0;
    *candidatesOut = nullptr;
    *orientationOut = nullptr;
    try {
        // Line edges found by the caller were searched for in this region already: the region is
        // only made when the edges are found here.
        BitmapPtr ridges;
        if (lineEdges) {
            ridges = BitmapPtr(lineEdges);
        } else {
            BitmapProcessPtr region = CopyBitmap(searchRegion);
            Check(region->SubtractEquals(clutter));
            Check(spline->put_RegionOfInterest(RegionPtr(region)));
            Check(dark ? spline->IdentifyValleyEdges(0.01, &ridges) : spline->IdentifyRoofEdges(0.01, &ridges));
        }
        Check(spline->put_RegionOfInterest(RegionPtr(ridges)));
        if (StepIt())
            return int32_t(0x80004004);

        ImageVpaPtr magnitude;
        Check(dark ? spline->GetValleyEdgeMagnitudeImage(&magnitude) : spline->GetRoofEdgeMagnitudeImage(&magnitude));
        if (StepIt())
            return int32_t(0x80004004);

        ImageProcessPtr m(magnitude);
        Check(m->put_RegionOfInterest(RegionPtr(ridges)));
        Check(m->SnapLuminanceRange(0.0, 0.01, 0));
        HistogramPtr histogram;
        Check(m->get_Histogram(&histogram));
        if (StepIt())
            return int32_t(0x80004004);
        double threshold = 0.0;
        Check(AutoThresholdScratches(histogram, thresholdingParameter, &threshold));

        Check(m->SnapLuminanceRange(0.0, 0.0, 0));
        double low = 0, high = 0;
        Check(m->GetLuminanceRange(&low, &high));
        BitmapPtr candidates;
        if (threshold > high) {
            // On a frame without noise the strengths are those of the ridges that are there, and
            // the threshold from their median may lie above the strongest: no pixel is a
            // candidate, the run finds nothing (before, the threshold's error ended both runs
            // and the scratches the bright run had found were lost).
            BitmapProcessPtr none = CopyBitmap(searchRegion);
            Check(none->Zero());
            candidates = BitmapPtr(none);
        } else {
            Check(m->Threshold(threshold, high, 1, &candidates));
        }
        SetOverlayColor(candidates, dark ? kDarkColour : kBrightColour);
        if (StepIt())
            return int32_t(0x80004004);

        Check(spline->put_RegionOfInterest(RegionPtr(candidates)));
        ImageVpaPtr orientation;
        Check(dark ? spline->GetValleyEdgeOrientationImage(&orientation)
                   : spline->GetRoofEdgeOrientationImage(&orientation));
        if (StepIt())
            return int32_t(0x80004004);

        BitmapProcessPtr copy = CopyBitmap(candidates);
        SetOverlayColor(copy, dark ? kDarkColour : kBrightColour);
        OverlayPtr overlay(static_cast<IUnknown *>(static_cast<IBitmap *>(copy)));
        if (overlay)
            m_overlays.push_back(overlay);

        *thresholdOut = threshold;
        magnitude->QueryInterface(IID_IImageVPA, reinterpret_cast<void **>(strengthOut));
        candidates->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(candidatesOut));
        orientation->QueryInterface(IID_IImageVPA, reinterpret_cast<void **>(orientationOut));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindScratches::AutoThresholdScratches(IHistogram *histogram, double thresholdingParameter, double *threshold)
{
    try {
        double median = 0.0;
        Check(histogram->get_Median(&median));
        *threshold = thresholdingParameter / 10.0 * median;
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindScratches::GetScratch(IBitmap *candidates, IImageVPA *orientationImage, IImageVPA *strengthImage,
                                   IImageVPA *image, bool dark, double gx, double gy, double claddingRadius,
                                   double edgeTimeConstant, double importanceThreshold,
                                   double organizationalAgreement, double densityWindow, double angularAgreement,
                                   bool topScratchLevel, double threshold, SScratch *scratch)
{
    try {
        scratch->Reset();
        BitmapProcessPtr c(static_cast<IUnknown *>(candidates));
        int32_t count = 0;
        Check(c->get_Count(&count));
        if (count <= 10)
            return 1;

        CImageVPA<float> O(orientationImage, 0);
        CImageVPA<float> M(strengthImage, 0);

        // samples, heaviest first
        BlobsPtr blobs(c);
        Check(blobs->Create());
        RegionPtr runs(c);
        int32_t W = 0, H = 0;
        c->get_Width(&W);
        c->get_Height(&H);
        std::vector<CSamplePoint> samples;
        samples.reserve(size_t(count));
        for (int32_t y = 0; y < H; ++y) {
            SRun *run = nullptr, *end = nullptr;
            runs->GetRowRuns(y, &run, &end);
            for (; run && run != end; ++run) {
                int32_t index = 0;
                Check(blobs->get_Index(RunLabel(*run), &index));
                SBinaryMeasurements b;
                b.size = 168;
                Check(blobs->get_BinaryMeasurements(index, &b));
                const double sizeFactor = 1.0 - std::exp(-double(b.PixelCount) / 20.0);
                for (int32_t x = run->first; x <= run->last; ++x) {
                    const double m = M.GetPixel(x, y);
                    samples.push_back(
                        CSamplePoint(x, y, (1.0 - std::exp(-(m - threshold) / edgeTimeConstant)) * sizeFactor));
                }
            }
        }
        const int32_t n = int32_t(samples.size());
        if (n == 0)
            return 1;
        std::stable_sort(samples.begin(), samples.end());

        const CCandidatePixels pixels(candidates);
        const std::vector<tagPOINT> &byRow = pixels.ByRow(), &byColumn = pixels.ByColumn();
        double bestImportance = 0.0;
        BIN::SImportanceLineSegment best, segment;
        // What a candidate's vote needs of its pixel, the same for every chord: the cosine and
        // sine of its orientation, its magnitude and the magnitude's factor, and that factor at
        // no less than 0, the most its vote can weigh (the angle and distance factors are at
        // most 1); by row and by column order.
        struct Vote
        {
            double cosine, sine, magnitude, factor, most;
        };
        segment.magnitudeOffset = threshold;
        segment.timeConstant = edgeTimeConstant;
        auto votesOf = [&](const std::vector<tagPOINT> &list) {
            std::vector<Vote> votes(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                const double theta = O.GetPixel(list[i].x, list[i].y) * M_PI / 180.0;
                Vote &v = votes[i];
                v.cosine = std::cos(theta);
                v.sine = std::sin(theta);
                v.magnitude = M.GetPixel(list[i].x, list[i].y);
                v.factor = segment.EdgeMagnitudeToFactor1(v.magnitude);
                v.most = std::max(v.factor, 0.0);
            }
            return votes;
        };
        const std::vector<Vote> votesByRow = votesOf(byRow), votesByColumn = votesOf(byColumn);
        std::vector<size_t> band;
        const tagPOINT *bandPoints = nullptr;
        const Vote *bandVotes = nullptr;
        double bound = 0.0;
        CKeySet tried;
        const int32_t N = int32_t(std::ceil(200.0 / (0.5 * 0.5)));
        int32_t k = 0;
        // the search ends once a good enough line has held the lead for 200 trials
        auto settled = [&] { return bestImportance >= importanceThreshold && best.points.size() >= 4 && k > 200; };
        for (; k < N; ++k) {
            const double r = m_generator.GetExponential(n / 4.0);
            const int32_t drawn = r >= 2147483647.0 || std::isnan(r) ? INT32_MAX : int32_t(r);
            const CSamplePoint &p = samples[size_t(drawn % n)];
            const double theta = O.GetPixel(p.x, p.y) * M_PI / 180.0;
            const double d = (m_generator.GetRandom() - 0.5) * 40.0;
            const int32_t qx = RoundHalf(p.x - std::cos(theta) * d), qy = RoundHalf(p.y - std::sin(theta) * d);
            int32_t sx = qx, sy = qy;
            pixels.Nearest(qx, qy, &sx, &sy);
            if (sx == p.x && sy == p.y)
                continue;
            // A chord through the same two pixels as an earlier one is that chord again: its
            // importance was no more than the best then, and the best has not fallen since.
            // (an image holds fewer than 2^32 pixels: a pixel's place in the rows fits 32 bits)
            const uint64_t chord = uint64_t(int64_t(p.y) * W + p.x) << 32 | uint32_t(int64_t(sy) * W + sx);
            if (!tried.Insert(chord)) {
                if (settled())
                    break;
                continue;
            }

            double ax, ay, bx, by;
            BIN::SLineSegment(p.x, p.y, sx, sy).CircleIntersect(gx, gy, claddingRadius, &ax, &ay, &bx, &by);
            segment.Reset();
            segment.segment.Create(ax, ay, bx, by);
            segment.magnitudeOffset = threshold;
            segment.timeConstant = edgeTimeConstant;
            segment.angularAgreement = angularAgreement;
            segment.orientationCheck = true;
            segment.organizationalAgreement = organizationalAgreement;
            segment.densityWindow = densityWindow;

            // The candidates within about 2 pixels of the chord vote, row by row along a steep
            // chord and column by column along a flat one (the order of the votes counts).
            band.clear();
            bound = 0.0;
            const BIN::SLineSegment &line = segment.segment;
            if (line.length > 0 && (line.dirX != 0.0 || line.dirY != 0.0)) {
                if (std::fabs(line.dirY) >= std::fabs(line.dirX)) {
                    double fx = ax, fy = ay, ex = bx, ey = by;
                    if (ey < fy || ey == fy) {
                        std::swap(fx, ex);
                        std::swap(fy, ey);
                    }
                    const double slope = (ex - fx) / (ey - fy);
                    const int32_t y0 = std::max(int32_t(std::floor(fy)), 0);
                    const int32_t y1 = std::min(int32_t(std::ceil(ey)), H - 1);
                    bandPoints = byRow.data();
                    bandVotes = votesByRow.data();
                    auto q = std::lower_bound(byRow.begin(), byRow.end(), y0,
                                              [](const tagPOINT &a, int32_t v) { return a.y < v; });
                    for (; q != byRow.end() && q->y <= y1; ++q) {
                        // the band is floor(xc - 2) .. ceil(xc + 2): 3 or more away lies outside
                        const double xc = fx + (q->y - fy) * slope;
                        if (std::fabs(q->x - xc) < 3.0 && q->x >= int32_t(std::floor(xc - 2)) &&
                            q->x <= int32_t(std::ceil(xc + 2))) {
                            const size_t i = size_t(q - byRow.begin());
                            band.push_back(i);
                            bound += votesByRow[i].most;
                        }
                    }
                } else {
                    double fx = ax, fy = ay, ex = bx, ey = by;
                    if (ex < fx || ex == fx) {
                        std::swap(fx, ex);
                        std::swap(fy, ey);
                    }
                    const double slope = (ey - fy) / (ex - fx);
                    const int32_t x0 = std::max(int32_t(std::floor(fx)), 0);
                    const int32_t x1 = std::min(int32_t(std::ceil(ex)), W - 1);
                    bandPoints = byColumn.data();
                    bandVotes = votesByColumn.data();
                    auto q = std::lower_bound(byColumn.begin(), byColumn.end(), x0,
                                              [](const tagPOINT &a, int32_t v) { return a.x < v; });
                    for (; q != byColumn.end() && q->x <= x1; ++q) {
                        const double yc = fy + (q->x - fx) * slope;
                        if (std::fabs(q->y - yc) < 3.0 && q->y >= int32_t(std::floor(yc - 2)) &&
                            q->y <= int32_t(std::ceil(yc + 2))) {
                            const size_t i = size_t(q - byColumn.begin());
                            band.push_back(i);
                            bound += votesByColumn[i].most;
                        }
                    }
                }
            }

            // The importance is the votes' weights summed in this order times a density of at
            // most 1: a chord whose band's most weight is no more than the best importance so
            // far cannot beat it. Once the votes are in, the most weight of those taken, summed
            // in their order and times their density, bounds the importance again.
            double importance = 0.0;
            bool chance = bound > bestImportance;
            if (chance) {
                double taken = 0.0;
                for (size_t i : band) {
                    const Vote &v = bandVotes[i];
                    if (segment.Accumulate(bandPoints[i].x, bandPoints[i].y, v.cosine, v.sine, v.magnitude, v.factor) == 0)
                        taken += v.most;
                }
                double density = 0.0, sum = 0.0;
                segment.GetMaximumDensity(&density, nullptr, nullptr);
                chance = taken * density > bestImportance;
                if (chance) {
                    segment.GetSumImportance(&sum);
                    importance = sum * density;
                }
            }
            if (chance && importance > bestImportance) {
                best = segment;
                bestImportance = importance;
                k = -1;
            } else if (settled()) {
                break;
            }
        }
        if (!(bestImportance >= importanceThreshold) || best.points.size() < 4)
            return 1;

        const BIN::SLineSegment &line = best.segment;
        double ex1 = line.x1, ey1 = line.y1, ex2 = line.x2, ey2 = line.y2;
        if (!topScratchLevel) {
            double t1 = 0, t2 = 0;
            best.GetSumLimits(0.1, &t1, &t2);
            ex1 = line.x1 + t1 * line.dirX;
            ey1 = line.y1 + t1 * line.dirY;
            ex2 = line.x1 + t2 * line.dirX;
            ey2 = line.y1 + t2 * line.dirY;
        }
        scratch->Create(ex1, ey1, ex2, ey2, dark, bestImportance, best.maximumDensity);
        for (int32_t i = 0; i < best.points.size(); ++i)
            scratch->points.push_back(tagPOINT{best.points[i].x, best.points[i].y});
        GetWidth(image, scratch);
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

bool SScratch::Covers(int32_t x, int32_t y) const
{
    if (bendRadius > 0) {
        const double band = std::max(width / 2, 2.0) + 2.0;
        if (std::fabs(std::hypot(x - bendX, y - bendY) - bendRadius) > band)
            return false;
        const double middle = 0.5 * (bendFrom + bendTo);
        const double phi = std::remainder(std::atan2(y - bendY, x - bendX) - middle, 2 * 3.141592653589793);
        return std::fabs(phi) <= 0.5 * (bendTo - bendFrom) + band / bendRadius;
    }
    const double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0))
        return false;
    const double band = std::max(width / 2, 2.0) + 2.0;
    const double t = ((x - x1) * dx + (y - y1) * dy) / length;
    const double across = std::fabs((x - x1) * dy - (y - y1) * dx) / length;
    return t >= -band && t <= length + band && across <= band;
}

namespace {

// The solution of a x = b for a 3 x 3 system (Cramer's rule); false when it is singular.
bool Solve3(const double a[3][3], const double b[3], double x[3])
{
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(a);
    double scale = 0;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            scale = std::max(scale, std::fabs(a[r][k]));
    if (!(std::fabs(d) > 1e-12 * scale * scale * scale))
        return false;
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[r][k] = k == c ? b[r] : a[r][k];
        x[c] = det(m) / d;
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// An angle's difference to within one turn either way: std::remainder(x, 2 pi), which is x itself
// where x lies within half a turn (the quotient's nearest integer is 0, a tie at half a turn going
// to the even 0), and is worked out only beyond.
double WithinHalfTurn(double x)
{
    return std::fabs(x) <= 3.141592653589793 ? x : std::remainder(x, 2 * 3.141592653589793);
}

// The circle through a blob's pixels: the least squares of x^2 + y^2 + D x + E y + F about its
// centroid (which draws a thick band's circle in, small), then the least squares of the
// pixels' distances from the circle (a few Gauss-Newton steps); false when the pixels lie on a
// line.
bool FitCircle(const std::vector<tagPOINT> &blob, double mx, double my, double *ox, double *oy, double *radius)
{
    double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, double(blob.size())}}, b[3] = {0, 0, 0};
    for (const tagPOINT &p : blob) {
        const double u = p.x - mx, v = p.y - my, z = u * u + v * v;
        a[0][0] += u * u;
        a[0][1] += u * v;
        a[1][1] += v * v;
        a[0][2] += u;
        a[1][2] += v;
        b[0] -= z * u;
        b[1] -= z * v;
        b[2] -= z;
    }
    a[1][0] = a[0][1];
    a[2][0] = a[0][2];
    a[2][1] = a[1][2];
    double x[3] = {0, 0, 0};
    if (!Solve3(a, b, x))
        return false;
    const double r2 = 0.25 * (x[0] * x[0] + x[1] * x[1]) - x[2];
    if (!(r2 > 0) || !std::isfinite(r2))
        return false;
    double cx = -0.5 * x[0], cy = -0.5 * x[1], r = std::sqrt(r2);
    for (int step = 0; step < 8; ++step) {
        // (the normal sums one by one, each in the points' order: the matrix is symmetric, each
        // product below the diagonal the one above it)
        double n00 = 0, n01 = 0, n02 = 0, n11 = 0, n12 = 0, n22 = 0, g0 = 0, g1 = 0, g2 = 0;
        for (const tagPOINT &p : blob) {
            const double u = p.x - mx - cx, v = p.y - my - cy, d = std::hypot(u, v);
            if (!(d > 0))
                continue;
            const double j0 = -u / d, j1 = -v / d, j2 = -1.0, e = d - r;
            g0 -= j0 * e;
            g1 -= j1 * e;
            g2 -= j2 * e;
            n00 += j0 * j0;
            n01 += j0 * j1;
            n02 += j0 * j2;
            n11 += j1 * j1;
            n12 += j1 * j2;
            n22 += j2 * j2;
        }
        const double n[3][3] = {{n00, n01, n02}, {n01, n11, n12}, {n02, n12, n22}}, g[3] = {g0, g1, g2};
        double dx[3] = {0, 0, 0};
        if (!Solve3(n, g, dx))
            break;
        cx += dx[0];
        cy += dx[1];
        r += dx[2];
        if (!(r > 0) || !std::isfinite(r))
            return false;
        if (std::fabs(dx[0]) + std::fabs(dx[1]) + std::fabs(dx[2]) < 0.01)
            break;
    }
    *ox = mx + cx;
    *oy = my + cy;
    *radius = r;
    return true;
}

} // namespace

bool CFindScratches::BentScratch(const std::vector<tagPOINT> &blob, double mx, double my, bool dark,
                                 double requiredDensity, SScratch *scratch, double leastWidths, double leastWidth,
                                 double *meanWidth)
{
    if (meanWidth)
        *meanWidth = 0.0;
    double ox = 0, oy = 0, radius = 0;
    if (!FitCircle(blob, mx, my, &ox, &oy, &radius))
        return false;
    const double area = double(blob.size());
    double middle = std::atan2(my - oy, mx - ox);
    double across = 0, from = 0, to = 0;
    // each pixel's angle about the circle's centre, made once for every reading of it below
    std::vector<double> angle;
    angle.reserve(blob.size());
    for (const tagPOINT &p : blob)
        angle.push_back(std::atan2(p.y - oy, p.x - ox));
    auto turn = [&]() {
        from = to = 0;
        for (const double a : angle) {
            const double phi = WithinHalfTurn(a - middle);
            from = std::min(from, phi);
            to = std::max(to, phi);
        }
    };
    for (const tagPOINT &p : blob) {
        const double n = std::hypot(p.x - ox, p.y - oy) - radius;
        across += n * n;
    }
    turn();
    const double spread = std::sqrt(12.0 * across / area);
    if (to - from > kBentMostTurn) {
        // An arc bent further (nearly closed round its centre): the blob's centroid lies near the
        // circle's centre and says little of the arc's middle. The arc is what the largest gap
        // between its pixels' angles leaves of the circle, its middle the middle of that; an arc
        // that closes to a ring (no gap left) is still a scratch, the whole circle (a round blob
        // is none: its fitted radius is under one and a half times its width, below).
        std::vector<double> angles = angle;
        std::sort(angles.begin(), angles.end());
        double gap = angles.front() + 2 * 3.141592653589793 - angles.back(), gapEnd = angles.front();
        for (size_t i = 1; i < angles.size(); ++i)
            if (angles[i] - angles[i - 1] > gap)
                gap = angles[i] - angles[i - 1], gapEnd = angles[i];
        middle = gapEnd + 0.5 * (2 * 3.141592653589793 - gap);
        turn();
    }
    const double length = (to - from) * radius + 1.0, width = area / length;
    if (meanWidth)
        *meanWidth = width;
    if (width < leastWidth || length < leastWidths * width || spread > 1.5 * width || radius < 1.5 * width)
        return false;
    std::vector<int32_t> along;
    along.reserve(blob.size());
    for (const double a : angle) {
        const double phi = WithinHalfTurn(a - middle);
        along.push_back(int32_t(std::lround(phi * radius)));
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    const double density = std::min(1.0, double(along.size()) / length);
    if (density < requiredDensity)
        return false;
    const double a1 = middle + from, a2 = middle + to;
    scratch->Create(ox + radius * std::cos(a1), oy + radius * std::sin(a1), ox + radius * std::cos(a2),
                    oy + radius * std::sin(a2), dark, double(along.size()), density);
    scratch->bendX = ox;
    scratch->bendY = oy;
    scratch->bendRadius = radius;
    scratch->bendFrom = a1;
    scratch->bendTo = a2;
    for (const tagPOINT &p : blob)
        scratch->points.push_back(p);
    return true;
}

bool CFindScratches::BowedOffChord(const std::vector<tagPOINT> &blob, double mx, double my, const SScratch &bent)
{
    if (!(bent.bendRadius * (1.0 - std::cos(0.5 * (bent.bendTo - bent.bendFrom))) >= kChordLeastSagitta))
        return false;
    double sxx = 0, syy = 0, sxy = 0, round = 0;
    for (const tagPOINT &p : blob) {
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
        sxy += (p.x - mx) * (p.y - my);
        const double n = std::hypot(p.x - bent.bendX, p.y - bent.bendY) - bent.bendRadius;
        round += n * n;
    }
    // the least second moment about a line through the centroid, and about the arc
    const double straight = 0.5 * (sxx + syy - std::sqrt((sxx - syy) * (sxx - syy) + 4.0 * sxy * sxy));
    return 12.0 * (straight - round) / double(blob.size()) >= 16.0 / 15.0 * 0.25 * kChordLeastSagitta * kChordLeastSagitta;
}

// A ridge much wider than the smoothing the ridge search works at has no roof along its middle
// (and a bright one that reaches the top of the grey range none at all): the search misses it,
// while the particle search finds it whole, as one long straight blob. Such a blob is taken as a
// scratch along its principal axis. It must be long (at least five times its mean width),
// straight (its spread across the axis no more than that of a band half again as wide as its
// mean width) and not a scratch found already (60 % of its pixels in a found scratch's band). A
// blob that is no straight band may be one bent along an arc (BentScratch), its width read across
// the arc (the image must show it there) and no more than a fifth of its length.
namespace {

template <class T>
double Bilinear(const CImageVPA<T> &pixels, double x, double y);

// The median, over stretches of 8 pixels along a bent scratch, of how much its middle line
// differs from the image a width and 3 pixels to either side, in its polarity (grey levels of
// an 8-bit image; a very large value for other images, which are not tested). Where a core of
// radius coreRadius about (cx, cy) is given, a side that falls within it is no background of the
// cladding: there the other side alone is read (a ring just outside a small core, its width read
// short, had the core's step on its inner side).
double ArcContrast(IImageVPA *image, const SScratch &scratch, double cx = 0.0, double cy = 0.0, double coreRadius = 0.0)
{
    int32_t type = 0;
    if (!image || image->DataType(0, &type) != 0 || type != 8)
        return 1e300;
    CImageVPA<unsigned char> pixels(image, 0);
    const int32_t steps = std::max(1, int32_t(scratch.Length()));
    const double off = scratch.width + 3.0;
    std::vector<double> stretches;
    double sum = 0;
    int32_t counted = 0;
    for (int32_t j = 0; j <= steps; ++j) {
        const double f = double(j) / steps, phi = scratch.bendFrom + f * (scratch.bendTo - scratch.bendFrom);
        const double nx = std::cos(phi), ny = std::sin(phi);
        double px = 0, py = 0;
        scratch.PointAt(f, &px, &py);
        const double on = Bilinear(pixels, px, py);
        const double ax = px - off * nx, ay = py - off * ny, bx = px + off * nx, by = py + off * ny;
        const bool inA = std::hypot(ax - cx, ay - cy) < coreRadius, inB = std::hypot(bx - cx, by - cy) < coreRadius;
        const double beside = inA != inB ? Bilinear(pixels, inA ? bx : ax, inA ? by : ay)
                                         : 0.5 * (Bilinear(pixels, ax, ay) + Bilinear(pixels, bx, by));
        sum += scratch.dark ? beside - on : on - beside;
        if (++counted == 8 || j == steps) {
            stretches.push_back(sum / counted);
            sum = 0;
            counted = 0;
        }
    }
    std::nth_element(stretches.begin(), stretches.begin() + stretches.size() / 2, stretches.end());
    return stretches[stretches.size() / 2];
}

// The ring within a blob that holds a closed arc and what it encloses (the particle search's
// background fills the glass a ring closes round, and the core within it, into the blob): the
// image's mean over the blob's pixels at each whole distance from its centroid (mx, my) is
// darkest (for a dark blob) at the ring's radius and lighter inside it, by at least
// CFindScratches::kBentLeastContrast. The ring is the run of distances about the darkest whose
// mean lies beyond the middle between the darkest and the lightest inside it; false where the
// blob is no such ring (a round pit is darkest at its middle or evenly dark; 8-bit images only).
// The darkest is looked for from `beyond` pixels out (a ring round a core as dark as it), and the
// lightest inside it from there too: a light ring round a darker core took the core's level for
// the glass inside, its half level fell to the glass's, and the band took the glass in.
bool RingOfBlob(IImageVPA *image, const std::vector<tagPOINT> &blob, double mx, double my, bool dark,
                std::vector<tagPOINT> *ring, size_t beyond = 0)
{
    int32_t type = 0;
    if (!image || image->DataType(0, &type) != 0 || type != 8)
        return false;
    CImageVPA<unsigned char> pixels(image, 0);
    std::vector<double> sum, count;
    for (const tagPOINT &p : blob) {
        const size_t d = size_t(std::lround(std::hypot(p.x - mx, p.y - my)));
        if (d >= sum.size())
            sum.resize(d + 1, 0.0), count.resize(d + 1, 0.0);
        const double v = pixels.GetPixel(p.x, p.y);
        sum[d] += dark ? -v : v;
        count[d] += 1;
    }
    // in the blob's polarity: the ring's distances the largest
    std::vector<double> mean(sum.size(), -1e300);
    size_t most = 0;
    for (size_t d = 0; d < sum.size(); ++d)
        if (count[d] > 0) {
            mean[d] = sum[d] / count[d];
            if (d >= beyond && (most < beyond || mean[d] > mean[most]))
                most = d;
        }
    double least = 1e300;
    for (size_t d = beyond; d < most; ++d)
        if (count[d] > 0)
            least = std::min(least, mean[d]);
    if (most < 2 || !(mean[most] - least >= CFindScratches::kBentLeastContrast))
        return false;
    const double half = 0.5 * (mean[most] + least);
    size_t from = most, to = most;
    while (from > 0 && (count[from - 1] == 0 || mean[from - 1] >= half))
        --from;
    while (to + 1 < mean.size() && (count[to + 1] == 0 || mean[to + 1] >= half))
        ++to;
    ring->clear();
    for (const tagPOINT &p : blob) {
        const size_t d = size_t(std::lround(std::hypot(p.x - mx, p.y - my)));
        if (d >= from && d <= to)
            ring->push_back(p);
    }
    return ring->size() < blob.size();
}

// A mark at least five of its widths long (its length along the line or arc, a pixel allowed).
bool FiveWidthsLong(const SScratch &s) { return s.width > 0.0 && s.Length() + 1.0 >= 5.0 * s.width; }

} // namespace

void CFindScratches::SetCoreLevelled(std::function<IImageVPA *()> frame, double blur)
{
    m_coreLevelled = std::move(frame);
    m_coreLevelledBlur = std::max(0.0, blur);
}

// A wide mark beside the core's edge has the core's step within its profile's reach, a side's
// background read at its end: a multimode core 10 levels darker than the cladding lowered a
// light band's background, and a band of 8.9 px by 45 whose middle line lay 15 px outside the
// core read 10.0 px at half contrast where its blur shows 9.1, short of five widths (a dark mark
// beside a brighter core the same; a faint arc's width too).
bool CFindScratches::WidthBesideCore(IImageVPA *image, SScratch *s, const std::function<bool(const SScratch &)> &holds)
{
    if (!m_coreLevelled || !(m_coreRadius > 0.0) || !(s->width > 0.0))
        return false;
    const double reach = std::min(48.0, std::max(12.0, 3.0 * s->width)) + 2.5 * m_coreLevelledBlur;
    double nearest = 1e300;
    if (s->bendRadius > 0) {
        const int32_t steps = std::max(16, int32_t(s->Length()));
        for (int32_t j = 0; j <= steps; ++j) {
            double px = 0, py = 0;
            s->PointAt(double(j) / steps, &px, &py);
            nearest = std::min(nearest, std::hypot(px - m_gx, py - m_gy));
        }
    } else {
        const double dx = s->x2 - s->x1, dy = s->y2 - s->y1, ll = dx * dx + dy * dy;
        const double t = ll > 0.0 ? std::clamp(((m_gx - s->x1) * dx + (m_gy - s->y1) * dy) / ll, 0.0, 1.0) : 0.0;
        nearest = std::hypot(s->x1 + t * dx - m_gx, s->y1 + t * dy - m_gy);
    }
    if (!(nearest < m_coreRadius + reach))
        return false;
    IImageVPA *const levelled = m_coreLevelled();
    if (!levelled || levelled == image)
        return false;
    SScratch again = *s;
    GetWidth(levelled, &again);
    if (!(again.width > 0.0) || !holds(again))
        return false;
    s->width = again.width;
    s->recordWidth = again.recordWidth;
    s->skirtWidth = again.skirtWidth;
    s->laidWidth = again.laidWidth;
    return true;
}

int32_t CFindScratches::AddWideScratches(IBitmap *particles, IUnknown *imageUnknown, bool dark,
                                         double requiredDensity, int32_t maximumScratches, double blur,
                                         double widthBlur, double widthLens)
{
    try {
        if (!particles || m_scratches.size() >= maximumScratches)
            return 0;
        BitmapProcessPtr source(static_cast<IUnknown *>(particles));
        ImageVpaPtr image(imageUnknown);
        int32_t count = 0;
        if (!source || !image || source->get_Count(&count) != 0 || count == 0)
            return 0;
        std::vector<std::vector<tagPOINT>> pixels;
        ForEachBlobPixel(particles, [&](int32_t index, int32_t x, int32_t y) {
            if (size_t(index) >= pixels.size())
                pixels.resize(size_t(index) + 1);
            pixels[size_t(index)].push_back(tagPOINT{x, y});
        });
        // (a five-widths test that fails on the frame, read again beside the core)
        auto besideCore = [&](SScratch *s, const std::function<bool(const SScratch &)> &holds) {
            return WidthBesideCore(image, s, holds);
        };
        // The scratch along a blob's arc where that arc bows more than kChordLeastSagitta off its
        // chord, its width read across the arc and the image showing it there.
        // The arc must hold the blob closer than its principal axis does, by what a bow of half
        // that adds: a band of width w bowed by h off its chord spreads (w^2 + 16 h^2 / 15) / 12
        // across the chord, w^2 / 12 across the arc (a straight band's pixels may fit a circle
        // bowed by a few pixels over a long chord, and lie no closer to it; the ragged edges of
        // a faint scratch's blob hold a bowed one less close to its arc than a band).
        // (`recorded`: five of the widths its record reports, the width read less the blur;
        // `shortOfWidths`: set where the arc is found, bowed and of contrast, and only its five
        // widths fail)
        auto AlongArc = [&](const std::vector<tagPOINT> &blob, double mx, double my, SScratch *bent,
                            double leastWidths = 4.0, bool recorded = false, bool *shortOfWidths = nullptr) {
            if (shortOfWidths)
                *shortOfWidths = false;
            if (!BentScratch(blob, mx, my, dark, requiredDensity, bent, leastWidths) ||
                !BowedOffChord(blob, mx, my, *bent))
                return false;
            GetWidth(image, bent);
            auto long5 = [&](const SScratch &s) {
                const double width = recorded && s.width > 0.0
                                         ? RecordedScratchWidth(s.width, widthBlur, widthLens, s.skirtWidth)
                                         : s.width;
                return s.width > 0.0 && s.Length() + 1.0 >= 5.0 * width;
            };
            if (long5(*bent) || besideCore(bent, long5))
                return ArcContrast(image, *bent) >= kBentLeastContrast;
            if (shortOfWidths)
                *shortOfWidths = bent->width > 0.0 && ArcContrast(image, *bent) >= kBentLeastContrast;
            return false;
        };
        for (size_t i = 0; i < pixels.size() && m_scratches.size() < maximumScratches; ++i) {
            const std::vector<tagPOINT> &blob = pixels[i];
            const double area = double(blob.size());
            // at least the wide-scratch width by five times it
            if (area < 5.0 * kWideScratchWidth * kWideScratchWidth)
                continue;
            size_t covered = 0;
            std::vector<int32_t> by; // the scratches that cover the blob's covered pixels
            for (const tagPOINT &p : blob)
                for (int32_t k = 0; k < m_scratches.size(); ++k)
                    if (m_scratches[k].Covers(p.x, p.y)) {
                        ++covered;
                        if (std::find(by.begin(), by.end(), k) == by.end())
                            by.push_back(k);
                        break;
                    }
            double mx = 0, my = 0;
            for (const tagPOINT &p : blob) {
                mx += p.x;
                my += p.y;
            }
            mx /= area;
            my /= area;
            if (covered * 10 >= blob.size() * 6) {
                // A curved scratch the line trials found as straight chords (one, or a long arc's
                // few): a chord's band holds the arc's middle and leaves its ends out (or its ends
                // and leaves the middle bowed past it), and the scratch's reach towards the
                // centre, its length and its width are the chords'. Its blob bent along an arc
                // whose sagitta is more than kChordLeastSagitta is the scratch along that arc, in
                // place of the chords (each straight and of the blob's polarity). Such a blob is
                // not held to four of its own mean widths (a strong short arc's blob takes in its
                // skirts on either side): five widths read on the image across the arc decide.
                bool chords = !by.empty();
                for (int32_t k : by)
                    chords = chords && !(m_scratches[k].bendRadius > 0) && m_scratches[k].dark == dark;
                SScratch bent;
                if (chords && AlongArc(blob, mx, my, &bent, 0.0)) {
                    std::sort(by.begin(), by.end());
                    m_scratches[by.front()] = bent;
                    for (size_t j = by.size(); j-- > 1;)
                        m_scratches.erase(by[j]);
                }
                continue;
            }
            double sxx = 0, syy = 0, sxy = 0;
            for (const tagPOINT &p : blob) {
                sxx += (p.x - mx) * (p.x - mx);
                syy += (p.y - my) * (p.y - my);
                sxy += (p.x - mx) * (p.y - my);
            }
            const double theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
            const double ux = std::cos(theta), uy = std::sin(theta);
            double tmin = 0, tmax = 0, across = 0, lengthwise = 0;
            std::vector<int32_t> along;
            along.reserve(blob.size());
            for (const tagPOINT &p : blob) {
                const double t = (p.x - mx) * ux + (p.y - my) * uy, s = (p.y - my) * ux - (p.x - mx) * uy;
                tmin = std::min(tmin, t);
                tmax = std::max(tmax, t);
                across += s * s;
                lengthwise += t * t;
                along.push_back(int32_t(std::lround(t)));
            }
            const double length = tmax - tmin + 1.0, width = area / length;
            // a band of width w spreads w^2 / 12 across its axis
            const double spread = std::sqrt(12.0 * across / area);
            // A round blob spreads along its axis about as far as across it, however blurred it
            // is: under a strong blur its mean width less the blur shrinks to a few pixels, and a
            // blurred pit's outline is then "five of those widths" long. A band spreads along its
            // axis as many times as it is long in widths; one spreading under kWideLeastElongation
            // times as far along as across is no band (its blob goes to the bent and ring readings).
            const bool round = std::sqrt(12.0 * lengthwise / area) < kWideLeastElongation * spread;
            // (a blurred blob is wider than its scratch by as much however long it is)
            const double bare = width - 2.0 * std::max(0.0, blur);
            // A short band under a strong blur: its blob takes in the blur's skirt on either side,
            // more than twice the blur (a bell's blob is about 1.5 times as wide as the bell at
            // half contrast), so a band five times as long as wide falls short of five blob widths
            // less the blur. Its width is then read from the image across the band at half
            // contrast, as a scratch's width is read (only for a blob at least three times as long
            // as its mean width: a rounder one is no band).
            // (`byRecorded`: the band reaches five widths only by the widths its record reports)
            bool byRecorded = false;
            auto longAtHalfContrast = [&]() {
                if (!(length >= 3.0 * width))
                    return false;
                SScratch band;
                band.Create(mx + tmin * ux, my + tmin * uy, mx + tmax * ux, my + tmax * uy, dark, 0.0, 0.0);
                for (const tagPOINT &p : blob)
                    band.points.push_back(p);
                GetWidth(image, &band);
                auto long5 = [&](const SScratch &s) { return s.width > 0.0 && length >= 5.0 * s.width; };
                SScratch again = band;
                if (long5(band) || besideCore(&band, long5))
                    return true;
                // Five of the widths its record reports (the width read less the blur), as a short
                // arc's: a band of 8.9 px by 44.3 under a spread of 1.2 px read 9.7 px at half
                // contrast, 4.84 widths, and its record 9.25. Such a band is first read as the
                // refused blob it was (an arc, or a ring within it), and is a straight scratch only
                // where that reads nothing.
                auto recorded5 = [&](const SScratch &s) {
                    return s.width > 0.0 &&
                           length >= 5.0 * RecordedScratchWidth(s.width, widthBlur, widthLens, s.skirtWidth);
                };
                byRecorded = recorded5(again) || besideCore(&again, recorded5);
                return false;
            };
            const bool shortBare = length < 5.0 * bare;
            if (width < kWideScratchWidth || spread > 1.5 * width || round || (shortBare && !longAtHalfContrast())) {
                // (a blob that is no arc may hold a closed one and what it encloses: its ring)
                SScratch bent;
                bool found = BentScratch(blob, mx, my, dark, requiredDensity, &bent);
                if (!found) {
                    std::vector<tagPOINT> ring;
                    if (RingOfBlob(image, blob, mx, my, dark, &ring) && !ring.empty()) {
                        double rx = 0, ry = 0;
                        for (const tagPOINT &p : ring)
                            rx += p.x, ry += p.y;
                        rx /= double(ring.size());
                        ry /= double(ring.size());
                        found = BentScratch(ring, rx, ry, dark, requiredDensity, &bent);
                    }
                }
                // A straight enough band that fell under five widths at half contrast across its
                // axis may be a strong short arc: across its chord the bow widens the profile, and
                // its blob takes in its skirts on either side, so that its own mean width holds it
                // under four of them (12.2 px of blob for an arc 8.9 px wide, 46.5 long). It is
                // read along its arc as a blob that its chords cover is (no bound in its own
                // widths), the bow, the contrast and five of the widths its record reports across
                // the arc deciding.
                if (!found && width >= kWideScratchWidth && spread <= 1.5 * width && shortBare &&
                    length >= 3.0 * width) {
                    if (AlongArc(blob, mx, my, &bent, 0.0, true)) {
                        bent.halfContrastBand = shortBare;
                        m_scratches.push_back(bent);
                        continue;
                    }
                    if (!byRecorded)
                        continue;
                } else {
                    if (found) {
                        GetWidth(image, &bent);
                        if ((FiveWidthsLong(bent) || besideCore(&bent, FiveWidthsLong)) &&
                            ArcContrast(image, bent) >= kBentLeastContrast)
                            m_scratches.push_back(bent);
                    }
                    continue;
                }
            }
            // (a straight enough band may still be a curved scratch: read along its arc; a band
            // taken by its recorded widths was read so above)
            // A band bowed off its chord whose arc falls short only of five widths at half contrast
            // across it is still the scratch the straight band below would record, with no width
            // test: it is recorded along its arc, not its chord. A light arc of 8.7 px by 43.7 (five
            // widths), bent to 59 px beside the core, read 9.3 px at half contrast across its arc
            // on the core-levelled frame (46 px for five, its arc 43 px long); along its chord
            // its nearest point lay 2.9 px further out than the arc's.
            SScratch bent;
            bool bowedShort = false;
            if (!byRecorded) {
                if (AlongArc(blob, mx, my, &bent, 4.0, false, &bowedShort)) {
                    bent.halfContrastBand = shortBare;
                    m_scratches.push_back(bent);
                    continue;
                }
            }
            std::sort(along.begin(), along.end());
            along.erase(std::unique(along.begin(), along.end()), along.end());
            const double density = std::min(1.0, double(along.size()) / length);
            if (density < requiredDensity)
                continue;
            if (bowedShort) {
                bent.halfContrastBand = shortBare;
                m_scratches.push_back(bent);
                continue;
            }
            // quality: every pixel of its line a full vote
            SScratch scratch;
            scratch.Create(mx + tmin * ux, my + tmin * uy, mx + tmax * ux, my + tmax * uy, dark, double(along.size()),
                           density);
            for (const tagPOINT &p : blob)
                scratch.points.push_back(p);
            GetWidth(image, &scratch);
            scratch.halfContrastBand = shortBare;
            m_scratches.push_back(scratch);
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

namespace {

// One piece of a faint scratch: a blob of the particle search.
struct SPiece
{
    double x = 0, y = 0; // centroid
    int32_t blob = 0;    // the blob it is part of
    std::vector<tagPOINT> pixels;
};

// The image's value at (x, y), the nearest pixel within the frame.
double Nearest8(const CImageVPA<unsigned char> &pixels, double x, double y)
{
    const int32_t ix = std::min(std::max(int32_t(std::lround(x)), 0), pixels.m_width - 1);
    const int32_t iy = std::min(std::max(int32_t(std::lround(y)), 0), pixels.m_height - 1);
    return pixels.GetPixel(ix, iy);
}

} // namespace

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

typedef double NearDoubles4 __attribute__((vector_size(32)));
typedef int64_t NearInts4 __attribute__((vector_size(32)));

template <int>
FX_INLINE void NearLineBody(const double *xs, const double *ys, const int64_t *weights, size_t n, double x0, double y0,
                            double ux, double uy, double tolerance, size_t *count, int64_t *weight)
{
    // |a| <= t as -t <= a <= t: the same for every a, not a number none of them
    NearInts4 counts = {0, 0, 0, 0}, sums = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        NearDoubles4 x, y;
        NearInts4 w;
        std::memcpy(&x, xs + i, sizeof x);
        std::memcpy(&y, ys + i, sizeof y);
        std::memcpy(&w, weights + i, sizeof w);
        const NearDoubles4 d = (x - x0) * uy - (y - y0) * ux;
        const NearInts4 near = (d <= tolerance) & (d >= -tolerance);
        counts -= near;
        sums += near & w;
    }
    size_t c = size_t(counts[0] + counts[1] + counts[2] + counts[3]);
    int64_t s = sums[0] + sums[1] + sums[2] + sums[3];
    for (; i < n; ++i)
        if (std::fabs((xs[i] - x0) * uy - (ys[i] - y0) * ux) <= tolerance) {
            ++c;
            s += weights[i];
        }
    *count = c;
    *weight = s;
}

void NearLinePlain(const double *xs, const double *ys, const int64_t *weights, size_t n, double x0, double y0,
                   double ux, double uy, double tolerance, size_t *count, int64_t *weight)
{
    NearLineBody<0>(xs, ys, weights, n, x0, y0, ux, uy, tolerance, count, weight);
}

FX_AVX2 void NearLineAvx2(const double *xs, const double *ys, const int64_t *weights, size_t n, double x0, double y0,
                          double ux, double uy, double tolerance, size_t *count, int64_t *weight)
{
    NearLineBody<1>(xs, ys, weights, n, x0, y0, ux, uy, tolerance, count, weight);
}

} // namespace

void PointsNearLine(const double *xs, const double *ys, const int64_t *weights, size_t n, double x0, double y0,
                    double ux, double uy, double tolerance, size_t *count, int64_t *weight)
{
    if (filters::ActiveSimdLevel() == filters::SimdLevel::Plain) {
        size_t c = 0;
        int64_t s = 0;
        for (size_t i = 0; i < n; ++i)
            if (std::fabs((xs[i] - x0) * uy - (ys[i] - y0) * ux) <= tolerance) {
                ++c;
                s += weights[i];
            }
        *count = c;
        *weight = s;
    } else if (filters::Avx2Active())
        NearLineAvx2(xs, ys, weights, n, x0, y0, ux, uy, tolerance, count, weight);
    else
        NearLinePlain(xs, ys, weights, n, x0, y0, ux, uy, tolerance, count, weight);
}

namespace {

// The most pixels between a scratch found short and the stretch that goes on from its end (two
// of the faint search's tiles: the pieces within the found one's band are its own).
constexpr double kJoinGap = 16.0;
// The most a found scratch is bowed off its chord, in pixels, for a stretch to go on from it: a
// straight band's pixels fit a circle bowed by a pixel or so over its length (a dark band of
// 17 px read along a radius of 150 px bowed 1.0 px over its chord of 35 px).
constexpr double kJoinBow = 1.5;
// The least length of the stretch that goes on from a found scratch, in micrometres. A faint
// stretch alone is kFaintSpanUM long at least, to tell a scratch from specks that happen to lie
// in line; one that starts within kJoinGap of a found scratch's end, along its line and within
// its band, is told by the found one, and is taken from two thirds of that (the rest of a
// scratch found short was 13.5 um).
constexpr double kJoinSpanUM = 10.0;

// True when the stretch from (ax, ay) to (bx, by) lies beyond one end of `found` (a straight
// scratch, or an arc bowed by under kJoinBow off its chord), of its polarity, along its line: it
// reaches into its band by no more than the band's margin, leaves a gap of at most kJoinGap, and
// both its ends lie within the band's reach of the line through the found one's ends.
bool GoesOnFrom(const SScratch &found, double ax, double ay, double bx, double by, bool dark)
{
    if (found.dark != dark)
        return false;
    if (found.bendRadius > 0 &&
        !(found.bendRadius * (1.0 - std::cos(0.5 * (found.bendTo - found.bendFrom))) < kJoinBow))
        return false;
    const double dx = found.x2 - found.x1, dy = found.y2 - found.y1, length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0))
        return false;
    const double ux = dx / length, uy = dy / length;
    const double ta = (ax - found.x1) * ux + (ay - found.y1) * uy, tb = (bx - found.x1) * ux + (by - found.y1) * uy;
    const double sa = std::fabs((ax - found.x1) * uy - (ay - found.y1) * ux),
                 sb = std::fabs((bx - found.x1) * uy - (by - found.y1) * ux);
    const double lo = std::min(ta, tb), hi = std::max(ta, tb);
    const double band = std::max(found.width / 2, 2.0) + 2.0;
    const bool after = lo >= length - band && lo <= length + kJoinGap;
    const bool before = hi <= band && hi >= -kJoinGap;
    return (after || before) && sa <= band && sb <= band;
}

// The contrast, in the scratch's polarity, of the three pixels across a line at (cx, cy) (its
// normal (nx, ny)) against its sides, from sideFrom to sideTo off it, as the faint search reads it.
// `sidesRead`: 1 the side along the normal only, 2 the other only, 3 both.
double ContrastAcross(const CImageVPA<unsigned char> &pixels, double cx, double cy, double nx, double ny, bool dark,
                      double sideFrom, double sideTo, int32_t sidesRead = 3)
{
    double centre = 0, side = 0;
    int32_t sides = 0;
    for (int32_t k = -1; k <= 1; ++k)
        centre += Nearest8(pixels, cx + k * nx, cy + k * ny);
    centre /= 3.0;
    for (double d = sideFrom; d <= sideTo; d += 1.0) {
        if (sidesRead & 1)
            side += Nearest8(pixels, cx + d * nx, cy + d * ny), ++sides;
        if (sidesRead & 2)
            side += Nearest8(pixels, cx - d * nx, cy - d * ny), ++sides;
    }
    side /= sides;
    return dark ? side - centre : centre - side;
}

// The mean contrast, in the scratch's polarity, along the line from (x, y) in direction (ux, uy)
// over t0 to t1 against its sides (from sideFrom to sideTo off it), as the faint search reads it.
double LineContrast(const CImageVPA<unsigned char> &pixels, double x, double y, double ux, double uy, double t0,
                    double t1, bool dark, double sideFrom, double sideTo)
{
    const double nx = -uy, ny = ux;
    double sum = 0;
    int32_t n = 0;
    for (double t = t0; t <= t1; t += 1.0, ++n)
        sum += ContrastAcross(pixels, x + t * ux, y + t * uy, nx, ny, dark, sideFrom, sideTo);
    return n > 0 ? sum / n : 0.0;
}

// `found` and the faint stretch that goes on from its end (GoesOnFrom) as one straight scratch,
// from the found one's far end to the stretch's: false where the gap between them does not hold
// half of `contrast` on the mean.
bool JoinFoundShort(const CImageVPA<unsigned char> &pixels, const SScratch &found, const SScratch &stretch,
                    double contrast, double sideFrom, double sideTo, SScratch *whole)
{
    const double fmx = 0.5 * (found.x1 + found.x2), fmy = 0.5 * (found.y1 + found.y2);
    const double smx = 0.5 * (stretch.x1 + stretch.x2), smy = 0.5 * (stretch.y1 + stretch.y2);
    auto far = [](double x1, double y1, double x2, double y2, double ox, double oy, bool first) {
        const bool one = std::hypot(x1 - ox, y1 - oy) >= std::hypot(x2 - ox, y2 - oy);
        return first == one;
    };
    const bool foundFirst = far(found.x1, found.y1, found.x2, found.y2, smx, smy, true);
    const double ax = foundFirst ? found.x1 : found.x2, ay = foundFirst ? found.y1 : found.y2;
    const double nearFoundX = foundFirst ? found.x2 : found.x1, nearFoundY = foundFirst ? found.y2 : found.y1;
    const bool stretchFirst = far(stretch.x1, stretch.y1, stretch.x2, stretch.y2, fmx, fmy, true);
    const double bx = stretchFirst ? stretch.x1 : stretch.x2, by = stretchFirst ? stretch.y1 : stretch.y2;
    const double nearStretchX = stretchFirst ? stretch.x2 : stretch.x1, nearStretchY = stretchFirst ? stretch.y2 : stretch.y1;
    const double length = std::hypot(bx - ax, by - ay);
    if (!(length > 0))
        return false;
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    const double g0 = (nearFoundX - ax) * ux + (nearFoundY - ay) * uy,
                 g1 = (nearStretchX - ax) * ux + (nearStretchY - ay) * uy;
    if (g1 - g0 > kJoinGap)
        return false;
    if (g1 - g0 >= 1.0 && !(LineContrast(pixels, ax, ay, ux, uy, g0, g1, found.dark, sideFrom, sideTo) > 0.5 * contrast))
        return false;
    whole->Create(ax, ay, bx, by, found.dark, found.quality + stretch.quality, std::min(found.density, stretch.density));
    for (double t = 0; t <= length; t += 1.0)
        whole->points.push_back(tagPOINT{int32_t(std::lround(ax + t * ux)), int32_t(std::lround(ay + t * uy))});
    return true;
}

} // namespace

bool CFindScratches::ShouldersOfFound(const SScratch &scratch) const
{
    const int32_t n = scratch.points.size();
    if (n == 0)
        return false;
    for (int32_t k = 0; k < m_scratches.size(); ++k) {
        int32_t covered = 0;
        for (int32_t i = 0; i < n; ++i)
            covered += m_scratches[k].Covers(scratch.points[i].x, scratch.points[i].y) ? 1 : 0;
        if (covered * 10 >= n * kFaintShouldersTenths)
            return true;
    }
    return false;
}

int32_t CFindScratches::AddFaintScratches(IBitmap *particles, IUnknown *flatUnknown, IUnknown *imageUnknown, bool dark,
                                          double contrast, double umPerPixel, double gx, double gy,
                                          double claddingRadius, int32_t maximumScratches)
{
    try {
        if (!particles || m_scratches.size() >= maximumScratches || !(umPerPixel > 0) || !(contrast > 0))
            return 0;
        ImageVpaPtr flat(flatUnknown), image(imageUnknown);
        const std::function<bool(const SScratch &)> long5 = FiveWidthsLong;
        const std::function<bool(const SScratch &)> faintLong = [](const SScratch &s) {
            return s.width > 0.0 && s.Length() + 1.0 >= kFaintLeastWidths * s.width;
        };
        int32_t type = 0;
        if (!flat || !image || flat->DataType(0, &type) != 0 || type != 8)
            return 0;
        // A piece is the part of a blob in one tile of 8 x 8 pixels: a scratch that holds together
        // over a stretch is pieces along its line all the same.
        const int32_t tile = 8;
        std::map<std::pair<int32_t, int64_t>, size_t> pieceOf;
        std::vector<SPiece> all;
        std::vector<std::vector<tagPOINT>> blobs;
        ForEachBlobPixel(particles, [&](int32_t index, int32_t x, int32_t y) {
            if (size_t(index) >= blobs.size())
                blobs.resize(size_t(index) + 1);
            blobs[size_t(index)].push_back(tagPOINT{x, y});
            const std::pair<int32_t, int64_t> key(index, int64_t(y / tile) * 65536 + x / tile);
            auto it = pieceOf.find(key);
            if (it == pieceOf.end()) {
                it = pieceOf.emplace(key, all.size()).first;
                all.emplace_back();
                all.back().blob = index;
            }
            all[it->second].pixels.push_back(tagPOINT{x, y});
        });
        if (all.empty())
            return 0;
        // A faint scratch bent round (a tight ring about the core, an arc) holds together as
        // one blob at half the contrast where the particle search at the full contrast finds
        // only parts of it, and its pieces lie along no line (the line through a ring's outer
        // pieces leaves it through its edge): each such blob bent along an arc by
        // kChordLeastSagitta or more (or holding a ring and what it encloses) is read along that
        // arc first. Its contrast is read against both sides on `flat` and on `image`, the
        // larger kept: a ring just outside the core has the core's step on its inner side in
        // the frame, and on `flat` the core levelled to what is read round it, the ring's own
        // level where the ring lies there.
        std::vector<bool> alongArc(blobs.size(), false);
        const double inside = claddingRadius - kFaintRimUM / umPerPixel;
        // A blob lies clear of the rim where its pieces do, as the pieces of the lines below are
        // taken: its pixels' centroid in each tile within `inside` (a faint arc whose far end
        // reached half a pixel into the rim's band by its blurred edge was left out whole).
        std::vector<bool> clearOfRim(blobs.size(), true);
        {
            for (const SPiece &piece : all) {
                if (double(blobs[size_t(piece.blob)].size()) < 5.0 * kWideScratchWidth * kWideScratchWidth ||
                    !clearOfRim[size_t(piece.blob)])
                    continue;
                double sx = 0, sy = 0;
                for (const tagPOINT &p : piece.pixels)
                    sx += p.x, sy += p.y;
                const double n = double(piece.pixels.size());
                if (n > 0 && FastHypot(sx / n - gx, sy / n - gy) > inside)
                    clearOfRim[size_t(piece.blob)] = false;
            }
        }
        for (size_t i = 0; i < blobs.size() && m_scratches.size() < maximumScratches; ++i) {
            const std::vector<tagPOINT> &blob = blobs[i];
            if (double(blob.size()) < 5.0 * kWideScratchWidth * kWideScratchWidth)
                continue;
            double mx = 0, my = 0;
            size_t covered = 0;
            const bool within = clearOfRim[i];
            for (const tagPOINT &p : blob) {
                mx += p.x;
                my += p.y;
                for (int32_t k = 0; k < m_scratches.size(); ++k)
                    if (m_scratches[k].Covers(p.x, p.y)) {
                        ++covered;
                        break;
                    }
            }
            if (!within)
                continue;
            mx /= double(blob.size());
            my /= double(blob.size());
            SScratch bent;
            if (covered * 10 >= blob.size() * 6) {
                // A faint curved scratch found short: the particle search at the full contrast
                // holds only its middle (an arc read from it ends short of its faint ends), or a
                // tight arc's blob was too short for five of its widths and was taken as a
                // straight band, whose ends lie off the arc on its inner side. At half the
                // contrast its blob holds it whole: read along its arc (as a wide search's blob
                // is, bowed off its chord and held closer than by its axis), it takes the place
                // of the scratches of its polarity that cover it where it is no shorter than any
                // of them, and longer than an arc found by kArcLonger (its ends read from a
                // blob's pixels: the same arc read again is a pixel longer or shorter).
                std::vector<int32_t> by;
                for (const tagPOINT &p : blob)
                    for (int32_t k = 0; k < m_scratches.size(); ++k)
                        if (m_scratches[k].Covers(p.x, p.y)) {
                            if (std::find(by.begin(), by.end(), k) == by.end())
                                by.push_back(k);
                            break;
                        }
                bool same = !by.empty();
                double longest = 0;
                for (int32_t k : by) {
                    same = same && m_scratches[k].dark == dark;
                    longest = std::max(longest, m_scratches[k].Length() + (m_scratches[k].bendRadius > 0 ? kArcLonger : 0.0));
                }
                // (its length is held to five widths read on the image below: a strong arc's blob
                // at half the contrast is as wide as its skirts, too wide for four of its own)
                if (!same || !BentScratch(blob, mx, my, dark, kFaintArcDensity, &bent, 0.0) || !BowedOffChord(blob, mx, my, bent) ||
                    !(bent.Length() >= longest))
                    continue;
                GetWidth(image, &bent);
                if (!long5(bent))
                    WidthBesideCore(image, &bent, long5);
                const double arcContrast = bent.width > 0.0 ? std::max(ArcContrast(flat, bent, gx, gy, m_coreRadius),
                                                                       ArcContrast(image, bent, gx, gy, m_coreRadius))
                                                            : 0.0;
                if (!long5(bent) || !(arcContrast >= 0.75 * contrast))
                    continue;
                std::sort(by.begin(), by.end());
                bent.faint = true;
                m_scratches[by.front()] = bent;
                for (size_t j = by.size(); j-- > 1;)
                    m_scratches.erase(by[j]);
                alongArc[i] = true;
                for (const tagPOINT &p : blob)
                    Check(particles->put_Bit(p.x, p.y, 0));
                continue;
            }
            double width = 0.0;
            bool found = BentScratch(blob, mx, my, dark, kFaintArcDensity, &bent, 4.0, kBentScratchWidth, &width);
            if (!found) {
                // (a blob that holds the core: its ring is read about the glass's centre, which
                // its centroid lies off by what the arc's gap leaves out)
                bool core = false;
                for (const tagPOINT &p : blob)
                    core = core || (p.x == int32_t(std::lround(gx)) && p.y == int32_t(std::lround(gy)));
                std::vector<tagPOINT> ring;
                if (RingOfBlob(image, blob, core ? gx : mx, core ? gy : my, dark, &ring, core ? size_t(std::ceil(m_coreRadius)) : 0) &&
                    !ring.empty()) {
                    double rx = 0, ry = 0;
                    for (const tagPOINT &p : ring)
                        rx += p.x, ry += p.y;
                    found = BentScratch(ring, rx / double(ring.size()), ry / double(ring.size()), dark, kFaintArcDensity, &bent);
                }
            }
            // A thin faint arc's blob at half the contrast is narrower than the arc (a dark arc of
            // 2.1 um and 17 levels held 2.98 px on the mean, under kBentScratchWidth): a blob as
            // thin is read along its arc where the arc holds it closer than its axis does. (Only
            // such a blob: one as wide as kBentScratchWidth failed the reading by another test.)
            if (!found && width >= kFaintBentWidth && width < kBentScratchWidth) {
                found = BentScratch(blob, mx, my, dark, kFaintArcDensity, &bent, 4.0, kFaintBentWidth) &&
                        BowedOffChord(blob, mx, my, bent);
            }
            if (!found || !(bent.bendRadius * (1.0 - std::cos(0.5 * (bent.bendTo - bent.bendFrom))) >= kChordLeastSagitta))
                continue;
            GetWidth(image, &bent);
            if (!long5(bent))
                WidthBesideCore(image, &bent, long5);
            const double arcContrast = bent.width > 0.0 ? std::max(ArcContrast(flat, bent, gx, gy, m_coreRadius),
                                                                   ArcContrast(image, bent, gx, gy, m_coreRadius))
                                                        : 0.0;
            if (!long5(bent) || !(arcContrast >= 0.75 * contrast))
                continue;
            bent.faint = true;
            m_scratches.push_back(bent);
            alongArc[i] = true;
            for (const tagPOINT &p : blob)
                Check(particles->put_Bit(p.x, p.y, 0));
        }
        // the pieces inside the cladding (its rim is the glass edge's) that no scratch covers
        std::vector<SPiece> pieces;
        for (SPiece &piece : all) {
            if (piece.pixels.empty() || alongArc[size_t(piece.blob)])
                continue;
            size_t covered = 0;
            for (const tagPOINT &p : piece.pixels) {
                piece.x += p.x;
                piece.y += p.y;
                for (int32_t k = 0; k < m_scratches.size(); ++k)
                    if (m_scratches[k].Covers(p.x, p.y)) {
                        ++covered;
                        break;
                    }
            }
            piece.x /= double(piece.pixels.size());
            piece.y /= double(piece.pixels.size());
            if (covered * 10 >= piece.pixels.size() * 6 || FastHypot(piece.x - gx, piece.y - gy) > claddingRadius - kFaintRimUM / umPerPixel)
                continue;
            pieces.push_back(std::move(piece));
        }
        // The largest ones when there are many: a face that speckled has no faint scratch to find.
        const size_t most = 160;
        if (pieces.size() > most) {
            std::nth_element(pieces.begin(), pieces.begin() + most, pieces.end(),
                             [](const SPiece &a, const SPiece &b) { return a.pixels.size() > b.pixels.size(); });
            pieces.resize(most);
        }
        CImageVPA<unsigned char> pixels(flat, 0);
        const double tolerance = 3.0, minSpan = kFaintSpanUM / umPerPixel;
        // the sides: from 5 to 8 micrometres off the line, at least 8 pixels
        const double sideFrom = std::max(8.0, 5.0 / umPerPixel), sideTo = sideFrom + std::max(3.0, 3.0 / umPerPixel);
        // the pieces' centres and sizes side by side, for the line search
        std::vector<double> centreX, centreY;
        std::vector<int64_t> sizes;
        while (pieces.size() >= size_t(kFaintPieces) && m_scratches.size() < maximumScratches) {
            centreX.clear();
            centreY.clear();
            sizes.clear();
            for (const SPiece &q : pieces) {
                centreX.push_back(q.x);
                centreY.push_back(q.y);
                sizes.push_back(int64_t(q.pixels.size()));
            }
            // the line through two pieces' centres that the most pieces' centres lie on
            size_t bestCount = 0, bestPixels = 0;
            double bx = 0, by = 0, bux = 1, buy = 0;
            for (size_t i = 0; i < pieces.size(); ++i)
                for (size_t j = i + 1; j < pieces.size(); ++j) {
                    const double dx = pieces[j].x - pieces[i].x, dy = pieces[j].y - pieces[i].y;
                    const double length = std::sqrt(dx * dx + dy * dy);
                    if (length < 10.0)
                        continue;
                    const double ux = dx / length, uy = dy / length;
                    size_t count = 0;
                    int64_t pixels = 0;
                    PointsNearLine(centreX.data(), centreY.data(), sizes.data(), pieces.size(), pieces[i].x,
                                   pieces[i].y, ux, uy, tolerance, &count, &pixels);
                    const size_t weight = size_t(pixels);
                    if (count > bestCount || (count == bestCount && weight > bestPixels)) {
                        bestCount = count;
                        bestPixels = weight;
                        bx = pieces[i].x, by = pieces[i].y, bux = ux, buy = uy;
                    }
                }
            if (bestCount < size_t(kFaintPieces))
                break;
            // The pieces on it, and the line through their pixels (the principal axis): the line
            // through two centres may lie a pixel or two beside the scratch's middle. The span
            // and the contrast are read along that axis; the pieces are those on the first line
            // (gathering them again on the axis changes no verdict of the faint scratch faces).
            std::vector<size_t> on;
            for (size_t k = 0; k < pieces.size(); ++k)
                if (std::fabs((pieces[k].x - bx) * buy - (pieces[k].y - by) * bux) <= tolerance)
                    on.push_back(k);
            {
                // (the axis through the pieces of those blobs within twice the tolerance: a
                // scratch wider than a tile lies across two tiles of each row, their centres a
                // tile apart about its middle, and where the line through two centres holds
                // one side's pieces over a part of the scratch and the other side's over the
                // rest, the axis through them alone turns off the scratch's)
                std::vector<size_t> axisOf;
                for (size_t k = 0; k < pieces.size(); ++k) {
                    const double d = std::fabs((pieces[k].x - bx) * buy - (pieces[k].y - by) * bux);
                    bool sameBlob = false;
                    for (size_t j : on)
                        sameBlob = sameBlob || pieces[j].blob == pieces[k].blob;
                    if (d <= tolerance || (sameBlob && d <= 2.0 * tolerance))
                        axisOf.push_back(k);
                }
                double n = 0, sx = 0, sy = 0;
                for (size_t k : axisOf)
                    for (const tagPOINT &p : pieces[k].pixels)
                        n += 1, sx += p.x, sy += p.y;
                const double mx = sx / n, my = sy / n;
                double sxx = 0, syy = 0, sxy = 0;
                for (size_t k : axisOf)
                    for (const tagPOINT &p : pieces[k].pixels) {
                        sxx += (p.x - mx) * (p.x - mx);
                        syy += (p.y - my) * (p.y - my);
                        sxy += (p.x - mx) * (p.y - my);
                    }
                const double theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
                bx = mx, by = my, bux = std::cos(theta), buy = std::sin(theta);
            }
            double tmin = 1e300, tmax = -1e300;
            for (size_t k : on)
                for (const tagPOINT &p : pieces[k].pixels) {
                    const double t = (p.x - bx) * bux + (p.y - by) * buy;
                    tmin = std::min(tmin, t);
                    tmax = std::max(tmax, t);
                }
            // a scratch found already along this line: its pieces are its shoulders or its ends
            const double mx = bx + (tmin + tmax) / 2 * bux, my = by + (tmin + tmax) / 2 * buy;
            bool known = false;
            int32_t knownBy = -1;
            for (int32_t k = 0; k < m_scratches.size() && !known; ++k) {
                const SScratch &o = m_scratches[k];
                const double ox = o.x2 - o.x1, oy = o.y2 - o.y1, ol = std::sqrt(ox * ox + oy * oy);
                if (!(ol > 0))
                    continue;
                const double cosine = std::fabs(ox * bux + oy * buy) / ol;
                const double across = std::fabs((mx - o.x1) * oy - (my - o.y1) * ox) / ol;
                known = cosine >= std::cos(6.0 * 3.141592653589793 / 180.0) && across <= std::max(10.0, o.width + 6.0);
                if (known)
                    knownBy = k;
            }
            // (or the rest of it, where it was found short: a stretch beyond one of its ends)
            const bool goesOn = known && GoesOnFrom(m_scratches[knownBy], bx + tmin * bux, by + tmin * buy,
                                                    bx + tmax * bux, by + tmax * buy, dark);
            if (known && !goesOn) {
                for (size_t k = on.size(); k-- > 0;)
                    pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
                continue;
            }
            // the line's contrast against its sides, pixel by pixel along the span; a side that
            // lies on a found straight scratch of the other polarity running along the line is
            // that scratch, not the line's background: the other side alone is read there (a
            // light scratch in one side's reach reads the glass between as a dark line). A found
            // arc of the other polarity the same, whichever way it runs where the side lies on
            // it: a dark ring round the single-mode core, the glass 4 um outside it read along a
            // straight line as a light mark 3 um wide in zone B, its inner side on the ring
            std::vector<double> steps;
            const double nx = -buy, ny = bux;
            std::vector<int32_t> beside;
            for (int32_t k = 0; k < m_scratches.size(); ++k) {
                const SScratch &o = m_scratches[k];
                const double ox = o.x2 - o.x1, oy = o.y2 - o.y1, ol = std::sqrt(ox * ox + oy * oy);
                if (o.dark != dark &&
                    (o.bendRadius > 0 ||
                     (ol > 0 && std::fabs(ox * bux + oy * buy) / ol >= std::cos(6.0 * 3.141592653589793 / 180.0))))
                    beside.push_back(k);
            }
            for (double t = tmin; t <= tmax; t += 1.0) {
                const double cx = bx + t * bux, cy = by + t * buy;
                int32_t sidesRead = 3;
                for (int32_t k : beside)
                    for (int32_t sign : {1, -1})
                        for (double d : {sideFrom, 0.5 * (sideFrom + sideTo), sideTo})
                            if (m_scratches[k].Covers(int32_t(std::lround(cx + sign * d * nx)), int32_t(std::lround(cy + sign * d * ny))))
                                sidesRead &= sign > 0 ? ~1 : ~2;
                steps.push_back(ContrastAcross(pixels, cx, cy, nx, ny, dark, sideFrom, sideTo, sidesRead == 0 ? 3 : sidesRead));
            }
            // The scratch is the longest stretch of the span whose contrast, averaged over 8
            // pixels, holds half the particle contrast: pieces of noise beyond its ends lengthen
            // the span, not the scratch.
            size_t first = 0, last = 0, runFirst = 0;
            bool inRun = false;
            for (size_t i = 0; i < steps.size(); ++i) {
                double mean = 0;
                size_t n = 0;
                for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(steps.size(), i + 4); ++j, ++n)
                    mean += steps[j];
                mean /= double(n);
                const bool holds = mean > 0.5 * contrast;
                if (holds && !inRun)
                    runFirst = i, inRun = true;
                if (inRun && (!holds || i + 1 == steps.size())) {
                    const size_t runLast = holds ? i : i - 1;
                    if (runLast - runFirst > last - first)
                        first = runFirst, last = runLast;
                    inRun = false;
                }
            }
            bool accepted = false, strong = false;
            double share = 0;
            // (the rest of a scratch found short, beyond its end, need not be a faint stretch
            // alone: it is read from kJoinSpanUM)
            const double leastSpan = goesOn ? kJoinSpanUM / umPerPixel : minSpan;
            if (!steps.empty() && double(last - first) >= leastSpan) {
                const std::vector<double> stretch(steps.begin() + std::ptrdiff_t(first), steps.begin() + std::ptrdiff_t(last) + 1);
                std::vector<double> sorted = stretch;
                std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
                const double median = sorted[sorted.size() / 2];
                share = double(std::count_if(stretch.begin(), stretch.end(), [&](double c) { return c > 0.5 * contrast; })) /
                        double(stretch.size());
                strong = median > kFaintMostContrast * contrast;
                accepted = median >= 0.75 * contrast && share >= 0.7;
                const double t0 = tmin;
                tmin = t0 + double(first);
                tmax = t0 + double(last);
            }
            SScratch scratch;
            if (accepted) {
                scratch.Create(bx + tmin * bux, by + tmin * buy, bx + tmax * bux, by + tmax * buy, dark, tmax - tmin, share);
                for (double t = tmin; t <= tmax; t += 1.0)
                    scratch.points.push_back(tagPOINT{int32_t(std::lround(bx + t * bux)), int32_t(std::lround(by + t * buy))});
                // A stretch that runs within a found scratch's band over most of its length is
                // that scratch's shoulders, or a part of an arc whose chord the test above took
                // for its line: its pieces lie beside the line through the scratch's middle, and
                // the line through them crosses the band at a small angle.
                if (goesOn) {
                    // The stretch goes on from the found scratch's end: the two are one scratch,
                    // from the found one's far end to the stretch's, where the gap between them
                    // shows the mark too.
                    SScratch whole;
                    bool joined = JoinFoundShort(pixels, m_scratches[knownBy], scratch, contrast, sideFrom, sideTo, &whole);
                    if (joined) {
                        GetWidth(image, &whole);
                        joined = faintLong(whole) || WidthBesideCore(image, &whole, faintLong);
                    }
                    if (joined) {
                        whole.faint = true;
                        m_scratches[knownBy] = whole;
                        for (size_t k : on)
                            for (const tagPOINT &p : pieces[k].pixels)
                                Check(particles->put_Bit(p.x, p.y, 0));
                    }
                    for (size_t k = on.size(); k-- > 0;)
                        pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
                    continue;
                }
                if (ShouldersOfFound(scratch)) {
                    for (size_t k = on.size(); k-- > 0;)
                        pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
                    continue;
                }
                GetWidth(image, &scratch);
                // a band far stronger than the particle contrast and wider than the line trials'
                // band is no faint scratch: the particle search found it whole (a streak), or the
                // wide-scratch search did
                if (strong && scratch.width >= kWideScratchWidth)
                    accepted = false;
                // A stretch as wide as a blob read across is no scratch either: pieces of a dark
                // arc round the single-mode core, on both its sides, lay on one line through the
                // dark core, a band read 15 px wide over 31 px, and a dark chip's pieces one read
                // 45 px wide over 49. They stay particles, and the lines fewer pieces lie on are
                // still tried.
                if (accepted && scratch.width > 0.0 && !faintLong(scratch) && !WidthBesideCore(image, &scratch, faintLong)) {
                    for (size_t k = on.size(); k-- > 0;)
                        pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
                    continue;
                }
            }
            // (a stretch along a found scratch that is no more of it: its pieces are that one's)
            if (!accepted && goesOn) {
                for (size_t k = on.size(); k-- > 0;)
                    pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
                continue;
            }
            // the line most pieces lie on is no scratch: none of the lines fewer lie on is
            if (!accepted)
                break;
            scratch.faint = true;
            m_scratches.push_back(scratch);
            for (size_t k = on.size(); k-- > 0;) {
                for (const tagPOINT &p : pieces[on[k]].pixels)
                    Check(particles->put_Bit(p.x, p.y, 0));
                pieces.erase(pieces.begin() + std::ptrdiff_t(on[k]));
            }
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindScratches::RemoveScratchFromBitmap(IBitmap *bitmap, SScratch *scratch)
{
    try {
        for (int32_t i = 0; i < scratch->points.size(); ++i)
            Check(bitmap->put_Bit(scratch->points[i].x, scratch->points[i].y, 0));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindScratches::Parallel(SScratch *a, SScratch *b, double cx, double cy)
{
    try {
        const BIN::SLineSegment la(a->x1 - cx, a->y1 - cy, a->x2 - cx, a->y2 - cy);
        const BIN::SLineSegment lb(b->x1 - cx, b->y1 - cy, b->x2 - cx, b->y2 - cy);
        const double dot = la.dirX * lb.dirX + la.dirY * lb.dirY;
        if (!(std::fabs(dot) >= 0.9945218953682733))
            return 1;
        double aa, ab, ac, ba, bb, bc;
        la.GetLine(&aa, &ab, &ac);
        lb.GetLine(&ba, &bb, &bc);
        // Signed distances from the centre, for one orientation of both lines: two lines on
        // opposite sides of the centre are two scratches.
        if (dot < 0)
            bc = -bc;
        return std::fabs(ac - bc) <= 6.0 ? 0 : 1;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindScratches::MarkParallelScratches(CVectorFast<SScratch, 256> &list, double cx, double cy)
{
    try {
        const int32_t n = list.size();
        for (int32_t i = 0; i < n; ++i) {
            if (list[i].parallel)
                continue;
            for (int32_t j = i + 1; j < n; ++j) {
                if (list[j].parallel)
                    continue;
                if (Parallel(&list[i], &list[j], cx, cy) == 0) {
                    if (list[i].quality < list[j].quality)
                        list[i].parallel = true;
                    else
                        list[j].parallel = true;
                }
            }
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

namespace {

// The image's value between pixels (bilinear), read through the mirrored borders.
template <class T>
double Bilinear(const CImageVPA<T> &pixels, double x, double y)
{
    const double limit = 150.0;
    x = std::min(std::max(x, -limit), pixels.m_width + limit);
    y = std::min(std::max(y, -limit), pixels.m_height + limit);
    const double fx = std::floor(x), fy = std::floor(y), ax = x - fx, ay = y - fy;
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const double top = (1.0 - ax) * pixels.GetPixel(ix, iy) + ax * pixels.GetPixel(ix + 1, iy);
    const double bottom = (1.0 - ax) * pixels.GetPixel(ix, iy + 1) + ax * pixels.GetPixel(ix + 1, iy + 1);
    return (1.0 - ay) * top + ay * bottom;
}

} // namespace

// The glass a scratch's width is read in: its centre and radius in pixels (0: not known). (Not in
// the file's unnamed namespace: the width's measures of the scratch templates capture it.)
namespace scratchwidth {
struct SGlass
{
    double x = 0.0, y = 0.0, r = 0.0;
};
} // namespace scratchwidth

namespace {
using scratchwidth::SGlass;

// How far from (px, py) along (nx, ny) the line stays inside the glass, less the margin
// (0 when the point lies beyond it; a large number when the glass is not known).
double InsideGlass(const SGlass &glass, double px, double py, double nx, double ny)
{
    if (!(glass.r > 0.0))
        return 1e9;
    const double rho = glass.r - CFindScratches::kWidthRimMarginPix, dx = px - glass.x, dy = py - glass.y;
    const double b = dx * nx + dy * ny, c = dx * dx + dy * dy - rho * rho;
    if (!(rho > 0.0) || c > 0.0)
        return 0.0;
    return -b + std::sqrt(b * b - c);
}

// The least width at half the highest sample, pixels, from which a profile's top is read from
// its plateau (PlateauTop).
const double kPlateauLeastWidth = 10.0;

// The top of a cross profile (its contrast, sampled every half pixel, index j + J for j from lo
// to hi) whose highest sample within `near` of the line is `peak`. A wide band's top is a
// plateau of many samples and its highest one lies above the plateau by its noise: a light
// scratch of 6 um and 19 levels under noise read its top 2 to 4 levels over the plateau and its
// width 0.9 um narrow. Where the width at half the highest sample is at least
// kPlateauLeastWidth, the top is the value of a least-squares parabola through the samples
// within a quarter of that width about a place, the largest such value over the places within
// `near`, and no more than the highest sample (the half level's walk starts there); a bell's
// top is a parabola to a fraction of a percent over a quarter of its width. A narrower profile
// keeps its highest sample: the widths under the single-mode limit of 3 um are read through a
// blur that widens their profile to 7 to 9 pixels and taken back through the blur's model, which
// was read with that top; a top read lower from 8 pixels on widened an allowed scratch of 2.4 um
// from 2.81 um to 3.00. (The skirt is read below the highest sample for the same reason.)
double PlateauTop(const std::vector<double> &profile, int32_t J, int32_t lo, int32_t hi, int32_t near, int32_t peak)
{
    const double top = profile[size_t(peak + J)];
    // the width at half the highest sample, in samples
    int32_t l = peak, r = peak;
    while (l > lo && profile[size_t(l + J)] >= 0.5 * top)
        --l;
    while (r < hi && profile[size_t(r + J)] >= 0.5 * top)
        ++r;
    if ((r - l) * 0.5 < kPlateauLeastWidth)
        return top;
    const int32_t k = (r - l) / 4;
    // Savitzky-Golay weights of a parabola's value at the middle of 2k + 1 samples
    const double n = 2.0 * k + 1.0, s2 = k * (k + 1.0) * (2.0 * k + 1.0) / 3.0;
    double s4 = 0.0;
    for (int32_t i = 1; i <= k; ++i)
        s4 += 2.0 * double(i) * i * i * i;
    const double det = n * s4 - s2 * s2;
    double best = 0.0;
    for (int32_t c = std::max(-near, lo + k); c <= std::min(near, hi - k); ++c) {
        double sum0 = 0.0, sum2 = 0.0;
        for (int32_t i = -k; i <= k; ++i) {
            const double v = profile[size_t(c + i + J)];
            sum0 += v;
            sum2 += double(i) * i * v;
        }
        const double value = (s4 * sum0 - s2 * sum2) / det;
        best = std::max(best, value);
    }
    // (never over the highest sample; none where no place is fitted)
    return best > 0.0 ? std::min(best, top) : top;
}

// One stretch's cross profile as HalfContrastWidth read it: its contrast every half pixel
// (index j + J for j from lo to hi; the sum over its points, less the background) and its middle
// (the middle between its two points at half contrast, in samples from the line).
struct SStretchProfile
{
    std::vector<double> profile;
    int32_t J = 0, lo = 0, hi = 0;
    double middle = 0.0;
};

// The full width of `profile` (as SStretchProfile's, index j + J) where it falls to `share` of
// `top` on either side of `peak`, in pixels at samples `step` apart, its two crossings' places in
// *left and *right (pixels from the line); 0 when it does not fall that far within lo to hi.
// Reading between pixels widens a bell by the variance of the interpolation, 1/6 pixel^2 on
// average (2.3548^2 / 6 in its squared full width at half its top, as much times ln(1 / share) /
// ln 2 at `share`); taken back, down to half of the width read.
double ProfileFullWidth(const std::vector<double> &profile, int32_t J, int32_t lo, int32_t hi, int32_t peak, double top,
                        double share, double step, double *left = nullptr, double *right = nullptr)
{
    const double level = top * share;
    int32_t l = peak, r = peak;
    while (l > lo && profile[size_t(l + J)] >= level)
        --l;
    while (r < hi && profile[size_t(r + J)] >= level)
        ++r;
    if (profile[size_t(l + J)] >= level || profile[size_t(r + J)] >= level)
        return 0.0;
    const double a = profile[size_t(l + J)], b = profile[size_t(l + 1 + J)];
    const double c = profile[size_t(r - 1 + J)], d = profile[size_t(r + J)];
    const double x0 = (l + (level - a) / (b - a)) * step, x1 = (r - 1 + (c - level) / (c - d)) * step;
    if (left)
        *left = x0;
    if (right)
        *right = x1;
    const double w = x1 - x0, interpolation = 2.3548 * 2.3548 * (std::log(1.0 / share) / std::log(2.0)) / 6.0;
    return std::sqrt(std::max(w * w - interpolation, 0.25 * w * w));
}

// The full width at half contrast, in pixels, of the mean cross profile of a scratch at the
// given places along its line (whole pixels from its first end), sampled every half pixel out
// to reach pixels on either side; the background is the mean of the outer 2 pixels of both
// sides. A side reaches beyond the first 12 pixels only as far as it stays inside the glass
// (kWidthRimMarginPix within its edge, for every place): a scratch in the cladding's outer part,
// wide enough for a reach of three times its width, had the epoxy ring or the ferrule, brighter
// or darker than the glass, for background on its outer side, and a light scratch 6 um wide
// beside a brighter ferrule read 4 to 5 um. 0 when the profile has no contrast of the scratch's
// polarity or does not fall to half of it within the reach. The contrast is the highest sample
// near the line, or a wide profile's plateau (PlateauTop). `skirt` takes the full width at
// SScratch::kSkirtShare of the highest sample from the same profile (0 when it does not fall that
// far within the reach, or there is no width). `kept`, where given, takes the profile and its
// middle when a width is read.
template <class T>
double HalfContrastWidth(const CImageVPA<T> &pixels, const BIN::SLineSegment &line, bool dark,
                         const int32_t *along, size_t count, double reach, const SGlass &glass, double *skirt,
                         SStretchProfile *kept = nullptr)
{
    *skirt = 0.0;
    const double step = 0.5, nx = line.dirY, ny = -line.dirX;
    const int32_t J = int32_t(reach / step);
    // each side's reach: the whole reach, or as far as it stays inside the glass, at least 12 pixels
    double inside[2] = {reach, reach};
    for (size_t i = 0; i < count; ++i) {
        const double fx = line.x1 + along[i] * line.dirX, fy = line.y1 + along[i] * line.dirY;
        inside[0] = std::min(inside[0], InsideGlass(glass, fx, fy, -nx, -ny));
        inside[1] = std::min(inside[1], InsideGlass(glass, fx, fy, nx, ny));
    }
    const double first = 12.0;
    const double sideReach[2] = {std::min(reach, std::max(first, inside[0])), std::min(reach, std::max(first, inside[1]))};
    const int32_t JL = std::min(J, int32_t(sideReach[0] / step)), JR = std::min(J, int32_t(sideReach[1] / step));
    std::vector<double> profile(size_t(2 * J + 1), 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double fx = line.x1 + along[i] * line.dirX, fy = line.y1 + along[i] * line.dirY;
        for (int32_t j = -JL; j <= JR; ++j)
            profile[size_t(j + J)] += Bilinear(pixels, fx + j * step * nx, fy + j * step * ny);
    }
    double background = 0.0;
    int32_t outer = 0;
    for (int32_t j = -JL; j <= JR; ++j)
        if (std::abs(j) * step >= sideReach[j < 0 ? 0 : 1] - 2.0) {
            background += profile[size_t(j + J)];
            ++outer;
        }
    background /= outer;
    for (double &v : profile)
        v = dark ? background - v : v - background;
    // the peak near the line, then the half level on either side of it
    const int32_t near = std::max(int32_t(2.0 / step), J / 3);
    int32_t peak = 0;
    for (int32_t j = -near; j <= near; ++j)
        if (profile[size_t(j + J)] > profile[size_t(peak + J)])
            peak = j;
    const double highest = profile[size_t(peak + J)];
    if (!(highest > 0.0))
        return 0.0;
    double top = PlateauTop(profile, J, -JL, JR, near, peak);
    // the full width where the profile falls to `share` of its top (0 when it does not within the
    // reach)
    double left = 0.0, right = 0.0;
    auto fullWidth = [&](double share) { return ProfileFullWidth(profile, J, -JL, JR, peak, top, share, step, &left, &right); };
    const double width = fullWidth(0.5);
    const double middle = 0.5 * (left + right) / step;
    // The skirt is read below the highest sample, as the lens's model that takes the width from
    // it was read: a top read from the plateau there put an allowed scratch of 2.65 um under the
    // lens's disc (2.97 um) at 3.09.
    top = highest;
    if (width > 0.0)
        *skirt = fullWidth(SScratch::kSkirtShare);
    // At a reach widened past the first 12 pixels the background's outer 2 pixels are a few
    // samples a side, and under the lens's disc the skirt lies where the profile falls slowly: a
    // level's error in that background moved each crossing about half a pixel, and allowed
    // scratches of 2.6 to 2.7 um read 3.02 to 3.2 um. Where both sides' outer halves lie beyond
    // the stretch's foot (its width out from its middle, for a stretch of at least 4 pixels at
    // half contrast), the skirt is read against the mean of that background and the outer
    // halves'. Half the correction: the outer halves alone, with the rest of a face's noise, took
    // as many faces over 3 um as they took under it.
    if (width > 0.0 && reach > first && width >= 4.0 &&
        std::min(sideReach[0], sideReach[1]) * 0.5 - std::fabs(middle * step) >= width) {
        double halves = 0.0;
        int32_t inHalves = 0;
        for (int32_t j = -JL; j <= JR; ++j)
            if (std::abs(j) * step >= 0.5 * sideReach[j < 0 ? 0 : 1]) {
                // (the samples as read, before the background was taken off)
                halves += dark ? background - profile[size_t(j + J)] : profile[size_t(j + J)] + background;
                ++inHalves;
            }
        if (inHalves > 0) {
            const double shift = 0.5 * (background - halves / inHalves) * (dark ? -1.0 : 1.0);
            for (double &v : profile)
                v += shift;
            top = profile[size_t(peak + J)];
            *skirt = top > 0.0 ? fullWidth(SScratch::kSkirtShare) : 0.0;
            for (double &v : profile)
                v -= shift;
            top = highest;
        }
    }
    if (kept && width > 0.0) {
        kept->profile = std::move(profile);
        kept->J = J;
        kept->lo = -JL;
        kept->hi = JR;
        kept->middle = middle;
    }
    return width;
}

// The spread of the cross profile from its second moment about the line, pixels: for each
// point, the contrast-weighted mean square distance of the pixels 5 on either side against the
// mean of the two pixels 6 away; the square root of its mean over the points. 0 without contrast.
template <class T, class U>
double SecondMomentSpread(const CImageVPA<T> &pixels, const BIN::SLineSegment &line, const SScratch &scratch)
{
    const double nx = line.dirY, ny = -line.dirX;
    double total = 0.0;
    int32_t counted = 0;
    for (int32_t i = 0; i < scratch.points.size(); ++i) {
        const tagPOINT &p = scratch.points[i];
        const double t = line.dirX * p.x + line.dirY * p.y + line.offset;
        const double fx = line.x1 + t * line.dirX, fy = line.y1 + t * line.dirY;
        const U b = (U(pixels.GetPixel(RoundHalf(fx - 6 * nx), RoundHalf(fy - 6 * ny))) +
                     U(pixels.GetPixel(RoundHalf(fx + 6 * nx), RoundHalf(fy + 6 * ny)))) >>
                    1;
        double s1 = 0.0, s2 = 0.0;
        bool any = false;
        for (int32_t k = -5; k <= 5; ++k) {
            const int32_t qx = RoundHalf(fx + k * nx), qy = RoundHalf(fy + k * ny);
            const U v = U(pixels.GetPixel(qx, qy));
            const double u = (qx - fx) * nx + (qy - fy) * ny;
            if (!(scratch.dark ? v < b : v > b))
                continue;
            const double c = scratch.dark ? double(b - v) : double(v - b);
            any = true;
            s1 += c;
            s2 += c * u * u;
        }
        if (any) {
            total += s2 / s1;
            ++counted;
        }
    }
    return counted > 0 ? FastSqrt(total / counted) : 0.0;
}

// The width at half contrast of the stretches' profiles taken together, each laid on its own
// middle (moved by whole samples): the sum of their points' profiles where every one of them
// was read, its top and half level read as one stretch's are. 0 when fewer than two stretches
// were kept or the sum does not fall to half its contrast.
double LaidWidth(const std::vector<SStretchProfile> &stretches)
{
    if (stretches.size() < 2)
        return 0.0;
    int32_t lo = -1000000, hi = 1000000, J = 0;
    std::vector<int32_t> shift;
    for (const SStretchProfile &p : stretches) {
        const int32_t m = int32_t(std::lround(p.middle));
        shift.push_back(m);
        lo = std::max(lo, p.lo - m);
        hi = std::min(hi, p.hi - m);
        J = std::max(J, p.J);
    }
    lo = std::max(lo, -J);
    hi = std::min(hi, J);
    if (!(hi - lo >= 8) || lo > -4 || hi < 4)
        return 0.0;
    std::vector<double> sum(size_t(2 * J + 1), 0.0);
    for (size_t k = 0; k < stretches.size(); ++k)
        for (int32_t j = lo; j <= hi; ++j)
            sum[size_t(j + J)] += stretches[k].profile[size_t(j + shift[k] + stretches[k].J)];
    const int32_t J0 = stretches.front().J, near = std::max(4, J0 / 3);
    int32_t peak = 0;
    for (int32_t j = std::max(lo, -near); j <= std::min(hi, near); ++j)
        if (sum[size_t(j + J)] > sum[size_t(peak + J)])
            peak = j;
    if (!(sum[size_t(peak + J)] > 0.0))
        return 0.0;
    const double top = PlateauTop(sum, J, lo, hi, near, peak);
    return ProfileFullWidth(sum, J, lo, hi, peak, top, 0.5, 0.5);
}

// The median of the widths that `stretches` reads at a reach of 12 pixels, or at three times
// that median when it is wider (at most 48 pixels); 0 when none is read. `skirt` takes the
// median of the skirts' widths read in the same pass (0 when none is read), the mean of the two
// middle ones of an even count: from the upper of them the widths under the lens's disc read
// 0.01 to 0.04 um wider at an even count than at an odd one, and scratches of 2.2 to 2.8 um
// over 3 um. `recorded` takes the mean of the same pass's widths less the narrowest and the
// widest, for the records under the Gaussian (the middle of three, the two middles' mean of
// four): the median of five to eight stretches of 8 points under noise scatters more than their
// trimmed mean, and the Gaussian's model spreads the width read 1.5 to 1.9 times (the upper
// middle of four stretches put an allowed 2.5 um scratch at 3.1 um; the median of eight, an
// allowed 2.66 um scratch at 3.004 um, its trimmed mean 2.87). The width returned keeps the
// upper middle: the searches' tests and bands are read with it.
template <class F>
double MedianStretchWidth(F stretches, double *skirt, double *recorded)
{
    double reach = 12.0, width = 0.0;
    auto median = [](std::vector<double> &v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    auto middle = [&median](std::vector<double> &v) {
        const double upper = median(v);
        if (v.size() < 2 || v.size() % 2 != 0)
            return upper;
        // (nth_element left the lower half before the upper middle)
        const double lower = *std::max_element(v.begin(), v.begin() + v.size() / 2);
        return 0.5 * (lower + upper);
    };
    auto trimmed = [&middle](std::vector<double> &v) {
        if (v.size() < 3)
            return middle(v);
        const auto least = std::min_element(v.begin(), v.end()), most = std::max_element(v.begin(), v.end());
        double sum = 0.0;
        for (const double w : v)
            sum += w;
        return (sum - *least - *most) / double(v.size() - 2);
    };
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> widths, skirts;
        stretches(reach, &widths, &skirts);
        *recorded = trimmed(widths);
        width = median(widths);
        *skirt = middle(skirts);
        if (!(width * 3.0 > reach) || reach >= 48.0)
            break;
        reach = std::min(48.0, width * 3.0);
    }
    return width;
}

} // namespace

// The width is the full width at half contrast of the scratch's cross profile, the median of
// the profiles of successive stretches of 8 pixels along it. The profile reaches 12 pixels to
// either side, or three times a wider scratch's width. The skirt's width is the median of the
// same profiles' full widths at SScratch::kSkirtShare of their contrast.
template <class T, class U>
CGetWidth<T, U>::CGetWidth(IImageVPA *image, SScratch *scratch, double gx, double gy, double glassRadius)
{
    CImageVPA<T> pixels(image, 0);
    SGlass glass;
    glass.x = gx;
    glass.y = gy;
    glass.r = glassRadius;
    if (scratch->bendRadius > 0) {
        // across the arc: the profile of each stretch of 8 pixels along it taken along the
        // normal at the stretch's middle
        const int32_t blocks = std::max(1, int32_t(scratch->Length() / 8.0));
        static const int32_t offsets[8] = {-4, -3, -2, -1, 0, 1, 2, 3};
        double skirt = 0.0, recorded = 0.0;
        std::vector<SStretchProfile> laid;
        const double width = MedianStretchWidth(
            [&](double reach, std::vector<double> *widths, std::vector<double> *skirts) {
                laid.clear();
                for (int32_t b = 0; b < blocks; ++b) {
                    const double f = (b + 0.5) / blocks, phi = scratch->bendFrom + f * (scratch->bendTo - scratch->bendFrom);
                    double px = 0, py = 0;
                    scratch->PointAt(f, &px, &py);
                    const BIN::SLineSegment tangent(px, py, px - std::sin(phi), py + std::cos(phi));
                    double s = 0.0;
                    SStretchProfile p;
                    const double w = HalfContrastWidth(pixels, tangent, scratch->dark, offsets, 8, reach, glass, &s, &p);
                    if (w > 0.0) {
                        widths->push_back(w);
                        laid.push_back(std::move(p));
                    }
                    if (s > 0.0)
                        skirts->push_back(s);
                }
            },
            &skirt, &recorded);
        // (0 when no stretch shows a profile that falls to half its contrast: the image shows no
        // scratch along the arc)
        scratch->width = width;
        scratch->recordWidth = width > 0.0 ? recorded : 0.0;
        scratch->skirtWidth = width > 0.0 ? skirt : 0.0;
        scratch->laidWidth = width > 0.0 ? LaidWidth(laid) : 0.0;
        return;
    }
    const BIN::SLineSegment line(scratch->x1, scratch->y1, scratch->x2, scratch->y2);
    if (!(line.length > 0))
        return;
    std::vector<int32_t> along;
    for (int32_t i = 0; i < scratch->points.size(); ++i) {
        const tagPOINT &p = scratch->points[i];
        const double t = line.dirX * p.x + line.dirY * p.y + line.offset;
        if (std::isfinite(t) && std::fabs(t) < 1e6)
            along.push_back(int32_t(std::lround(t)));
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    const size_t block = 8;
    double skirt = 0.0, recorded = 0.0;
    std::vector<SStretchProfile> laid;
    double width = MedianStretchWidth(
        [&](double reach, std::vector<double> *widths, std::vector<double> *skirts) {
            laid.clear();
            for (size_t first = 0; first < along.size(); first += block) {
                size_t count = std::min(block, along.size() - first);
                // a short last stretch joins the one before it
                if (count < block / 2 && first > 0)
                    continue;
                if (first + count + block / 2 > along.size())
                    count = along.size() - first;
                double s = 0.0;
                SStretchProfile p;
                const double w = HalfContrastWidth(pixels, line, scratch->dark, along.data() + first, count, reach, glass, &s, &p);
                if (w > 0.0) {
                    widths->push_back(w);
                    laid.push_back(std::move(p));
                }
                if (s > 0.0)
                    skirts->push_back(s);
            }
        },
        &skirt, &recorded);
    const double laidWidth = width > 0.0 ? LaidWidth(laid) : 0.0;
    // A profile that never falls to half its contrast (a scratch along another defect's edge)
    // is read from its spread: the full width at half height of a bell of that spread (and no
    // skirt).
    if (!(width > 0.0)) {
        width = SecondMomentSpread<T, U>(pixels, line, *scratch) * 2.3548;
        recorded = width;
        skirt = 0.0;
    }
    scratch->width = width;
    scratch->recordWidth = recorded;
    scratch->skirtWidth = skirt;
    scratch->laidWidth = laidWidth;
}

template class CGetWidth<unsigned char, short>;
template class CGetWidth<unsigned short, int32_t>;

int32_t CFindScratches::GetWidth(IImageVPA *image, SScratch *scratch)
{
    try {
        scratch->width = scratch->recordWidth = scratch->skirtWidth = scratch->laidWidth = 0.0;
        int32_t type = 0;
        Check(image->DataType(0, &type));
        if (type == 8) {
            CGetWidth<unsigned char, short> measure(image, scratch, m_gx, m_gy, m_glassRadius);
        } else if (type == 16) {
            CGetWidth<unsigned short, int32_t> measure(image, scratch, m_gx, m_gy, m_glassRadius);
        } else {
            return 1;
        }
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}
