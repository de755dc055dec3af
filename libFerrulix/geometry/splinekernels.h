// The kernels of the spline image's sub-pixel sums (cubic B-spline values, first and second
// derivatives) on two arguments at once, in pairs of doubles whose lanes each compute exactly
// what a plain double would.
#pragma once

#include <cstdint>

namespace spline {

// Two doubles side by side, and the masks their comparisons give; each lane's arithmetic is that
// of a plain double.
typedef double DoublePair __attribute__((vector_size(16)));
typedef int64_t MaskPair __attribute__((vector_size(16)));

inline DoublePair Splat(double v)
{
    return DoublePair{v, v};
}

inline DoublePair Abs(DoublePair t)
{
    return reinterpret_cast<DoublePair>(reinterpret_cast<MaskPair>(t) & MaskPair{INT64_MAX, INT64_MAX});
}

// The kernels below take pairs and, for the loops that test four pixels at once, vectors of four
// doubles (V): each lane's arithmetic is that of a plain double either way.
template <class V>
__attribute__((always_inline)) inline V Abs(V t)
{
    typedef int64_t Mask __attribute__((vector_size(sizeof(V))));
    return reinterpret_cast<V>(reinterpret_cast<Mask>(t) & INT64_MAX);
}

// The kernels of the sub-pixel sums, on two arguments at once and without branches: every piece
// is evaluated and the comparisons pick one, so that each lane is the kernel's value for its
// argument exactly. Unpredictable branches on the sub-pixel offsets cost more than the pieces.
// The pieces of the cubic B-spline (t its argument, a = |t|) and of the quadratic one:
template <class V>
__attribute__((always_inline)) inline V CubicInner(V t, V a)
{
    return 2.0 / 3.0 - t * t + a * a * a / 2.0;
}
template <class V>
__attribute__((always_inline)) inline V CubicOuter(V a)
{
    const V b = 2.0 - a;
    return b * b * b / 6.0;
}
template <class V>
__attribute__((always_inline)) inline V QuadraticInner(V t)
{
    return 0.75 - t * t;
}
template <class V>
__attribute__((always_inline)) inline V QuadraticOuter(V t, V a)
{
    return (t * t - 3.0 * a + 2.25) / 2.0;
}

// The cubic B-spline: the value weights.
template <class V>
__attribute__((always_inline)) inline V PairV(V t)
{
    const V a = Abs(t);
    return a < 1.0 ? CubicInner(t, a) : (a < 2.0 ? CubicOuter(a) : V{});
}

template <class V>
__attribute__((always_inline)) inline V QuadraticBSpline(V t)
{
    const V a = Abs(t);
    return a <= 0.5 ? QuadraticInner(t) : (a < 1.5 ? QuadraticOuter(t, a) : V{});
}

template <class V>
__attribute__((always_inline)) inline V HalfHat(V t)
{
    const V a = Abs(t);
    return a < 1.0 ? (1.0 - a) / 2.0 : V{};
}

// The first-derivative weights.
template <class V>
__attribute__((always_inline)) inline V PairD1(V t)
{
    return QuadraticBSpline(t + 0.5) - QuadraticBSpline(t - 0.5);
}

// The second-derivative weights.
template <class V>
__attribute__((always_inline)) inline V PairD2(V t)
{
    return HalfHat(t + 1.0) - 2.0 * HalfHat(t) + HalfHat(t - 1.0);
}

// The three kernels at t = i + d (i the patch's offset, -2 .. 2; t as i + d rounds) for shifts d
// within [-0.75, 0.75]: PairV, PairD1 and PairD2 to the bit, from only the pieces t reaches there
// (the other pieces' selections are left out). The arguments round monotonically: t lies within
// i - 0.75 .. i + 0.75, t + 0.5 within i - 0.25 .. i + 1.25, and so on, the ends all exact. The
// offset is a constant wherever the loops over the patch are unrolled.
template <class V>
__attribute__((always_inline)) inline V NearV(int32_t i, V t)
{
    const V a = Abs(t);
    if (i == 0) // |t| <= 0.75
        return CubicInner(t, a);
    if (i == 1 || i == -1) // |t| within 0.25 .. 1.75
        return a < 1.0 ? CubicInner(t, a) : CubicOuter(a);
    return a < 2.0 ? CubicOuter(a) : V{}; // |t| within 1.25 .. 2.75
}

template <class V>
__attribute__((always_inline)) inline V NearD1(int32_t i, V t)
{
    // the quadratic B-spline for |u| under 1.5, and for |u| over 0.5
    auto inner = [](V u) __attribute__((always_inline)) {
        const V a = Abs(u);
        return a <= 0.5 ? QuadraticInner(u) : QuadraticOuter(u, a);
    };
    auto outer = [](V u) __attribute__((always_inline)) {
        const V a = Abs(u);
        return a < 1.5 ? QuadraticOuter(u, a) : V{};
    };
    if (i == 0) // t + 0.5 within -0.25 .. 1.25, t - 0.5 within -1.25 .. 0.25
        return inner(t + 0.5) - inner(t - 0.5);
    if (i == 1) // 0.75 .. 2.25 and -0.25 .. 1.25
        return outer(t + 0.5) - inner(t - 0.5);
    if (i == -1) // -1.25 .. 0.25 and -2.25 .. -0.75
        return inner(t + 0.5) - outer(t - 0.5);
    if (i == 2) // 1.75 .. 3.25 (0) and 0.75 .. 2.25
        return V{} - outer(t - 0.5);
    return outer(t + 0.5) - V{}; // -2.25 .. -0.75 and -3.25 .. -1.75 (0)
}

template <class V>
__attribute__((always_inline)) inline V NearD2(int32_t i, V t)
{
    // the half hat for |u| under 1
    auto inside = [](V u) __attribute__((always_inline)) { return (1.0 - Abs(u)) / 2.0; };
    if (i == 0) // t + 1 within 0.25 .. 1.75, |t| <= 0.75, t - 1 within -1.75 .. -0.25
        return HalfHat(t + 1.0) - 2.0 * inside(t) + HalfHat(t - 1.0);
    if (i == 1) // t + 1 from 1.25 (0), t within 0.25 .. 1.75, t - 1 within -0.75 .. 0.75
        return V{} - 2.0 * HalfHat(t) + inside(t - 1.0);
    if (i == -1) // t + 1 within -0.75 .. 0.75, t within -1.75 .. -0.25, t - 1 to -1.25 (0)
        return inside(t + 1.0) - 2.0 * HalfHat(t) + V{};
    if (i == 2) // t + 1 and t from 1.25 (0), t - 1 within 0.25 .. 1.75
        return V{} - 2.0 * V{} + HalfHat(t - 1.0);
    return HalfHat(t + 1.0) - 2.0 * V{} + V{}; // t + 1 within -1.75 .. -0.25, t and t - 1 to -1.25 (0)
}

// The value (v) and first-derivative (d1) weights at offsets -2 .. 2 shifted by d, for shifts
// within [-0.5, 0.5] (half a unit vector): PairV and PairD1 to the bit, from only the pieces each
// offset reaches there. The arguments round monotonically, so that they stay within the ranges
// noted: i + d within i - 0.5 .. i + 0.5, and so on.
struct HalfStepWeights
{
    DoublePair v[5], d1[5];
    explicit HalfStepWeights(DoublePair d)
    {
        const DoublePair zero = Splat(0.0);
        // |i + d| within 1.5 .. 2.5 for i = +-2, 0.5 .. 1.5 for i = +-1 and 0 .. 0.5 for i = 0
        for (int32_t i = -2; i <= 2; ++i) {
            const DoublePair t = Splat(double(i)) + d, a = Abs(t);
            if (i == 0)
                v[2] = CubicInner(t, a);
            else if (i == -1 || i == 1)
                v[i + 2] = a < 1.0 ? CubicInner(t, a) : CubicOuter(a);
            else
                v[i + 2] = a < 2.0 ? CubicOuter(a) : zero;
        }
        // the quadratic B-spline at (i + d) + 0.5 and (i + d) - 0.5: 0 from |u| = 2 on, the outer
        // piece or 0 for |u| within 1 .. 2, either piece for |u| within 0 .. 1
        auto near = [](DoublePair u) {
            const DoublePair a = Abs(u);
            return a <= 0.5 ? QuadraticInner(u) : QuadraticOuter(u, a);
        };
        auto far = [zero](DoublePair u) {
            const DoublePair a = Abs(u);
            return a < 1.5 ? QuadraticOuter(u, a) : zero;
        };
        const DoublePair t[5] = {Splat(-2.0) + d, Splat(-1.0) + d, Splat(0.0) + d, Splat(1.0) + d, Splat(2.0) + d};
        d1[0] = far(t[0] + 0.5) - zero;
        d1[1] = near(t[1] + 0.5) - far(t[1] - 0.5);
        d1[2] = near(t[2] + 0.5) - near(t[2] - 0.5);
        d1[3] = far(t[3] + 0.5) - near(t[3] - 0.5);
        d1[4] = zero - far(t[4] - 0.5);
    }
};

} // namespace spline
