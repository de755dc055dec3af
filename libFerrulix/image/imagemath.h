// Numeric building blocks of the image core: table square roots, Euclidean lengths, base-2
// logarithm, row sizes, bit cursors of packed 1-bit rows and the union-find pixel sets of the
// pixel-count filters.
#pragma once

#include "ferrulix_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

constexpr double kPi = 3.141592653589793;

// Ascending, with values that are not numbers after all others: a strict weak order for sort.
inline bool NanLast(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// Raises a status; image operations catch it at their edge.
[[noreturn]] FERRULIX_EXPORT void ThrowImageStatus(int32_t status);

// Square root in single precision: a bit-shift first guess and two Newton steps.
inline double FastSqrt(double x)
{
    const float f = float(x);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits = (bits >> 1) + 0x1FBB67C0u;
    float y;
    std::memcpy(&y, &bits, sizeof y);
    y = (f / y + y) * 0.5f;
    y = (f / y + y) * 0.5f;
    return double(y);
}
inline double FastHypot(double a, double b)
{
    return FastSqrt(a * a + b * b);
}
FERRULIX_EXPORT uint16_t Sqrt(uint16_t v);
FERRULIX_EXPORT uint16_t Sqrt(uint32_t v);
FERRULIX_EXPORT uint16_t Hypot(int16_t a, int16_t b);
FERRULIX_EXPORT uint16_t Hypot(int32_t a, int32_t b);
FERRULIX_EXPORT uint32_t Hypot(float a, float b);
FERRULIX_EXPORT float Hypot(double a, double b);
FERRULIX_EXPORT double Log2(double x);
// 0 when x is two to a whole power k (which may be negative), 1 otherwise.
FERRULIX_EXPORT int32_t IsPowerOfTwo(double x, int32_t &k);
FERRULIX_EXPORT int RoundHalfUp(double x);
inline int32_t RoundToLong(double x) { return RoundHalfUp(x); }
// Bytes per pixel for a bit count: 1, 2, 4 or 8; more than 64 bits raises 0x80004005.
FERRULIX_EXPORT int BytesPerPixel(int bits);
FERRULIX_EXPORT int AlignedRowBytes(int a, int b);
inline int AlignedRowBytes(int a, int b, int) { return AlignedRowBytes(a, b); }
FERRULIX_EXPORT void NextBitPosition(unsigned char *&pointer, unsigned char &mask);
FERRULIX_EXPORT void PreviousBitPosition(unsigned char *&pointer, unsigned char &mask);

// Disjoint pixel sets over packed locations x | (y << 11), x below 2048.
class FERRULIX_EXPORT CPixelSets
{
public:
    CPixelSets();
    CPixelSets(int32_t width, int32_t height, int32_t area);
    ~CPixelSets();
    CPixelSets(const CPixelSets &) = delete;
    CPixelSets &operator=(const CPixelSets &) = delete;

    void Init(int32_t width, int32_t height, int32_t area);
    // As Init, with room for at least `entries` locations (an index space of the caller's own).
    void Init(int32_t width, int32_t height, int32_t area, int32_t entries);
    void ZeroDad();
    static int32_t XYToLocation(int32_t x, int32_t y) { return x | (y << 11); }
    static void LocationToXY(int32_t location, int32_t *x, int32_t *y)
    {
        *x = location & 0x7FF;
        *y = location >> 11;
    }
    void MakeSet(int32_t location) { m_dad[location] = -1; }
    int32_t FindRoot(int32_t location);
    void UnionSameHeight(int32_t location, int32_t root);
    void UnionDiffHeight(int32_t location, int32_t root);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t EntryCount() const { return m_entries; }
    int32_t Area() const { return m_area; }
    int32_t &Entry(int32_t location) { return m_dad[location]; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_entries = 0;
    int32_t *m_dad = nullptr;
    int32_t m_area = -1;
};

// What a pre-calculation of pixel sets was computed from, besides its area: the source's size
// and its pixel list (count and hash), so that a cache is never taken for another image's.
struct AreaCacheKey {
    int32_t width = -1;
    int32_t height = -1;
    size_t count = 0;
    uint64_t hash = 0;
    // made by the flood: every pixel's parent is a root holding its result in the source
    bool flat = false;
};

// Union-find over 1-based locations x + y * width + 1 for the attribute filters; A is the
// attribute kept per root.
template <class A, class T>
class CAttributePixelSets
{
public:
    CAttributePixelSets(int32_t width, int32_t height, double lambda)
        : m_width(width), m_height(height), m_lambda(lambda)
    {
        m_dad.resize(size_t(width) * size_t(height) + 1);
        ZeroDad();
    }
    int32_t XYToLocation(int32_t x, int32_t y) const { return x + y * m_width + 1; }
    void ZeroDad() { std::fill(m_dad.begin(), m_dad.end(), 0); }

    std::map<int32_t, A> m_attributes;
    int32_t m_width;
    int32_t m_height;
    std::vector<int32_t> m_dad;
    double m_lambda;
};
