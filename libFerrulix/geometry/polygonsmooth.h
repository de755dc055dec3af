// The corner record of pseudo-closing and opening: a corner, whether and where it is cut, and
// the points it emits.
#pragma once

#include "geometry/polygon.h"
#include "ferrulix_export.h"

struct FERRULIX_EXPORT CVerticeEx : public SVertice
{
    CVerticeEx() { x = y = 0.0; }
    explicit CVerticeEx(const SVertice &v) { x = v.x, y = v.y; }

    // Decides whether the corner between previous and next is cut (closing: concave corners of
    // a clockwise outline, opening: convex ones) and where, for a disc of size r.
    void FillConcavity(const SVertice *previous, const SVertice *next, bool closing, double r);
    void GetCap(const SVertice *previous, const SVertice *next, double *sx, double *sy, double *ex,
                double *ey) const;
    void CheckReplace(const SVertice *previous, CVerticeEx *next, const SVertice *afterNext);
    // 0 when segment 1-2 crosses segment 3-4 (ends included), with the crossing in (x, y).
    static int32_t Intersects(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, double *x, double *y);

    bool cut = false;
    bool straight = false;
    double capStart[2] = {0.0, 0.0};
    bool hasCapStart = false;
    double capEnd[2] = {0.0, 0.0};
    bool hasCapEnd = false;
    double firstPoint[2] = {0.0, 0.0};
    bool emitFirst = false;
    double secondPoint[2] = {0.0, 0.0};
    bool emitSecond = false;
};

struct SArcEnds
{
    SArcEnds(double sx, double sy, double ex, double ey) : startX(sx), startY(sy), endX(ex), endY(ey) {}
    double startX, startY, endX, endY;
};
