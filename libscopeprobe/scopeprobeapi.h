// The probe library's C interface: every function forwards to the library's one camera object.
// Include Qt headers before this one (Xlib macros).
#pragma once

#include "scopeprobe_export.h"

#include <QByteArray>
#include <QString>

#include "camera.h"

extern "C" {
// Initialisation and shutdown
SCOPEPROBE_EXPORT int InitMicroscope(Display* pDisplay, unsigned long fenetre, int nOrigineX, int nOrigineY,
                                     unsigned char bStandalone);
SCOPEPROBE_EXPORT int InitMicroscopeParBuffer(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel);
SCOPEPROBE_EXPORT int InitMicroscopeModeDirect(unsigned char* pBuffer, int nPort, const char* pszNom, int nTailleX,
                                               int nTailleY, int nNbBitPlanes);
SCOPEPROBE_EXPORT void StopMicroscope();
SCOPEPROBE_EXPORT int MicIsInitOK();

// State and identity
SCOPEPROBE_EXPORT int IsMicroscopeConnecte();
SCOPEPROBE_EXPORT int GetEtatMicroscope();
SCOPEPROBE_EXPORT int APIIsRespondingMicroscope();
SCOPEPROBE_EXPORT int APIIsFwCrashAssumed();
SCOPEPROBE_EXPORT void APIClearFlagFwCrashAssumed();
SCOPEPROBE_EXPORT int APIIsDaxoFW();
SCOPEPROBE_EXPORT int APIGetUsbPortNum();
SCOPEPROBE_EXPORT int APIIsMicZOV();
SCOPEPROBE_EXPORT int APISetMicZOV(int bZOV, const char* pszChemin);
SCOPEPROBE_EXPORT int APIGetVidPidCamera();
SCOPEPROBE_EXPORT char* APIGetNoSerieCamera(char* pszDestination, int nLongueur);
SCOPEPROBE_EXPORT void APIGetNomCamera(char* pszDestination, int nLongueur);
SCOPEPROBE_EXPORT void APIGetFirmwareCamera(char* pszDestination, int nLongueur);

// Live view
SCOPEPROBE_EXPORT int DemarreVisu();
SCOPEPROBE_EXPORT int ArreteVisu();
SCOPEPROBE_EXPORT void APIPauseVisu();
SCOPEPROBE_EXPORT int APIWaitImageCamera();
SCOPEPROBE_EXPORT int APIUnlockWaitImageCamera();
SCOPEPROBE_EXPORT int APIIsImageCameraDisponible();
SCOPEPROBE_EXPORT int DegelImage();
SCOPEPROBE_EXPORT int IsImageGelee();
SCOPEPROBE_EXPORT int APIGetQualiteFocus();
SCOPEPROBE_EXPORT int APIGetFocusWaterMark();
SCOPEPROBE_EXPORT int APIIsAppuiBoutonCamera();
SCOPEPROBE_EXPORT int APIIsAppuiBoutonZoom();
SCOPEPROBE_EXPORT void SetModeCaptBttn(int bCaptureSeule);

// Display
SCOPEPROBE_EXPORT int IsModePleinEcran();
SCOPEPROBE_EXPORT int SetModePleinEcran(int bPleinEcran);
SCOPEPROBE_EXPORT int IsModeSurligner();
SCOPEPROBE_EXPORT int SetModeSurligner(int n);
SCOPEPROBE_EXPORT void RafraichitEcran();
SCOPEPROBE_EXPORT void TraiteClicSouris(int x, int y);
SCOPEPROBE_EXPORT int GetNoImageFocus();
SCOPEPROBE_EXPORT void SetNoImageFocus(int n);
SCOPEPROBE_EXPORT tPoint GetOffsetVue(int n);
SCOPEPROBE_EXPORT tPosVue GetPosVue(int n);
SCOPEPROBE_EXPORT int APIIsOverlayDisplayed();
SCOPEPROBE_EXPORT void APISetOverlayDisplayed(int b);

// Probe settings
SCOPEPROBE_EXPORT void SetLuminosite(int n);
SCOPEPROBE_EXPORT int GetLuminosite();
SCOPEPROBE_EXPORT int GetContraste();
SCOPEPROBE_EXPORT void SetContraste(int n);
SCOPEPROBE_EXPORT int APIIsReglageContrastePossible();
SCOPEPROBE_EXPORT void ContrasteAuto(int nSecondes);
SCOPEPROBE_EXPORT void SetMicrIdle(int b);
SCOPEPROBE_EXPORT int IsModeLargePossible();
SCOPEPROBE_EXPORT int IsModeLarge();
SCOPEPROBE_EXPORT void SetModeLarge(int b);
SCOPEPROBE_EXPORT tPoint GetOffsetCamera();
SCOPEPROBE_EXPORT void SetOffsetCamera(tPoint p);
SCOPEPROBE_EXPORT int GetOffsetCameraXY(int bX);
SCOPEPROBE_EXPORT int SetOffsetCameraXY(int bX, int n);
SCOPEPROBE_EXPORT void APISetCentrageAuto(int b);
SCOPEPROBE_EXPORT int APIGetCentrageAuto();

// Stills
SCOPEPROBE_EXPORT int APIGetErrCodeTest();
SCOPEPROBE_EXPORT int APIGetNbImagesFixes();
SCOPEPROBE_EXPORT void GetCommentaire(int n, char* pszDestination, int nLongueur);
SCOPEPROBE_EXPORT int SetCommentaire(int n, const char* pszTexte);
SCOPEPROBE_EXPORT int APISetInfosUtilisateurXml(int i, const char* pszTexte);
SCOPEPROBE_EXPORT int IsImageCouranteSauvegardable();
SCOPEPROBE_EXPORT int GetNomFichierSeulCapture(char* pszDestination, int nLongueur);
SCOPEPROBE_EXPORT int ImprimeCapture();

// Pass/fail
SCOPEPROBE_EXPORT int IsPassFailPossible();
SCOPEPROBE_EXPORT int APIIsSetupPfPossible();
SCOPEPROBE_EXPORT int APIExecutePassFail();
SCOPEPROBE_EXPORT void APIKillTachePassFail();
SCOPEPROBE_EXPORT int APIIsPassFailRunning();
SCOPEPROBE_EXPORT int APIGetStatusPassFailImageCourante();
SCOPEPROBE_EXPORT int APIGetStatusPassFail(int n);
SCOPEPROBE_EXPORT void APISetConfigTest(const tParamTest* pParam);

// Still capture: 0 once the probe's stills are stored (or a still is focused), -1 when the capture
// brought none (APIGetErrCodeTest tells why).
SCOPEPROBE_EXPORT int CaptureImage();
SCOPEPROBE_EXPORT int GelImage();
SCOPEPROBE_EXPORT int APICaptureEtTesteImage(int bTest, const tParamTest* pParam);
SCOPEPROBE_EXPORT tSnapshot* APIGetSnapshot(int nIndex);

// Pass/fail report
SCOPEPROBE_EXPORT int APISetConfigRapport(const tParamRapport* pParam);
SCOPEPROBE_EXPORT int APIGetRapportNbLangues();
SCOPEPROBE_EXPORT const char* APIGetRapportListeLangue(int i);
SCOPEPROBE_EXPORT int APIIsPfRapportPossible();
SCOPEPROBE_EXPORT int APIExecuteRapport();

// Capture files
SCOPEPROBE_EXPORT int SauvegardeCapture(const char* pszChemin);
SCOPEPROBE_EXPORT void ChargeFichier(const char* pszChemin);
SCOPEPROBE_EXPORT int LitInfosFichier(const char* pszChemin, char* pszTexte1, int nLongueur1, char* pszTexte2,
                                      int nLongueur2);

// Calibration, label and firmware
SCOPEPROBE_EXPORT int APIGetNbCalibrations();
SCOPEPROBE_EXPORT tInfosCalibrations* APIGetCalibration(int i);
SCOPEPROBE_EXPORT int APIGetCalibrationActive();
SCOPEPROBE_EXPORT void APISetCalibrationActive(int i, const tParamTest* pParam);
SCOPEPROBE_EXPORT int APIUpdateFW_UploadHexFile(const QByteArray* pBloc);
SCOPEPROBE_EXPORT int APIUpdateFW_FlashBinaries();
SCOPEPROBE_EXPORT void APIUpdateFW_Reset();
SCOPEPROBE_EXPORT int APISetSerNumLabel(const QString& label);
SCOPEPROBE_EXPORT int APIGetSerNumLabel(QString& label);

// Diagnostics
SCOPEPROBE_EXPORT int APISendUsb(const QString& commande, QString& reponse);
SCOPEPROBE_EXPORT void APIDoEmergencyBreak();
}
SCOPEPROBE_EXPORT QString GetTimeStamp();

// The library's one camera object (made at the first call).
SCOPEPROBE_EXPORT CCamera& CameraBibliotheque();
