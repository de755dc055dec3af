// The bitmap's stream: "bitm", version 1.0, colour, the 24-byte header, the raw and compressed
// sizes and the pixel store as one zlib stream.
#include "binary/bitmap.h"

#include "runtime/persistendian.h"

#include <cstring>
#include <zlib.h>

namespace {

const uint32_t kBitmapMagic = 0x6D746962; // "bitm"

// zlib cannot expand more than about 1032 to 1; a raw size beyond that bound for the
// compressed bytes at hand cannot be right and is refused before anything is allocated.
const int64_t kMaxRatio = 1032;

// Reads count bytes in pieces, so a length that the stream does not back is found before
// it has been allocated in full.
void ReadBytes(IStream *stream, std::vector<unsigned char> &out, uint32_t count)
{
    out.clear();
    const uint32_t piece = 1u << 16;
    while (out.size() < count) {
        const uint32_t n = uint32_t(count - out.size()) < piece ? uint32_t(count - out.size()) : piece;
        const size_t at = out.size();
        out.resize(at + n);
        CPersistLittleEndian<unsigned char>::Read(stream, out.data() + at, n);
    }
}

} // namespace

int32_t CBITMAP::GetClassID(_GUID *clsid)
{
    *clsid = CLSID_FiberBitmap;
    return S_OK;
}

int32_t CBITMAP::IsDirty()
{
    return S_FALSE;
}

int32_t CBITMAP::InitNew()
{
    if (m_initialized)
        return E_FAIL;
    m_initialized = true;
    return S_OK;
}

void CBITMAP::Compress(std::vector<unsigned char> &out) const
{
    uLongf length = compressBound(uLong(m_pixels.size()));
    out.resize(length);
    if (compress(out.data(), &length, m_pixels.data(), uLong(m_pixels.size())) != Z_OK)
        throw E_FAIL;
    out.resize(length);
}

int32_t CBITMAP::GetSizeMax(_ULARGE_INTEGER *size)
{
    try {
        Compress(m_compressed);
        m_compressedFrom = m_pixels;
        m_compressedWidth = bmWidth;
        m_compressedHeight = bmHeight;
        size->QuadPart = 48 + uint64_t(m_compressed.size());
        return S_OK;
    } catch (...) {
        m_compressed.clear();
        m_compressedFrom.clear();
        return E_FAIL;
    }
}

int32_t CBITMAP::Save(IStream *stream, int32_t)
{
    try {
        // the block compressed by GetSizeMax serves only while the pixels are those it was made of
        const bool cacheValid = !m_compressed.empty() && m_compressedWidth == bmWidth &&
                                m_compressedHeight == bmHeight && m_compressedFrom == m_pixels;
        if (!cacheValid)
            Compress(m_compressed);
        CPersistLittleEndian<uint32_t>::Write(stream, kBitmapMagic);
        CPersistLittleEndian<double>::Write(stream, 1.0);
        CPersistLittleEndian<uint32_t>::Write(stream, m_color);
        CPersistLittleEndian<tagBITMAP>::Write(stream, *static_cast<tagBITMAP *>(this));
        CPersistLittleEndian<int32_t>::Write(stream, int32_t(m_pixels.size()));
        CPersistLittleEndian<int32_t>::Write(stream, int32_t(m_compressed.size()));
        if (!m_compressed.empty())
            CPersistLittleEndian<unsigned char>::Write(stream, m_compressed.data(), uint32_t(m_compressed.size()));
        m_compressed.clear();
        m_compressedFrom.clear();
        return S_OK;
    } catch (...) {
        m_compressed.clear();
        m_compressedFrom.clear();
        return E_FAIL;
    }
}

int32_t CBITMAP::Load(IStream *stream)
{
    if (m_initialized)
        return E_FAIL;
    try {
        uint32_t magic = 0;
        CPersistLittleEndian<uint32_t>::Read(stream, magic);
        if (magic != kBitmapMagic)
            return E_FAIL;
        double version = 0;
        CPersistLittleEndian<double>::Read(stream, version);
        if (!(version >= 1.0 && version <= 1.0))
            return E_FAIL;
        uint32_t color = 0;
        CPersistLittleEndian<uint32_t>::Read(stream, color);
        tagBITMAP header;
        CPersistLittleEndian<tagBITMAP>::Read(stream, header);
        int32_t rawSize = 0, compressedSize = 0;
        CPersistLittleEndian<int32_t>::Read(stream, rawSize);
        CPersistLittleEndian<int32_t>::Read(stream, compressedSize);

        // The header must describe a bitmap this class makes, and the sizes must agree with it.
        if (header.bmWidth < 1 || header.bmHeight < 1 || header.bmPlanes != 1 || header.bmBitsPixel != 1 ||
            header.bmWidthBytes != BitmapRowBytes(header.bmWidth))
            return E_FAIL;
        if (int64_t(rawSize) != int64_t(header.bmWidthBytes) * int64_t(header.bmHeight))
            return E_FAIL;
        if (compressedSize < 0 || int64_t(rawSize) > (int64_t(compressedSize) + 64) * kMaxRatio)
            return E_FAIL;

        std::vector<unsigned char> compressed;
        ReadBytes(stream, compressed, uint32_t(compressedSize));
        std::vector<unsigned char> pixels(static_cast<size_t>(rawSize));
        uLongf length = uLongf(rawSize);
        if (uncompress(pixels.data(), &length, compressed.data(), uLong(compressed.size())) != Z_OK ||
            length != uLongf(rawSize))
            return E_FAIL;

        // Everything checked: only now does the bitmap change.
        std::vector<CRunLengthEncoding> rowRuns(static_cast<size_t>(header.bmHeight));
        MeasureBlobsBeforeChange();
        m_pixels.swap(pixels);
        m_rowRuns.swap(rowRuns);
        m_color = color;
        SetHeader(header.bmWidth, header.bmHeight);
        bmType = header.bmType;
        for (int32_t y = 0; y < bmHeight; ++y)
            ClearPadding(y);
        FillEntries();
        m_compressed.clear();
        m_compressedFrom.clear();
        m_initialized = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
