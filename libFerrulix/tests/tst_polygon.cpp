// The polygon: measures against independent forms written here (triangle fans, winding
// numbers), the overlay and tool tip, the "poly" stream and crafted streams, the circle fits
// and the line-segment hit tests.
#include "tests/geometrytestutil.h"
#include "geometry/polygon.h"
#include "geometry/smallestsum.h"
#include "filters/simd.h"
#include "runtime/registry.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

Q_DECLARE_METATYPE(std::vector<unsigned char>)

namespace {

const int32_t kFailStatus = int32_t(0x80004005);
typedef InterfacePtr<IPolygon, &IID_IPolygon> PolygonPtr;
const double kMax = std::numeric_limits<double>::max();

PolygonPtr MakePolygon(std::initializer_list<std::pair<double, double>> points)
{
    PolygonPtr p(CLSID_FiberPolygon);
    std::vector<SVertice> v;
    for (auto &pt : points)
        v.push_back(SVertice{pt.first, pt.second});
    if (!v.empty())
        p->Create(int32_t(v.size()), v.data());
    return p;
}

PolygonPtr Square()
{
    return MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// Winding number of a closed outline around (px, py): non-zero inside.
int Winding(const std::vector<SVertice> &v, double px, double py)
{
    int w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const SVertice &a = v[i], &b = v[(i + 1) % v.size()];
        const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        if (a.y <= py && b.y > py && cross > 0)
            ++w;
        else if (a.y > py && b.y <= py && cross < 0)
            --w;
    }
    return w;
}

std::vector<unsigned char> Saved(IPolygon *p)
{
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(p);
    StreamPtr s = newStream();
    if (persist->Save(s, 1) != S_OK)
        return {};
    return bytesOf(s);
}

int32_t Loaded(const std::vector<unsigned char> &bytes, PolygonPtr &out)
{
    out = PolygonPtr(CLSID_FiberPolygon);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(out);
    return persist->Load(streamOf(bytes));
}

void PutInt(std::vector<unsigned char> &b, size_t at, int32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

} // namespace

class tst_Polygon : public QObject
{
    Q_OBJECT

private slots:
    void newPolygonIsEmpty();
    void createAndVertexAccess();
    void squareMeasures();
    void degenerateOutlines();
    void randomStarsAgainstOracles();
    void subtendedAngles();
    void overlayAndToolTip();
    void streamRoundTrip();
    void streamRefusesCraftedInput_data();
    void streamRefusesCraftedInput();
    void fitCircleThroughThreePoints_data();
    void fitCircleThroughThreePoints();
    void robustCircleFit();
    void robustCircleFitArguments();
    void robustCircleFitSameAtEveryLevel_data();
    void robustCircleFitSameAtEveryLevel();
    void smallestSum();
    void smallestSumFromPart();
    void lineSegments();
};

void tst_Polygon::newPolygonIsEmpty()
{
    PolygonPtr p(CLSID_FiberPolygon);
    QVERIFY(p);
    int32_t n = -1;
    p->get_NumberOfVertices(&n);
    QCOMPARE(n, 0);
    double a = 1, per = 1, d = 1, cx = 1, cy = 1, dist = 0, angle = 1, circ = 0;
    QCOMPARE(p->get_Area(&a), 0);
    QCOMPARE(p->get_Perimeter(&per), 0);
    QCOMPARE(p->get_Diameter(&d), 0);
    QCOMPARE(p->GetCentroid(&cx, &cy), 0);
    QCOMPARE(a + per + d + cx + cy, 0.0);
    QCOMPARE(p->get_DistanceFromPoint(1, 1, &dist), 0);
    QCOMPARE(dist, kMax);
    QCOMPARE(p->get_SubtendedAngle(1, 1, &angle), 1);
    QCOMPARE(angle, 0.0);
    p->get_Circularity(&circ);
    QVERIFY(std::isnan(circ));
    double b[4];
    p->GetBounds(&b[0], &b[1], &b[2], &b[3]);
    QCOMPARE(b[0], kMax);
    QCOMPARE(b[3], -kMax);
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(p);
    tagRECT box;
    tip->get_BoundingBox(&box);
    QCOMPARE(box.left, 2147483647);
    QCOMPARE(box.bottom, -2147483647 - 1);
}

void tst_Polygon::createAndVertexAccess()
{
    PolygonPtr p(CLSID_FiberPolygon);
    {
        StdoutCapture out;
        QCOMPARE(p->Create(0, nullptr), kFailStatus);
        QCOMPARE(out.text(), std::string("Error: IPolygon::Create: polygon must be created with at least one vertice.\n"));
    }
    QCOMPARE(p->Create(3, nullptr), 0);
    SVertice *v = nullptr;
    QCOMPARE(p->get_Vertice(2, &v), 0);
    QCOMPARE(v->x, 0.0);
    QCOMPARE(v->y, 0.0);
    QCOMPARE(p->get_Vertice(3, &v), int32_t(0x80070057));
    QVERIFY(!v);
    QCOMPARE(p->get_Vertice(-1, &v), int32_t(0x80070057));
    QCOMPARE(CPolygon::GetVertice(0, 5), 0);
    QCOMPARE(CPolygon::GetVertice(4, -1), 3);
    QCOMPARE(CPolygon::GetVertice(4, 9), 1);
}

void tst_Polygon::squareMeasures()
{
    PolygonPtr p = Square();
    double area, perimeter, radius, diameter, cx, cy, circularity;
    p->get_Area(&area);
    p->get_Perimeter(&perimeter);
    p->get_PerimeterEquivalentRadius(&radius);
    p->get_Diameter(&diameter);
    p->GetCentroid(&cx, &cy);
    p->get_Circularity(&circularity);
    QCOMPARE(area, 100.0);
    QCOMPARE(perimeter, 40.0);
    QCOMPARE(radius, 6.366197723675814);
    QCOMPARE(diameter, 14.142135620117188);
    QCOMPARE(cx, 5.0);
    QCOMPARE(cy, 5.0);
    QCOMPARE(circularity, 1.0);
    double x1, y1, x2, y2, d;
    p->GetDiameter(&x1, &y1, &x2, &y2, &d);
    QCOMPARE(x1, 0.0);
    QCOMPARE(y1, 0.0);
    QCOMPARE(x2, 10.0);
    QCOMPARE(y2, 10.0);
    double nx, ny, nd, fx, fy, fd;
    QCOMPARE(p->GetDistancesFromPoint(5, 5, &nx, &ny, &nd, &fx, &fy, &fd), 1);
    QCOMPARE(nd, 7.071067810058594);
    QCOMPARE(nx, 0.0);
    QCOMPARE(fx, 0.0);
    QCOMPARE(fd, 7.071067810058594);
    QCOMPARE(p->GetDistancesFromPoint(20, 5, &nx, &ny, &nd, &fx, &fy, &fd), 0);

    // The boundary rule: the sides with the smaller x and y are inside.
    CPolygon *c = static_cast<CPolygon *>(static_cast<IPolygon *>(p));
    QVERIFY(c->PointInPolygon(0, 5));
    QVERIFY(c->PointInPolygon(5, 0));
    QVERIFY(!c->PointInPolygon(10, 5));
    QVERIFY(!c->PointInPolygon(5, 10));

    PolygonPtr reversed = MakePolygon({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    reversed->get_Area(&area);
    reversed->GetCentroid(&cx, &cy);
    QCOMPARE(area, 100.0);
    QCOMPARE(cx, 5.0);
    QCOMPARE(cy, 5.0);
}

void tst_Polygon::degenerateOutlines()
{
    PolygonPtr one = MakePolygon({{3.5, 2.5}});
    double area, perimeter, d[5];
    one->get_Area(&area);
    one->get_Perimeter(&perimeter);
    QCOMPARE(area, 0.0);
    QCOMPARE(perimeter, 1.984230513634546e-20);
    one->GetDiameter(&d[0], &d[1], &d[2], &d[3], &d[4]);
    QCOMPARE(d[4], 0.0);
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(one);
    tagRECT box;
    tip->get_BoundingBox(&box);
    QCOMPARE(box.left, 3);
    QCOMPARE(box.top, 2);
    QCOMPARE(box.right, 4);
    QCOMPARE(box.bottom, 3);
    double angle;
    QCOMPARE(one->get_SubtendedAngle(0, 0, &angle), 1);

    // Zero area: the centroid divides by zero, but the call answers.
    PolygonPtr line = MakePolygon({{0, 0}, {5, 5}, {10, 10}});
    double cx, cy;
    QCOMPARE(line->GetCentroid(&cx, &cy), 0);
    QVERIFY(!std::isfinite(cx));
    PolygonPtr nan = MakePolygon({{0, 0}, {std::nan(""), 1}, {4, 4}});
    QCOMPARE(nan->get_Area(&area), 0);
    QCOMPARE(nan->get_SubtendedAngle(10, 10, &angle), 0);
}

void tst_Polygon::randomStarsAgainstOracles()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(5, 40), point(-50, 50);
    for (int shape = 0; shape < 20; ++shape) {
        const int n = 3 + shape * 2;
        std::vector<SVertice> v;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, r = radius(rng);
            v.push_back(SVertice{r * std::cos(a), r * std::sin(a)});
        }
        PolygonPtr p(CLSID_FiberPolygon);
        p->Create(n, v.data());
        // Star-shaped about the origin: a fan of triangles from it.
        double fan = 0, gx = 0, gy = 0;
        for (int i = 0; i < n; ++i) {
            const SVertice &a = v[size_t(i)], &b = v[size_t((i + 1) % n)];
            const double t = (a.x * b.y - b.x * a.y) / 2;
            fan += t;
            gx += t * (a.x + b.x) / 3;
            gy += t * (a.y + b.y) / 3;
        }
        double area, cx, cy;
        p->get_Area(&area);
        p->GetCentroid(&cx, &cy);
        QVERIFY(Near(area, std::fabs(fan), 1e-12));
        QVERIFY(std::fabs(cx - gx / fan) < 1e-9);
        QVERIFY(std::fabs(cy - gy / fan) < 1e-9);
        CPolygon *c = static_cast<CPolygon *>(static_cast<IPolygon *>(p));
        for (int k = 0; k < 200; ++k) {
            const double px = point(rng), py = point(rng);
            QCOMPARE(c->PointInPolygon(px, py), Winding(v, px, py) != 0);
            double d;
            QCOMPARE(p->get_DistanceFromPoint(px, py, &d), Winding(v, px, py) != 0 ? 1 : 0);
        }
    }
}

void tst_Polygon::subtendedAngles()
{
    double angle;
    PolygonPtr p = Square();
    QCOMPARE(p->get_SubtendedAngle(5, 5, &angle), 0);
    QCOMPARE(angle, 360.0);
    p->get_SubtendedAngle(20, 5, &angle);
    QVERIFY(std::fabs(angle - 53.13010235415595) < 1e-9);
    PolygonPtr two = MakePolygon({{0, 0}, {10, 0}});
    two->get_SubtendedAngle(5, 5, &angle);
    QVERIFY(std::fabs(angle - 90) < 1e-9);
}

void tst_Polygon::overlayAndToolTip()
{
    PolygonPtr p = Square();
    InterfacePtr<IPolygonGraphicOverlay, &IID_IPolygonGraphicOverlay> overlay(p);
    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(p);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> graphic(p);
    QVERIFY(overlay && tip && graphic);
    uint32_t colour = 0;
    overlay->get_Color(&colour);
    QCOMPARE(colour, 255u);
    int32_t filled = 0;
    overlay->get_Filled(&filled);
    QCOMPARE(filled, 1);
    overlay->put_Filled(7);
    overlay->get_Filled(&filled);
    QCOMPARE(filled, 1);
    QCOMPARE(overlay->Render(nullptr, 0), int32_t(0x80000001));
    BSTR text = SysAllocString("abc");
    overlay->put_Description(text);
    SysFreeString(text);
    BSTR back = SysAllocString("old");
    QCOMPARE(tip->get_Description(&back), 0);
    QCOMPARE(*back, std::string("abc"));
    int32_t distance = 0;
    QCOMPARE(tip->GetToolTip(5, 5, &distance, &back), 1);
    QVERIFY(!back);
    QCOMPARE(distance, 6);
    QCOMPARE(tip->GetToolTip(5, 5, nullptr, &back), 1);
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> info(p);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IPolygon), 0);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IBitmap), 1);
}

void tst_Polygon::streamRoundTrip()
{
    PolygonPtr p = MakePolygon({{0, 0}, {10, 0}, {10, 10}, {0.25, 10}});
    InterfacePtr<IPolygonGraphicOverlay, &IID_IPolygonGraphicOverlay> overlay(p);
    BSTR text = SysAllocString("abc");
    overlay->put_Description(text);
    SysFreeString(text);
    overlay->put_Color(0x123456);
    overlay->put_Filled(0);
    const std::vector<unsigned char> bytes = Saved(p);
    QCOMPARE(int(bytes.size()), 25 + 16 * 4 + 2 * 3);
    QCOMPARE(std::string(bytes.begin(), bytes.begin() + 4), std::string("poly"));
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(p);
    _ULARGE_INTEGER size;
    persist->GetSizeMax(&size);
    QCOMPARE(size.QuadPart, uint64_t(bytes.size()));

    PolygonPtr q;
    QCOMPARE(Loaded(bytes, q), 0);
    int32_t n;
    q->get_NumberOfVertices(&n);
    QCOMPARE(n, 4);
    SVertice *v;
    q->get_Vertice(3, &v);
    QCOMPARE(v->x, 0.25);
    InterfacePtr<IPolygonGraphicOverlay, &IID_IPolygonGraphicOverlay> o2(q);
    uint32_t colour;
    int32_t filled;
    o2->get_Color(&colour);
    o2->get_Filled(&filled);
    QCOMPARE(colour, 0x123456u);
    QCOMPARE(filled, 0);
    BSTR d = nullptr;
    o2->get_Description(&d);
    QCOMPARE(*d, std::string("abc"));
    SysFreeString(d);
    QCOMPARE(Saved(q), bytes);

    // No vertices, no description: 25 bytes, loads back empty.
    PolygonPtr empty(CLSID_FiberPolygon);
    const std::vector<unsigned char> small = Saved(empty);
    QCOMPARE(int(small.size()), 25);
    QCOMPARE(Loaded(small, q), 0);
    q->get_NumberOfVertices(&n);
    QCOMPARE(n, 0);
}

void tst_Polygon::streamRefusesCraftedInput_data()
{
    PolygonPtr p = Square();
    const std::vector<unsigned char> good = Saved(p);
    QTest::addColumn<std::vector<unsigned char>>("bytes");
    QTest::addColumn<int32_t>("status");
    std::vector<unsigned char> b = good;
    std::reverse(b.begin(), b.begin() + 4);
    QTest::newRow("magic reversed") << b << kFailStatus;
    b = good;
    const double v11 = 1.1;
    std::memcpy(&b[4], &v11, 8);
    QTest::newRow("version 1.1") << b << kFailStatus;
    b = good;
    const double nan = std::nan("");
    std::memcpy(&b[4], &nan, 8);
    QTest::newRow("version NaN") << b << kFailStatus;
    b = good;
    PutInt(b, 12, -1);
    QTest::newRow("negative count") << b << int32_t(0x80070057);
    b = good;
    PutInt(b, 12, 2147483647);
    QTest::newRow("huge count") << b << int32_t(0x80070057);
    b = good;
    PutInt(b, 12, 5);
    QTest::newRow("count past the data") << b << int32_t(0x80070057);
    b = good;
    b.resize(40);
    QTest::newRow("short vertices") << b << int32_t(0x80070057);
    b = good;
    b.resize(good.size() - 1);
    QTest::newRow("no filled flag") << b << kFailStatus;
    b = good;
    PutInt(b, 16 + 64 + 4, 1000000);
    QTest::newRow("long description") << b << kFailStatus;
    QTest::newRow("empty") << std::vector<unsigned char>() << kFailStatus;
}

void tst_Polygon::streamRefusesCraftedInput()
{
    QFETCH(std::vector<unsigned char>, bytes);
    QFETCH(int32_t, status);
    PolygonPtr q;
    QCOMPARE(Loaded(bytes, q), status);
}

void tst_Polygon::fitCircleThroughThreePoints_data()
{
    QTest::addColumn<QVector<double>>("points");
    QTest::addColumn<int32_t>("status");
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("r");
    QTest::newRow("right angle") << QVector<double>{0, 0, 10, 0, 10, 10} << 0 << 5.0 << 5.0 << 7.071067810058594;
    QTest::newRow("collinear") << QVector<double>{0, 0, 1, 1, 2, 2} << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("coincident") << QVector<double>{3, 3, 3, 3, 8, 1} << 1 << 0.0 << 0.0 << 0.0;
    // The first two points on one vertical: the circle still exists.
    QTest::newRow("equal first x") << QVector<double>{0, 0, 0, 10, 10, 10} << 0 << 5.0 << 5.0 << 7.071067810058594;
    QTest::newRow("radius beyond 1e5") << QVector<double>{200000, 0, 0, 200000, -200000, 0} << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("radius 1e5") << QVector<double>{100000, 0, 0, 100000, -100000, 0} << 0 << 0.0 << 0.0 << 100000.0;
}

void tst_Polygon::fitCircleThroughThreePoints()
{
    QFETCH(QVector<double>, points);
    QFETCH(int32_t, status);
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(double, r);
    CComObject<CPolygon> *p = CPolygon::New();
    p->AddRef();
    double x = 1, y = 1, radius = 1;
    QCOMPARE(p->FitCircle(points[0], points[1], points[2], points[3], points[4], points[5], &x, &y, &radius), status);
    QCOMPARE(x, cx);
    QCOMPARE(y, cy);
    QCOMPARE(radius, r);
    p->Release();
}

void tst_Polygon::robustCircleFit()
{
    PolygonPtr square = Square();
    double x, y, r, q;
    QCOMPARE(square->RobustCircleFit(0.9, &x, &y, &r, &q), 0);
    QCOMPARE(x, 5.0);
    QCOMPARE(y, 5.0);
    QCOMPARE(r, 7.071067810058594);
    QVERIFY(q > 0 && q < 1e-20);

    // 64 points of a circle and 8 far outliers: the outliers do not pull the circle.
    std::vector<SVertice> v;
    for (int i = 0; i < 64; ++i)
        v.push_back(SVertice{120 + 50 * std::cos(i * M_PI / 32), 80 + 50 * std::sin(i * M_PI / 32)});
    for (int i = 0; i < 8; ++i)
        v.push_back(SVertice{120.0 + 9 * i, 80.0 - 7 * i});
    PolygonPtr ring(CLSID_FiberPolygon);
    ring->Create(int32_t(v.size()), v.data());
    double x2, y2, r2, q2;
    QCOMPARE(ring->RobustCircleFit(0.7, &x, &y, &r, &q), 0);
    QVERIFY(std::fabs(x - 120) < 1e-3 && std::fabs(y - 80) < 1e-3 && std::fabs(r - 50) < 1e-3);
    QCOMPARE(ring->RobustCircleFit(0.7, &x2, &y2, &r2, &q2), 0);
    QCOMPARE(x2, x);
    QCOMPARE(r2, r);
    QCOMPARE(q2, q);
    // Fractions above 0.99 behave as 0.99.
    ring->RobustCircleFit(0.99, &x, &y, &r, nullptr);
    ring->RobustCircleFit(2, &x2, &y2, &r2, nullptr);
    QCOMPARE(x2, x);
    QCOMPARE(r2, r);

    PolygonPtr two = MakePolygon({{0, 0}, {10, 0}});
    QCOMPARE(two->RobustCircleFit(0.9, &x, &y, &r, &q), 0);
    QCOMPARE(r, 0.0);
    QVERIFY(std::isnan(q));
    // Vertices that are not numbers give residuals that are not numbers: they sort last.
    std::vector<SVertice> mixed = v;
    for (int i = 0; i < 40; i += 3)
        mixed[size_t(i)].x = std::nan("");
    PolygonPtr broken(CLSID_FiberPolygon);
    broken->Create(int32_t(mixed.size()), mixed.data());
    QCOMPARE(broken->RobustCircleFit(0.5, &x, &y, &r, &q), 0);
    QVERIFY(std::fabs(r - 50) < 1e-3);
    PolygonPtr empty(CLSID_FiberPolygon);
    QCOMPARE(empty->RobustCircleFit(0.9, &x, &y, &r, &q), 0);
    QCOMPARE(r, 0.0);
}

void tst_Polygon::robustCircleFitArguments()
{
    PolygonPtr square = Square();
    for (double f : {0.0, -0.5, std::nan("")}) {
        double x = 1, y = 1, r = 1, q = 1;
        StdoutCapture out;
        QCOMPARE(square->RobustCircleFit(f, &x, &y, &r, &q), int32_t(0x80070057));
        QVERIFY(out.text().find("IPolygon::RobustCircleFit") != std::string::npos);
        QCOMPARE(x + y + r + q, 0.0);
    }
    // A tiny fraction makes 25 / f^3 overflow; the trials are bounded and the fit ends.
    double x, y, r;
    QCOMPARE(square->RobustCircleFit(1e-4, &x, &y, &r, nullptr), 0);
    QCOMPARE(r, 7.071067810058594);
}

void tst_Polygon::robustCircleFitSameAtEveryLevel_data()
{
    QTest::addColumn<int>("vertices");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("outliers");
    QTest::addColumn<bool>("notNumbers");
    QTest::newRow("three") << 3 << 0.9 << 0.0 << false;
    QTest::newRow("seven, no block of four") << 7 << 0.6 << 0.0 << false;
    QTest::newRow("ragged outline") << 203 << 0.6 << 0.3 << false;
    QTest::newRow("half outliers, low fraction") << 1001 << 0.3 << 0.5 << false;
    QTest::newRow("large blob's outline") << 2406 << 0.6 << 0.2 << false;
    QTest::newRow("vertices not numbers") << 130 << 0.6 << 0.1 << true;
}

// The residuals of a trial four at a time and their steps for the counts' bound are those of
// the vertex-by-vertex form: the fit's circle and quality are the same bits at every level,
// over outlines whose vertex counts leave every remainder of four, with outliers that make many
// trials lose early and vertices that are not numbers.
void tst_Polygon::robustCircleFitSameAtEveryLevel()
{
    QFETCH(int, vertices);
    QFETCH(double, fraction);
    QFETCH(double, outliers);
    QFETCH(bool, notNumbers);
    std::mt19937 gen{uint32_t(vertices)};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SVertice> v;
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double radius = unit(gen) < outliers ? 20 + 120 * unit(gen) : 61.5 + 0.8 * (unit(gen) - 0.5);
        v.push_back(SVertice{300.25 + radius * std::cos(a), 241.75 + radius * std::sin(a)});
        if (notNumbers && i % 9 == 4)
            v.back().y = i % 2 ? std::nan("") : -std::nan("");
    }
    PolygonPtr outline(CLSID_FiberPolygon);
    QCOMPARE(outline->Create(int32_t(v.size()), v.data()), 0);
    struct Reset {
        ~Reset() { filters::ResetSimdLevel(); }
    } reset;
    auto bits = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    filters::ForceSimdLevel(filters::SimdLevel::Plain);
    double px, py, pr, pq;
    QCOMPARE(outline->RobustCircleFit(fraction, &px, &py, &pr, &pq), 0);
    QVERIFY(vertices < 10 || std::fabs(pr - 61.5) < 1.0);
    for (const filters::SimdLevel level : {filters::SimdLevel::Sse2, filters::SimdLevel::Avx2}) {
        if (filters::ForceSimdLevel(level) != level)
            continue;
        double x, y, r, q;
        QCOMPARE(outline->RobustCircleFit(fraction, &x, &y, &r, &q), 0);
        const QByteArray at = filters::SimdLevelName(level);
        QVERIFY2(bits(x) == bits(px) && bits(y) == bits(py) && bits(r) == bits(pr) && bits(q) == bits(pq), at);
    }
}

void tst_Polygon::smallestSum()
{
    // The score of a robust trial: the g smallest values added in ascending order, exactly as a
    // full sort gives it whenever it can beat the best so far (ties, values that are not numbers
    // and best values a rounding away from the sum included); otherwise a value above best.
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        const size_t n = 1 + random() % 300;
        std::vector<double> v(n);
        for (double &x : v) {
            const uint32_t kind = random() % 20;
            x = kind == 0 ? std::nan("") : kind < 4 ? double(random() % 5) : double(random()) / 7.0e6 * (kind % 2 ? 1 : -1);
            if (round % 2)
                x = std::fabs(x); // squared residuals: none below 0
        }
        const size_t g = random() % (n + 2);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end(), NanLast);
        double exact = 0.0;
        for (size_t k = 0; k < g && k < n; ++k)
            exact += sorted[k];
        for (double best : {exact, std::nextafter(exact, HUGE_VAL), std::nextafter(exact, -HUGE_VAL),
                            exact * (1 + 1e-12), exact - 1.0, exact / 2.0, exact / 1.99, exact * 3.0, 0.0,
                            std::numeric_limits<double>::max()}) {
            std::vector<double> work = v;
            const double got = SmallestSum(work, g, best);
            if (std::isnan(exact))
                QVERIFY(!(got < best));
            else if (exact < best)
                QVERIFY2(got == exact, qPrintable(QString("n %1 g %2: %3 for %4").arg(n).arg(g).arg(got, 0, 'g', 17).arg(exact, 0, 'g', 17)));
            else
                QVERIFY2(!(got < best), qPrintable(QString("n %1 g %2: %3 below %4").arg(n).arg(g).arg(got).arg(best)));
        }
    }
}

void tst_Polygon::smallestSumFromPart()
{
    // A trial given up after part of its squared residuals: whatever the rest are (0 the
    // worst), the g smallest of all add up to no less than best.
    std::mt19937 random(9);
    int givenUp = 0;
    for (int round = 0; round < 400; ++round) {
        const size_t n = 8 + random() % 400;
        std::vector<double> v(n);
        const double spread = round % 4 == 0 ? 1e-300 : round % 4 == 1 ? 1.0 : round % 4 == 2 ? 1e6 : 1e300;
        for (double &x : v) {
            const uint32_t kind = random() % 40;
            x = kind == 0   ? std::nan("")
                : kind == 1 ? HUGE_VAL
                : kind == 2 ? -0.0
                : kind == 3 ? 1e-310
                : kind == 4 ? std::numeric_limits<double>::max()
                            : double(random() % 1000) * spread / 37.0;
        }
        const size_t g = 1 + random() % n;
        const size_t known = random() % (n + 1);
        for (const bool restZero : {false, true}) {
            std::vector<double> all = v;
            if (restZero)
                std::fill(all.begin() + std::ptrdiff_t(known), all.end(), 0.0);
            std::vector<double> sorted = all;
            std::sort(sorted.begin(), sorted.end(), NanLast);
            double exact = 0.0;
            for (size_t k = 0; k < g; ++k)
                exact += sorted[k];
            for (double best : {exact, std::nextafter(exact, HUGE_VAL), exact * (1 + 1e-12), exact * 1.01,
                                exact / 2.0, exact * 3.0, 0.0, 1e-310, std::numeric_limits<double>::max(),
                                HUGE_VAL}) {
                CSmallestSumCounts counts(g, best);
                counts.Add(v.data(), known);
                if (!counts.CannotWin(n - known))
                    continue;
                ++givenUp;
                QVERIFY2(!(exact < best), qPrintable(QString("n %1 g %2 known %3: %4 below %5")
                                                         .arg(n).arg(g).arg(known).arg(exact, 0, 'g', 17)
                                                         .arg(best, 0, 'g', 17)));
            }
        }
    }
    QVERIFY(givenUp > 100); // the test reaches the early answer
}

void tst_Polygon::lineSegments()
{
    const SLineSegment none;
    int32_t d = 0, side = 0;
    QCOMPARE(none.Within(3, 3), 1);
    QCOMPARE(none.WithinBoundingBox(0, 0), 1);
    none.GetPerpendicularDistance(1, 1, &d);
    QCOMPARE(d, 2147483647);
    const SLineSegment point(4, 4, 4, 4);
    point.GetHitDistance(7, 5, &d);
    QCOMPARE(d, 3);

    const SLineSegment h(0, 0, 10, 0);
    QCOMPARE(h.Within(5, 3), 0);
    h.GetPerpendicularDistance(5, 3, &d);
    QCOMPARE(d, 3);
    h.GetHitDistance(5, 3, &d);
    QCOMPARE(d, 3);
    h.GetWhichSide(5, 3, &side);
    QCOMPARE(side, -30);
    h.GetWhichSide(5, -3, &side);
    QCOMPARE(side, 30);
    QCOMPARE(h.Within(15, 2), 1);
    h.GetHitDistance(15, 2, &d);
    QCOMPARE(d, 5);
    QCOMPARE(h.WithinBoundingBox(15, 2), 1);

    const SLineSegment diagonal(0, 0, 10, 10);
    QCOMPARE(diagonal.Within(0, 10), 0);
    diagonal.GetPerpendicularDistance(0, 10, &d);
    QCOMPARE(d, 10);
    diagonal.GetHitDistance(0, 10, &d);
    QCOMPARE(d, 10);

    const SLineSegment v(5, 0, 5, 10);
    QCOMPARE(v.WithinBoundingBox(100, 5), 0);
    QCOMPARE(v.WithinBoundingBox(5, 20), 1);
    QCOMPARE(v.WithinBoundingBox(5, 10), 0);
    const SLineSegment back(10, 10, 0, 0);
    QCOMPARE(back.WithinBoundingBox(5, 5), 0);
    QCOMPARE(back.WithinBoundingBox(11, 5), 1);
}

QTEST_APPLESS_MAIN(tst_Polygon)
#include "tst_polygon.moc"
