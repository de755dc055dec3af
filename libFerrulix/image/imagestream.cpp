// The typed image stream: tag "imba", version 1.3, geometry, offset table, zlib-compressed
// pixels, settings, text and private entries and the property bag, all little-endian.
#include "image/imagebase_p.h"

#include "runtime/persistendian.h"
#include "runtime/streamio.h"

#include <zlib.h>

namespace {

constexpr int32_t kTag = 0x61626D69; // "imba"

template <class T>
void writeValue(IStream *stream, const T &value)
{
    CPersistLittleEndian<T>::Write(stream, value);
}

template <class T>
T readValue(IStream *stream)
{
    T value{};
    CPersistLittleEndian<T>::Read(stream, value);
    return value;
}

// A list of text or private entries: its count, then the entries.
template <class E>
void writeEntries(IStream *stream, const std::vector<E> &list)
{
    writeValue<int32_t>(stream, int32_t(list.size()));
    for (const E &entry : list)
        entry.Write(stream);
}

// Reads a list writeEntries wrote into *list; false, with *list unchanged, when the count is
// negative.
template <class E>
bool readEntries(IStream *stream, std::vector<E> *list)
{
    const int32_t count = readValue<int32_t>(stream);
    if (count < 0)
        return false;
    std::vector<E> read;
    for (int32_t i = 0; i < count; ++i) {
        E entry;
        entry.Read(stream);
        read.push_back(entry);
    }
    list->swap(read);
    return true;
}

// Reads and drops n bytes in blocks.
void skipBytes(IStream *stream, uint64_t n)
{
    std::vector<unsigned char> scratch(size_t(std::min<uint64_t>(n, 1u << 16)));
    while (n > 0) {
        const uint32_t part = uint32_t(std::min<uint64_t>(n, scratch.size()));
        streamio::ReadExact(stream, scratch.data(), part);
        n -= part;
    }
}

} // namespace

template <class T, class A, class B>
uint32_t CImageBase<T, A, B>::PixelChecksum() const
{
    uLong crc = crc32(0L, Z_NULL, 0);
    if (m_data && m_byteCount > 0)
        crc = crc32(crc, m_data, uInt(m_byteCount));
    return uint32_t(crc);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CompressLittleEndian()
{
    const unsigned char *source = m_data;
    std::vector<unsigned char> swapped;
    if (!CEndian::IsLittleEndian() && sizeof(T) > 1 && m_data) {
        swapped.assign(m_data, m_data + m_byteCount);
        for (size_t i = 0; i + sizeof(T) <= swapped.size(); i += sizeof(T))
            std::reverse(swapped.begin() + long(i), swapped.begin() + long(i + sizeof(T)));
        source = swapped.data();
    }
    if (!pngcore::Compress(source, size_t(m_byteCount > 0 ? m_byteCount : 0), m_compressed))
        throw E_FAIL;
    m_compressedChecksum = PixelChecksum();
    m_compressedValid = true;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetSizeMax(_ULARGE_INTEGER *size)
{
    try {
        uint64_t n = 4 + 8 + 48 + 6 * 4;
        n += 4 + 8 * uint64_t(m_entries.size());
        CompressLittleEndian();
        n += 4 + m_compressed.size();
        n += CPersistLittleEndian<_bstr_t>::GetSize(m_description);
        n += 2 * sizeof(T) + 4 + 4 + 2 * sizeof(T) + 4 + 1024 + 4 + 3 * 8;
        n += 4;
        for (const CtEXt &entry : m_text)
            n += entry.GetSizeMax();
        n += 4;
        for (const CzbIn &entry : m_zbIn)
            n += entry.GetSizeMax();
        n += CPropertyBag::GetSizeMax();
        size->QuadPart = n;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PersistStreamInitSave(IStream *stream)
{
    try {
        writeValue<int32_t>(stream, kTag);
        writeValue<double>(stream, 1.3);
        CPersistLittleEndian<TCoordinateMap>::Write(stream, m_coords);
        writeValue<int32_t>(stream, m_bands);
        writeValue<int32_t>(stream, this->m_width);
        writeValue<int32_t>(stream, this->m_height);
        writeValue<int32_t>(stream, m_bpp);
        writeValue<int32_t>(stream, m_stride);
        writeValue<int32_t>(stream, m_byteCount);
        writeValue<int32_t>(stream, int32_t(m_entries.size()));
        if (!m_entries.empty())
            CPersistLittleEndian<VPAEntry>::Write(stream, m_entries.data(), uint32_t(m_entries.size()));
        // A block kept from a size query is written only while the pixels are still the ones
        // it was compressed from.
        if (!m_compressedValid || m_compressedChecksum != PixelChecksum())
            CompressLittleEndian();
        writeValue<int32_t>(stream, int32_t(m_compressed.size()));
        streamio::WriteExact(stream, m_compressed.data(), uint32_t(m_compressed.size()));
        DropCompressedBlock();
        CPersistLittleEndian<_bstr_t>::Write(stream, m_description);
        writeValue<T>(stream, m_lumLow);
        writeValue<T>(stream, m_lumHigh);
        writeValue<int32_t>(stream, m_bandToProcess);
        writeValue<int32_t>(stream, m_numberOfBins);
        writeValue<T>(stream, m_displayLow);
        writeValue<T>(stream, m_displayHigh);
        writeValue<int32_t>(stream, m_bandToDisplay);
        streamio::WriteExact(stream, m_colorTable, sizeof m_colorTable);
        writeValue<uint32_t>(stream, this->m_background);
        for (double v : this->m_view)
            writeValue<double>(stream, v);
        writeEntries(stream, m_text);
        writeEntries(stream, m_zbIn);
        CPropertyBag::Save(stream);
        return S_OK;
    } catch (...) {
        DropCompressedBlock();
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PersistStreamInitLoad(IStream *stream)
{
    try {
        if (readValue<int32_t>(stream) != kTag)
            return E_FAIL;
        const double v = readValue<double>(stream);
        if (!(v >= 1.0 && v <= 1.3))
            return E_FAIL;
        TCoordinateMap coords;
        CPersistLittleEndian<TCoordinateMap>::Read(stream, coords);
        const int32_t bands = readValue<int32_t>(stream);
        const int32_t width = readValue<int32_t>(stream);
        const int32_t height = readValue<int32_t>(stream);
        const int32_t bpp = readValue<int32_t>(stream);
        const int32_t stride = readValue<int32_t>(stream);
        const int32_t bytes = readValue<int32_t>(stream);
        const int32_t entries = readValue<int32_t>(stream);
        // The stored layout must be the one the geometry gives; the offset table is rebuilt
        // from the geometry rather than taken from the stream.
        const bool empty = bands == 0 && width == 0 && height == 0;
        if (empty) {
            if (bytes != 0 || entries != 0 || stride != 0)
                return E_FAIL;
        } else {
            if (bands < 1 || width < 1 || height < 1 || bpp != int32_t(sizeof(T)))
                return E_FAIL;
            const int64_t alignedRow = (int64_t(width) * bpp + 3) / 4 * 4;
            if (alignedRow > 0x7FFFFFFF)
                return E_FAIL;
            const int64_t plane = alignedRow * height; // both factors below 2^31
            if (plane > 0x7FFFFFFF)
                return E_FAIL;
            const int64_t total = plane * bands;
            if (stride != alignedRow || total != bytes || total > 0x7FFFFFFF
                || int64_t(entries) != int64_t(std::max(width, height)) + 2 * kVpaBorder)
                return E_FAIL;
        }
        skipBytes(stream, uint64_t(entries) * 8);
        const int32_t packedSize = readValue<int32_t>(stream);
        // deflate shrinks data at most about 1032 to 1: a pixel block that claims more cannot be
        // genuine, and is refused before the pixels are allocated.
        if (packedSize < 0 || double(bytes) > double(packedSize) * 1100.0 + 4096.0)
            return E_FAIL;
        std::vector<unsigned char> packed;
        uint32_t remaining = uint32_t(packedSize);
        while (remaining > 0) {
            const uint32_t part = std::min<uint32_t>(remaining, 1u << 20);
            const size_t at = packed.size();
            packed.resize(at + part);
            streamio::ReadExact(stream, packed.data() + at, part);
            remaining -= part;
        }
        std::vector<unsigned char> pixels(size_t(bytes) + 1);
        uLongf produced = uLongf(pixels.size());
        const int z = uncompress(pixels.data(), &produced, packed.data(), uLong(packed.size()));
        if (z != Z_OK || produced != uLongf(bytes))
            return E_FAIL;
        pixels.resize(size_t(bytes));
        if (!CEndian::IsLittleEndian() && sizeof(T) > 1)
            for (size_t i = 0; i + sizeof(T) <= pixels.size(); i += sizeof(T))
                std::reverse(pixels.begin() + long(i), pixels.begin() + long(i + sizeof(T)));
        m_coords = coords;
        m_bands = bands;
        this->m_width = width;
        this->m_height = height;
        m_bpp = empty ? 0 : bpp;
        m_stride = stride;
        m_byteCount = bytes;
        m_storage.swap(pixels);
        m_data = empty ? nullptr : m_storage.data();
        if (empty)
            m_entries.clear();
        else
            FillEntries();
        DropCompressedBlock();
        m_openArea = m_closeArea = -1;
        m_region = nullptr;
        m_displayDirty = true;

        _bstr_t description;
        CPersistLittleEndian<_bstr_t>::Read(stream, description);
        m_description = description;
        m_lumLow = readValue<T>(stream);
        m_lumHigh = readValue<T>(stream);
        const int32_t bandToProcess = readValue<int32_t>(stream);
        const int32_t bins = readValue<int32_t>(stream);
        if (bandToProcess < -1 || bandToProcess >= std::max(bands, 0) || (bandToProcess >= 0 && empty))
            return E_FAIL;
        if ((std::is_same<T, unsigned char>::value ? bins != 256 : bins <= 1) || bins > (1 << 24))
            return E_FAIL;
        m_bandToProcess = bandToProcess;
        m_table.resize(size_t(bins));
        m_numberOfBins = bins;
        m_displayLow = readValue<T>(stream);
        m_displayHigh = readValue<T>(stream);
        const int32_t bandToDisplay = readValue<int32_t>(stream);
        if (bandToDisplay < -1 || bandToDisplay >= std::max(bands, 0) || (bandToDisplay >= 0 && empty))
            return E_FAIL;
        m_bandToDisplay = bandToDisplay;
        streamio::ReadExact(stream, m_colorTable, sizeof m_colorTable);
        this->m_background = readValue<uint32_t>(stream);
        if (v >= 1.1) {
            for (double &value : this->m_view)
                value = readValue<double>(stream);
        } else {
            tagRECT dropped;
            CPersistLittleEndian<tagRECT>::Read(stream, dropped);
        }
        if (!readEntries(stream, &m_text))
            return E_FAIL;
        if (v >= 1.2 && !readEntries(stream, &m_zbIn))
            return E_FAIL;
        if (v >= 1.3)
            CPropertyBag::Load(stream);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// The members defined above, for each pixel type (the class itself is instantiated once, in
// imagebase.cpp).
#define FX_STREAM_MEMBERS(T, A, B)                                                                 \
    template uint32_t CImageBase<T, A, B>::PixelChecksum() const;                                  \
    template int32_t CImageBase<T, A, B>::CompressLittleEndian();                                  \
    template int32_t CImageBase<T, A, B>::GetSizeMax(_ULARGE_INTEGER *size);                       \
    template int32_t CImageBase<T, A, B>::PersistStreamInitSave(IStream *stream);                  \
    template int32_t CImageBase<T, A, B>::PersistStreamInitLoad(IStream *stream);
FX_IMAGE_FOR_EACH_TYPE(FX_STREAM_MEMBERS)
#undef FX_STREAM_MEMBERS
