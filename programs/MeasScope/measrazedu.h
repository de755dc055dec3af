#ifndef MEASRAZEDU_H
#define MEASRAZEDU_H

#include "cfilterqdebug.h"
#include "measapp.h"
#include "passfail.h"

#include <QColor>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <memory>

struct tSnapshot;
struct tImageCopie;
struct PFR_DATA;
class CCaptureTestThread;
class CFirmwareUpdThread;
class CInitMicrThread;
class DevDataMgrRAzedu;
class HWDriverInterfaceRAzedu;
class LiveImageSegment;
class QTextStream;
class QTimer;
class ResultBool;
class ResultInt;
class SetupBool;
class SetupBoolMeasStat;
class SetupEnum;
class SetupInt;
class SetupListedString;
class SetupMapItem;
class SetupRAzeduOperMode;
class SetupString;
class SetupStringInterface;

// What one run of the initialisation thread found, applied on the main thread.
struct MicrInitOutcome
{
    bool ok = false;
    int port = -1;
    int etat = 0;
    bool visible = false;
};

// The fiber end-face microscope process (application RAZEDU for the handheld probe, ZOV for the
// probe module on USB host port 3): keeps the probe powered, initialised and in the requested
// operating mode, copies live frames into the shared live-image segment, captures and tests
// snapshots on a worker thread and publishes the verdicts.
class MeasRAzedu : public MeasApp
{
    Q_OBJECT

public:
    static constexpr int FrameBytes = 320 * 240;
    static constexpr int InitWaitMs = 10000;
    static constexpr int CaptureWaitMs = 90000;
    static constexpr int FirmwareWaitMs = 40000;
    // The forced wait for a worker that its own time limit did not see finish.
    static constexpr int ForcedWaitMs = 2000;

    explicit MeasRAzedu(QString appId);
    ~MeasRAzedu() override;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override {}
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override {}
    bool prepareDataStoring() override;

    static MeasRAzedu *instance;

    // USB host ports (1 to 3 switchable, 0 the hub): "enable"/"disable" into the port's state
    // file. Callable from any thread.
    static bool setUsbPower(int port, bool on);
    // The text of an attribute file without its last character (the line feed).
    static QString readCommandOutput(QString program, QString argument);
    static QString usbStateFile(int port);
    static QString usbDetectedFile(int port);

    // Probe presence and readiness (main thread).
    bool ensureCameraIsReady();
    bool repowerEmptyUsbPort(int port);
    bool cameraFileFound(bool anySuffix) const;
    bool cameraIsDisconnected(bool clearConnected, bool log);
    void finishThreadsAndStopCamera();
    bool finishWorker(QThread *thread, int ms);
    void clearIdentificationTexts();
    // Waits for the thread; with force, a capture still running is broken off through the probe
    // library and waited for once more. Threads are never terminated.
    static bool waitUntilFinished(QThread *thread, int ms, bool force);
    void forgetOrbisk();
    void listHubPortDevices();
    int startLiveView(bool withProfile);
    void updateActLED();
    void updateParamTest();
    QString micrInfoString();
    QString micrQModlName();
    QString micrSerNumLabel();
    QString micrSwVers();
    QString micrInfoJson() const;
    // The serial label's text from the probe library's status and label: "---" when no probe is
    // recognised (-6), "Err <n>" for another error, "--" for an empty label and "N/A" for one
    // that says it has none.
    static QString serNumLabelText(int status, const QString &label);

    // Live-image segment.
    bool createSharedMemory();
    bool initSharedMemory();
    bool shmHeaderValid() const { return m_shmHeaderValid; }

    // Called by the initialisation thread (any thread): hands the outcome to the main thread.
    void postInitOutcome(const MicrInitOutcome &outcome);
    // Called by the capture thread: the verdicts of one run, applied on the main thread.
    void postCaptureOutcome(int errCode, bool error, bool disconnected, int zoneCount, QVector<int> zonePass,
                            bool haveRecord);

    // Accessors for the worker threads.
    bool isZOV() const { return m_isZOV; }
    QString logPrefix() const { return m_logPrefix; }
    QString udevDevRaw() const { return m_udevDevRaw; }
    QString udevDevSuff() const;
    void setUdevDevSuff(const QString &name);
    int etat() const { return m_EtatMicroscope; }
    void setEtat(int etat) { m_EtatMicroscope = etat; }
    int usbPortNumber() const { return m_usbPortSnapshot; }
    QString instrumentDescription();
    QString visibleApp();
    // The configuration of the capture under way, taken at its start: the main thread's own
    // (m_ParamTest) changes with the profile chosen meanwhile.
    const tParamTest *paramTest() const { return &m_capturedParamTest; }
    QString tmpDir() const { return m_tmpDir; }
    int operMode() const;
    tSnapshot *m_pActSnapshot = nullptr;

    // Profiles.
    enum MarkerAction { MarkerCreate, MarkerTest, MarkerRemove };
    static QString commonProfileDirPath(bool withSlash);
    QString profileDirPath(QString appName, bool internal, bool externalMicroscope) const;
    // A name of one profile file: ends in ".pro", no separators, not hidden, no control characters.
    static bool isPlainProfileName(const QString &name);
    bool createCommonProfileDir();
    void populateProfileNamesList();
    virtual void takeCareOfProfilesEtc(bool runParallel);
    virtual void takeCareOfDefaultValues();
    virtual QString getDefaultProfileName(bool ribbon);
    // An MPO model: its local identification names one. The probe module of an MPO instrument
    // looks at ribbons by default: a ribbon profile and no auto-centring.
    bool isMPOZEL() const;
    bool ribbonDefaults() const { return m_isZOV && isMPOZEL(); }
    virtual void weedOutProfiles();
    virtual void weedOutProfilesFromDir(QString dir, QStringList obsoleteNames);
    virtual QStringList getListOfObsoleteProfiles();
    void copyProfilesIntoCommonDirFrom(QString srcDir, bool move, bool force);
    void copyAllProfilesIntoCommonDir();
    void copyDefProfileIntoEmptyCommonDir();
    bool copyProfilesReadyMarker(MarkerAction action);
    void sendRefreshSignal();
    void fillTipPool();
    QMap<QString, QString> profileDict() const { return m_profileDict; }
    // The fibre kind a listed profile names; -1 when it names none or is not listed.
    int profileFiberKind(const QString &profile) const;

    // Volatile pictures and storing.
    static QString storedResultPath(const QString &project, const QString &fiberId, const QString &internalId);
    static QByteArray pgmHeader(int width, int height, int bytesPerPixel, bool plain);
    static void integrateNewFilename(const QString &path, QString &names, QStringList &list, QString &logText);
    static QString zoneInfoJson(const PFR_DATA &record, int i);
    // A folder of this process only (0700), never a link.
    bool securePrivateDir(const QString &instrumentDir);
    void saveImage(const tImageCopie *image, int vType, bool highMagn, const QString &dir, QString format, int quality);
    void saveXml(const char *text, const QString &dir);
    // Any thread: writes the pictures of one capture record.
    void createVolatilePictures(const tSnapshot *record);
    // The one file of the volatile folder named `pattern`, "." and an ending (a packed file wins
    // over its unpacked twin); empty when there is none or more than one.
    QString volatileFile(const QString &pattern);
    // Copies source to target (paths of this machine) through a temporary name; a file of the
    // target's name is replaced.
    static bool copyReplacing(const QString &source, const QString &target);
    // At start: the files of a microscope result (pictures, map, pass/fail text) that no result
    // file of either microscope program has beside it are removed.
    void settleStrayPictures();
    bool storeMeasurementFiles(const QString &base, const QString &kind);
    // The result text file: the common header (RESOURCES `resources`) and the microscope's lines.
    void writeResultLines(QTextStream &stream, const QString &resources, const PFR_DATA &record);

    // Whether a stored result file's format version is the one this process writes ("1.00");
    // another one is logged.
    bool checkResultFileVersion(const QString &version) const;
    // The format version a stored result file (a path of this machine) names in its "VERSION"
    // line; empty when the file cannot be read or names none.
    static QString resultFileVersion(const QString &realPath);

    // The shown focus maximum follows the probe's water mark w after a frame of focus quality q:
    // at 40 or below on every change of the water mark, above 40 only when w exceeds the shown
    // maximum or lies more than 40 below it.
    static bool focusMaxFollows(int q, int w, int previousWaterMark, int shownMax);

    // The used RAM as "%1 kB" of the first number the reporter prints (4 kB pages), a "."
    // before the last three digits.
    static QString ramFootprintText(const QByteArray &output);
    static QString askRamFootPrint(bool forZov);

    // Firmware of the probe module.
    static QString extractDaxoVersion(QString fileName);
    static int compareVersions(const QString &a, const QString &b);
    static QString getLatestFirmwareFile(QString version, bool daxoBoard);
    static void firmwareLog(int flag, const QString &line);
    // Firmware thread: uploads and flashes one file; the message of a failure is kept.
    bool uploadFirmware(QString fileName);
    void postFwupResult(const QString &text);

    // Command handlers.
    static void ExecStorImm();
    static void ExecStorImmRen();
    static void storeQReadImgHigh();
    static void storeQReadImgLow();
    static void storeQReadImgHighOvrl();
    static void storeQReadImgLowOvrl();
    static void storeQReadFmap();
    static void storeQReadEvalXml();
    static void storeQFileRead();
    static void storeQEvalType();
    static void storeDelete();
    static void storeDeleteMultiple();
    static void delInspProfile();
    static void saveInspProfile();
    static void listInspProfiles();
    static void readInspProfile();
    static void ExecMicrInfo();
    static void ExecMicrModlName();
    static void ExecMicrSwVer();
    static void ExecMicrSerNumb();
    static void ExecMicrCalInfo();
    static void ExecUsbSend();
    static void ExecAppFactDef();
    static void ExecCalDataAct();
    static void twinTest();
    static void ExecStorWrite();
    // The stores behind :STOR:WR and :STOR:IMM:REN; accepted: one taken on earlier, made now that
    // its capture has ended. The command's answer.
    QString storeWrite(const QString &project, const QString &name, bool accepted);
    QString storeImmediateUnder(const QString &project, const QString &name, bool accepted);
    static void runStoreCommand(QString (MeasRAzedu::*store)(const QString &, const QString &, bool));
    bool refusedBesidePendingStore(const QString &name);
    bool captureRunning() const;
    static void ExecFwupRun();
    static void ExecFwupRst();

signals:
    void newImageAvailable();

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void resetMeasApplication() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void updateFirmware() override;
    void instStartupComplete() override;
    bool importTestConfig(QVariantMap config) override;
    bool validateTestConfig(QVariantMap config) override;
    QString testConfigRefusal(QVariantMap config) override;
    void activatePowerSaveMode() {}
    void deactivatePowerSaveMode() {}
    void checkForNewImage();
    void getNewImage();
    void setCaptBttnMode(int value, QString text);
    void setAutoCntr(bool on);
    void setOffsX(int x);
    void setOffsY(int y);
    void setMagnHigh(bool high);
    void setLedBrightness(int level);
    void setMicrIdle(bool idle);
    void gotoMicrOperMode(int mode, QString modeText);
    void ensureMicrOperMode(bool connected);
    void updateConnectDisconnect(bool connected);
    void setQDebugFilter(int filter);
    void visibleAppChanged(QString app);
    void checkIdleTime();
    void unfreezeOrbisk();
    void deleteVolatilePictures();
    void doDataStoring();
    void handlePrepareToStandby();
    void updateMicrPrf(QString profile);
    void updateMicrCal(QString tip);
    void refreshProfileList();
    void updateInspTipNames(QString profile);
    void updateInspTipName();
    void updateInspTipNameLast(QString tip);
    void updateAutoCntr(QString profile);

private slots:
    // The 10 ms frame poll runs only while live frames can come: a connected probe, not idle, its
    // port on.
    void updateFramePoll();
    void firmwareUpdateEnded();
    void applyInitOutcome(int ok, int port, int etat, bool visible);
    void applyCaptureOutcome(int errCode, bool error, bool disconnected, int zoneCount, QVariantList zonePass,
                             bool haveRecord);

private:
    bool storeNow();
    QString probeTextOrNotice(const QString &text);
    bool workerRunning() const;
    QString storedPathFromParameters(const QString &suffix);
    static void byteDump(const QString &suffix);
    void syncMag();
    void syncVid();
    void handleCaptureButton();
    // Sends an offset the user set to the probe: only in Live and while the probe does not
    // centre the fiber itself.
    void sendOffset(bool isX, int value);
    // Reads back the offset the probe applies while it centres the fiber; true when it changed.
    bool updateOffsetCamera(bool isX);
    void handleUpdatingXY();
    void updateFocusResults();
    void updateFocusMax(int q);
    void qDebugFocusUpdate();
    void qDebugPollStatistics(qint64 nowMs);
    void restartPollStatistics();
    // The tip's calibration selected in the probe, or without one the light at 33 percent
    // (the setting /LED_BRGH too).
    void applyTipCalibration(const QString &tip);
    void handleAnyBramwickQ7200();
    void HandleFwCrashAssumed();
    void qDebugThreadStatus();
    void setZoneResultsInvalid();
    // A probe let go: busy, error and connection flags cleared, Live, changes refused until the
    // next connection, focus results invalid.
    void resetProbeState();
public:
    // A line of the process's log, led by the build letter ("P" or "M").
    void log(const QString &line) const;
    // The same, as "FlagNN: " and the line, written only when the debug filter admits flag NN.
    void logFlag(int flag, const QString &line) const;

private:

    bool m_isZOV = false;
    QString m_udevDevRaw;
    QString m_udevDevSuff;
    mutable QMutex m_devSuffLock;
    QString m_q7200DevFile;
    QString m_logPrefix;
    std::atomic<int> m_EtatMicroscope{0};
    bool m_appVisible = false;
    bool m_startupComplete = false;
    bool m_shmHeaderValid = false;
    std::atomic<bool> m_fwUploadRunning{false};
    QString m_lastUploadMessage;
    std::atomic<qlonglong> m_lastUsedRamKB{0};
    std::atomic<bool> m_fwUpdRunning{false};
    std::unique_ptr<LiveImageSegment> m_imgSharedMem;
    unsigned char *m_frameBuf = nullptr;
    QVector<QRgb> m_greyColorTable;
    QString m_tmpDir;
    CInitMicrThread *m_initThread = nullptr;
    CCaptureTestThread *m_captThread = nullptr;
    CFirmwareUpdThread *m_fwUpdThread = nullptr;
    DevDataMgrRAzedu *m_devDataMgr = nullptr;
    HWDriverInterfaceRAzedu *m_hwDriver = nullptr;
    QTimer *m_imageTimer = nullptr;
    QTimer *m_idleTimer = nullptr;
    SetupStringInterface *m_visibleAppIfc = nullptr;
    SetupStringInterface *m_instDscrIfc = nullptr;
    // Made with the process: the filter starts with every flag off.
    CFilterQDebug m_debugFilter;
    int m_actMicrOperMode = -1;
    int m_readyPassCounter = 0;
    int m_imageCalls = 0;
    int m_idleSeconds = 0;
    int m_standbyRetries = 0;
    bool m_firstReadyTick = true;
    bool m_videoLive = false;
    // The offset read-back: calls while it may run, the axis read last, the frame it was read on.
    int m_xyCalls = 0;
    int m_xyAxis = 0;
    int m_xyLastFrame = -1;
    // The offsets the probe applies as last sent or read back (X, Y).
    int m_probeOffset[2] = {0, 0};
    // The magnification the setting and the probe last agreed on (high).
    bool m_agreedMagnHigh = false;
    // The focus results: the probe's last water mark, and what the focus log wrote last.
    int m_prevWaterMark = -1;
    int m_focusLoggedQ = -1000;
    int m_focusLoggedMax = -1000;
    int m_focusQuietFrames = 0;
    bool m_focusLoggedInvalid = false;
    // The frame poll's statistics (flags 21 and 22): calls, checks by their interval and frames
    // in the current second.
    qint64 m_pollLastMs = -1;
    qint64 m_pollSecondStartMs = -1;
    int m_pollSkipped = 0;
    int m_pollChecks = 0;
    int m_pollFast = 0;
    int m_pollSlow = 0;
    int m_pollTooSlow = 0;
    int m_pollFrames = 0;
    int m_pollFramesTotal = 0;
    std::atomic<int> m_usbPortSnapshot{-1};
    bool m_storeWritePending = false;
    bool m_storeImmRenPending = false;
    QString m_storeName;
    bool m_storeRunning = false;
    QString m_pendingStoreDir;
    QString m_pendingStoreName;
    // The profile a capture is judged with, as it was when the capture started (its name, the
    // tip and the centring that follow it): its stored result names these, also when the
    // profile was changed before the store.
    QString m_capturedPrfName, m_capturedTipName;
    bool m_capturedAutoCntr = true;
    QString m_micrInfo, m_micrModel, m_micrSerial, m_micrVersion;
    tParamTest m_ParamTest{nullptr, nullptr, nullptr, nullptr};
    QByteArray m_paramConfig, m_paramProfile, m_paramLabel, m_paramForce;
    tParamTest m_capturedParamTest{nullptr, nullptr, nullptr, nullptr};
    QByteArray m_capturedParamConfig, m_capturedParamProfile, m_capturedParamLabel, m_capturedParamForce;
    QMap<QString, QString> m_profileDict;
    QMap<QString, QVariant> m_profileNames;
    QMap<QString, QVariant> m_TipPool;
    QMap<QString, QVariant> m_TipSuppFibers;

    // Components.
    SetupInt *m_usbPortNum = nullptr;
    SetupInt *m_idleTimeMax = nullptr;
    SetupBool *m_micrIdle = nullptr;
    SetupBoolMeasStat *m_usbPwrOff = nullptr;
    SetupBoolMeasStat *m_micrDet = nullptr;
    SetupBoolMeasStat *m_micrCon = nullptr;
    SetupBoolMeasStat *m_micrBad = nullptr;
    SetupBoolMeasStat *m_micrDetBram = nullptr;
    SetupBoolMeasStat *m_frzeBusy = nullptr;
    SetupBoolMeasStat *m_inspBusy = nullptr;
    SetupBoolMeasStat *m_inspErr = nullptr;
    SetupRAzeduOperMode *m_micrOperMode = nullptr;
    SetupEnum *m_captBttnMode = nullptr;
    SetupEnum *m_inspErrCode = nullptr;
    SetupInt *m_framSeqNumb = nullptr;
    SetupInt *m_ledBrgh = nullptr;
    SetupInt *m_offsX = nullptr;
    SetupInt *m_offsY = nullptr;
    SetupBool *m_magnHigh = nullptr;
    SetupBool *m_fqmEnab = nullptr;
    SetupBool *m_autoCntr = nullptr;
    // The profile the centring was last set for.
    QString m_autoCntrProfile = QStringLiteral("- no name yet -");
    SetupListedString *m_inspPrfName = nullptr;
    SetupListedString *m_inspTipName = nullptr;
    SetupString *m_inspTipNameLast = nullptr;
    SetupMapItem *m_inspPrfNames = nullptr;
    SetupMapItem *m_inspTipNames = nullptr;
    SetupString *m_fwupRslt = nullptr;
    SetupInt *m_qdbgFilt = nullptr;
    ResultInt *m_fqmPerc = nullptr;
    ResultInt *m_fqmPercMax = nullptr;
    ResultInt *m_inspZoneNumb = nullptr;
    ResultBool *m_inspPass = nullptr;
    ResultBool *m_inspPassZone[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    friend class CInitMicrThread;
    friend class CCaptureTestThread;
    friend class CFirmwareUpdThread;
};

#endif
