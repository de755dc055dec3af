// The twelve regions around glass and hole, the clutter mask and core saturation.
#include "defects/defectptrs.h"
#include "tests/defectfacetestutil.h"
#include "image/imagevpa.h"
#include "defects/masks.h"

#include <QTest>

#include <cmath>

using namespace defects;

namespace {

int32_t count(IUnknown *region)
{
    BitmapProcessPtr b(region);
    int32_t n = -1;
    if (b)
        b->get_Count(&n);
    return n;
}

bool bit(IUnknown *region, int x, int y)
{
    BitmapPtr b(region);
    int32_t v = 0;
    b->get_Bit(x, y, &v);
    return v != 0;
}

} // namespace

class TestDefectMasks : public QObject
{
    Q_OBJECT

private slots:
    void regions();
    void regionEdgeCases();
    void clutterMask_data();
    void clutterMask();
    void clutterSizeZero();
    void saturation();
    void saturationOnEndFace();
};

void TestDefectMasks::regions()
{
    // odd size, glass and hole apart
    CMakeMasks m(641, 479, 300.5, 230.0, 100.0, 10.0, 303.0, 231.0, 104.0);
    const double k[7] = {1.0, 1.1, 1.2, 1.3, 0.9, 0.8, 0.1};
    for (int i = 0; i < 7; ++i) {
        const double expected = M_PI * std::pow(100.0 * k[i], 2);
        QVERIFY2(std::fabs(count(m[i]) - expected) < 2 * M_PI * 100.0 * k[i], qPrintable(QString::number(i)));
        int32_t w = 0, h = 0;
        m[i]->get_Width(&w);
        m[i]->get_Height(&h);
        QCOMPARE(w, 641);
        QCOMPARE(h, 479);
    }
    QCOMPARE(count(m[7]), count(m[0]) - count(m[6]));
    QCOMPARE(count(m[8]), count(m[4]) - count(m[6]));
    QCOMPARE(count(m[9]), count(m[1]) - count(m[6]));
    QCOMPARE(count(m[10]) + count(m[11]), 641 * 479);
    QVERIFY(bit(m[6], 300, 230));
    QVERIFY(!bit(m[7], 300, 230));
    QVERIFY(bit(m[7], 300, 200));
    QVERIFY(bit(m[11], 303 + 103, 231));
    QVERIFY(!bit(m[10], 303 + 103, 231));
    QVERIFY(bit(m[10], 0, 0));
    QVERIFY(!bit(m[11], 0, 0));
}

void TestDefectMasks::regionEdgeCases()
{
    // the hole covers the whole image; the core is as large as the cladding
    CMakeMasks m(40, 30, 20, 15, 10, 12, 20, 15, 500);
    QCOMPARE(count(m[10]), 0);
    QCOMPARE(count(m[11]), 40 * 30);
    QCOMPARE(count(m[7]), 0);
    // discs reaching beyond the image are clipped
    CMakeMasks edge(16, 9, 0, 0, 100, 1, -1000, -1000, 1);
    QCOMPARE(count(edge[0]), 16 * 9);
    QCOMPARE(count(edge[10]), 16 * 9);
}

void TestDefectMasks::clutterMask_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("1: the closed dirt itself") << 1 << 1;
    QTest::newRow("3") << 3 << 9;
    QTest::newRow("4: origin (2, 2)") << 4 << 16;
}

void TestDefectMasks::clutterMask()
{
    QFETCH(int, size);
    QFETCH(int, expected);
    BitmapProcessPtr dirt = NewBitmap(30, 20, true);
    dirt->put_Bit(10, 10, 1);
    CMakeClutterMask mask(dirt, size, nullptr);
    QVERIFY(mask.m_clutterMask);
    QCOMPARE(count(mask.m_clutterMask), expected);
    QVERIFY(bit(mask.m_clutterMask, 10, 10));
    SBinaryMeasurements m;
    m.size = 168;
    BitmapProcessPtr(mask.m_clutterMask)->get_BinaryMeasurements(BinaryExtractAll, &m);
    QCOMPARE(m.Right - m.Left + 1, size);
    QCOMPARE(m.Bottom - m.Top + 1, size);

    // a second bitmap joins; a gap of one pixel closes
    BitmapProcessPtr second = NewBitmap(30, 20, true);
    second->put_Bit(12, 10, 1);
    CMakeClutterMask joined(dirt, 1, second);
    QVERIFY(bit(joined.m_clutterMask, 11, 10));
    QVERIFY(bit(joined.m_clutterMask, 12, 10));
    // the second bitmap is not changed, nor the dirt
    QCOMPARE(count(dirt), 1);
    QCOMPARE(count(second), 1);

    // boundary: the inner rim of a 5 x 5 mask is 16 pixels (when the bitmap draws as an overlay)
    BitmapProcessPtr square = NewBitmap(30, 20, true);
    square->DrawRectangle(5, 5, 9, 9, DrawSet);
    CMakeClutterMask boxMask(square, 1, nullptr);
    OverlayPtr overlay;
    const int32_t status = boxMask.GetClutterBoundary(&overlay);
    if (status == S_OK) {
        QVERIFY(overlay);
        uint32_t colour = 0;
        overlay->get_Color(&colour);
        QCOMPARE(colour, 0x00FF00u);
        QCOMPARE(count(overlay), 16);
    } else {
        QCOMPARE(status, int32_t(E_NOINTERFACE));
    }
}

void TestDefectMasks::clutterSizeZero()
{
    // a size below 1 (the tuning table's default, so the value without a table) dilates nothing:
    // the mask is the closed dirt bitmap, as with size 1
    for (int size : {0, -3}) {
        BitmapProcessPtr dirt = NewBitmap(30, 20, true);
        dirt->put_Bit(10, 10, 1);
        CMakeClutterMask mask(dirt, size, nullptr);
        QVERIFY(mask.m_clutterMask);
        QCOMPARE(count(mask.m_clutterMask), 1);
        QVERIFY(bit(mask.m_clutterMask, 10, 10));
    }
}

void TestDefectMasks::saturation()
{
    endface::ImagePtr image(CLSID_FiberImage);
    image->Create(7, 5, 1, 8, 1);
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    px.PutPixel(1, 1, 250);
    px.PutPixel(2, 1, 249);
    px.PutPixel(4, 4, 255); // outside the region
    BitmapProcessPtr region = NewBitmap(7, 5, true);
    region->DrawRectangle(1, 1, 2, 2, DrawSet);
    CMeasureSaturation s(image, RegionPtr(region), 250, 0.0);
    QCOMPARE(s.m_saturatedCount, 1);
    QCOMPARE(s.m_saturationPercent, 25.0);
    QVERIFY(s.m_saturated);
    QCOMPARE(count(s.m_saturated), 1);
    QVERIFY(bit(s.m_saturated, 1, 1));

    CMeasureSaturation lower(image, RegionPtr(region), 249, 0.0);
    QCOMPARE(lower.m_saturationPercent, 50.0);

    BitmapProcessPtr empty = NewBitmap(7, 5, true);
    CMeasureSaturation none(image, RegionPtr(empty), 250, 0.0);
    QCOMPARE(none.m_saturationPercent, 0.0);
    QCOMPARE(none.m_saturatedCount, 0);
    QVERIFY(!none.m_saturated);

    // a region larger than the image: only its part on the image counts
    BitmapProcessPtr large = NewBitmap(10, 8, false);
    large->One();
    CMeasureSaturation wide(image, RegionPtr(large), 250, 0.0);
    QCOMPARE(wide.m_saturatedCount, 2);
    QCOMPARE(wide.m_saturationPercent, 2 * 100.0 / 35);

    // no region, no image: nothing, no crash
    CMeasureSaturation nothing(nullptr, nullptr, 250, 0.0);
    QCOMPARE(nothing.m_saturationPercent, 0.0);
}

void TestDefectMasks::saturationOnEndFace()
{
    endface::Face face;
    face.core = 252;
    face.r = 10;
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    CMeasureSaturation s(image, masks[6], 250, 0.0);
    // every pixel of the nominal core disc but its anti-aliased rim
    QVERIFY2(s.m_saturationPercent > 80.0 && s.m_saturationPercent <= 100.0, qPrintable(QString::number(s.m_saturationPercent)));
    face.core = 170;
    CMeasureSaturation dark(face.Image8(), masks[6], 250, 0.0);
    QCOMPARE(dark.m_saturationPercent, 0.0);
}

QTEST_APPLESS_MAIN(TestDefectMasks)
#include "tst_defectmasks.moc"
