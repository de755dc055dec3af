// Erosion and dilation with a structuring element of pixel offsets, byte by byte: every
// element point becomes one or two shifts of a neighbouring source byte.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

CBinaryStructuringElement::CBinaryStructuringElement(int32_t n)
{
    m_points.resize(size_t(n > 0 ? n : 0), Point{0, 0});
}

int32_t CBinaryStructuringElement::Push(int32_t x, int32_t y)
{
    try {
        m_points.push_back(Point{x, y});
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

// Truncation toward zero of a hexagonal coordinate; values beyond the 32-bit range are held at
// its ends so that the conversion stays defined.
int32_t Truncate(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int32_t(v);
}

// A point of the element at hexagonal offset (x, y) lands on a row of the other kind when y is
// odd: half a pixel to the left of the element's own grid for an even-row element, half a
// pixel to the right for an odd-row one.
int32_t PushHexagonal(CBinaryStructuringElement &element, double x, double y, double half)
{
    const int32_t row = Truncate(y);
    const int32_t column = (row & 1) ? Truncate(x + half) : Truncate(x);
    return element.Push(column, row);
}

} // namespace

int32_t CBinaryStructuringElement::PushEven(double x, double y)
{
    return PushHexagonal(*this, x, y, -0.5);
}

int32_t CBinaryStructuringElement::PushOdd(double x, double y)
{
    return PushHexagonal(*this, x, y, 0.5);
}

int32_t CBinaryStructuringElement::Reflect()
{
    for (Point &p : m_points) {
        // -INT32_MIN is not a 32-bit value: it stays at the far end
        p.x = p.x == -2147483647 - 1 ? 2147483647 : -p.x;
        p.y = p.y == -2147483647 - 1 ? 2147483647 : -p.y;
    }
    return S_OK;
}

int32_t CBinaryStructuringElement::PrepareErode(bool skipOrigin)
{
    try {
        m_offsets.clear();
        m_containsOrigin = false;
        for (const Point &p : m_points)
            if (p.x == 0 && p.y == 0)
                m_containsOrigin = true;
        std::map<CRasterPoint, std::vector<SShift>> keyed;
        auto add = [&](int32_t bx, int32_t y, int32_t shift, int32_t mask) {
            SShift s;
            s.shift = shift;
            s.mask = (unsigned char)(mask & 0xFF);
            keyed[CRasterPoint{bx, y}].push_back(s);
        };
        for (const Point &p : m_points) {
            if (skipOrigin && p.x == 0 && p.y == 0)
                continue;
            const int32_t q = p.x / 8, s = p.x % 8;
            if (s == 0) {
                add(q, p.y, 0, 0);
            } else if (p.x < 0) {
                const int32_t a = -s;
                add(q, p.y, a, ~(0xFF >> a));
                add(q - 1, p.y, a - 8, (0xFF << (8 - a)) ^ 0xFF);
            } else {
                add(q, p.y, -s, ~(0xFF << s));
                add(q + 1, p.y, 8 - s, (0xFF >> (8 - s)) ^ 0xFF);
            }
        }
        for (auto &entry : keyed) {
            SOffset offset;
            offset.offset = entry.first;
            offset.shifts = std::move(entry.second);
            m_offsets.push_back(std::move(offset));
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBinaryStructuringElement::PrepareDilate(bool)
{
    Reflect();
    const int32_t status = PrepareErode(false);
    Reflect();
    return status;
}

int32_t CBITMAP::ElementPass(IBitmap *source, CBinaryStructuringElement *even, CBinaryStructuringElement *odd,
                             bool dilate, bool useOrigin, const char *op)
{
    if (!even || !odd) {
        char text[128];
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: structuring element is null.", op);
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    std::vector<unsigned char> src;
    if (!TakeSource(source, op, src))
        return E_FAIL;
    const int32_t n = bmWidthBytes;
    const int64_t height = bmHeight;
    // the source's padding bits are not pixels
    {
        const int32_t last = (bmWidth - 1) / 8;
        const unsigned char lastMask = (unsigned char)((0xFF << (7 - (bmWidth - 1) % 8)) & 0xFF);
        for (int32_t y = 0; y < bmHeight; ++y) {
            unsigned char *p = src.data() + size_t(y) * size_t(n);
            p[last] &= lastMask;
            for (int32_t i = last + 1; i < n; ++i)
                p[i] = 0;
        }
    }
    auto byteAt = [&](int64_t column, int64_t row) -> unsigned char {
        if (column < 0 || column >= n || row < 0 || row >= height)
            return 0;
        return src[size_t(row) * size_t(n) + size_t(column)];
    };
    for (int32_t y = 0; y < bmHeight; ++y) {
        const CBinaryStructuringElement &element = (y & 1) ? *odd : *even;
        const std::vector<SOffset> &offsets = element.Offsets();
        const bool origin = useOrigin && element.ContainsOrigin();
        unsigned char *d = GetRowPtrFast(y);
        for (int32_t j = 0; j < n; ++j) {
            unsigned char acc;
            if (dilate) {
                acc = origin ? byteAt(j, y) : 0;
                for (const SOffset &o : offsets) {
                    if (acc == 0xFF)
                        break;
                    const unsigned char v = byteAt(int64_t(j) + o.offset.x, int64_t(y) + o.offset.y);
                    if (!v)
                        continue;
                    for (const SShift &s : o.shifts)
                        acc |= (unsigned char)(s.Shift(v) & ~s.mask);
                }
            } else {
                acc = origin ? byteAt(j, y) : 0xFF;
                for (const SOffset &o : offsets) {
                    if (!acc)
                        break;
                    const unsigned char v = byteAt(int64_t(j) + o.offset.x, int64_t(y) + o.offset.y);
                    for (const SShift &s : o.shifts)
                        acc &= (unsigned char)(s.Shift(v) | s.mask);
                }
            }
            d[j] = acc;
        }
        ClearPadding(y);
    }
    MarkAllStale();
    return S_OK;
}

int32_t CBITMAP::Erode(IBitmap *source, CBinaryStructuringElement *element)
{
    try {
        if (element && element->PrepareErode(true) != S_OK)
            return E_FAIL;
        return ElementPass(source, element, element, false, true, "Erode");
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Dilate(IBitmap *source, CBinaryStructuringElement *element)
{
    try {
        if (element && element->PrepareDilate(false) != S_OK)
            return E_FAIL;
        return ElementPass(source, element, element, true, true, "Dilate");
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::HexagonalErode(IBitmap *source, CBinaryStructuringElement *even, CBinaryStructuringElement *odd)
{
    try {
        return ElementPass(source, even, odd, false, false, "HexagonalErode");
    } catch (...) {
        return E_FAIL;
    }
}
