// Walks the class registry: every creatable class id either creates an object that answers
// IUnknown with a single reference, or (while its class is not built) prints the not-found
// line; the class ids outside the registry always print it.
#include "fdcapture.h"

#include "ids.h"
#include "registry.h"

#include <QtTest>

Q_DECLARE_METATYPE(const _GUID*)

class tst_ClassRegistry : public QObject {
    Q_OBJECT

private slots:
    void order()
    {
        const _GUID* const* ids = ferrulix::RegistryClassIds();
        const _GUID* expected[] = {&CLSID_FiberImage, &CLSID_FiberStructuringElement, &CLSID_FiberBitmap,
                                   &CLSID_FiberHistogram, &CLSID_FiberPolygon, &CLSID_FiberCircleGraphicOverlay,
                                   &CLSID_FiberTextGraphicOverlay, &CLSID_FiberSplineImage,
                                   &CLSID_FiberShapeRegionOfInterest, &CLSID_InspectionCriteria,
                                   &CLSID_InspectionProfile, &CLSID_InspectFiber2, &CLSID_InspectBallLens,
                                   &CLSID_ScratchGraphicOverlay, &CLSID_FiberLineCaliper,
                                   &CLSID_FiberLineGraphicOverlay};
        int n = 0;
        for (; ids[n]; ++n)
            QCOMPARE(ids[n], expected[n]);
        QCOMPARE(n, 16);
    }

    void create_data()
    {
        QTest::addColumn<const _GUID*>("clsid");
        QTest::addColumn<bool>("inRegistry");
        for (const _GUID* const* id = ferrulix::RegistryClassIds(); *id; ++id)
            QTest::newRow(QByteArray::number((*id)->Data1, 16).constData()) << *id << true;
        const _GUID* others[] = {&CLSID_InspectionZone, &CLSID_InspectionResult, &CLSID_InspectionZoneResult,
                                 &CLSID_DetailedInspectionResult, &CLSID_Particle, &CLSID_Scratch,
                                 &CLSID_BallLensInspectionResult, &CLSID_BallLensParticle, &CLSID_NULL};
        for (const _GUID* id : others)
            QTest::newRow(("not registered " + QByteArray::number(id->Data1, 16)).constData()) << id << false;
    }
    void create()
    {
        QFETCH(const _GUID*, clsid);
        QFETCH(bool, inRegistry);
        const _GUID copy = *clsid;
        const bool built = inRegistry && ferrulix::RegisteredClassFactory(copy);
        FdCapture out;
        void* p = reinterpret_cast<void*>(0x1);
        int32_t status = CoCreateInstance(copy, IID_IUnknown, &p);
        QByteArray printed = out.text();
        if (!built) {
            QCOMPARE(status, E_NOTIMPL);
            QCOMPARE(p, nullptr);
            QCOMPARE(printed, "Error : CoCreateInstance not found : " + QByteArray::number(clsid->Data1) + "\n");
            return;
        }
        QCOMPARE(status, S_OK);
        QVERIFY(p);
        IUnknown* unknown = static_cast<IUnknown*>(p);
        void* again = nullptr;
        QCOMPARE(unknown->QueryInterface(IID_IUnknown, &again), S_OK);
        QCOMPARE(again, p);
        QCOMPARE(unknown->Release(), 1u);
        QCOMPARE(unknown->Release(), 0u);
    }
};

QTEST_APPLESS_MAIN(tst_ClassRegistry)
#include "tst_classregistry.moc"
