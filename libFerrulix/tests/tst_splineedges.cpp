// The spline image's derivatives and edges: the direct transform against
// scipy.ndimage.spline_filter (data/geometry/make_fixtures.py), smoothing, gradients, step
// edges with hysteresis, ridges and valleys with their orientation and magnitude images, and
// regions that reach beyond the image.
#include "binary/bitmap.h"
#include "filters/simd.h"
#include "tests/bitmaptestutil.h"
#include "tests/geometrytestutil.h"
#include "geometry/splineimage.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

typedef InterfacePtr<ISplineImage, &IID_ISplineImage> SplinePtr;
typedef InterfacePtr<IBitmap, &IID_IBitmap> BitmapPtr;
typedef InterfacePtr<IImageProcess, &IID_IImageProcess> SplineProcessPtr;
typedef InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> SplineRegionPtr;

ImagePtr FloatImage(int32_t w, int32_t h, const std::function<double(int, int)> &f)
{
    ImagePtr image = newImage();
    image->Create(w, h, 1, 1056, 1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            setPixel<float>(image, 0, x, y, float(f(x, y)));
    return image;
}

SplinePtr SplineOf(IImageVPA *image)
{
    SplinePtr spline(CLSID_FiberSplineImage);
    if (spline->Create(image, 0) != S_OK)
        qFatal("spline");
    return spline;
}

// The columns that hold a set bit in every row, or -1 where a row differs from the first.
QVector<int> MarkedColumns(IBitmap *bitmap)
{
    int32_t w, h;
    bitmap->get_Width(&w);
    bitmap->get_Height(&h);
    QVector<int> columns;
    for (int32_t x = 0; x < w; ++x) {
        int32_t first = 0, v = 0;
        bitmap->get_Bit(x, 0, &first);
        for (int32_t y = 1; y < h; ++y) {
            bitmap->get_Bit(x, y, &v);
            if (v != first)
                return {-1};
        }
        if (first)
            columns.push_back(x);
    }
    return columns;
}

// The bits of a w x h bitmap, row by row.
QVector<bool> BitsOf(IBitmap *b, int w, int h)
{
    QVector<bool> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int32_t bit = 0;
            b->get_Bit(x, y, &bit);
            v.push_back(bit != 0);
        }
    return v;
}

float ImagePixel(IImageVPA *image, int x, int y)
{
    return pixelAt<float>(image, 0, x, y);
}

} // namespace

class tst_SplineEdges : public QObject
{
    Q_OBJECT

private slots:
    void directTransformMatchesScipy();
    void smoothing();
    void gradientOfARamp();
    void stepEdges();
    void hysteresisKeepsConnectedCandidates();
    void candidatesAreTheTestedPixelsStrongEnough();
    void edgesAmongCandidatesAreTheEdgesOverTheirRegion();
    void candidateMagnitudesAreTheMagnitudeImageOverThem();
    void edgesWithinCandidatesAreTheEdgesOfTheInnerRegion();
    void keptEdgesAreTheCandidatesReconstructedFromTheSeeds_data();
    void keptEdgesAreTheCandidatesReconstructedFromTheSeeds();
    void frameEdgesAreTheEdgesOfItsPieces();
    void candidatesTestedFourAtATimeAreEachPixelsOwn_data();
    void candidatesTestedFourAtATimeAreEachPixelsOwn();
    void ridgesAndValleys();
    void lineImagesAfterLineEdges();
    void constantImage();
    void frameImagesInARowAreEachFramesAlone();
    void regionsAreClipped();
    void singlePixelLines();
};

void tst_SplineEdges::directTransformMatchesScipy()
{
    const RefMatrix &image = Ref("spline_image"), &coefficients = Ref("spline_coefficients");
    ImagePtr source = newImage();
    source->Create(image.columns, image.rows, 1, 8, 1);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.columns; ++x)
            setPixel<unsigned char>(source, 0, x, y, (unsigned char)image(y, x));
    SplinePtr spline = SplineOf(VpaPtr(source));
    VpaPtr c(spline);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.columns; ++x)
            QVERIFY2(std::fabs(pixelAt<float>(c, 0, x, y) - coefficients(y, x)) < 1e-3,
                     qPrintable(QString("%1 %2: %3 %4").arg(x).arg(y).arg(pixelAt<float>(c, 0, x, y)).arg(coefficients(y, x))));
}

void tst_SplineEdges::smoothing()
{
    SplinePtr spline(CLSID_FiberSplineImage);
    int32_t size = 0;
    QCOMPARE(spline->GetSmoothingKernelSize(1, &size), 0);
    QCOMPARE(size, 31);
    QCOMPARE(spline->GetSmoothingKernelSize(9, &size), 0);
    QCOMPARE(size, 54);

    ImagePtr constant = FloatImage(11, 7, [](int, int) { return 42.0; });
    spline = SplineOf(VpaPtr(constant));
    {
        StdoutCapture out;
        QCOMPARE(spline->Smooth(0), 0);
        QCOMPARE(spline->Smooth(-1), 0);
        QCOMPARE(out.text(), std::string("Error: ISplineImage::Smooth: smoothing parameter lambda must be positive.\n"
                                         "Error: ISplineImage::Smooth: smoothing parameter lambda must be positive.\n"));
    }
    {
        StdoutCapture out;
        QCOMPARE(spline->Smooth(1.0 / 24.0), int32_t(0x80070057));
        QCOMPARE(spline->Smooth(0.01), int32_t(0x80070057));
    }
    QCOMPARE(spline->Smooth(1), 0);
    QCOMPARE(spline->Smooth(9), 0);
    VpaPtr c(spline);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x)
            QVERIFY(std::fabs(pixelAt<float>(c, 0, x, y) - 42) < 1e-3);

    // Smoothing applies 1 / (B3 + lambda D^2) along each axis, with B3 the cubic B-spline taps
    // (1, 4, 1) / 6 and D^2 the second difference squared (1, -4, 6, -4, 1): applying that
    // five-tap operator along x and y to the smoothed coefficients gives the coefficients
    // back, away from the mirrored ends.
    for (double lambda : {1.0, 4.0}) {
        ImagePtr noise = FloatImage(64, 56, [](int x, int y) { return double((x * 37 + y * 91 + x * y * 13) % 97); });
        SplinePtr noisy = SplineOf(VpaPtr(noise));
        VpaPtr cn(noisy);
        std::vector<double> before(64 * 56);
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 64; ++x)
                before[size_t(y * 64 + x)] = pixelAt<float>(cn, 0, x, y);
        QCOMPARE(noisy->Smooth(lambda), 0);
        const double taps[5] = {lambda, -4 * lambda + 1.0 / 6, 6 * lambda + 4.0 / 6, -4 * lambda + 1.0 / 6, lambda};
        for (int y = 26; y < 30; ++y)
            for (int x = 28; x < 36; ++x) {
                double sum = 0;
                for (int l = -2; l <= 2; ++l)
                    for (int k = -2; k <= 2; ++k)
                        sum += taps[k + 2] * taps[l + 2] * pixelAt<float>(cn, 0, x + k, y + l);
                QVERIFY2(Near(sum, before[size_t(y * 64 + x)], 1e-4),
                         qPrintable(QString("%1 %2: %3 %4").arg(x).arg(y).arg(sum).arg(before[size_t(y * 64 + x)])));
            }
    }

    // Smoothing lowers a single spike and keeps its sum (gain 1 at zero frequency).
    ImagePtr spike = FloatImage(41, 41, [](int x, int y) { return x == 20 && y == 20 ? 100.0 : 0.0; });
    spline = SplineOf(VpaPtr(spike));
    VpaPtr cs(spline);
    double before = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            before += pixelAt<float>(cs, 0, x, y);
    const float peak = pixelAt<float>(cs, 0, 20, 20);
    spline->Smooth(1);
    double after = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            after += pixelAt<float>(cs, 0, x, y);
    QVERIFY(pixelAt<float>(cs, 0, 20, 20) < peak / 2);
    QVERIFY(std::fabs(after - before) < 1e-2);
    QVERIFY(std::fabs(pixelAt<float>(cs, 0, 17, 20) - pixelAt<float>(cs, 0, 23, 20)) < 1e-4);
}

void tst_SplineEdges::gradientOfARamp()
{
    ImagePtr ramp = FloatImage(40, 30, [](int x, int y) { return 3.0 * x - 2.0 * y + 0.05 * x * y; });
    SplinePtr spline = SplineOf(VpaPtr(ramp));
    InterfacePtr<IImageVPAEx, &IID_IImageVPAEx> gx, gy;
    QCOMPARE(spline->Gradient(&gx, &gy), 0);
    for (int y = 12; y < 18; ++y)
        for (int x = 12; x < 28; ++x) {
            QVERIFY(std::fabs(ImagePixel(gx, x, y) - (3.0 + 0.05 * y)) < 1e-3);
            QVERIFY(std::fabs(ImagePixel(gy, x, y) - (-2.0 + 0.05 * x)) < 1e-3);
        }
    // Zero across the mirrored ends along the derivative's axis.
    QCOMPARE(ImagePixel(gx, 0, 5), 0.0f);
    QCOMPARE(ImagePixel(gy, 5, 29), 0.0f);
    VpaPtr magnitude;
    QCOMPARE(spline->GetEdgeMagnitudeImage(&magnitude), 0);
    QVERIFY(std::fabs(ImagePixel(magnitude, 20, 15) - std::hypot(3.0 + 0.75, -2.0 + 1.0)) < 1e-3);
}

void tst_SplineEdges::stepEdges()
{
    ImagePtr step = FloatImage(12, 8, [](int x, int) { return x < 5 ? 0.0 : x == 5 ? 70.0 : 100.0; });
    SplinePtr spline = SplineOf(VpaPtr(step));
    BitmapPtr edges;
    QCOMPARE(spline->IdentifyEdges(20, 20, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{5});
    VpaPtr orientation;
    QCOMPARE(spline->GetEdgeOrientationImage(&orientation), 0);
    QVERIFY(std::fabs(ImagePixel(orientation, 5, 3)) < 1e-3);
    // Hysteresis: candidates connected to a seed survive, others go.
    QCOMPARE(spline->IdentifyEdges(1, 1000, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{});
    {
        StdoutCapture out;
        BitmapPtr none;
        QCOMPARE(spline->IdentifyEdges(30, 20, &none), int32_t(0x80004005));
        QVERIFY(!none);
        QCOMPARE(out.text(),
                 std::string("Error: ISplineImage::IdentifyEdges: minimum magnitude cannot be larger than seed magnitude.\n"));
    }
}

// Hysteresis on a face with edges of several strengths: the result is exactly the candidates
// (every edge pixel over the minimum) 8-connected through candidates to one over the seed.
void tst_SplineEdges::hysteresisKeepsConnectedCandidates()
{
    ImagePtr face = FloatImage(24, 16, [](int x, int y) {
        const double disc = std::hypot(x - 7.3, y - 7.6) < 4.5 ? 90.0 : 0.0;
        const double step = x > 16 ? 25.0 + 3.0 * y : 0.0;
        return disc + step + ((x * 7 + y * 3) % 5);
    });
    SplinePtr spline = SplineOf(VpaPtr(face));
    const double minimum = 5, seed = 60;
    BitmapPtr candidates, kept;
    QCOMPARE(spline->IdentifyEdges(minimum, minimum, &candidates), 0);
    QCOMPARE(spline->IdentifyEdges(minimum, seed, &kept), 0);
    VpaPtr magnitude;
    QCOMPARE(spline->GetEdgeMagnitudeImage(&magnitude), 0);
    auto bit = [](IBitmap* b, int x, int y) {
        int32_t v = 0;
        b->get_Bit(x, y, &v);
        return v != 0;
    };
    // the reconstruction, by repeated growth from the seeds
    QVector<QVector<bool>> expected(16, QVector<bool>(24, false));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            expected[y][x] = bit(candidates, x, y) && ImagePixel(magnitude, x, y) >= seed;
    for (bool grown = true; grown;) {
        grown = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                if (!expected[y][x] && bit(candidates, x, y))
                    for (int j = -1; j <= 1; ++j)
                        for (int i = -1; i <= 1; ++i)
                            if (x + i >= 0 && x + i < 24 && y + j >= 0 && y + j < 16 && expected[y + j][x + i] && !expected[y][x]) {
                                expected[y][x] = true;
                                grown = true;
                            }
    }
    int keptCount = 0, candidateCount = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            QCOMPARE(bit(kept, x, y), bool(expected[y][x]));
            keptCount += bit(kept, x, y);
            candidateCount += bit(candidates, x, y);
        }
    // the face has both: edges kept and weak edges dropped
    QVERIFY(keptCount > 0 && keptCount < candidateCount);
}

// The candidates at a lowest magnitude are exactly the candidates of every magnitude whose own
// magnitude reaches it: the run's magnitudes that pick the pixels to test (four at a time) agree
// with each pixel's own, with the vector lanes of either width, on a noisy frame whose
// magnitudes fall on every side of the thresholds.
void tst_SplineEdges::candidatesAreTheTestedPixelsStrongEnough()
{
    ImagePtr face = FloatImage(61, 37, [](int x, int y) {
        const double disc = std::hypot(x - 30.3, y - 18.6) < 12.5 ? 60.0 : 0.0;
        return disc + ((x * 37 + y * 91 + x * y * 7) % 23) * 0.37;
    });
    auto bit = [](IBitmap* b, int x, int y) {
        int32_t v = 0;
        b->get_Bit(x, y, &v);
        return v != 0;
    };
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        SplinePtr spline = SplineOf(VpaPtr(face));
        BitmapPtr every;
        QCOMPARE(spline->IdentifyEdges(0.0, 0.0, &every), 0);
        VpaPtr magnitude;
        QCOMPARE(spline->GetEdgeMagnitudeImage(&magnitude), 0);
        for (const double minimum : {0.5, 1.0, 2.5, 6.0}) {
            BitmapPtr strong;
            QCOMPARE(spline->IdentifyEdges(minimum, minimum, &strong), 0);
            int dropped = 0, kept = 0;
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 61; ++x) {
                    const bool expected = bit(every, x, y) && ImagePixel(magnitude, x, y) >= minimum;
                    QVERIFY2(bit(strong, x, y) == expected,
                             qPrintable(QString("(%1, %2) at %3, %4").arg(x).arg(y).arg(minimum).arg(filters::SimdLevelName(level))));
                    kept += expected;
                    dropped += bit(every, x, y) && !expected;
                }
            QVERIFY(kept > 0 && dropped > 0);
        }
    }
}

// The edges found again among the last candidates from their kept magnitudes are the edges
// IdentifyEdges finds over a region of those candidates, at every pair of magnitudes (seeds
// among the candidates or above them all) and with the vector lanes of either width; a
// spline smoothed since, or a lower minimum, has no candidates to read.
void tst_SplineEdges::edgesAmongCandidatesAreTheEdgesOverTheirRegion()
{
    ImagePtr face = FloatImage(61, 37, [](int x, int y) {
        const double disc = std::hypot(x - 30.3, y - 18.6) < 12.5 ? 60.0 : 0.0;
        const double step = x > 50 ? 20.0 + 2.0 * y : 0.0;
        return disc + step + ((x * 37 + y * 91 + x * y * 7) % 23) * 0.37;
    });
    auto bits = [](IBitmap* b) {
        QVector<bool> v;
        for (int y = 0; y < 37; ++y)
            for (int x = 0; x < 61; ++x) {
                int32_t bit = 0;
                b->get_Bit(x, y, &bit);
                v.push_back(bit != 0);
            }
        return v;
    };
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    const std::pair<double, double> pairs[] = {{1.0, 1.0}, {1.5, 1.5}, {2.0, 8.0}, {3.0, 30.0}, {1.0, 1000.0}};
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        SplinePtr spline = SplineOf(VpaPtr(face));
        CSplineImage *own = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
        QVERIFY(own);
        BitmapPtr first, again;
        QCOMPARE(spline->IdentifyEdges(1.0, 1.0, &first), 0);
        QCOMPARE(own->IdentifyEdgesAmongCandidates(0.5, 0.5, &again), int32_t(0x80004005));
        QCOMPARE(own->IdentifyEdgesAmongCandidates(2.0, 1.0, &again), int32_t(0x80004005));
        SplinePtr reference = SplineOf(VpaPtr(face));
        QCOMPARE(reference->put_RegionOfInterest(SplineRegionPtr(first)), 0);
        int kept = 0, dropped = 0;
        for (const auto &pair : pairs) {
            BitmapPtr found, expected;
            QCOMPARE(own->IdentifyEdgesAmongCandidates(pair.first, pair.second, &found), 0);
            QCOMPARE(reference->IdentifyEdges(pair.first, pair.second, &expected), 0);
            const QVector<bool> f = bits(found), e = bits(expected), c = bits(first);
            QVERIFY2(f == e, qPrintable(QString("%1, %2 at %3").arg(pair.first).arg(pair.second).arg(filters::SimdLevelName(level))));
            for (int i = 0; i < c.size(); ++i) {
                kept += e[i];
                dropped += c[i] && !e[i];
            }
        }
        // the pairs keep some of the first edges and drop others
        QVERIFY(kept > 0 && dropped > 0);
        QCOMPARE(spline->Smooth(2), 0);
        QCOMPARE(own->IdentifyEdgesAmongCandidates(1.0, 1.0, &again), int32_t(0x80004005));
    }
}

// The magnitude image made from the candidates' kept magnitudes is the magnitude image over a
// region of those candidates, pixel for pixel to the bit (the rest 0), with the pixels tested
// one by one (the plain level) or four at a time; none without candidates, or after a smoothing.
void tst_SplineEdges::candidateMagnitudesAreTheMagnitudeImageOverThem()
{
    ImagePtr face = FloatImage(61, 37, [](int x, int y) {
        const double disc = std::hypot(x - 30.3, y - 18.6) < 12.5 ? 60.0 : 0.0;
        const double step = x > 50 ? 20.0 + 2.0 * y : 0.0;
        return disc + step + ((x * 37 + y * 91 + x * y * 7) % 23) * 0.37;
    });
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Plain, filters::SimdLevel::Sse2, filters::SimdLevel::Avx2}) {
        if (filters::ForceSimdLevel(level) != level)
            continue;
        SplinePtr spline = SplineOf(VpaPtr(face));
        CSplineImage *own = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
        QVERIFY(own);
        IImageVPA *none = nullptr;
        QCOMPARE(own->CandidateMagnitudeImage(&none), int32_t(0x80004005));
        for (const double minimum : {1.0, 2.5}) {
            BitmapPtr first;
            QCOMPARE(spline->IdentifyEdges(minimum, minimum, &first), 0);
            IImageVPA *made = nullptr;
            QCOMPARE(own->CandidateMagnitudeImage(&made), 0);
            VpaPtr fromCandidates(made);
            made->Release();
            QCOMPARE(spline->put_RegionOfInterest(SplineRegionPtr(first)), 0);
            VpaPtr expected;
            QCOMPARE(spline->GetEdgeMagnitudeImage(&expected), 0);
            int set = 0;
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 61; ++x) {
                    const float a = ImagePixel(fromCandidates, x, y), b = ImagePixel(expected, x, y);
                    QVERIFY2(std::memcmp(&a, &b, sizeof a) == 0,
                             qPrintable(QString("(%1, %2) at %3, %4").arg(x).arg(y).arg(minimum).arg(filters::SimdLevelName(level))));
                    set += a != 0.0f;
                }
            QVERIFY(set > 100);
            QCOMPARE(spline->put_RegionOfInterest(nullptr), 0);
        }
        QCOMPARE(spline->Smooth(2), 0);
        QCOMPARE(own->CandidateMagnitudeImage(&none), int32_t(0x80004005));
    }
}

// The candidates of a region read from those of a larger region that holds it are the
// candidates a test of the region finds (a disc with a row left out and every row cut at every
// seventh column, so that runs begin and end on candidates), at either vector width, and they
// become the candidates: the edges found among them after are those of the region. Another
// lowest magnitude, or a spline smoothed since, has none to read.
void tst_SplineEdges::edgesWithinCandidatesAreTheEdgesOfTheInnerRegion()
{
    const int w = 67, h = 45;
    ImagePtr face = FloatImage(w, h, [](int x, int y) {
        const double disc = std::hypot(x - 33.2, y - 21.7) < 14.5 ? 55.0 : 0.0;
        const double line = std::abs(x + y / 3 - 40) < 2 ? 20.0 : 0.0;
        return disc + line + ((x * 37 + y * 91 + x * y * 7) % 23) * 0.41;
    });
    auto bits = [&](IBitmap *b) { return BitsOf(b, w, h); };
    Bits frame(w, h), inner(w, h);
    frame->DrawRectangle(3, 2, w - 4, h - 3, DrawSet);
    inner->DrawDisk(33.2, 21.7, 18.0, DrawSet);
    inner->DrawHorizontalLine(10, 0, w - 1, DrawClear);
    for (int x = 0; x < w; x += 7)
        inner->DrawRectangle(x, 0, x, h - 1, DrawClear);
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        const QString at = filters::SimdLevelName(level);
        SplinePtr spline = SplineOf(VpaPtr(face)), reference = SplineOf(VpaPtr(face));
        QCOMPARE(spline->Smooth(2.0), 0);
        QCOMPARE(reference->Smooth(2.0), 0);
        CSplineImage *own = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
        QVERIFY(own);
        BitmapPtr all, within, expected, wrong;
        QCOMPARE(spline->put_RegionOfInterest(SplineRegionPtr(frame.bitmap())), 0);
        QCOMPARE(spline->IdentifyEdges(1.0, 1.0, &all), 0);
        QCOMPARE(spline->put_RegionOfInterest(SplineRegionPtr(inner.bitmap())), 0);
        QCOMPARE(own->IdentifyEdgesWithinCandidates(1.5, &wrong), int32_t(0x80004005));
        QCOMPARE(own->IdentifyEdgesWithinCandidates(1.0, &within), 0);
        QCOMPARE(reference->put_RegionOfInterest(SplineRegionPtr(inner.bitmap())), 0);
        QCOMPARE(reference->IdentifyEdges(1.0, 1.0, &expected), 0);
        const QVector<bool> f = bits(within), e = bits(expected), a = bits(all);
        QVERIFY2(f == e, qPrintable(at));
        int in = 0, out = 0;
        for (int i = 0; i < a.size(); ++i) {
            in += e[i];
            out += a[i] && !e[i];
        }
        // the inner region holds some of the frame's candidates and leaves others out
        QVERIFY2(in > 0 && out > 0, qPrintable(QString("%1 %2 at %3").arg(in).arg(out).arg(at)));
        CSplineImage *ref = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(reference));
        BitmapPtr among, amongExpected;
        QCOMPARE(own->IdentifyEdgesAmongCandidates(2.0, 9.0, &among), 0);
        QCOMPARE(ref->IdentifyEdgesAmongCandidates(2.0, 9.0, &amongExpected), 0);
        QVERIFY2(bits(among) == bits(amongExpected), qPrintable(at));
        QCOMPARE(spline->Smooth(2.0), 0);
        QCOMPARE(own->IdentifyEdgesWithinCandidates(1.0, &wrong), int32_t(0x80004005));
    }
}

// The edges kept at a seed magnitude above the lowest are the candidates reconstructed from
// the seeds by the bitmap's conditional dilation (8 neighbours, repeated until nothing grows):
// the seeds are the candidates of the seed magnitude, as each pixel's test is its own. A frame
// whose width is no multiple of 8, with edges across its borders and noise that breaks them
// into many pieces; found again among the candidates too.
void tst_SplineEdges::keptEdgesAreTheCandidatesReconstructedFromTheSeeds_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("seed");
    QTest::newRow("weak seeds") << 1.0 << 3.0;
    QTest::newRow("some seeds") << 1.0 << 12.0;
    QTest::newRow("few seeds") << 2.0 << 40.0;
    QTest::newRow("from zero") << 0.0 << 8.0;
    QTest::newRow("no seed") << 1.0 << 1e9;
}

void tst_SplineEdges::keptEdgesAreTheCandidatesReconstructedFromTheSeeds()
{
    QFETCH(double, minimum);
    QFETCH(double, seed);
    const int w = 83, h = 47;
    ImagePtr face = FloatImage(w, h, [](int x, int y) {
        const double disc = std::hypot(x - 40.3, y - 22.6) < 17.5 ? 50.0 : 0.0;
        const double ring = std::fabs(std::hypot(x - 2.0, y - 44.0) - 20.0) < 2.5 ? 30.0 : 0.0;
        const double band = x > 76 ? 15.0 + 1.5 * y : 0.0;
        return disc + ring + band + ((x * 37 + y * 91 + x * y * 7) % 29) * 0.25;
    });
    auto bits = [&](IBitmap *b) { return BitsOf(b, w, h); };
    SplinePtr spline = SplineOf(VpaPtr(face));
    BitmapPtr candidates, seeds, kept;
    QCOMPARE(spline->IdentifyEdges(seed, seed, &seeds), 0);
    QCOMPARE(spline->IdentifyEdges(minimum, minimum, &candidates), 0);
    CSplineImage *own = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
    QVERIFY(own);
    BitmapPtr among;
    QCOMPARE(own->IdentifyEdgesAmongCandidates(minimum, seed, &among), 0);
    QCOMPARE(spline->IdentifyEdges(minimum, seed, &kept), 0);
    Bits expected;
    QCOMPARE(expected.b->Create(w, h, 1), 0);
    QCOMPARE(expected.b->ConditionalDilate(seeds, candidates), 0);
    const QVector<bool> k = bits(kept), e = bits(static_cast<IBitmap *>(expected.b)), c = bits(candidates);
    QVERIFY(k == e);
    QVERIFY(bits(among) == e);
    int keptCount = 0, candidateCount = 0, border = 0;
    for (int i = 0; i < k.size(); ++i) {
        keptCount += k[i];
        candidateCount += c[i];
        border += k[i] && (i % w == 0 || i % w == w - 1 || i / w == 0 || i / w == h - 1);
    }
    // the kept edges read as a region (their rows' runs) hold the same pixels as their bits
    auto runPixels = [&](IBitmap *b) {
        SplineRegionPtr region(b);
        int total = 0;
        for (int y = 0; y < h; ++y) {
            SRun *first = nullptr, *end = nullptr;
            if (region->GetRowRuns(y, &first, &end) != 0)
                return -1;
            for (SRun *run = first; run && run != end; ++run)
                total += run->last - run->first + 1;
        }
        return total;
    };
    QCOMPARE(runPixels(kept), keptCount);
    QCOMPARE(runPixels(among), keptCount);
    if (seed > 1e6) {
        QCOMPARE(keptCount, 0);
    } else {
        // the magnitudes keep some candidates and drop others, the kept ones on the borders too
        QVERIFY2(keptCount > 0 && keptCount < candidateCount, qPrintable(QString("%1 of %2").arg(keptCount).arg(candidateCount)));
        QVERIFY(border > 0 || minimum > 0.0);
    }
}

// Over the whole frame the runs of consecutive rows cover the same columns, and each reads only
// its new row of coefficients; over a region whose rows are cut in two at columns that change
// from row to row, or that leaves out rows, every run reads its rows afresh. Each pixel's
// values are its own, so both give the same candidates, magnitudes, ridges and valleys, at
// either vector width (rows 0, 1 and the last two mirrored at the borders).
void tst_SplineEdges::frameEdgesAreTheEdgesOfItsPieces()
{
    const int w = 53, h = 41;
    ImagePtr face = FloatImage(w, h, [](int x, int y) {
        const double disc = std::hypot(x - 25.3, y - 19.6) < 13.5 ? 50.0 : 0.0;
        const double line = std::abs(x - y / 2 - 6) < 2 ? 25.0 : 0.0;
        return disc + line + ((x * 37 + y * 91 + x * y * 7) % 29) * 0.3;
    });
    auto bits = [&](IBitmap *b) { return BitsOf(b, w, h); };
    auto pixels = [&](IImageVPA *image) {
        QVector<float> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v.push_back(ImagePixel(image, x, y));
        return v;
    };
    Bits pieces(w, h), skipping(w, h);
    for (int y = 0; y < h; ++y) {
        const int cut = 3 + (y * 17) % (w - 6);
        pieces->DrawHorizontalLine(y, 0, cut, DrawSet);
        pieces->DrawHorizontalLine(y, cut + 2, w - 1, DrawSet);
        if (y % 7 != 3)
            skipping->DrawHorizontalLine(y, 0, w - 1, DrawSet);
    }
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        SplinePtr spline = SplineOf(VpaPtr(face));
        QCOMPARE(spline->Smooth(2.0), 0);
        struct Found
        {
            QVector<bool> candidates, roofs, valleys;
            QVector<float> magnitudes;
        };
        auto find = [&](IRegionOfInterest *region) {
            Found f;
            spline->put_RegionOfInterest(region);
            BitmapPtr candidates, roofs, valleys;
            VpaPtr magnitude;
            if (spline->IdentifyEdges(1.0, 1.0, &candidates) != 0 || spline->GetEdgeMagnitudeImage(&magnitude) != 0 ||
                spline->IdentifyRoofEdges(0.5, &roofs) != 0 || spline->IdentifyValleyEdges(0.5, &valleys) != 0)
                qFatal("edges");
            f.candidates = bits(candidates);
            f.roofs = bits(roofs);
            f.valleys = bits(valleys);
            f.magnitudes = pixels(magnitude);
            return f;
        };
        const Found frame = find(nullptr), cut = find(SplineRegionPtr(pieces.bitmap()));
        const Found rows = find(SplineRegionPtr(skipping.bitmap()));
        const QString at = filters::SimdLevelName(level);
        int inPieces = 0, candidates = 0, roofs = 0, valleys = 0;
        for (int i = 0; i < w * h; ++i) {
            const int x = i % w, y = i / w;
            int32_t in = 0, row = 0;
            pieces->get_Bit(x, y, &in);
            skipping->get_Bit(x, y, &row);
            const QString where = QString("(%1, %2) at %3").arg(x).arg(y).arg(at);
            for (const auto &other : {std::make_pair(&cut, in), std::make_pair(&rows, row)}) {
                if (!other.second)
                    continue;
                QVERIFY2(other.first->candidates[i] == frame.candidates[i], qPrintable(where));
                QVERIFY2(other.first->roofs[i] == frame.roofs[i], qPrintable(where));
                QVERIFY2(other.first->valleys[i] == frame.valleys[i], qPrintable(where));
                QVERIFY2(std::memcmp(&other.first->magnitudes[i], &frame.magnitudes[i], sizeof(float)) == 0, qPrintable(where));
            }
            inPieces += in;
            candidates += frame.candidates[i];
            roofs += frame.roofs[i];
            valleys += frame.valleys[i];
        }
        QVERIFY2(inPieces < w * h && candidates > 50 && roofs > 10 && valleys > 10,
                 qPrintable(QString("%1 %2 %3 %4").arg(inPieces).arg(candidates).arg(roofs).arg(valleys)));
    }
}

// The pixels strong enough are tested four at a time where a run holds four or more of them:
// the candidates are those each pixel's own test finds, tested alone (the runs of a
// checkerboard's two halves hold one pixel each), at either vector width, on faces whose
// gradients point every way and fall on both sides of the test's dead zone; at a lowest
// magnitude of 0 flat pixels are tested too (their direction is not a number).
void tst_SplineEdges::candidatesTestedFourAtATimeAreEachPixelsOwn_data()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<double>("smoothing");
    QTest::addColumn<double>("minimum");
    QTest::newRow("turned rings") << 0 << 9.0 << 1.0;
    QTest::newRow("turned rings, unsmoothed, every pixel") << 0 << 0.0 << 0.0;
    QTest::newRow("noisy disc") << 1 << 2.0 << 0.5;
    QTest::newRow("flat with a step, every pixel") << 2 << 0.0 << 0.0;
    // (a 0 weight times a coefficient that is not a number is no 0)
    QTest::newRow("turned rings, coefficients not numbers") << 3 << 9.0 << 1.0;
    QTest::newRow("flat with a step, coefficients not numbers, every pixel") << 4 << 0.0 << 0.0;
}

void tst_SplineEdges::candidatesTestedFourAtATimeAreEachPixelsOwn()
{
    QFETCH(int, face);
    QFETCH(double, smoothing);
    QFETCH(double, minimum);
    const int w = 67, h = 45;
    ImagePtr image = FloatImage(w, h, [face](int x, int y) {
        if (face == 0 || face == 3)
            return 115.0 + 6.0 * std::sin(2.0 * 3.141592653589793 * std::hypot(x - 80.4, y + 30.7) / 7.3) +
                   ((x * 37 + y * 91 + x * y * 7) % 11) * 0.2;
        if (face == 1)
            return (std::hypot(x - 31.3, y - 21.6) < 15.5 ? 60.0 : 0.0) + ((x * 37 + y * 91 + x * y * 7) % 23) * 0.37;
        return x < 30 ? 20.0 : 90.0; // faces 2 and 4
    });
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        SplinePtr spline = SplineOf(VpaPtr(image));
        if (smoothing > 0.0)
            QCOMPARE(spline->Smooth(smoothing), 0);
        if (face >= 3) {
            VpaPtr c(spline);
            // a row of them, and on the rings a column too (the step's gradients have no
            // vertical part: every lane's weights at both ends of its patch's columns are 0)
            for (int y = 0; face == 3 && y < h; ++y)
                setPixel<float>(c, 0, 30, y, std::numeric_limits<float>::quiet_NaN());
            for (int x = 0; x < w; ++x)
                setPixel<float>(c, 0, x, 20, std::numeric_limits<float>::quiet_NaN());
        }
        BitmapPtr whole;
        QCOMPARE(spline->IdentifyEdges(minimum, minimum, &whole), 0);
        const QVector<bool> together = BitsOf(whole, w, h);
        QVector<bool> alone(w * h, false);
        for (int parity = 0; parity < 2; ++parity) {
            Bits half(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = (y + parity) % 2; x < w; x += 2)
                    half->DrawHorizontalLine(y, x, x, DrawSet);
            spline->put_RegionOfInterest(SplineRegionPtr(half.bitmap()));
            BitmapPtr found;
            QCOMPARE(spline->IdentifyEdges(minimum, minimum, &found), 0);
            const QVector<bool> bits = BitsOf(found, w, h);
            for (int i = 0; i < w * h; ++i)
                alone[i] = alone[i] || bits[i];
            spline->put_RegionOfInterest(nullptr);
        }
        int candidates = 0;
        for (int i = 0; i < w * h; ++i) {
            QVERIFY2(together[i] == alone[i],
                     qPrintable(QString("(%1, %2) at %3").arg(i % w).arg(i / w).arg(filters::SimdLevelName(level))));
            candidates += together[i];
        }
        QVERIFY2(candidates > 20 && candidates < w * h / 2, qPrintable(QString::number(candidates)));
    }
}

void tst_SplineEdges::ridgesAndValleys()
{
    ImagePtr line = FloatImage(12, 8, [](int x, int) { return x == 5 ? 100.0 : 0.0; });
    SplinePtr spline = SplineOf(VpaPtr(line));
    BitmapPtr edges;
    QCOMPARE(spline->IdentifyRoofEdges(100, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{5});
    VpaPtr orientation, magnitude;
    QCOMPARE(spline->GetRoofEdgeOrientationImage(&orientation), 0);
    QVERIFY(std::fabs(ImagePixel(orientation, 5, 4) - 90) < 1e-3);
    QCOMPARE(spline->IdentifyRoofEdges(0.01, &edges), 0);
    QCOMPARE(MarkedColumns(edges), (QVector<int>{1, 3, 5, 7, 9, 11}));
    QCOMPARE(spline->IdentifyValleyEdges(100, &edges), 0);
    QCOMPARE(MarkedColumns(edges), (QVector<int>{4, 6}));
    QCOMPARE(spline->GetValleyEdgeMagnitudeImage(&magnitude), 0);
    QVERIFY(std::fabs(ImagePixel(magnitude, 4, 2) - 278) < 5);
    QCOMPARE(spline->GetRoofEdgeMagnitudeImage(&magnitude), 0);
    QVERIFY(ImagePixel(magnitude, 5, 2) > 100);
    QCOMPARE(spline->GetValleyEdgeOrientationImage(&orientation), 0);
    // Both polarities in one pass mark what the two separate searches mark.
    BitmapPtr valleys, roofs, bothRoofs, bothValleys;
    QCOMPARE(spline->IdentifyRoofEdges(0.01, &roofs), 0);
    QCOMPARE(spline->IdentifyValleyEdges(0.01, &valleys), 0);
    CSplineImage *concrete = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
    QVERIFY(concrete);
    QCOMPARE(concrete->IdentifyRoofAndValleyEdges(0.01, &bothRoofs, &bothValleys), 0);
    QCOMPARE(MarkedColumns(bothRoofs), MarkedColumns(roofs));
    QCOMPARE(MarkedColumns(bothValleys), MarkedColumns(valleys));
    QVERIFY(!MarkedColumns(valleys).isEmpty());
}

namespace {

// True when two float images of one size hold the same bits at every pixel.
bool SameImage(IImageVPA *a, IImageVPA *b)
{
    int32_t bands = 0, w = 0, h = 0, bw = 0, bh = 0;
    a->Dimensions(&bands, &w, &h);
    b->Dimensions(&bands, &bw, &bh);
    if (w != bw || h != bh)
        return false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float u = ImagePixel(a, x, y), v = ImagePixel(b, x, y);
            if (std::memcmp(&u, &v, sizeof u) != 0)
                return false;
        }
    return true;
}

} // namespace

// The ridge and valley magnitude and orientation images over the lines just found are the
// images made after a search on another image, and stay so once the coefficients change after
// the search: by smoothing, or through the image interface the spline answers for.
void tst_SplineEdges::lineImagesAfterLineEdges()
{
    const auto wave = [](int x, int y) {
        return 60.0 * std::sin(x * 0.7) * std::cos(y * 0.45) + (x == 17 ? 90.0 : 0.0) - (y == 11 ? 70.0 : 0.0);
    };
    ImagePtr texture = FloatImage(40, 30, wave), other = FloatImage(40, 30, [&](int x, int y) { return wave(y, x); });
    auto search = [](const SplinePtr &spline, BitmapPtr (&lines)[2]) {
        CSplineImage *concrete = dynamic_cast<CSplineImage *>(static_cast<ISplineImage *>(spline));
        return concrete->IdentifyRoofAndValleyEdges(0.01, &lines[0], &lines[1]);
    };
    auto images = [](const SplinePtr &spline, IBitmap *region, int polarity, VpaPtr (&made)[2]) {
        QCOMPARE(spline->put_RegionOfInterest(SplineRegionPtr(region)), 0);
        QCOMPARE(polarity ? spline->GetValleyEdgeMagnitudeImage(&made[0]) : spline->GetRoofEdgeMagnitudeImage(&made[0]), 0);
        QCOMPARE(polarity ? spline->GetValleyEdgeOrientationImage(&made[1]) : spline->GetRoofEdgeOrientationImage(&made[1]), 0);
    };
    for (int change = 0; change < 3; ++change) {
        auto apply = [change](const SplinePtr &spline) {
            if (change == 1)
                QCOMPARE(spline->Smooth(2.0), 0);
            if (change == 2)
                QCOMPARE(SplineProcessPtr(static_cast<IUnknown *>(spline))->ScalarDivideEquals(3.0), 0);
        };
        BitmapPtr lines[2], otherLines[2], again[2];
        QCOMPARE(search(SplineOf(VpaPtr(texture)), lines), 0);
        for (int polarity = 0; polarity < 2; ++polarity) {
            // the reference: a spline that never searched, after a search on another image
            SplinePtr plain = SplineOf(VpaPtr(texture));
            apply(plain);
            QCOMPARE(search(SplineOf(VpaPtr(other)), otherLines), 0);
            VpaPtr reference[2], made[2];
            images(plain, lines[polarity], polarity, reference);
            // the images right after the search, or after the change that follows it
            SplinePtr searched = SplineOf(VpaPtr(texture));
            QCOMPARE(search(searched, again), 0);
            apply(searched);
            images(searched, lines[polarity], polarity, made);
            QVERIFY2(SameImage(made[0], reference[0]), qPrintable(QString("magnitude, change %1, polarity %2").arg(change).arg(polarity)));
            QVERIFY2(SameImage(made[1], reference[1]), qPrintable(QString("orientation, change %1, polarity %2").arg(change).arg(polarity)));
            QVERIFY(ImagePixel(made[0], polarity ? 16 : 17, 5) != 0.0f || ImagePixel(made[0], 5, polarity ? 11 : 12) != 0.0f);
        }
    }
}

// Frame-sized derivative images made one after another, on the buffers the earlier ones left,
// hold what each frame's image holds alone, bit for bit, and one still held is left as it was.
void tst_SplineEdges::frameImagesInARowAreEachFramesAlone()
{
    const auto frame = [](int shift) {
        return FloatImage(640, 480, [shift](int x, int y) {
            const double disc = std::hypot(x - 320.4 - shift, y - 240.7) < 150.0 + shift ? 90.0 : 10.0;
            return disc + ((x * 37 + y * (91 + shift) + x * y * 7) % 23) * 0.41;
        });
    };
    const auto magnitudes = [](const ImagePtr &face) {
        SplinePtr spline = SplineOf(VpaPtr(face));
        VpaPtr made;
        spline->GetEdgeMagnitudeImage(&made);
        return made;
    };
    const auto pixels = [](const VpaPtr &image) {
        std::vector<float> all;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                all.push_back(ImagePixel(image, x, y));
        return all;
    };
    const ImagePtr first = frame(0), second = frame(7);
    VpaPtr held = magnitudes(second);
    QVERIFY(held);
    const std::vector<float> secondAlone = pixels(held);
    const std::vector<float> firstAlone = pixels(magnitudes(first));
    QVERIFY(std::memcmp(firstAlone.data(), secondAlone.data(), firstAlone.size() * sizeof(float)) != 0);
    for (int round = 0; round < 2; ++round) {
        const std::vector<float> a = pixels(magnitudes(first));
        const std::vector<float> b = pixels(magnitudes(second));
        QVERIFY(std::memcmp(a.data(), firstAlone.data(), a.size() * sizeof(float)) == 0);
        QVERIFY(std::memcmp(b.data(), secondAlone.data(), b.size() * sizeof(float)) == 0);
    }
    QVERIFY(std::memcmp(pixels(held).data(), secondAlone.data(), secondAlone.size() * sizeof(float)) == 0);
}

void tst_SplineEdges::constantImage()
{
    ImagePtr flat = FloatImage(9, 6, [](int, int) { return 17.0; });
    SplinePtr spline = SplineOf(VpaPtr(flat));
    BitmapPtr edges;
    QCOMPARE(spline->IdentifyEdges(1, 1, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{});
    VpaPtr magnitude, roof, valley, orientation;
    spline->GetEdgeMagnitudeImage(&magnitude);
    spline->GetEdgeOrientationImage(&orientation);
    spline->GetRoofEdgeOrientationImage(&roof);
    spline->GetValleyEdgeOrientationImage(&valley);
    QVERIFY(ImagePixel(magnitude, 4, 3) > 0 && ImagePixel(magnitude, 4, 3) < 1e-19);
    QCOMPARE(ImagePixel(orientation, 4, 3), 0.0f);
    QCOMPARE(ImagePixel(roof, 4, 3), 45.0f);
    QCOMPARE(ImagePixel(valley, 4, 3), 135.0f);
}

void tst_SplineEdges::regionsAreClipped()
{
    ImagePtr step = FloatImage(12, 8, [](int x, int) { return x < 5 ? 0.0 : x == 5 ? 70.0 : 100.0; });
    SplinePtr spline = SplineOf(VpaPtr(step));
    // A region far larger than the image: only the image's pixels are visited.
    QCOMPARE(spline->put_RegionOfInterest(new RectangleRegion(5000, 5000, {-400, -300, 4000, 3000})), 0);
    BitmapPtr edges;
    QCOMPARE(spline->IdentifyEdges(20, 20, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{5});
    VpaPtr image;
    QCOMPARE(spline->GetRoofEdgeMagnitudeImage(&image), 0);
    QCOMPARE(spline->IdentifyValleyEdges(1, &edges), 0);
    // An empty region: nothing visited.
    spline->put_RegionOfInterest(new RectangleRegion(12, 8, {3, 3, 2, 2}));
    QCOMPARE(spline->IdentifyEdges(20, 20, &edges), 0);
    QCOMPARE(MarkedColumns(edges), QVector<int>{});
    QCOMPARE(spline->GetEdgeMagnitudeImage(&image), 0);
    QCOMPARE(ImagePixel(image, 5, 3), 0.0f);
    InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> region;
    QCOMPARE(spline->get_RegionOfInterest(&region), 0);
    spline->put_RegionOfInterest(nullptr);
    QCOMPARE(spline->get_RegionOfInterest(&region), 1);
}

void tst_SplineEdges::singlePixelLines()
{
    // Lines of length 1: every mirror position is the one sample.
    for (auto size : {std::make_pair(1, 1), std::make_pair(1, 7), std::make_pair(9, 1)}) {
        ImagePtr image = FloatImage(size.first, size.second, [](int x, int y) { return 5.0 + x + y; });
        SplinePtr spline = SplineOf(VpaPtr(image));
        QCOMPARE(spline->Smooth(2), 0);
        InterfacePtr<IImageVPAEx, &IID_IImageVPAEx> gx, gy;
        QCOMPARE(spline->Gradient(&gx, &gy), 0);
        BitmapPtr edges;
        QCOMPARE(spline->IdentifyEdges(0, 0, &edges), 0);
        QCOMPARE(spline->IdentifyRoofEdges(0, &edges), 0);
        VpaPtr magnitude;
        QCOMPARE(spline->GetValleyEdgeMagnitudeImage(&magnitude), 0);
        double value = 0;
        QCOMPARE(spline->GetPixel(0, 0, &value), 0);
    }
}

QTEST_APPLESS_MAIN(tst_SplineEdges)
#include "tst_splineedges.moc"
