// The next-generation Tier 1 program's dispatch of the partner's messages (see fuzz_tier1.h).
#include "fuzz_tier1.h"
#include "meascertnext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzTier1Input<MeasCertNext>("fuzz_tier1next", "dori1ze", data, size);
}
