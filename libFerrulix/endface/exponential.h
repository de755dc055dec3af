// Exponential draws for the randomised circle and line searches.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

class CMersenneTwister;

// Exponentially distributed draw of the given mean: -mean * ln(1 - u), u uniform in [0, 1].
FERRULIX_EXPORT double GetExponential(CMersenneTwister &generator, double mean);

// A Mersenne Twister of its own that hands out exponential draws. (The generator's header and
// the geometry headers cannot meet in one unit, so the searches hold it through this.)
class FERRULIX_EXPORT CExponentialDraws
{
public:
    explicit CExponentialDraws(int32_t seed);
    ~CExponentialDraws();
    CExponentialDraws(const CExponentialDraws &) = delete;
    CExponentialDraws &operator=(const CExponentialDraws &) = delete;
    double GetExponential(double mean);
    double GetRandom();

private:
    CMersenneTwister *m_generator;
};

