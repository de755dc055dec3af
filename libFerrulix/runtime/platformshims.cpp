#include "runtime/platformshims.h"

#include <cstdint>
#include <cstdio>

int SetRect(tagRECT* rect, int left, int top, int right, int bottom)
{
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return 1;
}

int SetRectEmpty(tagRECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

int CopyRect(tagRECT* destination, const tagRECT* source)
{
    *destination = *source;
    return 1;
}

int EqualRect(const tagRECT* a, const tagRECT* b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int IsRectEmpty(const tagRECT* rect)
{
    return (rect->left < rect->right && rect->top < rect->bottom) ? 0 : 1;
}

int PtInRect(const tagRECT* rect, tagPOINT point)
{
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

int OffsetRect(tagRECT* rect, int dx, int dy)
{
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return 1;
}

int InflateRect(tagRECT* rect, int dx, int dy)
{
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return 1;
}

int IntersectRect(tagRECT* destination, const tagRECT* a, const tagRECT* b)
{
    if (a->right < b->left || b->right < a->left || a->bottom < b->top || b->bottom < a->top) {
        SetRectEmpty(destination);
        return 0;
    }
    tagRECT r;
    r.left = a->left > b->left ? a->left : b->left;
    r.top = a->top > b->top ? a->top : b->top;
    r.right = a->right < b->right ? a->right : b->right;
    r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    *destination = r;
    return 1;
}

int UnionRect(tagRECT* destination, const tagRECT* a, const tagRECT* b)
{
    const bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    tagRECT r = {0, 0, 0, 0};
    if (!emptyA && !emptyB) {
        r.left = a->left < b->left ? a->left : b->left;
        r.top = a->top < b->top ? a->top : b->top;
        r.right = a->right > b->right ? a->right : b->right;
        r.bottom = a->bottom > b->bottom ? a->bottom : b->bottom;
    } else if (!emptyA) {
        r = *a;
    } else if (!emptyB) {
        r = *b;
    }
    *destination = r;
    return IsRectEmpty(destination) ? 0 : 1;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t quotient = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
    return static_cast<int>(negative ? -quotient : quotient);
}

namespace {

// Access rights go by page: a byte of each page the range covers stands for the whole page.
// 4096 is the smallest page of the platforms we run on; larger pages are then touched more than
// once, never skipped.
const uintptr_t kProbeStep = 4096;

// The offset in the range of the first byte of the page after the one holding byte i.
uint32_t NextPage(const volatile void* pointer, uint32_t i)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(pointer) + i;
    const uint64_t next = uint64_t(i) + (kProbeStep - at % kProbeStep);
    return next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
}

} // namespace

int IsBadReadPtr(const void* pointer, uint32_t n)
{
    const volatile unsigned char* bytes = static_cast<const volatile unsigned char*>(pointer);
    for (uint32_t i = 0; i < n; i = NextPage(bytes, i))
        (void)bytes[i];
    if (n > 0)
        (void)bytes[n - 1];
    return 0;
}

int IsBadWritePtr(void* pointer, uint32_t n)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(pointer);
    for (uint32_t i = 0; i < n; i = NextPage(bytes, i)) {
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
    }
    if (n > 0) {
        bytes[n - 1] = static_cast<unsigned char>(~bytes[n - 1]);
        bytes[n - 1] = static_cast<unsigned char>(~bytes[n - 1]);
    }
    return 0;
}

void _Myassert(const char* expression, const char* file, unsigned line)
{
    std::fprintf(stderr, "%s File:%s (Line %u)\n", expression, file, line);
    std::fflush(stderr);
}

void OutputDebugString(const char*) {}
