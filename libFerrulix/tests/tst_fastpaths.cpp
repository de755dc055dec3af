// The vector paths of the filters against their plain forms: random images of odd sizes (one
// pixel, one row, one column, rows longer than the paths' blocks), every pixel type, with and
// without a region of interest, with a narrowed luminance range and in place, at every SIMD
// level the processor has. The plain level runs the per-pixel forms the other tests check against
// scipy's results and the definitions; the vector levels must give the same bits.
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "runtime/registry.h"
#include "filters/simd.h"
#include "filters/structuringelement.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace filters;
using namespace filtertest;

namespace {

struct Size {
    int32_t w, h;
};
const Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {3, 3}, {31, 7}, {67, 5}, {1031, 3}, {130, 23}};

template <class T>
Buffer<T> Noise(int32_t w, int32_t h, unsigned seed)
{
    std::mt19937 rng(seed);
    Buffer<T> b(w, h);
    for (T &v : b.Pixels()) {
        if constexpr (std::is_floating_point<T>::value) {
            const unsigned k = rng() % 64;
            // a few non-finite values among ordinary ones
            v = k == 0 ? std::numeric_limits<T>::quiet_NaN()
                       : k == 1 ? std::numeric_limits<T>::infinity()
                                : k == 2 ? -std::numeric_limits<T>::infinity() : T(int(rng() % 4001) - 2000) / 2;
        } else {
            // runs of equal values too, where orderings could differ
            v = rng() % 4 == 0 ? T(100) : T(rng());
        }
    }
    return b;
}

// The pixels as bytes, so that NaN compares equal to itself.
template <class T>
bool SameBits(const Buffer<T> &a, const Buffer<T> &b)
{
    return a.Pixels().size() == b.Pixels().size() &&
           std::memcmp(a.Pixels().data(), b.Pixels().data(), a.Pixels().size() * sizeof(T)) == 0;
}

typedef std::function<int32_t(ImageView &, const ImageView &)> Operation;

// Runs op on src into a destination holding fill at the given level; the destination's region
// and luminance range as given.
template <class T>
Buffer<T> RunAt(SimdLevel level, const Operation &op, const Buffer<T> &src, const Region *region, bool narrow,
                bool inPlace, int32_t *status)
{
    ForceSimdLevel(level);
    Buffer<T> s = src, d(src.Width(), src.Height(), 1, T(7));
    if (inPlace)
        d = src;
    ImageView dv = d.View(), sv = inPlace ? d.View() : s.View();
    dv.region = region;
    if (narrow) {
        dv.low = std::is_floating_point<T>::value ? -100.0 : 10.0;
        dv.high = std::is_floating_point<T>::value ? 100.0 : double(std::numeric_limits<T>::max() / 3);
    }
    *status = op(dv, sv);
    ResetSimdLevel();
    return d;
}

std::vector<SimdLevel> VectorLevels()
{
    std::vector<SimdLevel> levels;
    for (SimdLevel l : {SimdLevel::Sse2, SimdLevel::Avx2})
        if (ForceSimdLevel(l) == l)
            levels.push_back(l);
    ResetSimdLevel();
    return levels;
}

} // namespace

class tst_FastPaths : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ResetSimdLevel(); }
    void levelIsLoweredNeverRaised();
    void matchesPlain_data();
    void matchesPlain();

private:
    template <class T>
    void Compare(const QString &name, unsigned seed);
    IStructuringElement *m_disk = nullptr;
    IStructuringElement *m_large = nullptr;
    IStructuringElement *m_odd = nullptr;
};

void tst_FastPaths::levelIsLoweredNeverRaised()
{
    QCOMPARE(ForceSimdLevel(SimdLevel::Plain), SimdLevel::Plain);
    QCOMPARE(ActiveSimdLevel(), SimdLevel::Plain);
    const SimdLevel best = ForceSimdLevel(SimdLevel::Avx2);
    QVERIFY(best != SimdLevel::Plain); // every x86-64 processor has SSE2
    QCOMPARE(ForceSimdLevel(SimdLevel::Sse2), SimdLevel::Sse2);
    // the environment lowers the level the same way
    const QByteArray saved = qgetenv("FERRULIX_SIMD");
    qputenv("FERRULIX_SIMD", "plain");
    ResetSimdLevel();
    QCOMPARE(ActiveSimdLevel(), SimdLevel::Plain);
    qputenv("FERRULIX_SIMD", "sse2");
    ResetSimdLevel();
    QCOMPARE(ActiveSimdLevel(), SimdLevel::Sse2);
    qunsetenv("FERRULIX_SIMD");
    ResetSimdLevel();
    QCOMPARE(ActiveSimdLevel(), best);
    if (!saved.isNull())
        qputenv("FERRULIX_SIMD", saved);
    ResetSimdLevel();
}

void tst_FastPaths::matchesPlain_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"Gaussian3x3", "Median3x3", "ErodeRectangle 5x3", "DilateRectangle 1x4",
                           "ErodeRectangle 15x15", "DilateRectangle 15x15", "DilateRectangle 12x3", "OpenRectangle 4x3",
                           "CloseRectangle 3x5", "TopHatRectangle 7x2", "WellRectangle 2x7", "Erode disk",
                           "Dilate disk", "Open disk", "Close disk", "Erode odd element", "Dilate odd element",
                           "TopHat disk", "Well odd element", "Erode large disk", "Open large disk",
                           "Close large disk", "Close odd element",
                           "MedianRectangle 3x3", "MedianRectangle 5x5", "MedianRectangle 4x3",
                           "MedianRectangle 11x11"})
        QTest::newRow(op) << QString(op);
}

template <class T>
void tst_FastPaths::Compare(const QString &name, unsigned seed)
{
    const QStringList words = name.split(' ');
    const QString op = words[0];
    int32_t w = 1, h = 1;
    if (words.size() > 1 && words[1].contains('x')) {
        w = words[1].section('x', 0, 0).toInt();
        h = words[1].section('x', 1, 1).toInt();
    }
    IStructuringElement *element = name.contains("large disk") ? m_large : name.contains("disk") ? m_disk : m_odd;
    RectMorphology<T> rect; // one object for every call, as an image keeps it
    const Operation operation = [&](ImageView &d, const ImageView &s) -> int32_t {
        if (op == "Gaussian3x3")
            return Gaussian3x3<T>(d, s, 0);
        if (op == "Median3x3")
            return Median3x3<T>(d, s, 0);
        if (op == "MedianRectangle")
            return MedianRectangle<T>(d, s, 0, w, h);
        if (op == "ErodeRectangle")
            return rect.ErodeRectangle(d, s, 0, w, h, w / 2, h - 1);
        if (op == "DilateRectangle")
            return rect.DilateRectangle(d, s, 0, w, h, 0, h / 2);
        if (op == "OpenRectangle")
            return rect.OpenRectangle(d, s, 0, w, h);
        if (op == "CloseRectangle")
            return rect.CloseRectangle(d, s, 0, w, h);
        if (op == "TopHatRectangle")
            return rect.TopHatRectangle(d, s, 0, w, h);
        if (op == "WellRectangle")
            return rect.WellRectangle(d, s, 0, w, h);
        if (op == "Erode")
            return SEMorphology<T>::Erode(d, s, 0, element);
        if (op == "Dilate")
            return SEMorphology<T>::Dilate(d, s, 0, element);
        if (op == "Open")
            return SEMorphology<T>::Open(d, s, 0, element);
        if (op == "Close")
            return SEMorphology<T>::Close(d, s, 0, element);
        if (op == "TopHat")
            return SEMorphology<T>::TopHat(d, s, 0, element);
        if (op == "Well")
            return SEMorphology<T>::Well(d, s, 0, element);
        return E_FAIL;
    };
    const std::vector<SimdLevel> levels = VectorLevels();
    for (const Size &size : kSizes) {
        const Buffer<T> src = Noise<T>(size.w, size.h, seed + unsigned(size.w * 7 + size.h));
        std::mt19937 rng(seed);
        std::vector<uint8_t> mask(size_t(size.w) * size_t(size.h));
        for (uint8_t &m : mask)
            m = rng() % 5 != 0;
        const Region region = Region::FromMask(mask, size.w, size.h);
        // a disc away from the frame's corner, as a face's glass: its box starts inside the frame
        std::vector<uint8_t> discMask(mask.size());
        const double cx = size.w * 0.6, cy = size.h * 0.45, radius = std::min(size.w, size.h) / 3.0 + 0.5;
        for (int32_t y = 0; y < size.h; ++y)
            for (int32_t x = 0; x < size.w; ++x)
                discMask[size_t(y) * size_t(size.w) + size_t(x)] = std::hypot(x - cx, y - cy) <= radius;
        const Region disc = Region::FromMask(discMask, size.w, size.h);
        for (int variant = 0; variant < 5; ++variant) {
            const Region *r = variant == 1 ? &region : variant == 4 ? &disc : nullptr;
            const bool narrow = variant == 2, inPlace = variant == 3;
            int32_t plainStatus = 0;
            const Buffer<T> plain = RunAt<T>(SimdLevel::Plain, operation, src, r, narrow, inPlace, &plainStatus);
            for (SimdLevel level : levels) {
                int32_t status = 0;
                const Buffer<T> fast = RunAt<T>(level, operation, src, r, narrow, inPlace, &status);
                const QString what = QString("%1, %2 bytes, %3x%4, %5, %6")
                                         .arg(name)
                                         .arg(sizeof(T))
                                         .arg(size.w)
                                         .arg(size.h)
                                         .arg(variant == 0 ? "whole" : variant == 1 ? "region" : variant == 2 ? "narrow range" : variant == 3 ? "in place" : "disc region")
                                         .arg(SimdLevelName(level));
                QVERIFY2(status == plainStatus, qPrintable(what));
                QVERIFY2(SameBits(fast, plain), qPrintable(what));
            }
        }
    }
}

void tst_FastPaths::matchesPlain()
{
    QFETCH(QString, operation);
    CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&m_disk));
    m_disk->CreateDisk(3.0);
    CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&m_large));
    m_large->CreateDisk(9.0);
    // off-centre, with gaps and a repeated offset
    m_odd = NewElement({{-2, 0}, {-1, 0}, {1, 0}, {2, -3}, {3, -3}, {0, 2}, {-2, 0}});
    Compare<uint8_t>(operation, 1);
    Compare<uint16_t>(operation, 2);
    // the rectangle median has vector paths for 8 and 16 bits only (and its plain 32-bit and
    // float engines are slow in a debug build)
    if (!operation.startsWith("MedianRectangle")) {
        Compare<uint32_t>(operation, 3);
        Compare<float>(operation, 4);
    }
    m_disk->Release();
    m_large->Release();
    m_odd->Release();
}

QTEST_APPLESS_MAIN(tst_FastPaths)
#include "tst_fastpaths.moc"
