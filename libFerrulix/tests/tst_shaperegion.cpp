// Shape regions of interest: rectangles, circles, oriented rectangles and lines, their
// polarities, the messages, and a grey image walking a shape region.
#include "image/graymeasurements.h"
#include "tests/imagetestutil.h"
#include "runtime/registry.h"
#include "binary/shaperegion.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>

namespace {

struct Shape
{
    CComObject<CShapeRegionOfInterest> *s;
    Shape() : s(CShapeRegionOfInterest::New()) { s->AddRef(); }
    ~Shape() { s->Release(); }
    CComObject<CShapeRegionOfInterest> *operator->() const { return s; }
};

// The runs of one row as "a-b a-b"; "" for none.
QString runs(IRegionOfInterest *r, int row)
{
    SRun *b, *e;
    r->GetRowRuns(row, &b, &e);
    QStringList s;
    for (SRun *p = b; p && p < e; ++p)
        s << QString("%1-%2").arg(p->first).arg(p->last);
    return s.join(' ');
}

QString box(IRegionOfInterest *r)
{
    tagRECT b;
    r->get_BoundingBox(&b);
    return QString("%1,%2,%3,%4").arg(b.left).arg(b.top).arg(b.right).arg(b.bottom);
}

} // namespace

class TestShapeRegion : public QObject
{
    Q_OBJECT

private slots:
    void registryAndFaces();
    void rectangles();
    void circles();
    void orientedRectangles();
    void lines();
    void polarities();
    void errors_data();
    void errors();
    void imageWalksShape();
};

void TestShapeRegion::registryAndFaces()
{
    IShapeRegionOfInterest *shape = nullptr;
    QCOMPARE(CoCreateInstance(CLSID_FiberShapeRegionOfInterest, IID_IShapeRegionOfInterest,
                              reinterpret_cast<void **>(&shape)),
             S_OK);
    QVERIFY(shape);
    int32_t w = -1, h = -1;
    shape->get_Width(&w);
    shape->get_Height(&h);
    QCOMPARE(w, 0);
    QCOMPARE(h, 0);
    PolarityType p = PolarityOutline;
    shape->get_Polarity(&p);
    QCOMPARE(p, PolarityInside);
    IRegionOfInterest *region = nullptr;
    IGraphicOverlay *overlay = nullptr;
    ISupportErrorInfo *info = nullptr;
    QCOMPARE(shape->QueryInterface(IID_IRegionOfInterest, reinterpret_cast<void **>(&region)), S_OK);
    QCOMPARE(shape->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void **>(&overlay)), S_OK);
    QCOMPARE(shape->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void **>(&info)), S_OK);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IShapeRegionOfInterest), S_OK);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IRegionOfInterest), S_FALSE);
    QCOMPARE(overlay->Render(nullptr, 0), int32_t(0x80000001));
    uint32_t c = 0;
    overlay->get_Color(&c);
    QCOMPARE(c, 0x00FF00u);
    BSTR text = SysAllocString("zone 1");
    overlay->put_Description(text);
    SysFreeString(text);
    text = SysAllocString("old");
    QCOMPARE(overlay->get_Description(&text), S_OK);
    QCOMPARE(QString::fromStdString(*text), QString("zone 1"));
    SysFreeString(text);
    // polarity, colour and description survive a new shape; any polarity value is kept
    shape->put_Polarity(PolarityType(7));
    shape->CreateRectangle(4, 4, 1, 1, 2, 2);
    shape->get_Polarity(&p);
    QCOMPARE(int(p), 7);
    QCOMPARE(runs(region, 1), QString("1-2"));
    info->Release();
    overlay->Release();
    region->Release();
    shape->Release();
}

void TestShapeRegion::rectangles()
{
    Shape s;
    QCOMPARE(s->CreateRectangle(10, 10, -5, -5, 20, 20), S_OK);
    for (int y = 0; y < 10; ++y)
        QCOMPARE(runs(s.s, y), QString("0-9"));
    QCOMPARE(box(s.s), QString("0,0,9,9"));
    QCOMPARE(s->CreateRectangle(10, 10, 3, 4, 3, 4), S_OK);
    QCOMPARE(runs(s.s, 4), QString("3-3"));
    QCOMPARE(runs(s.s, 3), QString());
    QCOMPARE(box(s.s), QString("3,4,3,4"));
    // frame rows outside the shape give no runs; rows outside the frame S_FALSE
    SRun *b = reinterpret_cast<SRun *>(1), *e = b;
    QCOMPARE(s->GetRowRuns(-1, &b, &e), S_FALSE);
    QVERIFY(!b && !e);
    QCOMPARE(s->GetRowRuns(10, &b, &e), S_FALSE);
    QCOMPARE(s->GetRowRuns(9, &b, &e), S_OK);
    QVERIFY(!b && !e);
}

void TestShapeRegion::circles()
{
    Shape s;
    QCOMPARE(s->CreateCircle(100, 100, 50, 50, 0), S_OK);
    QCOMPARE(runs(s.s, 50), QString("50-50"));
    QCOMPARE(box(s.s), QString("50,50,50,50"));
    QCOMPARE(s->CreateCircle(100, 100, 50, 50, 10), S_OK);
    QCOMPARE(runs(s.s, 50), QString("40-60"));
    QCOMPARE(runs(s.s, 40), QString("50-50"));
    QCOMPARE(runs(s.s, 60), QString("50-50"));
    QCOMPARE(runs(s.s, 39), QString());
    // every pixel whose centre lies within the radius along its row, within one pixel of the
    // exact chord where the fast square root rounds
    for (int y = 40; y <= 60; ++y) {
        SRun *b, *e;
        s->GetRowRuns(y, &b, &e);
        const double half = std::sqrt(100.0 - (y - 50.0) * (y - 50.0));
        QVERIFY(std::abs(b->first - int(std::ceil(50 - half))) <= 1);
        QVERIFY(std::abs(b->last - int(std::floor(50 + half))) <= 1);
    }
    // clipped at the frame, row by row; rows the circle misses in the frame keep empty runs
    QCOMPARE(s->CreateCircle(20, 10, 2.5, 4.5, 4), S_OK);
    QCOMPARE(box(s.s), QString("0,1,6,8"));
    QCOMPARE(runs(s.s, 4), QString("0-6"));
    QCOMPARE(runs(s.s, 1), QString("1-4"));
    QCOMPARE(s->CreateCircle(20, 10, -30, 4, 3), S_OK);
    SRun *b, *e;
    s->GetRowRuns(4, &b, &e);
    QVERIFY(b && b->last < b->first);
    // huge values stay defined
    QCOMPARE(s->CreateCircle(20, 10, 1e300, -1e300, 1e299), S_OK);
    QCOMPARE(s->CreateCircle(20, 10, 5, 5, 1e200), S_OK);
    QCOMPARE(runs(s.s, 0), QString("0-19"));
    QCOMPARE(s->CreateCircle(20, 10, 5, 1e200, 1e200), S_OK);
    QCOMPARE(runs(s.s, 0), QString("5-5"));
}

void TestShapeRegion::orientedRectangles()
{
    Shape s;
    QCOMPARE(s->CreateOrientedRectangle(50, 50, 10, 4, 0, 20, 20), S_OK);
    for (int y = 18; y <= 22; ++y)
        QCOMPARE(runs(s.s, y), QString("15-25"));
    QCOMPARE(runs(s.s, 17), QString());
    QCOMPARE(box(s.s), QString("15,18,25,22"));
    // a quarter turn swaps the extents
    QCOMPARE(s->CreateOrientedRectangle(50, 50, 10, 4, 90, 20, 20), S_OK);
    QCOMPARE(box(s.s), QString("18,15,22,25"));
    QCOMPARE(runs(s.s, 20), QString("18-22"));
    // partly left of the frame: rows clipped to column 0, and a slice wholly outside on the
    // left gives [0, 0]
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(30, 30, -10, 5, 4, 5, 6), S_OK);
    QCOMPARE(runs(s.s, 5), QString("0-4"));
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(30, 30, -20, 5, -10, 5, 6), S_OK);
    QCOMPARE(runs(s.s, 5), QString("0-0"));
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(30, 30, 40, 5, 50, 5, 6), S_OK);
    QCOMPARE(runs(s.s, 5), QString("29-29"));
    // a diagonal band: every run lies within the rotated rectangle
    QCOMPARE(s->CreateOrientedRectangle(80, 80, 40, 6, 30, 40, 40), S_OK);
    const double a = 30 * 3.141592653589793 / 180;
    for (int y = 0; y < 80; ++y) {
        SRun *b, *e;
        s->GetRowRuns(y, &b, &e);
        for (SRun *p = b; p && p < e; ++p)
            for (int x = p->first; x <= p->last; ++x) {
                const double u = (x - 40) * std::cos(a) + (y - 40) * std::sin(a);
                const double v = -(x - 40) * std::sin(a) + (y - 40) * std::cos(a);
                QVERIFY(std::fabs(u) <= 20 + 1e-9 && std::fabs(v) <= 3 + 1e-9);
            }
    }
}

void TestShapeRegion::lines()
{
    Shape s;
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(10, 10, 0, 0, 5, 2, 0.5), S_OK);
    QCOMPARE(runs(s.s, 0), QString("0-1"));
    QCOMPARE(runs(s.s, 1), QString("2-3"));
    QCOMPARE(runs(s.s, 2), QString("4-5"));
    QCOMPARE(box(s.s), QString("0,0,5,2"));
    // the walk is the same from either end, and only its part inside the frame counts, also
    // for far-away end points
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(10, 10, 5, 2, 0, 0, 0), S_OK);
    QCOMPARE(runs(s.s, 1), QString("2-3"));
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(10, 10, -400000000, 4, 400000000, 4, 0), S_OK);
    QCOMPARE(runs(s.s, 4), QString("0-9"));
    QCOMPARE(box(s.s), QString("0,4,9,4"));
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(10, 10, 3, -300000000, 3, 300000000, 0), S_OK);
    QCOMPARE(runs(s.s, 7), QString("3-3"));
    QCOMPARE(box(s.s), QString("3,0,3,9"));
    // a steep line entering the frame from above
    QCOMPARE(s->CreateOrientedRectangleFromCenterLine(10, 10, -6, -20, 4, 9, 0), S_OK);
    int pixels = 0;
    for (int y = 0; y < 10; ++y) {
        SRun *b, *e;
        s->GetRowRuns(y, &b, &e);
        QVERIFY(b && b->first == b->last);
        const double x = -6 + (y + 20) * 10.0 / 29;
        QVERIFY(std::fabs(b->first - x) <= 0.5 + 1e-9);
        ++pixels;
    }
    QCOMPARE(pixels, 10);
    // outside the frame DrawPoint changes nothing
    const QString before = box(s.s);
    QCOMPARE(before, QString("1,0,4,9"));
    QCOMPARE(s->DrawPoint(10, 3), S_FALSE);
    QCOMPARE(s->DrawPoint(-1, 3), S_FALSE);
    QCOMPARE(box(s.s), before);
}

void TestShapeRegion::polarities()
{
    Shape s;
    s->CreateRectangle(10, 8, 0, 2, 4, 5);
    s->put_Polarity(PolarityOutside);
    QCOMPARE(box(s.s), QString("0,0,9,7"));
    QCOMPARE(runs(s.s, 0), QString("0-9"));
    QCOMPARE(runs(s.s, 3), QString("0--1 5-9"));
    s->put_Polarity(PolarityOutline);
    QCOMPARE(box(s.s), QString("0,2,4,5"));
    QCOMPARE(runs(s.s, 2), QString("0-4"));
    QCOMPARE(runs(s.s, 3), QString("0-0 4-4"));
    QCOMPARE(runs(s.s, 5), QString("0-4"));
    QCOMPARE(runs(s.s, 6), QString());
    // the outline of a circle: the rim pixels of each row
    s->CreateCircle(40, 40, 20, 20, 10);
    QCOMPARE(runs(s.s, 20), QString("10-10 30-30"));
    QCOMPARE(runs(s.s, 12), QString("14-15 25-26"));
}

void TestShapeRegion::errors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<double>>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("rectangle width") << 0 << QVector<double>{0, 5, 0, 0, 1, 1}
                                     << "IShapeRegionOfInterest::CreateRectangle: width must be positive.";
    QTest::newRow("rectangle height") << 0 << QVector<double>{5, -1, 0, 0, 1, 1}
                                      << "IShapeRegionOfInterest::CreateRectangle: height must be positive.";
    QTest::newRow("rectangle order") << 0 << QVector<double>{5, 5, 3, 0, 1, 1}
                                     << "IShapeRegionOfInterest::CreateRectangle: left cannot be greater than right.";
    QTest::newRow("rectangle rows") << 0 << QVector<double>{5, 5, 0, 3, 1, 1}
                                    << "IShapeRegionOfInterest::CreateRectangle: top cannot be below bottom.";
    QTest::newRow("circle width") << 1 << QVector<double>{-3, 5, 1, 1, 1}
                                  << "IShapeRegionOfInterest::CreateCircle: width must be positive.";
    QTest::newRow("circle height") << 1 << QVector<double>{3, 0, 1, 1, 1}
                                   << "IShapeRegionOfInterest::CreateCircle: height must be positive.";
    QTest::newRow("circle NaN") << 1 << QVector<double>{3, 3, 1, qQNaN(), 1}
                                << "IShapeRegionOfInterest::CreateCircle: centre and radius must be finite numbers.";
    QTest::newRow("circle inf") << 1 << QVector<double>{3, 3, 1, 1, qInf()}
                                << "IShapeRegionOfInterest::CreateCircle: centre and radius must be finite numbers.";
    QTest::newRow("oriented width") << 2 << QVector<double>{0, 5, 1, 1, 2, 2, 3}
                                    << "IShapeRegionOfInterest::CreateOrientedRectangle: width must be positive.";
    QTest::newRow("oriented height") << 3 << QVector<double>{5, 0, 10, 3, 0, 2, 2}
                                     << "IShapeRegionOfInterest::CreateOrientedRectangle: height must be positive.";
    QTest::newRow("no centre line") << 2 << QVector<double>{5, 5, 1, 1, 1, 1, 3}
                                    << "IShapeRegionOfInterest::CreateOrientedRectangle: no rectangle center line.";
    QTest::newRow("zero length") << 3 << QVector<double>{5, 5, 0, 3, 45, 2, 2}
                                 << "IShapeRegionOfInterest::CreateOrientedRectangle: no rectangle center line.";
    QTest::newRow("NaN thickness") << 2 << QVector<double>{5, 5, 1, 1, 3, 3, qQNaN()}
                                   << "IShapeRegionOfInterest::CreateOrientedRectangle: coordinates must be finite numbers.";
    QTest::newRow("inf end") << 2 << QVector<double>{5, 5, 1, 1, qInf(), 3, 2}
                             << "IShapeRegionOfInterest::CreateOrientedRectangle: coordinates must be finite numbers.";
    QTest::newRow("far line") << 2 << QVector<double>{5, 5, 1, 1, 1e12, 3, 0}
                              << "IShapeRegionOfInterest::CreateOrientedRectangle: line end points are out of range.";
}

void TestShapeRegion::errors()
{
    QFETCH(int, kind);
    QFETCH(QVector<double>, args);
    QFETCH(QString, message);
    Shape s;
    s->CreateRectangle(7, 6, 1, 1, 2, 2);
    const QVector<double> &a = args;
    StdoutCapture out;
    int32_t status = S_OK;
    switch (kind) {
    case 0: status = s->CreateRectangle(int32_t(a[0]), int32_t(a[1]), int32_t(a[2]), int32_t(a[3]), int32_t(a[4]), int32_t(a[5])); break;
    case 1: status = s->CreateCircle(int32_t(a[0]), int32_t(a[1]), a[2], a[3], a[4]); break;
    case 2: status = s->CreateOrientedRectangleFromCenterLine(int32_t(a[0]), int32_t(a[1]), a[2], a[3], a[4], a[5], a[6]); break;
    default: status = s->CreateOrientedRectangle(int32_t(a[0]), int32_t(a[1]), a[2], a[3], a[4], a[5], a[6]); break;
    }
    QCOMPARE(status, E_FAIL);
    QCOMPARE(QString::fromStdString(out.text()), "Error: " + message + "\n");
    // a bad height keeps the new width; a bad order keeps the new frame and the old box
    int32_t w;
    s->get_Width(&w);
    QCOMPARE(w, a[0] > 0 ? int32_t(a[0]) : 7);
    if (message.endsWith("greater than right."))
        QCOMPARE(box(s.s), QString("1,1,2,2"));
}

void TestShapeRegion::imageWalksShape()
{
    ImagePtr image = newImage();
    image->Create(40, 30, 1, 8, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            setPixel<uint8_t>(image, 0, x, y, uint8_t(x + y));
    InterfacePtr<IImageProcessBase, &IID_IImageProcessBase> process(image);
    Shape s;
    s->CreateCircle(40, 30, 12, 14, 6.5);
    QCOMPARE(process->put_RegionOfInterest(static_cast<IRegionOfInterest *>(static_cast<IShapeRegionOfInterest *>(s.s))), S_OK);
    SGrayMeasurements g;
    g.size = 40;
    QCOMPARE(process->get_GrayMeasurements(GrayExtractMeasurementType(3), &g), S_OK);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 30; ++y) {
        SRun *b, *e;
        s->GetRowRuns(y, &b, &e);
        for (SRun *p = b; p && p < e; ++p)
            for (int x = p->first; x <= p->last; ++x, ++n)
                sum += x + y;
    }
    QVERIFY(n > 100);
    QCOMPARE(g.count, n);
    QCOMPARE(g.mean, sum / n);
    process->put_RegionOfInterest(nullptr);
}

QTEST_GUILESS_MAIN(TestShapeRegion)
#include "tst_shaperegion.moc"
