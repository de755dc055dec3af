// Still capture against the probe emulator: captures with and without the probe's test fill the
// still slots, the pass/fail result text and the defect classes painted into the masks, the test
// error codes, snapshots for the host, and the camera type table.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include "tests/profilefixtures.h"
#include "xvfbserver.h"

#include "probepeer.h"
#include "tempinstrumentroot.h"

#include "scopeprobeapi.h"
#include "fichierscamera.h"


#include <cstdlib>
#include <cstring>

#include <memory>
#include <mutex>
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

// Font providers of a host, put in place of the library's default hooks: Qt's painter on the
// pictures of memory mode, an X core font on the drawables of X mode.
QFont PoliceMemoire()
{
    QFont police(QStringLiteral("DejaVu Sans Mono"));
    police.setPixelSize(13);
    return police;
}

int MesureMemoire(tFont, XRectangle* r, const char* t)
{
    const QFontMetrics m(PoliceMemoire());
    *r = XRectangle{0, short(-m.ascent()), (unsigned short)m.horizontalAdvance(QString::fromUtf8(t)), (unsigned short)m.height()};
    return 0;
}

void DessineMemoire(Display*, tExt_Pixmap* p, tFont, GC, int x, int y, char* t, unsigned char, unsigned long avant, unsigned long)
{
    if (!p->pixels || p->octetsParPixel != 3)
        return;
    QImage image(p->pixels, p->largeur, p->hauteur, p->largeur * 3, QImage::Format_RGB888);
    QPainter peintre(&image);
    peintre.setFont(PoliceMemoire());
    peintre.setPen(QColor(QRgb(avant)));
    peintre.drawText(x, y, QString::fromUtf8(t));
}

XFontStruct* g_policeX = nullptr;

int MesureX(tFont, XRectangle* r, const char* t)
{
    int sens = 0, montee = 0, descente = 0;
    XCharStruct c;
    XTextExtents(g_policeX, t, int(std::strlen(t)), &sens, &montee, &descente, &c);
    *r = XRectangle{0, short(-g_policeX->ascent), (unsigned short)c.width,
                    (unsigned short)(g_policeX->ascent + g_policeX->descent)};
    return 0;
}

void DessineX(Display* d, tExt_Pixmap* p, tFont, GC gc, int x, int y, char* t, unsigned char, unsigned long avant, unsigned long)
{
    XSetFont(d, gc, g_policeX->fid);
    XSetForeground(d, gc, avant);
    XDrawString(d, p->drawable, gc, x, y, t, int(std::strlen(t)));
}

// The library's own defaults come back whatever a test does.
struct HooksPolice {
    HooksPolice(int (*mesure)(tFont, XRectangle*, const char*),
                void (*dessine)(Display*, tExt_Pixmap*, tFont, GC, int, int, char*, unsigned char, unsigned long, unsigned long))
    {
        Get_Font_Info_Utf8_CB = mesure;
        Do_XmbDrawString_Pix_Utf8_CB = dessine;
    }
    ~HooksPolice()
    {
        Get_Font_Info_Utf8_CB = Get_Font_Info_Dft;
        Do_XmbDrawString_Pix_Utf8_CB = DummyFor_Do_XmbDrawString_Pix_Utf8_CB;
    }
};

QStringList g_traces;
std::mutex g_tracesMutex;
void Collecte(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> verrou(g_tracesMutex);
    g_traces << message;
}
bool Traces12Et29(quint64 masque) { return masque == (quint64(1) << 12) || masque == (quint64(1) << 29); }

QString DossierArtefacts()
{
    const QString dossier = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dossier);
    return dossier;
}

// Re-encodes a picture with the Debian Python's PIL, which writes none of the information markers.
bool SansMarqueurs(const QString& source, const QString& cible)
{
    QProcess pil;
    pil.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sys\nfrom PIL import Image\n"
                              "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2], 'JPEG', quality=100, subsampling=0)"),
               source, cible});
    return pil.waitForFinished(20000) && pil.exitCode() == 0;
}

// Mean absolute difference of two grey planes of the same size.
double Ecart(const unsigned char* a, const unsigned char* b, size_t n)
{
    double somme = 0;
    for (size_t i = 0; i < n; ++i)
        somme += std::abs(int(a[i]) - int(b[i]));
    return somme / double(n);
}

} // namespace

class TstCapture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captureWithoutTest();
    void captureRules();
    void captureWithoutStill();
    void slowProbeStills_data();
    void slowProbeStills();
    void captureWithTest();
    void probeTestError();
    void fullScreenCaptureFreezes();
    void cameraTypes_data();
    void cameraTypes();
    void captureFiles();
    void fileEncodings();
    void resizing_data();
    void resizing();
    void loadCaptureFiles();
    void loadRefused_data();
    void loadRefused();
    void informationRowTexts_data();
    void informationRowTexts();
    void profileUpload();
    void captureDiagnostics();
    void reportWithoutGenerator();
    void reportWithGenerator();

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

void TstCapture::captureWithoutStill()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    // The probe went silent: its presence test before the capture gets no answer and the capture
    // fails as with a lost probe (-24), or, when a late frame kept the silence too short for a
    // presence test, the capture command goes unanswered (-20). Either way no black still.
    m_peer->setFault(ProbePeer::Fault::Silent);
    QVERIFY(!camera->CaptureImage());
    const int code = APIGetErrCodeTest();
    QVERIFY2(code == -24 || code == -20, qPrintable(QString::number(code)));
    QCOMPARE(camera->GetNbImagesFixes(), 0);
    QCOMPARE(camera->GetNoImageFocus(), 0);
}

// A probe slow between the two stills of a capture: the capture keeps both when the second comes
// within the wait for it, and fails when it comes later: no still stored, not the first one alone
// as a capture with an empty low-magnification picture.
void TstCapture::slowProbeStills_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("captured");
    QTest::newRow("second still within the wait") << 2000 << true;
    QTest::newRow("second still after the wait") << 5000 << false;
}

void TstCapture::slowProbeStills()
{
    QFETCH(int, delayMs);
    QFETCH(bool, captured);
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    m_peer->setStillDelayMs(delayMs);
    QCOMPARE(camera->CaptureImage(), captured);
    if (!captured) {
        // The emulator answers nothing while it holds a still back: the presence test after the
        // capture may find it silent (-24).
        const int code = APIGetErrCodeTest();
        QVERIFY2(code == -20 || code == -24, qPrintable(QString::number(code)));
    }
    QCOMPARE(camera->GetNbImagesFixes(), captured ? 1 : 0);
    QCOMPARE(camera->GetNoImageFocus(), captured ? 1 : 0);
    if (!captured)
        return;
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    QVERIFY(image->m_ImageHauteMag.ADesDonnees() && image->m_ImageBasseMag.ADesDonnees());
    Snapshot s = Prend(*camera, 0);
    QVERIFY(s && s->pImageHauteMag && s->pImageBasseMag);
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
    // the camera draws into the screen: it goes before the screen does, also when a check fails
    const auto sansCamera = qScopeGuard([this] { m_camera.reset(); });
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

void TstCapture::captureFiles()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QByteArray png = (dossier.path() + QStringLiteral("/shot.PNG")).toUtf8();
    const QByteArray jpeg = (dossier.path() + QStringLiteral("/shot.jpeg")).toUtf8();
    // Nothing focused: no file.
    QVERIFY(!camera->SauvegardeCapture(png, -1));
    QVERIFY(!QFile::exists(QString::fromUtf8(png)));

    QVERIFY(camera->CaptureImage());
    camera->SetCommentaireUtf8(1, "end face, \"A\"\nsecond line");
    QVERIFY(!camera->SauvegardeCapture((dossier.path() + QStringLiteral("/missing/x.png")).toUtf8(), -1));
    QVERIFY(camera->SauvegardeCapture(png, -1));
    QCOMPARE(QByteArray(camera->GetTabMemoImageRGB24(0)->m_chCheminFichier), png);
    QVERIFY(camera->SauvegardeCapture(jpeg, -1));
    QCOMPARE(QByteArray(camera->GetNomFichierSeulCapture()), QByteArray("shot.jpeg"));
    for (const tPlanImage& b : camera->GetTabMemoImageRGB24(0)->m_DonneesPassFail)
        QVERIFY(!b.ADesDonnees());

    QProcess pngcheck;
    pngcheck.start(QStringLiteral("pngcheck"), {QStringLiteral("-v"), QString::fromUtf8(png)});
    QVERIFY(pngcheck.waitForFinished(20000));
    const QByteArray rapport = pngcheck.readAll();
    QVERIFY2(pngcheck.exitCode() == 0, rapport.constData());
    QVERIFY(rapport.contains("chunk idEn") && rapport.contains("chunk inFo") && !rapport.contains("chunk viDP"));
    QProcess pil;
    pil.start(QStringLiteral("/usr/bin/python3"), // the Debian interpreter, which has python3-pil
              {QStringLiteral("-c"),
                                          QStringLiteral("import sys\nfrom PIL import Image\n"
                                                         "for f in sys.argv[1:]:\n im = Image.open(f); im.load(); print(im.format, im.mode, im.size[0], im.size[1])"),
                                          QString::fromUtf8(png), QString::fromUtf8(jpeg)});
    QVERIFY(pil.waitForFinished(20000));
    const QList<QByteArray> lignes = pil.readAllStandardOutput().trimmed().split('\n');
    QVERIFY2(pil.exitCode() == 0 && lignes.size() == 2, pil.readAllStandardError().constData());
    QVERIFY(lignes[0].startsWith("PNG RGB 640 "));
    QVERIFY(lignes[1].startsWith("JPEG RGB 640 "));
    QVERIFY(lignes[0].split(' ').last().toInt() > 960);

    CChaine date, commentaire, xml;
    unsigned long code = 0;
    tPoint taille{0, 0};
    int version = -1;
    QCOMPARE(camera->LitInfosFichier(jpeg, date, commentaire, xml, code, taille, version), 1);
    QCOMPARE(version, 2);
    QCOMPARE(QByteArray(date), QByteArray(camera->GetTabMemoImageRGB24(0)->m_chDateCapture));
    QCOMPARE(QByteArray(commentaire), QByteArray("end face, \"A\"\nsecond line"));
    QVERIFY(QByteArray(xml).contains("<Usb_Vid_Pid>361635841</Usb_Vid_Pid>"));
    QCOMPARE(code, 0x158E2001ul);
    QCOMPARE(taille.x, 640);
    QVERIFY(taille.y > 960);

    // The information rows below the two stills carry the block too (the PNG's bytes are exact).
    QImage relue(QString::fromUtf8(png));
    QVERIFY(!relue.isNull());
    {
        relue = relue.convertToFormat(QImage::Format_RGB888);
        std::vector<unsigned char> rangs;
        for (int y = 960; y < relue.height(); ++y)
            rangs.insert(rangs.end(), relue.constScanLine(y), relue.constScanLine(y) + 640 * 3);
        uint32_t offset = 0;
        CFichiersCamera::RecupereNombreDansBitmapRGB24(rangs.data(), offset, rangs.data() + rangs.size());
        QCOMPARE(offset, uint32_t(640 * 3 * 2));
        CChaine texte;
        const unsigned char* p = CFichiersCamera::RecupereChaineDansBitmapRGB24(rangs.data() + offset, texte, 11,
                                                                                rangs.data() + rangs.size());
        QCOMPARE(QByteArray(texte), QByteArray("A#zErt=Y-2"));
        uint32_t v = 0;
        p = CFichiersCamera::RecupereNombreDansBitmapRGB24(p, v, rangs.data() + rangs.size());
        QCOMPARE(v, 2u);
        QVERIFY(CFichiersCamera::RechercheChaineDansBitmapRGB24(rangs.data(), "second line", rangs.data() + rangs.size()));
    }

    QVERIFY(!rapport.contains("chunk pfNo"));

    // With a verdict: the compressed masks and result in chunks and in the rows, raw in a PNG.
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    image->m_chResultatPassFail = "<PassFail_Result><Measurement_Info><Profile_Name>x</Profile_Name></Measurement_Info></PassFail_Result>";
    image->SetStatusPassFail(ePfEchec);
    image->m_MasqueHauteMag.donnees[1000] = 8;
    const QByteArray png2 = (dossier.path() + QStringLiteral("/verdict.png")).toUtf8();
    QVERIFY(camera->SauvegardeCapture(png2, -1));
    pngcheck.start(QStringLiteral("pngcheck"), {QStringLiteral("-v"), QString::fromUtf8(png2)});
    QVERIFY(pngcheck.waitForFinished(20000));
    const QByteArray rapport2 = pngcheck.readAll();
    QVERIFY2(pngcheck.exitCode() == 0 && rapport2.contains("chunk pfNo") && rapport2.contains("chunk pfRe"), rapport2.constData());
    QImage relue2(QString::fromUtf8(png2));
    QVERIFY(!relue2.isNull());
    relue2 = relue2.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> rangs2;
    for (int y = 960; y < relue2.height(); ++y)
        rangs2.insert(rangs2.end(), relue2.constScanLine(y), relue2.constScanLine(y) + 640 * 3);
    const unsigned char* fin = rangs2.data() + rangs2.size();
    const unsigned char* pf = CFichiersCamera::RechercheChaineDansBitmapRGB24(rangs2.data(), "P#sSf^|L", fin);
    QVERIFY(pf);
    CChaine marque;
    const unsigned char* q = CFichiersCamera::RecupereChaineDansBitmapRGB24(pf, marque, 9, fin);
    QCOMPARE(QByteArray(marque), QByteArray("P#sSf^|L"));
    uint32_t versionPf = 0, nombre = 0;
    q = CFichiersCamera::RecupereNombreDansBitmapRGB24(q, versionPf, fin);
    q = CFichiersCamera::RecupereNombreDansBitmapRGB24(q, nombre, fin);
    QCOMPARE(versionPf, 1u);
    QCOMPARE(nombre, 3u);
    unsigned char* tampon = nullptr;
    uint32_t n = 0;
    q = CFichiersCamera::RecupereBufferDansBitmapRGB24(q, tampon, n, fin, false);
    unsigned char* masque = nullptr;
    int longueur = 0;
    CFichiersCamera::DecompresseBufferPassFail(tampon, int(n), masque, longueur);
    delete[] tampon;
    QCOMPARE(longueur, 640 * 480);
    QCOMPARE(int(masque[1000]), 8);
    delete[] masque;
    for (const tPlanImage& b : image->m_DonneesPassFail)
        QVERIFY(!b.ADesDonnees()); // released after the save

    // Not a JPEG, missing file: nothing read.
    QCOMPARE(camera->LitInfosFichier((dossier.path() + QStringLiteral("/none.jpg")).toUtf8(), date, commentaire, xml,
                                     code, taille, version),
             0);
    QCOMPARE(camera->LitInfosFichier(png, date, commentaire, xml, code, taille, version), 0);
    QCOMPARE(version, 0);
}

void TstCapture::fileEncodings()
{
    QCOMPARE(CFichiersCamera::Crc_16(reinterpret_cast<const unsigned char*>("abc"), 3), 0x4519);
    QCOMPARE(CFichiersCamera::Crc_16(nullptr, 0), 0);
    const unsigned char mot[2] = {0x12, 0x34};
    QCOMPARE(CFichiersCamera::Crc_16(mot, 2), 0x1234);

    std::vector<unsigned char> bitmap(32 * 3 + 9 * 3, 0);
    QVERIFY(CFichiersCamera::SauvegardeNombreDansBitmapRGB24(bitmap.data(), 258) == bitmap.data() + 96);
    for (int i = 0; i < 32; ++i) {
        const bool noir = bitmap[3 * i] == 0;
        QCOMPARE(noir, i == 16 || i == 25); // byte 1 at pixels 16-23 (bit 0 first), byte 2 at 24-31
    }
    size_t taille = 0;
    CFichiersCamera::SauvegardeBufferDansBitmapRGB24(nullptr, nullptr, 3, false, &taille);
    QCOMPARE(taille, size_t(96 + 27));
    const unsigned char ff = 0xFF;
    unsigned char* p = CFichiersCamera::SauvegardeBufferDansBitmapRGB24(bitmap.data(), &ff, 1, false);
    QCOMPARE(int(bitmap[96]), 252);
    QCOMPARE(int(bitmap[99]), 252);
    QCOMPARE(int(bitmap[102]), 255);
    QVERIFY(p == bitmap.data() + 96 + 9);
    std::fill(bitmap.begin() + 96, bitmap.begin() + 105, 250);
    unsigned char* lu = nullptr;
    uint32_t n = 0;
    CFichiersCamera::RecupereBufferDansBitmapRGB24(bitmap.data(), lu, n, bitmap.data() + bitmap.size(), true);
    QCOMPARE(n, 1u);
    QCOMPARE(int(lu[0]), 0xFF);
    delete[] lu;
    // A count larger than the picture is not believed.
    CFichiersCamera::SauvegardeNombreDansBitmapRGB24(bitmap.data(), 1000000);
    CFichiersCamera::RecupereBufferDansBitmapRGB24(bitmap.data(), lu, n, bitmap.data() + bitmap.size(), true);
    QVERIFY(!lu);
    QCOMPARE(n, 0u);

    // Compressed pass/fail buffers: round trip; a changed byte or a lying length is refused.
    const QByteArray texte = QByteArray("<PassFail_Result>").repeated(200);
    unsigned char* c = nullptr;
    int utilise = 0;
    CFichiersCamera::CompresseBufferPassFail(reinterpret_cast<const unsigned char*>(texte.constData()), texte.size(), c, utilise);
    QVERIFY(utilise > 20 && utilise < texte.size());
    unsigned char* d = nullptr;
    int longueur = 0;
    CFichiersCamera::DecompresseBufferPassFail(c, utilise, d, longueur);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(d), longueur), texte);
    delete[] d;
    c[utilise - 1] ^= 1;
    CFichiersCamera::DecompresseBufferPassFail(c, utilise, d, longueur);
    QVERIFY(!d && longueur == 0);
    c[utilise - 1] ^= 1;
    CFichiersCamera::DecompresseBufferPassFail(c, utilise - 1, d, longueur); // c beyond the buffer
    QVERIFY(!d);
    delete[] c;
}

void TstCapture::reportWithoutGenerator()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QVERIFY(!camera->GetRapport().IsRapportExiste());
    QCOMPARE(camera->GetRapport().GetRapportNbLangues(), 1);
    QCOMPARE(QByteArray(camera->GetRapport().GetRapportListeLangue(0)), QByteArray("same as system"));
    QCOMPARE(QByteArray(camera->GetRapport().GetTexteLangue(5)), QByteArray());
    QCOMPARE(camera->ExecuteRapport(), 0); // no still focused
    QVERIFY(camera->CaptureImage());
    QVERIFY(!camera->IsPfRapportPossible());
    QCOMPARE(camera->ExecuteRapport(), 1); // no verdict
    camera->GetTabMemoImageRGB24(0)->SetStatusPassFail(ePfPasse);
    QCOMPARE(camera->ExecuteRapport(), 1); // no generator
}

void TstCapture::reportWithGenerator()
{
    const QString lib = m_root->root() + QStringLiteral("/brellis/release/lib");
    QVERIFY(QDir().mkpath(lib));
    QVERIFY(QFile::link(QStringLiteral(FAKEREPORT_LIB), lib + QStringLiteral("/libquillpress.so")));
    QTemporaryDir dossier;
    const QString sortie = dossier.path() + QStringLiteral("/report.txt");
    qputenv("FAKEREPORT_OUT", sortie.toLocal8Bit());
    qputenv("TMPDIR", dossier.path().toLocal8Bit());
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    CPassFailRapport& rapport = camera->GetRapport();
    QVERIFY(rapport.IsRapportExiste());
    QCOMPARE(rapport.GetRapportNbLangues(), 3);
    QCOMPARE(QByteArray(rapport.GetRapportListeLangue(2)), QByteArray("Deutsch"));
    QVERIFY(camera->CaptureImage());
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    image->m_chResultatPassFail = "<PassFail_Result><DetailedInspectionResult><Passes>false</Passes></DetailedInspectionResult></PassFail_Result>";
    image->ExtraitResultatsPassFail();
    QCOMPARE(image->GetStatusPassFail(), ePfEchec);
    QVERIFY(camera->IsPfRapportPossible());

    auto lit = [&]() {
        QFile f(sortie);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    auto restants = [&]() {
        return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{QStringLiteral("report.txt")};
    };
    tParamRapport param{"same as system", "first", "second", "<Report><Direction>Left</Direction><Other>x</Other></Report>", 7};
    rapport.SetConfigRapport(&param);
    QCOMPARE(camera->ExecuteRapport(), 0);
    QByteArray texte = lit();
    QVERIFY2(texte.contains("langue=(null)\n") && texte.contains("png=11\n") && texte.contains("t1=first\n")
                 && texte.contains("t2=second\n") && texte.contains("n=7\n") && texte.contains("<Direction>Left</Direction>")
                 && texte.contains("<Other>x</Other>"),
             texte.constData());
    // The pictures were in a directory of their own under TMPDIR, gone afterwards.
    QVERIFY(texte.contains("basse=" + dossier.path().toLocal8Bit() + "/PfReport"));
    QVERIFY(restants());

    param.pszLangue = "Deutsch";
    rapport.SetConfigRapport(&param);
    qputenv("FAKEREPORT_RESULT", "3");
    QCOMPARE(camera->ExecuteRapport(), 1);
    qunsetenv("FAKEREPORT_RESULT");
    QVERIFY(lit().contains("langue=Deutsch\n"));
    QVERIFY(restants());
    qunsetenv("FAKEREPORT_OUT");
    qunsetenv("TMPDIR");
}

void TstCapture::resizing_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("w2");
    QTest::addColumn<int>("h2");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("rouge");
    QTest::addColumn<int>("vert");
    // The source pixel (x, y) is (x + 2y mod 256, 200, 7); rows are averaged first, then columns.
    QTest::newRow("halved: group 0-2") << 640 << 480 << 320 << 240 << 0 << 0 << 3 << 200;
    QTest::newRow("halved: group 3-4") << 640 << 480 << 320 << 240 << 1 << 1 << 10 << 200;
    QTest::newRow("halved from two pictures: rows 479-480") << 640 << 960 << 320 << 240 << 0 << 239 << 192 << 200;
    QTest::newRow("equal widths: first rows") << 640 << 960 << 640 << 480 << 5 << 479 << (5 + 958) % 256 << 200;
    QTest::newRow("doubled: nearest neighbour") << 320 << 240 << 640 << 480 << 7 << 9 << 3 + 8 << 200;
    QTest::newRow("rows past the source stay black") << 320 << 100 << 640 << 480 << 0 << 300 << 0 << 0;
}

void TstCapture::resizing()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, w2);
    QFETCH(int, h2);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, rouge);
    QFETCH(int, vert);
    std::vector<unsigned char> source(size_t(w) * h * 3);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            unsigned char* p = &source[(size_t(j) * w + i) * 3];
            p[0] = (unsigned char)(i + 2 * j);
            p[1] = 200;
            p[2] = 7;
        }
    std::unique_ptr<unsigned char[]> cible(CFichiersCamera::DimensionneImageRGB24(source.data(), tPoint{w, h}, tPoint{w2, h2}));
    QVERIFY(cible);
    const unsigned char* p = &cible[(size_t(y) * w2 + x) * 3];
    QCOMPARE(int(p[0]), rouge);
    QCOMPARE(int(p[1]), vert);
}

void TstCapture::loadCaptureFiles()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QVERIFY(!camera->IsSetupPfPossible()); // neither the analysis library nor the report generator
    QVERIFY(camera->CaptureImage());
    CMemoImage* originale = camera->GetTabMemoImageRGB24(0);
    // Two stills normally; a host slowed down by a loaded machine may only get the second one.
    const bool deux = originale->m_ImageBasseMag.ADesDonnees();
    camera->SetCommentaireUtf8(1, "end face \"A\"\nline 2");
    camera->SetInfosUtilisateurXml(0, "<UserInfo>\n  <Operator>A B</Operator>\n</UserInfo>\n");
    originale->m_chResultatPassFail = "<PassFail_Result><Measurement_Info><Profile_Name>x</Profile_Name></Measurement_Info>"
                                      "<DetailedInspectionResult><Passes>false</Passes></DetailedInspectionResult></PassFail_Result>";
    originale->SetStatusPassFail(ePfEchec);
    originale->m_MasqueHauteMag.donnees[1000] = 8;
    if (deux)
        originale->m_MasqueBasseMag.donnees[2000] = 4;
    const QString jpeg = dossier.filePath(QStringLiteral("shot.jpg"));
    QVERIFY(camera->SauvegardeCapture(jpeg.toUtf8(), -1));

    // Back into a new slot: the stills, masks, result and texts of the file.
    camera->ChargeFichierJPG(jpeg.toUtf8());
    QCOMPARE(camera->GetNbImagesFixes(), 2);
    QCOMPARE(camera->GetNoImageFocus(), 1);
    QCOMPARE(camera->GetTabMemoImageRGB24(1), originale);
    CMemoImage* chargee = camera->GetTabMemoImageRGB24(0);
    QVERIFY(chargee && chargee != originale);
    auto verifie = [&](CMemoImage* image, const QString& chemin) {
        QCOMPARE(QByteArray(image->m_chCheminFichier), chemin.toUtf8());
        QCOMPARE(QByteArray(image->m_chNomFichier), QFileInfo(chemin).fileName().toUtf8());
        QVERIFY(image->m_bSauvegardable);
        QCOMPARE(QByteArray(image->m_chDateCapture), QByteArray(originale->m_chDateCapture));
        QCOMPARE(QByteArray(image->m_chCommentaire), QByteArray("end face \"A\"\nline 2"));
        QCOMPARE(QByteArray(image->m_chInfosCamera), QByteArray(originale->m_chInfosCamera));
        QCOMPARE(QByteArray(image->m_chInfosUtilisateur), QByteArray(originale->m_chInfosUtilisateur));
        QCOMPARE(image->m_nCodeIdentificationCamera, 0x158E2001ul);
        QCOMPARE(image->m_nCodeTypeCamera, originale->m_nCodeTypeCamera);
        QCOMPARE(image->GetStatusPassFail(), ePfEchec);
        QVERIFY(QByteArray(image->m_chResultatPassFail).contains("<Profile_Name>x</Profile_Name>"));
        QCOMPARE(int(image->m_MasqueHauteMag.donnees[1000]), 8);
        QCOMPARE(image->m_ImageHauteMag.largeur, 640);
        QVERIFY(Ecart(image->m_ImageHauteMag.donnees, originale->m_ImageHauteMag.donnees, 640 * 480) < 2.0);
        QCOMPARE(image->m_ImageBasseMag.ADesDonnees(), deux);
        if (deux) {
            QCOMPARE(int(image->m_MasqueBasseMag.donnees[2000]), 4);
            QVERIFY(Ecart(image->m_ImageBasseMag.donnees, originale->m_ImageBasseMag.donnees, 640 * 480) < 2.0);
        }
        QVERIFY(image->m_AffichageGrand.ADesDonnees());
    };
    verifie(chargee, jpeg);
    if (QTest::currentTestFailed())
        return;

    // Without markers the information rows carry everything, the pass/fail part grey-coded.
    const QString sans = dossier.filePath(QStringLiteral("bare.jpg"));
    QVERIFY(SansMarqueurs(jpeg, sans));
    CChaine date, commentaire, xml;
    unsigned long code = 0;
    tPoint taille{0, 0};
    int version = -1;
    QCOMPARE(camera->LitInfosFichier(sans.toUtf8(), date, commentaire, xml, code, taille, version), 1);
    QCOMPARE(version, 0);
    camera->ChargeFichierJPG(sans.toUtf8());
    QCOMPARE(camera->GetNbImagesFixes(), 3);
    verifie(camera->GetTabMemoImageRGB24(0), sans);
    if (QTest::currentTestFailed())
        return;

    // All slots full: the focused one is replaced. A picture without information (640 x 960,
    // white: its offset reads 0) is shown only; a plain 640 x 480 one counts as a still file.
    QImage blanche(640, 960, QImage::Format_RGB888);
    blanche.fill(Qt::white);
    const QString affichage = dossier.filePath(QStringLiteral("white.jpg"));
    QVERIFY(blanche.save(affichage, "JPG", 100));
    CMemoImage* deuxieme = camera->GetTabMemoImageRGB24(1);
    camera->SetNoImageFocus(1);
    camera->ChargeFichierJPG(affichage.toUtf8());
    QCOMPARE(camera->GetTabMemoImageRGB24(1), deuxieme);
    CMemoImage* seule = camera->GetTabMemoImageRGB24(0);
    QVERIFY(!seule->m_bSauvegardable);
    QVERIFY(!seule->m_ImageHauteMag.ADesDonnees());
    QCOMPARE(seule->GetStatusPassFail(), ePfInconnu);
    QCOMPARE(seule->m_AffichageGrand.largeur * seule->m_AffichageGrand.hauteur, 640 * 480);
    QCOMPARE(seule->m_AffichagePetit.largeur * seule->m_AffichagePetit.hauteur, 320 * 240);
    QVERIFY(seule->m_AffichagePetit.donnees[0] > 240 && seule->m_AffichageGrand.donnees[640 * 480 * 3 - 1] > 240);
    QVERIFY(seule->m_chDateCapture.IsEmpty());
    const QString simple = dossier.filePath(QStringLiteral("plain.jpg"));
    QVERIFY(blanche.copy(0, 0, 640, 480).save(simple, "JPG"));
    camera->SetNoImageFocus(2);
    camera->ChargeFichierJPG(simple.toUtf8());
    QCOMPARE(camera->GetTabMemoImageRGB24(0), seule);
    QVERIFY(camera->GetTabMemoImageRGB24(1)->m_bSauvegardable);
    QVERIFY(!camera->GetTabMemoImageRGB24(1)->m_ImageHauteMag.ADesDonnees());
    QCOMPARE(QByteArray(camera->GetTabMemoImageRGB24(1)->m_chNomFichier), QByteArray("plain.jpg"));

    // Saving a still under the path of another one takes the name away from the other.
    camera->SetNoImageFocus(3);
    QVERIFY(camera->SauvegardeCapture(simple.toUtf8(), -1));
    QCOMPARE(QByteArray(camera->GetTabMemoImageRGB24(2)->m_chCheminFichier), simple.toUtf8());
    QVERIFY(camera->GetTabMemoImageRGB24(1)->m_chNomFichier.IsEmpty());
}

void TstCapture::loadRefused_data()
{
    QTest::addColumn<QString>("cas");
    for (const char* cas : {"missing", "directory", "empty", "text", "png capture", "grey-scale", "cut in the header",
                            "cut in the picture"})
        QTest::newRow(cas) << QString::fromLatin1(cas);
}

void TstCapture::loadRefused()
{
    QFETCH(QString, cas);
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QVERIFY(camera->CaptureImage());
    const QString jpeg = dossier.filePath(QStringLiteral("shot.jpg"));
    QVERIFY(camera->SauvegardeCapture(jpeg.toUtf8(), -1));
    QFile source(jpeg);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray octets = source.readAll();
    QString chemin = dossier.filePath(QStringLiteral("file.jpg"));
    auto ecrit = [&](const QByteArray& contenu) {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
    };
    if (cas == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(chemin));
    } else if (cas == QLatin1String("empty")) {
        QVERIFY(ecrit(QByteArray()));
    } else if (cas == QLatin1String("text")) {
        QVERIFY(ecrit("not a picture\n"));
    } else if (cas == QLatin1String("png capture")) {
        chemin = dossier.filePath(QStringLiteral("shot.png"));
        QVERIFY(camera->SauvegardeCapture(chemin.toUtf8(), -1));
    } else if (cas == QLatin1String("grey-scale")) {
        QImage gris(640, 480, QImage::Format_Grayscale8);
        gris.fill(128);
        QVERIFY(gris.save(chemin, "JPG"));
    } else if (cas == QLatin1String("cut in the header")) {
        QVERIFY(ecrit(octets.left(300)));
    } else if (cas == QLatin1String("cut in the picture")) {
        QVERIFY(ecrit(octets.left(octets.size() / 2)));
    }
    CMemoImage* avant = camera->GetTabMemoImageRGB24(0);
    const QByteArray date(avant->m_chDateCapture);
    const QByteArray nom(avant->m_chNomFichier);
    camera->ChargeFichierJPG(chemin.toUtf8());
    QCOMPARE(camera->GetNbImagesFixes(), 1);
    QCOMPARE(camera->GetNoImageFocus(), 1);
    QCOMPARE(camera->GetTabMemoImageRGB24(0), avant);
    QCOMPARE(QByteArray(avant->m_chDateCapture), date);
    QCOMPARE(QByteArray(avant->m_chNomFichier), nom);
    QVERIFY(avant->m_ImageHauteMag.ADesDonnees());
}

void TstCapture::informationRowTexts_data()
{
    QTest::addColumn<bool>("modeX");
    QTest::newRow("memory") << false;
    QTest::newRow("X") << true;
}

void TstCapture::informationRowTexts()
{
    QFETCH(bool, modeX);
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QVERIFY(camera->CaptureImage());
    camera->SetCommentaireUtf8(1, "Comment of the still");

    XvfbServer serveur;
    Display* display = nullptr;
    Window fenetre = 0;
    std::unique_ptr<HooksPolice> hooks;
    if (modeX) {
        QVERIFY(serveur.start(QStringLiteral("640x480x24")));
        display = XOpenDisplay(serveur.display().toLocal8Bit().constData());
        QVERIFY(display);
        g_policeX = XLoadQueryFont(display, "fixed");
        QVERIFY(g_policeX);
        fenetre = XCreateSimpleWindow(display, RootWindow(display, DefaultScreen(display)), 0, 0, 640, 480, 0, 0, 0);
        QVERIFY(camera->GetDisplay().Init(display, fenetre, 0, 0));
        hooks = std::make_unique<HooksPolice>(MesureX, DessineX);
    } else {
        hooks = std::make_unique<HooksPolice>(MesureMemoire, DessineMemoire);
    }
    // The name drawn is the one the still has when the picture is prepared: the first save's.
    const QString premier = dossier.filePath(QStringLiteral("first.png"));
    const QString chemin = dossier.filePath(QStringLiteral("rows.png"));
    QVERIFY(camera->SauvegardeCapture(premier.toUtf8(), -1));
    QVERIFY(camera->SauvegardeCapture(chemin.toUtf8(), -1));
    CMemoImage* image = camera->GetTabMemoImageRGB24(0);
    const int haut = image->m_ImageBasseMag.ADesDonnees() ? 960 : 480; // the rows start below the stills
    XRectangle rDate, rNom, rCommentaire;
    Get_Font_Info_Utf8_CB(3, &rDate, image->m_chDateCapture);
    Get_Font_Info_Utf8_CB(3, &rNom, "first.png");
    Get_Font_Info_Utf8_CB(3, &rCommentaire, "Comment of the still");
    hooks.reset();
    if (modeX) {
        camera->GetDisplay().Init(static_cast<unsigned char*>(nullptr), 0, 0, 1);
        XFreeFont(display, g_policeX);
        XDestroyWindow(display, fenetre);
        XCloseDisplay(display);
    }

    QImage relue(chemin);
    QVERIFY(!relue.isNull());
    relue = relue.convertToFormat(QImage::Format_RGB888);
    QVERIFY(relue.copy(0, haut, 640, relue.height() - haut)
                .save(DossierArtefacts() + (modeX ? QStringLiteral("/probe-capture-rows-x.png") : QStringLiteral("/probe-capture-rows-memory.png"))));
    const int h1 = std::max(rDate.height, rNom.height) + 1;
    const int lignesTexte = h1 + rCommentaire.height + 2;
    auto sombres = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uchar* p = relue.constScanLine(haut + y) + 3 * x;
                n += p[0] + p[1] + p[2] < 381;
            }
        return n;
    };
    QVERIFY(rDate.width > 0 && rNom.width > 40 && rCommentaire.width > 0);
    QVERIFY(sombres(640 - rDate.width, 0, 640, h1) > 20);           // date, right-aligned
    QVERIFY(sombres(32, 1, rNom.width, h1) > 10);                   // file name, left (after the offset number)
    QVERIFY(sombres(0, h1, rCommentaire.width, lignesTexte) > 20); // comment, second line
    QCOMPARE(sombres(rNom.width + 4, 0, 640 - rDate.width - 4, h1), 0);
    QCOMPARE(sombres(rCommentaire.width + 4, h1, 640, lignesTexte), 0);
    // The offset number leads past the text rows to the information block.
    std::vector<unsigned char> rangs;
    for (int y = haut; y < relue.height(); ++y)
        rangs.insert(rangs.end(), relue.constScanLine(y), relue.constScanLine(y) + 640 * 3);
    uint32_t decalage = 0;
    CFichiersCamera::RecupereNombreDansBitmapRGB24(rangs.data(), decalage, rangs.data() + rangs.size());
    QCOMPARE(decalage, uint32_t(640 * 3 * lignesTexte));
    CChaine texte;
    CFichiersCamera::RecupereChaineDansBitmapRGB24(rangs.data() + decalage, texte, 11, rangs.data() + rangs.size());
    QCOMPARE(QByteArray(texte), QByteArray("A#zErt=Y-2"));
}

void TstCapture::profileUpload()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, true));
    QVERIFY(camera->IsSetupPfPossible()); // a recognised probe and the analysis library
    camera->ArreteVisu();
    ZoneFixture coeur;
    coeur.name = "Core Zone A";
    ZoneFixture gaine;
    gaine.name = "Cladding";
    gaine.inner = 25;
    gaine.outer = 120;
    ProfileFixture profil;
    profil.findScratches = true;
    profil.findDark = false;
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    // The profile is named by its instrument path, as the measurement process names it; the
    // library reads it below the instrument root.
    QVERIFY(QDir().mkpath(m_root->root() + QStringLiteral("/norv/datafs/profiles")));
    QFile fichier(m_root->root() + QStringLiteral("/norv/datafs/profiles/sm.pro"));
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(profileRecord(2.1, profil, criteriaRecord(1.3, "Crit", 2, {zoneRecord(1.7, coeur), zoneRecord(1.7, gaine)}, 3.5, 12.7, 0)));
    fichier.close();
    const QByteArray cheminProfil = QByteArrayLiteral("/norv/datafs/profiles/sm.pro");
    const QByteArray configuration = dossier.path().toLocal8Bit();
    tParamTest param{configuration.constData(), cheminProfil.constData(), "SM PC", ""};

    m_peer->clearReceived();
    QCOMPARE(camera->SetConfigTest(&param), 0);
    QList<QByteArray> lignes;
    for (const QByteArray& l : m_peer->receivedLines())
        if (!l.trimmed().isEmpty())
            lignes << l.trimmed();
    const int debut = lignes.indexOf("FiberKind E2000");
    QVERIFY2(debut >= 0, lignes.join('|').constData());
    lignes = lignes.mid(debut);
    QCOMPARE(lignes.mid(0, 3), QList<QByteArray>({"FiberKind E2000", "CladdingDiam 125.000000", "CoreDiam 9.000000"}));
    QVERIFY(lignes.contains("FindScratches on"));
    QVERIFY(lignes.contains("FindDarkScratches off"));
    QVERIFY(lignes.contains("ZON 0 NAME Core_Zone_A"));
    QVERIFY(lignes.contains("ZON 1 NAME Cladding"));
    const int z0 = lignes.indexOf("ZON 0 ACTIVE ON"), z1 = lignes.indexOf("ZON 1 ACTIVE ON");
    QVERIFY(z0 > 0 && z1 > z0);
    QCOMPARE(lignes.mid(z0 + 1, 3), QList<QByteArray>({"ZON 0 NAME Core_Zone_A", "ZON 0 ID 0.000000", "ZON 0 OD 25.000000"}));
    QCOMPARE(lignes.mid(lignes.size() - 5),
             QList<QByteArray>({"ZON 2 ACTIVE OFF", "ZON 3 ACTIVE OFF", "ZON 4 ACTIVE OFF", "ZON 5 ACTIVE OFF", "TIM"}));

    // The same profile again: nothing on the line. A profile that does not load: -1, nothing sent.
    m_peer->clearReceived();
    QCOMPARE(camera->SetConfigTest(&param), 0);
    const QByteArray absent = QByteArrayLiteral("/norv/datafs/profiles/none.pro");
    tParamTest manquant{configuration.constData(), absent.constData(), "none", ""};
    QCOMPARE(camera->SetConfigTest(&manquant), -1);
    QVERIFY2(m_peer->receivedLines().isEmpty(), m_peer->receivedLines().join('|').constData());
}

void TstCapture::captureDiagnostics()
{
    CCamera* camera = nullptr;
    QVERIFY(Demarre(camera, false));
    g_traces.clear();
    const QtMessageHandler avant = qInstallMessageHandler(Collecte);
    CSondeOrbisk::SetFiltreTraces(Traces12Et29);
    const bool capture = camera->CaptureImage();
    CSondeOrbisk::SetFiltreTraces(nullptr);
    qInstallMessageHandler(avant);
    QVERIFY(capture);
    std::lock_guard<std::mutex> verrou(g_tracesMutex);
    const int liste = g_traces.indexOf(QRegularExpression(QStringLiteral("^Flag12/30: ResultCapture contains  [12]  Results: +\\[0\\] 'S'(, \\[1\\] 'S')?$")));
    QVERIFY2(liste >= 0, qPrintable(g_traces.join(QLatin1Char('\n')).left(3000)));
    const int image = g_traces.indexOf(QStringLiteral("Flag12: CCamera::CaptureOrbisk(): Image Data for ResultCapture [0]:"));
    QVERIFY(image > liste);
    // A coarse picture: 48 rows of 128 characters, the drawn end face in them.
    const QStringList grossiere = g_traces.mid(image + 1, 48);
    QCOMPARE(grossiere.size(), 48);
    for (const QString& ligne : grossiere)
        QCOMPARE(ligne.size(), 128);
    QVERIFY(grossiere.join(QString()).contains(QLatin1Char('#')) || grossiere.join(QString()).contains(QLatin1Char('x')));
    QVERIFY(g_traces.indexOf(QRegularExpression(QStringLiteral("^Flag29: ResultCapture \\[0\\]: Image MetaData: 640\\*480 Pxl each +\\d+ nm\\. FbrCntr \\[deziPxl\\]: x=\\d+, y=\\d+$"))) > image);
}

// A GUI application (offscreen): the memory-mode font provider paints with Qt's fonts.
QTEST_MAIN(TstCapture)
#include "tst_capture.moc"
