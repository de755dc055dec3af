// Fuzz target: the profile and result records. The first four bytes pick the loader ("inpr"
// profile, "icri" criteria, "inzn" zone, "cgov" circle, "ligo" line, "scgo" scratch overlay,
// "part" particle, "scra" scratch, "izre" zone result, "inre" raw result,
// "deir" detailed result, "blpa" ball-lens particle, "blir" ball-lens result); whatever
// loaded is measured and saved again, and its size must match what it wrote.
#include "endface/balllensresult.h"
#include "profiles/detailedresult.h"
#include "fuzz_common.h"
#include "profiles/profilecriteria.h"
#include "profiles/endfaceprofile.h"
#include "profiles/profilezone.h"
#include "profiles/overlays.h"
#include "profiles/particle.h"
#include "profiles/rawresult.h"
#include "profiles/scratch.h"
#include "profiles/zoneresult.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quietStdout();
    if (size < 4)
        return 0;
    const struct {
        const char *magic;
        const _GUID *clsid;
    } loaders[] = {{"inpr", &CLSID_InspectionProfile}, {"icri", &CLSID_InspectionCriteria},
                   {"cgov", &CLSID_FiberCircleGraphicOverlay}, {"ligo", &CLSID_FiberLineGraphicOverlay},
                   {"scgo", &CLSID_ScratchGraphicOverlay}};
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist;
    for (const auto &loader : loaders) {
        if (std::memcmp(data, loader.magic, 4) == 0)
            persist = InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit>(*loader.clsid);
    }
    if (std::memcmp(data, "inzn", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CInspectionZone::New());
    if (std::memcmp(data, "part", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CParticle::New());
    if (std::memcmp(data, "scra", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CScratch::New());
    if (std::memcmp(data, "deir", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CDetailedInspectionResult::New());
    if (std::memcmp(data, "inre", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CInspectionResult::New());
    if (std::memcmp(data, "blpa", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CBallLensParticle::New());
    if (std::memcmp(data, "blir", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CBallLensInspectionResult::New());
    if (std::memcmp(data, "izre", 4) == 0)
        persist = static_cast<IPersistStreamInit *>(CInspectionZoneResult::New());
    if (!persist)
        return 0;
    if (persist->Load(streamOfBytes(data, size)) == S_OK) {
        _ULARGE_INTEGER sizeMax;
        sizeMax.QuadPart = 0;
        StreamPtr out(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        if (persist->GetSizeMax(&sizeMax) == S_OK && persist->Save(out, 1) == S_OK) {
            const uint64_t written = static_cast<CMemoryStream *>(static_cast<IStream *>(out))->Buffer().size();
            if (written != sizeMax.QuadPart)
                std::abort();
        }
    }
    return 0;
}
