// Plain records that the stored formats carry (their stream forms are in persistendian.h).
#pragma once

#include <cstdint>

// One entry of an image's offset table: column offset, then row offset, in pixels.
struct VPAEntry {
    int32_t x;
    int32_t y;
};

// Whether the first count columns of an offset table lie side by side, so that every row's
// pixels read as one plain array from column 0's offset.
inline bool ColumnsSideBySide(const VPAEntry *entries, int32_t count)
{
    for (int32_t x = 0; x < count; ++x)
        if (entries[x].x != entries[0].x + x)
            return false;
    return true;
}

// A 2 x 2 matrix a, b, c, d: (x, y) maps to (a*x + b*y, c*x + d*y).
struct TMatrix {
    double a;
    double b;
    double c;
    double d;
};

// Origin and matrix of an image's coordinate map.
struct TCoordinateMap {
    double x0;
    double y0;
    TMatrix m;
};

// Colour-table entry: blue, green, red, reserved.
struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
typedef tagRGBQUAD RGBQUAD;

// Header of a binary bitmap.
struct tagBITMAP {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits;
};
typedef tagBITMAP BITMAP;

// The BMP file header (14 bytes in a file).
struct tagBITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
typedef tagBITMAPFILEHEADER BITMAPFILEHEADER;

static_assert(sizeof(VPAEntry) == 8, "offset-table entries are 8 bytes");
static_assert(sizeof(TCoordinateMap) == 48, "a coordinate map is 48 bytes");
static_assert(sizeof(tagRGBQUAD) == 4, "a colour-table entry is 4 bytes");
