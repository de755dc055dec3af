#include "image/pngcore.h"

#include <cmath>
#include <cstdlib>
#include <zlib.h>

namespace pngcore {

const SPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint32_t ChunkCrc(const char type[4], const unsigned char *data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(type), 4);
    while (size > 0) {
        const uInt part = size > 0x40000000u ? 0x40000000u : uInt(size);
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return uint32_t(crc);
}

void InverseFilter(int32_t rowBytes, int32_t rows, int32_t bpp, unsigned char *data)
{
    if (rowBytes <= 0)
        return;
    const unsigned char *previous = nullptr;
    for (int32_t r = 0; r < rows; ++r) {
        unsigned char *row = data + int64_t(r) * rowBytes;
        const int filter = row[0];
        unsigned char *cur = row + 1;
        const unsigned char *prev = previous ? previous + 1 : nullptr;
        const int32_t n = rowBytes - 1;
        switch (filter) {
        case 1:
            for (int32_t i = bpp; i < n; ++i)
                cur[i] = uint8_t(cur[i] + cur[i - bpp]);
            break;
        case 2:
            if (prev)
                for (int32_t i = 0; i < n; ++i)
                    cur[i] = uint8_t(cur[i] + prev[i]);
            break;
        case 3:
            for (int32_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? cur[i - bpp] : 0;
                const int b = prev ? prev[i] : 0;
                cur[i] = uint8_t(cur[i] + ((a + b) >> 1));
            }
            break;
        case 4:
            for (int32_t i = 0; i < n; ++i) {
                const int a = i >= bpp ? cur[i - bpp] : 0;
                const int b = prev ? prev[i] : 0;
                const int c = (prev && i >= bpp) ? prev[i - bpp] : 0;
                const int pa = std::abs(b - c);
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                cur[i] = uint8_t(cur[i] + pred);
            }
            break;
        default:
            // None, and unknown filter types: the row is taken as stored.
            break;
        }
        previous = row;
    }
}

int64_t PassColumns(int64_t width, int pass)
{
    const SPass &p = kAdam7[pass];
    if (width <= p.firstColumn)
        return 0;
    return (width - p.firstColumn + p.columnStep - 1) / p.columnStep;
}

int64_t PassRows(int64_t height, int pass)
{
    const SPass &p = kAdam7[pass];
    if (height <= p.firstRow)
        return 0;
    return (height - p.firstRow + p.rowStep - 1) / p.rowStep;
}

int64_t ExpectedImageDataSize(int interlace, int64_t width, int64_t height, int64_t samples, int64_t bytesPerSample)
{
    if (width < 0 || height < 0 || samples < 0 || bytesPerSample < 0)
        return -1;
    if (width > kMaxImageDataBytes || height > kMaxImageDataBytes)
        return -1;
    const int64_t pixelBytes = samples * bytesPerSample;
    int64_t total = 0;
    if (interlace == 0) {
        const int64_t row = 1 + pixelBytes * width;
        if (row > kMaxImageDataBytes || (height > 0 && row > kMaxImageDataBytes / height))
            return -1;
        total = row * height;
    } else if (interlace == 1) {
        for (int pass = 0; pass < 7; ++pass) {
            const int64_t cols = PassColumns(width, pass);
            const int64_t rows = PassRows(height, pass);
            if (cols == 0 || rows == 0)
                continue;
            const int64_t row = 1 + pixelBytes * cols;
            if (row > kMaxImageDataBytes || row > kMaxImageDataBytes / rows)
                return -1;
            total += row * rows;
            if (total > kMaxImageDataBytes)
                return -1;
        }
    } else {
        return -1;
    }
    return total > kMaxImageDataBytes ? -1 : total;
}

DecodeResult DecodeImageData(const std::vector<unsigned char> &compressed, int interlace, int32_t width, int32_t height,
                             int32_t samples, int32_t bytesPerSample, const RowSink &sink)
{
    const int64_t expected = ExpectedImageDataSize(interlace, width, height, samples, bytesPerSample);
    if (expected < 0)
        return DecodeResult::Size;
    std::vector<unsigned char> raw(size_t(expected) + 1);
    uLongf produced = uLongf(raw.size());
    const int z = uncompress(raw.data(), &produced, compressed.data(), uLong(compressed.size()));
    // One byte of room beyond the expected size tells "exactly" from "more than expected".
    if (z != Z_OK && z != Z_BUF_ERROR)
        return DecodeResult::Inflate;
    if (z == Z_BUF_ERROR || int64_t(produced) != expected)
        return DecodeResult::Size;
    const int32_t bpp = samples * bytesPerSample;
    if (interlace == 0) {
        const int32_t rowBytes = 1 + bpp * width;
        InverseFilter(rowBytes, height, bpp, raw.data());
        for (int32_t y = 0; y < height; ++y)
            sink(y, 0, 1, width, raw.data() + int64_t(y) * rowBytes + 1);
        return DecodeResult::Ok;
    }
    int64_t offset = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const int32_t cols = int32_t(PassColumns(width, pass));
        const int32_t rows = int32_t(PassRows(height, pass));
        if (cols == 0 || rows == 0)
            continue;
        const int32_t rowBytes = 1 + bpp * cols;
        unsigned char *base = raw.data() + offset;
        InverseFilter(rowBytes, rows, bpp, base);
        const SPass &p = kAdam7[pass];
        for (int32_t r = 0; r < rows; ++r)
            sink(p.firstRow + r * p.rowStep, p.firstColumn, p.columnStep, cols, base + int64_t(r) * rowBytes + 1);
        offset += int64_t(rowBytes) * rows;
    }
    return DecodeResult::Ok;
}

bool Compress(const unsigned char *data, size_t size, std::vector<unsigned char> &out)
{
    const double bound = std::ceil(double(size) * 1.001) + 12;
    out.resize(size_t(bound));
    uLongf length = uLongf(out.size());
    static const unsigned char empty = 0;
    if (compress(out.data(), &length, size ? data : &empty, uLong(size)) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

} // namespace pngcore
