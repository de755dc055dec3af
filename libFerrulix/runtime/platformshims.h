// Small platform functions the library uses under their familiar names: rectangles, MulDiv,
// pointer probes, colour-value accessors, assertion and debug output.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

// right and bottom are exclusive.
struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
typedef tagRECT RECT;

struct tagPOINT {
    int32_t x;
    int32_t y;
};
typedef tagPOINT POINT;

FERRULIX_EXPORT int SetRect(tagRECT* rect, int left, int top, int right, int bottom);
FERRULIX_EXPORT int SetRectEmpty(tagRECT* rect);
FERRULIX_EXPORT int CopyRect(tagRECT* destination, const tagRECT* source);
// 1 when equal.
FERRULIX_EXPORT int EqualRect(const tagRECT* a, const tagRECT* b);
// 0 when the rectangle has a positive width and height, else 1.
FERRULIX_EXPORT int IsRectEmpty(const tagRECT* rect);
// 1 when left <= x < right and top <= y < bottom.
FERRULIX_EXPORT int PtInRect(const tagRECT* rect, tagPOINT point);
FERRULIX_EXPORT int OffsetRect(tagRECT* rect, int dx, int dy);
FERRULIX_EXPORT int InflateRect(tagRECT* rect, int dx, int dy);
// 0 with an all-zero destination when one lies wholly beyond an edge of the other; else 1.
FERRULIX_EXPORT int IntersectRect(tagRECT* destination, const tagRECT* a, const tagRECT* b);
// The smallest rectangle holding both non-empty ones; 1 when it is not empty.
FERRULIX_EXPORT int UnionRect(tagRECT* destination, const tagRECT* a, const tagRECT* b);

// a * b / c with a 64-bit product, rounded to nearest (halves away from zero); -1 for c == 0.
FERRULIX_EXPORT int MulDiv(int a, int b, int c);
// Touch every page the range covers, one byte of each and the last byte (the write form inverts
// each byte it touches and back); always 0.
FERRULIX_EXPORT int IsBadReadPtr(const void* pointer, uint32_t n);
FERRULIX_EXPORT int IsBadWritePtr(void* pointer, uint32_t n);

// Colour values 0x00BBGGRR.
inline uint8_t GetRValue(uint32_t colour) { return static_cast<uint8_t>(colour & 0xFF); }
inline uint8_t GetGValue(uint32_t colour) { return static_cast<uint8_t>((colour >> 8) & 0xFF); }
inline uint8_t GetBValue(uint32_t colour) { return static_cast<uint8_t>((colour >> 16) & 0xFF); }

// Writes "<expression> File:<file> (Line <line>)" to standard error; the program goes on.
FERRULIX_EXPORT void _Myassert(const char* expression, const char* file, unsigned line);
FERRULIX_EXPORT void OutputDebugString(const char* text);
