// The score of the robust fits: the sum of the g smallest residuals, added in ascending order
// (values that are not numbers last).
#pragma once

#include "image/imagemath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The values of a robust trial counted in steps a quarter of a binary order wide, from the step
// that holds best / (16 g) (below it one step from 0) up over sixteen orders, the last step
// holding everything above (and the values that are not numbers): the g smallest add up to at
// least the lower ends of their steps. A step is the top bits of a value's representation,
// which order positive numbers as their values, so its lower end is exact. Two sets of counts
// take turns so that runs of one step do not wait on each other.
class CSmallestSumCounts
{
public:
    // 52 fraction bits less the two of the quarter orders
    static constexpr int kDropped = 50;
    static constexpr size_t kSteps = 64;

    CSmallestSumCounts(size_t g, double best) : m_g(g), m_best(best)
    {
        const double unit = best / (16.0 * double(g));
        m_first = int64_t(Bits(unit) >> kDropped);
        m_lower[0] = 0.0;
        for (size_t k = 1; k <= kSteps; ++k) {
            const uint64_t top = uint64_t(m_first + int64_t(k) - 1) << kDropped;
            std::memcpy(&m_lower[k], &top, sizeof top);
        }
    }

    void Add(const double *values, size_t n)
    {
        bool negative = false;
        for (size_t i = 0; i < n; ++i) {
            const double v = values[i];
            // The step, without branches: values below the first step go to step 0, values
            // beyond the last (not a number among them) to the last.
            const uint64_t bits = Bits(v);
            int64_t k = int64_t(bits >> kDropped) - m_first + 1;
            k = k < 0 ? 0 : k;
            k = k > int64_t(kSteps) ? int64_t(kSteps) : k;
            // any sign bit, -0 included, whose representation would not order with the rest
            negative |= (bits >> 63) != 0;
            ++m_counts[i & 1][size_t(k)];
        }
        m_negative = m_negative || negative;
    }

    // Add for values whose steps the caller counts itself (0 .. kSteps, as Add makes them from
    // FirstStep()) into Tally(0) and Tally(1), either of them for any value: Counted(negative),
    // whether any of those values has its sign bit set, when they are counted.
    size_t *Tally(int half) { return m_counts[half & 1]; }
    void Counted(bool negative) { m_negative = m_negative || negative; }
    // The top bits of a value's representation (its bits shifted right by kDropped) that fall
    // in step 1: a value's step is those bits less this, plus 1, clamped to 0 .. kSteps.
    int64_t FirstStep() const { return m_first; }

    // True when the g smallest of the values counted and of `unknown` more values, none below
    // 0 (or not numbers), cannot add up to less than best: the steps' lower ends of the smallest
    // g - unknown counted values are clearly above best (or best is 0 or less). False whenever
    // a counted value has its sign bit set (-0 included).
    bool CannotWin(size_t unknown) const
    {
        if (m_negative)
            return false;
        if (m_best <= 0.0)
            return true;
        if (!(m_best < HUGE_VAL) || unknown >= m_g)
            return false;
        double lower = 0.0;
        size_t left = m_g - unknown;
        for (size_t k = 0; k <= kSteps && left > 0; ++k) {
            const size_t take = std::min(m_counts[0][k] + m_counts[1][k], left);
            lower += double(take) * m_lower[k];
            left -= take;
        }
        // The margin covers the rounding of these products and sums and of any order of the
        // sum of the values.
        return lower * (1.0 - 1e-6) > m_best;
    }

private:
    static uint64_t Bits(double v)
    {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
    size_t m_g;
    double m_best;
    int64_t m_first = 0;
    double m_lower[kSteps + 1];
    size_t m_counts[2][kSteps + 1] = {};
    bool m_negative = false;
};

// SmallestSum (below) with the values already counted for g (at least 1 and at most their
// number) and best.
inline double SmallestSumCounted(std::vector<double> &values, size_t g, double best,
                                 const CSmallestSumCounts &counts)
{
    if (counts.CannotWin(0))
        return HUGE_VAL;
    // (the comparison as a lambda, which the selection and the sort inline: the same order)
    const auto nanLast = [](double a, double b) { return NanLast(a, b); };
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(g - 1), values.end(), nanLast);
    double any = 0.0, absolute = 0.0;
    for (size_t k = 0; k < g; ++k) {
        any += values[k];
        absolute += std::fabs(values[k]);
    }
    // Two summation orders of g values differ by less than (g - 1) * DBL_EPSILON * absolute;
    // eight times g * DBL_EPSILON also covers the rounding of this test.
    if (any - 8.0 * double(g) * DBL_EPSILON * absolute > best)
        return any;
    std::sort(values.begin(), values.begin() + std::ptrdiff_t(g), nanLast);
    double sum = 0.0;
    for (size_t k = 0; k < g; ++k)
        sum += values[k];
    return sum;
}

// The sum of the g smallest values of `values` (at most all of them), added in ascending order,
// whenever that sum can be below `best`; when it cannot, some value above best. The g smallest
// are selected without sorting the rest, and only sorted when their sum, added in any order,
// comes within the rounding of any summation order of best: a trial that cannot win skips the
// sort (and, for values none below 0 whose sum is clearly above best by their counts, the
// selection). The values are reordered.
inline double SmallestSum(std::vector<double> &values, size_t g, double best)
{
    g = std::min(g, values.size());
    if (g == 0)
        return 0.0;
    CSmallestSumCounts counts(g, best);
    counts.Add(values.data(), values.size());
    return SmallestSumCounted(values, g, best, counts);
}
