#include "runtime/cstring.h"

#include <cstdio>
#include <cstring>

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(const CString& other)
{
    m_text = other.m_text;
    return *this;
}

CString CString::operator+(const CString& other) const
{
    CString result(*this);
    result.m_text += other.m_text;
    return result;
}

CString CString::operator+(const char* text) const
{
    CString result(*this);
    if (text)
        result.m_text += text;
    return result;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char c)
{
    m_text += c;
    return *this;
}

bool CString::operator==(const char* text) const
{
    return m_text == (text ? text : "");
}

int CString::Find(char c) const
{
    size_t at = m_text.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text) const
{
    if (!text)
        return -1;
    size_t at = m_text.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    size_t at = m_text.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int n) const
{
    CString result;
    result.m_text = m_text.substr(0, static_cast<size_t>(n));
    return result;
}

CString CString::Right(int n) const
{
    CString result;
    size_t count = static_cast<size_t>(n);
    result.m_text = count >= m_text.size() ? m_text : m_text.substr(m_text.size() - count);
    return result;
}

CString CString::Mid(int start, int n) const
{
    CString result;
    result.m_text = m_text.substr(static_cast<size_t>(start), static_cast<size_t>(n));
    return result;
}

char* CString::GetBuffer(int n)
{
    m_buffer.resize(n + 1);
    size_t count = static_cast<size_t>(n) < m_text.size() ? static_cast<size_t>(n) : m_text.size();
    std::memcpy(m_buffer.begin(), m_text.data(), count);
    m_buffer[static_cast<int32_t>(count)] = '\0';
    return m_buffer.begin();
}

void CString::ReleaseBuffer(int n)
{
    if (n < 0) {
        // The buffer's text ends at its first NUL, or at the buffer's end.
        int32_t size = m_buffer.size();
        const char* data = m_buffer.begin();
        int32_t length = data ? static_cast<int32_t>(strnlen(data, static_cast<size_t>(size))) : 0;
        m_buffer.resize(length + 1);
    } else {
        m_buffer.resize(n + 1);
    }
    m_buffer.back() = '\0';
    m_text = m_buffer.begin();
    m_buffer.resize(0);
}

void CString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void CString::FormatV(const char* format, va_list arguments)
{
    int32_t size = 100;
    for (;;) {
        m_buffer.resize(size);
        std::memset(m_buffer.begin(), 0, static_cast<size_t>(size));
        va_list copy;
        va_copy(copy, arguments);
        int length = std::vsnprintf(m_buffer.begin(), static_cast<size_t>(size), format, copy);
        va_end(copy);
        if (length >= 0 && length < size) {
            m_buffer.resize(length + 1);
            m_text.assign(m_buffer.begin(), static_cast<size_t>(length));
            m_buffer.resize(0);
            return;
        }
        if (size > (1 << 29))
            throw std::bad_alloc();
        size *= 2;
    }
}
