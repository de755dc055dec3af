// What the image filters see of an image: its bands as planes addressed through one offset
// table with 200 mirrored entries beyond every edge, its processing settings (band to process,
// region of interest, luminance range, display-dirty flag), and the conversions that bring a
// value computed in a wider type back into the pixel type.
#pragma once

#include "ferrulix_export.h"
#include "image/pixelbasics.h"
#include "runtime/records.h"
#include "runtime/status.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace filters {

// The luminance range and the conversions clamped to it.
template <class T>
struct LumRange {
    typedef typename PixelTraits<T>::W1 W1;
    typedef typename PixelTraits<T>::W2 W2;
    T low = T(PixelTraits<T>::kLow);
    T high = T(PixelTraits<T>::kHigh);

    LumRange() = default;
    LumRange(T l, T h) : low(l), high(h) {}

    T Clip(T x) const { return x < low ? low : (x > high ? high : x); }
    // Conversion from the first wider type.
    T ClipW1(W1 x) const
    {
        if (std::is_integral<W1>::value) {
            if (x < W1(low))
                return low;
            if (x > W1(high))
                return high;
            return T(x);
        }
        if (std::is_same<T, uint32_t>::value) {
            // single precision compare, an inside value truncated
            if (x < float(low))
                return low;
            if (x > float(high))
                return high;
            return FromDouble(std::trunc(double(x)));
        }
        if (double(x) < double(low))
            return low;
        if (double(x) > double(high))
            return high;
        return T(x);
    }
    // Conversion from the second wider type.
    T ClipW2(W2 x) const
    {
        if (std::is_integral<W2>::value) {
            if (x < W2(low))
                return low;
            if (x > W2(high))
                return high;
            return T(x);
        }
        if (std::is_floating_point<T>::value) {
            if (double(x) < double(low))
                return low;
            if (double(x) > double(high))
                return high;
            return T(x);
        }
        if (std::is_same<W2, float>::value) {
            if (float(x) < float(low))
                return low;
            if (float(x) > float(high))
                return high;
            return FromDouble(std::floor(double(x) + 0.5));
        }
        if (double(x) < double(low))
            return low;
        if (double(x) > double(high))
            return high;
        return FromDouble(std::floor(double(x) + 0.5));
    }
    // Clamped, integer types rounded half up, float not rounded.
    T Round(double x) const
    {
        if (std::is_floating_point<T>::value) {
            const T f = T(x);
            return f < low ? low : (f > high ? high : f);
        }
        if (double(low) > x)
            return low;
        if (x > double(high))
            return high;
        return FromDouble(std::floor(x + 0.5));
    }
    static T FromDouble(double v)
    {
        if (std::is_floating_point<T>::value)
            return T(v);
        if (!(v == v))
            return T(0);
        if (v <= 0)
            return T(0);
        if (v >= double(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return T(v);
    }
};

// One band of an image as the filters address it.
template <class T>
using Plane = PixelPlane<T>;

// A run of a region row: first and last column, inclusive.
struct Run {
    int32_t first;
    int32_t last;
};

// A region of interest as the filters walk it: the rows of its bounding box, each with its
// runs left to right.
struct FERRULIX_EXPORT Region {
    int32_t top = 0;
    std::vector<std::vector<Run>> rows; // rows[y - top]

    int32_t Bottom() const { return top + int32_t(rows.size()) - 1; }
    const std::vector<Run> *RowRuns(int32_t y) const
    {
        if (y < top || y > Bottom())
            return nullptr;
        return &rows[size_t(y - top)];
    }
    // Every run lies within 0 .. width - 1 and 0 .. height - 1.
    bool Inside(int32_t width, int32_t height) const;
    static Region FromMask(const std::vector<uint8_t> &mask, int32_t width, int32_t height);
};

// Walks the region (the whole plane without one): f(y, x0, x1) per run, rows top to bottom.
template <class F>
void WalkRegion(const Region *region, int32_t width, int32_t height, F f)
{
    if (!region) {
        for (int32_t y = 0; y < height; ++y)
            f(y, 0, width - 1);
        return;
    }
    for (int32_t y = region->top; y <= region->Bottom(); ++y)
        for (const Run &r : *region->RowRuns(y))
            f(y, r.first, r.last);
}

// An image as the filters see it. The planes of the bands share one offset table.
struct FERRULIX_EXPORT ImageView {
    int32_t bands = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataType = 0;
    std::vector<void *> planes;
    const VPAEntry *entries = nullptr;

    // Settings read when the image is the destination.
    int32_t bandToProcess = -1;
    const Region *region = nullptr;
    double low = 0, high = 0;
    uint8_t *displayDirty = nullptr;

    template <class T>
    Plane<T> Band(int32_t b) const
    {
        Plane<T> p;
        p.data = static_cast<T *>(planes[size_t(b)]);
        p.entries = entries;
        p.width = width;
        p.height = height;
        return p;
    }
    template <class T>
    LumRange<T> Range() const
    {
        return LumRange<T>(T(low), T(high));
    }
};

// Pixel buffer with its offset table: the images the tests and the bench filter, and the
// temporaries of the filters.
template <class T>
class Buffer
{
public:
    Buffer() = default;
    Buffer(int32_t width, int32_t height, int32_t bands = 1, T fill = T()) { Create(width, height, bands, fill); }

    void Create(int32_t width, int32_t height, int32_t bands = 1, T fill = T())
    {
        m_width = width;
        m_height = height;
        m_bands = bands;
        m_pixels.assign(size_t(width) * size_t(height) * size_t(bands), fill);
        const int32_t n = (width > height ? width : height) + 2 * kVpaBorder;
        m_table.assign(size_t(n), VPAEntry{0, 0});
        VPAEntry *e = m_table.data() + kVpaBorder;
        for (int32_t i = 0; i < width; ++i)
            e[i].x = i;
        for (int32_t i = 0; i < height; ++i)
            e[i].y = i * width;
        MirrorTableBorder(e, width, &VPAEntry::x);
        MirrorTableBorder(e, height, &VPAEntry::y);
    }
    Plane<T> Band(int32_t b = 0)
    {
        Plane<T> p;
        p.data = m_pixels.data() + size_t(b) * size_t(m_width) * size_t(m_height);
        p.entries = m_table.data() + kVpaBorder;
        p.width = m_width;
        p.height = m_height;
        return p;
    }
    ImageView View()
    {
        ImageView v;
        v.bands = m_bands;
        v.width = m_width;
        v.height = m_height;
        v.dataType = PixelTraits<T>::kDataType;
        for (int32_t b = 0; b < m_bands; ++b)
            v.planes.push_back(m_pixels.data() + size_t(b) * size_t(m_width) * size_t(m_height));
        v.entries = m_table.data() + kVpaBorder;
        v.low = PixelTraits<T>::kLow;
        v.high = PixelTraits<T>::kHigh;
        return v;
    }
    T &operator()(int32_t x, int32_t y, int32_t b = 0)
    {
        return m_pixels[(size_t(b) * size_t(m_height) + size_t(y)) * size_t(m_width) + size_t(x)];
    }
    T operator()(int32_t x, int32_t y, int32_t b = 0) const
    {
        return m_pixels[(size_t(b) * size_t(m_height) + size_t(y)) * size_t(m_width) + size_t(x)];
    }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Bands() const { return m_bands; }
    std::vector<T> &Pixels() { return m_pixels; }
    const std::vector<T> &Pixels() const { return m_pixels; }

private:
    int32_t m_width = 0, m_height = 0, m_bands = 0;
    std::vector<T> m_pixels;
    std::vector<VPAEntry> m_table;
};

// Reports "IImageProcess::<op>: <reason>" through the library's error line and returns E_FAIL.
FERRULIX_EXPORT int32_t ReportFailure(const char *op, const char *reason);

// The bands a filter pass runs over: destination bands first..last and the source band that
// goes with the first.
struct BandPlan {
    int32_t dstFirst = 0;
    int32_t dstLast = -1;
    int32_t srcFirst = 0;
    int32_t Count() const { return dstLast - dstFirst + 1; }
};

enum FrameFlags : unsigned {
    kFrameMonochrome = 1, // only one destination band may be selected
    kFrameSameSize = 2,   // source and destination must have one size
    kFrameRegion = 4,     // the destination's region must lie within it
};

// The common checks of every filter with a source image, in order: data type, number of bands
// to process, monochrome (when asked), then the checks that keep reads and writes inside the
// images: the source band, the sizes, the region. Reports and returns E_FAIL on the first that
// fails.
FERRULIX_EXPORT int32_t CheckFrame(const char *op, const ImageView &dst, const ImageView &src, int32_t srcBand,
                                   unsigned flags, BandPlan *plan);

// Runs f(op) and turns anything thrown into E_FAIL, as every filter does at its edge.
template <class F>
int32_t Guarded(F f)
{
    try {
        return f();
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace filters
