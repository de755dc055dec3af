#include "endface/findhole.h"

#include "endface/bandends.h"

#include "defects/scratches.h"
#include "filters/simd.h"
#include "image/fastsqrt4.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "geometry/splineimage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace inspect;

namespace {

typedef InterfacePtr<ISplineImage, &IID_ISplineImage> SplinePtr;

void BitmapSize(IUnknown *object, int32_t *w, int32_t *h)
{
    BitmapPtr bitmap(object);
    Need(bitmap);
    Check(bitmap->get_Width(w));
    Check(bitmap->get_Height(h));
}

int32_t BlobCount(IBlobAnalyzer *blobs)
{
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    return n;
}

// Rounds a coordinate by adding 0.5 and truncating toward zero, kept inside the 32-bit range.
int32_t RoundCoordinate(double v)
{
    v += 0.5;
    if (!(v > -1e9))
        return -1000000000;
    if (!(v < 1e9))
        return 1000000000;
    return int32_t(v);
}

inline bool BitSet(const unsigned char *row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// The pixel counts of every blob, in the analyser's order, read in one call.
std::vector<int32_t> PixelCounts(IBlobAnalyzer *blobs)
{
    std::vector<int32_t> counts(size_t(BlobCount(blobs)));
    Check(blobs->get_PixelCounts(0, int32_t(counts.size()), counts.data()));
    return counts;
}

// The indices of the blobs whose pixel count passes `keep`, largest first, blobs of one count
// in the analyser's order: the order in which a stable sort of the whole table by size,
// descending, would list them. A threshold leaves thousands of noise blobs, of which the
// searches look at a few sizes only: those alone are sorted, and the analyser's table stays.
// Counts at or under `passedOver` are not offered to `keep` (they are known to fail it).
template <class Keep>
std::vector<int32_t> BlobsBySize(const std::vector<int32_t> &counts, Keep keep, int64_t passedOver = -1)
{
    std::vector<std::pair<int32_t, int32_t>> sizes; // pixel count, index
    for (size_t i = 0; i < counts.size(); ++i) {
        const int32_t count = counts[i];
        if (count > passedOver && keep(count))
            sizes.emplace_back(count, int32_t(i));
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const std::pair<int32_t, int32_t> &a, const std::pair<int32_t, int32_t> &b) {
                         return b.first < a.first;
                     });
    std::vector<int32_t> order;
    order.reserve(sizes.size());
    for (const std::pair<int32_t, int32_t> &size : sizes)
        order.push_back(size.second);
    return order;
}

// How far short of the least radius (a fraction of R) a blob is noted as a short disc, and how
// much of its outline's circle its pixels fill (their radius against the circle's).
constexpr double kShortDiscReach = 0.1;
constexpr double kShortDiscFill = 0.95;

// A blob's pixel count equivalent radius, as its measurements give it.
double EquivalentRadius(int32_t count)
{
    return FastSqrt(double(count) / 3.141592653589793);
}

// Whether the dark pixels of a thresholded frame, all of them together, are too few to make a
// blob the searches over blobs look at (FindHole's size filters: an equivalent radius above
// R - 3 sR, or over 5000 pixels where no R is given): no blob of them can be the hole, so they
// need no labelling. EquivalentRadius is a close approximation of the root, and a blob's count
// at most the bitmap's: a margin of a thousandth keeps every blob the filter could take.
bool TooFewForHole(IUnknown *bitmap, double R, double sR)
{
    InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> b(bitmap);
    int32_t total = 0;
    if (!b || b->get_Count(&total) != S_OK || total < 0)
        return false;
    if (!(R > 0.0))
        return total <= 5000;
    const double lo = std::max(R - 3.0 * sR, 0.0);
    return std::sqrt(double(total) / 3.141592653589793) * 1.001 <= lo;
}

// Whether the set pixels of a bitmap lie in short runs, 2 pixels a run or fewer on average over
// every fourth row: what a threshold leaves of noise, where a disc of a hole's size lies in
// longer runs whatever the noise within it.
bool ShortRuns(IBitmap *bitmap)
{
    int32_t w = 0, h = 0;
    if (bitmap->get_Width(&w) != S_OK || bitmap->get_Height(&h) != S_OK || w <= 0 || h <= 0)
        return false;
    const int32_t bytes = (w + 7) / 8;
    const auto bitCount = [](uint64_t v) {
        v = v - ((v >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return int64_t((v * 0x0101010101010101ULL) >> 56);
    };
    int64_t pixels = 0, runs = 0;
    for (int32_t y = 0; y < h; y += 4) {
        const unsigned char *row = bitmap->GetRowPtrFast(y);
        uint64_t before = 0; // the pixel before the word, in the highest bit
        for (int32_t i = 0; i < bytes; i += 8) {
            // (sixty-four pixels, the first in the highest bit; none beyond the row's bytes)
            unsigned char eight[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            std::memcpy(eight, row + i, size_t(std::min(8, bytes - i)));
            uint64_t word = 0;
            std::memcpy(&word, eight, 8);
            word = __builtin_bswap64(word);
            pixels += bitCount(word);
            runs += bitCount(word & ~((word >> 1) | before));
            before = word << 63;
        }
    }
    return pixels > 0 && 2 * runs >= pixels;
}

// Whether no 8-connected set of the thresholded frame's dark pixels is large enough to hold a blob
// the size filters look at: every blob of the labelling lies within one such set, so the
// labelling and its blobs' search can be left out (a frame of noise, where a threshold leaves
// thousands of blobs and none near the hole's size). The sets cost about a third of the labelling
// they spare and are made in vain where a set passes the limit: they are looked at only where the
// dark pixels lie in short runs.
bool NoSetForHole(IUnknown *bitmap, double R, double sR, bool shortDiscs)
{
    const int64_t most = CFindHole::MostPixelsPassedOver(R, sR, shortDiscs);
    if (most < 0)
        return false;
    BitmapPtr b(bitmap);
    CBITMAP *own = b ? dynamic_cast<CBITMAP *>(static_cast<IBitmap *>(b)) : nullptr;
    return own && ShortRuns(b) && own->SetsWithin(most);
}

// What the circle voting reads of an edge pixel for a circle's bound and ceiling, side by side:
// the pixels of a row lie next to one another, so that a span's few pixels take a line or two.
struct SVotePixel
{
    double cosine, sine, weight;
    int32_t column, unused;
};
static_assert(sizeof(SVotePixel) == 32 && offsetof(SVotePixel, column) == 24, "a pixel's record: four doubles' room");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a record's column read as the low half of its last word");

// Where the pixels of a circle's band are listed, in the walk's order: their columns and rows,
// the terms the bound and the ceiling read, and their index in the voting's list.
struct SBandList
{
    int32_t *columns, *rows;
    double *weights, *cosines, *sines;
    size_t *which;
};

// Copies pixels k to k + 3 to the list's places listed to listed + 3, in row `row` (the pixels
// and the list hold four places beyond their last; a span's pixels past its count are written
// over by the next span's, or left beyond the list's end): the four records read as four vectors
// and turned into the list's four columns of values (at the AVX2 level a few shuffles).
FX_INLINE void CopyFour(const SVotePixel *pixels, size_t k, int32_t row, const SBandList &out, size_t listed)
{
    typedef int64_t Longs4 __attribute__((vector_size(32)));
    typedef int32_t Ints4 __attribute__((vector_size(16)));
    lanes::Doubles4 r0, r1, r2, r3;
    std::memcpy(&r0, &pixels[k], sizeof r0);
    std::memcpy(&r1, &pixels[k + 1], sizeof r1);
    std::memcpy(&r2, &pixels[k + 2], sizeof r2);
    std::memcpy(&r3, &pixels[k + 3], sizeof r3);
    // (cosine, sine, weight, column: the pairs of pixels 0 and 1, and 2 and 3, then their halves)
    const lanes::Doubles4 lo01 = __builtin_shuffle(r0, r1, Longs4{0, 4, 2, 6});
    const lanes::Doubles4 hi01 = __builtin_shuffle(r0, r1, Longs4{1, 5, 3, 7});
    const lanes::Doubles4 lo23 = __builtin_shuffle(r2, r3, Longs4{0, 4, 2, 6});
    const lanes::Doubles4 hi23 = __builtin_shuffle(r2, r3, Longs4{1, 5, 3, 7});
    const lanes::Doubles4 cosines = __builtin_shuffle(lo01, lo23, Longs4{0, 1, 4, 5});
    const lanes::Doubles4 weights = __builtin_shuffle(lo01, lo23, Longs4{2, 3, 6, 7});
    const lanes::Doubles4 sines = __builtin_shuffle(hi01, hi23, Longs4{0, 1, 4, 5});
    const lanes::Doubles4 last = __builtin_shuffle(hi01, hi23, Longs4{2, 3, 6, 7});
    Longs4 words;
    std::memcpy(&words, &last, sizeof words);
    // (a record's last eight bytes are its column and a 0 after it: the 64-bit word is the column)
    const Ints4 columns = __builtin_convertvector(words, Ints4);
    std::memcpy(out.cosines + listed, &cosines, sizeof cosines);
    std::memcpy(out.weights + listed, &weights, sizeof weights);
    std::memcpy(out.sines + listed, &sines, sizeof sines);
    std::memcpy(out.columns + listed, &columns, sizeof columns);
    const Ints4 rows = {row, row, row, row};
    std::memcpy(out.rows + listed, &rows, sizeof rows);
    const Longs4 which = Longs4{0, 1, 2, 3} + int64_t(k);
    std::memcpy(out.which + listed, &which, sizeof which);
}

// Lists the edge pixels within 1.5 of the circle's rows (top to bottom, rowOuter and rowInner the
// band's half widths of each row, every pixel with its terms), row by row, left to right in each
// of a row's one or two spans, and returns how many. The spans' ends as the voting's walk takes
// them; each span's pixels from the rows' blocks (prepared here).
template <int level>
FX_INLINE size_t ListBandBody(CRowColumnCounts &counts, const size_t *rowFirst, const SVotePixel *pixels, int32_t w,
                              double cx, double cy, double inner, int32_t top, int32_t bottom,
                              const double *rowOuter, const double *rowInner, const SBandList &out)
{
    counts.Prepare(top, bottom);
    size_t listed = 0;
    auto span = [&](int32_t row, int32_t a, int32_t b) __attribute__((always_inline)) {
        if (a > b)
            return;
        size_t k = 0, n = 0;
        counts.Span(row, a, b, &k, &n);
        // (a span without pixels reads no records: most spans of a circle hold none)
        if (n == 0)
            return;
        // (four at a time, whatever the count: most spans hold one to three pixels)
        for (size_t j = 0;;) {
            CopyFour(pixels, k + j, row, out, listed + j);
            j += 4;
            if (j >= n)
                break;
        }
        listed += n;
    };
    // (the spans' ends four rows at a time: the half widths hold the rows up to a multiple of
    // four past the first)
    for (int32_t row0 = top; row0 <= bottom; row0 += 4) {
        const size_t i = size_t(row0 - top);
        const lanes::SBandEnds4 ends = lanes::BandEnds4(row0, cx, cy, inner, w, rowOuter + i, rowInner + i);
        const int32_t last = std::min<int32_t>(bottom - row0, 3);
        for (int32_t j = 0; j <= last; ++j) {
            const int32_t row = row0 + j;
            // a row without edge pixels has nothing to list
            if (rowFirst[size_t(row)] == rowFirst[size_t(row) + 1])
                continue;
            span(row, ends.first[j], ends.last[j]);
            if (ends.two[j])
                span(row, ends.secondFirst[j], ends.secondLast[j]);
        }
    }
    return listed;
}

size_t ListBandPlain(CRowColumnCounts &counts, const size_t *rowFirst, const SVotePixel *pixels, int32_t w, double cx,
                     double cy, double inner, int32_t top, int32_t bottom, const double *rowOuter,
                     const double *rowInner, const SBandList &out)
{
    return ListBandBody<0>(counts, rowFirst, pixels, w, cx, cy, inner, top, bottom, rowOuter, rowInner, out);
}

// (the blocks' bits counted by the processor's own instruction)
FX_AVX2 size_t ListBandAvx2(CRowColumnCounts &counts, const size_t *rowFirst, const SVotePixel *pixels, int32_t w,
                            double cx, double cy, double inner, int32_t top, int32_t bottom, const double *rowOuter,
                            const double *rowInner, const SBandList &out)
{
    return ListBandBody<1>(counts, rowFirst, pixels, w, cx, cy, inner, top, bottom, rowOuter, rowInner, out);
}

} // namespace

CFindHole::CFindHole(IDisplay *display) : CDisplay(display) {}

int64_t CFindHole::MostPixelsPassedOver(double R, double sR, bool shortDiscs)
{
    if (!(R > 0.0))
        return 5000;
    const double least = std::max(R - 3.0 * sR, 0.0) - (shortDiscs ? kShortDiscReach * R : 0.0);
    if (!(least > 0.0) || !(least < 1e7))
        return -1;
    // (the radius with the same thousandth's margin over its root as TooFewForHole's)
    const auto passedOver = [least](int64_t count) {
        return std::sqrt(double(count) / 3.141592653589793) * 1.001 <= least;
    };
    int64_t most = int64_t(3.141592653589793 * (least / 1.001) * (least / 1.001));
    while (most > 0 && !passedOver(most))
        --most;
    while (passedOver(most + 1))
        ++most;
    return most;
}

CRowColumnCounts::CRowColumnCounts(const int32_t *columns, const size_t *rowFirst, int32_t w, int32_t h)
    : m_width(w), m_columns(columns), m_rowFirst(rowFirst)
{
    if (w <= 0 || h <= 0 || w >= 65535)
        return;
    // (column w too has a block: the pixels left of it are the row's)
    m_stride = size_t(w >> 5) + 1;
    m_height = size_t(h);
    m_blocks.reset(new SBlock[m_stride * size_t(h)]);
    m_made.assign(size_t(h), 0);
}

void CRowColumnCounts::MakeRow(int32_t y)
{
    // (the row's blocks made side by side, then written to their columns of blocks)
    m_row.assign(m_stride, SBlock{0, 0});
    SBlock *blocks = m_row.data();
    const size_t n = m_rowFirst[y + 1] - m_rowFirst[y];
    const int32_t *row = m_columns + m_rowFirst[y];
    for (size_t k = 0; k < n; ++k)
        if (row[k] >= 0 && row[k] < m_width)
            blocks[row[k] >> 5].bits |= uint32_t(1) << (row[k] & 31);
    uint32_t before = 0;
    SBlock *out = m_blocks.get() + size_t(y);
    for (size_t k = 0; k < m_stride; ++k) {
        blocks[k].before = before;
        before += uint32_t(__builtin_popcount(blocks[k].bits));
        out[k * m_height] = blocks[k];
    }
    m_made[size_t(y)] = 1;
}

double CFindHole::NormalizedGaussian(double x, double mean, double sigma)
{
    const double z = (x - mean) / sigma;
    return std::exp(-0.5 * z * z);
}

double CFindHole::Gaussian(double x, double mean, double sigma)
{
    return NormalizedGaussian(x, mean, sigma) / (sigma * 2.5066282746310007);
}

int32_t CFindHole::EvaluateHole(double x, double y, double r, double R, double sR, double cx, double cy, double sC,
                                double residual, double *score)
{
    *score = NormalizedGaussian(r, R, sR) * NormalizedGaussian(FastHypot(x - cx, y - cy), 0.0, sC) *
             NormalizedGaussian(residual, 0.0, 0.02);
    return 0;
}

int32_t CFindHole::GetPixelCount(int32_t w, int32_t h, IRegionOfInterest *region, int32_t *count)
{
    *count = 0;
    if (!region) {
        *count = w * h;
        return S_OK;
    }
    try {
        tagRECT box;
        Check(region->get_BoundingBox(&box));
        int32_t n = 0;
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            SRun *begin = nullptr, *end = nullptr;
            Check(region->GetRowRuns(y, &begin, &end));
            for (SRun *run = begin; run != end; ++run)
                n += run->last - run->first + 1;
        }
        *count = n;
        return S_OK;
    } catch (int32_t) {
        *count = 0;
        return E_FAIL;
    }
}

int32_t CFindHole::FitOutline(IPolygon *outline, double fraction, double *x, double *y, double *r, double *quality)
{
    int32_t n = 0;
    if (outline->get_NumberOfVertices(&n) != S_OK || n < 0)
        return outline->RobustCircleFit(fraction, x, y, r, quality);
    std::vector<SVertice> vertices(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        SVertice *v = nullptr;
        if (outline->get_Vertice(k, &v) != S_OK || !v)
            return outline->RobustCircleFit(fraction, x, y, r, quality);
        vertices[size_t(k)] = *v;
    }
    // The same bits give the same fit: the representations are compared, not the values.
    const bool same = m_lastFit.valid && m_lastFit.vertices.size() == vertices.size() &&
                      std::memcmp(&m_lastFit.fraction, &fraction, sizeof fraction) == 0 &&
                      (vertices.empty() || std::memcmp(m_lastFit.vertices.data(), vertices.data(),
                                                       vertices.size() * sizeof(SVertice)) == 0);
    if (!same) {
        m_lastFit.valid = false;
        m_lastFit.result = outline->RobustCircleFit(fraction, &m_lastFit.x, &m_lastFit.y, &m_lastFit.r,
                                                    &m_lastFit.quality);
        m_lastFit.vertices.swap(vertices);
        m_lastFit.fraction = fraction;
        m_lastFit.valid = true;
    }
    *x = m_lastFit.x;
    *y = m_lastFit.y;
    *r = m_lastFit.r;
    if (quality)
        *quality = m_lastFit.quality;
    return m_lastFit.result;
}

int32_t CFindHole::FindHole(IBlobAnalyzer *blobs, double R, double sR, double *x, double *y, double *r,
                            double fraction)
{
    if (!(R > 0.0))
        return FindHole(blobs, x, y, r, fraction);
    *x = *y = *r = 0.0;
    int32_t result = S_FALSE;
    try {
        int32_t w = 0, h = 0;
        BitmapSize(blobs, &w, &h);
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, sC = std::min(w, h) / 3.0;
        const double lo = std::max(R - 3.0 * sR, 0.0), hi = R + 3.0 * sR;
        double best = 0.0;
        // only the blobs of a size that can be the hole, largest first; the counts at or under
        // the most both size filters pass over (the short discs' too) need no radius
        const std::vector<int32_t> counts = PixelCounts(blobs);
        const int64_t passedOver = MostPixelsPassedOver(R, sR, m_noteShortDisc);
        const std::vector<int32_t> order = BlobsBySize(counts, [&](int32_t count) {
            const double radius = EquivalentRadius(count);
            return lo < radius && radius < hi;
        }, passedOver);
        for (const int32_t i : order) {
            double fx = 0.0, fy = 0.0, fr = 0.0, e = 0.0;
            if (!RoundOutline(blobs, i, fraction, &fx, &fy, &fr, &e) || !(lo <= fr && fr <= hi) || !(e <= 0.04))
                continue;
            const double score = NormalizedGaussian(FastHypot(fx - cx, fy - cy), 0.0, sC) *
                                 std::exp(-0.5 * (fr - R) * (fr - R) / (4.0 * sR * sR)) *
                                 NormalizedGaussian(e, 0.0, 0.1);
            if (score > best) {
                *x = fx;
                *y = fy;
                *r = fr;
                best = score;
                result = S_OK;
            }
        }
        if (result != S_OK && m_noteShortDisc)
            NoteShortDiscs(blobs, counts, passedOver, lo - kShortDiscReach * R, lo, hi, fraction);
        return result;
    } catch (int32_t) {
        return E_FAIL;
    }
}

bool CFindHole::RoundOutline(IBlobAnalyzer *blobs, int32_t i, double fraction, double *x, double *y, double *r,
                             double *quality)
{
    PolygonPtr polygon = BlobContour(blobs, i);
    double circularity = 0.0;
    Check(polygon->get_Circularity(&circularity));
    return circularity > 0.7 && FitOutline(polygon, fraction, x, y, r, quality) == 0;
}

void CFindHole::NoteShortDiscs(IBlobAnalyzer *blobs, const std::vector<int32_t> &counts, int64_t passedOver,
                               double least, double below, double most, double fraction)
{
    const std::vector<int32_t> order = BlobsBySize(counts, [&](int32_t count) {
        const double radius = EquivalentRadius(count);
        return least < radius && radius < below;
    }, passedOver);
    for (const int32_t i : order) {
        double fx = 0.0, fy = 0.0, fr = 0.0, e = 0.0;
        if (!RoundOutline(blobs, i, fraction, &fx, &fy, &fr, &e) || !(least <= fr && fr <= most) || !(e <= 0.04))
            continue;
        // a disc, filled: a ring's outline (the ferrule's dark band about a lit bore) fits a
        // circle far wider than its pixels fill
        if (!(EquivalentRadius(counts[size_t(i)]) >= kShortDiscFill * fr))
            continue;
        if (!m_shortDisc.valid || fr > m_shortDisc.r) {
            SBinaryMeasurements m;
            Check(blobs->get_BinaryMeasurements(i, &m));
            m_shortDisc.x = fx;
            m_shortDisc.y = fy;
            m_shortDisc.r = fr;
            m_shortDisc.cx = m.XCentroid;
            m_shortDisc.cy = m.YCentroid;
            m_shortDisc.valid = true;
        }
        return;
    }
}

int32_t CFindHole::FindHole(IBlobAnalyzer *blobs, double *x, double *y, double *r, double fraction)
{
    *x = *y = *r = 0.0;
    try {
        // the blobs of over 5000 pixels, largest first
        const std::vector<int32_t> order =
            BlobsBySize(PixelCounts(blobs), [](int32_t count) { return count > 5000; });
        for (const int32_t i : order) {
            double fx = 0.0, fy = 0.0, fr = 0.0, e = 0.0;
            if (RoundOutline(blobs, i, fraction, &fx, &fy, &fr, &e)) {
                *x = fx;
                *y = fy;
                *r = fr;
                return S_OK;
            }
        }
        return S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindHole::FindHole(IUnknown *image, IRegionOfInterest *region, bool useHighestThreshold, double R,
                            double sR, double *x, double *y, double *r, double *lumLow, double *lumHigh,
                            double *threshold)
{
    *x = *y = *r = 0.0;
    if (lumLow)
        *lumLow = 0.0;
    if (lumHigh)
        *lumHigh = 0.0;
    if (threshold)
        *threshold = 0.0;
    try {
        ProcessBasePtr process(image);
        VpaPtr vpa(image);
        Need(process);
        Need(vpa);
        Check(process->put_RegionOfInterest(region));
        Check(process->put_BandToProcess(0));
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        IHistogram *rawHistogram = nullptr;
        Check(process->get_Histogram(&rawHistogram));
        HistogramPtr histogram = Adopt<HistogramPtr>(rawHistogram);
        double brightest = 0.0;
        Check(histogram->get_Maximum(&brightest));
        if (brightest < 25.0)
            return E_FAIL;
        double low = 0.0, high = 0.0;
        Check(process->GetLuminanceRange(&low, &high));
        if (lumLow)
            *lumLow = low;
        if (lumHigh)
            *lumHigh = high;
        const double area = R > 0.0 ? kPi * R * R : 125663.70614359173;
        int32_t n = 0;
        Check(GetPixelCount(w, h, region, &n));
        const double f = n > 0 ? std::min(area / n, 0.98) : 0.98;
        const double g = 1.0 - f;
        double tA = 0.0, tB = 0.0, tC = 0.0;
        Check(histogram->AutoThresholdMinimizeVariance(0.0, 0.0, &tA, nullptr));
        Check(histogram->AutoThresholdSearchForMinimum(0.9 * f, 0.9 * g, &tB));
        Check(histogram->AutoThresholdGaussianMixture(0.9 * f, 0.9 * g, &tC));
        const double t = useHighestThreshold ? std::max(tA, std::max(tB, tC)) : (tA + tB + tC) / 3.0;
        if (threshold)
            *threshold = t;
        IBitmap *rawDark = nullptr;
        Check(process->Threshold(low, t, 1, &rawDark));
        BlobPtr blobs = Adopt<BlobPtr>(rawDark);
        if (TooFewForHole(blobs, R, sR) || NoSetForHole(blobs, R, sR, m_noteShortDisc)) {
            process->put_RegionOfInterest(nullptr);
            return S_FALSE;
        }
        Check(blobs->Create());
        const int32_t result = FindHole(blobs, R, sR, x, y, r, 0.6);
        process->put_RegionOfInterest(nullptr);
        return result;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindHole::MeasureHoles(IImageVPA *image, IBlobAnalyzer *blobs, double R, double sR, double *x, double *y,
                                double *r, double *score, double)
{
    *x = *y = *r = *score = 0.0;
    int32_t result = S_FALSE;
    try {
        int32_t w = 0, h = 0;
        BitmapSize(blobs, &w, &h);
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, sC = std::min(w, h) / 3.0;
        const double area = kPi * R * R;
        // the blobs of a quarter to twice the hole's area, largest first
        const std::vector<int32_t> order = BlobsBySize(PixelCounts(blobs), [&](int32_t count) {
            return !(count > 2.0 * area) && !(count < area / 4.0);
        });
        for (const int32_t i : order) {
            SBinaryMeasurements m;
            Check(blobs->get_BinaryMeasurements(i, &m));
            PolygonPtr polygon = BlobContour(blobs, i);
            double circularity = 0.0;
            Check(polygon->get_Circularity(&circularity));
            const double g = NormalizedGaussian(circularity, 1.0, 0.1) *
                             NormalizedGaussian(m.PixelCountEquivalentRadius, R, 5.0 * sR) *
                             NormalizedGaussian(FastHypot(m.XCentroid - cx, m.YCentroid - cy), 0.0, sC);
            if (!(g > 0.125))
                continue;
            CVerifyLocation verify(image, m.XCentroid, m.YCentroid, R, sR, Display());
            double s = 0.0;
            EvaluateHole(verify.m_x, verify.m_y, verify.m_r, R, sR, cx, cy, sC, verify.m_residual, &s);
            if (*score < s) {
                *x = verify.m_x;
                *y = verify.m_y;
                *r = verify.m_r;
                *score = s;
                result = S_OK;
            }
        }
        return result;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindHole::SpiralSearch(IBitmapProcess *bitmap, int32_t x0, int32_t y0, int32_t *x, int32_t *y)
{
    *x = x0;
    *y = y0;
    int32_t count = 0;
    bitmap->get_Count(&count);
    if (count <= 0)
        return S_FALSE;
    return SpiralSearchRings(bitmap, x0, y0, x, y);
}

int32_t CFindHole::SpiralSearchRings(IBitmapProcess *bitmap, int32_t x0, int32_t y0, int32_t *x, int32_t *y)
{
    *x = x0;
    *y = y0;
    int32_t w = 0, h = 0;
    bitmap->get_Width(&w);
    bitmap->get_Height(&h);
    // The bits are read from the rows straight (most significant bit first, rows one after the
    // other): the search may walk much of the bitmap.
    tagBITMAP layout = {};
    const bool direct = bitmap->get_BITMAP(&layout) == S_OK && layout.bmBits;
    const unsigned char *bits = static_cast<const unsigned char *>(layout.bmBits);
    const int64_t stride = layout.bmWidthBytes;
    auto set = [&](int32_t px, int32_t py) {
        if (px < 0 || py < 0 || px >= w || py >= h)
            return false;
        int32_t v = 0;
        if (direct)
            v = bits[py * stride + (px >> 3)] & (0x80 >> (px & 7));
        else
            bitmap->get_Bit(px, py, &v);
        if (!v)
            return false;
        *x = px;
        *y = py;
        return true;
    };
    if (set(x0, y0))
        return S_OK;
    // Beyond this ring every pixel of the bitmap has been visited.
    const int64_t far = std::max<int64_t>(std::max<int64_t>(std::llabs(int64_t(x0)), std::llabs(int64_t(x0) - w)),
                                          std::max<int64_t>(std::llabs(int64_t(y0)), std::llabs(int64_t(y0) - h))) +
                        1;
    // Rings that lie wholly beside the bitmap hold no pixel of it: start at the first that can.
    const int64_t beside = std::max<int64_t>(x0 < 0 ? -int64_t(x0) : (x0 >= w ? int64_t(x0) - w + 1 : 0),
                                             y0 < 0 ? -int64_t(y0) : (y0 >= h ? int64_t(y0) - h + 1 : 0));
    for (int64_t ring = std::max<int64_t>(1, beside); ring <= far; ++ring) {
        const int32_t i = int32_t(ring);
        // Rows and columns wholly outside the bitmap are skipped: they read as clear.
        if (x0 + i >= 0 && x0 + i < w)
            for (int32_t yy = std::max(y0 - i, 0); yy <= std::min(y0 + i, h - 1); ++yy)
                if (set(x0 + i, yy))
                    return S_OK;
        if (y0 + i >= 0 && y0 + i < h)
            for (int32_t xx = std::min(x0 + i - 1, w - 1); xx >= std::max(x0 - i, 0); --xx)
                if (set(xx, y0 + i))
                    return S_OK;
        if (x0 - i >= 0 && x0 - i < w)
            for (int32_t yy = std::min(y0 + i - 1, h - 1); yy >= std::max(y0 - i, 0); --yy)
                if (set(x0 - i, yy))
                    return S_OK;
        if (y0 - i >= 0 && y0 - i < h)
            for (int32_t xx = std::max(x0 - i + 1, 0); xx <= std::min(x0 + i - 1, w - 1); ++xx)
                if (set(xx, y0 - i))
                    return S_OK;
    }
    *x = x0;
    *y = y0;
    return S_FALSE;
}

void CFindHole::KeepEdgeSpline(bool keep)
{
    m_keepEdgeSpline = keep;
    if (!keep)
        m_edgeSpline = SEdgeSpline();
}

void CFindHole::ExtractEdges(IImageVPA *vpa, double smoothing, IRegionOfInterest *region, double R,
                             BitmapPtr &edges, VpaPtr &orientation, VpaPtr &magnitudeImage, double *lo, double *m,
                             SEdgeSpline *kept)
{
    int32_t w = 0, h = 0;
    ImageSize(vpa, &w, &h);
    SplinePtr spline;
    const bool again = kept && kept->spline && kept->image == static_cast<const void *>(vpa) &&
                       std::memcmp(&kept->smoothing, &smoothing, sizeof smoothing) == 0;
    if (again)
        spline = SplinePtr(kept->spline);
    if (!spline) {
        spline = SplinePtr(CLSID_FiberSplineImage);
        Need(spline);
        Check(spline->Create(vpa, 0));
        Check(spline->Smooth(smoothing));
        if (kept) {
            *kept = SEdgeSpline();
            kept->image = vpa;
            kept->smoothing = smoothing;
            kept->spline = spline;
        }
    }
    RegionPtr area = region ? RegionPtr(region) : RectangleRegion(w, h, 5, 5, w - 6, h - 6);
    Check(spline->put_RegionOfInterest(area));
    CSplineImage *splineImage = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));

    IBitmap *rawEdges = nullptr;
    // A region within the frame's rectangle takes the frame's first edges that lie in it.
    bool within = false;
    if (again && kept->frameCandidates && region && splineImage) {
        tagRECT box;
        within = region->get_BoundingBox(&box) == S_OK;
        // (a bitmap's box may be the whole bitmap: its runs tell)
        for (int32_t y = std::max<int32_t>(box.top, 0); within && y <= box.bottom && y < h; ++y) {
            SRun *begin = nullptr, *end = nullptr;
            const int32_t status = region->GetRowRuns(y, &begin, &end);
            within = status == S_OK || status == S_FALSE;
            for (SRun *run = begin; within && run && run != end; ++run)
                within = run->first > run->last ||
                         (y >= 5 && y <= h - 6 && run->first >= 5 && run->last <= w - 6);
        }
        within = within && splineImage->IdentifyEdgesWithinCandidates(1.0, &rawEdges) == S_OK;
    }
    if (!within)
        Check(spline->IdentifyEdges(1.0, 1.0, &rawEdges));
    if (kept)
        kept->frameCandidates = !region;
    BitmapPtr e1 = Adopt<BitmapPtr>(rawEdges);
    RegionPtr e1Region(e1);
    Check(spline->put_RegionOfInterest(Need(e1Region)));
    IImageVPA *rawMagnitude = nullptr;
    // The first edges are the candidates themselves (a seed magnitude equal to the lowest):
    // their magnitudes were kept with them.
    if (splineImage)
        Check(splineImage->CandidateMagnitudeImage(&rawMagnitude));
    else
        Check(spline->GetEdgeMagnitudeImage(&rawMagnitude));
    ProcessPtr m1 = Adopt<ProcessPtr>(rawMagnitude);
    Check(m1->put_RegionOfInterest(e1Region));
    Check(m1->SnapLuminanceRange(0.0, 0.01, 0));
    IHistogram *rawHistogram = nullptr;
    Check(m1->get_Histogram(&rawHistogram));
    HistogramPtr histogram = Adopt<HistogramPtr>(rawHistogram);
    int32_t bins = 0;
    int32_t *counts = nullptr;
    Check(histogram->get_NumberOfBins(&bins));
    Check(histogram->get_Bins(&counts));
    const double circumference = 2.0 * kPi * R;
    double sum = 0.0;
    int32_t i = bins - 1;
    for (; i >= 0; --i) {
        sum += counts[i];
        if (sum >= circumference)
            break;
    }
    double t = 0.0;
    Check(histogram->BinToLocation(i, &t));
    double median = 0.0;
    Check(histogram->GetMedianStatistics(&median, m));
    *lo = std::min(median, t);

    // Each pixel's edge test is its own, whatever the region: at a lowest magnitude of 1 or more
    // every pixel that can pass it again is one of the first edges, which passed it already, so
    // the edges follow from the first edges' magnitudes alone.
    if (*lo >= 1.0 && splineImage) {
        Check(splineImage->IdentifyEdgesAmongCandidates(*lo, *lo + *m, &rawEdges));
    } else {
        Check(spline->put_RegionOfInterest(*lo >= 1.0 ? e1Region : area));
        Check(spline->IdentifyEdges(*lo, *lo + *m, &rawEdges));
        // (the candidates are now those of that test)
        if (kept)
            kept->frameCandidates = false;
    }
    edges = Adopt<BitmapPtr>(rawEdges);
    RegionPtr e2Region(edges);
    Check(spline->put_RegionOfInterest(Need(e2Region)));
    IImageVPA *rawOrientation = nullptr;
    Check(spline->GetEdgeOrientationImage(&rawOrientation));
    orientation = Adopt<VpaPtr>(rawOrientation);
    if (*lo >= 1.0) {
        // The edges lie within the first edges, whose magnitude image holds the same values at
        // them (the searches read no other pixel of it).
        magnitudeImage = VpaPtr(m1);
        Need(magnitudeImage);
        return;
    }
    Check(spline->GetEdgeMagnitudeImage(&rawMagnitude));
    magnitudeImage = Adopt<VpaPtr>(rawMagnitude);
}

int32_t CFindHole::FindHole(IUnknown *image, PolarityType polarity, double R, double sR, double *x, double *y,
                            double *r, IRegionOfInterest *region, bool lightSmoothing)
{
    *x = *y = *r = 0.0;
    try {
        VpaPtr vpa(image);
        Need(vpa);
        BitmapPtr edges;
        VpaPtr orientation, magnitude;
        double lo = 0.0, m = 0.0;
        ExtractEdges(vpa, lightSmoothing ? 1.0 : 9.0, region, R, edges, orientation, magnitude, &lo, &m,
                     m_keepEdgeSpline ? &m_edgeSpline : nullptr);
        return GetHole(vpa, edges, orientation, magnitude, lo, m, polarity, R, sR, x, y, r);
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CFindHole::GetHole(IImageVPA *, IBitmap *edges, IImageVPA *orientation, IImageVPA *magnitude, double lo,
                           double m, PolarityType polarity, double R, double sR, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        BitmapProcessPtr e(edges);
        Need(e);
        int32_t count = 0;
        Check(e->get_Count(&count));
        if (count <= 10)
            return S_FALSE;
        int32_t w = 0, h = 0;
        e->get_Width(&w);
        e->get_Height(&h);
        const double sC = std::min(w, h) / 3.0;
        const double circumference = 2.0 * kPi * R;
        BlobPtr blobs(e);
        Check(Need(blobs)->Create());
        RegionPtr region(e);
        Need(region);
        CImageVPA<float> O(orientation, 0);
        CImageVPA<float> M(magnitude, 0);

        std::vector<CSamplePoint> samples;
        samples.reserve(size_t(count));
        // Each edge pixel's terms, made once for all the circles tried.
        std::vector<BIN::CEdgePixelTerms> terms;
        terms.reserve(size_t(count));
        // The column of each pixel with terms, row by row, and where each row's pixels begin.
        std::vector<int32_t> columns;
        columns.reserve(size_t(count));
        std::vector<size_t> rowFirst(size_t(h) + 1, 0);
        for (int32_t py = 0; py < h; ++py) {
            rowFirst[size_t(py)] = terms.size();
            SRun *begin = nullptr, *end = nullptr;
            Check(region->GetRowRuns(py, &begin, &end));
            for (SRun *run = begin; run != end; ++run) {
                int32_t index = 0, pixels = 0;
                Check(blobs->get_Index(RunLabel(*run), &index));
                Check(blobs->get_PixelCount(index, &pixels));
                const double p3 = 1.0 - std::exp(-pixels / (circumference / 4.0));
                for (int32_t px = run->first; px <= run->last; ++px) {
                    const double d = FastHypot(px - w / 2.0, py - h / 2.0);
                    const double p1 = std::exp(-0.5 * (d - R) * (d - R) / (sC * sC));
                    const double above = M.GetPixel(px, py) - lo;
                    // A zero spread makes the strength a plain step instead of 0 / 0.
                    double p2 = m > 0.0 ? 1.0 - std::exp(-above / m) : (above > 0.0 ? 1.0 : 0.0);
                    double importance = p1 * p2 * p3;
                    if (importance != importance)
                        importance = 0.0;
                    samples.push_back(CSamplePoint(px, py, importance));
                    columns.push_back(px);
                    terms.push_back(BIN::CEdgePixelTerms::Of(O.GetPixel(px, py), M.GetPixel(px, py)));
                }
            }
        }
        rowFirst[size_t(h)] = terms.size();
        // When every set pixel of the edges has its terms, a row's edge pixels are its terms.
        const bool everyEdge = int64_t(terms.size()) == int64_t(count);
        // (then what the bounds and ceilings read of them, side by side)
        // (and four records beyond the last, which the list's copies of four may read: a span
        // of one pixel at the list's end copies the three after it)
        std::vector<SVotePixel> pixels(everyEdge ? terms.size() + 4 : 0, SVotePixel{0.0, 0.0, 0.0, 0, 0});
        for (size_t i = 0; i < terms.size() && everyEdge; ++i)
            pixels[i] = SVotePixel{terms[i].cosine, terms[i].sine, terms[i].magnitudeWeight, columns[i], 0};
        // A circle's walk looks up two spans in each of some 2r rows, and a frame of fine texture
        // holds thousands of edge pixels. Where every edge pixel has its terms, a span's pixels
        // are read from each row's blocks of columns; otherwise, per row and block of columns,
        // from the first pixel with terms at or right of the block's first column (a span's
        // first pixel is found from its block's, the one a binary search over the row would
        // find). Either way the same first pixel and the same count.
        CRowColumnCounts byColumn = everyEdge ? CRowColumnCounts(columns.data(), rowFirst.data(), w, h)
                                                   : CRowColumnCounts(nullptr, rowFirst.data(), 0, 0);
        const bool byBlocks = everyEdge && byColumn.Made();
        constexpr int32_t kBlock = 16;
        const int32_t blocks = w / kBlock + 1;
        std::vector<uint32_t> blockFirst(byColumn.Made() ? 0 : size_t(h) * size_t(blocks));
        for (int32_t py = 0; py < h && !byColumn.Made(); ++py) {
            size_t k = rowFirst[size_t(py)];
            const size_t end = rowFirst[size_t(py) + 1];
            uint32_t *out = blockFirst.data() + size_t(py) * size_t(blocks);
            for (int32_t b = 0; b < blocks; ++b) {
                while (k < end && columns[k] < b * kBlock)
                    ++k;
                out[b] = uint32_t(k);
            }
        }
        SortByImportance(samples);
        const int32_t n = int32_t(samples.size());
        // The spiral search's first edge pixel, from the edges' pixels read once: the search is
        // made twice per draw and may walk far over empty rings.
        const CCandidatePixels edgePixels(e);
        // Where every edge pixel has its terms, the edges' pixels are the list's, row by row in
        // the same order: a row's first pixel at or right of a column is read from its blocks
        // (the one the binary search over the row finds).
        auto nearest = [&](int32_t x0, int32_t y0, int32_t *px, int32_t *py) {
            if (!byBlocks)
                return edgePixels.Nearest(x0, y0, px, py);
            return edgePixels.NearestBy(
                x0, y0, px, py, [&](int64_t row, const tagPOINT *first, const tagPOINT *end, int64_t column) {
                    if (column <= 0)
                        return first;
                    if (column >= w)
                        return end;
                    byColumn.Prepare(int32_t(row), int32_t(row));
                    return first + byColumn.Before(int32_t(row), int32_t(column));
                });
        };

        const int32_t patience = 1600, most = 3200;
        const double accept = 0.05;
        double bestScore = 0.0, bestX = 0.0, bestY = 0.0, bestR = 0.0;
        BIN::SImportanceCircle candidate;
        CMersenneTwister generator(1);
        // The circle a sample leads to depends on the sample and the sign alone: a sample drawn
        // again with the same sign gives the same circle and score, which cannot beat the best
        // any more. What its first draw came to is kept per sample and sign.
        enum : unsigned char { NotDrawn, NoCircle, Scored };
        std::vector<unsigned char> outcome(size_t(n) * 2, NotDrawn);
        // the pixels of a candidate's spans, for its bound
        // (a circle lists each edge pixel once at most)
        // (four places beyond, for the list's copies of four)
        const size_t places = terms.size() + 4;
        std::vector<int32_t> spanColumns(places), spanRows(places);
        std::vector<double> spanWeights(places), spanCosines(places), spanSines(places);
        std::vector<size_t> spanTerms(places);
        const SBandList band{spanColumns.data(), spanRows.data(), spanWeights.data(),
                             spanCosines.data(), spanSines.data(), spanTerms.data()};
        size_t listed = 0;
        std::vector<double> rowOuter, rowInner;
        int32_t since = 0;
        // the search ends once a good enough circle has held the lead for 200 draws
        auto settled = [&] { return bestScore >= accept && since > 200; };
        for (int32_t k = 0; since < patience && k < most; ++k) {
            const int32_t s = polarity != 0 ? polarity : (k % 2 == 0 ? -1 : 1);
            const double g = generator.GetExponential(n / 4.0);
            const int64_t drawn = g >= double(INT32_MAX) ? INT32_MAX : int64_t(g);
            unsigned char &seen = outcome[size_t(drawn % n) * 2 + (s > 0 ? 1 : 0)];
            if (seen == NoCircle) {
                ++since;
                continue;
            }
            if (seen == Scored) {
                if (settled())
                    break;
                ++since;
                continue;
            }
            seen = NoCircle;
            const CSamplePoint &p = samples[size_t(drawn % n)];
            const double theta1 = O.GetPixel(p.x, p.y) * kPi / 180.0;
            int32_t ax = 0, ay = 0, bx = 0, by = 0;
            nearest(RoundCoordinate(p.x - 2.0 * R * s * std::cos(theta1)),
                    RoundCoordinate(p.y - 2.0 * R * s * std::sin(theta1)), &ax, &ay);
            const double theta2 = O.GetPixel(ax, ay) * kPi / 180.0 + kPi / 2.0;
            const double midX = (p.x + ax) / 2.0, midY = (p.y + ay) / 2.0;
            nearest(RoundCoordinate(midX - s * R * std::cos(theta2)),
                    RoundCoordinate(midY - s * R * std::sin(theta2)), &bx, &by);
            candidate.Restart(p.x, p.y, ax, ay, bx, by);
            if (!(candidate.r > 0.0)) {
                ++since;
                continue;
            }
            const double centre = FastHypot(w / 2.0 - candidate.x, h / 2.0 - candidate.y);
            const double q1 = std::exp(-0.5 * centre * centre / (sC * sC));
            const double q2 = std::exp(-0.5 * (R - candidate.r) * (R - candidate.r) / (sR * sR));
            if (q1 * q2 < 0.1) {
                ++since;
                continue;
            }
            seen = Scored;
            const double cx = candidate.x, cy = candidate.y, cr = candidate.r;
            const double outer = (cr + 1.5) * (cr + 1.5), inner = (cr - 1.5) * (cr - 1.5);
            const int32_t top = std::max<int32_t>(int32_t(std::ceil(cy - cr - 1.5)), 0);
            const int32_t bottom = std::min<int32_t>(int32_t(std::floor(cy + cr + 1.5)), h - 1);
            // the band's half widths of every row, four rows at a time (FastSqrt lane by lane)
            const size_t rows = size_t(std::max(bottom - top + 1, 0));
            rowOuter.resize(rows + 4);
            rowInner.resize(rows + 4);
            for (size_t i = 0; i < rows; i += 4) {
                lanes::Doubles4 o, in;
                for (size_t k = 0; k < 4; ++k) {
                    const double dy = int32_t(top + int32_t(i + k)) - cy;
                    o[k] = std::max(outer - dy * dy, 0.0);
                    in[k] = std::max(inner - dy * dy, 0.0);
                }
                const lanes::Doubles4 so = lanes::FastSqrt4(o), si = lanes::FastSqrt4(in);
                std::memcpy(rowOuter.data() + i, &so, sizeof so);
                std::memcpy(rowInner.data() + i, &si, sizeof si);
            }
            // Calls visit(x, y, terms) for the set pixels of the edges within 1.5 of the circle's
            // rows, row by row, left to right in each of a row's one or two spans; where every
            // edge pixel has its terms, visitSpan(row, k, n) for the n pixels of terms k on.
            // (Where the rows' blocks are made, ListBand lists the same pixels in the same order.)
            auto walk = [&](auto &&visit, auto &&visitSpan) {
                auto span = [&](int32_t row, const unsigned char *bits, double from,
                                double to) __attribute__((always_inline)) {
                    // a span wholly left or right of the row's edge pixels holds none of them
                    if (everyEdge &&
                        (from > columns[rowFirst[size_t(row) + 1] - 1] || to < columns[rowFirst[size_t(row)]]))
                        return;
                    // (the ends' ceiling and floor from their truncation: a circle that passed the
                    // tests above lies within some sC of the frame, its ends far inside int32_t)
                    int32_t a = int32_t(from), b = int32_t(to);
                    a += double(a) < from ? 1 : 0;
                    b -= double(b) > to ? 1 : 0;
                    a = std::max<int32_t>(a, 0);
                    b = std::min<int32_t>(b, w - 1);
                    if (a > b)
                        return;
                    const int32_t *first = columns.data(), *last = first + rowFirst[size_t(row) + 1];
                    const int32_t *t = first + blockFirst[size_t(row) * size_t(blocks) + size_t(a / kBlock)];
                    while (t != last && *t < a)
                        ++t;
                    if (everyEdge) {
                        const int32_t *u = t;
                        while (u != last && *u <= b)
                            ++u;
                        if (u != t)
                            visitSpan(row, size_t(t - first), size_t(u - t));
                        return;
                    }
                    for (; a <= b; ++a)
                        if (BitSet(bits, a)) {
                            while (t != last && *t < a)
                                ++t;
                            if (t != last && *t == a)
                                visit(a, row, terms[size_t(t - first)]);
                            else
                                visit(a, row, BIN::CEdgePixelTerms::Of(O.GetPixel(a, row), M.GetPixel(a, row)));
                        }
                };
                for (int32_t row = top; row <= bottom; ++row) {
                    // where every edge pixel has its terms, a row without any has nothing to visit
                    if (everyEdge && rowFirst[size_t(row)] == rowFirst[size_t(row) + 1])
                        continue;
                    const double dy = row - cy;
                    const double wo = rowOuter[size_t(row - top)];
                    // (the row's bits are read only where some edge pixel has no terms)
                    const unsigned char *bits = everyEdge ? nullptr : e->GetRowPtrFast(row);
                    if (inner - dy * dy >= 0.0) {
                        const double wi = rowInner[size_t(row - top)];
                        span(row, bits, cx - wo, cx - wi);
                        // (floor from the truncation, as the spans' ends)
                        const double left = cx - wi;
                        double below = double(int64_t(left));
                        below -= below > left ? 1.0 : 0.0;
                        span(row, bits, std::max(cx + wi, below + 1.0), cx + wo);
                    } else {
                        span(row, bits, cx - wo, cx + wo);
                    }
                }
            };
            // Most circles cannot beat the best one even with every angle weight at 1: those
            // skip the list of their points and the exact importance with its exp and acos per
            // point.
            // Where every edge pixel has its terms the walk lists its spans' pixels, and their
            // bounds are summed in one pass, in the walk's order.
            double bound = 0.0;
            listed = 0;
            if (byBlocks) {
                listed = (filters::Avx2Active() ? ListBandAvx2 : ListBandPlain)(
                    byColumn, rowFirst.data(), pixels.data(), w, cx, cy, inner, top, bottom, rowOuter.data(),
                    rowInner.data(), band);
            } else {
                walk([&](int32_t px, int32_t py,
                         const BIN::CEdgePixelTerms &t) { bound += candidate.AccumulateBound(px, py, t); },
                     [&](int32_t row, size_t k, size_t count) {
                         for (size_t i = k; i < k + count; ++i, ++listed) {
                             const SVotePixel &p = pixels[i];
                             spanColumns[listed] = p.column;
                             spanRows[listed] = row;
                             spanWeights[listed] = p.weight;
                             spanCosines[listed] = p.cosine;
                             spanSines[listed] = p.sine;
                             spanTerms[listed] = i;
                         }
                     });
            }
            if (everyEdge)
                candidate.AccumulateBounds(spanColumns.data(), spanRows.data(), spanWeights.data(), listed, &bound);
            double score = (cr > 0.0 ? bound / (2.0 * kPi * cr) : 0.0) * q1 * q2;
            if (!(score <= bestScore)) {
                auto accumulate = [&](int32_t px, int32_t py, const BIN::CEdgePixelTerms &t) {
                    candidate.Accumulate(px, py, t);
                };
                // A circle whose supporting points' angles hold it at or below the best one
                // skips their exact weights; where the bound's walk listed every pixel, the
                // ceiling is read from its list (in its order), and the points are kept only for
                // the exact weights.
                double ceiling = 0.0;
                if (everyEdge) {
                    ceiling = candidate.GetEdgeImportanceCeiling(s, spanColumns.data(), spanRows.data(),
                                                                 spanCosines.data(), spanSines.data(),
                                                                 spanWeights.data(), listed) *
                              q1 * q2;
                } else {
                    walk(accumulate, [](int32_t, size_t, size_t) {});
                    ceiling = candidate.GetEdgeImportanceCeiling(s) * q1 * q2;
                }
                if (!(ceiling <= bestScore)) {
                    if (everyEdge)
                        for (size_t i = 0; i < listed; ++i)
                            accumulate(spanColumns[i], spanRows[i], terms[spanTerms[i]]);
                    double importance = 0.0;
                    Check(candidate.GetEdgeImportance(&importance, s));
                    score = importance * q1 * q2;
                } else {
                    score = ceiling;
                }
            }
            if (score > bestScore) {
                bestX = candidate.x;
                bestY = candidate.y;
                bestR = candidate.r;
                bestScore = score;
                since = 0;
            } else {
                if (settled())
                    break;
                ++since;
            }
        }
        if (bestScore >= accept) {
            *x = bestX;
            *y = bestY;
            *r = bestR;
            return S_OK;
        }
        return S_FALSE;
    } catch (int32_t) {
        return E_FAIL;
    }
}
