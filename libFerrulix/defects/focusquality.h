// How sharply an end-face image is focused, as a rating from 0 to 1 (0: not rated or very
// blurred): the edge energy (squared Sobel gradients) of the pixels on the bright or the dark
// side of the Otsu threshold, per pixel of the cladding circumference, mapped through a
// three-piece curve whose anchors depend on the probe; for other probes a row-maximum edge
// measure.
//
// CFiberFocusQuality<T> is a base of the inspection engine T and reads T's text settings through
// its getters get_Microscope, get_FiberKind and get_Magnification (BSTR*).
#pragma once

#include "defects/defectptrs.h"
#include "endface/display.h"
#include "image/imagevpa.h"
#include "binary/shaperegion.h"

#include <cmath>
#include <cstdint>
#include <cstring>

template <class T>
class CFiberFocusQuality : public CDisplay
{
public:
    CFiberFocusQuality() : CDisplay(nullptr), m_histogram(CLSID_FiberHistogram)
    {
        if (m_histogram)
            m_histogram->Create(256, 0.0, 255.0);
    }

    int32_t put_Radius(double radius)
    {
        m_circumference = radius * 6.28318;
        return 0;
    }
    double Circumference() const { return m_circumference; }

    int32_t GetFocusQuality(IImageVPA *image, double *quality)
    {
        *quality = 0.0;
        int32_t result = 1;
        bool measured = false;
        if (m_circumference > 0.0) {
            T *owner = static_cast<T *>(this);
            BSTR text = nullptr;
            owner->get_Microscope(&text);
            const _bstr_t microscopeText(text, 0);
            text = nullptr;
            owner->get_FiberKind(&text);
            const _bstr_t kindText(text, 0);
            text = nullptr;
            owner->get_Magnification(&text);
            const _bstr_t magnificationText(text, 0);
            const char *microscope = microscopeText.text();
            const char *kind = kindText.text();
            const char *magnification = magnificationText.text();
            auto is = [](const char *a, const char *b) { return a && std::strcmp(a, b) == 0; };
            enum { None, LightLarge, DarkSmall, DarkLarge } measure = None;
            if (is(microscope, "Vantor") && is(kind, "Ribbon"))
                measure = LightLarge;
            else if (is(microscope, "Vantor") && is(kind, "Simplex"))
                measure = DarkSmall;
            else if (is(microscope, "Kestro") && is(kind, "Simplex") && is(magnification, "High"))
                measure = DarkLarge;
            else if (is(microscope, "Kestro") && is(kind, "Simplex") && is(magnification, "Low"))
                measure = DarkSmall;
            else if (is(microscope, "PELK") && is(kind, "Ribbon") && is(magnification, "High"))
                measure = LightLarge;
            else if (is(microscope, "PELK") && (is(kind, "Simplex") || is(kind, "E2000")) &&
                     (is(magnification, "High") || is(magnification, "Low")))
                measure = DarkSmall;
            if (measure != None) {
                measured = true;
                if (measure == LightLarge)
                    result = GetLightLargeFocusQuality(image, quality);
                else if (measure == DarkSmall)
                    result = GetDarkSmallFocusQuality(image, quality);
                else
                    result = GetDarkLargeFocusQuality(image, quality);
            }
        }
        if (!measured || result != 0)
            result = GetEdgeQuality(image, quality);
        if (*quality < 0.2)
            *quality = 0.0;
        return result;
    }

    int32_t GetLightLargeFocusQuality(IImageVPA *image, double *quality)
    {
        return SideMeasure(image, false, true, 49043.0, 264043.0, quality);
    }
    int32_t GetDarkSmallFocusQuality(IImageVPA *image, double *quality)
    {
        return SideMeasure(image, true, false, 26524.0, 1239854.0, quality);
    }
    int32_t GetDarkLargeFocusQuality(IImageVPA *image, double *quality)
    {
        return SideMeasure(image, false, false, 41700.0, 394098.0, quality);
    }

    int32_t GetEdgeQuality(IImageVPA *image, double *quality)
    {
        *quality = 0.0;
        try {
            if (!image)
                return E_FAIL;
            int32_t bands = 0, W = 0, H = 0;
            defects::Check(image->Dimensions(&bands, &W, &H));
            if (!EightBit(image))
                return E_FAIL;
            CImageVPA<unsigned char> p(image, 0);
            uint32_t total = 0;
            int32_t rows = 0;
            for (int32_t y = 0; y < H; ++y) {
                int32_t rowMaximum = 0;
                for (int32_t x = 0; x < W; ++x) {
                    int32_t gx, gy;
                    Sobel(p, x, y, &gx, &gy);
                    const int32_t m = std::max(std::abs(gx), std::abs(gy));
                    rowMaximum = std::max(rowMaximum, m);
                }
                if (rowMaximum != 0) {
                    total += uint32_t(rowMaximum);
                    ++rows;
                }
            }
            if (m_circumference > 0.0) {
                MapQuality(170.0, 307.0, total / m_circumference, quality);
            } else {
                const double m = rows > 0 ? double(total) / rows : 0.0;
                *quality = 1.0 - std::exp(-m / 100.0);
            }
            return 0;
        } catch (int32_t) {
            return E_FAIL;
        }
    }

    static int32_t MapQuality(double low, double high, double value, double *quality)
    {
        if (value < low)
            *quality = 1.0 - std::exp(-value / (low / 0.5108256237659907));
        else if (value > high)
            *quality = 1.0 - std::exp(-value / (high / 1.6094379124341005));
        else
            *quality = 0.4 + 0.4 * (value - low) / (high - low);
        return 0;
    }

private:
    // The measures read 8-bit pixels only.
    static bool EightBit(IImageVPA *image)
    {
        int32_t type = 0;
        return image->DataType(0, &type) == S_OK && type == 8;
    }

    static void Sobel(const CImageVPA<unsigned char> &p, int32_t x, int32_t y, int32_t *gx, int32_t *gy)
    {
        const int32_t a = p.GetPixel(x - 1, y - 1), b = p.GetPixel(x, y - 1), c = p.GetPixel(x + 1, y - 1);
        const int32_t d = p.GetPixel(x - 1, y), f = p.GetPixel(x + 1, y);
        const int32_t g = p.GetPixel(x - 1, y + 1), h = p.GetPixel(x, y + 1), i = p.GetPixel(x + 1, y + 1);
        *gx = (c + 2 * f + i) - (a + 2 * d + g);
        *gy = (g + 2 * h + i) - (a + 2 * b + c);
    }

    // Calls f(x, y) for every pixel of the domain: the central circle (small) or the image.
    template <class F>
    void Visit(IRegionOfInterest *region, int32_t W, int32_t H, F f)
    {
        if (!region) {
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x)
                    f(x, y);
            return;
        }
        tagRECT box;
        defects::Check(region->get_BoundingBox(&box));
        for (int32_t y = std::max(box.top, 0); y <= box.bottom && y < H; ++y) {
            SRun *run = nullptr, *end = nullptr;
            region->GetRowRuns(y, &run, &end);
            for (; run && run != end; ++run)
                for (int32_t x = std::max(run->first, 0); x <= run->last && x < W; ++x)
                    f(x, y);
        }
    }

    int32_t SideMeasure(IImageVPA *image, bool small, bool bright, double low, double high, double *quality)
    {
        *quality = 0.0;
        try {
            if (!image || !m_histogram)
                return E_FAIL;
            int32_t bands = 0, W = 0, H = 0;
            defects::Check(image->Dimensions(&bands, &W, &H));
            if (!EightBit(image))
                return E_FAIL;
            IRegionOfInterest *domain = nullptr;
            if (small) {
                // Made for the first image; an image of another size gets a circle of its own.
                if (!m_circle || m_circleWidth != W || m_circleHeight != H) {
                    InterfacePtr<IShapeRegionOfInterest, &IID_IShapeRegionOfInterest> circle(
                        CLSID_FiberShapeRegionOfInterest);
                    if (!circle)
                        return E_FAIL;
                    defects::Check(circle->CreateCircle(W, H, W / 2, H / 2, std::min(W / 2, H / 2)));
                    m_circle = circle;
                    m_circleWidth = W;
                    m_circleHeight = H;
                }
                domain = m_circle;
            }
            CImageVPA<unsigned char> p(image, 0);
            defects::Check(m_histogram->Zero());
            int32_t *bins = nullptr;
            defects::Check(m_histogram->get_Bins(&bins));
            Visit(domain, W, H, [&](int32_t x, int32_t y) { ++bins[p.GetPixel(x, y)]; });
            double threshold = 0.0;
            defects::Check(m_histogram->AutoThresholdMinimizeVariance(0.0, 0.0, &threshold, nullptr));
            const unsigned char t = static_cast<unsigned char>(static_cast<int32_t>(threshold + 0.5) & 0xFF);
            // 64 bits: a sharp, high-contrast image overflows 32.
            uint64_t sum = 0;
            Visit(domain, W, H, [&](int32_t x, int32_t y) {
                const unsigned char v = p.GetPixel(x, y);
                if (bright ? v >= t : v < t) {
                    int32_t gx, gy;
                    Sobel(p, x, y, &gx, &gy);
                    sum += uint64_t(gx * gx + gy * gy);
                }
            });
            return MapQuality(low, high, double(sum) / m_circumference, quality);
        } catch (int32_t) {
            return E_FAIL;
        }
    }

    defects::HistogramPtr m_histogram;
    defects::RegionPtr m_circle;
    int32_t m_circleWidth = 0, m_circleHeight = 0;
    double m_circumference = 0.0;
};
