// CCamera: the one camera object behind the probe library's C interface. It owns the probe link,
// the device, the three still slots, the drawing layer and the pass/fail binding, runs live view
// on an acquisition thread of its own and lays out and draws the camera area (window and buffer
// modes). Include Qt headers before this one (Xlib macros).
#pragma once

#include "scopeprobe_export.h"

#include "sondeorbisk.h"

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QTime>

#include "cameratypes.h"
#include "gestiondisplay.h"
#include "memoimage.h"
#include "passfail.h"
#include "passfailrapport.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct tPoint {
    int x;
    int y;
};

struct tTaille {
    int largeur;
    int hauteur;
};

struct tPosVue {
    int x;
    int y;
    int largeur;
    int hauteur;
};

// The host's buffer of direct mode: the acquisition thread copies every live frame into it.
struct tBufferDirect {
    unsigned char* pBuffer;
    int nTailleX;
    int nTailleY;
    int nNbBitPlanes;
};

// The camera information record of GetInfosCamera (116 bytes).
struct tInfosCamera {
    int nTaille;
    int nCodeIdentification;
    int nCodeSecond;
    char reserve[40];
    char szNoSerie[32];
    char szFirmware[32];
};
static_assert(sizeof(tInfosCamera) == 116, "camera information record");

// A binary event: posting sets it and wakes one waiter; a wait returns at once when it is set
// (clearing it), else blocks until it is posted.
class CEvenement {
public:
    void Poste();
    void Attend();
    void Efface();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_bPoste = false;
};

// A copy of one picture handed to the host: the caller deletes pPixels with delete[] and the record
// with delete.
struct tImageCopie {
    unsigned char* pPixels;
    int largeur;
    int hauteur;
    int octetsParPixel;
};

// A complete copy of one still for the host (APIGetSnapshot). Every pointer is null when its item is
// absent; the caller owns the record and all it points to (texts, pixel buffers and the zone and
// scratch arrays with delete[], the record, the picture copies and the geometries with delete).
struct tSnapshot {
    int nVersion;
    tImageCopie* pImageHauteMag;
    tImageCopie* pImageBasseMag;
    tImageCopie* pMasqueHauteMag;
    tImageCopie* pMasqueBasseMag;
    tImageCopie* pAffichageHauteMag;
    tImageCopie* pAffichageBasseMag;
    tImageCopie* pFeatureMap;
    char* pszInfosCamera;
    char* pszModeleCamera;
    char* pszResultatPassFail;
    char* pszInfosUtilisateur;
    char* pszCheminFichier;
    char* pszCommentaire;
    char* pszDateCapture;
    int nCodeIdentification;
    int eStatusPassFail;
    int nNbZones;
    tPfZone* pZones;
    int nNbScratches;
    tPfScratch* pScratches;
    tGeometrie* pGeometrieHauteMag;
    tGeometrie* pGeometrieBasseMag;
};


class SCOPEPROBE_EXPORT CCamera {
public:
    static constexpr int kCodeSonde = 0x158E2001;

    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // Initialisation and discovery
    int InitCamera(int nPort);
    int InitCamera(Display* pDisplay, Window fenetre, int nOrigineX, int nOrigineY, bool bStandalone);
    int InitCamera(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel);
    int InitCameraModeDirect(unsigned char* pBuffer, int nPort, const char* pszNom, int nTailleX, int nTailleY,
                             int nNbBitPlanes);
    void ChercheCamera(int nPort);
    int OpenCamera(const CChaine& chemin);
    int GetPossibilites();
    bool IsCameraConnectee();
    void StopCamera();

    // State and identity
    int GetEtatCamera();
    bool IsModePleinEcran() const { return m_bModePleinEcran; }
    bool IsImageGelee() const { return m_bGele; }
    bool IsModeStandalone() const { return m_bStandalone; }
    bool IsModeLarge() const { return m_bModeLarge; }
    bool IsMicZOV() const { return m_bZOV; }
    int SetMicZOV(bool bZOV, const char* pszChemin);
    void GetInfosCamera(tInfosCamera* pInfos);
    CChaine GetNomCommercialCamera();
    CChaine GetFirmwareCamera();
    CChaine GetNoSerieCamera();
    int GetUsbPortNum();
    bool IsSondeReconnue() const { return m_nTypeCamera == 3 && m_pSondeOrbisk; }
    bool IsModeSonde() const { return m_eModeCamera == 3; }

    // Settings
    void SetLuminosite(int v);
    int GetLuminosite();
    void SetContraste(int v);
    int GetContraste();
    bool IsReglageContrastePossible() const { return m_nFD < 0; }
    void SetCentrageAuto(bool b);
    bool GetCentrageAuto();
    void SetMicrIdle(bool b);
    void SetModeCaptBttn(bool) {}
    void SetModeLarge(bool b);
    bool IsModeLargePossible();
    tPoint GetOffsetMicroscope() const { return m_Offset; }
    void SetOffsetMicroscope(tPoint p) { m_Offset = p; }
    int GetOffsetMicroscopeXY(bool bX);
    int SetOffsetMicroscopeXY(bool bX, int n);
    int SetFormatImage(int, int, int, int);

    // Buttons and health
    bool IsAppuiBoutonCamera();
    bool IsAppuiBoutonZoom();
    void ClearFlagFwCrashAssumed();
    bool IsFwCrashAssumed();
    bool IsRespondingMicroscope();
    bool IsDaxoFW();
    void DoEmergencyBreak();
    int SendUsb(const QString& commande, QString& reponse);

    // Still slots
    int GetNbImagesFixes() const;
    void RotationBuffersImages();
    CMemoImage* GetTabMemoImageRGB24(int i) const { return i >= 0 && i < 3 ? m_pImages[i] : nullptr; }
    CChaine GetCommentaireUtf8(int n) const;
    void SetCommentaireUtf8(int n, const char* pszTexte);
    void SetInfosUtilisateurXml(int i, const char* pszTexte);
    CChaine GetNomFichierSeulCapture() const;
    bool IsImageCouranteSauvegardable() const;
    int GetNoImageFocus() const { return m_nNoImageAvecFocus; }

    // Pass/fail
    bool IsPassFailPossible() const;
    bool IsSetupPfPossible() const;
    // bPourTest: the configuration of the test about to run; its profile is the one the result
    // document names, also when another profile is set while the test runs.
    int SetConfigTest(const tParamTest* pParam, bool bPourTest = true);
    bool ExecutePassFail() const { return m_nNoImageAvecFocus != 1; }
    void KillTachePassFail() {}
    int IsPassFailRunning() const { return m_nMarqueurPassFail ? 4 : 0; }
    teStatusPassFail GetStatusPassFailImageCourante() const;
    teStatusPassFail GetStatusPassFail(int n) const;
    CPassFail& GetPassFail() { return m_PassFail; }

    // Probe pass-throughs
    tInfosCalibrations* GetCalibration(int i);
    int GetNbCalibrations();
    int GetCalibrationActive();
    void SetCalibrationActive(int i);
    int UpdateFW_UploadHexFile(const QByteArray* pBloc);
    int UpdateFW_FlashBinaries();
    void UpdateFW_Reset();
    int SetSerNumLabel(const QString& label);
    int GetSerNumLabel(QString& label);

    // Still capture: true once a capture stored the probe's stills in still slot 1, or without
    // capturing while a still is focused or the picture is frozen; false when the capture brought
    // no pictures.
    bool CaptureImage();
    int CaptureImageEtTesteImage();
    // Waits (bounded) until a live view that is starting acquires and its probe streams.
    void AttendDemarrageVisu();
    bool CaptureOrbisk(bool bExecTest);
    void EffectueCaptureImage(const unsigned char* pHauteMag, const unsigned char* pBasseMag);
    tSnapshot* GetSnapshot(int nIndex);

    // Pass/fail report of the focused still: 0 made (or no still focused), 1 no verdict or failed.
    int ExecuteRapport();
    bool IsPfRapportPossible() const;
    CPassFailRapport& GetRapport() { return m_Rapport; }

    // Capture files
    bool SauvegardeCapture(const char* pszChemin, int nFormat);
    int LitInfosFichier(const char* pszChemin, CChaine& date, CChaine& commentaire, CChaine& xml,
                        unsigned long& nCodeIdentification, tPoint& taille, int& nVersion);
    void ChargeFichierJPG(const char* pszChemin);

    // Live view
    int DemarreVisu();
    int ArreteVisu();
    void PauseVisu() { m_bPause = true; }
    bool DegelImage();
    void ContrasteAuto(int nSecondes);
    bool WaitImageCamera();
    void UnlockWaitImageCamera() { m_EvenementImage.Poste(); }
    bool IsImageCameraDisponible() { return m_bNouvelleImage.exchange(false); }
    int GetQualiteFocus() const { return m_bGele ? 0 : m_nQualiteFocus.load(); }
    int GetFocusWaterMark() const { return m_nQualiteFocus > 0 ? m_nFocusWaterMark.load() : 0; }
    int SetModePleinEcran(bool b);
    int ObtientTrame(int nIndex);
    static void CalculeHistogramme(int* pHistogramme, const unsigned char* pTrame, int nLargeur, int nHauteur,
                                   bool bModeLarge);
    int CalculeContrasteAuto(const int* pHistogramme);
    bool IsAcquisitionEnCours() const { return m_bAcquisitionEnCours; }

    // Screen
    void InitParamEcran();
    tPoint GetPosAcquisition() const;
    tTaille GetTailleAcquisition() const;
    tPoint GetOffsetVue(int n) const;
    tTaille GetTailleVue(int n) const;
    tPosVue GetPosVue(int n) const;
    void EffaceEcran();
    void DessineRectangle(int x, int y, int w, int h, const char* pszCouleur1, const char* pszCouleur2);
    void DessineCadre(int x, int y, bool bSurligne);
    void DessineLesCadres();
    void TraceImage(bool bGrand, CMemoImage* pImage, tPoint position, tTaille taille);
    void IconeMicroSurEcran(const char* pszCouleur, const char* pszTexte);
    void EcranBleu() { IconeMicroSurEcran("rgb:00/00/7f", ""); }
    void EnvoieImageSurEcran(XImage* pVue, int nLargeur, int nHauteur, const unsigned char* pPixels);
    void TraceQualiteFocus(XImage* pVue, int nFocus, int nWaterMark);
    void RafraichitEcran();
    void SetNoImageFocus(int n);
    void TraiteClicSouris(int x, int y);
    bool IsOverlayAffiche() const { return m_bOverlayAffiche; }
    void SetOverlayAffiche(bool b) { m_bOverlayAffiche = b; }
    CGestionDisplay& GetDisplay() { return m_Display; }
    tBufferDirect* GetBufferDirect() const { return m_pBufferDirect; }

private:
    void AssembleResultatPassFail(CMemoImage* pImage, CVectorFast<tOrbiskMessage*, 4>& resultats);
    static void TacheAcquisitionImage(CCamera* pCamera);
    void BoucleAcquisition();
    void LibereBufferDirect();
    void LibereIcone();
    void EnTete(tPoint vue, tTaille taille, bool bVueLarge);
    void TraceTextesImage(int nCase);
    void TraceImageFocusGrande();
    bool DrawingPossible() const { return m_Display.IsValide() && !m_pBufferDirect; }

public:
    CPassFail m_PassFail;
    CPassFailRapport m_Rapport;
    int m_nFD = -1;
    CSondeOrbisk* m_pSondeOrbisk = nullptr;
    std::atomic<int> m_eModeCamera{0};
    int m_nTypeCamera = 0;
    CEvenement m_EvenementImage;
    CEvenement m_EvenementTrame;
    std::mutex m_MutexAffichage;
    std::mutex m_MutexPassFail;
    std::mutex m_MutexVisu;
    // Guards the profile's configuration (set on the caller's thread, read by the capture).
    std::mutex m_MutexProfil;
    CChaine m_chLabelProfilTest;
    CChaine m_chCheminProfilTest;
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bTacheAcquisition{false};
    std::thread m_TacheAcquisition;
    std::atomic<int> m_nMarqueurPassFail{0};
    CChaine m_chModele;
    struct tBufferTrame {
        unsigned char* pBuffer = nullptr;
        int nTaille = 0;
    } m_Trames[2];
    std::atomic<bool> m_bAcquisitionEnCours{false};
    std::atomic<int> m_nLatchBoutonCapture{0};
    std::atomic<bool> m_bNouvelleImage{false};
    std::atomic<int> m_nQualiteFocus{0};
    std::atomic<int> m_nFocusWaterMark{0};
    std::atomic<bool> m_bCentrageAuto{true};
    std::atomic<bool> m_bDemandeCapture{false};
    std::atomic<bool> m_bDemandeDegel{false};
    std::atomic<bool> m_bGele{false};
    std::atomic<int> m_nEtatContrasteAuto{0};
    std::atomic<int> m_nDureeContrasteAuto{3};
    int m_nFormatTrame = 0;
    std::atomic<int> m_nContraste{75};
    std::atomic<int> m_nLuminosite{33};
    int m_nLargeurAffichage = 0;
    int m_nHauteurAffichage = 0;
    bool m_bOverlayAffiche = true;
    bool m_bZOV = false;
    CChaine m_chPrefixe;
    CChaine m_chCheminBase;
    CChaine m_chNom;
    // Screen layout
    int m_nFondX0 = 0, m_nFondY0 = 0, m_nFondX1 = 0, m_nFondY1 = 0;
    tPoint m_VueLarge{0, 0};
    tTaille m_TailleLarge{0, 0};
    tTaille m_TailleCase{0, 0};
    tPoint m_Cases[4]{};
    int m_nDecalageTexte = 0;
    std::atomic<int> m_nNoImageAvecFocus{0};
    bool m_bStandalone = true;
    CMemoImage* m_pImages[3] = {nullptr, nullptr, nullptr};
    std::atomic<bool> m_bModePleinEcran{true};
    std::atomic<bool> m_bModeLarge{false};
    tPoint m_Offset{0, 0};
    CGestionDisplay m_Display;
    Pixmap m_IconePixmap = 0;
    Pixmap m_IconeMasque = 0;
    tBufferDirect* m_pBufferDirect = nullptr;
    static int s_nErrCodeTest;
};

// The library's colours of the camera area, set by the layout computation.
extern const char* g_pszCouleurFond;
extern const char* g_pszCouleurCadre;
extern const char* g_pszCouleurCadreClair;

// Sleeps at most one second.
void MSleep(int nMs);
// "d/m/y h:m:s" as "%02d/%02d/%04d %02d:%02d:%02d", day and month in the environment's order.
SCOPEPROBE_EXPORT CChaine FormateDate(const CChaine& date);
