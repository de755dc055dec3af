#include "sondeinterne.h"

#include "scopeprobeapi.h"

#include <cstdio>

#include <QDateTime>

#include <cstring>
#include <sys/time.h>

CCamera& CameraBibliotheque()
{
    static CCamera camera;
    return camera;
}

namespace {
CCamera& C() { return CameraBibliotheque(); }

// Copies a text into a caller's buffer of n bytes, always terminated.
void CopieTerminee(char* destination, int n, const char* texte)
{
    if (!destination || n <= 0)
        return;
    std::strncpy(destination, texte ? texte : "", size_t(n - 1));
    destination[n - 1] = 0;
}
} // namespace

extern "C" {

int InitMicroscope(Display* pDisplay, unsigned long fenetre, int nOrigineX, int nOrigineY, unsigned char bStandalone)
{
    return C().InitCamera(pDisplay, Window(fenetre), nOrigineX, nOrigineY, bStandalone == 1);
}

int InitMicroscopeParBuffer(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel)
{
    return C().InitCamera(pBuffer, nLargeur, nHauteur, nOctetsParPixel);
}

int InitMicroscopeModeDirect(unsigned char* pBuffer, int nPort, const char* pszNom, int nTailleX, int nTailleY,
                             int nNbBitPlanes)
{
    return C().InitCameraModeDirect(pBuffer, nPort, pszNom, nTailleX, nTailleY, nNbBitPlanes);
}

void StopMicroscope() { C().StopCamera(); }
int MicIsInitOK() { return 0; }

int IsMicroscopeConnecte() { return C().IsCameraConnectee() ? 0 : -1; }
int GetEtatMicroscope() { return C().GetEtatCamera(); }
int APIIsRespondingMicroscope() { return C().IsRespondingMicroscope() ? 1 : 0; }
int APIIsFwCrashAssumed() { return C().IsFwCrashAssumed() ? 1 : 0; }
void APIClearFlagFwCrashAssumed() { C().ClearFlagFwCrashAssumed(); }
int APIIsDaxoFW() { return C().IsDaxoFW() ? 1 : 0; }
int APIGetUsbPortNum() { return C().GetUsbPortNum(); }
int APIIsMicZOV() { return C().IsMicZOV() ? 1 : 0; }
int APISetMicZOV(int bZOV, const char* pszChemin) { return C().SetMicZOV(bZOV != 0, pszChemin); }

int APIGetVidPidCamera()
{
    tInfosCamera infos;
    C().GetInfosCamera(&infos);
    return infos.nCodeIdentification;
}

// The serial number and the model name are terminated even when they fill the buffer (its last
// byte then holds the terminator): a caller reading the text never runs past the buffer.
char* APIGetNoSerieCamera(char* pszDestination, int nLongueur)
{
    CopieTerminee(pszDestination, nLongueur, C().GetNoSerieCamera());
    return pszDestination;
}

void APIGetNomCamera(char* pszDestination, int nLongueur)
{
    CopieTerminee(pszDestination, nLongueur, C().GetNomCommercialCamera());
}

void APIGetFirmwareCamera(char* pszDestination, int nLongueur)
{
    CopieTerminee(pszDestination, nLongueur, C().GetFirmwareCamera());
}

int DemarreVisu() { return C().DemarreVisu(); }
int ArreteVisu() { return C().ArreteVisu(); }
void APIPauseVisu() { C().PauseVisu(); }
int APIWaitImageCamera() { return C().WaitImageCamera() ? 0 : -1; }

int APIUnlockWaitImageCamera()
{
    C().UnlockWaitImageCamera();
    return 0;
}

int APIIsImageCameraDisponible() { return C().IsImageCameraDisponible() ? 1 : 0; }
int DegelImage() { return C().DegelImage() ? 0 : -1; }
int IsImageGelee() { return C().IsImageGelee() ? 1 : 0; }
int APIGetQualiteFocus() { return C().GetQualiteFocus(); }
int APIGetFocusWaterMark() { return C().GetFocusWaterMark(); }
int APIIsAppuiBoutonCamera() { return C().IsAppuiBoutonCamera() ? 1 : 0; }
int APIIsAppuiBoutonZoom() { return C().IsAppuiBoutonZoom() ? 1 : 0; }
void SetModeCaptBttn(int) {}

int IsModePleinEcran() { return C().IsModePleinEcran() ? 1 : 0; }
int SetModePleinEcran(int bPleinEcran) { return C().SetModePleinEcran(bPleinEcran == 1); }
int IsModeSurligner() { return 0; }
int SetModeSurligner(int n) { return n; }
void RafraichitEcran() { C().RafraichitEcran(); }
void TraiteClicSouris(int x, int y) { C().TraiteClicSouris(x, y); }
int GetNoImageFocus() { return C().GetNoImageFocus(); }
void SetNoImageFocus(int n) { C().SetNoImageFocus(n); }
tPoint GetOffsetVue(int n) { return C().GetOffsetVue(n); }
tPosVue GetPosVue(int n) { return C().GetPosVue(n); }
int APIIsOverlayDisplayed() { return C().IsOverlayAffiche() ? 1 : 0; }
void APISetOverlayDisplayed(int b) { C().SetOverlayAffiche(b != 0); }

void SetLuminosite(int n) { C().SetLuminosite(n); }
int GetLuminosite() { return C().GetLuminosite(); }
int GetContraste() { return C().GetContraste(); }
void SetContraste(int n) { C().SetContraste(n); }
int APIIsReglageContrastePossible() { return C().IsReglageContrastePossible() ? 1 : 0; }
void ContrasteAuto(int nSecondes) { C().ContrasteAuto(nSecondes); }
void SetMicrIdle(int b) { C().SetMicrIdle(b != 0); }
int IsModeLargePossible() { return C().IsModeLargePossible() ? 1 : 0; }
int IsModeLarge() { return C().IsModeLarge() ? 1 : 0; }
void SetModeLarge(int b) { C().SetModeLarge(b != 0); }
tPoint GetOffsetCamera() { return C().GetOffsetMicroscope(); }
void SetOffsetCamera(tPoint p) { C().SetOffsetMicroscope(p); }
int GetOffsetCameraXY(int bX) { return C().GetOffsetMicroscopeXY(bX != 0); }
int SetOffsetCameraXY(int bX, int n) { return C().SetOffsetMicroscopeXY(bX != 0, n); }
void APISetCentrageAuto(int b) { C().SetCentrageAuto(b != 0); }
int APIGetCentrageAuto() { return C().GetCentrageAuto() ? 1 : 0; }

int APIGetErrCodeTest() { return CCamera::s_nErrCodeTest; }
int APIGetNbImagesFixes() { return C().GetNbImagesFixes(); }

void GetCommentaire(int n, char* pszDestination, int nLongueur)
{
    CopieTerminee(pszDestination, nLongueur, C().GetCommentaireUtf8(n));
}

int SetCommentaire(int n, const char* pszTexte)
{
    C().SetCommentaireUtf8(n, pszTexte ? pszTexte : "");
    return 0;
}

int APISetInfosUtilisateurXml(int i, const char* pszTexte)
{
    C().SetInfosUtilisateurXml(i, pszTexte);
    return 0;
}

int IsImageCouranteSauvegardable() { return C().IsImageCouranteSauvegardable() ? 1 : 0; }

int GetNomFichierSeulCapture(char* pszDestination, int nLongueur)
{
    if (!pszDestination || nLongueur <= 0)
        return -1;
    const CChaine nom = C().GetNomFichierSeulCapture();
    CopieTerminee(pszDestination, nLongueur, nom);
    return pszDestination[0] ? 0 : -1;
}

int ImprimeCapture() { return -1; }

int IsPassFailPossible() { return C().IsPassFailPossible() ? 1 : 0; }
int APIIsSetupPfPossible() { return C().IsSetupPfPossible() ? 1 : 0; }
int APIExecutePassFail() { return C().ExecutePassFail() ? 1 : 0; }
void APIKillTachePassFail() {}
int APIIsPassFailRunning() { return C().IsPassFailRunning(); }
int APIGetStatusPassFailImageCourante() { return C().GetStatusPassFailImageCourante(); }
int APIGetStatusPassFail(int n) { return C().GetStatusPassFail(n); }
// The profile chosen (not a test's): a test under way keeps the profile it was configured with.
void APISetConfigTest(const tParamTest* pParam) { C().SetConfigTest(pParam, false); }

int CaptureImage() { return C().CaptureImage() ? 0 : -1; }

int GelImage()
{
    std::printf("%s - %d : DO NOT USE! I CALL CaptureImage.\r\n", "GelImage", 618);
    std::fflush(stdout);
    return CaptureImage();
}

int APICaptureEtTesteImage(int bTest, const tParamTest* pParam)
{
    const int configured = pParam ? C().SetConfigTest(pParam) : 0;
    if (!bTest)
        return CaptureImage();
    // A configuration that did not load, or did not reach the probe, leaves the probe with the
    // profile before it: a test would be judged by that one. No test then (pass/fail not
    // possible with this configuration).
    if (configured != 0) {
        CCamera::s_nErrCodeTest = -3;
        return -1;
    }
    return C().CaptureImageEtTesteImage() == 2 ? 0 : -1;
}

tSnapshot* APIGetSnapshot(int nIndex) { return C().GetSnapshot(nIndex); }

int APISetConfigRapport(const tParamRapport* pParam)
{
    if (!pParam)
        return -1;
    C().GetRapport().SetConfigRapport(pParam);
    return 0;
}

int APIGetRapportNbLangues() { return C().GetRapport().GetRapportNbLangues(); }
const char* APIGetRapportListeLangue(int i) { return C().GetRapport().GetTexteLangue(i); }
int APIIsPfRapportPossible() { return C().IsPfRapportPossible() ? 1 : 0; }

int APIExecuteRapport()
{
    const bool enCours = C().IsAcquisitionEnCours();
    if (enCours)
        C().ArreteVisu();
    const int r = C().ExecuteRapport();
    if (enCours)
        C().DemarreVisu();
    return r;
}

int SauvegardeCapture(const char* pszChemin) { return C().SauvegardeCapture(pszChemin, -1) ? 0 : -1; }

void ChargeFichier(const char* pszChemin) { C().ChargeFichierJPG(pszChemin); }

int LitInfosFichier(const char* pszChemin, char* pszTexte1, int nLongueur1, char* pszTexte2, int nLongueur2)
{
    if (!pszTexte1 || !pszTexte2 || nLongueur1 <= 0 || nLongueur2 <= 0)
        return -1;
    CChaine date, commentaire, xml;
    unsigned long code = 0;
    tPoint taille{0, 0};
    int version = 0;
    if (!C().LitInfosFichier(pszChemin, date, commentaire, xml, code, taille, version))
        return -1;
    std::snprintf(pszTexte1, size_t(nLongueur1), "%s", date.GetTexte());
    std::snprintf(pszTexte2, size_t(nLongueur2), "%s", commentaire.GetTexte());
    return 0;
}

int APIGetNbCalibrations() { return C().GetNbCalibrations(); }
// The entry itself, as a pointer: an int would cut a 64-bit address.
tInfosCalibrations* APIGetCalibration(int i) { return C().GetCalibration(i); }
int APIGetCalibrationActive() { return C().GetCalibrationActive(); }

void APISetCalibrationActive(int i, const tParamTest* pParam)
{
    if (pParam)
        C().SetConfigTest(pParam, false);
    C().SetCalibrationActive(i);
}

int APIUpdateFW_UploadHexFile(const QByteArray* pBloc) { return C().UpdateFW_UploadHexFile(pBloc); }
int APIUpdateFW_FlashBinaries() { return C().UpdateFW_FlashBinaries(); }
void APIUpdateFW_Reset() { C().UpdateFW_Reset(); }
int APISetSerNumLabel(const QString& label) { return C().SetSerNumLabel(label); }
int APIGetSerNumLabel(QString& label) { return C().GetSerNumLabel(label); }

int APISendUsb(const QString& commande, QString& reponse) { return C().SendUsb(commande, reponse); }

void APIDoEmergencyBreak()
{
    qDebug() << "Just entered: APIDoEmergencyBreak()";
    C().DoEmergencyBreak();
}
}

QString GetTimeStamp()
{
    timeval maintenant;
    gettimeofday(&maintenant, nullptr);
    const long secondes = long(maintenant.tv_sec % 86400);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(secondes / 3600, 2, 10, QLatin1Char('0'))
        .arg((secondes / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secondes % 60, 2, 10, QLatin1Char('0'))
        .arg(long(maintenant.tv_usec / 1000), 3, 10, QLatin1Char('0'));
}
