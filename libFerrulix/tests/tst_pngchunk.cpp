// PNG chunk codec: CRC, chunk kinds, typed chunk data, row filters and the image-data decoder.
#include "tests/failstatus.h"
#include "image/chunk.h"
#include "image/pngcore.h"
#include "tests/stdoutcapture.h"

#include <QTest>
#include <cstring>
#include <zlib.h>

namespace {


std::string dataOf(const CChunk &c)
{
    return std::string(c.Data().begin(), c.Data().end());
}

} // namespace

class tst_PngChunk : public QObject
{
    Q_OBJECT
private slots:
    void signature();
    void crcOfIEND();
    void typeTests();
    void textChunk_data();
    void textChunk();
    void textChunk_withoutTerminatorRefused();
    void plte_only256Entries();
    void bkgd_forms();
    void ranges_asText();
    void scal_texts();
    void sbit_equalBytes();
    void inverseFilter_allTypes();
    void decode_adam7OnePixel();
    void decode_refusesShortData();
};

void tst_PngChunk::signature()
{
    CPngFileSignature s;
    QCOMPARE(s.IsValid(), 0);
    s.m_bytes[6] = 0;
    QCOMPARE(s.IsValid(), 1);
    QCOMPARE(CPngFileSignature::IsPng("\x89PNGxxxx"), 1);
    QCOMPARE(CPngFileSignature::IsPng("GIF8"), 0);
}

void tst_PngChunk::crcOfIEND()
{
    CChunk c;
    c.PutIEND();
    uint32_t crc = 0;
    c.get_CRC(&crc);
    QCOMPARE(crc, 0xAE426082u); // the CRC every PNG file ends with
    c.SetStoredCrc(crc);
    QCOMPARE(c.IsValid(), 0);
    c.SetStoredCrc(crc ^ 1);
    QCOMPARE(c.IsValid(), 1);
}

void tst_PngChunk::typeTests()
{
    CChunk c;
    c.Set("zbIn", nullptr, 0);
    QCOMPARE(c.ISzbIn(), 0);
    QCOMPARE(c.IStEXt(), 1);
    QCOMPARE(c.IsCritical(), 1); // lower-case first letter: ancillary
    c.Set("IDAT", nullptr, 0);
    QCOMPARE(c.IsIDAT(), 0);
    QCOMPARE(c.IsCritical(), 0);
}

void tst_PngChunk::textChunk_data()
{
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1 byte") << QByteArray("k") << true;
    QTest::newRow("79 bytes") << QByteArray(79, 'k') << true;
    QTest::newRow("80 bytes") << QByteArray(80, 'k') << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void tst_PngChunk::textChunk()
{
    QFETCH(QByteArray, keyword);
    QFETCH(bool, accepted);
    CChunk c;
    StdoutCapture out;
    const int32_t status = c.PuttEXt(keyword.constData(), "some text");
    const std::string printed = out.text();
    if (!accepted) {
        QCOMPARE(status, kFail);
        QCOMPARE(printed, std::string("Error: CChunk::PuttEXt:: invalid keyword length.\n"));
        QCOMPARE(c.PutzbInBytes(keyword.constData(), nullptr, 0), kFail);
        return;
    }
    QCOMPARE(status, 0);
    QCOMPARE(dataOf(c), keyword.toStdString() + std::string(1, '\0') + "some text");
    const char *k = nullptr, *t = nullptr;
    QCOMPARE(c.GettEXt(&k, &t), 0);
    QCOMPARE(QByteArray(k), keyword);
    QCOMPARE(QByteArray(t), QByteArray("some text"));
    QCOMPARE(c.PuttEXt(keyword.constData(), nullptr), 0);
    QCOMPARE(c.Data().size(), size_t(keyword.size() + 1));
}

void tst_PngChunk::textChunk_withoutTerminatorRefused()
{
    CChunk c;
    c.Set("tEXt", reinterpret_cast<const unsigned char *>("Title"), 5);
    const char *k = nullptr, *t = nullptr;
    QCOMPARE(c.GettEXt(&k, &t), kFail);
    const unsigned char *d = nullptr;
    uint32_t n = 0;
    c.Set("zbIn", reinterpret_cast<const unsigned char *>("\0abc"), 4);
    QCOMPARE(c.GetzbIn(&k, &d, &n), kFail); // empty keyword
    c.Set("zbIn", reinterpret_cast<const unsigned char *>("key\0abc"), 7);
    QCOMPARE(c.GetzbIn(&k, &d, &n), 0);
    QCOMPARE(n, 3u);
    QCOMPARE(std::memcmp(d, "abc", 3), 0);
}

void tst_PngChunk::plte_only256Entries()
{
    tagRGBQUAD table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 7};
    CChunk c;
    c.PutPLTE(table);
    QCOMPARE(c.Data().size(), size_t(768));
    QCOMPARE(int(c.Data()[3]), 1 / 2);     // red of entry 1
    QCOMPARE(int(c.Data()[5]), 1);         // blue of entry 1
    tagRGBQUAD back[256] = {};
    c.Data().resize(770);
    QCOMPARE(c.GetPLTE(back), 0);
    QCOMPARE(int(back[10].rgbBlue), 10);
    QCOMPARE(int(back[10].rgbReserved), 0);
    c.Data().resize(48);
    QCOMPARE(c.GetPLTE(back), 1);
}

void tst_PngChunk::bkgd_forms()
{
    tagRGBQUAD table[256] = {};
    table[5] = {0x33, 0x22, 0x11, 0};
    CChunk c;
    uint32_t colour = 42;
    c.Set("bKGD", reinterpret_cast<const unsigned char *>("\x00\x80"), 2);
    QCOMPARE(c.GetbKGD(8, table, &colour), 0);
    QCOMPARE(colour, 0x808080u);
    colour = 42;
    QCOMPARE(c.GetbKGD(16, table, &colour), 1);
    QCOMPARE(colour, 42u);
    c.Set("bKGD", reinterpret_cast<const unsigned char *>("\x05"), 1);
    c.GetbKGD(8, table, &colour);
    QCOMPARE(colour, 0x332211u);
    c.PutbkGd(0x00112233);
    QCOMPARE(dataOf(c), std::string("\x33\x22\x11\x00", 4));
    colour = 0;
    QCOMPARE(c.GetbkGd(&colour), 0);
    QCOMPARE(colour, 0x00112233u);
    c.Data().resize(3);
    QCOMPARE(c.GetbkGd(&colour), kFail);
}

void tst_PngChunk::ranges_asText()
{
    CChunk c;
    c.PutlrAn(0, 4095);
    QCOMPARE(dataOf(c), std::string("0 4095"));
    c.Set("lrAn", reinterpret_cast<const unsigned char *>("12"), 2);
    double lo = -1, hi = -1;
    QCOMPARE(c.GetlrAn(&lo, &hi), 0);
    QCOMPARE(lo, 12.0);
    QCOMPARE(hi, 0.0);
}

void tst_PngChunk::scal_texts()
{
    CChunk c;
    c.PutsCAL(0.5);
    QCOMPARE(dataOf(c), std::string("\x01" "5e-07\0" "5e-07", 12));
    uint8_t unit = 0;
    double w = 0, h = 0;
    QCOMPARE(c.GetsCAL(&unit, &w, &h), 0);
    QCOMPARE(w, 5e-07);
    QCOMPARE(c.PutsCAL("0"), 1);
    QCOMPARE(c.PutsCAL("n/a"), 1);
    QCOMPARE(dataOf(c), std::string("\x01" "5e-07\0" "5e-07", 12));
    QCOMPARE(c.PutsCAL("2.5"), 0);
    QCOMPARE(dataOf(c), std::string("\x01" "2.5e-06\0" "2.5e-06", 16));
    c.Set("sCAL", reinterpret_cast<const unsigned char *>("\x01" "3"), 2);
    QCOMPARE(c.GetsCAL(&unit, &w, &h), 1);
}

void tst_PngChunk::sbit_equalBytes()
{
    CChunk c;
    c.PutsBIT(ColorModeTruecolor, 12);
    QCOMPARE(dataOf(c), std::string("\x0c\x0c\x0c"));
    uint8_t bits = 0;
    QCOMPARE(c.GetsBIT(&bits), 0);
    QCOMPARE(int(bits), 12);
    c.Set("sBIT", reinterpret_cast<const unsigned char *>("\x0c\x0c\x0a"), 3);
    QCOMPARE(c.GetsBIT(&bits), 1);
    c.Set("sBIT", nullptr, 0);
    QCOMPARE(c.GetsBIT(&bits), 1);
}

void tst_PngChunk::inverseFilter_allTypes()
{
    // two rows of 3 one-byte pixels; the reference is worked out from the filter definitions
    //            f  a  b  c
    unsigned char d[] = {1, 10, 5, 5,    // Sub: 10, 15, 20
                         2, 1, 1, 1};    // Up: 11, 16, 21
    pngcore::InverseFilter(4, 2, 1, d);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(d), 8), QByteArray("\x01\x0a\x0f\x14\x02\x0b\x10\x15", 8));
    unsigned char e[] = {3, 10, 5, 5,    // Average, first row: 10, 5+5=10, 5+5=10
                         4, 1, 1, 1,     // Paeth: a=0,b=10,c=0 -> b: 11; a=11,b=10,c=10 -> pa=0 -> a: 12; 13
                         7, 9, 9, 9};    // unknown filter: as stored
    pngcore::InverseFilter(4, 3, 1, e);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(e), 12),
             QByteArray("\x03\x0a\x0a\x0a\x04\x0b\x0c\x0d\x07\x09\x09\x09", 12));
}

void tst_PngChunk::decode_adam7OnePixel()
{
    QCOMPARE(pngcore::ExpectedImageDataSize(1, 1, 1, 1, 1), int64_t(2));
    QCOMPARE(pngcore::ExpectedImageDataSize(0, 3, 2, 3, 2), int64_t(2 * 19));
    QCOMPARE(pngcore::ExpectedImageDataSize(2, 3, 2, 1, 1), int64_t(-1));
    QCOMPARE(pngcore::ExpectedImageDataSize(0, 100000, 100000, 4, 2), int64_t(-1));
    std::vector<unsigned char> z;
    const unsigned char raw[] = {0, 77};
    QVERIFY(pngcore::Compress(raw, 2, z));
    int rows = 0;
    QVERIFY(pngcore::DecodeImageData(z, 1, 1, 1, 1, 1,
                                     [&](int32_t y, int32_t x0, int32_t, int32_t n, const unsigned char *b) {
                                         QCOMPARE(y, 0);
                                         QCOMPARE(x0, 0);
                                         QCOMPARE(n, 1);
                                         QCOMPARE(int(b[0]), 77);
                                         ++rows;
                                     }) == pngcore::DecodeResult::Ok);
    QCOMPARE(rows, 1);
}

void tst_PngChunk::decode_refusesShortData()
{
    std::vector<unsigned char> z;
    const unsigned char raw[] = {0, 1, 2, 0, 3};   // one byte short of 2 rows of 2 pixels
    QVERIFY(pngcore::Compress(raw, sizeof raw, z));
    auto sink = [](int32_t, int32_t, int32_t, int32_t, const unsigned char *) {};
    QVERIFY(pngcore::DecodeImageData(z, 0, 2, 2, 1, 1, sink) == pngcore::DecodeResult::Size);
    const unsigned char longer[] = {0, 1, 2, 0, 3, 4, 9};
    QVERIFY(pngcore::Compress(longer, sizeof longer, z));
    QVERIFY(pngcore::DecodeImageData(z, 0, 2, 2, 1, 1, sink) == pngcore::DecodeResult::Size);
    z.assign({1, 2, 3});
    QVERIFY(pngcore::DecodeImageData(z, 0, 2, 2, 1, 1, sink) != pngcore::DecodeResult::Ok);
}

QTEST_APPLESS_MAIN(tst_PngChunk)
#include "tst_pngchunk.moc"
