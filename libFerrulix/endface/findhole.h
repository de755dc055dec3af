// CFindHole: the located hole (centre, radius, found) and the operations that locate it: dark
// blobs of a thresholded image scored by circularity and a size prior, candidate holes verified
// on the image, and randomised circle voting on the image's edges.
#pragma once

#include "endface/circlevoting.h"
#include "endface/display.h"
#include "endface/locationtools.h"
#include "geometry/polygon.h"

#include "ferrulix_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Where the pixels of each row of a list (their columns ascending row by row, each row's pixels
// from rowFirst[row] to rowFirst[row + 1]) lie by column: for each row, a bit per column in
// blocks of 32 columns, each block with the number of the row's pixels left of it, so that how
// many of the row's pixels lie left of any column x is the block's number and the bits of the
// block below x. The pixels of a row within columns a to b are then found without a search: the
// circle voting looks up two such spans in each row of a circle's band (a row's blocks take 8
// bytes for 32 columns). The blocks of one column of blocks lie row after row: a band's span
// keeps to one column of blocks over many rows down a circle's sides, eight rows a cache line.
// A row's blocks are made when first prepared. Made only for rows of fewer than 65,535 columns
// (Made() false otherwise).
class FERRULIX_EXPORT CRowColumnCounts
{
public:
    CRowColumnCounts(const int32_t *columns, const size_t *rowFirst, int32_t w, int32_t h);
    bool Made() const { return m_blocks != nullptr; }
    // Makes the blocks of rows top to bottom (within 0 .. h - 1) that are not made yet.
    void Prepare(int32_t top, int32_t bottom)
    {
        for (int32_t row = top; row <= bottom; ++row)
            if (!m_made[size_t(row)])
                MakeRow(row);
    }
    // The first pixel of row `row` (a row prepared) at or right of column a and the number of
    // its pixels from column a to b (0 <= a <= b < w): *first is an index of the list, from
    // rowFirst[row] on.
    void Span(int32_t row, int32_t a, int32_t b, size_t *first, size_t *count) const
        __attribute__((always_inline))
    {
        const SBlock *blocks = m_blocks.get() + size_t(row);
        const size_t from = Before(blocks, a), to = Before(blocks, b + 1);
        *first = m_rowFirst[row] + from;
        *count = to - from;
    }

    // How many of row `row`'s pixels (a row prepared) lie left of column x (0 <= x <= w).
    size_t Before(int32_t row, int32_t x) const __attribute__((always_inline))
    {
        return Before(m_blocks.get() + size_t(row), x);
    }

private:
    // the row's pixels at columns 32 k + j (bit j) and how many of them lie left of column 32 k
    struct SBlock
    {
        uint32_t bits;
        uint32_t before;
    };
    // how many of a row's pixels lie left of column x (0 <= x <= w), the row's first block at
    // blocks (the next m_height on)
    size_t Before(const SBlock *blocks, int32_t x) const __attribute__((always_inline))
    {
        const SBlock b = blocks[size_t(x >> 5) * m_height];
        return b.before + size_t(__builtin_popcount(b.bits & ((uint32_t(1) << (x & 31)) - 1u)));
    }
    void MakeRow(int32_t row);

    // (a row's blocks are written when it is made)
    std::unique_ptr<SBlock[]> m_blocks;
    std::vector<SBlock> m_row;
    std::vector<unsigned char> m_made;
    // the blocks of a row (block k of row y at k * m_height + y)
    size_t m_stride = 0, m_height = 0;
    int32_t m_width = 0;
    const int32_t *m_columns = nullptr;
    const size_t *m_rowFirst = nullptr;
};

class FERRULIX_EXPORT CFindHole : public CDisplay
{
public:
    // Which side of the circle is darker: 1 the disc, -1 the surroundings, 0 try both in turn.
    typedef int32_t PolarityType;

    explicit CFindHole(IDisplay *display);

    // The robust circle fit of a blob's outline. The fit depends on the outline's vertices and the
    // fraction alone: a search that meets the outline of its last fit again (a refined search
    // often thresholds the same blob) takes that fit's outcome instead of fitting it again.
    int32_t FitOutline(IPolygon *outline, double fraction, double *x, double *y, double *r, double *quality);
    // the circle fitted to blob i's outline, where the outline is round (circularity over 0.7) and
    // a circle fits it
    bool RoundOutline(IBlobAnalyzer *blobs, int32_t i, double fraction, double *x, double *y, double *r,
                      double *quality);

    // The blob of the analyser that best fits a round hole of radius R (spread sR).
    int32_t FindHole(IBlobAnalyzer *blobs, double R, double sR, double *x, double *y, double *r, double fraction);
    // The largest round blob of over 5000 pixels.
    int32_t FindHole(IBlobAnalyzer *blobs, double *x, double *y, double *r, double fraction);
    // Thresholds the image (inside the region) and searches its dark blobs.
    int32_t FindHole(IUnknown *image, IRegionOfInterest *region, bool useHighestThreshold, double R, double sR,
                     double *x, double *y, double *r, double *lumLow, double *lumHigh, double *threshold);
    // Edge voting on the image for a circle of radius R (spread sR) of the given polarity.
    int32_t FindHole(IUnknown *image, PolarityType polarity, double R, double sR, double *x, double *y, double *r,
                     IRegionOfInterest *region, bool lightSmoothing);
    int32_t GetHole(IImageVPA *image, IBitmap *edges, IImageVPA *orientation, IImageVPA *magnitude, double lo,
                    double m, PolarityType polarity, double R, double sR, double *x, double *y, double *r);
    int32_t MeasureHoles(IImageVPA *image, IBlobAnalyzer *blobs, double R, double sR, double *x, double *y, double *r,
                         double *score, double unused);

    static int32_t EvaluateHole(double x, double y, double r, double R, double sR, double cx, double cy, double sC,
                                double residual, double *score);
    static double NormalizedGaussian(double x, double mean, double sigma);
    static double Gaussian(double x, double mean, double sigma);
    static int32_t GetPixelCount(int32_t w, int32_t h, IRegionOfInterest *region, int32_t *count);
    // The most pixels a blob may hold and still be passed over by the blob searches' size filters
    // (an equivalent radius above R - 3 sR, or, where short discs are noted, above a tenth of R
    // less; over 5000 pixels where no R is given); -1 where every blob may be looked at.
    static int64_t MostPixelsPassedOver(double R, double sR, bool shortDiscs);
    // The nearest set pixel of the bitmap, ring by ring around (x0, y0). S_FALSE with the start
    // point when the bitmap holds no set pixel.
    static int32_t SpiralSearch(IBitmapProcess *bitmap, int32_t x0, int32_t y0, int32_t *x, int32_t *y);
    // The same without counting the bitmap first, for searches that repeat it on a bitmap they
    // know holds set pixels (a bitmap without any ends the same way, after all its rings).
    static int32_t SpiralSearchRings(IBitmapProcess *bitmap, int32_t x0, int32_t y0, int32_t *x, int32_t *y);

    // Keeps the smoothed spline of the edge voting (and the first edges it found over the whole
    // frame) from one edge search to the next on the same image at the same smoothing: its
    // coefficients go by the image's pixels and the smoothing alone, and a pixel's first edge
    // test by the coefficients around it. The caller keeps the image's pixels unchanged while it
    // is kept; KeepEdgeSpline(false) lets it go.
    void KeepEdgeSpline(bool keep);

    // A round dark blob, filled, whose pixels are a little short of the least radius the blob
    // searches take (R - 3 sR, by up to a tenth of R): what a threshold leaves of a glass within
    // a wide halo. Noted by the blob searches that find no hole while NoteShortDisc(true) stands
    // (NoteShortDisc clears what was noted); the widest is kept.
    struct SShortDisc
    {
        double x = 0.0, y = 0.0, r = 0.0;
        // the centroid of its pixels: an oval disc's own centre, which its outline's circle (fitted
        // to the part of the outline that lies nearest one) misses by pixels
        double cx = 0.0, cy = 0.0;
        bool valid = false;
    };
    void NoteShortDisc(bool note)
    {
        m_noteShortDisc = note;
        m_shortDisc = SShortDisc();
    }
    const SShortDisc &ShortDisc() const { return m_shortDisc; }

protected:
    // Notes the largest round blob whose pixel count's radius lies between least and below, its
    // outline's circle between least and most (see SShortDisc). `counts` holds every blob's
    // pixel count; those at or under `passedOver` lie under least.
    void NoteShortDiscs(IBlobAnalyzer *blobs, const std::vector<int32_t> &counts, int64_t passedOver, double least,
                        double below, double most, double fraction);

    // The smoothed spline an edge search made, with what it was made of (the image by its
    // identity alone) and whether its candidates are the first edges over the whole frame.
    struct SEdgeSpline
    {
        const void *image = nullptr;
        double smoothing = 0.0;
        InterfacePtr<IUnknown, &IID_IUnknown> spline;
        bool frameCandidates = false;
    };

    // The edge pixels of the smoothed image (region null: all but a 5-pixel frame) at a strength
    // chosen for a circle of radius R, with their orientation and magnitude images (which hold
    // the edge pixels' values; other pixels may hold others), the lowest magnitude lo and the
    // magnitude spread m. With kept, the spline of kept where it was made of this image at this
    // smoothing, else a new one left there. Throws on a failing service.
    static void ExtractEdges(IImageVPA *image, double smoothing, IRegionOfInterest *region, double R,
                             inspect::BitmapPtr &edges, inspect::VpaPtr &orientation, inspect::VpaPtr &magnitude,
                             double *lo, double *m, SEdgeSpline *kept = nullptr);

private:
    struct SOutlineFit
    {
        std::vector<SVertice> vertices;
        double fraction = 0.0;
        int32_t result = 0;
        double x = 0.0, y = 0.0, r = 0.0, quality = 0.0;
        bool valid = false;
    };
    SOutlineFit m_lastFit;
    SEdgeSpline m_edgeSpline;
    bool m_keepEdgeSpline = false;
    bool m_noteShortDisc = false;
    SShortDisc m_shortDisc;

public:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_r = 0.0;
    bool m_found = false;
};
