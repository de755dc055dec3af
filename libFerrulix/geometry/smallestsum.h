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
// sort (and, for values none below 0 whose sum is clearly above best, the selection). The values
// are reordered.
inline double SmallestSum(std::vector<double> &values, size_t g, double best)
{
    g = std::min(g, values.size());
    if (g == 0)
        return 0.0;
    // Squared residuals first: the values are counted in steps of best / (16 g), the last step
    // holding every value from 4 best / g up (and those that are not numbers). The g smallest
    // add up to at least the lower ends of their steps; when that is clearly above best, the
    // trial cannot win. Two sets of counts take turns so that runs of one step do not wait on
    // each other.
    constexpr size_t kSteps = 64;
    const double scale = 16.0 * double(g) / best;
    size_t counts[2][kSteps + 1] = {};
    bool negative = false;
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        const double q = v * scale;
        negative = negative || v < 0.0;
        ++counts[i & 1][q >= 0.0 ? (q < double(kSteps) ? size_t(q) : kSteps) : 0];
    }
    if (!negative) {
        // None below 0: no sum of them is below a best of 0 or less.
        if (best <= 0.0)
            return HUGE_VAL;
        if (std::isfinite(scale)) {
            double steps = 0.0;
            size_t left = g;
            for (size_t k = 0; k <= kSteps && left > 0; ++k) {
                const size_t take = std::min(counts[0][k] + counts[1][k], left);
                steps += double(take) * double(k);
                left -= take;
            }
            // The margin covers the rounding of the steps and of any order of the sum.
            if (steps / scale * (1.0 - 1e-6) > best)
                return HUGE_VAL;
        }
    }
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
