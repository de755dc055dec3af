#include "endface/balllens.h"

#include "endface/findhole.h"
#include "image/imagemath.h"
#include "image/imagevpa.h"

#include <algorithm>
#include <cstring>

using namespace inspect;

CFindBallLens::CFindBallLens(IUnknown *image, double nominalRadius, double radiusDeviation, IDisplay *display)
    : CDisplay(display)
{
    try {
        m_found = FindBallLens(image, nominalRadius, radiusDeviation, &m_x, &m_y, &m_r) == S_OK;
    } catch (int32_t) {
        m_found = false;
    }
}

int32_t CFindBallLens::GetNominalDimensions(double diameterUM, const char *, const char *microscope,
                                            const char *magnification, const char *fiberKind, const char *,
                                            double *radius, double *radiusDeviation)
{
    *radius = 0.0;
    if (radiusDeviation)
        *radiusDeviation = 0.0;
    double r = 0.0, d = 0.0;
    const char *kind = fiberKind ? fiberKind : "";
    if (microscope && !std::strcmp(microscope, "PELK")) {
        if (!std::strcmp(kind, "Ball Lens") || !std::strcmp(kind, "Lens Element")) {
            r = 134.0 * (diameterUM / 375.0);
            d = 13.4 * (diameterUM / 375.0);
        } else if (!std::strcmp(kind, "Flat Lens")) {
            r = 328.0 * (diameterUM / 750.0);
            d = 32.8 * (diameterUM / 750.0);
        }
    }
    if (magnification && !std::strcmp(magnification, "High")) {
        r *= 2.0;
        d *= 2.0;
    }
    *radius = r;
    if (radiusDeviation)
        *radiusDeviation = d;
    return r > 0.0 && d > 0.0 ? S_OK : S_FALSE;
}

int32_t CFindBallLens::GetNominalRadiusStandardDeviation(double radius, double *deviation)
{
    *deviation = std::max(0.05 * radius, 1.0);
    return S_OK;
}

int32_t CFindBallLens::GetPixelCount(int32_t width, int32_t height, IRegionOfInterest *region, int32_t *count)
{
    return CFindHole::GetPixelCount(width, height, region, count);
}

int32_t CFindBallLens::FindBallLens(IUnknown *image, double nominalRadius, double, double *x, double *y, double *r)
{
    *x = *y = *r = 0.0;
    try {
        ProcessBasePtr process(image);
        VpaPtr vpa(image);
        Need(process);
        Need(vpa);
        Check(process->put_RegionOfInterest(nullptr));
        Check(process->put_BandToProcess(0));
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        IHistogram *rawHistogram = nullptr;
        Check(process->get_Histogram(&rawHistogram));
        HistogramPtr histogram = Adopt<HistogramPtr>(rawHistogram);
        double brightest = 0.0;
        Check(Need(histogram)->get_Maximum(&brightest));
        if (brightest < 25.0)
            return E_FAIL;
        double low = 0.0, high = 0.0;
        Check(process->GetLuminanceRange(&low, &high));
        const double area = nominalRadius > 0.0 ? kPi * nominalRadius * nominalRadius : kPi * 200.0 * 200.0;
        int32_t n = 0;
        Check(GetPixelCount(w, h, nullptr, &n));
        const double f = std::min(area / n, 0.98);
        double t = 0.0;
        Check(histogram->AutoThresholdMinimizeVariance(0.9 * (1.0 - f), 0.9 * f, &t, nullptr));
        IBitmap *rawBright = nullptr;
        Check(process->Threshold(t, high, 1, &rawBright));
        BitmapPtr bright = Adopt<BitmapPtr>(rawBright);
        BitmapProcessPtr closed(CLSID_FiberBitmap), opened(CLSID_FiberBitmap);
        Check(Need(closed)->Create(w, h, 0));
        Check(closed->Close3x3(bright));
        Check(Need(opened)->Create(w, h, 0));
        Check(opened->Open3x3(closed));
        BlobPtr blobs(opened);
        Check(Need(blobs)->Create());
        int32_t count = 0;
        Check(blobs->get_NumberOfBlobs(&count));
        Check(blobs->Sort(0, count - 1, SortPixelCount, 1));
        PolygonPtr contour = BlobContour(blobs, 0);
        // A failed fit is a lens not found, not a lens at (0, 0).
        if (contour->RobustCircleFit(0.7, x, y, r, nullptr) != S_OK || !(*r > 0.0)) {
            *x = *y = *r = 0.0;
            return S_FALSE;
        }
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CFindDirt::CFindDirt(IUnknown *image, double x, double y, double radius, double contrast, int32_t closingArea)
{
    try {
        VpaPtr vpa(image);
        Need(vpa);
        int32_t w = 0, h = 0;
        ImageSize(vpa, &w, &h);
        ImagePtr background = CopyBand0(vpa);
        ProcessPtr backgroundProcess(background);
        Check(Need(backgroundProcess)->PixelCountClose(vpa, 0, closingArea));
        BitmapProcessPtr disc = NewBitmap(w, h);
        Check(disc->DrawDisk(x, y, radius, DrawSet));
        BitmapProcessPtr dirt = NewBitmap(w, h);
        VpaPtr backgroundVpa(background);
        CImageVPA<unsigned char> b(backgroundVpa, 0), o(vpa, 0);
        RegionPtr discRegion(disc);
        ForEachRegionPixel(Need(discRegion), [&](int32_t px, int32_t py) {
            if (double(b.GetPixel(px, py)) - double(o.GetPixel(px, py)) > contrast)
                dirt->put_Bit(px, py, 1);
        });
        m_dirt = BitmapPtr(dirt);
    } catch (int32_t) {
        m_dirt = nullptr;
    }
}

int32_t CFindDirt::Zero(IBitmap *mask)
{
    try {
        if (m_dirt) {
            BitmapProcessPtr dirt(m_dirt);
            Check(Need(dirt)->SubtractEquals(mask));
        }
        return S_OK;
    } catch (int32_t) {
        return E_FAIL;
    }
}

CPackageDirtParticles::CPackageDirtParticles(IBitmap *dirt, double x, double y, double s)
{
    try {
        Need(dirt);
        int32_t w = 0, h = 0;
        Check(dirt->get_Width(&w));
        Check(dirt->get_Height(&h));
        ImagePtr labels(CLSID_FiberImage);
        Check(Need(labels)->Create(w, h, 1, 16, 1));
        m_labelImage = VpaPtr(labels);
        ProcessPtr labelProcess(labels);
        Need(labelProcess);
        BlobPtr blobs(static_cast<IUnknown *>(dirt));
        Check(Need(blobs)->Create());
        int32_t n = 0;
        Check(blobs->get_NumberOfBlobs(&n));
        uint16_t label = 1;
        for (int32_t i = 0; i < n; ++i) {
            SBinaryMeasurements b;
            std::memset(&b, 0, sizeof b);
            b.size = 168;
            Check(blobs->get_BinaryMeasurements(i, &b));
            const bool left = b.Left == 0, top = b.Top == 0, right = b.Right == w - 1, bottom = b.Bottom == h - 1;
            if ((left && top) || (right && top) || (left && bottom) || (right && bottom))
                continue;
            BitmapPtr own;
            Check(blobs->get_Bitmap(i, &own));
            Check(labelProcess->put_RegionOfInterest(RegionPtr(own)));
            Check(labelProcess->ScalarEquals(label));

            PolygonPtr polygon;
            Check(blobs->get_Polygon(i, &polygon));
            Need(polygon);
            double nx = 0, ny = 0, nd = 0, fx = 0, fy = 0, fd = 0;
            const int32_t inside = polygon->GetDistancesFromPoint(x, y, &nx, &ny, &nd, &fx, &fy, &fd);
            if (inside == 1) {
                int32_t set = 0;
                dirt->get_Bit(int32_t(x + 0.5), int32_t(y + 0.5), &set);
                if (set) {
                    nx = x;
                    ny = y;
                }
            }
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0, diameter = 0;
            Check(polygon->GetDiameter(&x1, &y1, &x2, &y2, &diameter));

            CComObject<CBallLensParticle> *particle = CBallLensParticle::New();
            Need(particle);
            push_back(BallLensParticlePtr(particle));
            particle->put_MinRadiusUM(FastHypot((nx - x) * s, (y - ny) * s));
            particle->put_MaxRadiusUM(FastHypot((fx - x) * s, (y - fy) * s));
            particle->put_Label(label);
            particle->put_DiameterUM(FastHypot((x2 - x1) * s, (y2 - y1) * s));
            particle->put_AreaUM2(b.PixelCount * s * s);
            particle->put_XCentroidUM((b.XCentroid - x) * s);
            particle->put_YCentroidUM((y - b.YCentroid) * s);
            ++label;
        }
        labelProcess->put_RegionOfInterest(nullptr);
    } catch (int32_t) {
    }
}
