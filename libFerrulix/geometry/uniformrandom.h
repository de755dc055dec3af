// CUniformRandomNumberGenerator: uniform integers from ran1, three linear congruential
// generators behind a 97-entry shuffle table. A new generator is seeded with -1, so every one
// produces the same sequence; PutSeed(s) with s > 0 restarts it. Arithmetic is 32-bit signed
// with truncating division.
#pragma once

#include "runtime/status.h"

#include <cstdint>

class CUniformRandomNumberGenerator
{
public:
    explicit CUniformRandomNumberGenerator(int32_t range) : m_low(0), m_range(range), m_seeded(0)
    {
        int32_t seed = -1;
        ran1(&seed);
    }

    double ran1(int32_t *seed)
    {
        const double rm1 = 1.0 / 259200, rm2 = 1.0 / 134456;
        if (*seed < 0 || !m_seeded) {
            m_seeded = 1;
            m_state1 = (54773 - *seed) % 259200;
            m_state1 = (7141 * m_state1 + 54773) % 259200;
            m_state2 = m_state1 % 134456;
            m_state1 = (7141 * m_state1 + 54773) % 259200;
            m_state3 = m_state1 % 243000;
            for (int j = 1; j <= 97; ++j) {
                m_state1 = (7141 * m_state1 + 54773) % 259200;
                m_state2 = (8121 * m_state2 + 28411) % 134456;
                m_table[j] = (m_state1 + m_state2 * rm2) * rm1;
            }
            *seed = 1;
        }
        m_state1 = (7141 * m_state1 + 54773) % 259200;
        m_state2 = (8121 * m_state2 + 28411) % 134456;
        m_state3 = (4561 * m_state3 + 51349) % 243000;
        const int32_t j = 1 + (97 * m_state3) / 243000;
        const double result = m_table[j];
        m_table[j] = (m_state1 + m_state2 * rm2) * rm1;
        return result;
    }

    // An integer in [lower bound, lower bound + range - 1].
    int32_t GetRandom(int32_t *result)
    {
        int32_t seed = 0;
        const double u = ran1(&seed);
        *result = m_low + int32_t(double(m_range) * u);
        return S_OK;
    }
    // An integer in [0, n - 1].
    int32_t GetRandom(int32_t n, int32_t *result)
    {
        int32_t seed = 0;
        const double u = ran1(&seed);
        *result = int32_t(double(n) * u);
        return S_OK;
    }
    int32_t PutSeed(int32_t seed)
    {
        int32_t s = -seed;
        ran1(&s);
        return S_OK;
    }

private:
    int32_t m_low;
    int32_t m_range;
    int32_t m_state1 = 0, m_state2 = 0, m_state3 = 0;
    double m_table[98] = {};
    int32_t m_seeded;
};
