// The object model, the class registry and the error report.
#include "tests/fdcapture.h"
#include "tests/testobjects.h"

#include "runtime/ids.h"
#include "runtime/registry.h"

#include <QTest>

class tst_ComObject : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        testJournal().clear();
        CTestObject::s_finalConstructStatus = S_OK;
        CTestObject::s_finalReleaseCalls = 0;
    }

    void newObject_countsFromZeroAndDestroysAtZero()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        QVERIFY(object);
        QCOMPARE(object->GetCount(), 0u);
        QCOMPARE(object->AddRef(), 1u);
        QCOMPARE(static_cast<ITestB*>(object)->AddRef(), 2u);
        QCOMPARE(static_cast<ITestB*>(object)->Release(), 1u);
        QCOMPARE(object->Release(), 0u);
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));
        QCOMPARE(CTestObject::s_finalReleaseCalls, 1);
        QCOMPARE(CTestObject::s_countInFinalRelease, 1u);
    }

    void interfaceTable_startsWithOneUnknownEntry()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        const CVectorFast<SEntry, 256>& table = object->InterfaceTable();
        QCOMPARE(table.size(), 6);
        QCOMPARE(table[0].m_pIid, &IID_IUnknown);
        QCOMPARE(table[0].m_pItf, static_cast<void*>(static_cast<ITestA*>(object)));
        QCOMPARE(table[1].m_pIid, &IID_ITestA);
        QCOMPARE(table[2].m_pIid, &IID_ITestB);
        QVERIFY(table[4].m_pFunc == &CTestObject::failingEntry);
        QCOMPARE(table[4].m_dwWord, 7u);
        object->AddRef();
        object->Release();
    }

    void queryInterface_unknownIsFirstPushedPart()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        object->AddRef();
        void* out = nullptr;
        QCOMPARE(static_cast<ITestB*>(object)->QueryInterface(IID_IUnknown, &out), S_OK);
        QCOMPARE(out, static_cast<void*>(static_cast<ITestA*>(object)));
        QCOMPARE(object->GetCount(), 2u);
        QCOMPARE(object->QueryInterface(IID_ITestB, &out), S_OK);
        QCOMPARE(out, static_cast<void*>(static_cast<ITestB*>(object)));
        QCOMPARE(static_cast<ITestB*>(out)->GetB(), 2);
        QCOMPARE(object->GetCount(), 3u);
        object->SetCount(1);
        object->Release();
    }

    void queryInterface_matchesIdsByAddressOnly()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        object->AddRef();
        const _GUID copy = IID_ITestA;
        void* out = reinterpret_cast<void*>(0x5);
        QCOMPARE(object->QueryInterface(copy, &out), E_NOINTERFACE);
        QCOMPARE(out, nullptr);
        QCOMPARE(object->GetCount(), 1u);
        // Ids of interfaces the object does not know either.
        QCOMPARE(object->QueryInterface(IID_IPictureEx, &out), E_NOINTERFACE);
        object->Release();
    }

    void queryInterface_failingEntryFunctionDoesNotEndSearch()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        object->AddRef();
        void* out = nullptr;
        QCOMPARE(object->QueryInterface(IID_ITestC, &out), S_OK);
        QCOMPARE(out, static_cast<void*>(static_cast<ITestB*>(object)));
        QCOMPARE(testJournal(), std::vector<std::string>({"entry 7 self"}));
        object->Release();
        object->Release();
    }

    void createInstance_failingFinalConstructDestroysObject()
    {
        CTestObject::s_finalConstructStatus = E_FAIL;
        CComObject<CTestObject>* object = reinterpret_cast<CComObject<CTestObject>*>(0x1);
        QCOMPARE(CComObject<CTestObject>::CreateInstance(&object), E_FAIL);
        QCOMPARE(object, nullptr);
        QCOMPARE(CTestObject::s_finalReleaseCalls, 1);
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));
        QCOMPARE(CTestObject::New(), nullptr);
    }

    void supportErrorInfo_comparesByValue()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        const _GUID copy = IID_ITestA;
        QCOMPARE(object->InterfaceSupportsErrorInfo(copy), S_OK);
        QCOMPARE(object->InterfaceSupportsErrorInfo(IID_ITestB), S_FALSE);
        object->AddRef();
        object->Release();
    }

    void guidComparison()
    {
        QCOMPARE(IsEqualGUID(GUID_NULL, CLSID_NULL), 1);
        _GUID other = CLSID_FiberBitmap;
        QVERIFY(other == CLSID_FiberBitmap);
        other.Data4[7] ^= 1;
        QCOMPARE(IsEqualGUID(other, CLSID_FiberBitmap), 0);
        QVERIFY(other != CLSID_FiberBitmap);
        QCOMPARE(CLSID_FiberImage.Data1, 0xAA7A9966u);
        QCOMPARE(CLSID_FiberImage.Data4[7], uint8_t(0xCE));
        QCOMPARE(CLSID_InspectionZone.Data1, 3983995582u);
        QCOMPARE(CTestObject::GetObjectCLSID(), CLSID_FiberHistogram);
    }

    void errorReport_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("raise or succeed") << 0;
        QTest::newRow("report and fail") << int(E_BADVERSION);
    }
    void errorReport()
    {
        QFETCH(int, status);
        FdCapture out;
        QCOMPARE(Error("IHistogram::get_Mean: empty histogram", IID_IPersistStreamInit, status), status);
        QCOMPARE(AtlReportError(CLSID_FiberImage, "second", GUID_NULL, status), status);
        QCOMPARE(CComObjectRoot<CTestObject>::Error("third", GUID_NULL, status), status);
        QCOMPARE(out.text(), QByteArray("Error: IHistogram::get_Mean: empty histogram\nError: second\nError: third\n"));
    }

    void registry_unknownClassPrintsNotFound_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("which");
        QTest::newRow("zone") << QByteArray("Error : CoCreateInstance not found : 3983995582\n") << 0;
        QTest::newRow("null") << QByteArray("Error : CoCreateInstance not found : 0\n") << 1;
    }
    void registry_unknownClassPrintsNotFound()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, which);
        FdCapture out;
        void* p = reinterpret_cast<void*>(0x5);
        QCOMPARE(CoCreateInstance(which == 0 ? CLSID_InspectionZone : CLSID_NULL, IID_IUnknown, &p), E_NOTIMPL);
        QCOMPARE(p, nullptr);
        QCOMPARE(out.text(), line);
    }

    void registry_createsRegisteredClassByValue()
    {
        FX_CREATE_FUNCTION previous = ferrulix::RegisteredClassFactory(CLSID_FiberHistogram);
        QVERIFY(ferrulix::RegisterClassFactory(CLSID_FiberHistogram, &ferrulix::CreateThroughNew<CTestObject>));
        QVERIFY(!ferrulix::RegisterClassFactory(CLSID_InspectionZone, &ferrulix::CreateThroughNew<CTestObject>));

        const _GUID clsid = CLSID_FiberHistogram; // as read from a stream
        void* p = nullptr;
        QCOMPARE(CoCreateInstance(clsid, IID_ITestB, &p), S_OK);
        ITestB* b = static_cast<ITestB*>(p);
        QCOMPARE(b->GetB(), 2);
        QCOMPARE(b->Release(), 0u);
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));

        // A copy of the interface id is not found; the new object does not survive.
        testJournal().clear();
        const _GUID iidCopy = IID_ITestB;
        p = reinterpret_cast<void*>(0x5);
        QCOMPARE(CoCreateInstance(clsid, iidCopy, &p), E_NOINTERFACE);
        QCOMPARE(p, nullptr);
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));

        // A class whose creation fails leaves the out pointer null.
        CTestObject::s_finalConstructStatus = E_FAIL;
        p = reinterpret_cast<void*>(0x5);
        QVERIFY(FAILED(CoCreateInstance(clsid, IID_ITestB, &p)));
        QCOMPARE(p, nullptr);

        ferrulix::RegisterClassFactory(CLSID_FiberHistogram, previous);
    }
};

QTEST_APPLESS_MAIN(tst_ComObject)
#include "tst_comobject.moc"
