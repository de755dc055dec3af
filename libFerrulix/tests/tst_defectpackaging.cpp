// Particle and scratch records from what the detectors found: labels, the label image,
// micrometre geometry relative to the glass centre, contrast, the core-crossing flag, and the
// whole detection chain on a drawn end face.
#include "defects/combineparticles.h"
#include "tests/defectfacetestutil.h"
#include "tests/endfacefixtures.h"
#include "defects/defectptrs.h"
#include "image/imagevpa.h"
#include "defects/masks.h"
#include "defects/packaging.h"
#include "defects/particles.h"
#include "endface/imagepreparation.h"
#include "defects/sensitivity.h"
#include "runtime/configlocation.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace defects;

Q_DECLARE_METATYPE(endfacefixtures::Face)

namespace {

struct Values
{
    double minR, maxR, minHole, maxHole, diameter, area, x, y, contrast;
    ParticleKindType kind;
    uint16_t label;
};

Values valuesOf(CParticle *p)
{
    Values v;
    p->get_MinRadiusUM(&v.minR);
    p->get_MaxRadiusUM(&v.maxR);
    p->get_MinRadiusHoleUM(&v.minHole);
    p->get_MaxRadiusHoleUM(&v.maxHole);
    p->get_DiameterUM(&v.diameter);
    p->get_AreaUM2(&v.area);
    p->get_XCentroidUM(&v.x);
    p->get_YCentroidUM(&v.y);
    p->get_Contrast(&v.contrast);
    p->get_ParticleKind(&v.kind);
    p->get_Label(&v.label);
    return v;
}

// A drawn face as the camera's 8-bit frame.
endface::ImagePtr FaceFrame(const endfacefixtures::Face &face)
{
    const std::vector<unsigned char> pixels = face.Render();
    endface::ImagePtr frame(CLSID_FiberImage);
    frame->Create(face.width, face.height, 1, 8, 1);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    frame->VPA(0, &data, &e);
    for (int32_t y = 0; y < face.height; ++y)
        for (int32_t x = 0; x < face.width; ++x)
            static_cast<unsigned char *>(data)[e[x].x + e[y].y] = pixels[size_t(y) * size_t(face.width) + size_t(x)];
    return frame;
}

uint16_t labelAt(IImageVPA *image, int x, int y)
{
    CImageVPA<unsigned short> px(image, 0);
    return px.GetPixel(x, y);
}

SScratch scratch(double x1, double y1, double x2, double y2, double width)
{
    SScratch s;
    s.Create(x1, y1, x2, y2, false, 3.0, 1.0);
    s.width = width;
    return s;
}

// The pixels near another particle as the plain two passes of the chamfer transform over the
// whole window give them.
std::vector<uint8_t> nearByChamfer(const std::vector<uint8_t> &mine, const std::vector<uint8_t> &other, int w, int h,
                                   double reach)
{
    std::vector<uint8_t> near = mine;
    std::vector<int> d(size_t(std::max(0, w * h)), 1 << 20);
    for (size_t i = 0; i < d.size(); ++i)
        if (!mine[i] && other[i])
            d[i] = 0;
    auto at = [&](int x, int y) -> int & { return d[size_t(y * w + x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x > 0)
                at(x, y) = std::min(at(x, y), at(x - 1, y) + 3);
            if (y > 0) {
                at(x, y) = std::min(at(x, y), at(x, y - 1) + 3);
                if (x > 0)
                    at(x, y) = std::min(at(x, y), at(x - 1, y - 1) + 4);
                if (x + 1 < w)
                    at(x, y) = std::min(at(x, y), at(x + 1, y - 1) + 4);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            if (x + 1 < w)
                at(x, y) = std::min(at(x, y), at(x + 1, y) + 3);
            if (y + 1 < h) {
                at(x, y) = std::min(at(x, y), at(x, y + 1) + 3);
                if (x + 1 < w)
                    at(x, y) = std::min(at(x, y), at(x + 1, y + 1) + 4);
                if (x > 0)
                    at(x, y) = std::min(at(x, y), at(x - 1, y + 1) + 4);
            }
        }
    for (size_t i = 0; i < d.size(); ++i)
        if (!mine[i] && d[i] <= reach)
            near[i] = 1;
    return near;
}

} // namespace

class TestDefectPackaging : public QObject
{
    Q_OBJECT

private slots:
    void particleRecords();
    void particleOverCentre();
    void contrastRingAtEdges();
    void failedCombination();
    void scratchRecords();
    void coreCrossing_data();
    void coreCrossing();
    void detectionChain();
    void coreLevelBesideAScratch_data();
    void coreLevelBesideAScratch();
    void coreLevelledAboutItsCentre_data();
    void coreLevelledAboutItsCentre();
    void rimLevelBesideAnArc_data();
    void rimLevelBesideAnArc();
    void rimLevelBesideAThinArc_data();
    void rimLevelBesideAThinArc();
    void rimLevelBesideAFaintArc_data();
    void rimLevelBesideAFaintArc();
    void rimLevelUnderAClippedChip_data();
    void rimLevelUnderAClippedChip();
    void nearOtherParticles_data();
    void nearOtherParticles();
    void largeChipEdgeUnderBlur_data();
    void largeChipEdgeUnderBlur();
    void smallBlobNearestFromDisc_data();
    void smallBlobNearestFromDisc();
};

void TestDefectPackaging::particleRecords()
{
    // 3 dirt blobs inside the cladding, 2 chips at its edge
    endface::ImagePtr image = flat(200, 200, 180);
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    BitmapProcessPtr d = NewBitmap(200, 200, true);
    const int dirt[3][2] = {{100, 90}, {60, 100}, {130, 130}};
    for (auto &c : dirt) {
        d->DrawRectangle(c[0] - 1, c[1] - 1, c[0] + 1, c[1] + 1, DrawSet);
        for (int y = c[1] - 1; y <= c[1] + 1; ++y)
            for (int x = c[0] - 1; x <= c[0] + 1; ++x)
                px.PutPixel(x, y, 80);
    }
    d->DrawRectangle(100, 148, 101, 152, DrawSet); // reaches the edge at R = 50
    d->DrawRectangle(48, 100, 52, 101, DrawSet);
    CCombineParticles c(0.5, 100, 100, 50, 5, d, nullptr, 102, 100, 55, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &c, 100, 100, 102, 100, 0.5);
    QCOMPARE(pack.m_particles.size(), 5);
    QVERIFY(pack.m_labelImage);
    QCOMPARE(pack.m_overlays.size(), 0);
    for (int i = 0; i < 5; ++i) {
        const Values v = valuesOf(pack.m_particles[unsigned(i)]);
        QCOMPARE(int(v.label), i + 1);
        QCOMPARE(v.kind, ParticleKindType(i < 3 ? ParticleDirt : ParticleChip));
    }
    // labels in blob label order (rows top to bottom): (100, 90), (60, 100), (130, 130)
    QCOMPARE(labelAt(pack.m_labelImage, 100, 90), uint16_t(1));
    QCOMPARE(labelAt(pack.m_labelImage, 60, 100), uint16_t(2));
    QCOMPARE(labelAt(pack.m_labelImage, 130, 130), uint16_t(3));
    QCOMPARE(labelAt(pack.m_labelImage, 48, 100), uint16_t(4));
    QCOMPARE(labelAt(pack.m_labelImage, 100, 150), uint16_t(5));
    QCOMPARE(labelAt(pack.m_labelImage, 10, 10), uint16_t(0));
    QCOMPARE(labelAt(pack.m_labelImage, 100, 100), uint16_t(0));

    // the first dirt: 10 pixels above the glass centre at 0.5 um per pixel
    const Values a = valuesOf(pack.m_particles[0u]);
    QCOMPARE(a.y, 5.0);
    QCOMPARE(a.x, 0.0);
    QCOMPARE(a.area, 9 * 0.25);
    QVERIFY(std::fabs(a.minR - 8.5 * 0.5) < 0.01); // nearest point of the outline's edges
    QVERIFY(a.maxR > a.minR && a.maxR < 6.0);
    // a round particle's diameter is that of its area by contrast: 9 pixels of full contrast
    QVERIFY(std::fabs(a.diameter - 2 * std::sqrt(9 / M_PI) * 0.5) < 0.01);
    QVERIFY(std::fabs(a.minHole - std::hypot(0.5, 8.5) * 0.5) < 0.01); // the hole centre is 2 pixels to the right
    QCOMPARE(a.contrast, 100.0); // 80 inside, 180 around
    // the second dirt: 40 pixels left of the centre
    const Values b = valuesOf(pack.m_particles[1u]);
    QCOMPARE(b.x, -20.0);
    QCOMPARE(b.y, 0.0);
    // the caller's image keeps no region
    RegionPtr region;
    ImageProcessBasePtr(image)->get_RegionOfInterest(&region);
    QVERIFY(!region);
}

void TestDefectPackaging::particleOverCentre()
{
    endface::ImagePtr image = flat(100, 100, 180);
    BitmapProcessPtr d = NewBitmap(100, 100, true);
    d->DrawDisk(50, 50, 4, DrawSet);
    CCombineParticles c(1.0, 50, 50, 40, 3, d, nullptr, 50, 50, 45, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &c, 50, 50, 50, 50, 1.0);
    QCOMPARE(pack.m_particles.size(), 1);
    const Values v = valuesOf(pack.m_particles[0u]);
    QVERIFY(v.minR < 1e-10);
    QVERIFY(v.minHole < 1e-10);
    QVERIFY(v.maxR > 3.5 && v.maxR < 5.0);
}

// Each particle's contrast is read against the ring of pixels next to it (its 3 x 3 dilation
// less the particle): blobs at the frame's corners and edges, in its last byte and against each
// other read the same ring as the whole-frame dilation gives.
void TestDefectPackaging::contrastRingAtEdges()
{
    const int W = 203, H = 61;
    endface::ImagePtr image = flat(W, H, 0);
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px.PutPixel(x, y, (unsigned char)(120 + (x * 7 + y * 13) % 61));
    BitmapProcessPtr d = NewBitmap(W, H, true);
    d->DrawRectangle(0, 0, 2, 3, DrawSet);           // top left corner
    d->DrawRectangle(W - 3, 10, W - 1, 12, DrawSet); // right edge, in the last byte
    d->DrawRectangle(W - 2, H - 2, W - 1, H - 1, DrawSet);
    d->DrawRectangle(60, H - 1, 70, H - 1, DrawSet); // bottom row
    d->DrawRectangle(0, 30, 0, 40, DrawSet);         // left edge, one pixel wide
    d->DrawRectangle(100, 20, 110, 30, DrawSet);     // a square with a hole
    d->DrawRectangle(103, 23, 107, 27, DrawClear);
    d->DrawRectangle(112, 20, 114, 22, DrawSet);     // one clear column from the ring
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int32_t set = 0;
            d->get_Bit(x, y, &set);
            // the hole is filled as the blobs are combined: it reads as the particle too
            if (set || (x >= 103 && x <= 107 && y >= 23 && y <= 27))
                px.PutPixel(x, y, 40);
        }
    CCombineParticles c(0.5, 100, 30, 500, 5, d, nullptr, 100, 30, 1, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &c, 100, 30, 100, 30, 0.5);
    QVERIFY(pack.m_particles.size() >= 7);
    CImageVPA<unsigned short> labels(pack.m_labelImage, 0);
    ImageProcessBasePtr process(image);
    for (int i = 0; i < pack.m_particles.size(); ++i) {
        const Values v = valuesOf(pack.m_particles[unsigned(i)]);
        BitmapProcessPtr own = NewBitmap(W, H, true);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (labels.GetPixel(x, y) == v.label)
                    own->put_Bit(x, y, 1);
        BitmapProcessPtr ring(CLSID_FiberBitmap);
        QCOMPARE(ring->Dilate3x3(own), int32_t(S_OK));
        QCOMPARE(ring->SubtractEquals(own), int32_t(S_OK));
        QCOMPARE(process->put_RegionOfInterest(RegionPtr(ring)), int32_t(S_OK));
        SGrayMeasurements around;
        around.size = 40;
        QCOMPARE(process->get_GrayMeasurements(GrayExtractStatistics, &around), int32_t(S_OK));
        process->put_RegionOfInterest(nullptr);
        QVERIFY2(v.contrast == std::fabs(around.mean - 40.0), qPrintable(QString::number(i)));
    }
}

void TestDefectPackaging::failedCombination()
{
    endface::ImagePtr image = flat(100, 100, 180);
    CCombineParticles none(1.0, 50, 50, 40, 3, nullptr, nullptr, 50, 50, 45, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &none, 50, 50, 50, 50, 1.0);
    QCOMPARE(pack.m_particles.size(), 0);
    QVERIFY(!pack.m_labelImage);
    CPackageParticles nothing(nullptr, nullptr, 50, 50, 50, 50, 1.0);
    QCOMPARE(nothing.m_particles.size(), 0);
}

void TestDefectPackaging::scratchRecords()
{
    CFindScratches finder(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false, 0, nullptr, nullptr);
    CPackageScratches empty(&finder, 100, 100, 100, 100, 9, 0.5);
    QCOMPARE(empty.size(), 0);

    finder.m_scratches.push_back(scratch(100, 80, 140, 80, 3.0));
    // through both centres, from 10 left to 30 right of the glass centre; hole 2 to the right
    finder.m_scratches.push_back(scratch(90, 100, 130, 100, 1.0));
    finder.m_scratches[1].dark = true;
    CPackageScratches pack(&finder, 100, 100, 102, 100, 9, 0.5);
    QCOMPARE(pack.size(), 2);
    CScratch *a = pack[0u];
    double v = 0;
    a->get_X1UM(&v);
    QCOMPARE(v, 0.0);
    a->get_Y1UM(&v);
    QCOMPARE(v, 10.0);
    a->get_X2UM(&v);
    QCOMPARE(v, 20.0);
    a->get_Y2UM(&v);
    QCOMPARE(v, 10.0);
    a->get_LengthUM(&v);
    QVERIFY(std::fabs(v - 20.0) < 1e-4);
    a->get_WidthUM(&v);
    QCOMPARE(v, 1.5);
    // its reach that of its edge: the middle line 10 um from the centre, less half its width
    a->get_MinRadiusUM(&v);
    QVERIFY(std::fabs(v - 9.25) < 1e-4);
    a->get_MaxRadiusUM(&v);
    QVERIFY(std::fabs(v - (std::hypot(20.0, 10.0) + 0.75)) < 1e-4);
    int32_t flag = -1;
    a->get_IntersectsCore(&flag);
    QCOMPARE(flag, 0);
    a->get_Dark(&flag);
    QCOMPARE(flag, 0);
    a->get_Quality(&v);
    QCOMPARE(v, 3.0);

    CScratch *b = pack[1u];
    b->get_MaxRadiusUM(&v);
    QVERIFY(std::fabs(v - 15.25) < 1e-4);
    b->get_MaxRadiusHoleUM(&v);
    QVERIFY(std::fabs(v - 14.25) < 1e-4);
    b->get_MinRadiusUM(&v);
    QVERIFY(v < 1e-6);
    b->get_MinRadiusHoleUM(&v);
    QVERIFY(v < 1e-6);
    b->get_IntersectsCore(&flag);
    QCOMPARE(flag, 1);
    b->get_Dark(&flag);
    QCOMPARE(flag, 1);
}

void TestDefectPackaging::coreCrossing_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("crosses");
    QTest::newRow("6 um from the centre") << 6.0 << 1;
    QTest::newRow("7 um from the centre") << 7.0 << 0;
}

void TestDefectPackaging::coreCrossing()
{
    QFETCH(double, distance);
    QFETCH(int, crosses);
    CFindScratches finder(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, false, 0, nullptr, nullptr);
    // 1 um per pixel, core 9 um: limit 6.5 um
    finder.m_scratches.push_back(scratch(50, 100 - distance, 150, 100 - distance, 1.0));
    CPackageScratches pack(&finder, 100, 100, 100, 100, 9, 1.0);
    int32_t flag = -1;
    pack[0u]->get_IntersectsCore(&flag);
    QCOMPARE(flag, crosses);
}

void TestDefectPackaging::coreLevelBesideAScratch_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("seed");
    // the sweep's faint light scratches of 3 um and 14 to 16 levels through the 9 um core (15
    // levels darker), whose skirts lift most of the disc: the core read 10 to 12 levels up; and a
    // light one of 5 um
    for (int seed : {702, 958, 962, 967, 984, 991})
        QTest::newRow(qPrintable(QString("short faint scratch %1").arg(seed))) << QByteArray("sm-a-short-faint-scratch") << seed;
    QTest::newRow("faint scratch 1") << QByteArray("sm-a-faint-scratch") << 1;
    // the same scratches where the most frequent grey is a mix of the core's, the skirts' and the
    // scratch's and lies along no band (the scratch 1.5 um off the centre, or its skirts over most
    // of the disc): the core read 4 to 6 levels up
    for (int seed : {1703, 1708})
        QTest::newRow(qPrintable(QString("short faint scratch %1").arg(seed))) << QByteArray("sm-a-short-faint-scratch") << seed;
    // and one 1.25 um off the centre under little blur (the lens's disc of 1.1 px), its pixels over
    // the halfway level a fifth of the disc's outer half less one pixel: the core read 7 levels up
    QTest::newRow("short faint scratch 3055") << QByteArray("sm-a-short-faint-scratch") << 3055;
    // the core's most frequent grey kept: a faint scratch that lifts less of it, a dark one of
    // 5 um of the core's own side, a clean core under heavy noise, a multimode core under a dark
    // smudge (the core's grey beside the smudge lies along a band as well)
    QTest::newRow("short faint scratch 701") << QByteArray("sm-a-short-faint-scratch") << 701;
    QTest::newRow("dark faint scratch 2") << QByteArray("sm-a-faint-scratch") << 2;
    QTest::newRow("heavy noise 6") << QByteArray("sm-clean-heavy-noise") << 6;
    QTest::newRow("multimode smudge 1") << QByteArray("mm-a-smudge-35") << 1;
    // and a dark pit in a blurred core, whose rim the blur lifts on one side into a crescent
    QTest::newRow("pit slight defocus 3") << QByteArray("sm-a-pit-slight-defocus") << 3;
    // arcs and rings 1.5 to 4 um wide just outside the core (5.5 to 11.5 um from the centre),
    // light or dark, over most of the ring of cladding the cladding's grey is read on: the core
    // was brought to the mark's grey (moved 30 levels, or 19 the wrong way), or left as it was
    for (int seed : {3, 7326, 7827, 7869, 8067})
        QTest::newRow(qPrintable(QString("ring round the core %1").arg(seed))) << QByteArray("sm-ring-arc-any-width") << seed;
    // and light smudges over the core and that ring alike, the glass beyond at the cladding's grey:
    // the core still moved by its own step
    for (int seed : {2, 4})
        QTest::newRow(qPrintable(QString("light smudge %1").arg(seed))) << QByteArray("sm-a-light-smudge") << seed;
}

void TestDefectPackaging::coreLevelBesideAScratch()
{
    // The core brought to the cladding's level on the pre-filtered frame, as the particles and
    // the faint scratches are looked for: its middle (levelled by the one step of the two levels)
    // moved by the drawn step, within 3 levels.
    QFETCH(QByteArray, name);
    QFETCH(int, seed);
    const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
    CPreFilter pre(ImageVpaPtr(FaceFrame(face)), true);
    QVERIFY(pre.m_image);
    const double rc = face.coreUM / 2 / face.umPerPixel;
    CLevelCore levelled(pre.m_image, face.cx, face.cy, rc, std::sqrt(face.blur * face.blur + 0.5));
    QVERIFY(levelled.m_image && static_cast<IImageVPA *>(levelled.m_image) != static_cast<IImageVPA *>(pre.m_image));
    CImageVPA<unsigned char> in(pre.m_image, 0), out(levelled.m_image, 0);
    std::vector<int> shifts;
    for (int y = int(face.cy) - 3; y <= int(face.cy) + 3; ++y)
        for (int x = int(face.cx) - 3; x <= int(face.cx) + 3; ++x)
            if (std::hypot(x - face.cx, y - face.cy) <= std::min(3.0, rc / 4) && in.GetPixel(x, y) < 250)
                shifts.push_back(int(out.GetPixel(x, y)) - int(in.GetPixel(x, y)));
    QVERIFY(!shifts.empty());
    std::nth_element(shifts.begin(), shifts.begin() + std::ptrdiff_t(shifts.size() / 2), shifts.end());
    const int shift = shifts[shifts.size() / 2];
    QVERIFY2(std::fabs(shift - (face.cladding - face.core)) <= 3,
             qPrintable(QString("the core moved by %1 where %2 is drawn").arg(shift).arg(face.cladding - face.core)));
}

void TestDefectPackaging::coreLevelledAboutItsCentre_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("seed");
    // faint light scratches of 3 um through the 9 um core, 1.25 to 1.5 um off its centre: the cap
    // beyond each lifted whole, its rays read short or not at all (the core was levelled about a
    // centre 2 px away from the scratch)
    for (int seed : {1881, 2145, 2244, 2846})
        QTest::newRow(qPrintable(QString("short faint scratch %1").arg(seed))) << QByteArray("sm-a-short-faint-scratch") << seed;
    // and one 0.5 um off it, the core's step shown on three quarters of the rays, the fit on them
    // pulled 1.2 px off by the rays at its skirts, read short
    QTest::newRow("short faint scratch 11030") << QByteArray("sm-a-short-faint-scratch") << 11030;
    // and cores truly off the cladding's centre, levelled about their own (0.5 um single-mode,
    // 1.1 to 1.3 um multimode)
    for (int seed : {1, 2, 3})
        QTest::newRow(qPrintable(QString("multimode core offset %1").arg(seed))) << QByteArray("mm-clean-core-offset") << seed;
    QTest::newRow("core offset 5") << QByteArray("sm-clean-core-offset") << 5;
}

void TestDefectPackaging::coreLevelledAboutItsCentre()
{
    // The core levelled on the pre-filtered frame: its middle moved by the drawn step, the
    // cladding just outside its drawn edge not moved, in each eighth of the ring (within 3 levels
    // each: a core off the cladding's centre levelled about its own). A scratch across the core
    // shows the contrast over its sides there (5 to 8 um off its line, as the faint scratches are
    // read) that it shows over the cladding, within 3 levels: levelled about a centre 2 px away
    // from it, it showed 2 to 4 levels of its 13.
    QFETCH(QByteArray, name);
    QFETCH(int, seed);
    const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
    CPreFilter pre(ImageVpaPtr(FaceFrame(face)), true);
    QVERIFY(pre.m_image);
    const double rc = face.coreUM / 2 / face.umPerPixel;
    const double kx = face.cx + face.coreX / face.umPerPixel, ky = face.cy - face.coreY / face.umPerPixel;
    CLevelCore levelled(pre.m_image, face.cx, face.cy, rc, std::sqrt(face.blur * face.blur + 0.5));
    QVERIFY(levelled.m_image && static_cast<IImageVPA *>(levelled.m_image) != static_cast<IImageVPA *>(pre.m_image));
    CImageVPA<unsigned char> in(pre.m_image, 0), out(levelled.m_image, 0);
    std::vector<int> middle, outside[8];
    for (int y = int(ky) - int(rc) - 6; y <= int(ky) + int(rc) + 6; ++y)
        for (int x = int(kx) - int(rc) - 6; x <= int(kx) + int(rc) + 6; ++x) {
            const double d = std::hypot(x - kx, y - ky);
            const int eighth = int(std::floor((std::atan2(y - ky, x - kx) + M_PI) / (M_PI / 4))) & 7;
            const int shift = int(out.GetPixel(x, y)) - int(in.GetPixel(x, y));
            if (d <= 2.0)
                middle.push_back(shift);
            else if (d >= rc + 2.0 && d <= rc + 3.5)
                outside[eighth].push_back(shift);
        }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double step = face.cladding - face.core;
    const double moved = median(std::vector<double>(middle.begin(), middle.end()));
    QVERIFY2(std::fabs(moved - step) <= 3, qPrintable(QString("the core moved by %1 where %2 is drawn").arg(moved).arg(step)));
    for (int k = 0; k < 8; ++k) {
        QVERIFY(!outside[k].empty());
        const double by = median(std::vector<double>(outside[k].begin(), outside[k].end()));
        QVERIFY2(std::fabs(by) <= 3, qPrintable(QString("eighth %1: the cladding beside the core moved by %2").arg(k).arg(by)));
    }
    if (face.defects.empty())
        return;
    const endfacefixtures::Defect &line = face.defects.front();
    const double a = line.angle * M_PI / 180, ux = std::cos(a), uy = -std::sin(a), nx = -uy, ny = ux;
    const double mx = face.cx + line.x / face.umPerPixel, my = face.cy - line.y / face.umPerPixel;
    const double half = line.length / 2 / face.umPerPixel - 2.0, from = 5.0 / face.umPerPixel, to = 8.0 / face.umPerPixel;
    std::vector<double> overCore, overCladding;
    for (double t = -half; t <= half; t += 1.0) {
        const double x = mx + t * ux, y = my + t * uy;
        double centre = 0, side = 0;
        for (int k = -1; k <= 1; ++k)
            centre += out.GetPixel(int(std::lround(x + k * nx)), int(std::lround(y + k * ny))) / 3.0;
        int n = 0;
        for (double d = from; d <= to; d += 1.0, n += 2)
            side += out.GetPixel(int(std::lround(x + d * nx)), int(std::lround(y + d * ny))) +
                    out.GetPixel(int(std::lround(x - d * nx)), int(std::lround(y - d * ny)));
        const double r = std::hypot(x - kx, y - ky);
        if (r < rc - 1.0)
            overCore.push_back(centre - side / n);
        else if (r > rc + 4.0)
            overCladding.push_back(centre - side / n);
    }
    QVERIFY(overCore.size() >= 4 && overCladding.size() >= 4);
    QVERIFY2(std::fabs(median(overCore) - median(overCladding)) <= 3,
             qPrintable(QString("the scratch shows %1 levels over the core, %2 over the cladding")
                            .arg(median(overCore)).arg(median(overCladding))));
}

void TestDefectPackaging::rimLevelBesideAnArc_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("seed");
    // wide arcs round the core at 42 to 45 um, along the cladding's ring the rim is levelled
    // against: dark (788, 715, 982) and light (956, 1114, and a thin one of 3.6 um, 1145)
    for (int seed : {788, 715, 982, 956, 1114})
        QTest::newRow(qPrintable(QString("arc %1").arg(seed))) << QByteArray("sm-ring-arc-any-width") << seed;
    QTest::newRow("thin light arc 1145") << QByteArray("sm-b-ring-arc-spread") << 1145;
    // wide dark rings of 7.3 and 7.7 um (54 and 56 levels) from 35 to 48 um: across the reference
    // ring and into the glass inside it, whose median they drew 3 to 4 levels under the band's
    // start; the band was lowered by 10 and 15
    QTest::newRow("wide ring 5015") << QByteArray("sm-ring-arc-any-width") << 5015;
    QTest::newRow("wide ring 2992") << QByteArray("sm-ring-arc-any-width") << 2992;
    // a thin dark ring of 2.5 um at 44 um (54 levels, 250 degrees) over half the reference ring's
    // width: its median a level off the glass, its sectors 20 down, a swing of 11 levels
    QTest::newRow("thin ring 11731") << QByteArray("sm-ring-arc-any-width") << 11731;
    // and what the levelling is for, beside them: a halo brighter on one side, a plain face
    QTest::newRow("uneven halo 907") << QByteArray("sm-clean-uneven-halo") << 907;
    QTest::newRow("plain 1") << QByteArray("sm-clean-noise") << 1;
}

namespace {

// The rim's band brought to the cladding's level as the particles are looked for: each of its
// twelve sectors' medians (from 1 um inside the band to 3 um inside the edge) within 6 levels of
// the drawn cladding.
void CheckRimBandSectors(const endfacefixtures::Face &face)
{
    CPreFilter pre(ImageVpaPtr(FaceFrame(face)), true);
    QVERIFY(pre.m_image);
    const double R = face.claddingUM / 2 / face.umPerPixel, rc = face.coreUM / 2 / face.umPerPixel;
    CLevelCore levelled(pre.m_image, face.cx, face.cy, rc, std::sqrt(face.blur * face.blur + 0.5));
    QVERIFY(levelled.m_image);
    CLevelGlassEdge rim(levelled.m_image, face.cx, face.cy, R, face.umPerPixel);
    QVERIFY(rim.m_image);
    const double band = CLevelGlassEdge::kRimUM / face.umPerPixel;
    const double from = R - band + 1.0 / face.umPerPixel, to = R - 3.0 / face.umPerPixel;
    CImageVPA<unsigned char> out(rim.m_image, 0);
    std::vector<std::vector<int>> sectors(12);
    for (int y = int(face.cy - to) - 1; y <= int(face.cy + to) + 1; ++y)
        for (int x = int(face.cx - to) - 1; x <= int(face.cx + to) + 1; ++x) {
            const double d = std::hypot(x - face.cx, y - face.cy);
            if (d < from || d >= to)
                continue;
            const int k = std::min(11, int((std::atan2(y - face.cy, x - face.cx) + M_PI) / (2 * M_PI) * 12));
            sectors[size_t(k)].push_back(out.GetPixel(x, y));
        }
    QString medians;
    double worst = 0.0;
    for (std::vector<int> &v : sectors) {
        QVERIFY(!v.empty());
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        medians += QString(" %1").arg(v[v.size() / 2]);
        worst = std::max(worst, std::fabs(v[v.size() / 2] - face.cladding));
    }
    QVERIFY2(worst <= 6.0, qPrintable(QString("the band's sectors at%1 where the cladding is %2").arg(medians).arg(face.cladding)));
}

} // namespace

void TestDefectPackaging::rimLevelBesideAnArc()
{
    // An arc along the ring the band was levelled against moved the band by the arc's depth and
    // swung it (150 to 200 on 788).
    QFETCH(QByteArray, name);
    QFETCH(int, seed);
    CheckRimBandSectors(endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face);
}

void TestDefectPackaging::rimLevelBesideAThinArc_data()
{
    QTest::addColumn<endfacefixtures::Face>("face");
    // thin arcs of 2 to 3 um, 50 to 54 levels, dark and light, turning 200 to 250 degrees at 43.5
    // to 45 um about a point 1.3 um off the glass's centre (towards the arc's middle): over the
    // reference ring's width on one side, inside it on the other. Its median stays within a level
    // or so of the glass's, its sectors' swing reads 6 to 15 levels, and the band was swung by as
    // much (173 to 207 where the cladding is 190). The last two: arcs whose swing lies under the
    // band's 6 levels either way.
    struct Case {
        double width, radius, noise, turn, contrast;
    };
    for (const Case &c : {Case{2, 44.2, 1.5, 250, -54}, Case{2.5, 45, 1.5, 200, -54}, Case{3, 44.2, 1.5, 200, -54},
                          Case{2.5, 44.2, 2.5, 250, 50}, Case{3, 45, 2.5, 200, 50}, Case{3, 43.5, 1.5, 250, 50},
                          Case{2, 43.5, 2.5, 250, -54}, Case{3, 45, 2.5, 250, -54}}) {
        const double off = 1.3, mid = 0.7, turn = c.turn * M_PI / 180, at = c.radius + off;
        endfacefixtures::Defect arc = endfacefixtures::ScratchLine(at * std::cos(mid), at * std::sin(mid), c.radius * turn,
                                                                   c.width, mid * 180 / M_PI + 90, c.contrast);
        arc.bend = c.radius;
        endfacefixtures::Face face = endfacefixtures::SmFace("thin-arc", {arc});
        face.noise = c.noise;
        face.blur = 1.0;
        QTest::newRow(qPrintable(QString("%1 arc %2 um at %3 um, %4 degrees, %5 levels, noise %6")
                                     .arg(c.contrast < 0 ? "dark" : "light")
                                     .arg(c.width)
                                     .arg(c.radius)
                                     .arg(c.turn)
                                     .arg(std::fabs(c.contrast))
                                     .arg(c.noise)))
            << face;
    }
}

void TestDefectPackaging::rimLevelBesideAThinArc()
{
    QFETCH(endfacefixtures::Face, face);
    CheckRimBandSectors(face);
}

void TestDefectPackaging::rimLevelBesideAFaintArc_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("seed");
    // faint light arcs of 3.6 to 3.8 um (15 to 24 levels) at 42 to 44 um turning 270 degrees and
    // more, under noise of sigma 1.9 to 4: the reference ring's median lay 3 to 4 levels over the
    // glass, and the band with it
    QTest::newRow("faint light arc 598") << QByteArray("sm-b-ring-arc-spread") << 598;
    QTest::newRow("faint light arc 1397") << QByteArray("sm-b-ring-arc-spread") << 1397;
    // faint dark and light arcs of 3.64 um (16 and 15 levels) at 44 um, turning 312 and 260
    // degrees, under noise: the reference ring 3 levels off the glass inside and 4 off the band's
    // start (2 and 3 levels for the light one), the two sides a whole level apart, and the band
    // moved by 4 (3)
    QTest::newRow("faint dark arc 3187") << QByteArray("sm-b-ring-arc-spread") << 3187;
    QTest::newRow("faint light arc 425") << QByteArray("sm-b-ring-arc-spread") << 425;
    QTest::newRow("plain 1") << QByteArray("sm-clean-noise") << 1;
}

void TestDefectPackaging::rimLevelBesideAFaintArc()
{
    // The frame's rim band levelled as the scratches are looked for on it: its median over the
    // whole band (from 1 um inside it to 3 um inside the edge) within a level of the drawn
    // cladding, where an arc's outer side is read for its width.
    QFETCH(QByteArray, name);
    QFETCH(int, seed);
    const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
    const double R = face.claddingUM / 2 / face.umPerPixel;
    CLevelGlassEdge rim(ImageVpaPtr(FaceFrame(face)), face.cx, face.cy, R, face.umPerPixel);
    QVERIFY(rim.m_image);
    const double band = CLevelGlassEdge::kRimUM / face.umPerPixel;
    const double from = R - band + 1.0 / face.umPerPixel, to = R - 3.0 / face.umPerPixel;
    CImageVPA<unsigned char> out(rim.m_image, 0);
    std::vector<int> v;
    for (int y = int(face.cy - to) - 1; y <= int(face.cy + to) + 1; ++y)
        for (int x = int(face.cx - to) - 1; x <= int(face.cx + to) + 1; ++x) {
            const double d = std::hypot(x - face.cx, y - face.cy);
            if (d >= from && d < to)
                v.push_back(out.GetPixel(x, y));
        }
    QVERIFY(!v.empty());
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    const int median = v[v.size() / 2];
    QVERIFY2(std::fabs(median - face.cladding) <= 1.0,
             qPrintable(QString("the band's median %1 where the cladding is %2").arg(median).arg(face.cladding)));
}

void TestDefectPackaging::rimLevelUnderAClippedChip_data()
{
    QTest::addColumn<int>("seed");
    // light chips of 10 to 14 um on the rim under a halo that comes to the top grey along a ring
    // of its own: the chip's clipped patch joins the halo's, and that patch's border is mostly
    // the cladding
    QTest::newRow("halo of 70 levels, 7067") << 7067;
}

void TestDefectPackaging::rimLevelUnderAClippedChip()
{
    // The frame the scratches are searched on, its rim levelled: the chip's middle (its disc less
    // 1.5 um, inside the glass) keeps the chip's level in its median, within 12 levels; levelled
    // as the halo, the middle fell to the cladding and the chip read as a long light scratch
    // round it.
    QFETCH(int, seed);
    const endfacefixtures::Face face = endfacefixtures::Sweep("sm-b-edge-chip-wide-halo", uint32_t(seed)).face;
    QCOMPARE(face.defects.size(), size_t(1));
    const endfacefixtures::Defect &chip = face.defects.front();
    const double R = face.claddingUM / 2 / face.umPerPixel;
    CLevelGlassEdge rim(ImageVpaPtr(FaceFrame(face)), face.cx, face.cy, R, face.umPerPixel, 0.0, 0.0,
                        CLevelGlassEdge::kFrameClippedShare);
    QVERIFY(rim.m_image);
    CImageVPA<unsigned char> out(rim.m_image, 0);
    const double px = face.cx + chip.x / face.umPerPixel, py = face.cy - chip.y / face.umPerPixel;
    const double reach = (chip.length / 2 - 1.5) / face.umPerPixel;
    std::vector<int> v;
    for (int y = int(py - reach) - 1; y <= int(py + reach) + 1; ++y)
        for (int x = int(px - reach) - 1; x <= int(px + reach) + 1; ++x)
            if (std::hypot(x - px, y - py) < reach && std::hypot(x - face.cx, y - face.cy) < R - 1.0)
                v.push_back(out.GetPixel(x, y));
    QVERIFY(v.size() > 50);
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    const int median = v[v.size() / 2];
    QVERIFY2(median >= face.cladding + chip.contrast - 12.0,
             qPrintable(QString("the chip's middle at %1 where the chip is %2").arg(median).arg(face.cladding + chip.contrast)));
}

void TestDefectPackaging::detectionChain()
{
    // the detection steps in the engine's order on a drawn face: every particle becomes one
    // record of about its area, every scratch one record of about its angle (a scratch faint
    // enough not to count as a bright particle itself)
    endface::Face face;
    face.noise = 2.0;
    face.particles = {{face.gx + 40, face.gy - 30, 4, 60},
                      {face.gx - 60, face.gy + 20, 5, 70},
                      {face.gx - 70, face.gy - 50, 3, 250}};
    const double a = 40 * M_PI / 180;
    face.scratches = {{face.gx - 110 * std::cos(a), face.gy - 110 * std::sin(a) + 30, face.gx + 110 * std::cos(a),
                       face.gy + 110 * std::sin(a) + 30, 3, 11}};
    endface::ImagePtr image = face.Image8();
    const double p = 0.5, R = face.R, r = face.r;
    // the tuning values the installation ships, at the middle sensitivities
    SetConfigLocation(SHIPPED_TABLE "/");
    CParseSensitivity t("USB2", "PELK", "High", "Simplex", "MT9V022", 0.5, 0.5, 0.5, 0.5);
    SetConfigLocation(nullptr);
    QCOMPARE(t.CladdingDirtContrast, 12.0);
    QVERIFY(t.PreFilter);
    // particles on the pre-filtered image, scratches on the image itself
    CPreFilter pre(ImageVpaPtr(image), t.PreFilter);
    QVERIFY(pre.m_image);
    IImageVPA *P = pre.m_image;
    CMakeMasks masks(640, 480, face.gx, face.gy, R, r, face.hx, face.hy, face.hr + 1.5);
    const int32_t area = int32_t(M_PI * R * R / 5.0);
    // the particles are looked for with the core at the cladding's level
    CLevelCore levelled(P, face.gx, face.gy, r);
    QVERIFY(levelled.m_image);
    CFindDarkParticles dark(levelled.m_image, nullptr, area, nullptr);
    BitmapPtr D;
    QCOMPARE(dark.GetParticles(t.CladdingDirtContrast, masks[0], &D), int32_t(S_OK));
    CFindLightParticles light(levelled.m_image, nullptr, area, nullptr);
    BitmapPtr L;
    QCOMPARE(light.GetParticles(t.CladdingChipContrast, masks[0], face.gx, face.gy, R, &L), int32_t(S_OK));
    BitmapPtr F;
    QCOMPARE(dark.GetParticles(t.FerruleDirtContrast, masks[10], &F), int32_t(S_OK));
    CCombineParticles combination(p, face.gx, face.gy, R, r, D, L, face.hx, face.hy, face.hr + 1.5, F, nullptr);
    CMakeClutterMask clutter(combination.m_dirt, t.ClutterDilationSize, t.PitChipSubtraction ? L : nullptr);
    CFindScratches finder(image, face.gx, face.gy, R, 9.0, p, t.Smoothing, t.ThresholdingParameter,
                          t.Phase1EdgeTimeConstant, t.Phase1Threshold, t.OrganizationalAgreement,
                          std::max(t.DensityWindowLength, t.DensityWindowLengthUM / p), t.RequiredDensity,
                          t.AngularAgreement, t.TopScratchLevel, true, true, 10, clutter.m_clutterMask, nullptr);
    CPackageParticles particles(P, &combination, face.gx, face.gy, face.hx, face.hy, p);
    CPackageScratches scratches(&finder, face.gx, face.gy, face.hx, face.hy, 9.0, p);

    QCOMPARE(particles.m_particles.size(), 3);
    for (const endface::Particle &drawn : face.particles) {
        int matches = 0;
        for (int32_t i = 0; i < particles.m_particles.size(); ++i) {
            const Values v = valuesOf(particles.m_particles[unsigned(i)]);
            if (std::hypot(v.x - (drawn.x - face.gx) * p, v.y - (face.gy - drawn.y) * p) > 1.0)
                continue;
            ++matches;
            const double expected = M_PI * drawn.radius * drawn.radius * p * p;
            // the pre-filter widens a high-contrast spot by up to a ring of pixels
            QVERIFY2(std::fabs(v.area - expected) < 0.5 * expected + 2 * M_PI * drawn.radius * p * p,
                     qPrintable(QString::number(v.area)));
            QCOMPARE(v.kind, ParticleKindType(drawn.level > 200 ? ParticleChip : ParticleDirt));
            QVERIFY(v.contrast > 20);
        }
        QVERIFY2(matches == 1, qPrintable(QString("particle at %1,%2 found %3 times").arg(drawn.x).arg(drawn.y).arg(matches)));
    }
    QCOMPARE(scratches.size(), 1);
    double x1, y1, x2, y2;
    scratches[0u]->get_X1UM(&x1);
    scratches[0u]->get_Y1UM(&y1);
    scratches[0u]->get_X2UM(&x2);
    scratches[0u]->get_Y2UM(&y2);
    double angle = std::atan2(-(y2 - y1), x2 - x1) * 180 / M_PI; // back to image orientation
    while (angle < 0)
        angle += 180;
    QVERIFY2(std::fabs(angle - 40) < 2.0, qPrintable(QString::number(angle)));
}

void TestDefectPackaging::nearOtherParticles_data()
{
    // a window of w x h: "o" the particle's own pixels, "x" another particle's (a pixel may be
    // both: its own counts), "." neither; density: besides, other particles' pixels scattered
    // at that share; reach in thirds of a pixel
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("reach");
    const QString none;
    QTest::newRow("empty window") << 0 << 0 << none << 0.0 << 9.27;
    QTest::newRow("no neighbour") << 5 << 4 << QString("....." ".oo.." ".oo.." ".....") << 0.0 << 9.27;
    QTest::newRow("one pixel, centre") << 9 << 9 << QString(40, '.') + "x" + QString(40, '.') << 0.0 << 9.27;
    QTest::newRow("one pixel, corner") << 7 << 5 << "x" + QString(34, '.') << 0.0 << 9.27;
    QTest::newRow("one pixel, far corner") << 7 << 5 << QString(34, '.') + "x" << 0.0 << 12.0;
    QTest::newRow("below a step") << 6 << 6 << QString(14, '.') + "x" + QString(21, '.') << 0.0 << 2.5;
    QTest::newRow("exactly a diagonal step") << 6 << 6 << QString(14, '.') + "x" + QString(21, '.') << 0.0 << 4.0;
    QTest::newRow("own pixels over another's") << 6 << 3 << QString("xxoo.." "xxoo.." "....xx") << 0.0 << 6.0;
    QTest::newRow("all another's") << 4 << 4 << QString(16, 'x') << 0.0 << 9.27;
    QTest::newRow("a bar through own") << 12 << 7 << QString(".....o......" ".....oo....." "xxxxxxxxxxxx"
                                                           ".....oo....." "............" "............"
                                                           "............") << 0.0 << 9.27;
    QTest::newRow("sparse") << 36 << 36 << none << 0.02 << 9.27;
    QTest::newRow("dense") << 36 << 36 << none << 0.4 << 9.27;
    QTest::newRow("dense, wide reach") << 36 << 36 << none << 0.4 << 21.0;
    QTest::newRow("sparse, reach beyond the window") << 20 << 10 << none << 0.01 << 400.0;
    QTest::newRow("one row") << 30 << 1 << none << 0.1 << 9.27;
    QTest::newRow("reach NaN") << 10 << 10 << none << 0.1 << std::nan("");
}

void TestDefectPackaging::nearOtherParticles()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, drawn);
    QFETCH(double, density);
    QFETCH(double, reach);
    const size_t n = size_t(w * h);
    std::vector<uint8_t> mine(n, 0), other(n, 0);
    uint32_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        const QChar c = i < size_t(drawn.size()) ? drawn[int(i)] : QChar('.');
        if (c == 'o')
            mine[i] = 2;
        if (c == 'x' || (c == 'o' && i % 2 == 0))
            other[i] = 1;
        state = state * 1664525u + 1013904223u;
        if (density > 0 && (state >> 8) < uint32_t(density * double(1 << 24)))
            other[i] = 1;
        // (a scattered own pixel now and then, where neighbours lie thick)
        if (density > 0.2 && (state & 0xFF) < 8)
            mine[i] = 2;
    }
    std::vector<uint8_t> near;
    NearOtherParticles(mine, other, w, h, reach, &near);
    const std::vector<uint8_t> expected = nearByChamfer(mine, other, w, h, reach);
    QCOMPARE(near, expected);
    // any byte not zero is a neighbour's pixel (the high bit alone, every bit)
    for (size_t i = 0; i < n; ++i)
        if (other[i])
            other[i] = i % 3 ? 0xFF : 0x80;
    NearOtherParticles(mine, other, w, h, reach, &near);
    QCOMPARE(near, expected);
}


// A large dark chip cut by the rim under the blur: its blob (the pixels the detection's contrast
// takes) reaches out onto the blur's skirt, nearer the centre than its edge by the more the
// blurrier the face and the darker the chip; its nearest point is its edge's, within a third of
// a pixel, under either kernel. The glass (190 levels, radius 100 px at (150, 150)) holds a chip
// of 60 px radius whose centre lies on the rim, its edge 40 px (20 um) from the centre.
void TestDefectPackaging::largeChipEdgeUnderBlur_data()
{
    QTest::addColumn<double>("spread"); // the Gaussian's sigma, or the lens's disc radius / 2
    QTest::addColumn<bool>("disc");
    QTest::addColumn<double>("contrast");
    QTest::newRow("gaussian 0.8, 82 levels") << 0.8 << false << 82.0;
    QTest::newRow("gaussian 1.6, 82 levels") << 1.6 << false << 82.0;
    QTest::newRow("gaussian 2.5, 140 levels") << 2.5 << false << 140.0;
    QTest::newRow("gaussian 2.5, 40 levels") << 2.5 << false << 40.0;
    QTest::newRow("lens disc 1.2, 82 levels") << 1.2 << true << 82.0;
    QTest::newRow("lens disc 2.54, 82 levels") << 2.54 << true << 82.0;
    QTest::newRow("lens disc 3, 140 levels") << 3.0 << true << 140.0;
}

void TestDefectPackaging::largeChipEdgeUnderBlur()
{
    QFETCH(double, spread);
    QFETCH(bool, disc);
    QFETCH(double, contrast);
    const int n = 300;
    const double gx = 150, gy = 150, R = 100, cx = 250, cy = 150, chip = 60, p = 0.5, threshold = 12;
    // the share of the kernel over the chip at a signed distance s outside its edge (the edge
    // taken as straight: the chip's radius is many spreads)
    auto share = [&](double s) {
        if (!disc)
            return 0.5 * std::erfc(s / (spread * std::sqrt(2.0)));
        const double u = std::max(-1.0, std::min(1.0, s / (2.0 * spread)));
        return (std::acos(u) - u * std::sqrt(1.0 - u * u)) / M_PI;
    };
    endface::ImagePtr image = flat(n, n, 100);
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    BitmapProcessPtr dark = NewBitmap(n, n, true);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (std::hypot(x - gx, y - gy) > R)
                continue;
            const double v = 190.0 - contrast * share(std::hypot(x - cx, y - cy) - chip);
            px.PutPixel(x, y, static_cast<unsigned char>(std::lround(v)));
            if (v < 190.0 - threshold && std::hypot(x - gx, y - gy) < R - 3)
                dark->put_Bit(x, y, 1);
        }
    CCombineParticles c(p, gx, gy, R, 5, dark, nullptr, gx, gy, R + 10, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &c, gx, gy, gx, gy, p, spread, nullptr, R, 5, disc ? 2.0 * spread : 0.0);
    QCOMPARE(pack.m_particles.size(), 1);
    const Values v = valuesOf(pack.m_particles[0u]);
    const double edge = (cx - gx - chip) * p;
    QVERIFY2(std::fabs(v.minR - edge) < p / 3, QByteArray::number(v.minR) + " um where the edge lies at " + QByteArray::number(edge));
}

// A faint pit under a Gaussian found at a contrast that leaves its blob smaller than the pit
// (a pit of 3 um, 50 levels, under 2.6 px: its dip 24 levels, the detection's at 16 and more),
// its outline taken a pixel or two further towards the centre (noise at the threshold): its
// nearest point is that of the disc fitted, not those pixels' (a pit 0.57 um outside zone A was
// counted in it by such pixels, its outline 0.55 um nearer than its disc). The glass (190 levels,
// radius 100 px at (150, 150)); the pit 30 px from the centre, its edge at 13.5 um.
void TestDefectPackaging::smallBlobNearestFromDisc_data()
{
    QTest::addColumn<double>("angle"); // of the pit's centre about the glass's, degrees
    QTest::addColumn<int>("spike"); // the outline's pixels taken further towards the centre
    QTest::newRow("along x, two pixels nearer") << 0.0 << 2;
    QTest::newRow("at 37 degrees, a pixel nearer") << 37.0 << 1;
    QTest::newRow("at 200 degrees, a pixel nearer") << 200.0 << 1;
}

void TestDefectPackaging::smallBlobNearestFromDisc()
{
    QFETCH(double, angle);
    QFETCH(int, spike);
    const int n = 300;
    const double gx = 150, gy = 150, R = 100, a = 3.0, sigma = 2.6, contrast = 50, p = 0.5, threshold = 16;
    const double cx = gx + 30 * std::cos(angle * M_PI / 180), cy = gy + 30 * std::sin(angle * M_PI / 180);
    endface::ImagePtr image = flat(n, n, 100);
    CImageVPA<unsigned char> px(ImageVpaPtr(image), 0);
    BitmapProcessPtr dark = NewBitmap(n, n, true);
    // the disc blurred by the Gaussian, summed over the disc in sixteenths of a pixel
    auto dip = [&](double x, double y) {
        double sum = 0;
        for (double u = -a + 1 / 32.0; u < a; u += 1 / 16.0)
            for (double v = -a + 1 / 32.0; v < a; v += 1 / 16.0)
                if (u * u + v * v <= a * a) {
                    const double dx = x - cx - u, dy = y - cy - v;
                    sum += std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
                }
        return contrast * sum / (256.0 * 2 * M_PI * sigma * sigma);
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (std::hypot(x - gx, y - gy) > R)
                continue;
            const double d = std::hypot(x - cx, y - cy) < 15 ? dip(x, y) : 0.0;
            px.PutPixel(x, y, static_cast<unsigned char>(std::lround(190.0 - d)));
            if (d > threshold)
                dark->put_Bit(x, y, 1);
        }
    // the blob's pixel nearest the centre, and the one beyond it towards the centre
    int nx = 0, ny = 0;
    double nearest = 1e9;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int32_t set = 0;
            dark->get_Bit(x, y, &set);
            if (set && std::hypot(x - gx, y - gy) < nearest)
                nearest = std::hypot(x - gx, y - gy), nx = x, ny = y;
        }
    for (int k = 1; k <= spike; ++k)
        dark->put_Bit(nx - int(std::lround(k * std::cos(angle * M_PI / 180))), ny - int(std::lround(k * std::sin(angle * M_PI / 180))), 1);
    CCombineParticles c(p, gx, gy, R, 5, dark, nullptr, gx, gy, R + 10, nullptr, nullptr);
    CPackageParticles pack(ImageVpaPtr(image), &c, gx, gy, gx, gy, p, sigma, nullptr, R, 5, 0.0);
    QCOMPARE(pack.m_particles.size(), 1);
    const Values v = valuesOf(pack.m_particles[0u]);
    const double edge = (30 - a) * p;
    const QByteArray values = QByteArray::number(v.minR) + " um where the edge lies at " + QByteArray::number(edge) +
                              ", diameter " + QByteArray::number(v.diameter) + ", the blob's nearest pixel " +
                              QByteArray::number(nearest * p);
    QVERIFY2(std::fabs(v.diameter - 2 * a * p) < 0.3, values);
    QVERIFY2(std::fabs(v.minR - edge) < 0.3, values);
}

QTEST_APPLESS_MAIN(TestDefectPackaging)
#include "tst_defectpackaging.moc"
