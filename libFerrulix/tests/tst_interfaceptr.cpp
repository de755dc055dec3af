// The smart interface pointer, the smart-pointer vector and tear-off parts.
#include "tests/fdcapture.h"
#include "tests/testobjects.h"

#include "runtime/adapt.h"
#include "runtime/interfaceptr.h"

#include <QTest>

typedef InterfacePtr<ITestA, &IID_ITestA> TestAPtr;
typedef InterfacePtr<ITestB, &IID_ITestB> TestBPtr;
typedef InterfacePtr<IUnknown, &IID_IUnknown> UnknownPtr;
typedef InterfacePtr<IContainedObject, &IID_IContainedObject> ContainedPtr;

// Counts calls and can throw from Release.
class CountingObject : public ITestA {
public:
    int32_t QueryInterface(const _GUID& iid, void** out) override
    {
        ++queries;
        *out = nullptr;
        if (&iid == &IID_ITestA || &iid == &IID_IUnknown) {
            *out = static_cast<ITestA*>(this);
            ++count;
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override
    {
        ++addRefs;
        return ++count;
    }
    uint32_t Release() override
    {
        ++releases;
        --count;
        if (throwOnRelease)
            throw 5;
        return count;
    }
    int32_t GetA() override { return 3; }

    uint32_t count = 0;
    int addRefs = 0;
    int releases = 0;
    int queries = 0;
    bool throwOnRelease = false;
};

class tst_InterfacePtr : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        testJournal().clear();
        CTestPart::s_finalConstructStatus = S_OK;
    }

    void empty_makesNoCalls()
    {
        TestAPtr p;
        QVERIFY(!p);
        QVERIFY(!bool(p));
        QCOMPARE(p.operator->(), nullptr);
        QCOMPARE(static_cast<ITestA*>(p), nullptr);
        TestAPtr fromNull(static_cast<const IUnknown*>(nullptr));
        QVERIFY(!fromNull);
        TestBPtr emptyB;
        TestAPtr fromEmpty(emptyB);
        QVERIFY(!fromEmpty);
    }

    void rawPointer_addsAndReleasesOne()
    {
        CountingObject o;
        {
            TestAPtr p(&o);
            QCOMPARE(o.count, 1u);
            TestAPtr copy(p);
            QCOMPARE(o.count, 2u);
            TestAPtr assigned;
            assigned = copy;
            QCOMPARE(o.count, 3u);
        }
        QCOMPARE(o.count, 0u);
        QCOMPARE(o.queries, 0);
    }

    void selfAssignment_keepsCount()
    {
        CountingObject o;
        TestAPtr p(&o);
        p = p;
        QCOMPARE(o.count, 1u);
        p = static_cast<ITestA*>(&o);
        QCOMPARE(o.count, 1u);
        QVERIFY(p);
        QCOMPARE(o.addRefs, 3);
        QCOMPARE(o.releases, 2);
    }

    void query_failsToEmptyAndLeavesCount()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        TestBPtr b(static_cast<ITestB*>(object));
        QCOMPARE(object->GetCount(), 1u);
        InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> sei(b);
        QVERIFY(sei);
        QCOMPARE(object->GetCount(), 2u);
        InterfacePtr<IContainedObject, &IID_IContainedObject> none(b);
        QVERIFY(!none);
        QCOMPARE(object->GetCount(), 2u);
        // Converting assignment from another interface of the object already held.
        TestAPtr a(static_cast<const IUnknown*>(static_cast<ITestB*>(object)));
        QCOMPARE(object->GetCount(), 3u);
        a = b;
        QCOMPARE(object->GetCount(), 3u);
        QCOMPARE(a->GetA(), 1);
        // Converting assignment from an object that does not answer: old one released.
        none = a;
        QVERIFY(!none);
        sei = none;
        QVERIFY(!sei);
        QCOMPARE(object->GetCount(), 2u);
    }

    void convertingAssignment_queriesBeforeRelease()
    {
        CComObject<CTestObject>* object = CTestObject::New();
        TestAPtr a(static_cast<ITestA*>(object));
        TestBPtr b;
        b = a;
        a = 0;
        QVERIFY(!a);
        QCOMPARE(object->GetCount(), 1u);
        // The only reference changes interface without the object dying in between.
        a = b;
        b = 7;
        QVERIFY(testJournal().empty());
        QCOMPARE(object->GetCount(), 1u);
        a = 0;
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));
    }

    void addressOf_releasesAtOnce()
    {
        CountingObject o;
        TestAPtr p(&o);
        ITestA** slot = &p;
        QCOMPARE(o.count, 0u);
        QCOMPARE(*slot, nullptr);
        *slot = &o;
        o.AddRef(); // the reference a method hands over
        QVERIFY(p);
    }

    void classId_unknownStaysEmpty()
    {
        FdCapture out;
        TestAPtr p(CLSID_Scratch);
        QVERIFY(!p);
        QCOMPARE(out.text(), QByteArray("Error : CoCreateInstance not found : 2349119387\n"));
    }

    void classId_createsWithOneReference()
    {
        FX_CREATE_FUNCTION previous = ferrulix::RegisteredClassFactory(CLSID_FiberHistogram);
        ferrulix::RegisterClassFactory(CLSID_FiberHistogram, &ferrulix::CreateThroughNew<CTestObject>);
        {
            TestBPtr b(CLSID_FiberHistogram);
            QVERIFY(b);
            QCOMPARE(b->GetB(), 2);
        }
        QCOMPARE(testJournal(), std::vector<std::string>({"destroyed"}));
        ferrulix::RegisterClassFactory(CLSID_FiberHistogram, previous);
    }

    void destructor_swallowsReleaseException()
    {
        CountingObject o;
        {
            TestAPtr p(&o);
            o.throwOnRelease = true;
        }
        QCOMPARE(o.releases, 1);
    }

    void vector_appendsAndReleases()
    {
        CountingObject o[3];
        {
            VECTOR<TestAPtr> v;
            QCOMPARE(v.size(), 0);
            QCOMPARE(v.begin(), nullptr);
            for (int i = 0; i < 3; ++i)
                v.push_back(TestAPtr(&o[i]));
            QCOMPARE(o[0].count, 1u);
            v.push_back(TestAPtr());
            QCOMPARE(v.size(), 4);
            QVERIFY(!v[3]);
            v[3] = static_cast<ITestA*>(&o[2]);
            QCOMPARE(o[2].count, 2u);
            v = v;
            QCOMPARE(o[2].count, 2u);
            v.resize(2);
            QCOMPARE(o[2].count, 0u);
            QCOMPARE(v.capacity(), 256);
            v.resize(5);
            QVERIFY(!v[4]);
        }
        QCOMPARE(o[0].count, 0u);
        QCOMPARE(o[1].count, 0u);
    }

    void vector_growsWithoutTouchingCounts()
    {
        CountingObject o;
        VECTOR<TestAPtr> v;
        for (int i = 0; i < 256; ++i)
            v.push_back(TestAPtr(&o));
        int addRefs = o.addRefs, releases = o.releases;
        // Element 0 of a full vector appended to itself.
        v.push_back(v[0]);
        QCOMPARE(v.capacity(), 512);
        QCOMPARE(o.count, 257u);
        QCOMPARE(o.addRefs - addRefs, 2);
        QCOMPARE(o.releases - releases, 1);
        VECTOR<TestAPtr> small;
        small.push_back(TestAPtr(&o));
        v = small;
        QCOMPARE(v.size(), 1);
        QCOMPARE(o.count, 2u);
    }

    void tearOff_partCountsOnOwner()
    {
        CComObject<CTestOwner>* owner = CTestOwner::New();
        QVERIFY(owner);
        TestAPtr a(static_cast<ITestA*>(owner));
        QCOMPARE(owner->GetCount(), 1u);
        auto* part = static_cast<CComTearOffObjectEx<CTestPart>*>(owner->m_part);
        QCOMPARE(part->GetCount(), 1u);
        {
            TestBPtr b(a);
            QVERIFY(b);
            QCOMPARE(b->GetB(), 20);
            QCOMPARE(owner->GetCount(), 2u);
            QCOMPARE(part->GetCount(), 2u);
            QCOMPARE(b->AddRef(), 3u);
            QCOMPARE(owner->GetCount(), 3u);
            b->Release();
            // A query on the part goes to the owner.
            TestAPtr back(b);
            QCOMPARE(back->GetA(), 10);
            ContainedPtr contained(b);
            QVERIFY(!contained);
        }
        QCOMPARE(owner->GetCount(), 1u);
        QCOMPARE(part->GetCount(), 1u);
        a = 0;
        QCOMPARE(testJournal(), std::vector<std::string>({"part destroyed"}));
    }

    void tearOff_discardWhileClientHoldsPart()
    {
        CComObject<CTestOwner>* owner = CTestOwner::New();
        TestAPtr a(static_cast<ITestA*>(owner));
        TestBPtr b(a);
        QCOMPARE(owner->GetCount(), 2u);
        owner->discardPart();
        QCOMPARE(owner->GetCount(), 1u);
        QVERIFY(testJournal().empty());
        b = 0;
        QCOMPARE(owner->GetCount(), 1u);
        QCOMPARE(testJournal(), std::vector<std::string>({"part destroyed"}));
    }

    void tearOff_failingFinalConstruct()
    {
        CTestPart::s_finalConstructStatus = E_FAIL;
        CountingObject owner;
        IContainedObject* out = reinterpret_cast<IContainedObject*>(0x1);
        QCOMPARE(CTestPart::New(&owner, &out), E_FAIL);
        QCOMPARE(out, nullptr);
        QCOMPARE(testJournal(), std::vector<std::string>({"part destroyed"}));
        QCOMPARE(owner.count, 0u);
        QCOMPARE(CTestOwner::New(), nullptr);
    }
};

QTEST_APPLESS_MAIN(tst_InterfacePtr)
#include "tst_interfaceptr.moc"
