// PNG and BMP files against independent writers and readers: files written by Python PIL and
// ImageMagick load with the right pixels; the library's own PNGs pass pngcheck and decode with
// libpng to the same pixels; malformed files are refused.
#include "tests/failstatus.h"
#include "tests/imagetestutil.h"
#include "tests/stdoutcapture.h"

#include <QTest>
#include <QProcess>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {


struct Expected
{
    int width = 0, height = 0, bands = 0, size = 0;
    std::vector<uint32_t> samples;
};

Expected readExpected(const QString &path)
{
    Expected e;
    std::ifstream in(path.toStdString());
    in >> e.width >> e.height >> e.bands >> e.size;
    uint32_t v;
    while (in >> v)
        e.samples.push_back(v);
    return e;
}

uint32_t sampleOf(IImageVPA *image, int size, int band, int x, int y)
{
    return size == 2 ? pixelAt<unsigned short>(image, band, x, y) : pixelAt<unsigned char>(image, band, x, y);
}

struct Decoded
{
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = 0, channels = 0, significant = 0;
    std::vector<uint32_t> samples;
    bool ok = false;
};

// Decodes a PNG file with libpng, samples as stored (no transformations).
Decoded decodeWithLibpng(const std::string &path)
{
    Decoded d;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return d;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.depth = png_get_bit_depth(png, info);
    d.colourType = png_get_color_type(png, info);
    d.channels = png_get_channels(png, info);
    png_color_8p sig = nullptr;
    if (png_get_sBIT(png, info, &sig) && sig)
        d.significant = d.colourType == PNG_COLOR_TYPE_GRAY ? sig->gray : sig->red;
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<unsigned char> row(rowBytes);
    for (uint32_t y = 0; y < d.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (size_t i = 0; i < size_t(d.width) * d.channels; ++i)
            d.samples.push_back(d.depth == 16 ? (uint32_t(row[2 * i]) << 8 | row[2 * i + 1]) : row[i]);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    d.ok = true;
    return d;
}

std::vector<unsigned char> chunk(const char *type, const std::vector<unsigned char> &data)
{
    std::vector<unsigned char> out;
    const uint32_t n = uint32_t(data.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = pngcore::ChunkCrc(type, data.data(), data.size());
    out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    return out;
}

// A small 8-bit grey PNG assembled by hand, with extra chunks before IEND.
std::vector<unsigned char> handPng(uint8_t interlace, const std::vector<std::vector<unsigned char>> &extra,
                                   bool truncatedData = false)
{
    std::vector<unsigned char> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto add = [&](const std::vector<unsigned char> &c) { png.insert(png.end(), c.begin(), c.end()); };
    add(chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0, interlace}));
    std::vector<unsigned char> raw = {0, 10, 20, 0, 30, 40};
    if (truncatedData)
        raw.pop_back();
    std::vector<unsigned char> packed;
    pngcore::Compress(raw.data(), raw.size(), packed);
    add(chunk("IDAT", packed));
    for (const auto &c : extra)
        add(c);
    add(chunk("IEND", {}));
    return png;
}

} // namespace

class tst_ImageFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void independentFiles_load_data();
    void independentFiles_load();
    void ownPngs_passPngcheckAndLibpng_data();
    void ownPngs_passPngcheckAndLibpng();
    void ownPng_roundTripKeepsState();
    void sixteenBit_significantBitsFit_data();
    void sixteenBit_significantBitsFit();
    void png_chunkOrderOfOwnFile();
    void png_malformedFiles_data();
    void png_malformedFiles();
    void png_unknownCriticalChunkStillDecodes();
    void png_refusedBitDepthsAndTypes();
    void bmp_malformedFiles_data();
    void bmp_malformedFiles();
    void bmp_topDownAndPalette();
    void bmp_coloursUsedZeroMeansFullPalette();
    void png_filesOfOlderVersionsKeepTheirColourTable();

private:
    QTemporaryDir m_dir;
    QString m_fixtures;
};

void tst_ImageFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = m_dir.filePath("fixtures");
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(FIXTURE_SCRIPT), m_fixtures});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

void tst_ImageFiles::independentFiles_load_data()
{
    QTest::addColumn<QString>("name");
    QFile cases(m_fixtures + "/cases.txt");
    QVERIFY(cases.open(QIODevice::ReadOnly));
    for (const QByteArray &line : cases.readAll().split('\n'))
        if (!line.isEmpty())
            QTest::newRow(line.constData()) << QString::fromLatin1(line);
}

void tst_ImageFiles::independentFiles_load()
{
    QFETCH(QString, name);
    const QString base = m_fixtures + "/" + name;
    const bool bmp = QFile::exists(base + ".bmp");
    std::string path = (base + (bmp ? ".bmp" : ".png")).toStdString();
    const Expected e = readExpected(base + ".expected");
    ImagePtr image = newImage();
    StdoutCapture out;
    QCOMPARE(image->CreateFromFile(&path), 0);
    QCOMPARE(out.text(), std::string());
    int32_t bands, width, height, type;
    image->Dimensions(&bands, &width, &height);
    image->DataType(0, &type);
    QCOMPARE(width, e.width);
    QCOMPARE(height, e.height);
    QCOMPARE(bands, e.bands);
    QCOMPARE(type, 8 * e.size);
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b, ++i)
                QCOMPARE(sampleOf(image, e.size, b, x, y), e.samples[i]);
    QCOMPARE(i, e.samples.size());
}

void tst_ImageFiles::ownPngs_passPngcheckAndLibpng_data()
{
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("luminanceHigh");
    QTest::addColumn<bool>("colourTable"); // a non-identity colour table
    QTest::addColumn<int>("colourType");   // of the file written
    //                                                     bands type  high   table  colour type
    QTest::newRow("grey 8")                                << 1 <<  8 << 255.0   << false << 0;
    QTest::newRow("grey 16 full range")                    << 1 << 16 << 65535.0 << false << 0;
    QTest::newRow("grey 16 with 12 significant bits")      << 1 << 16 << 4095.0  << false << 0;
    QTest::newRow("grey+alpha 8")                          << 2 <<  8 << 255.0   << false << 4;
    QTest::newRow("grey+alpha 8 with a colour table")      << 2 <<  8 << 255.0   << true  << 4;
    QTest::newRow("grey+alpha 16 with 10 significant bits")<< 2 << 16 << 1023.0  << false << 4;
    QTest::newRow("rgb 8")                                 << 3 <<  8 << 255.0   << false << 2;
    QTest::newRow("rgba 8")                                << 4 <<  8 << 255.0   << false << 6;
    QTest::newRow("rgb 16 full range")                     << 3 << 16 << 65535.0 << false << 2;
    QTest::newRow("rgb 16 with 12 significant bits")       << 3 << 16 << 4095.0  << false << 2;
    QTest::newRow("rgba 16 with 10 significant bits")      << 4 << 16 << 1023.0  << false << 6;
    QTest::newRow("palette 8")                             << 1 <<  8 << 255.0   << true  << 3;
    // palettes stop at 8 bits: the band is written grey, its colour table in the private chunk
    QTest::newRow("16-bit band with a colour table")       << 1 << 16 << 65535.0 << true  << 0;
    QTest::newRow("16-bit band with a colour table, 12 bits") << 1 << 16 << 4095.0 << true  << 0;
}

void tst_ImageFiles::ownPngs_passPngcheckAndLibpng()
{
    QFETCH(int, bands);
    QFETCH(int, type);
    QFETCH(double, luminanceHigh);
    QFETCH(bool, colourTable);
    QFETCH(int, colourType);
    ImagePtr image = newImage();
    image->Create(17, 5, bands, type, 1);
    ProcessPtr process(image);
    process->PutLuminanceRange(0, luminanceHigh);
    for (int b = 0; b < bands; ++b)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 17; ++x) {
                const uint32_t v = uint32_t((x * 37 + y * 101 + b * 13) * (type == 16 ? 97 : 1)) % uint32_t(luminanceHigh + 1);
                if (type == 16)
                    setPixel<unsigned short>(image, b, x, y, uint16_t(v));
                else
                    setPixel<unsigned char>(image, b, x, y, uint8_t(v));
            }
    auto colourTableOf = [type](IUnknown *front) {
        std::vector<uint32_t> table(256);
        for (int i = 0; i < 256; ++i) {
            if (type == 16)
                typedOf<CImageBase16>(front)->get_ColorTable(i, &table[size_t(i)]);
            else
                typedOf<CImageBase8>(front)->get_ColorTable(i, &table[size_t(i)]);
        }
        return table;
    };
    if (colourTable) {
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = uint32_t(255 - i) | (uint32_t(i) << 8) | (uint32_t(i / 2) << 16);
            if (type == 16)
                typedOf<CImageBase16>(image)->put_ColorTable(i, colour);
            else
                typedOf<CImageBase8>(image)->put_ColorTable(i, colour);
        }
    }
    PngPtr png(image);
    png->PushtEXt("Comment", "written by the test");
    const std::string file = m_dir.filePath("own.png").toStdString();
    BSTR path = SysAllocString(file.c_str());
    QCOMPARE(png->SaveToPng(path), 0);
    SysFreeString(path);
    QProcess check;
    check.start("pngcheck", {QString::fromStdString(file)});
    QVERIFY(check.waitForFinished(10000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    const Decoded d = decodeWithLibpng(file);
    QVERIFY(d.ok);
    QCOMPARE(int(d.width), 17);
    QCOMPARE(d.depth, type);
    QCOMPARE(d.colourType, colourType);
    QCOMPARE(d.channels, bands);
    const int shift = (type == 16 && d.significant > 0) ? 16 - d.significant : 0;
    size_t i = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 17; ++x)
            for (int b = 0; b < bands; ++b, ++i)
                QCOMPARE(d.samples[i] >> shift, sampleOf(image, type / 8, b, x, y));

    // PIL opens and decodes it too.
    QProcess pil;
    pil.start("/usr/bin/python3", {"-c", "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                         "im.load()\nprint(im.size[0], im.size[1])",
                                   QString::fromStdString(file)});
    QVERIFY(pil.waitForFinished(30000));
    QVERIFY2(pil.exitCode() == 0, pil.readAllStandardError().constData());
    QCOMPARE(pil.readAllStandardOutput().trimmed(), QByteArray("17 5"));

    // The library reads its own file back with pixels and colour table.
    ImagePtr loaded = newImage();
    std::string p = file;
    QCOMPARE(loaded->CreateFromFile(&p), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 17; ++x)
            for (int b = 0; b < bands; ++b)
                QCOMPARE(sampleOf(loaded, type / 8, b, x, y), sampleOf(image, type / 8, b, x, y));
    QVERIFY(colourTableOf(loaded) == colourTableOf(image));
}

void tst_ImageFiles::ownPng_roundTripKeepsState()
{
    ImagePtr image = newImage();
    image->Create(6, 4, 1, 8, 1);
    fillRamp<unsigned char>(image, 9);
    BSTR description = SysAllocString("end face 1");
    image->put_Description(description);
    SysFreeString(description);
    PngPtr png(image);
    png->PushtEXt("Microns Per Pixel", "2.5");
    png->PushzbIn("Blob", streamOf({9, 8, 7, 6}));
    StreamPtr stream = newStream();
    QCOMPARE(PngExPtr(image)->SaveToPng(stream), 0);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    ImagePtr loaded = newImage();
    QCOMPARE(loaded->CreateFromStream(stream), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            QCOMPARE(pixelAt<unsigned char>(loaded, 0, x, y), pixelAt<unsigned char>(image, 0, x, y));
    BSTR back = nullptr;
    loaded->get_Description(&back);
    QCOMPARE(*back, std::string("end face 1"));
    SysFreeString(back);
    PngPtr lp(loaded);
    int32_t count = 0;
    lp->get_NumberOftEXt(&count);
    QCOMPARE(count, 3); // Software, Description, Microns Per Pixel
    char *k = nullptr, *t = nullptr;
    lp->GettEXt(0, &k, &t);
    QCOMPARE(std::string(k) + "=" + t, std::string("Software=Ferrulix"));
    lp->GettEXt(2, &k, &t);
    QCOMPARE(std::string(k) + "=" + t, std::string("Microns Per Pixel=2.5"));
    StdoutCapture out;
    QCOMPARE(lp->GettEXt(3, &k, &t), kFail);
    QCOMPARE(lp->GettEXt(-1, &k, &t), kFail);
    QCOMPARE(out.text(), std::string("Error: IPortableNetworkGraphic::GettEXt: chunk index is out of range.\n"
                                     "Error: IPortableNetworkGraphic::GettEXt: chunk index is out of range.\n"));
    IStream *data = nullptr;
    QCOMPARE(lp->GetzbIn(0, &k, &data), 0);
    unsigned char got[4] = {};
    uint32_t n = 0;
    data->Read(got, 4, &n);
    data->Release();
    QCOMPARE(n, 4u);
    QCOMPARE(int(got[3]), 6);
    // colour table and background travel with the file
    CImageBase8 *source = typedOf<CImageBase8>(image);
    source->put_ColorTable(7, 0x00123456);
    source->SetBackground(0x00ABCDEF);
    StreamPtr second = newStream();
    QCOMPARE(PngExPtr(image)->SaveToPng(second), 0);
    streamio::SeekTo(second, 0, STREAM_SEEK_SET);
    ImagePtr indexed = newImage();
    QCOMPARE(indexed->CreateFromStream(second), 0);
    uint32_t colour = 0;
    typedOf<CImageBase8>(indexed)->get_ColorTable(7, &colour);
    QCOMPARE(colour, 0x00123456u);
    QCOMPARE(typedOf<CImageBase8>(indexed)->Background(), 0x00ABCDEFu);
    QCOMPARE(typedOf<CImageBase8>(indexed)->IsIdentityColorTable(), 1);
    // the file carries sCAL with 2.5e-06 metres
    const std::vector<unsigned char> bytes = bytesOf(stream);
    const std::string all(bytes.begin(), bytes.end());
    QVERIFY(all.find(std::string("sCAL\x01" "2.5e-06\0" "2.5e-06", 20)) != std::string::npos);
}

void tst_ImageFiles::sixteenBit_significantBitsFit_data()
{
    QTest::addColumn<double>("luminanceHigh");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bits");
    QTest::newRow("4095: 12 bits") << 4095.0 << 4095 << 12;
    QTest::newRow("4096 needs 13 bits") << 4096.0 << 4096 << 13;
    QTest::newRow("sample above the range") << 1023.0 << 5000 << 13;
    QTest::newRow("full range: no sBIT") << 65535.0 << 65535 << 0;
    QTest::newRow("range 1") << 1.0 << 1 << 1;
}

void tst_ImageFiles::sixteenBit_significantBitsFit()
{
    QFETCH(double, luminanceHigh);
    QFETCH(int, top);
    QFETCH(int, bits);
    ImagePtr image = newImage();
    image->Create(4, 1, 1, 16, 1);
    ProcessPtr(image)->PutLuminanceRange(0, luminanceHigh);
    setPixel<unsigned short>(image, 0, 1, 0, 1);
    setPixel<unsigned short>(image, 0, 3, 0, uint16_t(top));
    const std::string file = m_dir.filePath("sbit.png").toStdString();
    BSTR path = SysAllocString(file.c_str());
    QCOMPARE(PngPtr(image)->SaveToPng(path), 0);
    SysFreeString(path);
    const Decoded d = decodeWithLibpng(file);
    QCOMPARE(d.significant, bits);
    if (bits == 12) {
        QCOMPARE(d.samples[3], 0xFFFFu); // 4095 widened to the 16-bit scale
        QCOMPARE(d.samples[1], 0x0010u);
    }
    ImagePtr loaded = newImage();
    std::string p = file;
    QCOMPARE(loaded->CreateFromFile(&p), 0);
    QCOMPARE(int(pixelAt<unsigned short>(loaded, 0, 3, 0)), top);
    QCOMPARE(int(pixelAt<unsigned short>(loaded, 0, 1, 0)), 1);
    // the decoder's range (the largest sample rounded up to 2^k - 1) replaces the stored one
    double low = -1, high = -1;
    ProcessPtr(loaded)->GetLuminanceRange(&low, &high);
    QCOMPARE(low, 0.0);
    QCOMPARE(high, top >= 32768 ? 65535.0 : top >= 4096 ? 8191.0 : top >= 2048 ? 4095.0 : double(top));
}

void tst_ImageFiles::png_chunkOrderOfOwnFile()
{
    ImagePtr image = newImage();
    image->Create(3, 2, 1, 8, 1);
    StreamPtr stream = newStream();
    QCOMPARE(PngExPtr(image)->SaveToPng(stream), 0);
    const std::vector<unsigned char> bytes = bytesOf(stream);
    std::vector<std::string> types;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t n = (uint32_t(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
        types.emplace_back(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8);
        at += 12 + n;
    }
    // grey: no PLTE, the colour table in ctAb
    QCOMPARE(types, (std::vector<std::string>{"IHDR", "ctAb", "IDAT", "bkGd", "tEXt", "IEND"}));
    QCOMPARE(int(bytes[8 + 8 + 9]), 0); // grey
    ImagePtr wide = newImage();
    wide->Create(2, 2, 1, 32, 1);
    StdoutCapture out;
    StreamPtr none = newStream();
    QCOMPARE(PngExPtr(wide)->SaveToPng(none), kFail);
    QCOMPARE(bytesOf(none).size(), size_t(0));
    ImagePtr five = newImage();
    five->Create(2, 2, 5, 8, 1);
    QCOMPARE(PngExPtr(five)->SaveToPng(none), kFail);
    QCOMPARE(bytesOf(none).size(), size_t(8));
    QCOMPARE(out.text(), std::string("Error: IPortableNetworkGraphic::SaveToPng: unsupported bit depth\n"
                                     "Error: IPortableNetworkGraphic::SaveToPng: unsupported color mode.\n"));
}

void tst_ImageFiles::png_malformedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    auto bytes = [](const std::vector<unsigned char> &v) { return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size())); };
    QTest::newRow("text without terminator")
        << bytes(handPng(0, {chunk("tEXt", {'T', 'i', 't', 'l', 'e'})})) << "IImageVPAEx::CreateFromPng: failed to read chunk.";
    QTest::newRow("private data with empty keyword")
        << bytes(handPng(0, {chunk("zbIn", {0, 1, 2})})) << "IImageVPAEx::CreateFromPng: failed to read chunk.";
    QTest::newRow("short bkGd") << bytes(handPng(0, {chunk("bkGd", {1, 2})})) << "IImageVPAEx::CreateFromPng: failed to read chunk.";
    QTest::newRow("unknown interlace method") << bytes(handPng(2, {})) << "IImageVPAEx::CreateFromPng: unknown interlace method.";
    QTest::newRow("image data one byte short") << bytes(handPng(0, {}, true)) << "CChunk::GetIDAT: uncompress failed.";
    std::vector<unsigned char> bad = handPng(0, {});
    bad[8 + 8 + 13 + 2] ^= 1; // IHDR CRC
    QTest::newRow("damaged IHDR CRC") << bytes(bad) << "IImageVPAEx::CreateFromPng: problem reading IHDR.";
    std::vector<unsigned char> huge = handPng(0, {});
    huge.resize(huge.size() - 12);
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 0, 0});
    QTest::newRow("4 GiB chunk length") << bytes(huge) << "IImageVPAEx::CreateFromPng: failed to read chunk.";
    std::vector<unsigned char> cut = handPng(0, {});
    cut.resize(cut.size() - 12);
    QTest::newRow("no IEND") << bytes(cut) << "IImageVPAEx::CreateFromPng: failed to read chunk.";
}

void tst_ImageFiles::png_malformedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    ImagePtr image = newImage();
    StdoutCapture out;
    QCOMPARE(image->CreateFromStream(streamOf(std::vector<unsigned char>(file.begin(), file.end()))), kFail);
    QCOMPARE(QString::fromStdString(out.text()), "Error: " + message + "\n");
}

void tst_ImageFiles::png_unknownCriticalChunkStillDecodes()
{
    ImagePtr image = newImage();
    StdoutCapture out;
    QCOMPARE(image->CreateFromStream(streamOf(handPng(0, {chunk("tIME", {1, 2, 3, 4, 5, 6, 7}), chunk("XXXX", {1})}))), 0);
    QCOMPARE(out.text(), std::string("Error: IImageVPAEx::CreateFromPng: unknown critical chunk.\n"));
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 1, 1)), 40);
    ImagePtr interlaced = newImage();
    // Adam7 of 2 x 2: pass 1 (0,0), pass 6 (1,0), pass 7 row 1 (0,1),(1,1)
    std::vector<unsigned char> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto add = [&](const std::vector<unsigned char> &c) { png.insert(png.end(), c.begin(), c.end()); };
    add(chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 0, 0, 1}));
    const unsigned char raw[] = {0, 10, 0, 20, 0, 30, 40};
    std::vector<unsigned char> packed;
    pngcore::Compress(raw, sizeof raw, packed);
    add(chunk("IDAT", packed));
    add(chunk("IEND", {}));
    QCOMPARE(interlaced->CreateFromStream(streamOf(png)), 0);
    QCOMPARE(int(pixelAt<unsigned char>(interlaced, 0, 0, 0)), 10);
    QCOMPARE(int(pixelAt<unsigned char>(interlaced, 0, 1, 0)), 20);
    QCOMPARE(int(pixelAt<unsigned char>(interlaced, 0, 0, 1)), 30);
    QCOMPARE(int(pixelAt<unsigned char>(interlaced, 0, 1, 1)), 40);
}

void tst_ImageFiles::png_refusedBitDepthsAndTypes()
{
    std::vector<unsigned char> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto with = [&](uint8_t depth, uint8_t type) {
        std::vector<unsigned char> p = png;
        const std::vector<unsigned char> c = chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, depth, type, 0, 0, 0});
        p.insert(p.end(), c.begin(), c.end());
        return p;
    };
    ImagePtr image = newImage();
    StdoutCapture out;
    QCOMPARE(image->CreateFromStream(streamOf(with(4, 0))), kFail);
    QCOMPARE(image->CreateFromStream(streamOf(with(8, 5))), kFail);
    std::vector<unsigned char> empty = png;
    const std::vector<unsigned char> c = chunk("IHDR", {0, 0, 0, 0, 0, 0, 0, 2, 8, 0, 0, 0, 0});
    empty.insert(empty.end(), c.begin(), c.end());
    QCOMPARE(image->CreateFromStream(streamOf(empty)), kFail);
    QCOMPARE(out.text(), std::string("Error: IImageVPAEx::CreateFromPng: unsupported bit depth.\n"
                                     "Error: IImageVPAEx::CreateFromPng: unknown color mode.\n"
                                     "Error: IImageVPAEx::CreateFromPng: empty image.\n"));
}

namespace {

// A BMP assembled by hand: 8 bits per pixel, 3 x 2, with the given header size, colours used,
// height and compression.
// `entries`: palette entries in the file (-1: as many as colours used says).
std::vector<unsigned char> handBmp(uint32_t headerSize, uint32_t colours, int32_t width, int32_t height,
                                   uint32_t compression = 0, uint16_t bits = 8, int entries = -1)
{
    std::vector<unsigned char> b = {'B', 'M'};
    auto u32 = [&](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
    auto u16 = [&](uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    const uint32_t palette = entries < 0 ? colours : uint32_t(entries);
    const uint32_t offset = 14 + headerSize + 4 * palette;
    u32(0);
    u16(0);
    u16(0);
    u32(offset);
    u32(headerSize);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(1);
    u16(bits);
    u32(compression);
    u32(0);
    u32(0);
    u32(0);
    u32(colours);
    u32(0);
    b.resize(14 + headerSize, 0);
    for (uint32_t i = 0; i < palette; ++i)
        u32(0x00010203u * (i + 1));
    const unsigned char rows[] = {1, 2, 3, 0, 4, 5, 6, 0};
    b.insert(b.end(), rows, rows + sizeof rows);
    return b;
}

} // namespace

void tst_ImageFiles::bmp_malformedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    auto bytes = [](const std::vector<unsigned char> &v) { return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size())); };
    QTest::newRow("12-byte core header") << bytes(handBmp(12, 0, 3, 2)) << "IImageVPAEx::CreateFromBmp: unsupported bitmap header.";
    QTest::newRow("300 colours") << bytes(handBmp(40, 300, 3, 2)) << "IImageVPAEx::CreateFromBmp: the palette holds more than 256 colours.";
    QTest::newRow("width 0") << bytes(handBmp(40, 0, 0, 2)) << "IImageVPAEx::CreateFromBmp: the bitmap has no pixels.";
    QTest::newRow("height 0") << bytes(handBmp(40, 0, 3, 0)) << "IImageVPAEx::CreateFromBmp: the bitmap has no pixels.";
    QTest::newRow("negative width") << bytes(handBmp(40, 0, -3, 2)) << "IImageVPAEx::CreateFromBmp: the bitmap has no pixels.";
    QTest::newRow("run-length") << bytes(handBmp(40, 0, 3, 2, 1)) << "IImageVPAEx::CreateFromBmp: compressed bitmaps are not currently supported.";
    QTest::newRow("16 bits") << bytes(handBmp(40, 0, 3, 2, 0, 16)) << "IImageVPAEx::CreateFromBmp: only bitmaps with eight bits per pixel are currently supported.";
    std::vector<unsigned char> cut = handBmp(40, 0, 3, 2);
    cut.resize(cut.size() - 3);
    QTest::newRow("rows cut short") << bytes(cut) << "";
}

void tst_ImageFiles::bmp_malformedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    ImagePtr image = newImage();
    image->Create(2, 2, 1, 8, 1);
    StdoutCapture out;
    QCOMPARE(image->CreateFromStream(streamOf(std::vector<unsigned char>(file.begin(), file.end()))), kFail);
    QCOMPARE(QString::fromStdString(out.text()), message.isEmpty() ? QString() : "Error: " + message + "\n");
}

void tst_ImageFiles::bmp_topDownAndPalette()
{
    ImagePtr image = newImage();
    QCOMPARE(image->CreateFromStream(streamOf(handBmp(124, 16, 3, -2))), 0);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 0, 0)), 1); // first file row on top
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 2, 1)), 6);
    CImageBase8 *typed = typedOf<CImageBase8>(image);
    uint32_t colour = 0;
    typed->get_ColorTable(0, &colour);
    QCOMPARE(colour, 0x00030201u); // entry bytes 3, 2, 1 are blue, green, red
    typed->get_ColorTable(16, &colour);
    QCOMPARE(colour, 0x00101010u); // beyond the 16 entries: the grey ramp stays
    QCOMPARE(image->CreateFromStream(streamOf(handBmp(40, 0, 3, 2))), 0);
    QCOMPARE(int(pixelAt<unsigned char>(image, 0, 0, 0)), 4); // bottom-up
}

void tst_ImageFiles::bmp_coloursUsedZeroMeansFullPalette()
{
    // Entry i of handBmp's palette holds the bytes of 0x00010203 * (i + 1), least significant
    // first: blue, green, red.
    auto colourOf = [](uint32_t i) {
        const uint32_t file = 0x00010203u * (i + 1);
        return ((file & 0xFF) << 16) | (file & 0xFF00) | ((file >> 16) & 0xFF);
    };
    // Colours used 0 in an 8-bit file: the palette has 2^8 entries, with the 40-byte header and
    // with the V5 header.
    for (uint32_t header : {40u, 124u}) {
        ImagePtr image = newImage();
        QCOMPARE(image->CreateFromStream(streamOf(handBmp(header, 0, 3, 2, 0, 8, 256))), 0);
        CImageBase8 *typed = typedOf<CImageBase8>(image);
        for (uint32_t i : {0u, 1u, 100u, 254u, 255u}) {
            uint32_t colour = 0;
            typed->get_ColorTable(int32_t(i), &colour);
            QCOMPARE(colour, colourOf(i));
        }
        QCOMPARE(int(pixelAt<unsigned char>(image, 0, 0, 0)), 4);
        QCOMPARE(int(pixelAt<unsigned char>(image, 0, 2, 1)), 3);
    }
}

void tst_ImageFiles::png_filesOfOlderVersionsKeepTheirColourTable()
{
    // Older versions wrote the colour table of grey files as PLTE, and one 16-bit band with a
    // colour table as a 16-bit palette file.
    std::vector<unsigned char> plte(768);
    for (int i = 0; i < 256; ++i) {
        plte[size_t(3 * i)] = uint8_t(255 - i);
        plte[size_t(3 * i + 1)] = uint8_t(i);
        plte[size_t(3 * i + 2)] = uint8_t(i / 2);
    }
    const uint32_t colour7 = 248u | (7u << 8) | (3u << 16);

    ImagePtr grey = newImage();
    QCOMPARE(grey->CreateFromStream(streamOf(handPng(0, {chunk("PLTE", plte)}))), 0);
    uint32_t colour = 0;
    typedOf<CImageBase8>(grey)->get_ColorTable(7, &colour);
    QCOMPARE(colour, colour7);
    QCOMPARE(int(pixelAt<unsigned char>(grey, 0, 1, 1)), 40);

    std::vector<unsigned char> png = {137, 80, 78, 71, 13, 10, 26, 10};
    auto add = [&](const std::vector<unsigned char> &c) { png.insert(png.end(), c.begin(), c.end()); };
    add(chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 16, 3, 0, 0, 0}));
    add(chunk("PLTE", plte));
    const unsigned char raw[] = {0, 0x12, 0x34, 0xAB, 0xCD};
    std::vector<unsigned char> packed;
    pngcore::Compress(raw, sizeof raw, packed);
    add(chunk("IDAT", packed));
    add(chunk("IEND", {}));
    ImagePtr indexed16 = newImage();
    QCOMPARE(indexed16->CreateFromStream(streamOf(png)), 0);
    int32_t type = 0;
    indexed16->DataType(0, &type);
    QCOMPARE(type, 16);
    QCOMPARE(int(pixelAt<unsigned short>(indexed16, 0, 0, 0)), 0x1234);
    QCOMPARE(int(pixelAt<unsigned short>(indexed16, 0, 1, 0)), 0xABCD);
    typedOf<CImageBase16>(indexed16)->get_ColorTable(7, &colour);
    QCOMPARE(colour, colour7);
}

QTEST_APPLESS_MAIN(tst_ImageFiles)
#include "tst_imagefiles.moc"
