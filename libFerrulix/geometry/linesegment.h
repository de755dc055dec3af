// SLineSegment: a segment between two whole-pixel positions for the hit tests of graphic
// overlays. Integer arithmetic only; distances in the chessboard metric or normalised by the
// chessboard length.
#pragma once

#include "runtime/status.h"

#include <cstdint>
#include <cstdlib>

struct SLineSegment
{
    SLineSegment() : x1(0), y1(0), x2(0), y2(0), dx(0), dy(0), length(0) {}
    SLineSegment(int32_t ax, int32_t ay, int32_t bx, int32_t by)
        : x1(ax), y1(ay), x2(bx), y2(by), dx(bx - ax), dy(by - ay),
          length(std::abs(bx - ax) > std::abs(by - ay) ? std::abs(bx - ax) : std::abs(by - ay))
    {
    }

    // 1 when (x, y) lies outside the bounding box (an axis whose ends agree is not tested).
    int32_t WithinBoundingBox(int32_t x, int32_t y) const
    {
        if (length <= 0)
            return 1;
        if ((x2 < x1 && x1 < x) || (y2 < y1 && y1 < y) || (x < x1 && x1 < x2) || (y < y1 && y1 < y2) ||
            (x1 < x2 && x2 < x) || (y1 < y2 && y2 < y) || (x < x2 && x2 < x1) || (y < y2 && y2 < y1))
            return 1;
        return 0;
    }
    // 0 when the projection of (x, y) falls on the segment, end points included; else 1.
    int32_t Within(int32_t x, int32_t y) const
    {
        if (length <= 0)
            return 1;
        if (dx * (x - x1) + dy * (y - y1) < 0)
            return 1;
        if (dx * (x2 - x) + dy * (y2 - y) < 0)
            return 1;
        return 0;
    }
    int32_t GetPerpendicularDistance(int32_t x, int32_t y, int32_t *distance) const
    {
        if (length <= 0)
            *distance = 2147483647;
        else
            *distance = std::abs(dy * (x - x1) + dx * (y1 - y)) / length;
        return S_OK;
    }
    int32_t GetHitDistance(int32_t x, int32_t y, int32_t *distance) const
    {
        int32_t p = 2147483647;
        if (Within(x, y) == 0)
            GetPerpendicularDistance(x, y, &p);
        const int32_t ax = std::abs(x - x1), ay = std::abs(y - y1), bx = std::abs(x - x2), by = std::abs(y - y2);
        const int32_t a = ax > ay ? ax : ay, b = bx > by ? bx : by;
        int32_t d = a < b ? a : b;
        *distance = d < p ? d : p;
        return S_OK;
    }
    // Positive right of a segment running down the image, left of one running up; 0 on it.
    int32_t GetWhichSide(int32_t x, int32_t y, int32_t *side) const
    {
        *side = dy * (x - x1) + dx * (y1 - y);
        return S_OK;
    }

    int32_t x1, y1, x2, y2;
    int32_t dx, dy;
    int32_t length;
};
