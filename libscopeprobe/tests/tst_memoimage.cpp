// The memory of one still: the pass/fail result document extracted into zones, scratches and
// geometry, and the renderings with their overlays (mask classes, scratches, zone and fiber circles).
#include <QTest>

#include "memoimage.h"

#include <cstring>
#include <vector>

namespace {

const char* kDocument = R"(<?xml version="1.0"?>
<PassFail_Result>
  <InspectionSummary>
    <DetailedInspectionResult>
      <Passes>%PASSES%</Passes>
      <InspectionZones>
        <InspectionZone><Name>A</Name><Passes>true</Passes><OuterDiameterUM>20</OuterDiameterUM></InspectionZone>
        <InspectionZone><Passes>false</Passes><OuterDiameterUM>100</OuterDiameterUM></InspectionZone>
        <Other/>
        <InspectionZone><OuterDiameterUM>240</OuterDiameterUM></InspectionZone>
      </InspectionZones>
    </DetailedInspectionResult>
    <RawInspectionResult Version="1.0" Magnification="High"><XGlassPix>1</XGlassPix></RawInspectionResult>
    <RawInspectionResult Version="2.0" Magnification="Low">
      <XGlassPix>300.4</XGlassPix><YGlassPix>200.6</YGlassPix><UMPerPixel>%UM%</UMPerPixel>
      <HoleDiameterUM>130</HoleDiameterUM><CoreDiameterUM>9</CoreDiameterUM><CladdingDiameterUM>125</CladdingDiameterUM>
      <Scratches>
        <Scratch><X1UM>-50</X1UM><Y1UM>0</Y1UM><X2UM>50</X2UM><Y2UM>0</Y2UM><WidthUM>2</WidthUM><Passes>False</Passes></Scratch>
        <Scratch><X1UM>0</X1UM><Y1UM>-40</Y1UM><X2UM>0</X2UM><Y2UM>40</Y2UM><WidthUM>1</WidthUM><Passes>TRUE</Passes></Scratch>
        <Scratch><X1UM>1</X1UM><Y1UM>2</Y1UM><X2UM>3</X2UM><Y2UM>4</Y2UM><WidthUM>5</WidthUM></Scratch>
        <Scratch><Y1UM>2</Y1UM><Passes>true</Passes></Scratch>
      </Scratches>
    </RawInspectionResult>
  </InspectionSummary>
</PassFail_Result>)";

QByteArray Document(const char* passes, const char* um = "1.0")
{
    return QByteArray(kDocument).replace("%PASSES%", passes).replace("%UM%", um);
}

void Remplit(tPlanImage& plan, int w, int h, unsigned char valeur)
{
    plan.Dimensionne(w, h, 1);
    std::memset(plan.donnees, valeur, plan.Taille());
}

tPixelRGB24 Pixel(const tPlanImage& plan, int x, int y)
{
    return reinterpret_cast<const tPixelRGB24*>(plan.donnees)[size_t(y) * size_t(plan.largeur) + size_t(x)];
}

QByteArray Rgb(const tPixelRGB24& p)
{
    return QByteArray::number(p.rouge) + ',' + QByteArray::number(p.vert) + ',' + QByteArray::number(p.bleu);
}

} // namespace

class TstMemoImage : public QObject {
    Q_OBJECT
private slots:
    void extraction();
    void verdictIsExactScratchVerdictIgnoresCase();
    void missingVerdict();
    void renderingsAndOverlays();
    void noCirclesWithoutCentre();
    void smallSnapshotIsDoubled();
    void recomputeRules();
    void hostileValuesStayBounded_data();
    void hostileValuesStayBounded();
};

void TstMemoImage::extraction()
{
    CMemoImage still;
    Remplit(still.m_ImageHauteMag, 640, 480, 100);
    still.m_chResultatPassFail = Document("false").constData();
    still.ExtraitResultatsPassFail();
    QCOMPARE(int(still.GetStatusPassFail()), int(ePfEchec));
    QCOMPARE(still.m_Zones.size(), 3);
    QCOMPARE(still.m_Zones[0].passe, true);
    QCOMPARE(still.m_Zones[1].passe, false);
    QCOMPARE(still.m_Zones[1].diametreExterieur, 100.0);
    QCOMPARE(still.m_Zones[2].passe, true);
    QCOMPARE(still.m_Zones[2].diametreExterieur, 240.0);
    // Only the version 2.0 element counts, and it fills the low magnification.
    QCOMPARE(still.m_GeometrieBasseMag.centreX, 300);
    QCOMPARE(still.m_GeometrieBasseMag.centreY, 201);
    QCOMPARE(still.m_GeometrieBasseMag.diametreGaine, 125.0);
    // The high magnification takes the low one's diameters and the image centre; its scale stays.
    QCOMPARE(still.m_GeometrieHauteMag.diametreCoeur, 9.0);
    QCOMPARE(still.m_GeometrieHauteMag.diametreTrou, 130.0);
    QCOMPARE(still.m_GeometrieHauteMag.centreX, 320);
    QCOMPARE(still.m_GeometrieHauteMag.centreY, 240);
    QCOMPARE(still.m_GeometrieHauteMag.umParPixel, 1.0);
    // Two complete scratches; the one without a verdict and the one without X1UM are dropped.
    QCOMPARE(still.m_Scratches.size(), 2);
    QCOMPARE(still.m_Scratches[0].X1, -50.0);
    QCOMPARE(still.m_Scratches[1].Y2, 40.0);
}

void TstMemoImage::verdictIsExactScratchVerdictIgnoresCase()
{
    CMemoImage still;
    still.m_chResultatPassFail = Document("False").constData();
    still.ExtraitResultatsPassFail();
    QCOMPARE(int(still.GetStatusPassFail()), int(ePfPasse));
    QCOMPARE(still.m_Scratches[0].passe, false);
    QCOMPARE(still.m_Scratches[1].passe, true);
}

void TstMemoImage::missingVerdict()
{
    CMemoImage still;
    still.m_chResultatPassFail = "<PassFail_Result><DetailedInspectionResult><Zones/></DetailedInspectionResult></PassFail_Result>";
    still.ExtraitResultatsPassFail();
    QCOMPARE(int(still.GetStatusPassFail()), int(ePfInconnu));
    QCOMPARE(still.m_Zones.size(), 0);
    still.m_chResultatPassFail = "not xml at all <";
    still.ExtraitResultatsPassFail();
    QCOMPARE(int(still.GetStatusPassFail()), int(ePfInconnu));
}

void TstMemoImage::renderingsAndOverlays()
{
    CMemoImage still;
    Remplit(still.m_ImageHauteMag, 640, 480, 100);
    Remplit(still.m_MasqueHauteMag, 640, 480, 0);
    still.m_MasqueHauteMag.donnees[10 * 640 + 10] = 2 | 4; // failing dirt and passing chip: chip wins
    still.m_MasqueHauteMag.donnees[10 * 640 + 11] = 1;
    still.m_MasqueHauteMag.donnees[20 * 640 + 20] = 8 | 2;
    still.m_chResultatPassFail = Document("false").constData();
    still.ExtraitResultatsPassFail();
    still.m_GeometrieHauteMag.centreX = 320;
    still.m_GeometrieHauteMag.centreY = 240;
    still.CalculeAffichage(false, true);

    QCOMPARE(still.m_AffichageGrand.largeur, 640);
    QCOMPARE(Rgb(Pixel(still.m_AffichagePetit, 0, 0)), QByteArray("100,100,100"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 10, 10)), QByteArray("0,127,255"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 11, 10)), QByteArray("0,0,255"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 20, 20)), QByteArray("255,0,92"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayPetit, 5, 5)), QByteArray("0,127,255")); // block of (10,10) and (11,10)
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 12, 12)), QByteArray("0,0,0"));
    // Failing horizontal scratch in red, passing vertical one in green, through the centre.
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320 - 30, 240)), QByteArray("255,0,0"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320, 240 - 30)), QByteArray("0,255,0"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayPetit, 160 - 15, 120)), QByteArray("255,0,0"));
    // Zone 1 (100 um) cyan, zone 2 (240 um) dark blue, cladding yellow, hole green.
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320, 240 + 50)), QByteArray("0,255,255"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320, 240 + 120)), QByteArray("0,0,127"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320, 240 + 63)), QByteArray("255,255,0"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 320, 240 + 65)), QByteArray("0,255,0"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayPetit, 160, 120 + 25)), QByteArray("0,255,255"));

    // A status other than pass or fail drops the document and the overlays.
    still.SetStatusPassFail(ePfErreur);
    QVERIFY(still.m_chResultatPassFail.IsEmpty());
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 10, 10)), QByteArray("0,0,0"));
}

void TstMemoImage::noCirclesWithoutCentre()
{
    CMemoImage still;
    Remplit(still.m_ImageHauteMag, 640, 480, 50);
    Remplit(still.m_MasqueHauteMag, 640, 480, 0);
    still.m_MasqueHauteMag.donnees[5] = 1;
    still.m_chResultatPassFail = Document("true").constData();
    still.ExtraitResultatsPassFail();
    still.m_GeometrieHauteMag.centreX = 0;
    still.m_GeometrieHauteMag.centreY = 240;
    still.CalculeAffichage(false, true);
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 5, 0)), QByteArray("0,0,255"));
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 0, 240 - 20)), QByteArray("0,255,0")); // the vertical scratch
    int cercles = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const tPixelRGB24 p = Pixel(still.m_OverlayGrand, x, y);
            cercles += (p.rouge == 255 && p.vert == 255) || (p.vert == 255 && p.bleu == 255) || (p.bleu == 127 && !p.rouge);
        }
    QCOMPARE(cercles, 0);
}

void TstMemoImage::smallSnapshotIsDoubled()
{
    CMemoImage still;
    still.m_ImageHauteMag.Dimensionne(320, 240, 1);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            still.m_ImageHauteMag.donnees[y * 320 + x] = static_cast<unsigned char>(x % 200 + y % 50);
    still.CalculeAffichage(false, true);
    QCOMPARE(int(Pixel(still.m_AffichageGrand, 0, 0).rouge), 0);
    QCOMPARE(int(Pixel(still.m_AffichageGrand, 3, 0).rouge), (1 + 2) / 2);
    QCOMPARE(int(Pixel(still.m_AffichageGrand, 3, 1).rouge), (1 + 2 + 2 + 3) / 4);
    QCOMPARE(int(Pixel(still.m_AffichageGrand, 639, 0).rouge), 319 % 200);
    QVERIFY(std::memcmp(still.m_AffichageGrand.donnees + 478 * 640 * 3, still.m_AffichageGrand.donnees + 479 * 640 * 3,
                        640 * 3) == 0);
    QCOMPARE(int(Pixel(still.m_AffichagePetit, 7, 3).rouge), 7 + 3);
}

void TstMemoImage::recomputeRules()
{
    CMemoImage still;
    Remplit(still.m_ImageHauteMag, 640, 480, 10);
    still.CalculeAffichage(false, false);
    still.m_AffichageGrand.donnees[0] = 99;
    still.CalculeAffichage(false, false);
    QCOMPARE(int(still.m_AffichageGrand.donnees[0]), 99);
    still.SetStatusPassFail(ePfInconnu);
    QCOMPARE(int(still.m_AffichageGrand.donnees[0]), 10);
    // Large mode without a low-magnification image shows the high one.
    still.CalculeAffichage(true, false);
    QCOMPARE(int(still.m_AffichageGrand.donnees[0]), 10);
    still.Init();
    QVERIFY(!still.m_ImageHauteMag.ADesDonnees());
    QCOMPARE(still.m_ImageHauteMag.octetsParPixel, 1);
}

void TstMemoImage::hostileValuesStayBounded_data()
{
    QTest::addColumn<QByteArray>("um");
    QTest::newRow("zero scale") << QByteArray("0");
    QTest::newRow("tiny scale") << QByteArray("1e-300");
    QTest::newRow("nan") << QByteArray("nan");
    QTest::newRow("negative") << QByteArray("-1");
}

void TstMemoImage::hostileValuesStayBounded()
{
    QFETCH(QByteArray, um);
    CMemoImage still;
    Remplit(still.m_ImageHauteMag, 640, 10, 10); // shorter than it is taken as
    Remplit(still.m_MasqueHauteMag, 640, 3, 1);
    still.m_chResultatPassFail = Document("true", um.constData()).constData();
    still.ExtraitResultatsPassFail();
    still.m_GeometrieHauteMag.umParPixel = still.m_GeometrieBasseMag.umParPixel;
    still.m_GeometrieHauteMag.centreX = 320;
    QElapsedTimer timer;
    timer.start();
    still.CalculeAffichage(false, true);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(int(Pixel(still.m_AffichageGrand, 0, 479).rouge), 0);
    QCOMPARE(Rgb(Pixel(still.m_OverlayGrand, 0, 2)), QByteArray("0,0,255"));
}

QTEST_APPLESS_MAIN(TstMemoImage)
#include "tst_memoimage.moc"
