// A thin wrapper over the expat parser. A reader class T derives from CExpatImplEx<T> and
// provides
//   void OnStartElement(const char* name, const char** attributes);  // values folded to 8 bits
//   void OnEndElement(const char* name);
//   void OnCharacterData(const char* text, int length);  // trimmed text, once per end tag
// and may hide OnPostCreate(). Load(path) parses a whole file.
#pragma once

#include "runtime/filestream.h"
#include "runtime/interfaceptr.h"
#include "runtime/status.h"
#include "runtime/vectorfast.h"

#include <cctype>
#include <cstring>
#include <expat.h>
#include <vector>

template <class T>
class CExpatImpl {
public:
    CExpatImpl() : m_parser(nullptr) {}
    virtual ~CExpatImpl() { Destroy(); }

    // An empty text counts as none for both arguments.
    bool Create(const char* encoding = nullptr, const char* separator = nullptr)
    {
        Destroy();
        if (encoding && !*encoding)
            encoding = nullptr;
        if (separator && !*separator)
            separator = nullptr;
        m_parser = XML_ParserCreate_MM(encoding, nullptr, separator);
        if (!m_parser)
            return false;
        static_cast<T*>(this)->OnPostCreate();
        XML_SetUserData(m_parser, static_cast<T*>(this));
        return true;
    }

    void Destroy()
    {
        if (m_parser)
            XML_ParserFree(m_parser);
        m_parser = nullptr;
    }

    // A negative length means the length of the zero-terminated buffer.
    bool Parse(const char* buffer, int length, bool isFinal)
    {
        if (length < 0)
            length = static_cast<int>(std::strlen(buffer));
        return XML_Parse(m_parser, buffer, length, isFinal ? 1 : 0) != 0;
    }

    void OnPostCreate() {}

    XML_Parser Parser() const { return m_parser; }

protected:
    XML_Parser m_parser;
};

template <class T>
class CExpatImplEx : public CExpatImpl<T> {
public:
    CExpatImplEx() : m_characterData(0), m_loadStatus(0) {}
    ~CExpatImplEx() override { m_characterData.clear(); }

    bool Create(const char* encoding = nullptr, const char* separator = nullptr)
    {
        bool created = CExpatImpl<T>::Create(encoding, separator);
        if (this->m_parser)
            XML_SetUserData(this->m_parser, static_cast<T*>(this));
        return created;
    }

    void EnableStartElementHandler(bool enable = true)
    {
        XML_SetStartElementHandler(this->m_parser, enable ? &StartElementHandler : nullptr);
    }
    void EnableEndElementHandler(bool enable = true)
    {
        XML_SetEndElementHandler(this->m_parser, enable ? &EndElementHandler : nullptr);
    }
    void EnableCharacterDataHandler(bool enable = true)
    {
        XML_SetCharacterDataHandler(this->m_parser, enable ? &CharacterDataHandler : nullptr);
    }

    // 1 when the whole file parsed; 0x80004005 when it cannot be opened or read, or expat
    // reports an error.
    int32_t Load(const char* path)
    {
        try {
            InterfacePtr<IStream, &IID_IStream> stream(static_cast<IStream*>(CFileStream::CreateInputStream(path)));
            if (!stream)
                return E_FAIL;
            _LARGE_INTEGER zero;
            zero.QuadPart = 0;
            _ULARGE_INTEGER here, end;
            if (stream->Seek(zero, 1, &here) != 0 || stream->Seek(zero, 2, &end) != 0)
                return E_FAIL;
            _LARGE_INTEGER back;
            back.QuadPart = static_cast<int64_t>(here.QuadPart);
            stream->Seek(back, 0, nullptr);
            if (end.QuadPart < here.QuadPart || end.QuadPart - here.QuadPart > 0x7fffffffu)
                return E_FAIL;
            std::vector<char> buffer(static_cast<size_t>(end.QuadPart - here.QuadPart), '\0');
            uint32_t read = 0;
            if (!buffer.empty()) {
                stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &read);
                if (read != buffer.size())
                    return E_FAIL;
            }
            // Nothing after the closing '>' of the root element is parsed.
            while (!buffer.empty() && buffer.back() != '>')
                buffer.pop_back();
            if (!Create(nullptr, nullptr))
                return E_FAIL;
            EnableStartElementHandler(true);
            EnableEndElementHandler(true);
            EnableCharacterDataHandler(true);
            m_loadStatus = 1;
            if (!this->Parse(buffer.empty() ? "" : buffer.data(), static_cast<int>(buffer.size()), true))
                return E_FAIL;
            return m_loadStatus;
        } catch (...) {
            return E_FAIL;
        }
    }

    static void XMLCALL StartElementHandler(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        _OnStartElement(static_cast<T*>(user), name, attributes);
    }
    static void XMLCALL EndElementHandler(void* user, const XML_Char* name)
    {
        _OnEndElement(static_cast<T*>(user), name);
    }
    static void XMLCALL CharacterDataHandler(void* user, const XML_Char* text, int length)
    {
        _OnCharacterData(static_cast<T*>(user), text, length);
    }

    // Folds the UTF-8 forms of U+0080 to U+00FF in a value to their 8-bit codes, in place.
    static void FoldValue(char* value)
    {
        unsigned char* in = reinterpret_cast<unsigned char*>(value);
        unsigned char* out = in;
        while (*in) {
            if (*in >= 0xC0 && *in <= 0xC3 && in[1] != 0) {
                *out++ = static_cast<unsigned char>((in[0] * 64 + (in[1] & 0x3F)) & 0xFF);
                in += 2;
            } else {
                *out++ = *in++;
            }
        }
        *out = 0;
    }

    static void _OnStartElement(T* self, const char* name, const char** attributes)
    {
        self->m_characterData.resize(0);
        if (attributes) {
            for (const char** pair = attributes; pair[0] && pair[1]; pair += 2)
                FoldValue(const_cast<char*>(pair[1]));
        }
        self->OnStartElement(name, attributes);
    }

    static void _OnEndElement(T* self, const char* name)
    {
        if (self->m_characterData.size() > 0)
            __OnCharacterData(self);
        self->OnEndElement(name);
    }

    static void _OnCharacterData(T* self, const char* text, int length)
    {
        if (length <= 0)
            return;
        int32_t old = self->m_characterData.size();
        self->m_characterData.resize(old + length);
        std::memcpy(self->m_characterData.begin() + old, text, static_cast<size_t>(length));
    }

    // Hands the collected text, without leading and trailing white space, to T.
    static void __OnCharacterData(T* self)
    {
        const char* begin = self->m_characterData.begin();
        const char* end = self->m_characterData.end();
        while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
            ++begin;
        while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
            --end;
        if (end > begin)
            self->OnCharacterData(begin, static_cast<int>(end - begin));
    }

    CVectorFast<char, 256> m_characterData;
    int32_t m_loadStatus;
};
