#include "runtime/productid.h"

#include "runtime/cstring.h"

#include <cstdio>

int32_t CProductID::GetRevision(const char* identification, RevisionIDType* revision)
{
    *revision = 0;
    if (!identification)
        return 1;
    char c[4];
    if (std::sscanf(identification, "Bramwick Digital %*s Model %c%c%c%c", &c[0], &c[1], &c[2], &c[3]) != 4)
        return 1;
    *revision = static_cast<unsigned char>(c[1]);
    return 0;
}

bool CFiberKindType::CustomSimplexMatch(const char* requested, const char* tableKind)
{
    return CString(requested) == "Custom" && CString(tableKind) == "Simplex";
}

namespace {

const char* const kFiberKindNames[] = {"Simplex", "Ribbon", "Jewel", "Ball Lens", "Custom", "E2000", "Flat Lens", "SFP"};

} // namespace

int32_t CFiberKindType::Put(const char* text)
{
    static const struct {
        const char* text;
        FiberKindType kind;
    } table[] = {{"Simplex", FiberKindSimplex}, {"Ribbon", FiberKindRibbon},      {"Jewel", FiberKindJewel},
                 {"Ball Lens", FiberKindBallLens}, {"Lens Element", FiberKindBallLens}, {"Custom", FiberKindCustom},
                 {"E2000", FiberKindE2000},     {"Flat Lens", FiberKindBallLens}, {"SFP", FiberKindSFP}};
    if (!text)
        return 1;
    for (const auto& entry : table) {
        if (CString(text) == entry.text) {
            m_kind = entry.kind;
            return 0;
        }
    }
    return 1;
}

CFiberKindType::operator const char*()
{
    m_name.clear();
    if (m_kind >= 0 && m_kind <= 7)
        m_name = kFiberKindNames[m_kind];
    return m_name.c_str();
}
