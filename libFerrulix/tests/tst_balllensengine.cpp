// The ball-lens engine's settings, its fiber-engine face and the location of the lens disc.
#include "tests/endfacetestutil.h"
#include "endface/balllens.h"
#include "endface/balllensresult.h"
#include "runtime/configlocation.h"
#include "endface/balllensengine.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cmath>

namespace {

typedef InterfacePtr<IInspectBallLens, &IID_IInspectBallLens> LensPtr;
typedef InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> FiberPtr;
typedef InterfacePtr<IImageVPA, &IID_IImageVPA> ImageVpaPtr;

void setText(IInspectBallLens *engine, int32_t (IInspectBallLens::*put)(BSTR), const char *text)
{
    BSTR s = SysAllocString(text);
    (engine->*put)(s);
    SysFreeString(s);
}

// A bright lens disc of radius 134 on a dark background.
EndFaceImagePtr lensImage()
{
    EndFace f;
    f.ferrule = f.hole = 30;
    f.glass = f.core = 200;
    f.glassRadius = f.holeRadius = 134.0;
    return DrawEndFace(f);
}

struct Speck
{
    double dx, dy, r;
    int drawn; // pixels painted
};

// The lens of lensImage() with dark dirt specks (grey 60) painted on, each a disc of whole
// pixels around the lens centre offset; counts the painted pixels of each speck.
EndFaceImagePtr dirtyLens(std::vector<Speck> &specks)
{
    EndFace f;
    EndFaceImagePtr image = lensImage();
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    unsigned char *pixels = static_cast<unsigned char *>(data);
    for (Speck &s : specks) {
        s.drawn = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (std::hypot(x - (f.cx + s.dx), y - (f.cy + s.dy)) <= s.r) {
                    pixels[e[x].x + e[y].y] = 60;
                    ++s.drawn;
                }
    }
    return image;
}

struct Found
{
    double x, y, area, minRadius;
};

std::vector<Found> particlesOf(IInspectBallLens *lens, double *cx, double *cy)
{
    std::vector<Found> found;
    InterfacePtr<IBallLensInspectionResult, &IID_IBallLensInspectionResult> result;
    if (lens->get_BallLensInspectionResult(&result) != S_OK || !result)
        return found;
    result->get_XCenterPix(cx);
    result->get_YCenterPix(cy);
    double s = 0;
    result->get_UMPerPixel(&s);
    int32_t n = 0;
    result->get_BallLensParticleCount(&n);
    for (int32_t i = 0; i < n; ++i) {
        InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> p;
        result->get_BallLensParticle(i, &p);
        double xu = 0, yu = 0, a = 0, m = 0;
        p->get_XCentroidUM(&xu);
        p->get_YCentroidUM(&yu);
        p->get_AreaUM2(&a);
        p->get_MinRadiusUM(&m);
        found.push_back({*cx + xu / s, *cy - yu / s, a / (s * s), m});
    }
    return found;
}

} // namespace

class TestInspectBallLens : public QObject
{
    Q_OBJECT

private slots:
    void createdThroughRegistry();
    void dirtSensitivity_data();
    void dirtSensitivity();
    void fiberFaceIsInert();
    void locate();
    void execChecks();
    void execOnDrawnLens();
    void packageBorders();
};

void TestInspectBallLens::createdThroughRegistry()
{
    LensPtr lens(CLSID_InspectBallLens);
    QVERIFY(lens);
    FiberPtr fiber(lens);
    QVERIFY(fiber);
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> info(lens);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IInspectBallLens), S_OK);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IInspectFiber2), S_FALSE);
    IBallLensInspectionResult *result = nullptr;
    QCOMPARE(lens->get_BallLensInspectionResult(&result), S_FALSE);
    QVERIFY(result == nullptr);
}

void TestInspectBallLens::dirtSensitivity_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("1") << 1.0 << true;
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("1.0000001") << 1.0000001 << false;
    QTest::newRow("-0.1") << -0.1 << false;
    QTest::newRow("NaN") << double(NAN) << false;
}

void TestInspectBallLens::dirtSensitivity()
{
    QFETCH(double, value);
    QFETCH(bool, stored);
    LensPtr lens(CLSID_InspectBallLens);
    lens->put_DirtSensitivity(0.5);
    StdoutCapture capture;
    const int32_t status = lens->put_DirtSensitivity(value);
    const std::string out = capture.text();
    double v = -1;
    lens->get_DirtSensitivity(&v);
    QCOMPARE(status, stored ? S_OK : E_FAIL);
    QCOMPARE(v, stored ? value : 0.5);
    QCOMPARE(out, stored ? std::string()
                         : std::string("Error: IInspectBallLens::put_DirtSensitivity: sensitivity is out of range.\n"));
}

void TestInspectBallLens::fiberFaceIsInert()
{
    LensPtr lens(CLSID_InspectBallLens);
    FiberPtr fiber(lens);
    lens->put_DiameterUM(375.0);
    double v = -1;
    QCOMPARE(fiber->get_CladdingDiameterUM(&v), S_OK);
    QCOMPARE(v, 375.0);
    {
        StdoutCapture capture;
        QCOMPARE(fiber->put_CladdingDirtSensitivity(2.0), S_FALSE);
        QCOMPARE(capture.text(),
                 std::string("Error: IInspectBallLens::put_DirtSensitivity: sensitivity is out of range.\n"));
    }
    QCOMPARE(fiber->put_CladdingDirtSensitivity(0.25), S_FALSE);
    QCOMPARE(fiber->get_CladdingDirtSensitivity(&v), S_FALSE);
    QCOMPARE(v, 0.25);
    QCOMPARE(fiber->put_ScratchSensitivity(0.5), S_FALSE);
    QCOMPARE(fiber->get_ScratchSensitivity(&v), S_FALSE);
    QCOMPARE(v, 0.0);
    int32_t n = -1;
    QCOMPARE(fiber->get_MaximumScratches(&n), S_FALSE);
    QCOMPARE(n, 0);
    double x = 7, y = 7, r = 7, q = 7;
    QCOMPARE(fiber->LocateGlass(nullptr, 1, &x, &y, &r), S_FALSE);
    QCOMPARE(x + y + r, 21.0);
    QCOMPARE(fiber->GetFocusQuality(nullptr, &q), E_NOTIMPL);
    QCOMPARE(q, 0.0);
    IInspectionResult *result = nullptr;
    QCOMPARE(fiber->get_InspectionResult(&result), S_FALSE);
    IDisplay *display = nullptr;
    InterfacePtr<IDisplayProperty, &IID_IDisplayProperty> displayProperty(lens);
    QCOMPARE(displayProperty->get_Display(&display), S_FALSE);
    QVERIFY(display == nullptr);
}

void TestInspectBallLens::locate()
{
    LensPtr lens(CLSID_InspectBallLens);
    FiberPtr fiber(lens);
    EndFaceImagePtr image = lensImage();
    double x = 0, y = 0, r = 0;
    // A flat lens is not looked at: the image centre and the nominal radius.
    setText(lens, &IInspectBallLens::put_Magnification, "Low");
    BSTR kind = SysAllocString("Flat Lens");
    fiber->put_FiberKind(kind);
    SysFreeString(kind);
    lens->put_UMPerPixel(1.0);
    lens->put_DiameterUM(750.0);
    QCOMPARE(lens->Locate(ImageVpaPtr(image), 1, &x, &y, &r), S_OK);
    QCOMPARE(x, 320.0);
    QCOMPARE(y, 240.0);
    QCOMPARE(r, 375.0);
    // A ball lens is found by its bright disc, from the nominal size of the microscope.
    kind = SysAllocString("Ball Lens");
    fiber->put_FiberKind(kind);
    SysFreeString(kind);
    lens->put_UMPerPixel(0.0);
    lens->put_DiameterUM(375.0);
    setText(lens, &IInspectBallLens::put_Microscope, "PELK");
    QCOMPARE(fiber->LocateHole(ImageVpaPtr(image), 1, &x, &y, &r), S_OK);
    QVERIFY2(std::fabs(x - 320.4) < 1.5 && std::fabs(y - 238.7) < 1.5 && std::fabs(r - 134.0) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(x).arg(y).arg(r)));
    // Too dark to hold a lens.
    EndFace dark;
    dark.ferrule = dark.hole = 10;
    dark.glass = dark.core = 24;
    dark.noise = 0;
    QCOMPARE(lens->Locate(ImageVpaPtr(DrawEndFace(dark)), 1, &x, &y, &r), S_FALSE);
    QCOMPARE(x + y + r, 0.0);
}

void TestInspectBallLens::execChecks()
{
    LensPtr lens(CLSID_InspectBallLens);
    StdoutCapture capture;
    QCOMPARE(lens->Exec(nullptr, 1), E_FAIL);
    QCOMPARE(lens->Exec(ImageVpaPtr(lensImage()), 1), E_FAIL);
    QCOMPARE(capture.text(), std::string("Error: IInspectBallLens:Exec: no image was passed in.\n"
                                         "Error: IInspectBallLens::Exec: calibration factor is not initialized.\n"));
    IBallLensInspectionResult *result = nullptr;
    QCOMPARE(lens->get_BallLensInspectionResult(&result), S_FALSE);
    // A lens that is not located: no result.
    lens->put_UMPerPixel(1.0);
    EndFace dark;
    dark.ferrule = dark.hole = 10;
    dark.glass = dark.core = 24;
    dark.noise = 0;
    QCOMPARE(lens->Exec(ImageVpaPtr(DrawEndFace(dark)), 1), S_FALSE);
}

void TestInspectBallLens::execOnDrawnLens()
{
    SetConfigLocation(SHIPPED_TABLE "/");
    LensPtr lens(CLSID_InspectBallLens);
    lens->put_UMPerPixel(0.5);
    lens->put_DiameterUM(134.0);
    lens->put_DirtSensitivity(0.5);
    setText(lens, &IInspectBallLens::put_AcquisitionDevice, "USB3");
    setText(lens, &IInspectBallLens::put_Microscope, "PELK");

    // A clean lens: located, no particle.
    QCOMPARE(lens->Exec(ImageVpaPtr(lensImage()), 1), S_OK);
    double cx = 0, cy = 0;
    QCOMPARE(particlesOf(lens, &cx, &cy).size(), size_t(0));
    QVERIFY(std::fabs(cx - 320.4) < 1.5 && std::fabs(cy - 238.7) < 1.5);

    std::vector<Speck> specks = {{-60, -20, 5, 0}, {40, 50, 8, 0}, {0, 0, 3, 0}, {-30, 95, 2, 0}};
    EndFaceImagePtr image = dirtyLens(specks);
    QCOMPARE(lens->Exec(ImageVpaPtr(image), 1), S_OK);
    const std::vector<Found> found = particlesOf(lens, &cx, &cy);
    QCOMPARE(found.size(), specks.size());
    for (const Speck &s : specks) {
        int matches = 0;
        for (const Found &p : found) {
            if (std::hypot(p.x - (320.4 + s.dx), p.y - (238.7 + s.dy)) > 1.5)
                continue;
            ++matches;
            // The pre-filter blurs the edge: at most about one ring of pixels more than drawn.
            QVERIFY2(p.area >= 0.8 * s.drawn && p.area <= s.drawn + 6.2832 * (s.r + 1) + 4,
                     qPrintable(QString("area %1 drawn %2").arg(p.area).arg(s.drawn)));
            if (s.dx == 0 && s.dy == 0)
                QCOMPARE(p.minRadius, 0.0);
        }
        QCOMPARE(matches, 1);
    }

    // The result's settings are the engine's, whatever the tuning looked up.
    InterfacePtr<IBallLensInspectionResult, &IID_IBallLensInspectionResult> result;
    QCOMPARE(lens->get_BallLensInspectionResult(&result), S_OK);
    double d = 0;
    result->get_DiameterUM(&d);
    QCOMPARE(d, 134.0);
    BSTR device = nullptr;
    result->get_AcquisitionDevice(&device);
    QCOMPARE(*device, std::string("USB3"));
    SysFreeString(device);
    double elapsed = -1;
    result->get_ElapsedTimeSec(&elapsed);
    QVERIFY(elapsed >= 0);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(result);
    QCOMPARE(persist->IsDirty(), S_FALSE);
    FiberPtr fiber(lens);
    InterfacePtr<IInspectionResult, &IID_IInspectionResult> face;
    QCOMPARE(fiber->get_InspectionResult(&face), S_OK);
    QVERIFY(static_cast<IUnknown *>(InterfacePtr<IUnknown, &IID_IUnknown>(face)) ==
            static_cast<IUnknown *>(InterfacePtr<IUnknown, &IID_IUnknown>(result)));
    // Every label names a particle.
    ImageVpaPtr labels;
    QCOMPARE(result->get_LabelImage(&labels), S_OK);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    labels->VPA(0, &data, &e);
    int32_t bands = 0, w = 0, h = 0;
    labels->Dimensions(&bands, &w, &h);
    QCOMPARE(w, 640);
    uint16_t highest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            highest = std::max(highest, static_cast<const uint16_t *>(data)[e[x].x + e[y].y]);
    QCOMPARE(int(highest), int(found.size()));

    // The same image again: the same particles.
    QCOMPARE(lens->Exec(ImageVpaPtr(image), 1), S_OK);
    double cx2 = 0, cy2 = 0;
    const std::vector<Found> again = particlesOf(lens, &cx2, &cy2);
    QCOMPARE(again.size(), found.size());
    QCOMPARE(cx2, cx);
    QCOMPARE(cy2, cy);
    for (size_t i = 0; i < found.size(); ++i) {
        QCOMPARE(again[i].x, found[i].x);
        QCOMPARE(again[i].area, found[i].area);
    }
    SetConfigLocation("");
}

void TestInspectBallLens::packageBorders()
{
    // 21 x 11 dirt: a 2 x 2 blob in the top-left corner (dropped), one on the top border only,
    // one covering the lens centre (15, 5), one in the bottom-right corner (dropped).
    inspect::BitmapProcessPtr dirt = inspect::NewBitmap(21, 11);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            dirt->put_Bit(x, y, 1);
            dirt->put_Bit(8 + x, y, 1);
            dirt->put_Bit(19 + x, 9 + y, 1);
        }
    for (int y = 4; y <= 6; ++y)
        for (int x = 14; x <= 16; ++x)
            dirt->put_Bit(x, y, 1);
    CPackageDirtParticles package(inspect::BitmapPtr(dirt), 15.0, 5.0, 2.0);
    QCOMPARE(package.size(), size_t(2));
    QVERIFY(package.m_labelImage);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    package.m_labelImage->VPA(0, &data, &e);
    const uint16_t *labels = static_cast<const uint16_t *>(data);
    QCOMPARE(int(labels[e[0].x + e[0].y]), 0);
    QCOMPARE(int(labels[e[20].x + e[10].y]), 0);
    QCOMPARE(int(labels[e[9].x + e[1].y]), 1);
    QCOMPARE(int(labels[e[15].x + e[5].y]), 2);
    double v = -1;
    package[1]->get_MinRadiusUM(&v);
    QCOMPARE(v, 0.0);
    package[1]->get_AreaUM2(&v);
    QCOMPARE(v, 36.0);
    package[0]->get_XCentroidUM(&v);
    QCOMPARE(v, (8.5 - 15.0) * 2.0);
    package[0]->get_YCentroidUM(&v);
    QCOMPARE(v, (5.0 - 0.5) * 2.0);
    uint16_t label = 0;
    package[1]->get_Label(&label);
    QCOMPARE(int(label), 2);
}

QTEST_APPLESS_MAIN(TestInspectBallLens)
#include "tst_balllensengine.moc"
