// The building blocks of the circle searches: edge sample points, a circle through three
// points, a circle that collects and rates its supporting edge pixels, the exponential draw,
// and the two 64-ray edge measurements that refine and verify a located circle.
#pragma once

#include "endface/display.h"
#include "binary/random.h"
#include "endface/locationtools.h"
#include "runtime/vectorfast.h"

#include "ferrulix_export.h"

#include <vector>

// A pixel of an edge with its importance; the most important sorts first.
struct FERRULIX_EXPORT CSamplePoint : public tagPOINT
{
    CSamplePoint() : importance(0.0) {}
    CSamplePoint(int32_t px, int32_t py, double i) : importance(i)
    {
        x = px;
        y = py;
    }
    bool operator<(const CSamplePoint &other) const { return importance > other.importance; }

    double importance;
};

// Orders the points as std::stable_sort by operator< does (the most important first, points of
// equal importance in their order), by their importance's bits a byte at a time: no comparison
// of one point with another. Points whose importance is not a number are sorted by
// std::stable_sort.
FERRULIX_EXPORT void SortByImportance(std::vector<CSamplePoint> &points);

struct FERRULIX_EXPORT SEmbeddedSamplePoint
{
    SEmbeddedSamplePoint() = default;
    SEmbeddedSamplePoint(int32_t px, int32_t py, float o, float m, double i)
        : x(px), y(py), orientation(o), magnitude(m), importance(i)
    {
    }
    bool operator<(const SEmbeddedSamplePoint &other) const { return importance > other.importance; }
    // Weight of this sample for the circle (cx, cy, r); 0 when it lies 1.5 or more off the circle.
    float GetImportance(float cx, float cy, float r, int32_t sign) const;

    int32_t x = 0;
    int32_t y = 0;
    float orientation = 0.0f;
    float magnitude = 0.0f;
    double importance = 0.0;
};

namespace BIN {

struct FERRULIX_EXPORT SCircle
{
    SCircle() { Reset(); }
    SCircle(double x1, double y1, double x2, double y2, double x3, double y3) { Create(x1, y1, x2, y2, x3, y3); }
    int32_t Reset()
    {
        x = y = r = 0.0;
        return 0;
    }
    // The circle through the three points, or a reset one (radius 0) when there is none.
    int32_t Create(double x1, double y1, double x2, double y2, double x3, double y3);
    int32_t GetDistance(double px, double py, double *d) const;

    double x, y, r;
};

// What an edge pixel brings to any circle: its gradient's orientation (degrees) and magnitude,
// the cosine and sine of the orientation and the weight of the magnitude.
struct FERRULIX_EXPORT CEdgePixelTerms
{
    static CEdgePixelTerms Of(double orientation, double magnitude);

    double orientation = 0.0, magnitude = 0.0, cosine = 0.0, sine = 0.0, magnitudeWeight = 0.0;
};

struct FERRULIX_EXPORT CCircleImportancePoint
{
    CCircleImportancePoint() = default;
    CCircleImportancePoint(int32_t px, int32_t py, double D, double d, const CEdgePixelTerms &t)
        : x(px), y(py), centreDistance(D), distance(d), orientation(t.orientation), magnitude(t.magnitude),
          magnitudeWeight(t.magnitudeWeight), cosine(t.cosine), sine(t.sine)
    {
    }

    int32_t x = 0;
    int32_t y = 0;
    // The distance from the circle's centre, and from the circle itself.
    double centreDistance = 0.0;
    double distance = 0.0;
    double orientation = 0.0;
    double magnitude = 0.0;
    double importance = 0.0;
    double distanceWeight = 0.0;
    double angleWeight = 0.0;
    double magnitudeWeight = 0.0;
    double cosine = 0.0, sine = 0.0;
};

struct FERRULIX_EXPORT SImportanceCircle : public SCircle
{
    SImportanceCircle() = default;
    SImportanceCircle(double x1, double y1, double x2, double y2, double x3, double y3)
        : SCircle(x1, y1, x2, y2, x3, y3)
    {
    }
    // Adds the pixel as a supporting point when it lies within 1.5 of the circle.
    int32_t Accumulate(int32_t px, int32_t py, double orientation, double magnitude);
    // The same with the pixel's terms made beforehand (a pixel tried for many circles).
    int32_t Accumulate(int32_t px, int32_t py, const CEdgePixelTerms &terms);
    // The summed importance of the supporting points per pixel of circumference.
    int32_t GetEdgeImportance(double *importance, int32_t sign);
    // What the pixel adds to a bound of the summed importance: added up over the pixels in the
    // order Accumulate takes them, a sum that the sum GetEdgeImportance makes of them, of either
    // sign, never exceeds. The pixel's magnitude weight times its distance weight rounded up
    // (its angle weight taken as 1), made without exp or acos; 0 for a pixel that Accumulate
    // would not keep, not a number for a magnitude weight below 0 or not a number.
    double AccumulateBound(int32_t px, int32_t py, const CEdgePixelTerms &terms) const;
    // Adds AccumulateBound of the pixels (columns[i], row) with terms[i], i = 0 .. n - 1, to
    // *bound in that order: the same sum, the distances four at a time.
    void AccumulateBounds(int32_t row, const int32_t *columns, const CEdgePixelTerms *terms, size_t n,
                          double *bound) const;
    // Adds AccumulateBound of the pixels (columns[i], rows[i]) with magnitude weights
    // weights[i], i = 0 .. n - 1, to *bound in that order: the same sum, the distances four at a
    // time whatever row each pixel lies in.
    void AccumulateBounds(const int32_t *columns, const int32_t *rows, const double *weights, size_t n,
                          double *bound) const;
    // Drops the supporting points and makes the circle through the three points.
    void Restart(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        points.resize(0);
        Create(x1, y1, x2, y2, x3, y3);
    }
    // A value GetEdgeImportance(sign) never exceeds for the supporting points as they are: the
    // angle and distance weights taken from tables of their ceilings, without acos or exp. Not a
    // number for a magnitude weight below 0 or not a number.
    double GetEdgeImportanceCeiling(int32_t sign) const;
    // The same for the points that Accumulate would keep of the pixels (columns[i], rows[i]) whose
    // terms have the cosine cosines[i], the sine sines[i] and the magnitude weight weights[i],
    // i = 0 .. n - 1, taken in that order, without keeping them.
    double GetEdgeImportanceCeiling(int32_t sign, const int32_t *columns, const int32_t *rows, const double *cosines,
                                    const double *sines, const double *weights, size_t n) const;

    CVectorFast<CCircleImportancePoint, 256> points;
};

} // namespace BIN

// Refines a circle from the first fall to dark along 64 rays around it.
class FERRULIX_EXPORT CRefineLocation : public CDisplay
{
public:
    CRefineLocation(IImageVPA *image, double x, double y, double r, IDisplay *display);
    int32_t Refine();
    int32_t GetSeparation(double *separation);
    int32_t GetSeparationGradient(double *gx, double *gy);

    inspect::VpaPtr m_image;
    double m_x, m_y, m_r;
};

// Fits a circle to the edge found along 64 rays around a candidate.
class FERRULIX_EXPORT CVerifyLocation : public CDisplay
{
public:
    CVerifyLocation(IImageVPA *image, double x, double y, double r, double spread, IDisplay *display);
    int32_t Verify(IImageVPA *image, double x, double y, double r, double spread);

    double m_x = 0.0, m_y = 0.0, m_r = 0.0, m_residual = 0.0;
};

// The 64-ray edge profile fit shared by the refinement and the verification.
FERRULIX_EXPORT int32_t FitEdgeProfile(IImageVPA *image, double x, double y, double r, double *fx, double *fy,
                                       double *fr, double *residual);
