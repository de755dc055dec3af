// The probe link's initialisation, parameter listings and settings commands.
#include "sondeinterne.h"

#include "instrclock.h"
#include "instrroot.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using sonde::Dort;
using sonde::MsDepuis;

namespace {

// The listing that gives a newly opened probe a known set of parameters.
const char *const kParametrageDefaut[] = {
    "USP",                         "SendFocus ON",
    nullptr, // fiber tracking, by the automatic-centring flag
    "StillImageMag BOTH",          "UsbVideoSize STD",           "LowMagExpLive 55",
    "LED 50",                      "UMPerPixel 1.126",           "CladdingDiam 125",
    "CoreDiam 9",                  "FiberKind Simplex",          "ScratchSensitivity 4",
    "CladdingDirtSensitivity 0.5", "CladdingChipSensitivity 0.5", "FerruleDirtSensitivity 0.5",
    "FindScratches ON",            "FindDarkScratches OFF",      "MaximumScratches 255",
    "MaxCoreSaturation 100",       "MaxEpoxyRingGap 9999",       "CaptureButtonMode CAPTURE",
    "CAL",                         "SEL 0"};

struct MessageSupprime {
    void operator()(tOrbiskMessage *p) const { DetruitMessage(p); }
};

} // namespace

tOrbiskMessage *CSondeOrbisk::PrendPlusAncien(const char *pszCommande, int nAttenteMs)
{
    const auto debut = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex_Messages);
            for (int32_t i = 0; i < m_RxBuffer.size(); ++i) {
                const bool parType = pszCommande[0] == 'N' && pszCommande[1] == '\0';
                if (parType ? m_RxBuffer[i]->type == 'N' : std::strcmp(m_RxBuffer[i]->command, pszCommande) == 0) {
                    tOrbiskMessage *p = m_RxBuffer[i];
                    m_RxBuffer.erase(i);
                    return p;
                }
            }
        }
        if (m_bArret || MsDepuis(debut) >= nAttenteMs)
            return nullptr;
        Dort(5);
    }
}

int CSondeOrbisk::InitSonde()
{
    TRACE(2) << m_chPrefixe.c_str() << "CSondeOrbisk::InitSonde(): Enter";
    {
        std::lock_guard<std::mutex> lock(m_Mutex_Messages);
        for (tOrbiskMessage *pMessage : m_RxBuffer)
            DetruitMessage(pMessage);
        m_RxBuffer.clear();
    }

    CChaine listing;
    for (const char *item : {"MOD", "SNO", "VER", "LABEL"})
        EnvoieParametrage(listing, item);
    int r = EnvoieParametrage(listing, nullptr);
    TRACE(2) << m_chPrefixe.c_str() << "CSondeOrbisk::InitSonde(): identification returns:"
             << (r == 0 ? "Success" : "Failure");

    // Let the answers of the identification arrive, and drop them once the line is quiet.
    for (;;) {
        const int attente = AttendDisponibiliteMessageMs(100);
        TRACE(2) << "WaitForMessage(100ms) returns:" << (attente == 0 ? "OK." : attente == 1 ? "TimeOut" : "Error");
        if (attente == 0)
            break;
        tOrbiskMessage *pMessage = PrendPlusAncien("N", 0);
        if (!pMessage)
            break;
        TRACE(2) << "RecoitMessage (\"N\") Cmd:" << pMessage->command << " Resp:" << pMessage->text;
        DetruitMessage(pMessage);
    }

    const bool deverrouillee = Deverrouille() == 0;
    TRACE(2) << "Trying to unlock the camera:" << (deverrouillee ? "OK" : "Failed");
    if (deverrouillee) {
        for (const char *item : kParametrageDefaut)
            EnvoieParametrage(listing, item ? item : (m_bCentrageAuto ? "FiberTracking LIVE" : "FiberTracking OFF"));
        m_nCalibrationActive = 0;
        r = EnvoieParametrage(listing, nullptr);
        ValideCalibrations();
        if (m_bUsbHighSpeed) {
            EnvoieMessage("ForceUsbFS ON");
            EnvoieMessage("RST");
        }
    }
    if (r == 0)
        TRACE(2) << m_chPrefixe.c_str() << "CSondeOrbisk::InitSonde(): return (\"SUCCESS\").";
    else
        TRACE(30) << m_chPrefixe.c_str() << "CSondeOrbisk::InitSonde(): return (\"FAILURE\").";
    return r;
}

int CSondeOrbisk::EnvoieParametrage(CChaine &listing, const char *pszItem)
{
    if (pszItem) {
        TRACE(7) << "CSondeOrbisk::EnvoieParametrage(): pszP != NULL => Append:" << pszItem;
        if (!listing.IsEmpty())
            listing += " \r";
        listing += pszItem;
        return 0;
    }
    if (Deverrouille() != 0) {
        // Nothing was sent: the caller learns it and keeps the listing for another try.
        TRACE(7) << "CSondeOrbisk::EnvoieParametrage(): Camera didn't unlock";
        return -1;
    }
    TRACE(7) << "CSondeOrbisk::EnvoieParametrage(): waiting for the write lock";
    std::lock_guard<std::mutex> verrou(m_Mutex_Ecriture);
    TRACE(7) << "CSondeOrbisk::EnvoieParametrage(): write lock taken";
    listing += "\rTIM";
    // The write must never be a multiple of 64 bytes long: the line writer adds one carriage
    // return, so when that would make it one, two are appended here instead.
    if ((listing.GetLength() + 1) % 64 == 0)
        listing += "\r\r";
    const int r = EnvoieMessage(listing, nullptr, true);
    listing = "";
    tOrbiskMessage *pTim = RecoitMessage("TIM");
    TRACE(7) << "CSondeOrbisk::EnvoieParametrage(): TIM" << (pTim ? "received" : "returned response NULL");
    DetruitMessage(pTim);
    return r;
}

void CSondeOrbisk::SetCentrageAuto(bool bOn)
{
    if (bOn == m_bCentrageAuto)
        return;
    m_bCentrageAuto = bOn;
    CChaine listing;
    EnvoieParametrage(listing, bOn ? "FiberTracking LIVE" : "FiberTracking OFF");
    EnvoieParametrage(listing, nullptr);
}

QString CSondeOrbisk::sendUsb(const QString &commande)
{
    QString resultat;
    const QByteArray ligne = commande.toLatin1();
    tOrbiskMessage *pReponse = nullptr;
    if (EnvoieMessage(ligne.constData(), &pReponse) == 0 && pReponse && pReponse->text)
        resultat = QString::fromLatin1(pReponse->text);
    DetruitMessage(pReponse);
    TRACE(30) << m_chPrefixe.c_str() << "CSondeOrbisk::sendUsb (\"" + commande + "\") returns \"" + resultat + "\"";
    return resultat;
}

void CSondeOrbisk::DoEmergencyBreak()
{
    qDebug() << "Just entered: CSondeOrbisk::DoEmergencyBreak()";
}

void CSondeOrbisk::writeActivityTime()
{
    const QString chemin = InstrumentRoot::path(QStringLiteral("/var/log/") + QStringLiteral("SRCAct.log"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qCritical() << "CSondeOrbisk::writeActivityTime():" << "Unable to open activity file <" << chemin << ">";
        return;
    }
    fichier.write(QByteArray::number(InstrumentClock::now().toSecsSinceEpoch()) + '\n');
}

int CSondeOrbisk::GetParametre(const char *pszNom) const
{
    for (const tParametre &p : m_TabParametres)
        if (std::strcmp(p.nom, pszNom) == 0)
            return p.valeur;
    return -1;
}

void CSondeOrbisk::SetLuminosite(int nNiveau, bool bAttente)
{
    nNiveau = std::max(0, std::min(100, nNiveau));
    m_TabParametres[0].valeur = nNiveau;
    char ligne[32];
    std::snprintf(ligne, sizeof ligne, "LED %d", nNiveau);
    if (!bAttente) {
        EnvoieMessage(ligne);
        return;
    }
    tOrbiskMessage *pReponse = nullptr;
    EnvoieMessage(ligne, &pReponse);
    DetruitMessage(pReponse);
}

void CSondeOrbisk::SetModeCaptBttn(bool bCaptureSeule)
{
    EnvoieMessage(bCaptureSeule ? "CaptureButtonMode CAPTURE" : "CaptureButtonMode TEST");
}

void CSondeOrbisk::SetMicrIdle(bool bIdle)
{
    EnvoieMessage(bIdle ? "IDL ON" : "IDL OFF");
}

int CSondeOrbisk::SetOffsetOrbiskXY(bool bX, int nValeur)
{
    char ligne[32];
    std::snprintf(ligne, sizeof ligne, bX ? "PNX %d" : "PNY %d", nValeur);
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieMessage(ligne, &pReponse);
    DetruitMessage(pReponse);
    return r;
}

int CSondeOrbisk::GetOffsetOrbiskXY(bool bX)
{
    tOrbiskMessage *pReponse = nullptr;
    if (EnvoieMessage(bX ? "PNX" : "PNY", &pReponse) != 0 || !pReponse)
        return 0;
    std::unique_ptr<tOrbiskMessage, MessageSupprime> reponse(pReponse);
    const char *p = pReponse->text ? pReponse->text : "";
    while (*p && !(*p >= '0' && *p <= '9') && !((*p == '-' || *p == '+') && p[1] >= '0' && p[1] <= '9'))
        ++p;
    return *p ? int(std::strtol(p, nullptr, 10)) : 0;
}

void CSondeOrbisk::SetModeLarge(bool bLarge)
{
    if ((bLarge && m_nMagnification == 1) || (!bLarge && m_nMagnification == 2))
        return;
    EnvoieMessage(bLarge ? "MAG LOW" : "MAG HIGH");
}

bool CSondeOrbisk::IsModeLarge()
{
    if (m_nMagnification != 0)
        return m_nMagnification == 1;
    tOrbiskMessage *pReponse = nullptr;
    if (EnvoieMessage("MAG", &pReponse) != 0 || !pReponse)
        return true;
    const bool large = std::strncmp(pReponse->text ? pReponse->text : "", "HIGH", 4) != 0;
    DetruitMessage(pReponse);
    return large;
}

void CSondeOrbisk::SetCaptureAutorisee(bool bAutorisee)
{
    if (bAutorisee == m_bCaptureAutorisee)
        return;
    m_bCaptureAutorisee = bAutorisee;
    EnvoieMessage(bAutorisee ? "StillImageMag BOTH" : "StillImageMag LOW");
}

int CSondeOrbisk::DemarreAcquisition()
{
    const int r = Deverrouille();
    if (r != 0)
        return r;
    // Set before the request: its answer may come before the send returns.
    m_bVideoDemandee = true;
    const int envoi = EnvoieMessage("VID ON");
    if (envoi != 0)
        m_bVideoDemandee = false;
    return envoi;
}

int CSondeOrbisk::ArreteAcquisition()
{
    m_bVideoDemandee = false;
    return EnvoieMessage("VID OFF");
}

int CSondeOrbisk::CaptureImage(CVectorFast<tOrbiskMessage *, 4> &images)
{
    std::lock_guard<std::mutex> verrou(m_Mutex_Capture);
    if (m_bVideoActive) {
        SupprimeAncienMessage("VID");
        SupprimeAncienMessage("S");
        const int r = EnvoieMessage("CAP");
        if (r != 0)
            return r;
        DetruitMessage(PrendPlusAncien("VID", 1000));
        // A probe still streaming took no capture.
        if (m_bVideoActive)
            return -1;
    }
    // Stills come in order of arrival: the first is the low-magnification one. The capture is the
    // pair: a still alone (the other one later than the wait, or lost on the line) is no capture,
    // and is dropped with what else came.
    tOrbiskMessage *pPremiere = PrendPlusAncien("S", kAttenteStillMs);
    tOrbiskMessage *pSeconde = pPremiere ? PrendPlusAncien("S", kAttenteStillMs) : nullptr;
    SupprimeAncienMessage("S");
    if (!pSeconde) {
        TRACE(30) << m_chPrefixe.c_str() << "CSondeOrbisk::CaptureImage():" << (pPremiere ? "one still of two received" : "no still received");
        DetruitMessage(pPremiere);
        return -1;
    }
    images.push_back(pPremiere);
    images.push_back(pSeconde);
    return 0;
}

void CSondeOrbisk::SetOrbZOV(bool bZOV, const char *pszDevice)
{
    m_bZOV = bZOV;
    m_chPrefixe = bZOV ? "P" : "M";
    m_pszDevice = pszDevice ? pszDevice : "";
}
