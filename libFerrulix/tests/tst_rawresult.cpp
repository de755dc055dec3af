// The raw inspection result: settings and their refusals, lists, the "inre" record round trip
// with particles, scratches, label image and overlays, damaged records, the XML document (read
// back by xmllint) and the CSV text, the overlays built from the findings (rings, particle masks,
// pass/fail masks) and the tool tips.
#include "image/imageinterfaces.h"
#include "profiles/rawresult.h"
#include "tests/rawresulttestutil.h"
#include "tests/stdoutcapture.h"
#include "tests/streamtestutil.h"

#include <QProcess>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QTest>
#include <cmath>
#include <QtEndian>


namespace {

ResultPtr newResult()
{
    return ResultPtr(static_cast<IInspectionResultAux*>(CInspectionResult::New()));
}

// A 37 x 9 label image: particle 1 (dirt) at columns 2-4 of rows 2-3, particle 2 (chip) at
// column 20 of row 5, particle 3 (dirt, failing) at column 30 of row 7.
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
    p[e[20].x + e[5].y] = 2;
    p[e[30].x + e[7].y] = 3;
    return image;
}

ResultPtr filledResult()
{
    ResultPtr r = newResult();
    CInspectionResult* c = impl(r);
    c->put_XGlassPix(18);
    c->put_YGlassPix(4);
    c->put_UMPerPixel(0.5);
    c->put_CoreDiameterUM(9);
    c->put_CladdingDiameterUM(125);
    c->put_HoleDiameterUM(126.5);
    c->put_FiberKind(1);
    c->put_ScratchSensitivity(9);
    c->put_CladdingDirtSensitivity(0.25);
    BSTR text = SysAllocString("High & <Low>");
    c->put_Magnification(text);
    SysFreeString(text);
    text = SysAllocString("December 17, 2026, 2:52:00 AM");
    c->put_TimeStamp(text);
    SysFreeString(text);
    c->put_LabelImage(labels());
    const int kinds[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        CComObject<CParticle>* p = CParticle::New();
        p->put_Label(uint16_t(i + 1));
        p->put_ParticleKind(kinds[i]);
        p->put_DiameterUM(2.5 * (i + 1));
        p->put_MaxRadiusUM(i == 1 ? 59.9 : 70);
        p->put_Passes(i == 2 ? 0 : 1);
        c->PushParticle(p);
    }
    CComObject<CScratch>* s = CScratch::New();
    s->put_X1UM(-5);
    s->put_X2UM(5);
    s->put_LengthUM(10);
    s->put_WidthUM(1.999);
    s->put_Dark(1);
    c->PushScratch(s);
    c->BuildOverlays(false, false);
    return r;
}

bool bitAt(IUnknown* object, int x, int y)
{
    InterfacePtr<IBitmap, &IID_IBitmap> bitmap(object);
    int32_t v = 0;
    bitmap->get_Bit(x, y, &v);
    return v != 0;
}

} // namespace

class tst_RawResult : public QObject {
    Q_OBJECT

private slots:
    void settersAndLists()
    {
        ResultPtr r = newResult();
        CInspectionResult* c = impl(r);
        StdoutCapture capture;
        QCOMPARE(c->put_ScratchSensitivity(10), E_FAIL);
        QCOMPARE(c->put_CladdingDirtSensitivity(1.0000001), E_FAIL);
        QCOMPARE(c->put_CoreDiameterUM(std::nan("")), E_FAIL);
        IParticle* particle = nullptr;
        QCOMPARE(r->get_Particle(-1, &particle), E_FAIL);
        QCOMPARE(r->get_Particle(0, &particle), E_FAIL);
        const std::string out = capture.text();
        QVERIFY(out.find("Error: CInspectionResult::put_ScratchSensitivity: sensitivity is out of range.\n") != std::string::npos);
        QVERIFY(out.find("Error: CInspectionResult::put_CladdingDirtSensitivity: sensitivity is out of range.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionResult::put_CoreDiameterUM: fiber core diameter cannot be negative.\n") != std::string::npos);
        QVERIFY(out.find("Error: IInspectionResult::get_Particle: particle index is out of range.\n") != std::string::npos);
        QCOMPARE(c->put_ScratchSensitivity(0), S_OK);
        QCOMPARE(c->put_FerruleDirtSensitivity(1), S_OK);
        c->put_FiberKind(1);
        BSTR kind = nullptr;
        r->get_FiberKind(&kind);
        QCOMPARE(take(kind), QByteArray("Ribbon"));
        QCOMPARE(r->PushOverlayAux(nullptr), S_OK);
        int32_t n = -1;
        r->get_NumberOfOverlaysAux(&n);
        QCOMPARE(n, 0);
        IGraphicOverlay* slot = reinterpret_cast<IGraphicOverlay*>(1);
        QCOMPARE(r->get_GraphicOverlayPassFail(11, &slot), S_FALSE);
        QVERIFY(!slot);
        QCOMPARE(r->get_GraphicOverlayPassFail(-1, &slot), S_FALSE);
        // without masks and rings there is no record to write
        QCOMPARE(PersistPtr(r)->Save(memoryStream(), 1), E_FAIL);
    }

    void overlaysAndToolTips()
    {
        ResultPtr r = filledResult();
        CInspectionResult* c = impl(r);
        IGraphicOverlay* dirt = nullptr;
        QCOMPARE(r->get_GraphicOverlayPassFail(4, &dirt), S_OK);
        // labels 1 to 3 are dirt's range: the chip's label 2 lies inside it too
        QVERIFY(bitAt(dirt, 3, 2));
        QVERIFY(bitAt(dirt, 20, 5));
        QVERIFY(bitAt(dirt, 30, 7));
        QVERIFY(!bitAt(dirt, 0, 0));
        dirt->Release();
        BSTR d = nullptr;
        c->ParticleAt(1)->get_Description(&d);
        QCOMPARE(take(d), QByteArray("Pit/Chip\nDiameter: 5.0\xb5\nRadial Extent: 59.9\xb5\nArea: 0.0\xb5\xb2"));
        d = nullptr;
        c->ParticleAt(0)->get_Description(&d);
        QCOMPARE(take(d), QByteArray("Contamination\nDiameter: 2.5\xb5\nArea: 0.0\xb5\xb2"));
        d = nullptr;
        c->ScratchAt(0)->Overlay()->get_Description(&d);
        QCOMPARE(take(d), QByteArray("Dark Scratch\nLength: 10.00 um\nWidth: < 2 um\nIntersects core: no"));
        IGraphicOverlay* core = nullptr;
        r->get_GraphicOverlayPassFail(10, &core);
        uint32_t colour = 1;
        InterfacePtr<ICircleGraphicOverlay, &IID_ICircleGraphicOverlay>(core)->get_Color(&colour);
        QCOMPARE(colour, 0u); // ribbon
        // the slot comes as its overlay interface: the colour read through it directly
        colour = 1;
        QCOMPARE(core->get_Color(&colour), S_OK);
        QCOMPARE(colour, 0u);
        core->Release();

        // pass/fail masks, built once
        InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay> overlay(r);
        QCOMPARE(overlay->put_HighlightFailures(1), S_OK);
        IGraphicOverlay* failingDirt = nullptr;
        r->get_GraphicOverlayPassFail(0, &failingDirt);
        QVERIFY(bitAt(failingDirt, 30, 7));
        QVERIFY(!bitAt(failingDirt, 3, 2));
        IGraphicOverlay* passingChip = nullptr;
        r->get_GraphicOverlayPassFail(3, &passingChip);
        QVERIFY(bitAt(passingChip, 20, 5));
        overlay->put_HighlightFailures(1);
        overlay->put_HighlightFailures(0);
        IGraphicOverlay* again = nullptr;
        r->get_GraphicOverlayPassFail(0, &again);
        QCOMPARE(again, failingDirt);
        again->Release();
        failingDirt->Release();
        passingChip->Release();

        // tool tips with the identity map
        InterfacePtr<IToolTipGraphicOverlay, &IID_IToolTipGraphicOverlay> tip(r);
        int32_t distance = 0;
        BSTR text = nullptr;
        QCOMPARE(tip->GetToolTip(20, 5, &distance, &text), S_OK);
        QCOMPARE(distance, 0);
        QVERIFY(take(text).startsWith("Pit/Chip"));
        text = nullptr;
        QCOMPARE(tip->GetToolTip(20, 7, &distance, &text), S_OK);
        QCOMPARE(distance, 2);
        take(text);
        text = nullptr;
        QCOMPARE(tip->GetToolTip(36, 0, &distance, &text), S_FALSE);
        QCOMPARE(distance, 6);
        QVERIFY(!text);
    }

    void recordRoundTrip()
    {
        ResultPtr r = filledResult();
        InterfacePtr<IInspectionResultGraphicOverlay, &IID_IInspectionResultGraphicOverlay>(r)->put_HighlightFailures(1);
        _variant_t flag(1);
        static_cast<IPropertyBag*>(static_cast<CPropertyBag*>(impl(r)))->Write("PassesCoreSaturation", &flag);
        _ULARGE_INTEGER size;
        QCOMPARE(PersistPtr(r)->GetSizeMax(&size), S_OK);
        const QByteArray bytes = saved(r);
        QCOMPARE(quint64(bytes.size()), size.QuadPart);
        QCOMPARE(bytes.left(4), QByteArray("inre"));
        ResultPtr back = newResult();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), S_OK);
        QCOMPARE(PersistPtr(back)->IsDirty(), S_FALSE);
        QCOMPARE(saved(back), bytes);
        int32_t n = 0;
        back->get_ParticleCount(&n);
        QCOMPARE(n, 3);
        IImageVPA* image = nullptr;
        QCOMPARE(back->get_LabelImage(&image), S_OK);
        int32_t bands, width, height;
        image->Dimensions(&bands, &width, &height);
        QCOMPARE(width, 37);
        image->Release();
        QCOMPARE(PersistPtr(back)->Load(memoryStream(bytes)), E_FAIL);
        QCOMPARE(PersistPtr(back)->InitNew(), E_FAIL);
    }

    void damagedRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        const QByteArray good = saved(filledResult());
        QByteArray v23 = good;
        qToLittleEndian<double>(2.3, v23.data() + 4);
        QByteArray v09 = good;
        qToLittleEndian<double>(0.9, v09.data() + 4);
        QByteArray magic = good;
        magic[0] = 'X';
        QByteArray hugeCount = good;
        qToLittleEndian<qint32>(0x7fffffff, hugeCount.data() + 12);
        QTest::newRow("2.3") << v23;
        QTest::newRow("0.9") << v09;
        QTest::newRow("magic") << magic;
        QTest::newRow("particle count beyond the stream") << hugeCount;
        QTest::newRow("truncated") << good.left(good.size() / 2);
        // the label image slot accepts images only: another class id is refused
        ResultPtr other = filledResult();
        QByteArray swapped = saved(other);
        const int at = swapped.indexOf(QByteArray::fromHex("6699 7aaa 48c6 d240"));
        if (at > 0) {
            swapped[at] = '\x0b';
            swapped[at + 1] = '\x5e';
            swapped[at + 2] = '\xaf';
            swapped[at + 3] = '\xe0';
        }
        QTest::newRow("label image slot naming a polygon") << swapped;
    }
    void damagedRecords()
    {
        QFETCH(QByteArray, record);
        ResultPtr r = newResult();
        StdoutCapture quiet;
        QCOMPARE(PersistPtr(r)->Load(memoryStream(record)), E_FAIL);
    }

    void xmlDocument()
    {
        ResultPtr r = filledResult();
        InterfacePtr<IPersistXML, &IID_IPersistXML> xml(r);
        BSTR text = nullptr;
        QCOMPARE(xml->SaveXML(0, &text), S_OK);
        const QByteArray doc = take(text);
        QVERIFY(doc.startsWith("<RawInspectionResult Version=\"1.1\" Magnification=\"High &amp; &lt;Low&gt;\">\n"));
        QVERIFY(doc.contains("  <ScratchSensitivity>10</ScratchSensitivity>\n"));
        QVERIFY(doc.contains("  <XGlassPix>18</XGlassPix>\n"));
        QVERIFY(doc.contains("  <FiberKind>Ribbon</FiberKind>\n"));
        QVERIFY(doc.endsWith("  </Particles>\n</RawInspectionResult>\n"));
        QProcess lint;
        lint.start("xmllint", {"--xpath", "count(/RawInspectionResult/Particles/Particle)", "-"});
        lint.write(doc);
        lint.closeWriteChannel();
        QVERIFY(lint.waitForFinished(10000));
        QCOMPARE(lint.exitCode(), 0);
        QCOMPARE(lint.readAllStandardOutput().trimmed(), QByteArray("3"));

        ResultPtr empty = newResult();
        text = nullptr;
        InterfacePtr<IPersistXML, &IID_IPersistXML>(empty)->SaveXML(0, &text);
        const QByteArray bare = take(text);
        QVERIFY(bare.contains("  <TimeStamp></TimeStamp>\n  <FindScratches>false</FindScratches>"));
        QVERIFY(bare.contains("  <Scratches>\n  </Scratches>\n  <Particles>\n  </Particles>\n"));
        QVERIFY(bare.contains("Magnification=\"\""));
        QVERIFY(!bare.contains("<Magnification>"));
    }

    // Read back with libxml2: the texts come back exactly as they were stored, markup and all.
    void xmlReadBack()
    {
        ResultPtr r = filledResult();
        BSTR comment = SysAllocString("cut <near> \"core\" & ring \xb5m");
        impl(r)->ScratchAt(0)->put_Comment(comment);
        SysFreeString(comment);
        BSTR text = nullptr;
        InterfacePtr<IPersistXML, &IID_IPersistXML>(r)->SaveXML(0, &text);
        const QByteArray doc = take(text);
        xmlDocPtr xml = xmlReadMemory(doc.constData(), doc.size(), "raw.xml", nullptr, XML_PARSE_NONET);
        QVERIFY(xml);
        xmlNodePtr root = xmlDocGetRootElement(xml);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(root->name)), QByteArray("RawInspectionResult"));
        xmlChar* magnification = xmlGetProp(root, BAD_CAST "Magnification");
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(magnification)), QByteArray("High & <Low>"));
        xmlFree(magnification);
        QByteArray found;
        for (xmlNodePtr n = root->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "Scratches") != 0)
                continue;
            for (xmlNodePtr s = n->children; s; s = s->next)
                for (xmlNodePtr c = s->type == XML_ELEMENT_NODE ? s->children : nullptr; c; c = c->next)
                    if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST "Comment") == 0) {
                        xmlChar* content = xmlNodeGetContent(c);
                        found = reinterpret_cast<const char*>(content);
                        xmlFree(content);
                    }
        }
        xmlFreeDoc(xml);
        QCOMPARE(found, QByteArray("cut <near> \"core\" & ring \xc2\xb5m"));
    }

    void csvDocument()
    {
        ResultPtr empty = newResult();
        InterfacePtr<IPersistCSV, &IID_IPersistCSV> csv(empty);
        BSTR text = nullptr;
        QCOMPARE(csv->SaveCSV(0, &text), S_OK);
        const QByteArray bare = take(text);
        QVERIFY(bare.startsWith("RawInspectionResult\n\nVersion,1.1\nXGlassPix,0\n"));
        QVERIFY(bare.contains("ScratchSensitivity,1\n"));
        QVERIFY(!bare.contains("TimeStamp"));
        QVERIFY(bare.endsWith("MaximumScratches,0\n\nScratches\n\nParticles\n\n"));

        ResultPtr r = filledResult();
        text = nullptr;
        InterfacePtr<IPersistCSV, &IID_IPersistCSV>(r)->SaveCSV(0, &text);
        const QByteArray doc = take(text);
        QVERIFY(doc.contains("Magnification,High & <Low>\n"));
        QVERIFY(doc.contains("TimeStamp,\"December 17, 2026, 2:52:00 AM\"\n"));
        QCOMPARE(doc.count("MinRadiusUM,MaxRadiusUM,MinRadiusHoleUM,MaxRadiusHoleUM,ParticleKind"), 1);
        QCOMPARE(doc.count("MinRadiusUM,MaxRadiusUM,MinRadiusHoleUM,MaxRadiusHoleUM,X1UM"), 1);
    }
};

QTEST_APPLESS_MAIN(tst_RawResult)
#include "tst_rawresult.moc"
