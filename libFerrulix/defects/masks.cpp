#include "defects/masks.h"

#include "image/imagevpa.h"

#include <algorithm>

using namespace defects;

CMakeMasks::CMakeMasks(int32_t w, int32_t h, double x1, double y1, double R, double r, double x2, double y2, double s)
{
    const double radii[7] = {R, 1.1 * R, 1.2 * R, 1.3 * R, 0.9 * R, 0.8 * R, r};
    for (int i = 0; i < 7; ++i) {
        BitmapProcessPtr b = NewBitmap(w, h, true);
        Check(b->DrawDisk(x1, y1, radii[i], DrawSet));
        m_regions[i] = b;
    }
    const int from[3] = {0, 4, 1};
    for (int i = 0; i < 3; ++i) {
        BitmapProcessPtr b = CopyBitmap(BitmapPtr(m_regions[from[i]]));
        Check(b->SubtractEquals(BitmapPtr(m_regions[6])));
        m_regions[7 + i] = b;
    }
    BitmapProcessPtr hole = NewBitmap(w, h, true);
    Check(hole->DrawDisk(x2, y2, s, DrawSet));
    m_regions[11] = hole;
    BitmapProcessPtr outside = NewBitmap(w, h, false);
    Check(outside->One());
    Check(outside->DrawDisk(x2, y2, s, DrawClear));
    m_regions[10] = outside;
}

CMakeMasks::~CMakeMasks() = default;

CMakeClutterMask::CMakeClutterMask(IBitmap *dirt, int32_t dilation, IBitmap *second)
{
    BitmapProcessPtr p = CopyBitmap(dirt);
    if (second)
        Check(p->OrEquals(second));
    BitmapProcessPtr q(CLSID_FiberBitmap);
    Check(q->Close3x3(p));
    // The tuning table's default size is 0 (no table, or no entry): no dilation, the closed
    // dirt itself, as with size 1.
    if (dilation < 1)
        dilation = 1;
    BitmapProcessPtr mask(CLSID_FiberBitmap);
    Check(mask->DilateRectangle(q, dilation, dilation, dilation / 2, dilation / 2));
    m_clutterMask = mask;
}

int32_t CMakeClutterMask::GetClutterBoundary(IGraphicOverlay **overlay)
{
    try {
        if (!m_clutterMask)
            return E_FAIL;
        BitmapProcessPtr eroded(CLSID_FiberBitmap);
        Check(eroded->Erode3x3(m_clutterMask));
        BitmapProcessPtr rim = CopyBitmap(m_clutterMask);
        Check(rim->SubtractEquals(eroded));
        const int32_t status = rim->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void **>(overlay));
        if (status == S_OK)
            (*overlay)->put_Color(0x00FF00);
        return status;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CMeasureSaturation::CMeasureSaturation(IUnknown *image, IRegionOfInterest *region, unsigned char level, double)
    : CDisplay(nullptr)
{
    try {
        ImageVpaPtr vpa(image);
        if (!vpa || !region)
            return;
        int32_t bands = 0, w = 0, h = 0;
        Check(vpa->Dimensions(&bands, &w, &h));
        BitmapProcessPtr saturated = NewBitmap(w, h, true);
        m_saturated = saturated;
        CImageVPA<unsigned char> pixels(vpa, 0);
        int32_t total = 0;
        tagRECT box;
        Check(region->get_BoundingBox(&box));
        // Only the part of the region that lies on the image counts.
        for (int32_t y = std::max(box.top, 0); y <= box.bottom && y < h; ++y) {
            SRun *run = nullptr, *end = nullptr;
            region->GetRowRuns(y, &run, &end);
            const unsigned char *row = pixels.GetRowPtr(y);
            for (; run && run != end; ++run) {
                for (int32_t x = std::max(run->first, 0); x <= run->last && x < w; ++x) {
                    ++total;
                    if (pixels.GetPixel(x, row) >= level) {
                        ++m_saturatedCount;
                        saturated->put_Bit(x, y, 1);
                    }
                }
            }
        }
        if (total > 0)
            m_saturationPercent = m_saturatedCount * 100.0 / total;
        if (m_saturatedCount == 0)
            m_saturated = nullptr;
    } catch (int32_t) {
    }
}
