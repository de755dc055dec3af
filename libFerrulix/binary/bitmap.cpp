#include "binary/bitmap.h"

#include "runtime/guid.h"
#include "image/imagemath.h"
#include "runtime/registry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

FX_REGISTER_CLASS(CLSID_FiberBitmap, CBITMAP);

namespace {

const int kViewBorder = 200;

// The set bits of a 64-bit word, by halving sums (no call into the compiler's run-time library,
// which the baseline instruction set needs for a population count).
inline int WordBitCount(uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((v * 0x0101010101010101ULL) >> 56);
}

int BitCount(unsigned char b)
{
    return WordBitCount(b);
}

// The mask of the used bits of a row's last used byte.
unsigned char LastByteMask(int32_t width)
{
    return (unsigned char)((0xFF << (7 - (width - 1) % 8)) & 0xFF);
}

} // namespace

CBITMAP::CBITMAP()
{
    bmType = 0;
    bmWidth = 0;
    bmHeight = 0;
    bmWidthBytes = 0;
    bmPlanes = 0;
    bmBitsPixel = 0;
    bmBits = nullptr;
}

CBITMAP::~CBITMAP() = default;

void CBITMAP::InitializeInterfaces()
{
    PushUnknown(static_cast<IBitmap *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
    PushInterface(IID_IBitmap, static_cast<IBitmap *>(this));
    PushInterface(IID_IBitmapProcess, static_cast<IBitmapProcess *>(this));
    PushInterface(IID_IRegionOfInterest, static_cast<IRegionOfInterest *>(this));
    PushInterface(IID_IImageVPA, static_cast<IImageVPA *>(this));
    PushInterface(IID_IImageVPAEx, static_cast<IImageVPAEx *>(this));
    PushInterface(IID_IBlobAnalyzer, static_cast<IBlobAnalyzer *>(this));
    PushInterface(IID_IPersist, static_cast<IPersist *>(this));
    PushInterface(IID_IPersistStreamInit, static_cast<IPersistStreamInit *>(this));
    PushInterface(IID_IGraphicOverlay, static_cast<IGraphicOverlay *>(static_cast<CGraphicOverlay *>(this)));
    PushInterface(IID_IToolTipGraphicOverlay, static_cast<IToolTipGraphicOverlay *>(this));
    PushInterface(IID_IBlobAnalyzerGraphicOverlay, static_cast<IBlobAnalyzerGraphicOverlay *>(this));
}

int32_t CBITMAP::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    return iid == IID_IBitmap ? S_OK : S_FALSE;
}

int32_t CBITMAP::ContainedQueryInterface(const _GUID &iid, void **out)
{
    try {
        return QueryInterface(iid, out);
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and header

void CBITMAP::SetHeader(int32_t width, int32_t height)
{
    bmType = 0;
    bmWidth = width;
    bmHeight = height;
    bmWidthBytes = BitmapRowBytes(width);
    bmPlanes = 1;
    bmBitsPixel = 1;
    bmBits = m_pixels.empty() ? nullptr : m_pixels.data();
}

int32_t CBITMAP::Create(int32_t width, int32_t height, int32_t clear)
{
    try {
        if (width < 1) {
            Error("CBITMAP::Create: width must be positive", GUID_NULL, 0);
            return E_FAIL;
        }
        if (height < 1) {
            Error("CBITMAP::Create: height must be positive", GUID_NULL, 0);
            return E_FAIL;
        }
        // The same bound as the typed image's: at most 2 GiB of bits, checked before anything
        // is allocated.
        if (int64_t(BitmapRowBytes(width)) * height > 0x7FFFFFFF) {
            Error("CBITMAP::Create: the bitmap is too large", GUID_NULL, 0);
            return E_FAIL;
        }
        // the bytes the bitmap gains come zeroed; only the ones it held already need it
        const size_t bytes = size_t(BitmapRowBytes(width)) * size_t(height);
        const size_t held = std::min(m_pixels.size(), bytes);
        MeasureBlobsBeforeChange();
        m_pixels.resize(bytes);
        m_rowRuns.clear();
        m_rowRuns.resize(size_t(height));
        SetHeader(width, height);
        if (clear)
            std::memset(m_pixels.data(), 0, held);
        else
            for (int32_t y = 0; y < height; ++y)
                ClearPadding(y);
        FillEntries();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::CreateFromBitmap(IBitmap *source)
{
    try {
        if (!source) {
            Error("IBitmap::CreateFromBitmap: source bitmap is null.", GUID_NULL, 0);
            return E_FAIL;
        }
        if (source == static_cast<IBitmap *>(this))
            return S_FALSE;
        tagBITMAP header;
        source->get_BITMAP(&header);
        if (Create(header.bmWidth, header.bmHeight, 0) != S_OK)
            return E_FAIL;
        for (int32_t y = 0; y < bmHeight; ++y) {
            std::memcpy(GetRowPtrFast(y), source->GetRowPtrFast(y), size_t(bmWidthBytes));
            ClearPadding(y);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

void CBITMAP::ClearPadding(int32_t row)
{
    if (bmWidth < 1)
        return;
    unsigned char *p = GetRowPtrFast(row);
    const int32_t last = (bmWidth - 1) / 8;
    p[last] &= LastByteMask(bmWidth);
    for (int32_t i = last + 1; i < bmWidthBytes; ++i)
        p[i] = 0;
}

void CBITMAP::MarkAllStale()
{
    MeasureBlobsBeforeChange();
    for (CRunLengthEncoding &r : m_rowRuns)
        r.stale = true;
}

int32_t CBITMAP::Zero()
{
    std::memset(m_pixels.data(), 0, m_pixels.size());
    MarkAllStale();
    return S_OK;
}

int32_t CBITMAP::One()
{
    for (int32_t y = 0; y < bmHeight; ++y)
        OneRow(y);
    MarkAllStale();
    return S_OK;
}

int32_t CBITMAP::ZeroRow(int32_t row)
{
    if (row < 0 || row >= bmHeight)
        return S_FALSE;
    std::memset(GetRowPtrFast(row), 0, size_t(bmWidthBytes));
    return S_OK;
}

int32_t CBITMAP::OneRow(int32_t row)
{
    if (row < 0 || row >= bmHeight)
        return S_FALSE;
    std::memset(GetRowPtrFast(row), 0xFF, size_t(bmWidthBytes));
    ClearPadding(row);
    return S_OK;
}

int32_t CBITMAP::get_Width(int32_t *width)
{
    *width = bmWidth;
    return S_OK;
}

int32_t CBITMAP::get_Height(int32_t *height)
{
    *height = bmHeight;
    return S_OK;
}

int32_t CBITMAP::get_BITMAP(tagBITMAP *header)
{
    *header = *static_cast<tagBITMAP *>(this);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Pointers and bits

unsigned char *CBITMAP::GetRowPtrFast(int32_t row)
{
    return m_pixels.data() + size_t(row) * size_t(bmWidthBytes);
}

int32_t CBITMAP::GetRowPtr(int32_t row, unsigned char **pointer)
{
    *pointer = nullptr;
    if (row < 0 || row >= bmHeight) {
        Error("IBitmapProcess::GetRowPtr: row is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    *pointer = GetRowPtrFast(row);
    return S_OK;
}

int32_t CBITMAP::GetBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask)
{
    *pointer = nullptr;
    *mask = 0;
    if (y < 0 || y >= bmHeight) {
        Error("IBitmapProcess::GetBitPtr: Y is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    if (x < 0 || x >= bmWidth) {
        Error("IBitmapProcess::GetBitPtr: X is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    *pointer = GetRowPtrFast(y) + x / 8;
    *mask = (unsigned char)(0x80 >> (x % 8));
    return S_OK;
}

int32_t CBITMAP::GetWriteRowPtr(int32_t row, unsigned char **pointer)
{
    const int32_t status = GetRowPtr(row, pointer);
    if (status == S_OK)
        ResetRowRuns(row);
    return status;
}

int32_t CBITMAP::GetWriteBitPtr(int32_t x, int32_t y, unsigned char **pointer, unsigned char *mask)
{
    *pointer = nullptr;
    *mask = 0;
    if (y < 0 || y >= bmHeight) {
        Error("IBitmapProcess::GetWriteBitPtr: Y is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    if (x < 0 || x >= bmWidth) {
        Error("IBitmapProcess::GetWriteBitPtr: X is out of bounds", GUID_NULL, 0);
        return E_FAIL;
    }
    *pointer = GetRowPtrFast(y) + x / 8;
    *mask = (unsigned char)(0x80 >> (x % 8));
    ResetRowRuns(y);
    return S_OK;
}

int32_t CBITMAP::get_Bit(int32_t x, int32_t y, int32_t *value)
{
    *value = 0;
    if (x >= 0 && y >= 0 && x < bmWidth && y < bmHeight)
        *value = (GetRowPtrFast(y)[x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
    return S_OK;
}

int32_t CBITMAP::put_Bit(int32_t x, int32_t y, int32_t value)
{
    if (x < 0 || y < 0 || x >= bmWidth || y >= bmHeight)
        return S_OK;
    unsigned char &b = GetRowPtrFast(y)[x / 8];
    const unsigned char m = (unsigned char)(0x80 >> (x % 8));
    if (value)
        b |= m;
    else
        b &= (unsigned char)~m;
    ResetRowRuns(y);
    return S_OK;
}

void CBITMAP::ResetRowRuns(int32_t row)
{
    MeasureBlobsBeforeChange();
    if (row >= 0 && size_t(row) < m_rowRuns.size())
        m_rowRuns[size_t(row)].stale = true;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CBITMAP::PrepareProcessRowFast(int32_t row, int32_t left, int32_t right, unsigned char **firstByte,
                                    unsigned char *firstMask, unsigned char **lastByte, unsigned char *lastMask)
{
    unsigned char *start = GetRowPtrFast(row);
    *firstByte = start + left / 8;
    *lastByte = start + right / 8;
    *firstMask = (unsigned char)(0xFF >> (left % 8));
    *lastMask = (unsigned char)((0xFF << (7 - right % 8)) & 0xFF);
    if (*firstByte == *lastByte) {
        *firstMask &= *lastMask;
        *lastMask = 0;
    } else if (*firstMask == 0xFF) {
        *firstMask = 0;
    }
}

int32_t CBITMAP::PrepareProcessRow(int32_t row, int32_t left, int32_t right, unsigned char **firstByte,
                                   unsigned char *firstMask, unsigned char **lastByte, unsigned char *lastMask)
{
    *firstByte = *lastByte = nullptr;
    *firstMask = *lastMask = 0;
    if (row < 0 || row >= bmHeight)
        return S_FALSE;
    if (right < left) {
        Error("IBitmapProcess::PrepareProcessRow: left cannot be larger than right.", GUID_NULL, 0);
        return E_FAIL;
    }
    left = left < 0 ? 0 : left;
    right = right > bmWidth - 1 ? bmWidth - 1 : right;
    PrepareProcessRowFast(row, left, right, firstByte, firstMask, lastByte, lastMask);
    return S_OK;
}

namespace {

void Apply(unsigned char &b, unsigned char mask, DrawType type)
{
    if (type == DrawSet)
        b |= mask;
    else if (type == DrawClear)
        b &= (unsigned char)~mask;
    else if (type == DrawInvert)
        b ^= mask;
}

} // namespace

int32_t CBITMAP::DrawHorizontalLine(int32_t row, int32_t left, int32_t right, DrawType type)
{
    if (right < left) {
        char text[128];
        std::snprintf(text, sizeof text, "IBitmapProcess::DrawHorizontalLine: left (%d) cannot be larger than right (%d).",
                      int(left), int(right));
        return Error(text, GUID_NULL, 0);
    }
    if (row < 0 || row > bmHeight - 1 || left > bmWidth - 1 || right < 0)
        return S_FALSE;
    left = left < 0 ? 0 : left;
    right = right > bmWidth - 1 ? bmWidth - 1 : right;
    unsigned char *first, *last, firstMask, lastMask;
    PrepareProcessRowFast(row, left, right, &first, &firstMask, &last, &lastMask);
    unsigned char *p = first;
    if (firstMask) {
        Apply(*p, firstMask, type);
        ++p;
    }
    for (; p < last; ++p)
        Apply(*p, 0xFF, type);
    if (lastMask)
        Apply(*last, lastMask, type);
    ResetRowRuns(row);
    return S_OK;
}

int32_t CBITMAP::DrawRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, DrawType type)
{
    if (bottom < 0 || top > bmHeight - 1 || left > bmWidth - 1 || right < 0)
        return S_FALSE;
    right = right > bmWidth - 1 ? bmWidth - 1 : right;
    bottom = bottom > bmHeight - 1 ? bmHeight - 1 : bottom;
    for (int32_t y = top < 0 ? 0 : top; y <= bottom; ++y)
        DrawHorizontalLine(y, left < 0 ? 0 : left, right, type);
    return S_OK;
}

int32_t CBITMAP::DrawPoint(int32_t x, int32_t y, DrawType type)
{
    if (x < 0 || y < 0 || x >= bmWidth || y >= bmHeight)
        return S_OK;
    unsigned char *b;
    unsigned char m;
    GetBitPtr(x, y, &b, &m);
    Apply(*b, m, type);
    ResetRowRuns(y);
    return S_OK;
}

namespace {

// A coordinate rounded half up, or false when it does not fit a 32-bit integer.
bool RoundCoordinate(double v, int32_t *out)
{
    const double r = std::floor(v + 0.5);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return false;
    *out = int32_t(r);
    return true;
}

bool FloorOrCeil(double v, int32_t *out)
{
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    *out = int32_t(v);
    return true;
}

} // namespace

int32_t CBITMAP::DrawLine(double x1, double y1, double x2, double y2, DrawType type)
{
    int32_t X1, Y1, X2, Y2;
    if (!RoundCoordinate(x1, &X1) || !RoundCoordinate(y1, &Y1) || !RoundCoordinate(x2, &X2) || !RoundCoordinate(y2, &Y2)) {
        Error("IBitmap::DrawLine: coordinates must be finite numbers within the integer range.", GUID_NULL, 0);
        return E_FAIL;
    }
    // 64-bit steps: the end points may lie anywhere in the 32-bit range
    const int64_t dx = int64_t(X2) - X1, dy = int64_t(Y2) - Y1;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int64_t ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
    int64_t x = X1, y = Y1;
    // Points beyond the bitmap are skipped; the walk ends once what is left of the line lies
    // wholly beside the bitmap.
    auto draw = [&]() {
        if (x >= 0 && y >= 0 && x < bmWidth && y < bmHeight)
            DrawPoint(int32_t(x), int32_t(y), type);
    };
    auto restOutside = [&]() {
        const int64_t xl = x < X2 ? x : X2, xh = x < X2 ? X2 : x;
        const int64_t yl = y < Y2 ? y : Y2, yh = y < Y2 ? Y2 : y;
        return xh < 0 || xl >= bmWidth || yh < 0 || yl >= bmHeight;
    };
    // A start far beside the bitmap is moved along the line to where it reaches the bitmap's
    // columns (x-major) or rows (y-major): after k steps the minor coordinate has moved
    // (major - major / 2 + k * minor) / major times, the error staying in [minor - major, minor).
    auto skip = [](int64_t at, int64_t step, int64_t size, int64_t steps) -> int64_t {
        int64_t k = 0;
        if (step > 0 && at < 0)
            k = -at;
        else if (step < 0 && at > size - 1)
            k = at - (size - 1);
        return k < steps ? k : 0;
    };
    if (ay < ax) {
        int64_t e = ay - ax / 2;
        const int64_t k = skip(x, sx, bmWidth, ax / 2);
        if (k > 0) {
            const int64_t m = int64_t((__int128(ax - ax / 2) + __int128(k) * ay) / ax);
            x += k * sx;
            y += m * sy;
            e = int64_t(__int128(e) + __int128(k) * ay - __int128(m) * ax);
        }
        for (;;) {
            draw();
            if (x == X2 || restOutside())
                break;
            if (e >= 0) {
                y += sy;
                e -= ax;
            }
            e += ay;
            x += sx;
        }
    } else {
        int64_t e = ax - ay / 2;
        const int64_t k = skip(y, sy, bmHeight, ay / 2);
        if (k > 0) {
            const int64_t m = int64_t((__int128(ay - ay / 2) + __int128(k) * ax) / ay);
            y += k * sy;
            x += m * sx;
            e = int64_t(__int128(e) + __int128(k) * ax - __int128(m) * ay);
        }
        for (;;) {
            draw();
            if (y == Y2 || restOutside())
                break;
            y += sy;
            if (e >= 0) {
                x += sx;
                e -= ay;
            }
            e += ax;
        }
    }
    return S_OK;
}

int32_t CBITMAP::DrawDisk(double cx, double cy, double radius, DrawType type)
{
    int32_t top, bottom, leftmost, rightmost;
    if (!FloorOrCeil(std::ceil(cy - radius), &top) || !FloorOrCeil(std::floor(cy + radius), &bottom) ||
        !FloorOrCeil(std::floor(cx - radius), &leftmost) || !FloorOrCeil(std::ceil(cx + radius), &rightmost)) {
        Error("IBitmap::DrawDisk: centre and radius must be finite numbers within the integer range.", GUID_NULL, 0);
        return E_FAIL;
    }
    if (bottom < 0 || top > bmHeight - 1 || leftmost > bmWidth - 1 || rightmost < 0)
        return S_FALSE;
    top = top < 0 ? 0 : top;
    bottom = bottom > bmHeight - 1 ? bmHeight - 1 : bottom;
    for (int32_t y = top; y <= bottom; ++y) {
        const double d = double(y) - cy;
        const double h = FastSqrt(radius * radius - d * d);
        int32_t left, right;
        // a row the disc crosses between two pixel centres holds none of them
        if (!FloorOrCeil(std::ceil(cx - h), &left) || !FloorOrCeil(std::floor(cx + h), &right) || left > right)
            continue;
        DrawHorizontalLine(y, left, right, type);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Logic operations, count and comparison

int32_t CBITMAP::Combine(IBitmap *operand, LogicOp op, const char *name)
{
    try {
        char text[160];
        if (!operand) {
            std::snprintf(text, sizeof text, "IBitmapProcess::%s: operand is null.", name);
            Error(text, GUID_NULL, 0);
            return E_FAIL;
        }
        int32_t w = 0, h = 0;
        operand->get_Width(&w);
        operand->get_Height(&h);
        if (w != bmWidth || h != bmHeight) {
            std::snprintf(text, sizeof text, "IBitmapProcess::%s: operand size does not match.", name);
            Error(text, GUID_NULL, 0);
            return E_FAIL;
        }
        const size_t n = size_t(bmWidthBytes);
        // one loop per operation, so that each runs over whole rows at once
        auto rows = [&](auto f) {
            for (int32_t y = 0; y < bmHeight; ++y) {
                unsigned char *d = GetRowPtrFast(y);
                const unsigned char *s = operand->GetRowPtrFast(y);
                for (size_t i = 0; i < n; ++i)
                    d[i] = f(d[i], s[i]);
                ClearPadding(y);
                ResetRowRuns(y);
            }
        };
        switch (op) {
        case OpAnd: rows([](unsigned char a, unsigned char b) { return (unsigned char)(a & b); }); break;
        case OpOr: rows([](unsigned char a, unsigned char b) { return (unsigned char)(a | b); }); break;
        case OpXor: rows([](unsigned char a, unsigned char b) { return (unsigned char)(a ^ b); }); break;
        case OpSubtract: rows([](unsigned char a, unsigned char b) { return (unsigned char)(a & ~b); }); break;
        case OpNot: rows([](unsigned char, unsigned char b) { return (unsigned char)~b; }); break;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::AndEquals(IBitmap *operand) { return Combine(operand, OpAnd, "AndEquals"); }
int32_t CBITMAP::OrEquals(IBitmap *operand) { return Combine(operand, OpOr, "OrEquals"); }
int32_t CBITMAP::XorEquals(IBitmap *operand) { return Combine(operand, OpXor, "XorEquals"); }
int32_t CBITMAP::SubtractEquals(IBitmap *operand) { return Combine(operand, OpSubtract, "SubtractEquals"); }
int32_t CBITMAP::InvertEquals(IBitmap *operand) { return Combine(operand, OpNot, "InvertEquals"); }
int32_t CBITMAP::Invert(IBitmap *operand) { return Combine(operand, OpNot, "Invert"); }
int32_t CBITMAP::Invert() { return Combine(static_cast<IBitmap *>(this), OpNot, "Invert"); }

int32_t CBITMAP::get_Count(int32_t *count)
{
    int64_t total = 0;
    if (bmWidth > 0) {
        const int32_t whole = bmWidth / 8;
        const unsigned char lastMask = bmWidth % 8 ? LastByteMask(bmWidth) : 0;
        for (int32_t y = 0; y < bmHeight; ++y) {
            const unsigned char *p = GetRowPtrFast(y);
            int32_t i = 0;
            for (; i + 8 <= whole; i += 8) {
                uint64_t word;
                std::memcpy(&word, p + i, 8);
                total += WordBitCount(word);
            }
            for (; i < whole; ++i)
                total += BitCount(p[i]);
            if (lastMask)
                total += BitCount(p[whole] & lastMask);
        }
    }
    *count = int32_t(total);
    return S_OK;
}

int32_t CBITMAP::Compare(IBitmap *other)
{
    if (!other)
        return S_FALSE;
    int32_t w = 0, h = 0;
    other->get_Width(&w);
    other->get_Height(&h);
    if (w != bmWidth || h != bmHeight)
        return S_FALSE;
    if (bmWidth < 1)
        return S_OK;
    const int32_t whole = bmWidth / 8;
    const unsigned char lastMask = bmWidth % 8 ? LastByteMask(bmWidth) : 0;
    for (int32_t y = 0; y < bmHeight; ++y) {
        const unsigned char *a = GetRowPtrFast(y);
        const unsigned char *b = other->GetRowPtrFast(y);
        if (std::memcmp(a, b, size_t(whole)) != 0)
            return S_FALSE;
        if (lastMask && ((a[whole] ^ b[whole]) & lastMask))
            return S_FALSE;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Region of interest

int32_t CBITMAP::get_BoundingBox(tagRECT *box)
{
    if (m_selectedBlob >= 0 && size_t(m_selectedBlob) < m_blobs.size()) {
        const SBinaryMeasurements &r = m_blobs[size_t(m_selectedBlob)].binary.Record();
        box->left = r.Left;
        box->top = r.Top;
        box->right = r.Right;
        box->bottom = r.Bottom;
        return S_OK;
    }
    box->left = 0;
    box->top = 0;
    box->right = bmWidth - 1;
    box->bottom = bmHeight - 1;
    return S_OK;
}

namespace {

// Pixels x .. x + 63 of a row (bits most significant first in each byte) as one word, pixel x
// in the highest bit; bits at and beyond width read as clear. x is a multiple of 8.
inline uint64_t RowWord(const unsigned char *row, int32_t rowBytes, int32_t x, int32_t width)
{
    const int32_t i = x >> 3;
    uint64_t word = 0;
    if (i + 8 <= rowBytes) {
        std::memcpy(&word, row + i, 8);
    } else {
        unsigned char tail[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(tail, row + i, size_t(rowBytes - i));
        std::memcpy(&word, tail, 8);
    }
    word = __builtin_bswap64(word);
    if (width - x < 64)
        word &= ~(~uint64_t(0) >> (width - x));
    return word;
}

} // namespace

void CBITMAP::BuildRowRuns(int32_t row)
{
    CRunLengthEncoding &cache = m_rowRuns[size_t(row)];
    // the runs are gathered on the stack a block at a time and copied in at once: a row's list
    // then takes one allocation (none when its storage has room) instead of growing run by run
    constexpr int32_t kBlock = 64;
    SRun found[kBlock];
    int32_t n = 0;
    bool first = true;
    const auto flush = [&]() {
        if (first)
            cache.runs.assign(found, found + n);
        else
            cache.runs.insert(cache.runs.end(), found, found + n);
        first = false;
        n = 0;
    };
    const unsigned char *p = GetRowPtrFast(row);
    // Sixty-four pixels a word: each change between a pixel and the one before it (the pixel
    // before the row clear) starts or ends a run.
    bool inside = false;
    int32_t start = 0;
    uint64_t before = 0; // the last pixel of the word before, in the highest bit
    for (int32_t x = 0; x < bmWidth; x += 64) {
        const uint64_t word = RowWord(p, bmWidthBytes, x, bmWidth);
        uint64_t changes = word ^ ((word >> 1) | before);
        before = word << 63;
        while (changes) {
            const int32_t k = __builtin_clzll(changes);
            changes &= ~(uint64_t(1) << (63 - k));
            if (!inside) {
                start = x + k;
            } else {
                if (n == kBlock)
                    flush();
                found[n++] = SRun{start, x + k - 1, {0, 0, 0, 0, 0}};
            }
            inside = !inside;
        }
    }
    if (inside) {
        if (n == kBlock)
            flush();
        found[n++] = SRun{start, bmWidth - 1, {0, 0, 0, 0, 0}};
    }
    flush();
    cache.stale = false;
}

namespace {

// The sets of SetsWithin's union and find: a run's set, a set's pixels at its root.
struct SRunSet
{
    int32_t parent;
    int64_t size;
};

inline int32_t FindSet(SRunSet *sets, int32_t a)
{
    while (sets[a].parent != a) {
        sets[a].parent = sets[sets[a].parent].parent;
        a = sets[a].parent;
    }
    return a;
}

constexpr int32_t kBeyondRuns = INT32_MAX;

// The runs of one row (bits `row`, w columns) into first, last and set (each run's first and last
// column and its set, ended by a run beyond every column), each run joined to the sets of the
// runs of the row beside it (the same lists) that it touches, diagonals too. Sets are made from
// *made on; false once a set holds more than `limit` pixels.
bool JoinRowRuns(const unsigned char *row, int32_t rowBytes, int32_t w, const int32_t *__restrict nearFirst,
                 const int32_t *__restrict nearLast, const int32_t *__restrict nearSet, int32_t *__restrict first,
                 int32_t *__restrict last, int32_t *__restrict set, SRunSet *__restrict sets, int32_t *made,
                 int64_t limit)
{
    int32_t n = 0, j = 0, count = *made, start = 0;
    bool open = false; // a run started in a word before and not ended yet
    uint64_t word = RowWord(row, rowBytes, 0, w), before = 0;
    for (int32_t x = 0; x < w; x += 64) {
        const uint64_t next = x + 64 < w ? RowWord(row, rowBytes, x + 64, w) : 0;
        // the pixels that start a run (the one before clear) and that end one (the next clear)
        uint64_t starts = word & ~((word >> 1) | before);
        uint64_t ends = word & ~((word << 1) | (next >> 63));
        while (ends) {
            const int32_t e = __builtin_clzll(ends);
            ends ^= (uint64_t(1) << 63) >> e;
            if (!open) {
                const int32_t b = __builtin_clzll(starts);
                starts ^= (uint64_t(1) << 63) >> b;
                start = x + b;
            }
            open = false;
            const int32_t end = x + e;
            // the runs beside it from column start - 1 to end + 1
            while (nearLast[j] < start - 1)
                ++j;
            int32_t root;
            if (nearFirst[j] <= end + 1) {
                root = FindSet(sets, nearSet[j]);
                for (int32_t i = j + 1; nearFirst[i] <= end + 1; ++i) {
                    int32_t other = FindSet(sets, nearSet[i]);
                    if (other == root)
                        continue;
                    if (sets[other].size > sets[root].size)
                        std::swap(other, root);
                    sets[other].parent = root;
                    sets[root].size += sets[other].size;
                }
            } else {
                root = count++;
                sets[root].parent = root;
                sets[root].size = 0;
            }
            const int64_t size = sets[root].size + (end - start + 1);
            sets[root].size = size;
            first[n] = start;
            last[n] = end;
            set[n] = root;
            ++n;
            if (size > limit) {
                *made = count;
                return false;
            }
        }
        // a run that goes on into the next word
        if (starts) {
            start = x + __builtin_clzll(starts);
            open = true;
        }
        before = word << 63;
        word = next;
    }
    first[n] = last[n] = kBeyondRuns;
    *made = count;
    return true;
}

} // namespace

bool CBITMAP::SetsWithin(int64_t limit)
{
    if (bmWidth <= 0 || bmHeight <= 0)
        return true;
    // Union and find over the runs, row by row from the middle row out, down and up in turn (a
    // disc about the frame's middle passes the limit after the fewest rows). The lists and sets
    // are kept (one per thread) from one call to the next: made anew at every call, their pages
    // were the kernel's to clear again.
    const size_t most = size_t(bmWidth) / 2 + 2;
    static thread_local std::vector<int32_t> lists;
    static thread_local std::vector<SRunSet> sets;
    if (lists.size() < 9 * most)
        lists.resize(9 * most);
    if (sets.size() < (most - 1) * size_t(bmHeight))
        sets.resize((most - 1) * size_t(bmHeight));
    int32_t *list[3];
    for (size_t k = 0; k < 3; ++k)
        list[k] = lists.data() + 3 * k * most;
    int32_t made = 0;
    const auto step = [&](int32_t row, const int32_t *nearList, int32_t *out) {
        return JoinRowRuns(GetRowPtrFast(row), bmWidthBytes, bmWidth, nearList, nearList + most, nearList + 2 * most,
                           out, out + most, out + 2 * most, sets.data(), &made, limit);
    };
    const int32_t middle = bmHeight / 2;
    // (no row beside the middle one)
    list[2][0] = list[2][most] = kBeyondRuns;
    if (!step(middle, list[2], list[0]))
        return false;
    // the middle row's runs beside both the row below it and the row above it
    std::copy(list[0], list[0] + 3 * most, list[1]);
    int32_t *below = list[0], *above = list[1], *spare = list[2];
    for (int32_t d = 1; middle + d < bmHeight || middle - d >= 0; ++d) {
        if (middle + d < bmHeight) {
            if (!step(middle + d, below, spare))
                return false;
            std::swap(below, spare);
        }
        if (middle - d >= 0) {
            if (!step(middle - d, above, spare))
                return false;
            std::swap(above, spare);
        }
    }
    return true;
}

// The runs of a row for the bitmap's own operations: an allocation failure while the runs are
// rebuilt travels on to the operation's edge instead of reading as a row without runs.
int32_t CBITMAP::RowRuns(int32_t row, SRun **begin, SRun **end)
{
    *begin = *end = nullptr;
    if (row < 0 || row >= bmHeight)
        return S_FALSE;
    CRunLengthEncoding &cache = m_rowRuns[size_t(row)];
    if (m_selectedBlob >= 0 && size_t(m_selectedBlob) < m_blobs.size()) {
        // the selected blob's runs only, as the labelling left them
        const int32_t label = m_blobs[size_t(m_selectedBlob)].Label;
        m_scratchRuns.clear();
        for (SRun &r : cache.runs)
            if (RunLabel(r) == label)
                m_scratchRuns.push_back(r);
        if (!m_scratchRuns.empty()) {
            *begin = m_scratchRuns.data();
            *end = m_scratchRuns.data() + m_scratchRuns.size();
        }
        return S_OK;
    }
    if (cache.stale)
        BuildRowRuns(row);
    cache.GetRuns(begin, end);
    return S_OK;
}

int32_t CBITMAP::GetRowRuns(int32_t row, SRun **begin, SRun **end)
{
    try {
        return RowRuns(row, begin, end);
    } catch (...) {
        *begin = *end = nullptr;
        return E_FAIL;
    }
}

// ---------------------------------------------------------------------------------------------
// The 8-bit view

void CBITMAP::FillEntries()
{
    const int32_t n = (bmWidthBytes > bmHeight ? bmWidthBytes : bmHeight) + 2 * kViewBorder;
    if (m_entries.size() < size_t(n))
        m_entries.resize(size_t(n));
    VPAEntry *origin = m_entries.data() + kViewBorder;
    for (int32_t i = -kViewBorder; i < bmWidthBytes + kViewBorder; ++i)
        origin[i].x = i < 0 ? 0 : (i >= bmWidthBytes ? bmWidthBytes - 1 : i);
    for (int32_t j = -kViewBorder; j < bmHeight + kViewBorder; ++j)
        origin[j].y = (j < 0 ? 0 : (j >= bmHeight ? bmHeight - 1 : j)) * bmWidthBytes;
}

int32_t CBITMAP::Dimensions(int32_t *bands, int32_t *width, int32_t *height)
{
    *bands = 1;
    *width = bmWidthBytes;
    *height = bmHeight;
    return S_OK;
}

int32_t CBITMAP::DataType(int32_t band, int32_t *type)
{
    if (band != 0) {
        Error("IImageVPA: band index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    *type = 8;
    return S_OK;
}

int32_t CBITMAP::VPA(int32_t band, void **data, VPAEntry **entries)
{
    if (band != 0) {
        Error("IImageVPA: band index is out of range.", GUID_NULL, 0);
        return E_FAIL;
    }
    *data = bmBits;
    *entries = m_entries.empty() ? nullptr : m_entries.data() + kViewBorder;
    return S_OK;
}

int32_t CBITMAP::GetCoords(TCoordinateMap *map)
{
    *map = m_coords;
    return S_OK;
}

int32_t CBITMAP::SetCoords(TCoordinateMap map)
{
    m_coords = map;
    return S_OK;
}

int32_t CBITMAP::get_Color(uint32_t *color)
{
    *color = m_color;
    return S_OK;
}

int32_t CBITMAP::put_Color(uint32_t color)
{
    m_color = color;
    return S_OK;
}
