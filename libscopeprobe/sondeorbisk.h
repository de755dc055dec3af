#ifndef SONDEORBISK_H
#define SONDEORBISK_H

#include "scopeprobe_export.h"
#include "chaine.h"
#include "runtime/vectorfast.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include <QByteArray>
#include <QString>

// One message received from the probe. Created with new, its content with new[]; deleting the
// record through DetruitMessage deletes its content first.
struct tOrbiskMessage
{
    int type;          // type letter: lower case while being filled, upper case when complete,
                       // 'k' consumed by a notification handler, 0 live frame taken by the reader
    char command[32];  // command word, NUL-terminated
    char *text;        // into content: the value of a notification, else the content's start
    int number;        // the frame's three-digit number
    int length;        // number of content bytes
    char *content;     // length + 1 bytes, the last one NUL
};

class CPassFail;

// One calibration of the probe, as its CAL notifications describe it.
struct tInfosCalibrations
{
    bool active;
    int nIndex;
    int nSortIndex;        // display order; -1 when not given or when the order is invalid
    int nSupportedFibers;
    char name[128];
};

SCOPEPROBE_EXPORT tOrbiskMessage *CreeMessage();
SCOPEPROBE_EXPORT void DetruitMessage(tOrbiskMessage *pMessage);

// The link to one opened probe device: the receive thread that reads the probe's frames into the
// receive queue and the two live-frame records, and the command exchange on top of it.
// How long the probe has been silent, in counts of 5 ms since the value was last set, on top of
// that value. Kept from the monotonic clock, so that no thread has to wake to make it grow.
class CompteurSilence
{
public:
    explicit CompteurSilence(int n) { *this = n; }
    CompteurSilence &operator=(int n)
    {
        m_debutMs = MaintenantMs() - 5LL * n;
        return *this;
    }
    CompteurSilence &operator+=(int n)
    {
        m_debutMs -= 5LL * n;
        return *this;
    }
    operator int() const
    {
        const long long n = (MaintenantMs() - m_debutMs) / 5;
        return n > 0x7FFFFFFF ? 0x7FFFFFFF : int(n);
    }

private:
    static long long MaintenantMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::atomic<long long> m_debutMs{0};
};

class SCOPEPROBE_EXPORT CSondeOrbisk
{
public:
    // The largest content a frame may announce; longer frames are refused before anything is
    // read or allocated for them (a 640 x 480 still with its header is about 300 kB).
    static const int32_t kLongueurMaxTrame = 4 * 1024 * 1024;
    static const uint32_t kCleChallengeDefaut = 0x3C6EF372u;

    // fd: the device, opened read-write and non-blocking; it is switched to raw mode and the
    // receive thread starts. The descriptor stays the caller's.
    CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto);
    // The same link without the initial dialogue with the probe (for checks of the link itself).
    struct tSansInitialisation {};
    CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto, tSansInitialisation);
    // The link without its receive thread, for checks that read the line themselves with
    // LitTrame(): nothing is waited for (no rest of a frame, no answer), as on a link being
    // closed, so only what is on the line already is read.
    struct tSansTacheReception {};
    CSondeOrbisk(int fd, bool bZOV, bool bCentrageAuto, tSansTacheReception);
    virtual ~CSondeOrbisk();
    CSondeOrbisk(const CSondeOrbisk &) = delete;
    CSondeOrbisk &operator=(const CSondeOrbisk &) = delete;

    // Receiving half
    int DemarreTacheReception();
    int AttendDisponibiliteMessageMs(int nMs);
    // 0 a frame was read (or dropped on purpose), -1 no frame or a bad one, -2 the line failed
    int LitUSB();
    // One step of the receive thread: LitUSB(), then a challenge that came is answered on a
    // thread of its own. Returns what LitUSB() returned.
    int LitTrame();
    int AttendDebutTrame(char *pBuffer);
    // 0 all read, -1 time-out, -2 read error
    int LitBufferOrbisk(unsigned char *pBuffer, int n);
    // The time of the frame being read (LitUSB): what the probe has taken so far and its bound;
    // LitBufferOrbisk gives up beyond it. Only the probe's silence counts: the time up to a look
    // at the line that found bytes does not, and the reader's own lateness beyond
    // kRetardLecteurMax (a host too busy to run it) is not counted against the probe.
    std::chrono::steady_clock::duration m_DureeTrame{0};
    std::chrono::steady_clock::duration m_DureeMaxTrame = std::chrono::steady_clock::duration::max();
    static constexpr int kDureeMaxEnteteMs = 100;
    static constexpr std::chrono::milliseconds kRetardLecteurMax{10};
    // Deverrouille: the challenge a locked probe answers ULK with comes within the answer time;
    // its exchange (the serial number, the response and the probe's verdict, each within its
    // own answer time, and the write lock) ends within the second bound.
    static constexpr int kAttenteChallengeMs = 1000;
    static constexpr int kAttenteDeverrouillageMaxMs = 5000;
    static constexpr int kEssaisDeverrouillage = 2;
    static QString timeStamp();
    static void VisualizeEscapeSequences(std::string &out, const std::string &in);

    // Message exchange
    int EnvoieMessage(const char *pszCommande, tOrbiskMessage **ppReponse = nullptr,
                      bool bMutexEcritureDejaPris = false);
    int EnvoieByteArray(const std::string &bytes, tOrbiskMessage **ppReponse = nullptr,
                        bool bMutexEcritureDejaPris = false);
    int EcritUSB(const char *pszCommande);
    int EcritByteArrayUSB(const std::string &bytes);
    tOrbiskMessage *RecoitMessage(const char *pszAttendu1, const char *pszAttendu2 = nullptr,
                                  const char *pszAttendu3 = nullptr);
    tOrbiskMessage *GetTrame();
    int SupprimeAncienMessage(const char *pszCommande);
    static int CompareListe(const CVectorFast<const char *, 16> &liste, const char *psz);
    int Deverrouille();
    uint32_t ChallengeResponse(uint32_t nChallenge);
    int TraitementChallenge(tOrbiskMessage *pMessage);
    int TestePresence();
    int TestePresenceMini();
    bool IsFwCrashAssumed() const { return m_bFwCrashAssumed; }
    void ClearFlagFwCrashAssumed() { m_bFwCrashAssumed = false; }

    // The key challenge responses are computed with. It is read from the probe settings file
    // (/norv/datafs/settings/scopeprobe.conf, key challengeKey, hexadecimal) when the link is
    // made; kCleChallengeDefaut when the file or the key is missing.
    void SetCleChallenge(uint32_t nCle) { m_nCleChallenge = nCle; }
    static uint32_t LitCleChallenge();

    // Initialisation and parameter listings
    int InitSonde();
    // With an item: appends it to the listing. With a null item: sends the listing, closed by
    // the synchronisation command, and empties it; -1 (listing kept) when the probe stays locked.
    int EnvoieParametrage(CChaine &listing, const char *pszItem);
    void SetCentrageAuto(bool bOn);
    bool GetCentrageAuto() const { return m_bCentrageAuto; }
    QString sendUsb(const QString &commande);
    void DoEmergencyBreak();
    void writeActivityTime();

    // Settings commands
    void SetLuminosite(int nNiveau, bool bAttente);
    void SetModeCaptBttn(bool bCaptureSeule);
    void SetMicrIdle(bool bIdle);
    int SetOffsetOrbiskXY(bool bX, int nValeur);
    int GetOffsetOrbiskXY(bool bX);
    void SetModeLarge(bool bLarge);
    bool IsModeLarge();
    void SetCaptureAutorisee(bool bAutorisee);
    int DemarreAcquisition();
    int ArreteAcquisition();
    // Still capture by the probe: 0 with both stills (low magnification first) given to the caller;
    // -1 and none when the probe did not capture or one of them did not come.
    int CaptureImage(CVectorFast<tOrbiskMessage *, 4> &images);
    // How long a capture waits for each of its stills.
    static constexpr int kAttenteStillMs = 4000;
    int GetTailleLive(char axe) const { return axe == 'x' ? m_nLargeurLive : m_nHauteurLive; }
    int GetTailleCapture(char axe) const { return axe == 'x' ? m_nLargeurCapture : m_nHauteurCapture; }
    int GetCalibrationActive() const { return m_nCalibrationActive; }
    void SetUsbPortNum(int n) { m_nUsbPortNum = n; }
    int GetUsbPortNum() const { return m_nUsbPortNum; }
    void SetOrbZOV(bool bZOV, const char *pszDevice);
    bool IsOrbZOV() const { return m_bZOV; }
    int GetErrorCodeTest() const { return m_nErrorCodeTest; }
    int GetParametre(const char *pszNom) const;

    // Capture with the probe's own test: low- and high-magnification stills, feature map and
    // inspection report, in this order, owned by the caller. 0 when the set came, else -1.
    int CaptureTestImage(CVectorFast<tOrbiskMessage *, 4> &resultats);
    static double GetXmlValue(const QString &xml, const QString &nom);
    // The message -1 stands for "no message".
    void EnterLog(const QString &texte, tOrbiskMessage *pMessage, double dSecondes = -1);
    static tOrbiskMessage *const kSansMessage;

    // Inspection profile upload: the binding's profile as one parameter listing, sent when it
    // differs from the last one sent successfully.
    int EnvoiProfilFerrulix(CPassFail &passFail);
    int EnvoieElementProfil(CChaine &listing, CPassFail &passFail, const char *pszCle, const char *pszNom);
    int EnvoieElementProfilZone(CChaine &listing, CPassFail &passFail, int nZone, const char *pszCle, const char *pszNom);
    const CChaine &GetDernierParametrage() const { return m_chParameterListing; }

    // Calibrations, label and firmware update
    int GetNbCalibrations();
    void SetCalibrationActive(int nIndex);
    int SetSerNumLabel(const QString &label);
    bool UpdateFW_CheckBufferSize(int nTaille, int nOffset);
    int UpdateFW_UploadHexFile(const QByteArray *pBloc);
    int UpdateFW_FlashBinaries();
    void UpdateFW_Reset();
    // Sum of the bytes of a firmware block, each 0 to 255, in 32 bits.
    static uint32_t ChecksumBloc(const QByteArray &bloc);

    // Notifications (run on the receive thread)
    void TraiteNotification(tOrbiskMessage *pMessage);

    // State
    std::string GetModeleSonde() const;
    std::string GetSerNumLabelSonde() const;
    int GetSerNumLabel(QString &label) const;
    std::string GetFirmware() const;
    // Sends "SNO" when the number is still unknown; the write lock is taken unless the caller
    // already holds it.
    std::string GetNoSerieSonde(bool bMutexEcritureDejaPris = false);
    uint32_t GetNoSerie() const { return m_nNoSerie; }
    bool IsVerrouille() const { return m_bVerrouille; }
    bool IsVideoActive() const { return m_bVideoActive; }
    // The video was asked for ("VID ON") and the probe has not announced it yet.
    bool IsVideoDemandee() const { return m_bVideoDemandee && !m_bVideoActive; }
    // Calibrations: invalid ones removed and the order checked once, at the end of initialisation.
    void ValideCalibrations();
    tInfosCalibrations *GetCalibration(int i);
    int NombreCalibrations() const { return m_TabCalibrations.size(); }
    bool IsAppuiBoutonCapture();
    bool IsAppuiBoutonZoom();
    void SetCaptureAutoriseeLocal(bool b) { m_bCaptureAutorisee = b; }
    // Whether the link takes the stills and feature maps the probe sends (the live view's
    // acquisition allows them while it is neither frozen nor on a stored picture).
    bool IsCaptureAutorisee() const { return m_bCaptureAutorisee; }
    void SetBlockAnyEnvoieMsg(bool b) { m_BlockAnyEnvoieMsg = b; }
    int DureeSansNotification() const { return m_nDureeSansNotification; }

    // Trace categories: the host installs its filter; without one no category is traced.
    typedef bool (*FiltreTraces)(quint64 nMasque);
    static void SetFiltreTraces(FiltreTraces filtre);
    static bool TraceActive(int nCategorie);

private:
    static void TacheReception(CSondeOrbisk *pThis);
    // Blocks until the line is readable (0), the receive thread is told to stop (1) or the wait
    // fails (2).
    int AttendLectureOuArret();
    // Takes the oldest queued message of this command word, waiting up to nAttenteMs for one.
    tOrbiskMessage *PrendPlusAncien(const char *pszCommande, int nAttenteMs);
    void TacheTraitementChallenge(tOrbiskMessage *pMessage, std::atomic<bool> *pFini);
    bool AttendReponseTraitee();
    void RamasseChallenges(bool bTous);
    int TraiteRecuMessage(tOrbiskMessage *pMessage);
    bool TraiteNotificationVideo(tOrbiskMessage *pMessage);
    bool TraiteNotificationMagnification(tOrbiskMessage *pMessage);
    bool TraiteNotificationUSP(tOrbiskMessage *pMessage);
    bool TraiteNotificationModele(tOrbiskMessage *pMessage);
    bool TraiteNotificationLabel(tOrbiskMessage *pMessage);
    bool TraiteNotificationNoSerie(tOrbiskMessage *pMessage);
    bool TraiteNotificationNoVersion(tOrbiskMessage *pMessage);
    bool TraiteNotificationUnlock(tOrbiskMessage *pMessage);
    bool TraiteNotificationBouton(tOrbiskMessage *pMessage);
    bool TraiteNotificationCalibration(tOrbiskMessage *pMessage);

    int m_nFD;
    std::thread m_TacheReception;
    std::atomic<bool> m_bTacheActive{false};
    int m_nReveilTache = -1; // eventfd that wakes the receive thread to stop
    CVectorFast<tOrbiskMessage *, 16> m_RxBuffer;
    tOrbiskMessage *m_pTrameVideo[2];
    int m_nTrameVideoSuivante = 0;
    std::atomic<bool> m_bVerrouille{true};
    std::atomic<bool> m_bReponseAttendue{false};
    std::mutex m_Mutex_Lecture;
    std::mutex m_Mutex_Ecriture;
    std::mutex m_Mutex_Capture;
    std::mutex m_Mutex_Messages;
    std::atomic<bool> m_bVideoActive{false};
    std::atomic<bool> m_bVideoDemandee{false};
    std::atomic<int> m_nMagnification{0};
    bool m_bZOV;
    std::atomic<bool> m_bFwCrashAssumed{false};
    std::string m_chPrefixe;
    CompteurSilence m_nDureeSansNotification{9999999};
    // The identity texts are written by the receive thread and read by the host's threads.
    mutable std::mutex m_Mutex_Identite;
    std::string m_chModele;
    std::string m_chLabelSonde;
    std::atomic<uint32_t> m_nNoSerie{0};
    std::string m_chVersion;
    std::atomic<bool> m_bCaptureAutorisee{false};
    std::atomic<bool> m_bUsbHighSpeed{false};
    std::atomic<bool> m_bVideoLarge{false};
    std::atomic<unsigned> m_nBoutons{0};
    CVectorFast<tInfosCalibrations *, 16> m_TabCalibrations;
    std::atomic<bool> m_bCentrageAuto;
    struct tParametre
    {
        const char *nom;
        int valeur;
    };
    tParametre m_TabParametres[5] = {
        {"LED", 50}, {"LowMagExpStill", 50}, {"HighMagExpStill", 50}, {"LowMagExpLive", 50}, {"HighMagExpLive", 50}};
    CChaine m_chParameterListing;
    int m_nLargeurLive = 320;
    int m_nHauteurLive = 240;
    int m_nLargeurCapture = 640;
    int m_nHauteurCapture = 480;
    std::atomic<int> m_nCalibrationActive{0};
    int m_nUsbPortNum = 0;
    std::string m_pszDevice;
    int m_nErrorCodeTest = 0;
    std::atomic<bool> m_BlockAnyEnvoieMsg{false};
    std::atomic<bool> m_WaitForReadyFBI{false};
    std::atomic<uint32_t> m_nCleChallenge{kCleChallengeDefaut};
    // Set when the link ends: answer waits give up at once.
    std::atomic<bool> m_bArret{false};
    // Challenge threads: joined when done and, at the latest, when the link ends.
    std::mutex m_Mutex_Challenges;
    struct tChallenge
    {
        std::thread thread;
        std::atomic<bool> fini{false};
    };
    std::list<tChallenge> m_Challenges;
    // Challenges received from the probe, and those whose answer has been dealt with (the
    // probe's verdict on the response came, or its wait ended): Deverrouille waits for the one
    // its ULK brought.
    std::atomic<int> m_nChallengesRecus{0};
    std::atomic<int> m_nChallengesTraites{0};
};

#endif
