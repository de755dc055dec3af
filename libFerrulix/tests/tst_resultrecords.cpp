// The records an inspection leaves and the overlays they carry: particles, scratches and zone
// results (XML elements checked as well-formed by xmllint, CSV rows, "part", "scra", "izre"
// records of every stored version), the circle, line and scratch overlays ("cgov", "ligo",
// "scgo"), and the geometric tests of scratches.
#include "geometry/linegraphicoverlay.h"
#include "profiles/overlays.h"
#include "profiles/particle.h"
#include "geometry/polygon.h"
#include "profiles/recordio.h"
#include "profiles/scratch.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"
#include "profiles/xmltext.h"
#include "profiles/zoneresult.h"

#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <locale>
#include <sstream>

typedef InterfacePtr<IParticleAux, &IID_IParticleAux> ParticlePtr;
typedef InterfacePtr<IScratchAux, &IID_IScratchAux> ScratchPtr;
typedef InterfacePtr<IInspectionZoneResultAux, &IID_IInspectionZoneResultAux> ZoneResultPtr;

namespace {


// xmllint's verdict on a fragment wrapped in a root element.
bool wellFormed(const QByteArray& fragment, QByteArray* complaint = nullptr)
{
    QProcess lint;
    lint.start("xmllint", {"--noout", "-"});
    lint.write("<Root>\n" + fragment + "</Root>\n");
    lint.closeWriteChannel();
    lint.waitForFinished(10000);
    if (complaint)
        *complaint = lint.readAllStandardError();
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

QByteArray xmlOf(IParticle* p)
{
    BSTR s = nullptr;
    p->get_XMLSummary(0, &s);
    QByteArray t = s ? QByteArray(s->c_str()) : QByteArray();
    SysFreeString(s);
    return t;
}

CParticle* particleOf(const ParticlePtr& p)
{
    return static_cast<CParticle*>(static_cast<IParticleAux*>(p));
}

CScratch* scratchOf(const ScratchPtr& s)
{
    return static_cast<CScratch*>(static_cast<IScratchAux*>(s));
}

CInspectionZoneResult* zoneOf(const ZoneResultPtr& z)
{
    return static_cast<CInspectionZoneResult*>(static_cast<IInspectionZoneResultAux*>(z));
}

ParticlePtr newParticle()
{
    return ParticlePtr(static_cast<IParticleAux*>(CParticle::New()));
}

ScratchPtr newScratch()
{
    return ScratchPtr(static_cast<IScratchAux*>(CScratch::New()));
}

ZoneResultPtr newZoneResult()
{
    return ZoneResultPtr(static_cast<IInspectionZoneResultAux*>(CInspectionZoneResult::New()));
}

} // namespace

class tst_ResultRecords : public QObject {
    Q_OBJECT

private slots:
    void particleTexts()
    {
        ParticlePtr p = newParticle();
        const QByteArray xml = xmlOf(p);
        QCOMPARE(xml, QByteArray("    <Particle Kind=\"Dirt\">\n"
                                 "      <MinRadiusUM>0</MinRadiusUM>\n      <MaxRadiusUM>0</MaxRadiusUM>\n"
                                 "      <MinRadiusHoleUM>0</MinRadiusHoleUM>\n      <MaxRadiusHoleUM>0</MaxRadiusHoleUM>\n"
                                 "      <Label>0</Label>\n      <DiameterUM>0</DiameterUM>\n      <AreaUM2>0</AreaUM2>\n"
                                 "      <XCentroidUM>0</XCentroidUM>\n      <YCentroidUM>0</YCentroidUM>\n"
                                 "      <Contrast>0</Contrast>\n      <Passes>true</Passes>\n    </Particle>\n"));
        QVERIFY(wellFormed(xml));
        std::ostringstream csv;
        particleOf(p)->SaveCSV(csv, true);
        QCOMPARE(QByteArray(csv.str().c_str()),
                 QByteArray("MinRadiusUM,MaxRadiusUM,MinRadiusHoleUM,MaxRadiusHoleUM,ParticleKind,Label,DiameterUM,AreaUM2,"
                            "XCentroidUM,YCentroidUM,Contrast,Passes\n0,0,0,0,Dirt,0,0,0,0,0,0,1\n"));
        particleOf(p)->put_ParticleKind(1);
        particleOf(p)->put_DiameterUM(1234567);
        particleOf(p)->put_AreaUM2(0.000123);
        p->put_Passes(0);
        QVERIFY(xmlOf(p).contains("Kind=\"Crack/Chip\""));
        QVERIFY(xmlOf(p).contains("<DiameterUM>1.23457e+06</DiameterUM>"));
        QVERIFY(xmlOf(p).contains("<AreaUM2>0.000123</AreaUM2>"));
        QVERIFY(xmlOf(p).contains("<Passes>false</Passes>"));
        std::ostringstream row;
        particleOf(p)->SaveCSV(row, false);
        QCOMPARE(QByteArray(row.str().c_str()), QByteArray("0,0,0,0,Chip,0,1.23457e+06,0.000123,0,0,0,0\n"));
        double contrast = 1;
        QCOMPARE(p->get_Contrast(&contrast), S_FALSE);
        QCOMPARE(p->put_Unknown(nullptr), S_FALSE);
    }

    void particleRecords()
    {
        ParticlePtr p = newParticle();
        CParticle* c = particleOf(p);
        c->put_Zones(3);
        c->put_MinRadiusUM(10.5);
        c->put_MaxRadiusHoleUM(77);
        c->put_Label(513);
        c->put_Contrast(-0.25);
        BSTR d = SysAllocString("near the core");
        p->put_Description(d);
        SysFreeString(d);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(p, &sizeMax);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        QCOMPARE(bytes.mid(94, 16), QByteArray(16, '\0'));
        QCOMPARE(bytes.at(110), '\1');
        ParticlePtr back = newParticle();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(saved(back), bytes);
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), E_FAIL);

        // version 1.0: no description, no bag; 1.1: description, no bag
        QByteArray v10 = bytes.left(111);
        qToLittleEndian<double>(1.0, v10.data() + 4);
        ParticlePtr old = newParticle();
        BSTR keep = SysAllocString("kept");
        old->put_Description(keep);
        SysFreeString(keep);
        QCOMPARE(PersistPtr(old)->Load(memoryStream(v10)), S_OK);
        BSTR text = nullptr;
        old->get_Description(&text);
        QCOMPARE(QByteArray(text->c_str()), QByteArray("kept"));
        SysFreeString(text);
        QByteArray v11 = bytes.left(bytes.size() - 4);
        qToLittleEndian<double>(1.1, v11.data() + 4);
        ParticlePtr mid = newParticle();
        QCOMPARE(PersistPtr(mid)->Load(memoryStream(v11)), S_OK);
        text = nullptr;
        mid->get_Description(&text);
        QCOMPARE(QByteArray(text->c_str()), QByteArray("near the core"));
        SysFreeString(text);
    }

    void particleDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        ParticlePtr p = newParticle();
        const QByteArray good = saved(p);
        QByteArray magic = good;
        magic[0] = 'P';
        QByteArray version = good;
        qToLittleEndian<double>(1.3, version.data() + 4);
        QByteArray unknownClass = good;
        unknownClass[94] = '\x7f';
        QByteArray hugeText = good;
        qToLittleEndian<quint32>(0x7fffffff, hugeText.data() + 111);
        QTest::newRow("magic") << magic;
        QTest::newRow("version 1.3") << version;
        QTest::newRow("attached object of an unknown class") << unknownClass;
        QTest::newRow("description longer than the stream") << hugeText;
        QTest::newRow("truncated") << good.left(60);
    }
    void particleDamagedRecords()
    {
        QFETCH(QByteArray, record);
        ParticlePtr p = newParticle();
        StdoutCapture quiet;
        QCOMPARE(PersistPtr(p)->Load(memoryStream(record)), E_FAIL);
        QCOMPARE(PersistPtr(p)->InitNew(), S_OK);
    }

    void scratchTexts()
    {
        ScratchPtr s = newScratch();
        BSTR xml = nullptr;
        s->get_XMLSummary(0, &xml);
        QByteArray text(xml->c_str());
        SysFreeString(xml);
        QCOMPARE(text.count('\n'), 13);
        QVERIFY(text.startsWith("    <Scratch Version=\"1.1\" Polarity=\"Light\">\n"));
        std::ostringstream csv;
        scratchOf(s)->SaveCSV(csv, false);
        QCOMPARE(QByteArray(csv.str().c_str()), QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0,1,0\n"));

        // comments and zone names with markup, quotes, Latin-1 and control characters stay
        // well formed and come back as written
        BSTR comment = SysAllocString("a<b & \"c\" 'd' \xb5m\x01");
        scratchOf(s)->put_Comment(comment);
        SysFreeString(comment);
        BSTR zones = SysAllocString("Zone <A>, Zone&B");
        s->put_Zones(zones);
        SysFreeString(zones);
        scratchOf(s)->put_Dark(1);
        xml = nullptr;
        s->get_XMLSummary(0, &xml);
        text = QByteArray(xml->c_str());
        SysFreeString(xml);
        QVERIFY(text.contains("Polarity=\"Dark\""));
        QVERIFY(text.contains("<Comment>a&lt;b &amp; &quot;c&quot; &apos;d&apos; \xc2\xb5m?</Comment>"));
        QVERIFY(text.contains("<Zones>Zone &lt;A&gt;, Zone&amp;B</Zones>"));
        QByteArray complaint;
        QVERIFY2(wellFormed(text, &complaint), complaint.constData());

        double width = -1;
        QCOMPARE(s->get_WidthUM(&width), S_FALSE);
        scratchOf(s)->put_WidthUM(3.5);
        QCOMPARE(s->get_WidthUM(&width), S_OK);
        int32_t dark = 0;
        QCOMPARE(s->get_Dark(&dark), S_FALSE);
        QCOMPARE(dark, 1);
    }

    // The comment and zones getters free what the caller's pointer holds and answer S_FALSE
    // with null for an empty text.
    void scratchTextGetters()
    {
        ScratchPtr s = newScratch();
        BSTR out = SysAllocString("caller's old text");
        QCOMPARE(s->get_Comment(&out), S_FALSE);
        QVERIFY(out == nullptr);
        out = SysAllocString("caller's old text");
        QCOMPARE(s->get_Zones(&out), S_FALSE);
        QVERIFY(out == nullptr);
        BSTR z = SysAllocString("Zone A");
        s->put_Zones(z);
        SysFreeString(z);
        out = SysAllocString("caller's old text");
        QCOMPARE(s->get_Zones(&out), S_OK);
        QCOMPARE(QByteArray(out->c_str()), QByteArray("Zone A"));
        SysFreeString(out);
    }

    void scratchOverlay()
    {
        ScratchPtr s = newScratch();
        scratchOf(s)->Create(1, 2, 30, 40);
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> line(s);
        QVERIFY(line);
        uint32_t colour = 0;
        line->get_Color(&colour);
        QCOMPARE(colour, 65280u);
        double x1, y1, x2, y2;
        line->Get(&x1, &y1, &x2, &y2);
        QCOMPARE(x2, 30.0);
        InterfacePtr<IScratchGraphicOverlay, &IID_IScratchGraphicOverlay> overlay(s);
        QVERIFY(overlay);
        QCOMPARE(overlay->put_Width(-0.5), E_FAIL);
        QCOMPARE(overlay->put_Width(2.5), S_OK);
        overlay->put_OverWidth(1);
        overlay->PutMarkers(4, 5);

        // a scratch overlay on its own: red lines; the colour reaches both edges
        InterfacePtr<IScratchGraphicOverlay, &IID_IScratchGraphicOverlay> alone(CLSID_ScratchGraphicOverlay);
        alone->get_Color(&colour);
        QCOMPARE(colour, 255u);
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> aloneLine(alone);
        QCOMPARE(aloneLine->put_PenWidth(3), S_OK);

        quint64 sizeMax = 0;
        const QByteArray bytes = saved(overlay, &sizeMax);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        QCOMPARE(bytes.left(4), QByteArray("scgo"));
        InterfacePtr<IScratchGraphicOverlay, &IID_IScratchGraphicOverlay> back(CLSID_ScratchGraphicOverlay);
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        double w = 0, a = 1, b = 1;
        int32_t over = 0;
        back->get_Width(&w);
        back->get_OverWidth(&over);
        back->GetMarkers(&a, &b);
        QCOMPARE(w, 2.5);
        QCOMPARE(over, 1);
        QCOMPARE(a + b, 0.0);
        back->Get(&x1, &y1, &x2, &y2);
        QCOMPARE(y2, 40.0);
        back->get_Color(&colour);
        QCOMPARE(colour, 65280u);
        QByteArray v11 = bytes;
        qToLittleEndian<double>(1.1, v11.data() + 4);
        InterfacePtr<IScratchGraphicOverlay, &IID_IScratchGraphicOverlay> refused(CLSID_ScratchGraphicOverlay);
        QCOMPARE(PersistPtr(refused)->Load(memoryStream(v11)), E_FAIL);
    }

    void scratchRecords()
    {
        ScratchPtr s = newScratch();
        CScratch* c = scratchOf(s);
        c->put_MinRadiusUM(3);
        c->put_MaxRadiusUM(60);
        c->put_X2UM(-12.5);
        c->put_Quality(0.75);
        c->Create(10, 10, 50, 20);
        BSTR comment = SysAllocString("hand note");
        c->put_Comment(comment);
        SysFreeString(comment);
        BSTR zones = SysAllocString("Zone A, Zone B");
        s->put_Zones(zones);
        SysFreeString(zones);
        s->put_IntersectsCore(1);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(s, &sizeMax);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        QCOMPARE(bytes.left(4), QByteArray("scra"));
        ScratchPtr back = newScratch();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(saved(back), bytes);
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> line(back);
        double x1, y1, x2, y2;
        line->Get(&x1, &y1, &x2, &y2);
        QCOMPARE(x2, 50.0);

        // version 1.1: comment, no zones text, overlay or bag
        const int commentAt = 124;
        QByteArray v11 = bytes.left(commentAt + 4 + 2 * 9);
        qToLittleEndian<double>(1.1, v11.data() + 4);
        ScratchPtr old = newScratch();
        QCOMPARE(PersistPtr(old)->Load(memoryStream(v11)), S_OK);
        BSTR text = nullptr;
        QCOMPARE(old->get_Comment(&text), S_OK);
        QCOMPARE(QByteArray(text->c_str()), QByteArray("hand note"));
        SysFreeString(text);
        text = nullptr;
        QCOMPARE(old->get_Zones(&text), S_FALSE);
        // version 1.0: the comment in the older form (one more unit after it)
        QByteArray v10 = v11 + QByteArray(2, '\0');
        qToLittleEndian<double>(1.0, v10.data() + 4);
        ScratchPtr oldest = newScratch();
        QCOMPARE(PersistPtr(oldest)->Load(memoryStream(v10)), S_OK);
        QCOMPARE(PersistPtr(newScratch())->Load(memoryStream(bytes.left(130))), E_FAIL);
    }

    void scratchGeometry()
    {
        ScratchPtr s = newScratch();
        CScratch* c = scratchOf(s);
        c->Create(0, 0, 100, 0);
        c->put_Width(4);
        InterfacePtr<IPolygon, &IID_IPolygon> inside(CLSID_FiberPolygon), beyond(CLSID_FiberPolygon);
        SVertice in[3] = {{0, -2}, {100, 2}, {50, 0}};
        SVertice out[3] = {{0, 0}, {100.1, 0}, {50, 0}};
        inside->Create(3, in);
        beyond->Create(3, out);
        QCOMPARE(c->Contains(inside), S_OK);
        QCOMPARE(c->Contains(beyond), S_FALSE);

        double nx, ny, fx, fy, unused = 7;
        c->GetDistancesFromPoint(50, 10, &nx, &ny, &unused, &fx, &fy, &unused);
        QCOMPARE(nx, 50.0);
        QCOMPARE(ny, 0.0);
        QCOMPARE(fx, 0.0);
        QCOMPARE(unused, 7.0);
        c->GetDistancesFromPoint(120, 3, &nx, &ny, &unused, &fx, &fy, &unused);
        QCOMPARE(nx, 100.0);
        QCOMPARE(fx, 0.0);
        ScratchPtr dot = newScratch();
        scratchOf(dot)->Create(5, 6, 5, 6);
        scratchOf(dot)->GetDistancesFromPoint(20, 20, &nx, &ny, &unused, &fx, &fy, &unused);
        QCOMPARE(nx, 5.0);
        QCOMPARE(fy, 6.0);
    }

    void scratchAndZoneIntersect_data()
    {
        QTest::addColumn<int>("center");
        QTest::addColumn<double>("inner");
        QTest::addColumn<double>("outer");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("answer");
        QTest::newRow("inside the inner circle") << 1 << 50.0 << 100.0 << 10.0 << 25.0 << int(S_FALSE);
        QTest::newRow("reaching in") << 1 << 50.0 << 100.0 << 10.0 << 25.1 << int(S_OK);
        QTest::newRow("outside") << 1 << 50.0 << 100.0 << 50.0 << 70.0 << int(S_FALSE);
        QTest::newRow("core zone") << 1 << 0.0 << 50.0 << 0.0 << 10.0 << int(S_OK);
        QTest::newRow("core zone, beyond") << 1 << 0.0 << 50.0 << 25.0 << 40.0 << int(S_FALSE);
        QTest::newRow("hole centre uses the hole radii") << 2 << 0.0 << 50.0 << 25.0 << 40.0 << int(S_OK);
    }
    void scratchAndZoneIntersect()
    {
        QFETCH(int, center);
        QFETCH(double, inner);
        QFETCH(double, outer);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, answer);
        ZoneResultPtr zone = newZoneResult();
        zoneOf(zone)->m_center = center;
        zoneOf(zone)->m_innerDiameterUM = inner;
        zoneOf(zone)->m_outerDiameterUM = outer;
        ScratchPtr s = newScratch();
        scratchOf(s)->put_MinRadiusUM(minimum);
        scratchOf(s)->put_MaxRadiusUM(maximum);
        // hole radii well inside every ring but the core zone's
        scratchOf(s)->put_MinRadiusHoleUM(center == 2 ? 0 : 500);
        scratchOf(s)->put_MaxRadiusHoleUM(center == 2 ? 10 : 600);
        QCOMPARE(s->Intersects(zone), int32_t(answer));
        QCOMPARE(zoneOf(zone)->Intersects(s), int32_t(answer));
    }

    void zoneResultTexts()
    {
        ZoneResultPtr zone = newZoneResult();
        BSTR xml = nullptr;
        zone->get_XMLSummary(0, &xml);
        QByteArray text(xml->c_str());
        SysFreeString(xml);
        QVERIFY(text.startsWith("    <InspectionZone>\n      <Passes>false</Passes>\n"));
        QVERIFY(text.endsWith("</InspectionZone>\n"));
        QVERIFY(!text.contains('\0'));
        QVERIFY(wellFormed(text));
        zoneOf(zone)->m_name = "A&B<1>\xb5";
        xml = nullptr;
        zone->get_XMLSummary(0, &xml);
        text = QByteArray(xml->c_str());
        SysFreeString(xml);
        QVERIFY(text.startsWith("    <InspectionZone ZoneName=\"A&amp;B&lt;1&gt;\xc2\xb5\">\n"));
        QVERIFY(wellFormed(text));
        CString quoted("say \"x\"");
        CInspectionZoneResult::MakeSafe(quoted);
        QCOMPARE(QByteArray(static_cast<const char*>(quoted)), QByteArray("say &quot;x&quot;"));
    }

    void zoneResultRecords()
    {
        ZoneResultPtr zone = newZoneResult();
        CInspectionZoneResult* z = zoneOf(zone);
        z->m_name = "Zone B";
        z->m_passes = true;
        z->m_passesDefects = true;
        z->m_outerDiameterUM = 120;
        z->m_center = 2;
        z->m_dirtParticleCount = 4;
        z->m_defectParticleAreaUM2 = 12.5;
        InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay> circle(zone);
        QVERIFY(circle);
        circle->Create(320, 240, 96);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(zone, &sizeMax);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        ZoneResultPtr back = newZoneResult();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(saved(back), bytes);
        double cx, cy, r;
        InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay>(back)->Get(&cx, &cy, &r);
        QCOMPARE(r, 96.0);

        // version 1.0: four flags, no counts; the fields it lacks keep their values
        const int s = 4 + 12;
        QByteArray v10 = bytes.left(12 + s + 4) + bytes.mid(12 + s + 5, 56);
        v10 += saved(InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay>(CLSID_FiberCircleGraphicOverlay));
        qToLittleEndian<double>(1.0, v10.data() + 4);
        ZoneResultPtr old = newZoneResult();
        zoneOf(old)->m_dirtParticleCount = 99;
        QCOMPARE(PersistPtr(old)->Load(memoryStream(v10)), S_OK);
        int32_t n = 0;
        old->get_DirtParticleCount(&n);
        QCOMPARE(n, 99);
        double outer = 0;
        old->get_OuterDiameterUM(&outer);
        QCOMPARE(outer, 120.0);
    }

    void circleOverlay()
    {
        InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay> circle(CLSID_FiberCircleGraphicOverlay);
        circle->Create(10.5, 20.5, 3);
        tagRECT box;
        InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(circle);
        tip->get_BoundingBox(&box);
        QCOMPARE(box.left, 7);
        QCOMPARE(box.top, 17);
        QCOMPARE(box.right, 14);
        QCOMPARE(box.bottom, 24);
        StdoutCapture capture;
        QCOMPARE(circle->put_PenWidth(-1), E_FAIL);
        QCOMPARE(QByteArray(capture.text().c_str()), QByteArray("Error: ICircleGraphicOverlay::put_PenWidth: width cannot be negative.\n"));
        int32_t width = 5;
        circle->get_PenWidth(&width);
        QCOMPARE(width, 0);
        QCOMPARE(circle->Render(nullptr, 0), E_NOTIMPL);

        // the version 1.0 record has no description; 1.1 has it in the older form
        BSTR d = SysAllocString("Zone A");
        circle->put_Description(d);
        SysFreeString(d);
        const QByteArray v12 = saved(circle);
        QCOMPARE(v12.size(), 48 + 4 + 12);
        QByteArray v10 = v12.left(48);
        qToLittleEndian<double>(1.0, v10.data() + 4);
        PersistPtr fresh(CLSID_FiberCircleGraphicOverlay);
        QCOMPARE(fresh->Load(memoryStream(v10)), S_OK);
        QByteArray v11 = v12 + QByteArray(2, '\0');
        qToLittleEndian<double>(1.1, v11.data() + 4);
        InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay> back(CLSID_FiberCircleGraphicOverlay);
        QCOMPARE(PersistPtr(back)->Load(memoryStream(v11)), S_OK);
        BSTR text = nullptr;
        back->get_Description(&text);
        QCOMPARE(QByteArray(text->c_str()), QByteArray("Zone A"));
        SysFreeString(text);
    }

    void lineOverlayRecord()
    {
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> line(CLSID_FiberLineGraphicOverlay);
        QVERIFY(line);
        line->Create(5.2, 7.9, 1.5, 3.1);
        line->put_PenWidth(2);
        BSTR d = SysAllocString("edge");
        line->put_Description(d);
        SysFreeString(d);
        quint64 sizeMax = 0;
        const QByteArray bytes = saved(line, &sizeMax);
        QCOMPARE(bytes.size(), 57 + 4 + 8);
        QCOMPARE(quint64(bytes.size()), sizeMax);
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> back(CLSID_FiberLineGraphicOverlay);
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(saved(back), bytes);
        QByteArray v11 = bytes;
        qToLittleEndian<double>(1.1, v11.data() + 4);
        InterfacePtr<ILineGraphicOverlay, &IID_ILineGraphicOverlay> refused(CLSID_FiberLineGraphicOverlay);
        QCOMPARE(PersistPtr(refused)->Load(memoryStream(v11)), E_FAIL);
    }

    void csvFields()
    {
        QCOMPARE(xmltext::CsvField("plain"), std::string("plain"));
        QCOMPARE(xmltext::CsvField("a,b"), std::string("\"a,b\""));
        QCOMPARE(xmltext::CsvField("say \"hi\"\n"), std::string("\"say \"\"hi\"\"\n\""));
    }

    // Defect texts print their sizes with a fixed count of decimals, whatever the size.
    void fixedNumbers()
    {
        QCOMPARE(xmltext::Fixed(12.345, 1), std::string("12.3"));
        QCOMPARE(xmltext::Fixed(-0.5, 2), std::string("-0.50"));
        QCOMPARE(xmltext::Fixed(std::nan(""), 1), std::string("nan"));
        QCOMPARE(xmltext::Fixed(-HUGE_VAL, 1), std::string("-inf"));
        const std::string huge = xmltext::Fixed(1e300, 2);
        QCOMPARE(huge.size(), size_t(301 + 3));
        QCOMPARE(huge.substr(0, 4), std::string("1000"));
        QCOMPARE(huge.substr(huge.size() - 3), std::string(".00"));
    }

    // A number's line reads as the stream itself writes it (the template's form), in a stream of
    // the default form and in streams of any other (precision, fixed, sign, width, a locale with
    // a decimal comma), and with a tag longer than the line's own buffer.
    void childNumbers_data()
    {
        QTest::addColumn<double>("value");
        const double rows[] = {0.0, -0.0, 1.0, 0.1, 1.0 / 3.0, -2.5, 123456.0, 1234567.0, 999999.5, 0.000123456789,
                               1e-5, 1e-300, 5e-324, 1.7976931348623157e308, std::nan(""), -std::nan(""), HUGE_VAL,
                               -HUGE_VAL, 62.499999999999993};
        for (const double v : rows)
            QTest::addRow("%.17g", v) << v;
    }
    void childNumbers()
    {
        QFETCH(double, value);
        struct Comma : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
        };
        const std::string longTag(300, 't');
        for (int form = 0; form < 7; ++form) {
            auto shaped = [form](std::ostringstream &out) {
                if (form == 1)
                    out.precision(10);
                if (form == 2)
                    out << std::fixed;
                if (form == 3)
                    out << std::showpos;
                if (form == 4)
                    out.width(12);
                if (form == 5)
                    out.imbue(std::locale(std::locale::classic(), new Comma));
            };
            const char *tag = form == 6 ? longTag.c_str() : "DiameterUM";
            std::ostringstream own, plain;
            shaped(own);
            shaped(plain);
            xmltext::Child(own, "      ", tag, value);
            xmltext::Child<double>(plain, "      ", tag, value);
            QCOMPARE(own.str(), plain.str());
        }
    }
};

QTEST_APPLESS_MAIN(tst_ResultRecords)
#include "tst_resultrecords.moc"
