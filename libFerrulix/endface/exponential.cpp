// The exponential draws of the circle searches, on the library's Mersenne Twister.
#include "endface/exponential.h"
#include "binary/random.h"

#include <cmath>

double GetExponential(CMersenneTwister &generator, double mean)
{
    const double u = generator.GetRandom();
    return -mean * std::log(1.0 - u);
}

CExponentialDraws::CExponentialDraws(int32_t seed) : m_generator(new CMersenneTwister(seed)) {}

CExponentialDraws::~CExponentialDraws() { delete m_generator; }

double CExponentialDraws::GetExponential(double mean) { return ::GetExponential(*m_generator, mean); }

double CExponentialDraws::GetRandom() { return m_generator->GetRandom(); }
