// Binary morphology: 3 x 3 erosion and dilation against scipy.ndimage, rectangles with the
// edge-row rule against numpy shifts, reconstruction against scipy's binary_propagation, on
// random bitmaps of odd widths; small hand-worked cases and the argument errors.
#include "binary/bitmap.h"
#include "tests/bitmaptestutil.h"
#include "image/image.h"
#include "runtime/interfaceptr.h"
#include "tests/stdoutcapture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {


QString rowsOf(CBITMAP *b)
{
    int32_t w, h, v;
    b->get_Width(&w);
    b->get_Height(&h);
    QString s;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            b->get_Bit(x, y, &v);
            s += v ? '1' : '.';
        }
        s += '\n';
    }
    return s;
}

void fill(CBITMAP *b, std::mt19937 &rng, int density)
{
    int32_t w, h;
    b->get_Width(&w);
    b->get_Height(&h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b->put_Bit(x, y, int32_t(rng() % 100) < density);
    // set padding bits through the raw pointer: results must not depend on them
    tagBITMAP head;
    b->get_BITMAP(&head);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t bit = w; bit < head.bmWidthBytes * 8; ++bit)
            b->GetRowPtrFast(y)[bit / 8] |= (unsigned char)(0x80 >> (bit % 8));
}


} // namespace

class TestBinaryMorphology : public QObject
{
    Q_OBJECT

private slots:
    void againstScipy();
    void smallCases();
    void rectangleArguments();
    void sourceMayBeTarget();
    void reconstructionRefusesOtherSizes();
    void disks();
    void disksAgainstImageDistance();
    void holeFill();
    void neighbourhoodTables();
};

void TestBinaryMorphology::againstScipy()
{
    std::mt19937 rng(11);
    struct Case
    {
        QString op;
        std::function<int32_t(CBITMAP *, IBitmap *, IBitmap *)> run;
    };
    const std::vector<Case> cases = {
        {"erode3x3", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->Erode3x3(s); }},
        {"dilate3x3", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->Dilate3x3(s); }},
        {"erode 3 3 1 1", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->ErodeRectangle(s, 3, 3, 1, 1); }},
        {"dilate 3 3 1 1", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->DilateRectangle(s, 3, 3, 1, 1); }},
        {"erode 5 2 0 1", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->ErodeRectangle(s, 5, 2, 0, 1); }},
        {"dilate 4 7 3 2", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->DilateRectangle(s, 4, 7, 3, 2); }},
        {"erode 1 6 0 5", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->ErodeRectangle(s, 1, 6, 0, 5); }},
        {"dilate 9 1 4 0", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->DilateRectangle(s, 9, 1, 4, 0); }},
        {"erode 2 2 1 0", [](CBITMAP *t, IBitmap *s, IBitmap *) { return t->ErodeRectangle(s, 2, 2, 1, 0); }},
        {"reconstruct", [](CBITMAP *t, IBitmap *s, IBitmap *m) { return t->ConditionalDilate(s, m); }},
    };
    const int sizes[][2] = {{1, 1}, {5, 3}, {9, 4}, {37, 23}, {61, 17}, {64, 30}, {100, 9}};
    QString input;
    std::vector<QString> results;
    std::vector<QString> names;
    for (const auto &size : sizes)
        for (const Case &c : cases)
            for (int density : {40, 75}) {
                Bits source(size[0], size[1]), mask(size[0], size[1]), target(3, 3);
                fill(source.b, rng, c.op == "reconstruct" ? 3 : density);
                fill(mask.b, rng, 60);
                const QString s = rowsOf(source.b), m = rowsOf(mask.b);
                QCOMPARE(c.run(target.b, source, mask), S_OK);
                QVERIFY(paddingClear(target.b));
                input += c.op + "\n" + s + (c.op == "reconstruct" ? "mask\n" + m : QString()) + "\n";
                results.push_back(rowsOf(target.b));
                names.push_back(QString("%1 on %2x%3 density %4").arg(c.op).arg(size[0]).arg(size[1]).arg(density));
            }
    QTemporaryDir dir;
    QFile f(dir.filePath("in.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(input.toLatin1());
    f.close();
    QProcess python;
    python.start("/usr/bin/python3", {MORPHOLOGY_SCRIPT, f.fileName()});
    QVERIFY(python.waitForFinished(120000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList expected = QString(python.readAllStandardOutput()).split("\n\n", Qt::SkipEmptyParts);
    QCOMPARE(size_t(expected.size()), results.size());
    for (size_t i = 0; i < results.size(); ++i)
        if (expected[int(i)].trimmed() != results[i].trimmed())
            QFAIL(qPrintable(names[i] + "\nexpected\n" + expected[int(i)] + "\ngot\n" + results[i]));
}

void TestBinaryMorphology::smallCases()
{
    Bits full3(3, 3), full5(5, 5), r(1, 1);
    full3->One();
    full5->One();
    r->Erode3x3(full3);
    QCOMPARE(rowsOf(r.b), QString("...\n.1.\n...\n"));
    r->Erode3x3(full5);
    QCOMPARE(rowsOf(r.b), QString(".....\n.111.\n.111.\n.111.\n.....\n"));
    Bits two(6, 2);
    two->One();
    r->Erode3x3(two);
    int32_t n;
    r->get_Count(&n);
    QCOMPARE(n, 0);

    Bits dot(16, 4);
    dot->put_Bit(7, 0, 1);
    r->Dilate3x3(dot);
    QCOMPARE(rowsOf(r.b), QString("......111.......\n......111.......\n................\n................\n"));

    Bits ten(10, 10);
    ten->One();
    QCOMPARE(r->ErodeRectangle(ten, 3, 3, 1, 1), S_OK);
    for (int y = 0; y < 10; ++y)
        QCOMPARE(rowsOf(r.b).split('\n')[y], QString(".11111111."));

    // two diagonal-touching blobs of the mask come back from one seed pixel
    Bits mask(6, 4), seed(6, 4);
    mask->DrawRectangle(0, 0, 1, 1, DrawSet);
    mask->DrawRectangle(2, 2, 4, 3, DrawSet);
    mask->put_Bit(5, 0, 1);
    seed->put_Bit(0, 0, 1);
    QCOMPARE(r->ConditionalDilate(seed, mask), S_OK);
    QCOMPARE(rowsOf(r.b), QString("11....\n11....\n..111.\n..111.\n"));
    Bits none(6, 4);
    r->ConditionalDilate(none, mask);
    r->get_Count(&n);
    QCOMPARE(n, 0);
}

void TestBinaryMorphology::rectangleArguments()
{
    Bits s(8, 8), r;
    s->One();
    {
        StdoutCapture c;
        QCOMPARE(r->ErodeRectangle(s, 0, 3, 0, 0), E_FAIL);
        QCOMPARE(r->DilateRectangle(s, 3, 0, 0, 0), E_FAIL);
        QCOMPARE(r->OpenRectangle(s, 3, 0), E_FAIL);
        QCOMPARE(r->CloseRectangle(s, -1, 3), E_FAIL);
        QCOMPARE(QString::fromStdString(c.text()),
                 QString("Error: IBitmapProcess::ErodeRectangle: width must be positive.\n"
                         "Error: IBitmapProcess::DilateRectangle: height must be positive.\n"
                         "Error: IBitmapProcess::OpenRectangle: height must be positive.\n"
                         "Error: IBitmapProcess::CloseRectangle: width must be positive.\n"));
    }
    StdoutCapture quiet;
    QCOMPARE(r->DilateRectangle(s, 1, 399, 0, 199), S_OK);
    QCOMPARE(r->DilateRectangle(s, 1, 399, 0, 200), E_FAIL);
    QCOMPARE(r->ErodeRectangle(s, 1, 3, 0, -198), E_FAIL);
    // huge horizontal reach and origins do not overflow
    QCOMPARE(r->DilateRectangle(s, 2147483647, 1, 1073741823, 0), S_OK);
    QCOMPARE(r->ErodeRectangle(s, 3, 1, -2147483647 - 1, 0), S_OK);
    QCOMPARE(r->Erode3x3(nullptr), E_FAIL);
    QCOMPARE(QString::fromStdString(quiet.text()), QString("Error: IBitmapProcess::Erode3x3: source bitmap is null.\n"));
}

void TestBinaryMorphology::sourceMayBeTarget()
{
    std::mt19937 rng(5);
    Bits a(29, 13), copy;
    fill(a.b, rng, 70);
    copy->CreateFromBitmap(a);
    Bits expected;
    expected->Dilate3x3(copy);
    QCOMPARE(a->Dilate3x3(a), S_OK);
    QCOMPARE(a->Compare(expected), S_OK);
    expected->ErodeRectangle(copy, 3, 5, 1, 2);
    a->CreateFromBitmap(copy);
    QCOMPARE(a->ErodeRectangle(a, 3, 5, 1, 2), S_OK);
    QCOMPARE(a->Compare(expected), S_OK);
    expected->ConditionalDilate(copy, copy);
    a->CreateFromBitmap(copy);
    QCOMPARE(a->ConditionalDilate(a, a), S_OK);
    QCOMPARE(a->Compare(expected), S_OK);
}

void TestBinaryMorphology::reconstructionRefusesOtherSizes()
{
    Bits seed(8, 8), mask(9, 8), r(2, 2);
    r->One();
    StdoutCapture c;
    QCOMPARE(r->ConditionalDilate(seed, mask), E_FAIL);
    QCOMPARE(r->ConditionalDilate(nullptr, mask), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBitmapProcess::ConditionalDilate: seed and mask sizes do not match.\n"
                     "Error: IBitmapProcess::ConditionalDilate: seed or mask bitmap is null.\n"));
    int32_t n;
    r->get_Count(&n);
    QCOMPARE(n, 4);
}

void TestBinaryMorphology::disks()
{
    std::mt19937 rng(8);
    Bits s(23, 11), r;
    fill(s.b, rng, 60);
    Bits clean;
    clean->CreateFromBitmap(s);
    QCOMPARE(r->ErodeDisk(1, s), S_OK);
    QCOMPARE(r->Compare(clean), S_OK);
    Bits dot(9, 9);
    dot->put_Bit(4, 4, 1);
    QCOMPARE(r->DilateDisk(1, dot), S_OK);
    QCOMPARE(rowsOf(r.b), QString(".........\n.........\n.........\n....1....\n...111...\n....1....\n.........\n.........\n.........\n"));
    QCOMPARE(r->DilateDisk(1.5, dot), S_OK);
    int32_t n;
    r->get_Count(&n);
    QCOMPARE(n, 9);
    // the border is not background: a full bitmap erodes to itself
    Bits full(12, 7);
    full->One();
    QCOMPARE(r->ErodeDisk(3, full), S_OK);
    r->get_Count(&n);
    QCOMPARE(n, 84);
    // opening removes a thin line and keeps a big square; closing fills a one-pixel gap
    Bits shape(30, 30);
    shape->DrawRectangle(2, 2, 15, 15, DrawSet);
    shape->DrawHorizontalLine(25, 0, 29, DrawSet);
    QCOMPARE(r->OpenDisk(2, shape), S_OK);
    int32_t v;
    r->get_Bit(20, 25, &v);
    QCOMPARE(v, 0);
    r->get_Bit(8, 8, &v);
    QCOMPARE(v, 1);
    shape->put_Bit(8, 8, 0);
    QCOMPARE(r->CloseDisk(2, shape), S_OK);
    r->get_Bit(8, 8, &v);
    QCOMPARE(v, 1);
    StdoutCapture c;
    QCOMPARE(r->ErodeDisk(std::nan(""), s), E_FAIL);
    QCOMPARE(r->DilateDisk(2, nullptr), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()),
             QString("Error: IBitmapProcess::ErodeDisk: radius must be a finite number.\n"
                     "Error: IBitmapProcess::DilateDisk: source bitmap is null.\n"));
}

void TestBinaryMorphology::holeFill()
{
    Bits ring(9, 9);
    ring->DrawRectangle(2, 2, 6, 6, DrawSet);
    ring->DrawRectangle(3, 3, 5, 5, DrawClear);
    ring->put_Bit(4, 4, 1);
    QCOMPARE(ring->HoleFill(), S_OK);
    int32_t n;
    ring->get_Count(&n);
    QCOMPARE(n, 25);
    // a diagonal stroke splits the background into two border-touching parts: the smaller fills
    Bits split(10, 10);
    for (int i = 0; i < 10; ++i) {
        split->put_Bit(i, i, 1);
        split->put_Bit(i + 1, i, 1);
    }
    split->put_Bit(0, 1, 1);
    QCOMPARE(split->HoleFill(), S_OK);
    int32_t v;
    split->get_Bit(9, 0, &v);
    QCOMPARE(v, 1);
    split->get_Bit(0, 9, &v);
    QCOMPARE(v, 0);
    Bits full(5, 5), empty(5, 5);
    full->One();
    QCOMPARE(full->HoleFill(), S_OK);
    QCOMPARE(empty->HoleFill(), S_OK);
    empty->get_Count(&n);
    QCOMPARE(n, 0);
}

void TestBinaryMorphology::neighbourhoodTables()
{
    std::mt19937 rng(21);
    Bits s(13, 6), clean, r;
    fill(s.b, rng, 50);
    clean->CreateFromBitmap(s);
    std::vector<int32_t> ones(256, 1), zeros(256, 0);
    QCOMPARE(r->NeighborhoodProcess(s, ones.data()), S_OK);
    QCOMPARE(r->Compare(clean), S_OK);
    QVERIFY(paddingClear(r.b));
    QCOMPARE(r->NeighborhoodProcess(s, zeros.data()), S_OK);
    int32_t n;
    r->get_Count(&n);
    QCOMPARE(n, 0);
    QCOMPARE(r->NeighborhoodProcessBackground(s, ones.data()), S_OK);
    Bits inverse(13, 6);
    inverse->Invert(clean);
    QCOMPARE(r->Compare(inverse), S_OK);

    // index 0 only: isolated pixels; index 0xFF only (background): single-pixel holes
    Bits p(8, 5);
    p->put_Bit(0, 0, 1);
    p->DrawRectangle(3, 1, 5, 3, DrawSet);
    p->put_Bit(4, 2, 0);
    std::vector<int32_t> isolated(256, 0), hole(256, 0);
    isolated[0] = 1;
    hole[0xFF] = 1;
    r->NeighborhoodProcess(p, isolated.data());
    QCOMPARE(rowsOf(r.b), QString("1.......\n........\n........\n........\n........\n"));
    r->NeighborhoodProcessBackground(p, hole.data());
    QCOMPARE(rowsOf(r.b), QString("........\n........\n....1...\n........\n........\n"));
    // the index bits: upper left is bit 7, lower right bit 0
    Bits q(3, 3);
    q->put_Bit(1, 1, 1);
    q->put_Bit(0, 0, 1);
    std::vector<int32_t> only(256, 0);
    only[0x80] = 1;
    r->NeighborhoodProcess(q, only.data());
    int32_t v;
    r->get_Bit(1, 1, &v);
    QCOMPARE(v, 1);
    StdoutCapture c;
    QCOMPARE(r->NeighborhoodProcess(s, nullptr), E_FAIL);
    QCOMPARE(QString::fromStdString(c.text()), QString("Error: IBitmapProcess::NeighborhoodProcess: table is null.\n"));
}

// The disk operations compute the chamfer distance themselves; they must give exactly what the
// 16-bit image's DistanceTransform and Threshold give, composed as the operations are defined.
void TestBinaryMorphology::disksAgainstImageDistance()
{
    auto band = [](IBitmap *source, double low, double high) {
        int32_t w, h;
        source->get_Width(&w);
        source->get_Height(&h);
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
        image->Create(w, h, 1, 16, 1);
        InterfacePtr<IImageProcess, &IID_IImageProcess> process(image);
        process->DistanceTransform(source);
        IBitmap *out = nullptr;
        process->Threshold(low, high, 1, &out);
        CComObject<CBITMAP> *b = CBITMAP::New();
        b->AddRef();
        b->CreateFromBitmap(out);
        out->Release();
        return b;
    };
    auto complement = [](IBitmap *source) {
        int32_t w, h;
        source->get_Width(&w);
        source->get_Height(&h);
        CComObject<CBITMAP> *b = CBITMAP::New();
        b->AddRef();
        b->Create(w, h, 0);
        b->InvertEquals(source);
        return b;
    };
    std::mt19937 rng(8);
    // widths across one and several 64-pixel words; radii from below zero through balls wider
    // than a word to ones handled by the distance transform itself
    const int sizes[][2] = {{1, 1}, {7, 3}, {37, 23}, {64, 41}, {130, 9}, {200, 31}};
    for (const auto &size : sizes)
        for (double r : {-1.0, 0.0, 0.2, 1.0, 1.5, 2.7, 3.0, 6.2, 20.0, 70.0, 150.0}) {
            CComObject<CBITMAP> *s = CBITMAP::New();
            s->AddRef();
            s->Create(size[0], size[1], 1);
            for (int k = 0; k < 6; ++k)
                s->DrawDisk(rng() % size[0], rng() % size[1], 1 + rng() % 9, DrawSet);
            for (int k = 0; k < size[0] * size[1] / 20; ++k)
                s->put_Bit(rng() % size[0], rng() % size[1], int(rng() % 2));
            IBitmap *src = static_cast<IBitmap *>(s);
            CComObject<CBITMAP> *got = CBITMAP::New();
            got->AddRef();
            // erosion
            CComObject<CBITMAP> *want = band(src, 5 * r, 65535);
            QCOMPARE(got->ErodeDisk(r, src), S_OK);
            QCOMPARE(got->Compare(static_cast<IBitmap *>(want)), S_OK);
            want->Release();
            // dilation
            CComObject<CBITMAP> *c = complement(src);
            want = band(static_cast<IBitmap *>(c), 0, 5 * r);
            QCOMPARE(got->DilateDisk(r, src), S_OK);
            QCOMPARE(got->Compare(static_cast<IBitmap *>(want)), S_OK);
            want->Release();
            c->Release();
            // opening
            CComObject<CBITMAP> *e = band(src, 5 * r, 65535);
            c = complement(static_cast<IBitmap *>(e));
            want = band(static_cast<IBitmap *>(c), 0, 5 * r);
            QCOMPARE(got->OpenDisk(r, src), S_OK);
            QCOMPARE(got->Compare(static_cast<IBitmap *>(want)), S_OK);
            want->Release();
            c->Release();
            e->Release();
            // closing
            c = complement(src);
            CComObject<CBITMAP> *d = band(static_cast<IBitmap *>(c), 0, 5 * r);
            want = band(static_cast<IBitmap *>(d), 5 * r, 65535);
            QCOMPARE(got->CloseDisk(r, src), S_OK);
            QCOMPARE(got->Compare(static_cast<IBitmap *>(want)), S_OK);
            want->Release();
            d->Release();
            c->Release();
            // the target may be its own source
            CComObject<CBITMAP> *self = CBITMAP::New();
            self->AddRef();
            self->CreateFromBitmap(src);
            QCOMPARE(self->CloseDisk(r, static_cast<IBitmap *>(self)), S_OK);
            QCOMPARE(self->Compare(static_cast<IBitmap *>(got)), S_OK);
            self->Release();
            got->Release();
            s->Release();
        }
}

QTEST_GUILESS_MAIN(TestBinaryMorphology)
#include "tst_binarymorphology.moc"
