// Which vector instructions the filters' fast paths use. The fast paths are compiled twice in
// one binary, for the x86-64 baseline (SSE2) and for AVX2, and the processor is asked at run
// time which of them it runs. The plain level uses the per-pixel forms the fast paths are
// tested against.
//
// FERRULIX_SIMD=plain|sse2|avx2 in the environment lowers the level (never above what the
// processor has); ForceSimdLevel does the same for the tests.
#pragma once

#include "ferrulix_export.h"

namespace filters {

enum class SimdLevel { Plain = 0, Sse2 = 1, Avx2 = 2 };

// The level in use: the processor's best, lowered by the environment or ForceSimdLevel.
FERRULIX_EXPORT SimdLevel ActiveSimdLevel();
// Lowers the level for what follows (clamped to the processor's best); returns the level now
// in use.
FERRULIX_EXPORT SimdLevel ForceSimdLevel(SimdLevel level);
// Back to the processor's best, lowered by the environment.
FERRULIX_EXPORT void ResetSimdLevel();
FERRULIX_EXPORT const char *SimdLevelName(SimdLevel level);
// Whether the AVX2 forms run (the level in use is AVX2; never where the processor is no x86).
inline bool Avx2Active()
{
    return ActiveSimdLevel() == SimdLevel::Avx2;
}

} // namespace filters

// A function compiled for AVX2 beside the baseline form, and a helper always inlined into the
// form that calls it (so that no call passes a vector).
#if defined(__x86_64__) || defined(__i386__)
#define FX_AVX2 __attribute__((target("avx2")))
#else
#define FX_AVX2
#endif
#define FX_INLINE inline __attribute__((always_inline))
