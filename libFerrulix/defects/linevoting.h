// Judging a candidate straight line by the pixels near it: the line segment with its
// direction and normal form, the votes of the pixels, and the segment that turns its votes
// into one importance number (sum of the votes' weights times the best vote density along the
// line). Also a least-squares line fit of a point set and two bin structures for voting.
//
// Lengths use the single-precision FastSqrt / FastHypot of the image core.
#pragma once

#include "ferrulix_export.h"
#include "image/imageinterfaces.h"
#include "runtime/platformshims.h"
#include "runtime/vectorfast.h"

#include <cstdint>
#include <vector>

namespace BIN {

struct FERRULIX_EXPORT SLineSegment
{
    SLineSegment() { Reset(); }
    SLineSegment(double ax1, double ay1, double ax2, double ay2) { Create(ax1, ay1, ax2, ay2); }

    int32_t Reset();
    // 0; 1 for a segment whose length is not positive (direction and offset 0).
    int32_t Create(double ax1, double ay1, double ax2, double ay2);
    int32_t GetPerpendicularDistance(int32_t x, int32_t y, double *distance) const;
    int32_t GetDistance(int32_t x, int32_t y, double *distance) const;
    int32_t GetPerpendicularChessBoardDistance(int32_t x, int32_t y, double *distance) const;
    // a x + b y + c = 0 with (a, b) a unit normal.
    int32_t GetLine(double *a, double *b, double *c) const;
    // Where the line through the segment meets the circle: first the point on the side of the
    // first end away from the second, then the one beyond the second end; all 0 when it misses.
    int32_t CircleIntersect(double cx, double cy, double r, double *ax, double *ay, double *bx, double *by) const;

    double x1, y1, x2, y2;
    double length;
    double extent;
    double dirX, dirY;
    double offset;
};

struct FERRULIX_EXPORT CImportancePoint
{
    CImportancePoint() = default;
    CImportancePoint(int32_t px, int32_t py, double pt, double pdistance, double pagreement, double pmagnitude)
        : x(px), y(py), t(pt), agreement(pagreement), magnitude(pmagnitude), distance(pdistance)
    {
    }
    bool operator<(const CImportancePoint &other) const { return t < other.t; }

    int32_t x = 0, y = 0;
    double t = 0;
    double agreement = 0;
    double magnitude = 0;
    double importance = 0;
    double distance = 0;
    double angleFactor = 0, magnitudeFactor = 0, distanceFactor = 0;
    int32_t profileBin = 0;
    // The magnitude's factor was given with the vote and is not worked out again.
    bool factorGiven = false;
};

struct FERRULIX_EXPORT SImportanceLineSegment
{
    SImportanceLineSegment() { Reset(); }
    SImportanceLineSegment(double x1, double y1, double x2, double y2);

    int32_t Reset();
    // A vote of a pixel with its ridge orientation (degrees) and strength: 0 when added (within
    // 2 pixels of the line and, with the check on, within 45 degrees of it), 1 when not.
    int32_t Accumulate(int32_t x, int32_t y, double orientation, double magnitude);
    int32_t Accumulate(tagPOINT *point, double orientation, double magnitude);
    // The same vote with the cosine and sine of the orientation (in radians) and the magnitude's
    // factor (EdgeMagnitudeToFactor1) worked out by the caller, for pixels that vote on many lines.
    int32_t Accumulate(int32_t x, int32_t y, double cosine, double sine, double magnitude, double magnitudeFactor);
    double EdgeMagnitudeToFactor1(double magnitude) const;
    int32_t GetSumImportance(double *sum);
    // 1 (density 1) when no vote lies within 1.5 pixels of the line.
    int32_t GetMaximumDensity(double *density, double *start, double *end);
    int32_t GetImportance(double *importance);
    // Positions along the line within which all but the fraction of the importance lies at
    // either end; 1 without votes.
    int32_t GetSumLimits(double fraction, double *t1, double *t2);
    int32_t BuildProfile();

    SLineSegment segment;
    CVectorFast<CImportancePoint, 256> points;
    double magnitudeOffset = 0;
    double timeConstant = 0;
    double angularAgreement = 0;
    bool orientationCheck = false;
    double organizationalAgreement = 0;
    double sumOfImportance = 0;
    double densityWindow = 0;
    double maximumDensity = 0;
    CVectorFast<double, 256> profile;
};

struct FERRULIX_EXPORT SPointCollection : public CVectorFast<tagPOINT, 256>
{
    // The orthogonal least-squares line a x + b y + c = 0; E_FAIL for fewer than two points or
    // a degenerate set.
    int32_t LineFit(double *a, double *b, double *c) const;
};

// Points numbered globally, held in bins of contiguous number ranges.
struct FERRULIX_EXPORT SBinList
{
    struct SBin
    {
        int32_t first = 0, last = -1;
        std::vector<tagPOINT> points;
    };
    // Appends a bin of points numbered on from the last bin.
    void PushBin(const std::vector<tagPOINT> &points);
    // The point with the global number; E_FAIL when no bin holds it.
    int32_t GetRandom(int32_t index, tagPOINT *point, int32_t *bin) const;

    std::vector<SBin> bins;
};

// Square cells of 10 pixels over an image, each with its points and a visited flag.
struct FERRULIX_EXPORT SBinArray
{
    SBinArray(int32_t width, int32_t height);
    void Add(int32_t x, int32_t y);
    // All points of the cells near the segment vote (float orientation and strength images).
    int32_t AccumulateToSegment(SImportanceLineSegment *segment, IImageVPA *orientation, IImageVPA *strength);

    struct SCell
    {
        std::vector<tagPOINT> points;
        bool visited = false;
    };
    int32_t columns, rows;
    std::vector<SCell> cells;
};

} // namespace BIN
