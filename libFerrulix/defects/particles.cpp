#include "defects/particles.h"

#include "image/imagemath.h"
#include "image/imagevpa.h"
#include "filters/linefilters.h"
#include "filters/structuringelement.h"

#include <algorithm>
#include <cmath>

using namespace defects;

namespace {

typedef InterfacePtr<IStructuringElement, &IID_IStructuringElement> ElementPtr;

// A copy of band 0 of the image, to become a background.
ImageExPtr CopyOfBand0(IImageVPA *image)
{
    ImageExPtr copy(CLSID_FiberImage);
    if (!copy)
        throw int32_t(E_FAIL);
    Check(copy->CreateFromImage(image, 0));
    return copy;
}

// Area closing (dark) or opening (light) of band 0 of the image, inside the region when given.
ImageVpaPtr AreaBackground(IImageVPA *image, IRegionOfInterest *region, int32_t area, bool closing)
{
    ImageExPtr copy = CopyOfBand0(image);
    ImageProcessPtr process(copy);
    Check(process->put_RegionOfInterest(region));
    const int32_t status = closing ? process->PixelCountClose(image, 0, area) : process->PixelCountOpen(image, 0, area);
    process->put_RegionOfInterest(nullptr);
    Check(status);
    return ImageVpaPtr(copy);
}

// The shared pixel test and blob filter. Kind: the test of a candidate (s image, g
// background, x, y) -> bool. dropSingle: blobs of one pixel are dropped too. Every test asks
// first that sense * (g - s) exceed the threshold (sense 1 for dark particles, -1 for light
// ones): pixels that cannot are passed over without it.
template <class Test>
int32_t FindParticles(IImageVPA *image, IImageVPA *background, IRegionOfInterest *search, bool dropSingle,
                      int sense, double threshold, Test test, IBitmap **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        if (!image || !background || !search)
            return E_FAIL;
        int32_t bands = 0, W = 0, H = 0;
        Check(image->Dimensions(&bands, &W, &H));
        BitmapProcessPtr p = NewBitmap(W, H, true);
        CImageVPA<unsigned char> s(image, 0);
        CImageVPA<unsigned char> g(background, 0);
        tagRECT box;
        Check(search->get_BoundingBox(&box));
        const int32_t top = box.top < 0 ? 0 : box.top;
        const int32_t bottom = box.bottom >= H ? H - 1 : box.bottom;
        // An integer difference d exceeds the threshold only if it exceeds its floor; rows laid
        // out in one piece are then read straight along, the test asked only where d does.
        VPAEntry *sEntries = nullptr, *gEntries = nullptr;
        void *unused = nullptr;
        Check(image->VPA(0, &unused, &sEntries));
        Check(background->VPA(0, &unused, &gEntries));
        const bool plain =
            std::fabs(threshold) <= 1e9 && ColumnsSideBySide(sEntries, W) && ColumnsSideBySide(gEntries, W);
        const int32_t cut = plain ? int32_t(std::floor(threshold)) : 0;
        for (int32_t y = top; y <= bottom; ++y) {
            SRun *run = nullptr, *end = nullptr;
            search->GetRowRuns(y, &run, &end);
            const unsigned char *srow = s.GetRowPtr(y);
            const unsigned char *grow = g.GetRowPtr(y);
            for (; run && run != end; ++run) {
                const int32_t first = run->first < 0 ? 0 : run->first;
                const int32_t last = run->last >= W ? W - 1 : run->last;
                if (first > last)
                    continue;
                if (plain) {
                    const unsigned char *sp = srow + sEntries[0].x, *gp = grow + gEntries[0].x;
                    unsigned char *row = nullptr;
                    for (int32_t x = first; x <= last; ++x) {
                        const int32_t sv = sp[x], gv = gp[x];
                        if (sense * (gv - sv) <= cut || !test(sv, gv, x, y))
                            continue;
                        if (!row)
                            Check(p->GetWriteRowPtr(y, &row));
                        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                    }
                    continue;
                }
                unsigned char *bits = nullptr;
                unsigned char mask = 0;
                Check(p->GetWriteBitPtr(first, y, &bits, &mask));
                for (int32_t x = first; x <= last; ++x) {
                    if (test(int32_t(s.GetPixel(x, srow)), int32_t(g.GetPixel(x, grow)), x, y))
                        *bits |= mask;
                    mask >>= 1;
                    if (!mask) {
                        ++bits;
                        mask = 0x80;
                    }
                }
            }
        }
        BitmapProcessPtr q = NewBitmap(W, H, true);
        BlobsPtr blobs(p);
        Check(blobs->Create());
        int32_t n = 0;
        Check(blobs->get_NumberOfBlobs(&n));
        for (int32_t i = 0; i < n; ++i) {
            SBinaryMeasurements m;
            m.size = 168;
            Check(blobs->get_BinaryMeasurements(i, &m));
            const bool corner = (m.Left == 0 && m.Top == 0) || (m.Right == W - 1 && m.Top == 0) ||
                                (m.Left == 0 && m.Bottom == H - 1) || (m.Right == W - 1 && m.Bottom == H - 1);
            if (corner || (dropSingle && m.PixelCount == 1))
                continue;
            Check(blobs->DrawInBitmap(i, q, DrawSet));
        }
        return q->QueryInterface(IID_IBitmap, reinterpret_cast<void **>(out));
    } catch (int32_t) {
        if (*out) {
            (*out)->Release();
            *out = nullptr;
        }
        return E_FAIL;
    }
}

// Counts of the set pixels of a bitmap along parts of its rows; pixels outside it count as
// clear.
class SetBits
{
public:
    explicit SetBits(IBitmap *bitmap) : m_bitmap(bitmap)
    {
        bitmap->get_Width(&m_width);
        bitmap->get_Height(&m_height);
    }
    int64_t Count(int32_t y, int32_t first, int32_t last) const
    {
        first = std::max(first, 0);
        last = std::min(last, m_width - 1);
        if (y < 0 || y >= m_height || first > last)
            return 0;
        const unsigned char *row = m_bitmap->GetRowPtrFast(y);
        const int32_t a = first >> 3, b = last >> 3;
        const unsigned head = 0xFFu >> (first & 7), tail = (0xFF00u >> ((last & 7) + 1)) & 0xFFu;
        if (a == b)
            return __builtin_popcount(row[a] & head & tail);
        int64_t n = __builtin_popcount(row[a] & head) + __builtin_popcount(row[b] & tail);
        for (int32_t i = a + 1; i < b; ++i)
            n += __builtin_popcount(row[i]);
        return n;
    }

private:
    IBitmap *m_bitmap;
    int32_t m_width = 0, m_height = 0;
};

} // namespace

CFindDarkParticles::CFindDarkParticles(IUnknown *image, IRegionOfInterest *region, int32_t area, IDisplay *display)
    : CDisplay(display)
{
    try {
        m_image = image;
        if (m_image)
            m_background = AreaBackground(m_image, region, area, true);
    } catch (int32_t) {
    }
}

CFindDarkParticles::CFindDarkParticles(IUnknown *image, IRegionOfInterest *region, double radius, IDisplay *display)
    : CDisplay(display)
{
    try {
        m_image = image;
        if (!m_image || !region)
            return;
        int32_t bands = 0, w = 0, h = 0;
        Check(m_image->Dimensions(&bands, &w, &h));
        // The region's pixels alone, zero elsewhere.
        ImageExPtr inside(CLSID_FiberImage);
        Check(inside->Create(w, h, 1, 8, 1));
        CImageVPA<unsigned char> from(m_image, 0);
        CImageVPA<unsigned char> to(ImageVpaPtr(inside), 0);
        tagRECT box;
        Check(region->get_BoundingBox(&box));
        for (int32_t y = box.top < 0 ? 0 : box.top; y <= box.bottom && y < h; ++y) {
            SRun *run = nullptr, *end = nullptr;
            region->GetRowRuns(y, &run, &end);
            for (; run && run != end; ++run)
                for (int32_t x = run->first < 0 ? 0 : run->first; x <= run->last && x < w; ++x)
                    to.PutPixel(x, y, from.GetPixel(x, y));
        }
        ImageExPtr background = CopyOfBand0(m_image);
        ImageProcessPtr process(background);
        ElementPtr disc(CLSID_FiberStructuringElement);
        Check(disc->CreateDisk(radius));
        Check(process->put_RegionOfInterest(region));
        const int32_t status = process->Close(ImageVpaPtr(inside), 0, disc);
        process->put_RegionOfInterest(nullptr);
        Check(status);
        m_background = background;
    } catch (int32_t) {
    }
}

int32_t CFindDarkParticles::GetParticles(double threshold, IRegionOfInterest *search, IBitmap **particles)
{
    return FindParticles(
        m_image, m_background, search, false, 1, threshold,
        [threshold](int32_t s, int32_t g, int32_t, int32_t) { return double(g - s) > threshold; }, particles);
}

int32_t CFindDarkParticles::GetParticles(double threshold, IRegionOfInterest *search, double cx, double cy,
                                         double radius, double band, IBitmap **particles)
{
    return FindParticles(
        m_image, m_background, search, true, 1, threshold,
        [=](int32_t s, int32_t g, int32_t x, int32_t y) {
            if (!(double(g - s) > threshold))
                return false;
            const double e = std::fabs(radius - FastHypot(x - cx, y - cy));
            if (e <= band) {
                const double u = e / band;
                const double blend = (1.0 - u) * s + u * g;
                return blend - s > threshold;
            }
            return true;
        },
        particles);
}

CFindLightParticles::CFindLightParticles(IUnknown *image, IRegionOfInterest *region, int32_t area, IDisplay *display)
    : CDisplay(display)
{
    try {
        m_image = image;
        if (m_image)
            m_background = AreaBackground(m_image, region, area, false);
    } catch (int32_t) {
    }
}

int32_t CFindLightParticles::GetParticles(double threshold, IRegionOfInterest *search, IBitmap **particles)
{
    return FindParticles(
        m_image, m_background, search, true, -1, threshold,
        [threshold](int32_t s, int32_t g, int32_t, int32_t) { return double(s - g) > threshold; }, particles);
}

int32_t CFindLightParticles::GetParticles(double threshold, IRegionOfInterest *search, double cx, double cy,
                                          double radius, IBitmap **particles)
{
    return FindParticles(
        m_image, m_background, search, true, -1, threshold,
        [=](int32_t s, int32_t g, int32_t x, int32_t y) {
            if (!(double(s - g) > threshold))
                return false;
            const double e = radius - FastHypot(x - cx, y - cy);
            if (e <= 3.0) {
                const double u = e / 3.0;
                const double blend = (1.0 - u) * s + u * g;
                return s - blend > threshold;
            }
            return true;
        },
        particles);
}

CDetectCatastrophe::CDetectCatastrophe(IUnknown *, IRegionOfInterest *region, IBitmap *a, IBitmap *b, IDisplay *display)
    : CDisplay(display)
{
    try {
        if (!region || !a || !b)
            return;
        int64_t n = 0, ca = 0, cb = 0;
        tagRECT box;
        Check(region->get_BoundingBox(&box));
        const SetBits inA(a), inB(b);
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            SRun *run = nullptr, *end = nullptr;
            region->GetRowRuns(y, &run, &end);
            for (; run && run != end; ++run) {
                ca += inA.Count(y, run->first, run->last);
                cb += inB.Count(y, run->first, run->last);
                n += run->last - run->first + 1;
            }
        }
        m_catastrophe = double(ca + cb) / double(n > 1 ? n : 1) > 0.1;
    } catch (int32_t) {
    }
}

CDetectCatastrophe::CDetectCatastrophe(IUnknown *image, IRegionOfInterest *region, IDisplay *display)
    : CDisplay(display)
{
    try {
        ImageProcessBasePtr process(image);
        if (!process)
            return;
        Check(process->put_RegionOfInterest(region));
        HistogramPtr histogram;
        Check(process->get_Histogram(&histogram));
        int32_t bins = 0;
        Check(histogram->get_NumberOfBins(&bins));
        int32_t *h = nullptr;
        Check(histogram->get_Bins(&h));
        if (bins != 256 || !h)
            return;
        int64_t total = 0;
        for (int i = 0; i < 256; ++i)
            total += h[i];
        if (total == 0)
            return;
        double tau = 0.0;
        Check(histogram->AutoThresholdMinimizeVariance(0.0, 0.0, &tau, nullptr));
        double bin = 0.0;
        Check(histogram->LocationToBin(tau, &bin));
        int32_t k0 = int32_t(bin);
        if (k0 < 0 || k0 > 255)
            return;
        filters::CMemoryIterator source(h, 256);
        filters::CMemoryIterator closed(355);
        filters::CDilationFilter<int32_t, filters::CMemoryIterator> dilate(100, 0);
        Check(dilate.Filter(source, closed));
        filters::CErosionFilter<int32_t, filters::CMemoryIterator> erode(100, 0);
        Check(erode.Filter(closed, closed));
        double v = 0.0;
        for (int32_t i = k0; i <= 255; ++i) {
            const int32_t d = closed[i] - h[i];
            v += d;
            if (d == 0)
                break;
        }
        for (int32_t i = k0 - 1; i >= 0; --i) {
            const int32_t d = closed[i] - h[i];
            v += d;
            if (d == 0)
                break;
        }
        m_catastrophe = v / double(total) > 0.1;
    } catch (int32_t) {
    }
}
