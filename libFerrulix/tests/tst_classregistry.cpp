// Walks the class registry: every creatable class id either creates an object that answers
// IUnknown with a single reference, or (while its class is not built) prints the not-found
// line; the class ids outside the registry always print it.
#include "tests/fdcapture.h"

#include "runtime/ids.h"
#include "runtime/registry.h"

#include <QTest>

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

    // Class ids are stored in profiles and results: their values may never change.
    void classIdValues_data()
    {
        QTest::addColumn<const _GUID*>("clsid");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("FiberImage") << &CLSID_FiberImage << QByteArray("AA7A9966-C648-40D2-8BC7-8D5367631BCE");
        QTest::newRow("FiberStructuringElement") << &CLSID_FiberStructuringElement << QByteArray("0A872D7F-8E99-44D0-91CF-E008F8FB3092");
        QTest::newRow("FiberBitmap") << &CLSID_FiberBitmap << QByteArray("5FDD9A2B-F56C-4C60-8009-CC17CB4A1AF0");
        QTest::newRow("FiberHistogram") << &CLSID_FiberHistogram << QByteArray("9CC2D5EE-E548-46B4-86D0-6D11326DA63F");
        QTest::newRow("FiberPolygon") << &CLSID_FiberPolygon << QByteArray("E0AF5E0B-FB80-4687-B204-943EBC39CFF8");
        QTest::newRow("FiberCircleGraphicOverlay") << &CLSID_FiberCircleGraphicOverlay << QByteArray("CEC08100-A391-41C1-8FB8-D300572684FD");
        QTest::newRow("FiberTextGraphicOverlay") << &CLSID_FiberTextGraphicOverlay << QByteArray("D51CC6A3-98FA-44AE-9505-778148FED93C");
        QTest::newRow("FiberSplineImage") << &CLSID_FiberSplineImage << QByteArray("DB2CB075-8206-40E3-8FCA-CFC5003943D6");
        QTest::newRow("FiberShapeRegionOfInterest") << &CLSID_FiberShapeRegionOfInterest << QByteArray("BC786B12-4454-4230-86D9-B49519E208BF");
        QTest::newRow("FiberLineGraphicOverlay") << &CLSID_FiberLineGraphicOverlay << QByteArray("31A46664-0854-4433-88AA-EB0F8CEE1204");
        QTest::newRow("FiberLineCaliper") << &CLSID_FiberLineCaliper << QByteArray("FC84052A-A631-4A6D-9FD1-9EAAA7783BA3");
        QTest::newRow("InspectFiber2") << &CLSID_InspectFiber2 << QByteArray("EDBD8DC5-D33E-49F8-B9AD-60AC1FFB81CE");
        QTest::newRow("InspectBallLens") << &CLSID_InspectBallLens << QByteArray("0DB09653-368D-4D12-B023-50EFE4589892");
        QTest::newRow("InspectionProfile") << &CLSID_InspectionProfile << QByteArray("649BD399-2DD8-4FA9-9177-DAEDE0AE3D33");
        QTest::newRow("InspectionCriteria") << &CLSID_InspectionCriteria << QByteArray("63E06118-B067-4FFA-9D04-FCA0BC58C4CB");
        QTest::newRow("InspectionZone") << &CLSID_InspectionZone << QByteArray("ED76F2BE-AC19-401C-86FD-3FB71D205E0A");
        QTest::newRow("InspectionResult") << &CLSID_InspectionResult << QByteArray("4B8BA770-487F-4BC5-8CF3-B51C3FA98D53");
        QTest::newRow("InspectionZoneResult") << &CLSID_InspectionZoneResult << QByteArray("365E4FD5-FA51-41BC-AA58-18DECA6D6A91");
        QTest::newRow("DetailedInspectionResult") << &CLSID_DetailedInspectionResult << QByteArray("35B83594-C759-4205-AC98-75E69691D1CC");
        QTest::newRow("Particle") << &CLSID_Particle << QByteArray("04B3DE02-C698-450F-A543-FD91F8A5636C");
        QTest::newRow("Scratch") << &CLSID_Scratch << QByteArray("8C04B79B-6B33-426B-A0B5-FF24B6FD0A13");
        QTest::newRow("ScratchGraphicOverlay") << &CLSID_ScratchGraphicOverlay << QByteArray("3A4D1732-B754-4F04-9165-0320A3B28153");
        QTest::newRow("BallLensInspectionResult") << &CLSID_BallLensInspectionResult << QByteArray("EA39B7F8-8965-424C-AE4F-31F44E14104E");
        QTest::newRow("BallLensParticle") << &CLSID_BallLensParticle << QByteArray("3690D364-D9BD-42C6-8C91-2EF723B1AC41");
        QTest::newRow("NULL") << &CLSID_NULL << QByteArray("00000000-0000-0000-0000-000000000000");
    }
    void classIdValues()
    {
        QFETCH(const _GUID*, clsid);
        QFETCH(QByteArray, text);
        const _GUID& g = *clsid;
        QByteArray formatted = QString::asprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                                                    g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                                                    g.Data4[6], g.Data4[7]).toLatin1();
        QCOMPARE(formatted, text);
    }

    void interfaceIdsAreDistinct()
    {
        const _GUID* ids[] = {&IID_IUnknown, &IID_ISupportErrorInfo, &IID_IContainedObject, &IID_IPersist,
                              &IID_IPersistStreamInit, &IID_IPersistStreamInitEx, &IID_IStream, &IID_ISequentialStream,
                              &IID_IPropertyBag, &IID_IPropertyBagVB, &IID_IHistogram, &IID_IImageVPA, &IID_IImageVPAEx,
                              &IID_IImageVPAExPlus, &IID_IPictureEx, &IID_IDisplay, &IID_IErrorLog, &IID_IGraphicOverlay};
        for (const _GUID* a : ids) {
            QVERIFY(*a != GUID_NULL);
            for (const _GUID* const* c = ferrulix::RegistryClassIds(); *c; ++c)
                QVERIFY(*a != **c);
            for (const _GUID* b : ids)
                QCOMPARE(IsEqualGUID(*a, *b) == 1, a == b);
        }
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
