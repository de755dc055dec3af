// Property bags: named values attached to an object and stored inside its stream.
// CPropertyBag answers IPropertyBag over an ordered map from names to values; CPropertyBagVB
// adds IPropertyBagVB, whose lookup reports presence in a flag. The owning class answers
// QueryInterface, AddRef and Release and calls Save, Load and GetSizeMax from its own stream
// functions.
#pragma once

#include "runtime/bstr.h"
#include "runtime/cstring.h"
#include "ferrulix_export.h"
#include "runtime/stream.h"
#include "runtime/unknown.h"
#include "runtime/variant.h"

#include <map>

class IErrorLog;

class IPropertyBag : public IUnknown {
public:
    // 0 with a copy of the value; 0x80070057 with value cleared when the name is missing.
    virtual int32_t Read(const char* name, tagVARIANT* value, IErrorLog* log) = 0;
    virtual int32_t Write(const char* name, tagVARIANT* value) = 0;

protected:
    ~IPropertyBag() = default;
};

class IPropertyBagVB : public IPropertyBag {
public:
    using IPropertyBag::Read;
    // Always 0; found is -1 when the name exists, else 0.
    virtual int32_t Read(BSTR name, tagVARIANT* value, int16_t* found) = 0;

protected:
    ~IPropertyBagVB() = default;
};

class FERRULIX_EXPORT CPropertyBag : public IPropertyBag {
public:
    CPropertyBag();
    virtual ~CPropertyBag();

    int32_t Read(const char* name, tagVARIANT* value, IErrorLog* log) override;
    int32_t Write(const char* name, tagVARIANT* value) override;

    // The byte size of the stream form.
    uint32_t GetSizeMax();
    // A 32-bit count, then name and value of each entry in name order. Stream failures are
    // thrown.
    int32_t Save(IStream* stream);
    // Replaces every entry by those in the stream.
    int32_t Load(IStream* stream);

    const std::map<_bstr_t, _variant_t>& Entries() const { return m_entries; }

protected:
    std::map<_bstr_t, _variant_t> m_entries;
};

class FERRULIX_EXPORT CPropertyBagVB : public CPropertyBag, public IPropertyBagVB {
public:
    int32_t Read(const char* name, tagVARIANT* value, IErrorLog* log) override;
    int32_t Write(const char* name, tagVARIANT* value) override;
    int32_t Read(BSTR name, tagVARIANT* value, int16_t* found) override;
};

// One typed value through any IPropertyBag (bag may be null); 0 on success, 1 on failure.
template <class T>
class CBag;

template <>
class FERRULIX_EXPORT CBag<bool> {
public:
    static int32_t Write(IPropertyBag* bag, const char* name, bool value);
    // Any type: true when the first 32 value bits are non-zero.
    static int32_t Read(IPropertyBag* bag, const char* name, bool& value);
};

template <>
class FERRULIX_EXPORT CBag<double> {
public:
    static int32_t Write(IPropertyBag* bag, const char* name, double value);
    // A value of type VT_R8 only.
    static int32_t Read(IPropertyBag* bag, const char* name, double& value);
};

template <>
class FERRULIX_EXPORT CBag<CString> {
public:
    static int32_t Read(IPropertyBag* bag, const char* name, CString& value);
};
