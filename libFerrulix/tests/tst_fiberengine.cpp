// The fiber inspection engine's settings and its location strategy on drawn end faces.
#include "runtime/configlocation.h"
#include "tests/defectfacetestutil.h"
#include "profiles/rawresult.h"
#include "tests/endfacetestutil.h"
#include "defects/defectptrs.h"
#include "endface/fiberengine.h"
#include "runtime/propertybag.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <cfloat>
#include <cmath>

namespace {

typedef InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> EnginePtr;
typedef InterfacePtr<IImageVPA, &IID_IImageVPA> ImageVpaPtr;

void setText(IInspectFiber2 *engine, int32_t (IInspectFiber2::*put)(BSTR), const char *text)
{
    BSTR s = SysAllocString(text);
    (engine->*put)(s);
    SysFreeString(s);
}

// A bright ferrule with the dark hole, the cladding grey in it (brighter than the epoxy ring and
// the core), under noise of sigma 2.
endface::Face LitFace()
{
    endface::Face face;
    face.gx = face.hx = 318.4;
    face.gy = face.hy = 243.2;
    face.ferrule = 200;
    face.hole = 65;
    face.cladding = 90;
    face.core = 70;
    face.hr = 129;
    face.noise = 2.0;
    return face;
}

// The engine set for a single-mode simplex face drawn at p um a pixel, at "High".
void SetForSimplex(CInspectFiber2 *engine, const endface::Face &face, double p)
{
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    setText(engine, &IInspectFiber2::put_AcquisitionDevice, "USB2");
    setText(engine, &IInspectFiber2::put_Microscope, "PELK");
    setText(engine, &IInspectFiber2::put_Magnification, "High");
    setText(engine, &IInspectFiber2::put_Sensor, "MT9V022");
    engine->put_UMPerPixel(p);
    engine->put_CladdingDiameterUM(2 * face.R * p);
    engine->put_CoreDiameterUM(9.0);
}

} // namespace

class TestInspectFiber : public QObject
{
    Q_OBJECT

private slots:
    void createdThroughRegistry();
    void settings();
    void sensitivityChecks_data();
    void sensitivityChecks();
    void locateHoleAndGlass_data();
    void locateHoleAndGlass();
    void absurdSizesEndQuickly();
    void holeRadiusFloor();
    void locateGlassSizeCheck();
    void otherKindsAndMissingImage();
    void quickLocateHole();
    void execChecks();
    void focusQualityFallsWithBlur();
    void execInspectsDrawnFace_data();
    void execInspectsDrawnFace();
    void reduceHandsOutHalfImage();
    void faceBlurredBeyondTheLimitEndsAtItsEdge();
    void rimArcsLeaveTheParticlesTheyJoined_data();
    void rimArcsLeaveTheParticlesTheyJoined();
};

void TestInspectFiber::createdThroughRegistry()
{
    EnginePtr engine(CLSID_InspectFiber2);
    QVERIFY(engine);
    InterfacePtr<IMeasureFocusQuality, &IID_IMeasureFocusQuality> focus(engine);
    QVERIFY(focus);
    InterfacePtr<IDisplayProperty, &IID_IDisplayProperty> display(engine);
    QVERIFY(display);
}

void TestInspectFiber::settings()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    int32_t v = 0;
    engine->get_MaximumScratches(&v);
    QCOMPARE(v, 2147483647);
    engine->get_FindScratches(&v);
    QCOMPARE(v, 1);
    engine->put_FindScratches(5);
    engine->get_FindScratches(&v);
    QCOMPARE(v, 1);
    engine->get_FindDarkScratches(&v);
    QCOMPARE(v, 0);
    engine->get_CatastropheFindMore(&v);
    QCOMPARE(v, 1);
    QCOMPARE(engine->put_Display(nullptr), S_FALSE);
    IDisplay *display = reinterpret_cast<IDisplay *>(1);
    QCOMPARE(engine->get_Display(&display), S_FALSE);
    QVERIFY(display == nullptr);
    setText(engine, &IInspectFiber2::put_FiberKind, "Ball Lens");
    BSTR text = SysAllocString("old");
    QCOMPARE(engine->get_FiberKind(&text), S_OK);
    QCOMPARE(QString::fromStdString(*text), QString("Ball Lens"));
    SysFreeString(text);
    text = nullptr;
    QCOMPARE(engine->get_Sensor(&text), S_OK);
    QVERIFY(text == nullptr);
    IInspectionResult *result = nullptr;
    QCOMPARE(engine->get_InspectionResult(&result), S_FALSE);
    QVERIFY(result == nullptr);
}

void TestInspectFiber::sensitivityChecks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("1") << 1.0 << true;
    QTest::newRow("0.5") << 0.5 << true;
    QTest::newRow("just above 1") << 1.0000001 << false;
    QTest::newRow("negative") << -0.1 << false;
    QTest::newRow("NaN") << double(NAN) << false;
}

void TestInspectFiber::sensitivityChecks()
{
    QFETCH(double, value);
    QFETCH(bool, stored);
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    engine->put_ScratchSensitivity(0.25);
    engine->put_FerruleDirtSensitivity(0.25);
    StdoutCapture capture;
    const int32_t a = engine->put_ScratchSensitivity(value);
    const int32_t b = engine->put_FerruleDirtSensitivity(value);
    const std::string out = capture.text();
    double s = -1, f = -1;
    engine->get_ScratchSensitivity(&s);
    engine->get_FerruleDirtSensitivity(&f);
    if (stored) {
        QCOMPARE(a, S_OK);
        QCOMPARE(b, S_OK);
        QCOMPARE(s, value);
        QCOMPARE(out, std::string());
    } else {
        QCOMPARE(a, E_FAIL);
        QCOMPARE(b, E_FAIL);
        QCOMPARE(s, 0.25);
        QCOMPARE(f, 0.25);
        QCOMPARE(out, std::string("Error: IInspectFiber2::put_ScratchSensitivity: sensitivity is out of range.\n"
                                  "Error: IInspectFiber2::put_FerruleDirtSensitivity: sensitivity is out of range.\n"));
    }
}

void TestInspectFiber::locateHoleAndGlass_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("holeRadius");
    QTest::addColumn<double>("expectedHole");
    QTest::addColumn<double>("expectedGlass");
    QTest::newRow("Simplex") << "Simplex" << 64.5 << 64.5 << 62.5;
    QTest::newRow("E2000") << "E2000" << 64.5 << 64.5 << 62.5;
    // A ribbon's glass is its hole: the glass ringed by epoxy.
    QTest::newRow("Ribbon") << "Ribbon" << 69.0 << 62.5 << 62.5;
}

void TestInspectFiber::locateHoleAndGlass()
{
    QFETCH(QString, kind);
    QFETCH(double, holeRadius);
    QFETCH(double, expectedHole);
    QFETCH(double, expectedGlass);
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, kind.toLatin1().constData());
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    EndFace f;
    f.holeRadius = holeRadius;
    EndFaceImagePtr face = DrawEndFace(f);
    ImageVpaPtr image(face);
    double x = 0, y = 0, r = 0;
    QCOMPARE(engine->LocateHole(image, 1, &x, &y, &r), S_OK);
    QVERIFY2(std::fabs(x - f.cx) < 1.5 && std::fabs(y - f.cy) < 1.5 && std::fabs(r - expectedHole) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(x).arg(y).arg(r)));
    QCOMPARE(engine->LocateGlass(image, 1, &x, &y, &r), S_OK);
    QVERIFY2(std::fabs(x - f.cx) < 1.5 && std::fabs(y - f.cy) < 1.5 && std::fabs(r - expectedGlass) < 2.0,
             qPrintable(QString("%1 %2 %3").arg(x).arg(y).arg(r)));
}

void TestInspectFiber::absurdSizesEndQuickly()
{
    // A cladding far larger than any image: nothing fits, and the jumps of the edge voting land
    // far outside the image without the nearest-pixel search walking there ring by ring.
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Jewel");
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(1e12);
    EndFaceImagePtr face = DrawEndFace(EndFace());
    QElapsedTimer timer;
    timer.start();
    double x = 1, y = 1, r = 1;
    QCOMPARE(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    QCOMPARE(x + y + r, 0.0);
    setText(engine, &IInspectFiber2::put_FiberKind, "Ribbon");
    QCOMPARE(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    QCOMPARE(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    engine->put_UMPerPixel(NAN);
    engine->put_CladdingDiameterUM(125.0);
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    QVERIFY(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r) != E_FAIL);
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

void TestInspectFiber::holeRadiusFloor()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    EndFace f;
    f.holeRadius = 58.0;
    f.glassRadius = 56.5;
    EndFaceImagePtr face = DrawEndFace(f);
    double x = 0, y = 0, r = 0;
    QCOMPARE(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r), S_OK);
    QCOMPARE(r, 62.5);
}

void TestInspectFiber::locateGlassSizeCheck()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    setText(engine, &IInspectFiber2::put_Magnification, "High");
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    EndFaceImagePtr face = DrawEndFace(EndFace());
    double x = 0, y = 0, r = 0;
    // 480 x 0.235 / 2 = 56.4: a glass of 62.5 passes.
    setText(engine, &IInspectFiber2::put_Microscope, "Tarsel-B");
    QCOMPARE(engine->LocateGlass(ImageVpaPtr(face), 1, &x, &y, &r), S_OK);
    // 480 x 0.45 / 2 = 108: refused, the glass found stays in the outputs.
    setText(engine, &IInspectFiber2::put_Microscope, "Kestro");
    QCOMPARE(engine->LocateGlass(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    QVERIFY(r > 55.0);
    setText(engine, &IInspectFiber2::put_Magnification, "Low");
    QCOMPARE(engine->LocateGlass(ImageVpaPtr(face), 1, &x, &y, &r), S_OK);
}

void TestInspectFiber::otherKindsAndMissingImage()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Ball Lens");
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    EndFaceImagePtr face = DrawEndFace(EndFace());
    double x = 1, y = 1, r = 1;
    QCOMPARE(engine->LocateHole(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    QCOMPARE(x + y + r, 0.0);
    QCOMPARE(engine->LocateGlass(ImageVpaPtr(face), 1, &x, &y, &r), S_FALSE);
    StdoutCapture capture;
    QCOMPARE(engine->LocateHole(nullptr, 1, &x, &y, &r), E_FAIL);
    QCOMPARE(engine->LocateGlass(nullptr, 1, &x, &y, &r), E_FAIL);
    QCOMPARE(capture.text(), std::string("Error: IInspectFiber2:LocateHole: no image was passed in.\n"
                                         "Error: IInspectFiber2:LocateGlass: no image was passed in.\n"));
    // A floating-point image cannot be brought to 8 bits.
    EndFaceImagePtr floating(CLSID_FiberImage);
    floating->Create(64, 48, 1, 1056, 1);
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    QCOMPARE(engine->LocateHole(ImageVpaPtr(floating), 1, &x, &y, &r), E_FAIL);
}

void TestInspectFiber::quickLocateHole()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    double x = 1, y = 1;
    EndFace white;
    white.ferrule = white.hole = white.glass = white.core = 255;
    white.noise = 0;
    EndFaceImagePtr blank = DrawEndFace(white);
    // Without a radius nothing is searched.
    QCOMPARE(engine->QuickLocateHole(ImageVpaPtr(blank), &x, &y), S_FALSE);
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    QCOMPARE(engine->QuickLocateHole(ImageVpaPtr(blank), &x, &y), S_FALSE);
    QCOMPARE(x, 320.0);
    QCOMPARE(y, 240.0);
    EndFace f;
    f.cx = 300.2;
    f.cy = 250.6;
    EndFaceImagePtr face = DrawEndFace(f);
    QCOMPARE(engine->QuickLocateHole(ImageVpaPtr(face), &x, &y), S_OK);
    QVERIFY2(std::fabs(x - f.cx) < 3.0 && std::fabs(y - f.cy) < 3.0, qPrintable(QString("%1 %2").arg(x).arg(y)));
}

void TestInspectFiber::execChecks()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    EndFaceImagePtr face = DrawEndFace(EndFace());
    StdoutCapture capture;
    QCOMPARE(engine->Exec(nullptr, 2), E_FAIL);
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 2), E_FAIL);
    engine->put_UMPerPixel(1.0);
    engine->put_CoreDiameterUM(10.0);
    engine->put_CladdingDiameterUM(9.0);
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 2), E_FAIL);
    QCOMPARE(engine->put_CoreDiameterUM(-1.0), E_FAIL);
    QCOMPARE(engine->put_CladdingDiameterUM(NAN), E_FAIL);
    QCOMPARE(capture.text(),
             std::string("Error: IInspectFiber2:Exec: no image was passed in.\n"
                         "Error: IInspectFiber2::Exec: calibration factor is not initialized.\n"
                         "Error: IInspectFiber2::Exec: core diameter cannot exceed cladding diameter\n"
                         "Error: IInspectFiber::put_CoreDiameterUM: fiber core diameter cannot be negative.\n"
                         "Error: IInspectFiber2::put_CladdingDiameterUM: cladding diameter cannot be negative.\n"));
    // A kind outside the pipeline's list is not located: no result.
    engine->put_CoreDiameterUM(9.0);
    setText(engine, &IInspectFiber2::put_FiberKind, "BallLens");
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 2), S_FALSE);
    // A kind of the pipeline's list is located, its detection steps run and a result follows.
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    engine->put_CoreDiameterUM(9.0);
    engine->put_CladdingDiameterUM(125.0);
    // Without a tuning table the clutter dilation size is the table's default 0: no dilation,
    // and the inspection runs (the scratch search, without its smoothing value, finds none).
    SetConfigLocation("/nonexistent/config/");
    {
        StdoutCapture report;
        QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), S_OK);
        QVERIFY(report.text().find("DilateRectangle") == std::string::npos);
    }
    SetConfigLocation(DEFECT_FIXTURES "/");
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), S_OK);
    IInspectionResult *result = nullptr;
    QCOMPARE(engine->get_InspectionResult(&result), S_OK);
    QVERIFY(result);
    result->Release();
    setText(engine, &IInspectFiber2::put_FiberKind, "E2000");
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), S_OK);
    // A failed call leaves no result.
    StdoutCapture quiet;
    QCOMPARE(engine->Exec(nullptr, 1), E_FAIL);
    QCOMPARE(engine->get_InspectionResult(&result), S_FALSE);
    QVERIFY(result == nullptr);
    SetConfigLocation(nullptr);
}

void TestInspectFiber::focusQualityFallsWithBlur()
{
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    setText(engine, &IInspectFiber2::put_Microscope, "PELK");
    setText(engine, &IInspectFiber2::put_Magnification, "High");
    engine->put_UMPerPixel(1.0);
    engine->put_CladdingDiameterUM(125.0);
    EndFace f;
    f.noise = 1.0;
    EndFaceImagePtr sharp = DrawEndFace(f);
    // Blur: five passes of the 3 x 3 Gaussian.
    ImageVpaPtr blurred(sharp);
    for (int i = 0; i < 5; ++i) {
        EndFaceImagePtr next(CLSID_FiberImage);
        next->Create(f.width, f.height, 1, 8, 1);
        InterfacePtr<IImageProcess, &IID_IImageProcess>(next)->Gaussian3x3(blurred, 0);
        blurred = ImageVpaPtr(next);
    }
    double q1 = -1, q2 = -1;
    QVERIFY(SUCCEEDED(engine->GetFocusQuality(ImageVpaPtr(sharp), &q1)));
    InterfacePtr<IMeasureFocusQuality, &IID_IMeasureFocusQuality> measure(holder);
    QVERIFY(SUCCEEDED(measure->GetFocusQuality(blurred, &q2)));
    QVERIFY2(q1 > q2 && q1 > 0.0, qPrintable(QString("%1 %2").arg(q1).arg(q2)));
    // The radius follows a change of magnification: at "Low" the same image is rated anew.
    setText(engine, &IInspectFiber2::put_Magnification, "Low");
    double q3 = -1;
    QVERIFY(SUCCEEDED(engine->GetFocusQuality(ImageVpaPtr(sharp), &q3)));
    QVERIFY(q3 >= 0.0 && q3 <= 1.0);
}

void TestInspectFiber::execInspectsDrawnFace_data()
{
    QTest::addColumn<bool>("dirty");
    QTest::newRow("particles and a scratch") << true;
    QTest::newRow("clean") << false;
}

void TestInspectFiber::execInspectsDrawnFace()
{
    QFETCH(bool, dirty);
    // A lit face with dark dirt, a bright chip and a bright scratch inside the cladding.
    endface::Face face = LitFace();
    const double a = 40 * M_PI / 180;
    if (dirty) {
        face.particles = {{face.gx + 40, face.gy - 30, 4, 45},
                          {face.gx - 60, face.gy + 20, 5, 50},
                          {face.gx - 70, face.gy - 50, 3, 250}};
        face.scratches = {{face.gx - 80 * std::cos(a), face.gy - 80 * std::sin(a) + 30,
                           face.gx + 80 * std::cos(a), face.gy + 80 * std::sin(a) + 30, 3, 20}};
    }
    endface::ImagePtr image = face.Image8();
    const double p = 0.5;
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    SetForSimplex(engine, face, p);
    for (auto put : {&IInspectFiber2::put_ScratchSensitivity, &IInspectFiber2::put_CladdingDirtSensitivity,
                     &IInspectFiber2::put_CladdingChipSensitivity, &IInspectFiber2::put_FerruleDirtSensitivity})
        (engine->*put)(0.5);
    SetConfigLocation(SHIPPED_TABLE "/");
    const int32_t status = engine->Exec(ImageVpaPtr(image), 1);
    SetConfigLocation(nullptr);
    QCOMPARE(status, S_OK);
    IInspectionResult *raw = nullptr;
    QCOMPARE(engine->get_InspectionResult(&raw), S_OK);
    InterfacePtr<IInspectionResult, &IID_IInspectionResult> result(raw);
    raw->Release();

    double gx = 0, gy = 0, holeX = 0, holeY = 0, holeD = 0, elapsed = 0;
    result->get_XGlassPix(&gx);
    result->get_YGlassPix(&gy);
    result->get_XHoleUM(&holeX);
    result->get_YHoleUM(&holeY);
    result->get_HoleDiameterUM(&holeD);
    result->get_ElapsedTimeSec(&elapsed);
    QVERIFY2(std::fabs(gx - face.gx) < 2.0 && std::fabs(gy - face.gy) < 2.0,
             qPrintable(QString("%1 %2").arg(gx).arg(gy)));
    QVERIFY2(std::fabs(holeX) < 2.0 * p && std::fabs(holeY) < 2.0 * p, qPrintable(QString("%1 %2").arg(holeX).arg(holeY)));
    QVERIFY2(std::fabs(holeD - 2 * face.hr * p) < 2.0, qPrintable(QString::number(holeD)));
    QVERIFY(elapsed > 0.0);
    BSTR stamp = nullptr;
    result->get_TimeStamp(&stamp);
    QVERIFY(stamp && !stamp->empty());
    SysFreeString(stamp);
    ScratchSensitivityType step = -1;
    result->get_ScratchSensitivity(&step);
    QCOMPARE(step, 4);

    int32_t particles = -1, scratches = -1;
    result->get_ParticleCount(&particles);
    result->get_ScratchCount(&scratches);
    if (!dirty) {
        QCOMPARE(particles, 0);
        QCOMPARE(scratches, 0);
        return;
    }
    QCOMPARE(particles, 3);
    for (const endface::Particle &drawn : face.particles) {
        int matches = 0;
        for (int32_t i = 0; i < particles; ++i) {
            IParticle *particle = nullptr;
            result->get_Particle(i, &particle);
            double x = 0, y = 0, area = 0;
            particle->get_XCentroidUM(&x);
            particle->get_YCentroidUM(&y);
            particle->get_AreaUM2(&area);
            particle->Release();
            if (std::hypot(x - (drawn.x - gx) * p, y - (gy - drawn.y) * p) > 1.5)
                continue;
            ++matches;
            const double expected = M_PI * drawn.radius * drawn.radius * p * p;
            QVERIFY2(std::fabs(area - expected) < 0.5 * expected + 2 * M_PI * drawn.radius * p * p,
                     qPrintable(QString::number(area)));
        }
        QVERIFY2(matches == 1, qPrintable(QString("particle at %1,%2 found %3 times").arg(drawn.x).arg(drawn.y).arg(matches)));
    }
    QCOMPARE(scratches, 1);

    // The same image and settings give the same result.
    SetConfigLocation(SHIPPED_TABLE "/");
    const int32_t again = engine->Exec(ImageVpaPtr(image), 1);
    SetConfigLocation(nullptr);
    QCOMPARE(again, int32_t(S_OK));
    IInspectionResult *second = nullptr;
    engine->get_InspectionResult(&second);
    double gx2 = 0;
    int32_t particles2 = 0;
    second->get_XGlassPix(&gx2);
    second->get_ParticleCount(&particles2);
    QCOMPARE(gx2, gx);
    QCOMPARE(particles2, particles);
    int32_t scratches2 = 0;
    second->get_ScratchCount(&scratches2);
    QCOMPARE(scratches2, scratches);
    second->Release();
}

// A caller that judges no face blurred beyond a spread (PassFailAPI_Exec) has a face whose edge
// reads wider end right after its edge, with that spread and without a result; at the spread
// itself and without a limit the face is inspected as before, its result's spread the same.
void TestInspectFiber::faceBlurredBeyondTheLimitEndsAtItsEdge()
{
    endface::Face face = LitFace();
    face.blur = 2.5;
    endface::ImagePtr image = face.Image8();
    const double p = 0.5;
    CInspectFiber2 *engine = CInspectFiber2::New();
    EnginePtr holder(static_cast<IInspectFiber2 *>(engine));
    SetForSimplex(engine, face, p);
    SetConfigLocation(SHIPPED_TABLE "/");
    struct Reset {
        ~Reset() { SetConfigLocation(nullptr); }
    } reset;
    // the result's spread, or -1 for no result
    auto inspect = [&](double limit, int32_t expected) {
        engine->put_LargestJudgedBlur(limit);
        if (engine->Exec(ImageVpaPtr(image), 1) != expected)
            return -2.0;
        IInspectionResult *raw = nullptr;
        if (engine->get_InspectionResult(&raw) != S_OK || !raw)
            return -1.0;
        InterfacePtr<IPropertyBag, &IID_IPropertyBag> bag(raw);
        raw->Release();
        double spread = 0.0;
        return bag && CBag<double>::Read(bag, "BlurSpreadPix", spread) == 0 ? spread : -3.0;
    };
    const double spread = inspect(0.0, S_OK);
    QVERIFY2(spread > 2.0 && spread < 3.5, qPrintable(QString::number(spread)));
    double refused = 0.0;
    QCOMPARE(engine->get_RefusedGlassBlur(&refused), S_OK);
    QCOMPARE(refused, 0.0);
    QCOMPARE(inspect(spread, S_OK), spread);
    QCOMPARE(inspect(std::nextafter(spread, 0.0), CInspectFiber2::kBeyondBlurLimit), -1.0);
    QCOMPARE(engine->get_RefusedGlassBlur(&refused), S_OK);
    QCOMPARE(refused, spread);
    QCOMPARE(inspect(1.0, CInspectFiber2::kBeyondBlurLimit), -1.0);
    QCOMPARE(inspect(0.0, S_OK), spread);
}

void TestInspectFiber::reduceHandsOutHalfImage()
{
    EndFace f;
    f.width = 7;
    f.height = 5;
    EndFaceImagePtr image = DrawEndFace(f);
    IImageVPA *half = reinterpret_cast<IImageVPA *>(1);
    QCOMPARE(Reduce(ImageVpaPtr(image), &half), S_OK);
    QVERIFY(half);
    int32_t bands = 0, w = 0, h = 0;
    half->Dimensions(&bands, &w, &h);
    QCOMPARE(w, 4);
    QCOMPARE(h, 3);
    half->Release();
    QCOMPARE(Reduce(nullptr, &half), E_FAIL);
    QVERIFY(half == nullptr);
}

// The particle bits on the glass's rim: a pit 1 to 2 px inside the edge, or a chip that bites
// it, joined to an arc along the band (1 to 2 px inside the edge, as a rim levelled short along
// a wide epoxy ring leaves it, with dips to 3.5 px inside) keeps its own pixels and sheds the
// arc; an arc alone is kept where it dips beyond the band and cleared where it does not.
void TestInspectFiber::rimArcsLeaveTheParticlesTheyJoined_data()
{
    QTest::addColumn<QByteArray>("particle"); // "pit", "chip" or "" (none)
    QTest::addColumn<bool>("dips");           // the arc dips beyond the band every 8 px
    // the set pixels' reach along the rim from the particle's axis, px: at most this beside a
    // particle (its own radius and the band's reach), exactly this for an arc alone (-1: none)
    QTest::addColumn<int>("keptAlong");
    QTest::newRow("pit on an arc with dips") << QByteArray("pit") << true << 9;
    QTest::newRow("pit on an arc on the band") << QByteArray("pit") << false << 9;
    QTest::newRow("chip on an arc with dips") << QByteArray("chip") << true << 12;
    QTest::newRow("arc with dips alone") << QByteArray() << true << 32;
    QTest::newRow("arc on the band alone") << QByteArray() << false << -1;
}

void TestInspectFiber::rimArcsLeaveTheParticlesTheyJoined()
{
    QFETCH(QByteArray, particle);
    QFETCH(bool, dips);
    QFETCH(int, keptAlong);
    const int32_t W = 300, H = 300;
    const double gx = 150, gy = 150, R = 120;
    defects::BitmapProcessPtr bits = defects::NewBitmap(W, H, true);
    std::vector<std::pair<int32_t, int32_t>> own;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const double d = std::hypot(x - gx, y - gy), along = y - gy;
            // (the rim's left side: the edge at x = 30, the arc 32 px up and down it)
            if (x > gx)
                continue;
            bool set = std::fabs(along) <= 32 && d >= R - 2.0 && d <= R - 0.5;
            if (dips && std::fabs(along) <= 32 && int32_t(std::fabs(along)) % 8 == 4 && d >= R - 3.5 && d <= R - 0.5)
                set = true;
            // a pit of 5.5 px radius 5.5 px inside the edge, or a chip of 8 px radius on the edge
            const bool mine = (particle == "pit" && std::hypot(x - (gx - R + 5.5), along) <= 5.5) ||
                              (particle == "chip" && std::hypot(x - (gx - R), along) <= 8.0 && d <= R);
            if (mine)
                own.push_back({x, y});
            if (set || mine)
                bits->put_Bit(x, y, 1);
        }
    DropRimArcs(bits, gx, gy, R);
    for (const auto &p : own) {
        int32_t set = 0;
        bits->get_Bit(p.first, p.second, &set);
        QVERIFY2(set, qPrintable(QString("own pixel %1, %2 cleared").arg(p.first).arg(p.second)));
    }
    int32_t reach = -1;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            int32_t set = 0;
            bits->get_Bit(x, y, &set);
            if (set)
                reach = std::max(reach, int32_t(std::lround(std::fabs(y - gy))));
        }
    if (particle.isEmpty())
        QCOMPARE(reach, keptAlong);
    else
        QVERIFY2(reach >= 5 && reach <= keptAlong, qPrintable(QString::number(reach)));
}

QTEST_APPLESS_MAIN(TestInspectFiber)
#include "tst_fiberengine.moc"
