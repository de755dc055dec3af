#include "image/chunk.h"

#include "image/imagemath.h"
#include "runtime/status.h"
#include "image/imagereport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

int channelsOf(ColorModeType mode)
{
    switch (mode) {
    case ColorModeGrey: return 1;
    case ColorModeTruecolor: return 3;
    case ColorModeIndexed: return 3;
    case ColorModeGreyAlpha: return 2;
    case ColorModeTruecolorAlpha: return 4;
    }
    return 1;
}

// Length of the keyword at the start of data: 1 to 79 bytes ended by a zero byte, else -1.
int keywordLength(const std::vector<unsigned char> &data)
{
    const size_t limit = std::min<size_t>(data.size(), 80);
    for (size_t i = 0; i < limit; ++i)
        if (data[i] == 0)
            return i >= 1 ? int(i) : -1;
    return -1;
}

} // namespace

CPngFileSignature::CPngFileSignature()
{
    std::memcpy(m_bytes, kSignature, 8);
}

int32_t CPngFileSignature::IsValid() const
{
    return std::memcmp(m_bytes, kSignature, 8) == 0 ? 0 : 1;
}

int32_t CPngFileSignature::IsPng(const char *bytes)
{
    return std::memcmp(bytes, kSignature, 4) == 0 ? 1 : 0;
}

CChunk::CChunk()
{
    std::memset(m_type, 0, sizeof m_type);
}

void CChunk::Fail(const char *text) const
{
    ReportImageError(text);
    ThrowImageStatus(E_FAIL);
}

void CChunk::Set(const char type[4], const unsigned char *data, size_t size)
{
    std::memcpy(m_type, type, 4);
    m_data.assign(data, data + size);
}

int32_t CChunk::Is(const char *type) const
{
    return std::memcmp(m_type, type, 4) == 0 ? 0 : 1;
}

int32_t CChunk::get_CRC(uint32_t *crc) const
{
    *crc = pngcore::ChunkCrc(m_type, m_data.data(), m_data.size());
    return 0;
}

int32_t CChunk::IsValid() const
{
    uint32_t crc;
    get_CRC(&crc);
    return crc == m_crc ? 0 : 1;
}

int32_t CChunk::IsCritical() const
{
    return (m_type[0] & 0x20) ? 1 : 0;
}

uint16_t CChunk::Dereference(const uint16_t *at)
{
    const unsigned char *b = reinterpret_cast<const unsigned char *>(at);
    return uint16_t((b[0] << 8) | b[1]);
}

uint32_t CChunk::Dereference(const uint32_t *at)
{
    const unsigned char *b = reinterpret_cast<const unsigned char *>(at);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void CChunk::Assign(uint16_t *at, uint16_t value)
{
    unsigned char *b = reinterpret_cast<unsigned char *>(at);
    b[0] = uint8_t(value >> 8);
    b[1] = uint8_t(value);
}

void CChunk::Assign(uint32_t *at, uint32_t value)
{
    unsigned char *b = reinterpret_cast<unsigned char *>(at);
    b[0] = uint8_t(value >> 24);
    b[1] = uint8_t(value >> 16);
    b[2] = uint8_t(value >> 8);
    b[3] = uint8_t(value);
}

int32_t CChunk::PutIHDR(uint32_t width, uint32_t height, uint8_t bitDepth, ColorModeType mode, uint8_t compression,
                        uint8_t filter, InterlaceMethodType interlace)
{
    unsigned char d[13];
    Assign(reinterpret_cast<uint32_t *>(d), width);
    Assign(reinterpret_cast<uint32_t *>(d + 4), height);
    d[8] = bitDepth;
    d[9] = uint8_t(mode);
    d[10] = compression;
    d[11] = filter;
    d[12] = uint8_t(interlace);
    Set("IHDR", d, sizeof d);
    return 0;
}

int32_t CChunk::GetIHDR(uint32_t *width, uint32_t *height, uint8_t *bitDepth, uint8_t *mode, uint8_t *compression,
                        uint8_t *filter, uint8_t *interlace) const
{
    if (m_data.size() != 13)
        return E_FAIL;
    const unsigned char *d = m_data.data();
    *width = Dereference(reinterpret_cast<const uint32_t *>(d));
    *height = Dereference(reinterpret_cast<const uint32_t *>(d + 4));
    *bitDepth = d[8];
    *mode = d[9];
    *compression = d[10];
    *filter = d[11];
    *interlace = d[12];
    return 0;
}

int32_t CChunk::PutPLTE(const tagRGBQUAD *table)
{
    unsigned char d[768];
    for (int i = 0; i < 256; ++i) {
        d[3 * i] = table[i].rgbRed;
        d[3 * i + 1] = table[i].rgbGreen;
        d[3 * i + 2] = table[i].rgbBlue;
    }
    Set("PLTE", d, sizeof d);
    return 0;
}

int32_t CChunk::PutctAb(const tagRGBQUAD *table)
{
    PutPLTE(table);
    std::memcpy(m_type, "ctAb", 4);
    return 0;
}

int32_t CChunk::GetPLTE(tagRGBQUAD *table) const
{
    if (m_data.size() / 3 != 256)
        return 1;
    for (int i = 0; i < 256; ++i) {
        table[i].rgbRed = m_data[3 * i];
        table[i].rgbGreen = m_data[3 * i + 1];
        table[i].rgbBlue = m_data[3 * i + 2];
    }
    return 0;
}

int32_t CChunk::PutIEND()
{
    Set("IEND", nullptr, 0);
    return 0;
}

int32_t CChunk::PuttEXt(const char *keyword, const char *text)
{
    try {
        const size_t k = keyword ? std::strlen(keyword) : 0;
        if (!keyword || k < 1 || k > 79)
            Fail("CChunk::PuttEXt:: invalid keyword length.");
        std::memcpy(m_type, "tEXt", 4);
        m_data.assign(keyword, keyword + k);
        m_data.push_back(0);
        if (text)
            m_data.insert(m_data.end(), text, text + std::strlen(text));
        return 0;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::GettEXt(const char **keyword, const char **text)
{
    const int k = keywordLength(m_data);
    if (k < 0)
        return E_FAIL;
    *keyword = reinterpret_cast<const char *>(m_data.data());
    m_text.assign(m_data.begin() + k + 1, m_data.end());
    m_text.push_back(0);
    *text = m_text.data();
    return 0;
}

int32_t CChunk::PutzbInBytes(const char *keyword, const unsigned char *bytes, size_t size)
{
    try {
        const size_t k = keyword ? std::strlen(keyword) : 0;
        if (!keyword || k < 1 || k > 79)
            Fail("CChunk::PutzbIn:: invalid keyword length.");
        std::memcpy(m_type, "zbIn", 4);
        m_data.assign(keyword, keyword + k);
        m_data.push_back(0);
        if (size)
            m_data.insert(m_data.end(), bytes, bytes + size);
        return 0;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::GetzbIn(const char **keyword, const unsigned char **data, uint32_t *length)
{
    const int k = keywordLength(m_data);
    if (k < 0)
        return E_FAIL;
    *keyword = reinterpret_cast<const char *>(m_data.data());
    *data = m_data.data() + k + 1;
    *length = uint32_t(m_data.size() - size_t(k) - 1);
    return 0;
}

int32_t CChunk::GetbKGD(int bitDepth, const tagRGBQUAD *table, uint32_t *colour) const
{
    if (bitDepth != 8)
        return 1;
    const unsigned char *d = m_data.data();
    if (m_data.size() == 1) {
        const tagRGBQUAD &e = table[d[0]];
        *colour = e.rgbRed + e.rgbGreen * 256u + e.rgbBlue * 65536u;
    } else if (m_data.size() == 2) {
        const uint32_t g = Dereference(reinterpret_cast<const uint16_t *>(d)) & 0xFF;
        *colour = g * 65793u;
    } else if (m_data.size() == 6) {
        const uint32_t r = Dereference(reinterpret_cast<const uint16_t *>(d)) & 0xFF;
        const uint32_t g = Dereference(reinterpret_cast<const uint16_t *>(d + 2)) & 0xFF;
        const uint32_t b = Dereference(reinterpret_cast<const uint16_t *>(d + 4)) & 0xFF;
        *colour = r | (g << 8) | (b << 16);
    }
    return 0;
}

int32_t CChunk::PutbkGd(uint32_t colour)
{
    const unsigned char d[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    Set("bkGd", d, 4);
    return 0;
}

int32_t CChunk::GetbkGd(uint32_t *colour) const
{
    if (m_data.size() < 4)
        return E_FAIL;
    const unsigned char *d = m_data.data();
    *colour = uint32_t(d[0]) | (uint32_t(d[1]) << 8) | (uint32_t(d[2]) << 16) | (uint32_t(d[3]) << 24);
    return 0;
}

int32_t CChunk::PutRange(const char *type, double low, double high)
{
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%g %g", low, high);
    Set(type, reinterpret_cast<const unsigned char *>(text), size_t(std::max(n, 0)));
    return 0;
}

int32_t CChunk::GetRange(double *low, double *high)
{
    *low = 0.0;
    *high = 0.0;
    m_text.assign(m_data.begin(), m_data.end());
    m_text.push_back(0);
    std::sscanf(m_text.data(), "%lf %lf", low, high);
    return 0;
}

int32_t CChunk::PutsBIT(ColorModeType mode, uint8_t bits)
{
    unsigned char d[4] = {bits, bits, bits, bits};
    Set("sBIT", d, size_t(channelsOf(mode)));
    return 0;
}

int32_t CChunk::GetsBIT(uint8_t *bits) const
{
    if (m_data.empty())
        return 1;
    *bits = m_data[0];
    for (unsigned char b : m_data)
        if (b != m_data[0])
            return 1;
    return 0;
}

int32_t CChunk::PutsCAL(double micronsPerPixel)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%g", micronsPerPixel * 0.000001);
    std::vector<unsigned char> d;
    d.push_back(1);
    d.insert(d.end(), text, text + n);
    d.push_back(0);
    d.insert(d.end(), text, text + n);
    Set("sCAL", d.data(), d.size());
    return 0;
}

int32_t CChunk::PutsCAL(const char *text)
{
    double v = 0.0;
    if (!text || std::sscanf(text, "%lf", &v) != 1 || !(v > 0))
        return 1;
    return PutsCAL(v);
}

int32_t CChunk::GetsCAL(uint8_t *unit, double *width, double *height)
{
    *unit = 0;
    *width = 0.0;
    *height = 0.0;
    if (m_data.empty())
        return 1;
    *unit = m_data[0];
    m_text.assign(m_data.begin() + 1, m_data.end());
    m_text.push_back(0);
    const size_t firstEnd = std::strlen(m_text.data());
    const bool w = std::sscanf(m_text.data(), "%lf", width) == 1;
    bool h = false;
    if (firstEnd + 1 < m_text.size())
        h = std::sscanf(m_text.data() + firstEnd + 1, "%lf", height) == 1;
    return (*unit != 0 && w && h && *width > 0 && *height > 0) ? 0 : 1;
}

int32_t CChunk::StartIDATAccumulate()
{
    m_idat.clear();
    return 0;
}

int32_t CChunk::AccumulateIDAT()
{
    try {
        if (m_idat.size() + m_data.size() > size_t(kMaxLength))
            return E_FAIL;
        m_idat.insert(m_idat.end(), m_data.begin(), m_data.end());
        return 0;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CChunk::InverseFilter(int32_t rowBytes, int32_t rows, int32_t bytesPerPixel, unsigned char *data)
{
    pngcore::InverseFilter(rowBytes, rows, bytesPerPixel, data);
    return 0;
}
