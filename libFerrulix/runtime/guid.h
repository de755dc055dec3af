// The 16-byte identifier of interfaces and classes, and its comparison by value.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef _GUID GUID;
typedef _GUID IID;
typedef _GUID CLSID;

static_assert(sizeof(_GUID) == 16, "a GUID is 16 bytes");

FERRULIX_EXPORT extern const _GUID GUID_NULL;
FERRULIX_EXPORT extern const _GUID CLSID_NULL;

// 1 when the two ids are equal field by field, else 0.
FERRULIX_EXPORT int IsEqualGUID(const _GUID& a, const _GUID& b);

inline bool operator==(const _GUID& a, const _GUID& b) { return IsEqualGUID(a, b) == 1; }
inline bool operator!=(const _GUID& a, const _GUID& b) { return IsEqualGUID(a, b) == 0; }
