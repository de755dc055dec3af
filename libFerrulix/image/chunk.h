// One PNG chunk: type, data and CRC, with typed put and get operations for every chunk kind
// the image codec knows, and the gathering of the image data. One object serves a whole file.
#pragma once

#include "ferrulix_export.h"
#include "image/pngcore.h"
#include "runtime/records.h"
#include "runtime/stream.h"

#include <cstdint>
#include <string>
#include <vector>


enum ColorModeType { ColorModeGrey = 0, ColorModeTruecolor = 2, ColorModeIndexed = 3, ColorModeGreyAlpha = 4,
                     ColorModeTruecolorAlpha = 6 };
enum InterlaceMethodType { InterlaceNone = 0, InterlaceAdam7 = 1 };

// The 8-byte PNG signature.
class FERRULIX_EXPORT CPngFileSignature
{
public:
    CPngFileSignature();
    // 0 when the bytes are the signature, 1 otherwise.
    int32_t IsValid() const;
    // 1 when the first four bytes are 137 'P' 'N' 'G'.
    static int32_t IsPng(const char *bytes);
    // Reads 8 bytes: 0 when they are the signature, 1 when not, 0x80004005 on a short stream.
    int32_t Read(IStream *stream);
    int32_t Write(IStream *stream);
    unsigned char m_bytes[8];
};

class FERRULIX_EXPORT CChunk
{
public:
    CChunk();

    // Chunk lengths above this are refused before anything is allocated.
    static constexpr uint32_t kMaxLength = 0x7FFFFFFF;

    int32_t get_CRC(uint32_t *crc) const;
    // 0 when the stored CRC equals the computed one.
    int32_t IsValid() const;
    // 1 for an ancillary chunk (lower-case first letter), 0 for a critical one.
    int32_t IsCritical() const;
    int32_t IsIHDR() const { return Is("IHDR"); }
    int32_t IsPLTE() const { return Is("PLTE"); }
    int32_t IsIEND() const { return Is("IEND"); }
    int32_t IStEXt() const { return Is("tEXt"); }
    int32_t ISzbIn() const { return Is("zbIn"); }
    int32_t IsbKGD() const { return Is("bKGD"); }
    int32_t IsbkGd() const { return Is("bkGd"); }
    int32_t IsIDAT() const { return Is("IDAT"); }
    int32_t IslrAn() const { return Is("lrAn"); }
    int32_t IsdrAn() const { return Is("drAn"); }
    int32_t IssBIT() const { return Is("sBIT"); }
    int32_t IsgAMA() const { return Is("gAMA"); }
    int32_t IsoFFs() const { return Is("oFFs"); }
    int32_t IscHRM() const { return Is("cHRM"); }
    int32_t ISsCAL() const { return Is("sCAL"); }
    int32_t IsctAb() const { return Is("ctAb"); }

    static uint16_t Dereference(const uint16_t *at);
    static uint32_t Dereference(const uint32_t *at);
    static void Assign(uint16_t *at, uint16_t value);
    static void Assign(uint32_t *at, uint32_t value);

    int32_t PutIHDR(uint32_t width, uint32_t height, uint8_t bitDepth, ColorModeType mode, uint8_t compression,
                    uint8_t filter, InterlaceMethodType interlace);
    // Fails unless the data is exactly 13 bytes.
    int32_t GetIHDR(uint32_t *width, uint32_t *height, uint8_t *bitDepth, uint8_t *mode, uint8_t *compression,
                    uint8_t *filter, uint8_t *interlace) const;
    int32_t PutPLTE(const tagRGBQUAD *table);
    // Also reads the colour table chunk ctAb, which has the same layout.
    int32_t GetPLTE(tagRGBQUAD *table) const;
    // The private colour table chunk: the 256 colour-table entries as red, green, blue, as in
    // PLTE, for the colour types where the standard has no place for a palette.
    int32_t PutctAb(const tagRGBQUAD *table);
    int32_t PutIEND();
    int32_t PuttEXt(const char *keyword, const char *text);
    // Fails when the data has no keyword of 1 to 79 bytes ended by a zero byte.
    int32_t GettEXt(const char **keyword, const char **text);
    int32_t PutzbInBytes(const char *keyword, const unsigned char *bytes, size_t size);
    int32_t GetzbIn(const char **keyword, const unsigned char **data, uint32_t *length);
    int32_t GetbKGD(int bitDepth, const tagRGBQUAD *table, uint32_t *colour) const;
    int32_t PutbkGd(uint32_t colour);
    // Fails when the data is shorter than 4 bytes.
    int32_t GetbkGd(uint32_t *colour) const;
    int32_t PutlrAn(double low, double high) { return PutRange("lrAn", low, high); }
    int32_t PutdrAn(double low, double high) { return PutRange("drAn", low, high); }
    int32_t GetlrAn(double *low, double *high) { return GetRange(low, high); }
    int32_t GetdrAn(double *low, double *high) { return GetRange(low, high); }
    int32_t PutsBIT(ColorModeType mode, uint8_t bits);
    int32_t GetsBIT(uint8_t *bits) const;
    int32_t PutsCAL(double micronsPerPixel);
    int32_t PutsCAL(const char *text);
    int32_t GetsCAL(uint8_t *unit, double *width, double *height);
    int32_t StartIDATAccumulate();
    int32_t AccumulateIDAT();
    int32_t InverseFilter(int32_t rowBytes, int32_t rows, int32_t bytesPerPixel, unsigned char *data);

    // Stream framing: length, type, data and CRC, big-endian. Read returns 0, 1 for a CRC
    // mismatch, 0x80004005 for a stream failure, a short stream or a length above kMaxLength.
    int32_t Read(IStream *stream);
    int32_t Write(IStream *stream);
    int32_t PutzbIn(const char *keyword, IStream *data);
    int32_t PutzbIn(const class CzbIn &entry);
    int32_t GetzbIn(class CzbIn &entry);
    int32_t PuttEXt(const class CtEXt &entry);
    int32_t GettEXt(class CtEXt &entry);
    // Encodes the bound bands of the image (all when band is -1) as one IDAT chunk.
    int32_t PutIDAT(class IImageVPA *image, int32_t band, int32_t shift);
    // Decodes the gathered image data into the image, created beforehand with the header's size.
    int32_t GetIDAT(InterlaceMethodType interlace, int bitDepth, class IImageVPA *image, int32_t shift);

    // Sets type and data directly (used by the writers and the tests).
    void Set(const char type[4], const unsigned char *data, size_t size);
    const char *Type() const { return m_type; }
    std::vector<unsigned char> &Data() { return m_data; }
    const std::vector<unsigned char> &Data() const { return m_data; }
    std::vector<unsigned char> &Accumulated() { return m_idat; }
    uint32_t StoredCrc() const { return m_crc; }
    void SetStoredCrc(uint32_t crc) { m_crc = crc; }

protected:
    int32_t Is(const char *type) const;
    int32_t PutRange(const char *type, double low, double high);
    int32_t GetRange(double *low, double *high);
    // Reports through the error report with the null class id and raises 0x80004005.
    [[noreturn]] void Fail(const char *text) const;

    char m_type[4];
    std::vector<unsigned char> m_data;
    uint32_t m_crc = 0;
    std::vector<char> m_text;
    std::vector<unsigned char> m_idat;
};
