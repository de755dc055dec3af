// Text tests of the inspection engines: the hardware revision in the probe camera's
// identification text, and the "Custom" fiber kind served by "Simplex" table entries.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

class FERRULIX_EXPORT CProductID {
public:
    // The character code of the revision character; 0 when none was found.
    typedef int32_t RevisionIDType;

    // Scans "Bramwick Digital <word> Model <4 characters>": the revision is the second of the
    // four characters. 0 when found, else 1 with the revision 0.
    static int32_t GetRevision(const char* identification, RevisionIDType* revision);
};

class FERRULIX_EXPORT CFiberKindType {
public:
    // True when requested is exactly "Custom" and tableKind exactly "Simplex".
    static bool CustomSimplexMatch(const char* requested, const char* tableKind);
};
