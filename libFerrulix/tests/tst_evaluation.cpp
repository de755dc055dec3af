// Zone and criteria evaluation: which findings a zone takes, single-finding and aggregate limits,
// the marks left on particles and scratches, the zone results, the epoxy-ring and core-saturation
// checks, the detailed result's XML (xmllint), failures summary and record, and an IEC-style
// single-mode profile judging particles of known size in each zone.
#include "profiles/detailedresult.h"
#include "profiles/profilecriteria.h"
#include "profiles/endfaceprofile.h"
#include "profiles/profilezone.h"
#include "profiles/passfailstate.h"
#include "profiles/rawresult.h"
#include "tests/iecprofiles.h"
#include "tests/rawresulttestutil.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"

#include <QProcess>
#include <libxml/parser.h>
#include <QTest>

#include <cfloat>

typedef InterfacePtr<IInspectionZoneAux, &IID_IInspectionZoneAux> ZonePtr;
typedef InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux> CriteriaPtr;
typedef InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> PersistPtr;

namespace {

struct Finding {
    int kind; // 0 dirt, 1 chip, 2 scratch
    double minR, maxR, size, area;
};

ResultPtr resultWith(const QList<Finding>& findings, double holeDiameter = 126)
{
    ResultPtr r(static_cast<IInspectionResultAux*>(CInspectionResult::New()));
    CInspectionResult* c = impl(r);
    c->put_UMPerPixel(0.5);
    c->put_XGlassPix(320);
    c->put_YGlassPix(240);
    c->put_HoleDiameterUM(holeDiameter);
    c->put_CladdingDiameterUM(125);
    uint16_t label = 1;
    for (const Finding& f : findings) {
        if (f.kind == 2) {
            CComObject<CScratch>* s = CScratch::New();
            s->put_MinRadiusUM(f.minR);
            s->put_MaxRadiusUM(f.maxR);
            s->put_WidthUM(f.size);
            c->PushScratch(s);
        } else {
            CComObject<CParticle>* p = CParticle::New();
            p->put_ParticleKind(f.kind);
            p->put_MinRadiusUM(f.minR);
            p->put_MaxRadiusUM(f.maxR);
            p->put_DiameterUM(f.size);
            p->put_AreaUM2(f.area);
            p->put_Label(label++);
            c->PushParticle(p);
        }
    }
    return r;
}

ZonePtr zone(const char* name, double inner, double outer)
{
    ZonePtr z(static_cast<IInspectionZoneAux*>(CInspectionZone::New()));
    BSTR n = SysAllocString(name);
    z->put_Name(n);
    SysFreeString(n);
    z->put_InnerDiameterUM(inner);
    z->put_OuterDiameterUM(outer);
    return z;
}

CInspectionZoneResult* zoneResultOf(const ZonePtr& z)
{
    InterfacePtr<IInspectionZoneResult, &IID_IInspectionZoneResult> r;
    z->get_InspectionZoneResult(&r);
    return static_cast<CInspectionZoneResult*>(static_cast<IInspectionZoneResultAux*>(
        InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux>(r)));
}

int particlePasses(const ResultPtr& r, int i)
{
    int32_t p = -1;
    impl(r)->ParticleAt(size_t(i))->get_Passes(&p);
    return p;
}

CDetailedInspectionResult* detailedOf(const CriteriaPtr& c)
{
    InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> d;
    c->get_DetailedInspectionResult(&d);
    return static_cast<CDetailedInspectionResult*>(static_cast<IDetailedInspectionResult*>(d));
}

} // namespace

class tst_Evaluation : public QObject {
    Q_OBJECT

private slots:
    void zoneTakesFindingsInItsRing()
    {
        ResultPtr r = resultWith({{0, 10, 20, 1, 1}, {0, 29, 40, 1, 1}, {0, 30, 40, 1, 1}, {0, 0, 0, 1, 1}});
        ZonePtr z = zone("Zone A", 0, 60);
        QCOMPARE(z->Exec(r), S_OK);
        CInspectionZoneResult* zr = zoneResultOf(z);
        QCOMPARE(zr->m_dirtParticleCount, 2);
        QCOMPARE(zr->m_outerRadiusPix, 60.0);
        BSTR text = nullptr;
        zr->Circle()->get_Description(&text);
        QCOMPARE(take(text), QByteArray("Zone A\nOuter Diameter: 60.0"));
        QCOMPARE(z->Exec(nullptr), S_FALSE);
        InterfacePtr<IInspectionZoneResult, &IID_IInspectionZoneResult> none;
        QCOMPARE(z->get_InspectionZoneResult(&none), S_FALSE);
    }

    void singleAndAggregateLimits()
    {
        // equal to the maximum passes; three counted dirt over a count limit of 2 fail all three,
        // the fourth below the minimum keeps its pass
        ResultPtr r = resultWith({{0, 1, 2, 3, 1}, {0, 1, 2, 2, 1}, {0, 1, 2, 2, 1}, {0, 1, 2, 0.5, 1}});
        ZonePtr z = zone("Zone A", 0, 60);
        z->put_MaximumDirtDiameterUM(3);
        z->put_MinimumDirtDiameterUM(1);
        z->put_MaximumNumberOfDirtParticles(2);
        z->Exec(r);
        int32_t passes = 1;
        z->get_Passes(&passes);
        QCOMPARE(passes, 0);
        QCOMPARE(zoneResultOf(z)->m_passesDirt, false);
        QCOMPARE(particlePasses(r, 0), 0);
        QCOMPARE(particlePasses(r, 1), 0);
        QCOMPARE(particlePasses(r, 2), 0);
        QCOMPARE(particlePasses(r, 3), 1);
        QCOMPARE(zoneResultOf(z)->m_dirtParticleCount, 4);

        // a large chip breaks the defect limit alone
        ResultPtr chip = resultWith({{1, 5, 30, 20, 50}});
        ZonePtr d = zone("Zone B", 0, 60);
        d->put_MaximumDefectDiameterUM(10);
        d->Exec(chip);
        QCOMPARE(zoneResultOf(d)->m_passesChips, true);
        QCOMPARE(zoneResultOf(d)->m_passesDefects, false);
        QCOMPARE(particlePasses(chip, 0), 0);
    }

    void innerDiameterOfTheHole()
    {
        ResultPtr r = resultWith({{0, 50, 62, 1, 1}, {0, 64, 70, 1, 1}}, 126);
        ZonePtr z = zone("Epoxy", -1, 140);
        z->Exec(r);
        QCOMPARE(zoneResultOf(z)->m_dirtParticleCount, 1);
        QCOMPARE(zoneResultOf(z)->m_innerDiameterUM, -1.0);
        QCOMPARE(zoneResultOf(z)->m_innerRadiusPix, 126.0);
    }

    void scratchesAndTheirZones()
    {
        // radii 0 to 30: in zone A (0-25 um) and B (25-120 um); the outer edge case just outside
        ResultPtr r = resultWith({{2, 0, 30, 4, 0}, {2, 0, 12.500005, 1, 0}});
        impl(r)->ScratchAt(0)->put_IntersectsCore(1);
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        criteria->put_NumberOfInspectionZones(2);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> a, b;
        criteria->get_InspectionZone(0, &a);
        criteria->get_InspectionZone(1, &b);
        a->put_OuterDiameterUM(25);
        a->put_MaximumScratchWidthUM(3);
        b->put_InnerDiameterUM(25);
        b->put_OuterDiameterUM(120);
        for (int run = 0; run < 2; ++run) {
            QCOMPARE(criteria->Exec(r), S_OK);
            BSTR zones = nullptr;
            impl(r)->ScratchAt(0)->get_Zones(&zones);
            QCOMPARE(take(zones), QByteArray("Zone A, Zone B, Core"));
        }
        int32_t over = 0;
        impl(r)->ScratchAt(0)->get_OverWidth(&over);
        QCOMPARE(over, 1);
        CInspectionZoneResult* zb = static_cast<CInspectionZoneResult*>(detailedOf(criteria)->m_zoneResults[1].operator->());
        QCOMPARE(zb->m_scratchCount, 1);
        BSTR summary = nullptr;
        detailedOf(criteria)->get_FailuresSummary(&summary);
        QCOMPARE(take(summary), QByteArray("Zone A: Scratches"));
    }

    void epoxyAndSaturation_data()
    {
        QTest::addColumn<double>("gapLimit");
        QTest::addColumn<double>("saturationLimit");
        QTest::addColumn<bool>("epoxy");
        QTest::addColumn<bool>("saturation");
        QTest::addColumn<QByteArray>("failures");
        // hole 126 centred: gap 0.5 um; saturation 20 %
        QTest::newRow("unchecked") << DBL_MAX << DBL_MAX << true << true << QByteArray();
        QTest::newRow("gap equal to the limit fails") << 0.5 << DBL_MAX << false << true << QByteArray("Epoxy Ring");
        QTest::newRow("gap below the limit") << 0.6 << DBL_MAX << true << true << QByteArray();
        QTest::newRow("saturation equal passes") << DBL_MAX << 20.0 << true << true << QByteArray();
        QTest::newRow("saturation over") << DBL_MAX << 19.9 << true << false << QByteArray("Core Saturation");
        QTest::newRow("both") << 0.1 << 1.0 << false << false << QByteArray("Epoxy Ring, Core Saturation");
    }
    void epoxyAndSaturation()
    {
        QFETCH(double, gapLimit);
        QFETCH(double, saturationLimit);
        QFETCH(bool, epoxy);
        QFETCH(bool, saturation);
        QFETCH(QByteArray, failures);
        ResultPtr r = resultWith({});
        impl(r)->put_CoreSaturationPercent(20);
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        criteria->put_MaximumEpoxyRingGapUM(gapLimit);
        criteria->put_MaximumCoreSaturationPercent(saturationLimit);
        QCOMPARE(criteria->Exec(r), S_OK);
        CDetailedInspectionResult* d = detailedOf(criteria);
        int32_t v = -1;
        QCOMPARE(d->get_PassesEpoxyRing(&v), gapLimit < DBL_MAX ? S_OK : S_FALSE);
        QCOMPARE(v, epoxy ? 1 : 0);
        d->get_PassesCoreSaturation(&v);
        QCOMPARE(v, saturation ? 1 : 0);
        // the overall verdict is the zones' alone
        int32_t passes = 0;
        criteria->get_Passes(&passes);
        QCOMPARE(passes, 1);
        BSTR summary = nullptr;
        d->get_FailuresSummary(&summary);
        QCOMPARE(take(summary), failures);
        bool bagValue = !saturation;
        CBag<bool>::Read(static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(impl(r))), "PassesCoreSaturation", bagValue);
        QCOMPARE(bagValue, saturation);
        BSTR xml = nullptr;
        d->get_XMLSummary(0, &xml);
        const QByteArray doc = take(xml);
        QCOMPARE(doc.contains("<PassesEpoxyRing>"), gapLimit < DBL_MAX);
        QCOMPARE(doc.contains("<PassesCoreSaturation>"), saturationLimit < DBL_MAX);
        QVERIFY(doc.contains("  <InspectionZones>\n  </InspectionZones>\n"));
    }

    // An IEC-style single-mode profile: core 0-25, cladding 25-120, adhesive 120-130, contact
    // 130-250 um; one particle of a known size in one zone per row.
    void singleModeProfile_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QByteArray>("failures");
        QTest::newRow("clean") << -1.0 << 0.0 << true << QByteArray();
        QTest::newRow("any dirt in the core") << 5.0 << 1.0 << false << QByteArray("Core: Dirt");
        QTest::newRow("small dirt in the cladding") << 40.0 << 1.5 << true << QByteArray();
        QTest::newRow("5 um dirt in the cladding") << 40.0 << 5.0 << true << QByteArray();
        QTest::newRow("6 um dirt in the cladding") << 40.0 << 6.0 << false << QByteArray("Cladding: Dirt");
        QTest::newRow("dirt on the adhesive, no limit there") << 62.5 << 4.0 << true << QByteArray();
        QTest::newRow("dirt across the adhesive into cladding and contact") << 62.0 << 12.0 << false << QByteArray("Cladding: Dirt, Contact: Dirt");
        QTest::newRow("10 um dirt on the contact zone") << 100.0 << 10.0 << true << QByteArray();
        QTest::newRow("11 um dirt on the contact zone") << 100.0 << 11.0 << false << QByteArray("Contact: Dirt");
    }
    void singleModeProfile()
    {
        QFETCH(double, radius);
        QFETCH(double, diameter);
        QFETCH(bool, passes);
        QFETCH(QByteArray, failures);
        InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> profile(CLSID_InspectionProfile);
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
        profile->get_InspectionCriteria(&criteria);
        criteria->put_NumberOfInspectionZones(4);
        const char* names[4] = {"Core", "Cladding", "Adhesive", "Contact"};
        const double rings[4][2] = {{0, 25}, {25, 120}, {120, 130}, {130, 250}};
        for (int i = 0; i < 4; ++i) {
            InterfacePtr<IInspectionZone, &IID_IInspectionZone> z;
            criteria->get_InspectionZone(i, &z);
            BSTR n = SysAllocString(names[i]);
            z->put_Name(n);
            SysFreeString(n);
            z->put_InnerDiameterUM(rings[i][0]);
            z->put_OuterDiameterUM(rings[i][1]);
            if (i == 0) {
                z->put_MaximumNumberOfDirtParticles(0);
                z->put_MaximumNumberOfScratches(0);
            } else if (i == 1) {
                z->put_MaximumDirtDiameterUM(5);
                z->put_MinimumDirtDiameterUM(2);
                z->put_MaximumNumberOfDirtParticles(5);
            } else if (i == 3) {
                z->put_MaximumDirtDiameterUM(10);
            }
        }
        QList<Finding> findings;
        if (radius >= 0)
            findings.append({0, radius - diameter / 2, radius + diameter / 2, diameter, diameter * diameter});
        ResultPtr r = resultWith(findings);
        QCOMPARE(criteria->Exec(r), S_OK);
        int32_t verdict = -1;
        InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux>(criteria)->get_Passes(&verdict);
        QCOMPARE(verdict, passes ? 1 : 0);
        CDetailedInspectionResult* d = detailedOf(InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux>(criteria));
        BSTR summary = nullptr;
        d->get_FailuresSummary(&summary);
        QCOMPARE(take(summary), failures);
        BSTR xml = nullptr;
        d->get_XMLSummary(0, &xml);
        QProcess lint;
        lint.start("xmllint", {"--xpath", "count(//InspectionZone[Passes='false'])", "-"});
        lint.write(take(xml));
        lint.closeWriteChannel();
        QVERIFY(lint.waitForFinished(10000));
        QCOMPARE(lint.exitCode(), 0);
        QCOMPARE(lint.readAllStandardOutput().trimmed(), QByteArray::number(failures.count(":")));
    }

    void detailedResultRecord()
    {
        ResultPtr r = resultWith({{0, 10, 20, 6, 20}, {2, 0, 30, 4, 0}});
        impl(r)->BuildOverlays(false, false);
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        BSTR name = SysAllocString("SM <PC>");
        criteria->put_Name(name);
        SysFreeString(name);
        criteria->put_NumberOfInspectionZones(2);
        criteria->put_MaximumCoreSaturationPercent(50);
        criteria->Exec(r);
        InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> d;
        criteria->get_DetailedInspectionResult(&d);
        _ULARGE_INTEGER size;
        QCOMPARE(PersistPtr(d)->GetSizeMax(&size), S_OK);
        StreamPtr stream = memoryStream();
        QCOMPARE(PersistPtr(d)->Save(stream, 1), S_OK);
        const QByteArray bytes = contents(stream);
        QCOMPARE(quint64(bytes.size()), size.QuadPart);
        CComObject<CDetailedInspectionResult>* back = CDetailedInspectionResult::New();
        InterfacePtr<IDetailedInspectionResult, &IID_IDetailedInspectionResult> held(static_cast<IDetailedInspectionResult*>(back));
        QCOMPARE(back->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(back->m_zoneResults.size(), size_t(2));
        BSTR a = nullptr, b = nullptr;
        d->get_XMLSummary(0, &a);
        held->get_XMLSummary(0, &b);
        QCOMPARE(take(b), take(a));
        QCOMPARE(back->Load(memoryStream(bytes)), E_FAIL);
        InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> through(held);
        QVERIFY(through);
        CComObject<CDetailedInspectionResult>* bare = CDetailedInspectionResult::New();
        InterfacePtr<IUnknown, &IID_IUnknown> bareHeld(static_cast<IDetailedInspectionResult*>(bare));
        void* none = nullptr;
        QCOMPARE(bareHeld->QueryInterface(IID_IInspectionResultGraphicOverlay, &none), E_NOINTERFACE);
        // a raw result slot naming another class is refused
        QByteArray other = bytes;
        const int at = other.indexOf(QByteArray::fromHex("70a78b4b7f48c54b"));
        QVERIFY(at > 0);
        other[at] = '\x01';
        CComObject<CDetailedInspectionResult>* refused = CDetailedInspectionResult::New();
        InterfacePtr<IUnknown, &IID_IUnknown> refusedHeld(static_cast<IDetailedInspectionResult*>(refused));
        QCOMPARE(refused->Load(memoryStream(other)), E_FAIL);
    }

    // What a pass/fail run hands out after the engine, on a 641 x 480 result: the mask flags at
    // the particles' pixels (the last column included), and the two documents (new[]) read back
    // with libxml2.
    void passFailRunOutputs()
    {
        ResultPtr r = resultWith({{0, 40, 48, 8, 50}, {1, 200, 201, 1, 1}});
        InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> labels(CLSID_FiberImage);
        labels->Create(641, 480, 1, 16, 1);
        void* data = nullptr;
        VPAEntry* e = nullptr;
        labels->VPA(0, &data, &e);
        uint16_t* px = static_cast<uint16_t*>(data);
        for (int x = 100; x <= 102; ++x)
            px[e[x].x + e[50].y] = 1;
        px[e[640].x + e[479].y] = 2;
        impl(r)->put_LabelImage(labels);
        impl(r)->BuildOverlays(false, false);
        InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> profile(CLSID_InspectionProfile);
        BSTR name = SysAllocString("SM & MM");
        profile->put_Name(name);
        SysFreeString(name);
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
        profile->get_InspectionCriteria(&criteria);
        criteria->put_NumberOfInspectionZones(1);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> cladding;
        criteria->get_InspectionZone(0, &cladding);
        cladding->put_InnerDiameterUM(50);
        cladding->put_OuterDiameterUM(240);
        cladding->put_MaximumDirtDiameterUM(5);

        std::vector<unsigned char> mask(641 * 480, 0x77);
        char* detailed = nullptr;
        char* raw = nullptr;
        QCOMPARE(passfail::JudgeAndReport(r, profile, 641, 480, mask.data(), &detailed, &raw), 1);
        QCOMPARE(int(mask[50 * 641 + 101]), 2);
        QCOMPARE(int(mask[479 * 641 + 640]), 4);
        QCOMPARE(int(mask[0]), 0);
        QCOMPARE(int(std::count(mask.begin(), mask.end(), 0)), 641 * 480 - 4);
        QVERIFY(detailed && raw);
        xmlDocPtr doc = xmlReadMemory(detailed, int(std::strlen(detailed)), "detailed.xml", nullptr, XML_PARSE_NONET);
        QVERIFY(doc);
        xmlNodePtr root = xmlDocGetRootElement(doc);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(root->name)), QByteArray("DetailedInspectionResult"));
        xmlChar* passes = xmlNodeGetContent(root->children->next);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(passes)), QByteArray("false"));
        xmlFree(passes);
        xmlFreeDoc(doc);
        doc = xmlReadMemory(raw, int(std::strlen(raw)), "raw.xml", nullptr, XML_PARSE_NONET);
        QVERIFY(doc);
        xmlFreeDoc(doc);
        delete[] detailed;
        delete[] raw;
        BSTR criteriaName = nullptr;
        criteria->get_Name(&criteriaName);
        QCOMPARE(take(criteriaName), QByteArray("SM & MM"));

        // without criteria nothing is touched
        InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> bare(CLSID_InspectionProfile);
        bare->put_InspectionCriteria(nullptr);
        char* untouched = reinterpret_cast<char*>(&mask);
        mask[0] = 0x55;
        QCOMPARE(passfail::JudgeAndReport(r, bare, 641, 480, mask.data(), &untouched, nullptr), 0);
        QVERIFY(untouched == reinterpret_cast<char*>(&mask));
        QCOMPARE(int(mask[0]), 0x55);
    }

    void failuresSummaryOrder()
    {
        ResultPtr r = resultWith({{1, 5, 10, 20, 50}, {2, 30, 40, 9, 0}, {0, 30, 40, 9, 5}});
        CriteriaPtr criteria(CLSID_InspectionCriteria);
        criteria->put_NumberOfInspectionZones(2);
        InterfacePtr<IInspectionZone, &IID_IInspectionZone> a, b;
        criteria->get_InspectionZone(0, &a);
        criteria->get_InspectionZone(1, &b);
        BSTR n = SysAllocString("A");
        a->put_Name(n);
        SysFreeString(n);
        n = SysAllocString("B");
        b->put_Name(n);
        SysFreeString(n);
        a->put_OuterDiameterUM(25);
        a->put_MaximumChipDiameterUM(10);
        b->put_InnerDiameterUM(25);
        b->put_OuterDiameterUM(120);
        b->put_MaximumScratchWidthUM(3);
        b->put_MaximumDefectDiameterUM(5);
        criteria->Exec(r);
        BSTR summary = nullptr;
        detailedOf(criteria)->get_FailuresSummary(&summary);
        QCOMPARE(take(summary), QByteArray("A: Chips, B: Scratches, B: Defects"));
    }

    // The factory profiles' "n from x to y um": more than n defects of x um and more fail the
    // zone; a defect of exactly x is counted, one just below it is not.
    void factoryCountLimits_data()
    {
        QTest::addColumn<int>("table"); // the row of the factory table
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("failures");
        QTest::newRow("SM PC B: five of 2 um") << 0 << 40.0 << 2.0 << 5 << QByteArray();
        QTest::newRow("SM PC B: six of 2 um") << 0 << 40.0 << 2.0 << 6 << QByteArray("B: Defects");
        QTest::newRow("SM PC B: six of 1.99 um") << 0 << 40.0 << 1.99 << 6 << QByteArray();
        QTest::newRow("SM PC B: one of 5 um") << 0 << 40.0 << 5.0 << 1 << QByteArray();
        QTest::newRow("SM APC B: six of 2 um") << 1 << 40.0 << 2.0 << 6 << QByteArray("B: Defects");
        QTest::newRow("MM B: six of 5 um") << 2 << 45.0 << 5.0 << 6 << QByteArray("B: Defects");
        QTest::newRow("MM B: six of 4.99 um") << 2 << 45.0 << 4.99 << 6 << QByteArray();
        QTest::newRow("MM D: six of 20 um") << 2 << 95.0 << 20.0 << 6 << QByteArray("D: Defects");
        QTest::newRow("MM D: five of 20 um") << 2 << 95.0 << 20.0 << 5 << QByteArray();
    }
    void factoryCountLimits()
    {
        QFETCH(int, table);
        QFETCH(double, radius);
        QFETCH(double, diameter);
        QFETCH(int, count);
        QFETCH(QByteArray, failures);
        InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> profile(CLSID_InspectionProfile);
        QCOMPARE(PersistPtr(profile)->Load(memoryStream(iecprofiles::Profile(iecprofiles::Table().at(table)))), S_OK);
        InterfacePtr<IInspectionCriteria, &IID_IInspectionCriteria> criteria;
        profile->get_InspectionCriteria(&criteria);
        QList<Finding> findings;
        for (int i = 0; i < count; ++i)
            findings.append({0, radius - diameter / 2, radius + diameter / 2, diameter, diameter * diameter});
        QCOMPARE(criteria->Exec(resultWith(findings)), S_OK);
        BSTR summary = nullptr;
        detailedOf(InterfacePtr<IInspectionCriteriaAux, &IID_IInspectionCriteriaAux>(criteria))->get_FailuresSummary(&summary);
        QCOMPARE(take(summary), failures);
    }
};

QTEST_APPLESS_MAIN(tst_Evaluation)
#include "tst_evaluation.moc"
