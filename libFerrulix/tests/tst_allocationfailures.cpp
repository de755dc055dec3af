// Allocation failures inside the library: every allocation of an operation is made to fail in
// turn (malloc, calloc and realloc of this process fail on the n-th call while armed, so operator
// new and the growable arrays fail too). An operation never lets the failure escape: it returns
// E_FAIL or, when the failure hit something it may do without, exactly its normal result. An
// analysis step never goes on with a half-computed result: the failure travels on out of it, or
// the step ends with its normal result or with the result its failure rule gives.
#include "tests/failstatus.h"
#include "defects/combineparticles.h"
#include "defects/defectptrs.h"
#include "defects/packaging.h"
#include "endface/imagepreparation.h"
#include "geometry/splineimage.h"
#include "geometry/surfacefits.h"
#include "image/imagevpa.h"
#include "tests/endfacetestutil.h"
#include "tests/imagetestutil.h"
#include "runtime/persistendian.h"

#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <functional>
#include <new>
#include <vector>

extern "C" void *__libc_malloc(size_t size) noexcept;
extern "C" void *__libc_calloc(size_t count, size_t size) noexcept;
extern "C" void *__libc_realloc(void *block, size_t size) noexcept;

namespace {

bool g_armed = false;
long g_calls = 0;
long g_failAt = 0;
bool g_hit = false;

bool FailThisCall()
{
    if (!g_armed)
        return false;
    if (++g_calls != g_failAt)
        return false;
    g_hit = true;
    errno = ENOMEM;
    return true;
}

// Arms the failure of the n-th allocation (0: count only) for its lifetime.
class FailAllocation
{
public:
    explicit FailAllocation(long n)
    {
        g_calls = 0;
        g_failAt = n;
        g_hit = false;
        g_armed = true;
    }
    ~FailAllocation() { g_armed = false; }
    FailAllocation(const FailAllocation &) = delete;
    FailAllocation &operator=(const FailAllocation &) = delete;
};

} // namespace

extern "C" void *malloc(size_t size) noexcept
{
    return FailThisCall() ? nullptr : __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) noexcept
{
    return FailThisCall() ? nullptr : __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size) noexcept
{
    return FailThisCall() ? nullptr : __libc_realloc(block, size);
}

namespace {


struct Outcome
{
    int32_t status = 0;
    std::vector<double> result;
    bool operator==(const Outcome &o) const { return status == o.status && result == o.result; }
};

// One run: a fresh fixture, the call under test (only the call is armed), then its result read.
struct Case
{
    std::function<void()> prepare;
    std::function<int32_t()> call;
    std::function<std::vector<double>()> read;
};

std::vector<double> Pixels(IImageVPA *image)
{
    std::vector<double> v;
    int32_t bands = 0, w = 0, h = 0;
    image->Dimensions(&bands, &w, &h);
    v.push_back(w);
    v.push_back(h);
    if (w < 1 || h < 1)
        return v;
    CImageVPA<unsigned char> a(image, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            v.push_back(a.GetPixel(x, y));
    return v;
}

// The pixel count, box and centroid of a whole bitmap.
std::vector<double> Measured(IBitmapProcess *bitmap)
{
    if (!bitmap)
        return {};
    SBinaryMeasurements m;
    m.size = 168;
    bitmap->get_BinaryMeasurements(BinaryExtractAll, &m);
    return {double(m.PixelCount), double(m.Left), double(m.Top), double(m.Right), double(m.Bottom), m.XCentroid,
            m.YCentroid};
}

// A lit disc, brighter in the middle than at its rim, on a dark background.
ImagePtr LitDisc()
{
    return DrawLitDisc(72, 56, 36.3, 27.6, 20.0);
}

} // namespace

class tst_AllocationFailures : public QObject
{
    Q_OBJECT

private slots:
    void everyAllocation_data();
    void everyAllocation();
    void packagingGivesTheRegionBack();
};

void tst_AllocationFailures::everyAllocation_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("step");
    QTest::newRow("image create") << "create" << false;
    QTest::newRow("image stream load") << "load" << false;
    QTest::newRow("biquadratic fit") << "biquadratic" << false;
    QTest::newRow("bicubic fit") << "bicubic" << false;
    QTest::newRow("png load") << "png" << false;
    QTest::newRow("blob labelling") << "blobs" << false;
    QTest::newRow("blob outline circle fit") << "circle" << false;
    QTest::newRow("median filter") << "median" << false;
    QTest::newRow("threshold") << "threshold" << false;
    QTest::newRow("histogram") << "histogram" << false;
    QTest::newRow("bitmap disk opening") << "opening" << false;
    QTest::newRow("bitmap skeleton") << "skeleton" << false;
    QTest::newRow("spline roof edges") << "roof" << false;
    QTest::newRow("spline edges") << "edges" << false;
    QTest::newRow("lighting correction step") << "lighting" << true;
}

void tst_AllocationFailures::everyAllocation()
{
    QFETCH(QString, what);
    QFETCH(bool, step);

    ImagePtr image;
    StreamPtr stream;
    VpaPtr input, output;
    defects::BitmapProcessPtr bitmap, source;
    InterfacePtr<ISplineImage, &IID_ISplineImage> spline;
    defects::BlobsPtr blobs;
    double circle[3] = {0, 0, 0};
    measure::CBiquadraticFit quadratic;
    measure::CBicubicFit cubic;
    std::vector<double> fallback; // the result the step's own failure rule gives
    Case c;
    if (what == "create") {
        c.prepare = [&] { image = newImage(); };
        c.call = [&] { return image->Create(40, 30, 2, 16, 1); };
        c.read = [&] {
            int32_t bands = 0, w = 0, h = 0;
            image->Dimensions(&bands, &w, &h);
            return std::vector<double>{double(bands), double(w), double(h)};
        };
    } else if (what == "load") {
        ImagePtr source = LitDisc();
        const StreamPtr saved = newStream();
        QCOMPARE(PersistPtr(source)->Save(saved, 1), 0);
        c.prepare = [&, saved] {
            image = newImage();
            stream = saved;
            streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
        };
        c.call = [&] { return PersistPtr(image)->Load(stream); };
        c.read = [&] { return Pixels(VpaPtr(image)); };
    } else if (what == "median" || what == "threshold" || what == "histogram") {
        const ImagePtr source = LitDisc();
        c.prepare = [&] {
            image = newImage();
            image->Create(72, 56, 1, 8, 1);
            bitmap = nullptr;
            circle[0] = 0;
        };
        if (what == "median") {
            c.call = [&, source] { return ProcessPtr(image)->MedianRectangle(VpaPtr(source), 0, 5, 3); };
            c.read = [&] { return Pixels(VpaPtr(image)); };
        } else if (what == "threshold") {
            c.call = [&, source] {
                IBitmap *out = nullptr;
                const int32_t status = ProcessPtr(source)->Threshold(100.0, 255.0, 1, &out);
                bitmap = defects::BitmapProcessPtr(out);
                if (out)
                    out->Release();
                return status;
            };
            c.read = [&] { return Measured(bitmap); };
        } else {
            c.call = [&, source] {
                IHistogram *out = nullptr;
                int32_t status = ProcessPtr(source)->get_Histogram(&out);
                if (status == 0)
                    status = out->get_Mean(&circle[0]);
                if (out)
                    out->Release();
                return status;
            };
            c.read = [&] { return std::vector<double>{circle[0]}; };
        }
    } else if (what == "opening" || what == "skeleton") {
        const bool open = what == "opening";
        c.prepare = [&, open] {
            source = defects::NewBitmap(64, 48, true);
            source->DrawDisk(20, 20, 9, DrawSet);
            source->DrawDisk(45, 30, 6, DrawSet);
            source->DrawRectangle(2, 40, 60, 41, DrawSet);
            bitmap = open ? defects::NewBitmap(64, 48, true) : source;
        };
        c.call = [&, open] {
            return open ? bitmap->OpenDisk(2.5, defects::BitmapPtr(source)) : bitmap->Skeletonize();
        };
        c.read = [&] { return Measured(bitmap); };
    } else if (what == "roof" || what == "edges") {
        const bool roof = what == "roof";
        const ImagePtr disc = LitDisc();
        c.prepare = [&, disc] {
            spline = InterfacePtr<ISplineImage, &IID_ISplineImage>(CLSID_FiberSplineImage);
            QCOMPARE(spline->Create(VpaPtr(disc), 0), 0);
            bitmap = nullptr;
        };
        c.call = [&, roof] {
            IBitmap *out = nullptr;
            const int32_t status = roof ? spline->IdentifyRoofEdges(0.01, &out) : spline->IdentifyEdges(2.0, 8.0, &out);
            bitmap = defects::BitmapProcessPtr(out);
            if (out)
                out->Release();
            return status;
        };
        c.read = [&] { return Measured(bitmap); };
    } else if (what == "png") {
        const StreamPtr saved = newStream();
        QCOMPARE(PngExPtr(LitDisc())->SaveToPng(saved), 0);
        c.prepare = [&, saved] {
            image = newImage();
            stream = saved;
            streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
        };
        c.call = [&] { return image->CreateFromStream(stream); };
        c.read = [&] { return Pixels(VpaPtr(image)); };
    } else if (what == "blobs" || what == "circle") {
        const bool fit = what == "circle";
        c.prepare = [&, fit] {
            bitmap = defects::NewBitmap(64, 48, true);
            bitmap->DrawDisk(20, 20, 9, DrawSet);
            bitmap->DrawDisk(45, 30, 6, DrawSet);
            bitmap->DrawRectangle(2, 40, 60, 44, DrawSet);
            blobs = defects::BlobsPtr(bitmap);
            if (fit)
                QCOMPARE(blobs->Create(), 0);
        };
        c.call = [&, fit] {
            if (!fit)
                return blobs->Create();
            IPolygon *outline = nullptr;
            int32_t status = blobs->get_Polygon(0, &outline);
            if (status == 0)
                status = outline->RobustCircleFit(0.9, &circle[0], &circle[1], &circle[2], nullptr);
            if (outline)
                outline->Release();
            return status;
        };
        c.read = [&, fit] {
            std::vector<double> v;
            if (fit)
                return std::vector<double>(circle, circle + 3);
            int32_t n = 0;
            blobs->get_NumberOfBlobs(&n);
            v.push_back(n);
            for (int32_t i = 0; i < n; ++i) {
                SBinaryMeasurements m;
                m.size = 168;
                blobs->get_BinaryMeasurements(i, &m);
                v.insert(v.end(), {double(m.PixelCount), double(m.Left), double(m.Top), double(m.Right),
                                   double(m.Bottom), m.XCentroid, m.YCentroid});
            }
            return v;
        };
    } else if (what == "biquadratic" || what == "bicubic") {
        const bool quad = what == "biquadratic";
        c.prepare = [&, quad] {
            if (quad)
                quadratic.Reset();
            else
                cubic.Reset();
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x) {
                    const double z = 5 + 0.5 * x - 0.25 * y + 0.125 * x * y + 0.01 * x * x * y;
                    QCOMPARE(quad ? quadratic.Accumulate(x, y, z) : cubic.Accumulate(x, y, z), 0);
                }
        };
        c.call = [&, quad] { return quad ? quadratic.Finish() : cubic.Finish(); };
        c.read = [&, quad] {
            std::vector<double> v;
            if (quad) {
                SBiquadraticFit f;
                quadratic.get_BiquadraticFit(&f);
                v.assign(f.coefficient, f.coefficient + 6);
                v.push_back(f.mean);
            } else {
                SBicubicFit f;
                cubic.get_BicubicFit(&f);
                v.assign(f.coefficient, f.coefficient + 10);
                v.push_back(f.mean);
            }
            return v;
        };
    } else if (what == "lighting") {
        c.prepare = [&] {
            image = LitDisc();
            input = VpaPtr(image);
            output = nullptr;
        };
        c.call = [&] {
            CCorrectLighting corrected(input, "PELK", "Low", nullptr);
            output = corrected.m_image;
            return int32_t(0);
        };
        c.read = [&] {
            std::vector<double> v = Pixels(output);
            v.push_back(static_cast<IImageVPA *>(output) == static_cast<IImageVPA *>(input) ? 1 : 0);
            return v;
        };
        fallback = Pixels(VpaPtr(LitDisc()));
        fallback.push_back(1);
    }

    // The normal result, and how many allocations the call makes.
    c.prepare();
    Outcome reference;
    long total = 0;
    {
        FailAllocation count(0);
        reference.status = c.call();
        total = g_calls;
    }
    reference.result = c.read();
    QCOMPARE(reference.status, 0);
    QVERIFY(total > 0);
    if (step)
        QVERIFY(reference.result != fallback);

    int failures = 0, escaped = 0;
    for (long n = 1; n <= total; ++n) {
        c.prepare();
        Outcome o;
        bool thrown = false;
        {
            FailAllocation fail(n);
            try {
                o.status = c.call();
            } catch (const std::bad_alloc &) {
                thrown = true;
            } catch (...) {
                g_armed = false;
                QFAIL(qPrintable(QString("allocation %1 of %2: not an allocation failure escaped").arg(n).arg(total)));
            }
        }
        const QString where = QString("allocation %1 of %2").arg(n).arg(total);
        if (thrown) {
            QVERIFY2(step, qPrintable(where + ": the failure escaped the operation"));
            ++escaped;
            continue;
        }
        // A failed operation leaves its object undefined: only a success is read.
        if (o.status == 0)
            o.result = c.read();
        if (o == reference)
            continue;
        if (step) {
            QVERIFY2(o.result == fallback, qPrintable(where + ": the step went on with a half-computed result"));
        } else {
            QVERIFY2(o.status == kFail,
                     qPrintable(where + QString(": status %1 with another result").arg(o.status, 0, 16)));
        }
        ++failures;
    }
    // The sweep did make calls fail.
    QVERIFY(failures + escaped > 0);
    if (step)
        QVERIFY(escaped > 0);
}

// The particle packaging works on the caller's image through its region of interest; when an
// allocation fails inside, the failure travels on but the image gets its own region back.
void tst_AllocationFailures::packagingGivesTheRegionBack()
{
    ImagePtr image = newImage();
    QCOMPARE(image->Create(100, 100, 1, 8, 1), 0);
    const VpaPtr vpa(image);
    defects::ImageProcessBasePtr process(static_cast<IUnknown *>(static_cast<IImageVPA *>(vpa)));
    QVERIFY(process);
    defects::BitmapProcessPtr own = defects::NewBitmap(100, 100, true);
    own->DrawRectangle(10, 10, 89, 89, DrawSet);
    QCOMPARE(process->put_RegionOfInterest(defects::RegionPtr(own)), 0);
    defects::RegionPtr before;
    process->get_RegionOfInterest(&before);
    QVERIFY(before);

    defects::BitmapProcessPtr dirt = defects::NewBitmap(100, 100, true);
    dirt->DrawDisk(50, 50, 4, DrawSet);
    dirt->DrawDisk(30, 60, 2, DrawSet);
    CCombineParticles combination(1.0, 50, 50, 40, 3, dirt, nullptr, 50, 50, 45, nullptr, nullptr);

    long total = 0;
    {
        FailAllocation count(0);
        CPackageParticles pack(vpa, &combination, 50, 50, 50, 50, 1.0);
        total = g_calls;
        QCOMPARE(pack.m_particles.size(), 2);
    }
    QVERIFY(total > 0);
    int escaped = 0;
    for (long n = 1; n <= total; ++n) {
        {
            FailAllocation fail(n);
            try {
                CPackageParticles pack(vpa, &combination, 50, 50, 50, 50, 1.0);
            } catch (const std::bad_alloc &) {
                ++escaped;
            }
        }
        defects::RegionPtr after;
        process->get_RegionOfInterest(&after);
        QVERIFY2(static_cast<IRegionOfInterest *>(after) == static_cast<IRegionOfInterest *>(before),
                 qPrintable(QString("allocation %1 of %2: the image lost its region").arg(n).arg(total)));
    }
    QVERIFY(escaped > 0);
}

QTEST_GUILESS_MAIN(tst_AllocationFailures)
#include "tst_allocationfailures.moc"
