// The spline image (direct transform, least-squares reduction, reconstruction, evaluation) and
// the local background correction of the images built on it. The reduction is checked against
// splines computed here from known coarse coefficients: a band sampled from a coarse spline
// reduces to that spline's coefficients.
#include "tests/imagetestutil.h"
#include "filters/simd.h"
#include "runtime/registry.h"
#include "geometry/splinefilters.h"
#include "geometry/splinekernels.h"
#include "geometry/splineimage.h"
#include "tests/stdoutcapture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

typedef InterfacePtr<ISplineImage, &IID_ISplineImage> SplinePtr;

double Beta3(double t)
{
    const double a = std::fabs(t);
    if (a < 1)
        return 2.0 / 3.0 - t * t + a * a * a / 2;
    return a < 2 ? (2 - a) * (2 - a) * (2 - a) / 6 : 0.0;
}

int Mirror(int n, int i)
{
    if (n < 2)
        return 0;
    const int p = 2 * n - 2;
    i = ((i % p) + p) % p;
    return i < n ? i : p - i;
}

// Coarse coefficients c (nx x ny, row-major) with knots m apart and the spline's value at fine
// position (x, y), coefficients mirrored about the grid's ends.
struct CoarseSpline
{
    int nx, ny, m;
    std::vector<double> c;
    double At(int i, int j) const { return c[size_t(Mirror(ny, j) * nx + Mirror(nx, i))]; }
    double Value(double x, double y) const
    {
        double s = 0;
        const int i0 = int(std::floor(x / m)), j0 = int(std::floor(y / m));
        for (int j = j0 - 2; j <= j0 + 3; ++j)
            for (int i = i0 - 2; i <= i0 + 3; ++i)
                s += At(i, j) * Beta3(x / m - i) * Beta3(y / m - j);
        return s;
    }
    // Mean of the spline's values at the knots.
    double KnotMean() const
    {
        double s = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                s += Value(i * m, j * m);
        return s / (nx * ny);
    }
};

// A background that varies in the middle and is level over the outer five knots: the box
// passes of the reduction mirror each intermediate line about its own ends, which is exact
// only where the band is level near the edges.
CoarseSpline SmoothBackground(int nx, int ny, int m)
{
    CoarseSpline s{nx, ny, m, {}};
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const bool middle = i >= 5 && i < nx - 5 && j >= 5 && j < ny - 5;
            s.c.push_back(200.0 + (middle ? 9.0 * i - 4.0 * j + 1.5 * i * i - 0.75 * i * j + 6.0 * ((i * 7 + j * 3) % 5) : 0.0));
        }
    return s;
}

// A float image sampled from a coarse spline at every fine pixel.
ImagePtr SampledImage(const CoarseSpline &s)
{
    const int W = s.m * (s.nx - 1) + 1, H = s.m * (s.ny - 1) + 1;
    ImagePtr image = newImage();
    image->Create(W, H, 1, 1056, 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            setPixel<float>(image, 0, x, y, float(s.Value(x, y)));
    return image;
}

// A rectangle as region of interest.
class RectRegion : public TestRegion
{
public:
    RectRegion(int32_t w, int32_t h, tagRECT r) : m_w(w), m_h(h), m_r(r) {}
    int32_t get_Width(int32_t *w) override { return *w = m_w, S_OK; }
    int32_t get_Height(int32_t *h) override { return *h = m_h, S_OK; }
    int32_t get_BoundingBox(tagRECT *box) override { return *box = m_r, S_OK; }
    int32_t GetRowRuns(int32_t, SRun **begin, SRun **end) override
    {
        m_run = {m_r.left, m_r.right, {0, 0, 0, 0, 0}};
        *begin = &m_run;
        *end = &m_run + 1;
        return S_OK;
    }

private:
    int32_t m_w, m_h;
    tagRECT m_r;
    SRun m_run = {0, -1, {0, 0, 0, 0, 0}};
};

template <class T>
std::vector<T> PixelsOf(IImageVPA *image, int32_t band = 0)
{
    int32_t bands, w, h;
    image->Dimensions(&bands, &w, &h);
    std::vector<T> v;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            v.push_back(pixelAt<T>(image, band, x, y));
    return v;
}

} // namespace

class tst_SplineImage : public QObject
{
    Q_OBJECT

private slots:
    void reducedLength_data();
    void reducedLength();
    void startSums_data();
    void startSums();
    void bandFiltersMatchSingleLines();
    void subPixelKernelsMatchPiecewiseForms();
    void nearKernelsMatchFullKernels_data();
    void nearKernelsMatchFullKernels();
    void createAndEvaluate();
    void reduceConstant_data();
    void reduceConstant();
    void reduceRecoversCoarseSpline();
    void refusals();
    void backgroundFromCoarseSpline();
    void illuminationRamp();
    void backgroundRegionAndFlag();
    void backgroundRefusals();
};

void tst_SplineImage::reducedLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("reduced");
    QTest::addColumn<int>("covered");
    QTest::newRow("10/2") << 10 << 2 << 6 << 11;
    QTest::newRow("10/3") << 10 << 3 << 4 << 10;
    QTest::newRow("11/3") << 11 << 3 << 5 << 13;
    QTest::newRow("7/1") << 7 << 1 << 7 << 7;
}

void tst_SplineImage::reducedLength()
{
    QFETCH(int, length);
    QFETCH(int, factor);
    int32_t reduced = 0, covered = 0;
    QCOMPARE(CSplineImage::GetReducedLength(length, factor, &reduced, &covered), S_OK);
    QTEST(int(reduced), "reduced");
    QTEST(int(covered), "covered");
}

void tst_SplineImage::startSums_data()
{
    QTest::addColumn<float>("pole");
    QTest::addColumn<int>("entries");
    QTest::newRow("interpolation") << spline::kCubicPole << 19;
    QTest::newRow("factor 2, first") << -0.52960396f << 38;
    QTest::newRow("factor 2, second") << -0.12230943f << 12;
    QTest::newRow("factor 2, third") << -0.010073149f << 7;
    QTest::newRow("factor 3, third") << -0.00914869f << 6;
}

void tst_SplineImage::startSums()
{
    QFETCH(float, pole);
    QTEST(spline::CDirectFilter<float>(5, pole, 1.0f).StartSumLength(), "entries");
}

// The filters run side by side over a band of lines (a last band only partly filled) give every
// line exactly the values it gets filtered alone: lines gathered into bands, the columns of a
// plane filtered in place where its rows are dense and through bands where its pixels lie two
// apart, for line lengths down to 1.
// The band filters at every level (a band's lines eight, four or one at a time, and the lines a
// band's lanes leave) against each line filtered alone at the plain level.
void tst_SplineImage::bandFiltersMatchSingleLines()
{
    std::vector<filters::SimdLevel> levels;
    for (filters::SimdLevel l : {filters::SimdLevel::Plain, filters::SimdLevel::Sse2, filters::SimdLevel::Avx2})
        if (filters::ForceSimdLevel(l) == l)
            levels.push_back(l);
    filters::ResetSimdLevel();
    for (filters::SimdLevel level : levels)
    for (int32_t L : {1, 2, 3, 7, 40})
    for (int32_t count : {spline::kBand + 3, spline::kBand + 13}) {
        const QString at = QString(", %1 lines at %2").arg(count).arg(filters::SimdLevelName(level));
        std::vector<float> data(size_t(L) * count);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = float((i * 7919 + 13) % 251) * 0.37f - 20.0f;
        // the lines are the columns of an L x count block whose pixels lie `spacing` apart
        const auto block = [&](int32_t spacing) {
            std::vector<float> out(data.size() * size_t(spacing), -1.0f);
            for (size_t i = 0; i < data.size(); ++i)
                out[i * size_t(spacing)] = data[i];
            return out;
        };
        const auto run = [&](auto &filter, int how, int32_t spacing) {
            std::vector<float> out = block(spacing);
            std::vector<VPAEntry> entries(size_t(std::max(L, count)));
            for (int32_t i = 0; i < int32_t(entries.size()); ++i)
                entries[size_t(i)] = VPAEntry{i * spacing, i * count * spacing};
            spline::Plane<float> plane;
            plane.data = out.data();
            plane.entries = entries.data();
            plane.width = count;
            plane.height = L;
            filters::ForceSimdLevel(how == 0 ? filters::SimdLevel::Plain : level);
            if (how == 0) {
                for (int32_t j = 0; j < count; ++j)
                    filter.Filter(plane.ColumnLine(j), plane.ColumnLine(j));
            } else if (how == 1) {
                spline::FilterLines<float>(filter, count, [&](int32_t j, spline::Line<float> *in, spline::Line<float> *o) {
                    *in = *o = plane.ColumnLine(j);
                });
            } else {
                spline::FilterColumns(filter, plane);
            }
            filters::ResetSimdLevel();
            return out;
        };
        for (int32_t spacing : {1, 2}) {
            spline::CDirectFilter<float> direct(L, spline::kCubicPole, 6.0f);
            const std::vector<float> single = run(direct, 0, spacing);
            QVERIFY2(run(direct, 1, spacing) == single, qPrintable(QString("direct filter, length %1").arg(L) + at));
            QVERIFY2(run(direct, 2, spacing) == single, qPrintable(QString("direct columns, length %1").arg(L) + at));
            spline::CSecondOrderFilter second(L, 0.6f, -0.2f, 0.36f);
            const std::vector<float> smoothed = run(second, 0, spacing);
            QVERIFY2(run(second, 1, spacing) == smoothed, qPrintable(QString("smoothing filter, length %1").arg(L) + at));
            QVERIFY2(run(second, 2, spacing) == smoothed, qPrintable(QString("smoothing columns, length %1").arg(L) + at));
        }
        // 8-bit rows into a separate float block
        std::vector<uint8_t> bytes(data.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31 % 256);
        spline::CDirectFilter<uint8_t> rows(L, spline::kCubicPole, 6.0f);
        std::vector<float> a(data.size()), b(data.size());
        std::vector<spline::Line<uint8_t>> in;
        std::vector<spline::Line<float>> outA, outB;
        for (int32_t j = 0; j < count; ++j) {
            in.emplace_back(bytes.data() + size_t(j) * L, 1, L);
            outA.emplace_back(a.data() + size_t(j) * L, 1, L);
            outB.emplace_back(b.data() + size_t(j) * L, 1, L);
        }
        filters::ForceSimdLevel(level);
        spline::FilterLines<uint8_t>(rows, count, [&](int32_t j, spline::Line<uint8_t> *i, spline::Line<float> *o) {
            *i = in[size_t(j)];
            *o = outA[size_t(j)];
        });
        filters::ForceSimdLevel(filters::SimdLevel::Plain);
        for (int32_t j = 0; j < count; ++j)
            rows.Filter(in[size_t(j)], outB[size_t(j)]);
        filters::ResetSimdLevel();
        QVERIFY2(a == b, qPrintable(QString("8-bit rows, length %1").arg(L) + at));
        // float rows smoothed in place (gathered and written back in 4 x 4 blocks)
        spline::CSecondOrderFilter second(L, 0.6f, -0.2f, 0.36f);
        a = b = data;
        filters::ForceSimdLevel(level);
        spline::FilterLines<float>(second, count, [&](int32_t j, spline::Line<float> *i, spline::Line<float> *o) {
            *i = *o = outA[size_t(j)];
        });
        filters::ForceSimdLevel(filters::SimdLevel::Plain);
        for (int32_t j = 0; j < count; ++j)
            second.Filter(outB[size_t(j)], outB[size_t(j)]);
        filters::ResetSimdLevel();
        QVERIFY2(a == b, qPrintable(QString("float rows, length %1").arg(L) + at));
    }
}

namespace {

// The sub-pixel kernels piece by piece, as plain doubles.
double CubicReference(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return 2.0 / 3.0 - t * t + a * a * a / 2.0;
    if (a < 2.0) {
        const double b = 2.0 - a;
        return b * b * b / 6.0;
    }
    return 0.0;
}

double QuadraticReference(double t)
{
    const double a = std::fabs(t);
    if (a <= 0.5)
        return 0.75 - t * t;
    if (a < 1.5)
        return (t * t - 3.0 * a + 2.25) / 2.0;
    return 0.0;
}

double HalfHatReference(double t)
{
    const double a = std::fabs(t);
    return a < 1.0 ? (1.0 - a) / 2.0 : 0.0;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The branch-free kernels on pairs give each lane the piecewise kernel's value to the bit, at
// the pieces' joins and just beside them, for zeros of both signs, infinities and NaN; the
// half-step weights give the full kernels' values for every shift in [-0.5, 0.5].
void tst_SplineImage::subPixelKernelsMatchPiecewiseForms()
{
    std::vector<double> arguments = {0.0, -0.0, 1e-300, -1e-300, 0.3, -0.7, 1.25, -2.75, 3.0,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
    for (double join : {0.5, 1.0, 1.5, 2.0, 2.5})
        for (double sign : {1.0, -1.0})
            for (double v : {join, std::nextafter(join, 0.0), std::nextafter(join, 4.0)})
                arguments.push_back(sign * v);
    for (int i = 0; i < 200; ++i)
        arguments.push_back(double((i * 7919) % 1000) / 200.0 - 2.5);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const double t = arguments[i], u = arguments[arguments.size() - 1 - i];
        const spline::DoublePair pair = {t, u};
        const spline::DoublePair v = spline::PairV(pair), d1 = spline::PairD1(pair), d2 = spline::PairD2(pair);
        for (int lane = 0; lane < 2; ++lane) {
            const double x = lane ? u : t;
            QVERIFY2(SameBits(v[lane], CubicReference(x)), qPrintable(QString("value at %1").arg(x, 0, 'g', 17)));
            QVERIFY2(SameBits(d1[lane], QuadraticReference(x + 0.5) - QuadraticReference(x - 0.5)),
                     qPrintable(QString("first derivative at %1").arg(x, 0, 'g', 17)));
            QVERIFY2(SameBits(d2[lane], HalfHatReference(x + 1.0) - 2.0 * HalfHatReference(x) + HalfHatReference(x - 1.0)),
                     qPrintable(QString("second derivative at %1").arg(x, 0, 'g', 17)));
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const spline::DoublePair notANumber = spline::PairV(spline::DoublePair{nan, -nan});
    QVERIFY(SameBits(notANumber[0], CubicReference(nan)) && SameBits(notANumber[1], CubicReference(-nan)));

    std::vector<double> shifts = {0.5, -0.5, 0.0, -0.0, 1e-300, -1e-300, std::ldexp(1.0, -54), -std::ldexp(1.0, -54),
                                  std::nextafter(0.5, 0.0), -std::nextafter(0.5, 0.0)};
    for (int i = 0; i <= 1000; ++i)
        shifts.push_back(double(i) / 1000.0 - 0.5);
    for (size_t i = 0; i < shifts.size(); ++i) {
        const spline::DoublePair d = {shifts[i], shifts[shifts.size() - 1 - i]};
        const spline::HalfStepWeights w(d);
        for (int32_t k = -2; k <= 2; ++k) {
            const spline::DoublePair t = spline::Splat(double(k)) + d;
            const spline::DoublePair v = spline::PairV(t), d1 = spline::PairD1(t);
            for (int lane = 0; lane < 2; ++lane)
                QVERIFY2(SameBits(w.v[k + 2][lane], v[lane]) && SameBits(w.d1[k + 2][lane], d1[lane]),
                         qPrintable(QString("offset %1, shift %2").arg(k).arg(d[lane], 0, 'g', 17)));
        }
    }
}

// The kernels from the pieces each offset reaches for shifts within [-0.75, 0.75] give the full
// kernels' weights to the bit, four lanes at a time as the edge test takes them (zeros' signs too).
void tst_SplineImage::nearKernelsMatchFullKernels_data()
{
    QTest::addColumn<QVector<double>>("shifts");
    const double quarter = 0.75, half = 0.5;
    QTest::newRow("zeros and tiny") << QVector<double>{0.0, -0.0, 1e-300, -1e-300, std::ldexp(1.0, -54),
                                                       -std::ldexp(1.0, -54), 4.9e-324, -4.9e-324};
    QVector<double> ends;
    for (double e : {quarter, half, 0.25})
        for (double sign : {1.0, -1.0})
            for (double v : {e, std::nextafter(e, 0.0), std::nextafter(e, 1.0)})
                if (v <= quarter)
                    ends << sign * v;
    QTest::newRow("the range's ends and the pieces' joins") << ends;
    QVector<double> grid;
    for (int i = 0; i <= 3000; ++i)
        grid << double(i) / 2000.0 - quarter;
    QTest::newRow("a grid over the range") << grid;
    QVector<double> odd;
    for (int i = 0; i < 4000; ++i)
        odd << std::sin(i * 1.618034) * quarter;
    QTest::newRow("shifts of every bit") << odd;
}

// (the lanes stay within the inline kernels: no vector crosses a call)
#pragma GCC diagnostic ignored "-Wpsabi"
void tst_SplineImage::nearKernelsMatchFullKernels()
{
    QFETCH(QVector<double>, shifts);
    typedef double Quad __attribute__((vector_size(32)));
    const int n = shifts.size();
    for (int i = 0; i < n; ++i) {
        const Quad d = {shifts[i], shifts[(i + 1) % n], shifts[n - 1 - i], -shifts[(i + 3) % n]};
        for (int32_t k = -2; k <= 2; ++k) {
            const Quad t = Quad{double(k), double(k), double(k), double(k)} + d;
            const Quad v = spline::PairV(t), d1 = spline::PairD1(t), d2 = spline::PairD2(t);
            const Quad nv = spline::NearV(k, t), nd1 = spline::NearD1(k, t), nd2 = spline::NearD2(k, t);
            for (int lane = 0; lane < 4; ++lane)
                QVERIFY2(SameBits(nv[lane], v[lane]) && SameBits(nd1[lane], d1[lane]) && SameBits(nd2[lane], d2[lane]),
                         qPrintable(QString("offset %1, shift %2").arg(k).arg(d[lane], 0, 'g', 17)));
        }
    }
}

void tst_SplineImage::createAndEvaluate()
{
    // an 8-bit image: the spline interpolates it, GetPixel and Reconstruct give the pixels back
    const int32_t W = 9, H = 6;
    ImagePtr image = newImage();
    image->Create(W, H, 1, 8, 1);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            setPixel<uint8_t>(image, 0, x, y, uint8_t((x * 53 + y * 97 + x * y * 11) % 256));
    SplinePtr spline(CLSID_FiberSplineImage);
    QVERIFY(spline);
    QCOMPARE(spline->Create(image, 0), S_OK);
    IImageVPAEx *reconstructed = nullptr;
    QCOMPARE(spline->Reconstruct(&reconstructed), S_OK);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const double p = pixelAt<uint8_t>(image, 0, x, y);
            double v = -1;
            QCOMPARE(spline->GetPixel(x, y, &v), S_OK);
            QVERIFY2(std::fabs(v - p) < 1e-3, qPrintable(QString("%1,%2: %3 %4").arg(x).arg(y).arg(v).arg(p)));
            QVERIFY(std::fabs(pixelAt<float>(reconstructed, 0, x, y) - p) < 1e-3);
        }
    reconstructed->Release();
    // the spline answers for its coefficient image: one float band of the image's size
    VpaPtr coefficients(static_cast<IUnknown *>(static_cast<ISplineImage *>(spline)));
    QVERIFY(coefficients);
    int32_t bands = 0, w = 0, h = 0, type = 0;
    coefficients->Dimensions(&bands, &w, &h);
    coefficients->DataType(0, &type);
    QCOMPARE(bands, 1);
    QCOMPARE(w, W);
    QCOMPARE(h, H);
    QCOMPARE(type, 1056);
    InterfacePtr<IImageProcess, &IID_IImageProcess> process(static_cast<IUnknown *>(static_cast<ISplineImage *>(spline)));
    QVERIFY(process);
    // the half-pixel border
    double v = -1;
    QCOMPARE(spline->GetPixel(-0.5, -0.5, &v), S_OK);
    QCOMPARE(spline->GetPixel(W - 0.5, H - 0.5, &v), S_OK);
    QCOMPARE(spline->GetPixel(-0.51, 0, &v), S_FALSE);
    QCOMPARE(v, 0.0);
    v = -1;
    QCOMPARE(spline->GetPixel(0, H - 0.49, &v), S_FALSE);
    QCOMPARE(v, 0.0);
}

void tst_SplineImage::reduceConstant_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mx");
    QTest::addColumn<int>("my");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::newRow("8-bit 1x1") << 8 << 1 << 1 << 10 << 11;
    QTest::newRow("8-bit 2x2") << 8 << 2 << 2 << 6 << 6;
    QTest::newRow("16-bit 3x2") << 16 << 3 << 2 << 4 << 6;
    QTest::newRow("32-bit 1x5") << 32 << 1 << 5 << 10 << 3;
    QTest::newRow("float 7x4") << 1056 << 7 << 4 << 3 << 4;
}

void tst_SplineImage::reduceConstant()
{
    QFETCH(int, type);
    QFETCH(int, mx);
    QFETCH(int, my);
    QFETCH(int, nx);
    QFETCH(int, ny);
    ImagePtr image = newImage();
    image->Create(10, 11, 1, type, 1);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 10; ++x)
            switch (type) {
            case 8: setPixel<uint8_t>(image, 0, x, y, 77); break;
            case 16: setPixel<uint16_t>(image, 0, x, y, 77); break;
            case 32: setPixel<uint32_t>(image, 0, x, y, 77); break;
            default: setPixel<float>(image, 0, x, y, 77.0f); break;
            }
    SplinePtr spline(CLSID_FiberSplineImage);
    QCOMPARE(spline->Reduce(image, 0, mx, my), S_OK);
    VpaPtr coefficients(static_cast<IUnknown *>(static_cast<ISplineImage *>(spline)));
    int32_t bands = 0, w = 0, h = 0;
    coefficients->Dimensions(&bands, &w, &h);
    QCOMPARE(w, nx);
    QCOMPARE(h, ny);
    for (float c : PixelsOf<float>(coefficients))
        QVERIFY2(std::fabs(c - 77.0) < 77.0 * 4e-6, qPrintable(QString::number(double(c), 'g', 10)));
}

void tst_SplineImage::reduceRecoversCoarseSpline()
{
    // factor 2: the reduction is the exact least-squares projection, so a band sampled from a
    // coarse spline gives back its coefficients; larger factors approximate the Gram inverse
    for (int m : {2, 3, 5}) {
        const CoarseSpline coarse = SmoothBackground(15, 13, m);
        ImagePtr image = SampledImage(coarse);
        SplinePtr spline(CLSID_FiberSplineImage);
        QCOMPARE(spline->Reduce(image, 0, m, m), S_OK);
        VpaPtr coefficients(static_cast<IUnknown *>(static_cast<ISplineImage *>(spline)));
        int32_t bands = 0, w = 0, h = 0;
        coefficients->Dimensions(&bands, &w, &h);
        QCOMPARE(w, coarse.nx);
        QCOMPARE(h, coarse.ny);
        const double tolerance = m == 2 ? 2e-3 : 0.5;
        for (int j = 0; j < coarse.ny; ++j)
            for (int i = 0; i < coarse.nx; ++i)
                QVERIFY2(std::fabs(pixelAt<float>(coefficients, 0, i, j) - coarse.At(i, j)) < tolerance,
                         qPrintable(QString("m %1 (%2,%3): %4 vs %5")
                                        .arg(m).arg(i).arg(j)
                                        .arg(double(pixelAt<float>(coefficients, 0, i, j)))
                                        .arg(coarse.At(i, j))));
        // and evaluates to the band between the knots
        double v = 0;
        QCOMPARE(spline->GetPixel(6.5, 7.25, &v), S_OK);
        QVERIFY(std::fabs(v - coarse.Value(6.5 * m, 7.25 * m)) < tolerance * 2);
    }
}

void tst_SplineImage::refusals()
{
    ImagePtr two = newImage();
    two->Create(6, 5, 2, 16, 1);
    SplinePtr spline(CLSID_FiberSplineImage);
    // a spline that was never filled has nothing to evaluate
    double v = -1;
    IImageVPAEx *nothing = nullptr;
    QCOMPARE(spline->GetPixel(0, 0, &v), E_FAIL);
    QCOMPARE(v, 0.0);
    QCOMPARE(spline->Reconstruct(&nothing), E_FAIL);
    QVERIFY(!nothing);
    StdoutCapture capture;
    QCOMPARE(spline->Create(two, -1), E_FAIL);
    QCOMPARE(spline->Create(two, 1), S_OK);
    QCOMPARE(spline->Reduce(two, -1, 2, 2), E_FAIL);
    QCOMPARE(spline->Reduce(two, 1, 2, 2), S_OK);
    QCOMPARE(spline->Reduce(two, 0, 0, 2), E_FAIL);
    QCOMPARE(spline->Reduce(two, 0, 2, 135), E_FAIL);
    QCOMPARE(spline->Reduce(two, 2, 2, 2), E_FAIL);
    QCOMPARE(capture.text(), std::string("Error: ISplineImage::Create: only monochrome spline images are supported.\n"
                                         "Error: ISplineImage::Reduce: only monochrome images are supported.\n"
                                         "Error: ISplineImage::Reduce: reduction factor is out of range.\n"
                                         "Error: ISplineImage::Reduce: reduction factor is out of range.\n"
                                         "Error: ISplineImage::Reduce: band is out of range.\n"));
    IRegionOfInterest *region = reinterpret_cast<IRegionOfInterest *>(1);
    QCOMPARE(spline->get_RegionOfInterest(&region), S_FALSE);
    QVERIFY(!region);
}

void tst_SplineImage::backgroundFromCoarseSpline()
{
    // a float band that is a coarse spline with knots 2 pixels apart: the correction takes it
    // out whole and leaves the mean of the spline's values at the knots
    const CoarseSpline coarse = SmoothBackground(14, 12, 2);
    ImagePtr image = SampledImage(coarse);
    ProcessPtr process(static_cast<IUnknown *>(image));
    process->PutLuminanceRange(-1e6, 1e6);
    QCOMPARE(process->LocalBackgroundCorrect(2, 2), S_OK);
    const double level = coarse.KnotMean();
    for (float p : PixelsOf<float>(image))
        QVERIFY2(std::fabs(p - level) < 5e-3, qPrintable(QString("%1 vs %2").arg(double(p)).arg(level)));
}

void tst_SplineImage::illuminationRamp()
{
    // a 16-bit image lit by a linear ramp, with a small dark mark: away from the edges (where the
    // mirrored ramp bends) the background comes out nearly flat, the mark keeps its depth
    const int32_t W = 81, H = 61, tile = 10;
    ImagePtr image = newImage();
    image->Create(W, H, 1, 16, 1);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            setPixel<uint16_t>(image, 0, x, y, uint16_t(2000 + 12 * x + 7 * y - ((x == 40 && y == 30) ? 300 : 0)));
    ProcessPtr process(static_cast<IUnknown *>(image));
    QCOMPARE(process->LocalBackgroundCorrect(tile, tile), S_OK);
    int lo = 65535, hi = 0;
    for (int32_t y = 2 * tile; y < H - 2 * tile; ++y)
        for (int32_t x = 2 * tile; x < W - 2 * tile; ++x) {
            if (std::abs(x - 40) <= 2 && std::abs(y - 30) <= 2)
                continue;
            const int p = pixelAt<uint16_t>(image, 0, x, y);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
    // the ramp spans 620 grey levels over this part of the image; the mirrored ramp's bend at
    // the edges leaves a few levels two tiles in
    QVERIFY2(hi - lo <= 12, qPrintable(QString("%1 .. %2").arg(lo).arg(hi)));
    const int mark = pixelAt<uint16_t>(image, 0, 40, 30);
    QVERIFY2(std::abs((lo + hi) / 2 - mark - 300) <= 5, qPrintable(QString::number(mark)));
    // the level is the ramp's mean over the knots (0, 10, ... 80 by 0, 10, ... 60)
    QVERIFY2(std::abs((lo + hi) / 2 - (2000 + 12 * 40 + 7 * 30)) <= 3, qPrintable(QString::number(lo)));
}

void tst_SplineImage::backgroundRegionAndFlag()
{
    const int32_t W = 30, H = 20;
    ImagePtr image = newImage();
    image->Create(W, H, 1, 8, 1);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            setPixel<uint8_t>(image, 0, x, y, uint8_t(40 + 5 * x));
    const std::vector<uint8_t> before = PixelsOf<uint8_t>(image);
    ProcessPtr process(static_cast<IUnknown *>(image));
    CImageBase8 *typed = typedOf<CImageBase8>(image);
    typed->put_DisplayDirty(0);
    const tagRECT box = {4, 3, 12, 9};
    process->put_RegionOfInterest(new RectRegion(W, H, box));
    QCOMPARE(process->LocalBackgroundCorrect(5, 5), S_OK);
    int32_t dirty = 0;
    typed->get_DisplayDirty(&dirty);
    QCOMPARE(dirty, 1);
    const std::vector<uint8_t> after = PixelsOf<uint8_t>(image);
    int changed = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            if (!inside)
                QCOMPARE(after[size_t(y * W + x)], before[size_t(y * W + x)]);
            changed += after[size_t(y * W + x)] != before[size_t(y * W + x)];
        }
    QVERIFY(changed > 40);
    process->put_RegionOfInterest(nullptr);
}

void tst_SplineImage::backgroundRefusals()
{
    ImagePtr image = newImage(), two = newImage();
    image->Create(12, 9, 1, 8, 1);
    two->Create(12, 9, 2, 8, 1);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            setPixel<uint8_t>(image, 0, x, y, uint8_t(10 * x + y));
            setPixel<uint8_t>(two, 1, x, y, uint8_t(10 * x + y));
        }
    const std::vector<uint8_t> before = PixelsOf<uint8_t>(image);
    ProcessPtr process(static_cast<IUnknown *>(image)), processTwo(static_cast<IUnknown *>(two));
    StdoutCapture capture;
    QCOMPARE(process->LocalBackgroundCorrect(0, 4), E_FAIL);
    QCOMPARE(process->LocalBackgroundCorrect(4, -1), E_FAIL);
    QCOMPARE(process->LocalBackgroundCorrect(135, 4), E_FAIL);
    const tagRECT outside = {5, 2, 12, 4};
    process->put_RegionOfInterest(new RectRegion(12, 9, outside));
    QCOMPARE(process->LocalBackgroundCorrect(4, 4), E_FAIL);
    process->put_RegionOfInterest(nullptr);
    QCOMPARE(processTwo->LocalBackgroundCorrect(4, 4), E_FAIL);
    QCOMPARE(capture.text(),
             std::string("Error: IImageProcess::LocalBackgroundCorrect: tile width must be positive.\n"
                         "Error: IImageProcess::LocalBackgroundCorrect: tile height must be positive.\n"
                         "Error: ISplineImage::Reduce: reduction factor is out of range.\n"
                         "Error: IImageProcess::LocalBackgroundCorrect: region of interest lies outside the image.\n"
                         "Error: IImageProcess::LocalBackgroundCorrect: only monochrome processing is supported.\n"));
    QCOMPARE(PixelsOf<uint8_t>(image), before);
    // band to process 1 of the two-band image is corrected
    processTwo->put_BandToProcess(1);
    QCOMPARE(processTwo->LocalBackgroundCorrect(4, 4), S_OK);
}

QTEST_APPLESS_MAIN(tst_SplineImage)
#include "tst_splineimage.moc"
