// Grey morphology: the running minimum and maximum line filters, rectangle morphology, the
// structuring element and the morphology with it; results against scipy.ndimage
// (mode='nearest', the edge pixels repeated) and against a per-pixel oracle.
#include "filters/filterinstances.h"
#include "tests/filtertestutil.h"
#include "filters/linefilters.h"
#include "filters/rectmorphology.h"
#include "filters/reference.h"
#include "runtime/registry.h"
#include "filters/semorphology.h"
#include "tests/stdoutcapture.h"
#include "filters/structuringelement.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace filters;
using filtertest::Difference;
using filtertest::Fixture;
using filtertest::FromRows;
using filtertest::Row;

namespace {

typedef std::vector<int32_t> Line;

Line Filtered(bool dilate, int32_t length, int32_t origin, Line source, int32_t outLength)
{
    CMemoryIterator in(source.data(), int32_t(source.size()));
    CMemoryIterator out(outLength);
    int32_t status;
    if (dilate)
        status = CDilationFilter<int32_t, CMemoryIterator>(length, origin).Filter(in, out);
    else
        status = CErosionFilter<int32_t, CMemoryIterator>(length, origin).Filter(in, out);
    if (status != S_OK)
        return Line();
    Line r;
    for (int32_t i = 0; i < outLength; ++i)
        r.push_back(out[i]);
    return r;
}

// The window of the definition: positions i - left .. i + right, ends repeated outward.
Line Naive(bool dilate, int32_t length, int32_t origin, const Line &s, int32_t m)
{
    const int32_t left = dilate ? length - origin - 1 : origin, right = length - 1 - left;
    Line r;
    for (int32_t i = 0; i < m; ++i) {
        int32_t v = dilate ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        for (int32_t k = i - left; k <= i + right; ++k) {
            const int32_t e = s[size_t(std::min(std::max(k, 0), int32_t(s.size()) - 1))];
            v = dilate ? std::max(v, e) : std::min(v, e);
        }
        r.push_back(v);
    }
    return r;
}

std::vector<std::pair<int32_t, int32_t>> Offsets(IStructuringElement *e)
{
    int32_t n = 0;
    SElement *first = nullptr;
    e->get_NumberOfElements(&n);
    e->get_Elements(&first);
    std::vector<std::pair<int32_t, int32_t>> r;
    for (int32_t i = 0; i < n; ++i)
        r.push_back({first[i].x, first[i].y});
    return r;
}

typedef int32_t (*SEOp)(ImageView &, const ImageView &, int32_t, IStructuringElement *);

template <class T>
SEOp SEOperation(const QString &name)
{
    if (name == "erode")
        return &SEMorphology<T>::Erode;
    if (name == "dilate")
        return &SEMorphology<T>::Dilate;
    if (name == "open")
        return &SEMorphology<T>::Open;
    if (name == "close")
        return &SEMorphology<T>::Close;
    if (name == "tophat")
        return &SEMorphology<T>::TopHat;
    return &SEMorphology<T>::Well;
}

template <class T>
int32_t RectOperation(RectMorphology<T> &m, const QString &name, ImageView &d, const ImageView &s, int32_t w,
                      int32_t h)
{
    if (name == "erode")
        return m.ErodeRectangle(d, s, 0, w, h, w / 2, h / 2);
    if (name == "dilate")
        return m.DilateRectangle(d, s, 0, w, h, w / 2, h / 2);
    if (name == "open")
        return m.OpenRectangle(d, s, 0, w, h);
    if (name == "close")
        return m.CloseRectangle(d, s, 0, w, h);
    if (name == "tophat")
        return m.TopHatRectangle(d, s, 0, w, h);
    return m.WellRectangle(d, s, 0, w, h);
}

} // namespace

class tst_Morphology : public QObject
{
    Q_OBJECT

private slots:
    void lineFilters_data();
    void lineFilters();
    void lineFiltersAgainstDefinition();
    void rectangleRow_data();
    void rectangleRow();
    void rectangleMatchesScipy_data();
    void rectangleMatchesScipy();
    void rectangleChecks();
    void rectangleProperties();
    void elementDisks_data();
    void elementDisks();
    void elementPackedTables();
    void elementMovesAndExtent();
    void elementRow_data();
    void elementRow();
    void elementMatchesScipy_data();
    void elementMatchesScipy();
    void elementRangesAndEmpty();
    void elementRegionOfInterest();
    void elementChecksAndRestore();
    void elementFastPathMatchesOracle();
    void rectangleOnMirroredTable();
};

void tst_Morphology::lineFilters_data()
{
    QTest::addColumn<bool>("dilate");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("origin");
    QTest::addColumn<Line>("source");
    QTest::addColumn<Line>("expected");
    //                                    dilate  L  origin  source              expected
    QTest::newRow("erosion L3 origin 1") << false << 3 << 1 << Line{5, 3, 8, 1, 7} << Line{3, 3, 1, 1, 1};
    QTest::newRow("dilation L3 origin 0") << true << 3 << 0 << Line{5, 3, 8, 1, 7} << Line{5, 5, 8, 8, 8};
    QTest::newRow("erosion origin 0 looks ahead") << false << 3 << 0 << Line{5, 3, 8, 1, 7} << Line{3, 1, 1, 1, 7};
    QTest::newRow("erosion origin L-1 looks back") << false << 3 << 2 << Line{5, 3, 8, 1, 7} << Line{5, 3, 3, 1, 1};
    QTest::newRow("L1 copies") << false << 1 << 0 << Line{5, 3, 8} << Line{5, 3, 8};
    QTest::newRow("constant stays") << true << 4 << 1 << Line{6, 6, 6, 6, 6, 6, 6} << Line{6, 6, 6, 6, 6, 6, 6};
}

void tst_Morphology::lineFilters()
{
    QFETCH(bool, dilate);
    QFETCH(int, length);
    QFETCH(int, origin);
    QFETCH(Line, source);
    QFETCH(Line, expected);
    QCOMPARE(Filtered(dilate, length, origin, source, int32_t(source.size())), expected);
    // in place gives the same
    Line inPlace = source;
    CMemoryIterator it(inPlace.data(), int32_t(inPlace.size()));
    CErosionFilter<int32_t, CMemoryIterator> e(length, origin);
    CDilationFilter<int32_t, CMemoryIterator> d(length, origin);
    const int32_t status = dilate ? d.Filter(it, it) : e.Filter(it, it);
    QCOMPARE(status, length == 1 ? 1 : 0);
    QCOMPARE(inPlace, length == 1 ? source : expected);
}

// Every length, origin and pair of line lengths up to a size, among them the histogram
// smoothing of the catastrophe detector (256 bins dilated by 100 into 355 elements).
void tst_Morphology::lineFiltersAgainstDefinition()
{
    std::mt19937 rng(5);
    for (int32_t n = 1; n <= 13; ++n)
        for (int32_t m : {n, n + 3, std::max(1, n - 2)}) {
            Line s;
            for (int32_t i = 0; i < n; ++i)
                s.push_back(int32_t(rng() % 50) - 10);
            for (int32_t L = 1; L <= 9; ++L)
                for (int32_t o = 0; o < L; ++o)
                    for (bool dilate : {false, true})
                        QCOMPARE(Filtered(dilate, L, o, s, m), Naive(dilate, L, o, s, m));
        }
    Line histogram;
    for (int32_t i = 0; i < 256; ++i)
        histogram.push_back(int32_t(rng() % 1000));
    const Line wide = Filtered(true, 100, 0, histogram, 355);
    QCOMPARE(wide, Naive(true, 100, 0, histogram, 355));
    QCOMPARE(wide[354], *std::max_element(histogram.begin() + 255, histogram.end()));
    // a source line of no length is refused
    CMemoryIterator none(nullptr, 0), out(4);
    QCOMPARE((CErosionFilter<int32_t, CMemoryIterator>(3, 1).Filter(none, out)), E_FAIL);
}

void tst_Morphology::rectangleRow_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("erode 3,1 origin 1,0") << "erode" << std::vector<double>{3, 3, 1, 1, 1};
    QTest::newRow("dilate 3,1 origin 0,0") << "dilate" << std::vector<double>{5, 5, 8, 8, 8};
    QTest::newRow("open 3,1") << "open" << std::vector<double>{5, 3, 3, 1, 7};
    QTest::newRow("tophat 3,1") << "tophat" << std::vector<double>{0, 0, 5, 0, 0};
    QTest::newRow("close 3,1") << "close" << std::vector<double>{5, 5, 8, 7, 7};
    QTest::newRow("well 3,1") << "well" << std::vector<double>{0, 2, 0, 6, 0};
}

void tst_Morphology::rectangleRow()
{
    QFETCH(QString, op);
    QFETCH(std::vector<double>, expected);
    Buffer<uint8_t> src = FromRows<uint8_t>({{5, 3, 8, 1, 7}});
    Buffer<uint8_t> dst(5, 1);
    ImageView s = src.View(), d = dst.View();
    RectMorphology<uint8_t> m;
    int32_t status;
    if (op == "erode")
        status = m.ErodeRectangle(d, s, 0, 3, 1, 1, 0);
    else if (op == "dilate")
        status = m.DilateRectangle(d, s, 0, 3, 1, 0, 0);
    else
        status = RectOperation(m, op, d, s, 3, 1);
    QCOMPARE(status, S_OK);
    QCOMPARE(Row(dst, 0), expected);
    // float images alike
    Buffer<float> fs = FromRows<float>({{5, 3, 8, 1, 7}}), fd(5, 1);
    ImageView fsv = fs.View(), fdv = fd.View();
    RectMorphology<float> fm;
    if (op == "erode")
        status = fm.ErodeRectangle(fdv, fsv, 0, 3, 1, 1, 0);
    else if (op == "dilate")
        status = fm.DilateRectangle(fdv, fsv, 0, 3, 1, 0, 0);
    else
        status = RectOperation(fm, op, fdv, fsv, 3, 1);
    QCOMPARE(status, S_OK);
    QCOMPARE(Row(fd, 0), expected);
}

void tst_Morphology::rectangleMatchesScipy_data()
{
    QTest::addColumn<QString>("op");
    for (const char *op : {"erode", "dilate", "open", "close"})
        QTest::newRow(op) << QString(op);
}

// A 5 x 3 rectangle centred, on the 8-bit and 16-bit fixtures, and as the structuring element
// of the same offsets.
void tst_Morphology::rectangleMatchesScipy()
{
    QFETCH(QString, op);
    const std::string name = op.toStdString() + "5x3";
    {
        Buffer<uint8_t> src = Fixture<uint8_t>("u8_source"), dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        RectMorphology<uint8_t> m;
        QCOMPARE(RectOperation(m, op, d, s, 5, 3), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint8_t>("u8_" + name)), QString());
        std::vector<std::pair<int32_t, int32_t>> rect;
        for (int32_t y = -1; y <= 1; ++y)
            for (int32_t x = -2; x <= 2; ++x)
                rect.push_back({x, y});
        IStructuringElement *e = NewElement(rect);
        Buffer<uint8_t> viaElement(src.Width(), src.Height());
        ImageView v = viaElement.View();
        QCOMPARE(SEOperation<uint8_t>(op)(v, s, 0, e), S_OK);
        QCOMPARE(Difference(viaElement, dst), QString());
        e->Release();
    }
    {
        Buffer<uint16_t> src = Fixture<uint16_t>("u16_source"), dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        RectMorphology<uint16_t> m;
        QCOMPARE(RectOperation(m, op, d, s, 5, 3), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint16_t>("u16_" + name)), QString());
    }
}

void tst_Morphology::rectangleChecks()
{
    Buffer<uint8_t> src(5, 4, 1, 3), dst(5, 4, 1, 9);
    ImageView s = src.View(), d = dst.View();
    RectMorphology<uint8_t> m;
    struct Case {
        std::function<int32_t()> call;
        const char *text;
    };
    const Case cases[] = {
        {[&] { return m.OpenRectangle(d, s, 0, 0, 3); }, "OpenRectangle: structuring element has no width"},
        {[&] { return m.WellRectangle(d, s, 0, 3, 0); }, "WellRectangle: structuring element has no height"},
        {[&] { return m.ErodeRectangle(d, s, 0, 3, 3, 3, 0); },
         "ErodeRectangle: origin must be within the structuring element horizontally"},
        {[&] { return m.DilateRectangle(d, s, 0, 3, 3, 0, -1); },
         "DilateRectangle: origin must be within the structuring element vertically"},
    };
    for (const Case &c : cases) {
        StdoutCapture out;
        QCOMPARE(c.call(), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::") + c.text + "\n");
    }
    // a source of another size would be read and written beyond the images
    Buffer<uint8_t> small(4, 4, 1, 3);
    ImageView sm = small.View();
    StdoutCapture out;
    QCOMPARE(m.TopHatRectangle(d, sm, 0, 3, 3), E_FAIL);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::TopHatRectangle: source and destination sizes differ.\n"));
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(20, 9));
}

void tst_Morphology::rectangleProperties()
{
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    const int32_t W = src.Width(), H = src.Height();
    RectMorphology<uint8_t> m;
    ImageView s = src.View();
    // 1 x 1: copies, top-hat and well 0
    for (const char *op : {"erode", "dilate", "open", "close", "tophat", "well"}) {
        Buffer<uint8_t> dst(W, H);
        ImageView d = dst.View();
        QCOMPARE(RectOperation(m, op, d, s, 1, 1), S_OK);
        const bool difference = QString(op) == "tophat" || QString(op) == "well";
        QCOMPARE(Difference(dst, difference ? Buffer<uint8_t>(W, H, 1, 0) : src), QString());
    }
    // opening <= source <= closing; top-hat and well are their differences
    Buffer<uint8_t> open(W, H), close(W, H), tophat(W, H), well(W, H);
    ImageView o = open.View(), c = close.View(), t = tophat.View(), w = well.View();
    QCOMPARE(m.OpenRectangle(o, s, 0, 4, 6), S_OK);
    QCOMPARE(m.CloseRectangle(c, s, 0, 4, 6), S_OK);
    QCOMPARE(m.TopHatRectangle(t, s, 0, 4, 6), S_OK);
    QCOMPARE(m.WellRectangle(w, s, 0, 4, 6), S_OK);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            QVERIFY(open(x, y) <= src(x, y) && src(x, y) <= close(x, y));
            QCOMPARE(int(tophat(x, y)), src(x, y) - open(x, y));
            QCOMPARE(int(well(x, y)), close(x, y) - src(x, y));
        }
    // origin at the top-left corner: erosion looks right and down, dilation left and up
    Buffer<uint8_t> er(W, H), di(W, H);
    ImageView e = er.View(), dv = di.View();
    QCOMPARE(m.ErodeRectangle(e, s, 0, 4, 3, 0, 0), S_OK);
    QCOMPARE(m.DilateRectangle(dv, s, 0, 4, 3, 0, 0), S_OK);
    std::vector<std::pair<int32_t, int32_t>> ahead, behind;
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t a = 0; a < 4; ++a) {
            ahead.push_back({a, b});
            behind.push_back({-a, -b});
        }
    QCOMPARE(Difference(er, reference::OffsetExtremum<uint8_t>(src, ahead, false, 255)), QString());
    QCOMPARE(Difference(di, reference::OffsetExtremum<uint8_t>(src, behind, true, 0)), QString());
    // into itself, with a region and display flag left alone
    Buffer<uint8_t> self = src;
    ImageView sv = self.View();
    Region region;
    region.top = 3;
    region.rows = {{Run{1, 2}}};
    sv.region = &region;
    uint8_t dirty = 0;
    sv.displayDirty = &dirty;
    QCOMPARE(m.OpenRectangle(sv, sv, 0, 4, 6), S_OK);
    QCOMPARE(Difference(self, open), QString());
    QCOMPARE(int(dirty), 0);
}

void tst_Morphology::elementDisks_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1.0 << 5;
    QTest::newRow("1.5") << 1.5 << 9;
    QTest::newRow("nearest double to root 2") << 1.4142135623730951 << 5;
    QTest::newRow("2") << 2.0 << 13;
    QTest::newRow("3") << 3.0 << 29;
    QTest::newRow("5") << 5.0 << 81;
    QTest::newRow("17 loses its rim points") << 17.0 << 889;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("below the root of 0") << 1e-20 << 0;
}

void tst_Morphology::elementDisks()
{
    QFETCH(double, radius);
    QFETCH(int, count);
    IStructuringElement *e = NewElement({});
    QVERIFY(e);
    QCOMPARE(e->CreateDisk(radius), S_OK);
    int32_t n = -1;
    e->get_NumberOfElements(&n);
    QCOMPARE(n, count);
    if (radius == 1.0)
        QCOMPARE(Offsets(e), (std::vector<std::pair<int32_t, int32_t>>{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
    // refusals leave the element as it was
    for (double bad : {0.0, -2.0, std::nan("")}) {
        StdoutCapture out;
        QCOMPARE(e->CreateDisk(bad), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IStructuringElement::CreateDisk: radius must be positive\n"));
        e->get_NumberOfElements(&n);
        QCOMPARE(n, count);
    }
    ISupportErrorInfo *info = nullptr;
    QCOMPARE(e->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void **>(&info)), S_OK);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IStructuringElement), S_OK);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_ISupportErrorInfo), S_FALSE);
    info->Release();
    QCOMPARE(e->Release(), 0u);
}

void tst_Morphology::elementPackedTables()
{
    auto table = [](IStructuringElement *e, int32_t shift) {
        SElement *first = nullptr, *last = nullptr;
        e->get_BinaryElements(shift, &first, &last);
        std::vector<std::tuple<int, int, int>> r;
        for (SElement *p = first; p != last; ++p)
            r.emplace_back(p->x, p->y, p->mask);
        return r;
    };
    typedef std::vector<std::tuple<int, int, int>> Table;
    IStructuringElement *e = NewElement({{0, 0}});
    for (int32_t s = 0; s < 8; ++s)
        QCOMPARE(table(e, s), (Table{{0, 0, 0x80 >> s}}));
    e->ResetElements();
    e->AddElement(7, 0);
    QCOMPARE(table(e, 0), (Table{{0, 0, 0x01}}));
    QCOMPARE(table(e, 1), (Table{{1, 0, 0x80}}));
    e->ResetElements();
    e->AddElement(-1, 0);
    QCOMPARE(table(e, 0), (Table{{-1, 0, 0x01}}));
    e->ResetElements();
    e->AddElement(0, 0);
    e->AddElement(1, 0);
    QCOMPARE(table(e, 0), (Table{{0, 0, 0xC0}}));
    QCOMPARE(table(e, 7), (Table{{0, 0, 0x01}, {1, 0, 0x80}}));
    // an offset added twice: two entries, one merged table entry
    e->ResetElements();
    e->AddElement(2, 1);
    e->AddElement(2, 1);
    int32_t n = 0;
    e->get_NumberOfElements(&n);
    QCOMPARE(n, 2);
    QCOMPARE(table(e, 0), (Table{{0, 1, 0x20}}));
    e->ResetElements();
    SElement *first = reinterpret_cast<SElement *>(1), *last = first;
    QCOMPARE(e->get_BinaryElements(3, &first, &last), S_OK);
    QVERIFY(!first && !last);
    e->Release();
}

void tst_Morphology::elementMovesAndExtent()
{
    IStructuringElement *e = NewElement({{2, -1}, {-3, 4}, {0, 0}});
    const auto before = Offsets(e);
    e->Translate(3, -2);
    QCOMPARE(Offsets(e)[0], (std::pair<int32_t, int32_t>{5, -3}));
    e->Translate(-3, 2);
    QCOMPARE(Offsets(e), before);
    e->Reflect();
    QCOMPARE(Offsets(e)[1], (std::pair<int32_t, int32_t>{3, -4}));
    e->Reflect();
    QCOMPARE(Offsets(e), before);
    int32_t a, b, c, d;
    QCOMPARE(e->GetExtent(&a, &b, &c, &d), S_OK);
    QCOMPARE((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{-3, -1, 2, 4}));
    e->ResetElements();
    a = b = c = d = 9;
    QCOMPARE(e->GetExtent(&a, &b, &c, &d), S_FALSE);
    QCOMPARE((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{0, 0, 0, 0}));
    e->Release();
}

void tst_Morphology::elementRow_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("erode") << "erode" << std::vector<double>{10, 10, 30, 20, 20};
    QTest::newRow("dilate") << "dilate" << std::vector<double>{50, 50, 40, 40, 30};
    QTest::newRow("open") << "open" << std::vector<double>{50, 10, 30, 30, 20};
    QTest::newRow("tophat") << "tophat" << std::vector<double>{0, 0, 10, 0, 0};
    QTest::newRow("close") << "close" << std::vector<double>{50, 40, 40, 30, 20};
    QTest::newRow("well") << "well" << std::vector<double>{0, 30, 0, 0, 0};
}

// One row 50, 10, 40, 30, 20 and the element {(0, 0), (1, 0)}.
void tst_Morphology::elementRow()
{
    QFETCH(QString, op);
    QFETCH(std::vector<double>, expected);
    Buffer<uint8_t> src = FromRows<uint8_t>({{50, 10, 40, 30, 20}}), dst(5, 1);
    ImageView s = src.View(), d = dst.View();
    IStructuringElement *e = NewElement({{0, 0}, {1, 0}});
    QCOMPARE(SEOperation<uint8_t>(op)(d, s, 0, e), S_OK);
    QCOMPARE(Row(dst, 0), expected);
    QCOMPARE(Offsets(e), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}}));
    e->Release();
}

void tst_Morphology::elementMatchesScipy_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("radius");
    for (int r : {3, 5})
        for (const char *op : {"erode", "dilate", "open", "close"})
            QTest::newRow(qPrintable(QString("%1 disk %2").arg(op).arg(r))) << QString(op) << r;
}

void tst_Morphology::elementMatchesScipy()
{
    QFETCH(QString, op);
    QFETCH(int, radius);
    const std::string name = op.toStdString() + "disk" + std::to_string(radius);
    IStructuringElement *e = NewElement({});
    e->CreateDisk(radius);
    {
        Buffer<uint8_t> src = Fixture<uint8_t>("u8_source"), dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        QCOMPARE(SEOperation<uint8_t>(op)(d, s, 0, e), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint8_t>("u8_" + name)), QString());
    }
    {
        Buffer<uint16_t> src = Fixture<uint16_t>("u16_source"), dst(src.Width(), src.Height());
        ImageView s = src.View(), d = dst.View();
        QCOMPARE(SEOperation<uint16_t>(op)(d, s, 0, e), S_OK);
        QCOMPARE(Difference(dst, Fixture<uint16_t>("u16_" + name)), QString());
    }
    {
        // 32-bit and float alike
        Buffer<uint8_t> src8 = Fixture<uint8_t>("u8_source");
        Buffer<float> src(src8.Width(), src8.Height()), dst(src8.Width(), src8.Height());
        for (int32_t y = 0; y < src8.Height(); ++y)
            for (int32_t x = 0; x < src8.Width(); ++x)
                src(x, y) = float(src8(x, y));
        ImageView s = src.View(), d = dst.View();
        QCOMPARE(SEOperation<float>(op)(d, s, 0, e), S_OK);
        const Buffer<uint8_t> expected = Fixture<uint8_t>("u8_" + name);
        for (int32_t y = 0; y < src8.Height(); ++y)
            for (int32_t x = 0; x < src8.Width(); ++x)
                QCOMPARE(dst(x, y), float(expected(x, y)));
    }
    e->Release();
}

void tst_Morphology::elementRangesAndEmpty()
{
    // empty element: erosion gives the high end, dilation the low end
    Buffer<float> f = FromRows<float>({{1.5f, -3.0f}});
    Buffer<float> out(2, 1);
    ImageView fs = f.View(), fo = out.View();
    IStructuringElement *empty = NewElement({});
    QCOMPARE(SEMorphology<float>::Erode(fo, fs, 0, empty), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{1024, 1024}));
    QCOMPARE(SEMorphology<float>::Open(fo, fs, 0, empty), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{-1024, -1024}));
    QCOMPARE(SEMorphology<float>::TopHat(fo, fs, 0, empty), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{1025.5, 1021}));
    QCOMPARE(SEMorphology<float>::Well(fo, fs, 0, empty), S_OK);
    QCOMPARE(Row(out, 0), (std::vector<double>{1022.5, 1027}));
    empty->Release();
    // the luminance range bounds the running values
    IStructuringElement *origin = NewElement({{0, 0}});
    Buffer<float> hot(3, 2, 1, 2000.0f);
    ImageView hs = hot.View();
    QCOMPARE(SEMorphology<float>::Erode(fo, hs, 0, origin), E_FAIL); // sizes differ
    Buffer<float> hotOut(3, 2);
    ImageView ho = hotOut.View();
    QCOMPARE(SEMorphology<float>::Erode(ho, hs, 0, origin), S_OK);
    QCOMPARE(hotOut(1, 1), 1024.0f);
    QCOMPARE(SEMorphology<float>::Dilate(ho, hs, 0, origin), S_OK);
    QCOMPARE(hotOut(1, 1), 2000.0f);
    Buffer<uint8_t> c(4, 3, 1, 250), co(4, 3);
    ImageView cs = c.View(), cv = co.View();
    cv.low = 10;
    cv.high = 200;
    QCOMPARE(SEMorphology<uint8_t>::Erode(cv, cs, 0, origin), S_OK);
    QCOMPARE(co(2, 2), uint8_t(200));
    origin->Release();
    // element without (0, 0): the opening still never exceeds the source
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source"), op(src.Width(), src.Height()), cl(src.Width(), src.Height());
    ImageView s = src.View(), o = op.View(), cc = cl.View();
    IStructuringElement *apart = NewElement({{2, 0}, {3, 0}});
    QCOMPARE(SEMorphology<uint8_t>::Open(o, s, 0, apart), S_OK);
    QCOMPARE(SEMorphology<uint8_t>::Close(cc, s, 0, apart), S_OK);
    for (int32_t y = 0; y < src.Height(); ++y)
        for (int32_t x = 0; x < src.Width(); ++x)
            QVERIFY(op(x, y) <= src(x, y) && src(x, y) <= cl(x, y));
    // element {(1, 0)}: the image moved left with the last column repeated
    IStructuringElement *right = NewElement({{1, 0}});
    QCOMPARE(SEMorphology<uint8_t>::Erode(o, s, 0, right), S_OK);
    QCOMPARE(op(0, 4), src(1, 4));
    QCOMPARE(op(src.Width() - 1, 4), src(src.Width() - 1, 4));
    apart->Release();
    right->Release();
}

// With a region only the region changes, and inside it equals the result without one.
void tst_Morphology::elementRegionOfInterest()
{
    Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    const int32_t W = src.Width(), H = src.Height();
    std::vector<uint8_t> mask(size_t(W * H), 0);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            mask[size_t(y * W + x)] = ((x * 7 + y * 3) % 5 < 2) || (x > 17 && y < 4);
    Region region = Region::FromMask(mask, W, H);
    IStructuringElement *e = NewElement({{-2, 0}, {0, -1}, {1, 1}, {3, 0}, {0, 0}});
    for (const char *op : {"erode", "dilate", "open", "close", "tophat", "well"}) {
        Buffer<uint8_t> whole(W, H), part(W, H, 1, 123);
        ImageView s = src.View(), w = whole.View(), p = part.View();
        p.region = &region;
        QCOMPARE(SEOperation<uint8_t>(op)(w, s, 0, e), S_OK);
        QCOMPARE(SEOperation<uint8_t>(op)(p, s, 0, e), S_OK);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                QCOMPARE(part(x, y), mask[size_t(y * W + x)] ? whole(x, y) : uint8_t(123));
        // the compound operations read the source wholly before writing: in place is the same
        if (QString(op) != "erode" && QString(op) != "dilate") {
            Buffer<uint8_t> self = src;
            ImageView sv = self.View();
            QCOMPARE(SEOperation<uint8_t>(op)(sv, sv, 0, e), S_OK);
            QCOMPARE(Difference(self, whole), QString());
        }
    }
    QCOMPARE(Offsets(e), (std::vector<std::pair<int32_t, int32_t>>{{-2, 0}, {0, -1}, {1, 1}, {3, 0}, {0, 0}}));
    e->Release();
}

void tst_Morphology::elementChecksAndRestore()
{
    Buffer<uint8_t> src(6, 5, 3, 1), dst(6, 5, 3, 8);
    ImageView s = src.View(), d = dst.View();
    IStructuringElement *e = NewElement({{1, 2}, {-1, 0}});
    {
        // three bands to process each side pass the first two checks, not the third
        StdoutCapture out;
        QCOMPARE(SEMorphology<uint8_t>::Close(d, s, -1, e), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::Close: only monochrome processing is supported.\n"));
    }
    d.bandToProcess = 1;
    {
        // no element at all
        StdoutCapture out;
        QCOMPARE(SEMorphology<uint8_t>::Open(d, s, 0, nullptr), E_FAIL);
        QCOMPARE(out.text(), std::string("Error: IImageProcess::Open: no structuring element.\n"));
    }
    QCOMPARE(dst.Pixels(), std::vector<uint8_t>(90, 8));
    // a failure after the element was moved (the temporary cannot be made) restores it
    IStructuringElement *huge = NewElement({{0, 0}, {2000000000, 2000000000}});
    QCOMPARE(SEMorphology<uint8_t>::Open(d, s, 0, huge), E_FAIL);
    QCOMPARE(SEMorphology<uint8_t>::Well(d, s, 0, huge), E_FAIL);
    QCOMPARE(Offsets(huge), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {2000000000, 2000000000}}));
    huge->Release();
    // a source band of a one-band source: -1 passes
    Buffer<uint8_t> one(6, 5, 1, 4);
    ImageView o = one.View();
    QCOMPARE(SEMorphology<uint8_t>::Dilate(d, o, -1, e), S_OK);
    QCOMPARE(dst(3, 3, 1), uint8_t(4));
    QCOMPARE(Offsets(e), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {-1, 0}}));
    e->Release();
}

// Integer images without a region take the element row by row as runs of columns; any element
// (gaps, repeats, offsets on one side only) gives the plain per-offset extremum.
void tst_Morphology::elementFastPathMatchesOracle()
{
    std::mt19937 rng(21);
    const Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    const int32_t W = src.Width(), H = src.Height();
    std::vector<uint8_t> all(size_t(W * H), 1);
    const Region everything = Region::FromMask(all, W, H);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::pair<int32_t, int32_t>> offsets;
        const int count = 1 + int(rng() % 12);
        for (int k = 0; k < count; ++k)
            offsets.push_back({int32_t(rng() % 13) - 4 - round % 3, int32_t(rng() % 7) - 3});
        offsets.push_back(offsets.front());
        IStructuringElement *e = NewElement(offsets);
        std::vector<std::pair<int32_t, int32_t>> reflected;
        for (const auto &o : offsets)
            reflected.push_back({-o.first, -o.second});
        for (const char *op : {"erode", "dilate", "open", "close", "tophat", "well"}) {
            Buffer<uint8_t> fast(W, H), plain(W, H);
            Buffer<uint8_t> srcCopy = src;
            ImageView s = srcCopy.View();
            ImageView f = fast.View(), p = plain.View();
            p.region = &everything; // a region takes the per-offset path
            QCOMPARE(SEOperation<uint8_t>(op)(f, s, 0, e), S_OK);
            QCOMPARE(SEOperation<uint8_t>(op)(p, s, 0, e), S_OK);
            QCOMPARE(Difference(fast, plain), QString());
            if (QString(op) == "erode")
                QCOMPARE(Difference(fast, reference::OffsetExtremum<uint8_t>(src, offsets, false, 255)), QString());
            if (QString(op) == "dilate")
                QCOMPARE(Difference(fast, reference::OffsetExtremum<uint8_t>(src, reflected, true, 0)), QString());
        }
        QCOMPARE(Offsets(e), offsets);
        e->Release();
    }
}

// An image whose offset table runs its columns right to left takes the line-iterator passes;
// they give the mirror image of the row-memory passes.
void tst_Morphology::rectangleOnMirroredTable()
{
    const Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    const int32_t W = src.Width(), H = src.Height();
    std::vector<VPAEntry> table(size_t(std::max(W, H) + 2 * kVpaBorder));
    VPAEntry *e = table.data() + kVpaBorder;
    for (int32_t i = -kVpaBorder; i < std::max(W, H) + kVpaBorder; ++i) {
        e[i].x = W - 1 - ReflectIndex(W, i);
        e[i].y = ReflectIndex(H, i) * W;
    }
    for (const char *op : {"erode", "dilate", "open", "close", "tophat", "well"}) {
        Buffer<uint8_t> in = src, out(W, H), mirroredIn = src, mirroredOut(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                mirroredIn(x, y) = src(W - 1 - x, y);
        ImageView s = in.View(), d = out.View(), ms = mirroredIn.View(), md = mirroredOut.View();
        ms.entries = table.data() + kVpaBorder;
        md.entries = table.data() + kVpaBorder;
        RectMorphology<uint8_t> m;
        QCOMPARE(RectOperation(m, op, d, s, 5, 3), S_OK);
        QCOMPARE(RectOperation(m, op, md, ms, 5, 3), S_OK);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                QCOMPARE(mirroredOut(W - 1 - x, y), out(x, y));
    }
}

QTEST_APPLESS_MAIN(tst_Morphology)
#include "tst_morphology.moc"
