// The surface-fit accumulators and the surface fits of the images. Least-squares coefficients
// are checked against numpy (data/geometry/make_fixtures.py); hemispheres against the
// surfaces the samples were drawn from.
#include "tests/failstatus.h"
#include "tests/geometrytestutil.h"
#include "image/image.h"
#include "image/imagebase.h"
#include "tests/stdoutcapture.h"
#include "geometry/surfacefits.h"
#include "filters/simd.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {


// A one-band image of the given type filled by f(x, y).
template <class T, class F>
ImagePtr MakeImage(int32_t w, int32_t h, int32_t type, F f, int32_t bands = 1)
{
    ImagePtr image = newImage();
    image->Create(w, h, bands, type, 1);
    for (int32_t b = 0; b < bands; ++b)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                setPixel<T>(image, b, x, y, T(f(x, y)));
    return image;
}

// The processor's vector level back when a test that forces another one ends, passed or not.
struct SimdLevelReset {
    ~SimdLevelReset() { filters::ResetSimdLevel(); }
};

double PlaneRamp(int32_t x, int32_t y)
{
    return 20 + 3 * x + 2 * y;
}

} // namespace

class tst_SurfaceFits : public QObject
{
    Q_OBJECT

private slots:
    void planeThroughThreeSamples();
    void emptyAndSumConstructedPlanes();
    void polynomialsMatchNumpy();
    void bicubicRunsMatchSamples_data();
    void bicubicRunsMatchSamples();
    void bicubicFitOfARectangleAgain_data();
    void bicubicFitOfARectangleAgain();
    void exactHemisphere();
    void hemisphereRecoversItsSurface();
    void angledHemisphere();
    void imageFitsAndCorrections();
    void correctionRounding_data();
    void correctionRounding();
    void correctionLeavesNonFiniteValues();
    void bicubicCorrectionMatchesPixelByPixel_data();
    void bicubicCorrectionMatchesPixelByPixel();
    void hemisphereCorrectionStopsAtRadius();
    void multibandFitsFail();
    void robustArgumentsAndSmallRegions();
    void robustFitsIgnoreOutliers();
    void robustHemispheres();
    void robustTrialCountIsBounded();
    void robustPlaneSearchFailureIsReported();
};

void tst_SurfaceFits::planeThroughThreeSamples()
{
    measure::CPlanarFit plane;
    plane.Accumulate(0, 0, 1);
    plane.Accumulate(1, 0, 3);
    plane.Accumulate(0, 1, 4);
    QCOMPARE(plane.Finish(), 0);
    SPlanarFit fit;
    fit.size = 1234;
    plane.get_PlanarFit(&fit);
    QCOMPARE(fit.size, 1234);
    QVERIFY(Near(fit.slopeX, 2, 1e-12));
    QVERIFY(Near(fit.slopeY, 3, 1e-12));
    QVERIFY(Near(fit.offset, 1, 1e-12));
    QCOMPARE(fit.mean, 8.0 / 3.0);
    QCOMPARE(plane.m_fit.size, 40);

    // Fewer samples than terms: the minimum-norm solution, which still passes through them.
    measure::CBiquadraticFit quadratic;
    quadratic.Accumulate(0, 0, 1);
    quadratic.Accumulate(1, 0, 3);
    quadratic.Accumulate(0, 1, 4);
    QCOMPARE(quadratic.Finish(), 0);
    QVERIFY(Near(quadratic.GetFit(0, 0), 1, 1e-5));
    QVERIFY(Near(quadratic.GetFit(1, 0), 3, 1e-5));
    QVERIFY(Near(quadratic.GetFit(0, 1), 4, 1e-5));

    SBiquadraticFit record = {0, 0, {1, 0, 0, 0, 0, 1}};
    QCOMPARE(measure::CBiquadraticFit::GetFit(&record, 2, 5), 5.0);
}

void tst_SurfaceFits::emptyAndSumConstructedPlanes()
{
    measure::CPlanarFit empty;
    QCOMPARE(empty.Finish(), 0);
    QCOMPARE(empty.m_fit.slopeX, 0.0);
    QCOMPARE(empty.m_fit.slopeY, 0.0);
    QCOMPARE(empty.m_fit.offset, 0.0);
    QVERIFY(std::isnan(empty.m_fit.mean));

    const measure::CPlanarFit sums(1, 0, 1, 0, 0, 0, 0, 0, 2.9);
    QCOMPARE(sums.Count(), 2);

    // A copy finishes on its own.
    measure::CPlanarFit a;
    a.Accumulate(0, 0, 1);
    a.Accumulate(1, 0, 3);
    a.Accumulate(0, 1, 4);
    measure::CPlanarFit b;
    b = a;
    b.Accumulate(1, 1, 100);
    a.Finish();
    b.Finish();
    QVERIFY(Near(a.m_fit.slopeX, 2, 1e-12));
    QVERIFY(b.m_fit.slopeX > 10);
}

void tst_SurfaceFits::polynomialsMatchNumpy()
{
    const RefMatrix &s = Ref("surface_samples");
    measure::CPlanarFit plane;
    measure::CBiquadraticFit quadratic;
    measure::CBicubicFit cubic;
    double sum = 0;
    for (int i = 0; i < s.rows; ++i) {
        plane.Accumulate(s(i, 0), s(i, 1), s(i, 2));
        quadratic.Accumulate(s(i, 0), s(i, 1), s(i, 2));
        cubic.Accumulate(s(i, 0), s(i, 1), s(i, 2));
        sum += s(i, 2);
    }
    plane.Finish();
    quadratic.Finish();
    cubic.Finish();
    const RefMatrix &p = Ref("surface_plane"), &q = Ref("surface_biquadratic"), &c = Ref("surface_bicubic");
    QVERIFY(Near(plane.m_fit.slopeX, p.v[0], 1e-9));
    QVERIFY(Near(plane.m_fit.slopeY, p.v[1], 1e-9));
    QVERIFY(Near(plane.m_fit.offset, p.v[2], 1e-9));
    for (int i = 0; i < 6; ++i)
        QVERIFY2(Near(quadratic.m_fit.coefficient[i], q.v[size_t(i)], 1e-7), qPrintable(QString::number(i)));
    for (int i = 0; i < 10; ++i)
        QVERIFY2(Near(cubic.m_fit.coefficient[i], c.v[size_t(i)], 1e-6), qPrintable(QString::number(i)));
    QVERIFY(Near(cubic.m_fit.mean, sum / s.rows, 1e-12));
}

void tst_SurfaceFits::bicubicRunsMatchSamples_data()
{
    QTest::addColumn<double>("before"); // x of one sample added alone first (NaN: none)
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::newRow("image rows") << std::nan("") << 3 << 5;
    QTest::newRow("negative coordinates") << std::nan("") << -40 << -7;
    QTest::newRow("after a fractional sample") << 2.5 << 3 << 5;
    QTest::newRow("after a whole sample") << 2.0 << 3 << 5;
    QTest::newRow("a frame 1500 pixels wide") << std::nan("") << 1240 << 1490;
    QTest::newRow("runs that pass 1552") << std::nan("") << 1500 << 7;
    QTest::newRow("beyond the exact range") << std::nan("") << 131000 << 131070;
}

// Runs of samples, one at a time or many in one call, give the normal sums and the fit that the
// same samples added one by one give, to the last bit, wherever the runs start and whatever was
// added before, with the vector lanes of either width.
void tst_SurfaceFits::bicubicRunsMatchSamples()
{
    QFETCH(double, before);
    QFETCH(int, x0);
    QFETCH(int, y0);
    const SimdLevelReset reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        measure::CBicubicFit runs, batch, single;
        if (!std::isnan(before)) {
            QCOMPARE(runs.Accumulate(before, 1.0, 17.0), S_OK);
            QCOMPARE(batch.Accumulate(before, 1.0, 17.0), S_OK);
            QCOMPARE(single.Accumulate(before, 1.0, 17.0), S_OK);
        }
        std::vector<double> z(300), all;
        std::vector<measure::SSampleRun> rows;
        for (int row = 0; row < 9; ++row) {
            const int32_t n = 1 + (row * 37) % 300, y = y0 + row;
            for (int32_t k = 0; k < n; ++k) {
                z[size_t(k)] = std::fmod(k * 0.731 + row * 3.3, 11.0) + 100.0;
                QCOMPARE(single.Accumulate(double(x0 + k), double(y), z[size_t(k)]), S_OK);
                all.push_back(z[size_t(k)]);
            }
            QCOMPARE(runs.AccumulateRun(x0, y, z.data(), n), S_OK);
            rows.push_back(measure::SSampleRun{x0, y, n});
        }
        QCOMPARE(batch.AccumulateRuns(rows.data(), int32_t(rows.size()), all.data()), S_OK);
        // the values' sums alone (a fit whose normal sums are known) are the same sums of z
        measure::CBicubicFit values;
        if (measure::CBicubicFit::ValuesApply(rows.data(), int32_t(rows.size())) && std::isnan(before)) {
            QVERIFY(values.AccumulateRunValues(rows.data(), int32_t(rows.size()), all.data()));
            QCOMPARE(values.Count(), single.Count());
            for (int i = 0; i < 10; ++i)
                QVERIFY2(values.m_sums.m_rhs[i] == single.m_sums.m_rhs[i],
                         qPrintable(QString("term %1, %2").arg(i).arg(filters::SimdLevelName(level))));
        }
        for (const measure::CBicubicFit* fit : {&runs, &batch}) {
            QCOMPARE(fit->Count(), single.Count());
            for (int i = 0; i < 10; ++i) {
                QVERIFY(fit->m_sums.m_rhs[i] == single.m_sums.m_rhs[i]);
                for (int j = 0; j <= i; ++j)
                    QVERIFY2(fit->m_sums.m_normal(i, j) == single.m_sums.m_normal(i, j),
                             qPrintable(QString("%1 %2, %3").arg(i).arg(j).arg(filters::SimdLevelName(level))));
            }
        }
        QCOMPARE(runs.Finish(), single.Finish());
        QCOMPARE(batch.Finish(), S_OK);
        SBicubicFit a = {}, b = {}, c = {};
        runs.get_BicubicFit(&a);
        single.get_BicubicFit(&b);
        batch.get_BicubicFit(&c);
        QVERIFY(std::memcmp(a.coefficient, b.coefficient, sizeof a.coefficient) == 0);
        QVERIFY(std::memcmp(&a.mean, &b.mean, sizeof a.mean) == 0);
        QVERIFY(std::memcmp(c.coefficient, b.coefficient, sizeof c.coefficient) == 0);
    }
}

// A fit over the rectangle of the fit before it takes that fit's normal sums and sums only its
// own values: each image's fit is the one its pixels added one by one give, to the last bit,
// whether the rectangle is the one fitted before or not, over regions that are no rectangle
// (fitted in full every time), a region of one pixel, and a pixel that is not a number.
void tst_SurfaceFits::bicubicFitOfARectangleAgain_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");  // the region fitted first: frame, inner, moved, disc, pixel
    QTest::addColumn<QString>("second"); // the region fitted then, on another image
    QTest::newRow("frame again") << 8 << "frame" << "frame";
    QTest::newRow("inner rectangle again") << 8 << "inner" << "inner";
    QTest::newRow("frame after another rectangle") << 8 << "inner" << "frame";
    QTest::newRow("rectangle moved a pixel") << 8 << "inner" << "moved";
    QTest::newRow("rectangle after a disc") << 8 << "disc" << "inner";
    QTest::newRow("disc again") << 8 << "disc" << "disc";
    QTest::newRow("one pixel again") << 8 << "pixel" << "pixel";
    QTest::newRow("float frame again, not a number") << 1056 << "frame" << "frame";
}

void tst_SurfaceFits::bicubicFitOfARectangleAgain()
{
    QFETCH(int, type);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const int32_t w = 131, h = 47;
    auto inside = [&](const QString &region, int32_t x, int32_t y) {
        if (region == "inner")
            return x >= 7 && x <= 120 && y >= 3 && y <= 40;
        if (region == "moved")
            return x >= 8 && x <= 121 && y >= 3 && y <= 40;
        if (region == "disc")
            return (x - 60) * (x - 60) + (y - 23) * (y - 23) <= 400;
        if (region == "pixel")
            return x == 9 && y == 11;
        return true;
    };
    class DiscRegion : public TestRegion
    {
    public:
        int32_t get_Width(int32_t *v) override { return *v = 131, S_OK; }
        int32_t get_Height(int32_t *v) override { return *v = 47, S_OK; }
        int32_t get_BoundingBox(tagRECT *box) override { return *box = {40, 3, 80, 43}, S_OK; }
        int32_t GetRowRuns(int32_t y, SRun **begin, SRun **end) override
        {
            const int32_t d = int32_t(std::floor(std::sqrt(double(400 - (y - 23) * (y - 23)))));
            m_run = {60 - d, 60 + d, {0, 0, 0, 0, 0}};
            *begin = &m_run;
            *end = &m_run + 1;
            return S_OK;
        }

    private:
        SRun m_run;
    };
    auto region = [&](const QString &name) -> IRegionOfInterest * {
        if (name == "inner")
            return new RectangleRegion(w, h, {7, 3, 120, 40});
        if (name == "moved")
            return new RectangleRegion(w, h, {8, 3, 121, 40});
        if (name == "disc")
            return new DiscRegion;
        if (name == "pixel")
            return new RectangleRegion(w, h, {9, 11, 9, 11});
        return nullptr;
    };
    auto level = [&](int32_t x, int32_t y, int32_t seed) {
        return std::fmod(x * 0.37 * seed + y * 1.9 + x * y * 0.011, 200.0) + 20.0;
    };
    const SimdLevelReset reset;
    for (const filters::SimdLevel simd : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(simd);
        for (int32_t seed = 1; seed <= 3; ++seed) {
            const QString &name = seed == 1 ? first : second;
            ImagePtr image = type == 8 ? MakeImage<unsigned char>(w, h, 8, [&](int x, int y) { return level(x, y, seed); })
                                       : MakeImage<float>(w, h, 1056, [&](int x, int y) { return level(x, y, seed); });
            if (type == 1056 && seed == 3)
                setPixel<float>(image, 0, 5, 5, std::nanf(""));
            ProcessPtr process(image);
            process->put_RegionOfInterest(region(name));
            SBicubicFit fit = {};
            fit.size = 96;
            QCOMPARE(process->get_BicubicFit(&fit), 0);
            measure::CBicubicFit plain;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (inside(name, x, y))
                        plain.Accumulate(x, y, type == 8 ? double(pixelAt<unsigned char>(image, 0, x, y))
                                                         : double(pixelAt<float>(image, 0, x, y)));
            plain.Finish();
            SBicubicFit expected = {};
            plain.get_BicubicFit(&expected);
            const QString at = QString("%1, image %2, %3").arg(name).arg(seed).arg(filters::SimdLevelName(simd));
            for (int i = 0; i < 10; ++i)
                QVERIFY2(std::memcmp(&fit.coefficient[i], &expected.coefficient[i], sizeof(double)) == 0 ||
                             (std::isnan(fit.coefficient[i]) && std::isnan(expected.coefficient[i])),
                         qPrintable(QString("coefficient %1: %2 against %3 (%4)")
                                        .arg(i)
                                        .arg(fit.coefficient[i], 0, 'g', 17)
                                        .arg(expected.coefficient[i], 0, 'g', 17)
                                        .arg(at)));
            QVERIFY2(std::memcmp(&fit.mean, &expected.mean, sizeof fit.mean) == 0 ||
                         (std::isnan(fit.mean) && std::isnan(expected.mean)),
                     qPrintable(at));
            QVERIFY(type == 1056 && seed == 3 ? std::isnan(fit.mean) : !std::isnan(fit.mean));
        }
    }
}

void tst_SurfaceFits::exactHemisphere()
{
    const double samples[5][3] = {{6, 0, 8}, {0, 8, 6}, {0, 0, 10}, {-8, 0, 6}, {8, 0, 6}};
    for (double sign : {1.0, -1.0}) {
        measure::CExactHemisphereFit fit;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fit.Accumulate(samples[i][0], samples[i][1], sign * samples[i][2]), 0);
        QCOMPARE(fit.Finish(), 1);
        QCOMPARE(fit.m_fit.radius, 0.0);
        fit.Accumulate(samples[4][0], samples[4][1], sign * samples[4][2]);
        QCOMPARE(fit.Finish(), 0);
        QVERIFY(std::fabs(fit.m_fit.centerX) < 1e-5);
        QVERIFY(std::fabs(fit.m_fit.centerY) < 1e-5);
        QVERIFY2(std::fabs(fit.m_fit.centerZ) < 1e-4, qPrintable(QString::number(fit.m_fit.centerZ)));
        QVERIFY(Near(fit.m_fit.scaleZ, sign, 1e-4));
        QVERIFY(Near(fit.m_fit.radius, 10, 1e-4));
        QCOMPARE(fit.GetDistance(fit.m_fit.centerX, fit.m_fit.centerY, fit.m_fit.centerZ) > 0, true);
        // A sixth sample has no room.
        QCOMPARE(fit.Accumulate(1, 1, 1), int32_t(0x80070057));
        QCOMPARE(fit.m_count, 5);
    }
    // Five samples of the hyperboloid x^2 + y^2 - z^2 = 1 (q = -1): no hemisphere passes through
    // them, and the least-squares hemisphere of the same samples is taken instead.
    const double hyper[5][3] = {{1, 0, 0}, {0, std::sqrt(2.0), 1}, {-std::sqrt(5.0), 0, 2}, {0, -std::sqrt(10.0), 3},
                                {std::sqrt(17.0), 0, 4}};
    measure::CExactHemisphereFit exact;
    measure::CHemisphereFit leastSquares;
    for (const auto &p : hyper) {
        exact.Accumulate(p[0], p[1], p[2]);
        leastSquares.Accumulate(p[0], p[1], p[2]);
    }
    QCOMPARE(exact.Finish(), leastSquares.Finish());
    QCOMPARE(exact.m_fit.centerX, leastSquares.m_fit.centerX);
    QCOMPARE(exact.m_fit.radius, leastSquares.m_fit.radius);
    QCOMPARE(exact.m_fit.mean, 2.0);

    measure::CExactHemisphereFit centred;
    QCOMPARE(centred.GetDistance(0, 0, 0), 1.984230513634546e-20);
}

void tst_SurfaceFits::hemisphereRecoversItsSurface()
{
    // The algebraic fit squares the coordinates twice, so with FastSqrt's single-precision
    // roots it is accurate only on small coordinates: samples of
    // x^2 + y^2 + 4 (z - 1)^2 = 3^2 above z = 1 on a quarter-pixel grid.
    measure::CHemisphereFit fit;
    for (int j = -12; j <= 12; ++j)
        for (int i = -12; i <= 12; ++i) {
            const double x = i / 4.0, y = j / 4.0, d2 = x * x + y * y;
            if (d2 < 9)
                fit.Accumulate(x, y, 1 + std::sqrt(9 - d2) / 2);
        }
    QCOMPARE(fit.Finish(), 0);
    QVERIFY2(std::fabs(fit.m_fit.centerX) < 1e-3, qPrintable(QString::number(fit.m_fit.centerX)));
    QVERIFY(std::fabs(fit.m_fit.centerY) < 1e-3);
    QVERIFY2(Near(fit.m_fit.centerZ, 1, 1e-3), qPrintable(QString::number(fit.m_fit.centerZ)));
    QVERIFY2(Near(fit.m_fit.scaleZ, 2, 1e-3), qPrintable(QString::number(fit.m_fit.scaleZ)));
    QVERIFY2(Near(fit.m_fit.radius, 3, 1e-3), qPrintable(QString::number(fit.m_fit.radius)));
    QCOMPARE(measure::CHemisphereFit::Sign(std::nan("")), 0.0);
}

void tst_SurfaceFits::angledHemisphere()
{
    measure::CAngledHemisphereFit fit;
    QCOMPARE(fit.FillUpperTriangular(), 1);
    // Samples of the scale-1 hemisphere of radius 12 about (10, 8) on the base 30 + 0.5 x - 0.25 y.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 21; ++x) {
            const double d2 = (x - 10.0) * (x - 10.0) + (y - 8.0) * (y - 8.0);
            if (d2 < 144)
                fit.Accumulate(x, y, 30 + 0.5 * x - 0.25 * y + std::sqrt(144 - d2));
        }
    measure::CAngledHemisphereFit fixed, unit;
    fixed = fit;
    unit = fit;
    QCOMPARE(fit.Finish(), 0);
    QVERIFY2(Near(fit.m_fit.centerX, 10, 1e-2), qPrintable(QString::number(fit.m_fit.centerX)));
    QVERIFY(Near(fit.m_fit.centerY, 8, 1e-2));
    QVERIFY2(Near(fit.m_fit.centerZ, 30, 1e-2), qPrintable(QString::number(fit.m_fit.centerZ)));
    QVERIFY2(Near(fit.m_fit.tiltX, 0.5, 1e-2), qPrintable(QString::number(fit.m_fit.tiltX)));
    QVERIFY(Near(fit.m_fit.tiltY, -0.25, 1e-2));
    QVERIFY(Near(fit.m_fit.scaleZ, 1, 1e-2));
    QVERIFY2(Near(fit.m_fit.radius, 12, 1e-2), qPrintable(QString::number(fit.m_fit.radius)));
    QVERIFY(fit.GetDistance(22, 8, 30 + 11 - 2) - 12 < 1e-2);

    // With the true height scale fixed, the same surface comes back.
    QCOMPARE(unit.Finish(1.0), 0);
    QVERIFY2(Near(unit.m_fit.centerX, 10, 1e-2), qPrintable(QString::number(unit.m_fit.centerX)));
    QVERIFY(Near(unit.m_fit.centerY, 8, 1e-2));
    QVERIFY2(Near(unit.m_fit.centerZ, 30, 1e-2), qPrintable(QString::number(unit.m_fit.centerZ)));
    QVERIFY(Near(unit.m_fit.tiltX, 0.5, 1e-2));
    QVERIFY(Near(unit.m_fit.tiltY, -0.25, 1e-2));
    QVERIFY2(Near(unit.m_fit.radius, 12, 2e-2), qPrintable(QString::number(unit.m_fit.radius)));

    // The fixed-scale fit rescales the sums in place: a second Finish(2) sees them scaled twice.
    const double zz = fixed.m_scatter(2, 2);
    QCOMPARE(fixed.Finish(2.0), 0);
    QCOMPARE(fixed.m_scatter(2, 2), zz * 16);
    QCOMPARE(fixed.m_fit.scaleZ, 2.0);
    fixed.Finish(2.0);
    QCOMPARE(fixed.m_scatter(2, 2), zz * 256);
}

void tst_SurfaceFits::imageFitsAndCorrections()
{
    ImagePtr image = MakeImage<unsigned char>(16, 12, 8, PlaneRamp);
    ProcessPtr process(image);
    SPlanarFit fit;
    QCOMPARE(process->get_PlanarFit(&fit), 0);
    QVERIFY(Near(fit.slopeX, 3, 1e-9));
    QVERIFY(Near(fit.slopeY, 2, 1e-9));
    QVERIFY(Near(fit.offset, 20, 1e-9));
    QCOMPARE(process->CorrectPlanar(&fit), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            QVERIFY(std::fabs(pixelAt<unsigned char>(image, 0, x, y) - fit.mean) <= 1);

    // A region: only its pixels take part, and only they are corrected.
    ImagePtr second = MakeImage<unsigned short>(16, 12, 16, [](int x, int y) { return 100 + x * x + y; });
    ProcessPtr p2(second);
    p2->put_RegionOfInterest(new RectangleRegion(16, 12, {2, 3, 9, 7}));
    SBiquadraticFit q;
    QCOMPARE(p2->get_BiquadraticFit(&q), 0);
    QVERIFY(Near(q.coefficient[5], 1, 1e-6));
    QVERIFY(Near(q.mean, 100 + (4 + 9 + 16 + 25 + 36 + 49 + 64 + 81) / 8.0 + 5, 1e-9));
    SBicubicFit c;
    QCOMPARE(p2->get_BicubicFit(&c), 0);
    QCOMPARE(p2->CorrectBiquadratic(&q), 0);
    QCOMPARE(pixelAt<unsigned short>(second, 0, 0, 0), 100);
    QVERIFY(std::fabs(pixelAt<unsigned short>(second, 0, 9, 7) - q.mean) <= 1);

    // An empty region: no samples, no pixel changed, the display still marked.
    p2->put_RegionOfInterest(new RectangleRegion(16, 12, {5, 5, 4, 4}));
    SPlanarFit none = {40, 7, 7, 7, 7};
    QCOMPARE(p2->get_PlanarFit(&none), 0);
    QVERIFY(std::isnan(none.mean));
    QCOMPARE(none.slopeX, 0.0);
    auto *typed = typedOf<CImageBase16>(second);
    typed->put_DisplayDirty(0);
    SPlanarFit zero = {40, 0, 0, 0, 0};
    QCOMPARE(p2->CorrectPlanar(&zero), 0);
    int32_t dirty = 0;
    typed->get_DisplayDirty(&dirty);
    QCOMPARE(dirty, 1);
}

void tst_SurfaceFits::correctionRounding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("8-bit half up") << 8 << 254.5 << 255.0;
    QTest::newRow("8-bit below half") << 8 << 254.49 << 254.0;
    QTest::newRow("8-bit above range") << 8 << 300.0 << 255.0;
    QTest::newRow("8-bit below range") << 8 << -3.0 << 0.0;
    QTest::newRow("16-bit half up") << 16 << 1000.5 << 1001.0;
    QTest::newRow("float unrounded") << 1056 << 254.5 << 254.5;
    QTest::newRow("float clipped") << 1056 << 1500.0 << 1024.0;
}

void tst_SurfaceFits::correctionRounding()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(double, expected);
    // A zero plane with mean m turns 0 into Round(m).
    ImagePtr image = newImage();
    image->Create(3, 2, 1, type, 1);
    ProcessPtr process(image);
    SPlanarFit fit = {40, value, 0, 0, 0};
    QCOMPARE(process->CorrectPlanar(&fit), 0);
    double got = 0;
    switch (type) {
    case 8: got = pixelAt<unsigned char>(image, 0, 2, 1); break;
    case 16: got = pixelAt<unsigned short>(image, 0, 2, 1); break;
    default: got = pixelAt<float>(image, 0, 2, 1); break;
    }
    QCOMPARE(got, expected);
}

void tst_SurfaceFits::correctionLeavesNonFiniteValues()
{
    ImagePtr image = MakeImage<unsigned char>(6, 4, 8, [](int x, int) { return 10 + x; });
    ProcessPtr process(image);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    SPlanarFit bad = {40, nan, 1, 1, 1};
    QCOMPARE(process->CorrectPlanar(&bad), 0);
    SHemisphereFit flat = {56, 5, 2, 2, 0, 0.0, 10}; // scale 0: infinite heights
    QCOMPARE(process->CorrectHemisphere(&flat), 0);
    SBicubicFit huge = {96, 0, {inf, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    QCOMPARE(process->CorrectBicubic(&huge), 0);
    for (int x = 0; x < 6; ++x)
        QCOMPARE(int(pixelAt<unsigned char>(image, 0, x, 3)), 10 + x);
}

void tst_SurfaceFits::bicubicCorrectionMatchesPixelByPixel_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("mean");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("inRectangle");
    QTest::newRow("gentle") << 1e-4 << 100.0 << 0 << 255 << false;
    QTest::newRow("steep, clipped both ways") << 1e-2 << 128.0 << 0 << 255 << false;
    QTest::newRow("narrow range") << 1e-3 << 90.0 << 40 << 160 << false;
    QTest::newRow("halves") << 0.0 << 100.5 << 0 << 255 << false;
    QTest::newRow("not a number") << 1e-3 << std::nan("") << 0 << 255 << false;
    QTest::newRow("infinite") << 1e-3 << std::numeric_limits<double>::infinity() << 0 << 255 << false;
    // runs that start inside the rows and end short of them: each run's heights from its own columns
    QTest::newRow("gentle, in a rectangle") << 1e-4 << 100.0 << 0 << 255 << true;
    QTest::newRow("steep, in a rectangle") << 1e-2 << 128.0 << 0 << 255 << true;
}

void tst_SurfaceFits::bicubicCorrectionMatchesPixelByPixel()
{
    QFETCH(double, scale);
    QFETCH(double, mean);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, inRectangle);
    // The 8-bit correction against its definition pixel by pixel: Round(v - GetFit(x, y) + mean),
    // clamped to the luminance range and rounded half up, non-finite results leaving v, with the
    // vector lanes of either width; a region's pixels alone, the others left as they are.
    const tagRECT box = {5, 2, 30, 20};
    auto within = [&](int x, int y) {
        return !inRectangle || (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom);
    };
    const SimdLevelReset reset;
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        ImagePtr image = MakeImage<unsigned char>(37, 23, 8, [](int x, int y) { return (x * 7 + y * 13) % 256; });
        ProcessPtr process(image);
        QCOMPARE(process->PutLuminanceRange(low, high), 0);
        if (inRectangle)
            process->put_RegionOfInterest(new RectangleRegion(37, 23, box));
        SBicubicFit fit = {96, mean, {3.0, 1.0, -2.0, 0.5, -0.25, 0.125, 0.01, -0.02, 0.03, -0.005}};
        for (int k = 1; k < 10; ++k)
            fit.coefficient[k] *= scale * 100.0;
        std::vector<unsigned char> before;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                before.push_back(pixelAt<unsigned char>(image, 0, x, y));
        QCOMPARE(process->CorrectBicubic(&fit), 0);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const double v = before[size_t(y * 37 + x)];
                const double t = v - measure::CBicubicFit::GetFit(&fit, x, y) + mean;
                double expected = v;
                if (std::isfinite(t) && within(x, y))
                    expected = t < low ? low : t > high ? high : std::floor(t + 0.5);
                QCOMPARE(double(pixelAt<unsigned char>(image, 0, x, y)), expected);
            }
    }
}

void tst_SurfaceFits::hemisphereCorrectionStopsAtRadius()
{
    ImagePtr image = MakeImage<unsigned char>(9, 9, 8, [](int, int) { return 100; });
    ProcessPtr process(image);
    // Centre (4, 4), radius 3: (7, 4) lies exactly on the rim, (7, 5) outside.
    SHemisphereFit fit = {56, 100, 4, 4, 60, 1, 3};
    QCOMPARE(process->CorrectHemisphere(&fit), 0);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 4, 4)), 100 - 60 - 3 + 100);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 7, 4)), 140);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 7, 5)), 100);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 0, 0)), 100);
}

void tst_SurfaceFits::multibandFitsFail()
{
    ImagePtr image = MakeImage<unsigned char>(5, 4, 8, PlaneRamp, 2);
    ProcessPtr process(image);
    SPlanarFit fit = {40, 1, 2, 3, 4};
    {
        StdoutCapture out;
        QCOMPARE(process->get_PlanarFit(&fit), kFail);
        SHemisphereFit h;
        QCOMPARE(process->get_HemisphereFit(&h), kFail);
        SPlanarFit robust = {40, 9, 9, 9, 9};
        QCOMPARE(process->get_RobustPlanarFit(0.9, &robust), kFail);
        QCOMPARE(robust.slopeX, 0.0);
        QCOMPARE(robust.mean, 9.0);
        const std::string text = out.text();
        QVERIFY(text.find("Error: IFiberImageProcess::get_PlanarFit: multiband measurement is not supported.") != std::string::npos);
        QVERIFY(text.find("Error: IImageProcess::get_HemisphereFit: multiband measurement is not supported.") != std::string::npos);
        QVERIFY(text.find("Error: IFiberImageProcess::get_RobustPlanarFit: multiband planar fit is not supported.") != std::string::npos);
    }
    QCOMPARE(fit.slopeX, 2.0); // untouched
    // The correction works on both bands; a single band selection fits that band.
    SPlanarFit zero = {40, 5, 0, 0, 0};
    QCOMPARE(process->CorrectPlanar(&zero), 0);
    QCOMPARE(int(pixelAt<unsigned char>(image, 1, 1, 1)), int(PlaneRamp(1, 1)) + 5);
    process->put_BandToProcess(1);
    QCOMPARE(process->get_PlanarFit(&fit), 0);
    QVERIFY(Near(fit.slopeX, 3, 1e-9));
}

void tst_SurfaceFits::robustArgumentsAndSmallRegions()
{
    ImagePtr image = MakeImage<unsigned char>(8, 8, 8, PlaneRamp);
    ProcessPtr process(image);
    for (double p : {1.5, 0.0, -0.2, std::nan("")}) {
        SPlanarFit fit = {40, 7, 1, 1, 1};
        StdoutCapture out;
        QCOMPARE(process->get_RobustPlanarFit(p, &fit), kFail);
        QVERIFY(out.text().find("good pixel probability must be larger than 0.0 and no larger than 1.0") != std::string::npos);
        QCOMPARE(fit.slopeX, 0.0);
        QCOMPARE(fit.mean, 7.0);
        QCOMPARE(fit.size, 40);
    }
    // Two pixels: too few for a plane; three are fitted.
    process->put_RegionOfInterest(new RectangleRegion(8, 8, {2, 2, 3, 2}));
    SPlanarFit fit;
    QCOMPARE(process->get_RobustPlanarFit(0.9, &fit), 1);
    QCOMPARE(process->RobustCorrectPlanar(0.9), kFail);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 2, 2)), int(PlaneRamp(2, 2)));
    process->put_RegionOfInterest(new RectangleRegion(8, 8, {2, 2, 4, 2}));
    QCOMPARE(process->get_RobustPlanarFit(0.3, &fit), 0); // g = 0: every score is 0
    // Nine pixels: too few for the bicubic, enough for the others.
    process->put_RegionOfInterest(new RectangleRegion(8, 8, {1, 1, 3, 3}));
    SBicubicFit cubic;
    QCOMPARE(process->get_RobustBicubicFit(0.9, &cubic), 1);
    SBiquadraticFit quadratic;
    QCOMPARE(process->get_RobustBiquadraticFit(0.9, &quadratic), 0);
    SHemisphereFit hemisphere;
    QVERIFY(process->get_RobustHemisphereFit(0.9, &hemisphere) == 0);
}

void tst_SurfaceFits::robustFitsIgnoreOutliers()
{
    // A plane with every tenth pixel replaced by a bright outlier.
    ImagePtr image = MakeImage<unsigned short>(20, 15, 16, [](int x, int y) {
        return (x * 7 + y * 3) % 10 == 0 ? 4000.0 : 1000 + 4 * x - 3 * y;
    });
    ProcessPtr process(image);
    SPlanarFit robust, again, plain;
    QCOMPARE(process->get_RobustPlanarFit(0.8, &robust), 0);
    QCOMPARE(process->get_RobustPlanarFit(0.8, &again), 0);
    QCOMPARE(robust.slopeX, again.slopeX);
    QCOMPARE(robust.offset, again.offset);
    QVERIFY(Near(robust.slopeX, 4, 1e-9));
    QVERIFY(Near(robust.slopeY, -3, 1e-9));
    QVERIFY(Near(robust.offset, 1000, 1e-9));
    process->get_PlanarFit(&plain);
    QVERIFY(std::fabs(plain.offset - 1000) > 50);

    SBiquadraticFit q1, q2;
    QCOMPARE(process->get_RobustBiquadraticFit(0.8, &q1), 0);
    QCOMPARE(process->get_RobustBiquadraticFit(0.8, &q2), 0);
    QCOMPARE(q1.coefficient[2], q2.coefficient[2]);
    QVERIFY(Near(q1.coefficient[2], 4, 1e-6));

    QCOMPARE(process->RobustCorrectPlanar(0.8), 0);
    QCOMPARE(int(pixelAt<unsigned short>(image, 0, 5, 4)), int(std::floor(robust.mean + 0.5)));
}

void tst_SurfaceFits::robustHemispheres()
{
    // A hemisphere of radius 10 about (10, 10, 20) with every seventh pixel an outlier.
    ImagePtr image = MakeImage<float>(21, 21, 1056, [](int x, int y) {
        const double d2 = (x - 10.0) * (x - 10.0) + (y - 10.0) * (y - 10.0);
        return (x * 3 + y * 5) % 7 == 0 ? 900.0 : 20 + std::sqrt(std::max(0.0, 100 - d2));
    });
    ProcessPtr process(image);
    process->put_RegionOfInterest(new RectangleRegion(21, 21, {4, 4, 16, 16}));
    SHemisphereFit fit, again;
    QCOMPARE(process->get_RobustHemisphereFit(0.8, &fit), 0);
    QCOMPARE(process->get_RobustHemisphereFit(0.8, &again), 0);
    QCOMPARE(fit.centerX, again.centerX);
    QCOMPARE(fit.radius, again.radius);
    QVERIFY2(std::fabs(fit.centerX - 10) < 0.05 && std::fabs(fit.centerY - 10) < 0.05,
             qPrintable(QString("%1 %2").arg(fit.centerX).arg(fit.centerY)));
    QVERIFY2(std::fabs(fit.centerZ - 20) < 0.1 && std::fabs(fit.radius - 10) < 0.1,
             qPrintable(QString("%1 %2").arg(fit.centerZ).arg(fit.radius)));
    QVERIFY(std::fabs(fit.scaleZ - 1) < 0.02);

    SAngledHemisphereFit angled;
    QCOMPARE(process->get_RobustAngledHemisphereFit(0.99, &angled), 0);
    SAngledHemisphereFit angled2;
    process->get_RobustAngledHemisphereFit(0.99, &angled2);
    QCOMPARE(angled.radius, angled2.radius);
    QCOMPARE(process->RobustCorrectHemisphere(0.8), 0);
}

void tst_SurfaceFits::robustTrialCountIsBounded()
{
    // 25 / p^3 overflows a long for p = 1e-4; the search still ends (g = 0 here).
    ImagePtr image = MakeImage<unsigned char>(4, 4, 8, PlaneRamp);
    ProcessPtr process(image);
    process->put_RegionOfInterest(new RectangleRegion(4, 4, {0, 0, 2, 0}));
    SPlanarFit fit;
    QCOMPARE(process->get_RobustPlanarFit(1e-4, &fit), 0);
}

void tst_SurfaceFits::robustPlaneSearchFailureIsReported()
{
    ImagePtr image = MakeImage<unsigned char>(8, 8, 8, PlaneRamp);
    ProcessPtr process(image);
    // The region answers while the pixels are indexed (8 rows), then fails inside the search.
    process->put_RegionOfInterest(new RectangleRegion(8, 8, {0, 0, 7, 7}, 8));
    SPlanarFit fit = {40, 3, 9, 9, 9};
    QCOMPARE(process->get_RobustPlanarFit(0.9, &fit), kFail);
    QCOMPARE(fit.slopeX, 0.0);
    QCOMPARE(fit.offset, 0.0);
}

QTEST_APPLESS_MAIN(tst_SurfaceFits)
#include "tst_surfacefits.moc"
