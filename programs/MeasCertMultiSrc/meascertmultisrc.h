#ifndef MEASCERTMULTISRC_H
#define MEASCERTMULTISRC_H

#include "measfibercomapp.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class DevDataMgrMpoSource;
class DevDataMgrRevo1Mfs;
class HWDriverInterfaceRevo1Mfs;
class MpoHandOver;
class QState;
class QTimer;
class ResultDouble;
class ResultEnum;
class ResultInt;
class ResultVarArray;
class SetupBool;
class SetupBoolMeasStat;
class SetupDevDataInterface;
class SetupDouble;
class SetupEnum;
class SetupLength;
class SetupMapItem;
class SetupString;

// The source side of the MPO Tier 1 test (application REVO1MFS): lights the twelve fibers of the
// MPO link with its two-wavelength source, finds the partner by its light on one of three
// receiver inputs, talks to it over the fiber link carried on one fiber, follows its commands
// through a state machine and shows the partner's test setup and results. It holds the shared
// MPO optics (hardware group MTV_410) only while the system process names it.
class MeasCertMultiSrc : public MeasFiberComApp
{
    Q_OBJECT

public:
    struct fiberMessage_t {
        QString type;
        QString payload;
        unsigned id = 0;
    };

    // The keys a partner's test setup may carry, with the value kinds they take. Any other key,
    // or a known key with a value of another kind, is skipped.
    static const QMap<QString, QVariant::Type> &testSetupKeys();

    explicit MeasCertMultiSrc(QString appId);
    ~MeasCertMultiSrc() override;

    static MeasCertMultiSrc *theInstance;

    void initApp() override;
    void measInit() override;
    void measTask() override {}
    void actCalibrationData() override;
    void createSetupComponents() override;
    void createResultComponents() override;
    void verifyDeviceDriver() override;
    void sendFiberComMessage(QString type, QString payload) override;

    bool isHardwareOwner() const;
    bool mcuBusy() const;
    bool setLaserEnable(int wavelength, bool on);
    bool setSourceMux(int selection);
    bool setCalibrationMode(bool enable);
    // The conditions under which the partner is asked for a command of a request ("Command"
    // of its JSON text), without the state of the link.
    bool requestAllowed(const QString &command) const;
    void partnerStoreEnded(const QString &request, bool taken) override;
    bool selectCalibrationChannel(int fiber);
    QString getTempCorrectionText();
    QString getTiaInputValuesText() const;
    void restartFromErrorState();
    void startMeasApp();
    void clearFiberComMessages(bool sent, bool received);
    // The fiber that SELECT_FIBER's number n means under the polarity found; 0 when none.
    static int mappedFiber(int polarity, int n);
    QString pendingRequest() const { return m_pendingRequest; }
    bool calibrationMode() const { return m_calibrationMode; }
    HWDriverInterfaceRevo1Mfs *driver() const { return m_hWDriverIf; }

    // Remote-command handlers.
    static void appFactDef();
    static void calDataAct();
    static void testMcuCmd();
    static void calModeEnab();
    static void calMeasTiaChan();
    static void calSourSelChan();
    static void calSourEnabLsr1();
    static void calSourEnabLsr2();
    static void calSourSetMux();
    static void calSourUartRxEnab();
    static void calSourLsrFreq1();
    static void calSourLsrFreq2();
    static void calSourSetPort();
    static void rdI2cDvc();
    static void wrI2cDvc();
    static void storImm();
    static void storImmRen();
    static void sensAbsToRef();
    static void tiaInpVal();
    static void autoTestStep();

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
    void qsmLengthNAK();
    void qsmRestart();
    void qsmTimeout();

public slots:
    void updateResults() override;
    QString getGeneralInfo() override;
    void prepareToStandby() override;
    void resumeFromStandby() override;
    void instStartupComplete() override;
    void activateMeasApplication(bool) override {}
    void resetMeasApplication() override;
    void InitialStateEntered();
    void ConfigInstrumentEntered();
    void SyncInstrumentEntered();
    void SyncInstrumentExited();
    void MeasIdleEntered();
    void MeasIdleExited();
    void LossMeasurementEntered();
    void LengthMeasurementEntered();
    void ResultTransferEntered();
    void ResultTransferExited();
    void ErrorStateEntered();
    void delayFibcomLossMeasAckId();
    void delayedTransitionToLengthMeasurement();
    void prepareLengthMeasurementEnd();
    void getAveragedLengthMeasResult();
    void delayedUartRxEnab();
    void processQsmTimeout();
    void processInstConTimeout();
    void finishMeasurementDeactivation();
    void evaluateFiberComMessage() override;
    void evaluateAdapterCableMessage(QString &content);
    void evaluateIdleMsgContent(QString &content);
    void evaluateStartMsgContent(QString &content);
    void prepareLossMeasurement(const QString &command);
    void performResultTranferContent(QString &payload);
    void performConfigApplication(QString &payload);
    void performTimeDateSync(QString &payload);
    void rstCommandFinished() {}
    void delayedLengthMeasStart();
    void syncStatusChanged(bool synced);
    void sendAdapterCableMsgAck();
    void sendConnectionObserveMsgAck();
    void updateFiberCommChannel(bool straight);
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void evaluateMcuResponses(QList<QVariant> response);
    bool calculateLengthResult(QList<QVariant> &response);
    bool observeTiaInputChannels(QList<QVariant> &response);
    void calGetTiaInputValues(QList<QVariant> &response);
    void makeResultsInvalid();
    void getFiberCommMessage();

private:
    void initStateMachine();
    QState *addState(const char *name);
    void printStateBanner(const QString &text);
    void writeStateInfo(const QString &name);
    void restartStateTimer();
    void startStateTimer(int ms);
    void connectDispatcher(bool on);
    void selectWavelength(int wavelength);
    void applySourceFiber(int fiber);
    void returnToLinkFiber();
    void writeVolatileCalibration();
    QString identification();
    static void setReply(const QString &reply);

    HWDriverInterfaceRevo1Mfs *m_hWDriverIf = nullptr;
    DevDataMgrRevo1Mfs *m_devDataMgr = nullptr;
    DevDataMgrMpoSource *m_devDataMgrMpoSource = nullptr;
    MpoHandOver *m_handOver = nullptr;
    SetupDevDataInterface *m_calDateIf = nullptr;

    bool m_measDeactivated = true;
    // The optics were set up by this program (at its start, or at its first activation when
    // another program held them at its start).
    bool m_opticsSetUp = false;
    bool m_calibrationMode = false;
    bool m_testMcuResponseTaken = false;
    bool m_dispatcherConnected = false;
    qint64 m_timingStart = 0;
    int m_lossMeasStopDelayTime = 150;
    int m_currCalWlen[2] = {0, 0};
    int m_dacMaxValue[2] = {0, 0};
    int m_dacMinValue[2] = {0, 0};
    int m_dacCalWlenFibArray[2][12] = {};
    double m_autoLambdaFreq[2] = {0.0, 0.0};
    double m_tempCoefMm[3] = {0.0, 0.0, 0.0};
    unsigned m_tiaFiberPosition[3] = {0, 0, 0};
    QString m_srcOutpName = QStringLiteral("SM");
    QString m_pendingRequest;
    // A request the link was lost with before it went out: it goes out once the pair is
    // synchronised again (in MeasIdle), if the command's conditions still hold then.
    QString m_requestAwaitingLink;
    int m_tiaInputValues[3] = {0, 0, 0};
    int m_tiaChannel = -1;
    int m_dacThrsValue = -1;
    int m_tiaStableCount = 0;
    bool m_observeTiaInputs = false;
    int m_polarityIndex = 0;
    QString m_lengthResult;
    QString m_expectedMessageType;
    QString m_stateInfoText;
    fiberMessage_t m_receivedMessage;
    fiberMessage_t m_lastSentMessage;

    QTimer *m_qsmTimer = nullptr;
    QTimer *m_instConTimer = nullptr;
    QTimer *m_adapterCableAckTimer = nullptr;
    QState *m_initialState = nullptr;

    SetupBoolMeasStat *m_measAct = nullptr;
    SetupString *m_testMcuResp = nullptr;
    SetupBool *m_testMode = nullptr;
    SetupString *m_calMeasRslt = nullptr;
    SetupBoolMeasStat *m_instCnct = nullptr;
    SetupDouble *m_mcuTempRef = nullptr;
    SetupMapItem *m_testCfg = nullptr;
    SetupMapItem *m_sensRefList = nullptr;
    SetupMapItem *m_sensRefInfo = nullptr;
    SetupString *m_testCfgName = nullptr;
    SetupBoolMeasStat *m_sensAbsToRefBusy = nullptr;
    SetupBoolMeasStat *m_sensRefInvl = nullptr;
    SetupEnum *m_fibPolType = nullptr;
    SetupEnum *m_lngtUnit = nullptr;
    SetupLength *m_trcLngt = nullptr;
    SetupEnum *m_testCfgErr = nullptr;
    SetupEnum *m_sensRefStat = nullptr;
    SetupBoolMeasStat *m_instSyncErr = nullptr;
    SetupEnum *m_instSyncErrCode = nullptr;
    SetupEnum *m_autoTestStat = nullptr;
    SetupEnum *m_autoTestErrCode = nullptr;
    SetupString *m_statMachInfo = nullptr;
    SetupBoolMeasStat *m_testCfgAvlb = nullptr;

    ResultDouble *m_mcuTemp = nullptr;
    ResultDouble *m_fibLngt = nullptr;
    ResultDouble *m_fibPrpgDly = nullptr;
    ResultDouble *m_fibLngtMrgn = nullptr;
    ResultEnum *m_fibLngtEval = nullptr;
    ResultEnum *m_fibPol = nullptr;
    ResultEnum *m_fibPolEval = nullptr;
    ResultEnum *m_refEval = nullptr;
    ResultVarArray *m_powWlen[2] = {nullptr, nullptr};
    ResultVarArray *m_lossWlen[2] = {nullptr, nullptr};
    ResultVarArray *m_lossMrgnUppWlen[2] = {nullptr, nullptr};
    ResultVarArray *m_lossEvalWlen[2] = {nullptr, nullptr};
    ResultInt *m_currTiaChan = nullptr;
};

#endif
