// The filters run on image objects: binding of the destination's band, region, luminance range
// and display flag and of the source through its IImageVPA, against the same filters on plain
// buffers and the scipy fixtures.
#include "tests/filtertestutil.h"
#include "filters/imagefilters.h"
#include "tests/imagetestutil.h"
#include "filters/reference.h"
#include "runtime/registry.h"
#include "tests/stdoutcapture.h"

#include <QTest>

using namespace filters;
using filtertest::Difference;
using filtertest::Fixture;

namespace {

// A region of interest given as a mask.
class MaskRegion : public TestRegion
{
public:
    MaskRegion(const std::vector<uint8_t> &mask, int32_t w, int32_t h) : m_w(w), m_h(h)
    {
        for (int32_t y = 0; y < h; ++y) {
            std::vector<SRun> runs;
            for (int32_t x = 0; x < w;) {
                if (!mask[size_t(y * w + x)]) {
                    ++x;
                    continue;
                }
                SRun r = {x, x, {0, 0, 0, 0, 0}};
                while (x < w && mask[size_t(y * w + x)])
                    r.last = x++;
                runs.push_back(r);
            }
            m_rows.push_back(runs);
        }
    }
    int32_t get_Width(int32_t *w) override
    {
        *w = m_w;
        return S_OK;
    }
    int32_t get_Height(int32_t *h) override
    {
        *h = m_h;
        return S_OK;
    }
    int32_t get_BoundingBox(tagRECT *box) override
    {
        *box = {0, 0, m_w - 1, m_h - 1};
        return S_OK;
    }
    int32_t GetRowRuns(int32_t y, SRun **begin, SRun **end) override
    {
        *begin = *end = nullptr;
        if (y < 0 || y >= m_h || m_rows[size_t(y)].empty())
            return S_FALSE;
        *begin = m_rows[size_t(y)].data();
        *end = *begin + m_rows[size_t(y)].size();
        return S_OK;
    }

private:
    int32_t m_w, m_h;
    std::vector<std::vector<SRun>> m_rows;
};

template <class T>
ImagePtr ImageOf(const Buffer<T> &b, int32_t dataType)
{
    ImagePtr image = newImage();
    image->Create(b.Width(), b.Height(), 1, dataType, 1);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            setPixel<T>(image, 0, x, y, b(x, y));
    return image;
}

template <class T>
Buffer<T> BufferOf(IImageVPA *image)
{
    int32_t bands, w, h;
    image->Dimensions(&bands, &w, &h);
    Buffer<T> b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b(x, y) = pixelAt<T>(image, 0, x, y);
    return b;
}

// The filter operations by name; the interface slots first, then the class's own members.
const char *const kOperations[] = {"Sobel", "Laplacian", "SharpenLow", "SharpenMedium", "Gaussian3x3",
                                   "Gaussian5x5", "ExtremumSharpening", "Median3x3", "ErodeRectangle",
                                   "DilateRectangle", "OpenRectangle", "CloseRectangle", "TopHatRectangle",
                                   "WellRectangle", "MedianRectangle", "Erode", "Dilate", "Open", "Close",
                                   "TopHat", "Well", "Wallis", "PixelCountOpen", "PixelCountClose",
                                   "PixelCountAlternatingFilter", "DistanceTransform", "LocalBackgroundCorrect",
                                   "IdentifyRough",
                                   "AttributeOpen", "AttributeClose", "AttributeThin", "AttributeThicken"};
const int kSlotCount = 27; // operations before IdentifyRough are interface slots

struct OperationArgs
{
    IImageVPA *source;
    IStructuringElement *element;
    IBitmap *bitmap;
    IBitmap **rough;
};

// One operation through the image's interface (I = IFiberImageProcess) or its class (I = the
// typed image), or - with F - straight through the filter code.
template <class I>
int32_t Operation(I *p, int op, const OperationArgs &a)
{
    IImageVPA *s = a.source;
    switch (op) {
    case 0: return p->Sobel(s, 0);
    case 1: return p->Laplacian(s, 0);
    case 2: return p->SharpenLow(s, 0);
    case 3: return p->SharpenMedium(s, 0);
    case 4: return p->Gaussian3x3(s, 0);
    case 5: return p->Gaussian5x5(s, 0);
    case 6: return p->ExtremumSharpening(1, s, 0);
    case 7: return p->Median3x3(s, 0);
    case 8: return p->ErodeRectangle(s, 0, 3, 2, 1, 0);
    case 9: return p->DilateRectangle(s, 0, 2, 3, 0, 2);
    case 10: return p->OpenRectangle(s, 0, 3, 3);
    case 11: return p->CloseRectangle(s, 0, 3, 2);
    case 12: return p->TopHatRectangle(s, 0, 2, 3);
    case 13: return p->WellRectangle(s, 0, 3, 3);
    case 14: return p->MedianRectangle(s, 0, 4, 3);
    case 15: return p->Erode(s, 0, a.element);
    case 16: return p->Dilate(s, 0, a.element);
    case 17: return p->Open(s, 0, a.element);
    case 18: return p->Close(s, 0, a.element);
    case 19: return p->TopHat(s, 0, a.element);
    case 20: return p->Well(s, 0, a.element);
    case 21: return p->Wallis(s, 0, 1, 100.0, 20.0, 5.0);
    case 22: return p->PixelCountOpen(s, 0, 4);
    case 23: return p->PixelCountClose(s, 0, 4);
    case 24: return p->PixelCountAlternatingFilter(s, 0, 4);
    case 25: return p->DistanceTransform(a.bitmap);
    case 26: return p->LocalBackgroundCorrect(3, 2);
    }
    return E_FAIL;
}

template <class Typed>
int32_t ClassOperation(Typed *p, int op, const OperationArgs &a)
{
    switch (op) {
    case 27: return p->IdentifyRough(1, 0.4, a.rough);
    case 28: return p->AttributeOpen(a.source, 0, 2.0);
    case 29: return p->AttributeClose(a.source, 0, 2.0);
    case 30: return p->AttributeThin(a.source, 0, 2.0);
    case 31: return p->AttributeThicken(a.source, 0, 2.0);
    }
    return Operation(p, op, a);
}

template <class Typed>
int32_t FilterOperation(Typed *d, int op, const OperationArgs &a)
{
    IImageVPA *s = a.source;
    switch (op) {
    case 0: return d->Typed::Sobel(s, 0);
    case 1: return d->Typed::Laplacian(s, 0);
    case 2: return d->Typed::SharpenLow(s, 0);
    case 3: return d->Typed::SharpenMedium(s, 0);
    case 4: return d->Typed::Gaussian3x3(s, 0);
    case 5: return d->Typed::Gaussian5x5(s, 0);
    case 6: return d->Typed::ExtremumSharpening(1, s, 0);
    case 7: return d->Typed::Median3x3(s, 0);
    case 8: return d->Typed::ErodeRectangle(s, 0, 3, 2, 1, 0);
    case 9: return d->Typed::DilateRectangle(s, 0, 2, 3, 0, 2);
    case 10: return d->Typed::OpenRectangle(s, 0, 3, 3);
    case 11: return d->Typed::CloseRectangle(s, 0, 3, 2);
    case 12: return d->Typed::TopHatRectangle(s, 0, 2, 3);
    case 13: return d->Typed::WellRectangle(s, 0, 3, 3);
    case 14: return d->Typed::MedianRectangle(s, 0, 4, 3);
    case 15: return d->Typed::Erode(s, 0, a.element);
    case 16: return d->Typed::Dilate(s, 0, a.element);
    case 17: return d->Typed::Open(s, 0, a.element);
    case 18: return d->Typed::Close(s, 0, a.element);
    case 19: return d->Typed::TopHat(s, 0, a.element);
    case 20: return d->Typed::Well(s, 0, a.element);
    case 21: return d->Typed::Wallis(s, 0, 1, 100.0, 20.0, 5.0);
    case 22: return d->Typed::PixelCountOpen(s, 0, 4);
    case 23: return d->Typed::PixelCountClose(s, 0, 4);
    case 24: return d->Typed::PixelCountAlternatingFilter(s, 0, 4);
    case 25: return d->Typed::DistanceTransform(a.bitmap);
    case 26: return d->Typed::LocalBackgroundCorrect(3, 2);
    case 27: return d->Typed::IdentifyRough(1, 0.4, a.rough);
    case 28: return d->Typed::AttributeOpen(s, 0, 2.0);
    case 29: return d->Typed::AttributeClose(s, 0, 2.0);
    case 30: return d->Typed::AttributeThin(s, 0, 2.0);
    case 31: return d->Typed::AttributeThicken(s, 0, 2.0);
    }
    return E_FAIL;
}

std::vector<int32_t> BitsOf(IBitmap *bitmap, int32_t w, int32_t h)
{
    std::vector<int32_t> bits;
    for (int32_t y = 0; bitmap && y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t bit = 0;
            bitmap->get_Bit(x, y, &bit);
            bits.push_back(bit);
        }
    return bits;
}

template <class T>
std::vector<T> bytesOfImage(IImageVPA *image)
{
    int32_t bands, w, h;
    image->Dimensions(&bands, &w, &h);
    std::vector<T> v;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            v.push_back(pixelAt<T>(image, 0, x, y));
    return v;
}

// Runs operation op once through the interface slot (or the class) and once as a direct,
// non-virtual call of the typed image's member on two equal images and compares statuses,
// pixels and bitmaps.
template <class T, class A, class B>
void CompareOperation(int op, int32_t dataType)
{
    typedef CImageBase<T, A, B> Typed;
    const int32_t W = 9, H = 7;
    ImagePtr source = newImage(), viaSlot = newImage(), direct = newImage();
    source->Create(W, H, 1, dataType, 1);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            setPixel<T>(source, 0, x, y, T(((x * 37 + y * 91 + x * y * 13) % 200) + (dataType == 1056 ? 0.25 : 0)));
    viaSlot->CreateFromImage(source, 0);
    direct->CreateFromImage(source, 0);
    IStructuringElement *element = nullptr;
    CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&element));
    element->CreateDisk(1.5);
    CComObject<CBITMAP> *bitmap = CBITMAP::New();
    bitmap->AddRef();
    bitmap->Create(W, H, 1);
    bitmap->DrawHorizontalLine(3, 1, 7, DrawSet);
    IBitmap *roughSlot = nullptr, *roughDirect = nullptr;
    const OperationArgs slotArgs = {source, element, bitmap, &roughSlot};
    const OperationArgs directArgs = {source, element, bitmap, &roughDirect};

    int32_t slotStatus, directStatus;
    std::string slotText, directText;
    {
        StdoutCapture capture;
        if (op < kSlotCount) {
            ProcessPtr process(static_cast<IUnknown *>(viaSlot));
            slotStatus = Operation<IFiberImageProcess>(process, op, slotArgs);
        } else {
            slotStatus = ClassOperation(typedOf<Typed>(viaSlot), op, slotArgs);
        }
        slotText = capture.text();
    }
    {
        StdoutCapture capture;
        directStatus = FilterOperation(typedOf<Typed>(direct), op, directArgs);
        directText = capture.text();
    }
    QCOMPARE(slotStatus, directStatus);
    QCOMPARE(slotText, directText);
    QCOMPARE(bytesOfImage<T>(viaSlot), bytesOfImage<T>(direct));
    QCOMPARE(BitsOf(roughSlot, W, H), BitsOf(roughDirect, W, H));
    // the filter changed the image (a forward to the wrong operation, or none, shows here)
    if (op != 25 && op != 27 && slotStatus == S_OK)
        QVERIFY(bytesOfImage<T>(viaSlot) != bytesOfImage<T>(source));
    if (roughSlot)
        roughSlot->Release();
    if (roughDirect)
        roughDirect->Release();
    bitmap->Release();
    element->Release();
}


} // namespace

class tst_ImageFilters : public QObject
{
    Q_OBJECT

private slots:
    void filtersOnImages();
    void checksOnImages();
    void regionOfInterestOnImages();
    void connectedFiltersOnImages();
    void bitmapsOnImages();
    void operationsThroughInterface_data();
    void operationsThroughInterface();
    void refusalThroughInterface();
};

void tst_ImageFilters::filtersOnImages()
{
    const Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    ImagePtr in = ImageOf(src, 8);
    ImagePtr out = newImage();
    out->Create(src.Width(), src.Height(), 1, 8, 1);
    CImageBase8 *dst = typedOf<CImageBase8>(out);
    dst->put_DisplayDirty(0);
    QCOMPARE(dst->Gaussian3x3(in, 0), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(out), Fixture<uint8_t>("u8_gaussian3x3")), QString());
    int32_t dirty = 0;
    dst->get_DisplayDirty(&dirty);
    QCOMPARE(dirty, 1);
    // a filter that leaves the flag alone
    dst->put_DisplayDirty(0);
    QCOMPARE(dst->MedianRectangle(in, 0, 5, 5), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(out), Fixture<uint8_t>("u8_median5x5")), QString());
    dst->get_DisplayDirty(&dirty);
    QCOMPARE(dirty, 0);
    IStructuringElement *disk = nullptr;
    CoCreateInstance(CLSID_FiberStructuringElement, IID_IStructuringElement, reinterpret_cast<void **>(&disk));
    disk->CreateDisk(3);
    QCOMPARE(dst->Close(in, 0, disk), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(out), Fixture<uint8_t>("u8_closedisk3")), QString());
    disk->Release();
    QCOMPARE(dst->DilateRectangle(in, 0, 5, 3, 2, 1), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(out), Fixture<uint8_t>("u8_dilate5x3")), QString());
    // the luminance range of the destination clips
    dst->PutLuminanceRange(0, 100);
    QCOMPARE(dst->SharpenMedium(in, 0), S_OK);
    const Buffer<uint8_t> sharp = BufferOf<uint8_t>(out);
    const Buffer<uint8_t> expected = Fixture<uint8_t>("u8_sharpenmedium");
    for (int32_t y = 0; y < src.Height(); ++y)
        for (int32_t x = 0; x < src.Width(); ++x)
            QCOMPARE(sharp(x, y), std::min<uint8_t>(expected(x, y), 100));
}

void tst_ImageFilters::checksOnImages()
{
    ImagePtr in16 = newImage(), out = newImage();
    in16->Create(6, 5, 1, 16, 1);
    out->Create(6, 5, 1, 8, 1);
    CImageBase8 *dst = typedOf<CImageBase8>(out);
    {
        StdoutCapture capture;
        QCOMPARE(dst->Laplacian(in16, 0), E_FAIL);
        QCOMPARE(capture.text(), std::string("Error: IImageProcess::Laplacian: data type mismatch.\n"));
    }
    {
        StdoutCapture capture;
        QCOMPARE(dst->Sobel(nullptr, 0), E_FAIL);
        QCOMPARE(capture.text(), std::string("Error: IImageProcess::Sobel: no source image.\n"));
    }
    // band to process 1 of a two-band destination from band 2 of a three-band source
    ImagePtr three = newImage(), two = newImage();
    three->Create(4, 4, 3, 8, 1);
    two->Create(4, 4, 2, 8, 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            setPixel<uint8_t>(three, 2, x, y, 60);
    CImageBase8 *twoTyped = typedOf<CImageBase8>(two);
    twoTyped->put_BandToProcess(1);
    QCOMPARE(twoTyped->Median3x3(three, 2), S_OK);
    QCOMPARE(pixelAt<uint8_t>(two, 1, 2, 2), uint8_t(60));
    QCOMPARE(pixelAt<uint8_t>(two, 0, 2, 2), uint8_t(0));
}

void tst_ImageFilters::regionOfInterestOnImages()
{
    const Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    const int32_t W = src.Width(), H = src.Height();
    std::vector<uint8_t> mask(size_t(W * H), 0);
    for (int32_t y = 3; y < 12; ++y)
        for (int32_t x = 2; x < 19; ++x)
            mask[size_t(y * W + x)] = (x + y) % 4 != 0;
    ImagePtr in = ImageOf(src, 8);
    ImagePtr out = ImageOf(Buffer<uint8_t>(W, H, 1, 7), 8);
    CImageBase8 *dst = typedOf<CImageBase8>(out);
    dst->put_RegionOfInterest(new MaskRegion(mask, W, H));
    QCOMPARE(dst->Gaussian5x5(in, 0), S_OK);
    const Buffer<uint8_t> result = BufferOf<uint8_t>(out), expected = Fixture<uint8_t>("u8_gaussian5x5");
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            QCOMPARE(result(x, y), mask[size_t(y * W + x)] ? expected(x, y) : uint8_t(7));
    dst->put_RegionOfInterest(nullptr);
}

void tst_ImageFilters::connectedFiltersOnImages()
{
    // the inspection engines' way: a copy of the camera image filtered from the camera image
    const Buffer<uint8_t> src = Fixture<uint8_t>("u8_source");
    ImagePtr camera = ImageOf(src, 8);
    ImagePtr copy = newImage();
    copy->CreateFromImage(camera, 0);
    CImageBase8 *dst = typedOf<CImageBase8>(copy);
    CImageBase8 *cameraPart = typedOf<CImageBase8>(camera);
    QCOMPARE(dst->PixelCountOpen(camera, 0, 9), S_OK);
    const std::vector<uint8_t> all(size_t(src.Width() * src.Height()), 1);
    QCOMPARE(Difference(BufferOf<uint8_t>(copy), reference::AreaOpenClose(src, all, 9, false)), QString());
    // the union phase is cached in the source image (freed with it), by direction
    QCOMPARE(cameraPart->PixelCountCacheArea(0), 9);
    QCOMPARE(cameraPart->PixelCountCacheArea(1), -1);
    QCOMPARE(dst->PixelCountCacheArea(0), -1);
    {
        // through the interface slot, the closing's cache beside the opening's
        ImagePtr other = newImage();
        other->CreateFromImage(camera, 0);
        QCOMPARE(ProcessPtr(static_cast<IUnknown *>(other))->PixelCountClose(camera, 0, 4), S_OK);
        QCOMPARE(Difference(BufferOf<uint8_t>(other), reference::AreaOpenClose(src, all, 4, true)), QString());
        QCOMPARE(cameraPart->PixelCountCacheArea(1), 4);
        QCOMPARE(cameraPart->PixelCountCacheArea(0), 9);
    }
    // loading the source anew empties its cache
    ImagePtr reloaded = newImage();
    reloaded->CreateFromImage(camera, 0);
    camera->CreateFromImage(reloaded, 0);
    cameraPart = typedOf<CImageBase8>(camera);
    QCOMPARE(cameraPart->PixelCountCacheArea(0), -1);
    QCOMPARE(cameraPart->PixelCountCacheArea(1), -1);
    QCOMPARE(dst->PixelCountOpen(camera, 0, 9), S_OK);
    QCOMPARE(cameraPart->PixelCountCacheArea(0), 9);
    // the camera image changes: the cached union phase is not taken for it
    Buffer<uint8_t> changed = src;
    for (int32_t x = 0; x < 10; ++x)
        changed(x, 8) = 255;
    for (int32_t x = 0; x < 10; ++x)
        setPixel<uint8_t>(camera, 0, x, 8, 255);
    copy->CreateFromImage(camera, 0);
    QCOMPARE(dst->PixelCountOpen(camera, 0, 9), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(copy), reference::AreaOpenClose(changed, all, 9, false)), QString());
    copy->CreateFromImage(camera, 0);
    QCOMPARE(dst->AttributeThin(camera, 0, 1.5), S_OK);
    QCOMPARE(dst->AttributeClose(camera, 0, 4.37), S_OK);
    QCOMPARE(Difference(BufferOf<uint8_t>(copy), reference::MomentOpenClose(changed, all, 4.37, true)), QString());
}

void tst_ImageFilters::bitmapsOnImages()
{
    CComObject<CBITMAP> *bits = CBITMAP::New();
    bits->AddRef();
    bits->Create(5, 1, 1);
    bits->DrawHorizontalLine(0, 1, 4, DrawSet);
    ImagePtr distance = newImage();
    distance->Create(5, 1, 1, 16, 1);
    QCOMPARE(typedOf<CImageBase16>(distance)->DistanceTransform(bits), S_OK);
    QCOMPARE(pixelAt<uint16_t>(distance, 0, 4, 0), uint16_t(20));
    ImagePtr bytes = newImage();
    bytes->Create(5, 1, 1, 8, 1);
    {
        StdoutCapture capture;
        QCOMPARE(typedOf<CImageBase8>(bytes)->DistanceTransform(bits), E_NOTIMPL);
    }
    bits->Release();
    IBitmap *rough = nullptr;
    QCOMPARE(typedOf<CImageBase8>(bytes)->IdentifyRough(1, 0.40, &rough), S_OK);
    int32_t bit = 0;
    rough->get_Bit(2, 0, &bit);
    QCOMPARE(bit, 1);
    rough->Release();
}

void tst_ImageFilters::operationsThroughInterface_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("dataType");
    for (int32_t type : {8, 16, 32, 1056})
        for (int op = 0; op < int(sizeof kOperations / sizeof *kOperations); ++op)
            QTest::addRow("%s/%d", kOperations[op], type) << op << int(type);
}

void tst_ImageFilters::operationsThroughInterface()
{
    QFETCH(int, op);
    QFETCH(int, dataType);
    switch (dataType) {
    case 8: CompareOperation<unsigned char, int16_t, int32_t>(op, dataType); break;
    case 16: CompareOperation<unsigned short, int32_t, float>(op, dataType); break;
    case 32: CompareOperation<uint32_t, float, double>(op, dataType); break;
    default: CompareOperation<float, double, double>(op, dataType); break;
    }
}

void tst_ImageFilters::refusalThroughInterface()
{
    // the front object hands out the typed part's interface; a refused filter reports and fails
    ImagePtr source = newImage(), image = newImage();
    source->Create(5, 4, 1, 16, 1);
    image->Create(5, 4, 1, 8, 1);
    for (int32_t x = 0; x < 5; ++x)
        setPixel<uint8_t>(image, 0, x, 1, uint8_t(10 * x));
    const std::vector<uint8_t> before = bytesOfImage<uint8_t>(image);
    ProcessPtr process(static_cast<IUnknown *>(image));
    StdoutCapture capture;
    QCOMPARE(process->Gaussian5x5(source, 0), E_FAIL);
    QCOMPARE(process->MedianRectangle(image, 0, 402, 3), E_FAIL);
    QCOMPARE(capture.text(), std::string("Error: IImageProcess::Gaussian5x5: data type mismatch.\n"
                                         "Error: IImageProcess::MedianRectangle: median rectangle is too large.\n"));
    QCOMPARE(bytesOfImage<uint8_t>(image), before);
}

QTEST_APPLESS_MAIN(tst_ImageFilters)
#include "tst_imagefilters.moc"
