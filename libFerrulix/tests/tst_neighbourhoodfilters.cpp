// Neighbourhood and median filters: results against scipy.ndimage (mode='mirror') and against
// the worked values of single pixels, the common checks and their messages, band and region
// handling, the two median engines.
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "filters/median.h"
#include "filters/neighbourhood.h"
#include "filters/reference.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace filters;
using filtertest::Difference;
using filtertest::Fixture;
using filtertest::FromRows;
using filtertest::Row;

namespace {

template <class T>
int32_t RunOp(const QString &op, ImageView &dst, const ImageView &src, int32_t band = 0)
{
    if (op == "gaussian3x3")
        return Gaussian3x3<T>(dst, src, band);
    if (op == "gaussian5x5")
        return Gaussian5x5<T>(dst, src, band);
    if (op == "laplacian")
        return Laplacian<T>(dst, src, band);
    if (op == "sharpenlow")
        return SharpenLow<T>(dst, src, band);
    if (op == "sharpenmedium")
        return SharpenMedium<T>(dst, src, band);
    if (op == "sobel")
        return Sobel<T>(dst, src, band);
    if (op == "median3x3")
        return Median3x3<T>(dst, src, band);
    if (op == "median5x5")
        return MedianRectangle<T>(dst, src, band, 5, 5);
    if (op == "median4x3")
        return MedianRectangle<T>(dst, src, band, 4, 3);
    if (op == "median5x5merge")
        return MergeSortMedianRectangle<T>(dst, src, band, 5, 5);
    if (op == "extremum1")
        return ExtremumSharpening<T>(1, dst, src, band);
    return -1;
}

template <class T, class S>
Buffer<T> Converted(const Buffer<S> &s)
{
    Buffer<T> b(s.Width(), s.Height());
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            b(x, y) = T(s(x, y));
    return b;
}

// Filters the 8-bit fixture source as T with luminance range low..high and compares with the
// 8-bit scipy result.
template <class T>
QString AgainstU8Fixture(const QString &op, const QString &fixture, double low, double high)
{
    Buffer<T> src = Converted<T>(Fixture<uint8_t>("u8_source"));
    Buffer<T> dst(src.Width(), src.Height());
    ImageView s = src.View(), d = dst.View();
    d.low = low;
    d.high = high;
    if (RunOp<T>(op, d, s) != S_OK)
        return QStringLiteral("failed");
    return Difference(dst, Converted<T>(Fixture<uint8_t>(fixture.toStdString())));
}

ImageView ViewWithRegion(Buffer<uint8_t> &b, const Region *region)
{
    ImageView v = b.View();
    v.region = region;
    return v;
}

} // namespace

class tst_NeighbourhoodFilters : public QObject
{
    Q_OBJECT

private slots:
    void matchesScipy_data();
    void matchesScipy();
    void impulseResponses_data();
    void impulseResponses();
    void sobelStepAndBorders();
    void extremumSharpening();
    void median3x3Network();
    void frameChecks_data();
    void frameChecks();
    void bandMapping();
    void regionOfInterest();
    void inPlaceReadsWrittenPixels();
    void medianRectangleCases();
    void medianRectangleRefusals();
    void medianEnginesAgree();
    void selectionMedianAgrees();
    void medianNaN();
    void sortVS();
};

// Every filter whose result scipy.ndimage computes the same way, on 8-bit and 16-bit fixtures,
// and the 8-bit fixture filtered as the wider pixel types where their arithmetic is exact.
void tst_NeighbourhoodFilters::matchesScipy_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("fixture");
    for (const char *op : {"gaussian3x3", "gaussian5x5", "laplacian", "sharpenlow", "sharpenmedium", "median3x3",
                           "median5x5", "median4x3"})
        QTest::newRow(op) << QString(op) << QString(op);
    QTest::newRow("median5x5 sorted-window engine") << "median5x5merge"
                                                     << "median5x5";
}

void tst_NeighbourhoodFilters::matchesScipy()
{
    QFETCH(QString, op);
    QFETCH(QString, fixture);
    {
        Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
        Buffer<uint8_t> dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        QCOMPARE(RunOp<uint8_t>(op, d, s), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint8_t>(("u8_" + fixture).toStdString())), QString());
    }
    {
        Buffer<uint16_t> src = Fixture<uint16_t>("u16_source");
        Buffer<uint16_t> dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        QCOMPARE(RunOp<uint16_t>(op, d, s), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint16_t>(("u16_" + fixture).toStdString())), QString());
    }
    // 32-bit: single-precision sums of these values are exact and its W1 conversion truncates
    // (its 5x5 sum is converted from double, which rounds)
    if (op != "gaussian5x5")
        QCOMPARE(AgainstU8Fixture<uint32_t>(op, "u8_" + fixture, 0, 255), QString());
    if (op.startsWith("median"))
        QCOMPARE(AgainstU8Fixture<float>(op, "u8_" + fixture, -1024, 1024), QString());
}

// A single bright pixel on black (8-bit, range 0..255): the values at the pixel, at its four
// direct neighbours and at its diagonal neighbours.
void tst_NeighbourhoodFilters::impulseResponses_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("direct");
    QTest::addColumn<double>("diagonal");
    //                               op               pixel centre direct diagonal
    QTest::newRow("gaussian3x3") << "gaussian3x3" << 160.0 << 40.0 << 20.0 << 10.0;
    QTest::newRow("laplacian") << "laplacian" << 60.0 << 0.0 << 40.0 << 10.0;
    QTest::newRow("sharpenlow") << "sharpenlow" << 100.0 << 255.0 << 0.0 << 0.0;
    QTest::newRow("sharpenmedium") << "sharpenmedium" << 100.0 << 255.0 << 0.0 << 0.0;
}

void tst_NeighbourhoodFilters::impulseResponses()
{
    QFETCH(QString, op);
    QFETCH(double, value);
    QFETCH(double, centre);
    QFETCH(double, direct);
    QFETCH(double, diagonal);
    Buffer<uint8_t> src(7, 7, 1, 0), dst(7, 7, 1, 99);
    src(3, 3) = uint8_t(value);
    ImageView s = src.View(), d = dst.View();
    QCOMPARE(RunOp<uint8_t>(op, d, s), S_OK);
    QCOMPARE(double(dst(3, 3)), centre);
    QCOMPARE(double(dst(3, 2)), direct);
    QCOMPARE(double(dst(2, 3)), direct);
    QCOMPARE(double(dst(2, 2)), diagonal);
    QCOMPARE(double(dst(4, 4)), diagonal);
    QCOMPARE(double(dst(0, 0)), 0.0);

    // float: no rounding, the range admits negative values
    Buffer<float> fs(7, 7, 1, 0.0f), fd(7, 7, 1, 0.0f);
    fs(3, 3) = 12.0f;
    ImageView fsv = fs.View(), fdv = fd.View();
    QCOMPARE(Laplacian<float>(fdv, fsv, 0), S_OK);
    QCOMPARE(fd(3, 3), -40.0f);
    QCOMPARE(fd(2, 2), 2.0f);
    QCOMPARE(fd(3, 2), 8.0f);
}

void tst_NeighbourhoodFilters::sobelStepAndBorders()
{
    // vertical step 0 -> 100: gx = 400 on both step columns, beyond every table root
    Buffer<uint8_t> src = FromRows<uint8_t>({{0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}});
    Buffer<uint8_t> dst(4, 3);
    ImageView s = src.View(), d = dst.View();
    QCOMPARE(Sobel<uint8_t>(d, s, 0), S_OK);
    QCOMPARE(Row(dst, 1), (std::vector<double>{0, 255, 255, 0}));
    // a step 0 -> 40 gives gx = 160: the table root of 25600
    src = FromRows<uint8_t>({{0, 0, 40, 40}, {0, 0, 40, 40}, {0, 0, 40, 40}});
    s = src.View();
    QCOMPARE(Sobel<uint8_t>(d, s, 0), S_OK);
    QCOMPARE(Row(dst, 0), (std::vector<double>{0, 160, 160, 0}));

    // the first and last column and row mirror to equal neighbours: no gradient across them
    Buffer<uint16_t> ramp(5, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            ramp(x, y) = uint16_t(1000 * x);
    Buffer<uint16_t> out(5, 4);
    ImageView rs = ramp.View(), ro = out.View();
    QCOMPARE(Sobel<uint16_t>(ro, rs, 0), S_OK);
    QCOMPARE(out(0, 2), uint16_t(0));
    QCOMPARE(out(4, 2), uint16_t(0));
    QVERIFY(out(2, 2) > 0);

    // float: a non-finite value anywhere in the window makes the magnitude non-finite
    Buffer<float> fs(5, 5, 1, 1.0f), fd(5, 5);
    fs(2, 1) = std::numeric_limits<float>::infinity();
    ImageView fsv = fs.View(), fdv = fd.View();
    fdv.low = -std::numeric_limits<float>::max();
    fdv.high = std::numeric_limits<float>::infinity();
    QCOMPARE(Sobel<float>(fdv, fsv, 0), S_OK);
    QVERIFY(!std::isfinite(fd(2, 2)));
}

void tst_NeighbourhoodFilters::extremumSharpening()
{
    // ramp 10, 20, 30: the centre lies half way and goes to the maximum
    Buffer<uint8_t> src = FromRows<uint8_t>({{10, 20, 30}, {10, 20, 30}, {10, 20, 30}});
    Buffer<uint8_t> dst(3, 3);
    ImageView s = src.View(), d = dst.View();
    QCOMPARE(ExtremumSharpening<uint8_t>(1, d, s, 0), S_OK);
    QCOMPARE(dst(1, 1), uint8_t(30));
    QCOMPARE(ExtremumSharpening<uint8_t>(0, d, s, 0), S_OK);
    QCOMPARE(Row(dst, 1), (std::vector<double>{10, 20, 30}));
    // a radius beyond the 200 mirrored entries is refused before anything is written
    dst(0, 0) = 77;
    StdoutCapture out;
    QCOMPARE(ExtremumSharpening<uint8_t>(201, d, s, 0), E_FAIL);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::ExtremumSharpening: filter kernel size is too large.\n"));
    QCOMPARE(dst(0, 0), uint8_t(77));
}

void tst_NeighbourhoodFilters::median3x3Network()
{
    QCOMPARE(Median9<int>(9, 1, 8, 2, 7, 3, 6, 4, 5), 5);
    // every permutation class: compare with a sort on random windows of every pixel type
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        int v[9];
        for (int &x : v)
            x = int(rng() % 6);
        int sorted[9];
        std::copy(v, v + 9, sorted);
        std::sort(sorted, sorted + 9);
        QCOMPARE(Median9<int>(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]), sorted[4]);
    }
}

// The common checks: their order, their messages, and an image left unchanged.
void tst_NeighbourhoodFilters::frameChecks_data()
{
    QTest::addColumn<int>("srcBands");
    QTest::addColumn<int>("srcBand");
    QTest::addColumn<int>("srcWidth");
    QTest::addColumn<bool>("floatSource");
    QTest::addColumn<bool>("regionOutside");
    QTest::addColumn<QString>("message");
    QTest::newRow("data type") << 1 << 0 << 6 << true << false << "data type mismatch.";
    QTest::newRow("bands") << 3 << -1 << 6 << false << false << "mismatch in the number of bands to process.";
    QTest::newRow("source band beyond the source") << 1 << 1 << 6 << false << false << "source band is out of range.";
    QTest::newRow("sizes differ") << 1 << 0 << 5 << false << false << "source and destination sizes differ.";
    QTest::newRow("region outside") << 1 << 0 << 6 << false << true << "region of interest lies outside the image.";
}

void tst_NeighbourhoodFilters::frameChecks()
{
    QFETCH(int, srcBands);
    QFETCH(int, srcBand);
    QFETCH(int, srcWidth);
    QFETCH(bool, floatSource);
    QFETCH(bool, regionOutside);
    QFETCH(QString, message);
    Buffer<uint8_t> src8(srcWidth, 4, srcBands, 9);
    Buffer<float> srcf(srcWidth, 4, srcBands, 9);
    Buffer<uint8_t> dst(6, 4, 1, 42);
    Region region;
    region.top = 1;
    region.rows = {{Run{2, 6}}};
    ImageView s = floatSource ? srcf.View() : src8.View();
    ImageView d = ViewWithRegion(dst, regionOutside ? &region : nullptr);
    uint8_t dirty = 0;
    d.displayDirty = &dirty;
    for (const char *op : {"Gaussian3x3", "Median3x3"}) {
        StdoutCapture out;
        const int32_t status = QString(op) == "Gaussian3x3" ? Gaussian3x3<uint8_t>(d, s, srcBand)
                                                            : Median3x3<uint8_t>(d, s, srcBand);
        QCOMPARE(status, E_FAIL);
        QCOMPARE(QString::fromStdString(out.text()), QString("Error: IImageProcess::%1: %2\n").arg(op, message));
        QCOMPARE(dst.Pixels(), std::vector<uint8_t>(24, 42));
        QCOMPARE(int(dirty), 0);
    }
}

void tst_NeighbourhoodFilters::bandMapping()
{
    // source band 2 into destination band 0
    Buffer<uint8_t> src(4, 3, 3), dst(4, 3, 1, 0);
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                src(x, y, b) = uint8_t(10 * (b + 1));
    ImageView s = src.View(), d = dst.View();
    QCOMPARE(Gaussian3x3<uint8_t>(d, s, 2), S_OK);
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(12, 30));
    // -1 and -1: band to band
    Buffer<uint8_t> all(4, 3, 3, 0);
    ImageView a = all.View();
    QCOMPARE(Median3x3<uint8_t>(a, s, -1), S_OK);
    QCOMPARE(all(1, 1, 0), uint8_t(10));
    QCOMPARE(all(1, 1, 1), uint8_t(20));
    QCOMPARE(all(3, 2, 2), uint8_t(30));
    // band to process 1 of the destination from source band 0
    Buffer<uint8_t> two(4, 3, 2, 0);
    ImageView t = two.View();
    t.bandToProcess = 1;
    QCOMPARE(SharpenMedium<uint8_t>(t, s, 0), S_OK);
    QCOMPARE(two(2, 2, 1), uint8_t(10));
    QCOMPARE(two(2, 2, 0), uint8_t(0));
}

void tst_NeighbourhoodFilters::regionOfInterest()
{
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    Buffer<uint8_t> whole(src.Width(), src.Height()), part(src.Width(), src.Height(), 1, 7);
    std::vector<uint8_t> mask(size_t(src.Width() * src.Height()), 0);
    for (int32_t y = 2; y < 12; ++y)
        if (y != 6) // a row of the bounding box without runs
            for (int32_t x = 0; x < src.Width(); ++x)
                mask[size_t(y * src.Width() + x)] = (x > 3 && x < 9) || x > 15;
    Region region = Region::FromMask(mask, src.Width(), src.Height());
    ImageView s = src.View(), w = whole.View(), p = ViewWithRegion(part, &region);
    uint8_t dirty = 0;
    p.displayDirty = &dirty;
    QCOMPARE(Gaussian5x5<uint8_t>(w, s, 0), S_OK);
    QCOMPARE(Gaussian5x5<uint8_t>(p, s, 0), S_OK);
    QCOMPARE(int(dirty), 1);
    for (int32_t y = 0; y < src.Height(); ++y)
        for (int32_t x = 0; x < src.Width(); ++x)
            QCOMPARE(part(x, y), mask[size_t(y * src.Width() + x)] ? whole(x, y) : uint8_t(7));
}

// Filtering an image into itself makes no copy: the rows above and the pixels to the left
// already hold results.
void tst_NeighbourhoodFilters::inPlaceReadsWrittenPixels()
{
    Buffer<uint8_t> img = Fixture<uint8_t>("u8_source");
    Buffer<uint8_t> expected = img;
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) {
            int32_t sum = 0;
            static const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    sum += k[dy + 1][dx + 1] * reference::Mirrored(expected, x + dx, y + dy);
            expected(x, y) = uint8_t(sum / 16);
        }
    ImageView v = img.View();
    QCOMPARE(Gaussian3x3<uint8_t>(v, v, 0), S_OK);
    QCOMPARE(Difference(img, expected), QString());
}

void tst_NeighbourhoodFilters::medianRectangleCases()
{
    // width 2 over 10, 20, 30: columns x - 1 and x, column -1 reads column 1, upper middle
    Buffer<uint8_t> row = FromRows<uint8_t>({{10, 20, 30}});
    Buffer<uint8_t> out(3, 1);
    ImageView s = row.View(), d = out.View();
    uint8_t dirty = 0;
    d.displayDirty = &dirty;
    QCOMPARE(MedianRectangle<uint8_t>(d, s, 0, 2, 1), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{20, 20, 30}));
    QCOMPARE(int(dirty), 0);
    // 1 x 1 copies
    QCOMPARE(MedianRectangle<uint8_t>(d, s, 0, 1, 1), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{10, 20, 30}));
    // values outside the luminance range are not counted; a window of only such values gives high
    Buffer<uint8_t> img = FromRows<uint8_t>({{5, 5, 5, 250}, {5, 5, 5, 100}});
    Buffer<uint8_t> res(4, 2);
    ImageView is = img.View(), id = res.View();
    id.low = 10;
    id.high = 200;
    QCOMPARE(MedianRectangle<uint8_t>(id, is, 0, 3, 1), S_OK);
    QCOMPARE(Row(res, 0), (std::vector<double>{200, 200, 200, 200}));
    QCOMPARE(Row(res, 1), (std::vector<double>{200, 200, 100, 100}));
    QCOMPARE(Difference(res, reference::MedianRectangle<uint8_t>(img, 3, 1, 10, 200)), QString());
    // a region of interest does not restrict it
    Region region;
    region.top = 0;
    region.rows = {{Run{0, 0}}};
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source"), full(src.Width(), src.Height());
    ImageView fs = src.View(), fd = ViewWithRegion(full, &region);
    QCOMPARE(MedianRectangle<uint8_t>(fd, fs, 0, 7, 2), S_OK);
    QCOMPARE(Difference(full, reference::MedianRectangle<uint8_t>(src, 7, 2, 0, 255)), QString());
}

void tst_NeighbourhoodFilters::medianRectangleRefusals()
{
    Buffer<uint8_t> src(5, 5, 2, 1), dst(5, 5, 2, 3);
    ImageView s = src.View(), d = dst.View();
    struct Case {
        int32_t w, h, band;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, 0, "median rectangle has no width"},
        {3, 0, 0, "median rectangle has no height"},
        {402, 3, 0, "median rectangle is too large."},
        {3, 401, 0, "median rectangle is too large."},
        {3, 3, -1, "only monochrome processing is supported."},
    };
    for (const Case &c : cases) {
        d.bandToProcess = c.band;
        StdoutCapture out;
        QCOMPARE(MedianRectangle<uint8_t>(d, s, c.band, c.w, c.h), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::MedianRectangle: ") + c.text + "\n");
    }
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(50, 3));
    // a reversed luminance range would give the histogram a negative size
    d.bandToProcess = 0;
    d.low = 200;
    d.high = 100;
    StdoutCapture out;
    QCOMPARE(MedianRectangle<uint8_t>(d, s, 0, 3, 3), E_FAIL);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::MedianRectangle: luminance range is reversed.\n"));
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(50, 3));
}

// The 32-bit image takes the histogram engine while its range spans fewer than 65536 values,
// the sorted window beyond; both give the medians of the definition.
void tst_NeighbourhoodFilters::medianEnginesAgree()
{
    std::mt19937 rng(11);
    Buffer<uint32_t> src(19, 13);
    for (uint32_t &v : src.Pixels())
        v = rng() % 60000;
    QVERIFY(UsesHistogramMedian(LumRange<uint32_t>(0, 65535)));
    QVERIFY(!UsesHistogramMedian(LumRange<uint32_t>(0, 65536)));
    const Buffer<uint32_t> expected = reference::MedianRectangle<uint32_t>(src, 6, 5, 0, 65535);
    for (double high : {65535.0, 65536.0}) {
        Buffer<uint32_t> dst(19, 13);
        ImageView s = src.View(), d = dst.View();
        d.high = high;
        QCOMPARE(MedianRectangle<uint32_t>(d, s, 0, 6, 5), S_OK);
        QCOMPARE(Difference(dst, expected), QString());
    }
}

// With no value left out (the full range) odd windows take a row-wise selection; it gives the
// histogram engine's medians, also next to the borders and on images smaller than the window.
void tst_NeighbourhoodFilters::selectionMedianAgrees()
{
    std::mt19937 rng(13);
    const int32_t sizes[][2] = {{3, 1}, {1, 3}, {3, 3}, {5, 5}, {7, 7}, {3, 7}, {5, 1}, {7, 5}};
    for (const auto &size : sizes)
        for (const auto &dims : {std::pair<int32_t, int32_t>{23, 17}, std::pair<int32_t, int32_t>{4, 3}}) {
            Buffer<uint8_t> src(dims.first, dims.second);
            for (uint8_t &v : src.Pixels())
                v = uint8_t(rng() % 7 * 40);
            Buffer<uint8_t> fast(dims.first, dims.second), slow(dims.first, dims.second);
            ImageView s = src.View(), f = fast.View(), h = slow.View();
            QVERIFY(ForgetfulMedian<uint8_t>::Applies(LumRange<uint8_t>(), size[0], size[1]));
            QCOMPARE(MedianRectangle<uint8_t>(f, s, 0, size[0], size[1]), S_OK);
            QCOMPARE(HistogramMedianRectangle<uint8_t>(h, s, 0, size[0], size[1]), S_OK);
            QCOMPARE(Difference(fast, slow), QString());
            Buffer<uint16_t> src16(dims.first, dims.second);
            for (uint16_t &v : src16.Pixels())
                v = uint16_t(rng() % 65536);
            Buffer<uint16_t> fast16(dims.first, dims.second);
            ImageView s16 = src16.View(), f16 = fast16.View();
            QCOMPARE(MedianRectangle<uint16_t>(f16, s16, 0, size[0], size[1]), S_OK);
            QCOMPARE(Difference(fast16, reference::MedianRectangle<uint16_t>(src16, size[0], size[1], 0, 65535)),
                     QString());
        }
    // a narrower range leaves values out: the histogram engine then
    QVERIFY(!ForgetfulMedian<uint8_t>::Applies(LumRange<uint8_t>(0, 200), 5, 5));
    QVERIFY(!ForgetfulMedian<uint8_t>::Applies(LumRange<uint8_t>(), 4, 5));
}

// NaN pixels stay out of the sorted window: they are never matched when they leave it.
void tst_NeighbourhoodFilters::medianNaN()
{
    Buffer<float> src(9, 7, 1, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    src(4, 3) = nan;
    src(0, 0) = nan;
    for (int32_t x = 0; x < 9; ++x)
        src(x, 5) = src(x, 6) = 5.0f;
    Buffer<float> dst(9, 7);
    ImageView s = src.View(), d = dst.View();
    QCOMPARE(MedianRectangle<float>(d, s, 0, 3, 3), S_OK);
    // a window of eight ones and a NaN: the upper middle of the eight ones
    QCOMPARE(dst(4, 3), 1.0f);
    QCOMPARE(dst(1, 1), 1.0f);
    // the window keeps sliding correctly past the NaN: rows 5 and 6 are fives
    QCOMPARE(dst(4, 6), 5.0f);
    QCOMPARE(dst(7, 5), 5.0f);
    QCOMPARE(dst(4, 4), 1.0f);
    // a window of NaNs only has no median
    Buffer<float> allNaN(3, 3, 1, nan), out(3, 3);
    ImageView as = allNaN.View(), ad = out.View();
    QCOMPARE(MedianRectangle<float>(ad, as, 0, 3, 3), S_OK);
    QVERIFY(std::isnan(out(1, 1)));
}

void tst_NeighbourhoodFilters::sortVS()
{
    std::vector<CPixel<uint8_t>> u8{{5, 7}, {2, 7}, {9, 200}};
    SortVS(u8);
    QCOMPARE(u8[0].index, 9);
    QCOMPARE(u8[1].index, 2);
    QCOMPARE(u8[2].index, 5);
    // the bucket sort orders like the comparison sort, locations given in either order
    std::mt19937 rng(3);
    for (bool ascending : {true, false}) {
        std::vector<CPixel<uint8_t>> list;
        for (int32_t i = 0; i < 3000; ++i)
            list.push_back(CPixel<uint8_t>{ascending ? i : int32_t(rng() % 100000), uint8_t(rng() % 40)});
        std::vector<CPixel<uint8_t>> expected = list;
        std::sort(expected.begin(), expected.end());
        SortVS(list);
        for (size_t i = 0; i < list.size(); ++i) {
            QCOMPARE(list[i].index, expected[i].index);
            QCOMPARE(list[i].value, expected[i].value);
        }
    }
    std::vector<CPixel<float>> f{{5, 7.0f}, {2, 7.0f}, {9, 200.0f}};
    SortVS(f);
    QCOMPARE(f[0].index, 9);
    QCOMPARE(f[1].index, 2);
}

QTEST_APPLESS_MAIN(tst_NeighbourhoodFilters)
#include "tst_neighbourhoodfilters.moc"
