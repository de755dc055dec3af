#ifndef MEASCERTMULTI_H
#define MEASCERTMULTI_H

#include "fibercomminterface.h"
#include "measfibercomapp.h"
#include "mpodriverbase.h"
#include "mpolossevaluation.h"

#include <QMap>
#include <QVector>

class DevDataMgrRevo1Mfr;
class HWDriverInterfaceRevo1Mfr;
class MpoHandOver;
class QState;
class QTimer;
class ResultDouble;
class ResultEnum;
class ResultVarArray;
class SetupBool;
class SetupBoolMeasStat;
class SetupCableList;
class SetupEnum;
class SetupLength;
class SetupMapItem;
class SetupString;
class TestConfigMapMap;

// The MPO Tier 1 receiver (application REVO1MFR): measures the twelve fibers of an MPO link at
// two wavelengths, its length and polarity, with the source-side unit at the far end. It holds
// the shared MPO optics (hardware group MTV_410) only while the system process names it, its
// test configurations and cable list, the references per fiber type and the results.
class MeasCertMulti : public MeasFiberComApp
{
    Q_OBJECT

public:
    enum measType_t { MEAS_REFERENCE = 0, MEAS_LOSS_LENGTH = 1 };

    struct fiberChannelResult_t {
        int range = 0;
        int adcValue = 0;
        double value = 0.0;
    };
    struct lossAction_t {
        int kind = 0;
        int parameter = 0;
        int delay = 0;
    };

    explicit MeasCertMulti(QString appId);
    ~MeasCertMulti() override;

    static MeasCertMulti *theInstance;

    void initApp() override;
    void measInit() override {}
    void measTask() override {}
    void actCalibrationData() override;
    bool prepareDataStoring() override;
    bool writeStorageData(const QString &path);
    QString testConfigurationJson();
    QString getConfigCableProperties(const QString &configName);
    void storeImmediateFromPartner();
    void storeImmediateRenameFromPartner(const QString &project, const QString &fileName);
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;

    void sendFiberComMessage(QString msgId, QString payload) override;

    void updateWavelengthCorrections();
    void setCommunicationLaserOutputPower();
    void printStateBanner(const QString &text);

    QString referenceListJson();
    QString powerReferenceListJson();
    QString referenceInfoJson();

    // The partner's fiber type as compared with a configuration: "SMF" (0), "MMF" (1) or empty.
    QString remoteFiberTypeText() const;
    QString adapterCable() const { return adapterCableType; }

    // Remote-command handlers of the receiver's own rows.
    static void appFactDef();
    static void storWriteRefused();
    static void storImmRen();
    static void testCfgCrea();
    static void testCfgCopy();
    static void cblListCopy();
    static void cblListCrea();
    static void fetcPowDbm();
    static void sensAbsToRef();
    static void autoTestStep();
    static void calDataAct();
    static void testMcuCmd();
    static void calModeEnab();
    static void calModeEnabQuery();
    static void calMeasCfg();
    static void calMeasOffsRang();
    static void calMeasAdcFib();
    static void calMeasPow();
    static void calSourEnabLsr1();
    static void calSourSetMux();
    static void calSourUartRxEnab();
    static void calSourLsrFreq1();
    static void calSourSetPort();
    static void rdI2cDvc();
    static void wrI2cDvc();

    // Calibration, service and test modes.
    bool hasHardwareAccess() const;
    bool setCalibrationMode(bool enable);
    void restartMeasurement();
    void setLaserLed(bool on);
    bool setCalibrationSwitches(bool a, bool b, bool c);
    bool startOffsetRangeMeasurement();
    bool startAdcCalibration(int fiber, int range);
    bool startPowerCalibration(int wavelength, int fiber);
    bool enableCalibrationLaser(bool on);
    bool selectCalibrationSource(int selection);
    bool enableCalibrationUartReceiver(bool on);
    bool setCalibrationFrequency(double hz);
    bool setCalibrationPort(int value);
    HWDriverInterfaceRevo1Mfr *driver() const { return hwDriver; }

    // The link state machine and the link messages.
    void buildStateMachine();
    void checkLinkState();
    void evaluateLinkFiberInput();
    void clearFiberComMessages(bool sent, bool received);
    void evaluateIdnResponse(QString &content);
    void evaluateIdleMsgAckContent(QString &content);
    void evaluateTempCorrInfo(const QString &content);
    QString createSystemTimeContent();
    QString createTestSetupContent(bool allSetups);
    // The result data of a test or a stored reference, from the partner's delay.
    QString createResultData(const QString &delay);
    QString createResultTransferData();
    bool evaluateReferencePowerValues(QString &verdict);
    QVector<double> createReferenceValueVector(int wavelength);
    double getLengthTrcCorrValue();
    QString createReferenceTransferData();

    // The measurement cycle.
    void calculatePowerLevel();
    double getWavelengthCorrection(int wavelength, int fiber) const;
    bool terminateRangeOffsetMeasurement(QList<QVariant> &response);
    void buildLossActionList();
    void evaluateAdcCalibration();
    void evaluatePowerCalibration();
    // Range and ADC value of a fiber's last reading; false while it has no valid reading.
    bool fiberReading(int fiber, int &range, int &adc) const;
    // Whether the last reading of the loss run shows the partner's light on another fiber than
    // the one selected (the partner has not switched yet): that reading is the step before's.
    bool lightOnAnotherFiber(int fiber) const;
    // The loss run's reading of the selected fiber (again).
    void measureCurrentFiber();
    // Light further above the selected fiber's than this on another fiber (dB), the number of
    // readings of one fiber and of one run that wait for the partner's switch, and that wait.
    static constexpr double OtherFiberLitDb = 20.0;
    static constexpr int FiberRereadsMax = 12;
    static constexpr int RunRereadsMax = 64;
    static constexpr int RereadDelayMs = 40;

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void resetMeasApplication() override;
    void activateMeasApplication(bool) override {}
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void evaluateFiberComMessage() override;

    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void finishMeasurementDeactivation();
    void makeResultsInvalid();
    void rstCommandFinished() {}
    void evaluateMcuResponses(QList<QVariant> list);
    void setTestMode(bool on);

    void InitialStateEntered();
    void InitialStateExited();
    void ConfigInstrumentEntered();
    void SyncInstrumentEntered();
    void SyncInstrumentExited();
    void MeasIdleEntered();
    void MeasIdleExited();
    void LossMeasurementEntered();
    void LossMeasurementExited();
    void LengthMeasurementEntered();
    void ResultTransferEntered();
    void ResultTransferExited();
    void ErrorStateEntered();
    void processQsmTimeout();
    void processInstConTimeout();
    void syncResultData();

    void doDataStoring();
    void retriggerStoreImmediateRenameFromRemote();
    void calibrationAnswerLost();

    void getFiberCommMessage();
    void sendIdleMessage();
    void sendAdapterCableMessage();
    void sendConnectionObserveMessage();
    void triggerMeasStopMessage();
    void sendMeasStopMessage();
    void delayedLengthMeasStopped();

    void getChannelFreeResults();
    void getOffsetRangeValues();
    void prepareLossMeasurement(MeasCertMulti::measType_t type);
    // Whether a reference or a test may start now (synchronised, no reference running, a valid
    // test setup, no test under way; a test also needs a valid reference).
    bool measurementAllowed(MeasCertMulti::measType_t type);
    // Starts the measurement the user asked for (a reference shows itself busy at once).
    void startRequestedMeasurement(MeasCertMulti::measType_t type);
    void performLossMeasurement();
    // Ends a loss run that its cycle left unfinished: no further step, the link laser back on.
    void abandonLossRun();
    void activateLengthMeasurement();
    void terminateLengthMeasurement();

    // Test configurations: which one is active and whether it fits.
    void checkActivatedTestConfig(QString configName);
    void checkActiveConfigChanges(QString configName);
    void checkChangedFiberType(QString configName, QString fiberType);
    void selectDefaultTestConfiguration();
    void evaluatePerformanceGrade(QString configName);
    void updateMarginLimits(QString configName);

    // The reference: whether it is valid, and the configuration the partner unit is sent.
    void evaluateReference();
    void invalidateReference();
    void syncApplicationConfig(bool allSetups = true);

    // A test configuration fetched from the project (or handed over by a client): checked
    // against the rules of /TEST_CFG_LIST, then taken over as "Active Test Profile".
    bool validateTestConfig(QVariantMap testConfig) override;
    bool importTestConfig(QVariantMap testConfig) override;
    QString testConfigRefusal(QVariantMap testConfig) override;

signals:
    void qsmSignalReceived();
    void qsmConfigDone();
    void qsmSyncDone();
    void qsmExecMeas();
    void qsmExecLengthMeas();
    void qsmTransferResults();
    void qsmTransferDone();
    void qsmConnectionLost();
    void qsmIdnNACK();
    void qsmLengthNACK();
    void qsmRestart();
    void qsmTimeout();

private:
    void startMeasuring();
    QString activeConfigName() const;
    QVariant activeConfigValue(const QString &property) const;
    static void defaultDeviceValue(const QString &path, const char *key, double fallback, bool always);
    void readDeviceDataMembers(bool withDefaults);
    calibrationParams_t calibrationBlock();
    void checkReferenceAge();
    QString fiberTypeOfPartner() const;
    QString storeReference(const QString &delay);
    QString evaluateTest(const QString &delay);
    // Why a test configuration cannot be imported; empty when it can.
    QString testConfigImportError(const QVariantMap &config) const;
    bool partnerStorageNamesOk(const QString &project, const QString &fileName) const;
    bool calibrationGuard() const;
    void startCalibrationBusy();

    HWDriverInterfaceRevo1Mfr *hwDriver = nullptr;
    DevDataMgrRevo1Mfr *devDataMgr = nullptr;
    MpoHandOver *handOver = nullptr;
    QState *initialState = nullptr;
    QTimer *instConnectionTimer = nullptr;
    QTimer *adapterCableTimer = nullptr;

    bool deactivated = false;
    // The optics were set up by this program (at its start, or at its first activation when
    // another program held them at its start).
    bool opticsSetUp = false;
    bool calibrationMode = false;
    measType_t measType = MEAS_LOSS_LENGTH;
    bool measRequested = false;
    // A test or reference asked for in MeasIdle that the lost link did not start: it starts once
    // the pair is synchronised again, if what the command needs still holds then.
    bool measAwaitingLink = false;
    measType_t measTypeAwaitingLink = MEAS_LOSS_LENGTH;
    QVector<fiberChannelResult_t> fiberChannelResults;
    QVector<double> powerLevels;
    double rangeCalibrations[12][4] = {};
    QMap<int, QVector<double>> wavelengthCorrections;
    double powValMax = 0.0;
    double powValMin = 0.0;
    QVector<lossAction_t> lossActions;
    int lossActionIndex = 0;
    // readings taken again in this loss run: of the current fiber and of the whole run
    int fiberRereads = 0;
    int runRereads = 0;
    // counts the loss runs (LossMeasurement entered)
    int lossRun = 0;
    int currentFiber = 1;
    int currentWavelengthIndex = 1;
    int evaluationKind = 0;
    bool channelFreePolling = false;
    bool inputSignalDetected = false;
    double lastLinkFiberPower = -99.9;
    bool linkFiberRangeOk = false;
    QString statusText;
    QString adapterCableType = QStringLiteral("Straight");
    qint64 startTime = 0;
    int sourceOutputPower = 0;
    MpoLossEvaluation::PolarisationParams polarisation;
    MpoLossEvaluation::ResultAdjustParams resultAdjust;
    // The partner: its fiber type (0 SMF, 1 MMF, -1 unknown), serial and temperature reference.
    int remoteFiberType = -1;
    QString remoteSerialNumber;
    bool remoteTempRefAvailable = false;
    QString remoteIdnInfo;
    QString remoteCalDate;
    QString remotePolarity;
    QString partnerKey;
    double tempCorrLossWlen1 = 0.0;
    double tempCorrLossWlen2 = 0.0;

    FiberCommInterface::fiberMessage_t lastSentMessage;
    FiberCommInterface::fiberMessage_t lastReceivedMessage;
    QString resultDataText;
    qint64 cycleStartTime = 0;
    int calibrationFiber = 1;
    int calibrationWavelength = 0;
    bool mcuTestResponseShown = false;
    // Partner identified and accepted in this pass through the link cycle.
    bool partnerAccepted = false;
    bool storingRunning = false;
    bool enteringCalibration = false;
    QTimer *calibrationTimeout = nullptr;
    bool lastStoringOk = false;
    QString pendingRenameProject;
    QString pendingRenameFileName;
    int storeWavelength1 = 0;
    int storeWavelength2 = 0;
    QString storeLengthUnit;
    QString storeConfigName;
    QVector<int> samples;
    QString samplesText;

    SetupBoolMeasStat *measActSetup = nullptr;
    SetupBool *testModeSetup = nullptr;
    SetupBool *tempCompEnab = nullptr;
    SetupBoolMeasStat *sensRefInvl = nullptr;
    SetupEnum *testCfgErr = nullptr;
    SetupEnum *autoTestStat = nullptr;
    SetupEnum *autoTestErrCode = nullptr;
    SetupEnum *instSyncErrCode = nullptr;
    SetupEnum *lengthUnit = nullptr;
    SetupMapItem *sensRefList = nullptr;
    SetupMapItem *sensPowRefList = nullptr;
    SetupMapItem *sensRefInfo = nullptr;
    SetupBoolMeasStat *sensRefOld = nullptr;
    SetupBoolMeasStat *sensAbsToRefBusy = nullptr;
    SetupBoolMeasStat *instSyncErr = nullptr;
    SetupCableList *cableList = nullptr;
    TestConfigMapMap *testConfigs = nullptr;
    SetupString *testCfgName = nullptr;
    SetupLength *traceCordLength = nullptr;

    ResultDouble *mcuTemp = nullptr;
    ResultVarArray *lossMarginUpper[2] = {nullptr, nullptr};
};

#endif
