// Local statistics: the running statistics and entropy engines, Wallis normalisation, roughness
// detection and the chamfer distance transform.
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "filters/median.h"
#include "filters/reference.h"
#include "filters/statistics.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace filters;
using filtertest::Difference;
using filtertest::Fixture;
using filtertest::FromRows;
using filtertest::Row;

namespace {

IBitmap *NewBitmap(const std::vector<std::vector<int>> &rows)
{
    CComObject<CBITMAP> *b = CBITMAP::New();
    b->AddRef();
    b->Create(int32_t(rows[0].size()), int32_t(rows.size()), 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x])
                b->DrawHorizontalLine(int32_t(y), int32_t(x), int32_t(x), DrawSet);
    return b;
}

std::vector<std::vector<int>> Bits(IBitmap *b)
{
    int32_t w = 0, h = 0;
    b->get_Width(&w);
    b->get_Height(&h);
    std::vector<std::vector<int>> rows(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w)));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b->get_Bit(x, y, &rows[size_t(y)][size_t(x)]);
    return rows;
}

} // namespace

class tst_LocalStatistics : public QObject
{
    Q_OBJECT

private slots:
    void entropyTables_data();
    void entropyTables();
    void entropyEngine();
    void statisticsEngine();
    void wallisValues();
    void wallisRefusals();
    void wallis16_matchesDefinition_data();
    void wallis16_matchesDefinition();
    void identifyRough();
    void identifyRoughRefusals();
    void distanceTransform_data();
    void distanceTransform();
    void distanceTransformRefusals();
};

void tst_LocalStatistics::entropyTables_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("increment");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("1") << 1 << 203 << 203;
    QTest::newRow("2") << 2 << 372 << 169;
    QTest::newRow("3") << 3 << 529 << 157;
    QTest::newRow("10") << 10 << 1469 << -1;
    QTest::newRow("100") << 100 << 9066 << -1;
    QTest::newRow("1000") << 1000 << 34427 << -1;
    QTest::newRow("1500") << 1500 << 36788 << -1;
    QTest::newRow("1513") << 1513 << 36788 << -1;
    QTest::newRow("2000") << 2000 << -1 << -7;
    QTest::newRow("4000") << 4000 << 2293 << -1;
    QTest::newRow("4095") << 4095 << 0 << -24;
}

void tst_LocalStatistics::entropyTables()
{
    QFETCH(int, counter);
    QFETCH(int, entry);
    QFETCH(int, increment);
    if (entry >= 0)
        QCOMPARE(int(EntropyTable()[counter]), entry);
    if (increment != -1)
        QCOMPARE(int(EntropyIncrementTable()[counter]), increment);
    int largest = 0, smallest = 0;
    for (int c = 0; c < kEntropyTableSize; ++c) {
        largest = std::max(largest, int(EntropyTable()[c]));
        smallest = std::min(smallest, int(EntropyIncrementTable()[c]));
        if (c > 1500)
            QVERIFY(EntropyIncrementTable()[c] <= 0);
    }
    QCOMPARE(largest, 36788);
    QCOMPARE(smallest, -25);
}

void tst_LocalStatistics::entropyEngine()
{
    // n equal values in 256 bins: (ln n - entry(n) / (100000 n)) / ln 256
    for (int n : {1, 9, 25}) {
        CHistogramEntropyFilter<uint8_t> e(0, 255);
        for (int i = 0; i < n; ++i)
            e.AddInitial(77);
        e.FinishInitial();
        double v = 0;
        e.get_Entropy(&v);
        QCOMPARE(v, (std::log(double(n)) - EntropyTable()[n] / (100000.0 * n)) / std::log(256.0));
    }
    // sliding keeps the table sum equal to a fresh fill of the same window
    std::mt19937 rng(4);
    std::vector<uint8_t> values;
    for (int i = 0; i < 400; ++i)
        values.push_back(uint8_t(rng() % 12));
    CHistogramEntropyFilter<uint8_t> sliding(0, 255);
    for (int i = 0; i < 25; ++i)
        sliding.AddInitial(values[size_t(i)]);
    sliding.FinishInitial();
    for (int i = 25; i < 400; ++i) {
        sliding.Remove(values[size_t(i - 25)]);
        sliding.Add(values[size_t(i)]);
        CHistogramEntropyFilter<uint8_t> fresh(0, 255);
        for (int k = i - 24; k <= i; ++k)
            fresh.AddInitial(values[size_t(k)]);
        fresh.FinishInitial();
        double a = 0, b = 0;
        sliding.get_Entropy(&a);
        fresh.get_Entropy(&b);
        QCOMPARE(a, b);
    }
}

void tst_LocalStatistics::statisticsEngine()
{
    // equal values: deviation is the fast root of 0, not 0
    CStatisticsFilter<uint8_t> flat(0, 255);
    for (int i = 0; i < 9; ++i)
        flat.AddInitial(40);
    double mean = 0, deviation = 0;
    flat.GetStatistics(&mean, &deviation);
    QCOMPARE(mean, 40.0);
    QVERIFY(deviation > 0 && deviation < 1e-19);
    // values clamp to the range
    CStatisticsFilter<uint8_t> clamped(10, 20);
    clamped.AddInitial(0);
    clamped.AddInitial(255);
    clamped.GetStatistics(&mean, &deviation);
    QCOMPARE(mean, 15.0);
    // 8-bit sums are wide: a window of 41,209 pixels of 255 (k = 101) keeps its variance
    CStatisticsFilter<uint8_t> wide(0, 255);
    for (int i = 0; i < 203 * 203; ++i)
        wide.AddInitial(255);
    wide.GetStatistics(&mean, &deviation);
    QCOMPARE(mean, 255.0);
    QVERIFY(deviation < 1e-3);
}

void tst_LocalStatistics::wallisValues()
{
    // k = 0, d = 1: every pixel becomes m
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source"), dst(src.Width(), src.Height());
    ImageView s = src.View(), d = dst.View();
    uint8_t dirty = 0;
    d.displayDirty = &dirty;
    QCOMPARE(Wallis<uint8_t>(d, s, 0, 0, 90.0, 30.0, 1.0), S_OK);
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(dst.Pixels().size(), 90));
    QCOMPARE(int(dirty), 0);
    // mean 100, deviation 5, d = 10: 110 becomes 128 + 50 * 10 / 10 = 178
    Buffer<uint8_t> w = FromRows<uint8_t>({{95, 95, 95}, {105, 110, 105}, {95, 105, 95}});
    // window of the centre: mean (95*5 + 105*3 + 110) / 9 = 100, its deviation below 10
    Buffer<uint8_t> wo(3, 3);
    ImageView ws = w.View(), wd = wo.View();
    QCOMPARE(Wallis<uint8_t>(wd, ws, 0, 1, 128.0, 50.0, 10.0), S_OK);
    QCOMPARE(int(wo(1, 1)), 178);
    // flat image: m everywhere, for every pixel type
    Buffer<float> flat(6, 5, 1, 3.5f), fo(6, 5);
    ImageView fs = flat.View(), fd = fo.View();
    QCOMPARE(Wallis<float>(fd, fs, 0, 2, -7.25, 20.0, 0.5), S_OK);
    QCOMPARE(fo(3, 2), -7.25f);
    // an 8-bit window beyond 33,025 pixels of 255 no longer overflows its sums: flat stays m
    Buffer<uint8_t> bright(40, 30, 1, 255), bo(40, 30);
    ImageView bs = bright.View(), bd = bo.View();
    QCOMPARE(Wallis<uint8_t>(bd, bs, 0, 120, 60.0, 10.0, 1.0), S_OK);
    QCOMPARE(bo.Pixels(), std::vector<uint8_t>(1200, 60));
}

namespace {

// Wallis from its definition, one window at a time: the mean and the variance
// (sum of squares / n - mean^2, never below 0) of the window's values clamped to the luminance
// range, summed in double (exact for 16-bit values); the deviation the library's single-precision
// root, at least d; the result m + s (p - mean) / deviation rounded half up into the range.
template <class T>
Buffer<T> WallisByDefinition(const Buffer<T> &src, int32_t k, double m, double s, double d, T low, T high)
{
    Buffer<T> out(src.Width(), src.Height());
    const double n = double(2 * k + 1) * double(2 * k + 1);
    for (int32_t y = 0; y < src.Height(); ++y)
        for (int32_t x = 0; x < src.Width(); ++x) {
            double sum = 0, squares = 0;
            for (int32_t dy = -k; dy <= k; ++dy)
                for (int32_t dx = -k; dx <= k; ++dx) {
                    const double v = double(std::min(std::max(reference::Mirrored(src, x + dx, y + dy), low), high));
                    sum += v;
                    squares += v * v;
                }
            const double mean = sum / n;
            const double variance = std::max(squares / n - mean * mean, 0.0);
            const double deviation = std::max(FastSqrt(variance), d);
            const double r = (s / deviation) * (double(src(x, y)) - mean) + m;
            out(x, y) = r < double(low) ? low : r > double(high) ? high : T(std::floor(r + 0.5));
        }
    return out;
}

} // namespace

void tst_LocalStatistics::wallis16_matchesDefinition_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("d");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    //                               k   d      low   high
    QTest::newRow("k 0")          << 0 << 1.0 << 0  << 65535;
    QTest::newRow("k 1")          << 1 << 1.0 << 0  << 65535;
    QTest::newRow("k 2")          << 2 << 1.0 << 0  << 65535;
    QTest::newRow("k 4, d 3000")  << 4 << 3000.0 << 0 << 65535;
    QTest::newRow("k 1, clamped") << 1 << 1.0 << 5000 << 60000;
}

void tst_LocalStatistics::wallis16_matchesDefinition()
{
    QFETCH(int, k);
    QFETCH(double, d);
    QFETCH(int, low);
    QFETCH(int, high);
    // Every 16-bit value, and neighbourhoods of both large and small deviation: a full-range
    // random image with a flat band of 65535 and a band of all values in order.
    Buffer<uint16_t> src = filtertest::Random<uint16_t>(641, 479, 65536, 7);
    for (int32_t y = 100; y < 140; ++y)
        for (int32_t x = 0; x < 641; ++x)
            src(x, y) = 65535;
    for (int32_t i = 0; i < 65536; ++i)
        src(i % 641, 200 + i / 641) = uint16_t(i);
    Buffer<uint16_t> dst(641, 479);
    ImageView s = src.View(), v = dst.View();
    v.low = low;
    v.high = high;
    const double m = 30000.5, sd = 8000.0;
    QCOMPARE(Wallis<uint16_t>(v, s, 0, k, m, sd, d), S_OK);
    const QString diff = Difference(dst, WallisByDefinition<uint16_t>(src, k, m, sd, d, uint16_t(low), uint16_t(high)));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    if (k == 0) {
        // every pixel inside the range becomes m, rounded half up
        for (int32_t y = 0; y < 479; ++y)
            for (int32_t x = 0; x < 641; ++x)
                if (src(x, y) >= low && src(x, y) <= high)
                    QCOMPARE(int(dst(x, y)), 30001);
    }
}

void tst_LocalStatistics::wallisRefusals()
{
    Buffer<uint8_t> src(5, 5, 1, 1), dst(5, 5, 1, 9);
    ImageView s = src.View(), d = dst.View();
    struct Case {
        int32_t k;
        double dev;
        const char *text;
    };
    const Case cases[] = {
        {-1, 0.0, "filter kernel size cannot be negative."},
        {2, 0.0, "minimum standard deviation must be positive."},
        {2, std::nan(""), "minimum standard deviation must be positive."},
        {200, 1.0, "filter kernel size is too large."},
    };
    for (const Case &c : cases) {
        StdoutCapture out;
        QCOMPARE(Wallis<uint8_t>(d, s, 0, c.k, 1.0, 1.0, c.dev), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::Wallis: ") + c.text + "\n");
    }
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(25, 9));
    QCOMPARE(Wallis<uint8_t>(d, s, 0, 199, 1.0, 1.0, 1.0), S_OK);
}

void tst_LocalStatistics::identifyRough()
{
    // a constant 8-bit image, r = 1: (ln 9 - 1345 / 900000) / ln 256 ~ 0.39597 everywhere
    Buffer<uint8_t> flat(7, 5, 1, 100);
    ImageView v = flat.View();
    IBitmap *bitmap = nullptr;
    QCOMPARE(IdentifyRough<uint8_t>(v, 1, 0.39, &bitmap), S_OK);
    QCOMPARE(Bits(bitmap), std::vector<std::vector<int>>(5, std::vector<int>(7, 0)));
    bitmap->Release();
    QCOMPARE(IdentifyRough<uint8_t>(v, 1, 0.40, &bitmap), S_OK);
    QCOMPARE(Bits(bitmap), std::vector<std::vector<int>>(5, std::vector<int>(7, 1)));
    bitmap->Release();
    // r = 0: one pixel per window, the measure slightly below 0
    QCOMPARE(IdentifyRough<uint8_t>(v, 0, 0.0, &bitmap), S_OK);
    QCOMPARE(Bits(bitmap), std::vector<std::vector<int>>(5, std::vector<int>(7, 1)));
    bitmap->Release();
    // the serpentine walk against a fresh histogram per pixel
    Buffer<uint16_t> src(9, 6);
    std::mt19937 rng(2);
    for (uint16_t &p : src.Pixels())
        p = uint16_t(rng() % 4);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 3; ++y)
            src(x, y) = 2;
    ImageView sv = src.View();
    sv.high = 15;
    QCOMPARE(IdentifyRough<uint16_t>(sv, 1, 0.3, &bitmap), S_OK);
    const auto bits = Bits(bitmap);
    bitmap->Release();
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            CHistogramEntropyFilter<uint16_t> e(0, 15);
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    e.AddInitial(reference::Mirrored(src, x + dx, y + dy));
            e.FinishInitial();
            double m = 0;
            e.get_Entropy(&m);
            QCOMPARE(bits[size_t(y)][size_t(x)], m <= 0.3 ? 1 : 0);
        }
    // 32-bit: works up to 65536 values in the range
    Buffer<uint32_t> u32(4, 4, 1, 9);
    ImageView uv = u32.View();
    uv.high = 65535;
    QCOMPARE(IdentifyRough<uint32_t>(uv, 1, 1.0, &bitmap), S_OK);
    bitmap->Release();
    uv.high = 65536;
    bitmap = reinterpret_cast<IBitmap *>(0x1);
    QCOMPARE(IdentifyRough<uint32_t>(uv, 1, 1.0, &bitmap), E_NOTIMPL);
    QCOMPARE(bitmap, reinterpret_cast<IBitmap *>(0x1));
    Buffer<float> f(3, 3);
    ImageView fv = f.View();
    QCOMPARE(IdentifyRough<float>(fv, 1, 1.0, &bitmap), E_NOTIMPL);
}

void tst_LocalStatistics::identifyRoughRefusals()
{
    Buffer<uint8_t> img(6, 6, 2, 1);
    ImageView v = img.View();
    v.bandToProcess = 0;
    struct Case {
        int32_t r;
        int32_t band;
        const char *text;
    };
    const Case cases[] = {
        {-1, 0, "filter kernel size cannot be negative."},
        {32, 0, "filter kernel size is too large."},
        {1, -1, "only monochrome processing is supported."},
    };
    for (const Case &c : cases) {
        v.bandToProcess = c.band;
        IBitmap *bitmap = reinterpret_cast<IBitmap *>(0x1);
        StdoutCapture out;
        QCOMPARE(IdentifyRough<uint8_t>(v, c.r, 1.0, &bitmap), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::IdentifyRough: ") + c.text + "\n");
        QVERIFY(!bitmap);
    }
    v.bandToProcess = 0;
    IBitmap *bitmap = nullptr;
    QCOMPARE(IdentifyRough<uint8_t>(v, 31, 1.0, &bitmap), S_OK);
    bitmap->Release();
}

void tst_LocalStatistics::distanceTransform_data()
{
    QTest::addColumn<std::vector<std::vector<int>>>("bits");
    QTest::addColumn<std::vector<std::vector<int>>>("expected");
    QTest::newRow("row") << std::vector<std::vector<int>>{{0, 1, 1, 1, 1}}
                         << std::vector<std::vector<int>>{{0, 5, 10, 15, 20}};
    std::vector<std::vector<int>> hole(5, std::vector<int>(5, 1));
    hole[2][2] = 0;
    QTest::newRow("centre clear") << hole
                                  << std::vector<std::vector<int>>{{14, 11, 10, 11, 14},
                                                                   {11, 7, 5, 7, 11},
                                                                   {10, 5, 0, 5, 10},
                                                                   {11, 7, 5, 7, 11},
                                                                   {14, 11, 10, 11, 14}};
    QTest::newRow("all set") << std::vector<std::vector<int>>(3, std::vector<int>(4, 1))
                             << std::vector<std::vector<int>>(3, std::vector<int>(4, 65535));
}

void tst_LocalStatistics::distanceTransform()
{
    typedef std::vector<std::vector<int>> Grid;
    QFETCH(Grid, bits);
    QFETCH(Grid, expected);
    IBitmap *b = NewBitmap(bits);
    Buffer<uint16_t> img(int32_t(bits[0].size()), int32_t(bits.size()), 1, 777);
    ImageView v = img.View();
    QCOMPARE(DistanceTransform<uint16_t>(v, b), S_OK);
    for (size_t y = 0; y < bits.size(); ++y)
        for (size_t x = 0; x < bits[0].size(); ++x)
            QCOMPARE(int(img(int32_t(x), int32_t(y))), expected[y][x]);
    b->Release();
}

void tst_LocalStatistics::distanceTransformRefusals()
{
    IBitmap *b = NewBitmap({{1, 1, 0}, {1, 1, 1}});
    Buffer<uint16_t> other(4, 2, 1, 9), two(3, 2, 2, 9);
    ImageView o = other.View(), t = two.View();
    {
        StdoutCapture out;
        QCOMPARE(DistanceTransform<uint16_t>(o, b), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::DistanceTransform: destination image size does not "
                                         "match source image size.\n"));
    }
    {
        StdoutCapture out;
        QCOMPARE(DistanceTransform<uint16_t>(t, b), E_FAIL);
        QCOMPARE(out.text(),
                 std::string("Error: IImageProcess::DistanceTransform: distance transform only processes one band.\n"));
    }
    t.bandToProcess = 1;
    QCOMPARE(DistanceTransform<uint16_t>(t, b), S_OK);
    QCOMPARE(int(two(0, 0, 1)), 10);
    QCOMPARE(int(two(0, 0, 0)), 9);
    Buffer<uint8_t> bytes(3, 2, 1, 9);
    ImageView bv = bytes.View();
    {
        StdoutCapture out;
        QCOMPARE(DistanceTransform<uint8_t>(bv, b), E_NOTIMPL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::DistanceTransform: distance transform is only "
                                         "implemented on sixteen bit images.\n"));
    }
    QCOMPARE(other.Pixels(), std::vector<uint16_t>(8, 9));
    QCOMPARE(bytes.Pixels(), std::vector<uint8_t>(6, 9));
    b->Release();
}

QTEST_APPLESS_MAIN(tst_LocalStatistics)
#include "tst_localstatistics.moc"
