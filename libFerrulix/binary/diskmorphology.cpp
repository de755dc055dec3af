// Disk morphology through the chamfer distance transform of a 16-bit image, and hole filling
// by labelling the background.
#include "bitmap.h"

#include "guid.h"
#include "image.h"
#include "interfaceptr.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <vector>

namespace {

typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;

// The two-pass chamfer distance (steps 5, 7 and 11) of the 16-bit image's DistanceTransform,
// on a buffer with two rows and columns of 65535 around it (the outside is infinitely far):
// clear pixels 0, set pixels the distance to the nearest clear pixel, capped at 65535.
// Then the pixels whose distance lies in [ceil(low), floor(high)], as the image's Threshold
// gives them, in a new bitmap.
BitmapPtr DistanceBand(IBitmap *source, double low, double high)
{
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    if (w < 1 || h < 1)
        throw E_FAIL;
    const int32_t cap = 65535;
    const size_t stride = size_t(w) + 4;
    std::vector<int32_t> d(stride * (size_t(h) + 4), cap);
    int32_t *origin = d.data() + 2 * stride + 2;
    const std::ptrdiff_t s = std::ptrdiff_t(stride);
    auto least = [](int32_t a, int32_t b) { return a < b ? a : b; };
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *bits = source->GetRowPtrFast(y);
        int32_t *p = origin + std::ptrdiff_t(y) * s;
        for (int32_t x = 0; x < w; ++x, ++p) {
            if (!(bits[x >> 3] & (0x80 >> (x & 7)))) {
                *p = 0;
                continue;
            }
            int32_t v = least(p[-2 * s - 1], p[-2 * s + 1]) + 11;
            v = least(v, least(p[-s - 2], p[-s + 2]) + 11);
            v = least(v, least(p[-s - 1], p[-s + 1]) + 7);
            v = least(v, least(p[-s], p[-1]) + 5);
            *p = least(v, cap);
        }
    }
    for (int32_t y = h - 1; y >= 0; --y) {
        int32_t *p = origin + std::ptrdiff_t(y) * s + (w - 1);
        for (int32_t x = w - 1; x >= 0; --x, --p) {
            if (!*p)
                continue;
            int32_t v = least(p[1], p[s]) + 5;
            v = least(v, least(p[s - 1], p[s + 1]) + 7);
            v = least(v, least(p[s - 2], p[s + 2]) + 11);
            v = least(v, least(p[2 * s - 1], p[2 * s + 1]) + 11);
            *p = least(*p, least(v, cap));
        }
    }
    // whole values of the band; anything beyond the 16-bit range selects all or nothing
    const double lo = std::ceil(low), hi = std::floor(high);
    const int32_t from = lo <= 0 ? 0 : (lo > cap ? cap + 1 : int32_t(lo));
    const int32_t to = hi >= cap ? cap : (hi < 0 ? -1 : int32_t(hi));
    CComObject<CBITMAP> *b = CBITMAP::New();
    if (!b)
        throw E_FAIL;
    BitmapPtr result(static_cast<IBitmap *>(b));
    if (b->Create(w, h, 1) != S_OK)
        throw E_FAIL;
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *row = b->GetRowPtrFast(y);
        const int32_t *p = origin + std::ptrdiff_t(y) * s;
        for (int32_t x = 0; x < w; ++x)
            if (p[x] >= from && p[x] <= to)
                row[x >> 3] |= (unsigned char)(0x80 >> (x & 7));
        b->ResetRowRuns(y);
    }
    return result;
}

BitmapPtr Complement(IBitmap *source)
{
    CComObject<CBITMAP> *b = CBITMAP::New();
    if (!b)
        throw E_FAIL;
    BitmapPtr held(static_cast<IBitmap *>(b));
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    if (b->Create(w, h, 0) != S_OK || b->InvertEquals(source) != S_OK)
        throw E_FAIL;
    return held;
}

bool CheckDisk(IBitmap *source, double radius, const char *op)
{
    char text[128];
    if (!source) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: source bitmap is null.", op);
        Error(text, GUID_NULL, 0);
        return false;
    }
    if (!std::isfinite(radius)) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: radius must be a finite number.", op);
        Error(text, GUID_NULL, 0);
        return false;
    }
    return true;
}

} // namespace

int32_t CBITMAP::ErodeDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "ErodeDisk"))
            return E_FAIL;
        BitmapPtr e = DistanceBand(source, 5 * r, 65535);
        return CreateFromBitmap(e);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::DilateDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "DilateDisk"))
            return E_FAIL;
        BitmapPtr c = Complement(source);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        return CreateFromBitmap(d);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::OpenDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "OpenDisk"))
            return E_FAIL;
        BitmapPtr e = DistanceBand(source, 5 * r, 65535);
        BitmapPtr c = Complement(e);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        return CreateFromBitmap(d);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::CloseDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "CloseDisk"))
            return E_FAIL;
        BitmapPtr c = Complement(source);
        BitmapPtr d = DistanceBand(c, 0, 5 * r);
        BitmapPtr e = DistanceBand(d, 5 * r, 65535);
        return CreateFromBitmap(e);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::HoleFill()
{
    try {
        if (bmWidth < 1)
            return S_OK;
        CComObject<CBITMAP> *t = CBITMAP::New();
        if (!t)
            return E_FAIL;
        BitmapPtr held(static_cast<IBitmap *>(t));
        if (t->Create(bmWidth, bmHeight, 0) != S_OK || t->Invert(static_cast<IBitmap *>(this)) != S_OK)
            return E_FAIL;
        if (t->CreateFourConnected() != S_OK)
            return E_FAIL;
        int32_t n = 0;
        t->get_NumberOfBlobs(&n);
        int32_t keep = 0, largest = -1;
        for (int32_t i = 0; i < n; ++i) {
            SBinaryMeasurements m;
            t->get_BinaryMeasurements(i, &m);
            if (m.Touches && m.PixelCount > largest) {
                largest = m.PixelCount;
                keep = i;
            }
        }
        for (int32_t i = 0; i < n; ++i)
            if (i != keep)
                t->DrawInBitmap(i, static_cast<IBitmap *>(this), DrawSet);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
