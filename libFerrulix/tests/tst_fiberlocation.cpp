// The location half of the end-face inspection: the analysis step base, the image preparation,
// the circle primitives, the hole finders and the glass finders, on synthetic end faces.
#include "endface/balllens.h"
#include "endface/bandends.h"
#include "endface/circlevoting.h"
#include "endface/display.h"
#include "tests/bitmaptestutil.h"
#include "tests/endfacetestutil.h"
#include "endface/findglass.h"
#include "endface/findhole.h"
#include "endface/holefinders.h"
#include "endface/imagepreparation.h"
#include "filters/simd.h"
#include "image/imagevpa.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace inspect;

namespace {

// A display that only counts its references.
class CountingDisplay : public IDisplay
{
public:
    int32_t QueryInterface(const _GUID &, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override { return --count; }
    uint32_t count = 1;
};

// The band's ends four rows at a time, as the voting's AVX2 walk takes them.
FX_AVX2 lanes::SBandEnds4 BandEnds4Avx2(int32_t row, double cx, double cy, double inner, int32_t w,
                                        const double *outer, const double *innerWidths)
{
    return lanes::BandEnds4(row, cx, cy, inner, w, outer, innerWidths);
}

ImagePtr image16(int32_t w, int32_t h)
{
    ImagePtr image(CLSID_FiberImage);
    image->Create(w, h, 1, 16, 1);
    return image;
}

template <class T>
T pixel(IImageVPA *image, int32_t x, int32_t y)
{
    CImageVPA<T> a(image, 0);
    return a.GetPixel(x, y);
}

template <class T>
void putPixel(IImageVPA *image, int32_t x, int32_t y, T v)
{
    CImageVPA<T> a(image, 0);
    a.PutPixel(x, y, v);
}

EndFace oddFace()
{
    EndFace f;
    f.width = 333;
    f.height = 251;
    f.cx = 170.6;
    f.cy = 121.2;
    f.holeRadius = 42.0;
    f.glassRadius = 40.5;
    f.coreRadius = 3.0;
    f.seed = 11;
    return f;
}

} // namespace

class TestInspectionLocation : public QObject
{
    Q_OBJECT

private slots:
    void displayIsKeptAndReleased();

    void sixteenBitConversion_data();
    void sixteenBitConversion();
    void eightBitIsSharedOrSmoothed();
    void otherPixelTypesGiveNoImage();
    void reduceHalvesWithMirror();
    void correctLightingOnlyForPelkLow();
    void correctLightingFlattensPelkDisc();

    void circleThroughThreePoints_data();
    void circleThroughThreePoints();
    void accumulateAndEdgeImportance();
    void edgeImportanceBound();
    void edgeImportanceCeiling_data();
    void edgeImportanceCeiling();
    void edgeImportanceBoundOverSpans();
    void rowColumnCountsGiveEachSpansPixels_data();
    void rowColumnCountsGiveEachSpansPixels();
    void bandEndsAreEachRowsOwn_data();
    void bandEndsAreEachRowsOwn();
    void samplesSortedAsStableSortSortsThem_data();
    void samplesSortedAsStableSortSortsThem();
    void exponentialDraws();
    void spiralSearch();
    void scoringHelpers();
    void outlineFitIsEachOutlinesOwn();
    void holeOutlineFitLimit_data();
    void holeOutlineFitLimit();

    void adjustGlassLocation_data();
    void adjustGlassLocation();

    void thresholdSearchRefusesDarkImage();
    void thresholdSearchBySize_data();
    void thresholdSearchBySize();
    void sizeFiltersPassOverBlobsUpToTheMost_data();
    void sizeFiltersPassOverBlobsUpToTheMost();
    void simplexHoleOnEndFace_data();
    void simplexHoleOnEndFace();
    void edgeVotingFindsHoleRepeatably();
    void keptEdgeSplineGivesTheFreshSearchesHoles();
    void refineAndVerifyOnEndFace();
    void ribbonAndJewelHoles();
    void ribbonFallsBackOnOpenedImage_data();
    void ribbonFallsBackOnOpenedImage();
    void simplexGlassOnEndFace_data();
    void simplexGlassOnEndFace();
    void jewelGlassIsBrightDisc();
    void nothingOnBlankFace();
    void ballLensNominalDimensions();
    void ballLensFoundAndDirt();
    void ballLensNotFound();
};

void TestInspectionLocation::displayIsKeptAndReleased()
{
    CountingDisplay display;
    {
        CDisplay step(&display);
        QCOMPARE(display.count, 2u);
        QCOMPARE(step.Display(), static_cast<IDisplay *>(&display));
        CDisplay none(nullptr);
        QVERIFY(none.Display() == nullptr);
        CSimplexFindGlass glass(nullptr, 0, 0, 0, 0, &display);
        QVERIFY(!glass.m_found);
        QCOMPARE(display.count, 3u);
    }
    QCOMPARE(display.count, 1u);
}

void TestInspectionLocation::sixteenBitConversion_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("at low") << 100.0 << 1100.0 << 100 << 1;
    QTest::newRow("at high") << 100.0 << 1100.0 << 1100 << 254;
    QTest::newRow("below") << 100.0 << 1100.0 << 99 << 0;
    QTest::newRow("above") << 100.0 << 1100.0 << 1101 << 255;
    QTest::newRow("middle") << 100.0 << 1100.0 << 600 << 127;
    QTest::newRow("empty range, in it") << 500.0 << 500.0 << 500 << 1;
    QTest::newRow("empty range, above") << 500.0 << 500.0 << 501 << 255;
    QTest::newRow("inverted range, between") << 900.0 << 100.0 << 500 << 0;
    QTest::newRow("inverted range, above") << 900.0 << 100.0 << 1000 << 255;
    QTest::newRow("full 16 bits") << 0.0 << 65535.0 << 65535 << 254;
}

void TestInspectionLocation::sixteenBitConversion()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, value);
    QFETCH(int, expected);
    ImagePtr image = image16(3, 2);
    ProcessPtr(image)->PutLuminanceRange(low, high);
    putPixel<unsigned short>(VpaPtr(image), 2, 1, static_cast<unsigned short>(value));
    CAverageToEightBit eight(VpaPtr(image), 4, false);
    QVERIFY(eight.m_image);
    int32_t bands = 0, w = 0, h = 0, type = 0;
    eight.m_image->Dimensions(&bands, &w, &h);
    eight.m_image->DataType(0, &type);
    QCOMPARE(type, 8);
    QCOMPARE(w, 3);
    QCOMPARE(h, 2);
    QCOMPARE(int(pixel<unsigned char>(eight.m_image, 2, 1)), expected);
}

void TestInspectionLocation::eightBitIsSharedOrSmoothed()
{
    EndFace f = oddFace();
    EndFaceImagePtr face = DrawEndFace(f);
    VpaPtr vpa(face);
    CAverageToEightBit same(vpa, 1, false);
    QVERIFY(static_cast<IImageVPA *>(same.m_image) == static_cast<IImageVPA *>(vpa));
    CAverageToEightBit smooth(vpa, 1, true);
    QVERIFY(static_cast<IImageVPA *>(smooth.m_image) != static_cast<IImageVPA *>(vpa));
    CPreFilter off(vpa, false);
    QVERIFY(static_cast<IImageVPA *>(off.m_image) == static_cast<IImageVPA *>(vpa));
    CPreFilter on(vpa, true);
    QVERIFY(on.m_image);
    // The smoothed images agree and are smoother than the input.
    double roughIn = 0.0, roughOut = 0.0;
    for (int x = 10; x < 60; ++x) {
        roughIn += std::abs(pixel<unsigned char>(vpa, x + 1, 10) - pixel<unsigned char>(vpa, x, 10));
        roughOut += std::abs(pixel<unsigned char>(on.m_image, x + 1, 10) - pixel<unsigned char>(on.m_image, x, 10));
        QCOMPARE(pixel<unsigned char>(on.m_image, x, 10), pixel<unsigned char>(smooth.m_image, x, 10));
    }
    QVERIFY(roughOut < roughIn / 1.5);
}

void TestInspectionLocation::otherPixelTypesGiveNoImage()
{
    ImagePtr image(CLSID_FiberImage);
    image->Create(4, 4, 1, 1056, 1);
    CAverageToEightBit eight(VpaPtr(image), 1, false);
    QVERIFY(!eight.m_image);
    QCOMPARE(eight.AverageToEightBit(VpaPtr(image), 1, false), S_OK);
}

void TestInspectionLocation::reduceHalvesWithMirror()
{
    ImagePtr image(CLSID_FiberImage);
    image->Create(5, 3, 1, 8, 1);
    VpaPtr vpa(image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            putPixel<unsigned char>(vpa, x, y, static_cast<unsigned char>(10 * x + 50 * y));
    CReduce reduced(vpa);
    QVERIFY(reduced.m_image);
    int32_t bands = 0, w = 0, h = 0;
    reduced.m_image->Dimensions(&bands, &w, &h);
    QCOMPARE(w, 3);
    QCOMPARE(h, 2);
    QCOMPARE(int(pixel<unsigned char>(reduced.m_image, 0, 0)), (0 + 10 + 50 + 60) / 4);
    // Column 4 with its mirror (column 3) beyond the right edge; row 2 with row 1 below.
    QCOMPARE(int(pixel<unsigned char>(reduced.m_image, 2, 0)), (40 + 30 + 90 + 80) / 4);
    QCOMPARE(int(pixel<unsigned char>(reduced.m_image, 0, 1)), (100 + 110 + 50 + 60) / 4);
}

void TestInspectionLocation::correctLightingOnlyForPelkLow()
{
    EndFaceImagePtr face = DrawEndFace(oddFace());
    VpaPtr vpa(face);
    CCorrectLighting other(vpa, "PELKT", "Low", nullptr);
    QVERIFY(static_cast<IImageVPA *>(other.m_image) == static_cast<IImageVPA *>(vpa));
    CCorrectLighting high(vpa, "PELK", "High", nullptr);
    QVERIFY(static_cast<IImageVPA *>(high.m_image) == static_cast<IImageVPA *>(vpa));
    CCorrectLighting off(vpa, nullptr, nullptr, false, nullptr);
    QVERIFY(static_cast<IImageVPA *>(off.m_image) == static_cast<IImageVPA *>(vpa));
}

void TestInspectionLocation::correctLightingFlattensPelkDisc()
{
    // A lit disc brighter in the middle (220) than at its rim (160) on a dark background.
    const int w = 320, h = 240;
    const double cx = 161.3, cy = 118.6, radius = 90.0;
    EndFaceImagePtr image = DrawLitDisc(w, h, cx, cy, radius);
    VpaPtr vpa(image);
    CCorrectLighting corrected(vpa, "PELK", "Low", nullptr);
    QVERIFY(corrected.m_image);
    QVERIFY(static_cast<IImageVPA *>(corrected.m_image) != static_cast<IImageVPA *>(vpa));
    double inner = 0, rim = 0;
    int changedOutside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const int before = pixel<unsigned char>(vpa, x, y), after = pixel<unsigned char>(corrected.m_image, x, y);
            if (d > radius + 3 && before != after)
                ++changedOutside;
        }
    inner = pixel<unsigned char>(corrected.m_image, int(cx), int(cy));
    rim = pixel<unsigned char>(corrected.m_image, int(cx + 80), int(cy));
    QCOMPARE(changedOutside, 0);
    // Before: 220 against 173; after the parabola is taken out the two differ by a few levels.
    QVERIFY2(std::fabs(inner - rim) < 8.0, qPrintable(QString("%1 %2").arg(inner).arg(rim)));
}

void TestInspectionLocation::circleThroughThreePoints_data()
{
    QTest::addColumn<QVector<double>>("points");
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("r");
    QTest::newRow("unit") << QVector<double>{0, 0, 2, 0, 1, 1} << 1.0 << 0.0 << 1.0;
    QTest::newRow("first two share x") << QVector<double>{0, 0, 0, 2, 1, 1} << 0.0 << 0.0 << 0.0;
    QTest::newRow("collinear") << QVector<double>{0, 0, 1, 1, 2, 2} << 0.0 << 0.0 << 0.0;
    QTest::newRow("radius 5") << QVector<double>{15, 20, 10, 25, 5, 20} << 10.0 << 20.0 << 5.0;
    QTest::newRow("too large") << QVector<double>{0, 0, 1, 0, 2, 1e-6} << 0.0 << 0.0 << 0.0;
}

void TestInspectionLocation::circleThroughThreePoints()
{
    QFETCH(QVector<double>, points);
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(double, r);
    BIN::SCircle c(points[0], points[1], points[2], points[3], points[4], points[5]);
    QVERIFY(std::fabs(c.x - cx) < 1e-4);
    QVERIFY(std::fabs(c.y - cy) < 1e-4);
    QVERIFY(std::fabs(c.r - r) < 1e-4);
}

void TestInspectionLocation::accumulateAndEdgeImportance()
{
    BIN::SImportanceCircle c(0, 10, 10, 0, 20, 10); // centre (10, 10), radius 10
    QVERIFY(std::fabs(c.r - 10.0) < 1e-4);
    double importance = -1.0;
    QCOMPARE(c.GetEdgeImportance(&importance, 1), 0);
    QCOMPARE(importance, 0.0);
    c.Accumulate(10, 0, 270.0, 100.0);  // on the circle, gradient pointing away from the centre
    c.Accumulate(10, 22, 90.0, 100.0);  // 2 off: not kept
    c.Accumulate(21, 10, 180.0, 100.0); // 1 off, gradient toward the centre
    QCOMPARE(c.points.size(), 2);
    QCOMPARE(c.GetEdgeImportance(&importance, 1), 0);
    QVERIFY(std::fabs(c.points[0].angleWeight - 1.0) < 1e-6);
    QVERIFY(c.points[1].angleWeight < 1e-6);
    const double darkDisc = importance;
    QCOMPARE(c.GetEdgeImportance(&importance, -1), 0);
    QVERIFY(darkDisc > 0.0);
    QVERIFY(importance < darkDisc);
    // A circle of radius 10 fully supported counts about one per pixel of circumference.
    QVERIFY(std::fabs(darkDisc - 1.0 / (2 * M_PI * 10)) < 1e-3);
}

void TestInspectionLocation::edgeImportanceBound()
{
    // The bound the hole search skips circles by: summed over the pixels in the order they are
    // accumulated, never below the importance of either sign, and not a number for a weight
    // below 0.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        BIN::SImportanceCircle c(0, 40, 40, 0, 80, 40);
        c.x += unit(random);
        c.y += unit(random);
        c.r += 3.0 * unit(random);
        double bound = 0.0;
        for (int k = 0; k < 300; ++k) {
            const double a = 2.0 * M_PI * unit(random), d = 2.0 * unit(random) - 1.0;
            const int32_t px = int32_t(std::lround(c.x + (c.r + d) * std::cos(a)));
            const int32_t py = int32_t(std::lround(c.y + (c.r + d) * std::sin(a)));
            // Most gradients point away from the centre: angle weights near 1, the bound tight.
            const double radial = std::atan2(py - c.y, px - c.x) * 180.0 / M_PI;
            const BIN::CEdgePixelTerms t =
                BIN::CEdgePixelTerms::Of(k % 8 ? radial : 360.0 * unit(random), 50.0 * unit(random));
            const double own = c.AccumulateBound(px, py, t);
            // each pixel alone
            BIN::SImportanceCircle one = c;
            one.points.resize(0);
            one.Accumulate(px, py, t);
            double alone = 0.0;
            QCOMPARE(one.GetEdgeImportance(&alone, 1), 0);
            QVERIFY(alone <= own / (2.0 * kPi * c.r));
            bound += own;
            c.Accumulate(px, py, t);
        }
        QVERIFY(c.points.size() > 100);
        bound /= 2.0 * kPi * c.r;
        for (const int32_t sign : {1, -1}) {
            double importance = 0.0;
            QCOMPARE(c.GetEdgeImportance(&importance, sign), 0);
            QVERIFY2(importance <= bound, qPrintable(QString("%1 above %2").arg(importance, 0, 'g', 17).arg(bound, 0, 'g', 17)));
        }
    }
    BIN::SImportanceCircle c(0, 10, 10, 0, 20, 10);
    QCOMPARE(c.AccumulateBound(10, 0, BIN::CEdgePixelTerms::Of(270.0, 100.0)), 1.0 + 0x1p-40);
    QCOMPARE(c.AccumulateBound(10, 22, BIN::CEdgePixelTerms::Of(90.0, 100.0)), 0.0); // 2 off
    QVERIFY(std::isnan(c.AccumulateBound(10, 0, BIN::CEdgePixelTerms::Of(270.0, -1.0))));
}

void TestInspectionLocation::edgeImportanceCeiling_data()
{
    // the gradients' turn from pointing away from the centre (degrees), its random spread and the
    // supporting points
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("spread");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0.0 << 0.0 << 0;
    QTest::newRow("one") << 0.0 << 0.0 << 1;
    QTest::newRow("seven, any") << 0.0 << 360.0 << 7;
    QTest::newRow("outward") << 0.0 << 0.0 << 300;
    QTest::newRow("inward") << 180.0 << 0.0 << 300;
    QTest::newRow("nearly inward") << 180.0 << 4.0 << 300;
    QTest::newRow("across") << 90.0 << 10.0 << 300;
    QTest::newRow("any") << 0.0 << 360.0 << 300;
}

void TestInspectionLocation::edgeImportanceCeiling()
{
    // The ceiling by which the hole search skips a circle's exact weights: at or above the
    // importance of either sign, and within a few per cent of it (gradients pointing inward make
    // weights near exp(-40), where a coarse table would be of no use).
    QFETCH(double, turn);
    QFETCH(double, spread);
    QFETCH(int, count);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 50; ++round) {
        BIN::SImportanceCircle c(0, 40, 40, 0, 80, 40);
        c.x += unit(random);
        c.y += unit(random);
        c.r += 3.0 * unit(random);
        // the pixels tried, some beyond the band Accumulate keeps
        std::vector<int32_t> columns, rows;
        std::vector<double> cosines, sines, weights;
        for (int k = 0; k < count; ++k) {
            const double a = 2.0 * M_PI * unit(random), d = 3.4 * unit(random) - 1.7;
            const int32_t px = int32_t(std::lround(c.x + (c.r + d) * std::cos(a)));
            const int32_t py = int32_t(std::lround(c.y + (c.r + d) * std::sin(a)));
            const double radial = std::atan2(py - c.y, px - c.x) * 180.0 / M_PI;
            const double orientation = radial + turn + spread * (unit(random) - 0.5), magnitude = 1.0 + 50.0 * unit(random);
            c.Accumulate(px, py, orientation, magnitude);
            columns.push_back(px);
            rows.push_back(py);
            const BIN::CEdgePixelTerms t = BIN::CEdgePixelTerms::Of(orientation, magnitude);
            cosines.push_back(t.cosine);
            sines.push_back(t.sine);
            weights.push_back(t.magnitudeWeight);
        }
        for (const int32_t sign : {1, -1}) {
            double importance = -1.0;
            const double ceiling = c.GetEdgeImportanceCeiling(sign);
            QCOMPARE(c.GetEdgeImportance(&importance, sign), 0);
            QVERIFY2(importance <= ceiling && ceiling <= importance * 1.05,
                     qPrintable(QString("%1 against %2").arg(importance, 0, 'g', 17).arg(ceiling, 0, 'g', 17)));
            // read from the pixels tried, without keeping their points: the same value, bit for bit,
            // with the vector lanes of either width
            for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
                filters::ForceSimdLevel(level);
                const double listed = c.GetEdgeImportanceCeiling(sign, columns.data(), rows.data(), cosines.data(),
                                                                 sines.data(), weights.data(), columns.size());
                filters::ResetSimdLevel();
                QVERIFY2(std::memcmp(&listed, &ceiling, sizeof listed) == 0,
                         qPrintable(QString("%1 against %2 (%3)")
                                        .arg(listed, 0, 'g', 17)
                                        .arg(ceiling, 0, 'g', 17)
                                        .arg(filters::SimdLevelName(level))));
            }
        }
    }
    // a weight below 0 or not a number gives no ceiling
    for (const double magnitude : {-1.0, std::nan("")}) {
        BIN::SImportanceCircle c(0, 10, 10, 0, 20, 10);
        c.Accumulate(10, 0, 270.0, magnitude);
        QVERIFY(std::isnan(c.GetEdgeImportanceCeiling(1)));
        const int32_t column = 10, row = 0;
        const BIN::CEdgePixelTerms t = BIN::CEdgePixelTerms::Of(270.0, magnitude);
        QVERIFY(std::isnan(c.GetEdgeImportanceCeiling(1, &column, &row, &t.cosine, &t.sine, &t.magnitudeWeight, 1)));
        // the same among four pixels taken together, at either level
        const BIN::CEdgePixelTerms good = BIN::CEdgePixelTerms::Of(270.0, 10.0);
        const double cosines[4] = {good.cosine, good.cosine, t.cosine, good.cosine};
        const double sines[4] = {good.sine, good.sine, t.sine, good.sine};
        const double weights[4] = {good.magnitudeWeight, good.magnitudeWeight, t.magnitudeWeight, good.magnitudeWeight};
        const int32_t columns[4] = {10, 10, 10, 10}, rows[4] = {0, 0, 0, 0};
        for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
            filters::ForceSimdLevel(level);
            const double ceiling = c.GetEdgeImportanceCeiling(1, columns, rows, cosines, sines, weights, 4);
            filters::ResetSimdLevel();
            QVERIFY(std::isnan(ceiling));
        }
    }
}

void TestInspectionLocation::edgeImportanceBoundOverSpans()
{
    // A row's pixels taken together give the sum that each pixel's bound added in turn gives,
    // bit for bit, with the vector lanes of either width: spans of every length from 1 to 13
    // (whole and partial groups of four), across, beside and off the circle, with a weight
    // below 0 among them now and then.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const filters::SimdLevel level : {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2}) {
        filters::ForceSimdLevel(level);
        for (int round = 0; round < 300; ++round) {
            BIN::SImportanceCircle c(0, 40, 40, 0, 80, 40);
            c.x += unit(random);
            c.y += unit(random);
            c.r += 3.0 * unit(random);
            const int32_t row = int32_t(c.y - c.r - 2.0 + (2.0 * c.r + 4.0) * unit(random));
            const size_t n = size_t(1 + round % 13);
            std::vector<int32_t> columns;
            std::vector<BIN::CEdgePixelTerms> terms;
            int32_t x = int32_t(c.x - c.r - 3.0 + (2.0 * c.r + 6.0) * unit(random));
            for (size_t i = 0; i < n; ++i) {
                x += 1 + int32_t(3.0 * unit(random));
                columns.push_back(x);
                terms.push_back(BIN::CEdgePixelTerms::Of(360.0 * unit(random), round % 50 == 7 && i == n / 2
                                                                                    ? -1.0
                                                                                    : 80.0 * unit(random)));
            }
            double expected = unit(random), together = expected;
            for (size_t i = 0; i < n; ++i)
                expected += c.AccumulateBound(columns[i], row, terms[i]);
            c.AccumulateBounds(row, columns.data(), terms.data(), n, &together);
            QVERIFY2(std::memcmp(&expected, &together, sizeof expected) == 0,
                     qPrintable(QString("%1 against %2 (%3, round %4)")
                                    .arg(together, 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)
                                    .arg(filters::SimdLevelName(level))
                                    .arg(round)));
        }
        // Pixels of several rows in one list (the spans of a circle one after another, none at
        // all, one): the same sum as each pixel's bound added in turn, a weight below 0 or not a
        // number among them now and then.
        for (int round = 0; round < 300; ++round) {
            BIN::SImportanceCircle c(0, 40, 40, 0, 80, 40);
            c.x += unit(random);
            c.y += unit(random);
            c.r += 3.0 * unit(random);
            const size_t n = size_t(round % 23);
            std::vector<int32_t> columns, rows;
            std::vector<double> weights;
            int32_t row = int32_t(c.y - c.r - 2.0 + 4.0 * unit(random));
            for (size_t i = 0; i < n; ++i) {
                row += int32_t(2.0 * unit(random));
                const double dx = std::sqrt(std::max(c.r * c.r - (row - c.y) * (row - c.y), 0.0));
                columns.push_back(int32_t(c.x + (i % 2 ? dx : -dx) + 4.0 * unit(random) - 2.0));
                rows.push_back(row);
                const double magnitude = round % 40 == 9 && i == n / 2 ? (round % 80 == 9 ? -1.0 : std::nan(""))
                                                                       : 80.0 * unit(random);
                weights.push_back(BIN::CEdgePixelTerms::Of(0.0, magnitude).magnitudeWeight);
            }
            double expected = unit(random), together = expected;
            for (size_t i = 0; i < n; ++i) {
                BIN::CEdgePixelTerms t = BIN::CEdgePixelTerms::Of(0.0, 1.0);
                t.magnitudeWeight = weights[i];
                expected += c.AccumulateBound(columns[i], rows[i], t);
            }
            c.AccumulateBounds(columns.data(), rows.data(), weights.data(), n, &together);
            QVERIFY2(std::memcmp(&expected, &together, sizeof expected) == 0,
                     qPrintable(QString("%1 against %2 over rows (%3, round %4)")
                                    .arg(together, 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)
                                    .arg(filters::SimdLevelName(level))
                                    .arg(round)));
        }
    }
    filters::ResetSimdLevel();
}

void TestInspectionLocation::rowColumnCountsGiveEachSpansPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("every"); // a pixel set where (x * 7 + y * 3) % every == 0
    QTest::newRow("sparse") << 37 << 9 << 11;
    QTest::newRow("every pixel") << 17 << 4 << 1;
    QTest::newRow("one column wide") << 1 << 6 << 2;
    QTest::newRow("no pixel") << 20 << 3 << 1000;
    // the blocks of 32 columns: a row that ends at a block's end (its last count in a block of
    // its own), and one that crosses two blocks' ends
    QTest::newRow("one block, every pixel") << 32 << 3 << 1;
    QTest::newRow("three blocks, sparse") << 65 << 4 << 3;
    // more rows than columns of blocks and the other way round (the blocks kept by columns)
    QTest::newRow("four blocks, many rows") << 97 << 41 << 5;
    QTest::newRow("eight blocks, two rows") << 250 << 2 << 4;
}

void TestInspectionLocation::rowColumnCountsGiveEachSpansPixels()
{
    // Every span of every row (the first and last columns, one column, empty rows) gives the
    // pixels a search of the row's list finds: the first at or right of its first column, and
    // how many lie within it.
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, every);
    std::vector<int32_t> columns;
    std::vector<size_t> rowFirst(size_t(height) + 1, 0);
    for (int y = 0; y < height; ++y) {
        rowFirst[size_t(y)] = columns.size();
        // (the last row left empty)
        for (int x = 0; y < height - 1 && x < width; ++x)
            if ((x * 7 + y * 3) % every == 0)
                columns.push_back(x);
    }
    rowFirst[size_t(height)] = columns.size();
    CRowColumnCounts counts(columns.data(), rowFirst.data(), width, height);
    QVERIFY(counts.Made());
    // (rows prepared in two stretches, the second over the first's last row again)
    counts.Prepare(0, height / 2);
    counts.Prepare(height / 2, height - 1);
    for (int y = 0; y < height; ++y)
        for (int a = 0; a < width; ++a)
            for (int b = a; b < width; ++b) {
                size_t first = rowFirst[size_t(y)];
                while (first < rowFirst[size_t(y) + 1] && columns[first] < a)
                    ++first;
                size_t last = first;
                while (last < rowFirst[size_t(y) + 1] && columns[last] <= b)
                    ++last;
                size_t k = 0, n = 0;
                counts.Span(y, a, b, &k, &n);
                QVERIFY2(k == first && n == last - first,
                         qPrintable(QString("row %1, %2 to %3: %4 %5, not %6 %7")
                                        .arg(y).arg(a).arg(b).arg(k).arg(n).arg(first).arg(last - first)));
            }
    // rows of 65,535 columns or more are not counted (the voting searches their rows instead)
    const std::vector<size_t> none(2, 0);
    QVERIFY(!CRowColumnCounts(nullptr, none.data(), 65535, 1).Made());
    QVERIFY(!CRowColumnCounts(nullptr, none.data(), 0, 1).Made());
}

void TestInspectionLocation::bandEndsAreEachRowsOwn_data()
{
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("width");
    QTest::newRow("inside, fractions") << 40.3 << 37.7 << 20.15 << 100;
    // the half widths' ends on whole columns: the ceilings and floors of integers
    QTest::newRow("whole centre and radius") << 50.0 << 50.0 << 10.5 << 100;
    QTest::newRow("half centre") << 50.5 << 20.5 << 12.0 << 100;
    // past the frame's first and last columns, the centre left of it (negative ends: the
    // truncation toward zero is a ceiling there)
    QTest::newRow("over the left edge") << 3.25 << 30.0 << 18.4 << 100;
    QTest::newRow("centre left of the frame") << -6.6 << 30.0 << 18.4 << 100;
    QTest::newRow("over the right edge") << 95.8 << 30.0 << 18.4 << 100;
    // a band without inner circle in some rows and a radius under the band's half width
    QTest::newRow("small") << 10.4 << 10.6 << 2.2 << 30;
    QTest::newRow("under the half width") << 10.4 << 10.6 << 1.1 << 30;
}

void TestInspectionLocation::bandEndsAreEachRowsOwn()
{
    // Each row's spans four rows at a time are the ones the walk takes row by row (the
    // ceilings and floors from truncation, the inner span's start past the first's end,
    // both clamped to the frame), at the plain and the AVX2 level, over the rows of the
    // circle and some random circles besides.
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(double, r);
    QFETCH(int, width);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        // (the first round the row's circle, the others random ones near it)
        const double x = round == 0 ? cx : cx + 20.0 * (unit(random) - 0.5);
        const double y = round == 0 ? cy : cy + 20.0 * (unit(random) - 0.5);
        const double cr = round == 0 ? r : std::max(0.0, r + 10.0 * (unit(random) - 0.5));
        const double outer = (cr + 1.5) * (cr + 1.5), inner = (cr - 1.5) * (cr - 1.5);
        const int32_t top = int32_t(std::ceil(y - cr - 1.5)), bottom = int32_t(std::floor(y + cr + 1.5));
        const size_t rows = size_t(bottom - top + 1);
        std::vector<double> wo(rows + 4), wi(rows + 4);
        for (size_t i = 0; i < rows; i += 4) {
            lanes::Doubles4 o, in;
            for (size_t k = 0; k < 4; ++k) {
                const double dy = int32_t(top + int32_t(i + k)) - y;
                o[k] = std::max(outer - dy * dy, 0.0);
                in[k] = std::max(inner - dy * dy, 0.0);
            }
            const lanes::Doubles4 so = lanes::FastSqrt4(o), si = lanes::FastSqrt4(in);
            std::memcpy(wo.data() + i, &so, sizeof so);
            std::memcpy(wi.data() + i, &si, sizeof si);
        }
        auto ends = [&](double from, double to) {
            int32_t a = int32_t(from), b = int32_t(to);
            a += double(a) < from ? 1 : 0;
            b -= double(b) > to ? 1 : 0;
            return std::make_pair(std::max<int32_t>(a, 0), std::min<int32_t>(b, width - 1));
        };
        for (int32_t row0 = top; row0 <= bottom; row0 += 4) {
            const size_t i = size_t(row0 - top);
            const lanes::SBandEnds4 plain = lanes::BandEnds4(row0, x, y, inner, width, &wo[i], &wi[i]);
            const lanes::SBandEnds4 avx2 = filters::Avx2Active()
                                               ? BandEnds4Avx2(row0, x, y, inner, width, &wo[i], &wi[i])
                                               : plain;
            for (int32_t k = 0; k < 4 && row0 + k <= bottom; ++k) {
                const double dy = row0 + k - y;
                const bool two = inner - dy * dy >= 0.0;
                std::pair<int32_t, int32_t> first, second(0, -1);
                if (two) {
                    first = ends(x - wo[i + size_t(k)], x - wi[i + size_t(k)]);
                    const double left = x - wi[i + size_t(k)];
                    double below = double(int64_t(left));
                    below -= below > left ? 1.0 : 0.0;
                    second = ends(std::max(x + wi[i + size_t(k)], below + 1.0), x + wo[i + size_t(k)]);
                } else {
                    first = ends(x - wo[i + size_t(k)], x + wo[i + size_t(k)]);
                }
                for (const lanes::SBandEnds4 *e : {&plain, &avx2}) {
                    const QString where = QString("circle %1 %2 %3, row %4").arg(x).arg(y).arg(cr).arg(row0 + k);
                    QVERIFY2((e->two[k] != 0) == two, qPrintable(where));
                    QVERIFY2(e->first[k] == first.first && e->last[k] == first.second,
                             qPrintable(where + QString(": %1 to %2, not %3 to %4")
                                                    .arg(e->first[k]).arg(e->last[k])
                                                    .arg(first.first).arg(first.second)));
                    if (two)
                        QVERIFY2(e->secondFirst[k] == second.first && e->secondLast[k] == second.second,
                                 qPrintable(where + QString(": second %1 to %2, not %3 to %4")
                                                        .arg(e->secondFirst[k]).arg(e->secondLast[k])
                                                        .arg(second.first).arg(second.second)));
                }
            }
        }
    }
}

void TestInspectionLocation::samplesSortedAsStableSortSortsThem_data()
{
    // the points' importances: drawn from a few values (many ties) or any, signs and zeros of
    // either sign among them, and a value that is not a number
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("values"); // 0: any value; k: one of k values
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("notANumber");
    QTest::newRow("none") << 0 << 0 << false << false;
    QTest::newRow("one") << 1 << 0 << false << false;
    QTest::newRow("all equal") << 500 << 1 << false << false;
    QTest::newRow("few values, zeros of either sign") << 3000 << 5 << true << false;
    QTest::newRow("any, both signs") << 20000 << 0 << true << false;
    QTest::newRow("any, positive") << 20000 << 0 << false << false;
    QTest::newRow("a value not a number") << 300 << 7 << true << true;
}

void TestInspectionLocation::samplesSortedAsStableSortSortsThem()
{
    // The voting draws its samples by their rank: the order must be std::stable_sort's, ties
    // (and -0 beside +0) in the points' order.
    QFETCH(int, count);
    QFETCH(int, values);
    QFETCH(bool, negative);
    QFETCH(bool, notANumber);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> few;
    for (int k = 0; k < values; ++k)
        few.push_back(k == 1 ? -0.0 : (k == 2 ? 0.0 : (negative && k % 2 ? -1.0 : 1.0) * unit(random)));
    std::vector<CSamplePoint> points;
    for (int i = 0; i < count; ++i) {
        double v = values ? few[size_t(i) % few.size()] : std::ldexp(unit(random), -int(60.0 * unit(random)));
        if (!values && negative && i % 3 == 0)
            v = -v;
        if (notANumber && i == count / 2)
            v = std::nan("");
        // (the position tells points of one importance apart)
        points.push_back(CSamplePoint(i, i / 7, v));
    }
    std::vector<CSamplePoint> expected = points;
    std::stable_sort(expected.begin(), expected.end());
    SortByImportance(points);
    QCOMPARE(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i)
        QVERIFY2(points[i].x == expected[i].x && points[i].y == expected[i].y &&
                     std::memcmp(&points[i].importance, &expected[i].importance, sizeof(double)) == 0,
                 qPrintable(QString("rank %1: point %2, not %3").arg(i).arg(points[i].x).arg(expected[i].x)));
}

void TestInspectionLocation::exponentialDraws()
{
    CMersenneTwister a(1), b(1);
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double x = a.GetExponential(10.0);
        QCOMPARE(x, b.GetExponential(10.0));
        QVERIFY(x >= 0.0);
        sum += x;
    }
    QVERIFY(std::fabs(sum / 20000 - 10.0) < 0.5);
    CMersenneTwister c(1);
    QCOMPARE(c.GetExponential(0.0), 0.0);
    // the twister's own uniform draw, turned by -mean * ln(1 - u)
    CMersenneTwister d(1), u(1);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(d.GetExponential(3.5), -3.5 * std::log(1.0 - u.GetRandom()));
}

void TestInspectionLocation::spiralSearch()
{
    BitmapProcessPtr bitmap = NewBitmap(20, 15);
    int32_t x = -1, y = -1;
    // Nothing set: the search ends at once with the start point.
    QCOMPARE(CFindHole::SpiralSearch(bitmap, 5, 5, &x, &y), S_FALSE);
    QCOMPARE(x, 5);
    QCOMPARE(y, 5);
    bitmap->put_Bit(6, 4, 1);
    bitmap->put_Bit(4, 6, 1);
    QCOMPARE(CFindHole::SpiralSearch(bitmap, 5, 5, &x, &y), S_OK);
    QCOMPARE(x, 6);
    QCOMPARE(y, 4);
    QCOMPARE(CFindHole::SpiralSearch(bitmap, 4, 6, &x, &y), S_OK);
    QCOMPARE(x, 4);
    QCOMPARE(y, 6);
    // From far outside the bitmap the nearest ring that reaches a set pixel wins.
    QCOMPARE(CFindHole::SpiralSearch(bitmap, -1000, 6, &x, &y), S_OK);
    QCOMPARE(x, 4);
    QCOMPARE(y, 6);
    // Padding bits of a 20-wide row do not count as set pixels.
    BitmapProcessPtr odd = NewBitmap(5, 1);
    QCOMPARE(CFindHole::SpiralSearch(odd, 2, 0, &x, &y), S_FALSE);
}

void TestInspectionLocation::outlineFitIsEachOutlinesOwn()
{
    // A circle with a few outliers, the same outline in a second polygon, one vertex of it moved by
    // a quarter pixel, another circle, and an empty outline: each fit through the finder is exactly the
    // outline's own robust fit, whichever outline or fraction came before.
    auto outline = [](double cx, double cy, double r, double nudge) {
        std::vector<SVertice> v;
        for (int i = 0; i < 64; ++i)
            v.push_back(SVertice{cx + r * std::cos(i * M_PI / 32), cy + r * std::sin(i * M_PI / 32)});
        for (int i = 0; i < 8; ++i)
            v.push_back(SVertice{cx + 9.0 * i, cy - 7.0 * i});
        v[5].x += nudge;
        PolygonPtr p(CLSID_FiberPolygon);
        p->Create(int32_t(v.size()), v.data());
        return p;
    };
    PolygonPtr a = outline(120, 80, 50, 0), same = outline(120, 80, 50, 0), moved = outline(120, 80, 50, 0.25),
               other = outline(200, 150, 30, 0), empty(CLSID_FiberPolygon);
    const struct
    {
        IPolygon *polygon;
        double fraction;
    } order[] = {{a, 0.6}, {same, 0.6}, {moved, 0.6}, {a, 0.7}, {a, 0.6}, {other, 0.6}, {empty, 0.6}, {a, 0.0},
                 {same, 0.6}};
    CFindHole finder(nullptr);
    for (const auto &step : order) {
        double x = -1, y = -1, r = -1, q = -1, ex = -2, ey = -2, er = -2, eq = -2;
        const int32_t result = finder.FitOutline(step.polygon, step.fraction, &x, &y, &r, &q);
        QCOMPARE(result, step.polygon->RobustCircleFit(step.fraction, &ex, &ey, &er, &eq));
        QCOMPARE(std::memcmp(&x, &ex, sizeof x), 0);
        QCOMPARE(std::memcmp(&y, &ey, sizeof y), 0);
        QCOMPARE(std::memcmp(&r, &er, sizeof r), 0);
        QCOMPARE(std::memcmp(&q, &eq, sizeof q), 0);
    }
    // With nearly every vertex summed the moved vertex shows in the fit: the second outline is
    // fitted, not taken for the first.
    double x = 0, y = 0, r = 0, q = 0, x2 = 0, y2 = 0, r2 = 0, q2 = 0;
    QCOMPARE(finder.FitOutline(a, 0.99, &x, &y, &r, &q), 0);
    QCOMPARE(finder.FitOutline(moved, 0.99, &x2, &y2, &r2, &q2), 0);
    QVERIFY(x != x2 || y != y2 || r != r2 || q != q2);
}

void TestInspectionLocation::holeOutlineFitLimit_data()
{
    QTest::addColumn<double>("a"); // half axes of an elliptic dark blob, pixels
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("fitLow"); // the outline's fit error lies in [fitLow, fitHigh]
    QTest::addColumn<double>("fitHigh");
    QTest::addColumn<bool>("found");
    QTest::newRow("round") << 60.0 << 60.0 << 0.0 << 0.01 << true;
    QTest::newRow("just within the limit") << 81.0 << 60.0 << 0.038 << 0.04 << true;
    QTest::newRow("just beyond the limit") << 85.0 << 60.0 << 0.042 << 0.046 << false;
    QTest::newRow("beyond the limit") << 89.0 << 60.0 << 0.046 << 0.049 << false;
}

// The size-guided search takes a blob as the hole only while the outline's circle fit error
// stays at or below 0.04 of its radius: an elliptic blob whose fit error lies just above it is
// no hole, one just below it is.
void TestInspectionLocation::holeOutlineFitLimit()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, fitLow);
    QFETCH(double, fitHigh);
    QFETCH(bool, found);
    const int32_t w = 320, h = 240;
    const double cx = 159.5, cy = 119.5;
    Bits bits(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x - cx) * (x - cx) / (a * a) + (y - cy) * (y - cy) / (b * b) <= 1.0)
                bits->put_Bit(x, y, 1);
    QCOMPARE(bits->Create(), S_OK);
    IBlobAnalyzer *blobs = static_cast<IBlobAnalyzer *>(static_cast<CBITMAP *>(bits));
    PolygonPtr contour = BlobContour(blobs, 0);
    double fx = 0, fy = 0, fr = 0, fit = 0;
    QCOMPARE(contour->RobustCircleFit(0.6, &fx, &fy, &fr, &fit), S_OK);
    const double R = std::sqrt(a * b), sR = 0.05 * R;
    CFindHole finder(nullptr);
    double x = 0, y = 0, r = 0;
    const int32_t result = finder.FindHole(blobs, R, sR, &x, &y, &r, 0.6);
    QVERIFY2(fitLow <= fit && fit <= fitHigh, qPrintable(QString::number(fit, 'g', 6)));
    QCOMPARE(result, found ? S_OK : S_FALSE);
}

void TestInspectionLocation::scoringHelpers()
{
    QCOMPARE(CFindHole::NormalizedGaussian(3.0, 3.0, 2.0), 1.0);
    QVERIFY(std::fabs(CFindHole::NormalizedGaussian(5.0, 3.0, 2.0) - std::exp(-0.5)) < 1e-12);
    QVERIFY(std::fabs(CFindHole::Gaussian(0.0, 0.0, 1.0) - 1.0 / std::sqrt(2 * M_PI)) < 1e-12);
    double score = 0.0;
    QCOMPARE(CFindHole::EvaluateHole(10, 10, 5, 5, 1, 10, 10, 100, 0, &score), 0);
    QVERIFY(std::fabs(score - 1.0) < 1e-6);
    int32_t n = 0;
    QCOMPARE(CFindHole::GetPixelCount(7, 3, nullptr, &n), S_OK);
    QCOMPARE(n, 21);
    RegionPtr rect = RectangleRegion(20, 20, 2, 3, 5, 9);
    QCOMPARE(CFindHole::GetPixelCount(20, 20, rect, &n), S_OK);
    QCOMPARE(n, 4 * 7);
}

void TestInspectionLocation::adjustGlassLocation_data()
{
    QTest::addColumn<QVector<double>>("in"); // hx hy hr gx gy gr
    QTest::addColumn<double>("ox");
    QTest::addColumn<double>("oy");
    QTest::newRow("inside") << QVector<double>{100, 100, 65, 102, 100, 60} << 102.0 << 100.0;
    QTest::newRow("touching") << QVector<double>{100, 100, 65, 105, 100, 60} << 105.0 << 100.0;
    QTest::newRow("10 right") << QVector<double>{100, 100, 65, 110, 100, 60} << 105.0 << 100.0;
    QTest::newRow("diagonal") << QVector<double>{0, 0, 10, 6, 8, 5} << 3.0 << 4.0;
    QTest::newRow("coincident, too large") << QVector<double>{50, 50, 10, 50, 50, 12} << 50.0 << 50.0;
}

void TestInspectionLocation::adjustGlassLocation()
{
    QFETCH(QVector<double>, in);
    QFETCH(double, ox);
    QFETCH(double, oy);
    double x = 0, y = 0;
    QCOMPARE(CFindGlass::AdjustGlassLocation(in[0], in[1], in[2], in[3], in[4], in[5], &x, &y), 0);
    QVERIFY2(std::fabs(x - ox) < 1e-4 && std::fabs(y - oy) < 1e-4, qPrintable(QString("%1 %2").arg(x).arg(y)));
    QVERIFY(std::isfinite(x) && std::isfinite(y));
}

void TestInspectionLocation::thresholdSearchRefusesDarkImage()
{
    EndFace f = oddFace();
    f.ferrule = f.hole = f.glass = f.core = 0;
    f.noise = 0;
    EndFaceImagePtr face = DrawEndFace(f);
    CFindHole finder(nullptr);
    double x = 1, y = 1, r = 1, low = 1, high = 1, t = 1;
    QCOMPARE(finder.FindHole(face, nullptr, false, 40.5, 2.0, &x, &y, &r, &low, &high, &t), E_FAIL);
    QCOMPARE(x + y + r + low + high + t, 0.0);
}

void TestInspectionLocation::thresholdSearchBySize_data()
{
    QTest::addColumn<double>("holeRadius"); // the dark disc drawn, pixels
    QTest::addColumn<double>("R");          // the size looked for (0: none), and its spread
    QTest::addColumn<double>("sR");
    QTest::addColumn<bool>("dots");      // dark single pixels over the ferrule, three apart
    QTest::addColumn<bool>("noteShort"); // short discs noted
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("shortDisc"); // a short disc noted
    // the search takes a blob of an equivalent radius above R - 3 sR (with no size, one of over
    // 5000 pixels): the dark pixels' count alone decides where no blob can reach it
    QTest::newRow("a disc just above the least radius") << 64.5 << 66.5 << 1.0 << false << false << true << false;
    QTest::newRow("a disc just below the least radius") << 64.5 << 68.5 << 1.0 << false << false << false << false;
    QTest::newRow("no size, over 5000 pixels") << 41.0 << 0.0 << 0.0 << false << false << true << false;
    QTest::newRow("no size, under 5000 pixels") << 38.0 << 0.0 << 0.0 << false << false << false << false;
    // dark pixels enough for a hole, in sets too small but for the disc's: the sets' sizes decide
    QTest::newRow("dots, a disc just above the least radius") << 64.5 << 66.5 << 1.0 << true << false << true << false;
    QTest::newRow("dots, a disc just below the least radius") << 64.5 << 68.5 << 1.0 << true << false << false << false;
    QTest::newRow("dots, no size, over 5000 pixels") << 41.0 << 0.0 << 0.0 << true << false << true << false;
    QTest::newRow("dots, no size, under 5000 pixels") << 38.0 << 0.0 << 0.0 << true << false << false << false;
    // a disc within a tenth of R below the least radius is noted as a short disc, not passed over
    QTest::newRow("dots, a short disc noted") << 64.5 << 70.5 << 1.0 << true << true << false << true;
    QTest::newRow("dots, a disc too short to be noted") << 64.5 << 75.5 << 1.0 << true << true << false << false;
}

// The threshold search over the blobs of the dark pixels finds a disc of the size looked for as
// long as its blob can pass the size filter, and answers "not found" (every value 0) when the
// dark pixels together, or each set of them, are too few for it; a short disc is noted where
// that is asked.
void TestInspectionLocation::thresholdSearchBySize()
{
    QFETCH(double, holeRadius);
    QFETCH(double, R);
    QFETCH(double, sR);
    QFETCH(bool, dots);
    QFETCH(bool, noteShort);
    QFETCH(bool, found);
    QFETCH(bool, shortDisc);
    EndFace f;
    f.holeRadius = holeRadius;
    f.glassRadius = holeRadius - 2.0;
    EndFaceImagePtr face = DrawEndFace(f);
    if (dots)
        for (int32_t y = 1; y < f.height; y += 3)
            for (int32_t x = 1; x < f.width; x += 3)
                if (std::hypot(x - f.cx, y - f.cy) > holeRadius + 4.0)
                    putPixel<unsigned char>(VpaPtr(face), x, y, static_cast<unsigned char>(f.glass));
    CFindHole finder(nullptr);
    finder.NoteShortDisc(noteShort);
    double x = 1, y = 1, r = 1, low = 0, high = 0, t = 0;
    const int32_t result = finder.FindHole(face, nullptr, false, R, sR, &x, &y, &r, &low, &high, &t);
    QCOMPARE(result, found ? S_OK : S_FALSE);
    if (found) {
        QVERIFY2(std::fabs(x - f.cx) < 1.0 && std::fabs(y - f.cy) < 1.0 && std::fabs(r - holeRadius) < 1.5,
                 qPrintable(QString("%1 %2 %3").arg(x).arg(y).arg(r)));
    } else {
        QCOMPARE(x + y + r, 0.0);
    }
    QVERIFY(t > low && t < high);
    QCOMPARE(finder.ShortDisc().valid, shortDisc);
    if (shortDisc)
        QVERIFY(std::fabs(finder.ShortDisc().r - holeRadius) < 1.5);
}

void TestInspectionLocation::sizeFiltersPassOverBlobsUpToTheMost_data()
{
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("sR");
    QTest::addColumn<bool>("shortDiscs");
    QTest::newRow("a hole's size") << 66.5 << 1.0 << false;
    QTest::newRow("short discs noted") << 70.5 << 1.0 << true;
    QTest::newRow("a wide spread, short discs noted") << 118.0 << 4.0 << true;
    QTest::newRow("no size") << 0.0 << 0.0 << false;
    QTest::newRow("a least radius of 0") << 3.0 << 1.0 << true;
}

// Every pixel count up to the most the size filters pass over is passed over by them as the
// blobs' measurements give its radius (FastSqrt), and a count a little above it is not.
void TestInspectionLocation::sizeFiltersPassOverBlobsUpToTheMost()
{
    QFETCH(double, R);
    QFETCH(double, sR);
    QFETCH(bool, shortDiscs);
    const int64_t most = CFindHole::MostPixelsPassedOver(R, sR, shortDiscs);
    const double least = std::max(R - 3.0 * sR, 0.0) - (shortDiscs ? 0.1 * R : 0.0);
    const auto looked = [&](int64_t count) {
        if (!(R > 0.0))
            return count > 5000;
        return least < FastSqrt(double(count) / 3.141592653589793);
    };
    if (!(least > 0.0) && R > 0.0) {
        QCOMPARE(most, int64_t(-1));
        return;
    }
    QVERIFY(most > 0);
    for (int64_t count = 0; count <= most; ++count)
        QVERIFY2(!looked(count), qPrintable(QString::number(count)));
    QVERIFY(looked(most + most / 200 + 2));
}

void TestInspectionLocation::simplexHoleOnEndFace_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("640x480") << 0;
    QTest::newRow("333x251") << 1;
    QTest::newRow("640x480, no size prior") << 2;
}

void TestInspectionLocation::simplexHoleOnEndFace()
{
    QFETCH(int, which);
    EndFace f = which == 1 ? oddFace() : EndFace();
    const double R = which == 2 ? 0.0 : f.glassRadius;
    const double sR = std::max(0.05 * R, 1.0);
    EndFaceImagePtr face = DrawEndFace(f);
    CSimplexFindHole hole(face, R, sR, nullptr);
    QVERIFY(hole.m_found);
    QVERIFY2(std::fabs(hole.m_x - f.cx) < 1.5 && std::fabs(hole.m_y - f.cy) < 1.5,
             qPrintable(QString("%1 %2 %3").arg(hole.m_x).arg(hole.m_y).arg(hole.m_r)));
    QVERIFY2(std::fabs(hole.m_r - f.holeRadius) < 2.0, qPrintable(QString::number(hole.m_r)));
    CSimplexFindHole again(face, R, sR, nullptr);
    QCOMPARE(again.m_x, hole.m_x);
    QCOMPARE(again.m_y, hole.m_y);
    QCOMPARE(again.m_r, hole.m_r);
}

void TestInspectionLocation::edgeVotingFindsHoleRepeatably()
{
    EndFace f;
    EndFaceImagePtr face = DrawEndFace(f);
    CFindHole finder(nullptr);
    double x = 0, y = 0, r = 0;
    QCOMPARE(finder.FindHole(face, 1, f.holeRadius, 3.0, &x, &y, &r, nullptr, false), S_OK);
    QVERIFY2(std::fabs(x - f.cx) < 1.5 && std::fabs(y - f.cy) < 1.5 && std::fabs(r - f.holeRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(x).arg(y).arg(r)));
    double x2 = 0, y2 = 0, r2 = 0;
    QCOMPARE(finder.FindHole(face, 1, f.holeRadius, 3.0, &x2, &y2, &r2, nullptr, false), S_OK);
    QCOMPARE(x2, x);
    QCOMPARE(y2, y);
    QCOMPARE(r2, r);
}

// Edge searches one after the other on a finder that keeps the smoothed spline find the holes
// that fresh finders find, to the bit: the whole frame, then a disc within it (the frame's first
// edges read again), a disc past the frame's margin, the first disc again after it, a hole cut
// by the frame's border and its disc past the margin, another image, and its light smoothing.
void TestInspectionLocation::keptEdgeSplineGivesTheFreshSearchesHoles()
{
    EndFace f, c;
    c.cx = 61.5;
    c.cy = 120.5;
    EndFaceImagePtr face = DrawEndFace(f), other = DrawEndFace(oddFace()), cut = DrawEndFace(c);
    BitmapProcessPtr inside = NewBitmap(f.width, f.height), past = NewBitmap(f.width, f.height);
    QCOMPARE(inside->DrawDisk(f.cx + 2.0, f.cy - 1.0, f.holeRadius * 1.4142135623730951, DrawSet), S_OK);
    QCOMPARE(past->DrawDisk(c.cx, c.cy, c.holeRadius * 1.4142135623730951, DrawSet), S_OK);
    RegionPtr insideRegion(inside), pastRegion(past);
    struct Search
    {
        const char *what;
        IUnknown *image;
        IRegionOfInterest *region;
        double R;
        bool light;
    } searches[] = {
        {"frame", face, nullptr, f.holeRadius, false},
        {"disc within", face, insideRegion, f.holeRadius, false},
        {"past the margin", face, pastRegion, f.holeRadius, false},
        {"disc again", face, insideRegion, f.holeRadius - 1.0, false},
        {"a hole cut by the border", cut, nullptr, c.holeRadius, false},
        {"its disc past the margin", cut, pastRegion, c.holeRadius, false},
        {"another image", other, nullptr, oddFace().holeRadius, false},
        {"light smoothing", other, nullptr, oddFace().holeRadius, true},
    };
    CFindHole kept(nullptr);
    kept.KeepEdgeSpline(true);
    int found = 0;
    for (const Search &s : searches) {
        CFindHole fresh(nullptr);
        double x = 0, y = 0, r = 0, x2 = 0, y2 = 0, r2 = 0;
        const int32_t expected = fresh.FindHole(s.image, 1, s.R, 3.0, &x, &y, &r, s.region, s.light);
        QCOMPARE(kept.FindHole(s.image, 1, s.R, 3.0, &x2, &y2, &r2, s.region, s.light), expected);
        QVERIFY2(std::memcmp(&x, &x2, sizeof x) == 0 && std::memcmp(&y, &y2, sizeof y) == 0 &&
                     std::memcmp(&r, &r2, sizeof r) == 0,
                 qPrintable(QString("%1: %2 %3 %4 against %5 %6 %7").arg(s.what).arg(x2).arg(y2).arg(r2).arg(x).arg(y).arg(r)));
        found += expected == S_OK;
    }
    QVERIFY(found >= 4);
    kept.KeepEdgeSpline(false);
}

void TestInspectionLocation::refineAndVerifyOnEndFace()
{
    EndFace f;
    EndFaceImagePtr face = DrawEndFace(f);
    CRefineLocation refine(VpaPtr(face), f.cx + 3, f.cy - 2, f.holeRadius - 3, nullptr);
    QVERIFY2(std::fabs(refine.m_x - f.cx) < 1.0 && std::fabs(refine.m_y - f.cy) < 1.0 &&
                 std::fabs(refine.m_r - f.holeRadius) < 1.5,
             qPrintable(QString("%1 %2 %3").arg(refine.m_x).arg(refine.m_y).arg(refine.m_r)));
    CVerifyLocation verify(VpaPtr(face), f.cx - 2, f.cy + 2, f.holeRadius, 3.0, nullptr);
    QVERIFY(std::fabs(verify.m_x - f.cx) < 1.0 && std::fabs(verify.m_y - f.cy) < 1.0);
    QVERIFY(verify.m_residual < 0.02);
    double separation = 0.0;
    QCOMPARE(refine.GetSeparation(&separation), S_OK);
    QVERIFY(separation > 0.0);
}

void TestInspectionLocation::ribbonAndJewelHoles()
{
    EndFace f;
    // A ribbon's hole is the glass itself, ringed by epoxy a few pixels wide.
    f.holeRadius = 69.0;
    EndFaceImagePtr face = DrawEndFace(f);
    CRibbonFindHole ribbon(face, f.glassRadius, 3.1, nullptr);
    QVERIFY(ribbon.m_found);
    QVERIFY2(std::fabs(ribbon.m_x - f.cx) < 1.5 && std::fabs(ribbon.m_y - f.cy) < 1.5 &&
                 std::fabs(ribbon.m_r - f.glassRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(ribbon.m_x).arg(ribbon.m_y).arg(ribbon.m_r)));
    CJewelFindHole jewel(face, f.holeRadius, 3.0, nullptr);
    QVERIFY(jewel.m_found);
    QVERIFY(std::fabs(jewel.m_x - f.cx) < 1.5 && std::fabs(jewel.m_y - f.cy) < 1.5);
    // The embedded variant votes with the sample points themselves, both polarities in turn.
    CEmbeddedFindHole embedded(face, f.holeRadius, 3.0, nullptr);
    QVERIFY(embedded.m_found);
    QVERIFY2(std::fabs(embedded.m_x - f.cx) < 1.5 && std::fabs(embedded.m_y - f.cy) < 1.5 &&
                 std::fabs(embedded.m_r - f.holeRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(embedded.m_x).arg(embedded.m_y).arg(embedded.m_r)));
    CEmbeddedFindHole again(face, f.holeRadius, 3.0, nullptr);
    QCOMPARE(again.m_x, embedded.m_x);
    QCOMPARE(again.m_r, embedded.m_r);
    double x = 1, y = 1, r = 1;
    QCOMPARE(ribbon.FindHoleExp(face, f.glassRadius, 3.1, &x, &y, &r), S_FALSE);
    QCOMPARE(x + y + r, 0.0);
}

void TestInspectionLocation::ribbonFallsBackOnOpenedImage_data()
{
    QTest::addColumn<double>("holeRadius");
    QTest::addColumn<int>("hole");
    QTest::addColumn<int>("ferrule");
    // Faces on which the detail maps of the halved image find nothing, so the edge voting on the
    // area-opened image has to find the glass.
    QTest::newRow("narrow epoxy ring") << 64.5 << 40 << 200;
    QTest::newRow("no ring") << 62.5 << 40 << 200;
    QTest::newRow("bright ring") << 69.0 << 120 << 200;
    QTest::newRow("bright ring, dark ferrule") << 69.0 << 200 << 40;
}

void TestInspectionLocation::ribbonFallsBackOnOpenedImage()
{
    QFETCH(double, holeRadius);
    QFETCH(int, hole);
    QFETCH(int, ferrule);
    EndFace f;
    f.holeRadius = holeRadius;
    f.hole = hole;
    f.ferrule = ferrule;
    EndFaceImagePtr face = DrawEndFace(f);
    CRibbonFindHole ribbon(face, f.glassRadius, 3.1, nullptr);
    QVERIFY(ribbon.m_found);
    QVERIFY2(std::fabs(ribbon.m_x - f.cx) < 1.5 && std::fabs(ribbon.m_y - f.cy) < 1.5 &&
                 std::fabs(ribbon.m_r - f.glassRadius) < 7.0,
             qPrintable(QString("%1 %2 %3").arg(ribbon.m_x).arg(ribbon.m_y).arg(ribbon.m_r)));
}

void TestInspectionLocation::simplexGlassOnEndFace_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("found");
    QTest::newRow("640x480") << 0 << 62.5 << true;
    QTest::newRow("333x251") << 1 << 40.5 << true;
    QTest::newRow("no expectation") << 0 << 0.0 << true;
    QTest::newRow("expectation 20% off") << 0 << 75.0 << false;
}

void TestInspectionLocation::simplexGlassOnEndFace()
{
    QFETCH(int, which);
    QFETCH(double, expected);
    QFETCH(bool, found);
    EndFace f = which == 1 ? oddFace() : EndFace();
    EndFaceImagePtr face = DrawEndFace(f);
    CSimplexFindGlass glass(face, f.cx + 0.5, f.cy - 0.5, f.holeRadius, expected, nullptr);
    QCOMPARE(glass.m_found, found);
    QVERIFY2(std::fabs(glass.m_x - f.cx) < 1.5 && std::fabs(glass.m_y - f.cy) < 1.5 &&
                 std::fabs(glass.m_r - f.glassRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(glass.m_x).arg(glass.m_y).arg(glass.m_r)));
}

void TestInspectionLocation::jewelGlassIsBrightDisc()
{
    EndFace f;
    f.hole = 40;
    f.glass = 180;
    f.core = 170;
    f.ferrule = 60;
    f.holeRadius = 80;
    EndFaceImagePtr face = DrawEndFace(f);
    CJewelFindGlass glass(face, f.cx, f.cy, f.holeRadius, f.glassRadius, 3.0, nullptr);
    QVERIFY(glass.m_found);
    QVERIFY2(std::fabs(glass.m_x - f.cx) < 1.5 && std::fabs(glass.m_y - f.cy) < 1.5 &&
                 std::fabs(glass.m_r - f.glassRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(glass.m_x).arg(glass.m_y).arg(glass.m_r)));
}

void TestInspectionLocation::nothingOnBlankFace()
{
    EndFace f;
    f.hole = f.glass = f.core = f.ferrule;
    EndFaceImagePtr face = DrawEndFace(f);
    CSimplexFindHole hole(face, 62.5, 3.1, nullptr);
    QVERIFY(!hole.m_found);
    CJewelFindHole jewel(face, 62.5, 3.1, nullptr);
    QVERIFY(!jewel.m_found);
}

void TestInspectionLocation::ballLensNominalDimensions()
{
    double r = -1, d = -1;
    QCOMPARE(CFindBallLens::GetNominalDimensions(375, "USB2", "PELK", "High", "Lens Element", "", &r, &d), S_OK);
    QVERIFY(std::fabs(r - 268.0) < 1e-9 && std::fabs(d - 26.8) < 1e-9);
    QCOMPARE(CFindBallLens::GetNominalDimensions(750, "", "PELK", "Low", "Flat Lens", "", &r, nullptr), S_OK);
    QVERIFY(std::fabs(r - 328.0) < 1e-9);
    QCOMPARE(CFindBallLens::GetNominalDimensions(375, "", "Kestro", "High", "Ball Lens", "", &r, &d), S_FALSE);
    QCOMPARE(r + d, 0.0);
    QCOMPARE(CFindBallLens::GetNominalRadiusStandardDeviation(10, &d), S_OK);
    QCOMPARE(d, 1.0);
    CFindBallLens::GetNominalRadiusStandardDeviation(40, &d);
    QCOMPARE(d, 2.0);
}

void TestInspectionLocation::ballLensFoundAndDirt()
{
    // A bright lens disc on a dark background with two dark specks on it.
    EndFace f;
    f.ferrule = 30;
    f.hole = 30;
    f.glass = 200;
    f.core = 200;
    f.glassRadius = 134.0;
    f.holeRadius = 134.0;
    EndFaceImagePtr lens = DrawEndFace(f);
    VpaPtr vpa(lens);
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            putPixel<unsigned char>(vpa, int(f.cx) + 40 + x, int(f.cy) + y, 60);
            putPixel<unsigned char>(vpa, int(f.cx) - 50 + x, int(f.cy) + 30 + y, 60);
        }
    CFindBallLens finder(lens, 134.0, 13.4, nullptr);
    QVERIFY(finder.m_found);
    QVERIFY2(std::fabs(finder.m_x - f.cx) < 1.5 && std::fabs(finder.m_y - f.cy) < 1.5 &&
                 std::fabs(finder.m_r - f.glassRadius) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(finder.m_x).arg(finder.m_y).arg(finder.m_r)));
    CFindDirt dirt(lens, finder.m_x, finder.m_y, finder.m_r, 40.0, 2000);
    QVERIFY(dirt.m_dirt);
    BlobPtr blobs(dirt.m_dirt);
    QCOMPARE(blobs->Create(), S_OK);
    int32_t n = 0;
    blobs->get_NumberOfBlobs(&n);
    QCOMPARE(n, 2);
    int32_t count = 0;
    BitmapProcessPtr(dirt.m_dirt)->get_Count(&count);
    QCOMPARE(count, 98);
    BitmapProcessPtr mask = NewBitmap(f.width, f.height);
    mask->DrawRectangle(0, 0, int(f.cx), f.height - 1, DrawSet);
    QCOMPARE(dirt.Zero(mask), S_OK);
    BitmapProcessPtr(dirt.m_dirt)->get_Count(&count);
    QCOMPARE(count, 49);
}

void TestInspectionLocation::ballLensNotFound()
{
    // The brightest grey value 24: never located.
    EndFace f;
    f.ferrule = f.hole = 10;
    f.glass = f.core = 24;
    f.noise = 0;
    EndFaceImagePtr dark = DrawEndFace(f);
    CFindBallLens finder(dark, 134.0, 13.4, nullptr);
    QVERIFY(!finder.m_found);
    QCOMPARE(finder.m_r, 0.0);
    double x = 1, y = 1, r = 1;
    QCOMPARE(finder.FindBallLens(dark, 134.0, 13.4, &x, &y, &r), E_FAIL);
    QCOMPARE(x + y + r, 0.0);
}

QTEST_APPLESS_MAIN(TestInspectionLocation)
#include "tst_fiberlocation.moc"
