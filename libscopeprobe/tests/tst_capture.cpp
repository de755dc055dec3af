// Still capture against the probe emulator: captures with and without the probe's test fill the
// still slots, the pass/fail result text and the defect classes painted into the masks, the test
// error codes, snapshots for the host, and the camera type table.
#include <QDir>
#include <QFile>
#include <QTest>

#include "probepeer.h"
#include "tempinstrumentroot.h"

#include "scopeprobeapi.h"

#include <memory>
#include <vector>

namespace {

void LibereSnapshot(tSnapshot* s)
{
    if (!s)
        return;
    for (tImageCopie* i : {s->pImageHauteMag, s->pImageBasseMag, s->pMasqueHauteMag, s->pMasqueBasseMag,
                           s->pAffichageHauteMag, s->pAffichageBasseMag, s->pFeatureMap}) {
        if (i)
            delete[] i->pPixels;
        delete i;
    }
    for (char* t : {s->pszInfosCamera, s->pszModeleCamera, s->pszResultatPassFail, s->pszInfosUtilisateur,
                    s->pszCheminFichier, s->pszCommentaire, s->pszDateCapture})
        delete[] t;
    delete[] s->pZones;
    delete[] s->pScratches;
    delete s->pGeometrieHauteMag;
    delete s->pGeometrieBasseMag;
    delete s;
}

using Snapshot = std::unique_ptr<tSnapshot, void (*)(tSnapshot*)>;
Snapshot Prend(CCamera& camera, int i) { return Snapshot(camera.GetSnapshot(i), LibereSnapshot); }

} // namespace

class TstCapture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captureWithoutTest();
    void captureRules();
    void captureWithTest();
    void probeTestError();
    void fullScreenCaptureFreezes();
    void cameraTypes_data();
    void cameraTypes();

private:
    // A camera in direct mode with live view running; with the analysis library in place when asked.
    bool Demarre(CCamera*& camera, bool bAnalyse);

    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<ProbePeer> m_peer;
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(320 * 240);
    std::unique_ptr<CCamera> m_camera;
};

void TstCapture::init()
{
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(m_root->root() + QStringLiteral("/dev")));
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
}

void TstCapture::cleanup()
{
    if (m_camera)
        m_camera->StopCamera();
    m_camera.reset();
    m_peer.reset();
    m_root.reset();
}

bool TstCapture::Demarre(CCamera*& camera, bool bAnalyse)
{
    if (bAnalyse) {
        const QString lib = m_root->root() + QStringLiteral("/norv/lib");
        if (!QDir().mkpath(lib) || !QFile::link(QStringLiteral(FERRULIX_LIB), lib + QStringLiteral("/libFerrulix.so")))
            return false;
    }
    m_camera = std::make_unique<CCamera>();
    camera = m_camera.get();
    camera->SetMicZOV(false, "/dev/ttyACM_RAZEDU");
    camera->m_bStandalone = false; // the host may focus live view while stills exist
    if (camera->InitCameraModeDirect(m_buffer.data(), -1, "RAZEDU", 320, 240, 1) != 0)
        return false;
    if (camera->GetPassFail().IsPassFailExiste() != bAnalyse)
        return false;
    return camera->DemarreVisu() == 0 && camera->WaitImageCamera();
}

void TstCapture::captureWithoutTest()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QVERIFY(camera->CaptureImage());
    QCOMPARE(camera->GetNbImagesFixes(), 1);
    QCOMPARE(camera->GetNoImageFocus(), 1);
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    QVERIFY(image->m_bSauvegardable);
    QCOMPARE(image->GetStatusPassFail(), ePfInconnu);
    QVERIFY(QByteArray(image->m_chDateCapture).contains("  ")); // date, two spaces, time

    {
        Snapshot s = Prend(*camera, 0);
        QVERIFY(s);
        QCOMPARE(s->nVersion, 4);
        // Two stills: low magnification first on the line, both 640 x 480 with the drawn end face.
        QVERIFY(s->pImageHauteMag && s->pImageBasseMag);
        QCOMPARE(s->pImageHauteMag->largeur, 640);
        QCOMPARE(s->pImageHauteMag->hauteur, 480);
        QCOMPARE(int(s->pImageHauteMag->pPixels[5 * 640 + 5]), 25);
        QVERIFY(s->pImageHauteMag->pPixels[240 * 640 + 320 + 40] > 100); // the cladding is wider at high mag.
        QCOMPARE(int(s->pImageBasseMag->pPixels[240 * 640 + 320 + 60]), 25); // ... than at low mag.
        // No verdict: no masks, no geometries.
        QVERIFY(!s->pMasqueHauteMag && !s->pMasqueBasseMag && !s->pGeometrieHauteMag && !s->pGeometrieBasseMag);
        QVERIFY(!s->pszResultatPassFail);
        QVERIFY(s->pAffichageHauteMag && s->pAffichageBasseMag && s->pFeatureMap);
        QCOMPARE(s->pFeatureMap->octetsParPixel, 2);
        QCOMPARE(s->nCodeIdentification, 0x158E2001);
        QCOMPARE(QByteArray(s->pszModeleCamera), QByteArray("Scope Probe"));
        const QByteArray infos(s->pszInfosCamera);
        QVERIFY2(infos.contains("<Usb_Vid_Pid>361635841</Usb_Vid_Pid>"), infos.constData());
        QVERIFY(infos.contains("<Camera_Type_Integer>361635841</Camera_Type_Integer>"));
        QVERIFY(infos.contains("<Camera_Firmware>1.4.2</Camera_Firmware>"));
        QVERIFY(QByteArray(s->pszDateCapture) == QByteArray(image->m_chDateCapture));
    }
    QVERIFY(!Prend(*camera, 1));
    QVERIFY(!Prend(*camera, -1));

    // Live focus again: each capture moves the stills down; the fourth drops the oldest.
    for (int n = 2; n <= 4; ++n) {
        camera->SetNoImageFocus(0);
        QCOMPARE(camera->GetNoImageFocus(), 0);
        QVERIFY(!camera->IsImageGelee());
        QVERIFY(camera->IsAcquisitionEnCours());
        // The probe stopped its video for the still; live view is started again.
        QCOMPARE(camera->ArreteVisu(), 0);
        QCOMPARE(camera->DemarreVisu(), 0);
        QTRY_VERIFY(m_peer->isVideoRunning());
        QVERIFY(camera->WaitImageCamera());
        QVERIFY(camera->CaptureImage());
        QCOMPARE(camera->GetNbImagesFixes(), std::min(n, 3));
    }
    QVERIFY(camera->GetTabMemoImageRGB24(0) == image); // the oldest memory is reused for the newest
    QVERIFY(Prend(*camera, 2));
    QVERIFY(!Prend(*camera, 3));
}

void TstCapture::captureRules()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QVERIFY(camera->CaptureImage());
    CMemoImage* premiere = camera->GetTabMemoImageRGB24(0);
    // A still is focused: true without capturing.
    QVERIFY(camera->CaptureImage());
    QCOMPARE(camera->GetNbImagesFixes(), 1);
    // Capture and test while a still is focused: 1, the code stays -1.
    QCOMPARE(camera->CaptureImageEtTesteImage(), 1);
    QCOMPARE(APIGetErrCodeTest(), -1);
    QCOMPARE(camera->GetNbImagesFixes(), 1);

    // Live view stopped: true only while a still is focused; capture and test gives -24.
    camera->ArreteVisu();
    QVERIFY(camera->CaptureImage());
    QCOMPARE(camera->CaptureImageEtTesteImage(), 1);
    QCOMPARE(APIGetErrCodeTest(), -24);
    camera->SetNoImageFocus(0);
    QVERIFY(!camera->CaptureImage());
    QCOMPARE(camera->CaptureImageEtTesteImage(), 1);
    QCOMPARE(APIGetErrCodeTest(), -1);
    QVERIFY(camera->GetTabMemoImageRGB24(0) == premiere);
    QCOMPARE(camera->GetNbImagesFixes(), 1);

    // Without the analysis library a capture "with test" is a plain capture.
    QCOMPARE(camera->DemarreVisu(), 0);
    QVERIFY(camera->WaitImageCamera());
    QCOMPARE(camera->CaptureImageEtTesteImage(), 2);
    QCOMPARE(camera->GetNbImagesFixes(), 2);
    QCOMPARE(camera->GetTabMemoImageRGB24(0)->GetStatusPassFail(), ePfInconnu);
    QVERIFY(camera->GetTabMemoImageRGB24(0)->m_chResultatPassFail.IsEmpty());
}

void TstCapture::captureWithTest()
{
    ProbePeer::TestScript script;
    script.particles = "<Particle Type=\"aDirt\"><Label>3</Label><Passes>true</Passes></Particle>"
                       "<Particle Type=\"big CHIP\"><Label>5</Label><Passes>false</Passes></Particle>"
                       "<Particle Type=\"dirt\"><Label>7</Label><Passes>false</Passes></Particle>"
                       "<Particle Type=\"x dirt\"><Label>9</Label></Particle>";
    m_peer->setTestScript(script);
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, true));
    tParamTest param{nullptr, "/norv/datafs/profiles/sm.xml", "SM PC", nullptr};
    camera->SetConfigTest(&param);
    QCOMPARE(camera->CaptureImageEtTesteImage(), 2);
    QCOMPARE(APIGetErrCodeTest(), 0);
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    QVERIFY(image);
    const QByteArray resultat(image->m_chResultatPassFail);
    QVERIFY2(resultat.startsWith("<PassFail_Result>\n") && resultat.endsWith("</PassFail_Result>\n"), resultat.constData());
    for (const char* attendu : {"<Profile_Name>SM PC</Profile_Name>", "<Profile_File>/norv/datafs/profiles/sm.xml</Profile_File>",
                                "<Camera_Type>Scope Probe</Camera_Type>", "<Camera_SerialNumber>",
                                "<Camera_Firmware>1.4.2</Camera_Firmware>", "<Camera_Usb_Vid_Pid>361635841</Camera_Usb_Vid_Pid>",
                                "<Camera_Host_Device>RAZEDU</Camera_Host_Device>", "<Test_Date_L>", "<Test_Date_S>",
                                "Magnification=\"High\"", "ADDED BY libMicroscope", "<XGlassPix>320.000000</XGlassPix>",
                                "<YGlassPix>240.000000</YGlassPix>", "<UMPerPixel>0.740000</UMPerPixel>",
                                "Magnification=\"Low\""})
        QVERIFY2(resultat.contains(attendu), attendu);
    QCOMPARE(QByteArray(camera->GetPassFail().GetModeleSonde()), QByteArray("Scope Probe"));

    // The feature map went into the 16-bit plane; the classes are painted through the window.
    QCOMPARE(image->m_FeatureMap.octetsParPixel, 2);
    QCOMPARE(int(image->m_FeatureMap.donnees[2 * (205 * 640 + 305)]), 3);
    const int x0 = image->m_GeometrieBasseMag.centreX - image->m_GeometrieHauteMag.centreX / 2;
    const int y0 = image->m_GeometrieBasseMag.centreY - image->m_GeometrieHauteMag.centreY / 2;
    auto bas = [&](int x, int y) { return int(image->m_MasqueBasseMag.donnees[y * 640 + x]); };
    auto haut = [&](int x, int y) { return int(image->m_MasqueHauteMag.donnees[y * 640 + x]); };
    const int rangees[] = {205, 225, 245};
    const int classes[] = {1, 8, 0};
    for (int k = 0; k < 3; ++k) {
        const int y = rangees[k];
        if (y - y0 < 0 || y - y0 >= 240 || 305 - x0 < 0 || 305 - x0 >= 320)
            continue; // outside the painting window
        QCOMPARE(bas(305, y), classes[k]);
        const int i = 305 - x0, j = y - y0;
        QCOMPARE(haut(2 * i, 2 * j), classes[k]);
        QCOMPARE(haut(2 * i + 1, 2 * j + 1), classes[k]);
    }
    QVERIFY(205 - y0 >= 0 && 205 - y0 < 240); // the first square is inside the window
    QCOMPARE(bas(10, 10), 0);
    int peints = 0;
    for (int k = 0; k < 640 * 480; ++k)
        peints += image->m_MasqueBasseMag.donnees[k] != 0;
    QVERIFY(peints <= 200); // only the labelled squares

    Snapshot s = Prend(*camera, 0);
    QVERIFY(s->pszResultatPassFail && resultat == s->pszResultatPassFail);
    QCOMPARE(s->eStatusPassFail, int(image->GetStatusPassFail()));
    QCOMPARE(std::memcmp(s->pFeatureMap->pPixels, image->m_FeatureMap.donnees, 640 * 480 * 2), 0);
}

void TstCapture::probeTestError()
{
    ProbePeer::TestScript script;
    script.errorText = "12";
    m_peer->setTestScript(script);
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, true));
    QCOMPARE(camera->CaptureImageEtTesteImage(), 1);
    QCOMPARE(APIGetErrCodeTest(), 12);
    QCOMPARE(camera->GetNbImagesFixes(), 0);
    QCOMPARE(camera->GetNoImageFocus(), 0);
}

void TstCapture::fullScreenCaptureFreezes()
{
    const int w = 700, h = 540;
    std::vector<unsigned char> ecran(size_t(w) * h * 3, 0);
    m_camera = std::make_unique<CCamera>();
    CCamera* camera = m_camera.get();
    camera->SetMicZOV(false, "/dev/ttyACM_RAZEDU");
    QCOMPARE(camera->InitCamera(ecran.data(), w, h, 3), 0);
    QCOMPARE(camera->SetModePleinEcran(true), 0);
    QCOMPARE(camera->DemarreVisu(), 0);
    QVERIFY(camera->WaitImageCamera());
    QVERIFY(camera->CaptureImage());
    QVERIFY(camera->IsImageGelee());
    QCOMPARE(camera->GetNoImageFocus(), 1);
    // Frozen: no capture starts.
    camera->SetNoImageFocus(0);
    QVERIFY(camera->CaptureImage());
    QCOMPARE(camera->GetNbImagesFixes(), 1);
    camera->StopCamera();
    m_camera.reset();
}

void TstCapture::cameraTypes_data()
{
    QTest::addColumn<qulonglong>("code");
    QTest::addColumn<qulonglong>("second");
    QTest::addColumn<qulonglong>("type");
    QTest::addColumn<QByteArray>("nom");
    QTest::newRow("probe") << 0x158E2001ull << 0x1234ull << 0x158E2001ull << QByteArray("Scope Probe");
    QTest::newRow("ZOV") << 0x0DAD0000ull << 0ull << 0x0DAD0000ull << QByteArray("Scope Probe ZOV");
    QTest::newRow("none") << 0ull << 7ull << 0ull << QByteArray();
    QTest::newRow("bench 1") << 0xC001ull << 0x10001ull << 0xC0010001ull << QByteArray("Bench Camera 1");
    QTest::newRow("unknown: family default") << 0x1234ull << 0x5ull << 0x12340005ull << QByteArray("Bench Camera 3");
}

void TstCapture::cameraTypes()
{
    QFETCH(qulonglong, code);
    QFETCH(qulonglong, second);
    QFETCH(qulonglong, type);
    QFETCH(QByteArray, nom);
    QCOMPARE(qulonglong(CameraInfosToType(code, second)), type);
    QCOMPARE(QByteArray(CameraTypeToNomCommercial(type)), nom);
    QCOMPARE(CameraNomCommercialToType(0x1409C003ul, "Bench Camera 3L"), 0xC0030002ul);
    QCOMPARE(CameraNomCommercialToType(0x1409C003ul, "bench camera 3l"), 0xC0030001ul);
    QCOMPARE(CameraNomCommercialToType(0x1409C001ul, ""), 0xC0010001ul);
    QCOMPARE(CameraNomCommercialToType(0x0DAD0000ul, "x"), 0x0DAD0000ul);
    QCOMPARE(CameraNomCommercialToType(0x12345678ul, "Bench Camera 1"), 0ul);
}

QTEST_GUILESS_MAIN(TstCapture)
#include "tst_capture.moc"
