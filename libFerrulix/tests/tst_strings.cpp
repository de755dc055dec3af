// Text handles, tagged values and the working string.
#include "tests/testobjects.h"

#include "runtime/bstr.h"
#include "runtime/cstring.h"
#include "runtime/variant.h"

#include <QTest>

class tst_Strings : public QObject {
    Q_OBJECT

private slots:
    void sysAlloc_nullAndEmptyDiffer()
    {
        QCOMPARE(SysAllocString(nullptr), nullptr);
        BSTR empty = SysAllocString("");
        QVERIFY(empty);
        QCOMPARE(SysStringLen(empty), 0u);
        QCOMPARE(SysStringLen(nullptr), 0u);
        uint32_t size = 0;
        QCOMPARE(SysStringSize(empty, &size), 0);
        QCOMPARE(size, 4u);
        SysFreeString(empty);
        SysFreeString(nullptr);
        BSTR cut = SysAllocString("ab\0cd");
        QCOMPARE(SysStringLen(cut), 2u);
        std::string withNul("x\0y", 3);
        BSTR copy = SysCopyString(&withNul);
        QCOMPARE(SysStringLen(copy), 3u);
        SysStringSize(copy, &size);
        QCOMPARE(size, 10u);
        SysFreeString(cut);
        SysFreeString(copy);
    }

    void bstrOrder_data()
    {
        QTest::addColumn<QByteArray>("a"); // "<null>" stands for a null handle
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("equal");
        QTest::newRow("null, empty") << QByteArray("<null>") << QByteArray("") << true << false;
        QTest::newRow("empty, null") << QByteArray("") << QByteArray("<null>") << false << false;
        QTest::newRow("null, null") << QByteArray("<null>") << QByteArray("<null>") << false << true;
        QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << true << false;
        QTest::newRow("prefix mirrored") << QByteArray("abc") << QByteArray("ab") << false << false;
        QTest::newRow("unsigned bytes") << QByteArray("a") << QByteArray("\xe9") << true << false;
        QTest::newRow("B before a") << QByteArray("B") << QByteArray("a") << true << false;
        QTest::newRow("equal") << QByteArray("Camera Name") << QByteArray("Camera Name") << false << true;
    }
    void bstrOrder()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, less);
        QFETCH(bool, equal);
        _bstr_t x(a == "<null>" ? nullptr : a.constData());
        _bstr_t y(b == "<null>" ? nullptr : b.constData());
        QCOMPARE(x < y, less);
        QCOMPARE(x == y, equal);
    }

    void bstr_textAndAppend()
    {
        _bstr_t empty;
        QVERIFY(static_cast<const char*>(empty) != nullptr);
        QCOMPARE(QByteArray(empty.text()), QByteArray(""));
        empty += "ab";
        QVERIFY(static_cast<BSTR>(empty));
        QCOMPARE(QByteArray(empty.text()), QByteArray("ab"));
        BSTR before = empty;
        empty += "cd";
        QCOMPARE(static_cast<BSTR>(empty), before);
        QCOMPARE(QByteArray(empty.text()), QByteArray("abcd"));
        empty += nullptr;
        QCOMPARE(empty.length(), 4u);
        empty = empty;
        empty = static_cast<BSTR>(empty);
        QCOMPARE(QByteArray(empty.text()), QByteArray("abcd"));
        BSTR copy = empty.copy();
        QVERIFY(copy != static_cast<BSTR>(empty));
        _bstr_t owner(copy, 0);
        QCOMPARE(static_cast<BSTR>(owner), copy);
        QVERIFY(_bstr_t().copy() == nullptr);
    }

    void variantCopy_stringsAreIndependent()
    {
        _variant_t a;
        a.vt = VT_BSTR;
        a.bstrVal = SysAllocString("text");
        _variant_t b(a);
        QVERIFY(b.bstrVal != a.bstrVal);
        VariantClear(&a);
        QCOMPARE(a.vt, VARTYPE(VT_EMPTY));
        QCOMPARE(QByteArray(static_cast<const char*>(b)), QByteArray("text"));
    }

    void variantCopy_objectsAreCounted()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        object->AddRef();
        tagVARIANT v;
        VariantInit(&v);
        v.vt = VT_UNKNOWN;
        v.punkVal = static_cast<ITestA*>(object);
        {
            _variant_t copy(v, 1);
            QCOMPARE(object->GetCount(), 2u);
        }
        QCOMPARE(object->GetCount(), 1u);
        v.punkVal = nullptr;
        _variant_t nullCopy(v, 1);
        VariantClear(&nullCopy);
        object->Release();
    }

    void variantAttach_takesOwnership()
    {
        tagVARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString("x");
        _variant_t owner;
        QCOMPARE(owner.Attach(v), 0);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
        VariantClear(&v);
        QCOMPARE(QByteArray(static_cast<const char*>(owner)), QByteArray("x"));
    }

    void variantConversions()
    {
        _variant_t five(5);
        QCOMPARE(five.vt, VARTYPE(VT_I4));
        QCOMPARE(static_cast<int32_t>(five), 5);
        _variant_t d;
        d.vt = VT_R8;
        d.dblVal = 2.5;
        int32_t low;
        std::memcpy(&low, &d.dblVal, 4);
        QCOMPARE(static_cast<int32_t>(d), low);
        // The value bytes of a non-text variant are no string.
        QCOMPARE(QByteArray(static_cast<const char*>(d)), QByteArray(""));
        QCOMPARE(QByteArray(static_cast<const char*>(five)), QByteArray(""));
        _variant_t nullText;
        nullText.vt = VT_BSTR;
        nullText.bstrVal = nullptr;
        QCOMPARE(QByteArray(static_cast<const char*>(nullText)), QByteArray(""));
    }

    void cstring_slicing_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QByteArray>("mid");
        QTest::addColumn<int>("n");
        QTest::newRow("within") << QByteArray("ab") << QByteArray("ef") << QByteArray("cd") << 2;
        QTest::newRow("beyond") << QByteArray("abcdef") << QByteArray("abcdef") << QByteArray("cdef") << 10;
        QTest::newRow("zero") << QByteArray("") << QByteArray("") << QByteArray("") << 0;
    }
    void cstring_slicing()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(QByteArray, mid);
        QFETCH(int, n);
        CString s("abcdef");
        QCOMPARE(QByteArray(s.Left(n)), left);
        QCOMPARE(QByteArray(s.Right(n)), right);
        QCOMPARE(QByteArray(s.Mid(2, n)), mid);
    }

    void cstring_searchAndCompare()
    {
        CString s("Lens/Zone/Lens");
        QCOMPARE(s.Find('/'), 4);
        QCOMPARE(s.ReverseFind('/'), 9);
        QCOMPARE(s.Find('x'), -1);
        QCOMPARE(s.Find("Zone"), 5);
        QCOMPARE(s.Find("Lx"), -1);
        QVERIFY(s == "Lens/Zone/Lens");
        QVERIFY(!(s == "Lens/Zone/Len"));
        CString high("\xe9");
        QCOMPARE(high.GetAt(0), 0xE9);
        QCOMPARE(high.GetAt(1), 0);
        s.SetAt(0, 'l');
        s += '!';
        s += nullptr;
        QCOMPARE(QByteArray(s + CString("?") + nullptr), QByteArray("lens/Zone/Lens!?"));
        CString fromNull(nullptr);
        QCOMPARE(fromNull.GetLength(), 0);
        BSTR b = s.AllocSysString();
        QCOMPARE(SysStringLen(b), 15u);
        SysFreeString(b);
    }

    void cstring_buffer()
    {
        CString s("abcdef");
        char* buffer = s.GetBuffer(10);
        QCOMPARE(QByteArray(buffer), QByteArray("abcdef"));
        QCOMPARE(QByteArray(s), QByteArray("abcdef"));
        buffer[0] = 'x';
        buffer[1] = 'y';
        buffer[2] = '\0';
        s.ReleaseBuffer(-1);
        QCOMPARE(QByteArray(s), QByteArray("xy"));
        buffer = s.GetBuffer(1);
        QCOMPARE(QByteArray(buffer), QByteArray("x"));
        s.ReleaseBuffer(1);
        QCOMPARE(QByteArray(s), QByteArray("x"));
    }

    void cstring_formatGrowsBeyondHundred()
    {
        CString s;
        std::string longText(250, 'q');
        s.Format("%s-%d", longText.c_str(), 42);
        QCOMPARE(s.GetLength(), 253);
        QVERIFY(QByteArray(s).endsWith("q-42"));
        s.Format("%.3f", 1.5);
        QCOMPARE(QByteArray(s), QByteArray("1.500"));
    }
};

QTEST_APPLESS_MAIN(tst_Strings)
#include "tst_strings.moc"
