// Member templates and helpers shared by the sources of the typed image.
#pragma once

#include "image/imagebase.h"
#include "image/imagereport.h"
#include "image/pixelbasics.h"
#include "runtime/registry.h"

#include <cmath>
#include <limits>
#include <type_traits>

// Truncates toward zero and saturates to 0 .. 4294967295 (NaN gives 0).
inline uint32_t SaturateU32(double x)
{
    if (!(x > 0))
        return 0;
    if (x >= 4294967295.0)
        return 4294967295u;
    return uint32_t(x);
}

template <class T, class A, class B>
void CImageBase<T, A, B>::Raise(const char *text)
{
    Error(text, GUID_NULL, 0);
    throw E_FAIL;
}

template <class T, class A, class B>
void CImageBase<T, A, B>::BandRange(int32_t band, int32_t *first, int32_t *last) const
{
    if (band == -1) {
        *first = 0;
        *last = m_bands - 1;
    } else {
        *first = band;
        *last = band;
    }
}

template <class T, class A, class B>
template <class F>
void CImageBase<T, A, B>::WalkRegion(F f)
{
    tagRECT box;
    int32_t status = GetBoundingBox(&box);
    if (status != S_OK)
        throw E_FAIL;
    const int32_t width = this->m_width, height = this->m_height;
    for (int32_t y = box.top < 0 ? 0 : box.top; y <= box.bottom && y < height; ++y) {
        SRun *begin = nullptr, *end = nullptr;
        status = GetRowRuns(y, &begin, &end);
        if (status != S_OK && status != S_FALSE)
            throw E_FAIL;
        for (SRun *run = begin; run && run < end; ++run) {
            // Runs are clipped to the image so that a region of another size cannot reach
            // outside the pixel buffer.
            const int32_t first = run->first < 0 ? 0 : run->first;
            const int32_t last = run->last >= width ? width - 1 : run->last;
            if (first <= last)
                f(y, first, last);
        }
    }
}

template <class T, class A, class B>
template <class F>
int32_t CImageBase<T, A, B>::InPlacePass(F f)
{
    try {
        if (!m_data)
            return S_OK;
        int32_t first, last;
        BandRange(m_bandToProcess, &first, &last);
        for (int32_t b = first; b <= last; ++b) {
            T *band = BandData(b);
            WalkRegion([&](int32_t y, int32_t x0, int32_t x1) {
                T *row = band + m_entries[size_t(y + kVpaBorder)].y;
                for (int32_t x = x0; x <= x1; ++x)
                    row[x] = f(row[x]);
            });
        }
        m_displayDirty = true;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// M(T, A, B) for the four pixel types of the typed image.
#define FX_IMAGE_FOR_EACH_TYPE(M)                                                                  \
    M(unsigned char, int16_t, int32_t)                                                             \
    M(unsigned short, int32_t, float)                                                              \
    M(uint32_t, float, double)                                                                     \
    M(float, double, double)

// The class of the four pixel types, instantiated once, in imagebase.cpp: its in-class members,
// those above and those of imagebase.cpp. Every other source of the typed image instantiates
// the members it defines, each after its own definitions (a unity unit may hold several).
#define FX_IMAGE_CLASS(T, A, B) template class CImageBase<T, A, B>;
#define FX_IMAGE_INSTANTIATE FX_IMAGE_FOR_EACH_TYPE(FX_IMAGE_CLASS)

// The head of a member returning a status, for the sources that define many.
#define FX_MEMBER template <class T, class A, class B> int32_t CImageBase<T, A, B>
