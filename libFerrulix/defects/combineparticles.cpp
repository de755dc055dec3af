#include "defects/combineparticles.h"

#include "image/imagemath.h"

#include <cmath>

using namespace defects;

namespace {

// A light blob at the core is the light sent through it (the backlight) when it is round, its
// centroid within kBacklightOffCentre times the core's radius and kBacklightMarginPix pixels of
// the glass's centre (the core is the glass's own, concentric with it) and its equal-area radius
// from kBacklightLeast to kBacklightReach times the core's radius, kBacklightMarginPix pixels
// less and more (the blur's skirt): the lit core fills the core.
const double kBacklightReach = 1.25;
const double kBacklightLeast = 0.85;
const double kBacklightOffCentre = 0.25;
const double kBacklightMarginPix = 2.0;

typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;

struct Distances
{
    double nearest = 0, farthest = 0;
};

Distances DistancesOf(IPolygon *polygon, double x, double y)
{
    Distances d;
    double nx, ny, fx, fy;
    polygon->GetDistancesFromPoint(x, y, &nx, &ny, &d.nearest, &fx, &fy, &d.farthest);
    return d;
}

// Fills the holes of the blobs unless a large blob encircles the centre.
void FillHoles(IBitmapProcess *bitmap, double cx, double cy)
{
    BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
    Check(blobs->Create());
    int32_t n = 0;
    Check(blobs->get_NumberOfBlobs(&n));
    for (int32_t i = 0; i < n; ++i) {
        SBinaryMeasurements m;
        m.size = 168;
        Check(blobs->get_BinaryMeasurements(i, &m));
        if (m.PixelCount < 500)
            continue;
        PolygonPtr polygon;
        Check(blobs->get_Polygon(i, &polygon));
        double angle = 0;
        Check(polygon->get_SubtendedAngle(cx, cy, &angle));
        if (angle > 359.0)
            return;
    }
    Check(bitmap->HoleFill());
}

} // namespace

CCombineParticles::CCombineParticles(double, double gx, double gy, double R, double r, IBitmap *dark, IBitmap *light,
                                     double hx, double hy, double s, IBitmap *ferrule, IDisplay *display)
    : CDisplay(display)
{
    try {
        if (!dark)
            return;
        int32_t W = 0, H = 0;
        Check(dark->get_Width(&W));
        Check(dark->get_Height(&H));
        BitmapProcessPtr A = NewBitmap(W, H, true), B = NewBitmap(W, H, true);

        BlobsPtr darkBlobs(static_cast<IUnknown *>(dark));
        Check(darkBlobs->Create());
        int32_t n = 0;
        Check(darkBlobs->get_NumberOfBlobs(&n));
        for (int32_t i = 0; i < n; ++i) {
            PolygonPtr polygon;
            Check(darkBlobs->get_Polygon(i, &polygon));
            const Distances d = DistancesOf(polygon, gx, gy);
            Check(darkBlobs->DrawInBitmap(i, R - 0.5 > d.farthest ? A : B, DrawSet));
        }

        BlobsPtr lightBlobs(static_cast<IUnknown *>(light));
        if (lightBlobs) {
            Check(lightBlobs->Create());
            Check(lightBlobs->get_NumberOfBlobs(&n));
            for (int32_t i = 0; i < n; ++i) {
                SBinaryMeasurements m;
                m.size = 168;
                // the lit core: round, of the core's own size and place (a light smudge larger
                // than the core, over it, or smaller than it, on it, is a defect)
                const bool measured = lightBlobs->get_BinaryMeasurements(i, &m) == S_OK;
                const double reach = std::sqrt(m.PixelCount / 3.141592653589793);
                if (measured && FastHypot(m.XCentroid - gx, m.YCentroid - gy) < kBacklightOffCentre * r + kBacklightMarginPix &&
                    reach <= kBacklightReach * r + kBacklightMarginPix && reach >= kBacklightLeast * r - kBacklightMarginPix) {
                    PolygonPtr polygon;
                    double circularity = 0;
                    if (lightBlobs->get_Polygon(i, &polygon) == S_OK &&
                        polygon->get_Circularity(&circularity) == S_OK && circularity > 0.6) {
                        m_backlight = polygon;
                        continue;
                    }
                }
                Check(lightBlobs->DrawInBitmap(i, B, DrawSet));
            }
        }

        BlobsPtr ferruleBlobs(static_cast<IUnknown *>(ferrule));
        if (ferruleBlobs) {
            Check(ferruleBlobs->Create());
            Check(ferruleBlobs->get_NumberOfBlobs(&n));
            for (int32_t i = 0; i < n; ++i) {
                if (i % 10 == 0 && StepIt())
                    return;
                PolygonPtr polygon;
                Check(ferruleBlobs->get_Polygon(i, &polygon));
                const Distances d = DistancesOf(polygon, hx, hy);
                Check(ferruleBlobs->DrawInBitmap(i, s + 0.5 < d.nearest ? A : B, DrawSet));
            }
        }

        FillHoles(A, gx, gy);
        FillHoles(B, gx, gy);

        BitmapProcessPtr C = CopyBitmap(A);
        Check(C->AndEquals(B));
        Check(A->SubtractEquals(C));
        m_dirt = A;
        m_chips = B;
    } catch (int32_t) {
    }
}

int32_t CCombineParticles::Zero(IBitmap *region)
{
    try {
        if (!region)
            return E_FAIL;
        if (m_dirt)
            Check(BitmapProcessPtr(m_dirt)->SubtractEquals(region));
        if (m_chips)
            Check(BitmapProcessPtr(m_chips)->SubtractEquals(region));
        return 0;
    } catch (int32_t) {
        return E_FAIL;
    }
}

int32_t CCombineParticles::Zero(IRegionOfInterest *region)
{
    return Zero(BitmapPtr(static_cast<IUnknown *>(region)));
}
