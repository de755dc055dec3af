// Square roots, lengths, logarithm, row sizes, bit cursors and pixel sets of the image core.
#include "image/imagemath.h"
#include "image/pixelsort.h"

#include <QTest>
#include <cmath>

class tst_ImageMath : public QObject
{
    Q_OBJECT
private slots:
    void sqrt16_data();
    void sqrt16();
    void sqrt32_matchesTableRule();
    void hypot_allOverloads();
    void isPowerOfTwo_data();
    void isPowerOfTwo();
    void fastSqrt_closeToRoot();
    void bytesPerPixel_data();
    void bytesPerPixel();
    void alignedRowBytes();
    void bitCursor_walksMostSignificantFirst();
    void pixelSets_locationPacking();
    void pixelSets_unions();
    void attributeSets_oneBasedLocations();
    void sortVS_matchesPixelOrder();
};

void tst_ImageMath::sqrt16_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("root");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("255") << 255 << 16;
    QTest::newRow("256") << 256 << 16;
    QTest::newRow("4095") << 4095 << 64;
    QTest::newRow("4096 uses root of 4224") << 4096 << 65;
    QTest::newRow("65535 top entry") << 65535 << 255;
}

void tst_ImageMath::sqrt16()
{
    QFETCH(int, v);
    QFETCH(int, root);
    QCOMPARE(int(Sqrt(uint16_t(v))), root);
}

void tst_ImageMath::sqrt32_matchesTableRule()
{
    QCOMPARE(int(Sqrt(uint32_t(4294967295u))), 65532);
    QCOMPARE(int(Sqrt(uint32_t(100))), 10);
    // 65536 .. 16777215: root of the middle of its 65536-wide step
    QCOMPARE(int(Sqrt(uint32_t(1000000))), int(std::lround(std::sqrt(15 * 65536.0 + 32768))));
    QCOMPARE(int(Sqrt(uint32_t(50000))), int(Sqrt(uint16_t(50000))));
}

void tst_ImageMath::hypot_allOverloads()
{
    QCOMPARE(int(Hypot(int16_t(3), int16_t(4))), 5);
    QCOMPARE(int(Hypot(int32_t(3), int32_t(-4))), 5);
    QCOMPARE(Hypot(3.0f, 4.0f), uint32_t(5));
    QVERIFY(std::fabs(Hypot(3.0, 4.0) - 5.0f) < 1e-5f);
    // 300 * 300 wraps to 24464 in 16 bits; its table root is 156
    QCOMPARE(int(Hypot(int16_t(300), int16_t(0))), 156);
}

void tst_ImageMath::isPowerOfTwo_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("k");
    QTest::newRow("8") << 8.0 << 0 << 3;
    QTest::newRow("0.5") << 0.5 << 0 << -1;
    QTest::newRow("6") << 6.0 << 1 << 2;
    QTest::newRow("1") << 1.0 << 0 << 0;
    QTest::newRow("0") << 0.0 << 1 << 0;
    QTest::newRow("-2") << -2.0 << 1 << 0;
}

void tst_ImageMath::isPowerOfTwo()
{
    QFETCH(double, x);
    QFETCH(int, result);
    QFETCH(int, k);
    int32_t got = 99;
    QCOMPARE(int(IsPowerOfTwo(x, got)), result);
    QCOMPARE(int(got), k);
}

void tst_ImageMath::fastSqrt_closeToRoot()
{
    for (double v : {2.0, 10.0, 1000.0, 12345.678, 0.25})
        QVERIFY2(std::fabs(FastSqrt(v) - std::sqrt(v)) < 1e-5 * std::sqrt(v), qPrintable(QString::number(v)));
    // not exactly 0 at 0: the bit estimate leaves a tiny positive value
    QVERIFY(FastSqrt(0.0) > 0.0 && FastSqrt(0.0) < 1e-18);
}

void tst_ImageMath::bytesPerPixel_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("bytes");
    QTest::newRow("8") << 8 << 1;
    QTest::newRow("12") << 12 << 2;
    QTest::newRow("16") << 16 << 2;
    QTest::newRow("24") << 24 << 4;
    QTest::newRow("32") << 32 << 4;
    QTest::newRow("33") << 33 << 8;
    QTest::newRow("64") << 64 << 8;
    QTest::newRow("65 fails") << 65 << -1;
    QTest::newRow("72 fails") << 72 << -1;
}

void tst_ImageMath::bytesPerPixel()
{
    QFETCH(int, bits);
    QFETCH(int, bytes);
    int got = -1;
    try {
        got = BytesPerPixel(bits);
    } catch (int32_t status) {
        QCOMPARE(uint32_t(status), 0x80004005u);
    }
    QCOMPARE(got, bytes);
}

void tst_ImageMath::alignedRowBytes()
{
    QCOMPARE(AlignedRowBytes(3, 5), 16);
    QCOMPARE(AlignedRowBytes(4, 5), 20);
    QCOMPARE(AlignedRowBytes(1, 3), 4);
    QCOMPARE(AlignedRowBytes(2, 3, 99), 8);
}

void tst_ImageMath::bitCursor_walksMostSignificantFirst()
{
    unsigned char row[2] = {0, 0};
    unsigned char *p = row;
    unsigned char mask = 0x80;
    for (int i = 0; i < 9; ++i) {
        if (i % 2 == 0)
            *p |= mask;
        NextBitPosition(p, mask);
    }
    QCOMPARE(int(row[0]), 0xAA);
    QCOMPARE(int(row[1]), 0x80);
    QCOMPARE(p, row + 1);
    QCOMPARE(int(mask), 0x40);
    PreviousBitPosition(p, mask);
    PreviousBitPosition(p, mask);
    QCOMPARE(p, row);
    QCOMPARE(int(mask), 1);
}

void tst_ImageMath::pixelSets_locationPacking()
{
    QCOMPARE(CPixelSets::XYToLocation(5, 3), 6149);
    int32_t x = 0, y = 0;
    CPixelSets::LocationToXY(6149, &x, &y);
    QCOMPARE(x, 5);
    QCOMPARE(y, 3);
    CPixelSets sets(640, 480, 0);
    QCOMPARE(sets.Area(), -1);
    QCOMPARE(sets.EntryCount(), 480 * 2048);
}

void tst_ImageMath::pixelSets_unions()
{
    CPixelSets sets(16, 4, 10);
    sets.ZeroDad();
    QCOMPARE(sets.Entry(7), int32_t(0x80000000u));
    // root r with 5 pixels, a set of 3 merges into it
    const int32_t r = 0;
    sets.Entry(r) = -5;
    sets.Entry(1) = -3;
    sets.Entry(2) = 1;
    sets.UnionDiffHeight(2, r);
    QCOMPARE(sets.Entry(r), -8);
    QCOMPARE(sets.Entry(1), r);
    QCOMPARE(sets.FindRoot(2), r);
    QCOMPARE(sets.Entry(2), r); // path compressed
    // a set of 12 has reached the area of 10: the root is marked with -10, the set stays apart
    sets.Entry(100) = -12;
    sets.UnionDiffHeight(100, r);
    QCOMPARE(sets.Entry(r), -10);
    QCOMPARE(sets.Entry(100), -12);
    sets.Entry(200) = -2;
    sets.UnionSameHeight(200, 100);
    QCOMPARE(sets.Entry(100), -14);
    QCOMPARE(sets.Entry(200), 100);
}

void tst_ImageMath::attributeSets_oneBasedLocations()
{
    CAttributePixelSets<double, unsigned char> sets(100, 4, 2.5);
    QCOMPARE(sets.XYToLocation(5, 3), 306);
    QCOMPARE(sets.m_dad.size(), size_t(401));
    QCOMPARE(sets.m_dad[400], 0);
}

namespace {

template <class T>
void checkSort(int values, bool ascendingInput)
{
    CVectorFast<CPixel<T>, 1024> pixels;
    std::vector<CPixel<T>> reference;
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const CPixel<T> p{ascendingInput ? i : int32_t((seed >> 8) % 100000), T((seed >> 16) % uint32_t(values))};
        pixels.push_back(p);
        reference.push_back(p);
    }
    std::stable_sort(reference.begin(), reference.end());
    SortVS<T>(pixels);
    for (int i = 0; i < 3000; ++i) {
        QCOMPARE(pixels[i].value, reference[size_t(i)].value);
        QCOMPARE(pixels[i].location, reference[size_t(i)].location);
    }
}

} // namespace

void tst_ImageMath::sortVS_matchesPixelOrder()
{
    checkSort<unsigned char>(256, true);
    checkSort<unsigned char>(256, false);
    checkSort<unsigned short>(4000, false);
    checkSort<float>(50, false);
}

QTEST_APPLESS_MAIN(tst_ImageMath)
#include "tst_imagemath.moc"
