// Pixel records of the connected filters and their sort: greater value first, equal values by
// ascending location.
#pragma once

#include "runtime/vectorfast.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
struct CPixel
{
    int32_t location;
    T value;
    bool operator<(const CPixel &other) const
    {
        if (value != other.value)
            return value > other.value;
        return location < other.location;
    }
};

template <class T>
void SortVS(CVectorFast<CPixel<T>, 1024> &pixels)
{
    if (pixels.size() > 1)
        std::sort(pixels.begin(), pixels.end());
}

// The 8-bit form: the locations are distributed into 256 buckets by value, each bucket is sorted
// by location only when the input was not in ascending location order, and the buckets are
// written back from the end of the vector, value 0 last.
template <>
inline void SortVS<unsigned char>(CVectorFast<CPixel<unsigned char>, 1024> &pixels)
{
    const int32_t n = pixels.size();
    if (n < 2)
        return;
    bool ascending = true;
    std::vector<std::vector<int32_t>> buckets(256);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0 && pixels[i].location < pixels[i - 1].location)
            ascending = false;
        buckets[pixels[i].value].push_back(pixels[i].location);
    }
    int32_t at = n;
    for (int v = 0; v < 256; ++v) {
        std::vector<int32_t> &bucket = buckets[size_t(v)];
        if (!ascending)
            std::sort(bucket.begin(), bucket.end());
        at -= int32_t(bucket.size());
        for (size_t k = 0; k < bucket.size(); ++k)
            pixels[at + int32_t(k)] = CPixel<unsigned char>{bucket[k], (unsigned char)v};
    }
}
