#include "filters/simd.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace filters {

namespace {

SimdLevel ProcessorLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return SimdLevel::Avx2;
    if (__builtin_cpu_supports("sse2"))
        return SimdLevel::Sse2;
#endif
    return SimdLevel::Plain;
}

SimdLevel Lower(SimdLevel a, SimdLevel b)
{
    return int(a) < int(b) ? a : b;
}

SimdLevel EnvironmentLevel()
{
    const SimdLevel best = ProcessorLevel();
    const char *v = std::getenv("FERRULIX_SIMD");
    if (!v || !*v)
        return best;
    if (!std::strcmp(v, "plain"))
        return SimdLevel::Plain;
    if (!std::strcmp(v, "sse2"))
        return Lower(best, SimdLevel::Sse2);
    return best;
}

// -1 until the first question; a plain int so that every thread sees one level
std::atomic<int> g_level{-1};

} // namespace

SimdLevel ActiveSimdLevel()
{
    int level = g_level.load(std::memory_order_relaxed);
    if (level < 0) {
        level = int(EnvironmentLevel());
        g_level.store(level, std::memory_order_relaxed);
    }
    return SimdLevel(level);
}

SimdLevel ForceSimdLevel(SimdLevel level)
{
    const SimdLevel now = Lower(level, ProcessorLevel());
    g_level.store(int(now), std::memory_order_relaxed);
    return now;
}

void ResetSimdLevel()
{
    g_level.store(int(EnvironmentLevel()), std::memory_order_relaxed);
}

const char *SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::Avx2:
        return "avx2";
    case SimdLevel::Sse2:
        return "sse2";
    default:
        return "plain";
    }
}

} // namespace filters
