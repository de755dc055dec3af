// Object persistence flags and property bags.
#include "tests/persistobjects.h"
#include "tests/streamtestutil.h"

#include "runtime/filestream.h"

#include <QTest>

namespace {

class Bag : public CPropertyBag {
public:
    int32_t QueryInterface(const _GUID&, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

tagVARIANT text(const char* s)
{
    tagVARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
}

} // namespace

class tst_PropertyBag : public QObject {
    Q_OBJECT

private slots:
    void init() { CTestPersist::s_loadStatus = S_OK; }

    void persistFlags()
    {
        CComObject<CTestPersist>* object = CTestPersist::New();
        PersistStreamInitPtr p(static_cast<IPersistStreamInitEx*>(object));
        QCOMPARE(p->IsDirty(), S_FALSE);
        _ULARGE_INTEGER size;
        size.QuadPart = 99;
        QCOMPARE(p->GetSizeMax(&size), S_OK);
        QCOMPARE(size.QuadPart, uint64_t(0));
        _GUID clsid;
        p->GetClassID(&clsid);
        QVERIFY(clsid == CLSID_FiberPolygon);

        StreamPtr m = memoryStream();
        object->SetDirty(true);
        QCOMPARE(p->IsDirty(), S_OK);
        QCOMPARE(p->Save(m, 0), S_OK);
        QCOMPARE(p->IsDirty(), S_OK);
        QCOMPARE(p->Save(m, 1), S_OK);
        QCOMPARE(p->IsDirty(), S_FALSE);
        QByteArray bytes = contents(m).left(12);

        CComObject<CTestPersist>* fresh = CTestPersist::New();
        InterfacePtr<IPersistStreamInitEx, &IID_IPersistStreamInitEx> q(static_cast<IPersistStreamInitEx*>(fresh));
        // A stream that ends early leaves the object new.
        QCOMPARE(q->Load(memoryStream(bytes.left(6))), E_FAIL);
        QVERIFY(!fresh->IsInitialized());
        QCOMPARE(q->Load(memoryStream(bytes + QByteArray(20, '\0'))), S_OK);
        QCOMPARE(q->Load(memoryStream(bytes + QByteArray(20, '\0'))), E_FAIL);
        QCOMPARE(q->ReLoad(memoryStream(bytes + QByteArray(20, '\0'))), S_OK);
        // A failure status of the load passes through unchanged.
        QCOMPARE(q->ReLoad(memoryStream(QByteArray(40, 'x'))), E_UNEXPECTED);
        QCOMPARE(q->InitNew(), E_FAIL);

        CComObject<CTestPersist>* third = CTestPersist::New();
        PersistStreamInitPtr r(static_cast<IPersistStreamInitEx*>(third));
        QCOMPARE(r->InitNew(), S_OK);
        QCOMPARE(r->Load(memoryStream(bytes + QByteArray(20, '\0'))), E_FAIL);
    }

    void emptyBag_isFourBytes()
    {
        Bag bag;
        StreamPtr m = memoryStream();
        QCOMPARE(bag.GetSizeMax(), 4u);
        bag.Save(m);
        QCOMPARE(contents(m).toHex(), QByteArray("00000000"));
    }

    void cameraName_fiftySixBytes()
    {
        Bag bag;
        tagVARIANT v = text("abc");
        QCOMPARE(bag.Write("Camera Name", &v), S_OK);
        VariantClear(&v);
        StreamPtr m = memoryStream();
        bag.Save(m);
        QCOMPARE(contents(m).size(), 56);
        QCOMPARE(bag.GetSizeMax(), 56u);
        Bag back;
        back.Load(m);
        tagVARIANT out;
        VariantInit(&out);
        QCOMPARE(back.Read("Camera Name", &out, nullptr), S_OK);
        QCOMPARE(out.vt, VARTYPE(VT_BSTR));
        QCOMPARE(QByteArray(out.bstrVal->c_str()), QByteArray("abc"));
        VariantClear(&out);
    }

    void entries_savedInNameOrder()
    {
        Bag bag;
        _variant_t one(1), two(2);
        bag.Write("a", &one);
        bag.Write("B", &two);
        bag.Write("a", &two);
        QCOMPARE(int(bag.Entries().size()), 2);
        StreamPtr m = memoryStream();
        bag.Save(m);
        QByteArray bytes = contents(m);
        QCOMPARE(bytes.mid(4, 6).toHex(), QByteArray("010000004200"));
        QCOMPARE(bytes.mid(26, 6).toHex(), QByteArray("010000006100"));
        tagVARIANT out;
        VariantInit(&out);
        bag.Read("a", &out, nullptr);
        QCOMPARE(out.lVal, 2);
    }

    void missingName()
    {
        Bag bag;
        _variant_t out(5);
        QCOMPARE(bag.Read("none", &out, nullptr), E_INVALIDARG);
        QCOMPARE(out.vt, VARTYPE(VT_EMPTY));
        CComObject<CTestPersist>* object = CTestPersist::New();
        object->AddRef();
        IPropertyBagVB* vb = object;
        int16_t found = 7;
        _variant_t value(3);
        _bstr_t name("none");
        QCOMPARE(vb->Read(static_cast<BSTR>(name), &value, &found), S_OK);
        QCOMPARE(found, int16_t(0));
        QCOMPARE(value.vt, VARTYPE(VT_EMPTY));
        _variant_t written(9);
        vb->Write("", &written);
        QCOMPARE(vb->Read(static_cast<BSTR>(nullptr), &value, &found), S_OK);
        QCOMPARE(found, int16_t(-1));
        QCOMPARE(value.lVal, 9);
        object->Release();
    }

    void load_negativeCountGivesEmptyBag()
    {
        Bag bag;
        _variant_t one(1);
        bag.Write("x", &one);
        StreamPtr m = memoryStream(QByteArray::fromHex("fbffffff ffff"));
        bag.Load(m);
        QVERIFY(bag.Entries().empty());
        _ULARGE_INTEGER position;
        m->Seek(CLARGE_INTEGER(0), 1, &position);
        QCOMPARE(position.QuadPart, uint64_t(4));
    }

    void typedValues()
    {
        Bag bag;
        QCOMPARE(CBag<bool>::Write(&bag, "PassesCoreSaturation", true), 0);
        tagVARIANT out;
        VariantInit(&out);
        bag.Read("PassesCoreSaturation", &out, nullptr);
        QCOMPARE(out.vt, VARTYPE(VT_I4));
        QCOMPARE(out.lVal, 1);
        bool flag = false;
        QCOMPARE(CBag<bool>::Read(&bag, "PassesCoreSaturation", flag), 0);
        QVERIFY(flag);
        flag = true;
        QCOMPARE(CBag<bool>::Read(&bag, "missing", flag), 1);
        QVERIFY(flag);
        QCOMPARE(CBag<bool>::Read(nullptr, "x", flag), 1);
        QCOMPARE(CBag<bool>::Write(nullptr, "x", true), 1);

        tagVARIANT name = text("Cam 1");
        bag.Write("Camera Name", &name);
        VariantClear(&name);
        CString value("unchanged");
        QCOMPARE(CBag<CString>::Read(&bag, "missing", value), 1);
        QCOMPARE(QByteArray(value), QByteArray("unchanged"));
        QCOMPARE(CBag<CString>::Read(&bag, "Camera Name", value), 0);
        QCOMPARE(QByteArray(value), QByteArray("Cam 1"));
        // A value that is no text reads as the empty text.
        QCOMPARE(CBag<CString>::Read(&bag, "PassesCoreSaturation", value), 0);
        QCOMPARE(QByteArray(value), QByteArray(""));
        // A null name is the empty text.
        QCOMPARE(CBag<bool>::Write(&bag, nullptr, false), 0);
        QCOMPARE(CBag<bool>::Read(&bag, "", flag), 0);
        QVERIFY(!flag);
    }
};

QTEST_APPLESS_MAIN(tst_PropertyBag)
#include "tst_propertybag.moc"
