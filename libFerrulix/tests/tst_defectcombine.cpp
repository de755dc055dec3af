// Sorting particles into dirt and chips, the backlight outline, hole filling and overlaps.
#include "tests/defectfacetestutil.h"
#include "defects/combineparticles.h"
#include "defects/defectptrs.h"

#include <QTest>

#include <cmath>

using namespace defects;

namespace {

bool bit(IBitmap *b, int x, int y)
{
    int32_t v = 0;
    b->get_Bit(x, y, &v);
    return v != 0;
}

BitmapProcessPtr ring(int w, int h, double cx, double cy, double inner, double outer)
{
    BitmapProcessPtr b = NewBitmap(w, h, true);
    b->DrawDisk(cx, cy, outer, DrawSet);
    b->DrawDisk(cx, cy, inner, DrawClear);
    return b;
}

// Nearest and farthest outline distance of blob i of the bitmap from (50, 50).
struct Outline
{
    double nearest, farthest;
};
Outline outline(IBitmap *b, int i)
{
    BlobsPtr blobs(static_cast<IUnknown *>(b));
    blobs->Create();
    InterfacePtr<IPolygon, &IID_IPolygon> p;
    blobs->get_Polygon(i, &p);
    double nx, ny, fx, fy;
    Outline o;
    p->GetDistancesFromPoint(50, 50, &nx, &ny, &o.nearest, &fx, &fy, &o.farthest);
    return o;
}

} // namespace

class TestDefectCombine : public QObject
{
    Q_OBJECT

private slots:
    void claddingEdge_data();
    void claddingEdge();
    void holeEdge_data();
    void holeEdge();
    void backlight();
    void holeFilling();
    void overlapGoesToChips();
    void zero();
};

void TestDefectCombine::claddingEdge_data()
{
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("dirt");
    QTest::newRow("farthest at R - 0.5: chip") << 0.5 << false;
    QTest::newRow("farthest at R - 0.6: dirt") << 0.6 << true;
}

void TestDefectCombine::claddingEdge()
{
    QFETCH(double, margin);
    QFETCH(bool, dirt);
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    d->put_Bit(70, 50, 1);
    const double R = outline(d, 0).farthest + margin;
    d->DrawRectangle(45, 45, 47, 47, DrawSet); // well inside: dirt
    CCombineParticles c(0.5, 50, 50, R, 3, d, nullptr, 50, 50, 25, nullptr, nullptr);
    QVERIFY(c.m_dirt && c.m_chips);
    QCOMPARE(bit(c.m_dirt, 70, 50), dirt);
    QCOMPARE(bit(c.m_chips, 70, 50), !dirt);
    QVERIFY(bit(c.m_dirt, 46, 46));
    QVERIFY(!c.m_backlight);
}

void TestDefectCombine::holeEdge_data()
{
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("dirt");
    QTest::newRow("nearest at s + 0.5: chip") << 0.5 << false;
    QTest::newRow("nearest at s + 0.6: dirt") << 0.6 << true;
}

void TestDefectCombine::holeEdge()
{
    QFETCH(double, margin);
    QFETCH(bool, dirt);
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    BitmapProcessPtr f = NewBitmap(100, 100, true);
    f->DrawRectangle(70, 50, 72, 51, DrawSet);
    const double s = outline(f, 0).nearest - margin;
    CCombineParticles c(0.5, 50, 50, 10, 3, d, nullptr, 50, 50, s, f, nullptr);
    QCOMPARE(count(c.m_dirt), dirt ? 6 : 0);
    QCOMPARE(count(c.m_chips), dirt ? 0 : 6);
}

void TestDefectCombine::backlight()
{
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    BitmapProcessPtr l = NewBitmap(100, 100, true);
    l->DrawDisk(50, 50, 5, DrawSet);           // round, the core's size and place: the backlight
    l->DrawRectangle(20, 20, 22, 60, DrawSet); // a crack: chip
    CCombineParticles c(0.5, 50, 50, 40, 5, d, l, 50, 50, 42, nullptr, nullptr);
    QVERIFY(c.m_backlight);
    QCOMPARE(count(c.m_chips), 3 * 41);
    QVERIFY(!bit(c.m_chips, 50, 50));
    QCOMPARE(count(c.m_dirt), 0);
    // a thin diagonal light blob across the core is no backlight but a chip
    BitmapProcessPtr thin = NewBitmap(100, 100, true);
    for (int i = -10; i <= 10; ++i)
        thin->put_Bit(50 + i, 50 + i, 1);
    CCombineParticles t(0.5, 50, 50, 40, 10, d, thin, 50, 50, 42, nullptr, nullptr);
    QVERIFY(!t.m_backlight);
    QCOMPARE(count(t.m_chips), 21);
    // a round light blob on a core of twice its radius is a smudge on it, a chip; so is one of
    // the core's size more than a quarter of its radius and 2 pixels off its centre
    BitmapProcessPtr small = NewBitmap(100, 100, true);
    small->DrawDisk(50, 50, 5, DrawSet);
    CCombineParticles sm(0.5, 50, 50, 40, 10, d, small, 50, 50, 42, nullptr, nullptr);
    QVERIFY(!sm.m_backlight);
    QVERIFY(count(sm.m_chips) > 70);
    BitmapProcessPtr aside = NewBitmap(100, 100, true);
    aside->DrawDisk(57, 50, 12, DrawSet);
    CCombineParticles as(0.5, 50, 50, 40, 12, d, aside, 50, 50, 42, nullptr, nullptr);
    QVERIFY(!as.m_backlight);
    // a round blob off the core is a chip
    BitmapProcessPtr off = NewBitmap(100, 100, true);
    off->DrawDisk(70, 50, 5, DrawSet);
    CCombineParticles o(0.5, 50, 50, 40, 10, d, off, 50, 50, 42, nullptr, nullptr);
    QVERIFY(!o.m_backlight);
    QVERIFY(count(o.m_chips) > 70);
}

void TestDefectCombine::holeFilling()
{
    // a ring of about 600 pixels around the centre keeps the dirt from being filled
    BitmapProcessPtr big = ring(200, 200, 100, 100, 30, 33);
    const int32_t bigCount = count(big);
    QVERIFY(bigCount >= 500);
    CCombineParticles c(0.5, 100, 100, 90, 3, big, nullptr, 100, 100, 95, nullptr, nullptr);
    QCOMPARE(count(c.m_dirt), bigCount);
    // a ring of about 400 pixels is filled
    BitmapProcessPtr small = ring(200, 200, 100, 100, 20, 23);
    QVERIFY(count(small) < 500);
    CCombineParticles f(0.5, 100, 100, 90, 3, small, nullptr, 100, 100, 95, nullptr, nullptr);
    QVERIFY(bit(f.m_dirt, 100, 100));
    QVERIFY(count(f.m_dirt) > 1500);
    // a big ring off the centre does not encircle it: filled
    BitmapProcessPtr aside = ring(200, 200, 60, 60, 30, 33);
    CCombineParticles a(0.5, 100, 100, 99, 3, aside, nullptr, 100, 100, 101, nullptr, nullptr);
    QVERIFY(bit(a.m_dirt, 60, 60));
}

void TestDefectCombine::overlapGoesToChips()
{
    // the same blob reaches the cladding edge (chip) and lies wholly off a small hole (dirt)
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    d->DrawRectangle(60, 50, 65, 52, DrawSet);
    BitmapProcessPtr f = NewBitmap(100, 100, true);
    f->DrawRectangle(60, 50, 65, 52, DrawSet);
    CCombineParticles c(0.5, 50, 50, 12, 3, d, nullptr, 10, 10, 3, f, nullptr);
    QCOMPARE(count(c.m_chips), 18);
    QCOMPARE(count(c.m_dirt), 0);
}

void TestDefectCombine::zero()
{
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    d->DrawRectangle(40, 40, 44, 44, DrawSet); // dirt
    d->DrawRectangle(85, 50, 89, 52, DrawSet); // chip at the edge
    CCombineParticles c(0.5, 50, 50, 40, 3, d, nullptr, 50, 50, 45, nullptr, nullptr);
    QCOMPARE(count(c.m_dirt), 25);
    QCOMPARE(count(c.m_chips), 15);
    BitmapProcessPtr left = NewBitmap(100, 100, true);
    left->DrawRectangle(0, 0, 42, 99, DrawSet);
    QCOMPARE(c.Zero(RegionPtr(left)), 0);
    QCOMPARE(count(c.m_dirt), 10);
    QCOMPARE(count(c.m_chips), 15);
    QCOMPARE(c.Zero(static_cast<IBitmap *>(nullptr)), int32_t(E_FAIL));
    // a failed combination (no dark bitmap) holds nothing, and Zero does no harm
    CCombineParticles none(0.5, 50, 50, 40, 3, nullptr, nullptr, 50, 50, 45, nullptr, nullptr);
    QVERIFY(!none.m_dirt && !none.m_chips);
    QCOMPARE(none.Zero(RegionPtr(left)), 0);
}

QTEST_APPLESS_MAIN(TestDefectCombine)
#include "tst_defectcombine.moc"
