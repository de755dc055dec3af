// Random number generators of the robust fits and the inspection engines. Plain value classes:
// each holds its whole state, and one seeded the same way always yields the same sequence.
//
// CUniformRandomNumberGenerator, CZeroOneUniformRandomNumberGenerator and
// CGaussianRandomNumberGenerator share one core, ran1: three linear congruential generators
// with a 97-slot shuffle table. CMersenneTwister is MT19937 with the 2002 initialisation.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

// The ran1 core and its state: three generators, the shuffle table (slots 1 to 97) and
// whether it has been seeded.
class FERRULIX_EXPORT CRan1State
{
public:
    // Reseeds when *seed is negative or the generator was never seeded, then sets *seed to 1.
    // A value in [0, 1).
    double ran1(int32_t *seed);

protected:
    int32_t m_state1 = 0;
    int32_t m_state2 = 0;
    int32_t m_state3 = 0;
    double m_table[98] = {};
    int32_t m_seeded = 0;
};

class FERRULIX_EXPORT CUniformRandomNumberGenerator : public CRan1State
{
public:
    // Seeds with -1 and discards one draw, so every new generator gives the same sequence.
    explicit CUniformRandomNumberGenerator(int32_t range);

    // lower bound + trunc(range * u): in [0, range - 1] for a positive range.
    int32_t GetRandom(int32_t *result);
    // trunc(n * u): in [0, n - 1] for a positive n.
    int32_t GetRandom(int32_t n, int32_t *result);
    // Reseeds with -seed and discards one draw (a seed <= 0 only draws).
    int32_t PutSeed(int32_t seed);

private:
    int32_t m_lowerBound = 0;
    int32_t m_range = 0;
};

class FERRULIX_EXPORT CZeroOneUniformRandomNumberGenerator : public CRan1State
{
};

class FERRULIX_EXPORT CGaussianRandomNumberGenerator : public CRan1State
{
public:
    // A standard normal deviate (polar Box-Muller); the pair's second value is kept for the
    // next call.
    double gasdev(int32_t *seed);

private:
    int32_t m_spareReady = 0;
    double m_spare = 0.0;
};

class FERRULIX_EXPORT CMersenneTwister
{
public:
    explicit CMersenneTwister(int32_t seed);

    int32_t PutSeed(int32_t seed);
    void init_genrand(uint32_t s);
    void init_by_array(const uint32_t *key, uint32_t length);
    uint32_t genrand_int32();
    // In [0, 1].
    double genrand_real1();
    // In [0, 1).
    double genrand_real2();
    // genrand_real1.
    double GetRandom();
    // An integer in [low, high] when high >= low.
    int32_t GetRandom(int32_t low, int32_t high);
    // Exponentially distributed draw of the given mean: -mean * ln(1 - u), u = GetRandom().
    double GetExponential(double mean);

private:
    static const int N = 624;
    static const int M = 397;
    uint32_t m_mt[N];
    int32_t m_index = N + 1;
};
