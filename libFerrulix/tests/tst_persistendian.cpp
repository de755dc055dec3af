// The record layer: byte layouts of numbers, ids, strings, variants and object records, and
// how damaged streams fail.
#include "tests/fdcapture.h"
#include "tests/persistobjects.h"
#include "tests/streamtestutil.h"
#include "tests/testobjects.h"

#include "runtime/filestream.h"
#include "runtime/persistendian.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs f and gives the int32_t status it throws, or 0.
template <class F>
int32_t thrown(F f)
{
    try {
        f();
    } catch (int32_t status) {
        return status;
    }
    return 0;
}

// A stream that accepts only part of what it is given.
class ShortStream : public IStream {
public:
    int32_t QueryInterface(const _GUID&, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    int32_t Read(void*, uint32_t count, uint32_t* read) override
    {
        *read = count > 0 ? count - 1 : 0;
        return status;
    }
    int32_t Write(const void*, uint32_t count, uint32_t* written) override
    {
        *written = count > 0 ? count - 1 : 0;
        return status;
    }
    int32_t Seek(_LARGE_INTEGER, uint32_t, _ULARGE_INTEGER*) override { return E_FAIL; }
    int32_t status = S_OK;
};

} // namespace

class tst_PersistEndian : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        CTestPersist::s_loadStatus = S_OK;
        CTestPersist::s_loads = 0;
    }

    void numbers_byteOrder()
    {
        StreamPtr m = memoryStream();
        CPersistLittleEndian<uint32_t>::Write(m, 0x01020304u);
        CPersistBigEndian<uint32_t>::Write(m, 0x01020304u);
        CPersistLittleEndian<bool>::Write(m, true);
        CPersistLittleEndian<int16_t>::Write(m, int16_t(-2));
        CPersistLittleEndian<double>::Write(m, 1.0);
        CPersistLittleEndian<int64_t>::Write(m, int64_t(-1));
        const char big[] = {'I', 'H', 'D', 'R'};
        CPersistBigEndian<char>::Write(m, big, 4);
        QCOMPARE(contents(m).toHex(' '), QByteArray("04 03 02 01 01 02 03 04 01 fe ff 00 00 00 00 00 00 f0 3f "
                                                     "ff ff ff ff ff ff ff ff 49 48 44 52"));
        uint32_t le = 0, be = 0;
        bool flag = false;
        CPersistLittleEndian<uint32_t>::Read(m, le);
        CPersistBigEndian<uint32_t>::Read(m, be);
        CPersistLittleEndian<bool>::Read(m, flag);
        QCOMPARE(le, 0x01020304u);
        QCOMPARE(be, 0x01020304u);
        QVERIFY(flag);
    }

    void guid_imageClassIdBytes()
    {
        StreamPtr m = memoryStream();
        CPersistLittleEndian<_GUID>::Write(m, CLSID_FiberImage);
        QCOMPARE(contents(m).toHex(' ').toUpper(), QByteArray("66 99 7A AA 48 C6 D2 40 8B C7 8D 53 67 63 1B CE"));
        _GUID back = GUID_NULL;
        CPersistLittleEndian<_GUID>::Read(m, back);
        QVERIFY(back == CLSID_FiberImage);
    }

    void structures()
    {
        StreamPtr m = memoryStream();
        tagBITMAP bitmap = {0, 10, 3, 2, 1, 1, &bitmap};
        CPersistLittleEndian<tagBITMAP>::Write(m, bitmap);
        VPAEntry entries[2] = {{1, -1}, {2, 40}};
        CPersistLittleEndian<VPAEntry>::Write(m, entries, 2);
        TCoordinateMap map = {1, 2, {3, 4, 5, 6}};
        CPersistLittleEndian<TCoordinateMap>::Write(m, map);
        QByteArray bytes = contents(m);
        QCOMPARE(bytes.size(), 24 + 16 + 48);
        QCOMPARE(bytes.left(24).toHex(' '), QByteArray("00 00 00 00 0a 00 00 00 03 00 00 00 02 00 00 00 01 00 01 00 00 00 00 00"));
        QCOMPARE(bytes.mid(24, 8).toHex(' '), QByteArray("01 00 00 00 ff ff ff ff"));
        tagBITMAP back = {9, 9, 9, 9, 9, 9, &back};
        CPersistLittleEndian<tagBITMAP>::Read(m, back);
        QCOMPARE(back.bmWidth, 10);
        QCOMPARE(back.bmBits, nullptr);
        VPAEntry read[2];
        CPersistLittleEndian<VPAEntry>::Read(m, read, 2);
        QCOMPARE(read[1].y, 40);
        TCoordinateMap mapBack;
        CPersistLittleEndian<TCoordinateMap>::Read(m, mapBack);
        QCOMPARE(mapBack.m.d, 6.0);
        QCOMPARE(CPersistLittleEndian<tagBITMAP>::GetSize(bitmap), 24u);
    }

    void strings_data()
    {
        QTest::addColumn<QByteArray>("text"); // "<null>" for a null handle
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("03 00 00 00 61 00 62 00 63 00");
        QTest::newRow("null") << QByteArray("<null>") << QByteArray("00 00 00 00");
        QTest::newRow("empty") << QByteArray("") << QByteArray("00 00 00 00");
        QTest::newRow("high byte") << QByteArray("\xe9") << QByteArray("01 00 00 00 e9 00");
    }
    void strings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, record);
        _bstr_t s(text == "<null>" ? nullptr : text.constData());
        StreamPtr m = memoryStream();
        CPersistLittleEndian<_bstr_t>::Write(m, s);
        QCOMPARE(contents(m).toHex(' '), record);
        QCOMPARE(CPersistLittleEndian<_bstr_t>::GetSize(s), uint32_t(record.count(' ') + 1));
        _bstr_t back("old");
        CPersistLittleEndian<_bstr_t>::Read(m, back);
        QCOMPARE(QByteArray(back.text()), text == "<null>" ? QByteArray() : text);
        QCOMPARE(static_cast<BSTR>(back) == nullptr, s.length() == 0);
    }

    void stringRead_keepsLowBytesAndStopsAtNul()
    {
        StreamPtr m = memoryStream(QByteArray::fromHex("04000000 4101 4200 0000 4300"));
        BSTR s = SysAllocString("old");
        SysStringRead(m, &s);
        QCOMPARE(QByteArray(s->c_str()), QByteArray("AB"));
        SysFreeString(s);
    }

    void legacyString()
    {
        StreamPtr m = memoryStream(QByteArray::fromHex("02000000 6100 6200 0000 00000000 07000000"));
        _bstr_t s;
        CPersistLittleEndian_bstr_t::Read(m, s);
        QCOMPARE(QByteArray(s.text()), QByteArray("ab"));
        CPersistLittleEndian_bstr_t::Read(m, s);
        QCOMPARE(s.length(), 0u);
        int32_t next = 0;
        CPersistLittleEndian<int32_t>::Read(m, next);
        QCOMPARE(next, 7);
    }

    void stringRead_countBeyondStreamFails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("huge count") << QByteArray::fromHex("ffffff7f 4100");
        QTest::newRow("one unit short") << QByteArray::fromHex("03000000 41004200");
    }
    void stringRead_countBeyondStreamFails()
    {
        QFETCH(QByteArray, bytes);
        StreamPtr m = memoryStream(bytes);
        BSTR s = SysAllocString("old");
        QCOMPARE(thrown([&] { SysStringRead(m, &s); }), E_FAIL);
        QCOMPARE(s, nullptr);
        // Over a stream that cannot tell its size the count is still bounded.
        ShortStream plain;
        QVERIFY(thrown([&] { SysStringRead(&plain, &s); }) != 0);
    }

    void variants_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("typeBack");
        QTest::newRow("long 7") << int(VT_I4) << QByteArray("03 00 01 00 02 00 03 00 07 00 00 00 00 00 00 00") << int(VT_I4);
        QTest::newRow("short") << int(VT_I2) << QByteArray("02 00 01 00 02 00 03 00 07 00 00 00 00 00 00 00") << int(VT_I2);
        QTest::newRow("byte") << int(VT_UI1) << QByteArray("11 00 01 00 02 00 03 00 07 00 00 00 00 00 00 00") << int(VT_UI1);
        QTest::newRow("int64") << int(VT_I8) << QByteArray("14 00 01 00 02 00 03 00 07 00 00 00 08 00 00 00") << int(VT_I8);
        QTest::newRow("date") << int(VT_DATE) << QByteArray("07 00 01 00 02 00 03 00 00 00 00 00 00 00 00 00") << int(VT_EMPTY);
        QTest::newRow("null") << int(VT_NULL) << QByteArray("01 00 01 00 02 00 03 00 00 00 00 00 00 00 00 00") << int(VT_EMPTY);
    }
    void variants()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, record);
        QFETCH(int, typeBack);
        _variant_t v;
        v.vt = VARTYPE(type);
        v.wReserved1 = 1;
        v.wReserved2 = 2;
        v.wReserved3 = 3;
        v.llVal = 0x0000000800000007LL;
        StreamPtr m = memoryStream();
        QCOMPARE(CPersistLittleEndian<_variant_t>::Write(m, v), 0);
        QCOMPARE(contents(m).toHex(' '), record);
        QCOMPARE(CPersistLittleEndian<_variant_t>::GetSize(v), 16u);
        tagVARIANT raw;
        VariantInit(&raw);
        CPersistLittleEndian<tagVARIANT>::Read(m, raw);
        QCOMPARE(raw.wReserved3, uint16_t(3));
        m->Seek(CLARGE_INTEGER(0), 0, nullptr);
        _variant_t back;
        CPersistLittleEndian<_variant_t>::Read(m, back);
        QCOMPARE(int(back.vt), typeBack);
        if (typeBack != VT_EMPTY)
            QCOMPARE(back.bVal, uint8_t(7));
        v.vt = VT_EMPTY;
    }

    void variant_stringAndRefusedFlags()
    {
        _variant_t s;
        s.vt = VT_BSTR;
        s.bstrVal = SysAllocString("hi");
        StreamPtr m = memoryStream();
        CPersistLittleEndian<_variant_t>::Write(m, s);
        QCOMPARE(contents(m).size(), 24);
        QCOMPARE(CPersistLittleEndian<_variant_t>::GetSize(s), 24u);
        _variant_t back(5);
        CPersistLittleEndian<_variant_t>::Read(m, back);
        QCOMPARE(back.vt, VARTYPE(VT_BSTR));
        QCOMPARE(QByteArray(static_cast<const char*>(back)), QByteArray("hi"));

        _variant_t refused;
        refused.vt = VT_I4 | VT_ARRAY;
        StreamPtr empty = memoryStream();
        QCOMPARE(CPersistLittleEndian<_variant_t>::Write(empty, refused), E_FAIL);
        QCOMPARE(contents(empty).size(), 0);
        refused.vt = VT_EMPTY;
    }

    void objectRecord_emptyPointer()
    {
        StreamPtr m = memoryStream();
        PersistStreamInitPtr none;
        CPersistLittleEndian<PersistStreamInitPtr>::Write(m, none);
        QCOMPARE(contents(m), QByteArray(16, '\0'));
        QCOMPARE(CPersistLittleEndian<PersistStreamInitPtr>::GetSize(none), 16u);
        PersistStreamInitPtr back;
        CPersistLittleEndian<PersistStreamInitPtr>::Read(m, back);
        QVERIFY(!back);
    }

    void objectRecord_roundTripThroughRegistry()
    {
        TestPersistRegistration registration;
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> outer(CLSID_FiberPolygon);
        QVERIFY(outer);
        CTestPersist* object = static_cast<CTestPersist*>(static_cast<CPersistStreamInitEx<CTestPersist, &CLSID_FiberPolygon>*>(
            static_cast<IPersistStreamInitEx*>(static_cast<IPersistStreamInit*>(outer))));
        object->m_value = 42;
        object->m_nested = PersistStreamInitPtr(CLSID_FiberPolygon);
        StreamPtr m = memoryStream();
        CPersistLittleEndian<PersistStreamInitPtr>::Write(m, outer);
        QByteArray bytes = contents(m);
        QCOMPARE(bytes.left(4).toHex(), QByteArray("0b5eafe0"));
        QCOMPARE(bytes.size(), 16 + 4 + 4 + (16 + 4 + 4 + 16 + 4) + 4);

        PersistStreamInitPtr back;
        CPersistLittleEndian<PersistStreamInitPtr>::Read(m, back);
        QVERIFY(back);
        _GUID clsid;
        back->GetClassID(&clsid);
        QVERIFY(clsid == CLSID_FiberPolygon);
        QCOMPARE(CTestPersist::s_loads, 2);

        // The same record through an IUnknown pointer and a variant.
        m = memoryStream();
        _variant_t v;
        v.vt = VT_UNKNOWN;
        v.punkVal = static_cast<IPersistStreamInit*>(outer);
        v.punkVal->AddRef();
        CPersistLittleEndian<_variant_t>::Write(m, v);
        QCOMPARE(contents(m).mid(16), bytes);
        _variant_t vBack;
        CPersistLittleEndian<_variant_t>::Read(m, vBack);
        QCOMPARE(vBack.vt, VARTYPE(VT_UNKNOWN));
        QVERIFY(vBack.punkVal);
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> viaVariant(static_cast<const IUnknown*>(vBack.punkVal));
        QVERIFY(viaVariant);
    }

    void smartPointerRecord_convertsByQuery()
    {
        TestPersistRegistration registration;
        typedef InterfacePtr<IPropertyBag, &IID_IPropertyBag> BagPtr;
        typedef InterfacePtr<ITestA, &IID_ITestA> TestAPtr;
        BagPtr bag(CLSID_FiberPolygon);
        QVERIFY(bag);
        StreamPtr m = memoryStream();
        CPersistLittleEndianSP<BagPtr>::Write(m, bag);
        QCOMPARE(uint32_t(contents(m).size()), CPersistLittleEndianSP<BagPtr>::GetSize(bag) + 28);
        BagPtr bagBack;
        CPersistLittleEndianSP<BagPtr>::Read(m, bagBack);
        QVERIFY(bagBack);
        // An object without the requested interface leaves the pointer empty.
        m->Seek(CLARGE_INTEGER(0), 0, nullptr);
        TestAPtr other;
        CPersistLittleEndianSP<TestAPtr>::Read(m, other);
        QVERIFY(!other);
        // A pointer whose object is not persistable is written as an empty record.
        CComObject<CTestObject>* plain = CTestObject::New();
        TestAPtr notPersistable(static_cast<ITestA*>(plain));
        StreamPtr n = memoryStream();
        CPersistLittleEndianSP<TestAPtr>::Write(n, notPersistable);
        QCOMPARE(contents(n), QByteArray(16, '\0'));
    }

    void objectRecord_unknownClassFails()
    {
        StreamPtr m = memoryStream();
        CPersistLittleEndian<_GUID>::Write(m, CLSID_Particle);
        CPersistLittleEndian<int32_t>::Write(m, 5);
        m->Seek(CLARGE_INTEGER(0), 0, nullptr);
        PersistStreamInitPtr back;
        FdCapture out;
        QCOMPARE(thrown([&] { CPersistLittleEndian<PersistStreamInitPtr>::Read(m, back); }), E_FAIL);
        QCOMPARE(out.text(), QByteArray("Error : CoCreateInstance not found : 78896642\n"));
        QVERIFY(!back);
    }

    void objectRecord_nestedFailuresPropagate()
    {
        TestPersistRegistration registration;
        PersistStreamInitPtr outer(CLSID_FiberPolygon);
        CTestPersist* object = static_cast<CTestPersist*>(static_cast<CPersistStreamInitEx<CTestPersist, &CLSID_FiberPolygon>*>(
            static_cast<IPersistStreamInitEx*>(static_cast<IPersistStreamInit*>(outer))));
        PersistStreamInitPtr inner(CLSID_FiberPolygon);
        object->m_nested = inner;
        CTestPersist* innerObject = static_cast<CTestPersist*>(static_cast<CPersistStreamInitEx<CTestPersist, &CLSID_FiberPolygon>*>(
            static_cast<IPersistStreamInitEx*>(static_cast<IPersistStreamInit*>(inner))));

        // A nested save that fails makes the outer save fail.
        innerObject->m_saveStatus = E_ABORT;
        StreamPtr m = memoryStream();
        QCOMPARE(outer->Save(m, 1), E_FAIL);
        innerObject->m_saveStatus = S_OK;
        m = memoryStream();
        QCOMPARE(outer->Save(m, 1), S_OK);
        QByteArray bytes = contents(m);

        // A nested load that fails makes the outer load fail.
        PersistStreamInitPtr fresh(CLSID_FiberPolygon);
        CTestPersist::s_loadStatus = E_UNEXPECTED;
        QCOMPARE(fresh->Load(m), E_UNEXPECTED);
        CTestPersist::s_loadStatus = S_OK;
        m = memoryStream(bytes);
        QCOMPARE(fresh->Load(m), S_OK);

        // A stream that ends inside the nested object.
        PersistStreamInitPtr truncated(CLSID_FiberPolygon);
        m = memoryStream(bytes.left(bytes.size() - 6));
        QCOMPARE(truncated->Load(m), E_FAIL);
    }

    void objectRecord_depthIsLimited()
    {
        TestPersistRegistration registration;
        // Each level: class id, magic, number, then the next level's record.
        QByteArray level = QByteArray::fromHex("0b5eafe080fb8746b204943ebc39cff8") + QByteArray::fromHex("746f626a") +
                           QByteArray(4, '\0');
        QByteArray deep;
        for (int i = 0; i < 100; ++i)
            deep += level;
        StreamPtr m = memoryStream(deep);
        PersistStreamInitPtr back;
        QCOMPARE(thrown([&] { CPersistLittleEndian<PersistStreamInitPtr>::Read(m, back); }), E_FAIL);
        QVERIFY(!back);
        QCOMPARE(CTestPersist::s_loads, CPersistLittleEndian<PersistStreamInitPtr>::ObjectRecordDepthLimit);
    }

    void shortTransfersThrow()
    {
        StreamPtr m = memoryStream(QByteArray("abc"));
        int32_t value = 0;
        QCOMPARE(thrown([&] { CPersistLittleEndian<int32_t>::Read(m, value); }), E_FAIL);
        ShortStream shortStream;
        QCOMPARE(thrown([&] { CPersistLittleEndian<int32_t>::Write(&shortStream, 1); }), E_STREAM_WRITEFAULT);
        shortStream.status = E_ABORT;
        QCOMPARE(thrown([&] { CPersistLittleEndian<int32_t>::Write(&shortStream, 1); }), E_ABORT);
        // Zero-length arrays succeed whatever the stream says.
        unsigned char none[1];
        QCOMPARE(thrown([&] { CPersistLittleEndian<unsigned char>::Write(&shortStream, none, 0); }), 0);
        QCOMPARE(thrown([&] { CPersistLittleEndian<unsigned char>::Read(&shortStream, none, 0); }), 0);
    }

    void fileStream_shortReadThrowsOne()
    {
        QTemporaryDir dir;
        QByteArray path = dir.filePath("three").toLocal8Bit();
        QFile f(QString::fromLocal8Bit(path));
        f.open(QIODevice::WriteOnly);
        f.write("abc");
        f.close();
        StreamPtr in(static_cast<IStream*>(CFileStream::CreateInputStream(path)));
        int32_t value = 0;
        QCOMPARE(thrown([&] { CPersistLittleEndian<int32_t>::Read(in, value); }), S_FALSE);
    }
};

QTEST_APPLESS_MAIN(tst_PersistEndian)
#include "tst_persistendian.moc"
