#include "runtime/bstr.h"

#include <cstring>

BSTR SysAllocString(const char* text)
{
    if (!text)
        return nullptr;
    return new std::string(text);
}

BSTR SysCopyString(BSTR s)
{
    if (!s)
        return nullptr;
    return new std::string(*s);
}

void SysFreeString(BSTR s)
{
    delete s;
}

uint32_t SysStringLen(BSTR s)
{
    return s ? static_cast<uint32_t>(s->size()) : 0;
}

int32_t SysStringSize(BSTR s, uint32_t* size)
{
    *size = 4 + 2 * SysStringLen(s);
    return 0;
}

_bstr_t::_bstr_t(const _bstr_t& other) : m_str(SysCopyString(other.m_str)) {}

_bstr_t::_bstr_t(BSTR s, int32_t copy) : m_str(copy ? SysCopyString(s) : s) {}

_bstr_t::_bstr_t(const char* text) : m_str(SysAllocString(text)) {}

_bstr_t::~_bstr_t()
{
    SysFreeString(m_str);
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other)
{
    if (&other != this)
        Assign(other.m_str);
    return *this;
}

_bstr_t& _bstr_t::operator=(BSTR s)
{
    if (s != m_str)
        Assign(s);
    return *this;
}

_bstr_t& _bstr_t::operator=(const char* text)
{
    BSTR fresh = SysAllocString(text);
    SysFreeString(m_str);
    m_str = fresh;
    return *this;
}

_bstr_t& _bstr_t::operator+=(const char* text)
{
    if (!text)
        return *this;
    if (!m_str)
        m_str = SysAllocString(text);
    else
        m_str->append(text);
    return *this;
}

bool _bstr_t::operator<(const _bstr_t& other) const
{
    if (m_str && other.m_str) {
        const std::string& a = *m_str;
        const std::string& b = *other.m_str;
        size_t n = a.size() < b.size() ? a.size() : b.size();
        int c = std::memcmp(a.data(), b.data(), n);
        if (c != 0)
            return c < 0;
        return a.size() < b.size();
    }
    return !m_str && other.m_str;
}

bool _bstr_t::operator==(const _bstr_t& other) const
{
    if (m_str && other.m_str)
        return *m_str == *other.m_str;
    return !m_str && !other.m_str;
}

_bstr_t::operator const char*() const
{
    static const char empty[] = "";
    return m_str ? m_str->c_str() : empty;
}

void _bstr_t::Assign(BSTR s)
{
    BSTR fresh = SysCopyString(s);
    SysFreeString(m_str);
    m_str = fresh;
}

void _bstr_t::Attach(BSTR s)
{
    if (s == m_str)
        return;
    SysFreeString(m_str);
    m_str = s;
}
