// Tagged values: tagVARIANT (16 bytes: type code, three reserved words, 8 value bytes) and its
// owning wrapper _variant_t. A type-8 variant owns its BSTR; a type-13 variant holds one
// reference on its object.
#pragma once

#include "runtime/bstr.h"
#include "ferrulix_export.h"
#include "runtime/unknown.h"

#include <cstdint>

typedef uint16_t VARTYPE;

enum VARENUM : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

struct tagVARIANT {
    VARTYPE vt;
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint16_t wReserved3;
    union {
        int16_t iVal;
        int32_t lVal;
        float fltVal;
        double dblVal;
        BSTR bstrVal;
        int16_t boolVal;
        IUnknown* punkVal;
        int8_t cVal;
        uint8_t bVal;
        uint16_t uiVal;
        uint32_t ulVal;
        int64_t llVal;
        uint64_t ullVal;
        int32_t intVal;
        uint32_t uintVal;
        uint8_t bytes[8];
    };
};
typedef tagVARIANT VARIANT;
static_assert(sizeof(tagVARIANT) == 16, "a variant is 16 bytes");

// Type code 0 and value bytes 0; the reserved words are left as they are.
FERRULIX_EXPORT tagVARIANT* VariantInit(tagVARIANT* v);
// Frees a string, releases an object; then type 0 and value 0. Returns 0.
FERRULIX_EXPORT int32_t VariantClear(tagVARIANT* v);
// Clears dst, then copies the type code and value (own string copy, one more object
// reference). The reserved words are not copied. Returns 0.
FERRULIX_EXPORT int32_t VariantCopy(tagVARIANT* dst, const tagVARIANT* src);
FERRULIX_EXPORT int32_t VariantCopyInd(tagVARIANT* dst, const tagVARIANT* src);

class FERRULIX_EXPORT _variant_t : public tagVARIANT {
public:
    _variant_t();
    _variant_t(const _variant_t& other);
    // copy != 0: a copy of v; copy == 0: takes v's contents as they are (v must not be cleared
    // by the caller afterwards).
    _variant_t(const tagVARIANT& v, int32_t copy);
    _variant_t(int32_t n);
    ~_variant_t();

    _variant_t& operator=(const _variant_t& other);
    _variant_t& operator=(const tagVARIANT& other);

    // The first 32 value bits as a signed integer, whatever the type code.
    operator int32_t() const { return lVal; }
    // The text of a type-8 value; "" for a null string and for every other type.
    operator const char*() const;

    // Clears the own value and takes v's; v's type code becomes 0. Returns 0.
    int32_t Attach(tagVARIANT& v);

    tagVARIANT* GetAddress() { return this; }
};
