// The camera object: life, probe discovery and opening, the state word, settings, still slots,
// pass/fail decisions, probe pass-throughs and the probe's health.
#include "sondeinterne.h"

#include "camera.h"
#include "environnement.h"

#include "instrroot.h"
#include "ttyport.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

int CCamera::s_nErrCodeTest = 0;

void CEvenement::Poste()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bPoste = true;
    }
    m_condition.notify_one();
}

void CEvenement::Attend()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_bPoste; });
    m_bPoste = false;
}

void CEvenement::Efface()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPoste = false;
}

void MSleep(int nMs)
{
    if (nMs > 1000) {
        if (Sv_Get_Verbosite_Msg_Log() > 4) {
            char texte[128];
            std::snprintf(texte, sizeof texte, "%s : La valeur max de usleep est 1s (demandé = %dms)", "MSleep", nMs);
            Sv_Error(5, texte, __FILE__, __LINE__, 0);
        }
        nMs = 1000;
    }
    if (nMs > 0)
        sonde::Dort(nMs);
}

CCamera::CCamera()
{
    m_chPrefixe = "M";
    bindtextdomain("libMicroscope", InstrumentRoot::path(QStringLiteral("/norv/share/locale")).toLocal8Bit().constData());
    InitParamEcran();
}

CCamera::~CCamera()
{
    StopCamera();
    for (CMemoImage*& image : m_pImages) {
        delete image;
        image = nullptr;
    }
    LibereIcone();
    LibereBufferDirect();
}

void CCamera::LibereBufferDirect()
{
    delete m_pBufferDirect;
    m_pBufferDirect = nullptr;
}

void CCamera::LibereIcone()
{
    m_Display.XFreePixmap(&m_IconePixmap);
    m_Display.XFreePixmap(&m_IconeMasque);
}

int CCamera::InitCamera(int nPort)
{
    InitParamEcran();
    if (Get_Font_Info_Utf8_CB == Get_Font_Info_Dft && !m_pBufferDirect && Font_Set == 0)
        Init_Client_X11_With_Param(bUse_Old_Font_Sets());
    if (m_bStandalone) {
        EcranBleu();
        return -1;
    }
    ChercheCamera(nPort);
    if (m_nFD < 0) {
        EcranBleu();
        return -1;
    }
    SetFormatImage(0, 0, 320, 240);
    if (m_nTypeCamera == 3)
        SetModeLarge(m_bModeLarge);
    TRACE(30) << "CCamera::InitCamera():  Skipped: Setting Brightness to" << m_nLuminosite.load() << "percent.";
    TRACE(30) << "CCamera::InitCamera():  Skipped: Setting Contrast   to" << m_nContraste.load() << "percent.";
    if (m_nFD >= 0 && m_pSondeOrbisk) {
        const int taille = m_pSondeOrbisk->GetTailleLive('x') * m_pSondeOrbisk->GetTailleLive('y');
        for (tBufferTrame& trame : m_Trames) {
            delete[] trame.pBuffer;
            trame.pBuffer = new unsigned char[size_t(taille)];
            trame.nTaille = taille;
        }
    }
    return 0;
}

int CCamera::InitCamera(Display* pDisplay, Window fenetre, int nOrigineX, int nOrigineY, bool bStandalone)
{
    LibereBufferDirect();
    m_bStandalone = bStandalone;
    if (!m_Display.Init(pDisplay, fenetre, nOrigineX, nOrigineY))
        return -1;
    // The microscope icon comes from a built-in picture; the layer has no picture support, so
    // the blue screen shows its colour alone.
    if (!m_IconePixmap)
        m_Display.XpmCreatePixmapFromData(nullptr, &m_IconePixmap, &m_IconeMasque);
    return InitCamera(-1);
}

int CCamera::InitCamera(unsigned char* pBuffer, int nLargeur, int nHauteur, int nOctetsParPixel)
{
    LibereBufferDirect();
    m_bStandalone = false;
    LibereIcone();
    m_Display.Init(pBuffer, nLargeur, nHauteur, nOctetsParPixel);
    if (!m_Display.IsValide())
        return -1;
    return InitCamera(-1);
}

int CCamera::InitCameraModeDirect(unsigned char* pBuffer, int nPort, const char* pszNom, int nTailleX, int nTailleY,
                                  int nNbBitPlanes)
{
    m_chNom.CopieExacte(CChaine());
    m_chNom += pszNom;
    m_bModePleinEcran = false;
    m_bStandalone = false;
    LibereIcone();
    if (!m_pBufferDirect)
        m_pBufferDirect = new tBufferDirect();
    *m_pBufferDirect = tBufferDirect{pBuffer, nTailleX, nTailleY, nNbBitPlanes};
    return InitCamera(nPort);
}

void CCamera::ChercheCamera(int nPort)
{
    if (m_nFD >= 0)
        return;
    const char* suffixes[3];
    int n = 0;
    static const char* const kSuffixes[] = {"_0", "_1", "_2", "_3"};
    if (nPort >= 0 && nPort <= 3) {
        suffixes[n++] = kSuffixes[nPort];
    } else if (m_bZOV) {
        suffixes[n++] = "_3";
        suffixes[n++] = "_2";
        suffixes[n++] = "_1";
    } else {
        suffixes[n++] = "_1";
        suffixes[n++] = "_2";
        suffixes[n++] = "_0";
    }
    for (int i = 0; i < n; ++i) {
        CChaine chemin;
        chemin.CopieExacte(m_chCheminBase);
        chemin += suffixes[i];
        struct stat etat;
        const QByteArray reel = InstrumentRoot::path(QString::fromLocal8Bit(chemin)).toLocal8Bit();
        if (::stat(reel.constData(), &etat) != 0) {
            TRACE(30) << "CCamera::ChercheCamera (" << nPort << "): Searching for device file" << chemin.GetTexte()
                      << ": Not found.";
            continue;
        }
        const int fd = OpenCamera(chemin);
        TRACE(23) << "CCamera::ChercheCamera (" << nPort << "): Found device file" << chemin.GetTexte()
                  << ". Opening returned m_nFD =" << fd;
        break;
    }
    if (m_nFD < 0)
        m_eModeCamera = 0;
}

int CCamera::OpenCamera(const CChaine& chemin)
{
    TRACE(2) << "CCamera::OpenCamera(" << chemin.GetTexte() << "):" << "Trying to open Camera on" << chemin.GetTexte() << "...";
    const QByteArray reel = InstrumentRoot::path(QString::fromLocal8Bit(chemin)).toLocal8Bit();
    // The line is held alone, as every serial line of the instrument: a second opener is refused.
    TtyPort::OpenStep failedAt = TtyPort::OpenStep::Held;
    int err = 0;
    m_nFD = TtyPort::openHeldAlone(QString::fromLocal8Bit(reel), &failedAt, &err);
    if (m_nFD < 0) {
        TRACE(30) << "Flag02: CCamera::OpenCamera(): FAILED. m_nFD =" << m_nFD
                  << (failedAt == TtyPort::OpenStep::InUse ? "(the device is in use by another program)" : std::strerror(err));
        return m_nFD;
    }
    m_eModeCamera = 3;
    delete m_pSondeOrbisk;
    m_pSondeOrbisk = new CSondeOrbisk(m_nFD, m_bZOV, m_bCentrageAuto);
    m_pSondeOrbisk->SetOrbZOV(m_bZOV, chemin);
    const int longueur = chemin.GetLength();
    const int port = longueur > 0 ? chemin.GetTexte()[longueur - 1] - '0' : -1;
    m_pSondeOrbisk->SetUsbPortNum(port);
    const char* famille = m_bZOV ? "ZOV-Microscope" : "USB-Orbisk";
    TRACE(30) << "CCamera::OpenCamera(" << port << "," << chemin.GetTexte() << "):" << "Successfully opened:" << famille;
    if (GetPossibilites() != 0) {
        m_eModeCamera = 0;
        delete m_pSondeOrbisk;
        m_pSondeOrbisk = nullptr;
        const int r = ::close(m_nFD);
        TRACE(23) << "CCamera::OpenCamera (" << chemin.GetTexte() << "):" << "Camera possibilities are BAD. Therefore:"
                  << "close(" << m_nFD << ") returned" << r;
        m_nFD = -1;
        TRACE(2) << "CCamera::OpenCamera(): Deleting and closing" << famille << ".. Done.\n\n\n";
        return -1;
    }
    TRACE(2) << "CCamera::OpenCamera():" << famille << "detected on" << chemin.GetTexte() << "is running OK.";
    return m_nFD;
}

int CCamera::GetPossibilites()
{
    m_chModele = "";
    TRACE(2) << "CCamera::GetPossibilities(): Init():Done. Orbisk: " << (m_nFD >= 0 ? "Yes." : "No.") << "m_nFD =" << m_nFD;
    if (m_nFD < 0 || m_eModeCamera != 3 || !m_pSondeOrbisk)
        return -1;
    m_chModele.CopieExacte(CChaine());
    m_chModele += m_pSondeOrbisk->GetModeleSonde().c_str();
    if (!m_chModele.IsEmpty()) {
        m_nTypeCamera = 3;
        TRACE(30) << "CCamera::GetPossibilities(): Model:" << m_chModele.GetTexte() << "Return OK";
        return 0;
    }
    TRACE(30) << "CCamera::GetPossibilities(): Model: -empty-  Return FAIL";
    return -1;
}

bool CCamera::IsCameraConnectee()
{
    if (m_nFD >= 0)
        return true;
    ChercheCamera(-1);
    if (m_nFD < 0)
        return false;
    delete m_pSondeOrbisk;
    m_pSondeOrbisk = nullptr;
    const int r = ::close(m_nFD);
    TRACE(23) << m_chPrefixe.GetTexte() << "CCamera::IsCameraConnectee(): close(" << m_nFD << ") returned" << r;
    m_nFD = -1;
    m_eModeCamera = 0;
    return true;
}

int CCamera::GetEtatCamera()
{
    int etat = 0;
    if (m_nFD >= 0) {
        if (m_eModeCamera == 3 && m_pSondeOrbisk && m_pSondeOrbisk->TestePresenceMini() == 0) {
            m_bModeLarge = m_pSondeOrbisk->IsModeLarge();
            etat = 1;
        } else {
            EcranBleu();
            StopCamera();
        }
    }
    if (m_bGele)
        etat += 2;
    if (m_bTacheAcquisition)
        etat += 4;
    if (m_bModePleinEcran)
        etat += 8;
    return etat;
}

void CCamera::StopCamera()
{
    if (m_nFD >= 0)
        ArreteVisu();
    if (m_eModeCamera == 3) {
        for (tBufferTrame& trame : m_Trames) {
            delete[] trame.pBuffer;
            trame = tBufferTrame();
        }
    }
    if (m_nFD >= 0) {
        // The link goes first: its receive thread reads the descriptor.
        delete m_pSondeOrbisk;
        m_pSondeOrbisk = nullptr;
        const int r = ::close(m_nFD);
        TRACE(23) << m_chPrefixe.GetTexte() << "CCamera::StopCamera(): close(" << m_nFD << ") returned" << r;
        m_nFD = -1;
        m_eModeCamera = 0;
    }
}

int CCamera::SetMicZOV(bool bZOV, const char* pszChemin)
{
    m_bZOV = bZOV;
    m_chPrefixe = bZOV ? "P" : "M";
    m_chCheminBase.CopieExacte(CChaine());
    m_chCheminBase += pszChemin;
    if (m_pSondeOrbisk) {
        m_pSondeOrbisk->SetOrbZOV(bZOV, pszChemin);
        return 0;
    }
    return 0;
}

void CCamera::GetInfosCamera(tInfosCamera* pInfos)
{
    if (!pInfos)
        return;
    std::memset(pInfos, 0, sizeof *pInfos);
    pInfos->nTaille = sizeof *pInfos;
    if (m_nFD < 0 || m_nTypeCamera != 3 || !m_pSondeOrbisk)
        return;
    pInfos->nCodeIdentification = kCodeSonde;
    std::strncpy(pInfos->szNoSerie, m_pSondeOrbisk->GetNoSerieSonde().c_str(), sizeof pInfos->szNoSerie - 1);
    std::strncpy(pInfos->szFirmware, m_pSondeOrbisk->GetFirmware().c_str(), sizeof pInfos->szFirmware - 1);
}

CChaine CCamera::GetNomCommercialCamera()
{
    tInfosCamera infos;
    GetInfosCamera(&infos);
    return CameraTypeToNomCommercial(CameraInfosToType((unsigned int)infos.nCodeIdentification, (unsigned int)infos.nCodeSecond));
}

CChaine CCamera::GetFirmwareCamera()
{
    CChaine texte;
    if (IsSondeReconnue())
        texte += m_pSondeOrbisk->GetFirmware().c_str();
    return texte;
}

CChaine CCamera::GetNoSerieCamera()
{
    CChaine texte;
    if (IsSondeReconnue())
        texte += m_pSondeOrbisk->GetNoSerieSonde().c_str();
    return texte;
}

int CCamera::GetUsbPortNum()
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetUsbPortNum() : -2;
}

void CCamera::SetLuminosite(int v)
{
    v = std::max(0, std::min(100, v));
    m_nLuminosite = v;
    m_nContraste = v;
    if (m_eModeCamera == 3 && m_pSondeOrbisk)
        m_pSondeOrbisk->SetLuminosite(v, m_nEtatContrasteAuto == 1);
    else
        qDebug() << "CCamera::SetLuminosite (" << v << "):" << "m_pSondeOrbisk =" << static_cast<void*>(m_pSondeOrbisk)
                 << "m_eModeCamera =" << m_eModeCamera.load() << ": Command will be skipped.";
}

int CCamera::GetLuminosite()
{
    if (m_eModeCamera == 3)
        m_nContraste = m_nLuminosite.load();
    return m_nLuminosite;
}

void CCamera::SetContraste(int v)
{
    v = std::max(0, std::min(100, v));
    m_nLuminosite = v;
    m_nContraste = v;
    if (m_pSondeOrbisk)
        m_pSondeOrbisk->SetLuminosite(v, false);
}

int CCamera::GetContraste()
{
    if (m_eModeCamera == 3)
        m_nContraste = m_nLuminosite.load();
    return m_nContraste;
}

void CCamera::SetCentrageAuto(bool b)
{
    m_bCentrageAuto = b;
    if (IsSondeReconnue())
        m_pSondeOrbisk->SetCentrageAuto(b);
}

bool CCamera::GetCentrageAuto()
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetCentrageAuto() : m_bCentrageAuto.load();
}

void CCamera::SetMicrIdle(bool b)
{
    if (m_nFD >= 0 && IsSondeReconnue())
        m_pSondeOrbisk->SetMicrIdle(b);
}

void CCamera::SetModeLarge(bool b)
{
    m_bModeLarge = b;
    if (m_nFD >= 0 && IsSondeReconnue())
        m_pSondeOrbisk->SetModeLarge(b);
    std::unique_lock<std::mutex> affichage(m_MutexAffichage, std::try_to_lock);
    if (!affichage.owns_lock())
        return;
    affichage.unlock();
    for (CMemoImage* image : m_pImages)
        if (image)
            image->CalculeAffichage(b, false);
}

bool CCamera::IsModeLargePossible()
{
    if (m_nNoImageAvecFocus == 0)
        return m_nTypeCamera == 3;
    const CMemoImage* image = m_pImages[m_nNoImageAvecFocus - 1];
    if (!image)
        return false;
    const unsigned long code = image->m_nCodeIdentificationCamera;
    return code == 0x158E2001ul || code == 0x1409C001ul || code == 0x1409C003ul;
}

int CCamera::GetOffsetMicroscopeXY(bool bX)
{
    return m_pSondeOrbisk ? m_pSondeOrbisk->GetOffsetOrbiskXY(bX) : 0;
}

int CCamera::SetOffsetMicroscopeXY(bool bX, int n)
{
    return m_pSondeOrbisk ? m_pSondeOrbisk->SetOffsetOrbiskXY(bX, n) : 0;
}

int CCamera::SetFormatImage(int, int, int, int)
{
    if (m_nFD >= 0)
        m_nFormatTrame = 3;
    return -1;
}

bool CCamera::IsAppuiBoutonCamera()
{
    if (m_eModeCamera == 3 && m_pSondeOrbisk && m_pSondeOrbisk->IsAppuiBoutonCapture()) {
        m_nLatchBoutonCapture = 0;
        return true;
    }
    int un = 1;
    return m_nLatchBoutonCapture.compare_exchange_strong(un, 0);
}

bool CCamera::IsAppuiBoutonZoom()
{
    return m_eModeCamera == 3 && m_pSondeOrbisk && m_pSondeOrbisk->IsAppuiBoutonZoom();
}

void CCamera::ClearFlagFwCrashAssumed()
{
    if (m_eModeCamera == 3 && m_pSondeOrbisk)
        m_pSondeOrbisk->ClearFlagFwCrashAssumed();
}

bool CCamera::IsFwCrashAssumed()
{
    const bool crash = m_eModeCamera == 3 && m_pSondeOrbisk && m_pSondeOrbisk->IsFwCrashAssumed();
    TRACE(26) << m_chPrefixe.GetTexte()
              << QStringLiteral("CCamera::IsFwCrashAssumed(): m_pSondeOrbisk: %1, CCamera::bIsFwCrashAssumed: %2.")
                     .arg(m_pSondeOrbisk ? QStringLiteral("Yes") : QStringLiteral("Missing"),
                          !m_pSondeOrbisk ? QStringLiteral("--") : crash ? QStringLiteral("Yes") : QStringLiteral("No"));
    return crash;
}

bool CCamera::IsRespondingMicroscope()
{
    if (m_nFD < 0)
        return false;
    if (m_eModeCamera == 3 && m_pSondeOrbisk) {
        TRACE(19) << "CCamera::IsRespondingMicroscope ()..";
        if (m_pSondeOrbisk->TestePresenceMini() == 0)
            return true;
    }
    if (IsFwCrashAssumed()) {
        qDebug() << "CCamera::IsRespondingMicroscope():" << "Camera firmware crash detected.";
        return false;
    }
    StopCamera();
    return false;
}

bool CCamera::IsDaxoFW()
{
    const bool daxo = std::strstr(m_chModele, "morvin") != nullptr;
    qDebug() << m_chPrefixe.GetTexte() << "CCamera::IsDaxoFW():" << (m_bZOV ? "ZOV:" : "Ext. Orbisk:")
             << "Response to \"MOD\" =" << QStringLiteral("\"%1\"").arg(QString::fromLatin1(m_chModele))
             << ". ==> FW Type is" << (daxo ? "DAXO" : "NOT Daxo") << ". ==> IsDaxoFW() returns"
             << (daxo ? "\"true\"" : "\"false\"");
    return daxo;
}

void CCamera::DoEmergencyBreak()
{
    qDebug() << "Just entered: CCamera::DoEmergencyBreak()";
    if (m_pSondeOrbisk) {
        m_pSondeOrbisk->DoEmergencyBreak();
        qDebug() << "Just called: CSondeOrbisk::DoEmergencyBreak()";
    }
}

int CCamera::SendUsb(const QString& commande, QString& reponse)
{
    if (m_nTypeCamera == 3 && m_pSondeOrbisk) {
        reponse = m_pSondeOrbisk->sendUsb(commande);
        qDebug() << "CCamera::SendUsb (" << commande << ") returns:" << reponse;
        return 0;
    }
    qDebug() << "CCamera::SendUsb (" << commande << "):" << "m_pSondeOrbisk is NULL.";
    return -6;
}

int CCamera::GetNbImagesFixes() const
{
    int n = 0;
    while (n < 3 && m_pImages[n])
        ++n;
    return n;
}

void CCamera::RotationBuffersImages()
{
    CMemoImage* troisieme = m_pImages[2];
    m_pImages[2] = m_pImages[1];
    m_pImages[1] = m_pImages[0];
    m_pImages[0] = troisieme;
}

CChaine CCamera::GetCommentaireUtf8(int n) const
{
    CChaine texte;
    if (n >= 1 && n <= 3 && m_pImages[n - 1])
        texte.CopieExacte(m_pImages[n - 1]->m_chCommentaire);
    return texte;
}

void CCamera::SetCommentaireUtf8(int n, const char* pszTexte)
{
    if (n < 1 || n > 3 || !m_pImages[n - 1])
        return;
    m_pImages[n - 1]->m_chCommentaire.CopieExacte(CChaine());
    m_pImages[n - 1]->m_chCommentaire += pszTexte;
}

void CCamera::SetInfosUtilisateurXml(int i, const char* pszTexte)
{
    if (i < 0 || i >= GetNbImagesFixes())
        return;
    m_pImages[i]->m_chInfosUtilisateur.CopieExacte(CChaine());
    m_pImages[i]->m_chInfosUtilisateur += pszTexte;
}

CChaine CCamera::GetNomFichierSeulCapture() const
{
    CChaine nom;
    const int n = m_nNoImageAvecFocus;
    if (n >= 1 && n <= 3 && m_pImages[n - 1])
        nom.CopieExacte(m_pImages[n - 1]->m_chNomFichier);
    return nom;
}

bool CCamera::IsImageCouranteSauvegardable() const
{
    const int n = m_nNoImageAvecFocus;
    if (n == 0)
        return !m_bStandalone;
    return n <= 3 && m_pImages[n - 1] && m_pImages[n - 1]->m_bSauvegardable;
}

bool CCamera::IsPassFailPossible() const
{
    if (!m_PassFail.IsPassFailExiste())
        return false;
    const int n = m_nNoImageAvecFocus;
    if (n == 0)
        return m_nTypeCamera == 3;
    const CMemoImage* image = n <= 3 ? m_pImages[n - 1] : nullptr;
    return image && (image->m_nCodeIdentificationCamera == 0x1409C001ul || image->m_nCodeIdentificationCamera == 0x1409C003ul);
}

bool CCamera::IsSetupPfPossible() const
{
    bool still = false;
    for (const CMemoImage* image : m_pImages)
        if (image) {
            const unsigned long code = image->m_nCodeIdentificationCamera;
            still = still || code == 0x158E2001ul || code == 0x1409C001ul || code == 0x1409C003ul;
        }
    return (still || IsSondeReconnue()) && (m_PassFail.IsPassFailExiste() || m_Rapport.IsRapportExiste());
}

int CCamera::SetConfigTest(const tParamTest* pParam, bool bPourTest)
{
    {
        std::lock_guard<std::mutex> profil(m_MutexProfil);
        m_PassFail.SetConfigPassFail(pParam);
        if (bPourTest) {
            m_chLabelProfilTest.CopieExacte(m_PassFail.GetLabelProfil());
            m_chCheminProfilTest.CopieExacte(m_PassFail.GetCheminProfil());
        }
    }
    if (m_eModeCamera == 3)
        return m_pSondeOrbisk ? m_pSondeOrbisk->EnvoiProfilFerrulix(m_PassFail) : 0;
    return 0;
}

teStatusPassFail CCamera::GetStatusPassFailImageCourante() const
{
    return GetStatusPassFail(m_nNoImageAvecFocus);
}

teStatusPassFail CCamera::GetStatusPassFail(int n) const
{
    if (n < 1 || n > 3 || !m_pImages[n - 1])
        return ePfInconnu;
    return m_pImages[n - 1]->GetStatusPassFail();
}

tInfosCalibrations* CCamera::GetCalibration(int i)
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetCalibration(i) : nullptr;
}

int CCamera::GetNbCalibrations()
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetNbCalibrations() : 0;
}

int CCamera::GetCalibrationActive()
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetCalibrationActive() : 0;
}

void CCamera::SetCalibrationActive(int i)
{
    if (IsSondeReconnue())
        m_pSondeOrbisk->SetCalibrationActive(i);
}

int CCamera::UpdateFW_UploadHexFile(const QByteArray* pBloc)
{
    return IsSondeReconnue() ? m_pSondeOrbisk->UpdateFW_UploadHexFile(pBloc) : -6;
}

int CCamera::UpdateFW_FlashBinaries()
{
    return IsSondeReconnue() ? m_pSondeOrbisk->UpdateFW_FlashBinaries() : -6;
}

void CCamera::UpdateFW_Reset()
{
    if (IsSondeReconnue())
        m_pSondeOrbisk->UpdateFW_Reset();
}

int CCamera::SetSerNumLabel(const QString& label)
{
    return IsSondeReconnue() ? m_pSondeOrbisk->SetSerNumLabel(label) : -6;
}

int CCamera::GetSerNumLabel(QString& label)
{
    return IsSondeReconnue() ? m_pSondeOrbisk->GetSerNumLabel(label) : -6;
}
