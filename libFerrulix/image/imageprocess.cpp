// Display and processing settings, conversions, histograms, tables, point operations and
// grey measurements of the typed image.
#include "image/imagebase_p.h"

#include "binary/bitmap.h"
#include "image/histogram.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- conversions -------------------------------------------------------------------------

template <class T, class A, class B>
T CImageBase<T, A, B>::ToPixel(double x)
{
    if (std::is_floating_point<T>::value)
        return T(x);
    return T(SaturateU32(x));
}

namespace {

template <class T>
T fromDouble(double v)
{
    // v lies within the luminance range (a range of T values) or is NaN.
    if (std::is_floating_point<T>::value)
        return T(v);
    if (!(v > 0))
        return T(0);
    if (v >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(v);
}

// Each byte with its bits in the opposite order: a vector's mask lists its lanes lowest first,
// a bitmap's byte its pixels highest bit first.
struct ReversedBytes
{
    unsigned char byte[256];
    constexpr ReversedBytes() : byte()
    {
        for (int v = 0; v < 256; ++v) {
            int r = 0;
            for (int k = 0; k < 8; ++k)
                r |= ((v >> k) & 1) << (7 - k);
            byte[v] = (unsigned char)r;
        }
    }
};

constexpr ReversedBytes kReversedBytes;

// The threshold of the eight-bit pixels row[x0 .. x1] (one run of a region) into the bitmap's row
// `bits` (its pixel 0 at the highest bit of byte 0): sixteen pixels from a whole byte's first
// pixel read at once and only the run's bits of them kept, so that a region of many short runs
// costs a few vector steps a run instead of a bit at a time; the same bits as one pixel at a
// time. Pixels are read only below `width`: the sixteen past its end one at a time.
void ThresholdRun(const unsigned char *row, int32_t width, int32_t x0, int32_t x1, unsigned char lo, unsigned char hi,
                  bool inside, unsigned char *bits)
{
    int32_t x = x0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8(char(lo)), high = _mm_set1_epi8(char(hi));
    const unsigned flip = inside ? 0u : 0xFFFFu;
    // the tests of the sixteen pixels from `base` on, the first the lowest bit
    auto sixteen = [&](int32_t base) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + base));
        // v >= lo where max(v, lo) is v, v <= hi where min(v, hi) is v (unsigned bytes)
        const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, low), v),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, high), v));
        return (unsigned(_mm_movemask_epi8(in)) ^ flip) & 0xFFFFu;
    };
    auto put = [&](int32_t base, unsigned set) {
        unsigned char *byte = bits + base / 8;
        byte[0] = uint8_t(byte[0] | kReversedBytes.byte[set & 0xFFu]);
        byte[1] = uint8_t(byte[1] | kReversedBytes.byte[set >> 8]);
    };
    int32_t base = x0 & ~7;
    if (base + 16 <= width) {
        // the first sixteen: the run's pixels of them from x0 (to x1 or the last)
        const int32_t to = std::min(x1 - base, 15);
        put(base, sixteen(base) & (0xFFFFu >> (15 - to)) & (0xFFFFu << (x0 - base)));
        base += 16;
        // sixteen pixels of the run at a time, then its last pixels within sixteen
        for (; base + 15 <= x1 && base + 16 <= width; base += 16)
            put(base, sixteen(base));
        if (base <= x1 && base + 16 <= width) {
            put(base, sixteen(base) & (0xFFFFu >> (15 - (x1 - base))));
            base += 16;
        }
        x = base;
    }
#endif
    for (; x <= x1; ++x) {
        const unsigned char v = row[x];
        const bool set = inside ? (lo <= v && v <= hi) : (v < lo || v > hi);
        bits[x / 8] = uint8_t(bits[x / 8] | (set ? 0x80u >> (x % 8) : 0u));
    }
}

} // namespace

template <class T, class A, class B>
T CImageBase<T, A, B>::Floor(double x) const
{
    if (std::is_floating_point<T>::value)
        return Round(x);
    if (double(m_lumLow) > x)
        return m_lumLow;
    if (x > double(m_lumHigh))
        return m_lumHigh;
    return fromDouble<T>(std::floor(x));
}

template <class T, class A, class B>
T CImageBase<T, A, B>::Ceil(double x) const
{
    if (std::is_floating_point<T>::value)
        return Round(x);
    if (double(m_lumLow) > x)
        return m_lumLow;
    if (x > double(m_lumHigh))
        return m_lumHigh;
    return fromDouble<T>(std::ceil(x));
}

template <class T, class A, class B>
T CImageBase<T, A, B>::Clip(T x) const
{
    if (x < m_lumLow)
        return m_lumLow;
    if (x > m_lumHigh)
        return m_lumHigh;
    return x;
}

template <class T, class A, class B>
T CImageBase<T, A, B>::ClipA(A x) const
{
    if (std::is_integral<A>::value) {
        if (x < A(m_lumLow))
            return m_lumLow;
        if (x > A(m_lumHigh))
            return m_lumHigh;
        return T(x);
    }
    if (std::is_same<T, uint32_t>::value) {
        // single precision: the range ends are converted, an inside value truncated
        if (x < float(m_lumLow))
            return m_lumLow;
        if (x > float(m_lumHigh))
            return m_lumHigh;
        return fromDouble<T>(std::trunc(double(x)));
    }
    // float images: compare in double, then single precision
    if (double(x) < double(m_lumLow))
        return m_lumLow;
    if (double(x) > double(m_lumHigh))
        return m_lumHigh;
    return T(x);
}

template <class T, class A, class B>
T CImageBase<T, A, B>::ClipB(B x) const
{
    if (std::is_integral<B>::value) {
        if (x < B(m_lumLow))
            return m_lumLow;
        if (x > B(m_lumHigh))
            return m_lumHigh;
        return T(x);
    }
    if (std::is_floating_point<T>::value) {
        if (double(x) < double(m_lumLow))
            return m_lumLow;
        if (double(x) > double(m_lumHigh))
            return m_lumHigh;
        return T(x);
    }
    if (std::is_same<B, float>::value) {
        if (x < float(m_lumLow))
            return m_lumLow;
        if (x > float(m_lumHigh))
            return m_lumHigh;
        return fromDouble<T>(std::floor(double(x) + 0.5));
    }
    if (double(x) < double(m_lumLow))
        return m_lumLow;
    if (double(x) > double(m_lumHigh))
        return m_lumHigh;
    return fromDouble<T>(std::floor(double(x) + 0.5));
}

// ---- display settings ----------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_DisplayDirty(int32_t *dirty)
{
    *dirty = m_displayDirty ? 1 : 0;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_DisplayDirty(int32_t dirty)
{
    m_displayDirty = dirty != 0;
    Persist::SetDirty(true);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_BandToDisplay(int32_t *band)
{
    *band = m_bandToDisplay;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_BandToDisplay(int32_t band)
{
    try {
        if (band != -1 && (band < 0 || band >= m_bands))
            Raise("IDisplayProcess::put_BandToDisplay: invalid band to process");
        m_bandToDisplay = band;
        m_displayDirty = true;
        Persist::SetDirty(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_ColorTable(int32_t index, uint32_t *colour)
{
    try {
        if (index < 0 || index > 255)
            Raise("IDisplayProcess: color table entry is out of range.");
        const tagRGBQUAD &e = m_colorTable[index];
        *colour = uint32_t(e.rgbRed) | (uint32_t(e.rgbGreen) << 8) | (uint32_t(e.rgbBlue) << 16);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_ColorTable(int32_t index, uint32_t colour)
{
    try {
        if (index < 0 || index > 255)
            Raise("IDisplayProcess: color table entry is out of range.");
        tagRGBQUAD &e = m_colorTable[index];
        e.rgbRed = GetRValue(colour);
        e.rgbGreen = GetGValue(colour);
        e.rgbBlue = GetBValue(colour);
        Persist::SetDirty(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::IsIdentityColorTable() const
{
    for (int i = 0; i < 256; ++i) {
        const tagRGBQUAD &e = m_colorTable[i];
        if (e.rgbRed != i || e.rgbGreen != i || e.rgbBlue != i)
            return 1;
    }
    return 0;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::EqualizeColorTable()
{
    try {
        InterfacePtr<IHistogram, &IID_IHistogram> histogram;
        if (GetHistogram(m_displayLow, m_displayHigh, 256, m_bandToDisplay, &histogram) != S_OK || !histogram)
            return E_FAIL;
        int32_t n = 0, *bins = nullptr;
        histogram->get_NumberOfBins(&n);
        histogram->get_Bins(&bins);
        std::vector<int64_t> cumulative(256, 0);
        int64_t sum = 0;
        for (int i = 0; i < 256; ++i) {
            if (i < n && bins)
                sum += bins[i];
            cumulative[size_t(i)] = sum;
        }
        const int32_t total = int32_t(sum);
        if (total < 1)
            Raise("IDisplayProcess::EqualizeColorTable: empty histogram");
        for (int i = 0; i < 256; ++i) {
            const uint32_t g = uint32_t(RoundHalfUp(double(cumulative[size_t(i)]) * 255 / total)) & 0xFF;
            put_ColorTable(i, g | (g << 8) | (g << 16));
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetDisplayRange(double *low, double *high)
{
    *low = double(m_displayLow);
    *high = double(m_displayHigh);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PutDisplayRange(double low, double high)
{
    m_displayLow = ToPixel(low);
    m_displayHigh = ToPixel(high);
    m_displayDirty = true;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::SnapDisplayRange(double lowFraction, double highFraction, int32_t snap)
{
    try {
        if (!m_data)
            return E_FAIL;
        int32_t first, last;
        BandRange(m_bandToDisplay, &first, &last);
        T minimum = Pixel(BandData(first), 0, 0), maximum = minimum;
        for (int32_t b = first; b <= last; ++b) {
            T *band = BandData(b);
            for (int32_t y = 0; y < this->m_height; ++y)
                for (int32_t x = 0; x < this->m_width; ++x) {
                    const T v = Pixel(band, x, y);
                    if (v < minimum)
                        minimum = v;
                    else if (v > maximum)
                        maximum = v;
                }
        }
        InterfacePtr<IHistogram, &IID_IHistogram> histogram;
        if (GetHistogram(minimum, maximum, 1024, m_bandToDisplay, &histogram) != S_OK || !histogram)
            return E_FAIL;
        double low = 0, high = 0;
        histogram->AutoThresholdTrim(lowFraction, &low, highFraction, &high);
        m_displayLow = ToPixel(low);
        m_displayHigh = ToPixel(high);
        if (snap) {
            const double h = double(m_displayHigh);
            double top = -1;
            if (std::is_same<T, unsigned char>::value)
                top = 255;
            else if (std::is_same<T, unsigned short>::value)
                top = h <= 255 ? 255 : h < 1024 ? 1023 : h < 4096 ? 4095 : 65535;
            else if (std::is_same<T, uint32_t>::value)
                top = h <= 255 ? 255 : h < 1024 ? 1023 : h < 4096 ? 4095 : h < 65536 ? 65535
                      : h < 16777216 ? 16777215 : 4294967295.0;
            else if (double(m_displayLow) >= 0)
                top = h <= 1 ? 1 : h < 256 ? 255 : h < 1024 ? 1023 : h < 4096 ? 4095 : h < 65536 ? 65535 : -1;
            if (top >= 0) {
                m_displayLow = T(0);
                m_displayHigh = ToPixel(top);
            }
        }
        m_displayDirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- processing settings -------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetLuminanceRange(double *low, double *high)
{
    *low = double(m_lumLow);
    *high = double(m_lumHigh);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PutLuminanceRange(double low, double high)
{
    m_lumLow = ToPixel(low);
    m_lumHigh = ToPixel(high);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_NumberOfBins(int32_t *count)
{
    *count = m_numberOfBins;
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_NumberOfBins(int32_t count)
{
    try {
        if (std::is_same<T, unsigned char>::value) {
            if (count != 256)
                Raise("IImageProcess::put_NumberOfBins: number of bins cannot be changed from 256 for byte images.");
        } else if (count <= 1) {
            Raise("IImageProcess::put_NumberOfBins: there must be more than one bin.");
        }
        m_table.resize(size_t(count));
        m_numberOfBins = count;
        Persist::SetDirty(true);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::SnapLuminanceRange(double lowFraction, double highFraction, int32_t roundOut)
{
    try {
        if (!m_data)
            return E_FAIL;
        int32_t first, last;
        BandRange(m_bandToProcess, &first, &last);
        T minimum = std::numeric_limits<T>::max();
        T maximum = std::numeric_limits<T>::lowest();
        bool any = false;
        for (int32_t b = first; b <= last; ++b) {
            T *band = BandData(b);
            WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
                for (int32_t x = x0; x <= x1; ++x) {
                    const T v = Pixel(band, x, y);
                    any = true;
                    // both ends from the first pixel on: the running extremes start out
                    // of range, so a pixel may be the minimum and the maximum at once
                    if (v < minimum)
                        minimum = v;
                    if (v > maximum)
                        maximum = v;
                }
            });
        }
        if (!any)
            return E_FAIL; // a region without pixels has no extremes
        InterfacePtr<IHistogram, &IID_IHistogram> histogram;
        if (GetHistogram(minimum, maximum, 1024, m_bandToProcess, &histogram) != S_OK || !histogram)
            return E_FAIL;
        double low = 0, high = 0;
        histogram->AutoThresholdTrim(lowFraction, &low, highFraction, &high);
        const T newLow = lowFraction == 0.0 ? minimum : ToPixel(low);
        const T newHigh = highFraction == 0.0 ? maximum : ToPixel(high);
        PutLuminanceRange(double(newLow), double(newHigh));
        if (roundOut)
            RoundOut();
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::RoundOut()
{
    try {
        const double low = double(m_lumLow), h = double(m_lumHigh);
        double top = -1;
        int32_t bins = 0;
        if (std::is_same<T, unsigned char>::value) {
            top = 255;
            bins = 256;
        } else if (std::is_same<T, unsigned short>::value) {
            if (h <= 255) { top = 255; bins = 256; }
            else if (h <= 1023) { top = 1023; bins = 1024; }
            else if (h > 4095) { top = 65535; bins = 65536; }
            else { top = 4095; bins = 4096; }
        } else if (std::is_same<T, uint32_t>::value) {
            if (h <= 1) { top = 1; bins = 1024; }
            else if (h <= 255) { top = 255; bins = 256; }
            else if (h <= 1023) { top = 1023; bins = 1024; }
            else if (h < 4096) { top = 4095; bins = 4096; }
            else if (h < 65536) { top = 65535; bins = 65536; }
        } else if (low >= 0) {
            if (h <= 1) { top = 1; bins = 1024; }
            else if (h < 256) { top = 255; bins = 256; }
            else if (h < 1024) { top = 1023; bins = 1024; }
            else if (h < 4096) { top = 4095; bins = 4096; }
            else if (h < 65536) { top = 65535; bins = 65536; }
        }
        if (top >= 0) {
            PutLuminanceRange(0, top);
            put_NumberOfBins(bins);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- histograms and tables -----------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetHistogram(T low, T high, int32_t numberOfBins, int32_t band, IHistogram **out)
{
    *out = nullptr;
    try {
        InterfacePtr<IHistogram, &IID_IHistogram> histogram(static_cast<IHistogram *>(CHistogram::New()));
        if (!histogram)
            return E_FAIL;
        const bool bytes = std::is_same<T, unsigned char>::value;
        if (bytes)
            histogram->Create(256, 0, 255);
        else if (histogram->Create(numberOfBins < 0 ? 0 : numberOfBins, double(low), double(high)) != S_OK)
            return E_FAIL;
        int32_t n = 0, *bins = nullptr;
        histogram->get_NumberOfBins(&n);
        histogram->get_Bins(&bins);
        if (m_data && n > 0) {
            int32_t first, last;
            BandRange(band, &first, &last);
            if (first < 0 || last >= m_bands)
                return E_FAIL;
            // bytes are counted in four tables, a pixel in each in turn, so that a run of
            // equal values does not wait on its own increments
            std::vector<uint32_t> counts(bytes ? 4 * 256 : 0, 0);
            const bool integerLayout = !std::is_floating_point<T>::value && int64_t(high) - int64_t(low) + 1 == n;
            double scale;
            if (std::is_floating_point<T>::value)
                scale = (n - 0.0001) / float(high - low);
            else
                scale = (n - 0.0001) / double(T(high - low));
            for (int32_t b = first; b <= last; ++b) {
                T *data = BandData(b);
                WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
                    const T *row = data + m_entries[size_t(y + kVpaBorder)].y;
                    if (bytes) {
                        uint32_t *c = counts.data();
                        int32_t x = x0;
                        for (; x + 3 <= x1; x += 4) {
                            ++c[size_t(row[x]) & 0xFF];
                            ++c[256 + (size_t(row[x + 1]) & 0xFF)];
                            ++c[512 + (size_t(row[x + 2]) & 0xFF)];
                            ++c[768 + (size_t(row[x + 3]) & 0xFF)];
                        }
                        for (; x <= x1; ++x)
                            ++c[size_t(row[x]) & 0xFF];
                        return;
                    }
                    for (int32_t x = x0; x <= x1; ++x) {
                        const T v = row[x];
                        if (std::is_floating_point<T>::value && std::isnan(double(v)))
                            continue;
                        if (v < low || v > high)
                            continue;
                        int64_t bin;
                        if (integerLayout)
                            bin = int64_t(v) - int64_t(low);
                        else if (high == low)
                            bin = 0;
                        else
                            bin = int64_t(std::trunc(double(v) * scale - double(low) * scale));
                        if (bin < 0)
                            bin = 0;
                        if (bin >= n)
                            bin = n - 1;
                        ++bins[bin];
                    }
                });
            }
            if (bytes)
                for (int32_t v = int32_t(low); v <= int32_t(high) && v < 256; ++v)
                    bins[v] = int32_t(counts[size_t(v)] + counts[256 + size_t(v)] + counts[512 + size_t(v)] +
                                      counts[768 + size_t(v)]);
        }
        return histogram->QueryInterface(IID_IHistogram, reinterpret_cast<void **>(out));
    } catch (...) {
        *out = nullptr;
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_Histogram(IHistogram **histogram)
{
    return GetHistogram(m_lumLow, m_lumHigh, m_numberOfBins, m_bandToProcess, histogram);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_Table(int32_t index, double *value)
{
    if (index < 0 || size_t(index) >= m_table.size())
        return E_INVALIDARG;
    *value = double(m_table[size_t(index)]);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::put_Table(int32_t index, double value)
{
    if (index < 0 || size_t(index) >= m_table.size())
        return E_INVALIDARG;
    m_table[size_t(index)] = Round(value);
    return S_OK;
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::EqualizeTable(EqualizationType type)
{
    try {
        const int32_t n = m_numberOfBins;
        InterfacePtr<IHistogram, &IID_IHistogram> histogram;
        if (GetHistogram(m_lumLow, m_lumHigh, n, m_bandToProcess, &histogram) != S_OK || !histogram)
            return E_FAIL;
        int32_t count = 0, *bins = nullptr;
        histogram->get_NumberOfBins(&count);
        histogram->get_Bins(&bins);
        std::vector<int32_t> cumulative(size_t(count > 0 ? count : 0));
        uint32_t sum = 0;
        for (int32_t i = 0; i < count; ++i) {
            sum += uint32_t(bins[i]);
            cumulative[size_t(i)] = int32_t(sum);
        }
        const int32_t total = count > 0 ? cumulative.back() : 0;
        if (total < 1)
            Raise("IImageProcess::EqualizeTable: empty histogram");
        double span;
        if (std::is_floating_point<T>::value)
            span = double(float(m_lumHigh) - float(m_lumLow));
        else if (std::is_same<T, uint32_t>::value)
            span = double(uint32_t(m_lumHigh - m_lumLow));
        else
            span = double(int32_t(m_lumHigh) - int32_t(m_lumLow));
        if (type != EqualizationLinear && type != EqualizationSquareRoot)
            return S_OK;
        const int32_t entries = std::min<int32_t>(count, int32_t(m_table.size()));
        for (int32_t i = 0; i < entries; ++i) {
            double f = double(cumulative[size_t(i)]) / total;
            if (type == EqualizationSquareRoot)
                f = FastSqrt(f);
            put_Table(i, double(m_lumLow) + span * f);
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::LUT()
{
    if (m_table.empty())
        return E_FAIL;
    const std::vector<T> &table = m_table;
    const T low = m_lumLow, high = m_lumHigh;
    const int64_t size = int64_t(table.size());
    if (std::is_same<T, unsigned char>::value) {
        if (size < 256)
            return E_FAIL;
        return InPlacePass([&](T v) { return table[size_t(v) & 0xFF]; });
    }
    if (!std::is_floating_point<T>::value && int64_t(high) - int64_t(low) + 1 == size) {
        return InPlacePass([&](T v) {
            if (v < low)
                return table.front();
            if (v > high)
                return table.back();
            return table[size_t(int64_t(v) - int64_t(low))];
        });
    }
    double scale;
    if (std::is_floating_point<T>::value)
        scale = (m_numberOfBins - 0.0001) / float(high - low);
    else
        scale = (m_numberOfBins - 0.0001) / double(T(high - low));
    return InPlacePass([&](T v) {
        if (high == low)
            return table.front();
        const double b = std::trunc(double(v) * scale - double(low) * scale + 0.5);
        if (!(b >= 0))
            return table.front();
        if (b >= double(size))
            return table.back();
        return table[size_t(b)];
    });
}

// ---- point operations ----------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::Invert()
{
    const A low = A(m_lumLow), high = A(m_lumHigh);
    return InPlacePass([&](T v) { return ClipA(A(low - A(v) + high)); });
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ScalarEquals(double x)
{
    const T value = Round(x);
    return InPlacePass([&](T) { return value; });
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ScalarPlusEquals(double x)
{
    return InPlacePass([&](T v) { return Round(double(v) + x); });
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ScalarDivide(double x)
{
    return InPlacePass([&](T v) { return Round(double(v) / x); });
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ScalarShiftRight(int32_t n)
{
    if (std::is_floating_point<T>::value)
        return E_NOTIMPL;
    const int32_t width = int32_t(sizeof(T) * 8);
    return InPlacePass([&](T v) {
        uint32_t u = uint32_t(v);
        u = (n >= width) ? 0u : (n <= 0 ? u : (u >> n));
        return Clip(T(u));
    });
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::ScalarDivideEquals(double x)
{
    if (std::is_floating_point<T>::value)
        return ScalarDivide(x);
    try {
        if (x == 0)
            Raise("IImageProcess::ScalarDivideEquals: cannot divide by zero.");
        int32_t k = 0;
        if (IsPowerOfTwo(x, k) == 0 && k >= 0)
            return ScalarShiftRight(k);
        return ScalarDivide(x);
    } catch (...) {
        return E_FAIL;
    }
}

namespace {

template <class T, class S>
T convertPixel(S s)
{
    if (std::is_floating_point<T>::value)
        return T(s);
    if (std::is_floating_point<S>::value)
        return T(SaturateU32(double(s)));
    return T(s);
}

} // namespace

template <class T, class A, class B>
template <class S>
int32_t CImageBase<T, A, B>::CastFrom(IImageVPA *source, int32_t band, bool add)
{
    CImageVPA<S> src(source, band);
    int32_t first, last;
    BandRange(m_bandToProcess, &first, &last);
    if (last - first != src.m_last - src.m_first) {
        Error(add ? "IImageProcess::ProcessBinary: mismatch in the number of bands to process."
                  : "IImageProcess::ProcessBinary: mismatch in the number of bands.",
              GUID_NULL, 0);
        return E_FAIL;
    }
    if (!m_data)
        return S_OK;
    tagRECT box;
    if (GetBoundingBox(&box) != S_OK)
        return E_FAIL;
    // The source is read at the destination's coordinates through its own offset table, which
    // reaches 200 coordinates beyond its edges.
    if (!src.m_data || src.m_first < 0 || src.m_last >= src.m_bands
        || int64_t(std::min(box.right, this->m_width - 1)) > int64_t(src.m_width) - 1 + kVpaBorder
        || int64_t(std::min(box.bottom, this->m_height - 1)) > int64_t(src.m_height) - 1 + kVpaBorder)
        Raise("IImageProcess::ProcessBinary: the source image is smaller than the destination.");
    for (int32_t b = first; b <= last; ++b) {
        if (src.SetBand(src.m_first + (b - first)) != S_OK || !src.m_data)
            return E_FAIL;
        T *dst = BandData(b);
        WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
            for (int32_t x = x0; x <= x1; ++x) {
                const T s = convertPixel<T, S>(src.GetPixel(x, y));
                T &d = Pixel(dst, x, y);
                if (!add)
                    d = s;
                else if (std::is_floating_point<T>::value)
                    d = T(d + s);
                else
                    d = T(uint32_t(d) + uint32_t(s));
            }
        });
    }
    m_displayDirty = true;
    return S_OK;
}

// CastEquals and PlusEquals: dispatch on the source's pixel type.
template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CastFromAny(IImageVPA *source, int32_t band, bool add, const char *unsupported)
{
    try {
        int32_t type = 0;
        source->DataType(0, &type);
        switch (type) {
        case 8: return CastFrom<unsigned char>(source, band, add);
        case 16: return CastFrom<unsigned short>(source, band, add);
        case 32: return CastFrom<uint32_t>(source, band, add);
        case 1056: return CastFrom<float>(source, band, add);
        }
        Raise(unsupported);
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::CastEquals(IImageVPA *source, int32_t band)
{
    return CastFromAny(source, band, false, "IImageProcess::CastEquals: unsupported DataType.");
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::PlusEquals(IImageVPA *source, int32_t band)
{
    return CastFromAny(source, band, true, "IImageProcess::PlusEquals: unsupported DataType.");
}

// ---- measurements --------------------------------------------------------------------------

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_GrayMeasurements(GrayExtractMeasurementType type, SGrayMeasurements *result)
{
    try {
        int32_t first, last;
        BandRange(m_bandToProcess, &first, &last);
        if (first != last)
            Raise("IImageProcessBase::get_GrayMeasurements: multiband measurement is not supported.");
        m_gray.Reset();
        if (m_data) {
            T *band = BandData(first);
            WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
                for (int32_t x = x0; x <= x1; ++x) {
                    const T v = Pixel(band, x, y);
                    const bool location = type & GrayExtractLocation;
                    const bool statistics = type & GrayExtractStatistics;
                    if (location && statistics)
                        m_gray.AccumulateGray(x, y, double(v));
                    else if (statistics) {
                        if (std::is_floating_point<T>::value)
                            m_gray.AccumulateGrayStatistics(float(v));
                        else
                            m_gray.AccumulateGrayStatistics(uint32_t(v));
                    } else if (location)
                        m_gray.AccumulateGrayLocation(x, y, double(v));
                }
            });
        }
        m_gray.Finish(type);
        return m_gray.get_GrayMeasurements(result);
    } catch (...) {
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::GetPixInfo(double x, double y, BSTR *text)
{
    try {
        SysFreeString(*text);
        *text = nullptr;
        const int32_t column = RoundHalfUp(x), row = RoundHalfUp(y);
        if (!m_data || column < 0 || column >= this->m_width || row < 0 || row >= this->m_height)
            return S_FALSE;
        int32_t first, last;
        BandRange(m_bandToDisplay, &first, &last);
        const int32_t count = last - first + 1;
        if (count < 1 || count > 4)
            return S_FALSE;
        double v[4] = {0, 0, 0, 0};
        for (int32_t i = 0; i < count; ++i)
            v[i] = double(Pixel(BandData(first + i), column, row));
        char buffer[256];
        const long c = column, r = row;
        if (std::is_floating_point<T>::value) {
            switch (count) {
            case 1: std::snprintf(buffer, sizeof buffer, "X: %3ld, Y: %3ld P: %4.1f", c, r, v[0]); break;
            case 2: std::snprintf(buffer, sizeof buffer, "X: %3ld, Y: %3ld P: (%4.1f,%4.1f)", c, r, v[0], v[1]); break;
            case 3: std::snprintf(buffer, sizeof buffer, "X: %3ld, Y: %3ld P: (%4.1f,%4.1f,%4.1f)", c, r, v[0], v[1], v[2]); break;
            default: std::snprintf(buffer, sizeof buffer, "X: %3ld, Y: %3ld P: (%4.1f,%4.1f,%4.1f,%4.1f)", c, r, v[0], v[1], v[2], v[3]); break;
            }
        } else {
            switch (count) {
            case 1: std::snprintf(buffer, sizeof buffer, "X:%3ld Y:%3ld P:%g", c, r, v[0]); break;
            case 2: std::snprintf(buffer, sizeof buffer, "X:%3ld Y:%3ld P:(%g,%g)", c, r, v[0], v[1]); break;
            case 3: std::snprintf(buffer, sizeof buffer, "X:%3ld Y:%3ld P:(%g,%g,%g)", c, r, v[0], v[1], v[2]); break;
            default: std::snprintf(buffer, sizeof buffer, "X:%3ld Y:%3ld P:(%g,%g,%g,%g)", c, r, v[0], v[1], v[2], v[3]); break;
            }
        }
        *text = SysAllocString(buffer);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// mode 0: threshold; 1: local maxima; 2: local minima.
template <class T, class A, class B>
int32_t CImageBase<T, A, B>::BitmapOperation(const char *message, int mode, double lower, double upper, int32_t inside,
                                             int32_t radius, IBitmap **out)
{
    *out = nullptr;
    try {
        int32_t first, last;
        BandRange(m_bandToProcess, &first, &last);
        if (first != last)
            Raise(message);
        if (mode != 0 && (radius < 0 || radius > kVpaBorder)) {
            // the neighbourhood reads through the offset table, which ends 200 pixels beyond
            // each edge
            Raise(mode == 1 ? "IImageProcess::get_LocalMaxima: radius is out of range."
                            : "IImageProcess::get_LocalMinima: radius is out of range.");
        }
        InterfacePtr<IBitmap, &IID_IBitmap> bitmap(static_cast<IBitmap *>(CBITMAP::New()));
        if (!bitmap || !m_data || bitmap->Create(this->m_width, this->m_height, 1) != S_OK)
            return E_FAIL;
        InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> bits(static_cast<IUnknown *>(bitmap));
        if (!bits)
            return E_FAIL;
        T lo = T(0), hi = T(0);
        if (mode == 0) {
            if (!(lower <= upper)) {
                bitmap->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(out));
                Error("IImageProcess::Threshold: Lower cannot be larger than Upper.", GUID_NULL, 0);
                return E_FAIL;
            }
            lo = Ceil(lower);
            hi = Floor(upper);
        }
        T *band = BandData(first);
        // a threshold of rows whose columns lie side by side reads them as plain arrays
        bool rows = mode == 0;
        for (int32_t x = 0; rows && x < this->m_width; ++x)
            rows = m_entries[size_t(x + kVpaBorder)].x == m_entries[size_t(kVpaBorder)].x + x;
        // the bitmap's row of the last run (eight-bit rows side by side: their runs read by ThresholdRun)
        int32_t bitsRow = -1;
        unsigned char *rowBits = nullptr;
        WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
            unsigned char *byte = nullptr;
            unsigned char mask = 0;
            if constexpr (std::is_same<T, unsigned char>::value) {
                if (rows) {
                    if (y != bitsRow) {
                        if (bits->GetWriteBitPtr(0, y, &rowBits, &mask) != S_OK)
                            throw E_FAIL;
                        bitsRow = y;
                    }
                    ThresholdRun(reinterpret_cast<const unsigned char *>(&Pixel(band, 0, y)), this->m_width, x0, x1,
                                 (unsigned char)lo, (unsigned char)hi, inside != 0, rowBits);
                    return;
                }
            }
            if (bits->GetWriteBitPtr(x0, y, &byte, &mask) != S_OK)
                throw E_FAIL;
            if (rows) {
                const T *row = &Pixel(band, x0, y);
                // (both comparisons made, without a jump: a noisy frame's pixels pass or fail at
                // random, and a region of short runs sets most of its bits one at a time)
                auto test = [&](T v) { return inside ? ((lo <= v) & (v <= hi)) : ((v < lo) | (v > hi)); };
                auto setIf = [](unsigned char *at, unsigned char bit, bool set) {
                    *at = uint8_t(*at | (bit & uint8_t(-int32_t(set))));
                };
                int32_t x = x0;
                // up to a byte boundary, then eight pixels a byte
                for (; x <= x1 && mask != 0x80; ++x, ++row) {
                    setIf(byte, mask, test(*row));
                    mask = uint8_t(mask >> 1);
                    if (!mask) {
                        mask = 0x80;
                        ++byte;
                    }
                }
                for (; x + 7 <= x1; x += 8, row += 8, ++byte) {
                    unsigned bits = 0;
                    for (int32_t k = 0; k < 8; ++k)
                        bits |= unsigned(test(row[k])) << (7 - k);
                    *byte |= uint8_t(bits);
                }
                for (; x <= x1; ++x, ++row) {
                    setIf(byte, mask, test(*row));
                    mask = uint8_t(mask >> 1);
                }
                return;
            }
            for (int32_t x = x0; x <= x1; ++x) {
                const T v = Pixel(band, x, y);
                bool set;
                if (mode == 0) {
                    set = inside ? (lo <= v && v <= hi) : (v < lo || v > hi);
                } else {
                    T maximum = m_lumLow, minimum = m_lumHigh;
                    for (int32_t k = y - radius; k <= y + radius; ++k)
                        for (int32_t l = x - radius; l <= x + radius; ++l) {
                            const T w = Pixel(band, l, k);
                            if (w > maximum)
                                maximum = w;
                            if (w < minimum)
                                minimum = w;
                        }
                    set = mode == 1 ? v == maximum : v == minimum;
                }
                if (set)
                    *byte |= mask;
                NextBitPosition(byte, mask);
            }
        });
        return bitmap->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(out));
    } catch (...) {
        if (*out) {
            (*out)->Release();
            *out = nullptr;
        }
        return E_FAIL;
    }
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::Threshold(double lower, double upper, int32_t inside, IBitmap **bitmap)
{
    return BitmapOperation("IImageProcess::Threshold: multiband thresholding is not supported.", 0, lower, upper,
                           inside, 0, bitmap);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_LocalMaxima(int32_t radius, IBitmap **bitmap)
{
    return BitmapOperation("IImageProcess::get_LocalMaxima: multiband thresholding is not supported.", 1, 0, 0, 0,
                           radius, bitmap);
}

template <class T, class A, class B>
int32_t CImageBase<T, A, B>::get_LocalMinima(int32_t radius, IBitmap **bitmap)
{
    return BitmapOperation("IImageProcess::get_LocalMinima: multiband thresholding is not supported.", 2, 0, 0, 0,
                           radius, bitmap);
}

// The members defined above, for each pixel type (the class itself is instantiated once, in
// imagebase.cpp).
#define FX_PROCESS_MEMBERS(T, A, B)                                                                \
    template T CImageBase<T, A, B>::ToPixel(double x);                                             \
    template T CImageBase<T, A, B>::Round(double x) const;                                         \
    template T CImageBase<T, A, B>::Floor(double x) const;                                         \
    template T CImageBase<T, A, B>::Ceil(double x) const;                                          \
    template T CImageBase<T, A, B>::Clip(T x) const;                                               \
    template T CImageBase<T, A, B>::ClipA(A x) const;                                              \
    template T CImageBase<T, A, B>::ClipB(B x) const;                                              \
    template int32_t CImageBase<T, A, B>::get_DisplayDirty(int32_t *dirty);                        \
    template int32_t CImageBase<T, A, B>::put_DisplayDirty(int32_t dirty);                         \
    template int32_t CImageBase<T, A, B>::get_BandToDisplay(int32_t *band);                        \
    template int32_t CImageBase<T, A, B>::put_BandToDisplay(int32_t band);                         \
    template int32_t CImageBase<T, A, B>::get_ColorTable(int32_t index, uint32_t *colour);         \
    template int32_t CImageBase<T, A, B>::put_ColorTable(int32_t index, uint32_t colour);          \
    template int32_t CImageBase<T, A, B>::IsIdentityColorTable() const;                            \
    template int32_t CImageBase<T, A, B>::EqualizeColorTable();                                    \
    template int32_t CImageBase<T, A, B>::GetDisplayRange(double *low, double *high);              \
    template int32_t CImageBase<T, A, B>::PutDisplayRange(double low, double high);                \
    template int32_t CImageBase<T, A, B>::SnapDisplayRange(double lowFraction, double highFraction, int32_t snap); \
    template int32_t CImageBase<T, A, B>::GetLuminanceRange(double *low, double *high);            \
    template int32_t CImageBase<T, A, B>::PutLuminanceRange(double low, double high);              \
    template int32_t CImageBase<T, A, B>::get_NumberOfBins(int32_t *count);                        \
    template int32_t CImageBase<T, A, B>::put_NumberOfBins(int32_t count);                         \
    template int32_t CImageBase<T, A, B>::SnapLuminanceRange(double lowFraction, double highFraction, int32_t roundOut); \
    template int32_t CImageBase<T, A, B>::RoundOut();                                              \
    template int32_t CImageBase<T, A, B>::GetHistogram(T low, T high, int32_t numberOfBins, int32_t band, IHistogram **out); \
    template int32_t CImageBase<T, A, B>::get_Histogram(IHistogram **histogram);                   \
    template int32_t CImageBase<T, A, B>::get_Table(int32_t index, double *value);                 \
    template int32_t CImageBase<T, A, B>::put_Table(int32_t index, double value);                  \
    template int32_t CImageBase<T, A, B>::EqualizeTable(EqualizationType type);                    \
    template int32_t CImageBase<T, A, B>::LUT();                                                   \
    template int32_t CImageBase<T, A, B>::Invert();                                                \
    template int32_t CImageBase<T, A, B>::ScalarEquals(double x);                                  \
    template int32_t CImageBase<T, A, B>::ScalarPlusEquals(double x);                              \
    template int32_t CImageBase<T, A, B>::ScalarDivide(double x);                                  \
    template int32_t CImageBase<T, A, B>::ScalarShiftRight(int32_t n);                             \
    template int32_t CImageBase<T, A, B>::ScalarDivideEquals(double x);                            \
    template int32_t CImageBase<T, A, B>::CastFromAny(IImageVPA *source, int32_t band, bool add, const char *unsupported); \
    template int32_t CImageBase<T, A, B>::CastEquals(IImageVPA *source, int32_t band);             \
    template int32_t CImageBase<T, A, B>::PlusEquals(IImageVPA *source, int32_t band);             \
    template int32_t CImageBase<T, A, B>::get_GrayMeasurements(GrayExtractMeasurementType type, SGrayMeasurements *result); \
    template int32_t CImageBase<T, A, B>::GetPixInfo(double x, double y, BSTR *text);              \
    template int32_t CImageBase<T, A, B>::BitmapOperation(const char *message, int mode, double lower, double upper, int32_t inside, int32_t radius, IBitmap **out); \
    template int32_t CImageBase<T, A, B>::Threshold(double lower, double upper, int32_t inside, IBitmap **bitmap); \
    template int32_t CImageBase<T, A, B>::get_LocalMaxima(int32_t radius, IBitmap **bitmap);       \
    template int32_t CImageBase<T, A, B>::get_LocalMinima(int32_t radius, IBitmap **bitmap);
FX_IMAGE_FOR_EACH_TYPE(FX_PROCESS_MEMBERS)
#undef FX_PROCESS_MEMBERS
