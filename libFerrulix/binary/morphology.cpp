// Binary morphology on whole bytes: 3 x 3 squares, rectangles (a vertical byte pass and a
// horizontal pass on runs) and the 8-connected reconstruction of a seed inside a mask.
#include "binary/bitmap.h"

#include "runtime/guid.h"

#include <cstdio>
#include <cstring>

namespace {

// A vertical reach of more than this many rows beyond an edge is refused: the 8-bit view
// clamps only 200 rows.
const int32_t kMaxReach = 199;

int32_t Clamp(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : int32_t(v));
}

} // namespace

bool CBITMAP::TakeSource(IBitmap *source, const char *op, std::vector<unsigned char> &rows)
{
    if (!source) {
        char text[128];
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: source bitmap is null.", op);
        Error(text, GUID_NULL, 0);
        return false;
    }
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    // a copy, so that the source may be this bitmap itself
    const int32_t rowBytes = BitmapRowBytes(w);
    rows.resize(size_t(rowBytes) * size_t(h > 0 ? h : 0));
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(rows.data() + size_t(y) * size_t(rowBytes), source->GetRowPtrFast(y), size_t(rowBytes));
    return Create(w, h, 1) == S_OK;
}

int32_t CBITMAP::Erode3x3(IBitmap *source)
{
    try {
        std::vector<unsigned char> src;
        if (!TakeSource(source, "Erode3x3", src))
            return E_FAIL;
        const size_t n = size_t(bmWidthBytes);
        std::vector<unsigned char> a(n);
        for (int32_t y = 1; y < bmHeight - 1; ++y) {
            const unsigned char *p = src.data() + size_t(y - 1) * n, *q = p + n, *r = q + n;
            // source padding bits may be set: they must not count as pixels
            for (size_t i = 0; i < n; ++i)
                a[i] = p[i] & q[i] & r[i];
            unsigned char *d = GetRowPtrFast(y);
            for (size_t i = 0; i < n; ++i)
                d[i] = a[i];
            ClearPadding(y);
            for (size_t i = 0; i < n; ++i)
                a[i] = d[i];
            for (size_t i = 0; i < n; ++i) {
                const unsigned char left = (unsigned char)(a[i] >> 1 | (i > 0 ? (a[i - 1] & 1) << 7 : 0));
                const unsigned char right = (unsigned char)(a[i] << 1 | (i + 1 < n ? a[i + 1] >> 7 : 0));
                d[i] = a[i] & left & right;
            }
        }
        MarkAllStale();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Dilate3x3(IBitmap *source)
{
    try {
        std::vector<unsigned char> src;
        if (!TakeSource(source, "Dilate3x3", src))
            return E_FAIL;
        const size_t n = size_t(bmWidthBytes);
        // each source row dilated horizontally (padding bits cleared first)
        std::vector<unsigned char> row(n), h(src.size());
        const int32_t last = (bmWidth - 1) / 8;
        const unsigned char lastMask = (unsigned char)((0xFF << (7 - (bmWidth - 1) % 8)) & 0xFF);
        for (int32_t y = 0; y < bmHeight; ++y) {
            std::memcpy(row.data(), src.data() + size_t(y) * n, n);
            row[size_t(last)] &= lastMask;
            for (size_t i = size_t(last) + 1; i < n; ++i)
                row[i] = 0;
            unsigned char *d = h.data() + size_t(y) * n;
            for (size_t i = 0; i < n; ++i)
                d[i] = (unsigned char)(row[i] | row[i] >> 1 | row[i] << 1 | (i > 0 ? (row[i - 1] & 1) << 7 : 0) |
                                       (i + 1 < n ? row[i + 1] >> 7 : 0));
        }
        for (int32_t y = 0; y < bmHeight; ++y) {
            unsigned char *d = GetRowPtrFast(y);
            for (int32_t k = y - 1; k <= y + 1; ++k) {
                if (k < 0 || k >= bmHeight)
                    continue;
                const unsigned char *s = h.data() + size_t(k) * n;
                for (size_t i = 0; i < n; ++i)
                    d[i] |= s[i];
            }
            ClearPadding(y);
        }
        MarkAllStale();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Open3x3(IBitmap *source)
{
    try {
        CComObject<CBITMAP> *t = CBITMAP::New();
        if (!t)
            return E_FAIL;
        t->AddRef();
        int32_t status = t->Erode3x3(source);
        if (status == S_OK)
            status = Dilate3x3(t);
        t->Release();
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Close3x3(IBitmap *source)
{
    try {
        CComObject<CBITMAP> *t = CBITMAP::New();
        if (!t)
            return E_FAIL;
        t->AddRef();
        int32_t status = t->Dilate3x3(source);
        if (status == S_OK)
            status = Erode3x3(t);
        t->Release();
        return status;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Rectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy, bool erode)
{
    try {
        const char *op = erode ? "ErodeRectangle" : "DilateRectangle";
        char text[128];
        if (width < 1) {
            std::snprintf(text, sizeof text, "IBitmapProcess::%s: width must be positive.", op);
            Error(text, GUID_NULL, 0);
            return E_FAIL;
        }
        if (height < 1) {
            std::snprintf(text, sizeof text, "IBitmapProcess::%s: height must be positive.", op);
            Error(text, GUID_NULL, 0);
            return E_FAIL;
        }
        const int64_t up = oy, down = int64_t(height) - 1 - oy;
        const bool reachTooFar = up > kMaxReach || down > kMaxReach;
        std::vector<unsigned char> src;
        if (erode && reachTooFar)
            return E_FAIL;
        if (!TakeSource(source, op, src))
            return E_FAIL;
        if (reachTooFar)
            return E_FAIL;
        const size_t n = size_t(bmWidthBytes);
        auto row = [&](int64_t k) {
            k = k < 0 ? 0 : (k >= bmHeight ? bmHeight - 1 : k);
            return src.data() + size_t(k) * n;
        };
        // down the columns a row at a time: the rows of the window combined byte by byte
        for (int32_t y = 0; y < bmHeight; ++y) {
            unsigned char *d = GetRowPtrFast(y);
            const int64_t from = erode ? y - up : y - down, to = erode ? y + down : y + up;
            std::memcpy(d, row(from), n);
            for (int64_t k = from + 1; k <= to; ++k) {
                const unsigned char *r = row(k);
                if (erode)
                    for (size_t i = 0; i < n; ++i)
                        d[i] &= r[i];
                else
                    for (size_t i = 0; i < n; ++i)
                        d[i] |= r[i];
            }
            ClearPadding(y);
        }
        MarkAllStale();
        if (width > 1) {
            std::vector<SRun> runs;
            for (int32_t y = 0; y < bmHeight; ++y) {
                SRun *b, *e;
                RowRuns(y, &b, &e);
                if (!b)
                    continue;
                runs.assign(b, e);
                ZeroRow(y);
                ResetRowRuns(y);
                for (const SRun &r : runs) {
                    const int64_t left = erode ? int64_t(r.first) + ox : int64_t(r.first) - ox;
                    const int64_t right = erode ? int64_t(r.last) - (int64_t(width) - 1 - ox)
                                                : int64_t(r.last) + (int64_t(width) - 1 - ox);
                    // an eroded run that becomes empty vanishes
                    if (left <= right)
                        DrawHorizontalLine(y, Clamp(left), Clamp(right), DrawSet);
                }
            }
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::ErodeRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy)
{
    return Rectangle(source, width, height, ox, oy, true);
}

int32_t CBITMAP::DilateRectangle(IBitmap *source, int32_t width, int32_t height, int32_t ox, int32_t oy)
{
    return Rectangle(source, width, height, ox, oy, false);
}

namespace {

int32_t OpenOrClose(CBITMAP *self, IBitmap *source, int32_t width, int32_t height, bool open)
{
    char text[128];
    const char *op = open ? "OpenRectangle" : "CloseRectangle";
    if (width < 1) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: width must be positive.", op);
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    if (height < 1) {
        std::snprintf(text, sizeof text, "IBitmapProcess::%s: height must be positive.", op);
        Error(text, GUID_NULL, 0);
        return E_FAIL;
    }
    try {
        CComObject<CBITMAP> *t = CBITMAP::New();
        if (!t)
            return E_FAIL;
        t->AddRef();
        if (open) {
            t->ErodeRectangle(source, width, height, width / 2, height / 2);
            self->DilateRectangle(t, width, height, width / 2, height / 2);
        } else {
            t->DilateRectangle(source, width, height, width / 2, height / 2);
            self->ErodeRectangle(t, width, height, width / 2, height / 2);
        }
        t->Release();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

int32_t CBITMAP::OpenRectangle(IBitmap *source, int32_t width, int32_t height)
{
    return OpenOrClose(this, source, width, height, true);
}

int32_t CBITMAP::CloseRectangle(IBitmap *source, int32_t width, int32_t height)
{
    return OpenOrClose(this, source, width, height, false);
}

int32_t CBITMAP::ConditionalDilate(IBitmap *seed, IBitmap *mask)
{
    try {
        if (!seed || !mask) {
            Error("IBitmapProcess::ConditionalDilate: seed or mask bitmap is null.", GUID_NULL, 0);
            return E_FAIL;
        }
        int32_t sw, sh, mw, mh;
        seed->get_Width(&sw);
        seed->get_Height(&sh);
        mask->get_Width(&mw);
        mask->get_Height(&mh);
        if (sw != mw || sh != mh) {
            Error("IBitmapProcess::ConditionalDilate: seed and mask sizes do not match.", GUID_NULL, 0);
            return E_FAIL;
        }
        std::vector<unsigned char> m;
        std::vector<unsigned char> s;
        {
            // copies of both, so that either may be this bitmap
            CComObject<CBITMAP> *t = CBITMAP::New();
            if (!t)
                return E_FAIL;
            t->AddRef();
            const bool ok = t->TakeSource(seed, "ConditionalDilate", s);
            t->Release();
            if (!ok)
                return E_FAIL;
        }
        if (!TakeSource(mask, "ConditionalDilate", m))
            return E_FAIL;
        const int32_t n = bmWidthBytes;
        for (int32_t y = 0; y < bmHeight; ++y) {
            unsigned char *d = GetRowPtrFast(y);
            for (int32_t i = 0; i < n; ++i)
                d[i] = s[size_t(y) * size_t(n) + size_t(i)] & m[size_t(y) * size_t(n) + size_t(i)];
            ClearPadding(y);
            // the mask's padding must not let the growth through
            unsigned char *mr = m.data() + size_t(y) * size_t(n);
            const int32_t last = (bmWidth - 1) / 8;
            mr[last] &= (unsigned char)((0xFF << (7 - (bmWidth - 1) % 8)) & 0xFF);
            for (int32_t i = last + 1; i < n; ++i)
                mr[i] = 0;
        }
        auto at = [&](int32_t y, int32_t i) -> unsigned char {
            if (y < 0 || y >= bmHeight || i < 0 || i >= n)
                return 0;
            return GetRowPtrFast(y)[i];
        };
        // One byte grown from its 8 neighbours' pixels in rows y - 1, y, y + 1.
        auto grow = [&](int32_t y, int32_t i) -> bool {
            const unsigned char mb = m[size_t(y) * size_t(n) + size_t(i)];
            if (!mb)
                return false;
            unsigned char *p = GetRowPtrFast(y) + i;
            const unsigned char c = *p;
            const unsigned char u = at(y - 1, i), d = at(y + 1, i);
            const unsigned char around = (unsigned char)(u | u >> 1 | u << 1 | d | d >> 1 | d << 1);
            unsigned char leftBits = 0, rightBits = 0;
            if ((at(y - 1, i - 1) | at(y, i - 1) | at(y + 1, i - 1)) & 1)
                leftBits = 0x80;
            if ((at(y - 1, i + 1) | at(y, i + 1) | at(y + 1, i + 1)) & 0x80)
                rightBits = 0x01;
            unsigned char v = (unsigned char)((c | around | leftBits | rightBits) & mb);
            // spread along the byte itself until it settles
            for (;;) {
                const unsigned char w = (unsigned char)((v | v >> 1 | v << 1) & mb);
                if (w == v)
                    break;
                v = w;
            }
            v |= c;
            if (v == c)
                return false;
            *p = v;
            return true;
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (int32_t y = 0; y < bmHeight; ++y)
                for (int32_t i = 0; i < n; ++i)
                    changed |= grow(y, i);
            for (int32_t y = bmHeight - 1; y >= 0; --y)
                for (int32_t i = n - 1; i >= 0; --i)
                    changed |= grow(y, i);
        }
        MarkAllStale();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::Neighborhood(IBitmap *source, const int32_t *table, bool background, const char *op)
{
    try {
        if (!table) {
            char text[128];
            std::snprintf(text, sizeof text, "IBitmapProcess::%s: table is null.", op);
            Error(text, GUID_NULL, 0);
            return E_FAIL;
        }
        std::vector<unsigned char> src;
        if (!TakeSource(source, op, src))
            return E_FAIL;
        const int32_t n = bmWidthBytes;
        auto bit = [&](int32_t x, int32_t y) -> int32_t {
            if (x < 0 || y < 0 || x >= bmWidth || y >= bmHeight)
                return 0;
            return (src[size_t(y) * size_t(n) + size_t(x / 8)] >> (7 - x % 8)) & 1;
        };
        const int32_t last = (bmWidth - 1) / 8;
        const unsigned char lastMask = (unsigned char)((0xFF << (7 - (bmWidth - 1) % 8)) & 0xFF);
        for (int32_t y = 0; y < bmHeight; ++y) {
            unsigned char *d = GetRowPtrFast(y);
            for (int32_t i = 0; i <= last; ++i) {
                unsigned char a = src[size_t(y) * size_t(n) + size_t(i)];
                if (background)
                    a = (unsigned char)~a;
                if (i == last)
                    a &= lastMask;
                // whole bytes without a pixel of interest are skipped
                if (!a)
                    continue;
                for (int32_t k = 0; k < 8; ++k) {
                    if (!(a & (0x80 >> k)))
                        continue;
                    const int32_t x = 8 * i + k;
                    const int32_t index = bit(x - 1, y - 1) << 7 | bit(x, y - 1) << 6 | bit(x + 1, y - 1) << 5 |
                                          bit(x - 1, y) << 4 | bit(x + 1, y) << 3 | bit(x - 1, y + 1) << 2 |
                                          bit(x, y + 1) << 1 | bit(x + 1, y + 1);
                    if (table[index])
                        d[i] |= (unsigned char)(0x80 >> k);
                }
            }
        }
        MarkAllStale();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::NeighborhoodProcess(IBitmap *source, int32_t *table)
{
    return Neighborhood(source, table, false, "NeighborhoodProcess");
}

int32_t CBITMAP::NeighborhoodProcessBackground(IBitmap *source, int32_t *table)
{
    return Neighborhood(source, table, true, "NeighborhoodProcessBackground");
}
