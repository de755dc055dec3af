// Blob labelling and binary measurements: small hand-worked cases, and random bitmaps (odd
// widths included) against scipy.ndimage.label / find_objects / center_of_mass, run with
// /usr/bin/python3.
#include "binary/bitmap.h"
#include "tests/bitmaptestutil.h"
#include "image/imagemath.h"
#include "tests/imagetestutil.h"
#include "image/ihistogram.h"
#include "tests/stdoutcapture.h"
#include "geometry/polygon.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace {


SBinaryMeasurements blob(CBITMAP *b, int i)
{
    SBinaryMeasurements m;
    m.size = 168;
    b->get_BinaryMeasurements(int32_t(i), &m);
    return m;
}

// The first field in which two blobs' measurements differ, empty when none does. Fields one by
// one, never the whole structure: its padding after Touches holds whatever the stack held. The
// real values bit for bit (a NaN equals itself; 0 and -0 differ).
QString differingField(const SBinaryMeasurements &a, const SBinaryMeasurements &b)
{
#define INSTR_BLOB_FIELD(name)                                  \
    if (std::memcmp(&a.name, &b.name, sizeof a.name) != 0)      \
        return QStringLiteral(#name);
    INSTR_BLOB_FIELD(size) INSTR_BLOB_FIELD(PixelCount) INSTR_BLOB_FIELD(Left) INSTR_BLOB_FIELD(Top)
    INSTR_BLOB_FIELD(Right) INSTR_BLOB_FIELD(Bottom) INSTR_BLOB_FIELD(LeftFirstRow) INSTR_BLOB_FIELD(LeftLastRow)
    INSTR_BLOB_FIELD(RightFirstRow) INSTR_BLOB_FIELD(RightLastRow) INSTR_BLOB_FIELD(TopFirstColumn)
    INSTR_BLOB_FIELD(TopLastColumn) INSTR_BLOB_FIELD(BottomFirstColumn) INSTR_BLOB_FIELD(BottomLastColumn)
    INSTR_BLOB_FIELD(Touches) INSTR_BLOB_FIELD(XCentroid) INSTR_BLOB_FIELD(YCentroid)
    INSTR_BLOB_FIELD(PixelCountEquivalentRadius) INSTR_BLOB_FIELD(XXMoment) INSTR_BLOB_FIELD(YYMoment)
    INSTR_BLOB_FIELD(XYMoment) INSTR_BLOB_FIELD(AxisA) INSTR_BLOB_FIELD(AxisB) INSTR_BLOB_FIELD(AxisC)
    INSTR_BLOB_FIELD(AxisMoment) INSTR_BLOB_FIELD(Length) INSTR_BLOB_FIELD(Width) INSTR_BLOB_FIELD(Orientation)
#undef INSTR_BLOB_FIELD
    return QString();
}

SBinaryMeasurements measureRun(int32_t row, int32_t start, int32_t end)
{
    measure::CBinaryMeasurements acc;
    acc.Accumulate(row, start, end);
    acc.Finish(0, 0, 19, 19);
    SBinaryMeasurements m;
    m.size = 0;
    acc.get_BinaryMeasurements(&m);
    return m;
}

} // namespace

class TestBlobs : public QObject
{
    Q_OBJECT

private slots:
    void singlePixelAndLines();
    void emptyAccumulator();
    void smallLabellings();
    void errors();
    void measureBinaryAgain();
    void wholeBitmap();
    void againstScipy();
    void blobProducts();
    void grayMeasurementRestoresRegion();
    void sorting();
    void sortingManyBlobs();
    void clearBlobsInOwnBitmap();
    void measurementsOfTheLabelling_data();
    void measurementsOfTheLabelling();
    void setsWithinAgainstFlooding_data();
    void setsWithinAgainstFlooding();
};

void TestBlobs::singlePixelAndLines()
{
    SBinaryMeasurements m = measureRun(7, 5, 5);
    QCOMPARE(m.size, 0);
    QCOMPARE(m.PixelCount, 1);
    QCOMPARE(m.Left, 5);
    QCOMPARE(m.Bottom, 7);
    QCOMPARE(m.LeftFirstRow, 7);
    QCOMPARE(m.BottomLastColumn, 5);
    QCOMPARE(m.XCentroid, 5.0);
    QCOMPARE(m.YCentroid, 7.0);
    QCOMPARE(m.PixelCountEquivalentRadius, FastSqrt(1 / 3.141592653589793));
    QCOMPARE(m.Length, 1.0);
    QCOMPARE(m.Width, 1.0);
    QCOMPARE(m.Orientation, 0.0);
    QCOMPARE(m.Touches, 0);
    QCOMPARE(measureRun(7, 0, 0).Touches, 1);
    QCOMPARE(measureRun(19, 19, 19).Touches, 1);

    m = measureRun(3, 2, 6);
    QCOMPARE(m.XXMoment, 2.0);
    QCOMPARE(m.YYMoment, 0.0);
    QCOMPARE(m.Length, 5.898979187011719);
    QCOMPARE(m.Width, 1.0);
    QCOMPARE(m.Orientation, 0.0);

    measure::CBinaryMeasurements v;
    for (int y = 2; y <= 6; ++y)
        v.Accumulate(y, 3, 3);
    v.Finish(0, 0, 19, 19);
    QCOMPARE(v.Record().Orientation, 90.0);
    QCOMPARE(v.Record().Length, 5.898979187011719);

    measure::CBinaryMeasurements d, e;
    for (int i = 0; i <= 4; ++i) {
        d.Accumulate(i, i, i);
        e.Accumulate(4 - i, i, i);
    }
    d.Finish(0, 0, 19, 19);
    e.Finish(0, 0, 19, 19);
    QCOMPARE(d.Record().XYMoment, 2.0);
    QCOMPARE(d.Record().Orientation, 45.0);
    QCOMPARE(d.Record().Length, 7.928203582763672);
    QCOMPARE(d.Record().Width, 1.0);
    QCOMPARE(e.Record().Orientation, 135.0);
}

void TestBlobs::emptyAccumulator()
{
    measure::CBinaryMeasurements a;
    QCOMPARE(a.Finish(0, 0, 9, 9), S_FALSE);
    QCOMPARE(a.Record().Left, 2147483647);
    QCOMPARE(a.Record().Right, int32_t(-2147483647 - 1));
    QCOMPARE(a.Record().Touches, 0);
    QCOMPARE(a.Record().size, 168);
}

void TestBlobs::smallLabellings()
{
    Bits diagonal(4, 4);
    diagonal->put_Bit(0, 0, 1);
    diagonal->put_Bit(1, 1, 1);
    int32_t n;
    QCOMPARE(diagonal->Create(), S_OK);
    diagonal->get_NumberOfBlobs(&n);
    QCOMPARE(n, 1);
    QCOMPARE(diagonal->CreateFourConnected(), S_OK);
    diagonal->get_NumberOfBlobs(&n);
    QCOMPARE(n, 2);

    Bits four(3, 3);
    for (int p : {0, 2})
        for (int q : {0, 2})
            four->put_Bit(q, p, 1);
    four->Create();
    four->get_NumberOfBlobs(&n);
    QCOMPARE(n, 4);
    const int xs[] = {0, 2, 0, 2}, ys[] = {0, 0, 2, 2};
    for (int i = 0; i < 4; ++i) {
        int32_t label, index;
        four->get_Label(i, &label);
        QCOMPARE(label, i + 1);
        four->get_Index(label, &index);
        QCOMPARE(index, i);
        QCOMPARE(blob(four.b, i).Left, xs[i]);
        QCOMPARE(blob(four.b, i).Top, ys[i]);
    }

    // U, inverted U, an S and a spiral are one blob each
    const char *shapes[] = {"1...1\n1...1\n11111", "11111\n1...1\n1...1", "11111\n1....\n11111\n....1\n11111",
                            "1111111\n1.....1\n1.111.1\n1.1.1.1\n1.1...1\n1.11111"};
    for (const char *shape : shapes) {
        const QStringList rows = QString(shape).split('\n');
        Bits s(rows[0].size(), rows.size());
        for (int y = 0; y < rows.size(); ++y)
            for (int x = 0; x < rows[y].size(); ++x)
                s->put_Bit(x, y, rows[y][x] == '1');
        s->Create();
        s->get_NumberOfBlobs(&n);
        QCOMPARE(n, 1);
        s->CreateFourConnected();
        s->get_NumberOfBlobs(&n);
        QCOMPARE(n, 1);
    }

    // twenty-one separate pixels; only the one in the corner touches the border
    Bits many(42, 3);
    for (int i = 0; i < 20; ++i)
        many->put_Bit(2 * i + 1, 1, 1);
    many->put_Bit(41, 2, 1);
    many->Create();
    many->get_NumberOfBlobs(&n);
    QCOMPARE(n, 21);
    QCOMPARE(blob(many.b, 0).Touches, 0);
    QCOMPARE(blob(many.b, 19).Left, 39);
    QCOMPARE(blob(many.b, 20).Touches, 1);
    Bits empty(7, 5);
    QCOMPARE(empty->Create(), S_OK);
    empty->get_NumberOfBlobs(&n);
    QCOMPARE(n, 0);
}

void TestBlobs::errors()
{
    Bits b(5, 5);
    b->put_Bit(2, 2, 1);
    b->Create();
    int32_t out = 9;
    SBinaryMeasurements m;
    SGrayMeasurements g;
    StdoutCapture c;
    QCOMPARE(b->get_Label(1, &out), E_FAIL);
    QCOMPARE(out, 0);
    out = 9;
    QCOMPARE(b->get_Index(2, &out), E_FAIL);
    QCOMPARE(out, 0);
    QCOMPARE(b->get_Index(0, &out), E_FAIL);
    QCOMPARE(b->get_Label(-1, &out), E_FAIL);
    QCOMPARE(b->get_BinaryMeasurements(1, &m), E_FAIL);
    QCOMPARE(b->get_GrayMeasurements(-1, &g), E_FAIL);
    QCOMPARE(b->MeasureBinary(-1, 0, BinaryExtractAll), E_FAIL);
    // the counts in one call: every index asked for must be a blob's, none written otherwise
    int32_t counts[3] = {7, 7, 7};
    QCOMPARE(b->get_PixelCounts(0, 2, counts), E_FAIL);
    QCOMPARE(b->get_PixelCounts(-1, 1, counts), E_FAIL);
    QCOMPARE(b->get_PixelCounts(1, 1, counts), E_FAIL);
    QCOMPARE(b->get_PixelCounts(0, -1, counts), E_FAIL);
    QCOMPARE(b->get_PixelCounts(0, 1, nullptr), E_FAIL);
    QCOMPARE(counts[0], 7);
    QCOMPARE(b->get_PixelCounts(1, 0, nullptr), S_OK);
    QCOMPARE(b->get_PixelCounts(0, 1, counts), S_OK);
    QCOMPARE(counts[0], 1);
    QCOMPARE(counts[1], 7);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBlobAnalyzer::get_Label: Index is out of range.\n"
                     "Error: IBlobAnalyzer::get_Index: Label is out of range.\n"
                     "Error: IBlobAnalyzer::get_Index: Label is out of range.\n"
                     "Error: IBlobAnalyzer::get_Label: Index is out of range.\n"
                     "Error: IBlobAnalyzer::get_BinaryMeasurements: Index is out of range.\n"
                     "Error: IBlobAnalyzer::get_GrayMeasurements: Index is out of range.\n"
                     "Error: IBlobAnalyzer::MeasureBinary: start index cannot be negative.\n"
                     "Error: IBlobAnalyzer::get_PixelCounts: Indices are out of range.\n"
                     "Error: IBlobAnalyzer::get_PixelCounts: Indices are out of range.\n"
                     "Error: IBlobAnalyzer::get_PixelCounts: Indices are out of range.\n"
                     "Error: IBlobAnalyzer::get_PixelCounts: Indices are out of range.\n"
                     "Error: IBlobAnalyzer::get_PixelCounts: Indices are out of range.\n"));
}

void TestBlobs::measureBinaryAgain()
{
    Bits b(20, 10);
    b->DrawDisk(4, 4, 3, DrawSet);
    b->DrawRectangle(10, 2, 15, 7, DrawSet);
    b->DrawLine(0, 9, 19, 9, DrawSet);
    b->Create();
    int32_t n;
    b->get_NumberOfBlobs(&n);
    QCOMPARE(n, 3);
    std::vector<SBinaryMeasurements> before;
    for (int i = 0; i < n; ++i)
        before.push_back(blob(b.b, i));
    QCOMPARE(b->MeasureBinary(0, 1000, BinaryExtractAll), S_OK);
    for (int i = 0; i < n; ++i) {
        const SBinaryMeasurements again = blob(b.b, i);
        const QString field = differingField(before[size_t(i)], again);
        QVERIFY2(field.isEmpty(), qPrintable(field));
    }
    QCOMPARE(b->MeasureBinary(2, 1, BinaryExtractAll), S_OK);
    // a changed row no longer belongs to its blob
    b->DrawHorizontalLine(9, 0, 19, DrawSet);
    b->MeasureBinary(0, 2, BinaryExtractAll);
    QCOMPARE(blob(b.b, 2).PixelCount, 0);
}

void TestBlobs::wholeBitmap()
{
    Bits b(13, 7);
    b->DrawRectangle(2, 1, 4, 5, DrawSet);
    b->put_Bit(12, 6, 1);
    SBinaryMeasurements m;
    m.size = 1;
    QCOMPARE(b->get_BinaryMeasurements(BinaryExtractAll, &m), S_OK);
    QCOMPARE(m.size, 1);
    QCOMPARE(m.PixelCount, 16);
    QCOMPARE(m.Right, 12);
    QCOMPARE(m.Touches, 1);
}

void TestBlobs::againstScipy()
{
    std::mt19937 rng(2024);
    const int sizes[][2] = {{1, 1}, {5, 1}, {1, 7}, {37, 23}, {61, 40}, {64, 64}, {100, 33}, {13, 13}};
    const int densities[] = {30, 50, 65};
    std::vector<CComObject<CBITMAP> *> bitmaps;
    QString text;
    for (const auto &size : sizes)
        for (int d : densities) {
            CComObject<CBITMAP> *b = CBITMAP::New();
            b->AddRef();
            b->Create(size[0], size[1], 1);
            for (int y = 0; y < size[1]; ++y) {
                for (int x = 0; x < size[0]; ++x) {
                    const int v = int(rng() % 100) < d;
                    b->put_Bit(x, y, v);
                    text += v ? '1' : '.';
                }
                text += '\n';
            }
            text += '\n';
            bitmaps.push_back(b);
        }
    QTemporaryDir dir;
    QFile f(dir.filePath("bitmaps.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    f.close();
    QProcess python;
    python.start("/usr/bin/python3", {LABEL_SCRIPT, f.fileName()});
    QVERIFY(python.waitForFinished(120000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    int at = 0;
    for (CComObject<CBITMAP> *b : bitmaps) {
        for (int eight = 1; eight >= 0; --eight) {
            QVERIFY(lines[at].startsWith("bitmap "));
            const int expected = lines[at++].mid(7).toInt();
            QCOMPARE(eight ? b->Create() : b->CreateFourConnected(), S_OK);
            int32_t n;
            b->get_NumberOfBlobs(&n);
            QCOMPARE(n, expected);
            int64_t total = 0;
            for (int i = 0; i < n; ++i) {
                const QStringList f = lines[at++].split(' ');
                const SBinaryMeasurements m = blob(b, i);
                total += m.PixelCount;
                QCOMPARE(m.PixelCount, f[0].toInt());
                QCOMPARE(m.Left, f[1].toInt());
                QCOMPARE(m.Top, f[2].toInt());
                QCOMPARE(m.Right, f[3].toInt());
                QCOMPARE(m.Bottom, f[4].toInt());
                const double ref[5] = {f[5].toDouble(), f[6].toDouble(), f[7].toDouble(), f[8].toDouble(), f[9].toDouble()};
                const double got[5] = {m.XCentroid, m.YCentroid, m.XXMoment, m.YYMoment, m.XYMoment};
                for (int k = 0; k < 5; ++k)
                    if (std::fabs(got[k] - ref[k]) > 1e-6 * (1 + std::fabs(ref[k])))
                        QFAIL(qPrintable(QString("blob %1 value %2: %3, scipy %4").arg(i).arg(k).arg(got[k]).arg(ref[k])));
                int32_t label;
                b->get_Label(i, &label);
                QCOMPARE(label, i + 1);
            }
            int32_t count;
            b->get_Count(&count);
            QCOMPARE(int64_t(count), total);
        }
        b->Release();
    }
    QCOMPARE(at, lines.size());
}

void TestBlobs::blobProducts()
{
    Bits b(30, 20);
    b->DrawDisk(8, 8, 5, DrawSet);
    b->DrawRectangle(20, 3, 27, 15, DrawSet);
    b->DrawLine(18, 19, 29, 17, DrawSet);
    b->Create();
    int32_t n;
    b->get_NumberOfBlobs(&n);
    QCOMPARE(n, 3);
    for (int i = 0; i < n; ++i) {
        IBitmap *one = nullptr;
        QCOMPARE(b->get_Bitmap(i, &one), S_OK);
        InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> p(one);
        int32_t count;
        p->get_Count(&count);
        QCOMPARE(count, blob(b.b, i).PixelCount);
        InterfacePtr<IBlobAnalyzer, &IID_IBlobAnalyzer> a(one);
        a->Create();
        int32_t m;
        a->get_NumberOfBlobs(&m);
        QCOMPARE(m, 1);
        SBinaryMeasurements again;
        a->get_BinaryMeasurements(0, &again);
        const SBinaryMeasurements original = blob(b.b, i);
        QCOMPARE(again.PixelCount, original.PixelCount);
        QCOMPARE(again.XCentroid, original.XCentroid);
        QCOMPARE(again.Orientation, original.Orientation);
        one->Release();
    }
    // all blobs drawn back give the bitmap
    Bits all(30, 20);
    for (int i = 0; i < n; ++i)
        QCOMPARE(b->DrawInBitmap(i, static_cast<IBitmap *>(all.b), DrawSet), S_OK);
    QCOMPARE(all->Compare(static_cast<IBitmap *>(b.b)), S_OK);
    StdoutCapture c;
    IBitmap *none = reinterpret_cast<IBitmap *>(1);
    QCOMPARE(b->get_Bitmap(3, &none), E_FAIL);
    QVERIFY(none == nullptr);
    QCOMPARE(b->DrawInBitmap(-1, static_cast<IBitmap *>(all.b), DrawSet), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBlobAnalyzer::get_Bitmap: BlobNumber is out of range.\n"
                     "Error: IBlobAnalyzer::DrawInBitmap: BlobNumber is out of range.\n"));
}

void TestBlobs::grayMeasurementRestoresRegion()
{
    Bits b(12, 8);
    b->DrawRectangle(1, 1, 3, 2, DrawSet);
    b->DrawRectangle(7, 4, 10, 7, DrawSet);
    b->Create();
    ImagePtr image = newImage();
    image->Create(12, 8, 1, 8, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            setPixel<uint8_t>(image, 0, x, y, uint8_t(x + 10 * y));
    InterfacePtr<IImageProcessBase, &IID_IImageProcessBase> process(image);
    Bits zone(12, 8);
    zone->One();
    process->put_RegionOfInterest(static_cast<IRegionOfInterest *>(zone.b));
    QCOMPARE(b->MeasureGray(0, 5, GrayExtractMeasurementType(3), process), S_OK);
    for (int i = 0; i < 2; ++i) {
        const SBinaryMeasurements m = blob(b.b, i);
        double sum = 0, sumX = 0, sumY = 0;
        for (int y = m.Top; y <= m.Bottom; ++y)
            for (int x = m.Left; x <= m.Right; ++x) {
                sum += x + 10 * y;
                sumX += double(x + 10 * y) * x;
                sumY += double(x + 10 * y) * y;
            }
        SGrayMeasurements g;
        g.size = 7;
        QCOMPARE(b->get_GrayMeasurements(i, &g), S_OK);
        QCOMPARE(g.size, 7);
        QCOMPARE(g.count, m.PixelCount);
        QCOMPARE(g.mean, sum / m.PixelCount);
        QVERIFY(std::fabs(g.centroidX - sumX / sum) < 1e-9);
        QVERIFY(std::fabs(g.centroidY - sumY / sum) < 1e-9);
    }
    auto regionIsZone = [&]() {
        IRegionOfInterest *r = nullptr;
        process->get_RegionOfInterest(&r);
        const bool same = r == static_cast<IRegionOfInterest *>(zone.b);
        if (r)
            r->Release();
        return same;
    };
    QVERIFY(regionIsZone());
    tagRECT box;
    b->get_BoundingBox(&box);
    QCOMPARE(box.right, 11);

    IHistogram *histogram = nullptr;
    QCOMPARE(b->get_Histogram(1, process, &histogram), S_OK);
    QVERIFY(histogram);
    histogram->Release();
    QVERIFY(regionIsZone());

    // a failing measurement (several bands) puts the region and the selection back as well
    ImagePtr two = newImage();
    two->Create(12, 8, 2, 8, 1);
    InterfacePtr<IImageProcessBase, &IID_IImageProcessBase> twoProcess(two);
    twoProcess->put_BandToProcess(-1);
    twoProcess->put_RegionOfInterest(static_cast<IRegionOfInterest *>(zone.b));
    StdoutCapture c;
    QCOMPARE(b->MeasureGray(0, 1, GrayExtractMeasurementType(3), twoProcess), E_FAIL);
    QCOMPARE(b->MeasureGray(-1, 1, GrayExtractMeasurementType(3), process), E_FAIL);
    c.text();
    IRegionOfInterest *r = nullptr;
    twoProcess->get_RegionOfInterest(&r);
    QVERIFY(r == static_cast<IRegionOfInterest *>(zone.b));
    r->Release();
    b->get_BoundingBox(&box);
    QCOMPARE(box.left, 0);
    QCOMPARE(box.bottom, 7);
    SRun *begin, *end;
    b->GetRowRuns(1, &begin, &end);
    QCOMPARE(int(end - begin), 1);
}

void TestBlobs::sorting()
{
    // blobs of 5, 12 and 12 pixels, labels 1, 2, 3
    Bits b(30, 3);
    b->DrawHorizontalLine(0, 0, 4, DrawSet);
    b->DrawHorizontalLine(0, 6, 17, DrawSet);
    b->DrawHorizontalLine(2, 0, 11, DrawSet);
    b->Create();
    auto labels = [&]() {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            int32_t l;
            b->get_Label(i, &l);
            out.push_back(l);
        }
        return out;
    };
    QCOMPARE(b->Sort(0, 99, SortPixelCount, 1), S_OK);
    QCOMPARE(labels(), (std::vector<int>{2, 3, 1}));
    const int expectedIndex[] = {2, 0, 1};
    for (int l = 1; l <= 3; ++l) {
        int32_t index;
        b->get_Index(l, &index);
        QCOMPARE(index, expectedIndex[l - 1]);
        QCOMPARE(blob(b.b, index).PixelCount, l == 1 ? 5 : 12);
    }
    b->Sort(0, 2, SortPixelCount, 0);
    QCOMPARE(labels(), (std::vector<int>{1, 2, 3}));
    b->Sort(1, 2, SortTop, 1);
    QCOMPARE(labels(), (std::vector<int>{1, 3, 2}));
    b->Sort(0, 2, SortGrayAverage, 0);
    QCOMPARE(labels(), (std::vector<int>{1, 3, 2}));
    b->Sort(0, 2, SortXCentroid, 1);
    QCOMPARE(labels(), (std::vector<int>{2, 3, 1}));
    StdoutCapture c;
    QCOMPARE(b->Sort(2, 1, SortTop, 0), S_OK);
    QCOMPARE(b->Sort(0, 2, SortMeasurementType(3), 0), E_FAIL);
    QCOMPARE(b->Sort(-1, 2, SortTop, 0), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBlobAnalyzer::Sort: start index cannot be greater than stop index.\n"
                     "Error: IBlobAnalyzer::SortBlobs: unknown sort key\n"
                     "Error: IBlobAnalyzer::Sort: start index cannot be negative.\n"));
    QCOMPARE(labels(), (std::vector<int>{2, 3, 1}));
    Bits empty(4, 4);
    empty->Create();
    StdoutCapture quiet;
    QCOMPARE(empty->Sort(0, -1, SortTop, 0), S_OK);
    QCOMPARE(QString::fromStdString(quiet.text()), QString());
}

// Many blobs with many equal sizes, sorted over the whole table and over a part of it, each way:
// the labels follow a stable sort of the sizes.
void TestBlobs::sortingManyBlobs()
{
    Bits b(400, 3);
    std::mt19937 random(5);
    for (int x = 0; x + 4 < 400;) {
        const int length = 1 + int(random() % 4);
        b->DrawHorizontalLine(0, x, x + length - 1, DrawSet);
        x += length + 1;
    }
    b->Create();
    int32_t n = 0;
    b->get_NumberOfBlobs(&n);
    QVERIFY(n > 50);
    auto table = [&]() {
        std::vector<std::pair<int, int>> out; // label, size
        for (int i = 0; i < n; ++i) {
            int32_t label;
            b->get_Label(i, &label);
            out.emplace_back(label, blob(b.b, i).PixelCount);
        }
        return out;
    };
    for (int descending : {1, 0}) {
        for (int start : {0, 7}) {
            std::vector<std::pair<int, int>> expected = table();
            std::stable_sort(expected.begin() + start, expected.end() - 3, [&](const auto &p, const auto &q) {
                return descending ? q.second < p.second : p.second < q.second;
            });
            QCOMPARE(b->Sort(start, n - 4, SortPixelCount, descending), S_OK);
            QCOMPARE(table(), expected);
            for (int i = 0; i < n; ++i) {
                int32_t index = -1;
                b->get_Index(expected[size_t(i)].first, &index);
                QCOMPARE(index, i);
            }
        }
    }
}


// Blobs side by side on the same rows, cleared one after another in their own bitmap (as the
// inspection drops particles along a scratch): each goes, the others stay until their turn.
void TestBlobs::clearBlobsInOwnBitmap()
{
    Bits b(60, 10);
    for (int i = 0; i < 5; ++i)
        b->DrawRectangle(2 + i * 11, 3, 8 + i * 11, 6, DrawSet);
    b->Create();
    int32_t n = 0;
    b->get_NumberOfBlobs(&n);
    QCOMPARE(n, 5);
    IBitmap *self = static_cast<IBitmap *>(b.b);
    QCOMPARE(b->DrawInBitmap(1, self, DrawSet), S_OK); // its own pixels: nothing changes
    for (int i : {0, 2, 3}) {
        QCOMPARE(b->DrawInBitmap(i, self, DrawClear), S_OK);
        QCOMPARE(b->DrawInBitmap(i, self, DrawClear), S_OK); // a second time: nothing left to clear
    }
    int32_t count = 0;
    b->get_Count(&count);
    QCOMPARE(count, 2 * 7 * 4);
    b->Create();
    b->get_NumberOfBlobs(&n);
    QCOMPARE(n, 2);
    QCOMPARE(blob(b.b, 0).Left, 13);
    QCOMPARE(blob(b.b, 1).Left, 46);
}

namespace {

// Blobs of many sizes and shapes: noise pixels, a disc, a ring, a diagonal line, a frame edge.
void DrawBlobs(CBITMAP *b)
{
    std::mt19937 gen(11);
    for (int i = 0; i < 300; ++i)
        b->put_Bit(int32_t(gen() % 97), int32_t(gen() % 61), 1);
    b->DrawDisk(30, 30, 9, DrawSet);
    b->DrawDisk(70, 25, 12, DrawSet);
    b->DrawDisk(70, 25, 8, DrawClear);
    b->DrawLine(5, 55, 40, 45, DrawSet);
    b->DrawLine(0, 0, 0, 60, DrawSet);
}

} // namespace

void TestBlobs::measurementsOfTheLabelling_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("read at once") << 0;
    QTest::newRow("a pixel set after the labelling") << 1;
    QTest::newRow("a row drawn over") << 2;
    QTest::newRow("the bitmap cleared") << 3;
    QTest::newRow("the bitmap inverted") << 4;
    QTest::newRow("the bitmap made again") << 5;
    QTest::newRow("a blob cleared in its own bitmap") << 6;
    QTest::newRow("sorted by size") << 7;
}

// Whatever changes the runs after a labelling, and in whatever order its blobs are read, each
// blob's measurements, pixel count, label and index are those of the bitmap it labelled.
void TestBlobs::measurementsOfTheLabelling()
{
    QFETCH(int, change);
    Bits reference(97, 61);
    DrawBlobs(reference);
    QCOMPARE(reference->Create(), S_OK);
    int32_t n = 0;
    reference->get_NumberOfBlobs(&n);
    QVERIFY(n > 100);
    std::vector<SBinaryMeasurements> expected;
    for (int i = 0; i < n; ++i)
        expected.push_back(blob(reference.b, i));

    Bits b(97, 61);
    DrawBlobs(b);
    QCOMPARE(b->Create(), S_OK);
    // the shapes read before any change: what a search over the sizes reads first
    for (int i = 0; i < n; ++i) {
        int32_t count = -1, label = 0, index = -1;
        QCOMPARE(b->get_PixelCount(i, &count), S_OK);
        QCOMPARE(count, expected[size_t(i)].PixelCount);
        QCOMPARE(b->get_Label(i, &label), S_OK);
        QCOMPARE(label, i + 1);
        QCOMPARE(b->get_Index(label, &index), S_OK);
        QCOMPARE(index, i);
    }
    // the same counts in one call, whole table and a slice at its end
    std::vector<int32_t> counts(size_t(n), -1);
    QCOMPARE(b->get_PixelCounts(0, n, counts.data()), S_OK);
    for (int i = 0; i < n; ++i)
        QCOMPARE(counts[size_t(i)], expected[size_t(i)].PixelCount);
    QCOMPARE(b->get_PixelCounts(n - 3, 3, counts.data()), S_OK);
    QCOMPARE(counts[2], expected[size_t(n - 1)].PixelCount);
    IPolygon *outline = nullptr;
    QCOMPARE(b->get_Polygon(1, &outline), S_OK);
    QVERIFY(outline);
    outline->Release();
    switch (change) {
    case 1: b->put_Bit(30, 30, 0); b->put_Bit(96, 60, 1); break;
    case 2: b->DrawHorizontalLine(30, 0, 96, DrawSet); break;
    case 3: b->Zero(); break;
    case 4: b->Invert(); break;
    case 5: b->Create(40, 20, 1); break;
    case 6: QCOMPARE(b->DrawInBitmap(1, b.bitmap(), DrawClear), S_OK); break;
    case 7: QCOMPARE(b->Sort(0, n - 1, SortPixelCount, 1), S_OK); break;
    default: break;
    }
    // a region's reader takes the rows' runs as they are now
    for (int32_t y = 0; y < 61; ++y) {
        SRun *first = nullptr, *end = nullptr;
        b->GetRowRuns(y, &first, &end);
    }
    if (change == 7) {
        std::vector<int32_t> sorted(size_t(n), -1);
        QCOMPARE(b->get_PixelCounts(0, n, sorted.data()), S_OK);
        // sorted: the same records, largest first, blobs of one size in their order
        std::vector<int> order(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int c) {
            return expected[size_t(c)].PixelCount < expected[size_t(a)].PixelCount;
        });
        for (int i = 0; i < n; ++i) {
            const SBinaryMeasurements m = blob(b.b, i);
            const QString field = differingField(m, expected[size_t(order[size_t(i)])]);
            QVERIFY2(field.isEmpty(), qPrintable(QString("blob %1: %2").arg(i).arg(field)));
            int32_t count = -1;
            b->get_PixelCount(i, &count);
            QCOMPARE(count, m.PixelCount);
            QCOMPARE(sorted[size_t(i)], m.PixelCount);
        }
        return;
    }
    int32_t after = 0;
    b->get_NumberOfBlobs(&after);
    QCOMPARE(after, n);
    std::vector<int32_t> countsAfter(size_t(n), -1);
    QCOMPARE(b->get_PixelCounts(0, n, countsAfter.data()), S_OK);
    for (int i = n - 1; i >= 0; --i) {
        const SBinaryMeasurements m = blob(b.b, i);
        const QString field = differingField(m, expected[size_t(i)]);
        QVERIFY2(field.isEmpty(), qPrintable(QString("blob %1: %2").arg(i).arg(field)));
        QCOMPARE(countsAfter[size_t(i)], m.PixelCount);
    }
}

void TestBlobs::setsWithinAgainstFlooding_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("density"); // of random pixels; 0: the shape named
    QTest::addColumn<QString>("shape");
    QTest::newRow("sparse noise") << 67 << 41 << 0.15 << QString();
    QTest::newRow("noise by the sets' joining, odd width") << 131 << 97 << 0.4 << QString();
    QTest::newRow("dense noise, wide and low") << 641 << 13 << 0.55 << QString();
    QTest::newRow("one row") << 200 << 1 << 0.5 << QString();
    QTest::newRow("one column") << 1 << 150 << 0.6 << QString();
    QTest::newRow("empty") << 30 << 20 << 0.0 << QString();
    QTest::newRow("full, runs over several words") << 300 << 6 << 0.0 << QString("full");
    // joined through a diagonal step only, and by arms that meet far from the middle row
    QTest::newRow("diagonal chain") << 40 << 40 << 0.0 << QString("diagonal");
    QTest::newRow("combs joined at the bottom and top rows") << 90 << 61 << 0.0 << QString("combs");
}

// The largest 8-connected set, by flooding from every pixel not yet reached: SetsWithin holds at
// that size and fails one below it.
void TestBlobs::setsWithinAgainstFlooding()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, density);
    QFETCH(QString, shape);
    Bits b(width, height);
    std::mt19937 random(uint32_t(width * 1000 + height));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool on = density > 0.0 && unit(random) < density;
            if (shape == "full")
                on = true;
            else if (shape == "diagonal")
                on = x == y || x == 39 - y;
            else if (shape == "combs")
                // teeth every third column; the left comb's joined at the bottom row, the right
                // one's at the top row, the two joined at one tooth
                on = (x % 3 == 0 && x < 60) || (y == height - 1 && x < 46) || (y == 0 && x >= 45);
            b->put_Bit(x, y, on ? 1 : 0);
        }
    std::vector<char> seen(size_t(width * height), 0);
    int64_t largest = 0;
    for (int start = 0; start < width * height; ++start) {
        int32_t bit = 0;
        b->get_Bit(start % width, start / width, &bit);
        if (!bit || seen[size_t(start)])
            continue;
        std::vector<int> stack{start};
        seen[size_t(start)] = 1;
        int64_t size = 0;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p % width + dx, y = p / width + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height || seen[size_t(y * width + x)])
                        continue;
                    int32_t near = 0;
                    b->get_Bit(x, y, &near);
                    if (near) {
                        seen[size_t(y * width + x)] = 1;
                        stack.push_back(y * width + x);
                    }
                }
        }
        largest = std::max(largest, size);
    }
    QVERIFY(b->SetsWithin(largest));
    QCOMPARE(b->SetsWithin(largest - 1), largest == 0);
    if (shape == "combs" || shape == "diagonal") {
        // one set of every pixel
        int32_t count = 0;
        b->get_Count(&count);
        QCOMPARE(largest, int64_t(count));
    }
}

QTEST_GUILESS_MAIN(TestBlobs)
#include "tst_blobs.moc"
