#ifndef MEASPONPLUS_H
#define MEASPONPLUS_H

#include "eventlistitem.h"
#include "kpv430ioctl.h"
#include "measapp.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

class DevDataMgrPonExtended;
class HWDriverInterfacePonExtended;
class QState;
class QStateMachine;
class QTimer;
class ResultBool;
class ResultComponent;
class ResultDouble;
class ResultEnum;
class ResultInt;
class ResultIntArray;
class SetupArrayItem;
class SetupBool;
class SetupBoolInterface;
class SetupBoolMeasStat;
class SetupDevData;
class SetupDevDataInterface;
class SetupEnum;
class SetupInt;
class SetupMapItem;
class SetupRangeValue;
class SetupString;
class SetupThresholdManager;

// Evaluation values of every evaluation result.
enum EvaluationResult { EvalOver = 0, EvalPass = 1, EvalFail = 2 };
enum ThresholdKind { IL_UPPER = 1, IL_LOWER = 2, POW_LOWER = 3, POW_UPPER = 4 };

struct EvaluationSwitches
{
    bool oltTypeEvalEnabled = false;
    bool onuStatusEvalEnabled = false;
    bool onuTypeEvalEnabled = false;
    bool ilEvalEnabled[3] = {false, false, false};
    bool powEvalEnabled[3] = {false, false, false};
    bool noEvaluationEnabled = true;
};

// The measurement process of the PON extended meter (application PONEXTENDED): power of up to
// three wavelengths through the head with APD receiver and FPGA, insertion loss from the OLT's
// announced transmit level, GPON PCBd capture with PLOAM decoding, ONU detection, the event
// list, threshold sets per location and ODN class, and result files (".pme").
class MeasPonPlus : public MeasApp, protected QDBusContext
{
    Q_OBJECT

public:
    explicit MeasPonPlus(QString appId);
    ~MeasPonPlus() override;

    void initApp() override;
    void updateResults() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    void createStorageHideComponents() override;
    bool prepareDataStoring() override;

    static MeasPonPlus *instance;
    static int wavelengthCount;
    static constexpr int eventRingWords = 0x7FF8;

    // Internal directory of the event list and its file.
    static QString internalDirectory();
    static QString eventListFile();

    HWDriverInterfacePonExtended *driver() const { return m_driver; }

    // Remote-command handlers (the command table of main.cpp).
    static void appFactDef();
    static void calDataAct();
    static void dbgDataExp();
    static void dvlpBurstIntegratorReset();
    static void dvlpFetchAdcValue();
    static void dvlpFetchApdTemp();
    static void dvlpFetchApdBiasVoltage();
    static void dvlpFetchApdOp2DacValue();
    static void dvlpFetchDacVoltageLsb();
    static void dvlpFpgaProgram();
    static void dvlpFpgaRead();
    static void dvlpFpgaWrite();
    static void gponPcbdCaptureReset();
    static void thrsLocationCreate();
    static void thrsLocationDescription();
    static void thrsLocationDescriptionQuery();
    static void thrsLocationDelete();
    static void thrsLocationElements();

    // Threshold evaluation.
    double getThresholdValue(int wlen, int kind, bool &ok);
    int evaluatePower(int wlen, double value, bool &found);
    int evaluateInsertionLoss(int wlen, double value, bool &found);
    void updatePowerEvaluation(int wlen);
    void updatePowerMargins(int wlen);
    void updateInsertionLossEvaluation(int wlen);
    void updateInsertionLossMargins(int wlen);
    void updateThresholdEvaluation();

    // Measurement cycle steps.
    void updatePowerResults(const MeasDataRecord &record, int wlen);
    void updateRangeOffsetTemperatureModel();

    // Capture.
    void startCapturing();
    void stopCapturing();
    void initCapturing();
    void invalidateAssignOnuIdPloamDataResults();
    void invalidatePonIdPloamDataResults();
    void resetPcbdCapture();
    void invalidateOnuStateResult();

    // Event list.
    void updateEventList();
    // The events of the whole 15-word records of words read from the ring at timeStamp, queued
    // and logged; the number of words taken.
    quint32 takeEventRecords(const QVector<quint16> &words, qint64 timeStamp);
    void appendEvent(const EventListItem &event);
    void writeEventListItemToFile(const EventListItem &event);
    void trimEventListFile();
    void processEvents();
    void startOnuActivationTimer();
    void stopOnuActivationTimer();

    // Application state machine.
    void buildAppStateMachine();
    void evaluateAppStateConditions();

    // Result file.
    bool writeStorageData(const QString &path);

signals:
    void appStatesFsmConditionAOccurredSignal();
    void appStatesFsmConditionBOccurredSignal();
    void appStatesFsmConditionCOccurredSignal();
    void appStatesFsmConditionDOccurredSignal();
    void appStatesFsmConditionEOccurredSignal();

public slots:
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void changeThreshold(int selection);
    void doDataStoring();
    void enabDeveloperMode(bool on);
    void onOnuActivationTimout();
    void onOnuDetectionStateFsmCurrStatChanged();
    void onSetupThresholdManagerLocationsChanged();
    void logCurrentAppStateName() {}
    void onAppStateFsmCurrStatChanged();
    void onAppStateFsmInitStateEntered();
    void onAppStateFsmNoInputSignalStateEntered();
    void onAppStateFsmTestingStateEntered();
    void onAppStateFsmDisconnectOnuStateEntered();
    void processAssignOnuIdPloamData(QVector<quint8> payload);
    void processPonIdPloamData(QVector<quint8> payload);
    void refreshEvaluationSettings();
    void refreshMarginResultLimits();
    void refreshThrsClassNames();
    void refreshThrsLocationNames();
    void measModePonTypeChanged(int ponType);

private:
    struct Calibration
    {
        double acfW[4] = {0, 0, 0, 0};
        double gr[5][4] = {}; // [range][wavelength]
        double gainRang2CompVal = 0, gainRang2CompRef = 0;
        double spltIntCompW[4] = {0, 0, 0, 0};
        int orW2[5] = {0, 0, 0, 0, 0};
        int or4NsnsW2 = 0;
        double powValMinW[4] = {0, 0, 0, 0}, powValMaxW[4] = {0, 0, 0, 0};
        double powLossValMinW[4] = {0, 0, 0, 0}, powLossValMaxW[4] = {0, 0, 0, 0};
        double powValNsnsMinW2 = 0;
        double levDiff23 = 0, levDiff32 = 0;
        double minValDataRxWlen2 = 0;
        double apdTempLSB = 0, apdBiasVltgLSB = 0, ucm = 0;
        double tcal = 0, minTcal = 0, apdTempCoef = 0, dacVltgLsb = 0;
        int dacOp1 = 0, dacOp2 = 0, dacOp2Max = 0;
        double pdLcorP23 = 0, pdLcorCrv = 0, pdLcorFctr = 0, pdTcorCrv = 0, pdTcorAmpl = 0;
        int vW[4] = {0, 0, 0, 0};
        int xgsWlen1 = 0;
    };
    // An APD command that runs step by step on the event loop, answered when it ends.
    struct ApdCommand;

    void createDevDataMirrors();
    void reloadCalibration();
    // Divisors of 0 of the photodiode corrections become 9, 15 and 15.
    void applyDivisorRules();
    // The interval when it lies in 450..2500 ms, else 750 ms (logged).
    static int validatedMeasInterval(int interval);
    double devDataDouble(const QString &path) const;
    int devDataInt(const QString &path) const;
    double temperatureFromCode(qint32 code) const;
    void updateInsertionLoss();
    void updateSignalLow();
    void updateOltType();
    void updateDataEvaluations();
    void rearmBurstDetector();
    void updateRangeAdcValues(const MeasDataRecord &record);
    void updateApdResults(const MeasDataRecord &record);
    void trackApdDac();
    void correctApdRangeOffsets();
    void correctPhotodiodeRangeOffset();
    void setOnuDetectionState(int state);
    bool onuIdMatches(const EventListItem &event) const;
    bool serialMatches(const EventListItem &event) const;
    void runOnuDetectionEvent(const EventListItem &event, int &state);
    bool loadFpgaImage();
    bool developerMode() const;
    void startApdCommand(ApdCommand *command);
    void stepApdCommand();
    void finishApdCommand(const QString &reply);
    QString snapshotThresholdList() const;

    HWDriverInterfacePonExtended *m_driver = nullptr;
    DevDataMgrPonExtended *m_devDataMgr = nullptr;
    Calibration m_cal;
    bool apdReceiver = true;
    qint64 lastPonIdPloamTime = 0;
    QVector<int> m_rangeAdc;
    bool w2Range4NsnsActive = false;
    double rangeOffsetRef[5] = {0, 0, 0, 0, 0};
    double rangeOffsetExp[5] = {0, 0, 0, 0, 0};
    bool m_rangeOffsetModelReady = false;
    int m_fsmConditionHoldOff = 2;
    int m_burstRearmCountdown = 1;
    bool m_burstRearmRequest = false;
    bool m_capturing = false;
    quint32 m_eventReadPointer = 0;
    QList<EventListItem> *m_eventQueue = nullptr;
    EvaluationSwitches m_switches;
    bool m_storingPending = false;
    // The snapshot of one storing: key and value lines in file order.
    QList<QPair<QString, QString>> m_storedRows;

    // ONU detection memory.
    bool m_wasGponSynced = false;
    bool m_resetOnuDetectionState = true;
    int m_upstreamLossCycles = 0;
    bool m_upstreamLossResetDone = false;
    bool onuActivationTimedOut = false;
    QTimer *onuActivationTimer = nullptr;

    QStateMachine *m_appStateMachine = nullptr;
    QState *m_initialState = nullptr;

    SetupDevDataInterface *m_instNameIf = nullptr;
    SetupDevDataInterface *m_serNumbIf = nullptr;
    SetupBoolInterface *m_startupCompleteIf = nullptr;

    ApdCommand *m_apdCommand = nullptr;

    // Settings.
    SetupBool *m_rangAuto = nullptr;
    SetupRangeValue *m_rangVal[4] = {nullptr, nullptr, nullptr, nullptr};
    SetupBool *m_rangW2R4NsnsEnab = nullptr;
    SetupBool *m_dvlpFpgaPwrEnab = nullptr;
    SetupBool *m_dvlpModeEnab = nullptr;
    SetupInt *m_dvlpApdDacVal = nullptr;
    SetupInt *m_dvlpMuxPathSel = nullptr;
    SetupBoolMeasStat *m_dvlpModeAct = nullptr;
    SetupBoolMeasStat *m_dvlpFpgaPrgmBusy = nullptr;
    SetupBool *m_spltIntCompStat = nullptr;
    SetupBool *m_oltTypeEvalEnab = nullptr;
    SetupBool *m_onuStatEvalEnab = nullptr;
    SetupBool *m_onuTypeEvalEnab = nullptr;
    SetupBool *m_powEvalEnab[4] = {nullptr, nullptr, nullptr, nullptr};
    SetupBool *m_ilWlen2EvalEnab = nullptr;
    SetupString *m_thrsLctn = nullptr;
    SetupEnum *m_thrsOdnClas = nullptr;
    SetupEnum *m_thrsOdnClasSel = nullptr;
    SetupThresholdManager *m_thrsMngr = nullptr;
    SetupEnum *m_measModePonType = nullptr;
    SetupEnum *m_instOperMode = nullptr;
    SetupMapItem *m_thrsOdnClasNames = nullptr;
    SetupMapItem *m_thrsLctnNames = nullptr;
    SetupInt *m_sensWlen1 = nullptr;
    SetupArrayItem *m_captMsgIds = nullptr;
    SetupEnum *m_fsmCurrStat = nullptr;
    SetupEnum *m_onuDetStat = nullptr;
    SetupBoolMeasStat *m_pcbdSync = nullptr;
    SetupBool *m_fpgaPeakDtctEnab = nullptr;
    SetupEnum *m_onuSerNumbFrmt = nullptr;
    SetupEnum *m_ponIdFrmt = nullptr;
    SetupBoolMeasStat *m_guiShowOnuCaptAct = nullptr;

    // Results, wavelength 1..3 at index 1..3.
    ResultDouble *m_powDbm[4] = {};
    ResultEnum *m_powEval[4] = {};
    ResultDouble *m_powMrgnLow[4] = {};
    ResultDouble *m_powMrgnUpp[4] = {};
    ResultDouble *m_il[4] = {};
    ResultEnum *m_ilEval[4] = {};
    ResultDouble *m_ilMrgnLow[4] = {};
    ResultDouble *m_ilMrgnUpp[4] = {};
    ResultEnum *m_thrsEval = nullptr;
    ResultBool *m_sigLow = nullptr;
    ResultInt *m_bipCnt = nullptr;
    ResultEnum *m_odnClas = nullptr;
    ResultInt *m_onuId = nullptr;
    ResultIntArray *m_onuSerNumb = nullptr;
    ResultIntArray *m_ponId = nullptr;
    ResultDouble *m_tol = nullptr;
    ResultEnum *m_tolType = nullptr;
    ResultEnum *m_oltType = nullptr;
    ResultEnum *m_oltTypeEval = nullptr;
    ResultEnum *m_onuActnType = nullptr;
    ResultEnum *m_onuStat = nullptr;
    ResultEnum *m_onuStatEval = nullptr;
    ResultEnum *m_onuType = nullptr;
    ResultEnum *m_onuTypeEval = nullptr;
    ResultDouble *m_apdVltg = nullptr;
    ResultInt *m_apdBiasAdcVal = nullptr;
    ResultDouble *m_apdTemp = nullptr;
    ResultIntArray *m_rangAdcVal = nullptr;
};

#endif
