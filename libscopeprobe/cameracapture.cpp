// Still capture of the camera: the probe's stills (and, with a test, its inspection) into the
// image memory of still slot 1, the pass/fail result text and the defect classes painted into the
// overlay masks; snapshots of a still for the host; the camera type table.
#include <QStringList>

#include "sondeinterne.h"

#include "camera.h"
#include "simplexml.h"
#include "scopeprobeapi.h"
#include "instrclock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kLargeur = 640;
constexpr int kHauteur = 480;
constexpr int kTailleEnTete = 14;

int Lit16(const tOrbiskMessage* m, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(m->content);
    return p[offset] | (p[offset + 1] << 8);
}

// A still or feature map whose header and pixels fit in the message.
bool ImageValide(const tOrbiskMessage* m)
{
    if (!m || !m->content || m->length < kTailleEnTete)
        return false;
    const long long besoin = 1LL * Lit16(m, 2) * Lit16(m, 4) * (unsigned char)m->content[1];
    return besoin > 0 && besoin <= m->length - kTailleEnTete;
}

// The pixels of a still as a new 640 x 480 grey buffer: a smaller picture leaves the rest black.
unsigned char* CopieImage(const tOrbiskMessage* m)
{
    auto* copie = new unsigned char[kLargeur * kHauteur]();
    const int w = Lit16(m, 2), h = Lit16(m, 4), b = (unsigned char)m->content[1];
    const auto* src = reinterpret_cast<const unsigned char*>(m->content) + kTailleEnTete;
    for (int y = 0; y < std::min(h, kHauteur); ++y)
        for (int x = 0; x < std::min(w, kLargeur); ++x)
            copie[y * kLargeur + x] = src[(size_t(y) * w + x) * b];
    return copie;
}

char* CopieTexte(const CChaine& texte)
{
    if (texte.IsEmpty())
        return nullptr;
    const int n = texte.GetLength();
    char* copie = new char[n + 1];
    std::memcpy(copie, texte.GetTexte(), n + 1);
    return copie;
}

tImageCopie* CopiePlan(const tPlanImage& plan)
{
    auto* copie = new tImageCopie{new unsigned char[plan.Taille()], plan.largeur, plan.hauteur, plan.octetsParPixel};
    std::memcpy(copie->pPixels, plan.donnees, plan.Taille());
    return copie;
}

CChaine Format(const char* pszFormat, long long v)
{
    char texte[32];
    std::snprintf(texte, sizeof texte, pszFormat, v);
    return CChaine(texte);
}

// The diagnostics of a probe capture's result list (debug flags 12, 29 and 30 only).
void TraceResultatsCapture(const CVectorFast<tOrbiskMessage*, 4>& liste, const tInfosCamera& infos)
{
    const bool f12 = CSondeOrbisk::TraceActive(12), f29 = CSondeOrbisk::TraceActive(29);
    if (f12 || CSondeOrbisk::TraceActive(30)) {
        QStringList types;
        for (int i = 0; i < liste.size(); ++i)
            types << QStringLiteral("[%1] '%2'").arg(i).arg(liste[i] ? QChar::fromLatin1(char(liste[i]->type)) : QLatin1Char('?'));
        qDebug().noquote() << "Flag12/30: CCamera::TacheAcquisitionImage (): The result of calling m_pSondeOrbisk->CaptureImage(ResultCapture) is: ";
        qDebug().noquote() << QStringLiteral("Flag12/30: Camera SerialNumber = %1").arg(QString::fromLatin1(infos.szNoSerie));
        qDebug().noquote() << QStringLiteral("Flag12/30: Camera FW Version   = %1").arg(QString::fromLatin1(infos.szFirmware));
        qDebug().noquote() << "Flag12/30: ResultCapture contains " << liste.size() << " Results: " << types.join(QStringLiteral(", "));
    }
    if (f29) {
        qDebug().noquote() << "----------------------------------------- Image Analysis performed at:" << GetTimeStamp();
        qDebug().noquote() << QString(80, QLatin1Char('-'));
    }
    for (int i = 0; i < liste.size(); ++i) {
        const tOrbiskMessage* m = liste[i];
        if (!m)
            continue;
        TRACE(12) << QStringLiteral("CCamera::CaptureOrbisk(): ResultCapture [%1].nType = %2.").arg(i).arg(QChar::fromLatin1(char(m->type)));
        const bool image = (m->type == 'S' || m->type == 'F') && ImageValide(m);
        if (image) {
            const auto* c = reinterpret_cast<const unsigned char*>(m->content);
            const int w = Lit16(m, 2), h = Lit16(m, 4), b = c[1], resolution = Lit16(m, 8), cx = Lit16(m, 10), cy = Lit16(m, 12);
            TRACE(12) << QStringLiteral("CCamera::CaptureOrbisk(): ResultCapture [%1] has %2 * %3 Pixel * %4 Byte. Focus %5% (max. %6%). Resolution: %7 nm/Px. Zentrum: x=%8, y=%9")
                             .arg(i).arg(w).arg(h).arg(b).arg(c[6]).arg(c[7]).arg(resolution).arg(cx).arg(cy);
            if (f12 && i < 4) {
                qDebug().noquote() << QStringLiteral("Flag12: CCamera::CaptureOrbisk(): Image Data for ResultCapture [%1]:").arg(i);
                const unsigned char* pixels = c + kTailleEnTete;
                for (int y = 0; y < h; y += 10) {
                    QString ligne;
                    for (int x = 0; x < w; x += 5) {
                        const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * size_t(b);
                        if (m->type == 'F') {
                            ligne += (b >= 2 ? (unsigned char)(p[0] + p[1]) : p[0]) ? QLatin1Char('#') : QLatin1Char('.');
                        } else {
                            const int v = p[0];
                            ligne += QLatin1Char(v < 20 ? ' ' : v < 50 ? '.' : v < 120 ? ':' : v < 200 ? 'x' : '#');
                        }
                    }
                    qDebug().noquote() << ligne;
                }
            } else if (f12) {
                qDebug().noquote() << QStringLiteral("Flag12: Image Data for ResultCapture [%1]: Not displayed").arg(i);
            }
            if (f29 && (cx < 65000 || cy < 65000))
                qDebug().noquote() << QString::asprintf("Flag29: ResultCapture [%d]: Image MetaData: %d*%d Pxl each %4d nm. FbrCntr [deziPxl]: x=%d, y=%d",
                                                        i, w, h, resolution, cx, cy);
        } else if (m->type == 'I' && m->content) {
            const QString texte = QString::fromUtf8(m->content, int(strnlen(m->content, size_t(std::max(0, m->length)))));
            if (f12) {
                qDebug().noquote() << QStringLiteral("Begin of XML Inspection Summary (= ResultCapture [%1])").arg(i);
                qDebug().noquote() << texte;
                qDebug().noquote() << QStringLiteral("End  of XML Inspection Summary (%1 char)").arg(texte.size());
            }
            if (f29)
                for (const QString& ligne : texte.split(QLatin1Char('\n')))
                    if (ligne.contains(QLatin1String("Magnification=")) || ligne.contains(QLatin1String("GlassPix"))
                        || ligne.contains(QLatin1String("UMPerPixel")))
                        qDebug().noquote() << "Flag29: XML Inspection Summary Clip:" << ligne;
        }
    }
}

struct tTypeCamera {
    unsigned long nType;
    const char* pszNom;
};

// Family of the bench cameras (identification code 0x1409C003): several models share the code.
constexpr unsigned long kFamilleBanc = 0x1409C003ul;
constexpr unsigned long kTypeBancDefaut = 0xC0030001ul;

const tTypeCamera kTypesCamera[] = {
    {0x158E2001ul, "Scope Probe"},
    {0x0DAD0000ul, "Scope Probe ZOV"},
    {0xC0010001ul, "Bench Camera 1"},
    {0xC0030001ul, "Bench Camera 3"},
    {0xC0030002ul, "Bench Camera 3L"},
};

} // namespace

unsigned long CameraInfosToType(unsigned long nCodeIdentification, unsigned long nCodeSecond)
{
    const uint32_t code = uint32_t(nCodeIdentification);
    if (code == 0 || code == 0x0DAD0000u || code == 0x158E2001u)
        return code;
    return uint32_t((uint32_t(nCodeSecond) & 0xFFFFu) + (code << 16));
}

CChaine CameraTypeToNomCommercial(unsigned long nType)
{
    if (nType == 0)
        return CChaine();
    for (const tTypeCamera& t : kTypesCamera)
        if (t.nType == nType)
            return CChaine(t.pszNom);
    std::printf("Modele camera inconnu : %s, %lX\r\n", "CameraTypeToNomCommercial", nType);
    std::fflush(stdout);
    return CameraTypeToNomCommercial(kTypeBancDefaut);
}

unsigned long CameraNomCommercialToType(unsigned long nCodeIdentification, const char* pszNom)
{
    if (nCodeIdentification == 0x1409C001ul)
        return 0xC0010001ul;
    if (nCodeIdentification == 0x0DAD0000ul || nCodeIdentification == 0x158E2001ul)
        return nCodeIdentification;
    if (nCodeIdentification == kFamilleBanc) {
        for (const tTypeCamera& t : kTypesCamera)
            if ((t.nType >> 16) == 0xC003u && pszNom && std::strcmp(t.pszNom, pszNom) == 0)
                return t.nType;
        std::printf("Modele camera inconnu : %s, [%s]\r\n", "CameraNomCommercialToType", pszNom ? pszNom : "");
        std::fflush(stdout);
        return kTypeBancDefaut;
    }
    return 0;
}

// How long a capture waits for the live view that is starting.
constexpr int kAttenteDemarrageVisuMs = 5000;

void CCamera::AttendDemarrageVisu()
{
    // A capture asked right after the live view was started (its thread not acquiring yet, or the
    // probe's answer to the video request not in yet) waits for it: a probe that has not yet
    // announced its video would be taken for one whose own button started a capture, and sent no
    // request. So does one asked right after the picture was thawed, until the acquisition has
    // allowed the probe's stills again (at its next pass): the link would drop the stills of the
    // capture and keep its feature map alone, a test without a verdict.
    const auto debut = std::chrono::steady_clock::now();
    auto enDemarrage = [this] {
        const bool sonde = m_eModeCamera == 3 && m_pSondeOrbisk;
        return m_bTacheAcquisition
               && (!m_bAcquisitionEnCours || (sonde && m_pSondeOrbisk->IsVideoDemandee())
                   || (sonde && !m_bGele && m_nNoImageAvecFocus == 0 && !m_pSondeOrbisk->IsCaptureAutorisee()));
    };
    while (enDemarrage()
           && std::chrono::steady_clock::now() - debut < std::chrono::milliseconds(kAttenteDemarrageVisuMs))
        MSleep(10);
}

bool CCamera::CaptureImage()
{
    AttendDemarrageVisu();
    if (!m_bAcquisitionEnCours)
        return m_nNoImageAvecFocus > 0;
    // Frozen on a capture of the full-screen mode, no capture starts.
    if (m_nNoImageAvecFocus != 0 || m_eModeCamera != 3 || m_bGele)
        return true;
    // A capture that brought no stills has stored nothing: it failed.
    return CaptureOrbisk(false);
}

int CCamera::CaptureImageEtTesteImage()
{
    s_nErrCodeTest = -1;
    TRACE(30) << QStringLiteral("Start CCamera::CaptureImageEtTesteImage(): m_bAcquisitionEnCours = %1, m_nNoImageAvecFocus = %2, ModeOrbisk = %3.")
                     .arg(int(m_bAcquisitionEnCours))
                     .arg(m_nNoImageAvecFocus.load())
                     .arg(m_eModeCamera == 3 ? 1 : 0);
    AttendDemarrageVisu();
    if (!m_bAcquisitionEnCours) {
        if (m_nNoImageAvecFocus > 0)
            s_nErrCodeTest = -24;
        if (IsFwCrashAssumed())
            s_nErrCodeTest = -25;
        return 1;
    }
    if (m_nNoImageAvecFocus == 0 && m_eModeCamera == 3)
        return CaptureOrbisk(true) ? 2 : 1;
    return 1;
}

bool CCamera::CaptureOrbisk(bool bExecTest)
{
    bool resultat = false;
    if (m_eModeCamera == 3) {
        std::lock_guard<std::mutex> affichage(m_MutexAffichage);
        if (m_bAcquisitionEnCours && !m_bGele) {
            CVectorFast<tOrbiskMessage*, 4> liste;
            TRACE(30) << "CCamera::CaptureOrbisk():" << "bExecTest =" << (bExecTest ? "\"True\"" : "\"False\"")
                      << "m_PassFail.IsPassFailExiste() =" << (m_PassFail.IsPassFailExiste() ? "\"True\"" : "\"False\"");
            s_nErrCodeTest = -20;
            int rCapture = -1;
            bool bTestDemande = false;
            if (m_pSondeOrbisk) {
                if (bExecTest && m_PassFail.IsPassFailExiste()) {
                    rCapture = m_pSondeOrbisk->CaptureTestImage(liste);
                    s_nErrCodeTest = m_pSondeOrbisk->GetErrorCodeTest();
                    bTestDemande = true;
                } else {
                    rCapture = m_pSondeOrbisk->CaptureImage(liste);
                }
            }
            TRACE(19) << "CCamera::CaptureOrbisk():" << "Calling GetEtatCamera.";
            bool bSonde = false;
            if (IsFwCrashAssumed()) {
                TRACE(26) << "CCamera::CaptureOrbisk():" << "Camera firmware is probably crashed.";
                s_nErrCodeTest = -25;
            } else if (!(GetEtatCamera() & 1)) {
                TRACE(30) << "CCamera::CaptureOrbisk():" << "Camera is not connected any more.";
                s_nErrCodeTest = -24;
            } else {
                bSonde = true;
            }
            const bool bCapture = bSonde && rCapture == 0;
            unsigned char* pBasse = nullptr;
            unsigned char* pHaute = nullptr;
            int nStills = 0;
            if (bCapture) {
                if (CSondeOrbisk::TraceActive(12) || CSondeOrbisk::TraceActive(29) || CSondeOrbisk::TraceActive(30)) {
                    tInfosCamera infos;
                    GetInfosCamera(&infos);
                    TraceResultatsCapture(liste, infos);
                }
                for (int i = 0; i < liste.size(); ++i) {
                    tOrbiskMessage* m = liste[i];
                    if (!m || m->type != 'S' || !ImageValide(m))
                        continue;
                    if (nStills == 0)
                        pBasse = CopieImage(m);
                    else if (nStills == 1)
                        pHaute = CopieImage(m);
                    ++nStills;
                    TRACE(30) << QStringLiteral("ResultCapture [%1]: pBuffCamera exists: %2. pBuffCamera2 exists: %3.")
                                     .arg(i)
                                     .arg(pBasse ? 1 : 0)
                                     .arg(pHaute ? 1 : 0);
                }
                if (nStills == 1)
                    std::swap(pBasse, pHaute); // a single still is the high-magnification one
            }
            if (bCapture && nStills == 0) {
                // The probe sent no still (the capture's answers came late or not at all): a failed
                // capture, not a black still.
                TRACE(30) << "CCamera::CaptureOrbisk():" << "No still image received.";
                s_nErrCodeTest = -20;
            } else if (bCapture) {
                if (!m_bModePleinEcran) {
                    TRACE(30) << "CCamera::CaptureOrbisk ():" << "Skipped to restart gathering Live Images.";
                }
                EffectueCaptureImage(pHaute, pBasse);
                delete[] pHaute;
                delete[] pBasse;
                CMemoImage* image = m_pImages[0];
                m_nNoImageAvecFocus = 1;
                image->m_bSauvegardable = true;
                const std::time_t maintenant = InstrumentClock::nowSeconds();
                std::tm local{};
                localtime_r(&maintenant, &local);
                char date[64];
                std::snprintf(date, sizeof date, "%02d/%02d/%04d  %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                              local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
                image->m_chDateCapture.CopieExacte(CChaine(date));
                TRACE(30) << "CCamera::CaptureOrbisk(): is PassFail requested?" << (bTestDemande ? "\"Yes\"" : "\"No\"");
                if (bTestDemande)
                    AssembleResultatPassFail(image, liste);
                image->CalculeAffichage(m_bModeLarge, true);
                if (m_bModePleinEcran) {
                    m_bGele = true;
                    for (int passe = 0; passe < 2; ++passe) {
                        m_bDemandeCapture = true;
                        // One pass of the acquisition thread: it posts the event after each pass
                        // and when it ends.
                        m_EvenementTrame.Efface();
                        if (m_bTacheAcquisition)
                            m_EvenementTrame.Attend();
                    }
                }
                resultat = true;
            }
            for (int i = 0; i < liste.size(); ++i)
                DetruitMessage(liste[i]);
            liste.clear();
        }
    }
    TRACE(30) << "CCamera::CaptureOrbisk() returning" << (resultat ? "\"True\"" : "\"False\"");
    return resultat;
}

void CCamera::EffectueCaptureImage(const unsigned char* pHauteMag, const unsigned char* pBasseMag)
{
    RotationBuffersImages();
    CMemoImage* image = m_pImages[0];
    if (image && image->GetStatusPassFail() == ePfEnCours) {
        std::lock_guard<std::mutex> attente(m_MutexPassFail);
    }
    if (!image)
        image = m_pImages[0] = new CMemoImage;
    image->Init();

    tInfosCamera infos;
    GetInfosCamera(&infos);
    image->m_nCodeIdentificationCamera = (unsigned int)infos.nCodeIdentification;
    image->m_nCodeTypeCamera = CameraInfosToType((unsigned int)infos.nCodeIdentification, (unsigned int)infos.nCodeSecond);
    CSimpleXml xml("Camera_Info", "", "");
    xml.Add("Usb_Vid_Pid", "", Format("%lld", infos.nCodeIdentification));
    xml.Add("Camera_Type_Integer", "", Format("%lld", int32_t(uint32_t(image->m_nCodeTypeCamera))));
    xml.Add("Serial_Number", "", infos.szNoSerie);
    xml.Add("Camera_Firmware", "", infos.szFirmware);
    image->m_chInfosCamera.CopieExacte(xml.GetChaineXml(0));

    const size_t taille = size_t(kLargeur) * kHauteur;
    image->m_ImageHauteMag.Dimensionne(kLargeur, kHauteur, 1);
    if (pHauteMag)
        std::memcpy(image->m_ImageHauteMag.donnees, pHauteMag, taille);
    else
        std::memset(image->m_ImageHauteMag.donnees, 0, taille);
    image->m_MasqueHauteMag.Dimensionne(kLargeur, kHauteur, 1);
    std::memset(image->m_MasqueHauteMag.donnees, 0, taille);
    if (pBasseMag) {
        image->m_ImageBasseMag.Dimensionne(kLargeur, kHauteur, 1);
        std::memcpy(image->m_ImageBasseMag.donnees, pBasseMag, taille);
        image->m_MasqueBasseMag.Dimensionne(kLargeur, kHauteur, 1);
        std::memset(image->m_MasqueBasseMag.donnees, 0, taille);
    }
    image->m_FeatureMap.Dimensionne(kLargeur, kHauteur, 2);
    std::memset(image->m_FeatureMap.donnees, 0, taille * 2);
    image->CalculeAffichage(m_bModeLarge, false);
}

void CCamera::AssembleResultatPassFail(CMemoImage* image, CVectorFast<tOrbiskMessage*, 4>& liste)
{
    image->SetStatusPassFail(ePfErreur);
    image->m_Zones.clear();

    CSimpleXml x;
    tOrbiskMessage* carte = nullptr;
    tOrbiskMessage* basse = nullptr;
    tOrbiskMessage* haute = nullptr;
    for (int i = 0; i < liste.size(); ++i) {
        tOrbiskMessage* m = liste[i];
        if (!m)
            continue;
        TRACE(30) << QStringLiteral("nType of ResultCapture[%1]: %2.").arg(i).arg(QChar(m->type));
        if (m->type == 'I' && m->content) {
            // One entry of the set per element of the inspection text.
            const char* p = m->content;
            while (p && *p) {
                CSimpleXml entree;
                const char* fin = entree.InsertXml(p);
                if (!fin || fin == p || entree.GetNom().IsEmpty())
                    break;
                x.Add("", "", "") = entree;
                p = fin;
            }
        }
        else if (m->type == 'F' && ImageValide(m))
            carte = m;
        else if (m->type == 'S' && ImageValide(m)) {
            if (!basse)
                basse = m;
            else
                haute = m;
        }
    }
    TRACE(30) << QStringLiteral("pResultFrame exists? %1. Number of ResultLow Entries: %2").arg(carte ? 1 : 0).arg(x.GetNbEntrees());
    if (!carte || x.GetNbEntrees() == 0)
        return;

    CChaine resultat("<PassFail_Result>\n");
    CSimpleXml mesure("Measurement_Info", "", "");
    // The profile the test was configured with (the probe judged by it), not one set since.
    CChaine label, chemin;
    {
        std::lock_guard<std::mutex> profil(m_MutexProfil);
        label.CopieExacte(m_chLabelProfilTest);
        chemin.CopieExacte(m_chCheminProfilTest);
    }
    mesure.Add("Profile_Name", "", label);
    mesure.Add("Profile_File", "", chemin);
    const CChaine modele = CameraTypeToNomCommercial(image->m_nCodeTypeCamera);
    mesure.Add("Camera_Type", "", modele);
    m_PassFail.SetModeleSonde(modele);
    {
        CSimpleXml infos;
        infos.InsertXml(image->m_chInfosCamera);
        CSimpleXml* racine = infos.ChercheEntree("Camera_Info");
        if (!racine)
            racine = &infos;
        const std::pair<const char*, const char*> champs[] = {{"Camera_SerialNumber", "Serial_Number"},
                                                              {"Camera_Firmware", "Camera_Firmware"},
                                                              {"Camera_Usb_Vid_Pid", "Usb_Vid_Pid"},
                                                              {"Camera_Type_Integer", "Camera_Type_Integer"}};
        for (const auto& champ : champs)
            if (CSimpleXml* e = racine->ChercheEntree(champ.second))
                mesure.Add(champ.first, "", e->GetValeur());
    }
    if (!m_chNom.IsEmpty())
        mesure.Add("Camera_Host_Device", "", m_chNom);
    const std::time_t maintenant = InstrumentClock::nowSeconds();
    mesure.Add("Test_Date_L", "", Format("%lld", (long long)maintenant));
    std::tm local{};
    localtime_r(&maintenant, &local);
    char date[64];
    std::strftime(date, sizeof date, "%Y, %m, %d, %H:%M:%S", &local);
    mesure.Add("Test_Date_S", "", date);
    resultat += mesure.GetChaineXml(0);

    if (haute) {
        CSimpleXml& brut = x.Add("RawInspectionResult", "Version=\"0.0\" Magnification=\"High\"", "");
        brut.AddSpecial("!-- ADDED BY libMicroscope --");
        char valeur[64];
        if (Lit16(haute, 10) != 65535) {
            std::snprintf(valeur, sizeof valeur, "%f", Lit16(haute, 10) / 10.0);
            brut.Add("XGlassPix", "", valeur);
        }
        if (Lit16(haute, 12) != 65535) {
            std::snprintf(valeur, sizeof valeur, "%f", Lit16(haute, 12) / 10.0);
            brut.Add("YGlassPix", "", valeur);
        }
        if (Lit16(haute, 8) != 0) {
            std::snprintf(valeur, sizeof valeur, "%f", Lit16(haute, 8) / 1000.0);
            brut.Add("UMPerPixel", "", valeur);
        }
    }
    for (int i = 0; i < x.GetNbEntrees(); ++i)
        resultat += x.GetEntree(i)->GetChaineXml(0);
    resultat += "</PassFail_Result>\n";
    image->m_chResultatPassFail.CopieExacte(resultat);
    image->ExtraitResultatsPassFail();

    // Defect classes of the particles: 1/2 dirt passing/failing, 4/8 chip passing/failing.
    std::vector<std::pair<int, int>> classes;
    int depuis = 0;
    while (CSimpleXml* brut = x.ChercheEntree("RawInspectionResult", depuis)) {
        ++depuis;
        const char* attributs = brut->GetAttributs();
        if (!std::strstr(attributs, "Version=\"1.1\"") && !std::strstr(attributs, "Version=\"2.0\""))
            continue;
        CSimpleXml* particules = brut->ChercheEntree("Particles");
        if (!particules)
            continue;
        int j = 0;
        while (CSimpleXml* p = particules->ChercheEntree("Particle", j)) {
            ++j;
            CSimpleXml* label = p->ChercheEntree("Label");
            CSimpleXml* passe = p->ChercheEntree("Passes");
            if (!label || !passe)
                continue;
            const bool bPasse = std::strcmp(passe->GetValeur(), "true") == 0;
            std::string texte(p->GetAttributs().GetTexte());
            for (char& c : texte)
                c = char(std::tolower((unsigned char)c));
            int classe = 0;
            const size_t dirt = texte.find("dirt"), chip = texte.find("chip");
            if (dirt != std::string::npos && dirt > 0)
                classe = bPasse ? 1 : 2;
            if (chip != std::string::npos && chip > 0)
                classe = bPasse ? 4 : 8;
            classes.emplace_back(std::atoi(label->GetValeur()), classe);
        }
    }
    if (classes.empty())
        return;
    const int wc = Lit16(carte, 2), hc = Lit16(carte, 4), bc = (unsigned char)carte->content[1];
    tPlanImage& masqueBas = image->m_MasqueBasseMag;
    tPlanImage& masqueHaut = image->m_MasqueHauteMag;
    if (wc != masqueBas.largeur || hc != masqueBas.hauteur || !masqueBas.donnees || !masqueHaut.donnees || bc != 2)
        return;
    image->m_FeatureMap.Dimensionne(wc, hc, bc);
    std::memcpy(image->m_FeatureMap.donnees, carte->content + kTailleEnTete, image->m_FeatureMap.Taille());
    const int W = image->m_ImageHauteMag.largeur, H = image->m_ImageHauteMag.hauteur;
    const int x0 = image->m_GeometrieBasseMag.centreX - image->m_GeometrieHauteMag.centreX / 2;
    const int y0 = image->m_GeometrieBasseMag.centreY - image->m_GeometrieHauteMag.centreY / 2;
    const int nx = W - 2 * (W / 4), ny = H - 2 * (H / 4);
    const auto* labels = reinterpret_cast<const unsigned char*>(image->m_FeatureMap.donnees);
    // The window is clipped to the feature map and the masks.
    for (int j = 0; j < ny; ++j) {
        const int y = y0 + j;
        if (y < 0 || y >= hc || 2 * j + 1 >= masqueHaut.hauteur)
            continue;
        for (int i = 0; i < nx; ++i) {
            const int xx = x0 + i;
            if (xx < 0 || xx >= wc || 2 * i + 1 >= masqueHaut.largeur)
                continue;
            const size_t k = size_t(y) * wc + xx;
            const int label = labels[2 * k] | (labels[2 * k + 1] << 8);
            const auto it = std::find_if(classes.begin(), classes.end(),
                                         [label](const std::pair<int, int>& c) { return c.first == label; });
            if (it == classes.end())
                continue;
            masqueBas.donnees[k] |= (unsigned char)it->second;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    masqueHaut.donnees[size_t(2 * j + dy) * masqueHaut.largeur + 2 * i + dx] |= (unsigned char)it->second;
        }
    }
}

tSnapshot* CCamera::GetSnapshot(int nIndex)
{
    TRACE(12) << "CCamera::GetSnapshot (Image Number" << nIndex << "(must be lower than" << GetNbImagesFixes()
              << ")): Entering function.";
    if (nIndex < 0 || nIndex >= GetNbImagesFixes())
        return nullptr;
    auto* s = new tSnapshot();
    s->nVersion = 4;
    CMemoImage* image = m_pImages[nIndex];
    if (!image)
        return s;
    s->pszInfosCamera = CopieTexte(image->m_chInfosCamera);
    s->pszResultatPassFail = CopieTexte(image->m_chResultatPassFail);
    s->pszInfosUtilisateur = CopieTexte(image->m_chInfosUtilisateur);
    s->pszCommentaire = CopieTexte(image->m_chCommentaire);
    s->pszCheminFichier = CopieTexte(image->m_chCheminFichier);
    s->pszDateCapture = CopieTexte(image->m_chDateCapture);
    if (image->m_nCodeTypeCamera != 0)
        s->pszModeleCamera = CopieTexte(CameraTypeToNomCommercial(image->m_nCodeTypeCamera));
    s->nCodeIdentification = int(image->m_nCodeIdentificationCamera);
    s->eStatusPassFail = image->GetStatusPassFail();
    TRACE(12) << "VID_PID =" << image->m_nCodeIdentificationCamera;
    TRACE(12) << "Status (0: Unknown, 1: Error, 2: Pass, 3: Fail, 4: Running):" << s->eStatusPassFail;
    if (image->m_Zones.size() > 0) {
        s->nNbZones = image->m_Zones.size();
        s->pZones = new tPfZone[s->nNbZones];
        for (int i = 0; i < s->nNbZones; ++i)
            s->pZones[i] = image->m_Zones[i];
    }
    if (image->m_Scratches.size() > 0) {
        s->nNbScratches = image->m_Scratches.size();
        s->pScratches = new tPfScratch[s->nNbScratches]();
        for (int i = 0; i < s->nNbScratches; ++i)
            s->pScratches[i] = image->m_Scratches[i];
    }
    if (image->m_ImageBasseMag.ADesDonnees())
        s->pImageBasseMag = CopiePlan(image->m_ImageBasseMag);
    if (image->m_ImageHauteMag.ADesDonnees())
        s->pImageHauteMag = CopiePlan(image->m_ImageHauteMag);
    const bool verdict = image->GetStatusPassFail() == ePfPasse || image->GetStatusPassFail() == ePfEchec;
    if (verdict && image->m_MasqueBasseMag.ADesDonnees()) {
        s->pMasqueBasseMag = CopiePlan(image->m_MasqueBasseMag);
        s->pGeometrieBasseMag = new tGeometrie(image->m_GeometrieBasseMag);
    }
    if (verdict && image->m_MasqueHauteMag.ADesDonnees()) {
        s->pMasqueHauteMag = CopiePlan(image->m_MasqueHauteMag);
        s->pGeometrieHauteMag = new tGeometrie(image->m_GeometrieHauteMag);
    }
    auto affichage = [image](bool bLarge) -> tImageCopie* {
        image->CalculeAffichage(bLarge, true);
        const tPlanImage& plan = image->m_AffichageGrand;
        if (!plan.ADesDonnees())
            return nullptr;
        tImageCopie* copie = CopiePlan(plan);
        const tPlanImage& overlay = image->m_OverlayGrand;
        if (plan.octetsParPixel == 3 && overlay.ADesDonnees() && overlay.Taille() >= plan.Taille()) {
            const size_t n = size_t(plan.largeur) * plan.hauteur;
            for (size_t k = 0; k < n; ++k) {
                const unsigned char* o = overlay.donnees + 3 * k;
                if (o[0] || o[1] || o[2])
                    std::memcpy(copie->pPixels + 3 * k, o, 3);
            }
        }
        return copie;
    };
    s->pAffichageBasseMag = affichage(true);
    s->pAffichageHauteMag = affichage(false);
    if (image->m_FeatureMap.ADesDonnees())
        s->pFeatureMap = CopiePlan(image->m_FeatureMap);
    image->CalculeAffichage(m_bModeLarge, false);
    return s;
}
