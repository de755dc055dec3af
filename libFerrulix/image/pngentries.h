// The text entries (tEXt) and private data entries (zbIn) that an image carries into its PNG
// files and its own stream.
#pragma once

#include "runtime/bstr.h"
#include "ferrulix_export.h"
#include "runtime/ids.h"
#include "runtime/interfaceptr.h"
#include "runtime/stream.h"

#include <cstdint>

class FERRULIX_EXPORT CtEXt
{
public:
    CtEXt() = default;
    CtEXt(const char *keyword, const char *text) : m_keyword(keyword), m_text(text) {}
    int32_t GettEXt(const char **keyword, const char **text) const;
    int32_t Write(IStream *stream) const;
    int32_t Read(IStream *stream);
    uint32_t GetSizeMax() const;

    _bstr_t m_keyword;
    _bstr_t m_text;
};

typedef InterfacePtr<IStream, &IID_IStream> StreamPtr;

class FERRULIX_EXPORT CzbIn
{
public:
    CzbIn() = default;
    CzbIn(const char *keyword, IStream *data) : m_keyword(keyword), m_data(data) {}
    // The keyword and a new reference to the data stream; 0x80004005 without a stream.
    int32_t GetzbIn(const char **keyword, IStream **data) const;
    int32_t Write(IStream *stream) const;
    int32_t Read(IStream *stream);
    uint32_t GetSizeMax() const;
    // Length of the data stream (it is left at its start); 0 without a stream.
    uint32_t DataLength() const;

    _bstr_t m_keyword;
    StreamPtr m_data;
};
