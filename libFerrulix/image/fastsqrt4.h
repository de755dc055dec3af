// FastSqrt (image/imagemath.h) of four doubles at once, lane by lane the same steps, for the
// loops that take four pixels at a time and must give each pixel's value bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

// (no call passes a vector: the note that 32-byte vectors change the calling convention without
// AVX does not apply)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lanes {

typedef double Doubles4 __attribute__((vector_size(32)));
typedef float Floats4 __attribute__((vector_size(16)));
typedef uint32_t Words4 __attribute__((vector_size(16)));

__attribute__((always_inline)) inline Doubles4 FastSqrt4(Doubles4 x)
{
    const Floats4 f = __builtin_convertvector(x, Floats4);
    Words4 bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits = (bits >> 1) + 0x1FBB67C0u;
    Floats4 y;
    std::memcpy(&y, &bits, sizeof y);
    y = (f / y + y) * 0.5f;
    y = (f / y + y) * 0.5f;
    return __builtin_convertvector(y, Doubles4);
}

} // namespace lanes
