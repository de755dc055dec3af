// Byte-level helpers of the PNG codec: the chunk CRC, row reconstruction, the Adam7 pass
// layout and the inflating of the gathered image data into rows. The chunk class (CChunk)
// drives them.
#pragma once

#include "ferrulix_export.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pngcore {

// Largest inflated image data the decoder accepts (bytes).
constexpr int64_t kMaxImageDataBytes = 0x7FFFFFFF;

// Standard CRC-32 over the four type bytes followed by the data.
FERRULIX_EXPORT uint32_t ChunkCrc(const char type[4], const unsigned char *data, size_t size);

// Reconstructs `rows` filtered rows of rowBytes bytes each (filter byte first) in place.
FERRULIX_EXPORT void InverseFilter(int32_t rowBytes, int32_t rows, int32_t bytesPerPixel, unsigned char *data);

struct SPass
{
    int32_t firstColumn, firstRow, columnStep, rowStep;
};
FERRULIX_EXPORT extern const SPass kAdam7[7];

// Columns and rows of an Adam7 pass of an image (0 when the pass is empty).
FERRULIX_EXPORT int64_t PassColumns(int64_t width, int pass);
FERRULIX_EXPORT int64_t PassRows(int64_t height, int pass);

// Bytes the inflated image data must hold exactly; -1 for an unknown interlace method or a
// size beyond kMaxImageDataBytes.
FERRULIX_EXPORT int64_t ExpectedImageDataSize(int interlace, int64_t width, int64_t height, int64_t samplesPerPixel,
                                              int64_t bytesPerSample);

// Receives one reconstructed row: image row y, the image column of its first pixel, the column
// step between its pixels, the pixel count and the row's bytes (without the filter byte).
using RowSink = std::function<void(int32_t y, int32_t firstColumn, int32_t columnStep, int32_t count,
                                   const unsigned char *bytes)>;

enum class DecodeResult { Ok, Inflate, Size };

// Inflates the gathered image data, reconstructs the rows of every pass and hands them over.
// Fails when zlib refuses the data or when it does not inflate to exactly the expected size.
FERRULIX_EXPORT DecodeResult DecodeImageData(const std::vector<unsigned char> &compressed, int interlace,
                                             int32_t width, int32_t height, int32_t samplesPerPixel,
                                             int32_t bytesPerSample, const RowSink &sink);

// zlib compress at the default level into ceil(n * 1.001) + 12 bytes; false on a zlib error.
FERRULIX_EXPORT bool Compress(const unsigned char *data, size_t size, std::vector<unsigned char> &out);

} // namespace pngcore
