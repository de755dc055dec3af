// The one-bit masks of the filters are the library's bitmaps: a region's pixels drawn into a
// bitmap run by run and read back bit by bit from its rows, and the marking bitmap of the
// compound structuring-element operations, written through the bitmap's 8-bit byte view and
// walked through its region-of-interest face.
#pragma once

#include "binary/bitmap.h"
#include "filters/filterimage.h"
#include "runtime/interfaceptr.h"

#include <cstddef>
#include <cstdint>

namespace filters {

typedef InterfacePtr<CBITMAP, &IID_IBitmapProcess> BitmapObject;

// A new bitmap of width x height with every bit clear; throws E_FAIL when it cannot be made.
inline BitmapObject NewClearBitmap(int32_t width, int32_t height)
{
    BitmapObject bitmap(CBITMAP::New());
    if (!bitmap || bitmap->Create(width, height, 1) != S_OK)
        throw E_FAIL;
    return bitmap;
}

// The pixels of a region (every pixel of the frame without one) as a bitmap of the frame's size.
class RegionMask
{
public:
    RegionMask(const Region *region, int32_t width, int32_t height)
        : m_bitmap(NewClearBitmap(width, height)), m_width(width), m_height(height)
    {
        WalkRegion(region, width, height, [&](int32_t y, int32_t x0, int32_t x1) {
            m_bitmap->DrawHorizontalLine(y, x0, x1, DrawSet);
        });
        m_bits = m_bitmap->GetRowPtrFast(0);
        m_rowBytes = size_t(m_bitmap->RowBytes());
    }

    // True for a pixel of the region; false outside the frame.
    bool Test(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height &&
               (m_bits[size_t(y) * m_rowBytes + size_t(x >> 3)] & (0x80 >> (x & 7)));
    }

private:
    BitmapObject m_bitmap;
    const unsigned char *m_bits = nullptr;
    size_t m_rowBytes = 0;
    int32_t m_width, m_height;
};

} // namespace filters
