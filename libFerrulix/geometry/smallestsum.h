// The score of the robust fits: the sum of the g smallest residuals, added in ascending order
// (values that are not numbers last).
#pragma once

#include "image/imagemath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

// The sum of the g smallest values of `values` (at most all of them), added in ascending order,
// whenever that sum can be below `best`; when it cannot, some value above best. The g smallest
// are selected without sorting the rest, and only sorted when their sum, added in any order,
// comes within the rounding of any summation order of best: a trial that cannot win skips the
// sort (and, for values none below 0 whose sum is far above best, the selection). The values
// are reordered.
inline double SmallestSum(std::vector<double> &values, size_t g, double best)
{
    g = std::min(g, values.size());
    if (g == 0)
        return 0.0;
    // Squared residuals first: when at most half of the g smallest can lie at or below
    // t = 4 best / g, the other half lie above it (or are not numbers), and the sum is at least
    // twice best (or not a number).
    const double t = 4.0 * best / double(g);
    size_t atMost = 0;
    bool negative = false;
    for (const double v : values) {
        atMost += v <= t ? 1 : 0;
        negative = negative || v < 0.0;
    }
    if (!negative && 2 * atMost <= g && best >= 0.0)
        return HUGE_VAL;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(g - 1), values.end(), NanLast);
    double any = 0.0, absolute = 0.0;
    for (size_t k = 0; k < g; ++k) {
        any += values[k];
        absolute += std::fabs(values[k]);
    }
    // Two summation orders of g values differ by less than (g - 1) * DBL_EPSILON * absolute;
    // eight times g * DBL_EPSILON also covers the rounding of this test.
    if (any - 8.0 * double(g) * DBL_EPSILON * absolute > best)
        return any;
    std::sort(values.begin(), values.begin() + std::ptrdiff_t(g), NanLast);
    double sum = 0.0;
    for (size_t k = 0; k < g; ++k)
        sum += values[k];
    return sum;
}
