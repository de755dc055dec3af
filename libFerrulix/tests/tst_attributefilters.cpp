// Attribute filters: the moment-of-inertia opening and closing against their definition, the
// simplicity attribute of the component tree, and attribute thinning and thickening.
#include "filters/attributefilters.h"
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "filters/reference.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace filters;
using filtertest::Difference;
using filtertest::FromRows;
using filtertest::Random;

namespace {

enum Op { Open, Close, Thin, Thicken };

template <class T>
Buffer<T> Filter(Op op, const Buffer<T> &src, double t, const Region *region = nullptr, int32_t *status = nullptr)
{
    Buffer<T> s = src, d = src;
    ImageView sv = s.View(), dv = d.View();
    dv.region = region;
    int32_t r = 0;
    switch (op) {
    case Open:
        r = AttributeFilters<T>::AttributeOpen(dv, sv, 0, t);
        break;
    case Close:
        r = AttributeFilters<T>::AttributeClose(dv, sv, 0, t);
        break;
    case Thin:
        r = AttributeFilters<T>::AttributeThin(dv, sv, 0, t);
        break;
    case Thicken:
        r = AttributeFilters<T>::AttributeThicken(dv, sv, 0, t);
        break;
    }
    if (status)
        *status = r;
    return d;
}

SSimplicityAttribute<uint8_t> SimplicityOf(const std::vector<std::pair<int, int>> &points)
{
    SSimplicityAttribute<uint8_t> a;
    for (const auto &p : points)
        a.Accumulate(p.first, p.second, 0);
    return a;
}

} // namespace

class tst_AttributeFilters : public QObject
{
    Q_OBJECT

private slots:
    void momentOfInertia();
    void momentFiltersMatchDefinition_data();
    void momentFiltersMatchDefinition();
    void momentThresholds_data();
    void momentThresholds();
    void simplicityAttribute();
    void thinningAndThickening();
    void thinningRemovesSimpleStructures();
    void regionsAndRefusals();
};

void tst_AttributeFilters::momentOfInertia()
{
    auto moment = [](const std::vector<std::pair<int, int>> &points) {
        SMomentOfInertiaAttribute<float> a;
        for (const auto &p : points)
            a.Accumulate(p.first, p.second, 0.0f);
        return a.GetAttribute();
    };
    QCOMPARE(moment({{4, 4}}), 0.0);
    QCOMPARE(moment({{4, 4}, {5, 4}}), 0.5);
    QCOMPARE(moment({{4, 4}, {5, 4}, {4, 5}, {5, 5}}), 2.0);
    QCOMPARE(moment({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}), 10.0);
    SMomentOfInertiaAttribute<float> a, b;
    a.Accumulate(0, 0, 0.0f);
    b.Accumulate(1, 0, 0.0f);
    a += b;
    QCOMPARE(a.count, 2);
    QCOMPARE(a.GetAttribute(), 0.5);
}

void tst_AttributeFilters::momentFiltersMatchDefinition_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("close");
    for (double t : {0.25, 1.75, 6.3, 25.1, 150.7})
        for (bool close : {false, true})
            QTest::newRow(qPrintable(QString("%1 %2").arg(close ? "close" : "open").arg(t))) << t << close;
}

// The moment grows with every pixel added, so the opening is that of the definition: the
// highest level at which the pixel's structure reaches the threshold.
void tst_AttributeFilters::momentFiltersMatchDefinition()
{
    QFETCH(double, threshold);
    QFETCH(bool, close);
    for (unsigned seed : {1u, 2u, 3u}) {
        const Buffer<uint8_t> src = Random<uint8_t>(14, 11, 5, seed);
        const std::vector<uint8_t> mask(14 * 11, 1);
        QCOMPARE(Difference(Filter(close ? Close : Open, src, threshold), reference::MomentOpenClose(src, mask, threshold, close)),
                 QString());
    }
    const Buffer<float> f = Random<float>(9, 9, 4, 17);
    QCOMPARE(Difference(Filter(close ? Close : Open, f, threshold),
                        reference::MomentOpenClose(f, std::vector<uint8_t>(81, 1), threshold, close)),
             QString());
}

void tst_AttributeFilters::momentThresholds_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("stays");
    QTest::newRow("pixel, negative threshold") << "pixel" << -1.0 << true;
    QTest::newRow("pixel, 0") << "pixel" << 0.0 << true;
    QTest::newRow("pixel, any positive") << "pixel" << 1e-9 << false;
    QTest::newRow("pair, 0.5") << "pair" << 0.5 << true;
    QTest::newRow("pair, above 0.5") << "pair" << 0.5000001 << false;
    QTest::newRow("diagonal pair joins, 0.5 is 1.0 apart") << "diagonal" << 1.0 << true;
    QTest::newRow("line of 5, 10") << "line" << 10.0 << true;
    QTest::newRow("line of 5, 10.5") << "line" << 10.5 << false;
    QTest::newRow("3x3 square, 10.5") << "square" << 10.5 << true;
}

void tst_AttributeFilters::momentThresholds()
{
    QFETCH(QString, shape);
    QFETCH(double, threshold);
    QFETCH(bool, stays);
    Buffer<uint8_t> src(9, 7, 1, 20);
    if (shape == "pixel")
        src(4, 3) = 90;
    if (shape == "pair")
        src(4, 3) = src(5, 3) = 90;
    if (shape == "diagonal")
        src(4, 3) = src(5, 4) = 90;
    if (shape == "line")
        for (int32_t x = 2; x < 7; ++x)
            src(x, 3) = 90;
    if (shape == "square")
        for (int32_t y = 2; y < 5; ++y)
            for (int32_t x = 3; x < 6; ++x)
                src(x, y) = 90;
    QCOMPARE(Difference(Filter(Open, src, threshold), stays ? src : Buffer<uint8_t>(9, 7, 1, 20)), QString());
    // the closing does the same to the dark version
    Buffer<uint8_t> dark = src;
    for (uint8_t &v : dark.Pixels())
        v = uint8_t(110 - v);
    QCOMPARE(Difference(Filter(Close, dark, threshold), stays ? dark : Buffer<uint8_t>(9, 7, 1, 90)), QString());
}

void tst_AttributeFilters::simplicityAttribute()
{
    QCOMPARE(SimplicityOf({{3, 3}}).GetAttribute(), 1.0);
    const double pair = SimplicityOf({{3, 3}, {4, 3}}).GetAttribute();
    QVERIFY(pair > 0 && pair < 1e-18);
    const double block = SimplicityOf({{3, 3}, {4, 3}, {3, 4}, {4, 4}}).GetAttribute();
    QVERIFY(block > 0 && block < 1e-18);
    std::vector<std::pair<int, int>> square, run;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            square.push_back({x, y});
    for (int x = 0; x < 5; ++x)
        run.push_back({x, 0});
    QVERIFY(std::abs(SimplicityOf(square).GetAttribute() - 1.5442) < 1e-4);
    QVERIFY(std::abs(SimplicityOf(run).GetAttribute() - 3.1180) < 1e-4);
    // merging leaves the other set alone
    SSimplicityAttribute<uint8_t> a = SimplicityOf({{0, 0}}), b = SimplicityOf({{1, 0}});
    a += b;
    QCOMPARE(a.points.size(), size_t(2));
    QCOMPARE(b.points.size(), size_t(1));
}

void tst_AttributeFilters::thinningAndThickening()
{
    // a threshold of 0 or below, or NaN: a copy, for every pixel type
    const Buffer<uint8_t> src = Random<uint8_t>(12, 10, 6, 9);
    for (double t : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        QCOMPARE(Difference(Filter(Thin, src, t), src), QString());
        QCOMPARE(Difference(Filter(Thicken, src, t), src), QString());
        const Buffer<float> f = Random<float>(7, 6, 5, 3);
        QCOMPARE(Difference(Filter(Thin, f, t), f), QString());
        const Buffer<uint32_t> u = Random<uint32_t>(7, 6, 5, 4);
        QCOMPARE(Difference(Filter(Thicken, u, t), u), QString());
    }
    // thinning never raises a value, thickening never lowers one; every value is a source value
    for (double t : {0.5, 2.0, 7.0, 40.0}) {
        const Buffer<uint8_t> thin = Filter(Thin, src, t), thick = Filter(Thicken, src, t);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                QVERIFY(thin(x, y) <= src(x, y));
                QVERIFY(thick(x, y) >= src(x, y));
            }
    }
    // flat: unchanged
    const Buffer<uint16_t> flat(6, 5, 1, 300);
    QCOMPARE(Difference(Filter(Thin, flat, 50.0), flat), QString());
    QCOMPARE(Difference(Filter(Thicken, flat, 50.0), flat), QString());
}

void tst_AttributeFilters::thinningRemovesSimpleStructures()
{
    // a single bright pixel has attribute 1
    Buffer<uint8_t> speck(7, 7, 1, 40);
    speck(3, 3) = 200;
    QCOMPARE(Difference(Filter(Thin, speck, 1.5), Buffer<uint8_t>(7, 7, 1, 40)), QString());
    QCOMPARE(Difference(Filter(Thin, speck, 1.0), speck), QString());
    // thickening works on the dark structures: the bright pixel keeps its value at any threshold
    for (double t : {1.5, 100.0})
        QCOMPARE(int(Filter(Thicken, speck, t)(3, 3)), 200);
    // a bright 2 x 2 block has a tiny positive attribute
    Buffer<uint8_t> block(8, 8, 1, 40);
    block(3, 3) = block(4, 3) = block(3, 4) = block(4, 4) = 180;
    QCOMPARE(Difference(Filter(Thin, block, 1e-15), Buffer<uint8_t>(8, 8, 1, 40)), QString());
    // a dark pixel is filled by thickening
    Buffer<uint8_t> pit(6, 6, 1, 90);
    pit(2, 2) = 3;
    QCOMPARE(Difference(Filter(Thicken, pit, 1.5), Buffer<uint8_t>(6, 6, 1, 90)), QString());
    // filtering into itself
    Buffer<uint8_t> self = speck;
    ImageView v = self.View();
    QCOMPARE(AttributeFilters<uint8_t>::AttributeThin(v, v, 0, 1.5), S_OK);
    QCOMPARE(Difference(self, Buffer<uint8_t>(7, 7, 1, 40)), QString());
}

void tst_AttributeFilters::regionsAndRefusals()
{
    // pixels outside the region keep their values, also next to region pixels
    Buffer<uint8_t> src(7, 5, 1, 30), dst(7, 5, 1, 99);
    src(3, 2) = 200;
    src(4, 2) = 200; // outside: cuts nothing, is never read
    std::vector<uint8_t> mask(35, 1);
    mask[size_t(2 * 7 + 4)] = 0;
    const Region region = Region::FromMask(mask, 7, 5);
    ImageView s = src.View(), d = dst.View();
    d.region = &region;
    for (Op op : {Open, Thin}) {
        std::fill(dst.Pixels().begin(), dst.Pixels().end(), 99);
        const int32_t status = op == Open ? AttributeFilters<uint8_t>::AttributeOpen(d, s, 0, 0.5)
                                          : AttributeFilters<uint8_t>::AttributeThin(d, s, 0, 1.5);
        QCOMPARE(status, S_OK);
        QCOMPARE(dst(4, 2), uint8_t(99));
        QCOMPARE(dst(3, 2), uint8_t(30));
        QCOMPARE(dst(0, 0), uint8_t(30));
    }
    // a region of one pixel copies it; an empty region writes nothing
    Region one;
    one.top = 1;
    one.rows = {{Run{5, 5}}};
    d.region = &one;
    std::fill(dst.Pixels().begin(), dst.Pixels().end(), 99);
    QCOMPARE(AttributeFilters<uint8_t>::AttributeThicken(d, s, 0, 5.0), S_OK);
    QCOMPARE(dst(5, 1), uint8_t(30));
    QCOMPARE(dst(4, 1), uint8_t(99));
    Region none;
    d.region = &none;
    QCOMPARE(AttributeFilters<uint8_t>::AttributeClose(d, s, 0, 5.0), S_OK);
    // monochrome only
    Buffer<uint8_t> two(7, 5, 2), twoSrc(7, 5, 2);
    ImageView t = two.View(), ts = twoSrc.View();
    for (const char *op : {"AttributeOpen", "AttributeThicken"}) {
        StdoutCapture out;
        const int32_t status = QString(op) == "AttributeOpen" ? AttributeFilters<uint8_t>::AttributeOpen(t, ts, -1, 1.0)
                                                              : AttributeFilters<uint8_t>::AttributeThicken(t, ts, -1, 1.0);
        QCOMPARE(status, E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::") + op + ": only monochrome processing is supported.\n");
    }
}

QTEST_APPLESS_MAIN(tst_AttributeFilters)
#include "tst_attributefilters.moc"
