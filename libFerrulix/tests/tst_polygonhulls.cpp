// Convex and relative convex hulls, triangulation, pseudo-closing and opening and arcs.
// Convex hulls of random point sets are checked against a brute-force oracle: every point on
// or inside every hull edge, every hull corner strictly convex.
#include "tests/geometrytestutil.h"
#include "geometry/polygon.h"
#include "geometry/polygonsmooth.h"
#include "geometry/triangulation.h"

#include <QTest>

#include <cmath>
#include <algorithm>
#include <random>

namespace {

typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;
typedef std::vector<std::pair<double, double>> Points;

PolygonPtr MakePolygon(const Points &points)
{
    PolygonPtr p(CLSID_FiberPolygon);
    std::vector<SVertice> v;
    for (auto &pt : points)
        v.push_back(SVertice{pt.first, pt.second});
    if (!v.empty())
        p->Create(int32_t(v.size()), v.data());
    return p;
}

Points VerticesOf(IPolygon *p)
{
    Points out;
    int32_t n = 0;
    p->get_NumberOfVertices(&n);
    for (int32_t i = 0; i < n; ++i) {
        SVertice *v;
        p->get_Vertice(i, &v);
        out.push_back({v->x, v->y});
    }
    return out;
}

CPolygon *Impl(IPolygon *p)
{
    return static_cast<CPolygon *>(p);
}

// Coordinates to a millionth (the funnel works in FastHypot's single-precision lengths).
Points Rounded(const Points &points)
{
    Points out;
    for (auto &p : points)
        out.push_back({std::round(p.first * 1e6) / 1e6, std::round(p.second * 1e6) / 1e6});
    return out;
}

} // namespace

class tst_PolygonHulls : public QObject
{
    Q_OBJECT

private slots:
    void convexHullCases_data();
    void convexHullCases();
    void convexHullOfRandomPoints();
    void earClippingOfConvexRing();
    void relativeConvexHull_data();
    void relativeConvexHull();
    void relativeConvexHullOfRandomConvexPolygons();
    void relativeConvexHullRefusesBadInput();
    void pseudoClosingAndOpening_data();
    void pseudoClosingAndOpening();
    void crossingCutsAreJoined();
    void arcs();
};

void tst_PolygonHulls::convexHullCases_data()
{
    QTest::addColumn<Points>("input");
    QTest::addColumn<Points>("hull");
    QTest::newRow("empty") << Points{} << Points{};
    QTest::newRow("one") << Points{{1, 2}} << Points{{1, 2}};
    QTest::newRow("two") << Points{{3, 1}, {1, 2}} << Points{{3, 1}, {1, 2}};
    const Points square{{10, 10}, {10, 0}, {0, 0}, {0, 10}};
    QTest::newRow("square") << Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}} << square;
    QTest::newRow("side midpoints and centre")
        << Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {5, 5}} << square;
    QTest::newRow("repeated") << Points{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}} << square;
    QTest::newRow("collinear") << Points{{0, 0}, {2, 2}, {5, 5}, {1, 1}} << Points{{5, 5}, {0, 0}};
}

void tst_PolygonHulls::convexHullCases()
{
    QFETCH(Points, input);
    QFETCH(Points, hull);
    PolygonPtr p = MakePolygon(input);
    PolygonPtr h;
    QCOMPARE(p->ConvexHull(&h), 0);
    QCOMPARE(VerticesOf(h), hull);
}

void tst_PolygonHulls::convexHullOfRandomPoints()
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(-30, 30);
    for (int round = 0; round < 50; ++round) {
        Points input;
        for (int i = 0; i < 5 + round; ++i)
            input.push_back({double(coordinate(rng)), double(coordinate(rng))});
        PolygonPtr h;
        QCOMPARE(MakePolygon(input)->ConvexHull(&h), 0);
        const Points hull = VerticesOf(h);
        QVERIFY(hull.size() >= 2);
        const size_t n = hull.size();
        for (size_t i = 0; i < n && n > 2; ++i) {
            const auto &a = hull[i], &b = hull[(i + 1) % n], &c = hull[(i + 2) % n];
            // Counter-clockwise on the image: every turn strictly to the left.
            QVERIFY((b.first - a.first) * (c.second - a.second) - (c.first - a.first) * (b.second - a.second) < 0);
            for (const auto &p : input)
                QVERIFY((b.first - a.first) * (p.second - a.second) - (p.first - a.first) * (b.second - a.second) <= 0);
        }
        for (const auto &v : hull)
            QVERIFY(std::find(input.begin(), input.end(), v) != input.end());
    }
}

void tst_PolygonHulls::earClippingOfConvexRing()
{
    // Clockwise on the image: positive Area at every corner.
    std::vector<_SVertice> ring{{0, 0, false}, {10, 0, false}, {14, 6, false}, {10, 12, false}, {0, 12, false},
                                {-4, 6, false}};
    CPolygon::MakeLinks(ring.data(), 6);
    QCOMPARE(CPolygon::Triangulate(&ring[0]), 0);
    // The fan around the first record: diagonals to records 2, 3 and 4.
    QCOMPARE(ring[0].diagonals.size(), 3);
    QVERIFY(ring[0].DiagonalTo(&ring[2]) && ring[0].DiagonalTo(&ring[3]) && ring[0].DiagonalTo(&ring[4]));
    CPolygon::MakeLinks(ring.data(), 6);
    std::vector<_STriangle> triangles(4);
    QCOMPARE(CPolygon::Triangulate(&ring[0], triangles.data()), 0);
    for (const _STriangle &t : triangles)
        QVERIFY(t.a && t.b && t.c);

    std::vector<_SVertice> three{{0, 0, false}, {1, 0, false}, {0, 1, false}};
    CPolygon::MakeLinks(three.data(), 3);
    QCOMPARE(CPolygon::Triangulate(&three[0]), 0);
    QCOMPARE(three[0].diagonals.size() + three[1].diagonals.size() + three[2].diagonals.size(), 0);

    // A ring that crosses itself leaves more than a triangle: the failure is reported.
    std::vector<_SVertice> bow{{0, 0, false}, {10, 10, false}, {10, 0, false}, {0, 10, false}, {-5, 5, false}};
    CPolygon::MakeLinks(bow.data(), 5);
    QCOMPARE(CPolygon::Triangulate(&bow[0]), int32_t(0x80004005));
}

void tst_PolygonHulls::relativeConvexHull_data()
{
    QTest::addColumn<Points>("inner");
    QTest::addColumn<Points>("outer");
    QTest::addColumn<Points>("hull");
    const Points box{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    QTest::newRow("convex inside convex")
        << Points{{40, 40}, {60, 40}, {60, 60}, {40, 60}} << box << Points{{60, 60}, {60, 40}, {40, 40}, {40, 60}};
    const Points u{{30, 30}, {70, 30}, {70, 70}, {60, 70}, {60, 40}, {40, 40}, {40, 70}, {30, 70}};
    QTest::newRow("notch bridged") << u << box << Points{{70, 70}, {70, 30}, {30, 30}, {30, 70}};
    QTest::newRow("tooth wrapped")
        << u << Points{{0, 0}, {100, 0}, {100, 100}, {55, 100}, {55, 50}, {45, 50}, {45, 100}, {0, 100}}
        << Points{{70, 70}, {70, 30}, {30, 30}, {30, 70}, {40, 70}, {45, 50}, {55, 50}, {60, 70}};
}

void tst_PolygonHulls::relativeConvexHull()
{
    QFETCH(Points, inner);
    QFETCH(Points, outer);
    QFETCH(Points, hull);
    PolygonPtr a = MakePolygon(inner), b = MakePolygon(outer);
    PolygonPtr h;
    QCOMPARE(Impl(a)->RelativeConvexHull(Impl(b), &h), 0);
    QCOMPARE(Rounded(VerticesOf(h)), hull);
    QCOMPARE(VerticesOf(a), inner); // the sources are unchanged
}

void tst_PolygonHulls::relativeConvexHullOfRandomConvexPolygons()
{
    // A convex polygon inside a box is its own relative convex hull: every corner comes back.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coordinate(20, 80);
    const PolygonPtr box = MakePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    int solved = 0;
    for (int round = 0; round < 40; ++round) {
        Points points;
        for (int i = 0; i < 6 + round % 10; ++i)
            points.push_back({double(coordinate(rng)), double(coordinate(rng))});
        PolygonPtr hull;
        MakePolygon(points)->ConvexHull(&hull);
        Points clockwise = VerticesOf(hull);
        if (clockwise.size() < 3)
            continue;
        std::reverse(clockwise.begin(), clockwise.end());
        PolygonPtr inner = MakePolygon(clockwise), result;
        const int32_t status = Impl(inner)->RelativeConvexHull(Impl(box), &result);
        QVERIFY(status == 0 || status == int32_t(0x80004005));
        if (status != 0) {
            QVERIFY(!result);
            continue;
        }
        ++solved;
        Points got = Rounded(VerticesOf(result)), want = clockwise;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
    }
    QVERIFY(solved > 30);
}

void tst_PolygonHulls::relativeConvexHullRefusesBadInput()
{
    PolygonPtr a = MakePolygon({{40, 40}, {60, 40}, {60, 60}, {40, 60}});
    PolygonPtr empty(CLSID_FiberPolygon);
    PolygonPtr h;
    QCOMPARE(Impl(a)->RelativeConvexHull(Impl(empty), &h), int32_t(0x80070057));
    QVERIFY(!h);
    QCOMPARE(Impl(empty)->RelativeConvexHull(Impl(a), &h), int32_t(0x80070057));
    PolygonPtr nan = MakePolygon({{40, 40}, {std::nan(""), 40}, {60, 60}, {40, 60}});
    QCOMPARE(Impl(nan)->RelativeConvexHull(Impl(a), &h), int32_t(0x80070057));
    QCOMPARE(nan->ConvexHull(&h), int32_t(0x80070057));
    QVERIFY(!h);
    // Wrongly oriented outlines cannot be triangulated: a failure, no polygon, no crash.
    PolygonPtr ccw = MakePolygon({{40, 60}, {60, 60}, {60, 40}, {40, 40}});
    PolygonPtr boxCcw = MakePolygon({{0, 100}, {100, 100}, {100, 0}, {0, 0}});
    QCOMPARE(Impl(ccw)->RelativeConvexHull(Impl(boxCcw), &h), int32_t(0x80004005));
    QVERIFY(!h);
}

void tst_PolygonHulls::pseudoClosingAndOpening_data()
{
    QTest::addColumn<Points>("input");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<double>("r");
    QTest::addColumn<Points>("expected");
    const double s = std::sqrt(2.0);
    const Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Points l{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    QTest::newRow("convex closed unchanged") << square << true << 2.0 << square;
    QTest::newRow("repeated corner vanishes")
        << Points{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}} << true << 2.0 << Points{{0, 0}, {10, 10}, {0, 10}};
    QTest::newRow("collinear corner dropped")
        << Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}} << false << 0.0
        << Points{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 10}};
    QTest::newRow("L closed r 2") << l << true << 2.0
                                  << Points{{0, 0}, {10, 0}, {10, 4}, {4 + s, 4}, {4, 4 + s}, {4, 10}, {0, 10}};
    QTest::newRow("L closed r 20") << l << true << 20.0 << Points{{0, 0}, {10, 0}, {10, 4}, {4, 10}, {0, 10}};
    QTest::newRow("square opened r 2")
        << square << false << 2.0
        << Points{{0, s}, {s, 0}, {10 - s, 0}, {10, s}, {10, 10 - s}, {10 - s, 10}, {s, 10}, {0, 10 - s}};
    // The cuts at both ends of a narrow bar cross: each pair is joined at its crossing.
    QTest::newRow("bar opened, cuts joined")
        << Points{{0, 0}, {10, 0}, {10, 1}, {0, 1}} << false << 1.5
        << Points{{1, 0}, {9, 0}, {9.5, 0.5}, {9, 1}, {1, 1}, {0.5, 0.5}};
    QTest::newRow("empty") << Points{} << true << 2.0 << Points{};
    QTest::newRow("two vertices") << Points{{0, 0}, {4, 0}} << false << 2.0 << Points{};
}

void tst_PolygonHulls::pseudoClosingAndOpening()
{
    QFETCH(Points, input);
    QFETCH(bool, closing);
    QFETCH(double, r);
    QFETCH(Points, expected);
    PolygonPtr p = MakePolygon(input);
    PolygonPtr out;
    if (closing)
        QCOMPARE(p->Smooth(r, &out), 0);
    else
        QCOMPARE(Impl(p)->PseudoOpen(r, &out), 0);
    const Points got = VerticesOf(out);
    QCOMPARE(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        QVERIFY2(std::fabs(got[i].first - expected[i].first) < 1e-5 && std::fabs(got[i].second - expected[i].second) < 1e-5,
                 qPrintable(QString("%1: %2 %3").arg(i).arg(got[i].first).arg(got[i].second)));
}

void tst_PolygonHulls::crossingCutsAreJoined()
{
    // A narrow spike opened with a large disc: the cuts of neighbouring corners cross and are
    // joined at the crossing; NaN vertices give no crash.
    PolygonPtr spike = MakePolygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
    PolygonPtr out;
    QCOMPARE(Impl(spike)->PseudoOpen(1.5, &out), 0);
    QVERIFY(VerticesOf(out).size() >= 4);
    double x, y;
    QCOMPARE(CVerticeEx::Intersects(0, 0, 10, 10, 0, 10, 10, 0, &x, &y), 0);
    QCOMPARE(x, 5.0);
    PolygonPtr nan = MakePolygon({{0, 0}, {std::nan(""), 0}, {10, 10}, {0, 10}});
    QCOMPARE(nan->Smooth(2, &out), 0);
}

void tst_PolygonHulls::arcs()
{
    PolygonPtr p(CLSID_FiberPolygon);
    QCOMPARE(Impl(p)->DrawArc(0, 0, 10, 10, 0, 0, 10, false), 0);
    const Points v = VerticesOf(p);
    QCOMPARE(int(v.size()), 33);
    QCOMPARE(v.front(), std::make_pair(10.0, 0.0));
    QCOMPARE(v.back(), std::make_pair(0.0, 10.0));
    for (const auto &pt : v)
        QVERIFY(std::fabs(std::hypot(pt.first, pt.second) - 10) < 1e-5);
    QVERIFY(std::fabs(std::atan2(v[1].second, v[1].first) * 180 / M_PI - 2.8125) < 1e-4);
    QCOMPARE(Impl(p)->AppendArcVertice(0.00005, 10), 0);
    QCOMPARE(VerticesOf(p).size(), v.size());
    PolygonPtr q(CLSID_FiberPolygon);
    QCOMPARE(Impl(q)->DrawArc(0, 0, 10, 10, 0, 0, 10, true), 0);
    QVERIFY(VerticesOf(q).size() > 10);
    PolygonPtr bad(CLSID_FiberPolygon);
    QCOMPARE(Impl(bad)->DrawArc(0, 0, std::nan(""), 10, 0, 0, 10, true), 0);
}

QTEST_APPLESS_MAIN(tst_PolygonHulls)
#include "tst_polygonhulls.moc"
