// The pixels of an annulus about a point of a w x h image, row by row: the rows' pixels inside
// the inner circle are passed over, so a thin ring round a large glass costs its own area only.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Calls visit(x, y, r2) for each pixel of the frame whose squared distance r2 from (cx, cy)
// lies in [inner^2, outer^2).
template <typename Visit>
void ForEachRingPixel(int32_t w, int32_t h, double cx, double cy, double inner, double outer, Visit &&visit)
{
    if (!(outer > 0.0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(outer))
        return;
    // the bounds clamped as doubles first: a centre far off the frame converts to no overflow
    const int32_t top = int32_t(std::clamp(std::floor(cy - outer), 0.0, double(h)));
    const int32_t bottom = int32_t(std::clamp(std::ceil(cy + outer), -1.0, double(h - 1)));
    const int32_t left = int32_t(std::clamp(std::floor(cx - outer), 0.0, double(w)));
    const int32_t right = int32_t(std::clamp(std::ceil(cx + outer), -1.0, double(w - 1)));
    const double inner2 = inner > 0.0 ? inner * inner : 0.0, outer2 = outer * outer;
    for (int32_t y = top; y <= bottom; ++y) {
        const double dy2 = (y - cy) * (y - cy);
        const double inside = inner2 > dy2 ? std::sqrt(inner2 - dy2) : -1.0;
        const int32_t skipFrom = int32_t(std::ceil(cx - inside)) + 1, skipTo = int32_t(std::floor(cx + inside)) - 1;
        for (int32_t x = left; x <= right; ++x) {
            if (x >= skipFrom && x <= skipTo) {
                x = skipTo;
                continue;
            }
            const double r2 = (x - cx) * (x - cx) + dy2;
            if (r2 < inner2 || r2 >= outer2)
                continue;
            visit(x, y, r2);
        }
    }
}

// The median grey of a histogram of 8-bit values; false when it holds fewer than `least` counts.
inline bool HistogramMedian(const std::array<int32_t, 256> &counts, double *value, int64_t least = 16)
{
    int64_t total = 0;
    for (int32_t v : counts)
        total += v;
    if (total < least)
        return false;
    int64_t seen = 0;
    for (int32_t g = 0; g < 256; ++g) {
        seen += counts[size_t(g)];
        if (2 * seen >= total) {
            *value = g;
            return true;
        }
    }
    return false;
}

// Which of the values of the sectors round a ring lie within three robust deviations (1.4826 times
// the median distance, at least `least`) of their median: a swing alone, a cosine, keeps every
// sector within about 1.4 of them; a defect over a few sectors lies off.
inline std::vector<bool> NearSectorMedian(const std::vector<double> &values, double least)
{
    std::vector<bool> near(values.size(), true);
    if (values.empty())
        return near;
    std::vector<double> off = values;
    std::nth_element(off.begin(), off.begin() + std::ptrdiff_t(off.size() / 2), off.end());
    const double middle = off[off.size() / 2];
    for (size_t i = 0; i < values.size(); ++i)
        off[i] = std::fabs(values[i] - middle);
    std::vector<double> sorted = off;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double limit = std::max(least, 3.0 * 1.4826 * sorted[sorted.size() / 2]);
    for (size_t i = 0; i < values.size(); ++i)
        near[i] = off[i] <= limit;
    return near;
}
