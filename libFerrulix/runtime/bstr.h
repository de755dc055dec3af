// Text handles: BSTR (a pointer to a heap string that its holder frees with SysFreeString) and
// its owning wrapper _bstr_t. All text is 8-bit; a null handle is the empty string for every
// operation that reads one.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>
#include <string>

typedef std::string* BSTR;

// Null for a null text; otherwise the text up to its first NUL (an empty text gives an
// allocated empty string).
FERRULIX_EXPORT BSTR SysAllocString(const char* text);
// A new string with the same characters, embedded NULs included; null for null.
FERRULIX_EXPORT BSTR SysCopyString(BSTR s);
FERRULIX_EXPORT void SysFreeString(BSTR s);
FERRULIX_EXPORT uint32_t SysStringLen(BSTR s);
// Stores the byte size of the string's stream record, 4 + 2 x length; returns 0.
FERRULIX_EXPORT int32_t SysStringSize(BSTR s, uint32_t* size);

class FERRULIX_EXPORT _bstr_t {
public:
    _bstr_t() : m_str(nullptr) {}
    _bstr_t(const _bstr_t& other);
    // copy != 0: holds a copy of s; copy == 0: takes ownership of s itself.
    _bstr_t(BSTR s, int32_t copy);
    _bstr_t(const char* text);
    ~_bstr_t();

    // A new copy of the held string, owned by the caller (null when empty).
    BSTR copy() const { return SysCopyString(m_str); }

    _bstr_t& operator=(const _bstr_t& other);
    _bstr_t& operator=(BSTR s);
    _bstr_t& operator=(const char* text);
    _bstr_t& operator+=(const char* text);

    // Null sorts before every allocated string, the empty one included; otherwise byte-wise.
    bool operator<(const _bstr_t& other) const;
    bool operator==(const _bstr_t& other) const;
    bool operator!=(const _bstr_t& other) const { return !(*this == other); }

    operator BSTR() const { return m_str; }
    // The text; "" (a shared empty text) when the handle is null.
    operator const char*() const;
    const char* text() const { return static_cast<const char*>(*this); }

    uint32_t length() const { return SysStringLen(m_str); }
    void Assign(BSTR s);
    void Attach(BSTR s);

private:
    BSTR m_str;
};
