// The vector inner loops of the filters, for the integer pixel types. Each is compiled for the
// x86-64 baseline (SSE2) and for AVX2 and runs the one ActiveSimdLevel names; callers use them
// only above the plain level and keep their per-pixel forms for the plain level, which the
// tests compare these with.
#pragma once

#include "ferrulix_export.h"
#include "filters/simd.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace filters {
namespace simd {

// The 3x3 binomial row: out[x] = clamp((a[x-1] + 2 a[x] + a[x+1] + 2 b[x-1] + 4 b[x] + 2 b[x+1] +
// c[x-1] + 2 c[x] + c[x+1]) / 16, lo, hi) for x in 0 .. n - 1; a, b and c are read from index
// -1 to n.
FERRULIX_EXPORT void GaussRow(const uint8_t *a, const uint8_t *b, const uint8_t *c, uint8_t *out, int32_t n,
                              uint8_t lo, uint8_t hi);
FERRULIX_EXPORT void GaussRow(const uint16_t *a, const uint16_t *b, const uint16_t *c, uint16_t *out, int32_t n,
                              uint16_t lo, uint16_t hi);

// The 3x3 median row: out[x] = the median of the nine values a, b, c [x-1 .. x+1], x in
// 0 .. n - 1, from sorted column triples shared by neighbouring pixels.
FERRULIX_EXPORT void MedianRow(const uint8_t *a, const uint8_t *b, const uint8_t *c, uint8_t *out, int32_t n);
FERRULIX_EXPORT void MedianRow(const uint16_t *a, const uint16_t *b, const uint16_t *c, uint16_t *out, int32_t n);
FERRULIX_EXPORT void MedianRow(const uint32_t *a, const uint32_t *b, const uint32_t *c, uint32_t *out, int32_t n);

// The median of each k x k window, k = 3 or 5: out[x] = the median of rows[j][x + i] for i and j
// in 0 .. k - 1, x in 0 .. n - 1 (the rows hold n + k - 1 values).
FERRULIX_EXPORT void WindowMedianRow(const uint8_t *const *rows, uint8_t *out, int32_t n, int32_t k);
FERRULIX_EXPORT void WindowMedianRow(const uint16_t *const *rows, uint16_t *out, int32_t n, int32_t k);

// out[x] = the larger (max) or smaller of rows[0 .. k - 1][x], x in 0 .. n - 1, k in 1 .. 8.
FERRULIX_EXPORT void ColumnPick(const uint8_t *const *rows, int32_t k, uint8_t *out, int32_t n, bool max);
FERRULIX_EXPORT void ColumnPick(const uint16_t *const *rows, int32_t k, uint16_t *out, int32_t n, bool max);
FERRULIX_EXPORT void ColumnPick(const uint32_t *const *rows, int32_t k, uint32_t *out, int32_t n, bool max);
// out[x] = the larger (max) or smaller of in[x .. x + w - 1], x in 0 .. n - 1, w in 1 .. 8.
FERRULIX_EXPORT void WindowPick(const uint8_t *in, int32_t w, uint8_t *out, int32_t n, bool max);
FERRULIX_EXPORT void WindowPick(const uint16_t *in, int32_t w, uint16_t *out, int32_t n, bool max);
FERRULIX_EXPORT void WindowPick(const uint32_t *in, int32_t w, uint32_t *out, int32_t n, bool max);

// out[k] = the larger (max) or smaller of a[k] and b[k], k in 0 .. n - 1; out may be a or b.
FERRULIX_EXPORT void PickRow(const uint8_t *a, const uint8_t *b, uint8_t *out, int32_t n, bool max);
FERRULIX_EXPORT void PickRow(const uint16_t *a, const uint16_t *b, uint16_t *out, int32_t n, bool max);
FERRULIX_EXPORT void PickRow(const uint32_t *a, const uint32_t *b, uint32_t *out, int32_t n, bool max);

} // namespace simd

// out = pick(a, b) element-wise, "less than" only as in the line filter; out may be a or b.
template <class T, bool Max>
inline void PickElements(const T *a, const T *b, T *out, size_t count)
{
    if constexpr (std::is_unsigned<T>::value && sizeof(T) <= 4) {
        if (ActiveSimdLevel() != SimdLevel::Plain) {
            simd::PickRow(a, b, out, int32_t(count), Max);
            return;
        }
    }
    for (size_t k = 0; k < count; ++k)
        out[k] = Max ? (a[k] < b[k] ? b[k] : a[k]) : (b[k] < a[k] ? b[k] : a[k]);
}

} // namespace filters
