// Stream framing of PNG chunks, the private data and text entries, and the image data of a
// typed image.
#include "image/chunk.h"

#include "runtime/filestream.h"
#include "image/imageinterfaces.h"
#include "image/imagemath.h"
#include "image/imagereport.h"
#include "image/imagevpa.h"
#include "runtime/interfaceptr.h"
#include "image/pngentries.h"
#include "runtime/streamio.h"

#include <cstring>

namespace {

uint32_t bigEndian(const unsigned char *b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void putBigEndian(unsigned char *b, uint32_t v)
{
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

} // namespace

int32_t CChunk::Read(IStream *stream)
{
    try {
        unsigned char head[8];
        streamio::ReadExact(stream, head, 8);
        const uint32_t length = bigEndian(head);
        if (length > kMaxLength)
            return E_FAIL;
        std::memcpy(m_type, head + 4, 4);
        // The data arrives in blocks, so that a damaged length fails at the end of the stream
        // instead of allocating the whole length first.
        m_data.clear();
        uint32_t remaining = length;
        while (remaining > 0) {
            const uint32_t part = remaining > (1u << 20) ? (1u << 20) : remaining;
            const size_t at = m_data.size();
            m_data.resize(at + part);
            streamio::ReadExact(stream, m_data.data() + at, part);
            remaining -= part;
        }
        unsigned char crc[4];
        streamio::ReadExact(stream, crc, 4);
        m_crc = bigEndian(crc);
        return IsValid() == 0 ? S_OK : S_FALSE;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::Write(IStream *stream)
{
    try {
        if (m_data.size() > kMaxLength)
            return E_FAIL;
        unsigned char head[8];
        putBigEndian(head, uint32_t(m_data.size()));
        std::memcpy(head + 4, m_type, 4);
        get_CRC(&m_crc);
        unsigned char crc[4];
        putBigEndian(crc, m_crc);
        streamio::WriteExact(stream, head, 8);
        streamio::WriteExact(stream, m_data.data(), uint32_t(m_data.size()));
        streamio::WriteExact(stream, crc, 4);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::PutzbIn(const char *keyword, IStream *data)
{
    try {
        std::vector<unsigned char> bytes;
        if (data) {
            const uint64_t length = streamio::SeekTo(data, 0, STREAM_SEEK_END);
            if (length > kMaxLength)
                return E_FAIL;
            streamio::SeekTo(data, 0, STREAM_SEEK_SET);
            bytes.resize(size_t(length));
            streamio::ReadExact(data, bytes.data(), uint32_t(length));
        }
        return PutzbInBytes(keyword, bytes.data(), bytes.size());
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::PutzbIn(const CzbIn &entry)
{
    return PutzbIn(entry.m_keyword.text(), entry.m_data);
}

int32_t CChunk::GetzbIn(CzbIn &entry)
{
    try {
        const char *keyword = nullptr;
        const unsigned char *data = nullptr;
        uint32_t length = 0;
        if (GetzbIn(&keyword, &data, &length) != S_OK)
            return E_FAIL;
        entry.m_keyword = keyword;
        StreamPtr stream(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
        streamio::WriteExact(stream, data, length);
        streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
        entry.m_data = stream;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::PuttEXt(const CtEXt &entry)
{
    return PuttEXt(entry.m_keyword.text(), entry.m_text.text());
}

int32_t CChunk::GettEXt(CtEXt &entry)
{
    try {
        const char *keyword = nullptr, *text = nullptr;
        if (GettEXt(&keyword, &text) != S_OK)
            return E_FAIL;
        entry.m_keyword = keyword;
        entry.m_text = text;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::PutIDAT(IImageVPA *image, int32_t band, int32_t shift)
{
    try {
        int32_t type = 0, bands = 0, width = 0, height = 0;
        image->DataType(0, &type);
        if (type != 8 && type != 16)
            Fail("CChunk::PutIDAT: Unsupported bit depth");
        image->Dimensions(&bands, &width, &height);
        const int32_t first = band == -1 ? 0 : band;
        const int32_t last = band == -1 ? bands - 1 : band;
        const int32_t n = last - first + 1;
        const int32_t b = type / 8;
        const int64_t rowBytes = 1 + int64_t(n) * width * b;
        if (rowBytes * height > int64_t(kMaxLength))
            return E_FAIL;
        std::vector<unsigned char> raw(size_t(rowBytes * height), 0);
        for (int32_t k = 0; k < n; ++k) {
            if (type == 8) {
                CImageVPA<unsigned char> vpa(image, first + k);
                if (!vpa.m_data)
                    return E_FAIL;
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x)
                        raw[size_t(y * rowBytes + 1 + (int64_t(x) * n + k))] = vpa.GetPixel(x, y);
            } else {
                CImageVPA<unsigned short> vpa(image, first + k);
                if (!vpa.m_data)
                    return E_FAIL;
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x) {
                        uint32_t v = vpa.GetPixel(x, y);
                        if (shift > 0) {
                            uint32_t w = (v << shift) & 0xFFFF;
                            v = w | (w >> (16 - shift));
                        }
                        unsigned char *at = &raw[size_t(y * rowBytes + 1 + (int64_t(x) * n + k) * 2)];
                        at[0] = uint8_t(v >> 8);
                        at[1] = uint8_t(v);
                    }
            }
        }
        std::vector<unsigned char> packed;
        if (!pngcore::Compress(raw.data(), raw.size(), packed))
            Fail("CChunk::PutIDAT: compress failed.");
        std::memcpy(m_type, "IDAT", 4);
        m_data.swap(packed);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::GetIDAT(InterlaceMethodType interlace, int bitDepth, IImageVPA *image, int32_t shift)
{
    try {
        int32_t type = 0, bands = 0, width = 0, height = 0;
        image->DataType(0, &type);
        image->Dimensions(&bands, &width, &height);
        const int32_t b = bitDepth / 8;
        if ((b != 1 && b != 2) || bands < 1)
            return E_FAIL;
        std::vector<CImageVPA<unsigned char>> bytes;
        std::vector<CImageVPA<unsigned short>> words;
        const bool wide = type == 16 && b == 2;
        if ((type == 16) != (b == 2))
            return E_FAIL; // the image was not created for this bit depth
        for (int32_t j = 0; j < bands; ++j) {
            if (wide)
                words.emplace_back(image, j);
            else
                bytes.emplace_back(image, j);
        }
        uint32_t maximum = 0;
        if (shift < 0 || shift > 15)
            shift = 0;
        const pngcore::DecodeResult result = pngcore::DecodeImageData(
            m_idat, interlace, width, height, bands, b,
            [&](int32_t y, int32_t x0, int32_t step, int32_t count, const unsigned char *row) {
                for (int32_t k = 0; k < count; ++k) {
                    const int32_t x = x0 + k * step;
                    for (int32_t j = 0; j < bands; ++j) {
                        const unsigned char *sample = row + (int64_t(k) * bands + j) * b;
                        if (wide) {
                            const uint32_t v = ((uint32_t(sample[0]) << 8) | sample[1]) >> shift;
                            words[size_t(j)].PutPixel(x, y, uint16_t(v));
                            if (v > maximum)
                                maximum = v;
                        } else {
                            bytes[size_t(j)].PutPixel(x, y, sample[0]);
                        }
                    }
                }
            });
        if (result != pngcore::DecodeResult::Ok)
            Fail("CChunk::GetIDAT: uncompress failed.");
        if (wide) {
            uint32_t top = maximum;
            if (maximum >= 32768) top = 65535;
            else if (maximum >= 16384) top = 32767;
            else if (maximum >= 8192) top = 16383;
            else if (maximum >= 4096) top = 8191;
            else if (maximum >= 2048) top = 4095;
            else if (maximum >= 1024) top = 2047;
            else if (maximum >= 512) top = 1023;
            else if (maximum >= 256) top = 511;
            InterfacePtr<IImageProcess, &IID_IImageProcess> process(static_cast<IUnknown *>(image));
            if (process)
                process->PutLuminanceRange(0, top);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPngFileSignature::Read(IStream *stream)
{
    try {
        streamio::ReadExact(stream, m_bytes, 8);
        return IsValid();
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CPngFileSignature::Write(IStream *stream)
{
    try {
        streamio::WriteExact(stream, m_bytes, 8);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
