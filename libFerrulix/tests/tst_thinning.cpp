// Structuring-element morphology (against numpy shifts run with /usr/bin/python3), the
// hexagonal erosion, and thinning, pruning and thickening.
#include "binary/bitmap.h"
#include "tests/bitmaptestutil.h"
#include "tests/stdoutcapture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {


QString rows(CBITMAP *b)
{
    int32_t w, h;
    b->get_Width(&w);
    b->get_Height(&h);
    QString s;
    for (int y = 0; y < h; ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < w; ++x) {
            int32_t v;
            b->get_Bit(x, y, &v);
            s += v ? '1' : '.';
        }
    }
    return s;
}

QString setPixels(CBITMAP *b)
{
    int32_t w, h;
    b->get_Width(&w);
    b->get_Height(&h);
    QStringList s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int32_t v;
            b->get_Bit(x, y, &v);
            if (v)
                s << QString("%1,%2").arg(x).arg(y);
        }
    return s.join(' ');
}

int32_t count(CBITMAP *b)
{
    int32_t n = 0;
    b->get_Count(&n);
    return n;
}

} // namespace

class TestThinning : public QObject
{
    Q_OBJECT

private slots:
    void elementsAgainstNumpy();
    void elementBasics();
    void hexagonalErode();
    void skeletonize_data();
    void skeletonize();
    void skeletonKeepsBlobs();
    void prune();
    void thicken();
};

void TestThinning::elementsAgainstNumpy()
{
    const QVector<QVector<QPoint>> elements = {
        {{9, 0}},
        {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}},
        {{-3, -1}, {5, 2}, {8, 0}},
        {{-9, 0}, {-8, 1}, {-17, -2}, {16, 0}},
        {{1, 1}, {2, 2}, {-2, -2}, {7, -3}},
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
        {{40, 0}, {0, 40}},
    };
    const int sizes[][2] = {{1, 1}, {5, 3}, {9, 4}, {37, 23}, {61, 17}, {64, 30}};
    std::mt19937 rng(99);
    QString text;
    struct Case
    {
        int element, w, h;
        CComObject<CBITMAP> *b;
    };
    std::vector<Case> cases;
    for (int e = 0; e < elements.size(); ++e)
        for (const auto &size : sizes)
            for (int density : {40, 75}) {
                CComObject<CBITMAP> *b = CBITMAP::New();
                b->AddRef();
                b->Create(size[0], size[1], 1);
                text += "points";
                for (const QPoint &p : elements[e])
                    text += QString(" %1,%2").arg(p.x()).arg(p.y());
                text += '\n';
                for (int y = 0; y < size[1]; ++y) {
                    for (int x = 0; x < size[0]; ++x) {
                        const int v = int(rng() % 100) < density;
                        b->put_Bit(x, y, v);
                        text += v ? '1' : '.';
                    }
                    text += '\n';
                }
                text += '\n';
                cases.push_back({e, size[0], size[1], b});
            }
    QTemporaryDir dir;
    QFile f(dir.filePath("elements.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    f.close();
    QProcess python;
    python.start("/usr/bin/python3", {ELEMENT_SCRIPT, f.fileName()});
    QVERIFY(python.waitForFinished(120000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(2 * cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        CBinaryStructuringElement element(0);
        for (const QPoint &p : elements[cases[i].element])
            element.Push(p.x(), p.y());
        Bits result(1, 1);
        QCOMPARE(result->Erode(static_cast<IBitmap *>(cases[i].b), &element), S_OK);
        QCOMPARE(rows(result), lines[int(2 * i)]);
        QCOMPARE(result->Dilate(static_cast<IBitmap *>(cases[i].b), &element), S_OK);
        QCOMPARE(rows(result), lines[int(2 * i + 1)]);
        // the element is unchanged by the dilation's reflections, and the source may be the target
        QCOMPARE(int(element.Points().size()), elements[cases[i].element].size());
        QCOMPARE(cases[i].b->Erode(static_cast<IBitmap *>(cases[i].b), &element), S_OK);
        QCOMPARE(rows(cases[i].b), lines[int(2 * i)]);
        cases[i].b->Release();
    }
}

void TestThinning::elementBasics()
{
    // the single point (9, 0): pixel x of the result is pixel x + 9 of the source
    Bits src(30, 2), out(1, 1);
    for (int x : {0, 9, 10, 17, 29})
        src->put_Bit(x, 1, 1);
    CBinaryStructuringElement nine(0);
    nine.Push(9, 0);
    QCOMPARE(out->Erode(src.bitmap(), &nine), S_OK);
    QCOMPARE(setPixels(out), QString("0,1 1,1 8,1 20,1"));
    QCOMPARE(count(out), 4);

    // preparation: one key per byte offset and row, shifts and masks as the bytes need them
    CBinaryStructuringElement e(0);
    e.Push(0, 0);
    e.Push(-3, 1);
    e.Push(8, 0);
    QCOMPARE(e.PrepareErode(true), S_OK);
    QVERIFY(e.ContainsOrigin());
    const std::vector<SOffset> &o = e.Offsets();
    QCOMPARE(int(o.size()), 3);
    QCOMPARE(o[0].offset.x, 1);
    QCOMPARE(o[0].offset.y, 0);
    QCOMPARE(o[0].shifts[0].shift, 0);
    QCOMPARE(o[1].offset.x, -1);
    QCOMPARE(o[1].offset.y, 1);
    QCOMPARE(o[1].shifts[0].shift, -5);
    QCOMPARE(int(o[1].shifts[0].mask), 0x1F);
    QCOMPARE(o[2].offset.x, 0);
    QCOMPARE(o[2].shifts[0].shift, 3);
    QCOMPARE(int(o[2].shifts[0].mask), 0xE0);
    SShift s;
    s.shift = -9;
    QCOMPARE(int(s.Shift(0xFF)), 0);
    s.shift = 8;
    QCOMPARE(int(s.Shift(0xFF)), 0);

    // hexagonal coordinates: odd rows lie half a pixel to the right
    CBinaryStructuringElement even(0), odd(0);
    for (auto p : {std::make_pair(-1.5, -1.0), {-1.0, 0.0}, {-0.5, 1.0}, {0.5, 1.0}, {0.5, -1.0}}) {
        even.PushEven(p.first, p.second);
        odd.PushOdd(p.first, p.second);
    }
    const int expectEven[5][2] = {{-2, -1}, {-1, 0}, {-1, 1}, {0, 1}, {0, -1}};
    const int expectOdd[5][2] = {{-1, -1}, {-1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(even.Points()[size_t(i)].x, expectEven[i][0]);
        QCOMPARE(even.Points()[size_t(i)].y, expectEven[i][1]);
        QCOMPARE(odd.Points()[size_t(i)].x, expectOdd[i][0]);
        QCOMPARE(odd.Points()[size_t(i)].y, expectOdd[i][1]);
    }

    // a null element or source is refused
    StdoutCapture capture;
    QCOMPARE(out->Erode(src.bitmap(), nullptr), E_FAIL);
    QCOMPARE(out->Dilate(nullptr, &nine), E_FAIL);
    QCOMPARE(capture.text(), std::string("Error: IBitmapProcess::Erode: structuring element is null.\n"
                                         "Error: IBitmapProcess::Dilate: source bitmap is null.\n"));
}

void TestThinning::hexagonalErode()
{
    std::mt19937 rng(5);
    Bits src(45, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 45; ++x)
            src->put_Bit(x, y, int(rng() % 100) < 70);
    CBinaryStructuringElement even(0), odd(0);
    for (auto p : {std::make_pair(0.5, -1.0), {1.0, 0.0}, {0.5, 1.0}, {0.0, 2.0}}) {
        even.PushEven(p.first, p.second);
        odd.PushOdd(p.first, p.second);
    }
    QCOMPARE(even.PrepareErode(false), S_OK);
    QCOMPARE(odd.PrepareErode(false), S_OK);
    Bits hex(1, 1), a(1, 1), b(1, 1);
    QCOMPARE(hex->HexagonalErode(src.bitmap(), &even, &odd), S_OK);
    CBinaryStructuringElement e2 = even, o2 = odd;
    a->Erode(src.bitmap(), &e2);
    b->Erode(src.bitmap(), &o2);
    const QStringList h = rows(hex).split('/'), ea = rows(a).split('/'), eb = rows(b).split('/');
    for (int y = 0; y < 21; ++y)
        QCOMPARE(h[y], (y & 1) ? eb[y] : ea[y]);
}

void TestThinning::skeletonize_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRect>("filled");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << 10 << 10 << QRect() << QString();
    QTest::newRow("isolated pixel") << 10 << 10 << QRect(4, 4, 1, 1) << QString("4,4");
    QTest::newRow("straight line") << 20 << 10 << QRect(3, 5, 12, 1)
                                   << QString("3,5 4,5 5,5 6,5 7,5 8,5 9,5 10,5 11,5 12,5 13,5 14,5");
    QTest::newRow("5 x 5 square") << 12 << 12 << QRect(3, 3, 5, 5) << QString("5,5");
    QTest::newRow("bar") << 16 << 8 << QRect(2, 2, 11, 3)
                         << QString("3,3 4,3 5,3 6,3 7,3 8,3 9,3 10,3 11,3");
}

void TestThinning::skeletonize()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QRect, filled);
    QFETCH(QString, expected);
    Bits b(w, h);
    if (!filled.isNull())
        b->DrawRectangle(filled.left(), filled.top(), filled.right(), filled.bottom(), DrawSet);
    QCOMPARE(b->Skeletonize(), S_OK);
    QCOMPARE(setPixels(b), expected);
}

void TestThinning::skeletonKeepsBlobs()
{
    // thick shapes thin to a subset of themselves without 2 x 2 blocks, and a second pass
    // changes nothing
    std::mt19937 rng(31);
    for (int round = 0; round < 12; ++round) {
        Bits b(67, 45), before(1, 1), again(1, 1);
        for (int k = 0; k < 6; ++k) {
            const double cx = rng() % 67, cy = rng() % 45;
            if (rng() % 2)
                b->DrawDisk(cx, cy, 2 + rng() % 9, DrawSet);
            else
                b->DrawRectangle(int(cx), int(cy), int(cx) + 3 + int(rng() % 15), int(cy) + 3 + int(rng() % 9), DrawSet);
        }
        before->CreateFromBitmap(b.bitmap());
        QCOMPARE(b->Skeletonize(), S_OK);
        Bits rest(1, 1);
        rest->CreateFromBitmap(b.bitmap());
        rest->SubtractEquals(before.bitmap());
        QCOMPARE(count(rest), 0);
        QVERIFY(count(b) < count(before));
        for (int y = 0; y + 1 < 45; ++y)
            for (int x = 0; x + 1 < 67; ++x) {
                int32_t p, q, r, s;
                b->get_Bit(x, y, &p);
                b->get_Bit(x + 1, y, &q);
                b->get_Bit(x, y + 1, &r);
                b->get_Bit(x + 1, y + 1, &s);
                QVERIFY(!(p && q && r && s));
            }
        again->CreateFromBitmap(b.bitmap());
        QCOMPARE(again->Skeletonize(), S_OK);
        QCOMPARE(again->Compare(b.bitmap()), S_OK);
    }
}

void TestThinning::prune()
{
    {
        StdoutCapture out;
        Bits b(5, 5);
        QCOMPARE(b->Prune(0), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IBitmapProcess::Prune: the number of iterations must be positive.\n"));
    }
    Bits b(20, 20);
    b->DrawHorizontalLine(5, 5, 14, DrawSet);
    QCOMPARE(b->Prune(1), S_OK);
    QCOMPARE(setPixels(b), QString("6,5 7,5 8,5 9,5 10,5 11,5 12,5 13,5"));
    // a line touching the border keeps that end
    Bits c(20, 20);
    c->DrawHorizontalLine(5, 0, 9, DrawSet);
    QCOMPARE(c->Prune(1), S_OK);
    QCOMPARE(setPixels(c), QString("0,5 1,5 2,5 3,5 4,5 5,5 6,5 7,5 8,5"));
    // isolated pixels stay; a vertical and a diagonal line lose both ends
    Bits d(20, 20);
    d->put_Bit(2, 2, 1);
    d->DrawLine(10, 3, 10, 9, DrawSet);
    d->DrawLine(3, 10, 8, 15, DrawSet);
    QCOMPARE(d->Prune(2), S_OK);
    QCOMPARE(setPixels(d), QString("2,2 10,5 10,6 10,7 5,12 6,13"));
    // a huge count ends once nothing changes; what is left are isolated pixels
    QCOMPARE(d->Prune(2147483647), S_OK);
    QCOMPARE(setPixels(d), QString("2,2 10,6 6,13"));
}

void TestThinning::thicken()
{
    {
        StdoutCapture out;
        Bits b(5, 5);
        QCOMPARE(b->Thicken(-1), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IBitmapProcess::Thicken: the number of iterations must be positive.\n"));
    }
    Bits empty(16, 16), full(13, 9), square(16, 16);
    full->One();
    square->DrawRectangle(4, 4, 9, 9, DrawSet);
    QCOMPARE(empty->Thicken(3), S_OK);
    QCOMPARE(count(empty), 0);
    QCOMPARE(full->Thicken(3), S_OK);
    QCOMPARE(count(full), 13 * 9);
    QCOMPARE(square->Thicken(1), S_OK);
    QCOMPARE(count(square), 36);
    Bits b(16, 16);
    for (auto p : {QPoint(5, 3), QPoint(6, 4), QPoint(5, 5), QPoint(5, 6)})
        b->put_Bit(p.x(), p.y(), 1);
    QCOMPARE(b->Thicken(1), S_OK);
    QCOMPARE(setPixels(b), QString("5,3 5,4 6,4 5,5 5,6"));
    QCOMPARE(b->Thicken(2147483647), S_OK);
}

QTEST_GUILESS_MAIN(TestThinning)
#include "tst_thinning.moc"
