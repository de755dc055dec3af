#include "filters/statistics.h"

#include <cmath>

namespace filters {

namespace {

struct Tables {
    uint16_t entropy[kEntropyTableSize];
    int16_t increment[kEntropyTableSize];
    Tables()
    {
        entropy[0] = 0;
        increment[0] = 0;
        for (int32_t c = 1; c < kEntropyTableSize; ++c) {
            const double p = double(c) / 4095.0;
            entropy[c] = uint16_t(std::floor(100000.0 * (-p * std::log(p)) + 0.5));
            increment[c] = int16_t(int32_t(entropy[c]) - int32_t(entropy[c - 1]));
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

} // namespace

const uint16_t *EntropyTable()
{
    return tables().entropy;
}

const int16_t *EntropyIncrementTable()
{
    return tables().increment;
}

} // namespace filters
