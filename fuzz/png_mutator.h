// A structure-aware mutator for PNG inputs: most mutations change chunk contents, chunk types or
// the inflated image data, and the file is then written again with correct lengths and CRCs and
// freshly deflated IDAT data, so that the fuzzer reaches the decoder behind the CRC check and
// inflate. A few mutations stay plain byte changes so the framing checks are still fuzzed.
#pragma once

#include "image/pngcore.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pngmutator {

// The fuzzer's own byte mutator: mutates data[0 .. size) in place within maxSize bytes and
// returns the new size.
using ByteMutator = std::function<size_t(uint8_t *data, size_t size, size_t maxSize)>;

struct Chunk
{
    std::string type; // four bytes
    std::vector<unsigned char> data;
};

const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Splits a PNG file into chunks, ignoring their CRCs; false when the framing does not hold.
inline bool Parse(const uint8_t *bytes, size_t size, std::vector<Chunk> &chunks)
{
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0)
        return false;
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t n = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (n > size - at - 12)
            return false;
        Chunk c;
        c.type.assign(reinterpret_cast<const char *>(bytes + at + 4), 4);
        c.data.assign(bytes + at + 8, bytes + at + 8 + n);
        chunks.push_back(std::move(c));
        at += 12 + size_t(n);
    }
    return !chunks.empty() && at == size;
}

inline std::vector<unsigned char> Serialize(const std::vector<Chunk> &chunks)
{
    std::vector<unsigned char> out(kSignature, kSignature + 8);
    for (const Chunk &c : chunks) {
        const uint32_t n = uint32_t(c.data.size());
        out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        const uint32_t crc = pngcore::ChunkCrc(c.type.data(), c.data.data(), c.data.size());
        out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    }
    return out;
}

// Inflates at most `limit` bytes; false when zlib refuses the data before the end.
inline bool Inflate(const std::vector<unsigned char> &in, size_t limit, std::vector<unsigned char> &out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    out.assign(limit, 0);
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(limit);
    const int status = inflate(&z, Z_FINISH);
    out.resize(limit - z.avail_out);
    inflateEnd(&z);
    return status == Z_STREAM_END || status == Z_BUF_ERROR || status == Z_OK;
}

// Chunk types worth trying: the ones the reader acts on and one unknown critical chunk.
const char *const kTypes[] = {"IHDR", "PLTE", "IDAT", "IEND", "tEXt", "zbIn", "bKGD", "bkGd", "lrAn",
                              "drAn", "sBIT", "sCAL", "ctAb", "gAMA", "XXXX"};

inline size_t Mutate(uint8_t *data, size_t size, size_t maxSize, unsigned seed, const ByteMutator &mutateBytes)
{
    std::mt19937 rng(seed);
    std::vector<Chunk> chunks;
    if (rng() % 8 == 0 || !Parse(data, size, chunks))
        return mutateBytes(data, size, maxSize);

    auto mutateVector = [&](std::vector<unsigned char> &v, size_t room) {
        const size_t used = v.size();
        v.resize(std::max<size_t>(used + room, 1));
        v.resize(mutateBytes(v.data(), used, v.size()));
    };

    const size_t pick = rng() % chunks.size();
    switch (rng() % 6) {
    case 0:
    case 1: {
        // The image data: inflate all IDAT chunks together, mutate the raw rows, deflate again
        // into one IDAT at the place of the first.
        std::vector<unsigned char> packed;
        size_t first = chunks.size();
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].type == "IDAT") {
                packed.insert(packed.end(), chunks[i].data.begin(), chunks[i].data.end());
                first = std::min(first, i);
            }
        std::vector<unsigned char> raw;
        if (first == chunks.size() || !Inflate(packed, size_t(1) << 20, raw))
            break;
        mutateVector(raw, 64);
        std::vector<unsigned char> deflated;
        if (!pngcore::Compress(raw.data(), raw.size(), deflated))
            break;
        std::vector<Chunk> rebuilt;
        for (size_t i = 0; i < chunks.size(); ++i) {
            if (i == first)
                rebuilt.push_back(Chunk{"IDAT", deflated});
            else if (chunks[i].type != "IDAT")
                rebuilt.push_back(chunks[i]);
        }
        chunks.swap(rebuilt);
        break;
    }
    case 2:
    case 3:
        // One chunk's data (IHDR included).
        mutateVector(chunks[pick].data, 16);
        break;
    case 4:
        // Another type for one chunk.
        chunks[pick].type = kTypes[rng() % (sizeof kTypes / sizeof kTypes[0])];
        break;
    default:
        // Copy a chunk to another place, or drop one.
        if (rng() % 2 && chunks.size() > 1) {
            chunks.erase(chunks.begin() + long(pick));
        } else {
            const Chunk copy = chunks[pick];
            chunks.insert(chunks.begin() + long(rng() % (chunks.size() + 1)), copy);
        }
        break;
    }
    const std::vector<unsigned char> out = Serialize(chunks);
    if (out.size() > maxSize)
        return mutateBytes(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

} // namespace pngmutator
