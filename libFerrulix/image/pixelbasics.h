// Pixel basics of the image core, shared by the images, their accessors, the histograms, the
// filters and the geometry passes: the offset table's border and its edge-mirror rule, the
// traits of the four pixel types, and one view of a band with its mirrored lines.
#pragma once

#include "image/imageinterfaces.h"

#include <cstddef>
#include <cstdint>

// Entries of an offset table beyond each edge.
constexpr int32_t kVpaBorder = 200;

// The edge-mirror rule: index i of a line of n mirrored into 0 .. n - 1 without repeating the
// edge index (-1 reads 1, n reads n - 2); every index reads 0 in a line of length 0 or 1.
inline int32_t ReflectIndex(int32_t n, int32_t i)
{
    if (n < 2)
        return 0;
    if (uint32_t(i) < uint32_t(n))
        return i;
    const int64_t m = int64_t(n) - 1;
    int64_t j = (i < 0 ? -int64_t(i) : int64_t(i)) % (2 * m);
    if (j > m)
        j = 2 * m - j;
    return int32_t(j);
}

// Fills the kVpaBorder entries beyond both ends of one axis of an offset table (field x for the
// columns, y for the rows) from their mirror positions in 0 .. n - 1, which must be set.
inline void MirrorTableBorder(VPAEntry *origin, int32_t n, int32_t VPAEntry::*field)
{
    for (int32_t i = 1; i <= kVpaBorder; ++i) {
        origin[-i].*field = origin[ReflectIndex(n, -i)].*field;
        origin[n - 1 + i].*field = origin[ReflectIndex(n, n - 1 + i)].*field;
    }
}

// Per pixel type: the data type code, the default luminance range, the histogram bin count and
// the two wider working types of the filters.
template <class T>
struct PixelTraits;
template <>
struct PixelTraits<uint8_t>
{
    typedef int16_t W1;
    typedef int32_t W2;
    static constexpr int32_t kDataType = 8;
    static constexpr double kLow = 0, kHigh = 255;
    static constexpr int32_t kBins = 256;
};
template <>
struct PixelTraits<uint16_t>
{
    typedef int32_t W1;
    typedef float W2;
    static constexpr int32_t kDataType = 16;
    static constexpr double kLow = 0, kHigh = 65535;
    static constexpr int32_t kBins = 1024;
};
template <>
struct PixelTraits<uint32_t>
{
    typedef float W1;
    typedef double W2;
    static constexpr int32_t kDataType = 32;
    static constexpr double kLow = 0, kHigh = 4294967295.0;
    static constexpr int32_t kBins = 1024;
};
template <>
struct PixelTraits<float>
{
    typedef double W1;
    typedef double W2;
    static constexpr int32_t kDataType = 1056;
    static constexpr double kLow = -1024.0, kHigh = 1024.0;
    static constexpr int32_t kBins = 2048;
};

// A line of n elements step apart; any index addresses its whole-sample mirror position.
template <class T>
struct MirroredLine
{
    T *base = nullptr;
    ptrdiff_t step = 1;
    int32_t length = 0;

    MirroredLine() = default;
    MirroredLine(T *b, ptrdiff_t s, int32_t n) : base(b), step(s), length(n) {}
    T &operator[](int32_t i) const { return base[step * ReflectIndex(length, i)]; }
};

// One band of an image: pixel (x, y) lies at data[entries[x].x + entries[y].y], entries pointing
// at index 0 of an offset table that is valid from -kVpaBorder to max(width, height) +
// kVpaBorder - 1.
template <class T>
struct PixelPlane
{
    T *data = nullptr;
    const VPAEntry *entries = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // Binds band `band` of an image; false (and nothing usable) when it has no such band.
    bool Bind(IImageVPA *image, int32_t band)
    {
        int32_t bands = 0;
        void *p = nullptr;
        VPAEntry *table = nullptr;
        if (!image || image->Dimensions(&bands, &width, &height) != S_OK || band < 0 || band >= bands)
            return false;
        if (image->VPA(band, &p, &table) != S_OK || !p || !table)
            return false;
        data = static_cast<T *>(p);
        entries = table;
        return true;
    }

    T Get(int32_t x, int32_t y) const { return data[entries[x].x + entries[y].y]; }
    T &At(int32_t x, int32_t y) const { return data[entries[x].x + entries[y].y]; }
    T *Row(int32_t y) const { return data + entries[y].y; }
    // Edge-clamped read: the edge pixels repeat without limit.
    T GetE(int32_t x, int32_t y) const
    {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        return Get(x, y);
    }
    // Row y and column x as mirrored lines.
    MirroredLine<T> RowLine(int32_t y) const
    {
        return MirroredLine<T>(data + entries[y].y + entries[0].x, width > 1 ? entries[1].x - entries[0].x : 1, width);
    }
    MirroredLine<T> ColumnLine(int32_t x) const
    {
        return MirroredLine<T>(data + entries[x].x + entries[0].y, height > 1 ? entries[1].y - entries[0].y : 1,
                               height);
    }
};
