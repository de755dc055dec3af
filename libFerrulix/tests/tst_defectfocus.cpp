// The focus rating of end-face images: the measure each probe gets, the mapping, and a rating
// that falls with defocus.
#include "tests/defectfacetestutil.h"
#include "defects/focusquality.h"

#include <QTest>

#include <cmath>

namespace {

struct Engine : public CFiberFocusQuality<Engine>
{
    _bstr_t Microscope, FiberKind, Magnification;
    // As the engine's getters: the caller frees the copy.
    int32_t get_Microscope(BSTR *v) { return copy(Microscope, v); }
    int32_t get_FiberKind(BSTR *v) { return copy(FiberKind, v); }
    int32_t get_Magnification(BSTR *v) { return copy(Magnification, v); }
    static int32_t copy(const _bstr_t &s, BSTR *v)
    {
        SysFreeString(*v);
        *v = s.copy();
        return 0;
    }
};

} // namespace

class TestDefectFocus : public QObject
{
    Q_OBJECT

private slots:
    void mapping();
    void measureChoice_data();
    void measureChoice();
    void fallsWithBlur_data();
    void fallsWithBlur();
    void edgeCases();
};

void TestDefectFocus::mapping()
{
    double q = -1;
    QCOMPARE(Engine::MapQuality(100, 300, 100, &q), 0);
    QCOMPARE(q, 0.4);
    Engine::MapQuality(100, 300, 300, &q);
    QCOMPARE(q, 0.8);
    Engine::MapQuality(100, 300, 200, &q);
    QVERIFY(std::fabs(q - 0.6) < 1e-12);
    Engine::MapQuality(100, 300, 0, &q);
    QCOMPARE(q, 0.0);
    // continuous at both anchors, rising towards 1
    double a, b;
    Engine::MapQuality(100, 300, 100 - 1e-9, &a);
    QVERIFY(std::fabs(a - 0.4) < 1e-9);
    Engine::MapQuality(100, 300, 300 + 1e-9, &b);
    QVERIFY(std::fabs(b - 0.8) < 1e-9);
    Engine::MapQuality(100, 300, 1e6, &q);
    QVERIFY(q > 0.99 && q <= 1.0);
    Engine e;
    QCOMPARE(e.put_Radius(10), 0);
    QCOMPARE(e.Circumference(), 62.8318);
}

void TestDefectFocus::measureChoice_data()
{
    QTest::addColumn<QString>("microscope");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<int>("measure"); // 0 edge, 1 light large, 2 dark small, 3 dark large
    QTest::newRow("Vantor Ribbon") << "Vantor" << "Ribbon" << "Low" << 1;
    QTest::newRow("Vantor Simplex") << "Vantor" << "Simplex" << "" << 2;
    QTest::newRow("Kestro Simplex High") << "Kestro" << "Simplex" << "High" << 3;
    QTest::newRow("Kestro Simplex Low") << "Kestro" << "Simplex" << "Low" << 2;
    QTest::newRow("PELK Ribbon High") << "PELK" << "Ribbon" << "High" << 1;
    QTest::newRow("PELK Ribbon Low") << "PELK" << "Ribbon" << "Low" << 0;
    QTest::newRow("PELK Simplex High") << "PELK" << "Simplex" << "High" << 2;
    QTest::newRow("PELK E2000 Low") << "PELK" << "E2000" << "Low" << 2;
    QTest::newRow("PELK Simplex high (case)") << "PELK" << "Simplex" << "high" << 0;
    QTest::newRow("Kestro Jewel") << "Kestro" << "Jewel" << "High" << 0;
    QTest::newRow("nothing set") << "" << "" << "" << 0;
}

void TestDefectFocus::measureChoice()
{
    QFETCH(QString, microscope);
    QFETCH(QString, kind);
    QFETCH(QString, magnification);
    QFETCH(int, measure);
    Engine e;
    e.Microscope = microscope.toLatin1().constData();
    e.FiberKind = kind.toLatin1().constData();
    e.Magnification = magnification.toLatin1().constData();
    e.put_Radius(125);
    endface::Face face;
    face.blur = 1.0;
    face.noise = 1.0;
    endface::ImagePtr image = face.Image8();
    double q = -1, expected = -1;
    QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(image), &q), 0);
    defects::ImageVpaPtr vpa(image);
    switch (measure) {
    case 0: e.GetEdgeQuality(vpa, &expected); break;
    case 1: e.GetLightLargeFocusQuality(vpa, &expected); break;
    case 2: e.GetDarkSmallFocusQuality(vpa, &expected); break;
    default: e.GetDarkLargeFocusQuality(vpa, &expected); break;
    }
    QCOMPARE(q, expected < 0.2 ? 0.0 : expected);
}

void TestDefectFocus::fallsWithBlur_data()
{
    QTest::addColumn<QString>("microscope");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("magnification");
    QTest::newRow("dark small") << "Vantor" << "Simplex" << "High";
    QTest::newRow("dark large") << "Kestro" << "Simplex" << "High";
    QTest::newRow("light large") << "PELK" << "Ribbon" << "High";
    QTest::newRow("edge measure") << "Tarsel-A" << "Simplex" << "High";
}

void TestDefectFocus::fallsWithBlur()
{
    QFETCH(QString, microscope);
    QFETCH(QString, kind);
    QFETCH(QString, magnification);
    Engine e;
    e.Microscope = microscope.toLatin1().constData();
    e.FiberKind = kind.toLatin1().constData();
    e.Magnification = magnification.toLatin1().constData();
    e.put_Radius(125);
    double previous = 2.0;
    QString trace;
    for (double blur : {0.0, 0.7, 1.5, 3.0, 6.0}) {
        endface::Face face;
        face.blur = blur;
        face.noise = 1.0;
        face.particles = {{300, 230, 4, 60}};
        double q = -1;
        QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(face.Image8()), &q), 0);
        trace += QString(" %1:%2").arg(blur).arg(q);
        QVERIFY2(q >= 0.0 && q <= 1.0, qPrintable(trace));
        QVERIFY2(q < previous || (q == 0.0 && previous == 0.0), qPrintable(trace));
        previous = q;
    }
    qDebug() << qPrintable(trace);
    // a sharp face rates well above a strongly blurred one
    endface::Face sharp;
    double q = 0;
    e.GetFocusQuality(defects::ImageVpaPtr(sharp.Image8()), &q);
    QVERIFY2(q >= 0.45 && q > previous + 0.2, qPrintable(trace));
}

void TestDefectFocus::edgeCases()
{
    // circumference 0: the edge measure's own form 1 - exp(-m / 100)
    Engine e;
    e.Microscope = "Vantor";
    e.FiberKind = "Simplex";
    endface::ImagePtr step = flat(20, 10, 10);
    CImageVPA<unsigned char> px(defects::ImageVpaPtr(step), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            px.PutPixel(x, y, 60);
    double q = -1;
    QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(step), &q), 0);
    QVERIFY(std::fabs(q - (1 - std::exp(-200.0 / 100.0))) < 1e-12); // row maximum 4 x 50
    // a uniform image rates 0
    e.put_Radius(50);
    QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(flat(64, 48, 128)), &q), 0);
    QCOMPARE(q, 0.0);
    e.put_Radius(0);
    QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(flat(64, 48, 128)), &q), 0);
    QCOMPARE(q, 0.0);
    // the central circle follows the image size
    e.put_Radius(125);
    endface::Face big;
    big.blur = 1.0;
    double a = 0, b = 0;
    e.GetDarkSmallFocusQuality(defects::ImageVpaPtr(big.Image8()), &a);
    endface::Face odd;
    odd.width = 401;
    odd.height = 333;
    odd.gx = odd.hx = 200;
    odd.gy = odd.hy = 166;
    odd.blur = 1.0;
    QCOMPARE(e.GetDarkSmallFocusQuality(defects::ImageVpaPtr(odd.Image8()), &b), 0);
    QVERIFY(b > 0);
    // only 8-bit images are rated
    endface::ImagePtr deep(CLSID_FiberImage);
    deep->Create(64, 48, 1, 16, 1);
    q = -1;
    QCOMPARE(e.GetFocusQuality(defects::ImageVpaPtr(deep), &q), int32_t(E_FAIL));
    QCOMPARE(q, 0.0);
    QCOMPARE(e.GetFocusQuality(nullptr, &q), int32_t(E_FAIL));
}

QTEST_APPLESS_MAIN(TestDefectFocus)
#include "tst_defectfocus.moc"
