// The camera object and the C interface: probe discovery and opening through the instrument
// root's device files, live view into the host's direct buffer and onto a memory screen against
// the probe emulator, the state word, settings, still slots, the screen layout and the automatic
// illumination steps.
#include "ttyport.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include "probepeer.h"
#include "tempinstrumentroot.h"

#include "scopeprobeapi.h"

#include <memory>
#include <vector>

namespace {
const tParamTest kSansConfig{nullptr, nullptr, nullptr, nullptr};
} // namespace

class TstCamera : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchOrder_data();
    void searchOrder();
    void directModeLiveView();
    void lineHeldAlone();
    void bufferModeDrawsTheCameraArea();
    void stateWordAndSettings();
    void stillSlotsAndFocus();
    void layout_data();
    void layout();
    void dateFormatter();
    void illuminationSteps_data();
    void illuminationSteps();
    void scaling();
    void interfaceWithoutProbe();

private:
    std::unique_ptr<TempInstrumentRoot> m_root;
    std::unique_ptr<ProbePeer> m_peer;
};

void TstCamera::init()
{
    m_root = std::make_unique<TempInstrumentRoot>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(m_root->root() + QStringLiteral("/dev")));
    m_peer = std::make_unique<ProbePeer>();
    QVERIFY(m_peer->start());
}

void TstCamera::cleanup()
{
    m_peer.reset();
    m_root.reset();
}

void TstCamera::searchOrder_data()
{
    QTest::addColumn<bool>("zov");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("openedPort");
    QTest::newRow("probe, all ports, only _0") << false << -1 << QStringLiteral("_0") << 0;
    QTest::newRow("probe, all ports, _2") << false << -1 << QStringLiteral("_2") << 2;
    QTest::newRow("ZOV never tries _0") << true << -1 << QStringLiteral("_0") << -1;
    QTest::newRow("ZOV finds _3") << true << -1 << QStringLiteral("_3") << 3;
    QTest::newRow("port 2 tries only _2") << false << 2 << QStringLiteral("_1") << -1;
}

void TstCamera::searchOrder()
{
    QFETCH(bool, zov);
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(int, openedPort);
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU") + device));
    // The host's buffer outlives the camera that writes into it.
    std::vector<unsigned char> buffer(320 * 240);
    CCamera camera;
    camera.SetMicZOV(zov, "/dev/ttyACM_RAZEDU");
    const int r = camera.InitCameraModeDirect(buffer.data(), port, "RAZEDU", 320, 240, 1);
    QCOMPARE(r, openedPort >= 0 ? 0 : -1);
    QCOMPARE(camera.GetUsbPortNum(), openedPort >= 0 ? openedPort : -2);
    QCOMPARE(camera.IsModeSonde(), openedPort >= 0);
    camera.StopCamera();
    QCOMPARE(camera.m_nFD, -1);
}

void TstCamera::directModeLiveView()
{
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    std::vector<unsigned char> buffer(320 * 240, 0);
    CCamera camera;
    camera.SetMicZOV(false, "/dev/ttyACM_RAZEDU");
    QCOMPARE(camera.InitCameraModeDirect(buffer.data(), -1, "RAZEDU", 320, 240, 1), 0);
    QCOMPARE(camera.GetEtatCamera(), 1); // full-screen is off in direct mode
    QCOMPARE(camera.SetModePleinEcran(true), 0);
    QVERIFY(!camera.IsModePleinEcran());

    QCOMPARE(camera.DemarreVisu(), 0);
    QCOMPARE(camera.DemarreVisu(), -1); // one acquisition thread at most
    QVERIFY(camera.WaitImageCamera());
    QTRY_VERIFY(buffer[120 * 320 + 160 + 20] > 100); // the drawn cladding reached the host's buffer
    QCOMPARE(int(buffer[5 * 320 + 5]), 25);           // the ferrule
    QTRY_VERIFY(camera.GetQualiteFocus() > 90);
    QCOMPARE(camera.GetEtatCamera(), 1 + 4);
    QVERIFY(m_peer->isVideoRunning());

    // The emulator's picture follows the LED level the camera sets.
    const int avant = buffer[120 * 320 + 160 + 20];
    camera.SetLuminosite(90);
    QTRY_COMPARE(m_peer->ledLevel(), 90);
    QTRY_VERIFY(buffer[120 * 320 + 160 + 20] > avant);

    QCOMPARE(camera.ArreteVisu(), 0);
    QVERIFY(!camera.IsAcquisitionEnCours());
    QVERIFY(!camera.WaitImageCamera()); // live view off: at once
    QTRY_VERIFY(!m_peer->isVideoRunning());
    camera.StopCamera();
    QCOMPARE(camera.GetEtatCamera(), 0);
}

// The probe's line is held alone, as every serial line: while another opener holds it the camera
// does not open it; opened by the camera, a second opener is refused.
void TstCamera::lineHeldAlone()
{
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    const QString device = m_root->root() + QStringLiteral("/dev/ttyACM_RAZEDU_1");
    std::vector<unsigned char> buffer(320 * 240, 0);
    {
        TtyPort other(device);
        QVERIFY2(other.open(), qPrintable(other.errorString()));
        CCamera camera;
        camera.SetMicZOV(false, "/dev/ttyACM_RAZEDU");
        QCOMPARE(camera.InitCameraModeDirect(buffer.data(), 1, "RAZEDU", 320, 240, 1), -1);
        QCOMPARE(camera.m_nFD, -1);
    }
    CCamera camera;
    camera.SetMicZOV(false, "/dev/ttyACM_RAZEDU");
    QCOMPARE(camera.InitCameraModeDirect(buffer.data(), 1, "RAZEDU", 320, 240, 1), 0);
    TtyPort second(device);
    QVERIFY(!second.open());
    QCOMPARE(second.error(), TtyPort::PermissionError);
    camera.StopCamera();
    QCOMPARE(camera.m_nFD, -1);
    // Let go by the camera, the line opens again.
    QVERIFY2(second.open(), qPrintable(second.errorString()));
}

void TstCamera::bufferModeDrawsTheCameraArea()
{
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    const int w = 700, h = 540;
    std::vector<unsigned char> ecran(size_t(w) * h * 3, 0);
    CCamera camera;
    camera.SetMicZOV(false, "/dev/ttyACM_RAZEDU");
    QCOMPARE(camera.InitCamera(ecran.data(), w, h, 3), 0);
    QCOMPARE(camera.SetModePleinEcran(false), 0);
    camera.RafraichitEcran();
    QCOMPARE(camera.DemarreVisu(), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(camera.WaitImageCamera());
    const tPoint vue = camera.GetPosAcquisition();
    auto pixel = [&](int x, int y) { return ecran[(size_t(y) * w + x) * 3]; };
    QTRY_VERIFY(pixel(vue.x + 160 + 20, vue.y + 120) > 100);
    QCOMPARE(int(pixel(vue.x + 5, vue.y + 5)), 25);
    const QString dossier = qEnvironmentVariable("INSTR_BUILD_DIR", QDir::tempPath()) + QStringLiteral("/test-artifacts");
    QDir().mkpath(dossier);
    QVERIFY(QImage(ecran.data(), w, h, w * 3, QImage::Format_RGB888).save(dossier + QStringLiteral("/probe-camera-live.png")));
    camera.ArreteVisu();
    // Stopping shows the blue screen on the live view.
    QCOMPARE(int(ecran[(size_t(vue.y + 5) * w + vue.x + 5) * 3 + 2]), 0x7f);

    QImage image(ecran.data(), w, h, w * 3, QImage::Format_RGB888);
    QVERIFY(image.save(dossier + QStringLiteral("/probe-camera-buffer.png")));
    camera.StopCamera();
}

void TstCamera::stateWordAndSettings()
{
    CCamera camera;
    camera.m_bGele = true;
    QCOMPARE(camera.GetEtatCamera(), 2 + 8);
    camera.m_bGele = false;
    camera.SetLuminosite(150);
    QCOMPARE(camera.GetLuminosite(), 100);
    QCOMPARE(camera.GetContraste(), 100);
    camera.SetLuminosite(-5);
    QCOMPARE(camera.GetLuminosite(), 0);
    QVERIFY(camera.IsReglageContrastePossible());
    QCOMPARE(camera.GetUsbPortNum(), -2);
    QCOMPARE(camera.UpdateFW_FlashBinaries(), -6);
    QCOMPARE(camera.GetNbCalibrations(), 0);
    QString reponse = QStringLiteral("kept");
    QCOMPARE(camera.SendUsb(QStringLiteral("VER"), reponse), -6);
    QCOMPARE(reponse, QStringLiteral("kept"));
    QVERIFY(!camera.IsRespondingMicroscope());
    QVERIFY(!camera.IsFwCrashAssumed());
    QCOMPARE(camera.DemarreVisu(), -1);
    QCOMPARE(camera.ArreteVisu(), 0);
    QVERIFY(!camera.DegelImage());
}

void TstCamera::stillSlotsAndFocus()
{
    CCamera camera;
    CMemoImage* a = new CMemoImage;
    CMemoImage* b = new CMemoImage;
    CMemoImage* c = new CMemoImage;
    camera.m_pImages[0] = a;
    camera.m_pImages[1] = b;
    camera.m_pImages[2] = c;
    QCOMPARE(camera.GetNbImagesFixes(), 3);
    camera.RotationBuffersImages();
    QVERIFY(camera.m_pImages[0] == c && camera.m_pImages[1] == a && camera.m_pImages[2] == b);
    QVERIFY(!camera.GetTabMemoImageRGB24(3));

    delete camera.m_pImages[2];
    camera.m_pImages[2] = nullptr;
    camera.m_bStandalone = false;
    camera.SetNoImageFocus(3);
    QCOMPARE(camera.GetNoImageFocus(), 2);
    camera.SetNoImageFocus(4);
    QCOMPARE(camera.GetNoImageFocus(), 2);
    camera.SetCommentaireUtf8(2, "a \"quoted\" comment");
    QCOMPARE(QByteArray(camera.GetCommentaireUtf8(2)), QByteArray("a \"quoted\" comment"));
    QVERIFY(camera.GetCommentaireUtf8(3).IsEmpty());
    camera.m_pImages[1]->SetNomFichier("/norv/datafs/scope/end face.png");
    QCOMPARE(QByteArray(camera.GetNomFichierSeulCapture()), QByteArray("end face.png"));
    camera.SetNoImageFocus(0);
    QVERIFY(camera.GetNomFichierSeulCapture().IsEmpty());
    QVERIFY(camera.IsImageCouranteSauvegardable());
    // Screen_Height 600: a click on a cell focuses it, between cells nothing changes.
    camera.SetModePleinEcran(false);
    camera.TraiteClicSouris(357 + 10, 9 + 10);
    QCOMPARE(camera.GetNoImageFocus(), 1);
    camera.TraiteClicSouris(345, 9);
    QCOMPARE(camera.GetNoImageFocus(), 1);
}

void TstCamera::layout_data()
{
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QRect>("largeView");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("480 lines") << 480 << QRect(21, 7, 640, 390) << QSize(320, 180);
    QTest::newRow("600 lines") << 600 << QRect(30, 16, 640, 480) << QSize(320, 240);
}

void TstCamera::layout()
{
    QFETCH(int, screenHeight);
    QFETCH(QRect, largeView);
    QFETCH(QSize, cell);
    const int avant = Screen_Height;
    Screen_Height = screenHeight;
    CCamera camera;
    Screen_Height = avant;
    const tPosVue large = camera.GetPosVue(0);
    QCOMPARE(QRect(large.x, large.y, large.largeur, large.hauteur), largeView);
    camera.SetModePleinEcran(false);
    const tPosVue case2 = camera.GetPosVue(2);
    QCOMPARE(QSize(case2.largeur, case2.hauteur), cell);
    const tPosVue horsLimite = camera.GetPosVue(5);
    QCOMPARE(horsLimite.largeur, 0);
    if (screenHeight == 480) {
        camera.m_bStandalone = false;
        camera.m_pImages[0] = new CMemoImage;
        camera.SetNoImageFocus(1);
        camera.TraiteClicSouris(15, 8);
        QCOMPARE(camera.GetNoImageFocus(), 0);
        camera.SetNoImageFocus(1);
        camera.TraiteClicSouris(335, 8);
        QCOMPARE(camera.GetNoImageFocus(), 1);
    }
}

void TstCamera::dateFormatter()
{
    QCOMPARE(QByteArray(FormateDate(CChaine("5/12/2015 9:3:7"))), QByteArray("12/05/2015 09:03:07"));
    QCOMPARE(QByteArray(FormateDate(CChaine("5/12"))), QByteArray("12/05/0000 00:00:00"));
    QVERIFY(FormateDate(CChaine()).IsEmpty());
}

void TstCamera::illuminationSteps_data()
{
    QTest::addColumn<QList<int>>("counts"); // value, count pairs
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("classe");
    QTest::addColumn<int>("newLevel");
    QTest::newRow("too bright, many bright") << QList<int>{255, 11, 245, 1001} << 40 << 1 << 30;
    QTest::newRow("too bright, few") << QList<int>{255, 11, 245, 10} << 40 << 1 << 39;
    QTest::newRow("too dark") << QList<int>{0, 11, 245, 20} << 40 << 2 << 42;
    QTest::newRow("dark and bright") << QList<int>{0, 11, 245, 21} << 40 << 3 << 39;
    QList<int> plage;
    for (int v = 5; v <= 200; ++v)
        plage << v << 50;
    QTest::newRow("normal, wide range") << plage << 40 << 0 << 41;
    QTest::newRow("normal, narrow range") << QList<int>{100, 50, 150, 50} << 40 << 0 << 42;
    QTest::newRow("too dark at the top") << QList<int>{0, 11} << 99 << 2 << 99;
}

void TstCamera::illuminationSteps()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, level);
    QFETCH(int, classe);
    QFETCH(int, newLevel);
    CCamera camera;
    camera.SetLuminosite(level);
    camera.m_nEtatContrasteAuto = 1;
    int h[256] = {};
    for (int i = 0; i + 1 < counts.size(); i += 2)
        h[counts[i]] = counts[i + 1];
    QCOMPARE(camera.CalculeContrasteAuto(h), classe);
    QCOMPARE(camera.GetLuminosite(), newLevel);
    QCOMPARE(camera.m_nEtatContrasteAuto.load(), newLevel == level ? 0 : 1);
}

void TstCamera::scaling()
{
    const unsigned char source[4] = {10, 20, 30, 40};
    unsigned char double_[16];
    DoubleImageNB8VersNB8(source, 2, 2, double_);
    const unsigned char attendu[16] = {10, 15, 20, 20, 20, 25, 30, 30, 30, 35, 40, 40, 30, 35, 40, 40};
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(double_), 16), QByteArray(reinterpret_cast<const char*>(attendu), 16));
    unsigned char quart[1];
    QuartDImageNB8VersNB8(source, 2, 2, quart);
    QCOMPARE(int(quart[0]), 25);
}

void TstCamera::interfaceWithoutProbe()
{
    char texte[8];
    std::memset(texte, 'x', sizeof texte);
    APIGetFirmwareCamera(texte, sizeof texte);
    QCOMPARE(texte[0], '\0');
    QCOMPARE(GetNomFichierSeulCapture(texte, sizeof texte), -1);
    QCOMPARE(APIWaitImageCamera(), -1);
    QCOMPARE(DegelImage(), -1);
    QCOMPARE(APIGetVidPidCamera(), 0);
    QVERIFY(!APIGetCalibration(0));
    // Capture files: nothing to read or load, nothing happens.
    std::memset(texte, 'x', sizeof texte);
    QCOMPARE(LitInfosFichier("/nowhere.jpg", texte, 0, texte, sizeof texte), -1);
    QCOMPARE(texte[0], 'x');
    ChargeFichier(nullptr);
    ChargeFichier("/nowhere.jpg");
    QCOMPARE(APIGetNbImagesFixes(), 0);
    QCOMPARE(APIIsSetupPfPossible(), 0);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,\\d\\d\\d$")).match(GetTimeStamp()).hasMatch());

    // A probe plugged in but not opened: found, and left closed.
    QVERIFY(m_peer->linkAs(QStringLiteral("/dev/ttyACM_RAZEDU_1")));
    APISetMicZOV(0, "/dev/ttyACM_RAZEDU");
    QCOMPARE(IsMicroscopeConnecte(), 0);
    QCOMPARE(CameraBibliotheque().m_nFD, -1);

    // Opened: the serial number and name are terminated even when they fill the buffer. The
    // buffer lives as long as the library's camera.
    static std::vector<unsigned char> buffer(320 * 240);
    QCOMPARE(InitMicroscopeModeDirect(buffer.data(), -1, "RAZEDU", 320, 240, 1), 0);
    QCOMPARE(APIGetVidPidCamera(), 0x158E2001);
    char court[4];
    APIGetNoSerieCamera(court, sizeof court);
    QCOMPARE(QByteArray(court), QByteArray("123"));
    APIGetNomCamera(court, sizeof court); // the camera type table's name of the probe
    QCOMPARE(QByteArray(court), QByteArray("Sco"));
    QCOMPARE(APIGetUsbPortNum(), 1);
    QString reponse;
    QCOMPARE(APISendUsb(QStringLiteral("VER"), reponse), 0);
    QCOMPARE(reponse, QStringLiteral("1.4.2"));
    QCOMPARE(APIGetNbCalibrations(), 2);
    QVERIFY(APIGetCalibration(1));
    QCOMPARE(QByteArray(APIGetCalibration(1)->name), QByteArray("MM PC"));
    StopMicroscope();
    QCOMPARE(GetEtatMicroscope() & 1, 0);
}

QTEST_GUILESS_MAIN(TstCamera)
#include "tst_camera.moc"
