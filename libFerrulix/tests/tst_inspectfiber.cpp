// The fiber inspection engine's settings and its location strategy on drawn end faces.
#include "configlocation.h"
#include "endfacetestutil.h"
#include "inspectfiber.h"
#include "stdoutcapture.h"

#include <QtTest>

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
    void holeRadiusFloor();
    void locateGlassSizeCheck();
    void otherKindsAndMissingImage();
    void quickLocateHole();
    void execChecks();
    void focusQualityFallsWithBlur();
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
    // Equal diameters are allowed: the face is located and the detection steps run (the
    // packaging into a result is not built yet, so no result follows).
    setText(engine, &IInspectFiber2::put_FiberKind, "Simplex");
    engine->put_CoreDiameterUM(9.0);
    engine->put_CladdingDiameterUM(125.0);
    // Without a tuning table the clutter dilation size is 0, which the clutter mask refuses.
    SetConfigLocation("/nonexistent/config/");
    {
        StdoutCapture refused;
        QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), E_FAIL);
        QCOMPARE(refused.text(), std::string("Error: IBitmapProcess::DilateRectangle: width must be positive.\n"));
    }
    SetConfigLocation(DEFECT_FIXTURES "/");
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), E_NOTIMPL);
    IInspectionResult *result = nullptr;
    QCOMPARE(engine->get_InspectionResult(&result), S_FALSE);
    setText(engine, &IInspectFiber2::put_FiberKind, "E2000");
    QCOMPARE(engine->Exec(ImageVpaPtr(face), 1), E_NOTIMPL);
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

QTEST_APPLESS_MAIN(TestInspectFiber)
#include "tst_inspectfiber.moc"
