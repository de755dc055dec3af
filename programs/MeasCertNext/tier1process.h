#ifndef TIER1PROCESS_H
#define TIER1PROCESS_H

#include "measfibercomapp.h"

#include "fibercomminterface.h"
#include "hwdriverinterface.h"
#include "hwdriverinterfacerevo1.h"
#include "tier1catalogue.h"

#include <QMap>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QVector>

#include <functional>

class DevDataMgrBbpowFull;
class DevDataMgrDori1Ze;
class DevDataMgrLaser;
class InputSignalProcessor;
class Kvx410HandOver;
class LaserAuxFunc;
class ResultDouble;
class ResultFiberLength;
class SetupBool;
class SetupBoolMeasStat;
class SetupCableList;
class SetupEnum;
class SetupMapItem;
class SetupString;
class TestSetupConfigMapMap;

// The process object that both Tier 1 programs (MeasCertNext and MeasCert) share: start-up and
// the hand-over of the shared optics head, the link with the partner unit (state machine,
// messages, keep-alive, configuration), the measurement cycle with loss, delay and length,
// references, the evaluation, the auto test, the storing guard and the remote-command handlers
// both programs answer alike. A program adds its catalogue of settings and results, the
// writer of its result files, the fields its configuration message carries after the common
// ones and what its hardware generation needs around the hand-over.
class Tier1Process : public MeasFiberComApp
{
    Q_OBJECT

public:
    // Delay before PrepareMeasIdle hands over to MeasIdle.
    static constexpr int PrepareMeasIdleMs = 450;
    static constexpr int MeasIntervalMs = 160;
    static constexpr int StartupPollMs = 137;
    static constexpr int DeactivationRetryMs = 29;
    // Key of the platform settings file that lists the instruments with the option of the signal
    // sent out while the link is disconnected (comma-separated base instrument numbers).
    static const char *const OutputSignalOptionKey;

    // The result-file suffix; the newer hardware generation's second power meter is used by a
    // program that asks for it.
    Tier1Process(QString appId, const QString &suffix, bool secondPowerMeter);
    ~Tier1Process() override;

    // Names of the state machine's error codes and supervision timeout kinds.
    static QString qsmErrorName(int code);
    static QString qsmTimeoutName(int kind);

    // Arms storing for the next updateResultsFinished(); false while a store is running.
    bool prepareDataStoring() override;
    // the test counts as saved once its files are in a project, not while they wait in /var/tmp
    void immediateResultsMoved(const QStringList &files) override;
    // The partner's "SAVE" on the Local unit: an immediate store of the pair's test.
    bool processSaveMessage();
    bool isStoringData() const { return m_storingData; }

    HWDriverInterfaceRevo1 *driver() const { return m_driver; }

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void verifyDeviceDriver() override;
    void sendFiberComMessage(QString msgId, QString payload) override;

    // State for tests and the bus.
    bool singleApplication() const { return m_singleApplication; }
    bool outputSignalOption() const { return m_outputSignalOption; }
    bool isInactive() const { return m_inactive; }
    hwVerNumbType_t hardwareVersion() const { return m_hwVersion; }

    // Remote-command handlers both programs answer alike: ":APP:FACT:DEF", ":CAL:DATA:ACT",
    // ":CBL:LIST:COPY", ":STOR:WR" (always refused: a Tier 1 test is stored through the immediate
    // store), ":SENS:ABS:TO:REF", ":AUTO:TEST:STEP", ":AUTO:TEST:CNCL", ":CBL:LIST:CREA".
    static void factoryDefaultCommand();
    static void actCalibrationDataCommand();
    static void cableListCopyCommand();
    static void storeWriteCommand();
    static void sensAbsToRef();
    static void autoTestStepCommand();
    static void autoTestCancelCommand();
    static void selfRefStepCommand();
    static void selfRefCancelCommand();
    static void cableListCreateCommand();
    // ":STOR:IMM" and ":STOR:IMM:REN": the framework's on the Local unit; the Remote unit sends
    // "SAVE" or "SAVE_RENAME" to its partner while synchronised.
    static void storeImmediateCommand();
    static void storeImmediateRenameCommand();

    // Optics steps.
    virtual void selectLaserMux(int position);
    virtual void setSingleLaserSource(double hertz);
    // Payload of this unit's "IDLE_MSG_ACK" and "OBSERVE_MSG_ACK".
    virtual QString createATSMsg();

    // Measurement frequency of the source of a wavelength (0 for others).
    static double measurementFrequency(int wavelength);
    // 3 on the Remote unit, else 2 in a test setup with a partner, 1 in a loopback setup.
    int getMeasType();
    // "MeasType" of the current test setup.
    QString currentMeasType() const;
    QVector<bool> getActiveOutputs() const;
    void sendSignal(double hertz);
    void sendPilotTone();
    void sendMeasSignal();

    // Link supervision timer periods and delays, in ms.
    static constexpr int SupervisionMs = 6000;
    static constexpr int RemoteConnectMs = 5000;
    static constexpr int SetupConfigLocalMs = 200;
    static constexpr int DeadlockMs = 21000;
    static constexpr int IdlePeriodMs = 307;
    static constexpr int ObservePeriodMs = 199;
    static constexpr int SwapDisconnectMs = 796;
    static constexpr int SupervisionStopMs = 500;
    static constexpr int AnswerDelayMs = 19;
    static constexpr int IdnRemoteDelayMs = 1495;
    static constexpr int IdnLoopbackDelayMs = 350;
    static constexpr int PilotToneMs = 1000;
    // Received messages waiting for the dispatcher; more are dropped with a warning.
    static constexpr int MaxQueuedMessages = 256;
    // The instrument numbers of the models a unit may be paired with.
    static const char *const CompatibleModels[4];
    // Fields of the configuration message that both programs send, before the program's own.
    static constexpr int CommonConfigFields = 15;

    enum QsmError {
        QSM_NO_ERROR = 0, QSM_UNEXPECTED_SIGNAL, QSM_REJECTED_CONNECTION, QSM_INSTRUMENTS_INCOMPATIBEL,
        QSM_UNEXPECTED_RESPONSE, QSM_NO_INPUT_SIGNAL_AVAILABLE, QSM_UNEXPECTED_MESSAGE_RECEIVED,
        QSM_REMOTE_CONNECTION_TIMEOUT, QSM_CONFIG_MESSAGE_ERROR, QSM_SETUP_CONFIG_ERROR, QSM_SIGNAL_LOST,
        QSM_MEAS_ERROR, QSM_REF_ERROR, TMO_IDLE_MSG_ERROR, QSM_TIMER_ERROR, QSM_AUTO_TEST_CANCEL
    };
    enum QsmTimeout {
        QSM_TMO_ERROR = 0, QSM_TMO_REMOTE_CONNECTION, QSM_TMO_IDN_MSG, QSM_TMO_REF_ERROR, QSM_TMO_IDLE_ERROR,
        QSM_TMO_DEADLOCK_ERROR
    };

    int qsmError() const { return m_qsmError; }
    // The configuration text sent as "CFG_DONE" (built anew), and its application on a Remote
    // unit; false when it does not have the program's number of fields or names no cable.
    void buildRemoteConfig();
    QString remoteConfig() const { return m_remoteConfig; }
    bool processConfigMessage(QString &text);
    // 0 accepted, 2 incompatible model, 3 other software version, 4 malformed identification.
    int checkPartnerIdentity();
    QString ownIdentification();
    int queuedMessages() const { return m_rxQueue.size(); }

    // Measurement, references, evaluation and the auto test.
    void prepareMeasuring();
    QStringList assignMeasurementResults();
    void updateRemoteDeviceResults(const QString &payload);
    void updateReferences();
    bool processReferenceResults(const QString &payload);
    void processRemoteMeasValues(const QString &payload);
    void updateDbmAndDelayResults(const QString &type);
    void calculateLossLimits();
    void setMarginUpperLimits();
    void evaluateLossThresholds();
    void calculateFiberLength();
    // The length result of a run in metres: value, margin, verdict and their list entries.
    void setFiberLengthResult(double metres);
    // The powers of a run as the partner and this unit measured them, and the delay.
    void setMeasuredPowers(const double localToRemote[2], const double remoteToLocal[2], double delay);
    double getPrpgDlyCorrValue();
    QPair<double, double> getTemperatureCorrection(bool local);
    virtual double getLengthCorrection();
    double calculateRtimCorrection(double x, double ref, const HWDriverInterfaceRevo1::RtimParameters &rtim, int refRange);
    // Delay in ns from the readings: the averaged reading in 0.1 ns, or the centre of the
    // counter readings (1000 / 66.5 ns a count).
    static double delayFromReadings(bool averagedVariant, double sum, double minimum, double maximum, int count);
    static QString resultPath(const char *stem, int dir, int fib, int n);
    // The first `count` fields read as finite numbers; false when one is not a number, NaN or
    // infinite (a partner's value the evaluation could not use).
    static bool finiteNumbers(const QStringList &fields, int count, QVector<double> &values);
    // Whether a number of a partner's message is a measurement range (a whole number an int holds).
    static bool isRange(double value);
    // Moves the pair of result files the partner stored into its project under a new name; the
    // names arrive over the fiber and get the file-name checks.
    void storeImmediateRenameFromRemote(const QString &project, const QString &name);

signals:
    void operModeChanged();
    void qsmPrepareMeasIdleDone();
    void testSetupChanged();
    void qsmLocalDevice();
    void qsmRemoteDevice();
    void qsmInputSignalReceived();
    void qsmInputSignalDisconnected();
    void qsmExpectedSignal();
    void qsmUnexpectedSignal();
    void qsmReflectedSignal();
    void qsmRejectConnection();
    void qsmLoopbackMode();
    void qsmLocalRemoteMode();
    void qsmSetupConfigDone();
    void qsmSetupConfigError();
    void qsmSignalLost();
    void qsmIdnMessageReceived();
    void qsmUnexpectedMessageReceived();
    void qsmTimeout();
    void qsmRestart();
    void qsmExecMeas();
    void qsmMeasDone();
    void qsmSyncDone();
    void qsmSelfRefMeasDone();

public slots:
    // Writes the result files once the results are updated (connected by prepareDataStoring).
    virtual void doDataStoring() = 0;
    void PrepareMeasIdleEntered();
    void processTestSetupNameChanged(QString name);
    void sendIdleMessageAck();
    void sendObserveMessageAck();
    void openFiberComPath();
    void closeFiberComUART();
    void openFiberComUART();
    void enableFiberComTx();
    virtual void enableFiberComRx();
    void reopenFiberComPath();
    virtual void makeResultsInvalid();

    // *RST: a Remote unit goes back to its defaults and leaves the reset map; an active Local unit
    // stops its link first and resets once the state machine has stopped.
    void resetMeasApplication() override;
    void stateMachineReadyForReset();
    void rstCommandFinished();
    void updateFirmware() override;
    // Standby: an active unit stops its link and parks the optics; the setups are stored once
    // the state machine has stopped. Resume takes the optics back when they are still this
    // program's.
    void prepareToStandby() override;
    void stateMachineReadyForStandby();
    void resumeFromStandby() override;

    void updateResults() override;
    void instStartupComplete() override;
    void activateMeasApplication(bool activate) override;

    // Link states.
    void initStateEntered();
    void LocalRequestLinkEntered();
    void WaitForSignalEntered();
    void SignalReceivedEntered();
    void ConnectedEntered();
    void ConnectedExited();
    void ErrorStateEntered();
    void SetupConfigEntered();
    void SetupConfigExited();
    void SyncInstrumentEntered();
    void SyncInstrumentExited();
    void DoMeasurementEntered();
    void DoMeasurementExited();
    void MeasIdleEntered();
    void PrepareMeasIdleExited();
    void MeasIdleExited();
    void processQsmTimeout();
    void processMeasDeadlock();
    void syncStatusChanged(bool synced);
    void sendIdnMessage();
    void emitRestartSignal();
    void stopSuperVisionMode();
    void localDeactivatePilotTone();

    // Link messages and keep-alive.
    void getFiberCommMessage();
    void evaluateFiberComMessage() override;
    void sendAllResultsToRemote();
    void activateIdleMessages();
    void sendIdleMessage();
    void sendObserveMessage();
    void setSwapDisconnect();
    void setLengthUnitMessage(int unit);
    void setTrcLengthMessage(double length);
    void resetExtendedIdleTimeout() override;
    void syncRemDconOutpSig();
    void demoGotoSwap();
    // The reference step of the demonstration mode.
    void doDemoReferencing();
    void demoGotoFinished();
    void closeFiberComPath();
    void reopenFiberComPathSkipSetLaser();
    void updateRemoteConfig(bool init);
    void updateRemoteConfig();

    // Signal detection and supervision.
    void calculateDacThreshold(bool valid);
    void calculateDacSwapThreshold(bool valid);
    void processSuperVisionResults(bool valid);
    void processInputPowerResults(bool valid);
    void processCnctSwapChanges(bool swapped);
    void processMcuResult(bool valid);
    void doMeasuring();
    void terminateMeasuring();
    void startMeasuringOnRemote();
    void sendMeasValuesToRemote();
    void sendRemoteReadyMessage();
    void prepareDelayMeasuring();
    void doDelayMeasuring();
    void terminateDelayMeasuring();
    void sendDelayMeasSignal();
    void sendDelayMessageToRemote();
    bool isLengthMeasurementSignalDetected();
    void syncReferences();
    void evaluateReference();
    bool performSelfRefStep();
    bool performSelfRefCancel();
    void selfRefChanged(int value);
    void updateLengthMarginResult(QString unit);
    bool performAutoTestStep();
    bool performAutoTestCancel();
    // The reference of the Test key (the busy flag up, the partner asked or the measurement
    // prepared); the link must be idle (MeasIdle).
    void startReference();
    // A Test key taken while the last measurement settles (PrepareMeasIdle): done on MeasIdle.
    void runKeysTakenWhileSettling();
    void retriggerStoreImmediateRenameFromRemote();
    void updateTestSetupConfigNamesList();
    void setTestSetupNameToDefault(QString removedName);
    void processMcuResponse(bool ok, char id);
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void finishMeasSuspend();
    virtual void deviceTypeChanged(int value, QString text);

protected:
    // The program's part of the start-up, after the setups are restored and once the rest is
    // done.
    virtual void afterRestoreSetups() {}
    virtual void afterInitApp() {}
    // What is done with the optics before standby and after the resume.
    virtual void beforeStandby();
    virtual void afterResume();
    // The fields the program's configuration message carries after the common ones, and their
    // application on the Remote unit (the fields after the common ones, as many as it sends).
    virtual QStringList programConfigFields() = 0;
    virtual void applyProgramConfigFields(const QStringList &fields) = 0;
    virtual int programConfigFieldCount() const = 0;
    // The length verdict: the measured length against the current test setup's limit.
    virtual bool lengthWithinLimit(double metres);
    // The length measurement: delay readings per measurement, the delay in ns from them, the
    // length the reference cords add (m), and whether a multimode length is measured in the
    // fixed range 3.
    virtual int delayReadingCount() const { return 20; }
    virtual double delayFromCollectedReadings();
    // Whether this program runs the measurement sequences of the newer optics head on it: the
    // DAC maximum for the single-mode sources, the delay signal at 10000 Hz, one delay reading
    // the MCU averages and the head's own temperature sensor. The first-generation program keeps
    // its sequences on either head.
    virtual bool newerHeadSequences() const { return m_hwVersion == HW4820_7003; }
    // The highest modulation the single laser of the link takes as asked (Hz); above it, or below
    // 0, the source's own measurement frequency is sent.
    virtual double singleLaserMaxHz() const { return 10000.0; }
    virtual double jumperLength() { return 0.0; }
    virtual bool multimodeLengthInRange3() const { return false; }
    // Whether the RTIM parameters of a range give the Remote unit a delay correction: here a
    // non-zero exponent, factor and threshold.
    virtual bool rtimCorrectionApplies(const HWDriverInterfaceRevo1::RtimParameters &rtim) const;
    // The id under which the Remote unit answers the identification request.
    virtual QString identityAnswerId() const { return QStringLiteral("IDN_RESPONSE_CMD"); }
    // Whether the Remote unit takes only the messages of the link set-up (the identification
    // request, the configuration, the incompatibility) before it is synchronised; the per-tick
    // check then reports any other as unexpected and restarts a link that is connected.
    virtual bool linkSetupMessagesOnly() const { return false; }
    // Whether a test setup received from the partner may be stored.
    virtual bool acceptReceivedTestSetup(const QVariantMap &items);
    // What a unit sends its partner once the link is up (on leaving SyncInstrument): here the
    // data count and the whole test-result information both ways, and the Local unit's results
    // when it has them.
    virtual void syncOnLinkUp();
    // Whether the test-result information is compared by its checksum ("TEST_RSLT_INFO_MD5_SUM";
    // the whole of it only for a partner that asks with "TEST_RSLT_INFO_REQ").
    virtual bool resultInfoByChecksum() const { return false; }
    // Whether an auto-test step in "TEST_ERROR" ends the error (back to "TEST_NOT_BUSY", the
    // results invalid, nothing measured) rather than being turned away.
    virtual bool stepEndsTestError() const { return false; }
    static constexpr int ResumeRetryMs = 37;

    // Measuring with the link: the tick and the state machine, started and stopped.
    void startMeasuring();
    void stopMeasuring();

    static Tier1Process *tier1Instance();
    // Ends a store: the storing flag cleared and the result writer disconnected.
    void finishDataStoring();
    // The pair of result files of a test (n = 1, 2: base + "." + number + n + suffix) written by
    // `write(n, path)` under the store journal: both are there or neither, also after a kill.
    // True when both were written.
    bool storeResultPair(const QString &base, unsigned int number,
                         const std::function<bool(int, const QString &)> &write);
    static void printStateBanner(const char *state);
    // A log text naming the program's class in place of %1.
    QString qualified(const char *pattern) const;

    // The head's device data as read at start: calibration of the meter and the sources.
    void readDeviceData();
    void createSourceComponents();
    // The settings of the link and the measurement state (/TONE_ENAB .. /REM_CFG_BUSY), then,
    // called later, the link status components and the wavelength settings of the catalogue.
    void createLinkSetups();
    void createLinkStatusAndWavelengths();
    // The settings the link follows, connected once the components exist.
    void connectLinkComponents();
    // The second power meter of the newer hardware generation is in use.
    bool secondPowerMeter() const { return m_hwVersion == HW4820_7003 && m_devDataMgrBbpowFull2nd; }
    bool selfRefMode() const;
    int selfRefState() const;

    HWDriverInterfaceRevo1 *m_driver = nullptr;
    SetupCableList *m_cableList = nullptr;
    TestSetupConfigMapMap *m_testSetups = nullptr;
    bool m_storingData = false;
    // The optics belong to another application (set at deactivation, cleared at activation).
    bool m_inactive = false;
    qint64 m_standbyStart = 0;

    // Components both programs drive.
    SetupBool *m_toneEnab = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    SetupBoolMeasStat *m_instCnct = nullptr;
    SetupBoolMeasStat *m_instCnctSwap = nullptr;
    SetupEnum *m_autoTestStat = nullptr;
    SetupEnum *m_autoTestErrCode = nullptr;
    SetupEnum *m_remDconOutpSig = nullptr;
    SetupEnum *m_lengthUnit = nullptr;
    SetupMapItem *m_refList = nullptr;
    SetupString *m_testSetupName = nullptr;
    ResultFiberLength *m_fiberLength = nullptr;
    // Only the next generation has the self-reference.
    SetupEnum *m_selfRef = nullptr;
    SetupEnum *m_selfRefStat = nullptr;
    ResultDouble *m_mcuTemp = nullptr;

    LaserAuxFunc *m_laserAux = nullptr;
    DevDataMgrDori1Ze *m_devDataMgrHead = nullptr;
    DevDataMgrLaser *m_devDataMgrLaser = nullptr;
    DevDataMgrBbpowFull *m_devDataMgrBbpowFull = nullptr;
    DevDataMgrBbpowFull *m_devDataMgrBbpowFull2nd = nullptr;
    QVector<int> m_samples = QVector<int>(258, 0);
    InputSignalProcessor *m_isp = nullptr;
    Kvx410HandOver *m_handOver = nullptr;

    hwVerNumbType_t m_hwVersion = HW4820_7002;
    bool m_singleApplication = false;
    bool m_outputSignalOption = false;
    QStringList m_testSetupNames = QStringList(QStringLiteral("default"));

    // Device-data values of the optics head, read by the catalogue both Tier 1 programs share.
    Tier1Catalogue m_catalogue;
    QMap<int, double> m_calibrationMap;
    int m_wavelengthMin = 0;
    int m_wavelengthMax = 0;
    double m_powerMin = 0.0;
    double m_powerMax = 0.0;
    double m_autoLambdaLimit = 0.0;
    QVector<int> m_sourceWavelengths = QVector<int>(4, 0);
    int m_index1300 = -1;
    int m_index1550 = -1;
    int m_sourceWavelengthCount = 0;
    int m_outputCount = 0;
    bool m_singleOutput = false;
    int m_modeType1 = 0;
    int m_modeType2 = 0;
    int m_wavelengthMask1 = 0;
    int m_wavelengthMask2 = 0;
    int m_smOutput = 0;
    int m_mmOutput = 0;
    QMap<int, QVector<int>> m_wavelengthsOfOutput;
    QVector<int> m_smWavelengths;
    QVector<int> m_mmWavelengths;
    double m_r2r3Correction = 0.0;
    double m_r2Slope = 0.0;
    double m_gainRangeOffset = 0.0;
    double m_tempCoefMmWlen1 = 0.0;
    double m_tempCoefMmWlen2 = 0.0;
    double m_tempCoefMmLength = 0.0;
    double m_tempCoefSmWlen1 = 0.0;
    double m_tempCoefSmWlen2 = 0.0;
    double m_tempCoefSmLength = 0.0;

    // Link optics: the active output (1 single-mode, 2 multimode), the modulation line of the
    // last detected input signal, the receiver range of the link.
    int m_activeOutput = 1;
    int m_detectedLine = -1;
    int m_comRange = 2;
    bool m_remReqAutoTestStep = false;
    // A test step or a reference asked while the last measurement settled (PrepareMeasIdle, on a
    // loaded instrument for longer than its 450 ms): the key the screen showed ready is taken, and
    // done once the link is idle; a link that starts over drops it.
    bool m_stepWhenIdle = false;
    bool m_referenceWhenIdle = false;
    // A "REM_DCON_SIG" of the partner is being applied on the Remote unit: not sent back.
    bool m_applyingPartnerDisconnectSignal = false;

    // Link state machine.
    int m_qsmError = 0;
    int m_qsmTmoType = 0;
    bool m_connected = false;
    bool m_synced = false;
    bool m_dacThrsRequest = false;
    bool m_dacThrsDone = false;
    bool m_autoTestCancelPending = false;
    bool m_partnerInRemoteMode = false;
    bool m_restartPending = false;
    bool m_selfRefMeasurement = false;
    bool m_autoTestMeasurement = false;
    qint64 m_syncStart = 0;
    QTimer *m_measDeadlockTimer = nullptr;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_observeTimer = nullptr;
    QTimer *m_swapDisconnectTimer = nullptr;
    QTimer *m_superVisionStopTimer = nullptr;
    QMap<QString, QObject *> m_states;

    // Messages: the one being dispatched and those waiting behind it.
    FiberCommInterface::fiberMessage_t m_rxMessage;
    bool m_newRxMessageAvailable = false;
    QQueue<FiberCommInterface::fiberMessage_t> m_rxQueue;
    QString m_lastTxId;
    QString m_lastTxPayload;
    bool m_idleInFlight = false;
    bool m_observeInFlight = false;
    int m_retryCounter = 0;
    bool m_swapPending = false;
    QString m_idleContent;
    QString m_remoteConfig;
    bool m_psmActive = false;
    int m_psmStopCounter = -1;

    // Partner data.
    QString m_partnerIdn;
    QString m_partnerCalDate;
    QString m_partnerSerial;
    QString m_partnerIdentity;
    QVector<double> m_partnerTempCoef = QVector<double>(6, 0.0);
    bool m_partnerSelfRefValid = false;

    // DAC threshold collection and the power supervision during a swap.
    int m_dacThrsCount = 0;
    int m_dacThrsSum = 0;
    int m_dacThrsLast = 0;
    int m_dacThrsValue = -1;
    int m_dacThrsSwapValue = -1;
    bool m_psmFirstRun = false;
    bool m_psmPerform = false;
    int m_psmLastAdc = -1;
    int m_psmLastRange = -1;
    int m_psmCurrAdc = -1;
    int m_psmCurrRange = -1;

    // Power and delay measurement.
    bool m_measuring = false;
    bool m_lengthSignalDetection = false;
    int m_countdown = 0;
    double m_powerSum[2] = {0, 0};
    int m_powerCount[2] = {0, 0};
    int m_totalCount = 0;
    double m_ownValue[2] = {0, 0};
    double m_partnerValue[2] = {0, 0};
    int m_partnerRange = 0;
    double m_partnerDelayCorrection = 0;
    double m_partnerTemperature = 0;
    double m_localTemperature = 0;
    int m_measRange = 0;
    double m_selfRefValues[4] = {0, 0, 0, 0};
    QString m_tempCompInfo;
    QVector<int> m_delayReadings;
    double m_delaySum = 0;
    double m_delayMin = 0;
    double m_delayMax = 0;
    int m_delayCount = 0;
    double m_calculatedDelay = 0;
    double m_loss[2][2][2] = {};
    QString m_allResultsMsg;
    bool m_remReqSelfRefStep = false;

    // A rename the partner asked for while a store was still being written.
    QString m_remoteRenameProject;
    QString m_remoteRenameName;
    // The partner's "SAVE" was taken: "SAVE_ACK" goes once its pair is written.
    bool m_partnerSaveAnswerPending = false;

    static Tier1Process *s_tier1;

private:
    bool dacMinimumRule() const;
    void sampleInAutoRange();
    bool lengthInFixedRange() const;
    int lengthRange() const;
    // The range whose RTIM parameters correct the delay, and the reference range they are
    // compared with (the reference's own range from `setup`): both 3 for a length measured in the
    // fixed range 3, else the COM range.
    int rtimRange() const;
    int rtimReferenceRange(const char *setup) const;
    QVector<bool> sourceBit(int source) const;
    void lightSingleSource(int source, double hertz, bool dacMinimum);
    void readHardwareVersion();
    void parkHardware();
    void darkenForStandby();
    void release();
    void stopLinkTimers();
    void createStateMachine();
    void createStateMachineSignals();
    bool rxLevelLost();
    void printRxMessage();
    void clearRxMessage();
    void takeNextRxMessage();
    void evaluateIdleMessageContent(const QString &content);
    void setActiveOutput(int measType);
    void setSyncError(const QString &codeText);
    int probeWavelength() const;
    QString fiberKey() const;
    bool temperatureCompensationApplies();
    void testForRemoteAutoTestStepRequest(const QString &payload);
    QString systemCommand(const QString &command, const QStringList &params = QStringList());
    // Digits only, each field within its range.
    static bool clockFields(const QStringList &fields, const QVector<QPair<int, int>> &ranges);
    template<class T> T *setup(const char *path) const;
    static QString setupText(const char *path);
};

#endif
