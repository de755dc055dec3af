// PNG reading and writing of the typed image, its text and private data lists, and the BMP
// reader of the 8-bit image.
#include "image/imagebase_p.h"

#include "runtime/filestream.h"
#include "runtime/streamio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// ---- entry lists ---------------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_NumberOftEXt(int32_t *count)
{
    *count = int32_t(m_text.size());
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PushtEXt(const char *keyword, const char *text)
{
    try {
        m_text.emplace_back(keyword, text);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GettEXt(int32_t index, char **keyword, char **text)
{
    try {
        if (index < 0 || size_t(index) >= m_text.size())
            Raise("IPortableNetworkGraphic::GettEXt: chunk index is out of range.");
        *keyword = const_cast<char *>(m_text[size_t(index)].m_keyword.text());
        *text = const_cast<char *>(m_text[size_t(index)].m_text.text());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ResettEXt()
{
    m_text.clear();
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_NumberOfzbIn(int32_t *count)
{
    *count = int32_t(m_zbIn.size());
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PushzbIn(const char *keyword, IStream *data)
{
    try {
        m_zbIn.emplace_back(keyword, data);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetzbIn(int32_t index, char **keyword, IStream **data)
{
    try {
        *data = nullptr;
        if (index < 0 || size_t(index) >= m_zbIn.size())
            Raise("IPortableNetworkGraphic::GetzbIn: chunk index is out of range.");
        const char *k = nullptr;
        const int32_t status = m_zbIn[size_t(index)].GetzbIn(&k, data);
        *keyword = const_cast<char *>(k);
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ResetzbIn()
{
    m_zbIn.clear();
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PushtEXtVB(BSTR keyword, BSTR text)
{
    return PushtEXt(keyword ? keyword->c_str() : "", text ? text->c_str() : "");
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GettEXtVB(int32_t index, BSTR *keyword, BSTR *text)
{
    SysFreeString(*keyword);
    SysFreeString(*text);
    *keyword = *text = nullptr;
    char *k = nullptr, *t = nullptr;
    const int32_t status = GettEXt(index, &k, &t);
    if (status == S_OK) {
        *keyword = SysAllocString(k);
        *text = SysAllocString(t);
    }
    return status;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PushzbInVB(BSTR keyword, IStream *data)
{
    return PushzbIn(keyword ? keyword->c_str() : "", data);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetzbInVB(int32_t index, BSTR *keyword, IStream **data)
{
    SysFreeString(*keyword);
    *keyword = nullptr;
    char *k = nullptr;
    const int32_t status = GetzbIn(index, &k, data);
    if (status == S_OK)
        *keyword = SysAllocString(k);
    return status;
}

// ---- reading -------------------------------------------------------------------------------

namespace {

// Walks the chunks of a PNG stream after IHDR; calls f for each until IEND.
template <class F>
int32_t walkChunks(IStream *stream, const char *op, F f, bool zbInForm)
{
    CPngFileSignature signature;
    if (signature.Read(stream) != S_OK) {
        Error(zbInForm ? "IImageVPAEx::ReadtEXtFromPng: invalid magic number."
                       : (std::string("IImageVPAEx::") + op + ": invalid magic number.").c_str(),
              GUID_NULL, 0);
        return E_FAIL;
    }
    CChunk chunk;
    if (chunk.Read(stream) != S_OK) {
        Error((std::string("IImageVPAEx::") + op + ": problem reading IHDR.").c_str(), GUID_NULL, 0);
        return E_FAIL;
    }
    if (chunk.IsIHDR() != 0) {
        Error((std::string("IImageVPAEx::") + op + ": IHDR not found at beginning of file.").c_str(), GUID_NULL, 0);
        return E_FAIL;
    }
    for (;;) {
        if (chunk.Read(stream) != S_OK) {
            Error((std::string("IImageVPAEx::") + op + ": failed to read chunk.").c_str(), GUID_NULL, 0);
            return E_FAIL;
        }
        if (chunk.IsIEND() == 0)
            return S_OK;
        if (f(chunk) != S_OK) {
            Error((std::string("IImageVPAEx::") + op + ": failed to read chunk.").c_str(), GUID_NULL, 0);
            return E_FAIL;
        }
    }
}

} // namespace

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ReadtEXtFromPng(IStream *stream)
{
    try {
        return walkChunks(stream, "ReadtEXtFromPng", [&](CChunk &chunk) -> int32_t {
            if (chunk.IStEXt() != 0)
                return S_OK;
            CtEXt entry;
            if (chunk.GettEXt(entry) != S_OK)
                return E_FAIL;
            if (std::strcmp(entry.m_keyword.text(), "Description") == 0)
                put_Description(static_cast<BSTR>(entry.m_text));
            m_text.push_back(entry);
            return S_OK;
        }, false);
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ReadzbInFromPng(IStream *stream)
{
    try {
        return walkChunks(stream, "ReadzbInFromPng", [&](CChunk &chunk) -> int32_t {
            if (chunk.ISzbIn() != 0)
                return S_OK;
            CzbIn entry;
            if (chunk.GetzbIn(entry) != S_OK)
                return E_FAIL;
            m_zbIn.push_back(entry);
            return S_OK;
        }, true);
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ReadtEXtFromPng(BSTR path)
{
    try {
        ResettEXt();
        StreamPtr stream(static_cast<IStream *>(CFileStream::CreateInputStream(path ? path->c_str() : "")));
        if (!stream)
            return E_FAIL;
        return ReadtEXtFromPng(static_cast<IStream *>(stream));
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ReadzbInFromPng(BSTR path)
{
    try {
        ResetzbIn();
        StreamPtr stream(static_cast<IStream *>(CFileStream::CreateInputStream(path ? path->c_str() : "")));
        if (!stream)
            return E_FAIL;
        return ReadzbInFromPng(static_cast<IStream *>(stream));
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromPng(IStream *stream)
{
    try {
        m_openArea = m_closeArea = -1;
        ResettEXt();
        ResetzbIn();
        CPngFileSignature signature;
        if (signature.Read(stream) != S_OK)
            Raise("IImageVPAEx::CreateFromPng: invalid magic number.");
        CChunk chunk;
        if (chunk.Read(stream) != S_OK)
            Raise("IImageVPAEx::CreateFromPng: problem reading IHDR.");
        if (chunk.IsIHDR() != 0)
            Raise("IImageVPAEx::CreateFromPng: IHDR not found at beginning of file.");
        uint32_t width = 0, height = 0;
        uint8_t depth = 0, mode = 0, compression = 0, filter = 0, interlace = 0;
        if (chunk.GetIHDR(&width, &height, &depth, &mode, &compression, &filter, &interlace) != S_OK)
            Raise("IImageVPAEx::CreateFromPng: problem reading IHDR.");
        if (width == 0 || height == 0)
            Raise("IImageVPAEx::CreateFromPng: empty image.");
        if (depth != 8 && depth != 16)
            Raise("IImageVPAEx::CreateFromPng: unsupported bit depth.");
        if (compression != 0)
            Raise("IImageVPAEx::CreateFromPng: unknown compression method.");
        if (filter != 0)
            Raise("IImageVPAEx::CreateFromPng: unknown filter method.");
        int32_t bands = 0;
        switch (mode) {
        case 0: bands = 1; break;
        case 2: bands = 3; break;
        case 3: bands = 1; break;
        case 4: bands = 2; break;
        case 6: bands = 4; break;
        default: Raise("IImageVPAEx::CreateFromPng: unknown color mode.");
        }
        if (interlace != 0 && interlace != 1)
            Raise("IImageVPAEx::CreateFromPng: unknown interlace method.");
        if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
            Raise("IImageVPAEx::CreateFromPng: the image is too large.");
        if (Create(int32_t(width), int32_t(height), bands, depth, 1) != S_OK)
            return E_FAIL;
        int32_t shift = 0;
        chunk.StartIDATAccumulate();
        for (;;) {
            if (chunk.Read(stream) != S_OK)
                Raise("IImageVPAEx::CreateFromPng: failed to read chunk.");
            if (chunk.IsIEND() == 0)
                break;
            int32_t status = S_OK;
            if (chunk.IsPLTE() == 0 || chunk.IsctAb() == 0) {
                // Grey files of older versions carry the colour table as PLTE, newer ones as ctAb.
                chunk.GetPLTE(m_colorTable);
            } else if (chunk.IsbKGD() == 0) {
                uint32_t colour = this->m_background;
                chunk.GetbKGD(depth, m_colorTable, &colour);
                this->m_background = colour;
            } else if (chunk.IsbkGd() == 0) {
                uint32_t colour = 0;
                status = chunk.GetbkGd(&colour);
                if (status == S_OK)
                    this->m_background = colour;
            } else if (chunk.IslrAn() == 0) {
                double low, high;
                chunk.GetlrAn(&low, &high);
                PutLuminanceRange(low, high);
            } else if (chunk.IsdrAn() == 0) {
                double low, high;
                chunk.GetdrAn(&low, &high);
                PutDisplayRange(low, high);
            } else if (chunk.IssBIT() == 0) {
                uint8_t bits = 0;
                if (depth == 16 && chunk.GetsBIT(&bits) == S_OK && bits >= 1 && bits <= 16)
                    shift = 16 - bits;
            } else if (chunk.IsIDAT() == 0) {
                status = chunk.AccumulateIDAT();
            } else if (chunk.IStEXt() == 0) {
                CtEXt entry;
                status = chunk.GettEXt(entry);
                if (status == S_OK) {
                    if (std::strcmp(entry.m_keyword.text(), "Description") == 0)
                        put_Description(static_cast<BSTR>(entry.m_text));
                    m_text.push_back(entry);
                }
            } else if (chunk.ISzbIn() == 0) {
                CzbIn entry;
                status = chunk.GetzbIn(entry);
                if (status == S_OK)
                    m_zbIn.push_back(entry);
            } else if (chunk.ISsCAL() == 0) {
                // read, not applied to the image
            } else if (chunk.IsCritical() == 0) {
                Error("IImageVPAEx::CreateFromPng: unknown critical chunk.", GUID_NULL, 0);
                break;
            }
            if (status != S_OK)
                Raise("IImageVPAEx::CreateFromPng: failed to read chunk.");
        }
        return chunk.GetIDAT(InterlaceMethodType(interlace), depth, static_cast<IImageVPAExPlus *>(this), shift);
    } catch (...) {
        return E_FAIL;
    }
}

// ---- writing -------------------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::SaveToPng(IStream *stream)
{
    try {
        if (m_bpp != 1 && m_bpp != 2)
            Raise("IPortableNetworkGraphic::SaveToPng: unsupported bit depth");
        const int depth = 8 * m_bpp;
        CChunk chunk;
        CPngFileSignature signature;
        if (signature.Write(stream) != S_OK)
            return E_FAIL;
        int32_t first, last;
        BandRange(m_bandToProcess, &first, &last);
        const int32_t n = last - first + 1;
        ColorModeType mode;
        switch (n) {
        // Palettes go up to 8 bits: a 16-bit band stays grey, its colour table in ctAb.
        case 1: mode = IsIdentityColorTable() == 0 || depth == 16 ? ColorModeGrey : ColorModeIndexed; break;
        case 2: mode = ColorModeGreyAlpha; break;
        case 3: mode = ColorModeTruecolor; break;
        case 4: mode = ColorModeTruecolorAlpha; break;
        default: Raise("IPortableNetworkGraphic::SaveToPng: unsupported color mode.");
        }
        auto write = [&]() {
            if (chunk.Write(stream) != S_OK)
                throw E_FAIL;
        };
        chunk.PutIHDR(uint32_t(this->m_width), uint32_t(this->m_height), uint8_t(depth), mode, 0, 0, InterlaceNone);
        write();
        for (const CtEXt &entry : m_text) {
            if (std::strcmp(entry.m_keyword.text(), "Microns Per Pixel") == 0) {
                if (chunk.PutsCAL(entry.m_text.text()) == S_OK)
                    write();
                break;
            }
        }
        int32_t shift = 0;
        if (depth == 16) {
            // Significant bits: enough for the luminance high and for every sample saved, so
            // that no sample is shifted out of the 16 bits.
            uint32_t top = uint32_t(SaturateU32(double(m_lumHigh)));
            for (int32_t b = first; b <= last; ++b) {
                T *band = BandData(b);
                for (int32_t y = 0; y < this->m_height; ++y)
                    for (int32_t x = 0; x < this->m_width; ++x)
                        top = std::max<uint32_t>(top, uint32_t(Pixel(band, x, y)));
            }
            int bits = 0;
            while (bits < 32 && (top >> bits) != 0)
                ++bits;
            if (bits >= 1 && bits <= 15) {
                chunk.PutsBIT(mode, uint8_t(bits));
                write();
                shift = 16 - bits;
            }
        }
        // The standard forbids PLTE in grey files; there the colour table travels in the private
        // chunk ctAb. Palette files need PLTE; truecolour files may carry one as a suggestion.
        if (mode == ColorModeGrey || mode == ColorModeGreyAlpha)
            chunk.PutctAb(m_colorTable);
        else
            chunk.PutPLTE(m_colorTable);
        write();
        if (chunk.PutIDAT(static_cast<IImageVPAExPlus *>(this), m_bandToProcess, shift) != S_OK)
            return E_FAIL;
        write();
        chunk.PutbkGd(this->m_background);
        write();
        if (depth == 16) {
            chunk.PutlrAn(double(m_lumLow), double(m_lumHigh));
            write();
            chunk.PutdrAn(double(m_displayLow), double(m_displayHigh));
            write();
        }
        chunk.PuttEXt("Software", "Ferrulix");
        write();
        if (m_description.length() > 0) {
            if (chunk.PuttEXt("Description", m_description.text()) != S_OK)
                return E_FAIL;
            write();
        }
        for (const CtEXt &entry : m_text) {
            if (chunk.PuttEXt(entry) != S_OK)
                return E_FAIL;
            write();
        }
        for (const CzbIn &entry : m_zbIn) {
            if (chunk.PutzbIn(entry) != S_OK)
                return E_FAIL;
            write();
        }
        chunk.PutIEND();
        write();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::SaveToPng(BSTR path)
{
    try {
        // Written under a temporary name and renamed into place, so that a failed save leaves
        // no partial file behind.
        const std::string target = path ? *path : std::string();
        const std::string temporary = target + ".part";
        int32_t status;
        {
            StreamPtr stream(static_cast<IStream *>(CFileStream::CreateOutputStream(temporary.c_str())));
            if (target.empty() || !stream)
                return Error("IPortableNetworkGraphic::SaveToPng: the output file could not be opened.",
                             IID_IPortableNetworkGraphic, E_ACCESSDENIED);
            status = SaveToPng(static_cast<IStream *>(stream));
        }
        if (status != S_OK || std::rename(temporary.c_str(), target.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return status != S_OK ? status : E_FAIL;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- BMP -----------------------------------------------------------------------------------

namespace {

uint32_t le32(const unsigned char *b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

} // namespace

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CreateFromBmp(IStream *stream)
{
    if (!std::is_same<T, unsigned char>::value)
        return E_NOTIMPL;
    try {
        unsigned char file[14];
        streamio::ReadExact(stream, file, 14);
        const uint32_t offset = le32(file + 10);
        unsigned char sizeBytes[4];
        streamio::ReadExact(stream, sizeBytes, 4);
        const uint32_t headerSize = le32(sizeBytes);
        // The 40-byte layout and the longer ones that extend it; the rest of a longer header
        // is read and not used.
        if (headerSize < 40 || headerSize > 1024)
            Raise("IImageVPAEx::CreateFromBmp: unsupported bitmap header.");
        std::vector<unsigned char> info(headerSize);
        std::memcpy(info.data(), sizeBytes, 4);
        streamio::ReadExact(stream, info.data() + 4, headerSize - 4);
        const int32_t width = int32_t(le32(&info[4]));
        const int32_t height = int32_t(le32(&info[8]));
        const uint16_t bitCount = uint16_t(info[14] | (info[15] << 8));
        const uint32_t compression = le32(&info[16]);
        const uint32_t coloursUsed = le32(&info[32]);
        bool plain = compression == 0;
        if (compression == 3 && bitCount == 32) {
            // Bit fields that place blue, green and red in the first three bytes of a pixel
            // describe the uncompressed layout.
            unsigned char masks[12];
            if (headerSize >= 52)
                std::memcpy(masks, &info[40], 12);
            else
                streamio::ReadExact(stream, masks, 12);
            plain = le32(masks) == 0x00FF0000u && le32(masks + 4) == 0x0000FF00u && le32(masks + 8) == 0x000000FFu;
        }
        if (!plain)
            Raise("IImageVPAEx::CreateFromBmp: compressed bitmaps are not currently supported.");
        if (bitCount != 8 && bitCount != 24 && bitCount != 32)
            Raise("IImageVPAEx::CreateFromBmp: only bitmaps with eight bits per pixel are currently supported.");
        if (coloursUsed > 256)
            Raise("IImageVPAEx::CreateFromBmp: the palette holds more than 256 colours.");
        if (width < 1 || height == 0 || height == std::numeric_limits<int32_t>::min())
            Raise("IImageVPAEx::CreateFromBmp: the bitmap has no pixels.");
        const int32_t bands = bitCount / 8;
        const int32_t rows = height < 0 ? -height : height;
        if (Create(width, rows, bands, 8, 0) != S_OK)
            return E_FAIL;
        // Colours used 0 means the full palette of 2^bits entries for up to 8 bits per pixel (none
        // above); only as many as fit between the header and the pixel data are read then.
        uint32_t paletteEntries = coloursUsed;
        if (coloursUsed == 0 && bitCount <= 8) {
            const uint64_t paletteStart = 14 + uint64_t(headerSize);
            const uint64_t room = offset > paletteStart ? (offset - paletteStart) / 4 : 0;
            paletteEntries = uint32_t(std::min<uint64_t>(room, uint64_t(1) << bitCount));
        }
        for (uint32_t i = 0; i < paletteEntries; ++i) {
            unsigned char entry[4];
            streamio::ReadExact(stream, entry, 4);
            m_colorTable[i] = tagRGBQUAD{entry[0], entry[1], entry[2], entry[3]};
        }
        streamio::SeekTo(stream, int64_t(offset), STREAM_SEEK_SET);
        if (bands == 1) {
            if (height > 0) {
                for (int32_t r = 0; r < rows; ++r)
                    streamio::ReadExact(stream, m_data + int64_t(rows - 1 - r) * m_stride, uint32_t(m_stride));
            } else {
                streamio::ReadExact(stream, m_data, uint32_t(m_byteCount));
            }
        } else {
            const int32_t rowBytes = AlignedRowBytes(width, bands);
            std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
            for (int32_t r = 0; r < rows; ++r) {
                streamio::ReadExact(stream, row.data(), uint32_t(rowBytes));
                const int32_t y = height > 0 ? rows - 1 - r : r;
                for (int32_t j = 0; j < bands; ++j) {
                    T *band = BandData(j);
                    for (int32_t x = 0; x < width; ++x)
                        Pixel(band, x, y) = T(row[size_t(x) * bands + size_t(bands - 1 - j)]);
                }
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// The members defined above, for each pixel type (the class itself is instantiated once, in
// imagebase.cpp).
#define FX_PNG_MEMBERS(T, A, B)                                                                    \
    template int32_t CImageBase<T, A, B>::get_NumberOftEXt(int32_t *count);                        \
    template int32_t CImageBase<T, A, B>::PushtEXt(const char *keyword, const char *text);         \
    template int32_t CImageBase<T, A, B>::GettEXt(int32_t index, char **keyword, char **text);     \
    template int32_t CImageBase<T, A, B>::ResettEXt();                                             \
    template int32_t CImageBase<T, A, B>::get_NumberOfzbIn(int32_t *count);                        \
    template int32_t CImageBase<T, A, B>::PushzbIn(const char *keyword, IStream *data);            \
    template int32_t CImageBase<T, A, B>::GetzbIn(int32_t index, char **keyword, IStream **data);  \
    template int32_t CImageBase<T, A, B>::ResetzbIn();                                             \
    template int32_t CImageBase<T, A, B>::PushtEXtVB(BSTR keyword, BSTR text);                     \
    template int32_t CImageBase<T, A, B>::GettEXtVB(int32_t index, BSTR *keyword, BSTR *text);     \
    template int32_t CImageBase<T, A, B>::PushzbInVB(BSTR keyword, IStream *data);                 \
    template int32_t CImageBase<T, A, B>::GetzbInVB(int32_t index, BSTR *keyword, IStream **data); \
    template int32_t CImageBase<T, A, B>::ReadtEXtFromPng(IStream *stream);                        \
    template int32_t CImageBase<T, A, B>::ReadzbInFromPng(IStream *stream);                        \
    template int32_t CImageBase<T, A, B>::ReadtEXtFromPng(BSTR path);                              \
    template int32_t CImageBase<T, A, B>::ReadzbInFromPng(BSTR path);                              \
    template int32_t CImageBase<T, A, B>::CreateFromPng(IStream *stream);                          \
    template int32_t CImageBase<T, A, B>::SaveToPng(IStream *stream);                              \
    template int32_t CImageBase<T, A, B>::SaveToPng(BSTR path);                                    \
    template int32_t CImageBase<T, A, B>::CreateFromBmp(IStream *stream);
FX_IMAGE_FOR_EACH_TYPE(FX_PNG_MEMBERS)
#undef FX_PNG_MEMBERS
