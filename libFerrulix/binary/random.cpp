#include "binary/random.h"

#include "image/imagemath.h"
#include "runtime/status.h"

#include <cmath>

namespace {

const double RM1 = 1.0 / 259200;
const double RM2 = 1.0 / 134456;

} // namespace

double CRan1State::ran1(int32_t *seed)
{
    if (*seed < 0 || m_seeded == 0) {
        m_seeded = 1;
        // 64-bit for the first step: the seed may be any 32-bit value; a remainder below 0
        // (a first positive seed above 54773) is brought into range, so the table slot
        // chosen below stays within 1 ... 97
        m_state1 = int32_t((54773 - int64_t(*seed)) % 259200);
        if (m_state1 < 0)
            m_state1 += 259200;
        m_state1 = (7141 * m_state1 + 54773) % 259200;
        m_state2 = m_state1 % 134456;
        m_state1 = (7141 * m_state1 + 54773) % 259200;
        m_state3 = m_state1 % 243000;
        for (int j = 1; j <= 97; ++j) {
            m_state1 = (7141 * m_state1 + 54773) % 259200;
            m_state2 = (8121 * m_state2 + 28411) % 134456;
            m_table[j] = (m_state1 + m_state2 * RM2) * RM1;
        }
        *seed = 1;
    }
    m_state1 = (7141 * m_state1 + 54773) % 259200;
    m_state2 = (8121 * m_state2 + 28411) % 134456;
    m_state3 = (4561 * m_state3 + 51349) % 243000;
    const int32_t j = 1 + (97 * m_state3) / 243000;
    const double result = m_table[j];
    m_table[j] = (m_state1 + m_state2 * RM2) * RM1;
    return result;
}

CUniformRandomNumberGenerator::CUniformRandomNumberGenerator(int32_t range) : m_lowerBound(0), m_range(range)
{
    // Every new generator starts from the state that seeding with -1 and one draw leave: made
    // once (the 97 steps of the table's filling) and copied into each one, which a polygon of
    // every blob holds.
    static const CRan1State start = [] {
        CRan1State state;
        int32_t seed = -1;
        state.ran1(&seed);
        return state;
    }();
    static_cast<CRan1State &>(*this) = start;
}

int32_t CUniformRandomNumberGenerator::GetRandom(int32_t *result)
{
    int32_t seed = 0;
    const double u = ran1(&seed);
    *result = m_lowerBound + int32_t(double(m_range) * u);
    return S_OK;
}

int32_t CUniformRandomNumberGenerator::GetRandom(int32_t n, int32_t *result)
{
    int32_t seed = 0;
    const double u = ran1(&seed);
    *result = int32_t(double(n) * u);
    return S_OK;
}

int32_t CUniformRandomNumberGenerator::PutSeed(int32_t seed)
{
    // -INT32_MIN does not exist: that seed is taken as INT32_MAX (tested before negating)
    int32_t s = seed == INT32_MIN ? INT32_MAX : -seed;
    ran1(&s);
    return S_OK;
}

double CGaussianRandomNumberGenerator::gasdev(int32_t *seed)
{
    if (m_spareReady) {
        m_spareReady = 0;
        return m_spare;
    }
    double a, b, r;
    do {
        a = 2.0 * ran1(seed) - 1.0;
        b = 2.0 * ran1(seed) - 1.0;
        r = a * a + b * b;
        // r = 0 would give log(0) / 0: drawn again, as the polar method requires
    } while (r >= 1.0 || r == 0.0);
    const double fac = FastSqrt(-2.0 * std::log(r) / r);
    m_spare = a * fac;
    m_spareReady = 1;
    return b * fac;
}

CMersenneTwister::CMersenneTwister(int32_t seed)
{
    PutSeed(seed);
}

int32_t CMersenneTwister::PutSeed(int32_t seed)
{
    m_index = N + 1;
    init_genrand(uint32_t(seed));
    return S_OK;
}

void CMersenneTwister::init_genrand(uint32_t s)
{
    m_mt[0] = s;
    for (int i = 1; i < N; ++i)
        m_mt[i] = 1812433253u * (m_mt[i - 1] ^ (m_mt[i - 1] >> 30)) + uint32_t(i);
    m_index = N;
}

void CMersenneTwister::init_by_array(const uint32_t *key, uint32_t length)
{
    init_genrand(19650218u);
    if (length == 0)
        return;
    int i = 1;
    uint32_t j = 0;
    for (uint32_t k = (N > length ? N : length); k; --k) {
        m_mt[i] = (m_mt[i] ^ ((m_mt[i - 1] ^ (m_mt[i - 1] >> 30)) * 1664525u)) + key[j] + j;
        ++i;
        ++j;
        if (i >= N) {
            m_mt[0] = m_mt[N - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    for (int k = N - 1; k; --k) {
        m_mt[i] = (m_mt[i] ^ ((m_mt[i - 1] ^ (m_mt[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= N) {
            m_mt[0] = m_mt[N - 1];
            i = 1;
        }
    }
    m_mt[0] = 0x80000000u;
}

uint32_t CMersenneTwister::genrand_int32()
{
    static const uint32_t mag01[2] = {0u, 0x9908B0DFu};
    const uint32_t upper = 0x80000000u, lower = 0x7FFFFFFFu;
    uint32_t y;
    if (m_index >= N) {
        if (m_index == N + 1)
            init_genrand(5489u);
        int kk;
        for (kk = 0; kk < N - M; ++kk) {
            y = (m_mt[kk] & upper) | (m_mt[kk + 1] & lower);
            m_mt[kk] = m_mt[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
        }
        for (; kk < N - 1; ++kk) {
            y = (m_mt[kk] & upper) | (m_mt[kk + 1] & lower);
            m_mt[kk] = m_mt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
        }
        y = (m_mt[N - 1] & upper) | (m_mt[0] & lower);
        m_mt[N - 1] = m_mt[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
        m_index = 0;
    }
    y = m_mt[m_index++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= (y >> 18);
    return y;
}

double CMersenneTwister::genrand_real1()
{
    return genrand_int32() * (1.0 / 4294967295.0);
}

double CMersenneTwister::genrand_real2()
{
    return genrand_int32() * (1.0 / 4294967296.0);
}

double CMersenneTwister::GetRandom()
{
    return genrand_real1();
}

int32_t CMersenneTwister::GetRandom(int32_t low, int32_t high)
{
    return low + int32_t(double(int64_t(high) - low + 1) * genrand_real2());
}

double CMersenneTwister::GetExponential(double mean)
{
    const double u = GetRandom();
    return -mean * std::log(1.0 - u);
}
