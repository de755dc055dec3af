// Dark and light particle detection and the catastrophe tests, on synthetic end faces.
#include "defects/defectptrs.h"
#include "tests/defectfacetestutil.h"
#include "image/imagevpa.h"
#include "defects/masks.h"
#include "defects/particles.h"

#include <QTest>

#include <cmath>

using namespace defects;

namespace {

struct Blob
{
    int32_t area;
    double x, y;
};

std::vector<Blob> blobsOf(IBitmap *bitmap)
{
    std::vector<Blob> out;
    BlobsPtr blobs(static_cast<IUnknown *>(bitmap));
    blobs->Create();
    int32_t n = 0;
    blobs->get_NumberOfBlobs(&n);
    for (int32_t i = 0; i < n; ++i) {
        SBinaryMeasurements m;
        m.size = 168;
        blobs->get_BinaryMeasurements(i, &m);
        out.push_back({m.PixelCount, m.XCentroid, m.YCentroid});
    }
    return out;
}

// Every drawn particle matched by exactly one blob near its centre with about its area, and
// no other blob.
void checkFound(const std::vector<Blob> &found, const std::vector<endface::Particle> &drawn)
{
    QCOMPARE(found.size(), drawn.size());
    for (const endface::Particle &p : drawn) {
        int matches = 0;
        for (const Blob &b : found) {
            if (std::hypot(b.x - p.x, b.y - p.y) > 1.5)
                continue;
            ++matches;
            const double area = M_PI * p.radius * p.radius;
            QVERIFY2(std::fabs(b.area - area) < 0.35 * area + 3,
                     qPrintable(QString("area %1 for radius %2").arg(b.area).arg(p.radius)));
        }
        QVERIFY2(matches == 1, qPrintable(QString("particle at %1,%2 found %3 times").arg(p.x).arg(p.y).arg(matches)));
    }
}

void put(IImageVPAExPlus *image, int x, int y, unsigned char v)
{
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    px.PutPixel(x, y, v);
}

BitmapProcessPtr all(int w, int h)
{
    BitmapProcessPtr b = NewBitmap(w, h, false);
    b->One();
    return b;
}

} // namespace

class TestDefectParticles : public QObject
{
    Q_OBJECT

private slots:
    void darkParticlesOnEndFace_data();
    void darkParticlesOnEndFace();
    void lightParticlesOnEndFace();
    void cleanFace();
    void ferruleDirt();
    void cornersAndSinglePixels();
    void edgeAwareRules();
    void discClosing();
    void catastropheShare();
    void catastropheHistogram();
    void repeatable();
};

void TestDefectParticles::darkParticlesOnEndFace_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("noise");
    QTest::newRow("640x480") << 640 << 480 << 0.0;
    QTest::newRow("640x480 noisy") << 640 << 480 << 2.0;
    QTest::newRow("odd 517x391") << 517 << 391 << 1.5;
}

void TestDefectParticles::darkParticlesOnEndFace()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, noise);
    endface::Face face;
    face.width = width;
    face.height = height;
    face.gx = face.hx = width / 2.0 + 0.3;
    face.gy = face.hy = height / 2.0 - 0.4;
    face.noise = noise;
    face.particles = {{face.gx + 40, face.gy - 30, 3, 60},
                      {face.gx - 60, face.gy + 20, 4.5, 80},
                      {face.gx + 10, face.gy + 70, 6, 40},
                      {face.gx - 20, face.gy - 80, 2.5, 70}};
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(width, height, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    const int32_t area = int32_t(M_PI * face.R * face.R / 5.0);

    CFindDarkParticles plain(image, nullptr, area, nullptr);
    QVERIFY(plain.m_background);
    BitmapPtr d;
    QCOMPARE(plain.GetParticles(25.0, masks[0], &d), int32_t(S_OK));
    checkFound(blobsOf(d), face.particles);

    // the edge-aware search inside 0.8 R against a background filtered in the cladding only
    CFindDarkParticles inside(image, masks[0], area, nullptr);
    BitmapPtr d2;
    QCOMPARE(inside.GetParticles(25.0, masks[5], face.gx, face.gy, face.R, 0.0, &d2), int32_t(S_OK));
    checkFound(blobsOf(d2), face.particles);
}

void TestDefectParticles::lightParticlesOnEndFace()
{
    endface::Face face;
    face.noise = 1.5;
    face.particles = {{330, 200, 3, 250}, {250, 260, 4, 245}, {400, 300, 2.5, 255}};
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    CFindLightParticles light(image, nullptr, int32_t(M_PI * face.R * face.R / 5.0), nullptr);
    BitmapPtr l;
    QCOMPARE(light.GetParticles(25.0, masks[0], face.gx, face.gy, face.R, &l), int32_t(S_OK));
    checkFound(blobsOf(l), face.particles);
    // dark particles are not light ones
    CFindDarkParticles dark(image, nullptr, int32_t(M_PI * face.R * face.R / 5.0), nullptr);
    BitmapPtr d;
    dark.GetParticles(25.0, masks[0], &d);
    QCOMPARE(count(d), 0);
}

void TestDefectParticles::cleanFace()
{
    for (double blur : {0.0, 1.5}) {
        endface::Face face;
        face.noise = 2.0;
        face.blur = blur;
        endface::ImagePtr image = face.Image8();
        CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
        const int32_t area = int32_t(M_PI * face.R * face.R / 5.0);
        CFindDarkParticles dark(image, nullptr, area, nullptr);
        BitmapPtr d, l, f;
        QCOMPARE(dark.GetParticles(25.0, masks[0], &d), int32_t(S_OK));
        QCOMPARE(count(d), 0);
        // the located hole takes in the anti-aliased rim of the bore
        CMakeMasks located(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr + 1.5);
        QCOMPARE(dark.GetParticles(25.0, located[10], &f), int32_t(S_OK));
        QCOMPARE(count(f), 0);
        CFindLightParticles light(image, nullptr, area, nullptr);
        QCOMPARE(light.GetParticles(25.0, masks[0], face.gx, face.gy, face.R, &l), int32_t(S_OK));
        QCOMPARE(count(l), 0);
    }
}

void TestDefectParticles::ferruleDirt()
{
    endface::Face face;
    face.noise = 1.0;
    face.particles = {{320 + 180, 240, 5, 40}, {320, 240 - 170, 3.5, 50}};
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr + 1.5);
    CFindDarkParticles dark(image, nullptr, int32_t(M_PI * face.R * face.R / 5.0), nullptr);
    BitmapPtr f;
    QCOMPARE(dark.GetParticles(25.0, masks[10], &f), int32_t(S_OK));
    checkFound(blobsOf(f), face.particles);
}

void TestDefectParticles::cornersAndSinglePixels()
{
    endface::ImagePtr image = flat(20, 20, 100);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            put(image, x, y, 20);           // touches left and top: dropped
            put(image, x, 10 + y, 20);      // touches the left border only: stays
            put(image, 17 + x, 17 + y, 20); // right and bottom: dropped
        }
    put(image, 10, 5, 20); // a single pixel
    BitmapProcessPtr region = all(20, 20);
    CFindDarkParticles dark(image, nullptr, 50, nullptr);
    BitmapPtr d;
    QCOMPARE(dark.GetParticles(30.0, RegionPtr(region), &d), int32_t(S_OK));
    std::vector<Blob> blobs = blobsOf(d);
    QCOMPARE(blobs.size(), size_t(2));
    QCOMPARE(blobs[0].area, 1);
    QCOMPARE(blobs[1].area, 9);
    QCOMPARE(blobs[1].x, 1.0);
    QCOMPARE(blobs[1].y, 11.0);
    // the edge-aware form drops the single pixel (band 0, circle far away)
    BitmapPtr e;
    QCOMPARE(dark.GetParticles(30.0, RegionPtr(region), -100.0, -100.0, 1.0, 0.0, &e), int32_t(S_OK));
    QCOMPARE(count(e), 9);

    // null out pointer and a missing region fail without crashing
    QCOMPARE(dark.GetParticles(30.0, RegionPtr(region), nullptr), int32_t(E_POINTER));
    BitmapPtr none;
    QCOMPARE(dark.GetParticles(30.0, nullptr, &none), int32_t(E_FAIL));
    QVERIFY(!none);
    // a detector without an image fails its searches
    CFindDarkParticles empty(nullptr, nullptr, 50, nullptr);
    QCOMPARE(empty.GetParticles(30.0, RegionPtr(region), &none), int32_t(E_FAIL));
}

void TestDefectParticles::edgeAwareRules()
{
    // light: inside the circle within 3 pixels of the edge a bright pixel needs t / u
    endface::ImagePtr image = flat(40, 40, 100);
    // bright 2 x 2 blobs (one-pixel blobs are dropped by the light search)
    auto blob = [&](int x, int y, unsigned char v) {
        put(image, x, y, v);
        put(image, x + 1, y, v);
        put(image, x, y + 1, v);
        put(image, x + 1, y + 1, v);
    };
    blob(5, 5, 200);   // far inside: contrast 100 > 30
    blob(30, 18, 200); // outside the circle: never
    BitmapProcessPtr region = all(40, 40);
    CFindLightParticles light(image, nullptr, 50, nullptr);
    BitmapPtr l;
    QCOMPARE(light.GetParticles(30.0, RegionPtr(region), 18.0, 18.0, 10.0, &l), int32_t(S_OK));
    QCOMPARE(count(l), 0); // the first blob is outside the circle too
    BitmapPtr l2;
    QCOMPARE(light.GetParticles(30.0, RegionPtr(region), 8.0, 8.0, 20.0, &l2), int32_t(S_OK));
    QCOMPARE(count(l2), 4);

    // a pixel 1.5 inside the edge needs twice the threshold: a row of 2 x 1 at distance 8.5
    endface::ImagePtr edge = flat(40, 40, 100);
    put(edge, 28, 20, 155);
    put(edge, 28, 21, 155); // distances 8.0 and ~8.06 from (20, 20.5): e ~ 1.5
    CFindLightParticles atEdge(edge, nullptr, 50, nullptr);
    BitmapPtr a, b;
    atEdge.GetParticles(30.0, RegionPtr(region), 20.0, 20.5, 9.5, &a);
    QCOMPARE(count(a), 0); // 55 < 2 x 30
    atEdge.GetParticles(25.0, RegionPtr(region), 20.0, 20.5, 9.5, &b);
    QCOMPARE(count(b), 2); // 55 > 2 x 25

    // dark, band 0: pixels exactly on the circle are dropped
    endface::ImagePtr darkImage = flat(40, 40, 100);
    for (int x = 8; x <= 14; ++x)
        put(darkImage, x, 20, 10);
    CFindDarkParticles dark(darkImage, nullptr, 50, nullptr);
    BitmapPtr on;
    dark.GetParticles(30.0, RegionPtr(region), 11.0, 10.0, 10.0, 0.0, &on);
    QCOMPARE(count(on), 6); // (11, 20) lies exactly on the circle
}

void TestDefectParticles::discClosing()
{
    endface::Face face;
    face.noise = 1.0;
    face.particles = {{300, 230, 4, 60}, {350, 260, 8, 50}};
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    CFindDarkParticles disc(image, masks[0], face.R / 5.0, nullptr);
    QVERIFY(disc.m_background);
    BitmapPtr d;
    QCOMPARE(disc.GetParticles(25.0, masks[0], &d), int32_t(S_OK));
    // the disc closing fills both particles, and the cladding rim may show against the zero
    // outside the region: every drawn particle must be among the blobs
    std::vector<Blob> blobs = blobsOf(d);
    for (const endface::Particle &p : face.particles) {
        bool found = false;
        for (const Blob &b : blobs)
            found = found || std::hypot(b.x - p.x, b.y - p.y) < 1.5;
        QVERIFY(found);
    }
    // a refused radius leaves no background
    CFindDarkParticles bad(image, masks[0], 0.0, nullptr);
    QVERIFY(!bad.m_background);
}

void TestDefectParticles::catastropheShare()
{
    BitmapProcessPtr region = all(40, 25); // 1000 pixels
    BitmapProcessPtr a = NewBitmap(40, 25, true), b = NewBitmap(40, 25, true);
    a->DrawRectangle(0, 0, 29, 1, DrawSet); // 60
    b->DrawRectangle(0, 5, 40, 5, DrawSet); // 40
    b->put_Bit(0, 10, 1);                   // 41
    QVERIFY(CDetectCatastrophe(nullptr, RegionPtr(region), a, b, nullptr).m_catastrophe);
    b->put_Bit(0, 10, 0);
    b->DrawRectangle(0, 10, 9, 10, DrawSet); // 50
    a->DrawRectangle(25, 0, 29, 1, DrawClear); // 50
    QVERIFY(!CDetectCatastrophe(nullptr, RegionPtr(region), a, b, nullptr).m_catastrophe);
    // an empty region is no catastrophe
    BitmapProcessPtr empty = NewBitmap(40, 25, true);
    QVERIFY(!CDetectCatastrophe(nullptr, RegionPtr(empty), a, b, nullptr).m_catastrophe);
    // only the pixels inside runs that start and end within a byte count: 20 pixels, one set
    // inside, eight set just beside the runs
    BitmapProcessPtr runs = NewBitmap(40, 25, true);
    runs->DrawRectangle(3, 0, 12, 1, DrawSet);
    BitmapProcessPtr c = NewBitmap(40, 25, true), d = NewBitmap(40, 25, true);
    for (int32_t y : {0, 1}) {
        for (int32_t x : {2, 13}) {
            c->put_Bit(x, y, 1);
            d->put_Bit(x, y, 1);
        }
    }
    c->put_Bit(7, 1, 1);
    QVERIFY(!CDetectCatastrophe(nullptr, RegionPtr(runs), c, d, nullptr).m_catastrophe);
    d->put_Bit(12, 0, 1);
    d->put_Bit(3, 1, 1);
    QVERIFY(CDetectCatastrophe(nullptr, RegionPtr(runs), c, d, nullptr).m_catastrophe);
}

void TestDefectParticles::catastropheHistogram()
{
    // a cladding a third covered by a large smear: two strong modes closer than 100 levels
    endface::Face face;
    face.noise = 3.0;
    face.particles = {{300, 240, 70, 120}};
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    QVERIFY(CDetectCatastrophe(face.Image8(), masks[0], nullptr).m_catastrophe);
    // a clean cladding: one mode
    face.particles.clear();
    QVERIFY(!CDetectCatastrophe(face.Image8(), masks[0], nullptr).m_catastrophe);
    // a flat image: the closing equals the histogram
    QVERIFY(!CDetectCatastrophe(flat(30, 20, 90), RegionPtr(all(30, 20)), nullptr).m_catastrophe);
    // empty region
    QVERIFY(!CDetectCatastrophe(flat(30, 20, 90), RegionPtr(NewBitmap(30, 20, true)), nullptr).m_catastrophe);
}

void TestDefectParticles::repeatable()
{
    endface::Face face;
    face.noise = 2.0;
    face.particles = {{300, 230, 4, 60}};
    endface::ImagePtr image = face.Image8();
    CMakeMasks masks(640, 480, face.gx, face.gy, face.R, face.r, face.hx, face.hy, face.hr);
    BitmapProcessPtr first;
    for (int run = 0; run < 2; ++run) {
        CFindDarkParticles dark(image, nullptr, int32_t(M_PI * face.R * face.R / 5.0), nullptr);
        BitmapPtr d;
        dark.GetParticles(20.0, masks[0], &d);
        if (run == 0) {
            first = d;
        } else {
            BitmapProcessPtr x = CopyBitmap(d);
            x->XorEquals(BitmapPtr(first));
            QCOMPARE(count(x), 0);
        }
    }
}

QTEST_APPLESS_MAIN(TestDefectParticles)
#include "tst_defectparticles.moc"
