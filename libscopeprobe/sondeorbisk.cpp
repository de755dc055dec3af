#include "sondeorbisk.h"
#include "sondeinterne.h"

#include "instrclock.h"
#include "instrroot.h"

#include <QDateTime>
#include <QDebug>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

using sonde::Dort;
using sonde::MsDepuis;

namespace {

const unsigned char kDebutTrame[4] = {0x5C, 0x5C, 0x2D, 0x2D};
const unsigned char kFinTrame[4] = {0x2D, 0x2D, 0x2F, 0x2F};

// Commands the probe takes while locked, and commands it does not answer.
const char *const kSansDeverrouillage[] = {"MOD", "ULK", "SNO", "RSP", "VER"};
const char *const kSansReponse[] = {"VID", "CAP", "STA"};

// A byte-array write that makes no progress for this long gives up.
const int kAttenteEcritureMaxMs = 2000;

std::atomic<CSondeOrbisk::FiltreTraces> g_filtreTraces{nullptr};

// Write refusals, counted for the whole process.
bool g_fenetreRefus = false;
std::chrono::steady_clock::time_point g_debutFenetreRefus;
QDateTime g_debutFenetreRefusHeure;
long g_nRefus = 0;

template <size_t N>
bool DansListe(const char *const (&liste)[N], const char *mot)
{
    for (const char *entree : liste)
        if (std::strcmp(entree, mot) == 0)
            return true;
    return false;
}

// The command word of a line: up to the first blank, at most 31 characters.
void MotCommande(const char *ligne, char (&mot)[32])
{
    size_t n = 0;
    while (ligne[n] && ligne[n] != ' ' && n < sizeof(mot) - 1) {
        mot[n] = ligne[n];
        ++n;
    }
    mot[n] = '\0';
}

// Reads a hexadecimal number after skipping its leading "0" and "x" characters.
uint32_t LitHexa(const char *texte)
{
    while (*texte == ' ')
        ++texte;
    while (*texte == '0' || *texte == 'x' || *texte == 'X')
        ++texte;
    return uint32_t(std::strtoul(texte, nullptr, 16));
}

} // namespace

tOrbiskMessage *CreeMessage()
{
    tOrbiskMessage *pMessage = new tOrbiskMessage;
    std::memset(pMessage, 0, sizeof(*pMessage));
    return pMessage;
}

void DetruitMessage(tOrbiskMessage *pMessage)
{
    if (!pMessage)
        return;
    delete[] pMessage->content;
    delete pMessage;
}

void CSondeOrbisk::SetFiltreTraces(FiltreTraces filtre)
{
    g_filtreTraces = filtre;
}

bool CSondeOrbisk::TraceActive(int nCategorie)
{
    const FiltreTraces filtre = g_filtreTraces;
    return filtre && filtre(quint64(1) << nCategorie);
}


uint32_t CSondeOrbisk::LitCleChallenge()
{
    QSettings settings(InstrumentRoot::path(QStringLiteral("/norv/datafs/settings/scopeprobe.conf")),
                       QSettings::IniFormat);
    const QString texte = settings.value(QStringLiteral("challengeKey")).toString().trimmed();
    if (texte.isEmpty())
        return kCleChallengeDefaut;
    bool ok = false;
    const uint cle = texte.toUInt(&ok, 16);
    if (!ok) {
        qWarning() << "CSondeOrbisk: challengeKey in scopeprobe.conf is not a hexadecimal number; using the default";
        return kCleChallengeDefaut;
    }
    return cle;
}

CSondeOrbisk::CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto, tSansTacheReception)
    : m_nFD(fd), m_bZOV(bZOV), m_chPrefixe(bZOV ? "P" : "M"), m_bCentrageAuto(bCentrageAuto)
{
    m_pTrameVideo[0] = CreeMessage();
    m_pTrameVideo[1] = CreeMessage();
    m_nCleChallenge = LitCleChallenge();
    if (m_nFD >= 0) {
        termios tio;
        if (::tcgetattr(m_nFD, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_nFD, TCSANOW, &tio);
        }
        ::tcflush(m_nFD, TCIOFLUSH);
    }
    // nothing is waited for: what is read is on the line already
    m_bArret = true;
}

CSondeOrbisk::CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto, tSansInitialisation)
    : CSondeOrbisk(fd, bZOV, bCentrageAuto, tSansTacheReception())
{
    m_bArret = false;
    DemarreTacheReception();
}

CSondeOrbisk::CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto)
    : CSondeOrbisk(fd, bZOV, bCentrageAuto, tSansInitialisation())
{
    // The link exists whatever the probe answers; the camera judges the probe afterwards.
    InitSonde();
    m_nLargeurLive = 320;
    m_nHauteurLive = 240;
    m_nLargeurCapture = 640;
    m_nHauteurCapture = 480;
    m_nCalibrationActive = 0;
}

CSondeOrbisk::~CSondeOrbisk()
{
    m_bArret = true;
    m_bTacheActive = false;
    if (m_nReveilTache >= 0) {
        const uint64_t un = 1;
        (void)!::write(m_nReveilTache, &un, sizeof un);
    }
    if (m_TacheReception.joinable())
        m_TacheReception.join();
    if (m_nReveilTache >= 0)
        ::close(m_nReveilTache);
    // the receive thread starts no more challenge threads; those still running give up their
    // answer wait at once (m_bArret)
    RamasseChallenges(true);
    DetruitMessage(m_pTrameVideo[0]);
    DetruitMessage(m_pTrameVideo[1]);
    for (tInfosCalibrations *pCalibration : m_TabCalibrations)
        delete pCalibration;
    m_TabCalibrations.clear();
    std::lock_guard<std::mutex> lock(m_Mutex_Messages);
    for (tOrbiskMessage *pMessage : m_RxBuffer)
        DetruitMessage(pMessage);
    m_RxBuffer.clear();
}

int CSondeOrbisk::DemarreTacheReception()
{
    if (m_nFD < 0 || m_TacheReception.joinable())
        return -1;
    if (m_nReveilTache < 0)
        m_nReveilTache = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nReveilTache < 0)
        return -1;
    m_bTacheActive = true;
    try {
        m_TacheReception = std::thread(&CSondeOrbisk::TacheReception, this);
    } catch (const std::system_error &) {
        m_bTacheActive = false;
        return -1;
    }
    TRACE(17) << "CSondeOrbisk: receive thread started";
    return 0;
}

int CSondeOrbisk::AttendDisponibiliteMessageMs(int nMs)
{
    if (nMs == 0)
        nMs = 100;
    if (m_nFD < 0 || m_nFD >= FD_SETSIZE)
        return 2;
    fd_set lecture;
    FD_ZERO(&lecture);
    FD_SET(m_nFD, &lecture);
    timeval attente{nMs / 1000, (nMs % 1000) * 1000};
    const int n = ::select(m_nFD + 1, &lecture, nullptr, nullptr, &attente);
    if (n < 0)
        return 2;
    return n == 0 ? 1 : 0;
}

int CSondeOrbisk::AttendLectureOuArret()
{
    pollfd fds[2] = {{m_nFD, POLLIN, 0}, {m_nReveilTache, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 2;
        if (fds[1].revents)
            return 1;
        return fds[0].revents & POLLNVAL ? 2 : 0;
    }
}

int CSondeOrbisk::LitBufferOrbisk(unsigned char *pBuffer, int n)
{
    using namespace std::chrono;
    const steady_clock::duration tempsMax = milliseconds(n < 30000 ? 100 : n / 300);
    steady_clock::duration attente{0};
    auto dernierRegard = steady_clock::now();
    int nLus = 0;
    // Each part has its time, and the whole frame has its own: a probe that hands out a frame
    // a few bytes at a time never finishes one in time and is taken as not answering.
    // The times measure the probe's silence, not the host's lateness: the line is read before
    // the time is judged, only the time up to a look that found the line empty counts, and that
    // look counts kRetardLecteurMax at most when it came back late (the thread was not run). The
    // line holds what the probe sent meanwhile, so a frame that came whole is not dropped because
    // its reader was slow to take it.
    for (;;) {
        bool recu = false;
        if (nLus < n) {
            const ssize_t r = ::read(m_nFD, pBuffer + nLus, size_t(n - nLus));
            if (r > 0) {
                m_nDureeSansNotification = 0;
                nLus += int(r);
                recu = true;
            } else if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return -2;
            }
        }
        if (nLus >= n)
            return 0;
        const auto maintenant = steady_clock::now();
        if (!recu) {
            const auto ecart = std::min<steady_clock::duration>(maintenant - dernierRegard, kRetardLecteurMax);
            attente += ecart;
            if (m_DureeMaxTrame != steady_clock::duration::max())
                m_DureeTrame += ecart;
        }
        dernierRegard = maintenant;
        // a link being closed does not wait for the rest of a frame (up to seconds for a long one)
        if (attente > tempsMax || m_DureeTrame > m_DureeMaxTrame || m_bArret)
            return -1;
        std::this_thread::sleep_for(microseconds(100));
    }
}

int CSondeOrbisk::AttendDebutTrame(char *pBuffer)
{
    int position = 0;
    for (;;) {
        unsigned char octet;
        if (::read(m_nFD, &octet, 1) != 1)
            return -1;
        pBuffer[position] = char(octet);
        if (octet == kDebutTrame[position]) {
            if (++position == 4) {
                pBuffer[4] = '\0';
                return 0;
            }
        } else {
            // the byte that broke the match is not tried as the first marker byte again
            position = 0;
        }
    }
}

int CSondeOrbisk::LitUSB()
{
    std::lock_guard<std::mutex> lectureLock(m_Mutex_Lecture);
    // The frame's time runs from the first byte the line held: its header within 100 ms.
    const auto debutTrame = std::chrono::steady_clock::now();
    m_DureeTrame = std::chrono::steady_clock::duration::zero();
    m_DureeMaxTrame = std::chrono::milliseconds(kDureeMaxEnteteMs);
    // The bytes of a frame that is dropped are no answer of the probe: the silence goes on as if
    // they had not come (a probe that only dribbles is tested for its presence and let go).
    const int silenceAvant = m_nDureeSansNotification;
    auto perdue = [&](int code) {
        m_nDureeSansNotification = silenceAvant + int(MsDepuis(debutTrame) / 5);
        return code;
    };
    char marqueur[5] = {};
    if (AttendDebutTrame(marqueur) != 0) {
        // the line ran dry in the search: the marker may still be on its way
        const int r = LitBufferOrbisk(reinterpret_cast<unsigned char *>(marqueur), 4);
        if (r != 0)
            return perdue(r);
        if (std::memcmp(marqueur, kDebutTrame, 4) != 0)
            return perdue(-1);
    }
    unsigned char numero[4] = {};
    unsigned char type = 0;
    int r = LitBufferOrbisk(numero, 3);
    if (r == 0)
        r = LitBufferOrbisk(&type, 1);
    if (r != 0)
        return perdue(r);
    int nNumero = 0;
    for (int i = 0; i < 3; ++i)
        nNumero = nNumero * 10 + (numero[i] >= '0' && numero[i] <= '9' ? numero[i] - '0' : 0);

    const bool bVideo = type == 'V';
    tOrbiskMessage *pMessage;
    if (bVideo) {
        pMessage = m_pTrameVideo[m_nTrameVideoSuivante];
        m_nTrameVideoSuivante = 1 - m_nTrameVideoSuivante;
    } else {
        pMessage = CreeMessage();
    }
    pMessage->number = nNumero;
    pMessage->type = std::tolower(type);

    auto echec = [&](int code) {
        if (!bVideo)
            DetruitMessage(pMessage);
        return code;
    };
    auto rejet = [&](int code) { return perdue(echec(code)); };

    unsigned char longueur[4];
    if ((r = LitBufferOrbisk(longueur, 4)) != 0)
        return rejet(r);
    const int32_t nLongueur = int32_t(uint32_t(longueur[0]) | uint32_t(longueur[1]) << 8
                                      | uint32_t(longueur[2]) << 16 | uint32_t(longueur[3]) << 24);
    if (nLongueur < 0 || nLongueur > kLongueurMaxTrame) {
        TRACE(13) << "CSondeOrbisk::LitUSB: frame length" << nLongueur << "refused";
        return rejet(-1);
    }
    // The content and the trailer in 100 ms more, and a millisecond for every 300 bytes.
    m_DureeMaxTrame = std::chrono::milliseconds(kDureeMaxEnteteMs + nLongueur / 300);
    if (!pMessage->content || nLongueur > pMessage->length) {
        delete[] pMessage->content;
        pMessage->content = new char[size_t(nLongueur) + 1];
    }
    pMessage->length = nLongueur;
    if ((r = LitBufferOrbisk(reinterpret_cast<unsigned char *>(pMessage->content), nLongueur)) != 0)
        return rejet(r);
    pMessage->content[nLongueur] = '\0';
    unsigned char fin[8];
    if ((r = LitBufferOrbisk(fin, 8)) != 0)
        return rejet(r);
    if (std::memcmp(fin, kFinTrame, 4) != 0)
        return rejet(-1);
    TRACE(13) << "CSondeOrbisk::LitUSB: frame" << char(type) << "of" << nLongueur << "bytes";

    const int typeMaj = std::toupper(type);
    if (typeMaj == 'F' || typeMaj == 'S' || typeMaj == 'V') {
        pMessage->command[0] = char(typeMaj);
        pMessage->command[1] = '\0';
        pMessage->text = pMessage->content;
        if (nLongueur < 2 || (pMessage->content[1] != 1 && pMessage->content[1] != 2))
            std::printf("%s, %d : CAS NON PREVU\r\n", "ImagePetitIndienToCpu", 136);
        if (bVideo) {
            pMessage->type = 'V';
            return 0;
        }
        if (type == 'v')
            return echec(0);
        if (!m_bCaptureAutorisee)
            return echec(0);
    } else if (typeMaj == 'K') {
        return echec(0);
    } else if (typeMaj == 'N') {
        // command word and value: "WORD value" or "WORD = value"
        const char *contenu = pMessage->content;
        int finMot = 0;
        while (finMot < nLongueur && contenu[finMot] != ' ')
            ++finMot;
        const int nCopie = finMot < 31 ? finMot : 31;
        std::memcpy(pMessage->command, contenu, size_t(nCopie));
        pMessage->command[nCopie] = '\0';
        int debutTexte = finMot;
        if (finMot + 1 < nLongueur && contenu[finMot + 1] == '=')
            debutTexte = finMot + 3 <= nLongueur ? finMot + 3 : nLongueur;
        pMessage->text = pMessage->content + debutTexte;
        m_bReponseAttendue = false;
        TraiteNotification(pMessage);
        if (pMessage->type == 'k')
            return echec(0);
    } else {
        pMessage->command[0] = char(typeMaj);
        pMessage->command[1] = '\0';
        pMessage->text = pMessage->content;
    }

    pMessage->type = typeMaj;
    std::lock_guard<std::mutex> lock(m_Mutex_Messages);
    for (int32_t i = m_RxBuffer.size() - 1; i >= 0; --i) {
        // A message replaces the queued one of its word, but a capture sends two stills (high and
        // low magnification) one after the other: the first stays queued beside the second until
        // the capture takes it (one that reads late would find the second alone, then the feature
        // map, and give no verdict). A still of another capture, or the same picture again, goes.
        const bool otherStillOfTheCapture = typeMaj == 'S' && m_RxBuffer[i]->type == 'S'
            && sonde::NumeroImage(m_RxBuffer[i]) == sonde::NumeroImage(pMessage)
            && sonde::Resolution(m_RxBuffer[i]) != sonde::Resolution(pMessage);
        if (std::strcmp(m_RxBuffer[i]->command, pMessage->command) == 0 && !otherStillOfTheCapture) {
            if (typeMaj == 'S')
                qDebug() << "Warning" << timeStamp() << "Deleting from RX-buffer: message [" << i << "]:"
                         << pMessage->command;
            DetruitMessage(m_RxBuffer[i]);
            m_RxBuffer.erase(i);
        }
    }
    m_RxBuffer.push_back(pMessage);
    return 0;
}

void CSondeOrbisk::TacheReception(CSondeOrbisk *pThis)
{
    // The silence counter grows with the clock while the thread sleeps on the line.
    while (pThis->m_bTacheActive) {
        const int pret = pThis->AttendLectureOuArret();
        if (pret != 0) {
            if (pret == 2)
                Dort(10); // a descriptor in error must not make this loop spin
            continue;
        }
        // the line itself failed (the probe went away): do not spin on a descriptor that stays
        // readable
        if (pThis->LitTrame() < -1)
            Dort(10);
    }
}

int CSondeOrbisk::LitTrame()
{
    const int lu = LitUSB();
    if (lu == -1)
        m_nDureeSansNotification += 1;
    else if (lu != 0)
        m_nDureeSansNotification += 2;
    tOrbiskMessage *pChallenge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex_Messages);
        for (int32_t i = m_RxBuffer.size() - 1; i >= 0; --i) {
            if (std::strcmp(m_RxBuffer[i]->command, "CHG") == 0) {
                pChallenge = m_RxBuffer[i];
                m_RxBuffer.erase(i);
                break;
            }
        }
    }
    if (pChallenge) {
        RamasseChallenges(false);
        std::lock_guard<std::mutex> lock(m_Mutex_Challenges);
        m_Challenges.emplace_back();
        tChallenge &challenge = m_Challenges.back();
        ++m_nChallengesRecus;
        try {
            challenge.thread = std::thread(&CSondeOrbisk::TacheTraitementChallenge, this, pChallenge, &challenge.fini);
            TRACE(17) << "CSondeOrbisk: challenge thread started";
        } catch (const std::system_error &) {
            // the challenge is lost; the next command that needs the probe sends ULK again
            m_Challenges.pop_back();
            DetruitMessage(pChallenge);
            ++m_nChallengesTraites;
        }
    }
    m_nDureeSansNotification += 1;
    return lu;
}

void CSondeOrbisk::RamasseChallenges(bool bTous)
{
    std::list<tChallenge> finis;
    {
        std::lock_guard<std::mutex> lock(m_Mutex_Challenges);
        for (auto it = m_Challenges.begin(); it != m_Challenges.end();) {
            auto suivant = std::next(it);
            if (bTous || it->fini)
                finis.splice(finis.end(), m_Challenges, it);
            it = suivant;
        }
    }
    for (tChallenge &challenge : finis)
        if (challenge.thread.joinable())
            challenge.thread.join();
}

void CSondeOrbisk::TacheTraitementChallenge(tOrbiskMessage *pMessage, std::atomic<bool> *pFini)
{
    TraitementChallenge(pMessage);
    DetruitMessage(pMessage);
    ++m_nChallengesTraites;
    *pFini = true;
}

QString CSondeOrbisk::timeStamp()
{
    return InstrumentClock::now().toUTC().time().toString(QStringLiteral("hh:mm:ss,zzz"));
}

void CSondeOrbisk::VisualizeEscapeSequences(std::string &out, const std::string &in)
{
    out.clear();
    for (char c : in) {
        switch (c) {
        case '\0':
            out += "\\0";
            return;
        case '\b': out += "\\b"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += (c >= 0x20 && c <= 0x7E) ? c : '?';
        }
    }
}

// ---- message exchange ----

bool CSondeOrbisk::AttendReponseTraitee()
{
    // a link being closed waits for no answer
    for (int i = 0; i < 100 && m_bReponseAttendue && !m_bArret; ++i)
        Dort(1);
    return !m_bReponseAttendue;
}

int CSondeOrbisk::EnvoieMessage(const char *pszCommande, tOrbiskMessage **ppReponse, bool bMutexEcritureDejaPris)
{
    if (ppReponse)
        *ppReponse = nullptr;
    if (!pszCommande)
        return -1;
    char mot[32];
    MotCommande(pszCommande, mot);
    if (m_BlockAnyEnvoieMsg) {
        AttendReponseTraitee();
        return 0;
    }
    if (!DansListe(kSansDeverrouillage, mot)) {
        const int r = Deverrouille();
        if (r != 0)
            return r;
    }
    std::unique_lock<std::mutex> verrou(m_Mutex_Ecriture, std::defer_lock);
    if (!bMutexEcritureDejaPris)
        verrou.lock();
    SupprimeAncienMessage(mot);
    AttendReponseTraitee();
    TRACE(7) << m_chPrefixe.c_str() << "CSondeOrbisk::EnvoieMessage: writing" << pszCommande;
    if (EcritUSB(pszCommande) != 0)
        return -1;
    if (DansListe(kSansReponse, mot))
        return 0;
    m_bReponseAttendue = true;
    if (!ppReponse)
        return 0;
    *ppReponse = RecoitMessage(mot);
    return *ppReponse ? 0 : -1;
}

int CSondeOrbisk::EnvoieByteArray(const std::string &bytes, tOrbiskMessage **ppReponse, bool bMutexEcritureDejaPris)
{
    if (ppReponse)
        *ppReponse = nullptr;
    std::unique_lock<std::mutex> verrou(m_Mutex_Ecriture, std::defer_lock);
    if (!bMutexEcritureDejaPris)
        verrou.lock();
    AttendReponseTraitee();
    if (EcritByteArrayUSB(bytes) != 0)
        return -1;
    m_bReponseAttendue = true;
    if (!ppReponse)
        return 0;
    *ppReponse = RecoitMessage("UPL");
    return *ppReponse ? 0 : -1;
}

int CSondeOrbisk::EcritUSB(const char *pszCommande)
{
    if (!pszCommande || !*pszCommande || m_nFD < 0)
        return -1;
    std::string ligne(pszCommande);
    if (ligne.back() != '\r')
        ligne += '\r';
    size_t nEcrits = 0;
    while (nEcrits < ligne.size()) {
        const ssize_t n = ::write(m_nFD, ligne.data() + nEcrits, ligne.size() - nEcrits);
        if (n >= 0) {
            nEcrits += size_t(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        if (!g_fenetreRefus) {
            g_fenetreRefus = true;
            g_debutFenetreRefus = std::chrono::steady_clock::now();
            g_debutFenetreRefusHeure = InstrumentClock::now();
            g_nRefus = 0;
        }
        ++g_nRefus;
        const long long ms = MsDepuis(g_debutFenetreRefus);
        if (ms <= 500)
            continue;
        const long long frequence = 1000LL * g_nRefus / ms;
        const long long seuil = TraceActive(7) ? 2 : 1000;
        qDebug().noquote() << QStringLiteral("freq = (1000*eagainCntr (= %1)) / msPassed (= %2) = %3 Hz (Thresh. = %4 Hz)")
                                  .arg(g_nRefus).arg(ms).arg(frequence).arg(seuil);
        if (frequence > seuil) {
            if (!m_bFwCrashAssumed) {
                m_bFwCrashAssumed = true;
                qDebug().noquote() << QStringLiteral("%1 CSondeOrbisk::EcritUSB(..): At %2: Received %3 ")
                                              .arg(QString::fromStdString(m_chPrefixe))
                                              .arg(g_debutFenetreRefusHeure.toString(QStringLiteral("hh:mm:ss")))
                                              .arg(g_nRefus)
                                          + QStringLiteral("\"EAGAIN\"")
                                          + QStringLiteral(" error msgs within %1 ms. Rated as Micr Firmware Crash.").arg(ms);
            } else {
                qDebug().noquote() << "Already: m_bFwCrashAssumed is already \"true\".";
            }
            return -1;
        }
        qDebug().noquote() << QStringLiteral("Frequency of EGAIN not high enough: %1 < %2").arg(frequence).arg(seuil);
        g_debutFenetreRefus = std::chrono::steady_clock::now();
        g_debutFenetreRefusHeure = InstrumentClock::now();
        g_nRefus = 0;
    }
    TRACE(6) << "CSondeOrbisk::EcritUSB:" << ligne.size() << "bytes written";
    return 0;
}

int CSondeOrbisk::EcritByteArrayUSB(const std::string &bytes)
{
    if (bytes.empty() || m_nFD < 0)
        return -1;
    size_t nEcrits = 0;
    while (nEcrits < bytes.size()) {
        const ssize_t n = ::write(m_nFD, bytes.data() + nEcrits, bytes.size() - nEcrits);
        if (n >= 0) {
            nEcrits += size_t(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        // wait until the line takes bytes again, but not for ever
        pollfd pfd{m_nFD, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, kAttenteEcritureMaxMs);
        if (r == 0) {
            qDebug() << "CSondeOrbisk::EcritByteArrayUSB: the probe took no bytes for" << kAttenteEcritureMaxMs
                     << "ms;" << nEcrits << "of" << bytes.size() << "written";
            return -1;
        }
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(pfd.revents & POLLOUT))
            return -1;
    }
    return 0;
}

int CSondeOrbisk::CompareListe(const CVectorFast<const char *, 16> &liste, const char *psz)
{
    for (const char *entree : liste)
        if (entree && psz && std::strcmp(entree, psz) == 0)
            return 1;
    return 0;
}

tOrbiskMessage *CSondeOrbisk::RecoitMessage(const char *pszAttendu1, const char *pszAttendu2, const char *pszAttendu3)
{
    CVectorFast<const char *, 16> attendus;
    for (const char *psz : {pszAttendu1, pszAttendu2, pszAttendu3})
        if (psz)
            attendus.push_back(psz);
    int attenteMs = 1000;
    if (CompareListe(attendus, "V"))
        attenteMs = 200;
    else if (CompareListe(attendus, "S"))
        attenteMs = kAttenteStillMs;
    else if (CompareListe(attendus, "F") || CompareListe(attendus, "I"))
        attenteMs = 10000;
    else if (m_BlockAnyEnvoieMsg)
        attenteMs = 10000;
    else if (m_WaitForReadyFBI)
        attenteMs = 20000;

    const auto debut = std::chrono::steady_clock::now();
    for (;;) {
        tOrbiskMessage *pTrouve = nullptr;
        if (CompareListe(attendus, "V")) {
            for (tOrbiskMessage *pTrame : m_pTrameVideo) {
                if (pTrame->type == 'V') {
                    pTrouve = pTrame;
                    break;
                }
            }
        } else {
            std::lock_guard<std::mutex> lock(m_Mutex_Messages);
            if (CompareListe(attendus, "N")) {
                for (int32_t i = 0; i < m_RxBuffer.size(); ++i) {
                    if (m_RxBuffer[i]->type == 'N') {
                        pTrouve = m_RxBuffer[i];
                        m_RxBuffer.erase(i);
                        break;
                    }
                }
            } else if (attendus.size() == 1) {
                for (int32_t i = m_RxBuffer.size() - 1; i >= 0; --i) {
                    if (CompareListe(attendus, m_RxBuffer[i]->command)) {
                        pTrouve = m_RxBuffer[i];
                        m_RxBuffer.erase(i);
                        break;
                    }
                }
            } else {
                // Several words: the queue holds at most one message per word, so their order of
                // arrival is what tells them apart. A caller that comes late finds a still and the
                // feature map that followed it queued together and must get the still first.
                for (int32_t i = 0; i < m_RxBuffer.size(); ++i) {
                    if (CompareListe(attendus, m_RxBuffer[i]->command)) {
                        pTrouve = m_RxBuffer[i];
                        m_RxBuffer.erase(i);
                        break;
                    }
                }
            }
        }
        if (pTrouve) {
            TRACE(18) << "CSondeOrbisk::RecoitMessage: received" << pTrouve->command;
            return pTrouve;
        }
        if (m_bArret)
            return nullptr;
        Dort(5);
        if (MsDepuis(debut) >= attenteMs)
            return nullptr;
    }
}

tOrbiskMessage *CSondeOrbisk::GetTrame()
{
    if (!m_bVideoActive)
        return nullptr;
    tOrbiskMessage *pTrame = RecoitMessage("V");
    if (pTrame)
        pTrame->type = 0;
    return pTrame;
}

int CSondeOrbisk::SupprimeAncienMessage(const char *pszCommande)
{
    int n = 0;
    std::lock_guard<std::mutex> lock(m_Mutex_Messages);
    for (int32_t i = m_RxBuffer.size() - 1; i >= 0; --i) {
        if (std::strcmp(m_RxBuffer[i]->command, pszCommande) == 0) {
            DetruitMessage(m_RxBuffer[i]);
            m_RxBuffer.erase(i);
            ++n;
        }
    }
    return n;
}

int CSondeOrbisk::Deverrouille()
{
    if (!m_bVerrouille)
        return 0;
    // A ULK the probe did not answer (its firmware still starting after power-up) is sent once
    // more before the probe is taken as staying locked.
    for (int essai = 0; essai < kEssaisDeverrouillage && m_bVerrouille && !m_bArret; ++essai) {
        TRACE(4) << m_chPrefixe.c_str() << "CSondeOrbisk::Deverrouille: probe locked, sending ULK";
        const int nRecusAvant = m_nChallengesRecus;
        tOrbiskMessage *pReponse = nullptr;
        EnvoieMessage("ULK", &pReponse);
        const bool bRepondu = pReponse != nullptr;
        DetruitMessage(pReponse);
        // A locked probe answers with a challenge, which its own thread answers: the probe is
        // unlocked once that exchange has ended, however long a loaded instrument or a busy
        // probe takes within the exchange's answer times. Without an answer, a moment.
        const auto debut = std::chrono::steady_clock::now();
        while (m_bVerrouille && !m_bArret) {
            const int nRecus = m_nChallengesRecus;
            const bool bChallenge = nRecus != nRecusAvant;
            if (bChallenge && m_nChallengesTraites == nRecus)
                break; // answered, and the probe stays locked
            const long long ms = MsDepuis(debut);
            if ((!bChallenge && ms >= (bRepondu ? kAttenteChallengeMs : 400)) || ms >= kAttenteDeverrouillageMaxMs)
                break;
            Dort(5);
        }
        if (bRepondu)
            break;
    }
    const int r = m_bVerrouille ? -1 : 0;
    TRACE(4) << m_chPrefixe.c_str() << "CSondeOrbisk::Deverrouille: result" << r;
    return r;
}

uint32_t CSondeOrbisk::ChallengeResponse(uint32_t nChallenge)
{
    const uint32_t cle = m_nCleChallenge;
    uint32_t x = nChallenge ^ cle;
    x = (x << 7) | (x >> 25);
    x += m_nNoSerie * 0x9E3779B1u;
    x ^= x >> 13;
    x *= 0x85EBCA6Bu;
    x ^= x >> 16;
    return x ^ cle;
}

int CSondeOrbisk::TraitementChallenge(tOrbiskMessage *pMessage)
{
    std::lock_guard<std::mutex> verrou(m_Mutex_Ecriture);
    TRACE(5) << m_chPrefixe.c_str() << "CSondeOrbisk::TraitementChallenge: write lock taken";
    if (m_nNoSerie == 0)
        GetNoSerieSonde(true);
    // the serial number's answer may still be on its way
    for (int i = 0; i < 100 && m_nNoSerie == 0 && !m_bArret; ++i)
        Dort(5);
    const uint32_t nChallenge = uint32_t(std::strtoul(pMessage->text ? pMessage->text : "", nullptr, 16));
    char ligne[32];
    std::snprintf(ligne, sizeof(ligne), "RSP 0x%X", ChallengeResponse(nChallenge));
    // the response itself is not traced
    tOrbiskMessage *pReponse = nullptr;
    EnvoieMessage(ligne, &pReponse, true);
    if (pReponse) {
        m_bVerrouille = std::strtol(pReponse->text, nullptr, 10) != 1;
        TRACE(18) << m_chPrefixe.c_str() << "CSondeOrbisk::TraitementChallenge: probe"
                  << (m_bVerrouille ? "stays locked" : "unlocked");
        DetruitMessage(pReponse);
    }
    return -1;
}

int CSondeOrbisk::TestePresence()
{
    if (m_nDureeSansNotification < 10)
        return 0;
    const int r = EnvoieMessage("ULK");
    if (r == 0)
        m_nDureeSansNotification = 0;
    TRACE(19) << "CSondeOrbisk::TestePresence:" << r;
    return r;
}

int CSondeOrbisk::TestePresenceMini()
{
    if (m_nDureeSansNotification < 10)
        return 0;
    // The probe proves it is there by answering its serial number. A line that only takes the
    // bytes (a probe whose firmware hangs or that stays silent) is not a present probe.
    tOrbiskMessage *pReponse = nullptr;
    const int r = EnvoieMessage("SNO", &pReponse);
    DetruitMessage(pReponse);
    if (r == 0)
        m_nDureeSansNotification = 0;
    TRACE(19) << "CSondeOrbisk::TestePresenceMini:" << r;
    return r;
}

// ---- notifications ----

void CSondeOrbisk::TraiteNotification(tOrbiskMessage *pMessage)
{
    if (!pMessage || std::toupper(pMessage->type) != 'N')
        return;
    TRACE(20) << "CSondeOrbisk: notification" << pMessage->command << pMessage->text;
    TraiteNotificationVideo(pMessage) || TraiteNotificationMagnification(pMessage)
        || TraiteNotificationUSP(pMessage) || TraiteNotificationModele(pMessage)
        || TraiteNotificationLabel(pMessage) || TraiteNotificationNoSerie(pMessage)
        || TraiteNotificationNoVersion(pMessage) || TraiteNotificationUnlock(pMessage)
        || TraiteNotificationBouton(pMessage) || TraiteNotificationCalibration(pMessage);
}

bool CSondeOrbisk::TraiteNotificationVideo(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "VID") != 0)
        return false;
    m_bVideoActive = std::strcmp(pMessage->text, "ON") == 0;
    m_bVideoDemandee = false;
    return true;
}

bool CSondeOrbisk::TraiteNotificationMagnification(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "MAG") != 0)
        return false;
    m_nMagnification = std::strcmp(pMessage->text, "HIGH") == 0 ? 2 : 1;
    return true;
}

bool CSondeOrbisk::TraiteNotificationUSP(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "USP") != 0)
        return false;
    m_bUsbHighSpeed = std::strcmp(pMessage->text, "FS") != 0;
    m_bVideoLarge = false;
    pMessage->type = 'k';
    return true;
}

bool CSondeOrbisk::TraiteNotificationModele(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "MOD") != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    m_chModele = pMessage->text;
    return true;
}

bool CSondeOrbisk::TraiteNotificationLabel(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "LABEL") != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    m_chLabelSonde = pMessage->text;
    return true;
}

bool CSondeOrbisk::TraiteNotificationNoSerie(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "SNO") != 0)
        return false;
    m_nNoSerie = LitHexa(pMessage->text);
    return true;
}

bool CSondeOrbisk::TraiteNotificationNoVersion(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "VER") != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    m_chVersion = pMessage->text;
    return true;
}

bool CSondeOrbisk::TraiteNotificationUnlock(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "ULK") != 0)
        return false;
    if (std::strncmp(pMessage->text, "UNLOCKED", 8) == 0)
        m_bVerrouille = false;
    else if (std::strcmp(pMessage->text, "LOCKED") == 0)
        m_bVerrouille = true;
    return true;
}

bool CSondeOrbisk::TraiteNotificationBouton(tOrbiskMessage *pMessage)
{
    if (std::strcmp(pMessage->command, "BTN") != 0)
        return false;
    writeActivityTime();
    m_nBoutons |= unsigned(LitHexa(pMessage->text));
    pMessage->type = 'k';
    return true;
}

bool CSondeOrbisk::TraiteNotificationCalibration(tOrbiskMessage *pMessage)
{
    if (std::strncmp(pMessage->command, "CAL", 3) != 0)
        return false;
    pMessage->type = 'k';
    const char *texte = pMessage->text;
    const int nIndex = int(std::strtol(texte, nullptr, 10));
    tInfosCalibrations *pCalibration = nullptr;
    for (int32_t i = m_TabCalibrations.size() - 1; i >= 0 && !pCalibration; --i)
        if (m_TabCalibrations[i]->nIndex == nIndex)
            pCalibration = m_TabCalibrations[i];
    if (!pCalibration) {
        pCalibration = new tInfosCalibrations;
        std::memset(pCalibration, 0, sizeof(*pCalibration));
        pCalibration->nIndex = nIndex;
        pCalibration->nSortIndex = -1;
        m_TabCalibrations.push_back(pCalibration);
    }
    const char *pCle = std::strchr(texte, ' ');
    if (pCle)
        pCle = std::strchr(pCle + 1, ' ');
    if (!pCle)
        return true;
    ++pCle;
    const size_t nReste = std::strlen(pCle);
    // the value lies a fixed distance after its key; a line cut short gives an empty value
    auto valeur = [&](size_t nDecalage) { return nDecalage <= nReste ? pCle + nDecalage : pCle + nReste; };
    if (std::strncmp(pCle, "ACTIVE ", 7) == 0) {
        const char *v = valeur(9);
        if (std::strncmp(v, "ON", 2) == 0)
            pCalibration->active = true;
        else if (std::strncmp(v, "OFF", 3) == 0)
            pCalibration->active = false;
    } else if (std::strncmp(pCle, "NAME ", 5) == 0) {
        std::strncpy(pCalibration->name, valeur(7), sizeof(pCalibration->name) - 1);
        pCalibration->name[sizeof(pCalibration->name) - 1] = '\0';
    } else if (std::strncmp(pCle, "SORTINDEX ", 10) == 0) {
        pCalibration->nSortIndex = int(std::strtol(valeur(12), nullptr, 10));
    } else if (std::strncmp(pCle, "SUPPORTEDFIBERS ", 16) == 0) {
        pCalibration->nSupportedFibers = int(std::strtol(valeur(18), nullptr, 10));
    }
    return true;
}

void CSondeOrbisk::ValideCalibrations()
{
    for (int32_t i = m_TabCalibrations.size() - 1; i >= 0; --i) {
        if (!m_TabCalibrations[i]->active) {
            delete m_TabCalibrations[i];
            m_TabCalibrations.erase(i);
        }
    }
    const int32_t n = m_TabCalibrations.size();
    if (n == 0)
        return;
    // valid when the sort indices number the entries 0 .. n-1, each once: every index the host
    // asks for then finds its entry
    std::vector<bool> vu(size_t(n), false);
    bool bValide = true;
    for (tInfosCalibrations *pCalibration : m_TabCalibrations) {
        const int k = pCalibration->nSortIndex;
        if (k < 0 || k >= n || vu[size_t(k)]) {
            bValide = false;
            break;
        }
        vu[size_t(k)] = true;
    }
    if (!bValide)
        m_TabCalibrations[0]->nSortIndex = -1;
}

tInfosCalibrations *CSondeOrbisk::GetCalibration(int i)
{
    const int32_t n = m_TabCalibrations.size();
    if (n == 0)
        return nullptr;
    if (m_TabCalibrations[0]->nSortIndex == -1)
        return i >= 0 && i < n ? m_TabCalibrations[i] : nullptr;
    for (tInfosCalibrations *pCalibration : m_TabCalibrations)
        if (pCalibration->nSortIndex == i)
            return pCalibration;
    return nullptr;
}

// ---- state ----

std::string CSondeOrbisk::GetModeleSonde() const
{
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    return m_chModele;
}

std::string CSondeOrbisk::GetSerNumLabelSonde() const
{
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    return m_chLabelSonde;
}

int CSondeOrbisk::GetSerNumLabel(QString &label) const
{
    label = QString::fromLatin1(GetSerNumLabelSonde().c_str());
    return 0;
}

std::string CSondeOrbisk::GetFirmware() const
{
    std::lock_guard<std::mutex> lock(m_Mutex_Identite);
    return m_chVersion;
}

std::string CSondeOrbisk::GetNoSerieSonde(bool bMutexEcritureDejaPris)
{
    if (m_nNoSerie == 0)
        EnvoieMessage("SNO", nullptr, bMutexEcritureDejaPris);
    return std::to_string(m_nNoSerie.load());
}

bool CSondeOrbisk::IsAppuiBoutonCapture()
{
    return m_nBoutons.fetch_and(~4u) & 4u;
}

bool CSondeOrbisk::IsAppuiBoutonZoom()
{
    return m_nBoutons.fetch_and(~3u) & 3u;
}
