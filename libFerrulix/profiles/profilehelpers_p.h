// Small helpers shared by the sources of the profiles and results.
#pragma once

#include "runtime/bstr.h"

#include <string>

// The text of a handle the caller owns, which is freed.
inline std::string TextOf(BSTR s)
{
    std::string t = s ? *s : std::string();
    SysFreeString(s);
    return t;
}

// A fraction from 0 to 1; NaN is not one.
inline bool InUnitRange(double value)
{
    return value >= 0 && value <= 1;
}
