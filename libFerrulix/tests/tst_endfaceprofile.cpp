// Inspection zones, criteria and profiles: limits and their no-limit answers, the zone list of
// the criteria, the profile's checked setters, and the three records: sizes, round trips,
// fixture files of every stored version read back field by field, and damaged records.
#include "runtime/filestream.h"
#include "profiles/profilecriteria.h"
#include "profiles/endfaceprofile.h"
#include "profiles/profilezone.h"
#include "tests/profilefixtures.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <cfloat>

typedef InterfacePtr<IInspectionZoneAux, &IID_IInspectionZoneAux> ZonePtr;
typedef InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux> CriteriaPtr;
typedef InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> ProfilePtr;

namespace {

ZonePtr newZone()
{
    return ZonePtr(static_cast<IInspectionZoneAux*>(CInspectionZone::New()));
}

QString text(BSTR s)
{
    QString t = s ? QString::fromLatin1(s->c_str()) : QString();
    SysFreeString(s);
    return t;
}

template <class Getter>
QString textOf(Getter get)
{
    BSTR s = nullptr;
    get(&s);
    return text(s);
}

// A profile as the instrument ships it for single-mode connectors: four zones after the
// IEC-style limits (core, cladding, adhesive, contact).
ProfilePtr singleModeProfile()
{
    ProfilePtr profile(CLSID_InspectionProfile);
    BSTR name = SysAllocString("SM UPC");
    profile->put_Name(name);
    SysFreeString(name);
    InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
    profile->get_InspectionCriteria(&criteria);
    criteria->put_NumberOfInspectionZones(4);
    const double rings[4][2] = {{0, 25}, {25, 120}, {120, 130}, {130, 250}};
    for (int i = 0; i < 4; ++i) {
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
        criteria->get_InspectionZone(i, &zone);
        zone->put_InnerDiameterUM(rings[i][0]);
        zone->put_OuterDiameterUM(rings[i][1]);
    }
    InterfacePtr<IInspectionZone, &IID_IInspectionZone> core, cladding, contact;
    criteria->get_InspectionZone(0, &core);
    core->put_MaximumNumberOfDirtParticles(0);
    core->put_MaximumNumberOfScratches(0);
    criteria->get_InspectionZone(1, &cladding);
    cladding->put_MaximumDirtDiameterUM(5);
    cladding->put_MaximumNumberOfDirtParticles(5);
    cladding->put_MinimumDirtDiameterUM(2);
    cladding->put_MaximumScratchWidthUM(3);
    criteria->get_InspectionZone(3, &contact);
    contact->put_MaximumDirtDiameterUM(10);
    return profile;
}

} // namespace

class tst_InspectionProfile : public QObject {
    Q_OBJECT

private slots:
    void zoneLimitsAndAnswers()
    {
        ZonePtr zone = newZone();
        int32_t count = 0;
        double value = -1;
        QCOMPARE(zone->get_MaximumNumberOfDirtParticles(&count), S_FALSE);
        QCOMPARE(count, 2147483647);
        QCOMPARE(zone->get_MaximumDirtDiameterUM(&value), S_FALSE);
        QCOMPARE(value, DBL_MAX);
        QCOMPARE(zone->get_MinimumDirtDiameterUM(&value), S_FALSE);
        QCOMPARE(value, 0.0);
        QCOMPARE(zone->get_MaximumDefectAreaSumUM2(&value), S_FALSE);
        // the dirt count setter answers S_FALSE, its sisters S_OK
        QCOMPARE(zone->put_MaximumNumberOfDirtParticles(3), S_FALSE);
        QCOMPARE(zone->put_MaximumNumberOfChipParticles(3), S_OK);
        QCOMPARE(zone->get_MaximumNumberOfDirtParticles(&count), S_OK);
        QCOMPARE(count, 3);
        QCOMPARE(zone->put_MinimumScratchWidthUM(0.5), S_OK);
        QCOMPARE(zone->get_MinimumScratchWidthUM(&value), S_OK);
        CenterType center = 0;
        zone->get_Center(&center);
        QCOMPARE(center, 1);
        int32_t passes = 7;
        QCOMPARE(zone->get_Passes(&passes), S_FALSE);
        QCOMPARE(passes, 0);
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(zone);
        QCOMPARE(persist->IsDirty(), S_OK);
    }

    void zoneRecordSizeAndRoundTrip()
    {
        ZonePtr zone = newZone();
        BSTR name = SysAllocString("Zone A");
        zone->put_Name(name);
        SysFreeString(name);
        zone->put_Center(2);
        zone->put_OuterDiameterUM(25);
        zone->put_MaximumDirtDiameterUM(3);
        zone->put_MinimumDefectDiameterUM(1.5);
        zone->put_OuterDiameterColor(0xFF00FF);
        zone->put_ActiveCriteria(-4);
        static_cast<CInspectionZone*>(static_cast<IInspectionZoneAux*>(zone))->put_MaximumDefectAreaSumUM2(77);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(zone, &sizeMax);
        QCOMPARE(bytes.size(), 248);
        QCOMPARE(sizeMax, quint64(248));
        QCOMPARE(bytes.left(4), QByteArray("inzn"));

        ZonePtr back = newZone();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(saved(back), bytes);
        double value = 0;
        back->get_MaximumDefectAreaSumUM2(&value);
        QCOMPARE(value, 77.0);
        QCOMPARE(textOf([&](BSTR* s) { return back->get_Name(s); }), QString("Zone A"));
        // loaded once: a second load and InitNew are refused
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), E_FAIL);
        QCOMPARE(PersistPtr(back)->InitNew(), E_FAIL);
    }

    // Fixture zones of every stored version: the fields a version lacks keep the values of a
    // new zone.
    void zoneVersions_data()
    {
        QTest::addColumn<double>("version");
        for (int v = 10; v <= 17; ++v)
            QTest::newRow(qPrintable(QString("1.%1").arg(v - 10))) << v / 10.0;
    }
    void zoneVersions()
    {
        QFETCH(double, version);
        ZoneFixture f;
        ZonePtr zone = newZone();
        QCOMPARE(PersistPtr(zone)->Load(memoryStream(zoneRecord(version, f))), S_OK);
        QCOMPARE(textOf([&](BSTR* s) { return zone->get_Name(s); }), QString(f.name));
        double v = 0;
        int32_t n = 0;
        zone->get_OuterDiameterUM(&v);
        QCOMPARE(v, f.outer);
        zone->get_MaximumDirtDiameterUM(&v);
        QCOMPARE(v, f.maxDirtDiameter);
        zone->get_MaximumNumberOfChipParticles(&n);
        QCOMPARE(n, f.maxChipCount);
        zone->get_MaximumScratchWidthUM(&v);
        QCOMPARE(v, f.maxScratchWidth);
        zone->get_ActiveCriteria(&n);
        QCOMPARE(n, f.activeCriteria);
        zone->get_MinimumScratchWidthUM(&v);
        QCOMPARE(v, version >= 1.6 - 1e-9 ? f.minScratchWidth : 0.0);
        zone->get_MaximumDefectDiameterUM(&v);
        QCOMPARE(v, version >= 1.5 - 1e-9 ? f.maxDefectDiameter : DBL_MAX);
        zone->get_MaximumNumberOfDefectParticles(&n);
        QCOMPARE(n, version >= 1.5 - 1e-9 ? f.maxDefectCount : 2147483647);
        zone->get_MaximumDefectAreaSumUM2(&v);
        QCOMPARE(v, version >= 1.7 - 1e-9 ? f.maxDefectAreaSum : DBL_MAX);
        uint32_t colour = 1;
        zone->get_OuterDiameterColor(&colour);
        QCOMPARE(colour, version >= 1.4 - 1e-9 ? f.colour : 0u);
    }

    void criteriaZoneList()
    {
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        QCOMPARE(criteria->put_NumberOfInspectionZones(3), S_OK);
        const char* names[] = {"Zone A", "Zone B", "Zone C"};
        const uint32_t colours[] = {0xFF00FF, 0xFBE204, 0};
        for (int i = 0; i < 3; ++i) {
            InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
            QCOMPARE(criteria->get_InspectionZone(i, &zone), S_OK);
            QCOMPARE(textOf([&](BSTR* s) { return zone->get_Name(s); }), QString(names[i]));
            uint32_t colour = 1;
            ZonePtr(zone)->get_OuterDiameterColor(&colour);
            QCOMPARE(colour, colours[i]);
        }
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> b;
        criteria->get_InspectionZone(1, &b);
        b->put_OuterDiameterUM(42);

        // shrinking keeps the zones: saved with count 1 and three records, and they return
        criteria->put_NumberOfInspectionZones(1);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(criteria, &sizeMax);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 16), 1);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 20), 3);
        criteria->put_NumberOfInspectionZones(3);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> again;
        criteria->get_InspectionZone(1, &again);
        double outer = 0;
        again->get_OuterDiameterUM(&outer);
        QCOMPARE(outer, 42.0);

        int32_t active = 0;
        criteria->put_ActiveInspectionZone(5);
        criteria->put_NumberOfInspectionZones(2);
        criteria->get_ActiveInspectionZone(&active);
        QCOMPARE(active, 1);
        criteria->put_NumberOfInspectionZones(0);
        criteria->get_ActiveInspectionZone(&active);
        QCOMPARE(active, -1);
    }

    void criteriaRefusals()
    {
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        criteria->put_NumberOfInspectionZones(2);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
        StdoutCapture capture;
        QCOMPARE(criteria->put_NumberOfInspectionZones(-1), E_FAIL);
        QCOMPARE(criteria->get_InspectionZone(2, &zone), E_FAIL);
        QCOMPARE(criteria->put_InspectionZone(-1, nullptr), E_FAIL);
        const std::string out = capture.text();
        QVERIFY(out.find("Error: IInspectionCriteria::put_NumberOfInspectionZones: the number of zones must be "
                         "non-negative.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionCriteria::get_InspectionZone: index is out of range.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionCriteria::put_InspectionZone: index is out of range.\n") != std::string::npos);
        int32_t n = 0;
        criteria->get_NumberOfInspectionZones(&n);
        QCOMPARE(n, 2);
        double limit = 0;
        QCOMPARE(criteria->get_MaximumEpoxyRingGapUM(&limit), S_FALSE);
        criteria->put_MaximumEpoxyRingGapUM(8);
        QCOMPARE(criteria->get_MaximumEpoxyRingGapUM(&limit), S_OK);
        QCOMPARE(limit, 8.0);
    }

    void criteriaRecords()
    {
        CriteriaPtr empty(CLSID_InspectionCriteria);
        quint64 sizeMax = 0;
        QCOMPARE(saved(empty, &sizeMax).size(), 60);
        QCOMPARE(sizeMax, quint64(60));

        // every stored version, zones of mixed versions inside
        for (int v = 10; v <= 13; ++v) {
            const double version = v / 10.0;
            ZoneFixture a, b;
            b.name = "Zone B";
            b.inner = 25;
            b.outer = 120;
            const QByteArray record = criteriaRecord(version, "Crit", 2, {zoneRecord(1.0, a), zoneRecord(1.7, b)}, 12.5, 40, 1);
            CriteriaPtr criteria(CLSID_InspectionCriteria);
            QCOMPARE(PersistPtr(criteria)->Load(memoryStream(record)), S_OK);
            QCOMPARE(textOf([&](BSTR* s) { return criteria->get_Name(s); }), QString("Crit"));
            double value = 0;
            criteria->get_MaximumEpoxyRingGapUM(&value);
            QCOMPARE(value, 12.5);
            criteria->get_MaximumCoreSaturationPercent(&value);
            QCOMPARE(value, v == 13 ? 40.0 : DBL_MAX);
            InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
            QCOMPARE(criteria->get_InspectionZone(1, &zone), S_OK);
            zone->get_InnerDiameterUM(&value);
            QCOMPARE(value, 25.0);
        }
    }

    // Damaged criteria records are refused instead of reaching beyond the zones they hold.
    void criteriaDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        const QByteArray zone = zoneRecord(1.7, ZoneFixture());
        QTest::newRow("count beyond the held zones") << criteriaRecord(1.3, "C", 3, {zone}, 1, 1, 0);
        QTest::newRow("negative count") << criteriaRecord(1.3, "C", -1, {zone}, 1, 1, 0);
        QByteArray huge = criteriaRecord(1.3, "C", 1, {zone}, 1, 1, 0);
        qToLittleEndian<qint32>(0x7fffffff, huge.data() + 20);
        QTest::newRow("held count beyond the stream") << huge;
        QByteArray otherMagic = zone;
        otherMagic[0] = 'x';
        QTest::newRow("zone of another magic") << criteriaRecord(1.3, "C", 1, {otherMagic}, 1, 1, 0);
        QTest::newRow("version 1.4") << criteriaRecord(1.4, "C", 0, {}, 1, 1, 0);
        QTest::newRow("truncated") << criteriaRecord(1.3, "C", 1, {zone}, 1, 1, 0).left(100);
        QByteArray unknownClass = criteriaRecord(1.3, "C", 0, {}, 1, 1, 0);
        unknownClass[unknownClass.size() - 20] = '\x42';
        QTest::newRow("attached object of an unknown class") << unknownClass;
    }
    void criteriaDamagedRecords()
    {
        QFETCH(QByteArray, record);
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        StdoutCapture quiet;
        QCOMPARE(PersistPtr(criteria)->Load(memoryStream(record)), E_FAIL);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
        QCOMPARE(criteria->get_InspectionZone(2, &zone), E_FAIL);
    }

    void profileDefaultsAndSetters()
    {
        ProfilePtr profile(CLSID_InspectionProfile);
        QVERIFY(profile);
        CInspectionProfile* p = static_cast<CInspectionProfile*>(static_cast<IInspectionProfile*>(profile));
        PersistPtr persist(profile);
        QCOMPARE(persist->IsDirty(), S_FALSE);
        double a = 1, b = 1, c = 1, d = 1;
        QCOMPARE(p->GetDualMagnification(&a, &b, &c, &d), S_FALSE);
        QCOMPARE(a + b + c + d, 0.0);
        InterfacePtr<IUnknown, &IID_IUnknown> none;
        QCOMPARE(p->get_InspectionResult(reinterpret_cast<IInspectionResult**>(&none)), S_FALSE);
        QCOMPARE(p->get_DetailedInspectionResult(reinterpret_cast<IDetailedInspectionResult**>(&none)), S_FALSE);
        QVERIFY(!none);

        StdoutCapture capture;
        QCOMPARE(profile->put_ScratchSensitivity(10), E_FAIL);
        QCOMPARE(profile->put_CladdingDirtSensitivity(1.0000001), E_FAIL);
        QCOMPARE(profile->put_FerruleDirtSensitivity(std::nan("")), E_FAIL);
        QCOMPARE(profile->put_CoreDiameterUM(-1), E_FAIL);
        QCOMPARE(profile->put_FiberKind(8), E_FAIL);
        QCOMPARE(persist->IsDirty(), S_FALSE);
        const std::string out = capture.text();
        QVERIFY(out.find("Error: IInspectionProfile::put_Sensitivity: sensitivity value is out of range.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionProfile::put_CladdingDirtSensitivity: sensitivity value is out of range.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionProfile::put_FiberKind: unknown fiber kind.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionProfile::put_CoreDiameterUM: core diameter cannot be negative.\n") != std::string::npos);

        QCOMPARE(profile->put_ScratchSensitivity(9), S_OK);
        QCOMPARE(profile->put_ScratchSensitivity(0), S_OK);
        QCOMPARE(profile->put_CladdingDirtSensitivity(1.0), S_OK);
        QCOMPARE(profile->put_CladdingChipSensitivity(0.0), S_OK);
        QCOMPARE(profile->put_CoreDiameterUM(0), S_OK);
        QCOMPARE(persist->IsDirty(), S_OK);
        QCOMPARE(saved(profile).size(), 220);
        QCOMPARE(persist->IsDirty(), S_FALSE);
        p->put_UMPerPixel(0.3);
        QCOMPARE(persist->IsDirty(), S_FALSE);
        p->put_ReadOnly(0);
        QCOMPARE(persist->IsDirty(), S_FALSE);
        p->put_ReadOnly(5);
        QCOMPARE(persist->IsDirty(), S_OK);
        int32_t flag = 0;
        p->get_ReadOnly(&flag);
        QCOMPARE(flag, 1);
    }

    void newProfileRecord()
    {
        ProfilePtr profile(CLSID_InspectionProfile);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(profile, &sizeMax);
        QCOMPARE(bytes.size(), 220);
        QCOMPARE(sizeMax, quint64(220));
        QCOMPARE(bytes.left(12), QByteArray::fromHex("696e7072cdcccccccccc0040"));
        QCOMPARE(bytes.right(4), QByteArray(4, '\0'));
    }

    // The single-mode profile written as a ".pro" file and read back field by field.
    void profileFileRoundTrip()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath("sm.pro").toLocal8Bit();
        ProfilePtr profile = singleModeProfile();
        CInspectionProfile* p = static_cast<CInspectionProfile*>(static_cast<IInspectionProfile*>(profile));
        BSTR password = SysAllocString("a,b\n<&>");
        p->put_Password(password);
        SysFreeString(password);
        p->EnableDualMagnification(1.5, 2.5, 3.5, 4.5);
        _variant_t value(17);
        static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(p))->Write("Operator", &value);
        {
            InterfacePtr<IStream, &IID_IStream> file(static_cast<IStream*>(CFileStream::CreateOutputStream(path)));
            QVERIFY(file);
            QCOMPARE(PersistPtr(profile)->Save(file, 1), S_OK);
        }
        InterfacePtr<IStream, &IID_IStream> in(static_cast<IStream*>(CFileStream::CreateInputStream(path)));
        ProfilePtr back(CLSID_InspectionProfile);
        QCOMPARE(PersistPtr(back)->Load(in), S_OK);
        QCOMPARE(PersistPtr(back)->IsDirty(), S_FALSE);
        QCOMPARE(saved(back), saved(profile));
        CInspectionProfile* q = static_cast<CInspectionProfile*>(static_cast<IInspectionProfile*>(back));
        QCOMPARE(textOf([&](BSTR* s) { return q->get_Password(s); }), QString("a,b\n<&>"));
        double a = 0, b = 0, c = 0, d = 0;
        QCOMPARE(q->GetDualMagnification(&a, &b, &c, &d), S_OK);
        QCOMPARE(d, 4.5);
        _variant_t read;
        QCOMPARE(static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(q))->Read("Operator", &read, nullptr), S_OK);
        QCOMPARE(int32_t(read), 17);
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
        back->get_InspectionCriteria(&criteria);
        int32_t zones = 0;
        criteria->get_NumberOfInspectionZones(&zones);
        QCOMPARE(zones, 4);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> cladding;
        criteria->get_InspectionZone(1, &cladding);
        double v = 0;
        int32_t n = 0;
        cladding->get_InnerDiameterUM(&v);
        QCOMPARE(v, 25.0);
        cladding->get_MaximumDirtDiameterUM(&v);
        QCOMPARE(v, 5.0);
        QCOMPARE(cladding->get_MaximumNumberOfDirtParticles(&n), S_OK);
        QCOMPARE(n, 5);
        QCOMPARE(textOf([&](BSTR* s) { return cladding->get_Name(s); }), QString("Zone B"));
        // loaded once only
        QCOMPARE(PersistPtr(back)->Load(memoryStream(saved(profile))), E_FAIL);
    }

    // Fixture ".pro" files of every stored version, written by hand and read back field by
    // field, with the rules for the fields a version lacks.
    void profileVersions_data()
    {
        QTest::addColumn<double>("version");
        for (int v = 10; v <= 21; ++v)
            QTest::newRow(qPrintable(QString("%1.%2").arg(v / 10).arg(v % 10))) << v / 10.0;
    }
    void profileVersions()
    {
        QFETCH(double, version);
        auto atLeast = [version](double v) { return version >= v - 1e-9; };
        ProfileFixture f;
        ZoneFixture z;
        const double criteriaVersion = version < 1.5 ? 1.0 : 1.3;
        const double zoneVersion = version < 1.5 ? 1.0 : 1.7;
        const QByteArray criteria = criteriaRecord(criteriaVersion, "Crit", 1, {zoneRecord(zoneVersion, z)}, 9, 50, 0);
        QTemporaryDir dir;
        const QString path = dir.filePath("fixture.pro");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(profileRecord(version, f, criteria));
        file.close();

        InterfacePtr<IStream, &IID_IStream> in(static_cast<IStream*>(CFileStream::CreateInputStream(path.toLocal8Bit())));
        ProfilePtr profile(CLSID_InspectionProfile);
        QCOMPARE(PersistPtr(profile)->Load(in), S_OK);
        CInspectionProfile* p = static_cast<CInspectionProfile*>(static_cast<IInspectionProfile*>(profile));

        QCOMPARE(textOf([&](BSTR* s) { return profile->get_Name(s); }), QString(f.name));
        int32_t n = 0;
        double v = 0;
        profile->get_ScratchSensitivity(&n);
        QCOMPARE(n, f.scratchStep);
        const double step = f.scratchStep / 9.0;
        profile->get_CladdingDirtSensitivity(&v);
        QCOMPARE(v, atLeast(1.3) ? f.dirt : step);
        profile->get_CladdingChipSensitivity(&v);
        QCOMPARE(v, atLeast(1.8) ? f.chip : atLeast(1.3) ? f.dirt : step);
        profile->get_FerruleDirtSensitivity(&v);
        QCOMPARE(v, atLeast(1.3) ? f.ferrule : step);
        QCOMPARE(textOf([&](BSTR* s) { return profile->get_Microscope(s); }), atLeast(1.8) ? QString(f.microscope) : QString());
        QCOMPARE(textOf([&](BSTR* s) { return profile->get_Magnification(s); }), atLeast(1.8) ? QString(f.magnification) : QString());
        QCOMPARE(textOf([&](BSTR* s) { return profile->get_Sensor(s); }), atLeast(2.1) ? QString(f.sensor) : QString());
        profile->get_FindDarkScratches(&n);
        QCOMPARE(n, 1);
        profile->get_MaximumScratches(&n);
        QCOMPARE(n, atLeast(1.2) ? f.maxScratches : 2147483647);
        profile->get_CoreDiameterUM(&v);
        QCOMPARE(v, atLeast(1.4) ? f.core : 62.5);
        profile->get_CladdingDiameterUM(&v);
        QCOMPARE(v, 125.0);
        profile->get_FiberKind(&n);
        QCOMPARE(n, f.kind);
        p->get_UMPerPixel(&v);
        QCOMPARE(v, f.umPerPixel);
        double a = 0, b = 0, c = 0, d = 0;
        QCOMPARE(p->GetDualMagnification(&a, &b, &c, &d), atLeast(1.7) ? S_OK : S_FALSE);
        QCOMPARE(d, atLeast(1.7) ? 4.0 : 0.0);
        p->get_Status(&n);
        QCOMPARE(n, f.status);
        p->get_Index(&n);
        QCOMPARE(n, f.index);
        QCOMPARE(textOf([&](BSTR* s) { return p->get_Password(s); }), QString(f.password));
        p->get_ReadOnly(&n);
        QCOMPARE(n, atLeast(1.6) ? 1 : 0);
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> crit;
        profile->get_InspectionCriteria(&crit);
        crit->get_MaximumEpoxyRingGapUM(&v);
        QCOMPARE(v, 9.0);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> zone;
        QCOMPARE(crit->get_InspectionZone(0, &zone), S_OK);
        zone->get_MaximumDirtDiameterUM(&v);
        QCOMPARE(v, z.maxDirtDiameter);
        QCOMPARE(PersistPtr(profile)->IsDirty(), S_FALSE);
    }

    void profileRefusals_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray criteria = criteriaRecord(1.3, "C", 0, {}, 1, 1, 0);
        QByteArray v22 = profileRecord(2.1, ProfileFixture(), criteria);
        qToLittleEndian<double>(2.2, v22.data() + 4);
        QByteArray v09 = profileRecord(1.0, ProfileFixture(), criteria);
        qToLittleEndian<double>(0.9, v09.data() + 4);
        QByteArray magic = profileRecord(2.1, ProfileFixture(), criteria);
        magic[0] = 'X';
        const QString version = "Error: IPersistStreamInit(IInspectionProfile)::Load: incorrect version number\n";
        QTest::newRow("2.2") << v22 << int(E_BADVERSION) << version;
        QTest::newRow("0.9") << v09 << int(E_BADVERSION) << version;
        QTest::newRow("magic") << magic << int(E_UNEXPECTED)
                               << "Error: IPersistStreamInit(IInspectionProfile)::Load: the stream does not contain a profile\n";
        QTest::newRow("truncated") << profileRecord(2.1, ProfileFixture(), criteria).left(150) << int(E_FAIL) << QString();
        QByteArray badCriteria = profileRecord(2.1, ProfileFixture(), criteriaRecord(1.3, "C", 2, {}, 1, 1, 0));
        QTest::newRow("criteria naming missing zones") << badCriteria << int(E_FAIL) << QString();
    }
    void profileRefusals()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, status);
        QFETCH(QString, message);
        ProfilePtr profile(CLSID_InspectionProfile);
        StdoutCapture capture;
        QCOMPARE(PersistPtr(profile)->Load(memoryStream(record)), int32_t(status));
        const std::string out = capture.text();
        if (!message.isEmpty())
            QCOMPARE(QString::fromStdString(out), message);
        // never initialised: a good record still loads
        QCOMPARE(PersistPtr(profile)->Load(memoryStream(saved(ProfilePtr(CLSID_InspectionProfile)))), S_OK);
    }

    // A kind outside the table is reported and leaves the previous kind; loading goes on.
    void profileUnknownFiberKind()
    {
        ProfileFixture f;
        f.kind = 11;
        ProfilePtr profile(CLSID_InspectionProfile);
        StdoutCapture capture;
        QCOMPARE(PersistPtr(profile)->Load(memoryStream(profileRecord(2.1, f, criteriaRecord(1.3, "C", 0, {}, 1, 1, 0)))), S_OK);
        QCOMPARE(QString::fromStdString(capture.text()), QString("Error: IInspectionProfile::put_FiberKind: unknown fiber kind.\n"));
        int32_t kind = -1;
        profile->get_FiberKind(&kind);
        QCOMPARE(kind, 0);
    }
};

QTEST_APPLESS_MAIN(tst_InspectionProfile)
#include "tst_endfaceprofile.moc"
