// Area opening and closing by pixel count and the alternating filter: results against the
// definition (a flood fill per pixel and level), the cache of the union phase and what it is
// keyed by, regions, in-place filtering and the refusals.
#include "filters/areafilters.h"
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "filters/reference.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace filters;
using filtertest::Difference;
using filtertest::Fixture;
using filtertest::FromRows;
using filtertest::Random;
using filtertest::Row;

namespace {

std::vector<uint8_t> FullMask(int32_t w, int32_t h)
{
    return std::vector<uint8_t>(size_t(w) * size_t(h), 1);
}

// Filters src into a copy of itself, as the inspection engines call it.
template <class T>
Buffer<T> Filtered(const Buffer<T> &src, int32_t area, bool close, const Region *region = nullptr,
                   AreaCache *cache = nullptr, int32_t *status = nullptr)
{
    Buffer<T> s = src, d = src;
    ImageView sv = s.View(), dv = d.View();
    dv.region = region;
    const int32_t r = close ? AreaFilters<T>::PixelCountClose(dv, sv, 0, area, cache)
                            : AreaFilters<T>::PixelCountOpen(dv, sv, 0, area, cache);
    if (status)
        *status = r;
    return d;
}

} // namespace

class tst_AreaFilters : public QObject
{
    Q_OBJECT

private slots:
    void matchesDefinition_data();
    void matchesDefinition();
    void plateauOfExactlyTheArea();
    void regionOfInterest();
    void inPlace();
    void cacheReuseAndKey();
    void floodMatchesUnionPhase_data();
    void floodMatchesUnionPhase();
    void floodCacheServesOnlyItsSource();
    void floodAfterLargeFrame();
    void alternatingFilter();
    void refusals();
};

void tst_AreaFilters::matchesDefinition_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<bool>("close");
    for (int area : {0, 1, 2, 3, 5, 9, 30})
        for (bool close : {false, true})
            QTest::newRow(qPrintable(QString("%1 %2").arg(close ? "close" : "open").arg(area))) << area << close;
}

void tst_AreaFilters::matchesDefinition()
{
    QFETCH(int, area);
    QFETCH(bool, close);
    const Buffer<uint8_t> small = Random<uint8_t>(13, 11, 6, unsigned(area) * 2 + close);
    QCOMPARE(Difference(Filtered(small, area, close),
                        reference::AreaOpenClose(small, FullMask(13, 11), area < 1 ? 1 : area, close)),
             QString());
    const Buffer<uint8_t> fixture = Fixture<uint8_t>("u8_source");
    QCOMPARE(Difference(Filtered(fixture, area, close),
                        reference::AreaOpenClose(fixture, FullMask(fixture.Width(), fixture.Height()),
                                                 area < 1 ? 1 : area, close)),
             QString());
    const Buffer<float> f = Random<float>(9, 8, 4, 99u + unsigned(area));
    QCOMPARE(Difference(Filtered(f, area, close), reference::AreaOpenClose(f, FullMask(9, 8), area < 1 ? 1 : area, close)),
             QString());
    const Buffer<uint16_t> u16 = Random<uint16_t>(10, 7, 5, 7u + unsigned(area));
    QCOMPARE(Difference(Filtered(u16, area, close),
                        reference::AreaOpenClose(u16, FullMask(10, 7), area < 1 ? 1 : area, close)),
             QString());
}

void tst_AreaFilters::plateauOfExactlyTheArea()
{
    // a bright plateau of 4 pixels, two of them touching only at a corner
    const Buffer<uint8_t> src = FromRows<uint8_t>({{10, 10, 10, 10, 10},
                                                    {10, 90, 90, 10, 10},
                                                    {10, 10, 10, 90, 10},
                                                    {10, 10, 10, 90, 10},
                                                    {10, 10, 10, 10, 10}});
    QCOMPARE(Difference(Filtered(src, 4, false), src), QString());
    QCOMPARE(Difference(Filtered(src, 5, false), Buffer<uint8_t>(5, 5, 1, 10)), QString());
    // a dark pit of one pixel fills at area 2
    Buffer<uint8_t> pit(4, 4, 1, 50);
    pit(2, 1) = 5;
    QCOMPARE(Difference(Filtered(pit, 1, true), pit), QString());
    QCOMPARE(Difference(Filtered(pit, 2, true), Buffer<uint8_t>(4, 4, 1, 50)), QString());
}

void tst_AreaFilters::regionOfInterest()
{
    const Buffer<uint8_t> src = Random<uint8_t>(16, 12, 5, 42);
    std::vector<uint8_t> mask(16 * 12, 0);
    for (int32_t y = 1; y < 11; ++y)
        for (int32_t x = 0; x < 16; ++x)
            mask[size_t(y * 16 + x)] = (x + y) % 7 != 0 && x > 1;
    const Region region = Region::FromMask(mask, 16, 12);
    Buffer<uint8_t> d(16, 12, 1, 200), s = src;
    ImageView sv = s.View(), dv = d.View();
    dv.region = &region;
    // the destination starts as a copy of the source inside the region
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (mask[size_t(y * 16 + x)])
                d(x, y) = src(x, y);
    QCOMPARE(AreaFilters<uint8_t>::PixelCountOpen(dv, sv, 0, 6, nullptr), S_OK);
    const Buffer<uint8_t> expected = reference::AreaOpenClose(src, mask, 6, false);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x)
            QCOMPARE(d(x, y), mask[size_t(y * 16 + x)] ? expected(x, y) : uint8_t(200));
    // an empty region changes nothing
    Region none;
    Buffer<uint8_t> untouched(16, 12, 1, 3);
    ImageView uv = untouched.View();
    uv.region = &none;
    QCOMPARE(AreaFilters<uint8_t>::PixelCountClose(uv, sv, 0, 6, nullptr), S_OK);
    QCOMPARE(untouched.Pixels(), std::vector<uint8_t>(16 * 12, 3));
}

void tst_AreaFilters::inPlace()
{
    const Buffer<uint8_t> src = Random<uint8_t>(14, 9, 7, 8);
    Buffer<uint8_t> self = src;
    ImageView v = self.View();
    QCOMPARE(AreaFilters<uint8_t>::PixelCountOpen(v, v, 0, 4, nullptr), S_OK);
    QCOMPARE(Difference(self, Filtered(src, 4, false)), QString());
}

// The union phase is reused for the same source pixels, region and area, and recomputed when
// any of them changed: a cache keyed by the area alone would reuse stale sets.
void tst_AreaFilters::cacheReuseAndKey()
{
    Buffer<uint8_t> src = Random<uint8_t>(12, 10, 6, 1);
    AreaCache cache;
    int32_t status = 0;
    const Buffer<uint8_t> first = Filtered(src, 5, false, nullptr, &cache, &status);
    QCOMPARE(status, S_OK);
    QCOMPARE(cache.Area(), 5);
    const uint64_t key = cache.Key().hash;
    // same source, same area: same result from the cached sets
    QCOMPARE(Difference(Filtered(src, 5, false, nullptr, &cache), first), QString());
    QCOMPARE(cache.Key().hash, key);
    // the source's pixels changed: recomputed
    src(3, 3) = uint8_t(src(3, 3) + 3);
    src(7, 2) = 0;
    QCOMPARE(Difference(Filtered(src, 5, false, nullptr, &cache),
                        reference::AreaOpenClose(src, FullMask(12, 10), 5, false)),
             QString());
    QVERIFY(cache.Key().hash != key);
    // another region with the same area: recomputed for that region
    std::vector<uint8_t> mask(12 * 10, 0);
    for (int32_t i = 0; i < 12 * 10; ++i)
        mask[size_t(i)] = i % 3 != 0;
    const Region region = Region::FromMask(mask, 12, 10);
    const Buffer<uint8_t> masked = Filtered(src, 5, false, &region, &cache);
    const Buffer<uint8_t> expected = reference::AreaOpenClose(src, mask, 5, false);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
            if (mask[size_t(y * 12 + x)])
                QCOMPARE(masked(x, y), expected(x, y));
    // another size with the same area
    Buffer<uint8_t> bigger = Random<uint8_t>(15, 13, 6, 2);
    QCOMPARE(Difference(Filtered(bigger, 5, false, nullptr, &cache),
                        reference::AreaOpenClose(bigger, FullMask(15, 13), 5, false)),
             QString());
    QCOMPARE(cache.Key().width, 15);
}

namespace {

// An 8-bit face with everything the flood has to get right: plateaus (few levels), noise
// down to single pixels, both ends of the range, and broad bright and dark shapes.
Buffer<uint8_t> Landscape(int32_t w, int32_t h, int levels, unsigned seed)
{
    std::mt19937 rng(seed);
    Buffer<uint8_t> b(w, h);
    const double cx = w * 0.4, cy = h * 0.6;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            const int shape = r < w / 5.0 ? 200 : ((x / 7 + y / 5) % 3 == 0 ? 30 : 120);
            const int noise = int(rng() % unsigned(levels)) - levels / 2;
            const int v = rng() % 97 == 0 ? (rng() % 2 ? 255 : 0) : shape + noise;
            b(x, y) = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    return b;
}

// Region masks: none (the frame), a disc, and several parts touching only at corners or not
// at all.
std::vector<uint8_t> Mask(const QString &kind, int32_t w, int32_t h)
{
    std::vector<uint8_t> m(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            bool in = true;
            if (kind == "disc")
                in = std::hypot(x - w / 2.0, y - h / 2.0) < h / 2.5;
            else if (kind == "parts")
                in = ((x / 6) + (y / 6)) % 2 == 0 || (x % 11 == 3 && y > h / 2);
            m[size_t(y) * size_t(w) + size_t(x)] = in;
        }
    return m;
}

} // namespace

void tst_AreaFilters::floodMatchesUnionPhase_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("area");
    QTest::addColumn<QString>("region");
    for (bool close : {false, true}) {
        const QString c = close ? "close" : "open";
        QTest::newRow(qPrintable(c + " noise, area 0")) << 37 << 29 << 256 << 0 << "frame";
        QTest::newRow(qPrintable(c + " plateaus, area 7")) << 41 << 33 << 4 << 7 << "frame";
        QTest::newRow(qPrintable(c + " landscape, area 60, disc")) << 64 << 48 << 40 << 60 << "disc";
        QTest::newRow(qPrintable(c + " landscape, area 25, parts")) << 60 << 45 << 12 << 25 << "parts";
        QTest::newRow(qPrintable(c + " area above the region")) << 30 << 20 << 30 << 5000 << "parts";
        QTest::newRow(qPrintable(c + " large frame, area 900")) << 320 << 240 << 30 << 900 << "frame";
    }
}

// 8-bit pixels filtered into their own copy take the flood; the same pixels as 16-bit ones
// take the union phase over the sorted list. Both give the definition, pixel for pixel.
void tst_AreaFilters::floodMatchesUnionPhase()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, levels);
    QFETCH(int, area);
    QFETCH(QString, region);
    const bool close = QString(QTest::currentDataTag()).startsWith("close");
    const Buffer<uint8_t> src = Landscape(width, height, levels, unsigned(width * 7 + area));
    const std::vector<uint8_t> mask = Mask(region, width, height);
    const Region roi = Region::FromMask(mask, width, height);
    const Region *r = region == "frame" ? nullptr : &roi;
    const Buffer<uint8_t> flooded = Filtered(src, area, close, r);
    Buffer<uint16_t> wide(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            wide(x, y) = src(x, y);
    const Buffer<uint16_t> united = Filtered(wide, area, close, r);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (flooded(x, y) != united(x, y))
                QFAIL(qPrintable(QString("(%1, %2): %3, union phase %4").arg(x).arg(y).arg(flooded(x, y)).arg(united(x, y))));
    if (width * height <= 64 * 48) {
        const Buffer<uint8_t> expected = reference::AreaOpenClose(src, mask, area < 1 ? 1 : area, close);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                QCOMPARE(flooded(x, y), mask[size_t(y * width + x)] ? expected(x, y) : src(x, y));
    }
}

// The flood's sets in the cache give the result of a destination that starts as the source;
// a destination that does not gets the union phase's sets, as without a cache.
void tst_AreaFilters::floodCacheServesOnlyItsSource()
{
    const Buffer<uint8_t> src = Landscape(40, 30, 20, 5);
    for (bool close : {false, true}) {
        AreaCache cache;
        const Buffer<uint8_t> first = Filtered(src, 15, close, nullptr, &cache);
        QCOMPARE(cache.Area(), 15);
        QVERIFY(cache.Key().flat);
        QCOMPARE(Difference(Filtered(src, 15, close, nullptr, &cache), first), QString());
        auto into = [&](AreaCache *c) {
            Buffer<uint8_t> s = src, d(40, 30, 1, 0);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    d(x, y) = uint8_t((x * 5 + y * 3) & 0xFF);
            ImageView sv = s.View(), dv = d.View();
            close ? AreaFilters<uint8_t>::PixelCountClose(dv, sv, 0, 15, c)
                  : AreaFilters<uint8_t>::PixelCountOpen(dv, sv, 0, 15, c);
            return d;
        };
        QCOMPARE(Difference(into(&cache), into(nullptr)), QString());
        QVERIFY(!cache.Key().flat);
        // and the union phase's sets serve the next call on the source's own copy
        QCOMPARE(Difference(Filtered(src, 15, close, nullptr, &cache), first), QString());
    }
}

// The flood keeps its storage for the next call, but not after a frame of more than four
// million locations: the calls after such a frame flood with storage of their own.
void tst_AreaFilters::floodAfterLargeFrame()
{
    for (bool close : {false, true}) {
        Buffer<uint8_t> large(2048, 2100, 1, 120);
        large(5, 5) = close ? 10 : 250;
        large(1000, 2000) = large(1001, 2000) = close ? 20 : 240;
        const Buffer<uint8_t> flat = Filtered(large, 3, close);
        QCOMPARE(flat(5, 5), uint8_t(120));
        QCOMPARE(flat(1000, 2000), uint8_t(120));
        QCOMPARE(flat(1001, 2000), uint8_t(120));
        const Buffer<uint8_t> src = Landscape(40, 30, 20, 9);
        QCOMPARE(Difference(Filtered(src, 15, close), reference::AreaOpenClose(src, FullMask(40, 30), 15, close)),
                 QString());
    }
}

void tst_AreaFilters::alternatingFilter()
{
    const Buffer<uint8_t> src = Random<uint8_t>(11, 9, 5, 77);
    auto run = [&](int32_t n) {
        Buffer<uint8_t> s = src, d(11, 9, 1, 0);
        ImageView sv = s.View(), dv = d.View();
        const int32_t status = AreaFilters<uint8_t>::PixelCountAlternatingFilter(dv, sv, 0, n);
        return status == S_OK ? d : Buffer<uint8_t>();
    };
    // below 2: a copy of the source
    QCOMPARE(Difference(run(1), src), QString());
    // n = 2: one opening of area 2; n = 3: that opening closed with area 2; n = 4: then opened by 4
    const Buffer<uint8_t> o2 = reference::AreaOpenClose(src, FullMask(11, 9), 2, false);
    QCOMPARE(Difference(run(2), o2), QString());
    const Buffer<uint8_t> c2 = reference::AreaOpenClose(o2, FullMask(11, 9), 2, true);
    QCOMPARE(Difference(run(3), c2), QString());
    QCOMPARE(Difference(run(4), reference::AreaOpenClose(c2, FullMask(11, 9), 4, false)), QString());
}

void tst_AreaFilters::refusals()
{
    Buffer<uint8_t> src(6, 4, 2, 1), dst(6, 4, 2, 5);
    ImageView s = src.View(), d = dst.View();
    {
        StdoutCapture out;
        QCOMPARE(AreaFilters<uint8_t>::PixelCountOpen(d, s, -1, 3, nullptr), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::PixelCountOpen: only monochrome processing is supported.\n"));
    }
    d.bandToProcess = 0;
    {
        StdoutCapture out;
        QCOMPARE(AreaFilters<uint8_t>::PixelCountClose(d, s, 0, -2, nullptr), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::PixelCountClose: area cannot be negative.\n"));
    }
    Buffer<uint16_t> other(6, 4);
    ImageView o = other.View();
    {
        StdoutCapture out;
        QCOMPARE(AreaFilters<uint8_t>::PixelCountAlternatingFilter(d, o, 0, 3), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::PixelCountAlternatingFilter: data type mismatch.\n"));
    }
    // locations hold the column in 11 bits, and the rows within 32 bits
    Buffer<uint8_t> wide(2049, 1, 1, 0), tall(1, 1000001, 1, 0);
    const struct {
        Buffer<uint8_t> *image;
        bool close;
        const char *text;
    } sizes[] = {
        {&wide, false, "Error: IImageProcess::PixelCountOpen: images wider than 2048 pixels are not supported.\n"},
        {&tall, true, "Error: IImageProcess::PixelCountClose: images taller than 1000000 pixels are not supported.\n"}};
    for (const auto &c : sizes) {
        ImageView v = c.image->View();
        StdoutCapture out;
        QCOMPARE(c.close ? AreaFilters<uint8_t>::PixelCountClose(v, v, 0, 3, nullptr)
                         : AreaFilters<uint8_t>::PixelCountOpen(v, v, 0, 3, nullptr),
                 E_FAIL);
        QCOMPARE(out.text(), std::string(c.text));
    }
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(48, 5));
}

QTEST_APPLESS_MAIN(tst_AreaFilters)
#include "tst_areafilters.moc"
