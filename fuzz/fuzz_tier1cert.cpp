// The first-generation Tier 1 program's dispatch of the partner's messages (see fuzz_tier1.h).
#include "fuzz_tier1.h"
#include "meascert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzTier1Input<MeasCert>("fuzz_tier1cert", "revo1", data, size);
}
