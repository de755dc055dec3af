// Disk morphology by the chamfer distance (steps 5, 7 and 11), and hole filling by labelling the
// background.
//
// A set pixel's chamfer distance to the nearest clear pixel is at least t exactly when no clear
// pixel lies within the chamfer ball of radius t - 1 around it, so the distance bands of the
// disk operations are erosions and dilations by that ball. The ball is symmetric and each of its
// rows is one centred span, so a dilation is: per source row, the row smeared sideways by each
// span half-width the ball has (shifts of 64-bit words), ORed into the rows the ball's rows
// reach. Erosion (the outside counting as set, as for the distance) is the complement of the
// dilation of the complement. Balls beyond a few hundred pixels fall back to the two-pass
// distance transform itself.
#include "binary/bitmap.h"

#include "runtime/guid.h"
#include "image/image.h"
#include "runtime/interfaceptr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;

const int32_t kCap = 65535;
// Largest ball reach (in pixels) done by shifting; beyond it the distance transform is cheaper.
const int32_t kMaxShiftReach = 128;

// Pixels of a bitmap as rows of 64-bit words, the leftmost pixel in the top bit of the first
// word; bits beyond the width are clear.
struct WordPlane
{
    int32_t width = 0, height = 0;
    size_t words = 0;
    std::vector<uint64_t> bits;

    WordPlane(int32_t w, int32_t h) : width(w), height(h), words((size_t(w) + 63) / 64), bits(words * size_t(h), 0) {}
    uint64_t *Row(int32_t y) { return bits.data() + size_t(y) * words; }
    const uint64_t *Row(int32_t y) const { return bits.data() + size_t(y) * words; }
    uint64_t LastMask() const { return width % 64 ? ~uint64_t(0) << (64 - width % 64) : ~uint64_t(0); }
    void Fill(bool set)
    {
        std::fill(bits.begin(), bits.end(), set ? ~uint64_t(0) : 0);
        if (set)
            for (int32_t y = 0; y < height; ++y)
                Row(y)[words - 1] &= LastMask();
    }
    void Complement()
    {
        for (uint64_t &v : bits)
            v = ~v;
        for (int32_t y = 0; y < height; ++y)
            Row(y)[words - 1] &= LastMask();
    }
};

WordPlane LoadPlane(IBitmap *source)
{
    int32_t w = 0, h = 0;
    source->get_Width(&w);
    source->get_Height(&h);
    if (w < 1 || h < 1)
        throw E_FAIL;
    WordPlane p(w, h);
    const size_t rowBytes = (size_t(w) + 7) / 8;
    std::vector<unsigned char> line(p.words * 8);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(line.data(), source->GetRowPtrFast(y), rowBytes);
        uint64_t *row = p.Row(y);
        for (size_t k = 0; k < p.words; ++k) {
            uint64_t v = 0;
            for (size_t b = 0; b < 8; ++b)
                v = v << 8 | line[8 * k + b];
            row[k] = v;
        }
        row[p.words - 1] &= p.LastMask();
    }
    return p;
}

int32_t StorePlane(const WordPlane &p, CBITMAP *target)
{
    const int32_t status = target->Create(p.width, p.height, 0);
    if (status != S_OK)
        return status;
    int32_t rowBytes = 0;
    {
        tagBITMAP header;
        target->get_BITMAP(&header);
        rowBytes = header.bmWidthBytes;
    }
    std::vector<unsigned char> line(p.words * 8);
    for (int32_t y = 0; y < p.height; ++y) {
        const uint64_t *row = p.Row(y);
        for (size_t k = 0; k < p.words; ++k)
            for (size_t b = 0; b < 8; ++b)
                line[8 * k + b] = (unsigned char)(row[k] >> (56 - 8 * b));
        unsigned char *out = target->GetRowPtrFast(y);
        const size_t used = (size_t(p.width) + 7) / 8;
        std::memcpy(out, line.data(), used);
        std::memset(out + used, 0, size_t(rowBytes) - used);
        target->ResetRowRuns(y);
    }
    return S_OK;
}

// out |= in moved k pixels to the right (k > 0) or -k pixels to the left (k < 0); n words.
void OrMoved(uint64_t *out, const uint64_t *in, size_t n, int32_t k)
{
    const size_t q = size_t(k < 0 ? -int64_t(k) : k) / 64;
    const unsigned s = unsigned((k < 0 ? -int64_t(k) : k) % 64);
    if (q >= n)
        return;
    if (k > 0) {
        for (size_t i = n; i-- > q;) {
            uint64_t v = in[i - q] >> s;
            if (s && i > q)
                v |= in[i - q - 1] << (64 - s);
            out[i] |= v;
        }
    } else {
        for (size_t i = 0; i + q < n; ++i) {
            uint64_t v = in[i + q] << s;
            if (s && i + q + 1 < n)
                v |= in[i + q + 1] >> (64 - s);
            out[i] |= v;
        }
    }
}

// row = row dilated by the span -k ... k; scratch holds n words.
void SmearRow(uint64_t *row, size_t n, int32_t k, uint64_t *scratch)
{
    // each direction by doubling: after a step the word covers shifts 0 ... covered - 1
    uint64_t *right = scratch, *left = scratch + n;
    std::memcpy(right, row, n * sizeof(uint64_t));
    std::memcpy(left, row, n * sizeof(uint64_t));
    int32_t covered = 1;
    while (covered <= k) {
        const int32_t step = covered * 2 <= k + 1 ? covered : k + 1 - covered;
        OrMoved(right, right, n, step);
        OrMoved(left, left, n, -step);
        covered += step;
    }
    for (size_t i = 0; i < n; ++i)
        row[i] = right[i] | left[i];
}

// The two-pass chamfer distance on a buffer with two rows and columns of kCap around the
// w x h pixels (origin = first pixel): pixels entering as 0 stay 0, the others get the distance
// to the nearest 0, capped at kCap; the outside counts as infinitely far.
void ChamferPasses(int32_t *origin, std::ptrdiff_t s, int32_t w, int32_t h)
{
    auto least = [](int32_t a, int32_t b) { return a < b ? a : b; };
    for (int32_t y = 0; y < h; ++y) {
        int32_t *p = origin + std::ptrdiff_t(y) * s;
        for (int32_t x = 0; x < w; ++x, ++p) {
            if (!*p)
                continue;
            int32_t v = least(p[-2 * s - 1], p[-2 * s + 1]) + 11;
            v = least(v, least(p[-s - 2], p[-s + 2]) + 11);
            v = least(v, least(p[-s - 1], p[-s + 1]) + 7);
            v = least(v, least(p[-s], p[-1]) + 5);
            *p = least(v, kCap);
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
            *p = least(*p, least(v, kCap));
        }
    }
}

// The pixels whose chamfer distance to the nearest clear pixel of p lies in [from, to]
// (0 <= from, to <= kCap), straight from the distance transform.
WordPlane DistanceBand(const WordPlane &p, int32_t from, int32_t to)
{
    const int32_t w = p.width, h = p.height;
    const size_t stride = size_t(w) + 4;
    std::vector<int32_t> d(stride * (size_t(h) + 4), kCap);
    int32_t *origin = d.data() + 2 * stride + 2;
    const std::ptrdiff_t s = std::ptrdiff_t(stride);
    for (int32_t y = 0; y < h; ++y) {
        const uint64_t *row = p.Row(y);
        int32_t *q = origin + std::ptrdiff_t(y) * s;
        for (int32_t x = 0; x < w; ++x)
            q[x] = (row[x / 64] >> (63 - x % 64)) & 1 ? kCap : 0;
    }
    ChamferPasses(origin, s, w, h);
    WordPlane out(w, h);
    for (int32_t y = 0; y < h; ++y) {
        uint64_t *row = out.Row(y);
        const int32_t *q = origin + std::ptrdiff_t(y) * s;
        for (int32_t x = 0; x < w; ++x)
            if (q[x] >= from && q[x] <= to)
                row[x / 64] |= uint64_t(1) << (63 - x % 64);
    }
    return out;
}

// Half-widths of the rows -reach ... reach of the chamfer ball {v : distance(v) <= t}, t >= 0;
// empty when the ball is too large to be done by shifting or is not made of centred spans.
std::vector<int32_t> BallRows(int32_t t)
{
    const int32_t reach = t / 5; // the distance of (x, y) is at least 5 max(|x|, |y|)
    if (reach > kMaxShiftReach)
        return {};
    const int32_t side = 2 * reach + 1;
    const size_t stride = size_t(side) + 4;
    std::vector<int32_t> d(stride * stride, kCap);
    int32_t *origin = d.data() + 2 * stride + 2;
    const std::ptrdiff_t s = std::ptrdiff_t(stride);
    origin[reach * s + reach] = 0;
    ChamferPasses(origin, s, side, side);
    std::vector<int32_t> half(size_t(side), -1);
    for (int32_t y = 0; y < side; ++y) {
        const int32_t *row = origin + y * s;
        int32_t k = 0;
        while (k <= reach && row[reach + k] <= t)
            ++k;
        half[size_t(y)] = k - 1;
        for (int32_t x = 0; x < side; ++x) {
            const bool inBall = row[x] <= t, inSpan = x - reach >= -(k - 1) && x - reach <= k - 1;
            if (inBall != inSpan)
                return {};
        }
    }
    for (int32_t y = 0; y < side; ++y)
        if (half[size_t(y)] < 0 || half[size_t(y)] != half[size_t(side - 1 - y)])
            return {};
    return half;
}

// p dilated by the ball of the given row half-widths (rows -reach ... reach), outside clear.
WordPlane DilateByBall(const WordPlane &p, const std::vector<int32_t> &half)
{
    const int32_t reach = int32_t(half.size() / 2);
    const size_t n = p.words;
    const uint64_t last = p.LastMask();
    WordPlane out(p.width, p.height);
    WordPlane smeared = p;
    std::vector<uint64_t> scratch(2 * n);
    std::vector<int32_t> widths(half.begin(), half.end());
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    int32_t done = 0;
    for (int32_t width : widths) {
        if (width > done) {
            for (int32_t y = 0; y < p.height; ++y) {
                uint64_t *row = smeared.Row(y);
                SmearRow(row, n, width - done, scratch.data());
                row[n - 1] &= last;
            }
            done = width;
        }
        for (int32_t dy = -reach; dy <= reach; ++dy) {
            if (half[size_t(dy + reach)] != width)
                continue;
            const int32_t y0 = dy < 0 ? -dy : 0, y1 = dy > 0 ? p.height - dy : p.height;
            for (int32_t y = y0; y < y1; ++y) {
                uint64_t *o = out.Row(y);
                const uint64_t *in = smeared.Row(y + dy);
                for (size_t i = 0; i < n; ++i)
                    o[i] |= in[i];
            }
        }
    }
    return out;
}

// Set pixels whose distance (outside infinitely far) is at least 5r: the disk erosion.
WordPlane ErodeBand(const WordPlane &p, double r)
{
    const double lo = std::ceil(5 * r);
    WordPlane out(p.width, p.height);
    if (lo <= 0) {
        out.Fill(true); // every pixel, clear ones at distance 0 included
        return out;
    }
    if (lo > kCap)
        return out;
    const int32_t from = int32_t(lo);
    const std::vector<int32_t> half = BallRows(from - 1);
    if (half.empty())
        return DistanceBand(p, from, kCap);
    WordPlane c = p;
    c.Complement();
    out = DilateByBall(c, half);
    out.Complement();
    return out;
}

// Pixels within distance 5r of a set pixel: the disk dilation.
WordPlane DilateBand(const WordPlane &p, double r)
{
    const double hi = std::floor(5 * r);
    WordPlane out(p.width, p.height);
    if (hi >= kCap) {
        out.Fill(true);
        return out;
    }
    if (hi < 0)
        return out;
    const int32_t to = int32_t(hi);
    const std::vector<int32_t> half = BallRows(to);
    if (half.empty()) {
        WordPlane c = p;
        c.Complement();
        return DistanceBand(c, 0, to);
    }
    return DilateByBall(p, half);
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
        return StorePlane(ErodeBand(LoadPlane(source), r), this);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::DilateDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "DilateDisk"))
            return E_FAIL;
        return StorePlane(DilateBand(LoadPlane(source), r), this);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::OpenDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "OpenDisk"))
            return E_FAIL;
        return StorePlane(DilateBand(ErodeBand(LoadPlane(source), r), r), this);
    } catch (...) {
        return E_FAIL;
    }
}

int32_t CBITMAP::CloseDisk(double r, IBitmap *source)
{
    try {
        if (!CheckDisk(source, r, "CloseDisk"))
            return E_FAIL;
        return StorePlane(ErodeBand(DilateBand(LoadPlane(source), r), r), this);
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
