#include "runtime/propertybag.h"

#include "runtime/persistendian.h"

CPropertyBag::CPropertyBag() {}

CPropertyBag::~CPropertyBag() {}

int32_t CPropertyBag::Read(const char* name, tagVARIANT* value, IErrorLog*)
{
    try {
        auto it = m_entries.find(_bstr_t(name));
        if (it == m_entries.end()) {
            VariantClear(value);
            return E_INVALIDARG;
        }
        VariantCopy(value, &it->second);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPropertyBag::Write(const char* name, tagVARIANT* value)
{
    try {
        _variant_t& entry = m_entries[_bstr_t(name)];
        VariantCopy(&entry, value);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

uint32_t CPropertyBag::GetSizeMax()
{
    uint32_t size = 4;
    for (const auto& entry : m_entries)
        size += 4 + 2 * entry.first.length() + CPersistLittleEndian<tagVARIANT>::GetSize(entry.second);
    return size;
}

int32_t CPropertyBag::Save(IStream* stream)
{
    CPersistLittleEndian<int32_t>::Write(stream, static_cast<int32_t>(m_entries.size()));
    for (const auto& entry : m_entries) {
        CPersistLittleEndian<_bstr_t>::Write(stream, entry.first);
        int32_t status = CPersistLittleEndian<tagVARIANT>::Write(stream, entry.second);
        if (status != 0)
            throw status;
    }
    return 0;
}

int32_t CPropertyBag::Load(IStream* stream)
{
    m_entries.clear();
    int32_t count = 0;
    CPersistLittleEndian<int32_t>::Read(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        _bstr_t name;
        CPersistLittleEndian<_bstr_t>::Read(stream, name);
        _variant_t value;
        CPersistLittleEndian<_variant_t>::Read(stream, value);
        m_entries[name] = value;
    }
    return 0;
}

int32_t CPropertyBagVB::Read(const char* name, tagVARIANT* value, IErrorLog* log)
{
    return CPropertyBag::Read(name, value, log);
}

int32_t CPropertyBagVB::Write(const char* name, tagVARIANT* value)
{
    return CPropertyBag::Write(name, value);
}

int32_t CPropertyBagVB::Read(BSTR name, tagVARIANT* value, int16_t* found)
{
    *found = 0;
    if (CPropertyBag::Read(name ? name->c_str() : "", value, nullptr) == S_OK)
        *found = -1;
    return S_OK;
}

int32_t CBag<bool>::Write(IPropertyBag* bag, const char* name, bool value)
{
    if (!bag)
        return 1;
    _variant_t v(static_cast<int32_t>(value ? 1 : 0));
    return bag->Write(_bstr_t(name).text(), &v) == S_OK ? 0 : 1;
}

int32_t CBag<bool>::Read(IPropertyBag* bag, const char* name, bool& value)
{
    if (!bag)
        return 1;
    _variant_t v;
    if (bag->Read(_bstr_t(name).text(), &v, nullptr) != S_OK)
        return 1;
    value = v.lVal != 0;
    return 0;
}

int32_t CBag<double>::Write(IPropertyBag* bag, const char* name, double value)
{
    if (!bag)
        return 1;
    _variant_t v;
    v.vt = VT_R8;
    v.dblVal = value;
    return bag->Write(_bstr_t(name).text(), &v) == S_OK ? 0 : 1;
}

int32_t CBag<double>::Read(IPropertyBag* bag, const char* name, double& value)
{
    if (!bag)
        return 1;
    _variant_t v;
    if (bag->Read(_bstr_t(name).text(), &v, nullptr) != S_OK || v.vt != VT_R8)
        return 1;
    value = v.dblVal;
    return 0;
}

int32_t CBag<CString>::Read(IPropertyBag* bag, const char* name, CString& value)
{
    if (!bag)
        return 1;
    _variant_t v;
    if (bag->Read(_bstr_t(name).text(), &v, nullptr) != S_OK)
        return 1;
    value = static_cast<const char*>(v);
    return 0;
}
