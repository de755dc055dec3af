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

} // namespace filters
