#include "image/pngentries.h"

#include "runtime/filestream.h"
#include "runtime/persistendian.h"
#include "runtime/streamio.h"

#include <vector>

int32_t CtEXt::GettEXt(const char **keyword, const char **text) const
{
    *keyword = m_keyword.text();
    *text = m_text.text();
    return 0;
}

int32_t CtEXt::Write(IStream *stream) const
{
    CPersistLittleEndian<double>::Write(stream, 1.0);
    CPersistLittleEndian<_bstr_t>::Write(stream, m_keyword);
    CPersistLittleEndian<_bstr_t>::Write(stream, m_text);
    return 0;
}

int32_t CtEXt::Read(IStream *stream)
{
    double version = 0;
    CPersistLittleEndian<double>::Read(stream, version);
    CPersistLittleEndian<_bstr_t>::Read(stream, m_keyword);
    CPersistLittleEndian<_bstr_t>::Read(stream, m_text);
    return 0;
}

uint32_t CtEXt::GetSizeMax() const
{
    return 8 + CPersistLittleEndian<_bstr_t>::GetSize(m_keyword) + CPersistLittleEndian<_bstr_t>::GetSize(m_text);
}

int32_t CzbIn::GetzbIn(const char **keyword, IStream **data) const
{
    *keyword = m_keyword.text();
    *data = nullptr;
    if (!m_data)
        return E_FAIL;
    return m_data->QueryInterface(IID_IStream, reinterpret_cast<void **>(data));
}

uint32_t CzbIn::DataLength() const
{
    if (!m_data)
        return 0;
    const uint64_t end = streamio::SeekTo(m_data, 0, STREAM_SEEK_END);
    streamio::SeekTo(m_data, 0, STREAM_SEEK_SET);
    if (end > 0x7FFFFFFF)
        throw E_FAIL;
    return uint32_t(end);
}

int32_t CzbIn::Write(IStream *stream) const
{
    CPersistLittleEndian<double>::Write(stream, 1.0);
    CPersistLittleEndian<_bstr_t>::Write(stream, m_keyword);
    const uint32_t length = DataLength();
    CPersistLittleEndian<int32_t>::Write(stream, int32_t(length));
    if (length > 0) {
        std::vector<unsigned char> bytes(length);
        streamio::ReadExact(m_data, bytes.data(), length);
        streamio::SeekTo(m_data, 0, STREAM_SEEK_SET);
        streamio::WriteExact(stream, bytes.data(), length);
    }
    return 0;
}

int32_t CzbIn::Read(IStream *stream)
{
    double version = 0;
    CPersistLittleEndian<double>::Read(stream, version);
    CPersistLittleEndian<_bstr_t>::Read(stream, m_keyword);
    int32_t length = 0;
    CPersistLittleEndian<int32_t>::Read(stream, length);
    if (length < 0)
        throw E_FAIL;
    if (length > 0) {
        // Read in blocks so that a damaged length fails at the end of the stream instead of
        // allocating the whole length first.
        std::vector<unsigned char> bytes;
        uint32_t remaining = uint32_t(length);
        while (remaining > 0) {
            const uint32_t part = remaining > (1u << 20) ? (1u << 20) : remaining;
            const size_t at = bytes.size();
            bytes.resize(at + part);
            streamio::ReadExact(stream, bytes.data() + at, part);
            remaining -= part;
        }
        StreamPtr data(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        streamio::WriteExact(data, bytes.data(), uint32_t(bytes.size()));
        streamio::SeekTo(data, 0, STREAM_SEEK_SET);
        m_data = data;
    } else {
        m_data = nullptr;
    }
    return 0;
}

uint32_t CzbIn::GetSizeMax() const
{
    return 8 + CPersistLittleEndian<_bstr_t>::GetSize(m_keyword) + 4 + DataLength();
}
