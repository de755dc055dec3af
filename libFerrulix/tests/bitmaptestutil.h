#ifndef BITMAPTESTUTIL_H
#define BITMAPTESTUTIL_H

#include "binary/bitmap.h"

#include <cstdint>

// A one-bit bitmap of the tests, created and released with the test's scope.
struct Bits
{
    CComObject<CBITMAP> *b;
    Bits() : b(CBITMAP::New()) { b->AddRef(); }
    Bits(int32_t w, int32_t h) : Bits() { b->Create(w, h, 1); }
    ~Bits() { b->Release(); }
    Bits(const Bits &) = delete;
    Bits &operator=(const Bits &) = delete;
    CComObject<CBITMAP> *operator->() const { return b; }
    operator CBITMAP *() const { return b; }
    operator IBitmap *() const { return static_cast<IBitmap *>(b); }
    IBitmap *bitmap() const { return static_cast<IBitmap *>(b); }
};

// True when the bits past each row's width, up to its padded end, are all clear.
inline bool paddingClear(CBITMAP *b)
{
    tagBITMAP h;
    b->get_BITMAP(&h);
    for (int32_t y = 0; y < h.bmHeight; ++y) {
        const unsigned char *p = b->GetRowPtrFast(y);
        for (int32_t bit = h.bmWidth; bit < h.bmWidthBytes * 8; ++bit)
            if (p[bit / 8] & (0x80 >> (bit % 8)))
                return false;
    }
    return true;
}

#endif
