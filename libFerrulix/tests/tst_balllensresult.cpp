// The ball-lens result and particle records: the "blpa" and "blir" records (round trip, sizes,
// older versions, damaged records and classes that are not allowed), the
// "LensElementInspectionResult" document, the overlays and their descriptions, tool tips, the
// pass/fail bitmaps and the fiber result's face.
#include "endface/balllensresult.h"
#include "image/imageinterfaces.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"

#include <QTest>
#include <cmath>
#include <cstring>

typedef InterfacePtr<IBallLensInspectionResult, &IID_IBallLensInspectionResult> ResultPtr;
typedef InterfacePtr<IParticleAux, &IID_IParticleAux> ParticleAuxPtr;
typedef InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> OverlayPtr;

namespace {

CBallLensInspectionResult* impl(const ResultPtr& r)
{
    return static_cast<CBallLensInspectionResult*>(static_cast<IBallLensInspectionResult*>(r));
}

void putText(CBallLensInspectionResult* r, int32_t (CBallLensInspectionResult::*put)(BSTR), const char* text)
{
    BSTR s = SysAllocString(text);
    (r->*put)(s);
    SysFreeString(s);
}

// 37 x 9 labels: particle 1 at columns 2-4 of rows 2-3, particle 2 at column 30 of row 7.
InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> labels()
{
    InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> image(CLSID_FiberImage);
    image->Create(37, 9, 1, 16, 1);
    void* data = nullptr;
    VPAEntry* e = nullptr;
    image->VPA(0, &data, &e);
    uint16_t* p = static_cast<uint16_t*>(data);
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            p[e[x].x + e[y].y] = 1;
    p[e[30].x + e[7].y] = 2;
    return image;
}

CComObject<CBallLensParticle>* particle(uint16_t label, double diameter)
{
    CComObject<CBallLensParticle>* p = CBallLensParticle::New();
    p->put_Label(label);
    p->put_DiameterUM(diameter);
    p->put_MinRadiusUM(1.5 * label);
    p->put_MaxRadiusUM(2.5 * label);
    p->put_AreaUM2(6.25 * label);
    p->put_XCentroidUM(-3.0 * label);
    p->put_YCentroidUM(4.0 * label);
    return p;
}

ResultPtr filled()
{
    CComObject<CBallLensInspectionResult>* c = CBallLensInspectionResult::New();
    ResultPtr r(static_cast<IBallLensInspectionResult*>(c));
    c->PushBallLensParticle(particle(1, 12.34));
    c->PushBallLensParticle(particle(2, 0.5));
    c->put_LabelImage(labels());
    c->put_XCenterPix(18);
    c->put_YCenterPix(4);
    c->put_DiameterUM(500);
    c->put_UMPerPixel(0.5);
    c->put_DirtSensitivity(0.25);
    putText(c, &CBallLensInspectionResult::put_AcquisitionDevice, "USB3");
    putText(c, &CBallLensInspectionResult::put_Microscope, "PELK");
    putText(c, &CBallLensInspectionResult::put_Magnification, "High");
    putText(c, &CBallLensInspectionResult::put_FiberKind, "Lens Element");
    putText(c, &CBallLensInspectionResult::put_Sensor, "S1");
    putText(c, &CBallLensInspectionResult::put_TimeStamp, "December 17, 2026, 4:10:00 AM");
    c->put_ElapsedTimeSec(0.125);
    c->BuildOverlays();
    return r;
}

ResultPtr loaded(const QByteArray& bytes, int32_t* status)
{
    ResultPtr r(static_cast<IBallLensInspectionResult*>(CBallLensInspectionResult::New()));
    PersistPtr persist(r);
    StreamPtr stream = memoryStream(bytes);
    *status = persist->Load(stream);
    return r;
}

void putU32(QByteArray& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void putF64(QByteArray& b, double v) { b.append(reinterpret_cast<const char*>(&v), 8); }
void putU16(QByteArray& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }
void putStr(QByteArray& b, const char* s)
{
    // A string record: a 32-bit unit count, then 16-bit units.
    const uint32_t n = uint32_t(std::strlen(s));
    putU32(b, n);
    for (uint32_t i = 0; i < n; ++i)
        putU16(b, uint16_t(uint8_t(s[i])));
}

} // namespace

class TestBallLensResult : public QObject {
    Q_OBJECT

private slots:
    void particleFaces();
    void particleRecord();
    void roundTrip();
    void damagedRecords_data();
    void damagedRecords();
    void oldResultRecord();
    void xmlDocument();
    void overlaysAndToolTips();
    void highlightBuiltOnce();
    void fiberFace();
};

void TestBallLensResult::particleFaces()
{
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> p(static_cast<IBallLensParticle*>(particle(3, 7)));
    QVERIFY(ParticleAuxPtr(p));
    QVERIFY(OverlayPtr(p));
    QVERIFY(!PersistPtr(p));
    InterfacePtr<IParticleAux, &IID_IParticleAux> aux(p);
    double v = -1;
    QCOMPARE(aux->get_MinRadiusHoleUM(&v), S_FALSE);
    QCOMPARE(v, 4.5);
    QCOMPARE(aux->get_Contrast(&v), S_FALSE);
    QCOMPARE(v, 0.0);
    ParticleKindType kind = 1;
    QCOMPARE(aux->get_ParticleKind(&kind), S_OK);
    QCOMPARE(kind, ParticleDirt);
    QCOMPARE(take([&] { BSTR t = nullptr; p->get_XMLSummary(0, &t); return t; }()),
             QByteArray("    <LensElementParticle>\n      <MinRadiusUM>4.5</MinRadiusUM>\n"
                        "      <MaxRadiusUM>7.5</MaxRadiusUM>\n      <Label>3</Label>\n"
                        "      <DiameterUM>7</DiameterUM>\n      <AreaUM2>18.75</AreaUM2>\n"
                        "      <XCentroidUM>-9</XCentroidUM>\n      <YCentroidUM>12</YCentroidUM>\n"
                        "    </LensElementParticle>\n"));
}

void TestBallLensResult::particleRecord()
{
    CComObject<CBallLensParticle>* p = particle(5, 3.25);
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> held(static_cast<IBallLensParticle*>(p));
    p->put_Passes(0);
    p->put_Color(0x123456);
    tagVARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 42;
    p->CPropertyBag::Write("Zone", &v);
    StreamPtr stream = memoryStream();
    QCOMPARE(p->Save(stream, 1), S_OK);
    const QByteArray bytes = contents(stream);
    _ULARGE_INTEGER size;
    QCOMPARE(p->GetSizeMax(&size), S_OK);
    QCOMPARE(uint64_t(bytes.size()), uint64_t(size.QuadPart));
    QCOMPARE(bytes.left(4), QByteArray("blpa"));

    CComObject<CBallLensParticle>* q = CBallLensParticle::New();
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> heldQ(static_cast<IBallLensParticle*>(q));
    StreamPtr in = memoryStream(bytes);
    QCOMPARE(q->Load(in), S_OK);
    QCOMPARE(q->Load(memoryStream(bytes)), E_FAIL); // loaded once
    double d = 0;
    q->get_DiameterUM(&d);
    QCOMPARE(d, 3.25);
    uint16_t label = 0;
    q->get_Label(&label);
    QCOMPARE(label, uint16_t(5));
    int32_t passes = 1;
    q->get_Passes(&passes);
    QCOMPARE(passes, 0);
    uint32_t colour = 0;
    q->get_Color(&colour);
    QCOMPARE(colour, 0x123456u);
    tagVARIANT out;
    VariantInit(&out);
    QCOMPARE(q->CPropertyBag::Read("Zone", &out, nullptr), S_OK);
    QCOMPARE(int(out.lVal), 42);

    // Version 1.0: no pass flag, no bag; the pass flag stays true.
    QByteArray old;
    putU32(old, 0x61706C62);
    putF64(old, 1.0);
    for (int i = 0; i < 2; ++i)
        putF64(old, 1.0 + i);
    putU16(old, 7);
    for (int i = 0; i < 4; ++i)
        putF64(old, 10.0 + i);
    putU32(old, 255);
    putStr(old, "");
    CComObject<CBallLensParticle>* o = CBallLensParticle::New();
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> heldO(static_cast<IBallLensParticle*>(o));
    QCOMPARE(o->Load(memoryStream(old)), S_OK);
    o->get_Passes(&passes);
    QCOMPARE(passes, 1);
    o->get_AreaUM2(&d);
    QCOMPARE(d, 11.0);
    QVERIFY(o->Entries().empty());

    QByteArray newer = old;
    double v13 = 1.3;
    std::memcpy(newer.data() + 4, &v13, 8);
    CComObject<CBallLensParticle>* n = CBallLensParticle::New();
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> heldN(static_cast<IBallLensParticle*>(n));
    QCOMPARE(n->Load(memoryStream(newer)), E_FAIL);
}

void TestBallLensResult::roundTrip()
{
    ResultPtr r = filled();
    CBallLensInspectionResult* c = impl(r);
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> aux(r);
    CircleOverlayPtr extra(CLSID_FiberCircleGraphicOverlay);
    extra->Create(1, 2, 3);
    aux->PushOverlayAux(extra);
    c->PushGraphicOverlay(extra);
    aux->put_Passes(1);
    BSTR text = SysAllocString("Zone A: 2 particles");
    aux->put_Failures(text);
    SysFreeString(text);
    tagVARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = 2.5;
    InterfacePtr<IPropertyBag, &IID_IPropertyBag> bag(r);
    QCOMPARE(bag->Write("Score", &v), S_FALSE);
    InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> ov(r);
    ov->put_HighlightFailures(1);
    ov->put_ShowRings(0);

    uint64_t sizeMax = 0;
    const QByteArray bytes = saved(r, &sizeMax);
    QCOMPARE(bytes.left(4), QByteArray("blir"));
    QCOMPARE(uint64_t(bytes.size()), sizeMax);
    QCOMPARE(PersistPtr(r)->IsDirty(), S_FALSE);

    int32_t status = 0;
    ResultPtr back = loaded(bytes, &status);
    QCOMPARE(status, S_OK);
    QCOMPARE(saved(back), bytes);
    int32_t n = 0;
    back->get_BallLensParticleCount(&n);
    QCOMPARE(n, 2);
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> p;
    QCOMPARE(back->get_BallLensParticle(0, &p), S_OK);
    double d = 0;
    p->get_DiameterUM(&d);
    QCOMPARE(d, 12.34);
    back->get_DiameterUM(&d);
    QCOMPARE(d, 500.0);
    QCOMPARE(take([&] { BSTR t = nullptr; back->get_Sensor(&t); return t; }()), QByteArray("S1"));
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> backAux(back);
    backAux->get_NumberOfOverlaysAux(&n);
    QCOMPARE(n, 1);
    back->get_GraphicOverlayCount(&n);
    QCOMPARE(n, 1);
    InterfacePtr<IPropertyBag, &IID_IPropertyBag> backBag(back);
    tagVARIANT out;
    VariantInit(&out);
    QCOMPARE(backBag->Read("Score", &out, nullptr), S_OK);
    QCOMPARE(out.dblVal, 2.5);
    QCOMPARE(backBag->Read("Missing", &out, nullptr), int32_t(0x80070057));
    int32_t flag = 0;
    InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> backOv(back);
    backOv->get_ShowRings(&flag);
    QCOMPARE(flag, 0);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> failed;
    QCOMPARE(backAux->get_GraphicOverlayPassFail(0, &failed), S_OK);
    // A second load of the same object is refused.
    QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), E_FAIL);
}

void TestBallLensResult::damagedRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = saved(filled());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("cut before the bag") << good.left(good.size() - 2);
    QByteArray magic = good;
    magic[0] = 'x';
    QTest::newRow("magic") << magic;
    QByteArray version = good;
    double v14 = 1.4;
    std::memcpy(version.data() + 4, &v14, 8);
    QTest::newRow("version 1.4") << version;
    QByteArray count = good;
    uint32_t huge = 0x7FFFFFFF;
    std::memcpy(count.data() + 12, &huge, 4);
    QTest::newRow("particle count beyond the stream") << count;

    // The label image slot naming a class that is not an image: its data could not be skipped.
    // Two particle records: 66 fixed bytes, the description, the pass flag, an empty bag.
    int pos = 16;
    for (int i = 0; i < 2; ++i) {
        uint32_t units = 0;
        std::memcpy(&units, good.constData() + pos + 66, 4);
        pos += 66 + 4 + 2 * int(units) + 1 + 4;
    }
    QByteArray unknown = good;
    std::memcpy(unknown.data() + pos, &CLSID_BallLensParticle, 16);
    QTest::newRow("label image of an unknown class") << unknown;
    QByteArray polygon = good;
    std::memcpy(polygon.data() + pos, &CLSID_FiberPolygon, 16);
    QTest::newRow("label image of another class") << polygon;
}

void TestBallLensResult::damagedRecords()
{
    QFETCH(QByteArray, bytes);
    int32_t status = 0;
    loaded(bytes, &status);
    QCOMPARE(status, E_FAIL);
}

void TestBallLensResult::oldResultRecord()
{
    // Version 1.0: no particles, no label image, no overlays; settings of that time.
    CircleOverlayPtr ring(CLSID_FiberCircleGraphicOverlay);
    ring->Create(5, 6, 7);
    CComObject<CBITMAP>* mask = CBITMAP::New();
    InterfacePtr<IBitmap, &IID_IBitmap> heldMask(static_cast<IBitmap*>(mask));
    mask->Create(4, 3, 1);
    QByteArray b;
    putU32(b, 0x72696C62);
    putF64(b, 1.0);
    putU32(b, 0);
    b.append(QByteArray(16, '\0'));
    putF64(b, 1);
    putF64(b, 2);
    putF64(b, 375);
    putU32(b, 0);
    putF64(b, 0.5);
    putF64(b, 0.75);
    putStr(b, "PELK");
    putStr(b, "Low");
    putF64(b, 0.25);
    putStr(b, "then");
    b.append(saved(heldMask));
    b.append(saved(ring));
    putU32(b, 0); // property count
    int32_t status = 0;
    ResultPtr r = loaded(b, &status);
    QCOMPARE(status, S_OK);
    QCOMPARE(take([&] { BSTR t = nullptr; r->get_AcquisitionDevice(&t); return t; }()), QByteArray("USB2"));
    QCOMPARE(take([&] { BSTR t = nullptr; r->get_Magnification(&t); return t; }()), QByteArray("Low"));
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> aux(r);
    QCOMPARE(take([&] { BSTR t = nullptr; aux->get_FiberKind(&t); return t; }()), QByteArray("Ball Lens"));
    QCOMPARE(take([&] { BSTR t = nullptr; r->get_Sensor(&t); return t; }()), QByteArray("OV9120"));
    InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> ov(r);
    int32_t flag = -1;
    ov->get_HighlightFailures(&flag);
    QCOMPARE(flag, 0);
    ov->get_ShowRings(&flag);
    QCOMPARE(flag, 1);
    // Cut inside the edge ring.
    loaded(b.left(b.size() - 10), &status);
    QCOMPARE(status, E_FAIL);
}

void TestBallLensResult::xmlDocument()
{
    ResultPtr r = filled();
    InterfacePtr<IPersistXML, &IID_IPersistXML> xml(r);
    const QByteArray doc = take([&] { BSTR t = nullptr; xml->SaveXML(0, &t); return t; }());
    QVERIFY(doc.startsWith("<LensElementInspectionResult Version=\"1.0\" Magnification=\"High\">\n"
                           "  <XCenterPix>18</XCenterPix>\n  <YCenterPix>4</YCenterPix>\n"
                           "  <DiameterUM>500</DiameterUM>\n  <UMPerPixel>0.5</UMPerPixel>\n"
                           "  <DirtSensitivity>0.25</DirtSensitivity>\n  <AcquisitionDevice>USB3</AcquisitionDevice>\n"));
    QVERIFY(doc.contains("  <FiberKind>Lens Element</FiberKind>\n  <Sensor>S1</Sensor>\n"));
    QVERIFY(doc.contains("  <LensElementParticles>\n    <LensElementParticle>\n"));
    QCOMPARE(doc.count("<LensElementParticle>"), 2);
    QVERIFY(doc.endsWith("  </LensElementParticles>\n</LensElementInspectionResult>\n"));
    InterfacePtr<IInspectionResult, &IID_IInspectionResult> face(r);
    QCOMPARE(take([&] { BSTR t = nullptr; face->get_XMLSummary(0, &t); return t; }()), doc);

    // Empty texts write no line; markup in a text stays well formed.
    CComObject<CBallLensInspectionResult>* e = CBallLensInspectionResult::New();
    ResultPtr empty(static_cast<IBallLensInspectionResult*>(e));
    putText(e, &CBallLensInspectionResult::put_Microscope, "A&B <x>");
    const QByteArray small = take([&] { BSTR t = nullptr; e->SaveXML(0, &t); return t; }());
    QCOMPARE(small, QByteArray("<LensElementInspectionResult Version=\"1.0\" Magnification=\"\">\n"
                               "  <XCenterPix>0</XCenterPix>\n  <YCenterPix>0</YCenterPix>\n"
                               "  <DiameterUM>0</DiameterUM>\n  <UMPerPixel>0</UMPerPixel>\n"
                               "  <DirtSensitivity>0</DirtSensitivity>\n"
                               "  <Microscope>A&amp;B &lt;x&gt;</Microscope>\n"
                               "  <LensElementParticles>\n  </LensElementParticles>\n"
                               "</LensElementInspectionResult>\n"));
    StdoutCapture capture;
    QCOMPARE(e->put_DirtSensitivity(std::nan("")), E_FAIL);
    QCOMPARE(e->put_DirtSensitivity(1.5), E_FAIL);
    QVERIFY(QString::fromStdString(capture.text()).contains("CBallLensInspectionResult::put_DirtSensitivity: sensitivity is out of range."));
}

void TestBallLensResult::overlaysAndToolTips()
{
    ResultPtr r = filled();
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> aux(r);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> o;
    QCOMPARE(aux->get_GraphicOverlayPassFail(11, &o), S_OK);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> ring(o);
    QCOMPARE(take([&] { BSTR t = nullptr; ring->get_Description(&t); return t; }()),
             QByteArray("Edge Ring\nDiameter=500.0 \xEF\xBF\xBD"));
    for (int kind : {2, 3, 5, 0, 1}) {
        InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> none;
        QCOMPARE(aux->get_GraphicOverlayPassFail(kind, &none), S_FALSE);
    }
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> mask;
    QCOMPARE(aux->get_GraphicOverlayPassFail(4, &mask), S_OK);
    InterfacePtr<IBitmap, &IID_IBitmap> bits(mask);
    int32_t set = 0;
    bits->get_Bit(3, 2, &set);
    QCOMPARE(set, 1);
    bits->get_Bit(30, 7, &set);
    QCOMPARE(set, 1);
    bits->get_Bit(10, 7, &set);
    QCOMPARE(set, 0);

    InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(r);
    int32_t distance = 0;
    BSTR text = nullptr;
    QCOMPARE(tip->GetToolTip(3, 2, &distance, &text), S_OK);
    QCOMPARE(distance, 0);
    QCOMPARE(take(text), QByteArray("Contamination\nDiameter=12.3\xEF\xBF\xBD"));
    text = nullptr;
    QCOMPARE(tip->GetToolTip(30, 5, &distance, &text), S_OK);
    QCOMPARE(distance, 2);
    take(text);
    text = nullptr;
    QCOMPARE(tip->GetToolTip(30, 4, &distance, &text), S_FALSE);
    QCOMPARE(distance, 6);
    QVERIFY(text == nullptr);
    tagRECT box;
    tip->get_BoundingBox(&box);
    QCOMPARE(int(box.right), 37);
    QCOMPARE(int(box.bottom), 9);

    // No particles: the particle overlay is a clear bitmap of the label image's size.
    CComObject<CBallLensInspectionResult>* c = CBallLensInspectionResult::New();
    ResultPtr plain(static_cast<IBallLensInspectionResult*>(c));
    InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> zero(CLSID_FiberImage);
    zero->Create(11, 5, 1, 16, 1);
    c->put_LabelImage(zero);
    c->put_UMPerPixel(1);
    QCOMPARE(c->BuildOverlays(), S_OK);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> clear;
    c->get_GraphicOverlayPassFail(4, &clear);
    InterfacePtr<IBitmap, &IID_IBitmap> clearBits(clear);
    int32_t w = 0, h = 0;
    clearBits->get_Width(&w);
    clearBits->get_Height(&h);
    QCOMPARE(w, 11);
    QCOMPARE(h, 5);
}

void TestBallLensResult::highlightBuiltOnce()
{
    ResultPtr r = filled();
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> aux(r);
    InterfacePtr<IParticle, &IID_IParticle> first;
    aux->get_Particle(0, &first);
    InterfacePtr<IParticleAux, &IID_IParticleAux>(first)->put_Passes(0);
    InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> ov(r);
    ov->put_HighlightFailures(1);
    InterfacePtr<IParticleAux, &IID_IParticleAux>(first)->put_Passes(1);
    ov->put_HighlightFailures(0);
    ov->put_HighlightFailures(1);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> failed, passed;
    QCOMPARE(aux->get_GraphicOverlayPassFail(0, &failed), S_OK);
    QCOMPARE(aux->get_GraphicOverlayPassFail(1, &passed), S_OK);
    int32_t set = 0;
    InterfacePtr<IBitmap, &IID_IBitmap>(failed)->get_Bit(2, 2, &set);
    QCOMPARE(set, 1);
    InterfacePtr<IBitmap, &IID_IBitmap>(passed)->get_Bit(30, 7, &set);
    QCOMPARE(set, 1);
    InterfacePtr<IBitmap, &IID_IBitmap>(passed)->get_Bit(2, 2, &set);
    QCOMPARE(set, 0);
}

void TestBallLensResult::fiberFace()
{
    ResultPtr r = filled();
    InterfacePtr<IInspectionResultAux, &IID_IInspectionResultAux> aux(r);
    double v = -1;
    QCOMPARE(aux->get_CoreDiameterUM(&v), S_FALSE);
    QCOMPARE(v, 0.0);
    QCOMPARE(aux->get_CladdingDiameterUM(&v), S_FALSE);
    QCOMPARE(aux->get_HoleDiameterUM(&v), S_FALSE);
    QCOMPARE(v, 500.0);
    QCOMPARE(aux->get_XGlassPix(&v), S_FALSE);
    QCOMPARE(v, 18.0);
    int32_t n = -1;
    QCOMPARE(aux->get_ScratchCount(&n), S_FALSE);
    InterfacePtr<IScratch, &IID_IScratch> s;
    QCOMPARE(aux->get_Scratch(0, &s), E_FAIL);
    int32_t kind = -1;
    CFiberKindType expected(FiberKindType(0));
    const int32_t put = expected.Put("Lens Element");
    QCOMPARE(aux->get_FiberKind(&kind), put);
    QCOMPARE(kind, int32_t(FiberKindType(expected)));
    StdoutCapture capture;
    InterfacePtr<IParticle, &IID_IParticle> p;
    QCOMPARE(aux->get_Particle(2, &p), E_FAIL);
    InterfacePtr<IBallLensParticle, &IID_IBallLensParticle> b;
    QCOMPARE(r->get_BallLensParticle(-1, &b), E_FAIL);
    InterfacePtr<IGraphicOverlay, &IID_IGraphicOverlay> g;
    QCOMPARE(aux->get_OverlayAux(0, &g), E_FAIL);
    const QString out = QString::fromStdString(capture.text());
    QVERIFY(out.contains("IBallLensInspectionResult::get_Particle: particle index is out of range."));
    QVERIFY(out.contains("IBallLensInspectionResult::get_BallLensParticle: particle index is out of range."));
    QVERIFY(out.contains("IInspectionResultAux::get_OverlayAux: index is out of range."));
}

QTEST_APPLESS_MAIN(TestBallLensResult)
#include "tst_balllensresult.moc"
