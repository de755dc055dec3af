#include "runtime/variant.h"

#include <cstring>

tagVARIANT* VariantInit(tagVARIANT* v)
{
    v->vt = VT_EMPTY;
    v->llVal = 0;
    return v;
}

int32_t VariantClear(tagVARIANT* v)
{
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->Release();
    v->vt = VT_EMPTY;
    v->llVal = 0;
    return 0;
}

int32_t VariantCopy(tagVARIANT* dst, const tagVARIANT* src)
{
    if (dst == src)
        return 0;
    VariantClear(dst);
    dst->vt = src->vt;
    std::memcpy(dst->bytes, src->bytes, sizeof dst->bytes);
    if (dst->vt == VT_BSTR)
        dst->bstrVal = SysCopyString(src->bstrVal);
    else if (dst->vt == VT_UNKNOWN && dst->punkVal)
        dst->punkVal->AddRef();
    return 0;
}

int32_t VariantCopyInd(tagVARIANT* dst, const tagVARIANT* src)
{
    return VariantCopy(dst, src);
}

_variant_t::_variant_t()
{
    wReserved1 = wReserved2 = wReserved3 = 0;
    VariantInit(this);
}

_variant_t::_variant_t(const _variant_t& other) : tagVARIANT()
{
    wReserved1 = wReserved2 = wReserved3 = 0;
    VariantInit(this);
    *this = other;
}

_variant_t::_variant_t(const tagVARIANT& v, int32_t copy) : tagVARIANT()
{
    wReserved1 = wReserved2 = wReserved3 = 0;
    VariantInit(this);
    if (copy) {
        VariantCopy(this, &v);
    } else {
        vt = v.vt;
        std::memcpy(bytes, v.bytes, sizeof bytes);
    }
}

_variant_t::_variant_t(int32_t n)
{
    wReserved1 = wReserved2 = wReserved3 = 0;
    VariantInit(this);
    vt = VT_I4;
    lVal = n;
}

_variant_t::~_variant_t()
{
    VariantClear(this);
}

_variant_t& _variant_t::operator=(const _variant_t& other)
{
    return operator=(static_cast<const tagVARIANT&>(other));
}

_variant_t& _variant_t::operator=(const tagVARIANT& other)
{
    if (&other == static_cast<tagVARIANT*>(this))
        return *this;
    VariantClear(this);
    VariantCopy(this, &other);
    return *this;
}

_variant_t::operator const char*() const
{
    static const char empty[] = "";
    // Only a type-8 value holds a string: the value bytes of any other type are no pointer.
    if (vt != VT_BSTR || !bstrVal)
        return empty;
    return bstrVal->c_str();
}

int32_t _variant_t::Attach(tagVARIANT& v)
{
    VariantClear(this);
    vt = v.vt;
    std::memcpy(bytes, v.bytes, sizeof bytes);
    v.vt = VT_EMPTY;
    return 0;
}
