// Pixel accessors of the image core. A pixel (x, y) of a band lies at
// data[entries[x].x + entries[y].y]; the offset table reaches 200 coordinates beyond each edge
// with mirrored entries. Accessors hold the image's interface without a reference and live for
// one call.
#pragma once

#include "image/imageinterfaces.h"
#include "image/pixelbasics.h"

#include <cstdint>
#include <limits>
#include <vector>

template <class T>
class CImageVPAIterator
{
public:
    CImageVPAIterator() = default;
    explicit CImageVPAIterator(int32_t n) { Create(n); }
    CImageVPAIterator(const CImageVPAIterator &other) { *this = other; }
    CImageVPAIterator &operator=(const CImageVPAIterator &other)
    {
        m_line = other.m_line;
        m_entries = other.m_entries;
        m_length = other.m_length;
        m_index = other.m_index;
        m_shift = other.m_shift;
        return *this;
    }

    int32_t Create(T *data, VPAEntry *entries, int32_t length, int32_t line, int32_t shift)
    {
        m_entries = entries;
        m_length = length;
        m_index = line;
        m_shift = shift;
        m_line = data + entries[line + shift].y;
        return 0;
    }
    // A private line of n elements with a mirrored border of its own.
    int32_t Create(int32_t n)
    {
        m_pixels.assign(size_t(n > 0 ? n : 0), T());
        m_line = n > 0 ? m_pixels.data() : nullptr;
        FillPrivateEntries(n, nullptr);
        return 0;
    }
    int32_t CreateExtended(T *data, const VPAEntry *entries, int32_t n)
    {
        m_line = data;
        FillPrivateEntries(n, entries);
        return 0;
    }
    int32_t Put(int32_t line)
    {
        m_line -= m_entries[m_index + m_shift].y;
        m_index = line;
        m_line += m_entries[line + m_shift].y;
        return 0;
    }
    int32_t Length() const { return m_length; }
    T operator[](int32_t i) const { return m_line[m_entries[i].x]; }
    T &operator[](int32_t i) { return m_line[m_entries[i].x]; }
    bool operator==(const CImageVPAIterator &o) const
    {
        return m_line == o.m_line && m_entries == o.m_entries && m_length == o.m_length;
    }

    T *m_line = nullptr;
    VPAEntry *m_entries = nullptr;
    int32_t m_length = 0;
    int32_t m_index = 0;
    int32_t m_shift = 0;
    std::vector<T> m_pixels;
    std::vector<VPAEntry> m_ownEntries;

private:
    void FillPrivateEntries(int32_t n, const VPAEntry *source)
    {
        if (n < 0)
            n = 0;
        m_ownEntries.assign(size_t(n) + 2 * kVpaBorder, VPAEntry{0, 0});
        VPAEntry *e = m_ownEntries.data() + kVpaBorder;
        for (int32_t i = 0; i < n; ++i)
            e[i].x = source ? source[i].x : i;
        MirrorTableBorder(e, n, &VPAEntry::x);
        m_entries = e;
        m_length = n;
        m_index = 0;
        m_shift = 0;
    }
};

// What both accessors share: the bound band range, the current band's data and offset table,
// and reading through them.
template <class T>
class CImageVPABase
{
public:
    CImageVPABase(IImageVPA *image, int32_t band) : m_image(image)
    {
        m_image->Dimensions(&m_bands, &m_width, &m_height);
        m_first = band == -1 ? 0 : band;
        m_last = band == -1 ? m_bands - 1 : band;
        m_count = m_last - m_first + 1;
        m_image->DataType(m_first, &m_type);
        void *data = nullptr;
        m_image->VPA(m_first, &data, &m_entries);
        m_data = static_cast<T *>(data);
    }
    int32_t SetBand(int32_t band)
    {
        if (band < m_first || band > m_last)
            return E_INVALIDARG;
        void *data = nullptr;
        const int32_t status = m_image->VPA(band, &data, &m_entries);
        m_data = static_cast<T *>(data);
        return status;
    }
    T GetPixel(int32_t x, int32_t y) const { return m_data[m_entries[x].x + m_entries[y].y]; }
    T *GetRowPtr(int32_t y) const { return m_data + m_entries[y].y; }
    T GetPixel(int32_t x, const T *row) const { return row[m_entries[x].x]; }

    IImageVPA *m_image;
    int32_t m_bands = 0, m_width = 0, m_height = 0, m_type = 0;
    VPAEntry *m_entries = nullptr;
    T *m_data = nullptr;
    int32_t m_first = 0, m_last = -1, m_count = 0;
};

// The plain accessor: one band at a time of the bound band range.
template <class T>
class CImageVPA : public CImageVPABase<T>
{
public:
    using CImageVPABase<T>::CImageVPABase;

    T GetPixelZ(int32_t x, int32_t y) const
    {
        if (x < 0 || x >= this->m_width || y < 0 || y >= this->m_height)
            return T(0);
        return this->GetPixel(x, y);
    }
    void PutPixel(int32_t x, int32_t y, T value) { this->m_data[this->m_entries[x].x + this->m_entries[y].y] = value; }
    void PutPixel(int32_t x, T *row, T value) { row[this->m_entries[x].x] = value; }
    T *GetPixelPtr(int32_t x, int32_t y) const { return this->m_data + this->m_entries[x].x + this->m_entries[y].y; }
};

namespace TraverseImage {

// The accessor with line iterators.
template <class T>
class CImageVPA : public CImageVPABase<T>
{
public:
    using CImageVPABase<T>::CImageVPABase;
    using CImageVPABase<T>::GetPixel;
    using CImageVPABase<T>::m_width;
    using CImageVPABase<T>::m_height;
    using CImageVPABase<T>::m_entries;
    using CImageVPABase<T>::m_data;

    int32_t PutPixel(int32_t x, int32_t y, T value)
    {
        m_data[m_entries[x].x + m_entries[y].y] = value;
        return 0;
    }
    int32_t PutPixel(int32_t x, T *row, T value)
    {
        row[m_entries[x].x] = value;
        return 0;
    }
    T GetPixelM(int32_t x, int32_t y) const
    {
        if (x < 0 || x >= m_width || y < 0 || y >= m_height)
            return std::numeric_limits<T>::max();
        return GetPixel(x, y);
    }
    T GetPixelE(int32_t x, int32_t y) const
    {
        x = x < 0 ? 0 : (x >= m_width ? m_width - 1 : x);
        y = y < 0 ? 0 : (y >= m_height ? m_height - 1 : y);
        return GetPixel(x, y);
    }
    static VPAEntry *ShiftYToX(VPAEntry *table)
    {
        return reinterpret_cast<VPAEntry *>(reinterpret_cast<int32_t *>(table) + 1);
    }
    CImageVPAIterator<T> &GetRowIterator(int32_t y)
    {
        m_row.Create(m_data, m_entries, m_width, y, 0);
        return m_row;
    }
    CImageVPAIterator<T> &GetRowIterator(int32_t y, int32_t x0, int32_t x1)
    {
        m_rowRange.Create(m_data, m_entries + x0, x1 - x0 + 1, y, -x0);
        return m_rowRange;
    }
    CImageVPAIterator<T> &GetColIterator(int32_t x)
    {
        m_column.Create(m_data, ShiftYToX(m_entries), m_height, x, -1);
        return m_column;
    }
    CImageVPAIterator<T> &GetColIterator(int32_t x, int32_t y0, int32_t y1)
    {
        m_columnRange.Create(m_data, ShiftYToX(m_entries + y0), y1 - y0 + 1, x, -y0 - 1);
        return m_columnRange;
    }

    CImageVPAIterator<T> m_row, m_rowRange, m_column, m_columnRange;
};

} // namespace TraverseImage

template <class T>
class CImageVPAEx : public TraverseImage::CImageVPA<T>
{
public:
    CImageVPAEx(IImageVPAEx *image, int32_t band) : TraverseImage::CImageVPA<T>(image, band)
    {
        if (this->m_entries) {
            m_columnStep = this->m_entries[1].x - this->m_entries[0].x;
            m_rowStep = this->m_entries[1].y - this->m_entries[0].y;
        }
    }
    int32_t m_columnStep = 0;
    int32_t m_rowStep = 0;
};

// Row access as pointer ranges.
template <class T>
class CImageVPAExPlus
{
public:
    CImageVPAExPlus(IImageVPAExPlus *image, int32_t band) : m_vpa(image, band) {}

    int32_t GetRun(int32_t y, int32_t first, int32_t last, T **begin, T **end) const
    {
        if (last < first) {
            *begin = *end = nullptr;
            return 0;
        }
        T *row = m_vpa.m_data + m_vpa.m_entries[y].y;
        *begin = row + m_vpa.m_entries[first].x;
        *end = row + m_vpa.m_entries[last].x + 1;
        return 0;
    }
    int32_t GetRun(int32_t y, const SRun *run, T **begin, T **end) const
    {
        return GetRun(y, run->first, run->last, begin, end);
    }
    int32_t GetLeft(int32_t y, T **first) const
    {
        *first = m_vpa.m_data + m_vpa.m_entries[y].y + m_vpa.m_entries[0].x;
        return 0;
    }
    int32_t GetRow(int32_t y, T **first, T **end) const
    {
        GetLeft(y, first);
        *end = m_vpa.m_data + m_vpa.m_entries[y].y + m_vpa.m_entries[m_vpa.m_width - 1].x + 1;
        return 0;
    }
    int32_t SetBand(int32_t band) { return m_vpa.SetBand(band); }
    int32_t FirstBand() const { return m_vpa.m_first; }
    int32_t LastBand() const { return m_vpa.m_last; }
    int32_t Width() const { return m_vpa.m_width; }
    int32_t Height() const { return m_vpa.m_height; }
    bool HasData() const { return m_vpa.m_data != nullptr; }

    CImageVPAEx<T> m_vpa;
};
