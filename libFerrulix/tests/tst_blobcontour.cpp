// Blob outlines traced over the labelled runs, and the bitmap's overlay faces. Random bitmaps
// are checked against scipy (/usr/bin/python3): the area an outline encloses equals the blob's
// area with its holes filled.
#include "binary/bitmap.h"
#include "tests/bitmaptestutil.h"
#include "geometry/polygon.h"
#include "tests/stdoutcapture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <random>

namespace {

const double kE = 1e-8;


std::vector<SVertice> outline(CBITMAP *b, int index)
{
    std::vector<SVertice> v;
    IPolygon *p = nullptr;
    if (b->get_Polygon(index, &p) != S_OK || !p)
        return v;
    int32_t n = 0;
    p->get_NumberOfVertices(&n);
    for (int i = 0; i < n; ++i) {
        SVertice *s = nullptr;
        p->get_Vertice(i, &s);
        v.push_back(*s);
    }
    p->Release();
    return v;
}

// Twice the signed area (positive: clockwise on screen, rows growing downwards).
double area(const std::vector<SVertice> &v)
{
    double a = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const SVertice &p = v[i], &q = v[(i + 1) % v.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-12;
}

} // namespace

class TestBlobContour : public QObject
{
    Q_OBJECT

private slots:
    void smallOutlines_data();
    void smallOutlines();
    void errorsAndChangedRows();
    void againstScipy();
    void overlayFaces();
};

void TestBlobContour::smallOutlines_data()
{
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<bool>("eight");
    QTest::addColumn<QVector<double>>("vertices");
    const double e = kE;
    QTest::newRow("single pixel at (3, 2)")
        << "3,2" << true
        << QVector<double>{2.5 + e, 1.5 + e, 3.5 - e, 1.5 + e, 3.5 - e, 2.5 - e, 2.5 + e, 2.5 - e};
    QTest::newRow("diagonal pair")
        << "0,0 1,1" << true
        << QVector<double>{-0.5 + e, -0.5 + e, 0.5 - e, -0.5 + e, 0.5 - e, 0.5 + e, 1.5 - e, 0.5 + e,
                           1.5 - e,  1.5 - e,  0.5 + e, 1.5 - e,  0.5 + e, 0.5 - e, -0.5 + e, 0.5 - e};
    QTest::newRow("3 x 3 square") << "0,0 1,0 2,0 0,1 1,1 2,1 0,2 1,2 2,2" << true
                                  << QVector<double>{-0.5 + e, -0.5 + e, 2.5 - e, -0.5 + e,
                                                     2.5 - e,  2.5 - e,  -0.5 + e, 2.5 - e};
    QTest::newRow("ring gives its outer square")
        << "0,0 1,0 2,0 0,1 2,1 0,2 1,2 2,2" << false
        << QVector<double>{-0.5 + e, -0.5 + e, 2.5 - e, -0.5 + e, 2.5 - e, 2.5 - e, -0.5 + e, 2.5 - e};
    // a step to the right going down, then the lower run ends left of the upper one
    QTest::newRow("steps") << "1,0 2,0 0,1 1,1 2,1 3,1 1,2" << true
                           << QVector<double>{0.5 + e,  -0.5 + e, 2.5 - e,  -0.5 + e, 2.5 - e,  0.5 + e,
                                              3.5 - e,  0.5 + e,  3.5 - e,  1.5 - e,  1.5 - e,  1.5 - e,
                                              1.5 - e,  2.5 - e,  0.5 + e,  2.5 - e,  0.5 + e,  1.5 - e,
                                              -0.5 + e, 1.5 - e,  -0.5 + e, 0.5 + e,  0.5 + e,  0.5 - e};
}

void TestBlobContour::smallOutlines()
{
    QFETCH(QString, pixels);
    QFETCH(bool, eight);
    QFETCH(QVector<double>, vertices);
    Bits b(8, 6);
    for (const QString &p : pixels.split(' '))
        b->put_Bit(p.section(',', 0, 0).toInt(), p.section(',', 1, 1).toInt(), 1);
    QCOMPARE(eight ? b->Create() : b->CreateFourConnected(), S_OK);
    const std::vector<SVertice> v = outline(b, 0);
    QCOMPARE(int(v.size()) * 2, vertices.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (!near(v[i].x, vertices[int(2 * i)]) || !near(v[i].y, vertices[int(2 * i + 1)]))
            QFAIL(qPrintable(QString("vertex %1: (%2, %3), expected (%4, %5)")
                                 .arg(i)
                                 .arg(v[i].x, 0, 'g', 17)
                                 .arg(v[i].y, 0, 'g', 17)
                                 .arg(vertices[int(2 * i)], 0, 'g', 17)
                                 .arg(vertices[int(2 * i + 1)], 0, 'g', 17)));
}

void TestBlobContour::errorsAndChangedRows()
{
    Bits b(10, 10);
    b->DrawRectangle(2, 2, 5, 6, DrawSet);
    b->put_Bit(8, 8, 1);
    QCOMPARE(b->Create(), S_OK);
    IPolygon *p = reinterpret_cast<IPolygon *>(0x1);
    for (int index : {2, -1}) {
        StdoutCapture out;
        QCOMPARE(b->get_Polygon(index, &p), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IBlobAnalyzer::get_Polygon: BlobNumber is out of range.\n"));
        QVERIFY(p == nullptr);
    }
    // the polygon knows its area; the blob's stays valid while its rows are unchanged
    QCOMPARE(b->get_Polygon(0, &p), S_OK);
    double a = 0;
    p->get_Area(&a);
    QVERIFY(std::fabs(a - 20) < 1e-6);
    p->Release();
    // a changed row is rebuilt without labels or links: the outline cannot be taken any more
    b->put_Bit(3, 2, 0);
    p = nullptr;
    {
        StdoutCapture out;
        QCOMPARE(b->get_Polygon(0, &p), E_FAIL);
    }
    QVERIFY(p == nullptr);
    // a change in a lower row of the blob (its top row still labelled) fails as well
    QCOMPARE(b->Create(), S_OK);
    b->put_Bit(2, 4, 0);
    SRun *rb, *re;
    b->GetRowRuns(4, &rb, &re);
    {
        StdoutCapture out;
        QCOMPARE(b->get_Polygon(0, &p), E_FAIL);
    }
    // the other blob is untouched
    const std::vector<SVertice> v = outline(b, 1);
    QCOMPARE(int(v.size()), 4);
    QVERIFY(std::fabs(area(v) - 1) < 1e-6);
}

void TestBlobContour::againstScipy()
{
    std::mt19937 rng(77);
    const int sizes[][2] = {{1, 1}, {5, 1}, {1, 7}, {37, 23}, {61, 40}, {64, 64}, {100, 33}, {13, 13}};
    const int densities[] = {30, 50, 65, 80};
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
    python.start("/usr/bin/python3", {OUTLINE_SCRIPT, f.fileName()});
    QVERIFY(python.waitForFinished(120000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    int at = 0, blobs = 0;
    for (CComObject<CBITMAP> *b : bitmaps) {
        for (int eight = 1; eight >= 0; --eight) {
            QVERIFY(lines[at].startsWith("bitmap "));
            const int expected = lines[at++].mid(7).toInt();
            QCOMPARE(eight ? b->Create() : b->CreateFourConnected(), S_OK);
            int32_t n;
            b->get_NumberOfBlobs(&n);
            QCOMPARE(n, expected);
            for (int i = 0; i < n; ++i, ++blobs) {
                const int filled = lines[at++].toInt();
                const std::vector<SVertice> v = outline(b, i);
                QVERIFY(v.size() >= 4);
                // every vertex lies on a pixel corner, moved by the small inward offset
                for (const SVertice &s : v) {
                    const double fx = s.x - std::floor(s.x), fy = s.y - std::floor(s.y);
                    QVERIFY(std::fabs(fx - 0.5) < 2 * kE && std::fabs(fy - 0.5) < 2 * kE);
                }
                SBinaryMeasurements m;
                m.size = 168;
                b->get_BinaryMeasurements(i, &m);
                // it starts at the top-left corner of a set pixel of the blob's top row
                QCOMPARE(v[0].y, m.Top - 0.5 + kE);
                int32_t bit = 0;
                b->get_Bit(int32_t(std::lround(v[0].x + 0.5)), m.Top, &bit);
                QCOMPARE(bit, 1);
                const double a = area(v);
                if (std::fabs(a - filled) > 1e-7 * double(v.size()))
                    QFAIL(qPrintable(QString("blob %1 (%2-connected): outline area %3, filled area %4")
                                         .arg(i)
                                         .arg(eight ? 8 : 4)
                                         .arg(a, 0, 'g', 12)
                                         .arg(filled)));
            }
        }
        b->Release();
    }
    QCOMPARE(at, lines.size());
    QVERIFY(blobs > 500);
}

void TestBlobContour::overlayFaces()
{
    Bits b(10, 10);
    b->put_Bit(4, 4, 1);
    IGraphicOverlay *g = nullptr;
    IToolTipGraphicOverlay *t = nullptr;
    IBlobAnalyzerGraphicOverlay *o = nullptr;
    QCOMPARE(b->QueryInterface(IID_IGraphicOverlay, reinterpret_cast<void **>(&g)), S_OK);
    QCOMPARE(b->QueryInterface(IID_IToolTipGraphicOverlay, reinterpret_cast<void **>(&t)), S_OK);
    QCOMPARE(b->QueryInterface(IID_IBlobAnalyzerGraphicOverlay, reinterpret_cast<void **>(&o)), S_OK);
    QCOMPARE(g->Render(nullptr, 0), int32_t(0x80000001));
    QCOMPARE(t->Render(nullptr, 0), int32_t(0x80000001));
    QCOMPARE(o->Render(nullptr, 0), int32_t(0x80000001));
    QCOMPARE(o->BlobAnalyzerGraphicOverlayRender(nullptr, 0), int32_t(0x80000001));

    // the blob overlay keeps a colour of its own; the bitmap's colour answers on every face
    uint32_t c = 1;
    o->get_BlobAnalyzerGraphicOverlayColor(&c);
    QCOMPARE(c, 0u);
    QCOMPARE(o->put_BlobAnalyzerGraphicOverlayColor(0x00FF0000), S_OK);
    o->get_BlobAnalyzerGraphicOverlayColor(&c);
    QCOMPARE(c, 0x00FF0000u);
    o->get_Color(&c);
    QCOMPARE(c, 0x0000FFFFu);
    g->put_Color(0x123456);
    t->get_Color(&c);
    QCOMPARE(c, 0x123456u);

    // tool tip: the description on a set pixel, nothing elsewhere
    BSTR text = SysAllocString("old");
    int32_t d = 0;
    QCOMPARE(t->GetToolTip(3, 4, &d, &text), S_FALSE);
    QCOMPARE(d, 2147483647);
    QVERIFY(text == nullptr);
    BSTR description = SysAllocString("particle mask");
    QCOMPARE(g->put_Description(description), S_OK);
    SysFreeString(description);
    QCOMPARE(t->GetToolTip(4, 4, &d, &text), S_OK);
    QCOMPARE(d, 0);
    QCOMPARE(QString::fromStdString(*text), QString("particle mask"));
    SysFreeString(text);
    text = nullptr;
    QCOMPARE(t->GetToolTip(-5, 40, nullptr, &text), S_FALSE);
    tagRECT r;
    QCOMPARE(t->get_BoundingBox(&r), S_OK);
    QCOMPARE(r.right, 9);
    QCOMPARE(r.bottom, 9);
    g->Release();
    t->Release();
    o->Release();
}

QTEST_GUILESS_MAIN(TestBlobContour)
#include "tst_blobcontour.moc"
