// The binary bitmap: layout and padding, drawing, bits and pointers, runs, logic operations,
// count and comparison, the 8-bit view and the "bitm" stream (its zlib block checked with
// Python's zlib).
#include "binary/bitmap.h"
#include "tests/bitmaptestutil.h"
#include "runtime/interfaceptr.h"
#include "runtime/persistendian.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <vector>

namespace {

// A bitmap the test holds one reference to.

std::vector<std::pair<int32_t, int32_t>> runsOf(CBITMAP *b, int32_t row)
{
    SRun *begin = nullptr, *end = nullptr;
    b->GetRowRuns(row, &begin, &end);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (SRun *r = begin; r && r < end; ++r)
        out.emplace_back(r->first, r->last);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> runsFromBits(CBITMAP *b, int32_t row)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    int32_t w;
    b->get_Width(&w);
    for (int32_t x = 0; x < w; ++x) {
        int32_t v;
        b->get_Bit(x, row, &v);
        if (!v)
            continue;
        if (!out.empty() && out.back().second == x - 1)
            out.back().second = x;
        else
            out.emplace_back(x, x);
    }
    return out;
}

void fillRandom(CBITMAP *b, std::mt19937 &rng, int density)
{
    int32_t w, h;
    b->get_Width(&w);
    b->get_Height(&h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b->put_Bit(x, y, int32_t(rng() % 100) < density);
}


QByteArray saved(CBITMAP *b)
{
    StreamPtr s = memoryStream();
    if (b->Save(s, 1) != S_OK)
        return QByteArray();
    return contents(s);
}

int32_t loadInto(CBITMAP *b, const QByteArray &bytes)
{
    StreamPtr s = memoryStream(bytes);
    return b->Load(s);
}

template <class T>
void put(QByteArray &bytes, int offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace

class TestBitmap : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void createRefusesBadSizes();
    void createFromBitmap();
    void registryAndInterfaces();
    void spanDrawing();
    void drawRectangleDiskLine();
    void drawingHugeAndNonFiniteCoordinates();
    void lineStartingFarOutsideMatchesPlainWalk();
    void bitsAndPointers();
    void runsMatchBits_data();
    void runsMatchBits();
    void runsFollowWrites();
    void paddingStaysClear();
    void logicOperations();
    void logicOperationsRefuseOtherSizes();
    void countAndCompare();
    void view();
    void streamLayout();
    void streamRoundTrip_data();
    void streamRoundTrip();
    void streamCheckedWithPythonZlib();
    void streamCacheFollowsPixels();
    void streamLifecycle();
    void craftedStreamsFail_data();
    void craftedStreamsFail();
};

void TestBitmap::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("8") << 8 << 2;
    QTest::newRow("16") << 16 << 2;
    QTest::newRow("17") << 17 << 4;
    QTest::newRow("33") << 33 << 6;
    QTest::newRow("40") << 40 << 6;
}

void TestBitmap::layout()
{
    QFETCH(int, width);
    QFETCH(int, rowBytes);
    Bits b;
    tagBITMAP h;
    b->get_BITMAP(&h);
    QCOMPARE(h.bmWidth, 0);
    QVERIFY(h.bmBits == nullptr);
    QCOMPARE(b->Create(width, 3, 1), S_OK);
    b->get_BITMAP(&h);
    QCOMPARE(h.bmType, 0);
    QCOMPARE(h.bmWidth, width);
    QCOMPARE(h.bmHeight, 3);
    QCOMPARE(h.bmWidthBytes, rowBytes);
    QCOMPARE(int(h.bmPlanes), 1);
    QCOMPARE(int(h.bmBitsPixel), 1);
    QVERIFY(h.bmBits == b->GetRowPtrFast(0));
    QVERIFY(b->GetRowPtrFast(2) == b->GetRowPtrFast(0) + 2 * rowBytes);
    int32_t bands, w, hh;
    b->Dimensions(&bands, &w, &hh);
    QCOMPARE(bands, 1);
    QCOMPARE(w, rowBytes);
    QCOMPARE(hh, 3);
    // created clear over bits set since, at the same size and a row larger: clear again
    for (int more : {0, 1}) {
        QCOMPARE(b->DrawHorizontalLine(1, 0, width - 1, DrawSet), S_OK);
        QCOMPARE(b->Create(width, 3 + more, 1), S_OK);
        int32_t count = -1;
        QCOMPARE(b->get_Count(&count), S_OK);
        QCOMPARE(count, 0);
    }
}

void TestBitmap::createRefusesBadSizes()
{
    Bits b;
    StdoutCapture c1;
    QCOMPARE(b->Create(0, 5, 1), E_FAIL);
    QCOMPARE(QString::fromStdString(c1.text()), QString("Error: CBITMAP::Create: width must be positive\n"));
    StdoutCapture c2;
    QCOMPARE(b->Create(5, 0, 1), E_FAIL);
    QCOMPARE(QString::fromStdString(c2.text()), QString("Error: CBITMAP::Create: height must be positive\n"));
    StdoutCapture c3;
    QCOMPARE(b->Create(-7, -7, 1), E_FAIL);
    QCOMPARE(QString::fromStdString(c3.text()), QString("Error: CBITMAP::Create: width must be positive\n"));
    // a store over 2 GiB is refused by its size, before any allocation is tried
    StdoutCapture c4;
    QCOMPARE(b->Create(2147483647, 2147483647, 1), E_FAIL);
    QCOMPARE(QString::fromStdString(c4.text()), QString("Error: CBITMAP::Create: the bitmap is too large\n"));
    StdoutCapture c5;
    QCOMPARE(b->Create(65536 * 8, 32769, 1), E_FAIL);
    QCOMPARE(QString::fromStdString(c5.text()), QString("Error: CBITMAP::Create: the bitmap is too large\n"));
    tagBITMAP h;
    b->get_BITMAP(&h);
    QCOMPARE(h.bmWidth, 0);
}

void TestBitmap::createFromBitmap()
{
    Bits a(13, 4), b;
    a->DrawLine(0, 0, 12, 3, DrawSet);
    QCOMPARE(b->CreateFromBitmap(a), S_OK);
    QCOMPARE(b->Compare(a), S_OK);
    QCOMPARE(a->CreateFromBitmap(a), S_FALSE);
    StdoutCapture c;
    QCOMPARE(b->CreateFromBitmap(nullptr), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()), QString("Error: IBitmap::CreateFromBitmap: source bitmap is null.\n"));
}

void TestBitmap::registryAndInterfaces()
{
    InterfacePtr<IBitmap, &IID_IBitmap> b(CLSID_FiberBitmap);
    QVERIFY(b);
    QCOMPARE(b->Create(9, 2, 1), S_OK);
    InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> p(b);
    InterfacePtr<IRegionOfInterest, &IID_IRegionOfInterest> r(b);
    InterfacePtr<IImageVPAEx, &IID_IImageVPAEx> v(b);
    InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> s(b);
    QVERIFY(p && r && v && s);
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> e(b);
    QCOMPARE(e->InterfaceSupportsErrorInfo(IID_IBitmap), S_OK);
    QCOMPARE(e->InterfaceSupportsErrorInfo(IID_IBitmapProcess), S_FALSE);
    _GUID id;
    s->GetClassID(&id);
    QVERIFY(id == CLSID_FiberBitmap);
    QCOMPARE(s->IsDirty(), S_FALSE);
    int32_t w;
    r->get_Width(&w);
    QCOMPARE(w, 9);
}

void TestBitmap::spanDrawing()
{
    Bits b(24, 4);
    QCOMPARE(b->DrawHorizontalLine(0, 5, 10, DrawSet), S_OK);
    QCOMPARE(int(b->GetRowPtrFast(0)[0]), 0x07);
    QCOMPARE(int(b->GetRowPtrFast(0)[1]), 0xE0);
    {
        StdoutCapture c;
        QCOMPARE(b->DrawHorizontalLine(3, 7, 2, DrawSet), S_OK);
        QCOMPARE(QString::fromStdString(c.text()),
                 QString("Error: IBitmapProcess::DrawHorizontalLine: left (7) cannot be larger than right (2).\n"));
    }
    QCOMPARE(runsOf(b.b, 3).size(), size_t(0));
    QCOMPARE(b->DrawHorizontalLine(-1, 0, 3, DrawSet), S_FALSE);
    QCOMPARE(b->DrawHorizontalLine(1, 24, 30, DrawSet), S_FALSE);
    QCOMPARE(b->DrawHorizontalLine(1, -100, -1, DrawSet), S_FALSE);
    // clipped at both ends, the whole row; clear and invert on parts of it
    QCOMPARE(b->DrawHorizontalLine(2, -5, 100, DrawSet), S_OK);
    QCOMPARE(b->DrawHorizontalLine(2, 3, 20, DrawClear), S_OK);
    QCOMPARE(b->DrawHorizontalLine(2, 0, 5, DrawInvert), S_OK);
    using R = std::vector<std::pair<int32_t, int32_t>>;
    QCOMPARE(runsOf(b.b, 2), (R{{3, 5}, {21, 23}}));
    // an unknown draw type draws nothing
    QCOMPARE(b->DrawHorizontalLine(1, 0, 23, DrawType(7)), S_OK);
    QCOMPARE(runsOf(b.b, 1).size(), size_t(0));
}

void TestBitmap::drawRectangleDiskLine()
{
    using R = std::vector<std::pair<int32_t, int32_t>>;
    Bits b(21, 21);
    QCOMPARE(b->DrawDisk(10, 10, 0.4, DrawSet), S_OK);
    int32_t n;
    b->get_Count(&n);
    QCOMPARE(n, 1);
    int32_t v;
    b->get_Bit(10, 10, &v);
    QCOMPARE(v, 1);
    QCOMPARE(b->DrawDisk(-20, 5, 3, DrawSet), S_FALSE);

    // a disk on row 0: only its lower half, each row its own chord
    b->Zero();
    QCOMPARE(b->DrawDisk(10, 0, 3, DrawSet), S_OK);
    QCOMPARE(runsOf(b.b, 0), (R{{7, 13}}));
    QCOMPARE(runsOf(b.b, 1), (R{{8, 12}}));
    QCOMPARE(runsOf(b.b, 2), (R{{8, 12}}));
    QCOMPARE(runsOf(b.b, 3), (R{{10, 10}}));
    QCOMPARE(runsOf(b.b, 4).size(), size_t(0));

    // a disk whose top and bottom rows hold no pixel centre (its centre between two columns):
    // those rows stay empty, and nothing is reported as an error
    b->Zero();
    {
        StdoutCapture quiet;
        QCOMPARE(b->DrawDisk(10.5, 10, 1, DrawSet), S_OK);
        QCOMPARE(QString::fromStdString(quiet.text()), QString());
    }
    QCOMPARE(runsOf(b.b, 9).size(), size_t(0));
    QCOMPARE(runsOf(b.b, 10), (R{{10, 11}}));
    QCOMPARE(runsOf(b.b, 11).size(), size_t(0));

    b->Zero();
    QCOMPARE(b->DrawLine(0, 0, 3, 1, DrawSet), S_OK);
    QCOMPARE(runsOf(b.b, 0), (R{{0, 1}}));
    QCOMPARE(runsOf(b.b, 1), (R{{2, 3}}));
    // a line leaving the bitmap: its inside points only
    b->Zero();
    QCOMPARE(b->DrawLine(-5, -5, 25, 25, DrawSet), S_OK);
    b->get_Count(&n);
    QCOMPARE(n, 21);
    for (int i = 0; i < 21; ++i) {
        b->get_Bit(i, i, &v);
        QCOMPARE(v, 1);
    }

    b->Zero();
    QCOMPARE(b->DrawRectangle(-3, 18, 2, 40, DrawSet), S_OK);
    b->get_Count(&n);
    QCOMPARE(n, 3 * 3);
    QCOMPARE(b->DrawRectangle(21, 0, 30, 5, DrawSet), S_FALSE);
    StdoutCapture c;
    QCOMPARE(b->DrawRectangle(5, 0, 2, 1, DrawSet), S_OK);
    QCOMPARE(QString::fromStdString(c.text()).count("left (5) cannot be larger than right (2)"), 2);
}

void TestBitmap::drawingHugeAndNonFiniteCoordinates()
{
    Bits b(10, 10);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    StdoutCapture c;
    QCOMPARE(b->DrawLine(nan, 0, 5, 5, DrawSet), E_FAIL);
    QCOMPARE(b->DrawLine(0, 0, inf, 5, DrawSet), E_FAIL);
    QCOMPARE(b->DrawDisk(nan, 5, 3, DrawSet), E_FAIL);
    QCOMPARE(b->DrawDisk(5, 5, inf, DrawSet), E_FAIL);
    c.text();
    int32_t n;
    b->get_Count(&n);
    QCOMPARE(n, 0);
    // lines spanning the whole 32-bit range end quickly and draw their inside points
    QElapsedTimer t;
    t.start();
    QCOMPARE(b->DrawLine(-2e9, 4, 2e9, 4, DrawSet), S_OK);
    QCOMPARE(b->DrawLine(3, 2e9, 3, -2e9, DrawSet), S_OK);
    QCOMPARE(b->DrawLine(-2e9, -50, 2e9, -50, DrawSet), S_OK);
    b->get_Count(&n);
    QCOMPARE(n, 19);
    QVERIFY(t.elapsed() < 20000);
    // a huge disk covers the bitmap
    QCOMPARE(b->DrawDisk(5, 5, 1e6, DrawSet), S_OK);
    b->get_Count(&n);
    QCOMPARE(n, 100);
}

// The line walk from its definition, every point, for lines whose ends lie far outside.
void TestBitmap::lineStartingFarOutsideMatchesPlainWalk()
{
    std::mt19937 rng(3);
    const int W = 23, H = 17;
    for (int i = 0; i < 3000; ++i) {
        auto coordinate = [&](int size) { return int(rng() % 2000) - 1000 + size / 2; };
        const int X1 = coordinate(W), Y1 = coordinate(H), X2 = coordinate(W), Y2 = coordinate(H);
        std::vector<int> expected(W * H, 0);
        const int dx = X2 - X1, dy = Y2 - Y1, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const int ax = 2 * std::abs(dx), ay = 2 * std::abs(dy);
        int x = X1, y = Y1;
        auto plot = [&]() {
            if (x >= 0 && y >= 0 && x < W && y < H)
                expected[size_t(y * W + x)] = 1;
        };
        if (ay < ax) {
            for (int e = ay - ax / 2;; x += sx) {
                plot();
                if (x == X2)
                    break;
                if (e >= 0) {
                    y += sy;
                    e -= ax;
                }
                e += ay;
            }
        } else {
            for (int e = ax - ay / 2;;) {
                plot();
                if (y == Y2)
                    break;
                y += sy;
                if (e >= 0) {
                    x += sx;
                    e -= ay;
                }
                e += ax;
            }
        }
        Bits b(W, H);
        QCOMPARE(b->DrawLine(X1, Y1, X2, Y2, DrawSet), S_OK);
        for (int yy = 0; yy < H; ++yy)
            for (int xx = 0; xx < W; ++xx) {
                int32_t v;
                b->get_Bit(xx, yy, &v);
                if (v != expected[size_t(yy * W + xx)])
                    QFAIL(qPrintable(QString("line (%1,%2)-(%3,%4) at (%5,%6)").arg(X1).arg(Y1).arg(X2).arg(Y2).arg(xx).arg(yy)));
            }
    }
}

void TestBitmap::bitsAndPointers()
{
    Bits b(12, 3);
    int32_t v = 7;
    QCOMPARE(b->get_Bit(-1, 0, &v), S_OK);
    QCOMPARE(v, 0);
    QCOMPARE(b->put_Bit(12, 0, 1), S_OK);
    QCOMPARE(b->put_Bit(11, 2, 1), S_OK);
    QCOMPARE(int(b->GetRowPtrFast(2)[1]), 0x10);
    unsigned char *p = reinterpret_cast<unsigned char *>(1);
    unsigned char m = 9;
    {
        StdoutCapture c;
        QCOMPARE(b->GetBitPtr(-1, 0, &p, &m), E_FAIL);
        QCOMPARE(QString::fromStdString(c.text()), QString("Error: IBitmapProcess::GetBitPtr: X is out of bounds\n"));
    }
    QVERIFY(p == nullptr);
    QCOMPARE(int(m), 0);
    {
        StdoutCapture c;
        QCOMPARE(b->GetBitPtr(12, 3, &p, &m), E_FAIL);
        QCOMPARE(b->GetWriteBitPtr(0, -1, &p, &m), E_FAIL);
        QCOMPARE(b->GetWriteBitPtr(12, 0, &p, &m), E_FAIL);
        QCOMPARE(b->GetRowPtr(3, &p), E_FAIL);
        QCOMPARE(b->GetWriteRowPtr(-1, &p), E_FAIL);
        QCOMPARE(QString::fromStdString(c.text()),
                 QString("Error: IBitmapProcess::GetBitPtr: Y is out of bounds\n"
                         "Error: IBitmapProcess::GetWriteBitPtr: Y is out of bounds\n"
                         "Error: IBitmapProcess::GetWriteBitPtr: X is out of bounds\n"
                         "Error: IBitmapProcess::GetRowPtr: row is out of bounds\n"
                         "Error: IBitmapProcess::GetRowPtr: row is out of bounds\n"));
    }
    QCOMPARE(b->GetBitPtr(9, 1, &p, &m), S_OK);
    QVERIFY(p == b->GetRowPtrFast(1) + 1);
    QCOMPARE(int(m), 0x40);
    QCOMPARE(b->get_Bit_Fast(11, 2 * b->RowBytes()), 1);
}

void TestBitmap::runsMatchBits_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("density");
    for (int w : {1, 5, 8, 9, 31, 32, 33, 63, 64, 65, 100, 127, 128, 130, 191, 640})
        for (int d : {0, 10, 50, 90, 100})
            QTest::addRow("w%d d%d", w, d) << w << d;
}

void TestBitmap::runsMatchBits()
{
    QFETCH(int, width);
    QFETCH(int, density);
    std::mt19937 rng(uint32_t(width * 131 + density));
    Bits b(width, 6);
    fillRandom(b.b, rng, density);
    // bits beyond the width (odd rows) belong to no run
    for (int y = 1; y < 6; y += 2) {
        unsigned char *row = nullptr;
        b->GetWriteRowPtr(y, &row);
        for (int x = width; x < b->RowBytes() * 8; ++x)
            row[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    for (int y = 0; y < 6; ++y)
        QCOMPARE(runsOf(b.b, y), runsFromBits(b.b, y));
    SRun *begin = reinterpret_cast<SRun *>(1), *end = begin;
    QCOMPARE(b->GetRowRuns(6, &begin, &end), S_FALSE);
    QVERIFY(!begin && !end);
    tagRECT box;
    b->get_BoundingBox(&box);
    QCOMPARE(box.right, width - 1);
    QCOMPARE(box.bottom, 5);
}

void TestBitmap::runsFollowWrites()
{
    using R = std::vector<std::pair<int32_t, int32_t>>;
    Bits b(40, 2);
    b->DrawHorizontalLine(0, 3, 30, DrawSet);
    QCOMPARE(runsOf(b.b, 0), (R{{3, 30}}));
    b->put_Bit(10, 0, 0);
    QCOMPARE(runsOf(b.b, 0), (R{{3, 9}, {11, 30}}));
    unsigned char *p;
    b->GetWriteRowPtr(0, &p);
    p[4] = 0x80;
    QCOMPARE(runsOf(b.b, 0), (R{{3, 9}, {11, 30}, {32, 32}}));
    unsigned char m;
    b->GetWriteBitPtr(39, 1, &p, &m);
    *p |= m;
    QCOMPARE(runsOf(b.b, 1), (R{{39, 39}}));
    // writes through the fast pointer need ResetRowRuns
    b->GetRowPtrFast(1)[0] = 0xC0;
    QCOMPARE(runsOf(b.b, 1), (R{{39, 39}}));
    b->ResetRowRuns(1);
    QCOMPARE(runsOf(b.b, 1), (R{{0, 1}, {39, 39}}));
    b->One();
    QCOMPARE(runsOf(b.b, 1), (R{{0, 39}}));
    b->Zero();
    QCOMPARE(runsOf(b.b, 1), R());
}

// Padding bits beyond the width stay clear, so count gives pixels and runs end at the width.
void TestBitmap::paddingStaysClear()
{
    using R = std::vector<std::pair<int32_t, int32_t>>;
    Bits b(5, 1);
    b->One();
    QCOMPARE(runsOf(b.b, 0), (R{{0, 4}}));
    int32_t n;
    b->get_Count(&n);
    QCOMPARE(n, 5);
    QCOMPARE(int(b->GetRowPtrFast(0)[0]), 0xF8);
    QCOMPARE(int(b->GetRowPtrFast(0)[1]), 0);

    Bits c(5, 3);
    c->InvertEquals(c);
    c->get_Count(&n);
    QCOMPARE(n, 15);
    QVERIFY(paddingClear(c.b));
    c->Invert();
    c->get_Count(&n);
    QCOMPARE(n, 0);
    QVERIFY(paddingClear(c.b));

    // an operand whose padding was set through its raw pointer does not carry it over
    Bits d(5, 3);
    for (int y = 0; y < 3; ++y)
        std::memset(d->GetRowPtrFast(y), 0xFF, 2);
    c->OrEquals(d);
    QVERIFY(paddingClear(c.b));
    c->get_Count(&n);
    QCOMPARE(n, 15);
    Bits e;
    e->CreateFromBitmap(d);
    QVERIFY(paddingClear(e.b));
    QCOMPARE(e->Compare(d), S_OK); // same pixels, the padding is not compared
}

void TestBitmap::logicOperations()
{
    std::mt19937 rng(7);
    for (int width : {1, 7, 13, 32, 45}) {
        Bits a(width, 5), b(width, 5);
        fillRandom(a.b, rng, 50);
        fillRandom(b.b, rng, 50);
        const int ops = 5;
        for (int op = 0; op < ops; ++op) {
            Bits r;
            r->CreateFromBitmap(a);
            switch (op) {
            case 0: QCOMPARE(r->AndEquals(b), S_OK); break;
            case 1: QCOMPARE(r->OrEquals(b), S_OK); break;
            case 2: QCOMPARE(r->XorEquals(b), S_OK); break;
            case 3: QCOMPARE(r->SubtractEquals(b), S_OK); break;
            case 4: QCOMPARE(r->InvertEquals(b), S_OK); break;
            }
            QVERIFY(paddingClear(r.b));
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < width; ++x) {
                    int32_t va, vb, vr;
                    a->get_Bit(x, y, &va);
                    b->get_Bit(x, y, &vb);
                    r->get_Bit(x, y, &vr);
                    const int expected[ops] = {va & vb, va | vb, va ^ vb, va & !vb, !vb};
                    QCOMPARE(vr, expected[op]);
                }
            // the runs were rebuilt
            for (int y = 0; y < 5; ++y)
                QCOMPARE(runsOf(r.b, y), runsFromBits(r.b, y));
        }
        Bits s;
        s->CreateFromBitmap(a);
        QCOMPARE(s->AndEquals(s), S_OK);
        QCOMPARE(s->Compare(a), S_OK);
        QCOMPARE(s->XorEquals(s), S_OK);
        int32_t n;
        s->get_Count(&n);
        QCOMPARE(n, 0);
        Bits t(width, 5);
        QCOMPARE(t->Invert(a), S_OK);
        t->get_Count(&n);
        int32_t na;
        a->get_Count(&na);
        QCOMPARE(n + na, width * 5);
    }
}

void TestBitmap::logicOperationsRefuseOtherSizes()
{
    Bits a(16, 4), wider(17, 4), shorter(16, 3);
    a->One();
    StdoutCapture c;
    QCOMPARE(a->AndEquals(wider), E_FAIL);
    QCOMPARE(a->OrEquals(shorter), E_FAIL);
    QCOMPARE(a->XorEquals(nullptr), E_FAIL);
    QCOMPARE(a->SubtractEquals(shorter), E_FAIL);
    QCOMPARE(a->InvertEquals(wider), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBitmapProcess::AndEquals: operand size does not match.\n"
                     "Error: IBitmapProcess::OrEquals: operand size does not match.\n"
                     "Error: IBitmapProcess::XorEquals: operand is null.\n"
                     "Error: IBitmapProcess::SubtractEquals: operand size does not match.\n"
                     "Error: IBitmapProcess::InvertEquals: operand size does not match.\n"));
    int32_t n;
    a->get_Count(&n);
    QCOMPARE(n, 64);
}

void TestBitmap::countAndCompare()
{
    Bits a(9, 2), b(9, 2), c(9, 3), empty1, empty2;
    QCOMPARE(a->Compare(b), S_OK);
    QCOMPARE(a->Compare(c), S_FALSE);
    QCOMPARE(empty1->Compare(empty2), S_OK);
    a->put_Bit(8, 1, 1);
    QCOMPARE(a->Compare(b), S_FALSE);
    b->put_Bit(8, 1, 1);
    QCOMPARE(a->Compare(b), S_OK);
    int32_t n;
    a->get_Count(&n);
    QCOMPARE(n, 1);
    empty1->get_Count(&n);
    QCOMPARE(n, 0);
}

void TestBitmap::view()
{
    Bits b(20, 3);
    b->put_Bit(0, 0, 1);
    b->put_Bit(19, 2, 1);
    int32_t type;
    QCOMPARE(b->DataType(0, &type), S_OK);
    QCOMPARE(type, 8);
    void *data;
    VPAEntry *e;
    {
        StdoutCapture c;
        QCOMPARE(b->VPA(1, &data, &e), E_FAIL);
        QCOMPARE(b->DataType(-1, &type), E_FAIL);
        QCOMPARE(QString::fromStdString(c.text()),
                 QString("Error: IImageVPA: band index is out of range.\nError: IImageVPA: band index is out of range.\n"));
    }
    QCOMPARE(b->VPA(0, &data, &e), S_OK);
    const unsigned char *p = static_cast<const unsigned char *>(data);
    auto at = [&](int i, int j) { return int(p[e[i].x + e[j].y]); };
    QCOMPARE(at(0, 0), 0x80);
    QCOMPARE(at(-200, -200), 0x80);
    QCOMPARE(at(2, 2), 0x10);
    QCOMPARE(at(3, 2), 0x00); // the even-rounding byte
    QCOMPARE(at(3 + 199, 2 + 199), 0x00);
    QCOMPARE(at(2, 2 + 199), 0x10);
    TCoordinateMap m = {1, 2, {3, 4, 5, 6}}, out;
    b->SetCoords(m);
    b->GetCoords(&out);
    QCOMPARE(out.m.d, 6.0);
    // a re-created bitmap of another shape gets a new table
    b->Create(3, 300, 1);
    b->put_Bit(2, 299, 1);
    b->VPA(0, &data, &e);
    p = static_cast<const unsigned char *>(data);
    QCOMPARE(at(0, 299 + 150), 0x20);
}

void TestBitmap::streamLayout()
{
    Bits b(5, 1);
    b->One();
    const QByteArray s = saved(b.b);
    QVERIFY(s.size() > 48);
    QCOMPARE(s.left(4), QByteArray("bitm"));
    double version;
    std::memcpy(&version, s.constData() + 4, 8);
    QCOMPARE(version, 1.0);
    const int32_t expected[] = {0x0000FFFF, 0, 5, 1, 2};
    for (int i = 0; i < 5; ++i) {
        int32_t v;
        std::memcpy(&v, s.constData() + 12 + 4 * i, 4);
        QCOMPARE(v, expected[i]);
    }
    uint16_t planes, bits;
    std::memcpy(&planes, s.constData() + 32, 2);
    std::memcpy(&bits, s.constData() + 34, 2);
    QCOMPARE(int(planes), 1);
    QCOMPARE(int(bits), 1);
    int32_t placeholder, raw, compressed;
    std::memcpy(&placeholder, s.constData() + 36, 4);
    std::memcpy(&raw, s.constData() + 40, 4);
    std::memcpy(&compressed, s.constData() + 44, 4);
    QCOMPARE(placeholder, 0);
    QCOMPARE(raw, 2);
    QCOMPARE(compressed, s.size() - 48);
    // the pixels are the two bytes of the row: the used bits only
    QCOMPARE(qUncompress(QByteArray("\0\0\0\2", 4) + s.mid(48)), QByteArray("\xF8\x00", 2));

    _ULARGE_INTEGER size;
    QCOMPARE(b->GetSizeMax(&size), S_OK);
    QCOMPARE(qint64(size.QuadPart), qint64(s.size()));
    QCOMPARE(saved(b.b).size(), s.size());
}

void TestBitmap::streamRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("5x1") << 5 << 1;
    QTest::newRow("17x9") << 17 << 9;
    QTest::newRow("123x77") << 123 << 77;
    QTest::newRow("640x480") << 640 << 480;
}

void TestBitmap::streamRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    std::mt19937 rng(uint32_t(width * height));
    Bits a(width, height), b;
    fillRandom(a.b, rng, 30);
    a->put_Color(0x00123456);
    _ULARGE_INTEGER size;
    a->GetSizeMax(&size);
    const QByteArray s = saved(a.b);
    QCOMPARE(qint64(size.QuadPart), qint64(s.size()));
    QCOMPARE(b->IsDirty(), S_FALSE);
    QCOMPARE(loadInto(b.b, s), S_OK);
    QCOMPARE(b->IsDirty(), S_FALSE);
    tagBITMAP ha, hb;
    a->get_BITMAP(&ha);
    b->get_BITMAP(&hb);
    QCOMPARE(hb.bmWidth, ha.bmWidth);
    QCOMPARE(hb.bmHeight, ha.bmHeight);
    QCOMPARE(hb.bmWidthBytes, ha.bmWidthBytes);
    QVERIFY(hb.bmBits == b->GetRowPtrFast(0));
    QVERIFY(std::memcmp(ha.bmBits, hb.bmBits, size_t(ha.bmWidthBytes) * size_t(height)) == 0);
    uint32_t color;
    b->get_Color(&color);
    QCOMPARE(color, 0x00123456u);
    for (int y = 0; y < height; ++y)
        QCOMPARE(runsOf(b.b, y), runsFromBits(a.b, y));
    // the loaded bitmap's view covers its own size
    void *data;
    VPAEntry *e;
    b->VPA(0, &data, &e);
    QCOMPARE(e[height - 1 + 100].y, (height - 1) * ha.bmWidthBytes);
}

// The compressed block is a zlib stream that Python's zlib inflates to the pixel store.
void TestBitmap::streamCheckedWithPythonZlib()
{
    std::mt19937 rng(99);
    Bits a(37, 11);
    fillRandom(a.b, rng, 40);
    const QByteArray s = saved(a.b);
    QTemporaryDir dir;
    QFile f(dir.filePath("b.bitm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(s);
    f.close();
    QProcess python;
    python.start("/usr/bin/python3", {ZLIB_SCRIPT, f.fileName()});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QByteArray hex = python.readAllStandardOutput().trimmed();
    tagBITMAP h;
    a->get_BITMAP(&h);
    const QByteArray pixels(static_cast<const char *>(h.bmBits), h.bmWidthBytes * h.bmHeight);
    QCOMPARE(hex, pixels.toHex());
}

// Save reuses the block GetSizeMax compressed only while the pixels are the same.
void TestBitmap::streamCacheFollowsPixels()
{
    Bits a(30, 30), b, c;
    a->DrawDisk(15, 15, 8, DrawSet);
    _ULARGE_INTEGER size;
    a->GetSizeMax(&size);
    a->DrawRectangle(0, 0, 3, 3, DrawSet);
    QCOMPARE(loadInto(b.b, saved(a.b)), S_OK);
    QCOMPARE(b->Compare(a), S_OK);
    // also through a raw pointer, which the bitmap does not see
    a->GetSizeMax(&size);
    a->GetRowPtrFast(29)[0] = 0x80;
    QCOMPARE(loadInto(c.b, saved(a.b)), S_OK);
    int32_t v;
    c->get_Bit(0, 29, &v);
    QCOMPARE(v, 1);
}

void TestBitmap::streamLifecycle()
{
    Bits a(8, 2), b, c;
    a->One();
    const QByteArray s = saved(a.b);
    QCOMPARE(b->InitNew(), S_OK);
    QCOMPARE(b->InitNew(), E_FAIL);
    QCOMPARE(loadInto(b.b, s), E_FAIL);
    QCOMPARE(loadInto(c.b, s), S_OK);
    QCOMPARE(loadInto(c.b, s), E_FAIL);
    QCOMPARE(c->InitNew(), E_FAIL);
    // a created bitmap can still be loaded once
    Bits d(3, 3);
    QCOMPARE(loadInto(d.b, s), S_OK);
    QCOMPARE(d->Compare(a), S_OK);
}

void TestBitmap::craftedStreamsFail_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("truncateTo");
    QTest::newRow("magic") << 0 << 0x6D746963 << -1;
    QTest::newRow("width 0") << 20 << 0 << -1;
    QTest::newRow("width negative") << 20 << -5 << -1;
    QTest::newRow("width too wide for row bytes") << 20 << 17 << -1;
    QTest::newRow("height 0") << 24 << 0 << -1;
    QTest::newRow("height huge") << 24 << 0x7FFFFFFF << -1;
    QTest::newRow("row bytes odd") << 28 << 3 << -1;
    QTest::newRow("row bytes huge") << 28 << 0x40000000 << -1;
    QTest::newRow("planes") << 32 << 2 << -1;
    QTest::newRow("raw size larger") << 40 << 14 << -1;
    QTest::newRow("raw size smaller") << 40 << 10 << -1;
    QTest::newRow("raw size negative") << 40 << -12 << -1;
    QTest::newRow("compressed size negative") << 44 << -1 << -1;
    QTest::newRow("compressed size lying high") << 44 << 0x7FFFFFF0 << -1;
    QTest::newRow("compressed size short") << 44 << 4 << -1;
    QTest::newRow("compressed block garbled") << 50 << 0x12345678 << -1;
    QTest::newRow("cut in the header") << 0 << 0x6D746962 << 30;
    QTest::newRow("cut in the block") << 0 << 0x6D746962 << 52;
    QTest::newRow("empty") << 0 << 0x6D746962 << 0;
}

void TestBitmap::craftedStreamsFail()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, truncateTo);
    Bits a(16, 6);
    a->DrawLine(0, 0, 15, 5, DrawSet);
    QByteArray s = saved(a.b);
    put<int32_t>(s, offset, value);
    if (truncateTo >= 0)
        s.truncate(truncateTo);
    Bits b(4, 4);
    b->One();
    StdoutCapture c;
    QCOMPARE(loadInto(b.b, s), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()), QString());
    // the bitmap is unchanged and may load again
    int32_t w, n;
    b->get_Width(&w);
    b->get_Count(&n);
    QCOMPARE(w, 4);
    QCOMPARE(n, 16);
    QCOMPARE(loadInto(b.b, saved(a.b)), S_OK);
    QCOMPARE(b->Compare(a), S_OK);
}

QTEST_GUILESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
