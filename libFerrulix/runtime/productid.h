// Text tests of the inspection engines: the hardware revision in the probe camera's
// identification text, and the "Custom" fiber kind served by "Simplex" table entries.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>
#include <string>

class FERRULIX_EXPORT CProductID {
public:
    // The character code of the revision character; 0 when none was found.
    typedef int32_t RevisionIDType;

    // Scans "Bramwick Digital <word> Model <4 characters>": the revision is the second of the
    // four characters. 0 when found, else 1 with the revision 0.
    static int32_t GetRevision(const char* identification, RevisionIDType* revision);
};

// Fiber kinds as stored in profiles and results.
enum FiberKindType : int32_t {
    FiberKindSimplex = 0,
    FiberKindRibbon = 1,
    FiberKindJewel = 2,
    FiberKindBallLens = 3,
    FiberKindCustom = 4,
    FiberKindE2000 = 5,
    FiberKindFlatLens = 6,
    FiberKindSFP = 7,
};

// A fiber kind and its display name.
class FERRULIX_EXPORT CFiberKindType {
public:
    CFiberKindType(FiberKindType kind = FiberKindSimplex) : m_kind(kind) {}
    CFiberKindType(const CFiberKindType& other) : m_kind(other.m_kind) {}
    CFiberKindType& operator=(const FiberKindType& kind)
    {
        m_kind = kind;
        return *this;
    }
    // Copies the kind only.
    CFiberKindType& operator=(const CFiberKindType& other)
    {
        m_kind = other.m_kind;
        return *this;
    }
    operator FiberKindType() const { return m_kind; }
    // 0 with the kind set from its display name, or 1 with the kind unchanged. "Lens Element"
    // and "Flat Lens" also give the ball-lens kind.
    int32_t Put(const char* text);
    // The display name, held until the next call or the object's end; "" outside the kinds.
    operator const char*();

    // True when requested is exactly "Custom" and tableKind exactly "Simplex".
    static bool CustomSimplexMatch(const char* requested, const char* tableKind);

private:
    FiberKindType m_kind;
    std::string m_name;
};
