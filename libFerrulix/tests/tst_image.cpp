// Image front object and typed image: creation, buffers, offset tables, sub-images, identity
// and the image stream.
#include "tests/failstatus.h"
#include "tests/imagetestutil.h"
#include "tests/stdoutcapture.h"

#include <QTest>
#include <cstring>
#include <unistd.h>

namespace {
}

class tst_Image : public QObject
{
    Q_OBJECT
private slots:
    void create_layout_data();
    void create_layout();
    void create_gainedPixelsZero();
    void create_reusedFrameBufferStartsAsFresh();
    void create_refusesBadSizes_data();
    void create_refusesBadSizes();
    void vpa_bandsAndRange();
    void offsetTable_mirrorsBorders();
    void attachBuffer_inPlace();
    void subImage_originAndMirroredReads();
    void subImage_refusesRectangleOutsideTable();
    void createFromImage_copiesPixelsAndCoords();
    void stream_unknownKindLeavesResultNotImplemented();
    void front_partSelectionAndForwarding();
    void front_createFromFileThatCannotBeOpened();
    void saveLoad_roundTripAllTypes_data();
    void saveLoad_roundTripAllTypes();
    void saveLoad_headerAndVersions();
    void sizeMax_matchesSaveAndFollowsPixelChanges();
    void load_refusesInconsistentGeometry_data();
    void load_refusesInconsistentGeometry();
    void load_olderVersionSkipsLaterFields();
    void front_persistenceFlags();
    void accessors_andIterators();
    void textReaders_appendAndReset();
    void saveToPath_unwritableDirectory();
};

void tst_Image::create_layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("bytes");
    QTest::newRow("3x2 u8") << 3 << 2 << 1 << 8 << 4 << 8;
    QTest::newRow("3x2 u16") << 3 << 2 << 1 << 16 << 8 << 16;
    QTest::newRow("3x2 2 bands float") << 3 << 2 << 2 << 1056 << 12 << 48;
    QTest::newRow("5x3 u8") << 5 << 3 << 1 << 8 << 8 << 24;
    QTest::newRow("5x3 u16") << 5 << 3 << 1 << 16 << 12 << 36;
    QTest::newRow("1x1 u32") << 1 << 1 << 1 << 32 << 4 << 4;
}

void tst_Image::create_layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    QFETCH(int, type);
    QFETCH(int, stride);
    QFETCH(int, bytes);
    ImagePtr image = newImage();
    QCOMPARE(image->Create(width, height, bands, type, 1), 0);
    int32_t b, w, h, t;
    image->Dimensions(&b, &w, &h);
    QCOMPARE(b, bands);
    QCOMPARE(w, width);
    QCOMPARE(h, height);
    image->DataType(0, &t);
    QCOMPARE(t, type);
    void *data0 = nullptr, *data1 = nullptr;
    VPAEntry *e = nullptr;
    QCOMPARE(image->VPA(0, &data0, &e), 0);
    if (height > 1)
        QCOMPARE(e[1].y * int(type == 1056 || type == 32 ? 4 : type / 8), stride);
    if (bands > 1) {
        image->VPA(1, &data1, &e);
        QCOMPARE(static_cast<char *>(data1) - static_cast<char *>(data0), ptrdiff_t(bytes / bands));
    }
    // all zero after a zero-filled create
    const char *p = static_cast<const char *>(data0);
    QVERIFY(std::all_of(p, p + bytes, [](char c) { return c == 0; }));
    // and again when created over pixels written since, at the same size and a row larger
    for (int more : {0, 1}) {
        std::memset(data0, 0x5A, size_t(bytes));
        QCOMPARE(image->Create(width, height + more, bands, type, 1), 0);
        QCOMPARE(image->VPA(0, &data0, &e), 0);
        p = static_cast<const char *>(data0);
        QVERIFY(std::all_of(p, p + bytes, [](char c) { return c == 0; }));
    }
}

// Without the zero fill, pixels the storage gains still come zero (a fresh image, and rows
// regained after a smaller create); only the pixels it held keep their values.
void tst_Image::create_gainedPixelsZero()
{
    ImagePtr image = newImage();
    QCOMPARE(image->Create(300, 300, 1, 1056, 0), 0);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    QCOMPARE(image->VPA(0, &data, &e), 0);
    const int stride = e[1].y * 4;
    const char *p = static_cast<const char *>(data);
    QVERIFY(std::all_of(p, p + 300 * stride, [](char c) { return c == 0; }));
    std::memset(data, 0x5A, size_t(300 * stride));
    QCOMPARE(image->Create(300, 100, 1, 1056, 0), 0);
    QCOMPARE(image->Create(300, 300, 1, 1056, 0), 0);
    QCOMPARE(image->VPA(0, &data, &e), 0);
    p = static_cast<const char *>(data);
    QVERIFY(std::all_of(p, p + 100 * stride, [](char c) { return c == 0x5A; }));
    QVERIFY(std::all_of(p + 100 * stride, p + 300 * stride, [](char c) { return c == 0; }));
}

// A frame-sized buffer an image leaves behind serves the next image of the thread: the new image
// still starts zeroed, an image growing into it keeps the pixels it held, and two images alive at
// once never share one.
void tst_Image::create_reusedFrameBufferStartsAsFresh()
{
    const auto bytesOf = [](ImagePtr &image, int rows, void **data) {
        VPAEntry *e = nullptr;
        if (image->VPA(0, data, &e) != 0)
            return size_t(0);
        return size_t(e[1].y) * 4 * size_t(rows);
    };
    const auto all = [](const void *data, size_t from, size_t to, char value) {
        const char *p = static_cast<const char *>(data);
        return std::all_of(p + from, p + to, [value](char c) { return c == value; });
    };
    void *left = nullptr;
    {
        ImagePtr dirty = newImage();
        QCOMPARE(dirty->Create(640, 480, 1, 1056, 0), 0);
        const size_t bytes = bytesOf(dirty, 480, &left);
        std::memset(left, 0x5A, bytes);
    }
    ImagePtr first = newImage(), second = newImage();
    QCOMPARE(first->Create(640, 480, 1, 1056, 0), 0);
    QCOMPARE(second->Create(640, 480, 1, 1056, 0), 0);
    void *a = nullptr, *b = nullptr;
    const size_t bytes = bytesOf(first, 480, &a);
    QCOMPARE(bytesOf(second, 480, &b), bytes);
    QVERIFY(a == left || b == left);
    QVERIFY(a != b);
    QVERIFY(all(a, 0, bytes, 0));
    QVERIFY(all(b, 0, bytes, 0));

    // a small image grows into the buffer first leaves
    std::memset(a, 0x5A, bytes);
    first = nullptr;
    ImagePtr small = newImage();
    QCOMPARE(small->Create(300, 100, 1, 1056, 0), 0);
    void *s = nullptr;
    const size_t held = bytesOf(small, 100, &s);
    std::memset(s, 0x33, held);
    QCOMPARE(small->Create(640, 480, 1, 1056, 0), 0);
    QCOMPARE(bytesOf(small, 480, &s), bytes);
    QCOMPARE(s, a);
    QVERIFY(all(s, 0, held, 0x33));
    QVERIFY(all(s, held, bytes, 0));
    QCOMPARE(small->Create(640, 480, 1, 1056, 1), 0);
    QVERIFY(all(s, 0, bytes, 0));
}

void tst_Image::create_refusesBadSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("width 0") << 0 << 5 << 1 << 8 << "IImageVPAEx::Create: Width must be positive.";
    QTest::newRow("height -1") << 5 << -1 << 1 << 8 << "IImageVPAEx::Create: Height must be positive.";
    QTest::newRow("bands 0") << 5 << 5 << 0 << 8 << "IImageVPAEx::Create: Bands must be positive.";
    QTest::newRow("7 bits") << 4 << 4 << 1 << 7 << "ImageVPAExPlus::Create: DataType must specify at least one byte per pixel";
    QTest::newRow("too large") << 65536 << 65536 << 1 << 8 << "IImageVPAEx::Create: the image is too large.";
}

void tst_Image::create_refusesBadSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bands);
    QFETCH(int, type);
    QFETCH(QString, message);
    ImagePtr image = newImage();
    QCOMPARE(image->Create(3, 2, 1, 8, 1), 0);
    StdoutCapture out;
    QCOMPARE(image->Create(width, height, bands, type, 1), kFail);
    QCOMPARE(QString::fromStdString(out.text()), "Error: " + message + "\n");
    int32_t b, w, h;
    image->Dimensions(&b, &w, &h);
    QCOMPARE(w, 3); // unchanged
    QCOMPARE(h, 2);
}

void tst_Image::vpa_bandsAndRange()
{
    ImagePtr image = newImage();
    image->Create(4, 3, 2, 8, 1);
    void *d0 = nullptr, *d1 = nullptr;
    VPAEntry *e = nullptr;
    QCOMPARE(image->VPA(0, &d0, &e), 0);
    QCOMPARE(image->VPA(1, &d1, &e), 0);
    QCOMPARE(static_cast<char *>(d1) - static_cast<char *>(d0), ptrdiff_t(12));
    StdoutCapture out;
    QCOMPARE(image->VPA(2, &d1, &e), kFail);
    QVERIFY(!d1 && !e);
    QCOMPARE(out.text(), std::string("Error: IImageVPA::VPA: BandIndex is out of range\n"));
    ImagePtr empty = newImage();
    int32_t b = -1, w = -1, h = -1;
    QCOMPARE(empty->Dimensions(&b, &w, &h), 0);
    QCOMPARE(b + w + h, 0);
    QCOMPARE(empty->VPA(0, &d0, &e), 1);
    QVERIFY(!d0 && !e);
}

void tst_Image::offsetTable_mirrorsBorders()
{
    ImagePtr image = newImage();
    image->Create(5, 3, 1, 8, 1);
    void *d = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &d, &e);
    //                 -2 -1 0 4 5 6
    const int cols[] = {2, 1, 0, 4, 3, 2};
    const int at[] = {-2, -1, 0, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(e[at[i]].x, cols[i]);
    QCOMPARE(e[-1].y, 8);
    QCOMPARE(e[3].y, 8);
    QCOMPARE(e[4].y, 0);
    QCOMPARE(e[-200].x, e[ReflectIndex(5, -200)].x);
    QCOMPARE(e[204].x, e[ReflectIndex(5, 204)].x);
    ImagePtr thin = newImage();
    thin->Create(1, 4, 1, 8, 1);
    thin->VPA(0, &d, &e);
    for (int c = -200; c <= 200; ++c)
        QCOMPARE(e[c].x, 0);
    ImagePtr wide = newImage();
    wide->Create(3, 2, 1, 16, 1);
    wide->VPA(0, &d, &e);
    QCOMPARE(e[1].y, 4);
    QCOMPARE(ReflectIndex(1, 7), 0);
    QCOMPARE(ReflectIndex(0, -3), 0);
    QCOMPARE(ReflectIndex(2, 3), 1);
    QCOMPARE(ReflectIndex(5, 8), 0);
    QCOMPARE(ReflectIndex(5, 9), 1);
}

void tst_Image::attachBuffer_inPlace()
{
    ImagePtr image = newImage();
    std::vector<unsigned char> frame(8 * 3, 7), other(8 * 3, 9);
    QCOMPARE(image->AttachBuffer(frame.data(), 5, 3, 1, 8, 0), 0);
    void *d = nullptr;
    VPAEntry *e1 = nullptr, *e2 = nullptr;
    image->VPA(0, &d, &e1);
    QCOMPARE(d, static_cast<void *>(frame.data()));
    QCOMPARE(frame[0], 7); // nothing changed
    QCOMPARE(image->AttachBuffer(other.data(), 5, 3, 1, 8, 1), 0);
    image->VPA(0, &d, &e2);
    QCOMPARE(e1, e2); // same shape: the offset table is kept
    QVERIFY(std::all_of(other.begin(), other.end(), [](unsigned char c) { return c == 0; }));
    StdoutCapture out;
    QCOMPARE(image->AttachBuffer(nullptr, 5, 3, 1, 8, 0), kFail);
    QCOMPARE(image->AttachBuffer(frame.data(), 0, 5, 1, 8, 1), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageVPAEx::AttachBuffer: no source buffer.\n"
                                     "Error: IImageVPAEx::AttachBuffer: Width must be positive.\n"));
}

void tst_Image::subImage_originAndMirroredReads()
{
    ImagePtr source = newImage();
    source->Create(6, 5, 1, 8, 1);
    fillRamp<unsigned char>(source);
    ImagePtr sub = newImage();
    QCOMPARE(sub->CreateFromSubImage(source, 0, 2, 3, 5, 3), 0);
    int32_t b, w, h;
    sub->Dimensions(&b, &w, &h);
    QCOMPARE(w, 4);
    QCOMPARE(h, 1);
    TCoordinateMap map;
    sub->GetCoords(&map);
    QCOMPARE(map.x0, -2.0);
    QCOMPARE(map.y0, -3.0);
    QCOMPARE(int(pixelAt<unsigned char>(sub, 0, 0, 0)), 3 * 6 + 2);
    QCOMPARE(sub->CreateFromSubImage(source, 0, -2, 0, 1, 0), 0);
    const int expected[] = {2, 1, 0, 1};
    for (int x = 0; x < 4; ++x)
        QCOMPARE(int(pixelAt<unsigned char>(sub, 0, x, 0)), expected[x]);
    sub->GetCoords(&map);
    QCOMPARE(map.x0, 2.0);
    QCOMPARE(sub->CreateFromSubImage(sub, 0, 0, 0, 1, 0), 1); // itself
}

void tst_Image::subImage_refusesRectangleOutsideTable()
{
    ImagePtr source = newImage();
    source->Create(6, 5, 1, 8, 1);
    ImagePtr sub = newImage();
    sub->Create(2, 2, 1, 8, 1);
    StdoutCapture out;
    QCOMPARE(sub->CreateFromSubImage(source, 0, -201, 0, 1, 0), kFail);
    QCOMPARE(sub->CreateFromSubImage(source, 0, 0, 0, 6 + 200, 0), kFail);
    QCOMPARE(sub->CreateFromSubImage(source, 0, 3, 0, 2, 0), kFail);
    QCOMPARE(sub->CreateFromSubImage(source, 0, 0, 0, 6 + 199, 4), 0);
    ImagePtr empty = newImage();
    empty->Create(1, 1, 1, 8, 1);
    ImagePtr nopixels = newImage();
    QCOMPARE(empty->CreateFromImage(VpaPtr(nopixels), 0), kFail);
    out.text();
}

void tst_Image::createFromImage_copiesPixelsAndCoords()
{
    ImagePtr source = newImage();
    source->Create(4, 3, 3, 16, 1);
    fillRamp<unsigned short>(source);
    source->SetCoords(TCoordinateMap{5, 6, TMatrix{1, 2, 3, 4}});
    ImagePtr copy = newImage();
    QCOMPARE(copy->CreateFromImage(source, 1), 0);
    int32_t b, w, h, t;
    copy->Dimensions(&b, &w, &h);
    copy->DataType(0, &t);
    QCOMPARE(b, 1);
    QCOMPARE(t, 16);
    QCOMPARE(int(pixelAt<unsigned short>(copy, 0, 3, 2)), 100 + 2 * 4 + 3);
    TCoordinateMap map;
    copy->GetCoords(&map);
    QCOMPARE(map.m.d, 4.0);
    QCOMPARE(copy->CreateFromImage(source, -1), 0);
    copy->Dimensions(&b, &w, &h);
    QCOMPARE(b, 3);
    QCOMPARE(int(pixelAt<unsigned short>(copy, 2, 1, 1)), 200 + 5);
    QCOMPARE(copy->CreateFromImage(copy, 0), 1);
}

void tst_Image::stream_unknownKindLeavesResultNotImplemented()
{
    ImagePtr image = newImage();
    image->Create(2, 2, 1, 8, 1);
    PersistPtr persist(image);
    persist->Save(newStream(), 1);
    QCOMPARE(persist->IsDirty(), 1);
    StreamPtr gif = streamOf({'G', 'I', 'F', '8', '9', 'a'});
    QCOMPARE(uint32_t(image->CreateFromStream(gif)), 0x80000001u);
    QCOMPARE(persist->IsDirty(), 0);
    StreamPtr shortStream = streamOf({'B'});
    QCOMPARE(image->CreateFromStream(shortStream), kFail);
}

void tst_Image::front_partSelectionAndForwarding()
{
    ImagePtr front = newImage();
    CImage *object = static_cast<CImage *>(static_cast<IImageVPAExPlus *>(front));
    QCOMPARE(object->PartType(), 0);
    VpaPtr vpa(front); // forwarded: creates an empty 8-bit part
    QVERIFY(vpa);
    QCOMPARE(object->PartType(), 8);
    InterfacePtr<IUnknown, &IID_IPropertyBagVB> vb(front);
    QVERIFY(!vb);
    void *out = reinterpret_cast<void *>(1);
    QCOMPARE(uint32_t(front->QueryInterface(IID_IPictureEx, &out)), 0x80004003u);
    QCOMPARE(front->Create(2, 2, 1, 16, 1), 0);
    QCOMPARE(object->PartType(), 16);
    int32_t t = 0;
    vpa->DataType(0, &t); // the old part lives on while held
    QCOMPARE(t, 8);
    VpaPtr now(front);
    now->DataType(0, &t);
    QCOMPARE(t, 16);
    QCOMPARE(front->CreateFromImage(front, -1), 1);
    StdoutCapture out2;
    QCOMPARE(front->Create(2, 2, 1, 12, 1), kFail);
    QCOMPARE(object->PartType(), 16);
    QCOMPARE(out2.text(), std::string("Error: ImageVPAExPlus::Create: unsupported DataType.\n"));
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> info(front);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IPictureEx), 0);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IImageVPAExPlus), 1);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IPortableNetworkGraphic), 1);
}

void tst_Image::front_createFromFileThatCannotBeOpened()
{
    ImagePtr front = newImage();
    front->Create(2, 2, 1, 16, 1);
    CImage *object = static_cast<CImage *>(static_cast<IImageVPAExPlus *>(front));
    std::string path = "/nonexistent/dir/file.png";
    StdoutCapture out;
    QCOMPARE(front->CreateFromFile(&path), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageVPAEx::CreateFromFile: failed to open file.\n"));
    QCOMPARE(object->PartType(), 16);
}

void tst_Image::saveLoad_roundTripAllTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("u8") << 8;
    QTest::newRow("u16") << 16;
    QTest::newRow("u32") << 32;
    QTest::newRow("float") << 1056;
}

void tst_Image::saveLoad_roundTripAllTypes()
{
    QFETCH(int, type);
    ImagePtr image = newImage();
    image->Create(7, 3, 2, type, 1);
    if (type == 8)
        fillRamp<unsigned char>(image);
    else if (type == 16)
        fillRamp<unsigned short>(image, 300);
    else if (type == 32)
        fillRamp<uint32_t>(image, 70000);
    else
        fillRamp<float>(image);
    BSTR text = SysAllocString("a description");
    image->put_Description(text);
    SysFreeString(text);
    ProcessPtr process(image);
    process->PutLuminanceRange(3, 200);
    process->put_BandToProcess(1);
    PngPtr png(image);
    png->PushtEXt("Keyword", "Text");
    StreamPtr data = streamOf({1, 2, 3});
    png->PushzbIn("Private", data);
    StreamPtr stream = newStream();
    PersistPtr persist(image);
    QCOMPARE(persist->Save(stream, 1), 0);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    ImagePtr loaded = newImage();
    QCOMPARE(PersistPtr(loaded)->Load(stream), 0);
    int32_t b, w, h, t;
    loaded->Dimensions(&b, &w, &h);
    loaded->DataType(0, &t);
    QCOMPARE(t, type);
    QCOMPARE(w, 7);
    QCOMPARE(b, 2);
    void *d1, *d2;
    VPAEntry *e;
    image->VPA(1, &d1, &e);
    loaded->VPA(1, &d2, &e);
    QCOMPARE(std::memcmp(d1, d2, size_t(w) * (type == 8 ? 1 : type == 16 ? 2 : 4)), 0);
    BSTR back = nullptr;
    loaded->get_Description(&back);
    QCOMPARE(*back, std::string("a description"));
    SysFreeString(back);
    double lo, hi;
    ProcessPtr(loaded)->GetLuminanceRange(&lo, &hi);
    QCOMPARE(lo, 3.0);
    QCOMPARE(hi, 200.0);
    int32_t band = 0, count = 0;
    ProcessPtr(loaded)->get_BandToProcess(&band);
    QCOMPARE(band, 1);
    PngPtr(loaded)->get_NumberOfzbIn(&count);
    QCOMPARE(count, 1);
    char *k = nullptr;
    IStream *zb = nullptr;
    QCOMPARE(PngPtr(loaded)->GetzbIn(0, &k, &zb), 0);
    unsigned char got[4] = {};
    uint32_t n = 0;
    zb->Read(got, 4, &n);
    QCOMPARE(n, 3u);
    QCOMPARE(int(got[2]), 3);
    zb->Release();
}

void tst_Image::saveLoad_headerAndVersions()
{
    ImagePtr image = newImage();
    image->Create(3, 2, 1, 8, 1);
    StreamPtr stream = newStream();
    PersistPtr(image)->Save(stream, 0);
    std::vector<unsigned char> bytes = bytesOf(stream);
    QCOMPARE(std::string(bytes.begin(), bytes.begin() + 4), std::string("frim"));
    double version;
    std::memcpy(&version, &bytes[4], 8);
    QCOMPARE(version, 1.0);
    QCOMPARE(int(bytes[12]), 8);
    QCOMPARE(std::string(bytes.begin() + 16, bytes.begin() + 20), std::string("imba"));
    const unsigned char v13[] = {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};
    QCOMPARE(std::memcmp(&bytes[20], v13, 8), 0);
    // a second load of the same type is refused by the part
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    ImagePtr loaded = newImage();
    QCOMPARE(PersistPtr(loaded)->Load(stream), 0);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    QCOMPARE(PersistPtr(loaded)->Load(stream), kFail);
    // another magic: the stream is moved back to the magic
    StreamPtr other = streamOf({'x', 'x', 'x', 'x', 0, 0});
    StdoutCapture out;
    QCOMPARE(PersistPtr(newImage())->Load(other), kFail);
    _ULARGE_INTEGER pos;
    _LARGE_INTEGER zero;
    zero.QuadPart = 0;
    other->Seek(zero, STREAM_SEEK_CUR, &pos);
    QCOMPARE(pos.QuadPart, uint64_t(0));
    std::vector<unsigned char> changed = bytes;
    const double v11 = 1.1;
    std::memcpy(&changed[4], &v11, 8);
    QCOMPARE(PersistPtr(newImage())->Load(streamOf(changed)), kFail);
    changed = bytes;
    const double part131 = 1.31;
    std::memcpy(&changed[20], &part131, 8);
    QCOMPARE(PersistPtr(newImage())->Load(streamOf(changed)), kFail);
    QCOMPARE(out.text(), std::string("Error: IPersistStreamInit::Load: not an image stream.\n"
                                     "Error: IPersistStreamInit::Load: version compatibility problems.\n"));
}

void tst_Image::sizeMax_matchesSaveAndFollowsPixelChanges()
{
    ImagePtr image = newImage();
    image->Create(40, 30, 1, 16, 1);
    fillRamp<unsigned short>(image);
    PersistPtr persist(image);
    _ULARGE_INTEGER size;
    QCOMPARE(persist->GetSizeMax(&size), 0);
    StreamPtr stream = newStream();
    persist->Save(stream, 0);
    QCOMPARE(uint64_t(bytesOf(stream).size()), size.QuadPart);
    // pixels changed after the size query: the save writes the new pixels
    QCOMPARE(persist->GetSizeMax(&size), 0);
    setPixel<unsigned short>(image, 0, 5, 5, 4242);
    StreamPtr second = newStream();
    persist->Save(second, 0);
    streamio::SeekTo(second, 0, STREAM_SEEK_SET);
    ImagePtr loaded = newImage();
    QCOMPARE(PersistPtr(loaded)->Load(second), 0);
    QCOMPARE(int(pixelAt<unsigned short>(loaded, 0, 5, 5)), 4242);
}

void tst_Image::load_refusesInconsistentGeometry_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    // front header 16, tag 4, version 8, map 48: bands at 76, width 80, height 84, bpp 88,
    // stride 92, bytes 96, entries 100
    QTest::newRow("bytes per pixel") << 88 << 2;
    QTest::newRow("stride") << 92 << 8;
    QTest::newRow("byte count") << 96 << 1000;
    QTest::newRow("entry count") << 100 << 5;
    QTest::newRow("width") << 80 << 100000;
    QTest::newRow("negative height") << 84 << -3;
}

void tst_Image::load_refusesInconsistentGeometry()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    ImagePtr image = newImage();
    image->Create(3, 2, 1, 8, 1);
    StreamPtr stream = newStream();
    PersistPtr(image)->Save(stream, 0);
    std::vector<unsigned char> bytes = bytesOf(stream);
    int32_t width;
    std::memcpy(&width, &bytes[80], 4);
    QCOMPARE(width, 3);
    std::memcpy(&bytes[size_t(offset)], &value, 4);
    QCOMPARE(PersistPtr(newImage())->Load(streamOf(bytes)), kFail);
}

void tst_Image::load_olderVersionSkipsLaterFields()
{
    // a version 1.0 stream: a rectangle of four longs in place of the view values, then the
    // text list; no private list and no property bag
    ImagePtr image = newImage();
    image->Create(2, 1, 1, 8, 1);
    setPixel<unsigned char>(image, 0, 1, 0, 77);
    StreamPtr stream = newStream();
    PersistPtr(image)->Save(stream, 0);
    std::vector<unsigned char> bytes = bytesOf(stream);
    const double v10 = 1.0;
    std::memcpy(&bytes[20], &v10, 8);
    // the tail after the background colour: 3 doubles, text count (0), private count (0), bag (0)
    const size_t tail = 3 * 8 + 4 + 4 + 4;
    bytes.resize(bytes.size() - tail);
    const unsigned char rect[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    bytes.insert(bytes.end(), rect, rect + 16);
    bytes.insert(bytes.end(), {0, 0, 0, 0}); // no text entries
    ImagePtr loaded = newImage();
    PngPtr(loaded)->PushzbIn("Kept", nullptr);
    QCOMPARE(PersistPtr(loaded)->Load(streamOf(bytes)), 0);
    QCOMPARE(int(pixelAt<unsigned char>(loaded, 0, 1, 0)), 77);
    int32_t count = 0;
    PngPtr(loaded)->get_NumberOfzbIn(&count);
    QCOMPARE(count, 1); // older streams leave the private list as it was
}

void tst_Image::front_persistenceFlags()
{
    ImagePtr image = newImage();
    PersistPtr persist(image);
    QCOMPARE(persist->InitNew(), 0);
    QCOMPARE(persist->InitNew(), kFail);
    QCOMPARE(persist->Load(newStream()), kFail);
    image->Create(4, 4, 1, 16, 1);
    QCOMPARE(persist->IsDirty(), 0);
    QCOMPARE(persist->Save(newStream(), 0), 0);
    QCOMPARE(persist->IsDirty(), 0);
    QCOMPARE(persist->Save(newStream(), 1), 0);
    QCOMPARE(persist->IsDirty(), 1);
    _ULARGE_INTEGER front, part;
    persist->GetSizeMax(&front);
    CImageBase16 *t = typedOf<CImageBase16>(image);
    t->GetSizeMax(&part);
    QCOMPARE(front.QuadPart, part.QuadPart + 16);
    // a load naming another data type replaces the part
    ImagePtr other = newImage();
    other->Create(2, 2, 1, 1056, 1);
    StreamPtr stream = newStream();
    PersistPtr(other)->Save(stream, 0);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    ImagePtr target = newImage();
    target->Create(3, 3, 1, 8, 1);
    QCOMPARE(PersistPtr(target)->Load(stream), 0);
    int32_t type = 0;
    target->DataType(0, &type);
    QCOMPARE(type, 1056);
}

void tst_Image::accessors_andIterators()
{
    ImagePtr image = newImage();
    image->Create(6, 9, 3, 8, 1);
    fillRamp<unsigned char>(image);
    TraverseImage::CImageVPA<unsigned char> vpa(VpaPtr(image), -1);
    QCOMPARE(vpa.m_first, 0);
    QCOMPARE(vpa.m_last, 2);
    QCOMPARE(vpa.SetBand(2), 0);
    QCOMPARE(vpa.SetBand(3), int32_t(0x80070057));
    vpa.SetBand(0);
    CImageVPAIterator<unsigned char> &row = vpa.GetRowIterator(1);
    QCOMPARE(int(row[-2]), 6 + 2);
    QCOMPARE(int(row[6]), 6 + 4);
    QCOMPARE(int(vpa.GetPixelE(-7, 9 + 3)), 8 * 6);
    CImageVPAIterator<unsigned char> &range = vpa.GetRowIterator(2, 2, 4);
    QCOMPARE(range.Length(), 3);
    QCOMPARE(int(range[-1]), 12 + 1);
    QCOMPARE(int(range[3]), 12 + 5);
    CImageVPAIterator<unsigned char> &column = vpa.GetColIterator(3);
    column.Put(5);
    QCOMPARE(int(column[4]), 4 * 6 + 5);
    CImageVPAIterator<unsigned char> &part = vpa.GetColIterator(1, 2, 5);
    QCOMPARE(part.Length(), 4);
    QCOMPARE(int(part[0]), 2 * 6 + 1);
    CImageVPAIterator<unsigned char> copy;
    copy = row;
    QVERIFY(copy == row);
    CImageVPAIterator<float> own(1);
    QCOMPARE(own.m_entries[-200].x, 0);
    QCOMPARE(own.m_entries[200].x, 0);
    CImageVPA<unsigned char> plain(VpaPtr(image), 0);
    QCOMPARE(int(plain.GetPixelZ(-1, 0)), 0);
    QCOMPARE(int(plain.GetPixel(-1, 0)), 1);
    plain.PutPixel(-1, 2, 99); // a border write lands on the mirrored pixel
    QCOMPARE(int(plain.GetPixel(1, 2)), 99);
    CImageVPAExPlus<unsigned char> runs(image, 0);
    unsigned char *b = nullptr, *e = nullptr;
    runs.GetRun(0, 4, 3, &b, &e);
    QVERIFY(!b && !e);
    runs.GetRun(0, 2, 2, &b, &e);
    QCOMPARE(e - b, ptrdiff_t(1));
    ImagePtr thin = newImage();
    thin->Create(1, 2, 1, 8, 1);
    CImageVPAExPlus<unsigned char> one(thin, 0);
    one.GetRow(1, &b, &e);
    QCOMPARE(e - b, ptrdiff_t(1));
}

void tst_Image::textReaders_appendAndReset()
{
    ImagePtr image = newImage();
    image->Create(2, 2, 1, 8, 1);
    PngPtr png(image);
    png->PushtEXt("A", "1");
    const std::string file = QDir::tempPath().toStdString() + "/tst_image_text_" + std::to_string(::getpid()) + ".png";
    BSTR path = SysAllocString(file.c_str());
    QCOMPARE(png->SaveToPng(path), 0);
    ImagePtr reader = newImage();
    reader->Create(1, 1, 1, 8, 1);
    CImageBase8 *t = typedOf<CImageBase8>(reader);
    StreamPtr in(static_cast<IStream *>(CFileStream::CreateInputStream(file.c_str())));
    QCOMPARE(t->ReadtEXtFromPng(static_cast<IStream *>(in)), 0);
    streamio::SeekTo(in, 0, STREAM_SEEK_SET);
    QCOMPARE(t->ReadtEXtFromPng(static_cast<IStream *>(in)), 0);
    int32_t count = 0;
    t->get_NumberOftEXt(&count);
    QCOMPARE(count, 4); // Software and A, twice
    QCOMPARE(t->ReadtEXtFromPng(path), 0);
    t->get_NumberOftEXt(&count);
    QCOMPARE(count, 2);
    QCOMPARE(t->ReadzbInFromPng(path), 0);
    t->get_NumberOfzbIn(&count);
    QCOMPARE(count, 0);
    BSTR k = nullptr, v = nullptr;
    QCOMPARE(t->GettEXtVB(1, &k, &v), 0);
    QCOMPARE(*k + "=" + *v, std::string("A=1"));
    SysFreeString(k);
    SysFreeString(v);
    SysFreeString(path);
    std::remove(file.c_str());
}

void tst_Image::saveToPath_unwritableDirectory()
{
    ImagePtr image = newImage();
    image->Create(2, 2, 1, 8, 1);
    BSTR path = SysAllocString("/nonexistent-dir/out.png");
    StdoutCapture out;
    QCOMPARE(uint32_t(PngPtr(image)->SaveToPng(path)), 0x80070005u);
    SysFreeString(path);
    QCOMPARE(out.text(), std::string("Error: IPortableNetworkGraphic::SaveToPng: the output file could not be opened.\n"));
}

QTEST_APPLESS_MAIN(tst_Image)
#include "tst_image.moc"
