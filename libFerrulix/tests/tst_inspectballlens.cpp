// The ball-lens engine's settings, its fiber-engine face and the location of the lens disc.
#include "endfacetestutil.h"
#include "inspectballlens.h"
#include "stdoutcapture.h"

#include <QtTest>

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

QTEST_APPLESS_MAIN(TestInspectBallLens)
#include "tst_inspectballlens.moc"
