#include "defects/packaging.h"

#include "image/imagemath.h"

#include <cmath>

using namespace defects;

namespace {

typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;

// The nearest and farthest outline point of a polygon from a centre; the centre itself is the
// nearest point when the polygon holds it and the blob's pixel there is set.
void NearFar(IPolygon *polygon, IBitmap *bitmap, double cx, double cy, double *nx, double *ny, double *fx, double *fy)
{
    double nd = 0, fd = 0;
    const int32_t inside = polygon->GetDistancesFromPoint(cx, cy, nx, ny, &nd, fx, fy, &fd);
    if (inside == 1) {
        int32_t set = 0;
        bitmap->get_Bit(int32_t(cx + 0.5), int32_t(cy + 0.5), &set);
        if (set) {
            *nx = cx;
            *ny = cy;
        }
    }
}

} // namespace

CPackageParticles::CPackageParticles(IImageVPA *image, CCombineParticles *combination, double gx, double gy,
                                     double hx, double hy, double p)
{
    ImageProcessBasePtr process(static_cast<IUnknown *>(image));
    RegionPtr previousRegion;
    if (process)
        process->get_RegionOfInterest(&previousRegion);
    try {
        if (!combination || !combination->m_dirt || !combination->m_chips || !process)
            return;
        int32_t W = 0, H = 0;
        Check(combination->m_dirt->get_Width(&W));
        Check(combination->m_dirt->get_Height(&H));
        ImageExPtr labels(CLSID_FiberImage);
        Check(labels->Create(W, H, 1, 16, 1));
        m_labelImage = labels;
        ImageProcessPtr labelProcess(labels);
        uint16_t label = 1;

        BitmapProcessPtr K = NewBitmap(W, H, false);
        BitmapProcessPtr N(CLSID_FiberBitmap);

        IBitmap *const kinds[2] = {combination->m_dirt, combination->m_chips};
        for (int kind = 0; kind < 2; ++kind) {
            IBitmap *bitmap = kinds[kind];
            BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
            Check(blobs->Create());
            int32_t n = 0;
            Check(blobs->get_NumberOfBlobs(&n));
            if (n > 0)
                Check(blobs->MeasureGray(0, n - 1, GrayExtractStatistics, process));
            for (int32_t i = 0; i < n; ++i) {
                BitmapPtr own;
                Check(blobs->get_Bitmap(i, &own));
                Check(labelProcess->put_RegionOfInterest(RegionPtr(own)));
                Check(labelProcess->ScalarEquals(label));

                PolygonPtr polygon;
                Check(blobs->get_Polygon(i, &polygon));
                double nx, ny, fx, fy, mx, my, ex, ey;
                NearFar(polygon, bitmap, gx, gy, &nx, &ny, &fx, &fy);
                NearFar(polygon, bitmap, hx, hy, &mx, &my, &ex, &ey);
                double x1, y1, x2, y2, diameter;
                Check(polygon->GetDiameter(&x1, &y1, &x2, &y2, &diameter));
                SBinaryMeasurements b;
                b.size = 168;
                blobs->get_BinaryMeasurements(i, &b);

                CComObject<CParticle> *particle = CParticle::New();
                if (!particle)
                    throw int32_t(E_FAIL);
                m_particles.push_back(InterfacePtr<CParticle, &IID_IParticle>(particle));
                particle->put_MinRadiusUM(FastHypot((nx - gx) * p, (gy - ny) * p));
                particle->put_MaxRadiusUM(FastHypot((fx - gx) * p, (gy - fy) * p));
                particle->put_MinRadiusHoleUM(FastHypot((mx - hx) * p, (hy - my) * p));
                particle->put_MaxRadiusHoleUM(FastHypot((ex - hx) * p, (hy - ey) * p));
                particle->put_ParticleKind(ParticleKindType(kind));
                particle->put_Label(label);
                particle->put_DiameterUM(FastHypot((x2 - x1) * p, (y2 - y1) * p));
                particle->put_AreaUM2(b.PixelCount * p * p);
                particle->put_XCentroidUM((b.XCentroid - gx) * p);
                particle->put_YCentroidUM((gy - b.YCentroid) * p);

                SGrayMeasurements inside;
                inside.size = 40;
                blobs->get_GrayMeasurements(i, &inside);
                Check(K->Zero());
                Check(blobs->DrawInBitmap(i, K, DrawSet));
                Check(N->Dilate3x3(K));
                Check(N->SubtractEquals(K));
                Check(process->put_RegionOfInterest(RegionPtr(N)));
                SGrayMeasurements ring;
                ring.size = 40;
                process->get_GrayMeasurements(GrayExtractStatistics, &ring);
                particle->put_Contrast(std::fabs(ring.mean - inside.mean));
                ++label;
            }
        }
        labelProcess->put_RegionOfInterest(nullptr);
    } catch (int32_t) {
    } catch (...) {
        // An allocation failure travels on, but the caller's image gets its region back first.
        if (process)
            process->put_RegionOfInterest(previousRegion);
        throw;
    }
    // The image is the caller's: its region goes back to what it was.
    if (process)
        process->put_RegionOfInterest(previousRegion);
}

CPackageScratches::CPackageScratches(CFindScratches *finder, double gx, double gy, double hx, double hy,
                                     double coreDiameterUM, double k)
{
    try {
        if (!finder)
            return;
        const double coreLimit = coreDiameterUM / 2.0 + 2.0;
        for (int32_t i = 0; i < finder->m_scratches.size(); ++i) {
            const SScratch &s = finder->m_scratches[i];
            CComObject<CScratch> *record = CScratch::New();
            if (!record)
                throw int32_t(E_FAIL);
            push_back(InterfacePtr<CScratch, &IID_IScratch>(record));
            Check(record->Create(s.x1, s.y1, s.x2, s.y2));
            record->put_Dark(s.dark ? 1 : 0);
            record->put_Quality(s.quality);
            double x1, y1, x2, y2;
            Check(record->Get(&x1, &y1, &x2, &y2));
            const double X1 = (x1 - gx) * k, Y1 = (gy - y1) * k, X2 = (x2 - gx) * k, Y2 = (gy - y2) * k;
            record->put_X1UM(X1);
            record->put_Y1UM(Y1);
            record->put_X2UM(X2);
            record->put_Y2UM(Y2);
            record->put_LengthUM(FastHypot(X1 - X2, Y1 - Y2));
            double width = 0;
            s.get_Width(&width);
            record->put_WidthUM(width * k);
            double nx = 0, ny = 0, fx = 0, fy = 0, unused = 0;
            Check(record->GetDistancesFromPoint(gx, gy, &nx, &ny, &unused, &fx, &fy, &unused));
            const double minRadius = FastHypot((nx - gx) * k, (gy - ny) * k);
            record->put_MinRadiusUM(minRadius);
            record->put_MaxRadiusUM(FastHypot((fx - gx) * k, (gy - fy) * k));
            Check(record->GetDistancesFromPoint(hx, hy, &nx, &ny, &unused, &fx, &fy, &unused));
            record->put_MinRadiusHoleUM(FastHypot((nx - hx) * k, (hy - ny) * k));
            record->put_MaxRadiusHoleUM(FastHypot((fx - hx) * k, (hy - fy) * k));
            if (minRadius < coreLimit)
                record->put_IntersectsCore(1);
        }
    } catch (int32_t) {
    }
}
