// The records of the polygon triangulation: ring vertices with their diagonals, the triangles
// of the dual tree, and the triangle of the ear test.
#pragma once

#include "runtime/vectorfast.h"

#include <cstdint>
#include <set>

struct _SVertice
{
    _SVertice() : x(0.0), y(0.0), inner(false), next(nullptr), previous(nullptr) {}
    _SVertice(double ax, double ay, bool in) : x(ax), y(ay), inner(in), next(nullptr), previous(nullptr) {}

    // Twice the signed area of a, b, c: positive when they run clockwise on the image.
    static double Area(double ax, double ay, double bx, double by, double cx, double cy)
    {
        return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    }
    static double Area(const _SVertice *a, const _SVertice *b, const _SVertice *c)
    {
        return Area(a->x, a->y, b->x, b->y, c->x, c->y);
    }
    static bool IsLeft(const _SVertice *a, const _SVertice *b, const _SVertice *c) { return Area(a, b, c) < 0; }
    static bool IsConvex(const _SVertice *v) { return Area(v->previous, v, v->next) > 0; }
    static bool IsWeaklyConvex(const _SVertice *v);
    bool DiagonalTo(const _SVertice *w) const
    {
        for (int32_t i = 0; i < diagonals.size(); ++i)
            if (diagonals[i] == w)
                return true;
        return false;
    }

    double x;
    double y;
    bool inner;
    _SVertice *next;
    _SVertice *previous;
    CVectorFast<_SVertice *, 256> diagonals;
};

typedef std::set<_SVertice *> ReflexSet;

struct _STriangle
{
    _STriangle()
        : a(nullptr), b(nullptr), c(nullptr), acrossAB(nullptr), acrossAC(nullptr), acrossBC(nullptr),
          sleeveNext(nullptr), visited(false), parent(nullptr)
    {
    }
    bool HasCorner(const _SVertice *v) const { return a == v || b == v || c == v; }
    // The third corner of the triangle on edge a-b other than x, or null.
    static _SVertice *CompletePath(_SVertice *a, _SVertice *b, _SVertice *x);

    _SVertice *a, *b, *c;
    _STriangle *acrossAB, *acrossAC, *acrossBC;
    _STriangle *sleeveNext;
    bool visited;
    CVectorFast<_STriangle *, 256> children;
    _STriangle *parent;
};

struct STriangle
{
    STriangle(_SVertice *pa, _SVertice *pb, _SVertice *pc);
    // Closed containment of p, the corners themselves excluded.
    bool PointInTriangle(const _SVertice *p) const;
    static bool IsAnEar(_SVertice *v, const ReflexSet &reflex);

    _SVertice *a, *b, *c;
    double minX, minY, maxX, maxY;
    double normalAB[2], normalBC[2], normalCA[2];
};
