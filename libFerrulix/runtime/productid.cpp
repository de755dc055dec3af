#include "productid.h"

#include "cstring.h"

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
