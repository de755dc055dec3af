// Point operations, conversions, display and luminance mapping, histograms and tables, grey
// measurements and the pixel-information text of the typed image.
#include "tests/bitmaptestutil.h"
#include "tests/failstatus.h"
#include "binary/bitmap.h"
#include "image/histogram.h"
#include "tests/imagetestutil.h"
#include "tests/stdoutcapture.h"

#include <QTest>
#include <algorithm>
#include <cmath>

namespace {


ImagePtr imageOf(int type, int width, int height, const std::vector<double> &values, int bands = 1)
{
    ImagePtr image = newImage();
    image->Create(width, height, bands, type, 1);
    size_t i = 0;
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, ++i) {
                const double v = i < values.size() ? values[i] : 0;
                switch (type) {
                case 8: setPixel<unsigned char>(image, b, x, y, uint8_t(v)); break;
                case 16: setPixel<unsigned short>(image, b, x, y, uint16_t(v)); break;
                case 32: setPixel<uint32_t>(image, b, x, y, uint32_t(v)); break;
                default: setPixel<float>(image, b, x, y, float(v)); break;
                }
            }
    return image;
}

double valueAt(IImageVPA *image, int x, int y, int band = 0)
{
    int32_t type = 0;
    image->DataType(0, &type);
    switch (type) {
    case 8: return pixelAt<unsigned char>(image, band, x, y);
    case 16: return pixelAt<unsigned short>(image, band, x, y);
    case 32: return pixelAt<uint32_t>(image, band, x, y);
    default: return pixelAt<float>(image, band, x, y);
    }
}

} // namespace

class tst_ImageProcess : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void conversions();
    void scalarOperations_data();
    void scalarOperations();
    void divideByZero();
    void castAndPlus_data();
    void castAndPlus();
    void castAndPlus_refuseMismatches();
    void histogram_binsByType();
    void tables_equalizeAndLut();
    void numberOfBins();
    void displaySettings();
    void snapRanges();
    void roundOut_data();
    void roundOut();
    void grayMeasurements();
    void pixInfo_data();
    void pixInfo();
    void indexedPixels();
    void threshold_data();
    void threshold();
    void thresholdRegionRuns();
    void thresholdLongRuns_data();
    void thresholdLongRuns();
    void threshold_refusals();
    void localExtrema();
};

void tst_ImageProcess::defaults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("bins");
    QTest::newRow("u8") << 8 << 0.0 << 255.0 << 256;
    QTest::newRow("u16") << 16 << 0.0 << 65535.0 << 1024;
    QTest::newRow("u32") << 32 << 0.0 << 4294967295.0 << 1024;
    QTest::newRow("float") << 1056 << -1024.0 << 1024.0 << 2048;
}

void tst_ImageProcess::defaults()
{
    QFETCH(int, type);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, bins);
    ImagePtr image = newImage();
    image->Create(2, 2, 1, type, 1);
    ProcessPtr p(image);
    double l, h;
    p->GetLuminanceRange(&l, &h);
    QCOMPARE(l, low);
    QCOMPARE(h, high);
    int32_t n = 0;
    p->get_NumberOfBins(&n);
    QCOMPARE(n, bins);
    int32_t band = 0;
    p->get_BandToProcess(&band);
    QCOMPARE(band, -1);
}

void tst_ImageProcess::conversions()
{
    ImagePtr image = newImage();
    image->Create(1, 1, 1, 8, 1);
    CImageBase8 *u8 = typedOf<CImageBase8>(image);
    QCOMPARE(int(u8->Round(254.5)), 255);
    QCOMPARE(int(u8->Round(-3)), 0);
    QCOMPARE(int(u8->Floor(7.9)), 7);
    QCOMPARE(int(u8->Ceil(7.1)), 8);
    QCOMPARE(int(u8->ClipA(300)), 255);
    QCOMPARE(int(u8->Round(std::nan(""))), 0);
    ImagePtr wide = newImage();
    wide->Create(1, 1, 1, 32, 1);
    CImageBase32 *u32 = typedOf<CImageBase32>(wide);
    QCOMPARE(u32->ClipA(7.9f), 7u);
    QCOMPARE(u32->ClipB(7.9), 8u);
    QCOMPARE(u32->Round(5e9), 4294967295u);
    ImagePtr flt = newImage();
    flt->Create(1, 1, 1, 1056, 1);
    CImageBaseFloat *f = typedOf<CImageBaseFloat>(flt);
    QCOMPARE(f->Round(2.75), 2.75f);
    QCOMPARE(f->Round(5000), 1024.0f);
    QVERIFY(std::isnan(f->Round(std::nan(""))));
    // range ends are truncated and kept to the pixel width
    ProcessPtr(image)->PutLuminanceRange(-5.0, 300.7);
    double l, h;
    ProcessPtr(image)->GetLuminanceRange(&l, &h);
    QCOMPARE(l, 0.0);
    QCOMPARE(h, 44.0);
}

void tst_ImageProcess::scalarOperations_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("argument");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("result");
    //                               type op        x      v     result
    QTest::newRow("set -3") << 8 << "equals" << -3.0 << 9.0 << 0.0;
    QTest::newRow("set 12.5") << 8 << "equals" << 12.5 << 9.0 << 13.0;
    QTest::newRow("set 300") << 8 << "equals" << 300.0 << 9.0 << 255.0;
    QTest::newRow("plus -0.5") << 8 << "plus" << -0.5 << 3.0 << 3.0;
    QTest::newRow("plus 100") << 8 << "plus" << 100.0 << 200.0 << 255.0;
    QTest::newRow("divide-equals 4 shifts") << 16 << "divideEquals" << 4.0 << 7.0 << 1.0;
    QTest::newRow("divide 4 rounds") << 16 << "divide" << 4.0 << 7.0 << 2.0;
    QTest::newRow("divide-equals 0.5") << 16 << "divideEquals" << 0.5 << 100.0 << 200.0;
    QTest::newRow("divide-equals 3") << 8 << "divideEquals" << 3.0 << 5.0 << 2.0;
    QTest::newRow("divide-equals 2 truncates") << 8 << "divideEquals" << 2.0 << 3.0 << 1.0;
    QTest::newRow("divide-equals -2") << 8 << "divideEquals" << -2.0 << 50.0 << 0.0;
    QTest::newRow("divide-equals 0.5 clips") << 8 << "divideEquals" << 0.5 << 200.0 << 255.0;
    QTest::newRow("invert 0") << 8 << "invert" << 0.0 << 0.0 << 255.0;
    QTest::newRow("invert 200") << 8 << "invert" << 0.0 << 200.0 << 55.0;
    QTest::newRow("float invert") << 1056 << "invert" << 0.0 << 10.5 << -10.5;
    QTest::newRow("float divide-equals 0") << 1056 << "divideEquals" << 0.0 << 5.0 << 1024.0;
    QTest::newRow("u32 invert truncates") << 32 << "invert" << 0.0 << 1.0 << 4294967295.0;
}

void tst_ImageProcess::scalarOperations()
{
    QFETCH(int, type);
    QFETCH(QString, operation);
    QFETCH(double, argument);
    QFETCH(double, pixel);
    QFETCH(double, result);
    ImagePtr image = imageOf(type, 2, 1, {pixel, pixel});
    ProcessPtr p(image);
    const int32_t status = [&]() -> int32_t {
        if (operation == "equals")
            return p->ScalarEquals(argument);
        if (operation == "plus")
            return p->ScalarPlusEquals(argument);
        if (operation == "divideEquals")
            return p->ScalarDivideEquals(argument);
        if (operation == "invert")
            return p->Invert();
        if (type == 16)
            return typedOf<CImageBase16>(image)->ScalarDivide(argument);
        return typedOf<CImageBase8>(image)->ScalarDivide(argument);
    }();
    QCOMPARE(status, 0);
    QCOMPARE(valueAt(image, 1, 0), result);
    int32_t dirty = 0;
    if (type == 8)
        typedOf<CImageBase8>(image)->get_DisplayDirty(&dirty);
    else
        dirty = 1;
    QCOMPARE(dirty, 1);
}

void tst_ImageProcess::divideByZero()
{
    ImagePtr image = imageOf(8, 2, 1, {10, 20});
    StdoutCapture out;
    QCOMPARE(ProcessPtr(image)->ScalarDivideEquals(0), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::ScalarDivideEquals: cannot divide by zero.\n"));
    QCOMPARE(valueAt(image, 1, 0), 20.0);
    // with the range 10..200: invert and divide by 1 clamp into it
    ProcessPtr(image)->PutLuminanceRange(10, 200);
    ImagePtr other = imageOf(8, 3, 1, {10, 200, 0});
    ProcessPtr(other)->PutLuminanceRange(10, 200);
    ProcessPtr(other)->Invert();
    QCOMPARE(valueAt(other, 0, 0), 200.0);
    QCOMPARE(valueAt(other, 1, 0), 10.0);
    QCOMPARE(valueAt(other, 2, 0), 200.0);
}

void tst_ImageProcess::castAndPlus_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("source");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("add");
    QTest::addColumn<double>("result");
    QTest::newRow("u8 + u8 wraps") << 8 << 8 << 200.0 << 100.0 << true << 44.0;
    QTest::newRow("float 300.7 to u8") << 8 << 1056 << 0.0 << 300.7 << false << 44.0;
    QTest::newRow("float -5 to u8") << 8 << 1056 << 0.0 << -5.0 << false << 0.0;
    QTest::newRow("u32 70000 to u16") << 16 << 32 << 0.0 << 70000.0 << false << 4464.0;
    QTest::newRow("u16 to float") << 1056 << 16 << 0.5 << 40000.0 << true << 40000.5;
    QTest::newRow("u8 to u32") << 32 << 8 << 0.0 << 255.0 << false << 255.0;
}

void tst_ImageProcess::castAndPlus()
{
    QFETCH(int, destination);
    QFETCH(int, source);
    QFETCH(double, start);
    QFETCH(double, value);
    QFETCH(bool, add);
    QFETCH(double, result);
    ImagePtr dst = imageOf(destination, 2, 2, {start, start, start, start});
    ImagePtr src = imageOf(source, 2, 2, {value, value, value, value});
    ProcessPtr p(dst);
    QCOMPARE(add ? p->PlusEquals(VpaPtr(src), -1) : p->CastEquals(VpaPtr(src), -1), 0);
    QCOMPARE(valueAt(dst, 1, 1), result);
}

void tst_ImageProcess::castAndPlus_refuseMismatches()
{
    ImagePtr dst = imageOf(8, 2, 2, {1, 2, 3, 4});
    ImagePtr three = imageOf(8, 2, 2, {}, 3);
    ProcessPtr p(dst);
    StdoutCapture out;
    QCOMPARE(p->CastEquals(VpaPtr(three), -1), kFail);
    QCOMPARE(p->PlusEquals(VpaPtr(three), -1), kFail);
    ImagePtr small = imageOf(8, 1, 1, {9});
    ImagePtr big = newImage();
    big->Create(500, 2, 1, 8, 1);
    QCOMPARE(ProcessPtr(big)->CastEquals(VpaPtr(small), 0), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::ProcessBinary: mismatch in the number of bands.\n"
                                     "Error: IImageProcess::ProcessBinary: mismatch in the number of bands to process.\n"
                                     "Error: IImageProcess::ProcessBinary: the source image is smaller than the destination.\n"));
    QCOMPARE(valueAt(dst, 1, 1), 4.0);
    // a band of a three-band source onto a one-band destination
    QCOMPARE(p->CastEquals(VpaPtr(three), 1), 0);
    QCOMPARE(valueAt(dst, 1, 1), 0.0);
}

void tst_ImageProcess::histogram_binsByType()
{
    ImagePtr u8 = imageOf(8, 4, 1, {5, 10, 15, 20});
    ProcessPtr p(u8);
    p->PutLuminanceRange(10, 20);
    InterfacePtr<IHistogram, &IID_IHistogram> h;
    QCOMPARE(p->get_Histogram(&h), 0);
    int32_t n = 0, *bins = nullptr;
    h->get_NumberOfBins(&n);
    h->get_Bins(&bins);
    QCOMPARE(n, 256);
    QCOMPARE(bins[5], 0);
    QCOMPARE(bins[10], 1);
    QCOMPARE(bins[20], 1);
    ImagePtr u16 = imageOf(16, 4, 1, {1023, 3, 4, 2000});
    CImageBase16 *typed = typedOf<CImageBase16>(u16);
    QCOMPARE(typed->GetHistogram(0, 1023, 1024, -1, &h), 0);
    h->get_Bins(&bins);
    QCOMPARE(bins[1023], 1);
    QCOMPARE(typed->GetHistogram(0, 1023, 256, -1, &h), 0);
    h->get_Bins(&bins);
    QCOMPARE(bins[255], 1);
    QCOMPARE(bins[0], 1);
    QCOMPARE(bins[1], 1);
    ImagePtr flt = imageOf(1056, 3, 1, {std::nan(""), 0.5, 2});
    InterfacePtr<IHistogram, &IID_IHistogram> hf;
    QCOMPARE(ProcessPtr(flt)->get_Histogram(&hf), 0);
    int32_t count = 0;
    hf->get_MaximumCount(&count);
    double mean = 0;
    hf->get_Mean(&mean);
    QVERIFY(std::fabs(mean - 1.25) < 1.5); // the NaN is skipped: two values counted
    hf->get_Bins(&bins);
    hf->get_NumberOfBins(&n);
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += bins[i];
    QCOMPARE(total, 2);
}

void tst_ImageProcess::tables_equalizeAndLut()
{
    ImagePtr image = imageOf(8, 2, 2, {100, 100, 100, 100});
    ProcessPtr p(image);
    QCOMPARE(p->EqualizeTable(EqualizationLinear), 0);
    double v = -1;
    p->get_Table(99, &v);
    QCOMPARE(v, 0.0);
    p->get_Table(100, &v);
    QCOMPARE(v, 255.0);
    QCOMPARE(p->EqualizeTable(EqualizationType(3)), 0);
    QCOMPARE(p->LUT(), 0);
    QCOMPARE(valueAt(image, 0, 0), 255.0);
    QCOMPARE(p->get_Table(256, &v), int32_t(0x80070057));
    QCOMPARE(p->put_Table(-1, 3), int32_t(0x80070057));
    p->PutLuminanceRange(0, 50);
    StdoutCapture out;
    QCOMPARE(p->EqualizeTable(EqualizationLinear), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::EqualizeTable: empty histogram\n"));
    // 16 bits, one entry per value: 5 takes entry 5, 2000 the last entry
    ImagePtr wide = imageOf(16, 2, 1, {5, 2000});
    ProcessPtr w(wide);
    w->PutLuminanceRange(0, 1023);
    for (int i = 0; i < 1024; ++i)
        w->put_Table(i, 1023 - i);
    QCOMPARE(w->LUT(), 0);
    QCOMPARE(valueAt(wide, 0, 0), 1018.0);
    QCOMPARE(valueAt(wide, 1, 0), 0.0);
}

void tst_ImageProcess::numberOfBins()
{
    ImagePtr u8 = imageOf(8, 1, 1, {});
    ImagePtr u16 = imageOf(16, 1, 1, {});
    StdoutCapture out;
    QCOMPARE(ProcessPtr(u8)->put_NumberOfBins(1024), kFail);
    QCOMPARE(ProcessPtr(u16)->put_NumberOfBins(1), kFail);
    QCOMPARE(ProcessPtr(u16)->put_NumberOfBins(2), 0);
    QCOMPARE(out.text(), std::string("Error: IImageProcess::put_NumberOfBins: number of bins cannot be changed from 256 for byte images.\n"
                                     "Error: IImageProcess::put_NumberOfBins: there must be more than one bin.\n"));
}

void tst_ImageProcess::displaySettings()
{
    ImagePtr image = imageOf(8, 2, 2, {250, 251, 252, 253});
    CImageBase8 *t = typedOf<CImageBase8>(image);
    QCOMPARE(t->IsIdentityColorTable(), 0);
    uint32_t c = 0;
    t->get_ColorTable(200, &c);
    QCOMPARE(c, 0x00C8C8C8u);
    const uint32_t colour = 0x99 | (0x66 << 8) | (0x33 << 16);
    QCOMPARE(t->put_ColorTable(10, colour | 0xFF000000u), 0);
    t->get_ColorTable(10, &c);
    QCOMPARE(c, colour);
    QCOMPARE(int(t->m_colorTable[10].rgbBlue), 0x33);
    QCOMPARE(t->IsIdentityColorTable(), 1);
    StdoutCapture out;
    QCOMPARE(t->get_ColorTable(256, &c), kFail);
    QCOMPARE(t->put_BandToDisplay(1), kFail);
    QCOMPARE(t->put_BandToDisplay(-1), 0);
    t->PutDisplayRange(0, 100);
    QCOMPARE(t->EqualizeColorTable(), kFail);
    t->PutDisplayRange(-5.0, 300.7);
    double l, h;
    t->GetDisplayRange(&l, &h);
    QCOMPARE(h, 44.0);
    QCOMPARE(out.text(), std::string("Error: IDisplayProcess: color table entry is out of range.\n"
                                     "Error: IDisplayProcess::put_BandToDisplay: invalid band to process\n"
                                     "Error: IDisplayProcess::EqualizeColorTable: empty histogram\n"));
    t->PutDisplayRange(0, 255);
    QCOMPARE(t->EqualizeColorTable(), 0);
    t->get_ColorTable(251, &c);
    QCOMPARE(c, 0x00808080u); // 2 of 4 pixels at or below 251: 127.5 rounds to 128
}

void tst_ImageProcess::snapRanges()
{
    ImagePtr u16 = imageOf(16, 3, 1, {10, 500, 900});
    CImageBase16 *t = typedOf<CImageBase16>(u16);
    QCOMPARE(t->SnapDisplayRange(0, 0, 1), 0);
    double l, h;
    t->GetDisplayRange(&l, &h);
    QCOMPARE(l, 0.0);
    QCOMPARE(h, 1023.0);
    ImagePtr u8 = imageOf(8, 3, 1, {20, 100, 180});
    ProcessPtr p(u8);
    QCOMPARE(p->SnapLuminanceRange(0, 0, 0), 0);
    p->GetLuminanceRange(&l, &h);
    QCOMPARE(l, 20.0);
    QCOMPARE(h, 180.0);
    QCOMPARE(p->SnapLuminanceRange(0, 0, 1), 0);
    p->GetLuminanceRange(&l, &h);
    QCOMPARE(h, 255.0);
    ImagePtr big = imageOf(16, 2, 1, {7, 3000});
    ProcessPtr(big)->SnapLuminanceRange(0, 0, 1);
    ProcessPtr(big)->GetLuminanceRange(&l, &h);
    QCOMPARE(h, 4095.0);
    int32_t bins = 0;
    ProcessPtr(big)->get_NumberOfBins(&bins);
    QCOMPARE(bins, 4096);
    ImagePtr negative = imageOf(1056, 2, 1, {-7, -3});
    ProcessPtr(negative)->SnapLuminanceRange(0, 0, 0);
    ProcessPtr(negative)->GetLuminanceRange(&l, &h);
    QCOMPARE(l, -7.0);
    QCOMPARE(h, -3.0);
    // values that only fall: the first pixel is the maximum (and a single pixel both ends)
    for (const auto &values : {std::vector<double>{180, 100, 20}, std::vector<double>{-3, -7}, std::vector<double>{42}}) {
        ImagePtr falling = imageOf(values[0] < 0 ? 1056 : 8, int(values.size()), 1, values);
        ProcessPtr(falling)->SnapLuminanceRange(0, 0, 0);
        ProcessPtr(falling)->GetLuminanceRange(&l, &h);
        QCOMPARE(l, values.back());
        QCOMPARE(h, values.front());
    }
}

void tst_ImageProcess::roundOut_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("newHigh");
    QTest::addColumn<int>("bins");
    QTest::newRow("u16 3000") << 16 << 0.0 << 3000.0 << 4095.0 << 4096;
    QTest::newRow("u16 5000") << 16 << 0.0 << 5000.0 << 65535.0 << 65536;
    QTest::newRow("u32 1") << 32 << 0.0 << 1.0 << 1.0 << 1024;
    QTest::newRow("u32 70000 unchanged") << 32 << 0.0 << 70000.0 << 70000.0 << 1024;
    QTest::newRow("float 0.5") << 1056 << 0.0 << 0.5 << 1.0 << 1024;
    QTest::newRow("float negative unchanged") << 1056 << -1.0 << 100.0 << 100.0 << 2048;
}

void tst_ImageProcess::roundOut()
{
    QFETCH(int, type);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, newHigh);
    QFETCH(int, bins);
    ImagePtr image = imageOf(type, 1, 1, {});
    ProcessPtr(image)->PutLuminanceRange(low, high);
    int32_t status = -1;
    switch (type) {
    case 16: status = typedOf<CImageBase16>(image)->RoundOut(); break;
    case 32: status = typedOf<CImageBase32>(image)->RoundOut(); break;
    default: status = typedOf<CImageBaseFloat>(image)->RoundOut(); break;
    }
    QCOMPARE(status, 0);
    double l, h;
    ProcessPtr(image)->GetLuminanceRange(&l, &h);
    QCOMPARE(h, newHigh);
    int32_t n = 0;
    ProcessPtr(image)->get_NumberOfBins(&n);
    QCOMPARE(n, bins);
}

void tst_ImageProcess::grayMeasurements()
{
    ImagePtr image = imageOf(8, 2, 1, {1, 3});
    SGrayMeasurements m = {};
    QCOMPARE(ProcessPtr(image)->get_GrayMeasurements(GrayExtractMeasurementType(3), &m), 0);
    QCOMPARE(m.count, 2);
    QCOMPARE(m.mean, 2.0);
    QVERIFY(std::fabs(m.standardDeviation - 1.0) < 1e-6);
    QCOMPARE(m.centroidX, 0.75);
    QCOMPARE(m.centroidY, 0.0);
    ImagePtr three = imageOf(16, 3, 1, {10, 20, 30});
    QCOMPARE(ProcessPtr(three)->get_GrayMeasurements(GrayExtractStatistics, &m), 0);
    QCOMPARE(m.count, 3);
    QVERIFY(std::fabs(m.standardDeviation - std::sqrt(200.0 / 3)) < 1e-4);
    ImagePtr bands = imageOf(8, 2, 1, {}, 3);
    StdoutCapture out;
    QCOMPARE(ProcessPtr(bands)->get_GrayMeasurements(GrayExtractStatistics, &m), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageProcessBase::get_GrayMeasurements: multiband measurement is not supported.\n"));
    QCOMPARE(ProcessPtr(bands)->put_BandToProcess(1), 0);
    QCOMPARE(ProcessPtr(bands)->get_GrayMeasurements(GrayExtractStatistics, &m), 0);
}

void tst_ImageProcess::pixInfo_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bands");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("u8 rounds half up") << 8 << 1 << 10.4 << 2.6 << 0 << "X: 10 Y:  3 P:46";
    QTest::newRow("outside") << 8 << 1 << -0.6 << 1.0 << 1 << "";
    QTest::newRow("column 0") << 8 << 1 << -0.4 << 1.0 << 0 << "X:  0 Y:  1 P:12";
    QTest::newRow("three bands") << 16 << 3 << 0.0 << 0.0 << 0 << "X:  0 Y:  0 P:(0,100,200)";
    QTest::newRow("float") << 1056 << 1 << 2.0 << 0.0 << 0 << "X:   2, Y:   0 P:  2.0";
}

void tst_ImageProcess::pixInfo()
{
    QFETCH(int, type);
    QFETCH(int, bands);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, status);
    QFETCH(QString, text);
    std::vector<double> values;
    for (int b = 0; b < bands; ++b)
        for (int i = 0; i < 12 * 4; ++i)
            values.push_back(b * 100 + i);
    ImagePtr image = imageOf(type, 12, 4, values, bands);
    BSTR out = SysAllocString("old");
    int32_t result = -1;
    switch (type) {
    case 8: result = typedOf<CImageBase8>(image)->GetPixInfo(x, y, &out); break;
    case 16: result = typedOf<CImageBase16>(image)->GetPixInfo(x, y, &out); break;
    default: result = typedOf<CImageBaseFloat>(image)->GetPixInfo(x, y, &out); break;
    }
    QCOMPARE(result, status);
    QCOMPARE(out ? QString::fromStdString(*out) : QString(), text);
    SysFreeString(out);
}

void tst_ImageProcess::indexedPixels()
{
    ImagePtr image = imageOf(8, 3, 2, {});
    CImageBase8 *t = typedOf<CImageBase8>(image);
    int32_t count = 0, cx = -1, cy = -1;
    QCOMPARE(t->PrepareIndexedPixels(&count), 0);
    QCOMPARE(count, 6);
    t->GetIndexedPixel(4, &cx, &cy);
    QCOMPARE(cx, 1);
    QCOMPARE(cy, 1);
    QCOMPARE(t->GetIndexedPixel(6, &cx, &cy), int32_t(0x80070057));
}

namespace {

// The set bits of a bitmap as a string of 0 and 1, rows joined by '/'.
std::string bitsOf(IBitmap *bitmap)
{
    int32_t w = 0, h = 0;
    bitmap->get_Width(&w);
    bitmap->get_Height(&h);
    std::string s;
    for (int y = 0; y < h; ++y) {
        if (y)
            s += '/';
        for (int x = 0; x < w; ++x) {
            int32_t v = 0;
            bitmap->get_Bit(x, y, &v);
            s += v ? '1' : '0';
        }
    }
    return s;
}

} // namespace

void tst_ImageProcess::threshold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("inside");
    QTest::addColumn<double>("rangeHigh");
    QTest::addColumn<QString>("bits");
    // pixels: 0 10 11 20 21 49 50 100 101 255
    QTest::newRow("10.2..20.7 inside") << 8 << 10.2 << 20.7 << 1 << 255.0 << "0011000000";
    QTest::newRow("10.2..20.7 outside") << 8 << 10.2 << 20.7 << 0 << 255.0 << "1100111111";
    QTest::newRow("50..100") << 8 << 50.0 << 100.0 << 1 << 255.0 << "0000001100";
    QTest::newRow("range to 100") << 8 << 50.0 << 300.0 << 1 << 100.0 << "0000001100";
    QTest::newRow("-10..300 outside") << 8 << -10.0 << 300.0 << 0 << 255.0 << "0000000000";
    QTest::newRow("300..400 clamps to 255") << 8 << 300.0 << 400.0 << 1 << 255.0 << "0000000001";
    QTest::newRow("u16 same") << 16 << 50.0 << 100.0 << 1 << 65535.0 << "0000001100";
    QTest::newRow("float 0.5 exact") << 1056 << 0.5 << 0.5 << 1 << 1024.0 << "0000000000";
}

void tst_ImageProcess::threshold()
{
    QFETCH(int, type);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, inside);
    QFETCH(double, rangeHigh);
    QFETCH(QString, bits);
    ImagePtr image = imageOf(type, 10, 1, {0, 10, 11, 20, 21, 49, 50, 100, 101, 255});
    ProcessPtr p(image);
    double low, high;
    p->GetLuminanceRange(&low, &high);
    p->PutLuminanceRange(low, rangeHigh);
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap;
    QCOMPARE(p->Threshold(lower, upper, inside, &bitmap), 0);
    QCOMPARE(QString::fromStdString(bitsOf(bitmap)), bits);
}

// Runs of a region that start and end anywhere in a byte of the bitmap: the bits of each run
// and none outside.
void tst_ImageProcess::thresholdRegionRuns()
{
    const int W = 45, H = 4;
    std::vector<double> values;
    for (int i = 0; i < W * H; ++i)
        values.push_back((i * 37) % 256);
    ImagePtr image = imageOf(8, W, H, values);
    ProcessPtr p(image);
    Bits zone(W, H);
    const int runs[][3] = {{0, 3, 29}, {1, 0, 44}, {2, 9, 9}, {2, 15, 23}, {3, 1, 38}};
    for (const auto &r : runs)
        zone->DrawHorizontalLine(r[0], r[1], r[2], DrawSet);
    p->put_RegionOfInterest(static_cast<IRegionOfInterest *>(zone.b));
    for (int inside : {1, 0}) {
        InterfacePtr<IBitmap, &IID_IBitmap> bitmap;
        QCOMPARE(p->Threshold(60.5, 180, inside, &bitmap), 0);
        std::string expected;
        for (int y = 0; y < H; ++y) {
            if (y)
                expected += '/';
            for (int x = 0; x < W; ++x) {
                const double v = values[size_t(y * W + x)];
                bool in = false;
                for (const auto &r : runs)
                    in = in || (r[0] == y && r[1] <= x && x <= r[2]);
                expected += in && ((v >= 61 && v <= 180) == bool(inside)) ? '1' : '0';
            }
        }
        QCOMPARE(QString::fromStdString(bitsOf(bitmap)), QString::fromStdString(expected));
    }
}

// Eight-bit rows many bytes long, over the whole frame and over runs that start and end at
// every place of a byte: each pixel's bit is its own test, whatever the run's length, for
// levels that take some values, one, none (no whole level between the bounds) or all.
void tst_ImageProcess::thresholdLongRuns_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("inside");
    QTest::newRow("60.5..180 inside") << 60.5 << 180.0 << 1;
    QTest::newRow("60.5..180 outside") << 60.5 << 180.0 << 0;
    QTest::newRow("one level") << 77.0 << 77.0 << 1;
    QTest::newRow("no level inside") << 10.2 << 10.8 << 1;
    QTest::newRow("no level outside") << 10.2 << 10.8 << 0;
    QTest::newRow("every level") << -10.0 << 300.0 << 1;
    QTest::newRow("0 and 255 outside") << 0.5 << 254.5 << 0;
}

void tst_ImageProcess::thresholdLongRuns()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, inside);
    const int W = 203, H = 24;
    std::vector<double> values;
    for (int i = 0; i < W * H; ++i)
        values.push_back(i % 11 == 0 ? (i % 2 ? 255 : 0) : (i * 37 + i / 7) % 256);
    ImagePtr image = imageOf(8, W, H, values);
    ProcessPtr p(image);
    Bits zone(W, H);
    for (int y = 0; y < H; ++y) {
        const int from = y % 9, to = W - 1 - (y * 5) % 23;
        zone->DrawHorizontalLine(y, from, from + 20 + y, DrawSet);
        zone->DrawHorizontalLine(y, from + 22 + 2 * y, to, DrawSet);
    }
    // and a speckled region, as a threshold of a noisy frame leaves it: runs of one to six pixels,
    // several to a byte, a byte's last pixel and the next one's first, up to each row's last pixel
    Bits speckled(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((x * 7 + y * 3 + (x * x) / 5) % 9 < 5 || x == W - 1)
                speckled->put_Bit(x, y, 1);
    const int lo = int(std::max(std::ceil(lower), 0.0)), hi = int(std::min(std::floor(upper), 255.0));
    for (Bits *zoneOf : {static_cast<Bits *>(nullptr), &zone, &speckled}) {
        IRegionOfInterest *region = zoneOf ? static_cast<IRegionOfInterest *>(zoneOf->b) : nullptr;
        p->put_RegionOfInterest(region);
        InterfacePtr<IBitmap, &IID_IBitmap> bitmap;
        QCOMPARE(p->Threshold(lower, upper, inside, &bitmap), 0);
        std::string expected;
        for (int y = 0; y < H; ++y) {
            if (y)
                expected += '/';
            for (int x = 0; x < W; ++x) {
                const double v = values[size_t(y * W + x)];
                int32_t in = 1;
                if (zoneOf)
                    (*zoneOf)->get_Bit(x, y, &in);
                expected += in && ((v >= lo && v <= hi) == bool(inside)) ? '1' : '0';
            }
        }
        QCOMPARE(QString::fromStdString(bitsOf(bitmap)), QString::fromStdString(expected));
    }
    p->put_RegionOfInterest(nullptr);
}

void tst_ImageProcess::threshold_refusals()
{
    ImagePtr image = imageOf(8, 3, 1, {1, 2, 3}, 3);
    ProcessPtr p(image);
    IBitmap *bitmap = reinterpret_cast<IBitmap *>(1);
    StdoutCapture out;
    QCOMPARE(p->Threshold(0, 10, 1, &bitmap), kFail);
    QVERIFY(!bitmap);
    QCOMPARE(p->get_LocalMaxima(1, &bitmap), kFail);
    p->put_BandToProcess(0);
    QCOMPARE(p->Threshold(5, 4, 1, &bitmap), kFail);
    QVERIFY(bitmap); // the empty bitmap is still handed out
    QCOMPARE(bitsOf(bitmap), std::string("000"));
    bitmap->Release();
    QCOMPARE(p->get_LocalMinima(201, &bitmap), kFail);
    QCOMPARE(p->get_LocalMaxima(200, &bitmap), 0);
    bitmap->Release();
    QCOMPARE(out.text(), std::string("Error: IImageProcess::Threshold: multiband thresholding is not supported.\n"
                                     "Error: IImageProcess::get_LocalMaxima: multiband thresholding is not supported.\n"
                                     "Error: IImageProcess::Threshold: Lower cannot be larger than Upper.\n"
                                     "Error: IImageProcess::get_LocalMinima: radius is out of range.\n"));
}

void tst_ImageProcess::localExtrema()
{
    ImagePtr image = imageOf(8, 3, 3, {1, 1, 1, 1, 9, 1, 1, 1, 1});
    ProcessPtr p(image);
    InterfacePtr<IBitmap, &IID_IBitmap> maxima, minima;
    QCOMPARE(p->get_LocalMaxima(1, &maxima), 0);
    QCOMPARE(bitsOf(maxima), std::string("000/010/000"));
    QCOMPARE(p->get_LocalMinima(1, &minima), 0);
    QCOMPARE(bitsOf(minima), std::string("111/101/111"));
    QCOMPARE(p->get_LocalMaxima(0, &maxima), 0);
    QCOMPARE(bitsOf(maxima), std::string("111/111/111"));
    ImagePtr flat = imageOf(8, 7, 1, {5, 5, 5, 5, 5, 5, 5});
    QCOMPARE(ProcessPtr(flat)->get_LocalMaxima(1, &maxima), 0);
    QCOMPARE(bitsOf(maxima), std::string("1111111"));
}

QTEST_APPLESS_MAIN(tst_ImageProcess)
#include "tst_imageprocess.moc"
