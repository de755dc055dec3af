// The columns of a voted circle's band in four rows at once, lane by lane the steps of the
// voting's walk over one row, so that the walk lists the same pixels whichever it takes.
#pragma once

#include "image/fastsqrt4.h"

#include <cstdint>
#include <cstring>

namespace lanes {

typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef int64_t Longs4 __attribute__((vector_size(32)));

// The spans of rows row to row + 3 within 1.5 of a circle (centre cx, cy, inner the square of
// its radius less 1.5; outer and inner the band's half widths of the four rows, as the walk
// makes them): where a row crosses the inner circle (inner - dy^2 >= 0, two[k] set) its first
// span runs from the ceiling of cx - outer to the floor of cx - inner and its second from the
// ceiling of the larger of cx + inner and the floor of cx - inner plus 1 to the floor of
// cx + outer; elsewhere its one span runs from the ceiling of cx - outer to the floor of
// cx + outer. Every first column at least 0, every last at most w - 1 (a span whose first
// column lies past its last holds none). The ceilings and floors come from truncation: a voted
// circle lies within some sC of the frame, its ends far inside int32_t.
struct SBandEnds4
{
    int32_t first[4], last[4], secondFirst[4], secondLast[4];
    int32_t two[4];
};

__attribute__((always_inline)) inline SBandEnds4 BandEnds4(int32_t row, double cx, double cy, double inner,
                                                           int32_t w, const double *outerWidths,
                                                           const double *innerWidths)
{
    Doubles4 wo, wi;
    std::memcpy(&wo, outerWidths, sizeof wo);
    std::memcpy(&wi, innerWidths, sizeof wi);
    const Doubles4 dy = __builtin_convertvector((Ints4{0, 1, 2, 3} + row), Doubles4) - cy;
    const Longs4 two = (inner - dy * dy) >= Doubles4{0.0, 0.0, 0.0, 0.0};
    // (a double's ceiling and floor from its truncation toward zero, as the walk takes them)
    auto ceilingOf = [](Doubles4 v) __attribute__((always_inline)) {
        const Ints4 t = __builtin_convertvector(v, Ints4);
        return t - __builtin_convertvector(__builtin_convertvector(t, Doubles4) < v, Ints4);
    };
    auto floorOf = [](Doubles4 v) __attribute__((always_inline)) {
        const Ints4 t = __builtin_convertvector(v, Ints4);
        return t + __builtin_convertvector(__builtin_convertvector(t, Doubles4) > v, Ints4);
    };
    const Ints4 zero = {0, 0, 0, 0}, right = Ints4{0, 0, 0, 0} + (w - 1);
    const Doubles4 left = cx - wi;
    Ints4 a = ceilingOf(cx - wo);
    Ints4 b = floorOf(two ? left : cx + wo);
    const Doubles4 below = __builtin_convertvector(floorOf(left), Doubles4) + 1.0;
    const Doubles4 near = cx + wi;
    Ints4 c = ceilingOf(near < below ? below : near);
    Ints4 d = floorOf(cx + wo);
    a = a < zero ? zero : a;
    c = c < zero ? zero : c;
    b = b > right ? right : b;
    d = d > right ? right : d;
    SBandEnds4 ends;
    std::memcpy(ends.first, &a, sizeof a);
    std::memcpy(ends.last, &b, sizeof b);
    std::memcpy(ends.secondFirst, &c, sizeof c);
    std::memcpy(ends.secondLast, &d, sizeof d);
    const Ints4 twos = __builtin_convertvector(two, Ints4);
    std::memcpy(ends.two, &twos, sizeof twos);
    return ends;
}

} // namespace lanes
