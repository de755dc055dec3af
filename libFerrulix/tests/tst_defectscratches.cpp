// The scratch search on drawn end faces: every drawn scratch found once with about its angle,
// nothing on a clean face, duplicates, density, widths and repeatability.
#include "tests/defectfacetestutil.h"
#include "defects/defectptrs.h"
#include "defects/scratches.h"
#include "endface/findhole.h"
#include "endface/imagepreparation.h"
#include "filters/simd.h"

#include <QTest>

#include <climits>

#include <cmath>
#include <cstdint>
#include <random>

using namespace defects;

namespace {

struct Tuning
{
    double smoothing = 2.0;
    double thresholding = 20.0;
    double timeConstant = 2.0;
    double importance = 15.0;
    double organizational = 1.0;
    double window = 20.0;
    double requiredDensity = 0.3;
    double angular = 15.0;
    bool top = false;
};

// Angle of a line in degrees, folded to [0, 180).
double angleOf(double x1, double y1, double x2, double y2)
{
    double a = std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI;
    while (a < 0)
        a += 180.0;
    while (a >= 180.0)
        a -= 180.0;
    return a;
}

double angleDifference(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 180.0 - d);
}

// Signed distance of the line from the point (as the drawn scratch's normal form).
double offsetOf(double x1, double y1, double x2, double y2, double cx, double cy)
{
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    return std::fabs(((cx - x1) * dy - (cy - y1) * dx) / len);
}

// A scratch through the cladding at the angle and distance from the centre (on the side the
// sign gives), reaching the cladding's edge.
endface::Scratch across(const endface::Face &f, double angle, double offset, double width, double contrast)
{
    const double a = angle * M_PI / 180.0;
    const double ux = std::cos(a), uy = std::sin(a);
    const double px = f.gx - uy * offset, py = f.gy + ux * offset;
    const double half = std::sqrt(std::max(f.R * f.R - offset * offset, 0.0));
    return {px - ux * half, py - uy * half, px + ux * half, py + uy * half, width, contrast};
}



// Runs the search with the tuning on the image.
struct Search
{
    Search(IUnknown *image, const endface::Face &f, const Tuning &t, bool bright = true, bool dark = true,
           int32_t maximum = 2147483647, IBitmap *clutter = nullptr, double coreUM = 9.0)
        : s(image, f.gx, f.gy, f.R, coreUM, 0.5, t.smoothing, t.thresholding, t.timeConstant, t.importance,
            t.organizational, t.window, t.requiredDensity, t.angular, t.top, bright, dark, maximum, clutter, nullptr)
    {
    }
    CFindScratches s;
};

// Every drawn scratch found exactly once, about its angle and its place; nothing else.
void checkFound(const CFindScratches &found, const endface::Face &f)
{
    QCOMPARE(found.m_scratches.size(), int32_t(f.scratches.size()));
    for (const endface::Scratch &d : f.scratches) {
        const double angle = angleOf(d.x1, d.y1, d.x2, d.y2);
        const double offset = offsetOf(d.x1, d.y1, d.x2, d.y2, f.gx, f.gy);
        int matches = 0;
        for (int32_t i = 0; i < found.m_scratches.size(); ++i) {
            const SScratch &x = found.m_scratches[i];
            if (angleDifference(angleOf(x.x1, x.y1, x.x2, x.y2), angle) > 2.0)
                continue;
            if (std::fabs(offsetOf(x.x1, x.y1, x.x2, x.y2, f.gx, f.gy) - offset) > 2.0)
                continue;
            // on the same side of the centre
            const double mx = (x.x1 + x.x2) / 2 - f.gx, my = (x.y1 + x.y2) / 2 - f.gy;
            const double dx = (d.x1 + d.x2) / 2 - f.gx, dy = (d.y1 + d.y2) / 2 - f.gy;
            if (offset > 5 && mx * dx + my * dy < 0)
                continue;
            ++matches;
            QCOMPARE(x.dark, d.contrast < 0);
            QVERIFY(x.width > 0.5 && x.width < 2.0 * d.width);
            QVERIFY(x.density > 0.5);
            // the ends lie on the line, inside the cladding and apart
            QVERIFY(std::hypot(x.x1 - f.gx, x.y1 - f.gy) <= f.R + 1);
            QVERIFY(std::hypot(x.x2 - x.x1, x.y2 - x.y1) > 0.5 * std::hypot(d.x2 - d.x1, d.y2 - d.y1));
        }
        QVERIFY2(matches == 1, qPrintable(QString("scratch at %1 degrees, %2 from the centre found %3 times")
                                              .arg(angle)
                                              .arg(offset)
                                              .arg(matches)));
    }
}

SScratch record(double x1, double y1, double x2, double y2, double quality)
{
    SScratch s;
    s.Create(x1, y1, x2, y2, false, quality, 1.0);
    return s;
}

} // namespace

class TestDefectScratches : public QObject
{
    Q_OBJECT

private slots:
    void scratchesOnEndFace_data();
    void scratchesOnEndFace();
    void cleanFace();
    void parallelDuplicates();
    void searchSwitches();
    void coreExclusionAndClutter();
    void topLevelAndDensity();
    void widths();
    void widthsUnderNoise_data();
    void widthsUnderNoise();
    void deeperImages();
    void repeatable();
    void builtInDefaults();
    void nearestCandidate();
    void wideScratchesFromBlobs_data();
    void wideScratchesFromBlobs();
    void ringBlobWithWhatItEncloses_data();
    void ringBlobWithWhatItEncloses();
    void roundBlobUnderStrongBlur_data();
    void roundBlobUnderStrongBlur();
    void curvedScratchAlongItsArc_data();
    void curvedScratchAlongItsArc();
    void wideBandBesideTheCore_data();
    void wideBandBesideTheCore();
    void shortBandByItsRecordedWidth_data();
    void shortBandByItsRecordedWidth();
    void faintArcBesideTheCore_data();
    void faintArcBesideTheCore();
    void faintStretchWithinAFoundScratch_data();
    void faintStretchWithinAFoundScratch();
    void faintStretchGoesOnFromAFoundScratch_data();
    void faintStretchGoesOnFromAFoundScratch();
    void faintLineBesideAFoundScratchOfTheOtherPolarity_data();
    void faintLineBesideAFoundScratchOfTheOtherPolarity();
    void faintRingAlongItsArc_data();
    void faintRingAlongItsArc();
    void faintRingRoundAnotherCore_data();
    void faintRingRoundAnotherCore();
    void faintArcByTheRim_data();
    void faintArcByTheRim();
    void faintArcFoundShort_data();
    void faintArcFoundShort();
    void thinFaintArc_data();
    void thinFaintArc();
    void faintStretchReadAcross_data();
    void faintStretchReadAcross();
    void pointsNearLine_data();
    void pointsNearLine();
};

void TestDefectScratches::scratchesOnEndFace_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<double>>("scratches"); // angle, offset, width, contrast per scratch
    QTest::newRow("one bright at 30") << 640 << 480 << QVector<double>{30, 20, 3, 30};
    QTest::newRow("horizontal") << 640 << 480 << QVector<double>{0, 35, 3, 30};
    QTest::newRow("vertical") << 640 << 480 << QVector<double>{90, -50, 3, 30};
    QTest::newRow("two crossing") << 640 << 480 << QVector<double>{30, 20, 3, 30, 120, -40, 3, 30};
    QTest::newRow("dark at 137") << 640 << 480 << QVector<double>{137, 25, 3, -30};
    QTest::newRow("bright and dark") << 640 << 480 << QVector<double>{17, -30, 3, 35, 100, 45, 4, -30};
    QTest::newRow("opposite sides, equal distance") << 640 << 480 << QVector<double>{60, 30, 3, 30, 60, -30, 3, 30};
    QTest::newRow("odd size 517x391") << 517 << 391 << QVector<double>{75, 15, 3, 30, 160, -45, 3, 30};
}

void TestDefectScratches::scratchesOnEndFace()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<double>, scratches);
    endface::Face face;
    face.width = width;
    face.height = height;
    face.gx = face.hx = width / 2.0 - 0.3;
    face.gy = face.hy = height / 2.0 + 0.2;
    face.noise = 2.0;
    for (int i = 0; i < scratches.size(); i += 4)
        face.scratches.push_back(across(face, scratches[i], scratches[i + 1], scratches[i + 2], scratches[i + 3]));
    endface::ImagePtr image = face.Image8();
    Search run(image, face, Tuning());
    checkFound(run.s, face);
}

void TestDefectScratches::cleanFace()
{
    for (double blur : {0.0, 1.0}) {
        endface::Face face;
        face.noise = 2.0;
        face.blur = blur;
        face.particles = {{300, 230, 4, 60}, {350, 260, 3, 250}};
        Search run(face.Image8(), face, Tuning());
        QCOMPARE(run.s.m_scratches.size(), 0);
    }
}

void TestDefectScratches::parallelDuplicates()
{
    // 4 pixels apart, 3 degrees apart: duplicates; the weaker one is marked
    const double a = 3 * M_PI / 180;
    SScratch s1 = record(100, 104, 200, 104, 5.0);
    SScratch s2 = record(100, 100, 100 + 100 * std::cos(a), 100 + 100 * std::sin(a), 7.0);
    QCOMPARE(CFindScratches::Parallel(&s1, &s2, 150, 50), 0);
    CVectorFast<SScratch, 256> list;
    list.push_back(s1);
    list.push_back(s2);
    QCOMPARE(CFindScratches::MarkParallelScratches(list, 150, 50), 0);
    QVERIFY(list[0].parallel);
    QVERIFY(!list[1].parallel);
    // equal qualities: the one found first stays
    list[0].parallel = false;
    list[1].quality = 5.0;
    CFindScratches::MarkParallelScratches(list, 150, 50);
    QVERIFY(!list[0].parallel);
    QVERIFY(list[1].parallel);
    // reversed direction of one of them: still duplicates
    SScratch r = record(200, 104, 100, 104, 1.0);
    QCOMPARE(CFindScratches::Parallel(&s1, &r, 150, 50), 0);
    // 7 degrees apart: two scratches
    const double b = 7 * M_PI / 180;
    SScratch s3 = record(100, 104, 100 + 100 * std::cos(b), 104 + 100 * std::sin(b), 1.0);
    QCOMPARE(CFindScratches::Parallel(&s1, &s3, 150, 50), 1);
    // 7 pixels apart: two scratches
    SScratch s4 = record(100, 111, 200, 111, 1.0);
    QCOMPARE(CFindScratches::Parallel(&s1, &s4, 150, 50), 1);
    // on opposite sides of the centre at equal distance: two scratches, in either direction
    SScratch above = record(100, 20, 200, 20, 1.0), below = record(100, 80, 200, 80, 2.0);
    QCOMPARE(CFindScratches::Parallel(&above, &below, 150, 50), 1);
    SScratch belowReversed = record(200, 80, 100, 80, 2.0);
    QCOMPARE(CFindScratches::Parallel(&above, &belowReversed, 150, 50), 1);
    CVectorFast<SScratch, 256> sides;
    sides.push_back(above);
    sides.push_back(below);
    CFindScratches::MarkParallelScratches(sides, 150, 50);
    QVERIFY(!sides[0].parallel && !sides[1].parallel);
}

void TestDefectScratches::searchSwitches()
{
    endface::Face face;
    face.noise = 2.0;
    face.scratches = {across(face, 30, 20, 3, 30), across(face, 120, -40, 3, -30)};
    endface::ImagePtr image = face.Image8();
    Search none(image, face, Tuning(), false, false);
    QCOMPARE(none.s.m_scratches.size(), 0);
    QCOMPARE(none.s.m_overlays.size(), 0);
    QVERIFY(!none.s.m_brightDisplayBitmap && !none.s.m_darkDisplayBitmap);
    Search zero(image, face, Tuning(), true, true, 0);
    QCOMPARE(zero.s.m_scratches.size(), 0);
    Search bright(image, face, Tuning(), true, false);
    QCOMPARE(bright.s.m_scratches.size(), 1);
    QVERIFY(!bright.s.m_scratches[0].dark);
    Search dark(image, face, Tuning(), false, true);
    QCOMPARE(dark.s.m_scratches.size(), 1);
    QVERIFY(dark.s.m_scratches[0].dark);
    Search one(image, face, Tuning(), true, true, 1);
    QCOMPARE(one.s.m_scratches.size(), 1);
    // no image
    Search nothing(nullptr, face, Tuning());
    QCOMPARE(nothing.s.m_scratches.size(), 0);
}

void TestDefectScratches::coreExclusionAndClutter()
{
    endface::Face face;
    face.noise = 2.0;
    face.scratches = {across(face, 45, 0, 3, 30)}; // through the centre
    endface::ImagePtr image = face.Image8();
    const double coreRadius = 9.0 / 2.0 / 0.5;
    auto inCore = [&](const SScratch &s) {
        int n = 0;
        for (int32_t i = 0; i < s.points.size(); ++i)
            n += std::hypot(s.points[i].x - face.gx, s.points[i].y - face.gy) < coreRadius - 0.5;
        return n;
    };
    BitmapProcessPtr clutter = NewBitmap(640, 480, true);
    Search small(image, face, Tuning(), true, false, 10, clutter);
    QCOMPARE(small.s.m_scratches.size(), 1);
    QCOMPARE(inCore(small.s.m_scratches[0]), 0);
    // the given mask itself now holds the core disc
    int32_t count = 0;
    clutter->get_Count(&count);
    QVERIFY(std::fabs(count - M_PI * coreRadius * coreRadius) < 2 * M_PI * coreRadius);
    Search large(image, face, Tuning(), true, false, 10, nullptr, 50.0);
    QCOMPARE(large.s.m_scratches.size(), 1);
    QVERIFY(inCore(large.s.m_scratches[0]) > 0);
    // a clutter mask over the scratch hides it
    BitmapProcessPtr cover = NewBitmap(640, 480, false);
    cover->One();
    Search hidden(image, face, Tuning(), true, true, 10, cover);
    QCOMPARE(hidden.s.m_scratches.size(), 0);
}

void TestDefectScratches::topLevelAndDensity()
{
    endface::Face face;
    face.noise = 2.0;
    // a scratch over the middle half of its chord only
    endface::Scratch s = across(face, 150, 10, 3, 30);
    const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
    s.x1 = mx + (s.x1 - mx) / 2;
    s.y1 = my + (s.y1 - my) / 2;
    s.x2 = mx + (s.x2 - mx) / 2;
    s.y2 = my + (s.y2 - my) / 2;
    face.scratches = {s};
    endface::ImagePtr image = face.Image8();
    Tuning t;
    Search trimmed(image, face, t);
    QCOMPARE(trimmed.s.m_scratches.size(), 1);
    const SScratch &a = trimmed.s.m_scratches[0];
    const double drawn = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double length = std::hypot(a.x2 - a.x1, a.y2 - a.y1);
    QVERIFY2(length > 0.6 * drawn && length < drawn + 4, qPrintable(QString::number(length)));
    t.top = true;
    Search whole(image, face, t);
    QCOMPARE(whole.s.m_scratches.size(), 1);
    const SScratch &b = whole.s.m_scratches[0];
    QVERIFY(std::fabs(std::hypot(b.x1 - face.gx, b.y1 - face.gy) - face.R) < 0.5);
    QVERIFY(std::fabs(std::hypot(b.x2 - face.gx, b.y2 - face.gy) - face.R) < 0.5);

    // a dashed scratch: 10 pixels of every 25
    endface::Face dashed;
    dashed.noise = 2.0;
    const endface::Scratch full = across(dashed, 60, -20, 3, 30);
    const double len = std::hypot(full.x2 - full.x1, full.y2 - full.y1);
    const double ux = (full.x2 - full.x1) / len, uy = (full.y2 - full.y1) / len;
    for (double p = 0; p + 10 < len; p += 25)
        dashed.scratches.push_back({full.x1 + ux * p, full.y1 + uy * p, full.x1 + ux * (p + 10), full.y1 + uy * (p + 10),
                                    3, 30});
    endface::ImagePtr dashedImage = dashed.Image8();
    Tuning loose;
    loose.requiredDensity = 0.0;
    Search kept(dashedImage, dashed, loose);
    QCOMPARE(kept.s.m_scratches.size(), 1);
    const double density = kept.s.m_scratches[0].density;
    QVERIFY2(density > 0.1 && density < 0.95, qPrintable(QString::number(density)));
    // a density equal to the required one stays; above it is dropped
    loose.requiredDensity = density;
    QCOMPARE(Search(dashedImage, dashed, loose).s.m_scratches.size(), 1);
    loose.requiredDensity = density + 0.01;
    QCOMPARE(Search(dashedImage, dashed, loose).s.m_scratches.size(), 0);
}

void TestDefectScratches::widths()
{
    // the full width at half contrast, within a pixel, narrow or wider than the first reach of
    // the cross profile (12 pixels on either side)
    double previous = 0;
    for (double w : {2.0, 4.0, 7.0, 12.0}) {
        endface::Face face;
        face.noise = 1.0;
        face.scratches = {across(face, 70, 30, w, 35)};
        Search run(face.Image8(), face, Tuning(), true, false);
        QCOMPARE(run.s.m_scratches.size(), 1);
        const double width = run.s.m_scratches[0].width;
        QVERIFY2(width > previous && std::fabs(width - w) <= 1.0, qPrintable(QString("%1 for %2").arg(width).arg(w)));
        previous = width;
    }
    // no width measure for a float image
    SScratch s = record(10, 10, 20, 10, 1.0);
    s.points.push_back(tagPOINT{15, 10});
    endface::ImagePtr f(CLSID_FiberImage);
    f->Create(30, 20, 1, 1056, 1);
    Search none(nullptr, endface::Face(), Tuning());
    QCOMPARE(none.s.GetWidth(ImageVpaPtr(f), &s), 1);
    QCOMPARE(s.width, 0.0);
}

void TestDefectScratches::widthsUnderNoise_data()
{
    QTest::addColumn<double>("width");    // pixels, the drawn scratch's full width at half contrast
    QTest::addColumn<double>("contrast"); // levels, light
    QTest::addColumn<double>("noise");
    QTest::addColumn<double>("tolerance"); // pixels, the least and the mean width read against the drawn
    QTest::newRow("12 px, 19 levels, noise 3") << 12.0 << 19.0 << 3.0 << 0.8;
    QTest::newRow("12 px, 19 levels, noise 4") << 12.0 << 19.0 << 4.0 << 0.8;
    QTest::newRow("8 px, 20 levels, noise 3") << 8.0 << 20.0 << 3.0 << 0.6;
    QTest::newRow("5 px, 25 levels, noise 3") << 5.0 << 25.0 << 3.0 << 0.5;
    QTest::newRow("3 px, 30 levels, noise 2") << 3.0 << 30.0 << 2.0 << 0.4;
}

void TestDefectScratches::widthsUnderNoise()
{
    // A faint wide band's top is a plateau whose highest sample lies above it by the noise: the
    // width, read at half that sample, came out narrow. Over twenty noise draws of each band the
    // narrowest width read and the mean stay within the tolerance of the drawn width, and no
    // width reads wider than the drawn by more than it.
    QFETCH(double, width);
    QFETCH(double, contrast);
    QFETCH(double, noise);
    QFETCH(double, tolerance);
    double least = 1e9, most = 0, sum = 0;
    const int draws = 20;
    for (int seed = 1; seed <= draws; ++seed) {
        endface::Face face;
        face.noise = noise;
        face.seed = uint32_t(seed);
        face.scratches = {{250, 200, 290, 180, width, contrast}};
        endface::ImagePtr image = face.Image8();
        SScratch s = record(250, 200, 290, 180, 1.0);
        for (int i = 0; i <= 40; ++i)
            s.points.push_back(tagPOINT{250 + i, int32_t(std::lround(200 - i * 0.5))});
        Search run(nullptr, endface::Face(), Tuning());
        QCOMPARE(run.s.GetWidth(ImageVpaPtr(image), &s), 0);
        least = std::min(least, s.width);
        most = std::max(most, s.width);
        sum += s.width;
    }
    const QString read = QString("least %1, mean %2, most %3 for %4").arg(least).arg(sum / draws).arg(most).arg(width);
    QVERIFY2(least >= width - tolerance, qPrintable(read));
    QVERIFY2(std::fabs(sum / draws - width) <= tolerance / 2, qPrintable(read));
    QVERIFY2(most <= width + tolerance, qPrintable(read));
}

void TestDefectScratches::deeperImages()
{
    // the same face as a sum of 4 frames in 16 bits: found alike, width measured on 16 bits
    endface::Face face;
    face.noise = 2.0;
    face.scratches = {across(face, 30, 20, 3, 30)};
    const std::vector<double> v = face.Render();
    endface::ImagePtr image(CLSID_FiberImage);
    image->Create(640, 480, 1, 16, 1);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            static_cast<uint16_t *>(data)[e[x].x + e[y].y] = uint16_t(std::lround(4 * v[size_t(y) * 640 + x]));
    ImageProcessPtr(image)->PutLuminanceRange(0, 1020);
    Search run(image, face, Tuning());
    checkFound(run.s, face);
}

void TestDefectScratches::repeatable()
{
    endface::Face face;
    face.noise = 3.0;
    face.scratches = {across(face, 30, 20, 3, 25), across(face, 120, -40, 3, -25)};
    endface::ImagePtr image = face.Image8();
    Search a(image, face, Tuning()), b(image, face, Tuning());
    QCOMPARE(a.s.m_scratches.size(), b.s.m_scratches.size());
    QVERIFY(a.s.m_scratches.size() > 0);
    for (int32_t i = 0; i < a.s.m_scratches.size(); ++i) {
        const SScratch &x = a.s.m_scratches[i], &y = b.s.m_scratches[i];
        QCOMPARE(x.x1, y.x1);
        QCOMPARE(x.y1, y.y1);
        QCOMPARE(x.x2, y.x2);
        QCOMPARE(x.y2, y.y2);
        QCOMPARE(x.quality, y.quality);
        QCOMPARE(x.width, y.width);
        QCOMPARE(x.points.size(), y.points.size());
    }
}

void TestDefectScratches::builtInDefaults()
{
    // without a tuning table every value is 0: the search ends, without a crash
    endface::Face face;
    face.noise = 2.0;
    face.scratches = {across(face, 30, 20, 3, 30)};
    endface::ImagePtr image = face.Image8();
    Tuning zero;
    zero.smoothing = zero.thresholding = zero.timeConstant = zero.importance = 0;
    zero.organizational = zero.window = zero.requiredDensity = zero.angular = 0;
    QElapsedTimer timer;
    timer.start();
    Search run(image, face, zero, true, true);
    qDebug() << "scratches with zero tuning:" << run.s.m_scratches.size() << "in" << timer.elapsed() << "ms";
    for (int32_t i = 0; i < run.s.m_scratches.size(); ++i)
        QVERIFY(!std::isnan(run.s.m_scratches[i].x1) && !std::isnan(run.s.m_scratches[i].quality));
}

void TestDefectScratches::nearestCandidate()
{
    // the trials' nearest candidate is the pixel the ring search over the bitmap meets first,
    // from starts inside, on and beyond the edges, on sparse and dense bitmaps and on an empty one
    std::mt19937 random(7);
    for (const double density : {0.0, 0.002, 0.02, 0.3}) {
        const int32_t W = 61, H = 37;
        BitmapProcessPtr bits = NewBitmap(W, H, true);
        std::bernoulli_distribution set(density);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (set(random))
                    bits->put_Bit(x, y, 1);
        const CCandidatePixels pixels{BitmapPtr(bits)};
        std::uniform_int_distribution<int32_t> px(-20, W + 20), py(-20, H + 20);
        for (int i = 0; i < 400; ++i) {
            const int32_t x0 = px(random), y0 = py(random);
            int32_t ex = 0, ey = 0, ax = 0, ay = 0;
            const bool expected = CFindHole::SpiralSearchRings(bits, x0, y0, &ex, &ey) == 0;
            QCOMPARE(pixels.Nearest(x0, y0, &ax, &ay), expected);
            QVERIFY2(ax == ex && ay == ey, qPrintable(QString("from %1,%2 at density %3: %4,%5 for %6,%7")
                                                          .arg(x0).arg(y0).arg(density).arg(ax).arg(ay).arg(ex).arg(ey)));
        }
    }    // starts at the ends of the coordinate range still reach a lone pixel
    BitmapProcessPtr lone = NewBitmap(9, 9, true);
    lone->put_Bit(3, 5, 1);
    const CCandidatePixels one{BitmapPtr(lone)};
    for (const int32_t x0 : {INT32_MIN, -1, 3, INT32_MAX})
        for (const int32_t y0 : {INT32_MIN, 5, 100, INT32_MAX}) {
            int32_t ax = 0, ay = 0;
            QVERIFY(one.Nearest(x0, y0, &ax, &ay));
            QVERIFY(ax == 3 && ay == 5);
        }
}

QTEST_APPLESS_MAIN(TestDefectScratches)
// A particle bitmap holding one blob: the band of the drawn scratch's width along its line
// between its ends, or (arc) a band as wide bent along the circle of 90 pixels about the glass
// centre, from 60 degrees on one side of the x axis to 60 on the other.
static BitmapProcessPtr blobAlong(const endface::Face &f, const endface::Scratch &d, bool arc)
{
    BitmapProcessPtr bits = NewBitmap(f.width, f.height, true);
    const double dx = d.x2 - d.x1, dy = d.y2 - d.y1, length = std::hypot(dx, dy);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            bool inside = false;
            if (arc) {
                inside = std::fabs(std::hypot(x - f.gx, y - f.gy) - 90.0) <= d.width / 2 &&
                         std::fabs(std::atan2(y - f.gy, x - f.gx)) <= M_PI / 3;
            } else {
                const double t = ((x - d.x1) * dx + (y - d.y1) * dy) / length;
                const double n = ((x - d.x1) * dy - (y - d.y1) * dx) / length;
                inside = t >= 0 && t <= length && std::fabs(n) <= d.width / 2;
            }
            if (inside)
                bits->put_Bit(x, y, 1);
        }
    return bits;
}

void TestDefectScratches::wideScratchesFromBlobs_data()
{
    QTest::addColumn<double>("width");    // pixels, the drawn scratch's and its blob's
    QTest::addColumn<double>("length");   // pixels
    QTest::addColumn<double>("contrast"); // negative: a dark scratch and dark particles
    QTest::addColumn<bool>("arc");        // the blob bent along a circle
    QTest::addColumn<bool>("known");      // a scratch along it found already
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("taken");
    QTest::newRow("bright, 14 px") << 14.0 << 150.0 << 40.0 << false << false << 100 << true;
    QTest::newRow("dark, 10 px") << 10.0 << 120.0 << -40.0 << false << false << 100 << true;
    QTest::newRow("thin: the ridge search's") << 3.0 << 150.0 << 40.0 << false << false << 100 << false;
    QTest::newRow("short: a particle") << 14.0 << 60.0 << 40.0 << false << false << 100 << false;
    QTest::newRow("bent: no line") << 12.0 << 150.0 << 40.0 << true << false << 100 << false;
    QTest::newRow("found already") << 14.0 << 150.0 << 40.0 << false << true << 100 << false;
    QTest::newRow("maximum reached") << 14.0 << 150.0 << 40.0 << false << false << 0 << false;
}

void TestDefectScratches::wideScratchesFromBlobs()
{
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(double, contrast);
    QFETCH(bool, arc);
    QFETCH(bool, known);
    QFETCH(int, maximum);
    QFETCH(bool, taken);
    endface::Face face;
    face.noise = 1.0;
    const double a = 25 * M_PI / 180, ux = std::cos(a), uy = std::sin(a), cx = face.gx - 10, cy = face.gy + 40;
    const endface::Scratch d{cx - ux * length / 2, cy - uy * length / 2, cx + ux * length / 2, cy + uy * length / 2,
                             width, contrast};
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    Search run(nullptr, face, Tuning(), false, false); // no ridge search: the list starts empty
    if (known) {
        SScratch s = record(d.x1, d.y1, d.x2, d.y2, 1.0);
        s.width = width;
        run.s.m_scratches.push_back(s);
    }
    const int32_t before = run.s.m_scratches.size();
    QCOMPARE(run.s.AddWideScratches(blobAlong(face, d, arc), image, contrast < 0, 0.3, maximum), 0);
    QCOMPARE(run.s.m_scratches.size() - before, taken ? 1 : 0);
    if (!taken)
        return;
    // along the blob's axis, end to end, with the polarity asked for and the drawn width
    const SScratch &s = run.s.m_scratches[before];
    QCOMPARE(s.dark, contrast < 0);
    QVERIFY(angleDifference(angleOf(s.x1, s.y1, s.x2, s.y2), 25.0) < 1.0);
    QVERIFY(offsetOf(s.x1, s.y1, s.x2, s.y2, cx, cy) < 1.0);
    QVERIFY(std::fabs(std::hypot(s.x2 - s.x1, s.y2 - s.y1) - length) <= 2.0);
    QVERIFY2(std::fabs(s.width - width) <= 1.0, qPrintable(QString::number(s.width)));
    QVERIFY(s.density > 0.9);
}

// A closed ring round the core whose particle blob holds the glass and the core it encloses (the
// particle search's background fills them in) is a scratch along the ring; a round pit's blob,
// as large, is none.
void TestDefectScratches::ringBlobWithWhatItEncloses_data()
{
    QTest::addColumn<double>("ring");     // grey of the ring from 14 to 20 pixels
    QTest::addColumn<double>("enclosed"); // grey of the glass within it, out of the core
    QTest::addColumn<bool>("taken");
    QTest::newRow("dark ring round the core") << 150.0 << 190.0 << true;
    QTest::newRow("light ring round the core") << 235.0 << 190.0 << true;
    QTest::newRow("round dark pit") << 150.0 << 150.0 << false;
    QTest::newRow("round pit, its middle darker") << 160.0 << 150.0 << false;
}

void TestDefectScratches::ringBlobWithWhatItEncloses()
{
    QFETCH(double, ring);
    QFETCH(double, enclosed);
    QFETCH(bool, taken);
    endface::Face face;
    face.noise = 2.0;
    face.blur = 1.0;
    face.core = 175;
    face.particles = {{face.gx, face.gy, 20, ring}, {face.gx, face.gy, 14, enclosed}};
    if (enclosed == face.cladding)
        face.particles.push_back({face.gx, face.gy, 9, face.core});
    endface::ImagePtr image = face.Image8();
    // the blob: the ring and all it encloses
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::hypot(x - face.gx, y - face.gy) < 21.0)
                blob->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false);
    QCOMPARE(run.s.AddWideScratches(blob, image, ring < face.cladding, 0.3, 100), 0);
    QCOMPARE(run.s.m_scratches.size(), taken ? 1 : 0);
    if (!taken)
        return;
    // along the ring, nearly all the way round, with its polarity
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, ring < face.cladding);
    QVERIFY2(std::fabs(s.bendRadius - 17.0) < 2.0, qPrintable(QString::number(s.bendRadius)));
    QVERIFY(std::hypot(s.bendX - face.gx, s.bendY - face.gy) < 2.0);
    QVERIFY(s.bendTo - s.bendFrom > 5.5);
}

// Under a strong blur a blob's mean width less the blur shrinks to a few pixels: an oval pit's
// blob of 16 by 11 px under a blur of 3.1 px is five of those widths long. It spreads along its
// axis about as far as across it and is no scratch; a band as wide and half again as long is one.
void TestDefectScratches::roundBlobUnderStrongBlur_data()
{
    QTest::addColumn<double>("along");  // the blob's extent along its axis, pixels
    QTest::addColumn<double>("across"); // its extent across it
    QTest::addColumn<bool>("band");     // a band (a rectangle) rather than an oval
    QTest::addColumn<bool>("taken");
    QTest::newRow("oval pit, 1.5 to 1") << 16.0 << 11.0 << false << false;
    QTest::newRow("oval pit, 1.6 to 1") << 17.0 << 10.5 << false << false;
    QTest::newRow("band, 3.5 to 1") << 30.0 << 8.5 << true << true;
    QTest::newRow("band, 2.5 to 1") << 24.0 << 9.5 << true << true;
}

void TestDefectScratches::roundBlobUnderStrongBlur()
{
    QFETCH(double, along);
    QFETCH(double, across);
    QFETCH(bool, band);
    QFETCH(bool, taken);
    endface::Face face;
    face.noise = 2.0;
    face.blur = 2.9;
    const double a = 30 * M_PI / 180, ux = std::cos(a), uy = std::sin(a), cx = face.gx - 20, cy = face.gy + 45;
    if (band)
        face.scratches = {{cx - ux * along / 2, cy - uy * along / 2, cx + ux * along / 2, cy + uy * along / 2, 3.0, -60}};
    else
        face.particles = {{cx, cy, 4.5, 120}};
    endface::ImagePtr image = face.Image8();
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            const double t = (x - cx) * ux + (y - cy) * uy, n = (y - cy) * ux - (x - cx) * uy;
            const double u = 2 * t / along, v = 2 * n / across;
            if (band ? std::fabs(u) <= 1 && std::fabs(v) <= 1 : u * u + v * v <= 1)
                blob->put_Bit(x, y, 1);
        }
    Search run(nullptr, face, Tuning(), false, false);
    QCOMPARE(run.s.AddWideScratches(blob, image, true, 0.3, 100, 3.1, face.blur), 0);
    QCOMPARE(run.s.m_scratches.size(), taken ? 1 : 0);
}

// A scratch bent enough that its chord's band leaves its ends out (or its middle) is read along
// its arc: from its blob when the blob's band along its axis is straight enough to pass for a
// wide scratch, and in place of the chord the line trials found of it. Bowed less than the
// least sagitta, it stays a straight scratch.
void TestDefectScratches::curvedScratchAlongItsArc_data()
{
    QTest::addColumn<double>("chord");  // pixels
    QTest::addColumn<double>("bend");   // the circle's radius, pixels; 0: straight
    QTest::addColumn<int>("known");     // straight scratches along it found already: 0, its chord, its halves' (2)
    QTest::addColumn<bool>("alongArc"); // read along its arc
    QTest::addColumn<double>("half");   // the blob's half width, pixels
    // sagittas of 2.3, 3.1 and 3.2 pixels (the chord's band holds 2 either side); 0.9 and none
    QTest::newRow("bent, blob a band") << 40.0 << 87.0 << 0 << true << 3.0;
    QTest::newRow("bent, its chord found") << 50.0 << 100.0 << 1 << true << 3.0;
    QTest::newRow("bent, its chord found, dark") << 50.0 << 100.0 << 1 << true << 3.0;
    QTest::newRow("bent, its halves' chords found") << 50.0 << 100.0 << 2 << true << 3.0;
    QTest::newRow("barely bent: its chord") << 50.0 << 350.0 << 1 << false << 3.0;
    QTest::newRow("straight, found") << 50.0 << 0.0 << 1 << false << 3.0;
    QTest::newRow("straight, from its blob") << 50.0 << 0.0 << 0 << false << 3.0;
    // a short strong arc, five of its widths long on the image (sagitta 3 px), whose blob takes
    // in its skirts: 13 px wide, under four of the blob's own widths long
    QTest::newRow("short, its chord found, its blob wide") << 46.0 << 90.0 << 1 << true << 6.5;
    QTest::newRow("short, its chord found, its blob wide, dark") << 46.0 << 90.0 << 1 << true << 6.5;
    // a short arc whose chord was not found, under a blur of 2 px, its blob as wide: 5.2 of its
    // widths long, 4.6 of its widths at half contrast (9.3 px, the blur's in them), and across
    // its chord fewer; one of 4.4 widths is a particle's blob
    QTest::newRow("short, no chord found, blurred") << 40.0 << 40.0 << 0 << true << 6.5;
    QTest::newRow("short, no chord found, blurred, dark") << 40.0 << 40.0 << 0 << true << 6.5;
    QTest::newRow("short, no chord found, blurred, 4.4 widths: a particle") << 34.0 << 40.0 << 0 << false << 6.5;
    // a short arc whose blob is a band long enough for a straight scratch (its sagitta 3.8 px),
    // 4.6 of its widths at half contrast long: a scratch either way, along its arc
    QTest::newRow("short, its blob a band, under five widths") << 36.0 << 45.0 << 0 << true << 3.0;
    QTest::newRow("short, its blob a band, under five widths, dark") << 36.0 << 45.0 << 0 << true << 3.0;
}

void TestDefectScratches::curvedScratchAlongItsArc()
{
    QFETCH(double, chord);
    QFETCH(double, bend);
    QFETCH(int, known);
    QFETCH(bool, alongArc);
    QFETCH(double, half);
    const bool dark = QByteArray(QTest::currentDataTag()).endsWith("dark");
    endface::Face face;
    face.noise = 1.0;
    face.blur = QByteArray(QTest::currentDataTag()).contains("blurred") ? 2.0 : 0.7;
    const double a = 70 * M_PI / 180, ux = std::cos(a), uy = std::sin(a), cx = face.gx + 20, cy = face.gy - 30;
    endface::Scratch d{cx - ux * chord / 2, cy - uy * chord / 2, cx + ux * chord / 2, cy + uy * chord / 2, 8.0,
                       dark ? -30.0 : 30.0};
    d.bend = bend;
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    // the blob: the band of 6 pixels (a faint profile's above the particle contrast; a strong
    // one's wider) along the line
    const double rise = bend > 0 ? std::sqrt(bend * bend - chord * chord / 4) : 0.0;
    const double ox = cx - uy * rise, oy = cy + ux * rise, middle = std::atan2(cy - oy, cx - ox);
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            const bool inside =
                bend > 0 ? std::fabs(std::hypot(x - ox, y - oy) - bend) <= half &&
                               std::fabs(std::remainder(std::atan2(y - oy, x - ox) - middle, 2 * M_PI)) <= std::asin(chord / 2 / bend)
                         : std::fabs((x - cx) * uy - (y - cy) * ux) <= half && std::fabs((x - cx) * ux + (y - cy) * uy) <= chord / 2;
            if (inside)
                blob->put_Bit(x, y, 1);
        }
    Search run(nullptr, face, Tuning(), false, false);
    // the chords of the line trials: through the band's middle, a little short of its ends (the
    // arc's middle lies its sagitta from the chord, away from the circle's centre)
    const double sagitta = bend > 0 ? bend - rise : 0.0, mx = cx + uy * sagitta, my = cy - ux * sagitta;
    auto chordOf = [&](double x1, double y1, double x2, double y2, double bow) {
        const double l = std::hypot(x2 - x1, y2 - y1), vx = (x2 - x1) / l, vy = (y2 - y1) / l;
        SScratch s = record(x1 + vx * 4 + vy * bow, y1 + vy * 4 - vx * bow, x2 - vx * 4 + vy * bow, y2 - vy * 4 - vx * bow, 1.0);
        s.dark = dark;
        s.width = 8.0;
        run.s.m_scratches.push_back(s);
    };
    if (known == 1)
        chordOf(d.x1, d.y1, d.x2, d.y2, sagitta / 2);
    if (known == 2) {
        chordOf(d.x1, d.y1, mx, my, sagitta / 8);
        chordOf(mx, my, d.x2, d.y2, sagitta / 8);
    }
    QCOMPARE(run.s.AddWideScratches(blob, image, dark, 0.3, 100, 0.0, face.blur), 0);
    if (QByteArray(QTest::currentDataTag()).endsWith("particle")) {
        QCOMPARE(run.s.m_scratches.size(), 0);
        return;
    }
    QCOMPARE(run.s.m_scratches.size(), 1);
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, dark);
    if (!alongArc) {
        QCOMPARE(s.bendRadius, 0.0);
        return;
    }
    QVERIFY2(std::fabs(s.bendRadius - bend) < 0.15 * bend, qPrintable(QString::number(s.bendRadius)));
    QVERIFY(std::hypot(s.bendX - ox, s.bendY - oy) < 0.2 * bend);
    QVERIFY2(std::fabs(s.Length() - 2 * bend * std::asin(chord / 2 / bend)) <= 3.0, qPrintable(QString::number(s.Length())));
    QVERIFY2(std::fabs(s.width - 8.0) <= 1.5, qPrintable(QString::number(s.width)));
}

// A short light band (or a dark one) of 8.9 px beside a core 10 levels darker (brighter) than the
// cladding, its middle line 15 px outside the core's edge, under a blur of 1.1 px: its blob takes
// in the skirts, so it is judged by its width at half contrast, whose profile reaches three of
// its widths out, into the core, on its inner side. Read on the frame as it is, the band five of
// its widths long falls short; read with the core at the cladding's level it is a scratch. A band
// under five widths stays a particle, and one clear of the core never asks for the levelled frame.
void TestDefectScratches::wideBandBesideTheCore_data()
{
    QTest::addColumn<double>("contrast"); // negative: dark
    QTest::addColumn<double>("core");     // the core's grey (the cladding 190)
    QTest::addColumn<double>("middle");   // the band's middle line from the centre, pixels
    QTest::addColumn<double>("length");   // pixels
    QTest::addColumn<bool>("alone");      // taken without the levelled frame
    QTest::addColumn<bool>("taken");      // taken with it
    QTest::addColumn<bool>("asked");      // the levelled frame asked for
    QTest::newRow("light, beside a darker core") << 44.0 << 180.0 << 65.0 << 45.0 << false << true << true;
    QTest::newRow("dark, beside a brighter core") << -44.0 << 200.0 << 65.0 << 45.0 << false << true << true;
    QTest::newRow("light, 4.4 widths: a particle") << 44.0 << 180.0 << 65.0 << 39.0 << false << false << true;
    QTest::newRow("light, clear of the core") << 44.0 << 180.0 << 100.0 << 45.0 << true << true << false;
}

void TestDefectScratches::wideBandBesideTheCore()
{
    QFETCH(double, contrast);
    QFETCH(double, core);
    QFETCH(double, middle);
    QFETCH(double, length);
    QFETCH(bool, alone);
    QFETCH(bool, taken);
    QFETCH(bool, asked);
    endface::Face face;
    face.r = 50;
    face.core = core;
    face.blur = 1.1;
    face.noise = 2.0;
    const double a = 30 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx + middle * uy, cy = face.gy - middle * ux; // the line runs along (ux, uy)
    const endface::Scratch d{cx - ux * length / 2, cy - uy * length / 2, cx + ux * length / 2, cy + uy * length / 2,
                             8.9, contrast};
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    // the blob: the band with its skirts, 12.4 px wide, a pixel longer at either end
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::fabs((x - cx) * uy - (y - cy) * ux) <= 6.2 &&
                std::fabs((x - cx) * ux + (y - cy) * uy) <= length / 2 + 1)
                blob->put_Bit(x, y, 1);
    const bool dark = contrast < 0;
    {
        Search run(nullptr, face, Tuning(), false, false, INT_MAX, nullptr, 100.0);
        QCOMPARE(run.s.AddWideScratches(blob, image, dark, 0.3, 100, face.blur, face.blur), 0);
        QCOMPARE(run.s.m_scratches.size(), alone ? 1 : 0);
    }
    Search run(nullptr, face, Tuning(), false, false, INT_MAX, nullptr, 100.0);
    inspect::VpaPtr levelled;
    int calls = 0;
    const auto coreLevelled = [&]() -> IImageVPA * {
        if (calls++ == 0)
            levelled = CLevelCore(image, face.gx, face.gy, face.r, face.blur).m_image;
        return levelled;
    };
    run.s.SetCoreLevelled(coreLevelled, face.blur);
    QCOMPARE(run.s.AddWideScratches(blob, image, dark, 0.3, 100, face.blur, face.blur), 0);
    QCOMPARE(calls > 0, asked);
    QCOMPARE(run.s.m_scratches.size(), taken ? 1 : 0);
    if (!taken)
        return;
    // the band end to end
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, dark);
    QVERIFY(angleDifference(angleOf(s.x1, s.y1, s.x2, s.y2), 30.0) < 1.5);
    QVERIFY(offsetOf(s.x1, s.y1, s.x2, s.y2, cx, cy) < 1.0);
    QVERIFY(std::fabs(std::hypot(s.x2 - s.x1, s.y2 - s.y1) - length) <= 3.0);
}

// A short strong band under a Gaussian of 1.8 px: its width at half contrast (9.9 px for the
// drawn 8.9) holds it under five widths, the width its record reports (the blur taken off) does
// not. A band of 4.4 widths stays a particle.
void TestDefectScratches::shortBandByItsRecordedWidth_data()
{
    QTest::addColumn<double>("contrast"); // negative: dark
    QTest::addColumn<double>("length");   // pixels
    QTest::addColumn<bool>("taken");
    QTest::newRow("light, 5.06 widths") << 44.0 << 45.0 << true;
    QTest::newRow("dark, 5.06 widths") << -44.0 << 45.0 << true;
    QTest::newRow("light, 4.4 widths: a particle") << 44.0 << 39.0 << false;
}

void TestDefectScratches::shortBandByItsRecordedWidth()
{
    QFETCH(double, contrast);
    QFETCH(double, length);
    QFETCH(bool, taken);
    endface::Face face;
    face.r = 50;
    face.core = 190;
    face.blur = 1.8;
    face.noise = 2.0;
    const double a = 30 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx + 90 * uy, cy = face.gy - 90 * ux;
    face.scratches = {{cx - ux * length / 2, cy - uy * length / 2, cx + ux * length / 2, cy + uy * length / 2, 8.9, contrast}};
    endface::ImagePtr image = face.Image8();
    // the blob: the band with its skirts, 14 px wide, a pixel longer at either end
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::fabs((x - cx) * uy - (y - cy) * ux) <= 7.0 &&
                std::fabs((x - cx) * ux + (y - cy) * uy) <= length / 2 + 1)
                blob->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false, INT_MAX, nullptr, 100.0);
    QCOMPARE(run.s.AddWideScratches(blob, image, contrast < 0, 0.3, 100, face.blur, face.blur), 0);
    QCOMPARE(run.s.m_scratches.size(), taken ? 1 : 0);
    if (!taken)
        return;
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, contrast < 0);
    QVERIFY(angleDifference(angleOf(s.x1, s.y1, s.x2, s.y2), 30.0) < 1.5);
    QVERIFY(std::fabs(std::hypot(s.x2 - s.x1, s.y2 - s.y1) - length) <= 3.0);
}

// The faint search's arcs the same: a faint light arc of 8.5 px, 45 px long (5.3 widths), bowed
// 4 px off its chord of 44 px, beside a core 10 levels darker than the cladding, its blob at half
// the contrast 6 px wide.
void TestDefectScratches::faintArcBesideTheCore_data()
{
    QTest::addColumn<double>("middle"); // the chord's middle from the centre, pixels
    QTest::addColumn<bool>("alone");
    QTest::addColumn<bool>("asked");
    QTest::newRow("beside the core") << 62.0 << false << true;
    QTest::newRow("clear of the core") << 100.0 << true << false;
}

void TestDefectScratches::faintArcBesideTheCore()
{
    QFETCH(double, middle);
    QFETCH(bool, alone);
    QFETCH(bool, asked);
    endface::Face face;
    face.r = 50;
    face.core = 180;
    face.blur = 1.1;
    face.noise = 1.0;
    const double chord = 44.0, bend = 60.0, a = 30 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx + middle * uy, cy = face.gy - middle * ux;
    endface::Scratch d{cx - ux * chord / 2, cy - uy * chord / 2, cx + ux * chord / 2, cy + uy * chord / 2, 8.5, 18.0};
    d.bend = bend;
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    const double rise = std::sqrt(bend * bend - chord * chord / 4);
    const double ox = cx - uy * rise, oy = cy + ux * rise, towards = std::atan2(cy - oy, cx - ox);
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::fabs(std::hypot(x - ox, y - oy) - bend) <= 3.0 &&
                std::fabs(std::remainder(std::atan2(y - oy, x - ox) - towards, 2 * M_PI)) <= std::asin(chord / 2 / bend))
                blob->put_Bit(x, y, 1);
    auto arcs = [](const CFindScratches &found) {
        int32_t n = 0;
        for (int32_t i = 0; i < found.m_scratches.size(); ++i)
            n += found.m_scratches[i].bendRadius > 0 ? 1 : 0;
        return n;
    };
    {
        BitmapProcessPtr copy = NewBitmap(face.width, face.height, true);
        copy->OrEquals(blob);
        Search run(nullptr, face, Tuning(), false, false, INT_MAX, nullptr, 100.0);
        QCOMPARE(run.s.AddFaintScratches(copy, image, image, false, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
        QCOMPARE(arcs(run.s), alone ? 1 : 0);
    }
    Search run(nullptr, face, Tuning(), false, false, INT_MAX, nullptr, 100.0);
    inspect::VpaPtr levelled;
    int calls = 0;
    run.s.SetCoreLevelled(
        [&]() -> IImageVPA * {
            if (calls++ == 0)
                levelled = CLevelCore(image, face.gx, face.gy, face.r, face.blur).m_image;
            return levelled;
        },
        face.blur);
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, false, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    QCOMPARE(calls > 0, asked);
    QCOMPARE(arcs(run.s), 1);
    const SScratch &s = run.s.m_scratches[0];
    QVERIFY2(std::fabs(s.bendRadius - bend) < 0.15 * bend, qPrintable(QString::number(s.bendRadius)));
}

// A faint stretch (its middle line, a point a pixel) against the scratches found already: a
// straight one of 8 pixels from (100, 100) to (180, 140), or an arc of radius 60 about (140, 180)
// from -120 to -60 degrees (its chord 60 pixels long, its sagitta 8 pixels). Its shoulders (a line
// through pieces beside its middle, crossing its band at a small angle) and a part of the arc
// (away from the arc's chord) are no scratch of their own; a line beside the band, one across it
// or in line beyond its end and one that lies in the band over less than 60 % of its length are.
void TestDefectScratches::faintStretchWithinAFoundScratch_data()
{
    QTest::addColumn<bool>("arc");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("y2");
    QTest::addColumn<bool>("shoulders");
    // (the straight one's normal is (0.447, -0.894); its band holds 6 pixels either side)
    QTest::newRow("shoulders, 8 degrees off") << false << 112.0 << 110.0 << 162.0 << 127.0 << true;
    QTest::newRow("along its middle") << false << 120.0 << 110.0 << 160.0 << 130.0 << true;
    QTest::newRow("beside the band") << false << 124.0 << 102.0 << 164.0 << 122.0 << false;
    QTest::newRow("across it") << false << 140.0 << 90.0 << 140.0 << 150.0 << false;
    QTest::newRow("in line beyond its end") << false << 190.0 << 145.0 << 230.0 << 165.0 << false;
    QTest::newRow("under half in its band") << false << 160.0 << 130.0 << 220.0 << 160.0 << false;
    // the chord of the arc's part from -80 to -60 degrees (the arc's own chord lies 8 pixels
    // off its middle: half of it within the band)
    QTest::newRow("a part of an arc") << true << 150.4 << 120.9 << 170.0 << 128.0 << true;
    QTest::newRow("the arc's chord") << true << 110.0 << 128.0 << 170.0 << 128.0 << false;
}

void TestDefectScratches::faintStretchWithinAFoundScratch()
{
    QFETCH(bool, arc);
    QFETCH(double, x1);
    QFETCH(double, y1);
    QFETCH(double, x2);
    QFETCH(double, y2);
    QFETCH(bool, shoulders);
    endface::Face face;
    Search run(nullptr, face, Tuning(), false, false);
    SScratch found = record(100, 100, 180, 140, 1.0);
    found.width = 8.0;
    if (arc) {
        const double from = -120 * M_PI / 180, to = -60 * M_PI / 180;
        found = record(140 + 60 * std::cos(from), 180 + 60 * std::sin(from), 140 + 60 * std::cos(to), 180 + 60 * std::sin(to), 1.0);
        found.width = 8.0;
        found.bendX = 140;
        found.bendY = 180;
        found.bendRadius = 60;
        found.bendFrom = from;
        found.bendTo = to;
    }
    run.s.m_scratches.push_back(found);
    SScratch stretch = record(x1, y1, x2, y2, 1.0);
    const double length = std::hypot(x2 - x1, y2 - y1);
    for (double t = 0; t <= length; t += 1.0)
        stretch.points.push_back(tagPOINT{int32_t(std::lround(x1 + t * (x2 - x1) / length)),
                                          int32_t(std::lround(y1 + t * (y2 - y1) / length))});
    QCOMPARE(run.s.ShouldersOfFound(stretch), shoulders);
    // no scratch found: none
    run.s.m_scratches.clear();
    QVERIFY(!run.s.ShouldersOfFound(stretch));
}

// A faint dark scratch of 7 pixels and 17 levels along y = 170 from x = 260, found short by a
// search before the faint one (from 260 to 300: its blob broke there), its pieces at half the
// contrast beyond a gap of 8 pixels. Where the image shows the mark over the gap, the found
// scratch is that scratch whole, from 260 to the pieces' far end; where it does not (two marks
// in line), or the pieces lie beyond the gap a join may span, the found one keeps its length and
// the pieces are taken for its end, as before. The rest need not be as long as a faint stretch
// alone (30 pixels): from 20 it is joined, and a found scratch read along a circle bowed by a
// pixel or so off its chord is as straight.
void TestDefectScratches::faintStretchGoesOnFromAFoundScratch_data()
{
    QTest::addColumn<double>("drawnGap"); // pixels the drawn mark leaves out after x = 300 (0: none)
    QTest::addColumn<double>("piecesFrom");
    QTest::addColumn<double>("piecesTo");
    QTest::addColumn<double>("bow");    // pixels the found scratch's arc is bowed off its chord (0: straight)
    QTest::addColumn<double>("length"); // the found scratch's length after, +-4 pixels
    QTest::newRow("goes on past a gap the image shows") << 0.0 << 308.0 << 350.0 << 0.0 << 90.0;
    QTest::newRow("a second mark in line, 14 px on") << 14.0 << 316.0 << 356.0 << 0.0 << 40.0;
    QTest::newRow("pieces beyond a join's reach") << 0.0 << 324.0 << 366.0 << 0.0 << 40.0;
    QTest::newRow("a rest of 26 px, under a faint stretch's least span") << 0.0 << 308.0 << 334.0 << 0.0 << 74.0;
    QTest::newRow("a rest of 16 px, under a join's") << 0.0 << 308.0 << 324.0 << 0.0 << 40.0;
    QTest::newRow("found along a circle bowed 1.2 px") << 0.0 << 308.0 << 350.0 << 1.2 << 90.0;
    QTest::newRow("found along a circle bowed 2 px") << 0.0 << 308.0 << 350.0 << 2.0 << 40.0;
}

void TestDefectScratches::faintStretchGoesOnFromAFoundScratch()
{
    QFETCH(double, drawnGap);
    QFETCH(double, piecesFrom);
    QFETCH(double, piecesTo);
    QFETCH(double, bow);
    QFETCH(double, length);
    endface::Face face;
    face.blur = 1.0;
    face.noise = 2.0;
    const double far = std::max(piecesTo, 350.0);
    if (drawnGap > 0)
        face.scratches = {{260, 170, 300, 170, 7.0, -17.0}, {300 + drawnGap, 170, far, 170, 7.0, -17.0}};
    else
        face.scratches = {{260, 170, far, 170, 7.0, -17.0}};
    endface::ImagePtr image = face.Image8();
    BitmapProcessPtr pieces = NewBitmap(face.width, face.height, true);
    for (int y = 168; y <= 172; ++y)
        for (int x = int(piecesFrom); x <= int(piecesTo); ++x)
            pieces->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false);
    SScratch found = record(260, 170, 300, 170, 40.0);
    found.dark = true;
    found.width = 7.0;
    if (bow > 0) {
        // (the circle through its ends, its middle `bow` above the chord)
        const double radius = (20.0 * 20.0 + bow * bow) / (2.0 * bow), half = std::asin(20.0 / radius);
        found.bendX = 280;
        found.bendY = 170 + radius - bow;
        found.bendRadius = radius;
        found.bendFrom = -0.5 * M_PI - half;
        found.bendTo = -0.5 * M_PI + half;
    }
    run.s.m_scratches.push_back(found);
    QCOMPARE(run.s.AddFaintScratches(pieces, image, image, true, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    QCOMPARE(run.s.m_scratches.size(), 1);
    const SScratch &s = run.s.m_scratches[0];
    QVERIFY2(std::fabs(s.Length() - length) <= 4.0, qPrintable(QString::number(s.Length())));
    QVERIFY(s.dark);
    QCOMPARE(std::min(s.x1, s.x2), 260.0);
    QVERIFY(std::fabs(s.y1 - 170) <= 1.5 && std::fabs(s.y2 - 170) <= 1.5);
    // (taken whole, it is read as the faint search's: its width read from its stretches laid)
    QCOMPARE(s.faint, length > 40.0);
    if (s.faint)
        QVERIFY2(s.width > 5.0 && s.laidWidth > 5.0, qPrintable(QString("%1 %2").arg(s.width).arg(s.laidWidth)));
}

// A sharp light scratch of 55 levels along y = 170, found before the faint search, and dark pieces
// at half the particle contrast along y = 182, 12 pixels beside it, where the glass is plain: the
// faint search's sides (10 to 16 pixels off its line) took in the light scratch on one side and
// read the plain glass between as a dark line 16 levels deep. A dark mark drawn there is found
// all the same (against its other side); a light one beside a found dark scratch likewise.
// A found arc of the other polarity is read the same way wherever a side lies on it, whatever
// its direction there: plain glass along y = 188, a straight line 12 px outside a dark arc of
// radius 100 px bowed up to y = 200 (about (305, 300)), read as a light line against the arc on
// one side.
void TestDefectScratches::faintLineBesideAFoundScratchOfTheOtherPolarity_data()
{
    QTest::addColumn<double>("found");    // the found scratch's contrast (negative: dark)
    QTest::addColumn<double>("bend");     // the found scratch's radius (0: straight along y = 170)
    QTest::addColumn<double>("drawn");    // the mark drawn along the pieces (0: none)
    QTest::addColumn<double>("pieces");   // the pieces' line, y
    QTest::addColumn<int>("more");        // faint scratches added
    QTest::newRow("plain glass 12 px beside a light scratch") << 55.0 << 0.0 << 0.0 << 182.0 << 0;
    QTest::newRow("plain glass 14 px beside, the other side") << 55.0 << 0.0 << 0.0 << 156.0 << 0;
    QTest::newRow("plain glass beside a dark scratch") << -55.0 << 0.0 << 0.0 << 182.0 << 0;
    QTest::newRow("a dark mark 12 px beside a light scratch") << 55.0 << 0.0 << -17.0 << 182.0 << 1;
    QTest::newRow("a light mark 12 px beside a dark scratch") << -55.0 << 0.0 << 17.0 << 182.0 << 1;
    QTest::newRow("plain glass 12 px outside a dark arc") << -55.0 << 100.0 << 0.0 << 188.0 << 0;
    QTest::newRow("plain glass 12 px outside a light arc") << 55.0 << 100.0 << 0.0 << 188.0 << 0;
    QTest::newRow("a light mark 12 px outside a dark arc") << -55.0 << 100.0 << 17.0 << 188.0 << 1;
    QTest::newRow("a dark mark 12 px outside a light arc") << 55.0 << 100.0 << -17.0 << 188.0 << 1;
}

void TestDefectScratches::faintLineBesideAFoundScratchOfTheOtherPolarity()
{
    QFETCH(double, found);
    QFETCH(double, bend);
    QFETCH(double, drawn);
    QFETCH(double, pieces);
    QFETCH(int, more);
    endface::Face face;
    face.blur = 0.63;
    face.noise = 1.0;
    // (the arc 1 rad long about the top of its circle round (305, 300))
    const double ox = 305, oy = 300, half = 0.5, ax = bend * std::sin(half), ay = oy - bend * std::cos(half);
    if (bend > 0)
        face.scratches = {{ox - ax, ay, ox + ax, ay, 4.0, found, bend}};
    else
        face.scratches = {{250, 170, 350, 170, 4.0, found}};
    if (drawn != 0.0)
        face.scratches.push_back({270, pieces, 340, pieces, 5.0, drawn});
    endface::ImagePtr image = face.Image8();
    BitmapProcessPtr blobs = NewBitmap(face.width, face.height, true);
    for (int y = int(pieces) - 2; y <= int(pieces) + 2; ++y)
        for (int x = 270; x <= 340; ++x)
            blobs->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false);
    SScratch s = bend > 0 ? record(ox - ax, ay, ox + ax, ay, 50.0) : record(250, 170, 350, 170, 50.0);
    if (bend > 0) {
        s.bendX = ox;
        s.bendY = oy;
        s.bendRadius = bend;
        s.bendFrom = -0.5 * M_PI - half;
        s.bendTo = -0.5 * M_PI + half;
    }
    s.dark = found < 0;
    s.width = 4.7;
    run.s.m_scratches.push_back(s);
    QCOMPARE(run.s.AddFaintScratches(blobs, image, image, drawn < 0 || (drawn == 0 && found > 0), 12.0, 0.5, face.gx,
                                     face.gy, face.R, 100),
             0);
    QCOMPARE(run.s.m_scratches.size(), 1 + more);
    for (int32_t k = 1; k < run.s.m_scratches.size(); ++k) {
        QCOMPARE(run.s.m_scratches[k].dark, drawn < 0);
        QVERIFY(std::fabs(run.s.m_scratches[k].y1 - pieces) <= 1.5 && std::fabs(run.s.m_scratches[k].y2 - pieces) <= 1.5);
    }
}

// A faint ring round the centre, its blob at half the particle contrast (the ring alone, or the
// ring and what it encloses), is one scratch along the ring: the line through its pieces leaves
// the ring through its edge. A ring the image does not show by three quarters of the contrast,
// a part of it too short for its width and a round blob are none.
void TestDefectScratches::faintRingAlongItsArc_data()
{
    QTest::addColumn<double>("ring");      // grey of the ring from 14 to 20 pixels (the glass: 190)
    QTest::addColumn<double>("turn");      // degrees of the ring the blob holds
    QTest::addColumn<bool>("enclosing");   // the blob holds what the ring encloses
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("core");      // grey of the core of 9 pixels
    QTest::newRow("dark, closed") << 178.0 << 360.0 << false << true << 190.0;
    QTest::newRow("light, closed") << 202.0 << 360.0 << false << true << 190.0;
    QTest::newRow("dark, 240 degrees") << 178.0 << 240.0 << false << true << 190.0;
    QTest::newRow("dark, with what it encloses") << 176.0 << 360.0 << true << true << 190.0;
    QTest::newRow("light, with what it encloses") << 204.0 << 360.0 << true << true << 190.0;
    // the blob's centroid off the ring's centre by what its gap leaves out, the core as dark
    QTest::newRow("dark, 240 degrees, with what it encloses, round a dark core") << 176.0 << 240.0 << true << true << 174.0;
    QTest::newRow("light, 240 degrees, with what it encloses, round a dark core") << 204.0 << 240.0 << true << true << 174.0;
    QTest::newRow("too faint") << 184.0 << 360.0 << false << false << 190.0;
    QTest::newRow("a short part") << 178.0 << 40.0 << false << false << 190.0;
    QTest::newRow("round dark blob") << 178.0 << 360.0 << true << false << 190.0;
}

void TestDefectScratches::faintRingAlongItsArc()
{
    QFETCH(double, ring);
    QFETCH(double, turn);
    QFETCH(bool, enclosing);
    QFETCH(bool, taken);
    QFETCH(double, core);
    const bool round = QByteArray(QTest::currentDataTag()) == "round dark blob";
    endface::Face face;
    face.noise = 2.0;
    face.blur = 1.0;
    face.r = 9;
    face.core = core;
    face.particles = {{face.gx, face.gy, 20, ring}, {face.gx, face.gy, 14, round ? ring : face.cladding}};
    if (core != face.cladding)
        face.particles.push_back({face.gx, face.gy, 9, core});
    endface::ImagePtr image = face.Image8();
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            const double d = std::hypot(x - face.gx, y - face.gy);
            const double a = std::atan2(y - face.gy, x - face.gx) * 180 / M_PI + 180;
            if (d < 20.5 && (d >= 13.5 || enclosing) && a <= turn)
                blob->put_Bit(x, y, 1);
        }
    Search run(nullptr, face, Tuning(), false, false);
    const bool dark = ring < face.cladding;
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, dark, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    int32_t bent = 0;
    for (int32_t i = 0; i < run.s.m_scratches.size(); ++i)
        bent += run.s.m_scratches[i].bendRadius > 0 ? 1 : 0;
    QCOMPARE(bent, taken ? 1 : 0);
    if (!taken)
        return;
    // one scratch, along the ring and as far round as its blob, with its polarity
    QCOMPARE(run.s.m_scratches.size(), 1);
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, dark);
    QVERIFY2(std::fabs(s.bendRadius - 17.0) < 2.0, qPrintable(QString::number(s.bendRadius)));
    QVERIFY(std::hypot(s.bendX - face.gx, s.bendY - face.gy) < 2.0);
    QVERIFY2(std::fabs((s.bendTo - s.bendFrom) * 180 / M_PI - turn) < 25.0, qPrintable(QString::number((s.bendTo - s.bendFrom) * 180 / M_PI)));
}

// A thin faint ring (16 to 20 px) round a core of another grey than the glass between them, its
// blob at half the contrast holding what it encloses: the ring's band is read against the glass
// inside it, not against the core (a light ring round a darker core took the glass in as its
// band, and was no arc).
void TestDefectScratches::faintRingRoundAnotherCore_data()
{
    QTest::addColumn<double>("ring"); // grey (the glass: 190)
    QTest::addColumn<double>("core"); // grey of the core of 9 pixels
    QTest::newRow("light, round a darker core") << 202.0 << 172.0;
    QTest::newRow("dark, round a brighter core") << 178.0 << 208.0;
    QTest::newRow("light, round a core of the glass's grey") << 202.0 << 190.0;
}

void TestDefectScratches::faintRingRoundAnotherCore()
{
    QFETCH(double, ring);
    QFETCH(double, core);
    endface::Face face;
    face.noise = 2.0;
    face.blur = 1.0;
    face.r = 9;
    face.core = core;
    face.particles = {{face.gx, face.gy, 20, ring}, {face.gx, face.gy, 16, face.cladding}, {face.gx, face.gy, 9, core}};
    endface::ImagePtr image = face.Image8();
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::hypot(x - face.gx, y - face.gy) < 20.5 && std::atan2(y - face.gy, x - face.gx) * 180 / M_PI + 180 <= 240)
                blob->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false);
    const bool dark = ring < face.cladding;
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, dark, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    QCOMPARE(run.s.m_scratches.size(), 1);
    const SScratch &s = run.s.m_scratches[0];
    QCOMPARE(s.dark, dark);
    QVERIFY2(std::fabs(s.bendRadius - 18.0) < 1.5, qPrintable(QString::number(s.bendRadius)));
    QVERIFY(std::hypot(s.bendX - face.gx, s.bendY - face.gy) < 2.0);
    QVERIFY2(s.width < 8.0, qPrintable(QString::number(s.width)));
}

// A faint arc running out towards the rim (a chord of 50 px along the radius, bent to 100 px), its
// blob at half the contrast: read along its arc where its pieces lie clear of the rim's band
// (12 px), though its blurred far end reaches a pixel into it; not where a part of its length
// lies in the band.
void TestDefectScratches::faintArcByTheRim_data()
{
    QTest::addColumn<double>("middle"); // the chord's middle from the centre, pixels
    QTest::addColumn<bool>("taken");
    QTest::newRow("clear of the band") << 80.0 << true;
    QTest::newRow("its far end a pixel into the band") << 89.0 << true;
    QTest::newRow("a fifth of it in the band") << 98.0 << false;
}

void TestDefectScratches::faintArcByTheRim()
{
    QFETCH(double, middle);
    QFETCH(bool, taken);
    endface::Face face;
    face.noise = 2.0;
    face.blur = 1.0;
    const double chord = 50.0, bend = 100.0, a = -40 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx + ux * middle, cy = face.gy + uy * middle;
    endface::Scratch d{cx - ux * chord / 2, cy - uy * chord / 2, cx + ux * chord / 2, cy + uy * chord / 2, 8.0, -20.0};
    d.bend = bend;
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    const double rise = std::sqrt(bend * bend - chord * chord / 4);
    const double ox = cx - uy * rise, oy = cy + ux * rise, mid = std::atan2(cy - oy, cx - ox);
    const double half = std::asin(chord / 2 / bend);
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    double reach = 0;
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (std::fabs(std::hypot(x - ox, y - oy) - bend) <= 4.0 &&
                std::fabs(std::remainder(std::atan2(y - oy, x - ox) - mid, 2 * M_PI)) <= half) {
                blob->put_Bit(x, y, 1);
                reach = std::max(reach, std::hypot(x - face.gx, y - face.gy));
            }
    // (the band begins 12 px inside the cladding's radius of 125)
    QCOMPARE(reach > 113.0, middle > 85.0);
    Search run(nullptr, face, Tuning(), false, false);
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, true, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    int32_t bent = 0;
    for (int32_t i = 0; i < run.s.m_scratches.size(); ++i)
        bent += run.s.m_scratches[i].bendRadius > 0 ? 1 : 0;
    QCOMPARE(bent, taken ? 1 : 0);
    if (!taken)
        return;
    const SScratch &s = run.s.m_scratches[0];
    QVERIFY(s.dark);
    QVERIFY2(std::fabs(s.bendRadius - bend) < 15.0, qPrintable(QString::number(s.bendRadius)));
    QVERIFY2(std::fabs(s.Length() - 2 * bend * half) <= 4.0, qPrintable(QString::number(s.Length())));
}

// A faint arc whose blob at half the particle contrast holds it whole, found short before: as
// the middle of its arc (the particle contrast's blob), or as a straight band along its chord.
// Read along its arc, that blob takes the found scratch's place. A straight scratch, an arc found
// whole and a scratch of the other polarity stay as they were found.
void TestDefectScratches::faintArcFoundShort_data()
{
    QTest::addColumn<double>("bend"); // the circle's radius, pixels; 0: straight
    QTest::addColumn<int>("known");   // found already: 0 its arc's middle part, 1 its chord, 2 its whole arc
    QTest::addColumn<bool>("otherPolarity");
    QTest::addColumn<bool>("replaced");
    // a chord of 50 pixels: a sagitta of 3.2 pixels
    QTest::newRow("its arc's middle found") << 100.0 << 0 << false << true;
    QTest::newRow("a straight band along its chord found") << 100.0 << 1 << false << true;
    QTest::newRow("its whole arc found") << 100.0 << 2 << false << false;
    QTest::newRow("its arc's middle found, of the other polarity") << 100.0 << 0 << true << false;
    QTest::newRow("straight, its band found") << 0.0 << 1 << false << false;
}

void TestDefectScratches::faintArcFoundShort()
{
    QFETCH(double, bend);
    QFETCH(int, known);
    QFETCH(bool, otherPolarity);
    QFETCH(bool, replaced);
    endface::Face face;
    face.noise = 2.0;
    face.blur = 1.0;
    const double chord = 50.0, a = 70 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx + 20, cy = face.gy - 30;
    endface::Scratch d{cx - ux * chord / 2, cy - uy * chord / 2, cx + ux * chord / 2, cy + uy * chord / 2, 8.0, 20.0};
    d.bend = bend;
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    const double rise = bend > 0 ? std::sqrt(bend * bend - chord * chord / 4) : 0.0;
    const double ox = cx - uy * rise, oy = cy + ux * rise, middle = std::atan2(cy - oy, cx - ox);
    const double half = bend > 0 ? std::asin(chord / 2 / bend) : 0.0;
    // the blob at half the contrast: the band of 8 pixels along the whole scratch
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            const bool inside =
                bend > 0 ? std::fabs(std::hypot(x - ox, y - oy) - bend) <= 4.0 &&
                               std::fabs(std::remainder(std::atan2(y - oy, x - ox) - middle, 2 * M_PI)) <= half
                         : std::fabs((x - cx) * uy - (y - cy) * ux) <= 4.0 && std::fabs((x - cx) * ux + (y - cy) * uy) <= chord / 2;
            if (inside)
                blob->put_Bit(x, y, 1);
        }
    Search run(nullptr, face, Tuning(), false, false);
    SScratch found = record(d.x1 + ux * 4, d.y1 + uy * 4, d.x2 - ux * 4, d.y2 - uy * 4, 1.0);
    if (known != 1) {
        const double from = middle - (known == 2 ? half : 0.6 * half), to = middle + (known == 2 ? half : 0.6 * half);
        found = record(ox + bend * std::cos(from), oy + bend * std::sin(from), ox + bend * std::cos(to), oy + bend * std::sin(to), 1.0);
        found.bendX = ox;
        found.bendY = oy;
        found.bendRadius = bend;
        found.bendFrom = from;
        found.bendTo = to;
    }
    found.width = 8.0;
    found.dark = otherPolarity;
    run.s.m_scratches.push_back(found);
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, false, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    QCOMPARE(run.s.m_scratches.size(), 1);
    const SScratch &s = run.s.m_scratches[0];
    if (!replaced) {
        QCOMPARE(s.x1, found.x1);
        QCOMPARE(s.y2, found.y2);
        QCOMPARE(s.bendRadius, found.bendRadius);
        QCOMPARE(s.bendTo, found.bendTo);
        return;
    }
    // along the whole arc, its width read across it
    QVERIFY(!s.dark);
    QVERIFY2(std::fabs(s.bendRadius - bend) < 0.15 * bend, qPrintable(QString::number(s.bendRadius)));
    QVERIFY2(std::fabs(s.Length() - 2 * bend * half) <= 3.0, qPrintable(QString::number(s.Length())));
    QVERIFY2(std::fabs(s.width - 8.0) <= 1.5, qPrintable(QString::number(s.width)));
}

void TestDefectScratches::thinFaintArc_data()
{
    QTest::addColumn<double>("bend");     // the circle's radius, pixels; 0: straight
    QTest::addColumn<double>("halfBlob"); // the blob's half width about its line, pixels
    QTest::addColumn<bool>("alongArc");
    // a blob of about 2.8 px on the mean (a thin faint arc's at half the contrast), one of about
    // 1.2 px, and a straight band as thin
    QTest::newRow("thin arc") << 90.0 << 1.4 << true;
    QTest::newRow("arc thinner than a blob of 2 px") << 90.0 << 0.6 << false;
    QTest::newRow("thin straight band") << 0.0 << 1.4 << false;
}

void TestDefectScratches::thinFaintArc()
{
    // A faint arc of 4 px whose blob at half the contrast is under 3 px wide is read along its
    // arc; a blob under 2 px, or a straight one, is not.
    QFETCH(double, bend);
    QFETCH(double, halfBlob);
    QFETCH(bool, alongArc);
    endface::Face face;
    face.noise = 1.5;
    face.blur = 0.8;
    // a chord of 160 pixels, the arc bowed 48 pixels off it (197 pixels long)
    const double chord = 160.0, a = 10 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double cx = face.gx, cy = face.gy - 60;
    endface::Scratch d{cx - ux * chord / 2, cy - uy * chord / 2, cx + ux * chord / 2, cy + uy * chord / 2, 4.0, 18.0};
    d.bend = bend;
    face.scratches = {d};
    endface::ImagePtr image = face.Image8();
    const double rise = bend > 0 ? std::sqrt(bend * bend - chord * chord / 4) : 0.0;
    const double ox = cx - uy * rise, oy = cy + ux * rise, middle = std::atan2(cy - oy, cx - ox);
    const double half = bend > 0 ? std::asin(chord / 2 / bend) : 0.0, length = bend > 0 ? 2 * bend * half : chord;
    BitmapProcessPtr blob = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            const bool inside =
                bend > 0 ? std::fabs(std::hypot(x - ox, y - oy) - bend) <= halfBlob &&
                               std::fabs(std::remainder(std::atan2(y - oy, x - ox) - middle, 2 * M_PI)) <= half
                         : std::fabs((x - cx) * uy - (y - cy) * ux) <= halfBlob && std::fabs((x - cx) * ux + (y - cy) * uy) <= chord / 2;
            if (inside)
                blob->put_Bit(x, y, 1);
        }
    Search run(nullptr, face, Tuning(), false, false);
    QCOMPARE(run.s.AddFaintScratches(blob, image, image, false, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    int32_t arcs = 0;
    for (int32_t i = 0; i < run.s.m_scratches.size(); ++i) {
        const SScratch &s = run.s.m_scratches[i];
        if (s.bendRadius > 0) {
            ++arcs;
            QVERIFY2(std::fabs(s.bendRadius - bend) < 0.1 * bend, qPrintable(QString::number(s.bendRadius)));
            QVERIFY2(std::fabs(s.Length() - length) <= 0.1 * length, qPrintable(QString::number(s.Length())));
        }
    }
    QCOMPARE(arcs, alongArc ? 1 : 0);
}

// A faint straight stretch is a scratch only where it is more than two and a half of its widths
// long: a light band of 15 px over 34 px (the pieces of a dark arc round the core on both its
// sides, on one line through the dark core, read so) is none, one of 50 px (a faint wide
// scratch's 3.3 widths) is.
// A stretch refused so leaves the lines fewer pieces lie on to be tried: a thin faint scratch
// elsewhere on the face is still found.
void TestDefectScratches::faintStretchReadAcross_data()
{
    QTest::addColumn<double>("length"); // the wide band's length, pixels (15 px wide)
    QTest::addColumn<bool>("thin");     // a thin faint scratch of 5 px by 40 beside it
    QTest::addColumn<int>("wide");      // the wide bands found
    QTest::addColumn<int>("thinFound");
    QTest::newRow("15 by 34 px, 2.3 widths") << 34.0 << false << 0 << 0;
    QTest::newRow("15 by 50 px, 3.3 widths") << 50.0 << false << 1 << 0;
    QTest::newRow("15 by 34 px beside a thin scratch on fewer pieces") << 34.0 << true << 0 << 1;
}

void TestDefectScratches::faintStretchReadAcross()
{
    QFETCH(double, length);
    QFETCH(bool, thin);
    QFETCH(int, wide);
    QFETCH(int, thinFound);
    endface::Face face;
    face.blur = 1.1;
    face.noise = 1.0;
    const double wx = face.gx, wy = face.gy - 60;
    face.scratches = {{wx - length / 2, wy, wx + length / 2, wy, 15.0, 18.0}};
    const double a = 60 * M_PI / 180, ux = std::cos(a), uy = std::sin(a), tx = face.gx - 40, ty = face.gy + 50;
    if (thin)
        face.scratches.push_back({tx - 20 * ux, ty - 20 * uy, tx + 20 * ux, ty + 20 * uy, 5.0, 18.0});
    endface::ImagePtr image = face.Image8();
    // the pieces at half the contrast: the bands as drawn, the wide one in blobs a tile long
    // (one blob as large is read along an arc first)
    BitmapProcessPtr blobs = NewBitmap(face.width, face.height, true);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if ((std::fabs(y - wy) <= 7.5 && std::fabs(x - wx) <= length / 2 && x % 8 != 0) ||
                (thin && std::fabs((x - tx) * uy - (y - ty) * ux) <= 2.5 && std::fabs((x - tx) * ux + (y - ty) * uy) <= 20.0))
                blobs->put_Bit(x, y, 1);
    Search run(nullptr, face, Tuning(), false, false);
    QCOMPARE(run.s.AddFaintScratches(blobs, image, image, false, 12.0, 0.5, face.gx, face.gy, face.R, 100), 0);
    int wideFound = 0, thinSeen = 0;
    for (int32_t i = 0; i < run.s.m_scratches.size(); ++i) {
        const SScratch &s = run.s.m_scratches[i];
        const double my = (s.y1 + s.y2) / 2;
        QVERIFY2(s.bendRadius == 0, qPrintable(QString::number(s.bendRadius)));
        if (std::fabs(my - wy) < 6.0)
            ++wideFound;
        else if (std::fabs(angleDifference(angleOf(s.x1, s.y1, s.x2, s.y2), 60.0)) < 5.0)
            ++thinSeen;
        else
            QFAIL(qPrintable(QString("a stretch at %1,%2 width %3").arg(s.x1).arg(s.y1).arg(s.width)));
    }
    QCOMPARE(wideFound, wide);
    QCOMPARE(thinSeen, thinFound);
}

void TestDefectScratches::pointsNearLine_data()
{
    // the points tried (whole and partial groups of four), and whether a few of them lie on the
    // band's borders exactly or are not a number
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("borders");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("three") << 3 << true;
    QTest::newRow("four") << 4 << true;
    QTest::newRow("seven") << 7 << true;
    QTest::newRow("160 pieces") << 160 << false;
    QTest::newRow("161 pieces, borders") << 161 << true;
}

void TestDefectScratches::pointsNearLine()
{
    // Taken four at a time, the points near a line are those each one's own distance puts within
    // the band, and their weights sum to the same, at every vector level.
    QFETCH(int, count);
    QFETCH(bool, borders);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 300.0), angle(0.0, 2.0 * M_PI);
    std::uniform_int_distribution<int64_t> size(1, 64);
    for (int round = 0; round < 40; ++round) {
        const double a = round % 4 == 0 ? 0.0 : angle(random);
        // (a whole start: a point 3 above or below it along the axis lies on the band's border exactly)
        const double ux = std::cos(a), uy = std::sin(a), x0 = std::floor(coordinate(random)),
                     y0 = std::floor(coordinate(random));
        std::vector<double> xs, ys;
        std::vector<int64_t> weights;
        for (int i = 0; i < count; ++i) {
            // most of them within a few pixels of the line
            const double t = coordinate(random) - 150.0, off = i % 3 == 0 ? coordinate(random) - 150.0
                                                                           : (coordinate(random) - 150.0) / 30.0;
            xs.push_back(x0 + t * ux - off * uy);
            ys.push_back(y0 + t * uy + off * ux);
            weights.push_back(size(random));
        }
        if (borders && count >= 3) {
            // along the axis (every fourth round) on the borders
            xs[0] = x0 + 5.0, ys[0] = a == 0.0 ? y0 + 3.0 : ys[0];
            xs[1] = x0 - 7.0, ys[1] = a == 0.0 ? y0 - 3.0 : ys[1];
            xs[2] = std::nan("");
        }
        size_t expected = 0;
        int64_t expectedWeight = 0;
        for (int i = 0; i < count; ++i)
            if (std::fabs((xs[size_t(i)] - x0) * uy - (ys[size_t(i)] - y0) * ux) <= 3.0) {
                ++expected;
                expectedWeight += weights[size_t(i)];
            }
        if (borders && count >= 3 && a == 0.0)
            QVERIFY(std::fabs(ys[0] - y0) == 3.0 && std::fabs(ys[1] - y0) == 3.0 && expected >= 2);
        for (const filters::SimdLevel level :
             {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2, filters::SimdLevel::Plain}) {
            filters::ForceSimdLevel(level);
            size_t near = 99;
            int64_t weight = -1;
            PointsNearLine(xs.data(), ys.data(), weights.data(), xs.size(), x0, y0, ux, uy, 3.0, &near, &weight);
            filters::ResetSimdLevel();
            QVERIFY2(near == expected && weight == expectedWeight,
                     qPrintable(QString("%1 points of %2 for %3 of %4 (%5)")
                                    .arg(near).arg(weight).arg(expected).arg(expectedWeight)
                                    .arg(filters::SimdLevelName(level))));
        }
    }
}

#include "tst_defectscratches.moc"
