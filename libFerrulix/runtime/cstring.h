// CString: the library's working string (paths, messages, formatted text). 8-bit characters,
// handled as unsigned bytes. Indices and counts are the caller's to keep within the text.
#pragma once

#include "runtime/bstr.h"
#include "ferrulix_export.h"
#include "runtime/vectorfast.h"

#include <cstdarg>
#include <string>

class FERRULIX_EXPORT CString {
public:
    CString() {}
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const CString& other) : m_text(other.m_text) {}
    ~CString() {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator=(const char* text);
    CString& operator=(const CString& other);
    CString operator+(const CString& other) const;
    CString operator+(const char* text) const;
    CString& operator+=(const char* text);
    CString& operator+=(const CString& other) { return operator+=(other.m_text.c_str()); }
    CString& operator+=(char c);
    bool operator==(const CString& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const;
    bool operator!=(const CString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }

    // The character at i as an unsigned byte; at the length it reads the terminating NUL.
    int GetAt(int i) const { return static_cast<unsigned char>(m_text.c_str()[i]); }
    void SetAt(int i, char c) { m_text[static_cast<size_t>(i)] = c; }
    BSTR AllocSysString() const { return new std::string(m_text); }

    int Find(char c) const;
    // Index of the first occurrence of the whole text, -1 when absent.
    int Find(const char* text) const;
    int ReverseFind(char c) const;
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int start, int n) const;

    // A writable array of n + 1 bytes holding the start of the text; the text changes only at
    // ReleaseBuffer.
    char* GetBuffer(int n);
    // n < 0: the buffer's NUL-terminated text; else its first n characters.
    void ReleaseBuffer(int n = -1);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list arguments);

private:
    std::string m_text;
    CVectorFast<char, 256> m_buffer;
};
